// Icons from icon resources (BMP entries of every depth with their masks, PNG entries), their
// bitmaps, DrawIconEx, the refusal of malformed entries, and image lists.
#include "gdi_fixtures.h"

#include "tests/support/icon_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using fixtures::canvas;
using test_support::bmp_entry;
using test_support::png_entry;

// Four colours in quadrants of an 8 x 8 icon, its top-left 2 x 2 pixels transparent.
uint32_t quadrant(int x, int y) {
    // Gives the palette index of a pixel: 0 and 1 in the upper half, 2 and 3 in the lower. Pixel
    // (5, 5) gives 1 + 2 = 3.
    return (x < 4 ? 0 : 1) + (y < 4 ? 0 : 2);
}
const std::vector<uint32_t> quadrant_palette = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFF00};
// Palette entries hold red in the high byte of the three and blue in the low one, while a COLORREF
// holds red lowest, so the bytes are taken apart and rebuilt. Index 0, 0x000000FF, is blue.
COLORREF quadrant_color(int x, int y) {
    uint32_t c = quadrant_palette[quadrant(x, y)];
    return RGB(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
}
// Tells which pixels are transparent. The entries built here take it as their mask, and the 32-bit
// ones also set alpha to zero there.
bool corner(int x, int y) {
    return x < 2 && y < 2;
}

// Makes an icon from the bytes of one resource entry. A desired size of zero keeps the size of the
// entry, because no flag asks for a default size.
HICON make_icon(std::vector<uint8_t>& bytes, int cx = 0, int cy = 0) {
    return CreateIconFromResourceEx(bytes.data(), DWORD(bytes.size()), TRUE, 0x30000, cx, cy, 0);
}

TEST(Icons, BmpEntriesOfEveryDepthDrawTheirColoursAndMask) {
    struct {
        int bits;
        int colour_depth; // of GetIconInfo's colour bitmap
    } table[] = {{1, 24}, {4, 24}, {8, 24}, {24, 24}, {32, 32}};
    for (const auto& row : table) {
        std::vector<uint8_t> bytes;
        // One bit can tell two colours apart but not four quadrants, so this depth has its own
        // pattern and palette, and its own expected colours below.
        if (row.bits == 1) {
            // Two colours: index 1 in the right half.
            bytes = bmp_entry(8, 8, 1, [](int x, int) { return x < 4 ? 0u : 1u; }, corner,
                              {0x00000000, 0x00FFFFFF});
        } else if (row.bits <= 8) {
            bytes = bmp_entry(8, 8, row.bits, quadrant, corner, quadrant_palette);
        } else {
            bytes = bmp_entry(
                8, 8, row.bits,
                [](int x, int y) {
                    // Alpha is 0 in the corner and 255 elsewhere. The checks below expect it in
                    // the drawn image at 32 bits, and zero at 24.
                    return quadrant_palette[quadrant(x, y)] | (corner(x, y) ? 0u : 0xFF000000u);
                },
                corner);
        }
        HICON icon = make_icon(bytes);
        ASSERT_NE(icon, nullptr) << row.bits;
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(icon, &info));
        EXPECT_TRUE(info.fIcon);
        BITMAP color, mask;
        ASSERT_NE(GetObjectA(info.hbmColor, int(sizeof color), &color), 0);
        ASSERT_NE(GetObjectA(info.hbmMask, int(sizeof mask), &mask), 0);
        EXPECT_EQ(color.bmBitsPixel, row.colour_depth) << row.bits;
        EXPECT_EQ(mask.bmBitsPixel, 1);
        EXPECT_EQ(color.bmWidth, 8);
        EXPECT_EQ(color.bmHeight, 8);
        // GetIconInfo creates both bitmaps for the caller, who has to delete them. The icon does
        // not depend on them and is still drawn below.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);

        // The background is a colour that occurs in neither the image nor the mask, so a pixel
        // left undrawn would fail the comparison.
        canvas image(8, 8, RGB(9, 9, 9)), masked(8, 8, RGB(9, 9, 9));
        // DI_IMAGE draws the colours without applying the mask, so the transparent corner shows
        // its colour as well. DI_MASK draws the mask itself, white where the icon is transparent.
        ASSERT_TRUE(DrawIconEx(image.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE));
        ASSERT_TRUE(DrawIconEx(masked.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                COLORREF expected = row.bits == 1 ? (x < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255))
                                                  : quadrant_color(x, y);
                EXPECT_EQ(image.color(x, y), expected) << row.bits << ": " << x << ", " << y;
                EXPECT_EQ(masked.color(x, y), corner(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0));
                EXPECT_EQ(masked.fourth(x, y), 0);
                // Entries with alpha copy it into the fourth byte.
                EXPECT_EQ(image.fourth(x, y), row.bits == 32 && !corner(x, y) ? 255 : 0);
            }
        EXPECT_TRUE(DestroyIcon(icon));
        // A destroyed icon's handle is refused rather than destroyed twice.
        EXPECT_FALSE(DestroyIcon(icon));
    }
}

