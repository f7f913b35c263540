// The element's event entry points driven along the road of a recording view: UI states that
// follow the mouse, the active-CSS handlers and when they run, wheel scrolling, context menus,
// focus states, posted internal events, the style timer, method calls and the UI class.
#include "css/html_style.h"
#include "net/html_request.h"
#include "tests/support/render_document.h"
#include "tests/view/view_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using html::block;
using view_test::event_log;
using view_test::shown_tree;

// A compiled handler stand-in: its name, and what it answers.
class named_handler : public tool::resource {
public:
    named_handler(const char* n, bool a) : name(n), answer(a) {}
    std::string name;
    // Can be changed after the tree is built: the timer test turns it to true between two ticks.
    bool answer;
};

// A div whose active-CSS runner logs "css <handler>" and answers what the handler says.
class handler_div : public html::block_container {
public:
    // The log is borrowed and has to outlive the element.
    explicit handler_div(event_log* to) : html::block_container(html::tag_div), log(to) {}
    // Logs the run in place of executing a script. The cast holds because handler_tree fills the
    // slots with named_handler objects only.
    bool call_handler(html::view* v, html::event* e, tool::resource* handler, int flags) override {
        (void)v;
        (void)e;
        (void)flags;
        named_handler* h = static_cast<named_handler*>(handler);
        log->push_back("css " + h->name);
        return h->answer;
    }
    event_log* log;
};

// The handler slot names as the table below writes them.
const std::map<std::string, html::handler_slot> slots = {
    {"hover-on", html::handler_hover_on},
    {"hover-off", html::handler_hover_off},
    {"active-on", html::handler_active_on},
    {"active-off", html::handler_active_off},
    {"double-click", html::handler_double_click},
    {"key-on", html::handler_key_on},
    {"key-off", html::handler_key_off},
    {"click", html::handler_click},
    {"value-changed", html::handler_value_changed},
    {"focus-on", html::handler_focus_on},
    {"focus-off", html::handler_focus_off},
    {"timer", html::handler_timer},
    {"assigned", html::handler_assigned},
};

// shown_tree with a handler div between the div and the span, styled by hand: every handler
// named in answers_true answers true, the others false.
struct handler_tree : shown_tree {
    // Builds on the finished shown_tree: the target is appended to the div first, then gets its
    // style and its behaviour. Names passed in answers_true are the keys of the slots table, such
    // as "key-on".
    explicit handler_tree(const std::vector<std::string>& answers_true = {}) {
        target = new handler_div(&log);
        div->append_child(target);
        record = test_support::parsed_style("display: block");
        for (const auto& slot : slots) {
            bool answer = false;
            for (const std::string& a : answers_true)
                if (a == slot.first) answer = true;
            // Each slot in the table gets a handler, so one that runs when it should not shows up
            // in the log as well.
            record->actions.handlers[slot.second] = new named_handler(slot.first.c_str(), answer);
        }
        // The element shares this record with the tree. Tests rely on that: they change a cursor,
        // a menu selector or a handler's answer through record and the target sees it at its next
        // event.
        target->style = record;
        behavior = give(target, "b");
    }
    // The lines of the handler runs and of the target's behaviour, in order.
    std::vector<std::string> heard() const {
        // Keeps only lines starting with "css " or "b ", so behaviours of other names, such as the
        // "outer" one given to the div, do not disturb the comparisons.
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.compare(0, 4, "css ") == 0 || line.compare(0, 2, "b ") == 0)
                out.push_back(line);
        return out;
    }
    uint32_t mouse(uint32_t code, uint32_t buttons) {
        html::event_mouse e(target, 5, 5, buttons, 0);
        e.event_code = code;
        // The event goes along the whole road through the view, so elements around the target can
        // handle it before the target does.
        v->send_mouse_event_plain(target, e);
        return e.event_code;
    }
    handler_div* target;
    tool::handle<html::style> record;
    view_test::logging_behavior* behavior;
};

