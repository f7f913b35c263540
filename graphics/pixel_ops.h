// The pixel routines that the image classes hand their work to: copies and blends of one pixel
// grid into another, fills, uniform-colour tests, colour filters, flips, premultiplication and
// bilinear resampling, in integer arithmetic (vector instructions where they pay).
#pragma once

#include "core/tool_geometry.h"

#include <cstddef>
#include <cstdint>

namespace gool {

// A 24-bit pixel, bytes in memory order.
struct bgr {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
};

// A 32-bit pixel value in memory byte order packed into one word: blue | green << 8 |
// red << 16 | T << 24, with T = 255 - alpha. The engine colour 0xTTBBGGRR has red and blue the
// other way round.
constexpr uint32_t pixel_from_color(uint32_t color) {
    return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}
constexpr uint32_t color_from_pixel(uint32_t pixel) {
    return pixel_from_color(pixel);
}

// Reads and writes a pixel value at the address of its blue byte.
inline uint32_t load_pixel(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void store_pixel(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

// An image as the routines see it: rows reached by their index from the top, and the clip
// that writes respect. A grid without pixels has width and height 0. The routines never touch
// a pixel outside {0, 0, width - 1, height - 1}, nor write one outside the clip (the colour
// filters, flips and resampling work on whole images and ignore it).
struct pixel_grid {
    uint8_t* top = nullptr; // first byte of row 0 (the top row)
    ptrdiff_t step = 0;     // bytes from a row to the one below it (negative bottom-up)
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytes_per_pixel = 4; // 3 or 4
    rect clip;                   // inclusive; the whole image unless an image narrows it

    // A grid over width x height pixels whose clip is the whole image.
    static pixel_grid over(uint8_t* top, ptrdiff_t step, int32_t width, int32_t height,
                           int32_t bytes_per_pixel) {
        pixel_grid grid;
        grid.top = top;
        grid.step = step;
        grid.width = width;
        grid.height = height;
        grid.bytes_per_pixel = bytes_per_pixel;
        grid.clip = grid.bounds();
        return grid;
    }

    uint8_t* row(int32_t y) const { return top + step * y; }
    rect bounds() const { return rect(0, 0, width - 1, height - 1); }
    // The pixels writes may touch: the clip within the bounds.
    rect writable() const { return clip & bounds(); }
};

// d + floor((s - d) * w / 256), as a byte: moves d toward s by w / 256 of the way.
inline uint8_t mix(int d, int s, int w) {
    return uint8_t(d + (((s - d) * w) >> 8));
}

// The rectangles of a copy or blend after clipping (see blit_clip).
struct blit_area {
    int32_t first_row = 0; // destination rows first_row .. last_row
    int32_t last_row = -1;
    int32_t first_column = 0; // destination columns first_column .. last_column
    int32_t last_column = -1;
    int32_t source_row = 0; // source pixel under (first_column, first_row)
    int32_t source_column = 0;
};

// Clips the source rectangle to the source's bounds, places it at the destination point, clips
// that to the destination's bounds and clip, and moves the source rectangle by what the
// destination lost. False when anything becomes empty.
[[nodiscard]] bool blit_clip(const pixel_grid& dst, const point& at, const pixel_grid& src,
                             const rect& src_rect, blit_area& area);

// Copies and blends (s source pixel, d destination pixel; T = 255 - alpha).
// 24-bit into 32-bit: d = (s, T 0).
void copy_bgr_to_bgrt(const pixel_grid& dst, const point& at, const pixel_grid& src,
                      const rect& src_rect);
// 24-bit into 32-bit: d = (s, T t).
void copy_bgr_to_bgrt_with(const pixel_grid& dst, const point& at, const pixel_grid& src,
                           const rect& src_rect, uint8_t t);
// 32-bit into 32-bit: t 0 copies; any other t stores 255 minus each source's fourth byte.
void copy_bgrt(const pixel_grid& dst, const point& at, const pixel_grid& src, const rect& src_rect,
               uint8_t t);
// 32-bit rows copied whole.
void copy_rows32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                 const rect& src_rect);
// Each of the four bytes: d = (s * w1 + d * w0) >> 8.
void cross_fade32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                  const rect& src_rect, uint8_t w0, uint8_t w1);
// The source painted over by its alpha, then that result taken with weight p; d's T stays.
void paint_over32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                  const rect& src_rect, uint8_t p);
// Source over destination, both with transparency (see compose_pixel32).
void compose_over32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                    const rect& src_rect);
// 24-bit rows copied whole.
void copy_rows24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                 const rect& src_rect);
// 32-bit over 24-bit by the source's alpha.
void compose_over24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                    const rect& src_rect);
// 32-bit over 24-bit by the source's alpha times opacity / 256.
void blend_alpha_to24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                      const rect& src_rect, uint8_t opacity);
// 24-bit over 24-bit with the constant weight m.
void blend_opaque24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                    const rect& src_rect, uint8_t m);
// Premultiplied 32-bit (fourth byte alpha) over 24-bit.
void composite_premultiplied24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                               const rect& src_rect);

