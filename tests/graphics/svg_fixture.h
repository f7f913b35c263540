// Helpers of the SVG tests: a document rendered through the SVG image into a bitmap, read back
// as straight red, green, blue and alpha by (x, y) from the top, and written as a PNG.
#pragma once

#include "graphics/svg/svg_image.h"
#include "graphics/svg/svg_parser.h"
#include "tests/support/png_io.h"

#include <cstdint>
#include <string>
#include <vector>

namespace svg_test {

struct rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

struct picture {
    tool::handle<gool::dib32> dib;
    int width = 0;
    int height = 0;

    rgba at(int x, int y) const {
        const uint8_t* p = dib->row(y) + x * 4;
        return {p[2], p[1], p[0], 255 - p[3]};
    }
    // Pixels whose alpha exceeds the threshold.
    int covered(int threshold = 0) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += at(x, y).a > threshold;
        return n;
    }
    // The pixels as B, G, R, A rows from the top.
    std::vector<uint8_t> bgra() const {
        std::vector<uint8_t> out(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                rgba c = at(x, y);
                uint8_t* p = &out[(size_t(y) * width + x) * 4];
                p[0] = uint8_t(c.b);
                p[1] = uint8_t(c.g);
                p[2] = uint8_t(c.r);
                p[3] = uint8_t(c.a);
            }
        return out;
    }
    bool write(const std::string& name) const {
        std::vector<uint8_t> rows = bgra();
        return test_support::write_png(test_support::output_path(name), width, height, rows.data(),
                                       width * 4, test_support::png_alpha::keep);
    }
};

// Renders through the SVG image (made directly: the probe looks only at the first 512 bytes).
inline picture render(const std::string& svg, int width = 64, int height = 64) {
    tool::handle<gool::svg_image> image(new gool::svg_image);
    image->data.append(reinterpret_cast<const uint8_t*>(svg.data()), int(svg.size()));
    picture out;
    out.dib = image->render(width, height);
    if (out.dib) {
        out.width = width;
        out.height = height;
    }
    return out;
}

// The code of the error that ends the parse, or -1 when the parse ends without one.
inline int parse_error(const std::string& svg, int width = 64, int height = 64) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    agg2d canvas;
    canvas.attach(pixels.data(), unsigned(width), unsigned(height), width * 4);
    agg_svg::parser reader(canvas);
    try {
        reader.parse(svg.data(), svg.size());
    } catch (const agg_svg::parse_exception& e) {
        return int(e.code());
    } catch (const agg_svg::render_logic_exception& e) {
        return 100 + int(e.code());
    }
    return -1;
}

inline bool near(int actual, int expected, int tolerance) {
    return actual >= expected - tolerance && actual <= expected + tolerance;
}

} // namespace svg_test
