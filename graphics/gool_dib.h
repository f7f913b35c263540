// Device-independent images: pictures whose pixels live in a DIB section that both GDI and the
// engine's pixel code reach, with their derived-copy caches; gool::dib32 is the 32-bit working
// image of the engine. Also the whole-image byte transforms of 32-bit images.
#pragma once

#include "graphics/gool_image.h"
#include "graphics/pixel_ops.h"
#include "platform/gdi32/gdi32.h"

#include <cstdint>
#include <utility>

namespace gool {

// The bitmap part of a dib: the DIB section, its format and its pixels.
struct dib_data {
    static constexpr uint32_t valid_tag = 0xAFEDDEFA;

    // stride * rows, the bytes of the pixels.
    virtual int32_t byte_size() const;
    // The number of rows, whatever their order in memory.
    int32_t row_count() const;
    // Whether the first row in memory is the top row (an adopted section with a negative
    // height); the engine's own sections are bottom-up.
    bool is_top_down() const { return header.biHeight < 0; }

    // Deletes the bitmap, zeroes the format and forgets the pixels; the image is then invalid.
    void reset();

    uint32_t tag = valid_tag;      // 0 after reset
    HBITMAP bitmap = nullptr;      // owned
    BITMAPINFOHEADER header{};     // all zero until a section is made
    uint32_t masks[3] = {0, 0, 0}; // colour masks following the header (unused for BI_RGB)
    uint8_t* bits = nullptr;       // the section's pixels, owned by the bitmap

protected:
    dib_data() = default;
    ~dib_data() { reset(); }
    dib_data(const dib_data&) = delete;
    dib_data& operator=(const dib_data&) = delete;

    // The row length the header implies: the next multiple of 4 at or above the row's bytes.
    int32_t header_stride() const;
    // Makes a bottom-up section of the size and pixel depth; on failure the image is reset.
    [[nodiscard]] bool create_section(int32_t width, int32_t height, int32_t bit_count);
};

// One scaled copy of a dib: the copy, the size asked for and the source rectangle scaled.
struct dib_slot {
    tool::handle<gool::image> image;
    gool::size size;
    rect source;
};

// A ring of derived copies. Lookups walk from the newest entry to the oldest; a new entry goes
// to the newest end and, when the ring is full, replaces the oldest.
template <class Entry, int Capacity>
class cache_ring {
public:
    int count() const { return count_; }
    // The i-th entry counted from the newest (0).
    Entry& newest(int i) { return entries_[(head_ + Capacity - 1 - i) % Capacity]; }
    Entry& push(Entry entry) {
        Entry& slot = entries_[head_];
        slot = std::move(entry);
        head_ = (head_ + 1) % Capacity;
        if (count_ < Capacity) ++count_;
        return slot;
    }
    void clear() {
        for (Entry& entry : entries_)
            entry = Entry();
        head_ = 0;
        count_ = 0;
    }

private:
    Entry entries_[Capacity];
    int head_ = 0;
    int count_ = 0;
};

// One cached result of filtered: the filter chain it was made for and the filtered copy. The
// special members are out of line: the filter type is complete only where they are defined.
struct filter_slot {
    filter_slot();
    ~filter_slot();
    filter_slot(filter_slot&& other) noexcept;
    filter_slot& operator=(filter_slot&& other) noexcept;

    tool::handle<image_filter> chain;
    tool::handle<gool::image> image;
};

// How resize treats the pixels: scaled to the new size, or a blank image of it.
enum class resize_mode { blank, scale };

// An image over a DIB section; the base of the pixel kinds. Rows are bottom-up: row y counted
// from the top starts at bits + stride * (height - 1 - y); only a section adopted from a host
// may be top-down (row y at bits + stride * y), and row, grid and signed_stride follow it.
// Caches: the mirrored copies, the filter results, the scaled copies and the nine-part solid
// analysis are made from the pixels and dropped by drop_derived, which every operation that
// writes pixels from a colour or another image runs first; the in-place colour transforms
// leave them alone.
class dib : public image, public dib_data {
public:
    dib();
    ~dib() override;

