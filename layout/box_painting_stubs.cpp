// Placeholder bodies of the box painters until their code lands.
#include "css/html_style.h"
#include "dom/html_element.h"

namespace html {

// Gives the box painters of block and rect_style bodies that put nothing on the surface. The
// parameters are only cast to void and no field of the element changes, so the order of these
// calls does not matter. What a caller can act on is the border box written here and the fixed
// answers of area_rect and point_in_rounded_box.
void block::draw_background(view* v, gool::surface& surface, const gool::point& at,
                            gool::rect& border_box, bool whole_box) {
    (void)v;
    (void)surface;
    (void)whole_box;
    // Origin from the given point, size from content_size alone: content of 100 by 40 at (10, 20)
    // gives a 100 by 40 box starting there.
    border_box = gool::rect(at, content_size);
}

void block::draw_foreground(view* v, gool::surface& surface, const gool::rect& border_box,
                            bool flag) {
    (void)v;
    (void)surface;
    (void)border_box;
    (void)flag;
}

void block::draw_image_layer(view* v, gool::surface& surface, const image_layer& layer,
                             const gool::rect& area, gool::image* picture) {
    (void)v;
    (void)surface;
    (void)layer;
    (void)area;
    (void)picture;
}

// The answer is false for every layer and out keeps whatever the caller had in it, so its value
// means nothing after the call.
bool block::area_rect(view* v, const image_layer& layer, gool::rect& out) {
    (void)v;
    (void)layer;
    (void)out;
    return false;
}

void block::draw_outline(view* v, gool::surface& surface, const gool::point& at, bool content_box) {
    (void)v;
    (void)surface;
    (void)at;
    (void)content_box;
}

void block::draw_rounded_borders(view* v, gool::surface& offscreen, gool::dib32& picture,
                                 const gool::rect& area, const gool::rect& padding_box,
                                 const gool::rect& border_box, const gool::sides<int32_t>& offsets,
                                 const corner_radii& radii, bool painted) {
    (void)v;
    (void)offscreen;
    (void)picture;
    (void)area;
    (void)padding_box;
    (void)border_box;
    (void)offsets;
    (void)radii;
    (void)painted;
}

// Every point counts as inside, even one in a corner that a radius would cut off.
bool block::point_in_rounded_box(const gool::point& p) {
    (void)p;
    return true;
}

void rect_style::draw_box(view* v, gool::surface& surface, gool::rect& area) const {
    (void)v;
    (void)surface;
    (void)area;
}

void rect_style::draw_foreground(view* v, gool::surface& surface, const gool::rect& area) const {
    (void)v;
    (void)surface;
    (void)area;
}

void rect_style::draw_image(view* v, gool::surface& surface, const image_layer& layer,
                            const gool::rect& area) const {
    (void)v;
    (void)surface;
    (void)layer;
    (void)area;
}

} // namespace html
