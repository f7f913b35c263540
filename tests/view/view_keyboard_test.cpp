// Keyboard input and focus over documents loaded into a test view: the tab order and its end,
// the document-wide keys and access keys, focus moves with label redirection, popups and a
// veto, the window's keyboard focus, the current item of a focus scope and input-method text.
#include "platform/user32/user32_input.h"
#include "tests/view/view_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::block;
using view_test::event_log;
using view_test::hex;
using view_test::logging_behavior;

// A view that stands for a window view whose owner takes the focus at the end of the tab order
// (owner_takes_focus), or for a windowless one that does not wrap (wraps false).
class focus_view : public html::recording_view {
public:
    // Both answers are plain fields, so a test can set the end-of-order outcome on the view itself
    // before it sends a key.
    bool focus_can_wrap() override { return wraps; }
    // The direction is noted before the answer is given, so a test can tell that the owner was
    // asked even when it declined.
    bool focus_leaves_view(bool forward) override {
        leaves.push_back(forward ? "forward" : "backward");
        return owner_takes_focus;
    }
    void enable_ime(bool on) override { ime.push_back(on); }
    // With these defaults the owner declines and the view wraps, so a Tab past the last stop goes
    // on from the first. The tab order table relies on that for its fourth press, which comes back
    // to a.
    bool wraps = true;
    bool owner_takes_focus = false;
    std::vector<std::string> leaves;
    std::vector<bool> ime;
};

// A behaviour that performs clicks: the method-call entry's method 0 is logged and answered.
class clicking_behavior : public logging_behavior {
public:
    clicking_behavior(const char* n, event_log* to) : logging_behavior(n, to) {}
    // Answering true is what makes the element count as clicked. Elements given a plain
    // logging_behavior, or none, do not perform the click, and the view then falls back to giving
    // them the focus.
    bool on_method_call(html::view* v, block* e, html::method_params& params) override {
        (void)v;
        (void)e;
        log->push_back(label + " click " + std::to_string(params.method_id));
        return true;
    }
};

// A document loaded into a focus view.
struct focus_page {
    // The checks here are EXPECT and not ASSERT because a constructor cannot use the fatal form,
    // which returns from the function. Calls recorded while loading are dropped at the end, so the
    // counts in a test start from zero.
    explicit focus_page(const std::string& body) {
        std::string markup = "<html><body>" + body + "</body></html>";
        EXPECT_TRUE(v.load_bytes(tool::string("file:///keys.htm"),
                                 reinterpret_cast<const uint8_t*>(markup.data()),
                                 int(markup.size())));
        v.clear_calls();
    }
    // The fields are assigned directly and not through set_focus_element, because a focus move
    // sends events. The react lambdas capture locals declared after the page, and those are
    // already destroyed when this runs, so an event sent now would write into dead objects.
    ~focus_page() {
        v.focus_element = nullptr;
        v.last_focus_element = nullptr;
        v.event_grabber = nullptr;
        v.popups.clear();
    }
    // Each behaviour made by give holds the address of this page's log, so a copied page would
    // have elements that write into the log of another one.
    focus_page(const focus_page&) = delete;
    focus_page& operator=(const focus_page&) = delete;

    block* by_id(const char* id) {
        return v.doc->find_by_id(tool::ustring(tool::string(id)), true);
    }
    // The id of an element; "#doc" for the document, "-" for none.
    std::string id_of(block* e) {
        if (!e) return "-";
        if (e == v.doc.ptr()) return "#doc";
        return std::string(tool::string(e->get_id()).c_str());
    }
    std::string focus() { return id_of(v.focus_element.ptr()); }
    // Sends the press only, with no KEY_UP after it, and passes on the view's answer: true when
    // the key was handled.
    bool press(uint32_t key, uint32_t modifiers = 0) {
        return v.on_key(html::KEY_DOWN, key, modifiers);
    }
    // Puts a new behaviour at the head of the element's list. The old head is linked behind it
    // before the head is replaced, or the behaviours already there would be lost. The pointer
    // returned does not own the object: the element's list keeps it alive once the local handle is
    // gone, so use it only while the element has it. With handles set, the behaviour answers that
    // it handled what it hears.
    template <class B = logging_behavior>
    B* give(const char* id, const char* name, bool handles = false) {
        block* e = by_id(id);
        EXPECT_TRUE(e) << id;
        tool::handle<B> b(new B(name, &log));
        b->answer = handles;
        b->next = e->behaviors;
        e->behaviors = b.ptr();
        return b.ptr();
    }

