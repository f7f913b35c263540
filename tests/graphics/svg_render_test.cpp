// The SVG reader's drawing side, checked by sampled pixels: presentation values and their
// scoping, shapes, the viewport, gradients with their stops, spreads and units, fill rules,
// caps and joins, and what an error leaves drawn.
#include "tests/graphics/svg_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using svg_test::near;
using svg_test::render;
using svg_test::rgba;

std::string svg(const std::string& body, int width = 64, int height = 64) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) +
           "' height='" + std::to_string(height) + "'>" + body + "</svg>";
}

void expect_color(const rgba& p, int r, int g, int b, int a, const std::string& what,
                  int tolerance = 2) {
    EXPECT_TRUE(near(p.r, r, tolerance) && near(p.g, g, tolerance) && near(p.b, b, tolerance) &&
                near(p.a, a, tolerance))
        << what << ": got " << p.r << "," << p.g << "," << p.b << "," << p.a << " expected " << r
        << "," << g << "," << b << "," << a;
}

TEST(SvgRender, GroupScopesFillAndTransform) {
    auto pic = render(svg("<g fill='red' transform='translate(32 0)'>"
                          "<rect x='0' y='0' width='8' height='8'/>"
                          "<rect x='0' y='16' width='8' height='8'/></g>"
                          "<rect x='0' y='32' width='8' height='8'/>"));
    ASSERT_TRUE(pic.dib);
    expect_color(pic.at(36, 4), 255, 0, 0, 255, "first shape in the group");
    expect_color(pic.at(36, 20), 255, 0, 0, 255, "second shape in the group");
    expect_color(pic.at(4, 4), 0, 0, 0, 0, "untransformed place of the first shape");
    expect_color(pic.at(4, 36), 0, 0, 0, 255, "shape after the group: black, untransformed");
    expect_color(pic.at(36, 36), 0, 0, 0, 0, "nothing transformed after the group");
}

TEST(SvgRender, OpacitiesMultiplyIntoEachPaint) {
    auto pic = render(svg("<g opacity='0.5'><rect x='8' y='8' width='48' height='48' "
                          "fill='blue' fill-opacity='0.5' stroke='lime' stroke-width='8' "
                          "stroke-opacity='0.5'/></g>"));
    ASSERT_TRUE(pic.dib);
    // trunc(255 x 0.25 + 0.5) = 64.
    expect_color(pic.at(32, 32), 0, 0, 255, 64, "fill", 1);
    // The stroke over the fill's edge: outside the rectangle only the stroke.
    expect_color(pic.at(32, 6), 0, 255, 0, 64, "stroke", 1);
}

TEST(SvgRender, ChildOpacityReplacesItsParents) {
    auto pic = render(svg("<g opacity='0.5'><rect width='64' height='64' opacity='1'/></g>"));
    expect_color(pic.at(32, 32), 0, 0, 0, 255, "child opacity 1 inside opacity 0.5");
}

TEST(SvgRender, FunctionalColourAlphaIsDropped) {
    auto pic = render(svg("<rect width='64' height='64' fill='rgba(255,0,0,0.5)'/>"));
    expect_color(pic.at(32, 32), 255, 0, 0, 255, "rgba fill");
}

TEST(SvgRender, CurrentColorAndStyleDeclarations) {
    auto pic = render(svg("<g color='#00ff00'><rect width='32' height='64' fill='currentColor'/>"
                          "</g><rect x='40' y='8' width='16' height='48' "
                          "style=' fill : red ; stroke:blue ; stroke-width: 4;'/>"));
    expect_color(pic.at(16, 32), 0, 255, 0, 255, "currentColor");
    expect_color(pic.at(48, 32), 255, 0, 0, 255, "style fill");
    expect_color(pic.at(40, 32), 0, 0, 255, 255, "style stroke");
}