    // The image interface.
    bool is_valid() const override;
    bool has_pixels() const override { return true; }
    void draw_tiled(surface* target, const rect& area, int32_t origin_x, int32_t origin_y) override;
    void draw(surface* target, const rect& dst, const rect& src) override;
    gool::size size() const override;
    void draw_expanded(surface* target, const rect& dst, const margins& m,
                       uint32_t stretch_mask) override;
    image* mirrored() override;
    image* mirrored_alt() override;
    // A copy of the image with every filter of the chain applied, first to last, cached for
    // the last 8 distinct chains (equal chains: same length, each pair of nodes equal); the
    // image itself for a null chain or when no copy can be made.
    image* filtered(image_filter* chain) override;
    void drop_derived() override;
    tool::array<uint8_t> get_data(tool::string& mime, tool::string& extension) override;
    int32_t byte_size() const override;

    // Operations of the pixel kinds, in their fixed order.
    // A packed DIB (header, then pixels) of the rectangle, allocated with std::malloc for the
    // caller to free; null here.
    virtual uint8_t* packed_dib_rect(const rect& area);
    // The header (with the colour masks unless BI_RGB) and all pixels in one std::malloc block
    // for the caller to free; null when it cannot be had.
    virtual uint8_t* packed_dib();
    virtual void recolor_by_palette(const bgr (&palette)[256]);
    virtual void adjust_contrast_brightness_gamma(double contrast, double brightness, double gamma);
    virtual void colorize(uint32_t color);
    virtual void set_opacity(double opacity);
    virtual void set_hue(double hue);
    virtual void flip_horizontal();
    virtual void flip_vertical();
    // A new image of the same kind and pixels; null when it cannot be made.
    virtual tool::handle<dib> copy();
    virtual image* scaled_copy_cached(int32_t width, int32_t height);
    virtual image* scaled_copy(const gool::size& extent, const rect& src);
    virtual void set_clip(const rect& area);
    virtual void reset_clip();
    // The pixels that writes may touch.
    virtual rect clip_rect() const;
    virtual bool has_alpha_channel() const = 0;
    virtual int32_t bytes_per_pixel() const = 0;
    // Bytes from a row to the one below it: negative when rows run bottom-up.
    virtual int32_t signed_stride() const;
    // Tiles the source rectangle of the image over the area of this image by copying.
    virtual void tile_copy(const rect& area, image* source, const rect& src, int32_t offset_x,
                           int32_t offset_y);
    virtual void tile_part(surface* target, const rect& dst, const rect& src);
    // Nine-part drawing of this image into a pixel image; parts outside the clip are skipped.
    virtual void draw_expanded_into(dib* target, const rect& dst, const rect& clip,
                                    const margins& m, uint32_t stretch_mask);
    virtual bool blend_image_opacity(image* source, uint8_t opacity, const point& at);
    virtual void blend_image(const point& at, image* source, const rect& src);
    virtual void copy_image(const point& at, image* source, const rect& src);
    virtual void copy_pixels(const point& at, image* source, const rect& src);
    // The source rectangle of the image scaled into the destination rectangle of this image.
    virtual void draw_image_into(const rect& dst, image* source, const rect& src);
    virtual bool blend_image_at(image* source, uint8_t opacity, const point& at);
    // Fills with an engine colour 0xTTBBGGRR.
    virtual void fill_rect(const rect& area, uint32_t color);
    virtual void clear(uint32_t color);
    // Composites a pixel value (pixel_from_color form) over the area.
    virtual void fill_rect_blend(const rect& area, uint32_t pixel);
    // Tiles the source rectangle of the image over the area of this image by compositing.
    virtual void tile_blend(const rect& area, image* source, const rect& src, int32_t offset_x,
                            int32_t offset_y);
    virtual void draw_at(surface* target, int32_t x, int32_t y, uint8_t opacity) = 0;
    virtual int32_t stride() const;
    // The first byte of row y (0 .. height - 1) counted from the top.
    virtual uint8_t* row(int32_t y);
    virtual const uint8_t* row_for_read(int32_t y) const;
    // The source y that StretchDIBits takes for the rectangle's rows of this image.
    int32_t gdi_source_y(const rect& src) const;
    // A new blank image of this kind; null when it cannot be made.
    virtual tool::handle<dib> create_same_kind(int32_t width, int32_t height) = 0;
    virtual void resize(const gool::size& extent, resize_mode mode);

