// The vector canvas's target, transforms, paths and shapes, rendered into small buffers and
// checked pixel by pixel.
#include "graphics/canvas/agg2d.h"

#include "graphics/gool_dib.h"
#include "tests/graphics/agg2d_test_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using agg2d_test::canvas;
using agg2d_test::near;
using agg2d_test::pixel;

bool is_opaque_rgb(pixel p, int r, int g, int b) {
    return p.a == 255 && p.r == r && p.g == g && p.b == b;
}

TEST(Agg2dTarget, AttachFillsWhiteAndOutlinesBlack) {
    canvas c;
    c.gfx.rectangle(10.5, 10.5, 50.5, 50.5);
    EXPECT_TRUE(is_opaque_rgb(c.at(30, 30), 255, 255, 255));
    EXPECT_TRUE(is_opaque_rgb(c.at(12, 30), 255, 255, 255));
    // The one-pixel outline is centred on the pixel centres 10.5 and 50.5.
    EXPECT_TRUE(is_opaque_rgb(c.at(10, 30), 0, 0, 0));
    EXPECT_TRUE(is_opaque_rgb(c.at(50, 30), 0, 0, 0));
    EXPECT_TRUE(is_opaque_rgb(c.at(30, 10), 0, 0, 0));
    EXPECT_TRUE(is_opaque_rgb(c.at(30, 50), 0, 0, 0));
    EXPECT_EQ(c.at(5, 5).a, 0);
    EXPECT_EQ(c.at(55, 30).a, 0);
}

TEST(Agg2dTarget, NothingIsDrawnBeforeAttach) {
    agg2d_test::canvas_buffer buffer(16, 16);
    agg2d gfx;
    gfx.rectangle(0, 0, 16, 16);
    EXPECT_EQ(buffer.covered(), 0);
}

TEST(Agg2dTarget, NegativeStrideAddressesRowsBottomUp) {
    // A bottom-up buffer: the top row lies last in memory.
    agg2d_test::canvas_buffer buffer(16, 16);
    agg2d gfx;
    gfx.attach(buffer.bytes.data(), 16, 16, -buffer.stride());
    gfx.no_line();
    gfx.rectangle(0, 0, 16, 4);
    for (int memory_row = 0; memory_row < 16; ++memory_row)
        EXPECT_EQ(buffer.at(8, memory_row).a, memory_row >= 12 ? 255 : 0) << memory_row;
}

TEST(Agg2dTarget, AttachesToABottomUpImageThroughItsSignedStride) {
    tool::handle<gool::dib32> picture(new gool::dib32(20, 10));
    ASSERT_NE(picture->bits, nullptr);
    std::fill(picture->bits, picture->bits + picture->byte_size(), uint8_t(0));
    agg2d gfx;
    gfx.attach(picture->bits, 20, 10, picture->signed_stride());
    gfx.no_line();
    gfx.fill_color_rgba(255, 0, 0);
    gfx.rectangle(0, 0, 20, 3); // the top three rows on the screen
    for (int y = 0; y < 10; ++y) {
        const uint8_t* p = picture->row(y) + 4 * 7;
        EXPECT_EQ(p[2], y < 3 ? 255 : 0) << y;
        EXPECT_EQ(p[3], y < 3 ? 255 : 0) << y; // alpha while the canvas is attached
    }
}

