// Loop bodies that the interpreter runs as one step, decoded once per instruction address into
// statements: a slot or literal read, Integer operations with literals or slots (and steps by
// one), then a store, a conditional jump after a comparison, or neither. Jumps between the
// statements are resolved when decoding, so `for`, `while` and `do` loops with several
// statements and an `if` in the body run from the decoded form, in one call, without reading
// opcode bytes or walking environments again.
#pragma once

#include "script/vm/value.h"

#include <cstdint>
#include <memory>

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

// One operation on the accumulator: INCREMENT or DECREMENT (step); with operand a (single); or,
// for a pair, the inner operation on a and b, then the outer on the accumulator and the inner
// result. The bytes are opcodes integer_step answers; `begin` is the offset where the
// operation's code starts, `end` the offset after it.
struct body_operation {
    bool pair = false;
    unsigned char outer = 0;
    unsigned char inner = 0;
    body_operand a, b;
    uint32_t begin = 0;
    uint32_t end = 0;
};

// A statement of a decoded body, starting at offset `at` with nothing pushed: the read of
// `first` (none when the first operation takes the accumulator the statement starts with), the
// operations, then the store into `stored`, the conditional jump after them (to `taken` when the
// answer is `when`, else to `next`; an Integer's answer is its being other than 0) or nothing
// more (on to `next`). An exit statement is where the interpreter goes on: code the body does
// not decode.
struct body_statement {
    static constexpr unsigned max_operations = 6;
    enum class ending : uint8_t { exit, store, branch, none };
    ending end = ending::exit;
    uint8_t operation_count = 0;
    bool when = false;
    uint8_t next = 0;
    uint8_t taken = 0;
    body_operand first;
    body_operand stored;
    uint32_t at = 0;
    body_operation operations[max_operations];
};

// The decoded body at a site: its statements, the first of which starts at the site; coming
// back to it ends an iteration. Offsets are from the code start.
struct loop_body {
    static constexpr unsigned max_statements = 24;
    const unsigned char* site = nullptr;
    uint64_t stamp = 0;
    bool runnable = false; // false: the bytes at the site are no such body
    uint8_t room = 0;      // the stack room the pushes that the body stands in for need
    uint8_t statement_count = 0;
    uint8_t failures = 0; // runs in a row that did not come back to the site
    body_statement statements[max_statements];
};

// What the target of a loop's closing jump starts, decoded once per target: a counted loop's
// step (GET_LOCAL of the counter, INCREMENT or DECREMENT, SET_LOCAL of the same slot, JUMP) and
// the test it jumps to (GET_LOCAL, PUSH, a slot or literal read, a comparison and a conditional
// jump), as the interpreter's fused steps fold them one byte at a time; and whether a runnable
// body starts where the code goes on, so that a loop whose body the interpreter's handlers run
// (one that calls, say) steps, tests and branches in one step without trying the body's
// decoding each iteration. Offsets are from the code start.
struct loop_step {
    const unsigned char* site = nullptr;
    uint64_t stamp = 0;
    bool counted = false;      // the step and test above; else the target is something else
    bool body_at_site = false; // a runnable body starts at the target itself
    bool body_at_taken = false;
    bool body_at_next = false;
    bool when = false;          // the conditional jump is taken on true
    bool tests_counter = false; // the test reads the counter's slot
    uint8_t comparison = 0;     // 0 (LT) to 5 (GT), as integer_comparison takes it
    uint8_t counter_depth = 0;
    uint8_t counter_index = 0;
    uint8_t tested_depth = 0;
    uint8_t tested_index = 0;
    uint32_t by = 0; // 1 or the Integer -1
    uint32_t test_at = 0;
    uint32_t bound_at = 0; // the slot or literal read the counter is compared with
    uint32_t taken = 0;
    uint32_t next = 0;
};

// The decoded bodies and jump targets by site, made when a site is first met. An entry is valid
// while `removals` of the member caches has not moved since it was stamped: every collection
// moves it, and only a collection moves code or reuses its address. Entries hold offsets and
// slot positions only; each run finds the slots and literals again for the environment and code
// it runs in.
struct loop_body_cache {
    static constexpr unsigned entry_count = 64;
    std::unique_ptr<loop_body> entries[entry_count];
    loop_step steps[entry_count];

    static unsigned slot_of(const unsigned char* site) {
        uintptr_t a = reinterpret_cast<uintptr_t>(site);
        return unsigned((a ^ (a >> 7)) & (entry_count - 1));
    }
    loop_body& entry_for(const unsigned char* site) {
        std::unique_ptr<loop_body>& e = entries[slot_of(site)];
        if (!e) e = std::make_unique<loop_body>();
        return *e;
    }
    loop_step& step_for(const unsigned char* site) { return steps[slot_of(site)]; }
};

// Where the interpreter goes on after run_loop_body: the next instruction and the accumulator.
struct loop_exit {
    const unsigned char* pc;
    value acc;
};

// Runs the body at site (the slot or literal read that starts it) of the running code, again while
// an iteration ends back at the site, with the interpreter's stack pointer, literals and current
// environment (null when it moved); nothing else runs meanwhile, so no environment moves and no
// collection happens. A step that does not fold (an operand that is no Integer) ends the run
// where that step's own instruction starts, so the handlers go on from there exactly; so does
// code the body does not decode. When the bytes at the site are no such body, or a slot, a
// literal or the stack room is not there, nothing runs and the answer is the site with acc.
loop_exit run_loop_body(VM& vm, const unsigned char* site, value acc, value* sp,
                        const vector_layout* literals, vector_layout* environment);

// Decodes the jump target at site of the running code into its entry (loop_step), stamped.
void decode_loop_step(VM& vm, const unsigned char* site, loop_step& step);

} // namespace qrl
