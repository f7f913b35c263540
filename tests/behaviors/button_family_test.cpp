// The button family, the hyperlink and the accordion lists, driven by mouse and key scripts in
// a window view and checked against the behaviour events they post.
#include "tests/behaviors/behavior_fixtures.h"

#include "dom/html_state.h"

namespace {

using behavior_test::behavior_window;
using html::block;
// Loads a page, plays input steps on it and compares the logged event lines, together with state
// bits, focus and scroll position, with what is expected. SetUp loads the page for a test, and the
// table-driven tests load it again for each case, so a check toggled by one case does not reach
// the next. The number in a line is the event's reason: a press by mouse has 0 and one by key has
// 1, yet a push button's click has 1 either way and a clickable's has 0. Tests that add a
// behaviour of their own do so after the load, because it sits on an element of that document.
typedef std::vector<std::string> lines;

// Tests depend on where elements stand. p1 and p2 have different parents at the same depth, while
// m1 shares p1's parent, which lets grouping by tag and depth be told from grouping by parent. sw
// and mc share a parent, so one behaviour placed there hears both. The spans have no content, so
// their fixed size is what gives a click at the centre something to hit.
const char controls_page[] = R"(<html><head><style>
  body { margin: 0; }
  span.box { display: inline-block; width: 40px; height: 20px; }
  span.radio { behavior: radio; }
  span.menuradio { behavior: menuradio; }
  span.switch { behavior: switch; }
  span.menucheck { behavior: menucheck; }
  span.clickable { behavior: clickable; }
  span.field { display: inline-block; width: 40px; height: 20px; }
  a, label { display: inline-block; }
</style></head><body>
<div><button id=btn>Push</button> <input type=checkbox id=chk>
  <input type=checkbox id=tri mixed checked=undefined> <a href="#top" id=ln>link</a></div>
<div><input type=radio name=g id=g1 checked><input type=radio name=g id=g2 checked>
  <input type=radio name=g id=g3><input type=radio name=h id=h1 checked></div>
<div><span class="box radio" id=p1 checked></span><span class="box menuradio" id=m1 checked></span></div>
<div><span class="box radio" id=p2></span></div>
<div><span class="box switch" id=sw></span><span class="box menucheck" id=mc></span>
  <span class="field" id=field tabindex=0></span><span class="box clickable" id=ck></span></div>
<div><label for=lc id=lab>Label</label> <input type=checkbox id=lc>
  <label for=plain id=lab2>Plain</label> <span class=field id=plain tabindex=0></span></div>
<div><a href="#top" id=dl disabled>disabled link</a></div>
</body></html>)";

class ButtonFamily : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(controls_page);
    }
    bool has(const char* element, uint64_t bits) { return id(element)->state.has(bits); }
};

// One row of a table: "what" labels a failure, and "posted" is the complete log in order, so an
// empty list means that nothing may be logged.
struct script_case {
    const char* what;
    lines steps;
    lines posted;
};

// A click needs a release that matches its press: Space down and Return up leaves the press alone.
// Where the state changes, "changed" comes before "click"; a switch changes on the press (reason
// 0), a check on the release (reason 1). A radio that is already checked clicks without "changed",
// and a label passes on the click but no press.
TEST_F(ButtonFamily, InputScriptsPostTheirEvents) {
    const script_case cases[] = {
        {"a click on a check", {"click chk"}, {"press 0 chk", "changed 1 chk", "click 1 chk"}},
        {"a click on a push button", {"click btn"}, {"press 0 btn", "click 1 btn"}},
        {"released outside", {"down btn", "out", "up"}, {"press 0 btn"}},
        {"back inside before the release",
         {"down btn", "out", "move btn", "up"},
         {"press 0 btn", "click 1 btn"}},
        {"Space down and up", {"focus btn", "key space"}, {"press 1 btn", "click 1 btn"}},
        {"Return down and up", {"focus btn", "key return"}, {"press 1 btn", "click 1 btn"}},
        {"Space down, Return up", {"focus btn", "keydown space", "keyup return"}, {"press 1 btn"}},
        {"Ctrl+Space", {"focus btn", "ctrl+key space"}, {}},
        {"a checked radio clicked again", {"click g1"}, {"press 0 g1", "click 1 g1"}},
        {"a switch turns on when pressed", {"down sw"}, {"press 0 sw", "changed 0 sw"}},
        {"a menucheck toggles on release",
         {"click mc"},
         {"press 0 mc", "changed 1 mc", "click 1 mc"}},
        {"a label for a check", {"click lab"}, {"changed 1 lc", "click 1 lc"}},
        {"a link clicked", {"click ln"}, {"link 0 ln"}},
        {"a link released outside", {"down ln", "out", "up"}, {}},
        {"a link left and entered again", {"down ln", "out", "move ln", "up"}, {"link 0 ln"}},
        {"Enter on a link", {"focus ln", "key return"}, {"link 1 ln"}},
        {"Enter down, Space up on a link", {"focus ln", "keydown return", "keyup space"}, {}},
        {"Ctrl+Enter on a link", {"focus ln", "ctrl+key return"}, {}},
    };
    // load() also clears the log, so the comparison covers this case's steps alone.
    for (const script_case& c : cases) {
        SCOPED_TRACE(c.what);
        load(controls_page);
        run(c.steps);
        EXPECT_EQ(events, c.posted);
    }
}

