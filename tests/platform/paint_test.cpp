// Window painting: BeginPaint's clip and validation, window device contexts onto the stores,
// regions, scrolling pixels, layered windows, AnimateWindow and the composed screen.
#include "window_fixtures.h"

using fixtures::color_at;
using fixtures::rect;
using fixtures::window_class;

namespace {

// A stock brush is shared by the process and needs no DeleteObject. As a class background it gives
// the tests a known start colour, RGB(255, 255, 255).
HBRUSH white() {
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

// The brush lives only for this call. The rectangle may be larger than what the device context can
// draw on, since its clip cuts FillRect down; the BeginPaint test relies on that.
void fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The handler set below stays in place for the whole test, so each later paint also goes through
// it and overwrites what it recorded.
TEST(BeginPaint, ClipsToTheInvalidAreaAndValidatesIt) {
    window_class c(0, white());
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    fixtures::pump(); // the first paint erases all of it
    host_image image;
    // The second argument picks the picture: false is the client area, true the whole window with
    // its frame.
    ASSERT_TRUE(host_window_image(w, false, image));
    EXPECT_EQ(color_at(image, 50, 50), RGB(255, 255, 255));

    RECT paint{0, 0, 0, 0};
    // Starts as TRUE so that the EXPECT_FALSE further down can pass only if the handler ran and
    // BeginPaint stored a cleared fErase.
    BOOL erase_left = TRUE;
    // Captures by reference, so paint and erase_left must outlive each paint of the window.
    // Messages other than WM_PAINT are left to the default handling by returning false.
    c.on([&](HWND hwnd, UINT id, WPARAM, LPARAM, LRESULT& r) {
        if (id != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paint = ps.rcPaint;
        erase_left = ps.fErase;
        fill(dc, RECT{0, 0, 100, 100}, RGB(200, 0, 0)); // only the clip takes it
        EndPaint(hwnd, &ps);
        r = 0;
        return true;
    });
    // Right and bottom edges are exclusive. The samples below use this: (15, 15) lies inside, (25,
    // 15) is past the right edge at 20, and (15, 30) is on the first row below the area.
    RECT area{10, 10, 20, 30};
    InvalidateRect(w, &area, TRUE);
    fixtures::pump();
    EXPECT_EQ(paint, area);
    EXPECT_FALSE(erase_left); // the class brush erased it
    ASSERT_TRUE(host_window_image(w, false, image));
    EXPECT_EQ(color_at(image, 15, 15), RGB(200, 0, 0));
    EXPECT_EQ(color_at(image, 25, 15), RGB(255, 255, 255));
    EXPECT_EQ(color_at(image, 15, 30), RGB(255, 255, 255));
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));

    // Two areas make one paint of their bounding rectangle; validating a part leaves the rest.
    RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
    // The update region now holds both squares, whose bounds are {0, 0, 60, 60}. Validating the
    // first leaves {50, 50, 60, 60}, a single rectangle, hence SIMPLEREGION below.
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    ValidateRect(w, &a);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update, b);
    // GetUpdateRgn fills a region that already exists, so an empty one is made first as the
    // destination.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(w, region, FALSE), SIMPLEREGION);
    DeleteObject(region);
    // A null rectangle validates the whole client area.
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    // UpdateWindow paints at once, without the queue.
    c.clear();
    // The handler's BeginPaint validates this area, which is why the second UpdateWindow sends
    // nothing and the count of WM_PAINT stays at one.
    InvalidateRect(w, &a, FALSE);
    EXPECT_TRUE(UpdateWindow(w));
    EXPECT_EQ(c.of(WM_PAINT).size(), 1u);
    EXPECT_EQ(paint, a);
    EXPECT_TRUE(UpdateWindow(w)); // nothing invalid: nothing sent
    EXPECT_EQ(c.of(WM_PAINT).size(), 1u);
    // Outside the client area nothing is invalid.
    RECT outside{200, 200, 300, 300};
    InvalidateRect(w, &outside, FALSE);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    // BeginPaint with nothing invalid draws nothing.
    PAINTSTRUCT ps;
    // Called outside WM_PAINT with an empty update region, so the clip is empty as well. The blue
    // fill covers the whole client area but must leave (90, 90) white, a point that no earlier
    // paint reached.
    HDC dc = BeginPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint, (RECT{0, 0, 0, 0}));
    fill(dc, RECT{0, 0, 100, 100}, RGB(0, 0, 200));
    EndPaint(w, &ps);
    ASSERT_TRUE(host_window_image(w, false, image));
    EXPECT_EQ(color_at(image, 90, 90), RGB(255, 255, 255));
}

