// The error table as scripts meet it: every code is raised, by a script wherever one can reach
// it and by the engine's raise otherwise, with its named code and its message.
#include "quarl_eval.h"
#include "quarl_programs.h"
#include "script_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using namespace script_test;

// Provokes the codes of the error table one by one and checks the code, the message and the number
// stored in the resulting Error. A row with a source is run as a script; a row without one calls
// its raise function on the VM, and raised_message turns the exception into text. Both paths leave
// their result in the accumulator, where the main test then looks for an Error object. The codes
// seen are gathered in a set and compared with the table at the end, so a code added there without
// a row makes the test fail.
struct code_case {
    qrl_error code;
    const char* source; // null: raised by the engine's own raise below
    // Compared as the whole text, including the details added to the table's message, such as the
    // offending value.
    const char* message;
    // Needed when source is null, and otherwise left unused.
    std::function<void(VM&)> raise = nullptr;
    // Passed to the VM's constructor. The not_available row sets 0, so that a file operation is
    // refused because its feature is off.
    int features = feature_all;
};

// The message of the Error in the accumulator after a raise.
std::string raised_message(VM& vm, const std::function<void(VM&)>& raise, qrl_error& code) {
    try {
        raise(vm);
    } catch (const error_event& e) {
        // Written only when an error is caught, so the caller has to give code a starting value.
        // Exceptions of other types pass through.
        code = e.code;
        // The text is built from the VM as well as the event, so it is taken here, before anything
        // else runs on that VM.
        return quarl_error_text(vm, e);
    }
    // Matches no expected message, so a raise that returns normally shows up as a mismatch.
    return "(nothing raised)";
}

