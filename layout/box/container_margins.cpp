// Margins of containers: margin collapsing, the gaps between adjacent children (vertical,
// horizontal and right to left) with the edges through which margins pass and the border
// spacing, and a container's own top and bottom margins collapsed with its first and last
// child's.
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/flow_layout.h"

namespace html {

namespace ll = layout_lengths;

namespace {

// The larger positive part plus the more negative part: two positive margins give the larger,
// two negative the more negative, one of each their sum.
int32_t collapse_margins(int32_t a, int32_t b) {
    int64_t positive = a > b ? a : b;
    if (positive < 0) positive = 0;
    int64_t negative = a < b ? a : b;
    if (negative > 0) negative = 0;
    return bound_layout(positive + negative);
}

// Whether the element's margin on a side passes through its edge to a neighbour: no
// clipping, float, positioning, clearance or flow; a block or list-item display; no border
// or padding on the side; and a margin that is set, not zero and not flexible.
bool margin_passes(view* v, block* e, int side) {
    const rect_style& r = resolved_style(e, v).rect;
    if (ll::overflow_above(r.overflow_y, overflow_visible)) return false;
    if (ll::floats(r)) return false;
    if (r.display != display_block && r.display != display_list_item) return false;
    if (r.has_border_side(side) || r.has_padding_side(side)) return false;
    const size_value& margin = r.margin[side];
    if (!ll::is_set(margin) || ll::is_flex(margin) || margin.primary.value == 0) return false;
    if (r.position != UNDEFINED_INT && r.position != position_static) return false;
    if (r.clear != UNDEFINED_INT && r.clear != 0) return false;
    return !r.flow.is_defined();
}

struct gap_parts {
    int pixels = 0, flex = 0, secondary = 0;
};

void combine(gap_parts& out, const gap_parts& a, const gap_parts& b) {
    out.pixels = collapse_margins(a.pixels, b.pixels);
    out.flex = a.flex > b.flex ? a.flex : b.flex;
    out.secondary = a.secondary > b.secondary ? a.secondary : b.secondary;
}

// Each result becomes at least the matching part of the spacing.
void apply_spacing(gap_parts& out, const gap_parts& spacing) {
    if (out.pixels < spacing.pixels) out.pixels = spacing.pixels;
    if (out.flex < spacing.flex) out.flex = spacing.flex;
    if (out.secondary < spacing.secondary) out.secondary = spacing.secondary;
}

void write(const gap_parts& g, int& pixels, int& flex, int& secondary) {
    pixels = g.pixels;
    flex = g.flex;
    secondary = g.secondary;
}

// The first (last) child that is not a null slot.
block* end_child(block* e, bool first) {
    int n = e->children.size();
    for (int i = 0; i < n; ++i) {
        block* c = e->children[first ? i : n - 1 - i].ptr();
        if (c) return c;
    }
    return nullptr;
}

// A child's margin metrics on one side, and a length's split along one axis.
using margin_metrics = void (block::*)(view*, int, int&, int&, int&);
using length_split = void (size_value::*)(block*, int32_t, int32_t&, int32_t&, int32_t&, int) const;

// The previous child's trailing margin collapsed with the next child's leading one, each
// measured against the base when that child is there.
gap_parts neighbour_margins(view* v, int base, block* previous, margin_metrics trailing,
                            block* next, margin_metrics leading) {
    gap_parts a, b, g;
    if (previous) (previous->*trailing)(v, base, a.pixels, a.flex, a.secondary);
    if (next) (next->*leading)(v, base, b.pixels, b.flex, b.secondary);
    combine(g, a, b);
    return g;
}

// Between two children the gap is at least the container's border spacing on the axis.
void apply_border_spacing(view* v, block* container, int base, block* previous, block* next,
                          size_value rect_style::*spacing, length_split split, gap_parts& g) {
    const size_value& length = resolved_style(container, v).rect.*spacing;
    if (!previous || !next || !ll::is_set(length)) return;
    gap_parts parts;
    (length.*split)(container, base, parts.pixels, parts.flex, parts.secondary, 0);
    apply_spacing(g, parts);
}

// The horizontal gap, the previous child's trailing side and the next child's leading side
// taken from the line's direction.
void row_gap(view* v, block* container, block* previous, margin_metrics trailing, block* next,
             margin_metrics leading, int& pixels, int& flex, int& secondary) {
    int base = container->content_size.width;
    gap_parts g = neighbour_margins(v, base, previous, trailing, next, leading);
    apply_border_spacing(v, container, base, previous, next, &rect_style::border_spacing_x,
                         &size_value::split_x, g);
    write(g, pixels, flex, secondary);
}

// A container's margin at one end, collapsed with its end child's margin there when the
// margin passes through the container's edge: the end child's own metrics, one level down.
void collapse_with_end_child(view* v, block* container, bool first, margin_metrics metrics,
                             int& pixels) {
    block* child = end_child(container, first);
    if (!child || !margin_passes(v, container, first ? side_top : side_bottom)) return;
    if (resolved_style(container, v).rect.flow.kind() != 0) return;
    int32_t clear = resolved_style(child, v).rect.clear;
    if (clear != UNDEFINED_INT && clear != 0) return;
    layout_depth_scope depth;
    if (depth.too_deep()) return;
    int child_pixels = 0, child_flex = 0, child_secondary = 0;
    (child->*metrics)(v, container->content_size.height, child_pixels, child_flex, child_secondary);
    pixels = collapse_margins(child_pixels, pixels);
}

} // namespace

void block_container::vertical_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                                   int& secondary) {
    int base = content_size.height;
    gap_parts g = neighbour_margins(v, base, previous, &block::margin_bottom_metrics, next,
                                    &block::margin_top_metrics);
    if (g.flex == 0 && g.pixels > 0) {
        if (!previous && next && margin_passes(v, this, side_top) &&
            margin_passes(v, next, side_top))
            g = gap_parts();
        else if (!next && previous && margin_passes(v, this, side_bottom) &&
                 margin_passes(v, previous, side_bottom))
            g = gap_parts();
    }
    apply_border_spacing(v, this, base, previous, next, &rect_style::border_spacing_y,
                         &size_value::split_y, g);
    write(g, pixels, flex, secondary);
}

void block_container::horizontal_gap(view* v, block* previous, block* next, int& pixels, int& flex,
                                     int& secondary) {
    row_gap(v, this, previous, &block::margin_right_metrics, next, &block::margin_left_metrics,
            pixels, flex, secondary);
}

void block_container::horizontal_gap_rtl(view* v, block* previous, block* next, int& pixels,
                                         int& flex, int& secondary) {
    row_gap(v, this, previous, &block::margin_left_metrics, next, &block::margin_right_metrics,
            pixels, flex, secondary);
}

// Nested first (last) children collapse through several levels, each level one call; the
// layout depth bound ends the descent.
void block_container::margin_top_metrics(view* v, int base, int& pixels, int& flex,
                                         int& secondary) {
    block::margin_top_metrics(v, base, pixels, flex, secondary);
    collapse_with_end_child(v, this, true, &block::margin_top_metrics, pixels);
}

void block_container::margin_bottom_metrics(view* v, int base, int& pixels, int& flex,
                                            int& secondary) {
    block::margin_bottom_metrics(v, base, pixels, flex, secondary);
    collapse_with_end_child(v, this, false, &block::margin_bottom_metrics, pixels);
}

} // namespace html
