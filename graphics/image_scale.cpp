// The nine-part solid-colour analysis and the opaque-area query of pixel images; the bilinear
// scaler, the caches of scaled copies and resizing are the pixel formats' (dib_of_format,
// graphics/gool_dib.h).
#include "graphics/gool_dib.h"

namespace gool {

bool dib::analyse_solid_parts(const margins& m, uint32_t (&colors)[9], uint32_t& mask) {
    bool same = solid_known && solid_margins.left == m.left && solid_margins.top == m.top &&
                solid_margins.right == m.right && solid_margins.bottom == m.bottom;
    if (!same) {
        pixel_grid pixels = grid();
        std::array<rect, 9> parts = nine_parts(rect(point(0, 0), size()), m);
        solid_mask = 0;
        for (int i = 0; i < 9; ++i) {
            uint32_t color = 0xFF000000u;
            bool uniform = pixels.bytes_per_pixel == 3
                               ? uniform_color24(pixels, parts[size_t(i)], color)
                               : uniform_color32(pixels, parts[size_t(i)], color);
            solid_colors[i] = uniform ? color : 0;
            if (uniform) solid_mask |= 1u << i;
        }
        solid_margins = m;
        solid_known = true;
    }
    for (int i = 0; i < 9; ++i)
        colors[i] = solid_colors[i];
    mask = solid_mask;
    return true;
}

bool dib32::solid_parts(const margins& m, uint32_t (&colors)[9], uint32_t& mask) {
    return analyse_solid_parts(m, colors, mask);
}

namespace {

// The most pixels whose see-through edges the opaque-area query peels line by line.
constexpr int64_t max_opaque_analysis = int64_t(1) << 22;

} // namespace

uint32_t dib32::opaque_area(rect& covered) {
    if (!opaque_known) {
        opaque_known = true;
        opaque_bits = 0;
        opaque_covered = rect();
        if (!is_valid()) {
            covered = opaque_covered;
            return 0;
        }
        pixel_grid pixels = grid();
        // The fourth byte of an opaque pixel: T = 0, or alpha 255 in the vector canvas's form.
        const uint8_t solid = canvas_form ? 255 : 0;
        auto opaque_at = [&](int32_t x, int32_t y) { return pixels.row(y)[x * 4 + 3] == solid; };
        auto row_opaque = [&](int32_t y, int32_t from, int32_t to) {
            for (int32_t x = from; x <= to; ++x)
                if (!opaque_at(x, y)) return false;
            return true;
        };
        // The see-through pixels on a side's line of the rectangle (0 left, 1 top, 2 right,
        // 3 bottom).
        rect r = pixels.bounds();
        auto see_through = [&](int side) {
            int64_t count = 0;
            if (side == 0 || side == 2) {
                int32_t x = side == 0 ? r.left : r.right;
                for (int32_t y = r.top; y <= r.bottom; ++y)
                    count += !opaque_at(x, y);
            } else {
                int32_t y = side == 1 ? r.top : r.bottom;
                for (int32_t x = r.left; x <= r.right; ++x)
                    count += !opaque_at(x, y);
            }
            return count;
        };
        // The side whose line holds the most see-through pixels moves in, one line at a time,
        // until every side's line is opaque. A line found opaque stays so while the others
        // move in (it only gets shorter). Past max_opaque_analysis pixels an image with a
        // see-through edge is not analysed.
        bool known[4] = {};
        const bool analysed = int64_t(r.width()) * r.height() <= max_opaque_analysis;
        while (!r.is_empty()) {
            int worst = -1;
            int64_t most = 0;
            for (int side = 0; side < 4; ++side) {
                if (known[side]) continue;
                int64_t count = see_through(side);
                if (count == 0)
                    known[side] = true;
                else if (count > most) {
                    most = count;
                    worst = side;
                }
            }
            if (worst < 0) break;
            if (!analysed) {
                r = rect();
                break;
            }
            if (worst == 0) ++r.left;
            if (worst == 1) ++r.top;
            if (worst == 2) --r.right;
            if (worst == 3) --r.bottom;
        }
        bool inside = !r.is_empty();
        for (int32_t y = r.top + 1; inside && y < r.bottom; ++y)
            inside = row_opaque(y, r.left + 1, r.right - 1);
        if (inside) {
            gool::rect whole = pixels.bounds();
            opaque_covered = r;
            opaque_bits = opaque_inside | (r.left == whole.left ? opaque_reaches_left : 0u) |
                          (r.top == whole.top ? opaque_reaches_top : 0u) |
                          (r.right == whole.right ? opaque_reaches_right : 0u) |
                          (r.bottom == whole.bottom ? opaque_reaches_bottom : 0u);
        }
    }
    covered = opaque_covered;
    return opaque_bits;
}

} // namespace gool
