// Element values through behaviours, text and the "value" attribute; element timers with their
// process-wide ids, replacement, firing, stopping inside the handler and the owner's own ids;
// scroll requests to elements that host windows.
#include "tests/view/view_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using html::block;
using view_test::shown_tree;

// A behaviour that answers timer ticks and scroll requests as told and logs them.
class ticking_behavior : public html::ctl {
public:
    explicit ticking_behavior(std::vector<std::string>* to) : log(to) {}
    tool::string name() const override { return tool::string("ticking"); }
    int class_number() const override { return 1; }
    bool on_timer(html::view* v, block* e, uint32_t timer_id, int kind) override {
        log->push_back("tick " + std::to_string(timer_id) + " " + std::to_string(kind));
        if (react) react(v, e);
        return answer;
    }
    bool on_scroll(html::view* v, block* e, html::event_scroll& ev) override {
        (void)v;
        (void)e;
        log->push_back("scroll " + std::to_string(ev.code()) + " " + std::to_string(ev.pos) +
                       (ev.vertical ? " v" : " h"));
        return true;
    }
    bool get_value(html::view* v, block* e, tool::value& value) override {
        (void)v;
        (void)e;
        if (!holds_value) return false;
        value = held;
        return true;
    }
    bool set_value(html::view* v, block* e, const tool::value& value) override {
        (void)v;
        (void)e;
        if (!holds_value) return false;
        held = value;
        return true;
    }

    std::vector<std::string>* log;
    bool answer = true;
    bool holds_value = false;
    tool::value held;
    std::function<void(html::view*, block*)> react;
};

ticking_behavior* give_ticker(block* e, std::vector<std::string>* log) {
    tool::handle<ticking_behavior> b(new ticking_behavior(log));
    b->next = e->behaviors;
    e->behaviors = b.ptr();
    return b.ptr();
}

// The owner timer lines the view wrote ("set_timer <id> <ms>").
std::vector<std::string> owner_timer_calls(const html::recording_view& v) {
    std::vector<std::string> out;
    for (int i = 0; i < v.calls.size(); ++i)
        if (std::string(v.calls[i].c_str()).compare(0, 10, "set_timer ") == 0)
            out.push_back(v.calls[i].c_str() + 10);
    return out;
}

std::string line(uint32_t id, uint32_t ms) {
    return std::to_string(id) + " " + std::to_string(ms);
}

std::string text_of(const tool::value& v) {
    tool::string narrow = tool::string(v.to_string());
    return narrow.c_str();
}

// The counter is shared by the process, so the first id is checked in a process of its own
// (the death test's child runs only this test).
TEST(ViewTimers, TheFirstTimerOfTheProcessIs1001AndIdsCountAcrossViews) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            shown_tree a;
            shown_tree b;
            a.v->start_element_timer(a.div, 50, 1, 0, 1);
            b.v->start_element_timer(b.div, 50, 1, 0, 1);
            a.v->start_element_timer(a.span, 50, 1, 0, 1);
            bool ok = a.v->element_timers[0].owner_id == 1001 &&
                      b.v->element_timers[0].owner_id == 1002 &&
                      a.v->element_timers[1].owner_id == 1003;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ViewTimers, StartingAgainReplacesTheTimerOfTheSameElementKindAndCookie) {
    shown_tree t;
    t.v->start_element_timer(t.div, 40, 7, 0, 1);
    ASSERT_EQ(t.v->element_timers.size(), 1);
    uint32_t first = t.v->element_timers[0].owner_id;
    EXPECT_GE(first, 1001u);
    t.v->start_element_timer(t.div, 60, 7, 0, 1);
    ASSERT_EQ(t.v->element_timers.size(), 1);
    uint32_t second = t.v->element_timers[0].owner_id;
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(t.v->element_timers[0].period_ms, 60u);
    EXPECT_EQ(owner_timer_calls(*t.v),
              (std::vector<std::string>{line(first, 40), line(first, 0), line(second, 60)}));

    // The same cookie of another kind, or another cookie of the same kind, is another timer.
    t.v->start_element_timer(t.div, 60, 7, 0, 2);
    t.v->start_element_timer(t.div, 60, 7, 1, 1);
    t.v->start_element_timer(t.span, 60, 7, 0, 1);
    EXPECT_EQ(t.v->element_timers.size(), 4);

    // Stopping takes out the one record only.
    t.v->stop_element_timer(t.div, 7, 0, 2);
    EXPECT_EQ(t.v->element_timers.size(), 3);
    t.v->stop_element_timer(t.div, 7, 0, 2);
    EXPECT_EQ(t.v->element_timers.size(), 3);

    t.v->clear_calls();
    t.v->stop_all_element_timers();
    EXPECT_TRUE(t.v->element_timers.is_empty());
    EXPECT_EQ(owner_timer_calls(*t.v).size(), 3u);
}

