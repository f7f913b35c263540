// The vector canvas's paints: two-colour gradient tables, the gradient kinds and spreads under
// transforms, opacity, and the 28 composition operations by blend-mode number.
#include "graphics/canvas/agg2d.h"

#include "tests/graphics/agg2d_test_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using agg2d_test::canvas;
using agg2d_test::near;
using agg2d_test::pixel;
using color = agg2d::color;

const agg2d::gradient& fill_gradient(const agg2d& gfx) {
    return *gfx.fill_paint().gradient_ref;
}

TEST(Agg2dGradientTable, TwoColourTableUsesTheCanvasBlendFormula) {
    agg2d gfx;
    // Red rises, green falls: the falling channel exercises the unsigned wrap of the formula.
    gfx.linear_gradient(agg2d::FILL_PAINT, color(0, 255, 10, 255), color(255, 0, 10, 255), 0, 0, 10,
                        0);
    const agg2d::gradient& g = fill_gradient(gfx);
    EXPECT_EQ(g.kind, agg2d::PAINT_LINEAR);
    EXPECT_EQ(g.spread, agg2d::SPREAD_PAD);
    // Profile 1: entries 0 and 1 are c1, the blend runs from 1 to 254 by (i - 1) / 254, 255 is c2.
    struct entry {
        int index, red, green;
    };
    const entry entries[] = {
        {0, 0, 255},     {1, 0, 255}, {64, 62, 192}, // w = trunc(63 / 254 x 256 + 0.5) = 63
        {128, 127, 127}, // w = 128: the halves round down both ways (a rounding lerp gives 128)
        {254, 254, 0},   // w = 255
        {255, 255, 0},
    };
    for (const entry& e : entries) {
        EXPECT_EQ(g.colors[e.index].r, e.red) << e.index;
        EXPECT_EQ(g.colors[e.index].g, e.green) << e.index;
        EXPECT_EQ(g.colors[e.index].b, 10) << e.index;
        EXPECT_EQ(g.colors[e.index].a, 255) << e.index;
    }

    // Profile 0.5 narrows the blend to entries 65..190.
    gfx.radial_gradient(agg2d::LINE_PAINT, color(0, 0, 0, 0), color(255, 255, 255, 255), 0, 0, 5,
                        0.5);
    const agg2d::gradient& narrow = *gfx.line_paint().gradient_ref;
    EXPECT_EQ(narrow.kind, agg2d::PAINT_RADIAL);
    EXPECT_EQ(narrow.colors[64].a, 0);
    EXPECT_EQ(narrow.colors[65].a, 0);
    EXPECT_EQ(narrow.colors[128].a, 127); // t = 63 / 126
    EXPECT_EQ(narrow.colors[191].a, 255);
    EXPECT_FALSE(gfx.fill_paint().gradient_ref.is_null()); // the fill keeps its own gradient
}

TEST(Agg2dGradientTable, AngleTableSpansTheSweep) {
    agg2d gfx;
    const color black(0, 0, 0, 255), white(255, 255, 255, 255);
    // A quarter turn: n = 128 entries of blend, then c2.
    gfx.angle_gradient(black, white, 0, 0, 0, 1.5707963705062866);
    EXPECT_EQ(fill_gradient(gfx).kind, agg2d::PAINT_ANGLE);
    EXPECT_EQ(fill_gradient(gfx).colors[0].r, 0);
    EXPECT_EQ(fill_gradient(gfx).colors[64].r, 127);
    EXPECT_EQ(fill_gradient(gfx).colors[127].r, 253); // w = trunc(127 / 128 x 256 + 0.5) = 254
    EXPECT_EQ(fill_gradient(gfx).colors[128].r, 255);
    // Sweep 0 spreads the blend over the half turn.
    gfx.angle_gradient(black, white, 0, 0, 0, 0);
    EXPECT_EQ(fill_gradient(gfx).colors[128].r, 127);
    EXPECT_EQ(fill_gradient(gfx).colors[255].r, 254);
    // A negative sweep swaps the colours.
    gfx.angle_gradient(black, white, 0, 0, 0, -1.5707963705062866);
    EXPECT_EQ(fill_gradient(gfx).colors[0].r, 255);
    EXPECT_EQ(fill_gradient(gfx).colors[200].r, 0);
    // A tiny sweep still blends over one entry.
    gfx.angle_gradient(black, white, 0, 0, 0, 1e-9);
    EXPECT_EQ(fill_gradient(gfx).colors[0].r, 0);
    EXPECT_EQ(fill_gradient(gfx).colors[1].r, 255);
}

