// The nine-part solid-colour analysis of pixel images; the bilinear scaler, the caches of
// scaled copies and resizing are the pixel formats' (dib_of_format, graphics/gool_dib.h).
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

} // namespace gool
