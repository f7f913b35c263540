// The h-flow: children fill rows across the container's width, a row breaking where the next
// child does not fit or clearance asks for it; each row is laid out like one horizontal flow,
// and the rows answer the row queries.
#include "layout/flows/horizontal_flow.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "layout/box/html_layout_lengths.h"

namespace html {

namespace ll = layout_lengths;
using namespace flow_steps;

namespace {

int32_t clear_bits(view* v, block* e) {
    int32_t clear = resolved_style(e, v).rect.clear;
    return clear == UNDEFINED_INT ? 0 : clear;
}

} // namespace

void h_flow::layout_width(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    forget_widest();
    layout_lines(v, container, *s, false);
}

void h_flow::layout_height(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    layout_lines(v, container, *s, true);
}

int h_flow::item_width_limit(view* v, block* container, block* child) {
    (void)container;
    return width_limit(v, child);
}

void h_flow::layout_lines(view* v, block* c, const html::style& s, bool height_pass) {
    lines.clear();
    const int n = c->children.size();
    if (n == 0) {
        c->intrinsic[intrinsic_min_width] = 0;
        c->intrinsic[intrinsic_max_width] = 0;
        c->intrinsic[intrinsic_height] = 0;
        line_top = 0;
        return;
    }
    const int32_t gy = ll::width_pixels(c, s.rect.border_spacing_y);
    line_top = 0;
    int64_t available = c->content_rect(v).width();
    if (!height_pass && c->intrinsic[intrinsic_max_width] == UNDEFINED_SIZE)
        available = c->content_size.width;
    int64_t x = 0, row_max = 0, widest_row = 0, widest_min = 0;
    int start = 0;
    block* prev = nullptr;
    auto end_row = [&](int end) {
        if (start != 0) line_top = bound_layout(int64_t(line_top) + gy);
        line_record record;
        record.first = start;
        record.last = end - 1;
        lines.push(record);
        line_top = bound_layout(int64_t(line_top) + layout_line(v, c, s, start, end, height_pass));
    };
    for (int i = 0; i < n;) {
        block* child = c->children[i].ptr();
        if (!child || !has_display(v, child)) {
            ++i;
            continue;
        }
        if (is_collapsed(v, child)) {
            (void)child->width_pass(v, c->content_size.width, height_base);
            ++i;
            continue;
        }
        if (is_moving_or_copying(child)) {
            ++i;
            continue;
        }
        (void)child->width_pass(v, c->content_size.width, c->content_size.height);
        if (child->is_position_absolute(v)) {
            child->content_origin = gool::point(
                bound_layout(x + child->margins.left + child->borders.left + child->paddings.left),
                bound_layout(int64_t(child->margins.top) + child->borders.top +
                             child->paddings.top));
            ++i;
            continue;
        }
        part g = horizontal_gap(v, c, prev, child);
        int64_t at = x + g.pixels;

        tool::handle<html::style> cs = child->get_style(v);
        const rect_style& r = cs->rect;
        int64_t edges = horizontal_edges(child);
        int64_t w = 0;
        if ((ll::is_keyword(r.min_width, keyword_auto) ||
             ll::is_keyword(r.max_width, keyword_auto)) &&
            widest_min_outer_width == not_measured)
            measure_widest(v, c);
        if (ll::is_keyword(r.min_width, keyword_auto)) w = widest_min_outer_width - edges;
        if (ll::is_keyword(r.max_width, keyword_auto) && w <= widest_max_outer_width - edges)
            w = widest_max_outer_width - edges;
        if (w == 0) {
            bool flexible = !ll::is_set(r.width) || ll::flex_weight(r.width) != 0;
            w = flexible ? child->get_declared_width(v, c->content_size.width)
                         : child->content_size.width;
        }
        int64_t outer = w + horizontal_frame(child) + negative(child->margins.left) +
                        negative_magnitude(child->margins.right);

        bool breaks = false;
        if (start < i) {
            block* before = c->children[i - 1].ptr();
            breaks = at + outer + child->margins.right > available ||
                     (clear_bits(v, child) & 1) != 0 || (before && (clear_bits(v, before) & 2));
        }
        if (breaks) {
            end_row(i);
            if (row_max > widest_row) widest_row = row_max;
            x = 0;
            row_max = 0;
            prev = nullptr;
            start = i;
            continue; // the same child again, first of the new row
        }
        x = bound_layout(at + outer);
        int32_t min_outer = child->min_outer_width(v);
        if (min_outer > widest_min) widest_min = min_outer;
        row_max = bound_layout(row_max + child->max_outer_width(v) + g.pixels);
        prev = child;
        ++i;
    }
    if (start < n) end_row(n);
    c->intrinsic[intrinsic_height] = line_top;
    c->intrinsic[intrinsic_min_width] = bound_extent(widest_min);
    c->intrinsic[intrinsic_max_width] = bound_extent(widest_row > row_max ? widest_row : row_max);
}

int32_t h_flow::layout_line(view* v, block* c, const html::style& s, int first, int end,
                            bool height_pass) {
    int32_t h = 0, m = 0;
    distribute_row(v, c, s, first, end, h, m);
    if (!height_pass) return h;
    for (int i = first; i < end; ++i) {
        block* child = c->children[i].ptr();
        if (!child || resolved_flow_display(v, child) == display_none ||
            is_moving_or_copying(child))
            continue;
        if (!child->is_position_absolute(v) && !is_sized_externally(child)) {
            child->place_in_height(v, h, true, 0);
            child->content_origin.y = bound_layout(int64_t(child->content_origin.y) + line_top);
            continue;
        }
        child->static_position = gool::point(
            bound_layout(int64_t(child->margins.left) + child->borders.left + child->paddings.left),
            bound_layout(int64_t(child->margins.top) + child->borders.top + child->paddings.top +
                         line_top));
        child->layout_positioned(v);
    }
    return h;
}

void h_flow::measure_item_height(view* v, block* child, int32_t& tallest, int32_t& tallest_max) {
    int64_t e = vertical_edges(child);
    int64_t h = child->used_height(v, height_base) + e;
    if (h > tallest) tallest = bound_extent(h);
    int64_t limit = height_limit(v, child) + e;
    if (limit > tallest_max) tallest_max = bound_extent(limit > tallest ? limit : tallest);
}

void h_flow_rtl::distribute_row(view* v, block* c, const html::style& s, int first, int end,
                                int32_t& tallest, int32_t& tallest_max) {
    horizontal_flow_rtl row(v, c);
    row.floats_apart = false;
    row.distribute_row(v, c, s, first, end, tallest, tallest_max);
}

int h_flow::rows(block* container) {
    (void)container;
    return lines.size();
}

int h_flow::columns(block* container) {
    (void)container;
    return 0;
}

void h_flow::row_items(block* container, int row, tool::array<tool::handle<block>>& items) {
    if (!container || row < 0 || row >= lines.size()) return;
    const line_record& line = lines[row];
    for (int i = line.first; i <= line.last && i < container->children.size(); ++i)
        if (i >= 0) items.push(container->children[i]);
}

void h_flow::column_items(block* container, int column, tool::array<tool::handle<block>>& items) {
    (void)container;
    (void)column;
    (void)items;
}

bool h_flow::row_extent(block* container, int row, gool::range& extent) {
    if (!container || row < 0 || row >= lines.size()) return false;
    const line_record& line = lines[row];
    extent = gool::range();
    for (int i = line.first; i <= line.last && i < container->children.size(); ++i)
        if (i >= 0)
            if (block* child = container->children[i].ptr()) widen(extent, outer_y_range(child));
    return true;
}

bool h_flow::row_at(view* v, block* container, int y, int& index) {
    (void)v;
    for (int r = 0; r < lines.size(); ++r) {
        gool::range extent;
        if (row_extent(container, r, extent) && y < extent.end) {
            index = r;
            return true;
        }
    }
    return false;
}

bool h_flow::column_at(view* v, block* container, int x, int& index) {
    (void)v;
    (void)container;
    (void)x;
    (void)index;
    return false;
}

block* h_flow::item_at(block* container, int row, int column) {
    if (!container || row < 0 || column < 0 || row >= lines.size()) return nullptr;
    const line_record& line = lines[row];
    int length = line.last < line.first ? 0 : line.last - line.first + 1;
    if (column >= length) return nullptr;
    int i = line.first + column;
    if (i < 0 || i >= container->children.size()) return nullptr;
    return container->children[i].ptr();
}

} // namespace html
