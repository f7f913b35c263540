// The fixed table layout in whole documents: columns measured from the header rows and the
// first displayed body row, every other body row at the sample height unless it has its own,
// and cells laid out only for the rows that are drawn.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/table/table_layout.h"
#include "tests/layout/table_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::block_table;
using html::block_table_cell;
using table_test::render_tables;
using table_test::row_at;
using table_test::table_in;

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
    std::string out = "<table id=t fixedlayout fixedrows=1 cellspacing=0 style=\"width:200px\">"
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
    auto page = render_tables(long_table(10000), gool::size(200, 400));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->children.size(), 10001);
    // The table laid out again: the header row and the first body row, two cells each.
    reset_cells(t);
    t->request_relayout(&page->view, false);
    EXPECT_EQ(laid_out_cells(t), 4);
    for (int r = 0; r < t->children.size(); ++r)
        ASSERT_EQ(t->children[r]->layout_flags &
                      (html::layout_width_known | html::layout_height_known),
                  0u)
            << r;

    // Painting the page lays out the rows that meet it, and no others.
    reset_cells(t);
    page->repaint();
    ASSERT_GT(row_at(t, 1)->content_size.height, 0);
    int drawn_rows = 0; // the header row and the body rows that start on the page
    for (int r = 0; r < t->children.size() && row_at(t, r)->content_origin.y < 400; ++r)
        ++drawn_rows;
    EXPECT_EQ(laid_out_cells(t), 2 * drawn_rows);
    EXPECT_LT(drawn_rows, 40);
}

TEST(TableFixedLayout, BodyRowsTakeTheSampleHeightUnlessTheyHaveTheirOwn) {
    auto page = render_tables("<table id=t fixedlayout fixedrows=1 cellspacing=0>"
                              "<tr><td style=\"height:40px\">head"
                              "<tr style=\"display:none\"><td style=\"height:90px\">hidden"
                              "<tr><td>sample"
                              "<tr><td>much longer text that wraps over several lines at this width"
                              "<tr style=\"height:55px\"><td>own"
                              "<tr><td>x</table>",
                              gool::size(120, 400));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    int vs = t->border_spacing_y(&page->view);
    // The header row keeps its own height; the hidden row is measured past and the next
    // one is the sample.
    EXPECT_EQ(row_at(t, 0)->content_size.height, 40);
    EXPECT_EQ(row_at(t, 1)->content_size.height, 0); // not rendered
    int sample = row_at(t, 2)->content_size.height;
    EXPECT_GT(sample, 0);
    EXPECT_LT(sample, 40);
    EXPECT_EQ(row_at(t, 3)->content_size.height, sample); // however much its cell holds
    EXPECT_EQ(row_at(t, 4)->content_size.height, 55);
    EXPECT_EQ(row_at(t, 5)->content_size.height, sample);
    // Rows stand one below the other from the top; the hidden row takes no place.
    EXPECT_EQ(row_at(t, 2)->content_origin.y, row_at(t, 0)->content_origin.y + 40 + vs);
    EXPECT_EQ(row_at(t, 3)->content_origin.y, row_at(t, 2)->content_origin.y + sample + vs);
    EXPECT_EQ(row_at(t, 5)->content_origin.y, row_at(t, 4)->content_origin.y + 55 + vs);
}

TEST(TableFixedLayout, ARowspanCellOfTheSampleRowDoesNotSetItsHeight) {
    auto page = render_tables("<table id=t fixedlayout cellspacing=0>"
                              "<tr><td rowspan=2 style=\"height:80px\">tall<td>a"
                              "<tr><td>b<tr><td>c<td>d</table>",
                              gool::size(120, 400));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    int sample = row_at(t, 0)->content_size.height;
    EXPECT_GT(sample, 0);
    EXPECT_LT(sample, 80);
    EXPECT_EQ(row_at(t, 1)->content_size.height, sample);
    EXPECT_EQ(row_at(t, 2)->content_size.height, sample);
    // Drawn, the spanning cell covers both of its rows and the spacing between them.
    block_table_cell* tall = row_at(t, 0)->cell_at(0);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->outer_height(), 2 * sample + t->border_spacing_y(&page->view));
}

TEST(TableFixedLayout, ColumnsAreMeasuredFromTheHeaderAndSampleRowsOnly) {
    auto page = render_tables("<table id=t fixedlayout cellspacing=0>"
                              "<tr><td>ab<td>c"
                              "<tr><td>abcdefghijklmnopqrstuvwxyz<td>d</table>",
                              gool::size(400, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    const auto& columns = t->columns;
    ASSERT_EQ(columns.size(), 2);
    // Row 0 is the sample (no header rows): the long cell below does not widen column 0.
    EXPECT_LT(columns[0].max_width, 100);
    EXPECT_GT(columns[0].max_width, 0);
    EXPECT_EQ(t->intrinsic[html::intrinsic_min_width],
              columns[0].min_width + columns[1].min_width + t->border_spacing_x(&page->view));
}

// A restyle of a fixed table runs the cascade only for the rows its measure reads; the rows
// after keep their styles and lose their layout. An automatic table restyles every cell.
TEST(TableFixedLayout, ARestyleRestylesOnlyTheHeaderAndSampleRows) {
    auto fixed = render_tables(long_table(10000), gool::size(200, 400));
    block_table* t = table_in(*fixed);
    ASSERT_NE(t, nullptr);
    html::block_table_row* later = row_at(t, 5000);
    ASSERT_FALSE(later->is_style_unresolved());
    later->layout_flags |= html::layout_width_known;
    uint64_t before = block_table_cell::cascade_runs();
    t->reset_style(&fixed->view, false);
    // The header row's two cells and the sample row's first (its second shares the style of
    // the cell above).
    EXPECT_EQ(block_table_cell::cascade_runs() - before, 3u);
    EXPECT_FALSE(later->is_style_unresolved());
    EXPECT_EQ(later->layout_flags & html::layout_width_known, 0u);
    EXPECT_FALSE(t->is_style_unresolved()); // measured again in place
    EXPECT_NE(t->intrinsic[html::intrinsic_min_width], html::UNDEFINED_SIZE);
    // A row section passes the request to its table. No fixed rows here: the first row is
    // the sample, and only its two cells run the cascade.
    auto sections = render_tables("<table id=t fixedlayout><tbody id=s>" +
                                      long_table(100).substr(long_table(100).find("<tr>")),
                                  gool::size(200, 400));
    block_table* section = table_in(*sections, u"s");
    ASSERT_NE(section, nullptr);
    before = block_table_cell::cascade_runs();
    section->reset_style(&sections->view, true);
    EXPECT_EQ(block_table_cell::cascade_runs() - before, 2u);

    std::string automatic = long_table(200);
    automatic.replace(automatic.find(" fixedlayout"), 12, "");
    auto page = render_tables(automatic, gool::size(200, 400));
    t = table_in(*page);
    ASSERT_NE(t, nullptr);
    before = block_table_cell::cascade_runs();
    t->reset_style(&page->view, false);
    // The first column of every row, and the header row's second cell.
    EXPECT_EQ(block_table_cell::cascade_runs() - before, 201u + 1u);
}

} // namespace