// The rule of compose_over32 for one pixel: s over d, both blue, green, red, T.
void compose_pixel32(uint8_t* d, const uint8_t* s);

// The ways compose_over32 can take a row: one pixel at a time, four at a time with SSE2,
// sixteen at a time with AVX2. Every path gives the same bytes; compose_over32 takes the
// quickest the processor has.
enum class pixel_path { plain, sse2, avx2 };
bool has_pixel_path(pixel_path path);
// The rule of compose_over32 over n pixels of a row by the path (nothing when the processor
// lacks it).
void compose_row32(uint8_t* d, const uint8_t* s, int32_t n, pixel_path path);
// Composites one pixel value over the pixels [first, end) by the rule of compose_over32.
void blend_color_span(uint32_t pixel, uint8_t* first, uint8_t* end);

// Fills of the rectangle within the grid's bounds and clip.
void fill32(const pixel_grid& grid, const rect& area, uint32_t pixel);
void set_transparency32(const pixel_grid& grid, const rect& area, uint8_t t);
void blend_fill32(const pixel_grid& grid, const rect& area, uint32_t pixel);
void fill24(const pixel_grid& grid, const rect& area, uint8_t blue, uint8_t green, uint8_t red);
// Each colour byte becomes mix(d, colour, w).
void blend_fill24(const pixel_grid& grid, const rect& area, const bgr& color, uint8_t w);

// Whether every pixel of the rectangle (within the bounds) is the same; the result is then
// that pixel as an engine colour 0xTTBBGGRR (top byte 0 for 24-bit pixels). An empty area is
// uniform with 0xFF000000 (no colour).
[[nodiscard]] bool uniform_color32(const pixel_grid& grid, const rect& area, uint32_t& result);
[[nodiscard]] bool uniform_color24(const pixel_grid& grid, const rect& area, uint32_t& result);

// Parameters of the contrast-brightness-gamma filter. Contrast 0.5 and brightness 0.5 leave
// pixels as they are; the gamma table is filled lazily, one level at a time.
struct cbg_params {
    double contrast;
    double brightness;
    double gamma;
    int32_t factor;           // trunc(contrast * 256); 128 changes nothing
    int32_t offset;           // -128 - trunc(brightness * -256); 0 changes nothing
    bool has_gamma;           // gamma differs from 1 (NaN included)
    int16_t gamma_table[256]; // -1 until computed

    cbg_params(double c, double b, double g);
};

// Colour filters over every pixel of the grid (3 or 4 bytes per pixel; the fourth byte is kept
// unless the filter says otherwise).
// Grey pixels take the ramp colour of their luminance, strongly coloured ones keep their own.
void color_schema_filter(const pixel_grid& grid, const bgr (&ramp)[256]);
void contrast_brightness_gamma_filter(const pixel_grid& grid, cbg_params& params);
void colorize_filter(const pixel_grid& grid, uint8_t red, uint8_t green, uint8_t blue);
// 32-bit only: T becomes 255 - (((255 - T) * p) >> 8).
void opacity_filter(const pixel_grid& grid, uint8_t p);
void hue_filter(const pixel_grid& grid, double hue);

// (77 R + 151 G + 28 B) >> 8.
inline uint8_t luminance(uint8_t red, uint8_t green, uint8_t blue) {
    return uint8_t((77 * red + 151 * green + 28 * blue) >> 8);
}

// Alpha into the fourth byte and the colours multiplied by it.
inline void premultiply_pixel(uint8_t* p) {
    unsigned a = 255u - p[3];
    p[3] = uint8_t(a);
    p[0] = uint8_t((p[0] * a) >> 8);
    p[1] = uint8_t((p[1] * a) >> 8);
    p[2] = uint8_t((p[2] * a) >> 8);
}
// The colours divided by the alpha of the fourth byte (kept); alpha 0 gives four zero bytes.
inline void unpremultiply_pixel(uint8_t* p) {
    unsigned a = p[3];
    if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        unsigned c = (unsigned(p[i]) << 8) / a;
        p[i] = uint8_t(c > 255 ? 255 : c);
    }
}

// Mirrors: each row reversed in place, or rows i and height - 1 - i exchanged. Any pixel size.
void flip_x24(const pixel_grid& grid);
void flip_y24(const pixel_grid& grid);

// Bilinear resampling of the source rectangle (clipped to the source) over the whole
// destination, in 16.16 fixed point; the edges repeat the last row and column. Both grids have
// the pixel size of the routine's name, else nothing is done.
void resample_bilinear24(const pixel_grid& dst, const pixel_grid& src, const rect& src_rect);
// The same on 32-bit pixels, all four bytes interpolated; the T byte stays exactly 0 or 255
// where all four neighbours have it (opaque and clear areas stay exact).
void resample_bilinear32(const pixel_grid& dst, const pixel_grid& src, const rect& src_rect);

} // namespace gool
