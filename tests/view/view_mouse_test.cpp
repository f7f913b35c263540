// The view's mouse input over a laid-out page, driven by scripted {code, buttons, point}
// sequences into an event log: hover changes below the common ancestor, clicks, the focus on a
// press, disabled subtrees, drag starts, the wheel's pace, capture against grab, popups in the
// hit test, scroll positions, the context menu and system drag-and-drop data.
#include "dom/html_document.h"
#include "platform/host/host_clock.h"
#include "style_script/html_animator.h"
#include "tests/support/render_document.h"
#include "view/events/view_mouse.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using html::block;
typedef std::vector<std::string> event_log;

// Lower-case hexadecimal without a prefix, as the expected logs spell it: 255 becomes "ff" and 12
// becomes "c".
std::string hex(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(code));
    return text;
}

// Writes "<label> <code>" for each mouse event it hears on the way up (the handled flag
// dropped, re-checks of the hover left out), with " speed <n>" for the wheel; handles the codes
// it is given.
class mouse_logger : public html::ctl {
public:
    // Keeps a plain pointer to the log, so the log has to exist for as long as events can reach
    // the logger.
    mouse_logger(const std::string& l, event_log* to) : label(l), log(to) {}
    tool::string name() const override { return tool::string((" " + label).c_str()); }
    int class_number() const override { return 1; }
    bool on_mouse(html::view* v, block* e, html::event_mouse& ev) override {
        (void)v;
        (void)e;
        // An event first sinks from the root to its target and then rises again. Logging one of
        // the two passes gives one line for each element, with the target first.
        if (ev.event_code & html::SINKING) return false;
        // Once a receiver handles an event, those above it see the same code with the handled flag
        // added. Without the mask a handled release would be logged at the parent as a different
        // number.
        uint32_t code = ev.event_code & ~html::HANDLED;
        if (code == html::MOUSE_CHECK) return false;
        std::string entry = label + " " + hex(code);
        if (code == html::MOUSE_WHEEL) entry += " speed " + std::to_string(ev.wheel_speed);
        log->push_back(entry);
        // The hook runs after the entry is written and before the answer, so a test can change the
        // view in the middle of a dispatch.
        if (react) react(ev);
        // True marks the event as handled for the receivers above.
        return handles.count(code) != 0;
    }

    std::string label;
    event_log* log;
    std::set<uint32_t> handles;
    std::function<void(html::event_mouse&)> react;
};

// The painting test view with the view's own scroll positions; the window scrolls it asks for
// and the popup windows it opens are written down.
class mouse_view : public test_support::paint_view {
public:
    // The qualified call goes straight to the base view, past whatever the painting test view does
    // in between.
    bool set_scroll_pos(block* e, int mode, bool close_popups, const gool::point& to) override {
        return html::view::set_scroll_pos(e, mode, close_popups, to);
    }
    void scroll_window(int dx, int dy, block* e, int flag) override {
        (void)flag;
        // A null element is written as 0.
        calls.push(tool::string::format("scroll_window %d %d %d", dx, dy, e ? int(e->uid) : 0));
    }
    bool open_popup_window_at(block* menu, block* anchor, const gool::point& at, int placement,
                              uint32_t flags) override {
        calls.push(tool::string::format("open_popup_window_at %d %d %d %d %d %u", int(menu->uid),
                                        anchor ? int(anchor->uid) : 0, at.x, at.y, placement,
                                        unsigned(flags)));
        // No window is opened, but the caller is told that one was, so the code that follows an
        // opened menu runs.
        return true;
    }
};

// One scripted input: the code, the buttons or flags that go with it, and the point in view
// coordinates.
struct step {
    uint32_t code;
    uint32_t buttons;
    gool::point at;
};

// Sizes are fixed and the body has no margin, so the points in the tests follow from the sums of
// the heights: 100 for parent, then 50 each for off and grip, which puts the scroller at 200. The
// element pop is positioned absolutely and takes no room in this stack.
const char* page_markup = R"(<html><style>
body { margin: 0; }
div { display: block; }
#parent { width: 300px; height: 100px; }
#a, #b { width: 100px; height: 50px; }
#off { width: 300px; height: 50px; }
#inner { width: 50px; height: 20px; }
#grip { draggable: only-move; width: 100px; height: 50px; }
#handle { draggable: none; width: 50px; height: 20px; }
#pop { position: absolute; left: 320px; top: 0px; width: 60px; height: 40px;
       hit-margin: 10px; }