TEST(ErrorCodes, EveryCodeRaisesItsNameAndMessage) {
    const code_case cases[] = {
        {qrl_error::exit, nullptr, "Exit", [](VM& vm) { vm.raise_error(qrl_error::exit); }},
        {qrl_error::out_of_memory, "var a = new Bytes(0x7fffffff)", "Insufficient memory"},
        // No Error: the accumulator is null and the error stream says so.
        {qrl_error::stack_overflow, "function f() { return f(); } f()", "null"},
        {qrl_error::too_many_arguments, "Math.abs(1, 2, 3, 4)",
         "Too many arguments - NativeFunction([native-method abs])"},
        {qrl_error::wrong_argument_count, "function f(a) {} f()",
         "Wrong number of arguments - Function([method f])"},
        {qrl_error::wrong_type, "1 - {}", "Wrong type - Object([object Object])"},
        {qrl_error::expected_type, "\"abc\".substr(\"x\")",
         "Wrong type - String(x), expected instance of integer"},
        {qrl_error::variable_not_found, "nowhere", "Variable not found - nowhere"},
        {qrl_error::index_out_of_bounds, "[1, 2][5]", "Index out of bounds - Integer(5)"},
        {qrl_error::no_method, "(1).foo()", "Integer (Integer(1)) has no method - foo"},
        {qrl_error::bad_opcode, nullptr, "Bad opcode - ff",
         [](VM& vm) { vm.raise_error(qrl_error::bad_opcode, 0xFF); }},
        {qrl_error::restart, nullptr, "Restart",
         [](VM& vm) { vm.raise_error(qrl_error::restart); }},
        {qrl_error::writing_file, "compile(Stream.openString(\"1\"), Stream.openString(\"x\"))",
         "Writing file"},
        {qrl_error::bad_parse_code, nullptr, "Bad parse code",
         [](VM& vm) { vm.raise_error(qrl_error::bad_parse_code); }},
        {qrl_error::internal_error, nullptr, "Internal error",
         [](VM& vm) { vm.raise_error(qrl_error::internal_error); }},
        {qrl_error::not_an_index, nullptr, "Can't use as an index",
         [](VM& vm) { vm.raise_error(qrl_error::not_an_index); }},
        {qrl_error::read_only_property, "new Error(\"x\").stackTrace = 1",
         "Attempt to set a read-only property stackTrace"},
        {qrl_error::write_only_property, nullptr, "Attempt to get a write-only property secret",
         [](VM& vm) { vm.raise_error(qrl_error::write_only_property, sym("secret")); }},
        {qrl_error::file_not_found, "compile(\"no/such/file.q\", \"out.qc\")",
         "File not found - no/such/file.q"},
        {qrl_error::cannot_create_instance, "new Integer()", "Can't create an instance"},
        {qrl_error::no_property, "[].foo = 1", "Object Array() has no property - foo"},
        {qrl_error::stack_empty, nullptr, "Stack empty - Integer(3)",
         [](VM& vm) { vm.raise_error(qrl_error::stack_empty, make_integer(3)); }},
        {qrl_error::bad_bytecode_format, "loadbc(Stream.openString(\"garbage\"))",
         "Wrong bytecode format in "},
        {qrl_error::bad_file_version, nullptr, "Wrong obj file version number - 7",
         [](VM& vm) { vm.raise_error(qrl_error::bad_file_version, 7); }},
        {qrl_error::bad_value, "new Date(\"x\")", "Bad value - String(x)"},
        {qrl_error::regexp_error, "new RegExp(\"(\")", "RegExp error - missing operand for ("},
        {qrl_error::io_error, "Stream.openSocket(\"256.1.1.1:1\", 1)", "IO error - bad _address"},
        {qrl_error::io_timeout, nullptr, "IO timeout",
         [](VM& vm) { vm.raise_error(qrl_error::io_timeout); }},
        {qrl_error::not_supported, "(5)[1 .. 2]", "Integer(5) does not support range operation"},
        {qrl_error::not_available, "System.scanFiles(\"*\")", "operation FILE IO is not available",
         nullptr, 0},
        {qrl_error::already_defined, "var x = 1; var x = 2;",
         "const, var or method x already defined"},
        {qrl_error::message, "var b = new Bytes(2); b.toString(\"nope\")", "Unsupported encoding"},
        {qrl_error::wide_message, "var p = Stream.openPipe(null); p.send(\"f\")",
         "failure of remote side"},
        {qrl_error::native_message,
         "var s = Storage.open(\"%TMP%/codes.db\"); s.createIndex(#integer).select(1, \"a\")",
         "Min and max keys are of different types"},
        {qrl_error::no_matching_form, nullptr, "No form of Integer(2) takes these arguments",
         [](VM& vm) { vm.raise_error(qrl_error::no_matching_form, make_integer(2)); }},
        {qrl_error::assertion_failed, "assert false", "Assertion failed on String(false)"},
        {qrl_error::assertion_failed_with, "assert 1 == 2 : \"m\"",
         "Assertion failed on String(1 == 2):String(m)"},
        {qrl_error::sealed, "var o = {}; o.seal(); o.x = 1",
         "Object Object([object Object]) is sealed"},
        {qrl_error::frozen, "var o = {}; o.freeze(); o.x = 1",
         "Object Object([object Object]) is frozen"},
        {qrl_error::caller_message, nullptr, "cannot open x.txt (2)",
         [](VM& vm) { vm.raise_io_error("cannot open %s (%i)", "x.txt", 2); }},
        {qrl_error::bad_syntax, "eval(\"1 +\")",
         "bad syntax : Expecting a primary expression\nline:1 + \nhere:___^\nfile:((1))"},
        {qrl_error::store_into_constant, nullptr, "Attempt to store into a constant",
         [](VM& vm) { vm.raise_error(qrl_error::store_into_constant); }},
        {qrl_error::too_much_code, nullptr, "Too much code",
         [](VM& vm) { vm.raise_error(qrl_error::too_much_code); }},
        {qrl_error::too_many_literals, nullptr, "Too many literals",
         [](VM& vm) { vm.raise_error(qrl_error::too_many_literals); }},
        {qrl_error::not_an_lvalue, nullptr, "Expresion is not an l-value",
         [](VM& vm) { vm.raise_error(qrl_error::not_an_lvalue); }},
        // A script's throw keeps its value: no Error is made.
        {qrl_error::thrown, "throw 5;", "5"},
    };

    // Holds plain numbers because the check at the end goes through the table's number column.
    // Several rows for one code would count once.
    std::set<int> covered;
    // Created outside the loop so that the folder outlives each VM that may have a file open in
    // it.
    scratch_folder scratch;
    for (const code_case& c : cases) {
        covered.insert(int(c.code));
        // Each row gets a new VM: names such as x and f are declared in several rows, and the
        // accumulator read below must not hold an earlier row's error.
        auto vm = std::make_unique<VM>(c.features, 0x800000, 0x800000);
        if (c.source) {
            quarl_result r =
                quarl_eval_in(*vm, replace_all(c.source, "%TMP%", scratch.path()).c_str());
            EXPECT_EQ(r.error_code, c.code) << c.source;
            EXPECT_EQ(r.text, c.message) << c.source;
            // A stack overflow makes no Error, so its text is just "null", and the error stream is
            // the one place where the cause can be checked.
            if (c.code == qrl_error::stack_overflow) {
                EXPECT_EQ(r.errors, "Stack overflow!\n");
            }
        } else {
            // The starting value is also the code expected by the exit row, so for that row it is
            // the message check that proves something was raised.
            qrl_error code = qrl_error::exit;
            // Has to come before the check of code, which this call fills in through its reference
            // parameter.
            EXPECT_EQ(raised_message(*vm, c.raise, code), c.message) << c.code;
            EXPECT_EQ(code, c.code);
        }
        // An Error carries its code as a number.
        value error = vm->accumulator();
        // The order of the two tests matters: the accumulator can hold null after a stack overflow
        // or the integer 5 after throw 5, and asking for an object's type makes sense only for a
        // heap reference. Such rows skip the check.
        if (is_heap_reference(error) && type_of_object(error) == &error_type) {
            // The slot at index 3 is the one holding the code, so this line depends on the order
            // of the Error type's fields.
            EXPECT_EQ(object_of<structure_layout>(error)->values()[3], make_integer(int(c.code)))
                << c.code;
        }
    }
// Expands to one check per table entry, with the entry's name in the failure text, so a missing
// row is reported by name.
#define QRL_ERROR_COVERED(number, name, message)                                                   \
    EXPECT_TRUE(covered.count(number)) << #name << " has no case";
    QRL_ERROR_CODES(QRL_ERROR_COVERED)
#undef QRL_ERROR_COVERED
}

// Codes without a message of their own, and numbers outside the table, format as the table's
// fallback.
TEST(ErrorCodes, CodesWithoutAMessageAreUnknownErrors) {
    // In the test above, caller_message gets its text from the format passed to raise_io_error,
    // and thrown shows the script's own value, so neither needs a table entry with a message. The
    // three casts try numbers that belong to no code, including a negative one, and expect the
    // fallback text instead of a null pointer.
    for (qrl_error code : {qrl_error::caller_message, qrl_error::thrown, qrl_error(39),
                           qrl_error(-1), qrl_error(4101)})
        EXPECT_STREQ(error_message_text(code), "Unknown error") << code;
}

} // namespace
