// Drawing pixel images on surfaces: tiling with an origin on the GDI road and the pixel roads,
// nine-part drawing with solid, stretched, tiled and cut parts on both roads, scaled drawing of
// 32-bit images, drawing at a point with an opacity, the 24-bit kind's blends, the free
// functions that hand images to a device context and the device-dependent kind.
#include "graphics/dib_section.h"
#include "graphics/gool_ddb.h"
#include "graphics/image_conversions.h"
#include "graphics/image_draw.h"
#include "graphics/image_surfaces.h"
#include "platform/host/host_display.h"
#include "platform/user32/user32.h"
#include "tests/graphics/surface_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixtures::bgrt;
using fixtures::hex;
using fixtures::paper;
using fixtures::pixel_at;
using fixtures::white;
using gool::point;
using gool::rect;

// A 24-bit image of the given pixels (the fourth byte of each value is dropped).
tool::handle<gool::dib_section> make_section(int width, int height,
                                             const std::function<uint32_t(int, int)>& f) {
    tool::handle<gool::dib_section> picture(new gool::dib_section(width, height));
    fixtures::paint(*picture, [&](int x, int y) { return f(x, y) & 0x00FFFFFF; });
    return picture;
}

// Blue follows the column and green the row, so within the 10 x 4 tile no two pixels are alike and
// a pattern shifted by one pixel cannot pass.
uint32_t tile_pixel(int x, int y) {
    return bgrt(uint32_t(x * 25), uint32_t(y * 60), uint32_t(100 + x * 10 + y), 0);
}

// The % operator keeps the sign of the dividend, so a negative distance needs the second step: -3
// % 10 is -3, adding 10 gives 7. The wide type leaves room for the sum.
int modulo(int64_t a, int64_t n) {
    return int(((a % n) + n) % n);
}

// The same tiling is drawn three ways: a 24-bit section onto a device context, an opaque 32-bit
// image onto a device context, and that image into another 32-bit image. All are compared with one
// formula rather than with each other.
TEST(ImageTiling, OriginShiftsThePatternAlikeOnEveryRoad) {
    auto section = make_section(10, 4, tile_pixel);
    auto opaque = fixtures::make_dib32(10, 4, tile_pixel);
    // The rows cover origins inside the tile, past its width (13 against 10) and negative, an area
    // smaller than one tile, and an area that overhangs the surface on its four sides.
    struct {
        rect area;
        int origin_x, origin_y;
    } table[] = {
        {rect(0, 0, 39, 11), 3, 0},   {rect(5, 2, 44, 13), 3, 0}, {rect(0, 0, 39, 11), 13, 1},
        {rect(0, 0, 39, 11), -7, -3}, {rect(3, 1, 8, 2), 0, 0},   {rect(-9, -9, 60, 60), 4, 2},
    };
    for (const auto& row : table) {
        paper gdi(48, 16), snapshot(48, 16);
        auto target = fixtures::solid_dib32(48, 16, white);
        {
            gool::surface s(gdi.dc(), false);
            s.tile_image(row.area.left, row.area.top, row.area.right, row.area.bottom, row.origin_x,
                         row.origin_y, section);
        }
        {
            gool::surface s(snapshot.dc(), false);
            s.tile_image(row.area.left, row.area.top, row.area.right, row.area.bottom, row.origin_x,
                         row.origin_y, opaque);
        }
        {
            gool::dib_surface s(target, false);
            s.tile_image(row.area.left, row.area.top, row.area.right, row.area.bottom, row.origin_x,
                         row.origin_y, opaque);
        }
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 48; ++x) {
                uint32_t expected = white;
                // The tile's column 0 sits at the area's left plus the origin. With left 5 and
                // origin 3, the pixel at x = 5 is 3 before it and shows column 7. Pixels outside
                // the area must still be white.
                if (row.area.contains(point(x, y)))
                    expected = tile_pixel(modulo(x - row.area.left - row.origin_x, 10),
                                          modulo(y - row.area.top - row.origin_y, 4));
                ASSERT_EQ(hex(gdi.at(x, y)), hex(expected)) << "gdi " << x << ", " << y;
                ASSERT_EQ(hex(snapshot.at(x, y)), hex(expected)) << "snapshot " << x << ", " << y;
                ASSERT_EQ(hex(pixel_at(*target, x, y)), hex(expected))
                    << "target " << x << ", " << y;
            }
    }
    // With origin (3, 0) the first three columns show the tile's last three.
    paper p(20, 4);
    {
        gool::surface s(p.dc(), false);
        s.tile_image(0, 0, 19, 3, 3, 0, section);
    }
    EXPECT_EQ(p.at(0, 0), tile_pixel(7, 0));
    EXPECT_EQ(p.at(3, 0), tile_pixel(0, 0));
}

