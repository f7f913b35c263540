// Fitting an element into a given box: a border-box width or height shared among the borders,
// paddings and content, and the vertical placement inside a given height with the margins,
// aligned by the parent's vertical-align.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"

namespace html {

namespace ll = layout_lengths;

namespace {

// Any other value of vertical_align adds nothing to the offset in place_in_height, so the box
// stays at the top; align_baseline falls in that group too.
enum vertical_align_code : int32_t {
    align_middle = 32,
    align_bottom = 48,
    align_baseline = 64,
};

// Tells the fitting methods who takes the spare room: with one flex edge the content gets weight 0
// and the edges grow, with none the content gets weight 100.
bool any_flex(const size_value& a, const size_value& b, const size_value& c, const size_value& d) {
    return ll::is_flex(a) || ll::is_flex(b) || ll::is_flex(c) || ll::is_flex(d);
}

// Computes the edges again against the bases for the vertical axis only: the horizontal ones
// keep what the width pass, fit_width or the parent's flow shared among their flex lengths,
// which computing them again would turn back to 0.
void refresh_vertical_edges(block& e, view* v, int width_base, int height_base) {
    // compute_box_edges writes all four sides, so the left and right values have to be saved
    // before the call and put back after it.
    const int32_t margin_left = e.margins.left, margin_right = e.margins.right;
    const int32_t border_left = e.borders.left, border_right = e.borders.right;
    const int32_t padding_left = e.paddings.left, padding_right = e.paddings.right;
    e.compute_box_edges(v, width_base, height_base);
    e.margins.left = margin_left;
    e.margins.right = margin_right;
    e.borders.left = border_left;
    e.borders.right = border_right;
    e.paddings.left = padding_left;
    e.paddings.right = padding_right;
}

} // namespace

// Shares a border-box width among five parts, then lays out the content at the result. The margins
// are not among the parts. With width 200, borders of 1 and paddings of 10, the edges use 22 and
// leave 178 for the content, provided its minimum and maximum allow that.
void block::fit_width(view* v, int width) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int32_t f = any_flex(r.border_width[side_left], r.padding[side_left], r.padding[side_right],
                         r.border_width[side_right])
                    ? 0
                    : 100;
    // Without an overflow_x above 0 the content may not shrink under its minimum intrinsic width;
    // with one the floor is 0.
    int32_t least = ll::overflow_above(r.overflow_x, 0) ? 0 : min_intrinsic_width(v);
    flex_distributor_fixed d;
    auto edge = [&](const size_value& length, bool extent) {
        // The pixels come from the style and not from the stored edges, so a flex edge does not
        // start from the share an earlier pass gave it.
        int32_t px = ll::width_pixels(this, length);
        d.add(extent ? bound_extent(px) : px, 0, ll::flex_weight(length), 0);
    };
    edge(r.border_width[side_left], true);
    edge(r.padding[side_left], true);
    d.add(least, bound_extent(get_max_width(v, true, 0)), f, 0);
    edge(r.padding[side_right], true);
    edge(r.border_width[side_right], true);
    d.distribute(width, true);
    // The result indices follow the order of the add calls above, so a part added or moved there
    // must be moved here too.
    borders.left = bound_extent(d[0].result);
    paddings.left = bound_extent(d[1].result);
    int64_t content = d[2].result;
    paddings.right = bound_extent(d[3].result);
    borders.right = bound_extent(d[4].result);
    // A negative margin lets the box reach past the given width, so its size is added to the
    // content: 178 with a left margin of -10 becomes 188. The sum is kept in 64 bits until
    // bound_extent narrows it.
    if (margins.left < 0) content -= margins.left;
    if (margins.right < 0) content -= margins.right;
    content_size.width = bound_extent(content);
    // Comes last because the content has to be laid out at the final width.
    layout_content_if_needed(v);
}

