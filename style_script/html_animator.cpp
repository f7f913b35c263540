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
#include "dom/html_walker.h"
#include "dom/view_services.h"
#include "graphics/codecs/animated_image.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"
#include "view/html_event.h"
#include "view/html_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace html {

// The base takes no notice of the two styles. The derived versions read `first` as the incoming
// style and `second` as the outgoing one, and call start themselves.
void block_animator::start_with(view* v, block* element, const style* first, const style* second) {
    (void)first;
    (void)second;
    start(v, element);
}

// Makes this object the animator of the element. An animator already there is stopped first, so
// its end runs while the element no longer refers to it and before the new one is installed.
// Without a view the clock counts as 0. The on_animation_start call comes last, when the state
// flag and both times are already set.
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

// The result is the wait in milliseconds before the next step, and 0 means that the run is over.
// The base is therefore finished at its first step.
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

// Does nothing for an element without an animator, so a second call is harmless.
void stop_animation(view* v, block* element) {
    if (!element || !element->animator) return;
    // This handle keeps the animator alive after the element lets go of it. The element is
    // detached before end runs, so a stop_animation call made from within end finds no animator
    // and returns instead of recursing.
    tool::handle<tool::resource> kept = element->animator;
    element->animator.release();
    element->state.clear(STATE_ANIMATING);
    if (block_animator* a = dynamic_cast<block_animator*>(kept.ptr())) a->end(v, element);
    // The refresh and the on_animation_end notice need a view; the detaching and end above happen
    // without one too.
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
    // Units other than pixels depend on the element, so length_value resolves them against it,
    // along the height or the width.
    length_value l(int32_t(v.units()), raw_number(v));
    return vertical ? l.height_pixels(element) : l.width_pixels(element);
}

int32_t channel(uint32_t color, int shift) {
    return int32_t((color >> shift) & 0xFF);
}

} // namespace

// Builds one item for each property that differs between the two styles and has an easing, and
// sets the clock range that step moves through. The transition of the incoming style wins. Only
// when it has none does the outgoing style's transition run, backwards.
void transition_animator::start_with(view* v, block* element, const style* first,
                                     const style* second) {
    // start must come first, because the range below is built on the start_time it sets.
    start(v, element);
    last_time = range_start = start_time;
    const style* to = first;
    const style* from = second;
    reverse = false;
    if (first && first->transition) {
        record = first->transition;
    } else if (second && second->transition) {
        record = second->transition;
        // In reverse, `from` is the new look and `to` the old one, while position runs from
        // range_end down to range_start. The element thus still travels from old to new, along the
        // curve of the outgoing style's transition.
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
            // A negative outgoing duration or delay counts as not given and falls back to the
            // incoming one: 400 in and -1 out gives 400 in both directions. A value still negative
            // after that becomes 0 below.
            it.duration = reverse && spec.duration_out >= 0 ? spec.duration_out : spec.duration_in;
            it.delay = reverse && spec.delay_out >= 0 ? spec.delay_out : spec.delay_in;
            // A property without an easing for this direction is not animated, and neither is one
            // whose two values are equal.
            if (!it.easing) continue;
            it.from = style_property_to_value(*from, id);
            it.to = style_property_to_value(*to, id);
            if (it.from == it.to) continue;
            it.current = it.from;
            if (it.duration < 0) it.duration = 0;
            if (it.delay < 0) it.delay = 0;
            // The sum is taken in 64 bits because two large 32-bit values could overflow. The
            // longest span sets the length of the whole run, so a property with a shorter span
            // waits at its final value.
            const int64_t span = int64_t(it.duration) + it.delay;
            longest = int32_t(std::max<int64_t>(longest, std::min<int64_t>(span, INT32_MAX)));
            items.push(it);
        }
    }
    range_end = range_start + uint32_t(longest);
    position = reverse ? range_end : range_start;
    if (element) {
        // The cached style is dropped and resolved again now that the items exist, since their
        // values reach the element through adjust_style.
        element->drop_style();
        (void)element->get_style(v);
    }
}

