// The grid, template and stack flows installed on a container: cell maps from cell numbers and
// from template texts, track weights and spacings, the row and column queries with their index
// checks, children replaced under a template, hostile template texts and sizes, and stacked
// children aligned, filled, centred and skipped.
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/flows/flow_dump.h"
#include "layout/flows/grid_flow.h"
#include "layout/flows/stack_flow.h"
#include "tests/layout/styled_tree.h"
#include "tests/support/recording_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using html::block;
using layout_test::make_block;

// The returned handle owns the container, so the caller has to keep it while using plain pointers
// to the children. No flow is installed here; each test creates one after adding its children.
tool::handle<block> container(const char* css, int width, int height) {
    tool::handle<block> c(html::create_element(html::tag_div));
    c->style = layout_test::styled(css);
    c->content_size = gool::size(width, height);
    return c;
}

// Needs a layout manager on the container, since it is used without a check. Width is laid out
// before height, and the size is set again in between so that the height pass starts from the
// given numbers whatever the width pass left there.
void lay_out(html::view* v, block* c, int width, int height) {
    c->content_size = gool::size(width, height);
    c->layout_manager->layout_width(v, c);
    c->content_size = gool::size(width, height);
    c->layout_manager->layout_height(v, c);
}

// Inserts a child keeping the styles the test set on the container and its children (an
// insertion drops them for the cascade to resolve again).
void insert_keeping_styles(block* c, block* child, int at) {
    // The handles keep the styles alive while the insertion drops them from the elements. An empty
    // slot gets an empty handle, so that positions in this array match the child positions before
    // the insertion.
    tool::array<tool::handle<html::style>> kept;
    for (int i = 0; i < c->children.size(); ++i)
        kept.push(c->children[i] ? c->children[i]->style : tool::handle<html::style>());
    tool::handle<html::style> own = c->style;
    c->insert_child_at(child, at);
    c->style = own;
    // Here i walks the children after the insertion and k the styles from before it, so k stands
    // still on the new child. Inserting at 0 in front of one child gives kept[0] to the child now
    // at index 1.
    for (int i = 0, k = 0; i < c->children.size(); ++i) {
        if (c->children[i].ptr() == child) continue;
        if (c->children[i] && kept[k]) c->children[i]->style = kept[k];
        ++k;
    }
}

// A flex length of the raw weight (100 is one share, "1*").
html::size_value flex(int32_t weight) {
    html::size_value v;
    v.primary = html::length_value(html::unit_flex, weight);
    return v;
}

// The name goes into the style's float_name, which a template flow matches against the names in
// its text. The intrinsic sizes of 20 and 10 agree with the default css; a caller that passes
// other css still gets these intrinsic sizes.
block* named(block* parent, const char* name, const char* css = "width: 20px; height: 10px") {
    block* e = make_block(parent, css, 20, 20, 10, 10);
    e->style->rect.float_name = tool::string(name);
    return e;
}

TEST(CellFlows, GridCellMapsFromCellNumbers) {
    html::recording_view view;
    // Three children without cell numbers: row 1 stays empty, each takes a row of its own.
    tool::handle<block> c = container("", 200, 200);
    block* kids[3];
    for (block*& k : kids)
        k = make_block(c.ptr(), "width: 20px; height: 10px", 20, 20, 10, 10);
    // The flow is queried without being installed or laid out: the constructor alone builds the
    // cell map, so children and their styles have to be complete before this point.
    tool::handle<html::grid_flow> grid(new html::grid_flow(&view, c.ptr()));
    EXPECT_EQ(grid->rows(c.ptr()), 4);
    EXPECT_EQ(grid->columns(c.ptr()), 1);
    EXPECT_EQ(grid->item_at(c.ptr(), 0, 0), nullptr);
    // Queries count rows and columns from 0, while cell numbers in styles count from 1. With the
    // first row empty, child i sits at row index i + 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid->item_at(c.ptr(), i + 1, 0), kids[i]);

    // left 1# and left 2# without top: two columns, three rows.
    tool::handle<block> d = container("", 200, 200);
    block* first = make_block(d.ptr(), "left: 1#; width: 20px; height: 10px", 20, 20, 10, 10);
    block* second = make_block(d.ptr(), "left: 2#; width: 20px; height: 10px", 20, 20, 10, 10);
    tool::handle<html::grid_flow> two(new html::grid_flow(&view, d.ptr()));
    EXPECT_EQ(two->columns(d.ptr()), 2);
    EXPECT_EQ(two->rows(d.ptr()), 3);
    EXPECT_EQ(two->item_at(d.ptr(), 1, 0), first);
    // Giving a column does not bring the children onto a shared row. The second child is in the
    // third row and second column, which is index 2, 1.
    EXPECT_EQ(two->item_at(d.ptr(), 2, 1), second);

    // Numbers outside 1..1000 count as not given; one given side stands for both.
    tool::handle<block> e = container("", 200, 200);
    // The left number 1001 is dropped, which leaves this child without a column, so it spans all
    // of them, 1 to 3. Its rows 2 to 3 are taken as given. The third column exists only because of
    // the next child.
    make_block(e.ptr(), "left: 1001#; top: 2#; bottom: 3#", 20, 20, 10, 10);
    make_block(e.ptr(), "right: 3#", 20, 20, 10, 10);
    tool::handle<html::grid_flow> wide(new html::grid_flow(&view, e.ptr()));
    EXPECT_EQ(wide->columns(e.ptr()), 3);
    ASSERT_EQ(wide->cells.size(), 2);
    EXPECT_EQ(wide->cells[0].first_column, 1);
    EXPECT_EQ(wide->cells[0].last_column, 3);
    EXPECT_EQ(wide->cells[0].last_row, 3);
    // Only right was given, and it serves as the first column as well.
    EXPECT_EQ(wide->cells[1].first_column, 3);
}

