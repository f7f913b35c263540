// Box edges and the sizes that the style limits: used margins, borders and paddings, the
// minimum, maximum and declared widths and heights, the outer sizes and extent, and the
// scrolling-container, scroll-into-view, fit and visibility queries.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"

namespace html {

namespace {

int32_t defined_or_zero(int32_t v) {
    return v == UNDEFINED_SIZE ? 0 : v;
}

bool scrolls_or_clips(int32_t overflow) {
    return overflow != UNDEFINED_INT && overflow > 0;
}

// auto and none: no size of their own.
bool is_sizeless_keyword(const length_value& l) {
    return l.is_keyword(keyword_auto) || l.is_keyword(keyword_none);
}

// How the preferred sizes read a size of one axis: what the intrinsic keywords measure, and
// the pixels of a length against the parent's content box on the axis.
struct preferred_axis {
    int (block::*max_intrinsic)(view*);
    int (block::*min_intrinsic)(view*);
    int32_t (length_value::*pixels)(block*, int32_t, int) const;
    int32_t gool::size::*parent_extent;
};
// Widths measure the max- and min-intrinsic widths; heights the cached content height and the
// content height at the current width.
const preferred_axis preferred_width_axis = {&block::max_intrinsic_width,
                                             &block::min_intrinsic_width,
                                             &length_value::element_pixels_x, &gool::size::width};
const preferred_axis preferred_height_axis = {&block::min_intrinsic_height,
                                              &block::content_height_at_width,
                                              &length_value::element_pixels_y, &gool::size::height};

// A size value of the style on the axis: the intrinsic keywords measure the element, a length
// its pixels (flex shares count 0).
int preferred_length(block* e, view* v, const size_value& s, const preferred_axis& a) {
    if (s.primary.is_keyword(keyword_max_intrinsic)) return (e->*a.max_intrinsic)(v);
    if (s.primary.is_keyword(keyword_min_intrinsic)) return (e->*a.min_intrinsic)(v);
    if (is_sizeless_keyword(s.primary) || s.primary.unit == unit_flex) return 0;
    return (s.primary.*a.pixels)(e, e->parent ? e->parent->content_size.*a.parent_extent : 0, 0);
}

int larger(int a, int b) {
    return a > b ? a : b;
}

bool is_flex(const size_value& s) {
    return s.primary.unit == unit_flex;
}

// The used margin, border and padding of two sides, leaving out the parts whose style length
// is a flex length; margins only when negative when asked. In a contribution to the
// container's intrinsic widths a margin or padding that is a percentage counts as none: it
// resolves against the width being found, and its used value is that of whatever width the
// element was laid out at last, so a container measured after a wider layout would keep it.
enum class frame_for { layout, intrinsic_width };

int frame_of(block* e, view* v, int first, int second, bool negative_margins_only,
             frame_for use = frame_for::layout) {
    const rect_style& r = resolved_style(e, v).rect;
    auto side = [&](int which) {
        int32_t margin = which == side_left    ? e->margins.left
                         : which == side_top   ? e->margins.top
                         : which == side_right ? e->margins.right
                                               : e->margins.bottom;
        int32_t border = which == side_left    ? e->borders.left
                         : which == side_top   ? e->borders.top
                         : which == side_right ? e->borders.right
                                               : e->borders.bottom;
        int32_t padding = which == side_left    ? e->paddings.left
                          : which == side_top   ? e->paddings.top
                          : which == side_right ? e->paddings.right
                                                : e->paddings.bottom;
        auto counts = [&](const size_value& s) {
            return !is_flex(s) &&
                   (use == frame_for::layout || s.primary.unit != html::unit_percent);
        };
        int total = 0;
        if (counts(r.margin[which]) && (!negative_margins_only || margin < 0)) total += margin;
        if (!is_flex(r.border_width[which])) total += border;
        if (counts(r.padding[which])) total += padding;
        return total;
    };
    return side(first) + side(second);
}

} // namespace

int block::preferred_width_in_view(view* v) {
    const rect_style& r = resolved_style(this, v).rect;
    int w = preferred_length(this, v, r.width, preferred_width_axis);
    if (!r.max_width.is_undefined()) {
        int limit = preferred_length(this, v, r.max_width, preferred_width_axis);
        if (w > limit) w = limit;
    }
    if (!r.min_width.is_undefined()) {
        int least = preferred_length(this, v, r.min_width, preferred_width_axis);
        if (w < least) w = least;
    }
    if (!scrolls_or_clips(r.overflow_x)) {
        int content = max_intrinsic_width(v);
        if (w < content) w = content;
    }
    return w;
}

int block::preferred_width() {
    view* v = get_view();
    return v ? preferred_width_in_view(v) : 0;
}

// Heights take no max-height here.
int block::preferred_height_in_view(view* v) {
    const rect_style& r = resolved_style(this, v).rect;
    int h = preferred_length(this, v, r.height, preferred_height_axis);
    if (!r.min_height.is_undefined()) {
        int least = preferred_length(this, v, r.min_height, preferred_height_axis);
        if (h < least) h = least;
    }
    if (!scrolls_or_clips(r.overflow_y)) {
        int content = defined_or_zero(intrinsic[intrinsic_height]);
        if (h < content) h = content;
    }
    return h;
}

int block::preferred_height() {
    view* v = get_view();
    return v ? preferred_height_in_view(v) : 0;
}

// A scrolling box (overflow scroll or above on the axis) takes the larger of its style minimum
// and its style limit.
int block::used_min_content_width(view* v) {
    int32_t overflow = resolved_style(this, v).rect.overflow_x;
    if (overflow != UNDEFINED_INT && overflow >= overflow_scroll) {
        int least = get_style_min_width(v, true);
        return larger(least, get_max_width(v, true, 0));
    }
    // A declared width holds unless the content cannot break narrower; the content's widest
    // line would make a fixed-width box's container as wide as its unwrapped text.
    int w = get_max_width(v, true, 0);
    return larger(w, min_intrinsic_width(v));
}

int block::used_min_content_height(view* v) {
    int32_t overflow = resolved_style(this, v).rect.overflow_y;
    if (overflow != UNDEFINED_INT && overflow >= overflow_scroll) {
        int least = get_style_min_height(v, true);
        return larger(least, get_max_height(v, true, 0));
    }
    int h = get_max_height(v, true, 0);
    if (h != 0) return larger(h, min_intrinsic_height(v));
    return content_height_at_width(v);
}

int block::min_outer_width(view* v) {
    return used_min_content_width(v) +
           frame_of(this, v, side_left, side_right, false, frame_for::intrinsic_width);
}

int block::outer_min_height(view* v) {
    return used_min_content_height(v) + frame_of(this, v, side_top, side_bottom, false);
}

int block::outer_min_height_negative_margins(view* v) {
    return used_min_content_height(v) + frame_of(this, v, side_top, side_bottom, true);
}

int block::max_outer_width(view* v) {
    return get_max_width(v, true, max_intrinsic_width(v)) +
           frame_of(this, v, side_left, side_right, false, frame_for::intrinsic_width);
}

int block::max_outer_height(view* v) {
    return get_max_height(v, true, min_intrinsic_height(v)) +
           frame_of(this, v, side_top, side_bottom, false);
}

namespace ll = layout_lengths;

namespace {

// Whether the size is an intrinsic keyword ("auto" too when it reads as the keyword given);
// the width the keyword names goes to w.
bool intrinsic_width(block* e, view* v, const size_value& s, int64_t& w,
                     int32_t auto_reads_as = 0) {
    if (ll::is_keyword(s, keyword_min_intrinsic) ||
        (auto_reads_as == keyword_min_intrinsic && ll::is_keyword(s, keyword_auto))) {
        w = e->min_intrinsic_width(v);
        return true;
    }
    if (ll::is_keyword(s, keyword_max_intrinsic) ||
        (auto_reads_as == keyword_max_intrinsic && ll::is_keyword(s, keyword_auto))) {
        w = e->max_intrinsic_width(v);
        return true;
    }
    return false;
}

// A min-width or max-width bounding a minimal width: the width an intrinsic keyword names, 0
// for a percentage when percentages count 0, else the pixels against the base.
enum class percentage { of_base, as_zero };
int64_t width_limit(block* e, view* v, const size_value& s, int32_t base, percentage p) {
    int64_t w = 0;
    if (intrinsic_width(e, v, s, w)) return w;
    if (p == percentage::as_zero && ll::is_percent(s)) return 0;
    return ll::pixels_x(e, s, base);
}

// A height (or a height with its flag) in the height forms: "min-intrinsic" and "auto" the
// min-intrinsic height, "max-intrinsic" the max-intrinsic height, else its pixels against the
// parent's content height.
int64_t height_size(block* e, view* v, const size_value& s) {
    if (ll::is_keyword(s, keyword_min_intrinsic) || ll::is_keyword(s, keyword_auto))
        return e->min_intrinsic_height(v);
    if (ll::is_keyword(s, keyword_max_intrinsic)) return e->max_intrinsic_height(v);
    return ll::height_pixels(e, s);
}

// A min-height or max-height over the height h: an intrinsic keyword raises h to the height it
// names ("max-intrinsic" naming the measure given), any other value replaces h by its pixels.
void apply_height_limit(block* e, view* v, const size_value& limit,
                        int (block::*max_intrinsic)(view*), int64_t& h) {
    if (ll::is_keyword(limit, keyword_min_intrinsic)) {
        int m = e->min_intrinsic_height(v);
        if (m > h) h = m;
    } else if (ll::is_keyword(limit, keyword_max_intrinsic)) {
        int m = (e->*max_intrinsic)(v);
        if (m > h) h = m;
    } else {
        h = ll::height_pixels(e, limit);
    }
}

// The size held to the layout bound, at least the content's floor.
int at_least(int64_t size, int content) {
    return bound_extent(size > content ? size : content);
}

int client_width(view* v) {
    return v ? services_of(v)->client_size().width : 0;
}

} // namespace

void block::compute_box_edges(view* v, int width_base, int height_base) {
    const rect_style& r = resolved_style(this, v).rect;
    margins.left = ll::pixels_x(this, r.margin[side_left], width_base);
    margins.top = ll::pixels_x(this, r.margin[side_top], height_base);
    margins.right = ll::pixels_x(this, r.margin[side_right], width_base);
    margins.bottom = ll::pixels_x(this, r.margin[side_bottom], height_base);
    paddings.left = bound_extent(ll::pixels_x(this, r.padding[side_left], width_base));
    paddings.top = bound_extent(ll::pixels_x(this, r.padding[side_top], width_base));
    paddings.right = bound_extent(ll::pixels_x(this, r.padding[side_right], width_base));
    paddings.bottom = bound_extent(ll::pixels_x(this, r.padding[side_bottom], width_base));
    borders.left = bound_extent(ll::pixels_x(this, ll::border_length(r, side_left), width_base));
    borders.top = bound_extent(ll::pixels_x(this, ll::border_length(r, side_top), width_base));
    borders.right = bound_extent(ll::pixels_x(this, ll::border_length(r, side_right), width_base));
    borders.bottom =
        bound_extent(ll::pixels_x(this, ll::border_length(r, side_bottom), width_base));
}

void block::refresh_box_edges(view* v) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    auto keep_flex = [](int32_t& field, const size_value& length, int32_t pixels) {
        if (!ll::is_flex(length)) field = pixels;
    };
    keep_flex(margins.left, r.margin[side_left], ll::width_pixels(this, r.margin[side_left]));
    keep_flex(margins.top, r.margin[side_top], ll::height_pixels(this, r.margin[side_top]));
    keep_flex(margins.right, r.margin[side_right], ll::width_pixels(this, r.margin[side_right]));
    keep_flex(margins.bottom, r.margin[side_bottom],
              ll::height_pixels(this, r.margin[side_bottom]));
    int32_t* pads[4] = {&paddings.left, &paddings.top, &paddings.right, &paddings.bottom};
    int32_t* frames[4] = {&borders.left, &borders.top, &borders.right, &borders.bottom};
    for (int side = 0; side < 4; ++side) {
        keep_flex(*pads[side], r.padding[side],
                  bound_extent(ll::width_pixels(this, r.padding[side])));
        size_value border = ll::border_length(r, side);
        keep_flex(*frames[side], border, bound_extent(ll::width_pixels(this, border)));
    }
}

