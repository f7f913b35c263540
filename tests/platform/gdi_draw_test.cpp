// GDI drawing: which pixels rectangles, ellipses, rounded rectangles and lines cover, pens with
// their widths and dashes, solid, hatched and pattern brushes with the brush origin, raster
// operations, fills and inversion, and what GDI writes into the fourth byte.
#include "gdi_fixtures.h"

#include <vector>

using fixtures::canvas;

namespace {

// Each test draws through real GDI calls into the memory device context of a canvas and then reads
// the bitmap's pixels back, so expectations are exact coordinates and colours. A canvas starts
// white, which lets its ink() box find everything a call touched, and red and black usually tell
// the brush's part from the pen's. Tests that draw several figures clear the canvas between them,
// but the device context keeps its modes, colours, brush origin and selected objects, so the order
// of the setting calls matters. A tools object must be declared after its canvas, since its
// destructor still needs the device context.
const COLORREF white = RGB(255, 255, 255);
const COLORREF black = RGB(0, 0, 0);
const COLORREF red = RGB(255, 0, 0);

// Selects a pen and brush for the scope of a test.
struct tools {
    // Takes over the pen and the brush: the caller passes freshly created handles and never
    // deletes them. A stock brush may be passed too, as DeleteObject on a stock object does no
    // harm.
    tools(HDC dc, HPEN pen, HBRUSH brush) : dc_(dc), pen_(pen), brush_(brush) {
        old_pen_ = SelectObject(dc, pen);
        old_brush_ = SelectObject(dc, brush);
    }
    ~tools() {
        // The old objects go back first because GDI does not delete a pen or brush properly while
        // it is selected into a device context.
        SelectObject(dc_, old_pen_);
        SelectObject(dc_, old_brush_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ old_pen_, old_brush_;
};

// The three checks on each case close on each other: the ink box bounds the figure, the red count
// equals the area of the inside, and the black count is the rest. For the first case the figure is
// 6 x 4 = 24 pixels, the inside 4 x 2 = 8, the outline 16. A pen of width 3 is centred on the
// edge, so the left edge at x = 5 covers 4 to 6 and the ink grows to 12 x 12 = 144 with 6 x 6 = 36
// inside, while PS_INSIDEFRAME keeps all three pixels within the 10 x 10 figure.
TEST(Rectangle, CoversWhatGdiCovers) {
    struct {
        int style, width;
        RECT figure;
        RECT ink;          // everything drawn
        RECT inside;       // the brush's part
        int outline_count; // pixels in the pen's colour
    } cases[] = {
        {PS_SOLID, 1, {2, 2, 8, 6}, {2, 2, 8, 6}, {3, 3, 7, 5}, 16},
        {PS_SOLID, 0, {2, 2, 8, 6}, {2, 2, 8, 6}, {3, 3, 7, 5}, 16},
        {PS_NULL, 1, {2, 2, 8, 6}, {2, 2, 7, 5}, {2, 2, 7, 5}, 0},
        {PS_NULL, 1, {0, 0, 11, 11}, {0, 0, 10, 10}, {0, 0, 10, 10}, 0}, // the inclusive 0..9
        {PS_SOLID, 3, {5, 5, 15, 15}, {4, 4, 16, 16}, {7, 7, 13, 13}, 144 - 36},
        {PS_INSIDEFRAME, 3, {5, 5, 15, 15}, {5, 5, 15, 15}, {8, 8, 12, 12}, 100 - 16},
        {PS_SOLID, 1, {8, 6, 2, 2}, {2, 2, 8, 6}, {3, 3, 7, 5}, 16}, // corners in any order
    };
    for (const auto& k : cases) {
        canvas c(20, 20);
        tools t(c.dc(), CreatePen(k.style, k.width, black), CreateSolidBrush(red));
        ASSERT_TRUE(
            Rectangle(c.dc(), k.figure.left, k.figure.top, k.figure.right, k.figure.bottom));
        EXPECT_EQ(c.ink(white), k.ink) << k.style << " " << k.width;
        // Red must fill exactly this area, so a brush that spills under the outline or leaves a
        // hole changes the count even when the ink box is right.
        int inside = (k.inside.right - k.inside.left) * (k.inside.bottom - k.inside.top);
        EXPECT_EQ(c.count(red), inside) << k.style << " " << k.width;
        EXPECT_EQ(c.color(k.inside.left, k.inside.top), red);
        EXPECT_EQ(c.count(black), k.outline_count) << k.style << " " << k.width;
    }
}

TEST(Rectangle, DashedPensRunRoundTheOutline) {
    canvas c(30, 10);
    HPEN dot = CreatePen(PS_DOT, 1, black);
    tools t(c.dc(), dot, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    SetBkMode(c.dc(), TRANSPARENT);
    Rectangle(c.dc(), 0, 0, 30, 10);
    // Dots and gaps are three pixels each: x = 0 to 2 is black, 3 to 5 keeps the white canvas, 6
    // starts the next dot.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(c.color(x, 0), (x / 3) % 2 == 0 ? black : white) << x;
    // In OPAQUE mode the gaps take the background colour.
    c.clear(white);
    SetBkMode(c.dc(), OPAQUE);
    // Blue differs from the canvas, so a painted gap can be told from one that was skipped; x = 3
    // is the first gap pixel.
    SetBkColor(c.dc(), RGB(0, 0, 255));
    Rectangle(c.dc(), 0, 0, 30, 10);
    EXPECT_EQ(c.color(3, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.color(10, 5), white); // the null brush left the inside alone

    // Wide dashed pens are solid.
    canvas w(30, 10);
    tools wide(w.dc(), CreatePen(PS_DASH, 2, black),
               static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    Rectangle(w.dc(), 2, 2, 28, 8);
    // This device context keeps its default opaque mode and white background, so a gap anywhere
    // along the top edge would read as white.
    for (int x = 2; x < 28; ++x)
        EXPECT_EQ(w.color(x, 2), black) << x;
}

TEST(Lines, LineToLeavesItsEndPoint) {
    canvas c(50, 30);
    MoveToEx(c.dc(), 2, 2, nullptr);
    LineTo(c.dc(), 8, 2);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(c.color(x, 2), black);
    EXPECT_EQ(c.color(8, 2), white);
    c.clear(white);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 5, 5);
    // The diagonal covers (0, 0) to (4, 4), five pixels, and leaves out (5, 5).
    EXPECT_EQ(c.count(black), 5);
    EXPECT_EQ(c.color(4, 4), black);
    EXPECT_EQ(c.color(5, 5), white);
    POINT at;
    // MoveToEx hands back the previous position, which shows that LineTo moved to the end point
    // although it did not draw it.
    MoveToEx(c.dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 5);

    c.clear(white);
    HPEN dash = CreatePen(PS_DASH, 1, black);
    HGDIOBJ old = SelectObject(c.dc(), dash);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 10, nullptr);
    LineTo(c.dc(), 50, 10);
    EXPECT_EQ(c.color(17, 10), black);
    EXPECT_EQ(c.color(18, 10), white); // dashes of 18, gaps of 6
    EXPECT_EQ(c.color(23, 10), white);
    EXPECT_EQ(c.color(24, 10), black);
    SelectObject(c.dc(), old);
    DeleteObject(dash);

    c.clear(white);
    HPEN wide = CreatePen(PS_SOLID, 5, red);
    old = SelectObject(c.dc(), wide);
    MoveToEx(c.dc(), 10, 15, nullptr);
    LineTo(c.dc(), 40, 15);
    // Five pixels centred on y = 15 cover rows 13 to 17. The column is taken mid-line, away from
    // the shape of the pen's ends.
    EXPECT_EQ(c.color(25, 13), red);
    EXPECT_EQ(c.color(25, 17), red);
    EXPECT_EQ(c.color(25, 12), white);
    EXPECT_EQ(c.color(25, 18), white);
    SelectObject(c.dc(), old);
    DeleteObject(wide);
}

// Whether the picture is the same mirrored left to right and top to bottom within the box.
bool symmetric(const canvas& c, const RECT& box) {
    // Columns mirror as right - 1 - (x - left): in a box from 0 to 10, x = 2 pairs with 7. Only
    // pixels inside the box are read, so the callers check ink() as well to catch anything drawn
    // outside it.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (c.color(x, y) != c.color(box.right - 1 - (x - box.left), y) ||
                c.color(x, y) != c.color(x, box.bottom - 1 - (y - box.top)))
                return false;
    return true;
}

TEST(Curves, EllipsesAndRoundedRectanglesStayInsideAndSymmetric) {
    canvas c(30, 30);
    tools t(c.dc(), CreatePen(PS_SOLID, 1, black), CreateSolidBrush(red));
    ASSERT_TRUE(Ellipse(c.dc(), 0, 0, 10, 10));
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 10, 10}));
    EXPECT_TRUE(symmetric(c, RECT{0, 0, 10, 10}));
    // A white corner with black at the middle of the edges tells a curve from a plain rectangle
    // with the same ink box.
    EXPECT_EQ(c.color(0, 0), white);
    EXPECT_EQ(c.color(5, 0), black);
    EXPECT_EQ(c.color(0, 5), black);
    EXPECT_EQ(c.color(5, 5), red);

