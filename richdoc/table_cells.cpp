// What a laid-out rich table does besides its layout: painting its cells with the editing
// guides and the hatched cell selection, answering points and positions, stepping through its
// rows, and the structural cell edits: inserting a column, merging a range of cells, and
// splitting cells by rows or by columns.
#include "richdoc/rich_nodes.h"

#include "editors/editor_view.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "richdoc/rich_bookmark.h"

#include <algorithm>

namespace rubric {

namespace {

constexpr uint32_t highlight_color = 0xFF00000Du; // system colour 13

// Row positions are relative to the table and cell positions relative to the row, so both offsets
// are added to o. Edges are inclusive: with o.x and the row's x at 0, a cell at x 10 with width 20
// gives left 10 and right 29.
gool::rect cell_box(const node* r, const node* c, gool::point o) {
    int left = o.x + r->x + c->x, top = o.y + r->y + c->y;
    return gool::rect(left, top, left + c->width - 1, top + c->height - 1);
}

} // namespace

// An index outside the row is clamped, so inserting past the end appends. A null n opens an empty
// slot. The nodes behind the new slot then get their index raised by one, but only where the
// recorded parent and index match the slot they came from; a slot that merely repeats a cell
// placed elsewhere must not renumber it.
void row::insert_slot(int index, node* n) {
    tool::handle<node> keep(n);
    if (index < 0) index = 0;
    if (index > children_.size()) index = children_.size();
    children_.insert(index, n);
    if (n) n->link(this, index);
    for (int i = index + 1; i < children_.size(); ++i)
        if (node* moved = children_[i]; moved && moved->parent() == this && moved->index() == i - 1)
            moved->index_ = i;
}

// Paints the background first and then the cells in row order. The order within a cell matters as
// well: the guide pattern goes under the content, the hatching of a selected cell over it.
void table::paint(gool::surface* surface, editor_view* view, gool::point origin,
                  text_painter* painter) {
    paint_background(surface, view, origin);
    int g = grid_inset();
    table* selected = view ? view->selection().cell_table() : nullptr;
    // Guides depend on the table being the view's current object, and a cell selection anywhere in
    // the view switches this off. The selected table itself still gets the pattern through the
    // second test below.
    bool guides = !selected && view && view->current_object(32) == this;
    for (node* r : children_) {
        if (!r) continue;
        for (int c = 0; c < r->child_count(); ++c) {
            node* n = r->child(c);
            if (!table::is_anchored(n, r, c)) continue;
            gool::rect box = cell_box(r, n, origin);
            // The box is widened by the grid inset before the test, so a cell is still painted
            // when only that margin around it is visible.
            if (!surface->rect_visible(box.left - g, box.top - g, box.right + g, box.bottom + g))
                continue;
            gool::point at(box.left, box.top);
            bool hatched =
                selected == this && view->selection().is_cell_selected(static_cast<const cell*>(n));
            // A cell with a left border gets no guide, and neither does a hatched one.
            if (!hatched && (guides || selected == this) && n->border_left() == 0)
                surface->fill_pattern_2(0, g, 0, box.left, box.top, box.right, box.bottom);
            n->paint(surface, view, at, painter);
            if (hatched)
                surface->fill_hatched(highlight_color, box.left, box.top, box.right, box.bottom);
        }
    }
}

// The point is relative to the table's own corner, hence the zero origin for the boxes. Each box
// is widened by the table's edge sizes, so a point in the gap between cells can still hit one;
// where widened boxes overlap, the first cell in row order wins. Null means that no widened box
// holds the point.
cell* table::cell_at(gool::point p) const {
    gool::rect grow(left_edge(), top_edge(), right_edge(), bottom_edge());
    for (node* r : children_) {
        if (!r) continue;
        for (int c = 0; c < r->child_count(); ++c) {
            node* n = r->child(c);
            if (!table::is_anchored(n, r, c)) continue;
            gool::rect box = cell_box(r, n, gool::point(0, 0));
            if (p.x >= box.left - grow.left && p.x <= box.right + grow.right &&
                p.y >= box.top - grow.top && p.y <= box.bottom + grow.bottom)
                return static_cast<cell*>(n);
        }
    }
    return nullptr;
}

// Takes a point relative to the table's corner. On or beyond the left and right edges the answer
// is a place before or after a whole row; elsewhere the cell under the point answers. With width
// 200, x 0 and x 199 already count as edges.
bookmark table::position_at(gool::point p) {
    if (p.x <= 0 || p.x >= width - 1) {
        // The search runs from the bottom up, so the first row starting at or above the point is
        // the one wanted. A point above every row falls through to a place before or after the
        // table's rows.
        for (int r = children_.size() - 1; r >= 0; --r) {
            node* each = children_[r];
            if (!each || each->y > p.y) continue;
            return bookmark(each, p.x <= 0 ? -1 : column_count());
        }
        return bookmark(this, p.x <= 0 ? -1 : child_count());
    }
    cell* found = cell_at(p);
    // A point that hits no cell yields a default bookmark, which callers have to expect.
    if (!found) return bookmark();
    gool::rect box = cell_box(found->parent(), found, gool::point(0, 0));
    return found->position_at(gool::point(p.x - box.left, p.y - box.top));
}

// Unlike cell_at and position_at, this takes a point in the coordinates that x and y are measured
// in, so the table's position is subtracted before cell_at is asked.
node* table::node_at(gool::point p) {
    gool::rect outer(x - inner_left() - 2, y - inner_top() - 2, x + width + inner_right() + 1,
                     y + height + inner_bottom() + 1);
    if (p.x < outer.left || p.x > outer.right || p.y < outer.top || p.y > outer.bottom)
        return nullptr;
    // A border zone two pixels deep inside the table selects the table itself and not a cell. With
    // x 10 and width 100, x values 10, 11, 108 and 109 fall in it.
    if (p.x < x + 2 || p.x > x + width - 3 || p.y < y + 2 || p.y > y + height - 3) return this;
    gool::point q(p.x - x, p.y - y);
    cell* found = cell_at(q);
    if (!found) return this;
    const node* r = found->parent();
    // The cell's node_at likewise expects coordinates relative to its parent, so the row's offset
    // is taken off but the cell's own is left in. If nothing inside the cell answers, the cell is
    // the result.
    node* inner = found->node_at(gool::point(q.x - r->x, q.y - r->y));
    return inner ? inner : found;
}

// Passes the question to the cells crossed by the height y_at, with top being the table's top on
// the same scale. The result is true even when no cell is crossed, so callers learn the outcome
// from extent alone.
bool table::line_extent_at(int top, int y_at, gool::range& extent) {
    for (node* r : children_) {
        if (!r) continue;
        for (int c = 0; c < r->child_count(); ++c) {
            node* n = r->child(c);
            if (!table::is_anchored(n, r, c)) continue;
            int cell_top = top + r->y + n->y;
            if (cell_top <= y_at && cell_top + n->height >= y_at)
                n->line_extent_at(cell_top, y_at, extent);
        }
    }
    return true;
}

// Covered slots are skipped, so a spanning cell is asked once however many slots it takes up. The
// search ends at the first match.
bool table::any_child_matches(uint32_t first, uint32_t second) const {
    for (const node* r : children_) {
        if (!r) continue;
        for (int c = 0; c < r->child_count(); ++c) {
            const node* n = r->child(c);
            if (table::is_anchored(n, r, c) && n->any_child_matches(first, second)) return true;
        }
    }
    return false;
}

// Moves a bookmark on the table into the row at its position, placed before that row's first cell.
// A negative position counts as 0. When there is no row to enter, the position is set past the
// last row and false is returned.
bool table::step_forward(bookmark& b) const {
    int p = b.position < 0 ? 0 : b.position;
    if (p < children_.size() && children_[p]) {
        b.target = children_[p];
        b.position = -1;
        return true;
    }
    b.position = children_.size();
    return false;
}

// The row entered is the one before the position: from position 3 it is row 2, with the bookmark
// after its last slot. At the front, or at a null row, the position becomes -1 and the result is
// false.
bool table::step_backward(bookmark& b) const {
    int p = b.position - 1;
    if (p >= 0 && p < children_.size() && children_[p]) {
        b.target = children_[p];
        b.position = children_[p]->child_count();
        return true;
    }
    b.position = -1;
    return false;
}

// The caret band covers the table's full width at the height of one row, relative to the table.
// Positions before the first or after the last row use that nearest row. An empty table gives a
// rectangle whose right edge lies left of its left edge.
gool::rect table::caret_rect(int position) const {
    if (children_.is_empty()) return gool::rect(0, 0, -1, -1);
    int r = position < 0 ? 0 : position >= children_.size() ? children_.size() - 1 : position;
    const node* band = children_[r];
    return gool::rect(0, band->y, width - 1, band->y + band->height - 1);
}

// Gives an 8 by 8 pixel box in document coordinates: the row's top left corner for a position
// before the cells, the bottom right corner for any other position.
gool::rect row::char_box_in_document(int position) const {
    gool::point o = document_origin();
    if (position < 0) return gool::rect(o.x, o.y, o.x + 7, o.y + 7);
    return gool::rect(o.x + width - 8, o.y + height - 8, o.x + width - 1, o.y + height - 1);
}

// Draws a corner mark two pixels thick, opening to the right and down at the row's start and
// mirrored at its end. The horizontal stroke stops short of the vertical one, because pixels
// inverted twice would show their old colour again.
void row::paint_caret(gool::surface* surface, const gool::rect& a, int position) {
    if (position < 0) {
        surface->invert_rect(a.left, a.top, a.left + 1, a.bottom);
        surface->invert_rect(a.left + 2, a.top, a.right, a.top + 1);
        return;
    }
    surface->invert_rect(a.right - 1, a.top, a.right, a.bottom);
    surface->invert_rect(a.left, a.bottom - 1, a.right - 2, a.bottom);
}

// Returns the index of the new column, or -1 when c is not an existing column. Inserting beside
// column 2 gives index 3 with after set and 2 without.
int table::insert_column(int c, bool after) {
    int columns_now = column_count();
    if (c < 0 || c >= columns_now) return -1;
    int n = after ? c + 1 : c;
    reset_layout(false);
    invalidate(false);
    for (node* each_node : children_) {
        if (!each_node || each_node->kind() != kind_row) continue;
        row* each = static_cast<row*>(each_node);
        tool::handle<node> made;
        for (int j = 0; j < each->child_count(); ++j) {
            node* slot = each->child(j);
            if (!table::is_anchored(slot, each, j)) continue;
            cell* anchor = static_cast<cell*>(slot);
            int cs = table::span_count(anchor->col_span);
            // A cell that starts before the new column and reaches into it is widened. Example: a
            // cell at column 0 with span 3 covers 0 to 2, so inserting at 1 makes its span 4 and
            // no copy is made.
            if (j < n && j + cs - 1 >= n) {
                anchor->col_span = table::span_field(cs + 1); // spans across the new column
            } else if (j == c) {
                // The copy carries over the row span of its neighbour, so the new column has the
                // same vertical merging. Only the column span is reset.
                cell* copy = cell::clone(*anchor);
                copy->col_span = 0;
                made = copy;
            }
        }
        // In a row where column c has no cell of its own to copy, or where a span was widened,
        // made is still null and an empty slot is inserted.
        each->insert_slot(n, made);
    }
    // The new record goes in at n before fill_grid runs. That call only matches the number of
    // records at the end of the list, which would leave the records after n describing the wrong
    // columns.
    columns.insert(n, column());
    (void)fill_grid();
    return n;
}

// The ranges are both input and output: on success they hold the place of the merged cell. With
// keep, the contents of the other cells are moved behind the first one's; without it, one empty
// paragraph is left. Returns the number of cells joined, the target included, or 0 when nothing
// was merged.
int table::merge_cells(gool::range& rows, gool::range& cols, bool keep) {
    // The range grows until every cell reaching into it lies inside it, so that the merged
    // cell covers no slot of a cell left outside.
    if (rows.start < 0 || cols.start < 0 || rows.end < rows.start || cols.end < cols.start ||
        rows.end >= row_count() || cols.end >= column_count())
        return 0;
    // One pass is not enough, because growing the range can make it touch a cell already looked
    // at. Example: starting from row 0 and columns 0 to 1, a cell at column 1 with row span 2
    // extends the rows to 0 to 1, and cells in row 1 must then be tested against the larger range.
    for (bool grown = true; grown;) {
        grown = false;
        for (node* r : children_) {
            if (!r) continue;
            for (int c = 0; c < r->child_count(); ++c) {
                node* n = r->child(c);
                if (!table::is_anchored(n, r, c)) continue;
                gool::range rs = static_cast<cell*>(n)->row_range();
                gool::range cs = static_cast<cell*>(n)->column_range();
                if (rs.end < rows.start || rs.start > rows.end || cs.end < cols.start ||
                    cs.start > cols.end)
                    continue;
                gool::range nr(std::min(rows.start, rs.start), std::max(rows.end, rs.end));
                gool::range nc(std::min(cols.start, cs.start), std::max(cols.end, cs.end));
                if (!(nr == rows) || !(nc == cols)) grown = true;
                rows = nr;
                cols = nc;
            }
        }
    }
    tool::array<cell*> cells;
    // A single cell needs no merging. The ranges may have grown by now even though 0 is returned.
    if (cells_in_range(rows, cols, cells) < 2) return 0;
    invalidate(false);
    // The cells come in row order, so the topmost and then leftmost one survives.
    tool::handle<cell> target(cells[0]);
    if (!keep) {
        target->clear_children();
        target->add_empty_paragraph();
    }
    for (int i = 1; i < cells.size(); ++i) {
        // The handle keeps the cell alive while its contents are taken over and its slot is
        // emptied; the slot may be its last holder.
        tool::handle<cell> other(cells[i]);
        if (keep && !other->is_empty())
            (void)target->insert_at(target->last_position() + 1, other, 0,
                                    other->last_position() + 1);
        if (node* r = other->parent()) static_cast<row*>(r)->children_[other->index()] = nullptr;
        other->detach();
    }
    target->row_span = table::span_field(rows.end - rows.start + 1);
    target->col_span = table::span_field(cols.end - cols.start + 1);
    target->invalidate(true);
    (void)normalize();
    // normalize drops rows and columns that no longer have a cell of their own, so the ranges are
    // read again. Merging a whole 2 by 2 table leaves one row and one column, and both ranges
    // become 0 to 0.
    rows = target->row_range();
    cols = target->column_range();
    return cells.size();
}

// Needs a cell anchored at r and c; a covered slot gives 0. A cell spanning several rows is cut
// into one cell per row. A cell of one row first gets a new row beneath it, over which its
// neighbours are stretched. Returns the number of cells added.
int table::split_cell_rows(int r, int c) {
    invalidate(false);
    cell* target = anchored_cell(r, c);
    if (!target) return 0;
    tool::handle<cell> keep(target);
    if (table::span_count(target->row_span) == 1) {
        // Room for the new row: every cell over row r grows across it.
        for (int k = 0; k <= r; ++k) {
            node* each = children_[k];
            if (!each) continue;
            for (int j = 0; j < each->child_count(); ++j) {
                node* slot = each->child(j);
                if (!table::is_anchored(slot, each, j)) continue;
                cell* anchor = static_cast<cell*>(slot);
                int rs = table::span_count(anchor->row_span);
                // The target is among the cells widened here, so its span is 2 when it is read
                // again below. A cell starting two rows higher with span 3 ends at r and becomes
                // 4.
                if (k + rs - 1 >= r) anchor->row_span = table::span_field(rs + 1);
            }
        }
        // The new row consists of null slots, since the widened spans cover it.
        row* added = new row();
        for (int j = 0; j < column_count(); ++j)
            added->set_child(j, nullptr);
        (void)insert_child(added, r + 1);
    }
    int rs = table::span_count(target->row_span);
    for (int k = 1; k < rs; ++k) {
        // The clone keeps the column span, so each piece is as wide as the cell that was split.
        // Only its row span is reset.
        cell* copy = cell::clone(*target);
        copy->row_span = 0;
        set_cell(r + k, c, copy);
    }
    target->row_span = 0;
    return rs - 1;
}

// The same procedure along the other axis: a cell of one column gets a new column to its right,
// other cells reaching column c are widened across it, and the spanned columns then receive one
// copy each.
int table::split_cell_columns(int r, int c) {
    invalidate(false);
    cell* target = anchored_cell(r, c);
    if (!target) return 0;
    tool::handle<cell> keep(target);
    if (table::span_count(target->col_span) == 1) {
        for (node* each_node : children_) {
            if (!each_node || each_node->kind() != kind_row) continue;
            row* each = static_cast<row*>(each_node);
            for (int j = 0; j <= c && j < each->child_count(); ++j) {
                node* slot = each->child(j);
                if (!table::is_anchored(slot, each, j)) continue;
                cell* anchor = static_cast<cell*>(slot);
                int cs = table::span_count(anchor->col_span);
                if (j + cs - 1 >= c) anchor->col_span = table::span_field(cs + 1);
            }
            // The null slot is inserted after the spans of this row are changed, while slot
            // numbers still match the old columns.
            each->insert_slot(c + 1, nullptr);
        }
        // The new column starts with a copy of the split column's record, or with a default one if
        // c has none.
        columns.insert(c + 1, c < columns.size() ? columns[c] : column());
    }
    int cs = table::span_count(target->col_span);
    for (int k = 1; k < cs; ++k) {
        cell* copy = cell::clone(*target);
        copy->col_span = 0;
        set_cell(r, c + k, copy);
    }
    target->col_span = 0;
    return cs - 1;
}

int table::split_cells(bool by_rows, int first_row, int last_row, int first_column,
                       int last_column) {
    int added = 0;
    // Within one column the rows are taken from the bottom up, so a row added below one cell does
    // not shift the cells still to be visited there. The other branch goes from right to left
    // within a row for the same reason.
    if (by_rows) {
        for (int c = first_column; c <= last_column; ++c)
            for (int r = last_row; r >= first_row; --r)
                added += split_cell_rows(r, c);
    } else {
        for (int r = first_row; r <= last_row; ++r)
            for (int c = last_column; c >= first_column; --c)
                added += split_cell_columns(r, c);
    }
    (void)normalize();
    invalidate(false);
    return added;
}

} // namespace rubric

