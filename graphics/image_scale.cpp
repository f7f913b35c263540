// Scaling of pixel images: the bilinear scaler, the caches of scaled copies, resizing, and the
// nine-part solid-colour analysis.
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

tool::handle<dib32> dib32::bilinear_scale(int32_t width, int32_t height, const rect& src) {
    if (!is_valid() || (src & rect(point(0, 0), size())).is_empty()) return nullptr;
    tool::handle<dib32> scaled_image(new dib32(width, height));
    if (!scaled_image->is_valid()) return nullptr;
    resample_bilinear32(scaled_image->grid(), grid(), src);
    return scaled_image;
}

image* dib32::scaled_copy(const gool::size& extent, const rect& src) {
    for (int i = 0; i < scaled_copies.count(); ++i) {
        dib_slot& slot = scaled_copies.newest(i);
        if (slot.size == extent && slot.source == src) return slot.image;
    }
    tool::handle<dib32> made = bilinear_scale(extent.width, extent.height, src);
    if (!made) return nullptr;
    dib_slot slot;
    slot.image = made.ptr();
    slot.size = extent;
    slot.source = src;
    return scaled_copies.push(std::move(slot)).image;
}

image* dib32::scaled_copy_cached(int32_t width, int32_t height) {
    if (scaled && scaled->size() == gool::size(width, height)) return scaled;
    tool::handle<dib32> made = bilinear_scale(width, height, rect(point(0, 0), size()));
    scaled = made.ptr();
    return scaled;
}

void dib32::resize(const gool::size& extent, resize_mode mode) {
    tool::handle<image> replacement;
    if (mode == resize_mode::scale)
        replacement = scaled_copy_cached(extent.width, extent.height);
    else
        replacement = create_same_kind(extent.width, extent.height).ptr();
    dib* pixels = dib::pixel_source(replacement);
    if (!pixels || pixels == this) return;
    swap_pixels(*pixels);
    reset_clip();
}

} // namespace gool
