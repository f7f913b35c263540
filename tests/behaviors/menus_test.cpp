// Menus in a window view on the manual clock: the bar's hover rule, key tables with wrap-around
// and submenus, the 50 and 400 ms timers, choosing items, disabled items; the owner button's
// menu and the selector's value and caption.
#include "tests/behaviors/behavior_fixtures.h"

#include "behaviors/menu_ctl.h"
#include "core/tool_utf.h"
#include "dom/html_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using behavior_test::behavior_window;
using html::block;
typedef std::vector<std::string> lines;

// Three shapes of bar item: `file` nests a submenu under `recent` and puts the disabled `gone`
// just before `quit`, `edit` has a flat menu, and `help` has none, which makes it a leaf. The key
// tests count on this order, so a new or moved item changes their expected ids.
const char menus_page[] = R"(<html><head><style>
  body { margin: 0; }
  ul#bar { behavior: menu-bar; flow: horizontal; margin: 0; padding: 0; height: 24px; }
  ul#bar > li { display: block; width: 60px; height: 20px; }
  menu.popup li { width: 100px; height: 20px; padding: 0; }
</style></head><body>
<ul id=bar>
  <li id=file>File
    <menu class=popup id=file-menu>
      <li id=open>Open</li>
      <li id=recent>Recent
        <menu class=popup id=recent-menu><li id=r1>One</li><li id=r2>Two</li></menu>
      </li>
      <li id=gone disabled>Gone</li>
      <li id=quit>Quit</li>
    </menu>
  </li>
  <li id=edit>Edit
    <menu class=popup id=edit-menu><li id=cut>Cut</li><li id=copy>Copy</li></menu>
  </li>
  <li id=help>Help</li>
</ul>
<div style="height: 300px"></div>
</body></html>)";

// The page is loaded anew for each test, so no open menu or current item carries over from one
// test to the next.
class Menus : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(menus_page);
    }
    // The flag sits on the menu element, not on the item that owns it: pass "file-menu" here, but
    // "file" to current().
    bool shown(const char* name) { return id(name)->state.has(html::STATE_POPUP); }
    bool current(const char* name) { return id(name)->state.has(html::STATE_CURRENT); }
    // The id of the menu's current item, "-" for none.
    std::string current_of(const char* menu) {
        block* item = html::menus::current_item(id(menu));
        if (!item) return "-";
        // The text is copied into the returned std::string before the temporary that c_str()
        // points into is destroyed.
        return tool::to_utf8(item->attributes.value_or_empty(html::attr_id)).c_str();
    }
    // Only the events of one kind.
    lines only(const char* kind) {
        // The comparison takes in the space after the kind: "active" is matched as the seven
        // characters "active ", so a longer kind that merely starts with the same letters is left
        // out.
        lines out;
        for (const std::string& e : events)
            if (e.compare(0, std::strlen(kind) + 1, std::string(kind) + " ") == 0) out.push_back(e);
        return out;
    }
};

TEST_F(Menus, TheBarOpensNothingOnHoverUntilAClick) {
    // Each wait is twice the 50 ms open timer, so a menu that hover could open would be showing by
    // now.
    run({"move file", "wait 100", "move edit", "wait 100"});
    EXPECT_FALSE(shown("file-menu"));
    EXPECT_FALSE(shown("edit-menu"));
    run({"click file"});
    EXPECT_TRUE(shown("file-menu"));
    // The drop-down lies under its item.
    gool::rect item = id("file")->view_rect(v());
    gool::rect drop = id("file-menu")->view_rect(v());
    EXPECT_GE(drop.top, item.bottom);
    // Two pixels of slack to the right leave room for a small inset of the drop-down.
    EXPECT_LE(drop.left, item.left + 2);
    // No click this time: with one drop-down open, moving along the bar is enough to swap it for
    // the neighbour's.
    run({"move edit"});
    EXPECT_FALSE(shown("file-menu"));
    EXPECT_TRUE(shown("edit-menu"));
    EXPECT_TRUE(current("edit"));
}

// One row of the key table. The keys run after a click has opened the file menu. `recent_current`
// is compared only when `recent_shown` is true, so the "-" in the other rows is a filler.
struct key_case {
    const char* what;
    lines keys;
    const char* file_menu_current;
    bool recent_shown;
    const char* recent_current;
    bool file_shown;
};