// Weights 25 and 75 reach 100 in all and split 400 into 100 and 300. Weights 1 and 3 add up to 4,
// so they take 1% and 3% of 400, that is 4 and 12, and the rest stays free. Weights 100 and 300
// share everything one to three.
TEST(CellFlows, GridColumnWeightsShareTheWidth) {
    // Weights under 100 in all read as percentages of the free width.
    const int weights[][4] = {{25, 75, 100, 300}, {1, 3, 4, 12}, {100, 300, 100, 300}};
    html::recording_view view;
    for (const auto& w : weights) {
        SCOPED_TRACE(w[0]);
        tool::handle<block> c = container("", 400, 100);
        block* a = make_block(c.ptr(), "left: 1#", 0, 0, 10, 10);
        block* b = make_block(c.ptr(), "left: 2#", 0, 0, 10, 10);
        // The children have intrinsic widths of 0, so no minimum gets in the way of the small
        // shares, and the track sizes come from the weights alone.
        a->style->rect.width = flex(w[0]);
        b->style->rect.width = flex(w[1]);
        c->layout_manager = new html::grid_flow(&view, c.ptr());
        lay_out(&view, c.ptr(), 400, 100);
        // The cast relies on the grid_flow installed just above; the tracks are not part of the
        // general flow interface that the handle offers.
        html::grid_flow* grid = static_cast<html::grid_flow*>(c->layout_manager.ptr());
        ASSERT_EQ(grid->column_tracks.size(), 2);
        EXPECT_EQ(grid->column_tracks[0].size, w[2]);
        EXPECT_EQ(grid->column_tracks[1].size, w[3]);
        EXPECT_EQ(a->content_size.width, w[2]);
        // Without spacing the second column starts right where the first one ends.
        EXPECT_EQ(b->content_origin.x, w[2]);
    }
}

