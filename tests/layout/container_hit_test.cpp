// Container hit testing and text positions: borders and scroll bars hit the container,
// scrolled content, positioned children outside a visible and a clipping box, layers over and
// under in-flow children, floats before in-flow children, and positions between and below
// children.
#include "dom/html_blocks.h"
#include "layout/box/layer_list.h"
#include "tests/layout/flow_tree.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using html::bookmark;
using html::layer_list;
using layout_test::add_box;
using layout_test::flow_box;
using layout_test::flow_fixture;

TEST(ContainerHitTest, BordersAndScrollBarsHitTheContainer) {
    flow_fixture f("width: 200px; height: 100px; border-width: 5px; border-style: solid; "
                   "overflow: scroll");
    // Taller than the box, so the child lies under the whole visible content area and a hit on
    // root there must come from a border or a bar.
    flow_box* child = add_box(f.root.ptr(), "height: 300px");
    f.layout();
    block* root = f.root.ptr();
    // The points are taken from the content origin, so they do not depend on where the border puts
    // it.
    gool::point o = root->content_origin;
    EXPECT_EQ(root->hit_test(&f.view, o.x + 10, o.y + 10), child);
    EXPECT_EQ(root->hit_test(&f.view, o.x - 3, o.y + 10), root);   // left border
    // Ten pixels in from the right edge of the content box, as the next point is from its bottom
    // edge; both need bars at least that thick.
    EXPECT_EQ(root->hit_test(&f.view, o.x + 190, o.y + 10), root); // vertical bar
    EXPECT_EQ(root->hit_test(&f.view, o.x + 10, o.y + 90), root);  // horizontal bar
    // Past the 200-pixel content and the 5-pixel border, the answer is null and not the container.
    EXPECT_EQ(root->hit_test(&f.view, o.x + 300, o.y + 10), nullptr);
}

TEST(ContainerHitTest, ScrolledContentIsSearchedAtTheScrollOffset) {
    flow_fixture f("width: 200px; height: 50px; overflow: auto");
    flow_box* first = add_box(f.root.ptr(), "height: 50px");
    flow_box* second = add_box(f.root.ptr(), "height: 50px");
    f.layout();
    EXPECT_EQ(f.root->hit_test(&f.view, 10, 10), first);
    // The view point stays the same, but y 10 now falls on content row 60, inside the second
    // child's rows 50 to 99.
    f.root->set_scroll_position(gool::point(0, 50), false);
    EXPECT_EQ(f.root->hit_test(&f.view, 10, 10), second);
}

TEST(ContainerHitTest, AbsoluteChildrenOutsideTheBoxUnlessTheBoxClips) {
    // The same tree and point are tried twice, with only the overflow changed.
    for (bool clips : {false, true}) {
        SCOPED_TRACE(clips);
        flow_fixture f(clips ? "width: 100px; height: 100px; position: relative; overflow: hidden"
                             : "width: 100px; height: 100px; position: relative");
        flow_box* out = add_box(
            f.root.ptr(), "position: absolute; left: 150px; top: 10px; width: 20px; height: 20px");
        f.layout();
        // Hit testing finds positioned children through the layer list. Painting normally enters
        // them there, as nothing is painted here the test does it, after layout has placed the
        // child.
        layer_list::insert(&f.view, f.root.ptr(), out);
        // The point lies inside the child (x 150 to 169, y 10 to 29) but outside the 100-pixel
        // box, so with clipping neither the child nor the container answers.
        EXPECT_EQ(f.root->hit_test(&f.view, 155, 15), clips ? nullptr : out);
    }
}

