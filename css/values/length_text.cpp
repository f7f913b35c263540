// The text parser of CSS lengths and the text form of a length.
#include "dom/html_length.h"

#include "core/tool_geometry.h"
#include "core/tool_slice.h"
#include "css/values/keyword_text.h"

#include <cstring>
#include <iterator>

namespace html {

namespace {

bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The text's leading decimal integer: white space, a sign, then digits up to the first other
// character, saturating at the 32-bit limits; 0 without digits.
int32_t leading_integer(const char* text, int length) {
    int i = 0;
    while (i < length && is_space(text[i]))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t n = 0;
    for (; i < length && is_digit(text[i]); ++i)
        if (n <= INT64_C(1) << 40) n = n * 10 + (text[i] - '0');
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

// Reads the number at the front of the text: white space, sign, digits, fraction, exponent.
// False when the text has no digit there; else the number and the position after it.
bool read_number(const char* text, int length, double& number, int& end) {
    int i = 0;
    while (i < length && is_space(text[i]))
        ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
    if (!(i < length &&
          (is_digit(text[i]) || (text[i] == '.' && i + 1 < length && is_digit(text[i + 1])))))
        return false;
    // The number's own characters are ASCII: widen them for the engine's double reader.
    int stop = i;
    while (stop < length && (is_digit(text[stop]) || text[stop] == '.' || text[stop] == 'e' ||
                             text[stop] == 'E' || text[stop] == '+' || text[stop] == '-'))
        ++stop;
    // A short number (any real one) is widened on the stack.
    char16_t local[64];
    tool::array<char16_t> long_text;
    char16_t* wide = local;
    if (stop + 1 > int(std::size(local))) {
        long_text.set_size(stop + 1);
        wide = long_text.head();
    }
    for (int k = 0; k < stop; ++k)
        wide[k] = char16_t(static_cast<unsigned char>(text[k]));
    wide[stop] = 0;
    const char16_t* after = nullptr;
    number = tool::parse_double_wide(wide, &after);
    end = int(after - wide);
    return true;
}

bool starts_with(const char* text, int length, const char* prefix) {
    int n = int(std::strlen(prefix));
    return length >= n && std::memcmp(text, prefix, size_t(n)) == 0;
}

struct keyword_length {
    const char* text;
    int32_t unit;
    int32_t value;
};

// Texts that stand for a length without a number; compared exactly.
const keyword_length keyword_lengths[] = {
    {"*", unit_flex, 100},
    {"xx-small", unit_keyword, keyword_xx_small},
    {"x-small", unit_keyword, keyword_x_small},
    {"small", unit_keyword, keyword_small},
    {"medium", unit_keyword, keyword_medium},
    {"large", unit_keyword, keyword_large},
    {"x-large", unit_keyword, keyword_x_large},
    {"xx-large", unit_keyword, keyword_xx_large},
    {"smaller", unit_number, -1},
    {"larger", unit_number, 1},
    {"thin", unit_keyword, keyword_thin},
    {"thick", unit_keyword, keyword_thick},
    {"auto", unit_keyword, keyword_auto},
    {"none", unit_keyword, keyword_none},
    {"inherit", unit_keyword, keyword_inherit},
    {"min-intrinsic", unit_keyword, keyword_min_intrinsic},
    {"max-intrinsic", unit_keyword, keyword_max_intrinsic},
    {"system-scrollbar-height", unit_keyword, keyword_system_scrollbar_height},
    {"system-scrollbar-width", unit_keyword, keyword_system_scrollbar_width},
    {"system-small-icon-height", unit_keyword, keyword_system_small_icon_height},
    {"system-small-icon-width", unit_keyword, keyword_system_small_icon_width},
    {"system-border-width", unit_keyword, keyword_system_border_width},
    {"system-3d-border-width", unit_keyword, keyword_system_3d_border_width},
    {"ui-scale", unit_keyword, keyword_ui_scale},
};

// A number with a suffix: the unit and whether the number counts in thousandths.
struct suffix_unit {
    const char* suffix;
    int32_t unit;
};
const suffix_unit thousandth_suffixes[] = {
    {"pt", unit_pt}, {"em", unit_em}, {"ex", unit_ex}, {"in", unit_in},
    {"cm", unit_cm}, {"mm", unit_mm}, {"pc", unit_pc},
};

void set_length(size_value& out, int32_t unit, int32_t value) {
    out.clear();
    out.primary.unit = unit;
    out.primary.value = value;
}

} // namespace

void parse_length_text(size_value& out, const char* text, int length) {
    out.clear();
    if (!text || length <= 0) return;
    double number = 0;
    int end = 0;
    if (!read_number(text, length, number, end)) {
        for (const keyword_length& k : keyword_lengths)
            if (k.text[0] == text[0] && keyword_is(tool::chars(text, length), k.text)) {
                set_length(out, k.unit, k.value);
                return;
            }
        return;
    }
    const char* c = text + end;
    const int r = length - end;
    if (r == 0) {
        set_length(out, unit_px, leading_integer(text, length));
        return;
    }
    for (int k = 0; k < 3; ++k) // pt, em, ex come before the percent forms
        if (starts_with(c, r, thousandth_suffixes[k].suffix)) {
            set_length(out, thousandth_suffixes[k].unit, tool::saturate_to_int32(number * 1000));
            return;
        }
    if (*c == '%') {
        if (r >= 2 && c[1] == '%')
            set_length(out, unit_flex, tool::saturate_to_int32(number));
        else
            out.set_percent(tool::saturate_to_int32(number), percent_of_own_direction);
        return;
    }
    for (int k = 3; k < 7; ++k)
        if (starts_with(c, r, thousandth_suffixes[k].suffix)) {
            set_length(out, thousandth_suffixes[k].unit, tool::saturate_to_int32(number * 1000));
            return;
        }
    if (*c == '*') {
        set_length(out, unit_flex, tool::saturate_to_int32(number * 100));
        return;
    }
    if (*c == '#') {
        set_length(out, unit_cell, leading_integer(text, length));
        return;
    }
    if (starts_with(c, r, "dip")) {
        set_length(out, unit_dip, tool::saturate_to_int32(number * 1000));
        return;
    }
    set_length(out, unit_px, leading_integer(text, length));
}

void parse_length_text(size_value& out, const tool::string& text) {
    parse_length_text(out, text.c_str(), text.length());
}

tool::ustring length_value::to_text() const {
    const char* suffix = nullptr;
    switch (unit) {
    case unit_em:
        suffix = "em";
        break;
    case unit_ex:
        suffix = "ex";
        break;
    case unit_in:
        suffix = "in";
        break;
    case unit_cm:
        suffix = "cm";
        break;
    case unit_mm:
        suffix = "mm";
        break;
    case unit_pt:
        suffix = "pt";
        break;
    case unit_pc:
        suffix = "pc";
        break;
    case unit_dip:
        suffix = "dip";
        break;
    case unit_percent:
        switch (percent_selector()) {
        case percent_of_width:
            return tool::ustring::format(u"width(%d%%)", percent());
        case percent_of_height:
            return tool::ustring::format(u"height(%d%%)", percent());
        default:
            return tool::ustring::format(u"%d%%", percent());
        }
    case unit_flex:
        return tool::ustring::format(u"%d%%%%", value);
    case unit_number:
        return tool::ustring::format(u"%d", value);
    case unit_keyword: {
        const char* name = length_keyword_name(value);
        return name ? tool::ustring(name) : tool::ustring();
    }
    case unit_px:
        return tool::ustring::format(u"%dpx", value);
    case unit_cell:
        return tool::ustring::format(u"%d#", value);
    case unit_calc:
        return tool::ustring(u"calc()");
    default:
        return tool::ustring();
    }
    tool::ustring number = value % 1000 == 0 ? tool::ustring::format(u"%d", value / 1000)
                                             : tool::ustring::format(u"%f", value / 1000.0);
    number += tool::ustring(suffix);
    return number;
}

} // namespace html