TEST(Agg2dTarget, ClipBoxLimitsDrawingAndInClipBoxFollowsTransform) {
    canvas c;
    c.gfx.no_line();
    c.gfx.clip_box(8, 8, 20.7, 40);
    c.gfx.rectangle(0, 0, 64, 64);
    EXPECT_EQ(c.at(7, 20).a, 0);
    EXPECT_EQ(c.at(8, 20).a, 255);
    EXPECT_TRUE(near(c.at(20, 20).a, 179, 1)); // the rasterizer clips at 20.7
    EXPECT_EQ(c.at(21, 20).a, 0);
    EXPECT_TRUE(c.gfx.in_clip_box(20.9, 30));
    EXPECT_FALSE(c.gfx.in_clip_box(21, 30));
    c.gfx.translate(10, 0);
    EXPECT_FALSE(c.gfx.in_clip_box(15, 30));

    canvas outside;
    outside.gfx.clip_box(100, 100, 200, 200);
    outside.gfx.rectangle(0, 0, 64, 64);
    EXPECT_EQ(outside.covered(), 0);

    canvas reset;
    reset.gfx.clip_box(0, 0, 10, 10);
    reset.gfx.reset_clip();
    reset.gfx.no_line();
    reset.gfx.rectangle(0, 0, 64, 64);
    EXPECT_EQ(reset.covered(), 64 * 64);
    EXPECT_EQ(reset.gfx.clip_box().x2, 10); // the stored box stays
}

TEST(Agg2dTransform, RotationActsAboutTheTranslatedOrigin) {
    canvas c;
    c.gfx.no_line();
    c.gfx.translate(32, 32);
    c.gfx.rotate(agg2d::pi / 2);
    // (x, y) becomes (32 - y, 32 + x): the bar along x turns to run down from (32, 32).
    c.gfx.rectangle(0, 0, 20, 4);
    EXPECT_EQ(c.at(30, 45).a, 255);
    EXPECT_EQ(c.at(29, 34).a, 255);
    EXPECT_EQ(c.at(45, 34).a, 0);
    EXPECT_EQ(c.at(34, 45).a, 0);
}

TEST(Agg2dTransform, LengthsAndPointsMapBothWays) {
    canvas c;
    c.gfx.translate(5, 7);
    c.gfx.scale(2, 2);
    double x = 1, y = 1;
    c.gfx.world_to_screen_point(x, y);
    EXPECT_DOUBLE_EQ(x, 7);
    EXPECT_DOUBLE_EQ(y, 9);
    c.gfx.screen_to_world_point(x, y);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    EXPECT_NEAR(c.gfx.world_to_screen_length(3), 6, 1e-6);
    EXPECT_NEAR(c.gfx.screen_to_world_length(6), 3, 1e-6);
}

TEST(Agg2dTransform, ViewportMapsTheWorldRectangle) {
    canvas stretch;
    stretch.gfx.viewport(0, 0, 10, 20, 0, 0, 64, 64, 0, 0);
    double x = 10, y = 20;
    stretch.gfx.world_to_screen_point(x, y);
    EXPECT_NEAR(x, 64, 1e-9);
    EXPECT_NEAR(y, 64, 1e-9);

    // xMid-yMid, meet: the scale is 64 / 20 on both axes, centred horizontally.
    canvas meet;
    meet.gfx.viewport(0, 0, 10, 20, 0, 0, 64, 64, 5, 0);
    x = 0;
    y = 0;
    meet.gfx.world_to_screen_point(x, y);
    EXPECT_NEAR(x, 16, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);

    // xMax-yMax, slice: the scale is 64 / 10, the world's bottom-right on the screen's.
    canvas slice;
    slice.gfx.viewport(0, 0, 10, 20, 0, 0, 64, 64, 9, 1);
    x = 10;
    y = 20;
    slice.gfx.world_to_screen_point(x, y);
    EXPECT_NEAR(x, 64, 1e-9);
    EXPECT_NEAR(y, 64, 1e-9);
}

TEST(Agg2dPath, MoveRelAfterCloseStartsFromTheClosedSubPath) {
    canvas c;
    c.gfx.no_line();
    c.gfx.reset_path();
    c.gfx.move_to(10, 10);
    c.gfx.line_to(20, 10);
    c.gfx.line_to(20, 20);
    c.gfx.close_polygon();
    c.gfx.move_rel(30, 0); // (40, 10), not (50, 20)
    c.gfx.line_rel(10, 0);
    c.gfx.line_rel(0, 10);
    c.gfx.close_polygon();
    c.gfx.draw_path(agg2d::FILL_ONLY);
    EXPECT_EQ(c.at(18, 12).a, 255);
    EXPECT_EQ(c.at(48, 12).a, 255);
    EXPECT_EQ(c.at(57, 22).a, 0); // where a move relative to (20, 20) would have put it
}

