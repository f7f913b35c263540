// Loop bodies run as one step: their decoding from the bytes at a site, checked as the
// interpreter's fused steps check them, and their runs from the decoded form.
#include "script/vm/loop_bodies.h"

#include "script/vm/call_steps.h"
#include "script/vm/integer_steps.h"
#include "script/vm/vm.h"

#include <algorithm>

namespace qrl {

namespace {

// The bytes of the running code; every read is inside them.
struct code_bytes {
    const unsigned char* start;
    uint32_t length;

    bool has(uint32_t at, uint32_t n) const { return at <= length && n <= length - at; }
    unsigned u16(uint32_t at) const { return unsigned(start[at]) | (unsigned(start[at + 1]) << 8); }
};

body_operand slot_operand(const code_bytes& c, uint32_t at) {
    return {body_operand::kind::slot, c.start[at], c.start[at + 1]};
}

// GET_LOCAL or LOAD_LITERAL at `at`, three bytes either way, as integer_operand reads them.
bool decode_operand(const code_bytes& c, uint32_t at, body_operand& out) {
    if (!c.has(at, 3)) return false;
    if (c.start[at] == opcode::op_GET_LOCAL) {
        out = slot_operand(c, at + 1);
        return true;
    }
    if (c.start[at] == opcode::op_LOAD_LITERAL) {
        out = {body_operand::kind::literal, 0, uint16_t(c.u16(at + 1))};
        return true;
    }
    return false;
}

// The operation at `at` as the interpreter's fold_step folds it: PUSH, an operand and an
// operation; or PUSH, an operand, PUSH, an operand, an operation that does not compare and one
// more.
bool decode_operation(const code_bytes& c, uint32_t at, body_operation& out) {
    if (!c.has(at, 5) || c.start[at] != opcode::op_PUSH || !decode_operand(c, at + 1, out.a))
        return false;
    unsigned char op = c.start[at + 4];
    if (integer_operations.of[op]) {
        out.pair = false;
        out.outer = op;
        out.end = at + 5;
        return true;
    }
    if (op != opcode::op_PUSH || !c.has(at, 10) || !decode_operand(c, at + 5, out.b)) return false;
    unsigned char inner = c.start[at + 8], outer = c.start[at + 9];
    if (!integer_operations.of[inner] || is_comparison_byte(inner) || !integer_operations.of[outer])
        return false;
    out.pair = true;
    out.inner = inner;
    out.outer = outer;
    out.end = at + 10;
    return true;
}

// The conditional jump at `at`, if one is there; false when its target lies outside the code.
bool decode_branch(const code_bytes& c, uint32_t at, body_branch& out) {
    out = {};
    if (!c.has(at, 3) ||
        (c.start[at] != opcode::op_JUMP_IF_TRUE && c.start[at] != opcode::op_JUMP_IF_FALSE))
        return true;
    out = {true, c.start[at] == opcode::op_JUMP_IF_TRUE, c.u16(at + 1), at + 3};
    return out.target < c.length;
}

// The loop's step at `at` (GET_LOCAL, INCREMENT or DECREMENT, SET_LOCAL of the same slot and
// JUMP), as fold_loop_step folds it.
bool decode_step(const code_bytes& c, uint32_t at, loop_body& body) {
    if (!c.has(at, 10)) return false;
    const unsigned char* p = c.start + at;
    if (p[0] != opcode::op_GET_LOCAL ||
        (p[3] != opcode::op_INCREMENT && p[3] != opcode::op_DECREMENT) ||
        p[4] != opcode::op_SET_LOCAL || p[5] != p[1] || p[6] != p[2] || p[7] != opcode::op_JUMP)
        return false;
    body.counter = slot_operand(c, at + 1);
    body.step = p[3] == opcode::op_INCREMENT ? 1u : ~0u;
    body.after_step = c.u16(at + 8);
    return true;
}

// The loop's test at `at` (GET_LOCAL, PUSH, an operand and a comparison), as fold_loop_test
// folds it.
bool decode_test(const code_bytes& c, uint32_t at, loop_body& body) {
    if (!c.has(at, 8) || c.start[at] != opcode::op_GET_LOCAL ||
        c.start[at + 3] != opcode::op_PUSH || !decode_operand(c, at + 4, body.bound) ||
        !is_comparison_byte(c.start[at + 7]))
        return false;
    body.tested = slot_operand(c, at + 1);
    body.comparison = unsigned(c.start[at + 7]) - opcode::op_LT;
    body.after_test = at + 8;
    return true;
}

// Decodes the body at site of the running code into the entry, which is runnable only when
// the bytes are such a body and every jump in it stays inside the code.
void decode_loop_body(VM& vm, const unsigned char* site, loop_body& body) {
    body = loop_body{};
    body.site = site;
    body.stamp = vm.caches.removals;
    const bytes_layout* bytes = bytecode_of(vm.code);
    if (!bytes || site < bytes->data() || site >= bytes->data() + bytes->length) return;
    code_bytes c{bytes->data(), bytes->length};
    uint32_t at = uint32_t(site - c.start);
    if (!c.has(at, 4) || c.start[at] != opcode::op_GET_LOCAL || c.start[at + 3] != opcode::op_PUSH)
        return;
    body.first = slot_operand(c, at + 1);
    at += 3;
    if (!decode_operation(c, at, body.operations[0])) return;
    body.operation_count = 1;
    body.room = body.operations[0].pair ? 2 : 1;
    at = body.operations[0].end;
    if (!is_comparison_byte(body.operations[0].outer) &&
        decode_operation(c, at, body.operations[1])) {
        body.operation_count = 2;
        body.room = std::max<uint8_t>(body.room, body.operations[1].pair ? 2 : 1);
        at = body.operations[1].end;
    }
    // A last operation that compares is a loop's test, which stores nothing: the handlers run it.
    if (is_comparison_byte(body.operations[body.operation_count - 1].outer)) return;
    if (!c.has(at, 3) || c.start[at] != opcode::op_SET_LOCAL) return;
    body.stored = slot_operand(c, at + 1);
    at += 3;
    body.after_store = at;
    if (c.has(at, 3) && c.start[at] == opcode::op_JUMP) {
        body.jumps = true;
        body.jump_target = c.u16(at + 1);
        if (body.jump_target >= c.length) return;
        at = body.jump_target;
        if (decode_step(c, at, body)) {
            if (body.after_step >= c.length) return;
            at = body.after_step;
        }
        if (decode_test(c, at, body)) {
            body.room = std::max<uint8_t>(body.room, 1);
            if (!decode_branch(c, body.after_test, body.branch)) return;
        }
    }
    body.runnable = true;
}

// The operand's value in the environment and literals a run has, or null when its slot or
// literal is not there.
const value* operand_in(const body_operand& o, vector_layout* environment,
                        const vector_layout* literals) {
    if (o.of == body_operand::kind::slot) return unmoved_slot(environment, o.depth, o.index);
    if (o.index >= literals->count) return nullptr;
    return &literals->values()[o.index];
}

// An operation with its operands found.
struct found_operation {
    const value* a;
    const value* b;
    bool pair;
    unsigned char outer;
    unsigned char inner;
    const unsigned char* end;
};

// The operation that is no comparison on two Integers, as integer_step answers it, the usual
// ones first: the operator is the same in every iteration, so each test is predicted.
QRL_INLINE int32_t integer_result(unsigned char op, int32_t x, int32_t y) {
    if (op == opcode::op_ADD) return int32_t(uint32_t(x) + uint32_t(y));
    if (op == opcode::op_MUL) return int32_t(uint32_t(x) * uint32_t(y));
    if (op == opcode::op_SUB) return int32_t(uint32_t(x) - uint32_t(y));
    int32_t out = 0;
    integer_operation(binary_operator(op), x, y, out);
    return out;
}

// The operation on the Integer acc, as fold_step answers it; false when an operand is no
// Integer.
QRL_INLINE bool operate(const found_operation& o, value& acc) {
    value a = *o.a;
    if (!is_integer(a)) return false;
    int32_t y = integer_of(a);
    if (o.pair) {
        value b = *o.b;
        if (!is_integer(b)) return false;
        y = integer_result(o.inner, y, integer_of(b));
    }
    acc = make_integer(integer_result(o.outer, integer_of(acc), y));
    return true;
}

// Where a branch goes on the answer.
QRL_INLINE const unsigned char* branch_to(const body_branch& b, const unsigned char* start,
                                          bool answer) {
    return start + (answer == b.when ? b.target : b.after);
}

constexpr uint32_t iterations_per_run = 4096;

// The iterations of the body with its slots and literals found, until one does not end at the
// site.
loop_exit run_iterations(const loop_body& body, const unsigned char* site,
                         const unsigned char* start, const value* first,
                         const found_operation (&operations)[2], value* stored, value* counter,
                         const value* tested, const value* bound, value acc) {
    const found_operation op0 = operations[0], op1 = operations[1];
    const bool second = body.operation_count == 2;
    const body_branch branch = body.branch;
    const unsigned char* const after_first = site + 3;
    const unsigned char* const after_store = start + body.after_store;
    const unsigned char* const jump_target = start + body.jump_target;
    const unsigned char* const after_step = start + body.after_step;
    const unsigned char* const after_test = start + body.after_test;
    const bool jumps = body.jumps;
    const uint32_t step = body.step;
    const unsigned comparison = body.comparison;
    // A run ends at the site now and then, so that the interpreter's jump counts (and with
    // them the run-time limit) see a loop that never ends.
    for (uint32_t iterations = 0; iterations < iterations_per_run; ++iterations) {
        acc = *first;
        if (!is_integer(acc) || !operate(op0, acc)) return {after_first, acc};
        if (second && !operate(op1, acc)) return {op0.end, acc};
        *stored = acc;
        if (!jumps) return {after_store, acc};
        const unsigned char* pc = jump_target;
        if (counter) {
            value c = *counter;
            if (!is_integer(c)) return {pc, acc};
            acc = make_integer(int32_t(uint32_t(integer_of(c)) + step));
            *counter = acc;
            pc = after_step;
        }
        if (tested) {
            value t = *tested, y = *bound;
            if (!is_integer(t) || !is_integer(y)) return {pc, acc};
            bool answer = integer_comparison(comparison, integer_of(t), integer_of(y));
            acc = make_boolean(answer);
            pc = branch.present ? branch_to(branch, start, answer) : after_test;
        }
        if (pc != site) return {pc, acc};
    }
    return {site, acc};
}

} // namespace

loop_exit run_loop_body(VM& vm, const unsigned char* site, value acc, value* sp,
                        const vector_layout* literals, vector_layout* environment) {
    loop_body& body = vm.loop_bodies.entry_for(site);
    if (body.site != site || body.stamp != vm.caches.removals) decode_loop_body(vm, site, body);
    if (!body.runnable || sp - vm.stack_limit < body.room) return {site, acc};

    // The slots and literals of this run; the environments stay where they are while it runs,
    // since nothing but these slots changes.
    const unsigned char* start = vm.code_start;
    found_operation operations[2] = {};
    for (unsigned i = 0; i < body.operation_count; ++i) {
        const body_operation& o = body.operations[i];
        operations[i] = {operand_in(o.a, environment, literals),
                         o.pair ? operand_in(o.b, environment, literals) : nullptr,
                         o.pair,
                         o.outer,
                         o.inner,
                         start + o.end};
        if (!operations[i].a || (o.pair && !operations[i].b)) return {site, acc};
    }
    const value* first = operand_in(body.first, environment, literals);
    value* stored = unmoved_slot(environment, body.stored.depth, body.stored.index);
    value* counter = nullptr;
    const value* tested = nullptr;
    const value* bound = nullptr;
    if (!stored) return {site, acc};
    if (body.counter.of != body_operand::kind::none &&
        !(counter = unmoved_slot(environment, body.counter.depth, body.counter.index)))
        return {site, acc};
    if (body.tested.of != body_operand::kind::none &&
        (!(tested = operand_in(body.tested, environment, literals)) ||
         !(bound = operand_in(body.bound, environment, literals))))
        return {site, acc};
    if (!first) return {site, acc};

    return run_iterations(body, site, start, first, operations, stored, counter, tested, bound,
                          acc);
}

} // namespace qrl
