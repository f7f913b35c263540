// Hue, saturation and value from 8-bit channels and back, as the hue filter and the colour
// schema use them.
#include "css/values/color_hsv.h"

#include <gtest/gtest.h>

namespace {

TEST(HsvFromRgb, TableOfColours) {
    struct {
        uint8_t r, g, b;
        double h, s, v;
    } cases[] = {
        {0, 0, 0, -1, 0, 0},                 // black has no hue either
        {128, 128, 128, -1, 0, 0.5},         // nor has any other grey
        {255, 255, 255, -1, 0, 255 / 256.0}, // value is max / 256
        {255, 0, 0, 0, 1, 255 / 256.0},
        {0, 255, 0, 120, 1, 255 / 256.0},
        {0, 0, 255, 240, 1, 255 / 256.0},
        {255, 255, 0, 60, 1, 255 / 256.0},
        {255, 0, 128, 360 - 60.0 * 128 / 255, 1, 255 / 256.0}, // negative hue wraps
        {100, 200, 50, 60 * (2 + (50 - 100) / 150.0), 150 / 200.0, 200 / 256.0},
    };
    for (const auto& c : cases) {
        hsv_color hsv;
        hsv.from_rgb(c.r, c.g, c.b);
        EXPECT_DOUBLE_EQ(hsv.h, c.h) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_DOUBLE_EQ(hsv.s, c.s) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_DOUBLE_EQ(hsv.v, c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(HsvToRgb, SixSectorsWithTruncation) {
    struct {
        double h, s, v;
        uint8_t r, g, b;
    } cases[] = {
        {0, 1, 1, 255, 0, 0},     {60, 1, 1, 255, 255, 0},       {120, 1, 1, 0, 255, 0},
        {180, 1, 1, 0, 255, 255}, {240, 1, 1, 0, 0, 255},        {300, 1, 1, 255, 0, 255},
        {30, 1, 1, 255, 127, 0},  {90, 0.5, 0.8, 153, 204, 102}, {360, 1, 1, 255, 0, 0},
        {-120, 1, 1, 0, 0, 255},  {720 + 120, 1, 1, 0, 255, 0},  {200, 0, 0.5, 127, 127, 127},
    };
    for (const auto& c : cases) {
        hsv_color hsv;
        hsv.h = c.h;
        hsv.s = c.s;
        hsv.v = c.v;
        uint8_t r = 1, g = 1, b = 1;
        hsv.to_rgb(r, g, b);
        EXPECT_EQ(r, c.r) << c.h << " " << c.s << " " << c.v;
        EXPECT_EQ(g, c.g) << c.h << " " << c.s << " " << c.v;
        EXPECT_EQ(b, c.b) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(HsvToRgb, GreysForNoSaturationOrNoHue) {
    uint8_t r, g, b;
    hsv_to_rgb(-1, 0.7, 0.5, r, g, b);
    EXPECT_EQ(r, 127);
    EXPECT_EQ(g, 127);
    EXPECT_EQ(b, 127);
    hsv_to_rgb(100, 0, 1.0, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(b, 255);
    hsv_to_rgb(240, 1, 0.5, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 127);
    // Values outside the ranges give channels held to 0..255.
    hsv_to_rgb(0, 1, 7.0, r, g, b);
    EXPECT_EQ(r, 255);
    hsv_to_rgb(0, 1, -1.0, r, g, b);
    EXPECT_EQ(r, 0);
}

TEST(HsvRoundTrip, LosesAtMostTheValueScale) {
    // v = max / 256 and channels are 255 v truncated: each channel may come back one lower.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                hsv_color hsv;
                hsv.from_rgb(uint8_t(r), uint8_t(g), uint8_t(b));
                uint8_t r2, g2, b2;
                hsv.to_rgb(r2, g2, b2);
                EXPECT_NEAR(r2, r, 2) << r << "," << g << "," << b;
                EXPECT_NEAR(g2, g, 2) << r << "," << g << "," << b;
                EXPECT_NEAR(b2, b, 2) << r << "," << g << "," << b;
            }
}

} // namespace