    c.clear(white);
    ASSERT_TRUE(RoundRect(c.dc(), 0, 0, 20, 10, 6, 6));
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 20, 10}));
    EXPECT_TRUE(symmetric(c, RECT{0, 0, 20, 10}));
    EXPECT_EQ(c.color(0, 0), white);
    EXPECT_EQ(c.color(10, 0), black);
    EXPECT_EQ(c.color(10, 9), black);
    EXPECT_EQ(c.color(0, 5), black);
    EXPECT_EQ(c.color(10, 5), red);

    c.clear(white);
    // The red brush from t stays selected, so the fill alone makes the ink, and a black count of 0
    // proves there is no outline.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Ellipse(c.dc(), 0, 0, 11, 11); // like Rectangle: one pixel less with the null pen
    EXPECT_EQ(c.ink(white), (RECT{0, 0, 10, 10}));
    EXPECT_EQ(c.count(black), 0);
    SelectObject(c.dc(), t.pen_);
}

TEST(RasterOps, PatternBrushTwoPassesColourTheZeroBits) {
    // The 8 x 8 one-bit pattern whose rows are 0x55 and 0xAA in turn, drawn over a picture of
    // many colours by an AND pass (background white, text black) and an OR pass (background
    // black, text the colour): pixels under 0 bits take the colour, the others keep theirs.
    for (int origin_x : {0, 1, 5}) {
        canvas c(24, 16);
        // The largest values are 230, 225 and 200, so no channel wraps and neighbouring pixels
        // differ; a pixel moved or changed by mistake shows up.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                c.set(x, y, RGB(x * 10, y * 15, 200 - x * 3));
        // The drawing overwrites c, so the untouched picture is kept apart for the comparison.
        canvas before(24, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                before.set(x, y, c.color(x, y));
        WORD rows[8];
        // Each one-bit row fills a 16-bit word whose low byte holds the eight pixels, highest bit
        // leftmost. 0x55 is 01010101, so even columns are 0 in even rows; 0xAA makes odd columns 0
        // in odd rows.
        for (int i = 0; i < 8; ++i)
            rows[i] = WORD(i % 2 ? 0xAA : 0x55);
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH pattern = CreatePatternBrush(bits);
        DeleteObject(bits); // the brush keeps its own copy
        HGDIOBJ old = SelectObject(c.dc(), pattern);
        SetBrushOrgEx(c.dc(), origin_x, 0, nullptr);
        const COLORREF color = RGB(12, 34, 56);
        // A one-bit pattern paints 0 bits in the text colour and 1 bits in the background colour.
        // ANDing black clears the pixels under 0 bits and ANDing white keeps the others. This pass
        // has to come first, because the OR pass gives the exact colour only over cleared pixels.
        SetBkColor(c.dc(), white);
        SetTextColor(c.dc(), black);
        // The bounds 2 to 20 and 3 to 12 are inclusive, hence the + 1: 19 x 10 pixels, matching
        // the test for inside below.
        ASSERT_TRUE(PatBlt(c.dc(), 2, 3, 20 - 2 + 1, 12 - 3 + 1, 0xA000C9));
        SetBkColor(c.dc(), black);
        SetTextColor(c.dc(), color);
        ASSERT_TRUE(PatBlt(c.dc(), 2, 3, 20 - 2 + 1, 12 - 3 + 1, 0xFA0089));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 24; ++x) {
                bool inside = x >= 2 && x <= 20 && y >= 3 && y <= 12;
                // 0 bits lie where pattern column plus row is even. Left of the origin the sum can
                // be negative, but an even number still leaves remainder 0.
                bool zero_bit = ((x - origin_x) + y) % 2 == 0;
                COLORREF expected = inside && zero_bit ? color : before.color(x, y);
                ASSERT_EQ(c.color(x, y), expected) << x << "," << y << " origin " << origin_x;
            }
        }
        SelectObject(c.dc(), old);
        DeleteObject(pattern);
    }
}

