// The event road: the order of receivers on a sent road, the handled flag that stops nobody,
// disabled targets, the grabbing element, popups bubbling to their owners, drag marking, the
// positional roads' handler argument, receivers that change the tree mid-delivery, loops of
// popup owners, and a tree far deeper than the tree builder allows.
#include "tests/view/view_fixtures.h"

#include "dom/html_blocks.h"

namespace {

using html::block;
using view_test::event_log;
using view_test::logging_behavior;
using view_test::shown_tree;

TEST(Road, AKeyEventVisitsTheViewTheListTheTreeDownAndUpThenTheListAndTheView) {
    shown_tree t;
    t.give(t.html_element, "html");
    t.give(t.body, "body");
    t.give(t.div, "div", true); // handles on the way down
    t.give(t.span, "span");
    tool::handle<logging_behavior> list(new logging_behavior("list", &t.log));
    t.v->append_view_handler(list.ptr());
    t.log.clear();

    html::event_key e(t.span, html::KEY_DOWN, 'A', 0);
    EXPECT_TRUE(t.v->send_event_to_tree(t.span, e));
    EXPECT_EQ(t.log, (event_log{"view 8000", "list 8000", "html 8000", "body 8000", "div 8000",
                                "span 18000", "span 10000", "div 10000", "body 10000", "html 10000",
                                "list 10000", "view 10000"}));
}

TEST(Road, DisabledTargetsGoToTheNearestEnabledAncestorAndADisabledRootToNobody) {
    shown_tree t;
    t.give(t.div, "div");
    t.give(t.span, "span");
    t.span->state.set_bits(html::STATE_DISABLED, true);
    EXPECT_EQ(block::nearest_enabled(t.v.ptr(), t.span), t.div);
    html::event_key e(t.span, html::KEY_DOWN, 'A', 0);
    EXPECT_FALSE(t.v->send_event_to_tree(t.span, e));
    EXPECT_EQ(t.log, (event_log{"view 8000", "div 8000", "div 0", "view 0"}));

    // A disabled ancestor moves the receiver above it, even from an enabled target.
    t.span->state.set_bits(html::STATE_DISABLED, false);
    t.div->state.set_bits(html::STATE_DISABLED, true);
    EXPECT_EQ(block::nearest_enabled(t.v.ptr(), t.span), t.body);

    t.doc->state.set_bits(html::STATE_DISABLED, true);
    t.log.clear();
    html::event_key again(t.span, html::KEY_DOWN, 'A', 0);
    EXPECT_EQ(block::nearest_enabled(t.v.ptr(), t.span), nullptr);
    EXPECT_FALSE(t.v->send_event_to_tree(t.span, again));
    EXPECT_TRUE(t.log.empty());

    // Neither does a target that no view shows, nor none at all.
    tool::handle<block> stray(html::create_element(html::tag_div));
    t.give(stray.ptr(), "stray");
    html::event_key lost(stray.ptr(), html::KEY_DOWN, 'A', 0);
    EXPECT_FALSE(t.v->send_event_to_tree(stray.ptr(), lost));
    EXPECT_FALSE(t.v->send_event_to_tree(nullptr, lost));
    EXPECT_TRUE(t.log.empty());
}

TEST(Road, AGrabbingElementOutsideTheTargetHearsKeysFirstAndTakesMouseEventsAlone) {
    shown_tree t;
    block* dialog = t.add(html::tag_div, t.body);
    logging_behavior* grabber = t.give(dialog, "grabber", true);
    t.give(t.span, "span");
    t.v->event_grabber = dialog;

    // Handled by the grabbing element: the target never hears it.
    html::event_key key(t.span, html::KEY_DOWN, 'A', 0);
    EXPECT_TRUE(t.v->send_event_to_tree(t.span, key));
    for (const std::string& line : t.log)
        EXPECT_EQ(line.find("span"), std::string::npos) << line;

    // Not handled there: the target's road runs next.
    grabber->answer = false;
    t.log.clear();
    html::event_key other(t.span, html::KEY_DOWN, 'B', 0);
    EXPECT_FALSE(t.v->send_event_to_tree(t.span, other));
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "span 8000"), 1);
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "grabber 8000"), 1);

    // A mouse event goes to the grabbing element only, whatever it answers.
    t.log.clear();
    html::event_mouse m(t.span, 5, 5, 0, 0);
    m.event_code = html::MOUSE_MOVE;
    EXPECT_FALSE(t.v->route_to_capture(t.span, m));
    EXPECT_EQ(t.log, (event_log{"grabber 8002", "grabber 2"}));

    // Inside the grabbing element the target is reached as usual.
    block* inner = t.add(html::tag_span, dialog);
    t.give(inner, "inner");
    t.log.clear();
    html::event_mouse in(inner, 5, 5, 0, 0);
    in.event_code = html::MOUSE_MOVE;
    t.v->route_to_capture(inner, in);
    EXPECT_EQ(t.log, (event_log{"grabber 8002", "inner 8002", "inner 2", "grabber 2"}));
}

