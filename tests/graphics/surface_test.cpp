// The drawing surface over a device context: colour forms, fills in every form, bevels,
// gradients, pens and brushes, dotted and dashed edges, pattern fills, the clip stack,
// coordinate mapping, and what attaching and detaching do to the device context.
#include "graphics/gool_surface.h"

#include "platform/user32/user32.h"
#include "tests/graphics/surface_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::bgrt;
using fixtures::black;
using fixtures::hex;
using fixtures::paper;
using fixtures::pixel_of;
using fixtures::white;
using gool::rect;

// The top byte is masked off so that the value compares equal to a resolved, opaque colour.
uint32_t sys(int index) {
    return GetSysColor(index) & 0x00FFFFFF;
}

// Each channel is averaged by itself and rounded down; adding the whole values would carry from
// one channel into the next.
uint32_t average(uint32_t a, uint32_t b) {
    return ((a & 0xFF) + (b & 0xFF)) / 2 | (((a >> 8 & 0xFF) + (b >> 8 & 0xFF)) / 2) << 8 |
           (((a >> 16 & 0xFF) + (b >> 16 & 0xFF)) / 2) << 16;
}

TEST(SurfaceColors, ResolutionTransparencyMixesAndFallbacks) {
    struct {
        uint32_t color, resolved;
        bool transparent;
    } table[] = {
        {0xFF000000, 0xFF000000, true}, // no colour, left as it is
        {0xFFFFFFFF, 0xFFFFFFFF, true}, // the second no-colour sentinel
        {0xFF00000F, sys(COLOR_BTNFACE), false},
        {0xFF00001E, sys(30), false},
        {0xFF00001F, average(sys(COLOR_3DLIGHT), sys(COLOR_WINDOW)), false},
        {0xFF000020, average(sys(COLOR_3DLIGHT), sys(COLOR_BTNFACE)), false},
        {0xFF000021, 0xFF000021, true}, // invert
        {0xFF000022, 0xFF000022, true}, // not a system colour: fully transparent
        {0xFF0000FF, 0xFF0000FF, true},
        {0x800000FF, 0x800000FF, false},
        {0x00123456, 0x00123456, false},
        {0xFE000005, 0xFE000005, false}, // only a top byte of 0xFF names system colours
    };
    for (const auto& row : table) {
        EXPECT_EQ(gool::resolve_color(row.color), row.resolved) << hex(row.color);
        EXPECT_EQ(gool::color_is_transparent(row.color), row.transparent) << hex(row.color);
    }
    // Mixes drop the transparency bytes and resolve system colours first.
    EXPECT_EQ(gool::mix_colors(0x80204060, 0x00406080), 0x00305070u);
    EXPECT_EQ(gool::mix_colors(0xFF000005, 0x00000000), average(sys(COLOR_WINDOW), 0));
    EXPECT_EQ(gool::mix_colors(0x00010101, 0x00020202), 0x00010101u); // floor
    // Only 0xFF000000 falls back.
    EXPECT_EQ(html::color_or(0xFF000000, 0x000000FF), 0x000000FFu);
    EXPECT_EQ(html::color_or(0xFF000000, 0xFF000000), 0xFF000000u);
    EXPECT_EQ(html::color_or(0xFFFFFFFF, 0x000000FF), 0xFFFFFFFFu);
    // A system colour passes through unresolved: the index form comes back, not the colour it
    // stands for.
    EXPECT_EQ(html::color_or(0xFF00000F, 0x000000FF), 0xFF00000Fu);
}

