// The element's virtual interface: the defaults of every element class, the restyle family,
// style resolution, the event bodies of the element model and the hand-over to the view.
#include "dom/html_element.h"

#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom_fixtures.h"
#include "layout/flows/flow_layout.h"
#include "layout/scroll/html_scroll_geometry.h"
#include "view/html_ctl.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

namespace {

using dom_test::shown_style;
using dom_test::test_block;
using dom_test::view_root;
using html::block;
using html::para;

// The identity answers, per element class, as the element model gives them.
TEST(Interface, IdentityOfEveryElementClass) {
    // The rows below fill this struct by position, so the nine flags must keep this order and each
    // row must supply them in the same order. A swapped pair would still compile, because they are
    // all bool.
    struct expectation {
        const char* what;
        block* element;
        int class_number;
        bool container, para, text_container, inline_content, block_level, container_kind,
            table_kind, replaced, many;
    };
    // These handles keep the elements alive for the whole test, because the table rows hold plain
    // pointers taken from them.
    tool::handle<block> paragraph(new para(html::tag_p));
    tool::handle<block> plain(new test_block());
    tool::handle<block> container(html::create_element(html::tag_div));
    tool::handle<block> table(html::create_element(html::tag_table));
    tool::handle<block> row(html::create_element(html::tag_tr));
    tool::handle<block> cell(html::create_element(html::tag_td));
    tool::handle<block> image(html::create_element(html::tag_img));
    tool::handle<block> input(html::create_element(html::tag_input));
    tool::handle<block> button(html::create_element(html::tag_button));
    tool::handle<block> rule(html::create_element(html::tag_hr));
    tool::handle<block> script(html::create_element(html::tag_script));
    tool::handle<block> service(new html::block_service());
    // Class number and container_kind are independent answers. The plain block and the container
    // both report class 2, yet the plain block answers false for container_kind.
    const expectation rows[] = {
        {"paragraph", paragraph, 1, false, true, true, true, true, false, false, false, false},
        {"plain block", plain, 2, true, false, false, false, true, false, false, false, false},
        {"container", container, 2, true, false, false, false, true, true, false, false, false},
        {"table", table, 3, true, false, false, false, true, true, true, false, false},
        {"row", row, 4, true, false, false, false, true, false, false, false, false},
        {"cell", cell, 5, true, false, false, false, true, true, false, false, false},
        {"image", image, 7, true, false, false, false, true, true, false, true, false},
        {"input", input, 8, true, false, false, false, true, true, false, true, false},
        {"button", button, 8, true, false, false, false, true, true, false, false, false},
        {"hr", rule, 9, true, false, false, false, true, true, false, false, false},
        {"script", script, 10, false, true, true, true, true, false, false, false, false},
        {"service", service, 2, true, false, false, false, true, true, false, false, false},
    };
    for (const expectation& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.element->class_number(), r.class_number);
        EXPECT_EQ(r.element->is_container(), r.container);
        EXPECT_EQ(r.element->is_para(), r.para);
        EXPECT_EQ(r.element->is_text_container(), r.text_container);
        EXPECT_EQ(r.element->holds_inline_content(), r.inline_content);
        EXPECT_EQ(r.element->is_block_level(), r.block_level);
        EXPECT_EQ(r.element->is_container_kind(), r.container_kind);
        EXPECT_EQ(r.element->is_table_kind(), r.table_kind);
        EXPECT_EQ(r.element->is_replaced(), r.replaced);
        EXPECT_EQ(r.element->has_many_children(), r.many);
        // as_container() follows is_container_kind() and not is_container(). The table row element
        // answers true for is_container() but gives nullptr here, because its container_kind is
        // false.
        EXPECT_EQ(r.element->as_container(), r.container_kind ? r.element : nullptr);
        // None of the elements has been put into a tree, so there is neither a document nor a view
        // to find. The calls below that take a view are given nullptr and must cope with it.
        EXPECT_EQ(r.element->get_document(), nullptr);
        EXPECT_EQ(r.element->get_view(), nullptr);
        EXPECT_FALSE(r.element->has_vertical_scrollbar());
        EXPECT_FALSE(r.element->has_horizontal_scrollbar());
        EXPECT_TRUE(r.element->request_resources(nullptr));
        EXPECT_EQ(r.element->list_item_number(nullptr), 0);
        EXPECT_EQ(r.element->scroll_position(), gool::point(0, 0));
    }
    tool::handle<block> style_tag(new para(html::tag_style));
    EXPECT_TRUE(script->is_raw_text());
    EXPECT_TRUE(style_tag->is_raw_text());
    EXPECT_FALSE(paragraph->is_raw_text());

    tool::handle<para> p(new para(html::tag_p));
    // The flag switches the tag of the same object between div and p, so no new element is made
    // and handles to it stay valid.
    p->set_paragraph_tag(false);
    EXPECT_EQ(p->tag, uint32_t(html::tag_div));
    p->set_paragraph_tag(true);
    EXPECT_EQ(p->tag, uint32_t(html::tag_p));
    p->append_string(tool::ustring(u"ab"));
    // Valid positions run from 0 to the text length minus one. With "ab" that makes 0 and 1 valid,
    // while 2, the place after the last character, is not.
    EXPECT_TRUE(p->is_valid_position(1));
    EXPECT_FALSE(p->is_valid_position(2));
    // The search begins with the element itself, so a paragraph finds itself. With no parent there
    // is nothing further to try, and another class gives nullptr.
    EXPECT_EQ(p->ancestor_of_class(html::class_paragraph), p.ptr());
    EXPECT_EQ(p->ancestor_of_class(html::class_container), nullptr);
}

