// Surfaces over images and printers: the back buffer, the surfaces over a 32-bit image with
// their pixel roads (image drawing, fills, inversion, text that keeps transparency) and the
// printer surface.
#include "graphics/image_surfaces.h"

#include "graphics/font.h"
#include "graphics/image_draw.h"

#include <algorithm>

namespace gool {

namespace {

// The pixel road of draw_image into a pixel image: the picture, scaled to the device size of
// the rectangle when it differs, composited at the rectangle's device position.
void draw_image_into_pixels(surface& on, dib* pixels, const rect& area, image* picture) {
    if (!picture || area.is_empty()) return;
    dib* source = dib::pixel_source(picture);
    if (!source || !pixels) {
        // The qualified call goes straight to the base version; a virtual one would come back to
        // the override that led here.
        on.surface::draw_image(area, picture);
        return;
    }
    tool::handle<image> keep = hold_image(picture);
    rect device = on.lp_to_dp_rect(area);
    if (device.is_empty()) return;
    image* drawn = picture;
    // Sizes are compared in device pixels: a 16 by 16 picture whose area maps to 24 by 24 is drawn
    // from a cached 24 by 24 copy, and one that already fits is used as it is.
    if (picture->size() != gool::size(device.width(), device.height()))
        drawn = source->scaled_copy_cached(device.width(), device.height());
    if (!drawn) return;
    // A second reference, since the scaled copy is a different image from the one held by keep.
    tool::handle<image> keep_drawn = hold_image(drawn);
    pixels->blend_image(point(device.left, device.top), drawn, rect(point(0, 0), drawn->size()));
}

// The pixel road of fill_rect: the colour composited into the pixels with its transparency.
void fill_pixels(surface& on, dib* pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 uint32_t color) {
    // These values are instructions rather than colours, so they are sorted out before
    // resolve_color: the first two paint nothing, and the third inverts.
    if (color == no_color || color == no_color_second) return;
    if (color == invert_color) {
        on.invert_rect(x1, y1, x2, y2);
        return;
    }
    if (!pixels) return;
    rect device = on.lp_to_dp_rect(rect(x1, y1, x2, y2));
    pixels->fill_rect_blend(device, pixel_from_color(resolve_color(color)));
}

// The image's pixel clip becomes the surface's clip in device pixels.
void mirror_clip(surface& on, dib* pixels) {
    // Blending writes pixels directly, past the DC and its clip, so the image needs a clip of its
    // own. It must be renewed after each successful push or pop.
    if (pixels) pixels->set_clip(on.lp_to_dp_rect(on.clip_box()));
}

} // namespace

// bitmap_surface

bitmap_surface::bitmap_surface(dib32* back_buffer, bool buffered_painting)
    : back_buffer_(back_buffer) {
    // The bitmap is selected before the DC is attached, so that GDI drawing lands in the back
    // buffer. The clip is reset because it is kept in the image and may be left from earlier use.
    buffered = buffered_painting;
    memory_dc_ = CreateCompatibleDC(nullptr);
    if (memory_dc_ && back_buffer_ && back_buffer_->bitmap)
        saved_bitmap_ = SelectObject(memory_dc_, back_buffer_->bitmap);
    if (back_buffer_) back_buffer_->reset_clip();
    attach_dc(memory_dc_);
}

bitmap_surface::~bitmap_surface() {
    detach_dc();
    if (memory_dc_) {
        // GDI will not delete a bitmap that is still selected into a DC, so the previous one goes
        // back before the DC is deleted and the back buffer is left free.
        if (saved_bitmap_) SelectObject(memory_dc_, saved_bitmap_);
        DeleteDC(memory_dc_);
    }
    if (back_buffer_) back_buffer_->reset_clip();
}

void bitmap_surface::draw_image(const rect& area, image* picture) {
    draw_image_into_pixels(*this, back_buffer_, area, picture);
}

void bitmap_surface::fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    fill_pixels(*this, back_buffer_, x1, y1, x2, y2, color);
}

bool bitmap_surface::push_clip(const rect& area) {
    // When the base refuses the clip, the pixel clip stays as it was and the two still agree.
    if (!surface::push_clip(area)) return false;
    mirror_clip(*this, back_buffer_);
    return true;
}

bool bitmap_surface::pop_clip() {
    if (!surface::pop_clip()) return false;
    mirror_clip(*this, back_buffer_);
    return true;
}