TEST(ImageTiling, ATargetsPixelClipSurvivesTiling) {
    auto target = fixtures::solid_dib32(20, 20, white);
    auto tile = fixtures::solid_dib32(3, 3, bgrt(0, 0, 255, 0));
    gool::dib_surface s(target, false);
    // The clip lies on the target image's own rectangle, which tiling may also need for itself.
    // The checks show that the caller's clip is back afterwards.
    ASSERT_TRUE(s.push_clip(rect(0, 0, 9, 9)));
    s.tile_image(0, 0, 19, 4, 0, 0, tile);
    // Asked before pop_clip, while the pushed clip must still be in force.
    EXPECT_EQ(target->clip_rect(), rect(0, 0, 9, 9));
    // Rows 10 to 19 lie wholly outside the clip, so this fill may not change a pixel. A clip lost
    // in the tiling would let it paint (5, 12).
    s.fill_rect(0, 10, 19, 19, 0x00000000); // still clipped after the tiling
    s.pop_clip();
    EXPECT_EQ(pixel_at(*target, 5, 2), bgrt(0, 0, 255, 0));
    EXPECT_EQ(pixel_at(*target, 12, 2), white);
    EXPECT_EQ(pixel_at(*target, 5, 12), white);
}

// A 12 x 12 skin with margins of 4: solid red top edge, a left edge whose colour changes only
// across it, a patterned right edge and centre, patterned corners and a solid bottom edge.
uint32_t skin_pixel(int x, int y) {
    // The left and top edges are built so that stretching and tiling them give the same picture:
    // the top is one colour and the left changes only along x. One expected image then serves both
    // masks in the test below. The centre and right edge are patterned, so there the tiling phase
    // shows.
    bool left = x < 4, right = x >= 8, top = y < 4, bottom = y >= 8;
    if (top && !left && !right) return bgrt(0, 0, 255, 0);
    if (bottom && !left && !right) return bgrt(0, 200, 0, 0);
    if (left && !top && !bottom) return bgrt(uint32_t(40 * x), 0, 0, 0);
    return tile_pixel(x, y);
}

TEST(ImageNineParts, SolidStretchedAndTiledPartsOnBothRoads) {
    gool::margins m{4, 4, 4, 4};
    auto section = make_section(12, 12, skin_pixel);
    auto skin32 = fixtures::make_dib32(12, 12, skin_pixel);
    rect area(2, 1, 25, 18); // 24 x 18: middle 16 x 10
    // Mask 0 leaves the edges tiled; the second mask stretches the top and left ones. The centre
    // is tiled in both cases.
    for (uint32_t mask : {0u, uint32_t(gool::stretch_top | gool::stretch_left)}) {
        paper gdi(30, 22);
        auto target = fixtures::solid_dib32(30, 22, white);
        {
            gool::surface s(gdi.dc(), false);
            s.draw_image_mode(area.left, area.top, area.right, area.bottom, section, m, mask);
        }
        {
            gool::dib_surface s(target, false);
            s.draw_image_mode(area.left, area.top, area.right, area.bottom, skin32, m, mask);
        }
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 30; ++x) {
                uint32_t expected = white;
                if (area.contains(point(x, y))) {
                    // Turns a destination pixel back into a skin pixel. The area is 24 x 18
                    // against a skin of 12 x 12, so the right part is moved by 12 and the bottom
                    // part by 6. Between them the 4 x 4 middle repeats: dx = 9 gives 4 + 5 % 4 =
                    // 5. The centre is 10 high, two and a half tiles, so the last tile is cut.
                    int dx = x - area.left, dy = y - area.top;
                    int sx = dx < 4 ? dx : dx >= 20 ? dx - 12 : 4 + (dx - 4) % 4;
                    int sy = dy < 4 ? dy : dy >= 14 ? dy - 6 : 4 + (dy - 4) % 4;
                    expected = skin_pixel(sx, sy);
                }
                ASSERT_EQ(hex(gdi.at(x, y)), hex(expected))
                    << "gdi " << x << ", " << y << " mask " << mask;
                ASSERT_EQ(hex(pixel_at(*target, x, y)), hex(expected))
                    << "pixels " << x << ", " << y << " mask " << mask;
            }
    }
}

