// Popups in the view: placement codes and keypad forms against anchors (flips at the work
// area's edges, right-to-left anchors, margins), showing at a point and free-standing, which
// popups a new one closes, and what hiding repairs: the behaviour events, the hover, the focus
// and the anchor's OWNS_POPUP, which lasts until the view runs its tasks.
#include "tests/view/view_fixtures.h"
#include "tests/view/view_popup_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html::block;
using namespace html;
using popup_test::popup_page;

// Anchors of 80 x 20 at (100, 100), near the bottom (100, 740), near the right edge (990, 300)
// and right to left at (500, 100); popups of 100 x 50 content with a border of 1 and a padding
// of 2 (a border box of 106 x 56), one with margins of 5.
const char* page_markup = R"(<html><style>
body { margin: 0; }
div { display: block; }
.anchor { position: absolute; width: 80px; height: 20px; }
#a { left: 100px; top: 100px; }
#low { left: 100px; top: 740px; }
#edge { left: 930px; top: 300px; }
#rtl { left: 500px; top: 100px; direction: rtl; }
.pop { position: popup; width: 100px; height: 50px; border: 1px solid black; padding: 2px;
       margin: 0; }
#spaced { margin: 5px; }
</style><body>
<div class="anchor" id="a" tabindex="0"></div>
<div class="anchor" id="low"></div>
<div class="anchor" id="edge"></div>
<div class="anchor" id="rtl"></div>
<div class="pop" id="menu" tabindex="-1"><div id="inside" style="width: 20px; height: 10px"></div></div>
<div class="pop" id="spaced"></div>
<div class="pop" id="other" tabindex="-1"></div>
<div class="pop" id="third"></div>
</body></html>)";

struct placement_case {
    const char* name;
    const char* anchor;
    const char* popup;
    uint32_t placement;
    uint32_t word_after;
    gool::point content; // the popup's content origin in view coordinates
};

TEST(ViewPopups, PlacementCodesFlipAtTheWorkAreaAndFollowRightToLeftAnchors) {
    const std::vector<placement_case> cases = {
        {"2 below", "a", "menu", 2, 2, {103, 123}},
        {"2 near the bottom opens above", "low", "menu", 2, 8, {103, 687}},
        {"8 above", "a", "menu", 8, 8, {103, 47}},
        {"2 right to left aligns the right edges", "rtl", "menu", 2, 2, {477, 123}},
        {"8 right to left", "rtl", "menu", 8, 8, {477, 47}},
        {"1 bottom-left on bottom-left", "a", "menu", 1, 1, {103, 67}},
        {"3 bottom-right on bottom-right", "a", "menu", 3, 3, {77, 67}},
        {"4 middle-left on middle-left", "a", "menu", 4, 4, {103, 84}},
        {"4 at the right edge flips to 6", "edge", "menu", 4, 6, {907, 284}},
        {"5 centre on centre", "a", "menu", 5, 5, {89, 84}},
        {"6 middle-right on middle-right", "a", "menu", 6, 6, {77, 84}},
        {"7 top-left on top-left", "a", "menu", 7, 7, {103, 103}},
        {"9 top-right on top-right", "a", "menu", 9, 9, {77, 103}},
        {"20 left of the anchor has no room and flips to 22", "a", "menu", 20, 22, {183, 103}},
        {"22 right of the anchor", "a", "menu", 22, 22, {183, 103}},
        {"22 at the right edge flips to 20", "edge", "menu", 22, 20, {827, 303}},
        {"positive margins keep their distance", "a", "spaced", 2, 2, {108, 128}},
        {"keypad: the popup's top-left on the anchor's bottom-right",
         "a",
         "menu",
         3 | (7u << 16),
         3 | (7u << 16),
         {182, 122}},
        {"keypad: the popup's bottom-centre on the anchor's top-centre",
         "a",
         "menu",
         8 | (2u << 16),
         8 | (2u << 16),
         {89, 48}},
        {"keypad forms are fitted without flipping",
         "low",
         "menu",
         1 | (7u << 16),
         1 | (7u << 16),
         {103, 715}},
    };
    popup_page page(page_markup);
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.name);
        block* anchor = page.by_id(c.anchor);
        block* popup = page.by_id(c.popup);
        uint32_t word = c.placement;
        ASSERT_TRUE(page.view.show_popup(anchor, popup, word, false));
        EXPECT_EQ(word, c.word_after);
        EXPECT_EQ(popup->content_origin, c.content);
        EXPECT_EQ(popup->content_size, gool::size(100, 50));
        EXPECT_TRUE(popup->state.has(STATE_POPUP | STATE_CURRENT));
        EXPECT_TRUE(popup->flags & sized_externally);
        EXPECT_EQ(page.view.popup_owner(popup), anchor);
        EXPECT_TRUE(page.view.hide_popup(popup));
        (void)page.view.drain_posted();
        popup->state.set_bits(STATE_CURRENT, false);
    }
}

