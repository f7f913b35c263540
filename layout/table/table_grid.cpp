// The table grid: every row's children are indexed by grid column, slot c holding the cell
// whose origin is column c of the row, or none. Cells are placed there while a document is
// parsed (covered slots then hold the spanning cell too), and the grid is rebuilt before
// layout: covered slots emptied, cells outside their origin dropped, columns counted again.
#include "dom/html_blocks.h"

#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "layout/box/layer_list.h"

#include <algorithm>

namespace html {

namespace {

int span_of(int32_t field) {
    return field > 1 ? field : 1;
}

// A span attribute is taken when it is 1 to 9999; any other value (or none) gives 0, one slot.
int32_t span_attribute(const attribute_list& list, uint32_t id) {
    int32_t n = list.get_int(id);
    return n >= 1 && n <= 9999 ? n : 0;
}

block_table* outermost_of(block_table* t) {
    block* outer = t->table_of_section();
    return outer && outer->class_number() == class_table ? static_cast<block_table*>(outer) : t;
}

block_table_row* row_of(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

bool is_origin(const block_table_cell* cell, const block_table_row* row, int column) {
    return cell && cell->parent == row && cell->index == column;
}

// Puts the cell into a slot without making it the cell's place (a covered slot); a cell
// whose origin was that slot loses its place.
void cover_slot(block_table_row* row, int column, block* cell) {
    if (column >= row->children.size()) row->children.set_size(column + 1);
    block* old = row->children[column].ptr();
    if (old == cell) return;
    if (old && old->parent == row && old->index == column) {
        old->parent = nullptr;
        old->index = -1;
    }
    row->children[column] = tool::handle<block>(cell);
}

} // namespace

block_table_cell* block_table_row::cell_at(int column) const {
    if (column < 0 || column >= children.size()) return nullptr;
    block* b = children[column].ptr();
    return b && b->class_number() == class_table_cell ? static_cast<block_table_cell*>(b) : nullptr;
}

void block_table_row::set_cell_at(int column, block* cell) {
    if (column < 0) return;
    tool::handle<block> hold(cell);
    cover_slot(this, column, cell);
    if (cell && column < children.size()) {
        cell->parent = this;
        cell->index = column;
    }
}

int block_table::column_count() {
    return outermost_of(this)->columns.size();
}

void block_table::ensure_rows(int row_index) {
    if (row_index < 0) return;
    bool appended = false;
    while (children.size() <= row_index) {
        tool::handle<block_table_row> row(new block_table_row());
        append_child(row.ptr());
        if (row->parent != this) break;
        appended = true;
    }
    if (appended) mark_grid_dirty();
}

void block_table::ensure_columns(int column_index) {
    block_table* outer = outermost_of(this);
    if (column_index >= outer->columns.size()) outer->columns.set_size(column_index + 1);
}

block_table_cell* block_table::place_cell(uint32_t tag, int row_index, const attribute_list& list) {
    if (row_index < 0 || row_index >= children.size()) return nullptr;
    block_table_row* row = row_of(children[row_index].ptr());
    if (!row) return nullptr;

    int rows = span_of(span_attribute(list, attr_rowspan));
    int columns = span_of(span_attribute(list, attr_colspan));
    if (free_slot_hints_.size() <= row_index) free_slot_hints_.set_size(row_index + 1, 0);
    int column = free_slot_hints_[row_index];
    while (column < row->children.size() && row->children[column])
        ++column;

    // A spanning cell is charged the slots it covers and the slots the rows it covers must
    // grow by to reach it. The first cell past the budget uses it up: from then on every cell
    // covers its own slot only.
    if (int64_t(rows) * columns > 1) {
        document* d = get_document();
        int64_t& spent = d ? d->table_span_slots : outermost_of(this)->span_slots_;
        int64_t cost = int64_t(rows) * columns;
        for (int k = row_index; k < row_index + rows && spent + cost <= max_span_slots; ++k) {
            block_table_row* covered = k < children.size() ? row_of(children[k].ptr()) : nullptr;
            int length = covered ? covered->children.size() : 0;
            if (column + columns > length) cost += column + columns - length;
        }
        if (spent + cost > max_span_slots) {
            spent = max_span_slots;
            rows = 1;
            columns = 1;
        } else {
            spent += cost;
        }
    }
    ensure_rows(row_index + rows - 1);
    ensure_columns(column + columns - 1);

    tool::handle<block_table_cell> cell(new block_table_cell(tag));
    cell->set_attributes(list);
    cell->rowspan = rows > 1 ? rows : 0;
    cell->colspan = columns > 1 ? columns : 0;

    for (int k = row_index; k < row_index + rows && k < children.size(); ++k)
        if (block_table_row* covered = row_of(children[k].ptr()))
            for (int c = column; c < column + columns; ++c)
                cover_slot(covered, c, cell.ptr());
    if (column >= row->children.size() || row->children[column].ptr() != cell.ptr()) return nullptr;
    cell->parent = row;
    cell->index = column;
    free_slot_hints_[row_index] = column + columns;
    mark_grid_dirty();
    return cell.ptr();
}

// Clears the dirty flags of the table and of its row sections; true when one was set.
bool block_table::take_dirty_flags() {
    bool dirty = grid_dirty != 0;
    grid_dirty = 0;
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (child && child->class_number() == class_table)
            dirty = static_cast<block_table*>(child)->take_dirty_flags() || dirty;
    }
    return dirty;
}

bool block_table::rebuild_grid_if_dirty(view* v) {
    (void)v;
    if (parent_table()) return false;
    if (!take_dirty_flags()) return false;
    if (children.is_empty()) return false;
    rebuild_grid();
    normalize_rows();
    columns.set_size(column_count_needed());
    drop_empty_rows_and_columns();
    build_covering_index();
    return true;
}

// Every slot that a span covers, other than the cell's origin, is emptied; a different cell
// that stood there is released.
void block_table::rebuild_grid() {
    free_slot_hints_.clear();
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child) continue;
        if (child->class_number() == class_table) {
            static_cast<block_table*>(child)->rebuild_grid();
            continue;
        }
        block_table_row* row = row_of(child);
        if (!row) continue;
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!is_origin(cell, row, c)) continue;
            int rows = span_of(cell->rowspan), columns = span_of(cell->colspan);
            if (rows < 2 && columns < 2) continue;
            tool::handle<block_table_cell> keep(cell);
            for (int k = i; k < i + rows && k < children.size(); ++k) {
                block_table_row* covered = row_of(children[k].ptr());
                if (!covered) continue;
                for (int col = c; col < c + columns && col < covered->children.size(); ++col)
                    if (k != i || col != c) covered->set_cell_at(col, nullptr);
            }
        }
    }
}