// Both kinds of device context reach the same window: a pixel drawn at the client's origin has to
// turn up in the client picture and, shifted by the frame, in the whole one.
TEST(WindowDeviceContexts, DrawIntoTheStoreOfTheClientAreaOrTheWholeWindow) {
    window_class c(0, white());
    HWND w = c.create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect(0, 0, 200, 150));
    fixtures::pump();
    HDC client = GetDC(w);
    ASSERT_NE(client, nullptr);
    // The window is 200 wide and its frame takes 4 on each side: 200 - 2 * 4 = 192.
    EXPECT_EQ(GetDeviceCaps(client, HORZRES), 192); // the client area's width
    fill(client, RECT{0, 0, 1, 1}, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(client, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(w, client), 1);
    // The origin of this context is the window's corner, so the same rectangle as before now lands
    // on the frame and leaves the client's marked pixel alone.
    HDC whole = GetWindowDC(w);
    fill(whole, RECT{0, 0, 1, 1}, RGB(4, 5, 6));
    ReleaseDC(w, whole);
    host_image frame, inside;
    ASSERT_TRUE(host_window_image(w, true, frame));
    ASSERT_TRUE(host_window_image(w, false, inside));
    EXPECT_EQ(frame.width, 200);
    EXPECT_EQ(inside.width, 192);
    EXPECT_EQ(color_at(frame, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(color_at(frame, 4, 23), RGB(1, 2, 3)); // the client origin
    EXPECT_EQ(color_at(inside, 0, 0), RGB(1, 2, 3));
    // The default frame is painted: the active caption's colour.
    EXPECT_EQ(color_at(frame, 100, 10), GetSysColor(COLOR_ACTIVECAPTION));
    // A handle that names no window gives no device context. Null would be different, since it
    // stands for the screen.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x3333)), nullptr);
}

TEST(Regions, CombineAsSetsOfRectangles) {
    // Expected results for the two squares made below. The kind is SIMPLEREGION for one rectangle
    // and COMPLEXREGION for more, and the box is the bounding rectangle.
    struct {
        int mode;
        int kind;
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},  {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}}, {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
    };
    // The squares share {5, 5, 10, 10}. RGN_DIFF takes that corner out of the first and leaves an
    // L shape, which is complex though its bounds are still {0, 0, 10, 10}.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
    for (const auto& k : cases) {
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, k.mode), k.kind) << k.mode;
        RECT box;
        EXPECT_EQ(GetRgnBox(out, &box), k.kind);
        EXPECT_EQ(box, k.box) << k.mode;
        // (7, 7) lies in the shared corner, so it drops out of RGN_XOR, which keeps what is in
        // just one square, and out of RGN_DIFF.
        EXPECT_EQ(PtInRegion(out, 7, 7),
                  k.mode == RGN_AND || k.mode == RGN_OR || k.mode == RGN_COPY)
            << k.mode;
        DeleteObject(out);
    }
    HRGN x = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(x, a, b, RGN_XOR);
    HRGN back = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(back, x, b, RGN_XOR); // XOR twice gives the first back
    EXPECT_TRUE(EqualRgn(back, a));
    // The first square becomes {100, 0, 110, 10}, so (105, 5) is inside it and the probe, which
    // ends at 50, no longer touches it.
    EXPECT_EQ(OffsetRgn(a, 100, 0), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(a, 105, 5));
    RECT probe{0, 0, 50, 50};
    EXPECT_FALSE(RectInRegion(a, &probe));
    EXPECT_EQ(GetObjectType(a), DWORD(OBJ_REGION));
    for (HRGN r : {a, b, x, back})
        EXPECT_TRUE(DeleteObject(r));
    EXPECT_EQ(CombineRgn(x, a, b, RGN_OR), ERROR); // deleted
}

