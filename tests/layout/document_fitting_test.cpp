// Fitting and positioned layout on parsed documents styled by the cascade under the master
// sheet: grid cells fitted to their columns, children of a horizontal row placed in its height
// with the odd pixel below, and absolutely placed elements by one side, both, shared flex
// sides, against the document when fixed, and with left and right mapped.
#include "tests/layout/document_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout_test::document_page;
using layout_test::intrinsic_block;

std::string page_of(const std::string& sheet, const std::string& body) {
    return "<html><head><style>body { margin: 0 } " + sheet + "</style></head><body>" + body +
           "</body></html>";
}

// A grid cell is fitted to its column, which a flex width stretches over the grid: a flex padding
// takes the free width and leaves the content at its minimum, which overflow-x lets it go below.
TEST(DocumentFitting, GridCellsFitTheirColumnWidth) {
    struct fit_case {
        const char* grid_css;
        const char* css;
        int padding_left, content_width;
    };
    // Intrinsic widths of the cell: max 120, min 40.
    const fit_case cases[] = {
        {"width: 300px", "width: 1*", 0, 300},
        {"width: 300px", "width: 1*; padding-left: 1*", 260, 40}, // the padding takes the rest
        {"width: 300px", "width: auto; padding-left: 10px; max-width: 90px", 10, 90},
        {"width: 20px; min-width: 0", "width: 1*", 0, 40}, // never below min-intrinsic
        {"width: 20px; min-width: 0", "width: 1*; overflow-x: hidden", 0, 20},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.css);
        document_page page(page_of(std::string("#g { flow: grid; ") + c.grid_css +
                                       " } #t { left: 1#; top: 1#; " + c.css + " }",
                                   "<div id=g><div id=t></div></div>"));
        intrinsic_block* t = page.set_intrinsic(u"t", 120, 40, 30, 30);
        page.layout();
        EXPECT_EQ(t->paddings.left, c.padding_left);
        EXPECT_EQ(t->content_size.width, c.content_width);
    }
}

// The children of a horizontal row are placed in its height by its vertical-align; flex
// vertical margins take the free height whatever the alignment.
TEST(DocumentFitting, RowChildrenArePlacedInTheRowHeight) {
    struct place_case {
        const char* row_css;
        const char* css;
        int y, content_height;
    };
    // The child's intrinsic height is 30.
    const place_case cases[] = {
        {"height: 101px; vertical-align: middle", "", 35, 30}, // 35 above, the odd 36 below
        {"height: 101px; vertical-align: bottom", "", 71, 30},
        {"height: 101px; vertical-align: top", "", 0, 30},
        {"height: 101px; vertical-align: bottom", "margin-top: 1*; margin-bottom: 1*", 35, 30},
        {"height: 100px; vertical-align: middle", "padding-top: 4px; border: 1px solid black",
         5 + 32, 30},
        {"height: 200px", "height: 50%%", 0, 100},
        {"height: 100px", "margin-top: 10px", 10, 30},
    };
    for (const place_case& c : cases) {
        SCOPED_TRACE(std::string(c.row_css) + " / " + c.css);
        document_page page(page_of(std::string("#row { flow: horizontal; width: 400px; ") +
                                       c.row_css + " } #t { width: 50px; " + c.css + " }",
                                   "<div id=row><div id=t></div></div>"));
        intrinsic_block* t = page.set_intrinsic(u"t", 50, 50, 30, 30);
        page.layout();
        EXPECT_EQ(t->content_origin.y, c.y);
        EXPECT_EQ(t->content_size.height, c.content_height);
    }
}

