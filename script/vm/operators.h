// The operators of the value operations and the modes of ordering and class tests. Operator
// codes are the bytes of the opcodes that apply them, so the interpreter hands its opcode on.
#pragma once

#include "script/vm/value.h"

#include <cstdint>

namespace qrl {

enum class unary_operator : uint8_t {
    bitwise_not = 16,
    minus = 39,
    increment = 40,
    decrement = 41,
    plus = 0xF0, // no opcode of its own: the compiler's unary plus
};

// The string operators' cuts: the part before or after the first or last occurrence of the
// separator (VM::cut_string).
enum class string_cut { before_first, after_first, before_last, after_last };

enum class binary_operator : uint8_t {
    add = 8,
    subtract = 9,
    multiply = 10,
    divide = 11,
    remainder = 12,
    bit_and = 13,
    bit_or = 14,
    bit_xor = 15,
    shift_left = 17,
    shift_right = 18,
    shift_left2 = 89,
    unsigned_shift_right = 90,
};

// The operator on two Integers: the arithmetic wraps at 32 bits, division and remainder by 0
// answer 0, shifts take the count modulo 32. An operator code outside the enumeration answers
// false.
QRL_INLINE constexpr bool integer_binary(binary_operator op, int32_t x, int32_t y, int32_t& out) {
    uint32_t ux = uint32_t(x), uy = uint32_t(y);
    uint32_t shift = uy & 31;
    switch (op) {
    case binary_operator::add:
        out = int32_t(ux + uy);
        return true;
    case binary_operator::subtract:
        out = int32_t(ux - uy);
        return true;
    case binary_operator::multiply:
        out = int32_t(ux * uy);
        return true;
    case binary_operator::divide:
        if (y == 0)
            out = 0;
        else if (x == INT32_MIN && y == -1) // the quotient wraps, as the rest of the arithmetic
            out = INT32_MIN;
        else
            out = x / y;
        return true;
    case binary_operator::remainder:
        out = y == 0 || (x == INT32_MIN && y == -1) ? 0 : x % y;
        return true;
    case binary_operator::bit_and:
        out = int32_t(ux & uy);
        return true;
    case binary_operator::bit_or:
        out = int32_t(ux | uy);
        return true;
    case binary_operator::bit_xor:
        out = int32_t(ux ^ uy);
        return true;
    case binary_operator::shift_left:
    case binary_operator::shift_left2:
        out = int32_t(ux << shift);
        return true;
    case binary_operator::shift_right:
        out = x >> shift;
        return true;
    case binary_operator::unsigned_shift_right:
        out = int32_t(ux >> shift);
        return true;
    }
    return false;
}

// How the ordering treats two values it cannot compare: the interpreter's comparisons raise
// "Wrong type", sorting orders them by their hashes.
enum class compare_mode { raise_on_mismatch, order_by_hash };

// What instanceof does with a class operand that is not object-like.
enum class class_test_mode { raise_on_bad_class, false_on_bad_class };

// Assignment to a variable, or its declaration in the top namespace scope when it is absent.
enum class variable_mode { assign, declare };

} // namespace qrl