// flow_display() combines the element's own display value with its parent, its float code, its
// animator and its state. The test changes one of these at a time on the same pair of nested
// paragraphs.
TEST(Interface, FlowDisplayOfParagraphs) {
    tool::handle<test_block> box(new test_block());
    tool::handle<para> outer(new para(html::tag_p)), inner(new para(html::tag_span));
    box->append_child(outer);
    outer->append_child(inner);
    // One inline record is shared by both paragraphs, so their different answers come from their
    // parents alone. The outer one sits in a plain block, the inner one in a paragraph that holds
    // inline content.
    tool::handle<html::style> inline_style(new html::style());
    inline_style->rect.display = html::display_inline;
    outer->style = inline_style;
    inner->style = inline_style;
    EXPECT_EQ(outer->flow_display(nullptr), html::display_block); // parent holds no text
    EXPECT_EQ(inner->flow_display(nullptr), html::display_inline);
    EXPECT_TRUE(inner->is_inline());
    EXPECT_FALSE(inner->is_block_level());
    EXPECT_TRUE(outer->is_block_level());

    // A block display value inside a paragraph cannot break the line flow, so it is reported as
    // inline-block. shown_style() supplies the block value.
    tool::handle<html::style> block_style(shown_style());
    inner->style = block_style;
    EXPECT_EQ(inner->flow_display(nullptr), html::display_inline_block);
    // A float code other than zero outranks the inline value. The element leaves the line and is
    // laid out as a block, even though its parent is a paragraph.
    tool::handle<html::style> floated(new html::style());
    floated->rect.display = html::display_inline;
    floated->rect.float_code = 1;
    inner->style = floated;
    EXPECT_EQ(inner->flow_display(nullptr), html::display_block);

    // With display none the element takes no part in the flow, and a change of its size therefore
    // does not concern the parent.
    tool::handle<html::style> none(new html::style());
    none->rect.display = html::display_none;
    inner->style = none;
    EXPECT_EQ(inner->flow_display(nullptr), html::display_none);
    EXPECT_FALSE(inner->size_affects_parent(nullptr));
    // While an animator is set, the element keeps a place in the flow although its style says
    // none. Otherwise it would vanish at the start of a closing animation.
    inner->animator = new html::style();
    EXPECT_EQ(inner->flow_display(nullptr), html::display_inline_block); // animating out
    // The animator has to go before the next case, so that the popup answer depends on the state
    // and not on a running animation.
    inner->animator.release();

    inner->style = inline_style;
    // The popup state overrides the style. The record is inline again, but a popup takes no room
    // in its parent's flow and so answers none.
    inner->state.set(html::STATE_POPUP);
    EXPECT_EQ(inner->flow_display(nullptr), html::display_none);
}

// Follows a style from the default registered for a tag, through get_style(), to the applied
// record. It then drops the style and resolves it again to show that an equal result is not
// applied twice.
TEST(StyleResolution, AResolvedRecordIsTheTagDefaultCopiedAndBecomesApplied) {
    html::recording_view v;
    tool::handle<html::document> doc(new html::document("file:///t.htm"));
    // The document refers to the view by plain pointer. The view is declared first and so outlives
    // the document.
    doc->shown_in = &v;
    tool::handle<view_root> root(new view_root(&v));
    doc->append_child(root);
    // The default is registered under a tag name of the test's own, so the defaults of the
    // standard tags stay as they are.
    uint32_t tag = html::tag_id_by_name("styled:resolution");
    tool::handle<html::style> tag_style(shown_style());
    // The outline gives the applied style an effect that can be counted: the root keeps the number
    // of its outlined descendants.
    tag_style->rect.outline_style = html::border_solid;
    ASSERT_TRUE(html::set_tag_default_style(tag, tag_style));
    tool::handle<block> e(new para(tag));
    root->append_child(e);

    tool::handle<html::style> s = e->get_style(&v);
    EXPECT_FALSE(e->is_style_unresolved());
    // The element gets a record of its own and not the registered one, so later changes to the
    // element's style cannot reach the tag default.
    EXPECT_NE(s.ptr(), tag_style.ptr());
    EXPECT_EQ(s->rect.display, html::display_block);
    EXPECT_EQ(e->applied_style.ptr(), s.ptr());
    EXPECT_TRUE(e->flags & html::flag_styled);
    EXPECT_EQ(root->outlined_descendants, 1);
    EXPECT_FALSE(root->is_style_unresolved()); // the parent resolves first
    // The uid ties the logged line to this element. The root is resolved on the way too, and a
    // line logged for it must not be counted here.
    const std::string applied_line = "bind_prototype " + std::to_string(e->uid);
    EXPECT_EQ(v.count_of(applied_line.c_str()), 1);
    EXPECT_EQ(e->get_style(&v).ptr(), s.ptr()); // a resolved style is answered as it is

    // Dropping clears the resolved style and its flag but leaves the record of what was last
    // applied. The next resolution is compared with that record, which is why neither the bind
    // count nor the outline count moves from 1 to 2.
    e->drop_style();
    EXPECT_FALSE(e->flags & html::flag_styled);
    tool::handle<html::style> again = e->get_style(&v);
    EXPECT_EQ(again.ptr(), s.ptr());                // equal records are one interned record
    EXPECT_EQ(v.count_of(applied_line.c_str()), 1); // and the same record applies nothing
    EXPECT_EQ(root->outlined_descendants, 1);       // the applied style had an outline already
    EXPECT_FALSE(e->style_differs_visually(&v));
    // Tag defaults outlive the test because they are kept outside the document. Passing nullptr
    // removes the entry again.
    EXPECT_TRUE(html::set_tag_default_style(tag, nullptr));
    // The content is released while the document still points to the view, and the pointer is
    // cleared afterwards. In the reverse order, elements being detached could no longer find the
    // view through the document.
    doc->release_content();
    doc->shown_in = nullptr;
}

