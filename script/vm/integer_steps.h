// What the interpreter's fused steps share: the Integer answers of the operation and comparison
// opcodes, and the local slots of environments that did not move. Inline: the interpreter loop
// and the loop bodies run them on every step.
#pragma once

#include "script/vm/heap_layouts.h"
#include "script/vm/opcodes.h"
#include "script/vm/operators.h"

#include <cstdint>

namespace qrl {

// Code of the interpreter's loops placed at the start of a cache line, so that how fast their
// branches go does not depend on where the code linked before them ends.
#define QRL_LINE_ALIGNED __attribute__((aligned(64)))

// A stack or heap environment that did not move.
QRL_INLINE bool is_unmoved_environment(value e) {
    if (!is_heap_reference(e)) return false;
    // A heap reference has no tag bits: its bits are the object's address.
    const type_record* t = reinterpret_cast<const object_header*>(uintptr_t(e.bits))->type;
    return t == &stack_environment_type || t == &environment_type;
}

// Slot (depth, index) from the slots of the given environment (null when it moved into the
// heap) when the environment at that depth did not move and the index lies inside its slots,
// else null (the full walk answers or raises).
//
// The links between are tested only for being heap references: the parent link of an environment
// that did not move is one that did not move either, or no heap reference where the chain ends. A
// stack environment's parent is the environment current when its frame or block was entered,
// and the current environment is never a moved one (a return, the end of a block and a catch
// put back the heap copy of one that moved); a capture moves the whole stack part of the chain
// from the current environment up, so no stack environment it leaves in place has a parent it
// moved; and a heap copy's parent is a heap copy. Every environment has at least its two lowest
// slots (the parent link and the spare: a frame's or block's count is its variables plus 2, a
// heap copy's that of the stack environment it copies), so the parent link is read without a
// test of the count.
QRL_INLINE value* unmoved_slot(vector_layout* environment, unsigned depth, unsigned index) {
    vector_layout* slots = environment;
    if (!slots) return nullptr;
    if (depth != 0) {
        value e;
        do {
            e = slots->values()[0];
            if (!is_heap_reference(e)) return nullptr;
            slots = reinterpret_cast<vector_layout*>(uintptr_t(e.bits));
        } while (--depth != 0);
        if (!is_unmoved_environment(e)) return nullptr;
    }
    // 1 <= index <= count - 2, in one unsigned comparison.
    uint32_t count = slots->count;
    if (index - 1u >= count - 2u) return nullptr;
    return &slots->values()[count - index];
}

// The operator on two Integers as integer_binary answers it. A remainder whose dividend lies
// below twice a positive divisor, as a sum kept modulo a constant has, needs no division.
QRL_INLINE bool integer_operation(binary_operator op, int32_t x, int32_t y, int32_t& out) {
    if (op == binary_operator::remainder && x >= 0 && y > 0 && int64_t(x) < 2 * int64_t(y)) {
        out = x >= y ? x - y : x;
        return true;
    }
    return integer_binary(op, x, y, out);
}

// The Integer path of the operation whose opcode byte is op, on the operands x (the value
// below) and y (the accumulator): the result and whether it is a comparison. False for a byte
// of no such operation. The comparisons (bytes LT to GT) read their answer from one word of
// three bits each (less, equal, greater), so that no jump depends on the operator.
static_assert(opcode::op_LE == opcode::op_LT + 1 && opcode::op_EQ == opcode::op_LT + 2 &&
                  opcode::op_NE == opcode::op_LT + 3 && opcode::op_GE == opcode::op_LT + 4 &&
                  opcode::op_GT == opcode::op_LT + 5,
              "the comparisons are consecutive bytes");

// Whether the opcode byte is one of the comparisons LT to GT.
QRL_INLINE constexpr bool is_comparison_byte(unsigned char op) {
    return unsigned(op) - opcode::op_LT <= 5;
}

// The answer of comparison (the opcode byte less LT, at most 5) on two Integers.
QRL_INLINE bool integer_comparison(unsigned comparison, int32_t x, int32_t y) {
    // LT: less; LE: less, equal; EQ: equal; NE: less, greater; GE: equal, greater; GT: greater.
    constexpr uint32_t answers = 01 | 03 << 3 | 02 << 6 | 05 << 9 | 06 << 12 | 04 << 15;
    unsigned order = x < y ? 0 : x == y ? 1 : 2;
    return (answers >> (comparison * 3 + order)) & 1;
}

// The answers of comparison (the opcode byte less LT, at most 5), one bit for each order of two
// Integers: bit 0 when less, 1 when equal, 2 when greater; bit integer_order(x, y) of them is
// integer_comparison(comparison, x, y).
QRL_INLINE unsigned comparison_answers(unsigned comparison) {
    return unsigned(integer_comparison(comparison, 0, 1)) |
           unsigned(integer_comparison(comparison, 0, 0)) << 1 |
           unsigned(integer_comparison(comparison, 1, 0)) << 2;
}

// The order of two Integers, as comparison_answers takes it: 0 when x is less than y, 1 when
// equal, 2 when greater.
QRL_INLINE unsigned integer_order(int32_t x, int32_t y) {
    return x < y ? 0 : x == y ? 1 : 2;
}

QRL_INLINE bool integer_step(unsigned char op, int32_t x, int32_t y, value& out, bool& compared) {
    unsigned comparison = unsigned(op) - opcode::op_LT;
    if (comparison <= 5) {
        compared = true;
        out = make_boolean(integer_comparison(comparison, x, y));
        return true;
    }
    compared = false;
    int32_t result = 0;
    if (op == opcode::op_ADD) {
        result = int32_t(uint32_t(x) + uint32_t(y));
    } else if (op == opcode::op_SUB) {
        result = int32_t(uint32_t(x) - uint32_t(y));
    } else if (op == opcode::op_MUL) {
        result = int32_t(uint32_t(x) * uint32_t(y));
    } else if ((op >= opcode::op_DIV && op <= opcode::op_BIT_XOR) || op == opcode::op_SHR ||
               op == opcode::op_SHL2 || op == opcode::op_USHR) {
        integer_operation(binary_operator(op), x, y, result);
    } else {
        return false;
    }
    out = make_integer(result);
    return true;
}

// The opcode bytes integer_step answers, looked up before its operands are read.
struct operation_table {
    bool of[256];
};

constexpr operation_table make_operation_table() {
    operation_table t{};
    for (unsigned char op :
         {opcode::op_ADD, opcode::op_SUB, opcode::op_MUL, opcode::op_DIV, opcode::op_REM,
          opcode::op_BIT_AND, opcode::op_BIT_OR, opcode::op_BIT_XOR, opcode::op_SHR,
          opcode::op_SHL2, opcode::op_USHR, opcode::op_LT, opcode::op_LE, opcode::op_EQ,
          opcode::op_NE, opcode::op_GE, opcode::op_GT})
        t.of[op] = true;
    return t;
}

constexpr operation_table integer_operations = make_operation_table();

} // namespace qrl
