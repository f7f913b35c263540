// Table painting and hit testing over tables laid out by the fixed layout's steps: fixed rows
// drawn and hit without the vertical scroll, fixed columns hit without the horizontal one, a
// rowspan cell from above the clip still drawn, a row's background only when its cells tile
// the columns, the child at a point widened by the gaps, scrolling into view clear of the
// header rows and the page break before a row the band cuts.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "graphics/image_surfaces.h"
#include "tests/layout/table_fixed_fixture.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::block_table;
using html::block_table_row;
using table_test::fixed_table;

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00,
                   cyan = 0x00FFFF, white = 0xFFFFFF, gray = 0x808080;

const char* const body_colors[] = {"#00f", "#ff0", "#0ff"};
const uint32_t body_rgb[] = {blue, yellow, cyan};

// A table 200 pixels wide and 100 high that scrolls, without spacing: two header rows (red,
// green), then twelve body rows cycling blue, yellow and cyan, each row 20 pixels high. With
// thead the header rows are a THEAD's, and the table's first child is that section.
std::string scrolled_table(const char* attributes) {
    std::string out = "<table id=t fixedlayout ";
    out += attributes;
    out += " style=\"border-spacing:0;width:200px;height:100px;overflow:auto\">"
           "<tr><td id=h1 style=\"background:#f00\"><div style=\"height:20px\"></div>"
           "<td id=h1b style=\"background:#f00\">"
           "<tr><td id=h2 style=\"background:#0f0\"><div style=\"height:20px\"></div>"
           "<td style=\"background:#0f0\">";
    for (int i = 0; i < 12; ++i) {
        std::string c = body_colors[i % 3];
        out += "<tr><td id=b" + std::to_string(i) + " style=\"background:" + c +
               "\"><div style=\"height:20px\"></div><td id=c" + std::to_string(i) +
               " style=\"background:" + c + "\">";
    }
    return out + "</table>";
}

bool inside(block* hit, block* element) {
    for (block* b = hit; b; b = b->parent)
        if (b == element) return true;
    return false;
}

TEST(TablePainting, FixedRowsStayWhileTheBodyScrolls) {
    fixed_table f(scrolled_table("fixedrows=2"), gool::size(200, 100));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    f.draw(gool::rect(0, 0, 199, 99));
    EXPECT_EQ(f.rgb(10, 5), red);
    EXPECT_EQ(f.rgb(10, 25), green);
    EXPECT_EQ(f.rgb(10, 45), body_rgb[0]);
    EXPECT_EQ(f.table->rows_extent(&f.view), 40);

    f.table->set_scroll_position(gool::point(0, 40), true);
    f.draw(gool::rect(0, 0, 199, 99));
    EXPECT_EQ(f.rgb(10, 5), red); // the header rows stay where they were
    EXPECT_EQ(f.rgb(10, 25), green);
    EXPECT_EQ(f.rgb(150, 25), green);
    EXPECT_EQ(f.rgb(10, 45), body_rgb[2]); // body row 2 shows below the header
    EXPECT_EQ(f.rgb(10, 65), body_rgb[0]);
    EXPECT_TRUE(f.write("table_fixed_rows_scrolled.png"));
    // Clicks on the header band hit the header cells, not the body rows scrolled under them.
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 10, 5), f.by_id(u"h1")));
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 150, 5), f.by_id(u"h1b")));
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 10, 25), f.by_id(u"h2")));
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 10, 45), f.by_id(u"b2")));
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 150, 85), f.by_id(u"c4")));
    // The scroll viewport lies below the header band.
    EXPECT_EQ(f.table->visible_area(&f.view).top, 40);
}

TEST(TablePainting, HeaderRowsFollowTheHorizontalScroll) {
    fixed_table f(scrolled_table("fixedrows=1"), gool::size(200, 100));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    f.table->set_scroll_position(gool::point(100, 20), true);
    f.draw(gool::rect(0, 0, 199, 99));
    // Column 1 (from x 100) now stands at x 0, in the header as in the body.
    EXPECT_EQ(f.rgb(10, 5), red);
    EXPECT_EQ(f.rgb(150, 5), white); // nothing right of the last column
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 10, 5), f.by_id(u"h1b")));
    // Below the one fixed row the body scrolled by a row: the green row went under the header
    // band, body row 0 follows it.
    EXPECT_EQ(f.rgb(10, 25), body_rgb[0]);
}

