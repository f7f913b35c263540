// The cell grid of a table as the cell selection sees it: which cells cover a range of rows
// and columns, and the rectangle they fill.
#include "dom/html_blocks.h"

#include "dom/html_tags.h"

#include <algorithm>
#include <vector>

namespace html {

namespace {

// Spans beyond this are cut, so that a hostile colspan cannot make the grid huge.
constexpr int max_span = 1000;

struct placed_cell {
    block* cell;
    int row, column, rows, columns;
};

int span_of(int32_t field, const attribute_list& list, uint32_t id) {
    int32_t span = field;
    if (span <= 0) {
        span = list.get_int(id);
        if (span == 0x7FFFFFFF || span < 1) span = 1;
    }
    return std::min(span, max_span);
}

void collect_rows(block* table, std::vector<block*>& rows) {
    for (int i = 0; i < table->children.size(); ++i) {
        block* child = table->children[i].ptr();
        if (!child) continue;
        if (child->class_number() == class_table_row)
            rows.push_back(child);
        else if (child->class_number() == class_table)
            collect_rows(child, rows);
    }
}

// Places every cell over the grid positions it covers; a later cell takes the first column
// that an earlier row's span leaves free.
std::vector<placed_cell> place_cells(block* table, int& row_count, int& column_count) {
    std::vector<block*> rows;
    collect_rows(table, rows);
    std::vector<placed_cell> cells;
    std::vector<std::vector<bool>> taken(rows.size());
    column_count = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        int column = 0;
        for (int i = 0; i < rows[r]->children.size(); ++i) {
            block* cell = rows[r]->children[i].ptr();
            if (!cell || cell->class_number() != class_table_cell) continue;
            auto* c = static_cast<block_table_cell*>(cell);
            while (size_t(column) < taken[r].size() && taken[r][size_t(column)])
                ++column;
            int width = span_of(c->colspan, c->attributes, attr_colspan);
            int height =
                std::min(span_of(c->rowspan, c->attributes, attr_rowspan), int(rows.size() - r));
            for (int y = 0; y < height; ++y) {
                std::vector<bool>& line = taken[r + size_t(y)];
                if (line.size() < size_t(column + width)) line.resize(size_t(column + width));
                for (int x = 0; x < width; ++x)
                    line[size_t(column + x)] = true;
            }
            cells.push_back({cell, int(r), column, height, width});
            column += width;
            column_count = std::max(column_count, column);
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