TEST(ImageNineParts, CutMarginsStayInsideTheRectangleOnBothRoads) {
    // Margins 4 and 4 on a 6-pixel-wide rectangle: the right margin becomes 2, the middle 0;
    // the right corners are drawn into their 2 columns.
    gool::margins m{4, 4, 4, 4};
    // Red and blue stripes two columns wide, each with a strength of at least 200. The right
    // corners use source columns 8 to 11: 8 and 9 red, 10 and 11 blue.
    auto stripes = [](int x, int y) {
        return (x % 4) < 2 ? bgrt(0, 0, uint32_t(200 + y), 0) : bgrt(uint32_t(200 + y), 0, 0, 0);
    };
    auto section = make_section(12, 12, stripes);
    auto skin32 = fixtures::make_dib32(12, 12, stripes);
    // Columns 3 to 8 and rows 3 to 14. The left margin takes columns 3 to 6, which leaves 7 and 8
    // for the right one. The height of 12 holds both 4-pixel margins uncut.
    rect area(3, 3, 8, 14);
    paper gdi(16, 20);
    auto target = fixtures::solid_dib32(16, 20, white);
    {
        gool::surface s(gdi.dc(), false);
        s.draw_image_mode(area.left, area.top, area.right, area.bottom, section, m, 0);
    }
    {
        gool::dib_surface s(target, false);
        s.draw_image_mode(area.left, area.top, area.right, area.bottom, skin32, m, 0);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = area.contains(point(x, y));
            uint32_t g = gdi.at(x, y), p = pixel_at(*target, x, y);
            // Outside the area both papers must be white, so corners that ignored the cut margin
            // and ran on to column 10 would be caught. Inside, the right corners are compared:
            // four source columns squeezed into two leave column 7 red and column 8 blue, with
            // nothing of the other colour mixed in.
            if (!inside) {
                ASSERT_EQ(g, white) << x << ", " << y;
                ASSERT_EQ(p, white) << x << ", " << y;
            } else if (x >= 7 && (y < 7 || y >= 11)) {
                // A squeezed corner keeps one column of each stripe.
                ASSERT_EQ(g & 0xFF00FF, x == 7 ? 0xFF0000u & g : 0xFFu & g) << x << ", " << y;
                ASSERT_EQ(hex(p & 0xFF00FF), hex(g & 0xFF00FF)) << x << ", " << y;
            }
        }
}

TEST(ImageNineParts, OnlyTheTilesThatMeetTheClipAreDrawn) {
    // A tiled centre over a million pixels each way, on a paper of 30: the visible tiles keep
    // the phase that starts at the centre's top-left corner.
    auto section = make_section(5, 5, tile_pixel);
    paper p(30, 30);
    // The area runs from -500000 to 500000. Its centre of 999999 pixels holds 333333 tiles in each
    // direction, over a hundred billion in all, so the loop has to start from the clip and not
    // from the area's corner.
    const int32_t far = 500000;
    {
        gool::surface s(p.dc(), false);
        s.draw_image_mode(-far, -far, far, far, section, gool::margins{1, 1, 1, 1}, 0);
    }
    // The margins of 1 leave a 3 x 3 centre in the 5 x 5 image, starting at -far + 1. For x = 0
    // the distance is 499999, which leaves 1 when divided by 3, so source column 2 is expected.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(hex(p.at(x, y)),
                      hex(tile_pixel(1 + modulo(x + far - 1, 3), 1 + modulo(y + far - 1, 3))))
                << x << ", " << y;
}

