// The window-to-view table: views entered on creation and gone after WM_DESTROY, lookups by the
// whole handle, the first view's theme reset, the dialog marks, and the per-thread message hook
// on two threads.
#include "tests/view/window_fixtures.h"

#include "graphics/theme/theme.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using window_table = test_support::window_test;

TEST_F(window_table, a_created_window_has_its_view_in_the_table) {
    tool::handle<html::layout_view> v;
    ASSERT_TRUE(html::layout_view::from_hwnd(window, v));
    EXPECT_EQ(v->get_hwnd(), window);
    EXPECT_EQ(html::layout_view::get(window), v.ptr());
    EXPECT_FALSE(html::layout_view::from_hwnd(nullptr, v));
}

TEST_F(window_table, a_destroyed_window_has_no_view_while_the_view_lives_on) {
    tool::handle<html::layout_view> kept;
    ASSERT_TRUE(html::layout_view::from_hwnd(window, kept));
    HWND gone = window;
    DestroyWindow(window);
    window = nullptr;
    tool::handle<html::layout_view> found;
    EXPECT_FALSE(html::layout_view::from_hwnd(gone, found));
    EXPECT_EQ(found.ptr(), nullptr);
    EXPECT_EQ(html::layout_view::get(gone), nullptr);
    EXPECT_EQ(kept->get_hwnd(), nullptr);
    EXPECT_TRUE(kept->is_closing());
}

TEST_F(window_table, handles_that_share_their_low_half_are_two_keys) {
    if (sizeof(HWND) < 8) GTEST_SKIP() << "handles are 32-bit";
    html::layout_view* v = view();
    HWND first = reinterpret_cast<HWND>(uintptr_t(0x100001234ull));
    HWND second = reinterpret_cast<HWND>(uintptr_t(0x200001234ull));
    ASSERT_TRUE(html::view_table::insert(first, v));
    tool::handle<html::layout_view> found;
    EXPECT_TRUE(html::view_table::find(first, found));
    EXPECT_EQ(found.ptr(), v);
    found = nullptr;
    EXPECT_FALSE(html::view_table::find(second, found));
    html::view_table::remove(first);
    EXPECT_FALSE(html::view_table::find(first, found));
}

TEST_F(window_table, the_first_view_of_an_empty_table_resets_the_theme) {
    DestroyWindow(window);
    window = nullptr;
    ASSERT_EQ(html::view_table::size(), 0);
    tool::handle<gool::theme> before = gool::theme::instance();
    window = create_window(WS_POPUP, 0, nullptr);
    ASSERT_NE(window, nullptr);
    tool::handle<gool::theme> first = gool::theme::instance();
    EXPECT_NE(first.ptr(), before.ptr());
    HWND second = create_window(WS_POPUP, 0, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gool::theme::instance().ptr(), first.ptr());
    DestroyWindow(second);
}

TEST_F(window_table, dialog_marks_go_to_the_windows_view) {
    html::layout_view* v = view();
    int record = 0;
    html::layout_view::set_view_mode(window);
    html::layout_view::set_dialog_record(window, &record);
    EXPECT_EQ(v->view_kind(), 3);
    EXPECT_EQ(v->dialog_record, &record);
    html::layout_view::set_view_mode(nullptr); // no view: nothing happens
}

// A thread that runs the work it is given, one piece at a time, and lives until it is let go.
class worker_thread {
public:
    worker_thread() : thread_([this] { loop(); }) {}
    ~worker_thread() {
        run([this] { done_ = true; });
        thread_.join();
    }
    void run(std::function<void()> work) {
        std::unique_lock<std::mutex> hold(lock_);
        work_ = std::move(work);
        changed_.notify_all();
        changed_.wait(hold, [this] { return !work_; });
    }

private:
    void loop() {
        while (!done_) {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return bool(work_); });
            work_();
            work_ = nullptr;
            changed_.notify_all();
        }
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> work_;
    bool done_ = false;
    std::thread thread_;
};

TEST_F(window_table, a_threads_hook_goes_when_no_view_is_left_in_the_process) {
    ASSERT_NE(html::install_thread_hook(), nullptr);
    EXPECT_EQ(html::install_thread_hook(), html::thread_hook()); // once per thread
    worker_thread other;
    bool other_hooked = false;
    other.run([&] {
        EXPECT_NE(html::install_thread_hook(), nullptr);
        HWND w = create_window(WS_POPUP, 0, nullptr);
        EXPECT_NE(w, nullptr);
        DestroyWindow(w); // this thread's view is gone, the main thread's is not
        other_hooked = html::thread_hook() != nullptr;
    });
    EXPECT_TRUE(other_hooked);

    DestroyWindow(window); // the last view of the process
    window = nullptr;
    EXPECT_EQ(html::thread_hook(), nullptr);
    other.run([&] { other_hooked = html::thread_hook() != nullptr; });
    EXPECT_TRUE(other_hooked); // until that thread destroys a view window itself
    other.run([&] {
        HWND w = create_window(WS_POPUP, 0, nullptr);
        DestroyWindow(w);
        other_hooked = html::thread_hook() != nullptr;
    });
    EXPECT_FALSE(other_hooked);
}

TEST_F(window_table, the_hook_passes_on_what_no_filter_takes) {
    ASSERT_NE(html::install_thread_hook(), nullptr);
    PostMessageA(window, WM_NULL + 0x7000, 1, 2);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT(0x7000));
    EXPECT_EQ(m.wParam, WPARAM(1));
}

} // namespace
