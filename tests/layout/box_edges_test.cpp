// Box edges and the sizes that the style limits: used margins, borders and paddings against
// given bases and against the parent's box, the minimum, maximum and declared widths and
// heights, the outer extent, and the scrolling-container, fit and visibility queries.
#include "layout/box/flex_distributor.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using layout_test::make_block;
using layout_test::sized_block;

// Arguments run left, top, right, bottom, the order in which every expectation below is written.
// This is not the CSS shorthand order, which starts at the top.
gool::sides<int32_t> sides(int l, int t, int r, int b) {
    return gool::sides<int32_t>{l, t, r, b};
}

// A parent of 400 by 300 pixels holding one styled child.
struct parent_box {
    // The handle keeps the parent alive for as long as the fixture lives, and the child is reached
    // through a plain pointer, so a test must not use the child after its parent_box goes out of
    // scope.
    tool::handle<block> parent{make_block(nullptr, "")};
    sized_block* child = nullptr;
    // The intrinsic widths come maximum first, then minimum, and the heights after them: 120, 40,
    // 30, 20 means max width 120, min width 40, height cache 30 and max-intrinsic height 20.
    // Arguments left out are 0.
    explicit parent_box(const char* css, int max_w = 0, int min_w = 0, int h = 0, int max_h = 0) {
        // This size is what percentages resolve against when a call receives no bases of its own,
        // as refresh_box_edges does.
        parent->content_size = gool::size(400, 300);
        child = make_block(parent.ptr(), css, max_w, min_w, h, max_h);
    }
};

TEST(BoxEdges, ComputeAgainstBasesAndRefreshAgainstTheParent) {
    struct edge_case {
        const char* css;
        gool::sides<int32_t> margins, borders, paddings;            // compute_box_edges(200, 100)
        gool::sides<int32_t> refreshed_margins, refreshed_paddings; // refresh_box_edges (400x300)
    };
    // In the first row the vertical margins follow the height while all four paddings follow the
    // width. Against 200x100 a 10% margin gives 20 across and 10 down, and a 5% padding gives 10
    // on every side; after the refresh against 400x300 these become 40, 30 and 20. The border rows
    // show that a width counts only on a side whose style is drawn: 4px without a style, or with
    // none, yields 0. Negative paddings and border widths come out as 0. In the last row 1in is
    // 96, 12pt is 16 and a solid side without a width is 2.
    const edge_case cases[] = {
        {"margin: 10%; padding: 5%", sides(20, 10, 20, 10), sides(0, 0, 0, 0),
         sides(10, 10, 10, 10), sides(40, 30, 40, 30), sides(20, 20, 20, 20)},
        {"margin-left: 7px; padding-top: 3px; border-width: 4px", sides(7, 0, 0, 0),
         sides(0, 0, 0, 0), sides(0, 3, 0, 0), sides(7, 0, 0, 0), sides(0, 3, 0, 0)},
        {"border-width: 4px; border-style: solid", sides(0, 0, 0, 0), sides(4, 4, 4, 4),
         sides(0, 0, 0, 0), sides(0, 0, 0, 0), sides(0, 0, 0, 0)},
        {"border-width: 4px; border-style: none", sides(0, 0, 0, 0), sides(0, 0, 0, 0),
         sides(0, 0, 0, 0), sides(0, 0, 0, 0), sides(0, 0, 0, 0)},
        {"border-left-width: 6px; border-left-style: solid; border-top-width: 6px",
         sides(0, 0, 0, 0), sides(6, 0, 0, 0), sides(0, 0, 0, 0), sides(0, 0, 0, 0),
         sides(0, 0, 0, 0)},
        {"padding: -5px; border-width: -3px; border-style: solid", sides(0, 0, 0, 0),
         sides(0, 0, 0, 0), sides(0, 0, 0, 0), sides(0, 0, 0, 0), sides(0, 0, 0, 0)},
        // Lengths other than pixels are converted: inches and points, the medium keyword.
        {"margin-left: 1in; padding-top: 12pt; border-left-style: solid", sides(96, 0, 0, 0),
         sides(2, 0, 0, 0), sides(0, 16, 0, 0), sides(96, 0, 0, 0), sides(0, 16, 0, 0)},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.css);
        parent_box box(c.css);
        // Compute runs first with bases that differ from the parent's size, so the percentages
        // must change in the refresh that follows on the same child. A refresh that kept the old
        // values would fail the first row.
        box.child->compute_box_edges(nullptr, 200, 100);
        EXPECT_EQ(box.child->margins, c.margins);
        EXPECT_EQ(box.child->borders, c.borders);
        EXPECT_EQ(box.child->paddings, c.paddings);
        box.child->refresh_box_edges(nullptr);
        EXPECT_EQ(box.child->margins, c.refreshed_margins);
        EXPECT_EQ(box.child->paddings, c.refreshed_paddings);
        // Borders have no percentage rows, so the same expectation serves before and after the
        // refresh.
        EXPECT_EQ(box.child->borders, c.borders);
    }
}