TEST(Agg2dGradient, LinearPadPaintsTheEndColoursBeyondItsPoints) {
    canvas c;
    c.gfx.no_line();
    c.gfx.linear_gradient(agg2d::FILL_PAINT, color(255, 0, 0, 255), color(0, 0, 255, 255), 16, 0,
                          48, 0);
    c.gfx.rectangle(0, 0, 64, 64);
    EXPECT_EQ(c.at(3, 10).r, 255);
    EXPECT_EQ(c.at(3, 10).b, 0);
    EXPECT_EQ(c.at(60, 10).r, 0);
    EXPECT_EQ(c.at(60, 10).b, 255);
    // Pixel 32 has index 132: 255 - ceil(255 x 132 / 256) red, 255 x 132 >> 8 blue.
    EXPECT_EQ(c.at(32, 10).r, 123);
    EXPECT_EQ(c.at(32, 10).b, 131);
    EXPECT_EQ(c.at(32, 10).r, c.at(32, 50).r); // constant along y
}

TEST(Agg2dGradient, LinearGradientKeepsTheTransformItWasSetUnder) {
    canvas c;
    c.gfx.no_line();
    c.gfx.translate(32, 32);
    c.gfx.rotate(agg2d::pi / 2);
    // Along world x, which the rotation turns to run down the screen.
    c.gfx.linear_gradient(agg2d::FILL_PAINT, color(0, 0, 0, 255), color(255, 255, 255, 255), -16, 0,
                          16, 0);
    c.gfx.scale(4, 4); // later changes move the shapes, not the gradient
    c.gfx.rectangle(-8, -8, 8, 8);
    EXPECT_LT(c.at(32, 6).r, 10);
    EXPECT_GT(c.at(32, 58).r, 245);
    EXPECT_EQ(c.at(6, 32).r, c.at(58, 32).r);
}

TEST(Agg2dGradient, RadialGradientUnderRotationAndUnevenScaleIsTheTransformedCircle) {
    canvas c;
    c.gfx.no_line();
    c.gfx.translate(32, 32);
    c.gfx.rotate(agg2d::pi / 2);
    c.gfx.scale(2, 1);
    // World (x, y) lands on screen (32 - y, 32 + 2x): the circle of radius 10 becomes an
    // ellipse 10 wide and 20 high.
    c.gfx.radial_gradient(agg2d::FILL_PAINT, color(0, 0, 0, 255), color(255, 255, 255, 255), 0, 0,
                          10);
    c.gfx.rectangle(-20, -40, 20, 40);
    const agg2d::gradient& g = fill_gradient(c.gfx);
    struct sample {
        int x, y;
    };
    const sample samples[] = {{32, 32}, {32, 42}, {37, 32}, {32, 50}, {41, 32},
                              {44, 32}, {40, 45}, {25, 20}, {32, 12}};
    for (const sample& s : samples) {
        // The world distance of the pixel centre, as a table index.
        double wx = (s.y + 0.5 - 32) / 2, wy = 32 - (s.x + 0.5);
        int index = std::min(255, int(std::sqrt(wx * wx + wy * wy) / 10 * 256));
        EXPECT_TRUE(near(c.at(s.x, s.y).r, g.colors[index].r, 3))
            << s.x << "," << s.y << ": " << c.at(s.x, s.y).r << " expected "
            << int(g.colors[index].r);
    }
    // Nineteen pixels down is still inside; twelve across is outside.
    EXPECT_LT(c.at(32, 50).r, 245);
    EXPECT_EQ(c.at(44, 32).r, 255);
}

// A table whose red channel is its index, for reading the gradient index back from pixels.
struct index_table {
    color colors[256];
    index_table() {
        for (int i = 0; i < 256; ++i)
            colors[i] = color(i, 255 - i, 0, 255);
    }
};

