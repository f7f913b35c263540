// Fused steps: instruction sequences that handlers run as one step when their operands allow.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "script/vm/handlers.h"
#include "script/vm/integer_steps.h"
#include "script/vm/opcode_registers.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

// A loop that goes on at a slot or literal read (the start of its body, most often a slot read
// of its step or test) runs from its body's decoded form there.
QRL_HOT void enter_loop_body(VM& vm, hot_registers& r) {
    if (r.pc[0] != opcode::op_GET_LOCAL && r.pc[0] != opcode::op_LOAD_LITERAL) return;
    loop_exit e = run_loop_body(vm, r.pc, r.acc, r.sp, r.literals, r.environment);
    r.pc = e.pc;
    r.acc = e.acc;
}

// A conditional jump right after a comparison, as loops have, is taken with it; a jump back,
// as a `do` loop's test has, enters the loop's decoded body.
QRL_HOT void take_conditional_jump(VM& vm, hot_registers& r, bool result) {
    unsigned char next = r.pc[0];
    if (next == opcode::op_JUMP_IF_TRUE || next == opcode::op_JUMP_IF_FALSE) {
        unsigned target = unsigned(r.pc[1]) | (unsigned(r.pc[2]) << 8);
        r.pc += 3;
        if (result == (next == opcode::op_JUMP_IF_TRUE)) {
            const unsigned char* from = r.pc;
            r.pc = vm.code_start + target;
            count_jump(vm, r);
            if (r.pc < from) enter_loop_body(vm, r);
        }
    }
}

// An Integer operand of a fused sequence at p: GET_LOCAL of a slot that did not move, or
// LOAD_LITERAL, three bytes either way. False when the code there is another or the value is no
// Integer. A slot found is reported in `found` when that is given, Integer or not.
QRL_HOT bool integer_operand(const hot_registers& r, const unsigned char* p, int32_t& out,
                             value** found = nullptr) {
    value v;
    if (p[0] == opcode::op_GET_LOCAL) {
        value* slot = unmoved_slot(r, p[1], p[2]);
        if (!slot) return false;
        if (found) *found = slot;
        v = *slot;
    } else if (p[0] == opcode::op_LOAD_LITERAL) {
        unsigned index = unsigned(p[1]) | (unsigned(p[2]) << 8);
        if (index >= r.literals->count) return false;
        v = r.literals->values()[index];
    } else {
        return false;
    }
    out = integer_of(v);
    return is_integer(v);
}

// One operation on the Integer in the accumulator whose operand the code pushes it for: PUSH, an
// operand and the operation; or PUSH, an operand, PUSH, a second operand and two operations, as
// `a + b * 3` has, the first on the two operands and the second on the accumulator and that
// result. The pushed values never reach the stack. False, with nothing changed, when the code
// there is another, an operand is no Integer or the stack has no room for the pushes. The slot
// of a first operand that is a slot read is reported in `operand_slot` when that is given.
QRL_HOT bool fold_step(VM& vm, hot_registers& r, bool& compared, value** operand_slot = nullptr) {
    const unsigned char* p = r.pc;
    int32_t y;
    if (p[0] != opcode::op_PUSH || !is_integer(r.acc) ||
        !integer_operand(r, p + 1, y, operand_slot))
        return false;
    value result;
    if (integer_operations.of[p[4]]) {
        if (r.sp - vm.stack_limit < 1 ||
            !integer_step(p[4], integer_of(r.acc), y, result, compared))
            return false;
        r.pc = p + 5;
    } else {
        int32_t z;
        if (p[4] != opcode::op_PUSH || !integer_operand(r, p + 5, z) || r.sp - vm.stack_limit < 2)
            return false;
        value inner;
        bool inner_compared;
        if (!integer_step(p[8], y, z, inner, inner_compared) || inner_compared ||
            !integer_step(p[9], integer_of(r.acc), integer_of(inner), result, compared))
            return false;
        r.pc = p + 10;
    }
    r.acc = result;
    return true;
}

