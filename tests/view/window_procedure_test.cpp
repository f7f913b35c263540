// The window procedure over headless windows: the view made with the window and ended with it,
// and the paint road.
#include "tests/view/window_procedure_support.h"

#include "dom/html_document.h"
#include "platform/host_windows.h"

namespace {

using namespace window_procedure_test;

const char red_div_page[] = "<html><body style='margin:0; background:white'>"
                            "<div style='width:100px; height:50px; background:red'></div>"
                            "</body></html>";

TEST_F(WindowProcedure, AWindowGetsItsViewAndPaintsItsDocument) {
    tool::handle<html::layout_view> v;
    ASSERT_TRUE(html::layout_view::from_hwnd(window, v));
    EXPECT_EQ(v->window, window);
    // WM_SIZE gave the view the client size.
    EXPECT_EQ(v->client_width, 640);
    EXPECT_EQ(v->client_height, 480);
    ASSERT_TRUE(load(window, red_div_page));
    repaint(window);
    host_image store;
    ASSERT_TRUE(host_window_image(window, false, store));
    EXPECT_EQ(rgb(store, 10, 10), 0xFF0000u);
    EXPECT_EQ(rgb(store, 99, 49), 0xFF0000u);
    EXPECT_EQ(rgb(store, 100, 10), 0xFFFFFFu);
    EXPECT_EQ(rgb(store, 300, 300), 0xFFFFFFu);
    DestroyWindow(window);
    EXPECT_FALSE(html::layout_view::from_hwnd(window, v));
    // The view outlives its window while a reference holds it.
    EXPECT_EQ(v->window, nullptr);
}

} // namespace
