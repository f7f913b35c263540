// Active-CSS handlers of a parsed page run along the road of a recording view: the event
// context and self, cancel, the re-entrance guard, run-time errors, the run-time objects that
// selectors give (references and collections) and the element methods.
#include "core/tool_debug.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "tests/css/cascade_fixture.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;

// Global because the debug callback is registered with a null context pointer; it outlives each
// test, so SetUp clears it.
std::string debug_text;
void CALLBACK collect_debug(LPVOID, INT c) {
    debug_text += char(c);
}

// A view-level handler that counts the calls by name it hears and takes the name "tick".
class tick_counter : public html::ctl {
public:
    tool::string name() const override { return " ticks"; }
    int class_number() const override { return 1; }
    // Only a call by name to "tick" is taken, and its result is the running count. False leaves
    // other names unhandled, which is how foo() in a later test still ends in a "not found" error.
    bool on_method_call(html::view* v, block* e, html::method_params& params) override {
        (void)v;
        (void)e;
        if (params.method_id != html::METHOD_BY_NAME || params.name != "tick") return false;
        ++ticks;
        params.result = tool::value::make_int(ticks);
        return true;
    }
    int ticks = 0;
};

class ElementHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        debug_text.clear();
        tool::setup_debug_output(nullptr, collect_debug);
    }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    // Resolves the styles at once, since handlers are reached through an element's resolved style
    // and the cancel test has to see that style dropped again.
    void load(const std::string& markup, const char* sheet) {
        page.load(markup, sheet);
        html::block::resolve_unresolved_styles(&page.view, page.doc.ptr());
    }
    // An unhandled BUTTON_CLICK on the element, along the view's road; true when handled.
    bool click(const char16_t* id) {
        block* e = page.by_id(id);
        html::event_behavior ev(e, e, html::BUTTON_CLICK, 0);
        return page.view.send_behavior_event_to_tree(e, ev);
    }
    std::string attribute(const char16_t* id, const char* name) {
        tool::ustring text;
        if (!page.by_id(id)->attributes.get(uint32_t(html::attribute_id_by_cstr(name)), text))
            return "<none>";
        return css_test::narrow(text);
    }

    css_test::shown_page page;
};

TEST_F(ElementHandlers, ClickSetsAnotherElementsStateAndItsOwnAttribute) {
    load("<button id=b>b</button><input id=t>",
         "#b { click!: $1(#t):checked = true, self.title = \"done\"; }");
    // Without cancel the event stays unhandled, although the handler ran and changed two elements.
    EXPECT_FALSE(click(u"b"));
    EXPECT_TRUE(page.by_id(u"t")->state.has(html::STATE_CHECKED));
    EXPECT_EQ(attribute(u"b", "title"), "done");
}

TEST_F(ElementHandlers, CancelConsumesTheEventAndDropsTheResolvedStyle) {
    load("<p id=b>b</p>", "#b { click!: self:checked = true, cancel; }");
    EXPECT_TRUE(click(u"b"));
    EXPECT_TRUE(page.by_id(u"b")->is_style_unresolved());
}

// With control as the only modifier, key-code() sets the top bit of the code: 'A' is 0x41 = 65 and
// becomes 0x80000041, stored as a negative number. The handler then finds no 65 and does not
// cancel. Control with a second modifier gives plain 65 again.
TEST_F(ElementHandlers, KeyOnCancelMarksKeyDownHandledAndKeyCodeTellsControlAlone) {
    load("<p id=k>k</p>", "#k { key-on!: self.code = key-code(), self.code == 65 ? cancel; }");
    block* k = page.by_id(u"k");
    struct key_case {
        uint32_t modifiers;
        int32_t code;
        bool handled;
    };
    const key_case cases[] = {
        {html::MODIFIER_CONTROL, int32_t(0x80000041u), false},
        {html::MODIFIER_CONTROL | 2u, 65, true},
        {0, 65, true},
    };
    for (const key_case& c : cases) {
        html::event_key ev(k, html::KEY_DOWN, 'A', c.modifiers);
        (void)page.view.send_event_to_tree(k, ev);
        EXPECT_EQ(attribute(u"k", "code"), std::to_string(c.code)) << c.modifiers;
        // The road marks the event object itself, so a cancelled key shows as the HANDLED bit in
        // its code.
        EXPECT_EQ((ev.event_code & html::HANDLED) != 0, c.handled) << c.modifiers;
    }
}