#scroller { overflow-y: scroll; width: 200px; height: 100px; background: #ffffff; }
#tall { height: 1000px; }
</style><body id="body">
<div id="parent"><div id="a"></div><div id="b"></div></div>
<div id="off"><div id="inner" tabindex="0"></div></div>
<div id="grip"><div id="handle"></div></div>
<div id="pop"></div>
<div id="scroller"><div id="tall"></div></div>
</body></html>)";

// The page laid out at 400 x 400 in a mouse view: parent (0, 0)-(299, 99) holds a over b,
// off (0, 100) holds inner, grip (0, 150) holds handle, pop stands at (320, 0), the scroller
// at (0, 200).
struct mouse_page {
    // The client size is set before the page is shown, so the first layout can use it, and the
    // size message then settles the layout at 400 by 400.
    mouse_page() {
        view.client_size = gool::size(400, 400);
        doc = test_support::show_markup(view, "file:///mouse/page.htm", page_markup);
        view.on_size(400, 400);
    }
    // The document is taken down while the view, the log and the loggers that point to it still
    // exist.
    ~mouse_page() { test_support::take_down(view, doc.ptr()); }
    // The loggers hold the address of this object's log, so a copy would share them with the
    // original.
    mouse_page(const mouse_page&) = delete;
    mouse_page& operator=(const mouse_page&) = delete;

    block* by_id(const char* id) { return test_support::expected_element(*doc, id); }
    // A logger at the head of the element's behaviour chain.
    mouse_logger* log_on(const char* id) {
        block* e = by_id(id);
        tool::handle<mouse_logger> b(new mouse_logger(id, &log));
        // The new logger takes over the old chain before it becomes the head. In the other order
        // the behaviours already there would be lost. The chain keeps the logger after the local
        // handle is gone, which is why the plain pointer can be returned.
        b->next = e->behaviors;
        e->behaviors = b.ptr();
        return b.ptr();
    }
    // Sends the steps in order with no modifier keys. The answers are ignored, as the tests judge
    // by the log and the state of the view.
    void run(const std::vector<step>& steps) {
        for (const step& s : steps)
            view.on_mouse(s.code, s.buttons, 0, s.at);
    }
    // Compares whole lines, so a search for uid 1 does not find uid 12.
    int count_calls(const std::string& line) {
        int n = 0;
        for (const tool::string& c : view.calls)
            if (line == c.c_str()) ++n;
        return n;
    }
    std::string uid(const char* id) { return std::to_string(by_id(id)->uid); }

    mouse_view view;
    tool::handle<html::document> doc;
    event_log log;
};

using namespace html;

// The first two points lie in a, rows 0 to 49, and in b, rows 50 to 99. The third is right of
// both, where parent alone is hit, and the last is in inner, which starts at row 100.
const gool::point on_a(10, 10), on_b(10, 60), on_parent(200, 10), on_inner(10, 110);

// One row of the table below. The map gives, for a logger's element id, the codes it handles, and
// the disabled list names elements whose subtree is switched off before the steps run.
struct sequence_case {
    const char* name;
    std::vector<const char*> loggers;
    std::map<std::string, std::set<uint32_t>> handled;
    std::vector<const char*> disabled;
    std::vector<step> steps;
    event_log expected;
};