// A loop's test at the target of its closing jump, GET_LOCAL of an Integer, PUSH, an operand,
// a comparison and the conditional jump after it, runs with the jump, as `i < n` of a `for` loop
// has. Nothing is done unless the whole sequence folds.
QRL_HOT void fold_loop_test(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    if (p[0] != opcode::op_GET_LOCAL || p[3] != opcode::op_PUSH) return;
    const value* slot = unmoved_slot(r, p[1], p[2]);
    int32_t y;
    unsigned comparison = unsigned(p[7]) - opcode::op_LT;
    if (!slot || !is_integer(*slot) || !integer_operand(r, p + 4, y) || comparison > 5 ||
        r.sp - vm.stack_limit < 1)
        return;
    bool result = integer_comparison(comparison, integer_of(*slot), y);
    r.acc = make_boolean(result);
    r.pc = p + 8;
    take_conditional_jump(vm, r, result);
}

// A `for` loop's step at the target of its body's closing jump, GET_LOCAL of an Integer, its
// INCREMENT or DECREMENT, SET_LOCAL of the same slot and the JUMP to the test, runs with the
// jump. Nothing is done unless the whole sequence folds.
QRL_HOT void fold_loop_step(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    if (p[0] != opcode::op_GET_LOCAL ||
        (p[3] != opcode::op_INCREMENT && p[3] != opcode::op_DECREMENT) ||
        p[4] != opcode::op_SET_LOCAL || p[5] != p[1] || p[6] != p[2] || p[7] != opcode::op_JUMP)
        return;
    value* slot = unmoved_slot(r, p[1], p[2]);
    if (!slot || !is_integer(*slot)) return;
    uint32_t step = p[3] == opcode::op_INCREMENT ? 1u : ~0u;
    r.acc = make_integer(int32_t(uint32_t(integer_of(*slot)) + step));
    *slot = r.acc;
    r.pc = vm.code_start + (unsigned(p[8]) | (unsigned(p[9]) << 8));
}

// A counted loop's step and test at the target of its closing jump, from their decoded form
// (loop_step): the counter stepped and stored, compared with its bound, and the conditional
// jump taken, the loop's body entered where a runnable one starts. A counter or bound that is
// no Integer (or a slot that moved) leaves the code at the instruction it meets, with what the
// instructions before it left, for the handlers.
QRL_HOT void run_loop_step(VM& vm, hot_registers& r, const loop_step& s) {
    value* counter = unmoved_slot(r, s.counter_depth, s.counter_index);
    if (!counter || !is_integer(*counter)) return;
    r.acc = make_integer(int32_t(uint32_t(integer_of(*counter)) + s.by));
    *counter = r.acc;
    const unsigned char* start = vm.code_start;
    r.pc = start + s.test_at;
    const value* tested =
        s.tests_counter ? counter : unmoved_slot(r, s.tested_depth, s.tested_index);
    int32_t bound;
    if (!tested || !is_integer(*tested) || !integer_operand(r, start + s.bound_at, bound) ||
        r.sp - vm.stack_limit < 1)
        return;
    bool result = integer_comparison(s.comparison, integer_of(*tested), bound);
    r.acc = make_boolean(result);
    if (result == s.when) {
        r.pc = start + s.taken;
        count_jump(vm, r);
        if (s.body_at_taken) enter_loop_body(vm, r);
    } else {
        r.pc = start + s.next;
        if (s.body_at_next) enter_loop_body(vm, r);
    }
}

