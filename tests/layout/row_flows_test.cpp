// The horizontal flows and the wrapping flows installed on a container: shared and lifted
// widths, right-to-left packing, floats, rows of an h-flow with their spacing, breaks and
// queries, and the columns of a v-flow.
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/flows/float_lists.h"
#include "layout/flows/horizontal_flow.h"
#include "layout/flows/v_flow.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

namespace {

using html::block;
using layout_test::make_block;

// A container of the given content size with the declarations and a manager of type M.
template <class M>
M* install(html::view* v, tool::handle<block>& c, const char* css, int width, int height) {
    // The new element replaces whatever the handle held, so c is purely an output. The returned
    // pointer names the same object as c->layout_manager and is meant for use while the container
    // still has that manager.
    c = html::create_element(html::tag_div);
    c->style = layout_test::styled(css);
    c->content_size = gool::size(width, height);
    M* manager = new M(v, c.ptr());
    c->layout_manager = manager;
    return manager;
}

// Both passes, with the content size the container's own passes would leave.
void lay_out(html::view* v, block* c, int width, int height) {
    // The width pass has to come first, since the height pass works with the children's widths.
    c->content_size = gool::size(width, height);
    c->layout_manager->layout_width(v, c);
    // Set again so that the height pass starts from the given size whatever the width pass left in
    // this field.
    c->content_size = gool::size(width, height);
    c->layout_manager->layout_height(v, c);
}

TEST(RowFlows, HorizontalSharesTheFreeWidthEqually) {
    html::recording_view view;
    tool::handle<block> c;
    install<html::horizontal_flow>(&view, c, "", 300, 50);
    block* kids[3];
    for (block*& k : kids)
        k = make_block(c.ptr(), "", 50, 10, 20, 20);
    lay_out(&view, c.ptr(), 300, 50);
    // None of the children declares a width, so 300 is split in three: each gets 100 and they
    // start at 0, 100 and 200.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kids[i]->content_size.width, 100);
        EXPECT_EQ(kids[i]->content_origin.x, 100 * i);
    }
    // The minimum is the sum of the children's own minimums, 3 x 10, and does not depend on the
    // 300 pixels handed out.
    EXPECT_EQ(c->intrinsic[html::intrinsic_min_width], 30);
}

TEST(RowFlows, HorizontalMinWidthAutoLiftsToTheWidestMinimum) {
    html::recording_view view;
    tool::handle<block> c;
    install<html::horizontal_flow>(&view, c, "", 50, 50);
    block* a = make_block(c.ptr(), "min-width: auto", 60, 40, 20, 20);
    block* b = make_block(c.ptr(), "min-width: auto; padding-left: 5px", 60, 10, 20, 20);
    // The minimum outer widths are 40 for a and 10 + 5 = 15 for b, so both are lifted to 40.
    // Together they take 80 and overrun the container's 50, because the lifted minimum wins over
    // the space there is.
    lay_out(&view, c.ptr(), 50, 50);
    EXPECT_EQ(a->content_size.width, 40);
    EXPECT_EQ(b->content_size.width, 35); // the widest minimum outer width less its padding
    // The content origin lies inside the padding: b's outer box starts at 40, its content 5
    // further on.
    EXPECT_EQ(b->content_origin.x, 40 + 5);
}

TEST(RowFlows, RightToLeftPacksRightFirstChildRightmost) {
    html::recording_view view;
    tool::handle<block> c;
    install<html::horizontal_flow_rtl>(&view, c, "", 300, 50);
    block* kids[3];
    for (block*& k : kids)
        k = make_block(c.ptr(), "width: 50px", 50, 50, 20, 20);
    lay_out(&view, c.ptr(), 300, 50);
    // Packing starts at the right edge: 300 - 50 = 250 for the first child, then 50 less for each
    // one after it.
    EXPECT_EQ(kids[0]->content_origin.x, 250);
    EXPECT_EQ(kids[1]->content_origin.x, 200);
    EXPECT_EQ(kids[2]->content_origin.x, 150);
    // Centred, the row keeps its order and moves left by half the free width.
    c->style->rect.horizontal_align = 2;
    lay_out(&view, c.ptr(), 300, 50);
    // The row is 150 wide, which leaves 150 free; half of that, 75, is taken off the earlier
    // positions: 250 becomes 175 and 150 becomes 75.
    EXPECT_EQ(kids[0]->content_origin.x, 175);
    EXPECT_EQ(kids[2]->content_origin.x, 75);
}

