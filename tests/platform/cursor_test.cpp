// Cursors (system, class, module, file and created ones), the caret, and gestures with their
// information handles and configurations.
#include "window_fixtures.h"

#include <cstdio>
#include <sys/stat.h>

using fixtures::rect;
using fixtures::window_class;

namespace {

// Loading the same system cursor twice gives the same handle, through the A and the W call alike.
// The tests here rely on that when they compare handles to tell which cursor is current.
TEST(Cursors, SystemCursorsAreSharedAndTheCurrentOneIsKept) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), arrow);
    host_cursor_info info;
    ASSERT_TRUE(host_describe_cursor(arrow, info));
    EXPECT_EQ(info.kind, host_cursor_kind::system);
    EXPECT_EQ(info.system_id, 32512);
    // The last error is cleared first, so the code read below must come from this failing load and
    // not from an earlier call.
    SetLastError(0);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32000)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));

    HCURSOR beam = LoadCursorA(nullptr, IDC_IBEAM);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(beam), arrow);
    EXPECT_EQ(GetCursor(), beam);
    // SetCursor also returns null when there was no previous cursor, so null alone would not prove
    // a refusal. The next line completes the check: the beam is still current.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x1234)), nullptr); // refused
    EXPECT_EQ(GetCursor(), beam);
    EXPECT_TRUE(DestroyCursor(arrow)); // shared: it stays
    EXPECT_TRUE(host_describe_cursor(arrow, info));

    // One bit per pixel: a row of 16 pixels takes 2 bytes, and 16 rows make 32. The same zero
    // array serves as both masks.
    const BYTE planes[2 * 2 * 16] = {};
    HCURSOR made = CreateCursor(nullptr, 3, 4, 16, 16, planes, planes);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(host_describe_cursor(made, info));
    EXPECT_EQ(info.kind, host_cursor_kind::created);
    EXPECT_EQ(info.hot_spot.x, 3);
    EXPECT_EQ(info.size.cy, 16);
    // The cursor is made current before it is destroyed, to show that destroying the current
    // cursor leaves none set. A second destruction then fails because the handle is gone.
    SetCursor(made);
    EXPECT_TRUE(DestroyCursor(made));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(DestroyCursor(made));
    EXPECT_EQ(CreateCursor(nullptr, 20, 0, 16, 16, planes, planes), nullptr); // hot spot outside
}

TEST(Cursors, TheDefaultProcedureSetsTheClassCursorOrTheFramesOne) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BeamClass";
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND w = CreateWindowExW(0, u"BeamClass", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    // The window stands at the screen's origin and is 300 by 200, so these screen points are
    // window points too: x 1 is on the left frame, and (298, 198) is in the bottom right corner.
    struct {
        POINT at;
        LPCSTR cursor;
    } cases[] = {
        {{150, 100}, IDC_IBEAM},    // client area
        {{150, 10}, IDC_ARROW},     // caption
        {{1, 100}, IDC_SIZEWE},     // sizing frame
        {{298, 198}, IDC_SIZENWSE}, // the corner
    };
    for (const auto& k : cases) {
        // Without this reset, a move that set no cursor would leave the previous case's cursor in
        // place. Now it shows as null.
        SetCursor(nullptr);
        host_mouse_move(k.at.x, k.at.y);
        fixtures::pump();
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, k.cursor)) << k.at.x << "," << k.at.y;
    }
    DestroyWindow(w);
    // The window has to be gone first, since a class that still has windows can't be unregistered.
    UnregisterClassW(u"BeamClass", nullptr);
}

// A cursor file: the directory, one entry and a small image.
std::vector<uint8_t> cursor_file(WORD type, BYTE width, WORD hot_x, WORD hot_y) {
    // The directory takes 6 bytes and its entry 16, hence the image offset of 22. Width also
    // serves as the height, and a hot spot coordinate keeps just its low byte, so it must stay
    // below 256.
    std::vector<uint8_t> f = {0,     0,     BYTE(type), 0, 1,           0, // reserved, type, count
                              width, width, 0,          0, BYTE(hot_x), 0, BYTE(hot_y),
                              0,     40,    0,          0, 0, // bytes of the image
                              22,    0,     0,          0};   // its offset
    // Forty zero bytes follow as the image, which makes the file 62 bytes long and agrees with the
    // length and offset in the entry.
    f.resize(22 + 40, 0);
    return f;
}