// A JUMP right after, as a loop's last statement has, is taken with the instruction before it,
// and the loop's step and test with it; the loop then goes on in its decoded body. What the
// target starts is decoded once (loop_step); a target that is no counted loop's step has the
// step or test folded from its bytes, and its body tried only where one can run.
QRL_HOT void take_jump(VM& vm, hot_registers& r) {
    if (*r.pc != opcode::op_JUMP) return;
    const unsigned char* target = vm.code_start + (unsigned(r.pc[1]) | (unsigned(r.pc[2]) << 8));
    r.pc = target;
    count_jump(vm, r);
    loop_step& s = vm.loop_bodies.step_for(target);
    if (s.site != target || s.stamp != vm.caches.removals) decode_loop_step(vm, target, s);
    if (s.counted) {
        run_loop_step(vm, r, s);
        return;
    }
    fold_loop_step(vm, r);
    fold_loop_test(vm, r);
    if (r.pc != target || s.body_at_site) enter_loop_body(vm, r);
}

// After the store of the accumulator into slot (depth, index) at the code before r.pc: a read
// of the same slot right after it, as `x = ...; return x` has, is done with the store (the
// accumulator holds the value) unless a fold of the read's own would follow it; a JUMP is
// taken, as a loop's last statement has.
QRL_HOT void after_local_store(VM& vm, hot_registers& r, unsigned depth, unsigned index) {
    const unsigned char* p = r.pc;
    if (p[0] == opcode::op_GET_LOCAL && p[1] == depth && p[2] == index && p[3] != opcode::op_PUSH &&
        p[3] != opcode::op_INCREMENT && p[3] != opcode::op_DECREMENT) {
        r.acc = nothing_to_undefined(r.acc);
        r.pc = p + 3;
        return;
    }
    take_jump(vm, r);
}

// A result (of Integer operations, of a member read) followed by SET_LOCAL of a slot that did
// not move is stored with it (and what follows the store taken with it), as an assignment's
// last operation has; followed by PUSH, it is pushed with it, as an argument is.
QRL_HOT void hand_on_result(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    if (p[0] == opcode::op_PUSH) {
        if (r.sp - vm.stack_limit >= 1) {
            r.pc = p + 1;
            *--r.sp = r.acc;
        }
        return;
    }
    if (p[0] != opcode::op_SET_LOCAL) return;
    value* slot = unmoved_slot(r, p[1], p[2]);
    if (!slot) return;
    *slot = r.acc;
    r.pc = p + 3;
    after_local_store(vm, r, p[1], p[2]);
}

// After an instruction that left an Integer in the accumulator, up to two operations of
// fold_step run as one step, as `(s + i * 3) % k` has; the conditional jump after a comparison
// is taken with them, any other result handed on. False, with nothing changed, when the first
// does not fold. The slot of the first operation's operand, when that is a slot read, is
// reported in `operand_slot` when that is given, whether the step folds or not.
QRL_HOT bool fold_operations(VM& vm, hot_registers& r, value** operand_slot = nullptr) {
    bool compared = false;
    if (!fold_step(vm, r, compared, operand_slot)) return false;
    if (!compared) fold_step(vm, r, compared);
    if (compared)
        take_conditional_jump(vm, r, r.acc == true_value);
    else
        hand_on_result(vm, r);
    return true;
}

// The tuple of an own member of an ordinary object (no storage, its type reading with the object
// rules) whose members are a chain, not a table, found in place when the site's entry names
// another object, as the nodes of a list walked by one site do; the first place the cached
// search looks (cache_get_property), for a symbol key other than `prototype`. Null when it is
// not there or the object is not such an object: the general rules then search.
QRL_INLINE value own_chain_tuple(value object, value key) {
    if (!is_symbol(key) || key == make_symbol(sym_prototype) || !is_heap_reference(object))
        return null_reference;
    if (type_of_object(object)->get_property != object_get_property) return null_reference;
    const object_layout* o = object_fields(object);
    if (!is_null_reference(o->link.storage)) return null_reference;
    value chain = o->properties;
    if (is_heap_reference(chain) && type_of_object(chain) == &hash_table_type)
        return null_reference;
    return find_symbol_in_chain(chain, key);
}

