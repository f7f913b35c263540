// Events to script through a windowless instance: group handlers and subscriptions, `onClick`
// after `onMouse`, the convenience methods on the target only, the values of prototype-bound
// elements, the View object's activation, and handlers that throw, nest or remove their
// element.
#include "script_view_fixture.h"

#include "view/html_event.h"

namespace {

using script_dom_test::script_view;

// Registered during static initialisation, before the test run begins. GoogleTest takes ownership
// of the environment, so the pointer is kept just to make the call happen and must not be deleted.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// Tests share `seen` as their log. The `Valued` getter answers "script " plus the id and leaves
// `seen` alone, while its setter pushes the written value, so a write shows there and a read does
// not.
const char* const page = R"(<html><head><style>
body { margin: 0 }
div.pad { width: 100px; height: 30px }
#proto { prototype: Valued }
</style></head><body>
<div class="pad" id="eats">eats</div>
<div class="pad" id="clicks">clicks</div>
<div id="outer"><button id="btn">Go</button></div>
<div id="plain">plain</div><div id="proto">proto</div>
<div id="parent"><div class="pad" id="doomed">doomed</div></div>
<script type="text/quarl">
var seen = [];
class Valued : Behavior { property value(v) { get return "script " + this.id; set seen.push(v); } }
</script></body></html>)";

class EventsToScript : public script_view {
protected:
    // The base set-up has to run first, since `load` needs its view. Loading here gives each test
    // a fresh page and an empty `seen`.
    void SetUp() override {
        script_view::SetUp();
        load(page);
    }
    // A point inside the element's border box, in view coordinates.
    void click_on(const char16_t* id) {
        std::u16string element(u"self[#");
        element += id;
        element += u"]";
        // `eval` answers text. If the script fails, that text is no number, and `std::stoi`
        // throws, which fails the test instead of clicking at a wrong place. For `clicks`, below
        // one pad of 30px, the point is (5, 35).
        int x = std::stoi(eval(element + u".box(#left, #border, #view)")) + 5;
        int y = std::stoi(eval(element + u".box(#top, #border, #view)")) + 5;
        click(x, y);
    }
};

TEST_F(EventsToScript, OnMouseTrueSuppressesOnClick) {
    // Both pads have both handlers, so the answer of `onMouse` is the one difference between them.
    eval(u"self[#eats].onMouse = function(e) { return true; }; "
         u"self[#eats].onClick = function() { seen.push(\"eats\"); }; "
         u"self[#clicks].onMouse = function(e) { return false; }; "
         u"self[#clicks].onClick = function() { seen.push(\"clicks\"); }");
    click_on(u"eats");
    click_on(u"clicks");
    EXPECT_EQ(eval(u"seen.join()"), "clicks");
}

TEST_F(EventsToScript, KeyMethodAndSubscriptionBothRunNewestSubscriptionOnly) {
    // The first subscription names its group by number, the second by constant. The test relies on
    // the later one displacing the earlier.
    eval(u"self[#plain].onKey = function(e) { seen.push(\"method\"); return true; }; "
         u"self[#plain].subscribe(function(e) { seen.push(\"older\"); }, 2); "
         u"self[#plain].subscribe(function(e) { seen.push(\"newest\"); }, Event.KEY)");
    EXPECT_EQ(eval(u"self[#plain].sendKeyEvent({keyCode: 13})"), "true");
    // Both phases reach the element.
    EXPECT_EQ(eval(u"seen.slice(0, 2).join()"), "method,newest");
    // Searches the whole log, not just the first two entries, so a late run of the older handler
    // would fail too.
    EXPECT_EQ(eval(u"seen.indexOf(\"older\")"), "-1");
}

TEST_F(EventsToScript, OnClickRunsOnTheTargetOnly) {
    // The button lies inside `outer`, whose own `onClick` must stay silent. The click still
    // reaches `outer` as a control event with the button as target, after the button's method.
    eval(u"self[#btn].onClick = function() { seen.push(\"button\"); }; "
         u"self[#outer].onClick = function() { seen.push(\"outer\"); }; "
         u"self[#outer].onControlEvent = function(e) { "
         u"if (e.type == Event.BUTTON_CLICK) seen.push(\"control \" + e.target.id); }");
    click_on(u"btn");
    EXPECT_EQ(eval(u"seen.join()"), "button,control btn");
}

