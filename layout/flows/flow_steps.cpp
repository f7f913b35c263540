// The steps the horizontal, wrapping, grid and stack flows share.
#include "layout/flows/flow_steps.h"

#include "css/cascade/style_reading.h"
#include "dom/html_blocks.h"
#include "layout/box/html_layout_lengths.h"

namespace html::flow_steps {

namespace ll = layout_lengths;

// Turns the styles and boxes of children into the plain numbers that the flows calculate with:
// display tests, edge sums, distributor parts and alignment offsets. Nothing is kept between
// calls. The steps that take a view read the resolved style, while the edge sums read the margins,
// borders and paddings the box holds at that moment, so those must be up to date before a sum is
// asked for.
int resolved_flow_display(view* v, block* e) {
    e->resolve_style(v);
    return e->flow_display(v);
}

bool has_display(view* v, block* e) {
    int32_t display = resolved_style(e, v).rect.display;
    // This looks at the style's own value, where resolved_flow_display asks the element how it
    // takes part in the flow.
    return display != UNDEFINED_INT && display != display_none;
}

bool is_collapsed(view* v, block* e) {
    return resolved_style(e, v).rect.visibility == visibility_collapse;
}

bool is_moving_or_copying(const block* e) {
    return e->state.has(STATE_MOVING) || e->state.has(STATE_COPYING);
}

bool is_sized_externally(const block* e) {
    return (e->flags & sized_externally) != 0;
}

int64_t horizontal_edges(const block* e) {
    // Widening the first term makes the whole sum 64-bit, so large edges cannot overflow. Negative
    // margins reduce it.
    return int64_t(e->margins.left) + e->borders.left + e->paddings.left + e->paddings.right +
           e->borders.right + e->margins.right;
}

int64_t vertical_edges(const block* e) {
    return int64_t(e->margins.top) + e->borders.top + e->paddings.top + e->paddings.bottom +
           e->borders.bottom + e->margins.bottom;
}

int64_t horizontal_frame(const block* e) {
    return int64_t(e->borders.left) + e->paddings.left + e->paddings.right + e->borders.right;
}

int min_outer_height(view* v, block* e) {
    tool::handle<html::style> s = e->get_style(v);
    const rect_style& r = s->rect;
    int64_t h = e->get_min_height(v);
    // Flex edges are left out because their size comes from sharing out space, not from a fixed
    // need. Positive margins are left out as well: minimum 40, borders 1 and 1, paddings 5 and 5,
    // margins 10 and -3 give 40 + 12 - 3 = 49.
    if (!ll::is_flex(r.border_width[side_top])) h += e->borders.top;
    if (!ll::is_flex(r.padding[side_top])) h += e->paddings.top;
    if (!ll::is_flex(r.padding[side_bottom])) h += e->paddings.bottom;
    if (!ll::is_flex(r.border_width[side_bottom])) h += e->borders.bottom;
    h += negative(e->margins.top) + negative(e->margins.bottom);
    return bound_layout(h);
}

int height_limit(view* v, block* e) {
    // The last argument is the value that stands in when the style sets no maximum.
    return e->get_max_height(v, true, e->min_intrinsic_height(v));
}

int width_limit(view* v, block* e) {
    return e->get_max_width(v, true, e->max_intrinsic_width(v));
}

part horizontal_part(block* e, const size_value& length, int32_t base) {
    part p;
    p.pixels = ll::pixels_x(e, length, base);
    p.flex = ll::flex_weight(length);
    p.secondary = ll::secondary_x(e, length, base);
    return p;
}

part vertical_part(block* e, const size_value& length, int32_t base) {
    part p;
    p.pixels = ll::pixels_y(e, length, base);
    p.flex = ll::flex_weight(length);
    // A secondary length that is unset or itself flex has no pixel value, and the part keeps 0.
    if (!length.secondary.is_undefined() && length.secondary.unit != unit_flex)
        p.secondary = bound_layout(length.secondary.element_pixels_y(e, base));
    return p;
}

part vertical_gap(view* v, block* container, block* previous, block* next) {
    part p;
    // Starting from 0 means that an output the container leaves alone reads as no gap. A negative
    // flex weight is cut to 0 below.
    int gap = 0, flex = 0, secondary = 0;
    container->vertical_gap(v, previous, next, gap, flex, secondary);
    p.pixels = bound_layout(gap);
    p.flex = flex < 0 ? 0 : flex;
    p.secondary = bound_layout(secondary);
    return p;
}

part horizontal_gap(view* v, block* container, block* previous, block* next) {
    part p;
    int gap = 0, flex = 0, secondary = 0;
    container->horizontal_gap(v, previous, next, gap, flex, secondary);
    p.pixels = bound_layout(gap);
    p.flex = flex < 0 ? 0 : flex;
    p.secondary = bound_layout(secondary);
    return p;
}

part horizontal_gap_rtl(view* v, block* container, block* previous, block* next) {
    part p;
    int gap = 0, flex = 0, secondary = 0;
    // A container calculates its own right-to-left gap. For other blocks the ordinary gap is asked
    // with the neighbours swapped, since in this direction the next child stands to the left of
    // the previous one.
    if (block* c = container->as_container())
        static_cast<block_container*>(c)->horizontal_gap_rtl(v, previous, next, gap, flex,
                                                             secondary);
    else
        container->horizontal_gap(v, next, previous, gap, flex, secondary);
    p.pixels = bound_layout(gap);
    p.flex = flex < 0 ? 0 : flex;
    p.secondary = bound_layout(secondary);
    return p;
}

int32_t vertical_align_of(const html::style& s) {
    int32_t display = s.rect.display;
    // Tested before the style's own vertical-align, which therefore has no effect on an inline or
    // inline-block container.
    if (display == display_inline || display == display_inline_block) return align_top;
    int32_t align = s.rect.vertical_align;
    return align == 0 || align == UNDEFINED_INT ? int32_t(align_baseline) : align;
}

int64_t vertical_offset(int32_t align, int64_t free) {
    // Negative free space is offset too: -7 gives -3 for middle and -7 for bottom, so oversized
    // content sticks out above. Baseline gets 0, the same as top.
    if (align == align_middle) return free / 2;
    if (align == align_bottom) return free;
    return 0;
}

void align_horizontally(view* v, const html::style& container_style, block* child, int32_t w) {
    enum { align_auto = 0, align_left = 1, align_center = 2, align_right = 3 };
    int32_t a = container_style.rect.horizontal_align;
    // The direction is the child's, not the container's, so children of one container can go to
    // different sides.
    if (a == align_auto && resolved_style(child, v).chars.direction == direction_rtl)
        a = align_right;
    int64_t free = int64_t(w) - child->content_size.width - horizontal_edges(child);
    // Without this a child wider than the container would be moved left of its start when centred
    // or aligned right.
    if (free < 0 && !ll::overflow_above(container_style.rect.overflow_x, overflow_none)) free = 0;
    // The content origin lies inside the child's left edges. With w = 300, content width 200 and
    // edges of 10 on each side, free is 80 and x is 10: left gives 10, centre 50 and right 90. Any
    // other alignment code leaves the origin unchanged.
    int64_t x = int64_t(child->margins.left) + child->borders.left + child->paddings.left;
    if (a == align_auto || a == align_left)
        child->content_origin.x = bound_layout(x);
    else if (a == align_center)
        child->content_origin.x = bound_layout(x + free / 2);
    else if (a == align_right)
        child->content_origin.x = bound_layout(x + free);
}

void widen(gool::range& into, const gool::range& with) {
    // An empty range still has a start and an end, and comparing against those would stretch the
    // result to places nothing covers.
    if (into.is_empty()) {
        into = with;
        return;
    }
    if (with.start < into.start) into.start = with.start;
    if (with.end > into.end) into.end = with.end;
}

} // namespace html::flow_steps
