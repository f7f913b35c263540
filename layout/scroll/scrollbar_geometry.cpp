// A scroll bar's range and position, the geometry of its arrows, track and thumb, the part
// under a point, its thickness and the repaint of its rectangle.
#include "layout/scroll/html_scrollbar.h"

#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "platform/user32/user32.h"
#include "view/html_event.h"

namespace html {

namespace {

int32_t saturated(int64_t value) {
    return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

// a / b rounded to the nearest integer, halves upwards; 0 for a zero divisor. The operands
// are not negative.
int64_t div_round(int64_t a, int64_t b) {
    if (b == 0) return 0;
    int64_t q = a / b, r = a % b;
    return 2 * r >= b ? q + 1 : q;
}

// The absolute pixels of a length of a part style, or the fallback when the style is absent
// or the length is relative, unset or negative.
int32_t part_length(const style* s, const size_value rect_style::*field, int32_t fallback) {
    if (!s) return fallback;
    int32_t pixels = (s->rect.*field).absolute_pixels(-1);
    return pixels < 0 ? fallback : pixels;
}

} // namespace

scrollbar::scrollbar(bool vertical_bar, bool right_to_left)
    : vertical(vertical_bar), rtl(right_to_left) {}

scrollbar::~scrollbar() = default;

void scrollbar::set_range(int32_t range_min, int32_t range_max, int32_t range_page,
                          int32_t range_step) {
    min = range_min;
    max = range_max;
    page = range_page;
    step = range_step;
    int64_t last = int64_t(max) - page;
    if (position() > last) set_position(saturated(last));
    if (position() < min) set_position(min);
}

void scrollbar::set_position(int32_t value, bool no_clamp) {
    int32_t last = saturated(int64_t(max) - page);
    int32_t v = no_clamp ? value : tool::clamp(value, min, last);
    stored_position = rtl ? int32_t(uint32_t(last) - uint32_t(v)) : v;
}

int32_t scrollbar::position() const {
    if (!rtl) return stored_position;
    return int32_t(uint32_t(max) - uint32_t(stored_position) - uint32_t(page));
}

tool::handle<style>& scrollbar::part_style_slot(int32_t part) {
    switch (part) {
    case part_base:
        return base_style;
    case part_next:
        return next_style;
    case part_prev:
        return prev_style;
    case part_slider:
        return slider_style;
    case part_prev_page:
        return prev_page_style;
    case part_next_page:
        return next_page_style;
    case part_corner:
        return corner_style;
    default:
        return bar_style;
    }
}

style* scrollbar::part_style(int32_t part) const {
    return const_cast<scrollbar*>(this)->part_style_slot(part).ptr();
}

void scrollbar::layout_parts(view* v, block* owner) {
    scrollbar_parts(v, owner);
    const int64_t L = bar_length(), T = bar_thickness();
    thumb_length = 0;
    next_start = 0;
    thumb_start = 0;
    const auto along = vertical ? &rect_style::height : &rect_style::width;
    prev_length = part_length(prev_style.ptr(), along, int32_t(T));
    next_length = part_length(next_style.ptr(), along, int32_t(T));
    if (max <= min) return;
    if (L < int64_t(prev_length) + next_length) {
        // The arrows share the bar; there is no thumb.
        prev_length = int32_t(L / 2);
        next_length = int32_t(L - prev_length);
        return;
    }
    next_start = int32_t(L - next_length);
    const int64_t track = L - prev_length - next_length;
    int64_t thumb = int64_t(page) * track / (int64_t(max) - min);
    const auto least = vertical ? &rect_style::min_height : &rect_style::min_width;
    int64_t smallest = part_length(slider_style.ptr(), least, min_thumb_length);
    if (thumb <= smallest) thumb = smallest;
    if (thumb < T / 2) thumb = T / 2;
    if (thumb >= track) {
        thumb_start = prev_length;
        return;
    }
    thumb_length = int32_t(thumb);
    // An unclamped position beyond the range still puts the thumb inside the track.
    const int64_t span = int64_t(max) - page - min;
    int64_t offset = int64_t(position()) - min;
    offset = offset < 0 ? 0 : offset > span ? span : offset;
    thumb_start = int32_t(prev_length + div_round(offset * (track - thumb), span));
}

int32_t scrollbar::part_at(const event_mouse& e) const {
    int64_t d = vertical ? int64_t(e.y) - rect.top : int64_t(e.x) - rect.left;
    if (d < prev_length) return part_prev;
    if (d < thumb_start) return part_prev_page;
    if (d < int64_t(thumb_start) + thumb_length) return part_slider;
    if (d < next_start) return part_next_page;
    if (vertical && e.y > rect.bottom) return part_corner;
    return part_next;
}

void scrollbar::invalidate(view* v, block* owner) {
    scrollbar_parts(v, owner);
    if (!v || !owner) return;
    gool::rect r = rect;
    if (vertical) r.bottom = owner->content_size.height - 1;
    if (r.is_empty()) return;
    services_of(v)->invalidate_element(owner, r);
}

int scrollbar::bar_width(view* v, block* owner) {
    scrollbar_parts(v, owner);
    int32_t fallback = v ? services_of(v)->scrollbar_width() : GetSystemMetrics(SM_CXVSCROLL);
    return part_length(base_style.ptr(), &rect_style::width, fallback);
}

int scrollbar::bar_height(view* v, block* owner) {
    scrollbar_parts(v, owner);
    int32_t fallback = v ? services_of(v)->scrollbar_height() : GetSystemMetrics(SM_CYHSCROLL);
    return part_length(base_style.ptr(), &rect_style::height, fallback);
}

} // namespace html
