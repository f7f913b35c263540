// Interim bodies of table model and layout queries that the fixed layout, painting and hit
// testing call, as plain forms of what the table model and the automatic layout define.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "layout/html_layout_lengths.h"

namespace html {

namespace ll = layout_lengths;

// Answers spacing, offset and grid questions for a table whose sections may themselves be table
// blocks nested in an outermost one. Border spacing is resolved against the outermost table, and
// the frame and offset sums climb the parents while they are of table kind. The cell and row
// searches look at direct children of the block they are called on, so their row indexes are local
// to that block.
int block_table::border_spacing_x(view* v) {
    block_table* outer = outermost_table();
    return ll::width_pixels(outer, outer->get_style(v)->rect.border_spacing_x);
}

int block_table::border_spacing_y(view* v) {
    block_table* outer = outermost_table();
    return ll::height_pixels(outer, outer->get_style(v)->rect.border_spacing_y);
}

// The block at the top of the chain adds nothing, so the outermost table itself gets 0 on both
// sides.
void block_table::section_frame(int& left, int& right) {
    left = right = 0;
    for (block* e = this; e && e->parent && e->parent->is_table_kind(); e = e->parent) {
        left += e->paddings.left + e->borders.left + e->margins.left;
        right += e->paddings.right + e->borders.right + e->margins.right;
    }
}

int block_table::section_x_offset() {
    int64_t x = 0;
    block* e = this;
    // Positive left margins are left out, but negative ones count: padding 2, border 1 and margin
    // -4 move x by +1, while margin 4 gives -3.
    for (; e->parent && e->parent->is_table_kind(); e = e->parent)
        x -= e->paddings.left + e->borders.left + (e->margins.left < 0 ? e->margins.left : 0);
    if (e->class_number() == class_table) x += static_cast<block_table*>(e)->left_inset;
    // The sum is kept in 64 bits so that deep nesting cannot overflow before it is bounded to an
    // int.
    return bound_layout(x);
}

// Searches upwards from the row, which is clamped to the last child, while the span tests use the
// index asked for. For row 2, column 1, a cell at row 0, column 0 with spans of 3 rows and 2
// columns matches, since 0 + 3 > 2 and 0 + 2 > 1.
block_table_cell* block_table::cell_covering(int row_index, int column) {
    for (int r = row_index < children.size() ? row_index : children.size() - 1; r >= 0; --r) {
        block* child = children[r].ptr();
        if (!child || child->class_number() != class_table_row) continue;
        auto* row = static_cast<block_table_row*>(child);
        for (int c = column < row->children.size() ? column : row->children.size() - 1; c >= 0;
             --c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell) continue;
            if (r + cell->row_span() > row_index && c + cell->column_span() > column) return cell;
            // Just the nearest cell at or left of the column is tested in each row; if it falls
            // short, the search goes on one row up.
            break;
        }
    }
    return nullptr;
}

// Steps up past rows that have an empty slot or fewer slots than columns, since a cell from above
// may reach into them. If rows 1 and 2 have gaps, 2 gives 0. Row 0 is returned without being
// examined, and a child that is not a row ends the walk at its own index.
int block_table::covering_row_start(int row_index) {
    int at = row_index;
    int count = column_count();
    while (at > 0) {
        block* child = children[at].ptr();
        if (!child || child->class_number() != class_table_row) break;
        auto* row = static_cast<block_table_row*>(child);
        bool empty = row->children.size() < count;
        for (int c = 0; c < row->children.size() && !empty; ++c)
            if (!row->children[c]) empty = true;
        if (!empty) break;
        --at;
    }
    return at;
}

bool block_table_row::is_header_row() const {
    block* section = parent;
    if (!section || !section->is_table_kind()) return false;
    if (section->tag == tag_thead && section->index == 0 && section->parent &&
        !section->parent->is_table_kind())
        return true;
    // With two fixed rows, the rows at index 0 and 1 directly under the table element are headers.
    return section->tag == tag_table && index < static_cast<block_table*>(section)->fixed_rows();
}

block_table_row* block_table_row::first_row_section(block* element) {
    for (block* e = element; e; e = e->parent) {
        if (e->class_number() == class_table_row) return static_cast<block_table_row*>(e);
        // Stopping here keeps content outside the rows of a nested table from reporting a row of
        // the outer table.
        if (e->is_table_kind()) return nullptr;
    }
    return nullptr;
}

} // namespace html
