// Painted element boxes, probed pixel by pixel and compared with golden pictures: straight
// and rounded borders, backgrounds and image layers in every repeat mode, outlines, opacity,
// and the offscreen images of tall boxes that cover only what the clip shows.
#include "dom/html_tags.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "tests/support/golden_images.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test_support::render_document;
using test_support::rendered_document;

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t yellow = 0xFFFF00;

// A 10 x 10 image in four quadrants: red, green (top), blue, yellow (bottom).
tool::handle<gool::image> quadrants() {
    tool::handle<gool::dib32> picture(new gool::dib32(10, 10));
    gool::dib_surface s(picture.ptr(), false);
    s.fill_rect(0, 0, 4, 4, 0x000000FFu);
    s.fill_rect(5, 0, 9, 4, 0x0000FF00u);
    s.fill_rect(0, 5, 4, 9, 0x00FF0000u);
    s.fill_rect(5, 5, 9, 9, 0x0000FFFFu);
    return tool::handle<gool::image>(picture.ptr());
}

test_support::render_options with_quadrants() {
    test_support::render_options options;
    options.images.push_back({"file:///paint/quad.png", quadrants()});
    return options;
}

// A page of one box at (10, 10) with the declarations, on a white page of 200 x 120.
std::unique_ptr<rendered_document> one_box(const std::string& css,
                                           const test_support::render_options& options = {}) {
    return render_document("<html><body style='margin: 0'><div id=b style='margin: 10px; " + css +
                               "'></div></body></html>",
                           gool::size(200, 120), options);
}

// The lengths of the runs of pixels along a row that differ from the page colour, and of the
// gaps between them.
void runs_along_row(rendered_document& page, int y, int from, int to, std::vector<int>& dashes,
                    std::vector<int>& gaps) {
    int run = 0;
    bool in_dash = false;
    for (int x = from; x <= to + 1; ++x) {
        bool dark = x <= to && page.rgb(x, y) != white;
        if (x > from && dark != in_dash) {
            (in_dash ? dashes : gaps).push_back(run);
            run = 0;
        }
        in_dash = dark;
        ++run;
    }
}

TEST(PaintBoxes, StraightBordersStopShortOfTopAndBottom) {
    auto page = one_box("width: 60px; height: 30px; border: 4px solid; "
                        "border-color: #FF0000 #0000FF #00FF00 #FFFF00");
    // The border box runs from (10, 10) to (77, 47): top red, right blue, bottom green, left
    // yellow.
    EXPECT_EQ(page->rgb(40, 10), red); // the top border's colour on its first row
    EXPECT_EQ(page->rgb(10, 10), red); // the top spans the full width
    EXPECT_EQ(page->rgb(77, 13), red);
    EXPECT_EQ(page->rgb(10, 14), yellow); // the left side starts below the top
    EXPECT_EQ(page->rgb(77, 30), blue);
    EXPECT_EQ(page->rgb(10, 47), green);
    EXPECT_EQ(page->rgb(9, 30), white);
    EXPECT_EQ(page->rgb(14, 30), white); // no background
}

TEST(PaintBoxes, DottedBordersHaveGapsAsLongAsTheDots) {
    auto page = one_box("width: 120px; height: 20px; border-top: 3px dotted #000000");
    std::vector<int> dashes, gaps;
    runs_along_row(*page, 11, 10, 129, dashes, gaps);
    ASSERT_GE(dashes.size(), 10u);
    for (int d : dashes)
        EXPECT_EQ(d, 3);
    for (size_t i = 1; i + 1 < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], 3, 1) << i;
}

