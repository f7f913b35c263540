// Handlers of control flow: jumps, switch tables, `try` blocks, throws and `finally` subroutines.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/opcode_registers.h"

namespace qrl {

namespace {

// A conditional jump on a value that is no boolean, out of line so that the usual test needs
// no frame.
template <bool when>
__attribute__((noinline)) int jump_if_truth(VM& vm, unsigned target) {
    if (vm.is_truthy(acc(vm)) == when) jump(vm, target);
    return step_continue;
}

template <bool when>
QRL_HOT int jump_if(VM& vm, hot_registers& r) {
    unsigned target = read_u16(r);
    value v = r.acc;
    if (v == true_value || v == false_value) {
        if ((v == true_value) == when) {
            r.pc = vm.code_start + target;
            count_jump(vm, r);
        }
        return step_continue;
    }
    return out_of_loop(vm, r, [target](VM& m) { return jump_if_truth<when>(m, target); });
}

QRL_HOT int op_JUMP_IF_TRUE(VM& vm, hot_registers& r) {
    return jump_if<true>(vm, r);
}

QRL_HOT int op_JUMP_IF_FALSE(VM& vm, hot_registers& r) {
    return jump_if<false>(vm, r);
}

QRL_HOT int op_JUMP(VM& vm, hot_registers& r) {
    r.pc = vm.code_start + read_u16(r);
    count_jump(vm, r);
    return step_continue;
}

int op_JUMP_IF_NOT_NOTHING(VM& vm) {
    unsigned target = read_u16(vm);
    if (acc(vm) != nothing_value) jump(vm, target);
    return step_continue;
}

int op_JUMP_IF_NOTHING(VM& vm) {
    unsigned target = read_u16(vm);
    if (acc(vm) == nothing_value) jump(vm, target);
    return step_continue;
}

int op_SWITCH(VM& vm) {
    unsigned count = read_u16(vm);
    const unsigned char* table = vm.pc;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = table + 4 * i;
        unsigned index = unsigned(entry[0]) | (unsigned(entry[1]) << 8);
        if (case_matches(acc(vm), literal(vm, index))) {
            jump(vm, unsigned(entry[2]) | (unsigned(entry[3]) << 8));
            return step_continue;
        }
    }
    const unsigned char* fallback = table + 4 * count;
    jump(vm, unsigned(fallback[0]) | (unsigned(fallback[1]) << 8));
    return step_continue;
}

int op_THROW(VM&) {
    throw error_event{qrl_error::thrown};
}

// The block runs in a nested loop; an error lands at the catch target with the machine as it
// was at entry.
int op_TRY(VM& vm) {
    unsigned target = read_u16(vm);
    saved_state state(vm);
    try {
        bool returned = vm.execute();
        state.unlink();
        return returned ? step_leave_true : step_continue;
    } catch (const error_event& e) {
        state.restore();
        if (e.code == qrl_error::exit) throw;
        jump(vm, target);
        vm.registers_in_use = 1;
        return step_continue;
    }
}

int op_END_TRY(VM&) {
    return step_leave_false;
}

int op_GOSUB(VM& vm) {
    unsigned target = read_u16(vm);
    push(vm, make_integer(int32_t(vm.pc - vm.code_start)));
    jump(vm, target);
    return step_continue;
}

// True when the offset is where a GOSUB of the running code resumes: the start of the
// instruction after a GOSUB. The offset comes off the value stack, which code may have changed.
// The walk from the start costs the code's length, so the last verified point is remembered:
// a finally block in a loop returns to the same place each time.
bool is_return_point(VM& vm, int32_t offset) {
    const vector_layout* c = object_of<vector_layout>(vm.code);
    const bytes_layout* b = object_of<bytes_layout>(c->values()[0]);
    if (offset <= int32_t(bytecode_header_size) || uint32_t(offset) >= b->length) return false;
    VM::verified_return_point& last = vm.verified_return;
    if (last.code == b->data() && last.length == b->length && last.offset == offset &&
        last.collections == vm.collection_count)
        return true;
    size_t at = bytecode_header_size, previous = at;
    while (at < size_t(offset)) {
        size_t n = instruction_length(b->data(), b->length, at);
        if (!n) return false;
        previous = at;
        at += n;
    }
    if (at != size_t(offset) || b->data()[previous] != opcode::op_GOSUB) return false;
    last = {b->data(), b->length, offset, vm.collection_count};
    return true;
}

int op_GOSUB_RETURN(VM& vm) {
    value offset = pop(vm);
    if (!is_integer(offset) || !is_return_point(vm, integer_of(offset)))
        vm.raise_error(qrl_error::wrong_type, offset);
    jump(vm, unsigned(integer_of(offset)));
    return step_continue;
}

} // namespace

} // namespace qrl
