// The automatic table layout on parsed documents styled by the cascade: column measurement
// with spans and width hints, the table maximum of percent and pixel columns, width
// distribution (right to left too), row heights with row spans and collapsed rows, the final
// placement at the table's height, and the cell's local relayout. Cell contents are blocks of
// given intrinsic sizes, so every number is exact.
#include "dom/html_blocks.h"
#include "layout/table/table_layout.h"
#include "tests/layout/document_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout_test::document_page;
using layout_test::intrinsic_block;

// A page whose sheet is the text and whose body holds the markup; the body has no margins and
// tables no border spacing unless the sheet says so.
std::string page_of(const std::string& sheet, const std::string& body) {
    return "<html><head><style>body { margin: 0 } table { border-spacing: 0 } td { padding: 0 } " +
           sheet + "</style></head><body>" + body + "</body></html>";
}

html::block_table* table_of(document_page& page, const char16_t* id = u"t") {
    html::block* b = page.by_id(id);
    return b && b->class_number() == html::class_table ? static_cast<html::block_table*>(b)
                                                       : nullptr;
}

// The element whose children are the rows: the implied or written TBODY, else the table.
html::block* rows_of(document_page& page) {
    html::block* t = page.by_id(u"t");
    if (!t) return nullptr;
    html::block* first = t->children.size() ? t->children[0].ptr() : nullptr;
    return first && first->class_number() == html::class_table ? first : t;
}

html::block_table* outer_of(document_page& page) {
    html::block_table* t = table_of(page);
    return t ? t->outermost_table() : nullptr;
}

std::string widths_of(html::block_table* t) {
    std::string out;
    for (const html::block_table::column_record& c : t->columns)
        out += (out.empty() ? "" : " ") + std::to_string(c.x) + ":" + std::to_string(c.width);
    return out;
}

std::string measures_of(html::block_table* t) {
    std::string out;
    for (const html::block_table::column_record& c : t->columns)
        out += (out.empty() ? "" : " ") + std::to_string(c.min_width) + "-" +
               std::to_string(c.max_width);
    return out;
}

TEST(TableLayout, TablesGetTheTableManagers) {
    document_page page(page_of("", "<table id=t><tr><td>a</table>"
                                   "<table id=f fixedlayout><tbody><tr><td>b</table>"));
    page.layout();
    ASSERT_NE(table_of(page), nullptr);
    EXPECT_EQ(table_of(page)->layout_manager->kind(), html::flow_kind_table);
    ASSERT_NE(table_of(page, u"f"), nullptr);
    EXPECT_EQ(table_of(page, u"f")->layout_manager->kind(), html::flow_kind_table_fixed);
    // A TBODY takes its outermost table's manager kind.
    document_page sections(page_of("", "<table id=t><tbody id=a><tr><td>a</table>"
                                       "<table id=f fixedlayout><tbody id=b><tr><td>b</table>"));
    sections.layout();
    for (const char16_t* id : {u"a", u"b"}) {
        html::block* body = sections.by_id(id);
        ASSERT_NE(body, nullptr);
        (void)body->get_style(&sections.view);
        EXPECT_EQ(body->style->rect.flow.keyword, 7);
        EXPECT_EQ(body->layout_manager->kind(),
                  id[0] == 'a' ? html::flow_kind_table : html::flow_kind_table_fixed);
    }
}

// Columns measured from the cells' min and max widths; the table's sizes from the columns.
TEST(TableLayout, MeasureTable) {
    struct measure_case {
        const char* sheet;
        const char* rows;
        const char* measures;
        int min_width, max_width;
    };
    const measure_case cases[] = {
        {"", "<tr><td><div id=a></div><td><div id=b></div>", "40-120 40-120", 80, 240},
        // Spacing counts C - 1 times.
        {"table { border-spacing: 5px }", "<tr><td><div id=a></div><td><div id=b></div>",
         "40-120 40-120", 85, 245},
        // A lone colspan=2 cell: half to each column, the remainder to the second.
        {"", "<tr><td colspan=2><div id=a></div><tr><td><td>", "20-60 20-60", 40, 120},
        {"", "<tr><td colspan=2><div id=odd></div><tr><td><td>", "20-60 21-61", 41, 121},
        // A spanning cell only adds what its columns lack, in proportion to what they need.
        {"", "<tr><td><div id=a></div><td><div id=b></div><tr><td colspan=2><div id=wide></div>",
         "40-120 40-120", 80, 240},
        // Padding and border of the cell count in its outer widths.
        {"td { padding: 3px; border: 2px solid }", "<tr><td><div id=a></div>", "50-130", 50, 130},
    };
    for (const measure_case& c : cases) {
        SCOPED_TRACE(c.rows);
        document_page page(page_of(c.sheet, std::string("<table id=t>") + c.rows + "</table>"));
        for (const char16_t* id : {u"a", u"b"})
            if (page.by_id(id)) page.set_intrinsic(id, 120, 40, 30, 30);
        if (page.by_id(u"odd")) page.set_intrinsic(u"odd", 121, 41, 30, 30);
        if (page.by_id(u"wide")) page.set_intrinsic(u"wide", 200, 60, 30, 30);
        page.layout();
        html::block_table* t = outer_of(page);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(measures_of(t), c.measures);
        EXPECT_EQ(t->intrinsic[html::intrinsic_min_width], c.min_width);
        EXPECT_EQ(t->intrinsic[html::intrinsic_max_width], c.max_width);
    }
}

