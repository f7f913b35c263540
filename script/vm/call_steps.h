// The usual steps of the call protocol, inline for the interpreter loop and the out-of-line
// protocol alike: entering a plain script function, leaving a call frame and a block frame.
#pragma once

#include "script/vm/frames.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/opcodes.h"
#include "script/vm/vm.h"

namespace qrl {

QRL_INLINE bool is_environment_kind(value e, const type_record& type) {
    return is_heap_reference(e) && type_of_object(e) == &type;
}

// A stack environment whose slots moved into the heap stands for its heap copy.
QRL_INLINE value resolved_environment(value e) {
    if (is_environment_kind(e, moved_environment_type))
        return object_of<vector_layout>(e)->values()[0];
    return e;
}

// The bytecode of a script function's code object, or null when it has none a call can run.
QRL_INLINE const bytes_layout* bytecode_of(value code) {
    if (!is_heap_reference(code) || type_of_object(code) != &compiled_code_type) return nullptr;
    const vector_layout* c = object_of<vector_layout>(code);
    if (c->count < 1 || !is_heap_reference(c->values()[0]) ||
        type_of_object(c->values()[0]) != &bytes_type)
        return nullptr;
    const bytes_layout* b = object_of<bytes_layout>(c->values()[0]);
    if (b->length <= bytecode_header_size ||
        (b->data()[0] != header_fixed_arguments && b->data()[0] != header_collecting_arguments))
        return nullptr;
    return b;
}

// The bytecode a call of f with n values enters directly: a plain Function with fixed arguments
// that takes n values (at most the declared ones, at least the required ones). Null for every
// other callee, which VM::call_value answers.
QRL_INLINE const bytes_layout* plain_call_bytecode(value f, int n) {
    if (!is_heap_reference(f) || type_of_object(f) != &function_type) return nullptr;
    const bytes_layout* bytecode = bytecode_of(object_of<function_layout>(f)->code);
    if (!bytecode || bytecode->data()[0] != header_fixed_arguments) return nullptr;
    int required = bytecode->data()[1], declared = required + bytecode->data()[2];
    if (n < required || n > declared) return nullptr;
    return bytecode;
}

// Whether the value stack below sp has room for the frame of a plain call of the bytecode with
// n values.
QRL_INLINE bool has_room_for_call(const VM& vm, const value* sp, const bytes_layout* bytecode,
                                  int n) {
    int missing = bytecode->data()[1] + bytecode->data()[2] - n;
    return sp - vm.stack_limit >= int64_t(missing) + int64_t(call_frame_slots) + 2;
}

// Builds the frame of the plain call of f (with its bytecode, as plain_call_bytecode answers it)
// whose n values lie at sp and enters the callee's code, as VM::call_value does. The caller's
// position (its offset in the caller's code, 0 when no code runs) and stack pointer come as
// arguments, so that the interpreter loop need not store its registers first; the VM's are the
// callee's afterwards.
QRL_INLINE call_frame* push_call_frame(VM& vm, const frame_descriptor& descriptor, value* sp, int n,
                                       value f, const bytes_layout* bytecode,
                                       uint32_t caller_pc_offset) {
    function_layout* function = object_of<function_layout>(f);
    value* callee_slot = sp + n;
    int declared = bytecode->data()[1] + bytecode->data()[2];
    for (int i = n; i < declared; ++i)
        *--sp = undefined_value;
    *--sp = undefined_value;
    *--sp = function->environment;
    call_frame* frame = reinterpret_cast<call_frame*>(sp - call_frame_slots);
    frame->header.descriptor = &descriptor;
    frame->header.caller_link = caller_link_of(vm.stack_top, vm.fp);
    frame->saved_environment = vm.environment;
    frame->saved_namespace = vm.current_namespace_scope().namespace_value;
    frame->saved_this = vm.this_value;
    frame->saved_code = vm.code;
    frame->callee = f;
    frame->saved_pc_offset = caller_pc_offset;
    frame->saved_arguments_callee = vm.arguments.callee;
    frame->saved_argument_count = uint32_t(vm.arguments.count);
    frame->environment.type = &stack_environment_type;
    frame->environment.slot_count = uint32_t(declared + 2);
    frame->environment.unused = 0;
    vm.environment = make_reference(&frame->environment);
    vm.fp = vm.sp = reinterpret_cast<value*>(frame);
    if (function->namespace_value != undefined_value)
        vm.set_current_namespace(function->namespace_value);
    vm.this_value = function->this_value;
    vm.code = function->code;
    vm.code_start = bytecode->data();
    vm.pc = vm.code_start + bytecode_header_size;
    vm.registers_in_use = 1;
    vm.arguments = argument_frame{callee_slot, n};
    return frame;
}

// The call of a plain Function whose n values the caller pushed, when the stack has room for the
// frame: the frame is built and the callee's code entered. False, with nothing changed, for
// every other call, which call_value answers.
QRL_INLINE bool enter_plain_call(VM& vm, const frame_descriptor& descriptor, int n) {
    vm.count_time_check();
    value f = vm.sp[n];
    const bytes_layout* bytecode = plain_call_bytecode(f, n);
    if (!bytecode || !has_room_for_call(vm, vm.sp, bytecode, n)) return false;
    uint32_t caller_pc_offset =
        is_null_reference(vm.code) || !vm.pc ? 0 : uint32_t(vm.pc - vm.code_start);
    static_cast<void>(push_call_frame(vm, descriptor, vm.sp, n, f, bytecode, caller_pc_offset));
    return true;
}

// Leaves the call frame at the frame pointer: the caller's environment, namespace, `this`,
// code, position and argument frame come back, and the stack ends just above the callee slot.
// Reads nothing of the VM's stack pointer, position or accumulator, which the interpreter loop
// may not have stored.
QRL_INLINE void leave_call_frame(VM& vm) {
    call_frame* frame = reinterpret_cast<call_frame*>(vm.fp);
    value* callee_slot = frame->slots() + frame->environment.slot_count;
    vm.fp = caller_of(vm.stack_top, &frame->header);
    vm.environment = resolved_environment(frame->saved_environment);
    vm.set_current_namespace(frame->saved_namespace);
    vm.this_value = frame->saved_this;
    // The collector may have moved the code object: its bytecode is found again.
    value code = frame->saved_code;
    vm.code = code;
    if (is_null_reference(code)) {
        vm.code_start = vm.pc = nullptr;
    } else {
        vm.code_start =
            object_of<bytes_layout>(object_of<vector_layout>(code)->values()[0])->data();
        vm.pc = vm.code_start + frame->saved_pc_offset;
    }
    vm.arguments.callee = frame->saved_arguments_callee;
    vm.arguments.count = int(frame->saved_argument_count);
    vm.sp = callee_slot + 1;
}

// Leaves the block frame at the frame pointer; the code goes on where it is. As
// leave_call_frame, reads nothing of the VM's stack pointer, position or accumulator.
QRL_INLINE void leave_block_frame(VM& vm) {
    block_frame* frame = reinterpret_cast<block_frame*>(vm.fp);
    vm.fp = caller_of(vm.stack_top, &frame->header);
    vm.environment = resolved_environment(frame->saved_environment);
    vm.sp = frame->slots() + frame->environment.slot_count;
}

} // namespace qrl
