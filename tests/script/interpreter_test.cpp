// The interpreter on hand-assembled code objects: the call protocol with optional and collected
// arguments, try blocks and the exit error, closures over block environments, bad opcodes, the
// stack limits, and the disassembler.
#include "script/vm/opcodes.h"

#include "script_test_support.h"

#include <functional>
#include <pthread.h>

namespace {

using namespace script_test;

class Interpreter : public ::testing::Test {
protected:
    std::unique_ptr<VM> machine = make_vm();
    VM& vm = *machine;

    // A code object of the bytes with the literals from index 5.
    value code(std::vector<uint8_t> bytes, std::vector<value> literals = {}) {
        return code_object(vm, bytes, literals);
    }

    // A Function of the code in the global namespace, pinned for the test.
    pinned_value function(std::vector<uint8_t> bytes, std::vector<value> literals = {}) {
        value c = code(std::move(bytes), std::move(literals));
        value global = vm.global_namespace();
        return pinned_value(&vm, new_function(vm, c, undefined_value, global, global));
    }

    value run(const pinned_value& f, std::vector<value> args = {}) {
        return vm.call_function(vm.current_namespace_scope(), f.get(), int(args.size()),
                                args.data());
    }

    template <class F>
    int code_of(F&& f) {
        return error_code_of(std::forward<F>(f));
    }
};

// function f(a, b = 2) { return a + b; }
const std::vector<uint8_t> f_bytes = {49, 3,  1, 53, 4, 1,  14, 0, 25, 5,  0,  34, 0,
                                      4,  33, 0, 3,  6, 33, 0,  4, 8,  30, 64, 30};

TEST_F(Interpreter, OptionalArgumentTakesItsDefault) {
    pinned_value f = function(f_bytes, {make_integer(2)});
    EXPECT_EQ(run(f, {make_integer(1)}), make_integer(3));
    EXPECT_EQ(run(f, {make_integer(1), make_integer(4)}), make_integer(5));
    // Extra values to a fixed list are dropped; too few raise.
    EXPECT_EQ(run(f, {make_integer(1), make_integer(4), make_integer(9)}), make_integer(5));
    value* sp = vm.sp;
    EXPECT_EQ(code_of([&] { run(f); }), 4);
    EXPECT_EQ(error_message(vm).rfind("Wrong number of arguments", 0), 0u);
    EXPECT_EQ(vm.sp, sp);
    EXPECT_EQ(vm.saved_states, nullptr);
}

TEST_F(Interpreter, CollectingFunctionGetsTheExtraValuesAsAnArray) {
    // function g(a, rest..) { return rest; }
    pinned_value g = function({50, 3, 0, 33, 0, 4, 30});
    value none = run(g, {make_integer(1)});
    ASSERT_TRUE(is_array(none));
    EXPECT_EQ(vm.array_length(none), 0);
    value rest = run(g, {make_integer(1), make_integer(2), make_integer(3)});
    ASSERT_TRUE(is_array(rest));
    ASSERT_EQ(vm.array_length(rest), 2);
    EXPECT_EQ(vm.array_get(rest, 0), make_integer(2));
    EXPECT_EQ(vm.array_get(rest, 1), make_integer(3));
}

TEST_F(Interpreter, ThrownValueLandsAtTheCatchTarget) {
    // try { throw 7; } catch: return acc + 1
    pinned_value f = function({49, 2, 0, 59, 10, 0, // 3: TRY -> 10
                               25, 5, 0,            // 6: LOAD_LITERAL 7
                               55,                  // 9: THROW
                               6, 25, 6, 0, 8,      // 10: PUSH, LOAD_LITERAL 1, ADD
                               30},
                              {make_integer(7), make_integer(1)});
    value* sp = vm.sp;
    value* fp = vm.fp;
    EXPECT_EQ(run(f), make_integer(8));
    EXPECT_EQ(vm.sp, sp);
    EXPECT_EQ(vm.fp, fp);
    EXPECT_EQ(vm.saved_states, nullptr);
    EXPECT_EQ(vm.loop_depth, 0);
}

TEST_F(Interpreter, CaughtErrorRestoresTheBlockStateOfTheTry) {
    // A block entered inside the try is left by the error: the catch runs in the function's
    // environment with the stack as at the try.
    pinned_value f = function({49, 2, 1, 59, 16, 0, // 3: TRY -> 16
                               35, 1, 0, 0,         // 6: ENTER_BLOCK 1
                               25, 5, 0,            // 10: LOAD_LITERAL "x"
                               26, 6, 0,            // 13: GET_VAR missing (raises)
                               33, 0, 3,            // 16: GET_LOCAL 0 3 (the optional argument)
                               30},
                              {sym("x"), sym("no_such_variable")});
    EXPECT_EQ(run(f, {make_integer(42)}), make_integer(42));
    EXPECT_EQ(vm.saved_states, nullptr);
}

TEST_F(Interpreter, ReturnInsideTryEndsTheNestedRunFirst) {
    // END_TRY then RETURN, and a RETURN straight through the native-entry frame.
    pinned_value ended = function({49, 2, 0, 59, 10, 0, 25, 5, 0, 60, 30}, {make_integer(5)});
    EXPECT_EQ(run(ended), make_integer(5));
    pinned_value direct =
        function({49, 2, 0, 59, 11, 0, 25, 5, 0, 30, 30, 5, 30}, {make_integer(6)});
    EXPECT_EQ(run(direct), make_integer(6));
    EXPECT_EQ(vm.saved_states, nullptr);
    EXPECT_EQ(vm.loop_depth, 0);
}

const native_method exit_row("exit", [](VM&) -> value { throw error_event{qrl_error::exit}; });

TEST_F(Interpreter, ExitPassesNestedTryBlocks) {
    value exit_function = make_reference(&exit_row);
    pinned_value f = function({49, 2,  0, 59, 20, 0,    // 3: TRY -> 20
                               59, 20, 0,               // 6: TRY -> 20
                               25, 5,  0, 6,  5,  6, 6, // 9: callee, `this` (null), class slot
                               31, 2,                   // 16: CALL 2
                               60, 60,                  // 18: END_TRY END_TRY
                               25, 6,  0, 30},          // 20: LOAD_LITERAL "caught", RETURN
                              {exit_function, sym("caught")});
    value* sp = vm.sp;
    EXPECT_EQ(code_of([&] { run(f); }), qrl_error::exit);
    EXPECT_EQ(vm.sp, sp);
    EXPECT_EQ(vm.saved_states, nullptr);
    EXPECT_EQ(vm.loop_depth, 0);
}

TEST_F(Interpreter, ClosuresOfTwoBlockRunsShareTheFunctionEnvironment) {
    // Two runs of a block each make a closure into a local of the function; the function then
    // answers both in an Array.
    value inner = code({49, 2, 0, 64, 30});
    pinned_value f =
        function({49, 2, 2, 35, 1,  0, 0, 25, 5,  0,  51, 0,  34, 1, 3, 36, // block 1 -> local 3
                  35, 1, 0, 0,  25, 5, 0, 51, 0,  34, 1,  4,  36,           // block 2 -> local 4
                  33, 0, 3, 6,  33, 0, 4, 6,  25, 6,  0,  48, 30},
                 {inner, make_integer(2)});
    value both = run(f);
    ASSERT_TRUE(is_array(both));
    value first = vm.array_get(both, 0), second = vm.array_get(both, 1);
    ASSERT_TRUE(is_function(first));
    ASSERT_TRUE(is_function(second));
    value e1 = object_of<function_layout>(first)->environment;
    value e2 = object_of<function_layout>(second)->environment;
    ASSERT_TRUE(is_heap_reference(e1) && is_heap_reference(e2));
    EXPECT_EQ(type_of_object(e1), &environment_type);
    EXPECT_NE(e1, e2);
    value parent1 = object_of<vector_layout>(e1)->values()[0];
    value parent2 = object_of<vector_layout>(e2)->values()[0];
    EXPECT_EQ(parent1, parent2);
    ASSERT_TRUE(is_heap_reference(parent1));
    EXPECT_EQ(type_of_object(parent1), &environment_type);
    // The function's heap environment holds both closures in its locals.
    const vector_layout* shared = object_of<vector_layout>(parent1);
    EXPECT_EQ(shared->values()[shared->count - 3], first);
    EXPECT_EQ(shared->values()[shared->count - 4], second);
}

TEST_F(Interpreter, UnknownOpcodesRaiseBadOpcode) {
    struct row {
        uint8_t byte;
        const char* message;
    };
    const row rows[] = {
        {0, "Bad opcode - 00"},  {47, "Bad opcode - 2f"},  {49, "Bad opcode - 31"},
        {50, "Bad opcode - 32"}, {61, "Bad opcode - 3d"},  {74, "Bad opcode - 4a"},
        {79, "Bad opcode - 4f"}, {114, "Bad opcode - 72"}, {255, "Bad opcode - ff"}};
    for (const row& r : rows) {
        pinned_value f = function({49, 2, 0, r.byte, 30});
        EXPECT_EQ(code_of([&] { run(f); }), 10) << int(r.byte);
        EXPECT_EQ(error_message(vm), r.message);
    }
    for (int byte = 1; byte <= last_opcode; ++byte) {
        bool bad =
            byte == 47 || byte == 49 || byte == 50 || byte == 61 || (byte >= 74 && byte <= 79);
        EXPECT_EQ(opcode_name(uint8_t(byte)) == nullptr, bad) << byte;
    }
}

TEST_F(Interpreter, ValueStackOverflowRaisesStackOverflow) {
    // function recurse() { return recurse(); }
    value name = sym("recurse");
    pinned_value f = function({49, 2, 0, 26, 5, 0, 6, 5, 6, 6, 31, 2, 30}, {name});
    vm.define_variable(name, f.get());
    value* sp = vm.sp;
    value* fp = vm.fp;
    EXPECT_EQ(code_of([&] { run(f); }), qrl_error::stack_overflow);
    EXPECT_EQ(vm.sp, sp);
    EXPECT_EQ(vm.fp, fp);
    EXPECT_EQ(vm.saved_states, nullptr);
    // The machine goes on working.
    pinned_value g = function(f_bytes, {make_integer(2)});
    EXPECT_EQ(run(g, {make_integer(1)}), make_integer(3));
}

TEST_F(Interpreter, NestedTryBlocksAreBoundedBeforeTheThreadStack) {
    // function nest() { try { nest(); } catch: return acc } with a try on every level: each
    // level nests one run of the loop, so the depth limit, not the value stack, stops it.
    value name = sym("nest");
    pinned_value f =
        function({49, 2, 0, 59, 17, 0, 26, 5, 0, 6, 5, 6, 6, 31, 2, 60, 30, 30}, {name});
    vm.define_variable(name, f.get());
    EXPECT_EQ(run(f), null_value); // the innermost catch answers the overflow's value
    EXPECT_EQ(vm.loop_depth, 0);
    EXPECT_EQ(vm.saved_states, nullptr);
}

TEST_F(Interpreter, NestedRunsOnAShortThreadStackStopBeforeItEnds) {
    // The same nesting on a thread of 256 KB: far fewer runs than the depth limit fill it, so
    // the room left on the thread's stack stops them.
    value name = sym("nest");
    pinned_value f =
        function({49, 2, 0, 59, 17, 0, 26, 5, 0, 6, 5, 6, 6, 31, 2, 60, 30, 30}, {name});
    vm.define_variable(name, f.get());
    struct job {
        std::function<value()> call;
        value answer;
    } work{[&] { return run(f); }, undefined_value};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* p) -> void* {
                      job* w = static_cast<job*>(p);
                      w->answer = w->call();
                      return nullptr;
                  },
                  &work),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(work.answer, null_value);
    EXPECT_EQ(vm.loop_depth, 0);
    EXPECT_EQ(vm.saved_states, nullptr);
}

