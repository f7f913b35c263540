// What table painting and hit testing read of a laid-out table: whether it has the fixed
// layout, the child at a y among the children from an index on, and the columns under an x.
#pragma once

#include "dom/html_blocks.h"

namespace html::table_geometry {

// The outermost table's flow is "table-fixed".
bool is_fixed_layout(view* v, block_table* t);
// Among the children from index first on that take part in the flow (in index order, top to
// bottom), the first whose margin box reaches down to y or below: a binary search. -1 when
// none does.
int child_index_at_y(view* v, block_table* t, int first, int y);
// The column under x (in the outermost table's column coordinates): the one whose range
// [x, x + width - 1] holds it, found by binary search (columns run right to left in a
// right-to-left table); -1 when x falls between columns or outside them.
int column_at_x(block_table* outer, int x);

// The columns, in index order, whose range widened by d on both sides holds x: [first, last],
// empty (first > last) when none does.
gool::range columns_near(block_table* outer, int x, int d);

} // namespace html::table_geometry
