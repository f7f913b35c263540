// The BMP decoder and writer: the packed DIB gathered from a file, the run-length decoders, the
// conversion to 24 bits and the copy of rows into an image, top-down files shown upright.
#include "graphics/codecs/bmp_decoder.h"

#include "graphics/codecs/image_codec.h"
#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "graphics/image_limits.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace gool {

namespace {

// Reads a BMP into a packed DIB (header, colour table and pixel data), expands run-length codes,
// converts the rows to 24 or 32 bits, and writes an image out as a BMP. decode starts with
// bmp_read_packed_dib, whose size checks the later steps build on. Run-length data then passes
// through packed_dib_expand_rle and the rows through convert_rows, while rows already in the
// wanted form are copied as they are. A packed DIB keeps its rows in file order; they are turned
// upright only on the way into an image.
constexpr size_t file_header_size = 14;
constexpr size_t info_header_size = 40;

// Joining the bytes by shifts makes the result independent of the host's byte order and of the
// pointer's alignment.
uint32_t little_endian_32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t little_endian_16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

BITMAPINFOHEADER parse_info_header(const uint8_t* p) {
    BITMAPINFOHEADER h;
    h.biSize = little_endian_32(p);
    h.biWidth = LONG(little_endian_32(p + 4));
    h.biHeight = LONG(little_endian_32(p + 8));
    h.biPlanes = little_endian_16(p + 12);
    h.biBitCount = little_endian_16(p + 14);
    h.biCompression = little_endian_32(p + 16);
    h.biSizeImage = little_endian_32(p + 20);
    h.biXPelsPerMeter = LONG(little_endian_32(p + 24));
    h.biYPelsPerMeter = LONG(little_endian_32(p + 28));
    h.biClrUsed = little_endian_32(p + 32);
    h.biClrImportant = little_endian_32(p + 36);
    return h;
}

void put_32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void put_16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The inverse of parse_info_header: the two must agree on every offset, and the last field ends at
// byte 40.
void serialise_info_header(const BITMAPINFOHEADER& h, uint8_t* p) {
    put_32(p, h.biSize);
    put_32(p + 4, uint32_t(h.biWidth));
    put_32(p + 8, uint32_t(h.biHeight));
    put_16(p + 12, h.biPlanes);
    put_16(p + 14, h.biBitCount);
    put_32(p + 16, h.biCompression);
    put_32(p + 20, h.biSizeImage);
    put_32(p + 24, uint32_t(h.biXPelsPerMeter));
    put_32(p + 28, uint32_t(h.biYPelsPerMeter));
    put_32(p + 32, h.biClrUsed);
    put_32(p + 36, h.biClrImportant);
}

// 1 is BI_RLE8 and 2 is BI_RLE4.
bool is_run_length(uint32_t compression) {
    return compression == 1 || compression == 2;
}

// Reads the data byte by byte, never past its end.
struct byte_run {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool next(uint8_t& b) {
        if (at >= size) return false;
        b = data[at++];
        return true;
    }
    // Comparing n with what is left avoids a sum that could wrap. A skip that is too long stops at
    // the end, where next answers false; this relies on at never exceeding size.
    void skip(size_t n) { at = n > size - at ? size : at + n; }
};

// The image rows from a packed DIB's rows of the image's own row size, in memory order; a
// bottom-up file's first row is the image's bottom row.
void copy_rows(dib& picture, const uint8_t* pixels, int64_t row_size, bool top_down) {
    gool::size extent = picture.size();
    // The shorter of the two row sizes, so that neither the source row nor the image row is
    // overrun when they differ.
    size_t bytes = size_t(std::min<int64_t>(row_size, picture.stride()));
    for (int32_t i = 0; i < extent.height; ++i) {
        int32_t y = top_down ? i : extent.height - 1 - i;
        std::memcpy(picture.row(y), pixels + int64_t(i) * row_size, bytes);
    }
}

} // namespace

int64_t bmp_row_size(int32_t bits, int32_t width) {
    // Rows are padded to whole groups of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 gives 8 groups, so a row takes 32 bytes.
    return (int64_t(bits) * width + 31) / 32 * 4;
}

int32_t packed_dib::rows() const {
    int64_t height = header.biHeight;
    return int32_t(height < 0 ? -height : height);
}

int64_t packed_dib::row_size() const {
    return bmp_row_size(header.biBitCount, header.biWidth);
}

