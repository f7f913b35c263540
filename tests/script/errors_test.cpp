// Script errors: the message table and its placeholders, raising into the accumulator, Error
// objects and their printed form, stack traces, and pending host exceptions.
#include "script/io/stream.h"
#include "script/vm/frames.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include "core/tool_utf.h"
#include "error_code_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace qrl;

namespace {

// The result is built from a C string, so text after a zero unit would be dropped. The copy into
// std::string happens before the converted temporary goes away.
std::string utf8(const tool::ustring& text) {
    return tool::to_utf8(text).c_str();
}

// Reads by the stored length rather than looking for a terminator. The value must already be a
// string; nothing here checks that.
std::string text_of(value string) {
    const string_layout* s = object_of<string_layout>(string);
    return tool::to_utf8(s->units(), int(s->length)).c_str();
}

class ScriptErrors : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so accumulator, streams and stack changes
    // made by one test don't reach the next.
    std::unique_ptr<VM> vm = std::make_unique<VM>(feature_all, 0x800000, 0x800000);

    // Raises and answers the code; the Error is left in the accumulator.
    template <class... Args>
    int raise(qrl_error code, Args&&... args) {
        // The cast to int selects the overload below; passing the enum on unchanged would call
        // this one again without end.
        return raise(int(code), std::forward<Args>(args)...);
    }
    // Taking a plain int lets a test raise a number that has no entry in the table, such as 12345.
    template <class... Args>
    int raise(int code, Args&&... args) {
        try {
            vm->raise_error(qrl_error(code), std::forward<Args>(args)...);
        } catch (const error_event& e) {
            return int(e.code);
        }
        // Reached only when raise_error returns without throwing. No code used here is -1, so a
        // comparison with the expected code then fails.
        return -1;
    }

    std::string message() {
        // Slot 1 of an Error holds its message; slot 0 is the class name, slot 2 the stack trace
        // and slot 3 the code. The accumulator must hold an Error with a string message, which
        // isn't so after a stack overflow, where it is null.
        return text_of(object_of<structure_layout>(vm->accumulator())->values()[1]);
    }
};

TEST_F(ScriptErrors, MessagesAreFormattedFromTheTable) {
    value text = vm->new_string_from_cstr("abc");
    // The first raise allocates before the string is used by the second one, so the string has to
    // stay rooted across it.
    temporary_root root(*vm, text);
    // A script value is printed with its type, Integer(5), while the C string "integer" goes in as
    // it stands.
    EXPECT_EQ(raise(6, make_integer(5), "integer"), 6);
    EXPECT_EQ(message(), "Wrong type - Integer(5), expected instance of integer");
    raise(5, text);
    EXPECT_EQ(message(), "Wrong type - String(abc)");
    // A symbol fills this message as its bare name, with no type around it.
    raise(7, symbol_value_from_cstr("missing"));
    EXPECT_EQ(message(), "Variable not found - missing");
    raise(9, "Object", vm->global_namespace(), symbol_value_from_cstr("go"));
    EXPECT_EQ(message(), "Object (Object([object Object])) has no method - go");
    // The opcode is printed as two lower-case hexadecimal digits: 31 is 1 * 16 + 15, so "1f", and
    // 5 is padded to "05".
    raise(10, 31);
    EXPECT_EQ(message(), "Bad opcode - 1f");
    raise(10, 5);
    EXPECT_EQ(message(), "Bad opcode - 05");
    raise(23, -12);
    EXPECT_EQ(message(), "Wrong obj file version number - -12");
    // The tab and the 0x01 unit each come out as one space. The literal is split because a
    // hexadecimal escape takes every hex digit that follows, and "\x01c" would be read as one
    // character.
    raise(18, u"a\tb\x01"
              u"c d");
    EXPECT_EQ(message(), "File not found - a b c d");
    raise(24, make_float(1.5));
    EXPECT_EQ(message(), "Bad value - Float(1.500000)");
    // A narrow argument is taken as UTF-8: the two bytes of the accented letter come back as the
    // same two bytes.
    raise(30, "caf\xC3\xA9");
    EXPECT_EQ(message(), "const, var or method caf\xC3\xA9 already defined");
    // The character lies outside the basic plane, so it is two UTF-16 units in the argument and
    // must come out as one four-byte UTF-8 sequence, not two halves.
    raise(32, u"\U0001F600 host");
    EXPECT_EQ(message(), "\xF0\x9F\x98\x80 host");
    // A code without a table entry still raises, with a fixed text in place of a formatted one.
    raise(12345);
    EXPECT_EQ(message(), "Unknown error");
    raise(34, make_integer(2));
    EXPECT_EQ(message(), "No form of Integer(2) takes these arguments");
    raise(0);
    EXPECT_EQ(message(), "Exit");
}