TEST(RowFlows, HorizontalFloatGoesAtTopAndDoesNotAdvance) {
    html::recording_view view;
    tool::handle<block> c;
    install<html::horizontal_flow>(&view, c, "flow: horizontal", 300, 50);
    block* a = make_block(c.ptr(), "width: 50px", 50, 50, 20, 20);
    block* f = make_block(c.ptr(), "width: 30px; float: left", 30, 30, 20, 20);
    block* b = make_block(c.ptr(), "width: 50px", 50, 50, 20, 20);
    lay_out(&view, c.ptr(), 300, 50);
    // Fatal checks, because the lines below dereference the float lists and index the first entry.
    ASSERT_NE(c->floats, nullptr);
    ASSERT_EQ(c->floats->left.size(), 1);
    EXPECT_EQ(c->floats->left[0].ptr(), f);
    EXPECT_EQ(f->content_origin.y, 0);
    EXPECT_EQ(a->content_origin.x, 0);
    // b follows a directly at 50; had the float taken part in the row, b would start at 80.
    EXPECT_EQ(b->content_origin.x, 50);
    // Only the two children in the row count, 50 + 50; the float's 30 is left out.
    EXPECT_EQ(c->intrinsic[html::intrinsic_min_width], 100);
}

struct hflow_fixture {
    // Declared before the container so that it is constructed first and destroyed last, as the
    // manager is given its address.
    html::recording_view view;
    tool::handle<block> c;
    html::h_flow* flow = nullptr;
    // Slots past the requested count stay null, and count must not exceed the five slots.
    block* kids[5] = {};

    // Only builds the tree. Layout waits for run(), so a test can still change styles in between.
    // With the defaults three children of 30 fit into 100 and a fourth would need 120, which gives
    // rows of three and two.
    explicit hflow_fixture(const char* css, const char* child_css = "width: 30px; height: 30px",
                           int count = 5) {
        flow = install<html::h_flow>(&view, c, css, 100, 200);
        for (int i = 0; i < count; ++i)
            kids[i] = make_block(c.ptr(), child_css, 30, 30, 30, 30);
    }
    void run() { lay_out(&view, c.ptr(), 100, 200); }
};

TEST(RowFlows, HFlowFillsRowsWithVerticalSpacing) {
    hflow_fixture f("");
    f.c->style->rect.border_spacing_y = html::size_value::from_pixels(4);
    f.run();
    ASSERT_EQ(f.flow->rows(f.c.ptr()), 2);
    // Both ends of a line are child indexes and last is inclusive.
    EXPECT_EQ(f.flow->lines[0].first, 0);
    EXPECT_EQ(f.flow->lines[0].last, 2);
    EXPECT_EQ(f.flow->lines[1].first, 3);
    EXPECT_EQ(f.flow->lines[1].last, 4);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.kids[i]->content_origin.x, 30 * (i % 3));
        EXPECT_EQ(f.kids[i]->content_origin.y, i < 3 ? 0 : 34);
    }
    // Two rows of 30 with one gap of 4 between them; nothing is added below the last row.
    EXPECT_EQ(f.c->intrinsic[html::intrinsic_height], 64);
    EXPECT_EQ(f.flow->columns(f.c.ptr()), 0);

    // A single row gets no spacing above it.
    hflow_fixture one("", "width: 30px; height: 30px", 3);
    one.c->style->rect.border_spacing_y = html::size_value::from_pixels(4);
    one.run();
    EXPECT_EQ(one.flow->rows(one.c.ptr()), 1);
    EXPECT_EQ(one.kids[0]->content_origin.y, 0);
    EXPECT_EQ(one.c->intrinsic[html::intrinsic_height], 30);
}

TEST(RowFlows, HFlowBreaksTable) {
    struct break_case {
        const char* what;
        int styled_child;
        const char* css;
        int rows;
        int first_of_second_row;
    };
    const break_case cases[] = {
        {"clear left starts a row", 1, "width: 30px; height: 30px; clear: left", 3, 1},
        {"a child after clear right starts a row", 0, "width: 30px; height: 30px; clear: right", 3,
         1},
        {"a wide child stands alone", 1, "width: 150px; height: 30px", 3, 1},
        {"a wide first child too", 0, "width: 150px; height: 30px", 3, 1},
    };
    // The rows by child index are 0 | 1-3 | 4 in every case but the third, where the wide child 1
    // splits them into 0 | 1 | 2-4. A width of 150 exceeds the container's 100, so such a child
    // shares its row with no other.
    for (const break_case& bc : cases) {
        SCOPED_TRACE(bc.what);
        hflow_fixture f("");
        // Replaced before run(), since the breaks are decided during layout.
        f.kids[bc.styled_child]->style = layout_test::styled(bc.css);
        f.run();
        ASSERT_EQ(f.flow->rows(f.c.ptr()), bc.rows);
        EXPECT_EQ(f.flow->lines[1].first, bc.first_of_second_row);
    }
}