// A flex margin has no size until a flow shares out the free space. Compute therefore writes 0,
// while refresh must leave the value alone, or it would wipe out what the flow assigned. The fixed
// right margin is resolved as usual.
TEST(BoxEdges, FlexMarginIsZeroWhenComputedAndKeptWhenRefreshed) {
    parent_box box("margin-left: 1*; margin-right: 10px");
    box.child->compute_box_edges(nullptr, 200, 100);
    EXPECT_EQ(box.child->margins.left, 0);
    box.child->margins.left = 55; // as a flow distributed it
    box.child->refresh_box_edges(nullptr);
    EXPECT_EQ(box.child->margins.left, 55);
    EXPECT_EQ(box.child->margins.right, 10);
}

// The three queries treat the same style differently. For a width of 300px with min-width 250px
// and max-width 100px, get_min_width lets the maximum win and gives 100, get_style_min_width gives
// the plain 300, and get_declared_width lets the minimum win and gives 250. A width of 10px is
// raised to the intrinsic minimum of 40 unless overflow-x is declared, visible included.
TEST(BoxSizes, MinimumMaximumAndDeclaredWidths) {
    struct width_case {
        const char* css;
        int min_width, style_min_width, declared_width;
    };
    // Intrinsic widths: max 120, min 40. The parent is 400 wide.
    const width_case cases[] = {
        {"", 40, 40, 40},
        {"width: 100px", 100, 100, 100},
        {"width: 10px", 40, 40, 40},
        {"width: 10px; overflow-x: visible", 10, 10, 10},
        {"width: 10px; overflow-x: hidden", 10, 10, 10},
        {"width: max-intrinsic", 120, 120, 120},
        {"width: 50%", 200, 40, 200},
        {"min-width: 50%; overflow-x: hidden", 0, 200, 200},
        {"width: 300px; max-width: 50%", 40, 300, 200},
        {"width: 300px; min-width: 250px; max-width: 100px", 100, 300, 250},
        {"width: 1*; float: left", 40, 40, 40},
        {"min-width: max-intrinsic", 120, 120, 120},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.css);
        parent_box box(c.css, 120, 40, 30, 20);
        EXPECT_EQ(box.child->get_min_width(nullptr), c.min_width);
        EXPECT_EQ(box.child->get_style_min_width(nullptr, true), c.style_min_width);
        // The base of 400 equals the parent's width, so 50% is 200 here as it is in get_min_width.
        EXPECT_EQ(box.child->get_declared_width(nullptr, 400), c.declared_width);
    }
}

// A min-height given as a length takes the place of the height in both minimum queries, so 300px
// with min-height 100px gives 100. A max-height does not lower them: 80px with max-height 60px
// still gives 80, and only the maximum becomes 60. A max-height of 0px counts as no limit.
TEST(BoxSizes, MinimumAndMaximumHeights) {
    struct height_case {
        const char* css;
        int min_height, style_min_height, max_height;
    };
    // Intrinsic heights: the height cache 30, the max-intrinsic height 20. The parent is 300 high.
    const height_case cases[] = {
        {"", 30, 30, -1},
        {"height: 300px; min-height: 100px", 100, 100, 300},
        {"height: 300px; min-height: 100px; overflow-y: hidden", 100, 100, 300},
        {"height: 10px; overflow-y: auto", 10, 10, 10},
        {"height: 50%", 150, 150, 150},
        {"max-height: 0px", 30, 30, -1},
        {"height: 80px; max-height: 60px", 80, 80, 60},
        {"height: max-intrinsic; overflow-y: hidden", 20, 20, 20},
    };
    for (const height_case& c : cases) {
        SCOPED_TRACE(c.css);
        parent_box box(c.css, 120, 40, 30, 20);
        EXPECT_EQ(box.child->get_min_height(nullptr), c.min_height);
        EXPECT_EQ(box.child->get_style_min_height(nullptr, true), c.style_min_height);
        // The last argument is returned when the style sets no maximum. No height in the table is
        // -1, so that value shows that the default came through.
        EXPECT_EQ(box.child->get_max_height(nullptr, true, -1), c.max_height);
    }
}

