// Table painting and hit testing in whole documents: fixed rows drawn and hit without the
// vertical scroll, fixed columns hit without the horizontal one, a rowspan cell from above the
// clip still drawn, a row's background only when its cells tile the columns, the child at a
// point widened by the gaps, scrolling into view clear of the header rows and the page break
// before a row the band cuts; a golden picture of spans, right-to-left tables and a fixed
// header over a scrolled body.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "graphics/image_surfaces.h"
#include "layout/paragraph/para_dump.h"
#include "tests/layout/table_test_support.h"
#include "tests/support/golden_images.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using html::block;
using html::block_table;
using html::block_table_row;
using table_test::render_tables;
using table_test::row_at;
using table_test::table_in;
using test_support::rendered_document;

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00,
                   cyan = 0x00FFFF, white = 0xFFFFFF, gray = 0x808080;

const char* const body_colors[] = {"#00f", "#ff0", "#0ff"};
const uint32_t body_rgb[] = {blue, yellow, cyan};

// A table 200 pixels wide and 100 high that scrolls, without spacing: two header rows (red,
// green), then twelve body rows cycling blue, yellow and cyan, each row 20 pixels high. With
// sections the header rows are a THEAD's and the body rows a TBODY's.
std::string scrolled_table(const char* attributes, bool sections = false) {
    std::string out = "<table id=t fixedlayout ";
    out += attributes;
    out += " style=\"border-spacing:0;width:200px;height:100px;overflow:auto\">";
    if (sections) out += "<thead id=head>";
    out += "<tr><td id=h1 style=\"background:#f00\"><div style=\"height:20px\"></div>"
           "<td id=h1b style=\"background:#f00\">"
           "<tr><td id=h2 style=\"background:#0f0\"><div style=\"height:20px\"></div>"
           "<td style=\"background:#0f0\">";
    if (sections) out += "</td></tr></thead><tbody>";
    for (int i = 0; i < 12; ++i) {
        std::string c = body_colors[i % 3];
        out += "<tr><td id=b" + std::to_string(i) + " style=\"background:" + c +
               "\"><div style=\"height:20px\"></div><td id=c" + std::to_string(i) +
               " style=\"background:" + c + "\">";
    }
    if (sections) out += "</tbody>";
    return out + "</table>";
}

bool inside(block* hit, block* element) {
    for (block* b = hit; b; b = b->parent)
        if (b == element) return true;
    return false;
}

// The element under a point of the page, found from the table down (it stands at the page's
// origin).
block* hit(rendered_document& page, int x, int y) {
    return table_in(page)->hit_test(&page.view, x, y);
}

