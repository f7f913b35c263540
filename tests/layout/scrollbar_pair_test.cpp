// The scroll-bar pair: the bars' rectangles and the client rectangles they leave in left-to-right
// and right-to-left containers, a lone vertical bar, paddings, the corner, a bar wider than its
// element, drawing outside the clip, and the pictures of scrolling containers in documents.
#include "dom/html_blocks.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "graphics/theme/theme.h"
#include "layout/scroll/html_scrollbar.h"
#include "tests/layout/flow_tree.h"
#include "tests/support/golden_images.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using html::scrollbar;

// A container of a given content size with the bars asked for; the vertical bar 17 wide, the
// horizontal one 17 high (the system's thickness).
struct pair_fixture {
    pair_fixture(int width, int height, bool with_vertical, bool with_horizontal, bool rtl) {
        owner = new layout_test::flow_box(rtl ? "direction: rtl" : "", &v);
        owner->content_size = gool::size(width, height);
        if (with_vertical) {
            owner->scrollbars.vertical = new scrollbar(true, false);
            owner->scrollbars.vertical->set_range(0, 1000, height, 10);
        }
        if (with_horizontal) {
            owner->scrollbars.horizontal = new scrollbar(false, rtl);
            owner->scrollbars.horizontal->set_range(0, 1000, width, 10);
        }
    }
    html::scrollbar_pair& pair() { return owner->scrollbars; }
    gool::rect vertical_rect() { return owner->scrollbars.vertical->rect; }
    gool::rect horizontal_rect() { return owner->scrollbars.horizontal->rect; }

    html::recording_view v;
    tool::handle<layout_test::flow_box> owner;
};

TEST(ScrollbarPair, RectanglesOfBothBarsAndTheClientRectangle) {
    struct pair_case {
        const char* label;
        bool rtl;
        gool::rect vertical, horizontal, client;
    };
    const pair_case cases[] = {
        {"left to right", false, {283, 0, 299, 183}, {0, 183, 283, 199}, {0, 0, 282, 182}},
        {"right to left", true, {0, 0, 16, 183}, {16, 183, 299, 199}, {17, 0, 299, 182}},
    };
    for (const pair_case& c : cases) {
        SCOPED_TRACE(c.label);
        pair_fixture f(300, 200, true, true, c.rtl);
        EXPECT_EQ(f.pair().client_rect(&f.v, f.owner.ptr(), false), c.client);
        EXPECT_TRUE(f.pair().laid_out);
        EXPECT_EQ(f.vertical_rect(), c.vertical);
        EXPECT_EQ(f.horizontal_rect(), c.horizontal);
        EXPECT_EQ(f.pair().inner_rect(f.owner.ptr()), c.client);
        // The bars were laid out with their rectangles.
        EXPECT_EQ(f.owner->scrollbars.vertical->next_start, 184 - 17);
    }
}

TEST(ScrollbarPair, OnlyAVerticalBarRunsTheFullHeight) {
    pair_fixture f(300, 200, true, false, false);
    EXPECT_EQ(f.pair().client_rect(&f.v, f.owner.ptr(), false), gool::rect(0, 0, 282, 199));
    EXPECT_EQ(f.vertical_rect(), gool::rect(283, 0, 299, 199));
}

TEST(ScrollbarPair, PaddingsWidenTheClientRectangle) {
    pair_fixture none(300, 200, false, false, false);
    none.owner->paddings = gool::sides<int32_t>{5, 5, 5, 5};
    EXPECT_EQ(none.pair().client_rect(&none.v, none.owner.ptr(), true),
              gool::rect(-5, -5, 304, 204));
    EXPECT_FALSE(none.pair().laid_out); // nothing to lay out
    pair_fixture vertical(300, 200, true, false, false);
    vertical.owner->paddings = gool::sides<int32_t>{5, 5, 5, 5};
    EXPECT_EQ(vertical.pair().client_rect(&vertical.v, vertical.owner.ptr(), true),
              gool::rect(-5, -5, 282, 204));
}

