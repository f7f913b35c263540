// The horizontal flows: one row of children sharing the container's width among their flexible
// horizontal parts, left to right or right to left, then each placed inside the height.
#include "layout/flows/horizontal_flow.h"

#include "css/html_style.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"

namespace html {

namespace ll = layout_lengths;
using namespace flow_steps;

namespace {

int64_t max64(int64_t a, int64_t b) {
    return a > b ? a : b;
}

bool overflow_x_unset_or_none(const html::style& s) {
    return !ll::overflow_above(s.rect.overflow_x, overflow_none);
}

} // namespace

void horizontal_flow::layout_width(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    forget_widest();
    measure_row(v, container, *s);
}

void horizontal_flow::layout_height(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    place_row_vertically(v, container, *s);
}

void horizontal_flow::measure_row(view* v, block* c, const html::style& s) {
    const int32_t base = c->content_size.width;
    if (c->floats) c->floats->reset();
    block* float_root = c->formatting_root(v);
    int64_t x = 0, grow = 0, widest = 0;
    block* prev = nullptr;
    for (int i = 0; i < c->children.size(); ++i) {
        block* child = c->children[i].ptr();
        if (!child) continue;
        child->resolve_style(v);
        if (is_sized_externally(child)) {
            child->content_size.width = child->get_declared_width(v, base);
            child->layout_content_if_needed(v);
            child->set_height(v, child->used_height(v, height_base));
            continue;
        }
        if (child->flow_display(v) == display_none) {
            if (is_collapsed(v, child)) (void)child->width_pass(v, base, height_base);
            continue;
        }
        if (child->is_position_absolute(v)) {
            child->content_origin = gool::point(bound_layout(x), 0);
            child->layout_content_if_needed(v);
            continue;
        }
        (void)child->width_pass(v, base, height_base);
        part g = horizontal_gap(v, c, prev, child);
        x = bound_layout(x + g.pixels + child->borders.left + child->paddings.left);
        child->content_origin.x = int32_t(x);
        child->content_origin.y =
            bound_layout(int64_t(child->margins.top) + child->borders.top + child->paddings.top);
        child->layout_content_if_needed(v);
        widest = max64(widest, child->max_outer_width(v));
        int f = child->float_code(v);
        if (f != 0) {
            if (f == 1)
                float_root->add_left_float(v, 0, child);
            else
                float_root->add_right_float(v, 0, child);
            prev = nullptr;
            continue;
        }
        int32_t w0 = child->get_declared_width(v, base);
        int32_t w1 = child->get_declared_width(v, 0);
        grow = bound_layout(grow + int64_t(w1) - w0);
        x = bound_layout(x + int64_t(w0) + child->paddings.right + child->borders.right);
        prev = child;
    }
    x += horizontal_gap(v, c, prev, nullptr).pixels;
    int32_t min_width = bound_extent(x + grow);
    c->intrinsic[intrinsic_min_width] = min_width;
    c->intrinsic[intrinsic_max_width] = bound_extent(max64(min_width, widest));
    if (overflow_x_unset_or_none(s) && c->content_size.width < min_width)
        c->content_size.width = min_width;
    if (!(c->flags & measuring)) {
        int32_t h = 0, m = 0;
        distribute_row(v, c, s, 0, c->children.size(), h, m);
        c->intrinsic[intrinsic_height] = h;
        c->intrinsic[intrinsic_fourth] = m;
    }
    if (overflow_x_unset_or_none(s)) {
        int32_t limit = height_limit(v, c);
        if (c->content_size.height > limit) c->content_size.height = bound_extent(limit);
        int32_t least = c->get_min_height(v);
        if (c->content_size.height < least) c->content_size.height = least;
    }
}

void horizontal_flow::add_width_item(view* v, flex_distributor& d, block* child, int32_t base) {
    tool::handle<html::style> cs = child->get_style(v);
    const rect_style& r = cs->rect;
    int32_t weight = !ll::is_set(r.width) ? 100 : ll::flex_weight(r.width);
    int32_t secondary = ll::secondary_x(child, r.width, base);
    int64_t value = weight != 0 ? child->get_declared_width(v, base) : child->content_size.width;
    if ((ll::is_keyword(r.min_width, keyword_auto) || ll::is_keyword(r.max_width, keyword_auto)) &&
        widest_min_outer_width == not_measured)
        measure_widest(v, child->parent);
    int64_t edges = horizontal_edges(child);
    if (ll::is_keyword(r.min_width, keyword_auto)) value = widest_min_outer_width - edges;
    int64_t max = 0;
    if (ll::is_keyword(r.max_width, keyword_auto))
        max = widest_max_outer_width - edges;
    else if (ll::is_keyword(r.max_width, keyword_max_intrinsic))
        max = width_limit(v, child);
    else if (ll::is_keyword(r.max_width, keyword_min_intrinsic))
        max = child->get_min_width(v);
    else if (ll::is_set(r.max_width))
        max = ll::pixels_x(child, r.max_width, base);
    d.add(bound_extent(value), bound_extent(max), weight, secondary);
}

// The distributor's parts of a row in reading order: per child the gap before it, the near
// border and padding, its width, the far padding and border; then the gap after the last.
// Positioned and externally sized children take their declared widths outside the row.
void horizontal_flow::collect_row_parts(view* v, block* c, int first, int end, flex_distributor& d,
                                        bool rtl) {
    const int32_t B = c->content_size.width;
    const int near_side = rtl ? side_right : side_left;
    const int far_side = rtl ? side_left : side_right;
    auto gap = [&](block* before, block* after) {
        return rtl ? horizontal_gap_rtl(v, c, before, after) : horizontal_gap(v, c, before, after);
    };
    block* prev = nullptr;
    for (int i = first; i < end; ++i) {
        block* child = c->children[i].ptr();
        if (!child || resolved_flow_display(v, child) == display_none) continue;
        if (floats_apart && child->float_code(v) != 0) continue;
        if (child->is_position_absolute(v) || is_sized_externally(child)) {
            child->content_size.width = child->get_declared_width(v, B);
            child->layout_content_if_needed(v);
            continue;
        }
        tool::handle<html::style> cs = child->get_style(v);
        const rect_style& r = cs->rect;
        add_part(d, gap(prev, child));
        add_part(d, horizontal_part(child, ll::border_length(r, near_side), B));
        add_part(d, horizontal_part(child, r.padding[near_side], B));
        add_width_item(v, d, child, B);
        add_part(d, horizontal_part(child, r.padding[far_side], B));
        add_part(d, horizontal_part(child, ll::border_length(r, far_side), B));
        prev = child;
    }
    add_part(d, gap(prev, nullptr));
}

void horizontal_flow::distribute_row(view* v, block* c, const html::style& s, int first, int end,
                                     int32_t& tallest, int32_t& tallest_max) {
    if (!ll::overflow_above(s.rect.overflow_x, 0)) {
        int32_t least = ll::cache_or_zero(c->intrinsic[intrinsic_min_width]);
        if (c->content_size.width < least) c->content_size.width = least;
    }
    if (first >= end) return;
    flex_distributor_array d(6 * (end - first) + 1);
    const int32_t W = c->content_rect(v).width();
    collect_row_parts(v, c, first, end, d, false);
    (void)d.distribute(W, true);

    int64_t free = d.free_space;
    int32_t align = s.rect.horizontal_align == 0 ? 1 : s.rect.horizontal_align;
    int64_t x = align == 2 ? free / 2 : align == 3 ? free : 0;
    int k = 0;
    for (int i = first; i < end && k + 6 < d.count(); ++i) {
        block* child = c->children[i].ptr();
        if (!child || child->flow_display(v) == display_none) continue;
        if (floats_apart && child->float_code(v) != 0) continue;
        if (child->is_position_absolute(v)) {
            child->static_position = gool::point(
                bound_layout(x + child->margins.left + child->borders.left + child->paddings.left),
                bound_layout(int64_t(child->margins.top) + child->borders.top +
                             child->paddings.top));
            child->layout_positioned(v);
            continue;
        }
        if (is_sized_externally(child)) continue;
        child->margins.left = d[k].result;
        child->borders.left = bound_extent(d[k + 1].result);
        child->paddings.left = bound_extent(d[k + 2].result);
        int64_t content_x = x + child->margins.left + child->borders.left + child->paddings.left;
        child->content_origin.x = bound_layout(content_x);
        child->content_size.width = bound_extent(d[k + 3].result);
        child->layout_content_if_needed(v);
        measure_item_height(v, child, tallest, tallest_max);
        child->paddings.right = bound_extent(d[k + 4].result);
        child->borders.right = bound_extent(d[k + 5].result);
        x = bound_layout(content_x + child->content_size.width + child->paddings.right +
                         child->borders.right);
        k += 6;
        child->margins.right = d[k].result;
    }
}

void horizontal_flow_rtl::distribute_row(view* v, block* c, const html::style& s, int first,
                                         int end, int32_t& tallest, int32_t& tallest_max) {
    if (first >= end) return;
    flex_distributor_array d(6 * (end - first) + 1);
    const int32_t W = c->content_rect(v).width();
    collect_row_parts(v, c, first, end, d, true);
    (void)d.distribute(W, true);

    int64_t free = d.free_space;
    int32_t align = s.rect.horizontal_align;
    int64_t x = align == 1 ? W - free : align == 2 ? W - free / 2 : W;
    int k = 0;
    for (int i = first; i < end && k + 6 < d.count(); ++i) {
        block* child = c->children[i].ptr();
        if (!child || child->flow_display(v) == display_none) continue;
        if (floats_apart && child->float_code(v) != 0) continue;
        if (child->is_position_absolute(v)) {
            child->static_position =
                gool::point(bound_layout(x - child->content_size.width - child->paddings.right -
                                         child->borders.right - child->margins.right),
                            bound_layout(int64_t(child->margins.top) + child->borders.top +
                                         child->paddings.top));
            child->layout_positioned(v);
            continue;
        }
        if (is_sized_externally(child)) continue;
        child->margins.right = d[k].result;
        child->borders.right = bound_extent(d[k + 1].result);
        child->paddings.right = bound_extent(d[k + 2].result);
        child->content_size.width = bound_extent(d[k + 3].result);
        int64_t content_x = x - (int64_t(child->content_size.width) + child->paddings.right +
                                 child->borders.right + child->margins.right);
        child->content_origin.x = bound_layout(content_x);
        child->layout_content_if_needed(v);
        measure_item_height(v, child, tallest, tallest_max);
        child->paddings.left = bound_extent(d[k + 4].result);
        child->borders.left = bound_extent(d[k + 5].result);
        x = bound_layout(content_x - child->paddings.left - child->borders.left);
        k += 6;
        child->margins.left = d[k].result;
    }
}

void horizontal_flow::measure_widest(view* v, block* c) {
    int64_t widest_min = 0, widest_max = 0;
    for (int i = 0; c && i < c->children.size(); ++i) {
        block* child = c->children[i].ptr();
        if (!child || !has_display(v, child)) continue;
        if (is_collapsed(v, child)) {
            (void)child->width_pass(v, c->content_size.width, height_base);
            continue;
        }
        if (is_moving_or_copying(child)) continue;
        (void)child->width_pass(v, c->content_size.width, c->content_size.height);
        widest_min = max64(widest_min, child->min_outer_width(v));
        widest_max = max64(widest_max, child->max_outer_width(v));
    }
    widest_min_outer_width = bound_extent(widest_min);
    widest_max_outer_width = bound_extent(widest_max);
}

void horizontal_flow::measure_item_height(view* v, block* child, int32_t& tallest,
                                          int32_t& tallest_max) {
    int64_t h = child->used_height(v, height_base) + vertical_edges(child);
    if (h > tallest) tallest = bound_extent(h);
    int32_t m = child->max_outer_height(v);
    if (m > tallest_max) tallest_max = bound_extent(m);
}

void horizontal_flow::place_row_vertically(view* v, block* c, const html::style& s) {
    (void)s;
    const int32_t H = c->content_rect(v).height();
    for (int i = 0; i < c->children.size(); ++i) {
        block* child = c->children[i].ptr();
        if (!child) continue;
        if (resolved_flow_display(v, child) == display_none && !is_collapsed(v, child)) continue;
        if (child->is_position_absolute(v) || child->float_code(v) != 0) continue;
        if (is_sized_externally(child)) {
            child->content_size.width = child->get_declared_width(v, c->content_size.width);
            child->layout_content_if_needed(v);
            child->set_height(v, child->used_height(v, H));
            continue;
        }
        child->place_in_height(v, H, true, 0);
    }
}

} // namespace html