TEST_F(ScriptErrors, DefaultAndForwardingHandlersRaise) {
    try {
        integer_type.new_instance(*vm, undefined_value); // Integer has no constructor
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 19);
    }
    // Catching the event leaves the accumulator alone, so the Error can still be read after the
    // handler.
    EXPECT_EQ(message(), "Can't create an instance");
    // The object is laid out by hand outside the heap, which is enough because the type's handler
    // is called directly. It is static so that the reference to it doesn't depend on this stack
    // frame.
    alignas(8) static broken_heart_layout forward = {&broken_heart_type, make_integer(0)};
    value dead = make_reference(&forward);
    value out;
    try {
        broken_heart_type.get_property(*vm, &dead, symbol_value_from_cstr("field"), &out);
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 20);
    }
    EXPECT_EQ(message(), "Object BrokenHeart([object BrokenHeart]) has no property - field");
}

TEST_F(ScriptErrors, PlaceholderEdgeCases) {
    // C++ has no empty arrays, so one unused element stands here and the count of 0 passed below
    // is what says there are no arguments.
    error_argument none[] = {0};
    // A percent sign at the very end has no letter after it and is kept as text.
    EXPECT_EQ(utf8(vm->format_message("100%", none, 0)), "100%");
    EXPECT_EQ(utf8(vm->format_message("a%qb", none, 0)), "ab");       // unknown letter: nothing
    EXPECT_EQ(utf8(vm->format_message("[%V][%s]", none, 0)), "[][]"); // missing arguments
    // The argument exists but is an integer where %s wants text; it prints nothing, just like a
    // missing one.
    error_argument wrong_kind[] = {error_argument(7)};
    EXPECT_EQ(utf8(vm->format_message("<%s>", wrong_kind, 1)), "<>");
    // %M and %L take the source name and line from the VM's state, not from the argument array.
    // With nothing being compiled or run, both are empty.
    EXPECT_EQ(utf8(vm->format_message("at %M(%L)", none, 0)), "at ()");

    struct position : source_position {
        tool::ustring source_name() const override { return u"main.q"; }
        int line() const override { return 12; }
    } compiling;
    // The VM keeps the address of a local object, so the pointer is cleared again before the test
    // ends; the fixture's VM lives longer than this function.
    vm->compiler_position = &compiling;
    // Only three parts are passed. The fourth in the expected text, main.q(12), comes from the
    // compiler position, and narrow and UTF-16 arguments may be mixed.
    error_argument syntax[] = {"')' expected", u"x = (1", "(1"};
    EXPECT_EQ(utf8(vm->format_error(qrl_error::bad_syntax, syntax, 3)),
              "bad syntax : ')' expected\nline:x = (1\nhere:(1\nfile:(main.q(12))");
    vm->compiler_position = nullptr;
}

TEST_F(ScriptErrors, TheErrorObject) {
    EXPECT_EQ(raise(4, make_integer(3)), 4);
    value error = vm->accumulator();
    ASSERT_TRUE(is_heap_reference(error));
    EXPECT_EQ(type_of_object(error), &error_type);
    const structure_layout* e = object_of<structure_layout>(error);
    // The comparison is between values, not texts: making a symbol twice from the same name gives
    // equal values.
    EXPECT_EQ(e->values()[0], symbol_value_from_cstr("Error"));
    EXPECT_EQ(text_of(e->values()[1]), "Wrong number of arguments - Integer(3)");
    // The trace slot holds a string even though no script code is running, so readers needn't
    // expect undefined there.
    EXPECT_TRUE(is_string(e->values()[2]));
    EXPECT_EQ(e->values()[3], make_integer(4));

    string_stream printed;
    EXPECT_TRUE(vm->print_value(printed, error));
    // With no code running there is no "at" line to show between the message and the end of the
    // output.
    EXPECT_EQ(utf8(printed.to_ustring()), "Error: Wrong number of arguments - Integer(3)\n\n");

    value made =
        vm->make_error(qrl_error::exit, make_integer(42)); // a script may pass any message value
    // make_error neither throws nor formats: the integer 42 sits in the message slot as it was
    // given, so reading that slot as a string is valid only when the message is known to be one.
    EXPECT_EQ(object_of<structure_layout>(made)->values()[1], make_integer(42));
    EXPECT_EQ(object_of<structure_layout>(made)->values()[3], make_integer(0));
}

