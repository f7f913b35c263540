// The 24-bit image kind: construction from a size or a surface's pixels, its colour filters,
// blends and fills, and drawing; adoption, copies and scaled copies are dib_of_format's.
#include "graphics/dib_section.h"

#include "graphics/gool_surface.h"

#include <cstring>

namespace gool {

namespace {

// The rectangle is built from the size and starts at (0, 0), so it names the whole image in its
// own coordinates, wherever it is drawn.
rect whole(dib& picture) {
    return rect(point(0, 0), picture.size());
}

} // namespace

dib_section::dib_section(int32_t width, int32_t height) : dib_of_format(width, height) {}

dib_section::~dib_section() = default;

tool::handle<dib_section> dib_section::from_surface(surface* source, const rect& area) {
    if (!source || area.is_empty()) return nullptr;
    // The result can be null, invalid or blank. An empty area gives null, a section that cannot be
    // made gives a non-null invalid image, and a failed device context leaves the zeroed pixels.
    // Callers therefore test both the handle and is_valid, as draw_at does.
    tool::handle<dib_section> snapshot(new dib_section(area.width(), area.height()));
    if (!snapshot->is_valid()) return snapshot;
    HDC memory = CreateCompatibleDC(source->dc);
    if (!memory) return snapshot;
    HGDIOBJ previous = SelectObject(memory, snapshot->bitmap);
    if (previous) {
        BitBlt(memory, 0, 0, area.width(), area.height(), source->dc, area.left, area.top, SRCCOPY);
        // The bitmap has to leave the memory context before that context is deleted, because the
        // snapshot goes on owning the bitmap and deletes it later.
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
    return snapshot;
}

void dib_section::draw(surface* target, const rect& dst, const rect& src) {
    if (!target || dst.is_empty()) return;
    gool::size extent = size();
    bool sizes_differ = dst.width() != src.width() || dst.height() != src.height();
    // Only a request for the whole image at another size goes through the cached scaled copy. A
    // stretched part, or a drawing at the original size, goes straight to dib::draw.
    if (sizes_differ && src == rect(point(0, 0), extent)) {
        image* scaled_copy = scaled_copy_cached(dst.width(), dst.height());
        dib* pixels = dib::pixel_source(scaled_copy);
        if (!pixels || pixels == this) return;
        // The handle keeps the scaled copy alive while it is drawn, independent of the cache's own
        // reference. The qualified dib::draw call below skips the virtual override, so drawing the
        // copy cannot enter the scaling path again.
        tool::handle<image> keep = hold_image(pixels);
        pixels->dib::draw(target, dst, rect(point(0, 0), pixels->size()));
        return;
    }
    dib::draw(target, dst, src);
}

dib32* dib_section::as_dib32() {
    if (!is_valid()) return nullptr;
    gool::size extent = size();
    // The object comes back even when its section could not be made, so a non-null result still
    // needs an is_valid test, as strovo_decode makes. Pixels are converted only into a valid
    // section.
    dib32* converted = new dib32(extent.width, extent.height);
    if (converted->is_valid())
        copy_bgr_to_bgrt(converted->grid(), point(0, 0), grid(), whole(*this));
    return converted;
}

bool dib_section::solid_parts(const margins& m, uint32_t (&colors)[9], uint32_t& mask) {
    if (!is_valid()) return false;
    return analyse_solid_parts(m, colors, mask);
}

void dib_section::recolor_by_palette(const bgr (&palette)[256]) {
    if (is_valid()) color_schema_filter(grid(), palette);
}

void dib_section::adjust_contrast_brightness_gamma(double contrast, double brightness,
                                                   double gamma) {
    if (!is_valid()) return;
    cbg_params params(contrast, brightness, gamma);
    contrast_brightness_gamma_filter(grid(), params);
}

void dib_section::colorize(uint32_t color) {
    // The colour's lowest byte goes first, then the middle one, then the third; the top byte is
    // ignored.
    if (is_valid())
        colorize_filter(grid(), uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
}

void dib_section::set_hue(double hue) {
    if (is_valid()) hue_filter(grid(), hue);
}

void dib_section::flip_horizontal() {
    if (is_valid()) flip_x24(grid());
}

void dib_section::flip_vertical() {
    if (!is_valid()) return;
    drop_derived();
    flip_y24(grid());
}

bool dib_section::blend_part_opacity(image* source, const rect& src, uint8_t opacity,
                                     const point& at) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid() || !is_valid()) return false;
    // Scaled copies and other derived results would still show the old pixels after the blend, so
    // they are dropped before the first write, and only once both images are known to have pixels.
    drop_derived();
    if (pixels->has_alpha_channel()) {
        if (pixels->bytes_per_pixel() == 4)
            blend_alpha_to24(grid(), at, pixels->grid(), src, opacity);
    } else if (pixels->bytes_per_pixel() == 3) {
        blend_opaque24(grid(), at, pixels->grid(), src, opacity);
    }
    return true;
}

bool dib_section::blend_image_opacity(image* source, uint8_t opacity, const point& at) {
    // Null is tested before the source is asked for anything. The sizes must match exactly, but
    // the point may still shift the source, so a 10 by 10 source at (5, 0) is accepted.
    if (!source || !source->has_pixels() || source->size() != size()) return false;
    return blend_part_opacity(source, rect(point(0, 0), source->size()), opacity, at);
}

void dib_section::blend_image(const point& at, image* source, const rect& src) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid() || !is_valid()) return;
    drop_derived();
    if (pixels->has_alpha_channel()) {
        if (pixels->bytes_per_pixel() == 4) compose_over24(grid(), at, pixels->grid(), src);
    } else if (pixels->bytes_per_pixel() == 3) {
        copy_rows24(grid(), at, pixels->grid(), src);
    }
}