TEST(SurfaceFill, EveryColourFormOverWhite) {
    struct {
        uint32_t color;
        uint32_t inside; // pixel value expected inside the rectangle
    } table[] = {
        {0x800000FF, bgrt(128, 128, 255, 0)}, // red at half opacity: pink
        {0xFE00FF00, bgrt(254, 255, 254, 0)}, // barely visible green
        {0x000000FF, bgrt(0, 0, 255, 0)},
        {0xFF000021, black}, // invert
        {0xFF000022, white}, // nothing
        {0xFF0000FF, white}, // nothing: fully transparent
        {0xFF000000, white}, // no colour
        {0xFFFFFFFF, white}, // no colour
        {0xFF000005, pixel_of(sys(COLOR_WINDOW))},
        {0xFF00000D, pixel_of(sys(COLOR_HIGHLIGHT))},
        {0xFF000020, pixel_of(average(sys(COLOR_3DLIGHT), sys(COLOR_BTNFACE)))},
    };
    // The top byte is transparency, not opacity: 0x80 takes white's blue and green down to 128,
    // 0xFE just to 254. Inverting white gives black. The surface lives in an inner block so that
    // it has detached before the pixels are read.
    for (const auto& row : table) {
        paper p(10, 10);
        {
            gool::surface s(p.dc(), false);
            s.fill_rect(2, 3, 5, 7, row.color);
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Both corners belong to the rectangle: 2 to 5 and 3 to 7 make 4 x 5 pixels.
                bool in = x >= 2 && x <= 5 && y >= 3 && y <= 7;
                ASSERT_EQ(hex(p.at(x, y)), hex(in ? row.inside : white))
                    << hex(row.color) << " at " << x << ", " << y;
            }
    }
}

TEST(SurfaceFill, TranslucentFillsFollowTheVisiblePart) {
    // A rectangle of 200,001 x 200,001 pixels: only the visible part is blended, and the clip
    // narrows it further.
    paper p(40, 30);
    {
        gool::surface s(p.dc(), false);
        s.fill_rect(-100000, -100000, 100000, 100000, 0x800000FF);
    }
    EXPECT_EQ(p.count([&](int x, int y) { return p.at(x, y) == bgrt(128, 128, 255, 0); }), 40 * 30);

    paper q(40, 30);
    {
        gool::surface s(q.dc(), false);
        // With the origin at (100, 0), logical columns 105 to 109 are device columns 5 to 9, the
        // box expected below.
        s.set_origin(100, 0);
        ASSERT_TRUE(s.push_clip(rect(105, 5, 109, 9)));
        s.fill_rect(-100000, -100000, 100000, 100000, 0x800000FF);
        s.pop_clip();
    }
    EXPECT_EQ(q.changed_from(white), rect(5, 5, 9, 9));
    EXPECT_EQ(q.at(7, 7), bgrt(128, 128, 255, 0));
}

TEST(SurfaceFill, BevelsDrawLightThenDarkEdges) {
    paper p(10, 8);
    {
        gool::surface s(p.dc(), false);
        s.draw_3d_rect(0, 0, 9, 7, 0x000000FF, 0x00FF0000, 0x0000FF00);
    }
    uint32_t light = bgrt(0, 0, 255, 0), dark = bgrt(255, 0, 0, 0), fill = bgrt(0, 255, 0, 0);
    // The edges overlap at two corners, so the light loops stop one short: (9, 0) belongs to the
    // right edge and (0, 7) to the bottom one.
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(p.at(x, 0), light) << x; // top edge up to the right edge
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(p.at(0, y), light) << y;
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(p.at(9, y), dark) << y;
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(p.at(x, 7), dark) << x; // the bottom edge comes last
    EXPECT_EQ(p.at(4, 4), fill);

    // No fill keeps the inside; the edges are drawn whatever their colour.
    paper q(6, 6);
    {
        gool::surface s(q.dc(), false);
        // As a fill 0xFF000000 means nothing to paint, but as an edge colour it is taken as system
        // colour 0, which the check of (0, 0) relies on.
        s.draw_3d_rect(0, 0, 5, 5, 0xFF000000, 0xFF000010, 0xFF000000);
    }
    EXPECT_EQ(q.at(2, 2), white);
    EXPECT_EQ(q.rgb(0, 0), pixel_of(sys(0)));
    EXPECT_EQ(q.rgb(5, 5), pixel_of(sys(COLOR_BTNSHADOW)));
}