    using image::draw_at;

    // The pixels as the pixel routines see them: rows from the top, and the clip for writes.
    pixel_grid grid();
    // Exchanges the format, pixels and bitmap with the other image and drops both images'
    // derived copies.
    void swap_pixels(dib& other);

    // The source's pixel image when it has one (a dib of any kind), else null.
    static dib* pixel_source(image* source);

protected:
    // The nine-part solid analysis on this image's own pixels (3 or 4 bytes per pixel), cached
    // per margins.
    [[nodiscard]] bool analyse_solid_parts(const margins& m, uint32_t (&colors)[9], uint32_t& mask);

    // How nine-part drawing treats a part: its solid colour filled, a corner drawn from its
    // source part, an edge or the middle stretched or tiled as the stretch mask says.
    enum class part_kind { solid, corner, stretched, tiled };
    // Calls draw (kind, source part, destination part, solid colour) for each of the nine
    // parts, in reading order, whose source and destination parts are not empty.
    template <class Draw>
    void each_nine_part(const rect& dst, const margins& m, uint32_t stretch_mask, Draw draw);

    cache_ring<filter_slot, 8> filter_cache;
    tool::handle<image> mirror_a; // cached result of mirrored
    tool::handle<image> mirror_b; // cached result of mirrored_alt
    cache_ring<dib_slot, 16> scaled_copies;
    margins solid_margins;    // what the solid analysis was last made for
    bool solid_known = false; // whether solid_colors and solid_mask answer solid_margins
    uint32_t solid_colors[9] = {};
    uint32_t solid_mask = 0;
};

// A pixel format of the DIB kinds: bits per pixel, whether the fourth byte holds T, and the
// routines that copy and resample rows of it.
using copy_rows_fn = void (*)(const pixel_grid& dst, const point& at, const pixel_grid& src,
                              const rect& src_rect);
using resample_fn = void (*)(const pixel_grid& dst, const pixel_grid& src, const rect& src_rect);
template <int32_t Bits, bool Transparency, copy_rows_fn CopyRows, resample_fn Resample>
struct pixel_format {
    static constexpr int32_t bits = Bits;
    static constexpr bool transparency = Transparency;
    static constexpr copy_rows_fn copy_rows = CopyRows;
    static constexpr resample_fn resample = Resample;
};
using bgr_pixels = pixel_format<24, false, copy_rows24, resample_bilinear24>;
using bgrt_pixels = pixel_format<32, true, copy_rows32, resample_bilinear32>;

// What the DIB kinds share over their pixel format: a bottom-up section of the format, the
// adoption of a host's section, copies of the same kind, the scaled copies and their caches,
// and resizing. Kind is the image class, which lets this class make its default form for
// from_hbitmap.
template <class Kind, class Format>
class dib_of_format : public dib {
public:
    // Adopts a section of the format, bottom-up or top-down (deleted with the image). A
    // handle that is not a live bitmap gives an invalid image; a live bitmap of another kind
    // is adopted and deleted at once, leaving the image invalid.
    static tool::handle<Kind> from_hbitmap(HBITMAP section);

    void drop_derived() override;
    bool has_alpha_channel() const override { return Format::transparency; }
    int32_t bytes_per_pixel() const override { return Format::bits / 8; }
    uint8_t* packed_dib_rect(const rect& area) override;
    tool::handle<dib> copy() override;
    image* scaled_copy_cached(int32_t width, int32_t height) override;
    image* scaled_copy(const gool::size& extent, const rect& src) override;
    tool::handle<dib> create_same_kind(int32_t width, int32_t height) override;
    void resize(const gool::size& extent, resize_mode mode) override;

