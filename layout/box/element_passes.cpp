// The width and height passes of an element box: the width pass with its flex sharing of the
// box parts, the horizontal flex pass after the content layout, the used height against a
// height base, the bases of percentage heights, and applying the height.
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"
#include "dom/view_services.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "style_script/html_animator.h"

namespace html {

namespace ll = layout_lengths;

namespace {

// Stands for no upper limit in width_pass and used_height. The distributor spells the same thing
// as 0, so width_pass translates it before adding the content part.
constexpr int32_t unbounded = 0x7fffffff;

// lo when lo >= hi, hi when w > hi, lo when w < lo, else w.
int64_t clamp_size(int64_t w, int64_t lo, int64_t hi) {
    // This test comes first so that the lower limit wins when the limits cross: w 50 with lo 80
    // and hi 60 gives 80.
    if (lo >= hi) return lo;
    if (w > hi) return hi;
    if (w < lo) return lo;
    return w;
}

// Marks the ancestors, from the parent up to the first one already marked, as holding a
// descendant whose width depends on theirs.
void mark_percent_dependents(block* e) {
    for (block* a = e->parent; a && !(a->flags & percent_dependents); a = a->parent)
        a->flags |= percent_dependents;
}

// The document element's content box: the base of fixed elements.
gool::size document_root_size(block* e) {
    document* d = e->get_document();
    // An element outside a document gets a default size as its base.
    return d ? d->content_size : gool::size();
}

// The seven horizontal box parts of an element into a distributor, in their order.
void add_horizontal_parts(flex_distributor& d, block* e, const rect_style& r, bool flex_edges,
                          int width_base, int content_min, int content_max, int content_weight,
                          int content_base) {
    // The used pixels are the part's minimum. When flex_edges is false the weight and secondary
    // value are 0, so the edge takes no share and keeps its pixels.
    auto edge = [&](int32_t used, const size_value& length) {
        d.add(used, 0, flex_edges ? ll::flex_weight(length) : 0,
              flex_edges ? ll::secondary_x(e, length, width_base) : 0);
    };
    edge(e->margins.left, r.margin[side_left]);
    edge(e->borders.left, r.border_width[side_left]);
    edge(e->paddings.left, r.padding[side_left]);
    d.add(content_min, content_max, content_weight, content_base);
    edge(e->paddings.right, r.padding[side_right]);
    edge(e->borders.right, r.border_width[side_right]);
    edge(e->margins.right, r.margin[side_right]);
}

// Reads the seven results back in the order add_horizontal_parts and horizontal_flex_pass add
// them: the content is result 3, and the outer two are margins, which may be negative and so use
// bound_layout.
void take_horizontal_results(flex_distributor& d, block* e) {
    e->margins.left = bound_layout(d[0].result);
    e->borders.left = bound_extent(d[1].result);
    e->paddings.left = bound_extent(d[2].result);
    e->content_size.width = bound_extent(d[3].result);
    e->paddings.right = bound_extent(d[4].result);
    e->borders.right = bound_extent(d[5].result);
    e->margins.right = bound_layout(d[6].result);
}

} // namespace

// Finds a preferred width w, limits lo and hi and a flex weight f, clamps the width, then shares
// the base among the box parts. The result tells layout_at whether to share again if the content
// layout changes the width: true after a sharing or for an externally sized element, false
// otherwise.
bool block::width_pass(view* v, int width_base, int height_base) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    // Cleared on every pass; descendants with percentage widths set it again through
    // mark_percent_dependents.
    flags &= ~uint32_t(percent_dependents);
    // The size was given from outside, so only the edges are computed. This must return before
    // content_size is reset below, or that size would be lost.
    if (flags & sized_externally) {
        compute_box_edges(v, width_base, height_base);
        return true;
    }
    // A fixed element is measured against the document's content box, whatever bases the caller
    // passed.
    if (r.position == position_fixed) {
        gool::size root = document_root_size(this);
        width_base = root.width;
        height_base = root.height;
    }
    content_size = gool::size();
    compute_box_edges(v, width_base, height_base);
    int animated = 0;
    // An animated width replaces the whole calculation, including the minimum, the maximum and the
    // flex sharing, and the height is left at 0 for a later step to set.
    if (block_animator* a = dynamic_cast<block_animator*>(animator.ptr()))
        if (a->override_width(v, this, animated)) {
            content_size.width = bound_extent(animated);
            return false;
        }

