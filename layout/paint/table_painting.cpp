// Table and row painting: the rows that meet the clip drawn with their cells (a row's
// background only when its cells tile the columns), the header rows of fixedrows or a first
// THEAD drawn over the scrolled body without its vertical scroll, and the outline pass.
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/layer_list.h"
#include "layout/flows/flow_layout.h"
#include "layout/paint/clip_guard.h"
#include "layout/table/table_geometry.h"

#include <algorithm>

namespace html {

namespace {

// An undefined overflow counts as not clipping. The test compares code values, so it relies on the
// overflow codes that clip being greater than overflow_visible.
bool clips(const rect_style& r) {
    int32_t m = r.max_overflow();
    return m != UNDEFINED_INT && m > overflow_visible;
}

bool is_positioned_style(const rect_style& r) {
    return r.position != UNDEFINED_INT && r.position != position_static;
}

bool meets(const gool::rect& a, const gool::rect& b) {
    return !(a & b).is_empty();
}

// What a cell paints, in the row section's coordinates.
gool::rect cell_extent(view* v, block* cell) {
    // The border box and the update area are both relative to the cell's content origin, so they
    // are joined first and shifted once. The update area is included so that a cell still counts
    // as visible when just the part outside its border box meets the clip.
    return (cell->border_box(v) | cell->update_area(v, false)) + cell->content_origin;
}

// A non-row child of a table, drawn with its layers like any child of a container.
void draw_other_child(view* v, gool::surface& surface, block* child, const gool::point& origin) {
    child->draw(
        v, surface,
        gool::point(origin.x + child->content_origin.x, origin.y + child->content_origin.y));
}

} // namespace

// --- Rows ---

bool block_table_row::tiles_columns() const {
    // Walks the columns by colspan and fails at the first slot that is empty or holds a cell
    // anchored in another row or column. With 4 columns, spans of 1, 2 and 1 move c through 1, 3
    // and 4, which gives true. A last cell at column 2 with a span of 3 ends at 5, which gives
    // false.
    block* section = parent_table();
    int count = section ? static_cast<block_table*>(section)->column_count() : children.size();
    int c = 0;
    while (c < count) {
        block_table_cell* cell = cell_at(c);
        if (!cell || cell->parent != this || cell->index != c) return false;
        c += cell->colspan > 1 ? cell->colspan : 1;
    }
    return c == count;
}

// The result is in the section's coordinates and can be taller than the row, because a cell that
// spans further rows adds its full height. The parent and index test admits a cell just at the
// slot where it is anchored, so a spanning cell is not counted again.
gool::rect block_table_row::row_extent(view* v) {
    gool::rect extent(content_origin, content_size);
    for (int c = 0; c < children.size(); ++c) {
        block_table_cell* cell = cell_at(c);
        if (cell && cell->parent == this && cell->index == c) extent.unite(cell_extent(v, cell));
    }
    return extent;
}

// The origin is where the section's zero point falls on the surface. Row and cells each add their
// own content_origin to it; adding the row's offset to a cell as well would shift the cell twice.
bool block_table_row::draw_row(view* v, gool::surface& surface, const gool::point& origin,
                               bool fixed) {
    (void)fixed;
    if (!parent_table()) return true;
    // The extents and sizes used below come from cell layout, so a row whose width or height is
    // not yet known is laid out before anything is measured or drawn.
    if (!(layout_flags & layout_width_known) || !(layout_flags & layout_height_known))
        layout_cells(v);
    gool::point at(origin.x + content_origin.x, origin.y + content_origin.y);
    // A printed page draws only the rows of its band.
    if (surface.is_printer()) {
        gool::range band = surface.paint_band();
        // Both band ends are inclusive: with a band starting at 100, a row whose extent ends at 99
        // is skipped and one ending at 100 is drawn. The extent is used rather than the row's own
        // box so that a cell spanning down into the band still gets painted.
        gool::rect own = row_extent(v) + origin;
        if (own.bottom < band.start || own.top > band.end) return false;
    }
    if (tiles_columns()) {
        gool::rect painted;
        draw_background(v, surface, at, painted, false);
    }
    bool outlined = false;
    for (int c = children.size() - 1; c >= 0; --c) {
        tool::handle<block_table_cell> cell(cell_at(c));
        if (!cell || cell->parent != this || cell->index != c) continue;
        gool::rect r = cell_extent(v, cell.ptr()) + origin;
        if (!surface.rect_visible(r.left, r.top, r.right, r.bottom)) continue;
        if (!cell->is_displayed_in(v)) continue;
        cell->draw(
            v, surface,
            gool::point(origin.x + cell->content_origin.x, origin.y + cell->content_origin.y));
        // The result tells whether a cell painted here has an outline style. Cells outside the
        // clip or not displayed were passed over above and do not count.
        int32_t outline = resolved_style(cell, v).rect.outline_style;
        if (outline != UNDEFINED_INT && outline != 0) outlined = true;
    }
    return outlined;
}

// Outlines are a separate pass, run after the cells are painted, so that the background of a
// neighbouring cell cannot cover them.
void block_table_row::draw_row_outlines(view* v, gool::surface& surface,
                                        const gool::point& origin) {
    if (!parent_table()) return;
    draw_outline(v, surface, gool::point(origin.x + content_origin.x, origin.y + content_origin.y),
                 false);
    for (int c = children.size() - 1; c >= 0; --c) {
        tool::handle<block_table_cell> cell(cell_at(c));
        if (!cell || cell->parent != this || cell->index != c) continue;
        gool::rect r = cell_extent(v, cell.ptr()) + origin;
        if (!surface.rect_visible(r.left, r.top, r.right, r.bottom)) continue;
        if (!cell->is_displayed_in(v) || !cell->has_outlines(v)) continue;
        gool::point p(origin.x + cell->content_origin.x, origin.y + cell->content_origin.y);
        cell->draw_outline(v, surface, p, false);
        // A cell that clips its overflow is not descended into: outlines drawn from this pass
        // would not be held inside its clip.
        if (!clips(resolved_style(cell, v).rect)) cell->draw_flow_children(v, surface, p, false);
    }
}

void block_table_row::draw_children(view* v, gool::surface& surface, const gool::point& at,
                                    bool clip) {
    (void)clip;
    // A row drawn on its own: its cells stand in its section's coordinates.
    (void)draw_row(v, surface, gool::point(at.x - content_origin.x, at.y - content_origin.y),
                   false);
}

// --- Tables ---

// The child under the point among the children from the fixed rows on; for a row, the row
// from which the cells reaching into it from above are met.
int block_table::first_row_at(view* v, const gool::point& p) {
    // The point is in the coordinates of the table's children, with scrolling already taken out.
    // When no child is found the result is 0, which callers raise to the number of fixed rows with
    // std::max.
    int n = children.size();
    int f = std::min(fixed_rows(), n);
    int at = table_geometry::child_index_at_y(v, this, f, p.y);
    if (at < 0) return 0;
    if (children[at]->class_number() != class_table_row) return at;
    return covering_row_start(at);
}

void block_table::draw_children(view* v, gool::surface& surface, const gool::point& at, bool clip) {
    // The grid is brought up to date before the fixed rows, the header height and the cells are
    // read from it.
    rebuild_grid_if_dirty(v);
    tool::handle<html::style> s = get_style(v);
    gool::rect own(at, content_size);
    if (!surface.rect_visible(own.left, own.top, own.right, own.bottom) &&
        (!layers || layers->is_empty()))
        return;
    gool::rect content = content_rect(v);
    gool::rect client = content + at;
    gool::rect visible = surface.clip_box() & client;
    if (visible.is_empty()) return;

    int f = fixed_rows();
    int header = rows_extent(v);
    gool::point scroll = scroll_position();
    // The surface position of the children's zero point. With at.y 100, a vertical scroll of 30
    // and content.top 0 it is 70, so a child at content_origin.y 50 is drawn at 120.
    gool::point origin(at.x - scroll.x + content.left, at.y - scroll.y + content.top);
    bool fixed = table_geometry::is_fixed_layout(v, this);

    // The two layer passes enclose the flow content: this one runs before the rows, and the one
    // with true runs after the body and the header rows, so its layers end up on top.
    if (layers) layers->draw_pass(surface, v, this, false, origin);

    // The body is clipped below the header band that the fixed rows draw over it.
    int32_t band = f > 0 ? header : 0;
    // With client.top 100 and a header of 40 the body starts at 140, just below the header band of
    // 100 to 139. Edges are inclusive, so the cap at bottom + 1 yields an empty body when the
    // header fills the client area, and the 64-bit sum cannot overflow.
    gool::rect body(
        client.left,
        int32_t(std::min<int64_t>(int64_t(client.top) + band, int64_t(client.bottom) + 1)),
        client.right, client.bottom);
    {
        clip_guard guard(surface);
        // Fixed rows force the clip even where overflow is visible, since scrolled rows would
        // otherwise show in the header band. The guard lives in this inner block so that its clip
        // is gone before the header rows are drawn.
        bool clipped = (clip && clips(s->rect)) || f > 0;
        bool shown = !clipped || guard.push(body);
        gool::rect area = surface.clip_box() & body;
        if (shown && !area.is_empty()) {
            // The top of the visible area is turned into child coordinates by taking off the
            // origin. The lower limit f keeps the fixed rows out of the body, as draw_header_rows
            // paints them.
            int first = std::max(
                f, first_row_at(v, gool::point(area.left - origin.x, area.top - origin.y)));
            for (int i = first; i < children.size(); ++i) {
                tool::handle<block> child = children[i];
                if (!child || !child->is_displayed_in(v)) continue;
                if (!is_flow_item(v, child.ptr())) continue;
                // Compares the top edge of the child's margin box with the bottom of the area.
                // Children are taken to run downwards, so the first one starting below the area
                // ends the loop.
                if (int64_t(child->content_origin.y) - child->margins.top - child->borders.top -
                        child->paddings.top + origin.y >
                    area.bottom)
                    break;
                if (child->class_number() == class_table_row) {
                    auto* row = static_cast<block_table_row*>(child.ptr());
                    if (!(row->layout_flags & layout_width_known) ||
                        !(row->layout_flags & layout_height_known))
                        row->layout_cells(v);
                    // This must be a continue and not a break: the walk may begin at an earlier
                    // row because of spanning cells, and rows after one that ends above the area
                    // can still be visible.
                    if ((row->row_extent(v) + origin).bottom < area.top) continue;
                    (void)row->draw_row(v, surface, origin, fixed);
                    continue;
                }
                gool::rect extent = (child->margin_box(v) | child->update_area(v, false)) +
                                    child->content_origin + origin;
                if (extent.bottom < area.top) continue;
                draw_other_child(v, surface, child.ptr(), origin);
            }
            // The outline passes of parents do not descend into a box that clips, so a clipping
            // table draws the outlines of its body itself, while the body clip is still in force.
            // Otherwise they are reached through draw_flow_children.
            if (state.has(STATE_POPUP) || (!is_positioned_style(s->rect) && clips(s->rect)))
                draw_body_outlines(v, surface, origin, first);
        }
    }
    draw_header_rows(v, surface, at);
    if (layers) layers->draw_pass(surface, v, this, true, origin);
}

void block_table::draw_flow_children(view* v, gool::surface& surface, const gool::point& at,
                                     bool flag) {
    (void)flag;
    gool::rect visible = surface.clip_box();
    // Here the point passed in already serves as the children's zero point. Fixed rows are left
    // out because draw_header_rows draws their outlines along with them.
    int first = std::max(fixed_rows(),
                         first_row_at(v, gool::point(visible.left - at.x, visible.top - at.y)));
    draw_body_outlines(v, surface, at, first);
}

void block_table::draw_body_outlines(view* v, gool::surface& surface, const gool::point& origin,
                                     int first) {
    gool::rect visible = surface.clip_box();
    for (int i = std::max(first, 0); i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child || !child->is_displayed_in(v) || !is_flow_item(v, child.ptr())) continue;
        if (int64_t(child->content_origin.y) + origin.y > visible.bottom) break;
        if (child->class_number() == class_table_row) {
            static_cast<block_table_row*>(child.ptr())->draw_row_outlines(v, surface, origin);
            continue;
        }
        gool::point p(origin.x + child->content_origin.x, origin.y + child->content_origin.y);
        if (!meets(child->update_area(v, false) + p, visible)) continue;
        child->draw_outline(v, surface, p, false);
        if (!clips(resolved_style(child, v).rect)) child->draw_flow_children(v, surface, p, false);
    }
}