TEST(ViewPopups, AnUnknownCodeKeepsTheRecordForTheCallerToHide) {
    popup_page page(page_markup);
    block* anchor = page.by_id("a");
    block* menu = page.by_id("menu");
    for (uint32_t word : {11u, 0u, 3u | (12u << 16), 0u | (7u << 16)}) {
        SCOPED_TRACE(word);
        uint32_t placement = word;
        EXPECT_FALSE(page.view.show_popup(anchor, menu, placement, false));
        EXPECT_EQ(page.view.popup_index(menu), 0) << "the record stands";
        EXPECT_FALSE(anchor->state.has(STATE_OWNS_POPUP)) << "the popup never got ready";
        EXPECT_TRUE(page.view.hide_popup(menu));
        EXPECT_EQ(page.view.popup_index(menu), -1);
        EXPECT_FALSE(menu->state.has(STATE_POPUP));
    }
    // A popup that stays shown (here one being dragged) is not shown twice; one that is not
    // dragged is closed by the new show and shown again.
    uint32_t placement = 2;
    ASSERT_TRUE(page.view.show_popup(anchor, menu, placement, false));
    menu->state.set_bits(STATE_MOVING, true);
    page.view.clear_calls();
    EXPECT_FALSE(page.view.show_popup(anchor, menu, placement, false));
    EXPECT_EQ(page.view.popups.size(), 1);
    EXPECT_EQ(page.view.count_of("dispatch_behavior_event"), 0);
    menu->state.set_bits(STATE_MOVING, false);
    EXPECT_TRUE(page.view.show_popup(anchor, menu, placement, false));
    EXPECT_EQ(page.count_calls("close_popup_window " + page.uid(menu)), 1);
    EXPECT_EQ(page.view.popups.size(), 1);
    // Hiding what has no record only clears its popup state.
    block* other = page.by_id("other");
    other->state.set_bits(STATE_POPUP, true);
    EXPECT_TRUE(page.view.hide_popup(other));
    EXPECT_FALSE(other->state.has(STATE_POPUP));
    EXPECT_EQ(page.view.popups.size(), 1);
}

TEST(ViewPopups, AnOverflowTooltipPutsItsContentOnTheAnchorContent) {
    popup_page page(page_markup);
    block* anchor = page.by_id("a");
    block* menu = page.by_id("menu");
    menu->attributes.set(attr_role, tool::ustring(u"overflow-tooltip"));
    uint32_t word = 4;
    ASSERT_TRUE(page.view.show_popup(anchor, menu, word, false));
    gool::rect content = anchor->content_rect_in_view(&page.view);
    EXPECT_EQ(menu->content_origin.x, content.left);
    // The popup's margin box (56 high) centred on the anchor's content grown by 3 (26 high):
    // its top at 109 - 28.
    EXPECT_EQ(menu->content_origin.y, 84);
}

TEST(ViewPopups, ANewPopupClosesThoseThatDoNotHoldItsAnchorButNotATooltip) {
    popup_page page(page_markup);
    block* a = page.by_id("a");
    block* menu = page.by_id("menu");
    block* other = page.by_id("other");
    block* third = page.by_id("third");
    uint32_t word = 2;
    ASSERT_TRUE(page.view.show_popup(a, menu, word, false));

    // A tooltip leaves the menu open.
    ASSERT_TRUE(tooltip_of_thread(&page.view, TOOLTIP_SET, other));
    word = 2;
    ASSERT_TRUE(page.view.show_popup(page.by_id("low"), other, word, true));
    EXPECT_EQ(page.view.popup_index(menu), 0);
    EXPECT_EQ(page.count_calls("close_popup_window " + page.uid(menu)), 0);
    EXPECT_FALSE(other->state.has(STATE_FOCUSABLE)) << "a tooltip never takes the focus";
    EXPECT_TRUE(other->state.has(STATE_CURRENT));

    // A sub-menu anchored inside the menu keeps it open and closes the tooltip.
    word = 22;
    ASSERT_TRUE(page.view.show_popup(page.by_id("inside"), third, word, false));
    EXPECT_EQ(page.view.popup_index(menu), 0);
    EXPECT_EQ(page.count_calls("close_popup_window " + page.uid(other)), 1);
    EXPECT_EQ(page.view.popup_index(other), -1);
    EXPECT_FALSE(tooltip_of_thread(&page.view, TOOLTIP_TEST, other)) << "hiding empties the slot";

    // A popup elsewhere closes both, except one being dragged.
    menu->state.set_bits(STATE_MOVING, true);
    word = 2;
    ASSERT_TRUE(page.view.show_popup(page.by_id("rtl"), other, word, false));
    EXPECT_EQ(page.view.popup_index(menu), 0) << "dragged";
    EXPECT_EQ(page.view.popup_index(third), -1);
    EXPECT_EQ(page.view.popups.size(), 2);
    menu->state.set_bits(STATE_MOVING, false);
    page.view.close_all_popups(nullptr);
    EXPECT_FALSE(page.view.has_popup_records());
}