// A 32-bit image that shows how many scaled copies it holds.
class probe : public gool::dib32 {
public:
    using gool::dib32::dib32;
    // Exposes the number of cached scaled copies, which lets a test tell a draw that scaled first
    // from one that used the image as it is.
    int scaled_count() { return scaled_copies.count(); }
};

TEST(ImageDraw32, ScalingInterpolatesTransparencyOnTheGdiRoad) {
    // Both pixels are black and differ in transparency alone, so over white paper the grey that
    // appears measures the interpolated transparency.
    tool::handle<probe> picture(new probe(2, 1));
    fixtures::set_pixel(*picture, 0, 0, bgrt(0, 0, 0, 0));
    fixtures::set_pixel(*picture, 1, 0, bgrt(0, 0, 0, 255));
    paper p(4, 1);
    {
        gool::surface s(p.dc(), false);
        picture->draw(&s, rect(0, 0, 3, 0), rect(0, 0, 1, 0));
    }
    // The draw left its scaled picture behind for later use. The values below fit a step of half a
    // source pixel: columns 0 to 3 read positions 0, 0.5, 1 and 1.5, the last held at the edge
    // pixel.
    EXPECT_EQ(picture->scaled_count(), 1);
    EXPECT_EQ(p.rgb(0, 0), 0u);
    EXPECT_NEAR(int(p.at(1, 0) & 0xFF), 128, 1); // T 127 over white
    EXPECT_EQ(p.rgb(2, 0), 0xFFFFFFu);
    EXPECT_EQ(p.rgb(3, 0), 0xFFFFFFu);

    // Its own size: no scaled copy.
    tool::handle<probe> same(new probe(3, 3));
    fixtures::paint(*same, [](int, int) { return bgrt(10, 20, 30, 0); });
    paper q(3, 3);
    {
        gool::surface s(q.dc(), false);
        s.draw_image(rect(0, 0, 2, 2), same);
    }
    EXPECT_EQ(same->scaled_count(), 0);
    // The premultiplied copy takes (c x a) >> 8: an opaque channel loses one level.
    EXPECT_EQ(q.rgb(1, 1), bgrt(9, 19, 29, 0));
}

// Two signs tell a plain fill from a blend: the colour arrives exactly, without the level lost
// through the premultiplied copy, and no such copy was made.
TEST(ImageDraw32, AnOpaquePixelStretchedIsOneFill) {
    auto dot = fixtures::solid_dib32(1, 1, bgrt(30, 60, 90, 0));
    paper p(110, 30);
    {
        gool::surface s(p.dc(), false);
        s.draw_image(rect(5, 5, 104, 24), dot);
    }
    EXPECT_EQ(p.changed_from(white), rect(5, 5, 104, 24));
    // The count is needed beside the bounding rectangle, which would look the same if pixels
    // inside it had been missed.
    EXPECT_EQ(p.count([&](int x, int y) { return p.at(x, y) == bgrt(30, 60, 90, 0); }), 100 * 20);
    EXPECT_EQ(dot->premultiplied.ptr(), nullptr); // no AlphaBlend
    // A translucent one goes through AlphaBlend.
    auto glass = fixtures::solid_dib32(1, 1, bgrt(0, 0, 0, 128));
    {
        gool::surface s(p.dc(), false);
        s.draw_image(rect(1, 1, 1, 1), glass);
    }
    // The copy is made on the first draw that needs it, so its presence shows the road taken even
    // for a draw of one pixel at its own size.
    EXPECT_NE(glass->premultiplied.ptr(), nullptr);
    EXPECT_NEAR(int(p.at(1, 1) & 0xFF), 128, 1);
}