TEST(SvgRender, RoundedRectangleCorners) {
    // rx 10 without ry: 10 x 10 corners; the corner pixel is outside the curve.
    auto pic = render(svg("<rect x='0' y='0' width='64' height='40' rx='10'/>"));
    EXPECT_EQ(pic.at(0, 0).a, 0) << "x corner";
    EXPECT_EQ(pic.at(1, 1).a, 0);
    EXPECT_EQ(pic.at(32, 0).a, 255) << "edge between the corners";
    EXPECT_EQ(pic.at(0, 20).a, 255);
    EXPECT_EQ(pic.at(10, 1).a, 255) << "past the 10-wide corner";
    EXPECT_EQ(pic.at(1, 10).a, 255) << "past the 10-high corner (ry took rx)";
    // rx larger than half the width is limited to half the width: the top is one arc, so
    // its middle is reached while a quarter of the way in is not at the top row.
    auto round = render(svg("<rect x='0' y='0' width='20' height='64' rx='100' ry='10'/>"));
    EXPECT_GT(round.at(10, 0).a, 128);
    EXPECT_EQ(round.at(2, 0).a, 0);
    EXPECT_EQ(round.at(2, 32).a, 255);
}

TEST(SvgRender, CircleRadiusZeroAndNegative) {
    auto zero = render(svg("<circle cx='32' cy='32' r='0'/><rect width='4' height='4'/>"));
    EXPECT_EQ(zero.covered(), 16) << "r 0 draws nothing and the document goes on";
    // A negative radius ends the parse; what was drawn before stays.
    auto negative = render(svg("<rect width='4' height='4'/><circle cx='32' cy='32' r='-1'/>"
                               "<rect x='40' width='4' height='4'/>"));
    EXPECT_EQ(negative.covered(), 16);
    auto circle = render(svg("<circle cx='32' cy='32' r='16'/>"));
    EXPECT_EQ(circle.at(32, 32).a, 255);
    EXPECT_EQ(circle.at(32 + 10, 32 + 10).a, 255);
    EXPECT_EQ(circle.at(32 + 13, 32 + 13).a, 0);
    EXPECT_TRUE(near(circle.covered(128), 804, 24)) << circle.covered(128);
}

TEST(SvgRender, ViewBoxScalesAndCentres) {
    // viewBox 0 0 100 50 on 200 x 200: scale 2 and centred vertically (xMidYMid meet).
    std::string doc = "<svg width='200' height='200' viewBox='0 0 100 50'>"
                      "<rect width='100' height='50' fill='red'/>"
                      "<rect x='0' y='0' width='1' height='1' fill='blue'/></svg>";
    auto vb = render(doc, 200, 200);
    expect_color(vb.at(100, 49), 0, 0, 0, 0, "above the centred band");
    expect_color(vb.at(100, 51), 255, 0, 0, 255, "band top");
    expect_color(vb.at(100, 148), 255, 0, 0, 255, "band bottom");
    expect_color(vb.at(100, 151), 0, 0, 0, 0, "below the band");
    expect_color(vb.at(1, 51), 0, 0, 255, 255, "one user unit is two pixels");
    expect_color(vb.at(2, 51), 255, 0, 0, 255, "past the scaled unit");
}

struct aspect_case {
    const char* aspect;
    int x, y;   // a pixel that must be red
    int ox, oy; // a pixel that must stay clear
};

TEST(SvgRender, PreserveAspectRatioAlignments) {
    const aspect_case cases[] = {
        {"xMinYMin", 10, 10, 10, 110},
        {"xMidYMax", 10, 190, 10, 90},
        {"none", 10, 10, 10, 190},            // stretched: the whole picture
        {"xMinYMin slice", 10, 10, 199, 199}, // sliced: the world fills the height
    };
    for (const aspect_case& c : cases) {
        std::string doc = std::string("<svg width='200' height='200' viewBox='0 0 100 50' "
                                      "preserveAspectRatio='") +
                          c.aspect +
                          "'><rect width='100' height='50' fill='red'/>"
                          "<rect x='99' y='0' width='1' height='50' fill='none'/></svg>";
        auto pic = render(doc, 200, 200);
        EXPECT_EQ(pic.at(c.x, c.y).r, 255) << c.aspect;
        if (std::string(c.aspect) == "none" || std::string(c.aspect) == "xMinYMin slice")
            EXPECT_EQ(pic.at(c.ox, c.oy).a, 255) << c.aspect;
        else
            EXPECT_EQ(pic.at(c.ox, c.oy).a, 0) << c.aspect;
    }
}