TEST(Agg2dPath, RelativeFormsAfterACloseOrAShape) {
    agg2d gfx;
    double x, y;
    gfx.move_to(10, 30);
    gfx.line_to(20, 30);
    gfx.close_polygon();
    gfx.path().vertices().last_vertex(&x, &y);
    EXPECT_EQ(x, 10); // the close vertex carries the sub-path start
    EXPECT_EQ(y, 30);
    gfx.line_rel(5, 6); // absolute after a close
    gfx.path().vertices().last_vertex(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    gfx.line_rel(1, 1); // relative after a drawing vertex
    gfx.path().vertices().last_vertex(&x, &y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 7);

    gfx.reset_path();
    gfx.add_ellipse(agg2d::CCW, 30, 30, 5, 5);
    gfx.move_rel(3, 4); // the ellipse's close vertex carries the origin
    gfx.path().vertices().last_vertex(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);

    gfx.reset_path();
    gfx.add_rectangle(1, 1, 9, 9);
    gfx.quadratic_curve_rel(2, 2, 4, 4);
    gfx.path().vertices().last_vertex(&x, &y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4);
}

TEST(Agg2dPath, SvgArcsFollowTheArcRules) {
    agg2d gfx;
    double x, y;
    gfx.arc_to(false, true, 10, 10, 0, 20, 20); // no current point: a move to the end
    EXPECT_EQ(gfx.path().total_vertices(), 1u);
    EXPECT_EQ(gfx.path().vertices().last_vertex(&x, &y), unsigned(agg::path_cmd_move_to));
    gfx.arc_to(false, true, 0, 10, 0, 30, 20); // a zero radius gives a line
    EXPECT_EQ(gfx.path().vertices().last_vertex(&x, &y), unsigned(agg::path_cmd_line_to));
    unsigned before = gfx.path().total_vertices();
    gfx.arc_to(false, true, 10, 10, 0, 30, 20); // coinciding end points add nothing
    EXPECT_EQ(gfx.path().total_vertices(), before);
    gfx.arc_rel(false, true, 1, 1, 0, 20, 0); // radii too small are scaled up
    gfx.path().vertices().last_vertex(&x, &y);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);
    EXPECT_GT(gfx.path().total_vertices(), before + 2);
}

TEST(Agg2dShapes, RoundedRectRadiiShrinkTogetherWhenTheirSumsExceedASide) {
    // All radii 40 on a 40-square: halved to a circle of radius 20.
    canvas circle;
    circle.gfx.no_line();
    circle.gfx.rounded_rect_8(10, 10, 50, 50, 40, 40, 40, 40, 40, 40, 40, 40);
    EXPECT_EQ(circle.at(12, 12).a, 0);
    EXPECT_EQ(circle.at(14, 14).a, 0);
    EXPECT_EQ(circle.at(17, 17).a, 255);
    EXPECT_EQ(circle.at(30, 11).a, 255);

    // Corner 1 of 60 against sides of 40: every radius scales by 40 / 70, so the corner-2
    // radius of 10 becomes 5.7 and the pixel at (47.5, 12.5) lies inside that corner.
    canvas scaled;
    scaled.gfx.no_line();
    scaled.gfx.rounded_rect_8(10, 10, 50, 50, 60, 60, 10, 10, 10, 10, 10, 10);
    EXPECT_EQ(scaled.at(47, 12).a, 255);
    EXPECT_EQ(scaled.at(49, 10).a, 0);
    EXPECT_EQ(scaled.at(14, 14).a, 0);

    // Normalised corners: x2 < x1 and y2 < y1 give the same shape.
    canvas swapped;
    swapped.gfx.no_line();
    swapped.gfx.rounded_rect_8(50, 50, 10, 10, 60, 60, 10, 10, 10, 10, 10, 10);
    EXPECT_EQ(swapped.bytes, scaled.bytes);
}

