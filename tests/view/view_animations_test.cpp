// The view's animation list (adding, replacing, stepping from one clock, dropping finished and
// orphaned animators with their notice, creating by number), the state-transition and
// smooth-scroll animators on the manual clock, and media evaluation: media types, maps of
// variables, "all", and a condition that restyles the document when its variable changes.
#include "dom/html_blocks.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "tests/support/render_document.h"
#include "tests/view/view_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::block;
using html::block_animator;
using view_test::shown_tree;

// An animator whose steps answer the scripted delays in turn (0 once they run out) and that
// logs its start, steps and end.
class scripted_animator : public block_animator {
public:
    scripted_animator(const char* n, std::vector<std::string>* to, std::vector<uint32_t> delays,
                      int code = 40)
        : label(n), log(to), answers(std::move(delays)), code_(code) {}
    int kind() const override { return code_; }
    void start_with(html::view* v, block* e, const html::style* a, const html::style* b) override {
        log->push_back(label + " start");
        block_animator::start_with(v, e, a, b);
    }
    uint32_t step(html::view* v, block* e, uint32_t now) override {
        (void)v;
        (void)e;
        log->push_back(label + " step " + std::to_string(now));
        if (next >= answers.size()) return 0;
        return answers[next++];
    }
    void end(html::view* v, block* e) override {
        (void)v;
        (void)e;
        log->push_back(label + " end");
    }

    std::string label;
    std::vector<std::string>* log;
    std::vector<uint32_t> answers;
    size_t next = 0;
    int code_;
};

// Manual clock for the test's extent.
struct manual_clock {
    explicit manual_clock(uint64_t at) { host_clock_use_manual(0, at); }
    ~manual_clock() { host_clock_use_real(); }
};

// The ANIMATION notices (0xa0) a logging behaviour wrote, with their reason.
std::vector<std::string> notices(const view_test::event_log& log) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.find(" a0") != std::string::npos) out.push_back(line);
    return out;
}

struct animation_tree : shown_tree {
    animation_tree() : clock(5000) {}
    // The animators log into steps, which goes before the view stops them.
    ~animation_tree() { v->stop_all_animations(); }
    manual_clock clock;
    std::vector<std::string> steps;
    scripted_animator* animate(block* e, const char* name, std::vector<uint32_t> delays,
                               int code = 40) {
        tool::handle<scripted_animator> a(new scripted_animator(name, &steps, delays, code));
        EXPECT_TRUE(v->add_animation(e, a.ptr(), nullptr, nullptr));
        return a.ptr();
    }
};

TEST(ViewAnimations, AnEmptyListAnswers0AndRunsNoPostedWork) {
    animation_tree t;
    struct counting_task : html::task {
        void run() override { ++runs; }
        int runs = 0;
    };
    tool::handle<counting_task> task(new counting_task());
    t.v->post_task(task.ptr(), false);
    t.v->clear_calls();
    EXPECT_EQ(t.v->step_animations(5000), 0u);
    EXPECT_EQ(task->runs, 0);
    EXPECT_EQ(t.v->count_of("update_window_now"), 0);
    t.v->drain_posted();
    EXPECT_EQ(task->runs, 1);
}

// A transition starts from the element's earlier style towards its current one, which is
// resolved first while it is still the placeholder.
TEST(ViewAnimations, ATransitionGoesFromTheEarlierStyleToTheCurrentOne) {
    class records_animator : public block_animator {
    public:
        int kind() const override { return 40; }
        void start_with(html::view* v, block* e, const html::style* a,
                        const html::style* b) override {
            first = a;
            second = b;
            block_animator::start_with(v, e, a, b);
        }
        const html::style* first = nullptr;
        const html::style* second = nullptr;
    };
    animation_tree t;
    tool::handle<html::style> earlier(new html::style());
    t.div->previous_style = earlier;
    ASSERT_TRUE(t.div->style->is_placeholder());
    tool::handle<records_animator> a(new records_animator());
    EXPECT_TRUE(t.v->start_transition(t.div, a.ptr()));
    EXPECT_FALSE(t.div->style->is_placeholder());
    EXPECT_EQ(a->first, t.div->style.ptr());
    EXPECT_EQ(a->second, earlier.ptr());
    EXPECT_EQ(t.div->animator.ptr(), a.ptr());
    EXPECT_FALSE(t.v->start_transition(nullptr, a.ptr()));
}