// Channels within a few levels of each other.
bool near(uint32_t a, uint32_t b, int slack = 3) {
    // The difference has to be signed, because an unsigned one would wrap below zero. The fourth
    // byte is left out.
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        if (d < -slack || d > slack) return false;
    }
    return true;
}

TEST(SurfaceGradient, CornersOpaqueAndTranslucent) {
    const uint32_t red = 0x000000FF, green = 0x0000FF00, blue = 0x00FF0000, grey = 0x00808080;
    paper p(40, 40);
    {
        gool::surface s(p.dc(), false);
        // The corner colours go clockwise from the top left.
        s.gradient_fill(0, 0, 39, 39, red, green, blue, grey);
    }
    EXPECT_EQ(p.at(0, 0), pixel_of(red));
    // A channel changes by about 255 / 40 = 6 levels a pixel, so a far corner's pixel one step
    // short of its end colour is still within 12.
    EXPECT_TRUE(near(p.at(39, 0), pixel_of(green), 12)) << hex(p.at(39, 0));
    EXPECT_TRUE(near(p.at(39, 39), pixel_of(blue), 12)) << hex(p.at(39, 39));
    EXPECT_TRUE(near(p.at(0, 39), pixel_of(grey), 12)) << hex(p.at(0, 39));

    // Equal top and bottom pairs run vertically: every row is one colour.
    paper v(8, 20);
    {
        gool::surface s(v.dc(), false);
        s.gradient_fill(0, 0, 7, 19, red, red, blue, blue);
    }
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(v.at(0, y), v.at(7, y)) << y;
    EXPECT_EQ(v.at(0, 0), pixel_of(red));
    // Twenty rows make steps of about 13 levels, hence the wider slack than above.
    EXPECT_TRUE(near(v.at(0, 19), pixel_of(blue), 14));

    // Translucent corners are blended over what is there.
    paper t(20, 20);
    {
        gool::surface s(t.dc(), false);
        // Four equal corners make a flat colour: blue at half strength over white leaves blue
        // nearly full and halves the other two channels.
        s.gradient_fill(0, 0, 19, 19, 0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000);
    }
    EXPECT_TRUE(near(t.at(0, 0), bgrt(254, 128, 128, 0))) << hex(t.at(0, 0));
    EXPECT_TRUE(near(t.at(19, 19), bgrt(254, 128, 128, 0))) << hex(t.at(19, 19));
}

TEST(SurfaceGradient, TranslucentGradientsKeepTheColoursOfTheWholeRectangle) {
    // Drawn into a narrow paper, the gradient's visible columns are those of the same
    // gradient on a paper wide enough for all of it.
    paper wide(400, 4), narrow(40, 4);
    for (paper* p : {&wide, &narrow}) {
        gool::surface s(p->dc(), false);
        // Origin 180 puts logical column 180 at the narrow paper's column 0, so it sees columns
        // 180 to 219 of 400. A gradient cut first and shaded afterwards would start there with the
        // corner colour instead.
        s.set_origin(p == &narrow ? 180 : 0, 0);
        s.gradient_fill(0, 0, 399, 3, 0x400000FF, 0x40FF0000, 0x40FF0000, 0x400000FF);
    }
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(hex(narrow.at(x, 1)), hex(wide.at(180 + x, 1))) << x;
}

TEST(SurfacePen, NullPenRectangleFillsTheInclusiveRectangle) {
    paper p(20, 20);
    {
        gool::surface s(p.dc(), false);
        s.set_pen(gool::no_color, 1, gool::pen_solid);
        s.set_brush(0x000000FF, gool::hatch_solid);
        // GDI's own Rectangle leaves out the right and bottom edges and loses one more pixel
        // without a pen; the exact count of 10 x 10 = 100 shows that the surface makes up for
        // both.
        s.rectangle(0, 0, 9, 9);
    }
    EXPECT_EQ(p.changed_from(white), rect(0, 0, 9, 9));
    EXPECT_EQ(p.count([&](int x, int y) { return p.at(x, y) == bgrt(0, 0, 255, 0); }), 100);

    // With a pen the outline lies on the inclusive edges.
    paper q(20, 20);
    {
        gool::surface s(q.dc(), false);
        s.set_pen(0xFF000012, 1, gool::pen_solid);
        EXPECT_EQ(s.pen_color(), sys(COLOR_BTNTEXT)); // resolved
        s.set_brush(gool::no_color, gool::hatch_solid);
        s.rectangle(2, 2, 11, 11);
    }
    EXPECT_EQ(q.changed_from(white), rect(2, 2, 11, 11));
    EXPECT_EQ(q.at(6, 6), white); // the null brush leaves the inside
}