TEST_F(ScriptErrors, StackOverflowMakesNoErrorObject) {
    string_stream errors;
    // The warning can be observed only through this stream, since no Error carries it. The stream
    // is local, so std_error must point elsewhere before the function returns.
    vm->std_error = &errors;
    EXPECT_EQ(raise(qrl_error::stack_overflow), qrl_error::stack_overflow);
    // The accumulator is set to null, so message() must not be called after this error.
    EXPECT_EQ(vm->accumulator(), null_value);
    EXPECT_EQ(utf8(errors.to_ustring()), "Stack overflow!\n");
    vm->std_error = blackhole_stream_instance();
}

TEST_F(ScriptErrors, IoErrorsCarryTheCallersMessage) {
    try {
        vm->raise_io_error("cannot open %s (%i)", "file.txt", 2);
        // FAIL leaves the test when the call returns normally; otherwise message() would read an
        // accumulator that holds no Error.
        FAIL();
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, qrl_error::caller_message);
    }
    EXPECT_EQ(message(), "cannot open file.txt (2)");
    // The Error's code slot has the plain number of caller_message, 256, matching the code in the
    // event.
    EXPECT_EQ(object_of<structure_layout>(vm->accumulator())->values()[3], make_integer(256));
}

TEST_F(ScriptErrors, SmallRaisersNameTheCallee) {
    // An argument frame: the callee, then `this`, the class slot and one argument.
    value frame[4] = {make_integer(1), undefined_value, null_value,
                      symbol_value_from_cstr("callee_name")};
    // Arguments are counted downwards in memory from the callee: argument(n) is frame[3 - n]. So
    // argument(1) is frame[2], the null `this`, and argument(3) is frame[0], the integer 1.
    vm->arguments = {&frame[3], 3};
    EXPECT_EQ(vm->argument(1), null_value);
    EXPECT_EQ(vm->argument(3), make_integer(1));
    // One past the count gives a special value instead of reading below the frame, and it differs
    // from null and undefined, which can be real arguments.
    EXPECT_EQ(vm->argument(4), nothing_value);
    try {
        vm->raise_too_many_arguments();
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(message(), "Too many arguments - callee_name");
    try {
        // The check reads `this` from the same argument frame, where it is null; null prints as a
        // bare word, without the Type(value) form.
        vm->check_this_type(string_type);
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 6);
    }
    EXPECT_EQ(message(), "Wrong type - null, expected instance of String");
    try {
        vm->raise_already_defined(symbol_value_from_cstr("twice"));
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 30);
    }
    EXPECT_EQ(message(), "const, var or method twice already defined");
    // The frame is a local array, so the VM must stop pointing at it before the function returns.
    vm->arguments = {};
}

TEST_F(ScriptErrors, ErrorsAreReportedOnTheErrorStreamAtTheNativeEdge) {
    string_stream errors;
    vm->std_error = &errors;
    try {
        vm->raise_error(qrl_error::variable_not_found, symbol_value_from_cstr("nowhere"));
    } catch (const error_event& e) {
        vm->report_error(e);
    }
    try {
        vm->accumulator() = make_integer(5); // a script's throw keeps its value
        // Thrown directly and not through raise_error, which would put an Error in the accumulator
        // over the 5.
        throw error_event{qrl_error::thrown};
    } catch (const error_event& e) {
        vm->report_error(e);
    }
    try {
        vm->raise_error(qrl_error::exit);
    } catch (const error_event& e) {
        vm->report_error(e); // silent
    }
    // Two of the three reports leave output: the Error with its empty trace, then the thrown value
    // 5 on a line of its own. Exit adds nothing.
    EXPECT_EQ(utf8(errors.to_ustring()), "Error: Variable not found - nowhere\n\n5\n");
    vm->std_error = blackhole_stream_instance();
}

TEST_F(ScriptErrors, PendingHostExceptionsAreRaisedOnce) {
    // With nothing pending the check does nothing, so it can be called at any time.
    EXPECT_NO_THROW(vm->check_pending_exception());
    EXPECT_TRUE(vm->set_pending_exception(u"first"));
    // While one exception waits, a later one is refused and the first text stays, as the message
    // below shows.
    EXPECT_FALSE(vm->set_pending_exception(u"second"));
    try {
        vm->check_pending_exception();
        FAIL();
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 32);
    }
    EXPECT_EQ(message(), "first");
    // Raising has emptied the slot, so a second check doesn't throw, and the next set is accepted
    // again.
    EXPECT_NO_THROW(vm->check_pending_exception());
    EXPECT_TRUE(vm->set_pending_exception(u"left pending at teardown"));
}