TEST(TablePainting, FixedColumnsAreHitWithoutTheHorizontalScroll) {
    fixed_table f(scrolled_table("fixedcols=1"), gool::size(200, 100));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    f.table->set_scroll_position(gool::point(100, 0), true);
    // Column 0 answers at its own place although the content moved left by 100 pixels.
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 10, 5), f.by_id(u"h1")));
    EXPECT_TRUE(inside(f.table->hit_test(&f.view, 10, 45), f.by_id(u"b0")));
    EXPECT_EQ(f.table->columns_extent(&f.view), 100);
    EXPECT_EQ(f.table->visible_area(&f.view).left, 100);
}

TEST(TablePainting, ARowspanCellStartingAboveTheClipIsDrawn) {
    fixed_table f(
        "<table id=t fixedlayout style=\"border-spacing:0\">"
        "<tr><td id=a rowspan=3 style=\"background:#f00\"><td><div style=\"height:20px\"></div>"
        "<tr><td>y<tr><td>z<tr><td>w<td>v</table>",
        gool::size(200, 100));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    // The clip starts in row 2: drawing starts at row 0, where the spanning cell starts.
    EXPECT_EQ(f.table->first_row_at(&f.view, gool::point(0, 45)), 0);
    f.draw(gool::rect(0, 45, 199, 99));
    EXPECT_EQ(f.rgb(10, 50), red);
    EXPECT_EQ(f.rgb(10, 30), white); // outside the clip
    EXPECT_EQ(f.table->first_row_at(&f.view, gool::point(0, 65)), 3);
}

TEST(TablePainting, ARowPaintsItsBackgroundOnlyWhenItsCellsTile) {
    fixed_table f("<table id=t fixedlayout style=\"border-spacing:10px 0\">"
                  "<tr style=\"background:#808080\"><td>a<td>b<td>c"
                  "<tr style=\"background:#808080\"><td>d<td>e"
                  "<tr style=\"background:#808080\"><td colspan=2>f<td>g"
                  "</table>",
                  gool::size(300, 100));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    EXPECT_TRUE(f.row(0)->tiles_columns());
    EXPECT_FALSE(f.row(1)->tiles_columns()); // its last cell is missing
    EXPECT_TRUE(f.row(2)->tiles_columns());
    f.draw(gool::rect(0, 0, 299, 99));
    // The gap between the first two columns shows the row's background or the page.
    int gap = f.table->columns[1].x - 5;
    EXPECT_EQ(f.rgb(gap, f.row(0)->content_origin.y + 5), gray);
    EXPECT_EQ(f.rgb(gap, f.row(1)->content_origin.y + 5), white);
    EXPECT_EQ(f.rgb(f.table->columns[2].x + 5, f.row(1)->content_origin.y + 5), white);
}

TEST(TablePainting, ChildAtPointWidensCellsByBorderAndSpacing) {
    fixed_table f("<table id=t fixedlayout border=3 cellspacing=8 style=\"border-spacing:8px\">"
                  "<tr><td id=a style=\"height:20px\">a<td id=b>b</table>",
                  gool::size(200, 100));
    ASSERT_NE(f.table, nullptr);
    // The attributes as their hooks keep them.
    f.table->border = html::size_value();
    f.table->border.primary.set_pixels(3);
    f.table->cellspacing = html::size_value();
    f.table->cellspacing.primary.set_pixels(8);
    f.lay_out();
    block* a = f.by_id(u"a");
    ASSERT_NE(a, nullptr);
    gool::rect box(a->content_origin, a->content_size);
    // A point in the gap right of cell a, within border + cellspacing of it.
    html::bookmark hit = f.table->position_at(&f.view, gool::point(box.right + 5, box.top + 2));
    EXPECT_TRUE(inside(hit.element.ptr(), a));
    html::bookmark none =
        f.table->position_at(&f.view, gool::point(box.right + 5, box.bottom + 40));
    EXPECT_TRUE(none.is_null());
}

TEST(TablePainting, ScrollIntoViewClearsTheHeaderRows) {
    fixed_table f(scrolled_table("fixedrows=2"), gool::size(200, 100));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    // Body row 8 (child 10) stands at y 200..219; the area below the header is 40..99.
    EXPECT_EQ(f.table->scroll_into_view(&f.view, f.by_id(u"b8"), 0, 0), 1);
    EXPECT_EQ(f.table->scroll_position().y, 220 - 100);
    // Back up to body row 0 (40..59): its top meets the header's bottom, not the table's top.
    EXPECT_EQ(f.table->scroll_into_view(&f.view, f.by_id(u"b0"), 0, 0), 1);
    EXPECT_EQ(f.table->scroll_position().y, 0);
    // A header cell never scrolls.
    f.table->set_scroll_position(gool::point(0, 60), true);
    EXPECT_EQ(f.table->scroll_into_view(&f.view, f.by_id(u"h2"), 0, 0), 1);
    EXPECT_EQ(f.table->scroll_position().y, 60);
}

