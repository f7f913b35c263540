// Events to script: the script-aware view's offers of each event group to the element's
// object (handler methods, subscriptions, the convenience methods of behaviour events), script
// timers and posted functions, the values of prototype-bound elements, and the window's size,
// state and activation told to the View object.
#include "view/xview.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/predefined_symbols.h"
#include "script/vm/symbols.h"
#include "script/vm/type_record.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "script_dom/element_members.h"
#include "script_dom/view_scripts.h"
#include "script_dom/xvm.h"
#include "view/html_ctl.h"

namespace qrl {

namespace {

// Wildcard for either field of a subscription: deliver_to_script lets a group or name with this
// value match whatever the event carries.
constexpr uint32_t any = 0xFFFFFFFFu;
// A timer of this kind carries the bits of a script function as its 64-bit id; handle_timer and
// same_value both rely on that.
constexpr int script_timer_kind = 4;

// The handler names by their place in the predefined symbol list.
enum handler_position : int {
    // These numbers are offsets into the predefined symbol list, so a change in the order of that
    // list must be repeated here. Positions missing from the sequence, such as 53 and 55, are not
    // used by this code.
    h_onMouse = 49,
    h_onKey = 50,
    h_onFocus = 51,
    h_onScroll = 52,
    h_onSize = 54,
    h_onStateChanged = 56,
    h_onControlEvent = 57,
    h_onExchange = 66,
    h_onGesture = 67,
    h_onClick = 68,
    h_onValueChanged = 69,
    h_onPopupCreated = 70,
    h_onPopupShown = 71,
    h_onPopupClosed = 72,
};

// Adds the position to the base of the predefined symbols, so h_onClick becomes base + 68 without
// interning a string.
value handler_symbol(int position) {
    return make_symbol(predefined_symbol_base() + uint32_t(position));
}

// The convenience methods of behaviour events on their target, and whether the method gets
// the source element's object.
struct convenience_row {
    // Compared whole with the event's code. An event that carries the HANDLED bit therefore
    // matches no row, while subscriptions, which mask that bit out, still see it.
    uint32_t code;
    int position;     // in the predefined list; -1 for a name interned on use
    const char* name; // the name when it is not predefined
    bool passes_source;
};

// Several codes may share one method, as the three click codes do, but a code should stand in one
// row only: the search stops at the first match.
const convenience_row convenience_rows[] = {
    {html::BUTTON_CLICK, h_onClick, nullptr, false},
    {html::MENU_ITEM_CLICK, h_onClick, nullptr, false},
    {html::HYPERLINK_CLICK, h_onClick, nullptr, false},
    {html::BUTTON_STATE_CHANGED, h_onValueChanged, nullptr, true},
    {html::EDIT_VALUE_CHANGED, h_onValueChanged, nullptr, true},
    {html::SELECT_SELECTION_CHANGED, h_onValueChanged, nullptr, true},
    {13, h_onValueChanged, nullptr, true},
    {html::POPUP_REQUEST, h_onPopupCreated, nullptr, true},
    {html::POPUP_READY, h_onPopupShown, nullptr, true},
    {html::POPUP_DISMISSED, h_onPopupClosed, nullptr, true},
    {html::FORM_SUBMIT, -1, "onSubmit", true},
    {html::FORM_RESET, -1, "onReset", true},
};

// Null means the code has no convenience method, and handle_behavior then goes on to the base
// class.
const convenience_row* convenience_of(uint32_t code) {
    for (const convenience_row& row : convenience_rows)
        if (row.code == code) return &row;
    return nullptr;
}

// A missing document and a document without a namespace both give null. handle_behavior takes null
// as a reason to leave the event to the base class; the other callers pass it on to the call.
value namespace_of(html::block* element) {
    html::document* d = element->get_document();
    if (!d || d->script_namespace().is_empty()) return null_value;
    return d->script_namespace().get();
}

// The two values are functions of one compiled code.
bool same_code(VM& vm, value a, value b) {
    using element_members::is_live_function;
    // The values can be raw bits from timer ids, so both must prove to be live functions before
    // their layout is read.
    if (!is_live_function(vm, a) || !is_live_function(vm, b)) return false;
    // Two closures made by running the same function expression twice are equal here, even if they
    // captured different variables.
    return object_of<function_layout>(a)->code == object_of<function_layout>(b)->code;
}

// The style names a prototype class (resolved first while unresolved).
bool names_prototype(html::view* v, html::block* element) {
    // An absent or placeholder style and the prototype name "none" all count as no prototype.
    tool::handle<html::style> s = element->get_style(v);
    if (!s || s->is_placeholder()) return false;
    return !s->rect.prototype.is_empty() && s->rect.prototype != "none";
}

// Calls the function on the object in the namespace with the arguments; error_event and lack
// of memory are left to the caller.
value call_in(VM& vm, value ns, value object, value function, int argc, value* argv) {
    namespace_scope scope(vm, ns);
    return vm.call_with_array(argv, object, function, argc);
}

// The function that the object's member of the name holds, or `nothing`.
value member_function(VM& vm, value object, value name) {
    // A missing member and one that is not callable give the same answer, so callers need a single
    // test.
    value found = nothing_value;
    if (!vm.get_property(object, name, &found)) return nothing_value;
    return is_callable(found) ? found : nothing_value;
}

// The outcome of one script call of the road: true when it answered true or exited; any other
// error is reported and counts as not handled.
template <class F>
bool answered_true(VM& vm, F&& call) {
    try {
        // Only the script value true counts: a handler that returns 1 or a non-empty string has
        // not handled the event.
        return call() == true_value;
    } catch (const error_event& e) {
        // A script that exits inside its handler ends the event's way here, as if it had answered
        // true.
        if (e.code == qrl_error::exit) return true;
        // Handlers that send events into themselves end at the VM's nesting limit: the error
        // unwinds to the outermost script, so the road is not walked again at every level.
        if (e.code == qrl_error::stack_overflow && vm.loop_depth > 0) throw;
        vm.report_error(e);
    } catch (const std::bad_alloc&) {
        vm.report_out_of_memory();
    }
    // Reported errors end up here too, so a failing handler leaves the event to whatever the
    // caller tries next.
    return false;
}

} // namespace

// Offers the event first to the object's own handler method, then to one matching subscription,
// even if the method already answered true. The result is true if either did; on false the callers
// go on to html::view.
bool xview::deliver_to_script(html::block* element, html::event& e, value handler_name) {
    // No script may run while the VM is collecting.
    if (!element || !vm || vm->collecting) return false;
    value object = vm->cached_element_object(element);
    // An element without a cached script object stops here, so its subscriptions are not looked at
    // either.
    if (!object.bits) return false;
    // The handlers may close the view or remove the element, and both are still used after the
    // first call returns.
    tool::handle<html::view> keep_view(this);
    tool::handle<html::block> keep_element(element);
    value ns = namespace_of(element);
    // The event being delivered, put back however the calls end.
    struct current_event_scope {
        // A handler can send another event, which re-enters this method and replaces
        // current_event. The destructor puts the outer event back, also when answered_true
        // rethrows a stack overflow.
        xview& v;
        html::event* saved;
        ~current_event_scope() { v.current_event = saved; }
    } event_scope{*this, current_event};
    current_event = &e;
    current_handler_name = handler_name;
    // Script run below can allocate and start a collection; the roots keep the object and the
    // namespace reachable until this method ends.
    temporary_root object_root(*vm, object);
    temporary_root ns_root(*vm, ns);
    bool handled = false;
    value function = member_function(*vm, object, handler_name);
    if (function != nothing_value && event_object.get() != value()) {
        temporary_root function_root(*vm, function);
        value argument = event_object.is_empty() ? undefined_value : event_object.get();
        handled =
            answered_true(*vm, [&] { return call_in(*vm, ns, object, function, 1, &argument); });
    }
    // The newest subscription whose group and code match.
    uint32_t group = e.group(), code = e.event_code & ~uint32_t(html::HANDLED);
    // The list is read only after the method call, which may have added or removed subscriptions.
    // Walking from the end finds the newest first.
    for (int i = element->subscriptions.size() - 1; i >= 0; --i) {
        html::subscription* s = element->subscriptions[i].ptr();
        // Each field matches by itself: a subscription with group any and name 5 takes code 5 from
        // every group, and one with both fields set to any takes every event.
        if (!s || (s->group != any && s->group != group) || (s->name != any && s->name != code))
            continue;
        // The function is copied out and rooted because the call may drop the subscription; s is
        // not read after this.
        value subscribed(s->handler);
        // A newest match whose function is no longer live ends the search: older matching
        // subscriptions are not tried in its place.
        if (!element_members::is_live_function(*vm, subscribed)) break;
        temporary_root subscribed_root(*vm, subscribed);
        value argument = event_object.is_empty() ? undefined_value : event_object.get();
        bool answer =
            answered_true(*vm, [&] { return call_in(*vm, ns, object, subscribed, 1, &argument); });
        handled = handled || answer;
        break;
    }
    return handled;
}

// Runs a method of the View object in the namespace of the current document. Without a VM, a View
// object or a document, or during a collection, it returns false and leaves out untouched.
bool xview::call_view_method(const char* name, int argc, const value* argv, value* out) {
    if (!vm || vm->collecting || view_object.is_empty() || !doc) return false;
    value ns = doc->script_namespace().is_empty() ? null_value : doc->script_namespace().get();
    return call_script_method(view_object.get(), symbol_value_from_cstr(name), ns, argc, argv, out);
}

// Script goes first, and the base class sees the gesture only if no script answered true. The
// exchange, scroll, focus and key handlers below keep the same order.
bool xview::handle_gesture_event(html::block* element, html::event_gesture_pos& e) {
    if (deliver_to_script(element, e, handler_symbol(h_onGesture))) return true;
    return html::view::handle_gesture_event(element, e);
}

bool xview::handle_exchange_event(html::block* element, html::event_exchange& e) {
    if (deliver_to_script(element, e, handler_symbol(h_onExchange))) return true;
    return html::view::handle_exchange_event(element, e);
}

bool xview::handle_scroll(html::block* element, html::event_scroll& e) {
    if (deliver_to_script(element, e, handler_symbol(h_onScroll))) return true;
    return html::view::handle_scroll(element, e);
}

bool xview::handle_focus(html::block* element, html::event_focus& e) {
    if (deliver_to_script(element, e, handler_symbol(h_onFocus))) return true;
    return html::view::handle_focus(element, e);
}

bool xview::handle_key(html::block* element, html::event_key& e) {
    if (deliver_to_script(element, e, handler_symbol(h_onKey))) return true;
    return html::view::handle_key(element, e);
}

bool xview::handle_mouse(html::block* element, html::event_mouse& e) {
    if (deliver_to_script(element, e, handler_symbol(h_onMouse))) return true;
    // onClick comes after onMouse and the subscriptions, and only if none of them answered true.
    // It gets no arguments.
    if (e.event_code == html::MOUSE_CLICK && element && vm && !vm->collecting) {
        // Looked up again because the handlers above may have run script since the first lookup.
        value object = vm->cached_element_object(element);
        if (object.bits) {
            tool::handle<html::block> keep(element);
            value answer = false_value;
            if (call_script_method(object, handler_symbol(h_onClick), namespace_of(element), 0,
                                   nullptr, &answer) &&
                answer == true_value)
                return true;
        }
    }
    return html::view::handle_mouse(element, e);
}

// The order is onControlEvent and subscriptions, then the convenience method, then the base class.
bool xview::handle_behavior(html::block* element, html::event_behavior& e) {
    if (!element || !vm || vm->collecting) return html::view::handle_behavior(element, e);
    value object = vm->cached_element_object(element);
    value ns = object.bits ? namespace_of(element) : null_value;
    // Stricter than the other handlers: without a namespace no script is tried at all.
    if (!object.bits || ns == null_value) return html::view::handle_behavior(element, e);
    tool::handle<html::block> keep(element);
    if (deliver_to_script(element, e, handler_symbol(h_onControlEvent))) return true;
    // Convenience methods belong to the target alone. When a button's click is offered to another
    // element, such as an ancestor, that element's onClick is not called from here.
    const convenience_row* row = element == e.target.ptr() ? convenience_of(e.event_code) : nullptr;
    if (row) {
        object = vm->cached_element_object(element);
        if (object.bits) {
            temporary_root object_root(*vm, object);
            // For rows that pass no source the argument count is 0 and this null is just a filler.
            value argument = row->passes_source ? vm->element_object(e.source.ptr()) : null_value;
            value name = row->position >= 0 ? handler_symbol(row->position)
                                            : symbol_value_from_cstr(row->name);
            value answer = false_value;
            // Once call_script_method succeeds, its answer is final: anything but true returns
            // false without asking the base class. onClick in handle_mouse differs, as there the
            // base class follows.
            if (call_script_method(object, name, namespace_of(element), row->passes_source ? 1 : 0,
                                   &argument, &answer))
                return answer == true_value;
        }
    }
    return html::view::handle_behavior(element, e);
}

bool xview::handle_timer(html::block* element, uint32_t id_low, uint32_t id_high, int kind) {
    // Joins the halves into the function's bits: low 0x10 and high 0x2 give 0x200000010.
    uint64_t bits = uint64_t(id_low) | (uint64_t(id_high) << 32);
    if (kind != script_timer_kind || !bits || !element || !vm)
        return html::view::handle_timer(element, id_low, id_high, kind);
    // The function is skipped during a collection, with the same answer it would give by returning
    // true.
    if (vm->collecting) return true;
    value object = vm->cached_element_object(element);
    value function(bits);
    // The id is plain bits, so it must be checked as a live function before it is rooted or
    // called.
    if (!object.bits || !element_members::is_live_function(*vm, function))
        return html::view::handle_timer(element, id_low, id_high, kind);
    tool::handle<html::view> keep_view(this);
    tool::handle<html::block> keep(element);
    value ns = namespace_of(element);
    temporary_root object_root(*vm, object);
    temporary_root function_root(*vm, function);
    // The timer gets true only if the function returned true or exited; any other result or a
    // reported error gives false.
    return answered_true(*vm, [&] { return call_in(*vm, ns, object, function, 0, nullptr); });
}

void xview::handle_size(html::block* element, int width, int height) {
    // The base class goes first, so onSize runs after the new size has been processed there.
    html::view::handle_size(element, width, height);
    if (!element || !vm || vm->collecting) return;
    value object = vm->cached_element_object(element);
    if (!object.bits) return;
    tool::handle<html::block> keep(element);
    (void)call_script_method(object, handler_symbol(h_onSize), namespace_of(element), 0, nullptr,
                             nullptr);
}

// For script timers, functions of the same code count as equal, so a closure created afresh on
// each call still matches the one given earlier.
bool xview::same_value(int kind, uint64_t a, uint64_t b) {
    if (a == b) return true;
    return kind == script_timer_kind && vm && same_code(*vm, value(a), value(b));
}

// Events without a script function belong to the base class. For the others, false means the
// function was not run: the target is gone, a collection is under way or the function is no longer
// live.
bool xview::dispatch_posted_event(html::posted_event& e) {
    if (!e.script_value) return html::view::dispatch_posted_event(e);
    tool::handle<html::block> target = e.target;
    if (!target || !vm || vm->collecting) return false;
    tool::handle<html::view> keep_view(this);
    value function(e.script_value);
    if (!element_members::is_live_function(*vm, function)) return false;
    temporary_root function_root(*vm, function);
    reporting_errors(*vm, [&] {
        // Uses element_object, not the cached lookup of the event handlers, so a posted function
        // is not dropped just because its target has no cached object.
        value object = vm->element_object(target.ptr());
        temporary_root object_root(*vm, object);
        (void)call_in(*vm, namespace_of(target.ptr()), object, function, 0, nullptr);
    });
    // Says that the function had its turn; its own answer is discarded.
    return true;
}

bool xview::get_value(html::block* element, tool::value& out) {
    // The cheap tests come first, so elements without a script object never cost a style lookup.
    if (!element || !vm || vm->collecting || !element->script_object)
        return html::view::get_value(element, out);
    tool::handle<html::block> keep(element);
    if (!names_prototype(this, element) || !vm->cached_element_object(element).bits)
        return html::view::get_value(element, out);
    // Stays false when the object has no value property or an error cuts the read short; the base
    // class then supplies the value.
    bool read = false;
    reporting_errors(*vm, [&] {
        value object = vm->cached_element_object(element);
        temporary_root object_root(*vm, object);
        namespace_scope scope(*vm, namespace_of(element));
        value v = nothing_value;
        if (!vm->get_property(object, symbol_value_from_cstr("value"), &v)) return;
        out = variant_from_script(*vm, nothing_to_undefined(v));
        read = true;
    });
    return read || html::view::get_value(element, out);
}

bool xview::set_value(html::block* element, const tool::value& v) {
    if (!element || !vm || vm->collecting || !element->script_object)
        return html::view::set_value(element, v);
    tool::handle<html::block> keep(element);
    if (!names_prototype(this, element) || !vm->cached_element_object(element).bits)
        return html::view::set_value(element, v);
    reporting_errors(*vm, [&] {
        value object = vm->cached_element_object(element);
        temporary_root object_root(*vm, object);
        // Conversion can create a new script object that nothing else refers to, so it is rooted
        // before the property is set.
        value converted = variant_to_script(*vm, v);
        temporary_root converted_root(*vm, converted);
        namespace_scope scope(*vm, namespace_of(element));
        (void)class_of(object)->set_property(*vm, object, symbol_value_from_cstr("value"),
                                             converted);
    });
    // Unlike get_value there is no fallback: for a prototype-bound element the base class does not
    // receive the value, even if the object refuses it.
    return true;
}

void xview::on_size(int width, int height) {
    html::view::on_size(width, height);
    (void)call_view_method("onSize", 0, nullptr, nullptr);
}

void xview::on_moved() {
    html::view::on_moved();
    (void)call_view_method("onMove", 0, nullptr, nullptr);
}

void xview::on_state_changed() {
    if (!vm || vm->collecting || !doc) return;
    // Asks for the document's script object before the View method runs; the returned value itself
    // is not needed.
    reporting_errors(*vm, [&] { (void)vm->element_object(doc.ptr()); });
    (void)call_view_method("onStateChanged", 0, nullptr, nullptr);
}

bool xview::on_activate(int mode) {
    // Mode 0 passes false, 1 passes true and every other mode the symbol by-mouse. The method's
    // answer is ignored.
    value how = mode == 0   ? false_value
                : mode == 1 ? true_value
                            : symbol_value_from_cstr("by-mouse");
    (void)call_view_method("activated", 1, &how, nullptr);
    return true;
}

void xview::behaviors_changed(html::block* element, const tool::string& old_list,
                              const tool::string& new_list) {
    html::view::behaviors_changed(element, old_list, new_list);
    if (!element || !vm || !vm->element_type || !vm->richtext_element_type) return;
    value object = vm->cached_element_object(element);
    if (!object.bits) return;
    // The choice works both ways: gaining an editor behaviour selects the richtext type, losing it
    // selects the plain element type again.
    const type_record* record =
        element->find_editor_behavior() ? vm->richtext_element_type : vm->element_type;
    // Changes the type of the existing object in place, so references held by script stay valid
    // and see the other set of members. Elements without a cached object returned above.
    object_of<object_header>(object)->type = record;
}

} // namespace qrl