    event_log log; // outlives the view, whose shutdown detaches the behaviours that log
    focus_view v;
};

struct keystroke {
    uint32_t key;
    uint32_t modifiers;
};
// The two strokes differ only in the modifier. EndOfTheTabOrder depends on this and reads any
// nonzero modifier as backwards.
constexpr keystroke tab{VK_TAB, 0};
constexpr keystroke back_tab{VK_TAB, html::MODIFIER_SHIFT};

// The order is plainly numeric with 0 as the lowest index: a (0), c (1), b (2). This differs from
// browsers, which visit positive indexes before 0. Elements with equal indexes follow the
// document, and Shift+Tab walks the same list from its end, so its first two stops are b and c.
TEST(ViewKeyboard, TabOrderVisitsTabIndexesThenDocumentOrder) {
    const char* three = "<div id=a tabindex=0>a</div><div id=b tabindex=2>b</div>"
                        "<div id=c tabindex=1>c</div>";
    struct tab_case {
        const char* what;
        const char* body;
        std::vector<keystroke> keys;
        std::vector<std::string> focus_after;
    } cases[] = {
        {"indexes 0, 2, 1 visit a, c, b and wrap",
         three,
         {tab, tab, tab, tab},
         {"a", "c", "b", "a"}},
        {"Shift+Tab without a focus takes the last", three, {back_tab, back_tab}, {"b", "c"}},
        {"a disabled subtree is skipped",
         "<div id=a tabindex=0>a</div><div disabled><div id=in tabindex=0>in</div></div>"
         "<div id=z tabindex=0>z</div>",
         {tab, tab, back_tab},
         {"a", "z", "a"}},
        {"a negative index and a hidden element are passed over",
         "<div id=a tabindex=0>a</div><div id=m tabindex=-1>m</div>"
         "<div id=h tabindex=0 style='display:none'>h</div><div id=z tabindex=0>z</div>",
         {tab, tab},
         {"a", "z"}},
        {"an index that is not a number is no tab stop",
         "<div id=a tabindex=0>a</div><div id=m tabindex=x>m</div><div id=z tabindex=3>z</div>",
         {tab, tab},
         {"a", "z"}},
        {"without a tab stop the document takes the focus",
         "<p>text</p>",
         {tab, tab},
         {"#doc", "#doc"}},
    };
    // A new page for each case, so that a focus left by one case is not the starting point of the
    // next.
    for (const tab_case& c : cases) {
        SCOPED_TRACE(c.what);
        focus_page page(c.body);
        std::vector<std::string> seen;
        // The focus is noted after every key and compared as a whole list, so a failure shows the
        // entire path taken and not just its last stop.
        for (const keystroke& k : c.keys) {
            page.press(k.key, k.modifiers);
            seen.push_back(page.focus());
        }
        EXPECT_EQ(seen, c.focus_after);
    }
}

// While g grabs events, a is not visited although it comes first in the document. The order wraps
// inside g as well: the third press returns to g1 and does not go on to a.
TEST(ViewKeyboard, TabOrderStaysInsideTheGrabbingElement) {
    focus_page page("<div id=a tabindex=0>a</div><div id=g><div id=g1 tabindex=0>1</div>"
                    "<div id=g2 tabindex=0>2</div></div>");
    page.v.event_grabber = page.by_id("g");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        page.press(VK_TAB);
        seen.push_back(page.focus());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"g1", "g2", "g1"}));
}