    int32_t display = r.display;
    bool block_display = display == display_block || display == display_list_item;
    bool floated = ll::floats(r);
    int64_t w = 0, lo = 0, hi = unbounded;
    int32_t f = 0;
    const size_value& width = r.width;
    if (!ll::is_set(width)) {
        if (block_display) {
            // A block with no width keeps w at 0 and grows by weight: in a base of 500 with
            // margins of 10 each, 480 is left for the content.
            f = 100;
        } else if (display == display_inline_block) {
            // Shrinks to its content but not beyond the container: a maximum intrinsic width of
            // 700 in a base of 500 gives 500, unless the minimum is larger.
            hi = width_base;
            w = max_intrinsic_width(v);
        }
    } else if (ll::is_keyword(width, keyword_auto)) {
        if (display == display_inline_block || block_display) {
            // Here w stays 0, so the clamp starts the content at its minimum; a block may then
            // grow by weight up to hi, while an inline block gets no weight.
            hi = max_intrinsic_width(v);
            lo = min_intrinsic_width(v);
            if (block_display) f = 100;
        }
    } else if (ll::is_keyword(width, keyword_min_intrinsic)) {
        w = min_intrinsic_width(v);
    } else if (ll::is_keyword(width, keyword_max_intrinsic)) {
        w = max_intrinsic_width(v);
    } else if (ll::is_flex(width)) {
        f = ll::flex_weight(width);
        // A floated element may flex only as far as its content can use.
        if (floated) hi = max_intrinsic_width(v);
    } else {
        // The ancestors are marked because this width has to be computed again when theirs
        // changes.
        if (ll::is_percent(width)) mark_percent_dependents(this);
        w = ll::width_pixels(this, width);
    }

    const size_value& min_width = r.min_width;
    if (!ll::is_set(min_width)) {
        // With overflow_x above 0 the floor stays as the width branch left it, so content may be
        // wider than its box.
        if (!ll::overflow_above(r.overflow_x, 0)) lo = min_intrinsic_width(v);
    } else if (ll::is_keyword(min_width, keyword_auto) ||
               ll::is_keyword(min_width, keyword_min_intrinsic)) {
        lo = min_intrinsic_width(v);
    } else if (ll::is_keyword(min_width, keyword_max_intrinsic)) {
        lo = max_intrinsic_width(v);
    } else {
        if (ll::is_percent(min_width)) mark_percent_dependents(this);
        lo = ll::width_pixels(this, min_width);
    }

    // Computed in 64 bits, and it may come out negative when the edges exceed the base.
    int64_t available = int64_t(width_base) - margins.left - borders.left - paddings.left -
                        paddings.right - borders.right - margins.right;
    bool positioned_out = r.position == position_absolute || r.position == position_fixed ||
                          r.position == position_popup;
    const size_value& max_width = r.max_width;
    if (!ll::is_set(max_width)) {
        // Floated and out-of-flow elements shrink to fit: the cap is the larger of w and the
        // maximum intrinsic width, but no more than the available space. With an intrinsic width
        // of 300, w 400 and 350 available, hi is 350.
        if (floated || positioned_out) {
            int64_t fit = max_intrinsic_width(v);
            if (w > fit) fit = w;
            hi = fit < available ? fit : available;
        }
    } else if (ll::is_keyword(max_width, keyword_auto)) {
        hi = max_intrinsic_width(v);
        bool flex_margin = ll::is_flex(r.margin[side_left]) || ll::is_flex(r.margin[side_right]);
        // Only tables, floats and elements with a flex side margin keep the intrinsic cap; others
        // may fill the available space.
        if (class_number() != class_table && !floated && !flex_margin) hi = available;
    } else if (ll::is_keyword(max_width, keyword_max_intrinsic)) {
        hi = max_intrinsic_width(v);
    } else if (ll::is_keyword(max_width, keyword_min_intrinsic)) {
        hi = min_intrinsic_width(v);
    } else {
        hi = ll::width_pixels(this, max_width);
    }