TEST(ViewPopups, HidingSendsDismissedRepairsHoverAndFocusAndClearsOwnsPopupAfterTheTasks) {
    popup_page page(page_markup);
    block* a = page.by_id("a");
    block* menu = page.by_id("menu");
    view_test::event_log log;
    tool::handle<view_test::logging_behavior> listener(new view_test::logging_behavior("a", &log));
    listener->next = a->behaviors;
    a->behaviors = listener.ptr();

    page.view.focus_element = a;
    uint32_t word = 2;
    ASSERT_TRUE(page.view.show_popup(a, menu, word, true));
    std::string ids = page.uid(a) + " " + page.uid(menu);
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + ids + " 7 0"), 1);
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + ids + " 8 0"), 1);
    EXPECT_EQ(page.view.focus_element.ptr(), menu);
    EXPECT_TRUE(menu->state.has(STATE_FOCUSABLE));
    EXPECT_EQ(page.view.popups[0].focus.ptr(), a) << "the focus at show time";
    EXPECT_TRUE(a->state.has(STATE_OWNS_POPUP));

    // The mouse rests on the page while the anchor still shows hover.
    a->state.set_bits(STATE_HOVER, true);
    page.view.last_mouse_pos = gool::point(600, 600);
    menu->state.set_bits(STATE_HOVER | STATE_ACTIVE, true);
    page.by_id("inside")->state.set_bits(STATE_HOVER, true);
    log.clear();
    page.view.clear_calls();
    EXPECT_TRUE(page.view.hide_popup(menu));
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + ids + " 9 0"), 1);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "a 8001") << "MOUSE_LEAVE sinking";
    EXPECT_EQ(log[1], "a 1") << "then on the way up";
    EXPECT_FALSE(menu->state.has(STATE_HOVER | STATE_ACTIVE | STATE_POPUP));
    EXPECT_FALSE(page.by_id("inside")->state.has(STATE_HOVER));
    EXPECT_EQ(page.view.focus_element.ptr(), a) << "the focus goes back to the anchor";

    // Handlers of the event that closed the menu still see OWNS_POPUP; the task clears it.
    EXPECT_TRUE(a->state.has(STATE_OWNS_POPUP));
    (void)page.view.drain_posted();
    EXPECT_FALSE(a->state.has(STATE_OWNS_POPUP));

    // Dismissed with reason 1 when the popup lost its state before it was hidden.
    word = 2;
    ASSERT_TRUE(page.view.show_popup(a, menu, word, false));
    menu->state.set_bits(STATE_POPUP, false);
    page.view.clear_calls();
    EXPECT_TRUE(page.view.hide_popup(menu));
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + ids + " 9 1"), 1);
    (void)page.view.drain_posted();
    page.view.focus_element = nullptr;
    a->behaviors = listener->next;
}

TEST(ViewPopups, ClosingAPopupWindowWithoutWindowsSendsCode19AndHidesIt) {
    popup_page page(page_markup);
    block* a = page.by_id("a");
    block* menu = page.by_id("menu");
    uint32_t word = 2;
    ASSERT_TRUE(page.view.show_popup(a, menu, word, false));
    page.view.clear_calls();
    page.view.html::view::close_popup_window(menu);
    EXPECT_EQ(page.count_calls("send_behavior_event " + page.uid(menu)), 1);
    EXPECT_EQ(page.view.popup_index(menu), -1);
    EXPECT_EQ(
        page.count_calls("dispatch_behavior_event " + page.uid(a) + " " + page.uid(menu) + " 9 0"),
        1);
    (void)page.view.drain_posted();
}