TEST(ContainerHitTest, LayersOverInFlowChildrenFloatsBeforeThemNegativeLayersNever) {
    flow_fixture f("width: 200px; height: 200px; position: relative; flow: vertical");
    flow_box* floated = add_box(f.root.ptr(), "float: left; width: 50px; height: 50px");
    // Spans the full width from the top, so it also lies beneath the float and both positioned
    // boxes; the checks below thus decide between overlapping boxes.
    flow_box* in_flow = add_box(f.root.ptr(), "height: 150px");
    flow_box* over = add_box(
        f.root.ptr(),
        "position: absolute; z-index: 1; left: 100px; top: 100px; width: 20px; height: 20px");
    flow_box* under = add_box(
        f.root.ptr(),
        "position: absolute; z-index: -1; left: 150px; top: 100px; width: 20px; height: 20px");
    f.layout();
    layer_list::insert(&f.view, f.root.ptr(), over);
    layer_list::insert(&f.view, f.root.ptr(), under);
    EXPECT_EQ(f.root->hit_test(&f.view, 105, 105), over);
    EXPECT_EQ(f.root->hit_test(&f.view, 10, 10), floated);
    // The point is inside the box with z-index -1 (x 150 to 169, y 100 to 119), yet the in-flow
    // child answers.
    EXPECT_EQ(f.root->hit_test(&f.view, 155, 105), in_flow);
    // Row 180 is below the in-flow child, which ends at 149, but still within the 200-pixel
    // container.
    EXPECT_EQ(f.root->hit_test(&f.view, 155, 180), f.root.ptr());
}

TEST(ContainerHitTest, PositionsInsideAFloatsChildrenUpToItsFarEdges) {
    flow_fixture f("width: 200px; height: 200px; flow: vertical");
    flow_box* floated = add_box(f.root.ptr(), "float: left; width: 50px; height: 50px; "
                                              "flow: vertical");
    flow_box* top = add_box(floated, "height: 25px");
    flow_box* bottom = add_box(floated, "height: 25px");
    flow_box* in_flow = add_box(f.root.ptr(), "height: 150px");
    f.layout();
    // The points at 50 and 51 test the float's edges only if it is exactly this size.
    ASSERT_EQ(floated->content_size, gool::size(50, 50));
    struct point_case {
        gool::point at;
        block* expected;
    };
    // The float's own pixels are 0 to 49, so x 50 is one past them and still counts as inside,
    // while 51 goes to the in-flow child. At (50, 40) the row picks the lower child, which covers
    // 25 to 49; at (20, 50) the row is past both children and the float itself answers.
    const point_case cases[] = {
        {{10, 10}, top},
        {{10, 35}, bottom},
        // The float's right and bottom edge lines belong to it (below its children: its end).
        {{50, 40}, bottom},
        {{20, 50}, floated},
        {{51, 40}, in_flow},
        {{20, 51}, in_flow},
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        // Only the element is compared, not the position within it.
        EXPECT_EQ(f.root->position_at(&f.view, c.at).element.ptr(), c.expected);
    }
}

TEST(ContainerHitTest, PositionsBetweenAndBelowChildren) {
    flow_fixture f("width: 100px; height: 100px");
    flow_box* a = add_box(f.root.ptr(), "height: 10px");
    flow_box* b = add_box(f.root.ptr(), "height: 10px; margin-top: 10px");
    f.layout();
    // The cases below need this layout: the first child on rows 0 to 9, the gap on 10 to 19 and
    // the second child on 20 to 29.
    ASSERT_EQ(b->content_origin.y, 20);
    // In the margin gap: the lower child answers.
    EXPECT_EQ(f.root->position_at(&f.view, gool::point(5, 15)), bookmark(b, 0));
    EXPECT_EQ(f.root->position_at(&f.view, gool::point(5, 5)), bookmark(a, 0));
    // Below every child: the first position above half the height, the last below it.
    EXPECT_EQ(f.root->position_at(&f.view, gool::point(5, 35)), bookmark(f.root.ptr(), 0));
    // Half the height is 50, so row 35 gave position 0 while row 80 gives the end, one past the
    // last position.
    EXPECT_EQ(f.root->position_at(&f.view, gool::point(5, 80)),
              bookmark(f.root.ptr(), f.root->last_position() + 1));
    // Points far outside stay within the layout bound.
    EXPECT_EQ(f.root->position_at(&f.view, gool::point(INT32_MAX, INT32_MAX)).element.ptr(),
              f.root.ptr());
    // For points this far out hit_test finds nothing, whereas position_at still answers with the
    // container.
    EXPECT_EQ(f.root->hit_test(&f.view, INT32_MIN, INT32_MAX), nullptr);
}

} // namespace
