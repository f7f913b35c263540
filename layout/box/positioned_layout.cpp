// Positioned elements: the container against whose padding box they are placed, and their
// placement from left, top, right and bottom, by one side, by both, or by sharing the
// container's width or height when a side is a flex length.
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"

namespace html {

namespace ll = layout_lengths;

namespace {

// An unset side counts as auto, so the placement rules below treat a missing offset and the
// keyword alike wherever they call this.
bool is_auto_side(const size_value& s) {
    return !ll::is_set(s) || ll::is_keyword(s, keyword_auto);
}

} // namespace

// The tests run from the most special case down: popups and out-of-flow elements go to the view's
// root element (the document when there is none), fixed ones to the document, and the rest to the
// nearest ancestor that qualifies.
block* block::positioning_container(view* v) {
    if (state.has(STATE_POPUP) || is_out_of_flow(v)) {
        if (v && services_of(v)->root_element()) return services_of(v)->root_element();
        return get_document();
    }
    if (parent && is_position_fixed(v)) return get_document();
    for (block* p = parent; p; p = p->parent) {
        // An ancestor without a parent is taken whatever its style, so the walk cannot run off the
        // top; the return after the loop serves only an element that has no parent itself.
        if (!p->parent || p->is_positioned(v) || p->class_number() == class_document ||
            p->state.has(STATE_POPUP) || (p->flags & sized_externally))
            return p;
        tool::handle<html::style> s = p->get_style(v);
        int32_t x = s->rect.overflow_x == UNDEFINED_INT ? 0 : s->rect.overflow_x;
        int32_t y = s->rect.overflow_y == UNDEFINED_INT ? 0 : s->rect.overflow_y;
        // The larger of the two overflow codes decides, so a code above 0 on one axis is enough to
        // make an unpositioned ancestor the container.
        if ((x > y ? x : y) > 0) return p;
    }
    return get_document();
}

// Settles the horizontal axis first, then lays out the content, then settles the vertical axis.
// Each axis picks its rule by which of its two sides are flex, set or auto, and ends by storing
// the content origin and size.
void block::layout_positioned(view* v) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    block* c = positioning_container(v);

    // Into C's content coordinates.
    int64_t ox0 = static_position.x, oy0 = static_position.y;
    // The static position is moved outwards by the content origin of each ancestor below the
    // container: a static x of 5 in a parent whose origin is 10 becomes 15. These values survive
    // where no side rule replaces them.
    for (block* a = parent; a && a != c; a = a->parent) {
        ox0 += a->content_origin.x;
        oy0 += a->content_origin.y;
    }
    int64_t x = bound_layout(ox0), y = bound_layout(oy0);

    gool::rect p = c ? c->content_rect(v) : gool::rect();
    bool inline_para = c && c->is_para() && c->is_inline();
    if (c && !inline_para) {
        // Widens the content rectangle to the padding box; an inline paragraph's rectangle is used
        // as it is.
        p.left = bound_layout(int64_t(p.left) - c->paddings.left);
        p.top = bound_layout(int64_t(p.top) - c->paddings.top);
        p.right = bound_layout(int64_t(p.right) + c->paddings.right);
        p.bottom = bound_layout(int64_t(p.bottom) + c->paddings.bottom);
    }
    // The rectangle's right and bottom edges are inclusive, hence the 1: left -10 and right 109
    // give a width of 120. An inverted rectangle gives 0.
    int32_t pw = bound_extent(int64_t(p.right) - p.left + 1);
    int32_t ph = bound_extent(int64_t(p.bottom) - p.top + 1);

    size_value sl = r.left, st = r.top, sr = r.right, sb = r.bottom;
    uint32_t mapping = mapping_field_code(s->chars.mapping, mapping_layout);
    if (mapping == mapping_left_to_right) {
        size_value t = sl;
        sl = sr;
        sr = t;
    } else if (mapping == mapping_top_to_right) {
        // All four sides move round by one place, so the old values are copied before any is
        // overwritten. The copies change, never the style.
        size_value old_l = sl, old_t = st, old_r = sr, old_b = sb;
        st = old_l;
        sl = old_b;
        sb = old_r;
        sr = old_t;
    }