TEST(ScrollDC, MovesPixelsAndReportsWhatItUncovered) {
    // The update rectangle is the bounds of what was uncovered, while the kind tells whether that
    // is one rectangle. For {5, 5} the two strips form an L, so the bounds are the whole canvas
    // even though most of it was not uncovered.
    struct {
        int dx, dy;
        RECT update;
        int kind;
    } cases[] = {
        {0, -10, {0, 90, 100, 100}, SIMPLEREGION},
        {15, 0, {0, 0, 15, 100}, SIMPLEREGION},
        {5, 5, {0, 0, 100, 100}, COMPLEXREGION},  // a strip at the top and one at the left
        {0, 200, {0, 0, 100, 100}, SIMPLEREGION}, // scrolled out of sight: all of it
    };
    for (const auto& k : cases) {
        fixtures::canvas c(100, 100);
        // Each pixel of column 10 carries its own row in the green part, so a sample after the
        // scroll tells where it came from. With dy = -10, row 0 must show green 10; with dx = 15
        // the column moves to 25.
        for (int y = 0; y < 100; ++y)
            SetPixel(c.dc(), 10, y, RGB(0, y, 0));
        RECT all{0, 0, 100, 100}, update;
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // The region and the rectangle are separate outputs of one call, and both are checked
        // against the same case.
        ASSERT_TRUE(ScrollDC(c.dc(), k.dx, k.dy, &all, &all, region, &update));
        EXPECT_EQ(update, k.update) << k.dx << "," << k.dy;
        RECT box;
        EXPECT_EQ(GetRgnBox(region, &box), k.kind) << k.dx << "," << k.dy;
        if (k.dx == 0 && k.dy == -10) {
            EXPECT_EQ(c.color(10, 0), RGB(0, 10, 0));
        }
        if (k.dx == 15) {
            EXPECT_EQ(c.color(25, 40), RGB(0, 40, 0));
        }
        DeleteObject(region);
    }
    // Within a clip: pixels move only inside it, and the logical origin counts.
    fixtures::canvas c(100, 100, RGB(9, 9, 9));
    // Set before the origin moves, so this is device pixel (50, 50). After the next line it is
    // logical (40, 50).
    SetPixel(c.dc(), 50, 50, RGB(255, 0, 0));
    SetViewportOrgEx(c.dc(), 10, 0, nullptr);
    // In logical units. With the origin at 10 the clip covers device x from 40 to 70, so the red
    // pixel is inside it.
    RECT clip{30, 30, 60, 60}, update;
    ScrollDC(c.dc(), 0, 5, nullptr, &clip, nullptr, &update);
    // The uncovered strip is the top five rows of the clip, given in logical units like the clip
    // itself; in device units its left edge would be 40.
    EXPECT_EQ(update, (RECT{30, 30, 60, 35}));
    EXPECT_EQ(c.color(50, 55), RGB(255, 0, 0)); // device x 40 + 10
    EXPECT_EQ(c.color(50, 50), RGB(9, 9, 9));
}

// One scroll by -20 is checked on four things: the pixels, the area that was already invalid, the
// uncovered strip and the child's position.
TEST(ScrollWindowEx, MovesTheClientPixelsTheInvalidAreaAndTheChildren) {
    window_class c(0, white());
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND child = c.create(WS_CHILD | WS_VISIBLE, rect(10, 50, 30, 70), w);
    fixtures::pump();
    HDC dc = GetDC(w);
    // A blue band on rows 40 to 44. After the scroll it covers rows 20 to 24, so row 22 is blue
    // and row 42 shows the white that was on row 62.
    fill(dc, RECT{0, 40, 100, 45}, RGB(0, 0, 255));
    ReleaseDC(w, dc);
    // Moves with the pixels to {0, 40, 10, 50}. If it stayed behind, the pixels still waiting for
    // a repaint would be shown as valid at their new place.
    RECT invalid{0, 60, 10, 70};
    InvalidateRect(w, &invalid, FALSE);
    RECT update;
    // SW_INVALIDATE adds the uncovered strip to the window's update region, and SW_SCROLLCHILDREN
    // moves the child window along with the pixels.
    int kind = ScrollWindowEx(w, 0, -20, nullptr, nullptr, nullptr, &update,
                              SW_INVALIDATE | SW_SCROLLCHILDREN);
    EXPECT_EQ(kind, SIMPLEREGION);
    EXPECT_EQ(update, (RECT{0, 80, 100, 100}));
    host_image image;
    host_window_image(w, false, image);
    EXPECT_EQ(color_at(image, 50, 22), RGB(0, 0, 255)); // moved up by 20
    EXPECT_EQ(color_at(image, 50, 42), RGB(255, 255, 255));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(w, region, FALSE);
    EXPECT_TRUE(PtInRegion(region, 5, 45));  // the earlier invalid area, moved
    EXPECT_FALSE(PtInRegion(region, 5, 65)); // not where it was
    EXPECT_TRUE(PtInRegion(region, 50, 90)); // the uncovered strip
    DeleteObject(region);
    RECT r;
    // GetWindowRect answers in screen coordinates. The parent is a popup at (0, 0), so they equal
    // client coordinates here, and the child's top goes from 50 to 30.
    GetWindowRect(child, &r);
    EXPECT_EQ(r, (RECT{10, 30, 30, 50}));
    EXPECT_EQ(
        ScrollWindowEx(reinterpret_cast<HWND>(0x99), 0, 1, nullptr, nullptr, nullptr, nullptr, 0),
        ERROR);
}