namespace rubric {

namespace {

// The owner view lays the document out again after a sizing change.
void relayout_owner(const node* n) {
    document* doc = n->owner_document();
    if (editor_view* view = doc ? doc->owner() : nullptr) view->relayout();
}

// Zero and negative values give a default setting, which is how the commit methods clear a width
// or height.
html::size_value pixels_or_clear(int value) {
    html::size_value v;
    if (value > 0) v.set_pixels(value);
    return v;
}

// A fixed column's width as its cells declare it: the measure keeps the widest declared width
// with that cell's edges (padding and border), the declared width is without them.
int declared_width(const table& t, int c) {
    const table::column& col = t.columns[c];
    int widest = 0;
    for (int r = 0; r < t.child_count(); ++r) {
        cell* each = t.anchored_cell(r, c);
        if (!each || table::span_count(each->col_span) != 1 || !each->style_record()) continue;
        const html::size_value& w = each->style_record()->box.width;
        if (!w.primary.is_fixed() || w.primary.is_auto()) continue;
        int64_t edges = int64_t(each->inner_left()) + each->inner_right();
        int declared = w.absolute_pixels(0);
        // The cell whose width plus edges equals the measured column width is the one that
        // determined it. With a declared width of 100 and edges of 6 on both sides, a fixed
        // measure of 112 returns 100. Without such a cell the widest declared width is used, then
        // the measure itself.
        if (int64_t(declared) + edges == col.fixed) return declared;
        if (declared > widest) widest = declared;
    }
    return widest > 0 ? widest : col.fixed;
}

// A row's band: its own height, or the larger height it is given (the cells fill the band, the
// row keeps the height of its content).
int row_band(const node* r) {
    if (r->kind() != kind_row) return r->height;
    const html::size_value& setting = static_cast<const row*>(r)->height_setting;
    if (setting.is_undefined() || !setting.primary.is_fixed() || setting.primary.is_auto())
        return r->height;
    // A given height acts as a lower bound: with a content height of 18, a setting of 30 gives 30
    // and a setting of 10 gives 18.
    int given = setting.absolute_pixels(0);
    return given > r->height ? given : r->height;
}

} // namespace

// Appends one entry per column to the three arrays, with ranges in document coordinates and
// inclusive ends.
int table::h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                          tool::array<int>& minimums, gool::range& span, int& extent,
                          int& minimum) {
    gool::point o = document_origin();
    for (int i = 0; i < columns.size(); ++i) {
        const column& c = columns[i];
        int64_t left = int64_t(o.x) + c.x;
        ranges.push(gool::range(html::bound_layout(left), html::bound_layout(left + c.width - 1)));
        // The sign tells the unit: a positive size is in pixels without the cell's edges, a
        // negative one is a percentage, and 0 means neither is set. A column of 25 percent is
        // reported as -25.
        sizes.push(c.fixed > 0 ? declared_width(*this, i) : c.percent > 0 ? -c.percent : 0);
        minimums.push(c.min);
    }
    // The span includes the table's inner edges. With an origin of 50, a width of 100 and edges of
    // 2 it runs from 48 to 151.
    int64_t left = int64_t(o.x) - inner_left();
    span = gool::range(html::bound_layout(left),
                       html::bound_layout(left + width - 1 + inner_left() + inner_right()));
    const html::size_value& w = style_->box.width;
    extent = w.primary.unit == html::unit_percent ? w.primary.percent()
             : w.primary.is_fixed() && !w.primary.is_auto()
                 ? html::bound_extent(w.absolute_pixels(0))
                 : 0;
    minimum = min_width_ == undefined_measure ? 0 : min_width_;
    return extent;
}