bool bmp_read_packed_dib(image_codec& codec, packed_dib& out) {
    uint8_t file_header[file_header_size];
    if (!codec.read(file_header, file_header_size) || file_header[0] != 'B' ||
        file_header[1] != 'M')
        return false;
    uint32_t pixel_offset = little_endian_32(file_header + 10);
    uint8_t info[info_header_size];
    if (!codec.read(info, info_header_size)) return false;
    BITMAPINFOHEADER h = parse_info_header(info);
    // A size of 0 is taken as the 40-byte header. Other sizes are turned away, since the fields
    // were parsed at the places that header gives them.
    if (h.biSize == 0) h.biSize = info_header_size;
    if (h.biSize != info_header_size) return false;
    uint32_t compression = h.biCompression;
    // Bit fields, JPEG and PNG contents end the read without a refusal message, unlike the unknown
    // codes below.
    if (compression >= 3 && compression <= 5) return false;
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        codec.refuse("a bit count of %d", bits);
        return false;
    }
    if (compression > 5) {
        codec.refuse("compression %u", compression);
        return false;
    }
    if (is_run_length(compression) && (bits == 1 || bits == 16 || bits == 32)) return false;
    // Run-length codes need 4 or 8 bits; at 24 the rows are taken as they are.
    bool run_length = is_run_length(compression) && bits != 24;
    // Negated in 64 bits, so a height of -2^31 becomes 2^31 and is stopped by the size checks
    // below.
    int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (h.biWidth <= 0 || height == 0) return false;
    if (int64_t(h.biWidth) * height > codec.max_pixels) {
        codec.refuse_pixels();
        return false;
    }
    uint32_t color_count = 0;
    // Below 16 bits a pixel is an index into the table. A biClrUsed of 0 means a full table, 1 <<
    // 4 = 16 entries at 4 bits. Deeper files get a count of 0; a table they carry is passed over
    // when the pixel offset points beyond it.
    if (bits < 16) {
        color_count = h.biClrUsed ? h.biClrUsed : 1u << bits;
        if (color_count > 1u << bits) {
            codec.refuse("%u colours for %d bits per pixel", color_count, bits);
            return false;
        }
    }
    int64_t rows_size = bmp_row_size(bits, h.biWidth) * height;
    // The arrays are sized with an int, so the product is checked in 64 bits before it is
    // narrowed.
    if (rows_size > INT32_MAX) {
        codec.refuse("pixel rows of more than 2^31 bytes");
        return false;
    }
    // Checked before the table is allocated, so its size is bounded by what the file holds.
    if (size_t(color_count) * 4 > codec.remaining()) {
        codec.refuse("a colour table past the end of the file");
        return false;
    }
    out.colors.set_size(int(color_count * 4));
    if (!codec.read(out.colors.head(), color_count * 4)) return false;
    // The pixels lie at their offset; an offset inside the headers or the table is not
    // followed back: they follow the table.
    size_t consumed = size_t(codec.cursor - codec.begin);
    if (pixel_offset > consumed) {
        if (pixel_offset - consumed > codec.remaining()) {
            codec.refuse("a pixel offset past the end of the file");
            return false;
        }
        codec.cursor += pixel_offset - consumed;
    }
    int64_t announced = h.biSizeImage;
    // A size of 0 means that none was given. Plain rows then need their full computed size;
    // run-length data takes the rest of the file, but no more than the expanded rows would.
    if (announced == 0)
        announced =
            run_length ? std::min<int64_t>(rows_size, int64_t(codec.remaining())) : rows_size;
    if (announced > int64_t(codec.remaining())) {
        codec.refuse("pixel data past the end of the file");
        return false;
    }
    if (run_length) {
        out.pixels.set_size(int(announced));
    } else {
        // Whole rows, zero where the image size announced fewer bytes.
        out.pixels.set_size(int(rows_size));
        // Bytes announced beyond the last row are left unread.
        announced = std::min(announced, rows_size);
    }
    if (announced > 0 && !codec.read(out.pixels.head(), size_t(announced))) return false;
    // From here the header describes what was stored, not what the file claimed: the real colour
    // count, the real size, and compression 0 for 24-bit rows that carried a run-length code. It
    // is handed over last, so a failed read may have changed the colours or pixels but not the
    // header.
    h.biClrUsed = color_count;
    h.biSizeImage = DWORD(run_length ? announced : rows_size);
    if (!run_length) h.biCompression = is_run_length(compression) ? 0 : compression;
    out.header = h;
    return true;
}

