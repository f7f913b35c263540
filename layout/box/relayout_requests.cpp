// Relayout after a change: the in-place relayout of one element keeping its size, the cheap
// update of changed edges, the walk up to the element whose outer size cannot change, the
// deferred layout of scrolling elements, the re-resolution of dropped or state-dependent
// styles, and the fitting of a popup into the space that the view offers it.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/element_delegate.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "dom/kept_styles.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/flow_layout.h"
#include "view/html_event.h"

#include <algorithm>

namespace html {

namespace ll = layout_lengths;

namespace {

int32_t negative_part(int32_t v) {
    return v < 0 ? v : 0;
}
int32_t negative_magnitude(int32_t v) {
    return v < 0 ? -v : 0;
}

// The four offsets between the content box and the outer box: borders, paddings and the
// negative margins.
struct outer_offsets {
    int64_t left, top, right, bottom;
    explicit outer_offsets(const block* e)
        : left(int64_t(e->borders.left) + e->paddings.left + negative_part(e->margins.left)),
          top(int64_t(e->borders.top) + e->paddings.top + negative_part(e->margins.top)),
          right(int64_t(e->borders.right) + e->paddings.right +
                negative_magnitude(e->margins.right)),
          bottom(int64_t(e->borders.bottom) + e->paddings.bottom +
                 negative_magnitude(e->margins.bottom)) {}
    bool operator==(const outer_offsets& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

bool clips_both_axes(const rect_style& r) {
    return ll::overflow_above(r.overflow_x, 0) && ll::overflow_above(r.overflow_y, 0);
}

bool vertical_flex(const style& s) {
    return ll::is_flex(s.rect.height) || s.vertical_frame_flex() != 0;
}
bool horizontal_flex(const style& s) {
    return ll::is_flex(s.rect.width) || s.horizontal_frame_flex() != 0;
}

bool intrinsic_keyword(const size_value& s) {
    return !ll::is_set(s) || ll::is_keyword(s, keyword_auto) ||
           ll::is_keyword(s, keyword_min_intrinsic) || ll::is_keyword(s, keyword_max_intrinsic);
}

// A width or height that the style sets as a length or a share of the container.
bool declared_length(const size_value& s) {
    return !intrinsic_keyword(s) && !ll::is_flex(s);
}

// The style sets a width or height that the element was not laid out at: the container lays
// it out at its size. Read from the style and the kept measures only, without measuring: a
// limit or a measure not kept only answers that the size differs.
bool declared_size_differs(view* v, block* e, int32_t width, int32_t height) {
    tool::handle<html::style> s = e->get_style(v);
    const rect_style& r = s->rect;
    if (declared_length(r.width)) {
        int32_t base = e->parent ? e->parent->content_size.width
                                 : (v ? services_of(v)->client_size().width : 0);
        int64_t w = ll::pixels_x(e, r.width, base);
        if (!ll::overflow_above(r.overflow_x, 0))
            w = std::max<int64_t>(w, ll::cache_or_zero(e->intrinsic[intrinsic_min_width]));
        if (w != width) return true;
    }
    if (declared_length(r.height)) {
        int32_t base = ll::is_percent(r.height) ? block::percent_height_base(v, e) : 0;
        int64_t h = ll::pixels_y(e, r.height, base);
        if (!ll::overflow_above(r.overflow_y, 0))
            h = std::max<int64_t>(h, ll::cache_or_zero(e->intrinsic[intrinsic_height]));
        if (h != height) return true;
    }
    return false;
}

bool same_sides(const gool::sides<int32_t>& a, const gool::sides<int32_t>& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An element whose style hides it, and that the view does not size from outside, is laid out
// by its container alone: its own layout would give boxes to what the container skips.
bool not_displayed(const block* e, const style& s) {
    return s.rect.display == display_none && !(e->flags & sized_externally);
}

// The element's content is laid out in the float lists of an outer formatting context that
// holds floats.
bool places_floats_outside(view* v, block* e) {
    block* root = e->formatting_root(v);
    return root && root != e && root->floats && !root->floats->is_empty();
}

// The margin box's top-left corner in the element's own coordinates.
gool::point outer_corner(const block* e) {
    return gool::point(-(e->borders.left + e->paddings.left + e->margins.left),
                       -(e->borders.top + e->paddings.top + e->margins.top));
}

// The seven parts of one axis of a popup shared over the base: the content part takes the
// given minimum, maximum and weight, the edges their own lengths. False, with nothing
// written, when no part has a weight.
bool share_axis(view* v, block* e, bool horizontal, int base, int content_min, int content_max,
                int weight) {
    const rect_style& r = e->style->rect;
    int near = horizontal ? side_left : side_top;
    int far = horizontal ? side_right : side_bottom;
    int32_t* fields[7] = {horizontal ? &e->margins.left : &e->margins.top,
                          horizontal ? &e->borders.left : &e->borders.top,
                          horizontal ? &e->paddings.left : &e->paddings.top,
                          horizontal ? &e->content_size.width : &e->content_size.height,
                          horizontal ? &e->paddings.right : &e->paddings.bottom,
                          horizontal ? &e->borders.right : &e->borders.bottom,
                          horizontal ? &e->margins.right : &e->margins.bottom};
    const size_value* lengths[7] = {&r.margin[near], nullptr, &r.padding[near], nullptr,
                                    &r.padding[far], nullptr, &r.margin[far]};
    size_value near_border = ll::border_length(r, near), far_border = ll::border_length(r, far);
    lengths[1] = &near_border;
    lengths[5] = &far_border;
    flex_distributor_fixed d;
    for (int i = 0; i < 7; ++i) {
        if (i == 3) {
            d.add(content_min, content_max, weight, 0);
            continue;
        }
        int32_t pixels = 0, flex = 0, secondary = 0;
        if (horizontal)
            lengths[i]->split_x(e, base, pixels, flex, secondary);
        else
            lengths[i]->split_y(e, base, pixels, flex, secondary);
        d.add(*fields[i], 0, flex > 0 ? flex : 0, secondary);
    }
    (void)v;
    if (d.total_weight == 0) return false;
    d.distribute(base, true);
    for (int i = 0; i < 7; ++i)
        *fields[i] = (i == 0 || i == 6) ? bound_layout(d[i].result) : bound_extent(d[i].result);
    return true;
}

class restyle_visitor : public element_visitor {
public:
    explicit restyle_visitor(view* in) : v(in) {}
    bool visit(block* e) override {
        if (e->is_style_unresolved()) return true;
        if (e->state.bits() == 0) return false;
        tool::handle<html::style> old = e->style;
        e->drop_style();
        tool::handle<html::style> now = e->get_style(v);
        if (!now->equals_visually(*old)) {
            changed = true;
            return true;
        }
        return false;
    }
    view* v;
    bool changed = false;
};

} // namespace

bool block::relayout(view* v) {
    gool::size size = content_size;
    outer_offsets before(this);
    int32_t caches[3] = {intrinsic[0], intrinsic[1], intrinsic[2]};
    invalidate_layout_keeping_styles(v, this, false);
    // The margins are the ones the container's flow placed the element with (collapsed with
    // its neighbours', shared out, spaced): they stay, so the element stays where it is. Its
    // own margins no longer matching them asks for the container's relayout.
    gool::sides<int32_t> placed = margins;
    bool margins_kept = true;
    if (parent) {
        int32_t left = paddings.left + borders.left, top = paddings.top + borders.top;
        refresh_box_edges(v);
        margins_kept = same_sides(margins, placed);
        margins = placed;
        content_origin.x =
            bound_layout(int64_t(content_origin.x) + paddings.left + borders.left - left);
        content_origin.y =
            bound_layout(int64_t(content_origin.y) + paddings.top + borders.top - top);
    }
    layout_content_if_needed(v);
    bool size_kept = !declared_size_differs(v, this, size.width, size.height);
    set_height(v, size.height);
    content_size = size;
    if (!size_kept) return false;
    for (int i = 0; i < 3; ++i)
        if (caches[i] != UNDEFINED_SIZE && intrinsic[i] != UNDEFINED_SIZE &&
            caches[i] != intrinsic[i])
            return false;
    return margins_kept && before == outer_offsets(this);
}

bool block::update_edges_in_place(view* v) {
    if (!parent) return false;
    tool::handle<html::style> s = get_style(v);
    gool::point corner = outer_corner(this);
    bool rendered = !s->rect.is_not_rendered();
    bool sized = content_size.width != 0 && content_size.height != 0;
    if (rendered != sized) return false;
    int parent_flow = resolved_style(parent, v).rect.flow.kind();
    if (parent_flow == 1 && vertical_flex(*s)) return false;
    if (parent_flow == 2 && horizontal_flex(*s)) return false;
    outer_offsets before(this);
    int64_t horizontal = before.right + paddings.left + borders.left + negative_part(margins.left);
    int64_t vertical = before.bottom + paddings.top + borders.top + negative_part(margins.top);
    // Margins that differ from the ones the container's flow placed the element with (its
    // neighbours' collapsed in, shared out) are the container's to lay out again.
    gool::sides<int32_t> placed = margins;
    compute_box_edges(v, parent->content_size.width, parent->content_size.height);
    if (!same_sides(margins, placed)) {
        margins = placed;
        return false;
    }
    outer_offsets after(this);
    if (horizontal != after.right + paddings.left + borders.left + negative_part(margins.left) ||
        vertical != after.bottom + paddings.top + borders.top + negative_part(margins.top))
        return false;
    gool::point now = outer_corner(this);
    content_origin.x = bound_layout(int64_t(content_origin.x) + corner.x - now.x);
    content_origin.y = bound_layout(int64_t(content_origin.y) + corner.y - now.y);
    return true;
}

void block::request_relayout(view* v, bool self_only) {
    if (!v) return;
    tool::handle<block> keep(this);
    if (!services_of(v)->take_relayout()) {
        // A request made while another runs only refreshes the styles.
        invalidate_style(false);
        for (int i = 0; i < children.size(); ++i)
            if (block* child = children[i].ptr()) child->invalidate_style(false);
        resolve_unresolved_styles(v, this);
        return;
    }
    resolve_style(v);
    block* r = nullptr;
    bool floats_around = parent && parent->floats && !parent->floats->is_empty();
    if (!floats_around && !self_only) {
        for (block* e = this; e && !r; e = e->parent) {
            tool::handle<html::style> s = e->get_style(v);
            int display = e->flow_display(v);
            int kind = e->class_number();
            if (not_displayed(e, *s) || display == display_inline ||
                display == display_inline_block || !e->is_block_level() ||
                kind == class_paragraph || kind == class_table_cell)
                continue;
            // A row's size is its table's to give: measured on its own it would take the
            // default size of content that measures nothing.
            if (kind == class_table_row && e->parent) {
                r = e->parent;
                break;
            }
            if (vertical_flex(*s)) continue;
            // Its floats, or its children's, are placed in an outer context's lists, which only
            // that context's own layout empties first: laid out alone it would add them again
            // beside the ones still there.
            if (places_floats_outside(v, e)) continue;
            if (clips_both_axes(s->rect) || (e->flags & sized_externally)) {
                r = e;
                break;
            }
            if (!e->update_edges_in_place(v)) continue;
            int32_t W = e->content_size.width, H = e->content_size.height;
            e->invalidate_style(true);
            e->layout_content_if_needed(v);
            tool::handle<html::style> now = e->get_style(v);
            const size_value& width = now->rect.width;
            if (ll::is_keyword(width, keyword_min_intrinsic) && e->get_min_width(v) != W) continue;
            if ((ll::is_keyword(width, keyword_max_intrinsic) ||
                 now->rect.display == display_inline_block) &&
                e->preferred_width_in_view(v) != W)
                continue;
            if (declared_size_differs(v, e, W, H) || e->get_min_width(v) > W ||
                (intrinsic_keyword(now->rect.height) && e->used_height_in_container(v) != H) ||
                e->get_min_height(v) > H) {
                r = this;
                break;
            }
            // It keeps its size: measuring content that measures nothing above gave it the
            // default size.
            e->content_size.width = W;
            e->set_height(v, H);
            services_of(v)->refresh_element(e);
            services_of(v)->give_back_relayout();
            return;
        }
    }
    if (!r) r = this;

    tool::handle<block> held(r);
    while (r) {
        invalidate_layout_keeping_styles(v, r, false);
        gool::size size = r->content_size;
        tool::handle<html::style> s = r->get_style(v);
        if (r->flags & sized_externally) {
            if (r->parent && r->get_view()) {
                invalidate_layout_keeping_styles(v, r, false);
                services_of(v)->refresh_element(r);
                block* anchor = services_of(v)->popup_owner(r);
                if (!anchor) anchor = r->parent;
                gool::rect area = services_of(v)->popup_area(r);
                gool::point at = anchor->position_in_view(v);
                int64_t available_w = int64_t(area.right) + 1 - at.x;
                int64_t available_h = int64_t(area.bottom) + 1 - at.y;
                r->size_popup(v, anchor->content_size.width, anchor->content_size.height,
                              bound_extent(available_w), bound_extent(available_h));
                services_of(v)->refresh_element(r);
            }
            break;
        }
        // A scrolling element keeps its size: laid out alone at it, it ends the climb. A root
        // that scrolls ends a request made for it as well. A request climbing to it from a
        // descendant lays the view's root out below, unless it comes from a layout that runs
        // (a style resolved in it), which lays the root out itself.
        if (clips_both_axes(s->rect) && !not_displayed(r, *s) &&
            (r->parent || r == this || layout_depth_scope::running())) {
            if (r->parent && r->get_view()) {
                r->invalidate_style(true);
                r->min_intrinsic_width(v);
                r->content_size = size;
                r->layout_content_if_needed(v);
                r->set_height(v, size.height);
                services_of(v)->refresh_element(r);
            }
            break;
        }
        services_of(v)->refresh_element(r);
        if (r->parent) {
            r = r->parent;
            held = r;
            continue;
        }
        // Out of ancestors: the view's root is laid out again at its size.
        block* root = services_of(v)->root_element() ? services_of(v)->root_element() : r;
        tool::handle<block> keep_root(root);
        root->invalidate_style(true);
        root->layout_content_if_needed(v);
        root->set_height(v, root->content_size.height);
        services_of(v)->request_full_update();
        break;
    }
    services_of(v)->give_back_relayout();
}

bool block::schedule_relayout(view* v) {
    resolve_style(v);
    invalidate_style(false);
    if (flags & layout_deferred) return false;
    tool::handle<html::style> s = get_style(v);
    int32_t x = s->rect.overflow_x, y = s->rect.overflow_y;
    if (x == overflow_scroll || x == overflow_auto || y == overflow_scroll || y == overflow_auto) {
        flags |= layout_deferred;
        if (v) {
            tool::handle<element_delegate> call(
                new element_delegate(this, &block::run_deferred_layout));
            services_of(v)->queue_call(call.ptr());
        }
        return true;
    }
    for (int i = children.size() - 1; i >= 0; --i) {
        tool::handle<block> child = children[i];
        if (child) child->schedule_relayout(v);
    }
    return true;
}

void block::run_deferred_layout() {
    view* v = get_view();
    if (!v) return;
    tool::handle<block> keep(this);
    flags &= ~uint32_t(layout_deferred);
    (void)relayout(v);
    services_of(v)->refresh_element(this);
    event_behavior e(this, this, UI_STATE_CHANGED, 0);
    services_of(v)->post_event(e, true);
}

void block::refresh_unresolved(view* v) {
    if (is_style_unresolved()) {
        (void)relayout(v);
        if (v) services_of(v)->refresh_element(this);
        return;
    }
    for (int i = children.size() - 1; i >= 0; --i) {
        tool::handle<block> child = children[i];
        if (child && !(child->flags & sized_externally)) child->refresh_unresolved(v);
    }
}

bool block::restyle_states(view* v) {
    restyle_visitor visitor(v);
    walk_pre_order(visitor, 65535);
    return visitor.changed;
}

// A resolved style ends its branch, so the walk goes down only where styles were dropped.
void block::resolve_unresolved_styles(view* v, block* element) {
    if (!element || !element->is_style_unresolved()) return;
    tool::array<block*> pending;
    pending.push(element);
    while (!pending.is_empty()) {
        block* e = pending.last();
        pending.pop();
        if (!e->is_style_unresolved()) continue;
        e->resolve_style(v);
        for (int i = e->children.size() - 1; i >= 0; --i)
            if (block* child = e->children[i].ptr())
                if (child->is_style_unresolved()) pending.push(child);
    }
}

// The height that the offered space imposes is kept in the content height only: a popup
// opened again with more room is sized from its own style again.
void block::size_popup(view* v, int width_base, int height_base, int available_width,
                       int available_height) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    compute_box_edges(v, width_base, height_base);
    int64_t aw = int64_t(available_width) - borders.left - paddings.left - borders.right -
                 paddings.right - negative_magnitude(margins.left) -
                 negative_magnitude(margins.right);
    int64_t ah = int64_t(available_height) - borders.top - paddings.top - borders.bottom -
                 paddings.bottom - negative_magnitude(margins.top) -
                 negative_magnitude(margins.bottom);
    int32_t AW = bound_extent(aw), AH = bound_extent(ah);

    if (!horizontal_flex(*s)) {
        int64_t w = (!ll::is_set(r.width) || ll::is_keyword(r.width, keyword_auto))
                        ? max_intrinsic_width(v)
                        : get_declared_width(v, width_base);
        content_size.width = bound_extent(w < AW ? w : AW);
    } else {
        int32_t most = get_max_width(v, true, 0);
        if (AW != 0 && (most == 0 || most > AW)) most = AW;
        if (!share_axis(v, this, true, width_base, get_min_width(v), most,
                        ll::flex_weight(r.width))) {
            int32_t w = get_declared_width(v, width_base);
            content_size.width = w < AW ? w : AW;
        }
    }
    layout_content_if_needed(v);

    // The height comes from the style, not from the height the popup was last given: an
    // externally sized popup answers its kept content height, which is 0 for one that was not
    // displayed until now.
    uint32_t sized_flag = flags & sized_externally;
    flags &= ~sized_externally;
    if (!vertical_flex(*s)) {
        int32_t h = used_height(v, height_base);
        content_size.height = h > AH ? AH : h;
    } else {
        int32_t most = get_max_height(v, true, 0);
        if (AH != 0 && (most == 0 || most > AH)) most = AH;
        if (!share_axis(v, this, false, height_base, get_min_height(v), most,
                        ll::flex_weight(r.height))) {
            int32_t h = used_height(v, height_base);
            content_size.height = h > AH ? AH : h;
        }
    }
    flags |= sized_flag;
    set_height(v, content_size.height);
}

} // namespace html
