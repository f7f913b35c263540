// What the host programs share: their exit codes and failure messages, and what they read from
// their command lines alike (a "WxH" size, whether an input names a URL, a local file's path as
// the engine's file loading takes it).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace render_tool {

// The exit codes of the host programs, one per kind of failure.
enum exit_code {
    exit_done = 0,
    exit_usage = 1,
    exit_unreadable_input = 2,
    exit_load_failed = 3,
    exit_bad_events = 4,
    exit_png_failed = 5,
    exit_engine_failed = 6,
    exit_display_failed = 7,
};

// Prints "program: message" to the standard error, and the usage after a usage fault; answers
// the code.
int fail(const char* program, const char* usage, exit_code code, const std::string& message);

// "WxH" with each side from 1 to 16384.
bool parse_size(const std::string& text, int& width, int& height);
// parse_size with the message for a bad size.
bool read_size(const std::string& text, int& width, int& height, std::string& message);

// An option "--name VALUE" of a command line: take reads the value, answering false with a
// message for a bad one.
struct command_option {
    const char* name;
    std::function<bool(const std::string& value, std::string& message)> take;
};
// Reads the command line: its options, and the other arguments in order ("-" is one of them).
// False with the message for an unknown option, a missing or bad value.
bool read_command_line(int argc, char** argv, const std::vector<command_option>& options,
                       std::vector<std::string>& positional, std::string& message);
// Whether the text starts with a URL scheme of at least two characters ("c:" is no scheme).
bool has_scheme(const std::string& text);
// The absolute path of a readable regular file, escaped for the engine's file loading, which
// percent-decodes paths and reads "?" and "#" as the start of a query or fragment. False with
// the message when the file cannot be read.
bool local_input(const std::string& path, std::string& out, std::string& message);
// Whether the command line is "--help" or "-h" alone; then the usage is printed.
bool asked_for_help(int argc, char** argv, const char* usage);
// UTF-8 text as UTF-16.
std::u16string utf16(const std::string& text);

} // namespace render_tool
