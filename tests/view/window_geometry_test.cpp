// The window helpers of the view: a window's client size with its defaults, and the scroll
// ranges that show and hide the window's own bars.
#include "view/window_geometry.h"

#include "platform/user32_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WindowGeometry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSW c = {};
        c.lpfnWndProc = DefWindowProcW;
        c.lpszClassName = u"WindowGeometryTest";
        ASSERT_NE(RegisterClassW(&c), 0);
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

} // namespace