int block::get_min_width(view* v) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int64_t w = 0;
    if (ll::is_set(r.width) && !intrinsic_width(this, v, r.width, w))
        w = ll::pixels_x(this, r.width, parent ? parent->content_size.width : 0);
    if (ll::is_set(r.min_width)) {
        int64_t m = width_limit(this, v, r.min_width, 0, percentage::as_zero);
        if (m > w) w = m;
    }
    if (ll::is_set(r.max_width)) {
        int64_t m = width_limit(this, v, r.max_width, 0, percentage::as_zero);
        if (m < w) w = m;
    }
    if (ll::overflow_above(r.overflow_x, 0)) return bound_extent(w);
    return at_least(w, min_intrinsic_width(v));
}

// A min-height given as a length replaces the height, as a max-height does in get_max_height.
int block::get_min_height(view* v) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int64_t h = 0;
    if (ll::is_set(r.height)) h = height_size(this, v, r.height);
    if (ll::is_set(r.min_height))
        apply_height_limit(this, v, r.min_height, &block::max_intrinsic_height, h);
    if (ll::overflow_above(r.overflow_y, 0)) return bound_extent(h);
    return at_least(h, ll::cache_or_zero(intrinsic[intrinsic_height]));
}

// A percentage width leaves the default; the max-width can only lower the result.
int block::get_max_width(view* v, bool use_width, int fallback) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int64_t w = fallback;
    if (use_width && ll::is_set(r.width) && !ll::is_percent(r.width) &&
        !intrinsic_width(this, v, r.width, w, keyword_max_intrinsic))
        w = ll::width_pixels(this, r.width);
    if (ll::is_set(r.max_width)) {
        int64_t m = 0;
        if (!intrinsic_width(this, v, r.max_width, m)) m = ll::width_pixels(this, r.max_width);
        if (m < w) w = m;
    }
    return int(w);
}