// Covers what happens at the edge of the order, where three outcomes are possible: the owner takes
// the focus, the view wraps, or the key is left unhandled. The owner's answer comes before
// wrapping: in the second case the view could wrap, yet the focus stays on b.
TEST(ViewKeyboard, EndOfTheTabOrder) {
    struct end_case {
        const char* what;
        bool wraps;
        bool owner_takes_focus;
        keystroke key;
        // What on_key returns. It is true when the owner takes the focus, although the view's own
        // focus element does not change, and false only for the view that neither wraps nor has a
        // taker.
        bool answer;
        const char* focus_after;
        // One entry in each case: the owner is asked exactly once per press, even when the view
        // wraps in the end.
        std::vector<std::string> leaves;
    } cases[] = {
        {"a view that wraps goes round", true, false, tab, true, "a", {"forward"}},
        {"an owner that takes the focus keeps the view's focus element",
         true,
         true,
         tab,
         true,
         "b",
         {"forward"}},
        {"a windowless view stops with no change", false, false, tab, false, "b", {"forward"}},
        {"backwards from the first the owner is asked backward",
         true,
         true,
         back_tab,
         true,
         "a",
         {"backward"}},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        focus_page page("<div id=a tabindex=0>a</div><div id=b tabindex=0>b</div>");
        page.v.wraps = c.wraps;
        page.v.owner_takes_focus = c.owner_takes_focus;
        // Starts on the edge that the key moves towards, b for Tab and a for Shift+Tab, so a
        // single press reaches the end. It is an ASSERT because a wrong start would make the
        // checks below meaningless.
        ASSERT_TRUE(page.v.set_focus_element(page.by_id(c.key.modifiers ? "a" : "b"), 0));
        EXPECT_EQ(page.press(c.key.key, c.key.modifiers), c.answer);
        EXPECT_EQ(page.focus(), c.focus_after);
        EXPECT_EQ(page.v.leaves, c.leaves);
    }
}

TEST(ViewKeyboard, TabWithControlOrAltIsNotHandled) {
    focus_page page("<div id=a tabindex=0>a</div><div id=b tabindex=0>b</div>");
    ASSERT_TRUE(page.v.set_focus_element(page.by_id("a"), 0));
    EXPECT_FALSE(page.press(VK_TAB, html::MODIFIER_CONTROL));
    EXPECT_FALSE(page.press(VK_TAB, html::MODIFIER_ALT));
    EXPECT_FALSE(page.v.on_key(html::KEY_UP, VK_TAB, 0)); // only presses move the focus
    EXPECT_EQ(page.focus(), "a");
    // The same key without modifiers does move, which shows that the refusals above come from the
    // modifiers and the event code and not from a page without a next stop.
    EXPECT_TRUE(page.press(VK_TAB));
    EXPECT_EQ(page.focus(), "b");
}

// The prefix tells the modifiers: "!" for none, "^" for Control, and the bare name for Alt alone.
// Control wins over Alt, so Control+Alt+S is "^S", the same name as Control+S. Shift gives an
// empty name, with Control too, and so do keys outside the named ranges. The numbered ranges are
// checked at both ends: 0x87 - 0x70 is 23, so 0x87 is F24, and 0x88 already has no name.
TEST(ViewKeyboard, KeyNames) {
    const uint32_t ctrl = html::MODIFIER_CONTROL, shift = html::MODIFIER_SHIFT,
                   alt = html::MODIFIER_ALT;
    struct name_case {
        uint32_t key;
        uint32_t modifiers;
        const char* name;
    } cases[] = {
        {'X', 0, "!X"},
        {'X', alt, "X"},
        {'S', ctrl, "^S"},
        {'S', ctrl | alt, "^S"},
        {'7', 0, "!7"},
        {'X', shift, ""},
        {'X', ctrl | shift, ""},
        {VK_MENU, alt, ""},
        {VK_RETURN, 0, "!RETURN"},
        {VK_ESCAPE, 0, "!ESCAPE"},
        {VK_SPACE, alt, "SPACE"},
        {0x60, 0, "!NUMPAD0"},
        {0x69, ctrl, "^NUMPAD9"},
        {0x6F, 0, "!DIVIDE"},
        {0x70, 0, "!F1"},
        {0x87, ctrl, "^F24"},
        {0x88, 0, ""},
        {0x5D, 0, "!APPS"},
        {0x29, 0, "!SELECT"},
        {VK_LWIN, 0, ""},
        {0x07, 0, ""},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + std::to_string(c.modifiers));
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
        // addresses. The function is called without a view, so names do not depend on a document
        // or a focus.
        EXPECT_STREQ(html::view::key_event_name(c.key, c.modifiers).c_str(), c.name);
    }
}