    content_size.width = bound_extent(clamp_size(w, lo, hi));
    // Follows the width because used_height compares content_size.width with the minimum intrinsic
    // width to decide on a horizontal scroll bar.
    content_size.height = bound_extent(used_height_in_container(v));

    // Inline content of a paragraph is sized but takes no share of the line here, so its edges
    // stay as computed.
    if ((display == display_inline || display == display_inline_block) && parent &&
        parent->class_number() == class_paragraph)
        return false;

    bool flex_edges = true;
    if (parent) {
        tool::handle<html::style> ps = parent->get_style(v);
        const flow_value& flow = ps->rect.flow;
        // Edge weights count only when the parent's flow is undefined or of kind 1, or when there
        // is no parent. Under other flows the edges enter as plain pixels, though the content may
        // still flex.
        flex_edges = !flow.is_defined() || flow.kind() == 1;
    }
    flex_distributor_fixed d;
    // A maximum of 0 reads as unbounded in the distributor: a content held at 0 does not flex.
    if (hi <= 0) f = 0;
    int32_t content_max = hi >= unbounded ? 0 : bound_extent(hi);
    add_horizontal_parts(d, this, r, flex_edges, width_base, content_size.width, content_max, f,
                         flex_edges ? ll::secondary_x(this, width, width_base) : 0);
    // With no weight at all there is nothing to share, and the edges and the clamped width already
    // stand.
    if (d.total_weight == 0) return false;
    d.distribute(width_base, true);
    take_horizontal_results(d, this);
    return true;
}

// Repeats the sharing after the content layout, this time around the width the content really has.
// All edges are read from the style again, so flex edges start afresh and do not build on their
// first share.
void block::horizontal_flex_pass(view* v, int width_base, int height_base) {
    (void)height_base;
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    margins.left = ll::width_pixels(this, r.margin[side_left]);
    margins.top = ll::width_pixels(this, r.margin[side_top]);
    margins.right = ll::width_pixels(this, r.margin[side_right]);
    margins.bottom = ll::width_pixels(this, r.margin[side_bottom]);
    // The entries must stand in the style's side order, because the loop uses one index for these
    // arrays and for the style's lengths.
    int32_t* pads[4] = {&paddings.left, &paddings.top, &paddings.right, &paddings.bottom};
    int32_t* frames[4] = {&borders.left, &borders.top, &borders.right, &borders.bottom};
    for (int side = 0; side < 4; ++side) {
        *pads[side] = bound_extent(ll::width_pixels(this, r.padding[side]));
        *frames[side] = bound_extent(ll::width_pixels(this, ll::border_length(r, side)));
    }
    int32_t f = ll::flex_weight(r.width);
    // An unset width gets the same weight of 100 as in width_pass, but only for an element that
    // flows as a block.
    if (!ll::is_set(r.width)) f = flow_display(v) == display_block ? 100 : 0;
    flex_distributor_fixed d;
    auto edge = [&](int32_t used, const size_value& length) {
        d.add(used, 0, ll::flex_weight(length), 0);
    };
    edge(margins.left, r.margin[side_left]);
    edge(borders.left, r.border_width[side_left]);
    edge(paddings.left, r.padding[side_left]);
    // Minimum and maximum are both the current width, so a nonzero content width is held and the
    // free space goes to the flex edges.
    d.add(content_size.width, content_size.width, f, 0);
    edge(paddings.right, r.padding[side_right]);
    edge(borders.right, r.border_width[side_right]);
    edge(margins.right, r.margin[side_right]);
    d.distribute(width_base, true);
    take_horizontal_results(d, this);
}