// Expected values are worked out per channel: PATINVERT gives 0xF0 ^ 0xCC = 0x3C for red. The &
// 0xFF in the last case drops the high bits that ~ sets when the byte is promoted to int.
TEST(RasterOps, NamedOperationsCombineAsTheirCodesSay) {
    struct {
        DWORD rop;
        COLORREF expected; // pattern 0x00F0F0, destination 0x0F0FCC (as RGB bytes)
    } cases[] = {
        {PATCOPY, RGB(0xF0, 0xF0, 0x00)},
        {PATINVERT, RGB(0xF0 ^ 0xCC, 0xF0 ^ 0x0F, 0x00 ^ 0x0F)},
        {DSTINVERT, RGB(0x33, 0xF0, 0xF0)},
        {BLACKNESS, RGB(0, 0, 0)},
        {WHITENESS, RGB(255, 255, 255)},
        {0xA000C9, RGB(0xF0 & 0xCC, 0xF0 & 0x0F, 0)},
        {0xFA0089, RGB(0xF0 | 0xCC, 0xF0 | 0x0F, 0x0F)},
        {0x0A0329, RGB(~0xF0 & 0xCC & 0xFF, ~0xF0 & 0x0F & 0xFF, 0x0F)}, // DPna
    };
    for (const auto& k : cases) {
        canvas c(4, 4, RGB(0xCC, 0x0F, 0x0F), 32);
        // The constructor leaves the fourth byte at 0, so 0x77 is written over it; otherwise the 0
        // that GDI writes could not be told from an untouched byte.
        c.clear(RGB(0xCC, 0x0F, 0x0F), 0x77);
        HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0x00));
        HGDIOBJ old = SelectObject(c.dc(), brush);
        ASSERT_TRUE(PatBlt(c.dc(), 1, 1, 2, 2, k.rop)) << std::hex << k.rop;
        EXPECT_EQ(c.color(1, 1), k.expected) << std::hex << k.rop;
        EXPECT_EQ(c.fourth(1, 1), 0) << std::hex << k.rop; // GDI writes 0 there
        EXPECT_EQ(c.color(0, 0), RGB(0xCC, 0x0F, 0x0F));
        EXPECT_EQ(c.fourth(0, 0), 0x77);
        SelectObject(c.dc(), old);
        DeleteObject(brush);
    }
    canvas c(4, 4);
    EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 2, 2, SRCCOPY)); // reads a source PatBlt has not got
    // Negative sizes extend left and up from the corner.
    PatBlt(c.dc(), 3, 3, -2, -2, BLACKNESS);
    // From corner (3, 3) a size of -2 covers pixels 1 and 2 each way. Any non-white pixel left at
    // (0, 0) by the refused call would widen this box.
    EXPECT_EQ(c.ink(white), (RECT{1, 1, 3, 3}));
}

