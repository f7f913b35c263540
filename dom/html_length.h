// CSS lengths and the two-length size values of style records: a unit code and a 32-bit number
// (or a counted calc() expression), their text parser and text forms, their conversions from and
// to tool::value, font-size resolution and the conversions to device pixels. Declared with the
// element tree, whose elements and attributes hold them; the bodies are the style's (css/).
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

class block;

// Unit codes of a length. em, ex, in, cm, mm, pt, pc and dip hold thousandths of the unit; px,
// flex (100 = one share), number, keyword and cell hold plain integers; percent holds the whole
// percent in its signed low 16 bits and a base selector in its high 16 bits; calc holds a
// counted calc() expression.
enum length_unit : int32_t {
    unit_undefined = 0,
    unit_em = 1,
    unit_ex = 2,
    unit_percent = 3,
    unit_flex = 4,
    unit_number = 5,
    unit_keyword = 6,
    unit_px = 7,
    unit_in = 8,
    unit_cm = 9,
    unit_mm = 10,
    unit_pt = 11,
    unit_pc = 12,
    unit_dip = 13,
    unit_cell = 14,
    unit_calc = 15,
};

// Codes of the keyword unit. 4 is both the font size "medium" and the border width "medium";
// 14 to 19 are not used.
enum length_keyword : int32_t {
    keyword_none = 0,
    keyword_xx_small = 1,
    keyword_x_small = 2,
    keyword_small = 3,
    keyword_medium = 4,
    keyword_large = 5,
    keyword_x_large = 6,
    keyword_xx_large = 7,
    keyword_thin = 8,
    keyword_thick = 9,
    keyword_auto = 10,
    keyword_inherit = 11,
    keyword_min_intrinsic = 12,
    keyword_max_intrinsic = 13,
    keyword_system_scrollbar_height = 20,
    keyword_system_scrollbar_width = 21,
    keyword_system_small_icon_height = 22,
    keyword_system_small_icon_width = 23,
    keyword_system_border_width = 24,
    keyword_system_3d_border_width = 25,
    keyword_ui_scale = 26,
};

// Base selectors of a percentage (the high 16 bits of its value).
enum percent_base : int32_t {
    percent_of_own_direction = 0,
    percent_of_width = 1,
    percent_of_height = 2,
};

// The font sizes of the keywords xx-small (1) to xx-large (7), in tenths of a point; index 0
// holds 0 and is never used.
extern const int32_t font_size_steps[8];

// The text of a keyword code; null for codes that name no keyword.
const char* length_keyword_name(int32_t code);

// A length. Invariant: calc holds one counted reference while unit is unit_calc and is null
// otherwise; copying adds a reference, clearing and overwriting release it, and two lengths are
// equal when unit, value and the calc object (by identity) are.
struct length_value {
    int32_t unit = unit_undefined;
    int32_t value = 0;
    tool::resource* calc = nullptr;

    length_value() = default;
    length_value(int32_t u, int32_t v) : unit(u), value(v) {}
    // The copies, moves and clears are inline: a style record holds dozens of lengths, and
    // records are made, copied and dropped by the thousand while sheets are read.
    length_value(const length_value& o) : unit(o.unit), value(o.value), calc(o.calc) {
        if (calc) calc->add_ref();
    }
    length_value(length_value&& o) noexcept : unit(o.unit), value(o.value), calc(o.calc) {
        o.unit = unit_undefined;
        o.value = 0;
        o.calc = nullptr;
    }
    length_value& operator=(const length_value& o) {
        if (this == &o) return *this;
        tool::resource* old = calc;
        unit = o.unit;
        value = o.value;
        calc = o.calc;
        if (calc) calc->add_ref();
        if (old) old->release();
        return *this;
    }
    length_value& operator=(length_value&& o) noexcept {
        if (this == &o) return *this;
        tool::resource* old = calc;
        unit = o.unit;
        value = o.value;
        calc = o.calc;
        o.unit = unit_undefined;
        o.value = 0;
        o.calc = nullptr;
        if (old) old->release();
        return *this;
    }
    ~length_value() {
        if (calc) calc->release();
    }

    // Releases a calc object; the length becomes undefined.
    void clear() {
        tool::resource* old = calc;
        unit = unit_undefined;
        value = 0;
        calc = nullptr;
        if (old) old->release();
    }
    // Holds a new reference to a calc() expression.
    void set_calc(tool::resource* expression);
    // Unit px with the value.
    void set_pixels(int32_t pixels);
    // The form in which presentational attributes keep sizes: 2147483647 leaves the length
    // undefined, a negative number is the percentage of its magnitude, any other one pixels.
    void from_signed(int32_t stored);

    bool is_undefined() const { return unit == unit_undefined; }
    bool is_keyword(int32_t keyword) const { return unit == unit_keyword && value == keyword; }
    // Undefined, or the keyword auto.
    bool is_auto() const { return unit == unit_undefined || is_keyword(keyword_auto); }
    // Defined and neither a percentage nor a flex share.
    bool is_fixed() const {
        return unit != unit_undefined && unit != unit_percent && unit != unit_flex;
    }
    // The signed whole percent of a percentage.
    int32_t percent() const { return int16_t(uint32_t(value) & 0xFFFF); }
    // The base selector of a percentage.
    int32_t percent_selector() const { return int32_t(uint32_t(value) >> 16); }