int table::v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                          tool::array<int>& minimums, gool::range& span, int& extent,
                          int& minimum) {
    gool::point o = document_origin();
    for (node* r : children_) {
        if (!r) continue;
        int64_t top = int64_t(o.y) + r->y;
        // The range shows the band that the cells fill, which can be taller than the row's own
        // height. Null rows are skipped, so entries line up with the non-null rows only.
        ranges.push(
            gool::range(html::bound_layout(top), html::bound_layout(top + row_band(r) - 1)));
        sizes.push(0);
        minimums.push(r->laid_out_height());
    }
    int64_t top = int64_t(o.y) - inner_top();
    span = gool::range(html::bound_layout(top),
                       html::bound_layout(top + height - 1 + inner_top() + inner_bottom()));
    extent =
        height_setting.is_undefined() ? 0 : html::bound_extent(height_setting.absolute_pixels(0));
    minimum = 0;
    return extent;
}

// w is the column's new outer width. Returns 0 when nothing changes or c is out of range, and 1
// otherwise.
int table::apply_h_resize(int c, int w) {
    if (c < 0 || c >= columns.size()) return 0;
    if (c == columns.size() - 1) return 1; // the last column follows the table's width
    const column& col = columns[c];
    int64_t delta = int64_t(w) - col.width;
    if (delta == 0) return 0;
    html::size_value setting;
    // The new width is the column's, edges included; the cells are given their content's.
    bool outer = false;
    if (col.fixed > 0) {
        int declared = declared_width(*this, c);
        int64_t pixels = int64_t(declared) + delta;
        // Both limits are converted to content width. With a width and fixed measure of 112, a
        // declared width of 100 and a minimum of 40, w 130 gives 118; w 30 would give 18 and is
        // raised to 28.
        int64_t least = int64_t(col.min) - (int64_t(col.fixed) - declared);
        setting.set_pixels(html::bound_extent(pixels > least ? pixels : least));
    } else if (col.percent > 0) {
        // The change is expressed as a share of the table's width: 40 pixels more in a table of
        // 400 turn 25 percent into 35. A table without width keeps its percentage, which also
        // avoids dividing by zero.
        int64_t percent = width > 0 ? int64_t(col.percent) + delta * 100 / width : col.percent;
        setting.set_percent(int32_t(percent < 1       ? 1
                                    : percent > 32767 ? 32767
                                                      : percent),
                            html::percent_of_own_direction);
    } else if (w > col.min) {
        // When w is not above the minimum, setting stays at its default and the cells lose their
        // own width.
        setting.set_pixels(w);
        outer = true;
    }
    for (node* r : children_) {
        cell* each = r ? anchored_cell(r->index(), c) : nullptr;
        if (!each || table::span_count(each->col_span) != 1) continue;
        each->width_setting = setting;
        // The edges are subtracted per cell, as padding and borders can differ within a column.
        // With w 120 and edges of 4 on both sides the cell gets 112.
        if (outer)
            each->width_setting.set_pixels(
                html::bound_extent(int64_t(w) - each->inner_left() - each->inner_right()));
        each->reset_layout(false);
    }
    invalidate(false);
    reset_layout(false);
    relayout_owner(this);
    return 1;
}