TEST(ViewTimers, FiringsByTheHandlersAnswer) {
    struct row {
        const char* name;
        bool answer;
        bool stops_itself;
        // Whether the timer is running after the firing and whether it fired again later.
        bool handled;
        bool still_running;
    };
    const row rows[] = {
        {"answers true", true, false, true, true},
        {"answers false", false, false, false, false},
        {"stops itself, answers true", true, true, true, false},
        {"stops itself, answers false", false, true, false, false},
    };
    for (const row& r : rows) {
        shown_tree t;
        std::vector<std::string> log;
        ticking_behavior* b = give_ticker(t.div, &log);
        b->answer = r.answer;
        if (r.stops_itself)
            b->react = [](html::view* v, block* e) { v->stop_element_timer(e, 5, 0, 1); };
        t.v->start_element_timer(t.div, 30, 5, 0, 1);
        uint32_t id = t.v->element_timers[0].owner_id;
        t.v->clear_calls();

        EXPECT_EQ(t.v->on_timer(id), r.handled) << r.name;
        EXPECT_EQ(log, (std::vector<std::string>{"tick 5 1"})) << r.name;
        EXPECT_EQ(t.v->element_timers.size(), r.still_running ? 1 : 0) << r.name;
        // The owner timer is stopped while the handler runs and starts again only while the
        // record is there.
        std::vector<std::string> expected{line(id, 0)};
        if (r.stops_itself) expected.push_back(line(id, 0));
        if (r.still_running) expected.push_back(line(id, 30));
        EXPECT_EQ(owner_timer_calls(*t.v), expected) << r.name;

        // A late firing of an ended timer reaches no handler and stops the owner timer.
        t.v->clear_calls();
        log.clear();
        EXPECT_EQ(t.v->on_timer(id), r.still_running) << r.name;
        if (!r.still_running) {
            EXPECT_TRUE(log.empty()) << r.name;
            EXPECT_EQ(owner_timer_calls(*t.v), (std::vector<std::string>{line(id, 0)})) << r.name;
        }
    }
}

TEST(ViewTimers, OwnerIdsBelow1000AndFiringsWithoutADocumentAreNotHandled) {
    shown_tree t;
    std::vector<std::string> log;
    give_ticker(t.div, &log);
    t.v->start_element_timer(t.div, 30, 5, 0, 1);
    t.v->clear_calls();
    for (uint32_t id : {0u, 1u, 999u})
        EXPECT_FALSE(t.v->on_timer(id)) << id;
    EXPECT_TRUE(owner_timer_calls(*t.v).empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.v->element_timers.size(), 1);

    tool::handle<html::document> kept = t.v->doc;
    t.v->doc = nullptr;
    EXPECT_FALSE(t.v->on_timer(t.v->element_timers[0].owner_id));
    EXPECT_TRUE(log.empty());
    t.v->doc = kept;
}

TEST(ViewTimers, ATimerOfAnElementThatLeftTheViewIsDroppedSilently) {
    shown_tree t;
    std::vector<std::string> log;
    give_ticker(t.span, &log);
    t.v->start_element_timer(t.span, 30, 5, 0, 1);
    uint32_t id = t.v->element_timers[0].owner_id;
    tool::handle<block> span(t.span);
    t.div->remove_child(span.ptr());
    t.v->clear_calls();
    EXPECT_FALSE(t.v->on_timer(id));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(t.v->element_timers.is_empty());
    EXPECT_EQ(owner_timer_calls(*t.v), (std::vector<std::string>{line(id, 0)}));
}

TEST(ViewTimers, ValuesComeFromBehavioursElseTextElseTheValueAttribute) {
    shown_tree t;
    html::view& base = *t.v;
    block* p = t.add(html::tag_p, t.body);
    p->append_text(html::wchars(u"some text"));
    tool::value got;
    EXPECT_TRUE(base.view::get_value(p, got));
    EXPECT_EQ(text_of(got), "some text");
    EXPECT_TRUE(base.view::set_value(p, tool::value::make_int(42)));
    EXPECT_TRUE(base.view::get_value(p, got));
    EXPECT_EQ(text_of(got), "42");

    // A widget without a value behaviour keeps its value in the attribute, its content as it was.
    block* input = t.add(html::tag_widget, t.body);
    ASSERT_EQ(input->class_number(), html::class_widget);
    EXPECT_TRUE(base.view::get_value(input, got));
    EXPECT_EQ(text_of(got), "");
    EXPECT_TRUE(base.view::set_value(input, tool::value::make_int(7)));
    EXPECT_EQ(std::string(tool::string(input->attributes.value_or_empty(html::attr_value)).c_str()),
              "7");
    EXPECT_EQ(input->child_count(), 0);

    // A behaviour that holds the value keeps it; the text stays.
    std::vector<std::string> log;
    ticking_behavior* b = give_ticker(p, &log);
    b->holds_value = true;
    EXPECT_TRUE(base.view::set_value(p, tool::value::make_int(5)));
    EXPECT_TRUE(base.view::get_value(p, got));
    EXPECT_EQ(text_of(got), "5");
    b->holds_value = false;
    EXPECT_TRUE(base.view::get_value(p, got));
    EXPECT_EQ(text_of(got), "42");
}

TEST(ViewTimers, ScrollRequestsReachOnlyElementsThatHostAWindow) {
    shown_tree t;
    std::vector<std::string> log;
    give_ticker(t.div, &log);
    EXPECT_FALSE(t.v->on_scroll(true, html::SCROLL_PAGE_PLUS, 0, t.div));
    EXPECT_FALSE(t.v->on_scroll(true, html::SCROLL_PAGE_PLUS, 0, nullptr));
    EXPECT_TRUE(log.empty());
    t.div->set_hwnd(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    EXPECT_TRUE(t.v->on_scroll(false, html::SCROLL_POS, 120, t.div));
    EXPECT_EQ(log, (std::vector<std::string>{"scroll 6 120 h"}));
    t.div->set_hwnd(nullptr);
}

} // namespace