// In the expected logs 0 is enter, 1 leave, 2 move, 3 release, 4 press and ff click. Each line
// stands for one receiver, so "a 4" followed by "parent 4" is a single press rising from a to its
// parent.
TEST(ViewMouse, ScriptedSequencesGiveTheirEvents) {
    // The second case shows how the click finds its target: the press was on a and the release on
    // b, so neither is clicked and their nearest common ancestor is. The hover follows the same
    // ancestor rule: moving from a to b gives "a 1" and "b 0", while parent, hovered before and
    // after, hears just the move.
    const std::vector<sequence_case> cases = {
        {"a press and release on one element click it",
         {"a", "parent"},
         {},
         {},
         {{MOUSE_MOVE, 0, on_a}, {MOUSE_DOWN, 1, on_a}, {MOUSE_UP, 1, on_a}},
         {"a 0", "parent 0", "a 2", "parent 2", "a 4", "parent 4", "a 3", "parent 3", "a ff",
          "parent ff"}},
        {"a press on a child and a release on its sibling click their parent",
         {"a", "b", "parent"},
         {},
         {},
         {{MOUSE_MOVE, 0, on_a}, {MOUSE_DOWN, 1, on_a}, {MOUSE_MOVE, 1, on_b}, {MOUSE_UP, 1, on_b}},
         {"a 0", "parent 0", "a 2", "parent 2", "a 4", "parent 4", "a 1", "b 0", "b 2", "parent 2",
          "b 3", "parent 3", "parent ff"}},
        {"a handled release makes no click",
         {"a", "parent"},
         {{"a", {MOUSE_UP}}},
         {},
         {{MOUSE_MOVE, 0, on_a}, {MOUSE_DOWN, 1, on_a}, {MOUSE_UP, 1, on_a}},
         {"a 0", "parent 0", "a 2", "parent 2", "a 4", "parent 4", "a 3", "parent 3"}},
        {"a disabled subtree passes the mouse to the element above it",
         {"inner", "off", "body"},
         {},
         {"off"},
         {{MOUSE_DOWN, 1, on_inner}},
         {"body 0", "body 4"}},
        {"from a child to its parent only the child hears a leave",
         {"a", "parent"},
         {},
         {},
         {{MOUSE_MOVE, 0, on_a}, {MOUSE_MOVE, 0, on_parent}},
         {"a 0", "parent 0", "a 2", "parent 2", "a 1", "parent 2"}},
        {"from one sibling to the other the parent hears neither leave nor enter",
         {"a", "b", "parent"},
         {},
         {},
         {{MOUSE_MOVE, 0, on_a}, {MOUSE_MOVE, 0, on_b}},
         {"a 0", "parent 0", "a 2", "parent 2", "a 1", "b 0", "b 2", "parent 2"}},
        {"a leave of the view leaves every hovered element",
         {"a", "parent"},
         {},
         {},
         {{MOUSE_MOVE, 0, on_a}, {MOUSE_LEAVE, 0, on_a}},
         {"a 0", "parent 0", "a 2", "parent 2", "a 1", "parent 1"}},
    };
    for (const sequence_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, as hover, focus and the last press would otherwise carry over.
        mouse_page page;
        for (const char* id : c.loggers) {
            mouse_logger* l = page.log_on(id);
            auto h = c.handled.find(id);
            // A logger without an entry handles nothing.
            if (h != c.handled.end()) l->handles = h->second;
        }
        for (const char* id : c.disabled)
            page.by_id(id)->state.set_bits(STATE_DISABLED, true);
        page.run(c.steps);
        // The whole log is compared, so an additional event fails as surely as a missing one or a
        // wrong order.
        EXPECT_EQ(page.log, c.expected);
    }
}

TEST(ViewMouse, APressMovesTheFocusUnlessAReceiverMovedIt) {
    {
        mouse_page page;
        // Handling a press does not keep the focus from moving: a still becomes the focus and the
        // active element.
        page.log_on("a")->handles = {MOUSE_DOWN};
        page.run({{MOUSE_DOWN, 1, on_a}});
        EXPECT_EQ(page.count_calls("set_focus_element " + page.uid("a")), 1) << "handled press";
        EXPECT_EQ(page.view.active_element.ptr(), page.by_id("a"));
    }
    {
        mouse_page page;
        page.log_on("a")->react = [&](event_mouse& e) {
            // The receiver sets the flag while the press is being dispatched, which tells the view
            // that the focus has been dealt with. The view then makes no focus call of its own.
            if (e.event_code == MOUSE_DOWN) page.view.focus_redirected = 1;
        };
        page.run({{MOUSE_DOWN, 1, on_a}});
        EXPECT_EQ(page.view.count_of("set_focus_element"), 0);
    }
    {
        mouse_page page;
        // The element inner could take the focus by its tabindex, but it lies in a disabled
        // subtree, so the focus goes to the body, the nearest enabled element above.
        page.by_id("off")->state.set_bits(STATE_DISABLED, true);
        page.run({{MOUSE_DOWN, 1, on_inner}});
        EXPECT_EQ(page.count_calls("set_focus_element " + page.uid("body")), 1);
    }
    {
        // A double click that nobody handles moves the focus as well.
        mouse_page page;
        page.run({{MOUSE_DCLICK, 1, on_b}});
        EXPECT_EQ(page.count_calls("set_focus_element " + page.uid("b")), 1);
    }
}

