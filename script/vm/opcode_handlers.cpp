// The interpreter loop and the handler of every opcode; the dispatch table is expanded from the
// opcode table, so a byte without a row is a bad opcode.
#include "script/vm/opcodes.h"

#include "core/tool_utf.h"
#include "script/vm/call_steps.h"
#include "script/vm/inline_caches.h"
#include "script/vm/integer_steps.h"
#include "script/vm/members.h"
#include "script/vm/native.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <array>
#include <type_traits>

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
// hold. Out-of-line code gets the registers by value, so that the loop's locals stay in
// machine registers.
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

    __attribute__((always_inline)) void store(VM& vm) const {
        vm.pc = pc;
        vm.sp = sp;
        vm.accumulator() = acc;
    }
    __attribute__((always_inline)) void load(const VM& vm) {
        pc = vm.pc;
        sp = vm.sp;
        acc = vm.registers[0];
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

[[noreturn]] __attribute__((noinline)) void raise_stack_empty(VM& vm, hot_registers r) {
    r.store(vm);
    vm.raise_error(qrl_error::stack_empty, r.acc);
}

[[noreturn]] __attribute__((noinline)) void raise_stack_overflow(VM& vm, hot_registers r) {
    r.store(vm);
    vm.raise_stack_overflow();
}

[[noreturn]] __attribute__((noinline)) void raise_bad_literal(VM& vm, hot_registers r) {
    r.store(vm);
    vm.raise_error(qrl_error::internal_error);
}

QRL_HOT void need_values(VM& vm, hot_registers& r, int64_t n) {
    if (r.floor - r.sp < n) raise_stack_empty(vm, r);
}

QRL_HOT void need_room(VM& vm, hot_registers& r, int64_t n) {
    if (r.sp - vm.stack_limit < n) raise_stack_overflow(vm, r);
}

QRL_HOT void push(VM& vm, hot_registers& r, value v) {
    need_room(vm, r, 1);
    *--r.sp = nothing_to_undefined(v);
}

QRL_HOT value literal(VM& vm, hot_registers& r, unsigned index) {
    if (index >= r.literals->count) raise_bad_literal(vm, r);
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

// Slot (depth, index) of the current environment's chain, as unmoved_slot answers it.
QRL_HOT value* unmoved_slot(const hot_registers& r, unsigned depth, unsigned index) {
    return unmoved_slot(r.environment, depth, index);
}

// A conditional jump right after a comparison, as loops have, is taken with it.
QRL_HOT void take_conditional_jump(VM& vm, hot_registers& r, bool result) {
    unsigned char next = r.pc[0];
    if (next == opcode::op_JUMP_IF_TRUE || next == opcode::op_JUMP_IF_FALSE) {
        unsigned target = unsigned(r.pc[1]) | (unsigned(r.pc[2]) << 8);
        r.pc += 3;
        if (result == (next == opcode::op_JUMP_IF_TRUE)) r.pc = vm.code_start + target;
    }
}

// What a jump taken at the end of a fused step does after the loop's step and test: nothing
// more, or (in a step that began with a slot read) run the loop body at its target from the
// body's decoded form.
enum class loop_entry : bool { none, decoded_body };

// An Integer result followed by SET_LOCAL of a slot that did not move is stored with it (and
// the JUMP after that taken), as an assignment's last operation has; followed by PUSH, it is
// pushed with it, as an argument is.
template <loop_entry entry = loop_entry::none>
QRL_HOT void hand_on_result(VM& vm, hot_registers& r);

// An Integer operand of a fused sequence at p: GET_LOCAL of a slot that did not move, or
// LOAD_LITERAL, three bytes either way. False when the code there is another or the value is no
// Integer.
QRL_HOT bool integer_operand(const hot_registers& r, const unsigned char* p, int32_t& out) {
    value v;
    if (p[0] == opcode::op_GET_LOCAL) {
        const value* slot = unmoved_slot(r, p[1], p[2]);
        if (!slot) return false;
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
// there is another, an operand is no Integer or the stack has no room for the pushes.
QRL_HOT bool fold_step(VM& vm, hot_registers& r, bool& compared) {
    const unsigned char* p = r.pc;
    int32_t y;
    if (p[0] != opcode::op_PUSH || !is_integer(r.acc) || !integer_operand(r, p + 1, y))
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

// After an instruction that left an Integer in the accumulator, up to two operations of
// fold_step run as one step, as `(s + i * 3) % k` has; the conditional jump after a comparison
// is taken with them, any other result handed on. False, with nothing changed, when the first
// does not fold.
template <loop_entry entry = loop_entry::none>
QRL_HOT bool fold_operations(VM& vm, hot_registers& r) {
    bool compared = false;
    if (!fold_step(vm, r, compared)) return false;
    if (!compared) fold_step(vm, r, compared);
    if (compared)
        take_conditional_jump(vm, r, r.acc == true_value);
    else
        hand_on_result<entry>(vm, r);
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

// A JUMP right after, as a loop's last statement has, is taken with the instruction before it,
// and the loop's step and test with it. In a step that began with a slot read, a loop that goes
// on at another slot read and PUSH (the start of its body, most often the slot read of this
// step) runs from its body's decoded form there.
template <loop_entry entry = loop_entry::none>
QRL_HOT void take_jump(VM& vm, hot_registers& r) {
    if (*r.pc != opcode::op_JUMP) return;
    r.pc = vm.code_start + (unsigned(r.pc[1]) | (unsigned(r.pc[2]) << 8));
    fold_loop_step(vm, r);
    fold_loop_test(vm, r);
    if (entry == loop_entry::decoded_body && r.pc[0] == opcode::op_GET_LOCAL &&
        r.pc[3] == opcode::op_PUSH) {
        loop_exit e = run_loop_body(vm, r.pc, r.acc, r.sp, r.literals, r.environment);
        r.pc = e.pc;
        r.acc = e.acc;
    }
}

// Out of line, so that the handlers' Integer paths need no frame.
__attribute__((noinline)) int binary(VM& vm, binary_operator op) {
    value a = pop(vm);
    acc(vm) = vm.binary_op(op, a, acc(vm));
    return step_continue;
}

// Two Integers are answered in place; the operator is a constant, so the arithmetic folds.
template <binary_operator op>
QRL_HOT int integer_first(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    value a = r.sp[0], b = r.acc;
    int32_t result = 0;
    if (is_integer(a) && is_integer(b) &&
        integer_operation(op, integer_of(a), integer_of(b), result)) {
        ++r.sp;
        r.acc = make_integer(result);
        return step_continue;
    }
    return out_of_loop(vm, r, [](VM& m) { return binary(m, op); });
}

int unary(VM& vm, unary_operator op) {
    vm.unary_op(op);
    return step_continue;
}

template <class Test>
__attribute__((noinline)) int compare_general(VM& vm, value a, Test test) {
    acc(vm) = make_boolean(test(vm.compare_values(compare_mode::raise_on_mismatch, a, acc(vm))));
    return step_continue;
}

template <class Test>
QRL_HOT int compare(VM& vm, hot_registers& r, Test test) {
    need_values(vm, r, 1);
    value a = *r.sp++;
    if (is_integer(a) && is_integer(r.acc)) {
        int32_t x = integer_of(a), y = integer_of(r.acc);
        bool result = test(x < y ? -1 : x > y ? 1 : 0);
        r.acc = make_boolean(result);
        take_conditional_jump(vm, r, result);
        return step_continue;
    }
    return out_of_loop(vm, r, [a, test](VM& m) { return compare_general(m, a, test); });
}

// Opcode handlers, one per row of the table.

int op_bad(VM& vm) {
    vm.raise_error(qrl_error::bad_opcode, unsigned(vm.pc[-1]));
}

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
        if ((v == true_value) == when) r.pc = vm.code_start + target;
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
    return step_continue;
}

QRL_HOT int op_LOAD_TRUE(VM&, hot_registers& r) {
    r.acc = true_value;
    return step_continue;
}

QRL_HOT int op_LOAD_NULL(VM&, hot_registers& r) {
    r.acc = null_value;
    return step_continue;
}

QRL_HOT int op_PUSH(VM& vm, hot_registers& r) {
    push(vm, r, r.acc);
    return step_continue;
}

int op_NOT(VM& vm) {
    acc(vm) = make_boolean(!vm.is_truthy(acc(vm)));
    return step_continue;
}

// Strings and the rest, out of line so that the Integer path needs no frame.
__attribute__((noinline)) int add_general(VM& vm) {
    value a = vm.sp[0];
    if (is_string(a) || is_string(acc(vm))) {
        // The operands stay on the stack and in the accumulator (roots) while strings are made.
        vm.sp[0] = vm.to_string_value(a);
        acc(vm) = vm.to_string_value(acc(vm));
        acc(vm) = vm.concat_strings(vm.sp[0], acc(vm));
        ++vm.sp;
        return step_continue;
    }
    return binary(vm, binary_operator::add);
}

QRL_HOT int op_ADD(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    value a = r.sp[0];
    if (is_integer(a) && is_integer(r.acc)) {
        ++r.sp;
        r.acc = make_integer(int32_t(uint32_t(integer_of(a)) + uint32_t(integer_of(r.acc))));
        if (!fold_operations(vm, r)) hand_on_result(vm, r);
        return step_continue;
    }
    return out_of_loop(vm, r, add_general);
}

QRL_HOT int op_SUB(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::subtract>(vm, r);
}
QRL_HOT int op_MUL(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::multiply>(vm, r);
}
QRL_HOT int op_DIV(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::divide>(vm, r);
}
QRL_HOT int op_REM(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::remainder>(vm, r);
}
QRL_HOT int op_BIT_AND(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::bit_and>(vm, r);
}
QRL_HOT int op_BIT_OR(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::bit_or>(vm, r);
}
QRL_HOT int op_BIT_XOR(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::bit_xor>(vm, r);
}
int op_BIT_NOT(VM& vm) {
    return unary(vm, unary_operator::bitwise_not);
}

// `stream << value` prints on a Stream object; otherwise a shift.
int op_SHL(VM& vm) {
    need_values(vm, 1);
    value a = vm.sp[0];
    if (vm.stream_type && is_heap_reference(a) && type_of_object(a) == vm.stream_type) {
        stream* s = static_cast<stream*>(object_of<native_instance_layout>(a)->native_pointer());
        if (!s || !s->print(vm, acc(vm))) {
            tool::ustring name;
            if (s) s->get_name(name);
            vm.raise_error(qrl_error::io_error, tool::to_utf8(name).c_str());
        }
        acc(vm) = pop(vm);
        return step_continue;
    }
    return binary(vm, binary_operator::shift_left);
}

QRL_HOT int op_SHR(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::shift_right>(vm, r);
}
QRL_HOT int op_LT(VM& vm, hot_registers& r) {
    return compare(vm, r, [](int c) { return c < 0; });
}
QRL_HOT int op_LE(VM& vm, hot_registers& r) {
    return compare(vm, r, [](int c) { return c <= 0; });
}
QRL_HOT int op_GE(VM& vm, hot_registers& r) {
    return compare(vm, r, [](int c) { return c >= 0; });
}
QRL_HOT int op_GT(VM& vm, hot_registers& r) {
    return compare(vm, r, [](int c) { return c > 0; });
}

// EQ and NE: the general comparison runs with the registers stored; both operands are still on
// the stack and in the accumulator then.
template <bool negate>
QRL_HOT int equality(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    value a = r.sp[0], b = r.acc;
    bool equal;
    if (is_integer(a) && is_integer(b)) {
        equal = a == b;
    } else {
        r.store(vm);
        equal = vm.values_equal(a, b);
        r.load(vm);
    }
    ++r.sp;
    r.acc = make_boolean(equal != negate);
    return step_continue;
}

QRL_HOT int op_EQ(VM& vm, hot_registers& r) {
    return equality<false>(vm, r);
}

QRL_HOT int op_NE(VM& vm, hot_registers& r) {
    return equality<true>(vm, r);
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

// A member that is read and written as it is stored: no accessor runs. Only heap objects are
// accessors.
QRL_INLINE bool is_plain_member(value member) {
    if (!is_heap_address(member)) return true;
    const type_record* t = type_of_object(member);
    return t != &native_property_type && t->base != &property_type;
}

// An object whose members are in memory: no persistent object still to load.
QRL_INLINE bool is_loaded_object(VM& vm, value object) {
    const object_layout* o = object_fields(object);
    return is_null_reference(o->link.storage) || (o->link.state & storage_state_loaded) ||
           !vm.persistent_hooks.load;
}

__attribute__((noinline)) value get_variable_general(VM& vm, const unsigned char* site,
                                                     value name) {
    value found = undefined_value;
    if (cache_get_variable(vm, site, name, &found)) return found;
    if (!vm.get_variable(name, &found)) vm.raise_error(qrl_error::variable_not_found, name);
    return found;
}

QRL_HOT int op_GET_VAR(VM& vm, hot_registers& r) {
    const unsigned char* site = r.pc;
    value name = literal(vm, r, read_u16(r));
    value holder = vm.this_value != undefined_value ? vm.this_value
                                                    : vm.current_namespace_scope().namespace_value;
    const member_cache_entry* e = vm.caches.hit(site, holder, name);
    if (e) {
        value member = tuple_fields(e->tuple)->member;
        if (e->stored || is_plain_member(member)) {
            r.acc = nothing_to_undefined(member);
            return step_continue;
        }
    }
    r.store(vm);
    value found = get_variable_general(vm, site, name);
    r.load(vm);
    r.acc = nothing_to_undefined(found);
    return step_continue;
}

__attribute__((noinline)) int set_variable_general(VM& vm, const unsigned char* site, value name) {
    if (!cache_set_variable(vm, site, name, acc(vm)))
        vm.set_variable(variable_mode::assign, name, acc(vm));
    return step_continue;
}

// An assignment whose site found a plain member that is not read-only writes it in place; in
// the current namespace only while that is not frozen.
QRL_HOT int op_SET_VAR(VM& vm, hot_registers& r) {
    const unsigned char* site = r.pc;
    value name = literal(vm, r, read_u16(r));
    value ns = vm.current_namespace_scope().namespace_value;
    value holder = vm.this_value != undefined_value ? vm.this_value : ns;
    const member_cache_entry* e = vm.caches.hit(site, holder, name);
    if (e) {
        property_tuple_layout* t = tuple_fields(e->tuple);
        if (is_plain_member(t->member) && !(integer_of(t->flags) & property_read_only) &&
            !(e->stored && (object_fields(ns)->flags & object_frozen))) {
            t->member = nothing_to_undefined(r.acc);
            return step_continue;
        }
    }
    return out_of_loop(vm, r, [site, name](VM& m) { return set_variable_general(m, site, name); });
}

int op_DECLARE_VAR(VM& vm) {
    value name = literal(vm, read_u16(vm));
    vm.set_variable(variable_mode::declare, name, acc(vm));
    return step_continue;
}

// The type record of a value (class_of), an object's own answered in place.
QRL_INLINE const type_record* record_of(value v) {
    return is_heap_address(v) ? type_of_object(v) : class_of(v);
}

__attribute__((noinline)) int get_property_general(VM& vm, const unsigned char* site) {
    value found = undefined_value;
    bool answered = cache_get_property(vm, site, vm.sp[0], acc(vm), &found);
    if (!answered) {
        const type_record* t = record_of(vm.sp[0]);
        answered = t && t->get_property(vm, &vm.sp[0], acc(vm), &found);
    }
    ++vm.sp;
    acc(vm) = answered ? nothing_to_undefined(found) : undefined_value;
    return step_continue;
}

QRL_HOT int op_GET_PROP(VM& vm, hot_registers& r) {
    need_values(vm, r, 1);
    const unsigned char* site = r.pc;
    const member_cache_entry* e = vm.caches.hit(site, r.sp[0], r.acc);
    if (e && is_loaded_object(vm, r.sp[0])) {
        value member = tuple_fields(e->tuple)->member;
        if (is_plain_member(member)) {
            ++r.sp;
            r.acc = nothing_to_undefined(member);
            return step_continue;
        }
    }
    return out_of_loop(vm, r, [site](VM& m) { return get_property_general(m, site); });
}

__attribute__((noinline)) int set_property_general(VM& vm, const unsigned char* site) {
    value key = vm.sp[0], object = vm.sp[1];
    if (!cache_set_property(vm, site, object, key, acc(vm))) {
        const type_record* t = record_of(object);
        if (!t || !t->set_property(vm, object, key, nothing_to_undefined(acc(vm))))
            vm.raise_error(qrl_error::no_property, vm.sp[1], vm.sp[0]);
    }
    vm.sp += 2;
    return step_continue;
}

QRL_HOT int op_SET_PROP(VM& vm, hot_registers& r) {
    need_values(vm, r, 2);
    const unsigned char* site = r.pc;
    value object = r.sp[1];
    const member_cache_entry* e = vm.caches.hit(site, object, r.sp[0]);
    if (e && e->own) {
        object_layout* o = object_fields(object);
        property_tuple_layout* t = tuple_fields(e->tuple);
        if (!(o->flags & object_frozen) && is_null_reference(o->link.storage) &&
            !is_property_value(t->member) && !(integer_of(t->flags) & property_read_only)) {
            t->member = nothing_to_undefined(r.acc);
            r.sp += 2;
            take_jump(vm, r);
            return step_continue;
        }
    }
    return out_of_loop(vm, r, [site](VM& m) { return set_property_general(m, site); });
}

// A return or the end of a block: the interpreter's own frames are left here, any other by its
// descriptor; leaving a native-entry frame, or the outermost code, ends the loop.
QRL_HOT int op_RETURN(VM& vm, hot_registers& r) {
    if (!vm.fp) return step_leave_true;
    const frame_descriptor* descriptor = reinterpret_cast<const frame_header*>(vm.fp)->descriptor;
    r.store(vm);
    int result = step_continue;
    if (descriptor == &call_frame_descriptor)
        leave_call_frame(vm);
    else if (descriptor == &block_frame_descriptor)
        leave_block_frame(vm);
    else if (descriptor->unwind(vm))
        result = step_leave_true;
    r.load(vm);
    return result;
}

QRL_HOT int op_LEAVE_BLOCK(VM& vm, hot_registers& r) {
    return op_RETURN(vm, r);
}

// A plain script function is entered here; every other callee through the full protocol.
QRL_HOT int op_CALL(VM& vm, hot_registers& r) {
    int n = *r.pc++;
    need_values(vm, r, n + 1);
    r.store(vm);
    if (!enter_plain_call(vm, call_frame_descriptor, n)) vm.call_value(call_frame_descriptor, n);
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

// Slot (depth, index) of the environments: depth parent links, then slot (count - index). The
// two lowest slots (the parent link and the spare) are no variables and are never answered.
// The full walk, which also follows environments moved into the heap.
value* local_slot_walk(VM& vm, unsigned depth, unsigned index) {
    auto resolved = [](value e) {
        if (is_heap_reference(e) && type_of_object(e) == &moved_environment_type)
            return object_of<vector_layout>(e)->values()[0];
        return e;
    };
    auto is_environment = [](value e) {
        return is_heap_reference(e) && type_of_object(e)->base == &environment_type;
    };
    value e = resolved(vm.environment);
    for (unsigned d = 0; d < depth && is_environment(e); ++d)
        e = resolved(object_of<vector_layout>(e)->values()[0]);
    if (!is_environment(e)) vm.raise_error(qrl_error::internal_error);
    vector_layout* slots = object_of<vector_layout>(e);
    if (index < 1 || index + 2 > slots->count)
        vm.raise_error(qrl_error::index_out_of_bounds, make_integer(int32_t(index)));
    return &slots->values()[slots->count - index];
}

// The full walk, then the load or the store. Kept out of line so that the handlers' usual
// path needs no frame.
template <bool store>
__attribute__((noinline)) int local_access_walk(VM& vm, unsigned depth, unsigned index) {
    value* slot = nullptr;
    // Deeper chains of environments that did not move are followed here without the tests of
    // the full walk.
    value e = vm.environment;
    for (unsigned d = 0; is_unmoved_environment(e); ++d) {
        vector_layout* slots = object_of<vector_layout>(e);
        if (d == depth) {
            if (index >= 1 && index + 2 <= slots->count)
                slot = &slots->values()[slots->count - index];
            break;
        }
        e = slots->values()[0];
    }
    if (!slot) slot = local_slot_walk(vm, depth, index);
    if (store)
        *slot = nothing_to_undefined(acc(vm));
    else
        acc(vm) = *slot;
    return step_continue;
}

template <loop_entry entry>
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
    take_jump<entry>(vm, r);
}

// The object in the accumulator followed by PUSH, LOAD_LITERAL of a name and GET_PROP, when the
// read's site answers from its cache: the member is read here and the object never reaches the
// stack. False, with nothing changed, otherwise.
QRL_HOT bool fold_property_read(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    if (p[1] != opcode::op_LOAD_LITERAL || p[4] != opcode::op_GET_PROP) return false;
    unsigned index = unsigned(p[2]) | (unsigned(p[3]) << 8);
    if (index >= r.literals->count || r.sp - vm.stack_limit < 1) return false;
    const unsigned char* site = p + 5; // where GET_PROP's own handler finds its entry
    const member_cache_entry* e = vm.caches.hit(site, r.acc, r.literals->values()[index]);
    if (!e || !is_loaded_object(vm, r.acc)) return false;
    value member = tuple_fields(e->tuple)->member;
    if (!is_plain_member(member)) return false;
    r.pc = site;
    r.acc = nothing_to_undefined(member);
    return true;
}

// The value read from a local slot followed by PUSH: the operand sequences that start so run as
// one step (an Integer operation with a literal or with another local slot, a cached property
// read); else the PUSH is done here.
QRL_HOT void push_after_local_read(VM& vm, hot_registers& r) {
    if (fold_operations<loop_entry::decoded_body>(vm, r)) return;
    const unsigned char* p = r.pc;
    if (p[1] == opcode::op_LOAD_LITERAL) {
        if (fold_property_read(vm, r)) {
            if (*r.pc == opcode::op_PUSH) {
                ++r.pc;
                push(vm, r, r.acc);
            }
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

// GET_LOCAL and SET_LOCAL. The usual case is answered here: environments none of which moved
// and an index inside the slots. Anything else takes the full walk, which raises for bad code.
template <bool store>
QRL_HOT int local_access(VM& vm, hot_registers& r) {
    const unsigned char* p = r.pc;
    unsigned depth = p[0], index = p[1];
    r.pc = p + 2;
    value* slot = unmoved_slot(r, depth, index);
    if (!slot)
        return out_of_loop(
            vm, r, [depth, index](VM& m) { return local_access_walk<store>(m, depth, index); });
    if (store) {
        *slot = nothing_to_undefined(r.acc);
        take_jump(vm, r);
        return step_continue;
    }
    r.acc = *slot;
    unsigned char next = *r.pc;
    if (next == opcode::op_PUSH) {
        push_after_local_read(vm, r);
    } else if ((next == opcode::op_INCREMENT || next == opcode::op_DECREMENT) &&
               r.pc[1] == opcode::op_SET_LOCAL && r.pc[2] == depth && r.pc[3] == index &&
               is_integer(r.acc)) {
        // The slot's own increment or decrement, as a loop's counter has: read, step, store.
        uint32_t step = next == opcode::op_INCREMENT ? 1u : ~0u;
        r.acc = make_integer(int32_t(uint32_t(integer_of(r.acc)) + step));
        *slot = r.acc;
        r.pc += 4;
        take_jump(vm, r);
    }
    return step_continue;
}

QRL_HOT int op_GET_LOCAL(VM& vm, hot_registers& r) {
    return local_access<false>(vm, r);
}

QRL_HOT int op_SET_LOCAL(VM& vm, hot_registers& r) {
    return local_access<true>(vm, r);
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

int op_GET_ITEM(VM& vm) {
    need_values(vm, 1);
    value item = vm.get_item(vm.sp[0], acc(vm));
    ++vm.sp;
    acc(vm) = nothing_to_undefined(item);
    return step_continue;
}

int op_SET_ITEM(VM& vm) {
    need_values(vm, 2);
    vm.set_item(vm.sp[1], vm.sp[0], nothing_to_undefined(acc(vm)));
    vm.sp += 2;
    return step_continue;
}

int op_NEGATE(VM& vm) {
    return unary(vm, unary_operator::minus);
}
QRL_HOT int op_INCREMENT(VM& vm, hot_registers& r) {
    if (is_integer(r.acc)) {
        r.acc = make_integer(int32_t(uint32_t(integer_of(r.acc)) + 1u));
        return step_continue;
    }
    return out_of_loop(vm, r, [](VM& m) { return unary(m, unary_operator::increment); });
}

QRL_HOT int op_DECREMENT(VM& vm, hot_registers& r) {
    if (is_integer(r.acc)) {
        r.acc = make_integer(int32_t(uint32_t(integer_of(r.acc)) - 1u));
        return step_continue;
    }
    return out_of_loop(vm, r, [](VM& m) { return unary(m, unary_operator::decrement); });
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
    if (is_heap_address(self)) {
        const type_record* t = type_of_object(self);
        object_like = t->base == &object_type || t->base == &function_type || t == &cobject_type;
    } else {
        object_like = is_object_like(self);
    }
    *--r.sp = object_like ? object_fields(self)->class_value : undefined_value;
    return step_continue;
}

int op_THROW(VM&) {
    throw error_event{qrl_error::thrown};
}

QRL_HOT int op_LOAD_UNDEFINED(VM&, hot_registers& r) {
    r.acc = undefined_value;
    return step_continue;
}

int op_INSTANCEOF(VM& vm) {
    need_values(vm, 1);
    bool result = vm.instance_of(vm.sp[0], acc(vm));
    ++vm.sp;
    acc(vm) = make_boolean(result);
    return step_continue;
}

int op_TYPEOF(VM& vm) {
    acc(vm) = vm.type_symbol(acc(vm));
    return step_continue;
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

int op_IN(VM& vm) {
    need_values(vm, 1);
    bool result = vm.in_operator(acc(vm), vm.sp[0]);
    ++vm.sp;
    acc(vm) = make_boolean(result);
    return step_continue;
}

int op_NEXT_ELEMENT(VM& vm) {
    int mode = int(read_u16(vm));
    need_values(vm, 2);
    value collection = vm.sp[1];
    if (collection == nothing_value || collection == undefined_value || collection == null_value) {
        acc(vm) = nothing_value;
        return step_continue;
    }
    const type_record* t = class_of(collection);
    if (!t || !t->next_element) vm.raise_error(qrl_error::not_supported, collection, "enumeration");
    // The loop's first position is `nothing`, which PUSH stored as `undefined`.
    if (vm.sp[0] == undefined_value) vm.sp[0] = nothing_value;
    acc(vm) = t->next_element(vm, &vm.sp[0], collection, mode);
    return step_continue;
}

QRL_HOT int op_LOAD_NOTHING(VM&, hot_registers& r) {
    r.acc = nothing_value;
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

int op_OUTPUT(VM& vm) {
    // The output operator has no answer: a write that fails is not reported.
    if (vm.std_output) static_cast<void>(vm.print_value(*vm.std_output, acc(vm)));
    return step_continue;
}

int op_IDENTICAL(VM& vm) {
    acc(vm) = make_boolean(values_identical(pop(vm), acc(vm)));
    return step_continue;
}

int op_NOT_IDENTICAL(VM& vm) {
    acc(vm) = make_boolean(!values_identical(pop(vm), acc(vm)));
    return step_continue;
}

int op_RANGE(VM& vm) {
    need_values(vm, 2);
    value start_value = vm.sp[0], object = vm.sp[1];
    // A bound that is not an Integer is 0 for the start and -1 (the end) for the end.
    int32_t start = is_integer(start_value) ? integer_of(start_value) : 0;
    int32_t end = is_integer(acc(vm)) ? integer_of(acc(vm)) : -1;
    if (is_string(object)) {
        acc(vm) = vm.substring_range(object, start, end);
    } else if (is_array(object)) {
        acc(vm) = vm.array_slice_range(object, start, end);
    } else if (vm.library_operators.index_range && has_type_record(object, vm.index_type)) {
        acc(vm) = vm.library_operators.index_range(vm, object, start_value, acc(vm));
    } else {
        vm.raise_error(qrl_error::not_supported, object, "range operation");
    }
    vm.sp += 2;
    return step_continue;
}

QRL_HOT int op_LOAD_FALSE(VM&, hot_registers& r) {
    r.acc = false_value;
    return step_continue;
}

int op_DEFINE_MEMBER(VM& vm) {
    need_values(vm, 2);
    value key = vm.sp[0], object = vm.sp[1];
    if (!is_object_like(object) && !is_class_object(vm, object) &&
        !is_native_class_instance(object))
        vm.raise_error(qrl_error::expected_type, object, "either <type> or <object>");
    class_of(object)->set_item(vm, object, key, nothing_to_undefined(acc(vm)));
    vm.sp += 2;
    return step_continue;
}

int op_DEFINE_CONST(VM& vm) {
    vm.define_constant(literal(vm, read_u16(vm)), acc(vm));
    return step_continue;
}

int op_DEFINE_VAR(VM& vm) {
    vm.define_variable(literal(vm, read_u16(vm)), acc(vm));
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

// A missing include gives undefined; a file already included into the namespace false.
int op_INCLUDE(VM& vm) {
    tool::ustring name = vm.string_form(acc(vm));
    acc(vm) = vm.include_file(vm.current_namespace_scope().namespace_value, name, false);
    return step_continue;
}
int op_IMPORT(VM& vm) {
    tool::ustring name = vm.string_form(acc(vm));
    acc(vm) = make_boolean(vm.import_library(vm.current_namespace_scope().namespace_value, name));
    return step_continue;
}
// A String pattern is a wildcard pattern; a RegExp answers whether it finds a match.
int op_LIKE(VM& vm) {
    value pattern = acc(vm);
    value text = pop(vm);
    if (!is_string(text)) vm.raise_expected_type(text, "left side of 'like' must be string");
    if (is_string(pattern)) {
        acc(vm) = make_boolean(value_to_ustring(text).like(value_to_ustring(pattern).c_str()));
        return step_continue;
    }
    if (vm.library_operators.regexp_like && has_type_record(pattern, vm.regexp_type)) {
        acc(vm) = make_boolean(vm.library_operators.regexp_like(vm, pattern, text));
        return step_continue;
    }
    vm.raise_expected_type(pattern, "right side of 'like' must be string or regexp");
}

int op_DEBUG(VM& vm) {
    unsigned kind = read_u8(vm);
    // The listings end at the first write a stream refuses.
    if (kind == 0) {
        if (vm.std_output) static_cast<void>(vm.std_output->print_string("\ndebug namespaces:\n"));
        if (!vm.std_error) return step_continue;
        stream& out = *vm.std_error;
        for (int i = 0; i < vm.scopes.size(); ++i) {
            if (!out.printf(u"Scope %d:\n", i)) return step_continue;
            object_iterator members(vm, vm.scopes[i]->namespace_value);
            value key, member;
            while (members.next(key, member)) {
                temporary_root member_root(vm, member);
                bool written = true;
                for (int level = 0; level <= i && written; ++level)
                    written = out.put('\t');
                if (!written || !vm.print_value(out, key) || !out.print_string(" = ") ||
                    !vm.print_value(out, member) || !out.put('\n'))
                    return step_continue;
            }
        }
    } else if (kind == 1 && vm.std_output) {
        if (vm.std_output->print_string("\ndebug stacktrace:\n"))
            static_cast<void>(vm.print_stack_trace(*vm.std_output));
    }
    return step_continue;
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

int op_MAKE_CLASS(VM& vm) {
    unsigned flag = read_u8(vm);
    value base = pop(vm);
    if (base == undefined_value) base = vm.current_namespace_scope().namespace_value;
    acc(vm) = flag ? vm.new_class(acc(vm), base) : vm.new_namespace(acc(vm), base);
    return step_continue;
}

QRL_HOT int op_SHL2(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::shift_left2>(vm, r);
}
QRL_HOT int op_USHR(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::unsigned_shift_right>(vm, r);
}

int op_LOAD_THIS(VM& vm) {
    acc(vm) = vm.this_or_namespace();
    return step_continue;
}

// The part of the String on the stack before or after the first or last occurrence of the
// accumulator.
int string_part(VM& vm, string_cut kind) {
    need_values(vm, 1);
    acc(vm) = vm.cut_string(vm.sp[0], acc(vm), kind);
    ++vm.sp;
    return step_continue;
}

int op_STR_BEFORE_FIRST(VM& vm) {
    return string_part(vm, string_cut::before_first);
}
int op_STR_AFTER_FIRST(VM& vm) {
    return string_part(vm, string_cut::after_first);
}
int op_STR_BEFORE_LAST(VM& vm) {
    return string_part(vm, string_cut::before_last);
}
int op_STR_AFTER_LAST(VM& vm) {
    return string_part(vm, string_cut::after_last);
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

int op_ASSERT(VM& vm) {
    need_values(vm, 2);
    value expression = vm.sp[0], condition = vm.sp[1];
    if (!vm.is_truthy(condition)) {
        if (acc(vm) == nothing_value) vm.raise_error(qrl_error::assertion_failed, expression);
        vm.raise_error(qrl_error::assertion_failed_with, expression, acc(vm));
    }
    vm.sp += 2;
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

int op_LOAD_NAMESPACE(VM& vm) {
    acc(vm) = vm.current_namespace_scope().namespace_value;
    return step_continue;
}

int op_DELETE_ITEM(VM& vm) {
    need_values(vm, 1);
    value object = vm.sp[0];
    const type_record* t = class_of(object);
    bool removed = t && t->delete_member && t->delete_member(vm, object, acc(vm));
    ++vm.sp;
    acc(vm) = make_boolean(removed);
    return step_continue;
}

int op_DELETE_ITEM2(VM& vm) {
    return op_DELETE_ITEM(vm);
}

int op_DELETE_VAR(VM& vm) {
    vm.delete_variable(literal(vm, read_u16(vm)));
    acc(vm) = true_value;
    return step_continue;
}

// [line, function name, source name] of the current position and of each call frame that runs
// script code, outward, at most 256.
int op_STACK_TRACE(VM& vm) {
    constexpr int limit = 256;
    value_list codes(vm);
    tool::array<int> lines;
    auto code_name = [](value code, int i) {
        const vector_layout* c = object_of<vector_layout>(code);
        return c->count > uint32_t(i) ? c->values()[i] : undefined_value;
    };
    if (!is_null_reference(vm.code)) {
        codes.values().push(vm.code);
        lines.push(code_line(vm.code, int64_t(vm.pc - vm.code_start) - 1));
    }
    for (value* frame = vm.fp; frame && frame < vm.stack_top && lines.size() < limit;) {
        const frame_header* header = reinterpret_cast<const frame_header*>(frame);
        if (header->descriptor->kind != frame_kind::block) {
            const call_frame* f = reinterpret_cast<const call_frame*>(frame);
            if (is_heap_reference(f->saved_code) &&
                type_of_object(f->saved_code) == &compiled_code_type) {
                codes.values().push(f->saved_code);
                lines.push(code_line(f->saved_code, int64_t(f->saved_pc_offset) - 1));
            }
        }
        value* caller = caller_of(vm.stack_top, header);
        if (!caller || caller <= frame) break;
        frame = caller;
    }
    int count = lines.size() < limit ? lines.size() : limit;
    value trace = vm.new_array(count);
    temporary_root trace_root(vm, trace);
    for (int i = 0; i < count; ++i) {
        value record = vm.new_array(3);
        value code = codes.values()[i];
        value* r = vm.array_elements(record);
        r[0] = make_integer(lines[i]);
        r[1] = code_name(code, 4);
        r[2] = i == 0 && lines[i] == 0 ? undefined_value : code_name(code, 2);
        vm.array_elements(trace)[i] = record;
    }
    acc(vm) = trace;
    return step_continue;
}

// Runs a handler from the loop: one that works on the registers directly, any other with the
// registers stored before it and read back after it.
template <auto handler>
QRL_HOT int run_handler(VM& vm, hot_registers& r) {
    if constexpr (std::is_invocable_v<decltype(handler), VM&, hot_registers&>) {
        return handler(vm, r);
    } else {
        r.store(vm);
        int result = handler(vm);
        r.load(vm);
        return result;
    }
}

// The handlers under names of their own: the opcode constants share theirs.
#define QRL_OPCODE_RUNNER(byte, name, form)                                                        \
    QRL_HOT int run_##name(VM& vm, hot_registers& r) {                                             \
        return run_handler<op_##name>(vm, r);                                                      \
    }
QRL_OPCODES(QRL_OPCODE_RUNNER)
#undef QRL_OPCODE_RUNNER

#if defined(__GNUC__)
// The position of each opcode's label in the loop's label list: 0 (bad) for a byte without a
// row, else 1 + the row's place in the opcode table.
struct label_table {
    std::array<uint8_t, 256> of;
};

constexpr label_table make_label_table() {
    label_table t{};
    int next = 1;
#define QRL_OPCODE_LABEL_INDEX(byte, name, form) t.of[byte] = uint8_t(next++);
    QRL_OPCODES(QRL_OPCODE_LABEL_INDEX)
#undef QRL_OPCODE_LABEL_INDEX
    return t;
}

constexpr label_table label_index = make_label_table();
#endif

// Counts a nested run of the loop for its scope.
class nesting_guard {
public:
    explicit nesting_guard(int& depth) : depth_(depth) { ++depth_; }
    ~nesting_guard() { --depth_; }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;

private:
    int& depth_;
};

} // namespace

// The handlers are inlined into the loop. Where the compiler takes label addresses, each
// handler ends in its own indirect jump to the next opcode's; elsewhere one switch dispatches.
bool VM::execute() {
    if (loop_depth >= loop_nesting_limit) raise_error(qrl_error::stack_overflow);
    nesting_guard nested(loop_depth);
    hot_registers r;
    r.load(*this);
#if defined(__GNUC__)
#define QRL_OPCODE_LABEL_ADDRESS(byte, name, form) &&label_##name,
    static void* const labels[] = {&&label_bad, QRL_OPCODES(QRL_OPCODE_LABEL_ADDRESS)};
#undef QRL_OPCODE_LABEL_ADDRESS
    // The label of each byte, so that a dispatch reads one table. Labels have the same address
    // in every run, so the table is made once.
    static const std::array<void*, 256> label_of_byte = [] {
        std::array<void*, 256> table{};
        for (size_t byte = 0; byte < table.size(); ++byte)
            table[byte] = labels[label_index.of[byte]];
        return table;
    }();
#define QRL_NEXT_OPCODE() goto* label_of_byte[*r.pc++]
    QRL_NEXT_OPCODE();
label_bad:
    r.store(*this);
    op_bad(*this);
    return false;
#define QRL_OPCODE_BODY(byte, name, form)                                                          \
    label_##name : {                                                                               \
        int result = run_##name(*this, r);                                                         \
        if (result != step_continue) {                                                             \
            r.store(*this);                                                                        \
            return result == step_leave_true;                                                      \
        }                                                                                          \
        QRL_NEXT_OPCODE();                                                                         \
    }
    QRL_OPCODES(QRL_OPCODE_BODY)
#undef QRL_OPCODE_BODY
#undef QRL_NEXT_OPCODE
#else
    for (;;) {
        int result;
        switch (*r.pc++) {
#define QRL_OPCODE_CASE(byte, name, form)                                                          \
    case byte:                                                                                     \
        result = run_##name(*this, r);                                                             \
        break;
            QRL_OPCODES(QRL_OPCODE_CASE)
#undef QRL_OPCODE_CASE
        default:
            r.store(*this);
            result = op_bad(*this);
            break;
        }
        if (result != step_continue) {
            r.store(*this);
            return result == step_leave_true;
        }
    }
#endif
}

} // namespace qrl