TEST(Restyle, InvalidateStyleStopsAtResolvedBoundariesAndSkipsMarkedChildren) {
    tool::handle<test_block> parent(new test_block());
    tool::handle<block> kept(new para(0)), skipped(new para(0));
    parent->append_child(kept);
    parent->append_child(skipped);
    // The cast gives all three entries the type block*. A braced list that mixes test_block* and
    // block* has no common type to deduce, and the loop would not compile.
    for (block* b : {static_cast<block*>(parent.ptr()), kept.ptr(), skipped.ptr()}) {
        b->style = shown_style();
        b->flags |= html::flag_styled;
        b->layout_flags = html::layout_width_known | html::layout_height_known;
        // The 10 stands for a measured width. It differs from UNDEFINED_SIZE, so the checks can
        // tell a kept size from a forgotten one.
        b->intrinsic[html::intrinsic_max_width] = 10;
    }
    // The mark makes the deep pass go around this child, which keeps its style while its sibling
    // loses its own.
    skipped->flags |= html::sized_externally;

    // The shallow form drops the element's own style and layout flags. It leaves the measured
    // widths and the children alone.
    parent->invalidate_style(false);
    EXPECT_TRUE(parent->is_style_unresolved());
    EXPECT_EQ(parent->layout_flags, 0u);
    EXPECT_EQ(parent->intrinsic[html::intrinsic_max_width], 10); // not deep: sizes stay
    EXPECT_FALSE(kept->is_style_unresolved());

    // The parent gets a resolved style again so that the deep call starts from the same state as
    // the shallow one.
    parent->style = shown_style();
    parent->invalidate_style(true);
    EXPECT_EQ(parent->intrinsic[html::intrinsic_max_width], html::UNDEFINED_SIZE);
    EXPECT_TRUE(kept->is_style_unresolved());
    EXPECT_FALSE(kept->flags & html::flag_styled);
    EXPECT_FALSE(skipped->is_style_unresolved());

    // With the mark gone nothing protects this child any longer. The parent is given no new style
    // before the call, yet invalidate_all() still goes down to the children and clears their
    // sizes.
    skipped->flags &= ~uint32_t(html::sized_externally);
    parent->invalidate_all();
    EXPECT_TRUE(skipped->is_style_unresolved());
    EXPECT_EQ(skipped->intrinsic[html::intrinsic_max_width], html::UNDEFINED_SIZE);
}

TEST(Restyle, KeepPreviousAndFullRestyle) {
    tool::handle<test_block> parent(new test_block());
    tool::handle<block> a(new para(0)), b(new para(0)), c(new para(0));
    parent->append_child(a);
    parent->append_child(b);
    parent->append_child(c);
    for (block* e : {static_cast<block*>(parent.ptr()), a.ptr(), b.ptr(), c.ptr()})
        e->style = shown_style();
    // The pointer is noted before the call because the record then moves from style to
    // previous_style. Comparing addresses proves that the very same record was kept and not an
    // equal copy.
    html::style* a_style = a->style.ptr();
    // The first argument is the highest child index to restyle, counted inclusively. With 1, the
    // children a and b are reached, while c at index 2 keeps its style.
    parent->restyle_keep_previous(1, true); // children 1 down to 0
    EXPECT_TRUE(parent->is_style_unresolved());
    EXPECT_TRUE(a->is_style_unresolved());
    EXPECT_EQ(a->previous_style.ptr(), a_style);
    EXPECT_TRUE(b->is_style_unresolved());
    EXPECT_FALSE(c->is_style_unresolved());

    // An applied record is set first so that the reset by restyle_full() can be seen. That call
    // leaves the placeholder there, not a null handle.
    c->applied_style = c->style;
    parent->restyle_full(true);
    EXPECT_TRUE(c->is_style_unresolved());
    EXPECT_EQ(c->applied_style.ptr(), html::style::placeholder());

    parent->style = shown_style();
    c->style = shown_style();
    // An upper index beyond the last child is accepted: there are three children and 5 is passed.
    // The second argument decides whether the children are touched at all.
    parent->restyle_children_upto(5, false); // not deep: the children keep theirs
    EXPECT_TRUE(parent->is_style_unresolved());
    EXPECT_FALSE(c->is_style_unresolved());
}

