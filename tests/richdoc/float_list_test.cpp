// Float list queries: the free span beside left and right floats, inside and outside the
// covered rows, the width the floats need, and hit tests answered by the floats.
#include "richdoc/float_list.h"

#include "richdoc/rich_nodes.h"

#include <gtest/gtest.h>

namespace {

using rubric::float_list;
using tool::handle;

handle<rubric::node> box_node(rubric::node* n, int x, int y, int w, int h) {
    n->x = x;
    n->y = y;
    n->width = w;
    n->height = h;
    return n;
}

TEST(RichFloatList, FreeSpansBesideTheFloats) {
    handle<rubric::element> owner(new rubric::element());
    owner->width = 400;
    float_list floats(owner);
    EXPECT_FALSE(floats.array_pair_nonempty());
    EXPECT_EQ(floats.needed_width(), 0);
    EXPECT_EQ(floats.free_span(10), gool::range(0, 399));

    handle<rubric::node> l = box_node(new rubric::picture(), 0, 0, 100, 50);
    handle<rubric::node> r = box_node(new rubric::picture(), 300, 0, 100, 30);
    floats.left.push(l);
    floats.right.push(r);
    floats.cover(0, 50);
    floats.cover(0, 30);
    EXPECT_TRUE(floats.array_pair_nonempty());
    struct {
        int y;
        gool::range span;
    } cases[] = {
        {10, {100, 299}}, // both floats cover the row
        {40, {100, 399}}, // only the left one
        {60, {0, 399}},   // below the covered rows: the whole span
        {-1, {0, 399}},   // above them
    };
    for (const auto& c : cases)
        EXPECT_EQ(floats.free_span(c.y), c.span) << "y " << c.y;
    EXPECT_EQ(floats.needed_width(), 100);

    floats.reset();
    EXPECT_FALSE(floats.array_pair_nonempty());
    EXPECT_EQ(floats.free_span(10), gool::range(0, 399));
}

TEST(RichFloatList, FloatsPlacedInTurnAndOneMovedDownBelowTheRow) {
    handle<rubric::element> owner(new rubric::element());
    owner->width = 400;
    float_list floats(owner);
    handle<rubric::node> a = box_node(new rubric::picture(), 0, 0, 100, 50);
    handle<rubric::node> b = box_node(new rubric::picture(), 100, 0, 50, 50);
    handle<rubric::node> r = box_node(new rubric::picture(), 350, 0, 50, 50);
    floats.left.push(a);
    floats.cover(0, 50);
    EXPECT_EQ(floats.free_span(10), gool::range(100, 399));
    floats.left.push(b);
    floats.right.push(r);
    EXPECT_EQ(floats.free_span(10), gool::range(150, 349));
    // Placed again lower down (a line retried below), b no longer narrows row 10.
    b->y = 60;
    floats.left.push(b);
    floats.cover(60, 50);
    EXPECT_EQ(floats.free_span(10), gool::range(100, 349));
    EXPECT_EQ(floats.free_span(70), gool::range(150, 399)); // b alone narrows its new rows
    EXPECT_EQ(floats.next_float_bottom(10, 1000), 50);
    EXPECT_EQ(floats.next_float_bottom(50, 1000), 110); // b's old bottom is not a stop
    EXPECT_EQ(floats.next_float_bottom(50, 100), 100);
}

TEST(RichFloatList, CoveredRowsGrowDownAndRestartAbove) {
    float_list floats(nullptr);
    floats.cover(10, 20);
    EXPECT_EQ(floats.covered_top, 10);
    EXPECT_EQ(floats.covered_bottom, 29);
    floats.cover(20, 30);
    EXPECT_EQ(floats.covered_top, 10);
    EXPECT_EQ(floats.covered_bottom, 49);
    floats.cover(0, 5); // above the top: the top moves, the bottom stays
    EXPECT_EQ(floats.covered_top, 0);
    EXPECT_EQ(floats.covered_bottom, 49);
}

TEST(RichFloatList, HitTestsAskTheFloats) {
    handle<rubric::element> owner(new rubric::element());
    owner->width = 400;
    handle<rubric::picture> picture(new rubric::picture());
    owner->append_child(picture);
    box_node(picture, 10, 10, 50, 50);
    float_list floats(owner);
    floats.left.push(picture);
    rubric::bookmark b = floats.position_at(20, 20);
    EXPECT_EQ(b.get_node(), owner.ptr()); // an object answers its own bookmark
    EXPECT_EQ(b.position, 0);
    EXPECT_TRUE(floats.position_at(200, 20).is_empty());
    EXPECT_EQ(floats.node_at(20, 20), picture.ptr());
    EXPECT_EQ(floats.node_at(200, 20), nullptr);
}

} // namespace
