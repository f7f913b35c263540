// Loop bodies that the interpreter runs as one step, decoded once per instruction address: a
// slot read, one or two Integer operations with literals or slots, the result stored, and the
// loop's step and test. The iterations run from the decoded form, in one call, without reading
// opcode bytes or walking environments again.
#pragma once

#include "script/vm/value.h"

#include <cstdint>

namespace qrl {

class VM;
struct vector_layout;

// An operand of a loop body: a local slot (depth, index) or a literal of the running code.
struct body_operand {
    enum class kind : uint8_t { none, slot, literal };
    kind of = kind::none;
    uint8_t depth = 0;
    uint16_t index = 0;
};

// One operation on the accumulator: with operand a (single); or, for a pair, the inner
// operation on a and b, then the outer on the accumulator and the inner result. The bytes are
// opcodes integer_step answers; `end` is the offset after the operation's code.
struct body_operation {
    bool pair = false;
    unsigned char outer = 0;
    unsigned char inner = 0;
    body_operand a, b;
    uint32_t end = 0;
};

// The conditional jump after the loop's test: JUMP_IF_TRUE (when true) or JUMP_IF_FALSE, its
// target and the offset after it. Absent when the test is followed by anything else.
struct body_branch {
    bool present = false;
    bool when = false;
    uint32_t target = 0;
    uint32_t after = 0;
};

// The decoded body at a site, whose bytes are GET_LOCAL (first), PUSH and the operations, the
// last of which does not compare, SET_LOCAL (stored) and, when a JUMP follows, the loop's step
// at its target (GET_LOCAL, INCREMENT or DECREMENT, SET_LOCAL of the same slot, JUMP) and its
// test (GET_LOCAL, PUSH, an operand, a comparison and its conditional jump), either of which may
// be absent. Offsets are from the code start.
struct loop_body {
    const unsigned char* site = nullptr;
    uint64_t stamp = 0;
    bool runnable = false; // false: the bytes at the site are no such body
    uint8_t operation_count = 0;
    uint8_t room = 0; // the stack room the pushes that the body stands in for need
    body_operand first;
    body_operation operations[2];
    body_operand stored;
    uint32_t after_store = 0;
    bool jumps = false; // a JUMP follows the store
    uint32_t jump_target = 0;
    body_operand counter;    // the loop's step, none if absent
    uint32_t step = 0;       // 1 or the Integer -1, added to the counter
    uint32_t after_step = 0; // the target of the step's JUMP
    body_operand tested;     // the loop's test, none if absent
    body_operand bound;
    unsigned comparison = 0; // the test's comparison byte less LT
    uint32_t after_test = 0;
    body_branch branch;
};

// The decoded bodies by site. An entry is valid while `removals` of the member caches has not
// moved since it was stamped: every collection moves it, and only a collection moves code or
// reuses its address. Entries hold offsets and slot positions only; each run finds the slots
// and literals again for the environment and code it runs in.
struct loop_body_cache {
    static constexpr unsigned entry_count = 64;
    loop_body entries[entry_count];

    loop_body& entry_for(const unsigned char* site) {
        uintptr_t a = reinterpret_cast<uintptr_t>(site);
        return entries[(a ^ (a >> 7)) & (entry_count - 1)];
    }
};

// Where the interpreter goes on after run_loop_body: the next instruction and the accumulator.
struct loop_exit {
    const unsigned char* pc;
    value acc;
};

// Runs the body at site (the GET_LOCAL that starts it) of the running code, again while an
// iteration ends back at the site, with the interpreter's stack pointer, literals and current
// environment (null when it moved); nothing else runs meanwhile, so no environment moves and no
// collection happens. A step that does not fold (an operand that is no Integer) ends the run
// where that step's own instruction starts, so the handlers go on from there exactly. When the
// bytes at the site are no such body, or a slot, a literal or the stack room is not there,
// nothing runs and the answer is the site with acc.
loop_exit run_loop_body(VM& vm, const unsigned char* site, value acc, value* sp,
                        const vector_layout* literals, vector_layout* environment);

} // namespace qrl
