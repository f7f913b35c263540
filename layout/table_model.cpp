// The table model's queries and child operations: covering cells, header rows, the row and
// table overrides of insertion, removal and moves, and the cell outer sizes.
#include "dom/html_blocks.h"

#include "dom/html_tags.h"
#include "layout/html_flex_distributor.h"

namespace html {

block_table* block_table::outermost_table() {
    block* outer = table_of_section();
    return outer && outer->class_number() == class_table ? static_cast<block_table*>(outer) : this;
}

bool block_table::is_nested_section() const {
    return parent && parent->is_table_kind();
}

void block_table::take_content(view* v, block* source) {
    block_container::take_content(v, source);
}

void block_table::adopt_children(view* v, block* source, bool at_front) {
    block_container::adopt_children(v, source, at_front);
}

void block_table::insert_children_from(view* v, block* source, int index, bool replace) {
    block_container::insert_children_from(v, source, index, replace);
}

int block_table_row::insert_child_at(block* child, int position) {
    return block::insert_child_at(child, position);
}

bool block_table_row::remove_child(block* child) {
    return block::remove_child(child);
}

void block_table_row::set_content(const tool::array<content_item>& items) {
    block::set_content(items);
}

void block_table_row::mark_table_dirty() {
    if (parent && parent->class_number() == class_table)
        static_cast<block_table*>(parent)->mark_grid_dirty();
}

bool block_table_cell::is_origin(const block_table_cell* cell, int row_index, int column) {
    return cell && cell->index == column && cell->parent && cell->parent->index == row_index;
}

namespace {

// The cell frame of one axis around a content size: paddings and borders, the near margin
// when negative (as it stands) and the magnitude of a negative far margin.
int cell_outer(int32_t content, int32_t near_padding, int32_t near_border, int32_t near_margin,
               int32_t far_padding, int32_t far_border, int32_t far_margin) {
    int64_t total = int64_t(content == UNDEFINED_SIZE ? 0 : content) + near_padding + near_border +
                    far_padding + far_border;
    if (near_margin < 0) total += near_margin;
    if (far_margin < 0) total -= far_margin;
    return bound_layout(total);
}

} // namespace

int block_table_cell::outer_min_width(view* v) {
    return cell_outer(min_intrinsic_width(v), paddings.left, borders.left, margins.left,
                      paddings.right, borders.right, margins.right);
}

int block_table_cell::outer_max_width(view* v) {
    return cell_outer(max_intrinsic_width(v), paddings.left, borders.left, margins.left,
                      paddings.right, borders.right, margins.right);
}

int block_table_cell::outer_min_height(view* v) {
    return cell_outer(min_intrinsic_height(v), paddings.top, borders.top, margins.top,
                      paddings.bottom, borders.bottom, margins.bottom);
}

bool block_table_cell::relayout(view* v) {
    return block_container::relayout(v);
}

html::style* block_table_cell::shared_sibling_style() {
    return block_container::shared_sibling_style();
}

} // namespace html
