// Lengths of the style as layout reads them: pixels held within the layout bound, flex weights,
// the unset and overflow tests, and the used border width of a side.
#pragma once

#include "css/html_style.h"
#include "dom/html_element.h"
#include "layout/box/flex_distributor.h"

namespace html::layout_lengths {

inline int32_t cache_or_zero(int32_t v) {
    return v == UNDEFINED_SIZE ? 0 : v;
}
inline bool is_set(const size_value& s) {
    return !s.primary.is_undefined();
}
inline bool is_flex(const size_value& s) {
    return s.primary.unit == unit_flex;
}
inline bool is_percent(const size_value& s) {
    return s.primary.unit == unit_percent;
}
inline bool is_keyword(const size_value& s, int32_t keyword) {
    return s.primary.is_keyword(keyword);
}
// The weight of a flex length; 0 for anything else.
inline int32_t flex_weight(const size_value& s) {
    return is_flex(s) && s.primary.value > 0 ? s.primary.value : 0;
}
// An overflow code that is set and above the given code.
inline bool overflow_above(int32_t code, int32_t above) {
    return code != UNDEFINED_INT && code > above;
}
inline bool floats(const rect_style& r) {
    return r.float_code != UNDEFINED_INT && r.float_code > 0;
}
// A length that is a share of the base it is resolved against.
inline bool relative_length(const size_value& s) {
    int32_t unit = s.primary.unit;
    return unit == unit_percent || unit == unit_flex || unit == unit_calc || unit == unit_cell;
}

// Pixels of the primary length, held within the layout bound; a flex length is 0.
// Unset and pixel lengths, most of a page's edges, need no conversion.
inline int32_t pixels_x(block* e, const size_value& s, int32_t base) {
    if (s.primary.unit == unit_undefined) return 0;
    if (s.primary.unit == unit_px) return bound_layout(s.primary.value);
    return is_flex(s) ? 0 : bound_layout(s.primary.element_pixels_x(e, base));
}
inline int32_t pixels_y(block* e, const size_value& s, int32_t base) {
    if (s.primary.unit == unit_undefined) return 0;
    if (s.primary.unit == unit_px) return bound_layout(s.primary.value);
    return is_flex(s) ? 0 : bound_layout(s.primary.element_pixels_y(e, base));
}
inline int32_t width_pixels(block* e, const size_value& s) {
    return is_flex(s) ? 0 : bound_layout(s.primary.width_pixels(e));
}
inline int32_t height_pixels(block* e, const size_value& s) {
    return is_flex(s) ? 0 : bound_layout(s.primary.height_pixels(e));
}
// Pixels of the secondary length (the base of a flex size value); 0 without one.
inline int32_t secondary_x(block* e, const size_value& s, int32_t base) {
    if (s.secondary.is_undefined() || s.secondary.unit == unit_flex) return 0;
    return bound_layout(s.secondary.element_pixels_x(e, base));
}

// The border width of a side as a length: only a side whose style is set and not none has
// one; a set style without a width has the keyword medium.
inline size_value border_length(const rect_style& r, int side) {
    int32_t style = r.border_style[side];
    if (style == UNDEFINED_INT || style == border_none) return size_value::from_pixels(0);
    if (!is_set(r.border_width[side])) {
        size_value medium;
        medium.primary = length_value(unit_keyword, keyword_medium);
        return medium;
    }
    return r.border_width[side];
}

// The edges (margins, borders, paddings) or widths resolve against the container's size. A
// border's length is relative only when its width is (border_length).
inline bool box_depends_on_base(const rect_style& r) {
    for (int side = 0; side < 4; ++side) {
        if (relative_length(r.margin[side]) || relative_length(r.padding[side])) return true;
        int32_t style = r.border_style[side];
        if (style != UNDEFINED_INT && style != border_none && relative_length(r.border_width[side]))
            return true;
    }
    return relative_length(r.width) || relative_length(r.min_width) || relative_length(r.max_width);
}

} // namespace html::layout_lengths