TEST(ViewAnimations, AddingStartsStepsAtOnceAndTheStepAnswersTheShortestDelay) {
    animation_tree t;
    t.give(t.div, "div");
    t.animate(t.div, "a", {30, 30});
    t.animate(t.span, "b", {12, 12});
    EXPECT_EQ(t.steps,
              (std::vector<std::string>{"a start", "a step 5000", "b start", "b step 5000"}));
    EXPECT_TRUE(t.div->state.has(html::STATE_ANIMATING));
    EXPECT_EQ(notices(t.log), (std::vector<std::string>{"div a0"}));
    t.steps.clear();

    // The step at once does not set the next time: both are due at the start.
    t.v->clear_calls();
    EXPECT_EQ(t.v->step_animations(5000), 12u);
    EXPECT_EQ(t.v->count_of("update_window_now"), 1);
    // Neither is due 5 ms later: the waits are 25 and 7.
    EXPECT_EQ(t.v->step_animations(5005), 7u);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"b step 5000", "a step 5000"}));
    EXPECT_EQ(t.v->animations.size(), 2);
}

TEST(ViewAnimations, FinishedAndOrphanedAnimatorsAreDroppedWithTheirNotice) {
    animation_tree t;
    t.give(t.div, "div");
    t.give(t.span, "span");
    block* other = t.add(html::tag_div, t.body);
    t.give(other, "other");
    t.animate(t.div, "finishing", {});
    t.animate(t.span, "orphan", {40});
    t.animate(other, "running", {40, 40});
    t.log.clear();
    t.steps.clear();

    // The span leaves the document: it is dropped without a step.
    tool::handle<block> span(t.span);
    t.div->remove_child(span.ptr());
    EXPECT_EQ(t.v->step_animations(5000), 40u);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"running step 5000", "orphan end",
                                                 "finishing step 5000", "finishing end"}));
    EXPECT_EQ(t.v->animations.size(), 1);
    EXPECT_FALSE(t.div->animator);
    EXPECT_FALSE(t.div->state.has(html::STATE_ANIMATING));
    EXPECT_FALSE(span->animator);
    EXPECT_EQ(notices(t.log), (std::vector<std::string>{"span a0", "div a0"}));

    // An element whose animator went is dropped as well, without a notice of its own.
    other->animator.release();
    t.log.clear();
    EXPECT_EQ(t.v->step_animations(5040), 0xFFFFFFFFu);
    EXPECT_TRUE(t.v->animations.is_empty());
    EXPECT_TRUE(notices(t.log).empty());
}

TEST(ViewAnimations, ANewAnimationReplacesTheRunningOneButImagesKeepTheirs) {
    animation_tree t;
    t.give(t.div, "div");
    t.animate(t.div, "first", {40});
    t.animate(t.div, "second", {40});
    EXPECT_EQ(t.steps, (std::vector<std::string>{"first start", "first step 5000", "first end",
                                                 "second start", "second step 5000"}));
    // The old one's end notice comes before the new one's start.
    EXPECT_EQ(notices(t.log), (std::vector<std::string>{"div a0", "div a0", "div a0"}));
    EXPECT_EQ(t.v->animations.size(), 1);
    t.steps.clear();

    const int image = block_animator::image_animation;
    t.animate(t.span, "image", {40}, image);
    t.animate(t.span, "another image", {40}, image);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"image start", "image step 5000"}));
    EXPECT_EQ(t.v->animations.size(), 2);

    t.steps.clear();
    t.v->remove_animation(t.div);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"second end"}));
    t.v->remove_animation(t.div);
    t.v->stop_all_animations();
    EXPECT_EQ(t.steps, (std::vector<std::string>{"second end", "image end"}));
    EXPECT_TRUE(t.v->animations.is_empty());
    EXPECT_FALSE(t.span->state.has(html::STATE_ANIMATING));
}

TEST(ViewAnimations, AnimatorsByNumber) {
    struct row {
        int number;
        int kind; // -1: none is made
    };
    const row rows[] = {{1, block_animator::blend_animation},
                        {2, block_animator::expand_animation},
                        {9, block_animator::css_script_animation},
                        {0, -1},
                        {4, -1},
                        {10, -1}};
    for (const row& r : rows) {
        animation_tree t;
        t.v->animators_start = true;
        EXPECT_EQ(t.v->create_animator(t.div, r.number, nullptr), r.kind >= 0) << r.number;
        block_animator* a = dynamic_cast<block_animator*>(t.div->animator.ptr());
        if (r.kind < 0) {
            EXPECT_FALSE(a) << r.number;
            EXPECT_TRUE(t.v->animations.is_empty()) << r.number;
            continue;
        }
        ASSERT_TRUE(a) << r.number;
        EXPECT_EQ(a->kind(), r.kind) << r.number;
        EXPECT_EQ(t.v->animations.size(), 1) << r.number;
    }
}

