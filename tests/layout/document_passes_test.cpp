// The width and height passes on parsed documents styled by the cascade under the master
// sheet: filling, overflow, auto limits, flex widths and margins in vertical and horizontal
// flows, floats, inline blocks in paragraphs, elements sized from outside, height limits,
// scroll-bar growth and percentage heights through unset and flex ancestors.
#include "tests/layout/document_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout_test::document_page;
using layout_test::intrinsic_block;

// A page whose sheet is the text and whose body holds the markup; the body has no margins.
std::string page_of(const std::string& sheet, const std::string& body) {
    return "<html><head><style>body { margin: 0 } " + sheet + "</style></head><body>" + body +
           "</body></html>";
}

// Intrinsic sizes of every test element: max width 120, min width 40, height 30, max height 50.
intrinsic_block* sized(document_page& page, const char16_t* id = u"t") {
    return page.set_intrinsic(id, 120, 40, 30, 50);
}

TEST(DocumentPasses, WidthTable) {
    struct width_case {
        const char* box_css;
        const char* css;
        int content_width, margin_left, margin_right;
    };
    const width_case cases[] = {
        {"width: 400px", "", 400, 0, 0},                                // a block fills
        {"width: 30px; min-width: 0", "", 40, 0, 0},                    // never below min
        {"width: 30px; min-width: 0", "overflow-x: hidden", 30, 0, 0},  // unless overflow-x
        {"width: 400px", "width: auto", 120, 0, 0},                     // at most max-intrinsic
        {"width: 30px; min-width: 0", "width: auto", 40, 0, 0},         // at least min-intrinsic
        {"width: 400px", "width: 50%%", 200, 0, 0},                     // half the free width
        {"width: 400px", "width: 50%%; margin-left: 20px", 190, 20, 0}, // of the free width
        {"width: 400px", "width: 100px; margin-left: 1*; margin-right: 1*", 100, 150, 150},
        {"width: 400px", "width: 100px; margin-left: 1*", 100, 300, 0},
        {"width: 400px", "float: left", 120, 0, 0},                    // shrink to fit
        {"width: 100px", "float: left; margin-left: 10px", 90, 10, 0}, // within the box
        {"width: 400px", "float: left; width: 1*", 120, 0, 0},         // a flex float
        {"width: 400px", "width: 250px; max-width: 200px", 200, 0, 0}, // the maximum
        {"width: 400px", "width: 100px; min-width: 150px; max-width: 120px", 150, 0, 0},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(std::string(c.box_css) + " / " + c.css);
        document_page page(page_of(std::string("#box { ") + c.box_css + " } #t { " + c.css + " }",
                                   "<div id=box><div id=t></div></div>"));
        intrinsic_block* t = sized(page);
        page.layout();
        EXPECT_EQ(t->content_size.width, c.content_width);
        EXPECT_EQ(t->margins.left, c.margin_left);
        EXPECT_EQ(t->margins.right, c.margin_right);
        EXPECT_EQ(t->content_size.height, 30);
    }
}

TEST(DocumentPasses, SiblingsOfHalfTheWidthEachTakeHalf) {
    document_page page(page_of("#box { width: 400px } .half { width: 50%% }",
                               "<div id=box><div id=a class=half></div>"
                               "<div id=b class=half></div></div>"));
    intrinsic_block* a = sized(page, u"a");
    intrinsic_block* b = sized(page, u"b");
    page.layout();
    EXPECT_EQ(a->content_size.width, 200);
    EXPECT_EQ(b->content_size.width, 200);
    EXPECT_EQ(a->content_origin, gool::point(0, 0));
    EXPECT_EQ(b->content_origin, gool::point(0, 30));
}

// Flex margins centre an element in a vertical flow; in a horizontal flow the element's own
// width pass leaves them to the flow, which shares the row's free width among them.
TEST(DocumentPasses, FlexMarginsCentreInAVerticalFlowOnly) {
    const char* sheet = "#t { width: 100px; margin-left: 1*; margin-right: 1* }";
    document_page vertical(page_of(std::string("#box { width: 400px } ") + sheet,
                                   "<div id=box><div id=t></div></div>"));
    intrinsic_block* v = sized(vertical);
    vertical.layout();
    EXPECT_EQ(v->margins.left, 150);
    EXPECT_EQ(v->margins.right, 150);
    EXPECT_EQ(v->content_origin.x, 150);

    document_page horizontal(
        page_of(std::string("#box { width: 400px; flow: horizontal } ") + sheet,
                "<div id=box><div id=t></div></div>"));
    intrinsic_block* h = sized(horizontal);
    horizontal.layout();
    EXPECT_EQ(h->content_size.width, 100);
    EXPECT_EQ(h->content_origin.x, 150); // the flow's share
    EXPECT_FALSE(h->width_pass(&horizontal.view, 400, 300));
    EXPECT_EQ(h->margins.left, 0);
    EXPECT_EQ(h->margins.right, 0);
}

// An inline block's own width pass gives it its edges and clamped width but no flex shares:
// the paragraph's line layout shares the line's free width among its flex margins, and the
// share stays when the line places the block in its height.
TEST(DocumentPasses, InlineBlockInAParagraphIsSharedByItsLine) {
    const char* sheet = "#p { width: 400px } #t { display: inline-block; margin-left: 1*; "
                        "padding-left: 3px }";
    document_page alone(page_of(sheet, "<p id=p><span id=t></span></p>"));
    intrinsic_block* a = sized(alone);
    alone.layout();
    EXPECT_EQ(a->content_size.width, 120);
    EXPECT_EQ(a->paddings.left, 3);
    EXPECT_EQ(a->margins.left, 400 - 123);
    EXPECT_EQ(a->content_origin, gool::point(400 - 120, 0));
    EXPECT_FALSE(a->width_pass(&alone.view, 400, 300));
    EXPECT_EQ(a->content_size.width, 120);
    EXPECT_EQ(a->margins.left, 0);

    document_page in_text(page_of(sheet, "<p id=p>Some text <span id=t></span> and more</p>"));
    intrinsic_block* t = sized(in_text);
    in_text.layout();
    EXPECT_EQ(t->content_size.width, 120);
    EXPECT_EQ(t->paddings.left, 3);
    EXPECT_GT(t->margins.left, 0);
    EXPECT_LT(t->margins.left, 400 - 123);
}

