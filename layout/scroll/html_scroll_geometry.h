// What a container, its layout manager and its behaviours report of what can be scrolled.
#pragma once

#include <cstdint>

namespace html {

// Before a query the caller sets every value to 0 except right and bottom, which start at -1
// (empty bounds).
struct scroll_geometry {
    int32_t scroll_x = 0;
    int32_t scroll_y = 0;
    int32_t page_width = 0;
    int32_t page_height = 0;
    int32_t content_left = 0;
    int32_t content_top = 0;
    int32_t content_right = -1;
    int32_t content_bottom = -1;
};

} // namespace html