TEST(CellFlows, GridSpacingAndQueries) {
    html::recording_view view;
    tool::handle<block> c = container("", 200, 200);
    c->style->rect.border_spacing_x = html::size_value::from_pixels(4);
    c->style->rect.border_spacing_y = html::size_value::from_pixels(10);
    block* kids[6];
    for (int i = 0; i < 6; ++i) {
        // Fills a grid of three columns and two rows in reading order. Child 5 gets column 5 % 3 +
        // 1 = 3 and row 5 / 3 + 1 = 2.
        std::string css = "width: 20px; height: 10px; left: " + std::to_string(i % 3 + 1) +
                          "#; top: " + std::to_string(i / 3 + 1) + "#";
        kids[i] = make_block(c.ptr(), css.c_str(), 20, 20, 10, 10);
    }
    c->layout_manager = new html::grid_flow(&view, c.ptr());
    lay_out(&view, c.ptr(), 200, 200);
    html::flow_layout* grid = c->layout_manager.ptr();
    // Columns and rows alike 4 apart, nothing before the first or after the last track.
    EXPECT_EQ(kids[0]->content_origin, gool::point(0, 0));
    EXPECT_EQ(kids[1]->content_origin, gool::point(24, 0));
    EXPECT_EQ(kids[2]->content_origin, gool::point(48, 0));
    // Across, 20 + 4 gives 24. Down, the first row's 10 plus the horizontal spacing of 4 gives 14;
    // the vertical spacing of 10 does not enter.
    EXPECT_EQ(kids[4]->content_origin, gool::point(24, 14));
    // Three columns of 20 with two gaps of 4 make 68, and two rows of 10 with one gap of 4 make
    // 24.
    EXPECT_EQ(c->intrinsic[html::intrinsic_min_width], 68);
    EXPECT_EQ(c->intrinsic[html::intrinsic_height], 24);

    gool::range extent;
    ASSERT_TRUE(grid->column_extent(c.ptr(), 1, extent));
    // An extent is inclusive and takes in the spacing on both sides. The column itself covers
    // 24..43, and the gaps 20..23 and 44..47 belong to it too. Neighbouring extents therefore
    // overlap in the gap between them.
    EXPECT_EQ(extent, gool::range(20, 47));
    ASSERT_TRUE(grid->row_extent(c.ptr(), 1, extent));
    // The second row covers 14..23 and has the gap 10..13 before it. It is the last row, so
    // nothing is added after it.
    EXPECT_EQ(extent, gool::range(10, 23));
    int index = -1;
    ASSERT_TRUE(grid->column_at(&view, c.ptr(), 45, index)); // the second's trailing spacing
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(grid->row_at(&view, c.ptr(), 14, index));
    EXPECT_EQ(index, 1);
    // The columns end at pixel 67, so 68 is the first position that belongs to none.
    EXPECT_FALSE(grid->column_at(&view, c.ptr(), 68, index));
    EXPECT_EQ(grid->item_at(c.ptr(), 1, 2), kids[5]);
    tool::array<tool::handle<block>> items;
    grid->row_items(c.ptr(), 1, items);
    EXPECT_EQ(items.size(), 3);
    // Cleared so that the next count covers the column's children alone. They come from top to
    // bottom, which puts the child of the second row at index 1.
    items.clear();
    grid->column_items(c.ptr(), 2, items);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].ptr(), kids[5]);

    // Out of range, negative ones too: nothing, false or null.
    const int bad[] = {-1, 3, 1 << 30, int(0x80000000)};
    // There are three columns and two rows, so 3 is out of range on both axes, whereas 2 would
    // still be a valid column. The large values and the smallest integer would show an index used
    // in arithmetic before its check.
    for (int b : bad) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(grid->column_extent(c.ptr(), b, extent));
        EXPECT_FALSE(grid->row_extent(c.ptr(), b, extent));
        EXPECT_EQ(grid->item_at(c.ptr(), b, 0), nullptr);
        EXPECT_EQ(grid->item_at(c.ptr(), 0, b), nullptr);
        tool::array<tool::handle<block>> none;
        grid->row_items(c.ptr(), b, none);
        grid->column_items(c.ptr(), b, none);
        EXPECT_EQ(none.size(), 0);
    }
}

TEST(CellFlows, SpanningCellsRaiseTheirTracks) {
    html::recording_view view;
    // A cell across two columns needs its minimum width over both.
    tool::handle<block> c = container("", 30, 100);
    make_block(c.ptr(), "left: 1#; right: 2#; top: 1#", 100, 100, 10, 10);
    make_block(c.ptr(), "left: 1#; top: 2#; width: 20px", 20, 20, 10, 10);
    make_block(c.ptr(), "left: 2#; top: 2#; width: 20px", 20, 20, 10, 10);
    c->layout_manager = new html::grid_flow(&view, c.ptr());
    lay_out(&view, c.ptr(), 30, 100);
    // The single cells need only 20 + 20 = 40, so the 100 can come from nothing but the spanning
    // cell. The container's width of 30 does not limit it.
    EXPECT_EQ(c->intrinsic[html::intrinsic_min_width], 100);

    // A cell down two rows raises the first of them whose height is not set; with both set,
    // neither grows.
    struct raise_case {
        const char* b_css;
        int height;
    };
    // The cell a needs 50 over two rows of 10. With the heights of b and d both set, the rows stay
    // at 10 + 10 = 20. With b's height not set, the first row takes the missing 30 and becomes 40,
    // which gives 50 in all.
    const raise_case cases[] = {{"height: 10px", 20}, {"", 50}};
    for (const raise_case& rc : cases) {
        SCOPED_TRACE(rc.b_css);
        tool::handle<block> t = container("", 300, 100);
        t->style->rect.flow.template_text = tool::string("a b|a d");
        // This css sets no height, so the cell's need comes from the intrinsic height alone. It
        // must be written before the layout reads it.
        named(t.ptr(), "a", "width: 20px")->intrinsic[html::intrinsic_height] = 50;
        named(t.ptr(), "b", rc.b_css);
        named(t.ptr(), "d");
        t->layout_manager = new html::template_flow(&view, t.ptr());
        lay_out(&view, t.ptr(), 300, 100);
        EXPECT_EQ(t->intrinsic[html::intrinsic_height], rc.height);
    }
}

