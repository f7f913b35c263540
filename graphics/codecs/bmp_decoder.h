// The BMP decoder: Windows bitmap files with the 40-byte information header are gathered into
// one packed DIB (header, colour table, pixels) and copied or converted into an image; 1, 4 and
// 8 bits with a colour table, RLE8 and RLE4, 16, 24 and 32 bits.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"
#include "platform/gdi32/gdi32.h"

#include <cstddef>
#include <cstdint>

namespace gool {

class image_codec;

// A packed DIB: a 40-byte information header, the colour table and the pixel bytes. The header
// gives the layout: rows in memory order (bottom-up for a positive height, top-down for a
// negative one), the colours used and the bytes of pixel data (image size).
struct packed_dib {
    BITMAPINFOHEADER header{};
    tool::array<uint8_t> colors; // 4 bytes per entry: blue, green, red, reserved
    tool::array<uint8_t> pixels;

    int32_t color_count() const { return colors.size() / 4; }
    // |height|.
    int32_t rows() const;
    // Bytes of one row at the header's bit count: ((bits x width + 31) div 32) x 4.
    int64_t row_size() const;
};

// Bytes of one row of bits-per-pixel b and width w, padded to 4 bytes.
int64_t bmp_row_size(int32_t bits, int32_t width);

// Reads a file at the codec's cursor. Null when it is not a BMP of the 40-byte header (or a
// header size of 0, taken as 40), for compressions 3, 4 and 5, run-length data at 1, 16 or 32
// bits and files too short for the headers. Also refused, with the reason in the codec: bit
// counts other than 1, 4, 8, 16, 24 and 32, other compressions, sizes past the decode limit,
// more colours than the bit count can index, counts past 32 bits, and a colour table, pixel
// offset or pixel data past the end of the file. Uncompressed pixels get whole rows: when the
// image size announces fewer bytes, the rest is 0.
[[nodiscard]] bool bmp_read_packed_dib(image_codec& codec, packed_dib& out);
// The 24-bit form: whole rows of blue, green and red; colour indexes past the table give
// entry 0. False when the layout cannot be converted.
[[nodiscard]] bool packed_dib_to_24bit(const packed_dib& in, packed_dib& out);
// The uncompressed 4- or 8-bit form of RLE4 or RLE8 data; pixels no code sets hold index 0.
[[nodiscard]] bool packed_dib_expand_rle(const packed_dib& in, packed_dib& out);
// The run-length decoders, writing rows counted from the first row in memory; every write
// stays in the rows and every read in the data. True when the data ended with the end-of-bitmap
// code or filled the rows.
bool rle8_decode(uint8_t* rows, int64_t stride, int32_t height, const uint8_t* data, size_t size);
bool rle4_decode(uint8_t* rows, int64_t stride, int32_t height, const uint8_t* data, size_t size);

} // namespace gool