// The axes combine a size with its limits differently: a width's min-width and max-width
// bound the width, while a height's min-height or max-height given as a length replaces it,
// larger or smaller, and intrinsic keywords in either height limit only raise it.
TEST(BoxSizes, HeightLimitsReplaceTheHeightWhereWidthLimitsBoundTheWidth) {
    // Each row puts the same numbers on both axes. With a size of 150 and a maximum of 100 the
    // width queries both give 100, while the height queries give 150 and 100. In the last row the
    // keyword stands for 120 across, which leaves the width of 10 alone, and for 20 down, which
    // raises the maximum height from 10 to 20.
    struct axis_case {
        const char* width_css;
        const char* height_css;
        int min_width, max_width, min_height, max_height;
    };
    // Intrinsic widths: max 120, min 40; heights: the cache 30, the max-intrinsic 20.
    const axis_case cases[] = {
        {"width: 300px; min-width: 100px", "height: 300px; min-height: 100px", 300, 300, 100, 300},
        {"width: 50px; max-width: 100px", "height: 50px; max-height: 100px", 50, 50, 50, 100},
        {"width: 150px; max-width: 100px", "height: 150px; max-height: 100px", 100, 100, 150, 100},
        {"width: 10px; max-width: max-intrinsic; overflow-x: hidden",
         "height: 10px; max-height: max-intrinsic; overflow-y: hidden", 10, 10, 10, 20},
    };
    for (const axis_case& c : cases) {
        SCOPED_TRACE(std::string(c.width_css) + " / " + c.height_css);
        // Width and height styles go on separate children, so neither axis can influence the
        // other's result.
        parent_box wide(c.width_css, 120, 40, 30, 20);
        EXPECT_EQ(wide.child->get_min_width(nullptr), c.min_width);
        EXPECT_EQ(wide.child->get_max_width(nullptr, true, 0), c.max_width);
        parent_box tall(c.height_css, 120, 40, 30, 20);
        EXPECT_EQ(tall.child->get_min_height(nullptr), c.min_height);
        EXPECT_EQ(tall.child->get_max_height(nullptr, true, 0), c.max_height);
    }
}

// The default of 77 lies between the intrinsic 40 and 120, so neither can be mistaken for it. A
// percentage width also falls back to it, unlike a percentage height, which get_max_height
// resolves. A max-width still bounds the default: 500 becomes 90.
TEST(BoxSizes, MaximumWidthFallsBackToTheDefault) {
    parent_box plain("", 120, 40);
    EXPECT_EQ(plain.child->get_max_width(nullptr, true, 77), 77);
    parent_box percent("width: 50%", 120, 40);
    EXPECT_EQ(percent.child->get_max_width(nullptr, true, 77), 77);
    parent_box limited("width: auto; max-width: 90px", 120, 40);
    EXPECT_EQ(limited.child->get_max_width(nullptr, true, 500), 90);
}

TEST(BoxSizes, OuterExtentCountsNegativeMarginsOnly) {
    parent_box box("margin-left: -10px; margin-right: 20px", 120, 40);
    box.child->compute_box_edges(nullptr, 400, 300);
    // The left margin of -10 shrinks the extent, while the right margin of 20 adds nothing.
    EXPECT_EQ(box.child->outer_extent(nullptr), box.child->get_min_width(nullptr) - 10);

    parent_box framed("margin-left: 1*; padding-left: 5px; border-width: 2px; border-style: solid",
                      120, 40);
    framed.child->compute_box_edges(nullptr, 400, 300);
    framed.child->margins.left = -30; // a flex edge never counts
    // The sum is the intrinsic minimum 40, the left padding 5 and a border of 2 on either side, 49
    // in all. The -30 is left out because the style declares that margin as flex, although a fixed
    // negative margin would count.
    EXPECT_EQ(framed.child->outer_extent(nullptr), 40 + 5 + 2 + 2);
}