// The cross-fade takes the new style at once, stopped or not; an element with an empty box has
// nothing to blend, so the fade ends at its first step.
TEST(ViewAnimations, TheCrossFadeLeavesTheNewStyle) {
    animation_tree t;
    t.v->animators_start = true;
    tool::handle<html::style> after(test_support::parsed_style("color: red"));
    ASSERT_TRUE(t.v->create_animator(t.div, 1, after.ptr()));
    EXPECT_EQ(t.div->style.ptr(), after.ptr());
    (void)t.v->step_animations(5000);
    EXPECT_FALSE(t.div->animator);

    animation_tree u;
    u.v->animators_start = true;
    ASSERT_TRUE(u.v->create_animator(u.div, 1, after.ptr()));
    u.v->stop_all_animations();
    EXPECT_EQ(u.div->style.ptr(), after.ptr());
}

// A style-handler animator without handlers ends at its first step.
TEST(ViewAnimations, TheStyleHandlerAnimatorWithoutAStepHandlerEndsAtOnce) {
    animation_tree t;
    t.give(t.div, "div");
    t.v->animators_start = true;
    ASSERT_TRUE(t.v->create_animator(t.div, 9, nullptr));
    tool::handle<html::css_script_animator> a(
        dynamic_cast<html::css_script_animator*>(t.div->animator.ptr()));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->end_time, 0xFFFFFFFFu); // open-ended
    EXPECT_EQ(t.v->step_animations(5000), 0xFFFFFFFFu);
    EXPECT_FALSE(t.div->animator);
    EXPECT_EQ(a->steps, 0);
    EXPECT_EQ(notices(t.log), (std::vector<std::string>{"div a0", "div a0"}));
}

const char* scrolling_page = R"(<html><style>
#s { display: block; overflow: auto; width: 200px; height: 100px; }
#s div { display: block; height: 1000px; }
</style><body><div id="s"><div>tall</div></div></body></html>)";

// Steps the scroll animator from the clock's time every 4 ms until the view has nothing left
// to step; the y positions after each step.
std::vector<int> run_scroll(test_support::rendered_document& page, block* s, int limit) {
    std::vector<int> ys;
    for (int i = 0; i < limit && s->animator; ++i) {
        host_clock_advance(html::scroll_animator::period_ms);
        page.view.step_animations(uint32_t(host_clock_tick_milliseconds()));
        ys.push_back(s->scroll_position().y);
    }
    return ys;
}

TEST(ViewAnimations, TheScrollAnimatorEasesToItsTargetAndTakesANewOne) {
    manual_clock clock(1000);
    auto page = test_support::render_document(scrolling_page, gool::size(300, 300));
    page->view.doc = page->doc;
    block* s = page->by_id(u"s");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->content_box(&page->view).height(), 100);

    tool::handle<html::scroll_animator> a(new html::scroll_animator(0, 300));
    ASSERT_TRUE(page->view.add_animation(s, a.ptr(), nullptr, nullptr));
    // The first step runs at once: the cap is 100 / 16 = 6 pixels a step.
    EXPECT_EQ(s->scroll_position().y, 6);
    std::vector<int> ys = run_scroll(*page, s, 1000);
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(ys.back(), 300);
    EXPECT_FALSE(s->animator);
    // 6 a step while a twelfth of the distance is above 6, then a twelfth, the last pixels one
    // at a time.
    EXPECT_EQ(ys[0], 12);
    for (size_t i = 1; i < ys.size(); ++i) {
        int step = ys[i] - ys[i - 1];
        int d = 300 - ys[i - 1];
        int expected = d / 12 > 6 ? 6 : (d / 12 < 1 ? 1 : d / 12);
        if (step == 0) continue; // the final step that finds the target
        EXPECT_EQ(step, expected) << "at " << ys[i - 1];
    }

    // Retargeted while it runs, it turns back.
    tool::handle<html::scroll_animator> b(new html::scroll_animator(0, 800));
    ASSERT_TRUE(page->view.add_animation(s, b.ptr(), nullptr, nullptr));
    run_scroll(*page, s, 5);
    ASSERT_TRUE(s->animator);
    int reached = s->scroll_position().y;
    EXPECT_GT(reached, 300);
    b->restart(0, 100);
    ys = run_scroll(*page, s, 1000);
    EXPECT_EQ(ys.back(), 100);
    EXPECT_LT(ys.front(), reached);

    // A target beyond the range ends as soon as the position stops changing.
    tool::handle<html::scroll_animator> c(new html::scroll_animator(0, 5000));
    ASSERT_TRUE(page->view.add_animation(s, c.ptr(), nullptr, nullptr));
    ys = run_scroll(*page, s, 2000);
    EXPECT_FALSE(s->animator);
    EXPECT_EQ(ys.back(), 900);
    page->view.doc = nullptr;
}

