// Blits and compositing: BitBlt with its raster operations and the fourth byte, StretchBlt by
// the nearest pixel (mirroring included), StretchDIBits with its bottom-up rows and a source
// rectangle cut to the DIB, AlphaBlend against its formula and GradientFill's corner colours.
#include "gdi_fixtures.h"

#include <cmath>
#include <vector>

using fixtures::canvas;

namespace {

const COLORREF white = RGB(255, 255, 255);

// Pixel (x, y) of the test pictures.
COLORREF pattern(int x, int y) {
    return RGB(x * 40 + 1, y * 40 + 2, (x + y) * 10 + 3);
}

void paint(const canvas& c) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y, pattern(x, y), uint8_t(x + 16 * y));
}

TEST(BitBlt, CopiesEveryByteWithSrcCopy) {
    canvas from(4, 4);
    paint(from);
    canvas to(8, 8);
    ASSERT_TRUE(BitBlt(to.dc(), 2, 3, 3, 2, from.dc(), 1, 1, SRCCOPY));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(to.color(x, y), inside ? pattern(x - 1, y - 2) : white) << x << "," << y;
            if (inside) {
                EXPECT_EQ(to.fourth(x, y), from.fourth(x - 1, y - 2));
            }
        }
    }
    // Other operations combine the colours and write 0 into the fourth byte.
    canvas xored(4, 4);
    xored.clear(RGB(255, 255, 255), 0x55);
    ASSERT_TRUE(BitBlt(xored.dc(), 0, 0, 4, 4, from.dc(), 0, 0, SRCINVERT));
    COLORREF p = pattern(1, 1);
    EXPECT_EQ(xored.color(1, 1), RGB(255 ^ GetRValue(p), 255 ^ GetGValue(p), 255 ^ GetBValue(p)));
    EXPECT_EQ(xored.fourth(1, 1), 0);
    // Only the part of the source rectangle inside the source is used.
    canvas partial(8, 8);
    ASSERT_TRUE(BitBlt(partial.dc(), 0, 0, 8, 8, from.dc(), 2, 2, SRCCOPY));
    EXPECT_EQ(partial.color(1, 1), pattern(3, 3));
    EXPECT_EQ(partial.color(2, 2), white);
    EXPECT_FALSE(BitBlt(partial.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(partial.dc(), 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(partial.color(0, 0), RGB(0, 0, 0));
}

TEST(BitBlt, OverlappingCopiesWithinOneBitmapReadTheOldPixels) {
    canvas c(6, 1);
    paint(c);
    ASSERT_TRUE(BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY));
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(c.color(x, 0), pattern(x - 1, 0)) << x;
}

TEST(BitBlt, SourceAndDestinationOriginsApply) {
    canvas from(4, 4);
    paint(from);
    SetWindowOrgEx(from.dc(), 1, 1, nullptr);
    canvas to(4, 4);
    SetWindowOrgEx(to.dc(), -1, 0, nullptr);
    BitBlt(to.dc(), 0, 0, 1, 1, from.dc(), 1, 1, SRCCOPY); // device (1, 0) from device (0, 0)
    EXPECT_EQ(to.color(1, 0), pattern(0, 0));
}

TEST(StretchBlt, TakesTheNearestPixel) {
    canvas from(3, 2);
    paint(from);
    struct {
        int w, h;
        int source_of_x[6]; // which source column each destination column shows
        int source_of_y[4];
    } cases[] = {
        {6, 4, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1}}, // doubled
        {3, 2, {0, 1, 2}, {0, 1}},                // same size
        {2, 1, {0, 2}, {1}},                      // shrunk: pixel centres 0.75 and 2.25
        {-3, 2, {2, 1, 0}, {0, 1}},               // mirrored
    };
    for (const auto& k : cases) {
        canvas to(6, 4);
        SetStretchBltMode(to.dc(), COLORONCOLOR);
        int x = k.w < 0 ? -k.w : 0;
        ASSERT_TRUE(StretchBlt(to.dc(), x, 0, k.w, k.h, from.dc(), 0, 0, 3, 2, SRCCOPY));
        int width = k.w < 0 ? -k.w : k.w;
        for (int dy = 0; dy < k.h; ++dy)
            for (int dx = 0; dx < width; ++dx)
                EXPECT_EQ(to.color(dx, dy), pattern(k.source_of_x[dx], k.source_of_y[dy]))
                    << k.w << "x" << k.h << " at " << dx << "," << dy;
        if (width < 6) {
            EXPECT_EQ(to.color(width, 0), white);
        }
    }
}