// An accesskey holds one or more key names separated by spaces, and the pressed key's name must
// equal one of them in full. Alt+F1 is named "F1", which is a part of both names in "!F1 ^F1" but
// equal to neither, so it does not press. The match is by name and not by modifiers, so
// Control+Alt+S presses "^S".
TEST(ViewKeyboard, AccessKeysPressTheirElement) {
    const uint32_t ctrl = html::MODIFIER_CONTROL, shift = html::MODIFIER_SHIFT,
                   alt = html::MODIFIER_ALT;
    struct access_case {
        const char* accesskey;
        uint32_t key;
        uint32_t modifiers;
        bool pressed;
    } cases[] = {
        {"!X", 'X', 0, true},          {"!X", 'X', alt, false},
        {"X", 'X', alt, true},         {"X", 'X', 0, false},
        {"^S", 'S', ctrl, true},       {"^S", 'S', ctrl | alt, true},
        {"^S", 'S', 0, false},         {"!X", 'X', shift, false},
        {"!F1 ^F1", 0x70, 0, true},    {"!F1 ^F1", 0x70, ctrl, true},
        {"!F1 ^F1", 0x70, alt, false}, {"!RETURN", VK_RETURN, 0, true},
    };
    for (const access_case& c : cases) {
        SCOPED_TRACE(std::string(c.accesskey) + " " + std::to_string(c.key) + " " +
                     std::to_string(c.modifiers));
        focus_page page(std::string("<div id=k accesskey='") + c.accesskey + "'>k</div>");
        page.give<clicking_behavior>("k", "k");
        EXPECT_EQ(page.press(c.key, c.modifiers), c.pressed);
        // The log is compared in both outcomes, so a key that does not match must leave the
        // element without a click as well as being unhandled.
        EXPECT_EQ(page.log, c.pressed ? event_log{"k click 0"} : event_log{});
    }
}

// Both elements carry the same access key and the disabled one comes first in the document, so the
// search has to go on past it to reach k.
TEST(ViewKeyboard, AccessKeysPassOverDisabledElementsAndActivateThroughTheParent) {
    focus_page page("<div id=off accesskey='!Q' disabled>off</div>"
                    "<div id=p><div id=k accesskey='!Q' tabindex=0>k</div></div>");
    // The parent answers true. The press is expected to be handled for that reason alone, since k
    // has no behaviour of its own.
    page.give("p", "p", true);
    // Nobody performs the click: the element takes the focus and its parent hears
    // ACTIVATE_CHILD, whose answer is the key's.
    EXPECT_TRUE(page.press('Q'));
    EXPECT_EQ(page.focus(), "k");
    // The parent may also hear other events, such as those of the focus move, so the log is
    // searched for the ACTIVATE_CHILD code and not compared as a whole.
    event_log activate;
    for (const std::string& line : page.log)
        if (line.find(hex(html::ACTIVATE_CHILD)) != std::string::npos) activate.push_back(line);
    EXPECT_FALSE(activate.empty());
}

// The third element claims Enter as its access key but is never clicked: the default button is
// tried first and performs the click, so the search ends there.
TEST(ViewKeyboard, EnterAndEscapePressTheDefaultAndCancelButtons) {
    focus_page page("<div id=ok role='default-button'>OK</div>"
                    "<div id=no role='cancel-button'>Cancel</div>"
                    "<div id=k accesskey='!RETURN'>k</div>");
    page.give<clicking_behavior>("ok", "ok");
    page.give<clicking_behavior>("no", "no");
    page.give<clicking_behavior>("k", "k");
    EXPECT_TRUE(page.press(VK_RETURN));
    EXPECT_TRUE(page.press(VK_ESCAPE));
    EXPECT_EQ(page.log, (event_log{"ok click 0", "no click 0"}));

    // A default button that performs no click only takes the focus: the key is not handled.
    focus_page plain("<div id=ok role='default-button' tabindex=0>OK</div>");
    EXPECT_FALSE(plain.press(VK_RETURN));
    EXPECT_EQ(plain.focus(), "ok");
}