void dib_section::copy_image(const point& at, image* source, const rect& src) {
    // A 24-bit image has no room for alpha, so copying is the same as blending: an opaque source
    // replaces the pixels and a source with alpha is composed over them.
    blend_image(at, source, src);
}

void dib_section::composite_premultiplied(const point& at, image* source, const rect& src) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid() || !is_valid()) return;
    drop_derived();
    // This differs from blend_image only in the alpha branch, where the source colours are taken
    // as already multiplied by their alpha. Passing straight colours here would give different
    // results from passing them to blend_image.
    if (pixels->has_alpha_channel()) {
        if (pixels->bytes_per_pixel() == 4)
            composite_premultiplied24(grid(), at, pixels->grid(), src);
    } else if (pixels->bytes_per_pixel() == 3) {
        copy_rows24(grid(), at, pixels->grid(), src);
    }
}

void dib_section::fill_rect(const rect& area, uint32_t color) {
    if (!is_valid()) return;
    drop_derived();
    // System colours are resolved before the bytes are split. The lowest byte is red here, so
    // 0x000000FF fills with blue 0, green 0, red 255; fill_rect_blend takes its bytes in the
    // opposite order.
    if ((color >> 24) == 0xFF) color = resolve_color(color);
    fill24(grid(), area, uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color));
}

void dib_section::fill_rect_blend(const rect& area, uint32_t pixel) {
    // The top byte is transparency, not opacity: 255 changes nothing and keeps the caches, and 0
    // is a plain fill. For 0x40FF0000 it is 64, so red 255 is blended with weight 255 - 64 = 191.
    uint32_t t = pixel >> 24;
    if (!is_valid() || t == 255) return;
    drop_derived();
    bgr color;
    color.blue = uint8_t(pixel);
    color.green = uint8_t(pixel >> 8);
    color.red = uint8_t(pixel >> 16);
    if (t == 0)
        fill24(grid(), area, color.blue, color.green, color.red);
    else
        blend_fill24(grid(), area, color, uint8_t(255 - t));
}

// Only the visible part of the area the image covers is read back, blended and put back.
void dib_section::draw_at(surface* target, int32_t x, int32_t y, uint8_t opacity) {
    if (!target || !is_valid()) return;
    gool::size extent = size();
    rect covered = rect(point(x, y), extent) & target->clip_box();
    if (covered.is_empty()) return;
    tool::handle<dib_section> snapshot = from_surface(target, covered);
    if (!snapshot || !snapshot->is_valid()) return;
    // The covered area is moved from surface coordinates to image coordinates. With x = -10 and a
    // clip box starting at 0, covered.left is 0 and part.left is 10, so the ten hidden columns are
    // skipped.
    rect part(covered.left - x, covered.top - y, covered.right - x, covered.bottom - y);
    // The snapshot's origin corresponds to the covered corner, so the blend goes to (0, 0) there
    // and the finished pixels return to that same corner of the surface.
    snapshot->blend_part_opacity(this, part, opacity, point(0, 0));
    snapshot->image::draw_at(target, point(covered.left, covered.top));
}

} // namespace gool