// A count above 0 repeats the next byte: 3, 7 writes 7 7 7. A count of 0 is an escape: 0 ends the
// row, 1 ends the picture, 2 moves right and down by the next two bytes, and 3 or more gives that
// many literal bytes. x stays within the stride and y within the height, so what lies beyond a row
// is dropped. Bytes that are jumped over keep the value they had.
bool rle8_decode(uint8_t* rows, int64_t stride, int32_t height, const uint8_t* data, size_t size) {
    byte_run in{data, size};
    int64_t x = 0, y = 0;
    for (;;) {
        uint8_t count = 0, value = 0;
        // Data that stops without an end code counts as complete only when every row has been
        // passed.
        if (!in.next(count)) return y >= height;
        if (count > 0) {
            if (y >= height) return true;
            if (!in.next(value)) return false;
            // With a stride of 8 and x at 6, a run of 5 writes 2 bytes and leaves x at 8, where
            // further runs write nothing until the row ends.
            int64_t n = std::min<int64_t>(count, stride - x);
            if (n > 0) std::memset(rows + y * stride + x, value, size_t(n));
            x += std::max<int64_t>(n, 0);
            continue;
        }
        if (!in.next(value)) return false;
        if (value == 0) {
            y = std::min<int64_t>(y + 1, height);
            x = 0;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            uint8_t dx = 0, dy = 0;
            if (!in.next(dx) || !in.next(dy)) return false;
            x = std::min<int64_t>(x + dx, stride);
            y = std::min<int64_t>(y + dy, height);
        } else {
            if (y >= height) return true;
            int64_t n = std::min<int64_t>(value, stride - x);
            // A literal run cut off by the end of the data copies what is there. The skip then
            // stops at the end, and the next read finishes the decoding.
            size_t available = size - in.at;
            if (n > 0)
                std::memcpy(rows + y * stride + x, data + in.at, std::min(size_t(n), available));
            // The whole run and its padding byte are passed, also what lies beyond the row.
            in.skip(size_t(value) + (value & 1));
            x = std::min<int64_t>(x + value, stride);
        }
    }
}

bool rle4_decode(uint8_t* rows, int64_t stride, int32_t height, const uint8_t* data, size_t size) {
    // One byte per pixel, the padding nibbles included; packed two to a byte at the end.
    int64_t per_row = 2 * stride;
    int64_t total = per_row * height;
    if (total <= 0) return false;
    tool::array<uint8_t> pixels;
    pixels.set_size(int(std::min<int64_t>(total, INT32_MAX)));
    uint8_t* out = pixels.head();
    byte_run in{data, size};
    int64_t x = 0, y = 0;
    bool ended = false;
    while (y < height && y * per_row + x < total) {
        uint8_t count = 0, value = 0;
        if (!in.next(count)) break;
        int64_t position = y * per_row + x;
        if (count > 0) {
            if (!in.next(value)) break;
            // A run is bounded by the end of the picture, not of the row: what passes the row's
            // end goes on into the next row's pixels, while y waits for an end-of-row code.
            int64_t n = std::min<int64_t>(count, total - position);
            // The two nibbles alternate, high one first: a count of 5 with 0x12 gives 1 2 1 2 1.
            for (int64_t i = 0; i < n; ++i)
                out[position + i] = i & 1 ? value & 15 : value >> 4;
            x += n;
            continue;
        }
        if (!in.next(value)) break;
        if (value == 0) {
            ++y;
            x = 0;
        } else if (value == 1) {
            ended = true;
            break;
        } else if (value == 2) {
            uint8_t dx = 0, dy = 0;
            if (!in.next(dx) || !in.next(dy)) break;
            x = std::min<int64_t>(x + dx, total);
            y = std::min<int64_t>(y + dy, height);
        } else {
            int64_t n = std::min<int64_t>(value, total - position);
            uint8_t pair = 0;
            bool cut = false;
            for (int64_t i = 0; i < n; ++i) {
                if (!(i & 1) && !in.next(pair)) {
                    cut = true;
                    break;
                }
                out[position + i] = i & 1 ? pair & 15 : pair >> 4;
            }
            if (cut) break;
            // Literal runs are padded to an even number of bytes: 5 or 6 pixels take 3 bytes and
            // one of padding, while 7 or 8 take 4 and need none.
            if (n % 4 == 1 || n % 4 == 2) in.skip(1);
            x += n;
        }
    }
    // This runs after an early stop too, so the pixels decoded so far reach the rows. Values 1 and
    // 2 are packed as 0x12.
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* source = out + int64_t(r) * per_row;
        uint8_t* target = rows + int64_t(r) * stride;
        for (int64_t i = 0; i < stride; ++i)
            target[i] = uint8_t(source[2 * i] << 4 | source[2 * i + 1]);
    }
    return ended || y >= height;
}