TEST(SurfaceBrush, HatchesPaintLinesAndLeaveTheGaps) {
    paper p(16, 16);
    {
        gool::surface s(p.dc(), false);
        s.set_pen(gool::no_color, 1, gool::pen_solid);
        s.set_brush(0x00000000, gool::hatch_horizontal);
        s.rectangle(0, 0, 15, 15);
    }
    int lines = 0;
    for (int y = 0; y < 16; ++y) {
        bool dark = p.at(0, y) == black;
        lines += dark;
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(p.at(x, y), dark ? black : white) << x << ", " << y;
    }
    EXPECT_EQ(lines, 2); // one line every 8 rows; the gaps stay white
}

// The positions of an edge's dashes by the stated steps: the first at the start, n = remaining
// / period middle ones spread by repeated division, the last at the end.
std::vector<bool> dash_model(int64_t start, int64_t end, int64_t dash, int64_t period) {
    std::vector<bool> on(size_t(end - start + 1), false);
    auto mark = [&](int64_t a, int64_t b) {
        // A dash is cut to the edge: with an end of 5 and a dash of 8 the first would otherwise
        // write past the vector.
        for (int64_t x = std::max(a, start); x <= std::min(b, end); ++x)
            on[size_t(x - start)] = true;
    };
    mark(start, start + dash - 1);
    // For end 19, dash 3 and period 5 this leaves 19 - 3 - 5 + 1 = 12, so n = 2 and the middle
    // dashes start at 5 and 5 + 6 = 11. On a short edge it goes negative, as 9 - 3 - 10 + 1 = -3,
    // and just the two end dashes remain.
    int64_t remaining = end - start - dash - period + 1;
    int64_t n = remaining / period;
    int64_t x = start + period;
    for (; n > 0; --n) {
        mark(x, x + dash - 1);
        // Dividing what is left anew at each step spreads the rounding: 37 over 5 dashes gives
        // steps of 7, 7, 7, 8 and 8, where a fixed step of 7 would leave the surplus as one wider
        // gap before the last dash.
        int64_t step = remaining / n;
        x += step;
        remaining -= step;
    }
    mark(end - dash + 1, end);
    return on;
}

TEST(SurfaceDashes, EdgesPutDashesAtBothEndsAndSpreadTheRest) {
    paper p(24, 3);
    {
        gool::surface s(p.dc(), false);
        s.draw_dashed_hline(rect(0, 1, 19, 1), 0x00000000, 3, 5);
    }
    std::vector<int> dark;
    for (int x = 0; x < 24; ++x)
        if (p.at(x, 1) == black) dark.push_back(x);
    EXPECT_EQ(dark, (std::vector<int>{0, 1, 2, 5, 6, 7, 11, 12, 13, 17, 18, 19}));
    EXPECT_EQ(p.at(3, 0), white);

    // The invert colour inverts the same dashes.
    paper inverted(24, 3);
    {
        gool::surface s(inverted.dc(), false);
        // Inverting white gives black, so this row must match the black dashes pixel for pixel.
        s.draw_dashed_hline(rect(0, 1, 19, 1), gool::invert_color, 3, 5);
    }
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(inverted.at(x, 1), p.at(x, 1)) << x;

    struct {
        int end, dash, period;
    } table[] = {{19, 3, 5}, {30, 1, 2}, {47, 4, 7}, {9, 3, 10}, {100, 2, 3}, {5, 8, 2}};
    // The rectangles are two pixels thick: a horizontal edge is looked for in the lower row 1, a
    // vertical one in the left column 0. The table includes an edge shorter than its dash and one
    // with no room for middle dashes.
    for (const auto& row : table) {
        paper h(110, 2), v(2, 110);
        {
            gool::surface s(h.dc(), false);
            s.draw_dashed_hline(rect(0, 0, row.end, 1), 0x00000000, row.dash, row.period);
        }
        {
            gool::surface s(v.dc(), false);
            s.draw_dashed_vline(rect(0, 0, 1, row.end), 0x00000000, row.dash, row.period);
        }
        std::vector<bool> model = dash_model(0, row.end, row.dash, row.period);
        for (int x = 0; x <= row.end; ++x) {
            EXPECT_EQ(h.at(x, 1) == black, model[size_t(x)]) << row.end << "/" << x;
            EXPECT_EQ(v.at(0, x) == black, model[size_t(x)]) << row.end << "/" << x;
        }
    }
}