TEST_F(ScriptErrors, UnwindingRestoresTheSavedState) {
    // Taken before the state is saved, to compare with the stack pointer after unwinding.
    value* sp = vm->sp;
    try {
        saved_state saved(*vm);
        try {
            // The push and the new environment both change state that the failing code never puts
            // back itself; only restore() does.
            vm->push_value(make_integer(1));
            vm->environment = make_integer(2);
            vm->raise_error(qrl_error::index_out_of_bounds, make_integer(7));
        } catch (const error_event&) {
            // Restoring comes before the rethrow, while `saved` is still in scope. It leaves the
            // accumulator as it is, so the outer handler still finds the Error.
            saved.restore();
            throw;
        }
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, 8);
    }
    EXPECT_EQ(vm->sp, sp);
    EXPECT_EQ(vm->environment, undefined_value);
    // Leaving the scope has also taken the saved state off the VM's list, which was empty before.
    EXPECT_EQ(vm->saved_states, nullptr);
    EXPECT_EQ(message(), "Index out of bounds - Integer(7)");
}

// A code object with a line table: pairs {line, start offset}.
value make_code(VM& vm, const char* function_name, const char* source_name,
                std::initializer_list<std::pair<int32_t, int32_t>> lines) {
    // Slot 0 takes the bytecode, 1 the line table, 2 the source name and 4 the function name; slot
    // 3 keeps what new_vector put there.
    value code = vm.new_vector(compiled_code_type, 5);
    // The two byte objects made below are allocations that may start a collection while this local
    // is the only holder of the code object.
    temporary_root root(vm, code);
    // Forty bytes give room for the offsets the traces use; the {0, 40} pair in the tables marks
    // the end of this range.
    const unsigned char bytecode[40] = {49, 2, 0};
    value bytes = vm.new_bytes(bytecode, sizeof bytecode);
    // The bytes are made first and the object's address looked up afterwards, because an
    // allocation may move the object.
    object_of<vector_layout>(code)->values()[0] = bytes;
    std::vector<int32_t> table;
    for (auto& l : lines) {
        // Pairs are flattened into 32-bit integers: {3, 3}, {4, 10} becomes 3, 3, 4, 10, which is
        // 16 bytes.
        table.push_back(l.first);
        table.push_back(l.second);
    }
    value line_table = vm.new_bytes(table.data(), uint32_t(table.size() * 4));
    vector_layout* c = object_of<vector_layout>(code);
    c->values()[1] = line_table;
    c->values()[2] = symbol_value_from_cstr(source_name);
    if (function_name) c->values()[4] = symbol_value_from_cstr(function_name);
    return code;
}

const frame_descriptor trace_call_descriptor = {nullptr, scan_call_frame, frame_kind::call};
// The kind tells the trace how to treat a frame: a block frame is walked through but adds no line
// of its own.
const frame_descriptor trace_block_descriptor = {nullptr, scan_block_frame, frame_kind::block};

