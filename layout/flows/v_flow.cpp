// The v-flow: columns of children, each column sharing the container's height like the
// vertical height pass and standing right of the previous one, spaced by the margins met.
#include "layout/flows/v_flow.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/vertical_flow.h"

namespace html {

namespace ll = layout_lengths;
using namespace flow_steps;

namespace {

// Fills columns from top to bottom and opens a new one to the right when the next child would pass
// the bottom or a clear value asks for it. Both passes run the same body, so each rebuilds the
// column records from nothing. layout_columns stacks the children by their minimum heights to
// choose the breaks, and hands each finished range to layout_column, which shares the height among
// the range's gaps, borders, paddings and heights and places the children. The running x, the
// widest margins and the spacing carried between columns are members, set again before the first
// column.
int32_t clear_bits(view* v, block* e) {
    int32_t clear = resolved_style(e, v).rect.clear;
    // An unset clear counts as 0, so it asks for no break on either side.
    return clear == UNDEFINED_INT ? 0 : clear;
}

} // namespace

void v_flow::layout_width(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    layout_columns(v, container, *s, true);
}

void v_flow::layout_height(view* v, block* container) {
    tool::handle<html::style> s = container->get_style(v);
    layout_columns(v, container, *s, true);
}

void v_flow::layout_columns(view* v, block* c, const html::style& s, bool full) {
    (void)full;
    column_lines.clear();
    const int n = c->children.size();
    if (n == 0) {
        // Without children the cached sizes become 0, so none from an earlier, fuller state
        // remains.
        for (int32_t& cache : c->intrinsic)
            cache = 0;
        column_x = 0;
        return;
    }
    widest_left_margin = 0;
    // Starting from the border spacing makes that the least gap between two columns. The first
    // column has no carried spacing, so only left margins move it in.
    widest_right_margin = ll::width_pixels(c, s.rect.border_spacing_x);
    carried_spacing = 0;
    gool::rect area = c->content_rect(v);
    const int64_t H = area.height();
    column_x = area.left;
    int64_t y = 0, column_width = 0, tallest_min = 0;
    int start = 0;
    block* prev = nullptr;
    auto end_column = [&](int end) {
        // The larger of left margin and carried spacing is used, not their sum. With the left edge
        // at 0, a spacing of 10 and a first column 50 wide with a left margin of 5, that column
        // stands at 5 and ends at 55; a second one with a left margin of 20 stands at 75.
        column_x = bound_layout(int64_t(column_x) + (widest_left_margin > carried_spacing
                                                         ? widest_left_margin
                                                         : carried_spacing));
        line_record record;
        record.first = start;
        record.last = end - 1;
        column_lines.push(record);
        layout_column(v, c, s, start, end, column_x, bound_extent(column_width));
    };
    for (int i = 0; i < n;) {
        block* child = c->children[i].ptr();
        if (!child) {
            ++i;
            continue;
        }
        if (resolved_flow_display(v, child) == display_none) {
            if (is_collapsed(v, child))
                (void)child->width_pass(v, c->content_size.width, height_base);
            ++i;
            continue;
        }
        (void)child->width_pass(v, c->content_size.width, c->content_size.height);
        int64_t across = negative(child->margins.left) + child->paddings.left +
                         child->borders.left + child->get_min_width(v) + child->paddings.right +
                         child->borders.right + negative_magnitude(child->margins.right);
        int64_t at = y + vertical_gap(v, c, prev, child).pixels;
        int64_t outer = negative(child->margins.top) + child->paddings.top + child->borders.top +
                        child->get_min_height(v) + child->paddings.bottom + child->borders.bottom +
                        negative_magnitude(child->margins.bottom);
        bool breaks = false;
        // A column's first child is never tested, so one taller than the container still gets a
        // column and the retry after a break cannot loop for ever. With H 100, y 70, a gap of 5
        // and a child 30 high without bottom margin, 105 passes the bottom and the child moves on.
        // Clear value 1 breaks before its child, value 2 on the preceding slot breaks after it.
        if (start < i) {
            block* before = c->children[i - 1].ptr();
            breaks = at + outer + child->margins.bottom > H || (clear_bits(v, child) & 1) != 0 ||
                     (before && (clear_bits(v, before) & 2));
        }
        if (breaks) {
            end_column(i);
            // The closed column's width must be added before it is cleared. The right margin is
            // only carried, to be weighed against the next column's left margins.
            column_x = bound_layout(int64_t(column_x) + column_width);
            start = i;
            y = 0;
            carried_spacing = widest_right_margin;
            prev = nullptr;
            column_width = 0;
            continue; // the same child again, first of the new column
        }
        if (across > column_width) column_width = bound_extent(across);
        y = bound_layout(at + outer);
        if (child->margins.left > widest_left_margin) widest_left_margin = child->margins.left;
        if (child->margins.right > widest_right_margin) widest_right_margin = child->margins.right;
        int64_t min_outer = child->get_min_height(v) + int64_t(child->borders.top) +
                            child->paddings.top + child->paddings.bottom + child->borders.bottom;
        tool::handle<html::style> cs = child->get_style(v);
        // A flexible margin can give way, so only other margins count towards the least height.
        if (!ll::is_flex(cs->rect.margin[side_top])) min_outer += child->margins.top;
        if (!ll::is_flex(cs->rect.margin[side_bottom])) min_outer += child->margins.bottom;
        if (min_outer > tallest_min) tallest_min = bound_extent(min_outer);
        prev = child;
        ++i;
    }
    if (start < n) {
        end_column(n);
        column_x = bound_layout(int64_t(column_x) + widest_right_margin + column_width);
    }
    // The least height is that of the tallest single child, since columns can break between
    // children. It is written after the columns are laid out, so layout_column reads the value
    // that stood here when the pass began.
    c->intrinsic[intrinsic_height] = bound_extent(tallest_min);
    c->intrinsic[intrinsic_min_width] = bound_extent(column_x);
    c->intrinsic[intrinsic_max_width] = bound_extent(column_x);
}

void v_flow::layout_column(view* v, block* c, const html::style& s, int first, int end, int32_t x,
                           int32_t column_width) {
    if (first >= end) return;
    const int32_t H = c->content_rect(v).height();
    const int32_t B = c->content_size.height;
    // Six parts for each child, beginning with the gap above it, and one closing gap: three
    // children need at most 19. Neighbours share one gap part, so the space between them is not
    // counted twice.
    flex_distributor_array d(6 * (end - first) + 1);
    block* prev = nullptr;
    for (int i = first; i < end; ++i) {
        block* child = c->children[i].ptr();
        if (!child || resolved_flow_display(v, child) == display_none ||
            child->is_position_absolute(v))
            continue;
        if (is_sized_externally(child)) {
            child->layout_at(v, c->content_size.width, B);
            continue;
        }
        tool::handle<html::style> cs = child->get_style(v);
        const rect_style& r = cs->rect;
        add_part(d, vertical_gap(v, c, prev, child));
        add_part(d, vertical_part(child, ll::border_length(r, side_top), B));
        add_part(d, vertical_part(child, r.padding[side_top], B));
        part height = vertical_part(child, r.height, B);
        // Its height is read from its content laid out at the column's width: the columns'
        // own pass measured the child at the container's width.
        (void)child->width_pass(v, column_width, B);
        child->layout_content_if_needed(v);
        int32_t value = height.flex != 0 ? child->get_min_height(v) : child->used_height(v, B);
        d.add(value, bound_extent(child->get_max_height(v, true, 0)), height.flex,
              height.secondary);
        add_part(d, vertical_part(child, r.padding[side_bottom], B));
        add_part(d, vertical_part(child, ll::border_length(r, side_bottom), B));
        prev = child;
    }
    add_part(d, vertical_gap(v, c, prev, nullptr));
    int64_t used = d.distribute(H, true);
    int64_t least = ll::cache_or_zero(c->intrinsic[intrinsic_height]);
    if (used < least) used = least;
    int64_t free = d.free_space < int64_t(H) - used ? d.free_space : int64_t(H) - used;
    // A column that needs more than H would give a negative value here; at 0 the alignment has no
    // space to hand out.
    if (free < 0) free = 0;
    int64_t y = vertical_offset(vertical_align_of(s), free);
    int k = 0;
    for (int i = first; i < end; ++i) {
        block* child = c->children[i].ptr();
        if (!child || child->flow_display(v) == display_none) continue;
        // A positioned child added no parts, so k stays where it is. It takes the y reached so far
        // and does not move later children down.
        if (child->is_position_absolute(v)) {
            child->static_position =
                gool::point(bound_layout(int64_t(x) + child->paddings.left + child->borders.left +
                                         negative(child->margins.left)),
                            bound_layout(y + child->paddings.top + child->borders.top +
                                         negative(child->margins.top)));
            child->layout_positioned(v);
            continue;
        }
        if (is_sized_externally(child)) continue;
        // Results are found by position alone, so this walk must consume parts for the same
        // children, in the same order, as the walk that added them. A child needs its six parts
        // and the gap that follows.
        if (k + 6 >= d.count()) break;
        child->margins.top = d[k].result;
        child->borders.top = bound_extent(d[k + 1].result);
        child->paddings.top = bound_extent(d[k + 2].result);
        int64_t content_y = y + child->margins.top + child->borders.top + child->paddings.top;
        child->content_origin.y = bound_layout(content_y);
        // The column's x already contains the widest left margin, so the child's positive left
        // margin is not added again.
        child->content_origin.x = bound_layout(int64_t(x) + child->paddings.left +
                                               child->borders.left + negative(child->margins.left));
        (void)child->width_pass(v, column_width, B);
        child->layout_content(v);
        child->set_height(v, d[k + 3].result);
        child->paddings.bottom = bound_extent(d[k + 4].result);
        child->borders.bottom = bound_extent(d[k + 5].result);
        // The gap below is left out of y because it is also the next child's first part, and is
        // added there as that child's top margin.
        y = bound_layout(content_y + child->content_size.height + child->paddings.bottom +
                         child->borders.bottom);
        k += 6;
        child->margins.bottom = d[k].result;
    }
}

block* v_flow::child_at(view* v, block* container, const gool::point& p) {
    // The temporary vertical flow knows nothing of the column records, so the search works from
    // the container and the point alone.
    vertical_flow search;
    return search.child_at(v, container, p);
}

} // namespace html
