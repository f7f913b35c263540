// Handlers of calls and frames: function and method calls, returns, blocks, `this` and the callee.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/call_steps.h"
#include "script/vm/opcode_registers.h"

namespace qrl {

namespace {

// A return or the end of a block: the interpreter's own frames are left here, any other by its
// descriptor; leaving a native-entry frame, or the outermost code, ends the loop. The
// interpreter's frames are left without the registers stored first: leaving them reads none of
// them, and the accumulator (the value returned) stays in its register.
QRL_HOT int op_RETURN(VM& vm, hot_registers& r) {
    if (!vm.fp) return step_leave_true;
    const frame_descriptor* descriptor = reinterpret_cast<const frame_header*>(vm.fp)->descriptor;
    if (descriptor == &call_frame_descriptor) {
        leave_call_frame(vm);
        r.load_frame(vm);
        // The value returned pushed with the return, as an argument or an operand is.
        if (__builtin_expect(*r.pc == opcode::op_PUSH, 0) && r.sp - vm.stack_limit >= 1) {
            *--r.sp = nothing_to_undefined(r.acc);
            ++r.pc;
        }
        return step_continue;
    }
    if (descriptor == &block_frame_descriptor) {
        // The code goes on after the block, where it is.
        const unsigned char* pc = r.pc;
        leave_block_frame(vm);
        r.load_frame(vm);
        r.pc = pc;
        return step_continue;
    }
    r.store(vm);
    int result = descriptor->unwind(vm) ? step_leave_true : step_continue;
    r.load(vm);
    return result;
}

QRL_HOT int op_LEAVE_BLOCK(VM& vm, hot_registers& r) {
    return op_RETURN(vm, r);
}

// The bytecode a call at the site of f with n values enters directly (plain_call_bytecode),
// the site's entry filled with it; out of line, so that the loop holds only the entry's test.
__attribute__((noinline)) const bytes_layout*
checked_callee(VM& vm, call_site_entry& entry, const unsigned char* site, value f, int n) {
    const bytes_layout* bytecode = plain_call_bytecode(f, n);
    if (bytecode) entry = {site, f, bytecode, vm.caches.removals};
    return bytecode;
}

// A plain script function is entered here, from the registers, without storing them first; every
// other callee through the full protocol. A site called again with the function object its entry
// holds takes the bytecode from the entry. The registers of the callee's frame are set from what
// the frame was built with.
QRL_HOT int op_CALL(VM& vm, hot_registers& r) {
    const unsigned char* site = r.pc;
    int n = *r.pc++;
    need_values(vm, r, n + 1);
    count_jump(vm, r);
    value f = r.sp[n];
    call_site_entry& entry = vm.caches.call_entry_for(site);
    const bytes_layout* bytecode =
        entry.site == site && entry.callee == f && entry.stamp == vm.caches.removals
            ? entry.bytecode
            : checked_callee(vm, entry, site, f, n);
    if (bytecode && has_room_for_call(vm, r.sp, bytecode, n)) {
        call_frame* frame = push_call_frame(vm, call_frame_descriptor, r.sp, n, f, bytecode,
                                            uint32_t(r.pc - vm.code_start));
        r.pc = vm.pc;
        r.sp = r.floor = reinterpret_cast<value*>(frame);
        r.literals = object_of<vector_layout>(vm.code);
        r.environment = reinterpret_cast<vector_layout*>(&frame->environment);
        return step_continue;
    }
    r.store(vm);
    vm.call_value(call_frame_descriptor, n);
    r.load(vm);
    return step_continue;
}

// A call by name whose site's entry answers for the lookup value and the name: the method is
// read from the tuple and the call goes on as VM::call_method's would, with the class slot the
// owner's class link. False, with nothing changed, when the entry does not answer.
QRL_INLINE bool call_cached_method(VM& vm, const unsigned char* site, int n) {
    if (n < 2) return false;
    value* sp = vm.sp;
    value object = sp[n], key = sp[n - 1], lookup = sp[n - 2];
    if (object == undefined_value || object == nothing_value || object == null_value) return false;
    const member_cache_entry* e = vm.caches.hit(site, lookup, key);
    if (!e || is_null_reference(e->owner) || !is_loaded_object(vm, lookup)) return false;
    value method = tuple_fields(e->tuple)->member;
    if (!is_plain_member(method)) return false;
    sp[n] = method;
    sp[n - 1] = object;
    sp[n - 2] = object_fields(e->owner)->class_value;
    if (!enter_plain_call(vm, call_frame_descriptor, n)) vm.call_value(call_frame_descriptor, n);
    return true;
}

// The first run of a site, or a call its entry does not answer: a method found by the object
// rules without running code fills the entry, anything else takes the full protocol.
__attribute__((noinline)) void call_method_general(VM& vm, const unsigned char* site, int n) {
    if (n >= 2 && is_symbol(vm.sp[n - 1])) {
        value found = undefined_value;
        if (cache_get_method(vm, site, vm.sp[n - 2], vm.sp[n - 1], &found) &&
            call_cached_method(vm, site, n))
            return;
    }
    vm.call_method(call_frame_descriptor, n);
}

QRL_HOT int op_CALL_METHOD(VM& vm, hot_registers& r) {
    const unsigned char* site = r.pc;
    int n = *r.pc++;
    need_values(vm, r, n + 1);
    r.store(vm);
    if (!call_cached_method(vm, site, n)) call_method_general(vm, site, n);
    r.load(vm);
    return step_continue;
}

QRL_HOT int op_ENTER_BLOCK(VM& vm, hot_registers& r) {
    unsigned n = r.pc[0];
    r.pc += 3;
    need_room(vm, r, int64_t(n) + int64_t(block_frame_slots) + 2);
    value* sp = r.sp;
    for (unsigned i = 0; i < n; ++i)
        *--sp = undefined_value;
    *--sp = undefined_value;
    *--sp = vm.environment;
    block_frame* frame = reinterpret_cast<block_frame*>(sp - block_frame_slots);
    frame->header.descriptor = &block_frame_descriptor;
    frame->header.caller_link = caller_link_of(vm.stack_top, vm.fp);
    frame->saved_environment = vm.environment;
    frame->environment.type = &stack_environment_type;
    frame->environment.slot_count = n + 2;
    frame->environment.unused = 0;
    vm.environment = make_reference(&frame->environment);
    vm.fp = r.sp = r.floor = reinterpret_cast<value*>(frame);
    r.environment = reinterpret_cast<vector_layout*>(&frame->environment);
    return step_continue;
}

int op_HAS_ARGUMENT(VM& vm) {
    int n = read_u8(vm);
    acc(vm) = make_boolean(vm.arguments.count >= n);
    return step_continue;
}

QRL_HOT int op_PUSH_THIS_AND_CLASS(VM& vm, hot_registers& r) {
    need_room(vm, r, 2);
    value self = vm.this_value != undefined_value ? vm.this_value
                                                  : vm.current_namespace_scope().namespace_value;
    *--r.sp = self;
    // is_object_like, with a heap object's type read in place.
    bool object_like;
    if (is_heap_reference(self)) {
        const type_record* t = type_of_object(self);
        object_like = t->base == &object_type || t->base == &function_type || t == &cobject_type;
    } else {
        object_like = is_object_like(self);
    }
    *--r.sp = object_like ? object_fields(self)->class_value : undefined_value;
    return step_continue;
}

int op_PUSH_THIS(VM& vm) {
    push(vm, vm.this_value);
    vm.this_value = nothing_to_undefined(acc(vm));
    return step_continue;
}

int op_POP_THIS(VM& vm) {
    vm.this_value = pop(vm);
    return step_continue;
}

int op_LOAD_THIS(VM& vm) {
    acc(vm) = vm.this_or_namespace();
    return step_continue;
}

int op_LOAD_CALLEE(VM& vm) {
    acc(vm) = null_value;
    for (value* frame = vm.fp; frame && frame < vm.stack_top;) {
        const frame_header* header = reinterpret_cast<const frame_header*>(frame);
        if (header->descriptor->kind != frame_kind::block) {
            acc(vm) = reinterpret_cast<const call_frame*>(frame)->callee;
            break;
        }
        frame = caller_of(vm.stack_top, header);
    }
    return step_continue;
}

} // namespace

} // namespace qrl
