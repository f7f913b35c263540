// The built-in class `Error`: its constructor, `toString`, and the read-only properties through
// which Error objects show their name, message and stack trace.
#include "script/vm/members.h"

#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

enum error_field { field_name, field_message, field_stack_trace, field_code };

value field_of(value error, error_field field) {
    if (!is_heap_reference(error) || type_of_object(error) != &error_type) return undefined_value;
    return object_of<structure_layout>(error)->values()[field];
}

// `new Error(message)` yields the Error that the constructor makes.
value construct(VM& vm) {
    value message = undefined_value;
    vm.parse_arguments("**V", &message);
    value error = vm.make_error(qrl_error::exit, message);
    vm.set_constructed_value(error);
    return error;
}

value to_string(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &error_type);
    string_stream out;
    static_cast<void>(error_print(vm, self, out, 0)); // the text as far as it could be printed
    return out.to_value(vm);
}

value name_getter(VM&, value self) {
    return field_of(self, field_name);
}
value message_getter(VM&, value self) {
    return field_of(self, field_message);
}
value stack_trace_getter(VM&, value self) {
    return field_of(self, field_stack_trace);
}

native_method methods[] = {
    {"this", construct},
    {"toString", to_string},
    {},
};

native_property properties[] = {
    {"name", name_getter},
    {"message", message_getter},
    {"stackTrace", stack_trace_getter},
    {},
};

} // namespace

// `new` on the class makes an Error without a message; the constructor then replaces it.
value error_new_instance(VM& vm, value) {
    return vm.make_error(qrl_error::exit, undefined_value);
}

void create_error_class(VM& vm) {
    value class_object = vm.define_builtin_class(vm.global_namespace(), "Error", error_type);
    vm.builtin_classes[int(builtin_class::Error)] = class_object;
    vm.add_methods(vm.builtin_classes[int(builtin_class::Error)], methods);
    vm.add_properties(vm.builtin_classes[int(builtin_class::Error)], properties);
}

} // namespace qrl