// The link's HYPERLINK_CLICK reaches the document, which follows the link: a fragment far
// down the page scrolls into view.
TEST_F(ButtonFamily, AClickedLinkIsFollowed) {
    // Replaces the page from SetUp. The 3000px block puts the target far below the window, so the
    // view has to scroll to show it.
    load(R"(<html><body style="margin:0"><a href="#end" id=go style="display:inline-block">go</a>
      <div style="height:3000px"></div><div id=end>end</div></body></html>)");
    ASSERT_EQ(v()->document_scroll_pos().y, 0);
    run({"click go"});
    EXPECT_EQ(events, (lines{"link 0 go"}));
    // The target is the last thing on the page, so the scroll stops short of it by roughly the
    // window's height; a lower bound avoids depending on that height.
    EXPECT_GT(v()->document_scroll_pos().y, 2000);
}

// Walks one full cycle by clicks: mixed, checked, unchecked, mixed again. STATE_EMPTY is the bit
// that stands for mixed, and it is never expected together with STATE_CHECKED.
TEST_F(ButtonFamily, ChecksToggleAndTriStateCyclesThroughMixed) {
    html::layout_view* view = v();
    tool::value value;
    // A mixed check reads as null, the same value that makes it mixed when it is set below.
    ASSERT_TRUE(view->get_element_value(id("tri"), value));
    EXPECT_TRUE(value.is_null());
    EXPECT_TRUE(has("tri", html::STATE_EMPTY));
    run({"click tri"});
    EXPECT_TRUE(has("tri", html::STATE_CHECKED));
    EXPECT_FALSE(id("tri")->state.has(html::STATE_EMPTY));
    run({"click tri"});
    EXPECT_FALSE(has("tri", html::STATE_CHECKED | html::STATE_EMPTY));
    run({"click tri"});
    EXPECT_TRUE(has("tri", html::STATE_EMPTY));
    EXPECT_FALSE(has("tri", html::STATE_CHECKED));

    // A value on a tri-state check: true checks it (no longer mixed), null makes it mixed;
    // null on a plain check unchecks it.
    ASSERT_TRUE(view->set_element_value(id("tri"), tool::value::make_bool(true)));
    EXPECT_TRUE(has("tri", html::STATE_CHECKED));
    EXPECT_FALSE(has("tri", html::STATE_EMPTY));
    ASSERT_TRUE(view->set_element_value(id("tri"), tool::value::make_null()));
    EXPECT_TRUE(has("tri", html::STATE_EMPTY));
    run({"click chk"});
    ASSERT_TRUE(has("chk", html::STATE_CHECKED));
    ASSERT_TRUE(view->set_element_value(id("chk"), tool::value::make_null()));
    EXPECT_FALSE(has("chk", html::STATE_CHECKED));
    // Two clicks tell the cycles apart: a plain check goes from unchecked to checked and back,
    // while a tri-state one would pass through mixed and end up checked.
    run({"click chk", "click chk"});
    EXPECT_FALSE(has("chk", html::STATE_CHECKED));
}