// Each row builds a new tree, sets the starting states, sends one mouse event and compares the
// states and the handlers run. All handlers answer false here, so no row depends on a handler
// taking the event.
TEST(ElementEvents, MouseStatesAndHandlersTable) {
    struct row {
        const char* what;
        uint32_t code;
        uint32_t buttons;
        uint64_t states_before;
        std::vector<std::string> answers_true;
        // Gives the div around the target a behaviour that answers true, so the event is already
        // handled when it gets to the target.
        bool outer_handles;
        uint64_t states_after;
        std::vector<std::string> handlers_run;
    };
    const uint64_t pressed = html::STATE_PRESSED;
    // The enter and down rows handled outside differ on purpose. A handled enter leaves the target
    // without hover, while a handled down still marks it pressed, though not active, and runs no
    // handler.
    const row rows[] = {
        {"enter sets hover and runs hover-on",
         html::MOUSE_ENTER,
         0,
         0,
         {},
         false,
         html::STATE_HOVER,
         {"css hover-on"}},
        {"an enter handled outside sets nothing", html::MOUSE_ENTER, 0, 0, {}, true, 0, {}},
        {"leave clears hover, active and pressed",
         html::MOUSE_LEAVE,
         0,
         html::STATE_HOVER | html::STATE_ACTIVE | pressed,
         {},
         false,
         0,
         {"css hover-off"}},
        {"down with the main button",
         html::MOUSE_DOWN,
         html::BUTTON_MAIN,
         0,
         {},
         false,
         html::STATE_ACTIVE | pressed,
         {"css active-on"}},
        {"down with the secondary button only",
         html::MOUSE_DOWN,
         html::BUTTON_SECONDARY,
         0,
         {},
         false,
         0,
         {}},
        {"double click runs active-on, then double-click",
         html::MOUSE_DCLICK,
         html::BUTTON_MAIN,
         0,
         {},
         false,
         html::STATE_ACTIVE | pressed,
         {"css active-on", "css double-click"}},
        {"up clears active and pressed",
         html::MOUSE_UP,
         html::BUTTON_MAIN,
         html::STATE_ACTIVE | pressed,
         {},
         false,
         0,
         {"css active-off"}},
        {"a handled down still sets the pressed bit",
         html::MOUSE_DOWN,
         html::BUTTON_MAIN,
         0,
         {},
         true,
         pressed,
         {}},
    };
    for (const row& r : rows) {
        handler_tree t(r.answers_true);
        if (r.outer_handles) t.give(t.div, "outer", true);
        // Replaces the whole state word, so whatever building the tree may have set does not leak
        // into the row.
        t.target->state = html::element_state(r.states_before);
        t.mouse(r.code, r.buttons);
        // Only the three mouse bits are compared; a change in another bit of the state does not
        // fail the row.
        const uint64_t watched = html::STATE_HOVER | html::STATE_ACTIVE | pressed;
        EXPECT_EQ(t.target->state.bits() & watched, r.states_after) << r.what;
        std::vector<std::string> run;
        for (const std::string& line : t.heard())
            if (line.compare(0, 4, "css ") == 0) run.push_back(line);
        EXPECT_EQ(run, r.handlers_run) << r.what;
    }
}

// There are two separate answers: the return value is that of the behaviours, and the mark on the
// event is that of the handler. A caller that looks only at the return value would miss that
// active-off took the event.
TEST(ElementEvents, MouseUpAnswersTheBehavioursNotTheHandler) {
    handler_tree t({"active-off"});
    t.target->state.set_bits(html::STATE_ACTIVE | html::STATE_PRESSED, true);
    html::event_mouse e(t.target, 1, 1, html::BUTTON_MAIN, 0);
    e.event_code = html::MOUSE_UP;
    EXPECT_FALSE(t.target->on_mouse(t.v.ptr(), e)); // the behaviour answered false
    EXPECT_TRUE(e.is_handled());                    // the handler marked the event
    EXPECT_FALSE(t.target->state.has(html::STATE_PRESSED));
}

