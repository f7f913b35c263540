// The width and height passes: filling, clamping and flex sharing of an element's own box
// parts in a vertical flow and in others, shrink-to-fit, inline blocks in paragraphs, elements
// sized from outside, used heights with their limits and scroll bars, percentage height bases,
// and applying a height; a layout dump of a small tree.
#include "layout/layout_dump.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using layout_test::make_block;
using layout_test::sized_block;

struct width_case {
    const char* parent_css;
    int parent_width;
    const char* css;
    bool shared;
    int content_width, margin_left, margin_right;
};

// Intrinsic widths of every child: max 120, min 40; height cache 30.
TEST(Passes, WidthPassTable) {
    const width_case cases[] = {
        {"", 400, "", true, 400, 0, 0},                 // a block fills
        {"", 30, "", true, 40, 0, 0},                   // never below min-intrinsic
        {"", 30, "overflow-x: hidden", true, 30, 0, 0}, // unless overflow-x is set
        {"", 400, "width: auto", true, 120, 0, 0},      // at most max-intrinsic
        {"", 30, "width: auto", true, 40, 0, 0},        // at least min-intrinsic
        {"", 400, "width: 50%%", true, 200, 0, 0},      // half of the free width
        {"", 400, "width: 100px; margin-left: 1*; margin-right: 1*", true, 100, 150, 150},
        {"flow: horizontal", 400, "width: 100px; margin-left: 1*; margin-right: 1*", false, 100, 0,
         0}, // the flow shares them
        {"", 400, "width: 100px; margin-left: 20px", false, 100, 20, 0},
        {"", 400, "float: left", true, 120, 0, 0},                    // shrink to fit
        {"", 100, "float: left; margin-left: 10px", true, 90, 10, 0}, // limited by the container
        {"", 400, "position: absolute", true, 120, 0, 0},
        {"", 400, "width: 1*; margin-left: 1*; padding-right: 20px", true, 190, 190, 0},
        {"", 400, "width: 250px; max-width: 200px", false, 200, 0, 0},
        {"", 400, "max-width: 0px; overflow-x: hidden", false, 0, 0, 0},
        {"", 400, "width: 100px; min-width: 150px; max-width: 120px", false, 150, 0, 0},
    };
    html::recording_view view;
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<block> parent(make_block(nullptr, c.parent_css));
        parent->content_size = gool::size(c.parent_width, 300);
        sized_block* e = make_block(parent.ptr(), c.css, 120, 40, 30, 30);
        EXPECT_EQ(e->width_pass(&view, c.parent_width, 300), c.shared);
        EXPECT_EQ(e->content_size.width, c.content_width);
        EXPECT_EQ(e->margins.left, c.margin_left);
        EXPECT_EQ(e->margins.right, c.margin_right);
        EXPECT_EQ(e->content_size.height, 30);
    }
}

TEST(Passes, SecondaryLengthsAreTheBasesOfFlexShares) {
    html::recording_view view;
    tool::handle<block> parent(make_block(nullptr, ""));
    parent->content_size = gool::size(400, 300);
    sized_block* e = make_block(parent.ptr(), "width: 1*; margin-left: 1*", 120, 40, 30, 30);
    e->style->rect.margin[html::side_left].secondary = html::length_value(html::unit_px, 10);
    EXPECT_TRUE(e->width_pass(&view, 400, 300));
    EXPECT_EQ(e->margins.left, 205);
    EXPECT_EQ(e->content_size.width, 195);
}

TEST(Passes, InlineBlockInAParagraphGetsNoSharing) {
    html::recording_view view;
    tool::handle<block> p(new html::para(html::tag_p));
    p->style = dom_test::shown_style();
    p->content_size = gool::size(400, 100);
    sized_block* e = make_block(
        nullptr, "display: inline-block; margin-left: 1*; padding-left: 3px", 120, 40, 30, 30);
    p->append_child(e);
    EXPECT_FALSE(e->width_pass(&view, 400, 100));
    EXPECT_EQ(e->content_size.width, 120);
    EXPECT_EQ(e->margins.left, 0);
    EXPECT_EQ(e->paddings.left, 3);
    // The same element in a vertical flow shares its flex margin.
    tool::handle<block> box(make_block(nullptr, ""));
    box->content_size = gool::size(400, 100);
    sized_block* f =
        make_block(box.ptr(), "display: inline-block; margin-left: 1*", 120, 40, 30, 30);
    EXPECT_TRUE(f->width_pass(&view, 400, 100));
    EXPECT_EQ(f->margins.left, 280);
}