TEST_F(ScriptErrors, StackTraces) {
    // The running function: f in lib%20one.q, at offset 12 of a table of lines 3, 4, 9.
    value running = make_code(*vm, "f", "lib%20one.q", {{3, 3}, {4, 10}, {9, 20}, {0, 40}});
    vm->code = running;
    vm->code_start =
        object_of<bytes_layout>(object_of<vector_layout>(running)->values()[0])->data();
    // The pc stands one past the offset looked up. Offset 12 lies between the starts 10 and 20, so
    // the line is 4.
    vm->pc = vm->code_start + 13;
    EXPECT_EQ(utf8(vm->stack_trace_text()), "\tat f (lib one.q(4))\n");

    // Its caller: top-level code (name = source name) at offset 21, the frame below a block.
    pinned_value top_level(vm.get(),
                           make_code(*vm, "main.q", "main.q", {{1, 3}, {2, 20}, {0, 40}}));
    pinned_value named(vm.get(), make_code(*vm, "g", "main.q", {{7, 3}}));
    // The stack grows downwards. The two extra slots hold the two environment values announced by
    // the length 2 below, and are the 16 bytes added to the memset.
    vm->sp -= call_frame_slots + 2; // the outer call frame (no caller), made by native code
    call_frame* outer = reinterpret_cast<call_frame*>(vm->sp);
    // Clearing the whole frame makes the fields not set below zero; for this outermost frame that
    // includes the caller link, which ends the walk.
    std::memset(static_cast<void*>(outer), 0, sizeof(call_frame) + 16);
    outer->header.descriptor = &trace_call_descriptor;
    outer->saved_code = named.get();
    outer->saved_pc_offset = 5;
    outer->environment = {&stack_environment_type, 2, 0};
    // Remembered before sp moves on, since the next frame's link is worked out from this address
    // and the top of the stack.
    value* outer_at = vm->sp;
    vm->sp -= call_frame_slots + 2;
    call_frame* inner = reinterpret_cast<call_frame*>(vm->sp);
    std::memset(static_cast<void*>(inner), 0, sizeof(call_frame) + 16);
    inner->header.descriptor = &trace_call_descriptor;
    inner->header.caller_link = caller_link_of(vm->stack_top, outer_at);
    inner->saved_code = top_level.get();
    inner->saved_pc_offset = 21;
    inner->environment = {&stack_environment_type, 2, 0};
    value* inner_at = vm->sp;
    vm->sp -= block_frame_slots;
    block_frame* block = reinterpret_cast<block_frame*>(vm->sp);
    std::memset(static_cast<void*>(block), 0, sizeof(block_frame));
    block->header.descriptor = &trace_block_descriptor;
    block->header.caller_link = caller_link_of(vm->stack_top, inner_at);
    block->environment = {&stack_environment_type, 0, 0};
    // The walk starts at fp, so it must point at the innermost frame: the block, then the inner
    // call, then the outer one.
    vm->fp = vm->sp;

    EXPECT_EQ(raise(24, make_integer(1)), 24);
    std::string trace = text_of(object_of<structure_layout>(vm->accumulator())->values()[2]);
    // g's table has one pair only, so it has no line and prints its name alone.
    EXPECT_EQ(trace, "\tat f (lib one.q(4))\n\tat (main.q(2))\n\tat g\n");

    // Without a line and without a name, the source being loaded names the position.
    object_of<vector_layout>(vm->code)->values()[4] = undefined_value;
    // This is before the first pair's start at 3, so no line is found.
    vm->pc = vm->code_start + 1;
    vm->loading_source_name = u"loading.q";
    // Emptying the stack drops the hand-made frames, so only the running position is left in the
    // trace.
    vm->fp = vm->sp = vm->stack_top;
    EXPECT_EQ(utf8(vm->stack_trace_text()), "\tat loading.q\n");
    // Without a code object there is no position at all, and the trace is an empty string.
    vm->code = null_reference;
    vm->pc = vm->code_start = nullptr;
    EXPECT_EQ(utf8(vm->stack_trace_text()), "");
}

TEST_F(ScriptErrors, RunningOutOfMemoryWhileRaising) {
    // 1 MiB reserved: a space cannot grow past 512 KiB.
    auto small = std::make_unique<VM>(feature_all, 0x10000, 0);
    try {
        // 0x80000 bytes is exactly 512 KiB, and the object's header comes on top, so the request
        // can't fit even in a fully grown space. The small Error still can.
        small->new_bytes_zeroed(0x80000);
        FAIL();
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, qrl_error::out_of_memory);
    }
    EXPECT_EQ(text_of(object_of<structure_layout>(small->accumulator())->values()[1]),
              "Insufficient memory");

    // A full heap leaves no room even for the message: the error comes without an Error.
    small->collect_garbage();
    size_t room = small->heap_stats().room;
    pinned_value filler(small.get(),
                        small->new_bytes_zeroed(uint32_t(room - 40 - sizeof(bytes_layout))));
    // The filler takes its header plus room - 40 - header bytes, that is room - 40, and leaves
    // exactly 40.
    EXPECT_EQ(small->heap_stats().room, 40u);
    try {
        small->new_bytes_zeroed(100);
        FAIL();
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, qrl_error::out_of_memory);
    }
    EXPECT_EQ(small->accumulator(), null_value);
    // The flag must be down again even though no Error could be built.
    EXPECT_FALSE(small->raising);
    // An object that fits still goes in when the spaces cannot grow.
    value fits = small->new_string(u"ok", 2);
    EXPECT_EQ(text_of(fits), "ok");
    // Once unpinned, the filler can be collected. The 100000-byte request then succeeds, so the VM
    // stays usable after running out.
    filler.clear();
    small->collect_garbage();
    EXPECT_EQ(object_of<bytes_layout>(small->new_bytes_zeroed(100000))->length, 100000u);
}

} // namespace
