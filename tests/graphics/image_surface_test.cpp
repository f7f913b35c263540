// Surfaces over images and printers: fills and text that keep the transparency byte, the
// pixel clip that follows the surface's clip, images composited into the target, inversion,
// the back buffer, and the printer surface's band and ownership of its device context.
#include "graphics/image_surfaces.h"

#include "graphics/dib_section.h"
#include "platform/host/host_display.h"
#include "tests/graphics/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using fixtures::bgrt;
using fixtures::hex;
using fixtures::make_dib32;
using fixtures::pixel_at;
using fixtures::solid_dib32;
using gool::rect;

// The fourth byte T is transparency, not opacity: 255 is fully transparent and 0 is opaque. The
// white colour makes stray writes to the other bytes visible too.
constexpr uint32_t clear = bgrt(255, 255, 255, 255);

TEST(DibSurface, TranslucentFillOnATransparentImageKeepsItsTransparency) {
    auto picture = solid_dib32(8, 8, clear);
    {
        gool::dib_surface s(picture, false);
        EXPECT_EQ(s.target_image(), picture.ptr());
        EXPECT_TRUE(s.target_has_alpha());
        // The top byte of a colour is its T, so 0x80 must arrive unchanged in the pixel when
        // nothing visible lies below. Both corners are included, so pixels 2 to 5 are filled and
        // (1, 1) is not.
        s.fill_rect(2, 2, 5, 5, 0x80000000); // black at half opacity
    }
    EXPECT_EQ(hex(pixel_at(*picture, 3, 3)), hex(bgrt(0, 0, 0, 0x80)));
    EXPECT_EQ(pixel_at(*picture, 1, 1), clear);

    // Over opaque pixels the colour is blended and the pixels stay opaque; system colours are
    // resolved, the no-colour forms draw nothing and the invert form keeps T.
    auto opaque = solid_dib32(8, 8, bgrt(200, 100, 50, 0x40));
    {
        gool::dib_surface s(opaque, false);
        // A top byte of 0xFF with a small number below names a system colour by index; 5 is
        // COLOR_WINDOW, looked up when the fill is made.
        s.fill_rect(0, 0, 1, 0, 0xFF000005);
        s.fill_rect(0, 1, 7, 1, gool::no_color);
        s.fill_rect(0, 1, 7, 1, gool::no_color_second);
        s.fill_rect(0, 2, 1, 2, gool::invert_color);
    }
    EXPECT_EQ(pixel_at(*opaque, 0, 0), fixtures::pixel_of(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(pixel_at(*opaque, 3, 1), bgrt(200, 100, 50, 0x40));
    // Each colour byte becomes 255 minus itself: 200, 100, 50 turn into 55, 155, 205, while T
    // stays 0x40.
    EXPECT_EQ(pixel_at(*opaque, 0, 2), bgrt(55, 155, 205, 0x40));
}

TEST(DibSurface, PixelClipFollowsPushAndPop) {
    auto picture = solid_dib32(20, 10, clear);
    gool::dib_surface s(picture, false);
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 19, 9));
    s.set_origin(-5, 0); // logical (0, 0) is pixel (5, 0)
    ASSERT_TRUE(s.push_clip(rect(0, 2, 3, 5)));
    EXPECT_EQ(picture->clip_rect(), rect(5, 2, 8, 5));
    // A nested clip is intersected with the one in force. Shifted by the origin it is (7, 0) to
    // (14, 3), and within (5, 2) to (8, 5) that leaves (7, 2) to (8, 3).
    ASSERT_TRUE(s.push_clip(rect(2, 0, 9, 3)));
    EXPECT_EQ(picture->clip_rect(), rect(7, 2, 8, 3));
    // The fill reaches far past the image on every side, so only the clip keeps pixel (6, 2)
    // untouched.
    s.fill_rect(-100, -100, 100, 100, 0x00000000);
    EXPECT_EQ(pixel_at(*picture, 7, 2), bgrt(0, 0, 0, 0));
    EXPECT_EQ(pixel_at(*picture, 6, 2), clear);
    EXPECT_TRUE(s.pop_clip());
    EXPECT_EQ(picture->clip_rect(), rect(5, 2, 8, 5));
    EXPECT_TRUE(s.pop_clip());
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 19, 9));
    // A clip that misses the surface is refused and leaves the pixel clip as it was, so no
    // pop_clip answers it.
    EXPECT_FALSE(s.push_clip(rect(100, 100, 110, 110)));
    EXPECT_EQ(picture->clip_rect(), rect(0, 0, 19, 9));
}

