// The vertical flow: the manager that stacks a container's children top to bottom like a block
// formatting context, with collapsed gaps, floats, clearance and horizontal alignment, and that
// shares the container's height among the children's flexible vertical parts.
#pragma once

#include "layout/flows/flow_layout.h"

namespace html {

class vertical_flow : public flow_layout {
public:
    vertical_flow() = default;
    vertical_flow(view* v, block* container) : flow_layout(v, container) {}

    int kind() const override { return flow_kind_vertical; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
    block* element_at(view* v, block* container, const gool::point& p) override;
    block* child_at(view* v, block* container, const gool::point& p) override;
    // Children that are paragraphs of text whose lines keep their heights at the new width.
    bool relayout_width_keeping_heights(view* v, block* container,
                                        width_relayout_memo* memo = nullptr) override;

private:
    void width_pass(view* v, block* container, const style& s);
    void flex_height_pass(view* v, block* container, const style& s);
    void float_height_pass(view* v, block* container, const style& s);
};

} // namespace html
