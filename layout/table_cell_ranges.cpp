// The cell grid of a table as the cell selection sees it: which cells cover a range of rows
// and columns, and the rectangle they fill.
#include "dom/html_blocks.h"

#include "dom/html_tags.h"

#include <algorithm>
#include <vector>

namespace html {

namespace {

struct placed_cell {
    block* cell;
    int row, column, rows, columns;
};

int span_of(int32_t field) {
    return field > 1 ? field : 1;
}

void collect_rows(block* table, std::vector<block_table_row*>& rows) {
    for (int i = 0; i < table->children.size(); ++i) {
        block* child = table->children[i].ptr();
        if (!child) continue;
        if (child->class_number() == class_table_row)
            rows.push_back(static_cast<block_table_row*>(child));
        else if (child->class_number() == class_table)
            collect_rows(child, rows);
    }
}

// The cells of the table grid at their origins: a row's slot c holds the cell whose grid
// area starts at column c (covered slots hold none once the grid is rebuilt, or the covering
// cell, which is not at its origin there, before).
std::vector<placed_cell> place_cells(block_table* table, int& row_count, int& column_count) {
    table->rebuild_grid_if_dirty(nullptr);
    std::vector<block_table_row*> rows;
    collect_rows(table, rows);
    std::vector<placed_cell> cells;
    column_count = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        block_table_row* row = rows[r];
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell || cell->parent != row || cell->index != c) continue;
            int width = span_of(cell->colspan);
            int height = std::min(span_of(cell->rowspan), int(rows.size() - r));
            cells.push_back({cell, int(r), c, height, width});
            column_count = std::max(column_count, c + width);
        }
    }
    row_count = int(rows.size());
    return cells;
}

bool meets(int first, int count, const gool::range& range) {
    return first <= range.end && first + count - 1 >= range.start;
}

} // namespace

void block_table::cells_in_range(const gool::range& rows, const gool::range& columns,
                                 tool::array<tool::handle<block>>& out) {
    int row_count = 0, column_count = 0;
    for (const placed_cell& c : place_cells(this, row_count, column_count))
        if (meets(c.row, c.rows, rows) && meets(c.column, c.columns, columns))
            out.push(tool::handle<block>(c.cell));
}

gool::rect block_table::cells_rect(view* v, const gool::range& rows, const gool::range& columns) {
    tool::array<tool::handle<block>> cells;
    cells_in_range(rows, columns, cells);
    gool::point base = position_in_view(v);
    gool::rect area;
    for (int i = 0; i < cells.size(); ++i) {
        block* cell = cells[i].ptr();
        gool::point at = cell->position_in_view(v);
        gool::rect box = cell->border_box(v) + gool::point(at.x - base.x, at.y - base.y);
        if (area.is_empty()) {
            area = box;
        } else {
            area.left = std::min(area.left, box.left);
            area.top = std::min(area.top, box.top);
            area.right = std::max(area.right, box.right);
            area.bottom = std::max(area.bottom, box.bottom);
        }
    }
    return area;
}

int block_table::grid_row_count() {
    int rows = 0, columns = 0;
    place_cells(this, rows, columns);
    return rows;
}

int block_table::grid_column_count() {
    int rows = 0, columns = 0;
    place_cells(this, rows, columns);
    return columns;
}

} // namespace html