// A layered window gets its picture in one of two ways, from UpdateLayeredWindow or through
// SetLayeredWindowAttributes. The test takes the first and then switches the same window to the
// second.
TEST(LayeredWindows, KeepTheAlphaUpdateLayeredWindowGives) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 40, 40), nullptr, WS_EX_LAYERED);
    fixtures::canvas source(40, 40, RGB(0, 0, 0));
    // Premultiplied half-transparent red: red 128, alpha 128.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            source.set(x, y, RGB(128, 0, 0), 128);
    POINT to{100, 100}, from{0, 0};
    SIZE size{40, 40};
    // A constant alpha of 255 leaves the per-pixel alpha as it is, and AC_SRC_ALPHA declares the
    // source premultiplied.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Attributes can be read only after SetLayeredWindowAttributes has set them. The same check
    // after UpdateLayeredWindow shows that it does not set them either.
    EXPECT_FALSE(GetLayeredWindowAttributes(w, nullptr, nullptr, nullptr));
    // The call also moves and sizes the window, so a 40 by 40 window at (0, 0) ends at {100, 100,
    // 140, 140}.
    ASSERT_TRUE(
        UpdateLayeredWindow(w, nullptr, &to, &size, source.dc(), &from, 0, &blend, ULW_ALPHA));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r, (RECT{100, 100, 140, 140}));
    host_image image;
    ASSERT_TRUE(host_window_image(w, true, image));
    // The alpha is in the top byte of a pixel.
    EXPECT_EQ(image.at(5, 5) >> 24, 128u);
    EXPECT_EQ(color_at(image, 5, 5), RGB(128, 0, 0));
    EXPECT_FALSE(GetLayeredWindowAttributes(w, nullptr, nullptr, nullptr));
    // Over the desktop colour on the screen.
    host_screen_image(image);
    COLORREF desktop = GetSysColor(COLOR_DESKTOP);
    // Screen point (110, 110) is the window's own pixel (10, 10).
    COLORREF seen = color_at(image, 110, 110);
    // The red is premultiplied, so it is added as it stands, and the desktop is weighted by 255 -
    // 128 = 127. A desktop red of 100 would give 128 + 12700 / 255 = 128 + 49 = 177.
    EXPECT_EQ(GetRValue(seen), 128 + GetRValue(desktop) * 127 / 255);
    EXPECT_EQ(GetBValue(seen), GetBValue(desktop) * 127 / 255);

    // Only the dirty part changes.
    for (int x = 0; x < 40; ++x)
        source.set(x, 0, RGB(0, 255, 0), 255);
    for (int x = 0; x < 40; ++x)
        source.set(x, 1, RGB(0, 255, 0), 255);
    // Rows 0 and 1 of the source are now green across all 40 columns, but only the first 10 are
    // dirty. So (5, 1) turns green and (20, 1) keeps the earlier red.
    RECT dirty{0, 0, 10, 2};
    // The null position and size leave the window where it is and as large as it is.
    UPDATELAYEREDWINDOWINFO info{sizeof info, nullptr, nullptr, nullptr,   source.dc(),
                                 &from,       0,       &blend,  ULW_ALPHA, &dirty};
    ASSERT_TRUE(UpdateLayeredWindowIndirect(w, &info));
    host_window_image(w, true, image);
    EXPECT_EQ(color_at(image, 5, 1), RGB(0, 255, 0));
    EXPECT_EQ(color_at(image, 20, 1), RGB(128, 0, 0));
    // A size that does not match the structure is refused.
    info.cbSize = 8;
    EXPECT_FALSE(UpdateLayeredWindowIndirect(w, &info));

    // Attributes: the window paints itself and is blended with a constant alpha.
    ASSERT_TRUE(SetLayeredWindowAttributes(w, 0, 64, LWA_ALPHA));
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 64);
    EXPECT_EQ(flags, DWORD(LWA_ALPHA));
    // Made without WS_EX_LAYERED, which alone must make UpdateLayeredWindow fail below.
    HWND plain = c.create(WS_POPUP, rect(0, 0, 10, 10));
    // Cleared so that the code read afterwards can only come from the call under test.
    SetLastError(0);
    EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, nullptr, nullptr, source.dc(), &from, 0,
                                     &blend, ULW_ALPHA));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(AnimateWindow, ShowsAtOnceAndLogsItsFlags) {
    window_class c;
    HWND top = c.create(WS_POPUP, rect(0, 0, 50, 50));
    HWND child = c.create(WS_CHILD, rect(0, 0, 10, 10), top);
    // The log is kept by the host outside the test, so entries from earlier calls would upset the
    // count and the indices below.
    host_clear_animations();
    // Without AW_ACTIVATE the window is shown but does not become the active one; the AW_ACTIVATE
    // call further down does make it active.
    EXPECT_TRUE(AnimateWindow(top, 200, AW_SLIDE | AW_VER_NEGATIVE));
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_NE(GetActiveWindow(), top);
    EXPECT_FALSE(AnimateWindow(top, 200, AW_BLEND));   // already shown
    EXPECT_FALSE(AnimateWindow(child, 200, AW_BLEND)); // no blending of child windows
    EXPECT_FALSE(AnimateWindow(child, 200, AW_SLIDE)); // a slide needs a direction
    EXPECT_TRUE(AnimateWindow(top, 100, AW_HIDE | AW_BLEND));
    EXPECT_FALSE(IsWindowVisible(top));
    EXPECT_TRUE(AnimateWindow(top, 100, AW_ACTIVATE | AW_CENTER));
    EXPECT_EQ(GetActiveWindow(), top);
    std::vector<host_animation> log = host_animations();
    // Refused calls are logged too, with done left false. The six AnimateWindow calls above give
    // entries 0 to 5: the first shows, 1 to 3 are refused, 4 hides and 5 activates.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].window, top);
    EXPECT_EQ(log[0].time, 200u);
    EXPECT_EQ(log[0].flags, DWORD(AW_SLIDE | AW_VER_NEGATIVE));
    EXPECT_TRUE(log[0].done);
    EXPECT_FALSE(log[1].done);
    EXPECT_FALSE(log[3].done);
    EXPECT_TRUE(log[4].done);
}