TEST(StretchDIBits, CountsSourceRowsFromTheBottom) {
    // A bottom-up 2 x 3 24-bit DIB; memory holds the bottom row first.
    const uint8_t bits[3][8] = {
        {0, 0, 10, 0, 0, 11, 0, 0}, // bottom row: red 10, 11
        {0, 0, 20, 0, 0, 21, 0, 0},
        {0, 0, 30, 0, 0, 31, 0, 0}, // top row
    };
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 3;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    canvas to(4, 4);
    SetStretchBltMode(to.dc(), COLORONCOLOR);
    // Source rows 1 .. 2 from the top: ySrc = height - bottom - 1 = 3 - 2 - 1 = 0.
    EXPECT_EQ(StretchDIBits(to.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(to.color(0, 0), RGB(20, 0, 0));
    EXPECT_EQ(to.color(1, 1), RGB(11, 0, 0));
    // ySrc 1 takes the top two rows.
    StretchDIBits(to.dc(), 0, 0, 2, 2, 0, 1, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(to.color(0, 0), RGB(30, 0, 0));
    // A source rectangle past the DIB reads nothing outside it: ySrc -1 puts its bottom row
    // below the DIB, x 1 .. 4 runs past its right side.
    to.clear(white);
    StretchDIBits(to.dc(), 0, 0, 4, 4, 1, -1, 4, 4, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(to.color(0, 0), RGB(31, 0, 0));
    EXPECT_EQ(to.color(0, 1), RGB(21, 0, 0));
    EXPECT_EQ(to.color(0, 2), RGB(11, 0, 0));
    EXPECT_EQ(to.color(0, 3), white);
    EXPECT_EQ(to.color(1, 1), white);
    info.bmiHeader.biBitCount = 16;
    EXPECT_EQ(StretchDIBits(to.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY),
              0);
}

// The documented formula on one byte, rounded.
uint8_t blended(int s, int d, int source_alpha, int constant, bool per_pixel) {
    double sc = s * constant / 255.0;
    double result;
    if (per_pixel) {
        double a = source_alpha * constant / 255.0;
        result = sc + d * (1 - a / 255.0);
    } else {
        result = s * constant / 255.0 + d * (1 - constant / 255.0);
    }
    return uint8_t(std::lround(std::min(255.0, result)));
}

TEST(AlphaBlend, MatchesItsFormula) {
    // A premultiplied source: colours already multiplied by alpha.
    struct {
        int r, g, b, a;
    } sources[] = {{200, 100, 0, 200}, {0, 0, 0, 0}, {255, 255, 255, 255}, {30, 60, 90, 128}};
    for (int constant : {255, 128, 0}) {
        for (bool per_pixel : {true, false}) {
            canvas from(4, 1);
            for (int i = 0; i < 4; ++i)
                from.set(i, 0, RGB(sources[i].r, sources[i].g, sources[i].b),
                         uint8_t(sources[i].a));
            canvas to(4, 1);
            to.clear(RGB(40, 80, 160), 10);
            BLENDFUNCTION f{AC_SRC_OVER, 0, BYTE(constant), BYTE(per_pixel ? AC_SRC_ALPHA : 0)};
            ASSERT_TRUE(AlphaBlend(to.dc(), 0, 0, 4, 1, from.dc(), 0, 0, 4, 1, f));
            for (int i = 0; i < 4; ++i) {
                const auto& s = sources[i];
                COLORREF got = to.color(i, 0);
                EXPECT_NEAR(GetRValue(got), blended(s.r, 40, s.a, constant, per_pixel), 1)
                    << i << " " << constant << " " << per_pixel;
                EXPECT_NEAR(GetGValue(got), blended(s.g, 80, s.a, constant, per_pixel), 1);
                EXPECT_NEAR(GetBValue(got), blended(s.b, 160, s.a, constant, per_pixel), 1);
                EXPECT_NEAR(to.fourth(i, 0), blended(s.a, 10, s.a, constant, per_pixel), 1);
            }
        }
    }
}

TEST(AlphaBlend, StretchesAndRefusesBadSources) {
    canvas from(2, 1);
    from.set(0, 0, RGB(255, 0, 0), 255);
    from.set(1, 0, RGB(0, 0, 255), 255);
    canvas to(4, 1);
    BLENDFUNCTION f{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(to.dc(), 0, 0, 4, 1, from.dc(), 0, 0, 2, 1, f));
    EXPECT_EQ(to.color(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(to.color(2, 0), RGB(0, 0, 255));
    EXPECT_FALSE(AlphaBlend(to.dc(), 0, 0, 4, 1, from.dc(), 1, 0, 2, 1, f)); // leaves the source
    EXPECT_FALSE(AlphaBlend(to.dc(), 0, 0, -4, 1, from.dc(), 0, 0, 2, 1, f));
    canvas rgb(2, 1, white, 24);
    EXPECT_FALSE(AlphaBlend(to.dc(), 0, 0, 2, 1, rgb.dc(), 0, 0, 2, 1, f));
    f.AlphaFormat = 0;
    EXPECT_TRUE(AlphaBlend(to.dc(), 0, 0, 2, 1, rgb.dc(), 0, 0, 2, 1, f));
    EXPECT_EQ(to.color(0, 0), white);
    EXPECT_FALSE(AlphaBlend(to.dc(), 0, 0, 2, 1, nullptr, 0, 0, 2, 1, f));
}

TRIVERTEX vertex(LONG x, LONG y, COLORREF c, BYTE alpha = 0) {
    return TRIVERTEX{x,
                     y,
                     COLOR16(GetRValue(c) << 8),
                     COLOR16(GetGValue(c) << 8),
                     COLOR16(GetBValue(c) << 8),
                     COLOR16(alpha << 8)};
}

TEST(GradientFill, RectanglesStartAtTheirFirstColour) {
    for (ULONG mode : {ULONG(GRADIENT_FILL_RECT_H), ULONG(GRADIENT_FILL_RECT_V)}) {
        canvas c(12, 12);
        TRIVERTEX v[2] = {vertex(1, 1, RGB(0, 0, 0), 0), vertex(11, 11, RGB(250, 100, 0), 200)};
        GRADIENT_RECT mesh{0, 1};
        ASSERT_TRUE(GradientFill(c.dc(), v, 2, &mesh, 1, mode));
        EXPECT_EQ(c.color(1, 1), RGB(0, 0, 0));
        EXPECT_EQ(c.fourth(1, 1), 0);
        COLORREF last = c.color(10, 10); // one step short of the second vertex
        EXPECT_EQ(GetRValue(last), 225);
        EXPECT_EQ(GetGValue(last), 90);
        EXPECT_EQ(c.fourth(10, 10), 180); // the vertices' alpha goes into the fourth byte
        EXPECT_EQ(c.color(11, 5), white); // right and bottom edges excluded
        EXPECT_EQ(c.color(5, 11), white);
        EXPECT_EQ(c.color(0, 0), white);
        // Along the other axis the colour does not change.
        if (mode == GRADIENT_FILL_RECT_H) {
            EXPECT_EQ(c.color(5, 2), c.color(5, 9));
        } else {
            EXPECT_EQ(c.color(2, 5), c.color(9, 5));
        }
    }
}

TEST(GradientFill, TrianglesMeetAtTheirCornerColours) {
    // The four-corner gradient of a rectangle as two triangles sharing a diagonal.
    canvas c(20, 20);
    TRIVERTEX v[4] = {vertex(0, 0, RGB(255, 0, 0)), vertex(20, 0, RGB(0, 255, 0)),
                      vertex(20, 20, RGB(0, 0, 255)), vertex(0, 20, RGB(255, 255, 255))};
    GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 2, 3}};
    ASSERT_TRUE(GradientFill(c.dc(), v, 4, mesh, 2, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(c.color(0, 0), RGB(255, 0, 0));
    COLORREF top_right = c.color(19, 0), bottom_right = c.color(19, 19);
    COLORREF bottom_left = c.color(0, 19);
    EXPECT_GE(GetGValue(top_right), 230);
    EXPECT_LE(GetRValue(top_right), 25);
    EXPECT_GE(GetBValue(bottom_right), 230);
    EXPECT_GE(GetRValue(bottom_left), 240);
    EXPECT_GE(GetBValue(bottom_left), 230);
    // Every pixel of the square is covered exactly once: no pixel kept the canvas colour, and
    // the shared diagonal is not painted twice over (it would not show with opaque colours, so
    // it is checked by drawing the halves apart).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_NE(c.color(x, y), white) << x << "," << y;
    canvas halves(20, 20);
    ASSERT_TRUE(GradientFill(halves.dc(), v, 4, &mesh[0], 1, GRADIENT_FILL_TRIANGLE));
    int first = 20 * 20 - halves.count(white);
    halves.clear(white);
    ASSERT_TRUE(GradientFill(halves.dc(), v, 4, &mesh[1], 1, GRADIENT_FILL_TRIANGLE));
    int second = 20 * 20 - halves.count(white);
    EXPECT_EQ(first + second, 400);

    GRADIENT_TRIANGLE bad{0, 1, 4};
    EXPECT_FALSE(GradientFill(c.dc(), v, 4, &bad, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_FALSE(GradientFill(c.dc(), v, 4, mesh, 2, 7));
}

} // namespace
