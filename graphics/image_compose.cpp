// Compositing into pixel images: blends and copies of another image, fills, tiling and
// nine-part drawing into a pixel image, and the whole-image byte transforms of 32-bit images.
#include "graphics/gool_dib.h"

#include <algorithm>
#include <cstring>

namespace gool {

namespace {

// The source's pixel image when it is valid and of the depth, else null.
dib* source_of_depth(image* source, int32_t bytes_per_pixel) {
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid() || pixels->bytes_per_pixel() != bytes_per_pixel)
        return nullptr;
    return pixels;
}

rect whole(dib& picture) {
    return rect(point(0, 0), picture.size());
}

// A 64-bit span held to 32-bit coordinates.
int32_t held(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The start of a tiling phase: the first tile starts at origin, shifted by the offset taken
// modulo the tile length (so that any offset, negative or larger than a tile, tiles evenly).
int64_t tile_start(int64_t origin, int64_t length, int64_t offset) {
    int64_t shift = ((offset % length) + length) % length;
    return shift == 0 ? origin : origin - (length - shift);
}

// Tiles the source rectangle over the area by calling place (visible part's top-left, source
// rectangle under it) for each tile part that meets the target's writable pixels.
template <class Place>
void tile_over(dib& target, const rect& area, const rect& src, int32_t offset_x, int32_t offset_y,
               Place place) {
    if (area.is_empty() || src.is_empty()) return;
    rect reach = area & target.clip_rect() & whole(target);
    if (reach.is_empty()) return;
    int64_t tile_width = int64_t(src.right) - src.left + 1;
    int64_t tile_height = int64_t(src.bottom) - src.top + 1;
    int64_t x0 = tile_start(area.left, tile_width, offset_x);
    int64_t y0 = tile_start(area.top, tile_height, offset_y);
    // Tiles that lie wholly before the reachable pixels are skipped, keeping the phase.
    if (reach.left > x0) x0 += (reach.left - x0) / tile_width * tile_width;
    if (reach.top > y0) y0 += (reach.top - y0) / tile_height * tile_height;
    for (int64_t y = y0; y <= reach.bottom; y += tile_height) {
        for (int64_t x = x0; x <= reach.right; x += tile_width) {
            rect tile(held(x), held(y), held(x + tile_width - 1), held(y + tile_height - 1));
            rect visible = tile & area;
            if (visible.is_empty()) continue;
            rect part(held(src.left + (visible.left - x)), held(src.top + (visible.top - y)),
                      held(src.left + (visible.right - x)), held(src.top + (visible.bottom - y)));
            place(point(visible.left, visible.top), part);
        }
    }
}

// The part of a source rectangle that lies in the source image: the tile that repeats.
rect tile_of(image* source, const rect& src) {
    return source ? src & rect(point(0, 0), source->size()) : rect();
}

// Whether every pixel of the rectangle (within the image) of a 4-byte image has T 0, so that
// compositing it copies it.
bool opaque_pixels32(dib& picture, const rect& area) {
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        const uint8_t* p = picture.row_for_read(y) + ptrdiff_t(area.left) * 4;
        for (int32_t x = area.left; x <= area.right; ++x, p += 4)
            if (p[3] != 0) return false;
    }
    return true;
}

// Tiles of opaque pixels over a 32-bit target with transparency, where compositing a pixel
// copies it: each reachable row of the first tile height is built from its tile row by copies,
// and every later row is the one a tile height above it, copied whole. Only a tile that repeats
// takes this road (not one larger than what it covers, nor the target itself); returns whether
// it drew the tiles.
bool tile_opaque_rows(dib& target, const rect& area, image* picture, const rect& src,
                      int32_t offset_x, int32_t offset_y) {
    dib* pixels = source_of_depth(picture, 4);
    rect tile = tile_of(picture, src);
    rect reach = area & target.clip_rect() & whole(target);
    if (!target.as_dib32() || !target.is_valid() || !pixels || pixels == &target ||
        tile.is_empty() || reach.is_empty() ||
        int64_t(tile.width()) * tile.height() > int64_t(reach.width()) * reach.height() ||
        (pixels->has_alpha_channel() && !opaque_pixels32(*pixels, tile)))
        return false;
    dib& source = *pixels;
    target.drop_derived();
    int64_t tile_width = int64_t(tile.right) - tile.left + 1;
    int64_t tile_height = int64_t(tile.bottom) - tile.top + 1;
    int64_t x0 = tile_start(area.left, tile_width, offset_x);
    int64_t y0 = tile_start(area.top, tile_height, offset_y);
    int32_t first_column = int32_t((reach.left - x0) % tile_width);
    size_t row_bytes = size_t(reach.width()) * 4;
    for (int32_t y = reach.top; y <= reach.bottom; ++y) {
        uint8_t* d = target.row(y) + ptrdiff_t(reach.left) * 4;
        if (y - reach.top >= tile_height) {
            std::memcpy(d, target.row(int32_t(y - tile_height)) + ptrdiff_t(reach.left) * 4,
                        row_bytes);
            continue;
        }
        int32_t tile_row = int32_t(tile.top + (y - y0) % tile_height);
        const uint8_t* s = source.row_for_read(tile_row) + ptrdiff_t(tile.left) * 4;
        int32_t column = first_column;
        for (size_t done = 0; done < row_bytes;) {
            size_t n = std::min(size_t(tile_width - column) * 4, row_bytes - done);
            std::memcpy(d + done, s + ptrdiff_t(column) * 4, n);
            done += n;
            column = 0;
        }
    }
    return true;
}

} // namespace

