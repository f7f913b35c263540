// The view's offers to behaviours: the per-group dispatch of an event to an element's chain,
// the timer, size, data and method-call offers, and the view-level handler list.
#include "view/html_view.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "view/events/event_road.h"
#include "view/html_ctl.h"

#include <cstring>

namespace html {

namespace {

// Every subscribed behaviour of the chain, handled or not; a behaviour that handles the event
// while its element leaves the view ends the offer. The element and the behaviour being
// called are held, and the next link is read after the call.
template <class E, class Call>
bool offer_chain(view* v, block* element, E& e, uint32_t mask, bool refuse_disabled, Call call) {
    if (!element) return e.is_handled();
    if (refuse_disabled && element->state.has(STATE_DISABLED)) return false;
    tool::handle<block> keep(element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next) {
        if (!(b->subscriptions & mask)) continue;
        if (!call(*b, e)) continue;
        e.event_code |= HANDLED;
        if (!road::belongs_to(v, element)) break;
    }
    return e.is_handled();
}

} // namespace

bool view::handle_gesture_event(block* element, event_gesture_pos& e) {
    return offer_chain(this, element, e, GESTURE, false, [&](ctl& b, event_gesture_pos& ev) {
        return b.on_gesture(this, element, ev);
    });
}

bool view::handle_exchange_event(block* element, event_exchange& e) {
    return offer_chain(this, element, e, EXCHANGE, false, [&](ctl& b, event_exchange& ev) {
        return b.on_exchange(this, element, ev);
    });
}

bool view::handle_link_event(block* element, event_link& e) {
    return offer_chain(this, element, e, LINK_RESOLUTION, true,
                       [&](ctl& b, event_link& ev) { return b.on_link(this, element, ev); });
}

bool view::handle_behavior(block* element, event_behavior& e) {
    return offer_chain(this, element, e, BEHAVIOR_EVENT, false,
                       [&](ctl& b, event_behavior& ev) { return b.on_event(this, element, ev); });
}

bool view::handle_scroll(block* element, event_scroll& e) {
    return offer_chain(this, element, e, SCROLL, true,
                       [&](ctl& b, event_scroll& ev) { return b.on_scroll(this, element, ev); });
}

bool view::handle_focus(block* element, event_focus& e) {
    return offer_chain(this, element, e, FOCUS, true,
                       [&](ctl& b, event_focus& ev) { return b.on_focus(this, element, ev); });
}

bool view::handle_key(block* element, event_key& e) {
    return offer_chain(this, element, e, KEY, true,
                       [&](ctl& b, event_key& ev) { return b.on_key(this, element, ev); });
}

bool view::handle_mouse(block* element, event_mouse& e) {
    return offer_chain(this, element, e, MOUSE, true,
                       [&](ctl& b, event_mouse& ev) { return b.on_mouse(this, element, ev); });
}

// The high word of the timer id stays with the view.
bool view::handle_timer(block* element, uint32_t id_low, uint32_t id_high, int kind) {
    (void)id_high;
    if (!element) return false;
    tool::handle<block> keep(element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if ((b->subscriptions & TIMER) && b->on_timer(this, element, id_low, kind)) return true;
    return false;
}

void view::handle_size(block* element, int width, int height) {
    if (!element) return;
    tool::handle<block> keep(element);
    element->reported_box_size = gool::size(width, height);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if (b->subscriptions & SIZE) b->on_size(this, element);
    tool::handle<style> s = element->get_style(this);
    if (tool::resource* handler = s->actions.handlers[handler_size_changed].ptr()) {
        event plain;
        element->call_handler(this, &plain, handler, 0);
    }
}

bool view::handle_data_arrived(block* element, pump::request& request) {
    if (!element) return false;
    tool::handle<block> keep(element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if ((b->subscriptions & DATA_ARRIVED) && b->on_data_arrived(this, element, request))
            return true;
    return false;
}

bool view::handle_element_data(block* element, pump::request& request) {
    if (!element) return false;
    tool::handle<block> keep(element);
    for (tool::handle<ctl> b = element->behaviors; b; b = b->next)
        if ((b->subscriptions & DATA_ARRIVED) && b->on_element_data(this, element, request))
            return true;
    return false;
}

bool view::call_behavior_method(block* element, const char* method, const tool::value* argv,
                                int argc, tool::value& result) {
    tool::handle<block> keep(element);
    tool::handle<ctl> b = element ? element->behaviors : view_handlers;
    for (; b; b = b->next)
        if (b->call_method_by_name(this, element, method, argv, argc, result)) return true;
    return false;
}

bool view::call_behavior_script_method(block* element, qrl::VM* vm, const uint64_t* argv, int argc,
                                       uint64_t& result) {
    tool::handle<block> keep(element);
    tool::handle<ctl> b = element ? element->behaviors : view_handlers;
    for (; b; b = b->next)
        if (b->call_script_method(this, element, vm, argv, argc, result)) return true;
    return false;
}

bool view::call_method(method_params& params) {
    for (tool::handle<ctl> b = view_handlers; b; b = b->next)
        if ((b->subscriptions & METHOD_CALL) && b->on_method_call(this, nullptr, params))
            return true;
    return false;
}

// --- The view-level handler list ---

void view::append_view_handler(ctl* behavior) {
    if (!behavior) return;
    tool::handle<ctl> held(behavior);
    behavior->attach(this, root_element());
    behavior->next = nullptr;
    if (!view_handlers) {
        view_handlers = held;
        return;
    }
    ctl* last = view_handlers.ptr();
    while (last->next)
        last = last->next.ptr();
    last->next = held;
}

void view::remove_view_handler(ctl* behavior) {
    if (!behavior) return;
    ctl* before = nullptr;
    for (ctl* b = view_handlers.ptr(); b; before = b, b = b->next.ptr()) {
        if (b != behavior) continue;
        tool::handle<ctl> held(b);
        b->detach(this, root_element());
        if (before)
            before->next = b->next;
        else
            view_handlers = b->next;
        b->next = nullptr;
        return;
    }
}

void view::remove_all_view_handlers() {
    block* root = root_element();
    for (tool::handle<ctl> b = view_handlers; b; b = b->next)
        b->detach(this, root);
    tool::handle<ctl> chain;
    chain.swap(view_handlers);
    // Unlink one by one, so a long list is not released recursively.
    while (chain) {
        tool::handle<ctl> next = chain->next;
        chain->next = nullptr;
        chain = next;
    }
}

ctl* view::find_view_handler(const char* name) {
    if (!name) return nullptr;
    for (ctl* b = view_handlers.ptr(); b; b = b->next.ptr())
        if (std::strcmp(b->name().c_str(), name) == 0) return b;
    return nullptr;
}

} // namespace html