    width_pass(v, parent ? parent->content_size.width : 0,
               parent ? parent->content_size.height : 0);

    int64_t ox = (margins.left < 0 ? margins.left : 0) + int64_t(borders.left) + paddings.left;
    int64_t rx =
        int64_t(borders.right) + paddings.right + (margins.right < 0 ? -int64_t(margins.right) : 0);
    int64_t oy = (margins.top < 0 ? margins.top : 0) + int64_t(borders.top) + paddings.top;
    int64_t by = int64_t(borders.bottom) + paddings.bottom +
                 (margins.bottom < 0 ? -int64_t(margins.bottom) : 0);

    // Horizontal placement.
    if (ll::is_flex(sl) || ll::is_flex(sr)) {
        // An auto width competes with weight 100. With left also at 100, the other parts 0 and 300
        // to share, left and width get 150 each.
        int32_t f = is_auto_side(r.width) ? 100 : ll::flex_weight(r.width);
        flex_distributor_fixed d;
        // The order of the seven adds fixes the indexes read back below (0 left, 3 width, 6
        // right), and seven is all this distributor can hold.
        d.add(ll::width_pixels(this, sl), 0, ll::flex_weight(sl), 0);
        d.add(borders.left, 0, ll::flex_weight(r.border_width[side_left]), 0);
        d.add(paddings.left, 0, ll::flex_weight(r.padding[side_left]), 0);
        int32_t most = get_max_width(v, true, 0x7fffffff);
        // The distributor reads a maximum of 0 as unbounded, so the no-limit value is turned into
        // 0.
        d.add(get_min_width(v), most >= 0x7fffffff ? 0 : bound_extent(most), f, 0);
        d.add(paddings.right, 0, ll::flex_weight(r.padding[side_right]), 0);
        d.add(borders.right, 0, ll::flex_weight(r.border_width[side_right]), 0);
        d.add(ll::width_pixels(this, sr), 0, ll::flex_weight(sr), 0);
        if (d.total_weight == 0) {
            content_size.width = get_declared_width(v, pw);
        } else {
            d.distribute(pw, true);
            // Borders and paddings can carry weight too, so their shares are stored before x is
            // summed from them; ox still holds the earlier edges and is not used here.
            borders.left = bound_extent(d[1].result);
            paddings.left = bound_extent(d[2].result);
            content_size.width = bound_extent(d[3].result);
            paddings.right = bound_extent(d[4].result);
            borders.right = bound_extent(d[5].result);
            // Measured from P's left edge, as the other rules are.
            x = int64_t(p.left) + d[0].result + borders.left + paddings.left;
        }
    } else if (ll::is_set(sl) && is_auto_side(sr)) {
        x = p.left + int64_t(ll::width_pixels(this, sl)) + ox;
        int32_t least = get_min_width(v);
        if (least > content_size.width) content_size.width = least;
    } else if (is_auto_side(sl) && ll::is_set(sr)) {
        // Counts back from the inclusive right edge: with right edge 299, offset 10, no edges and
        // width 100, x is 190 and the content covers 190 to 289.
        x = int64_t(p.right) - rx - ll::width_pixels(this, sr) - content_size.width + 1;
        int32_t least = get_min_width(v);
        if (least > content_size.width) content_size.width = least;
    } else if (is_auto_side(sl) && !ll::is_set(sr)) {
        // The static x stays.
    } else {
        // Both sides are lengths here, so the width fills the gap: edges 0 to 299 with left 10 and
        // right 20 give x 10 and width 270. A larger declared width wins and runs past the right
        // offset.
        x = p.left + int64_t(ll::width_pixels(this, sl)) + ox;
        int64_t w = int64_t(p.right) - rx - ll::width_pixels(this, sr) - x + 1;
        int64_t least = declared_width_in_container(v);
        content_size.width = bound_extent(w > least ? w : least);
    }
    content_origin.x = bound_layout(x);

