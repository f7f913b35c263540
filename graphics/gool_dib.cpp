// DIB images: the section behind them, their format and row access, the packed DIB forms,
// copies, clips and the derived-copy caches.
#include "graphics/gool_dib.h"

#include "graphics/image_factory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace gool {

// dib_data

int32_t dib_data::header_stride() const {
    int64_t width = header.biWidth > 0 ? header.biWidth : 0;
    return int32_t((width * (header.biBitCount / 8) + 3) & ~int64_t(3));
}

int32_t dib_data::row_count() const {
    // INT32_MIN has no positive counterpart; no section is made that tall.
    if (header.biHeight == INT32_MIN) return 0;
    return header.biHeight < 0 ? -header.biHeight : header.biHeight;
}

int32_t dib_data::byte_size() const {
    return int32_t(int64_t(header_stride()) * row_count());
}

void dib_data::reset() {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
    std::memset(&header, 0, sizeof header);
    std::memset(masks, 0, sizeof masks);
    bits = nullptr;
    tag = 0;
}

bool dib_data::create_section(int32_t width, int32_t height, int32_t bit_count) {
    // A height of 0 or less would ask for a top-down section, which a dib never is.
    // Nor is a picture past 2^28 pixels made (the system refuses it too); sizes are checked
    // before the row arithmetic, which they could overflow.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 28)) {
        reset();
        return false;
    }
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bit_count);
    info.bmiHeader.biCompression = BI_RGB;
    int64_t row = (int64_t(width) * (bit_count / 8) + 3) & ~int64_t(3);
    int64_t image_size = row * height;
    info.bmiHeader.biSizeImage = image_size > 0 && image_size <= INT32_MAX ? DWORD(image_size) : 0;
    void* pixels = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!made) {
        reset();
        return false;
    }
    if (bitmap) DeleteObject(bitmap);
    bitmap = made;
    header = info.bmiHeader;
    bits = static_cast<uint8_t*>(pixels);
    return true;
}

// dib

dib::dib() = default;

dib::~dib() = default;

bool dib::is_valid() const {
    return bits && tag == valid_tag && bitmap;
}

gool::size dib::size() const {
    return gool::size(header.biWidth > 0 ? header.biWidth : 0, row_count());
}

int32_t dib::stride() const {
    int64_t width = header.biWidth > 0 ? header.biWidth : 0;
    return int32_t((width * bytes_per_pixel() + 3) & ~int64_t(3));
}

int32_t dib::byte_size() const {
    return int32_t(int64_t(stride()) * row_count());
}

int32_t dib::signed_stride() const {
    return is_top_down() ? stride() : -stride();
}

uint8_t* dib::row(int32_t y) {
    assert(y >= 0 && y < size().height && "dib::row: row outside the image");
    if (is_top_down()) return bits + ptrdiff_t(stride()) * y;
    return bits + ptrdiff_t(stride()) * (size().height - 1 - y);
}

int32_t dib::gdi_source_y(const rect& src) const {
    return is_top_down() ? src.top : size().height - src.bottom - 1;
}

const uint8_t* dib::row_for_read(int32_t y) const {
    return const_cast<dib*>(this)->row(y);
}

pixel_grid dib::grid() {
    gool::size extent = size();
    if (!is_valid() || extent.width == 0 || extent.height == 0) return pixel_grid();
    pixel_grid g =
        pixel_grid::over(row(0), signed_stride(), extent.width, extent.height, bytes_per_pixel());
    g.clip = clip_rect();
    return g;
}

dib* dib::pixel_source(image* source) {
    if (!source || !source->has_pixels()) return nullptr;
    return dynamic_cast<dib*>(source);
}

void dib::drop_derived() {
    filter_cache.clear();
    scaled_copies.clear();
    solid_known = false;
    mirror_a.release();
    mirror_b.release();
}

tool::array<uint8_t> dib::get_data(tool::string& mime, tool::string& extension) {
    if (data.is_empty() || type == image_type_none) encode_on_demand(*this);
    return image::get_data(mime, extension);
}

