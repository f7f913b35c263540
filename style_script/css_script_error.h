// The exceptions of the CSS-script compiler and machine: a numbered message and the source line
// where it arose.
#pragma once

#include "core/tool_string.h"

#include <cstdint>
#include <exception>

namespace tool {
namespace eval {

// Longest message text the compiler and the machine format (longer texts are cut).
constexpr int error_message_limit = 1023;

// Raised by the compiler for the first syntax error; the compilation ends there.
struct parse_error : std::exception {
    int32_t code = 0;
    string message;
    int32_t line = 0;

    parse_error(int32_t code_, const string& message_, int32_t line_)
        : code(code_), message(message_), line(line_) {}
    const char* what() const noexcept override { return message.c_str(); }
};

// Raised by the machine; it unwinds to the caller of the run.
struct runtime_error : std::exception {
    int32_t code = 0;
    string message;
    int32_t line = 0;

    runtime_error(int32_t code_, const string& message_, int32_t line_)
        : code(code_), message(message_), line(line_) {}
    const char* what() const noexcept override { return message.c_str(); }
};

// Formats a message pattern into at most error_message_limit bytes of UTF-8: "%S" takes the
// UTF-16 text, "%x" the number in hexadecimal, "%%" a percent sign; nothing else is special.
string format_message(const char* pattern, const char16_t* text, int text_length, uint32_t number);

} // namespace eval
} // namespace tool