TEST(Passes, SizedExternallyOnlyRefreshesItsEdges) {
    html::recording_view view;
    tool::handle<block> parent(make_block(nullptr, ""));
    parent->content_size = gool::size(400, 300);
    sized_block* e = make_block(parent.ptr(), "padding: 10%; width: 1*", 120, 40, 30, 30);
    e->flags |= html::sized_externally | html::percent_dependents;
    e->content_size = gool::size(77, 33);
    EXPECT_TRUE(e->width_pass(&view, 400, 300));
    EXPECT_EQ(e->content_size, gool::size(77, 33));
    EXPECT_EQ(e->paddings.left, 40);
    EXPECT_EQ(e->flags & html::percent_dependents, 0u);
}

TEST(Passes, PercentWidthsMarkTheirAncestors) {
    html::recording_view view;
    tool::handle<block> top(make_block(nullptr, ""));
    sized_block* middle = make_block(top.ptr(), "");
    sized_block* e = make_block(middle, "width: 50%", 120, 40, 30, 30);
    middle->content_size = gool::size(300, 100);
    e->width_pass(&view, 300, 100);
    EXPECT_TRUE(middle->flags & html::percent_dependents);
    EXPECT_TRUE(top->flags & html::percent_dependents);
    EXPECT_EQ(e->content_size.width, 150);
    // The element's own width pass clears its mark.
    middle->width_pass(&view, 300, 100);
    EXPECT_FALSE(middle->flags & html::percent_dependents);
}

TEST(Passes, UsedHeightTable) {
    struct height_case {
        const char* css;
        int scrollbar;
        int height;
    };
    // The height cache is 30, the max-intrinsic height 50; content width 100, min-intrinsic 40.
    const height_case cases[] = {
        {"", 0, 30},
        {"height: 10px", 0, 30}, // the intrinsic floor
        {"height: 10px; overflow-y: hidden", 0, 10},
        {"height: 50%", 0, 100}, // of the base 200
        {"height: max-intrinsic", 0, 50},
        {"height: 50px; min-height: 80px; max-height: 60px", 0, 80}, // the minimum wins
        {"height: 90px; max-height: 60px", 0, 60},
        {"height: auto; overflow-x: scroll", 17, 47}, // grows by the bar
        {"height: auto; overflow-x: auto", 17, 30},   // no bar needed
        {"height: 1*; overflow-y: hidden", 0, 0},
        {"height: 1*", 0, 30},
    };
    html::recording_view view;
    for (const height_case& c : cases) {
        SCOPED_TRACE(c.css);
        tool::handle<sized_block> e(make_block(nullptr, c.css, 120, 40, 30, 50));
        e->scrollbar = c.scrollbar;
        e->content_size.width = 100;
        EXPECT_EQ(e->used_height(&view, 200), c.height);
    }
    tool::handle<sized_block> narrow(
        make_block(nullptr, "height: auto; overflow-x: auto", 120, 90, 30, 50));
    narrow->scrollbar = 17;
    narrow->content_size.width = 100; // 100 - 17 is narrower than the min-intrinsic width 90
    EXPECT_EQ(narrow->used_height(&view, 200), 47);
}

TEST(Passes, PercentHeightsResolveThroughUnsetAndFlexAncestors) {
    html::recording_view view;
    view.client_size = gool::size(640, 480);
    tool::handle<block> root(make_block(nullptr, ""));
    root->content_size = gool::size(600, 500);
    sized_block* grand = make_block(root.ptr(), "height: 200px");
    sized_block* middle = make_block(grand, "height: 1*");
    sized_block* e = make_block(middle, "height: 50%; overflow-y: hidden");
    EXPECT_EQ(e->used_height_in_container(&view), 100);
    EXPECT_EQ(block::percent_height_base(&view, e), 200);
    grand->style->rect.height.clear();
    EXPECT_EQ(e->used_height_in_container(&view), 250); // the root's content height
    // A percentage height of an ancestor resolves against its own base in turn.
    grand->style->rect.height.set_percent(50, html::percent_of_own_direction);
    EXPECT_EQ(e->used_height_in_container(&view), 125);
    // The root's own base is the view's client height.
    EXPECT_EQ(block::percent_height_base(&view, root.ptr()), 480);
}

