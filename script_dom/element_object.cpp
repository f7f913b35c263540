// The binding of elements to their script objects (one object per element, made on first use
// and cached in the element) and the calls into an element's object or its document's
// namespace that the engine and the host make.
#include "script_dom/element_class.h"

#include "dom/html_document.h"
#include "dom/html_element.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/members.h"
#include "script/vm/symbols.h"
#include "script/vm/variant.h"
#include "script/vm/vm.h"
#include "view/html_ctl.h"
#include "view/xview.h"

namespace qrl {

namespace {

// The class numbers of the rich-text editing behaviours.
constexpr int richtext_class_plain = 10;
constexpr int richtext_class_rich = 30;

bool has_richtext_behavior(html::block* element) {
    for (html::ctl* b = element->behaviors.ptr(); b; b = b->next.ptr()) {
        int n = b->class_number();
        if (n == richtext_class_plain || n == richtext_class_rich) return true;
    }
    return false;
}

html::block* element_in(value instance) {
    return static_cast<html::block*>(object_of<native_instance_layout>(instance)->native_pointer());
}

VM* vm_of_view(html::view* v) {
    xview* scripted = dynamic_cast<xview*>(v);
    return scripted ? scripted->vm : nullptr;
}

} // namespace

value VM::element_object(html::block* element) {
    if (!element) return null_value;
    if (element->script_object) return value(element->script_object);
    const type_record* record = element_type;
    if (richtext_element_type && has_richtext_behavior(element)) record = richtext_element_type;
    if (!record) return null_value;
    value object = new_native_object(*record, element);
    element->script_object = object.bits;
    element->tool::resource::add_ref();
    return object;
}

html::block* VM::element_of_or_null(value v) {
    if (has_type_record(v, element_type) || has_type_record(v, richtext_element_type))
        return element_in(v);
    return nullptr;
}

html::block* VM::element_of(value v) {
    if (has_type_record(v, element_type) || has_type_record(v, richtext_element_type))
        return element_in(v);
    raise_error(qrl_error::expected_type, v, "Element");
}

value VM::cached_element_object(html::block* element) {
    if (!element || !element->script_object) return value();
    value cached(element->script_object);
    if (in_current_used(reference_address(cached))) return cached;
    element->script_object = 0;
    return value();
}

tool::value call_element_method(VM& vm, html::block* element, const char* name,
                                const tool::value* argv, int argc) {
    if (!element || !name) return tool::value();
    tool::handle<html::block> held(element);
    html::document* d = element->get_document();
    if (!d || d->script_namespace().is_empty()) return tool::value();
    pinned_value object(&vm, vm.element_object(element));
    namespace_scope scope(vm, d->script_namespace().get());
    return call_with_tool_values(vm, object.get(), name, argv, argc, true);
}

bool element_has_handler(html::block* element) {
    if (!element) return false;
    VM* vm = vm_of_view(element->get_view());
    if (!vm) return false;
    value object = vm->cached_element_object(element);
    if (!object.bits) return false;
    value key = symbol_value_from_cstr("onFocus");
    value current = object;
    for (int depth = 0; depth < class_chain_limit && is_heap_reference(current); ++depth) {
        if (!is_object_like(current) && !is_native_class_instance(current)) break;
        value tuple = vm->find_property(current, key);
        if (!is_null_reference(tuple)) return is_function(tuple_fields(tuple)->member);
        current = object_fields(current)->class_value;
    }
    return false;
}

bool element_call_update_ui(html::block* element) {
    if (!element) return false;
    VM* vm = vm_of_view(element->get_view());
    if (!vm) return false;
    (void)call_element_method(*vm, element, "updateUI", nullptr, 0);
    return true;
}

} // namespace qrl

tool::value VantleCallScriptingFunction_impl(qrl::VM& vm, html::block* element, const char* name,
                                             const tool::value* argv, int argc) {
    if (!element || !name) return tool::value();
    tool::handle<html::block> held(element);
    html::document* d = element->get_document();
    if (!d || d->script_namespace().is_empty()) return tool::value();
    qrl::namespace_scope scope(vm, d->script_namespace().get());
    return qrl::call_with_tool_values(vm, d->script_namespace().get(), name, argv, argc, false);
}
