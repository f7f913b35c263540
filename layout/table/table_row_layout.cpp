// The layout of table rows: a row of a table is laid out by its table's manager, which sizes
// and places its cells, so the row itself only keeps the height it is given. A row outside a
// table stacks its cells with a vertical flow.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "layout/flows/flow_layout.h"
#include "layout/flows/vertical_flow.h"

namespace html {

namespace {

bool in_table(const block* row) {
    return row->parent && row->parent->class_number() == class_table;
}

flow_layout* row_manager(view* v, block* row) {
    if (!row->layout_manager || row->layout_manager->kind() != flow_kind_vertical)
        row->layout_manager = new vertical_flow(v, row);
    return row->layout_manager.ptr();
}

} // namespace

void block_table_row::ensure_layout_manager(view* v, tool::handle<html::style> s) {
    (void)s;
    if (!in_table(this)) row_manager(v, this);
}

void block_table_row::layout_content(view* v) {
    if (in_table(this)) return;
    layout_depth_scope depth;
    tool::handle<html::style> s = get_style(v);
    if (depth.too_deep()) {
        for (int32_t& size : intrinsic)
            size = 0;
        return;
    }
    tool::handle<flow_layout> manager(row_manager(v, this));
    manager->layout_width(v, this);
}

void block_table_row::apply_height(view* v, int h) {
    content_size.height = h;
    if (!in_table(this)) {
        layout_depth_scope depth;
        tool::handle<flow_layout> manager(row_manager(v, this));
        if (!depth.too_deep()) manager->layout_height(v, this);
    }
    gool::rect r = content_rect(v);
    laid_out_box_size = gool::size(r.width(), r.height());
    layout_flags |= layout_width_known | layout_height_known;
}

} // namespace html