TEST(ComposedScreen, DrawsShownWindowsInZOrderWithChildrenInsideTheirParents) {
    window_class c(0, white());
    // As the class background this paints the windows of the second class when they are erased, so
    // no paint handler is needed.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    window_class reds(0, red);
    HWND below = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 100, 100));
    HWND above = reds.create(WS_POPUP | WS_VISIBLE, rect(50, 50, 150, 150));
    // A child's rectangle is relative to its parent's client area. Of 80 to 200 only the part up
    // to 100 lies within the parent.
    HWND child = reds.create(WS_CHILD | WS_VISIBLE, rect(80, 80, 200, 200), below);
    HWND hidden = reds.create(WS_POPUP, rect(300, 300, 400, 400));
    fixtures::pump();
    host_image screen;
    host_screen_image(screen);
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    EXPECT_EQ(color_at(screen, 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(color_at(screen, 60, 60), RGB(255, 0, 0)); // the top window
    EXPECT_EQ(color_at(screen, 90, 90), RGB(255, 0, 0)); // the child, inside its parent
    EXPECT_EQ(color_at(screen, 30, 95), RGB(255, 255, 255));
    EXPECT_EQ(color_at(screen, 350, 350), GetSysColor(COLOR_DESKTOP)); // hidden
    EXPECT_EQ(color_at(screen, 120, 20), GetSysColor(COLOR_DESKTOP));  // the child is clipped
    // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the order changes. (60, 60)
    // is in both popups, so it turns from red to white, and the child does not hide it because it
    // starts at 80.
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    host_screen_image(screen);
    EXPECT_EQ(color_at(screen, 60, 60), RGB(255, 255, 255));
    (void)above;
    (void)child;
    (void)hidden;
    DeleteObject(red);
}

} // namespace
