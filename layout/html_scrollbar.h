// A scroll bar of a scrolling container: a counted record that the container's scroll-range
// update creates, moves and drops by its overflow values.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace html {

class scrollbar : public tool::resource {
public:
    bool vertical = true;
    int32_t position = 0;
    int32_t range = 0;
    int32_t page = 0;
    gool::rect area;
};

} // namespace html
