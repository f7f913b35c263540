// The stack flow's two passes: each child across the container's width by the horizontal
// alignment, then down its height with its own flexible vertical parts.
#include "layout/flows/stack_flow.h"

#include "css/html_style.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"

namespace html {

namespace ll = layout_lengths;
using namespace flow_steps;

// Lays children over the same area, so no child pushes the next one down. The width pass measures
// each child, aligns it across, lays out its content and leaves the tallest outer height in the
// container's intrinsic fields. The height pass needs that value as the least extent to align
// within, so it must run second; it gives each child it places a distributor of its own over the
// container's height. Positioned and floated children stay as the width pass left them.
void stack_flow::layout_width(view* v, block* c) {
    tool::handle<html::style> s = c->get_style(v);
    gool::rect area = c->content_rect(v);
    const int32_t W = area.width(), H = area.height();
    if (c->floats) c->floats->reset();
    int64_t min_w = 0, max_w = 0, tallest = 0;
    for (int i = 0; i < c->children.size(); ++i) {
        block* child = c->children[i].ptr();
        if (!child) continue;
        // A collapsed child is still measured and counts in the sizes below, although the height
        // pass skips it.
        if (resolved_flow_display(v, child) == display_none && !is_collapsed(v, child)) continue;
        (void)child->width_pass(v, W, H);
        if (is_sized_externally(child)) {
            child->layout_content_if_needed(v);
            child->set_height(v, child->used_height(v, height_base));
            continue;
        }
        if (child->is_position_absolute(v)) {
            // A positioned child starts below the tallest in-flow child met so far, so its place
            // depends on child order: after siblings 40 and 60 high, with a top margin of 5 and no
            // border or padding, its y is 65.
            child->content_origin =
                gool::point(bound_layout(int64_t(child->margins.left) + child->borders.left +
                                         child->paddings.left),
                            bound_layout(int64_t(child->margins.top) + child->borders.top +
                                         child->paddings.top + tallest));
            continue;
        }
        int32_t min_outer = child->min_outer_width(v), max_outer = child->max_outer_width(v);
        if (min_outer > min_w) min_w = min_outer;
        if (max_outer > max_w) max_w = max_outer;
        child->content_origin.y =
            bound_layout(int64_t(child->margins.top) + child->borders.top + child->paddings.top);
        align_horizontally(v, *s, child, W);
        child->layout_content_if_needed(v);
        int64_t outer = child->used_height(v, 0) + vertical_edges(child);
        if (outer > tallest) tallest = bound_extent(outer);
    }
    c->intrinsic[intrinsic_height] = bound_extent(tallest);
    c->intrinsic[intrinsic_fourth] = bound_extent(tallest);
    c->intrinsic[intrinsic_min_width] = bound_extent(min_w);
    c->intrinsic[intrinsic_max_width] = bound_extent(max_w);
    // The content height can only grow here, and the content rectangle must be read again after
    // this step for the recorded box size to match.
    if (!ll::overflow_above(s->rect.overflow_y, overflow_none) && c->content_size.height < tallest)
        c->content_size.height = bound_extent(tallest);
    gool::rect after = c->content_rect(v);
    c->laid_out_box_size = gool::size(after.width(), after.height());
    c->layout_flags |= layout_width_known;
}

// Null slots (left by taking a child out of its slot) are skipped like every other walk does.
void stack_flow::layout_height(view* v, block* c) {
    tool::handle<html::style> s = c->get_style(c->get_view());
    const int32_t B = c->content_size.height;
    const int32_t align = vertical_align_of(*s);
    for (int i = 0; i < c->children.size(); ++i) {
        block* child = c->children[i].ptr();
        if (!child || resolved_flow_display(v, child) == display_none ||
            child->float_code(v) != 0 || child->is_position_absolute(v))
            continue;
        if (is_sized_externally(child)) {
            child->layout_at(v, c->content_size.width, B);
            continue;
        }
        tool::handle<html::style> cs = child->get_style(v);
        const rect_style& r = cs->rect;
        // Seven parts go in, from top margin to bottom margin, and are read back as d[0] to d[6];
        // adding or moving a part means changing those indexes too.
        flex_distributor_fixed d;
        add_part(d, vertical_part(child, r.margin[side_top], B));
        add_part(d, vertical_part(child, ll::border_length(r, side_top), B));
        add_part(d, vertical_part(child, r.padding[side_top], B));
        part height = vertical_part(child, r.height, B);
        // A flexible height enters with its minimum and takes its share from the flex; a fixed one
        // enters with its used height.
        int32_t value = height.flex != 0 ? child->get_min_height(v) : child->used_height(v, B);
        d.add(value, bound_extent(child->get_max_height(v, true, 0)), height.flex,
              height.secondary);
        add_part(d, vertical_part(child, r.padding[side_bottom], B));
        add_part(d, vertical_part(child, ll::border_length(r, side_bottom), B));
        add_part(d, vertical_part(child, r.margin[side_bottom], B));
        int64_t used = d.distribute(B, true);
        int64_t least = ll::cache_or_zero(c->intrinsic[intrinsic_height]);
        // Free space is counted from the tallest child, not just this one: with B 100, a tallest
        // of 80 and a child using 30, used becomes 80, so at most 20 is left for alignment even if
        // d.free_space is 70.
        if (used < least) used = least;
        int64_t free = d.free_space < int64_t(B) - used ? d.free_space : int64_t(B) - used;
        int64_t offset = vertical_offset(align, free);
        child->margins.top = d[0].result;
        child->borders.top = bound_extent(d[1].result);
        child->paddings.top = bound_extent(d[2].result);
        child->content_origin.y =
            bound_layout(offset + child->margins.top + child->borders.top + child->paddings.top);
        child->set_height(v, d[3].result);
        child->paddings.bottom = bound_extent(d[4].result);
        child->borders.bottom = bound_extent(d[5].result);
        child->margins.bottom = d[6].result;
    }
}

} // namespace html