// A row section's frame widens the table by the largest inset, and its rows stand at the
// section offset that lines their cells up with the table's columns.
TEST(TableLayout, SectionFramesBecomeInsets) {
    document_page page(page_of("#s { padding-left: 7px; padding-right: 3px }",
                               "<table id=t><tbody id=s><tr><td><div id=a></div><td>"
                               "<div id=b></div></tbody></table>"));
    page.set_intrinsic(u"a", 120, 40, 30, 30);
    page.set_intrinsic(u"b", 120, 40, 30, 30);
    page.layout();
    html::block_table* t = table_of(page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->left_inset, 7);
    EXPECT_EQ(t->right_inset, 3);
    EXPECT_EQ(t->intrinsic[html::intrinsic_min_width], 7 + 80 + 3);
    EXPECT_EQ(t->intrinsic[html::intrinsic_max_width], 7 + 240 + 3);
    // Rows of the table itself would stand at the inset; those of the section at the inset
    // less the section's own frame.
    EXPECT_EQ(t->section_x_offset(), 7);
    EXPECT_EQ(static_cast<html::block_table*>(page.by_id(u"s"))->section_x_offset(), 0);
}

// A cell that keeps a percentage width as it stands (the cells of documents turn it into a
// flex share), holding a block of the given intrinsic widths.
class percent_cell : public html::block_table_cell {
public:
    percent_cell() : block_table_cell(html::tag_td) {}
    void apply_mapping(html::view* v, html::style& target) override {
        html::block_container::apply_mapping(v, target);
    }
};

// Replaces the cell of the id by a percent cell of the same attributes holding a block of the
// widths.
void replace_by_percent_cell(document_page& page, const char16_t* id, int max_width,
                             int min_width) {
    html::block* old = page.by_id(id);
    ASSERT_NE(old, nullptr);
    html::block* row = old->parent;
    int at = old->index;
    auto* cell = new percent_cell();
    cell->set_attributes(old->attributes);
    cell->append_child(new intrinsic_block(html::tag_div, max_width, min_width, 10, 10));
    tool::handle<html::block> held(old);
    row->children[at] = tool::handle<html::block>(cell);
    cell->parent = row;
    cell->index = at;
    old->parent = nullptr;
}

// Percent columns: 100 or more make the maximum 100000; 20 + 30 with a px column whose
// maximum is 100 make it 100 x 100 / 50.
TEST(TableLayout, PercentColumnsRaiseTheTableMaximum) {
    struct percent_case {
        const char* sheet;
        int max_width;
    };
    const percent_case cases[] = {
        {"#a { width: 60% } #b { width: 40% }", 100000},
        {"#a { width: 20% } #b { width: 30% } #c { width: 80px }", 200},
        {"#a { width: 20% } #c { width: 80px }", 125},
        {"#c { width: 80px }", 120},
    };
    for (const percent_case& c : cases) {
        SCOPED_TRACE(c.sheet);
        document_page page(page_of(c.sheet, "<table id=t><tr><td id=a><td id=b><td id=c></table>"));
        replace_by_percent_cell(page, u"a", 10, 5);
        replace_by_percent_cell(page, u"b", 10, 5);
        replace_by_percent_cell(page, u"c", 100, 5);
        page.layout();
        html::block_table* t = outer_of(page);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->intrinsic[html::intrinsic_max_width], c.max_width);
    }
}

