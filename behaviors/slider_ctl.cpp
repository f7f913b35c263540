// The slider: its attribute-held range and its repair, step snapping, the thumb's placement in
// both orientations and right to left, the buddy's text, keys, track clicks, thumb drags under
// the mouse capture and the wheel.
#include "behaviors/range_ctl.h"

#include "behaviors/press_tracking.h"
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_state.h"
#include "dom/html_tags.h"
#include "view/html_view.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace html {

namespace {

uint32_t buddy_attribute() {
    static const uint32_t id = uint32_t(attribute_id_by_cstr("buddy"));
    return id;
}

// The step codes of the navigation keys, {horizontal, vertical}; 0: not handled.
struct key_steps {
    uint32_t key;
    int horizontal;
    int vertical;
};
const key_steps navigation_keys[] = {
    {key_page_up, -2, 2}, {key_page_down, 2, -2}, {key_end, 3, -3},  {key_home, -3, 3},
    {key_left, -1, 0},    {key_up, 0, 1},         {key_right, 1, 0}, {key_down, 0, -1},
};

const key_steps* navigation_key(uint32_t key) {
    for (const key_steps& row : navigation_keys)
        if (row.key == key) return &row;
    return nullptr;
}

// A length of the thumb's style in pixels when it is a fixed one; else the fallback.
int fixed_pixels(block* thumb, const size_value& length, bool horizontal, int fallback) {
    if (!length.primary.is_fixed()) return fallback;
    return horizontal ? length.primary.width_pixels(thumb) : length.primary.height_pixels(thumb);
}

int border_box_width(view* v, block* e) {
    return e->border_box(v).width();
}
int border_box_height(view* v, block* e) {
    return e->border_box(v).height();
}

int declared_width(view* v, block* thumb) {
    tool::handle<html::style> s = thumb->get_style(v);
    return fixed_pixels(thumb, s->rect.width, true, border_box_width(v, thumb));
}
int declared_height(view* v, block* thumb) {
    tool::handle<html::style> s = thumb->get_style(v);
    return fixed_pixels(thumb, s->rect.height, false, border_box_height(v, thumb));
}

// The thumb's leading edges (its border box) in the slider's content box.
gool::point thumb_offset(block* thumb) {
    return gool::point(thumb->content_origin.x - thumb->borders.left - thumb->paddings.left,
                       thumb->content_origin.y - thumb->borders.top - thumb->paddings.top);
}

// The mouse position in the slider's content box.
gool::point content_point(view* v, block* element, const event_mouse& e) {
    gool::rect content = element->content_rect_in_view(v);
    gool::point p = e.view_position();
    return gool::point(p.x - content.left, p.y - content.top);
}

// The thumb's offset along a track for the value: track x (value - min) x 100 / (max - min),
// rounded up past a half.
int64_t track_offset(int64_t track, const slider_ctl::range& r) {
    int64_t span = r.max - r.min;
    if (span <= 0 || track <= 0) return 0;
    int64_t p = track * (r.value - r.min) * 100 / span;
    return p / 100 + (p % 100 > 50 ? 1 : 0);
}

} // namespace

// --- The range ---

int64_t slider_ctl::snap_value(int64_t value, int64_t step) {
    if (step <= 1) return value;
    int64_t q = value / step;
    int64_t r = value - q * step;
    if (r == 0) return value;
    return r <= step / 2 ? q * step : (q + 1) * step;
}

slider_ctl::range slider_ctl::read_range(block* element) {
    range r;
    r.max = element->attributes.int_value_or(attr_max, 100);
    r.min = element->attributes.int_value_or(attr_min, 0);
    r.value = element->attributes.int_value_or(attr_value, 0);
    r.step = element->attributes.int_value_or(attr_step, 1);
    if (r.min > r.max) {
        reversed = true;
        std::swap(r.min, r.max);
    } else if (r.min == r.max) {
        r.max = r.min + 100;
    }
    int64_t span = r.max - r.min;
    if (span <= 1)
        r.step = 1;
    else if (r.step > span)
        r.step = span;
    else if (r.step < 1)
        r.step = 1;
    r.value = std::clamp(snap_value(r.value, r.step), r.min, r.max);
    return r;
}

bool slider_ctl::set_value(view* v, block* element, int64_t value, bool force) {
    range r = read_range(element);
    int64_t next = std::clamp(snap_value(value, r.step), r.min, r.max);
    if (next == r.value && !force) return false;
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, next);
    tool::ustring wide(text);
    (void)element->attributes.set_text(attr_value, wide.c_str());
    if (!v) return true;
    v->request_element_update(element, false);
    if (buddy.is_empty() || !element->get_document()) return true;
    block* root = element->get_document();
    if (block* shown = root->find_by_id(buddy, false))
        (void)shown->set_text(v, wchars(wide.c_str(), wide.length()));
    return true;
}