// Four pages cover a drag that starts and ends, an element that is not draggable, a request that
// is refused, and a move with another button.
TEST(ViewMouse, ADragStartsAfterFourPixelsFromADraggableElement) {
    // The element grip covers (0, 150) to (99, 199) and handle its upper left 50 by 20 pixels. The
    // first point is therefore in grip alone, the second in handle.
    const gool::point on_grip(80, 180), on_handle(10, 160);
    {
        mouse_page page;
        page.log_on("grip");
        page.run({{MOUSE_DOWN, 1, on_grip}, {MOUSE_MOVE, 1, gool::point(83, 180)}});
        EXPECT_FALSE(page.view.find_view_handler("drag-driver")) << "3 pixels";
        // The log is emptied so that the next comparison sees the step to the fourth pixel alone.
        page.log.clear();
        // From 80 to 84 is four pixels, the distance that starts a drag. The log then has the
        // request c and no 2, as the move itself is used up.
        page.run({{MOUSE_MOVE, 1, gool::point(84, 180)}});
        EXPECT_EQ(page.log, event_log({"grip c"})) << "the request goes, the move does not";
        EXPECT_TRUE(page.view.find_view_handler("drag-driver"));
        EXPECT_EQ(page.view.drag_element.ptr(), page.by_id("grip"));
        EXPECT_TRUE(page.by_id("grip")->state.has(STATE_DRAG_SOURCE));
        // While the drag runs the document has the capture, so input anywhere in the view belongs
        // to it.
        EXPECT_EQ(page.view.get_capture(), page.doc.ptr());
        // The view has no window: the drag runs on through later input and a release ends it.
        page.run({{MOUSE_MOVE, 1, gool::point(90, 185)}, {MOUSE_UP, 1, gool::point(90, 185)}});
        // The release has to undo each thing the start set up: the handler, the driver, the
        // dragged element, its state bit and the capture. One left behind would affect the next
        // press.
        EXPECT_FALSE(page.view.find_view_handler("drag-driver"));
        EXPECT_FALSE(page.view.drag_driver);
        EXPECT_FALSE(page.view.drag_element);
        EXPECT_FALSE(page.by_id("grip")->state.has(STATE_DRAG_SOURCE));
        EXPECT_FALSE(page.view.get_capture());
    }
    {
        mouse_page page;
        page.log_on("handle");
        // Twenty pixels are well past the threshold. The draggable grip around handle does not
        // step in, because handle itself says none, so the log ends with an ordinary move.
        page.run({{MOUSE_DOWN, 1, on_handle}, {MOUSE_MOVE, 1, gool::point(30, 160)}});
        EXPECT_FALSE(page.view.find_view_handler("drag-driver")) << "draggable: none";
        EXPECT_EQ(page.log, event_log({"handle 0", "handle 4", "handle 2"}));
    }
    {
        mouse_page page;
        // Handling the request means refusing the drag.
        page.log_on("grip")->handles = {DRAG_REQUEST};
        page.run({{MOUSE_DOWN, 1, on_grip}, {MOUSE_MOVE, 1, gool::point(90, 180)}});
        EXPECT_FALSE(page.view.find_view_handler("drag-driver")) << "vetoed";
        // The refused request still takes the place of the move: there is a c but no 2.
        EXPECT_EQ(page.log, event_log({"grip 0", "grip 4", "grip c"}));
        // Another four pixels try again.
        page.run({{MOUSE_MOVE, 1, gool::point(94, 180)}});
        EXPECT_EQ(page.log.back(), "grip c");
    }
    {
        // Without the main button nothing is dragged.
        mouse_page page;
        // The move reports button 2 in place of 1, so its twenty pixels start nothing.
        page.run({{MOUSE_DOWN, 1, on_grip}, {MOUSE_MOVE, 2, gool::point(100, 180)}});
        EXPECT_FALSE(page.view.find_view_handler("drag-driver"));
    }
}

TEST(ViewMouse, WheelPaceFollowsTheLastFourNotchesAndRestartsOnReversal) {
    // The clock is made manual before the page exists, so that all times the view notes come from
    // the same clock.
    host_clock_use_manual(132000000000000000LL, 100000);
    // The pause before the notch, the lines it turns with their sign as the direction, and the
    // pace expected for it.
    struct notch {
        uint64_t after_ms;
        int32_t lines;
        int speed;
    };
    // 6000 / 1600 + 1 for a lone notch; 4550, 3100 and 1650 as the notches come 50 ms apart; a
    // long pause reaches the top pace.
    const notch notches[] = {{0, 1, 4},   {50, 1, 3},  {50, 1, 2},     {50, 1, 2},
                             {50, -1, 4}, {50, -1, 3}, {60000, -1, 16}};
    mouse_page page;
    page.log_on("a");
    for (const notch& n : notches) {
        host_clock_advance(n.after_ms);
        // For the wheel the buttons argument carries the lines. The cast keeps the bits of -1, so
        // the view can read the sign back.
        page.view.on_mouse(MOUSE_WHEEL, uint32_t(n.lines), 0, on_a);
        EXPECT_EQ(page.log.back(), "a 6 speed " + std::to_string(n.speed)) << n.after_ms;
    }
    // The lines must not be stored as pressed buttons, or a later event would seem to come with
    // buttons held.
    EXPECT_EQ(page.view.last_mouse_buttons, 0u);
    host_clock_use_real();
}

