// The two layout managers of table elements: the automatic layout, which measures every cell,
// and the fixed layout, which measures the header rows and one sample body row only. Both
// share the width and height pass drivers, the column width distribution and the grid queries.
#pragma once

#include "layout/flows/flow_layout.h"

namespace html {

class block_table;

// The largest few values of one measure over a column's cells, each with its cell (compared
// by identity only, never read), largest first, and a bound that no cell outside the list
// exceeds. A cell not counted in the column has the value 0.
struct cell_tops {
    static constexpr int most = 3;
    const block* cells[most] = {};
    int32_t values[most] = {};
    int count = 0;
    int32_t outside = 0;
    // A value of a cell not listed (a walk gives each cell once).
    void add(const block* cell, int32_t value);
    // A listed or unlisted cell's new value.
    void change(const block* cell, int32_t value);
    // The largest value over all the cells; false when the list cannot tell it.
    [[nodiscard]] bool largest(int32_t& value) const;
};

// Per column, the tops of its cells' minimum and maximum widths since the last walk over the
// column; known while no width hint and no cell whose minimum exceeds its maximum makes the
// column's widths depend on more than those largest values.
struct column_extremes {
    cell_tops min;
    cell_tops max;
    bool known = false;
};

// The automatic table layout (kind 3). The columns live in the outermost table, the row
// heights in the rows; the manager of the outermost table keeps its columns' extremes, which
// its measure reads while the table's kept measure stands.
class table_layout : public flow_layout {
public:
    table_layout() = default;
    table_layout(view* v, block* container) : flow_layout(v, container) {}

    int kind() const override { return flow_kind_table; }
    // The manager interface's two passes, run on a table element.
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
    // Tables keep no scroll ranges through their manager.
    void update_scroll_ranges(view* v, block* container) override;
    [[nodiscard]] bool query_geometry(view* v, block* container,
                                      scroll_geometry& geometry) override;
    void on_detach() override {}
    void on_reuse(view* v, block* container) override;

    // Grid queries: rows are the element's children, columns the outermost table's.
    int columns(block* container) override;
    void row_items(block* container, int row, tool::array<tool::handle<block>>& items) override;
    void column_items(block* container, int column,
                      tool::array<tool::handle<block>>& items) override;
    [[nodiscard]] bool column_extent(block* container, int column, gool::range& extent) override;
    [[nodiscard]] bool row_extent(block* container, int row, gool::range& extent) override;
    [[nodiscard]] bool row_at(view* v, block* container, int y, int& index) override;
    [[nodiscard]] bool column_at(view* v, block* container, int x, int& index) override;
    block* item_at(block* container, int row, int column) override;

    // The width pass: the grid rebuilt when dirty, the columns measured when the width or the
    // measurement changed, the widths distributed and the rows laid out.
    void width_pass(view* v, block_table* table);
    // The height pass: the rows and cells placed at the final height.
    void height_pass(view* v, block_table* table);

protected:
    // The three steps the fixed layout replaces.
    virtual void measure(view* v, block_table* table);
    virtual void layout_rows(view* v, block_table* table);
    virtual void place_rows(view* v, block_table* table);
    // Shares the table's width among its columns and sets their x positions.
    void distribute_widths(view* v, block_table* table);

    tool::array<column_extremes> extremes_;
    // The rows the last measure passed over as not displayed, sorted, compared by identity
    // only (never read): a row's style may be resolved again before the next measure (the view
    // moving it into a window of its own does so at once), which then finds the rows that
    // were shown or hidden since by this record, not by a dropped style.
    tool::array<const block*> hidden_rows_;
};

// The fixed table layout (kind 4): the flow "table-fixed" of the outermost table.
class table_fixed_layout : public table_layout {
public:
    table_fixed_layout() = default;
    table_fixed_layout(view* v, block* container) : table_layout(v, container) {}

    int kind() const override { return flow_kind_table_fixed; }

protected:
    void measure(view* v, block_table* table) override;
    void layout_rows(view* v, block_table* table) override;
    void place_rows(view* v, block_table* table) override;
};

} // namespace html
