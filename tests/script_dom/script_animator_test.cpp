// The script animator on the windowless instance's view and the manual clock: the function's
// integer answer is the delay until its next call, anything else ends the animation with
// ANIMATION reason 0, a restart ends the old run before the new one starts, a script error ends
// it on the error stream, and the animation timer waits at least 8 ms.
#include "script_view_fixture.h"

#include "api/api_handles.h"
#include "dom/html_state.h"
#include "platform/host/host_clock.h"
#include "style_script/script_animator.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

namespace {

using script_dom_test::script_view;
using script_dom_test::utf8_of;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// A behaviour that writes down the reasons of the ANIMATION events its element hears.
class animation_listener : public html::ctl {
public:
    tool::string name() const override { return " animation"; }
    int class_number() const override { return 1; }
    bool on_event(html::view* v, html::block* e, html::event_behavior& ev) override {
        (void)v;
        (void)e;
        if (ev.plain_code() == html::ANIMATION) reasons += std::to_string(ev.reason);
        return false;
    }
    std::string reasons;
};

const char* const page = R"(<html><body><p id="a">a</p>
<script type="text/quarl">
var calls = 0;
var mine = false;
var answers = [];
// Answers the next of its answers at each call; `this` is the animated element.
function next() { mine = this === self[#a]; calls += 1; return answers[calls - 1]; }
function fails() { calls += 1; return foo(); }
</script></body></html>)";

class ScriptAnimator : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
        a = api::element_of(find("#a"));
        ASSERT_TRUE(a);
        listener = new animation_listener();
        a->behaviors = listener.ptr();
    }
    void TearDown() override {
        if (view()) view()->stop_all_animations();
        if (a) a->behaviors = nullptr;
        host_clock_use_real();
        script_view::TearDown();
    }
    // Sets the answers the function gives in turn, then starts an animator of the function on
    // #a at the clock time.
    void start_at(uint64_t now, const char16_t* answers, const char16_t* function = u"next") {
        host_clock_use_manual(0, now);
        ASSERT_EQ(eval(std::u16string(u"calls = 0; answers = ") + answers + u"; 1"), "1");
        animate(function);
    }
    void animate(const char16_t* function) {
        qrl::namespace_scope scope(vm(), document()->script_namespace().get());
        std::u16string name(function);
        qrl::value f = vm().eval_text(name.c_str(), uint32_t(name.size()),
                                      document()->script_namespace().get(), u"test");
        ASSERT_TRUE(view()->add_animation(a.ptr(), new html::script_animator(&vm(), f),
                                          a->style.ptr(), a->previous_style.ptr()));
    }
    int calls() { return std::stoi(eval(u"calls")); }

    // The fixture's host, which also keeps the last delay asked for the animation timer.
    static int VANTLE_API timer_callback(HPELLIK instance, void* record) {
        void* tag = nullptr;
        if (PellikGetTag(instance, &tag) == PELLIK_OK && tag) {
            const auto* head = static_cast<const PellikNotification*>(record);
            const auto* timer = static_cast<const PellikSetTimerNotification*>(record);
            if (head->code == PELLIK_SET_TIMER && timer->timer_id == PELLIK_TIMER_ANIMATION)
                static_cast<ScriptAnimator*>(tag)->animation_timer = int64_t(timer->elapse);
        }
        return host_callback(instance, record);
    }

    tool::handle<html::block> a;
    tool::handle<animation_listener> listener;
    int64_t animation_timer = -1;
};

