// The v-flow: children fill columns down the container's height, a column breaking where the
// next child does not fit or clearance asks for it; each column is laid out like the vertical
// height pass at the column's width.
#pragma once

#include "core/tool_array.h"
#include "layout/flows/horizontal_flow.h"

#include <cstdint>

namespace html {

class v_flow : public flow_layout {
public:
    v_flow(view* v, block* container) : flow_layout(v, container) {}

    int kind() const override { return flow_kind_v_flow; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
    // The vertical flow's search: the flow item by the vertical centres of the items in index
    // order.
    block* child_at(view* v, block* container, const gool::point& p) override;

    // The body of both passes.
    virtual void layout_columns(view* v, block* container, const html::style& s, bool full);

    // The x of the column being laid out; after a pass, the total width.
    int32_t column_x = 0;
    // The largest left and right margins met so far in the pass (the right one starts at the
    // horizontal border-spacing), and the spacing owed to the left of the next column.
    int32_t widest_left_margin = 0;
    int32_t widest_right_margin = 0;
    int32_t carried_spacing = 0;
    // The columns of the last pass.
    tool::array<line_record> column_lines;

protected:
    void layout_column(view* v, block* container, const html::style& s, int first, int end,
                       int32_t x, int32_t column_width);
};

} // namespace html
