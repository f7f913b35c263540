// Handlers that make values: arrays, functions, classes and namespaces, and `new` instances.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/opcode_registers.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

int op_MAKE_ARRAY(VM& vm) {
    if (!is_integer(acc(vm)) || integer_of(acc(vm)) < 0 ||
        integer_of(acc(vm)) > stack_floor(vm) - vm.sp)
        vm.raise_error(qrl_error::wrong_type, acc(vm));
    int32_t n = integer_of(acc(vm));
    value array = vm.new_array(n);
    value* elements = vm.array_elements(array);
    for (int32_t i = 0; i < n; ++i)
        elements[i] = vm.sp[n - 1 - i];
    vm.sp += n;
    acc(vm) = array;
    return step_continue;
}

int op_MAKE_FUNCTION(VM& vm) {
    unsigned kind = read_u8(vm);
    vm.capture_environment();
    if (kind > 2) return step_continue;
    // What the function holds (the code in the accumulator, the environment, `this`, the current
    // namespace) is a root of the VM, so it is read after the allocation, which may collect.
    function_layout* f = static_cast<function_layout*>(vm.allocate(sizeof(function_layout)));
    f->object.type = kind == 0 ? &function_type : &property_type;
    f->object.class_value = undefined_value;
    f->object.properties = undefined_value;
    f->code = acc(vm);
    f->environment = vm.environment;
    f->this_value = vm.this_or_namespace();
    f->namespace_value = vm.current_namespace_scope().namespace_value;
    acc(vm) = make_reference(f);
    return step_continue;
}

int op_MAKE_CLASS(VM& vm) {
    unsigned flag = read_u8(vm);
    value base = pop(vm);
    if (base == undefined_value) base = vm.current_namespace_scope().namespace_value;
    acc(vm) = flag ? vm.new_class(acc(vm), base) : vm.new_namespace(acc(vm), base);
    return step_continue;
}

int op_NEW(VM& vm) {
    unsigned flag = read_u8(vm);
    const type_record* t = class_of(acc(vm));
    if (!t) vm.raise_error(qrl_error::cannot_create_instance);
    if (flag == 0) {
        acc(vm) = t->new_instance(vm, acc(vm));
        return step_continue;
    }
    vm.ensure_stack(4);
    value instance = t->new_instance(vm, acc(vm));
    *--vm.sp = instance;
    *--vm.sp = instance;
    *--vm.sp = make_symbol(sym_this);
    *--vm.sp = acc(vm);
    return step_continue;
}

} // namespace

} // namespace qrl