TEST(Icons, PngEntriesHaveAlphaAndAMaskWhereAlphaIsZero) {
    // The values are alpha, red, green and blue from the high byte down: column 0 is clear, column
    // 1 is red at alpha 0x80, and the rest is opaque green.
    std::vector<uint8_t> bytes = png_entry(6, 4, [](int x, int) {
        return x == 0 ? 0x00000000u : x == 1 ? 0x80FF0000u : 0xFF00FF00u;
    });
    HICON icon = make_icon(bytes);
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP color;
    GetObjectA(info.hbmColor, int(sizeof color), &color);
    EXPECT_EQ(color.bmBitsPixel, 32);
    EXPECT_EQ(color.bmWidth, 6);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    canvas image(6, 4, RGB(9, 9, 9)), masked(6, 4);
    DrawIconEx(image.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);
    DrawIconEx(masked.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_MASK);
    EXPECT_EQ(image.color(3, 1), RGB(0, 255, 0));
    EXPECT_EQ(image.fourth(1, 1), 0x80);
    EXPECT_EQ(masked.color(0, 2), RGB(255, 255, 255));
    // Partly transparent pixels do not belong to the mask: at alpha 0x80 the mask stays black, and
    // the fourth byte carries the transparency.
    EXPECT_EQ(masked.color(1, 2), RGB(0, 0, 0));
    DestroyIcon(icon);
}

TEST(Icons, DesiredSizesScaleAndDrawIconExStretches) {
    std::vector<uint8_t> bytes = bmp_entry(8, 8, 8, quadrant, corner, quadrant_palette);
    // The desired size differs from the 8 x 8 entry in both directions, wider and lower, so a
    // scale shared by both axes would be noticed.
    HICON icon = make_icon(bytes, 16, 4);
    ASSERT_NE(icon, nullptr);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP color;
    GetObjectA(info.hbmColor, int(sizeof color), &color);
    EXPECT_EQ(color.bmWidth, 16);
    EXPECT_EQ(color.bmHeight, 4);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    canvas c(40, 20, RGB(9, 9, 9));
    // The drawn size replaces the icon's own 16 x 4. From (4, 2) it covers columns 4 to 35 and
    // rows 2 to 17, so (35, 17) is its last pixel and column 36 is outside.
    DrawIconEx(c.dc(), 4, 2, icon, 32, 16, 0, nullptr, DI_IMAGE);
    EXPECT_EQ(c.color(5, 3), quadrant_color(0, 0));
    EXPECT_EQ(c.color(35, 17), quadrant_color(7, 7));
    EXPECT_EQ(c.color(36, 2), RGB(9, 9, 9));
    // DI_NORMAL: the mask ANDed, the colours XORed.
    canvas n(8, 8, RGB(200, 200, 200));
    HICON plain = make_icon(bytes);
    DrawIconEx(n.dc(), 0, 0, plain, 0, 0, 0, nullptr, DI_NORMAL);
    // In the corner the mask bit is set, so the AND keeps the 200 of the background. The entry has
    // a colour there too, and the XOR mixes it in. At (5, 5) the AND gives black, and the XOR
    // leaves the plain colour.
    EXPECT_EQ(n.color(0, 0), RGB(200, 200, 200) ^ quadrant_color(0, 0));
    EXPECT_EQ(n.color(5, 5), quadrant_color(5, 5));
    DestroyIcon(plain);
    DestroyIcon(icon);
}

TEST(Icons, MalformedEntriesAreRefused) {
    std::vector<uint8_t> good = bmp_entry(8, 8, 8, quadrant, corner, quadrant_palette);
    // Returns a copy of the good entry with one header field overwritten, low byte first, so each
    // row differs from a valid entry in that field alone. The offsets are those of
    // BITMAPINFOHEADER: 4 is the width, 8 the height, 12 the planes, 14 the depth, 16 the
    // compression, 32 the colours used. The height counts image and mask rows together, so a
    // height of 1 leaves no image row.
    auto with = [&](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < bytes; ++i)
            b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1); // the mask is one byte short
    // The 40 bytes of the header are whole, but the palette, the pixels and the mask are gone.
    std::vector<uint8_t> header_only(good.begin(), good.begin() + 40);
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } table[] = {
        {"truncated mask", truncated},
        {"header only", header_only},
        {"negative width", with(4, uint32_t(-8), 4)},
        {"zero height", with(8, 1, 4)},
        {"16 bits", with(14, 16, 2)},
        {"compressed", with(16, 1, 4)},
        {"planes", with(12, 2, 2)},
        {"palette past the depth", with(32, 300, 4)},
        {"header size past the data", with(0, 100000, 4)},
        {"wider than its bytes", with(4, 30000, 4)},
        {"over the pixel limit",
         [&] {
             // The stored height of 40000 means 20000 image rows and as many mask rows. Two bytes
             // are enough to write it, since the upper two of the good height of 16 are already
             // zero.
             std::vector<uint8_t> b = with(4, 20000, 4);
             b[8] = uint8_t(40000 & 0xFF);
             b[9] = uint8_t(40000 >> 8);
             return b;
         }()},
        {"not a PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}},
    };
    for (auto& row : table) {
        // Clearing the error first makes sure that the code read below was set by this call and
        // not left over from the row before.
        SetLastError(0);
        EXPECT_EQ(make_icon(row.bytes), nullptr) << row.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << row.name;
    }
    EXPECT_EQ(CreateIconFromResourceEx(good.data(), DWORD(good.size()), FALSE, 0x30000, 0, 0, 0),
              nullptr); // cursors are not made
    EXPECT_EQ(CreateIconFromResourceEx(good.data(), DWORD(good.size()), TRUE, 0x10000, 0, 0, 0),
              nullptr);
    // The entry itself is good here: the desired size of 30000 x 30000 is what gets refused.
    EXPECT_EQ(
        CreateIconFromResourceEx(good.data(), DWORD(good.size()), TRUE, 0x30000, 30000, 30000, 0),
        nullptr);
    EXPECT_EQ(CreateIconFromResourceEx(nullptr, 100, TRUE, 0x30000, 0, 0, 0), nullptr);

    ICONINFO info;
    EXPECT_FALSE(GetIconInfo(nullptr, &info));
    canvas c(4, 4);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_FALSE(DrawIconEx(c.dc(), 0, 0, reinterpret_cast<HICON>(brush), 0, 0, 0, nullptr,
                            DI_NORMAL)); // a GDI handle is no icon
    EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
    DeleteObject(brush);
}

