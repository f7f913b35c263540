// The visual effects: the magnifier that grows the items near the mouse, the reflection drawn
// into the bottom padding, the resizer's handles and the marquee, which scrolls its element
// from an animator of its own.
#pragma once

#include "behaviors/builtin_behaviors.h"
#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "style_script/html_animator.h"

#include <cstdint>

namespace html {

class magnifier_tracker;

// Items are collected once, at attach; the tracker watches the view's mouse from attach to
// detach, and the 1 ms element timer runs only while some factor moves toward its target.
class magnifier_ctl : public builtin_ctl {
public:
    struct item {
        int32_t base_width = 0;
        int32_t base_height = 0;
        tool::handle<block> element;
        double factor = 1.0;
        double target = 1.0;
    };

    explicit magnifier_ctl(builtin_behavior k) : builtin_ctl(k) {}
    ~magnifier_ctl() override;
    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool on_timer(view* v, block* element, uint32_t timer_id, int kind) override;

    // The base sizes are the items' laid-out sizes, taken at the first mouse move (the items
    // are collected at attach, before the document is laid out).
    void measure_items();
    // New targets from the mouse at a view point; the count of items that must move.
    int track(view* v, const gool::point& mouse);
    // Every target back to 1; the count of items not at 1.
    int let_go();
    // Moves every factor one step toward its target and restyles; true while any moved.
    bool step_factors(view* v, block* element);
    // The "magnified" attribute's text of a factor: a multiple of 0.25 with two decimals.
    static tool::ustring factor_text(double factor);

    tool::array<item> items;
    bool measured = false;
    int changing = 0;
    double radius_x = 200.0;
    double radius_y = 200.0;
    double reach = 282.842712474619;
    double magnification = 2.0;
    double step = 0.15;
    tool::handle<magnifier_tracker> tracker;
};

// The magnifier's view-level mouse observer; it never handles an event.
class magnifier_tracker : public ctl {
public:
    magnifier_tracker(magnifier_ctl* owner, block* element) : magnifier(owner), target(element) {}
    tool::string name() const override { return tool::string("magnifier"); }
    int class_number() const override { return 1; }
    bool on_mouse(view* v, block* element, event_mouse& e) override;
    void detach(view* v, block* element) override;

    magnifier_ctl* magnifier;
    tool::handle<block> target;
};

// Draws the lowest rows of the content mirrored into the bottom padding, fading from a start
// opacity to an end opacity, optionally blurred; every setting is read at each paint.
class reflection_ctl : public builtin_ctl {
public:
    explicit reflection_ctl(builtin_behavior k) : builtin_ctl(k) {}
    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;

    // The fade's factor (0..255) of a start or end opacity.
    static int opacity_factor(double opacity);
    // The factor of band row y of h rows (0 next to the content).
    static int row_factor(int a0, int a1, int y, int h) { return a0 + (y * (a1 - a0)) / h; }
};

// Eight 8 x 8 handles around the border box; the right, bottom-right and bottom ones resize
// the element through its run-time width and height while the mouse is captured.
class resizer_ctl : public builtin_ctl {
public:
    explicit resizer_ctl(builtin_behavior k) : builtin_ctl(k) {}
    bool draw_foreground(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;

    // The handles in the element's coordinates (the content box's top-left at 0, 0).
    void build_handles(block* element);
    // The index of the handle whose square holds the point, or -1.
    int handle_at(const gool::point& p) const;

    static constexpr int handle_count = 8;
    gool::rect handles[handle_count];
    bool built = false;
    int32_t active = int32_t(0x80000000);
    int32_t grab_x = 0;
    int32_t grab_y = 0;
};

// Scrolls its element's content one pixel a step on one axis (scroll through, slide or
// alternate) a number of passes; the mouse over it takes over direction and speed by zone.
// The behaviour is the animator that runs on its element.
class marquee_ctl : public builtin_ctl, public block_animator {
public:
    explicit marquee_ctl(builtin_behavior k) : builtin_ctl(k) {}
    void attach(view* v, block* element) override;
    void detach(view* v, block* element) override;
    bool draw_content(view* v, block* element, gool::surface& s, const gool::rect& r) override;
    bool on_mouse(view* v, block* element, event_mouse& e) override;

    int kind() const override { return marquee_animation; }
    uint32_t step(view* v, block* element, uint32_t now) override;

    // The passes that end the marquee: the play count, 100 when it is undefined.
    int32_t pass_limit() const { return play_count == undefined ? 100 : play_count; }
    // The step interval of a speed; 0 for an unknown one.
    static uint32_t interval_of(int32_t speed);
    // The direction and speed overrides of a hover zone (mouse x 8 / size).
    static void zone_overrides(int zone, uint8_t& direction, int32_t& speed);

    static constexpr int32_t undefined = int32_t(0x80000000);
    tool::handle<block> element;
    bool horizontal = false;
    uint8_t direction_override = 255;
    bool forward = true;
    int32_t speed = undefined;
    int32_t speed_override = undefined;
    int32_t play_count = undefined;
    int32_t passes = 0;
    int32_t style_code = undefined;
};

} // namespace html