TEST(Road, APopupBubblesToItsOwnerNotToItsParent) {
    shown_tree t;
    block* owner = t.add(html::tag_div, t.body);
    block* holder = t.add(html::tag_div, t.body);
    block* popup = t.add(html::tag_div, holder);
    popup->state.set_bits(html::STATE_POPUP, true);
    t.v->popups.push(html::popup_record{owner, popup});
    t.give(owner, "owner");
    t.give(holder, "holder");
    t.give(popup, "popup");
    html::event_key e(popup, html::KEY_DOWN, 'A', 0);
    t.v->send_event_to_tree(popup, e);
    EXPECT_EQ(t.log,
              (event_log{"view 8000", "owner 8000", "popup 8000", "popup 0", "owner 0", "view 0"}));
}

TEST(Road, ALoopOfPopupOwnersEnds) {
    shown_tree t;
    block* popup = t.add(html::tag_div, t.body);
    block* owner = t.add(html::tag_div, popup); // the owner lies inside its popup
    popup->state.set_bits(html::STATE_POPUP, true);
    t.v->popups.push(html::popup_record{owner, popup});
    t.give(popup, "popup");
    t.give(owner, "owner");
    EXPECT_EQ(block::nearest_enabled(t.v.ptr(), owner), owner);
    html::event_key e(owner, html::KEY_DOWN, 'A', 0);
    t.v->send_event_to_tree(owner, e);
    EXPECT_EQ(t.log,
              (event_log{"view 8000", "popup 8000", "owner 8000", "owner 0", "popup 0", "view 0"}));
}

TEST(Road, DragMarkingOnlyForTheCodesOfAnInViewDrag) {
    shown_tree t;
    logging_behavior* span = t.give(t.span, "span");
    tool::handle<block> ghost(html::create_element(html::tag_div));
    tool::handle<logging_behavior> driver(new logging_behavior("driver", nullptr));
    t.v->drag_driver = driver.ptr();
    t.v->drag_ghost = ghost;
    t.v->drag_mode = html::DRAGGING_COPY;
    struct row {
        uint32_t code;
        bool marked;
    };
    const row rows[] = {
        {html::MOUSE_ENTER, true},   {html::MOUSE_LEAVE, true},  {html::MOUSE_MOVE, true},
        {html::MOUSE_UP, true},      {html::MOUSE_DOWN, true},   {html::MOUSE_TICK, true},
        {html::MOUSE_DCLICK, false}, {html::MOUSE_WHEEL, false}, {html::MOUSE_IDLE, false},
        {html::DROP, false},         {html::DRAG_ENTER, false},  {html::DRAG_REQUEST, false},
        {html::MOUSE_CHECK, false}};
    for (const row& r : rows) {
        t.log.clear();
        html::event_mouse m(t.span, 1, 1, 0, 0);
        m.event_code = r.code;
        t.v->route_to_capture(t.span, m);
        // 0xFFF carries the bit of DRAGGING in its own value; only its fields tell.
        EXPECT_EQ(m.event_code & ~html::SINKING, r.marked ? r.code | html::DRAGGING : r.code)
            << r.code;
        EXPECT_EQ(m.dragged.ptr() == ghost.ptr(), r.marked) << r.code;
        EXPECT_EQ(m.dragging, r.marked ? uint32_t(html::DRAGGING_COPY) : 0u) << r.code;
    }
    // Without a ghost nothing is marked.
    t.v->drag_ghost = nullptr;
    html::event_mouse m(t.span, 1, 1, 0, 0);
    m.event_code = html::MOUSE_MOVE;
    t.v->route_to_capture(t.span, m);
    EXPECT_EQ(m.event_code & html::DRAGGING, 0u);
    EXPECT_FALSE(span->mouse_seen.empty());
}

TEST(Road, PositionalRoadsGiveViewHandlersTheRootAndSentRoadsTheReceiver) {
    shown_tree t;
    tool::handle<logging_behavior> list(new logging_behavior("list", nullptr));
    t.v->append_view_handler(list.ptr());
    html::event_mouse m(t.span, 3, 4, 0, 0);
    m.event_code = html::MOUSE_MOVE;
    t.v->route_to_capture(t.span, m);
    EXPECT_EQ(list->heard_element, t.doc.ptr());
    html::event_key k(t.span, html::KEY_DOWN, 'A', 0);
    t.v->send_event_to_tree(t.span, k);
    EXPECT_EQ(list->heard_element, t.span);

    // Mouse positions are made relative to each element that hears them.
    logging_behavior* span = t.give(t.span, "span");
    t.span->content_origin = gool::point(0, 0);
    html::event_mouse at(t.span, 30, 40, 0, 0);
    at.event_code = html::MOUSE_MOVE;
    t.v->route_to_capture(t.span, at);
    ASSERT_EQ(span->mouse_seen.size(), 2u);
    gool::point origin = t.span->position_in_view(t.v.ptr());
    EXPECT_EQ(span->mouse_seen[0], gool::point(30 - origin.x, 40 - origin.y));
    EXPECT_EQ(at.view_position(), gool::point(30, 40));

    // No document: the positional roads answer false and call nobody.
    t.v->doc = nullptr;
    list->heard_element = nullptr;
    html::event_mouse none(t.span, 1, 1, 0, 0);
    none.event_code = html::MOUSE_MOVE;
    EXPECT_FALSE(qrl::xview::send_event_to_tree(t.v.ptr(), t.span, none));
    EXPECT_EQ(list->heard_element, nullptr);
}