// A caption in the first slot of a row spans every column; a cell left in a slot that is
// not its origin is dropped from it.
void block_table::normalize_rows() {
    int count = column_count();
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child) continue;
        if (child->class_number() == class_table) {
            static_cast<block_table*>(child)->normalize_rows();
            continue;
        }
        block_table_row* row = row_of(child);
        if (!row) continue;
        block_table_cell* first = row->cell_at(0);
        if (first && first->tag == tag_caption && is_origin(first, row, 0)) {
            first->colspan = count > 1 ? count : 0;
            for (int c = 1; c < count && c < row->children.size(); ++c)
                row->set_cell_at(c, nullptr);
        }
        for (int c = 0; c < row->children.size(); ++c) {
            block* b = row->children[c].ptr();
            if (b && (b->parent != row || b->index != c)) row->children[c] = tool::handle<block>();
        }
    }
}

// Rows and columns in which no cell starts are removed. Of two adjacent empty rows only the
// first goes; the removal marks the grid dirty, so the next rebuild takes the second.
bool block_table::drop_empty_rows_and_columns() {
    tool::array<uint8_t> empty_columns;
    empty_columns.set_size(columns.size(), 1);
    bool removed = false;
    drop_empty_rows(empty_columns, removed);
    tool::array<int32_t> before;
    before.set_size(empty_columns.size() + 1, 0);
    for (int k = 0; k < empty_columns.size(); ++k)
        before[k + 1] = before[k] + empty_columns[k];
    if (before.last() == 0) return removed;
    drop_style();
    drop_columns(empty_columns, before);
    tool::array<column_record> kept;
    for (int k = 0; k < columns.size(); ++k)
        if (k >= empty_columns.size() || !empty_columns[k]) kept.push(columns[k]);
    columns.swap(kept);
    return true;
}

