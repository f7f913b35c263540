// The range family: the slider (a thumb on a track selecting an integer), the progress bar, the
// stand-alone scroll bar over the layout's scroll-bar record, and the file icon drawn from the
// shell's image lists.
#pragma once

#include "behaviors/builtin_behaviors.h"

#include <cstdint>

namespace html {

class scrollbar;

// The slider keeps its whole state in the element's attributes "min", "max", "value" and "step",
// read afresh by every operation and repaired on the way (read_range). The thumb is the
// element's last child; every operation that needs it does nothing without one. All range
// arithmetic is done in 64 bits, so that ranges as wide as 32-bit integers place the thumb and
// step exactly.
class slider_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    // The repaired range: min below max (swapped and reversed when given the other way round,
    // max = min + 100 when equal), the step within [1, max - min], the value snapped to the
    // step (multiples of it counted from 0) and clamped into [min, max].
    struct range {
        int64_t min = 0;
        int64_t max = 100;
        int64_t value = 0;
        int64_t step = 1;
    };

    void attach(view* v, block* element) override;
    bool on_key(view* v, block* element, event_key& e) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    void on_size(view* v, block* element) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool max_intrinsic_height(view* v, block* element, int& value) override;
    bool draw_background(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool is_focusable(block* element) override;
    bool set_text(block* element, const char16_t* text, int length) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;

    // Posts BUTTON_STATE_CHANGED (reason 0 by mouse, 1 by key); true.
    virtual bool notify_changed(view* v, block* element, bool by_mouse);
    // Posts BUTTON_CLICK; true.
    virtual bool notify_click(view* v, block* element, bool by_mouse);
    // The mouse of the vertical form.
    virtual bool handle_mouse_vertical(view* v, block* element, event_mouse& e);
    // Refreshes the element; true.
    virtual bool refresh(view* v, block* element);
    // The mouse of either form, along its axis.
    bool mouse_along(view* v, block* element, event_mouse& e, bool vertical);

    range read_range(block* element);
    static int64_t snap_value(int64_t value, int64_t step);
    // Stores the snapped, clamped value in "value" (and the buddy's text, with a view); false
    // when it equals the stored one and force is off.
    bool set_value(view* v, block* element, int64_t value, bool force);
    // Steps by a code: -3 to min, -2 a page down, -1 a step down, 1, 2, 3 the same up; reversed
    // ranges and right-to-left horizontal sliders step the other way.
    bool step_by(view* v, block* element, int code, bool by_mouse);
    // Moves the thumb's leading edge to pos along the track (a drag).
    void move_to(view* v, block* element, int pos);
    // Places the thumb for the value: its offset in the element's content box.
    void place_thumb(view* v, block* element);

    static bool is_vertical(block* element);
    static block* thumb(block* element);
    // Whether the range runs the other way: reversed, inverted for a right-to-left horizontal
    // slider.
    bool effectively_reversed(block* element) const;

    int32_t drag_offset = 0;
    bool dragging = false;
    // Set once "min" was found above "max"; kept for the life of the behaviour.
    bool reversed = false;
    tool::ustring buddy;
};

// A bar filled to value / maxvalue; the element's foreground image is the filled part.
class progress_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) override;

    // "maxvalue" (100) and "value" (0), each the default when absent or not wholly a number;
    // the maximum is raised to the value when that is larger.
    static void read_values(block* element, double& maximum, double& value);
    // 1 for "clip", 2 for "repeat", 0 otherwise.
    static int bar_mode(block* element);
    // The filled part of the content box: horizontal from the left (the right when right to
    // left) when wider than tall, else vertical from the bottom.
    static gool::rect filled_part(const gool::rect& content, double value, double maximum,
                                  bool rtl);
};

// A stand-alone scroll bar, free or following a "hidden-scroll" target named by "-for".
class scroll_bar_ctl : public builtin_ctl {
public:
    explicit scroll_bar_ctl(builtin_behavior behavior_kind);
    ~scroll_bar_ctl() override;

    void attach(view* v, block* element) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    bool on_scroll(view* v, block* element, event_scroll& e) override;
    void on_size(view* v, block* element) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool max_intrinsic_width(view* v, block* element, int& value) override;
    bool min_intrinsic_width(view* v, block* element, int& value) override;
    bool max_intrinsic_height(view* v, block* element, int& value) override;
    bool min_intrinsic_height(view* v, block* element, int& value) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;
    bool on_method_call(view* v, block* element, method_params& params) override;
    bool call_method_by_name(view* v, block* element, const char* method, const tool::value* argv,
                             int argc, tool::value& result) override;

    // The element "-for" names when it is not the element itself; null otherwise.
    static block* target_of(block* element);

    tool::handle<scrollbar> bar;
};

// The host's record of the numbered methods 6 (read the bar's values into it) and 7 (set the
// bar from it), passed as the method call's host record.
struct scroll_bar_values {
    uint32_t method_id;
    int32_t position;
    int32_t min;
    int32_t max;
    int32_t page;
    int32_t step;
};
constexpr uint32_t METHOD_GET_SCROLL_VALUES = 6;
constexpr uint32_t METHOD_SET_SCROLL_VALUES = 7;

// The shell's icon for the file name "-filename" (or the element's text).
class file_icon_ctl : public builtin_ctl {
public:
    using builtin_ctl::builtin_ctl;

    void attach(view* v, block* element) override;
    bool draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool set_value(view* v, block* element, const tool::value& value) override;
    bool get_value(view* v, block* element, tool::value& value) override;

    // The system image list code: SHIL_SYSSMALL (3) until "-icon-size" names another.
    int32_t icon_size = 3;
};

} // namespace html
