// The animator base with its start and stop protocol, and the transition, state-transition,
// style-handler and smooth-scroll animators.
#include "style_script/html_animator.h"

#include "css/cascade/runtime_styles.h"
#include "css/html_style.h"
#include "css/parse/css_properties.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_length.h"
#include "dom/html_state.h"
#include "dom/view_services.h"
#include "graphics/system_colors.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <algorithm>
#include <cstdint>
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

// --- Style transitions ---

namespace {

bool is_length(const tool::value& v) {
    return v.type() == tool::type_length;
}

int32_t raw_number(const tool::value& v) {
    return int32_t(uint32_t(v.payload_bits()));
}

// The pixels of a length value for the element, across for every property but "height".
int32_t pixels_of(block* element, const tool::value& v, bool vertical) {
    if (v.units() == tool::unit_px) return raw_number(v);
    length_value l(int32_t(v.units()), raw_number(v));
    return vertical ? l.height_pixels(element) : l.width_pixels(element);
}

int32_t channel(uint32_t color, int shift) {
    return int32_t((color >> shift) & 0xFF);
}

} // namespace

void transition_animator::start_with(view* v, block* element, const style* first,
                                     const style* second) {
    start(v, element);
    last_time = range_start = start_time;
    const style* to = first;
    const style* from = second;
    reverse = false;
    if (first && first->transition) {
        record = first->transition;
    } else if (second && second->transition) {
        record = second->transition;
        from = first;
        to = second;
        reverse = true;
    }
    items.clear();
    int32_t longest = 0;
    if (record && from && to) {
        from_style = const_cast<style*>(from);
        to_style = const_cast<style*>(to);
        for (int i = 0; i < record->specs.size(); ++i) {
            const int id = int(record->specs.key(i));
            const transition_spec& spec = record->specs.value(i);
            item it;
            it.id = id;
            it.easing = reverse ? spec.easing_out : spec.easing_in;
            it.duration = reverse && spec.duration_out >= 0 ? spec.duration_out : spec.duration_in;
            it.delay = reverse && spec.delay_out >= 0 ? spec.delay_out : spec.delay_in;
            if (!it.easing) continue;
            it.from = style_property_to_value(*from, id);
            it.to = style_property_to_value(*to, id);
            if (it.from == it.to) continue;
            it.current = it.from;
            if (it.duration < 0) it.duration = 0;
            if (it.delay < 0) it.delay = 0;
            const int64_t span = int64_t(it.duration) + it.delay;
            longest = int32_t(std::max<int64_t>(longest, std::min<int64_t>(span, INT32_MAX)));
            items.push(it);
        }
    }
    range_end = range_start + uint32_t(longest);
    position = reverse ? range_end : range_start;
    if (element) {
        element->drop_style();
        (void)element->get_style(v);
    }
}

bool transition_animator::interpolate(block* element, item& it, int32_t elapsed) {
    if (elapsed < 0) {
        it.current = it.from;
        return false;
    }
    if (int64_t(elapsed) > int64_t(it.delay) + it.duration) {
        it.current = it.to;
        return false;
    }
    double f = 0;
    if (elapsed > it.delay)
        f = it.duration > 0 ? it.easing(double(elapsed - it.delay) / it.duration, 0, 1, 1) : 1;
    if (is_length(it.from) && is_length(it.to)) {
        if (it.from.units() != it.to.units()) {
            // Flex shares, then percentages, run to or from nothing of their own unit; other
            // units meet in pixels.
            const uint32_t fu = it.from.units(), tu = it.to.units();
            if (fu == tool::unit_double_percent)
                it.to = tool::value::make_length(0, fu);
            else if (tu == tool::unit_double_percent)
                it.from = tool::value::make_length(0, tu);
            else if (fu == tool::unit_percent)
                it.to = tool::value::make_length(0, fu);
            else if (tu == tool::unit_percent)
                it.from = tool::value::make_length(0, tu);
        }
        uint32_t unit = it.from.units();
        double a = it.from.length_number(), b = it.to.length_number();
        if (it.from.units() != it.to.units()) {
            const bool vertical = style_name_by_id(it.id) == tool::string("height");
            a = pixels_of(element, it.from, vertical);
            b = pixels_of(element, it.to, vertical);
            unit = tool::unit_px;
        }
        tool::value next = tool::value::make_length_from_number(a + f * (b - a), unit);
        const bool changed = !(next == it.current);
        it.current = next;
        return changed;
    }
    if (is_length(it.from) || is_length(it.to)) {
        // A length and a keyword: the value jumps at the end.
        it.current = it.from;
        return false;
    }
    if (it.from.is_color() && it.to.is_color()) {
        uint32_t a = uint32_t(it.from.get_int());
        uint32_t b = uint32_t(it.to.get_int());
        if ((a >> 24) == 0xFF) a = gool::resolve_color(a);
        if ((b >> 24) == 0xFF) b = gool::resolve_color(b);
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            double c = channel(a, shift) + f * (channel(b, shift) - channel(a, shift));
            int32_t n = int32_t(c);
            n = n < 0 ? 0 : n > 255 ? 255 : n;
            out |= uint32_t(n) << shift;
        }
        it.current = tool::value::make_color(out);
        return false;
    }
    const double a = it.from.get_double(0), b = it.to.get_double(0);
    it.current = tool::value::make_float(a + f * (b - a));
    return false;
}

uint32_t transition_animator::step(view* v, block* element, uint32_t now) {
    const uint32_t dt = now - last_time;
    last_time = now;
    bool last = false;
    // Clock times compare by their signed difference: the 32 bits wrap.
    if (!reverse) {
        position += dt;
        if (int32_t(position - range_end) > 0) {
            position = range_end;
            last = true;
        }
    } else {
        position -= dt;
        if (int32_t(position - range_start) < 0) {
            position = range_start;
            last = true;
        }
    }
    if (items.is_empty()) return 0;
    bool changed = false;
    const int32_t elapsed = int32_t(position - range_start);
    for (int i = items.size() - 1; i >= 0; --i)
        changed = interpolate(element, items[i], elapsed) || changed;
    if (element) {
        element->drop_style();
        if (v) services_of(v)->request_element_update(element, changed);
    }
    return last ? 0 : frame_ms;
}

void transition_animator::end(view* v, block* element) {
    (void)v;
    if (element) element->drop_style();
}

void transition_animator::adjust_style(block* element, style& record_out) {
    document* d = element ? element->get_document() : nullptr;
    tool::string base = d ? d->url() : tool::string();
    for (int i = items.size() - 1; i >= 0; --i)
        apply_css_property(d, base, &record_out, items[i].id, &items[i].current, 1);
}

void transition_animator::update(view* v, block* element, const style* new_record,
                                 const style* old_record) {
    (void)v;
    (void)element;
    (void)new_record;
    (void)old_record;
    if (++reversals < max_reversals) reverse = !reverse;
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
    if (v) {
        v->set_hover(true);
        v->update_now();
    }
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
    if (v) {
        v->scroll_window(at.x - moved.x, at.y - moved.y, element, 0);
        services_of(v)->refresh_element(element);
    }
    return period_ms;
}

void scroll_animator::end(view* v, block* element) {
    (void)element;
    if (v) v->set_hover(true);
}

} // namespace html
