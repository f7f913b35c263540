// Sizes limited by the style: preferred, minimal and maximal widths and heights, and the outer
// sizes that add margins, borders and paddings. Lengths convert to pixels through the style's
// length conversions.
#include "css/html_style.h"
#include "dom/html_element.h"

namespace html {

namespace {

// Works out the widths and heights an element asks for, from its style, its measured content and
// its frame. width_of and height_of turn one style value into pixels, the preferred, minimal and
// maximal methods combine such values with the style limits and the content, and the outer methods
// add the frame from frame_of. A flex length adds nothing, either as a size or as a part of the
// frame. Margins, borders, paddings and stored intrinsic sizes are read as they stand on the
// element, so they must be up to date before these methods are called.
int32_t defined_or_zero(int32_t v) {
    return v == UNDEFINED_SIZE ? 0 : v;
}

// An unset overflow and the value 0 both answer false, and the callers then let the content push
// the box beyond its styled size.
bool scrolls_or_clips(int32_t overflow) {
    return overflow != UNDEFINED_INT && overflow > 0;
}

// The base for the length conversion is the parent's content width as it stands at the time of the
// call; an element without a parent gets 0.
int parent_width(block* e) {
    return e->parent ? e->parent->content_size.width : 0;
}
int parent_height(block* e) {
    return e->parent ? e->parent->content_size.height : 0;
}

// auto and none: no size of their own.
bool is_sizeless_keyword(const length_value& l) {
    return l.is_keyword(keyword_auto) || l.is_keyword(keyword_none);
}

// A width value of the style: the intrinsic keywords measure the element, a length its pixels
// (flex shares count 0).
int width_of(block* e, view* v, const size_value& s) {
    if (s.primary.is_keyword(keyword_max_intrinsic)) return e->max_content_width(v);
    if (s.primary.is_keyword(keyword_min_intrinsic)) return e->min_content_width_cached(v);
    if (is_sizeless_keyword(s.primary) || s.primary.unit == unit_flex) return 0;
    return s.primary.element_pixels_x(e, parent_width(e));
}

int height_of(block* e, view* v, const size_value& s) {
    // The max keyword takes the cached content height and the min keyword the one from
    // content_height_at_width. used_min_content_height and outer_max_height pair them the same
    // way, so keep the three in step.
    if (s.primary.is_keyword(keyword_max_intrinsic)) return e->content_height_cached(v);
    if (s.primary.is_keyword(keyword_min_intrinsic)) return e->content_height_at_width(v);
    if (is_sizeless_keyword(s.primary) || s.primary.unit == unit_flex) return 0;
    return s.primary.element_pixels_y(e, parent_height(e));
}

bool is_flex(const size_value& s) {
    return s.primary.unit == unit_flex;
}

// The used margin, border and padding of two sides, leaving out the parts whose style length
// is a flex length; margins only when negative when asked.
int frame_of(block* e, view* v, int first, int second, bool negative_margins_only) {
    const rect_style& r = e->get_style(v)->rect;
    // Each side sums its own margin, border and padding. With margins -5 and 10, borders 1 and
    // paddings 3, the sides give -1 and 14, so 13 in all; with negative_margins_only the 10 drops
    // out and the result is -1 + 4 = 3.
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
        int total = 0;
        // The style decides whether a part is a flex length, but the amount comes from the
        // element's used edges.
        if (!is_flex(r.margin[which]) && (!negative_margins_only || margin < 0)) total += margin;
        if (!is_flex(r.border_width[which])) total += border;
        if (!is_flex(r.padding[which])) total += padding;
        return total;
    };
    return side(first) + side(second);
}

} // namespace

// The order of the steps sets who wins: the minimum overrides the maximum, and the content
// overrides both unless the overflow scrolls or clips. Width 300, maximum 200 and minimum 250 give
// 200, then 250; a max-content width of 280 with unset overflow lifts that to 280.
int block::preferred_width_in_view(view* v) {
    const rect_style& r = get_style(v)->rect;
    int w = width_of(this, v, r.width);
    if (!r.max_width.is_undefined()) {
        int limit = width_of(this, v, r.max_width);
        if (w > limit) w = limit;
    }
    if (!r.min_width.is_undefined()) {
        int least = width_of(this, v, r.min_width);
        if (w < least) w = least;
    }
    if (!scrolls_or_clips(r.overflow_x)) {
        int content = max_content_width(v);
        if (w < content) w = content;
    }
    return w;
}

// Without a view there is nothing to resolve the style against, and the answer is 0.
int block::preferred_width() {
    view* v = get_view();
    return v ? preferred_width_in_view(v) : 0;
}

int block::preferred_height_in_view(view* v) {
    const rect_style& r = get_style(v)->rect;
    int h = height_of(this, v, r.height);
    if (!r.min_height.is_undefined()) {
        int least = height_of(this, v, r.min_height);
        if (h < least) h = least;
    }
    if (!scrolls_or_clips(r.overflow_y)) {
        // The content height is taken from the stored intrinsic value and not measured here; while
        // it is undefined it counts as 0 and leaves h alone.
        int content = defined_or_zero(intrinsic[intrinsic_height]);
        if (h < content) h = content;
    }
    return h;
}

