// The tests' PNG reader and writer over libpng's simplified interface.
#include "tests/support/png_io.h"

#include <png.h>

#include <cstring>
#include <sys/stat.h>

namespace test_support {

namespace {

// The pixels in the layout libpng writes: four bytes with alpha, three without, top-down.
struct prepared {
    png_image image;
    // Owns the pixels; image only describes them, so both must be handed to libpng together.
    std::vector<uint8_t> bytes;
};

bool prepare(int width, int height, const uint8_t* first, ptrdiff_t stride, png_alpha alpha,
             prepared& out) {
    // Empty sizes and a null first row are refused before the sizes are cast to unsigned.
    if (width <= 0 || height <= 0 || !first) return false;
    std::memset(&out.image, 0, sizeof out.image);
    out.image.version = PNG_IMAGE_VERSION;
    out.image.width = png_uint_32(width);
    out.image.height = png_uint_32(height);
    int channels = alpha == png_alpha::keep ? 4 : 3;
    out.image.format = alpha == png_alpha::keep ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    out.bytes.resize(size_t(width) * size_t(height) * size_t(channels));
    for (int y = 0; y < height; ++y) {
        // The signed stride lets rows run backwards in memory. For a bottom-up picture 2 pixels
        // wide and 3 high, first is at byte 16 and stride is -8, so the rows are read from bytes
        // 16, 8 and 0.
        const uint8_t* row = first + stride * y;
        uint8_t* to = out.bytes.data() + size_t(y) * size_t(width) * size_t(channels);
        for (int x = 0; x < width; ++x)
            std::memcpy(to + size_t(x) * size_t(channels), row + size_t(x) * 4, size_t(channels));
    }
    return true;
}

bool finish_read(png_image& image, png_picture& out) {
    image.format = PNG_FORMAT_BGRA;
    out.width = int(image.width);
    out.height = int(image.height);
    // PNG_IMAGE_SIZE depends on the format, so BGRA must be set before the buffer is sized.
    out.bgra.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, out.bgra.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

bool write_png(const std::string& path, int width, int height, const uint8_t* first,
               ptrdiff_t stride, png_alpha alpha) {
    prepared p;
    if (!prepare(width, height, first, stride, alpha, p)) return false;
    return png_image_write_to_file(&p.image, path.c_str(), 0, p.bytes.data(), 0, nullptr) != 0;
}

std::vector<uint8_t> encode_png(int width, int height, const uint8_t* first, ptrdiff_t stride,
                                png_alpha alpha) {
    prepared p;
    if (!prepare(width, height, first, stride, alpha, p)) return {};
    // The first write has no buffer and only asks libpng for the size needed; the second one
    // encodes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&p.image, nullptr, &size, 0, p.bytes.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&p.image, encoded.data(), &size, 0, p.bytes.data(), 0, nullptr))
        return {};
    // The second write puts the number of bytes it really wrote into size, so any surplus is cut
    // off.
    encoded.resize(size);
    return encoded;
}

bool read_png(const std::string& path, png_picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // On failure nothing has been put in out, so the caller's picture stays as it was.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    return finish_read(image, out);
}

bool decode_png(const uint8_t* bytes, size_t count, png_picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, count)) return false;
    return finish_read(image, out);
}

std::string output_path(const std::string& name) {
    // The result is ignored because the folder usually exists already. Only the last level is
    // made, so the parent folder must be there.
    mkdir(VANTLE_TEST_OUTPUT, 0755);
    return std::string(VANTLE_TEST_OUTPUT) + "/" + name;
}

} // namespace test_support