TEST(SurfaceDashes, NoColourPeriodBelowOneAndLongClippedEdges) {
    paper none(20, 1), solid(20, 1);
    {
        gool::surface s(none.dc(), false);
        s.draw_dashed_hline(rect(0, 0, 19, 0), gool::no_color, 3, 5);
        s.draw_dashed_hline(rect(0, 0, 19, 0), gool::no_color_second, 3, 5);
    }
    EXPECT_EQ(none.changed_from(white), rect());
    {
        gool::surface s(solid.dc(), false);
        // A period of 0 must still give an edge, here an unbroken one with all 20 pixels black.
        s.draw_dashed_hline(rect(0, 0, 19, 0), 0x00000000, 3, 0); // the spacing divides by it
    }
    EXPECT_EQ(solid.count([&](int x, int) { return solid.at(x, 0) == black; }), 20);

    // Two billion pixels of edge seen through 60 of them: the visible dashes are where the
    // stated steps put them.
    const int64_t start = -20000000, end = 2000000000, seen = 1234567;
    paper far(60, 1);
    {
        gool::surface s(far.dc(), false);
        // Logical column 1234567 becomes device column 0, so neither end of the edge is in view
        // and the model can leave out the first and last dash.
        s.set_origin(int32_t(seen), 0);
        s.draw_dashed_hline(rect(int32_t(start), 0, int32_t(end), 0), 0x00000000, 2, 7);
    }
    // The model, walked only as far as the visible pixels.
    int64_t remaining = end - start - 2 - 7 + 1, n = remaining / 7, x = start + 7;
    std::vector<bool> on(60, false);
    // Stopping at the last visible column takes about 3 million steps, where the whole edge has
    // some 288 million. The walk can't begin nearer the visible part, as each step depends on the
    // remainder left by the one before.
    for (; n > 0 && x <= seen + 59; --n) {
        // A dash may be only half in view, so each of its two pixels is tested.
        for (int64_t k = x; k < x + 2; ++k)
            if (k >= seen && k < seen + 60) on[size_t(k - seen)] = true;
        int64_t step = remaining / n;
        x += step;
        remaining -= step;
    }
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(far.at(i, 0) == black, on[size_t(i)]) << i;
}