// A change of content can alter the size of each ancestor until one clips its content. That
// element is still restyled itself, but the climb ends there because its own parent is not
// affected.
TEST(Restyle, ContentChangesClimbUntilAClippingElement) {
    tool::handle<test_block> top(new test_block()), clipper(new test_block());
    tool::handle<block> leaf(new para(0));
    top->append_child(clipper);
    clipper->append_child(leaf);
    top->style = shown_style();
    tool::handle<html::style> clips(shown_style());
    // Both axes have to clip here. Hidden and auto are different values, and together they are
    // enough to end the climb.
    clips->rect.overflow_x = html::overflow_hidden;
    clips->rect.overflow_y = html::overflow_auto;
    clipper->style = clips;
    leaf->style = shown_style();
    leaf->content_changed_upwards();
    EXPECT_TRUE(leaf->is_style_unresolved());
    EXPECT_TRUE(clipper->is_style_unresolved());
    EXPECT_FALSE(top->is_style_unresolved());
}

// The third constructor argument selects what on_posted_event() does: 1 runs the assigned handler,
// 2 moves the focus, and a number it does not handle, such as 7, gives false so that the caller
// can go on.
TEST(EventModel, PostedEventsRunTheAssignedHandlerOrAskForFocus) {
    html::recording_view v;
    tool::handle<html::document> doc(new html::document("file:///t.htm"));
    doc->shown_in = &v;
    tool::handle<view_root> root(new view_root(&v));
    doc->append_child(root);
    tool::handle<block> e(new para(html::tag_span));
    root->append_child(e); // a change of children drops the parent's style
    // The styles are assigned after the tree is built, because appending the child would have
    // dropped the one on the root.
    doc->style = shown_style();
    root->style = shown_style();
    e->style = shown_style();
    // A span does not take the focus by itself. The tabindex makes it focusable, and the focus
    // event below needs that.
    e->attributes.set(html::attr_tabindex, tool::ustring(u"0"));

    html::posted_event assigned(e, e, 1, 0);
    EXPECT_TRUE(e->on_posted_event(&v, assigned));
    EXPECT_FALSE(e->is_style_unresolved()); // dropped and resolved again
    // The flag marks the time during which the handler runs. It must be clear again on return, or
    // the element would go on looking busy.
    EXPECT_FALSE(e->flags & html::flag_assigned_running);

    // The element starts the focus cases with a known style and not with the one that the assigned
    // handler caused to be resolved.
    e->style = shown_style();
    html::posted_event focus(e, e, 2, 0);
    EXPECT_TRUE(e->on_posted_event(&v, focus));
    EXPECT_EQ(v.count_of("set_focus_element"), 1);
    v.accepts_focus = false; // the event was for the focus move, taken even when refused
    EXPECT_TRUE(e->on_posted_event(&v, focus));
    // The count adds up over both calls, so 2 shows that the view was asked again even though it
    // refuses the focus.
    EXPECT_EQ(v.count_of("set_focus_element"), 2);
    html::posted_event other(e, e, 7, 0);
    EXPECT_FALSE(e->on_posted_event(&v, other));

    // The view hands marked events to their element and sends the others.
    focus.deliver_to_element = true;
    // The log is emptied so that the counts below belong to the queued events. post_event() queues
    // and drain_posted() delivers, and before the drain nothing has reached the element.
    v.clear_calls();
    v.post_event(focus, false);
    v.drain_posted();
    EXPECT_EQ(v.count_of("set_focus_element"), 1);
    EXPECT_EQ(v.count_of("dispatch_posted_event"), 0);
    // The same event without the mark goes through dispatch_posted_event instead. Nothing else has
    // changed, so the mark alone chooses the route.
    focus.deliver_to_element = false;
    v.post_event(focus, false);
    v.drain_posted();
    EXPECT_EQ(v.count_of("dispatch_posted_event"), 1);
}

TEST(EventModel, TimersOtherThanTheStyleTimerGoToTheView) {
    html::recording_view v;
    tool::handle<block> e(new para(0));
    e->style = shown_style();
    // This id belongs to the style timer, which the element handles itself. Without a handler in
    // its style it answers false and does not pass the timer on, so the view's log stays empty.
    EXPECT_FALSE(e->on_timer(&v, 0xFFFFFFFFu, 0xFFFFFFFFu, 3)); // no "timer!" handler
    EXPECT_EQ(v.calls.size(), 0);
    EXPECT_FALSE(e->on_timer(&v, 7, 0, 1));
    EXPECT_EQ(v.count_of("handle_timer"), 1);
    // For other timers the element returns the view's answer unchanged. The same call gives false
    // before this line and true after it.
    v.timers_handled = true;
    EXPECT_TRUE(e->on_timer(&v, 7, 0, 1));

    tool::handle<html::style> with_timer(shown_style());
    // An empty record serves as the handler. Its mere presence makes on_timer() return true,
    // although running it yields false, so the return value says that a handler existed and not
    // what it answered.
    with_timer->actions.handlers[html::handler_timer] = new html::style();
    e->style = with_timer;
    v.clear_calls();
    EXPECT_TRUE(e->on_timer(&v, 0xFFFFFFFFu, 0xFFFFFFFFu, 3));
    EXPECT_EQ(v.count_of("update_now"), 1);
    EXPECT_EQ(v.count_of("stop_element_timer"), 0); // the handler answered false
}

