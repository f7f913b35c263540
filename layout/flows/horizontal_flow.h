// The horizontal flows, which put a container's children side by side in one row, and the
// h-flows derived from them, which fill rows and start a new row where the width runs out;
// each in a left-to-right and a right-to-left form.
#pragma once

#include "core/tool_array.h"
#include "layout/flows/flow_steps.h"

#include <cstdint>

namespace html {

class style;

// One row of an h-flow or one column of a v-flow: the indexes of its first and last child,
// inclusive (children taking no part in between are inside the range).
struct line_record {
    int32_t first = 0;
    int32_t last = -1;
};

class horizontal_flow : public flow_layout {
public:
    static constexpr int32_t not_measured = int32_t(0x80000000);

    horizontal_flow(view* v, block* container) : flow_layout(v, container) {}

    int kind() const override { return flow_kind_horizontal; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;

    // The width pass: places the children across and leaves the intrinsic sizes.
    virtual void measure_row(view* v, block* container, const html::style& s);
    // The height pass: each child inside the container's height.
    virtual void place_row_vertically(view* v, block* container, const html::style& s);
    // Keeps the tallest outer used height and the tallest maximum outer height of a row.
    virtual void measure_item_height(view* v, block* child, int32_t& tallest, int32_t& tallest_max);
    // Shares the row's width among the children [first, end) and places them across.
    virtual void distribute_row(view* v, block* container, const html::style& s, int first, int end,
                                int32_t& tallest, int32_t& tallest_max);

    // Fills both widest fields from the children (0 when none counts).
    void measure_widest(view* v, block* container);
    void forget_widest() { widest_min_outer_width = widest_max_outer_width = not_measured; }

    // The largest min-outer and max-outer widths among the row's children; valid for one
    // width pass.
    int32_t widest_min_outer_width = not_measured;
    int32_t widest_max_outer_width = not_measured;
    // Floated children stay where the float context put them (the one-row flows); the h-flows
    // lay them out in their rows.
    bool floats_apart = true;

protected:
    // The width item of a child in a row distribution.
    void add_width_item(view* v, flex_distributor& d, block* child, int32_t base);
    // The distributor's parts of the children first..end of a row, in reading order.
    void collect_row_parts(view* v, block* container, int first, int end, flex_distributor& d,
                           bool rtl);
};

class horizontal_flow_rtl : public horizontal_flow {
public:
    horizontal_flow_rtl(view* v, block* container) : horizontal_flow(v, container) {}

    int kind() const override { return flow_kind_horizontal_rtl; }
    void distribute_row(view* v, block* container, const html::style& s, int first, int end,
                        int32_t& tallest, int32_t& tallest_max) override;
};

class h_flow : public horizontal_flow {
public:
    h_flow(view* v, block* container) : horizontal_flow(v, container) { floats_apart = false; }

    int kind() const override { return flow_kind_h_flow; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;

    void measure_item_height(view* v, block* child, int32_t& tallest,
                             int32_t& tallest_max) override;
    virtual int item_width_limit(view* v, block* container, block* child);
    // The body of both passes; the height pass also places every child within its row.
    virtual void layout_lines(view* v, block* container, const html::style& s, bool height_pass);

    // Rows: one per line record. Indexes out of range answer nothing, false or null.
    int rows(block* container) override;
    int columns(block* container) override;
    void row_items(block* container, int row, tool::array<tool::handle<block>>& items) override;
    void column_items(block* container, int column,
                      tool::array<tool::handle<block>>& items) override;
    [[nodiscard]] bool row_extent(block* container, int row, gool::range& extent) override;
    [[nodiscard]] bool row_at(view* v, block* container, int y, int& index) override;
    [[nodiscard]] bool column_at(view* v, block* container, int x, int& index) override;
    block* item_at(block* container, int row, int column) override;

    // The y of the row being laid out; after a pass, the height of all rows.
    int32_t line_top = 0;
    // The rows of the last pass, in order.
    tool::array<line_record> lines;

protected:
    // Lays one row out across (and, in the height pass, down); its height.
    int32_t layout_line(view* v, block* container, const html::style& s, int first, int end,
                        bool height_pass);
};

class h_flow_rtl : public h_flow {
public:
    h_flow_rtl(view* v, block* container) : h_flow(v, container) {}

    int kind() const override { return flow_kind_h_flow_rtl; }
    void distribute_row(view* v, block* container, const html::style& s, int first, int end,
                        int32_t& tallest, int32_t& tallest_max) override;
};

} // namespace html