TEST(Brushes, HatchesFollowTheBackgroundMode) {
    canvas c(16, 16);
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, red);
    RECT all{0, 0, 16, 16};
    SetBkMode(c.dc(), TRANSPARENT);
    ASSERT_TRUE(FillRect(c.dc(), &all, hatch));
    // The hatch repeats every eight pixels, with its line in rows 0 and 8; transparent mode leaves
    // the other rows white.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(c.color(3, y), y % 8 == 0 ? red : white) << y;
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(0, 255, 0));
    FillRect(c.dc(), &all, hatch);
    EXPECT_EQ(c.color(3, 1), RGB(0, 255, 0));
    EXPECT_EQ(c.color(3, 8), red);
    DeleteObject(hatch);

    HBRUSH cross = CreateHatchBrush(HS_DIAGCROSS, black);
    c.clear(white);
    SetBkMode(c.dc(), TRANSPARENT);
    FillRect(c.dc(), &all, cross);
    // In the 8 x 8 cell the lines are x = y and x + y = 7: (0, 0), (7, 0) and (3, 3) lie on one of
    // them, (1, 3) on neither.
    EXPECT_EQ(c.color(0, 0), black);
    EXPECT_EQ(c.color(7, 0), black);
    EXPECT_EQ(c.color(3, 3), black);
    EXPECT_EQ(c.color(1, 3), white);
    DeleteObject(cross);
}