TEST(SvgRender, FillRules) {
    // A square with a square hole drawn in the same direction.
    const char* ring = "d='M4 4 H60 V60 H4 Z M20 20 H44 V44 H20 Z'";
    auto nonzero = render(svg(std::string("<path ") + ring + "/>"));
    auto evenodd = render(svg(std::string("<path fill-rule='evenodd' ") + ring + "/>"));
    EXPECT_EQ(nonzero.at(32, 32).a, 255);
    EXPECT_EQ(evenodd.at(32, 32).a, 0);
    EXPECT_EQ(nonzero.at(10, 10).a, 255);
    EXPECT_EQ(evenodd.at(10, 10).a, 255);
}

struct cap_join_case {
    const char* attributes;
    int x, y;
    bool covered;
};

TEST(SvgRender, CapsAndJoins) {
    const cap_join_case cases[] = {
        // A horizontal line from 16 to 48 at y 32, 8 wide: butt ends at 16, square adds 4,
        // round adds a half circle.
        {"stroke-linecap='butt'", 14, 32, false},  {"stroke-linecap='square'", 14, 32, true},
        {"stroke-linecap='square'", 13, 35, true}, {"stroke-linecap='round'", 14, 32, true},
        {"stroke-linecap='round'", 13, 35, false},
    };
    for (const cap_join_case& c : cases) {
        auto pic = render(svg(std::string("<line x1='16' y1='32' x2='48' y2='32' stroke='black' "
                                          "stroke-width='8' ") +
                              c.attributes + "/>"));
        EXPECT_EQ(pic.at(c.x, c.y).a > 128, c.covered) << c.attributes << " at " << c.x;
    }
    // A right-angle corner at (48, 16), 8 wide: miter fills the outer corner, bevel cuts it,
    // round rounds it.
    const cap_join_case joins[] = {
        {"stroke-linejoin='miter'", 51, 13, true},
        {"stroke-linejoin='bevel'", 51, 13, false},
        {"stroke-linejoin='round'", 51, 13, false},
        {"stroke-linejoin='round'", 50, 14, true},
        {"stroke-linejoin='miter' stroke-miterlimit='1'", 51, 13, false},
    };
    for (const cap_join_case& c : joins) {
        auto pic = render(svg(std::string("<polyline points='16,16 48,16 48,48' fill='none' "
                                          "stroke='black' stroke-width='8' ") +
                              c.attributes + "/>"));
        EXPECT_EQ(pic.at(c.x, c.y).a > 128, c.covered) << c.attributes;
    }
}

TEST(SvgRender, PathDataCases) {
    // A move followed by four numbers and "z": two lines from the first point and a close.
    auto triangle = render(svg("<path d='M8 8 56 8 56 56z'/>"));
    EXPECT_EQ(triangle.at(50, 14).a, 255);
    EXPECT_EQ(triangle.at(14, 50).a, 0);
    // A first relative "m" starts at absolute coordinates.
    auto relative = render(svg("<path d='m32 32 h16 v16 h-16 z'/>"));
    EXPECT_EQ(relative.at(40, 40).a, 255);
    EXPECT_EQ(relative.at(20, 20).a, 0);
    // Cut short: the complete commands before stay, and the document goes on.
    auto cut = render(svg("<path d='M0 0 H32 V32 H0 L 10' /><rect x='40' y='40' width='8' "
                          "height='8' fill='red'/>"));
    EXPECT_EQ(cut.at(16, 16).a, 255);
    expect_color(cut.at(44, 44), 255, 0, 0, 255, "the shape after the cut path");
}

TEST(SvgRender, UnitsAfterNumbersAndErrorsLeaveWhatWasDrawn) {
    auto units = render(svg("<rect width='10px' height='10pt'/>"));
    EXPECT_EQ(units.covered(), 100);
    auto spaced = render(svg("<rect width='8' height='8'/><rect x='20' width=' 10' height='10'/>"
                             "<rect x='40' width='8' height='8'/>"));
    EXPECT_EQ(spaced.covered(), 64) << "the parse ends at the leading space";
}