// dib_surface

dib_surface::dib_surface(dib* target_picture, bool text_with_alpha) {
    target = target_picture;
    text_alpha = text_with_alpha;
    memory_dc = CreateCompatibleDC(nullptr);
    if (memory_dc && target && target->bitmap)
        saved_bitmap = SelectObject(memory_dc, target->bitmap);
    attach_dc(memory_dc);
    if (!target) return;
    gool::size extent = target->size();
    // Rectangles are inclusive: a target of 100 by 50 gets the clip 0, 0, 99, 49. Pushing it also
    // sets the target's pixel clip.
    clip = rect(0, 0, extent.width - 1, extent.height - 1);
    clip_pushed = push_clip(clip);
}

dib_surface::~dib_surface() {
    // Undoes the constructor's push, and only if that succeeded, while the DC is still attached.
    if (clip_pushed) pop_clip();
    detach_dc();
    if (memory_dc) {
        if (saved_bitmap) SelectObject(memory_dc, saved_bitmap);
        // Selecting a stock font takes the last used one out of the DC, so its owner can delete
        // it.
        SelectObject(memory_dc, GetStockObject(DEFAULT_GUI_FONT));
        DeleteDC(memory_dc);
    }
    scratch_text.release();
}

image* dib_surface::target_image() {
    return target;
}

void dib_surface::draw_image(const rect& area, image* picture) {
    draw_image_into_pixels(*this, target, area, picture);
}

void dib_surface::fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    fill_pixels(*this, target, x1, y1, x2, y2, color);
}

void dib_surface::invert_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!target || !target->is_valid()) return;
    int bytes = target->bytes_per_pixel();
    // The intersection with the clip and the image bounds is what keeps the row pointers below
    // inside the pixels; an empty result runs no loop.
    rect visible = lp_to_dp_rect(rect(x1, y1, x2, y2)) & lp_to_dp_rect(clip_box()) &
                   rect(point(0, 0), target->size());
    for (int32_t y = visible.top; y <= visible.bottom; ++y) {
        uint8_t* p = target->row(y) + ptrdiff_t(visible.left) * bytes;
        for (int32_t x = visible.left; x <= visible.right; ++x, p += bytes) {
            // Flips the three colour bytes and leaves a fourth alone, so transparency is unchanged
            // and a second inversion restores the picture.
            p[0] = uint8_t(~p[0]);
            p[1] = uint8_t(~p[1]);
            p[2] = uint8_t(~p[2]);
        }
    }
    // Copies derived from the target were made from the old pixels.
    target->drop_derived();
}

void dib_surface::draw_image_mode(int32_t x1, int32_t y1, int32_t x2, int32_t y2, image* picture,
                                  const margins& m, uint32_t stretch_mask) {
    // The corners are inclusive, so x1 == x2 is one pixel wide and still drawn.
    if (!picture || x1 > x2 || y1 > y2) return;
    dib* source = dib::pixel_source(picture);
    if (!source || !target) {
        surface::draw_image_mode(x1, y1, x2, y2, picture, m, stretch_mask);
        return;
    }
    tool::handle<image> keep = hold_image(picture);
    rect device = lp_to_dp_rect(rect(x1, y1, x2, y2));
    source->draw_expanded_into(target, device, lp_to_dp_rect(clip_box()), m, stretch_mask);
}