TEST(SurfacePatterns, HatchedFillColoursEveryOtherPixel) {
    paper p(16, 16);
    {
        gool::surface s(p.dc(), false);
        s.fill_hatched(0x00000000, 0, 0, 15, 15);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(p.at(x, y), (x + y) % 2 == 0 ? black : white) << x << ", " << y;

    // The pattern is anchored at logical (0, 0) and keeps the pixels under its 1 bits.
    paper q(16, 16, bgrt(10, 20, 30, 0));
    {
        gool::surface s(q.dc(), false);
        s.set_origin(1, 0);
        // Device column x is logical x + 1, so the fill covers the whole paper while the pattern
        // shifts: device (0, 0) is logical (1, 0), an odd sum, and keeps its pixel.
        s.fill_hatched(0x000000FF, 1, 0, 16, 15);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(q.at(x, y), (x + 1 + y) % 2 == 0 ? bgrt(0, 0, 255, 0) : bgrt(10, 20, 30, 0))
                << x << ", " << y;
}

TEST(SurfacePatterns, ResizeFrameLiesAroundTheRectangle) {
    paper p(24, 24);
    {
        gool::surface s(p.dc(), false);
        s.fill_pattern_2(0, 2, 0, 6, 6, 17, 17);
    }
    uint32_t highlight = pixel_of(sys(COLOR_HIGHLIGHT));
    // The frame reaches two pixels beyond the rectangle on each side: 6 - 2 = 4 and 17 + 2 = 19.
    EXPECT_EQ(p.changed_from(white), rect(4, 4, 19, 19));
    for (int y = 7; y <= 16; ++y)
        for (int x = 7; x <= 16; ++x)
            ASSERT_EQ(p.at(x, y), white) << x << ", " << y; // inside the bands
    int coloured = p.count([&](int x, int y) { return p.at(x, y) == highlight; });
    // The ring around the white middle has 16 x 16 - 10 x 10 = 156 pixels; the check sets a lower
    // bound, not the pattern's exact count.
    EXPECT_GT(coloured, 30);
}

TEST(SurfaceClip, PushOutsideFailsAndTheStackNests) {
    paper p(10, 10);
    gool::surface s(p.dc(), false);
    // A push that leaves nothing visible fails without saving a level, so it must not be matched
    // by a pop.
    EXPECT_FALSE(s.push_clip(rect(20, 20, 30, 30)));
    EXPECT_EQ(s.saved_levels.size(), 0);
    EXPECT_FALSE(s.pop_clip());

    ASSERT_TRUE(s.push_clip(rect(0, 0, 6, 6)));
    // A nested clip can only narrow: 0 to 6 and 3 to 9 meet in 3 to 6.
    ASSERT_TRUE(s.push_clip(rect(3, 3, 9, 9)));
    EXPECT_EQ(s.saved_levels.size(), 2);
    EXPECT_EQ(s.clip_box(), rect(3, 3, 6, 6));
    // Touching the clip in the single pixel (6, 6) is enough, as its edges are inclusive.
    EXPECT_TRUE(s.rect_visible(6, 6, 8, 8));
    EXPECT_FALSE(s.rect_visible(7, 7, 8, 8));
    s.fill_rect(0, 0, 9, 9, 0x00000000);
    EXPECT_EQ(p.changed_from(white), rect(3, 3, 6, 6));
    EXPECT_TRUE(s.pop_clip());
    EXPECT_EQ(s.clip_box(), rect(0, 0, 6, 6));
    EXPECT_TRUE(s.pop_clip());
    EXPECT_EQ(s.clip_box(), rect(0, 0, 9, 9));
    EXPECT_FALSE(s.pop_clip());
}

TEST(SurfaceMapping, OriginsAndConversions) {
    paper p(30, 20);
    gool::surface s(p.dc(), false);
    EXPECT_EQ(s.get_origin(), gool::point(0, 0));
    s.set_origin(10, 5);
    EXPECT_EQ(s.get_origin(), gool::point(10, 5));
    // Offsetting moves the origin the other way: (10 - 2, 5 - 3) = (8, 2). Device coordinates are
    // logical ones less the origin, so (10, 10) becomes (2, 8) below.
    s.offset_origin(2, 3);
    EXPECT_EQ(s.get_origin(), gool::point(8, 2));
    EXPECT_EQ(s.lp_to_dp_point(gool::point(8, 2)), gool::point(0, 0));
    EXPECT_EQ(s.dp_to_lp_point(gool::point(0, 0)), gool::point(8, 2));
    EXPECT_EQ(s.dp_to_lp_point(1, 1), gool::point(9, 3));
    EXPECT_EQ(s.lp_to_dp_rect(rect(10, 10, 12, 12)), rect(2, 8, 4, 10));
    EXPECT_EQ(s.dp_to_lp_rect(rect(2, 8, 4, 10)), rect(10, 10, 12, 12));
    // Sizes are not moved by the origin.
    EXPECT_EQ(s.lp_to_dp_size(7, 4), gool::size(7, 4));
    // The clip box is in logical coordinates: the 30 x 20 paper runs from (8, 2) to (8 + 29, 2 +
    // 19).
    EXPECT_EQ(s.clip_box(), rect(8, 2, 37, 21));
    EXPECT_EQ(s.paint_band(), gool::range(INT32_MIN, INT32_MAX));
    EXPECT_FALSE(s.is_layered());
    EXPECT_FALSE(s.is_printer());
    EXPECT_EQ(s.printer_data(), 0u);
    EXPECT_EQ(s.target_image(), nullptr);
    EXPECT_FALSE(s.target_has_alpha());
    EXPECT_EQ(s.is_buffered(), 0);
    EXPECT_EQ(gool::surface(p.dc(), true).is_buffered(), 1);
}

TEST(SurfaceLifecycle, DetachGivesTheDeviceContextBackWhatItHad) {
    paper p(20, 20);
    HDC dc = p.dc();
    HPEN own_pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH own_brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT own_font = CreateFontA(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    // Everything is set before the surface attaches, so that a restore to stock objects or
    // defaults would be noticed below.
    SelectObject(dc, own_pen);
    SelectObject(dc, own_brush);
    SelectObject(dc, own_font);
    SetTextAlign(dc, TA_RIGHT);
    SetWindowOrgEx(dc, 3, 4, nullptr);
    HGDIOBJ surface_pen, surface_brush;
    {
        gool::surface s(dc, false);
        EXPECT_EQ(GetTextAlign(dc), UINT(TA_BASELINE));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(DEFAULT_GUI_FONT));
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        // The surface takes over the origin it finds, unlike the pen, brush and font, which it
        // replaces.
        EXPECT_EQ(s.get_origin(), gool::point(3, 4));
        s.select_font(fixtures::test_face(16));
        s.set_origin(-7, -7);
        // Both clips are left on the stack, so that detaching has to pop them.
        ASSERT_TRUE(s.push_clip(rect(0, 0, 2, 2)));
        ASSERT_TRUE(s.push_clip(rect(0, 0, 1, 1)));
        s.set_pen(0x000000FF, 2, gool::pen_dash);
        s.set_brush(0x0000FF00, gool::hatch_cross);
        // The handles are noted while selected, to be asked about once the surface has gone.
        surface_pen = GetCurrentObject(dc, OBJ_PEN);
        surface_brush = GetCurrentObject(dc, OBJ_BRUSH);
    }
    EXPECT_EQ(GetTextAlign(dc), UINT(TA_RIGHT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), own_pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), own_brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), own_font);
    POINT origin;
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 3);
    EXPECT_EQ(origin.y, 4);
    RECT box;
    GetClipBox(dc, &box);
    // A RECT's right edge is exclusive, so the difference is the paper's full width with no + 1.
    EXPECT_EQ(box.right - box.left, 20);       // every clip popped
    EXPECT_EQ(GetObjectType(surface_pen), 0u); // the surface's own objects are deleted
    EXPECT_EQ(GetObjectType(surface_brush), 0u);
    // An object must be out of the device context before DeleteObject, so stock objects take the
    // places first.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(own_pen);
    DeleteObject(own_brush);
    DeleteObject(own_font);
}

TEST(SurfaceLifecycle, ANullDeviceContextIsTheScreensAndReleased) {
    HDC screen;
    {
        gool::surface s(nullptr, false);
        // The handle is copied out because the surface is gone when its release is checked.
        screen = s.dc;
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(s.owns_dc);
        EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
        s.fill_rect(0, 0, 9, 9, 0x800000FF); // the screen has no pixels: nothing happens
    }
    EXPECT_EQ(GetObjectType(screen), 0u);
}

} // namespace
