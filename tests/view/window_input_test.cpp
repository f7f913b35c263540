// The window procedure's input: clicks and their parent notices, keys the parent takes, the
// press-and-hold, repeat, leave-check and idle timers on the manual clock, the wheel, and the
// hit test of a document-drawn frame.
#include "tests/view/window_procedure_support.h"

#include "dom/html_document.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/comctl32.h"
#include "platform/user32/host_windows.h"
#include "view/window/window_messages.h"

#include <algorithm>

namespace {

using namespace window_procedure_test;

// Tests here reach the window in two ways: host_ calls queue mouse and keyboard input that is
// worked through as host_run_for moves the clock on, while SendMessageA and VantleProcND deliver
// one message at once and give back its answer. An event_recorder on the view, or a parent_window
// above it, logs what came through, and the assertions read that log. The page has no margin, so
// the 100 by 50 target starts at the client origin and the point (20, 20) used throughout lies
// inside it.
const char target_page[] = "<html><body style='margin:0'>"
                           "<div id=target style='width:100px; height:50px'></div>"
                           "</body></html>";

TEST_F(WindowProcedure, AClickReachesTheDocumentAndTheParent) {
    parent_window parent;
    HWND w = make_child(parent.window, 7, 200, 100);
    ASSERT_TRUE(load(w, target_page));
    event_recorder events(html::layout_view::get(w), u"target");
    host_mouse_move(20, 20);
    host_mouse_button(VK_LBUTTON, true);
    host_mouse_button(VK_LBUTTON, false);
    host_run_for(10);
    EXPECT_EQ(events.mouse_codes(),
              (std::vector<uint32_t>{html::MOUSE_ENTER, html::MOUSE_MOVE, html::MOUSE_DOWN,
                                     html::MOUSE_UP, html::MOUSE_CLICK}));
    // The parent hears of the release of the capture, then of the click, from control 7.
    std::vector<UINT> codes = parent.codes();
    auto released = std::find(codes.begin(), codes.end(), UINT(NM_RELEASEDCAPTURE));
    auto click = std::find(codes.begin(), codes.end(), UINT(NM_CLICK));
    // Both notices must be present before their order is compared: a missing click would leave its
    // iterator at the end, and the order check below would pass.
    ASSERT_NE(released, codes.end());
    ASSERT_NE(click, codes.end());
    EXPECT_LT(released, click);
    EXPECT_EQ(parent.last_id, 7u);
    EXPECT_EQ(parent.last_from, w);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, AKeyTheParentTakesNeverReachesTheView) {
    parent_window parent;
    HWND w = make_child(parent.window, 3, 200, 100);
    ASSERT_TRUE(load(w, target_page));
    event_recorder events(html::layout_view::get(w), nullptr);
    SetFocus(w);
    host_run_for(1);
    host_key('A', true);
    host_key('A', false);
    host_run_for(1);
    EXPECT_EQ(events.key_downs(), 1);
    events.clear();
    // A nonzero answer from the parent claims the key, so 'B' must leave the recorder, emptied
    // just above, at zero.
    parent.key_answer = 1;
    host_key('B', true);
    host_run_for(1);
    EXPECT_EQ(events.key_downs(), 0);
    // The answer is asked for anew with each key: once it is zero again, 'C' reaches the view and
    // the count since the clear becomes 1.
    parent.key_answer = 0;
    host_key('B', false);
    host_key('C', true);
    host_run_for(1);
    EXPECT_EQ(events.key_downs(), 1);
    host_key('C', false);
    host_run_for(1);
    // NM_KEYDOWN carries the key.
    EXPECT_EQ(parent.last_key, UINT('C'));
    DestroyWindow(w);
}

TEST_F(WindowProcedure, ANarrowWindowsCharacterBytesMakeWholeCharacters) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    // The test rests on a narrow window, where a character arrives as code page bytes that the
    // procedure has to collect until one is complete.
    ASSERT_FALSE(IsWindowUnicode(w));
    event_recorder events(html::layout_view::get(w), nullptr);
    SetFocus(w);
    host_run_for(1);
    // One byte, two bytes, four bytes (a pair of UTF-16 units) of the UTF-8 code page.
    host_char(U'a');
    host_char(U'\u00E9');
    host_char(U'\U0001F600');
    host_run_for(1);
    // U+1F600 is past the 16-bit range: less 0x10000 it is 0xF600, whose upper ten bits (0x3D)
    // give 0xD83D and lower ten (0x200) give 0xDE00, so one character is heard as two.
    EXPECT_EQ(events.characters(), (std::vector<uint32_t>{'a', 0xE9, 0xD83D, 0xDE00}));
    DestroyWindow(w);
}

