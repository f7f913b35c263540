// The outline pass of an element box: four bands outside the border (or content) box, solid,
// dotted or dashed, or the glow, a blurred halo in the outline colour under the element, which
// the glowing element's own paint entry leaves to this pass.
#include "layout/paint/html_box_painting.h"

#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"

#include <algorithm>
#include <memory>

namespace html {

namespace {

bool outline_set(const rect_style& r) {
    return r.outline_style != UNDEFINED_INT && r.outline_style != border_none;
}

// The box has a plain opaque background and nothing that breaks its rectangle, so that its
// halo is the halo of any rectangle: built once from a small frame and drawn in pieces.
bool is_opaque_rectangle(const style& s, const corner_radii& radii, bool has_radii) {
    const rect_style& r = s.rect;
    if (r.opacity != UNDEFINED_OPACITY && r.opacity != 255) return false;
    (void)radii;
    if (has_radii) return false;
    for (const size_value& o : r.background.offset)
        if (!o.is_undefined()) return false;
    for (int side = 0; side < 4; ++side)
        if (s.has_border(side)) return false;
    bool transparent = false;
    for (uint32_t c : r.background_corner_colors)
        if (gool::color_is_transparent(c)) transparent = true;
    if (!transparent) return true;
    gool::image* picture = r.background.image.image();
    if (!picture || picture->has_transparency()) return false;
    int mode = r.background.repeat == UNDEFINED_INT ? 0 : r.background.repeat & 0xF;
    return r.background.repeat == UNDEFINED_INT || mode == 0 || mode == 4;
}

// Every pixel of the halo is computed: an area whose inner part is empty.
const gool::rect whole_halo;

// A halo of a rectangle with the blur radius k: a frame of width k at k from the edges of an
// image of side 5k, blurred; null when it cannot be made.
tool::handle<gool::dib32> rectangle_halo(uint32_t color, float spread, int32_t k) {
    int32_t side = 5 * k;
    tool::handle<gool::dib32> frame(new gool::dib32(side, side));
    if (!frame->is_valid()) return nullptr;
    frame->clear(gool::no_color_second);
    {
        gool::dib_surface s(frame.ptr(), false);
        s.fill_rect(k, k, 4 * k - 1, 4 * k - 1, color & 0x00FFFFFFu);
    }
    frame->set_alpha_rect(gool::rect(2 * k, 2 * k, 3 * k - 1, 3 * k - 1), 255);
    gool::invert_alpha_byte(*frame);
    return gool::dib32::blurred_alpha_copy(*frame, color, spread, k, k, whole_halo);
}

// A strip of the halo, one pixel across, that repeats along a side.
tool::handle<gool::dib32> halo_strip(gool::dib32& halo, const gool::rect& src) {
    tool::handle<gool::dib32> strip(new gool::dib32(src.width(), src.height()));
    if (!strip->is_valid()) return nullptr;
    strip->copy_pixels(gool::point(0, 0), &halo, src);
    return strip;
}

// Draws the halo of a rectangle around g: the corners of 2k at their own size, the sides as
// strips repeated between them.
void draw_rectangle_halo(gool::surface& s, gool::dib32& halo, const gool::rect& g, int32_t k,
                         const gool::point& shift) {
    gool::rect at = g + shift;
    int32_t e = 2 * k, n = 5 * k;
    if (at.width() < 2 * e || at.height() < 2 * e) {
        halo.draw_at(&s, at.left, at.top, 255);
        return;
    }
    const gool::rect corners[4][2] = {
        {{at.left, at.top, at.left + e - 1, at.top + e - 1}, {0, 0, e - 1, e - 1}},
        {{at.right - e + 1, at.top, at.right, at.top + e - 1}, {n - e, 0, n - 1, e - 1}},
        {{at.right - e + 1, at.bottom - e + 1, at.right, at.bottom}, {n - e, n - e, n - 1, n - 1}},
        {{at.left, at.bottom - e + 1, at.left + e - 1, at.bottom}, {0, n - e, e - 1, n - 1}},
    };
    for (const auto& c : corners)
        halo.draw_part(&s, c[0], c[1]);
    int32_t middle = n / 2;
    const gool::rect sides[4][2] = {
        {{at.left + e, at.top, at.right - e, at.top + e - 1}, {middle, 0, middle, e - 1}},
        {{at.left + e, at.bottom - e + 1, at.right - e, at.bottom}, {middle, n - e, middle, n - 1}},
        {{at.left, at.top + e, at.left + e - 1, at.bottom - e}, {0, middle, e - 1, middle}},
        {{at.right - e + 1, at.top + e, at.right, at.bottom - e}, {n - e, middle, n - 1, middle}},
    };
    for (const auto& side : sides) {
        if (side[0].is_empty()) continue;
        if (tool::handle<gool::dib32> strip = halo_strip(halo, side[1]))
            s.tile_image(side[0].left, side[0].top, side[0].right, side[0].bottom, 0, 0,
                         strip.ptr());
    }
}

} // namespace

void block::draw_outline(view* v, gool::surface& surface, const gool::point& at,
                         bool content_box_flag) {
    tool::handle<html::style> s = get_style(v);
    const rect_style& r = s->rect;
    if (!outline_set(r)) return;
    int32_t w =
        r.outline_width.is_undefined() ? 0 : r.outline_width.primary.element_pixels_x(this, 0);
    if (w <= 0) return;
    uint32_t color = side_color(r.outline_color, s->chars.color);
    if (color == gool::no_color_second) return;

    gool::rect box = content_box_flag ? local_box_rect(v) + at : border_box_at(this, at);
    int32_t o = 0;
    if (!r.outline_offset.is_undefined()) {
        o = r.outline_offset.primary.element_pixels_x(this, 0);
        box = gool::rect(box.left - o, box.top - o, box.right + o, box.bottom + o);
    }

    if (r.outline_style != border_glow) {
        gool::rect out(box.left - w, box.top - w, box.right + w, box.bottom + w);
        const gool::rect bands[4] = {
            {out.left, out.top, out.left + w - 1, out.bottom},
            {out.right - w + 1, out.top, out.right, out.bottom},
            {out.left, out.top, out.right, out.top + w - 1},
            {out.left, out.bottom - w + 1, out.right, out.bottom},
        };
        for (const gool::rect& b : bands) {
            if (r.outline_style == border_dotted)
                surface.fill_hatched(color, b.left, b.top, b.right, b.bottom);
            else if (r.outline_style == border_dashed)
                surface.fill_pattern(color, gool::dash_pattern, b.left, b.top, b.right, b.bottom);
            else
                surface.fill_rect(b.left, b.top, b.right, b.bottom, color);
        }
        return;
    }

    // Glow: the halo's radius reaches past the border box by the width and a positive offset.
    int32_t k = w + std::max(o, 0);
    gool::rect bb = border_box_at(this, at);
    gool::rect g(bb.left - k, bb.top - k, bb.right + k, bb.bottom + k);
    float spread = o != 0 ? 1.0f + float(o) / float(w) : 1.0f;
    gool::point shift(
        r.outline_shift_x.is_undefined() ? 0 : r.outline_shift_x.primary.width_pixels(this),
        r.outline_shift_y.is_undefined() ? 0 : r.outline_shift_y.primary.height_pixels(this));

    corner_radii radii;
    bool has_radii = box_corner_radii(*s, gool::size(bb.width(), bb.height()), radii);
    if (is_opaque_rectangle(*s, radii, has_radii)) {
        if (tool::handle<gool::dib32> halo = rectangle_halo(color, spread, k))
            draw_rectangle_halo(surface, *halo, g, k, shift);
        draw_parts(v, surface, at, true);
        return;
    }

    // Only the part of the glow box whose halo can reach the clip box is painted offscreen.
    gool::rect seen = surface.clip_box();
    gool::rect reach(seen.left - shift.x - k, seen.top - shift.y - k, seen.right - shift.x + k,
                     seen.bottom - shift.y + k);
    gool::rect part = g & reach;
    if (!part.is_empty()) {
        tool::handle<gool::dib32> layer(new gool::dib32(part.width(), part.height()));
        if (layer->is_valid()) {
            layer->clear((color & 0x00FFFFFFu) | 0xFF000000u);
            {
                gool::dib_surface painter(layer.ptr(), true);
                painter.set_origin(part.left, part.top);
                draw_parts(v, painter, at, false);
            }
            gool::invert_alpha_byte(*layer);
            tool::handle<gool::dib32> halo =
                gool::dib32::blurred_alpha_copy(*layer, color, spread, k, k, whole_halo);
            if (halo) halo->draw_at(&surface, part.left + shift.x, part.top + shift.y, 255);
        }
    }
    draw_parts(v, surface, at, true);
}

} // namespace html
