// Paper for the drawing-surface tests: a memory device context over a 32-bit image that a plain
// GDI surface draws on, pixel access in memory byte order, and the fixed-metric test face.
#pragma once

#include "graphics/font.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "platform/host/host_display.h"
#include "tests/graphics/image_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace fixtures {

constexpr uint32_t white = bgrt(255, 255, 255, 0);
constexpr uint32_t black = bgrt(0, 0, 0, 0);

// A memory device context with a 32-bit image selected, filled with one pixel value.
class paper {
public:
    paper(int width, int height, uint32_t fill = white)
        : pixels(solid_dib32(width, height, fill)), dc_(CreateCompatibleDC(nullptr)) {
        previous_ = SelectObject(dc_, pixels->bitmap);
    }
    ~paper() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    paper(const paper&) = delete;
    paper& operator=(const paper&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return pixels->size().width; }
    int height() const { return pixels->size().height; }
    uint32_t at(int x, int y) const { return pixel_at(*pixels, x, y); }
    // Red, green and blue without the fourth byte.
    uint32_t rgb(int x, int y) const { return at(x, y) & 0x00FFFFFF; }
    void fill(uint32_t value) {
        paint(*pixels, [value](int, int) { return value; });
    }

    // The pixels (x, y) for which the predicate holds, counted.
    int count(const std::function<bool(int, int)>& where) const {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                n += where(x, y) ? 1 : 0;
        return n;
    }
    // The bounding box of the pixels that differ from the value; empty when none do.
    gool::rect changed_from(uint32_t value) const {
        gool::rect box;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (at(x, y) != value) box.unite(gool::rect(x, y, x, y));
        return box;
    }

    tool::handle<gool::dib32> pixels;

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// The built-in test face at an em of `em` pixels (at 96 dots per inch): every character
// advances by em / 2 and its box covers the cell but the advance's last column.
inline gool::font* test_face(int em) {
    return gool::font_cache::get(host_test_face_name, em * 720 / 96, false, false);
}

// A pixel value of an engine colour 0xTTBBGGRR.
constexpr uint32_t pixel_of(uint32_t color) {
    return gool::pixel_from_color(color);
}

inline std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

} // namespace fixtures
