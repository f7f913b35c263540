// The fixed table layout's steps over parsed and styled tables: columns measured from the
// header rows and the first displayed body row, every other body row at the sample height
// unless it has its own, and cells laid out only for the rows that are drawn.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "layout/html_table_layout.h"
#include "tests/layout/table_fixed_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::block_table;
using html::block_table_cell;
using html::block_table_row;
using table_test::fixed_table;

// The cells of the table's rows whose layout has run since the counter was reset.
int laid_out_cells(block_table* t) {
    int count = 0;
    for (int r = 0; r < t->children.size(); ++r) {
        block* row = t->children[r].ptr();
        if (!row || row->class_number() != html::class_table_row) continue;
        for (int c = 0; c < row->children.size(); ++c)
            if (block* cell = row->children[c].ptr())
                if (cell->layout_flags & html::layout_width_known) ++count;
    }
    return count;
}

void reset_cells(block_table* t) {
    for (int r = 0; r < t->children.size(); ++r)
        if (block* row = t->children[r].ptr())
            for (int c = 0; c < row->children.size(); ++c)
                if (block* cell = row->children[c].ptr())
                    cell->layout_flags &=
                        ~uint32_t(html::layout_width_known | html::layout_height_known);
}

std::string long_table(int rows) {
    std::string out = "<table id=t fixedlayout fixedrows=1 cellspacing=0>"
                      "<tr><td style=\"height:30px\">head<td>h";
    for (int i = 0; i < rows; ++i) {
        out += "<tr><td>";
        // Every body row after the first holds far more text than the sample row.
        out += i == 0 ? "x" : "many words in this cell that would wrap over several lines";
        out += "<td>y";
    }
    return out + "</table>";
}

TEST(TableFixedLayout, OnlyTheHeaderAndSampleRowsAreLaidOutUntilRowsAreDrawn) {
    fixed_table f(long_table(10000), gool::size(200, 400));
    ASSERT_NE(f.table, nullptr);
    ASSERT_EQ(f.table->children.size(), 10001);
    reset_cells(f.table);
    f.lay_out();
    // The header row and the first body row: two cells each.
    EXPECT_EQ(laid_out_cells(f.table), 4);
    for (int r = 0; r < f.table->children.size(); ++r)
        ASSERT_EQ(f.table->children[r]->layout_flags &
                      (html::layout_width_known | html::layout_height_known),
                  0u)
            << r;

    // Drawing the top 100 pixels lays out the rows that meet them, and no others.
    reset_cells(f.table);
    f.draw(gool::rect(0, 0, 199, 99));
    ASSERT_GT(f.row(1)->content_size.height, 0);
    int drawn_rows = 0; // the header row and the body rows that start in the clip
    for (int r = 0; r < f.table->children.size() && f.row(r)->content_origin.y <= 99; ++r)
        ++drawn_rows;
    EXPECT_EQ(laid_out_cells(f.table), 2 * drawn_rows);
    EXPECT_LT(drawn_rows, 10);
}

TEST(TableFixedLayout, BodyRowsTakeTheSampleHeightUnlessTheyHaveTheirOwn) {
    fixed_table f("<table id=t fixedlayout fixedrows=1 cellspacing=0>"
                  "<tr><td style=\"height:40px\">head"
                  "<tr style=\"display:none\"><td style=\"height:90px\">hidden"
                  "<tr><td>sample"
                  "<tr><td>much longer text that wraps over several lines at this width"
                  "<tr style=\"height:55px\"><td>own"
                  "<tr><td>x</table>",
                  gool::size(120, 400));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    int vs = f.table->border_spacing_y(&f.view);
    // The header row keeps its own height; the hidden row is measured past and the next
    // one is the sample.
    EXPECT_EQ(f.row(0)->content_size.height, 40);
    EXPECT_EQ(f.row(1)->content_size.height, 0); // not rendered
    int sample = f.row(2)->content_size.height;
    EXPECT_GT(sample, 0);
    EXPECT_LT(sample, 40);
    EXPECT_EQ(f.row(3)->content_size.height, sample); // however much its cell holds
    EXPECT_EQ(f.row(4)->content_size.height, 55);
    EXPECT_EQ(f.row(5)->content_size.height, sample);
    // Rows stand one below the other from the top; the hidden row takes no place.
    EXPECT_EQ(f.row(2)->content_origin.y, 40 + vs);
    EXPECT_EQ(f.row(3)->content_origin.y, f.row(2)->content_origin.y + sample + vs);
    EXPECT_EQ(f.row(5)->content_origin.y, f.row(4)->content_origin.y + 55 + vs);
}

TEST(TableFixedLayout, ARowspanCellOfTheSampleRowDoesNotSetItsHeight) {
    fixed_table f("<table id=t fixedlayout cellspacing=0>"
                  "<tr><td rowspan=2 style=\"height:80px\">tall<td>a"
                  "<tr><td>b<tr><td>c<td>d</table>",
                  gool::size(120, 400));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    int sample = f.row(0)->content_size.height;
    EXPECT_GT(sample, 0);
    EXPECT_LT(sample, 80);
    EXPECT_EQ(f.row(1)->content_size.height, sample);
    EXPECT_EQ(f.row(2)->content_size.height, sample);
    // Drawn, the spanning cell covers both of its rows and the spacing between them.
    f.draw(gool::rect(0, 0, 119, 399));
    block_table_cell* tall = f.row(0)->cell_at(0);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->outer_height(), 2 * sample + f.table->border_spacing_y(&f.view));
}

TEST(TableFixedLayout, ColumnsAreMeasuredFromTheHeaderAndSampleRowsOnly) {
    fixed_table f("<table id=t fixedlayout cellspacing=0>"
                  "<tr><td>ab<td>c"
                  "<tr><td>abcdefghijklmnopqrstuvwxyz<td>d</table>",
                  gool::size(400, 100));
    ASSERT_NE(f.table, nullptr);
    f.measure();
    const auto& columns = f.table->columns;
    ASSERT_EQ(columns.size(), 2);
    // Row 0 is the sample (no header rows): the long cell below does not widen column 0.
    EXPECT_LT(columns[0].max_width, 100);
    EXPECT_GT(columns[0].max_width, 0);
    EXPECT_EQ(f.table->intrinsic[html::intrinsic_min_width],
              columns[0].min_width + columns[1].min_width + f.table->border_spacing_x(&f.view));
}

} // namespace