TEST(DibSurface, TextOnATransparentTargetKeepsItsSurroundingsClear) {
    auto picture = solid_dib32(60, 30, clear);
    {
        gool::dib_surface s(picture, true);
        s.select_font(fixtures::test_face(16)); // boxes 12 above the baseline, 4 below
        // Red sits in the low byte of a colour but in the third byte of a pixel, hence bgrt(0, 0,
        // 255, 0) below.
        s.set_text_color(0x000000FF);
        EXPECT_TRUE(s.text_out_run(10, 20, u"AB", 2, false));
    }
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            uint32_t p = pixel_at(*picture, x, y);
            // With the baseline at 20 a box covers rows 20-12 = 8 to 20+4-1 = 23. Boxes are 7 wide
            // and 8 apart, so column 17 is a gap that must stay clear.
            bool glyph = y >= 8 && y <= 23 && ((x >= 10 && x <= 16) || (x >= 18 && x <= 24));
            if (glyph) {
                ASSERT_EQ(hex(p), hex(bgrt(0, 0, 255, 0))) << x << ", " << y;
                ++inked;
            } else {
                ASSERT_EQ(hex(p), hex(clear)) << x << ", " << y;
            }
        }
    // Two boxes of 7 columns by 16 rows make 224 pixels; the count proves that the glyph branch
    // ran for all of them.
    EXPECT_EQ(inked, 14 * 16);

    // Without the flag, and over opaque pixels, the text goes through GDI.
    auto plain = solid_dib32(40, 30, clear);
    {
        gool::dib_surface s(plain, false);
        s.select_font(fixtures::test_face(16));
        s.text_out_run(10, 20, u"A", 1, false);
    }
    // No text colour was set, so the glyph is black, and its T has gone from 255 to 0.
    EXPECT_EQ(pixel_at(*plain, 12, 12), bgrt(0, 0, 0, 0));
    EXPECT_EQ(pixel_at(*plain, 2, 2), clear);
    auto opaque = solid_dib32(40, 30, bgrt(255, 255, 255, 0));
    {
        gool::dib_surface s(opaque, true);
        s.select_font(fixtures::test_face(16));
        s.text_out_run(10, 20, u"A", 1, false);
    }
    EXPECT_EQ(pixel_at(*opaque, 12, 12), bgrt(0, 0, 0, 0));
}

TEST(DibSurface, DrawsImagesIntoTheTargetAndInvertsKeepingT) {
    auto picture = solid_dib32(20, 20, clear);
    auto source = make_dib32(4, 4, [](int x, int) { return x < 2 ? bgrt(0, 0, 255, 0) : clear; });
    {
        gool::dib_surface s(picture, false);
        s.draw_image(rect(0, 0, 3, 3), source);   // its own size: composited as it is
        // The target is 8 pixels wide for a source of 4, so column 10 comes from source column 0
        // (red) and column 17 from source column 3 (clear).
        s.draw_image(rect(10, 0, 17, 7), source); // twice the size: a scaled copy
        s.draw_image(rect(0, 10, 3, 9), source);  // empty: nothing
        s.invert_rect(0, 18, 19, 18);
    }
    EXPECT_EQ(pixel_at(*picture, 1, 1), bgrt(0, 0, 255, 0));
    EXPECT_EQ(pixel_at(*picture, 3, 1), clear);
    EXPECT_EQ(pixel_at(*picture, 10, 5), bgrt(0, 0, 255, 0));
    EXPECT_EQ(pixel_at(*picture, 17, 5), clear);
    EXPECT_EQ(pixel_at(*picture, 5, 18), bgrt(0, 0, 0, 255)); // colours inverted, T kept
}

TEST(DibSurface, TheLayeredFormDiffersOnlyInItsAnswer) {
    auto picture = solid_dib32(4, 4, clear);
    // Two separate pictures are used, so each surface has a target of its own and only
    // is_layered() is left to differ.
    gool::dib_buffer_surface layered(picture, false);
    EXPECT_TRUE(layered.is_layered());
    EXPECT_EQ(layered.target_image(), picture.ptr());
    auto other = solid_dib32(4, 4, clear);
    gool::dib_surface plain(other, false);
    EXPECT_FALSE(plain.is_layered());
}

TEST(DibSurface, ATargetOf24BitsHasNoAlpha) {
    tool::handle<gool::dib_section> picture(new gool::dib_section(6, 6));
    picture->fill_rect(rect(0, 0, 5, 5), 0x00FFFFFF);
    {
        // The flag asks for alpha treatment, but without a T byte in the pixels the surface still
        // answers that it has none.
        gool::dib_surface s(picture, true);
        EXPECT_FALSE(s.target_has_alpha());
        s.fill_rect(0, 0, 2, 2, 0x800000FF);
    }
    // Three bytes a pixel, so offset 3 is the pixel at x = 1. Red at T 128 over white keeps red at
    // 255 and leaves green at 255*128/255 = 128.
    const uint8_t* p = picture->row(1) + 3;
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[1], 128);
}