TEST_F(Interpreter, MethodCallOnNullHasNoMethod) {
    pinned_value f = function({49, 2, 0, 5, 6, 25, 5, 0, 6, 5, 6, 32, 2, 30}, {sym("size")});
    EXPECT_EQ(code_of([&] { run(f); }), 9);
    EXPECT_EQ(error_message(vm), "Symbol (null) has no method - size");
}

TEST_F(Interpreter, NewRunsTheConstructorAndYieldsTheInstance) {
    // new Object(): NEW 1 pushes the instance twice, `this` and the class; CALL_METHOD runs the
    // constructor and the slot under it is what the expression yields.
    pinned_value f = function({49, 2, 0, 26, 5, 0, 46, 1, 32, 2, 43, 30}, {sym("Object")});
    value* sp = vm.sp;
    value made = run(f);
    EXPECT_EQ(vm.sp, sp);
    ASSERT_TRUE(is_heap_reference(made));
    EXPECT_EQ(type_of_object(made), &object_type);
    EXPECT_EQ(object_of<object_layout>(made)->class_value,
              vm.builtin_classes[int(builtin_class::Object)]);
}

TEST_F(Interpreter, StackTraceListsTheCurrentPositionAndEachScriptCaller) {
    value inner_name = sym("inner");
    pinned_value inner = function({49, 2, 0, 112, 30});
    object_of<vector_layout>(object_of<function_layout>(inner.get())->code)->values()[4] =
        inner_name;
    vm.define_variable(inner_name, inner.get());
    pinned_value outer = function({49, 2, 0, 26, 5, 0, 6, 5, 6, 6, 31, 2, 30}, {inner_name});
    value trace = run(outer);
    ASSERT_TRUE(is_array(trace));
    ASSERT_EQ(vm.array_length(trace), 2);
    value first = vm.array_get(trace, 0);
    ASSERT_TRUE(is_array(first));
    EXPECT_EQ(vm.array_get(first, 0), make_integer(0)); // no line table
    EXPECT_EQ(vm.array_get(first, 1), inner_name);
    EXPECT_EQ(vm.array_get(first, 2), undefined_value);
    value second = vm.array_get(trace, 1);
    EXPECT_EQ(vm.array_get(second, 2), sym("test"));
}