TEST(TableLayout, WidthsAreDistributedLeftToRightAndRightToLeft) {
    struct width_case {
        const char* sheet;
        const char* attributes;
        const char* cells;
        const char* widths;
    };
    const width_case cases[] = {
        // Free width shared by the maximum widths.
        {"#t { width: 300px }", "", "<td><div id=a></div><td><div id=b></div>", "0:150 150:150"},
        {"#t { width: 310px; border-spacing: 10px }", "",
         "<td><div id=a></div><td><div id=b></div>", "0:150 160:150"},
        // Right to left: column 0 at the right.
        {"#t { width: 310px; border-spacing: 10px }", "dir=rtl",
         "<td><div id=a></div><td><div id=b></div>", "160:150 0:150"},
        // A table narrower than its minimum grows to it when it does not clip.
        {"#t { width: 50px }", "", "<td><div id=a></div><td><div id=b></div>", "0:40 40:40"},
        {"#t { width: 50px; overflow-x: hidden }", "", "<td><div id=a></div><td><div id=b></div>",
         "0:40 40:40"},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.attributes);
        document_page page(page_of(c.sheet, std::string("<table id=t ") + c.attributes + "><tr>" +
                                                c.cells + "</table>"));
        page.set_intrinsic(u"a", 120, 40, 30, 30);
        page.set_intrinsic(u"b", 120, 40, 30, 30);
        page.layout();
        html::block_table* t = outer_of(page);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(widths_of(t), c.widths);
    }
    // Growing to the minimum width happens only without clipping.
    document_page grows(page_of("#t { width: 50px }", "<table id=t><tr><td><div id=a></div>"
                                                      "<td><div id=b></div></table>"));
    grows.set_intrinsic(u"a", 120, 40, 30, 30);
    grows.set_intrinsic(u"b", 120, 40, 30, 30);
    grows.layout();
    EXPECT_EQ(table_of(grows)->content_size.width, 80);
    document_page clips(
        page_of("#t { width: 50px; overflow-x: hidden }",
                "<table id=t><tr><td><div id=a></div><td><div id=b></div></table>"));
    clips.set_intrinsic(u"a", 120, 40, 30, 30);
    clips.set_intrinsic(u"b", 120, 40, 30, 30);
    clips.layout();
    EXPECT_EQ(table_of(clips)->content_size.width, 50);
}