// The two DIBs must be separate objects, because out's pixels are resized before in's are read.
bool packed_dib_expand_rle(const packed_dib& in, packed_dib& out) {
    int bits = in.header.biBitCount;
    if (!is_run_length(in.header.biCompression) || (bits != 4 && bits != 8)) return false;
    out.header = in.header;
    out.colors = in.colors;
    int64_t row = in.row_size();
    int32_t rows = in.rows();
    int64_t size = row * rows;
    if (size <= 0 || size > INT32_MAX) return false;
    out.pixels.set_size(int(size));
    // The compression code picks the decoder, not the bit count. The decoder's answer is not used,
    // so damaged data still gives a picture with whatever was decoded before the damage.
    if (in.header.biCompression == 1)
        (void)rle8_decode(out.pixels.head(), row, rows, in.pixels.head(), size_t(in.pixels.size()));
    else
        (void)rle4_decode(out.pixels.head(), row, rows, in.pixels.head(), size_t(in.pixels.size()));
    out.header.biCompression = 0;
    out.header.biClrUsed = DWORD(in.color_count());
    out.header.biSizeImage = DWORD(size);
    return true;
}

namespace {

// One row of an uncompressed DIB of 1, 4, 8, 16, 24 or 32 bits as blue, green and red at step
// bytes a pixel (3, or 4 with the fourth byte 0: opaque); colour indexes past the table give
// entry 0.
void convert_row(const packed_dib& in, const uint8_t* source, uint8_t* target, int step) {
    int bits = in.header.biBitCount;
    int32_t width = in.header.biWidth;
    const uint8_t* table = in.colors.head();
    int32_t count = in.color_count();
    static const uint8_t black[4] = {0, 0, 0, 0};
    auto entry = [&](uint32_t index) -> const uint8_t* {
        // With no table there is no entry 0 to fall back on, so every index gives black.
        if (count == 0) return black;
        return table + 4 * (index < uint32_t(count) ? index : 0);
    };
    for (int32_t x = 0; x < width; ++x, target += step) {
        const uint8_t* c = nullptr;
        uint8_t direct[3];
        switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
            c = entry((source[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            // Even pixels lie in the high nibble: x = 5 reads the low nibble of byte 2.
            c = entry(x & 1 ? source[x >> 1] & 15 : source[x >> 1] >> 4);
            break;
        case 8:
            c = entry(source[x]);
            break;
        case 16: {
            // Five bits per colour with blue lowest; the top bit is ignored. The factor 8 maps 31
            // to 248, so full white comes out as 248 in each colour.
            uint32_t v = little_endian_16(source + 2 * x);
            direct[0] = uint8_t((v & 31) * 8);
            direct[1] = uint8_t(((v >> 5) & 31) * 8);
            direct[2] = uint8_t(((v >> 10) & 31) * 8);
            c = direct;
            break;
        }
        case 24:
            c = source + 3 * x;
            break;
        default: // 32
            c = source + 4 * x;
            break;
        }
        target[0] = c[0];
        target[1] = c[1];
        target[2] = c[2];
        // A 32-bit source's own fourth byte is not carried over.
        if (step == 4) target[3] = 0;
    }
}

// convert_row does not check lengths, so this must hold before it is called. At 8 bits, 10 by 2
// pixels need 2 rows of 12 bytes, 24 in all.
bool convertible(const packed_dib& in) {
    int bits = in.header.biBitCount;
    return in.header.biWidth > 0 && !is_run_length(in.header.biCompression) &&
           (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
           int64_t(in.pixels.size()) >= in.row_size() * in.rows();
}

// The rows of an uncompressed DIB converted straight into the picture's pixels (3 or 4 bytes
// a pixel), a bottom-up file's first row the picture's bottom row.
void convert_rows(const packed_dib& in, dib& picture) {
    int32_t rows = in.rows();
    int64_t in_row = in.row_size();
    bool top_down = in.header.biHeight < 0;
    int step = picture.bytes_per_pixel();
    for (int32_t r = 0; r < rows; ++r) {
        int32_t y = top_down ? r : rows - 1 - r;
        convert_row(in, in.pixels.head() + r * in_row, picture.row(y), step);
    }
}

} // namespace

bool packed_dib_to_24bit(const packed_dib& in, packed_dib& out) {
    int bits = in.header.biBitCount;
    if (bits == 24 || bits == 0) {
        out = in;
        return true;
    }
    // The expanded DIB has compression 0, so the call to itself goes only one level deep.
    if (is_run_length(in.header.biCompression)) {
        packed_dib expanded;
        return packed_dib_expand_rle(in, expanded) && packed_dib_to_24bit(expanded, out);
    }
    if (!convertible(in)) return false;
    int32_t width = in.header.biWidth;
    int32_t rows = in.rows();
    int64_t in_row = in.row_size();
    int64_t out_row = bmp_row_size(24, width);
    if (out_row * rows > INT32_MAX) return false;
    out.header = in.header;
    out.header.biSize = info_header_size;
    out.header.biCompression = 0;
    out.header.biClrUsed = 0;
    out.header.biBitCount = 24;
    out.header.biSizeImage = DWORD(out_row * rows);
    out.colors.clear();
    out.pixels.set_size(int(out_row * rows));
    // The rows keep their order and the header keeps the sign of its height, so a bottom-up DIB
    // stays bottom-up.
    for (int32_t r = 0; r < rows; ++r)
        convert_row(in, in.pixels.head() + r * in_row, out.pixels.head() + r * out_row, 3);
    return true;
}

image* bmp_codec::decode() {
    packed_dib packed;
    if (!bmp_read_packed_dib(*this, packed)) return nullptr;
    const BITMAPINFOHEADER& h = packed.header;
    int32_t width = h.biWidth;
    int32_t rows = packed.rows();
    bool top_down = h.biHeight < 0;
    // Whole pixels are copied whatever form was asked for, so the file's fourth bytes are kept,
    // whereas convert_row would set them to 0.
    if (h.biBitCount == 32 && h.biCompression == 0) {
        std::unique_ptr<dib32> picture(new dib32(width, rows));
        if (!picture->is_valid()) return nullptr;
        copy_rows(*picture, packed.pixels.head(), packed.row_size(), top_down);
        return picture.release();
    }
    // The pixels go straight into the image's own form: 24 bits, or 32 when asked for.
    std::unique_ptr<dib> picture;
    if (form == decoded_form::four_bytes)
        picture.reset(new dib32(width, rows));
    else
        picture.reset(new dib_section(width, rows));
    if (!picture->is_valid()) return nullptr;
    // These rows already have the picture's layout of blue, green and red, so no conversion is
    // needed.
    if (h.biBitCount == 24 && h.biCompression == 0 && form != decoded_form::four_bytes) {
        copy_rows(*picture, packed.pixels.head(), packed.row_size(), top_down);
        return picture.release();
    }
    if (is_run_length(h.biCompression)) {
        packed_dib expanded;
        if (!packed_dib_expand_rle(packed, expanded)) return nullptr;
        // h refers to the header inside packed, so from here it describes the expanded rows.
        packed = std::move(expanded);
    }
    if (!convertible(packed)) return nullptr;
    convert_rows(packed, *picture);
    return picture.release();
}

int32_t bmp_codec::encode(image* picture, int32_t) {
    dib* pixels = dib::pixel_source(picture);
    if (!pixels || !pixels->is_valid()) return 0;
    int64_t bytes = int64_t(pixels->stride()) * pixels->size().height;
    int64_t file_size = bytes + int64_t(file_header_size + info_header_size);
    if (file_size > INT32_MAX) return 0;
    // Without an output the call only answers how many bytes the file would take.
    if (!output) return int32_t(file_size);
    uint8_t head[file_header_size + info_header_size] = {'B', 'M'};
    put_32(head + 2, uint32_t(file_size));
    // The pixels start at byte 54, right behind the two headers, as no colour table is written.
    put_32(head + 10, uint32_t(file_header_size + info_header_size));
    serialise_info_header(pixels->header, head + file_header_size);
    output->append(head, int(sizeof head));
    // The rows go out in memory order, which the image's own header, written above, already
    // describes.
    output->append(pixels->bits, int(bytes));
    return int32_t(file_size);
}

} // namespace gool
