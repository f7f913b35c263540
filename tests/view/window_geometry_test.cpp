// The window helpers of the view: the monitor a window or a rectangle lies on and fitting into
// it, a window's client size with its defaults, and the scroll ranges that show and hide the
// window's own bars.
#include "view/window/window_geometry.h"

#include "platform/user32/host_windows.h"
#include "platform/user32/user32_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WindowGeometry : public ::testing::Test {
protected:
    // Once per process: the suites deriving from this one share the class.
    static void SetUpTestSuite() {
        static bool registered = false;
        if (registered) return;
        WNDCLASSW c = {};
        c.lpfnWndProc = DefWindowProcW;
        c.lpszClassName = u"WindowGeometryTest";
        ASSERT_NE(RegisterClassW(&c), 0);
        registered = true;
    }
    HWND make_window(int width, int height) {
        HWND w = CreateWindowExW(0, u"WindowGeometryTest", u"", WS_POPUP, 0, 0, width, height,
                                 nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // "min max page" of a bar.
    static std::string bar(HWND w, int which) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(w, which, &info);
        return std::to_string(info.nMin) + " " + std::to_string(info.nMax) + " " +
               std::to_string(info.nPage);
    }
};

TEST_F(WindowGeometry, ClientSizeFallsBackToTheDefaults) {
    HWND w = make_window(200, 100);
    EXPECT_EQ(win32::client_size(w, 7, 8), gool::size(200, 100));
    HWND flat = make_window(200, 0);
    EXPECT_EQ(win32::client_size(flat, 7, 8), gool::size(7, 8));
    EXPECT_EQ(win32::client_size(nullptr, 7, 8), gool::size(0, 0));
    DestroyWindow(w);
    EXPECT_EQ(win32::client_size(w, 7, 8), gool::size(7, 8));
    DestroyWindow(flat);
}

TEST_F(WindowGeometry, ScrollRangesTellWhenTheClientAreaChanged) {
    HWND w = make_window(200, 100);
    gool::size client;
    // A shown bar takes 17 pixels (SM_CYHSCROLL, SM_CXVSCROLL) from the client area.
    // The horizontal bar appears over a page of the client width and takes client height.
    EXPECT_TRUE(win32::set_horizontal_scroll_range(w, false, client, 0, 299));
    EXPECT_EQ(client, gool::size(200, 83));
    EXPECT_EQ(bar(w, SB_HORZ), "0 299 200");
    EXPECT_FALSE(win32::set_horizontal_scroll_range(w, false, client, 0, 249));
    // The vertical bar's page is the client height; it changes the client width.
    EXPECT_TRUE(win32::set_vertical_scroll_range(w, false, client, 0, 499));
    EXPECT_EQ(client, gool::size(183, 83));
    EXPECT_EQ(bar(w, SB_VERT), "0 499 83");
    // Content that fits hides the bar, unless it is to stay shown.
    EXPECT_FALSE(win32::set_vertical_scroll_range(w, true, client, 0, 49));
    EXPECT_EQ(client, gool::size(183, 83));
    EXPECT_TRUE(win32::set_vertical_scroll_range(w, false, client, 0, 49));
    EXPECT_EQ(client, gool::size(200, 83));
    EXPECT_TRUE(win32::set_horizontal_scroll_range(w, false, client, 0, 99));
    EXPECT_EQ(client, gool::size(200, 100));
    DestroyWindow(w);

    EXPECT_FALSE(win32::set_horizontal_scroll_range(nullptr, true, client, 0, 99));
    EXPECT_FALSE(win32::set_vertical_scroll_range(nullptr, true, client, 0, 99));
}

TEST_F(WindowGeometry, AClientAreaUnderTwoPixelsGetsAnEmptyRange) {
    // One pixel high: the horizontal bar's range, page and position are 0, so it stays hidden.
    HWND w = make_window(200, 1);
    gool::size client;
    EXPECT_FALSE(win32::set_horizontal_scroll_range(w, false, client, 0, 999));
    EXPECT_EQ(bar(w, SB_HORZ), "0 0 0");
    EXPECT_EQ(client, gool::size(200, 1));
    HWND thin = make_window(1, 100);
    EXPECT_FALSE(win32::set_vertical_scroll_range(thin, false, client, 0, 999));
    EXPECT_EQ(bar(thin, SB_VERT), "0 0 0");
    DestroyWindow(w);
    DestroyWindow(thin);
}