bool slider_ctl::is_vertical(block* element) {
    return element->attributes.value_or_empty(attr_type) == u"vslider";
}

block* slider_ctl::thumb(block* element) {
    for (int i = element->children.size() - 1; i >= 0; --i)
        if (block* child = element->children[i].ptr()) return child;
    return nullptr;
}

bool slider_ctl::effectively_reversed(block* element) const {
    bool rtl = !is_vertical(element) && element->state.has(STATE_IS_RTL);
    return reversed != rtl;
}

// --- Attach, values and text ---

void slider_ctl::attach(view* v, block* element) {
    if (element->children.size() == 0) {
        tool::handle<block> made(create_element(tag_img));
        (void)made->attributes.set_text(attr_class, u"slider");
        element->append_child(made.ptr());
        made->state.set_bits(STATE_CURRENT, true);
        made->flags |= sized_externally;
        if (v && made->is_style_unresolved()) (void)made->get_style(v);
    }
    buddy = element->attributes.value_or_empty(buddy_attribute());
    range r = read_range(element);
    (void)set_value(v, element, r.value, true);
}

bool slider_ctl::set_text(block* element, const char16_t* text, int length) {
    tool::ustring given(text, length);
    int number = 0;
    if (!tool::parse_int_wide(given.c_str(), number)) number = 0;
    (void)set_value(element->get_view(), element, number, false);
    return true;
}

bool slider_ctl::set_value(view* v, block* element, const tool::value& value) {
    (void)set_value(v, element, value.get_int(0), false);
    return true;
}

bool slider_ctl::get_value(view* v, block* element, tool::value& value) {
    (void)v;
    value = tool::value::make_int(int32_t(read_range(element).value));
    return true;
}

bool slider_ctl::is_focusable(block* element) {
    return !element->attributes.contains(attr_disabled);
}

// --- Events it posts ---

bool slider_ctl::notify_changed(view* v, block* element, bool by_mouse) {
    if (v)
        v->post_event(event_behavior(element, element, BUTTON_STATE_CHANGED, by_mouse ? 0 : 1),
                      false);
    return true;
}

bool slider_ctl::notify_click(view* v, block* element, bool by_mouse) {
    if (v) v->post_event(event_behavior(element, element, BUTTON_CLICK, by_mouse ? 0 : 1), false);
    return true;
}

bool slider_ctl::refresh(view* v, block* element) {
    if (v) v->refresh_element(element);
    return true;
}

// --- The thumb ---

void slider_ctl::place_thumb(view* v, block* element) {
    block* t = thumb(element);
    if (!t) return;
    range r = read_range(element);
    int tw = declared_width(v, t), th = declared_height(v, t);
    if (t->content_size.width < tw - t->near_frame_horizontal() - t->far_frame_horizontal())
        t->content_size.width = tw - t->near_frame_horizontal() - t->far_frame_horizontal();
    if (t->content_size.height < th - t->near_frame_vertical() - t->far_frame_vertical())
        t->content_size.height = th - t->near_frame_vertical() - t->far_frame_vertical();
    int width = element->content_size.width, height = element->content_size.height;
    gool::point at = thumb_offset(t);
    if (is_vertical(element)) {
        int64_t pos = track_offset(int64_t(height) - th, r);
        at.y = int(reversed ? pos : height - pos - th);
    } else {
        int64_t pos = track_offset(int64_t(width) - tw, r);
        at.x = int(effectively_reversed(element) ? width - pos - tw : pos);
    }
    t->set_content_origin(v, at);
}

void slider_ctl::on_size(view* v, block* element) {
    place_thumb(v, element);
}

bool slider_ctl::draw_background(view* v, block* element, gool::surface& s, const gool::rect& r) {
    (void)s;
    (void)r;
    place_thumb(v, element);
    return false;
}

bool slider_ctl::step_by(view* v, block* element, int code, bool by_mouse) {
    if (!thumb(element)) return false;
    range r = read_range(element);
    if (effectively_reversed(element)) code = -code;
    int64_t page = std::max(r.step, (r.max - r.min + 1) / 6);
    int64_t value = r.value;
    switch (code) {
    case -3:
        value = r.min;
        break;
    case -2:
        value -= page;
        break;
    case -1:
        value -= r.step;
        break;
    case 1:
        value += r.step;
        break;
    case 2:
        value += page;
        break;
    case 3:
        value = r.max;
        break;
    default:
        break;
    }
    if (!set_value(v, element, value, false)) return false;
    return notify_changed(v, element, by_mouse);
}