TEST(Agg2dShapes, NegativeRadiiGiveSquareCorners) {
    canvas c;
    c.gfx.no_line();
    c.gfx.rounded_rect_8(10, 10, 50, 50, -5, -5, -5, -5, -5, -5, -5, -5);
    EXPECT_EQ(c.at(10, 10).a, 255);
    EXPECT_EQ(c.at(49, 49).a, 255);
    EXPECT_EQ(c.at(9, 10).a, 0);

    canvas mixed;
    mixed.gfx.no_line();
    mixed.gfx.rounded_rect_4(10, 10, 50, 50, -3, -3, 12, 12);
    EXPECT_EQ(mixed.at(10, 10).a, 255); // corners 1 and 2 square
    EXPECT_EQ(mixed.at(49, 10).a, 255);
    EXPECT_EQ(mixed.at(10, 49).a, 0); // corners 3 and 4 rounded
    EXPECT_EQ(mixed.at(49, 49).a, 0);
}

TEST(Agg2dShapes, StarWithNoRaysDrawsNothing) {
    for (int rays : {0, -3}) {
        canvas c;
        c.gfx.star(rays, 32, 32, 10, 30, 0);
        EXPECT_EQ(c.covered(), 0) << rays;
        EXPECT_EQ(c.gfx.path().total_vertices(), 0u) << rays;
    }
    canvas five;
    five.gfx.no_line();
    five.gfx.star(5, 32, 32, 10, 30, -agg2d::pi / 2);
    EXPECT_EQ(five.at(32, 32).a, 255);
    EXPECT_EQ(five.at(32, 8).a, 255); // the upward ray
    EXPECT_EQ(five.at(32, 60).a, 0);  // between two lower rays
    EXPECT_EQ(five.gfx.path().total_vertices(), 11u);
}

TEST(Agg2dShapes, StrokesFollowWidthCapAndJoin) {
    canvas butt;
    EXPECT_TRUE(butt.gfx.set_line_cap(agg2d::CAP_BUTT));
    butt.gfx.line_width(6);
    butt.gfx.line(20, 32, 40, 32);
    EXPECT_EQ(butt.at(30, 29).a, 255);
    EXPECT_EQ(butt.at(30, 34).a, 255);
    EXPECT_EQ(butt.at(30, 35).a, 0);
    EXPECT_EQ(butt.at(18, 32).a, 0);

    canvas square;
    EXPECT_TRUE(square.gfx.set_line_cap(agg2d::CAP_SQUARE));
    square.gfx.line_width(6);
    square.gfx.line(20, 32, 40, 32);
    EXPECT_EQ(square.at(18, 32).a, 255);
    EXPECT_EQ(square.at(17, 29).a, 255); // square corners reach (17, 29)

    canvas round;
    round.gfx.line_width(6);
    round.gfx.line(20, 32, 40, 32);
    EXPECT_EQ(round.at(18, 32).a, 255);
    EXPECT_LT(round.at(17, 29).a, 128);

    // A stroke scales with the transform.
    canvas scaled;
    scaled.gfx.scale(2, 2);
    scaled.gfx.line_width(3);
    scaled.gfx.line(10, 16, 20, 16);
    EXPECT_EQ(scaled.at(30, 29).a, 255);
    EXPECT_EQ(scaled.at(30, 34).a, 255);
    EXPECT_EQ(scaled.at(30, 35).a, 0);

    canvas none;
    none.gfx.line_width(0);
    none.gfx.line(10, 16, 50, 16);
    EXPECT_EQ(none.covered(), 0);

    // A miter join reaches the corner of a right angle, a bevel cuts it.
    double corner[] = {16, 48, 16, 16, 48, 16};
    canvas miter;
    miter.gfx.line_width(8);
    ASSERT_TRUE(miter.gfx.set_line_join(agg2d::JOIN_MITER));
    miter.gfx.polyline(corner, 3, agg2d::OPEN);
    EXPECT_EQ(miter.at(12, 12).a, 255);
    canvas bevel;
    bevel.gfx.line_width(8);
    ASSERT_TRUE(bevel.gfx.set_line_join(agg2d::JOIN_BEVEL));
    bevel.gfx.polyline(corner, 3, agg2d::OPEN);
    EXPECT_EQ(bevel.at(12, 12).a, 0);

    EXPECT_FALSE(bevel.gfx.set_line_join(9));
    EXPECT_FALSE(bevel.gfx.set_line_cap(-1));
    EXPECT_EQ(bevel.gfx.line_join(), agg2d::JOIN_BEVEL);
}