TEST(ViewMouse, AGrabKeepsEveryEventWhereAPlainCaptureLetsDescendantsHaveThem) {
    {
        mouse_page page;
        page.log_on("a");
        page.log_on("parent");
        // Under a grab the children are passed over: both moves reach parent directly, with no
        // enter, and no element becomes hovered.
        page.view.set_capture_grab(page.by_id("parent"));
        page.run({{MOUSE_MOVE, 0, on_a}, {MOUSE_MOVE, 0, on_b}});
        EXPECT_EQ(page.log, event_log({"parent 2", "parent 2"}));
        EXPECT_FALSE(page.by_id("a")->state.has(STATE_HOVER));
        EXPECT_FALSE(page.view.hover_element);
    }
    {
        mouse_page page;
        page.log_on("a");
        page.log_on("parent");
        // With a plain capture a point inside parent still finds the child under it. The second
        // point is in inner, outside parent, so a is left and the move goes to parent, which is
        // then the hovered element.
        page.view.set_capture(page.by_id("parent"));
        page.run({{MOUSE_MOVE, 0, on_a}, {MOUSE_MOVE, 0, on_inner}});
        EXPECT_EQ(page.log, event_log({"a 0", "parent 0", "a 2", "parent 2", "a 1", "parent 2"}))
            << "outside the capture the capture takes the event";
        EXPECT_EQ(page.view.hover_element.ptr(), page.by_id("parent"));
    }
    {
        // The release goes to the capture, which it ends: the hover check of the release finds
        // inner, the release itself hovers its capture, and the next move finds inner again.
        mouse_page page;
        page.log_on("inner");
        page.log_on("parent");
        page.view.set_capture(page.by_id("parent"));
        page.run({{MOUSE_UP, 1, on_inner}, {MOUSE_MOVE, 0, on_inner}});
        // The release was delivered to parent, as "parent 3" in the log shows, and the capture is
        // gone after it.
        EXPECT_FALSE(page.view.get_capture());
        EXPECT_EQ(page.log, event_log({"inner 0", "inner 1", "parent 0", "parent 3", "parent 1",
                                       "inner 0", "inner 2"}));
    }
}

TEST(ViewMouse, AnEventGrabberTakesTheFocusInsideItAndDropsTheCapture) {
    mouse_page page;
    block* off = page.by_id("off");
    block* inner = page.by_id("inner");
    // The focus starts outside the future grabber, so setting the grabber has to move it.
    page.view.focus_element = page.by_id("a");
    page.view.set_capture(page.by_id("parent"));
    page.view.set_event_grabber(off);
    EXPECT_EQ(page.view.get_event_grabber(), off);
    EXPECT_FALSE(page.view.get_capture());
    // The tabindex makes inner the place inside off where the focus can go.
    EXPECT_EQ(page.view.focus_element.ptr(), inner) << "the first tab stop inside";
    page.view.clear_calls();
    // Setting the same grabber again finds the focus already within it and makes no focus call.
    page.view.set_event_grabber(off);
    EXPECT_EQ(page.view.count_of("set_focus_element"), 0) << "the focus is inside already";
    // Mouse input aimed outside the grabber goes to it.
    page.log_on("off");
    // The point lies in a, but off gets the enter and the press, and a stays out of it.
    page.run({{MOUSE_DOWN, 1, on_a}});
    EXPECT_EQ(page.log, event_log({"off 0", "off 4"}));
    // Passing the document is the way to end a grab.
    page.view.set_event_grabber(page.doc.ptr());
    EXPECT_FALSE(page.view.get_event_grabber()) << "the document grabs nothing";
    page.view.focus_element = nullptr;
}

TEST(ViewMouse, TheTopmostPopupHidesTheDocumentAtItsHitBox) {
    mouse_page page;
    block* pop = page.by_id("pop");
    block* parent = page.by_id("parent");
    EXPECT_EQ(page.view.find_element_at(gool::point(330, 10)), pop) << "the document's own";
    // The point is 5 pixels left of pop, whose left edge is at 320. Its hit margin of 10 does not
    // count as long as pop is an ordinary part of the page, so the body is hit.
    EXPECT_EQ(page.view.find_element_at(gool::point(315, 10)), page.by_id("body"));
    // From here on pop is listed as an open popup, and the hit margin widens its box to start at
    // 310.
    page.view.popups.push(popup_record{parent, tool::handle<block>(pop)});
    EXPECT_EQ(page.view.find_element_at(gool::point(330, 10)), pop);
    EXPECT_EQ(page.view.find_element_at(gool::point(315, 10)), nullptr)
        << "on the hit margin the popup answers none";
    // Away from the popup's hit box the page is hit as before.
    EXPECT_EQ(page.view.find_element_at(on_a), page.by_id("a"));
    // The popup stays in the list and at its place. Just this state bit makes the hit test go past
    // it to the page below.
    pop->state.set_bits(STATE_MOVING, true);
    EXPECT_EQ(page.view.find_element_at(gool::point(315, 10)), page.by_id("body"))
        << "a dragged popup is passed over";
    page.view.popups.clear();
}