// With no item current, down starts at the top and up at the bottom. Three downs go open, recent,
// quit, because `gone` is skipped. In the last row the closed drop-down still has `recent` as its
// current item.
TEST_F(Menus, KeyTablesInADropDown) {
    const key_case cases[] = {
        {"down takes the first item", {"key down"}, "open", false, "-", true},
        {"up takes the last", {"key up"}, "quit", false, "-", true},
        {"down past the last wraps", {"key up", "key down"}, "open", false, "-", true},
        {"the disabled item is passed over",
         {"key down", "key down", "key down"},
         "quit",
         false,
         "-",
         true},
        {"right opens the submenu with its first item",
         {"key down", "key down", "key right"},
         "recent",
         true,
         "r1",
         true},
        {"down moves inside the open submenu",
         {"key down", "key down", "key right", "key down"},
         "recent",
         true,
         "r2",
         true},
        {"left closes it and the item stays current",
         {"key down", "key down", "key right", "key left"},
         "recent",
         false,
         "-",
         true},
        {"escape closes only the innermost",
         {"key down", "key down", "key right", "key escape"},
         "recent",
         false,
         "-",
         true},
        {"escape twice closes the drop-down too",
         {"key down", "key down", "key right", "key escape", "key escape"},
         "recent",
         false,
         "-",
         false},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page for each row, since the row before may leave menus open and items current.
        load(menus_page);
        run({"click file"});
        ASSERT_TRUE(shown("file-menu"));
        run(c.keys);
        EXPECT_EQ(current_of("file-menu"), c.file_menu_current);
        EXPECT_EQ(shown("recent-menu"), c.recent_shown);
        if (c.recent_shown) {
            EXPECT_EQ(current_of("recent-menu"), c.recent_current);
        }
        EXPECT_EQ(shown("file-menu"), c.file_shown);
    }
}

TEST_F(Menus, ReturnOnABarItemOpensItUnhandled) {
    (void)v()->set_focus_element(id("bar"), 0);
    // The current item is set by hand, so RETURN is tested without the mouse or arrow keys having
    // opened anything first.
    id("edit")->state.set(html::STATE_CURRENT);
    html::event_key key(id("bar"), html::KEY_DOWN, VK_RETURN, 0);
    html::ctl* bar = id("bar")->find_behavior("menu-bar");
    ASSERT_NE(bar, nullptr);
    // The handler is called directly because its answer is under test: false, although the menu
    // does open, with its first item current.
    EXPECT_FALSE(bar->on_key(v(), id("bar"), key));
    EXPECT_TRUE(shown("edit-menu"));
    EXPECT_EQ(current_of("edit-menu"), "cut");
    // On a leaf, RETURN chooses it and is handled.
    run({"key escape"});
    // The flag is moved by hand, cleared on `edit` before `help` gets it, so that the bar has a
    // single current item when RETURN arrives.
    id("edit")->state.clear(html::STATE_CURRENT);
    id("help")->state.set(html::STATE_CURRENT);
    html::event_key again(id("bar"), html::KEY_DOWN, VK_RETURN, 0);
    EXPECT_TRUE(bar->on_key(v(), id("bar"), again));
    run({"wait 10"});
    // The number in the event tells how the item was chosen: 1 here for the keyboard, 0 where a
    // test clicks with the mouse.
    EXPECT_EQ(only("menu-click"), (lines{"menu-click 1 help"}));
}

TEST_F(Menus, TheOpenAndCloseTimersRunOnTheClock) {
    run({"click file", "move recent"});
    // 30 ms of posted work ran after the move: the 50 ms open timer has not fired yet.
    EXPECT_FALSE(shown("recent-menu"));
    // With the 30 ms already run this makes 60, past the open timer's 50.
    run({"wait 30"});
    EXPECT_TRUE(shown("recent-menu"));
    // Onto another item: the submenu gets the 400 ms close timer.
    run({"move quit", "wait 300"});
    EXPECT_TRUE(shown("recent-menu"));
    // The submenu was still open some 330 ms after the pointer left; another 100 goes past the
    // close timer's 400.
    run({"wait 100"});
    EXPECT_FALSE(shown("recent-menu"));
    // Back on the item before the timer runs out: it keeps waiting while the item is current.
    run({"move recent", "wait 60"});
    ASSERT_TRUE(shown("recent-menu"));
    // The pointer returns well before 400 ms are up, then stays for 500, so the close timer's time
    // passes while `recent` is current.
    run({"move quit", "wait 100", "move recent", "wait 500"});
    EXPECT_TRUE(shown("recent-menu"));
}