TEST_F(ElementHandlers, AHandlerThatRaisesItselfAgainIsSkipped) {
    tool::handle<tick_counter> counter(new tick_counter());
    page.view.append_view_handler(counter.ptr());
    load("<p id=h>h</p>", "#h { click!: tick(), self.click(), self.hover-on(); "
                          "hover-on!: tick(), self.hover-on(); }");
    (void)click(u"h");
    // One tick comes from click and one from hover-on. The guard is per handler: hover-on may run
    // while click is still active, but neither may enter itself again.
    EXPECT_EQ(counter->ticks, 2);
    // The view belongs to the fixture and outlives the local counter, so the handler is taken out
    // before the test returns.
    page.view.remove_all_view_handlers();
}

// Statements run from left to right and what they did before the error stays: before is set, foo()
// fails, after is never reached.
TEST_F(ElementHandlers, ARunTimeErrorEndsTheHandlerWithoutConsumingTheEvent) {
    load("<p id=b>b</p>", "#b { click!: self.before = 1, foo(), self.after = 1; }");
    EXPECT_FALSE(click(u"b"));
    EXPECT_NE(debug_text.find("ACSS! RUNTIME ERROR:function 'foo' not found\n"), std::string::npos)
        << debug_text;
    EXPECT_EQ(attribute(u"b", "before"), "1");
    EXPECT_EQ(attribute(u"b", "after"), "<none>");
}

// The function calls itself without end, so only the limit brings the click back. Just the prefix
// of the message is checked, which leaves its wording free.
TEST_F(ElementHandlers, TheStepLimitHoldsInHandlers) {
    load("<p id=b>b</p>", "#b { click!: f = @(n) f(n + 1), f(0); }");
    EXPECT_FALSE(click(u"b"));
    EXPECT_NE(debug_text.find("ACSS! RUNTIME ERROR:"), std::string::npos);
}

// on_timer returns true for both elements, so the recorded stop call is what tells a cancelled
// timer from one that goes on. The calls are cleared for each element to keep the counts apart.
TEST_F(ElementHandlers, TimerCancelStopsTheTimer) {
    load("<p id=a>a</p><p id=c>c</p>", "#a { timer!: cancel; } #c { timer!: 1; }");
    for (const char16_t* id : {u"a", u"c"}) {
        page.view.calls.clear();
        block* e = page.by_id(id);
        EXPECT_TRUE(e->on_timer(&page.view, 0xFFFFFFFFu, 0xFFFFFFFFu, 3));
        EXPECT_EQ(page.view.count_of("stop_element_timer"), id[0] == u'a' ? 1 : 0);
    }
}