TEST(ImageDraw32, DrawingAtAPointWithAnOpacity) {
    auto red = fixtures::solid_dib32(10, 10, bgrt(0, 0, 255, 0));
    // Through a snapshot of the part that can be seen.
    paper p(20, 20);
    {
        gool::surface s(p.dc(), false);
        // Of the 10 x 10 image only 5 x 5 pixels lie on the 20 x 20 paper, which gives the changed
        // rectangle 15 to 19.
        s.draw_image_at(15, 15, red, 128);
        s.draw_image_at(-100000, 3, red, 255); // wholly outside: nothing
    }
    EXPECT_EQ(p.changed_from(white), rect(15, 15, 19, 19));
    // Red over white at half opacity: red is 255 in both and stays, while blue and green fall from
    // 255 to 128.
    EXPECT_EQ(hex(p.at(17, 17)), hex(bgrt(128, 128, 255, 0)));
    // Into a target with alpha.
    auto target = fixtures::solid_dib32(20, 20, bgrt(255, 255, 255, 255));
    {
        gool::dib_surface s(target, false);
        s.draw_image_at(5, 5, red, 255);
    }
    EXPECT_EQ(pixel_at(*target, 6, 6), bgrt(0, 0, 255, 0));
    EXPECT_EQ(pixel_at(*target, 4, 4), bgrt(255, 255, 255, 255));
}

TEST(Section24, BlendWithOpacityMovesTowardsTheSource) {
    // The difference between the images is 100, so the result shows the weight directly, cut to a
    // whole number: 64 of 255 moves it by 25 and 254 by 99. Full opacity must reach 200 exactly,
    // with no level lost.
    struct {
        uint8_t opacity;
        uint8_t expected;
    } table[] = {{0, 100}, {64, 125}, {128, 150}, {254, 199}, {255, 200}};
    auto source = make_section(2, 2, [](int, int) { return bgrt(200, 200, 200, 0); });
    for (const auto& row : table) {
        // Blending writes into the target, so each opacity starts from a new one.
        auto target = make_section(2, 2, [](int, int) { return bgrt(100, 100, 100, 0); });
        EXPECT_TRUE(target->blend_image_opacity(source, row.opacity, point(0, 0)));
        EXPECT_EQ(fixtures::pixel24_at(*target, 1, 1), row.expected * 0x010101u)
            << int(row.opacity);
    }
    auto target = make_section(2, 2, [](int, int) { return bgrt(100, 100, 100, 0); });
    auto bigger = make_section(3, 2, [](int, int) { return bgrt(200, 200, 200, 0); });
    // A source wider than the target is refused as a whole. The check after it shows that the part
    // which would have fitted was not drawn either, and the next blend relies on that untouched
    // 100.
    EXPECT_FALSE(target->blend_image_opacity(bigger, 255, point(0, 0)));
    EXPECT_EQ(fixtures::pixel24_at(*target, 0, 0), 100 * 0x010101u);
    // A source with alpha is weighted by its alpha times the opacity.
    auto glass = fixtures::solid_dib32(2, 2, bgrt(200, 200, 200, 127)); // alpha 128
    EXPECT_TRUE(target->blend_image_opacity(glass, 128, point(0, 0)));
    // Transparency 127 is alpha 128. Taken at opacity 128 that is about 128 x 128 / 255 = 64, and
    // so the step of 25 from the table above.
    EXPECT_EQ(fixtures::pixel24_at(*target, 0, 0), 125 * 0x010101u);
}

TEST(Section24, ScaledCopiesRingOfSixteenAndTheCachedCopy) {
    auto picture = make_section(8, 8, tile_pixel);
    gool::image* first = picture->scaled_copy(gool::size(4, 4), rect(0, 0, 7, 7));
    ASSERT_NE(first, nullptr);
    // The same size and source part give the same pointer, so the second request made no new copy.
    EXPECT_EQ(picture->scaled_copy(gool::size(4, 4), rect(0, 0, 7, 7)), first);
    EXPECT_EQ(first->size(), gool::size(4, 4));
    // Sixteen further sizes, 5 x 3 to 20 x 3, fill the ring and push out the 4 x 4 copy. The first
    // pointer is not used after this, because nothing here keeps that copy alive.
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(picture->scaled_copy(gool::size(5 + i, 3), rect(0, 0, 7, 7)), nullptr);
    // The handle keeps this copy alive after the ring lets go of it. A new copy can then not be
    // placed at the same address, which makes the later comparison of pointers meaningful.
    tool::handle<gool::image> again = picture->scaled_copy(gool::size(4, 4), rect(0, 0, 7, 7));
    EXPECT_EQ(picture->scaled_copy(gool::size(4, 4), rect(0, 0, 7, 7)), again.ptr());
    // The drop of derived copies empties the ring.
    picture->fill_rect(rect(0, 0, 0, 0), 0x00000000);
    EXPECT_NE(picture->scaled_copy(gool::size(4, 4), rect(0, 0, 7, 7)), again.ptr());

    // A second store beside the ring: one copy of the whole image, held in the field scaled and
    // returned again while the size stays the same.
    gool::image* cached = picture->scaled_copy_cached(16, 16);
    EXPECT_EQ(picture->scaled_copy_cached(16, 16), cached);
    EXPECT_EQ(picture->scaled.ptr(), cached);
    // Drawn at another size, the whole image is drawn through that copy.
    paper p(16, 16);
    {
        gool::surface s(p.dc(), false);
        s.draw_image(rect(0, 0, 15, 15), picture);
    }
    // The draw from 8 x 8 to 16 x 16 found the copy already there and did not replace it. The
    // pixel compared below shows that the copy is what reached the paper.
    EXPECT_EQ(picture->scaled.ptr(), cached);
    auto* copy = dynamic_cast<gool::dib_section*>(cached);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(p.rgb(5, 9), fixtures::pixel24_at(*copy, 5, 9));
}

