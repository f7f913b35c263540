// The boxes of an element built from its used sizes, and their forms in the parent's, the
// document's, the view's, the window's and the screen's coordinates.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "view/html_view.h"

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

gool::rect block::margin_box(view* v) {
    return grown(border_box(v), positive_part(margins));
}

gool::rect block::display_extension(view* v, const gool::rect& box) {
    (void)v;
    return box;
}

gool::rect block::visual_border_box(view* v) {
    return border_box(v);
}

gool::rect block::outer_visual_box(view* v) {
    return visual_border_box(v);
}

gool::rect block::update_area(view* v, bool deep) {
    (void)deep;
    return visual_border_box(v);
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
    return content_box(v) + content_origin;
}

gool::rect block::offset_frame_rect(view* v) {
    return grown(grown(grown(offset_rect(v), borders), paddings), negative_magnitude(margins));
}

gool::rect block::positioned_visual_box(view* v) {
    return grown(grown(grown(offset_rect(v), borders), paddings), positive_part(margins));
}

gool::rect block::visual_box_in_parent(view* v) {
    return visual_border_box(v) + content_origin;
}

gool::rect block::outer_visual_box_in_parent(view* v) {
    return outer_visual_box(v) + content_origin;
}

// The document position (in-flow rule): the content origins of the element and of its
// ancestors below the root, each translated by its parent's scroll position.
gool::point block::view_position(view* v) {
    (void)v;
    gool::point at;
    for (block* b = this; b->parent; b = b->parent) {
        gool::point o = b->parent->scroll_translate(b->content_origin);
        at.x += o.x;
        at.y += o.y;
    }
    return at;
}

gool::point block::position_in_view(view* v) {
    return view_position(v);
}

gool::point block::position_relative_to(view* v, block* ancestor) {
    (void)v;
    gool::point at = content_origin;
    for (block* p = parent; p && p != ancestor; p = p->parent) {
        at = p->scroll_translate(at);
        at.x += p->content_origin.x;
        at.y += p->content_origin.y;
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
    if (v) r = r + v->origin_on_screen();
    return r;
}

gool::rect block::visual_box_in_window(view* v) {
    gool::rect r = visual_box_in_view(v);
    if (v) r = r + v->origin_in_window();
    return r;
}

gool::rect block::border_box_in_window(view* v) {
    gool::rect r = border_box(v) + position_in_view(v);
    if (v) r = r + v->origin_in_window();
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

block* block::positioning_parent(view* v) {
    (void)v;
    return parent;
}

} // namespace html