TEST_F(WindowGeometry, ScrollPositionsAndTheirReset) {
    HWND w = make_window(200, 100);
    gool::size client;
    (void)win32::set_horizontal_scroll_range(w, false, client, 0, 999);
    (void)win32::set_vertical_scroll_range(w, false, client, 0, 999);
    win32::set_scroll_positions(w, 30, 70);
    EXPECT_EQ(win32::get_scroll_positions(w), gool::point(30, 70));
    // Positions stay within the range less the page (the horizontal page of 200 was set
    // before the vertical bar took its width).
    win32::set_scroll_positions(w, 5000, -5);
    EXPECT_EQ(win32::get_scroll_positions(w), gool::point(999 - 200 + 1, 0));
    // The reset puts both back at 0 and hides the bars: the whole window is client area again.
    win32::reset_scroll_bars(w);
    EXPECT_EQ(win32::get_scroll_positions(w), gool::point(0, 0));
    EXPECT_EQ(bar(w, SB_HORZ), "0 0 0");
    EXPECT_EQ(bar(w, SB_VERT), "0 0 0");
    EXPECT_EQ(win32::client_size(w, 0, 0), gool::size(200, 100));
    DestroyWindow(w);
    // Nothing to read or set without a window.
    EXPECT_EQ(win32::get_scroll_positions(nullptr), gool::point(0, 0));
    win32::set_scroll_positions(nullptr, 1, 2);
    win32::reset_scroll_bars(nullptr);
}

TEST_F(WindowGeometry, AChildWindowsRectangleInItsParent) {
    HWND parent = make_window(300, 200);
    SetWindowPos(parent, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND child = CreateWindowExW(0, u"WindowGeometryTest", u"", WS_CHILD, 10, 20, 50, 25, parent,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child_window_rect_in_parent(child), gool::rect(10, 20, 59, 44));
    // A top-level window's rectangle is on the screen.
    EXPECT_EQ(child_window_rect_in_parent(parent), gool::rect(40, 30, 339, 229));
    DestroyWindow(parent);
    EXPECT_TRUE(child_window_rect_in_parent(child).is_empty());
}

} // namespace

// Two monitors side by side: the primary 1024 x 768 one and a 800 x 600 one to its right.
class WindowMonitors : public WindowGeometry {
protected:
    void SetUp() override {
        std::vector<host_monitor> monitors(2);
        monitors[0].monitor = {0, 0, 1024, 768};
        monitors[0].work = {0, 0, 1024, 728};
        monitors[0].primary = true;
        monitors[1].monitor = {1024, 0, 1824, 600};
        monitors[1].work = {1024, 0, 1824, 560};
        ASSERT_TRUE(host_set_monitors(monitors));
    }
    void TearDown() override { host_set_monitors({}); }
};

TEST_F(WindowMonitors, TheNearestMonitorsWholeScreen) {
    HWND w = make_window(200, 100);
    EXPECT_EQ(monitor_rect_of_window(w), gool::rect(0, 0, 1023, 767));
    SetWindowPos(w, nullptr, 1500, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(monitor_rect_of_window(w), gool::rect(1024, 0, 1823, 599));
    // By the rectangle's centre, and the nearest monitor for a point on none.
    EXPECT_EQ(monitor_rect_at(gool::rect(900, 10, 1299, 20)), gool::rect(1024, 0, 1823, 599));
    EXPECT_EQ(monitor_rect_at(gool::rect(-500, 10, -400, 20)), gool::rect(0, 0, 1023, 767));
    DestroyWindow(w);
}

TEST_F(WindowMonitors, FittingAnswersWhetherTheRectangleAlreadyFitted) {
    HWND w = make_window(200, 100);
    gool::rect inside(10, 10, 309, 209);
    EXPECT_TRUE(fit_rect_in_monitor_of_window(w, inside));
    EXPECT_EQ(inside, gool::rect(10, 10, 309, 209));
    gool::rect past(-50, 10, 249, 209);
    EXPECT_FALSE(fit_rect_in_monitor_of_window(w, past));
    EXPECT_EQ(past, gool::rect(0, 10, 299, 209));
    // On the monitor of the reference: the second one's bottom edge is at 599.
    gool::rect menu(1100, 550, 1199, 649);
    EXPECT_FALSE(fit_rect_in_monitor_at(menu, gool::rect(1100, 540, 1150, 549)));
    EXPECT_EQ(menu, gool::rect(1100, 500, 1199, 599));
    DestroyWindow(w);
}
