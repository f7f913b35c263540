// The targets of SCROLL steps and pages: from the current scroll target by a manner entry (a
// length, auto to align to the layout manager's rows or columns, or absent for a tenth of a
// page or a page).
#pragma once

#include "core/tool_value.h"

#include <cstdint>

namespace html {

class block_container;
class view;

class scroll_steps {
public:
    scroll_steps(view* v, block_container* element, int32_t page_width, int32_t page_height)
        : view_(v), element_(element), page_width_(page_width), page_height_(page_height) {}

    // Each answers the target y (vertical) or x (horizontal).
    int32_t step_down(const tool::value& entry);
    int32_t step_up(const tool::value& entry);
    int32_t page_down(const tool::value& entry);
    int32_t page_up(const tool::value& entry);
    int32_t step_right(const tool::value& entry);
    int32_t step_left(const tool::value& entry);
    int32_t page_right(const tool::value& entry);
    int32_t page_left(const tool::value& entry);

private:
    // One axis: forward steps or pages, and back.
    int32_t forward(bool vertical, bool by_page, const tool::value& entry);
    int32_t back(bool vertical, bool by_page, const tool::value& entry);

    view* view_;
    block_container* element_;
    int32_t page_width_;
    int32_t page_height_;
};

} // namespace html
