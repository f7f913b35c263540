// The stack flow: every child laid over the same area of the container, sized and aligned on
// its own across the width and down the height, so that later children lie over earlier ones.
#pragma once

#include "layout/flows/flow_steps.h"

namespace html {

class stack_flow : public flow_layout {
public:
    stack_flow(view* v, block* container) : flow_layout(v, container) {}

    int kind() const override { return flow_kind_stack; }
    void layout_width(view* v, block* container) override;
    void layout_height(view* v, block* container) override;
};

} // namespace html
