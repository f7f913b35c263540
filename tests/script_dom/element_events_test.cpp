// The events, timers and behaviour calls of Element through a windowless instance: `post`
// with and without the once flag, `postEvent` and `sendEvent` and their data, key events from
// script, subscriptions, script timers, `update` and `refresh`.
#include "script_view_fixture.h"

namespace {

using script_dom_test::script_view;

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

const char* const page = R"(<html><body>
<div id="a">a</div><div id="b">b</div>
<script type="text/quarl">
var count = 0, seen = [], free = new Element(#div);
function bump() { ++count; }
</script></body></html>)";

class ElementEvents : public script_view {
protected:
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
};

TEST_F(ElementEvents, PostOnceQueuesOnce) {
    EXPECT_EQ(eval(u"self[#a].post(bump, true); self[#a].post(bump, true)"), "undefined");
    run_posted_work();
    EXPECT_EQ(eval(u"count"), "1");
    EXPECT_EQ(eval(u"self[#a].post(bump); self[#a].post(bump)"), "undefined");
    run_posted_work();
    EXPECT_EQ(eval(u"count"), "3");
    // The posted function runs with the element as `this`.
    EXPECT_EQ(eval(u"self[#b].post(function() { seen.push(this.id); })"), "undefined");
    run_posted_work();
    EXPECT_EQ(eval(u"seen.join()"), "b");
    EXPECT_EQ(eval(u"free.post(bump)"), "false");
    EXPECT_EQ(eval(u"self[#a].post(5)"), "error 6");
}

TEST_F(ElementEvents, SendEventAnswersTheDataTheHandlersLeave) {
    eval(u"self[#a].onControlEvent = function(e) { "
         u"if (e.type == 0x101) { e.data = \"set\"; return true; } "
         u"if (e.type == 0x102) return true; "
         u"if (e.type == 0x103) { seen.push(e.source.id); return true; } }");
    check_values({
        {u"self[#a].sendEvent(0x101)", "set"},
        {u"self[#a].sendEvent(0x102)", "true"},
        {u"self[#a].sendEvent(0x102, 0, null, 42)", "42"},
        {u"self[#a].sendEvent(0x104)", "false"},
        {u"self[#a].sendEvent(0x103, 0, self[#b]); seen.join()", "b"},
        {u"self[#a].sendEvent(0x103, 0, 5)", "error 6"},
        {u"free.sendEvent(0x101) === undefined", "true"},
        {u"free.postEvent(0x101)", "false"},
        {u"self[#a].postEvent(0x103)", "true"},
    });
    run_posted_work();
    EXPECT_EQ(eval(u"seen.join()"), "b,a");
}

TEST_F(ElementEvents, KeyEventsFromScriptCarryTheirModifiers) {
    eval(u"self[#a].onKey = function(e) { if (!e.sinking) seen.push(e.keyCode + \":\" + "
         u"e.ctrlKey + e.altKey + e.shiftKey); return true; }");
    check_values({
        {u"self[#a].sendKeyEvent({ctrlKey: true, altKey: true, keyCode: 65})", "true"},
        {u"seen.join()", "65:truetruefalse"},
        {u"self[#a].sendKeyEvent(5)", "error 6"},
        {u"free.sendKeyEvent({}) === undefined", "true"},
    });
    html::block* a = document()->find_by_id(u"a", true);
    ASSERT_NE(a, nullptr);
}

TEST_F(ElementEvents, OneSubscriptionPerFunction) {
    EXPECT_EQ(eval(u"self[#a].subscribe(bump, 1).subscribe(bump, 2, 7) === self[#a]"), "true");
    html::block* a = document()->find_by_id(u"a", true);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->subscriptions.size(), 1);
    EXPECT_EQ(a->subscriptions[0]->group, 2u);
    EXPECT_EQ(a->subscriptions[0]->name, 7u);
    // A function of the same code counts as the same function.
    EXPECT_EQ(eval(u"function maker() { return function() {}; } "
                   u"self[#b].subscribe(maker(), 1); self[#b].subscribe(maker(), 1); "
                   u"self[#b].unsubscribe(maker())"),
              "<div#b>");
    EXPECT_EQ(document()->find_by_id(u"b", true)->subscriptions.size(), 0);
    EXPECT_EQ(eval(u"self[#a].subscribe(function(){}, 3, 1).subscribe(function(){}, 3, 2); "
                   u"self[#a].unsubscribe(3, 2)"),
              "<div#a>");
    EXPECT_EQ(a->subscriptions.size(), 2);
    EXPECT_EQ(eval(u"self[#a].unsubscribe(3)"), "<div#a>");
    EXPECT_EQ(a->subscriptions.size(), 1);
    EXPECT_EQ(eval(u"self[#a].subscribe(5, 1)"), "error 6");
}