TEST(Section24, KindAnswersCopiesFillsAndConversions) {
    tool::handle<gool::dib_section> picture(new gool::dib_section(5, 3));
    EXPECT_TRUE(picture->is_valid());
    // Five pixels take 15 bytes, and rows are filled up to a multiple of four.
    EXPECT_EQ(picture->stride(), 16);
    EXPECT_EQ(picture->bytes_per_pixel(), 3);
    EXPECT_FALSE(picture->has_alpha_channel());
    EXPECT_FALSE(picture->has_transparency());
    EXPECT_FALSE(picture->is_animated());
    // The top byte 0xFF marks the low byte as an index of a system colour; 5 is COLOR_WINDOW. The
    // other calls here pass plain colours with their transparency in that byte.
    picture->fill_rect(rect(0, 0, 4, 2), 0xFF000005); // a system colour is resolved
    EXPECT_EQ(fixtures::pixel24_at(*picture, 2, 1), fixtures::pixel_of(GetSysColor(COLOR_WINDOW)));
    picture->fill_rect_blend(rect(0, 0, 4, 2), bgrt(0, 0, 0, 255)); // T 255: nothing
    EXPECT_EQ(fixtures::pixel24_at(*picture, 2, 1), fixtures::pixel_of(GetSysColor(COLOR_WINDOW)));
    picture->fill_rect_blend(rect(0, 0, 0, 0), bgrt(10, 20, 30, 0));
    EXPECT_EQ(fixtures::pixel24_at(*picture, 0, 0), bgrt(10, 20, 30, 0));

    tool::handle<gool::dib> copy = picture->copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(fixtures::pixel24_at(*copy, 0, 0), bgrt(10, 20, 30, 0));
    // The conversion returns a bare pointer, which the handle takes over.
    tool::handle<gool::dib32> as32(picture->as_dib32());
    ASSERT_TRUE(as32);
    EXPECT_EQ(pixel_at(*as32, 0, 0), bgrt(10, 20, 30, 0));
    // A zero width still gives an object that can be asked; is_valid carries the failure.
    EXPECT_FALSE(tool::handle<gool::dib_section>(new gool::dib_section(0, 3))->is_valid());

    // Snapshots of a surface's pixels and the adopted section.
    paper p(10, 10);
    fixtures::set_pixel(*p.pixels, 4, 5, bgrt(1, 2, 3, 0));
    {
        gool::surface s(p.dc(), false);
        // The origin is subtracted from the coordinates that follow: left 4 becomes column 2 of
        // the paper, so the pixel set at column 4 appears in column 2 of the snapshot. The 32-bit
        // copy must apply the same shift.
        s.set_origin(2, 0);
        auto snapshot = gool::dib_section::from_surface(&s, rect(4, 5, 7, 6));
        ASSERT_TRUE(snapshot && snapshot->is_valid());
        EXPECT_EQ(snapshot->size(), gool::size(4, 2));
        EXPECT_EQ(fixtures::pixel24_at(*snapshot, 2, 0), bgrt(1, 2, 3, 0));
        auto copy32 = gool::dib32::from_dc(&s, rect(4, 5, 7, 6));
        EXPECT_EQ(pixel_at(*copy32, 2, 0), bgrt(1, 2, 3, 0));
    }
    BITMAPINFO info{};
    // Borrows the 5 x 3 header, so the new section has the layout the adopting call accepts.
    info.bmiHeader = picture->header;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // From here the image owns the bitmap, and the test does not delete it.
    auto adopted = gool::dib_section::from_hbitmap(section);
    EXPECT_TRUE(adopted->is_valid());
    EXPECT_EQ(adopted->size(), gool::size(5, 3));
    // Only the depth changes, which makes the bitmap unfit for a 24-bit image.
    info.bmiHeader.biBitCount = 32;
    HBITMAP wrong = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The image lives until the end of this statement and takes the bitmap with it. Ownership
    // passes even when the bitmap is refused, so a caller must not delete it again.
    EXPECT_FALSE(gool::dib_section::from_hbitmap(wrong)->is_valid());
    EXPECT_EQ(GetObjectType(wrong), 0u); // adopted and deleted
}