// Picks a height from the style, raises it to the content where overflow does not allow less,
// applies the maximum and then the minimum, and last adds room for a horizontal scroll bar. The
// result is the content height; nothing is stored, though the content may be laid out on the way.
int block::used_height(view* v, int height_base) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    // An externally sized popup keeps the height it was given, ahead of any animation or style.
    if ((flags & sized_externally) && r.position == position_popup) return content_size.height;
    int animated = 0;
    if (block_animator* a = dynamic_cast<block_animator*>(animator.ptr()))
        if (a->override_height(v, this, animated)) return bound_extent(animated);
    int64_t h = 0, lo = 0, hi = unbounded;
    bool intrinsic_height_used = false;
    const size_value& height = r.height;
    if (!ll::is_set(height)) {
        // An unset height is the content's too: a horizontal bar below the content adds to it.
        h = min_intrinsic_height(v);
        intrinsic_height_used = true;
    } else if (ll::is_keyword(height, keyword_auto) ||
               ll::is_keyword(height, keyword_min_intrinsic)) {
        // The intrinsic height is unknown until the content has been laid out, so a missing value
        // triggers that layout first.
        if (intrinsic[intrinsic_height] == UNDEFINED_SIZE) layout_content_if_needed(v);
        h = min_intrinsic_height(v);
        intrinsic_height_used = true;
    } else if (ll::is_keyword(height, keyword_max_intrinsic)) {
        h = max_intrinsic_height(v);
        intrinsic_height_used = true;
    } else if (ll::is_flex(height)) {
        // This is only the starting height of a flex length; its weight is applied by
        // place_in_height, which passes this value as the minimum.
        h = ll::overflow_above(r.overflow_y, overflow_visible) ? 0 : min_intrinsic_height(v);
        if (ll::floats(r)) hi = max_intrinsic_height(v);
    } else {
        h = ll::pixels_y(this, height, height_base);
    }
    if (ll::is_set(r.min_height)) {
        if (ll::is_keyword(r.min_height, keyword_auto) ||
            ll::is_keyword(r.min_height, keyword_min_intrinsic))
            lo = min_intrinsic_height(v);
        else if (ll::is_keyword(r.min_height, keyword_max_intrinsic))
            lo = max_intrinsic_height(v);
        else
            lo = ll::pixels_y(this, r.min_height, height_base);
    }
    if (ll::is_set(r.max_height)) {
        if (ll::is_keyword(r.max_height, keyword_auto) ||
            ll::is_keyword(r.max_height, keyword_max_intrinsic))
            hi = max_intrinsic_height(v);
        else if (ll::is_keyword(r.max_height, keyword_min_intrinsic))
            hi = min_intrinsic_height(v);
        else
            hi = ll::pixels_y(this, r.max_height, height_base);
    }
    // A height smaller than the content grows to hold it. This stands before the clamp, so
    // max-height still limits it: height 50 with content 80 and a maximum of 60 gives 60.
    if (!ll::overflow_above(r.overflow_y, 0) && h < ll::cache_or_zero(intrinsic[intrinsic_height]))
        h = min_intrinsic_height(v);
    // The order makes the minimum win: h 100 with a maximum of 60 and a minimum of 80 becomes 60,
    // then 80.
    if (h > hi) h = hi;
    if (h < lo) h = lo;
    // Added after the clamp, so the bar may carry the height past its maximum. It applies only to
    // heights taken from the content; a length or flex height has to hold the bar inside itself.
    if (intrinsic_height_used && r.overflow_x != UNDEFINED_INT) {
        if (r.overflow_x == overflow_scroll)
            h += horizontal_scrollbar_height(v);
        else if (r.overflow_x == overflow_auto &&
                 min_intrinsic_width(v) > int64_t(content_size.width) - vertical_scrollbar_width(v))
            h += horizontal_scrollbar_height(v);
    }
    return bound_extent(h);
}