TEST(ElementEvents, CursorOfTheDeepestElementThatDefinesOne) {
    handler_tree t;
    tool::handle<html::style> outer(test_support::parsed_style("display: block"));
    outer->chars.cursor = 3;
    t.div->style = outer;
    // The event passes the div with cursor 3 and then the target with cursor 5, and the deeper one
    // replaces the value. Setting it through the shared record is enough.
    t.record->chars.cursor = 5;
    html::event_mouse e(t.target, 1, 1, 0, 0);
    e.event_code = html::MOUSE_MOVE;
    t.v->send_mouse_event_plain(t.target, e);
    EXPECT_EQ(e.cursor, 5);
    // On the way up only the target rewrites it: the div's cursor does not come back.
    html::event_mouse leave(t.target, 1, 1, 0, 0);
    leave.event_code = html::MOUSE_LEAVE;
    t.v->send_mouse_event_plain(t.target, leave);
    // The result is neither the target's 5 nor the div's 3, so a leave ends with no cursor chosen.
    EXPECT_EQ(leave.cursor, -1);
}

TEST(ElementEvents, WheelOverAnElementThatDoesNotScrollReachesTheBehavioursTwice) {
    handler_tree t;
    // For a wheel event the argument that otherwise holds the buttons carries the lines to scroll.
    html::event_mouse e(t.target, 1, 1, 3, 0); // one notch of three lines
    e.event_code = html::MOUSE_WHEEL;
    EXPECT_FALSE(t.target->on_mouse(t.v.ptr(), e));
    // Both lines come from the single on_mouse call above. With nothing to scroll the element
    // offers the event to its behaviours a second time, and since they refuse again the answer is
    // false.
    EXPECT_EQ(t.heard(), (std::vector<std::string>{"b 6", "b 6"}));
}

// Content 400 high in a box of 50 can scroll down by 350 and starts at the top, so one direction
// is blocked and the other is free.
TEST(ElementEvents, WheelAtTheEndOfTheRange) {
    auto page = test_support::render_document(
        R"(<html><body style="margin:0"><div id="s" style="overflow:auto;height:50px">
            <div style="height:400px"></div></div></body></html>)",
        gool::size(200, 200));
    // The view needs the document to work on it. The last line of the test takes it out again
    // before the page goes away.
    page->view.doc = page->doc;
    block* s = page->by_id(u"s");
    ASSERT_TRUE(s);
    auto wheel = [&](int lines) {
        // The signed line count travels in an unsigned field: -3 is sent as 0xFFFFFFFD and still
        // has to act as three lines down.
        html::event_mouse e(s, 1, 1, uint32_t(lines), 0);
        e.event_code = html::MOUSE_WHEEL;
        return s->on_mouse(&page->view, e);
    };
    page->view.clear_calls();
    EXPECT_FALSE(wheel(3)); // at the top already, in flow: the event bubbles on
    EXPECT_EQ(page->view.count_of("set_scroll_pos"), 0);
    // A true answer means that the element used the wheel, so the event goes no further.
    EXPECT_TRUE(wheel(-3)); // one notch down scrolls
    EXPECT_EQ(page->view.count_of("set_scroll_pos"), 1);
    page->view.doc = nullptr;
}

// An event sent through the tree passes the target on the way down and again on the way up, yet
// each handler is logged once. The character event between the two keys runs no handler.
TEST(ElementEvents, KeysRunTheirHandlersOnlyOnTheUnhandledWayUp) {
    handler_tree t({"key-on"});
    html::event_key down(t.target, html::KEY_DOWN, 'A', 0);
    t.v->send_event_to_tree(t.target, down);
    // The key-on handler answers true, and that marks the event as handled.
    EXPECT_TRUE(down.is_handled());
    html::event_key chr(t.target, html::KEY_CHAR, 'a', 0);
    t.v->send_event_to_tree(t.target, chr);
    html::event_key up(t.target, html::KEY_UP, 'A', 0);
    t.v->send_event_to_tree(t.target, up);
    std::vector<std::string> run;
    for (const std::string& line : t.heard())
        if (line.compare(0, 4, "css ") == 0) run.push_back(line);
    EXPECT_EQ(run, (std::vector<std::string>{"css key-on", "css key-off"}));
}