TEST_F(ButtonFamily, ChoosingARadioUnchecksEveryOtherMemberOfItsGroup) {
    // The page starts with two checked members of group g.
    ASSERT_TRUE(has("g1", html::STATE_CHECKED));
    ASSERT_TRUE(has("g2", html::STATE_CHECKED));
    run({"click g3"});
    // g1 and g2 lose their checks without a line of their own; the chosen radio alone posts
    // "changed".
    EXPECT_EQ(events, (lines{"press 0 g3", "changed 1 g3", "click 1 g3"}));
    EXPECT_TRUE(has("g3", html::STATE_CHECKED));
    EXPECT_FALSE(has("g1", html::STATE_CHECKED));
    EXPECT_FALSE(has("g2", html::STATE_CHECKED));
    // Another name is another group.
    EXPECT_TRUE(has("h1", html::STATE_CHECKED));
}

// Both p1 and m1 have to start checked, or their state after the click on p2 would prove nothing.
TEST_F(ButtonFamily, UnnamedRadiosGroupByTagAndDepthButNotWithMenuRadios) {
    ASSERT_TRUE(has("p1", html::STATE_CHECKED));
    ASSERT_TRUE(has("m1", html::STATE_CHECKED));
    run({"click p2"});
    EXPECT_TRUE(has("p2", html::STATE_CHECKED));
    EXPECT_FALSE(has("p1", html::STATE_CHECKED)); // same tag, same depth, another parent
    EXPECT_TRUE(has("m1", html::STATE_CHECKED));  // a menuradio is not a radio's group
}

// The log is cleared while the button is still held, so the last comparison sees what the release
// posts: a click and no second "changed".
TEST_F(ButtonFamily, ASwitchClicksOnReleaseAfterTurningOn) {
    run({"down sw"});
    EXPECT_TRUE(has("sw", html::STATE_CHECKED));
    events.clear();
    run({"up"});
    EXPECT_EQ(events, (lines{"click 1 sw"}));
}

// Three lines after a second of holding mean the first press and at least two repeats. The exact
// count is left open, so the test does not depend on the repeat interval.
TEST_F(ButtonFamily, HoldingAButtonRepeatsItsPressOnTheClock) {
    run({"down btn", "wait 1000"});
    ASSERT_GE(events.size(), 3u);
    run({"up"});
    EXPECT_EQ(events.back(), "click 1 btn");
    // With the click taken off the end, whatever remains must be a press, so a stray event among
    // the repeats fails the loop below.
    events.pop_back();
    for (const std::string& e : events)
        EXPECT_EQ(e, "press 0 btn");

    // The clickable repeats as well, and its release clicks.
    events.clear();
    run({"down ck", "wait 1000", "up"});
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "press 0 ck");
    EXPECT_EQ(events.back(), "click 0 ck");
}

// The field is given the focus first, so that "unchanged" can be told from "nothing focused". The
// push button at the end shows that a click can move the focus on this page.
TEST_F(ButtonFamily, AClickableLeavesTheFocusWhereItWas) {
    run({"focus field"});
    ASSERT_EQ(v()->focus_element.ptr(), id("field"));
    run({"click ck"});
    EXPECT_EQ(events, (lines{"press 0 ck", "click 0 ck"}));
    EXPECT_EQ(v()->focus_element.ptr(), id("field"));
    // A push button takes it.
    run({"click btn"});
    EXPECT_EQ(v()->focus_element.ptr(), id("btn"));
}

// The cursor is over the label, not over lc, so the hover bit on lc can only have been passed on.
// Moving out has to clear it there too.
TEST_F(ButtonFamily, ALabelForwardsHoverAndClickToItsControl) {
    run({"move lab"});
    EXPECT_TRUE(has("lc", html::STATE_HOVER));
    run({"click lab"});
    EXPECT_TRUE(has("lc", html::STATE_CHECKED));
    run({"out"});
    EXPECT_FALSE(has("lc", html::STATE_HOVER));
}

