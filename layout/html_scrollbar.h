// A scroll bar of a scrolling container: a counted record of one axis's range, page, step and
// position, with the part geometry and the states its mouse handling and drawing keep.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"

#include <cstdint>

namespace gool {
class surface;
}

namespace html {

class block;
class view;
struct event_mouse;

// The stored position of an rtl bar is its distance from the end (max - page - visible
// position), so that the content stays anchored at the right when the range grows.
class scrollbar : public tool::resource {
public:
    scrollbar(bool vertical_bar, bool right_to_left) : vertical(vertical_bar), rtl(right_to_left) {}

    // Stores the four values, then clamps the visible position into [min, max - page] again
    // (max - page first, then min, so an inverted range puts it at min).
    void set_range(int32_t range_min, int32_t range_max, int32_t range_page, int32_t range_step);
    // Clamps the value into [min, max - page] unless told not to, and stores it mirrored for an
    // rtl bar.
    void set_position(int32_t value, bool no_clamp = false);
    // The visible position.
    int32_t position() const;
    // min < max and max - min > page.
    bool is_enabled() const { return min < max && int64_t(max) - min > page; }

    // The bar's mouse handling and painting belong to the scroll-bar control; until it lands no
    // event belongs to a bar and a bar paints nothing.
    bool handle_mouse(view* v, block* owner, event_mouse& e);
    void draw(view* v, gool::surface& surface, const gool::rect& area, const gool::rect& corner);
    // Asks the view to repaint the bar's rectangle (in the owner's content coordinates; a
    // vertical bar's reaches down to the owner's content height - 1, over the corner).
    void invalidate(view* v, block* owner);
    // The thickness of a vertical (horizontal) bar: the system metrics' scroll-bar width.
    int bar_width(view* v, block* owner);
    int bar_height(view* v, block* owner);

    bool vertical;
    int32_t min = 0;
    int32_t max = 100;
    int32_t page = 10;
    int32_t stored_position = 0;
    int32_t step = 1;
    int32_t thumb_length = 0;
    int32_t next_start = 0;
    int32_t thumb_start = 0;
    int32_t prev_length = 0;
    int32_t next_length = 0;
    int32_t drag_offset = 0;
    bool pressed = false;
    int32_t hover_part = 0;
    // In the owner's content coordinates.
    gool::rect rect;
    bool rtl;
};

} // namespace html