// Each event reaches a behaviour twice, and the first pass carries 8000 on top of the code. So
// "8001", "1" is a gain and "8000", "0" a loss. The old element hears both passes of its loss
// before the new one hears its gain.
TEST(ViewKeyboard, FocusMovesSendTheLossThenTheGain) {
    focus_page page("<div id=a tabindex=0>a</div><div id=b tabindex=0>b</div>");
    logging_behavior* a = page.give("a", "a");
    page.give("b", "b");
    std::vector<std::string> reasons;
    // The cast holds because focus events are the only ones that reach a in this test. A key or
    // mouse event added here would need a check of the code first.
    a->react = [&](block*, html::event& e) {
        auto& f = static_cast<html::event_focus&>(e);
        reasons.push_back(std::to_string(f.reason) + (f.force ? " forced" : ""));
    };
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("a"), 1));
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("b"), 2));
    EXPECT_EQ(page.log, (event_log{"a 8001", "a 1", "a 8000", "a 0", "b 8001", "b 1"}));
    // The reason belongs to the move and not to the element: a hears 1 when it gains the focus,
    // and 2 when it loses it to b, because the second call passed 2.
    EXPECT_EQ(reasons, (std::vector<std::string>{"1", "1", "2", "2"}));
    EXPECT_TRUE(page.by_id("b")->state.has(html::STATE_FOCUS));
    EXPECT_FALSE(page.by_id("a")->state.has(html::STATE_FOCUS));
    EXPECT_EQ(page.v.count_of("scroll_to_view_now"), 2);

    // The same element again changes nothing unless forced.
    page.log.clear();
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("b"), 0));
    EXPECT_TRUE(page.log.empty());
    // A forced call on the element that already has the focus runs a full loss and gain on it, so
    // behaviours see it leave and come back.
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("b"), 0, true));
    EXPECT_EQ(page.log, (event_log{"b 8000", "b 0", "b 8001", "b 1"}));
    EXPECT_EQ(page.v.count_of("scroll_to_view_now"), 2); // b was the last focus already
    // The depth has to be back at 0 once the calls have returned, the forced one included.
    EXPECT_EQ(page.v.focus_change_depth, 0);
}

// The behaviours are given after the first focus move, so the log begins with the loss and holds
// no gain of a.
TEST(ViewKeyboard, ALossThatIsVetoedKeepsTheFocus) {
    focus_page page("<div id=a tabindex=0>a</div><div id=b tabindex=0>b</div>");
    ASSERT_TRUE(page.v.set_focus_element(page.by_id("a"), 0));
    logging_behavior* a = page.give("a", "a");
    page.give("b", "b");
    a->react = [](block*, html::event& e) {
        if (e.code() == html::LOST_FOCUS) static_cast<html::event_focus&>(e).cancel = true;
    };
    // The call returns true although the veto kept the focus where it was. A true answer is
    // therefore no proof that the focus moved; callers that need to know must look at
    // focus_element.
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("b"), 0));
    EXPECT_EQ(page.focus(), "a");
    EXPECT_EQ(page.log, (event_log{"a 8000", "a 0"})); // b heard nothing
    EXPECT_EQ(page.id_of(page.v.last_focus_element.ptr()), "a");
}

