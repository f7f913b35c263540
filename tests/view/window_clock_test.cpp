// The window view's clocks on the manual clock: element timers through the window's timers,
// posted work 20 ms after a wake (and woken from another thread without any other message), and
// the animation clock: a first tick at 8 ms, re-armed while animators run, never sooner than
// 8 ms, stopped when the last one ends.
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "net/html_request.h"
#include "platform/kernel32/winmm.h"
#include "style_script/html_animator.h"
#include "tests/view/window_fixtures.h"
#include "tests/view/window_host_fixtures.h"
#include "view/html_ctl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using html::block;

// A task that counts its runs.
class counting_task : public html::task {
public:
    explicit counting_task(std::atomic<int>* to) : runs(to) {}
    void run() override { ++*runs; }
    std::atomic<int>* runs;
};

// An animator whose steps answer the given delays in turn (0, the end, once they run out) and
// that notes the clock of each step. The view steps it once as it is added, and does not use
// that answer.
class timed_animator : public html::block_animator {
public:
    explicit timed_animator(std::vector<uint32_t> delays) : answers(std::move(delays)) {}
    int kind() const override { return 41; }
    uint32_t step(html::view* v, block* e, uint32_t now) override {
        (void)v;
        (void)e;
        steps.push_back(now);
        if (next >= answers.size()) return 0;
        return answers[next++];
    }
    std::vector<uint32_t> answers;
    size_t next = 0;
    std::vector<uint32_t> steps;
};

// A behaviour that counts its element timer's ticks.
class ticking_behavior : public html::ctl {
public:
    tool::string name() const override { return tool::string("ticking"); }
    int class_number() const override { return 1; }
    bool on_timer(html::view* v, block* e, uint32_t timer_id, int kind) override {
        (void)v;
        (void)e;
        (void)timer_id;
        (void)kind;
        ticks.push_back(GetTickCount());
        return true;
    }
    std::vector<uint32_t> ticks;
};

class WindowClock : public test_support::window_test {
protected:
    void SetUp() override {
        window_test::SetUp();
        ASSERT_TRUE(load_html("<html><body><div id=d>text</div></body></html>"));
        div = view()->root_element()->find_by_id(tool::ustring(u"d"), false);
        ASSERT_NE(div, nullptr);
    }
    void TearDown() override {
        if (view()) view()->stop_all_animations();
        window_test::TearDown();
    }

    block* div = nullptr;
};

TEST_F(WindowClock, TheViewsClockIsTheMultimediaTime) {
    EXPECT_EQ(view()->time_ms(), timeGetTime());
    run_for(35);
    EXPECT_EQ(view()->time_ms(), timeGetTime());
}

TEST_F(WindowClock, ElementTimersTickThroughTheWindowsTimers) {
    tool::handle<ticking_behavior> b(new ticking_behavior());
    b->next = div->behaviors;
    div->behaviors = b.ptr();
    uint32_t start = GetTickCount();
    view()->start_element_timer(div, 30, 1, 0, 1);
    run_for(95);
    EXPECT_EQ(b->ticks, (std::vector<uint32_t>{start + 30, start + 60, start + 90}));
    view()->stop_element_timer(div, 1, 0, 1);
    run_for(60);
    EXPECT_EQ(b->ticks.size(), 3u);
}

// A wake on the window's thread: the posted work runs 20 ms later, and posting again meanwhile
// does not put it off.
TEST_F(WindowClock, PostedWorkRunsTwentyMillisecondsAfterTheWake) {
    std::atomic<int> runs{0};
    tool::handle<counting_task> first(new counting_task(&runs));
    EXPECT_TRUE(view()->post_task(first.ptr(), false));
    run_for(10);
    tool::handle<counting_task> second(new counting_task(&runs));
    EXPECT_TRUE(view()->post_task(second.ptr(), false));
    run_for(9);
    EXPECT_EQ(runs.load(), 0);
    run_for(1);
    EXPECT_EQ(runs.load(), 2);
    // Nothing more is waiting: the timer goes at its next tick.
    run_for(20);
    EXPECT_FALSE(view()->posted_work_armed);
}