void dib::tile_copy(const rect& area, image* source, const rect& src, int32_t offset_x,
                    int32_t offset_y) {
    tool::handle<image> keep = hold_image(source);
    tile_over(*this, area, tile_of(source, src), offset_x, offset_y,
              [&](const point& at, const rect& part) { copy_image(at, source, part); });
}

void dib::tile_blend(const rect& area, image* source, const rect& src, int32_t offset_x,
                     int32_t offset_y) {
    tool::handle<image> keep = hold_image(source);
    if (tile_opaque_rows(*this, area, source, src, offset_x, offset_y)) return;
    tile_over(*this, area, tile_of(source, src), offset_x, offset_y,
              [&](const point& at, const rect& part) { blend_image(at, source, part); });
}

void dib::draw_expanded_into(dib* target, const rect& dst, const rect& clip, const margins& m,
                             uint32_t stretch_mask) {
    if (!target) return;
    tool::handle<image> keep_target = hold_image(target);
    tool::handle<image> keep_self = hold_image(this);
    each_nine_part(dst, m, stretch_mask,
                   [&](part_kind kind, const rect& from, const rect& to, uint32_t color) {
                       if ((to & clip).is_empty()) return;
                       switch (kind) {
                       case part_kind::solid:
                           target->fill_rect_blend(to & clip, pixel_from_color(color));
                           break;
                       case part_kind::corner:
                           if (to.width() == from.width() && to.height() == from.height()) {
                               target->blend_image(point(to.left, to.top), this, from);
                               break;
                           }
                           // A corner whose margins were cut is drawn into its part, as the
                           // GDI road draws it, rather than over its neighbours and past the
                           // rectangle.
                           target->draw_image_into(to, this, from);
                           break;
                       case part_kind::stretched:
                           target->draw_image_into(to, this, from);
                           break;
                       case part_kind::tiled:
                           target->tile_blend(to, this, from, 0, 0);
                           break;
                       }
                   });
}

bool dib32::blend_image_opacity(image* source, uint8_t opacity, const point& at) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = source_of_depth(source, 4);
    if (!pixels) return false;
    drop_derived();
    if (!pixels->has_alpha_channel()) {
        copy_rows32(grid(), at, pixels->grid(), whole(*pixels));
        return true;
    }
    // The opacity is the weight of the source.
    cross_fade32(grid(), at, pixels->grid(), whole(*pixels), uint8_t(255 - opacity), opacity);
    return true;
}

bool dib32::blend_image_at(image* source, uint8_t opacity, const point& at) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = source_of_depth(source, 4);
    if (!pixels) return false;
    drop_derived();
    if (pixels->has_alpha_channel())
        paint_over32(grid(), at, pixels->grid(), whole(*pixels), opacity);
    return true;
}

void dib32::blend_image(const point& at, image* source, const rect& src) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid()) return;
    drop_derived();
    if (!pixels->has_alpha_channel()) {
        if (pixels->bytes_per_pixel() == 3)
            copy_bgr_to_bgrt(grid(), at, pixels->grid(), src);
        else if (pixels->bytes_per_pixel() == 4)
            copy_rows32(grid(), at, pixels->grid(), src);
        return;
    }
    if (pixels->bytes_per_pixel() == 4) compose_over32(grid(), at, pixels->grid(), src);
}

void dib32::copy_image(const point& at, image* source, const rect& src) {
    copy_with_transparency(at, source, src, 0);
}

void dib32::copy_pixels(const point& at, image* source, const rect& src) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid()) return;
    drop_derived();
    // Of the depths below 4 bytes only 24-bit pixels have a conversion.
    if (pixels->bytes_per_pixel() == 3)
        copy_bgr_to_bgrt(grid(), at, pixels->grid(), src);
    else if (pixels->bytes_per_pixel() == 4)
        copy_rows32(grid(), at, pixels->grid(), src);
}