void slider_ctl::move_to(view* v, block* element, int pos) {
    block* t = thumb(element);
    if (!t) return;
    range r = read_range(element);
    int64_t track, distance;
    if (is_vertical(element)) {
        track = int64_t(element->content_size.height) - declared_height(v, t);
        distance = reversed ? pos : track - pos;
    } else {
        track = int64_t(element->content_size.width) - declared_width(v, t);
        distance = effectively_reversed(element) ? track - pos : pos;
    }
    if (track < 2) track = 1;
    int64_t value = r.min + (r.max - r.min + 1) * distance / track;
    if (set_value(v, element, value, false)) (void)notify_changed(v, element, true);
}

// --- Keys ---

bool slider_ctl::on_key(view* v, block* element, event_key& e) {
    if (e.modifiers() != 0) return false;
    const key_steps* row = navigation_key(e.key_code());
    if (!row) return false;
    tool::handle<block> keep(element);
    if (e.code() == KEY_UP) return notify_click(v, element, false);
    if (e.code() != KEY_DOWN) return false;
    int code = is_vertical(element) ? row->vertical : row->horizontal;
    if (code == 0) return false;
    (void)step_by(v, element, code, false);
    (void)notify_click(v, element, false);
    return true;
}

// --- The mouse ---

bool slider_ctl::on_mouse(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    if (is_vertical(element)) return handle_mouse_vertical(v, element, e);
    return mouse_along(v, element, e, false);
}

bool slider_ctl::handle_mouse_vertical(view* v, block* element, event_mouse& e) {
    if (!v) return false;
    return mouse_along(v, element, e, true);
}

// The two forms differ in their axis, in the sign of a track click's page (the maximum lies at
// the top of a vertical slider) and in the release, which the vertical form answers only for the
// main button, after handing it to the thumb.
bool slider_ctl::mouse_along(view* v, block* element, event_mouse& e, bool vertical) {
    block* t = thumb(element);
    if (!t) return false;
    tool::handle<block> keep(element);
    gool::point p = content_point(v, element, e);
    int along = vertical ? p.y : p.x;
    switch (e.code()) {
    case MOUSE_ENTER:
    case MOUSE_LEAVE:
        (void)refresh(v, element);
        return false;
    case MOUSE_MOVE:
        if (!dragging) return false;
        move_to(v, element, along - drag_offset);
        return true;
    case MOUSE_DOWN:
    case MOUSE_DCLICK: {
        if (!main_button(e)) return false;
        gool::point edge = thumb_offset(t);
        int thumb_at = vertical ? edge.y : edge.x;
        if (e.target.ptr() == t) {
            dragging = true;
            drag_offset = along - thumb_at;
            v->set_capture(element);
            return true;
        }
        int before = vertical ? 2 : -2;
        if (along < thumb_at)
            (void)step_by(v, element, before, true);
        else if (along > thumb_at)
            (void)step_by(v, element, -before, true);
        return true;
    }
    case MOUSE_UP:
        if (vertical) {
            if (!main_button(e)) return false;
            (void)t->on_mouse(v, e);
        }
        dragging = false;
        (void)refresh(v, element);
        if (v->get_capture() == element) v->set_capture(nullptr);
        if (!element->state.has(STATE_PRESSED)) return false;
        return notify_click(v, element, true);
    case MOUSE_WHEEL:
        (void)step_by(v, element, int(e.wheel_delta()), true);
        return true;
    default:
        return false;
    }
}

// --- Intrinsic sizes from the thumb ---

bool slider_ctl::min_intrinsic_width(view* v, block* element, int& value) {
    block* t = thumb(element);
    if (!t || !is_vertical(element)) return false;
    value = declared_width(v, t);
    return true;
}

bool slider_ctl::max_intrinsic_width(view* v, block* element, int& value) {
    return min_intrinsic_width(v, element, value);
}

bool slider_ctl::min_intrinsic_height(view* v, block* element, int& value) {
    block* t = thumb(element);
    if (!t || is_vertical(element)) return false;
    value = declared_height(v, t);
    return true;
}

bool slider_ctl::max_intrinsic_height(view* v, block* element, int& value) {
    return min_intrinsic_height(v, element, value);
}

} // namespace html
