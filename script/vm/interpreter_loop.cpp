// The interpreter loop: VM::execute with its dispatch table, expanded from the opcode table so
// that a byte without a row is a bad opcode. The handlers, grouped by family in the opcode_*.h
// headers, are inlined into the loop, so they are all included here.
#include "script/vm/vm.h"

#include "script/vm/opcode_calls.h"
#include "script/vm/opcode_control.h"
#include "script/vm/opcode_makers.h"
#include "script/vm/opcode_members.h"
#include "script/vm/opcode_operators.h"
#include "script/vm/opcode_services.h"
#include "script/vm/opcode_stack.h"
#include "script/vm/opcode_variables.h"

#include <array>
#include <type_traits>

namespace qrl {

namespace {

// A byte that is no opcode.
int op_bad(VM& vm) {
    vm.raise_error(qrl_error::bad_opcode, unsigned(vm.pc[-1]));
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

// The machine stack a nested run must leave free: room for the native calls between two runs
// of the loop (event dispatch, behaviours, the collector). The sanitizers' frames are several
// times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t stack_reserve = size_t(1) << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t stack_reserve = size_t(1) << 20;
#else
constexpr size_t stack_reserve = size_t(256) << 10;
#endif
#else
constexpr size_t stack_reserve = size_t(256) << 10;
#endif

// This thread's stack: its lowest address (null where it cannot be known) and the room a run
// must leave above it, at most a quarter of the stack.
struct thread_stack {
    char* low = nullptr;
    size_t reserve = 0;
};

const thread_stack& this_thread_stack() {
    thread_local const thread_stack stack = [] {
        thread_stack found;
        ULONG_PTR low = 0, high = 0;
        GetCurrentThreadStackLimits(&low, &high);
        if (low && high > low) {
            size_t size = size_t(high - low);
            found.low = reinterpret_cast<char*>(low);
            found.reserve = size / 4 < stack_reserve ? size / 4 : stack_reserve;
        }
        return found;
    }();
    return stack;
}

// Whether the thread's stack is too short for another run of the loop: the depth limit counts
// runs, but what the native frames between them take depends on the caller and the build. Out
// of line: reading the frame address in the loop would make it keep a frame pointer.
__attribute__((noinline)) bool stack_nearly_full() {
    const thread_stack& stack = this_thread_stack();
    if (!stack.low) return false;
    char* here = static_cast<char*>(__builtin_frame_address(0));
    return here < stack.low || size_t(here - stack.low) < stack.reserve;
}

} // namespace

// The handlers are inlined into the loop. Where the compiler takes label addresses, each
// handler ends in its own indirect jump to the next opcode's; elsewhere one switch dispatches.
// Aligned (QRL_LINE_ALIGNED), as the loop bodies' runs are.
QRL_LINE_ALIGNED bool VM::execute() {
    if (loop_depth >= loop_nesting_limit || stack_nearly_full())
        raise_error(qrl_error::stack_overflow);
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