// A max-height given as a length replaces the height, whether larger or smaller; 0 gives the
// default.
int block::get_max_height(view* v, bool use_height, int fallback) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int64_t h = 0;
    if (use_height && ll::is_set(r.height)) h = height_size(this, v, r.height);
    if (ll::is_set(r.max_height))
        apply_height_limit(this, v, r.max_height, &block::max_intrinsic_height, h);
    return h == 0 ? fallback : int(h);
}

int block::get_style_min_width(view* v, bool use_width) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int container = parent ? parent_box_size().width : client_width(v);
    int64_t w = 0;
    if (use_width && ll::is_set(r.width) && !ll::is_percent(r.width) &&
        !intrinsic_width(this, v, r.width, w))
        w = ll::pixels_x(this, r.width, container);
    if (ll::is_set(r.min_width)) {
        int64_t m = width_limit(this, v, r.min_width, container, percentage::of_base);
        if (m > w) w = m;
    }
    if (ll::overflow_above(r.overflow_x, 0)) return bound_extent(w);
    return at_least(w, ll::cache_or_zero(intrinsic[intrinsic_min_width]));
}

// Both intrinsic keywords of min-height measure the min-intrinsic height here.
int block::get_style_min_height(view* v, bool use_height) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int64_t h = 0;
    if (use_height && ll::is_set(r.height)) h = height_size(this, v, r.height);
    if (ll::is_set(r.min_height))
        apply_height_limit(this, v, r.min_height, &block::min_intrinsic_height, h);
    if (ll::overflow_above(r.overflow_y, 0)) return bound_extent(h);
    return at_least(h, ll::cache_or_zero(intrinsic[intrinsic_height]));
}