// Sets the item's current value for the elapsed time. The result is true only when a blended
// length differs from the one before; colors, plain numbers and values held at either end give
// false.
bool transition_animator::interpolate(block* element, item& it, int32_t elapsed) {
    if (elapsed < 0) {
        it.current = it.from;
        return false;
    }
    if (int64_t(elapsed) > int64_t(it.delay) + it.duration) {
        it.current = it.to;
        return false;
    }
    // The fraction stays 0 during the delay. With a delay of 100 and a duration of 400, an elapsed
    // time of 300 asks the easing for its value at 0.5.
    double f = 0;
    if (elapsed > it.delay)
        f = it.duration > 0 ? it.easing(double(elapsed - it.delay) / it.duration, 0, 1, 1) : 1;
    if (is_length(it.from) && is_length(it.to)) {
        // The replaced endpoint is stored in the item, so later frames find matching units. Going
        // from 30% to 120px, for example, becomes 30% to 0%, and half way the value is 15%.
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
            // The pixel sizes are worked out anew on every frame and not stored, so they follow
            // the element's surroundings if these change during the run.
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
        // A color whose top byte is 0xFF goes through resolve_color first, because its channels
        // cannot be blended as they stand.
        if ((a >> 24) == 0xFF) a = gool::resolve_color(a);
        if ((b >> 24) == 0xFF) b = gool::resolve_color(b);
        uint32_t out = 0;
        // Each of the four bytes is blended separately. From 0 to 255 at a fraction of 0.25 gives
        // 63.75, stored as 63. The clamp matters because an easing may go outside 0 to 1, and the
        // excess would spill into the neighboring byte.
        for (int shift = 0; shift < 32; shift += 8) {
            double c = channel(a, shift) + f * (channel(b, shift) - channel(a, shift));
            int32_t n = int32_t(c);
            n = n < 0 ? 0 : n > 255 ? 255 : n;
            out |= uint32_t(n) << shift;
        }
        it.current = tool::value::make_color(out);
        return false;
    }
    // Whatever is neither a length nor a color is blended as a plain number.
    const double a = it.from.get_double(0), b = it.to.get_double(0);
    it.current = tool::value::make_float(a + f * (b - a));
    return false;
}

// Moves position by the time since the last step, towards range_end or, in reverse, towards
// range_start, and stops it exactly there. The items are still computed on that last step, so the
// final values are set before 0 is returned.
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
    // interpolate stands on the left of the `||` so that it runs for every item; the other way
    // round, the first change would leave the remaining items at their old values.
    for (int i = items.size() - 1; i >= 0; --i)
        changed = interpolate(element, items[i], elapsed) || changed;
    if (element) {
        element->drop_style();
        if (v) services_of(v)->request_element_update(element, changed);
    }
    return last ? 0 : frame_ms;
}

// With the cached style gone, the next resolution starts without the animated values.
void transition_animator::end(view* v, block* element) {
    (void)v;
    if (element) element->drop_style();
}

// Writes the current value of each item over the given record, in the same way as a CSS
// declaration. The document's URL serves as the base, or an empty string when there is no
// document.
void transition_animator::adjust_style(block* element, style& record_out) {
    document* d = element ? element->get_document() : nullptr;
    tool::string base = d ? d->url() : tool::string();
    for (int i = items.size() - 1; i >= 0; --i)
        apply_css_property(d, base, &record_out, items[i].id, &items[i].current, 1);
}

// Turns a running transition round from where it stands: position is kept and only its direction
// changes. The count limits this, so a max_reversals of 3 would allow two turns and ignore further
// calls.
void transition_animator::update(view* v, block* element, const style* new_record,
                                 const style* old_record) {
    (void)v;
    (void)element;
    (void)new_record;
    (void)old_record;
    if (++reversals < max_reversals) reverse = !reverse;
}

// --- Cross-fade ---

namespace {

// The element's border box, from its content box's top-left.
gool::rect border_box_from_content(const block* e) {
    // The right and bottom edges are inclusive, hence the -1: a content width of 100 without
    // padding or border spans 0 to 99.
    return gool::rect(-e->paddings.left - e->borders.left, -e->paddings.top - e->borders.top,
                      e->content_size.width - 1 + e->paddings.right + e->borders.right,
                      e->content_size.height - 1 + e->paddings.bottom + e->borders.bottom);
}

// Paints the element into the image whose top-left stands at the offset from the element's
// content box.
void paint_into(view* v, block* element, gool::dib32& image, const gool::point& offset) {
    image.clear(gool::no_color_second);
    gool::dib_surface painter(&image, true);
    painter.set_origin(offset.x, offset.y);
    element->draw_parts(v, painter, gool::point(0, 0), true);
}

} // namespace