// The view's add runs the first step at once without reading its answer; the passes that follow
// take the answers.
TEST_F(ScriptAnimator, AnIntegerIsTheDelayUntilTheNextCallAndAnythingElseEndsIt) {
    // From 1000, and from 100 ms before the clock's 32 bits wrap.
    for (uint64_t start : {uint64_t(1000), uint64_t(0x100000000) - 100}) {
        listener->reasons.clear();
        start_at(start, u"[0, 16, 40]");
        const uint32_t t0 = uint32_t(start);
        EXPECT_EQ(calls(), 1) << "the first call at the start";
        EXPECT_EQ(eval(u"mine"), "true");
        ASSERT_TRUE(a->animator);
        EXPECT_EQ(dynamic_cast<html::block_animator*>(a->animator.ptr())->kind(),
                  html::block_animator::script_animation);
        EXPECT_EQ(listener->reasons, "1");
        EXPECT_EQ(view()->step_animations(t0), 16u) << start;
        EXPECT_EQ(calls(), 2);
        EXPECT_EQ(view()->step_animations(t0 + 15), 1u);
        EXPECT_EQ(calls(), 2);
        EXPECT_EQ(view()->step_animations(t0 + 16), 40u);
        EXPECT_EQ(calls(), 3);
        // The fourth answer is undefined: the run ends with reason 0.
        (void)view()->step_animations(t0 + 56);
        EXPECT_EQ(calls(), 4);
        EXPECT_FALSE(a->animator);
        EXPECT_FALSE(a->state.has(html::STATE_ANIMATING));
        EXPECT_EQ(listener->reasons, "10");
        EXPECT_EQ(view()->step_animations(t0 + 200), 0u) << "nothing left to step";
        EXPECT_EQ(calls(), 4);
    }
}

TEST_F(ScriptAnimator, AnswersOtherThanAPositiveIntegerEndTheRun) {
    for (const char16_t* answer : {u"\"16\"]", u"16.5]", u"0]", u"-5]", u"null]"}) {
        listener->reasons.clear();
        start_at(1000, (std::u16string(u"[16, 16, ") + answer).c_str());
        EXPECT_EQ(view()->step_animations(1000), 16u);
        (void)view()->step_animations(1016);
        EXPECT_EQ(calls(), 3) << utf8_of(tool::ustring(answer));
        EXPECT_FALSE(a->animator) << utf8_of(tool::ustring(answer));
        EXPECT_EQ(listener->reasons, "10");
    }
}

TEST_F(ScriptAnimator, ARestartSendsTheOldRunsEndBeforeTheNewRunsStart) {
    start_at(1000, u"[16, 16, 16]");
    EXPECT_EQ(listener->reasons, "1");
    tool::handle<tool::resource> first = a->animator;
    animate(u"next");
    EXPECT_EQ(listener->reasons, "101");
    EXPECT_NE(a->animator.ptr(), first.ptr());
    EXPECT_TRUE(dynamic_cast<html::script_animator*>(first.ptr())->function().is_empty())
        << "the ended animator lets its function go";
}

TEST_F(ScriptAnimator, AScriptErrorOrAValueThatIsNoFunctionEndsTheRun) {
    console.clear();
    start_at(1000, u"[]", u"fails");
    EXPECT_EQ(calls(), 1);
    (void)view()->step_animations(1000);
    EXPECT_EQ(calls(), 2);
    EXPECT_FALSE(a->animator);
    EXPECT_EQ(listener->reasons, "10");
    EXPECT_NE(errors().find("foo"), std::string::npos) << errors();
    listener->reasons.clear();
    start_at(1000, u"[]", u"answers");
    (void)view()->step_animations(1000);
    EXPECT_EQ(calls(), 0);
    EXPECT_FALSE(a->animator);
    EXPECT_EQ(listener->reasons, "10");
}

// The instance's host is asked for the animation timer; a step that asks for less than 8 ms
// still waits 8.
TEST_F(ScriptAnimator, TheAnimationTimerWaitsAtLeastEightMilliseconds) {
    ASSERT_EQ(PellikSetCallback(instance, timer_callback), PELLIK_OK);
    start_at(1000, u"[2, 2, 2, 30]");
    ASSERT_EQ(animation_timer, 1) << "the first pass at once";
    auto pass = [&](uint64_t advance) {
        host_clock_advance(advance);
        PellikTimerInput timer{PELLIK_TIMER_ANIMATION};
        int handled = -1;
        ASSERT_EQ(PellikTraverseUIEvent(instance, PELLIK_INPUT_TIMER, &timer, &handled), PELLIK_OK);
    };
    pass(1);
    EXPECT_EQ(calls(), 2) << "the second call asked for 2 ms";
    EXPECT_EQ(animation_timer, 8);
    pass(8);
    EXPECT_EQ(calls(), 3);
    EXPECT_EQ(animation_timer, 8);
    pass(8);
    EXPECT_EQ(calls(), 4);
    EXPECT_EQ(animation_timer, 30);
    pass(30);
    EXPECT_FALSE(a->animator);
    EXPECT_EQ(animation_timer, 0) << "killed when nothing animates";
}

} // namespace
