// The automatic table layout and what both table managers share: the choice of manager, the
// width and height pass drivers, the column width distribution and the grid queries.
#include "layout/html_table_layout.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"

namespace html {

// Routes the layout calls of a table: the choice of manager goes to block_container, and the width
// and height drivers check the container's class before handing it to their pass. Questions about
// rows, columns and items go to flow_layout with their arguments unchanged. The methods keep no
// state of their own between calls.
void block_table::ensure_layout_manager(view* v, tool::handle<html::style> s) {
    block_container::ensure_layout_manager(v, s);
}

// Goes straight to the block_container version, as ensure_layout_manager does, so neither of the
// two calls the other.
void block_table::choose_layout(view* v, tool::handle<html::style> s) {
    block_container::ensure_layout_manager(v, s);
}

// A null container or one of another class is ignored without an error. The class number is what
// makes the unchecked downcast valid, so the test has to stay ahead of it.
void table_layout::layout_width(view* v, block* container) {
    if (container && container->class_number() == class_table)
        width_pass(v, static_cast<block_table*>(container));
}

void table_layout::layout_height(view* v, block* container) {
    if (container && container->class_number() == class_table)
        height_pass(v, static_cast<block_table*>(container));
}

void table_layout::update_scroll_ranges(view* v, block* container) {
    (void)v;
    (void)container;
}

bool table_layout::query_geometry(view* v, block* container, scroll_geometry& geometry) {
    (void)v;
    (void)container;
    (void)geometry;
    // False comes back with geometry untouched, so a caller must not read it as filled in.
    return false;
}

void table_layout::on_reuse(view* v, block* container) {
    (void)v;
    (void)container;
}

// The flow_layout qualifier here and in the queries below is needed: without it each method would
// call itself without end.
int table_layout::columns(block* container) {
    return flow_layout::columns(container);
}

void table_layout::row_items(block* container, int row, tool::array<tool::handle<block>>& items) {
    flow_layout::row_items(container, row, items);
}

void table_layout::column_items(block* container, int column,
                                tool::array<tool::handle<block>>& items) {
    flow_layout::column_items(container, column, items);
}

// Both the result and whatever is written to extent come from flow_layout, so its rules for a
// column out of range hold here too.
bool table_layout::column_extent(block* container, int column, gool::range& extent) {
    return flow_layout::column_extent(container, column, extent);
}

bool table_layout::row_extent(block* container, int row, gool::range& extent) {
    return flow_layout::row_extent(container, row, extent);
}

bool table_layout::row_at(view* v, block* container, int y, int& index) {
    return flow_layout::row_at(v, container, y, index);
}

bool table_layout::column_at(view* v, block* container, int x, int& index) {
    return flow_layout::column_at(v, container, x, index);
}

block* table_layout::item_at(block* container, int row, int column) {
    return flow_layout::item_at(container, row, column);
}

// layout_width passes a table that is non-null and already checked for its class, so a new caller
// has to ensure the same.
void table_layout::width_pass(view* v, block_table* table) {
    (void)v;
    (void)table;
}

void table_layout::height_pass(view* v, block_table* table) {
    (void)v;
    (void)table;
}

// table_fixed_layout defines measure, layout_rows and place_rows with these same signatures, so a
// change to a parameter list here has to be carried over there.
void table_layout::measure(view* v, block_table* table) {
    (void)v;
    (void)table;
}

void table_layout::layout_rows(view* v, block_table* table) {
    (void)v;
    (void)table;
}

void table_layout::place_rows(view* v, block_table* table) {
    (void)v;
    (void)table;
}

void table_layout::distribute_widths(view* v, block_table* table) {
    (void)v;
    (void)table;
}

} // namespace html