TEST_F(Interpreter, ControlFlowOpcodes) {
    struct row {
        const char* what;
        std::vector<uint8_t> body;
        value expected;
    };
    const value one = make_integer(1), two = make_integer(2);
    const row rows[] = {
        // SWITCH with no cases goes to the default target.
        {"switch 0", {52, 0, 0, 13, 0, 25, 5, 0, 30, 30, 25, 6, 0, 30}, two},
        // SWITCH matching the second literal.
        {"switch 2",
         {25, 6, 0, 52, 2, 0, 5, 0, 19, 0, 6, 0, 23, 0, 27, 0, 25, 5, 0, 30, 25, 6, 0, 30, 64, 30},
         two},
        // GOSUB resumes after its operand.
        {"gosub", {86, 7, 0, 30, 25, 5, 0, 87}, one},
        // ROTATE 0 and 1 change nothing; ROTATE 3 moves the top down to depth 2.
        {"rotate", {25, 5, 0, 6, 25, 6, 0, 6, 4, 6, 97, 0, 97, 1, 97, 3, 43, 30}, two},
        // LIST_EQ with a count different from the list's pops its values and yields false.
        {"list", {25, 5, 0, 6, 25, 5, 0, 100, 25, 5, 0, 103, 1, 0, 30}, false_value},
        {"list equal",
         {25, 5, 0, 6, 25, 6, 0, 6, 25, 6, 0, 100, 25, 5, 0, 103, 2, 0, 30},
         true_value},
    };
    for (const row& r : rows) {
        std::vector<uint8_t> bytes = {49, 2, 0};
        bytes.insert(bytes.end(), r.body.begin(), r.body.end());
        pinned_value f = function(bytes, {one, two});
        value* sp = vm.sp;
        EXPECT_EQ(code_of([&] { EXPECT_EQ(run(f), r.expected) << r.what; }), -1)
            << r.what << ": " << error_message(vm);
        EXPECT_EQ(vm.sp, sp) << r.what;
    }
}

