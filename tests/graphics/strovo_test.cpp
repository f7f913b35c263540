// The graphics table's painting onto device contexts: copied or blended, with the source cut to
// the image, and composed through the surface of an external behaviour's draw event.
#include "vantle_strovo.h"

#include "graphics/canvas/ext_ctl_draw.h"
#include "graphics/image_surfaces.h"
#include "tests/graphics/surface_fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::paper;

// A 4 x 4 image: the left half opaque red, the right half transparent.
struct half_red {
    const StrovoFunctionTable* t = StrovoAPI();
    HSTROVO_IMAGE image = nullptr;

    // Columns 0 and 1 are filled with red; the rest keeps what a new image holds, which the tests
    // expect to be transparent black. The graphics object lives just long enough to paint, while
    // the image belongs to the struct until its destructor.
    half_red() {
        EXPECT_EQ(t->strovo_new_image(4, 4, &image), 0);
        HSTROVO_GRAPHICS g = nullptr;
        EXPECT_EQ(t->strovo_new_graphics(image, &g), 0);
        t->strovo_set_line_width(g, 0);
        t->strovo_set_fill_color(g, t->strovo_make_color(255, 0, 0, 255));
        t->strovo_draw_rectangle(g, 0, 0, 2, 4);
        t->strovo_release_graphics(g);
    }
    ~half_red() { t->strovo_release_image(image); }
    // The fourth byte of the pixel (x, y) from the top.
    uint8_t alpha(int x, int y) const {
        uint8_t* pixels = nullptr;
        t->strovo_image_info(image, &pixels, nullptr, nullptr, nullptr, nullptr);
        // The rows are stored from the bottom up at 4 * 4 = 16 bytes each, so y is turned over:
        // (3, 0) is byte 48 + 12 + 3 = 63.
        return pixels[(3 - y) * 16 + x * 4 + 3];
    }
};

StrovoDC host_dc(HDC dc) {
    return reinterpret_cast<StrovoDC>(dc);
}

TEST(StrovoPaint, CopiedOrBlendedOntoAMemoryDeviceContext) {
    half_red source;
    struct {
        int blend;
        uint32_t right_half;
    } cases[] = {{0, 0x000000}, {1, 0xFFFFFF}};
    // A plain copy writes the transparent half as 0, black on white paper, so the changed box
    // spans columns 2 to 5. Blending leaves that half white and the box ends at column 3.
    for (const auto& c : cases) {
        paper p(10, 10);
        EXPECT_EQ(
            source.t->strovo_paint_image(host_dc(p.dc()), 2, 3, source.image, 0, 0, 4, 4, c.blend),
            0);
        EXPECT_EQ(p.rgb(2, 3), 0xFF0000u) << c.blend;
        EXPECT_EQ(p.rgb(3, 6), 0xFF0000u) << c.blend;
        EXPECT_EQ(p.rgb(4, 3), c.right_half) << c.blend;
        EXPECT_EQ(p.changed_from(fixtures::white),
                  c.blend ? gool::rect(2, 3, 3, 6) : gool::rect(2, 3, 5, 6))
            << c.blend;
    }
    EXPECT_EQ(source.alpha(0, 0), 255);
    EXPECT_EQ(source.alpha(3, 0), 0);
}

