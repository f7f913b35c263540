// The one PNG reader and writer of the tests, over libpng: pictures of 8-bit blue, green, red
// and alpha bytes, to files under the build tree or to and from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A decoded picture: rows top-down, four bytes per pixel (blue, green, red, alpha).
struct png_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;

    const uint8_t* at(int x, int y) const { return bgra.data() + (size_t(y) * width + x) * 4; }
};

// How the fourth byte of the pixels handed to the writers is read: as alpha, or ignored (an
// opaque picture written without an alpha channel).
enum class png_alpha { keep, ignore };

// Rows of width x height pixels of four bytes; stride is the distance from one row to the
// next, negative for rows stored bottom-up (first points at the top row either way).
bool write_png(const std::string& path, int width, int height, const uint8_t* first,
               ptrdiff_t stride, png_alpha alpha);
std::vector<uint8_t> encode_png(int width, int height, const uint8_t* first, ptrdiff_t stride,
                                png_alpha alpha);

bool read_png(const std::string& path, png_picture& out);
bool decode_png(const uint8_t* bytes, size_t count, png_picture& out);

// The path of a file in the tests' output folder under the build tree, which is made when
// missing.
std::string output_path(const std::string& name);

} // namespace test_support
