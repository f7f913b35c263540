// What the host programs read from their command lines alike: a "WxH" size, whether an input
// names a URL, and a local file's path as the engine's file loading takes it.
#pragma once

#include <string>

namespace render_tool {

// "WxH" with each side from 1 to 16384.
bool parse_size(const std::string& text, int& width, int& height);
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