int block::get_declared_width(view* v, int container_width) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int64_t w = 0, lo = 0, hi = 0x7fffffff;
    if (ll::is_set(r.width) && !intrinsic_width(this, v, r.width, w)) {
        if (ll::is_flex(r.width)) {
            if (ll::floats(r)) hi = max_intrinsic_width(v);
        } else {
            w = ll::pixels_x(this, r.width, container_width);
        }
    }
    if (ll::is_set(r.min_width) &&
        !intrinsic_width(this, v, r.min_width, lo, keyword_min_intrinsic))
        lo = ll::pixels_x(this, r.min_width, container_width);
    if (ll::is_set(r.max_width) &&
        !intrinsic_width(this, v, r.max_width, hi, keyword_max_intrinsic))
        hi = ll::pixels_x(this, r.max_width, container_width);
    if (!ll::overflow_above(r.overflow_x, 0)) {
        int content = ll::cache_or_zero(intrinsic[intrinsic_min_width]);
        if (content > w) w = content;
    }
    if (w > hi) w = hi;
    if (w < lo) w = lo;
    return bound_extent(w);
}

int block::outer_extent(view* v) {
    int64_t total = get_min_width(v);
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    const int32_t margin[2] = {margins.left, margins.right};
    const int32_t border[2] = {borders.left, borders.right};
    const int32_t padding[2] = {paddings.left, paddings.right};
    const int sides[2] = {side_left, side_right};
    for (int i = 0; i < 2; ++i) {
        if (!ll::is_flex(r.margin[sides[i]]) && margin[i] < 0) total += margin[i];
        if (!ll::is_flex(r.border_width[sides[i]])) total += border[i];
        if (!ll::is_flex(r.padding[sides[i]])) total += padding[i];
    }
    return bound_layout(total);
}