TEST(Agg2dGradient, SpreadModesOfAPreparedLinearTable) {
    // Gradient space runs from x = 16 to 48, so pixel x has index (x + 0.5 - 16) / 32 x 256
    // (in the 16-subpixel arithmetic of the span).
    struct spread_case {
        int spread;
        int index_at_10, index_at_20, index_at_52;
    };
    const spread_case cases[] = {
        {agg2d::SPREAD_PAD, 0, 36, 255},
        {agg2d::SPREAD_REFLECT, 44, 36, 220},
        {agg2d::SPREAD_REPEAT, 212, 36, 36},
    };
    index_table table;
    for (const spread_case& sc : cases) {
        canvas c;
        c.gfx.no_line();
        c.gfx.linear_gradient_table(agg2d::FILL_PAINT, table.colors, agg::trans_affine(), sc.spread,
                                    agg2d::USER_SPACE, 16, 0, 48, 0, 1.0);
        EXPECT_EQ(c.gfx.fill_paint().colour.a, 255);
        c.gfx.rectangle(0, 0, 64, 64);
        EXPECT_EQ(c.at(10, 5).r, sc.index_at_10) << sc.spread;
        EXPECT_EQ(c.at(20, 5).r, sc.index_at_20) << sc.spread;
        EXPECT_EQ(c.at(52, 5).r, sc.index_at_52) << sc.spread;
    }
    // Any other spread paints nothing.
    canvas none;
    none.gfx.no_line();
    none.gfx.linear_gradient_table(agg2d::FILL_PAINT, table.colors, agg::trans_affine(), 3,
                                   agg2d::USER_SPACE, 16, 0, 48, 0, 1.0);
    none.gfx.rectangle(0, 0, 64, 64);
    EXPECT_EQ(none.covered(), 0);
}

TEST(Agg2dGradient, BoundingBoxUnitsFollowThePath) {
    // The gradient vector (0, 0) to (1, 0) in the units of the current path's box.
    index_table table;
    canvas c;
    c.gfx.no_line();
    c.gfx.reset_path();
    c.gfx.add_rectangle(32, 0, 64, 64);
    c.gfx.linear_gradient_table(agg2d::FILL_PAINT, table.colors, agg::trans_affine(),
                                agg2d::SPREAD_PAD, agg2d::OBJECT_BOUNDING_BOX, 0, 0, 1, 0, 1.0);
    c.gfx.draw_path(agg2d::FILL_ONLY);
    EXPECT_TRUE(near(c.at(32, 5).r, 4, 1)) << c.at(32, 5).r;
    EXPECT_TRUE(near(c.at(48, 5).r, 132, 1)) << c.at(48, 5).r;
    EXPECT_TRUE(near(c.at(63, 5).r, 252, 1)) << c.at(63, 5).r;
}

TEST(Agg2dGradient, RadialTablesWithAndWithoutAFocalPoint) {
    index_table table;
    // Focal point at the centre: a plain radial gradient over 0..100 of gradient space.
    canvas plain;
    plain.gfx.no_line();
    plain.gfx.radial_gradient_table(agg2d::FILL_PAINT, table.colors, agg::trans_affine(),
                                    agg2d::SPREAD_PAD, agg2d::USER_SPACE, 32, 32, 20, 32, 32, 1.0);
    EXPECT_EQ(fill_gradient(plain.gfx).kind, agg2d::PAINT_RADIAL);
    EXPECT_EQ(fill_gradient(plain.gfx).d2, 100);
    plain.gfx.rectangle(0, 0, 64, 64);
    EXPECT_TRUE(near(plain.at(20, 32).r, 147, 2)) << plain.at(20, 32).r; // 11.5 / 20
    EXPECT_TRUE(near(plain.at(44, 32).r, 160, 2)) << plain.at(44, 32).r; // 12.5 / 20

    // Off-centre focus: the index runs from the focal point to the circle along each ray.
    canvas focal;
    focal.gfx.no_line();
    focal.gfx.radial_gradient_table(agg2d::FILL_PAINT, table.colors, agg::trans_affine(),
                                    agg2d::SPREAD_PAD, agg2d::USER_SPACE, 32, 32, 20, 40, 32, 1.0);
    EXPECT_EQ(fill_gradient(focal.gfx).kind, agg2d::PAINT_FOCAL);
    EXPECT_NEAR(fill_gradient(focal.gfx).d1, 40, 1e-9); // (40 - 32) x 100 / 20
    EXPECT_NEAR(fill_gradient(focal.gfx).d2, 0, 1e-9);
    focal.gfx.rectangle(0, 0, 64, 64);
    EXPECT_LT(focal.at(40, 32).r, 20);
    EXPECT_TRUE(near(focal.at(20, 32).r, 178, 4)) << focal.at(20, 32).r; // 19.5 of 28
    EXPECT_TRUE(near(focal.at(50, 32).r, 224, 4)) << focal.at(50, 32).r; // 10.5 of 12
    EXPECT_EQ(focal.at(2, 32).r, 255);
}