// GDI text leaves the fourth byte of the pixels it touches undefined (0 here): over pixels that
// are not opaque, the run is drawn black on white into a scratch image, turned into the text
// colour with its coverage as opacity and composited into the target.
bool dib_surface::text_out_run(int32_t x, int32_t y, const char16_t* text, int32_t length,
                               bool rtl) {
    // The plain GDI run suffices without a usable alpha channel or when the surface was made
    // without text_alpha. Past this test a pixel has the fourth byte that the code below reads.
    if (!target || !text_alpha || !target->has_alpha_channel() || !target->is_valid())
        return surface::text_out_run(x, y, text, length, rtl);
    if (!text || length <= 0) return false;
    gool::size extent = target->size();
    point at = lp_to_dp_point(point(x, y));
    auto transparency_at = [&](int64_t px, int64_t py) {
        // Points outside the image read its nearest edge pixel: in a 100 by 50 target, (105, 50)
        // reads (99, 49).
        int32_t cx = int32_t(std::clamp<int64_t>(px, 0, extent.width - 1));
        int32_t cy = int32_t(std::clamp<int64_t>(py, 0, extent.height - 1));
        return target->row(cy)[ptrdiff_t(cx) * 4 + 3];
    };
    // Two samples decide for the run, its start and a point 10 pixels right and down; when both
    // are opaque, GDI draws straight into the target.
    if (transparency_at(at.x, at.y) == 0 &&
        transparency_at(int64_t(at.x) + 10, int64_t(at.y) + 10) == 0)
        return surface::text_out_run(x, y, text, length, rtl);
    gool::size needed = text_size(text, length);
    if (needed.width <= 0 || needed.height <= 0) return true;
    // The scratch image is kept between runs and replaced when either side is too small, so it can
    // be larger than the present text needs.
    if (!scratch_text || scratch_text->size().width < needed.width ||
        scratch_text->size().height < needed.height) {
        scratch_text = new dib32(needed.width, needed.height);
    }
    if (!scratch_text->is_valid()) {
        // Dropping the failed image lets the next run allocate a new one.
        scratch_text.release();
        return true;
    }
    int32_t height, ascent;
    font_metrics(height, ascent);
    // A reused scratch image still holds the previous run, so it is cleared first.
    scratch_text->clear(no_color_second);
    {
        // The inner scope ends the painter, which takes the bitmap out of its DC before the pixels
        // are converted. The qualified text call draws with plain GDI instead of entering this
        // method again.
        dib_surface painter(scratch_text, false);
        painter.select_font(current_font);
        painter.set_text_color(0);
        painter.surface::text_out_run(0, ascent, text, length, rtl);
    }
    text_mask_to_color(*scratch_text, pixel_from_color(text_color_value & 0x00FFFFFF));
    // Since y is the baseline, the corner lies one ascent higher: y = 100 with an ascent of 12
    // starts at 88. The blend below copies only the needed part of the scratch image.
    point corner = lp_to_dp_point(point(x, int32_t(int64_t(y) - ascent)));
    target->blend_image(corner, scratch_text, rect(point(0, 0), needed));
    return true;
}

bool dib_surface::push_clip(const rect& area) {
    if (!surface::push_clip(area)) return false;
    mirror_clip(*this, target);
    return true;
}

bool dib_surface::pop_clip() {
    if (!surface::pop_clip()) return false;
    mirror_clip(*this, target);
    return true;
}

// printer_surface

printer_surface::printer_surface(HDC printer_dc) {
    // Saved before anything is attached, so that RestoreDC in the destructor undoes every
    // selection made through this surface.
    saved_level = SaveDC(printer_dc);
    attach_dc(printer_dc);
}

printer_surface::~printer_surface() {
    // The handle is copied first because it is still needed after detach_dc.
    HDC printer_dc = dc;
    detach_dc();
    if (!printer_dc) return;
    // SaveDC returns 0 on failure, and then there is no state to restore. Restoring comes before a
    // possible DeleteDC, and a DC that is not deleted goes back to the caller as it came.
    if (saved_level) RestoreDC(printer_dc, saved_level);
    if (ownership != 0 && ownership != 255) DeleteDC(printer_dc);
}

void printer_surface::draw_image(const rect& area, image* picture) {
    if (!picture || area.is_empty() || picture->is_fully_transparent()) return;
    dib* pixels = dib::pixel_source(picture);
    if (pixels && pixels->has_alpha_channel()) {
        // Pictures with alpha are first tried as one blend over the area; if that reports failure,
        // the ordinary drawing below takes over.
        if (auto* alpha_image = dynamic_cast<dib32*>(pixels))
            if (alpha_blend_whole(this, alpha_image, area)) return;
    }
    picture->draw_whole(this, area);
}

void printer_surface::set_page_band(int32_t top, int32_t bottom) {
    band_top = top;
    band_bottom = bottom;
}

void printer_surface::round_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // GDI leaves out the right and bottom edges, so 1 is added to the inclusive corners. The sum
    // is made in 64 bits and capped, so INT32_MAX stays INT32_MAX instead of overflowing.
    RoundRect(dc, x1, y1, int32_t(std::min<int64_t>(INT32_MAX, int64_t(x2) + 1)),
              int32_t(std::min<int64_t>(INT32_MAX, int64_t(y2) + 1)), 5, 5);
}

} // namespace gool