block* block::scrolling_container(view* v, bool include_self) {
    block* e = include_self ? this : containing_block(v);
    while (e) {
        tool::handle<html::style> s =
            e->is_style_unresolved() && !v ? tool::handle<html::style>(e->style) : e->get_style(v);
        int32_t x = s->rect.overflow_x == UNDEFINED_INT ? 0 : s->rect.overflow_x;
        int32_t y = s->rect.overflow_y == UNDEFINED_INT ? 0 : s->rect.overflow_y;
        if ((x > y ? x : y) > overflow_visible || e->is_out_of_flow(v)) return e;
        e = e->containing_block(v);
    }
    return get_document();
}

int block::scroll_into_view(view* v, block* descendant, int option1, int option2) {
    if (!v || !descendant) return 0;
    return services_of(v)->scroll_into_view_now(this, descendant->margin_box_in_view(v),
                                                option1 != 0, option2);
}

bool block::fits_in_ancestors(view* v) {
    gool::rect box = margin_box(v);
    for (block* a = parent; a; a = a->parent) {
        gool::rect content = a->content_rect(v);
        if (content.width() < box.width() || content.height() < box.height()) return false;
        if (a->flags & sized_externally) return true;
    }
    return true;
}

bool block::is_rect_visible(view* v, gool::rect& area) {
    area = area + position_in_view(v);
    block* current = this;
    while (current) {
        block* container = current->scrolling_container(v, false);
        if (container && container != current) {
            area = area & (container->visible_area(v) + container->position_in_view(v));
            if (area.is_empty()) return false;
            current = container;
        } else {
            current = current->parent;
        }
    }
    return !area.is_empty();
}

} // namespace html