TEST(PaintBoxes, StyleRecordsDrawDottedBordersWithGapsTwiceAsLong) {
    tool::handle<html::style> s(test_support::parsed_style("border-top: 3px dotted #000000"));
    tool::handle<gool::dib32> picture(new gool::dib32(140, 20));
    rendered_document page;
    page.image = picture;
    {
        gool::dib_surface surface(picture.ptr(), false);
        surface.fill_rect(0, 0, 139, 19, 0x00FFFFFFu);
        gool::rect area(10, 2, 129, 17);
        s->rect.draw_box(&page.view, surface, area);
        EXPECT_EQ(area, gool::rect(10, 5, 129, 17)); // inset by the border widths
    }
    std::vector<int> dashes, gaps;
    runs_along_row(page, 3, 10, 129, dashes, gaps);
    ASSERT_GE(dashes.size(), 6u);
    for (int d : dashes)
        EXPECT_EQ(d, 3);
    for (size_t i = 1; i + 1 < gaps.size(); ++i)
        EXPECT_NEAR(gaps[i], 6, 1) << i;
}

TEST(PaintBoxes, EveryOtherBorderStyleDrawsSolid) {
    for (const char* style : {"solid", "double", "groove", "ridge", "inset", "outset"}) {
        SCOPED_TRACE(style);
        for (const char* radius : {"", "border-radius: 12px"}) {
            SCOPED_TRACE(radius);
            auto page = one_box(std::string("width: 60px; height: 40px; border: 6px ") + style +
                                " #0000FF; " + radius);
            EXPECT_EQ(page->rgb(40, 12), blue);
            EXPECT_EQ(page->rgb(12, 30), blue);
            EXPECT_EQ(page->rgb(40, 30), white);
        }
    }
}

TEST(PaintBoxes, RoundedCornersShowThePageOutsideTheirRadius) {
    auto page = one_box("width: 60px; height: 40px; border-radius: 10px; "
                        "background-color: #0000FF");
    EXPECT_EQ(page->rgb(10, 10), white); // the page colour outside a 10-pixel radius
    EXPECT_EQ(page->rgb(11, 11), white);
    EXPECT_EQ(page->rgb(69, 49), white);
    EXPECT_EQ(page->rgb(20, 20), blue);
    EXPECT_EQ(page->rgb(40, 10), blue); // the straight edge between the corners
    EXPECT_EQ(page->rgb(10, 30), blue);
}

TEST(PaintBoxes, OneRoundedCornerKeepsMitredJoinsElsewhere) {
    auto page = one_box("width: 60px; height: 40px; border: 8px solid; "
                        "border-color: #FF0000 #0000FF #00FF00 #FFFF00; "
                        "border-top-left-radius: 10px");
    // Border box (10, 10) to (85, 65). The top-right corner is mitred along its diagonal:
    // above it the top colour, below it the right colour.
    EXPECT_EQ(page->rgb(82, 11), red);
    EXPECT_EQ(page->rgb(84, 16), blue);
    EXPECT_EQ(page->rgb(84, 40), blue);
    // The bottom-left corner: left colour above the diagonal, bottom colour below it.
    EXPECT_EQ(page->rgb(11, 58), yellow);
    EXPECT_EQ(page->rgb(17, 64), green);
    // The rounded corner blends from the top colour to the left one and leaves the page
    // outside its radius.
    EXPECT_EQ(page->rgb(10, 10), white);
    uint32_t blend = page->rgb(13, 13);
    EXPECT_NE(blend, white);
    EXPECT_EQ(blend & 0xFF, 0u); // red and yellow have no blue
    EXPECT_TRUE(page->write("paint_one_rounded_corner.png"));
}

TEST(PaintBoxes, MultiColouredRoundedSidesEndWhereTheirCornersBegin) {
    auto page = one_box("width: 60px; height: 40px; border-style: solid; "
                        "border-width: 3px 3px 3px 3px; "
                        "border-color: #FF0000 #0000FF #00FF00 #FFFF00; border-radius: 8px");
    // The left side's straight part starts 8 pixels below the top edge.
    EXPECT_EQ(page->rgb(10, 30), yellow);
    EXPECT_EQ(page->rgb(11, 19), yellow);
    EXPECT_EQ(page->rgb(40, 10), red);
    EXPECT_EQ(page->rgb(40, 30), white);
}

