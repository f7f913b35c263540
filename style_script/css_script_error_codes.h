// The error codes of the CSS script, each with its name and message text: one table for the
// compiler's parse errors and one for the machine's run-time errors, expanded into their
// enumerations and into the message lookups.
#pragma once

#include <cstdint>

namespace html {

// X(code, name, message). "%S" is the token's or the symbol's text, "%x" a number in
// hexadecimal (tool::eval::format_message); "required" takes two texts, the token's name and
// the requirement.
#define CSS_SCRIPT_PARSE_ERRORS(X)                                                                 \
    X(0, unknown_character, "unknown character with code 0x%x")                                    \
    X(1, unexpected_token, "unexpected token '%S'")                                                \
    X(2, required, "got '%S' but required %S")                                                     \
    X(3, not_lvalue, "is not an l-value")                                                          \
    X(4, too_deep, "expression is nested too deeply")                                              \
    X(5, too_many_names, "too many local variables")

#define CSS_SCRIPT_RUNTIME_ERRORS(X)                                                               \
    X(1, not_a_number, "is not a number")                                                          \
    X(2, attribute_read_only, "attribute '%S' not found or is read only")                          \
    X(3, attribute_not_found, "attribute '%S' not found")                                          \
    X(4, state_read_only, "state flag '%S' not found or is read only")                             \
    X(5, state_not_found, "state flag '%S' not found")                                             \
    X(6, function_not_found, "function '%S' not found")                                            \
    X(7, bad_length_unit, "bad length unit value")                                                 \
    X(9, not_enumerable, "left side is not enumerable")                                            \
    X(10, not_a_function, "is not a function")                                                     \
    X(11, constant_not_found, "constant '%S' not found")                                           \
    X(12, argument_count, "wrong number of arguments")                                             \
    X(13, call_depth, "call stack is too deep")                                                    \
    X(14, step_limit, "too many steps")                                                            \
    X(15, string_too_long, "string is too long")

enum css_script_parse_error_code {
#define CSS_SCRIPT_PARSE_ENUMERATOR(code, name, message) css_parse_##name = code,
    CSS_SCRIPT_PARSE_ERRORS(CSS_SCRIPT_PARSE_ENUMERATOR)
#undef CSS_SCRIPT_PARSE_ENUMERATOR
};

enum css_script_runtime_error_code {
#define CSS_SCRIPT_RUNTIME_ENUMERATOR(code, name, message) css_error_##name = code,
    CSS_SCRIPT_RUNTIME_ERRORS(CSS_SCRIPT_RUNTIME_ENUMERATOR)
#undef CSS_SCRIPT_RUNTIME_ENUMERATOR
};

// The message patterns of the codes; the empty text for a code the table does not have.
const char* css_script_parse_message(int code);
const char* css_script_runtime_message(int code);

} // namespace html
