// The 24-bit image kind: pixels blue, green, red in a bottom-up DIB section, no transparency;
// the decoders make it for images without alpha and the surfaces use it for snapshots.
#pragma once

#include "graphics/gool_dib.h"

namespace gool {

// Caches: the scaled copies (the ring of 16 and the one of scaled_copy_cached), the mirrors,
// the filter results and the nine-part analysis. The copies, blends and fills and
// flip_vertical drop them first; the colour filters and flip_horizontal do not, so copies made
// before them keep the old pixels.
class dib_section : public dib_of_format<dib_section, bgr_pixels> {
public:
    // A blank image (zeroed pixels); invalid when the section cannot be made.
    dib_section(int32_t width, int32_t height);
    ~dib_section() override;

    // The rectangle (inclusive, logical) of the surface's pixels.
    static tool::handle<dib_section> from_surface(surface* source, const rect& area);
    // from_hbitmap adopts a 24-bit section.

    void draw(surface* target, const rect& dst, const rect& src) override;
    // A new 32-bit image of the same pixels, opaque, with a count of 0: owned by the caller.
    dib32* as_dib32() override;
    bool solid_parts(const margins& m, uint32_t (&colors)[9], uint32_t& mask) override;

    void recolor_by_palette(const bgr (&palette)[256]) override;
    void adjust_contrast_brightness_gamma(double contrast, double brightness,
                                          double gamma) override;
    void colorize(uint32_t color) override;
    void set_hue(double hue) override;
    void flip_horizontal() override;
    void flip_vertical() override;
    // The whole source (of this image's size) at the point, weighted by the opacity.
    bool blend_image_opacity(image* source, uint8_t opacity, const point& at) override;
    void blend_image(const point& at, image* source, const rect& src) override;
    void copy_image(const point& at, image* source, const rect& src) override;
    // Colours with the top byte 0xFF are resolved as system colours.
    void fill_rect(const rect& area, uint32_t color) override;
    void fill_rect_blend(const rect& area, uint32_t pixel) override;
    void draw_at(surface* target, int32_t x, int32_t y, uint8_t opacity) override;
    // A premultiplied source (alpha in its fourth byte) composited over the pixels; a source
    // without alpha is copied.
    virtual void composite_premultiplied(const point& at, image* source, const rect& src);

    // The source rectangle of a pixel image at the point, weighted by the opacity: by its alpha
    // times opacity / 256 when it has alpha, else moved toward by opacity / 256 (0 leaves the
    // pixels, 255 copies). False when the source has no pixels.
    bool blend_part_opacity(image* source, const rect& src, uint8_t opacity, const point& at);

    using image::draw_at;

private:
    friend class dib_of_format<dib_section, bgr_pixels>;
    dib_section() = default; // no section: for from_hbitmap
};

} // namespace gool