// References and collections: what an empty reference gives, undefined against null, focus
// requests, positions and the sort of siblings.
TEST_F(ElementHandlers, ReferencesAndCollections) {
    load("<p id=b x=1 y=1 z=1>b</p><ul id=u><li n=3>c</li><li n=1>a</li><li n=2>b</li></ul>"
         "<input id=t>",
         "#b { click!: self.e1 = $1(#none).title, self.e2 = $1(#none):checked, "
         "self.e3 = $1(#none).foo(), self.e4 = $1(#none) ? 1 # 0, "
         "self.x = null, $(#b).y = null, self.n = self.nothing(), "
         "self.i = $1(li):index, $1(#t):focus = true, "
         "$(li).sort(@(a, b) a.n < b.n), $(li).sort(@(a) 1), $(li).sort(1, 2); }");
    (void)click(u"b");
    // The last two sorts, with a one-parameter function and with plain numbers, must neither
    // report an error nor disturb the order made by the first.
    EXPECT_TRUE(debug_text.empty()) << debug_text;
    // Reading an attribute or a state through an empty reference gives undefined, and assigning
    // that creates no attribute. A method call on an empty reference, or to an unknown method,
    // gives a value that does get written, as e3 and n show. Assigning null removes an attribute,
    // through one element or a collection.
    EXPECT_EQ(attribute(u"b", "e1"), "<none>");
    EXPECT_EQ(attribute(u"b", "e2"), "<none>");
    EXPECT_NE(attribute(u"b", "e3"), "<none>");
    EXPECT_EQ(attribute(u"b", "e4"), "0");
    EXPECT_EQ(attribute(u"b", "x"), "<none>");
    EXPECT_EQ(attribute(u"b", "y"), "<none>");
    EXPECT_NE(attribute(u"b", "n"), "<none>");
    // The script counts positions from 1, while the index member checked below is the slot in
    // children, counted from 0.
    EXPECT_EQ(attribute(u"b", "i"), "1");
    block* t = page.by_id(u"t");
    // Setting :focus from a script does not set the state bit on the spot; it posts a request to
    // the element, looked for among the posted events.
    EXPECT_FALSE(t->state.has(html::STATE_FOCUS));
    bool focus_request = false;
    for (const html::event_behavior& e : page.view.posted_events_seen)
        focus_request |= e.target.ptr() == t && e.event_code == 2 && e.deliver_to_element;
    EXPECT_TRUE(focus_request);
    std::string order;
    for (const tool::handle<block>& li : page.by_id(u"u")->children) {
        tool::ustring n;
        if (li && li->attributes.get(uint32_t(html::attribute_id_by_cstr("n")), n))
            order += css_test::narrow(n);
        if (li) {
            // The sort moves elements between slots, so each index must be brought in line with
            // the new place or lookups by index would find a sibling.
            EXPECT_EQ(page.by_id(u"u")->children[li->index].ptr(), li.ptr());
        }
    }
    EXPECT_EQ(order, "123");
}

// child() counts from 1, so child(1) is the span. The two-argument start-timer and the unknown
// method do nothing and report no error.
TEST_F(ElementHandlers, ElementMethods) {
    load("<p id=b>b</p><p id=q><span>s</span></p>",
         "#b { click!: self.c0 = $1(#q).child(0), self.c1 = $1(#q).child(1) ? 1 # 0, "
         "self.n = $1(#q).children(), self.p = $1(#q).parent() ? 1 # 0, "
         "self.start-timer(10, 20), self.unknown-method(1); "
         "hover-on!: self.start-timer(25); }");
    (void)click(u"b");
    EXPECT_EQ(attribute(u"b", "c1"), "1");
    EXPECT_EQ(attribute(u"b", "n"), "1");
    EXPECT_EQ(attribute(u"b", "p"), "1");
    EXPECT_EQ(page.view.count_of("start_element_timer"), 0);
    EXPECT_TRUE(debug_text.empty()) << debug_text;
    page.view.calls.clear();
    // Runs the hover-on handler straight from the style's table, without a hover event; the
    // one-argument start-timer in it does start a timer.
    tool::handle<html::style> s = page.style_of(u"b");
    page.by_id(u"b")->call_handler(&page.view, nullptr,
                                   s->actions.handlers[html::handler_hover_on].ptr(), 0);
    EXPECT_EQ(page.view.count_of("start_element_timer"), 1);
    page.view.stop_all_element_timers();
}

} // namespace

namespace {

// A behaviour that writes down the reasons of the ANIMATION events its element hears.
class animation_listener : public html::ctl {
public:
    tool::string name() const override { return " animation"; }
    int class_number() const override { return 1; }
    bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
        (void)v;
        (void)e;
        // Each reason is appended as a digit, 1 for a start and 0 for an end, so "10" is one
        // complete run and the order of events can be compared as text.
        if (ev.plain_code() == html::ANIMATION) reasons += std::to_string(ev.reason);
        return false;
    }
    std::string reasons;
};

// The CSS-script animator on the manual clock: a timed run, an open-ended one and the handlers
// that run at the start and at the end, once each.
class CssScriptAnimation : public ElementHandlers {
protected:
    void SetUp() override {
        ElementHandlers::SetUp();
        page.view.append_view_handler(counter.ptr());
    }
    // Animations stop first, while the tick handler that an animation-end script may call is still
    // registered and the manual clock still runs; the base part goes last.
    void TearDown() override {
        page.view.stop_all_animations();
        page.view.remove_all_view_handlers();
        host_clock_use_real();
        ElementHandlers::TearDown();
    }
    // Loads the page, listens on #a and starts its animation at the clock time.
    block* start_at(uint64_t now, const char* sheet) {
        // The clock is set before the click, so that the run starts at exactly this time and the
        // tests can step relative to it.
        host_clock_use_manual(0, now);
        load("<p id=a>a</p>", sheet);
        block* a = page.by_id(u"a");
        // A new listener for each start begins with no reasons. It must be attached before the
        // click, because the start event is sent during it.
        listener = new animation_listener();
        a->behaviors = listener.ptr();
        (void)click(u"a");
        return a;
    }

