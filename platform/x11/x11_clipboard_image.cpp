// The selection's image/png and the clipboard's packed DIB (CF_DIB), each made from the other
// with libpng: 24- and 32-bit DIBs in either row order go out, PNGs of any kind come in as a
// bottom-up 32-bit DIB. Images past 2^28 pixels are refused both ways.
#include "platform/x11/x11_backend.h"

#include "platform/gdi32/gdi32.h"

#include <png.h>

#include <cstring>

namespace display {
namespace x11 {

namespace {

constexpr int64_t largest_image = int64_t(1) << 28;

uint32_t read_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool png_from_dib(const std::string& dib, std::string& png) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(dib.data());
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return false;
    uint32_t header_size = read_u32(bytes);
    int32_t width = int32_t(read_u32(bytes + 4));
    int32_t height = int32_t(read_u32(bytes + 8));
    uint16_t bits = uint16_t(bytes[14] | bytes[15] << 8);
    uint32_t compression = read_u32(bytes + 16);
    bool top_down = height < 0;
    int64_t rows = top_down ? -int64_t(height) : int64_t(height);
    if (header_size < sizeof(BITMAPINFOHEADER) || header_size > dib.size() || width <= 0 ||
        rows <= 0 || int64_t(width) * rows > largest_image || (bits != 24 && bits != 32))
        return false;
    // 32-bit pixels with bit fields keep the usual masks here: three masks follow the header.
    size_t at = header_size + (compression == BI_BITFIELDS && header_size == 40 ? 12 : 0);
    if (compression != BI_RGB && compression != BI_BITFIELDS) return false;
    size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    if (at + stride * size_t(rows) > dib.size()) return false;

    // Straight BGRA rows, top first; premultiplied colours are divided out, and a picture
    // whose alpha is all zero is opaque.
    std::vector<uint8_t> pixels(size_t(width) * size_t(rows) * 4);
    bool any_alpha = false;
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* row = bytes + at + stride * size_t(top_down ? y : rows - 1 - y);
        uint8_t* out = &pixels[size_t(y) * size_t(width) * 4];
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * (bits / 8);
            out[x * 4] = p[0];
            out[x * 4 + 1] = p[1];
            out[x * 4 + 2] = p[2];
            out[x * 4 + 3] = bits == 32 ? p[3] : 255;
            any_alpha = any_alpha || out[x * 4 + 3] != 0;
        }
    }
    for (size_t i = 0; i < pixels.size(); i += 4) {
        unsigned a = any_alpha ? pixels[i + 3] : 255;
        pixels[i + 3] = uint8_t(a);
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            pixels[i + size_t(c)] = uint8_t(std::min(255u, pixels[i + size_t(c)] * 255u / a));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(rows);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return false;
    png.resize(size);
    bool written =
        png_image_write_to_memory(&image, &png[0], &size, 0, pixels.data(), 0, nullptr) != 0;
    png.resize(size);
    return written;
}

bool dib_from_png(const std::string& png, std::string& dib) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    if (image.width == 0 || image.height == 0 ||
        int64_t(image.width) * int64_t(image.height) > largest_image) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    size_t stride = size_t(image.width) * 4;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = LONG(image.width);
    header.biHeight = LONG(image.height);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(stride * image.height);
    dib.assign(sizeof header + stride * image.height, '\0');
    std::memcpy(&dib[0], &header, sizeof header);
    // A negative row stride has libpng put the bottom row first, as the DIB keeps them.
    if (!png_image_finish_read(&image, nullptr, &dib[sizeof header], -png_int_32(stride),
                               nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The clipboard's 32-bit pictures are premultiplied.
    auto* p = reinterpret_cast<uint8_t*>(&dib[sizeof header]);
    for (size_t i = 0; i < stride * image.height; i += 4) {
        unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c)
            p[i + size_t(c)] = uint8_t(p[i + size_t(c)] * a / 255);
    }
    return true;
}

} // namespace x11
} // namespace display
