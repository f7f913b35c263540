// Small pictures for the image tests: 32-bit and 24-bit images filled with known pixels, pixel
// values in memory byte order, pixel grids over exactly sized heap buffers (so that the
// address sanitizer sees any access past a picture), and DIB sections as a host makes them.
#pragma once

#include "graphics/gool_dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace fixtures {

// A pixel value in memory byte order: blue | green << 8 | red << 16 | T << 24.
constexpr uint32_t bgrt(uint32_t blue, uint32_t green, uint32_t red, uint32_t t) {
    return blue | green << 8 | red << 16 | t << 24;
}

// A DIB section as a host makes one (BI_RGB); a negative height asks for top-down rows.
inline HBITMAP host_section(int width, int height, int bit_count, void** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bit_count);
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

inline uint32_t pixel_at(gool::dib& picture, int x, int y) {
    return gool::load_pixel(picture.row(y) + x * picture.bytes_per_pixel());
}

// For 24-bit pictures: blue | green << 8 | red << 16.
inline uint32_t pixel24_at(gool::dib& picture, int x, int y) {
    const uint8_t* p = picture.row(y) + x * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

inline void set_pixel(gool::dib& picture, int x, int y, uint32_t value) {
    uint8_t* p = picture.row(y) + x * picture.bytes_per_pixel();
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    if (picture.bytes_per_pixel() == 4) p[3] = uint8_t(value >> 24);
}

// A picture whose pixel (x, y) is f(x, y).
inline void paint(gool::dib& picture, const std::function<uint32_t(int, int)>& f) {
    gool::size extent = picture.size();
    for (int y = 0; y < extent.height; ++y)
        for (int x = 0; x < extent.width; ++x)
            set_pixel(picture, x, y, f(x, y));
}

// Pixels that differ everywhere, so that a misplaced copy shows.
inline uint32_t pattern(int x, int y) {
    return bgrt(uint32_t(x * 7 + 1) & 255, uint32_t(y * 11 + 2) & 255,
                uint32_t(x * 3 + y * 5 + 3) & 255, uint32_t(x + y) & 255);
}

inline tool::handle<gool::dib32> make_dib32(int width, int height,
                                            const std::function<uint32_t(int, int)>& f) {
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    if (picture->is_valid()) paint(*picture, f);
    return picture;
}

inline tool::handle<gool::dib32> solid_dib32(int width, int height, uint32_t value) {
    return make_dib32(width, height, [value](int, int) { return value; });
}

// A 24-bit image over a DIB section, standing for the 24-bit image kind: blue, green, red
// pixels, no transparency.
class dib24 : public gool::dib {
public:
    dib24(int32_t width, int32_t height) { EXPECT_TRUE(create_section(width, height, 24)); }

    bool has_alpha_channel() const override { return false; }
    int32_t bytes_per_pixel() const override { return 3; }
    void draw_at(gool::surface*, int32_t, int32_t, uint8_t) override {}
    tool::handle<gool::dib> create_same_kind(int32_t width, int32_t height) override {
        tool::handle<dib24> blank(new dib24(width, height));
        return blank->is_valid() ? blank : nullptr;
    }
    using gool::dib::draw_at;
};

inline tool::handle<dib24> make_dib24(int width, int height,
                                      const std::function<uint32_t(int, int)>& f) {
    tool::handle<dib24> picture(new dib24(width, height));
    if (picture->is_valid()) paint(*picture, f);
    return picture;
}

// A pixel grid over its own buffer of exactly width x height pixels, rows top-down or
// bottom-up, with no padding.
struct owned_grid {
    std::vector<uint8_t> bytes;
    gool::pixel_grid grid;

    owned_grid(int width, int height, int bytes_per_pixel, bool bottom_up = false)
        : bytes(size_t(width) * size_t(height) * size_t(bytes_per_pixel)) {
        ptrdiff_t row = ptrdiff_t(width) * bytes_per_pixel;
        uint8_t* top = bytes.data() + (bottom_up ? row * (height - 1) : 0);
        grid = gool::pixel_grid::over(top, bottom_up ? -row : row, width, height, bytes_per_pixel);
    }

    uint8_t* at(int x, int y) { return grid.row(y) + x * grid.bytes_per_pixel; }
    uint32_t pixel(int x, int y) {
        const uint8_t* p = at(x, y);
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        return grid.bytes_per_pixel == 4 ? v | uint32_t(p[3]) << 24 : v;
    }
    void set(int x, int y, uint32_t v) {
        uint8_t* p = at(x, y);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        if (grid.bytes_per_pixel == 4) p[3] = uint8_t(v >> 24);
    }
    void fill(uint32_t v) {
        for (int y = 0; y < grid.height; ++y)
            for (int x = 0; x < grid.width; ++x)
                set(x, y, v);
    }
};

} // namespace fixtures
