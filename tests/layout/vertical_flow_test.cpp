// The vertical flow: the vertical alignment of a stack with free height, a flex height share,
// horizontal alignment (right, centre, a right-to-left child), the float variant's native
// offset, null slots left among the children, clearance below a float, the point searches,
// and trees nested deeper than layout descends.
#include "dom/html_document.h"
#include "dom/html_tree_builder.h"
#include "layout/flows/flow_layout.h"
#include "tests/layout/flow_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

TEST(VerticalFlow, MiddleAlignedStackMovesDownByHalfTheFreeHeight) {
    flow_fixture f("height: 100px; vertical-align: middle");
    flow_box* a = add_box(f.root.ptr(), "height: 20px");
    flow_box* b = add_box(f.root.ptr(), "height: 20px");
    f.layout();
    EXPECT_EQ(a->content_origin.y, 30);
    EXPECT_EQ(b->content_origin.y, 50);
    f.root->declare("height: 100px; vertical-align: bottom");
    f.layout();
    EXPECT_EQ(a->content_origin.y, 60);
}

TEST(VerticalFlow, FlexHeightOfWeightFiftyTakesHalfTheFreeHeight) {
    flow_fixture f("height: 200px");
    flow_box* a = add_box(f.root.ptr(), "height: 50%%");
    f.layout();
    EXPECT_EQ(a->content_size.height, 100);
    EXPECT_EQ(a->content_origin.y, 0);
}

TEST(VerticalFlow, HorizontalAlignment) {
    struct align_case {
        int32_t align;
        bool rtl_child;
        int x;
    };
    const align_case cases[] = {{3, false, 40}, {2, false, 20}, {1, false, 0},
                                {0, false, 0},  {0, true, 40},  {1, true, 0}};
    for (const align_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << (c.rtl_child ? " rtl" : ""));
        flow_fixture f("width: 100px");
        f.root->declared->rect.horizontal_align = c.align;
        flow_box* child = add_box(f.root.ptr(), "width: 60px; height: 10px");
        if (c.rtl_child) child->declared->chars.direction = html::direction_rtl;
        f.layout();
        EXPECT_EQ(child->content_size.width, 60);
        EXPECT_EQ(child->content_origin.x, c.x);
    }
}

TEST(VerticalFlow, FloatVariantAlignsThroughTheNativeOffset) {
    flow_fixture f("flow: vertical; height: 110px; vertical-align: bottom");
    flow_box* floated = add_box(f.root.ptr(), "float: left; width: 30px; height: 60px");
    flow_box* below = add_box(f.root.ptr(), "height: 10px; clear: left");
    f.layout();
    ASSERT_NE(f.root->floats, nullptr);
    EXPECT_EQ(floated->content_origin, gool::point(0, 0));
    // Cleared below the float; the float's margin box ends at 59.
    EXPECT_EQ(below->content_origin.y, 60);
    EXPECT_EQ(f.root->intrinsic[html::intrinsic_height], 70);
    EXPECT_EQ(f.root->native_offset.y, -40);
    f.root->declare("flow: vertical; height: 110px; vertical-align: bottom");
    below->declare("height: 10px");
    f.layout();
    EXPECT_EQ(f.root->intrinsic[html::intrinsic_height], 60);
    EXPECT_EQ(f.root->native_offset.y, -50);
    EXPECT_EQ(below->content_origin.y, 0); // children keep the y of the width pass
}

TEST(VerticalFlow, NullSlotsAmongTheChildrenAreSkipped) {
    flow_fixture f("");
    flow_box* a = add_box(f.root.ptr(), "height: 10px");
    add_box(f.root.ptr(), "height: 1*");
    flow_box* c = add_box(f.root.ptr(), "height: 20px");
    block* taken = f.root->clear_child_at(1);
    ASSERT_NE(taken, nullptr);
    ASSERT_TRUE(f.root->children[1].is_null());
    f.layout();
    EXPECT_EQ(a->content_origin.y, 0);
    EXPECT_EQ(c->content_origin.y, 10);
    EXPECT_EQ(f.root->content_size.height, 30);
    EXPECT_EQ(f.root->layout_manager->child_at(&f.view, f.root.ptr(), gool::point(1, 25)), c);
    EXPECT_EQ(f.root->layout_manager->element_at(&f.view, f.root.ptr(), gool::point(1, 25)), c);
    static_cast<tool::resource*>(taken)->release();
}

TEST(VerticalFlow, PointSearchesOverTheStack) {
    flow_fixture f("width: 100px");
    flow_box* a = add_box(f.root.ptr(), "height: 10px");
    flow_box* b = add_box(f.root.ptr(), "height: 10px; margin-top: 10px");
    f.layout();
    html::flow_layout* m = f.root->layout_manager.ptr();
    EXPECT_EQ(m->element_at(&f.view, f.root.ptr(), gool::point(5, 5)), a);
    EXPECT_EQ(m->element_at(&f.view, f.root.ptr(), gool::point(5, 15)), f.root.ptr());
    EXPECT_EQ(m->child_at(&f.view, f.root.ptr(), gool::point(5, 15)), b);
    EXPECT_EQ(m->child_at(&f.view, f.root.ptr(), gool::point(5, 500)), b); // below all: last
    EXPECT_EQ(m->child_at(&f.view, f.root.ptr(), gool::point(5, -50)), a);
}

// Trees as deep as the tree builder makes them lay out under the sanitizer build.
TEST(VerticalFlow, TreeAtTheBuildersNestingLimitLaysOut) {
    std::string markup;
    for (int i = 0; i < 1000; ++i)
        markup += "<div>";
    markup += "x";
    html::recording_view view;
    view.client_size = gool::size(640, 480);
    tool::handle<html::document> doc(new html::document("file:///deep.htm"));
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                                   int(markup.size()), true);
        builder.parse();
    }
    doc->shown_in = &view;
    // Every element displayed as a block, as the master sheet would have it.
    block* e = doc.ptr();
    int depth = 0;
    for (;;) {
        tool::handle<html::style> s(dom_test::shown_style());
        e->style = s;
        e->ensure_layout_manager(&view, s);
        if (e->child_count() == 0 || !e->children[0] || e->children[0]->tag != html::tag_div) break;
        e = e->children[0].ptr();
        ++depth;
    }
    doc->layout_at(&view, 640, 480);
    EXPECT_GE(depth, 900);
    EXPECT_EQ(e->content_size.width, 640);
    doc->shown_in = nullptr;
}

// Deeper trees, built by DOM calls, stop descending at the layout depth bound: what lies
// deeper is not laid out and measures as empty.
TEST(VerticalFlow, DeeperTreesStopAtTheDepthBound) {
    flow_fixture f("width: 300px");
    block* e = f.root.ptr();
    tool::array<block*> chain;
    for (int i = 0; i < 3 * html::max_layout_depth; ++i) {
        e = add_box(e, "margin-top: 1px");
        chain.push(e);
    }
    add_box(e, "height: 10px");
    f.layout();
    EXPECT_EQ(chain[100]->content_size.width, 300);
    EXPECT_EQ(chain[html::max_layout_depth + 10]->content_size, gool::size(0, 0));
    EXPECT_EQ(chain.last()->content_size, gool::size(0, 0));
}

} // namespace
