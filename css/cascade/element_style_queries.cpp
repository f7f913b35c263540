// The element's queries of its computed style: margins, borders, paddings and box sizes as
// size values, the margin metrics, margin collapsing, float and z-index.
#include "css/html_style.h"

#include "css/cascade/style_reading.h"
#include "dom/html_element.h"

namespace html {

namespace {

// A margin of an element against a base: its pixels, its flex weight and the pixels of its
// secondary length.
void metrics_of(block* e, const size_value& s, bool horizontal, int base, int& pixels, int& flex,
                int& secondary) {
    // The axis decides which split is used; the base and the three results pass through unchanged,
    // so callers must give the base that belongs to that axis.
    if (horizontal)
        s.split_x(e, base, pixels, flex, secondary);
    else
        s.split_y(e, base, pixels, flex, secondary);
}

size_value border_of(const rect_style& r, int side) {
    // A width counts only with a visible style: 3 pixels declared with style none, or with no
    // style at all, are reported as 0 pixels.
    if (r.border_style[side] == UNDEFINED_INT || r.border_style[side] == border_none)
        return size_value::from_pixels(0);
    return r.border_width[side];
}

// A border or padding on the given side keeps the margin from collapsing, and so does any defined
// flow, which blocks all four sides at once.
bool collapses(const rect_style& r, int side) {
    return !r.has_border_side(side) && !r.has_padding_side(side) && !r.flow.is_defined();
}

} // namespace

// The margin is returned as the resolved style holds it, with its unit and not turned into pixels;
// an undeclared margin comes back undefined. The metrics methods below do the conversion.
size_value block::style_margin_top(view* v) {
    return resolved_style(this, v).rect.margin[side_top];
}
size_value block::style_margin_bottom(view* v) {
    return resolved_style(this, v).rect.margin[side_bottom];
}
size_value block::style_margin_left(view* v) {
    return resolved_style(this, v).rect.margin[side_left];
}
size_value block::style_margin_right(view* v) {
    return resolved_style(this, v).rect.margin[side_right];
}

// The three results come back through the references. Top and bottom are split on the vertical
// axis, left and right on the horizontal one.
void block::margin_top_metrics(view* v, int base, int& pixels, int& flex, int& secondary) {
    metrics_of(this, style_margin_top(v), false, base, pixels, flex, secondary);
}
void block::margin_bottom_metrics(view* v, int base, int& pixels, int& flex, int& secondary) {
    metrics_of(this, style_margin_bottom(v), false, base, pixels, flex, secondary);
}
void block::margin_left_metrics(view* v, int base, int& pixels, int& flex, int& secondary) {
    metrics_of(this, style_margin_left(v), true, base, pixels, flex, secondary);
}
void block::margin_right_metrics(view* v, int base, int& pixels, int& flex, int& secondary) {
    metrics_of(this, style_margin_right(v), true, base, pixels, flex, secondary);
}

// The answer covers only this element's own side. Whether a neighbouring margin may join it has to
// be asked of that neighbour.
bool block::collapses_margin_top(view* v) {
    return collapses(resolved_style(this, v).rect, side_top);
}
bool block::collapses_margin_bottom(view* v) {
    return collapses(resolved_style(this, v).rect, side_bottom);
}
bool block::collapses_margin_left(view* v) {
    return collapses(resolved_style(this, v).rect, side_left);
}
bool block::collapses_margin_right(view* v) {
    return collapses(resolved_style(this, v).rect, side_right);
}

// Unlike margins and paddings, borders pass through border_of, so callers need not check the
// border style themselves.
size_value block::style_border_top(view* v) {
    return border_of(resolved_style(this, v).rect, side_top);
}
size_value block::style_border_bottom(view* v) {
    return border_of(resolved_style(this, v).rect, side_bottom);
}
size_value block::style_border_left(view* v) {
    return border_of(resolved_style(this, v).rect, side_left);
}
size_value block::style_border_right(view* v) {
    return border_of(resolved_style(this, v).rect, side_right);
}

// No test is made here: the padding is handed out as declared, in its own unit.
size_value block::style_padding_top(view* v) {
    return resolved_style(this, v).rect.padding[side_top];
}
size_value block::style_padding_bottom(view* v) {
    return resolved_style(this, v).rect.padding[side_bottom];
}
size_value block::style_padding_left(view* v) {
    return resolved_style(this, v).rect.padding[side_left];
}
size_value block::style_padding_right(view* v) {
    return resolved_style(this, v).rect.padding[side_right];
}

// This is the declared size, which may be a keyword or a flex weight, and not the laid-out width
// in pixels.
size_value block::style_width(view* v) {
    return resolved_style(this, v).rect.width;
}
size_value block::style_height(view* v) {
    return resolved_style(this, v).rect.height;
}
// The limits are reported separately and are not applied to style_width or style_height; the
// caller has to combine them.
size_value block::style_min_width(view* v) {
    return resolved_style(this, v).rect.min_width;
}
size_value block::style_max_width(view* v) {
    return resolved_style(this, v).rect.max_width;
}
size_value block::style_min_height(view* v) {
    return resolved_style(this, v).rect.min_height;
}
size_value block::style_max_height(view* v) {
    return resolved_style(this, v).rect.max_height;
}

int block::float_code(view* v) {
    int32_t code = resolved_style(this, v).rect.float_code;
    // The undefined marker is turned into 0, so callers can test the code directly.
    return code == UNDEFINED_INT ? 0 : code;
}

int block::z_index(view* v) {
    int32_t z = resolved_style(this, v).rect.z_index;
    // An undeclared z-index and a declared 0 both give 0 and cannot be told apart here; negative
    // values pass through.
    return z == UNDEFINED_INT ? 0 : z;
}

} // namespace html
