// Loop bodies run as one step: their decoding from the bytes at a site into statements, checked
// as the interpreter's fused steps check them, and their runs from the decoded form.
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
// more. INCREMENT and DECREMENT step the accumulator.
bool decode_operation(const code_bytes& c, uint32_t at, body_operation& out) {
    out.begin = at;
    if (c.has(at, 1) &&
        (c.start[at] == opcode::op_INCREMENT || c.start[at] == opcode::op_DECREMENT)) {
        out.pair = false;
        out.outer = c.start[at];
        out.end = at + 1;
        return true;
    }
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

bool is_step_byte(unsigned char op) {
    return op == opcode::op_INCREMENT || op == opcode::op_DECREMENT;
}

// The decoding of one body: statements are added as jumps and ends reach new offsets, and
// decoded in the order they were added.
class body_decoder {
public:
    body_decoder(const code_bytes& c, loop_body& body) : c_(c), body_(body) {}

    // The statement at `at`, after the JUMPs there are followed (as the interpreter takes them
    // before anything else runs); false when the body has no room for another.
    bool statement_at(uint32_t at, uint8_t& index) {
        for (int hops = 0; hops < 8 && c_.has(at, 3) && c_.start[at] == opcode::op_JUMP; ++hops)
            at = c_.u16(at + 1);
        if (at >= c_.length) return false;
        for (uint8_t i = 0; i < body_.statement_count; ++i) {
            if (body_.statements[i].at == at) {
                index = i;
                return true;
            }
        }
        if (body_.statement_count == loop_body::max_statements) return false;
        index = body_.statement_count++;
        body_.statements[index] = body_statement{};
        body_.statements[index].at = at;
        return true;
    }

    bool decode(uint8_t index) {
        body_statement s = body_.statements[index];
        uint32_t at = s.at;
        body_operation o;
        if (decode_operand(c_, at, s.first))
            at += 3;
        else if (!decode_operation(c_, at, o))
            return true; // an exit
        bool compared = false;
        while (!compared && s.operation_count < body_statement::max_operations &&
               decode_operation(c_, at, o)) {
            compared = !is_step_byte(o.outer) && is_comparison_byte(o.outer);
            if (!is_step_byte(o.outer)) body_.room = std::max<uint8_t>(body_.room, o.pair ? 2 : 1);
            s.operations[s.operation_count++] = o;
            at = o.end;
        }
        bool ok = true;
        // After a comparison the accumulator is a boolean; after any other operation an
        // Integer, whose truth is its being other than 0.
        if ((compared || s.operation_count) && c_.has(at, 3) &&
            (c_.start[at] == opcode::op_JUMP_IF_TRUE || c_.start[at] == opcode::op_JUMP_IF_FALSE)) {
            s.end = body_statement::ending::branch;
            s.when = c_.start[at] == opcode::op_JUMP_IF_TRUE;
            ok = statement_at(c_.u16(at + 1), s.taken) && statement_at(at + 3, s.next);
        } else if (!compared && c_.has(at, 3) && c_.start[at] == opcode::op_SET_LOCAL) {
            s.end = body_statement::ending::store;
            s.stored = slot_operand(c_, at + 1);
            ok = statement_at(at + 3, s.next);
        } else {
            s.end = body_statement::ending::none;
            ok = statement_at(at, s.next);
        }
        body_.statements[index] = s;
        return ok;
    }

private:
    const code_bytes& c_;
    loop_body& body_;
};

// Decodes the body at site of the running code into the entry, which is runnable only when
// the bytes there start a statement and every statement and jump of it fits.
void decode_loop_body(VM& vm, const unsigned char* site, loop_body& body) {
    body.site = site;
    body.stamp = vm.caches.removals;
    body.runnable = false;
    body.failures = 0;
    body.room = 0;
    body.statement_count = 0;
    const bytes_layout* bytes = bytecode_of(vm.code);
    if (!bytes || site < bytes->data() || site >= bytes->data() + bytes->length) return;
    code_bytes c{bytes->data(), bytes->length};
    body_decoder decoder(c, body);
    uint8_t first = 0;
    if (!decoder.statement_at(uint32_t(site - c.start), first) || first != 0) return;
    for (uint8_t i = 0; i < body.statement_count; ++i)
        if (!decoder.decode(i)) return;
    // Worth running only when some statement goes back to the site.
    for (uint8_t i = 0; i < body.statement_count; ++i) {
        const body_statement& st = body.statements[i];
        if (st.end == body_statement::ending::exit) continue;
        if (st.next == 0 || (st.end == body_statement::ending::branch && st.taken == 0))
            body.runnable = true;
    }
}

// Whether a runnable body starts at offset `at` of the running code, decoding it if need be.
bool body_runs_at(VM& vm, const code_bytes& c, uint32_t at) {
    if (at >= c.length ||
        (c.start[at] != opcode::op_GET_LOCAL && c.start[at] != opcode::op_LOAD_LITERAL))
        return false;
    const unsigned char* site = c.start + at;
    loop_body& body = vm.loop_bodies.entry_for(site);
    if (body.site != site || body.stamp != vm.caches.removals) decode_loop_body(vm, site, body);
    return body.runnable;
}

// The step and test at `at`, as the interpreter's fold_loop_step and fold_loop_test read them,
// the conditional jump after the test included; false for any other bytes.
bool decode_step_and_test(const code_bytes& c, uint32_t at, loop_step& step) {
    if (!c.has(at, 10)) return false;
    const unsigned char* p = c.start + at;
    if (p[0] != opcode::op_GET_LOCAL || !is_step_byte(p[3]) || p[4] != opcode::op_SET_LOCAL ||
        p[5] != p[1] || p[6] != p[2] || p[7] != opcode::op_JUMP)
        return false;
    uint32_t test = c.u16(at + 8);
    if (!c.has(test, 11)) return false;
    const unsigned char* t = c.start + test;
    unsigned char jump = t[8];
    if (t[0] != opcode::op_GET_LOCAL || t[3] != opcode::op_PUSH ||
        (t[4] != opcode::op_GET_LOCAL && t[4] != opcode::op_LOAD_LITERAL) ||
        !is_comparison_byte(t[7]) ||
        (jump != opcode::op_JUMP_IF_TRUE && jump != opcode::op_JUMP_IF_FALSE))
        return false;
    uint32_t taken = c.u16(test + 9);
    if (taken >= c.length) return false;
    step.counter_depth = p[1];
    step.counter_index = p[2];
    step.by = p[3] == opcode::op_INCREMENT ? 1u : ~0u;
    step.test_at = test;
    step.tested_depth = t[1];
    step.tested_index = t[2];
    step.tests_counter = t[1] == p[1] && t[2] == p[2];
    step.bound_at = test + 4;
    step.comparison = uint8_t(t[7] - opcode::op_LT);
    step.when = jump == opcode::op_JUMP_IF_TRUE;
    step.taken = taken;
    step.next = test + 11;
    return true;
}

} // namespace

