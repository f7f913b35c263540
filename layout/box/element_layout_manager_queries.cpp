// The element's row and column queries, answered by its layout manager. The element's
// queries map onto the manager's in order: item count to rows, row count to columns, item at
// to row items, items to column items, row extent to column extent, item position to row
// extent, item at y to row at, has items to column at, item of row to item at.
#include "dom/html_element.h"
#include "layout/flows/flow_layout.h"

namespace html {

int block::manager_item_count() {
    return layout_manager ? layout_manager->rows(this) : 0;
}

int block::manager_row_count() {
    return layout_manager ? layout_manager->columns(this) : 0;
}

void block::manager_item_at(int row, tool::array<tool::handle<block>>& items) {
    if (layout_manager) layout_manager->row_items(this, row, items);
}

void block::manager_items(int column, tool::array<tool::handle<block>>& items) {
    if (layout_manager) layout_manager->column_items(this, column, items);
}

bool block::manager_row_extent(int column, gool::range& extent) {
    return layout_manager && layout_manager->column_extent(this, column, extent);
}

bool block::manager_item_position(int row, gool::range& extent) {
    return layout_manager && layout_manager->row_extent(this, row, extent);
}

bool block::manager_item_at_y(view* v, int y, int& at) {
    return layout_manager && layout_manager->row_at(v, this, y, at);
}

bool block::manager_has_items(view* v, int x, int& at) {
    return layout_manager && layout_manager->column_at(v, this, x, at);
}

block* block::manager_item_of_row(int row, int column) {
    return layout_manager ? layout_manager->item_at(this, row, column) : nullptr;
}

} // namespace html
