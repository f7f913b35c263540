// A small pixel buffer with a vector canvas attached to it, for the canvas tests: pixels are
// B, G, R, A rows, read back by (x, y) with y running down.
#pragma once

#include "graphics/canvas/agg2d.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace agg2d_test {

struct pixel {
    int b = 0, g = 0, r = 0, a = 0;
};

// Bytes B, G, R, A of every pixel start as given (transparent black by default).
struct canvas_buffer {
    int width;
    int height;
    std::vector<uint8_t> bytes;

    canvas_buffer(int w, int h, pixel fill = {}) : width(w), height(h), bytes(size_t(w) * h * 4) {
        for (size_t i = 0; i < bytes.size(); i += 4) {
            bytes[i] = uint8_t(fill.b);
            bytes[i + 1] = uint8_t(fill.g);
            bytes[i + 2] = uint8_t(fill.r);
            bytes[i + 3] = uint8_t(fill.a);
        }
    }
    int stride() const { return width * 4; }
    pixel at(int x, int y) const {
        const uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Number of pixels with a non-zero fourth byte.
    int covered() const {
        int n = 0;
        for (size_t i = 3; i < bytes.size(); i += 4)
            n += bytes[i] != 0;
        return n;
    }
    bool unchanged_from(pixel fill) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                pixel p = at(x, y);
                if (p.b != fill.b || p.g != fill.g || p.r != fill.r || p.a != fill.a) return false;
            }
        return true;
    }
};

// A canvas attached top-down to its own buffer.
struct canvas : canvas_buffer {
    agg2d gfx;

    explicit canvas(int w = 64, int h = 64, pixel fill = {}) : canvas_buffer(w, h, fill) {
        gfx.attach(bytes.data(), unsigned(w), unsigned(h), stride());
    }
};

inline bool near(int actual, int expected, int tolerance) {
    return std::abs(actual - expected) <= tolerance;
}

} // namespace agg2d_test