TEST(BitmapSurface, PaintsTheBackBufferThroughItsPixels) {
    tool::handle<gool::dib32> back = solid_dib32(16, 16, bgrt(255, 255, 255, 0));
    {
        gool::bitmap_surface s(back, true);
        EXPECT_TRUE(s.target_has_alpha());
        // Unlike dib_surface, this one names no target image, although its fills and images do
        // land in the pixels of back.
        EXPECT_EQ(s.target_image(), nullptr);
        EXPECT_EQ(s.is_buffered(), 1);
        ASSERT_TRUE(s.push_clip(rect(0, 0, 7, 15)));
        EXPECT_EQ(back->clip_rect(), rect(0, 0, 7, 15));
        s.fill_rect(0, 0, 15, 3, 0x80FF0000); // blended in the pixels, clipped
        auto source = solid_dib32(2, 2, bgrt(0, 255, 0, 0));
        // The 2 by 2 source is stretched over 6 to 9, but the clip ends at column 7: (7, 7) turns
        // green and (8, 8) stays white.
        s.draw_image(rect(6, 6, 9, 9), source);
        s.pop_clip();
        EXPECT_EQ(back->clip_rect(), rect(0, 0, 15, 15));
    }
    EXPECT_EQ(hex(pixel_at(*back, 2, 2)), hex(bgrt(255, 128, 128, 0)));
    EXPECT_EQ(pixel_at(*back, 10, 2), bgrt(255, 255, 255, 0));
    EXPECT_EQ(pixel_at(*back, 7, 7), bgrt(0, 255, 0, 0));
    EXPECT_EQ(pixel_at(*back, 8, 8), bgrt(255, 255, 255, 0));
}

// A printer device context over a page bitmap.
struct page {
    HBITMAP bitmap;
    HDC dc;
    uint8_t* bits = nullptr;

    page(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so row 0 comes first in memory and a pixel
        // lies at (y * 8 + x) * 4 on an 8-wide page.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint8_t*>(pixels);
        dc = host_create_printer_dc(bitmap, 300);
    }
    ~page() {
        // A surface that owned the device context has already deleted it. GetObjectType then gives
        // 0 and a second delete is avoided. The context goes before the bitmap because GDI does
        // not delete a bitmap that is still selected into one.
        if (GetObjectType(dc)) DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

TEST(PrinterSurface, BandsDataAndOwnershipOfTheDeviceContext) {
    page kept(8, 8);
    {
        gool::printer_surface s(kept.dc);
        EXPECT_TRUE(s.is_printer());
        // A last row before the first means an empty band, the state until set_page_band is
        // called.
        EXPECT_EQ(s.paint_band(), gool::range(0, -1));
        s.set_page_band(100, 250);
        EXPECT_EQ(s.paint_band(), gool::range(100, 250));
        EXPECT_EQ(s.printer_data(), 0u);
        s.printer_value = 7;
        EXPECT_EQ(s.printer_data(), 7u);
        // The starting value is not 1, so the device context outlives the surface, as the check
        // after the block shows.
        EXPECT_EQ(s.ownership, 255u);
        SetTextAlign(s.dc, TA_RIGHT); // changes made on the surface are undone at the end
    }
    EXPECT_EQ(GetObjectType(kept.dc), DWORD(OBJ_DC));
    EXPECT_EQ(GetTextAlign(kept.dc), UINT(TA_LEFT | TA_TOP));

    page zero(8, 8);
    {
        gool::printer_surface s(zero.dc);
        s.ownership = 0;
    }
    EXPECT_EQ(GetObjectType(zero.dc), DWORD(OBJ_DC));

    page owned(8, 8);
    {
        gool::printer_surface s(owned.dc);
        // With 1 the surface deletes the device context when it ends; with 0 above, and with the
        // initial 255, the caller keeps it.
        s.ownership = 1;
    }
    EXPECT_EQ(GetObjectType(owned.dc), 0u);
}

TEST(PrinterSurface, DrawsImagesWithAlphaThroughAlphaBlend) {
    page p(8, 8);
    // Filling every byte with 255 makes the page white, the background that the blend results are
    // worked out against.
    std::memset(p.bits, 255, 8 * 8 * 4);
    {
        gool::printer_surface s(p.dc);
        auto half = solid_dib32(2, 2, bgrt(0, 0, 255, 128));
        s.draw_image(rect(0, 0, 3, 3), half);
        s.round_rect(5, 5, 7, 7); // the null brush and black pen: an outline
        s.draw_image(rect(4, 0, 7, 3), solid_dib32(2, 2, clear)); // fully transparent
    }
    const uint8_t* blended = p.bits + (1 * 8 + 1) * 4;
    // Half-transparent red over white keeps red full and halves green to about 128; the tolerance
    // allows for rounding in the blend.
    EXPECT_NEAR(blended[2], 255, 1);
    EXPECT_NEAR(blended[1], 128, 2);
    // Pixel (5, 1) lies under the fully transparent image and outside the outline, so it must
    // still be white.
    const uint8_t* untouched = p.bits + (1 * 8 + 5) * 4;
    EXPECT_EQ(untouched[1], 255);
}

} // namespace
