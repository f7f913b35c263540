// Animators: the objects a view steps to animate one element, with the start and stop protocol
// they share. The cascade lets a running animator adjust the record being computed, and style
// changes start or update the transition animator of an element.
#pragma once

#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "core/tool_value.h"
#include "css/html_transition.h"
#include "dom/html_attributes.h"
#include "graphics/gool_dib.h"

#include <cstdint>

namespace gool {
class surface;
}

namespace html {

class block;
class style;
class view;

// An element has at most one animator, held by its animator handle, which is the one record of
// whether it animates (with STATE_ANIMATING beside it); the view's list names the elements it
// steps. An animator never detaches itself: its step answers 0, or the view stops it. The
// count is a virtual base, so that a behaviour can be the animator of its own element.
class block_animator : public virtual tool::resource {
public:
    // Class codes; the view compares them, so no two animator classes share one.
    enum kind_code : int {
        blend_animation = 0,
        expand_animation = 1,
        size_animation = 2,
        image_animation = 3,
        css_script_animation = 4,
        script_animation = 5,
        scroll_animation = 9,
        transition_animation = 10,
        marquee_animation = 11,
    };

    virtual int kind() const = 0;
    // Reads the two records (the new style and the one before) and starts; the base only
    // starts.
    virtual void start_with(view* v, block* element, const style* first, const style* second);
    // Stops the element's running animation, attaches this one, sets STATE_ANIMATING, takes
    // the view clock as the start and next time, and tells the element it animates. An
    // override calls this one.
    virtual void start(view* v, block* element);
    // Milliseconds until the next step; 0 when finished.
    virtual uint32_t step(view* v, block* element, uint32_t now);
    // Called once when the animation stops for any reason, after the element let it go.
    virtual void end(view* v, block* element);
    // Changes the record being computed for the element while the animation runs; the base
    // animator leaves it as it is.
    virtual void adjust_style(block* element, style& record) {
        (void)element;
        (void)record;
    }
    // Offered the element's paint before anything is drawn (the content box's top-left at the
    // point); true when it has painted the element itself. The base animator paints nothing.
    virtual bool draw(gool::surface& surface, view* v, block* element, const gool::point& at) {
        (void)surface;
        (void)v;
        (void)element;
        (void)at;
        return false;
    }
    // While true, layout counts the element as displayed even when its style hides it.
    virtual bool keeps_displayed() const { return true; }
    // True when layout takes the given content height (width) for the element instead of its
    // own.
    virtual bool override_height(view* v, block* element, int& height) {
        (void)v;
        (void)element;
        (void)height;
        return false;
    }
    virtual bool override_width(view* v, block* element, int& width) {
        (void)v;
        (void)element;
        (void)width;
        return false;
    }
    // The element's style changed while the animator runs.
    virtual void update(view* v, block* element, const style* new_record, const style* old_record) {
        (void)v;
        (void)element;
        (void)new_record;
        (void)old_record;
    }

    // View-clock milliseconds: when the next step is due, when it started, and a time that a
    // subclass keeps for itself (the end of a timed animation).
    uint32_t next_time = 0;
    uint32_t start_time = 0;
    uint32_t end_time = 0;
};

// Detaches the element's animator, clears STATE_ANIMATING, ends the animator, refreshes the
// element and tells it the animation ended; nothing without an animator.
void stop_animation(view* v, block* element);

// Runs the transitions of an element's style from the old record to the new one: every
// property of the transition record whose value differs between the two becomes an item that
// runs from one value to the other after its delay, over its duration, shaped by its easing.
// Lengths, colours and numbers interpolate; each step drops the element's style, whose next
// resolution takes the current values through adjust_style. A style change while it runs
// turns it back from where it is, at most nine times.
class transition_animator : public block_animator {
public:
    struct item {
        int id = 0;
        int32_t duration = 0;
        int32_t delay = 0;
        easing_function easing = nullptr;
        tool::value from, current, to;
    };

    int kind() const override { return transition_animation; }
    bool keeps_displayed() const override { return false; }
    void start_with(view* v, block* element, const style* first, const style* second) override;
    uint32_t step(view* v, block* element, uint32_t now) override;
    void end(view* v, block* element) override;
    void adjust_style(block* element, style& record) override;
    // Turns the direction, keeping the items and their values.
    void update(view* v, block* element, const style* new_record, const style* old_record) override;

    // Sets the item's current value at elapsed milliseconds from the start of the time axis;
    // true when a length changed.
    static bool interpolate(block* element, item& it, int32_t elapsed);

    static constexpr uint32_t frame_ms = 8;
    // Direction changes after the first nine keep the direction.
    static constexpr int max_reversals = 10;

