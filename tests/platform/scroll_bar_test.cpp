// A window's own scroll bars: shown while the range holds more than a page, 17 pixels of the
// client area each, and their positions kept within the range.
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

} // namespace