TEST(ViewMouse, SmoothScrollingJumpsToWithinOneViewOfTheTargetAndAnimatesTheRest) {
    host_clock_use_manual(132000000000000000LL, 1000);
    mouse_page page;
    block* scroller = page.by_id("scroller");
    block* tall = page.by_id("tall");
    std::string id = page.uid("scroller");
    // The step that the view jumps by is the height of the scroller's content box, so the test
    // takes it from the layout instead of assuming 100.
    int view_height = scroller->content_size.height;
    ASSERT_GT(view_height, 50);
    // Three views away: the position jumps to one view short at once, and an animation runs
    // over the last view.
    int target = 3 * view_height;
    EXPECT_TRUE(page.view.set_scroll_pos(scroller, 2, false, gool::point(0, target)));
    // The handle keeps the animator alive, so it can be compared later with the one then in place.
    // A different kind of animator would give null here.
    tool::handle<html::scroll_animator> running(
        dynamic_cast<html::scroll_animator*>(scroller->animator.ptr()));
    ASSERT_TRUE(running);
    int y = scroller->scroll_position().y;
    // For a view height of 100 the target is 300 and the jump goes to 200. The first step of the
    // animation has already run, so the position lies between 201 and 299.
    EXPECT_GE(y, target - view_height + 1);
    EXPECT_LT(y, target);
    // The jump scrolls no window; the animation's first step scrolls it by that step.
    EXPECT_EQ(page.view.count_of("scroll_window"), 1);
    // While the content slides, the mouse stays with the scrolling container.
    EXPECT_EQ(mouse_receiver(&page.view, tall), scroller);
    // A new target while it runs retargets the same animator.
    EXPECT_TRUE(page.view.set_scroll_pos(scroller, 3, false, gool::point(0, target + 10)));
    // The running animator gets the new target and is not replaced, so the movement goes on from
    // where it is.
    EXPECT_EQ(scroller->animator.ptr(), running.ptr());
    EXPECT_EQ(running->target_y, target + 10);
    // The clock has to move before each step, since the animation is given its time from it. The
    // limit of 1000 rounds makes an animation that does not end a failed check and not an endless
    // loop.
    for (int i = 0; i < 1000 && scroller->animator; ++i) {
        host_clock_advance(html::scroll_animator::period_ms);
        page.view.step_animations(uint32_t(host_clock_tick_milliseconds()));
    }
    // The movement has to end exactly on the target, not merely near it.
    EXPECT_EQ(scroller->scroll_position().y, target + 10);
    // With the animator gone the content takes the mouse again.
    EXPECT_EQ(mouse_receiver(&page.view, tall), tall);

    // Modes 0 and 1 scroll at once, and so does mode 2 with smooth scrolling off; no change
    // answers false.
    EXPECT_TRUE(page.view.set_scroll_pos(scroller, 1, false, gool::point(0, target)));
    // The scroll goes from target + 10 back to target. The window is moved by the old position
    // minus the new one, which is 10.
    EXPECT_EQ(page.count_calls("scroll_window 0 10 " + id), 1);
    page.view.smooth_scrolling = 0;
    EXPECT_TRUE(page.view.set_scroll_pos(scroller, 2, false, gool::point(0, 0)));
    // By the same rule a scroll from target to 0 moves the window down by the whole of target.
    EXPECT_EQ(page.count_calls("scroll_window 0 " + std::to_string(target) + " " + id), 1);
    EXPECT_FALSE(scroller->animator);
    // The position -50 is clamped to 0, where the scroller already stands, so nothing changes.
    EXPECT_FALSE(page.view.set_scroll_pos(scroller, 2, false, gool::point(0, -50)))
        << "clamped to where it is";
    EXPECT_FALSE(page.view.set_scroll_pos(nullptr, 1, false, gool::point(0, 10)));
    host_clock_use_real();
}