TEST(Section24, PrintersGetTheRowsInTheirOrder) {
    // Blue tells the column (0, 50, 100) and red the row (0, 100, 200), so swapped or reversed
    // rows show as a wrong red.
    auto section = make_section(
        3, 3, [](int x, int y) { return bgrt(uint32_t(x * 50), 0, uint32_t(y * 100), 0); });
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 6;
    // A negative height stores the top row first, which lets the reader below find a pixel at (y *
    // 6 + x) * 4.
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP page = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC printer = host_create_printer_dc(page, 300);
    {
        gool::printer_surface s(printer);
        // Three columns and two rows onto 6 x 4 is a plain doubling. Row 3 of the page shows
        // source row 1, red 100; a red of 200 would mean that the third row was taken, as happens
        // when the part is counted from the bottom.
        section->draw(&s, rect(0, 0, 5, 3), rect(0, 0, 2, 1)); // the top two rows, stretched
    }
    auto at = [&](int x, int y) {
        const uint8_t* p = static_cast<uint8_t*>(bits) + (y * 6 + x) * 4;
        return uint32_t(p[0]) | uint32_t(p[2]) << 16;
    };
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(5, 0), 100u);
    EXPECT_EQ(at(0, 3), 100u << 16);
    // The context draws on the page bitmap, so it goes first.
    DeleteDC(printer);
    DeleteObject(page);
}

TEST(DeviceContextFunctions, BlitStretchAlphaBlendAndTopLeftPart) {
    // The translucent draw below needs this function, so it is checked before anything depends on
    // it.
    EXPECT_NE(gool::alpha_blend_function(), nullptr);
    auto section = make_section(4, 4, tile_pixel);
    auto glass = fixtures::solid_dib32(2, 2, bgrt(0, 0, 0, 128));
    paper p(20, 20);
    {
        gool::surface s(p.dc(), false);
        // False is not a refusal here: the pixels at (2, 2) and (0, 6) below show that the
        // stretched image was drawn. The result of this call does not tell whether anything
        // reached the surface, unlike the two that follow.
        EXPECT_FALSE(gool::stretch_dib_to_dc(&s, section, rect(0, 0, 7, 7), rect(0, 0, 3, 3)));
        EXPECT_TRUE(gool::blit_dib_to_dc(&s, section, rect(10, 0, 13, 3), rect(0, 0, 3, 3)));
        EXPECT_TRUE(gool::alpha_blend_whole(&s, glass, rect(0, 10, 3, 13)));
        // Takes as much of the image's top-left corner as the rectangle holds, unscaled: (11, 11)
        // shows source pixel (1, 1), and (12, 12) stays white.
        gool::draw_top_left_part(section, &s, rect(10, 10, 11, 11));
    }
    EXPECT_EQ(p.at(2, 2), tile_pixel(1, 1)); // stretched twice by the nearest pixel
    // Eight rows from four: row 6 shows source row 3. Reversed rows would show row 0 there.
    EXPECT_EQ(p.at(0, 6), tile_pixel(0, 3)); // rows in their order
    EXPECT_EQ(p.at(11, 2), tile_pixel(1, 2));
    EXPECT_NEAR(int(p.at(1, 11) & 0xFF), 128, 1);
    EXPECT_EQ(p.at(11, 11), tile_pixel(1, 1));
    EXPECT_EQ(p.at(12, 12), white);
}