TEST(TablePainting, APageBreaksBeforeARowTheBandCuts) {
    fixed_table f("<table id=t fixedlayout style=\"border-spacing:0\">"
                  "<tr><td><div style=\"height:30px\"></div><tr><td>b<tr><td>c<tr><td>d</table>",
                  gool::size(200, 400));
    ASSERT_NE(f.table, nullptr);
    f.lay_out();
    for (int r = 0; r < f.table->children.size(); ++r)
        f.row(r)->layout_cells(&f.view);
    int top = f.table->position_in_view(&f.view).y;
    // Rows of 30 pixels: a band ending at 75 cuts row 2 (60..89), which starts the next page.
    int next = -1;
    EXPECT_TRUE(f.table->adjust_page_break(&f.view, top, top + 75, next, 76, 0));
    EXPECT_EQ(next, top + 60);
    // A band that holds whole rows leaves the break alone; one outside the table too.
    next = -1;
    EXPECT_TRUE(f.table->adjust_page_break(&f.view, top, top + 89, next, 90, 0));
    EXPECT_EQ(next, -1);
    EXPECT_TRUE(f.table->adjust_page_break(&f.view, top + 500, top + 900, next, 400, 1));
    EXPECT_EQ(next, -1);
}

// A picture for a person: spans, a right-to-left table and a fixed header over a scrolled
// body, side by side.
TEST(TablePainting, PictureOfSpansRightToLeftAndAFixedHeader) {
    const char* cell = "style=\"border:1px solid #000;background:";
    std::string spans = std::string("<table id=t fixedlayout style=\"border-spacing:3px\">") +
                        "<tr><td colspan=2 " + cell + "#f99\">a<td rowspan=2 " + cell +
                        "#9f9\">b<tr><td " + cell + "#99f\">c<td rowspan=2 " + cell +
                        "#ff9\">d<tr><td " + cell + "#9ff\">e<td " + cell + "#f9f\">f</table>";
    std::string rtl = std::string("<table id=t dir=rtl fixedlayout style=\"direction:rtl;") +
                      "border-spacing:3px\"><tr><td " + cell + "#f99\">1<td " + cell +
                      "#9f9\">2<td " + cell + "#99f\">3<tr><td colspan=2 " + cell + "#ff9\">4<td " +
                      cell + "#9ff\">5</table>";
    fixed_table a(spans, gool::size(150, 100));
    fixed_table b(rtl, gool::size(150, 100));
    fixed_table c(scrolled_table("fixedrows=2"), gool::size(200, 100));
    for (fixed_table* f : {&a, &b, &c})
        ASSERT_NE(f->table, nullptr);
    a.lay_out();
    b.lay_out();
    c.lay_out();
    c.table->set_scroll_position(gool::point(0, 50), true);
    a.draw(gool::rect(0, 0, 149, 99));
    b.draw(gool::rect(0, 0, 149, 99));
    c.draw(gool::rect(0, 0, 199, 99));
    // Right to left: column 0 stands at the right.
    EXPECT_GT(b.table->columns[0].x, b.table->columns[2].x);
    EXPECT_EQ(b.rgb(b.table->columns[0].x + 10, 5), 0xFF9999u);
    // The rowspan cell b reaches the second row; the fixed header stays over the body.
    EXPECT_EQ(a.rgb(a.table->columns[2].x + 10, a.row(1)->content_origin.y + 5), 0x99FF99u);
    EXPECT_EQ(c.rgb(10, 5), red);

    tool::handle<gool::dib32> picture(new gool::dib32(520, 100));
    {
        gool::dib_surface surface(picture.ptr(), false);
        surface.fill_rect(0, 0, 519, 99, 0x00C0C0C0);
        a.image->draw_at(&surface, 0, 0, 255);
        b.image->draw_at(&surface, 160, 0, 255);
        c.image->draw_at(&surface, 320, 0, 255);
    }
    EXPECT_TRUE(test_support::write_png(test_support::output_path("table_picture.png"), 520, 100,
                                        picture->row(0), picture->signed_stride(),
                                        test_support::png_alpha::ignore));
}

} // namespace