// The header rows follow the horizontal scroll but not the vertical one.
void block_table::draw_header_rows(view* v, gool::surface& surface, const gool::point& at) {
    int f = fixed_rows();
    if (f <= 0 && fixed_columns() <= 0) return;
    int header = rows_extent(v);
    if (header <= 0) return;
    gool::rect content = content_rect(v);
    gool::rect client = content + at;
    // The bottom edge is inclusive, hence the - 1: a header of 40 from 100 ends at 139, one pixel
    // above the body. It is also held to the client area when the header is taller.
    gool::rect band(client.left, client.top, client.right,
                    int32_t(std::min<int64_t>(int64_t(client.top) + header - 1, client.bottom)));
    if (!meets(band, surface.clip_box())) return;
    clip_guard guard(surface);
    if (clips(resolved_style(this, v).rect) && !guard.push(band)) return;
    gool::point scroll = scroll_position();
    gool::point origin(at.x - scroll.x + content.left, at.y + content.top);
    bool fixed = table_geometry::is_fixed_layout(v, this);
    for (int i = 0; i < f && i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child || !child->is_displayed_in(v)) continue;
        if (child->class_number() == class_table_row) {
            auto* row = static_cast<block_table_row*>(child.ptr());
            (void)row->draw_row(v, surface, origin, fixed);
            // Drawn right after the row, because the body's outline pass starts behind the fixed
            // rows and would not reach this one.
            row->draw_row_outlines(v, surface, origin);
            continue;
        }
        draw_other_child(v, surface, child.ptr(), origin);
    }
}

// A leading THEAD that is itself a table gives its own height, whatever the fixed row count.
// Otherwise heights and the gaps between rows are added: 3 rows of 20 with a spacing of 2 give 64.
// The sum is kept in 64 bits until bound_layout narrows it.
int block_table::rows_extent(view* v) {
    block* first = children.is_empty() ? nullptr : children[0].ptr();
    if (first && first->tag == tag_thead && first->class_number() == class_table)
        return first->content_size.height;
    int f = fixed_rows();
    if (f <= 0) return 0;
    int64_t total = int64_t(f - 1) * border_spacing_y(v);
    for (int i = 0; i < f; ++i)
        if (block* child = children[i].ptr()) total += child->content_size.height;
    return bound_layout(total);
}

// The widths are read from the outermost table, whose columns a nested section shares. Two columns
// of 50 and 70 with a spacing of 4 give 124.
int block_table::columns_extent(view* v) {
    int g = fixed_columns();
    if (g <= 0) return 0;
    block_table* outer = outermost_table();
    int64_t total = int64_t(g - 1) * border_spacing_x(v);
    for (int i = 0; i < g && i < outer->columns.size(); ++i)
        total += outer->columns[i].width;
    return bound_layout(total);
}

} // namespace html