// The result of mkdir is not looked at, so a folder left by an earlier run will do. Opening with
// "wb" empties an older file of the same name.
std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    mkdir(VANTLE_TEST_OUTPUT, 0755);
    std::string path = std::string(VANTLE_TEST_OUTPUT) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(Cursors, LoadFromFilesAndModuleResources) {
    host_cursor_info info;
    std::string good = write_file("pointer.cur", cursor_file(2, 32, 5, 7));
    HCURSOR c = LoadCursorFromFileA(good.c_str());
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(host_describe_cursor(c, info));
    EXPECT_EQ(info.hot_spot.x, 5);
    EXPECT_EQ(info.hot_spot.y, 7);
    EXPECT_EQ(info.size.cx, 32);
    EXPECT_TRUE(DestroyIcon(c)); // a cursor is an icon too
    EXPECT_FALSE(host_describe_cursor(c, info));
    // In a file of type 1 the two hot spot words mean planes and bits per pixel, here 1 and 32.
    // They must not be taken for a hot spot: the expected x is 16 / 2 = 8.
    HCURSOR icon = LoadCursorFromFileA(write_file("icon.ico", cursor_file(1, 16, 1, 32)).c_str());
    ASSERT_TRUE(host_describe_cursor(icon, info));
    EXPECT_EQ(info.hot_spot.x, 8); // an icon points at its middle
    DestroyCursor(icon);
    std::vector<uint8_t> cut = cursor_file(2, 32, 5, 7);
    // The entry still promises 40 bytes from offset 22, but just 8 of them are left.
    cut.resize(30); // the image lies past the end
    EXPECT_EQ(LoadCursorFromFileA(write_file("cut.cur", cut).c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileA("/no/such/file.cur"), nullptr);

    // A module cursor: its group names the image, whose first words are the hot spot.
    static const uint8_t group[] = {0, 0, 2, 0, 1, 0, 32, 0, 64, 0, 1, 0, 1, 0, 40, 0, 0, 0, 1, 0};
    static const uint8_t image[] = {12, 0, 3, 0, 0, 0, 0, 0};
    // The handle is a mere number under which the resources get registered. No module is loaded
    // for it.
    HMODULE module = reinterpret_cast<HMODULE>(0x7000);
    host_resource resources[] = {{RT_GROUP_CURSOR, "DRAG-MOVE", group, sizeof group},
                                 {RT_CURSOR, MAKEINTRESOURCEA(1), image, sizeof image}};
    ASSERT_TRUE(host_register_module_resources(module, resources, 2));
    HCURSOR drag = LoadCursorA(module, "DRAG-MOVE");
    ASSERT_NE(drag, nullptr);
    // Resource names match without regard to case, and loading the cursor again gives the handle
    // already made.
    EXPECT_EQ(LoadCursorA(module, "drag-move"), drag);
    ASSERT_TRUE(host_describe_cursor(drag, info));
    EXPECT_EQ(info.kind, host_cursor_kind::module);
    EXPECT_EQ(info.name, u"DRAG-MOVE");
    EXPECT_EQ(info.hot_spot.x, 12);
    EXPECT_EQ(info.size.cy, 32);
    EXPECT_EQ(LoadCursorA(module, "DRAG-COPY"), nullptr);
    host_unregister_module_resources(module);
}

TEST(Caret, IsOneRecordOfTheOwnersThreadThatShowsAndHidesByCount) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    // A new caret starts hidden, so one ShowCaret is needed before it appears.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 16));
    host_caret caret = host_caret_state();
    EXPECT_EQ(caret.owner, w);
    EXPECT_EQ(caret.rect, (RECT{0, 0, 2, 16}));
    EXPECT_FALSE(caret.shown);
    EXPECT_TRUE(ShowCaret(w));
    EXPECT_TRUE(SetCaretPos(5, 7));
    caret = host_caret_state();
    EXPECT_TRUE(caret.shown);
    // The position moves the rectangle and keeps its size: 5 + 2 = 7 on the right, 7 + 16 = 23 at
    // the bottom.
    EXPECT_EQ(caret.rect, (RECT{5, 7, 7, 23}));
    POINT at;
    EXPECT_TRUE(GetCaretPos(&at));
    EXPECT_EQ(at.x, 5);
    // Hides add up. After two of them the first ShowCaret still leaves one outstanding, and the
    // second makes the caret visible.
    HideCaret(w);
    HideCaret(w);
    ShowCaret(w);
    EXPECT_FALSE(host_caret_state().shown);
    ShowCaret(w);
    EXPECT_TRUE(host_caret_state().shown);
    // Painting hides it for the while.
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EXPECT_FALSE(host_caret_state().shown);
    EndPaint(w, &ps);
    EXPECT_TRUE(host_caret_state().shown);
    // The caret goes with its owner window, so there is nothing left for SetCaretPos to move.
    DestroyWindow(w);
    EXPECT_EQ(host_caret_state().owner, nullptr);
    EXPECT_FALSE(SetCaretPos(1, 1));
    HWND v = c.create(WS_POPUP, rect(0, 0, 10, 10));
    ASSERT_TRUE(CreateCaret(v, nullptr, 0, 0));
    EXPECT_EQ(host_caret_state().rect, (RECT{0, 0, 1, 1})); // the border's size
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(DestroyCaret());
}

