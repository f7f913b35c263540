// The event road: the receiver that stands in for a disabled target, the grabbing fronts, the
// sent roads (key, scroll, link, focus, behaviour, plain mouse) and the positional roads
// (mouse, gesture, exchange) with their sinking and bubbling walks over the logical chain.
#include "view/events/event_road.h"

#include "dom/html_element.h"
#include "view/html_ctl.h"
#include "view/html_view.h"
#include "view/xview.h"

#include <type_traits>

namespace html {

// --- The logical chain ---

block* view::logical_parent_of(block* element) const {
    if (!element) return nullptr;
    if (element->state.has(STATE_POPUP))
        if (block* owner = popup_owner(element)) return owner;
    return element->parent;
}

namespace road {

// A popup whose owner lies inside it, or inside another popup the chain passed, closes a loop
// of logical parents: the chain ends at that popup. Only popup links can close a loop, since
// plain parent chains have none.
bool chain_walker::step(block*& element) {
    block* up = element->parent;
    if (element->state.has(STATE_POPUP))
        if (block* owner = owner_view->popup_owner(element)) {
            popups_passed.push(element);
            for (block* passed : popups_passed)
                if (owner->is_inside(passed, true)) return false;
            up = owner;
        }
    element = up;
    return element != nullptr;
}

bool belongs_to(view* v, block* element) {
    if (!element) return false;
    chain_walker walk(v);
    block* top = element;
    for (block* b = element; b;) {
        top = b;
        if (!walk.step(b)) break;
    }
    return top->get_view() == v;
}

void collect_chain(view* v, block* from, block* stop, tool::array<tool::handle<block>>& chain) {
    chain_walker walk(v);
    for (block* b = from; b && b != stop;) {
        chain.push(tool::handle<block>(b));
        if (!walk.step(b)) break;
    }
}

// While nothing told the view of a change in its tree, an element linked to the element
// checked before shares its answer; otherwise the chain is walked up to its top.
bool membership::holds(block* element, bool linked_to_last) {
    if (checked && linked_to_last && v->tree_changes == seen_changes) return known;
    seen_changes = v->tree_changes;
    known = belongs_to(v, element);
    checked = true;
    return known;
}

} // namespace road

block* block::nearest_enabled(view* v, block* element) {
    if (!v || !element) return nullptr;
    block* candidate = nullptr;
    road::chain_walker walk(v);
    for (block* b = element; b;) {
        if (b->state.has(STATE_DISABLED))
            candidate = nullptr;
        else if (!candidate)
            candidate = b;
        if (!walk.step(b)) break;
    }
    return candidate;
}

block* view::nearest_enabled(block* element) const {
    return block::nearest_enabled(const_cast<view*>(this), element);
}

// --- Receivers of each road ---

namespace {

using namespace road;

// One road's row: the subscription bit, the handler's operation and the element's entry
// point for its event record.
template <class E, uint32_t Mask, bool (event_handler::*Handler)(view*, block*, E&),
          bool (block::*Entry)(view*, E&)>
struct road_row {
    static constexpr uint32_t mask = Mask;
    static bool handler(event_handler& h, view* v, block* b, E& e) { return (h.*Handler)(v, b, e); }
    static bool entry(block* b, view* v, E& e) { return (b->*Entry)(v, e); }
};

template <class E>
struct road_of;

// The roads: event record, subscription bit, handler operation, entry point.
#define ROAD(E, MASK, HANDLER, ENTRY)                                                              \
    template <>                                                                                    \
    struct road_of<E> : road_row<E, MASK, &event_handler::HANDLER, &block::ENTRY> {};
ROAD(event_key, KEY, on_key, on_key)
ROAD(event_scroll, SCROLL, on_scroll, on_scroll)
ROAD(event_link, LINK_RESOLUTION, on_link, on_link_event)
ROAD(event_focus, FOCUS, on_focus, on_focus)
ROAD(event_behavior, BEHAVIOR_EVENT, on_event, on_behavior_event)
ROAD(event_mouse, MOUSE, on_mouse, on_mouse)
ROAD(event_gesture_pos, GESTURE, on_gesture, on_gesture)
ROAD(event_exchange, EXCHANGE, on_exchange, on_exchange)
#undef ROAD

void mark_handled(event& e, bool handled) {
    if (handled) e.event_code |= HANDLED;
}

// The view-level list from its head: each subscribed behaviour, held while it is called; the
// next link is read after the call, so a behaviour may remove itself.
template <class E>
void offer_view_list(view* v, block* element, E& e) {
    for (tool::handle<ctl> b = v->view_handlers; b; b = b->next)
        if (b->subscriptions & road_of<E>::mask)
            mark_handled(e, road_of<E>::handler(*b, v, element, e));
}

// While the drag driver has a ghost: codes whose low four bits are MOUSE_ENTER to MOUSE_DOWN
// or MOUSE_TICK carry DRAGGING, the ghost and the driver's mode; other codes are left alone.
void mark_drag(view* v, event_mouse& e) {
    v->mark_drag_event(e);
}

// What a walk does at each element before its entry point.
struct walk_options {
    // The positional records get their element-relative position: the view position minus
    // the element's origin in the view.
    bool positional = false;
    // The mouse road marks an in-view drag.
    bool drag_marking = false;
};

template <class E>
constexpr bool has_position =
    std::is_same<E, event_mouse>::value || std::is_same<E, event_gesture_pos>::value ||
    std::is_same<E, event_exchange>::value;

template <class E>
void prepare(view* v, block* element, E& e, const walk_options& o) {
    if constexpr (has_position<E>) {
        if (o.positional) {
            gool::point origin = element->position_in_view(v);
            e.x = e.view_x - origin.x;
            e.y = e.view_y - origin.y;
        }
    }
    if constexpr (std::is_same<E, event_mouse>::value) {
        if (o.drag_marking) mark_drag(v, e);
    }
    (void)v;
    (void)element;
    (void)e;
    (void)o;
}

// From the top of the element's logical chain down to the element, the stop element and
// everything above it excluded. The chain is collected first, so a deep tree costs no stack.
template <class E>
bool sink(view* v, block* element, block* stop, E& e, const walk_options& o) {
    tool::array<tool::handle<block>> chain;
    collect_chain(v, element, stop, chain);
    membership in_view(v);
    for (int i = chain.size() - 1; i >= 0; --i) {
        block* b = chain[i].ptr();
        bool linked = i + 1 < chain.size() && v->logical_parent_of(b) == chain[i + 1].ptr();
        if (!in_view.holds(b, linked)) continue;
        prepare(v, b, e, o);
        mark_handled(e, road_of<E>::entry(b, v, e));
    }
    return e.is_handled();
}

// From the element up its logical chain, the stop element excluded; ends at the first
// element that is no longer in the view.
template <class E>
bool bubble(view* v, block* element, block* stop, E& e, const walk_options& o) {
    membership in_view(v);
    chain_walker walk(v);
    tool::handle<block> b(element);
    bool linked = false;
    while (b && b.ptr() != stop) {
        if (!in_view.holds(b.ptr(), linked)) break;
        prepare(v, b.ptr(), e, o);
        mark_handled(e, road_of<E>::entry(b.ptr(), v, e));
        block* next = b.ptr();
        if (!walk.step(next)) break;
        b = next;
        linked = true;
    }
    return e.is_handled();
}

// The core of the sent roads.
template <class E>
bool sent_core(view* v, block* target, E& e) {
    tool::handle<block> receiver(block::nearest_enabled(v, target));
    if (!receiver || !belongs_to(v, receiver.ptr())) return false;
    e.event_code |= SINKING;
    mark_handled(e, road_of<E>::handler(*v, v, receiver.ptr(), e));
    offer_view_list(v, receiver.ptr(), e);
    walk_options plain;
    sink(v, receiver.ptr(), nullptr, e, plain);
    e.event_code &= ~SINKING;
    bubble(v, receiver.ptr(), nullptr, e, plain);
    offer_view_list(v, receiver.ptr(), e);
    mark_handled(e, road_of<E>::handler(*v, v, receiver.ptr(), e));
    return e.is_handled();
}

// The grabbing front of the sent roads: a grabbing element that does not contain the target
// hears the event first and keeps it when it handles it.
template <class E>
bool sent_front(view* v, block* target, E& e) {
    tool::handle<tool::resource> keep(v);
    tool::handle<block> grabber = v->event_grabber;
    if (grabber && target && !target->is_inside(grabber.ptr(), true))
        if (sent_core(v, grabber.ptr(), e)) return true;
    return sent_core(v, target, e);
}

// The core of the positional roads: the view-level handlers get the document root, the view's
// own handler is not asked.
template <class E>
bool positional_core(view* v, block* target, E& e, bool drag_marking) {
    tool::handle<block> receiver(block::nearest_enabled(v, target));
    if (!receiver || !belongs_to(v, receiver.ptr())) return false;
    tool::handle<tool::resource> keep(v);
    walk_options o;
    o.positional = true;
    o.drag_marking = drag_marking;
    if constexpr (std::is_same<E, event_mouse>::value)
        if (drag_marking) mark_drag(v, e);
    e.event_code |= SINKING;
    tool::handle<block> root(v->root_element());
    if (!root) return false;
    offer_view_list(v, root.ptr(), e);
    sink(v, receiver.ptr(), nullptr, e, o);
    e.event_code &= ~SINKING;
    walk_options up = o;
    up.drag_marking = false;
    if constexpr (std::is_same<E, event_mouse>::value)
        if (drag_marking) mark_drag(v, e);
    bubble(v, receiver.ptr(), nullptr, e, up);
    offer_view_list(v, root.ptr(), e);
    return e.is_handled();
}

} // namespace

// --- The roads ---

bool view::send_event_to_tree(block* target, event_key& e) {
    return sent_front(this, target, e);
}

bool view::send_scroll_event(block* target, event_scroll& e) {
    return sent_front(this, target, e);
}

bool view::send_link_event(block* target, event_link& e) {
    return sent_front(this, target, e);
}

bool view::send_focus_event(block* target, event_focus& e) {
    return sent_front(this, target, e);
}

bool view::send_behavior_event_to_tree(block* target, event_behavior& e) {
    return sent_front(this, target, e);
}

bool view::send_mouse_event_plain(block* target, event_mouse& e) {
    return sent_front(this, target, e);
}

// The positional fronts: an element outside a grabbing element gives the event to the grabbing
// element alone, whatever it answers.
bool view::route_to_capture(block* element, event_mouse& e) {
    if (!element || element->get_view() != this) return false;
    block* to = element;
    if (event_grabber && !element->is_inside_logically(this, event_grabber.ptr(), true))
        to = event_grabber.ptr();
    qrl::xview* scripted = dynamic_cast<qrl::xview*>(this);
    return scripted ? scripted->send_event_to_tree(this, to, e) : false;
}

bool view::route_gesture(block* element, event_gesture_pos& e) {
    if (!element || element->get_view() != this) return false;
    block* to = element;
    if (event_grabber && !element->is_inside_logically(this, event_grabber.ptr(), true))
        to = event_grabber.ptr();
    return send_gesture_event(to, e);
}

bool view::send_gesture_event(block* target, event_gesture_pos& e) {
    return positional_core(this, target, e, false);
}

bool view::send_exchange_event(block* target, event_exchange& e) {
    return positional_core(this, target, e, false);
}

bool view::exchange_sinking(block* element, block* stop, event_exchange& e) {
    walk_options o;
    o.positional = true;
    return sink(this, element, stop, e, o);
}

bool view::exchange_bubbling(block* element, block* stop, event_exchange& e) {
    walk_options o;
    o.positional = true;
    return bubble(this, element, stop, e, o);
}

} // namespace html

namespace qrl {

bool xview::send_event_to_tree(html::view* v, html::block* target, html::event_mouse& e) {
    return html::positional_core(v, target, e, true);
}

bool xview::dispatch_sinking(html::view* v, html::block* element, html::block* stop,
                             html::event_mouse& e) {
    html::walk_options o;
    o.positional = true;
    o.drag_marking = true;
    return html::sink(v, element, stop, e, o);
}

bool xview::dispatch_bubbling(html::view* v, html::block* element, html::block* stop,
                              html::event_mouse& e) {
    html::walk_options o;
    o.positional = true;
    return html::bubble(v, element, stop, e, o);
}

} // namespace qrl