// The second argument decides whether the search may answer with the element itself, as the last
// check shows with middle. Otherwise the search starts at the parent and takes the nearest
// ancestor that clips.
TEST(BoxGeometry, ScrollingContainerIsTheClippingAncestorOrTheDocument) {
    tool::handle<block> top(make_block(nullptr, "overflow: hidden"));
    sized_block* middle = make_block(top.ptr(), "");
    sized_block* inner = make_block(middle, "");
    EXPECT_EQ(inner->scrolling_container(nullptr, false), top.ptr());
    EXPECT_EQ(inner->scrolling_container(nullptr, true), top.ptr());
    top->style->rect.overflow_x = html::overflow_visible;
    top->style->rect.overflow_y = html::overflow_visible;
    // Without a clipping ancestor the answer is the element's document: none here.
    EXPECT_EQ(inner->scrolling_container(nullptr, false), nullptr);
    // Clipping on one axis is enough: overflow-x of middle stays as it was, and middle is still
    // found.
    middle->style->rect.overflow_y = html::overflow_scroll;
    EXPECT_EQ(inner->scrolling_container(nullptr, false), middle);
    EXPECT_EQ(middle->scrolling_container(nullptr, true), middle);
}

TEST(BoxGeometry, FitsInAncestorsStopsAtAnElementSizedFromOutside) {
    tool::handle<block> outer(make_block(nullptr, ""));
    outer->content_size = gool::size(50, 50);
    sized_block* sized = make_block(outer.ptr(), "");
    sized->content_size = gool::size(200, 200);
    sized_block* e = make_block(sized, "");
    e->content_size = gool::size(100, 20);
    // The walk goes past sized up to outer, where a width of 100 cannot fit into 50.
    EXPECT_FALSE(e->fits_in_ancestors(nullptr));
    // With the flag set the walk ends at sized, so only 100x20 against 200x200 is compared and the
    // small outer box no longer matters.
    sized->flags |= html::sized_externally;
    EXPECT_TRUE(e->fits_in_ancestors(nullptr));
    // 101 + 100 is 201, one pixel over the 200 available.
    e->margins.left = 101; // the margin box no longer fits the sized ancestor
    EXPECT_FALSE(e->fits_in_ancestors(nullptr));
}

TEST(BoxGeometry, RectVisibleUnderAScrollingContainer) {
    tool::handle<block> box(make_block(nullptr, "overflow: hidden"));
    box->content_size = gool::size(100, 100);
    sized_block* e = make_block(box.ptr(), "");
    e->content_size = gool::size(50, 50);
    e->content_origin = gool::point(80, 0);
    gool::rect area(0, 0, 49, 49);
    // The rectangle is an in-out argument. Its right and bottom edges are inclusive: 0..49 moved
    // by the origin 80 becomes 80..129, and the container, which covers 0..99, cuts it to 80..99.
    EXPECT_TRUE(e->is_rect_visible(nullptr, area));
    EXPECT_EQ(area, gool::rect(80, 0, 99, 49));
    e->content_origin = gool::point(120, 0);
    // A fresh rectangle is needed, since the call above has overwritten area. At origin 120 it
    // would cover 120..169, wholly beyond 99.
    gool::rect hidden(0, 0, 49, 49);
    EXPECT_FALSE(e->is_rect_visible(nullptr, hidden));
}

} // namespace

namespace {

TEST(BoxGeometry, ScrollIntoViewHandsTheDescendantToTheView) {
    html::recording_view view;
    tool::handle<block> box(make_block(nullptr, "overflow: auto"));
    sized_block* child = make_block(box.ptr(), "");
    EXPECT_EQ(box->scroll_into_view(&view, child, 1, 0), 0);
    EXPECT_EQ(view.count_of("scroll_into_view_now"), 1);
    // Without a view there is nothing to hand the request to, and the call must still return 0
    // rather than use the null pointer.
    EXPECT_EQ(box->scroll_into_view(nullptr, child, 1, 0), 0);
}

} // namespace