int table::apply_v_resize(int r, int h) {
    if (r < 0 || r >= children_.size()) return 0;
    // The last row's grip acts on the table: h is compared with the table's height and no cell is
    // changed. The height setting is altered only if it is fixed, and cleared when the result
    // would fall below the laid-out height.
    if (r == children_.size() - 1) {
        int inset = style_->box.border_spacing.absolute_pixels(2) + grid_inset() -
                    style_length_px() + 2 * style_length_px();
        int64_t d = int64_t(h) - height + inset;
        if (height_setting.primary.is_fixed() && !height_setting.primary.is_auto()) {
            int64_t pixels = int64_t(height_setting.absolute_pixels(0)) + d;
            height_setting =
                pixels_or_clear(pixels < laid_out_height() ? 0 : html::bound_extent(pixels));
        }
        invalidate(false);
        reset_layout(false);
        relayout_owner(this);
        return 1;
    }
    node* band = children_[r];
    if (!band) return 0;
    int minimum = band->kind() == kind_row ? static_cast<row*>(band)->laid_out_band : 0;
    if (h < minimum) h = minimum; // never below the row's minimum
    int64_t d = int64_t(h) - row_band(band);
    if (d == 0) return 0;
    // A fixed table height moves by the same amount as the row; otherwise it would still describe
    // the rows before the change.
    if (height_setting.primary.is_fixed() && !height_setting.primary.is_auto())
        height_setting.set_pixels(
            html::bound_extent(int64_t(height_setting.absolute_pixels(0)) + d));
    for (int c = 0; c < band->child_count(); ++c) {
        cell* each = anchored_cell(r, c);
        if (!each || table::span_count(each->row_span) != 1) continue;
        each->height_setting.set_pixels(html::bound_extent(h));
        each->reset_layout(false);
    }
    invalidate(false);
    reset_layout(false);
    relayout_owner(this);
    return 1;
}