TEST_F(WindowProcedure, TheSystemCaptureGoingElsewhereEndsTheElementCapture) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    html::layout_view* v = html::layout_view::get(w);
    v->set_capture(by_id(v, u"target"));
    EXPECT_EQ(GetCapture(), w);
    own_window other(300, 0, 100, 100, nullptr);
    // SetCapture tells the losing window synchronously, so the view's state can be checked without
    // running the clock.
    SetCapture(other.window);
    // Released, not taken back.
    EXPECT_EQ(v->get_capture(), nullptr);
    EXPECT_EQ(GetCapture(), other.window);
    ReleaseCapture();
    DestroyWindow(w);
}

TEST_F(WindowProcedure, ASetCursorForAChildWindowChangesNothing) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    own_window other(300, 0, 100, 100, nullptr);
    // The flag starts as the opposite of what is expected, so a procedure that never wrote it
    // would fail the check.
    BOOL handled = FALSE;
    // Answer 0 with the flag set means the message was dealt with but no cursor was chosen; the
    // window's own client area below answers 1 instead.
    EXPECT_EQ(
        VantleProcND(w, WM_SETCURSOR, WPARAM(other.window), MAKELPARAM(HTCLIENT, 0), &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_EQ(VantleProcND(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCLIENT, 0), &handled), 1);
    EXPECT_TRUE(handled);
    // The flag is still TRUE from the call before, so FALSE here shows that a caption hit is
    // handed on to default processing.
    VantleProcND(w, WM_SETCURSOR, WPARAM(w), MAKELPARAM(HTCAPTION, 0), &handled);
    EXPECT_FALSE(handled);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, HoldingTheButtonTicksAfterTheDoubleClickTimeThenEveryEighth) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    event_recorder events(html::layout_view::get(w), u"target");
    events.handle_ticks = true;
    host_mouse_move(20, 20);
    host_run_for(1);
    uint32_t pressed = GetTickCount();
    host_mouse_button(VK_LBUTTON, true);
    host_run_for(1);
    UINT dct = GetDoubleClickTime();
    // With a double-click time of 500 ms the repeat is 500 / 8 = 62 ms: ticks fall 501, 563, 625
    // and 687 ms after the press, and the run stops at 693, before a fifth at 749.
    host_run_for(dct + 1 + 3 * (dct / 8) + 5);
    std::vector<uint32_t> ticks = events.tick_times();
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0] - pressed, dct + 1);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - ticks[i - 1], dct / 8);
    // Released: no more ticks.
    host_mouse_button(VK_LBUTTON, false);
    host_run_for(dct);
    EXPECT_EQ(events.tick_times().size(), 4u);
    // A tick nobody handles ends the repeat.
    events.handle_ticks = false;
    host_mouse_button(VK_LBUTTON, true);
    // Long enough for four ticks, yet the total rises only from 4 to 5, because the first one goes
    // unhandled.
    host_run_for(dct + 1 + 3 * (dct / 8));
    EXPECT_EQ(events.tick_times().size(), 5u);
    host_mouse_button(VK_LBUTTON, false);
    host_run_for(1);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, TheMouseLeavesForAForeignWindowOnly) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    html::layout_view* v = html::layout_view::get(w);
    event_recorder events(v, u"target");
    // A window of the document's own (as a popup is): it shows the target element.
    own_window popup(300, 0, 100, 100, events.element);
    host_mouse_move(20, 20);
    host_run_for(10);
    host_mouse_move(350, 50);
    // Three times the leave check's 100 ms, so a wrong MOUSE_LEAVE would have had time to appear.
    host_run_for(300);
    EXPECT_EQ(events.count(html::MOUSE_LEAVE), 0);
    // An unrelated window: MOUSE_LEAVE within the 100 ms of the leave check.
    own_window foreign(500, 0, 100, 100, nullptr);
    // The mouse has to come back into the view first, so that the next move is a real departure
    // from it.
    host_mouse_move(30, 30);
    host_run_for(10);
    uint32_t left = GetTickCount();
    host_mouse_move(550, 50);
    host_run_for(150);
    ASSERT_EQ(events.count(html::MOUSE_LEAVE), 1);
    EXPECT_LE(events.time_of(html::MOUSE_LEAVE) - left, 100u);
    EXPECT_FALSE(v->mouse_inside);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, AMouseAtRestGoesIdle) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    event_recorder events(html::layout_view::get(w), u"target");
    host_mouse_move(20, 20);
    host_run_for(1);
    // The clock has run 1 ms since the move, so the move's own time is one less than now.
    uint32_t moved = GetTickCount() - 1;
    host_run_for(GetDoubleClickTime() + 10);
    ASSERT_EQ(events.count(html::MOUSE_IDLE), 1);
    EXPECT_EQ(events.time_of(html::MOUSE_IDLE) - moved, GetDoubleClickTime() + 2);
    // A second move to the same point is dropped.
    size_t moves = events.count(html::MOUSE_MOVE);
    SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(events.count(html::MOUSE_MOVE), moves);
    DestroyWindow(w);
}

