// A window's own scroll bars: shown while the range holds more than a page, 17 pixels of the
// client area each, their positions kept within the range, and presses on their parts.
#include "window_fixtures.h"

using fixtures::rect;
using fixtures::window_class;

namespace {

SCROLLINFO info(UINT mask, int min, int max, UINT page, int pos) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = mask;
    si.nMin = min;
    si.nMax = max;
    si.nPage = page;
    si.nPos = pos;
    return si;
}

TEST(ScrollBars, ShowWhileTheRangeExceedsThePageAndTakeTheirRoom) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 200, 100));
    c.clear();
    SCROLLINFO si = info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 299, 100, 500);
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 200); // kept within 0 .. 299 - 100 + 1
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 183, 100}));
    std::vector<fixtures::message> sizes = c.of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lparam, MAKELPARAM(183, 100));

    SCROLLINFO read{};
    read.cbSize = sizeof read;
    read.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &read));
    EXPECT_EQ(read.nMax, 299);
    EXPECT_EQ(read.nPage, 100u);
    EXPECT_EQ(read.nPos, 200);
    EXPECT_EQ(read.nTrackPos, 200);

    // Both bars, then a page that holds the whole range hides one again.
    si = info(SIF_RANGE | SIF_PAGE, 0, 399, 183, 0);
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 183, 83}));
    si = info(SIF_PAGE, 0, 0, 300, 0);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 200, 83}));
    // SIF_DISABLENOSCROLL keeps an unneeded bar.
    si = info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 10, 100, 0);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
    // The bar is drawn in the frame of the window's store.
    host_image frame;
    host_window_image(w, true, frame);
    EXPECT_EQ(fixtures::color_at(frame, 190, 5), GetSysColor(COLOR_BTNFACE)); // its arrow

    si.cbSize = 20;
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 0);
    si.cbSize = sizeof si;
    EXPECT_EQ(SetScrollInfo(w, SB_CTL, &si, TRUE), 0);
    HWND fresh = c.create(WS_POPUP, rect(0, 0, 10, 10));
    EXPECT_FALSE(GetScrollInfo(fresh, SB_HORZ, &read)); // never set, no bar
}

TEST(ScrollBars, APressOnAPartSendsItsScrollCodeThenTheEnd) {
    window_class c;
    HWND w = c.create(WS_POPUP | WS_VISIBLE, rect(0, 0, 200, 100));
    SCROLLINFO si = info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 299, 100, 100);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    si = info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 399, 183, 0);
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
    // The vertical bar: x 183 to 199, arrows of 17 at the ends of its 83 pixels and the track of
    // 49 between them, whose thumb of 16 stands at half its travel (rows 33 to 48). The
    // horizontal bar's thumb stands at the start of its track (columns 17 to 84).
    struct {
        int x, y;
        UINT message;
        int code; // -1: nothing is sent
    } cases[] = {
        {190, 5, WM_VSCROLL, SB_LINEUP},     {190, 78, WM_VSCROLL, SB_LINEDOWN},
        {190, 20, WM_VSCROLL, SB_PAGEUP},    {190, 60, WM_VSCROLL, SB_PAGEDOWN},
        {190, 35, WM_VSCROLL, -1},           {5, 90, WM_HSCROLL, SB_LINELEFT},
        {100, 90, WM_HSCROLL, SB_PAGERIGHT}, {192, 92, WM_VSCROLL, -1}, // the corner
    };
    for (const auto& k : cases) {
        c.clear();
        host_mouse_move(k.x, k.y);
        host_mouse_button(VK_LBUTTON, true);
        host_mouse_button(VK_LBUTTON, false);
        fixtures::pump();
        std::vector<fixtures::message> sent = c.of(k.message);
        if (k.code < 0) {
            EXPECT_TRUE(sent.empty()) << k.x << ", " << k.y;
            continue;
        }
        ASSERT_EQ(sent.size(), 2u) << k.x << ", " << k.y;
        EXPECT_EQ(sent[0].wparam, WPARAM(k.code)) << k.x << ", " << k.y;
        EXPECT_EQ(sent[1].wparam, WPARAM(SB_ENDSCROLL));
    }
    // The press leaves the position to the window, which here does not scroll.
    SCROLLINFO read{};
    read.cbSize = sizeof read;
    read.fMask = SIF_POS;
    ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &read));
    EXPECT_EQ(read.nPos, 100);
}

} // namespace