TEST(Passes, HeightLimitsInAContainerTakeTheAncestorsBase) {
    struct limit_case {
        const char* css;
        int height;
    };
    // The element's height cache is 30 and its max-intrinsic height 50; the base is 200.
    const limit_case cases[] = {
        {"", 30},
        {"min-height: 50%", 100},
        {"max-height: 10%; overflow-y: hidden", 20},
        {"height: 80px; max-height: 25%; overflow-y: hidden", 50},
        {"height: 25%; overflow-y: hidden", 50},
        {"min-height: 20px", 30},
    };
    html::recording_view view;
    tool::handle<block> root(make_block(nullptr, ""));
    root->content_size = gool::size(600, 500);
    sized_block* grand = make_block(root.ptr(), "height: 200px");
    sized_block* middle = make_block(grand, "");
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.css);
        sized_block* e = make_block(middle, c.css, 120, 40, 30, 50);
        EXPECT_EQ(e->used_height_in_container(&view), c.height);
    }
}

TEST(Passes, HorizontalFlexPassMovesOnlyTheEdges) {
    html::recording_view view;
    tool::handle<block> parent(make_block(nullptr, ""));
    parent->content_size = gool::size(400, 300);
    sized_block* e =
        make_block(parent.ptr(), "width: 1*; margin-left: 1*; margin-right: 1*", 120, 40, 30, 30);
    e->content_size.width = 100; // as the content layout decided
    e->horizontal_flex_pass(&view, 400, 300);
    EXPECT_EQ(e->content_size.width, 100);
    EXPECT_EQ(e->margins.left, 150);
    EXPECT_EQ(e->margins.right, 150);
}

TEST(Passes, SetHeightLaysOutOnceAndDefersWhenAsked) {
    html::recording_view view;
    tool::handle<sized_block> e(make_block(nullptr, ""));
    e->intrinsic[html::intrinsic_min_width] = html::UNDEFINED_SIZE;
    e->set_height(&view, 40);
    EXPECT_EQ(e->layouts, 1);
    EXPECT_EQ(e->content_size.height, 40);
    e->intrinsic[html::intrinsic_min_width] = 10;
    e->set_height(&view, 45);
    EXPECT_EQ(e->layouts, 1);
    e->flags |= html::layout_deferred;
    e->intrinsic[html::intrinsic_min_width] = html::UNDEFINED_SIZE;
    e->set_height(&view, 60);
    EXPECT_EQ(e->layouts, 1);
    EXPECT_EQ(e->content_size.height, 60);
}

TEST(Passes, DumpOfATreeAfterItsWidthPasses) {
    html::recording_view view;
    tool::handle<block> root(make_block(nullptr, "padding: 4px"));
    root->content_size = gool::size(300, 200);
    sized_block* a = make_block(root.ptr(), "margin-left: 1*; width: 100px", 120, 40, 30, 30);
    sized_block* b = make_block(root.ptr(), "width: 50%%; border-width: 2px; border-style: solid");
    b->intrinsic[html::intrinsic_max_width] = 60;
    b->intrinsic[html::intrinsic_min_width] = 20;
    a->width_pass(&view, 300, 200);
    b->width_pass(&view, 300, 200);
    EXPECT_EQ(std::string(html::layout_dump(root.ptr()).c_str()),
              "div @0,0 300x200 m0,0,0,0 b0,0,0,0 p0,0,0,0 i-,-,-,-\n"
              "  div @0,0 100x30 m200,0,0,0 b0,0,0,0 p0,0,0,0 i120,40,30,30\n"
              "  div @0,0 148x0 m0,0,0,0 b2,2,2,2 p0,0,0,0 i60,20,0,0\n");
    b->intrinsic[html::intrinsic_fourth] = html::UNDEFINED_SIZE;
    EXPECT_NE(std::string(html::layout_dump(root.ptr()).c_str()).find("i60,20,0,-"),
              std::string::npos);
}

} // namespace