void block::fit_height(view* v, int height) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    // The vertical edges are resolved against the parent's content box, against the view's client
    // area for a root, and against 0 when there is neither parent nor view.
    if (parent)
        refresh_vertical_edges(*this, v, parent->content_size.width, parent->content_size.height);
    else if (v)
        refresh_vertical_edges(*this, v, services_of(v)->client_size().width,
                               services_of(v)->client_size().height);
    else
        refresh_vertical_edges(*this, v, 0, 0);
    int32_t f = any_flex(r.border_width[side_top], r.padding[side_top], r.padding[side_bottom],
                         r.border_width[side_bottom])
                    ? 0
                    : 100;
    int32_t least = ll::overflow_above(r.overflow_y, 0) ? 0 : min_intrinsic_height(v);
    flex_distributor_fixed d;
    // Unlike fit_width, this reads the stored edges, which refresh_vertical_edges has just
    // computed from the style.
    d.add(borders.top, 0, ll::flex_weight(r.border_width[side_top]), 0);
    d.add(paddings.top, 0, ll::flex_weight(r.padding[side_top]), 0);
    d.add(least, bound_extent(get_max_height(v, true, 0)), f, 0);
    d.add(paddings.bottom, 0, ll::flex_weight(r.padding[side_bottom]), 0);
    d.add(borders.bottom, 0, ll::flex_weight(r.border_width[side_bottom]), 0);
    d.distribute(height, true);
    borders.top = bound_extent(d[0].result);
    paddings.top = bound_extent(d[1].result);
    int64_t h = d[2].result;
    paddings.bottom = bound_extent(d[3].result);
    borders.bottom = bound_extent(d[4].result);
    // As in fit_width, a negative margin enlarges the content by its size; positive margins are
    // not subtracted here.
    if (margins.top < 0) h -= margins.top;
    if (margins.bottom < 0) h -= margins.bottom;
    set_height(v, bound_extent(h));
}

// Shares the given height among five parts, or seven when with_margins is set, then puts whatever
// remains above the box according to the vertical alignment. It writes only the y of
// content_origin; the x is the caller's to set.
void block::place_in_height(view* v, int height, bool with_margins, int y_origin) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    int32_t f = ll::flex_weight(r.height);
    int32_t h = used_height(v, height);
    refresh_vertical_edges(*this, v, parent ? parent->content_size.width : 0, height);
    flex_distributor_fixed d;
    if (with_margins) d.add(margins.top, 0, ll::flex_weight(r.margin[side_top]), 0);
    d.add(borders.top, 0, ll::flex_weight(r.border_width[side_top]), 0);
    d.add(paddings.top, 0, ll::flex_weight(r.padding[side_top]), 0);
    // The used height goes in as the content's minimum, so the content grows beyond it only when
    // the height itself is a flex length.
    d.add(h, bound_extent(get_max_height(v, true, 0)), f, 0);
    d.add(paddings.bottom, 0, ll::flex_weight(r.padding[side_bottom]), 0);
    d.add(borders.bottom, 0, ll::flex_weight(r.border_width[side_bottom]), 0);
    if (with_margins) d.add(margins.bottom, 0, ll::flex_weight(r.margin[side_bottom]), 0);
    d.distribute(height, true);
    // A running index is needed because the first part varies: borders.top is result 1 with
    // margins and result 0 without.
    int i = 0;
    // Margins may be negative, so they pass through bound_layout, while the other parts pass
    // through bound_extent.
    if (with_margins) margins.top = bound_layout(d[i++].result);
    borders.top = bound_extent(d[i++].result);
    paddings.top = bound_extent(d[i++].result);
    int32_t placed = bound_extent(d[i++].result);
    paddings.bottom = bound_extent(d[i++].result);
    borders.bottom = bound_extent(d[i++].result);
    if (with_margins) margins.bottom = bound_layout(d[i++].result);
    int64_t free = d.free_space;

    int64_t y = y_origin;
    // When the margins were not shared, a positive top margin is left out of the position, but a
    // negative one still pulls the box up.
    if (with_margins || margins.top < 0) y += margins.top;
    y += borders.top + paddings.top;
    int32_t align = 0;
    // The alignment belongs to the parent's style. A root has no parent to ask, so it uses its own
    // value, with 0 and unset read as baseline.
    if (parent)
        align = resolved_style(parent, v).rect.vertical_align;
    else
        align = r.vertical_align == 0 || r.vertical_align == UNDEFINED_INT ? align_baseline
                                                                           : r.vertical_align;
    // With y_origin 0, top margin 5, border 1 and padding 4, y is 10; a free space of 20 makes it
    // 20 for middle and 30 for bottom.
    if (align == align_middle)
        y += free / 2;
    else if (align == align_bottom)
        y += free;
    content_origin.y = bound_layout(y);
    set_height(v, placed);
}

} // namespace html