TEST(PaintBoxes, RoundedBordersWithoutATopShowTheBackgroundThere) {
    struct clip_case {
        const char* clip;
        uint32_t where_the_top_would_be;
    };
    // A top border of style none has no width: the background reaches the top edge.
    const clip_case cases[] = {
        {"", green},
        {"background-clip: border-box", green},
    };
    for (const clip_case& c : cases) {
        SCOPED_TRACE(c.clip);
        auto page = one_box(std::string("width: 60px; height: 40px; border: 6px solid #0000FF; "
                                        "border-top-style: none; border-top-width: 6px; "
                                        "border-radius: 10px; background-color: #00FF00; ") +
                            c.clip);
        EXPECT_EQ(page->rgb(40, 10), c.where_the_top_would_be);
        EXPECT_EQ(page->rgb(10, 10), white); // outside the rounded corner
        EXPECT_EQ(page->rgb(40, 30), green);
        EXPECT_EQ(page->rgb(12, 40), blue);
    }
}

TEST(PaintBoxes, BackgroundsByClipOffsetAndCornerColours) {
    struct background_case {
        const char* css;
        gool::point probe;
        uint32_t expected;
    };
    const background_case cases[] = {
        // The colour runs under a dotted border's gaps, or stops at the padding edge.
        {"width: 60px; height: 40px; border-left: 4px dotted #000000; "
         "background-color: #00FF00",
         {11, 15},
         green},
        {"width: 60px; height: 40px; border-left: 4px dotted #000000; "
         "background-color: #00FF00; background-clip: padding-box",
         {11, 15},
         white},
        // Offsets larger than the box leave nothing painted but the borders.
        {"width: 60px; height: 40px; border: 2px solid #0000FF; background-color: #00FF00; "
         "background-offset: 50px",
         {40, 30},
         white},
        {"width: 60px; height: 40px; border: 2px solid #0000FF; background-color: #00FF00; "
         "background-offset: 50px",
         {11, 30},
         blue},
        // Offsets inset the painted area.
        {"width: 60px; height: 40px; background-color: #00FF00; background-offset: 10px",
         {15, 15},
         white},
        {"width: 60px; height: 40px; background-color: #00FF00; background-offset: 10px",
         {25, 25},
         green},
        // Four equal corner colours fill plainly.
        {"width: 60px; height: 40px; background-color: #FF0000 #FF0000 #FF0000 #FF0000",
         {60, 40},
         red},
    };
    for (const background_case& c : cases) {
        SCOPED_TRACE(c.css);
        auto page = one_box(c.css);
        EXPECT_EQ(page->rgb(c.probe.x, c.probe.y), c.expected);
    }
    // Different corner colours make a gradient: red at the top-left, blue at the bottom-right,
    // a mix between them.
    auto page = one_box("width: 101px; height: 51px; "
                        "background-color: #FF0000 #FF0000 #0000FF #0000FF");
    EXPECT_EQ(page->rgb(10, 10), red);
    uint32_t end = page->rgb(110, 60);
    EXPECT_LE(int(end >> 16), 8);
    EXPECT_GE(int(end & 0xFF), 247);
    uint32_t middle = page->rgb(60, 35);
    EXPECT_NEAR(int(middle >> 16), 128, 8);
    EXPECT_NEAR(int(middle & 0xFF), 128, 8);
}