// The pixel at (x, y) as 0xRRGGBB.
uint32_t rgb(gool::dib32& picture, int x, int y) {
    const uint8_t* p = picture.row(y) + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(ScrollbarPair, TheVerticalBarPaintsTheCorner) {
    // A corner of its own colour shows where it is painted; the classic theme paints none.
    pair_fixture f(300, 200, true, true, false);
    f.owner->declared->rect.vertical_scrollbar = tool::string("bars");
    f.owner->invalidate_style(false);
    const char* rules = "@set bars { .corner { background-color: #ff0000 } }";
    f.owner->get_document()->parse_style_text(tool::string(), rules, rules + strlen(rules),
                                              "bars.css");
    const uint32_t red = 0xFF0000;
    for (bool with_horizontal : {false, true}) {
        SCOPED_TRACE(with_horizontal ? "both bars" : "the vertical bar");
        tool::handle<gool::dib32> painted(new gool::dib32(300, 200));
        painted->clear(0x00FFFFFF);
        {
            gool::dib_surface s(painted.ptr(), true);
            f.pair().draw(s, &f.v, f.owner.ptr(), with_horizontal, true, 0, 0);
        }
        // The horizontal bar, painted after, covers the corner's first column.
        for (int y = 183; y < 200; ++y)
            for (int x = 283; x < 300; ++x)
                ASSERT_EQ(rgb(*painted, x, y) == red, x > 283 || !with_horizontal) << x << "," << y;
        EXPECT_NE(rgb(*painted, 290, 182), red);
        EXPECT_EQ(rgb(*painted, 100, 100), 0xFFFFFFu); // the client area is not the pair's
        EXPECT_EQ(rgb(*painted, 100, 190) != 0xFFFFFFu, with_horizontal);
        EXPECT_NE(rgb(*painted, 290, 100), 0xFFFFFFu);
    }
}

TEST(ScrollbarPair, ABarWiderThanItsElementShowsItsOuterColumns) {
    pair_fixture f(10, 200, true, false, false);
    tool::handle<gool::dib32> painted(new gool::dib32(40, 200));
    painted->clear(0x00FFFFFF);
    {
        gool::dib_surface s(painted.ptr(), true);
        f.pair().draw(s, &f.v, f.owner.ptr(), true, true, 10, 0);
    }
    EXPECT_EQ(f.vertical_rect(), gool::rect(-7, 0, 9, 199));
    for (int y = 0; y < 200; y += 7) {
        EXPECT_EQ(rgb(*painted, 9, y), 0xFFFFFFu) << y;
        EXPECT_NE(rgb(*painted, 10, y), 0xFFFFFFu) << y;
        EXPECT_EQ(rgb(*painted, 20, y), 0xFFFFFFu) << y;
    }
}

// A surface whose clip box lies away from the bars but which clips nothing itself, so that
// only the pair's own test keeps the bars from being painted.
class far_clip_surface : public gool::dib_surface {
public:
    using gool::dib_surface::dib_surface;
    gool::rect clip_box() override { return gool::rect(1000, 1000, 1100, 1100); }
};

TEST(ScrollbarPair, DrawingOutsideTheClipPaintsNothingAndLaysTheBarsOut) {
    pair_fixture f(300, 200, true, true, false);
    ASSERT_FALSE(f.pair().laid_out);
    tool::handle<gool::dib32> painted(new gool::dib32(300, 200));
    painted->clear(0x00FFFFFF);
    {
        far_clip_surface s(painted.ptr(), true);
        f.pair().draw(s, &f.v, f.owner.ptr(), true, true, 0, 0);
    }
    EXPECT_TRUE(f.pair().laid_out);
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(rgb(*painted, x, y), 0xFFFFFFu) << x << "," << y;
}

// --- Documents: the container paints its bars with the rest of the page. ---

TEST(ScrollbarPair, ScrolledContainerGolden) {
    std::string markup = test_support::paint_document_text("scrolled");
    ASSERT_FALSE(markup.empty());
    auto page = test_support::render_document(markup, gool::size(160, 100));
    html::block* box = page->by_id(u"box");
    ASSERT_NE(box, nullptr);
    auto* container = static_cast<html::block_container*>(box);
    ASSERT_FALSE(container->scrollbars.vertical.is_null());
    EXPECT_NE(page->rgb(112, 40), 0xDDDDDDu); // the bar over the right edge of the box
    EXPECT_TRUE(test_support::matches_golden("scrolled", *page->image));
}

TEST(ScrollbarPair, ScrollingContainersGolden) {
    std::string markup = test_support::paint_document_text("scrollbars");
    ASSERT_FALSE(markup.empty());
    auto page = test_support::render_document(markup, gool::size(420, 150));
    auto* styled = static_cast<html::block_container*>(page->by_id(u"styled"));
    ASSERT_NE(styled, nullptr);
    ASSERT_FALSE(styled->scrollbars.vertical.is_null());
    styled->scrollbars.vertical->hover_part = html::part_slider;
    styled->scrollbars.laid_out = false;
    page->repaint();
    EXPECT_TRUE(page->write("scrollbars.png"));
    EXPECT_TRUE(test_support::matches_golden("scrollbars", *page->image));
}

} // namespace
