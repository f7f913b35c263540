// How the view paints an element's layers: straight onto the surface when it is opaque,
// through a translucent offscreen layer otherwise; the background, content, scroll-bar and
// foreground passes in their order, each of which a behaviour may draw instead; and the record
// of the element's box that painting keeps up to date.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "view/html_ctl.h"
#include "view/html_view.h"

namespace html {

namespace {

// The first behaviour of the element's chain that draws the pass itself.
template <typename Hook>
bool behavior_draws(block* e, Hook hook) {
    for (tool::handle<ctl> b = e->behaviors; b; b = b->next)
        if (hook(b.ptr())) return true;
    return false;
}

gool::rect border_box_at_point(block* e, const gool::point& at) {
    gool::rect c(at, e->content_size);
    return gool::rect(c.left - e->paddings.left - e->borders.left,
                      c.top - e->paddings.top - e->borders.top,
                      c.right + e->paddings.right + e->borders.right,
                      c.bottom + e->paddings.bottom + e->borders.bottom);
}

} // namespace

void block::draw_with_opacity(view* v, gool::surface& surface, const gool::point& at,
                              uint32_t opacity, bool with_scrollbars) {
    tool::handle<html::style> s = get_style(v);
    if (opacity == 0 || s->rect.outline_style == border_glow) return;
    if (opacity >= 255) {
        draw_parts(v, surface, at, with_scrollbars);
        return;
    }
    // The layer covers the element's border box and what it paints beyond it, but only where
    // the surface's clip lets anything show.
    gool::rect painted = update_area(v, false) + at;
    painted.unite(border_box_at_point(this, at));
    gool::rect part = painted & surface.clip_box();
    if (part.is_empty()) return;
    tool::handle<gool::dib32> layer(new gool::dib32(part.width(), part.height()));
    if (!layer->is_valid()) return;
    layer->clear(gool::no_color_second);
    {
        gool::dib_surface painter(layer.ptr(), true);
        painter.set_origin(part.left, part.top);
        draw_parts(v, painter, at, with_scrollbars);
    }
    layer->draw_at(&surface, part.left, part.top, uint8_t(opacity));
}

void block::draw_parts(view* v, gool::surface& surface, const gool::point& at,
                       bool with_scrollbars) {
    check_box_change(v, with_scrollbars, 0);
    tool::handle<html::style> s = get_style(v);
    gool::rect box = border_box_at_point(this, at);
    tool::handle<block> keep(this);
    bool chained = behaviors;

    if (!chained ||
        !behavior_draws(this, [&](ctl* b) { return b->draw_background(v, this, surface, box); })) {
        gool::rect out;
        draw_background(v, surface, at, out, false);
    }
    gool::rect client = content_rect(v) + at;
    if (!chained ||
        !behavior_draws(this, [&](ctl* b) { return b->draw_content(v, this, surface, client); }))
        draw_content(v, surface, at);
    if (with_scrollbars) {
        gool::rect inside(box.left + borders.left, box.top + borders.top, box.right - borders.right,
                          box.bottom - borders.bottom);
        if (!chained || !behavior_draws(this, [&](ctl* b) {
                return b->draw_scrollbars(v, this, surface, inside);
            }))
            draw_scrollbars(v, surface, at, true, true);
    }
    if (!chained ||
        !behavior_draws(this, [&](ctl* b) { return b->draw_foreground(v, this, surface, box); }))
        draw_foreground(v, surface, box, true);
}

void block::check_box_change(view* v, bool flag, int recurse) {
    (void)flag;
    tool::handle<html::style> s = get_style(v);
    gool::rect client = content_rect(v);
    gool::size box(client.width(), client.height());
    auto measured = [](int32_t size) { return size == UNDEFINED_SIZE ? 0 : size; };
    gool::size content(measured(intrinsic[intrinsic_min_width]),
                       measured(intrinsic[intrinsic_height]));
    if (box != reported_box_size || content != reported_content_size) {
        bool box_changed = box != reported_box_size;
        reported_box_size = box;
        reported_content_size = content;
        if (!(flags & flag_box_check_busy)) {
            flags |= flag_box_check_busy;
            int32_t ox = s->rect.overflow_x, oy = s->rect.overflow_y;
            if (ox != UNDEFINED_INT && oy != UNDEFINED_INT && std::min(ox, oy) >= overflow_scroll)
                refresh_scroll_ranges(v, false);
            if (box_changed && v) v->handle_size(this, box.width, box.height);
            flags &= ~uint32_t(flag_box_check_busy);
        }
    }
    if (!recurse) return;
    for (int i = 0; i < children.size(); ++i)
        if (block* child = children[i].ptr()) child->check_box_change(v, flag, recurse);
}

} // namespace html