    tool::handle<tick_counter> counter{new tick_counter()};
    tool::handle<animation_listener> listener;
};

// The morph goes from 0 to 250 over a run of 250 ms, so the attribute "at" reads as the elapsed
// milliseconds, held at 250 once the run is over.
const char* const timed_sheet =
    "#a { click!: self.start-animation(0.25s); animation-start!: tick(); "
    "animation-step!: self.at = morph(\"linear\", 0, 250); animation-end!: tick(); }";

// In the second round the start is 4294967196, so the cast step times are 0 and 200; the results
// must be the same as from 1000.
TEST_F(CssScriptAnimation, ATimedRunStepsToItsEndAndEnds) {
    // From 1000, and from 100 ms before the clock's 32 bits wrap.
    for (uint64_t start : {uint64_t(1000), uint64_t(0x100000000) - 100}) {
        // The counter is shared by both rounds, unlike the listener, and has to start from zero
        // again.
        counter->ticks = 0;
        block* a = start_at(start, timed_sheet);
        EXPECT_EQ(counter->ticks, 1);
        ASSERT_TRUE(a->animator) << start;
        EXPECT_EQ(attribute(u"a", "at"), "0") << debug_text;
        EXPECT_NE(page.view.step_animations(uint32_t(start + 100)), 0u);
        EXPECT_EQ(attribute(u"a", "at"), "100");
        ASSERT_TRUE(a->animator) << start;
        (void)page.view.step_animations(uint32_t(start + 300));
        // The step comes 50 ms late, yet the script still sees the exact end value before the
        // animation is removed.
        EXPECT_EQ(attribute(u"a", "at"), "250");
        EXPECT_FALSE(a->animator);
        EXPECT_EQ(counter->ticks, 2);
        EXPECT_EQ(listener->reasons, "10");
    }
}

// The number a step yields is the wait in milliseconds before the next one, and "stop" ends the
// run. While n is not set the comparison is false and the step yields 40.
TEST_F(CssScriptAnimation, AnOpenEndedRunWaitsWhatItsStepYields) {
    block* a = start_at(1000, "#a { click!: self.start-animation(); "
                              "animation-step!: tick(), self.n > 2 ? \"stop\" # 40; }");
    // The first step runs within the click itself, at 1000, so the next is due at 1040.
    EXPECT_EQ(counter->ticks, 1);
    (void)page.view.step_animations(1040);
    EXPECT_EQ(counter->ticks, 2);
    // One millisecond early no step runs, and the call returns the time left: 1080 - 1079 = 1.
    EXPECT_EQ(page.view.step_animations(1079), 1u);
    EXPECT_EQ(counter->ticks, 2);
    (void)page.view.step_animations(1080);
    EXPECT_EQ(counter->ticks, 3);
    a->attributes.set(uint32_t(html::attribute_id_by_cstr("n")), tool::ustring(u"3"));
    (void)page.view.step_animations(1120);
    EXPECT_FALSE(a->animator);
    EXPECT_EQ(listener->reasons, "10");
}

TEST_F(CssScriptAnimation, ARestartEndsTheOldRunBeforeTheNewOneStarts) {
    block* a = start_at(1000, "#a { click!: self.start-animation(); animation-step!: 40; }");
    (void)click(u"a"); // already animating: nothing happens
    EXPECT_EQ(listener->reasons, "1");
    (void)page.view.add_animation(a, new html::css_script_animator(), a->style.ptr(), nullptr);
    // Unlike the script method, add_animation replaces a running animation: the old one's end (0)
    // is heard before the new one's start (1).
    EXPECT_EQ(listener->reasons, "101");
}

} // namespace