    bool operator==(const length_value& o) const {
        return unit == o.unit && value == o.value && calc == o.calc;
    }
    bool operator!=(const length_value& o) const { return !(*this == o); }

    // The text form: "1.500000em", "2pt", "50%", "width(50%)", "100%%", "3#", "auto", ...;
    // empty for the undefined unit.
    tool::ustring to_text() const;

    // Pixels with em and ex taken of a resolved font size (thousandths of a point) and
    // percentages of the base. dpi 0 means the screen's resolution.
    int32_t to_pixels(const length_value& font, int32_t base, int dpi = 0) const;
    // As to_pixels; percentages with the height selector are taken of height_base.
    int32_t to_pixels_with_height(const length_value& font, int32_t width_base, int32_t height_base,
                                  int dpi = 0) const;
    // Pixels of a length of the element in the horizontal or vertical direction: em and ex of
    // the element's font size, percentages of the base (0 while the element measures its
    // intrinsic sizes), intrinsic keywords from the element's caches, calc() evaluated.
    int32_t element_pixels_x(block* element, int32_t base, int dpi = 0) const;
    int32_t element_pixels_y(block* element, int32_t base, int dpi = 0) const;
    // element_pixels_x / _y with a percentage's base taken from the parent's box (or the
    // view, or 300 by 150 without either).
    int32_t width_pixels(block* element, int dpi = 0) const;
    int32_t height_pixels(block* element, int dpi = 0) const;
};

// The form of every CSS dimension in a style record: a primary length and a secondary one that
// only the fx() form sets. Unset while the primary unit is 0.
struct size_value {
    length_value primary;
    length_value secondary;

    size_value() = default;
    static size_value from_pixels(int32_t pixels);

    bool is_undefined() const { return primary.is_undefined(); }
    // Releases calc objects; both lengths undefined.
    void clear() {
        primary.clear();
        secondary.clear();
    }
    // Copy-assignment: clear first, then copy.
    void assign(const size_value& other) { *this = other; }
    bool equals(const size_value& other) const { return *this == other; }
    // A new size value whose primary is this value's secondary.
    size_value secondary_value() const;
    // Clears, then sets the primary: number, keyword and px hold v truncated toward zero, the
    // other units v times 1000 truncated; both saturate within 32 bits.
    void set(double v, int32_t unit);
    // Clears, then the primary is the percentage (held to signed 16 bits) with the selector.
    void set_percent(int32_t percent, int32_t selector);
    // Clears, then the primary is unit px with the value.
    void set_pixels(int32_t pixels);
    // Clears, then the primary is length_value::from_signed of the number.
    void from_signed(int32_t stored);

    bool operator==(const size_value& o) const {
        return primary == o.primary && secondary == o.secondary;
    }
    bool operator!=(const size_value& o) const { return !(*this == o); }

    // The reverse of css_value::to_size_value: keyword none null, other keywords their text,
    // a percentage a length of its whole percent, units 1 to 14 a length, undefined and calc
    // undefined.
    tool::value to_value() const;

    // Pixels of an absolute length or of a keyword with a pixel meaning; the fallback for
    // everything else.
    int32_t absolute_pixels(int32_t fallback, int dpi = 0) const;
    // Layout's view of a horizontal (vertical) size: a flex primary gives its weight as flex,
    // any other its pixels as fixed; a secondary length gives its pixels as second.
    void split_x(block* element, int32_t base, int32_t& fixed, int32_t& flex, int32_t& second,
                 int dpi = 0) const;
    void split_y(block* element, int32_t base, int32_t& fixed, int32_t& flex, int32_t& second,
                 int dpi = 0) const;
    // Rewrites a font-size length in place into points (unit pt) against the parent's resolved
    // font size; calc stays as it is.
    void resolve_font_size(const size_value& parent, int dpi = 0);
    // Rewrites a length in place into pixels against a resolved font size.
    void resolve_to_pixels(const length_value& font, int dpi = 0);
};

// Thousandths of a point of a length in one of the absolute units in, cm, mm, pt, pc and dip
// (0 for the other units), saturating within 32 bits.
int32_t absolute_points(const length_value& l);
// Pixels of thousandths of a point at a resolution, rounded half away from zero.
int32_t points_to_pixels(int64_t points, int dpi);
// a * b / c in 64 bits, rounded half away from zero and held within 32 bits (0 for c = 0).
int32_t mul_div(int64_t a, int64_t b, int64_t c);

// Reads CSS length text into out (cleared first; left unset when nothing is recognised).
void parse_length_text(size_value& out, const char* text, int length);
void parse_length_text(size_value& out, const tool::string& text);

namespace css_value {

// Converts a parsed CSS value into a size value; false when the value has no size form. The
// missing marker clears out; the secondary length is kept for integers and lengths.
bool to_size_value(size_value& out, const tool::value& v);
// "inherit" and "auto" in value form: a length of the keyword unit with code 11 or 10.
bool is_inherit(const tool::value& v);
bool is_auto(const tool::value& v);

} // namespace css_value

} // namespace html