    // A new image of width x height holding the source rectangle (clipped to this image)
    // resampled bilinearly; null when it cannot be made.
    tool::handle<Kind> bilinear_scale(int32_t width, int32_t height, const rect& src);

    tool::handle<image> scaled; // cached result of scaled_copy_cached

protected:
    dib_of_format() = default; // no section: for from_hbitmap
    // A size that gets no section leaves an empty image (no pixels), which callers test.
    dib_of_format(int32_t width, int32_t height) {
        static_cast<void>(create_section(width, height, Format::bits));
    }
};

// The 32-bit image: pixels blue, green, red, T with T = 255 - alpha, colours not
// premultiplied, rows bottom-up (top-down only when adopted so), stride width * 4. Pixel
// writes respect the pixel clip.
class dib32 : public dib_of_format<dib32, bgrt_pixels> {
public:
    // A bottom-up section of the size; an image that cannot have one is invalid with size (0, 0).
    dib32(int32_t width, int32_t height);
    ~dib32() override;

    // from_hbitmap adopts a 32-bit section; the clip stays empty until reset_clip.
    // The rectangle (inclusive, logical) of the surface's pixels, copied with SRCCOPY.
    static tool::handle<dib32> from_dc(surface* source, const rect& area);

    // Blurs the pixels (all four bytes) in place with the vector library's stack blur; radii
    // below 0 count as 0.
    static void reflect_blur(dib32& picture, int32_t radius_x, int32_t radius_y);
    // A new image of the picture's size in the colour c whose opacity is the picture's fourth
    // byte spread by a tent of radii + 1, divided by ry^2 rx^2 / spread; only the pixels
    // outside the rectangle shrunk by the radii are computed (all of them when that is empty),
    // the others stay zero. Null when the image cannot be made.
    static tool::handle<dib32> blurred_alpha_copy(dib32& picture, uint32_t c, float spread,
                                                  int32_t radius_x, int32_t radius_y,
                                                  const rect& area);

    bool has_transparency() const override { return true; }
    void draw(surface* target, const rect& dst, const rect& src) override;
    bool is_fully_transparent() const override;
    void drop_derived() override;
    dib32* as_dib32() override { return this; }
    // Found once per pixel state: the side whose outer line holds the most see-through pixels
    // moves in until every side's line is opaque, then the rest of the rectangle is checked.
    uint32_t opaque_area(rect& covered) override;
    bool solid_parts(const margins& m, uint32_t (&colors)[9], uint32_t& mask) override;

    void recolor_by_palette(const bgr (&palette)[256]) override;
    void adjust_contrast_brightness_gamma(double contrast, double brightness,
                                          double gamma) override;
    void colorize(uint32_t color) override;
    void set_opacity(double opacity) override;
    void set_hue(double hue) override;
    void flip_horizontal() override;
    void flip_vertical() override;
    void set_clip(const rect& area) override;
    void reset_clip() override;
    rect clip_rect() const override { return clip; }
    bool blend_image_opacity(image* source, uint8_t opacity, const point& at) override;
    void blend_image(const point& at, image* source, const rect& src) override;
    void copy_image(const point& at, image* source, const rect& src) override;
    void copy_pixels(const point& at, image* source, const rect& src) override;
    void draw_image_into(const rect& dst, image* source, const rect& src) override;
    bool blend_image_at(image* source, uint8_t opacity, const point& at) override;
    void fill_rect(const rect& area, uint32_t color) override;
    void fill_rect_blend(const rect& area, uint32_t pixel) override;
    void draw_at(surface* target, int32_t x, int32_t y, uint8_t opacity) override;