TEST(EventModel, MethodCallsGoToTheChainThenToTheElement) {
    struct answers : html::ctl {
        tool::string name() const override { return tool::string("answers"); }
        int class_number() const override { return 1; }
        // The counter goes up before the id is compared, so it counts the calls that were offered
        // and not just those that were accepted.
        bool on_method_call(html::view*, block*, html::method_params& p) override {
            ++calls;
            return p.method_id == 5;
        }
        int calls = 0;
    };
    html::recording_view v;
    tool::handle<block> e(new para(0));
    tool::handle<answers> b(new answers());
    // The behaviours form a linked chain, and the element holds its first member. The local handle
    // keeps the object alive as well, so its counter can still be read.
    e->behaviors = b.ptr();
    html::method_params five;
    five.method_id = 5;
    EXPECT_TRUE(e->on_method_call(&v, five));
    // Without a subscription the behaviour is skipped before its method runs. That is why the call
    // count stays at 1 and method 5 is now refused.
    b->subscriptions = 0; // a behaviour that does not subscribe is not asked
    EXPECT_FALSE(e->on_method_call(&v, five));
    EXPECT_EQ(b->calls, 1);

    // A call by name carries the method name in place of a number. The behaviour is still
    // unsubscribed and the element has no method of this name, so the call ends with false.
    html::method_params by_name;
    by_name.method_id = html::METHOD_BY_NAME;
    by_name.name = tool::string("doSomething");
    EXPECT_FALSE(e->on_method_call(&v, by_name));
}

TEST(EventModel, EventReachAndTheAnimationEvent) {
    html::recording_view v;
    tool::handle<test_block> outer(new test_block());
    tool::handle<block> inner(new para(0)), stranger(new para(0));
    outer->append_child(inner);
    html::event_behavior to_inner(inner, inner, 1, 0);
    // An event aimed at a child reaches the ancestor that contains it.
    EXPECT_TRUE(outer->event_reaches(to_inner));
    // The target here belongs to no tree and has no relation to the element. The event is still
    // let through, because what can hold it back is a scrolling ancestor and not a missing
    // relation.
    html::event_behavior elsewhere(stranger, stranger, 1, 0);
    EXPECT_TRUE(inner->event_reaches(elsewhere)); // no scrolling ancestor in between

    // The animation notices reach the element's own behaviours only, not the road.
    inner->on_animation_start(&v);
    inner->on_animation_end(&v);
    // The end notice must also work without a view, so it has to check the pointer before using
    // it.
    inner->on_animation_end(nullptr);
    EXPECT_EQ(v.count_of("dispatch_behavior_event"), 0);
    EXPECT_EQ(v.count_of("send_behavior_event"), 0);
}

TEST(EventModel, GroupsThatTheViewDispatches) {
    html::recording_view v;
    tool::handle<block> e(new para(0));
    // Each entry offers its group to the chain through the view.
    struct hears_all : html::ctl {
        tool::string name() const override { return tool::string("hears"); }
        int class_number() const override { return 1; }
        bool on_gesture(html::view*, block*, html::event_gesture_pos&) override {
            // The comma operator counts the call and then returns true, so each of the overrides
            // both records and accepts its event.
            return ++n, true;
        }
        bool on_exchange(html::view*, block*, html::event_exchange&) override { return ++n, true; }
        bool on_link(html::view*, block*, html::event_link&) override { return ++n, true; }
        bool on_scroll(html::view*, block*, html::event_scroll&) override { return ++n, true; }
        int n = 0;
    };
    tool::handle<hears_all> b(new hears_all());
    e->behaviors = b.ptr();
    html::event_gesture_pos g;
    html::event_exchange x;
    html::event_link l;
    html::event_scroll s;
    EXPECT_TRUE(e->on_gesture(&v, g));
    EXPECT_TRUE(e->on_exchange(&v, x));
    EXPECT_TRUE(e->on_link_event(&v, l));
    EXPECT_TRUE(e->on_scroll(&v, s));
    // Four groups were sent and each was heard exactly once. A group offered twice, or one routed
    // to the wrong method, would change the total or an answer above.
    EXPECT_EQ(b->n, 4);
    html::event_mouse m;
    // The behaviour does not override the mouse method, so it falls back to the base class answer
    // and nobody takes the event.
    EXPECT_FALSE(e->on_mouse(&v, m));
    // Dispatch goes through the view. Without one the answer is false, although the same behaviour
    // accepted this gesture a few lines above.
    EXPECT_FALSE(e->on_gesture(nullptr, g));
}

