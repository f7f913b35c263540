// The painting family of element operations in their plain-block form. Backgrounds, borders,
// text and scroll bars are drawn by the painting code of the element classes; a plain block
// paints nothing of its own.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "graphics/image_ref.h"

namespace html {

// Supplies the block versions of the painting steps, which leave the surface as it was. Two of
// them forward: draw_with_opacity goes to draw and draw_inside_unclipped to draw_inside, so a
// change to either target reaches both entries. The three-argument draw_background and
// draw_foreground are overloads separate from the longer forms that take a border box. The image
// getters at the end read the element's style and paint nothing.
void block::draw(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_layers(view* v, gool::surface& surface, const gool::point& at, bool negative_z) {
    (void)v;
    (void)surface;
    (void)at;
    (void)negative_z;
}

void block::draw_with_opacity(view* v, gool::surface& surface, const gool::point& at) {
    // No opacity is applied at this level: the surface and the point go on unchanged.
    draw(v, surface, at);
}

void block::draw_box(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_inside(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_inside_unclipped(view* v, gool::surface& surface, const gool::point& at) {
    draw_inside(v, surface, at);
}

void block::draw_background(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_foreground(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_element(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_content(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_border(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_caret(gool::surface& surface, int x, int y, int unused, int bottom) {
    (void)surface;
    (void)x;
    (void)y;
    (void)unused;
    (void)bottom;
}

void block::draw_scrollbars(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_list_marker(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

void block::draw_decoration(view* v, gool::surface& surface, const gool::point& at) {
    (void)v;
    (void)surface;
    (void)at;
}

// Agrees with draw_decoration, which paints nothing for a plain block.
bool block::has_decoration(view* v) {
    (void)v;
    return false;
}

// Goes through get_style rather than the kept style field, so a style that was dropped is resolved
// before its picture is read. The pointer comes back without a handle and does not by itself keep
// the picture alive.
gool::image* block::foreground_image(view* v) {
    return get_style(v)->rect.foreground.image.image();
}

gool::image* block::background_image(view* v) {
    // A separate layer of the same rect style, so either picture can be set without the other.
    return get_style(v)->rect.background.image.image();
}

} // namespace html
