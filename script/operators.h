// The operators of the value operations and the modes of ordering and class tests. Operator
// codes are the bytes of the opcodes that apply them, so the interpreter hands its opcode on.
#pragma once

#include <cstdint>

namespace qrl {

enum class unary_operator : uint8_t {
    bitwise_not = 16,
    minus = 39,
    increment = 40,
    decrement = 41,
    plus = 0xF0, // no opcode of its own: the compiler's unary plus
};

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

// How the ordering treats two values it cannot compare: the interpreter's comparisons raise
// "Wrong type", sorting orders them by their hashes.
enum class compare_mode { raise_on_mismatch, order_by_hash };

// What instanceof does with a class operand that is not object-like.
enum class class_test_mode { raise_on_bad_class, false_on_bad_class };

// Assignment to a variable, or its declaration in the top namespace scope when it is absent.
enum class variable_mode { assign, declare };

} // namespace qrl
