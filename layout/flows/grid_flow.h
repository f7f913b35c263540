// The grid and template flows: children placed in the cells of a table of columns and rows,
// named by cell numbers ("left: 2#") in the grid and by the cell names of a template text in
// the template; columns and rows are sized from their cells and share the container's size.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "layout/flows/flow_steps.h"

#include <cstdint>

namespace html {

// One cell of the map: the child placed in it (null for a template cell no child took), its
// column and row numbers (inclusive, from 1; first > last when not given) and its name.
struct grid_cell {
    block* element = nullptr; // not counted: the manager's built_children keep it
    int32_t first_column = 0;
    int32_t last_column = -1;
    int32_t first_row = 0;
    int32_t last_row = -1;
    tool::string name;
};

// One column or row after sizing.
struct grid_track {
    int32_t min = 0;     // largest minimum outer size of the cells in this track alone
    int32_t max = 0;     // largest maximum outer size of those cells (0 = none)
    int32_t flex = 0;    // largest flex weight of its cells (spanning cells share theirs)
    int32_t leading = 0; // spacing before the track, and its flex weight
    int32_t leading_flex = 0;
    int32_t trailing = 0; // spacing after the track, and its flex weight
    int32_t trailing_flex = 0;
    int32_t size = 0;     // width (height) after distribution
    int32_t position = 0; // x (y) in the container's content box
    int32_t fixed = 0;    // rows only: a cell in this row alone has a set height
};

class grid_flow : public flow_layout {
public:
    // Cell numbers and template rows and columns beyond this are not read.
    static constexpr int32_t max_cell_number = 1000;

    // Builds the cell map from the container's children.
    grid_flow(view* v, block* container);

    int kind() const override { return flow_kind_grid; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
    void on_reuse(view* v, block* container) override;

    // Rows and columns are the tracks; indexes outside them answer nothing, false or null.
    int rows(block* container) override;
    int columns(block* container) override;
    void row_items(block* container, int row, tool::array<tool::handle<block>>& items) override;
    void column_items(block* container, int column,
                      tool::array<tool::handle<block>>& items) override;
    [[nodiscard]] bool column_extent(block* container, int column, gool::range& extent) override;
    [[nodiscard]] bool row_extent(block* container, int row, gool::range& extent) override;
    [[nodiscard]] bool row_at(view* v, block* container, int y, int& index) override;
    [[nodiscard]] bool column_at(view* v, block* container, int x, int& index) override;
    block* item_at(block* container, int row, int column) override;

    virtual void build_cells(view* v, block* container);
    virtual void size_columns(view* v, block* container, const html::style& s);
    virtual void size_rows(view* v, block* container, const html::style& s);
    void place_positioned_children(view* v, block* container);
    // Append the elements of the cells whose first row (column) is the given one; the number
    // of cells in the map.
    virtual int row_cells(block* container, int row, tool::array<tool::handle<block>>& items);
    virtual int column_cells(block* container, int column, tool::array<tool::handle<block>>& items);

    int32_t child_count = 0;
    int32_t row_min = 0, row_max = -1;
    int32_t column_min = 0, column_max = -1;
    tool::array<grid_cell> cells;
    tool::array<grid_track> column_tracks;
    tool::array<grid_track> row_tracks;

protected:
    // For subclasses that build their map themselves.
    grid_flow(view* v, block* container, bool build);
    // Records the children the map was built from.
    void remember_children(block* container);
    // Rebuilds the map when the container's children are not those it was built from, so that
    // no cell keeps an element that was taken out (and maybe freed) since.
    void ensure_current_cells(view* v, block* container);

    // The children of the last build, counted: every cell's element stays alive with the map.
    tool::array<tool::handle<block>> built_children;
};

class template_flow : public grid_flow {
public:
    // Keeps the container style's template text and builds the map from it.
    template_flow(view* v, block* container);

    int kind() const override { return flow_kind_template; }
    void on_reuse(view* v, block* container) override;
    void build_cells(view* v, block* container) override;

    // The template text the map was built from.
    tool::string template_text;
};

} // namespace html
