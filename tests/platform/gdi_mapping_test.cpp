// The MM_ANISOTROPIC mapping: its extents and origins, and every drawing call scaling its
// positions and sizes through it (fills, rectangles, pens, lines, blits, DIBs, alpha blends,
// text, the clip), checked by pixels.
#include "gdi_fixtures.h"

using fixtures::canvas;
using fixtures::selected_font;

namespace {

const COLORREF white = RGB(255, 255, 255);
const COLORREF black = RGB(0, 0, 0);
const COLORREF red = RGB(255, 0, 0);

// Device = (logical - window origin) x 2 + (5, 5): one logical unit is two pixels.
void map_twice(HDC dc) {
    ASSERT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
    ASSERT_TRUE(SetViewportOrgEx(dc, 5, 5, nullptr));
    ASSERT_TRUE(SetViewportExtEx(dc, 200, 200, nullptr));
    ASSERT_TRUE(SetWindowExtEx(dc, 100, 100, nullptr));
}

TEST(Mapping, ExtentsAndModeAreKeptAndSaved) {
    canvas c(8, 8);
    EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
    // Under MM_TEXT setting an extent changes nothing.
    EXPECT_TRUE(SetWindowExtEx(c.dc(), 5, 7, nullptr));
    SIZE extent{0, 0};
    ASSERT_TRUE(GetWindowExtEx(c.dc(), &extent));
    EXPECT_EQ(extent.cx, 1);
    EXPECT_EQ(SetMapMode(c.dc(), MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(GetMapMode(c.dc()), MM_ANISOTROPIC);
    EXPECT_EQ(SetMapMode(c.dc(), 3), 0); // MM_LOMETRIC is not provided
    EXPECT_TRUE(SetWindowExtEx(c.dc(), 5, 7, nullptr));
    EXPECT_FALSE(SetViewportExtEx(c.dc(), 0, 7, nullptr));
    EXPECT_TRUE(SetViewportExtEx(c.dc(), 10, 21, &extent));
    EXPECT_EQ(extent.cx, 1); // the previous one
    ASSERT_TRUE(GetViewportExtEx(c.dc(), &extent));
    EXPECT_EQ(extent.cx, 10);
    EXPECT_EQ(extent.cy, 21);
    POINT p[2] = {{5, 7}, {1, 1}};
    ASSERT_TRUE(LPtoDP(c.dc(), p, 2));
    EXPECT_EQ(p[0].x, 10);
    EXPECT_EQ(p[0].y, 21);
    EXPECT_EQ(p[1].x, 2); // 1 x 10 / 5
    EXPECT_EQ(p[1].y, 3);
    ASSERT_TRUE(DPtoLP(c.dc(), p, 1));
    EXPECT_EQ(p[0].x, 5);
    EXPECT_EQ(p[0].y, 7);
    int level = SaveDC(c.dc());
    EXPECT_EQ(SetMapMode(c.dc(), MM_TEXT), MM_ANISOTROPIC);
    ASSERT_TRUE(GetWindowExtEx(c.dc(), &extent));
    EXPECT_EQ(extent.cx, 1);
    ASSERT_TRUE(RestoreDC(c.dc(), level));
    EXPECT_EQ(GetMapMode(c.dc()), MM_ANISOTROPIC);
    ASSERT_TRUE(GetWindowExtEx(c.dc(), &extent));
    EXPECT_EQ(extent.cy, 7);
}

TEST(Mapping, FillsRectanglesAndPensScale) {
    canvas c(60, 60);
    map_twice(c.dc());
    HBRUSH brush = CreateSolidBrush(red);
    RECT r{0, 0, 10, 5};
    ASSERT_TRUE(FillRect(c.dc(), &r, brush));
    EXPECT_EQ(c.ink(white), (RECT{5, 5, 25, 15}));
    c.clear(white);
    ASSERT_TRUE(PatBlt(c.dc(), 2, 3, 4, 1, BLACKNESS));
    EXPECT_EQ(c.ink(white), (RECT{9, 11, 17, 13}));
    c.clear(white);
    // A pen 2 units wide is 4 pixels; the null brush leaves the inside.
    HPEN pen = CreatePen(PS_SOLID, 2, black);
    HGDIOBJ old_pen = SelectObject(c.dc(), pen);
    HGDIOBJ old_brush = SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(c.dc(), 5, 5, 20, 20));
    RECT ink = c.ink(white);
    EXPECT_EQ(ink.right - ink.left, 30 + 2); // 30 pixels and a pixel of the pen each side
    EXPECT_EQ(c.color(15, 30), black);       // the left edge, 4 pixels wide around x = 15
    EXPECT_EQ(c.color(14, 30), black);
    EXPECT_EQ(c.color(30, 30), white); // the inside
    c.clear(white);
    // A cosmetic pen (width 0) stays one pixel.
    HPEN thin = CreatePen(PS_SOLID, 0, black);
    SelectObject(c.dc(), thin);
    ASSERT_TRUE(MoveToEx(c.dc(), 0, 10, nullptr));
    ASSERT_TRUE(LineTo(c.dc(), 20, 10));
    EXPECT_EQ(c.ink(white), (RECT{5, 25, 45, 26}));
    SelectObject(c.dc(), old_pen);
    SelectObject(c.dc(), old_brush);
    DeleteObject(thin);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Mapping, BlitsStretchThroughBothMappings) {
    canvas source(4, 4, red);
    canvas c(60, 60);
    map_twice(c.dc());
    ASSERT_TRUE(BitBlt(c.dc(), 1, 1, 4, 4, source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(c.ink(white), (RECT{7, 7, 15, 15})); // 4 pixels of source over 8 of device
    c.clear(white);
    ASSERT_TRUE(StretchBlt(c.dc(), 0, 0, 10, 5, source.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(c.ink(white), (RECT{5, 5, 25, 15}));
    c.clear(white);
    // A 2 x 2 DIB drawn over 3 x 3 logical units covers 6 x 6 pixels.
    uint32_t pixels[4] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ASSERT_EQ(
        StretchDIBits(c.dc(), 10, 10, 3, 3, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(c.ink(white), (RECT{25, 25, 31, 31}));
    EXPECT_EQ(c.color(25, 25), RGB(0, 0, 255));
    c.clear(white);
    BLENDFUNCTION half{AC_SRC_OVER, 0, 255, 0};
    ASSERT_TRUE(AlphaBlend(c.dc(), 2, 2, 2, 2, source.dc(), 0, 0, 4, 4, half));
    EXPECT_EQ(c.ink(white), (RECT{9, 9, 13, 13}));
}

TEST(Mapping, TextScalesItsPositionAndGlyphs) {
    // "AB" in the test face at -16 is two boxes of 7 x 16 pixels 8 apart; drawn twice as large
    // (the face at -32) two boxes of 15 x 32, 16 apart, while extents stay logical.
    canvas c(100, 80);
    selected_font font(c.dc(), host_test_face_name, -16);
    map_twice(c.dc());
    SetBkMode(c.dc(), TRANSPARENT);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"AB", 2, &size));
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(size.cy, 16);
    ASSERT_TRUE(TextOutW(c.dc(), 10, 10, u"AB", 2));
    EXPECT_EQ(c.ink(white), (RECT{25, 25, 56, 57}));
    EXPECT_EQ(c.color(25 + 15, 30), white); // the gap between the boxes
    EXPECT_EQ(c.color(25 + 16, 30), black);
    // An opaque cell covers the run's scaled extent.
    c.clear(white);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    ASSERT_TRUE(TextOutW(c.dc(), 0, 0, u"A", 1));
    EXPECT_EQ(c.ink(white), (RECT{5, 5, 21, 37}));
}

TEST(Mapping, ClipIsMappedBothWays) {
    canvas c(60, 60);
    map_twice(c.dc());
    ASSERT_NE(IntersectClipRect(c.dc(), 0, 0, 5, 5), ERROR);
    RECT box;
    ASSERT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 5, 5}));
    HBRUSH brush = CreateSolidBrush(red);
    RECT all{-10, -10, 100, 100};
    ASSERT_TRUE(FillRect(c.dc(), &all, brush));
    EXPECT_EQ(c.ink(white), (RECT{5, 5, 15, 15}));
    DeleteObject(brush);
}

} // namespace