void dib32::copy_with_transparency(const point& at, image* source, const rect& src, uint8_t t) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || !pixels->is_valid()) return;
    drop_derived();
    if (pixels->bytes_per_pixel() == 3)
        copy_bgr_to_bgrt_with(grid(), at, pixels->grid(), src, t);
    else if (pixels->bytes_per_pixel() == 4)
        copy_bgrt(grid(), at, pixels->grid(), src, t);
}

void dib32::draw_image_into(const rect& dst, image* source, const rect& src) {
    tool::handle<image> keep = hold_image(source);
    dib* pixels = dib::pixel_source(source);
    if (!pixels || dst.is_empty()) return;
    tool::handle<image> scaled_source =
        hold_image(pixels->scaled_copy(gool::size(dst.width(), dst.height()), src));
    dib* copy = dib::pixel_source(scaled_source);
    if (!copy) return;
    if (pixels->has_alpha_channel())
        blend_image(point(dst.left, dst.top), copy, whole(*copy));
    else
        copy_image(point(dst.left, dst.top), copy, whole(*copy));
}

void dib32::fill_rect(const rect& area, uint32_t color) {
    if (!is_valid()) return;
    drop_derived();
    fill32(grid(), area, pixel_from_color(color));
}

void dib32::fill_rect_blend(const rect& area, uint32_t pixel) {
    if (!is_valid() || (pixel >> 24) == 255) return;
    drop_derived();
    if ((pixel >> 24) == 0)
        fill32(grid(), area, pixel);
    else
        blend_fill32(grid(), area, pixel);
}

void dib32::set_alpha_rect(const rect& area, uint8_t t) {
    if (!is_valid()) return;
    drop_derived();
    set_transparency32(grid(), area, t);
}

namespace {

// Runs op on the four bytes of every pixel of a valid image.
template <class Op>
void each_byte_quad(dib32& picture, Op op) {
    if (!picture.is_valid()) return;
    gool::size extent = picture.size();
    for (int32_t y = 0; y < extent.height; ++y) {
        uint8_t* p = picture.row(y);
        for (int32_t x = 0; x < extent.width; ++x, p += 4)
            op(p);
    }
}

} // namespace

void invert_alpha_byte(dib32& picture) {
    if (!picture.is_valid()) return;
    picture.drop_derived();
    each_byte_quad(picture, [](uint8_t* p) { p[3] = uint8_t(255 - p[3]); });
}

tool::handle<image> with_plain_alpha(image* picture) {
    tool::handle<image> out(picture);
    // Only a 32-bit image can be in canvas form; asking another kind for its 32-bit form would
    // copy all its pixels for the test.
    auto* pixels = dynamic_cast<dib32*>(picture);
    if (!pixels || !pixels->canvas_form) return out;
    tool::handle<dib> copy = pixels->copy();
    if (!copy || !copy->as_dib32()) return out;
    dib32* plain = copy->as_dib32();
    invert_alpha_byte(*plain);
    plain->canvas_form = false;
    return tool::handle<image>(plain);
}

void set_alpha_byte(dib32& picture, uint8_t b) {
    each_byte_quad(picture, [b](uint8_t* p) { p[3] = b; });
}

void apply_opacity(dib32& picture, uint8_t o) {
    if (o == 255) return;
    each_byte_quad(picture, [o](uint8_t* p) { p[3] = uint8_t(255 - (((255 - p[3]) * o) >> 8)); });
}

void premultiply(dib32& picture) {
    each_byte_quad(picture, premultiply_pixel);
}

void premultiply_rect(dib32& picture, const rect& area) {
    if (!picture.is_valid()) return;
    rect inside = area & rect(point(0, 0), picture.size());
    if (inside.is_empty()) return;
    for (int32_t y = inside.top; y <= inside.bottom; ++y) {
        uint8_t* p = picture.row(y) + ptrdiff_t(inside.left) * 4;
        for (int32_t x = inside.left; x <= inside.right; ++x, p += 4)
            premultiply_pixel(p);
    }
}

void unpremultiply(dib32& picture) {
    each_byte_quad(picture, unpremultiply_pixel);
}

void text_mask_to_color(dib32& picture, uint32_t pixel) {
    uint8_t color[4];
    store_pixel(color, pixel);
    each_byte_quad(picture, [&color](uint8_t* p) {
        if (p[3] == 255) return;
        int sum = p[0] + p[1] + p[2];
        p[0] = color[0];
        p[1] = color[1];
        p[2] = color[2];
        p[3] = uint8_t(std::min(255, (sum >> 3) + (sum >> 2)));
    });
}

} // namespace gool
