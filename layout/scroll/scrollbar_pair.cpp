// The scroll-bar pair of a container: the bars' places inside the content box (the vertical bar
// at the right, or at the left for a right-to-left element, the horizontal bar at the bottom),
// the client and inner rectangles they leave, and their painting with the shared corner.
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "graphics/gool_surface.h"
#include "layout/scroll/html_scrollbar.h"

namespace html {

namespace {

bool is_rtl_element(view* v, block* element) {
    return resolved_style(element, v).chars.direction == direction_rtl;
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

gool::rect content_box(const block* element) {
    return gool::rect(0, 0, element->content_size.width - 1, element->content_size.height - 1);
}

} // namespace

void scrollbar_pair::layout(view* v, block* element) {
    laid_out = true;
    if (!element) return;
    const int32_t w = element->content_size.width, h = element->content_size.height;
    const int vw = vertical ? vertical->bar_width(v, element) : 0;
    const int hh = horizontal ? horizontal->bar_height(v, element) : 0;
    const int32_t yb = horizontal ? h - hh : h - 1;
    if (!is_rtl_element(v, element)) {
        const int32_t xb = vertical ? w - vw : w - 1;
        if (vertical) vertical->rect = gool::rect(xb, 0, w - 1, yb);
        if (horizontal) horizontal->rect = gool::rect(0, yb, xb, h - 1);
    } else {
        const int32_t xb = vertical ? vw - 1 : 0;
        if (vertical) vertical->rect = gool::rect(0, 0, xb, yb);
        if (horizontal) horizontal->rect = gool::rect(xb, yb, w - 1, h - 1);
    }
    if (vertical) vertical->layout_parts(v, element);
    if (horizontal) horizontal->layout_parts(v, element);
}

gool::rect scrollbar_pair::client_rect(view* v, block* element, bool with_paddings) {
    if (!element) return gool::rect();
    gool::rect r = content_box(element);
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
    gool::rect r = content_box(element);
    if (!vertical && !horizontal) return r;
    take_bars(*this, is_rtl_element(element->get_view(), element), r);
    return r;
}

void scrollbar_pair::draw(gool::surface& surface, view* v, block* element, bool draw_horizontal,
                          bool draw_vertical, int origin_x, int origin_y) {
    if (!element) return;
    if (!laid_out) layout(v, element);
    const gool::rect clip = surface.clip_box();
    const gool::point at(origin_x, origin_y);
    const int32_t w = element->content_size.width, h = element->content_size.height;
    if (draw_vertical && vertical) {
        gool::rect r = vertical->rect + at;
        gool::rect corner;
        if (horizontal)
            corner = gool::rect(vertical->rect.left, horizontal->rect.top, vertical->rect.right,
                                horizontal->rect.bottom) +
                     at;
        // A bar wider than the element shows the columns on its outer side only.
        if (int64_t(r.width()) > w) {
            if (vertical->rtl)
                r.right = int32_t(int64_t(r.left) + w - 1);
            else
                r.left = int32_t(int64_t(r.right) - w + 1);
        }
        if (!r.is_empty() && !(r & clip).is_empty()) vertical->draw(v, surface, r, corner);
    }
    if (draw_horizontal && horizontal) {
        gool::rect r = horizontal->rect + at;
        if (int64_t(r.height()) > h) {
            if (horizontal->rtl)
                r.bottom = int32_t(int64_t(r.top) + h - 1);
            else
                r.top = int32_t(int64_t(r.bottom) - h + 1);
        }
        if (!r.is_empty() && !(r & clip).is_empty()) horizontal->draw(v, surface, r, gool::rect());
    }
}

void scrollbar_pair::invalidate(view* v, block* element) {
    if (vertical) vertical->invalidate(v, element);
    if (horizontal) horizontal->invalidate(v, element);
}

} // namespace html
