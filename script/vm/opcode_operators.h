// Handlers of the operators: arithmetic, bitwise, comparison, identity, type and string ones.
// Included only by the interpreter loop (interpreter_loop.cpp), whose one translation unit
// inlines the handlers into the dispatch; the definitions are local to it.
#pragma once

#include "core/tool_utf.h"
#include "script/vm/integer_steps.h"
#include "script/vm/opcode_fused_steps.h"
#include "script/vm/stream.h"

namespace qrl {

namespace {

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

QRL_HOT int op_SHL2(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::shift_left2>(vm, r);
}
QRL_HOT int op_USHR(VM& vm, hot_registers& r) {
    return integer_first<binary_operator::unsigned_shift_right>(vm, r);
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
    // `null` or `undefined` beside another or beside an ordinary Object, as the test at a list's
    // end has, is answered as VM::values_equal answers it.
    auto is_empty = [](value v) { return v == null_value || v == undefined_value; };
    auto is_plain_object = [](value v) {
        return is_heap_reference(v) && type_of_object(v) == &object_type;
    };
    if (is_integer(a) && is_integer(b)) {
        equal = a == b;
    } else if (is_empty(b) && (is_empty(a) || is_plain_object(a))) {
        equal = is_empty(a);
    } else if (is_empty(a) && is_plain_object(b)) {
        equal = false;
    } else {
        r.store(vm);
        equal = vm.values_equal(a, b);
        r.load(vm);
    }
    ++r.sp;
    r.acc = make_boolean(equal != negate);
    take_conditional_jump(vm, r, equal != negate);
    return step_continue;
}

QRL_HOT int op_EQ(VM& vm, hot_registers& r) {
    return equality<false>(vm, r);
}

QRL_HOT int op_NE(VM& vm, hot_registers& r) {
    return equality<true>(vm, r);
}

int op_IDENTICAL(VM& vm) {
    acc(vm) = make_boolean(values_identical(pop(vm), acc(vm)));
    return step_continue;
}

int op_NOT_IDENTICAL(VM& vm) {
    acc(vm) = make_boolean(!values_identical(pop(vm), acc(vm)));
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

} // namespace

} // namespace qrl