TEST_F(ElementEvents, ScriptTimersRunUntilTheyAnswerOtherThanTrue) {
    EXPECT_EQ(
        eval(u"self[#a].timer(100, function() { seen.push(this.id); return seen.length < 3; })"),
        "undefined");
    for (int round = 0; round < 5 && !timers.empty(); ++round)
        (void)fire_element_timers();
    EXPECT_EQ(eval(u"seen.join()"), "a,a,a");
    EXPECT_TRUE(timers.empty());
    // Stopping a timer that does not run changes nothing; a running one stops.
    EXPECT_EQ(eval(u"self[#a].timer(0, bump)"), "undefined");
    EXPECT_EQ(eval(u"self[#a].timer(50, function() { ++count; return true; })"), "undefined");
    EXPECT_EQ(timers.size(), 1u);
    // Set again with a function of the same code, the timer is replaced, not doubled.
    EXPECT_EQ(eval(u"function tick() { return function() { ++count; return true; }; } "
                   u"self[#b].timer(50, tick()); self[#b].timer(60, tick())"),
              "undefined");
    html::view* v = view();
    int of_b = 0;
    for (int i = 0; i < v->element_timers.size(); ++i)
        if (v->element_timers[i].element.ptr() == document()->find_by_id(u"b", true)) ++of_b;
    EXPECT_EQ(of_b, 1);
    EXPECT_EQ(eval(u"free.timer(10, bump) === undefined"), "true");
}

// The view runs an animation's first step when it is added; the steps after it read the
// answers, and anything but an integer ends the animation.
TEST_F(ElementEvents, AnimationsEndOnTrueAndOnAThrow) {
    html::block* a = document()->find_by_id(u"a", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(eval(u"self[#a].animate(function() { ++count; return true; })"), "false");
    EXPECT_EQ(eval(u"count"), "1");
    ASSERT_TRUE(a->animator);
    (void)view()->step_animations(view()->time_ms() + 1000);
    EXPECT_EQ(eval(u"count"), "2");
    EXPECT_FALSE(a->animator);
    EXPECT_EQ(view()->step_animations(view()->time_ms() + 2000), 0u);
    EXPECT_EQ(eval(u"count"), "2");

    EXPECT_EQ(eval(u"self[#a].animate(function() { ++count; throw \"anim broke\"; })"), "false");
    (void)view()->step_animations(view()->time_ms() + 3000);
    EXPECT_FALSE(a->animator);
    EXPECT_NE(errors().find("anim broke"), std::string::npos) << errors();
    EXPECT_EQ(eval(u"free.animate(bump) === undefined"), "true");
    EXPECT_EQ(eval(u"self[#a].animate(5)"), "error 6");
}

TEST_F(ElementEvents, UpdateRefreshCaptureAndXcall) {
    check_values({
        {u"self[#a].update()", "true"},
        {u"self[#a].refresh()", "true"},
        {u"self[#a].refresh(0, 0, 5)", "true"},
        {u"self[#a].refresh(0, 0, 5, 5)", "true"},
        {u"free.update()", "false"},
        {u"free.refresh()", "false"},
        {u"self[#a].capture(true)", "true"},
        {u"self[#a].capture(false)", "true"},
        {u"free.capture(true)", "false"},
        {u"self[#a].xcall(#nothing) === undefined", "true"},
        {u"self[#a].xcall(5)", "error 6"},
    });
}

} // namespace
