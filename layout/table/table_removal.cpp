// Removal of one grid row or one grid column of a table, keeping the spans of the cells
// around it: a cell that starts in the removed row or column moves on to the next one, and a
// cell that spans over it loses one row or column of span.
#include "dom/html_blocks.h"

#include "dom/html_tags.h"
#include "layout/box/layer_list.h"

namespace html {

namespace {

int span_of(int32_t field) {
    return field > 1 ? field : 1;
}

block_table_row* row_of(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

bool is_origin_at(const block_table_cell* cell, const block_table_row* row, int column) {
    return cell && cell->parent == row && cell->index == column;
}

block_table* outermost_of(block_table* t) {
    block* outer = t->table_of_section();
    return outer && outer->class_number() == class_table ? static_cast<block_table*>(outer) : t;
}

// Every row of the table's subtree in document order (row sections descended into, other
// children skipped).
template <typename Visit>
void for_each_row(block* table, Visit& visit) {
    for (int i = 0; i < table->children.size(); ++i) {
        block* child = table->children[i].ptr();
        if (!child) continue;
        if (block_table_row* row = row_of(child))
            visit(row);
        else if (child->class_number() == class_table)
            for_each_row(child, visit);
    }
}

} // namespace

int block_table::remove_rows(int row_index) {
    drop_style();
    if (row_index < 0 || children.is_empty()) return row_index;
    int i = row_index >= children.size() ? children.size() - 1 : row_index;
    tool::handle<block_table_row> row(row_of(children[i].ptr()));
    if (!row) return i;

    // A cell that starts here and spans further rows moves down into the next row.
    for (int c = 0; c < row->children.size(); ++c) {
        tool::handle<block_table_cell> cell(row->cell_at(c));
        if (!is_origin_at(cell.ptr(), row.ptr(), c) || span_of(cell->rowspan) < 2) continue;
        ensure_rows(i + 1);
        block_table_row* next = row_of(children[i + 1].ptr());
        if (!next) continue;
        cell->rowspan = span_of(cell->rowspan) - 1;
        next->set_cell_at(c, cell.ptr());
        row->children[c] = tool::handle<block>();
    }
    // A cell of a row above whose span reaches over this row loses one row.
    for (int r = i - 1; r >= 0; --r) {
        block_table_row* above = row_of(children[r].ptr());
        if (!above) continue;
        for (int c = 0; c < above->children.size(); ++c) {
            block_table_cell* cell = above->cell_at(c);
            if (!is_origin_at(cell, above, c) || span_of(cell->rowspan) < 2) continue;
            if (int64_t(r) + span_of(cell->rowspan) > i) cell->rowspan = span_of(cell->rowspan) - 1;
        }
    }
    remove_child(row.ptr());
    return i;
}

bool block_table::remove_columns(int column_index) {
    block_table* outer = outermost_of(this);
    int k = column_index;
    if (k < 0 || k >= outer->columns.size()) return false;
    drop_style();

    // A cell that starts in the column and spans further columns moves right by one.
    auto move_starting_cells = [k](block_table_row* row) {
        tool::handle<block_table_cell> cell(row->cell_at(k));
        if (!is_origin_at(cell.ptr(), row, k) || span_of(cell->colspan) < 2) return;
        cell->colspan = span_of(cell->colspan) - 1;
        row->set_cell_at(k + 1, cell.ptr());
        row->children[k] = tool::handle<block>();
    };
    for_each_row(outer, move_starting_cells);

    // Spans over the column shrink, cells right of it take the index of their new slot, and
    // the slot goes (with a cell of its own, which leaves the tree).
    auto take_out_slot = [k](block_table_row* row) {
        for (int j = row->children.size() - 1; j >= 0; --j) {
            block_table_cell* cell = row->cell_at(j);
            if (!is_origin_at(cell, row, j)) continue;
            if (j < k && span_of(cell->colspan) >= 2 && int64_t(j) + span_of(cell->colspan) > k)
                cell->colspan = span_of(cell->colspan) - 1;
            if (cell->index > k) cell->index = j - 1;
        }
        if (k >= row->children.size()) return;
        tool::handle<block> gone = row->children[k];
        if (gone && gone->parent == row && gone->index == k) {
            if (row->layers) row->layers->remove(gone.ptr());
            gone->parent = nullptr;
            gone->index = -1;
        }
        row->children.remove(k);
        row->children_changed();
    };
    for_each_row(outer, take_out_slot);

    outer->columns.remove(k);
    outer->mark_grid_dirty();
    return true;
}

} // namespace html