TEST_F(Menus, ChoosingALeafClosesTheChainAndADisabledItemSendsNothing) {
    // The 60 ms wait lets the submenu open, so that `r2` is there to be clicked.
    run({"click file", "move recent", "wait 60", "click r2"});
    EXPECT_EQ(only("menu-click"), (lines{"menu-click 0 r2"}));
    EXPECT_FALSE(shown("recent-menu"));
    EXPECT_FALSE(shown("file-menu"));

    // Drops the event of `r2`, so the empty list expected below speaks for the disabled item
    // alone.
    events.clear();
    run({"click file"});
    html::menu_ctl* menu = html::menu_ctl::of(id("file-menu"));
    ASSERT_NE(menu, nullptr);
    // The answer is true even for a disabled item, so it does not tell whether a menu-click was
    // sent.
    EXPECT_TRUE(menu->activate_item(v(), id("file-menu"), id("gone"), true));
    run({"click gone"});
    EXPECT_TRUE(only("menu-click").empty());
    EXPECT_TRUE(shown("file-menu"));
}

TEST_F(Menus, ItemsThatBecomeCurrentAreAnnounced) {
    run({"click file", "key down"});
    lines active = only("active");
    // Only the first and last announcements are pinned; others may come between them.
    ASSERT_GE(active.size(), 2u);
    EXPECT_EQ(active.front(), "active 0 file");
    EXPECT_EQ(active.back(), "active 0 open");
}

// A context menu that the view opens for an element (its style's "context-menu" selector) is a
// menu: keys move in it and choose its items, which closes it.
TEST_F(Menus, AContextMenuActs) {
    load(R"(<html><head><style>
      body { margin: 0; }
      #area { height: 100px; context-menu: "#ctx"; }
      menu.context li { width: 80px; height: 20px; }
    </style></head><body><div id=area>area</div>
    <menu class=context id=ctx><li id=c1>One</li><li id=c2>Two</li></menu></body></html>)");
    run({"move area"});
    gool::point p = centre(id("area"));
    ASSERT_TRUE(v()->on_context_menu(p.x, p.y));
    run({"wait 10"});
    ASSERT_TRUE(shown("ctx"));
    // Nothing is current yet, so up takes the last item, as in a drop-down.
    run({"key up"});
    EXPECT_EQ(current_of("ctx"), "c2");
    run({"key return"});
    EXPECT_FALSE(shown("ctx"));
    EXPECT_EQ(only("menu-click"), (lines{"menu-click 1 c2"}));
}

// --- The owner button and the selector ---

const char buttons_page[] = R"(<html><head><style>
  body { margin: 0; }
  button { width: 80px; height: 24px; }
  li { width: 80px; height: 20px; }
</style></head><body>
<div style="height: 200px"></div>
<button type=menu id=up align-popup=top>Up<menu class=popup id=up-menu><li id=u1>One</li><li id=u2>Two</li></menu></button>
<button type=menu id=down>Down<menu class=popup id=down-menu><li id=d1>One</li></menu></button>
<button type=selector id=pick value=b><menu id=pick-menu>
  <li id=pa value=a>Apple</li><li id=pb value=b>Banana</li><li id=pc>Cherry</li></menu></button>
</body></html>)";

// The page keeps 200 pixels free above the buttons, so the menu of `up`, two items of 20 pixels,
// has room to open upwards.
class OwnerButtons : public behavior_window {
protected:
    void SetUp() override {
        behavior_window::SetUp();
        load(buttons_page);
    }
    bool shown(const char* name) { return id(name)->state.has(html::STATE_POPUP); }
    std::string caption() {
        block* c = html::popup_selector_ctl::caption_of(id("pick"));
        // This text matches no item, so a missing caption shows up as a plain mismatch instead of
        // a null access.
        if (!c) return "(none)";
        tool::ustring t;
        c->get_text(t);
        return tool::to_utf8(t.trim()).c_str();
    }
};