TEST(ViewKeyboard, WhichElementTakesTheFocus) {
    focus_page page("<label id=l for='#name'>Name</label><div id=name tabindex=0>n</div>"
                    "<div id=outer tabindex=0><p id=inner>text</p></div>"
                    "<div id=owner tabindex=0>owner</div>"
                    "<div id=holder tabindex=0><div id=pop><span id=in_pop>x</span></div></div>"
                    "<div id=m tabindex=-1>m</div><p id=lone>lone</p>");
    // The label is not the focus target itself. Its for attribute names another element, and the
    // redirection is counted once in focus_redirected.
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("l"), 1));
    EXPECT_EQ(page.focus(), "name");
    EXPECT_EQ(page.v.focus_redirected, 1);

    EXPECT_TRUE(page.v.set_focus_element(page.by_id("inner"), 1));
    EXPECT_EQ(page.focus(), "outer"); // the nearest focusable ancestor

    // From a shown popup the climb crosses to its owner.
    block* pop = page.by_id("pop");
    // Marks pop as a shown popup by hand, with both the state and a record that pairs it with its
    // owner. The holder around pop is focusable too, so a climb through plain parents would stop
    // there; ending on owner proves that the popup record was followed.
    pop->state.set(html::STATE_POPUP);
    page.v.popups.push(html::popup_record{page.by_id("owner"), tool::handle<block>(pop)});
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("in_pop"), 1));
    EXPECT_EQ(page.focus(), "owner");

    // A negative tab index is reached by a call, not by Tab.
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("m"), 0));
    EXPECT_EQ(page.focus(), "m");

    // Nothing focusable above the element: with a focus nothing changes; the document is
    // focusable itself, so the climb always ends there otherwise.
    EXPECT_TRUE(page.v.set_focus_element(page.by_id("lone"), 0));
    EXPECT_EQ(page.focus(), "#doc");
    // Null takes the focus away from the document, and last_focus_element still names the element
    // that lost it.
    EXPECT_TRUE(page.v.set_focus_element(nullptr, 0));
    EXPECT_EQ(page.focus(), "-");
    EXPECT_EQ(page.id_of(page.v.last_focus_element.ptr()), "#doc");
}

// The default button is the last tab stop on the page, so a dialog that merely took the first stop
// would end on a and fail the first case.
TEST(ViewKeyboard, TheWindowsKeyboardFocus) {
    struct window_case {
        const char* what;
        int view_kind;
        const char* first_focus;
    } cases[] = {
        {"a dialog gives its default button the focus", 3, "ok"},
        {"another view gives the first tab stop the focus", 0, "a"},
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.what);
        focus_page page("<div id=a tabindex=0>a</div><div id=b tabindex=0>b</div>"
                        "<div id=ok role='default-button' tabindex=0>OK</div>");
        page.v.set_view_kind(c.view_kind);
        EXPECT_TRUE(page.v.on_window_focus(true));
        EXPECT_EQ(page.focus(), c.first_focus);
        // b is neither case's first choice. When the window gets its focus back, b can therefore
        // only come from the remembered element and not from choosing a start again.
        ASSERT_TRUE(page.v.set_focus_element(page.by_id("b"), 0));
        EXPECT_TRUE(page.v.on_window_focus(false));
        EXPECT_EQ(page.focus(), "-");
        EXPECT_EQ(page.id_of(page.v.last_focus_element.ptr()), "b");
        EXPECT_TRUE(page.v.on_window_focus(true)); // back to where it was
        EXPECT_EQ(page.focus(), "b");
    }
    // A view with no document loaded has nothing to focus and must answer false to both calls.
    html::recording_view empty;
    EXPECT_FALSE(empty.on_window_focus(true));
    EXPECT_FALSE(empty.on_key(html::KEY_DOWN, VK_TAB, 0));
}