uint8_t* dib::packed_dib_rect(const rect& area) {
    (void)area;
    return nullptr;
}

uint8_t* dib::packed_dib() {
    if (!is_valid()) return nullptr;
    size_t head = header.biCompression == BI_RGB ? sizeof(BITMAPINFOHEADER)
                                                 : sizeof(BITMAPINFOHEADER) + sizeof masks;
    size_t pixels = size_t(byte_size());
    uint8_t* block = static_cast<uint8_t*>(std::malloc(head + pixels));
    if (!block) return nullptr;
    std::memcpy(block, &header, sizeof(BITMAPINFOHEADER));
    if (head > sizeof(BITMAPINFOHEADER))
        std::memcpy(block + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
    std::memcpy(block + head, bits, pixels);
    return block;
}

void dib::recolor_by_palette(const bgr (&)[256]) {}
void dib::adjust_contrast_brightness_gamma(double, double, double) {}
void dib::colorize(uint32_t) {}
void dib::set_opacity(double) {}
void dib::set_hue(double) {}
void dib::flip_horizontal() {}
void dib::flip_vertical() {}
tool::handle<dib> dib::copy() {
    return nullptr;
}
image* dib::scaled_copy_cached(int32_t, int32_t) {
    return this;
}
image* dib::scaled_copy(const gool::size&, const rect&) {
    return nullptr;
}
void dib::set_clip(const rect&) {}
void dib::reset_clip() {}

rect dib::clip_rect() const {
    gool::size extent = size();
    return rect(0, 0, extent.width - 1, extent.height - 1);
}

bool dib::blend_image_opacity(image*, uint8_t, const point&) {
    return false;
}
void dib::blend_image(const point&, image*, const rect&) {}
void dib::copy_image(const point&, image*, const rect&) {}
void dib::copy_pixels(const point& at, image* source, const rect& src) {
    copy_image(at, source, src);
}
void dib::draw_image_into(const rect&, image*, const rect&) {}
bool dib::blend_image_at(image* source, uint8_t opacity, const point& at) {
    return blend_image_opacity(source, opacity, at);
}
void dib::fill_rect(const rect&, uint32_t) {}
void dib::clear(uint32_t color) {
    gool::size extent = size();
    fill_rect(rect(0, 0, extent.width - 1, extent.height - 1), color);
}
void dib::fill_rect_blend(const rect&, uint32_t) {}
void dib::resize(const gool::size&, resize_mode) {}

void dib::swap_pixels(dib& other) {
    std::swap(header, other.header);
    std::swap(masks, other.masks);
    std::swap(bits, other.bits);
    std::swap(bitmap, other.bitmap);
    drop_derived();
    other.drop_derived();
}

// dib32

dib32::dib32(int32_t width, int32_t height) : dib_of_format(width, height) {
    reset_clip();
}

dib32::~dib32() = default;

bool dib32::is_fully_transparent() const {
    gool::size extent = size();
    if (!is_valid() || int64_t(extent.width) * extent.height > 100) return false;
    for (int32_t y = 0; y < extent.height; ++y) {
        const uint8_t* p = row_for_read(y);
        for (int32_t x = 0; x < extent.width; ++x, p += 4)
            if (p[3] != 255) return false;
    }
    return true;
}

void dib32::drop_derived() {
    dib_of_format::drop_derived();
    premultiplied.release();
    opaque_known = false;
}

void dib32::set_clip(const rect& area) {
    reset_clip();
    clip &= area;
}

void dib32::reset_clip() {
    gool::size extent = size();
    clip = rect(0, 0, extent.width - 1, extent.height - 1);
}

dib32* dib32::ensure_premultiplied() {
    if (premultiplied) return premultiplied;
    tool::handle<dib> duplicate = copy();
    dib32* made = duplicate ? duplicate->as_dib32() : nullptr;
    if (!made || !made->is_valid()) return nullptr;
    premultiply(*made);
    premultiplied = made;
    return made;
}

} // namespace gool