// The edges that a horizontal row shares among flex lengths keep their shares when the row
// places its children in its height, which refreshes their vertical edges.
TEST(DocumentFitting, RowSharesOfFlexEdgesSurviveThePlacementInHeight) {
    struct share_case {
        const char* css;
        int x;
        gool::sides<int32_t> margins, borders, paddings;
    };
    const share_case cases[] = {
        {"padding-left: 1*", 300, {0, 0, 0, 0}, {0, 0, 0, 0}, {300, 0, 0, 0}},
        {"margin-left: 1*; margin-right: 1*", 150, {150, 0, 150, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"margin-left: 1*; padding-right: 1*; padding-top: 5px",
         150,
         {150, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 5, 150, 0}},
        {"border-left: 1* solid black", 300, {0, 0, 0, 0}, {300, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const share_case& c : cases) {
        SCOPED_TRACE(c.css);
        document_page page(page_of(std::string("#row { flow: horizontal; width: 400px } "
                                               "#t { width: 100px; ") +
                                       c.css + " }",
                                   "<div id=row><div id=t></div></div>"));
        intrinsic_block* t = page.set_intrinsic(u"t", 120, 40, 30, 30);
        page.layout();
        EXPECT_EQ(t->content_origin.x, c.x);
        EXPECT_EQ(t->content_size.width, 100);
        EXPECT_EQ(t->margins, c.margins);
        EXPECT_EQ(t->borders, c.borders);
        EXPECT_EQ(t->paddings, c.paddings);
    }
}

// The positioning container #c is 200 by 100 with 10-pixel paddings: its padding box runs from
// (-10, -10) to (209, 109) in its content coordinates. A 6-pixel block stands before the
// element, so its static origin is (0, 6).
TEST(DocumentPositioned, PlacementTable) {
    struct position_case {
        const char* css;
        gool::point origin;
        gool::size size;
    };
    const position_case cases[] = {
        {"left: 10px", {0, 6}, {50, 30}},
        {"right: 10px", {150, 6}, {50, 30}},
        {"right: 10px; padding-right: 4px", {146, 6}, {50, 30}},
        {"left: 10px; padding-left: 3px", {3, 6}, {50, 30}},
        {"left: 0; right: 0", {-10, 6}, {220, 30}},
        {"left: 0; right: 0; width: 300px", {-10, 6}, {300, 30}},
        {"left: 1*; right: 1*; width: 100px", {50, 6}, {100, 30}},
        {"left: 1*; right: 1*", {63, 6}, {73, 30}},
        {"left: 1*", {100, 6}, {110, 30}}, // the auto width takes a share
        {"top: 10px", {0, 0}, {50, 30}},
        {"bottom: 10px", {0, 70}, {50, 30}},
        {"top: 0; bottom: 0", {0, -10}, {50, 120}},
        {"top: 1*; bottom: 1*; height: 20px", {0, 35}, {50, 30}},
        {"top: 10px; padding-top: 1*", {0, 0}, {50, 30}},
        {"left: 10px; mapping: left-to-right(layout)", {150, 6}, {50, 30}},
        {"right: 10px; mapping: left-to-right(layout)", {0, 6}, {50, 30}},
    };
    for (const position_case& c : cases) {
        SCOPED_TRACE(c.css);
        document_page page(
            page_of(std::string("#c { position: relative; padding: 10px; width: 200px; height: "
                                "100px; margin-left: 30px } #pre { height: 6px } "
                                "#t { position: absolute; ") +
                        c.css + " }",
                    "<div id=c><div id=pre></div><div id=t></div></div>"));
        intrinsic_block* t = page.set_intrinsic(u"t", 50, 20, 30, 30);
        page.layout();
        EXPECT_EQ(t->positioning_container(&page.view), page.by_id(u"c"));
        EXPECT_EQ(t->content_origin, c.origin);
        EXPECT_EQ(t->content_size, c.size);
    }
}

TEST(DocumentPositioned, FixedIsPlacedAgainstTheDocument) {
    document_page page(page_of("#c { position: relative; padding: 20px; margin: 50px } "
                               "#t { position: fixed; left: 5px; top: 6px }",
                               "<div id=c><div id=t></div></div>"));
    intrinsic_block* t = page.set_intrinsic(u"t", 50, 20, 30, 30);
    page.layout();
    EXPECT_EQ(t->positioning_container(&page.view), page.doc.ptr());
    EXPECT_EQ(t->content_origin, gool::point(5, 6));
    EXPECT_EQ(t->content_size, gool::size(50, 30));
}

} // namespace
