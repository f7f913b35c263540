// The script engine's error codes: one table of code, name and message text, expanded into the
// qrl_error enumeration and into the formatter's message table (errors.cpp).
#pragma once

#include <cstdint>

namespace qrl {

// X(code, name, message). The messages' placeholders are those of VM::format_message. The rows
// whose message is null have no text of their own: the caller's message (caller_message) or the
// value a script threw (thrown) is the error; raised by number they format as "Unknown error".
#define QRL_ERROR_CODES(X)                                                                         \
    X(0, exit, "Exit")                                                                             \
    X(1, out_of_memory, "Insufficient memory")                                                     \
    X(2, stack_overflow, "Stack overflow")                                                         \
    X(3, too_many_arguments, "Too many arguments - %V")                                            \
    X(4, wrong_argument_count, "Wrong number of arguments - %V")                                   \
    X(5, wrong_type, "Wrong type - %V")                                                            \
    X(6, expected_type, "Wrong type - %V, expected instance of %s")                                \
    X(7, variable_not_found, "Variable not found - %V")                                            \
    X(8, index_out_of_bounds, "Index out of bounds - %V")                                          \
    X(9, no_method, "%s (%V) has no method - %V")                                                  \
    X(10, bad_opcode, "Bad opcode - %b")                                                           \
    X(11, restart, "Restart")                                                                      \
    X(12, writing_file, "Writing file")                                                            \
    X(13, bad_parse_code, "Bad parse code")                                                        \
    X(14, internal_error, "Internal error")                                                        \
    X(15, not_an_index, "Can't use as an index")                                                   \
    X(16, read_only_property, "Attempt to set a read-only property %V")                            \
    X(17, write_only_property, "Attempt to get a write-only property %V")                          \
    X(18, file_not_found, "File not found - %S")                                                   \
    X(19, cannot_create_instance, "Can't create an instance")                                      \
    X(20, no_property, "Object %V has no property - %V")                                           \
    X(21, stack_empty, "Stack empty - %V")                                                         \
    X(22, bad_bytecode_format, "Wrong bytecode format in %S")                                      \
    X(23, bad_file_version, "Wrong obj file version number - %i")                                  \
    X(24, bad_value, "Bad value - %V")                                                             \
    X(25, regexp_error, "RegExp error - %s")                                                       \
    X(26, io_error, "IO error - %s")                                                               \
    X(27, io_timeout, "IO timeout")                                                                \
    X(28, not_supported, "%V does not support %s")                                                 \
    X(29, not_available, "operation %s is not available")                                          \
    X(30, already_defined, "const, var or method %s already defined")                              \
    X(31, message, "%s")                                                                           \
    X(32, wide_message, "%S")                                                                      \
    X(33, native_message, "%s")                                                                    \
    X(34, no_matching_form, "No form of %V takes these arguments")                                 \
    X(35, assertion_failed, "Assertion failed on %V")                                              \
    X(36, assertion_failed_with, "Assertion failed on %V:%V")                                      \
    X(37, sealed, "Object %V is sealed")                                                           \
    X(38, frozen, "Object %V is frozen")                                                           \
    X(256, caller_message, nullptr)                                                                \
    X(4096, bad_syntax, "bad syntax : %s\nline:%S\nhere:%s\nfile:(%M(%L))")                        \
    X(4097, store_into_constant, "Attempt to store into a constant")                               \
    X(4098, too_much_code, "Too much code")                                                        \
    X(4099, too_many_literals, "Too many literals")                                                \
    X(4100, not_an_lvalue, "Expresion is not an l-value")                                          \
    X(8192, thrown, nullptr)

// Each value is written out in its row, so moving rows leaves the numbers alone and gaps, such as
// the one from 38 to 256, cost nothing: error_message_text searches the table by code and does not
// index it. Changing a number is visible outside the C++ code, because VM::make_error stores it as
// an integer in the fourth slot of the Error object. The int32_t base matches that cast, and lets
// the type hold a number that has no row, which then formats as "Unknown error". Two rows sharing
// a number would still compile, and the search would answer the first one's text.
enum class qrl_error : int32_t {
// Keeps the first two columns and drops the text: the row for 8 becomes index_out_of_bounds = 8,
// and the comma left after the last row is legal in an enumerator list. The second column must
// therefore be a unique C++ identifier; being scoped by the enum class, names such as exit and
// message do not clash with functions or variables.
#define QRL_ERROR_ENUMERATOR(code, name, message) name = code,
    // The macro's name is passed without parentheses, so it expands only where the table applies X
    // to a row. The error table in errors.cpp passes its own row macro the same way, so a new row
    // reaches both. A row's text also fixes the order of the arguments at the raise:
    // format_message takes them from left to right, %M and %L take none, and an argument of the
    // wrong kind is used up and prints nothing. For code 6, raise_expected_type passes the value
    // for %V first and then the type name for %s.
    QRL_ERROR_CODES(QRL_ERROR_ENUMERATOR)
#undef QRL_ERROR_ENUMERATOR
};

// The message text of a code; "Unknown error" for a code without one.
const char* error_message_text(qrl_error code);

} // namespace qrl