    // Needs the final width and comes before the vertical rules, since a height that follows the
    // content depends on how it breaks at that width.
    layout_content_if_needed(v);

    // Vertical placement.
    bool vertical_flex = ll::is_flex(r.height) || ll::is_flex(r.margin[side_top]) ||
                         ll::is_flex(r.margin[side_bottom]) ||
                         ll::is_flex(r.border_width[side_top]) ||
                         ll::is_flex(r.border_width[side_bottom]) ||
                         ll::is_flex(r.padding[side_top]) || ll::is_flex(r.padding[side_bottom]);
    if (ll::is_flex(st) || ll::is_flex(sb)) {
        flex_distributor_fixed d;
        d.add(ll::height_pixels(this, st), 0, ll::flex_weight(st), 0);
        d.add(borders.top, 0, ll::flex_weight(r.border_width[side_top]), 0);
        d.add(paddings.top, 0, ll::flex_weight(r.padding[side_top]), 0);
        int32_t most = get_max_height(v, true, 0x7fffffff);
        // Unlike an auto width, an auto height has no weight: it enters as a fixed part of the
        // minimum height.
        d.add(get_min_height(v), most >= 0x7fffffff ? 0 : bound_extent(most),
              ll::flex_weight(r.height), 0);
        d.add(paddings.bottom, 0, ll::flex_weight(r.padding[side_bottom]), 0);
        d.add(borders.bottom, 0, ll::flex_weight(r.border_width[side_bottom]), 0);
        d.add(ll::height_pixels(this, sb), 0, ll::flex_weight(sb), 0);
        if (d.total_weight == 0) {
            content_size.height = used_height(v, ph);
        } else {
            // In percent mode weights that total less than 100 leave space over: a lone top weight
            // of 50 in 200 pixels, with the fixed parts 0, takes 100.
            d.distribute(ph, true);
            borders.top = bound_extent(d[1].result);
            paddings.top = bound_extent(d[2].result);
            content_size.height = bound_extent(d[3].result);
            paddings.bottom = bound_extent(d[4].result);
            borders.bottom = bound_extent(d[5].result);
            y = int64_t(p.top) + d[0].result + borders.top + paddings.top;
        }
        content_origin.y = bound_layout(y);
        apply_height(v, content_size.height);
        return;
    }
    int32_t h = used_height_in_container(v);
    // Stays true while the height comes from the element itself; filling between two set sides
    // clears it, and the flex parts are then not shared out again at the end.
    bool ruled = true;
    if (ll::is_set(st) && is_auto_side(sb)) {
        y = p.top + int64_t(ll::height_pixels(this, st)) + oy;
        content_size.height = h;
    } else if (is_auto_side(st) && ll::is_set(sb)) {
        y = int64_t(p.bottom) - by - ll::height_pixels(this, sb) - h + 1;
        content_size.height = h;
    } else if (is_auto_side(st) && !ll::is_set(sb)) {
        content_size.height = h;
    } else {
        ruled = false;
        y = p.top + int64_t(ll::height_pixels(this, st)) + oy;
        // As on the horizontal axis, but the floor is the minimum height: edges 0 to 199 with top
        // 20 and bottom 30 fill 150.
        int64_t fill = int64_t(p.bottom) - by - ll::height_pixels(this, sb) - y + 1;
        int64_t least = get_min_height(v);
        content_size.height = bound_extent(fill > least ? fill : least);
    }
    content_origin.y = bound_layout(y);
    if (ruled && vertical_flex) {
        // The element's own vertical parts share its outer height; it keeps the rule's y.
        int32_t keep = content_origin.y;
        // The height passed includes the edges: content 100 with borders of 2, paddings of 5 and
        // no negative margins makes 114.
        place_in_height(v, bound_extent(int64_t(content_size.height) + by + oy), false, 0);
        content_origin.y = keep;
        return;
    }
    apply_height(v, content_size.height);
}

} // namespace html