TEST(DocumentPasses, SizedExternallyKeepsItsWidthAndRefreshesItsEdges) {
    document_page page(page_of("#box { width: 400px } #t { padding: 10%; width: 1* }",
                               "<div id=box><div id=t></div></div>"));
    intrinsic_block* t = sized(page);
    page.layout();
    EXPECT_EQ(t->paddings.left, 40);
    EXPECT_EQ(t->content_size.width, 320);
    t->flags |= html::sized_externally;
    t->content_size.width = 77;
    t->layout_at(&page.view, 200, 300);
    EXPECT_EQ(t->content_size.width, 77);
    EXPECT_EQ(t->paddings.left, 20); // of the new base
}

TEST(DocumentPasses, HeightTable) {
    struct height_case {
        const char* css;
        int height;
    };
    // The box is 200 pixels high; the intrinsic height 30, the max-intrinsic height 50.
    const height_case cases[] = {
        {"", 30},
        {"height: 10px", 30}, // the intrinsic floor
        {"height: 10px; overflow-y: hidden", 10},
        {"height: 50%", 100},
        {"height: max-intrinsic", 50},
        {"height: 50px; min-height: 80px; max-height: 60px", 80}, // the minimum wins
        {"height: 90px; max-height: 60px", 60},
        {"height: 90px; max-height: max-intrinsic", 50},
    };
    for (const height_case& c : cases) {
        SCOPED_TRACE(c.css);
        document_page page(
            page_of(std::string("#box { width: 400px; height: 200px } #t { ") + c.css + " }",
                    "<div id=box><div id=t></div></div>"));
        intrinsic_block* t = sized(page);
        page.layout();
        EXPECT_EQ(t->content_size.height, c.height);
    }
}

// An intrinsic height, or an unset one, grows by the horizontal scroll bar when the bar is
// always shown, or when the content is wider than the client width; a set height does not. The
// element's own bars stand in for a scrolling container's, which keeps none until scrolling
// lands.
TEST(DocumentPasses, IntrinsicHeightGrowsByTheHorizontalScrollBar) {
    struct bar_case {
        const char* box_css;
        const char* css;
        int height;
    };
    const bar_case cases[] = {
        {"width: 400px", "height: auto; overflow-x: scroll", 47},
        {"width: 400px", "height: min-intrinsic; overflow-x: scroll", 47},
        {"width: 400px", "height: auto; overflow-x: auto", 30},              // no bar needed
        {"width: 30px; min-width: 0", "height: auto; overflow-x: auto", 47}, // 40 over 30 - 17
        {"width: 400px", "height: 50px; overflow-x: scroll", 50},
        {"width: 400px", "overflow-x: scroll", 47},
        {"width: 400px", "overflow-x: auto", 30},
        {"width: 30px; min-width: 0", "overflow-x: auto", 47},
    };
    for (const bar_case& c : cases) {
        SCOPED_TRACE(std::string(c.box_css) + " / " + c.css);
        document_page page(page_of(std::string("#box { ") + c.box_css + " } #t { " + c.css + " }",
                                   "<div id=box><div id=t></div></div>"));
        intrinsic_block* t = sized(page);
        t->scrollbar = 17;
        page.layout();
        EXPECT_EQ(t->content_size.height, c.height);
    }
}

TEST(DocumentPasses, PercentHeightsResolveThroughUnsetAndFlexAncestors) {
    const char* body = "<div id=g><div id=m><div id=t></div></div></div>";
    document_page fixed(page_of("#g { height: 200px } #m { height: 1* } "
                                "#t { height: 50%; overflow-y: hidden }",
                                body));
    intrinsic_block* t = sized(fixed);
    fixed.layout();
    EXPECT_EQ(html::block::percent_height_base(&fixed.view, t), 200);
    EXPECT_EQ(t->content_size.height, 100);
}

// The used height in the container, which the width pass and the positioned layout take,
// resolves through unset and flex ancestors (the body's height is 1*) up to the root.
TEST(DocumentPasses, PercentHeightsInTheContainerResolveUpToTheRoot) {
    struct base_case {
        const char* g_css;
        int base, height;
    };
    const base_case cases[] = {
        {"", 600, 300},
        {"height: 50%", 300, 150}, // an ancestor's percentage of its own base in turn
        {"height: 1*", 600, 300},
        {"height: 200px", 200, 100},
    };
    for (const base_case& c : cases) {
        SCOPED_TRACE(c.g_css);
        document_page page(
            page_of(std::string("html { height: 600px } #g { ") + c.g_css +
                        " } #t { position: absolute; height: 50%; overflow-y: hidden }",
                    "<div id=g><div id=m><div id=t></div></div></div>"));
        intrinsic_block* t = sized(page);
        page.layout();
        EXPECT_EQ(page.doc->content_size.height, 600);
        EXPECT_EQ(html::block::percent_height_base(&page.view, t), c.base);
        EXPECT_EQ(t->used_height_in_container(&page.view), c.height);
        EXPECT_EQ(t->content_size.height, c.height);
    }
}

} // namespace