TEST(PaintBoxes, ImageLayersRepeatByTheirMode) {
    struct repeat_case {
        const char* css;
        gool::point probe;
        uint32_t expected;
    };
    // The box's padding box starts at (10, 10) and is 60 x 40.
    const repeat_case cases[] = {
        {"background-repeat: repeat", {10, 10}, red},
        {"background-repeat: repeat", {25, 12}, green},
        {"background-repeat: repeat", {25, 15}, yellow},
        {"background-repeat: repeat", {31, 46}, blue},
        {"background-repeat: no-repeat", {14, 14}, red},
        {"background-repeat: no-repeat", {25, 25}, white},
        {"background-repeat: no-repeat; background-position-left: 20px", {34, 10}, red},
        // repeat-x ignores the horizontal position: the first tile starts at the left edge.
        {"background-repeat: repeat-x; background-position: 3px 0px", {10, 10}, red},
        {"background-repeat: repeat-x", {65, 16}, yellow},
        {"background-repeat: repeat-x", {40, 25}, white},
        {"background-repeat: repeat-y", {12, 46}, blue},
        {"background-repeat: repeat-y", {25, 25}, white},
        // Stretched over the area: quadrants of 30 x 20.
        {"background-repeat: stretch", {20, 15}, red},
        {"background-repeat: stretch", {60, 40}, yellow},
        // Keep-ratio: 40 x 40 at the area's top-left.
        {"background-repeat: stretch keep-ratio", {48, 48}, yellow},
        {"background-repeat: stretch keep-ratio", {55, 20}, white},
    };
    for (const repeat_case& c : cases) {
        SCOPED_TRACE(c.css);
        auto page = one_box(std::string("width: 60px; height: 40px; "
                                        "background-image: url(quad.png); ") +
                                c.css,
                            with_quadrants());
        EXPECT_EQ(page->rgb(c.probe.x, c.probe.y), c.expected);
    }
}

TEST(PaintBoxes, FixedBackgroundsAreAnchoredToTheView) {
    // Two boxes at different places show the same tiling, aligned with the view's corner.
    auto page = render_document(
        "<html><body style='margin: 0'>"
        "<div style='margin: 3px; width: 40px; height: 20px; background-image: url(quad.png); "
        "background-attachment: fixed'></div>"
        "<div style='margin: 7px; width: 40px; height: 20px; background-image: url(quad.png); "
        "background-attachment: fixed'></div></body></html>",
        gool::size(100, 80), with_quadrants());
    // The first box's border box starts at (3, 3), the second's at (7, 30); the tiles start
    // at the view's (0, 0) every 10 pixels.
    EXPECT_EQ(page->rgb(3, 3), red);
    EXPECT_EQ(page->rgb(7, 7), yellow);
    EXPECT_EQ(page->rgb(15, 12), green);
    EXPECT_EQ(page->rgb(7, 30), green);
    EXPECT_EQ(page->rgb(10, 30), red);
    EXPECT_EQ(page->rgb(21, 37), blue);
    EXPECT_EQ(page->rgb(26, 37), yellow);
}

TEST(PaintBoxes, SpanBackgroundImagesFollowTheirLayer) {
    // An inline span's background layer is placed and repeated like a block's: one copy at
    // (5, 2) inside the span's box, not tiles from its corner.
    auto page = render_document(
        "<html><body style='margin: 0'><span style='background-image: url(quad.png); "
        "background-repeat: no-repeat; background-position: 5px 2px'>"
        "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span></body></html>",
        gool::size(100, 40), with_quadrants());
    EXPECT_EQ(page->rgb(6, 3), red);
    EXPECT_EQ(page->rgb(12, 3), green);
    EXPECT_EQ(page->rgb(12, 9), yellow);
    EXPECT_EQ(page->rgb(1, 1), white);
    EXPECT_EQ(page->rgb(16, 3), white);
    EXPECT_EQ(page->rgb(30, 15), white);
}