TEST_F(WindowProcedure, WheelNotchesBecomeLines) {
    HWND w = make_window(200, 100);
    ASSERT_TRUE(load(w, target_page));
    event_recorder events(html::layout_view::get(w), u"target");
    struct {
        int delta;
        int lines;
    } cases[] = {{-120, -3}, {60, 1}, {240, 6}};
    // A notch is 120 and counts as three lines: 240 gives 6, and 60 gives 1.5, cut to 1.
    for (const auto& c : cases) {
        // The delta travels in the high word as a signed 16-bit value, which is how -120 survives
        // the packing.
        SendMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(20, 20));
        EXPECT_EQ(events.last_wheel_lines(), c.lines) << c.delta;
    }
    DestroyWindow(w);
}

TEST_F(WindowProcedure, FrameHitCodes) {
    HWND w = make_window(200, 100);
    // The margin leaves a 20 pixel band around the body for the frame, and the caption covers only
    // the body's top 10 rows, 20 to 29.
    ASSERT_TRUE(load(w, "<html><body style='margin:20px; height:40px'>"
                        "<div id=caption style='height:10px'></div></body></html>"));
    html::layout_view* v = html::layout_view::get(w);
    BOOL handled = TRUE;
    // The standard frame: nothing for the procedure to say.
    VantleProcND(w, WM_NCHITTEST, 0, MAKELPARAM(5, 5), &handled);
    EXPECT_FALSE(handled);
    give_custom_frame(v, by_id(v, u"caption"));
    // body: (20, 20) .. (179, 59)
    struct {
        int x, y;
        LRESULT code;
    } cases[] = {
        {25, 25, HTCAPTION},   {100, 45, HTCLIENT},      {2, 2, HTTOPLEFT}, {195, 2, HTTOPRIGHT},
        {2, 95, HTBOTTOMLEFT}, {195, 95, HTBOTTOMRIGHT}, {100, 5, HTTOP},   {100, 90, HTBOTTOM},
        {5, 40, HTLEFT},       {190, 40, HTRIGHT},
    };
    // Points in the body give the caption or the client area; outside it, the sides passed name
    // the code. (5, 40) is left of x = 20 but within the body's rows, so HTLEFT, while (2, 2) is
    // both left and above, so HTTOPLEFT.
    for (const auto& c : cases) {
        LRESULT code = VantleProcND(w, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y), &handled);
        EXPECT_TRUE(handled) << c.x << "," << c.y;
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
    // Outside the client area the default processing decides.
    VantleProcND(w, WM_NCHITTEST, 0, MAKELPARAM(250, 50), &handled);
    // The loop left the flag TRUE, so the procedure itself must have cleared it for x = 250,
    // beyond the 200 pixel width.
    EXPECT_FALSE(handled);
    DestroyWindow(w);
}

} // namespace