// Stores final widths in the cells that take up one column; a zero or negative entry clears the
// setting. Columns beyond the end of widths keep theirs. Unlike apply_h_resize, this neither
// resets the layout nor asks the view for a new one.
void table::commit_h_resize(const tool::array<int>& widths, int table_width) {
    for (node* r : children_) {
        if (!r) continue;
        for (int c = 0; c < r->child_count() && c < widths.size(); ++c) {
            cell* each = anchored_cell(r->index(), c);
            if (!each || table::span_count(each->col_span) != 1) continue;
            each->width_setting = pixels_or_clear(widths[c]);
            each->invalidate(false);
        }
    }
    width_setting = pixels_or_clear(table_width);
    invalidate(false);
}

// The counterpart for rows: heights[r] goes to the cells of row r that span one row, and cells
// spanning several are left as they are.
void table::commit_v_resize(const tool::array<int>& heights, int table_height) {
    for (int r = 0; r < children_.size() && r < heights.size(); ++r) {
        node* band = children_[r];
        if (!band) continue;
        for (int c = 0; c < band->child_count(); ++c) {
            cell* each = anchored_cell(r, c);
            if (!each || table::span_count(each->row_span) != 1) continue;
            each->height_setting = pixels_or_clear(heights[r]);
            each->invalidate(false);
        }
    }
    height_setting = pixels_or_clear(table_height);
    invalidate(false);
}

} // namespace rubric