TEST(RowFlows, HFlowRowQueries) {
    hflow_fixture f("");
    f.run();
    block* c = f.c.ptr();
    // Row 1 holds children 3 and 4, so column 1 is child 4.
    EXPECT_EQ(f.flow->item_at(c, 1, 1), f.kids[4]);
    EXPECT_EQ(f.flow->item_at(c, 1, 2), nullptr); // past the row's length
    tool::array<tool::handle<block>> items;
    f.flow->row_items(c, 0, items);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].ptr(), f.kids[2]);
    gool::range extent;
    ASSERT_TRUE(f.flow->row_extent(c, 1, extent));
    // With no spacing row 1 covers 30 to 59, both ends included.
    EXPECT_EQ(extent, gool::range(30, 59));
    int row = -1;
    ASSERT_TRUE(f.flow->row_at(&f.view, c, 29, row)); // the first row's last pixel row
    EXPECT_EQ(row, 1);
    ASSERT_TRUE(f.flow->row_at(&f.view, c, 28, row));
    EXPECT_EQ(row, 0);
    // row_at matches positions before a row's last pixel, so 28 gives row 0, 29 already gives row
    // 1, and 59 finds no row.
    EXPECT_FALSE(f.flow->row_at(&f.view, c, 59, row));
    int column = -1;
    EXPECT_FALSE(f.flow->column_at(&f.view, c, 10, column));

    // Indexes out of range answer nothing, false or null; so do rows whose children are gone.
    const int bad_rows[] = {-1, 2, 1 << 30, int(0x80000000)};
    // With two rows, 2 is the first index past the end. The last value is the lowest int, which an
    // upper bound check alone would let through.
    for (int bad : bad_rows) {
        SCOPED_TRACE(bad);
        tool::array<tool::handle<block>> none;
        f.flow->row_items(c, bad, none);
        EXPECT_EQ(none.size(), 0);
        EXPECT_FALSE(f.flow->row_extent(c, bad, extent));
        EXPECT_EQ(f.flow->item_at(c, bad, 0), nullptr);
    }
    EXPECT_EQ(f.flow->item_at(c, 0, -1), nullptr);
    EXPECT_EQ(c->manager_item_of_row(0, -5), nullptr);
    // Layout is not run again, so the stored line still names children 3 and 4. The queries have
    // to check it against the children present now: column 1 answers null and the row yields just
    // child 3.
    ASSERT_TRUE(c->remove_child_at(4));
    EXPECT_EQ(f.flow->item_at(c, 1, 1), nullptr);
    tool::array<tool::handle<block>> shorter;
    f.flow->row_items(c, 1, shorter);
    EXPECT_EQ(shorter.size(), 1);
}

TEST(RowFlows, HFlowRightToLeftFillsRowsFromTheRight) {
    html::recording_view view;
    tool::handle<block> c;
    install<html::h_flow_rtl>(&view, c, "", 100, 200);
    block* kids[4];
    for (block*& k : kids)
        k = make_block(c.ptr(), "width: 30px; height: 30px", 30, 30, 30, 30);
    lay_out(&view, c.ptr(), 100, 200);
    // The first row runs 70, 40, 10 from the right; the fourth child would need 120 pixels, so it
    // starts again at 70 one row down.
    EXPECT_EQ(kids[0]->content_origin.x, 70);
    EXPECT_EQ(kids[2]->content_origin.x, 10);
    EXPECT_EQ(kids[3]->content_origin.x, 70);
    EXPECT_EQ(kids[3]->content_origin.y, 30);
}

TEST(RowFlows, VFlowFillsColumns) {
    html::recording_view view;
    tool::handle<block> c;
    html::v_flow* flow = install<html::v_flow>(&view, c, "", 200, 100);
    c->style->rect.border_spacing_x = html::size_value::from_pixels(6);
    block* a = make_block(c.ptr(), "width: 20px; height: 40px", 20, 20, 40, 40);
    block* hidden = make_block(c.ptr(), "display: none; width: 20px; height: 40px", 20, 20, 40, 40);
    block* b = make_block(c.ptr(), "width: 20px; height: 40px", 20, 20, 40, 40);
    block* d = make_block(c.ptr(), "width: 20px; height: 40px; margin-left: 3px", 20, 20, 40, 40);
    (void)hidden;
    lay_out(&view, c.ptr(), 200, 100);
    ASSERT_EQ(flow->column_lines.size(), 2);
    EXPECT_EQ(flow->column_lines[0].first, 0);
    // The hidden child keeps its index inside the line but takes no height, so b sits at 40 rather
    // than 80. Two visible children use 80 of the 100 pixels, and d would need 120.
    EXPECT_EQ(flow->column_lines[0].last, 2);
    EXPECT_EQ(a->content_origin, gool::point(0, 0));
    EXPECT_EQ(b->content_origin, gool::point(0, 40));
    // The second column: the first's width, then the larger of the carried spacing and the
    // widest left margin (3).
    EXPECT_EQ(d->content_origin, gool::point(20 + 6, 0));
    // The spacing of 6 counts once per column, the last included, giving 52; d's smaller margin of
    // 3 adds nothing.
    EXPECT_EQ(c->intrinsic[html::intrinsic_min_width], 20 + 6 + 20 + 6);
    // The nearest child by vertical centres.
    EXPECT_EQ(flow->child_at(&view, c.ptr(), gool::point(0, 50)), b);
    // In the first column the centres lie at 20 for a and 60 for b: 50 is nearer to b, 10 nearer
    // to a.
    EXPECT_EQ(flow->child_at(&view, c.ptr(), gool::point(0, 10)), a);
}

} // namespace