TEST(CellFlows, EmptyGridAnswersAndCaches) {
    html::recording_view view;
    tool::handle<block> c = container("", 200, 200);
    c->layout_manager = new html::grid_flow(&view, c.ptr());
    // Filled with a value that no empty grid would produce, so the zeros checked below must have
    // been written by the layout.
    for (int32_t& cache : c->intrinsic)
        cache = 77;
    lay_out(&view, c.ptr(), 200, 200);
    html::flow_layout* grid = c->layout_manager.ptr();
    EXPECT_EQ(grid->rows(c.ptr()), 0);
    EXPECT_EQ(grid->columns(c.ptr()), 0);
    for (int32_t cache : c->intrinsic)
        EXPECT_EQ(cache, 0);
    int index = -1;
    EXPECT_FALSE(grid->row_at(&view, c.ptr(), 0, index));
    EXPECT_EQ(grid->item_at(c.ptr(), 0, 0), nullptr);
}

TEST(CellFlows, TemplateCellsFromTheText) {
    html::recording_view view;
    tool::handle<block> c = container("", 300, 100);
    // A bar ends a row and spaces separate the names. A name that repeats in neighbouring
    // positions forms one cell: a spans the first two columns, and b spans both rows of the third.
    c->style->rect.flow.template_text = tool::string("a a b|c d b");
    // The children are added in an order other than that of the text. The cells must follow the
    // text, as the expected list does, while each keeps the child of its own name.
    block* d = named(c.ptr(), "d");
    block* a = named(c.ptr(), "a");
    block* b = named(c.ptr(), "b");
    block* cc = named(c.ptr(), "c");
    tool::handle<html::template_flow> t(new html::template_flow(&view, c.ptr()));
    EXPECT_EQ(t->columns(c.ptr()), 3);
    EXPECT_EQ(t->rows(c.ptr()), 2);
    struct span {
        block* element;
        int first_column, last_column, first_row, last_row;
    };
    const span expected[] = {{a, 1, 2, 1, 1}, {b, 3, 3, 1, 2}, {cc, 1, 1, 2, 2}, {d, 2, 2, 2, 2}};
    ASSERT_EQ(t->cells.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const html::grid_cell& cell = t->cells[i];
        EXPECT_EQ(cell.element, expected[i].element);
        EXPECT_EQ(cell.first_column, expected[i].first_column);
        EXPECT_EQ(cell.last_column, expected[i].last_column);
        EXPECT_EQ(cell.first_row, expected[i].first_row);
        EXPECT_EQ(cell.last_row, expected[i].last_row);
    }
    tool::string dump;
    html::dump_flow_details(dump, c.ptr(), 0);
    // The container has no flow installed yet, so there are no details to write.
    EXPECT_STREQ(dump.c_str(), "");
    c->layout_manager = t.ptr();
    html::dump_flow_details(dump, c.ptr(), 0);
    // Each entry reads as name, column range, row range and the child's index. The child d was
    // added first and so appears last in the text order but with index 0.
    EXPECT_NE(strstr(dump.c_str(), "= cells a(1-2,1-1)=1 b(3-3,1-2)=2 c(1-1,2-2)=3 d(2-2,2-2)=0\n"),
              nullptr);
    EXPECT_EQ(t->item_at(c.ptr(), 0, 1), a); // column 2, row 1
    EXPECT_EQ(t->item_at(c.ptr(), 1, 2), b);

    // Without a name, the child at index 2 takes the cell named by the number 3; a child whose
    // name no cell has gets a row of its own across all columns.
    tool::handle<block> n = container("", 300, 100);
    // The cells named 1 and 2 go to the first two unnamed children, x stays without a child, and 3
    // is the only cell of the second row. That puts the third child at index 1, 0.
    n->style->rect.flow.template_text = tool::string("x 1  2|3");
    make_block(n.ptr(), "", 20, 20, 10, 10);
    make_block(n.ptr(), "", 20, 20, 10, 10);
    block* third = make_block(n.ptr(), "", 20, 20, 10, 10);
    block* stray = named(n.ptr(), "nowhere");
    tool::handle<html::template_flow> numbered(new html::template_flow(&view, n.ptr()));
    EXPECT_EQ(numbered->item_at(n.ptr(), 1, 0), third);
    EXPECT_EQ(numbered->rows(n.ptr()), 3);
    // The template has two rows, so the unmatched child gets the third. Finding it at column index
    // 2 shows that it reaches across to the last column.
    EXPECT_EQ(numbered->item_at(n.ptr(), 2, 2), stray);
}