TEST(TablePainting, FixedRowsStayWhileTheBodyScrolls) {
    auto page = render_tables(scrolled_table("fixedrows=2"), gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(page->rgb(10, 5), red);
    EXPECT_EQ(page->rgb(10, 25), green);
    EXPECT_EQ(page->rgb(10, 45), body_rgb[0]);
    EXPECT_EQ(t->rows_extent(&page->view), 40);

    t->set_scroll_position(gool::point(0, 40), true);
    page->repaint();
    EXPECT_EQ(page->rgb(10, 5), red); // the header rows stay where they were
    EXPECT_EQ(page->rgb(10, 25), green);
    EXPECT_EQ(page->rgb(150, 25), green);
    EXPECT_EQ(page->rgb(10, 45), body_rgb[2]); // body row 2 shows below the header
    EXPECT_EQ(page->rgb(10, 65), body_rgb[0]);
    EXPECT_TRUE(page->write("table_fixed_rows_scrolled.png"));
    // Clicks on the header band hit the header cells, not the body rows scrolled under them.
    EXPECT_TRUE(inside(hit(*page, 10, 5), page->by_id(u"h1")));
    EXPECT_TRUE(inside(hit(*page, 150, 5), page->by_id(u"h1b")));
    EXPECT_TRUE(inside(hit(*page, 10, 25), page->by_id(u"h2")));
    EXPECT_TRUE(inside(hit(*page, 10, 45), page->by_id(u"b2")));
    EXPECT_TRUE(inside(hit(*page, 150, 85), page->by_id(u"c4")));
    // The scroll viewport lies below the header band.
    EXPECT_EQ(t->visible_area(&page->view).top, 40);
}

// A first THEAD is the header band: its height, drawn and hit over the scrolled body.
TEST(TablePainting, AFirstTheadIsTheHeaderBand) {
    auto page = render_tables(scrolled_table("fixedrows=1", true), gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->children.size(), 2);
    EXPECT_EQ(t->rows_extent(&page->view), 40);
    EXPECT_EQ(page->rgb(10, 45), body_rgb[0]);
    t->set_scroll_position(gool::point(0, 40), true);
    page->repaint();
    EXPECT_EQ(page->rgb(10, 5), red);
    EXPECT_EQ(page->rgb(10, 25), green);
    EXPECT_EQ(page->rgb(10, 45), body_rgb[2]);
    EXPECT_TRUE(inside(hit(*page, 10, 5), page->by_id(u"h1")));
    EXPECT_TRUE(inside(hit(*page, 10, 25), page->by_id(u"h2")));
    EXPECT_TRUE(inside(hit(*page, 10, 45), page->by_id(u"b2")));
    EXPECT_EQ(t->visible_area(&page->view).top, 40);
}

TEST(TablePainting, HeaderRowsFollowTheHorizontalScroll) {
    auto page = render_tables(scrolled_table("fixedrows=1"), gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    int second = t->columns[1].x;
    t->set_scroll_position(gool::point(second, 20), true);
    page->repaint();
    // Column 1 now stands at x 0, in the header as in the body.
    EXPECT_EQ(page->rgb(10, 5), red);
    EXPECT_EQ(page->rgb(t->columns[1].width + 10, 5), white); // nothing right of the last column
    EXPECT_TRUE(inside(hit(*page, 10, 5), page->by_id(u"h1b")));
    // Below the one fixed row the body scrolled by a row: the green row went under the header
    // band, body row 0 follows it.
    EXPECT_EQ(page->rgb(10, 25), body_rgb[0]);
}

TEST(TablePainting, FixedColumnsAreHitWithoutTheHorizontalScroll) {
    auto page = render_tables(scrolled_table("fixedcols=1"), gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    int second = t->columns[1].x;
    t->set_scroll_position(gool::point(second, 0), true);
    // Column 0 answers at its own place although the content moved left by a column.
    EXPECT_TRUE(inside(hit(*page, 10, 5), page->by_id(u"h1")));
    EXPECT_TRUE(inside(hit(*page, 10, 45), page->by_id(u"b0")));
    EXPECT_EQ(t->columns_extent(&page->view), t->columns[0].width);
    EXPECT_EQ(t->visible_area(&page->view).left, t->columns[0].width);
}

TEST(TablePainting, ARowspanCellStartingAboveTheClipIsDrawn) {
    auto page = render_tables(
        "<table id=t fixedlayout style=\"border-spacing:0;width:200px\">"
        "<tr><td id=a rowspan=3 style=\"background:#f00\"><td><div style=\"height:20px\"></div>"
        "<tr><td>y<tr><td>z<tr><td>w<td>v</table>",
        gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    // The clip starts in row 2: drawing starts at row 0, where the spanning cell starts.
    EXPECT_EQ(t->first_row_at(&page->view, gool::point(0, 45)), 0);
    tool::handle<gool::dib32>& image = page->image;
    {
        gool::dib_surface surface(image.ptr(), false);
        surface.fill_rect(0, 0, 199, 99, 0x00FFFFFF);
        ASSERT_TRUE(surface.push_clip(gool::rect(0, 45, 199, 99)));
        page->doc->draw(&page->view, surface, gool::point(0, 0));
        surface.pop_clip();
    }
    EXPECT_EQ(page->rgb(10, 50), red);
    EXPECT_EQ(page->rgb(10, 30), white); // outside the clip
    EXPECT_EQ(t->first_row_at(&page->view, gool::point(0, 65)), 3);
}

TEST(TablePainting, ARowPaintsItsBackgroundOnlyWhenItsCellsTile) {
    auto page = render_tables("<table id=t fixedlayout style=\"border-spacing:10px 0;width:300px\">"
                              "<tr style=\"background:#808080\"><td>a<td>b<td>c"
                              "<tr style=\"background:#808080\"><td>d<td>e"
                              "<tr style=\"background:#808080\"><td colspan=2>f<td>g"
                              "</table>",
                              gool::size(300, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(row_at(t, 0)->tiles_columns());
    EXPECT_FALSE(row_at(t, 1)->tiles_columns()); // its last cell is missing
    EXPECT_TRUE(row_at(t, 2)->tiles_columns());
    // The gap between the first two columns shows the row's background or the page.
    int x = t->content_origin.x;
    int y = t->content_origin.y;
    int gap = x + t->columns[1].x - 5;
    EXPECT_EQ(page->rgb(gap, y + row_at(t, 0)->content_origin.y + 5), gray);
    EXPECT_EQ(page->rgb(gap, y + row_at(t, 1)->content_origin.y + 5), white);
    EXPECT_EQ(page->rgb(x + t->columns[2].x + 5, y + row_at(t, 1)->content_origin.y + 5), white);
}

TEST(TablePainting, ChildAtPointWidensCellsByBorderAndSpacing) {
    auto page = render_tables("<table id=t fixedlayout border=3 cellspacing=8>"
                              "<tr><td id=a style=\"height:20px\">a<td id=b>b</table>",
                              gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    // The attributes as their hooks keep them.
    html::length_value three, eight;
    three.set_pixels(3);
    eight.set_pixels(8);
    EXPECT_TRUE(t->border.primary == three);
    EXPECT_TRUE(t->cellspacing.primary == eight);
    block* a = page->by_id(u"a");
    ASSERT_NE(a, nullptr);
    gool::rect box(a->content_origin, a->content_size);
    // A point in the gap right of cell a, within border + cellspacing of it.
    html::bookmark hit = t->position_at(&page->view, gool::point(box.right + 5, box.top + 2));
    EXPECT_TRUE(inside(hit.element.ptr(), a));
    html::bookmark none = t->position_at(&page->view, gool::point(box.right + 5, box.bottom + 40));
    EXPECT_TRUE(none.is_null());
}

TEST(TablePainting, ScrollIntoViewClearsTheHeaderRows) {
    auto page = render_tables(scrolled_table("fixedrows=2"), gool::size(200, 100));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    // Body row 8 (child 10) stands at y 200..219; the area below the header is 40..99.
    EXPECT_EQ(t->scroll_into_view(&page->view, page->by_id(u"b8"), 0, 0), 1);
    EXPECT_EQ(t->scroll_position().y, 220 - 100);
    // Back up to body row 0 (40..59): its top meets the header's bottom, not the table's top.
    EXPECT_EQ(t->scroll_into_view(&page->view, page->by_id(u"b0"), 0, 0), 1);
    EXPECT_EQ(t->scroll_position().y, 0);
    // A header cell never scrolls.
    t->set_scroll_position(gool::point(0, 60), true);
    EXPECT_EQ(t->scroll_into_view(&page->view, page->by_id(u"h2"), 0, 0), 1);
    EXPECT_EQ(t->scroll_position().y, 60);
}

TEST(TablePainting, APageBreaksBeforeARowTheBandCuts) {
    auto page = render_tables(
        "<table id=t fixedlayout style=\"border-spacing:0;width:200px\">"
        "<tr><td><div style=\"height:30px\"></div><tr><td>b<tr><td>c<tr><td>d</table>",
        gool::size(200, 400));
    block_table* t = table_in(*page);
    ASSERT_NE(t, nullptr);
    int top = t->position_in_view(&page->view).y;
    // Rows of 30 pixels: a band ending at 75 cuts row 2 (60..89), which starts the next page.
    int next = -1;
    EXPECT_TRUE(t->adjust_page_break(&page->view, top, top + 75, next, 76, 0));
    EXPECT_EQ(next, top + 60);
    // A band that holds whole rows leaves the break alone; one outside the table too.
    next = -1;
    EXPECT_TRUE(t->adjust_page_break(&page->view, top, top + 89, next, 90, 0));
    EXPECT_EQ(next, -1);
    EXPECT_TRUE(t->adjust_page_break(&page->view, top + 500, top + 900, next, 400, 1));
    EXPECT_EQ(next, -1);
}

// A picture for a person, compared with its golden: spans and a right-to-left table with the
// fixed layout (top) and the automatic one (bottom), and a fixed header over a scrolled body.
TEST(TablePainting, PictureOfSpansRightToLeftAndAFixedHeader) {
    const char* cell = "style=\"border:1px solid #000;background:";
    auto spans = [&](const char* layout) {
        return std::string("<table id=t ") + layout + " style=\"border-spacing:3px;width:140px\">" +
               "<tr><td colspan=2 " + cell + "#f99\">a<td rowspan=2 " + cell + "#9f9\">b<tr><td " +
               cell + "#99f\">c<td rowspan=2 " + cell + "#ff9\">d<tr><td " + cell + "#9ff\">e<td " +
               cell + "#f9f\">f</table>";
    };
    auto rtl = [&](const char* layout) {
        return std::string("<table id=t dir=rtl ") + layout +
               " style=\"direction:rtl;border-spacing:3px;width:150px\"><tr><td " + cell +
               "#f99\">1<td " + cell + "#9f9\">2<td " + cell + "#99f\">3<tr><td colspan=2 " + cell +
               "#ff9\">4<td " + cell + "#9ff\">5</table>";
    };
    auto fixed_spans = render_tables(spans("fixedlayout"), gool::size(150, 100));
    auto fixed_rtl = render_tables(rtl("fixedlayout"), gool::size(150, 100));
    auto auto_spans = render_tables(spans(""), gool::size(150, 100));
    auto auto_rtl = render_tables(rtl(""), gool::size(150, 100));
    auto header = render_tables(scrolled_table("fixedrows=2"), gool::size(200, 100));
    for (auto* p : {&fixed_spans, &fixed_rtl, &auto_spans, &auto_rtl, &header})
        ASSERT_NE(table_in(**p), nullptr);
    table_in(*header)->set_scroll_position(gool::point(0, 50), true);
    header->repaint();
    // Right to left: column 0 stands at the right, in both layouts.
    for (auto* p : {&fixed_rtl, &auto_rtl}) {
        block_table* b = table_in(**p);
        EXPECT_GT(b->columns[0].x, b->columns[2].x);
        EXPECT_EQ((*p)->rgb(b->content_origin.x + b->columns[0].x + 10, b->content_origin.y + 8),
                  0xFF9999u);
    }
    // The rowspan cell b reaches the second row (probed at its right end, clear of its text);
    // the fixed header stays over the body.
    for (auto* p : {&fixed_spans, &auto_spans}) {
        block_table* a = table_in(**p);
        const html::block_table::column_record& last = a->columns[2];
        html::block_table_row* second = row_at(a, 1);
        EXPECT_EQ((*p)->rgb(a->content_origin.x + last.x + last.width - 3,
                            a->content_origin.y + second->content_origin.y +
                                second->content_size.height - 3),
                  0x99FF99u);
    }
    EXPECT_EQ(header->rgb(10, 5), red);

    tool::handle<gool::dib32> picture(new gool::dib32(520, 210));
    {
        gool::dib_surface surface(picture.ptr(), false);
        surface.fill_rect(0, 0, 519, 209, 0x00C0C0C0);
        fixed_spans->image->draw_at(&surface, 0, 0, 255);
        fixed_rtl->image->draw_at(&surface, 160, 0, 255);
        auto_spans->image->draw_at(&surface, 0, 110, 255);
        auto_rtl->image->draw_at(&surface, 160, 110, 255);
        header->image->draw_at(&surface, 320, 0, 255);
    }
    EXPECT_TRUE(test_support::write_png(test_support::output_path("table_picture.png"), 520, 210,
                                        picture->row(0), picture->signed_stride(),
                                        test_support::png_alpha::ignore));
    EXPECT_TRUE(test_support::matches_golden("tables", *picture));
}

// The paragraph lines of the first cell of the table's first row.
std::string first_cell_lines(rendered_document& page) {
    block* cell = row_at(table_in(page), 0)->children[0].ptr();
    tool::string out;
    for (int i = 0; i < cell->children.size(); ++i)
        if (block* child = cell->children[i].ptr(); child && child->is_para())
            html::append_paragraph_lines(out, static_cast<const html::para*>(child), 0);
    return std::string(out.c_str());
}

// A float in a row's second cell is placed in that cell's box, at the side of its content it
// floats to, from the first layout on; the first cell's lines do not flow around it.
TEST(TablePainting, AFloatInACellStaysInsideItsCell) {
    struct side_case {
        const char* side;
        uint32_t color;
    };
    const side_case cases[] = {{"left", red}, {"right", blue}};
    const std::string first_cell =
        "<table id=t cellspacing=4 style=\"width:300px\"><tr><td id=a "
        "style=\"padding:3px;width:180px\">"
        "many words that wrap in the first cell of the row and make it several lines high";
    const std::string second_cell_text = "a second cell with some text beside the float";
    // The first cell's lines beside a second cell without a float.
    auto without =
        render_tables(first_cell + "<td>" + second_cell_text + "</table>", gool::size(320, 200));
    ASSERT_NE(table_in(*without), nullptr);
    const std::string plain = first_cell_lines(*without);
    ASSERT_NE(plain.find("line"), plain.rfind("line")) << "the first cell holds several lines";
    for (const side_case& c : cases) {
        SCOPED_TRACE(c.side);
        std::string color = c.color == red ? "#f00" : "#00f";
        auto page = render_tables(
            first_cell + "<td id=b valign=top style=\"padding:5px\"><div id=f style=\"float:" +
                c.side + ";width:30px;height:40px;background:" + color + "\"></div>" +
                second_cell_text + "</table>",
            gool::size(320, 200));
        ASSERT_NE(table_in(*page), nullptr);
        EXPECT_TRUE(page->write(std::string("table_cell_float_") + c.side + ".png"));
        block* b = page->by_id(u"b");
        block* f = page->by_id(u"f");
        ASSERT_TRUE(b && f);
        gool::rect cell = b->content_rect_in_view(&page->view);
        gool::rect box = f->view_rect(&page->view);
        EXPECT_EQ(box.top, cell.top);
        if (c.color == red)
            EXPECT_EQ(box.left, cell.left);
        else
            EXPECT_EQ(box.right, cell.right);
        EXPECT_EQ(box.width(), 30);
        EXPECT_EQ(page->rgb((box.left + box.right) / 2, (box.top + box.bottom) / 2), c.color);
        EXPECT_EQ(first_cell_lines(*page), plain);
    }
}

// A cell laid out again at its width takes its floats back from its paragraph, which then
// measures its minimum width again: the cell's measures stay those of its first layout.
TEST(TablePainting, ACellWithAFloatKeepsItsMeasuresWhenLaidOutAgain) {
    auto page = render_tables("<table id=t cellspacing=2><tr><td id=c><span style=\"float:right\">"
                              "x</span> some words<td>b</table>",
                              gool::size(300, 100));
    ASSERT_NE(table_in(*page), nullptr);
    block* cell = page->by_id(u"c");
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->floats, nullptr);
    const int min_width = cell->min_intrinsic_width(&page->view);
    const int max_width = cell->max_intrinsic_width(&page->view);
    EXPECT_GT(min_width, 0);
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        cell->layout_flags &= ~uint32_t(html::layout_width_known | html::layout_height_known);
        cell->layout_content_if_needed(&page->view);
        EXPECT_EQ(cell->min_intrinsic_width(&page->view), min_width);
        EXPECT_EQ(cell->max_intrinsic_width(&page->view), max_width);
    }
}

} // namespace