TEST(SvgRender, PolygonsAndPolylines) {
    auto polygon = render(svg("<polygon points='8,8 56,8 56,56'/>"));
    EXPECT_EQ(polygon.at(50, 14).a, 255);
    auto polyline = render(svg("<polyline points='8 8, 56 8, 56 56 99' fill='none' "
                               "stroke='black' stroke-width='2'/>"));
    EXPECT_EQ(polyline.at(32, 8).a, 255);
    EXPECT_EQ(polyline.at(56, 32).a, 255);
    EXPECT_EQ(polyline.at(32, 32).a, 0) << "an open polyline has no closing edge";
    auto ellipse = render(svg("<ellipse cx='32' cy='32' rx='30' ry='10'/>"));
    EXPECT_EQ(ellipse.at(60, 32).a, 255);
    EXPECT_EQ(ellipse.at(32, 45).a, 0);
}

std::string gradient_doc(const std::string& gradient, const std::string& shape) {
    return svg("<defs>" + gradient + "</defs>" + shape);
}

TEST(SvgRender, LinearGradientStopsSortedAndClamped) {
    // Stops out of order are sorted; 1.5 counts as 1; "50%" is 0.5.
    auto pic = render(gradient_doc("<linearGradient id='g'>"
                                   "<stop offset='1.5' stop-color='blue'/>"
                                   "<stop offset='0' stop-color='red'/>"
                                   "<stop offset='50%' stop-color='lime'/></linearGradient>",
                                   "<rect width='64' height='64' fill='url(#g)'/>"));
    expect_color(pic.at(0, 32), 255, 0, 0, 255, "start", 10);
    expect_color(pic.at(32, 32), 0, 255, 0, 255, "middle", 10);
    expect_color(pic.at(63, 32), 0, 0, 255, 255, "end", 10);
}

TEST(SvgRender, GradientStopOpacityAndPaintOpacity) {
    auto pic = render(gradient_doc("<linearGradient id='g'><stop offset='0' stop-color='red' "
                                   "stop-opacity='0.5'/><stop offset='1' stop-color='red' "
                                   "stop-opacity='0.5'/></linearGradient>",
                                   "<rect width='64' height='64' fill='url(#g)' "
                                   "fill-opacity='0.5'/>"));
    EXPECT_TRUE(near(pic.at(32, 32).a, 64, 2)) << pic.at(32, 32).a;
    EXPECT_EQ(pic.at(32, 32).r, 255);
}

struct spread_case {
    const char* spread;
    int r_at_56; // red at x = 56 (past the gradient's end at x = 32)
};

TEST(SvgRender, SpreadMethods) {
    // From red at x 16 to blue at x 32 in user space; at x 56 pad stays blue, reflect is
    // half way back, repeat is half way again from red.
    const spread_case cases[] = {{"pad", 0}, {"reflect", 128}, {"repeat", 128}};
    for (const spread_case& c : cases) {
        auto pic = render(gradient_doc(
            std::string("<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='16' x2='32' "
                        "spreadMethod='") +
                c.spread +
                "'><stop offset='0' stop-color='red'/><stop offset='1' "
                "stop-color='blue'/></linearGradient>",
            "<rect width='64' height='64' fill='url(#g)'/>"));
        // Half a span before the start: pad keeps red, the others are half way.
        bool pad = c.spread == std::string("pad");
        expect_color(pic.at(8, 32), pad ? 255 : 128, 0, pad ? 0 : 128, 255,
                     std::string(c.spread) + " before the start", 24);
        EXPECT_TRUE(near(pic.at(56, 32).r, c.r_at_56, 24)) << c.spread << " " << pic.at(56, 32).r;
    }
    // A quarter span past the end: reflect is mostly blue, repeat mostly red again.
    auto reflect = render(gradient_doc("<linearGradient id='g' gradientUnits='userSpaceOnUse' "
                                       "x1='16' x2='32' spreadMethod='reflect'><stop offset='0' "
                                       "stop-color='red'/><stop offset='1' stop-color='blue'/>"
                                       "</linearGradient>",
                                       "<rect width='64' height='64' fill='url(#g)'/>"));
    auto repeat = render(gradient_doc("<linearGradient id='g' gradientUnits='userSpaceOnUse' "
                                      "x1='16' x2='32' spreadMethod='repeat'><stop offset='0' "
                                      "stop-color='red'/><stop offset='1' stop-color='blue'/>"
                                      "</linearGradient>",
                                      "<rect width='64' height='64' fill='url(#g)'/>"));
    EXPECT_GT(reflect.at(36, 32).b, 170);
    EXPECT_GT(repeat.at(36, 32).r, 170);
}