TEST(ImageLists, HoldIconsAtTheirSizeAndDrawThemOrTheirMask) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);

    // This icon is 8 x 8 and the list holds 4 x 4 images, so it has to be scaled when it is added.
    // The second icon already has the right size.
    std::vector<uint8_t> masked = bmp_entry(8, 8, 8, quadrant, corner, quadrant_palette);
    std::vector<uint8_t> glass = png_entry(4, 4, [](int x, int) {
        return x < 2 ? 0x00000000u : 0x80FF0000u; // clear, then red at alpha 128
    });
    HICON first = make_icon(masked), second = make_icon(glass);
    // An index of -1 appends and returns the new index. Any other index must name an image already
    // held, so 5 is refused with two images in the list, as is a null icon.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, first), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, second), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, first), -1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, nullptr), -1);

    // The canvases are twice as wide as an image, so that a pixel beside it can be checked too.
    canvas normal(8, 4, RGB(9, 9, 9)), mask(8, 4, RGB(9, 9, 9));
    ASSERT_TRUE(ImageList_DrawEx(list, 0, normal.dc(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL));
    ASSERT_TRUE(ImageList_DrawEx(list, 0, mask.dc(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK));
    EXPECT_EQ(normal.color(0, 0), RGB(9, 9, 9)); // the scaled mask keeps the corner clear
    // The image is half the size of the icon, so its last pixel (3, 3) stands for icon pixels 6
    // and 7 in each direction.
    EXPECT_EQ(normal.color(3, 3), quadrant_color(7, 7));
    EXPECT_EQ(normal.fourth(3, 3), 0);
    EXPECT_EQ(mask.color(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mask.color(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(normal.color(5, 1), RGB(9, 9, 9)); // outside the image

    // On black the background adds nothing, so the values read back are the premultiplied colours
    // themselves: red 255 at alpha 128 gives 128.
    canvas zero(4, 4, RGB(0, 0, 0));
    ASSERT_TRUE(ImageList_DrawEx(list, 1, zero.dc(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL));
    EXPECT_EQ(zero.color(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(zero.fourth(0, 0), 0);
    EXPECT_EQ(zero.fourth(3, 0), 128); // alpha into the fourth byte, colours premultiplied
    EXPECT_EQ(zero.color(3, 0), RGB(128, 0, 0));

    canvas part(4, 4, RGB(9, 9, 9));
    // The size arguments of 3 and 1 limit the drawing to three pixels of the first row. It is a
    // cut, not a stretch: pixel 2 still shows the right half of the icon.
    ImageList_DrawEx(list, 0, part.dc(), 0, 0, 3, 1, CLR_NONE, CLR_NONE, ILD_NORMAL);
    EXPECT_EQ(part.color(2, 0), quadrant_color(5, 0));
    EXPECT_EQ(part.color(3, 0), RGB(9, 9, 9));
    EXPECT_EQ(part.color(2, 1), RGB(9, 9, 9));

    // Two images are held, with indexes 0 and 1, so index 2 is the first one out of range.
    EXPECT_FALSE(ImageList_DrawEx(list, 2, part.dc(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, 0));
    EXPECT_EQ(ImageList_Create(0, 4, ILC_COLOR32, 1, 1), nullptr);
    EXPECT_TRUE(ImageList_Destroy(list));
    // Once destroyed, the list's handle is refused by a second destroy and by queries.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
    // Adding an icon to a list does not pass on its ownership, so both are still destroyed here,
    // after the list is gone.
    DestroyIcon(first);
    DestroyIcon(second);
}

} // namespace