TEST(ElementEvents, ContextMenus) {
    handler_tree t;
    // The word none is a value of its own, not a selector: the request is used up and no menu is
    // looked for.
    t.record->rect.context_menu_selector = tool::string("none");
    html::event_behavior none(nullptr, t.target, html::CONTEXT_MENU_REQUEST, 0);
    t.target->on_behavior_event(t.v.ptr(), none);
    // The request code 0x10 together with the handled mark 0x10000.
    EXPECT_EQ(none.event_code, 0x10010u); // handled, and no menu
    EXPECT_TRUE(none.source.is_null());

    // The fixture's html element stands below the document like a nested document, which
    // selection does not enter: the menu is the document's own child.
    block* menu = t.add(html::tag_menu, t.doc.ptr());
    (void)menu->set_attribute(html::attr_id, tool::ustring(u"m"));
    // The selector is read at each request, so changing the record is enough to go from no menu to
    // this one.
    t.record->rect.context_menu_selector = tool::string("#m");
    // The request starts at the span, but the menu is named by the style of the target around it.
    // Afterwards the event therefore points to the target as the owner of the menu.
    html::event_behavior request(nullptr, t.span, html::CONTEXT_MENU_REQUEST, 0);
    EXPECT_TRUE(t.target->on_behavior_event(t.v.ptr(), request));
    EXPECT_EQ(request.source.ptr(), menu);
    EXPECT_EQ(request.target.ptr(), t.target);

    // While the menu is open a second request answers at once and builds nothing.
    t.target->state.set_bits(html::STATE_OWNS_POPUP, true);
    // Emptied so that the check at the end of the test sees only what the second request causes.
    t.log.clear();
    html::event_behavior again(nullptr, t.span, html::CONTEXT_MENU_REQUEST, 0);
    EXPECT_TRUE(t.target->on_behavior_event(t.v.ptr(), again));
    EXPECT_TRUE(again.source.is_null());
    EXPECT_TRUE(t.heard().empty()); // not even offered to the behaviours
}

TEST(ElementEvents, ContextMenuFromAUrl) {
    handler_tree t;
    // Decoded, the address holds a menu element with one li in it, so the test needs no network.
    t.record->rect.context_menu_url =
        tool::string("data:text/html,%3Cmenu%3E%3Cli%3Eone%3C/li%3E%3C/menu%3E");
    html::event_behavior request(nullptr, t.span, html::CONTEXT_MENU_REQUEST, 0);
    EXPECT_TRUE(t.target->on_behavior_event(t.v.ptr(), request));
    // The two answers differ here: the call returns true and hands over the menu in source, while
    // the event itself carries no handled mark.
    EXPECT_FALSE(request.is_handled()); // the code is left unhandled
    block* menu = request.source.ptr();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tag, uint32_t(html::tag_menu));
    // The state that marks an element made by the view's own code instead of the page's markup.
    EXPECT_TRUE(menu->state.has(html::STATE_SYNTHETIC));
    ASSERT_TRUE(menu->parent);
    EXPECT_EQ(menu->parent->tag, uint32_t(html::tag_service)); // the single MENU unwrapped
    // The loaded menu does not hang below the element that asked for it: it sits in a service
    // element that is a child of the document.
    EXPECT_EQ(menu->parent->parent, t.doc.ptr());
    EXPECT_EQ(menu->child_count(), 1);

    // A URL that cannot be loaded builds nothing.
    t.record->rect.context_menu_url = tool::string("data:text/html,");
    html::event_behavior empty(nullptr, t.span, html::CONTEXT_MENU_REQUEST, 0);
    // An address with no content yields no menu, so the answer is false and source stays null.
    EXPECT_FALSE(t.target->on_behavior_event(t.v.ptr(), empty));
    EXPECT_TRUE(empty.source.is_null());
}

// The behaviours are asked first and a handler is run only when they refuse. The handler's own
// answer then becomes the result: true for click, false for value-changed.
TEST(ElementEvents, ClickAndValueHandlersWhenNoBehaviourTookTheEvent) {
    handler_tree t({"click"});
    html::event_behavior click(t.target, t.target, html::BUTTON_CLICK, 0);
    EXPECT_TRUE(t.target->on_behavior_event(t.v.ptr(), click));
    html::event_behavior changed(t.target, t.target, html::EDIT_VALUE_CHANGED, 0);
    EXPECT_FALSE(t.target->on_behavior_event(t.v.ptr(), changed)); // value-changed! said false
    t.behavior->answer = true; // a behaviour that handles it: no handler runs
    t.log.clear();
    html::event_behavior taken(t.target, t.target, html::BUTTON_CLICK, 0);
    EXPECT_TRUE(t.target->on_behavior_event(t.v.ptr(), taken));
    // Only the behaviour's line is there, so the click handler did not run even though it would
    // have answered true.
    EXPECT_EQ(t.heard(), (std::vector<std::string>{"b 0"}));
}

