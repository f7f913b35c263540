// Un-premultiplying the rendered pixels and writing them with libpng a row at a time, without
// the alpha channel when every pixel is opaque.
#include "tools/render/png_output.h"

#include <png.h>

#include <csetjmp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace render_tool {

namespace {

// The smallest colour that the engine's (c * a) >> 8 takes to v.
uint8_t straight_value(uint32_t v, uint32_t a) {
    return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, ((v << 8) + a - 1) / a));
}

// straight_value of every v for an opaque pixel, most of a page's pixels, made once.
struct opaque_table {
    uint8_t values[256];
    opaque_table() {
        for (uint32_t v = 0; v < 256; ++v)
            values[v] = straight_value(v, 255);
    }
};

// Straight colours of one row's pixels, channels bytes each: red, green, blue, then alpha when
// channels is 4. With 3 channels every pixel is opaque.
void straight_row(const uint8_t* from, int width, int channels, uint8_t* to) {
    static const opaque_table opaque;
    for (int x = 0; x < width; ++x, from += 4, to += channels) {
        uint32_t a = from[3];
        // Blue, green, red become red, green, blue.
        if (a == 255) {
            to[0] = opaque.values[from[2]];
            to[1] = opaque.values[from[1]];
            to[2] = opaque.values[from[0]];
        } else {
            for (int c = 0; c < 3; ++c)
                to[c] = straight_value(from[2 - c], a);
        }
        if (channels == 4) to[3] = uint8_t(a);
    }
}

// libpng's errors end the write through its jump buffer, with the message kept.
void png_failed(png_structp png, png_const_charp message) {
    auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
    if (reason && message) *reason = message;
    png_longjmp(png, 1);
}

void png_warned(png_structp, png_const_charp) {}

// The rows straightened one at a time into row and written, as libpng's simplified interface
// writes an 8-bit sRGB picture with its fast setting (no filters, compression level 3); the
// picture is not copied whole. Nothing here owns memory across the jump back from an error.
bool write_rows(FILE* file, const uint8_t* first, ptrdiff_t stride, int width, int height,
                bool opaque, uint8_t* row, std::string& error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png_failed, png_warned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
    png_set_compression_level(png, 3);
    int channels = opaque ? 3 : 4;
    for (int y = 0; y < height; ++y) {
        straight_row(first + stride * y, width, channels, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool all_opaque(const uint8_t* first, ptrdiff_t stride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = first + stride * y + 3;
        uint8_t least = 255;
        for (int x = 0; x < width; ++x, from += 4)
            least &= *from;
        if (least != 255) return false;
    }
    return true;
}

} // namespace

std::vector<uint8_t> straight_rgba(const uint8_t* first, ptrdiff_t stride, int width, int height) {
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        straight_row(first + stride * y, width, 4, out.data() + size_t(y) * size_t(width) * 4);
    return out;
}

bool write_png(const std::string& path, const uint8_t* first, ptrdiff_t stride, int width,
               int height, std::string& error) {
    if (width <= 0 || height <= 0 || !first) {
        error = "no pixels to write";
        return false;
    }
    // An opaque picture, most pages, is written without its alpha, a quarter less to filter and
    // compress.
    bool opaque = all_opaque(first, stride, width, height);
    std::vector<uint8_t> row(size_t(width) * (opaque ? 3 : 4));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = write_rows(file, first, stride, width, height, opaque, row.data(), error);
    if (!written && error.empty()) error = "libpng could not encode the picture";
    // Data still buffered is written by the close, which can fail on a full disk.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

} // namespace render_tool
