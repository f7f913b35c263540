// The cell ranges of a table as the cell selection sees them: the cells that lie wholly inside
// a range of rows and columns, and the rectangle their origins fill.
#include "dom/html_blocks.h"

#include "dom/html_tags.h"

#include <algorithm>

namespace html {

namespace {

int span_of(int32_t field) {
    return field > 1 ? field : 1;
}

block_table_row* row_of(block* b) {
    return b && b->class_number() == class_table_row ? static_cast<block_table_row*>(b) : nullptr;
}

// Calls visit(cell, row index) for every cell that has its origin in the range, the rows being
// the table's own children; rows of the range that are not row elements are skipped. The range
// is clamped to the children and slots that exist, so a huge range costs what the grid holds.
template <typename Visit>
void for_each_origin(block_table* table, const gool::range& rows, const gool::range& columns,
                     Visit visit) {
    if (rows.start > rows.end || columns.start > columns.end) return;
    int last_row = std::min(rows.end, table->children.size() - 1);
    for (int r = std::max(rows.start, 0); r <= last_row; ++r) {
        block_table_row* row = row_of(table->children[r].ptr());
        if (!row) continue;
        int last_column = std::min(columns.end, row->children.size() - 1);
        for (int c = std::max(columns.start, 0); c <= last_column; ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (cell && cell->parent == row && cell->index == c) visit(cell, r, c);
        }
    }
}

} // namespace

void block_table::cells_in_range(const gool::range& rows, const gool::range& columns,
                                 tool::array<tool::handle<block>>& out) {
    rebuild_grid_if_dirty(nullptr);
    for_each_origin(this, rows, columns, [&](block_table_cell* cell, int r, int c) {
        int colspan = span_of(cell->colspan), rowspan = span_of(cell->rowspan);
        if (colspan >= 2 && int64_t(c) + colspan - 1 > columns.end) return;
        if (rowspan >= 2 && int64_t(r) + rowspan - 1 > rows.end) return;
        out.push(tool::handle<block>(cell));
    });
}

// Cells that start outside the range add nothing, even when they span into it.
gool::rect block_table::cells_rect(view* v, const gool::range& rows, const gool::range& columns) {
    (void)v;
    rebuild_grid_if_dirty(nullptr);
    gool::rect area;
    bool first = true;
    for_each_origin(this, rows, columns, [&](block_table_cell* cell, int, int) {
        gool::rect box(cell->content_origin, cell->content_size);
        if (first) {
            area = box;
            first = false;
            return;
        }
        area.left = std::min(area.left, box.left);
        area.top = std::min(area.top, box.top);
        area.right = std::max(area.right, box.right);
        area.bottom = std::max(area.bottom, box.bottom);
    });
    return area;
}

int block_table::grid_row_count() {
    rebuild_grid_if_dirty(nullptr);
    return children.size();
}

int block_table::grid_column_count() {
    rebuild_grid_if_dirty(nullptr);
    return column_count();
}

} // namespace html
