// Message formatting of the CSS-script errors.
#include "style_script/css_script_error.h"

#include "core/tool_utf.h"

namespace tool {
namespace eval {

// Copies the pattern byte by byte and expands its escapes, measuring the room left before each
// addition, so an inserted text is shortened to what still fits.
string format_message(const char* pattern, const char16_t* text, int text_length, uint32_t number) {
    string out;
    auto room = [&] { return error_message_limit - out.length(); };
    for (const char* p = pattern; *p && room() > 0; ++p) {
        // A percent sign that ends the pattern is copied as it stands, so the step past it below
        // cannot skip the terminator.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        if (*p == 'S') {
            const string utf8 = to_utf8(text, text_length);
            out.append(utf8.c_str(), utf8.length() < room() ? utf8.length() : room());
        } else if (*p == 'x') {
            const string hex = string::format("%x", unsigned(number));
            out.append(hex.c_str(), hex.length() < room() ? hex.length() : room());
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace eval
} // namespace tool