// A colspan cell in a right-to-left table stands at the x of its last spanned column.
TEST(TableLayout, RightToLeftCellsStartAtTheirLastColumn) {
    document_page page(page_of("#t { width: 300px }",
                               "<table id=t dir=rtl><tr><td id=x colspan=2><div id=a></div>"
                               "<td><div id=b></div><tr><td><div id=c></div><td><div id=d></div>"
                               "<td><div id=e></div></table>"));
    for (const char16_t* id : {u"a", u"b", u"c", u"d", u"e"})
        page.set_intrinsic(id, 100, 10, 20, 20);
    page.layout();
    html::block_table* t = outer_of(page);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(widths_of(t), "200:100 100:100 0:100");
    html::block* x = page.by_id(u"x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->content_origin.x, 100);
    EXPECT_EQ(x->content_size.width, 200);
}

TEST(TableLayout, RowHeights) {
    struct height_case {
        const char* sheet;
        const char* rows;
        const char* heights; // box heights of the rows
        int content_height;
    };
    const height_case cases[] = {
        {"", "<tr><td><div id=a></div><tr><td><div id=b></div>", "30 30", 60},
        {"table { border-spacing: 4px }", "<tr><td><div id=a></div><tr><td><div id=b></div>",
         "30 30", 64},
        // The row's height attribute and a cell's.
        {"", "<tr height=50><td><div id=a></div><tr><td height=45><div id=b></div>", "50 45", 95},
        // A row that is not rendered has height 0; one such row still counts N - 1 spacings,
        // K of them N - 1 - (K - 1).
        {"table { border-spacing: 4px } .gone { display: none }",
         "<tr><td><div id=a></div><tr class=gone><td><div id=b></div><tr><td><div id=c></div>",
         "30 0 30", 68},
        {"table { border-spacing: 4px } .gone { visibility: collapse }",
         "<tr><td><div id=a></div><tr class=gone><td><div id=b></div><tr class=gone><td><div "
         "id=c></div>"
         "<tr><td><div id=d></div>",
         "30 0 0 30", 60 + 3 * 4 - 4},
        // A rowspan=3 on the second-last row is clamped to the rows there are; its extra
        // height goes to them evenly.
        {"",
         "<tr><td><div id=a></div><td><div id=b></div><tr><td><div id=c></div>"
         "<td rowspan=3><div id=tall></div><tr><td><div id=d></div>",
         "30 50 50", 130},
    };
    for (const height_case& c : cases) {
        SCOPED_TRACE(c.rows);
        document_page page(page_of(c.sheet, std::string("<table id=t>") + c.rows + "</table>"));
        for (const char16_t* id : {u"a", u"b", u"c", u"d"})
            if (page.by_id(id)) page.set_intrinsic(id, 50, 10, 30, 30);
        if (page.by_id(u"tall")) page.set_intrinsic(u"tall", 50, 10, 100, 100);
        page.layout();
        html::block* body = rows_of(page);
        ASSERT_NE(body, nullptr);
        std::string heights;
        for (int i = 0; i < body->children.size(); ++i)
            heights += (i ? " " : "") + std::to_string(body->children[i]->content_size.height);
        EXPECT_EQ(heights, c.heights);
        EXPECT_EQ(body->intrinsic[html::intrinsic_height], c.content_height);
    }
}

// The final placement: rows one under the other with the spacing, cells at their columns,
// a spanning cell over its rows; a taller table shares its height among the rows.
TEST(TableLayout, PlacementAtTheFinalHeight) {
    document_page page(
        page_of("table { border-spacing: 4px }",
                "<table id=t><tr><td id=x rowspan=2><div id=a></div><td id=y><div id=b></div>"
                "<tr><td id=z><div id=c></div></table>"));
    for (const char16_t* id : {u"a", u"b", u"c"})
        page.set_intrinsic(id, 50, 10, 30, 30);
    page.layout();
    html::block* x = page.by_id(u"x");
    html::block* y = page.by_id(u"y");
    html::block* z = page.by_id(u"z");
    ASSERT_TRUE(x && y && z);
    EXPECT_EQ(y->content_origin, gool::point(54, 0));
    EXPECT_EQ(z->content_origin, gool::point(54, 34));
    EXPECT_EQ(x->content_origin, gool::point(0, 0));
    EXPECT_EQ(x->content_size, gool::size(50, 64));
    EXPECT_EQ(z->parent->content_origin.y, 34);

    // A table taller than its rows: the rows share the height by their minimum heights.
    document_page tall(
        page_of("#t { height: 200px }",
                "<table id=t><tr><td><div id=a></div><tr><td><div id=b></div></table>"));
    tall.set_intrinsic(u"a", 50, 10, 30, 30);
    tall.set_intrinsic(u"b", 50, 10, 10, 10);
    tall.layout();
    html::block* body = rows_of(tall);
    EXPECT_EQ(body->children[0]->content_size.height + body->children[1]->content_size.height, 200);
    EXPECT_GT(body->children[0]->content_size.height, body->children[1]->content_size.height);
}

// A table whose client height is not greater than (N - 1) x vs keeps its rows at their
// minimum heights.
TEST(TableLayout, NoRoomForSpacingKeepsMinimumHeights) {
    document_page page(
        page_of("table { border-spacing: 40px } #t { height: 20px; overflow-y: hidden }",
                "<table id=t><tr><td><div id=a></div><tr><td><div id=b></div></table>"));
    page.set_intrinsic(u"a", 50, 10, 30, 30);
    page.set_intrinsic(u"b", 50, 10, 10, 10);
    page.layout();
    html::block* body = rows_of(page);
    EXPECT_EQ(body->children[0]->content_size.height, 30);
    EXPECT_EQ(body->children[1]->content_size.height, 10);
}

// The grid queries of the manager.
TEST(TableLayout, GridQueries) {
    document_page page(page_of("#t { width: 200px }",
                               "<table id=t><tr><td><div id=a></div><td><div id=b></div></table>"));
    page.set_intrinsic(u"a", 100, 10, 20, 20);
    page.set_intrinsic(u"b", 100, 10, 20, 20);
    page.layout();
    html::block* body = rows_of(page);
    html::flow_layout* m = body->layout_manager.ptr();
    EXPECT_EQ(m->columns(body), 2);
    gool::range extent;
    ASSERT_TRUE(m->column_extent(body, 1, extent));
    EXPECT_EQ(extent, gool::range(100, 199));
    EXPECT_FALSE(m->column_extent(body, 2, extent));
    int index = -1;
    ASSERT_TRUE(m->column_at(nullptr, body, 150, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(m->column_at(nullptr, body, 200, index));
    EXPECT_EQ(m->item_at(body, 0, 1), page.by_id(u"b")->parent);
    EXPECT_EQ(m->item_at(body, 1, 0), nullptr);
    tool::array<tool::handle<html::block>> items;
    m->column_items(body, 0, items);
    EXPECT_EQ(items.size(), 1);
    m->row_items(body, 0, items);
    EXPECT_EQ(items.size(), 2);
}

// A change inside one cell relays it out alone while its widths, minimum height and edges
// stay; otherwise the answer sends the relayout to the table.
TEST(TableLayout, LocalRelayoutOfACell) {
    document_page page(
        page_of("", "<table id=t><tr><td id=x><div id=a></div><td><div id=b></div></table>"));
    intrinsic_block* a = page.set_intrinsic(u"a", 100, 10, 20, 20);
    page.set_intrinsic(u"b", 100, 10, 20, 20);
    page.layout();
    auto* x = static_cast<html::block_table_cell*>(page.by_id(u"x"));
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->relayout(&page.view));
    // A padding changes the edges.
    x->attributes.set(html::attr_style, tool::ustring(u"padding-left: 5px"));
    EXPECT_FALSE(x->relayout(&page.view));
    page.layout();
    EXPECT_TRUE(x->relayout(&page.view));
    // The content's minimum width changes.
    (void)a;
    page.set_intrinsic(u"a", 100, 30, 20, 20);
    EXPECT_FALSE(x->relayout(&page.view));
}

} // namespace
