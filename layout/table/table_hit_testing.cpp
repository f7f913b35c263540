// Table hit testing and the queries beside it: the header rows first (without the vertical
// scroll), the fixed columns (without the horizontal scroll), then the scrolled rows under the
// point, each row asked only at the column under the point; the child at a point with cells
// widened by the gaps; the scroll viewport below the header band; scrolling an element into
// view clear of the header rows; and the page break before a row the band cuts.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/box/layer_list.h"
#include "layout/flows/flow_layout.h"
#include "layout/table/table_geometry.h"

#include <algorithm>

namespace html {

namespace {

int64_t sum(int64_t a, int64_t b, int64_t c = 0) {
    return a + b + c;
}

// Points come from outside (the mouse, scripts): sums stay in 32 bits by saturation.
int32_t bounded(int64_t v) {
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

block_table_row* row_of(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

// The cell that stands at a slot, or for an empty slot the one that covers it from a row
// above or a column to the left.
block_table_cell* cell_for_slot(block_table* t, block_table_row* row, int column) {
    block_table_cell* cell = row->cell_at(column);
    if (cell && cell->parent == row && cell->index == column) return cell;
    return t->cell_covering(row->index, column);
}

// A row of the fixed layout lays its cells out when it is first drawn: one asked for its
// cells before that lays them out first.
block_table_row* laid_out(view* v, block_table_row* row) {
    if (row &&
        (!(row->layout_flags & layout_width_known) || !(row->layout_flags & layout_height_known)))
        row->layout_cells(v);
    return row;
}

// The pixels of a presentational length attribute of the table; 0 when it is not set.
int attribute_pixels(block* t, const size_value& s) {
    if (s.primary.is_undefined()) return 0;
    return layout_lengths::width_pixels(t, s);
}

} // namespace

block* block_table::hit_test(view* v, int x, int y) {
    tool::handle<block> keep(this);
    if (!block::hit_test(v, x, y)) return block_container::hit_test(v, x, y);
    gool::point shift = relative_offset(v);
    gool::point local(bounded(sum(x, -int64_t(content_origin.x), -int64_t(shift.x))),
                      bounded(sum(y, -int64_t(content_origin.y), -int64_t(shift.y))));
    if (!client_padding_rect(v).contains(local)) return this;
    gool::rect content = content_rect(v);
    gool::point scroll = scroll_position();
    gool::point c(bounded(sum(local.x, scroll.x, -int64_t(content.left))),
                  bounded(sum(local.y, scroll.y, -int64_t(content.top))));
    if (layers && !layers->is_empty())
        if (block* hit = layers->element_at(v, this, c, local)) return hit;

    int n = children.size();
    int f = std::min(fixed_rows(), n);
    // Header rows: the point without the vertical scroll.
    gool::point header(c.x, bounded(sum(local.y, -int64_t(content.top))));
    for (int i = 0; i < f; ++i) {
        tool::handle<block> child = children[i];
        if (!child || !child->is_displayed_in(v)) continue;
        if (block_table_row* row = laid_out(v, row_of(child.ptr()))) {
            for (int j = 0; j < row->children.size(); ++j) {
                block_table_cell* cell = row->cell_at(j);
                if (!cell || cell->parent != row || !cell->is_displayed_in(v)) continue;
                if (block* hit = cell->hit_test(v, header.x, header.y)) return hit;
            }
        }
        if (block* hit = child->hit_test(v, header.x, header.y)) return hit;
    }

    block_table* outer = outermost_table();
    // Fixed columns: the point without the horizontal scroll, in the rows under it.
    int g = fixed_columns();
    if (g > 0) {
        gool::point fixed(bounded(sum(local.x, -int64_t(content.left))), c.y);
        int start = std::max(f, first_row_at(v, fixed));
        for (int i = start; i < n; ++i) {
            block_table_row* row = row_of(children[i].ptr());
            if (!row || !row->is_displayed_in(v)) continue;
            if (row->content_origin.y > fixed.y) break;
            laid_out(v, row);
            for (int j = 0; j < g; ++j) {
                block_table_cell* cell = cell_for_slot(this, row, j);
                if (!cell || !cell->is_displayed_in(v)) continue;
                if (block* hit = cell->hit_test(v, fixed.x, fixed.y)) return hit;
            }
        }
    }

    // The scrolled rows, from the one under the point: only the column under the point.
    int start = table_geometry::child_index_at_y(v, this, f, c.y);
    for (int i = start < 0 ? f : start; i < n; ++i) {
        tool::handle<block> child = children[i];
        if (!child || !child->is_displayed_in(v) || !is_flow_item(v, child.ptr())) continue;
        if (int64_t(child->content_origin.y) - child->paddings.top - child->borders.top -
                (child->margins.top > 0 ? child->margins.top : 0) >
            c.y)
            break;
        block_table_row* row = row_of(child.ptr());
        if (!row) {
            if (block* hit = child->hit_test(v, c.x, c.y)) return hit;
            continue;
        }
        int j =
            table_geometry::column_at_x(outer, bounded(sum(c.x, -int64_t(row->content_origin.x))));
        if (j < 0) continue;
        block_table_cell* cell = cell_for_slot(this, row, j);
        if (!cell || !cell->is_displayed_in(v)) continue;
        if (block* hit = cell->hit_test(v, c.x, c.y)) return hit;
    }
    return this;
}

// The child under the point, cells widened by the border and cellspacing attributes on every
// side; only the rows and columns near the point are looked at.
bookmark block_table::position_at(view* v, const gool::point& p) {
    tool::handle<block> keep(this);
    gool::point scroll = scroll_position();
    gool::rect content = content_rect(v);
    gool::point c(bounded(sum(p.x, scroll.x, -int64_t(content.left))),
                  bounded(sum(p.y, scroll.y, -int64_t(content.top))));
    block_table* outer = outermost_table();
    int d = bound_extent(int64_t(attribute_pixels(this, outer->border)) +
                         attribute_pixels(this, outer->cellspacing));
    int start = table_geometry::child_index_at_y(v, this, 0, bounded(sum(c.y, -int64_t(d))));
    for (int i = start < 0 ? children.size() : start; i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child || !child->is_displayed_in(v)) continue;
        if (sum(child->content_origin.y, -int64_t(d)) >
            c.y + int64_t(child->margins.top) + child->borders.top + child->paddings.top)
            break;
        block_table_row* row = row_of(child.ptr());
        if (!row) {
            gool::rect r = child->margin_box(v) + child->content_origin;
            if (!r.contains(c)) continue;
            return child->position_at(
                v, gool::point(bounded(sum(c.x, -int64_t(child->content_origin.x))),
                               bounded(sum(c.y, -int64_t(child->content_origin.y)))));
        }
        laid_out(v, row);
        gool::range near = table_geometry::columns_near(
            outer, bounded(sum(c.x, -int64_t(row->content_origin.x))), d);
        for (int j = near.start; j <= near.end; ++j) {
            block_table_cell* cell = cell_for_slot(this, row, j);
            if (!cell || !cell->is_displayed_in(v)) continue;
            gool::rect r(cell->content_origin, cell->content_size);
            gool::rect widened(bounded(sum(r.left, -int64_t(d))), bounded(sum(r.top, -int64_t(d))),
                               bounded(sum(r.right, d)), bounded(sum(r.bottom, d)));
            if (!widened.contains(c)) continue;
            return cell->position_at(
                v, gool::point(bounded(sum(c.x, -int64_t(cell->content_origin.x))),
                               bounded(sum(c.y, -int64_t(cell->content_origin.y)))));
        }
    }
    return bookmark();
}

gool::rect block_table::visible_area(view* v) {
    gool::rect area = content_rect(v);
    area.top = bounded(sum(area.top, rows_extent(v)));
    area.left = bounded(sum(area.left, columns_extent(v)));
    int vs = border_spacing_y(v);
    if (parent_table() && vs < 1) area.bottom = bounded(sum(area.bottom, vs));
    return area;
}

int block_table::scroll_into_view(view* v, block* descendant, int option1, int option2) {
    int f = fixed_rows();
    block_table_row* row = descendant ? block_table_row::first_row_section(descendant) : nullptr;
    if (f == 0 || !row || row->parent != this)
        return block_container::scroll_into_view(v, descendant, option1, option2);
    if (row->index < f) return 1;
    laid_out(v, row);
    // The rectangle in the table's scrolled content coordinates, the area below the header
    // band in its client coordinates.
    gool::rect content = content_rect(v);
    gool::point scroll = scroll_position();
    gool::rect area = content;
    area.top = bounded(sum(area.top, rows_extent(v)));
    gool::point base = position_in_view(v);
    gool::rect box = descendant->margin_box_in_view(v) +
                     gool::point(bounded(sum(-int64_t(base.x), -int64_t(content.left))),
                                 bounded(sum(-int64_t(base.y), -int64_t(content.top))));
    // The box as shown now, relative to the client area's top-left.
    auto moved = [](int32_t position, int32_t low, int32_t high, int32_t area_low,
                    int32_t area_high) {
        int64_t to = position;
        if (low < area_low || int64_t(high) - low > int64_t(area_high) - area_low)
            to -= int64_t(area_low) - low;
        else if (high > area_high)
            to += int64_t(high) - area_high;
        return bounded(to);
    };
    gool::point to(
        moved(scroll.x, box.left, box.right, area.left - content.left, area.right - content.left),
        moved(scroll.y, box.top, box.bottom, area.top - content.top, area.bottom - content.top));
    if (to != scroll) {
        set_scroll_position(to, false);
        if (v) services_of(v)->refresh_element(this);
    }
    return 1;
}

// A row that starts inside the band and does not end in it, not taller than the band,
// starts the next page; the cells of the rows the band cuts look for breaks of their own.
bool block_table::adjust_page_break(view* v, int top, int bottom, int& next_page_start,
                                    int page_height, int page_index) {
    gool::rect own = border_box(v) + position_in_view(v);
    if (own.bottom < top || own.top > bottom) return true;
    for (int i = 0; i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child || !child->is_displayed_in(v)) continue;
        block_table_row* row = row_of(child.ptr());
        if (!row) {
            gool::rect r = child->border_box(v) + child->position_in_view(v);
            if (r.bottom < top || r.top > bottom) continue;
            if (auto* c = dynamic_cast<block_container*>(child.ptr()))
                c->adjust_page_break(v, top, bottom, next_page_start, page_height, page_index);
            continue;
        }
        bool cut = false;
        gool::point row_at = row->position_in_view(v);
        for (int j = 0; j < row->children.size(); ++j) {
            block_table_cell* cell = row->cell_at(j);
            if (!cell || cell->parent != row || cell->index != j) continue;
            gool::rect r = cell->border_box(v) + cell->position_in_view(v);
            if (r.bottom < top || r.top > bottom) continue;
            cut = true;
            cell->adjust_page_break(v, top, bottom, next_page_start, page_height, page_index);
        }
        if (!cut) continue;
        gool::rect extent = row->row_extent(v) + gool::point(row_at.x - row->content_origin.x,
                                                             row_at.y - row->content_origin.y);
        bool fits = extent.bottom <= bottom || extent.top <= top ||
                    int64_t(extent.bottom) - extent.top > int64_t(bottom) - top;
        if (!fits) {
            next_page_start = extent.top;
            return true;
        }
    }
    return true;
}

} // namespace html