TEST(ViewMouse, AKeyboardContextMenuOpensAtTheCurrentItem) {
    // A behaviour that supplies a menu: it makes itself the target and the menu the source.
    class menu_supplier : public html::ctl {
    public:
        tool::string name() const override { return tool::string(" menu"); }
        int class_number() const override { return 1; }
        bool on_event(html::view* v, block* e, html::event_behavior& ev) override {
            (void)v;
            // Recorded ahead of the test on the code, so both passes of the request and of the
            // setup are seen.
            codes.push_back(ev.event_code);
            // The sinking pass carries an additional bit and does not match, so the menu is
            // supplied on the way up.
            if (ev.event_code != CONTEXT_MENU_REQUEST) return false;
            // The target becomes the element the menu opens for, and the source carries the menu
            // back to the view.
            ev.target = e;
            ev.source = menu;
            return true;
        }
        block* menu = nullptr;
        std::vector<uint32_t> codes;
    };
    mouse_page page;
    block* list = page.by_id("parent");
    block* item = page.by_id("b");
    tool::handle<menu_supplier> supplier(new menu_supplier());
    supplier->menu = page.by_id("pop");
    supplier->next = list->behaviors;
    list->behaviors = supplier.ptr();
    // A menu asked for by keyboard has no point of its own. The search starts at the focused list
    // and finds the item marked as current inside it.
    page.view.focus_element = list;
    item->state.set_bits(STATE_CURRENT, true);
    ASSERT_EQ(page.view.find_current_element(nullptr), item);

    // The point (-1, -1) is how a request from the keyboard is told from one by mouse.
    EXPECT_TRUE(page.view.on_context_menu(-1, -1));
    // The menu is placed at the lower left corner of the current item, while the list that
    // supplied it is the anchor. The two are different elements, so the rectangle is taken from
    // the item and the uid from the list.
    gool::rect r = item->view_rect(&page.view);
    EXPECT_EQ(page.count_calls(tool::string::format("open_popup_window_at %d %d %d %d 7 1",
                                                    int(supplier->menu->uid), int(list->uid),
                                                    r.left, r.bottom)
                                   .c_str()),
              1);
    // The request goes down and up first. After a menu has been supplied, the setup makes the same
    // two passes, so a behaviour can still adjust the menu before it opens.
    EXPECT_EQ(supplier->codes,
              std::vector<uint32_t>({CONTEXT_MENU_REQUEST | SINKING, CONTEXT_MENU_REQUEST,
                                     CONTEXT_MENU_SETUP | SINKING, CONTEXT_MENU_SETUP}));
    // The focus moves into the menu once, so keys reach it.
    EXPECT_EQ(page.count_calls("set_focus_element " + page.uid("pop")), 1);

    // An element whose popup is open gets no second menu.
    item->state.set_bits(STATE_OWNS_POPUP, true);
    EXPECT_FALSE(page.view.on_context_menu(-1, -1));
    page.view.focus_element = nullptr;
}

TEST(ViewMouse, DropDataEntersLeavesAndDropsOnTheElementUnderThePoint) {
    class exchange_logger : public html::ctl {
    public:
        exchange_logger(const char* l, event_log* to) : label(l), log(to) {}
        tool::string name() const override { return tool::string(" x"); }
        int class_number() const override { return 1; }
        bool on_exchange(html::view* v, block* e, html::event_exchange& ev) override {
            (void)v;
            (void)e;
            if (ev.event_code & SINKING) return false;
            // The handled flag is removed for the log, so a drop that b has handled is written as
            // "parent 3" further up.
            log->push_back(label + " " + hex(ev.event_code & ~HANDLED));
            // Matches an unhandled drop on its way up. That is b, the first to hear it; parent
            // gets the code with the handled flag and does not answer again.
            if (ev.event_code == X_DROP) {
                ev.effect = 1;
                return true;
            }
            return false;
        }
        std::string label;
        event_log* log;
    };
    mouse_page page;
    // Three separate loggers share one log, so the order between the elements can be checked.
    for (const char* id : {"a", "b", "parent"}) {
        tool::handle<exchange_logger> b(new exchange_logger(id, &page.log));
        block* e = page.by_id(id);
        b->next = e->behaviors;
        e->behaviors = b.ptr();
    }
    tool::handle<tool::resource> data(new tool::resource());
    // Starts at a value other than the 1 the receiver sets, so the change is visible to the
    // caller.
    uint32_t effect = 2;
    EXPECT_FALSE(
        page.view.dispatch_exchange(X_DRAG_ENTER, effect, data.ptr(), page.by_id("a"), on_a));
    // The data moves from a to b. The view makes the leave and the enter itself: "a 1" and "b 0"
    // come ahead of the move, and parent, which contains both, gets neither.
    EXPECT_FALSE(page.view.dispatch_exchange(X_DRAG, effect, data.ptr(), page.by_id("b"), on_b));
    // The drop looks up its element from the point, with none passed in. The answer is true
    // because b handled it, and the effect that b chose comes back in the caller's variable.
    EXPECT_TRUE(page.view.on_drop(effect, data.ptr(), on_b));
    EXPECT_EQ(effect, 1u);
    EXPECT_EQ(page.log,
              event_log({"a 0", "parent 0", "a 1", "b 0", "b 2", "parent 2", "b 3", "parent 3"}));
    // An accepted drop also moves the focus to the element that took it.
    EXPECT_EQ(page.count_calls("set_focus_element " + page.uid("b")), 1);
    EXPECT_FALSE(page.view.on_drop(effect, nullptr, on_b)) << "no data";
    page.log.clear();
    // The drop left b and parent hovered. A leave of the data ends the hover for both, the inner
    // one first, and the view then has no hovered element.
    EXPECT_FALSE(
        page.view.dispatch_exchange(X_DRAG_LEAVE, effect, data.ptr(), page.by_id("b"), on_b));
    EXPECT_EQ(page.log, event_log({"b 1", "parent 1"}));
    EXPECT_FALSE(page.view.hover_element);
}

