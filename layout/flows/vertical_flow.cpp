// The vertical flow: the width pass that stacks the children with their gaps, floats,
// clearance and alignment and measures the container; the height pass that shares the
// container's height among the children's flexible vertical parts (or, with floats, aligns
// the content through the native offset); and the searches by point.
#include "layout/flows/vertical_flow.h"

#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/float_lists.h"

#include <cassert>

namespace html {

namespace ll = layout_lengths;

namespace {

constexpr int32_t align_top = 0x10;
constexpr int32_t align_middle = 0x20;
constexpr int32_t align_bottom = 0x30;
constexpr int32_t align_baseline = 0x40;

int32_t max32(int32_t a, int32_t b) {
    return a > b ? a : b;
}

bool is_floated(view* v, block* e) {
    return e->float_code(v) != 0;
}

// The display with which the element takes part in normal flow, its style resolved first.
int resolved_flow_display(view* v, block* e) {
    e->resolve_style(v);
    return e->flow_display(v);
}

// The container's vertical alignment code for its stack: auto counts as baseline, and an
// inline or inline-block container aligns to the top.
int32_t stack_alignment(const style& s) {
    int32_t display = s.rect.display;
    if (display == display_inline || display == display_inline_block) return align_top;
    int32_t code = s.rect.vertical_align;
    return code == 0 ? align_baseline : code;
}

int64_t aligned_offset(int32_t alignment, int64_t free) {
    if (alignment == align_middle) return free / 2;
    if (alignment == align_bottom) return free;
    return 0;
}

// A vertical box part as (pixels, flex weight, secondary pixels) against the base.
void add_part(flex_distributor& d, block* e, const size_value& part, int base) {
    int32_t pixels = 0, flex = 0, secondary = 0;
    part.split_y(e, base, pixels, flex, secondary);
    d.add(bound_extent(pixels), 0, flex > 0 ? flex : 0, secondary);
}

// The x of a child's content box in the content width W, by the container's horizontal
// alignment (a child of the right-to-left direction aligns right by default).
int32_t aligned_child_x(const rect_style& cs, block* child, int32_t W) {
    int32_t align = cs.horizontal_align;
    if (align == 0 && child->style->chars.direction == direction_rtl) align = 3;
    int64_t near = int64_t(child->margins.left) + child->borders.left + child->paddings.left;
    int64_t free = int64_t(W) - child->content_size.width - near - child->paddings.right -
                   child->borders.right - child->margins.right;
    if (free < 0 && !ll::overflow_above(cs.overflow_x, 0)) free = 0;
    int64_t x = child->content_origin.x;
    if (align == 0 || align == 1)
        x = near;
    else if (align == 2)
        x = near + free / 2;
    else if (align == 3)
        x = near + free;
    return bound_layout(x);
}

void add_gap(flex_distributor& d, view* v, block* container, block* previous, block* next) {
    int pixels = 0, flex = 0, secondary = 0;
    if (previous || next) container->vertical_gap(v, previous, next, pixels, flex, secondary);
    d.add(pixels, 0, flex > 0 ? flex : 0, secondary);
}

} // namespace

void vertical_flow::layout_width(view* v, block* container) {
    if (!container) return;
    tool::handle<html::style> s = container->get_style(v);
    width_pass(v, container, *s);
}

void vertical_flow::layout_height(view* v, block* container) {
    if (!container || container->children.is_empty()) return;
    tool::handle<html::style> s = container->get_style(container->get_view());
    if (container->floats && !container->floats->is_empty())
        float_height_pass(v, container, *s);
    else
        flex_height_pass(v, container, *s);
}

void vertical_flow::width_pass(view* v, block* c, const style& s) {
    const rect_style& cs = s.rect;
    gool::rect content = c->content_rect(v);
    int32_t W = content.width(), H = content.height();
    if (ll::overflow_above(cs.overflow_x, overflow_visible + 1))
        W = max32(W, ll::cache_or_zero(c->intrinsic[intrinsic_min_width]));
    block* context = c->formatting_root(v);
    if (c->floats) c->floats->reset();
    bool measuring_now = (c->flags & measuring) != 0;

    int64_t y = 0;
    int32_t min_w = 0, max_w = 0;
    block* prev = nullptr;
    for (int i = 0; i < c->children.size(); ++i) {
        tool::handle<block> held = c->children[i];
        block* child = held.ptr();
        if (!child) continue;
        int display = resolved_flow_display(v, child);
        // Held: the child's width pass may give it a new record while its fields are read.
        tool::handle<style> child_style = child->style;
        const rect_style& r = child_style->rect;
        bool collapsed = r.visibility == visibility_collapse;
        if (display == display_none && !collapsed) continue;
        child->width_pass(v, W, H);
        if (child->flags & sized_externally) {
            child->layout_content_if_needed(v);
            child->set_height(v, child->used_height(v, height_base));
            continue;
        }
        int f = child->float_code(v);
        if (!measuring_now && f != 0) {
            child->layout_content_if_needed(v);
            child->set_height(v, child->used_height(v, height_base));
            int at = bound_layout(y + (prev ? prev->margins.bottom : 0));
            if (f == 1)
                context->add_left_float(v, at, child);
            else
                context->add_right_float(v, at, child);
            continue;
        }
        if (child->is_position_absolute(v)) {
            child->content_origin = gool::point(
                bound_layout(int64_t(child->margins.left) + child->borders.left +
                             child->paddings.left),
                bound_layout(y + child->margins.top + child->borders.top + child->paddings.top));
            continue;
        }
        min_w = max32(min_w, child->min_outer_width(v));
        max_w = max32(max_w, child->max_outer_width(v));
        if (collapsed && !child->animator) continue;

        int gap = 0, gap_flex = 0, gap_secondary = 0;
        c->vertical_gap(v, prev, child, gap, gap_flex, gap_secondary);
        int32_t clear = r.clear == UNDEFINED_INT ? 0 : r.clear;
        int64_t y0 = context->float_clear_y(bound_layout(y + gap), clear, child);
        int64_t content_y = y0 + child->borders.top + child->paddings.top;

        child->content_origin = gool::point(aligned_child_x(cs, child, W), bound_layout(content_y));

        child->layout_content_if_needed(v);
        child->content_size.height = child->used_height(v, height_base);
        y = content_y + child->content_size.height + child->paddings.bottom + child->borders.bottom;
        prev = child;
    }
    int64_t bottom = y;
    if (prev && prev->flow_display(v) != display_none) {
        int gap = 0, gap_flex = 0, gap_secondary = 0;
        c->vertical_gap(v, prev, nullptr, gap, gap_flex, gap_secondary);
        bottom += gap;
    }
    if (c->floats && c->content_size.width > 0) {
        min_w = max32(min_w, c->floats->max_min_width(v));
        // The lists' bottom is already one past the lowest float's margin box.
        if (c->floats->bottom_extent() > bottom) bottom = c->floats->bottom_extent();
        max_w = max32(max_w, c->floats->max_preferred_width(v));
    }
    int32_t b = bound_extent(bottom);
    c->intrinsic[intrinsic_height] = b;
    c->intrinsic[intrinsic_fourth] = b;
    c->intrinsic[intrinsic_min_width] = min_w;
    c->intrinsic[intrinsic_max_width] = max32(min_w, max_w);
    c->baseline_cache[0] = UNDEFINED_BASELINE;
    if (!ll::overflow_above(cs.overflow_y, 0))
        c->content_size.height = max32(c->content_size.height, b);
    gool::rect client = c->content_rect(v);
    c->laid_out_box_size = gool::size(client.width(), client.height());
    c->layout_flags |= layout_width_known;
}

namespace {

constexpr uint32_t both_passes = layout_width_known | layout_height_known;
// Flags under which an element's last layout is not one to build on.
constexpr uint32_t unsettled = measuring | layout_deferred | sized_externally | percent_dependents;

// The element's last layout is complete and nothing but its own passes decides its geometry:
// both passes known, no measure or deferral under way, no behaviour, animation or window.
bool settled(const block* e) {
    return (e->layout_flags & both_passes) == both_passes && !(e->flags & unsettled) && !e->hwnd &&
           !e->behaviors && !e->animator && !e->is_style_unresolved();
}

bool scrolls_or_clips(const rect_style& r) {
    return ll::overflow_above(r.overflow_x, overflow_visible) ||
           ll::overflow_above(r.overflow_y, overflow_visible);
}

// A child of the vertical flow, displayed in it as a block, whose box takes the container's
// width less its edges and whose height and vertical edges cannot change with that width
// unless its lines do: an in-flow paragraph of text alone, styled as a block without widths
// of its own, without scroll bars and without lengths that resolve against its container,
// laid out and placed at its size.
bool style_lets_height_follow_lines(const rect_style& r) {
    if (r.display != display_block || r.visibility == visibility_collapse || ll::floats(r) ||
        (r.position != UNDEFINED_INT && r.position > position_relative))
        return false;
    return !ll::is_set(r.width) && !ll::is_set(r.min_width) && !ll::is_set(r.max_width) &&
           !scrolls_or_clips(r) && !ll::box_depends_on_base(r);
}

// plain: a style record known to pass the style's part of the test; set when this one does.
bool height_follows_lines(block* child, const style*& plain) {
    if (!settled(child) || !child->is_para() || child->children.size() != 0) return false;
    const style* s = child->style.ptr();
    if (s != plain) {
        if (!style_lets_height_follow_lines(s->rect)) return false;
        plain = s;
    }
    return child->intrinsic[intrinsic_min_width] != UNDEFINED_SIZE &&
           child->laid_out_box_size == child->content_size;
}

// The content width that the width pass gives such a child in the container's width W when
// its margin box filled the width before; -1 when it did not, or when W leaves it less than
// its minimum content width.
int32_t filled_width(block* child, int32_t previous_W, int32_t W) {
    int64_t edges = int64_t(child->margins.left) + child->borders.left + child->paddings.left +
                    child->paddings.right + child->borders.right + child->margins.right;
    if (edges + child->content_size.width != previous_W) return -1;
    int64_t width = W - edges;
    return width >= child->intrinsic[intrinsic_min_width] ? int32_t(width) : -1;
}

#ifndef NDEBUG
// The width pass gives the child the width and edges filled_width assumes.
bool width_pass_agrees(view* v, block* child, int32_t W, int32_t H, int32_t width) {
    gool::sides<int32_t> margins = child->margins, borders = child->borders,
                         paddings = child->paddings;
    gool::size size = child->content_size;
    child->width_pass(v, W, H);
    bool same = child->content_size.width == width && child->margins.left == margins.left &&
                child->margins.right == margins.right && child->borders.left == borders.left &&
                child->borders.right == borders.right && child->paddings.left == paddings.left &&
                child->paddings.right == paddings.right;
    child->margins = margins;
    child->borders = borders;
    child->paddings = paddings;
    child->content_size = size;
    return same;
}
#endif

} // namespace

// The vertical places, gaps and heights that the last height pass gave stand: that pass
// reads the children's styles and heights and the container's height, none of which changed.
bool vertical_flow::relayout_width_keeping_heights(view* v, block* c, width_relayout_memo* memo) {
    if (!c || !settled(c) || (c->floats && !c->floats->is_empty())) return false;
    width_relayout_memo own;
    if (!memo) memo = &own;
    for (int32_t size : c->intrinsic)
        if (size == UNDEFINED_SIZE) return false;
    if (scrolls_or_clips(c->style->rect)) return false;
    gool::rect content = c->content_rect(v);
    int32_t W = content.width(), previous_W = c->laid_out_box_size.width;
    if (content.height() != c->laid_out_box_size.height || W == previous_W) return false;
    block* context = memo->context ? memo->context : c->formatting_root(v);
    if (context->floats && !context->floats->is_empty()) return false;
    assert((context == c->formatting_root(v) || !c->formatting_root(v)->floats ||
            c->formatting_root(v)->floats->is_empty()) &&
           "the memo names the container's formatting root or stands for one without floats");
    const rect_style& cs = c->style->rect;
    for (int i = 0; i < c->children.size(); ++i) {
        block* child = c->children[i].ptr();
        if (!child) continue;
        if (child->is_style_unresolved()) return false;
        int display = child->flow_display(v);
        // Passed over by both passes.
        if (display == display_none && child->style->rect.visibility != visibility_collapse)
            continue;
        if (display != display_block || !height_follows_lines(child, memo->plain_child_style))
            return false;
        int32_t width = filled_width(child, previous_W, W);
        if (width < 0) return false;
        assert(width_pass_agrees(v, child, W, content.height(), width) &&
               "a filling child's width pass gives it the width less its edges");
        // Without floats in the context, nor in the paragraph, the context serves as the
        // paragraph's root also when the paragraph is a root of its own.
        if (!static_cast<para*>(child)->keep_lines_at_width(v, context, width)) return false;
        child->content_origin.x = aligned_child_x(cs, child, W);
    }
    c->laid_out_box_size.width = W;
    return true;
}

void vertical_flow::flex_height_pass(view* v, block* c, const style& s) {
    const rect_style& cs = s.rect;
    int n = c->children.size();
    flex_distributor_array d(6 * n + 1);
    int32_t B = c->content_size.height;
    block* prev = nullptr;
    for (int i = 0; i < n; ++i) {
        block* child = c->children[i].ptr();
        if (!child) continue;
        if (resolved_flow_display(v, child) == display_none || is_floated(v, child) ||
            child->is_position_absolute(v))
            continue;
        if (child->flags & sized_externally) {
            child->layout_at(v, c->content_size.width, B);
            continue;
        }
        tool::handle<style> child_style = child->style; // held while its fields are read
        const rect_style& r = child_style->rect;
        add_gap(d, v, c, prev, child);
        add_part(d, child, ll::border_length(r, side_top), B);
        add_part(d, child, r.padding[side_top], B);
        int32_t weight = ll::flex_weight(r.height);
        int32_t secondary = 0;
        if (!r.height.secondary.is_undefined() && r.height.secondary.unit != unit_flex)
            secondary = bound_extent(r.height.secondary.element_pixels_y(child, B));
        int32_t value = weight != 0 ? child->get_min_height(v) : child->used_height(v, B);
        d.add(value, child->get_max_height(v, true, 0), weight, secondary);
        add_part(d, child, r.padding[side_bottom], B);
        add_part(d, child, ll::border_length(r, side_bottom), B);
        prev = child;
    }
    add_gap(d, v, c, prev, nullptr);

    int64_t used = d.distribute(B, true);
    int64_t measured = ll::cache_or_zero(c->intrinsic[intrinsic_height]);
    if (used < measured) used = measured;
    int64_t free = d.free_space < int64_t(B) - used ? d.free_space : int64_t(B) - used;
    if (free < 0 && cs.overflow_y != overflow_visible && cs.overflow_y != overflow_hidden) free = 0;
    int64_t y = aligned_offset(stack_alignment(s), free);

    int k = 0;
    for (int i = 0; i < n; ++i) {
        tool::handle<block> held = c->children[i];
        block* child = held.ptr();
        if (!child) continue;
        if (resolved_flow_display(v, child) == display_none || is_floated(v, child)) continue;
        if (child->is_position_absolute(v)) {
            int64_t top = y + child->borders.top + child->paddings.top +
                          (child->margins.top < 0 ? child->margins.top : 0);
            child->static_position =
                gool::point(bound_layout(int64_t(child->margins.left) + child->borders.left +
                                         child->paddings.left),
                            bound_layout(top));
            child->layout_positioned(v);
            continue;
        }
        if (child->flags & sized_externally) continue;
        if (k + 6 >= d.count()) break;
        child->margins.top = d[k].result;
        child->borders.top = d[k + 1].result;
        child->paddings.top = d[k + 2].result;
        int64_t content_y =
            y + int64_t(child->margins.top) + child->borders.top + child->paddings.top;
        child->content_origin.y = bound_layout(content_y);
        child->set_height(v, d[k + 3].result);
        y = content_y + child->content_size.height;
        child->paddings.bottom = d[k + 4].result;
        child->borders.bottom = d[k + 5].result;
        y += int64_t(child->paddings.bottom) + child->borders.bottom;
        // The gap after the child is also the next child's first item.
        child->margins.bottom = d[k + 6].result;
        k += 6;
    }
}

void vertical_flow::float_height_pass(view* v, block* c, const style& s) {
    int64_t free =
        int64_t(c->content_size.height) - ll::cache_or_zero(c->intrinsic[intrinsic_height]);
    int32_t overflow = s.rect.overflow_y;
    int32_t offset = 0;
    if (free > 0 || overflow == overflow_visible || overflow == overflow_hidden)
        offset = bound_layout(-aligned_offset(stack_alignment(s), free));
    if (block* as = c->as_container()) static_cast<block_container*>(as)->native_offset.y = offset;
    for (int i = 0; i < c->children.size(); ++i) {
        tool::handle<block> held = c->children[i];
        block* child = held.ptr();
        if (!child) continue;
        if (resolved_flow_display(v, child) == display_none || is_floated(v, child)) continue;
        if (child->is_position_absolute(v)) {
            child->static_position =
                gool::point(bound_layout(int64_t(child->margins.left) + child->borders.left +
                                         child->paddings.left),
                            child->content_origin.y);
            child->layout_positioned(v);
            continue;
        }
        if (child->flags & sized_externally) continue;
        child->set_height(v, child->used_height_in_container(v));
    }
}

block* vertical_flow::element_at(view* v, block* container, const gool::point& p) {
    if (!container) return nullptr;
    block* as = container->as_container();
    if (!as) return flow_layout::element_at(v, container, p);
    block* child = static_cast<block_container*>(as)->flow_item_at_y(v, p);
    if (child && (child->border_box(v) + child->content_origin).contains(p))
        return child->hit_test(v, p.x, p.y);
    return container;
}

// The children are taken as standing top to bottom: a binary search by the vertical centre
// of each flow item's margin box. A point below every child answers the last flow item.
block* vertical_flow::child_at(view* v, block* container, const gool::point& p) {
    if (!container) return nullptr;
    int n = container->children.size();
    auto item = [&](int i) { return is_flow_item(v, container->children[i].ptr()); };
    int lo = 0;
    while (lo < n && !item(lo))
        ++lo;
    int hi = n - 1;
    while (hi >= 0 && !item(hi))
        --hi;
    if (lo > hi) return nullptr;
    while (lo < hi) {
        int midpoint = lo + (hi - lo) / 2;
        int mid = midpoint;
        while (mid >= lo && !item(mid))
            --mid;
        if (mid < lo) {
            mid = midpoint + 1;
            while (mid <= hi && !item(mid))
                ++mid;
            if (mid == hi) return container->children[hi].ptr();
            if (mid > hi) return nullptr;
        }
        gool::range outer = outer_y_range(container->children[mid].ptr());
        int64_t centre = (int64_t(outer.start) + outer.end) / 2;
        if (centre < p.y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return container->children[lo].ptr();
}

} // namespace html