TEST(Behaviors, CreatedByNameFromTheViewAndDetachedAll) {
    html::recording_view v;
    // The lookup tries the built-in registry first and the view's library second. If both fail,
    // the result is a null handle and not an error, and callers have to test for it.
    EXPECT_TRUE(block::create_behavior(&v, nullptr, "no-such-behavior").is_null());
    EXPECT_EQ(v.count_of("find_behavior_library no-such-behavior"), 1);
    // The built-in hyperlink comes from the registry before the view is asked.
    EXPECT_FALSE(block::create_behavior(&v, nullptr, "hyperlink").is_null());
    EXPECT_EQ(v.count_of("find_behavior_library hyperlink"), 0);
    // A null name is accepted and gives a null handle as well.
    EXPECT_TRUE(block::create_behavior(&v, nullptr, nullptr).is_null());

    struct logged : html::ctl {
        tool::string name() const override { return tool::string("logged"); }
        int class_number() const override { return 4; }
        void detach(html::view* dv, block* e) override {
            log += dv ? "view " : "none ";
            // Notes whether the element had already let go of its chain when this behaviour was
            // told. Without an element there is no chain to look at, and this counts as true.
            seen_without_chain = e ? e->behaviors.is_null() : true;
        }
        std::string log;
        bool seen_without_chain = false;
    };
    tool::handle<block> e(new para(0));
    tool::handle<logged> first(new logged()), second(new logged());
    // The chain is linked by hand: the element holds the first behaviour, which leads to the
    // second through next.
    first->next = second.ptr();
    e->behaviors = first.ptr();
    EXPECT_EQ(e->ui_class(), 4); // the first answer other than 1
    // The element gives up its chain before it notifies the members. A behaviour that looks at the
    // element from within detach() therefore finds no chain and cannot walk one that is being
    // taken apart.
    e->detach_all_behaviors(&v);
    EXPECT_TRUE(e->behaviors.is_null());
    EXPECT_EQ(first->log, "view ");
    EXPECT_EQ(second->log, "view ");
    EXPECT_TRUE(first->seen_without_chain);
    EXPECT_EQ(v.count_of("detach_scripts"), 1);

    // The chain is attached a second time so that the other way of detaching, by destruction, can
    // be seen in the same log.
    e->behaviors = first.ptr();
    // This handle is the last owner, so releasing it destroys the element. The behaviour survives
    // through the test's own handle, and its log can still be read.
    e.release(); // destruction detaches with neither view nor element
    EXPECT_EQ(first->log, "view none ");
}

TEST(Accessibility, RoleNumbersFromStatesAndAttributes) {
    tool::handle<block> tip(new para(html::tag_span));
    tip->attributes.set(html::attr_role, tool::ustring(u"tooltip"));
    // The role attribute alone does not decide. A tooltip reports its number once the element is
    // in the popup state, and until then the answer is 0.
    EXPECT_EQ(tip->ui_class(), 0);
    tip->state.set(html::STATE_POPUP);
    EXPECT_EQ(tip->ui_class(), 31);
    // The element is a plain test block that merely carries the input tag. The number therefore
    // comes from the tag and the type attribute, not from the class that implements inputs.
    tool::handle<block> hidden(new test_block(html::tag_input));
    hidden->attributes.set(html::attr_type, tool::ustring(u"hidden"));
    EXPECT_EQ(hidden->ui_class(), 32);
}

TEST(ViewLifecycle, StatesFromAttributesWhenJoiningAView) {
    html::recording_view v;
    tool::handle<html::document> doc(new html::document("file:///t.htm"));
    tool::handle<test_block> options(new test_block(html::tag_options));
    tool::handle<test_block> option(new test_block(html::tag_option));
    doc->append_child(options);
    options->append_child(option);
    option->append_child(new para(0));
    option->attributes.set(html::attr_disabled, tool::ustring(u"false")); // presence counts
    // One call on the parent covers the child too. The option gets its disabled state although
    // nothing was called on it directly.
    options->init_states_from_attributes(&v);
    // The two tags follow different rules. The options element starts collapsed with a single
    // child, whereas an option with a single child has nothing to fold away.
    EXPECT_TRUE(options->state.has(html::STATE_COLLAPSED));
    EXPECT_TRUE(option->state.has(html::STATE_DISABLED));
    EXPECT_FALSE(option->state.has(html::STATE_COLLAPSED)); // one child only
    EXPECT_FALSE(option->is_style_unresolved());
    option->append_child(new para(0));
    // A second child makes the option one that could be collapsed, so the attribute now decides.
    // It is set to an empty string, and its presence is enough to choose expanded over collapsed.
    option->attributes.set(html::attr_expanded, tool::ustring());
    option->init_states_from_attributes(&v);
    EXPECT_TRUE(option->state.has(html::STATE_EXPANDED));
    EXPECT_FALSE(option->state.has(html::STATE_COLLAPSED));
}