// Marks the columns in which a cell starts and takes out this table's empty rows at once:
// every cell above a removed row whose span reaches over it loses one row per removed row.
// Every row is looked at for the column marks, also one that waits for the next rebuild.
void block_table::drop_empty_rows(tool::array<uint8_t>& empty_columns, bool& removed) {
    int count = children.size();
    tool::array<uint8_t> gone;
    gone.set_size(count, 0);
    bool previous_gone = false;
    for (int i = 0; i < count; ++i) {
        block* child = children[i].ptr();
        bool was_gone = previous_gone;
        previous_gone = false;
        if (!child) continue;
        if (child->class_number() == class_table) {
            static_cast<block_table*>(child)->drop_empty_rows(empty_columns, removed);
            continue;
        }
        block_table_row* row = row_of(child);
        if (!row) continue;
        bool row_empty = true;
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell) continue;
            if (!is_origin(cell, row, c)) {
                row->children[c] = tool::handle<block>();
                continue;
            }
            row_empty = false;
            if (c < empty_columns.size()) empty_columns[c] = 0;
        }
        if (row_empty && !was_gone) {
            gone[i] = 1;
            previous_gone = true;
        }
    }
    tool::array<int32_t> before;
    before.set_size(count + 1, 0);
    for (int i = 0; i < count; ++i)
        before[i + 1] = before[i] + gone[i];
    if (before.last() == 0) return;

    drop_style();
    for (int i = 0; i < count; ++i) {
        block_table_row* row = row_of(children[i].ptr());
        if (!row || gone[i]) continue;
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!is_origin(cell, row, c) || span_of(cell->rowspan) < 2) continue;
            int end = std::min(i + span_of(cell->rowspan), count);
            int span = span_of(cell->rowspan) - (before[end] - before[i + 1]);
            cell->rowspan = span > 1 ? span : 0;
        }
    }
    child_list kept;
    for (int i = 0; i < count; ++i) {
        block* child = children[i].ptr();
        if (gone[i]) {
            if (layers) layers->remove(child);
            child->parent = nullptr;
            child->index = -1;
            continue;
        }
        if (child && child->index != kept.size()) {
            child->index = kept.size();
            child->drop_style();
        }
        kept.push(children[i]);
    }
    children.swap(kept);
    children_changed();
    mark_grid_dirty();
    removed = true;
}

// Takes the dropped columns out of every row below this table (row sections included). No
// cell starts in a dropped column, so cells only move left past them and lose the columns
// they span over; before[j] counts the dropped columns left of column j.
void block_table::drop_columns(const tool::array<uint8_t>& dropped,
                               const tool::array<int32_t>& before) {
    int count = dropped.size();
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child) continue;
        if (child->class_number() == class_table) {
            static_cast<block_table*>(child)->drop_columns(dropped, before);
            continue;
        }
        block_table_row* row = row_of(child);
        if (!row) continue;
        child_list kept;
        for (int j = 0; j < row->children.size(); ++j) {
            if (j < count && dropped[j]) continue;
            block_table_cell* cell = row->cell_at(j);
            if (is_origin(cell, row, j) && j < count) {
                int end = std::min(j + span_of(cell->colspan), count);
                int span = span_of(cell->colspan) - (before[end] - before[j + 1]);
                cell->colspan = span > 1 ? span : 0;
                cell->index = j - before[j];
            } else if (is_origin(cell, row, j)) {
                cell->index = j - before[count];
            }
            kept.push(row->children[j]);
        }
        row->children.swap(kept);
    }
}

// The largest column past the last cell of any row (row sections included).
int block_table::column_count_needed() {
    int count = 0;
    for (int i = 0; i < children.size(); ++i) {
        block* child = children[i].ptr();
        if (!child) continue;
        if (child->class_number() == class_table) {
            count = std::max(count, static_cast<block_table*>(child)->column_count_needed());
            continue;
        }
        block_table_row* row = row_of(child);
        if (!row) continue;
        for (int c = row->children.size() - 1; c >= 0; --c) {
            if (block_table_cell* cell = row->cell_at(c)) {
                count = std::max(count, c + span_of(cell->colspan));
                break;
            }
        }
    }
    return count;
}

} // namespace html