void decode_loop_step(VM& vm, const unsigned char* site, loop_step& step) {
    step = loop_step{};
    step.site = site;
    step.stamp = vm.caches.removals;
    const bytes_layout* bytes = bytecode_of(vm.code);
    if (!bytes || site < bytes->data() || site >= bytes->data() + bytes->length) return;
    code_bytes c{bytes->data(), bytes->length};
    uint32_t at = uint32_t(site - c.start);
    step.counted = decode_step_and_test(c, at, step);
    if (step.counted) {
        step.body_at_taken = body_runs_at(vm, c, step.taken);
        step.body_at_next = body_runs_at(vm, c, step.next);
    } else {
        step.body_at_site = body_runs_at(vm, c, at);
    }
}

namespace {

// The operand's value in the environment and literals a run has, or null when its slot or
// literal is not there.
const value* operand_in(const body_operand& o, vector_layout* environment,
                        const vector_layout* literals) {
    if (o.of == body_operand::kind::slot) return unmoved_slot(environment, o.depth, o.index);
    if (o.index >= literals->count) return nullptr;
    return &literals->values()[o.index];
}

// What an operation does, as found for a run: the usual operators first, so that each test is
// predicted (the operator is the same in every iteration).
enum class found_kind : uint8_t { add, multiply, subtract, remainder, other, compare, step };

// An operation with its operands found; `by` is a step's addend (1 or the Integer -1). A
// remainder by a literal Integer d above 1 has the multiplier that gives it without a division,
// 2^64 / d rounded up (else 0). A comparison has its answers (comparison_answers).
struct found_operation {
    const value* a;
    const value* b;
    found_kind kind;
    bool pair;
    unsigned char outer;
    unsigned char inner;
    uint8_t answers;
    uint32_t by;
    uint32_t begin;
    uint64_t remainder_multiplier;
};

// How a run takes a statement: most statements of loops read a slot or literal and run one
// operation on it with a single operand, then store the result (single_store), or compare it,
// with at most one such operation before, and branch (single_branch); those run without the
// general steps' tests for pairs, operation counts and endings.
enum class found_form : uint8_t { general, single_store, single_branch };

// A statement with its slots and literals found; `first` is null when the statement's first
// operation takes the accumulator it starts with. A branch goes on at on[answer]: `taken` when
// the answer is `when`, else `next`.
struct found_statement {
    found_form form;
    body_statement::ending end;
    uint8_t operation_count;
    uint8_t arithmetic_count; // the operations before a comparison that ends the statement
    const value* first;
    value* stored;
    const found_statement* next;
    const found_statement* on[2];
    uint32_t at;
    found_operation operations[body_statement::max_operations];
    // A store whose next statement reads the stored slot back only to compare it and branch,
    // as a loop's step before its test has: the comparison runs on the stored Integer and the
    // branch goes on at that statement's on[answer].
    const found_operation* test;
    const found_statement* const* test_on;
};

found_kind kind_of(unsigned char op) {
    if (is_step_byte(op)) return found_kind::step;
    if (is_comparison_byte(op)) return found_kind::compare;
    if (op == opcode::op_ADD) return found_kind::add;
    if (op == opcode::op_MUL) return found_kind::multiply;
    if (op == opcode::op_SUB) return found_kind::subtract;
    if (op == opcode::op_REM) return found_kind::remainder;
    return found_kind::other;
}

// The operation that is no comparison on two Integers, as integer_step answers it.
QRL_INLINE int32_t integer_result(unsigned char op, int32_t x, int32_t y) {
    if (op == opcode::op_ADD) return int32_t(uint32_t(x) + uint32_t(y));
    if (op == opcode::op_MUL) return int32_t(uint32_t(x) * uint32_t(y));
    if (op == opcode::op_SUB) return int32_t(uint32_t(x) - uint32_t(y));
    int32_t out = 0;
    integer_operation(binary_operator(op), x, y, out);
    return out;
}

// The Integer operand of an operation that is no step (for a pair, its inner result); false
// when an operand is no Integer.
QRL_INLINE bool operand_of(const found_operation& o, uint32_t& y) {
    value a = *o.a;
    if (!is_integer(a)) return false;
    y = uint32_t(integer_of(a));
    if (o.pair) {
        value b = *o.b;
        if (!is_integer(b)) return false;
        y = uint32_t(integer_result(o.inner, int32_t(y), integer_of(b)));
    }
    return true;
}

// The remainder of x by y with y's multiplier (found_operation): the fraction x / y in 64 bits,
// times y, whose high word is the remainder (exact for every 32-bit x and y). Out of line, so
// that the operations of loop bodies that have no such remainder stay as small as before.
__attribute__((noinline)) uint32_t remainder_by_multiplier(uint32_t x, uint32_t y,
                                                           uint64_t multiplier) {
    return uint32_t((static_cast<unsigned __int128>(multiplier * x) * y) >> 64);
}

// The operation that is no step nor comparison on the Integers x (the accumulator) and y.
QRL_INLINE uint32_t arithmetic(const found_operation& o, uint32_t x, uint32_t y) {
    switch (o.kind) {
    case found_kind::add:
        return x + y;
    case found_kind::multiply:
        return x * y;
    case found_kind::subtract:
        return x - y;
    case found_kind::remainder:
        // A sum kept modulo a constant stays below twice it: no division.
        if (int32_t(x) >= 0 && int32_t(y) > 0 && x < 2 * uint64_t(y)) return x >= y ? x - y : x;
        if (o.remainder_multiplier && int32_t(x) >= 0)
            return remainder_by_multiplier(x, y, o.remainder_multiplier);
        return uint32_t(integer_result(o.outer, int32_t(x), int32_t(y)));
    default:
        return uint32_t(integer_result(o.outer, int32_t(x), int32_t(y)));
    }
}

// The operation that is no comparison nor pair on the Integer x, its operand read; false, with
// x unchanged, when the operand is no Integer.
QRL_INLINE bool single_operation(const found_operation& o, uint32_t& x) {
    if (o.kind == found_kind::step) {
        x += o.by;
        return true;
    }
    value a = *o.a;
    if (!is_integer(a)) return false;
    x = arithmetic(o, x, uint32_t(integer_of(a)));
    return true;
}

// The statement a branch goes on at, on[answer], chosen by a jump: a load indexed by the answer
// would make the next statement wait for the comparison, where a predicted jump lets it start.
QRL_INLINE const found_statement* branch_target(const found_statement* const* on, bool answer) {
    if (answer) return on[1];
    return on[0];
}

// A run ends now and then at the start of a statement, so that the interpreter's jump counts
// (and with them the run-time limit) see a loop that never ends.
constexpr uint32_t statements_per_run = 4096;

// A body whose runs end this many times in a row before coming back to the site is left to the
// handlers until it is decoded again: its loop goes on through code the body does not decode.
constexpr uint8_t runs_without_iteration = 8;

// The operations of s before a comparison that ends it, on the Integer x, unrolled: the count
// is the same in every iteration of the statement. False, with o at the operation, when an
// operand is no Integer.
QRL_INLINE bool run_arithmetic(const found_statement& s, const found_operation*& o, uint32_t& x) {
    uint32_t y = 0;
#define QRL_BODY_OPERATION                                                                         \
    if (o->kind == found_kind::step) {                                                             \
        x += o->by;                                                                                \
    } else {                                                                                       \
        if (!operand_of(*o, y)) return false;                                                      \
        x = arithmetic(*o, x, y);                                                                  \
    }                                                                                              \
    ++o;
    switch (s.arithmetic_count) {
    case 6:
        QRL_BODY_OPERATION
        [[fallthrough]];
    case 5:
        QRL_BODY_OPERATION
        [[fallthrough]];
    case 4:
        QRL_BODY_OPERATION
        [[fallthrough]];
    case 3:
        QRL_BODY_OPERATION
        [[fallthrough]];
    case 2:
        QRL_BODY_OPERATION
        [[fallthrough]];
    case 1:
        QRL_BODY_OPERATION
        break;
    default:
        break;
    }
#undef QRL_BODY_OPERATION
    return true;
}

// The statements from s on, of the body whose first statement is site, for at most `budget`
// statements. Within a statement the accumulator stays an unboxed Integer from its read to its
// last operation, which alone may compare; a value that is no Integer ends the run at the
// operation that meets it, with the accumulator the handlers would have there. Aligned, as the
// counted loops' runs are (QRL_LINE_ALIGNED).
QRL_LINE_ALIGNED loop_exit run_statements(const found_statement* site, const found_statement* s,
                                          const unsigned char* start, value acc,
                                          uint32_t& iterations, uint32_t budget) {
    // Counted in a register and handed back when the run ends.
    uint32_t count = iterations;
    const unsigned char* exit_at;
    for (uint32_t n = 0; n != budget; ++n) {
        count += s == site;
        if (s->form == found_form::single_store) {
            value v = *s->first;
            const found_operation& o = s->operations[0];
            uint32_t x = uint32_t(integer_of(v));
            if (!is_integer(v) || !single_operation(o, x)) {
                acc = v;
                exit_at = start + o.begin;
                goto leave;
            }
            acc = make_integer(int32_t(x));
            *s->stored = acc;
            if (const found_operation* t = s->test) {
                value c = *t->a;
                if (!is_integer(c)) {
                    exit_at = start + t->begin;
                    goto leave;
                }
                bool answer = (t->answers >> integer_order(int32_t(x), integer_of(c))) & 1;
                acc = make_boolean(answer);
                s = branch_target(s->test_on, answer);
            } else {
                s = s->next;
            }
            continue;
        }
        if (s->form == found_form::single_branch) {
            value v = *s->first;
            const found_operation* o = s->operations;
            uint32_t x = uint32_t(integer_of(v));
            if (!is_integer(v) || (s->arithmetic_count && !single_operation(*o, x))) {
                acc = v;
                exit_at = start + o->begin;
                goto leave;
            }
            o += s->arithmetic_count;
            value c = *o->a;
            if (!is_integer(c)) {
                acc = make_integer(int32_t(x));
                exit_at = start + o->begin;
                goto leave;
            }
            bool answer = (o->answers >> integer_order(int32_t(x), integer_of(c))) & 1;
            acc = make_boolean(answer);
            s = branch_target(s->on, answer);
            continue;
        }
        if (s->first) acc = *s->first;
        if (s->operation_count) {
            const found_operation* o = s->operations;
            if (!is_integer(acc)) {
                exit_at = start + o->begin;
                goto leave;
            }
            uint32_t x = uint32_t(integer_of(acc)), y = 0;
            if (!run_arithmetic(*s, o, x)) {
                acc = make_integer(int32_t(x));
                exit_at = start + o->begin;
                goto leave;
            }
            if (o != s->operations + s->operation_count) {
                // The comparison that ends the statement.
                if (!operand_of(*o, y)) {
                    acc = make_integer(int32_t(x));
                    exit_at = start + o->begin;
                    goto leave;
                }
                bool answer = (o->answers >> integer_order(int32_t(x), int32_t(y))) & 1;
                acc = make_boolean(answer);
                if (s->end == body_statement::ending::branch) {
                    s = branch_target(s->on, answer);
                    continue;
                }
            } else {
                acc = make_integer(int32_t(x));
            }
        }
        switch (s->end) {
        case body_statement::ending::store:
            *s->stored = nothing_to_undefined(acc);
            if (const found_operation* t = s->test) {
                uint32_t y;
                if (!operand_of(*t, y)) {
                    exit_at = start + t->begin;
                    goto leave;
                }
                bool answer = (t->answers >> integer_order(integer_of(acc), int32_t(y))) & 1;
                acc = make_boolean(answer);
                s = branch_target(s->test_on, answer);
            } else {
                s = s->next;
            }
            break;
        case body_statement::ending::branch: // after an operation that does not compare
            s = branch_target(s->on, integer_of(acc) != 0);
            break;
        case body_statement::ending::none:
            s = s->next;
            break;
        default:
            exit_at = start + s->at;
            goto leave;
        }
    }
    exit_at = start + s->at;
leave:
    iterations = count;
    return {exit_at, acc};
}

// A counted loop, as `for (...; i < n; ++i) { s = ...; t = ...; }` has: statements that each
// read a slot or literal, run operations none of which compares and store the result, one going
// on to the next, then the step, which reads its counter, steps it by one, stores it and tests it
// (the test taken with the store) with one way back to the first statement.
struct counted_loop {
    static constexpr unsigned max_stores = 4;
    const found_statement* stores[max_stores];
    unsigned store_count = 0;
    const found_statement* step = nullptr;
};

bool is_straight_store(const found_statement& s) {
    return s.end == body_statement::ending::store && s.first && s.operation_count &&
           s.arithmetic_count == s.operation_count && !s.test;
}

// The counted loop whose first statement is s; false for any other shape.
bool counted_loop_at(const found_statement& s, counted_loop& loop) {
    const found_statement* t = &s;
    while (is_straight_store(*t)) {
        if (loop.store_count == counted_loop::max_stores) return false;
        loop.stores[loop.store_count++] = t;
        t = t->next;
        if (t == &s) return false;
    }
    if (!loop.store_count || t->end != body_statement::ending::store || !t->first ||
        t->first != t->stored || t->operation_count != 1 ||
        t->operations[0].kind != found_kind::step || !t->test ||
        (t->test_on[0] != &s && t->test_on[1] != &s))
        return false;
    loop.step = t;
    return true;
}

// The iterations of the counted loop, as run_statements runs them, without choosing the next
// statement in between; when the test leaves the loop, the statements go on from where it goes.
// Made for a loop of one statement, the usual count, apart (fixed_count 1), and for any count
// (fixed_count 0). Out of line and aligned, so that its speed does not depend on the code of
// run_loop_body before it.
template <unsigned fixed_count>
__attribute__((noinline)) QRL_LINE_ALIGNED loop_exit run_counted_loop(const counted_loop& loop,
                                                                      const unsigned char* start,
                                                                      value acc,
                                                                      uint32_t& iterations) {
    const found_statement* const s = loop.stores[0];
    const found_statement* const t = loop.step;
    const unsigned store_count = fixed_count ? fixed_count : loop.store_count;
    value* const counter = t->stored;
    const uint32_t by = t->operations[0].by;
    const found_operation& test = *t->test;
    const unsigned comparison = unsigned(test.outer) - opcode::op_LT;
    const bool back_when = t->test_on[1] == s;
    const found_statement* const out = t->test_on[!back_when];
    const uint32_t per_iteration = store_count + 1;
    for (uint32_t n = 0; n + per_iteration <= statements_per_run; n += per_iteration) {
        ++iterations;
        for (unsigned i = 0; i < store_count; ++i) {
            const found_statement& st = fixed_count == 1 ? *s : *loop.stores[i];
            acc = *st.first;
            const found_operation* o = st.operations;
            if (!is_integer(acc)) return {start + o->begin, acc};
            uint32_t x = uint32_t(integer_of(acc));
            if (!run_arithmetic(st, o, x)) return {start + o->begin, make_integer(int32_t(x))};
            *st.stored = make_integer(int32_t(x));
        }
        uint32_t y = 0;
        value c = *counter;
        if (!is_integer(c)) return {start + t->operations[0].begin, c};
        acc = make_integer(int32_t(uint32_t(integer_of(c)) + by));
        *counter = acc;
        if (!operand_of(test, y)) return {start + test.begin, acc};
        bool answer = integer_comparison(comparison, integer_of(acc), int32_t(y));
        acc = make_boolean(answer);
        if (answer != back_when)
            return run_statements(s, out, start, acc, iterations,
                                  statements_per_run - n - per_iteration);
    }
    return {start + s->at, acc};
}

} // namespace

