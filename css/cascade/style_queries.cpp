// Queries of a computed style record used by the element model's layout support.
#include "css/html_style.h"

namespace html {

namespace {

// Lengths in other units count as 0, so fixed and flexible sides can be summed without a check.
int32_t flex_amount(const size_value& s) {
    return s.primary.unit == unit_flex ? s.primary.value : 0;
}

// Adds margin, border and padding of two opposite sides. With both margins auto, which
// compute_style turns into 100 flex units each, and nothing else flexible, the sum is 200.
int32_t frame_flex(const rect_style& r, int first, int second) {
    return flex_amount(r.margin[first]) + flex_amount(r.border_width[first]) +
           flex_amount(r.padding[first]) + flex_amount(r.margin[second]) +
           flex_amount(r.border_width[second]) + flex_amount(r.padding[second]);
}

} // namespace

int32_t style::horizontal_frame_flex() const {
    return frame_flex(rect, side_left, side_right);
}

int32_t style::vertical_frame_flex() const {
    return frame_flex(rect, side_top, side_bottom);
}

// Returns the first match, or a default-constructed value when the name is absent; the parent's
// record is not searched.
tool::value style::find_custom_property(uint32_t name_id) const {
    for (const custom_property& p : custom_properties)
        if (p.name_id == name_id) return p.value;
    return tool::value();
}

} // namespace html

namespace html {

namespace {

// Unset and an explicit none both paint nothing.
bool paints(const length_value& l) {
    return !l.is_undefined() && !l.is_keyword(keyword_none);
}

} // namespace

bool style::has_decoration_paint() const {
    int32_t code = rect.decoration_code[0];
    if (code == UNDEFINED_INT || code < 2) return false;
    const length_value* p = rect.decoration_paint;
    // The first two paints count only as a pair, while the third or fourth suffices alone.
    if (paints(p[0]) && paints(p[1])) return true;
    if (paints(p[2])) return true;
    return paints(p[3]);
}

} // namespace html
