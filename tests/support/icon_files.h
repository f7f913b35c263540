// Icon files for the icon tests, built in memory: BMP entries of any depth with their AND
// masks, PNG entries, and icon directories that hold them.
#pragma once

#include "tests/support/png_io.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace test_support {

inline void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// A pixel of an icon entry: blue | green << 8 | red << 16 | alpha << 24 for 24 and 32 bits, a
// palette index for 1, 4 and 8 bits.
typedef std::function<uint32_t(int x, int y)> icon_pixels;
// Whether the AND mask marks (x, y) transparent.
typedef std::function<bool(int x, int y)> icon_mask;

// A BMP entry: the header with the doubled height, the palette (for 1 to 8 bits), the colour
// rows and the mask rows, bottom-up and padded to 32 bits.
inline std::vector<uint8_t> bmp_entry(int width, int height, int bits, const icon_pixels& pixels,
                                      const icon_mask& transparent,
                                      const std::vector<uint32_t>& palette = {}) {
    std::vector<uint8_t> out;
    put_u32(out, 40);
    put_u32(out, uint32_t(width));
    put_u32(out, uint32_t(height * 2));
    put_u16(out, 1);
    put_u16(out, uint32_t(bits));
    put_u32(out, 0); // BI_RGB
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, uint32_t(palette.size()));
    put_u32(out, 0);
    for (uint32_t color : palette)
        put_u32(out, color);
    size_t stride = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixels(x, y);
            if (bits <= 8) {
                int per_byte = 8 / bits;
                int shift = 8 - bits * (x % per_byte + 1);
                row[size_t(x / per_byte)] |= uint8_t(v << shift);
            } else {
                for (int b = 0; b < bits / 8; ++b)
                    row[size_t(x) * size_t(bits / 8) + size_t(b)] = uint8_t(v >> (8 * b));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    size_t mask_stride = ((size_t(width) + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(mask_stride, 0);
        for (int x = 0; x < width; ++x)
            if (transparent(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A PNG entry of the pixels (blue | green << 8 | red << 16 | alpha << 24).
inline std::vector<uint8_t> png_entry(int width, int height, const icon_pixels& pixels) {
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixels(x, y);
            uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v >> 16);
            p[3] = uint8_t(v >> 24);
        }
    return encode_png(width, height, bgra.data(), ptrdiff_t(width) * 4, png_alpha::keep);
}

// One entry of an icon directory: the sizes its record states (0 meaning 256) and its bytes.
struct icon_entry {
    int width_byte;
    int height_byte;
    int bit_count;
    std::vector<uint8_t> bytes;
};

// An icon file: the 6-byte header, the 16-byte records and the entries' bytes in order.
inline std::vector<uint8_t> icon_file(const std::vector<icon_entry>& entries) {
    std::vector<uint8_t> out;
    put_u16(out, 0);
    put_u16(out, 1);
    put_u16(out, uint32_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const icon_entry& e : entries) {
        out.push_back(uint8_t(e.width_byte));
        out.push_back(uint8_t(e.height_byte));
        out.push_back(0);
        out.push_back(0);
        put_u16(out, 1);
        put_u16(out, uint32_t(e.bit_count));
        put_u32(out, uint32_t(e.bytes.size()));
        put_u32(out, offset);
        offset += uint32_t(e.bytes.size());
    }
    for (const icon_entry& e : entries)
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

} // namespace test_support