    tool::handle<transition_record> record;
    tool::handle<style> from_style, to_style;
    // View-clock milliseconds: the previous step, the time axis's ends and the point on it.
    uint32_t last_time = 0;
    uint32_t range_start = 0;
    uint32_t range_end = 0;
    uint32_t position = 0;
    bool reverse = false;
    int reversals = 0;
    tool::array<item> items;
};

// The cross-fade from the old look to a new style: the element is painted with each style
// into an image once, and sixteen frames blend the two, one every 12 ms, while the element
// itself is not painted. The element takes the new style at the start; a change of its state
// or attributes ends the fade at its next blended frame.
class snapshot_animator : public block_animator {
public:
    int kind() const override { return blend_animation; }
    bool keeps_displayed() const override { return false; }
    void start_with(view* v, block* element, const style* first, const style* second) override;
    uint32_t step(view* v, block* element, uint32_t now) override;
    bool draw(gool::surface& surface, view* v, block* element, const gool::point& at) override;
    void end(view* v, block* element) override;

    // The weight of the old look in the frame blended with the frames left.
    static uint8_t old_weight(int frames) { return uint8_t(frames * 255 / frame_count); }

    static constexpr int frame_count = 16;
    static constexpr uint32_t frame_ms = 12;
    tool::handle<gool::dib32> first_image, work_image, second_image;
    uint32_t next_frame = 0;
    int frames_left = frame_count;
    uint64_t saved_state = 0;
    attribute_list saved_attributes;
    // The images' rectangle (inclusive corners, at 0, 0) and where its top-left lies from the
    // element's content box.
    gool::rect box{0, 0, -1, -1};
    gool::point box_offset;
};

// Expanding or collapsing an element: each descendant whose rendering changed with the new
// state gets a size animator; the group steps them together and ends with the last one.
class expand_animator : public block_animator {
public:
    int kind() const override { return expand_animation; }
    void start_with(view* v, block* element, const style* first, const style* second) override;
    uint32_t step(view* v, block* element, uint32_t now) override;
    void end(view* v, block* element) override;
};

// Grows an appearing element from nothing to its natural content height (its width in a
// horizontal flow), or shrinks a disappearing one until its border box has no height, each
// step covering a tenth of the distance left; a shrinking element fades in its second half.
class size_animator : public block_animator {
public:
    int kind() const override { return size_animation; }
    void restart(view* v, block* element, bool appearing);
    uint32_t step(view* v, block* element, uint32_t now) override;
    void end(view* v, block* element) override;
    bool override_height(view* v, block* element, int& height) override;
    bool override_width(view* v, block* element, int& width) override;
    bool draw(gool::surface& surface, view* v, block* element, const gool::point& at) override;
    // The opacity of the element as it stands: shrinking, opaque for the first half.
    uint32_t opacity() const;

    bool vertical = true;
    bool appearing = true;
    int32_t from = 0;
    int32_t current = 0;
    int32_t target = 0;
    int32_t divisor = 10;
    uint32_t delay = 1;
};

// Runs the element's animation-start!, animation-step! and animation-end! handlers: open-ended
// (duration 0: each step waits what animation-step! yielded), or until the duration (seconds)
// has passed. Each handler gets an animation event with the start, current and end times.
class css_script_animator : public block_animator {
public:
    int kind() const override { return css_script_animation; }
    bool keeps_displayed() const override { return false; }
    void start_with(view* v, block* element, const style* first, const style* second) override;
    uint32_t step(view* v, block* element, uint32_t now) override;
    void end(view* v, block* element) override;

    double duration = 0.0;
    // The steps that ran the animation-step! handler.
    int steps = 0;
    // The frame period of a timed animation.
    static constexpr uint32_t frame_ms = 10;
};

// Plays the animated background and foreground images of the element: each image keeps its
// own frame, canvas and due time, and the element is refreshed as frames change. It ends with
// the first image that stops, and puts both back on their first frame.
class image_animator : public block_animator {
public:
    int kind() const override { return image_animation; }
    bool keeps_displayed() const override { return false; }
    // Starts nothing when neither image can play (no frames, no canvas).
    void start_with(view* v, block* element, const style* first, const style* second) override;
    uint32_t step(view* v, block* element, uint32_t now) override;
    void end(view* v, block* element) override;
};

// Moves the element's scroll position towards the target in eased steps of at most 12 pixels,
// one every 4 ms; a running scroll takes a new target through restart.
class scroll_animator : public block_animator {
public:
    scroll_animator(int x, int y) : target_x(x), target_y(y) {}
    int kind() const override { return scroll_animation; }
    bool keeps_displayed() const override { return false; }
    void start_with(view* v, block* element, const style* first, const style* second) override;
    uint32_t step(view* v, block* element, uint32_t now) override;
    void end(view* v, block* element) override;
    void restart(int x, int y) {
        target_x = x;
        target_y = y;
    }

    static constexpr uint32_t period_ms = 4;
    int target_x;
    int target_y;
    int start_x = 0;
    int start_y = 0;
    int direction_x = 0;
    int direction_y = 0;
};

} // namespace html
