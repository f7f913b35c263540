// Readers of presentational attribute texts.
#include "css/values/attribute_parsers.h"

#include "core/tool_geometry.h"
#include "core/tool_slice.h"
#include "core/tool_wchar.h"
#include "css/color_values.h"

namespace {

// Compares an ASCII keyword with a text without regard to ASCII case.
template <class S>
bool equals_keyword(const S& text, const char* keyword) {
    int n = text.length();
    int i = 0;
    for (; i < n && keyword[i]; ++i) {
        auto c = text[i];
        // Folding touches the text's side alone, so every keyword passed in has to be lower case
        // already.
        if (c >= 'A' && c <= 'Z') c = decltype(c)(c - 'A' + 'a');
        if (c != decltype(c)(keyword[i])) return false;
    }
    // Both have to end at the same place: "to" runs out while "top" still has its "p", which is no
    // match.
    return i == n && keyword[i] == 0;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The decimal integer at the start of an 8-bit text: white space, a sign, digits, saturated
// at the 32-bit limits; digits is set when one was read.
int32_t leading_integer(const tool::string& text, bool& digits) {
    const char* p = text.c_str();
    const char* end = p + text.length();
    while (p < end && is_blank(*p))
        ++p;
    bool negative = false;
    // Either sign is consumed, but at most one, and the digits must follow it directly: "- 5"
    // reads no digits.
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t n = 0;
    digits = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        digits = true;
        // Above 2^32 further digits are dropped: n stays below 5 * 10^10, far from 64-bit overflow
        // yet still beyond the 32-bit limits, so the clamps below see it.
        if (n <= INT64_C(0x100000000)) n = n * 10 + (*p - '0');
    }
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

struct align_row {
    const char* keyword;
    int code;
};

// The order matters: parse_horizontal_align reads the first four rows by index. Horizontal codes
// lie below 16 and vertical ones are multiples of 16; "auto" gives the same 0 as an unknown word.
const align_row align_rows[] = {
    {"left", 1},    {"center", 2},    {"right", 3},        {"justify", 4},   {"top", 16},
    {"middle", 32}, {"bottom", 48},   {"auto", 0},         {"baseline", 64}, {"sub", 112},
    {"super", 128}, {"text-top", 80}, {"text-bottom", 96},
};

} // namespace

int32_t parse_size_attribute_ref(const tool::ustring& text) {
    if (text.is_empty()) return 0x7FFFFFFF;
    int n = 0;
    if (!tool::parse_int_wide(text.c_str(), n)) return 0x7FFFFFFF;
    // Widened to 64 bits so that negating the smallest 32-bit value cannot overflow; the clamp
    // below then brings 2147483648 down to 0x7FFFFFFF.
    int64_t result = n;
    if (text.index_of(u'%') >= 0) result = -result;
    if (result > INT32_MAX) result = INT32_MAX;
    return int32_t(result);
}

int32_t parse_size_attribute(const tool::string& text) {
    if (text.is_empty()) return 0x7FFFFFFF;
    bool digits = false;
    int64_t n = leading_integer(text, digits);
    // The sign is turned once, however many "%" there are: "50%" and "50%%" both give -50.
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '%') {
            n = -n;
            break;
        }
    if (n > INT32_MAX) return INT32_MAX;
    return int32_t(n);
}

int32_t parse_int_attribute(const tool::string& text) {
    if (text.is_empty()) return -32768;
    bool digits = false;
    return leading_integer(text, digits);
}

int32_t parse_int_or_undefined(const tool::ustring& text) {
    if (text.is_empty()) return int32_t(0x80000000);
    bool digits = false;
    int32_t n = leading_integer(tool::string(text), digits);
    // The flag tells a written "0", which is returned, from "abc", for which leading_integer also
    // gives 0.
    return digits ? n : int32_t(0x80000000);
}

double parse_double_or_undefined(const tool::ustring& text) {
    if (text.is_empty()) return tool::UNDEFINED_DOUBLE;
    const char16_t* end = nullptr;
    double d = tool::wcstod(text.c_str(), &end);
    // The end position decides, not the value, since 0 is a number in its own right.
    return end == text.c_str() ? tool::UNDEFINED_DOUBLE : d;
}

int parse_align_keyword(const tool::string& text) {
    for (const align_row& row : align_rows)
        if (equals_keyword(text, row.keyword)) return row.code;
    return 0;
}

// Separate from parse_align_keyword because "center" gives 32 here and 2 there.
int parse_vertical_align_attribute(const tool::string& text) {
    if (equals_keyword(text, "top")) return 16;
    if (equals_keyword(text, "center") || equals_keyword(text, "middle")) return 32;
    if (equals_keyword(text, "bottom")) return 48;
    return 0;
}

int parse_horizontal_align(const tool::ustring& text) {
    if (equals_keyword(text, "inherit")) return -1;
    // Relies on left, center, right and justify being the first four rows of align_rows; a row put
    // before them would change what is accepted here.
    for (int i = 0; i < 4; ++i)
        if (equals_keyword(text, align_rows[i].keyword)) return align_rows[i].code;
    return 0;
}

uint32_t parse_color_attribute(const tool::ustring& text) {
    return html::parse_color_attribute(tool::string(text));
}

void parse_length_attribute(const tool::ustring& text, html::size_value& out) {
    html::parse_length_text(out, tool::string(text));
}