// The own plain member's tuple a read at the site finds in place, the site's entry filled as
// cache_get_property fills it; null otherwise. Out of line, as is the write's (opcode_members.h),
// so that the interpreter loop's frame, deep in nested calls, does not grow.
__attribute__((noinline)) value own_readable_tuple(VM& vm, const unsigned char* site, value object,
                                                   value key) {
    value tuple = own_chain_tuple(object, key);
    if (is_null_reference(tuple) || !is_plain_member(tuple_fields(tuple)->member))
        return null_reference;
    vm.caches.fill(site, object, key, tuple, true);
    return tuple;
}

// The object in the accumulator followed by PUSH, LOAD_LITERAL of a name and GET_PROP, when the
// read's site answers from its cache or finds an own plain member in place (own_readable_tuple):
// the member is read here and the object never reaches the stack. False, with nothing changed,
// otherwise.
QRL_HOT bool fold_property_read(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    if (p[1] != opcode::op_LOAD_LITERAL || p[4] != opcode::op_GET_PROP) return false;
    unsigned index = unsigned(p[2]) | (unsigned(p[3]) << 8);
    if (index >= r.literals->count || r.sp - vm.stack_limit < 1) return false;
    const unsigned char* site = p + 5; // where GET_PROP's own handler finds its entry
    value key = r.literals->values()[index];
    const member_cache_entry* e = vm.caches.hit(site, r.acc, key);
    value member;
    if (e && is_loaded_object(vm, r.acc) && is_plain_member(tuple_fields(e->tuple)->member)) {
        member = tuple_fields(e->tuple)->member;
    } else {
        value tuple = own_readable_tuple(vm, site, r.acc, key);
        if (is_null_reference(tuple)) return false;
        member = tuple_fields(tuple)->member;
    }
    r.pc = site;
    r.acc = nothing_to_undefined(member);
    return true;
}

// The value read from a local slot followed by PUSH: the operand sequences that start so run as
// one step (an Integer operation with a literal or with another local slot, a cached property
// read); else the PUSH is done here, and a read of another slot that is no Integer after it, as
// the arguments of a call have, with it.
QRL_HOT void push_after_local_read(VM& vm, hot_registers& r) {
    value* second = nullptr;
    if (fold_operations(vm, r, &second)) return;
    const unsigned char* p = r.pc;
    if (p[1] == opcode::op_GET_LOCAL &&
        !(p[4] == opcode::op_PUSH && p[5] == opcode::op_LOAD_LITERAL)) {
        // The second slot was found by the fold tried above unless the first value is no
        // Integer. A second value that is an Integer is left to its own handler's folds, unless
        // a call takes it, as the last of its arguments; so is one pushed for a member read.
        if (!second && !is_integer(r.acc)) second = unmoved_slot(r, p[2], p[3]);
        if (second &&
            (!is_integer(*second) || (p[4] == opcode::op_PUSH && p[5] == opcode::op_CALL)) &&
            r.sp - vm.stack_limit >= 2) {
            *--r.sp = nothing_to_undefined(r.acc);
            r.acc = *second;
            r.pc = p + 4;
            if (r.pc[0] == opcode::op_PUSH) {
                *--r.sp = nothing_to_undefined(r.acc);
                ++r.pc;
            }
            return;
        }
    }
    if (p[1] == opcode::op_LOAD_LITERAL) {
        // The member read goes on into the operations on it, its store or its push.
        if (fold_property_read(vm, r)) {
            if (!fold_operations(vm, r)) hand_on_result(vm, r);
            return;
        }
        unsigned index = unsigned(p[2]) | (unsigned(p[3]) << 8);
        if (p[4] == opcode::op_PUSH && index < r.literals->count && r.sp - vm.stack_limit >= 2) {
            // PUSH, LOAD_LITERAL and PUSH, as an object and a member name before a write have.
            value k = r.literals->values()[index];
            r.sp[-1] = nothing_to_undefined(r.acc);
            r.sp[-2] = nothing_to_undefined(k);
            r.sp -= 2;
            r.acc = k;
            r.pc = p + 5;
            return;
        }
    }
    ++r.pc;
    push(vm, r, r.acc);
}

} // namespace

} // namespace qrl