TEST(CellFlows, TemplateTextIsReadWithinTheCellRange) {
    html::recording_view view;
    tool::handle<block> c = container("", 300, 100);
    // One row of 50000 equal names is followed by 50000 row ends, so both directions run far past
    // the largest cell number. Counts and cell ends must stop there, and the equal names must
    // still merge into a single cell.
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "x ";
    text += std::string(50000, '|');
    c->style->rect.flow.template_text = tool::string(text.c_str(), int(text.size()));
    block* x = named(c.ptr(), "x");
    tool::handle<html::template_flow> t(new html::template_flow(&view, c.ptr()));
    EXPECT_EQ(t->columns(c.ptr()), html::grid_flow::max_cell_number);
    EXPECT_EQ(t->rows(c.ptr()), html::grid_flow::max_cell_number);
    ASSERT_EQ(t->cells.size(), 1);
    EXPECT_EQ(t->cells[0].element, x);
    EXPECT_EQ(t->cells[0].last_column, html::grid_flow::max_cell_number);
}

TEST(CellFlows, TemplateRebuildsWhenChildrenAreReplaced) {
    html::recording_view view;
    tool::handle<block> c = container("", 300, 100);
    c->style->rect.flow.template_text = tool::string("a b");
    named(c.ptr(), "a");
    named(c.ptr(), "b");
    c->layout_manager = new html::template_flow(&view, c.ptr());
    lay_out(&view, c.ptr(), 300, 100);

    // Same count, same text: the old child is freed once taken out.
    ASSERT_TRUE(c->remove_child_at(1));
    block* fresh = make_block(nullptr, "width: 20px; height: 10px", 20, 20, 10, 10);
    fresh->style->rect.float_name = tool::string("b");
    insert_keeping_styles(c.ptr(), fresh, 1);
    // This first round announces the change through on_reuse before the layout. The second round
    // below leaves the call out, so there the layout has to notice the new child by itself.
    c->layout_manager->on_reuse(&view, c.ptr());
    lay_out(&view, c.ptr(), 300, 100);
    EXPECT_EQ(c->layout_manager->item_at(c.ptr(), 0, 1), fresh);
    // The second column starts after the 20 pixels of a.
    EXPECT_EQ(fresh->content_origin.x, 20);

    // Replaced between two layouts without a restyle.
    ASSERT_TRUE(c->remove_child_at(0));
    block* other = make_block(nullptr, "width: 30px; height: 10px", 30, 30, 10, 10);
    other->style->rect.float_name = tool::string("a");
    insert_keeping_styles(c.ptr(), other, 0);
    lay_out(&view, c.ptr(), 300, 100);
    EXPECT_EQ(c->layout_manager->item_at(c.ptr(), 0, 0), other);
    // The position has moved from 20 to 30 with the wider first child, so the tracks were measured
    // anew and not only the map rebuilt.
    EXPECT_EQ(fresh->content_origin.x, 30);
}

