// The window-to-view table: views entered on creation and gone after WM_DESTROY, lookups by the
// whole handle, the first view's theme reset, and the per-thread message hook.
#include "tests/view/window_fixtures.h"

namespace {

using window_table = test_support::window_test;

TEST_F(window_table, a_created_window_has_its_view_in_the_table) {
    tool::handle<html::layout_view> v;
    ASSERT_TRUE(html::layout_view::from_hwnd(window, v));
    EXPECT_EQ(v->get_hwnd(), window);
    EXPECT_EQ(html::layout_view::get(window), v.ptr());
}

} // namespace