TEST(SvgRender, GradientUnitsAndRadialGradients) {
    // Bounding-box units map the unit square onto the shape: the gradient runs over the
    // rectangle from x 32 to 64, not over the picture.
    auto box = render(gradient_doc("<linearGradient id='g'><stop offset='0' stop-color='red'/>"
                                   "<stop offset='1' stop-color='blue'/></linearGradient>",
                                   "<rect x='32' width='32' height='64' fill='url(#g)'/>"));
    EXPECT_GT(box.at(33, 32).r, 224);
    EXPECT_GT(box.at(62, 32).b, 224);
    auto user = render(gradient_doc("<linearGradient id='g' gradientUnits='userSpaceOnUse' "
                                    "x2='64'><stop offset='0' stop-color='red'/><stop "
                                    "offset='1' stop-color='blue'/></linearGradient>",
                                    "<rect x='32' width='32' height='64' fill='url(#g)'/>"));
    EXPECT_TRUE(near(user.at(33, 32).r, 128, 16)) << user.at(33, 32).r;
    // A radial gradient: red centre, blue rim, in the default bounding-box units.
    auto radial = render(gradient_doc("<radialGradient id='r'><stop offset='0' "
                                      "stop-color='red'/><stop offset='1' stop-color='blue'/>"
                                      "</radialGradient>",
                                      "<rect width='64' height='64' fill='url(#r)'/>"));
    EXPECT_GT(radial.at(32, 32).r, 224);
    EXPECT_GT(radial.at(1, 32).b, 224);
    EXPECT_GT(radial.at(1, 1).b, 224) << "padded past the radius";
    // A focal point moved to the left brightens the left side.
    auto focal = render(gradient_doc("<radialGradient id='r' fx='0.2'><stop offset='0' "
                                     "stop-color='red'/><stop offset='1' stop-color='blue'/>"
                                     "</radialGradient>",
                                     "<rect width='64' height='64' fill='url(#r)'/>"));
    EXPECT_GT(focal.at(14, 32).r, focal.at(50, 32).r);
    // A gradient transform rotates a left-to-right gradient top-to-bottom.
    auto turned = render(gradient_doc("<linearGradient id='g' gradientUnits='userSpaceOnUse' "
                                      "x2='64' gradientTransform='rotate(90 0 0)'><stop "
                                      "offset='0' stop-color='red'/><stop offset='1' "
                                      "stop-color='blue'/></linearGradient>",
                                      "<rect width='64' height='64' fill='url(#g)'/>"));
    EXPECT_GT(turned.at(60, 2).r, 224);
    EXPECT_GT(turned.at(2, 61).b, 224);
    // A stroke painted with a gradient.
    auto stroke = render(gradient_doc("<linearGradient id='g'><stop offset='0' "
                                      "stop-color='red'/><stop offset='1' stop-color='red'/>"
                                      "</linearGradient>",
                                      "<rect x='8' y='8' width='48' height='48' fill='none' "
                                      "stroke='url(#g)' stroke-width='4'/>"));
    expect_color(stroke.at(8, 32), 255, 0, 0, 255, "gradient stroke");
    EXPECT_EQ(stroke.at(32, 32).a, 0);
}

TEST(SvgRender, GradientUsedBeforeItsElementIsNotFound) {
    auto pic = render(svg("<rect width='64' height='64' fill='url(#late)'/>"
                          "<linearGradient id='late'><stop offset='0' stop-color='red'/>"
                          "<stop offset='1' stop-color='red'/></linearGradient>"
                          "<rect x='0' width='8' height='8' fill='url(#late)'/>"));
    expect_color(pic.at(32, 32), 0, 0, 0, 0, "the shape before the gradient paints nothing");
    expect_color(pic.at(4, 4), 255, 0, 0, 255, "the shape after it");
}

