// Drawing of pixel images onto a surface: scaled drawing, tiling with an origin, nine-part
// drawing and tiled parts, drawing at a point with an opacity, on the GDI road (the surface's
// device context) or the pixel road (its target image, or a 24-bit snapshot), and the free
// functions that hand an image to a device context.
#include "graphics/image_draw.h"

#include "core/tool_os.h"
#include "graphics/dib_section.h"
#include "graphics/gool_ddb.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gool {

namespace {

rect whole(dib& picture) {
    return rect(point(0, 0), picture.size());
}

gool::size size_of(const rect& r) {
    return gool::size(r.width(), r.height());
}

// The surface's pixel image, or null when it draws through its device context only.
dib* pixel_target(surface* target) {
    // Without valid pixels the callers below fall back to the device context or to a snapshot read
    // back from it.
    dib* pixels = dib::pixel_source(target->target_image());
    return pixels && pixels->is_valid() ? pixels : nullptr;
}

// The GDI rectangle (x, y, width, height) of an inclusive one, held to 32 bits.
struct gdi_box {
    int x, y, width, height;
};
gdi_box box_of(const rect& r) {
    // The edges are inclusive, so left 10 and right 19 give a width of 10. The difference is taken
    // in 64 bits because a rectangle from INT32_MIN to INT32_MAX is 2^32 wide, which would wrap in
    // an int; it comes out as INT32_MAX instead.
    auto held = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {r.left, r.top, held(int64_t(r.right) - r.left + 1),
            held(int64_t(r.bottom) - r.top + 1)};
}

// A memory device context compatible with the surface's, with the bitmap selected for the
// length of a scope; selected() is false when the bitmap could not be selected.
class selected_bitmap {
public:
    // previous_ stays null when the device context cannot be made, when the bitmap is null or when
    // SelectObject refuses it, so selected() covers all three failures. GDI lets a bitmap be
    // selected into only one device context at a time, so scopes over the same bitmap must not
    // overlap.
    selected_bitmap(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference)) {
        if (dc_ && bitmap) previous_ = SelectObject(dc_, bitmap);
    }
    ~selected_bitmap() {
        // The old bitmap goes back before the context is deleted, which frees ours to be selected
        // again elsewhere.
        if (previous_) SelectObject(dc_, previous_);
        if (dc_) DeleteDC(dc_);
    }
    // A copy would restore and delete the same device context a second time.
    selected_bitmap(const selected_bitmap&) = delete;
    selected_bitmap& operator=(const selected_bitmap&) = delete;

    bool selected() const { return previous_ != nullptr; }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

} // namespace

alpha_blend_fn alpha_blend_function() {
    // The static runs the lookup on the first call, and later calls reuse its answer, a null one
    // included. The library is not released here, because the function pointer is valid only while
    // it stays loaded.
    static const alpha_blend_fn bound = [] {
        HMODULE library = LoadLibraryA("Msimg32.dll");
        if (!library) return alpha_blend_fn(nullptr);
        // Through the generic function type, which converts to any other without a warning.
        auto found = reinterpret_cast<void (*)()>(GetProcAddress(library, "AlphaBlend"));
        return reinterpret_cast<alpha_blend_fn>(found);
    }();
    return bound;
}

