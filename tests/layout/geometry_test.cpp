// Element geometry: boxes from the used sizes, frames, relative offsets, document positions
// through containing blocks and scrolling, and the view, window and screen forms.
#include "dom/html_blocks.h"

#include "tests/dom/dom_fixtures.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

namespace {

using dom_test::test_block;
using html::block;

gool::sides<int32_t> all(int32_t n) {
    return gool::sides<int32_t>{n, n, n, n};
}

// A block scrolled by a fixed amount.
class scrolled_block : public test_block {
public:
    // The tests that leave scrolled unset count on a default point being (0, 0). In the
    // absolute-position test the root's amount is not set, and the expected (51, 60) has no room
    // for any root scrolling.
    gool::point scroll_position() const override { return scrolled; }
    gool::point scrolled;
};

// The code is written straight into the record that shown_style() hands back, so the tests need a
// separate record from each call. The caller puts the raw pointer into a handle at once.
html::style* positioned(int32_t code) {
    html::style* s = dom_test::shown_style();
    s->rect.position = code;
    return s;
}

TEST(Geometry, BoxesFromUsedSizes) {
    tool::handle<block> e(new test_block());
    e->content_size = gool::size(10, 5);
    e->paddings = all(1);
    e->borders = all(2);
    e->margins = all(3);
    // Right and bottom edges are inclusive: a width of 10 ends at 9 and a height of 5 at 4. Each
    // outer box then adds its own sides: padding 1, border 1 + 2 = 3, margin 3 + 3 = 6.
    EXPECT_EQ(e->content_box(nullptr), gool::rect(0, 0, 9, 4));
    EXPECT_EQ(e->padding_box(nullptr), gool::rect(-1, -1, 10, 5));
    EXPECT_EQ(e->border_box(nullptr), gool::rect(-3, -3, 12, 7));
    EXPECT_EQ(e->margin_box(nullptr), gool::rect(-6, -6, 15, 10));
    // Positive margins stay out of the frame sums: border 2 plus padding 1 gives 3, although the
    // margin is 3 as well. The outer width is therefore 10 + 3 + 3 = 16.
    EXPECT_EQ(e->near_frame_horizontal(), 3);
    EXPECT_EQ(e->far_frame_vertical(), 3);
    EXPECT_EQ(e->outer_width_of_frame(), 16);

    // A negative margin does not shrink the margin box; it enters the frame sums.
    e->margins.left = -4;
    e->margins.bottom = -2;
    EXPECT_EQ(e->margin_box(nullptr).left, e->border_box(nullptr).left);
    EXPECT_EQ(e->margin_box(nullptr).bottom, e->border_box(nullptr).bottom);
    // The two sides take a negative margin with opposite signs. The near side adds it, 2 + 1 - 4 =
    // -1, while the far side subtracts it, 1 + 2 + 2 = 5.
    EXPECT_EQ(e->near_frame_horizontal(), 2 + 1 - 4);
    EXPECT_EQ(e->far_frame_vertical(), 1 + 2 + 2);
    // The given point is the outer corner, and the near frame is added to reach the content. Here
    // x moves by -1 because of the negative left margin, and y by 3, since the positive top margin
    // is not counted.
    e->set_content_origin(nullptr, gool::point(20, 30));
    EXPECT_EQ(e->content_origin, gool::point(20 - 1, 30 + 3));
    // The frame rectangle grows outward by negative margins only.
    EXPECT_EQ(e->offset_frame_rect(nullptr),
              gool::rect(19 - 3 - 4, 33 - 3, 19 + 9 + 3, 33 + 4 + 3 + 2));
}

TEST(Geometry, RelativeOffsets) {
    tool::handle<block> box(new test_block());
    block* child = new test_block();
    box->append_child(child);
    // The parent's content size is the base for percentages: 50% gives 100 for left, from the
    // width 200, and 50 for top, from the height 100.
    box->content_size = gool::size(200, 100);
    struct row {
        html::size_value left, right, top, bottom;
        gool::point expected;
    };
    auto px = [](int n) { return html::size_value::from_pixels(n); };
    // A default-made size stands for a side that is not declared. That differs from 0 pixels,
    // because an undeclared left lets right decide.
    html::size_value none;
    html::size_value half;
    half.primary = html::length_value(html::unit_percent, 50);
    // Left wins over right and top over bottom. With left 10 and right 20 the offset is 10; with
    // right 20 alone it is -20, since a far side pushes back towards the near one.
    const row rows[] = {
        {px(10), px(20), none, none, gool::point(10, 0)},
        {none, px(20), none, none, gool::point(-20, 0)},
        {none, none, px(4), px(9), gool::point(0, 4)},
        {none, none, none, px(9), gool::point(0, -9)},
        {half, none, half, none, gool::point(100, 50)},
        {none, none, none, none, gool::point(0, 0)},
    };
    for (const row& r : rows) {
        tool::handle<html::style> s(positioned(html::position_relative));
        s->rect.left = r.left;
        s->rect.right = r.right;
        s->rect.top = r.top;
        s->rect.bottom = r.bottom;
        child->style = s;
        EXPECT_EQ(child->relative_offset(nullptr), r.expected);
    }
    // Not relatively positioned, or without a parent: no offset.
    tool::handle<html::style> s(positioned(html::position_absolute));
    s->rect.left = px(10);
    child->style = s;
    EXPECT_EQ(child->relative_offset(nullptr), gool::point(0, 0));
    EXPECT_TRUE(child->is_positioned(nullptr));
    EXPECT_TRUE(child->is_position_absolute(nullptr));
    EXPECT_FALSE(child->is_position_relative(nullptr));
    tool::handle<block> alone(new test_block());
    alone->style = positioned(html::position_relative);
    // The style alone does not make an element positioned: this one is declared relative, but
    // without a parent the answer is still false.
    EXPECT_FALSE(alone->is_positioned(nullptr));
}

TEST(Geometry, DocumentPositionsThroughScrolling) {
    tool::handle<scrolled_block> root(new scrolled_block());
    scrolled_block* outer = new scrolled_block();
    block* inner = new test_block();
    block* fixed = new test_block();
    root->append_child(outer);
    outer->append_child(inner);
    outer->append_child(fixed);
    root->style = dom_test::shown_style();
    outer->style = dom_test::shown_style();
    inner->style = dom_test::shown_style();
    fixed->style = positioned(html::position_fixed);
    outer->content_origin = gool::point(10, 20);
    inner->content_origin = gool::point(3, 4);
    fixed->content_origin = gool::point(7, 8);
    root->scrolled = gool::point(1, 2);
    outer->scrolled = gool::point(0, 10);

    // The root's own scrolling of (1, 2) moves what lies inside it and not the root itself.
    EXPECT_EQ(root->view_position(nullptr), gool::point(0, 0));
    // The origin less the parent's scrolling: (10, 20) - (1, 2) = (9, 18).
    EXPECT_EQ(outer->view_position(nullptr), gool::point(9, 18));
    // Each step up adds an origin and takes off the scrolling of the block it lies in: (3, 4) -
    // (0, 10) + (9, 18) = (12, 12).
    EXPECT_EQ(inner->view_position(nullptr), gool::point(12, 12));
    // A fixed element ignores its ancestors' scrolling.
    EXPECT_EQ(fixed->view_position(nullptr), gool::point(7, 8));
    // The fixed element is a child of outer, yet its containing block is the root. The in-flow
    // inner has its parent.
    EXPECT_EQ(fixed->containing_block(nullptr), root.ptr());
    EXPECT_EQ(inner->containing_block(nullptr), outer);

    // Relative to an ancestor: the path's origins, translated by each parent's scrolling.
    EXPECT_EQ(inner->position_relative_to(nullptr, outer), gool::point(3, 4));
    // The scrolling of blocks between the two counts, that of the ancestor asked about does not.
    // Here y is 4 - 10 + 20 = 14 with outer's 10 taken off, but the root's (1, 2) is left out,
    // just as outer's own scrolling is in the check above.
    EXPECT_EQ(inner->position_relative_to(nullptr, root), gool::point(13, 14));

    // A relatively positioned element moves with its offset.
    tool::handle<html::style> rel(positioned(html::position_relative));
    rel->rect.left = html::size_value::from_pixels(5);
    inner->style = rel;
    EXPECT_EQ(inner->view_position(nullptr), gool::point(17, 12));
    // The offset rectangle is in the parent's coordinates, so it takes the relative offset of 5
    // but no scrolling.
    EXPECT_EQ(inner->offset_rect(nullptr).left, 3 + 5);
}

TEST(Geometry, AbsoluteElementsLiveInTheirPositionedAncestor) {
    tool::handle<scrolled_block> root(new scrolled_block());
    scrolled_block* anchor = new scrolled_block();
    block* middle = new test_block();
    block* absolute = new test_block();
    root->append_child(anchor);
    anchor->append_child(middle);
    middle->append_child(absolute);
    root->style = dom_test::shown_style();
    anchor->style = positioned(html::position_relative);
    middle->style = dom_test::shown_style();
    absolute->style = positioned(html::position_absolute);
    anchor->content_origin = gool::point(50, 60);
    middle->content_origin = gool::point(5, 5);
    absolute->content_origin = gool::point(1, 2);
    anchor->scrolled = gool::point(0, 2);
    // The search passes over middle, which is not positioned, and stops at the relatively
    // positioned anchor.
    EXPECT_EQ(absolute->positioned_ancestor(nullptr), anchor);
    EXPECT_EQ(absolute->containing_block(nullptr), anchor);
    EXPECT_EQ(absolute->positioning_parent(nullptr), anchor);
    // The path goes from the element straight to the anchor, so middle's (5, 5) must not appear: x
    // is 50 + 1, and y is 60 + 2 less the anchor's scrolling of 2.
    EXPECT_EQ(absolute->view_position(nullptr), gool::point(51, 60));
    EXPECT_EQ(middle->positioning_parent(nullptr), anchor);
}

TEST(Geometry, ViewWindowAndScreenForms) {
    tool::handle<html::recording_view> v(new html::recording_view());
    tool::handle<block> root(new dom_test::view_root(v));
    block* e = new test_block();
    root->append_child(e);
    root->style = dom_test::shown_style();
    e->style = dom_test::shown_style();
    e->content_origin = gool::point(5, 7);
    e->content_size = gool::size(4, 3);
    v->screen_origin = gool::point(100, 50);
    v->window_origin = gool::point(10, 20);
    EXPECT_EQ(e->position_in_view(v), gool::point(5, 7));
    EXPECT_EQ(e->position_on_screen(v), gool::point(105, 57));
    EXPECT_EQ(e->position_in_window(v), gool::point(15, 27));
    // With a null view no screen origin is added, even though the root was made with v, so the
    // answer equals the position in the view.
    EXPECT_EQ(e->position_on_screen(nullptr), gool::point(5, 7));
    // There are no borders or paddings here, so the box is the content alone, with inclusive
    // edges: 105 + 4 - 1 = 108 and 57 + 3 - 1 = 59.
    EXPECT_EQ(e->visual_box_on_screen(v), gool::rect(105, 57, 108, 59));
    EXPECT_EQ(e->border_box_in_window(v), gool::rect(15, 27, 18, 29));
    EXPECT_EQ(e->content_rect_in_view(v), gool::rect(5, 7, 8, 9));
}

TEST(Geometry, UpdateAreaTakesOutlines) {
    tool::handle<block> box(new test_block());
    block* child = new test_block();
    box->append_child(child);
    box->content_size = gool::size(10, 10);
    tool::handle<html::style> outlined(dom_test::shown_style());
    outlined->rect.outline_style = 1;
    outlined->rect.outline_width = html::size_value::from_pixels(2);
    box->style = dom_test::shown_style();
    child->style = dom_test::shown_style();
    EXPECT_EQ(box->update_area(nullptr, true), gool::rect(0, 0, 9, 9));
    box->style = outlined;
    // Twice the width plus 1, and the offset (0) plus 1.
    EXPECT_EQ(box->update_area(nullptr, false), gool::rect(-6, -6, 15, 15));
    tool::handle<html::style> wide(dom_test::shown_style());
    wide->rect.outline_style = 1;
    wide->rect.outline_width = html::size_value::from_pixels(4);
    child->style = wide;
    // The reaches of box and child add up. The child's outline gives 2 * 4 + 1 + 0 + 1 = 10, the
    // box's own gives 6, so each edge of (0, 0, 9, 9) moves out by 16.
    EXPECT_EQ(box->update_area(nullptr, true), gool::rect(-16, -16, 25, 25));
}

// A table scrolled by a fixed amount.
class scrolled_table : public html::block_table {
public:
    scrolled_table() : block_table(html::tag_table) {}
    gool::point scroll_position() const override { return gool::point(5, 7); }
};

TEST(Geometry, CellsOfFixedRowsAndColumnsStayPut) {
    tool::handle<scrolled_table> table(new scrolled_table());
    // No layout runs in this test, so the two column records that match the two cells of each row
    // are pushed by hand.
    table->columns.push(html::block_table::column_record());
    table->columns.push(html::block_table::column_record());
    block* cells[2][2];
    for (int r = 0; r < 2; ++r) {
        block* row = html::create_element(html::tag_tr);
        table->append_child(row);
        for (int c = 0; c < 2; ++c) {
            cells[r][c] = html::create_element(html::tag_td);
            row->append_child(cells[r][c]);
        }
    }
    table->attributes.set(html::attr_fixedrows, tool::ustring(u"1"));
    table->attributes.set(html::attr_fixedcols, tool::ustring(u"1"));
    table->style = dom_test::shown_style();
    for (int r = 0; r < 2; ++r) {
        table->child_at(r)->style = dom_test::shown_style();
        for (block* cell : cells[r]) {
            cell->style = dom_test::shown_style();
            cell->content_origin = gool::point(10, 20);
        }
    }
    // The scrolling is (5, 7) and each cell starts at (10, 20). A fixed row drops the vertical
    // part, leaving (10 - 5, 20); a fixed column drops the horizontal part, leaving (10, 20 - 7).
    EXPECT_EQ(cells[0][1]->view_position(nullptr), gool::point(5, 20));  // fixed row
    EXPECT_EQ(cells[1][0]->view_position(nullptr), gool::point(10, 13)); // fixed column
    EXPECT_EQ(cells[1][1]->view_position(nullptr), gool::point(5, 13));  // scrolls both ways
    tool::handle<block> loose(html::create_element(html::tag_td));
    // A cell outside a table has no rows or columns to look up, and its position must still come
    // out as the origin.
    EXPECT_EQ(loose->view_position(nullptr), gool::point(0, 0));
}

TEST(Geometry, ListItemsTakeTheDisplayExtension) {
    class extended : public test_block {
    public:
        // Reaches 20 to the left of the box it is given, so a left edge of -20 in an answer shows
        // that the extension was taken.
        gool::rect display_extension(html::view* v, const gool::rect& box) override {
            (void)v;
            return gool::rect(box.left - 20, box.top, box.right, box.bottom);
        }
    };
    tool::handle<block> list(new test_block());
    block* item = new extended();
    list->append_child(item);
    item->content_size = gool::size(10, 10);
    tool::handle<html::style> s(dom_test::shown_style());
    s->rect.display = html::display_list_item;
    item->style = s;
    EXPECT_EQ(item->margin_box(nullptr).left, 0);
    // The record is changed in place through s, and the item sees it because its style is that
    // same record. Before this the extension is not applied.
    s->para.list_style_position = 1;
    EXPECT_EQ(item->margin_box(nullptr).left, -20);
    EXPECT_EQ(item->visual_border_box(nullptr).left, -20);
    // The plain border box stays without the extension, unlike the margin box and the visual
    // border box.
    EXPECT_EQ(item->border_box(nullptr).left, 0);
}

TEST(Geometry, VisualBoxesTakeExtentsAndOuterOffsets) {
    tool::handle<block> e(new test_block());
    e->content_size = gool::size(10, 10);
    e->borders = all(1);
    e->margins = all(2);
    e->content_origin = gool::point(100, 100);
    tool::handle<html::style> s(dom_test::shown_style());
    auto px = [](int n) { return html::size_value::from_pixels(n); };
    // Negative values reach out; positive ones move nothing; unset extents count nothing.
    s->rect.overflow_extent[0][html::side_left] = px(-3);
    s->rect.overflow_extent[0][html::side_bottom] = px(-4);
    s->rect.overflow_extent[0][html::side_right] = px(5);
    s->rect.overflow_extent[1][html::side_top] = px(-6);
    e->style = s;
    EXPECT_EQ(e->visual_border_box(nullptr), gool::rect(-1, -1, 10, 10));
    // Until this flag is set the first extent's values are ignored. With it, left goes from -1 to
    // -4 and bottom from 10 to 14, while the positive 5 leaves right at 10.
    s->rect.overflow_extent_set[0] = 1;
    EXPECT_EQ(e->visual_border_box(nullptr), gool::rect(-4, -1, 10, 14));
    EXPECT_EQ(e->visual_box_in_parent(nullptr), gool::rect(96, 99, 110, 114));
    // The positioned box: the offset rectangle with frame and positive margins, then both
    // extents that are set.
    EXPECT_EQ(e->positioned_visual_box(nullptr), gool::rect(94, 97, 112, 116));
    s->rect.overflow_extent_set[1] = 1;
    // The second extent now counts too, and its -6 lifts the top from 97 to 91.
    EXPECT_EQ(e->positioned_visual_box(nullptr), gool::rect(94, 91, 112, 116));
    // Outer offsets grow the border box; the answer unites it with the visual box.
    s->rect.outer_offset[html::side_right] = px(7);
    s->rect.outer_offset[html::side_top] = px(2);
    // Outer offsets grow outward when positive, the reverse of the extents: right is 10 + 7 = 17
    // and top is -1 - 2 = -3. Left -4 and bottom 14 come from the visual box. The second extent
    // stays out, or its -6 would put the top at -7.
    EXPECT_EQ(e->outer_visual_box(nullptr), gool::rect(-4, -3, 17, 14));
}

} // namespace