TEST(ViewMouse, WithoutADocumentOnlyTheLastMouseStateChanges) {
    mouse_view v;
    // The position and the modifiers are noted before the view looks for a document, so they
    // change even though the answer is false.
    EXPECT_FALSE(v.on_mouse(MOUSE_DOWN, 1, 2, gool::point(5, 6)));
    EXPECT_EQ(v.last_mouse_pos, gool::point(5, 6));
    EXPECT_EQ(v.last_mouse_modifiers, 2u);
    EXPECT_EQ(v.find_element_at(gool::point(5, 6)), nullptr);
    EXPECT_FALSE(v.on_context_menu(1, 1));
    uint32_t flags = 0;
    // The requests and gestures below have no element to go to and are answered with false.
    EXPECT_FALSE(v.on_gesture_request(1, 1, flags));
    EXPECT_FALSE(v.on_gesture_event(GESTURE_PAN, 0, 1, 1, 0.0));
    EXPECT_EQ(v.count_of("set_focus_element"), 0);
}

TEST(ViewMouse, GestureStepsCarryTheirDeltasFromThePreviousStep) {
    class gesture_logger : public html::ctl {
    public:
        tool::string name() const override { return tool::string(" g"); }
        int class_number() const override { return 1; }
        bool on_gesture(html::view* v, block* e, html::event_gesture_pos& ev) override {
            (void)v;
            (void)e;
            if (ev.event_code & SINKING) return false;
            // The receiver under the fingers decides which gestures it wants. Its flags are handed
            // back to whoever asked.
            if (ev.event_code == GESTURE_REQUEST) {
                ev.flags = GESTURE_FLAG_ZOOM | GESTURE_FLAG_PAN_VERTICAL;
                return true;
            }
            // The event is stored as a copy, because the checks run after both calls have
            // returned.
            seen.push_back(ev);
            return false;
        }
        std::vector<html::event_gesture_pos> seen;
    };
    host_clock_use_manual(132000000000000000LL, 5000);
    mouse_page page;
    tool::handle<gesture_logger> g(new gesture_logger());
    block* a = page.by_id("a");
    g->next = a->behaviors;
    a->behaviors = g.ptr();
    uint32_t flags = 0;
    ASSERT_TRUE(page.view.on_gesture_request(on_a.x, on_a.y, flags));
    EXPECT_EQ(flags, uint32_t(GESTURE_FLAG_ZOOM | GESTURE_FLAG_PAN_VERTICAL));
    // The element that answered the request is remembered, and the later steps go to it.
    EXPECT_EQ(page.view.gesture_element.ptr(), a);
    // The first step has no predecessor. Its deltas are zero, and its values become the base for
    // the next one.
    EXPECT_FALSE(page.view.on_gesture_event(GESTURE_ZOOM, GESTURE_STATE_BEGIN, 20, 30, 2.0));
    host_clock_advance(16);
    // Distances are the previous point minus the new one: 20 - 25 gives -5 and 30 - 27 gives 3.
    // The zoom is compared as a ratio, 3.0 / 2.0 = 1.5, and the time is the 16 ms that the clock
    // was advanced by.
    EXPECT_FALSE(page.view.on_gesture_event(GESTURE_ZOOM, 0, 25, 27, 3.0));
    ASSERT_EQ(g->seen.size(), 2u);
    EXPECT_EQ(g->seen[0].delta_x, 0);
    EXPECT_EQ(g->seen[0].delta, 0.0);
    EXPECT_EQ(g->seen[1].delta_x, -5);
    EXPECT_EQ(g->seen[1].delta_y, 3);
    EXPECT_EQ(g->seen[1].time_delta, 16u);
    EXPECT_EQ(g->seen[1].delta, 1.5);
    host_clock_use_real();
}

} // namespace
