// The BMP decoder: the bit counts, run-length codes and header forms on files written byte by
// byte, top-down files, the bounds every count is held to, the package's files against their
// PNG twins, and the writer.
#include "graphics/codecs/bmp_decoder.h"

#include "graphics/codecs/image_codec.h"
#include "tests/graphics/codec_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace codec_fixtures;

struct expected_pixel {
    int x, y, red, green, blue, t;
};

TEST(BmpDecoder, BitCountsAndHeaders) {
    struct {
        const char* name;
        bool wide; // a 32-bit image, else 24 bits
        int width, height;
        std::vector<expected_pixel> pixels;
    } cases[] = {
        // Colours used 0: two entries; 0x80 makes the first pixel entry 1.
        {"bmp_1bit.bmp", false, 8, 1, {{0, 0, 255, 255, 255, 0}, {1, 0, 0, 0, 0, 0}}},
        // 5-5-5: 0x7FFF, 0x8000 (top bit ignored), red, blue.
        {"bmp_16bit.bmp",
         false,
         4,
         1,
         {{0, 0, 248, 248, 248, 0},
          {1, 0, 0, 0, 0, 0},
          {2, 0, 248, 0, 0, 0},
          {3, 0, 0, 0, 248, 0}}},
        // Width 3: rows of 9 bytes and 3 of padding; the file's first row is the bottom one.
        {"bmp_24bit_w3.bmp", false, 3, 2, {{0, 1, 10, 20, 30, 0}, {2, 0, 7, 8, 9, 0}}},
        {"bmp_header_size_0.bmp", false, 3, 2, {{0, 1, 10, 20, 30, 0}, {2, 0, 7, 8, 9, 0}}},
        // Negative height: rows top-down in the file, shown upright.
        {"bmp_top_down.bmp", false, 3, 2, {{0, 0, 10, 20, 30, 0}, {2, 1, 7, 8, 9, 0}}},
        // The fourth byte is the transparency byte as it is.
        {"bmp_32bit_t0.bmp", true, 2, 1, {{0, 0, 3, 2, 1, 0}, {1, 0, 6, 5, 4, 0}}},
        {"bmp_32bit_t255.bmp", true, 2, 1, {{0, 0, 3, 2, 1, 255}, {1, 0, 6, 5, 4, 255}}},
        // Indexes 1, 3, 4 and 200 of a 4-entry table: the last two give entry 0 (red).
        {"bmp_index_past_table.bmp",
         false,
         4,
         1,
         {{0, 0, 0, 255, 0, 0}, {1, 0, 9, 9, 9, 0}, {2, 0, 255, 0, 0, 0}, {3, 0, 255, 0, 0, 0}}},
        // The image size announces the bottom row only: the top row reads index 0 (red).
        {"bmp_short_image_size.bmp", false, 4, 2, {{0, 1, 0, 255, 0, 0}, {3, 0, 255, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tool::handle<gool::image> picture = decode(fixture(c.name));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->type, gool::image_type_bmp);
        EXPECT_EQ(is_dib32(picture), c.wide);
        EXPECT_EQ(is_dib24(picture), !c.wide);
        ASSERT_EQ(picture->size(), gool::size(c.width, c.height));
        for (const expected_pixel& e : c.pixels) {
            bgrt_pixel p = pixel(picture, e.x, e.y);
            EXPECT_EQ(p.red, e.red) << e.x << "," << e.y;
            EXPECT_EQ(p.green, e.green) << e.x << "," << e.y;
            EXPECT_EQ(p.blue, e.blue) << e.x << "," << e.y;
            EXPECT_EQ(p.t, e.t) << e.x << "," << e.y;
        }
    }
}

// The grey table of the run-length fixtures: index i is 16 i.
std::vector<int> grey_row(gool::image* picture, int y) {
    std::vector<int> row;
    for (int x = 0; x < picture->size().width; ++x)
        row.push_back(pixel(picture, x, y).red / 16);
    return row;
}

TEST(BmpDecoder, RunLengthCodes) {
    // RLE8 on 8 x 3, rows from the bottom: a run of 6, the run "5, 7" at x = 6 writing two
    // pixels, end of line; an absolute run of 3 with its padding; the delta 0, 2, 3, 1 and a
    // run of 2; the data ends without an end-of-bitmap code.
    tool::handle<gool::image> rle8 = decode(fixture("bmp_rle8.bmp"));
    ASSERT_TRUE(rle8);
    EXPECT_EQ(grey_row(rle8, 2), (std::vector<int>{1, 1, 1, 1, 1, 1, 7, 7}));
    EXPECT_EQ(grey_row(rle8, 1), (std::vector<int>{2, 3, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(grey_row(rle8, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 9, 9}));
    // RLE4 on 8 x 2: an absolute run of 5 (3 bytes and a padding byte), end of line, an
    // absolute run of 3 (2 bytes, no padding), end of bitmap.
    tool::handle<gool::image> rle4 = decode(fixture("bmp_rle4.bmp"));
    ASSERT_TRUE(rle4);
    EXPECT_EQ(grey_row(rle4, 1), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(grey_row(rle4, 0), (std::vector<int>{6, 7, 8, 0, 0, 0, 0, 0}));
}

TEST(BmpDecoder, RunLengthDecodersStayInsideTheirRows) {
    // A run longer than the row, a delta below the last row, then a run that would write there.
    uint8_t rows[2 * 4];
    std::memset(rows, 0xEE, sizeof rows);
    const uint8_t codes[] = {200, 1, 0, 2, 255, 5, 9, 2};
    EXPECT_TRUE(gool::rle8_decode(rows, 4, 2, codes, sizeof codes));
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + 8),
              (std::vector<uint8_t>{1, 1, 1, 1, 0xEE, 0xEE, 0xEE, 0xEE}));
    // An absolute run longer than the data: what the data holds, then the end.
    std::memset(rows, 0xEE, sizeof rows);
    const uint8_t absolute[] = {0, 250, 3, 3};
    EXPECT_FALSE(gool::rle8_decode(rows, 4, 2, absolute, sizeof absolute));
    EXPECT_EQ(std::vector<uint8_t>(rows, rows + 4), (std::vector<uint8_t>{3, 3, 0xEE, 0xEE}));
    uint8_t packed[2 * 4];
    std::memset(packed, 0xEE, sizeof packed);
    const uint8_t nibbles[] = {100, 0x12, 0, 255, 0x34};
    (void)gool::rle4_decode(packed, 4, 2, nibbles, sizeof nibbles);
    // The run of 100 fills both rows (16 pixels) and no more.
    for (uint8_t b : packed)
        EXPECT_EQ(b, 0x12);
}

TEST(BmpDecoder, FilesRefused) {
    struct {
        const char* name;
        const char* reason; // null: refused without a report, as the format's own rule
    } cases[] = {
        {"bmp_header_108.bmp", nullptr},
        {"bmp_header_124.bmp", nullptr},
        {"bmp_bitfields.bmp", nullptr},
        {"bmp_2bit.bmp", "a bit count of 2"},
        {"bmp_too_many_colours.bmp", "3 colours for 1 bits per pixel"},
        {"bmp_size_past_data.bmp", "pixel data past the end of the file"},
        {"bmp_offset_past_data.bmp", "a pixel offset past the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        debug_capture debug;
        EXPECT_FALSE(decode(fixture(c.name), c.name));
        if (!c.reason) {
            EXPECT_EQ(debug.text(), "");
            continue;
        }
        EXPECT_EQ(debug.text(), std::string("IMAGE ERROR in ") + c.name + ": " + c.reason + "\n");
    }
    // Cut files: the headers, the colour table, the pixels.
    std::vector<uint8_t> file = fixture("bmp_index_past_table.bmp");
    for (size_t cut : {size_t(10), size_t(40), size_t(60), file.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
        gool::bmp_codec codec(part.data(), part.size());
        EXPECT_FALSE(tool::handle<gool::image>(codec.decode()));
    }
}

TEST(BmpDecoder, ImagesPastThePixelLimit) {
    std::vector<uint8_t> file = fixture("bmp_24bit_w3.bmp");
    ASSERT_FALSE(file.empty());
    gool::decode_limits limits;
    limits.max_pixels = 5;
    limit_scope lowered(limits);
    EXPECT_FALSE(decode(file));
    // Widths and heights whose products pass 32 bits: the limit holds before any arithmetic.
    limit_scope restored{gool::decode_limits()};
    std::vector<uint8_t> huge = file;
    for (int i : {18, 19, 20, 21, 22, 23, 24, 25})
        huge[size_t(i)] = 0x7F;
    EXPECT_FALSE(decode(huge));
}

TEST(BmpDecoder, PackageFilesEqualTheirPngTwins) {
    // yellow_rose-small is a top-down 32-bit file whose fourth bytes are not 0: they become the
    // transparency bytes as they are, and its twin has no alpha; the colours are compared.
    for (const char* name : {"video-001", "yellow_rose-small"}) {
        SCOPED_TRACE(name);
        tool::handle<gool::image> bmp =
            decode(package_file(x_image_package, x_image_data, std::string(name) + ".bmp"));
        std::vector<uint8_t> png =
            package_file(x_image_package, x_image_data, std::string(name) + ".png");
        test_support::png_picture twin;
        ASSERT_TRUE(test_support::decode_png(png.data(), png.size(), twin));
        ASSERT_TRUE(bmp);
        EXPECT_EQ(differing_pixels(bmp, twin, compared::colour), 0);
    }
    // Their files of the 124-byte header are not decoded.
    for (const char* name : {"yellow_rose-small-v5.bmp", "colormap.bmp"})
        EXPECT_FALSE(decode(package_file(x_image_package, x_image_data, name))) << name;
}

TEST(BmpDecoder, WriterRoundTrips) {
    for (int bytes : {3, 4}) {
        SCOPED_TRACE(bytes);
        tool::handle<gool::dib> picture;
        if (bytes == 4)
            picture = new gool::dib32(5, 3);
        else
            picture = new gool::dib_section(5, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                for (int c = 0; c < bytes; ++c)
                    picture->row(y)[x * bytes + c] = uint8_t(x * 50 + y * 7 + c);
        tool::array<uint8_t> out;
        gool::bmp_codec writer(nullptr, 0, &out);
        int32_t size = writer.encode(picture, 0);
        EXPECT_EQ(size, 54 + picture->stride() * 3);
        EXPECT_EQ(size, out.size());
        EXPECT_EQ(gool::bmp_codec(nullptr, 0).encode(picture, 0), size) << "without output";
        gool::bmp_codec reader(out.head(), size_t(out.size()));
        tool::handle<gool::image> back(reader.decode());
        ASSERT_TRUE(back);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(gool::dib::pixel_source(back)->row(y), picture->row(y),
                                  size_t(5 * bytes)),
                      0)
                << y;
    }
}

} // namespace