// Paints the element once in its old look and once in the new one, then starts the run that fades
// between the two images. Without an element nothing happens.
void snapshot_animator::start_with(view* v, block* element, const style* first,
                                   const style* second) {
    (void)second;
    if (!element) return;
    gool::rect area = border_box_from_content(element);
    tool::handle<style> old_style = element->style;
    if (first) {
        // The new style is put in place for a moment to measure its box. The union with the old
        // box gives both images one size and one origin, so that they can be blended pixel by
        // pixel.
        element->style = const_cast<style*>(first);
        if (v) services_of(v)->request_element_update(element, true);
        if (element->needs_relayout(v)) (void)element->relayout(v);
        area.unite(border_box_from_content(element));
        element->style = old_style;
    }
    if (!area.is_empty()) {
        first_image = new gool::dib32(area.width(), area.height());
        second_image = new gool::dib32(area.width(), area.height());
        work_image = new gool::dib32(area.width(), area.height());
        if (first_image->is_valid() && second_image->is_valid() && work_image->is_valid()) {
            // The old look has to be painted while the old style is still in place; the new style
            // is installed after this.
            paint_into(v, element, *first_image, gool::point(area.left, area.top));
            if (first) {
                element->style = const_cast<style*>(first);
                if (element->needs_relayout(v)) (void)element->relayout(v);
            }
            paint_into(v, element, *second_image, gool::point(area.left, area.top));
        } else {
            // A null work image is the sign that there is no fade: step then returns 0 and draw
            // returns false.
            work_image = nullptr;
        }
    }
    if (first) element->style = const_cast<style*>(first);
    frames_left = frame_count;
    box_offset = gool::point(area.left, area.top);
    box = gool::rect(0, 0, area.width() - 1, area.height() - 1);
    start(v, element);
    next_frame = start_time;
    // The state is saved after start, which sets STATE_ANIMATING. Saved earlier, it would differ
    // from the element's state at the first comparison in step and the fade would end at once.
    saved_state = element->state.bits();
    saved_attributes = element->attributes;
}

uint32_t snapshot_animator::step(view* v, block* element, uint32_t now) {
    if (--frames_left < 1) {
        if (v) services_of(v)->refresh_element(element);
        return 0;
    }
    // The signed difference holds across the clock's wrap: with next_frame at 5 and now at
    // 0xFFFFFFFB it is 10, so the step waits 10 ms more.
    if (int32_t(next_frame - now) > 0) return next_frame - now;
    if (!work_image || !work_image->is_valid()) return 0;
    next_frame = now + frame_ms;
    // A change of state or attributes during the fade makes both stored images out of date, so the
    // run ends.
    if (element->state.bits() != saved_state || element->attributes.differs(saved_attributes))
        return 0;
    // The new look with the old one over it, whose weight falls frame by frame.
    work_image->copy_pixels(gool::point(0, 0), second_image.ptr(), box);
    (void)work_image->blend_image_opacity(first_image.ptr(), old_weight(frames_left),
                                          gool::point(0, 0));
    if (v) services_of(v)->refresh_element(element);
    return next_frame - now;
}

// False means that nothing was painted here. True is also returned when the image lies wholly
// outside the clip, as the element is then dealt with.
bool snapshot_animator::draw(gool::surface& surface, view* v, block* element,
                             const gool::point& at) {
    (void)v;
    (void)element;
    if (frames_left < 1 || !work_image || !work_image->is_valid()) return false;
    const gool::point corner(at.x + box_offset.x, at.y + box_offset.y);
    const gool::rect shown(corner, gool::size(box.width(), box.height()));
    if (!(shown & surface.clip_box()).is_empty())
        work_image->draw_at(&surface, corner.x, corner.y, 255);
    return true;
}