TEST_F(OwnerButtons, AlignPopupTopOpensAboveAndOtherwiseBelow) {
    run({"click up"});
    ASSERT_TRUE(shown("up-menu"));
    EXPECT_LE(id("up-menu")->view_rect(v()).bottom, id("up")->view_rect(v()).top);
    // Opened with the mouse: no item is current.
    EXPECT_FALSE(id("u1")->state.has(html::STATE_CURRENT));
    // Escape closes the first menu, so the next click starts with none open.
    run({"key escape", "click down"});
    ASSERT_TRUE(shown("down-menu"));
    EXPECT_GE(id("down-menu")->view_rect(v()).top, id("down")->view_rect(v()).bottom);
}

TEST_F(OwnerButtons, APressWhileOpenClosesAndTheReleaseDoesNotReopen) {
    run({"click down"});
    ASSERT_TRUE(shown("down-menu"));
    // A click split into its halves, to look at the menu between them. The first word is the press
    // and the second the button's id; the bare "up" below is the release, not the button `up`.
    run({"down down"});
    EXPECT_FALSE(shown("down-menu"));
    run({"up"});
    EXPECT_FALSE(shown("down-menu"));
    // The release is ignored only once: the next full click opens the menu again.
    run({"click down"});
    EXPECT_TRUE(shown("down-menu"));
}

TEST_F(OwnerButtons, TheKeyboardOpensWithTheFirstItemCurrent) {
    // The first "down" is the button's id, the second the arrow key.
    run({"focus down", "key down"});
    ASSERT_TRUE(shown("down-menu"));
    EXPECT_TRUE(id("d1")->state.has(html::STATE_CURRENT));
    run({"key return"});
    EXPECT_FALSE(shown("down-menu"));
    EXPECT_NE(std::find(events.begin(), events.end(), "menu-click 1 d1"), events.end());
}

TEST_F(OwnerButtons, TheSelectorShowsAndTakesValues) {
    // The caption comes from the button's value=b, which matches the item Banana, before any menu
    // has been opened.
    EXPECT_EQ(caption(), "Banana");
    run({"click pick"});
    ASSERT_TRUE(shown("pick-menu"));
    EXPECT_TRUE(id("pb")->state.has(html::STATE_CHECKED));
    events.clear();
    run({"click pa"});
    EXPECT_FALSE(shown("pick-menu"));
    EXPECT_EQ(caption(), "Apple");
    // The choice is also written back to the button's value attribute.
    EXPECT_STREQ(tool::to_utf8(id("pick")->attributes.value_or_empty(html::attr_value)).c_str(),
                 "a");
    EXPECT_NE(std::find(events.begin(), events.end(), "changed 0 pick"), events.end());
    // An item without a value changes nothing.
    events.clear();
    // `pc` has no value attribute, so the caption stays Apple rather than turning to Cherry, and
    // no "changed" is sent.
    run({"click pick", "click pc"});
    EXPECT_EQ(caption(), "Apple");
    EXPECT_EQ(std::find(events.begin(), events.end(), "changed 0 pick"), events.end());
    // set_value: a known value is shown, an unknown one answers false and changes nothing.
    EXPECT_TRUE(v()->set_element_value(id("pick"), tool::value::make_string(u"b")));
    EXPECT_EQ(caption(), "Banana");
    html::ctl* selector = id("pick")->find_behavior("popup-selector");
    ASSERT_NE(selector, nullptr);
    // Asked of the behavior itself, to see its own answer to a value that no item has.
    EXPECT_FALSE(selector->set_value(v(), id("pick"), tool::value::make_string(u"zzz")));
    EXPECT_EQ(caption(), "Banana");
    tool::value now;
    EXPECT_TRUE(v()->get_element_value(id("pick"), now));
    // The value read back is still the last one accepted, not the refused "zzz".
    EXPECT_STREQ(tool::to_utf8(now.to_string()).c_str(), "b");
}

} // namespace
