// The layout operations of containers: the layout manager that the flow chooses, the content
// layout and the height pass through it, the horizontal extent of the content, the baseline and
// drawing the children (their clip, order, floats, outlines and layers).
#include "dom/html_blocks.h"

#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/layer_list.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/flow_layout.h"
#include "layout/flows/grid_flow.h"
#include "layout/flows/horizontal_flow.h"
#include "layout/flows/stack_flow.h"
#include "layout/flows/v_flow.h"
#include "layout/flows/vertical_flow.h"
#include "layout/paint/clip_guard.h"
#include "layout/scroll/html_scrollbar.h"
#include "platform/gdi32/gdi32.h"
#include "platform/gdi32/gdi32_text.h"
#include "view/html_ctl.h"

namespace html {

int flow_kind_of(const style& s) {
    const flow_value& flow = s.rect.flow;
    if (!flow.template_text.is_empty()) return flow_kind_template;
    bool rtl = s.chars.direction == direction_rtl;
    switch (flow.keyword) {
    case 2:
        return rtl ? flow_kind_horizontal_rtl : flow_kind_horizontal;
    case 3:
        return rtl ? flow_kind_h_flow_rtl : flow_kind_h_flow;
    case 4:
        return flow_kind_v_flow;
    case 5:
        return flow_kind_grid;
    case 9:
        return flow_kind_stack;
    case 10:
        return flow_kind_none;
    default: // unset, default, vertical, vertical-list, table, table-fixed and any other code
        return flow_kind_vertical;
    }
}

flow_layout* create_flow_layout(int kind, view* v, block* container, const style& s) {
    (void)s;
    switch (kind) {
    case flow_kind_none:
        return new null_flow(v, container);
    case flow_kind_vertical:
        return new vertical_flow(v, container);
    case flow_kind_horizontal:
        return new horizontal_flow(v, container);
    case flow_kind_horizontal_rtl:
        return new horizontal_flow_rtl(v, container);
    case flow_kind_h_flow:
        return new h_flow(v, container);
    case flow_kind_h_flow_rtl:
        return new h_flow_rtl(v, container);
    case flow_kind_v_flow:
        return new v_flow(v, container);
    case flow_kind_grid:
        return new grid_flow(v, container);
    case flow_kind_template:
        return new template_flow(v, container);
    case flow_kind_stack:
        return new stack_flow(v, container);
    default:
        return nullptr;
    }
}

// A kept manager is told so and keeps its state (its height base among it); a manager of
// another kind is told it is detached and replaced.
void block_container::ensure_layout_manager(view* v, tool::handle<html::style> s) {
    if (!s) return;
    int kind = flow_kind_of(*s);
    tool::handle<flow_layout> current = layout_manager;
    if (current && current->kind() == kind) {
        current->on_reuse(v, this);
        return;
    }
    if (current) current->on_detach();
    tool::handle<flow_layout> made(create_flow_layout(kind, v, this, *s));
    if (made) layout_manager = made;
}

void block_container::layout_content(view* v) {
    layout_depth_scope depth;
    tool::handle<html::style> s = get_style(v);
    if (depth.too_deep()) {
        // Past the depth bound the content is not laid out and measures as empty.
        for (int32_t& size : intrinsic)
            size = 0;
        return;
    }
    tool::handle<flow_layout> manager = layout_manager;
    if (manager) manager->layout_width(v, this);
    baseline_cache[0] = UNDEFINED_BASELINE;
}

void block_container::apply_height(view* v, int h) {
    content_size.height = h;
    {
        layout_depth_scope depth;
        tool::handle<flow_layout> manager = layout_manager;
        if (manager && !depth.too_deep()) manager->layout_height(v, this);
    }
    // Every manager moves the children here, so the baseline is measured again.
    baseline_cache[0] = UNDEFINED_BASELINE;
    gool::rect r = content_rect(v);
    laid_out_box_size = gool::size(r.width(), r.height());
    layout_flags |= layout_width_known | layout_height_known;
}

void block_container::refresh_scroll_ranges(view* v, bool deep) {
    if (flags & layout_deferred) return;
    if (deep && class_number() == class_container) {
        tool::handle<html::style> s = get_style(v);
        tool::handle<flow_layout> manager = layout_manager;
        if (manager)
            manager->update_scroll_ranges(v, this);
        else
            update_scroll_ranges(v, true);
        return;
    }
    update_scroll_ranges(v, deep);
}

// The union of the children's extents, each as the child reports it.
gool::range block_container::horizontal_extent() {
    gool::range all(0, -1);
    for (int i = children.size() - 1; i >= 0; --i) {
        block* child = children[i].ptr();
        if (!child) continue;
        gool::range r = child->horizontal_extent();
        if (r.is_empty()) continue;
        if (all.is_empty()) {
            all = r;
            continue;
        }
        if (r.start < all.start) all.start = r.start;
        if (r.end > all.end) all.end = r.end;
    }
    return all;
}

namespace {

// The first paragraph below the element in document order, without recursion.
block* first_paragraph_below(block* top) {
    block* e = top;
    while (e) {
        if (e != top && e->class_number() == class_paragraph) return e;
        block* next = nullptr;
        for (int i = 0; i < e->children.size() && !next; ++i)
            next = e->children[i].ptr();
        while (!next && e && e != top) {
            block* p = e->parent;
            for (int i = e->index + 1; p && i < p->children.size() && !next; ++i)
                next = p->children[i].ptr();
            e = p;
        }
        if (!next) return nullptr;
        e = next;
    }
    return nullptr;
}

// The ascent of the style's font on a measuring device context, centred in the line height
// when one is set; 0 without a font.
int font_ascent(view* v, block* e) {
    gool::font* f = e->get_font(v);
    if (!f) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ old = nullptr;
    if (HFONT h = f->hfont()) old = SelectObject(dc, h);
    TEXTMETRICW metrics = {};
    int ascent = 0, height = 0;
    if (GetTextMetricsW(dc, &metrics)) {
        ascent = metrics.tmAscent;
        height = metrics.tmHeight;
    }
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    const size_value& line_height = e->style->chars.line_height;
    if (!line_height.primary.is_undefined()) {
        int64_t lh = line_height.primary.element_pixels_y(e, height);
        ascent += int(bound_layout((lh - height) / 2));
    }
    return ascent;
}

} // namespace

// The cache is dropped with the intrinsic sizes, so a container that is laid out again
// measures its baseline again.
int block_container::baseline(view* v) {
    int32_t& cached = baseline_cache[0];
    if (cached != UNDEFINED_BASELINE) return cached;
    tool::handle<html::style> s = get_style(v);
    int value = 0;
    if (behaviors && behaviors->baseline(v, this, value)) {
        cached = value;
        return cached;
    }
    int64_t own = int64_t(margins.top) + borders.top + paddings.top;
    if (block* p = first_paragraph_below(this)) {
        // The paragraph's content top inside this content box (its margin-box top plus its top
        // edges), then its first line's baseline inside its content box. The paragraph's own
        // baseline would count its edges a second time and stand on its last line.
        int64_t content_top = 0;
        for (block* a = p; a && a != this; a = a->parent)
            content_top += a->content_origin.y;
        cached = bound_layout(own + content_top + p->first_line_baseline(v));
    } else {
        cached = bound_layout(own + font_ascent(v, this));
    }
    return cached == UNDEFINED_BASELINE ? 0 : cached;
}

namespace {

// The content clips when either overflow code is above visible.
bool content_clips(const rect_style& r) {
    int32_t m = r.max_overflow();
    return m != UNDEFINED_INT && m > overflow_visible;
}

bool meets(const gool::rect& a, const gool::rect& b) {
    return !(a & b).is_empty();
}

bool is_floated(const rect_style& r) {
    return r.float_code != UNDEFINED_INT && r.float_code > 0;
}

bool is_positioned_style(const rect_style& r) {
    return r.position != UNDEFINED_INT && r.position != position_static;
}

// What the element paints, in its own coordinates: its margin box with its visual box and
// outline.
gool::rect painted_rect(view* v, block* e) {
    return e->margin_box(v) | e->update_area(v, false);
}

} // namespace

// Horizontal overflow that is not clipped is never cut: the rectangle reaches a client width
// beyond the box on either side (vertically a client height).
gool::rect block_container::content_clip_rect(view* v) {
    // The root clips to its content, and never to less than the view's client area: a document
    // element whose own box is not sized still shows its children.
    if (v && services_of(v)->root_element() == this) {
        gool::rect r = content_rect(v);
        gool::size client = services_of(v)->client_size();
        r.unite(gool::rect(0, 0, client.width - 1, client.height - 1));
        return r;
    }
    const rect_style& r = resolved_style(this, v).rect;
    gool::rect box = border_box(v);
    gool::rect padding = padding_box(v);
    gool::size client = v ? services_of(v)->client_size() : gool::size(0, 0);
    auto scrolls = [](int32_t code) {
        return code == overflow_scroll || code == overflow_auto || code == overflow_hidden_scroll;
    };
    if (scrolls(r.overflow_x) || scrolls(r.overflow_y)) return content_rect(v);
    if (r.overflow_x == overflow_hidden) {
        box.left = padding.left;
        box.right = padding.right;
    } else {
        box.left = int32_t(bound_layout(int64_t(box.left) - client.width));
        box.right = int32_t(bound_layout(int64_t(box.right) + client.width));
    }
    if (r.overflow_y == overflow_hidden) {
        box.top = padding.top;
        box.bottom = padding.bottom;
    } else {
        box.top = int32_t(bound_layout(int64_t(box.top) - client.height));
        box.bottom = int32_t(bound_layout(int64_t(box.bottom) + client.height));
    }
    return box;
}

void block_container::draw_children(view* v, gool::surface& surface, const gool::point& at,
                                    bool clip) {
    bool paged = v && services_of(v)->is_print_view();
    if (children.is_empty() && (!layers || layers->is_empty())) return;
    tool::handle<html::style> s = get_style(v);
    gool::rect bounds = content_clip_rect(v);
    if (bounds.is_empty()) return;
    bounds.offset(at.x, at.y);

    clip_guard guard(surface);
    if (clip && content_clips(s->rect) && !guard.push(bounds)) return;

    gool::rect content = content_rect(v);
    gool::point origin = scroll_translate(at);
    origin.x += content.left;
    origin.y += content.top;

    if (layers) layers->draw_pass(surface, v, this, false, origin);

    gool::rect visible = surface.clip_box();
    if (meets(visible, bounds)) {
        gool::range band = surface.paint_band();
        for (int i = 0; i < children.size(); ++i) {
            tool::handle<block> child = children[i];
            if (!child) continue;
            const rect_style& r = resolved_style(child, v).rect;
            if (is_floated(r)) continue;
            if (child->flow_display(v) == display_none && !child->animator) continue;
            if (is_positioned_style(r)) {
                // Painted in a layer pass of its positioning container.
                block* owner = child->positioning_container(v);
                if (!owner) continue;
                if (owner->layers && owner->layers->contains(child.ptr())) continue;
                layer_list::insert(v, owner, child.ptr());
                owner->relayout(v);
                continue;
            }
            if (child->state.has(STATE_MOVING) || child->state.has(STATE_COPYING)) continue;
            if (!child->is_displayed_in(v)) continue;
            gool::point shift = child->relative_offset(v);
            if (paged) {
                gool::rect box = child->offset_rect(v) + origin;
                int32_t bottom = box.bottom > box.top ? box.bottom : box.top;
                if (bottom < band.start || box.top > band.end) continue;
            } else {
                gool::rect outer = painted_rect(v, child.ptr()) + child->content_origin;
                if (!meets(outer + shift + origin, visible)) continue;
            }
            child->draw(v, surface,
                        gool::point(origin.x + child->content_origin.x,
                                    origin.y + child->content_origin.y));
        }
    }

    if (floats) floats->draw(surface, v, origin.x, origin.y);

    // The view's root clips at the client area, so it draws the outlines of the subtrees that
    // no clipping container below it draws.
    bool clips = content_clips(s->rect) || (v && services_of(v)->root_element() == this);
    if (state.has(STATE_POPUP) ||
        (!is_positioned_style(s->rect) && clips && meets(visible, bounds)))
        draw_flow_children(v, surface, origin, false);

    if (layers) layers->draw_pass(surface, v, this, true, origin);
}

void block_container::draw_background(view* v, gool::surface& surface, const gool::point& at,
                                      gool::rect& box, bool whole_box) {
    if (surface.is_printer() && (tag == tag_html || tag == tag_body)) {
        gool::rect content(at, content_size);
        box = whole_box ? content
                        : gool::rect(content.left - paddings.left - borders.left,
                                     content.top - paddings.top - borders.top,
                                     content.right + paddings.right + borders.right,
                                     content.bottom + paddings.bottom + borders.bottom);
        return;
    }
    block::draw_background(v, surface, at, box, whole_box);
}

// Outlines come after all the boxes of the children, so that they lie above neighbouring
// boxes; a child whose content does not clip has its own children's outlines drawn here too.
void block_container::draw_flow_children(view* v, gool::surface& surface, const gool::point& at,
                                         bool flag) {
    (void)flag;
    gool::rect visible = surface.clip_box();
    for (int i = 0; i < children.size(); ++i) {
        tool::handle<block> child = children[i];
        if (!child) continue;
        const rect_style& r = resolved_style(child, v).rect;
        if (is_floated(r) || is_positioned_style(r) || child->animator) continue;
        if (child->flow_display(v) == display_none || !child->is_displayed_in(v)) continue;
        gool::point shift = child->relative_offset(v);
        gool::point p(at.x + child->content_origin.x + shift.x,
                      at.y + child->content_origin.y + shift.y);
        if (!meets(child->update_area(v, false) + p, visible)) continue;
        child->draw_outline(v, surface, p, false);
        if (!content_clips(r)) child->draw_flow_children(v, surface, p, false);
    }
}

} // namespace html