TEST(LayoutManager, TheSharedNoneManagerAnswersTheQueries) {
    tool::handle<test_block> box(new test_block());
    // The children lie at 0, 10 and 20, each 8 high with a top margin of 1. The distances differ
    // from the heights, so a mix-up of the two would show in the position check.
    for (int i = 0; i < 3; ++i) {
        box->append_child(new para(0));
        box->child_at(i)->content_origin = gool::point(0, 10 * i);
        box->child_at(i)->content_size = gool::size(5, 8);
        box->child_at(i)->margins.top = 1;
    }
    EXPECT_EQ(box->manager_item_count(), 3);
    EXPECT_EQ(box->manager_row_count(), 1);
    tool::array<tool::handle<block>> items;
    box->manager_item_at(1, items);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].ptr(), box->child_at(1));
    // An index out of range leaves the array as it was, so the one entry from the call before is
    // still there. Callers must not read a filled array as success.
    box->manager_item_at(7, items); // past the rows: nothing
    EXPECT_EQ(items.size(), 1);
    // The result replaces the earlier content. Had it been appended, the array would hold four
    // entries and not three.
    box->manager_items(0, items);
    EXPECT_EQ(items.size(), 3);
    gool::range extent;
    ASSERT_TRUE(box->manager_item_position(2, extent));
    // The range runs from the top margin edge to the last covered line, both included: 20 - 1 = 19
    // and 20 + 8 - 1 = 27.
    EXPECT_EQ(extent, gool::range(19, 27));
    // The start value lies outside the valid indexes, so the check proves that the call has
    // written to it.
    int at = -1;
    EXPECT_TRUE(box->manager_has_items(nullptr, 0, at));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(box->manager_item_of_row(2, 0), box->child_at(2));
    // Each row holds a single item, so column 1 does not exist and gives nullptr.
    EXPECT_EQ(box->manager_item_of_row(2, 1), nullptr);
    // Without a manager the queries must still answer, with a count of zero and a null item,
    // because callers do not test for the manager first.
    box->layout_manager.release();
    EXPECT_EQ(box->manager_item_count(), 0);
    EXPECT_EQ(box->manager_item_of_row(0, 0), nullptr);
}

TEST(Geometry, BoxesFromUsedSizes) {
    tool::handle<block> e(new para(0));
    e->content_size = gool::size(10, 5);
    e->paddings = {1, 1, 1, 1};
    e->borders = {2, 2, 2, 2};
    e->margins = {3, 3, 3, 3};
    // Rectangles include their last row and column, so a width of 10 ends at 9 and a height of 5
    // at 4.
    EXPECT_EQ(e->content_box(nullptr), gool::rect(0, 0, 9, 4));
    // Each side grows by padding and border, 1 + 2 = 3, which gives -3 on the left and 9 + 3 = 12
    // on the right. The margin box adds another 3 to each side.
    EXPECT_EQ(e->border_box(nullptr), gool::rect(-3, -3, 12, 7));
    EXPECT_EQ(e->margin_box(nullptr), gool::rect(-6, -6, 15, 10));
    // A margin below zero counts as zero for the box, so the left edge falls back to that of the
    // border box.
    e->margins.left = -4;
    EXPECT_EQ(e->margin_box(nullptr).left, -3); // a negative margin does not shrink it
    // Placement treats the axes differently. The horizontal origin includes the left margin, and
    // here the negative value does count: -4 + 2 + 1 = -1. The vertical one is border and padding
    // alone, 2 + 1 = 3, without the top margin.
    e->set_content_origin(nullptr, gool::point(0, 0));
    EXPECT_EQ(e->content_origin, gool::point(-1, 3));
    EXPECT_EQ(e->intrinsic_size(), gool::size(0, 0));
}

TEST(LayoutSupport, NeverMeasuredContentTakesTheDefaultSize) {
    tool::handle<block> e(new test_block());
    // The query has a side effect. Finding nothing measured, it stores the default size of 300 by
    // 150 in the element, and the next two checks read that stored result.
    EXPECT_EQ(e->max_intrinsic_width(nullptr), 300);
    EXPECT_EQ(e->content_size, gool::size(300, 150));
    EXPECT_EQ(e->intrinsic[html::intrinsic_height], 150);
    // This fails in one case: layout flags are set although no relayout is needed.
    EXPECT_FALSE(e->needs_relayout(nullptr) == false && e->layout_flags != 0);
}

TEST(Geometry, BehavioursMayFillTheGeometryRecord) {
    struct geometry : html::ctl {
        tool::string name() const override { return tool::string("geometry"); }
        int class_number() const override { return 1; }
        // The behaviour changes one field and leaves the others, so the values that the element
        // put into the record remain.
        bool get_geometry(html::view*, block*, html::scroll_geometry& g) override {
            g.page_width = 99;
            return true;
        }
    };
    tool::handle<block> e(new para(0));
    e->content_size = gool::size(4, 3);
    html::scroll_geometry g;
    // With no behaviour attached the element fills the record from its own content size and still
    // answers true. The width is 4, and the bottom is the last line of a height of 3, which is 2.
    EXPECT_TRUE(e->query_behaviors_geometry(nullptr, g));
    EXPECT_EQ(g.page_width, 4);
    EXPECT_EQ(g.content_bottom, 2);
    // The behaviours run after the element's own values are in place, so 99 replaces the 4. This
    // query also works without a view, unlike the gesture event above.
    e->behaviors = new geometry();
    EXPECT_TRUE(e->query_behaviors_geometry(nullptr, g));
    EXPECT_EQ(g.page_width, 99);
}

} // namespace