TEST(Agg2dShapes, EllipsesArcsPolygonsAndEvenOdd) {
    canvas ellipse;
    ellipse.gfx.no_line();
    ellipse.gfx.ellipse(32, 32, 20, 10);
    EXPECT_EQ(ellipse.at(32, 32).a, 255);
    EXPECT_EQ(ellipse.at(50, 32).a, 255);
    EXPECT_EQ(ellipse.at(32, 45).a, 0);

    canvas arc;
    arc.gfx.line_width(2);
    arc.gfx.arc(32, 32, 20, 20, 0, agg2d::pi / 2); // stroked, from 3 o'clock down to 6
    EXPECT_EQ(arc.at(32, 32).a, 0);
    EXPECT_GT(arc.at(52, 32).a, 0);
    EXPECT_GT(arc.at(32, 52).a, 0);
    EXPECT_EQ(arc.at(12, 32).a, 0);

    // Two nested squares: non-zero winding fills both, even-odd leaves a hole.
    double outer_inner[] = {8, 8, 56, 8, 56, 56, 8, 56};
    canvas nonzero, evenodd;
    for (canvas* c : {&nonzero, &evenodd}) {
        c->gfx.no_line();
        c->gfx.set_even_odd(c == &evenodd);
        c->gfx.reset_path();
        c->gfx.add_rectangle(8, 8, 56, 56);
        c->gfx.add_rectangle(20, 20, 44, 44);
        c->gfx.draw_path(agg2d::FILL_ONLY);
    }
    EXPECT_EQ(nonzero.at(32, 32).a, 255);
    EXPECT_EQ(evenodd.at(32, 32).a, 0);
    EXPECT_EQ(evenodd.at(12, 12).a, 255);

    canvas polygon;
    polygon.gfx.no_line();
    polygon.gfx.polygon(outer_inner, 4);
    EXPECT_EQ(polygon.at(32, 32).a, 255);
    canvas empty;
    empty.gfx.polygon(outer_inner, 0);
    empty.gfx.polygon(nullptr, 4);
    EXPECT_EQ(empty.covered(), 0);
}

TEST(Agg2dShapes, DrawPathModes) {
    canvas c;
    c.gfx.line_color_rgba(255, 0, 0);
    c.gfx.fill_color_rgba(0, 0, 255);
    c.gfx.line_width(4);
    c.gfx.reset_path();
    c.gfx.add_rectangle(10, 10, 30, 30);
    c.gfx.draw_path(agg2d::FILL_BY_LINE_COLOR);
    EXPECT_TRUE(is_opaque_rgb(c.at(20, 20), 255, 0, 0));
    EXPECT_EQ(c.at(9, 20).a, 0); // not stroked
    c.gfx.draw_path(agg2d::FILL_ONLY);
    EXPECT_TRUE(is_opaque_rgb(c.at(20, 20), 0, 0, 255));
    c.gfx.draw_path(agg2d::STROKE_ONLY);
    EXPECT_TRUE(is_opaque_rgb(c.at(9, 20), 255, 0, 0));
    EXPECT_TRUE(is_opaque_rgb(c.at(20, 20), 0, 0, 255));
    std::vector<uint8_t> before = c.bytes;
    c.gfx.draw_path(7);
    EXPECT_EQ(c.bytes, before);
}