bool alpha_blend_to_dc(surface* target, dib32* picture, const rect& dst, const rect& src) {
    alpha_blend_fn blend = alpha_blend_function();
    if (!blend || !target || !picture) return false;
    // Declared before the selected bitmap, so that destruction in reverse order takes the bitmap
    // out of its device context before this hold on the picture ends.
    tool::handle<image> keep = hold_image(picture);
    // AC_SRC_ALPHA expects colours already multiplied by their alpha, while the picture's own
    // fourth byte holds transparency, so the blend reads this converted copy and not the picture's
    // bits.
    dib32* premultiplied = picture->ensure_premultiplied();
    if (!premultiplied) return false;
    selected_bitmap source(target->dc, premultiplied->bitmap);
    if (!source.selected()) return false;
    gdi_box d = box_of(dst), s = box_of(src);
    // The constant alpha of 255 leaves the per-pixel alpha as the only factor in the blend.
    BLENDFUNCTION function{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return blend(target->dc, d.x, d.y, d.width, d.height, source.dc(), s.x, s.y, s.width, s.height,
                 function) != FALSE;
}

bool alpha_blend_whole(surface* target, dib32* picture, const rect& dst) {
    if (!picture) return false;
    return alpha_blend_to_dc(target, picture, dst, whole(*picture));
}

bool stretch_dib_to_dc(surface* target, dib* picture, const rect& dst, const rect& src) {
    if (!target || !picture || !picture->is_valid()) return false;
    gdi_box d = box_of(dst), s = box_of(src);
    SetStretchBltMode(target->dc, COLORONCOLOR);
    // StretchDIBits counts the source y of a bottom-up DIB from its lower edge, so the row comes
    // from gdi_source_y and not from s.y.
    StretchDIBits(target->dc, d.x, d.y, d.width, d.height, s.x, picture->gdi_source_y(src), s.width,
                  s.height, picture->bits, reinterpret_cast<const BITMAPINFO*>(&picture->header),
                  DIB_RGB_COLORS, SRCCOPY);
    return false;
}

bool blit_dib_to_dc(surface* target, dib* picture, const rect& dst, const rect& src) {
    if (!target || !picture) return false;
    tool::handle<image> keep = hold_image(picture);
    // Where AlphaBlend exists its answer is final: a failed selection or blend returns false and
    // does not go on to the snapshot below.
    if (alpha_blend_fn blend = alpha_blend_function()) {
        selected_bitmap source(target->dc, picture->bitmap);
        if (!source.selected()) return false;
        gdi_box d = box_of(dst), s = box_of(src);
        // Without AC_SRC_ALPHA and with a constant alpha of 255 the blend is a plain opaque copy,
        // so images with and without alpha share this one call.
        BLENDFUNCTION function{AC_SRC_OVER, 0, 255,
                               BYTE(picture->has_alpha_channel() ? AC_SRC_ALPHA : 0)};
        return blend(target->dc, d.x, d.y, d.width, d.height, source.dc(), s.x, s.y, s.width,
                     s.height, function) != FALSE;
    }
    image* drawn = picture;
    if (size_of(dst) != size_of(src)) drawn = picture->scaled_copy(size_of(dst), src);
    if (!drawn) return false;
    tool::handle<image> keep_drawn = hold_image(drawn);
    // The destination's present pixels are read back first, since the image has to be composited
    // over them in memory before the result replaces them on the surface.
    tool::handle<dib_section> snapshot = dib_section::from_surface(target, dst);
    if (!snapshot || !snapshot->is_valid()) return false;
    snapshot->composite_premultiplied(point(0, 0), drawn, rect(point(0, 0), drawn->size()));
    target->draw_image(dst, snapshot);
    return true;
}

void draw_top_left_part(image* picture, surface* target, const rect& area) {
    if (!picture) return;
    // Source and destination have the same size, so nothing is scaled: an area of 100 x 20 takes
    // the source from (0, 0) to (99, 19). The image's size is not tested here; draw_tiled calls
    // this only when the area fits inside one tile.
    picture->draw(target, area, rect(0, 0, area.width() - 1, area.height() - 1));
}

// dib

void dib::draw(surface* target, const rect& dst, const rect& src) {
    if (!target || !bitmap || is_fully_transparent() || dst.is_empty()) return;
    gdi_box d = box_of(dst), s = box_of(src);
    // A raster printer gets the pixel rows straight from memory, without the compatible memory
    // context that the StretchBlt below reads from.
    if (GetDeviceCaps(target->dc, TECHNOLOGY) == DT_RASPRINTER) {
        SetStretchBltMode(target->dc, COLORONCOLOR);
        StretchDIBits(target->dc, d.x, d.y, d.width, d.height, s.x, gdi_source_y(src), s.width,
                      s.height, bits, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                      SRCCOPY);
        return;
    }
    selected_bitmap source(target->dc, bitmap);
    if (!source.selected()) return;
    StretchBlt(target->dc, d.x, d.y, d.width, d.height, source.dc(), s.x, s.y, s.width, s.height,
               SRCCOPY);
}

void dib::draw_tiled(surface* target, const rect& area, int32_t origin_x, int32_t origin_y) {
    if (!target || !is_valid() || area.is_empty() || is_fully_transparent()) return;
    gool::size device = target->lp_to_dp_size(area.width(), area.height());
    gool::size extent = size();
    // The brush road needs all three conditions. A pattern brush ignores the fourth byte, so
    // 32-bit images must be blended instead. Brush patterns are laid in device pixels and do not
    // follow the mapping, so an area 40 units wide that covers 60 device pixels is refused.
    // Windows 95 uses no more than 8 x 8 pixels of a pattern.
    bool gdi_road = bytes_per_pixel() != 4 && device == size_of(area) &&
                    tool::os_version() >= tool::os_windows_98;
    if (gdi_road) {
        // With no origin shift and an area no larger than the image, one partial tile fills
        // everything and no brush is needed.
        if (area.width() <= extent.width && area.height() <= extent.height && origin_x == 0 &&
            origin_y == 0) {
            draw_top_left_part(this, target, area);
            return;
        }
        uint8_t* packed = packed_dib();
        if (!packed) return;
        HBRUSH pattern = CreateDIBPatternBrushPt(packed, DIB_RGB_COLORS);
        // The packed copy is freed before the brush is tested, so that a failed creation does not
        // leak it.
        std::free(packed);
        if (!pattern) return;
        // The brush origin is given in device units and fixes where a tile starts: an area at left
        // 100 with origin_x -30 has a tile edge at 70. The sums are made in 64 bits so that they
        // cannot overflow before being narrowed.
        point origin = target->lp_to_dp_point(
            point(int32_t(int64_t(area.left) + origin_x), int32_t(int64_t(area.top) + origin_y)));
        POINT previous{0, 0};
        SetBrushOrgEx(target->dc, origin.x, origin.y, &previous);
        // FillRect leaves out the right and bottom edges, so an inclusive 10 to 19 becomes 10 to
        // 20. The limit keeps an edge at INT32_MAX from wrapping to a negative number.
        RECT r{area.left, area.top, LONG(std::min<int64_t>(INT32_MAX, int64_t(area.right) + 1)),
               LONG(std::min<int64_t>(INT32_MAX, int64_t(area.bottom) + 1))};
        FillRect(target->dc, &r, pattern);
        // The origin belongs to the device context and would shift the pattern of later brushes if
        // it were left changed.
        SetBrushOrgEx(target->dc, previous.x, previous.y, nullptr);
        DeleteObject(pattern);
        return;
    }
    rect clip = target->clip_box();
    rect visible = clip & area;
    if (visible.is_empty()) return;
    if (dib* pixels = pixel_target(target)) {
        // The target's own clip is put back afterwards, so that later pixel writes keep to the
        // surface's clip.
        rect previous_clip = pixels->clip_rect();
        // The target's pixels are addressed in device units, so the clip and the area are both
        // converted before they are used.
        pixels->set_clip(target->lp_to_dp_rect(clip));
        pixels->tile_blend(target->lp_to_dp_rect(area), this, whole(*this), origin_x, origin_y);
        pixels->set_clip(previous_clip);
        return;
    }
    // A snapshot of the visible part only; the tiles keep the phase of the whole rectangle.
    tool::handle<dib_section> snapshot = dib_section::from_surface(target, visible);
    if (!snapshot || !snapshot->is_valid()) return;
    // The whole area is moved into the snapshot's coordinates, not cut to it. For an area starting
    // at 0 and a visible part starting at 400, moved starts at -400; with tiles 64 wide and no
    // origin shift, the snapshot's first column then shows tile column 16.
    rect moved = area;
    moved.offset(-visible.left, -visible.top);
    snapshot->tile_copy(moved, this, whole(*this), origin_x, origin_y);
    target->draw_image(visible, snapshot);
}

// Only the tiles that meet the clip are drawn, as tile_blend does.
void dib::tile_part(surface* target, const rect& dst, const rect& src) {
    // An empty source must stop here, since a tile width or height of 0 would divide by zero below
    // and never advance the loops.
    if (!target || is_fully_transparent() || src.is_empty()) return;
    // A refused clip was not pushed, so this return must not pop. Once it succeeds, the code has
    // to reach pop_clip at the end.
    if (!target->push_clip(dst)) return;
    rect reach = target->clip_box() & dst;
    int64_t tile_width = int64_t(src.right) - src.left + 1;
    int64_t tile_height = int64_t(src.bottom) - src.top + 1;
    int64_t y0 = dst.top, x0 = dst.left;
    // Whole tiles before the reachable part are skipped without changing the phase: with dst.left
    // 0, tiles 30 wide and reach.left 100, drawing starts at 90. The same holds for the rows.
    if (reach.top > y0) y0 += (reach.top - y0) / tile_height * tile_height;
    if (reach.left > x0) x0 += (reach.left - x0) / tile_width * tile_width;
    // The counters are 64-bit so that a step past INT32_MAX ends the loop instead of wrapping
    // round. Tiles at the right and bottom may overhang dst; the pushed clip cuts them off.
    for (int64_t y = y0; !reach.is_empty() && y <= reach.bottom; y += tile_height) {
        for (int64_t x = x0; x <= reach.right; x += tile_width) {
            rect tile(int32_t(x), int32_t(y),
                      int32_t(std::min<int64_t>(INT32_MAX, x + tile_width - 1)),
                      int32_t(std::min<int64_t>(INT32_MAX, y + tile_height - 1)));
            draw(target, tile, src);
        }
    }
    target->pop_clip();
}

void dib::draw_expanded(surface* target, const rect& dst, const margins& m, uint32_t stretch_mask) {
    if (!target || !is_valid() || dst.is_empty()) return;
    tool::handle<image> keep = hold_image(this);
    // each_nine_part works out the source and destination of each part and this callback picks the
    // way to paint it: a solid part needs only its colour, a tiled one repeats its source, and the
    // others go through draw from source to destination. Parts that are not visible cost no
    // drawing.
    each_nine_part(dst, m, stretch_mask,
                   [&](part_kind kind, const rect& from, const rect& to, uint32_t color) {
                       if (!target->rect_visible(to.left, to.top, to.right, to.bottom)) return;
                       if (kind == part_kind::solid)
                           target->fill_rect(to.left, to.top, to.right, to.bottom, color);
                       else if (kind == part_kind::tiled)
                           tile_part(target, to, from);
                       else
                           draw(target, to, from);
                   });
}

// dib32

void dib32::draw(surface* target, const rect& dst, const rect& src) {
    if (!target || !bitmap || dst.is_empty()) return;
    if (dib* pixels = pixel_target(target)) {
        pixels->blend_image(target->lp_to_dp_point(point(dst.left, dst.top)), this, src);
        return;
    }
    gool::size extent = size();
    // The fourth byte holds transparency, so 0 means opaque and a one-pixel image is just a solid
    // fill of any size. The bytes lie in blue, green, red order: 10, 20, 30, 0 gives RGB(30, 20,
    // 10).
    if (extent == gool::size(1, 1) && bits[3] == 0) {
        HBRUSH solid = CreateSolidBrush(RGB(bits[2], bits[1], bits[0]));
        RECT r{dst.left, dst.top, LONG(std::min<int64_t>(INT32_MAX, int64_t(dst.right) + 1)),
               LONG(std::min<int64_t>(INT32_MAX, int64_t(dst.bottom) + 1))};
        FillRect(target->dc, &r, solid);
        DeleteObject(solid);
        return;
    }
    dib32* drawn = this;
    rect from = src;
    // The image is scaled before it is blended, so AlphaBlend gets equal source and destination
    // sizes. The source rectangle then has to become the whole of the scaled copy, as src still
    // refers to the unscaled image.
    if (size_of(dst) != size_of(src)) {
        image* scaled_image = scaled_copy(size_of(dst), src);
        drawn = scaled_image ? scaled_image->as_dib32() : nullptr;
        from = rect(point(0, 0), size_of(dst));
    }
    if (!drawn) return;
    alpha_blend_to_dc(target, drawn, dst, from);
}

// Only the visible part of the area the image covers is read back, blended and put back.
void dib32::draw_at(surface* target, int32_t x, int32_t y, uint8_t opacity) {
    if (!target || !is_valid()) return;
    tool::handle<image> keep = hold_image(this);
    drop_derived();
    dib* pixels = pixel_target(target);
    // Only a target with an alpha channel is blended in place; a 24-bit pixel target takes the
    // snapshot road like a plain device context.
    if (pixels && pixels->has_alpha_channel()) {
        pixels->blend_image_at(this, opacity, target->lp_to_dp_point(point(x, y)));
        return;
    }
    rect covered = rect(point(x, y), size()) & target->clip_box();
    if (covered.is_empty()) return;
    tool::handle<dib_section> snapshot = dib_section::from_surface(target, covered);
    if (!snapshot || !snapshot->is_valid()) return;
    // The covered area in the image's own coordinates: an image 50 wide drawn at x -20 with a clip
    // from 0 covers 0 to 29 and shows its columns 20 to 49.
    rect part(covered.left - x, covered.top - y, covered.right - x, covered.bottom - y);
    snapshot->blend_part_opacity(this, part, opacity, point(0, 0));
    snapshot->image::draw_at(target, point(covered.left, covered.top));
}

tool::handle<dib32> dib32::from_dc(surface* source, const rect& area) {
    if (!source || area.is_empty()) return nullptr;
    tool::handle<dib32> copy(new dib32(area.width(), area.height()));
    // A copy whose pixels could not be made is returned as it is, not as null, so callers must
    // test is_valid() as well as the handle.
    if (!copy->is_valid()) return copy;
    selected_bitmap memory(source->dc, copy->bitmap);
    if (memory.selected())
        BitBlt(memory.dc(), 0, 0, area.width(), area.height(), source->dc, area.left, area.top,
               SRCCOPY);
    return copy;
}

// ddb

ddb::ddb(HBITMAP adopted) {
    bitmap = adopted;
    describe();
}

ddb::ddb(int32_t width, int32_t height) {
    // The screen's context decides the bitmap's colour format. A new memory context would not do,
    // since it holds a one-bit bitmap and would give a monochrome one.
    HDC screen = GetDC(nullptr);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    if (screen) ReleaseDC(nullptr, screen);
    describe();
}

ddb::~ddb() = default;

// Rebuilds the header from what GDI reports, so it must run after bitmap is set, as both
// constructors do. A null or unusable handle resets the object.
void ddb::describe() {
    BITMAP description;
    std::memset(&description, 0, sizeof description);
    if (!bitmap || GetObjectA(bitmap, int(sizeof description), &description) == 0) {
        reset();
        return;
    }
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = description.bmWidth;
    header.biHeight = description.bmHeight;
    header.biPlanes = description.bmPlanes;
    header.biBitCount = description.bmBitsPixel;
    // GDI's row length already includes padding: 400 bytes a row and 50 rows give 20000. The
    // product is made in 64 bits before it is narrowed.
    header.biSizeImage = DWORD(int64_t(description.bmWidthBytes) * description.bmHeight);
    // GDI reports a pixel address only for DIB sections, so bits is null for a true
    // device-dependent bitmap and must not be read without a test.
    bits = static_cast<uint8_t*>(description.bmBits);
}

void ddb::draw(surface* target, const rect& dst, const rect& src) {
    if (!target || !bitmap || dst.is_empty()) return;
    selected_bitmap source(target->dc, bitmap);
    if (!source.selected()) return;
    gdi_box d = box_of(dst), s = box_of(src);
    // Equal sizes need no scaling, so the context's stretch mode is left alone on this path.
    if (size_of(dst) == size_of(src)) {
        BitBlt(target->dc, d.x, d.y, d.width, d.height, source.dc(), s.x, s.y, SRCCOPY);
        return;
    }
    SetStretchBltMode(target->dc, COLORONCOLOR);
    StretchBlt(target->dc, d.x, d.y, d.width, d.height, source.dc(), s.x, s.y, s.width, s.height,
               SRCCOPY);
}

void ddb::draw_at(surface* target, int32_t x, int32_t y, uint8_t) {
    // The opacity is ignored. The call names its base class because the draw_at of this class
    // hides the overload that takes a point.
    image::draw_at(target, point(x, y));
}

tool::handle<dib> ddb::create_same_kind(int32_t width, int32_t height) {
    tool::handle<ddb> blank(new ddb(width, height));
    // The constructor cannot report failure, so the missing bitmap is turned into a null handle
    // here.
    if (!blank->bitmap) return nullptr;
    return blank;
}

void ddb::blit(surface* target, int32_t x, int32_t y, const rect& src) {
    if (!target || !bitmap) return;
    selected_bitmap source(target->dc, bitmap);
    if (!source.selected()) return;
    // Only the source gives a size, so the part is copied unscaled: columns 5 to 14 cover 10
    // pixels from x.
    gdi_box s = box_of(src);
    BitBlt(target->dc, x, y, s.width, s.height, source.dc(), s.x, s.y, SRCCOPY);
}

} // namespace gool
