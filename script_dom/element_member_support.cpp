// What the members of `Element` share: the checked `this`, the option symbols by their place in
// the predefined list, value lists, and the texts that stringizer and formatted calls print.
#include "script_dom/element_members.h"

#include "dom/html_element.h"
#include "script/classes/string_class.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/predefined_symbols.h"
#include "script/vm/stream.h"
#include "script/vm/type_record.h"
#include "script/vm/vm.h"

namespace qrl {
namespace element_members {

int option_of(uint32_t symbol_id) {
    int64_t position = int64_t(symbol_id) - int64_t(predefined_symbol_base());
    return position >= 0 && position < predefined_symbol_count ? int(position) : -1;
}

html::block* element_in(value object) {
    return static_cast<html::block*>(object_of<native_instance_layout>(object)->native_pointer());
}

html::block* self_element(VM& vm) {
    value self;
    (void)vm.parse_arguments("V=", &self, vm.element_type);
    return element_in(self);
}

html::view* view_of(html::block* element) {
    return element ? element->get_view() : nullptr;
}

value object_or_null(VM& vm, html::block* element) {
    return element ? vm.element_object(element) : null_value;
}

value value_list(VM& vm, std::initializer_list<value> values) {
    int count = int(values.size());
    int register_index = count - 1;
    const value* items = values.begin();
    for (int i = 0; i + 1 < count; ++i, --register_index)
        vm.registers[register_index] = items[i];
    vm.registers_in_use = count;
    return items[count - 1];
}

tool::ustring printed_arguments(VM& vm, int first_slot) {
    tool::ustring text;
    for (int slot = first_slot; slot <= vm.arguments.count; ++slot)
        text += vm.string_form(vm.argument(slot));
    return text;
}

tool::ustring formatted_argument(VM& vm, int slot) {
    value format = vm.argument(slot);
    if (!is_string(format)) return vm.string_form(format);
    string_stream out;
    printf_value(out, vm, slot);
    return out.to_ustring();
}

void raise_message(VM& vm, const char* text) {
    vm.raise_error(qrl_error::message, text);
}

bool is_live_function(VM& vm, value v) {
    return is_heap_reference(v) && vm.in_current_used(reference_address(v)) && is_function(v);
}

value array_of_elements(VM& vm, const tool::array<tool::handle<html::block>>& elements) {
    value list = vm.new_array(elements.size());
    temporary_root list_root(vm, list);
    for (int i = 0; i < elements.size(); ++i) {
        value item = vm.element_object(elements[i].ptr());
        vm.array_set(list, i, item);
    }
    return list;
}

} // namespace element_members
} // namespace qrl