void snapshot_animator::end(view* v, block* element) {
    // Needed only when the fade is cut short; a run that uses up its frames has already asked for
    // the refresh in step.
    if (frames_left > 0 && v) services_of(v)->refresh_element(element);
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
    // start has set both times, but it may also have run the end of an earlier animator, so the
    // clock is read again just before the run begins.
    uint32_t now = v ? services_of(v)->time_ms() : 0;
    next_time = now;
    start_time = now;
    // Clock times compare by their signed difference, so a timed run is at most 2^31 - 1 ms.
    const double longest_ms = 2147483647.0;
    double ms = duration * 1000.0;
    // A duration of 0.5 ends 500 ms from now, and one of 3,000,000 seconds is cut to 2147483647
    // ms. The value 0xFFFFFFFF marks a run without an end.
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
    // The time is cut to the end of the run, so a late step still shows the handler the exact end:
    // with the end at 1500 and now at 1520 it gets 1500, and the run finishes after that call.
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
    // The last wait is shortened to the time that is left, so that the final step falls on the end
    // and not a full frame later.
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
    // Distances of -1, 0 and 1 serve as their own direction, so an axis that has arrived gets 0
    // and stays still whatever size is returned.
    direction = (d >= -1 && d <= 1) ? d : (d < 0 ? -1 : 1);
    // With an extent of 400 the cap is 25, cut to 12: a distance of 240 moves 12, one of 60 moves
    // 5 and one of 5 moves 1. An extent below 32 moves one pixel at a time. The size never exceeds
    // a nonzero distance, so the target is not overshot.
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
    // The position is read back because the element may not have taken the requested one. If it
    // did not move at all the run ends, as it could otherwise go on forever without reaching the
    // target.
    gool::point moved = element->scroll_position();
    if (moved.x == at.x && moved.y == at.y) return 0;
    if (v) {
        // The shift is old minus new, since the content moves against the scroll: going from 100
        // to 112 shifts it by -12.
        v->scroll_window(at.x - moved.x, at.y - moved.y, element, 0);
        services_of(v)->refresh_element(element);
    }
    return period_ms;
}

void scroll_animator::end(view* v, block* element) {
    (void)element;
    if (v) v->set_hover(true);
}

// --- Animated images ---

namespace {

// The animated background and foreground images of the record (null where a layer has none).
void animated_layers(const style* s, gool::animated_image* (&out)[2]) {
    out[0] = out[1] = nullptr;
    if (!s) return;
    const image_layer* layers[2] = {&s->rect.background, &s->rect.foreground};
    for (int i = 0; i < 2; ++i) {
        gool::image* picture = layers[i]->image.image();
        if (picture && picture->is_animated())
            out[i] = dynamic_cast<gool::animated_image*>(picture);
    }
    // When both layers share one image object it is listed once, so that a step does not advance
    // it twice.
    if (out[1] == out[0]) out[1] = nullptr;
}

} // namespace

void image_animator::start_with(view* v, block* element, const style* first, const style* second) {
    (void)first;
    (void)second;
    // An element for which nearest_window_element finds something is not animated here.
    if (!element || !element->nearest_window_element(true)) return;
    gool::animated_image* images[2];
    tool::handle<style> record = first ? const_cast<style*>(first) : element->get_style(v).ptr();
    animated_layers(record.ptr(), images);
    // An image that has played its passes stays on its first frame: painting, which asks for
    // this animator whenever it finds an animated image, does not start it over.
    bool playable = false;
    for (gool::animated_image*& a : images) {
        if (a && !a->played_out && a->reset_playback())
            playable = true;
        else
            a = nullptr;
    }
    if (!playable) return;
    start(v, element);
    // Frame 0 shows for its own delay before the first step moves on.
    for (gool::animated_image* a : images)
        if (a) a->next_frame_time = next_time + uint32_t(std::max(0, a->frames[0].delay));
}