TEST(Road, TheBareWalksStopBeforeTheStopElement) {
    shown_tree t;
    // Styles resolve first: a style change keeps only the behaviours its list names.
    for (block* e : {t.html_element, t.body, t.div, t.span})
        e->get_style(t.v.ptr());
    for (block* e : {t.html_element, t.body, t.div, t.span})
        t.give(e, e == t.span ? "span" : e == t.div ? "div" : e == t.body ? "body" : "html");
    html::event_mouse leave(t.span, 1, 1, 0, 0);
    leave.event_code = html::MOUSE_LEAVE | html::SINKING;
    qrl::xview::dispatch_sinking(t.v.ptr(), t.span, t.body, leave);
    leave.event_code = html::MOUSE_LEAVE;
    qrl::xview::dispatch_bubbling(t.v.ptr(), t.span, t.body, leave);
    EXPECT_EQ(t.log, (event_log{"div 8001", "span 8001", "span 1", "div 1"}));

    t.log.clear();
    html::event_exchange drag(t.span, html::X_DRAG_ENTER, 1, nullptr, 2, 2);
    t.v->exchange_sinking(t.span, t.div, drag);
    t.v->exchange_bubbling(t.span, t.div, drag);
    EXPECT_TRUE(t.log.empty()); // logging behaviours do not hear exchanges
    EXPECT_EQ(drag.view_position(), gool::point(2, 2));
}

TEST(Road, ABehaviourMayDetachItselfOrRemoveItsElementWhileItRuns) {
    shown_tree t;
    logging_behavior* div = t.give(t.div, "div");
    t.give(t.span, "span");
    t.give(t.body, "body");
    div->react = [&](block* e, html::event&) { e->detach_handler(t.v.ptr(), div); };
    html::event_key once(t.span, html::KEY_DOWN, 'A', 0);
    t.v->send_event_to_tree(t.span, once);
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "div 8000"), 1);
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "div 0"), 0); // gone on the way up
    EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "body 0"), 1);
    EXPECT_EQ(t.div->behaviors.ptr(), nullptr);

    // The span takes itself out of the tree on the way down: it hears nothing more, and the
    // walk up ends at once; the view's own handler still hears the way back.
    logging_behavior* span = static_cast<logging_behavior*>(t.span->behaviors.ptr());
    tool::handle<block> kept(t.span);
    span->answer = true;
    span->react = [&](block* e, html::event&) { block::remove_from_parent(e, true); };
    t.log.clear();
    html::event_key removing(t.span, html::KEY_DOWN, 'A', 0);
    EXPECT_TRUE(t.v->send_event_to_tree(t.span, removing));
    EXPECT_EQ(t.log,
              (event_log{"view 8000", "body 8000", "span 8000", "span detach", "view 10000"}));
}

TEST(Road, AnEventCrossesATreeAHundredThousandElementsDeep) {
    shown_tree t;
    const int depth = 100000;
    // Built bottom-up, so each append is cheap; the elements are kept in a list, so the tree
    // is taken apart without a deep release at the end.
    std::vector<tool::handle<block>> chain;
    chain.reserve(depth);
    chain.push_back(html::create_element(html::tag_div));
    for (int i = 1; i < depth; ++i) {
        tool::handle<block> up(html::create_element(html::tag_div));
        up->append_child(chain.back().ptr());
        chain.push_back(up);
    }
    t.span->append_child(chain.back().ptr());
    t.give(chain.front().ptr(), "deepest");
    // Styled before its behaviour is given, as a shown element is: the key entry resolves the
    // style, and a first resolution would take off a behaviour that its style does not name.
    (void)t.html_element->get_style(t.v.ptr());
    t.give(t.html_element, "html");
    html::event_key e(chain.front().ptr(), html::KEY_DOWN, 'A', 0);
    t.v->send_event_to_tree(chain.front().ptr(), e);
    EXPECT_EQ(t.log, (event_log{"view 8000", "html 8000", "deepest 8000", "deepest 0", "html 0",
                                "view 0"}));
    for (auto& b : chain)
        b->detach_children();
    t.span->detach_children();
}

} // namespace