TEST(Agg2dGradient, AngleGradientRunsFromTheStartDirectionBothWays) {
    canvas c;
    c.gfx.no_line();
    // Centred on a pixel corner, so that pixel centres lie on the axes.
    c.gfx.angle_gradient(color(0, 0, 0, 255), color(255, 255, 255, 255), 32.5, 32.5, 0,
                         1.5707963705062866);
    c.gfx.rectangle(0, 0, 64, 64);
    EXPECT_LT(c.at(60, 32).r, 10);                               // the start direction
    EXPECT_EQ(c.at(32, 60).r, 255);                              // a quarter turn on
    EXPECT_EQ(c.at(32, 3).r, 255);                               // mirrored on the other side
    EXPECT_EQ(c.at(3, 32).r, 255);                               // beyond the sweep
    EXPECT_TRUE(near(c.at(52, 52).r, 127, 6)) << c.at(52, 52).r; // an eighth of a turn
    EXPECT_TRUE(near(c.at(52, 11).r, c.at(52, 52).r, 6));
}

TEST(Agg2dGradient, OpacityHalvesEveryTableAlpha) {
    color table[256];
    std::fill(std::begin(table), std::end(table), color(255, 0, 0, 255));
    canvas c;
    c.gfx.no_line();
    c.gfx.linear_gradient_table(agg2d::FILL_PAINT, table, agg::trans_affine(), agg2d::SPREAD_PAD,
                                agg2d::USER_SPACE, 0, 0, 64, 0, 0.5);
    c.gfx.rectangle(0, 0, 64, 64);
    EXPECT_EQ(c.at(30, 30).a, 127); // 255 x 128 >> 8
    EXPECT_TRUE(near(c.at(30, 30).r, 127, 1));

    // The line paint is rendered with its own record.
    canvas line;
    line.gfx.no_fill();
    line.gfx.line_width(6);
    line.gfx.linear_gradient_table(agg2d::LINE_PAINT, table, agg::trans_affine(), agg2d::SPREAD_PAD,
                                   agg2d::USER_SPACE, 0, 0, 64, 0, 0.25);
    line.gfx.line(4, 32, 60, 32);
    EXPECT_EQ(line.at(30, 32).a, 63);
    EXPECT_EQ(line.at(30, 20).a, 0);
}

// The composition operations on premultiplied channels, written from their definitions: the
// colour of one channel from (Sca, Dca, Sa, Da) and the resulting alpha from (Sa, Da).
struct composition {
    int mode;
    const char* name;
    double (*channel)(double s, double d, double sa, double da);
    double (*alpha)(double sa, double da);
};

double union_alpha(double sa, double da) {
    return sa + da - sa * da;
}
double outside(double s, double d, double sa, double da) {
    return s * (1 - da) + d * (1 - sa);
}