TEST(ViewKeyboard, KeysGoToTheCurrentItemOfTheFocusScope) {
    focus_page page("<div id=list tabindex=0><div id=one>1</div><div id=two>2</div>"
                    "<div id=nested tabindex=0><div id=deep>3</div></div></div>");
    block* list = page.by_id("list");
    block* two = page.by_id("two");
    // deep is current, but it lies inside nested, which is focusable and so a scope of its own.
    // The search from list must not pick it up.
    page.by_id("deep")->state.set(html::STATE_CURRENT);
    ASSERT_TRUE(page.v.set_focus_element(list, 0));
    EXPECT_EQ(page.v.find_current_element(nullptr), nullptr); // a nested scope is its own

    two->state.set(html::STATE_CURRENT);
    // Null stands for the scope of the focus element. A call with an element inside the scope, as
    // with one below, finds the same current item.
    EXPECT_EQ(page.v.find_current_element(nullptr), two);
    EXPECT_EQ(page.v.find_current_element(page.by_id("one")), two);
    std::vector<std::string> targets;
    logging_behavior* b = page.give("two", "two");
    b->react = [&](block*, html::event& e) { targets.push_back(page.id_of(e.target.ptr())); };
    // The focus is on list, yet the key event has two as its target, once for each of its two
    // passes.
    page.press('A');
    EXPECT_EQ(targets, (std::vector<std::string>{"two", "two"}));

    // Another element becomes current: the old one loses CURRENT; itself again is no change.
    EXPECT_TRUE(page.v.set_current_element(page.by_id("one")));
    EXPECT_FALSE(two->state.has(html::STATE_CURRENT));
    // The state is set by hand here, so the call that follows meets an element that is current
    // already and answers false.
    page.by_id("one")->state.set(html::STATE_CURRENT);
    EXPECT_FALSE(page.v.set_current_element(page.by_id("one")));
}

TEST(ViewKeyboard, AKeyForAFocusElementThatLeftTheViewFallsToTheDocumentKeys) {
    focus_page page("<div id=a tabindex=0>a</div><div id=k accesskey='!K'>k</div>");
    // The handle keeps the element alive after it is removed from its parent, so it can still be
    // the view's focus element when the key arrives.
    tool::handle<block> a(page.by_id("a"));
    ASSERT_TRUE(page.v.set_focus_element(a.ptr(), 0));
    page.give<clicking_behavior>("k", "k");
    logging_behavior* gone = page.give("a", "a");
    ASSERT_TRUE(a->parent->remove_child(a.ptr()));
    EXPECT_TRUE(page.press('K'));
    EXPECT_EQ(page.focus(), "-");
    // The single line shows that the removed element heard neither the key nor a loss of focus.
    // The press itself cleared the stale focus and went on to the access keys.
    EXPECT_EQ(page.log, event_log{"k click 0"});
    (void)gone;
}

TEST(ViewKeyboard, InputMethodTextGoesToTheFocus) {
    focus_page page("<div id=a tabindex=0>a</div>");
    ASSERT_TRUE(page.v.set_focus_element(page.by_id("a"), 0));
    logging_behavior* a = page.give("a", "a", true);
    std::vector<std::string> seen;
    // The composition text comes as a range with a size, so the string is built from both and does
    // not rely on a terminating zero.
    a->react = [&](block*, html::event& e) {
        auto& k = static_cast<html::event_key&>(e);
        seen.push_back(
            std::string(
                tool::string(tool::ustring(k.composition_text.begin(), k.composition_text.size()))
                    .c_str()) +
            " " + std::to_string(k.composition_start) + " " + std::to_string(k.composition_end) +
            " " + std::to_string(k.composition_cursor) + " " + std::to_string(k.key_code()));
    };
    const char16_t text[] = u"kana";
    // The numbers after the text are its length, the start, the end and the cursor. The first
    // call, with false, arrives as code 3; the second, with true, as code 4. Its length of 2 takes
    // only "ka" from the same buffer, and its end of -1 is passed on unchanged.
    EXPECT_TRUE(page.v.on_ime_text(false, text, 4, 1, 3, 2));
    EXPECT_TRUE(page.v.on_ime_text(true, text, 2, 0, -1, 2));
    // The behaviour answers true on the first pass. The second pass still arrives, now with 10000
    // added to the code.
    EXPECT_EQ(page.log, (event_log{"a 8003", "a 10003", "a 8004", "a 10004"}));
    EXPECT_EQ(seen[0], "kana 1 3 2 0");
    // Each call adds two entries, one per pass, so index 2 is the first pass of the second call.
    EXPECT_EQ(seen[2], "ka 0 -1 2 0");
}

} // namespace
