// Paper for the painting tests of layout: a 32-bit image with a surface over it, filled white,
// read as 0xRRGGBB from the top-left, and written as a PNG into the tests' output folder.
#pragma once

#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/png_io.h"

#include <cstdint>
#include <memory>
#include <string>

namespace layout_test {

// Colours in the engine's form 0xTTBBGGRR and as read back (0xRRGGBB).
constexpr uint32_t engine_white = 0x00FFFFFFu;
constexpr uint32_t engine_black = 0x00000000u;
constexpr uint32_t engine_red = 0x000000FFu;
constexpr uint32_t engine_blue = 0x00FF0000u;
constexpr uint32_t engine_green = 0x0000FF00u;
constexpr uint32_t rgb_white = 0xFFFFFF;
constexpr uint32_t rgb_black = 0x000000;
constexpr uint32_t rgb_red = 0xFF0000;
constexpr uint32_t rgb_blue = 0x0000FF;
constexpr uint32_t rgb_green = 0x00FF00;

class canvas {
public:
    canvas(int width, int height) : image(new gool::dib32(width, height)) {
        surface.reset(new gool::dib_surface(image.ptr(), false));
        surface->fill_rect(0, 0, width - 1, height - 1, engine_white);
    }
    uint32_t rgb(int x, int y) const {
        gool::size size = image->size();
        if (x < 0 || y < 0 || x >= size.width || y >= size.height) return 0xFFFFFFFF;
        const uint8_t* p = image->row(y) + x * 4;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The number of pixels of the colour in the rectangle (inclusive).
    int count(uint32_t color, int x1, int y1, int x2, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += rgb(x, y) == color ? 1 : 0;
        return n;
    }
    bool write(const std::string& name) const {
        gool::size size = image->size();
        return test_support::write_png(test_support::output_path(name), size.width, size.height,
                                       image->row(0), image->signed_stride(),
                                       test_support::png_alpha::ignore);
    }

    tool::handle<gool::dib32> image;
    std::unique_ptr<gool::dib_surface> surface;
};

} // namespace layout_test
