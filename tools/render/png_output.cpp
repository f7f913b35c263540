// Un-premultiplying the rendered pixels and writing them through libpng's simplified interface,
// without the alpha channel when every pixel is opaque.
#include "tools/render/png_output.h"

#include <png.h>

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

// Straight colours of the pixels, channels bytes each: red, green, blue, then alpha when
// channels is 4. With 3 channels every pixel is opaque.
std::vector<uint8_t> straight_pixels(const uint8_t* first, ptrdiff_t stride, int width, int height,
                                     int channels) {
    static const opaque_table opaque;
    std::vector<uint8_t> out(size_t(width) * size_t(height) * size_t(channels));
    uint8_t* to = out.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = first + stride * y;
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
    return out;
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
    return straight_pixels(first, stride, width, height, 4);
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
    std::vector<uint8_t> pixels = straight_pixels(first, stride, width, height, opaque ? 3 : 4);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    // libpng's fast setting (no filter search, a lighter compression level) writes a page in a
    // fraction of the time, at about the same size: a page's flat areas compress well anyway.
    image.flags = PNG_IMAGE_FLAG_FAST;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = png_image_write_to_stdio(&image, file, 0, pixels.data(), 0, nullptr) != 0;
    if (!written) error = image.message[0] ? image.message : "libpng could not encode the picture";
    png_image_free(&image);
    // Data still buffered is written by the close, which can fail on a full disk.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

} // namespace render_tool
