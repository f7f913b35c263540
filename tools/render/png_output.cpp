// Un-premultiplying the rendered pixels and writing them through libpng's simplified interface.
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

} // namespace

std::vector<uint8_t> straight_rgba(const uint8_t* first, ptrdiff_t stride, int width, int height) {
    static const opaque_table opaque;
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    uint8_t* to = out.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = first + stride * y;
        for (int x = 0; x < width; ++x, from += 4, to += 4) {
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
            to[3] = uint8_t(a);
        }
    }
    return out;
}

bool write_png(const std::string& path, const uint8_t* first, ptrdiff_t stride, int width,
               int height, std::string& error) {
    if (width <= 0 || height <= 0 || !first) {
        error = "no pixels to write";
        return false;
    }
    std::vector<uint8_t> rgba = straight_rgba(first, stride, width, height);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = png_image_write_to_stdio(&image, file, 0, rgba.data(), 0, nullptr) != 0;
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