TEST(StrovoPaint, TheSourceRectangleIsCutToTheImage) {
    half_red source;
    struct {
        int x, y, sx, sy, w, h;
        gool::rect changed;
    } cases[] = {
        {0, 0, -2, -1, 8, 8, gool::rect(2, 1, 5, 4)}, // the destination moves with the cut
        {5, 5, 2, 2, 100, 100, gool::rect(5, 5, 6, 6)},
        {0, 0, 4, 0, 4, 4, gool::rect()}, // nothing of the image: nothing painted
        {0, 0, 0, 0, 0, 4, gool::rect()},
    };
    // In the first row source columns -2 to 5 are cut to 0 to 3, so the destination starts 2
    // further right and spans 2 to 5. The second keeps a 2 x 2 square. Copying, not blending,
    // makes its transparent pixels show as black.
    for (const auto& c : cases) {
        paper p(10, 10);
        EXPECT_EQ(source.t->strovo_paint_image(host_dc(p.dc()), c.x, c.y, source.image, c.sx, c.sy,
                                               c.w, c.h, 0),
                  0);
        EXPECT_EQ(p.changed_from(fixtures::white), c.changed) << c.sx << "," << c.sy;
    }
    paper p(10, 10);
    // Result 1 marks refused arguments: a negative width, a null device context or a null image. A
    // zero width, in the table above, is no error and paints nothing.
    EXPECT_EQ(source.t->strovo_paint_image(host_dc(p.dc()), 0, 0, source.image, 0, 0, -1, 4, 0), 1);
    EXPECT_EQ(source.t->strovo_paint_image(nullptr, 0, 0, source.image, 0, 0, 4, 4, 0), 1);
    EXPECT_EQ(source.t->strovo_paint_image(host_dc(p.dc()), 0, 0, nullptr, 0, 0, 4, 4, 0), 1);
    // Four columns from INT32_MAX on would run past the 32-bit range.
    EXPECT_EQ(
        source.t->strovo_paint_image(host_dc(p.dc()), INT32_MAX, 0, source.image, 0, 0, 4, 4, 0),
        1);
}

TEST(StrovoPaint, BlendingComposesThroughTheDrawEventSurface) {
    half_red source;
    tool::handle<gool::dib32> back = fixtures::solid_dib32(10, 10, fixtures::bgrt(0, 255, 0, 0));
    gool::dib_surface drawing(back.ptr(), false);
    {
        html::ext_ctl_draw_scope during(&drawing, drawing.dc);
        EXPECT_EQ(html::ext_ctl_draw_surface, &drawing);
        EXPECT_EQ(
            source.t->strovo_paint_image(host_dc(drawing.dc), 1, 1, source.image, 0, 0, 4, 4, 1),
            0);
    }
    EXPECT_EQ(html::ext_ctl_draw_surface, nullptr);
    EXPECT_EQ(html::ext_ctl_draw_dc, nullptr);
    EXPECT_EQ(fixtures::pixel_at(*back, 1, 1), fixtures::bgrt(0, 0, 255, 0));
    // With the image at (1, 1), columns 1 and 2 turn red and columns 3 and 4 lie under the
    // transparent half.
    EXPECT_EQ(fixtures::pixel_at(*back, 2, 4), fixtures::bgrt(0, 0, 255, 0));
    EXPECT_EQ(fixtures::pixel_at(*back, 3, 1), fixtures::bgrt(0, 255, 0, 0)); // transparent half
    EXPECT_EQ(fixtures::pixel_at(*back, 5, 5), fixtures::bgrt(0, 255, 0, 0));
    // The image's alpha is back as it was.
    EXPECT_EQ(source.alpha(0, 0), 255);
    EXPECT_EQ(source.alpha(3, 3), 0);

    // A device context other than the draw event's blends through AlphaBlend.
    paper other(10, 10);
    // The scope names one device context and the paint goes to another, so a draw event being
    // under way is not enough to choose the surface path.
    html::ext_ctl_draw_scope during(&drawing, drawing.dc);
    EXPECT_EQ(source.t->strovo_paint_image(host_dc(other.dc()), 0, 0, source.image, 0, 0, 4, 4, 1),
              0);
    EXPECT_EQ(other.changed_from(fixtures::white), gool::rect(0, 0, 1, 3));
}

TEST(StrovoTable, TheTableIsOneConstantWithItsReservedNeighbour) {
    const StrovoFunctionTable* t = StrovoAPI();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(StrovoAPI(), t);
    // Reading the table as an array of pointers needs its first 62 entries to be pointer-sized
    // with no gaps between them.
    const void* const* slots = reinterpret_cast<const void* const*>(t);
    for (int i = 0; i < 62; ++i)
        EXPECT_NE(slots[i], nullptr) << i;
    EXPECT_EQ(StrovoRenderElement(0, 0, 0, 0, 0), -1);
}

} // namespace
