// The layout manager of a container: places its children and answers the row and column
// queries through which scripts and scrolling see the container as a table of items. Every
// new element holds the one shared manager of kind "none" until layout chooses another.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"

namespace html {

class block;
class view;
struct scroll_geometry;

class flow_layout : public tool::resource {
public:
    virtual int kind() const = 0;
    virtual void layout_width(view* v, block* container) = 0;
    virtual void layout_height(view* v, block* container) = 0;
    // The deepest element hit among the flow items, else the container.
    virtual block* element_at(view* v, block* container, const gool::point& p);
    // The flow item nearest to the point; none without one.
    virtual block* child_at(view* v, block* container, const gool::point& p);
    virtual void update_scroll_ranges(view* v, block* container);
    [[nodiscard]] virtual bool query_geometry(view* v, block* container, scroll_geometry& geometry);
    virtual void on_detach() {}
    virtual void on_reuse(view* v, block* container) {
        (void)v;
        (void)container;
    }
    virtual int rows(block* container);
    virtual int columns(block* container);
    virtual void row_items(block* container, int row, tool::array<tool::handle<block>>& items);
    virtual void column_items(block* container, int column,
                              tool::array<tool::handle<block>>& items);
    [[nodiscard]] virtual bool column_extent(block* container, int column, gool::range& extent);
    [[nodiscard]] virtual bool row_extent(block* container, int row, gool::range& extent);
    [[nodiscard]] virtual bool row_at(view* v, block* container, int y, int& index);
    [[nodiscard]] virtual bool column_at(view* v, block* container, int x, int& index);
    virtual block* item_at(block* container, int row, int column);

    // The shared manager of kind "none": made on first use, released at process detach.
    static flow_layout* none();
};

// The manager of the "null" flow: it places nothing, so the children keep the positions and
// sizes they have.
class null_flow : public flow_layout {
public:
    int kind() const override { return 0; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
};

// Drops the process-wide "none" manager (the next use makes a new one).
void release_none_layout();

} // namespace html