// Chooses the height base, the first match winning: the parent's content height for a popup, the
// document's for a fixed element, the nearest usable ancestor height for other children, the
// client height for a root.
int block::used_height_in_container(view* v) {
    if (state.has(STATE_POPUP) && parent) return used_height(v, parent->content_size.height);
    const rect_style& r = resolved_style(this, v).rect;
    if (r.position == position_fixed) return used_height(v, document_root_size(this).height);
    if (parent) {
        // The base is read by a height, min-height or max-height that is set, so an element
        // with none of them set skips the climb over its ancestors.
        const bool takes_base =
            ll::is_set(r.height) || ll::is_set(r.min_height) || ll::is_set(r.max_height);
        return used_height(v, takes_base ? ancestor_height_base(v, parent) : 0);
    }
    return used_height(v, v ? services_of(v)->client_size().height : 0);
}

// Works like used_height_in_container but without a climb: the width base is the direct parent's
// content width, whatever the parent declares.
int block::declared_width_in_container(view* v) {
    if (resolved_style(this, v).rect.position == position_fixed)
        return get_declared_width(v, document_root_size(this).width);
    if (parent) return get_declared_width(v, parent->content_size.width);
    return get_declared_width(v, v ? services_of(v)->client_size().width : 0);
}

int block::ancestor_height_base(view* v, block* e) {
    // Each step either answers or climbs, so the walk ends at the root.
    while (e && e->parent) {
        // A copy: resolving an ancestor below may restyle this element.
        const size_value height = resolved_style(e, v).rect.height;
        // A percentage is resolved against the base found above this ancestor, so percentages
        // multiply: 50% inside 50% of a 400 pixel height gives 100.
        if (ll::is_percent(height))
            return bound_extent(
                height.primary.element_pixels_y(e, ancestor_height_base(v, e->parent)));
        // Unset and flex heights give no base of their own, so the search moves up. Other set
        // heights, keywords included, end it.
        if (!ll::is_set(height) || ll::is_flex(height)) {
            e = e->parent;
            continue;
        }
        return ll::height_pixels(e, height);
    }
    // Reached only at the root, which answers with its current content height, or with a null
    // element, which gives 0.
    return e ? e->content_size.height : 0;
}

// The search starts at the parent of e, because a percentage height of e cannot be based on e
// itself. For a root or null element the base is the client height, or 0 without a view.
int block::percent_height_base(view* v, block* e) {
    if (e && e->parent) return ancestor_height_base(v, e->parent);
    return v ? services_of(v)->client_size().height : 0;
}

void block::set_height(view* v, int h) {
    h = bound_extent(h);
    // While layout is deferred only the content height is stored; the known-height flag, scroll
    // ranges and child window are left for the layout that follows.
    if (flags & layout_deferred) {
        content_size.height = h;
        return;
    }
    // An unknown minimum width means the content has not been measured yet, so it is laid out
    // before the height is applied.
    if (intrinsic[intrinsic_min_width] == UNDEFINED_SIZE) layout_content(v);
    apply_height(v, h);
    // Has to follow apply_height, since the ranges depend on the height just stored.
    refresh_scroll_ranges(v, true);
    // Only an element with its own window needs this. Popups are excluded, and without a view
    // there are no services to call.
    if (hwnd && !state.has(STATE_POPUP) && v) services_of(v)->update_child_window(this);
}

// Reads the cached slot and never starts a layout, so callers get a useful value only after
// something has filled it.
int block::max_intrinsic_height(view* v) {
    (void)v;
    return ll::cache_or_zero(intrinsic[intrinsic_fourth]);
}

} // namespace html
