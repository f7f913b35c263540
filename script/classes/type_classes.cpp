// The class objects of the built-in value types and of the internal types, made at VM
// construction; `new` on the classes of Strings and Bytes.
#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/vm.h"

namespace qrl {

value string_new_instance(VM& vm, value) {
    return vm.new_string(u"", 0);
}
value bytes_new_instance(VM& vm, value) {
    return vm.new_bytes_zeroed(0);
}

namespace {

void define_in_slot(VM& vm, builtin_class slot, const char* name, const type_record& type) {
    vm.builtin_classes[int(slot)] = vm.define_builtin_class(vm.global_namespace(), name, type);
}

} // namespace

// Class objects without methods for the types the machine uses inside.
void create_internal_type_classes(VM& vm) {
    define_in_slot(vm, builtin_class::CObject, "CObject", cobject_type);
    define_in_slot(vm, builtin_class::CMethod, "CMethod", native_function_type);
    define_in_slot(vm, builtin_class::CProperty, "CProperty", property_tuple_type);
    define_in_slot(vm, builtin_class::CompiledCode, "CompiledCode", compiled_code_type);
    define_in_slot(vm, builtin_class::Environment, "Environment", environment_type);
    define_in_slot(vm, builtin_class::StackEnvironment, "StackEnvironment", stack_environment_type);
    define_in_slot(vm, builtin_class::MovedEnvironment, "MovedEnvironment", moved_environment_type);
}

} // namespace qrl
