// The view's painting and sizing entries: the document paint with its choice of the smallest
// element that repaints a dirty rectangle alone, the paint of one element, size changes, the
// full restyle and refresh, the queries on the layer ring and the scroll of a rectangle into
// view up the chain of scrolling containers.
#include "view/html_view.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "graphics/gool_surface.h"
#include "graphics/system_colors.h"
#include "layout/scroll/html_scroll_geometry.h"

namespace html {

namespace {

// System colour 15 (button face) in the engine's colour convention: what the view paints where
// it has nothing to paint.
constexpr uint32_t nothing_to_paint_color = 0xFF00000F;

// Binds a surface as the view's surface for a paint, dropping the cached measuring surface,
// and keeps the paint depth; both are restored when the paint ends. Nested paints share the
// depth count.
class paint_scope {
public:
    paint_scope(view* v, gool::surface* surface) : view_(v), saved_(v->paint_surface) {
        // Only the outermost paint drops the measuring surface: a nested one may run while
        // its caller still uses it.
        if (view_->paint_depth++ == 0) {
            delete view_->measuring_surface;
            view_->measuring_surface = nullptr;
        }
        view_->paint_surface = surface;
    }
    ~paint_scope() {
        view_->paint_surface = saved_;
        --view_->paint_depth;
    }
    paint_scope(const paint_scope&) = delete;
    paint_scope& operator=(const paint_scope&) = delete;

private:
    view* view_;
    gool::surface* saved_;
};

bool is_repeat_filling(int32_t repeat, bool foreground) {
    if (repeat == UNDEFINED_INT || repeat == 0 || repeat == 4) return true;
    return !foreground && repeat == 5;
}

bool is_zero_length(const size_value& length, block* e) {
    return length.is_undefined() || length.primary.width_pixels(e) == 0;
}

// The element covers its whole box with an opaque background: four opaque background colours,
// or an opaque background image that fills the box; an opaque foreground image over it.
bool paints_opaque_background(block* e, const rect_style& r) {
    bool colors_opaque = true;
    for (uint32_t c : r.background_corner_colors)
        if (gool::color_is_transparent(c)) colors_opaque = false;
    gool::image* background = r.background.image.image();
    bool image_opaque = background && !background->has_transparency() &&
                        is_repeat_filling(r.background.repeat, false);
    if (!colors_opaque && !image_opaque) return false;
    (void)e;
    if (gool::image* foreground = r.foreground.image.image())
        return !foreground->has_transparency() && is_repeat_filling(r.foreground.repeat, true);
    return true;
}

// No background offset, no border and no rounded corner.
bool has_plain_frame(block* e, const rect_style& r) {
    for (const size_value& offset : r.background.offset)
        if (!is_zero_length(offset, e)) return false;
    for (int side = 0; side < 4; ++side)
        if (r.has_border_side(side)) return false;
    for (int corner = 0; corner < 4; ++corner)
        if (!is_zero_length(r.border_radius[2 * corner], e) &&
            !is_zero_length(r.border_radius[2 * corner + 1], e))
            return false;
    return true;
}

// The element's outline, or one of a descendant that its overflow does not clip, is painted
// by its scrolling container.
bool needs_outline_pass(block* e, const rect_style& r) {
    if (r.outline_style != UNDEFINED_INT && r.outline_style != 0) return true;
    if (r.min_overflow() != UNDEFINED_INT && r.min_overflow() >= overflow_hidden) return false;
    return e->outlined_descendants > 0;
}

// Each test of the single-element choice; true when the element can repaint the rectangle
// alone, else the element to try next (its containing block or its positioning root).
block* next_candidate(view* v, block* e, const gool::rect& area, bool& chosen) {
    chosen = false;
    tool::handle<html::style> s = e->get_style(v);
    const rect_style& r = s->rect;
    if (e->flow_display(v) == 0) return e->containing_block(v);
    if (r.position != UNDEFINED_INT && r.position != 0) return e->positioning_container(v);
    if (e->animator) return e->containing_block(v);
    if (r.opacity != UNDEFINED_OPACITY && r.opacity != 255) return e->containing_block(v);
    // Painted alone, a box inside a translucent ancestor would lose that ancestor's blend.
    for (block* p = e->parent; p; p = p->parent) {
        uint32_t opacity = p->get_style(v)->rect.opacity;
        if (opacity != UNDEFINED_OPACITY && opacity != 255) return e->containing_block(v);
    }
    if (!paints_opaque_background(e, r)) return e->containing_block(v);
    if (!has_plain_frame(e, r)) return e->containing_block(v);
    if (e->margins.left < 0 || e->margins.top < 0 || e->margins.right < 0 || e->margins.bottom < 0)
        return e->containing_block(v);
    if (r.display == display_list_item && s->para.list_style_type != UNDEFINED_INT &&
        s->para.list_style_type != 0)
        return e->containing_block(v);
    gool::rect box = e->border_box(v);
    if (!e->is_rect_visible(v, box) || (area & box) != area) return e->containing_block(v);
    if (e->tag == tag_text || e->tag == tag_body || e->class_number() == class_table_row)
        return e->containing_block(v);
    chosen = true;
    return e;
}

// The document's box is at least its viewport, so that what the view shows counts as visible
// in it even where the content ends above the viewport's bottom.
void fill_viewport(document* d, int height) {
    if (d->content_size.height < height) d->content_size.height = height;
}

} // namespace

void view::paint(gool::surface& surface, const gool::rect& area) {
    paint_layers(surface, area);
}

block* view::single_paint_element(const gool::rect& area) {
    if (!doc) return nullptr;
    if (area == client_rect() || layer_hit(area)) return nullptr;
    block* e = find_element_at(gool::point(area.left, area.top));
    block* other = find_element_at(gool::point(area.right, area.bottom));
    if (e != other) {
        if (!e) return nullptr;
        if (other) e = block::common_ancestor(e, other);
    }
    // Each failed test climbs; the depth bound keeps a cycle of containing blocks finite.
    for (int steps = 0; e && e != doc.ptr() && steps < 0x10000; ++steps) {
        bool chosen = false;
        block* next = next_candidate(this, e, area, chosen);
        if (!chosen) {
            e = next;
            continue;
        }
        tool::handle<html::style> s = e->get_style(this);
        if (needs_outline_pass(e, s->rect)) e = e->scrolling_container(this, true);
        if (!e || e == doc.ptr()) return nullptr;
        block* topmost = nullptr;
        for (block* p = e->parent; p && p != doc.ptr(); p = p->parent)
            if (p->foreground_image_source()) topmost = p;
        return topmost ? topmost : e;
    }
    return nullptr;
}

void view::paint_layers(gool::surface& surface, const gool::rect& area) {
    if (area.is_empty()) return;
    if (!doc) {
        surface.fill_rect(area.left, area.top, area.right, area.bottom, nothing_to_paint_color);
        return;
    }
    tool::handle<document> d = doc;
    paint_scope scope(this, &surface);
    if (d->is_style_unresolved()) {
        restyle_all();
        update_child_windows();
    }
    tool::handle<block> e = single_paint_element(area);
    if (!e) {
        d->draw(this, surface, gool::point(0, 0));
        return;
    }
    gool::point at = e->position_in_view(this);
    e->draw(this, surface, at);
    tool::handle<html::style> s = e->get_style(this);
    if (s->rect.outline_style == border_glow) e->draw_with_layers(this, surface, at);
}

void view::paint_element(gool::surface& surface, const gool::rect& area, block* element) {
    if (!element) {
        if (!area.is_empty())
            surface.fill_rect(area.left, area.top, area.right, area.bottom, nothing_to_paint_color);
        return;
    }
    tool::handle<block> keep(element);
    paint_scope scope(this, &surface);
    (void)element->get_style(this);
    int x = element->borders.left + element->paddings.left +
            (element->margins.left < 0 ? element->margins.left : 0);
    int y = element->borders.top + element->paddings.top +
            (element->margins.top < 0 ? element->margins.top : 0);
    element->draw(this, surface, gool::point(x, y));
}

void view::on_size(int width, int height) {
    client_width = width;
    client_height = height;
    if (layout_suspensions.load() != 0 || !doc) return;
    tool::handle<document> d = doc;
    if (height != 0) {
        // The document takes the new client size as its viewport and lays itself out in it.
        d->layout_flags &= ~uint32_t(layout_width_known | layout_height_known);
        d->layout_at(this, width, height);
        d->layout_for_view(this);
        fill_viewport(d.ptr(), height);
    } else {
        d->layout_at(this, width, height);
    }
    update_child_windows();
    refresh_all();
}

// The element keeps no requested window size of its own here: the window is placed again
// over the element's box.
void view::set_child_window_size(int width, int height, block* element) {
    (void)width;
    (void)height;
    if (!element || !element->get_hwnd()) return;
    update_child_window(element);
}

void view::restyle_all() {
    layout_suspension suspended(*this);
    if (tool::handle<document> d = doc) {
        gool::size client = client_size();
        d->invalidate_style(true);
        d->layout_at(this, client.width, client.height);
        d->layout_for_view(this);
        fill_viewport(d.ptr(), client.height);
    }
    delete measuring_surface;
    measuring_surface = nullptr;
}

void view::refresh_all() {
    if (client_width != 0 && client_height != 0) refresh();
}

bool view::layer_hit(const gool::rect& area) {
    for (layer_ring* node = layer_ring_head.next; node != &layer_ring_head; node = node->next) {
        layer_list* list = static_cast<layer_list*>(node);
        for (tool::handle<block>& e : list->elements) {
            if (!e || e->get_view() != this || !e->is_visible_resolving(this)) continue;
            gool::rect box = e->border_box(this) + e->position_in_view(this);
            if (!(box & area).is_empty()) return true;
        }
    }
    return false;
}

bool view::layer_overlaps(block* element) {
    if (!element) return false;
    gool::rect own = element->border_box(this) + element->position_in_view(this);
    for (layer_ring* node = layer_ring_head.next; node != &layer_ring_head; node = node->next) {
        layer_list* list = static_cast<layer_list*>(node);
        if (list->owner && !list->owner->is_inside(element, false)) continue;
        for (int i = list->elements.size() - 1; i >= 0; --i) {
            block* e = list->elements[i].ptr();
            if (!e || e->get_view() != this || !e->is_visible_resolving(this)) continue;
            gool::rect box = e->border_box(this) + e->position_in_view(this);
            if (!(box & own).is_empty()) return true;
        }
    }
    return false;
}

bool view::scroll_into_view_now(block* container, const gool::rect& area, bool to_top, int mode) {
    // The chain of scrolling containers is walked iteratively, one container per round.
    gool::rect t = area;
    tool::handle<block> c(container);
    for (int depth = 0; c && depth < 0x10000; ++depth) {
        gool::rect client = c->content_rect(this) + c->position_in_view(this);
        if (!to_top && (t & client) == t) return false;
        tool::handle<html::style> s = c->get_style(this);
        int32_t oy = s->rect.overflow_y, ox = s->rect.overflow_x;
        bool vertical = oy != UNDEFINED_INT && oy > overflow_hidden;
        bool horizontal = ox != UNDEFINED_INT && ox > overflow_hidden;
        scroll_geometry g;
        bool known = (vertical || horizontal) && c->query_behaviors_geometry(this, g);
        gool::point p(g.scroll_x, g.scroll_y);
        gool::point n = p;
        if (known && vertical) {
            bool taller = t.height() > client.height();
            bool meets = !(t & client).is_empty();
            bool leave = taller && meets;
            bool top = to_top || (taller && !meets);
            if (!leave) {
                if (top || t.top < client.top)
                    n.y = p.y + (t.top - client.top);
                else if (t.bottom > client.bottom)
                    n.y = p.y + (t.bottom - client.bottom);
            }
            int32_t high = g.content_bottom - g.page_height + 1;
            if (n.y > high) n.y = high;
            if (n.y < g.content_top) n.y = g.content_top;
        }
        if (known && horizontal) {
            bool leave = t.width() > client.width() && !(t & client).is_empty();
            if (!leave) {
                bool rtl = s->chars.direction == direction_rtl;
                if (!rtl) {
                    if (t.left < client.left)
                        n.x = p.x + (t.left - client.left);
                    else if (t.right > client.right)
                        n.x = p.x + (t.right - client.right);
                } else {
                    if (t.right > client.right)
                        n.x = p.x + (t.right - client.right);
                    else if (t.left < client.left)
                        n.x = p.x + (t.left - client.left);
                }
            }
            int32_t high = g.content_right - g.page_width + 1;
            if (n.x > high) n.x = high;
            if (n.x < g.content_left) n.x = g.content_left;
        }
        if (n != p) set_scroll_pos(c.ptr(), mode, false, n);
        if (c->is_position_absolute(this) || c->is_position_fixed(this) ||
            c->is_out_of_flow(this)) {
            update_now();
            return true;
        }
        block* outer = c->scrolling_container(this, false);
        if (!outer || outer == c.ptr()) {
            update_now();
            return true;
        }
        t = (t + gool::point(p.x - n.x, p.y - n.y)) & client;
        to_top = false;
        c = outer;
    }
    return true;
}

} // namespace html