// 600 pixels down in a box 800 high: 12 pixels a step while a twelfth of the distance is more,
// then a twelfth, the last 22 one at a time (a step of 2 leaves 22); while it runs the element's
// current scroll position is the target.
TEST(ViewAnimations, ASmoothScrollInATallBoxStepsByTheRule) {
    manual_clock clock(1000);
    auto page = test_support::render_document(
        "<html><style>#s { display: block; overflow: auto; width: 200px; height: 800px; }"
        "#s div { display: block; height: 3000px; }</style>"
        "<body><div id=\"s\"><div>tall</div></div></body></html>",
        gool::size(300, 900));
    page->view.doc = page->doc;
    block* s = page->by_id(u"s");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->content_box(&page->view).height(), 800);
    tool::handle<html::scroll_animator> a(new html::scroll_animator(0, 600));
    ASSERT_TRUE(page->view.add_animation(s, a.ptr(), nullptr, nullptr));
    auto* container = dynamic_cast<html::block_container*>(s);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->current_scroll_y(), 600) << "the target while it runs";
    std::vector<int> ys{s->scroll_position().y};
    std::vector<int> more = run_scroll(*page, s, 1000);
    ys.insert(ys.end(), more.begin(), more.end());
    EXPECT_EQ(ys.back(), 600);
    EXPECT_FALSE(s->animator);
    EXPECT_EQ(container->current_scroll_y(), 600);
    int ones = 0;
    for (size_t i = 1; i < ys.size(); ++i) {
        int step = ys[i] - ys[i - 1];
        int d = 600 - ys[i - 1];
        if (step == 0) continue;
        int expected = d / 12 > 12 ? 12 : (d / 12 < 1 ? 1 : d / 12);
        EXPECT_EQ(step, expected) << "at " << ys[i - 1];
        if (step == 1) ++ones;
    }
    EXPECT_EQ(ys[0], 12);
    EXPECT_EQ(ones, 22);
    page->view.doc = nullptr;
}

// --- Media ---

TEST(ViewMedia, MediaTypesAndMapsSetTheVariables) {
    shown_tree t;
    html::view& v = *t.v;
    v.set_media_type(u"screen,print", 12, true, false);
    EXPECT_EQ(v.media_variables.size(), 2);
    for (const char16_t* name : {u"screen", u"print"}) {
        tool::value on;
        ASSERT_TRUE(v.media_variables.find(tool::ustring(name), on));
        EXPECT_EQ(on.type(), tool::type_boolean);
        EXPECT_TRUE(on.get_bool());
    }
    // Without reset the names are added.
    v.set_media_type(u"handheld", 8, false, false);
    EXPECT_EQ(v.media_variables.size(), 3);

    tool::value map = tool::value::make_map();
    map.store_item(tool::value::make_string(u"width"), tool::value::make_int(640));
    EXPECT_TRUE(map.store_item(tool::value::make_string(u"print"), tool::value::make_bool(false)));
    v.set_media_vars(map, false, false);
    EXPECT_EQ(v.media_variables.size(), 4);
    tool::value got;
    ASSERT_TRUE(v.media_variables.find(tool::ustring(u"width"), got));
    EXPECT_EQ(got.get_int(), 640);
    v.set_media_vars(map, true, false);
    EXPECT_EQ(v.media_variables.size(), 2);

    // The view's own variables come back with update_media.
    v.update_media();
    EXPECT_TRUE(v.media_variables.find(tool::ustring(u"screen"), got));
    EXPECT_TRUE(v.media_variables.find(tool::ustring(u"desktop"), got));
}

const char* media_page = R"(<html><style>
#x { display: block; color: #0000ff; }
@media handheld { #x { color: #ff0000; } }
@media all { #y { display: block; color: #00ff00; } }
</style><body><div id="x">x</div><div id="y">y</div></body></html>)";

TEST(ViewMedia, AConditionRestylesTheDocumentWhenItsVariableChanges) {
    auto page = test_support::render_document(media_page, gool::size(300, 300));
    page->view.doc = page->doc;
    page->view.applies_updates = true;
    block* x = page->by_id(u"x");
    block* y = page->by_id(u"y");
    ASSERT_TRUE(x && y);
    // Colours are 0xBBGGRR.
    const uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    EXPECT_EQ(x->get_style(&page->view)->chars.color, blue);
    EXPECT_EQ(y->get_style(&page->view)->chars.color, green); // "all" holds

    page->view.clear_calls();
    page->view.set_media_type(u"screen,handheld", 15, true, true);
    EXPECT_GE(page->view.count_of("request_element_update"), 1);
    page->view.updates.flush(page->view);
    EXPECT_EQ(x->get_style(&page->view)->chars.color, red);

    // Setting it again changes nothing and asks for no restyle.
    page->view.clear_calls();
    page->view.set_media_type(u"screen,handheld", 15, true, true);
    EXPECT_EQ(page->view.count_of("request_element_update"), 0);

    page->view.set_media_type(u"screen", 6, true, true);
    page->view.updates.flush(page->view);
    EXPECT_EQ(x->get_style(&page->view)->chars.color, blue);
    page->view.doc = nullptr;
}

} // namespace