TEST(ElementEvents, ClosePopupOfAPopupElement) {
    handler_tree t;
    // The bit is set directly on the word. Going through the view's setters could cause calls of
    // their own and spoil the count below.
    t.target->state.set_bits(html::STATE_POPUP, true);
    html::event_behavior close(t.target, t.target, html::CLOSE_POPUP, 0);
    EXPECT_TRUE(t.target->on_behavior_event(t.v.ptr(), close));
    EXPECT_EQ(t.v->count_of("close_popup_window"), 1);
}

TEST(ElementEvents, FocusStatesFollowTheViewsFocus) {
    handler_tree t;
    // The test sets the view's focus by hand, because the element compares itself with it when a
    // focus event arrives. The event alone does not decide the state.
    t.v->focus_element = t.target;
    html::event_focus got(nullptr, html::GOT_FOCUS, 2, false); // keyboard forward
    t.target->on_focus(t.v.ptr(), got);
    EXPECT_TRUE(t.target->state.has(html::STATE_FOCUS));
    // The cause 2 given above stands for the keyboard, and it adds the tab focus state to the
    // plain one.
    EXPECT_TRUE(t.target->state.has(html::STATE_TAB_FOCUS));
    // Another element holds the focus now: a late LOST_FOCUS leaves the state alone.
    t.v->focus_element = t.span;
    html::event_focus lost(nullptr, html::LOST_FOCUS, 0, false);
    t.target->on_focus(t.v.ptr(), lost);
    EXPECT_TRUE(t.target->state.has(html::STATE_FOCUS));
    t.v->focus_element = t.target;
    // Already marked as handled, and the focus states are cleared all the same. If they depended
    // on the mark, an element could go on looking focused after losing the focus.
    html::event_focus lost_now(nullptr, html::LOST_FOCUS | html::HANDLED, 0, false);
    t.target->on_focus(t.v.ptr(), lost_now);
    EXPECT_FALSE(t.target->state.has(html::STATE_FOCUS | html::STATE_TAB_FOCUS));
    std::vector<std::string> run;
    for (const std::string& line : t.heard())
        if (line.compare(0, 4, "css ") == 0) run.push_back(line);
    // Three focus events went in but only two handlers ran, one for each real change.
    EXPECT_EQ(run, (std::vector<std::string>{"css focus-on", "css focus-off"}));
    // Lets go of the element before the tree is taken down.
    t.v->focus_element = nullptr;
}

TEST(ElementEvents, StyleTimerStopsAfterTheFirstTrueAnswer) {
    handler_tree t;
    // The id 0xFFFFFFFF selects the style timer. The handler answers false here, so the timer
    // keeps running, and the view is updated once after the run.
    EXPECT_TRUE(t.target->on_timer(t.v.ptr(), 0xFFFFFFFFu, 0xFFFFFFFFu, 3));
    EXPECT_EQ(t.v->count_of("stop_element_timer"), 0);
    EXPECT_EQ(t.v->count_of("update_now"), 1);
    // Changes the handler inside the shared record, so the next tick of the same timer gets a true
    // answer.
    static_cast<named_handler*>(t.record->actions.handlers[html::handler_timer].ptr())->answer =
        true;
    EXPECT_TRUE(t.target->on_timer(t.v.ptr(), 0xFFFFFFFFu, 0xFFFFFFFFu, 3));
    // The count was 0 after the first tick, so this single stop comes from the true answer.
    EXPECT_EQ(t.v->count_of("stop_element_timer"), 1);
    // Another timer goes to the view.
    t.target->on_timer(t.v.ptr(), 1001, 0, 1);
    EXPECT_EQ(t.v->count_of("handle_timer"), 1);
}