TEST(Brushes, DibPatternsTileFromTheBrushOrigin) {
    // A packed 2 x 2 bottom-up 24-bit DIB: top row red, blue; bottom row green, white.
    struct {
        BITMAPINFOHEADER header;
        // Two 24-bit pixels take 6 bytes, padded to 8 because DIB rows align to four bytes. With
        // no colour table the pixels follow the header directly.
        uint8_t rows[2][8];
    } packed;
    std::memset(&packed, 0, sizeof packed);
    packed.header.biSize = sizeof(BITMAPINFOHEADER);
    packed.header.biWidth = 2;
    packed.header.biHeight = 2;
    packed.header.biPlanes = 1;
    packed.header.biBitCount = 24;
    // Bytes run blue, green, red, and a positive biHeight stores the bottom row first, so rows[0]
    // holds green and white.
    const uint8_t bottom[6] = {0, 255, 0, 255, 255, 255};
    const uint8_t top[6] = {0, 0, 255, 255, 0, 0};
    std::memcpy(packed.rows[0], bottom, 6);
    std::memcpy(packed.rows[1], top, 6);
    HBRUSH brush = CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
    ASSERT_NE(brush, nullptr);
    canvas c(6, 6);
    RECT all{0, 0, 6, 6};
    FillRect(c.dc(), &all, brush);
    EXPECT_EQ(c.color(0, 0), red);
    EXPECT_EQ(c.color(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.color(0, 1), RGB(0, 255, 0));
    EXPECT_EQ(c.color(5, 5), white);
    // With the origin at x = 1 the pattern's first column lands there, and x = 0 wraps round to
    // its second column, blue.
    SetBrushOrgEx(c.dc(), 1, 0, nullptr);
    FillRect(c.dc(), &all, brush);
    EXPECT_EQ(c.color(1, 0), red);
    EXPECT_EQ(c.color(0, 0), RGB(0, 0, 255));
    DeleteObject(brush);

    packed.header.biBitCount = 8;
    EXPECT_EQ(CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS), nullptr);
    packed.header.biBitCount = 24;
    // The struct holds only 16 bytes of pixels, so the refusal has to come from the sizes in the
    // header, before any pixel is read.
    packed.header.biWidth = 1 << 12;
    packed.header.biHeight = 1 << 12;
    EXPECT_EQ(CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS), nullptr); // too large
}

TEST(Fills, FillRectInvertRectAndSystemColourBrushes) {
    canvas c(10, 10);
    c.clear(white, 0x80);
    RECT area{2, 2, 5, 4};
    // FillRect accepts a system colour index plus one in place of a brush handle; the one keeps
    // index 0 apart from a null handle.
    ASSERT_TRUE(FillRect(c.dc(), &area, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(c.color(2, 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(c.color(4, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(c.color(5, 3), white); // right and bottom edges excluded
    EXPECT_EQ(c.color(4, 4), white);
    EXPECT_EQ(c.fourth(2, 2), 0);
    EXPECT_EQ(c.fourth(5, 3), 0x80);
    RECT whole{0, 0, 10, 10};
    ASSERT_TRUE(InvertRect(c.dc(), &whole));
    EXPECT_EQ(c.color(0, 0), black);
    COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(c.color(2, 2), RGB(255 - GetRValue(h), 255 - GetGValue(h), 255 - GetBValue(h)));
    // 0x5555 is neither a system colour value nor a brush created here, and the fill must report
    // failure. The next call passes a valid colour value, so its failure comes from the null
    // rectangle.
    EXPECT_EQ(FillRect(c.dc(), &whole, reinterpret_cast<HBRUSH>(0x5555)), 0);
    EXPECT_EQ(FillRect(c.dc(), nullptr, reinterpret_cast<HBRUSH>(1)), 0);
}

TEST(Pixels, GetAndSetInEveryFormatAndClip) {
    for (int bits : {24, 32}) {
        canvas c(5, 5, white, bits);
        EXPECT_EQ(SetPixel(c.dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(c.dc(), 1, 2), RGB(1, 2, 3));
        EXPECT_EQ(c.color(1, 2), RGB(1, 2, 3));
        // On a 5 x 5 canvas valid coordinates end at 4, so 5 and -1 lie just outside on either
        // side.
        EXPECT_EQ(GetPixel(c.dc(), 5, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(c.dc(), -1, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(c.dc(), 0, 5, 0), CLR_INVALID);
        // The clip leaves only pixels 0 and 1 each way: (3, 3) is in the bitmap but can no longer
        // be read, while (1, 1) still can.
        IntersectClipRect(c.dc(), 0, 0, 2, 2);
        EXPECT_EQ(GetPixel(c.dc(), 3, 3), CLR_INVALID);
        EXPECT_EQ(GetPixel(c.dc(), 1, 1), white);
    }
}

} // namespace