TEST(PaintBoxes, OutlinesLieOutsideTheBorderBox) {
    struct outline_case {
        const char* css;
        gool::point probe;
        uint32_t expected;
    };
    // The border box is (10, 10) to (69, 49).
    const outline_case cases[] = {
        {"outline: 3px solid #FF0000", {8, 30}, red},
        {"outline: 3px solid #FF0000", {7, 30}, red},
        {"outline: 3px solid #FF0000", {6, 30}, white},
        {"outline: 3px solid #FF0000", {10, 30}, white},
        {"outline: 3px solid #FF0000; outline-offset: 2px", {5, 30}, red},
        {"outline: 3px solid #FF0000; outline-offset: 2px", {8, 30}, white},
        // A negative offset draws inside the border box.
        {"outline: 3px solid #FF0000; outline-offset: -6px", {14, 30}, red},
        {"outline: 3px solid #FF0000; outline-offset: -6px", {8, 30}, white},
        // A zero-width outline draws nothing.
        {"outline: 0px solid #FF0000", {9, 30}, white},
    };
    for (const outline_case& c : cases) {
        SCOPED_TRACE(c.css);
        auto page = one_box(std::string("width: 60px; height: 40px; ") + c.css);
        // The outline pass of the page's boxes belongs to their container; it is asked here.
        html::block* e = page->by_id(u"b");
        ASSERT_TRUE(e);
        {
            gool::dib_surface surface(page->image.ptr(), false);
            e->draw_outline(&page->view, surface, gool::point(10, 10), false);
        }
        EXPECT_EQ(page->rgb(c.probe.x, c.probe.y), c.expected);
    }
}

TEST(PaintBoxes, TallRoundedBoxesCopyOnlyWhatTheClipShows) {
    // A box of 200 x 1,500,000 pixels: its whole offscreen image would pass the image size
    // limit and be refused; only the 220 x 100 part that is shown is made.
    auto page =
        render_document("<html><body style='margin: 0'><div style='margin: 10px; width: 180px; "
                        "height: 1500000px; border: 10px solid #0000FF; border-radius: 20px; "
                        "background-image: url(quad.png)'></div></body></html>",
                        gool::size(220, 100), with_quadrants());
    EXPECT_EQ(page->rgb(10, 10), white); // outside the corner's radius
    EXPECT_EQ(page->rgb(100, 12), blue); // the top border
    EXPECT_EQ(page->rgb(12, 80), blue);  // the left border
    EXPECT_EQ(page->rgb(22, 42), red);   // the tiles, which start under the border
    EXPECT_EQ(page->rgb(26, 42), green);
}

TEST(PaintBoxes, TallTranslucentAndGlowingBoxesPaintOnlyWhatTheClipShows) {
    // Layers of 200 x 1,500,000 pixels would pass the image size limit and be refused.
    auto page = render_document(
        "<html><body style='margin: 0'><div style='margin: 10px; width: 200px; "
        "height: 1500000px; opacity: 0.5; background-color: #FF0000'></div></body></html>",
        gool::size(220, 100));
    uint32_t faded = page->rgb(100, 50);
    EXPECT_EQ(faded >> 16, 0xFFu);
    EXPECT_NEAR(int(faded & 0xFF), 128, 4);

    auto glowing = render_document(
        "<html><body style='margin: 0'><div id=g style='margin: 10px; width: 200px; "
        "height: 1500000px; border-radius: 8px; background-color: #FF0000; "
        "outline: 4px glow #0000FF'></div></body></html>",
        gool::size(240, 100));
    EXPECT_EQ(glowing->rgb(100, 50), red); // the element over its halo
    uint32_t halo = glowing->rgb(7, 50);   // the halo beside it
    EXPECT_NE(halo, white);
    EXPECT_GT(int(halo & 0xFF), int((halo >> 8) & 0xFF));
}

// --- Goldens. ---

struct golden_case {
    const char* name;
    gool::size client;
};

class PaintGoldens : public testing::TestWithParam<golden_case> {};

TEST_P(PaintGoldens, MatchTheirPictures) {
    const golden_case& c = GetParam();
    std::string markup = test_support::paint_document_text(c.name);
    ASSERT_FALSE(markup.empty());
    auto page = render_document(markup, c.client, with_quadrants());
    EXPECT_TRUE(test_support::matches_golden(c.name, *page->image));
}

INSTANTIATE_TEST_SUITE_P(PaintBoxes, PaintGoldens,
                         testing::Values(golden_case{"straight_borders", {220, 200}},
                                         golden_case{"rounded_borders", {220, 240}},
                                         golden_case{"backgrounds", {260, 250}},
                                         golden_case{"outlines_opacity", {260, 230}}),
                         [](const testing::TestParamInfo<golden_case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