    // The T byte of every pixel of the rectangle becomes t.
    void set_alpha_rect(const rect& area, uint8_t t);
    // Copies the source rectangle at the point; a 3-byte source gets the T byte t, a 4-byte one
    // has its fourth byte inverted unless t is 0.
    void copy_with_transparency(const point& at, image* source, const rect& src, uint8_t t);

    // The premultiplied copy handed to AlphaBlend, made once per pixel state; null when it
    // cannot be made.
    dib32* ensure_premultiplied();

    tool::handle<dib32> premultiplied; // cached premultiplied copy
    rect clip;                         // the pixel clip
    bool canvas_form = false;          // the fourth byte holds alpha for the vector canvas

private:
    // The cached answer of opaque_area, dropped with the derived copies and by set_opacity.
    bool opaque_known = false;
    uint32_t opaque_bits = 0;
    rect opaque_covered;

private:
    friend class dib_of_format<dib32, bgrt_pixels>;
    dib32() = default; // no section: for from_hbitmap
};

// Whole-image byte transforms of a 32-bit image; nothing on an invalid image.
// The fourth byte b of every pixel becomes 255 - b (alpha <-> T); drops derived copies.
void invert_alpha_byte(dib32& picture);
// The image as layers and list markers draw it: a 32-bit image in the vector canvas's form is
// copied with its fourth bytes turned back into transparency; any other image is itself (and
// so is a canvas-form image that cannot be copied).
tool::handle<image> with_plain_alpha(image* picture);
void set_alpha_byte(dib32& picture, uint8_t b);
// T becomes 255 - (((255 - T) * o) >> 8); o = 255 changes nothing, 0 makes every pixel clear.
void apply_opacity(dib32& picture, uint8_t o);
// Alpha into the fourth byte and the colours multiplied by it.
void premultiply(dib32& picture);
// The same for the pixels of the rectangle (clipped to the image) only.
void premultiply_rect(dib32& picture, const rect& area);
// Back from premultiplied form; the fourth byte stays alpha, alpha 0 gives four zero bytes.
void unpremultiply(dib32& picture);
// Text drawn black on white into coloured text: each pixel whose T is not 255 becomes the
// pixel value's colour with T = min(255, (s >> 3) + (s >> 2)), s the sum of its channels.
void text_mask_to_color(dib32& picture, uint32_t pixel);

// The address of every row of the image, from the top; empty for an invalid image.
tool::array<uint8_t*> row_table(dib& picture);

// Recolours the image through five colours of rising value made from the base colour's hue
// and saturation.
void color_schema(dib& picture, uint32_t base_color);
// Recolours the image through a 256-level palette of ramps black -> c1 -> ... -> c5.
void palette_from_colors(dib& picture, const uint32_t (&colors)[5]);

// dib

template <class Draw>
void dib::each_nine_part(const rect& dst, const margins& m, uint32_t stretch_mask, Draw draw) {
    uint32_t colors[9];
    uint32_t solid = 0;
    if (!solid_parts(m, colors, solid)) solid = 0;
    std::array<rect, 9> sources = nine_parts(rect(point(0, 0), size()), m);
    std::array<rect, 9> targets = nine_parts(dst, m);
    // The stretch-mask bit of each part; corners are never stretched or tiled.
    static const uint32_t part_bits[9] = {
        0, stretch_top, 0, stretch_left, stretch_middle, stretch_right, 0, stretch_bottom, 0,
    };
    for (int i = 0; i < 9; ++i) {
        const rect& from = sources[size_t(i)];
        const rect& to = targets[size_t(i)];
        if (from.is_empty() || to.is_empty()) continue;
        part_kind kind = (solid & (1u << i))                  ? part_kind::solid
                         : part_bits[i] == 0                  ? part_kind::corner
                         : (stretch_mask & part_bits[i]) != 0 ? part_kind::stretched
                                                              : part_kind::tiled;
        draw(kind, from, to, kind == part_kind::solid ? colors[i] : 0u);
    }
}

// dib_of_format

template <class Kind, class Format>
tool::handle<Kind> dib_of_format<Kind, Format>::from_hbitmap(HBITMAP section) {
    tool::handle<Kind> picture(new Kind());
    DIBSECTION description{};
    int got = GetObjectA(section, int(sizeof description), &description);
    if (got == 0) { // not a live bitmap: nothing to adopt
        picture->reset();
        return picture;
    }
    picture->bitmap = section;
    // A section of the format in either row order is adopted; any other bitmap is deleted.
    if (got != int(sizeof description) || description.dsBm.bmBitsPixel != Format::bits ||
        !description.dsBm.bmBits || description.dsBmih.biHeight == 0 ||
        description.dsBmih.biHeight == INT32_MIN) {
        picture->reset();
        return picture;
    }
    picture->header = description.dsBmih;
    picture->bits = static_cast<uint8_t*>(description.dsBm.bmBits);
    return picture;
}

template <class Kind, class Format>
void dib_of_format<Kind, Format>::drop_derived() {
    dib::drop_derived();
    scaled.release();
}

template <class Kind, class Format>
uint8_t* dib_of_format<Kind, Format>::packed_dib_rect(const rect& area) {
    if (!is_valid() || area.is_empty()) return nullptr;
    tool::handle<Kind> part(new Kind(area.width(), area.height()));
    if (!part->is_valid()) return nullptr;
    // Only the part of the rectangle inside this image is copied; the rest stays zero.
    rect inside = area & rect(point(0, 0), size());
    if (!inside.is_empty())
        Format::copy_rows(part->grid(), point(inside.left - area.left, inside.top - area.top),
                          grid(), inside);
    return part->packed_dib();
}

template <class Kind, class Format>
tool::handle<dib> dib_of_format<Kind, Format>::copy() {
    if (!is_valid()) return nullptr;
    gool::size extent = size();
    tool::handle<Kind> duplicate(new Kind(extent.width, extent.height));
    if (!duplicate->is_valid()) return nullptr;
    duplicate->copy_pixels(point(0, 0), this, rect(point(0, 0), size()));
    return duplicate;
}

template <class Kind, class Format>
tool::handle<Kind> dib_of_format<Kind, Format>::bilinear_scale(int32_t width, int32_t height,
                                                               const rect& src) {
    if (!is_valid() || (src & rect(point(0, 0), size())).is_empty()) return nullptr;
    tool::handle<Kind> scaled_image(new Kind(width, height));
    if (!scaled_image->is_valid()) return nullptr;
    Format::resample(scaled_image->grid(), grid(), src);
    return scaled_image;
}

template <class Kind, class Format>
image* dib_of_format<Kind, Format>::scaled_copy_cached(int32_t width, int32_t height) {
    if (scaled && scaled->size() == gool::size(width, height)) return scaled;
    tool::handle<Kind> made = bilinear_scale(width, height, rect(point(0, 0), size()));
    scaled = made.ptr();
    return scaled;
}

template <class Kind, class Format>
image* dib_of_format<Kind, Format>::scaled_copy(const gool::size& extent, const rect& src) {
    for (int i = 0; i < scaled_copies.count(); ++i) {
        dib_slot& slot = scaled_copies.newest(i);
        if (slot.size == extent && slot.source == src) return slot.image;
    }
    tool::handle<Kind> made = bilinear_scale(extent.width, extent.height, src);
    if (!made) return nullptr;
    dib_slot slot;
    slot.image = made.ptr();
    slot.size = extent;
    slot.source = src;
    return scaled_copies.push(std::move(slot)).image;
}

template <class Kind, class Format>
tool::handle<dib> dib_of_format<Kind, Format>::create_same_kind(int32_t width, int32_t height) {
    tool::handle<Kind> blank(new Kind(width, height));
    if (!blank->is_valid()) return nullptr;
    return blank;
}

// The clip of the new pixels is the whole image.
template <class Kind, class Format>
void dib_of_format<Kind, Format>::resize(const gool::size& extent, resize_mode mode) {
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