// The span "plain" has a tabindex but no behaviour from the style sheet, so the label's click has
// nothing to activate. The focus moves instead, and no event is logged.
TEST_F(ButtonFamily, ALabelWhoseControlTakesNoClickGivesItTheFocus) {
    run({"click lab2"});
    EXPECT_EQ(v()->focus_element.ptr(), id("plain"));
    EXPECT_EQ(events, lines{});
}

// A menucheck leaves the mouse events unanswered, so that an enclosing menu hears them too; a
// check answers them.
TEST_F(ButtonFamily, AMenuCheckLeavesTheMouseToItsMenu) {
    // Sits on the parent of the clicked elements and notes, as a mouse-down bubbles up, whether an
    // element below has already answered it. The sinking pass is ignored because the child has not
    // had its turn by then. Returning false leaves the event as it was found.
    class handled_log : public html::ctl {
    public:
        tool::string name() const override { return tool::string(" handled log"); }
        int class_number() const override { return 1; }
        bool on_mouse(html::view* view, block* e, html::event_mouse& ev) override {
            (void)view;
            (void)e;
            if (ev.plain_code() == html::MOUSE_DOWN && !(ev.code() & html::SINKING))
                seen.push_back(ev.is_handled() ? "handled" : "open");
            return false;
        }
        std::vector<std::string> seen;
    };
    // The handle keeps the object within reach after it is given to the element, so that "seen"
    // can be read once the script has run.
    tool::handle<handled_log> menu(new handled_log());
    id("mc")->parent->append_behavior(v(), menu.ptr());
    run({"click mc", "click sw"});
    // One entry per click, in order: mc left its mouse-down open, sw had handled it.
    EXPECT_EQ(menu->seen, (lines{"open", "handled"}));
    EXPECT_TRUE(has("mc", html::STATE_CHECKED));
}

// The numbers are written out, so a renumbering fails here. The clickable shares 4 with the push
// button and still refuses the focus, which shows that the type number does not decide
// focusability; the disabled attribute is what sets dl apart from ln. "behaviors" is the head of a
// linked list, so the question goes to the element's first behaviour.
TEST_F(ButtonFamily, TypeNumbersAndFocusability) {
    EXPECT_EQ(id("btn")->ui_class(), 4);
    EXPECT_EQ(id("chk")->ui_class(), 5);
    EXPECT_EQ(id("g1")->ui_class(), 6);
    EXPECT_EQ(id("ck")->ui_class(), 4);
    EXPECT_EQ(id("lab")->ui_class(), 38);
    EXPECT_EQ(id("ln")->ui_class(), 18);
    EXPECT_TRUE(id("btn")->behaviors->is_focusable(id("btn")));
    EXPECT_FALSE(id("ck")->behaviors->is_focusable(id("ck")));
    EXPECT_TRUE(id("ln")->behaviors->is_focusable(id("ln")));
    EXPECT_FALSE(id("dl")->behaviors->is_focusable(id("dl")));
}

TEST_F(ButtonFamily, AClickHandlerMayRemoveItsButton) {
    // A behaviour on the body takes the button out of the document when it hears the press.
    class remover : public html::ctl {
    public:
        tool::string name() const override { return tool::string(" remover"); }
        int class_number() const override { return 1; }
        bool on_event(html::view* view, block* e, html::event_behavior& ev) override {
            (void)view;
            (void)e;
            // plain_code() leaves out the phase, so sinking and bubbling events both get this far;
            // the parent test skips a target that is no longer in the tree.
            if (ev.plain_code() != html::BUTTON_PRESS || !ev.target || !ev.target->parent)
                return false;
            ev.target->parent->remove_child(ev.target.ptr());
            return true;
        }
    };
    // Two levels up from the button: its div, then the body.
    block* body = id("btn")->parent->parent;
    body->append_behavior(v(), new remover());
    // After the button has gone, the key press and the click on chk check that input still works.
    // The remover is not tied to btn: the press that chk posts takes chk out as well.
    run({"click btn", "key space", "click chk"});
    EXPECT_EQ(v()->root_element()->find_by_id(tool::ustring("btn"), true), nullptr);
}