// Each of these was a fault: what the document would show otherwise is in the comment.
TEST(SvgRender, Mends) {
    // Shapes inside "defs" are not drawn (they were).
    auto defs = render(svg("<defs><rect width='64' height='64'/><g><circle cx='8' cy='8' "
                           "r='8'/></g></defs><rect x='40' y='40' width='8' height='8'/>"));
    EXPECT_EQ(defs.covered(), 64);
    // A gradient without an id is not stored under the id of the element before it (it took
    // the last id seen, and so replaced the red gradient with the blue one).
    auto id = render(svg("<linearGradient id='red'><stop offset='0' stop-color='red'/><stop "
                         "offset='1' stop-color='red'/></linearGradient>"
                         "<linearGradient><stop offset='0' stop-color='blue'/><stop offset='1' "
                         "stop-color='blue'/></linearGradient>"
                         "<rect width='64' height='64' fill='url(#red)'/>"));
    expect_color(id.at(32, 32), 255, 0, 0, 255, "gradient without id");
    // A "path" without "d" and a "polyline" without points draw nothing (they repainted the
    // previous shape, here with red).
    auto empty = render(svg("<rect width='8' height='8'/><path fill='red'/>"
                            "<polyline fill='red'/>"));
    expect_color(empty.at(4, 4), 0, 0, 0, 255, "previous shape not repainted");
    // A gradient with one stop paints that colour; with none, nothing (the table was undefined).
    auto one = render(svg("<linearGradient id='g'><stop offset='0.3' stop-color='lime'/>"
                          "</linearGradient><rect width='64' height='64' fill='url(#g)'/>"));
    expect_color(one.at(32, 32), 0, 255, 0, 255, "one stop");
    auto none = render(svg("<linearGradient id='g'></linearGradient>"
                           "<rect width='64' height='64' fill='url(#g)'/>"));
    EXPECT_EQ(none.covered(), 0);
    // A paint naming no known gradient paints nothing (the previous shape's paint was used).
    auto unknown = render(svg("<rect width='8' height='8' fill='red'/>"
                              "<rect x='32' width='8' height='8' fill='url(#missing)'/>"));
    expect_color(unknown.at(4, 4), 255, 0, 0, 255, "the first shape");
    expect_color(unknown.at(36, 4), 0, 0, 0, 0, "the shape with the unknown gradient");
}

// Huge and non-finite geometry ends quickly and draws nothing that is not finite.
TEST(SvgRender, HugeValuesDrawNothingNonFinite) {
    const char* documents[] = {
        "<svg><rect x='1e300' y='-1e300' width='1e308' height='1e308'/></svg>",
        "<svg width='1e308' height='1e308'><rect width='10' height='10'/></svg>",
        "<svg viewBox='0 0 1e-300 1e-300'><rect width='10' height='10'/></svg>",
        "<svg viewBox='-1e308 -1e308 1e308 1e308'><circle r='1e308'/></svg>",
        "<svg><g transform='scale(1e300) scale(1e300)'><rect width='10' height='10'/></g></svg>",
        "<svg><path stroke='black' stroke-width='1e308' d='M0 0 L1e308 1e308'/></svg>",
        "<svg><path stroke='black' stroke-width='1e300' stroke-linecap='round' "
        "stroke-linejoin='round' d='M0 0 L10 10 L0 20'/></svg>",
        "<svg><path d='M0 0 C1e300 0 0 1e300 1e300 1e300 A1e300 1e300 0 1 1 5 5'/></svg>",
        "<svg><circle cx='10' cy='10' r='1e300' stroke='red'/></svg>",
    };
    for (const char* doc : documents) {
        auto pic = render(doc, 32, 32);
        ASSERT_TRUE(pic.dib) << doc;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_TRUE(pic.at(x, y).a >= 0 && pic.at(x, y).a <= 255);
    }
}

TEST(SvgRender, NestedSvgReplacesTheViewport) {
    auto pic = render("<svg width='64' height='64'><svg x='32' width='32' height='32' "
                      "viewBox='0 0 2 2'><rect width='1' height='1' fill='red'/></svg></svg>");
    expect_color(pic.at(40, 8), 255, 0, 0, 255, "inside the nested viewport");
    expect_color(pic.at(8, 8), 0, 0, 0, 0, "outside it");
}

} // namespace
