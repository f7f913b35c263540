// Handlers of loads into the accumulator, of the value stack's operations and of value lists.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/opcode_registers.h"

namespace qrl {

namespace {

QRL_HOT int op_LOAD_TRUE(VM&, hot_registers& r) {
    r.acc = true_value;
    return step_continue;
}

QRL_HOT int op_LOAD_NULL(VM&, hot_registers& r) {
    r.acc = null_value;
    return step_continue;
}

QRL_HOT int op_LOAD_UNDEFINED(VM&, hot_registers& r) {
    r.acc = undefined_value;
    return step_continue;
}

QRL_HOT int op_LOAD_NOTHING(VM&, hot_registers& r) {
    r.acc = nothing_value;
    return step_continue;
}

QRL_HOT int op_LOAD_FALSE(VM&, hot_registers& r) {
    r.acc = false_value;
    return step_continue;
}

QRL_HOT int op_LOAD_LITERAL(VM& vm, hot_registers& r) {
    r.acc = literal(vm, r, read_u16(r));
    // A PUSH after the literal, as a member name before its value has, is done here.
    if (*r.pc == opcode::op_PUSH) {
        ++r.pc;
        push(vm, r, r.acc);
    }
    return step_continue;
}

QRL_HOT int op_PUSH(VM& vm, hot_registers& r) {
    push(vm, r, r.acc);
    return step_continue;
}

// With x on top the stack becomes x, acc, x: an update of a member keeps the object and the
// key for the store after the read.
int op_PUSH_UNDER(VM& vm) {
    need_values(vm, 1);
    vm.ensure_stack(2);
    value x = vm.sp[0];
    *--vm.sp = nothing_to_undefined(acc(vm));
    *--vm.sp = x;
    return step_continue;
}

QRL_HOT int op_POP(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    r.acc = *r.sp++;
    return step_continue;
}

QRL_HOT int op_DUP(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    push(vm, r, r.sp[0]);
    return step_continue;
}

int op_OVER(VM& vm) {
    need_values(vm, 2);
    push(vm, vm.sp[1]);
    return step_continue;
}

int op_ROTATE(VM& vm) {
    unsigned n = read_u8(vm);
    if (n <= 1) return step_continue;
    if (stack_floor(vm) - vm.sp < int(n))
        vm.raise_error(qrl_error::stack_empty, make_integer(int32_t(n)));
    value top = vm.sp[0];
    for (unsigned i = 0; i + 1 < n; ++i)
        vm.sp[i] = vm.sp[i + 1];
    vm.sp[n - 1] = top;
    return step_continue;
}

int op_LIST_NEXT(VM& vm) {
    if (vm.registers_in_use >= value_register_count) vm.raise_too_many_arguments();
    for (int i = vm.registers_in_use; i > 0; --i)
        vm.registers[i] = vm.registers[i - 1];
    ++vm.registers_in_use;
    return step_continue;
}

int op_LIST_DROP(VM& vm) {
    if (vm.registers_in_use <= 1) return step_continue;
    for (int i = 0; i + 1 < vm.registers_in_use; ++i)
        vm.registers[i] = vm.registers[i + 1];
    --vm.registers_in_use;
    return step_continue;
}

int op_LIST_RESET(VM& vm) {
    vm.registers_in_use = 1;
    return step_continue;
}

// Compares the n values on the stack with the registers, the top with register n - 1.
int list_compare(VM& vm, bool identity, bool negate) {
    unsigned n = read_u16(vm);
    if (stack_floor(vm) - vm.sp < int(n))
        vm.raise_error(qrl_error::stack_empty, make_integer(int32_t(n)));
    bool equal = int(n) == vm.registers_in_use;
    for (unsigned i = 0; equal && i < n; ++i) {
        value a = vm.sp[i], b = vm.registers[n - 1 - i];
        equal = identity ? values_identical(a, b) : vm.values_equal(a, b);
    }
    vm.sp += n;
    vm.registers_in_use = 1;
    acc(vm) = make_boolean(equal != negate);
    return step_continue;
}

int op_LIST_EQ(VM& vm) {
    return list_compare(vm, false, false);
}
int op_LIST_NE(VM& vm) {
    return list_compare(vm, false, true);
}
int op_LIST_IDENTICAL(VM& vm) {
    return list_compare(vm, true, false);
}
int op_LIST_NOT_IDENTICAL(VM& vm) {
    return list_compare(vm, true, true);
}

int op_LIST_PUSH(VM& vm) {
    vm.ensure_stack(vm.registers_in_use);
    for (int i = 0; i < vm.registers_in_use; ++i)
        *--vm.sp = nothing_to_undefined(vm.registers[i]);
    vm.registers_in_use = 1;
    return step_continue;
}

} // namespace

} // namespace qrl
