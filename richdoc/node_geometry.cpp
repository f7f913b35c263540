// Geometry the caret, the selection and the list markers ask of laid-out nodes: caret boxes in
// the document, the first line's metrics, content spans, line extents, the span free of floats
// at a row and the caret's drawing.
#include "richdoc/rich_nodes.h"

#include "graphics/font.h"
#include "graphics/gool_surface.h"
#include "richdoc/float_list.h"
#include "richdoc/rich_document.h"

namespace rubric {

namespace {

constexpr int32_t align_center = 2, align_right = 3, align_justify = 4;

} // namespace

// Adds up the positions on the way to the root. A node placed in its grandparent has x and y
// relative to that node, so the parent in between is skipped; adding its offset would shift the
// result.
gool::point node::document_origin() const {
    gool::point origin{0, 0};
    for (const node* n = this; n;) {
        origin.x += n->x;
        origin.y += n->y;
        const node* up = n->parent_;
        if (up && n->placed_in_grandparent()) up = up->parent_;
        n = up;
    }
    return origin;
}

gool::rect node::char_box_in_document(int) const {
    return content_box_in_document();
}

// Returns false because a plain node has no text line, yet fills each output from the metrics of
// its own font, so a caller can go on with usable values. The font stays selected on the surface.
bool node::first_line_metrics(gool::surface* surface, document* doc, int& top, int& baseline,
                              int& line_height, gool::font*& font) {
    top = 0;
    font = style_of(doc)->font();
    surface->select_font(font);
    int32_t h = 0, a = 0;
    surface->font_metrics(h, a);
    baseline = a;
    line_height = h;
    return false;
}

bool node::line_extent_at(int top, int y_at, gool::range& extent) {
    if (top > y_at || top + height < y_at) return false;
    extent.unite(gool::range(top, top + height));
    return true;
}

bool node::any_child_matches(uint32_t, uint32_t) const {
    return false;
}

// The row is shifted into the parent's coordinates and the answer is shifted back. If the parent
// has 50 to 199 free and this node sits at x 10 with width 190, its span is 40 to 189. The call
// climbs to the root, so the floats of each ancestor element count.
gool::range node::span_at(int y_at) const {
    gool::range span(0, width - 1);
    if (!parent_) return span;
    gool::range outer = parent_->span_at(y + y_at);
    span &= gool::range(outer.start - x, outer.end - x);
    return span;
}

// Position -1 is the place before the element and gives a mark 10 wide and 2 high at its top left;
// other positions give a mark of the same size at the bottom right. The inner edges move the mark
// outwards from the content.
gool::rect element::char_box_in_document(int position) const {
    gool::rect r = position == -1
                       ? gool::rect(-inner_left(), -inner_top(), 9 - inner_left(), 1 - inner_top())
                       : gool::rect(width - 10 + inner_right(), height - 2 + inner_bottom(),
                                    width - 1 + inner_right(), height - 1 + inner_bottom());
    gool::point o = document_origin();
    r.offset(o.x, o.y);
    return r;
}

bool element::first_line_metrics(gool::surface* surface, document* doc, int& top, int& baseline,
                                 int& line_height, gool::font*& font) {
    for (node* c : children_) {
        if (!c || c->is_floating()) continue;
        if (c->first_line_metrics(surface, doc, top, baseline, line_height, font)) {
            // The child's top is relative to the child, so each level adds the child's offset: a
            // first line at 4 in a paragraph at 20 gives 24 here.
            top += c->y;
            return true;
        }
    }
    return node::first_line_metrics(surface, doc, top, baseline, line_height, font);
}

gool::range element::content_span() const {
    gool::range span;
    for (const node* c : children_)
        if (c) span.unite(c->content_span());
    if (span.is_empty()) return span;
    int left = padding_left();
    return gool::range(span.start + left, span.end + left);
}

bool element::line_extent_at(int top, int y_at, gool::range& extent) {
    for (node* c : children_) {
        if (!c || c->is_floating()) continue;
        if (c->is_break()) {
            extent.unite(gool::range(top + c->y, top + c->y + c->height));
            return true;
        }
        // Only a child whose box reaches the row holds its line.
        if (top + c->y > y_at || top + c->y + c->height <= y_at) continue;
        if (c->line_extent_at(top + c->y, y_at, extent)) return true;
    }
    return false;
}

bool element::any_child_matches(uint32_t first, uint32_t second) const {
    for (const node* c : children_)
        if (c && c->any_child_matches(first, second)) return true;
    return false;
}

// The base gives the width left by the ancestors; this element's own floats are cut out here, in
// the same coordinates as y_at.
gool::range element::span_at(int y_at) const {
    gool::range span = node::span_at(y_at);
    if (floats_ && floats_->array_pair_nonempty()) span &= floats_->free_span(y_at);
    return span;
}

void element::paint_caret(gool::surface* surface, const gool::rect& area, int) {
    surface->invert_rect(area.left, area.top, area.right, area.bottom);
}

gool::rect paragraph::char_box_in_document(int position) const {
    gool::point o = document_origin();
    if (runs_.is_empty()) return gool::rect(o.x, o.y, o.x + 1, o.y + height - 1);
    gool::rect r = char_box(position);
    r.offset(o.x, o.y);
    return r;
}

bool paragraph::first_line_metrics(gool::surface* surface, document* doc, int& top, int& baseline,
                                   int& line_height, gool::font*& font) {
    if (runs_.is_empty() || !font_)
        return node::first_line_metrics(surface, doc, top, baseline, line_height, font);
    top = runs_[0].top;
    baseline = runs_[0].baseline;
    line_height = runs_[0].line_height;
    font = font_;
    surface->select_font(font);
    return true;
}

gool::range paragraph::content_span() const {
    gool::range span = node::content_span();
    if (max_width_ == undefined_measure) return span; // not measured yet
    int widest = max_width_;
    int room = span.end - span.start + 1;
    if (widest >= room) return span;
    // Text narrower than its room is placed by its alignment: in 0 to 199, text 80 wide spans 60
    // to 139 when centred and 120 to 199 at the right. Justified text keeps the whole room.
    int32_t align = style_->chars.text_align;
    if (align == align_justify) return span;
    if (align == align_center)
        span.start += (room - widest) / 2;
    else if (align == align_right)
        span.start = span.end - widest + 1;
    span.end = span.start + widest - 1;
    return span;
}

// Returns true even when no line holds the row, which ends the search of the element that asked.
bool paragraph::line_extent_at(int top, int y_at, gool::range& extent) {
    for (const text_run& r : runs_) {
        int line_top = top + r.top;
        if (y_at >= line_top && y_at <= line_top + r.line_height - 1)
            extent.unite(gool::range(line_top, line_top + r.line_height - 1));
    }
    return true;
}

void paragraph::paint_caret(gool::surface* surface, const gool::rect& area, int) {
    // Just the left column of the area is inverted, so the width of a character box does not show
    // in the caret.
    surface->invert_rect(area.left, area.top, area.left, area.bottom);
}

} // namespace rubric