TEST(ElementEvents, PostedInternalEventsAndMethodCalls) {
    handler_tree t;
    // Code 1 is the internal event that runs the assigned handler.
    html::posted_event assigned(t.target, t.target, 1, 0);
    EXPECT_TRUE(t.target->on_posted_event(t.v.ptr(), assigned));
    EXPECT_EQ(t.heard(), (std::vector<std::string>{"css assigned"}));
    // The flag covers only the time of the run. If it stayed set, the element would go on looking
    // as if its handler were still running.
    EXPECT_FALSE(t.target->flags & html::flag_assigned_running);
    html::posted_event other(t.target, t.target, 7, 0);
    // An unknown code such as 7 is refused, so the caller can tell that nothing took it.
    EXPECT_FALSE(t.target->on_posted_event(t.v.ptr(), other));

    html::method_params focus;
    focus.method_id = html::METHOD_FOCUS;
    // Neither the focus method nor a call by an unknown name is answered by this plain element, so
    // both return false.
    EXPECT_FALSE(t.target->on_method_call(t.v.ptr(), focus));
    html::method_params by_name;
    by_name.method_id = html::METHOD_BY_NAME;
    by_name.name = tool::string("nothing");
    EXPECT_FALSE(t.target->on_method_call(t.v.ptr(), by_name));
}

TEST(ElementEvents, DataArrivingForAnElementIsItsNewContent) {
    handler_tree t;
    const char html_text[] = "<p>one</p><p>two</p>";
    tool::handle<html::pump::request> r(
        new html::pump::request(tool::string("http://h.com/part.htm"), html::pump::kind_raw_data));
    // One byte is present, so the refusal can only come from the status and not from missing data.
    r->status = 404;
    r->data.push(uint8_t('x'));
    EXPECT_FALSE(t.target->on_data_arrived(t.v.ptr(), *r)); // failed: content kept
    EXPECT_EQ(t.target->child_count(), 0);
    // A status of 0 counts as success; with the buffer emptied as well, only the lack of bytes is
    // left as a reason to refuse.
    r->status = 0;
    r->data.clear();
    EXPECT_FALSE(t.target->on_data_arrived(t.v.ptr(), *r)); // no bytes: content kept
    // Copies up to the terminating zero and leaves it out, so the parser gets the markup alone.
    for (const char* c = html_text; *c; ++c)
        r->data.push(uint8_t(*c));
    EXPECT_TRUE(t.target->on_data_arrived(t.v.ptr(), *r));
    // The bytes were parsed as HTML and the two paragraphs became children of the target.
    EXPECT_EQ(t.target->child_count(), 2);
}

TEST(ElementEvents, BehaviourQueriesAndRestyleRequests) {
    struct answering : view_test::logging_behavior {
        answering() : logging_behavior("q", nullptr) {}
        bool query(int question, block* e, tool::value& answer) override {
            (void)e;
            // Questions other than 7 are refused, which passes them on to the next behaviour in
            // the chain.
            if (question != 7) return false;
            answer = tool::value::make_int(42);
            return true;
        }
    };
    handler_tree t;
    tool::handle<answering> q(new answering());
    // Puts the new behaviour at the head of the chain. Its next has to be set before the head is
    // replaced, or the behaviour given by the tree would be lost.
    q->next = t.target->behaviors;
    t.target->behaviors = q.ptr();
    tool::value answer;
    EXPECT_TRUE(t.target->query_behaviors(7, answer));
    // Question 8 is refused by both behaviours in the chain, so the whole query answers false.
    EXPECT_FALSE(t.target->query_behaviors(8, answer));

    t.v->clear_calls();
    t.target->reset_style(t.v.ptr(), false); // resolved and not forced: only refreshed
    EXPECT_FALSE(t.target->is_style_unresolved());
    EXPECT_EQ(t.v->count_of("refresh_element"), 1);
    // Forced, so the element asks for another refresh even though its style was already resolved;
    // the count goes from 1 to 2.
    t.target->reset_style(t.v.ptr(), true);
    EXPECT_EQ(t.v->count_of("refresh_element"), 2);
}

} // namespace
