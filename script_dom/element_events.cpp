// The events, timers and behaviour calls of `Element`: `post`, `postEvent`, `sendEvent`, the
// key and mouse events from script, subscriptions, `timer`, `xcall`, `capture`, `update` and
// `refresh`.
#include "script_dom/element_members.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/symbols.h"
#include "script/vm/type_record.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "style_script/script_animator.h"
#include "view/html_event.h"
#include "view/html_view.h"
#include "view/xview.h"

namespace qrl {
namespace element_members {

namespace {

// Script timers are element timers of this kind whose cookie is the function's 64 bits.
constexpr int script_timer_kind = 4;
// The code of a subscription made without one: the default of -1 in `subscribe` turns into this
// same value.
constexpr uint32_t any = 0xFFFFFFFFu;

value boolean(bool b) {
    return b ? true_value : false_value;
}

// The two functions share their compiled code; a subscription's word that is no function of
// the VM is compared by its bits alone.
bool same_code(VM& vm, value a, value b) {
    if (a == b) return true;
    if (!is_live_function(vm, a) || !is_live_function(vm, b)) return false;
    return object_of<function_layout>(a)->code == object_of<function_layout>(b)->code;
}

// Removes the most recent subscription of the function (or of one with the same code).
void remove_function_subscription(VM& vm, html::block* element, value function) {
    // Walks from the end and stops after the first match, so one call takes away one subscription,
    // the newest.
    for (int i = element->subscriptions.size() - 1; i >= 0; --i) {
        html::subscription* s = element->subscriptions[i].ptr();
        if (s && same_code(vm, value(s->handler), function)) {
            element->subscriptions.remove(i);
            return;
        }
    }
}

// The behaviour event of `postEvent` and `sendEvent`: type, reason, source (this element when
// absent), data.
bool behavior_event_of(VM& vm, html::event_behavior& e, html::block*& element) {
    value self, source = nothing_value, data = nothing_value;
    int32_t type = 0, reason = 0;
    (void)vm.parse_arguments("V=*i|i|V|V", &self, vm.element_type, &type, &reason, &source, &data);
    element = element_in(self);
    html::block* from = element;
    // Absent, `undefined` and `null` all leave this element as the source, which lets a script
    // pass `null` to reach the data argument. Any other value must belong to an element, or the
    // call raises.
    if (source != nothing_value && source != undefined_value && source != null_value) {
        from = vm.element_of(source);
        if (!from) vm.raise_expected_type(source, "Element");
    }
    if (!element) return false;
    e = html::event_behavior(from, element, uint32_t(type), uint32_t(reason));
    // Data is filled in only when the argument was given; `sendEvent` relies on undefined data
    // meaning that there is nothing to return.
    if (data != nothing_value) e.data = variant_from_script(vm, data);
    return true;
}

// The modifier bits of an object's members: control 1, shift 2, alt 4.
uint32_t modifiers_of(VM& vm, value object) {
    uint32_t bits = 0;
    if (vm.event_value_property_opt(symbol_value_from_cstr("ctrlKey"), object)) bits |= 1;
    if (vm.event_value_property_opt(symbol_value_from_cstr("shiftKey"), object)) bits |= 2;
    if (vm.event_value_property_opt(symbol_value_from_cstr("altKey"), object)) bits |= 4;
    return bits;
}

int32_t integer_member(VM& vm, value object, const char* name, int32_t fallback) {
    return vm.event_value_property(symbol_value_from_cstr(name), object, fallback);
}

} // namespace

// `deep` matters only to the last call; the restyle and the repaint of the element itself happen
// either way.
value element_update(VM& vm) {
    value self;
    bool deep = false;
    (void)vm.parse_arguments("V=*|B", &self, vm.element_type, &deep);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return false_value;
    tool::handle<html::block> held(element);
    // The old style has to be dropped before get_style, so that the style is resolved afresh and
    // the refresh paints with it.
    element->drop_style();
    (void)element->get_style(v);
    v->refresh_element(element);
    v->request_element_update(element, deep);
    return true_value;
}

// The optional numbers are a position and a size, not two corners: 10, 20, 30, 40 is a rectangle
// at (10, 20) that is 30 wide and 40 high.
value element_refresh(VM& vm) {
    value self;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int left = vm.parse_arguments("V=*|IIII", &self, vm.element_type, &x, &y, &width, &height);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return false_value;
    if (left >= 0)
        v->invalidate_element(element, gool::rect(gool::point(x, y), gool::size(width, height)));
    else
        v->refresh_element(element);
    return true_value;
}

// Posts a function rather than an event code: the event has the element at both ends, zero codes,
// and the function's bits as its script value. The answer is false only when there is no view; a
// posted call gives `undefined`.
value element_post(VM& vm) {
    value self, function;
    bool once = false;
    (void)vm.parse_arguments("V=*V=|B", &self, vm.element_type, &function, &function_type, &once);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return false_value;
    html::posted_event e(element, element, 0, 0);
    e.script_value = function.bits;
    v->post_event(e, once);
    return undefined_value;
}

// True means that the event was posted, not that anybody handled it; a script that needs the
// outcome uses `sendEvent`.
value element_post_event(VM& vm) {
    html::event_behavior e;
    html::block* element = nullptr;
    if (!behavior_event_of(vm, e, element)) return false_value;
    html::view* v = view_of(element);
    if (!v) return false_value;
    v->post_event(e, false);
    return true_value;
}

value element_send_event(VM& vm) {
    html::event_behavior e;
    html::block* element = nullptr;
    if (!behavior_event_of(vm, e, element)) return undefined_value;
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    tool::handle<html::block> held(element);
    // The three answers are false when nothing took the event, true when it was taken and carries
    // no data, and otherwise the data itself. A handler can answer through that data; if it leaves
    // it alone, a sender that passed 5 gets 5 back.
    if (!v->send_behavior_event(e)) return false_value;
    if (e.data.is_undefined()) return true_value;
    return variant_to_script(vm, e.data);
}

value element_send_key_event(VM& vm) {
    value self, object;
    (void)vm.parse_arguments("V=*V=", &self, vm.element_type, &object, &object_type);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    tool::handle<html::block> held(element);
    // The object is read member by member below, so it is rooted to keep a collection between two
    // reads from taking it.
    temporary_root object_root(vm, object);
    // Type and key code fall back to 0 when the object lacks them; neither is checked for being a
    // known code.
    uint32_t type = uint32_t(integer_member(vm, object, "type", 0));
    uint32_t key = uint32_t(integer_member(vm, object, "keyCode", 0));
    html::event_key e(element, type, key, modifiers_of(vm, object));
    return boolean(v->send_event_to_tree(element, e));
}

value element_send_mouse_event(VM& vm) {
    value self, object;
    (void)vm.parse_arguments("V=*V=", &self, vm.element_type, &object, &object_type);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    tool::handle<html::block> held(element);
    temporary_root object_root(vm, object);
    // The button bits add up: the main button alone is 1, the property button alone 2, both
    // together 3.
    uint32_t buttons = 0;
    if (vm.event_value_property_opt(symbol_value_from_cstr("mainButton"), object)) buttons |= 1;
    if (vm.event_value_property_opt(symbol_value_from_cstr("propButton"), object)) buttons |= 2;
    html::event_mouse e(element, integer_member(vm, object, "x", 0),
                        integer_member(vm, object, "y", 0), buttons, modifiers_of(vm, object));
    // The code is written after construction, replacing whatever the constructor chose. An object
    // without a `type` is sent as a mouse move.
    e.event_code = uint32_t(integer_member(vm, object, "type", html::MOUSE_MOVE));
    return boolean(xview::send_event_to_tree(v, element, e));
}

value element_xcall(VM& vm) {
    value self, name;
    (void)vm.parse_arguments("V=*V=|", &self, vm.element_type, &name, &symbol_type);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    tool::handle<html::block> held(element);
    tool::array<tool::value> arguments;
    // The values for the behaviour start at slot 4, after the fixed arguments, and the count is
    // inclusive: a count of 5 passes slots 4 and 5, a count of 3 passes none.
    for (int slot = 4; slot <= vm.arguments.count; ++slot)
        arguments.push(variant_from_script(vm, vm.argument(slot)));
    tool::string method = symbol_to_string(name);
    tool::value result;
    // A method that no behaviour answers gives `undefined` and raises nothing, so a script cannot
    // tell it from a method that returned nothing.
    if (!v->call_behavior_method(element, method.c_str(), arguments.head(), arguments.size(),
                                 result))
        return undefined_value;
    return variant_to_script(vm, result);
}

// A delay of 0 stops the timer instead of starting one.
value element_timer(VM& vm) {
    value self, function;
    int32_t milliseconds = 0;
    (void)vm.parse_arguments("V=*iV=", &self, vm.element_type, &milliseconds, &function,
                             &function_type);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    // The function's 64 bits travel as two 32-bit halves. Start and stop must split them the same
    // way and use the same kind, since these are all that a stop has to find the timer by. The
    // function value itself is the key, unlike subscriptions, which also match on shared code.
    uint32_t low = uint32_t(function.bits), high = uint32_t(function.bits >> 32);
    if (milliseconds != 0)
        v->start_element_timer(element, uint32_t(milliseconds), low, high, script_timer_kind);
    else
        v->stop_element_timer(element, low, high, script_timer_kind);
    return undefined_value;
}

value element_animate(VM& vm) {
    value self, function;
    (void)vm.parse_arguments("V=*V=", &self, vm.element_type, &function, &function_type);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return undefined_value;
    tool::handle<html::block> held(element);
    // The view is given a bare pointer to the style, so this handle keeps the style alive for the
    // length of the call.
    tool::handle<html::style> resolved = element->get_style(v);
    (void)v->add_animation(element, new html::script_animator(&vm, function), resolved.ptr(),
                           nullptr);
    return false_value;
}

value element_capture(VM& vm) {
    value self;
    bool on = false;
    (void)vm.parse_arguments("V=*B", &self, vm.element_type, &on);
    html::block* element = element_in(self);
    html::view* v = view_of(element);
    if (!v) return false_value;
    // Passing false hands the view a null, whichever element the method was called on.
    v->set_capture(on ? element : nullptr);
    return true_value;
}

value element_subscribe(VM& vm) {
    value self, function;
    int32_t group = 0, code = -1;
    (void)vm.parse_arguments("V=*V=i|i", &self, vm.element_type, &function, &function_type, &group,
                             &code);
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    // Removing first means that subscribing a function again replaces its earlier subscription,
    // even one for another group or code. Two closures made from the same function text share
    // their code, so the second also replaces the first.
    remove_function_subscription(vm, element, function);
    element->subscribe(function.bits, uint32_t(code), uint32_t(group));
    return self;
}

// A function removes one subscription, a group number removes all that match it, and a first
// argument of any other type removes nothing. In each case the element is returned, so calls can
// be chained.
value element_unsubscribe(VM& vm) {
    value self, first, second = nothing_value;
    (void)vm.parse_arguments("V=*V|V", &self, vm.element_type, &first, &second);
    html::block* element = element_in(self);
    if (!element) return undefined_value;
    if (is_function(first)) {
        remove_function_subscription(vm, element, first);
    } else if (is_integer(first)) {
        uint32_t group = uint32_t(integer_of(first));
        // Without an integer code the whole group goes, whatever codes its entries have. With one,
        // the match is exact: code 5 leaves an entry subscribed without a code in place, as that
        // one is stored as 0xFFFFFFFF.
        bool any_code = !is_integer(second);
        uint32_t code = any_code ? any : uint32_t(integer_of(second));
        // Going backwards keeps the indexes still to be visited valid while entries are removed.
        for (int i = element->subscriptions.size() - 1; i >= 0; --i) {
            html::subscription* s = element->subscriptions[i].ptr();
            if (s && s->group == group && (any_code || s->name == code))
                element->subscriptions.remove(i);
        }
    }
    return self;
}

} // namespace element_members
} // namespace qrl