TEST(Agg2dShapes, NonFiniteInputDrawsNothing) {
    const double nan = std::nan("");
    canvas c;
    c.gfx.rectangle(10, 10, nan, 30);
    c.gfx.line_width(INFINITY);
    c.gfx.line(0, 0, 60, 60);
    c.gfx.line_width(1);
    c.gfx.scale(nan, 1);
    c.gfx.rectangle(10, 10, 30, 30);
    EXPECT_EQ(c.covered(), 0);
    canvas huge;
    huge.gfx.star(1 << 30, 32, 32, 10, 20, 0);
    EXPECT_EQ(huge.covered(), 0);
    canvas far;
    far.gfx.no_line();
    far.gfx.rectangle(-1e12, -1e12, 1e12, 1e12);
    EXPECT_EQ(far.covered(), 64 * 64);
}

TEST(Agg2dSettings, BlendModeOutsideTheTableIsRefused) {
    agg2d gfx;
    EXPECT_EQ(gfx.blend_mode(), agg2d::BLEND_ALPHA);
    EXPECT_TRUE(gfx.set_blend_mode(agg2d::BLEND_XOR));
    for (int mode : {-1, 29, 1000})
        EXPECT_FALSE(gfx.set_blend_mode(mode)) << mode;
    EXPECT_EQ(gfx.blend_mode(), agg2d::BLEND_XOR);
    EXPECT_TRUE(gfx.set_blend_mode(agg2d::BLEND_INVERT_RGB));
    EXPECT_TRUE(gfx.set_blend_mode(agg2d::BLEND_ALPHA));
}

TEST(Agg2dSettings, MasterAlphaAndGammaShapeTheCoverage) {
    canvas c;
    c.gfx.no_line();
    c.gfx.set_master_alpha(0.5);
    c.gfx.update_gamma();
    c.gfx.rectangle(0, 0, 32, 64);
    // gamma[255] = trunc(255 x 0.5 + 0.5) = 128
    EXPECT_EQ(c.at(10, 10).a, 128);
    EXPECT_TRUE(near(c.at(10, 10).r, 128, 1));

    // With gamma 2 a half-covered pixel (coverage 128) gets 255 x (128 / 255)^2 = 64.
    canvas g;
    g.gfx.no_line();
    g.gfx.set_anti_alias_gamma(2);
    g.gfx.update_gamma();
    g.gfx.rectangle(0, 0, 10.5, 64);
    EXPECT_EQ(g.at(5, 5).a, 255);
    EXPECT_TRUE(near(g.at(10, 5).a, 64, 1)) << g.at(10, 5).a;

    // attach resets both to a linear table.
    g.gfx.attach(g.bytes.data(), 64, 64, g.stride());
    g.gfx.no_line();
    g.gfx.rectangle(20, 0, 30.5, 64);
    EXPECT_TRUE(near(g.at(30, 5).a, 128, 1)) << g.at(30, 5).a;
}