uint32_t image_animator::step(view* v, block* element, uint32_t now) {
    // The step ends the run if the element has since been given another animator or is no longer
    // visible.
    if (!element || element->animator.ptr() != this || !element->is_visible_resolving(v)) return 0;
    gool::animated_image* images[2];
    tool::handle<style> record = element->get_style(v);
    animated_layers(record.ptr(), images);
    bool any = false;
    uint32_t smallest = ~uint32_t(0);
    for (gool::animated_image* a : images) {
        if (!a || a->played_out) continue;
        any = true;
        uint32_t wait;
        // The clock wraps after 49.7 days: the due time compares by signed difference.
        if (int32_t(a->next_frame_time - now) > 0) {
            wait = a->next_frame_time - now;
        } else {
            wait = a->advance_frame();
            a->next_frame_time = now + wait;
        }
        // With two animated layers, the one due first sets the wait; the other keeps its own
        // next_frame_time and is only checked on that step.
        smallest = std::min(smallest, wait);
    }
    if (!any || smallest == 0) return 0;
    if (v && element->get_document()) services_of(v)->refresh_element(element);
    return smallest;
}

void image_animator::end(view* v, block* element) {
    (void)v;
    if (!element) return;
    // The record in force: the end may come from inside a style change.
    gool::animated_image* images[2];
    animated_layers(element->style.ptr(), images);
    for (gool::animated_image* a : images)
        if (a) (void)a->reset_playback();
}

// --- Expanding and collapsing ---

namespace {

bool is_rendered(const style* s) {
    return s && !s->rect.is_not_rendered();
}

// The size animator of the element, when that is what it runs.
size_animator* size_animator_of(block* element) {
    return element ? dynamic_cast<size_animator*>(element->animator.ptr()) : nullptr;
}

// Calls the function for every descendant of the element, depth first.
template <typename F>
void for_each_descendant(block* element, F&& f) {
    element_iterator it;
    it.root = element;
    for (block* b = it.first(); b; b = it.next())
        f(b);
}

} // namespace

// Compares each descendant's previous style with its present one and gives a size_animator to
// those that have appeared or disappeared. This animator stays on the element and drives them from
// its own step.
void expand_animator::start_with(view* v, block* element, const style* first, const style* second) {
    (void)second;
    if (!element || !element->parent) return;
    // The element shows its new state at once; its descendants move.
    if (first) element->style = const_cast<style*>(first);
    tool::array<tool::handle<block>> changed;
    tool::array<bool> appearing;
    for_each_descendant(element, [&](block* b) {
        tool::handle<style> before = b->previous_style;
        // A descendant without a real earlier style has nothing to be compared with and does not
        // move.
        if (!before || before->is_placeholder()) return;
        tool::handle<style> now = b->get_style(v);
        const bool shown = is_rendered(now.ptr());
        if (is_rendered(before.ptr()) == shown) return;
        // Changed descendants are only collected during the walk, with handles that keep them
        // alive; their animators start once it is over.
        changed.push(tool::handle<block>(b));
        appearing.push(shown);
    });
    // start must precede the loop below. It may stop an earlier expand_animator on this element,
    // whose end stops every size_animator beneath it, and that would include the new ones.
    start(v, element);
    for (int i = 0; i < changed.size(); ++i) {
        // The handle keeps the new animator alive until start has stored it in the descendant.
        tool::handle<size_animator> a(new size_animator());
        a->restart(v, changed[i].ptr(), appearing[i]);
    }
}

uint32_t expand_animator::step(view* v, block* element, uint32_t now) {
    (void)now;
    uint32_t largest = 0;
    tool::array<tool::handle<block>> finished;
    for_each_descendant(element, [&](block* b) {
        size_animator* a = size_animator_of(b);
        if (!a) return;
        // The time passed is 0 because size_animator::step ignores it and counts by calls.
        const uint32_t wait = a->step(v, b, 0);
        if (!wait)
            finished.push(tool::handle<block>(b));
        else
            largest = std::max(largest, wait);
    });
    // Finished descendants are stopped after the walk, because stopping runs on_animation_end,
    // which should not happen while the tree is being iterated.
    for (auto& b : finished)
        stop_animation(v, b.ptr());
    if (v && element) services_of(v)->request_element_update(element, true);
    return largest;
}

// Stops the size animators that still run, so that no descendant stays at an intermediate size
// once nothing steps it.
void expand_animator::end(view* v, block* element) {
    if (!element) return;
    tool::array<tool::handle<block>> running;
    for_each_descendant(element, [&](block* b) {
        if (size_animator_of(b)) running.push(tool::handle<block>(b));
    });
    for (auto& b : running)
        stop_animation(v, b.ptr());
    element->state.clear(STATE_ANIMATING);
    if (v) services_of(v)->request_element_update(element, true);
}