TEST(DeviceBitmaps, DrawBlitAndConvert) {
    tool::handle<gool::ddb> bitmap(new gool::ddb(4, 3));
    ASSERT_NE(bitmap->bitmap, nullptr);
    EXPECT_EQ(bitmap->size(), gool::size(4, 3));
    EXPECT_TRUE(bitmap->has_alpha_channel()); // 32 bits, like the screen
    EXPECT_EQ(bitmap->bytes_per_pixel(), 4);
    EXPECT_FALSE(bitmap->is_valid()); // a device bitmap has no pixel pointer
    {
        // Painted through GDI itself, so the later checks rest on a content that did not pass
        // through the class under test.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap->bitmap);
        RECT all{0, 0, 4, 3};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        // One blue pixel in the corner of a red bitmap shows both the orientation and the scale of
        // the draws below.
        SetPixel(dc, 0, 0, RGB(0, 0, 255));
        // A bitmap can be selected into one device context at a time, so it is released here
        // before the draws below need it.
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    paper p(20, 10);
    {
        gool::surface s(p.dc(), false);
        bitmap->draw(&s, rect(0, 0, 3, 2), rect(0, 0, 3, 2));
        // From 4 x 3 to 8 x 6 each pixel becomes 2 x 2. The blue one covers columns 5 and 6 and
        // rows 0 and 1, so (6, 1) is blue while (8, 4) is red.
        bitmap->draw(&s, rect(5, 0, 12, 5), rect(0, 0, 3, 2)); // stretched
        // The source rectangle is 2 x 2, so columns 14 and 15 change and column 16 stays white.
        bitmap->blit(&s, 14, 0, rect(0, 0, 1, 1));
    }
    EXPECT_EQ(p.at(0, 0), bgrt(255, 0, 0, 0));
    EXPECT_EQ(p.at(1, 1), bgrt(0, 0, 255, 0));
    EXPECT_EQ(p.at(6, 1), bgrt(255, 0, 0, 0));
    EXPECT_EQ(p.at(8, 4), bgrt(0, 0, 255, 0));
    EXPECT_EQ(p.at(14, 0), bgrt(255, 0, 0, 0));
    EXPECT_EQ(p.at(16, 0), white);

    // A 32-bit bitmap becomes a 32-bit image whose fourth byte is read as alpha.
    tool::handle<gool::dib> converted = gool::ddb_to_dib(*bitmap);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->bytes_per_pixel(), 4);
    // GDI's fill leaves the fourth byte at 0. Read as alpha that is fully transparent, hence 255
    // here although the bitmap draws as solid red above.
    EXPECT_EQ(pixel_at(*converted, 1, 1), bgrt(0, 0, 255, 255));
    // A 24-bit one becomes a 24-bit image.
    auto section = make_section(3, 2, tile_pixel);
    BITMAPINFO info{};
    // Only the header is borrowed, to get a 24-bit bitmap of 3 x 2; its pixels are not compared.
    info.bmiHeader = section->header;
    void* bits = nullptr;
    tool::handle<gool::ddb> adopted(
        new gool::ddb(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    // The answer follows the bitmap's own depth: 24 bits leave no room for alpha, while the 32-bit
    // one above has it. The conversion then picks the kind of image by the same depth.
    EXPECT_FALSE(adopted->has_alpha_channel());
    tool::handle<gool::dib> plain = gool::ddb_to_dib(*adopted);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bytes_per_pixel(), 3);
    EXPECT_EQ(plain->size(), gool::size(3, 2));
    tool::handle<gool::dib> same_kind = bitmap->create_same_kind(2, 2);
    ASSERT_TRUE(same_kind);
    // The declared type is the general image, so the cast is what proves that a device bitmap was
    // made.
    EXPECT_NE(dynamic_cast<gool::ddb*>(same_kind.ptr()), nullptr);
}

} // namespace