namespace {

// A container that takes children raw and records the content range handed to it.
class taking_container : public test_block {
public:
    // A plain test block answers nullptr here. Returning itself makes this class acceptable to a
    // paragraph that looks for a container to split into.
    block* as_container() override { return this; }
    bool insert_child_raw(int at, block* child) override {
        // A position beyond the end means append.
        if (at > children.size()) at = children.size();
        children.insert(at, tool::handle<block>(child));
        child->parent = this;
        // Children from the insertion point on have moved, so their stored indexes must be
        // renumbered. Those before it are still right.
        for (int i = at; i < children.size(); ++i)
            children[i]->index = i;
        return true;
    }
    int insert_content_from(int position, block* source, int start, int end) override {
        got_position = position;
        got_source = source;
        got_end = end;
        (void)start;
        // The 42 is an arbitrary marker. Seeing it come back from the paragraph proves that the
        // paragraph returned the container's answer unchanged.
        return 42;
    }
    int got_position = -1;
    block* got_source = nullptr;
    int got_end = -1;
};

TEST(Content, InlineSourceCharactersGoIntoTheParagraph) {
    tool::handle<para> target(new para(html::tag_p)), source(new para(html::tag_span));
    target->append_string(tool::ustring(u"[]"));
    // Codes from 0xE000 on stand for child elements inside paragraph text. This one has no child
    // behind it and must not arrive in the target, where it would point to a child that does not
    // exist.
    const char16_t chars[] = {u'x', 0xE005, u'y', u'z'};
    source->append_text(html::wchars(chars, 4));
    // The end of 100 is lowered to the four characters available. They go in at 1, so the returned
    // position is 1 + 4 = 5.
    EXPECT_EQ(target->insert_content_from(1, source, 0, 100), 5); // the position after it
    tool::ustring out;
    target->get_text(out);
    EXPECT_TRUE(out == u"[x?yz]"); // a stray placeholder code is not carried over
}

TEST(Content, ABlockSourceSplitsTheParagraphIntoItsContainer) {
    tool::handle<taking_container> box(new taking_container());
    tool::handle<para> p(new para(html::tag_p));
    box->append_child(p);
    p->attributes.set(html::attr_class, tool::ustring(u"k"));
    p->append_string(tool::ustring(u"ab"));
    tool::handle<block> inline_child(new para(html::tag_b));
    // The child adds one placeholder to the text, which now has five codes: a, b, the placeholder,
    // c and d.
    p->append_child(inline_child);
    p->append_string(tool::ustring(u"cd"));
    tool::handle<test_block> source(new test_block());
    source->append_child(new para(0));
    source->append_child(new para(0));

    // The split at 2 leaves "ab" in the first paragraph and moves three codes to a new one behind
    // it. The source's children then go to the container at index 1, between the two halves.
    EXPECT_EQ(p->insert_content_from(2, source, 0, 9), 42);
    ASSERT_EQ(box->child_count(), 2);
    block* rest = box->child_at(1);
    EXPECT_EQ(rest->tag, uint32_t(html::tag_p));
    // The second half is a full paragraph with the same tag and a copy of the attributes, so class
    // rules match both halves.
    EXPECT_TRUE(rest->attributes.value_or_empty(html::attr_class) == u"k");
    EXPECT_EQ(p->text.size(), 2);
    EXPECT_EQ(p->child_count(), 0);
    // The child moves along with its placeholder. Its parent must change as well, and its code
    // must fit its new index 0, which is why the text starts with 0xE000.
    EXPECT_EQ(inline_child->parent, rest);
    ASSERT_EQ(rest->text.size(), 3);
    EXPECT_EQ(rest->text[0], char16_t(0xE000));
    EXPECT_EQ(box->got_position, 1);
    EXPECT_EQ(box->got_source, source.ptr());
    EXPECT_EQ(box->got_end, 2); // lowered to the source's last position + 1

    tool::handle<para> lonely(new para(html::tag_p)); // no container: neither splits nor inserts
    lonely->append_string(tool::ustring(u"abc"));
    // With no container around, the call returns the position it was given and leaves the text
    // whole. A caller can tell from the unchanged position that nothing went in.
    EXPECT_EQ(lonely->insert_content_from(1, source, 0, 2), 1);
    EXPECT_EQ(lonely->text.size(), 3);
}

TEST(ViewHandOver, HostedWindowsArePlacedOverTheirElement) {
    html::recording_view v;
    tool::handle<view_root> root(new view_root(&v));
    tool::handle<block> e(new para(html::tag_span));
    root->append_child(e);
    root->style = shown_style();
    e->style = shown_style();
    e->content_origin = gool::point(5, 6);
    e->content_size = gool::size(10, 4);
    e->place_child_window(&v);
    EXPECT_EQ(v.calls.size(), 0); // no hosted window
    // The number is no real window. It is compared and logged by the recording view, and no system
    // call uses it.
    e->set_hwnd(reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(e->window_of(false), reinterpret_cast<HWND>(0x10));
    // With true the search begins above the element and so passes over its own window.
    EXPECT_EQ(e->window_of(true), nullptr); // the root hosts none
    e->place_child_window(&v);
    ASSERT_EQ(v.calls.size(), 1);
    // The log gives inclusive edges: 5 + 10 - 1 = 14 and 6 + 4 - 1 = 9.
    EXPECT_EQ(v.calls[0], "place_child_window 5 6 14 9 shown");
    root->set_hwnd(reinterpret_cast<HWND>(0x20));
    root->place_child_window(&v); // the root's own window is not moved
    EXPECT_EQ(v.calls.size(), 1);
}

} // namespace
