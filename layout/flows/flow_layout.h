// The layout manager of a container: places its children and answers the row and column
// queries through which scripts and scrolling see the container as a table of items. Every
// new element holds the one shared manager of kind "none" until its first style chooses one.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class block;
class view;
class style;
struct scroll_geometry;

// The kind codes of the managers, compared to decide whether a manager is kept across a
// restyle. 1, 2 and 10 name no manager.
enum flow_kind : int {
    flow_kind_none = 0,
    flow_kind_table = 3,
    flow_kind_table_fixed = 4,
    flow_kind_vertical = 5,
    flow_kind_horizontal = 6,
    flow_kind_horizontal_rtl = 7,
    flow_kind_h_flow = 8,
    flow_kind_h_flow_rtl = 9,
    flow_kind_v_flow = 11,
    flow_kind_grid = 12,
    flow_kind_template = 13,
    flow_kind_stack = 14,
};

// Invariant: height_base is fixed when the manager is made and never changes afterwards, also
// while the manager is kept across restyles of the same kind.
class flow_layout : public tool::resource {
public:
    // The shared "none" manager: a height base of 0.
    flow_layout() = default;
    // Takes the height base from the container's style height: a flex length gives 0, a
    // percentage the container's current content height, any other length its pixels.
    flow_layout(view* v, block* container);

    virtual int kind() const = 0;
    // Sizes and places the children across the container's content width.
    virtual void layout_width(view* v, block* container) = 0;
    // Places the children along the container's content height once it is set.
    virtual void layout_height(view* v, block* container) = 0;
    // After a change of the container's content width alone, since a layout at its present
    // height: lays the children out at the new width when that leaves each child's height as
    // it was, so that the height pass would give every child the place it has; true when
    // done. False when the content needs a layout of both passes; some children may then be
    // laid out at the new width already, which that layout keeps. A caller that relays many
    // containers in one layout passes one memo to all of them.
    struct width_relayout_memo {
        // What the relayout reads of the container's formatting root is its floats: the root
        // when the caller knows it, or a block without floats when the caller knows that the
        // root has none; null: the root is found here.
        block* context = nullptr;
        // A style record that this layout found to let a child's height follow its lines; the
        // records stand unchanged through a layout, so its fields need no second reading.
        const style* plain_child_style = nullptr;
    };
    virtual bool relayout_width_keeping_heights(view* v, block* container,
                                                width_relayout_memo* memo = nullptr) {
        (void)v;
        (void)container;
        (void)memo;
        return false;
    }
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
    // The row queries answer nothing (no item, false, null) for a row outside the children.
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

    // The height that the children's percentage heights refer to.
    int32_t height_base = 0;
};

// The manager of the "null" flow: it places nothing, so the children keep the positions and
// sizes they have.
class null_flow : public flow_layout {
public:
    null_flow() = default;
    null_flow(view* v, block* container) : flow_layout(v, container) {}
    int kind() const override { return flow_kind_none; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
};

// The manager kind that a style's flow value chooses for an ordinary container: a template
// text gives the template kind; "table" and "table-fixed" give the vertical one.
int flow_kind_of(const style& s);
// A new manager of the kind for the container (no reference taken yet); null for a code that
// names no manager.
flow_layout* create_flow_layout(int kind, view* v, block* container, const style& s);

// A child that the flows place and search: not null, not a popup, not being moved or copied,
// not floated, not positioned, and visible without resolving pending styles.
bool is_flow_item(view* v, block* element);
// The element's vertical extent in its container's content coordinates, margins included with
// their sign.
gool::range outer_y_range(block* element);

// Layout descends one level per nested container. Past this depth a container lays out no
// content: what lies deeper is not displayed. Trees of the tree builder (1,000 levels at most)
// stay within it.
constexpr int max_layout_depth = 1100;

// Counts the nesting of content layout on this thread for its scope.
class layout_depth_scope {
public:
    layout_depth_scope();
    ~layout_depth_scope();
    layout_depth_scope(const layout_depth_scope&) = delete;
    layout_depth_scope& operator=(const layout_depth_scope&) = delete;
    // True when the scope lies past max_layout_depth.
    bool too_deep() const { return too_deep_; }
    // True while some content layout runs on this thread.
    static bool running();

private:
    bool too_deep_;
};

// Drops the process-wide "none" manager (the next use makes a new one).
void release_none_layout();

} // namespace html