TEST(Gestures, ReachTheWindowWithHandlesThatItsDefaultProcedureCloses) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 200, 200));
    GESTURECONFIG config[] = {{GID_ZOOM, GC_ZOOM, 0},
                              {GID_PAN, GC_PAN_WITH_SINGLE_FINGER_VERTICALLY, GC_PAN_WITH_GUTTER}};
    EXPECT_TRUE(SetGestureConfig(w, 0, 2, config, sizeof(GESTURECONFIG)));
    std::vector<GESTURECONFIG> kept = host_gesture_config(w);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].dwBlock, DWORD(GC_PAN_WITH_GUTTER));
    // The last argument is the size of one entry, and 8 is not the size of a GESTURECONFIG.
    EXPECT_FALSE(SetGestureConfig(w, 0, 2, config, 8));

    std::vector<GESTUREINFO> read;
    HGESTUREINFO kept_open = nullptr;
    GESTURENOTIFYSTRUCT notice{};
    // Returning false passes the message on to the default procedure. Returning true ends it here
    // with r as its result.
    c.on([&](HWND, UINT id, WPARAM wparam, LPARAM lparam, LRESULT& r) {
        if (id == WM_GESTURENOTIFY) notice = *reinterpret_cast<GESTURENOTIFYSTRUCT*>(lparam);
        if (id != WM_GESTURE) return false;
        GESTUREINFO info{};
        info.cbSize = sizeof info;
        auto handle = reinterpret_cast<HGESTUREINFO>(lparam);
        EXPECT_TRUE(GetGestureInfo(handle, &info));
        EXPECT_EQ(info.dwID, DWORD(wparam));
        read.push_back(info);
        if (info.dwID != GID_ZOOM) return false; // DefWindowProc closes it
        // Since the hook claims this message, the default procedure never sees the handle, and the
        // test has to close it itself.
        kept_open = handle;
        r = 0;
        return true;
    });
    ASSERT_TRUE(host_gesture(GID_BEGIN, GF_BEGIN, 50, 60, 0, 9));
    ASSERT_TRUE(host_gesture(GID_ZOOM, GF_BEGIN, 50, 60, 300, 9, 1));
    fixtures::pump();
    // One notification comes ahead of the whole gesture, not one per message.
    EXPECT_EQ(c.ids(w, {WM_GESTURENOTIFY, WM_GESTURE}),
              (std::vector<UINT>{WM_GESTURENOTIFY, WM_GESTURE, WM_GESTURE}));
    EXPECT_EQ(notice.hwndTarget, w);
    EXPECT_EQ(notice.ptsLocation.x, 50);
    EXPECT_EQ(notice.dwInstanceID, 9u);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].ullArguments, 300u);
    EXPECT_EQ(read[1].ptsLocation.y, 60);
    EXPECT_EQ(read[1].dwSequenceID, 1u);
    EXPECT_EQ(host_open_gesture_handles(), 1u); // the zoom's, which the window kept
    EXPECT_TRUE(CloseGestureInfoHandle(kept_open));
    EXPECT_EQ(host_open_gesture_handles(), 0u);
    GESTUREINFO info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetGestureInfo(kept_open, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseGestureInfoHandle(kept_open));
    // The handle is still the closed one, yet the error is now about the parameter: the
    // structure's size is checked before the handle.
    info.cbSize = 48;
    EXPECT_FALSE(GetGestureInfo(kept_open, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(host_gesture(GID_PAN, 0, 900, 700, 0)); // no window there

    // Gestures in a script of timed input.
    fixtures::manual_clock clock;
    read.clear();
    // The second event is due at 10, exactly where the run ends, so the end of the span is
    // included. Both are pans, which the hook leaves to the default procedure, and so no handle
    // stays open.
    host_schedule_input({{5, host_input_kind::gesture, 20, 30, GID_PAN, GF_BEGIN, 0},
                         {10, host_input_kind::gesture, 25, 30, GID_PAN, GF_END, 0}});
    EXPECT_TRUE(host_run_for(10));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].dwFlags, DWORD(GF_BEGIN));
    EXPECT_EQ(read[1].ptsLocation.x, 25);
    EXPECT_EQ(host_open_gesture_handles(), 0u);
}

} // namespace
