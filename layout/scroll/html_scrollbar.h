// A scroll bar, vertical or horizontal: a value range with a page, a step and a position, the
// geometry of its parts, the part styles a named style set gives them, the mouse handling that
// turns presses, drags, repeat ticks and the wheel into scroll events for its owner, and its
// painting through the part styles or the native theme.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"

#include <cstdint>

namespace gool {
class surface;
}

namespace html {

class block;
class style;
class view;
struct event_mouse;
struct rect_style;

// The parts of a bar: the codes of hit testing, theme drawing and the part style names.
enum scrollbar_part : int32_t {
    part_bar = -1, // the bar itself, for style matching only
    part_base = 0, // the whole track; as hover_part: no part under the mouse
    part_next = 1,
    part_prev = 2,
    part_slider = 3,
    part_prev_page = 4,
    part_next_page = 5,
    part_corner = 6,
};

// The bar never scrolls anything itself: it reports through scroll events to its owner, which
// sets the range and position back. Coordinates of rect and of the events it reads are the
// owner's content coordinates; offsets along the bar count from rect's top (vertical) or left
// (horizontal). The stored position of an rtl bar is its distance from the end (max - page -
// visible position), so that the content stays anchored at the right when the range grows.
// The part styles are interned records of the style set the owner names; they are resolved
// again only when the set's name, the enabled flag, pressed or hover_part changed since the
// last resolution.
class scrollbar : public tool::resource {
public:
    scrollbar(bool vertical_bar, bool right_to_left);
    ~scrollbar() override;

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

    // Resolves the part styles from the style set that the owner's vertical-scrollbar or
    // horizontal-scrollbar names (the document's set, then the master sheet's). A part that
    // no rule of the set styles keeps the style it had.
    void scrollbar_parts(view* v, block* owner);
    // The element state bits a part matches the set's rules with.
    uint64_t part_state_bits(int32_t part) const;
    // The theme state of a part: 4 disabled, 3 pressed, 2 hot, 1 normal.
    int32_t part_state(int32_t part) const;
    // The part style of a code (part_bar included); null while the part has none.
    style* part_style(int32_t part) const;

    // Resolves the part styles, then computes the arrows, the track and the thumb from rect and
    // the range. Computed in 64 bits: a range of millions of pixels times the track fits.
    void layout_parts(view* v, block* owner);
    // The part under the event's point.
    int32_t part_at(const event_mouse& e) const;
    // True when the bar handled the event. Holds a reference to the bar for the call, so an
    // owner may drop the bar while it handles the scroll event the bar sends.
    bool handle_mouse(view* v, block* owner, event_mouse& e);
    // Sends a scroll event with the position clamped into [min, max - page] to the owner's
    // scroll entry; the owner's answer.
    bool send_scroll(view* v, block* owner, uint32_t code, int64_t position);

    // Paints the bar into the drawing rectangle (surface coordinates); a vertical bar paints
    // the corner into the corner rectangle when it is not empty.
    void draw(view* v, gool::surface& surface, const gool::rect& area, const gool::rect& corner);
    // A part box in a part style, at the style's opacity (through a temporary image when it is
    // neither opaque nor transparent).
    void draw_part_box(const rect_style& box, view* v, gool::surface& surface,
                       const gool::rect& area);
    // Resolves the part styles and asks the view to repaint rect (a vertical bar's reaches down
    // to the owner's content height - 1, over the corner).
    void invalidate(view* v, block* owner);
    // The thickness of a vertical (horizontal) bar: the base part style's absolute width
    // (height), else the view's system scroll-bar width (height).
    int bar_width(view* v, block* owner);
    int bar_height(view* v, block* owner);

    // The smallest thumb without a slider style that sets one.
    static constexpr int32_t min_thumb_length = 4;

    bool vertical;
    int32_t min = 0;
    int32_t max = 100;
    int32_t page = 10;
    int32_t stored_position = 0;
    int32_t step = 1;
    int32_t thumb_length = 0; // 0: no thumb
    int32_t next_start = 0;   // where the next arrow begins, for hit testing
    int32_t thumb_start = 0;
    int32_t prev_length = 0;
    int32_t next_length = 0;
    int32_t drag_offset = 0; // from thumb_start to the press point while the thumb is dragged
    bool pressed = false;
    int32_t hover_part = part_base;
    gool::rect rect;
    bool rtl;

    tool::handle<style> bar_style;
    tool::handle<style> base_style;
    tool::handle<style> next_style;
    tool::handle<style> prev_style;
    tool::handle<style> next_page_style;
    tool::handle<style> prev_page_style;
    tool::handle<style> slider_style;
    tool::handle<style> corner_style;

    // What the part styles were last resolved for.
    bool resolved_pressed = false;
    int32_t resolved_hover_part = -1;
    bool resolved_enabled = false;
    tool::string resolved_set_name;

private:
    tool::handle<style>& part_style_slot(int32_t part);
    // The bar's length along its axis and its thickness across it.
    int32_t bar_length() const { return vertical ? rect.height() : rect.width(); }
    int32_t bar_thickness() const { return vertical ? rect.width() : rect.height(); }
    // The press, tick and release actions of a part: the scroll event it sends, if any.
    void act_on_part(view* v, block* owner, int32_t part, int32_t along);
    // Steps 2-6 of drawing, onto the surface given.
    void draw_parts(view* v, gool::surface& surface, const gool::rect& area,
                    const gool::rect& corner);
};

} // namespace html
