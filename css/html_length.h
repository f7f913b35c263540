// CSS lengths and the two-length size values of style records: a unit code and a 32-bit
// number, and a primary and a secondary length.
#pragma once

#include <cstdint>

namespace html {

// Unit codes of a length. em, ex, in, cm, mm, pt, pc and dip hold thousandths of the unit; px,
// flex (100 = one share), number, keyword and cell hold plain integers; percent holds the whole
// percent in its low 16 bits and a base selector in its high 16 bits.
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

// Keyword values that size values carry with the keyword unit.
enum length_keyword : int32_t {
    keyword_auto = 1,
    keyword_none = 10,
    keyword_max_content = 12,
    keyword_min_content = 13,
};

struct length_value {
    int32_t unit = unit_undefined;
    int32_t value = 0;

    constexpr length_value() = default;
    constexpr length_value(int32_t u, int32_t v) : unit(u), value(v) {}

    constexpr bool is_undefined() const { return unit == unit_undefined; }
    constexpr bool is_keyword(int32_t keyword) const {
        return unit == unit_keyword && value == keyword;
    }
    void set_pixels(int32_t pixels) {
        unit = unit_px;
        value = pixels;
    }
    // Defined and neither a percentage nor a flex share.
    constexpr bool is_fixed() const {
        return unit != unit_undefined && unit != unit_percent && unit != unit_flex;
    }

    constexpr bool operator==(const length_value& o) const {
        return unit == o.unit && value == o.value;
    }
    constexpr bool operator!=(const length_value& o) const { return !(*this == o); }
};

// The form of every CSS dimension in a style record; unset while the primary unit is 0.
struct size_value {
    length_value primary;
    length_value secondary;

    constexpr bool is_undefined() const { return primary.is_undefined(); }
    void clear() { *this = size_value(); }
    static size_value from_pixels(int32_t pixels) {
        size_value v;
        v.primary.set_pixels(pixels);
        return v;
    }

    constexpr bool operator==(const size_value& o) const {
        return primary == o.primary && secondary == o.secondary;
    }
    constexpr bool operator!=(const size_value& o) const { return !(*this == o); }
};

// The pixels of a length against a base: px as they are, a percentage of the base; other
// units, which need a font or a resolution, count 0 until the style's length conversion
// resolves them.
inline int32_t pixels_of(const length_value& l, int32_t base) {
    if (l.unit == unit_px) return l.value;
    if (l.unit == unit_percent) return int32_t(int64_t(base) * (l.value & 0xFFFF) / 100);
    return 0;
}
inline int32_t pixels_of(const size_value& s, int32_t base) {
    return pixels_of(s.primary, base);
}

} // namespace html
