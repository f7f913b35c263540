// In-place transforms of pixel images (mirrors, flips, palette recolouring, contrast,
// colorize, opacity, hue) and the colour-schema palettes built for them.
#include "graphics/gool_dib.h"

#include "css/values/color_hsv.h"

#include <cmath>

namespace gool {

namespace {

// The cached left-right mirror in cache, made on first use; the image itself when no copy
// can be made.
image* mirror_into(dib& picture, tool::handle<image>& cache) {
    if (cache) return cache;
    tool::handle<dib> duplicate = picture.copy();
    if (!duplicate) return &picture;
    duplicate->flip_horizontal();
    cache = duplicate.ptr();
    return cache;
}

} // namespace

image* dib::mirrored() {
    return mirror_into(*this, mirror_a);
}

image* dib::mirrored_alt() {
    return mirror_into(*this, mirror_b);
}

void dib32::flip_horizontal() {
    if (is_valid()) flip_x24(grid());
}

void dib32::flip_vertical() {
    if (is_valid()) flip_y24(grid());
}

void dib32::recolor_by_palette(const bgr (&palette)[256]) {
    if (is_valid()) color_schema_filter(grid(), palette);
}

void dib32::adjust_contrast_brightness_gamma(double contrast, double brightness, double gamma) {
    if (!is_valid()) return;
    cbg_params params(contrast, brightness, gamma);
    contrast_brightness_gamma_filter(grid(), params);
}

void dib32::colorize(uint32_t color) {
    if (is_valid())
        colorize_filter(grid(), uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
}

void dib32::set_opacity(double opacity) {
    if (!is_valid() || std::isnan(opacity)) return;
    opacity = tool::clamp_double(opacity, 0.0, 1.0);
    int k = int(opacity * 255.0);
    if (k == 255) return;
    opaque_known = false;
    opacity_filter(grid(), uint8_t(k));
}

void dib32::set_hue(double hue) {
    if (is_valid()) hue_filter(grid(), hue);
}

void palette_from_colors(dib& picture, const uint32_t (&colors)[5]) {
    if (!picture.is_valid()) return;
    bgr palette[256];
    // Entry 0 is black; each colour ends a ramp of 51 entries from the one before it.
    int from[3] = {0, 0, 0}; // red, green, blue
    int entry = 1;
    for (uint32_t color : colors) {
        int to[3] = {int(color & 255), int((color >> 8) & 255), int((color >> 16) & 255)};
        for (int j = 1; j <= 51; ++j, ++entry) {
            bgr& p = palette[entry];
            p.red = uint8_t(from[0] + (to[0] - from[0]) * j / 51);
            p.green = uint8_t(from[1] + (to[1] - from[1]) * j / 51);
            p.blue = uint8_t(from[2] + (to[2] - from[2]) * j / 51);
        }
        from[0] = to[0];
        from[1] = to[1];
        from[2] = to[2];
    }
    picture.recolor_by_palette(palette);
}

void color_schema(dib& picture, uint32_t base_color) {
    hsv_color base;
    base.from_rgb(uint8_t(base_color), uint8_t(base_color >> 8), uint8_t(base_color >> 16));
    uint32_t colors[5];
    for (int k = 1; k <= 5; ++k) {
        double value = (base.v + 51.0 * k / 256.0) * 0.5;
        uint8_t red, green, blue;
        hsv_to_rgb(base.h, base.s, value, red, green, blue);
        colors[k - 1] = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
    }
    palette_from_colors(picture, colors);
}

} // namespace gool