void size_animator::restart(view* v, block* element, bool appearing_now) {
    appearing = appearing_now;
    block* parent = element->parent;
    if (parent) {
        tool::handle<style> ps = parent->get_style(v);
        const int32_t flow = ps->rect.flow.kind();
        // These flow kinds of the parent animate the height; the others animate the width.
        vertical = flow == 0 || flow == 1 || flow == 4;
    }
    const int container_width = parent ? parent->content_size.width : 0;
    const int container_height = parent ? parent->content_size.height : 0;
    if (vertical && appearing) {
        from = current = 1;
        // The layout here measures the natural size that the growth ends at.
        element->layout_at(v, container_width, container_height);
        target = element->used_height_in_container(v);
        // A used height of 0 falls back to the stored intrinsic height, or to 0 when that is
        // undefined.
        if (target == 0) {
            const int32_t cached = element->intrinsic[intrinsic_height];
            target = cached == UNDEFINED_SIZE ? 0 : cached;
        }
    } else if (vertical) {
        from = current = element->content_size.height;
        // The target is below zero so that the shrinking content also takes up borders and
        // paddings. Borders of 1 and paddings of 4 on both sides give -10, and a bottom margin of
        // -3 makes it -13. Positive margins add nothing.
        target = -(element->borders.top + element->paddings.top + element->borders.bottom +
                   element->paddings.bottom + std::max(0, -element->margins.bottom) +
                   std::max(0, -element->margins.top));
    } else if (appearing) {
        from = current = 0;
        element->layout_at(v, container_width, container_height);
        element->layout_in_container_width(v);
        target = element->content_size.width;
    } else {
        from = current = element->content_size.width;
        target = -(element->borders.left + element->paddings.left + element->borders.right +
                   element->paddings.right + std::max(0, -element->margins.right) +
                   std::max(0, -element->margins.left));
    }
    if (element->is_style_unresolved()) (void)element->get_style(v);
    // start comes last, so that the sizes are taken before this object becomes the element's
    // animator and answers with `current` in override_height or override_width.
    start(v, element);
}

uint32_t size_animator::step(view* v, block* element, uint32_t now) {
    (void)v;
    (void)element;
    (void)now;
    if (from < target) {
        // Each step covers a part of the remaining way, so the motion slows towards its end. The
        // minimum of 2 keeps it from stalling when the division gives 0. With a divisor of 4,
        // going from 1 to 100 first adds 24.
        current += std::max((target - current) / divisor, 2);
        return current >= target ? 0 : delay;
    }
    if (from > target) {
        current -= std::max((current - target) / divisor, 2);
        return current < target ? 0 : delay;
    }
    return 0;
}

void size_animator::end(view* v, block* element) {
    (void)v;
    if (element) element->state.clear(STATE_ANIMATING);
}

bool size_animator::override_height(view* v, block* element, int& height) {
    (void)v;
    (void)element;
    // Only the animated axis is overridden; false leaves the other one to the normal layout.
    if (!vertical) return false;
    height = current;
    return true;
}

bool size_animator::override_width(view* v, block* element, int& width) {
    (void)v;
    (void)element;
    if (vertical) return false;
    width = current;
    return true;
}

uint32_t size_animator::opacity() const {
    if (appearing || from == target) return 255;
    // Only a disappearing element fades, and only in the later part of its way. From 100 to -20, a
    // current size of 60 gives 256, cut to 255, and one of 30 gives 128. Sizes below zero are
    // fully transparent.
    const int64_t o = int64_t(current) * 512 / (int64_t(from) - target);
    return uint32_t(std::clamp<int64_t>(o, 0, 255));
}

bool size_animator::draw(gool::surface& surface, view* v, block* element, const gool::point& at) {
    // The border box, with the point at the content box's top-left.
    const gool::rect box = border_box_from_content(element) + at;
    const bool clipped = surface.push_clip(box);
    // Clipping to the animated border box hides content that is larger than the current size. The
    // clip is popped only if it was pushed, which keeps the surface's clip stack balanced.
    element->draw_with_opacity(v, surface, at, opacity(), true);
    if (clipped) (void)surface.pop_clip();
    return true;
}

} // namespace html