TEST_F(EventsToScript, PopupRequestPassesTheSource) {
    // The third argument of `sendEvent` arrives as the handler's `source`, and the handler's true
    // becomes the call's result.
    eval(u"self[#outer].onPopupCreated = function(source) { seen.push(source.id); return true; }");
    EXPECT_EQ(eval(u"self[#outer].sendEvent(Event.POPUP_REQUEST, 0, self[#btn])"), "true");
    EXPECT_EQ(eval(u"seen.join()"), "btn");
}

TEST_F(EventsToScript, PrototypeElementsAnswerValuesThroughScript) {
    // A class bound by assignment, not by the style: the value stays native.
    eval(u"self[#plain].prototype = Valued");
    html::view* v = view();
    tool::value out;
    ASSERT_TRUE(v->get_value(document()->find_by_id(u"plain", true), out));
    EXPECT_EQ(script_dom_test::utf8_of(out.to_string()), "plain");
    ASSERT_TRUE(v->get_value(document()->find_by_id(u"proto", true), out));
    EXPECT_EQ(script_dom_test::utf8_of(out.to_string()), "script proto");
    EXPECT_TRUE(v->set_value(document()->find_by_id(u"proto", true), tool::value::make_int(7)));
    EXPECT_EQ(eval(u"seen.join()"), "7");
}

TEST_F(EventsToScript, ActivationReachesTheViewObject) {
    // Each activation code reaches the handler as a different value: 0 as false, 1 as true, 2 as a
    // symbol.
    eval(u"view.activated = function(how) { seen.push(how); }");
    qrl::xview* v = view();
    EXPECT_TRUE(v->on_activate(0));
    EXPECT_TRUE(v->on_activate(1));
    EXPECT_TRUE(v->on_activate(2));
    EXPECT_EQ(eval(u"seen.join()"), "false,true,by-mouse");
}

TEST_F(EventsToScript, ThrowingHandlersAreReportedAndTheRoadGoesOn) {
    eval(u"self[#clicks].onMouse = function(e) { throw \"mouse broke\"; }; "
         u"self[#clicks].onClick = function() { seen.push(\"still\"); }; "
         u"self[#clicks].timer(10, function() { throw \"timer broke\"; }); "
         u"self[#clicks].post(function() { throw \"post broke\"; })");
    // The posted function throws first, then the mouse handler, then the timer, so each later step
    // also proves that the earlier error stopped nothing.
    run_posted_work();
    click_on(u"clicks");
    (void)fire_element_timers();
    EXPECT_EQ(eval(u"seen.join()"), "still");
    std::string reported = errors();
    EXPECT_NE(reported.find("mouse broke"), std::string::npos) << reported;
    EXPECT_NE(reported.find("timer broke"), std::string::npos) << reported;
    EXPECT_NE(reported.find("post broke"), std::string::npos) << reported;
    // A throwing timer stops.
    EXPECT_TRUE(timers.empty());
}

TEST_F(EventsToScript, AHandlerSendingIntoItselfEndsInTheNestingLimit) {
    eval(u"self[#plain].onControlEvent = function(e) { this.sendEvent(0x150); }");
    EXPECT_EQ(eval(u"self[#plain].sendEvent(0x150)"), "error 2");
    // With the handler gone nobody takes the event, and the plain false shows that the nesting has
    // unwound after the error.
    EXPECT_EQ(eval(u"self[#plain].onControlEvent = undefined; self[#plain].sendEvent(0x151)"),
              "false");
}

TEST_F(EventsToScript, HandlersMayRemoveTheirElementOrItsParent) {
    // The variables keep the elements reachable, because `self[#...]` no longer finds them once
    // they leave the document.
    eval(u"var holder = self[#parent], eats = self[#eats]; "
         u"self[#doomed].onMouse = function(e) { if (e.type == Event.MOUSE_DOWN) "
         u"holder.remove(); return false; }; "
         u"self[#doomed].onClick = function() { seen.push(\"gone\"); }");
    click_on(u"doomed");
    EXPECT_EQ(eval(u"holder.parent === null"), "true");
    // Here the element removes itself rather than its parent, and also claims the event.
    eval(u"eats.onMouse = function(e) { this.remove(); return true; }");
    click_on(u"eats");
    EXPECT_EQ(eval(u"eats.parent === null"), "true");
}

} // namespace
