// A scroll bar's painting: each part in its part style or by the native theme, part boxes at
// their opacity, and the copy into a temporary image for styled bars on surfaces that keep no
// transparency.
#include "layout/scroll/html_scrollbar.h"

#include "css/html_style.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "graphics/theme/theme.h"

namespace html {

void scrollbar::draw_part_box(const rect_style& box, view* v, gool::surface& surface,
                              const gool::rect& area) {
    if (area.is_empty()) return;
    const uint32_t opacity = box.opacity;
    if (opacity == 0) return;
    if (opacity >= 255) {
        gool::rect inside = area;
        box.draw_box(v, surface, inside);
        box.draw_foreground(v, surface, inside);
        return;
    }
    tool::handle<gool::dib32> picture(new gool::dib32(area.width(), area.height()));
    if (!picture->is_valid()) return;
    picture->clear(gool::no_color_second);
    {
        gool::dib_surface painter(picture.ptr(), true);
        painter.set_origin(area.left, area.top);
        gool::rect inside = area;
        box.draw_box(v, painter, inside);
        box.draw_image(v, painter, box.foreground, inside);
    }
    picture->draw_at(&surface, area.left, area.top, uint8_t(opacity));
}

void scrollbar::draw(view* v, gool::surface& surface, const gool::rect& area,
                     const gool::rect& corner) {
    if (area.is_empty()) return;
    if (!prev_style || surface.target_has_alpha()) {
        draw_parts(v, surface, area, corner);
        return;
    }
    // The part styles may be translucent: paint over a copy of what lies under the bar on a
    // surface that keeps transparency, then put the result back.
    tool::handle<gool::dib32> under = gool::dib32::from_dc(&surface, area);
    if (!under || !under->is_valid()) return;
    {
        gool::dib_surface painter(under.ptr(), true);
        painter.set_origin(area.left, area.top);
        draw_parts(v, painter, area, corner);
    }
    under->draw_at(&surface, area.left, area.top, 255);
}

void scrollbar::draw_parts(view* v, gool::surface& surface, const gool::rect& area,
                           const gool::rect& corner) {
    tool::handle<gool::theme> theme = gool::theme::instance();
    auto by_theme = [&](int32_t code, int32_t state, const gool::rect& r) {
        if (!theme) return;
        if (vertical)
            theme->draw_v_scrollbar_part(&surface, code, state, r);
        else
            theme->draw_h_scrollbar_part(&surface, code, state, r);
    };
    // The part over the offsets [from, to] along the bar and the whole thickness across it.
    auto piece = [&](int64_t from, int64_t to) {
        auto at = [](int32_t origin, int64_t offset) {
            int64_t p = int64_t(origin) + offset;
            return int32_t(p < INT32_MIN ? INT32_MIN : p > INT32_MAX ? INT32_MAX : p);
        };
        if (vertical)
            return gool::rect(area.left, at(area.top, from), area.right, at(area.top, to));
        return gool::rect(at(area.left, from), area.top, at(area.left, to), area.bottom);
    };
    auto paint = [&](int32_t part, const gool::rect& r, int32_t theme_state) {
        if (r.is_empty()) return;
        if (style* s = part_style(part))
            draw_part_box(s->rect, v, surface, r);
        else
            by_theme(part, theme_state, r);
    };

    if (style* s = part_style(part_bar)) draw_part_box(s->rect, v, surface, area);
    const int64_t end =
        vertical ? int64_t(area.bottom) - area.top : int64_t(area.right) - area.left;
    paint(part_prev, piece(0, int64_t(prev_length) - 1), part_state(part_prev));
    if (thumb_length > 0) {
        const int64_t thumb_end = int64_t(thumb_start) + thumb_length;
        paint(part_prev_page, piece(prev_length, int64_t(thumb_start) - 1),
              part_state(part_prev_page));
        paint(part_slider, piece(thumb_start, thumb_end - 1), part_state(part_slider));
        paint(part_next_page, piece(thumb_end, end - next_length), part_state(part_next_page));
    } else {
        paint(part_base, piece(prev_length, end - next_length), 4);
    }
    paint(part_next, piece(end - next_length + 1, end), part_state(part_next));
    if (vertical && !corner.is_empty()) paint(part_corner, corner, part_state(part_corner));
}

} // namespace html
