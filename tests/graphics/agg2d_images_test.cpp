// The vector canvas's images: transformed images sampled bilinearly with clamped edges, blends
// weighted by a constant alpha and plain copies, each at a transformed point.
#include "graphics/canvas/agg2d.h"

#include "tests/graphics/agg2d_test_canvas.h"

#include <gtest/gtest.h>

namespace {

using agg2d_test::canvas;
using agg2d_test::canvas_buffer;
using agg2d_test::near;
using agg2d_test::pixel;

void put(canvas_buffer& b, int x, int y, pixel p) {
    uint8_t* q = &b.bytes[(size_t(y) * b.width + x) * 4];
    q[0] = uint8_t(p.b);
    q[1] = uint8_t(p.g);
    q[2] = uint8_t(p.r);
    q[3] = uint8_t(p.a);
}

const pixel red{0, 0, 255, 255}, green{0, 255, 0, 255}, blue{255, 0, 0, 255},
    white{255, 255, 255, 255};

// Red, green on the top row; blue, white below.
struct quad_image {
    canvas_buffer pixels{2, 2};
    agg2d::image img;
    quad_image() {
        put(pixels, 0, 0, red);
        put(pixels, 1, 0, green);
        put(pixels, 0, 1, blue);
        put(pixels, 1, 1, white);
        img.attach(pixels.bytes.data(), 2, 2, pixels.stride());
    }
};

bool same(pixel a, pixel b) {
    return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a;
}

TEST(Agg2dImages, ScaledImagesAreSampledBilinearlyAtPixelCentres) {
    quad_image q;
    canvas c(32, 32);
    c.gfx.transform_image_rect(q.img, 0, 0, 32, 32);
    // The corners lie within half a source pixel of the edges, which repeat: exact colours.
    EXPECT_TRUE(same(c.at(0, 0), red));
    EXPECT_TRUE(same(c.at(31, 0), green));
    EXPECT_TRUE(same(c.at(0, 31), blue));
    EXPECT_TRUE(same(c.at(31, 31), white));
    // Pixel 15 samples source 15.5 / 16 - 0.5, i.e. 120 / 256 of the way from the first
    // neighbour: weights 136 x 136, 120 x 136, 136 x 120 and 120 x 120, plus 32768, >> 16.
    const int w00 = 136 * 136, w10 = 120 * 136, w01 = 136 * 120, w11 = 120 * 120;
    auto mix = [&](int c00, int c10, int c01, int c11) {
        return (w00 * c00 + w10 * c10 + w01 * c01 + w11 * c11 + 32768) >> 16;
    };
    pixel centre = c.at(15, 15);
    EXPECT_EQ(centre.r, mix(255, 0, 0, 255));
    EXPECT_EQ(centre.g, mix(0, 255, 0, 255));
    EXPECT_EQ(centre.b, mix(0, 0, 255, 255));
    EXPECT_EQ(centre.a, 255);
    // The path is the destination rectangle, left in place.
    EXPECT_EQ(c.gfx.path().total_vertices(), 5u);
}

TEST(Agg2dImages, ASourceRectangleBeyondTheImageRepeatsItsEdge) {
    quad_image q;
    canvas c(32, 16);
    // Source x 0..4 of a 2-pixel image: the right half of the destination shows column 1.
    c.gfx.transform_image(q.img, 0, 0, 4, 2, 0, 0, 32, 16);
    EXPECT_TRUE(same(c.at(0, 0), red));
    EXPECT_TRUE(same(c.at(20, 0), green));
    EXPECT_TRUE(same(c.at(31, 0), green));
    EXPECT_TRUE(same(c.at(31, 15), white));
}

TEST(Agg2dImages, AStrongReductionIsStillPointSampled) {
    // White only where both coordinates are 7 or 8 modulo 16: the bilinear samples of a
    // 16-fold reduction land exactly there, an area average would be nearly black.
    canvas_buffer grid(64, 64, pixel{0, 0, 0, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x % 16 == 7 || x % 16 == 8) && (y % 16 == 7 || y % 16 == 8))
                put(grid, x, y, white);
    agg2d::image img(grid.bytes.data(), 64, 64, grid.stride());
    canvas c(4, 4);
    c.gfx.transform_image_rect(img, 0, 0, 4, 4);
    EXPECT_TRUE(c.unchanged_from(white));
}

TEST(Agg2dImages, TransformedImagesFollowTheCurrentTransform) {
    quad_image q;
    canvas c(32, 32);
    c.gfx.translate(16, 0);
    c.gfx.rotate(agg2d::pi / 2); // world x runs down, world y runs left
    c.gfx.transform_image_rect(q.img, 0, 0, 16, 16);
    // The source's top-left is at screen (16, 0) and its top row runs down the screen.
    EXPECT_TRUE(same(c.at(15, 0), red));
    EXPECT_TRUE(same(c.at(15, 15), green));
    EXPECT_TRUE(same(c.at(0, 0), blue));
    EXPECT_TRUE(same(c.at(0, 15), white));
    EXPECT_EQ(c.at(20, 5).a, 0);
}

TEST(Agg2dImages, TransformedImagesBlendAsPremultipliedPixels) {
    canvas_buffer half(1, 1, pixel{0, 0, 64, 128}); // red 0.5 at alpha 0.5, premultiplied
    agg2d::image img(half.bytes.data(), 1, 1, half.stride());
    canvas c(8, 8, white);
    c.gfx.transform_image_rect(img, 0, 0, 8, 8);
    pixel p = c.at(4, 4);
    EXPECT_TRUE(near(p.r, 64 + 127, 1)) << p.r;
    EXPECT_TRUE(near(p.g, 127, 1)) << p.g;
    EXPECT_EQ(p.a, 255);
}

TEST(Agg2dImages, BlendImageWeightsByAlphaAtTheTransformedPoint) {
    canvas_buffer source(4, 4, red);
    agg2d::image img(source.bytes.data(), 4, 4, source.stride());
    canvas c(32, 32);
    c.gfx.translate(3, 2);
    c.gfx.blend_image(img, 1, 1, 2, 2, 128, 10.7, 5.2); // inclusive corners: 2 x 2 pixels
    EXPECT_EQ(c.at(13, 7).r, 128);
    EXPECT_EQ(c.at(13, 7).a, 128);
    EXPECT_EQ(c.at(14, 8).a, 128);
    EXPECT_EQ(c.at(15, 7).a, 0);
    EXPECT_EQ(c.at(13, 9).a, 0);
    EXPECT_EQ(c.at(12, 7).a, 0);
    EXPECT_EQ(c.covered(), 4);

    // A source rectangle beyond the image and a point beyond the buffer are clipped.
    canvas clipped(8, 8);
    // Source (-1, 2) goes to (-2, 6): source columns 0..3 land on -1..2, rows 2..3 on 6..7.
    clipped.gfx.blend_image(img, -1, 2, 100, 100, 1000, -2, 6);
    EXPECT_EQ(clipped.covered(), 3 * 2);
    EXPECT_EQ(clipped.at(0, 6).a, 255); // alpha above 255 counts as 255
    canvas empty(8, 8);
    empty.gfx.blend_image(img, 3, 3, 1, 1, 255, 0, 0);
    empty.gfx.blend_image(agg2d::image(), 0, 0, 3, 3, 255, 0, 0);
    EXPECT_EQ(empty.covered(), 0);
}

TEST(Agg2dImages, CopyImageCopiesThePixelsAsTheyAre) {
    canvas_buffer source(2, 2, pixel{10, 20, 30, 40});
    agg2d::image img(source.bytes.data(), 2, 2, source.stride());
    canvas c(8, 8, white);
    EXPECT_TRUE(c.gfx.set_blend_mode(agg2d::BLEND_XOR)); // copies ignore the blend mode
    c.gfx.copy_image(img, 0, 0, 1, 1, 3, 3);
    EXPECT_TRUE(same(c.at(3, 3), pixel{10, 20, 30, 40}));
    EXPECT_TRUE(same(c.at(4, 4), pixel{10, 20, 30, 40}));
    EXPECT_TRUE(same(c.at(5, 4), white));
    EXPECT_TRUE(same(c.at(2, 3), white));
}

TEST(Agg2dImages, BottomUpSourcesAreReadTopRowFirst) {
    // The same four pixels stored bottom-up: memory row 0 is the image's bottom row.
    canvas_buffer pixels(2, 2);
    put(pixels, 0, 1, red);
    put(pixels, 1, 1, green);
    put(pixels, 0, 0, blue);
    put(pixels, 1, 0, white);
    agg2d::image img(pixels.bytes.data(), 2, 2, -pixels.stride());
    canvas c(32, 32);
    c.gfx.transform_image_rect(img, 0, 0, 32, 32);
    EXPECT_TRUE(same(c.at(0, 0), red));
    EXPECT_TRUE(same(c.at(31, 31), white));
}

} // namespace