TEST(Agg2dState, RestoreReappliesClipStrokeRuleBlendAndGamma) {
    canvas c;
    c.gfx.clip_box(0, 0, 32, 64);
    c.gfx.line_width(6);
    EXPECT_TRUE(c.gfx.set_line_cap(agg2d::CAP_BUTT));
    EXPECT_TRUE(c.gfx.set_line_join(agg2d::JOIN_BEVEL));
    c.gfx.set_even_odd(true);
    c.gfx.set_master_alpha(0.5);
    c.gfx.update_gamma();
    EXPECT_TRUE(c.gfx.set_blend_mode(agg2d::BLEND_XOR));
    c.gfx.translate(2, 0);
    agg2d::state saved;
    c.gfx.save_state(saved);

    c.gfx.reset_clip();
    c.gfx.line_width(1);
    EXPECT_TRUE(c.gfx.set_line_cap(agg2d::CAP_SQUARE));
    EXPECT_TRUE(c.gfx.set_line_join(agg2d::JOIN_ROUND));
    c.gfx.set_even_odd(false);
    c.gfx.set_master_alpha(1);
    c.gfx.update_gamma();
    EXPECT_TRUE(c.gfx.set_blend_mode(agg2d::BLEND_ALPHA));
    c.gfx.scale(3, 3);
    c.gfx.viewport(0, 0, 1, 1, 0, 0, 2, 2, 0, 0);
    c.gfx.restore_state(saved);

    EXPECT_EQ(c.gfx.line_width(), 6);
    EXPECT_EQ(c.gfx.line_cap(), agg2d::CAP_BUTT);
    EXPECT_EQ(c.gfx.blend_mode(), agg2d::BLEND_XOR);
    double x = 0, y = 0;
    c.gfx.world_to_screen_point(x, y);
    EXPECT_EQ(x, 2);

    // Even-odd, clip, transform and master alpha: the nested squares leave a hole, nothing
    // right of x = 32, and the fill is XOR-ed at half alpha onto the transparent buffer.
    c.gfx.no_line();
    c.gfx.fill_color_rgba(255, 255, 255);
    c.gfx.reset_path();
    c.gfx.add_rectangle(-2, 4, 60, 60);
    c.gfx.add_rectangle(8, 20, 20, 40);
    c.gfx.draw_path(agg2d::FILL_ONLY);
    EXPECT_EQ(c.at(16, 30).a, 0);
    EXPECT_EQ(c.at(40, 10).a, 0);
    EXPECT_EQ(c.at(2, 10).a, 128);
    // XOR of the same half-alpha fill again keeps Sa + Da - 2 Sa Da = 0.5 (plain alpha
    // blending would give 0.75).
    c.gfx.draw_path(agg2d::FILL_ONLY);
    EXPECT_TRUE(near(c.at(2, 10).a, 128, 1)) << c.at(2, 10).a;

    // The stroker got the width, cap and join back: a butt-capped bar of 6 pixels.
    canvas s;
    s.gfx.line_width(6);
    EXPECT_TRUE(s.gfx.set_line_cap(agg2d::CAP_BUTT));
    agg2d::state stroke_state;
    s.gfx.save_state(stroke_state);
    s.gfx.line_width(1);
    EXPECT_TRUE(s.gfx.set_line_cap(agg2d::CAP_ROUND));
    s.gfx.restore_state(stroke_state);
    s.gfx.line(20, 32, 40, 32);
    EXPECT_EQ(s.at(30, 29).a, 255);
    EXPECT_EQ(s.at(18, 32).a, 0);
}

TEST(Agg2dState, RestoredPaintsShareTheirGradients) {
    agg2d gfx;
    gfx.linear_gradient(agg2d::FILL_PAINT, agg2d::color(0, 0, 0), agg2d::color(255, 255, 255), 0, 0,
                        10, 0);
    agg2d::gradient* g = gfx.fill_paint().gradient_ref;
    agg2d::state saved;
    gfx.save_state(saved);
    EXPECT_EQ(g->ref_count(), 2);
    gfx.fill_color_rgba(1, 2, 3);
    EXPECT_EQ(g->ref_count(), 1);
    gfx.restore_state(saved);
    EXPECT_EQ(gfx.fill_paint().gradient_ref.ptr(), g);
    EXPECT_EQ(gfx.fill_paint().kind(), agg2d::PAINT_LINEAR);
    EXPECT_EQ(g->ref_count(), 2);
}

} // namespace