loop_exit run_loop_body(VM& vm, const unsigned char* site, value acc, value* sp,
                        const vector_layout* literals, vector_layout* environment) {
    loop_body& body = vm.loop_bodies.entry_for(site);
    if (body.site != site || body.stamp != vm.caches.removals) decode_loop_body(vm, site, body);
    if (!body.runnable || sp - vm.stack_limit < body.room) return {site, acc};

    // The slots and literals of this run; the environments stay where they are while it runs,
    // since nothing but these slots changes.
    found_statement found[loop_body::max_statements];
    for (unsigned i = 0; i < body.statement_count; ++i) {
        const body_statement& s = body.statements[i];
        found_statement& f = found[i];
        f.form = found_form::general;
        f.end = s.end;
        f.at = s.at;
        f.operation_count = 0;
        f.arithmetic_count = 0;
        f.first = nullptr;
        f.stored = nullptr;
        f.test = nullptr;
        f.next = f.on[0] = f.on[1] = nullptr;
        f.test_on = nullptr;
        if (s.end == body_statement::ending::exit) continue;
        f.operation_count = s.operation_count;
        f.arithmetic_count = s.operation_count;
        if (s.operation_count &&
            kind_of(s.operations[s.operation_count - 1].outer) == found_kind::compare)
            f.arithmetic_count = uint8_t(s.operation_count - 1);
        f.next = &found[s.next];
        f.on[s.when] = &found[s.taken];
        f.on[!s.when] = &found[s.next];
        if (s.first.of != body_operand::kind::none &&
            !(f.first = operand_in(s.first, environment, literals)))
            return {site, acc};
        if (s.end == body_statement::ending::store &&
            !(f.stored = unmoved_slot(environment, s.stored.depth, s.stored.index)))
            return {site, acc};
        for (unsigned k = 0; k < s.operation_count; ++k) {
            const body_operation& o = s.operations[k];
            found_operation& fo = f.operations[k];
            fo = {nullptr,
                  nullptr,
                  kind_of(o.outer),
                  o.pair,
                  o.outer,
                  o.inner,
                  uint8_t(is_comparison_byte(o.outer)
                              ? comparison_answers(unsigned(o.outer) - opcode::op_LT)
                              : 0),
                  o.outer == opcode::op_INCREMENT ? 1u : ~0u,
                  o.begin,
                  0};
            if (fo.kind == found_kind::step) continue;
            if (!(fo.a = operand_in(o.a, environment, literals)) ||
                (o.pair && !(fo.b = operand_in(o.b, environment, literals))))
                return {site, acc};
            if (fo.kind == found_kind::remainder && !o.pair &&
                o.a.of == body_operand::kind::literal && is_integer(*fo.a) && integer_of(*fo.a) > 1)
                fo.remainder_multiplier = UINT64_MAX / uint32_t(integer_of(*fo.a)) + 1;
        }
    }
    for (unsigned i = 0; i < body.statement_count; ++i) {
        found_statement& f = found[i];
        if (f.end != body_statement::ending::store) continue;
        const found_statement& t = *f.next;
        // The stored value is an Integer when an operation that does not compare made it.
        if (f.arithmetic_count == 0 || f.arithmetic_count != f.operation_count ||
            t.end != body_statement::ending::branch || (t.first != f.stored && t.first) ||
            t.operation_count != 1 || t.arithmetic_count != 0 || t.operations[0].pair)
            continue;
        f.test = &t.operations[0];
        f.test_on = t.on;
    }
    for (unsigned i = 0; i < body.statement_count; ++i) {
        found_statement& f = found[i];
        if (!f.first) continue;
        bool singles = true;
        for (unsigned k = 0; k < f.operation_count; ++k)
            singles = singles && !f.operations[k].pair;
        if (!singles || (f.test && f.test->pair)) continue;
        if (f.end == body_statement::ending::store && f.operation_count == 1 &&
            f.arithmetic_count == 1)
            f.form = found_form::single_store;
        else if (f.end == body_statement::ending::branch && f.arithmetic_count <= 1 &&
                 f.operation_count == f.arithmetic_count + 1)
            f.form = found_form::single_branch;
    }
    uint32_t iterations = 0;
    counted_loop loop;
    loop_exit e =
        counted_loop_at(found[0], loop)
            ? (loop.store_count == 1 ? run_counted_loop<1>(loop, vm.code_start, acc, iterations)
                                     : run_counted_loop<0>(loop, vm.code_start, acc, iterations))
            : run_statements(found, found, vm.code_start, acc, iterations, statements_per_run);
    // The first statement counts once for the run's start.
    if (iterations > 1)
        body.failures = 0;
    else if (++body.failures == runs_without_iteration)
        body.runnable = false;
    return e;
}

} // namespace qrl
