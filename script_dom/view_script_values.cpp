// The script values a view holds over a document's life: asking the document's script whether
// it may close (`closing`) and telling it that it did (`closed`), letting go of the namespace and
// of the View and Event objects then, and relocating at each collection the elements' objects,
// the script timers' functions and the posted events' script values.
#include "script_dom/view_scripts.h"

#include "dom/html_document.h"
#include "dom/html_element.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/symbols.h"
#include "view/xview.h"

#include <mutex>

namespace qrl {

namespace {

constexpr int walk_depth_limit = 65535;
// The kind of the element timers whose cookie is a script function (two words, low first).
constexpr int32_t script_timer_kind = 4;

// Moves a script value the view holds to its new place; values outside the space being
// collected (another VM's, or none) are left as they are.
void relocate(VM& vm, uint64_t& bits) {
    if (!bits) return;
    value v(bits);
    if (!is_heap_reference(v) || !vm.in_old_space(reference_address(v))) return;
    bits = vm.copy_value(v).bits;
}

void relocate_element(VM& vm, html::block* element) {
    if (!element) return;
    relocate(vm, element->script_object);
    for (int i = 0; i < element->subscriptions.size(); ++i)
        relocate(vm, element->subscriptions[i]->handler);
}

class gc_functor : public html::element_visitor {
public:
    explicit gc_functor(VM& vm) : vm_(vm) {}
    bool visit(html::block* element) override {
        relocate_element(vm_, element);
        return false;
    }

private:
    VM& vm_;
};

} // namespace

bool xview::can_close_document(html::document* d, bool forced) {
    if (!d || !vm || view_object.is_empty()) return true;
    tool::handle<html::document> held(d);
    // The error being raised, if any, travels in the accumulator: it is kept across the call.
    value saved = vm->registers[0];
    temporary_root saved_root(*vm, saved);
    bool keep = false;
    if (!d->script_namespace().is_empty()) {
        value self = vm->element_object(d);
        temporary_root self_root(*vm, self);
        value answer = true_value;
        bool called =
            call_script_method(self, symbol_value_from_cstr(forced ? "closed" : "closing"),
                               d->script_namespace().get(), 0, nullptr, &answer);
        keep = !forced && called && answer == false_value;
    }
    if (!forced) {
        vm->registers[0] = saved;
        return !keep;
    }
    if (d == doc.ptr()) {
        if (!view_object.is_empty())
            object_of<native_instance_layout>(view_object.get())->set_native_pointer(nullptr);
        view_object.clear();
        event_object.clear();
        d->script_namespace().clear();
        vm->registers[0] = saved;
        marking_suspended = true;
        reporting_errors(*vm, [&] { vm->collect_garbage(); });
        marking_suspended = false;
        return true;
    }
    d->script_namespace().clear();
    vm->registers[0] = saved;
    reporting_errors(*vm, [&] { vm->collect_garbage(); });
    return true;
}

void xview::mark_script_values(VM& machine) {
    if (marking_suspended) return;
    if (doc) {
        gc_functor marker(machine);
        (void)doc->walk_pre_order(marker, walk_depth_limit);
    }
    // The script functions of the element timers that scripts started.
    for (int i = 0; i < element_timers.size(); ++i) {
        html::element_timer& t = element_timers[i];
        if (t.kind != script_timer_kind) continue;
        uint64_t function = uint64_t(t.cookie[0]) | (uint64_t(t.cookie[1]) << 32);
        relocate(machine, function);
        t.cookie[0] = uint32_t(function);
        t.cookie[1] = uint32_t(function >> 32);
    }
    {
        // Other threads post events under the view's lock.
        std::lock_guard<std::recursive_mutex> guard(lock);
        for (int i = 0; i < posted_events.size(); ++i)
            relocate(machine, posted_events[i].script_value);
    }
    const tool::handle<html::block>* singles[] = {
        &hover_element, &active_element,     &capture_element, &focus_element,
        &event_grabber, &last_focus_element, &gesture_element};
    for (const tool::handle<html::block>* single : singles)
        relocate_element(machine, single->ptr());
    relocate(machine, current_handler_name.bits);
}

} // namespace qrl
