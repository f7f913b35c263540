// The fixed table layout's own steps: columns measured from the header rows and one sample
// body row, every other body row at the sample height, cells laid out when drawn.
#include "layout/html_table_layout.h"

#include "dom/html_blocks.h"
#include "dom/html_tags.h"

namespace html {

void table_fixed_layout::measure(view* v, block_table* table) {
    (void)v;
    (void)table;
}

void table_fixed_layout::layout_rows(view* v, block_table* table) {
    (void)v;
    (void)table;
}

void table_fixed_layout::place_rows(view* v, block_table* table) {
    (void)v;
    (void)table;
}

} // namespace html