// List z marks two items as default, z2 and z4, so the test can see which one wins; x and y mark
// none. Captions and bodies have ids of their own, so a step can press either part of an item.
const char lists_page[] = R"(<html><head><style>
  body { margin: 0; }
  div.expandable { behavior: expandable-list; }
  div.collapsible { behavior: collapsible-list; }
  caption { display: block; height: 16px; }
  p { margin: 0; height: 16px; }
</style></head><body>
<div class=expandable id=x>
  <div id=x1><caption id=xc1>one</caption><p id=xb1>body</p></div>
  <div id=x2><caption id=xc2>two</caption><p id=xb2>body</p></div>
  <div id=x3><caption id=xc3>three</caption><p id=xb3>body</p></div>
</div>
<div class=collapsible id=y>
  <div id=y1><caption id=yc1>one</caption><p id=yb1>body</p></div>
  <div id=y2><caption id=yc2>two</caption><p id=yb2>body</p></div>
</div>
<div class=expandable id=z>
  <div id=z1><caption>a</caption></div><div id=z2 default><caption>b</caption></div>
  <div id=z3><caption>c</caption></div><div id=z4 default><caption>d</caption></div>
</div>
</body></html>)";

class Lists : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(lists_page);
    }
    // "+" expanded, "-" collapsed, "?" neither, per item.
    std::string states(const char* list) {
        std::string out;
        block* l = id(list);
        for (int i = 0; i < l->children.size(); ++i) {
            block* item = l->children[i].ptr();
            // Line breaks in the markup between items can become text children; counted as items,
            // they would add a "?" to the result.
            if (!item || item->tag == html::tag_text) continue;
            // Expanded is tested first, so an item with both bits would read "+".
            out += item->state.has(html::STATE_EXPANDED)    ? "+"
                   : item->state.has(html::STATE_COLLAPSED) ? "-"
                                                            : "?";
        }
        return out;
    }
};

// In z the later default, z4, wins and z2 stays collapsed. List x, without a default, must read
// "-" and not "?": its items carry the collapsed bit from the start.
TEST_F(Lists, TheLastDefaultItemStartsExpanded) {
    EXPECT_EQ(states("z"), "---+");
    EXPECT_EQ(states("x"), "---");
}

// "after" is the states() string of the named list once the steps have run, while "posted" is the
// log of the whole page.
struct list_case {
    const char* what;
    const char* list;
    lines steps;
    const char* after;
    lines posted;
};

// With nothing expanded, Down opens the first item and Up the last; at either end the keys do not
// wrap and post nothing more. Moving between items in the expandable list logs the old item's
// "collapsed" before the new one's "expanded". The collapsible list closes the old item as well
// ("-+") but logs no "collapsed" for it; that line appears when the expanded caption itself is
// pressed again.
TEST_F(Lists, KeysAndCaptionPresses) {
    const list_case cases[] = {
        {"Down without an expanded item", "x", {"focus x", "key down"}, "+--", {"expanded 0 x1"}},
        {"Up without an expanded item", "x", {"focus x", "key up"}, "--+", {"expanded 0 x3"}},
        {"Up on the first item", "x", {"focus x", "key down", "key up"}, "+--", {"expanded 0 x1"}},
        {"Down on the last item", "x", {"focus x", "key up", "key down"}, "--+", {"expanded 0 x3"}},
        {"from one item to the next",
         "x",
         {"click xc1", "click xc2"},
         "-+-",
         {"expanded 0 x1", "collapsed 0 x1", "expanded 0 x2"}},
        {"the expanded caption again", "x", {"click xc1", "click xc1"}, "+--", {"expanded 0 x1"}},
        {"a press in an item's body", "x", {"click xb2"}, "---", {}},
        {"collapsible: the expanded caption again",
         "y",
         {"click yc1", "click yc1"},
         "--",
         {"expanded 0 y1", "collapsed 0 y1"}},
        {"collapsible: from one item to the next",
         "y",
         {"click yc1", "click yc2"},
         "-+",
         {"expanded 0 y1", "expanded 0 y2"}},
    };
    // Without a fresh page, an item left open by one case would spoil the next, such as "Up
    // without an expanded item" after x1 has been opened.
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.what);
        load(lists_page);
        run(c.steps);
        EXPECT_EQ(states(c.list), c.after);
        EXPECT_EQ(events, c.posted);
    }
}

} // namespace
