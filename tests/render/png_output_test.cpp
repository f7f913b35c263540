// The PNG output of vantle-render: premultiplied pixels come back as straight RGBA, and a file
// that cannot be written is reported.
#include "tools/render/png_output.h"

#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The engine's premultiplication of one colour byte.
uint8_t premultiplied(unsigned c, unsigned a) {
    return uint8_t((c * a) >> 8);
}

TEST(PngOutput, PremultipliedPixelsBecomeStraightRgba) {
    // Every colour at a few alphas comes back as a colour the engine takes to the same byte,
    // and at full alpha as the colour itself (0 and 1 both premultiply to 0).
    for (unsigned a : {255u, 254u, 200u, 128u, 17u, 1u})
        for (unsigned c = 0; c < 256; ++c) {
            const uint8_t pixel[4] = {premultiplied(c, a), premultiplied(255 - c, a),
                                      premultiplied(c / 2, a), uint8_t(a)};
            std::vector<uint8_t> out = render_tool::straight_rgba(pixel, 4, 1, 1);
            ASSERT_EQ(out.size(), 4u);
            EXPECT_EQ(premultiplied(out[2], a), pixel[0]) << c << " at " << a;
            EXPECT_EQ(premultiplied(out[1], a), pixel[1]) << c << " at " << a;
            EXPECT_EQ(premultiplied(out[0], a), pixel[2]) << c << " at " << a;
            EXPECT_EQ(out[3], a);
            if (a == 255 && c >= 2) {
                EXPECT_EQ(out[2], c);
            }
            if (a == 255 && c <= 253) {
                EXPECT_EQ(out[1], 255 - c);
            }
        }
    struct pixel_case {
        uint8_t bgra[4];
        uint8_t rgba[4];
    };
    const pixel_case cases[] = {
        {{254, 254, 254, 255}, {255, 255, 255, 255}},         // opaque white
        {{0, 0, 0, 0}, {0, 0, 0, 0}},                         // transparent
        {{0x12, 0x34, 0x56, 0}, {0, 0, 0, 0}},                // no alpha: no colour
        {{0x90, 0x10, 0x10, 0x80}, {0x20, 0x20, 0xFF, 0x80}}, // blue over its alpha: 255
    };
    for (const pixel_case& c : cases) {
        std::vector<uint8_t> out = render_tool::straight_rgba(c.bgra, 4, 1, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.rgba[i]) << "byte " << i << " of " << int(c.bgra[0]);
    }
}

TEST(PngOutput, WritesRowsAtTheirStride) {
    // Two rows of two pixels, with four bytes of padding after each row.
    const uint8_t rows[] = {0,    0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 9, 9, 9, 9,
                            0xFF, 0, 0,    0xFF, 0, 0,    0, 0,    9, 9, 9, 9};
    std::string path = test_support::output_path("render_png_output.png");
    std::string error;
    ASSERT_TRUE(render_tool::write_png(path, rows, 12, 2, 2, error)) << error;
    test_support::png_picture read;
    ASSERT_TRUE(test_support::read_png(path, read));
    ASSERT_EQ(read.width, 2);
    ASSERT_EQ(read.height, 2);
    // The reader gives blue, green, red, alpha.
    EXPECT_EQ(read.at(0, 0)[2], 0xFF); // red
    EXPECT_EQ(read.at(1, 0)[1], 0xFF); // green
    EXPECT_EQ(read.at(0, 1)[0], 0xFF); // blue
    EXPECT_EQ(read.at(1, 1)[3], 0);    // transparent
}

// The colour type byte of a PNG file's header chunk: 2 for RGB, 6 for RGB with alpha.
int png_colour_type(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 25 ? uint8_t(bytes[25]) : -1;
}

TEST(PngOutput, AnOpaquePictureIsWrittenWithoutAlpha) {
    // Two rows of three pixels at a stride of 16: opaque, then with one translucent pixel.
    uint8_t rows[32] = {};
    const uint8_t colours[6][4] = {{0x10, 0x20, 0x30, 0xFF}, {0xFF, 0, 0, 0xFF},
                                   {0, 0xFF, 0, 0xFF},       {0, 0, 0xFF, 0xFF},
                                   {0xFE, 0xFE, 0xFE, 0xFF}, {0, 0, 0, 0xFF}};
    for (int i = 0; i < 6; ++i)
        for (int b = 0; b < 4; ++b)
            rows[(i / 3) * 16 + (i % 3) * 4 + b] = colours[i][b];
    struct picture_case {
        const char* name;
        int translucent_alpha; // -1: every pixel opaque
        int colour_type;
    };
    for (const picture_case& c : {picture_case{"render_png_opaque.png", -1, 2},
                                  picture_case{"render_png_translucent.png", 0x80, 6}}) {
        SCOPED_TRACE(c.name);
        uint8_t pixels[32];
        std::memcpy(pixels, rows, sizeof pixels);
        if (c.translucent_alpha >= 0) {
            pixels[16 + 4 + 0] = 0;
            pixels[16 + 4 + 1] = 0;
            pixels[16 + 4 + 2] = 0x40;
            pixels[16 + 4 + 3] = uint8_t(c.translucent_alpha);
        }
        std::string path = test_support::output_path(c.name);
        std::string error;
        ASSERT_TRUE(render_tool::write_png(path, pixels, 16, 3, 2, error)) << error;
        EXPECT_EQ(png_colour_type(path), c.colour_type);
        test_support::png_picture read;
        ASSERT_TRUE(test_support::read_png(path, read));
        ASSERT_EQ(read.width, 3);
        ASSERT_EQ(read.height, 2);
        std::vector<uint8_t> straight = render_tool::straight_rgba(pixels, 16, 3, 2);
        for (int i = 0; i < 6; ++i) {
            const uint8_t* got = read.at(i % 3, i / 3);
            const uint8_t* want = &straight[size_t(i) * 4];
            // The reader gives blue, green, red, alpha; the straight bytes are red first.
            EXPECT_EQ(got[0], want[2]) << "pixel " << i;
            EXPECT_EQ(got[1], want[1]) << "pixel " << i;
            EXPECT_EQ(got[2], want[0]) << "pixel " << i;
            EXPECT_EQ(got[3], want[3]) << "pixel " << i;
        }
    }
}

TEST(PngOutput, AFileThatCannotBeMadeIsReported) {
    const uint8_t pixel[] = {0, 0, 0, 0xFF};
    std::string error;
    EXPECT_FALSE(render_tool::write_png("/nonexistent-folder/out.png", pixel, 4, 1, 1, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(render_tool::write_png(test_support::output_path("render_empty.png"), pixel, 4, 0,
                                        1, error));
}

} // namespace
