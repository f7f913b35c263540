// The layout of table rows until the table managers exist: a row stacks its cells with a
// vertical flow, so that documents with tables lay out.
#include "dom/html_blocks.h"

#include "css/html_style.h"
#include "layout/html_flow_layout.h"
#include "layout/html_vertical_flow.h"

namespace html {

namespace {

flow_layout* row_manager(view* v, block* row) {
    if (!row->layout_manager || row->layout_manager->kind() != flow_kind_vertical)
        row->layout_manager = new vertical_flow(v, row);
    return row->layout_manager.ptr();
}

} // namespace

void block_table_row::ensure_layout_manager(view* v, tool::handle<html::style> s) {
    (void)s;
    row_manager(v, this);
}

void block_table_row::layout_content(view* v) {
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
    {
        layout_depth_scope depth;
        tool::handle<flow_layout> manager(row_manager(v, this));
        if (!depth.too_deep()) manager->layout_height(v, this);
    }
    gool::rect r = content_rect(v);
    laid_out_box_size = gool::size(r.width(), r.height());
    layout_flags |= layout_width_known | layout_height_known;
}

} // namespace html