TEST(ViewPopups, AtAPointAndFreeStanding) {
    popup_page page(page_markup);
    block* menu = page.by_id("menu");
    block* other = page.by_id("other");
    // The popup's keypad point on the point; without an anchor the document stands in the
    // record, and codes outside 1-9 count as 7.
    ASSERT_TRUE(page.view.show_popup_at(nullptr, gool::point(300, 300), menu, false, 3));
    EXPECT_EQ(menu->content_origin, gool::point(198, 248));
    EXPECT_EQ(page.view.popup_owner(menu), static_cast<block*>(page.doc.ptr()));
    block* a = page.by_id("a");
    ASSERT_TRUE(page.view.show_popup_at(a, gool::point(300, 300), other, true, 0));
    EXPECT_EQ(other->content_origin, gool::point(303, 303));
    EXPECT_EQ(page.view.popup_index(menu), -1) << "closed: it did not hold the anchor";
    EXPECT_TRUE(a->state.has(STATE_OWNS_POPUP));
    EXPECT_EQ(page.view.focus_element.ptr(), other);
    EXPECT_TRUE(page.view.hide_popup(other));
    EXPECT_EQ(page.view.focus_element.ptr(), a);
    (void)page.view.drain_posted();

    // Free-standing: the open-elements list, its own events, and popup_closed.
    int code = 9;
    ASSERT_TRUE(page.view.show_popup_in(menu, code, gool::point(500, 200), false));
    EXPECT_EQ(menu->content_origin, gool::point(398, 203));
    EXPECT_TRUE(page.view.has_open_popups());
    EXPECT_FALSE(page.view.show_popup_in(menu, code, gool::point(0, 0), false));
    std::string self = page.uid(menu) + " " + page.uid(menu);
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + self + " 7 0"), 1);
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + self + " 8 0"), 1);
    EXPECT_TRUE(page.view.popup_closed(menu));
    EXPECT_FALSE(page.view.has_open_popups());
    EXPECT_FALSE(menu->state.has(STATE_POPUP));
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + self + " 9 0"), 1);
    EXPECT_FALSE(page.view.popup_closed(menu)) << "not open";

    // Closed as a popup window is: dismissed once, without closing itself again.
    ASSERT_TRUE(page.view.show_popup_in(menu, code, gool::point(500, 200), false));
    page.view.clear_calls();
    EXPECT_TRUE(page.view.html::view::close_popup_window(menu));
    EXPECT_FALSE(page.view.has_open_popups());
    EXPECT_FALSE(menu->state.has(STATE_POPUP));
    EXPECT_EQ(page.count_calls("dispatch_behavior_event " + self + " 9 0"), 1);
}

TEST(ViewPopups, TheServiceContainerIsMadeOnceAsTheRootsLastChild) {
    popup_page page(page_markup);
    block* service = page.doc->service_element();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->tag, uint32_t(tag_service));
    EXPECT_EQ(service->parent, static_cast<block*>(page.doc.ptr()));
    EXPECT_EQ(page.doc->service_element(), service);
    tool::handle<block> made(create_element(tag_popup));
    page.doc->adopt_service_child(made.ptr());
    EXPECT_EQ(made->parent, service);

    // An engine-made popup leaves the tree when it is hidden.
    uint32_t word = 2;
    ASSERT_TRUE(page.view.show_popup(page.by_id("a"), made.ptr(), word, false));
    EXPECT_TRUE(page.view.hide_popup(made.ptr()));
    EXPECT_FALSE(made->parent);
    (void)page.view.drain_posted();
}

// A popup displayed only through :popup had no height of its own yet: it is sized from its
// declared height, or from its content when that is auto.
TEST(ViewPopups, APopupDisplayedOnlyWhileShownIsSizedFromItsStyle) {
    popup_page page(R"(<html><style>
body { margin: 0; }
#a { position: absolute; left: 100px; top: 100px; width: 80px; height: 20px; display: block; }
#menu { position: popup; display: none; width: 100px; height: 50px; }
#menu:popup { display: block; }
#free { position: popup; display: none; width: 100px; }
#free:popup { display: block; }
</style><body><div id="a"></div><div id="menu"></div>
<div id="free"><div style="display:block;height:30px"></div></div></body></html>)");
    for (const char* id : {"menu", "free"}) {
        SCOPED_TRACE(id);
        uint32_t word = 2;
        block* popup = page.by_id(id);
        ASSERT_TRUE(page.view.show_popup(page.by_id("a"), popup, word, false));
        EXPECT_EQ(popup->content_size, gool::size(100, std::string(id) == "menu" ? 50 : 30));
        EXPECT_TRUE(page.view.hide_popup(popup));
        (void)page.view.drain_posted();
    }
}

} // namespace
