// The animator base with its start and stop protocol, and the transition, state-transition,
// style-handler and smooth-scroll animators.
#include "style_script/html_animator.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/view_services.h"
#include "view/html_event.h"

#include <cstdlib>

namespace html {

void block_animator::start_with(view* v, block* element, const style* first, const style* second) {
    (void)first;
    (void)second;
    start(v, element);
}

void block_animator::start(view* v, block* element) {
    if (!element) return;
    if (element->animator) stop_animation(v, element);
    element->animator = this;
    element->state.set(STATE_ANIMATING);
    uint32_t now = v ? services_of(v)->time_ms() : 0;
    next_time = now;
    start_time = now;
    element->on_animation_start(v);
}

uint32_t block_animator::step(view* v, block* element, uint32_t now) {
    (void)v;
    (void)element;
    (void)now;
    return 0;
}

void block_animator::end(view* v, block* element) {
    (void)v;
    (void)element;
}

void stop_animation(view* v, block* element) {
    if (!element || !element->animator) return;
    tool::handle<tool::resource> kept = element->animator;
    element->animator.release();
    element->state.clear(STATE_ANIMATING);
    if (block_animator* a = dynamic_cast<block_animator*>(kept.ptr())) a->end(v, element);
    if (v) {
        services_of(v)->refresh_element(element);
        element->on_animation_end(v);
    }
}

void transition_animator::update(view* v, block* element, const style* new_record,
                                 const style* old_record) {
    (void)v;
    (void)element;
    (void)new_record;
    (void)old_record;
    ++updates;
}

// --- State transitions ---

void state_transition_animator::start_with(view* v, block* element, const style* first,
                                           const style* second) {
    (void)second;
    target_ = const_cast<style*>(first);
    start(v, element);
}

uint32_t state_transition_animator::step(view* v, block* element, uint32_t now) {
    uint32_t elapsed = now - start_time;
    if (elapsed >= duration_ms) {
        apply_target(v, element);
        return 0;
    }
    if (v) services_of(v)->refresh_element(element);
    uint32_t left = duration_ms - elapsed;
    return left < frame_ms ? left : frame_ms;
}

void state_transition_animator::end(view* v, block* element) {
    apply_target(v, element);
}

// The element takes the new style once, whether the time ran out or the animation was stopped.
void state_transition_animator::apply_target(view* v, block* element) {
    if (!target_ || !element) return;
    tool::handle<style> target = target_;
    target_ = nullptr;
    element->style = target;
    if (v) services_of(v)->request_element_update(element, true);
}

// --- Style handlers ---

namespace {

tool::resource* handler_of(view* v, block* element, int which) {
    if (!element) return nullptr;
    tool::handle<style> s = element->get_style(v);
    return s ? s->actions.handlers[which].ptr() : nullptr;
}

} // namespace

void css_script_animator::start_with(view* v, block* element, const style* first,
                                     const style* second) {
    (void)first;
    (void)second;
    start(v, element);
    uint32_t now = v ? services_of(v)->time_ms() : 0;
    next_time = now;
    start_time = now;
    // Clock times compare by their signed difference, so a timed run is at most 2^31 - 1 ms.
    const double longest_ms = 2147483647.0;
    double ms = duration * 1000.0;
    end_time = duration > 0 ? now + uint32_t(ms < longest_ms ? ms : longest_ms) : 0xFFFFFFFFu;
    if (tool::resource* h = handler_of(v, element, handler_animation_start)) {
        animation_event e(element, start_time, next_time, end_time);
        (void)element->call_handler(v, &e, h, 0);
    }
}

// A timed run steps until a step sees its end time; an open-ended one waits the milliseconds
// that animation-step! yields and ends when it yields anything but a positive integer.
uint32_t css_script_animator::step(view* v, block* element, uint32_t now) {
    tool::resource* h = handler_of(v, element, handler_animation_step);
    if (!h) return 0;
    bool open_ended = end_time == 0xFFFFFFFFu;
    uint32_t current = open_ended || int32_t(end_time - now) > 0 ? now : end_time;
    animation_event e(element, start_time, current, end_time);
    ++steps;
    tool::value value;
    if (element->run_handler(v, &e, h, &value)) return 0;
    if (current == end_time) return 0;
    if (v) services_of(v)->refresh_element(element);
    if (duration == 0.0) {
        if (value.type() != tool::type_integer) return 0;
        int32_t delay = value.get_int(0);
        return delay > 0 ? uint32_t(delay) : 0;
    }
    if (open_ended) return frame_ms;
    uint32_t left = end_time - current;
    return left < frame_ms ? left : frame_ms;
}

void css_script_animator::end(view* v, block* element) {
    if (tool::resource* h = handler_of(v, element, handler_animation_end)) {
        animation_event e(element, start_time, next_time, end_time);
        (void)element->call_handler(v, &e, h, 0);
    }
}

// --- Smooth scrolling ---

namespace {

// The step along one axis towards the distance d, with the cap from the content box's extent.
int scroll_step(int d, int extent, int& direction) {
    direction = (d >= -1 && d <= 1) ? d : (d < 0 ? -1 : 1);
    int cap = extent / 16;
    if (cap > 12) cap = 12;
    if (cap < 2) return 1;
    int size = std::abs(d) / 12;
    if (size < 1) size = 1;
    return size > cap ? cap : size;
}

} // namespace

void scroll_animator::start_with(view* v, block* element, const style* first, const style* second) {
    (void)first;
    (void)second;
    if (!element) return;
    gool::point at = element->scroll_position();
    start_x = at.x;
    start_y = at.y;
    start(v, element);
}

uint32_t scroll_animator::step(view* v, block* element, uint32_t now) {
    (void)now;
    if (!element || !element->is_visible_resolving(v)) return 0;
    gool::point at = element->scroll_position();
    if (at.x == target_x && at.y == target_y) return 0;
    gool::rect box = element->content_box(v);
    int step_x = scroll_step(target_x - at.x, box.width(), direction_x);
    int step_y = scroll_step(target_y - at.y, box.height(), direction_y);
    gool::point to(at.x + step_x * direction_x, at.y + step_y * direction_y);
    element->set_scroll_position(to, false);
    gool::point moved = element->scroll_position();
    if (moved.x == at.x && moved.y == at.y) return 0;
    if (v) services_of(v)->refresh_element(element);
    return period_ms;
}

void scroll_animator::end(view* v, block* element) {
    (void)v;
    (void)element;
}

} // namespace html
