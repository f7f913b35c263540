// Block flow of containers: measuring the children, stacking them with collapsing margins,
// floats at the sides, vertical alignment, painting and the positions under a point.
#include "richdoc/rich_nodes.h"

#include "core/tool_slice.h"
#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "richdoc/float_list.h"
#include "richdoc/rich_bookmark.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_visitor.h"
#include "richdoc/text_painter.h"

namespace rubric {

namespace {

// Stacks a container's children from top to bottom, paints them and finds the document position
// under a point. layout measures the widths if they are not yet known, then walks the children,
// putting floats at the sides and the rest into the flow, and keeps the resulting height in
// laid_out_height_ and each child's place in base_x and base_y. align_children works from those
// values, so it needs a finished layout. paint and position_at read the final x and y, which are
// relative to the container's content box.
constexpr int32_t vertical_align_middle = 0x20;
constexpr int32_t vertical_align_bottom = 0x30;

// The list-style-type codes of markers: three bullets, then numbers.
enum list_marker_type : int32_t {
    // The order of the codes matters: paint_list_marker tells bullets, roman and alphabetic
    // numbers apart by comparing ranges, and a bullet's code less one is its index in the bullet
    // array.
    list_disc = 1,
    list_circle = 2,
    list_square = 3,
    list_decimal = 4,
    list_lower_roman = 5,
    list_upper_roman = 6,
    list_lower_alpha = 7,
    list_upper_alpha = 8,
};

int larger(int a, int b) {
    return a > b ? a : b;
}

} // namespace

void node::paint_background(gool::surface* surface, editor_view* view, gool::point origin) {
    // The origin is the top left of the content box and right and bottom are inclusive. With
    // origin.x 20, width 100, padding 5 and border 1, the padding box spans 15 to 124 and
    // paint_box gets 14 to 125.
    gool::rect padding(origin.x - padding_left(), origin.y - padding_top(),
                       origin.x + width - 1 + padding_right(),
                       origin.y + height - 1 + padding_bottom());
    style_->paint_box(view, surface, padding.left - border_left(), padding.top - border_top(),
                      padding.right + border_right(), padding.bottom + border_bottom());
    paint_list_marker(surface, view, origin);
}

void node::paint_list_marker(gool::surface* surface, editor_view*, gool::point origin) {
    if (tag != rich_li) return;
    document* doc = owner_document();
    style* s = style_of(doc);
    int32_t type = s->para.list_style_type;
    if (type == undefined_code || type <= 0 || type > list_upper_alpha) return;
    // Filled by first_line_metrics through its arguments; top plus baseline puts the marker on the
    // baseline of the item's first line.
    int top = 0, baseline = 0, line_height = 0;
    gool::font* font = nullptr;
    (void)first_line_metrics(surface, doc, top, baseline, line_height, font);
    int y_at = origin.y + top + baseline;
    surface->set_text_color(s->chars.color == no_color ? 0 : s->chars.color);
    if (type <= list_square) {
        static const char16_t bullets[] = {0x25CF, 0x25CB, 0x25A0};
        const char16_t* bullet = &bullets[type - 1];
        surface->select_font(
            gool::font_cache::get("Arial", font ? font->size() : 120, false, false));
        // The marker ends half a line height left of the content: with origin.x 40, a line height
        // of 16 and a marker 12 wide it starts at 40 - 8 - 12 = 20.
        int w = surface->text_width(bullet, 1);
        (void)surface->text_out_run(origin.x - line_height / 2 - w, y_at, bullet, 1,
                                    s->para.direction == 1);
        return;
    }
    // An item without a parent is numbered 0.
    int n = parent_ ? parent_->list_item_number(own_bookmark()) : 0;
    tool::string text;
    if (type == list_decimal)
        text = tool::int_text(n).chars();
    else if (type <= list_upper_roman)
        text = tool::format_roman_number(n, type == list_lower_roman ? tool::letter_case::lower
                                                                     : tool::letter_case::upper);
    else
        text = tool::format_alpha_number(n, type == list_lower_alpha ? tool::letter_case::lower
                                                                     : tool::letter_case::upper);
    text += ".";
    surface->select_font(font);
    int w = surface->text_size_8(text.c_str(), text.length()).width;
    (void)surface->text_out_8(origin.x - line_height / 2 - w, y_at, text.c_str(), text.length());
}

void element::measure_widths(gool::surface* surface, document* doc, int w) {
    resolved_style(doc);
    int minimum = 0, maximum = 0;
    for (node* c : children_) {
        if (!c) continue;
        c->resolved_style(doc);
        // Sums are made in 64 bits and bounded afterwards, so that large edges cannot overflow an
        // int on the way.
        int edges = html::bound_layout(int64_t(c->left_edge()) + c->right_edge());
        if (!c->sized_from_outside()) c->width = html::bound_layout(int64_t(w) - edges);
        // The children stand one above the other, so the container needs the widest one and not
        // the sum: children needing 100 and 130 with their edges give 130.
        minimum = larger(minimum,
                         html::bound_layout(int64_t(c->measure_min_width(surface, doc)) + edges));
        maximum = larger(maximum,
                         html::bound_layout(int64_t(c->measure_max_width(surface, doc)) + edges));
    }
    min_width_ = minimum;
    max_width_ = maximum;
}

void element::layout(gool::surface* surface, document* doc, int w) {
    // Nothing is done again for a width already laid out; an undefined min_width_ defeats this
    // shortcut and forces new measuring.
    if (min_width_ != undefined_measure && layout_width_ == w && width == w) return;
    if (min_width_ == undefined_measure) measure_widths(surface, doc, w);
    // Tested after measuring, so a width of zero still yields the minimum and maximum widths,
    // while the children keep their old places.
    if (w <= 0) {
        layout_width_ = 0;
        return;
    }
    resolved_style(doc);
    // Children are laid out in at least the minimum width, even where the container was offered
    // less.
    width = larger(w, min_width_);
    if (floats_) floats_->reset();
    int y_at = 0;
    node* previous = nullptr;
    for (node* c : children_) {
        if (!c) continue;
        c->resolved_style(doc);
        // Adjoining margins collapse to the larger one: 10 below and 6 above leave a gap of 10,
        // not 16. The first child, and one that follows a float, gets no gap.
        int gap = previous ? larger(previous->margin_bottom(), c->margin_top()) : 0;
        c->x = c->left_edge();
        c->y = html::bound_layout(int64_t(y_at) + gap + c->inner_top());
        y_at = c->y;
        c->layout(surface, doc,
                  html::bound_layout(int64_t(width) - c->left_edge() - c->right_edge()));
        if (!c->is_floating()) {
            // Moves below the child's border box. Its bottom margin is left to the next child's
            // gap, so the margin of the last child adds nothing to the height.
            y_at = html::bound_layout(int64_t(y_at) + c->height + c->inner_bottom());
            previous = c;
        } else {
            // A float ends the run of collapsing margins and takes no room in the flow.
            if (c->float_side() == 1)
                add_left_float(y_at, c);
            else
                add_right_float(y_at, c);
            previous = nullptr;
        }
        // Taken after the float functions have moved the child, so the base is the place before
        // any vertical alignment.
        c->base_x = c->x;
        c->base_y = c->y;
    }
    // Floats take no room in the flow, so the container is stretched here to reach past them;
    // covered_bottom is the last covered row, hence the 1.
    if (floats_ && floats_->array_pair_nonempty()) y_at = larger(y_at, floats_->covered_bottom + 1);
    height = laid_out_height_ = y_at;
    width = layout_width_ = w;
    // With w 200 and a minimum of 260 the width becomes 260, and layout_width_ 0 makes the next
    // call with 200 lay out again instead of taking the shortcut.
    if (width < min_width_) {
        width = min_width_;
        layout_width_ = 0;
    }
}

float_list& element::ensure_floats() {
    if (!floats_) floats_.reset(new float_list(this));
    return *floats_;
}

void element::add_left_float(int y_at, node* n) {
    float_list& floats = ensure_floats();
    // The free span is asked for before the float joins the list, so the float is not yet among
    // those the span is worked out from.
    gool::range span = floats.free_span(y_at);
    floats.left.push(n);
    n->x = span.start;
    n->y = y_at;
    floats.cover(y_at, n->height);
}

void element::add_right_float(int y_at, node* n) {
    float_list& floats = ensure_floats();
    gool::range span = floats.free_span(y_at);
    floats.right.push(n);
    // span.end is inclusive: an end of 299 and a width of 100 give x 200, covering 200 to 299.
    n->x = span.end - n->width + 1;
    n->y = y_at;
    floats.cover(y_at, n->height);
}

void element::align_children() {
    if (children_.is_empty() || laid_out_height_ == undefined_measure || laid_out_height_ >= height)
        return;
    int32_t align = style_->box.vertical_align;
    // With any other code the children stay where layout put them.
    if (align != vertical_align_middle && align != vertical_align_bottom) return;
    // The room left over: a height of 100, 40 laid out and paddings of 5 and 5 give 50, halved to
    // 25 for middle.
    int offset = height - laid_out_height_ - padding_top() - padding_bottom();
    if (align == vertical_align_middle) offset /= 2;
    // Counted from base_y and not from y, so repeated calls do not add up. Floats are among the
    // children and move too, which is why the float list is told afterwards.
    for (node* c : children_)
        if (c) c->y = c->base_y + offset;
    if (floats_) floats_->floats_moved();
}

void element::paint(gool::surface* surface, editor_view* view, gool::point origin, text_painter*) {
    paint_background(surface, view, origin);
    for (node* c : children_) {
        // Floats are left to the float list below, which paints them after the flow and so on top
        // of it.
        if (!c || c->is_floating()) continue;
        gool::point at(origin.x + c->x, origin.y + c->y);
        // The border box: a rule's line is all border round an empty content box.
        if (!surface->rect_visible(at.x - c->inner_left(), at.y - c->inner_top(),
                                   at.x + c->width - 1 + c->inner_right(),
                                   at.y + c->height - 1 + c->inner_bottom()))
            continue;
        c->paint(surface, view, at, plain_text_painter());
    }
    if (floats_) floats_->paint(surface, view, origin.x, origin.y);
}

bookmark element::position_at(gool::point p) {
    // Floats are asked first, as they may lie beside children of the flow that span the same rows.
    if (floats_ && floats_->array_pair_nonempty()) {
        bookmark b = floats_->position_at(p.x, p.y);
        if (b.get_node()) return b;
    }
    for (node* c : children_) {
        if (!c || c->is_floating()) continue;
        // The first child ending below the point takes it, even from the gap above that child:
        // with children at 0 to 19 and 30 to 49, y 25 goes to the second as -5.
        if (c->y + c->height > p.y) return c->position_at(gool::point(p.x - c->x, p.y - c->y));
    }
    // Below every child: the last caret position, one step back from after the last child.
    document* doc = owner_document();
    if (!doc) return bookmark(this, child_count());
    visitor v(doc);
    if (!v.set_position(this, child_count())) return bookmark(this, child_count());
    bookmark b = v.prev_caret_position();
    return b.get_node() ? b : bookmark(this, child_count());
}

} // namespace rubric