TEST_F(Interpreter, SubroutineReturnsOnlyToAPlaceAfterAGosub) {
    // GOSUB 10 returns to 6, which loads a forged return point and falls into the subroutine's
    // GOSUB_RETURN again: 9 is an instruction start but follows no GOSUB, 7 is inside an
    // instruction. The genuine return to 6 is remembered after the first run; that must not
    // let a forged one through, on later runs or after a collection.
    for (int forged : {9, 7}) {
        pinned_value f = function({49, 2, 0, 86, 10, 0, 25, 5, 0, 6, 87}, {make_integer(forged)});
        for (int run_number = 0; run_number < 3; ++run_number) {
            if (run_number == 2) vm.collect_garbage();
            value* sp = vm.sp;
            EXPECT_EQ(code_of([&] { run(f); }), 5) << forged << " " << run_number;
            EXPECT_EQ(vm.sp, sp);
        }
    }
}

TEST_F(Interpreter, DisassemblerListsInstructions) {
    value c = code(f_bytes, {make_integer(2)});
    tool::string listing = disassemble_code(vm, c);
    EXPECT_STREQ(listing.c_str(), "0: ARGUMENTS fixed required 3 optional 1\n"
                                  "3: HAS_ARGUMENT 4\n"
                                  "5: JUMP_IF_TRUE -> 14\n"
                                  "8: LOAD_LITERAL #5 (2)\n"
                                  "11: SET_LOCAL 0 4\n"
                                  "14: GET_LOCAL 0 3\n"
                                  "17: PUSH\n"
                                  "18: GET_LOCAL 0 4\n"
                                  "21: ADD\n"
                                  "22: RETURN\n"
                                  "23: LOAD_NOTHING\n"
                                  "24: RETURN\n");
    const uint8_t truncated[] = {49, 2, 0, 25, 5};
    EXPECT_STREQ(disassemble(vm, truncated, sizeof truncated).c_str(),
                 "0: ARGUMENTS fixed required 2 optional 0\n3: LOAD_LITERAL (truncated)\n");
}

} // namespace