const composition compositions[] = {
    {agg2d::BLEND_CLEAR, "clear", [](double, double, double, double) { return 0.0; },
     [](double, double) { return 0.0; }},
    {agg2d::BLEND_SRC, "src", [](double s, double, double, double) { return s; },
     [](double sa, double) { return sa; }},
    {agg2d::BLEND_DST, "dst", [](double, double d, double, double) { return d; },
     [](double, double da) { return da; }},
    {agg2d::BLEND_SRCOVER, "src-over",
     [](double s, double d, double sa, double) { return s + d * (1 - sa); }, union_alpha},
    {agg2d::BLEND_DSTOVER, "dst-over",
     [](double s, double d, double, double da) { return d + s * (1 - da); }, union_alpha},
    {agg2d::BLEND_SRCIN, "src-in", [](double s, double, double, double da) { return s * da; },
     [](double sa, double da) { return sa * da; }},
    {agg2d::BLEND_DSTIN, "dst-in", [](double, double d, double sa, double) { return d * sa; },
     [](double sa, double da) { return sa * da; }},
    {agg2d::BLEND_SRCOUT, "src-out",
     [](double s, double, double, double da) { return s * (1 - da); },
     [](double sa, double da) { return sa * (1 - da); }},
    {agg2d::BLEND_DSTOUT, "dst-out",
     [](double, double d, double sa, double) { return d * (1 - sa); },
     [](double sa, double da) { return da * (1 - sa); }},
    {agg2d::BLEND_SRCATOP, "src-atop",
     [](double s, double d, double sa, double da) { return s * da + d * (1 - sa); },
     [](double, double da) { return da; }},
    {agg2d::BLEND_DSTATOP, "dst-atop",
     [](double s, double d, double sa, double da) { return d * sa + s * (1 - da); },
     [](double sa, double) { return sa; }},
    {agg2d::BLEND_XOR, "xor", outside, [](double sa, double da) { return sa + da - 2 * sa * da; }},
    {agg2d::BLEND_ADD, "plus",
     [](double s, double d, double sa, double da) {
         return std::min(s + d, std::min(sa + da, 1.0));
     },
     [](double sa, double da) { return std::min(sa + da, 1.0); }},
    {agg2d::BLEND_SUB, "minus",
     [](double s, double d, double, double) { return std::max(d - s, 0.0); }, union_alpha},
    {agg2d::BLEND_MULTIPLY, "multiply",
     [](double s, double d, double sa, double da) { return s * d + outside(s, d, sa, da); },
     union_alpha},
    {agg2d::BLEND_SCREEN, "screen",
     [](double s, double d, double, double) { return s + d - s * d; }, union_alpha},
    {agg2d::BLEND_OVERLAY, "overlay",
     [](double s, double d, double sa, double da) {
         return (2 * d <= da ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s)) +
                outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_DARKEN, "darken",
     [](double s, double d, double sa, double da) {
         return std::min(s * da, d * sa) + outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_LIGHTEN, "lighten",
     [](double s, double d, double sa, double da) {
         return std::max(s * da, d * sa) + outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_COLORDODGE, "color-dodge",
     [](double s, double d, double sa, double da) {
         return sa * da * std::min(1.0, d / da * sa / (sa - s)) + outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_COLORBURN, "color-burn",
     [](double s, double d, double sa, double da) {
         return sa * da * (1 - std::min(1.0, (1 - d / da) * sa / s)) + outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_HARDLIGHT, "hard-light",
     [](double s, double d, double sa, double da) {
         return (2 * s < sa ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s)) +
                outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_SOFTLIGHT, "soft-light", nullptr, union_alpha},
    {agg2d::BLEND_DIFFERENCE, "difference",
     [](double s, double d, double sa, double da) { return s + d - 2 * std::min(s * da, d * sa); },
     union_alpha},
    {agg2d::BLEND_EXCLUSION, "exclusion",
     [](double s, double d, double sa, double da) {
         return s * da + d * sa - 2 * s * d + outside(s, d, sa, da);
     },
     union_alpha},
    {agg2d::BLEND_CONTRAST, "contrast",
     [](double s, double d, double sa, double da) {
         return std::clamp((d - da / 2) * (2 * s - sa + 1) + da / 2, 0.0, da);
     },
     [](double, double da) { return da; }},
    {agg2d::BLEND_INVERT, "invert",
     [](double, double d, double sa, double da) { return (da - d) * sa + d * (1 - sa); },
     union_alpha},
    {agg2d::BLEND_INVERT_RGB, "invert-rgb",
     [](double s, double d, double sa, double da) { return (da - d) * s + d * (1 - sa); },
     union_alpha},
};

TEST(Agg2dCompositing, EveryBlendModeRunsItsOperation) {
    static_assert(std::size(compositions) == 28, "one row per composition operation");
    // The destination holds premultiplied B, G, R, A; the source colour is premultiplied by the
    // compositing renderer before the operation.
    const pixel destination{90, 30, 120, 160};
    const int source_r = 200, source_g = 100, source_b = 20, source_a = 128;
    auto premultiply = [&](int v) { return std::round(v * source_a / 255.0) / 255; };
    const double sa = source_a / 255.0, da = destination.a / 255.0;
    const double s[3] = {premultiply(source_r), premultiply(source_g), premultiply(source_b)};
    const double d[3] = {destination.r / 255.0, destination.g / 255.0, destination.b / 255.0};

    for (const composition& op : compositions) {
        canvas c(8, 8, destination);
        c.gfx.no_line();
        c.gfx.fill_color_rgba(source_r, source_g, source_b, source_a);
        ASSERT_TRUE(c.gfx.set_blend_mode(op.mode)) << op.name;
        c.gfx.rectangle(0, 0, 8, 8);
        pixel p = c.at(4, 4);
        EXPECT_TRUE(near(p.a, int(std::lround(op.alpha(sa, da) * 255)), 2))
            << op.name << " alpha " << p.a;
        const int actual[3] = {p.r, p.g, p.b};
        for (int i = 0; i < 3; ++i) {
            if (!op.channel) {
                EXPECT_LE(actual[i], p.a) << op.name;
                continue;
            }
            int expected =
                int(std::lround(std::clamp(op.channel(s[i], d[i], sa, da), 0.0, 1.0) * 255));
            EXPECT_TRUE(near(actual[i], expected, 2))
                << op.name << " channel " << i << ": " << actual[i] << " expected " << expected;
        }
    }
}

TEST(Agg2dCompositing, GradientsAndImagesGoThroughTheCompositingRenderers) {
    // XOR of an opaque gradient over an opaque destination leaves nothing.
    canvas xored(16, 16, pixel{0, 0, 255, 255});
    xored.gfx.no_line();
    EXPECT_TRUE(xored.gfx.set_blend_mode(agg2d::BLEND_XOR));
    xored.gfx.linear_gradient(agg2d::FILL_PAINT, color(0, 0, 0, 255), color(0, 255, 0, 255), 0, 0,
                              16, 0);
    xored.gfx.rectangle(0, 0, 16, 16);
    EXPECT_TRUE(xored.unchanged_from(pixel{0, 0, 0, 0}));

    // Blend mode 28 paints the same gradient with plain alpha blending.
    canvas plain(16, 16, pixel{0, 0, 255, 255});
    plain.gfx.no_line();
    plain.gfx.linear_gradient(agg2d::FILL_PAINT, color(0, 0, 0, 255), color(0, 255, 0, 255), 0, 0,
                              16, 0);
    plain.gfx.rectangle(0, 0, 16, 16);
    EXPECT_GT(plain.at(15, 8).g, 240);
    EXPECT_EQ(plain.at(15, 8).r, 0);

    // An image multiplied onto the destination (premultiplied source pixels).
    agg2d_test::canvas_buffer source(4, 4, pixel{255, 128, 64, 255});
    agg2d::image img(source.bytes.data(), 4, 4, source.stride());
    canvas multiplied(8, 8, pixel{200, 200, 200, 255});
    EXPECT_TRUE(multiplied.gfx.set_blend_mode(agg2d::BLEND_MULTIPLY));
    multiplied.gfx.blend_image(img, 0, 0, 3, 3, 255, 2, 2);
    EXPECT_TRUE(near(multiplied.at(3, 3).b, 200, 1));
    EXPECT_TRUE(near(multiplied.at(3, 3).g, 100, 1));
    EXPECT_TRUE(near(multiplied.at(3, 3).r, 50, 1));
    EXPECT_EQ(multiplied.at(0, 0).r, 200);
}

} // namespace
