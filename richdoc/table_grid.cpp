// The rich table's grid: placing cells with their spans, filling and normalising the grid,
// removing rows and columns, the cells of a rectangle of rows and columns, their united box,
// a cell's row and column ranges, its empty clone and the cell holding a position.
#include "richdoc/rich_nodes.h"

#include "richdoc/rich_bookmark.h"

#include <algorithm>

namespace rubric {

namespace {

// Null slots and children of another kind both come back as null, so one test in the callers
// covers both.
row* row_at(const table* t, int r) {
    node* n = t->child(r);
    return n && n->kind() == kind_row ? static_cast<row*>(n) : nullptr;
}

// The result has no parent yet; the callers put it under a handle or into a slot straight away.
cell* new_empty_cell() {
    cell* c = new cell(rich_td);
    c->add_empty_paragraph();
    return c;
}

} // namespace

// Both ends are inclusive: a cell in row 2 with row span 3 gives 2 to 4. For a cell without a
// parent the range starts at -1.
gool::range cell::row_range() const {
    int first = parent_ ? parent_->index() : -1;
    return gool::range(first, first + table::span_count(row_span) - 1);
}

// Relies on index_ being current, which is why code that shifts slots directly must renumber the
// cells it moves.
gool::range cell::column_range() const {
    return gool::range(index_, index_ + table::span_count(col_span) - 1);
}

// Does nothing when the cell has children, so it can be called without a test beforehand.
void cell::add_empty_paragraph() {
    if (children_.is_empty()) append_child(new paragraph());
}

// Copies the settings but not the contents: the copy holds a single empty paragraph, styled like
// the source's first one if that is a paragraph. Both spans are copied too, so a caller splitting
// or inserting must reset the one along its axis. The copy has no parent until it is put into a
// slot.
cell* cell::clone(const cell& source) {
    cell* copy = new cell(source.tag);
    copy->attributes = source.attributes;
    copy->col_span = source.col_span;
    copy->row_span = source.row_span;
    copy->valign = source.valign;
    copy->width_setting = source.width_setting;
    copy->height_setting = source.height_setting;
    copy->index_ = source.index_;
    paragraph* empty = new paragraph();
    if (node* first = source.child(0); first && first->kind() == kind_paragraph) {
        empty->tag = first->tag;
        empty->attributes = first->attributes;
    }
    copy->append_child(empty);
    return copy;
}

// Gives null for a detached cell, and also when the row's parent is not a table.
table* cell::owner_table() const {
    node* r = parent_;
    node* t = r ? r->parent() : nullptr;
    return t && t->kind() == kind_table ? static_cast<table*>(t) : nullptr;
}

// Writing beyond the end lengthens the list, and callers use this with a null node to size a row:
// index 4 makes five slots. The previous occupant is overwritten without being detached. The
// handle keeps n alive in case the slot being overwritten was its holder.
void node::set_child(int index, node* n) {
    if (index < 0) return;
    tool::handle<node> keep(n);
    if (index >= children_.size()) children_.set_size(index + 1);
    children_[index] = n;
    if (n) n->link(this, index);
}

// Closes the gaps in place. Flags may be shorter than the row; slots beyond them are kept. With
// flags 0, 1 and four slots, slots 2 and 3 move to 1 and 2 and the row ends with three.
void row::remove_slots(const tool::array<uint8_t>& removed) {
    int kept = 0;
    for (int i = 0; i < children_.size(); ++i) {
        if (i < removed.size() && removed[i]) {
            // Only a cell that has its place in this very slot is detached. One that merely covers
            // the slot belongs elsewhere and stays attached.
            if (node* gone = children_[i]; gone && gone->parent() == this && gone->index() == i)
                gone->detach();
            continue;
        }
        tool::handle<node> n = children_[i];
        children_[kept] = n;
        if (n && n->parent() == this) n->index_ = kept;
        ++kept;
    }
    children_.set_size(kept);
}

// Counts the slots of the longest row. The number of column records is a separate figure and can
// differ in the middle of an edit.
int table::column_count() const {
    int count = 0;
    for (const node* r : children_)
        if (r && r->child_count() > count) count = r->child_count();
    return count;
}

// Has no effect when the row does not exist; unlike place_cell it adds no rows.
void table::set_cell(int row_index, int column, node* n) {
    if (row* r = row_at(this, row_index)) r->set_child(column, n);
}

// Appends rows until row_index exists. The result can still be null if the child found there is
// not a row.
row* table::ensure_row(int row_index) {
    if (row_index < 0) return nullptr;
    // New rows get a slot per column record (place_cell keeps one per column it grows to).
    int columns_now = columns.size();
    while (children_.size() <= row_index) {
        row* r = new row();
        append_child(r);
        for (int c = 0; c < columns_now; ++c)
            r->set_child(c, nullptr);
    }
    return row_at(this, row_index);
}

// Puts a cell into the first free slot of a row and grows the grid to hold its spans. The spans
// stored in the cell can come out smaller than they were given.
void table::place_cell(int row_index, cell* c) {
    if (!c || row_index < 0) return;
    tool::handle<cell> keep(c);
    int rows = table::span_count(c->row_span), cols = table::span_count(c->col_span);
    row* r = ensure_row(row_index);
    if (!r) return;
    int column = 0;
    // Slots covered by earlier cells hold a pointer to the covering cell, so they count as taken.
    // The loop at the end of this method is what makes this work.
    while (column < r->child_count() && r->child(column))
        ++column;
    // A spanning cell is charged the slots it covers and the slots the grid grows by to reach
    // it (every row gets a slot per column), so that a rowspan in one cell and a colspan in
    // another cannot make a grid of their product.
    int64_t cost = int64_t(rows) * cols;
    // Example: in a grid of 2 rows and 3 columns, a 2 by 2 cell placed at row 1, column 2 needs 3
    // rows and 4 columns. It is charged its 4 slots plus the growth from 6 to 12, which is 10
    // together.
    if (cost > 1) {
        int64_t rows_now = children_.size(), columns_now = columns.size();
        int64_t rows_after = row_index + rows > rows_now ? row_index + rows : rows_now;
        int64_t columns_after = column + cols > columns_now ? column + cols : columns_now;
        cost += rows_after * columns_after - rows_now * columns_now;
        if (span_slots_ + cost > max_span_slots) {
            // Setting the sum to its limit makes the decision final: later spanning cells exceed
            // it as well and are reduced to one slot. Cells without spans are not charged and go
            // on as before.
            span_slots_ = max_span_slots;
            rows = cols = 1;
        } else {
            span_slots_ += cost;
        }
    }
    c->row_span = table::span_field(rows);
    c->col_span = table::span_field(cols);
    (void)ensure_row(row_index + rows - 1);
    int needed = column + cols;
    // Runs after the spanned rows have been added, so that they are widened together with the
    // older ones.
    if (needed > columns.size()) {
        for (node* each : children_)
            if (each && each->child_count() < needed) each->set_child(needed - 1, nullptr);
        columns.set_size(needed);
    }
    r->set_child(column, c);
    // The covered slots hold the cell without becoming its place.
    for (int k = row_index; k < row_index + rows; ++k) {
        row* covered = row_at(this, k);
        if (!covered) continue;
        // The slot is written directly, because set_child would link the cell to this position and
        // change its parent and index.
        for (int j = column; j < column + cols; ++j)
            if (k != row_index || j != column) covered->children_[j] = c;
    }
}

// Works in two passes: the first decides the slot and span of the cells without moving them, the
// second rewrites the rows accordingly. Returns the number of changes, 0 for a grid already in
// order. With fill_empty false, slots that no cell covers stay empty.
int table::fill_grid(bool fill_empty) {
    int columns_now = column_count();
    int rows_now = children_.size();
    // The anchored cells, row by row, with the slots they get. A cell keeps its slot unless a
    // cell before it (above, or to its left) covers that slot; then it moves right to the next
    // free one. A column span stops at the first slot covered before it and at the grid's
    // edge, so every slot ends up covered by one cell and the grid grows only by moved cells.
    struct placed {
        // The handle keeps the cell alive in the second pass, where a row's slots are cleared
        // before its cells are put back.
        tool::handle<cell> anchor;
        int32_t column;
    };
    tool::array<placed> cells;
    // The cells of row r are those from row_start[r] up to, but not including, row_start[r + 1];
    // the extra entry at the end closes the last row.
    tool::array<int32_t> row_start;
    row_start.set_size(rows_now + 1);
    // The last row each column is covered to by the cells placed so far.
    tool::array<int32_t> covered_to;
    // A column is free in row r when its entry is less than r, so -1 means free from the first row
    // on.
    covered_to.set_size(columns_now, -1);
    int changed = 0, width = columns_now;
    // The rows whose cells moved or lost their neighbours, laid anew below.
    tool::array<uint8_t> moved;
    moved.set_size(rows_now);
    for (int r = 0; r < rows_now; ++r) {
        row_start[r] = cells.size();
        moved[r] = 0;
        row* each = row_at(this, r);
        if (!each) continue;
        // The row's first cell, wherever a span from above left room for it: a caption there
        // makes the row a caption row.
        int first_column = 0;
        while (first_column < each->child_count() &&
               !table::is_anchored(each->child(first_column), each, first_column))
            ++first_column;
        node* first = first_column < each->child_count() ? each->child(first_column) : nullptr;
        bool caption = first && first->tag == rich_caption;
        int next_free = 0;
        for (int c = 0; c < each->child_count(); ++c) {
            node* n = each->child(c);
            if (!table::is_anchored(n, each, c)) continue;
            cell* anchor = static_cast<cell*>(n);
            int cs = table::span_count(anchor->col_span);
            if (caption) {
                // A caption opening a row becomes a TD across it; the row holds nothing else.
                if (c > first_column) {
                    // The slot still refers to the detached cell; marking the row as moved has it
                    // cleared in the second pass.
                    n->detach();
                    moved[r] = 1;
                    ++changed;
                    continue;
                }
                anchor->tag = rich_td;
                anchor->row_span = 0;
                cs = columns_now;
                ++changed;
            }
            // Example: a cell at row 0, column 0 with row span 2 makes covered_to[0] equal 1. A
            // cell anchored at row 1, column 0 then finds that column taken and moves to column 1.
            int at = c > next_free ? c : next_free;
            while (at < covered_to.size() && covered_to[at] >= r)
                ++at;
            // A cell pushed beyond the grid gets exactly one new column. With 3 columns and at 3
            // the edge is 4, so its span ends as 1. The bound also keeps the next loop from
            // reading past the end of covered_to.
            int edge = columns_now > at + 1 ? columns_now : at + 1;
            int span = 1;
            while (span < cs && at + span < edge && covered_to[at + span] < r)
                ++span;
            if (at != c || span != cs) {
                moved[r] = 1;
                ++changed;
            }
            anchor->col_span = table::span_field(span);
            if (at + span > covered_to.size()) covered_to.set_size(at + span, -1);
            // The last row may lie below the grid here; normalize is the one that shortens such
            // row spans.
            int last_row = r + table::span_count(anchor->row_span) - 1;
            for (int j = at; j < at + span; ++j)
                covered_to[j] = last_row;
            if (at + span > width) width = at + span;
            cells.push(placed{anchor, at});
            next_free = at + span;
        }
    }
    row_start[rows_now] = cells.size();
    if (width != columns.size()) columns.set_size(width);
    // A row whose cells moved is laid anew; then in every row covered slots become null and
    // every other slot without its cell gets a new cell with an empty paragraph.
    covered_to.clear();
    // Coverage is computed again from the final positions, over a width that may have grown.
    covered_to.set_size(width, -1);
    for (int r = 0; r < rows_now; ++r) {
        row* each = row_at(this, r);
        if (!each) continue;
        if (moved[r]) {
            // The whole row is cleared before the cells return, since a cell moved right may land
            // on the old slot of its neighbour.
            for (int c = 0; c < each->children_.size(); ++c)
                each->children_[c] = nullptr;
            for (int i = row_start[r]; i < row_start[r + 1]; ++i)
                each->set_child(cells[i].column, cells[i].anchor);
        }
        if (each->children_.size() != width) each->children_.set_size(width);
        for (int c = 0; c < width; ++c) {
            node* n = each->children_[c];
            if (table::is_anchored(n, each, c)) {
                cell* anchor = static_cast<cell*>(n);
                if (anchor->child_count() == 0) {
                    anchor->add_empty_paragraph();
                    ++changed;
                }
                int last_row = r + table::span_count(anchor->row_span) - 1;
                int end = c + table::span_count(anchor->col_span);
                for (int j = c; j < end; ++j)
                    covered_to[j] = last_row;
                continue;
            }
            // Slots under a span end up null here, unlike after place_cell, where they point to
            // the covering cell.
            if (covered_to[c] >= r) {
                if (n) each->children_[c] = nullptr;
                continue;
            }
            if (!fill_empty) continue;
            each->set_child(c, new_empty_cell());
            covered_to[c] = r;
            ++changed;
        }
    }
    // Invalidation is skipped for a grid that needed nothing, so repeated calls cause no work.
    if (changed) invalidate(false);
    return changed;
}

// Brings the grid into its regular form: at least one cell, spans inside the grid, no row or
// column without a cell of its own, and no uncovered gap. Returns whether something was changed.
// Row and column numbers held from before the call may no longer fit.
bool table::normalize() {
    bool changed = false;
    if (children_.is_empty()) {
        tool::handle<cell> first(new_empty_cell());
        place_cell(0, first);
        changed = true;
    }
    // Overlapping cells are parted first (the empty slots left empty), so that the rows and
    // columns found without cells below are the grid's.
    if (fill_grid(false) > 0) changed = true;
    // Read after the first fill, which can widen the grid.
    int rows_now = children_.size();
    int columns_now = column_count();
    // Spans are clamped to the grid, stray slots cleared, and rows and columns without an
    // anchored cell found, all in one pass.
    tool::array<uint8_t> row_gone, column_empty;
    row_gone.set_size(rows_now);
    column_empty.set_size(columns_now);
    for (int c = 0; c < columns_now; ++c)
        column_empty[c] = 1;
    for (int r = 0; r < rows_now; ++r) {
        row_gone[r] = 1;
        row* each = row_at(this, r);
        if (!each) continue;
        for (int c = 0; c < each->child_count(); ++c) {
            node* n = each->child(c);
            if (!table::is_anchored(n, each, c)) {
                if (n) {
                    // Clearing the slot may release n: its kind is read first.
                    if (n->kind() != kind_cell) changed = true;
                    each->children_[c] = nullptr;
                }
                continue;
            }
            cell* anchor = static_cast<cell*>(n);
            int rows_left = rows_now - r, columns_left = columns_now - c;
            int rs = table::span_count(anchor->row_span), cs = table::span_count(anchor->col_span);
            // In a table of 3 rows, a cell in row 1 with row span 5 is cut to 2.
            if (rs > rows_left) rs = rows_left;
            if (cs > columns_left) cs = columns_left;
            if (anchor->row_span != table::span_field(rs) ||
                anchor->col_span != table::span_field(cs)) {
                anchor->row_span = table::span_field(rs);
                anchor->col_span = table::span_field(cs);
                changed = true;
            }
            // One anchored cell is enough to keep both its row and its column. Children that are
            // not rows keep their flag and are removed.
            row_gone[r] = 0;
            column_empty[c] = 0;
        }
    }
    // Prefix counts of the removed rows and columns shorten the spans over them.
    tool::array<int32_t> rows_before, columns_before;
    // Entry i holds how many rows before row i are removed, so the difference of two entries
    // counts the removed ones between them.
    rows_before.set_size(rows_now + 1);
    columns_before.set_size(columns_now + 1);
    rows_before[0] = columns_before[0] = 0;
    for (int r = 0; r < rows_now; ++r)
        rows_before[r + 1] = rows_before[r] + row_gone[r];
    for (int c = 0; c < columns_now; ++c)
        columns_before[c + 1] = columns_before[c] + column_empty[c];
    bool removing = rows_before[rows_now] > 0 || columns_before[columns_now] > 0;
    if (removing) {
        invalidate(false);
        changed = true;
        for (int r = 0; r < rows_now; ++r) {
            row* each = row_at(this, r);
            if (!each || row_gone[r]) continue;
            for (int c = 0; c < each->child_count(); ++c) {
                node* n = each->child(c);
                if (!table::is_anchored(n, each, c)) continue;
                cell* anchor = static_cast<cell*>(n);
                int rs = table::span_count(anchor->row_span),
                    cs = table::span_count(anchor->col_span);
                // Example: a cell in row 1 with span 4 covers rows 1 to 4. If row 3 goes,
                // rows_before[5] - rows_before[2] is 1 and the span becomes 3. The cell's own row
                // cannot be among the removed ones, as the cell keeps it.
                rs -= rows_before[r + rs] - rows_before[r + 1];
                cs -= columns_before[c + cs] - columns_before[c + 1];
                anchor->row_span = table::span_field(rs);
                anchor->col_span = table::span_field(cs);
            }
            // Slots are removed after the spans of the row are corrected, because the prefix
            // counts refer to the old column numbers.
            if (columns_before[columns_now] > 0) each->remove_slots(column_empty);
        }
        int kept = 0;
        for (int r = 0; r < rows_now; ++r) {
            tool::handle<node> n = children_[r];
            if (row_gone[r]) {
                if (n) n->detach();
                continue;
            }
            children_[kept] = n;
            // Linking again gives the row its new index, on which row_range depends.
            n->link(this, kept);
            ++kept;
        }
        children_.set_size(kept);
        int kept_columns = 0;
        // The column records are closed up in the same way as the slots, so that a record stays
        // with its column.
        for (int c = 0; c < columns_now && c < columns.size(); ++c)
            if (!column_empty[c]) columns[kept_columns++] = columns[c];
        columns.set_size(columns_now - columns_before[columns_now]);
    }
    // If no row survived, the second call takes the branch for an empty table and creates the
    // first cell; it does not recurse further.
    if (children_.is_empty()) return normalize() || true;
    if (fill_grid() > 0) changed = true;
    return changed;
}

// Out-of-range indexes are clamped to the nearest row, and the index actually removed is returned,
// or -1 for an empty table.
int table::remove_row(int row_index) {
    if (children_.is_empty()) return -1;
    if (row_index < 0) row_index = 0;
    if (row_index >= children_.size()) row_index = children_.size() - 1;
    invalidate(false);
    row* gone = row_at(this, row_index);
    row* next = row_at(this, row_index + 1);
    if (gone) {
        for (int c = 0; c < gone->child_count(); ++c) {
            node* n = gone->child(c);
            if (!table::is_anchored(n, gone, c)) continue;
            cell* anchor = static_cast<cell*>(n);
            int rs = table::span_count(anchor->row_span);
            // A cell reaching below the removed row survives by moving into the next row with a
            // span one smaller. If no next row exists, it goes with its row.
            if (rs < 2 || !next) continue;
            // Clearing the slot could release the cell, so a handle holds it until it has its new
            // place.
            tool::handle<cell> keep(anchor);
            gone->children_[c] = nullptr;
            anchor->row_span = table::span_field(rs - 1);
            next->set_child(c, anchor);
        }
    }
    for (int r = 0; r < row_index; ++r) {
        row* above = row_at(this, r);
        if (!above) continue;
        for (int c = 0; c < above->child_count(); ++c) {
            node* n = above->child(c);
            if (!table::is_anchored(n, above, c)) continue;
            cell* anchor = static_cast<cell*>(n);
            int rs = table::span_count(anchor->row_span);
            // Example: when row 1 is removed, a cell in row 0 with span 3 reaches row 2 and is
            // reduced to 2.
            if (r + rs - 1 >= row_index) anchor->row_span = table::span_field(rs - 1);
        }
    }
    // Comes last, because the loops above work with the old row numbers.
    remove_child(row_index);
    return row_index;
}

// Inserts the given row or, without one, an empty copy of the row at the given index. Returns the
// index of insertion, or -1 when there is nothing to copy.
int table::insert_row(int at, bool after, row* given) {
    invalidate(false);
    int rows_now = children_.size();
    if (rows_now == 0 && !given) return -1;
    if (at < 0) at = 0;
    // An index past the end means after the last row. In an empty table with a given row, at
    // becomes -1 and the insertion index 0.
    if (at >= rows_now) {
        at = rows_now - 1;
        after = true;
    }
    int index = after ? at + 1 : at;
    tool::handle<node> made(given);
    if (!made) {
        row* reference = row_at(this, at);
        if (!reference) return -1;
        row* copy = new row();
        made = copy;
        copy->tag = reference->tag;
        copy->set_attributes(reference->attributes);
        // Setting the last slot to null gives the copy its full width at once, even if the last
        // columns receive no cell.
        if (reference->child_count() > 0) copy->set_child(reference->child_count() - 1, nullptr);
        for (int c = 0; c < reference->child_count(); ++c) {
            node* n = reference->child(c);
            if (!table::is_anchored(n, reference, c)) continue;
            const cell* anchor = static_cast<const cell*>(n);
            // Such a cell is stretched over the new row further down, so a copy would collide with
            // it.
            if (after && table::span_count(anchor->row_span) > 1) continue;
            cell* clone = cell::clone(*anchor);
            clone->row_span = 0;
            copy->set_child(c, clone);
        }
    }
    if (after) {
        for (int i = std::min(index, rows_now) - 1; i >= 0; --i) {
            row* each = row_at(this, i);
            if (!each) continue;
            for (int c = 0; c < each->child_count(); ++c) {
                node* n = each->child(c);
                if (!table::is_anchored(n, each, c)) continue;
                cell* anchor = static_cast<cell*>(n);
                int rs = table::span_count(anchor->row_span);
                // Catches spans that end at the row above the insertion or go beyond it. With
                // index 3, a cell in row 1 with span 2 ends at row 2 and grows to 3. Cells of a
                // single row are left alone.
                if (rs > 1 && i + rs >= index) anchor->row_span = table::span_field(rs + 1);
            }
        }
    }
    (void)insert_child(made, index);
    (void)normalize();
    return index;
}

// Returns false, without touching the table, when the column does not exist.
bool table::remove_column(int column_index) {
    if (column_index < 0 || column_index >= column_count()) return false;
    reset_layout(false);
    tool::array<uint8_t> removed;
    // Flags are needed only up to the removed column; remove_slots keeps whatever lies beyond
    // them.
    removed.set_size(column_index + 1);
    for (int c = 0; c < column_index; ++c)
        removed[c] = 0;
    removed[column_index] = 1;
    for (node* each_node : children_) {
        if (!each_node || each_node->kind() != kind_row) continue;
        row* each = static_cast<row*>(each_node);
        node* n = each->child(column_index);
        if (table::is_anchored(n, each, column_index)) {
            cell* anchor = static_cast<cell*>(n);
            int cs = table::span_count(anchor->col_span);
            // A cell that starts here and spans further is saved by moving it one column to the
            // right. With span 3 at column 1 it goes to column 2 with span 2, and returns to
            // column 1 once the slot is gone.
            if (cs >= 2 && column_index + 1 < each->child_count()) {
                tool::handle<cell> keep(anchor);
                anchor->col_span = table::span_field(cs - 1);
                each->set_child(column_index + 1, anchor);
                // Emptying the old slot leaves remove_slots nothing to detach there.
                each->children_[column_index] = nullptr;
            }
        }
        for (int c = 0; c < column_index && c < each->child_count(); ++c) {
            node* left = each->child(c);
            if (!table::is_anchored(left, each, c)) continue;
            cell* anchor = static_cast<cell*>(left);
            int cs = table::span_count(anchor->col_span);
            // Cells from the left that reach the column shrink by one: a cell at column 0 with
            // span 3 becomes 2 when column 1 or 2 is removed.
            if (c + cs - 1 >= column_index) anchor->col_span = table::span_field(cs - 1);
        }
        each->remove_slots(removed);
    }
    if (column_index < columns.size()) (void)columns.remove(column_index);
    return true;
}

// Gives null for a slot that is merely covered. Loops over a row or column therefore meet a
// spanning cell once, at its own place.
cell* table::anchored_cell(int row_index, int column) const {
    row* r = row_at(this, row_index);
    node* n = r ? r->child(column) : nullptr;
    return table::is_anchored(n, r, column) ? static_cast<cell*>(n) : nullptr;
}

// Appends to out, whose earlier entries stay, and returns the number added. Negative starts are
// treated as 0.
int table::cells_in_range(gool::range rows, gool::range columns_in, tool::array<cell*>& out) const {
    int start = out.size();
    for (int r = rows.start < 0 ? 0 : rows.start; r <= rows.end && r < child_count(); ++r) {
        node* row_node = child(r);
        if (!row_node) continue;
        for (int c = columns_in.start < 0 ? 0 : columns_in.start;
             c <= columns_in.end && c < row_node->child_count(); ++c) {
            node* n = row_node->child(c);
            if (!table::is_anchored(n, row_node, c)) continue;
            cell* found = static_cast<cell*>(n);
            // Cells must lie wholly inside: for columns 0 to 1, a cell at column 1 with span 2
            // ends at 2 and is left out. One that starts before the range is not found either, as
            // its anchor is not visited.
            if (found->column_range().end > columns_in.end || found->row_range().end > rows.end)
                continue;
            out.push(found);
        }
    }
    return out.size() - start;
}

// The rectangle is relative to the table and has inclusive edges. If no cell lies wholly inside
// the ranges, it stays at 0, 0, -1, -1.
gool::rect table::cells_rect(gool::range rows, gool::range columns_in) const {
    tool::array<cell*> cells;
    gool::rect united(0, 0, -1, -1);
    bool any = false;
    (void)cells_in_range(rows, columns_in, cells);
    for (const cell* c : cells) {
        const node* r = c->parent();
        gool::rect b(r->x + c->x, r->y + c->y, r->x + c->x + c->width - 1,
                     r->y + c->y + c->height - 1);
        // The first box replaces the initial value; joining it with that would pull the result
        // towards the table's corner.
        if (!any) {
            united = b;
            any = true;
            continue;
        }
        united.left = b.left < united.left ? b.left : united.left;
        united.top = b.top < united.top ? b.top : united.top;
        united.right = b.right > united.right ? b.right : united.right;
        united.bottom = b.bottom > united.bottom ? b.bottom : united.bottom;
    }
    return united;
}
cell* table::cell_containing(table* t, const bookmark& position) {
    if (!t || t->child_count() == 0) return nullptr;
    node* n = position.get_node();
    if (!n) return nullptr;
    bookmark at = position;
    // A position on the table itself is first translated to one on its first or last row. A
    // position between two rows belongs to no cell.
    if (n == t) {
        if (at.past_last())
            at = t->child(t->child_count() - 1)->end_bookmark();
        else if (at.position < 0)
            at = t->child(0)->start_bookmark();
        else
            return nullptr;
        n = at.get_node();
        if (!n) return nullptr;
    }
    if (n->kind() == kind_row && n->parent() == t) {
        if (n->child_count() == 0) return nullptr;
        // After the last slot, the search goes backwards over null slots, which occur under spans,
        // to the last one filled. The case before the first slot below does the same forwards.
        if (at.past_last()) {
            for (int i = n->child_count() - 1; i >= 0; --i)
                if (node* c = n->child(i))
                    return c->kind() == kind_cell ? static_cast<cell*>(c) : nullptr;
            return nullptr;
        }
        if (at.position < 0) {
            for (int i = 0; i < n->child_count(); ++i)
                if (node* c = n->child(i))
                    return c->kind() == kind_cell ? static_cast<cell*>(c) : nullptr;
        }
        return nullptr;
    }
    // Climbs until it meets a cell whose row belongs to t. Cells of a table nested inside are
    // passed over, so the result is the outer cell that holds the nested table.
    for (node* up = n; up && up != t; up = up->parent())
        if (up->kind() == kind_cell && up->parent() && up->parent()->parent() == t)
            return static_cast<cell*>(up);
    return nullptr;
}

} // namespace rubric