namespace rubric {

// Moves the rows out of source, which ends up without any. Returns the index given to the last
// moved row, or -1 for a null source, the table itself or an empty table.
int table::insert_table_rows(int r, bool after, table* source) {
    if (!source || source == this || children_.is_empty()) return -1;
    if (r < 0) r = 0;
    if (r >= children_.size()) r = children_.size() - 1;
    tool::handle<table> keep(source);
    (void)source->normalize();
    // The narrower table first gets columns after its last one.
    while (column_count() < source->column_count())
        if (insert_column(column_count() - 1, true) < 0) break;
    // At most one of the two loops has work to do. The break on a refused insertion prevents an
    // endless loop.
    while (source->column_count() < column_count())
        if (source->insert_column(source->column_count() - 1, true) < 0) break;
    int at = after ? r + 1 : r;
    // Spans from above end at the row before the inserted ones.
    for (int k = 0; k < at; ++k) {
        node* each = children_[k];
        if (!each) continue;
        for (int c = 0; c < each->child_count(); ++c) {
            node* n = each->child(c);
            if (!table::is_anchored(n, each, c)) continue;
            cell* anchor = static_cast<cell*>(n);
            // Example: with at 2, a cell in row 0 with span 4 reaches row 3 and is cut to span 2.
            // The slots it gives up below are filled by normalize.
            if (k + table::span_count(anchor->row_span) - 1 >= at)
                anchor->row_span = table::span_field(at - k);
        }
    }
    int last = at - 1;
    while (source->child_count() > 0) {
        // Row 0 is taken each time because removal moves the rest up. The handle keeps the row
        // alive between leaving one table and entering the other. With at 2, three rows land at 2,
        // 3 and 4.
        tool::handle<node> moved = source->child_handle(0);
        source->remove_child(0);
        (void)insert_child(moved, ++last);
    }
    (void)normalize();
    reset_layout(true);
    return last;
}

} // namespace rubric
