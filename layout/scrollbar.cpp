// A scroll bar's range and position, and the scroll-bar pair of a container: the bars' places
// inside the content box and the client and inner rectangles they leave.
#include "layout/html_scrollbar.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "platform/user32.h"
#include "view/html_view.h"

namespace html {

void scrollbar::set_range(int32_t range_min, int32_t range_max, int32_t range_page,
                          int32_t range_step) {
    min = range_min;
    max = range_max;
    page = range_page;
    step = range_step;
    int64_t last = int64_t(max) - page;
    if (position() > last) set_position(int32_t(last < INT32_MIN ? INT32_MIN : last));
    if (position() < min) set_position(min);
}

void scrollbar::set_position(int32_t value, bool no_clamp) {
    int64_t last = int64_t(max) - page;
    int32_t last32 = last < INT32_MIN ? INT32_MIN : last > INT32_MAX ? INT32_MAX : int32_t(last);
    int32_t v = no_clamp ? value : tool::clamp(value, min, last32);
    stored_position = rtl ? int32_t(uint32_t(last32) - uint32_t(v)) : v;
}

int32_t scrollbar::position() const {
    if (!rtl) return stored_position;
    return int32_t(uint32_t(max) - uint32_t(stored_position) - uint32_t(page));
}

bool scrollbar::handle_mouse(view* v, block* owner, event_mouse& e) {
    (void)v;
    (void)owner;
    (void)e;
    return false;
}

void scrollbar::draw(view* v, gool::surface& surface, const gool::rect& area,
                     const gool::rect& corner) {
    (void)v;
    (void)surface;
    (void)area;
    (void)corner;
}

void scrollbar::invalidate(view* v, block* owner) {
    if (!v || !owner) return;
    gool::rect r = rect;
    if (vertical) r.bottom = owner->content_size.height - 1;
    if (r.is_empty()) return;
    v->invalidate(r + owner->position_in_view(v));
}

int scrollbar::bar_width(view* v, block* owner) {
    (void)v;
    (void)owner;
    return GetSystemMetrics(SM_CXVSCROLL);
}

int scrollbar::bar_height(view* v, block* owner) {
    (void)v;
    (void)owner;
    return GetSystemMetrics(SM_CYHSCROLL);
}

namespace {

bool is_rtl_element(view* v, block* element) {
    return element->get_style(v)->chars.direction == direction_rtl;
}

// Narrows the rectangle by the bars' current rectangles.
void take_bars(const scrollbar_pair& pair, bool rtl, gool::rect& r) {
    if (pair.vertical) {
        if (rtl)
            r.left = pair.vertical->rect.right + 1;
        else
            r.right = pair.vertical->rect.left - 1;
    }
    if (pair.horizontal) r.bottom = pair.horizontal->rect.top - 1;
}

} // namespace

void scrollbar_pair::layout(view* v, block* element) {
    laid_out = true;
    if (!element) return;
    int32_t w = element->content_size.width, h = element->content_size.height;
    int vw = vertical ? vertical->bar_width(v, element) : 0;
    int hh = horizontal ? horizontal->bar_height(v, element) : 0;
    int32_t yb = horizontal ? h - hh : h - 1;
    if (!is_rtl_element(v, element)) {
        int32_t xb = vertical ? w - vw : w - 1;
        if (vertical) vertical->rect = gool::rect(xb, 0, w - 1, yb);
        if (horizontal) horizontal->rect = gool::rect(0, yb, xb, h - 1);
    } else {
        int32_t xb = vertical ? vw - 1 : 0;
        if (vertical) vertical->rect = gool::rect(0, 0, xb, yb);
        if (horizontal) horizontal->rect = gool::rect(xb, yb, w - 1, h - 1);
    }
}

gool::rect scrollbar_pair::client_rect(view* v, block* element, bool with_paddings) {
    if (!element) return gool::rect();
    gool::rect r(0, 0, element->content_size.width - 1, element->content_size.height - 1);
    if (with_paddings) {
        r.left -= element->paddings.left;
        r.top -= element->paddings.top;
        r.right += element->paddings.right;
        r.bottom += element->paddings.bottom;
    }
    if (!vertical && !horizontal) return r;
    layout(v, element);
    take_bars(*this, is_rtl_element(v, element), r);
    return r;
}

gool::rect scrollbar_pair::inner_rect(block* element) {
    if (!element) return gool::rect();
    gool::rect r(0, 0, element->content_size.width - 1, element->content_size.height - 1);
    if (!vertical && !horizontal) return r;
    take_bars(*this, is_rtl_element(element->get_view(), element), r);
    return r;
}

void scrollbar_pair::draw(gool::surface& surface, view* v, block* element, bool draw_horizontal,
                          bool draw_vertical, int origin_x, int origin_y) {
    if (!laid_out) layout(v, element);
    gool::point at(origin_x, origin_y);
    if (draw_vertical && vertical) {
        gool::rect corner;
        if (horizontal)
            corner = gool::rect(vertical->rect.left, horizontal->rect.top, vertical->rect.right,
                                horizontal->rect.bottom) +
                     at;
        vertical->draw(v, surface, vertical->rect + at, corner);
    }
    if (draw_horizontal && horizontal)
        horizontal->draw(v, surface, horizontal->rect + at, gool::rect());
}

void scrollbar_pair::invalidate(view* v, block* element) {
    if (vertical) vertical->invalidate(v, element);
    if (horizontal) horizontal->invalidate(v, element);
}

} // namespace html