TEST(CellFlows, HostileSizesStayWithinTheLayoutBound) {
    html::recording_view view;
    tool::handle<block> c = container("", 400, 400);
    // Between 1000 columns this spacing alone would add up to 999 * 200000000, far beyond a 32-bit
    // integer, so the sums have to be limited while they are built up.
    c->style->rect.border_spacing_x = html::size_value::from_pixels(200000000);
    // The children start in columns 1 to 40 and all end in column 1000, so the spans overlap and
    // each of them brings its huge width and margin to the same tracks.
    for (int i = 1; i <= 40; ++i) {
        std::string css = "width: 200000000px; height: 200000000px; margin-left: 100000000px; "
                          "left: " +
                          std::to_string(i) + "#; right: 1000#; top: 1#; bottom: 1000#";
        make_block(c.ptr(), css.c_str(), 0, 0, 0, 0);
    }
    c->layout_manager = new html::grid_flow(&view, c.ptr());
    lay_out(&view, c.ptr(), 400, 400);
    html::grid_flow* grid = static_cast<html::grid_flow*>(c->layout_manager.ptr());
    // Positions are checked along with sizes, because a position accumulates all tracks before it
    // and can pass the bound even if each size keeps to it.
    for (const html::grid_track& t : grid->column_tracks) {
        EXPECT_LE(t.position, html::max_layout_size);
        EXPECT_LE(t.size, html::max_layout_size);
    }
    for (int i = 0; i < c->children.size(); ++i)
        EXPECT_LE(c->children[i]->content_origin.x, html::max_layout_size);
}

TEST(CellFlows, StackAlignsEachChildOnItsOwn) {
    html::recording_view view;
    tool::handle<block> c = container("vertical-align: middle", 100, 200);
    block* low = make_block(c.ptr(), "width: 40px; height: 50px", 40, 40, 50, 50);
    block* tall = make_block(c.ptr(), "width: 40px; height: 80px", 40, 40, 80, 80);
    block* below = make_block(c.ptr(),
                              "position: absolute; width: 10px; height: 10px; "
                              "margin-top: 3px",
                              10, 10, 10, 10);
    c->layout_manager = new html::stack_flow(&view, c.ptr());
    lay_out(&view, c.ptr(), 100, 200);
    // Both against the tallest (80): (200 - 80) / 2.
    EXPECT_EQ(low->content_origin.y, 60);
    EXPECT_EQ(tall->content_origin.y, 60);
    EXPECT_EQ(below->content_origin.y, 80 + 3); // below the tallest met before it
    // The absolutely positioned child adds nothing: 80 is the height of the tallest child in the
    // flow, not 80 + 3 + 10.
    EXPECT_EQ(c->intrinsic[html::intrinsic_height], 80);
    EXPECT_EQ(low->content_origin.x, 0);

    c->style->rect.horizontal_align = 2;
    lay_out(&view, c.ptr(), 100, 200);
    // The free width is split evenly, (100 - 40) / 2 = 30. Before the change the child stood at 0.
    EXPECT_EQ(low->content_origin.x, 30);
}

TEST(CellFlows, StackFlexHeightsFill) {
    // Weight 100 alone fills the height; weight 50 takes half of it (percent mode).
    const int cases[][2] = {{100, 200}, {50, 100}, {300, 200}};
    html::recording_view view;
    // A weight above 100 does not go past the container: 300 alone still gives 200, like 100.
    // Below 100 it is a share in percent, so 50 gives 100 of 200.
    for (const auto& fc : cases) {
        SCOPED_TRACE(fc[0]);
        tool::handle<block> c = container("", 100, 200);
        block* e = make_block(c.ptr(), "", 40, 40, 0, 0);
        e->style->rect.height = flex(fc[0]);
        c->layout_manager = new html::stack_flow(&view, c.ptr());
        lay_out(&view, c.ptr(), 100, 200);
        EXPECT_EQ(e->content_size.height, fc[1]);
    }
}

TEST(CellFlows, StackSkipsEmptySlots) {
    html::recording_view view;
    tool::handle<block> c = container("", 100, 200);
    make_block(c.ptr(), "width: 40px; height: 50px", 40, 40, 50, 50);
    block* kept = make_block(c.ptr(), "width: 40px; height: 30px", 40, 40, 30, 30);
    c->layout_manager = new html::stack_flow(&view, c.ptr());
    lay_out(&view, c.ptr(), 100, 200);
    // This takes the child out but leaves its slot in place, empty, so the next layout meets a
    // null entry in front of the remaining child.
    block* taken = c->clear_child_at(0);
    ASSERT_NE(taken, nullptr);
    lay_out(&view, c.ptr(), 100, 200);
    EXPECT_EQ(kept->content_size.height, 30);
    // The reference handed over by clear_child_at belongs to the test now, which has to give it
    // back or the block would leak.
    static_cast<tool::resource*>(taken)->release();
}

} // namespace