int block::preferred_height() {
    view* v = get_view();
    return v ? preferred_height_in_view(v) : 0;
}

// The fallback stands in for a width that is ignored, missing or not positive, and the maximum
// limits the fallback too: no width, fallback 500 and maximum 320 give 320. Callers that pass 0
// use the result to see whether the style gives a width at all.
int block::max_width_from_style(view* v, bool use_width, int fallback) {
    const rect_style& r = get_style(v)->rect;
    int w = use_width ? width_of(this, v, r.width) : 0;
    if (w <= 0) w = fallback;
    if (!r.max_width.is_undefined()) {
        int limit = width_of(this, v, r.max_width);
        if (w > limit) w = limit;
    }
    return w;
}

int block::max_height_from_style(view* v, bool use_height, int fallback) {
    const rect_style& r = get_style(v)->rect;
    int h = use_height ? height_of(this, v, r.height) : 0;
    if (h <= 0) h = fallback;
    if (!r.max_height.is_undefined()) {
        int limit = height_of(this, v, r.max_height);
        if (h > limit) h = limit;
    }
    return h;
}

// The maximum is not consulted. A width of 100 with a minimum of 80 stays 100, and a stored
// intrinsic minimal width of 140 raises it to 140 when the overflow neither scrolls nor clips.
int block::min_width_from_style(view* v, bool use_width) {
    const rect_style& r = get_style(v)->rect;
    int w = use_width ? width_of(this, v, r.width) : 0;
    if (w < 0) w = 0;
    if (!r.min_width.is_undefined()) {
        int least = width_of(this, v, r.min_width);
        if (w < least) w = least;
    }
    if (!scrolls_or_clips(r.overflow_x)) {
        int content = defined_or_zero(intrinsic[intrinsic_min_width]);
        if (w < content) w = content;
    }
    return w;
}

int block::min_height_from_style(view* v, bool use_height) {
    const rect_style& r = get_style(v)->rect;
    int h = use_height ? height_of(this, v, r.height) : 0;
    if (h < 0) h = 0;
    if (!r.min_height.is_undefined()) {
        int least = height_of(this, v, r.min_height);
        if (h < least) h = least;
    }
    if (!scrolls_or_clips(r.overflow_y)) {
        int content = defined_or_zero(intrinsic[intrinsic_height]);
        if (h < content) h = content;
    }
    return h;
}

// From overflow_scroll upwards the style sizes decide, the larger of the two winning. Otherwise a
// styled width may not fall below the max-content width (100 against content of 160 gives 160),
// and without a styled width the min-content width is used.
int block::used_min_content_width(view* v) {
    int32_t overflow = get_style(v)->rect.overflow_x;
    if (overflow != UNDEFINED_INT && overflow >= overflow_scroll) {
        int a = min_width_from_style(v, true), b = max_width_from_style(v, true, 0);
        return a > b ? a : b;
    }
    int w = max_width_from_style(v, true, 0);
    // A result of 0 means that the style gives no positive width, or that its maximum brings it
    // down to 0.
    if (w != 0) {
        int content = max_content_width(v);
        return w > content ? w : content;
    }
    return min_content_width_cached(v);
}

// Follows used_min_content_width for the vertical axis; a styled height is kept from falling below
// content_height_cached.
int block::used_min_content_height(view* v) {
    int32_t overflow = get_style(v)->rect.overflow_y;
    if (overflow != UNDEFINED_INT && overflow >= overflow_scroll) {
        int a = min_height_from_style(v, true), b = max_height_from_style(v, true, 0);
        return a > b ? a : b;
    }
    int h = max_height_from_style(v, true, 0);
    if (h != 0) {
        int content = content_height_cached(v);
        return h > content ? h : content;
    }
    return content_height_at_width(v);
}

int block::outer_min_width(view* v) {
    return used_min_content_width(v) + frame_of(this, v, side_left, side_right, false);
}

int block::outer_min_height(view* v) {
    return used_min_content_height(v) + frame_of(this, v, side_top, side_bottom, false);
}

// Positive margins are left out while negative ones still shorten the box. For a height of 40 with
// margins 8 and -3 and no border or padding this gives 37, where outer_min_height gives 45.
int block::outer_min_height_negative_margins(view* v) {
    return used_min_content_height(v) + frame_of(this, v, side_top, side_bottom, true);
}

int block::outer_max_width(view* v) {
    // The max-content width is measured on each call, even when the styled width then takes its
    // place.
    return max_width_from_style(v, true, max_content_width(v)) +
           frame_of(this, v, side_left, side_right, false);
}

int block::outer_max_height(view* v) {
    return max_height_from_style(v, true, content_height_cached(v)) +
           frame_of(this, v, side_top, side_bottom, false);
}

} // namespace html
