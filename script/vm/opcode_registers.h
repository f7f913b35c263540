// The interpreter loop's registers and the operand, stack and member readers its handlers share.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/integer_steps.h"
#include "script/vm/members.h"
#include "script/vm/opcodes.h"
#include "script/vm/vm.h"

namespace qrl {

namespace {

// What a handler tells the loop.
enum step : int { step_continue = 0, step_leave_true = 1, step_leave_false = 2 };

uint8_t read_u8(VM& vm) {
    return *vm.pc++;
}

unsigned read_u16(VM& vm) {
    const unsigned char* p = vm.pc;
    vm.pc += 2;
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

void jump(VM& vm, unsigned target) {
    vm.pc = vm.code_start + target;
}

// The values the running code pushed lie between sp and the current frame (the stack top when
// there is none); code may not read or pop into the frame or beyond, whatever its bytes say.
value* stack_floor(VM& vm) {
    return vm.fp ? vm.fp : vm.stack_top;
}

// Raises "Stack empty" unless the running code pushed at least n values. This and the other
// small readers below are inlined into every handler that uses them.
__attribute__((always_inline)) inline void need_values(VM& vm, int64_t n) {
    if (stack_floor(vm) - vm.sp < n) vm.raise_error(qrl_error::stack_empty, vm.accumulator());
}

__attribute__((always_inline)) inline value pop(VM& vm) {
    need_values(vm, 1);
    return *vm.sp++;
}

__attribute__((always_inline)) inline void push(VM& vm, value v) {
    vm.ensure_stack(1);
    *--vm.sp = nothing_to_undefined(v);
}

value& acc(VM& vm) {
    return vm.accumulator();
}

__attribute__((always_inline)) inline value literal(VM& vm, unsigned index) {
    const vector_layout* c = object_of<vector_layout>(vm.code);
    if (index >= c->count) vm.raise_error(qrl_error::internal_error);
    return c->values()[index];
}

// The interpreter's hot state, kept in locals of the loop: the program counter, the stack
// pointer and the accumulator. The handlers of the usual opcodes work on these; before anything
// else runs (a general case, a call, an error) the VM's fields are written from them, and they
// are read back after it, since that code reads the fields and the collector moves what they
// hold. Out-of-line code gets the registers it stores as separate values, so that the loop's
// locals stay in machine registers.
struct hot_registers {
    const unsigned char* pc;
    value* sp;
    value acc;
    // Read from the VM with the registers and never stored: the floor of the running code's
    // values (stack_floor), its literals, and the slots of the current environment unless it
    // moved into the heap (else null). Only the handlers run out of the loop change them, or a
    // collection there.
    value* floor;
    const vector_layout* literals;
    vector_layout* environment;

    __attribute__((always_inline)) void store(VM& vm) const { store(vm, pc, sp, acc); }
    __attribute__((always_inline)) static void store(VM& vm, const unsigned char* pc, value* sp,
                                                     value acc) {
        vm.pc = pc;
        vm.sp = sp;
        vm.accumulator() = acc;
    }
    __attribute__((always_inline)) void load(const VM& vm) {
        acc = vm.registers[0];
        load_frame(vm);
    }
    // All but the accumulator: after a call or return that the loop's own code made, where the
    // accumulator stays in its register.
    __attribute__((always_inline)) void load_frame(const VM& vm) {
        pc = vm.pc;
        sp = vm.sp;
        floor = vm.fp ? vm.fp : vm.stack_top;
        literals = object_of<vector_layout>(vm.code);
        environment = is_unmoved_environment(vm.environment)
                          ? object_of<vector_layout>(vm.environment)
                          : nullptr;
    }
};

// A handler that works on the loop's registers, inlined into the loop.
#define QRL_HOT __attribute__((always_inline)) inline

QRL_HOT unsigned read_u16(hot_registers& r) {
    const unsigned char* p = r.pc;
    r.pc += 2;
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

// The errors of the usual handlers, out of line, with the registers stored first. The registers
// come as separate arguments: a structure passed by value goes on the machine stack, and a call
// with one makes the loop keep a frame pointer, a register fewer for its own.
[[noreturn]] __attribute__((noinline)) void raise_stack_empty(VM& vm, const unsigned char* pc,
                                                              value* sp, value acc) {
    hot_registers::store(vm, pc, sp, acc);
    vm.raise_error(qrl_error::stack_empty, acc);
}

[[noreturn]] __attribute__((noinline)) void raise_stack_overflow(VM& vm, const unsigned char* pc,
                                                                 value* sp, value acc) {
    hot_registers::store(vm, pc, sp, acc);
    vm.raise_stack_overflow();
}

[[noreturn]] __attribute__((noinline)) void raise_bad_literal(VM& vm, const unsigned char* pc,
                                                              value* sp, value acc) {
    hot_registers::store(vm, pc, sp, acc);
    vm.raise_error(qrl_error::internal_error);
}

QRL_HOT void need_values(VM& vm, hot_registers& r, int64_t n) {
    if (r.floor - r.sp < n) raise_stack_empty(vm, r.pc, r.sp, r.acc);
}

QRL_HOT void need_room(VM& vm, hot_registers& r, int64_t n) {
    if (r.sp - vm.stack_limit < n) raise_stack_overflow(vm, r.pc, r.sp, r.acc);
}

QRL_HOT void push(VM& vm, hot_registers& r, value v) {
    need_room(vm, r, 1);
    *--r.sp = nothing_to_undefined(v);
}

QRL_HOT value literal(VM& vm, hot_registers& r, unsigned index) {
    if (index >= r.literals->count) raise_bad_literal(vm, r.pc, r.sp, r.acc);
    return r.literals->values()[index];
}

// Runs a handler's general case, which works on the VM's fields, from the loop.
template <class Body>
QRL_HOT int out_of_loop(VM& vm, hot_registers& r, Body body) {
    r.store(vm);
    int result = body(vm);
    r.load(vm);
    return result;
}

// Counts a jump for the run-time limit (VM::count_time_check); the rare clock check runs with
// the registers stored, since it may raise.
QRL_HOT void count_jump(VM& vm, hot_registers& r) {
    if (__builtin_expect(--vm.time_check_countdown == 0, 0)) {
        r.store(vm);
        vm.check_run_time();
        r.load(vm);
    }
}

// Slot (depth, index) of the current environment's chain, as unmoved_slot answers it.
QRL_HOT value* unmoved_slot(const hot_registers& r, unsigned depth, unsigned index) {
    return unmoved_slot(r.environment, depth, index);
}

// A member that is read and written as it is stored: no accessor runs. Only heap objects are
// accessors.
QRL_INLINE bool is_plain_member(value member) {
    if (!is_heap_reference(member)) return true;
    const type_record* t = type_of_object(member);
    return t != &native_property_type && t->base != &property_type;
}

// An object whose members are in memory: no persistent object still to load.
QRL_INLINE bool is_loaded_object(VM& vm, value object) {
    const object_layout* o = object_fields(object);
    return is_null_reference(o->link.storage) || (o->link.state & storage_state_loaded) ||
           !vm.persistent_hooks.load;
}

// The type record of a value (class_of), an object's own answered in place.
QRL_INLINE const type_record* record_of(value v) {
    return is_heap_reference(v) ? type_of_object(v) : class_of(v);
}

} // namespace

} // namespace qrl
