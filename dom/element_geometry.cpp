// The boxes of an element built from its used sizes, and their forms in the parent's, the
// document's, the view's, the window's and the screen's coordinates.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_tags.h"

#include "dom/view_services.h"
#include <algorithm>

namespace html {

namespace {

gool::rect grown(const gool::rect& r, const gool::sides<int32_t>& by) {
    return gool::rect(r.left - by.left, r.top - by.top, r.right + by.right, r.bottom + by.bottom);
}

gool::sides<int32_t> positive_part(const gool::sides<int32_t>& s) {
    gool::sides<int32_t> p;
    p.left = s.left > 0 ? s.left : 0;
    p.top = s.top > 0 ? s.top : 0;
    p.right = s.right > 0 ? s.right : 0;
    p.bottom = s.bottom > 0 ? s.bottom : 0;
    return p;
}

gool::sides<int32_t> negative_magnitude(const gool::sides<int32_t>& s) {
    gool::sides<int32_t> p;
    p.left = s.left < 0 ? -s.left : 0;
    p.top = s.top < 0 ? -s.top : 0;
    p.right = s.right < 0 ? -s.right : 0;
    p.bottom = s.bottom < 0 ? -s.bottom : 0;
    return p;
}

} // namespace

gool::rect block::content_box(view* v) {
    (void)v;
    return gool::rect(gool::point(0, 0), content_size);
}

gool::rect block::padding_box(view* v) {
    return grown(content_box(v), paddings);
}

gool::rect block::border_box(view* v) {
    return grown(padding_box(v), borders);
}

namespace {

// A list item whose marker stands outside its box: the display-specific extension applies.
// The style is read as it is (an unresolved element has none).
bool has_display_extension(const block* e) {
    if (!e->parent) return false;
    const html::style& s = *e->style;
    int32_t position = s.para.list_style_position;
    return s.rect.display == display_list_item && position != UNDEFINED_CODE_255 && position != 0;
}

} // namespace

gool::rect block::margin_box(view* v) {
    gool::rect box = grown(border_box(v), positive_part(margins));
    return has_display_extension(this) ? display_extension(v, box) : box;
}

gool::rect block::display_extension(view* v, const gool::rect& box) {
    (void)v;
    return box;
}

namespace {

// Grows a box by an extent of the style: a side moves out by the magnitude of a negative
// value and stays put otherwise.
gool::rect grown_by_extent(block* e, const gool::rect& box, const size_value* extent,
                           const gool::size& base) {
    auto reach = [](int32_t pixels) { return pixels < 0 ? -pixels : 0; };
    return gool::rect(box.left - reach(extent[side_left].primary.element_pixels_x(e, base.width)),
                      box.top - reach(extent[side_top].primary.element_pixels_y(e, base.height)),
                      box.right + reach(extent[side_right].primary.element_pixels_x(e, base.width)),
                      box.bottom +
                          reach(extent[side_bottom].primary.element_pixels_y(e, base.height)));
}

gool::rect united(const gool::rect& a, const gool::rect& b) {
    return gool::rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
}

} // namespace

gool::rect block::hit_box(view* v) {
    gool::rect box = border_box(v);
    const size_value* m = style->rect.hit_margin;
    return gool::rect(box.left - m[side_left].primary.element_pixels_x(this, content_size.width),
                      box.top - m[side_top].primary.element_pixels_y(this, content_size.height),
                      box.right + m[side_right].primary.element_pixels_x(this, content_size.width),
                      box.bottom +
                          m[side_bottom].primary.element_pixels_y(this, content_size.height));
}

gool::rect block::visual_border_box(view* v) {
    gool::rect box = border_box(v);
    const rect_style& r = style->rect;
    if (r.overflow_extent_set[0])
        box = grown_by_extent(this, box, r.overflow_extent[0], content_size);
    return has_display_extension(this) ? display_extension(v, box) : box;
}

gool::rect block::outer_visual_box(view* v) {
    gool::rect visual = visual_border_box(v);
    const rect_style& r = style->rect;
    gool::rect border = border_box(v);
    const size_value* o = r.outer_offset;
    gool::rect outer(
        border.left - o[side_left].primary.element_pixels_x(this, content_size.width),
        border.top - o[side_top].primary.element_pixels_y(this, content_size.height),
        border.right + o[side_right].primary.element_pixels_x(this, content_size.width),
        border.bottom + o[side_bottom].primary.element_pixels_y(this, content_size.height));
    return united(visual, outer);
}

namespace {

// How far an element's outline reaches beyond its visual border box on every side, and the
// shift of its shadow; false when the element has no outline.
bool outline_reach(block* e, view* v, int& reach, gool::point& shift) {
    const rect_style& r = e->get_style(v)->rect;
    if (r.outline_style == UNDEFINED_INT || r.outline_style == 0) return false;
    reach = 2 * r.outline_width.primary.element_pixels_x(e, 0) + 1 +
            r.outline_offset.primary.element_pixels_x(e, 0) + 1;
    shift = gool::point(r.outline_shift_x.primary.element_pixels_x(e, 0),
                        r.outline_shift_y.primary.element_pixels_y(e, 0));
    return true;
}

// The largest outline reach among the descendants; elements with many children are not
// entered.
class outline_collector : public element_visitor {
public:
    outline_collector(view* in, block* start) : v(in), root(start) {}
    bool visit(block* e) override {
        int reach = 0;
        gool::point shift;
        if (e != root && outline_reach(e, v, reach, shift) && reach > largest) largest = reach;
        return false;
    }
    bool filter(block* e) override { return e->children.size() >= 32; }
    view* v;
    block* root;
    int largest = 0;
};

} // namespace

gool::rect block::update_area(view* v, bool deep) {
    gool::rect visual = visual_border_box(v);
    int reach = 0;
    gool::point shift;
    if (!outline_reach(this, v, reach, shift)) return visual;
    gool::rect area(visual.left - reach, visual.top - reach, visual.right + reach,
                    visual.bottom + reach);
    area = area + shift;
    if (deep && children.size() < 32) {
        outline_collector collector(v, this);
        walk_pre_order(collector, 0x7FFFFFFF);
        int more = collector.largest;
        area = gool::rect(area.left - more, area.top - more, area.right + more, area.bottom + more);
    }
    return united(area, visual);
}

gool::rect block::local_rect(view* v) {
    return content_box(v);
}

gool::rect block::local_box_rect(view* v) {
    return content_box(v);
}

gool::rect block::content_rect(view* v) {
    return content_box(v);
}

gool::rect block::padding_rect(view* v) {
    return padding_box(v);
}

gool::rect block::children_area(view* v) {
    return content_rect(v);
}

gool::point block::scroll_position() const {
    return gool::point(0, 0);
}

void block::set_scroll_position(const gool::point& to, bool unclamped) {
    (void)to;
    (void)unclamped;
}

gool::point block::scroll_translate(const gool::point& p) const {
    gool::point s = scroll_position();
    return gool::point(p.x - s.x, p.y - s.y);
}

void block::set_content_origin(view* v, const gool::point& margin_box_origin) {
    (void)v;
    content_origin.x =
        margin_box_origin.x + borders.left + paddings.left + (margins.left < 0 ? margins.left : 0);
    content_origin.y =
        margin_box_origin.y + borders.top + paddings.top + (margins.top < 0 ? margins.top : 0);
}

gool::rect block::offset_rect(view* v) {
    gool::point shift = relative_offset(v);
    return content_box(v) + gool::point(content_origin.x + shift.x, content_origin.y + shift.y);
}

gool::rect block::offset_frame_rect(view* v) {
    return grown(grown(grown(offset_rect(v), borders), paddings), negative_magnitude(margins));
}

gool::rect block::positioned_visual_box(view* v) {
    gool::rect box = grown(grown(grown(offset_rect(v), borders), paddings), positive_part(margins));
    const rect_style& r = style->rect;
    for (int i = 0; i < 2; ++i)
        if (r.overflow_extent_set[i])
            box = grown_by_extent(this, box, r.overflow_extent[i], content_size);
    return has_display_extension(this) ? display_extension(v, box) : box;
}

gool::rect block::visual_box_in_parent(view* v) {
    gool::point shift = relative_offset(v);
    return visual_border_box(v) +
           gool::point(content_origin.x + shift.x, content_origin.y + shift.y);
}

gool::rect block::outer_visual_box_in_parent(view* v) {
    gool::point shift = relative_offset(v);
    return outer_visual_box(v) +
           gool::point(content_origin.x + shift.x, content_origin.y + shift.y);
}

// The document position: popups and out-of-flow elements keep their origin in view
// coordinates, fixed elements in document coordinates; absolute elements are placed in their
// positioned ancestor, all others in their in-flow containing block.
gool::point block::view_position(view* v) {
    if (state.has(STATE_POPUP) || is_out_of_flow(v)) return content_origin;
    if (is_position_fixed(v)) return content_origin;
    if (is_position_absolute(v)) {
        if (block* a = positioned_ancestor(v)) {
            gool::point at = a->view_position(v);
            gool::point o = a->scroll_translate(content_origin);
            return gool::point(at.x + o.x, at.y + o.y);
        }
    }
    block* c = in_flow_containing_block(v);
    if (!c) return gool::point(0, 0);
    gool::point at = c->view_position(v);
    gool::rect box = c->content_box(v);
    gool::point shift = relative_offset(v);
    gool::point o =
        c->scroll_translate(gool::point(content_origin.x + shift.x, content_origin.y + shift.y));
    return gool::point(at.x + box.left + o.x, at.y + box.top + o.y);
}

gool::point block::position_in_view(view* v) {
    return view_position(v);
}

gool::point block::position_in_window(view* v) {
    gool::point at = position_in_view(v);
    if (!v) return at;
    gool::point origin = services_of(v)->origin_in_window();
    return gool::point(origin.x + at.x, origin.y + at.y);
}

gool::point block::position_on_screen(view* v) {
    gool::point at = position_in_view(v);
    if (!v) return at;
    gool::point origin = services_of(v)->origin_on_screen();
    return gool::point(origin.x + at.x, origin.y + at.y);
}

gool::point block::position_relative_to(view* v, block* ancestor) {
    gool::point shift = relative_offset(v);
    gool::point at(content_origin.x + shift.x, content_origin.y + shift.y);
    for (block* p = positioning_parent(v); p && p != ancestor; p = p->positioning_parent(v)) {
        at = p->scroll_translate(at);
        gool::point ps = p->relative_offset(v);
        at.x += p->content_origin.x + ps.x;
        at.y += p->content_origin.y + ps.y;
    }
    return at;
}

gool::rect block::content_rect_in_view(view* v) {
    return content_box(v) + position_in_view(v);
}

gool::rect block::view_rect(view* v) {
    return border_box(v) + position_in_view(v);
}

gool::rect block::box_rect_in_view(view* v) {
    return view_rect(v);
}

gool::rect block::visual_box_in_document(view* v) {
    return visual_border_box(v) + view_position(v);
}

gool::rect block::visual_box_in_view(view* v) {
    return visual_border_box(v) + position_in_view(v);
}

gool::rect block::visual_box_on_screen(view* v) {
    gool::rect r = visual_box_in_view(v);
    if (v) r = r + services_of(v)->origin_on_screen();
    return r;
}

gool::rect block::visual_box_in_window(view* v) {
    gool::rect r = visual_box_in_view(v);
    if (v) r = r + services_of(v)->origin_in_window();
    return r;
}

gool::rect block::border_box_in_window(view* v) {
    gool::rect r = border_box(v) + position_in_view(v);
    if (v) r = r + services_of(v)->origin_in_window();
    return r;
}

gool::rect block::visible_box_in_document(view* v) {
    return visual_box_in_document(v);
}

gool::rect block::visible_box_in_view(view* v) {
    return visual_box_in_view(v);
}

gool::rect block::content_rect_relative(view* v, block* ancestor) {
    return content_box(v) + position_relative_to(v, ancestor);
}

gool::rect block::margin_box_relative(view* v, block* other) {
    gool::point at = view_position(v);
    if (other) {
        gool::point o = other->view_position(v);
        at = gool::point(at.x - o.x, at.y - o.y);
    }
    return margin_box(v) + at;
}

gool::rect block::margin_box_in_view(view* v) {
    return margin_box(v) + position_in_view(v);
}

gool::rect block::margin_box_in_document(view* v) {
    return margin_box(v) + view_position(v);
}

// --- Frames, offsets and positioning ---

int block::near_frame_horizontal() const {
    return borders.left + paddings.left + (margins.left < 0 ? margins.left : 0);
}
int block::near_frame_vertical() const {
    return borders.top + paddings.top + (margins.top < 0 ? margins.top : 0);
}
int block::far_frame_horizontal() const {
    return paddings.right + borders.right + (margins.right < 0 ? -margins.right : 0);
}
int block::far_frame_vertical() const {
    return paddings.bottom + borders.bottom + (margins.bottom < 0 ? -margins.bottom : 0);
}
int block::outer_width_of_frame() const {
    return far_frame_horizontal() + content_size.width + near_frame_horizontal();
}
int block::outer_height_of_frame() const {
    return far_frame_vertical() + content_size.height + near_frame_vertical();
}

namespace {

int32_t position_code_of(block* e, view* v) {
    if (!e->parent) return UNDEFINED_INT;
    e->resolve_style(v ? v : e->get_view());
    return e->style->rect.position;
}

} // namespace

bool block::is_positioned(view* v) {
    int32_t code = position_code_of(this, v);
    return code != UNDEFINED_INT && code > position_static;
}
bool block::is_position_relative(view* v) {
    return position_code_of(this, v) == position_relative;
}
bool block::is_position_fixed(view* v) {
    return position_code_of(this, v) == position_fixed;
}
bool block::is_position_absolute(view* v) {
    int32_t code = position_code_of(this, v);
    return code == position_absolute || code == position_fixed;
}

gool::point block::relative_offset(view* v) {
    if (!parent || !is_position_relative(v)) return gool::point(0, 0);
    const rect_style& r = get_style(v ? v : get_view())->rect;
    gool::size base = parent->content_size;
    int dx = !r.left.is_undefined()    ? r.left.primary.element_pixels_x(this, base.width)
             : !r.right.is_undefined() ? -r.right.primary.element_pixels_x(this, base.width)
                                       : 0;
    int dy = !r.top.is_undefined()      ? r.top.primary.element_pixels_y(this, base.height)
             : !r.bottom.is_undefined() ? -r.bottom.primary.element_pixels_y(this, base.height)
                                        : 0;
    return gool::point(dx, dy);
}

namespace {

// The root element of the element's view, or the tree's root without a view.
block* view_root_of(block* e, view* v) {
    if (!v) v = e->get_view();
    block* r = v ? services_of(v)->root_element() : nullptr;
    return r ? r : e->root();
}

} // namespace

block* block::in_flow_containing_block(view* v) {
    if (!parent) return nullptr;
    if (float_code(v) != 0) return parent->formatting_root(v);
    for (block* b = parent; b; b = b->parent) {
        if (b->class_number() == class_table_row) continue;
        if (b->is_para() && b->flow_display(v) == display_inline) continue;
        return b;
    }
    return nullptr;
}

block* block::containing_block(view* v) {
    if (!parent) return nullptr;
    if (state.has(STATE_POPUP) || is_out_of_flow(v)) return view_root_of(this, v);
    if (is_position_fixed(v)) return root();
    if (is_position_absolute(v))
        if (block* a = positioned_ancestor(v)) return a;
    return in_flow_containing_block(v);
}

block* block::positioning_parent(view* v) {
    if (!parent) return nullptr;
    if (state.has(STATE_POPUP) || is_out_of_flow(v)) return view_root_of(this, v);
    if (is_position_fixed(v)) return root();
    if (is_position_absolute(v)) return positioned_ancestor(v);
    return parent;
}

} // namespace html