// Finished requests and posted events from a worker thread reach the window's thread by the
// wake-up message alone: no timer, no other message is needed.
TEST_F(WindowClock, AWorkersRequestsAndEventsAreProcessedWithNoOtherMessage) {
    std::atomic<int> runs{0};
    std::vector<uint8_t> file = test_support::small_cursor_file();
    int cursor = view()->cursor_id(tool::string("file:///none/later.cur"));
    tool::handle<html::pump::request> r(
        new html::pump::request(tool::string("file:///none/later.cur"), html::pump::kind_cursor));
    r->requester = tool::handle<html::element>(view()->doc.ptr());
    r->data.append(file.data(), int(file.size()));
    html::layout_view* v = view();
    run_for(50);
    ASSERT_FALSE(v->posted_work_armed);
    std::thread worker([&] {
        tool::handle<counting_task> t(new counting_task(&runs));
        (void)v->post_task(t.ptr(), false);
        v->request_done(r);
    });
    worker.join();
    // The worker could not arm the window's timer.
    EXPECT_FALSE(v->posted_work_armed);
    // The clock does not move: only the posted message can deliver the work.
    run_for(0);
    EXPECT_EQ(runs.load(), 1);
    v->set_cursor(cursor);
    host_cursor_info info;
    ASSERT_TRUE(host_describe_cursor(GetCursor(), info));
    EXPECT_EQ(info.kind, host_cursor_kind::created);
}

TEST_F(WindowClock, TheAnimationClockTicksAtLeastEveryEightMilliseconds) {
    struct row {
        const char* what;
        std::vector<uint32_t> delays;
        std::vector<uint32_t> offsets; // of the steps from the start
    } rows[] = {
        {"asked 30, then 50", {1, 30, 50}, {0, 8, 38, 88}},
        {"asked 2 gets 8", {1, 2, 2}, {0, 8, 16, 24}},
        {"asked 9 gets 9", {1, 9}, {0, 8, 17}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        tool::handle<timed_animator> a(new timed_animator(r.delays));
        uint32_t start = timeGetTime();
        ASSERT_TRUE(view()->add_animation(div, a.ptr(), nullptr, nullptr));
        EXPECT_NE(view()->animation_timer, 0u);
        run_for(7);
        EXPECT_EQ(a->steps.size(), 1u);
        run_for(200);
        std::vector<uint32_t> offsets;
        for (uint32_t at : a->steps)
            offsets.push_back(at - start);
        EXPECT_EQ(offsets, r.offsets);
        // The last step ended the animator: the clock stopped.
        EXPECT_EQ(view()->animation_timer, 0u);
        EXPECT_TRUE(view()->animations.is_empty());
    }
}

TEST_F(WindowClock, StoppingAllAnimationsStopsTheClock) {
    tool::handle<timed_animator> a(new timed_animator({20, 20, 20, 20}));
    ASSERT_TRUE(view()->add_animation(div, a.ptr(), nullptr, nullptr));
    // Steps as it is added, at the first tick (+8) and 20 ms later.
    run_for(30);
    EXPECT_EQ(a->steps.size(), 3u);
    view()->stop_all_animations();
    EXPECT_EQ(view()->animation_timer, 0u);
    run_for(100);
    EXPECT_EQ(a->steps.size(), 3u);
    // The next animation starts the clock again; its step at the first tick ends it.
    tool::handle<timed_animator> b(new timed_animator({}));
    ASSERT_TRUE(view()->add_animation(div, b.ptr(), nullptr, nullptr));
    run_for(8);
    EXPECT_EQ(b->steps.size(), 2u);
    EXPECT_EQ(view()->animation_timer, 0u);
}

TEST(WindowClockClamp, KeepsTheValueWithinItsBounds) {
    struct row {
        uint32_t value, low, high, expected;
    } rows[] = {{5, 8, 100, 8},
                {50, 8, 100, 50},
                {500, 8, 100, 100},
                {50, 100, 100, 100},
                {50, 120, 100, 120}};
    for (const row& r : rows)
        EXPECT_EQ(html::layout_view::clamp(r.value, r.low, r.high), r.expected)
            << r.value << " in " << r.low << ".." << r.high;
}

} // namespace
