// The table model: grid edge cases checked by dumps of rows x slots, the covering-cell index
// against the walk it replaces, row child operations, hostile spans and sizes with bounded
// slot and column counts, presentational attributes as computed styles, and the column-wise
// style sharing of cells.
#include "css/html_style.h"
#include "dom/html_blocks.h"
#include "dom/html_tags.h"
#include "layout/box/flex_distributor.h"
#include "tests/layout/document_page.h"
#include "tests/layout/table_test_support.h"
#include "tests/support/render_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

using layout_test::document_page;
using table_test::first_table;
using table_test::grid_of;
using table_test::row_at;

std::string page_of(const std::string& body) {
    return "<html><body>" + body + "</body></html>";
}

TEST(TableModel, GridCases) {
    struct grid_case {
        const char* markup;
        const char* grid;
        int columns;
    };
    const grid_case cases[] = {
        // rowspan=65535 is outside 1 to 9999: one slot, no rows appended.
        {"<table id=t><tr><td id=a rowspan=65535><td id=b></table>", "a b", 2},
        {"<table id=t><tr><td id=a colspan=0><td id=b colspan=10000></table>", "a b", 2},
        // Covered slots are empty after the rebuild.
        {"<table id=t><tr><td id=a rowspan=2 colspan=2><td id=b><tr><td id=c></table>", "a b|. c",
         2},
    };
    for (const grid_case& c : cases) {
        SCOPED_TRACE(c.markup);
        document_page page(page_of(c.markup));
        page.layout();
        auto* t = static_cast<html::block_table*>(page.by_id(u"t"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(grid_of(t), c.grid);
        EXPECT_EQ(t->column_count(), c.columns);
    }
    // A caption placed as the first cell of its row spans every column after the rebuild.
    document_page page(page_of("<table id=t><tr><td id=a><td id=b><td id=c></table>"));
    page.layout();
    auto* t = static_cast<html::block_table*>(page.by_id(u"t"));
    t->ensure_rows(1);
    html::attribute_list attributes;
    attributes.set(html::attr_id, tool::ustring(u"x"));
    html::block_table_cell* caption = t->place_cell(html::tag_caption, 1, attributes);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(t->rebuild_grid_if_dirty(&page.view));
    EXPECT_EQ(grid_of(t), "a b c|x");
    EXPECT_EQ(caption->column_span(), 3);
}

TEST(TableModel, RowChildOperations) {
    document_page page(page_of("<table id=t><tr><td id=a><td id=b colspan=2><td id=c>"
                               "<tr><td id=e><td id=f><td id=g><td id=h></table>"));
    page.layout();
    auto* t = static_cast<html::block_table*>(page.by_id(u"t"));
    html::block_table_row* row = row_at(t, 0);
    EXPECT_EQ(grid_of(t), "a b . c|e f g h");
    // Removing a cell leaves an empty slot; the others keep their columns.
    t->grid_dirty = 0;
    EXPECT_TRUE(row->remove_child(page.by_id(u"b")));
    EXPECT_EQ(grid_of(t), "a . . c|e f g h");
    EXPECT_EQ(page.by_id(u"c")->index, 3);
    EXPECT_EQ(t->grid_dirty, 1);
    // A cell inserted past the end goes after the last cell's colspan.
    tool::handle<html::block> d(html::create_element(html::tag_td));
    d->attributes.set(html::attr_id, tool::ustring(u"d"));
    page.by_id(u"c")->attributes.set(html::attr_colspan, tool::ustring(u"2"));
    row->insert_child_at(d.ptr(), 10);
    EXPECT_EQ(d->index, 5);
    EXPECT_EQ(grid_of(t), "a . . c . d|e f g h");
    EXPECT_TRUE(t->rebuild_grid_if_dirty(&page.view));
    // A nested section does not rebuild by itself; the outermost table does the work.
    document_page nested(page_of("<table id=t><tbody id=s><tr><td id=a><td id=b></table>"));
    nested.layout();
    auto* section = static_cast<html::block_table*>(nested.by_id(u"s"));
    ASSERT_NE(section, nullptr);
    row_at(section, 0)->remove_child(nested.by_id(u"a"));
    EXPECT_EQ(section->grid_dirty, 1);
    EXPECT_FALSE(section->rebuild_grid_if_dirty(&nested.view));
    EXPECT_TRUE(
        static_cast<html::block_table*>(nested.by_id(u"t"))->rebuild_grid_if_dirty(&nested.view));
    EXPECT_EQ(section->grid_dirty, 0);
}

// The covering index answers as the walk over the rows above does, on random span patterns.
TEST(TableModel, CoveringIndexAnswersAsTheWalk) {
    std::mt19937 random(44);
    for (int round = 0; round < 30; ++round) {
        std::string markup = "<table id=t>";
        int rows = 2 + int(random() % 8);
        for (int r = 0; r < rows; ++r) {
            markup += "<tr>";
            int cells = 1 + int(random() % 5);
            for (int c = 0; c < cells; ++c)
                markup += "<td rowspan=" + std::to_string(1 + random() % 3) +
                          " colspan=" + std::to_string(1 + random() % 3) + ">";
        }
        document_page page(page_of(markup + "</table>"));
        page.layout();
        auto* t = static_cast<html::block_table*>(page.by_id(u"t"));
        html::block_table* body = t;
        int columns = t->column_count();
        std::vector<html::block_table_cell*> indexed;
        std::vector<int> starts;
        for (int r = 0; r < body->children.size(); ++r) {
            starts.push_back(body->covering_row_start(r));
            for (int c = 0; c < columns + 2; ++c)
                indexed.push_back(body->cell_covering(r, c));
        }
        body->mark_grid_dirty(); // the queries walk now
        size_t k = 0;
        for (int r = 0; r < body->children.size(); ++r) {
            EXPECT_EQ(starts[size_t(r)], body->covering_row_start(r)) << markup << " row " << r;
            for (int c = 0; c < columns + 2; ++c, ++k)
                EXPECT_EQ(indexed[k], body->cell_covering(r, c)) << markup << " " << r << "," << c;
        }
        // Every cell covers exactly its own area.
        for (int r = 0; r < body->children.size(); ++r)
            for (int c = 0; c < columns; ++c)
                if (html::block_table_cell* cell = body->cell_covering(r, c)) {
                    int r0 = cell->parent->index, c0 = cell->index;
                    EXPECT_LE(r0, r);
                    EXPECT_LE(c0, c);
                    EXPECT_LT(r, r0 + cell->row_span());
                    EXPECT_LT(c, c0 + cell->column_span());
                }
    }
}

// Hostile markup lays out with bounded slot and column counts.
TEST(TableModel, HostileTablesStayBounded) {
    struct hostile_case {
        std::string markup;
        int max_columns;
        int max_rows;
    };
    std::string wide = "<table id=t><tr>";
    for (int i = 0; i < 100000; ++i)
        wide += "<td>";
    std::string spans = "<table id=t><tr>";
    for (int i = 0; i < 200; ++i)
        spans += "<td colspan=9999>";
    std::string tall = "<table id=t>";
    for (int i = 0; i < 100000; ++i)
        tall += "<tr><td>";
    std::string huge_padding = "<table id=t cellpadding=2000000000 cellspacing=2000000000 "
                               "width=2000000000 height=2000000000><tr><td>x<td>y</table>";
    const hostile_case cases[] = {
        {wide, 100000, 1},
        {spans, html::block_table::max_span_slots + 200, 1},
        {tall, 1, 100000},
        {huge_padding, 2, 1},
    };
    for (const hostile_case& c : cases) {
        document_page page(page_of(c.markup));
        page.layout();
        auto* t = static_cast<html::block_table*>(page.by_id(u"t"));
        ASSERT_NE(t, nullptr);
        EXPECT_LE(t->column_count(), c.max_columns);
        html::block* body = t;
        EXPECT_LE(body->children.size(), c.max_rows);
        int64_t slots = 0;
        for (int i = 0; i < body->children.size(); ++i)
            slots += body->children[i]->children.size();
        EXPECT_LE(slots, int64_t(c.max_columns) * c.max_rows);
        EXPECT_GE(t->content_size.width, 0);
        EXPECT_GE(t->content_size.height, 0);
        EXPECT_LE(t->content_size.width, html::max_layout_size);
    }
}

// Tables nested as deep as the tree builder allows lay out without exhausting the stack.
TEST(TableModel, DeeplyNestedTablesLayOut) {
    std::string markup;
    for (int i = 0; i < 1200; ++i)
        markup += "<table><tr><td>";
    markup += "x";
    document_page page(page_of(markup));
    page.layout();
    SUCCEED();
}

// Presentational attributes as the computed styles they give.
TEST(TableModel, PresentationalAttributes) {
    struct attribute_case {
        const char* markup;
        const char16_t* id;
        std::string (*read)(const html::style& s);
        const char* expected;
    };
    auto px = [](const html::size_value& v) {
        return v.is_undefined()
                   ? std::string("undefined")
                   : std::to_string(v.primary.value) + "/" + std::to_string(v.primary.unit);
    };
    (void)px;
    static auto length = [](const html::size_value& v) {
        if (v.is_undefined()) return std::string("undefined");
        const char* unit = v.primary.unit == html::unit_px        ? "px"
                           : v.primary.unit == html::unit_flex    ? "*"
                           : v.primary.unit == html::unit_percent ? "%"
                                                                  : "?";
        int value = v.primary.unit == html::unit_percent ? v.primary.percent() : v.primary.value;
        return std::to_string(value) + unit;
    };
    static auto color = [](uint32_t c) {
        char text[16];
        snprintf(text, sizeof text, "%08X", c);
        return std::string(text);
    };
    const attribute_case cases[] = {
        {"<table id=x cellspacing=7><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.border_spacing_x); }, "7px"},
        {"<table id=x width=50%><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.width); }, "50*"},
        {"<table id=x width=150%><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.width); }, "100*"},
        // Pixels less twice the spacing and border.
        {"<table id=x width=300 cellspacing=5 border=2><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.width); }, "286px"},
        // A subtraction below 0 gives 0.
        {"<table id=x width=3 cellspacing=5><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.width); }, "0px"},
        {"<table id=x height=3 cellspacing=5 border=1><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.height); }, "0px"},
        {"<table id=x align=right><tr><td>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.rect.float_code); }, "2"},
        {"<table id=x border=3><tr><td>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.border_width[html::side_left]); }, "3px"},
        {"<table id=x bgcolor=#102030><tr><td>a</table>", u"x",
         [](const html::style& s) { return color(s.rect.background_corner_colors[0]); },
         "00302010"},
        {"<table id=x fixedlayout><tr><td>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.rect.flow.keyword); }, "8"},
        {"<table id=x><tr><td>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.rect.flow.keyword); }, "7"},
        // Cell borders from the table's border attribute, in the system colours 16 and 22.
        {"<table border=2><tr><td id=x>a</table>", u"x",
         [](const html::style& s) {
             return length(s.rect.border_width[html::side_top]) + " " +
                    color(s.rect.border_color[html::side_left]) + " " +
                    color(s.rect.border_color[html::side_right]);
         },
         "2px FF000010 FF000016"},
        {"<table cellpadding=4><tr><td id=x>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.padding[html::side_bottom]); }, "4px"},
        {"<table><tr bgcolor=#0000FF><td id=x>a</table>", u"x",
         [](const html::style& s) { return color(s.rect.background_corner_colors[2]); },
         "00FF0000"},
        // valign and align from the section and the row.
        {"<table><tbody valign=bottom><tr><td id=x>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.rect.vertical_align); }, "48"},
        {"<table><tr align=center><td id=x>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.para.text_align); }, "2"},
        {"<table><tr align=center><td id=x align=right>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.para.text_align); }, "3"},
        {"<table><tr><th id=x>a</table>", u"x",
         [](const html::style& s) {
             return std::to_string(s.para.text_align) + " " + std::to_string(s.chars.font_weight);
         },
         "2 700"},
        // A cell's percentage width stays a share of the table's width; its height becomes a
        // flex share of the row.
        {"<table><tr><td id=x width=40%>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.width); }, "40%"},
        {"<table><tr><td id=x height=40%>a</table>", u"x",
         [](const html::style& s) { return length(s.rect.height); }, "40*"},
        {"<table fixedlayout><tr><td id=x>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.rect.overflow_x); }, "2"},
        {"<table><tr><td id=x nowrap>a</table>", u"x",
         [](const html::style& s) { return std::to_string(s.chars.white_space); }, "1"},
    };
    for (const attribute_case& c : cases) {
        SCOPED_TRACE(c.markup);
        document_page page(page_of(c.markup));
        page.layout();
        html::block* e = page.by_id(c.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(c.read(*e->get_style(&page.view)), c.expected);
    }
}

// In a 100 x 5 table only row 0 and column 0 ask the cascade; the others share the style of
// the cell above. A row whose attributes differ breaks the share for its cells, a cell whose
// attributes differ for itself and the cell below it.
TEST(TableModel, CellsShareTheStyleOfTheCellAbove) {
    auto build = [](int odd_row, int titled_row = -1) {
        std::string markup = "<table>";
        for (int r = 0; r < 100; ++r) {
            markup += r == odd_row ? "<tr class=odd>" : "<tr>";
            for (int c = 0; c < 5; ++c)
                markup += r == titled_row && c == 2 ? "<td title=t>x" : "<td>x";
        }
        return page_of(markup + "</table>");
    };
    uint64_t before = html::block_table_cell::cascade_runs();
    {
        document_page page(build(-1));
        page.layout();
    }
    EXPECT_EQ(html::block_table_cell::cascade_runs() - before, 5u + 99u);
    before = html::block_table_cell::cascade_runs();
    {
        document_page page(build(50));
        page.layout();
    }
    // Row 50 and row 51 (whose upper neighbour differs) run it for their four other cells.
    EXPECT_EQ(html::block_table_cell::cascade_runs() - before, 5u + 99u + 4u + 4u);
    before = html::block_table_cell::cascade_runs();
    {
        document_page page(build(-1, 50));
        page.layout();
    }
    EXPECT_EQ(html::block_table_cell::cascade_runs() - before, 5u + 99u + 1u + 1u);
}

// The cell's style transfer: the character and paragraph parts, the defined border widths and
// styles (border colours reset for the table), the defined paddings, the height and minimum
// height, and a maximum height only when positive; what the source leaves undefined stays.
TEST(TableModel, CellStyleTransferTakesEdgesAndHeights) {
    struct transfer_case {
        const char* source;
        // paddings left, top, right and bottom; height, min-height, max-height; the top
        // border's width and style
        const char* expected;
    };
    const transfer_case cases[] = {
        {"padding: 3px 4px 5px 6px; height: 20px; min-height: 10px; max-height: 30px",
         "6 3 4 5|20|10|30|2|solid"},
        // Nothing defined: the destination keeps its own.
        {"", "1 1 1 1|50|40|60|9|none"},
        {"padding-left: 7px; height: 25px", "7 1 1 1|25|40|60|9|none"},
        // A maximum of 0 is not taken.
        {"max-height: 0px; min-height: 0px", "1 1 1 1|50|0|60|9|none"},
    };
    tool::handle<html::block_table_cell> cell(new html::block_table_cell(html::tag_td));
    for (const transfer_case& c : cases) {
        SCOPED_TRACE(c.source);
        tool::handle<html::style> source(test_support::parsed_style(c.source));
        tool::handle<html::style> target(test_support::parsed_style(
            "padding: 1px; height: 50px; min-height: 40px; max-height: 60px; color: blue"));
        target->rect.border_width[1].set_pixels(9);
        // The first case also sets the top border.
        if (c.source == cases[0].source) {
            source->rect.border_width[1].set_pixels(2);
            source->rect.border_style[1] = 1;
        }
        source->chars.color = 0x123456;
        cell->merge_cell_style(*target, *source);
        const html::rect_style& r = target->rect;
        auto px = [](const html::size_value& v) { return std::to_string(v.primary.value); };
        std::string got = px(r.padding[0]) + " " + px(r.padding[1]) + " " + px(r.padding[2]) + " " +
                          px(r.padding[3]) + "|" + px(r.height) + "|" + px(r.min_height) + "|" +
                          px(r.max_height) + "|" + px(r.border_width[1]) + "|" +
                          (r.border_style[1] == html::UNDEFINED_INT ? "none" : "solid");
        EXPECT_EQ(got, c.expected);
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(r.border_color[side], 0xFFFFFFFFu);
        EXPECT_EQ(target->chars.color, 0x123456u); // the character part is the source's
    }
}

// The row's moves take the cells of the first row in the source; the columns grow to the
// row's slots and the grid is rebuilt. A container source without a row becomes one cell; any
// other source leaves the row alone.
TEST(TableModel, RowMovesTakeTheCellsOfAnotherRow) {
    const std::string markup =
        page_of("<table id=t><tr id=r><td id=a></table>"
                "<div id=src><table id=u><tr id=q><td id=x><td id=y><td id=z></table></div>"
                "<div id=plain><p id=p>text</p></div>");
    struct move_case {
        const char* name;
        std::function<void(html::block_table_row*, document_page&)> move;
        const char* grid;   // the row's table afterwards
        const char* source; // the source's table afterwards
        int columns;
    };
    const move_case cases[] = {
        {"adopt at the end",
         [](html::block_table_row* r, document_page& p) {
             r->adopt_children(&p.view, p.by_id(u"src"), false);
         },
         "a x y z", "", 4},
        {"insert at the front",
         [](html::block_table_row* r, document_page& p) {
             r->insert_children_from(&p.view, p.by_id(u"src"), 0, false);
         },
         "x y z a", "", 4},
        {"take content",
         [](html::block_table_row* r, document_page& p) {
             r->take_content(&p.view, p.by_id(u"src"));
         },
         "x y z", "a", 3},
        {"take content without a row",
         [](html::block_table_row* r, document_page& p) {
             r->take_content(&p.view, p.by_id(u"plain"));
         },
         "a ", "x y z", 2},
        {"take content of a paragraph",
         [](html::block_table_row* r, document_page& p) {
             r->take_content(&p.view, p.by_id(u"p"));
         },
         "a", "x y z", 1},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.name);
        document_page page(markup);
        page.layout();
        auto* t = static_cast<html::block_table*>(page.by_id(u"t"));
        auto* u = static_cast<html::block_table*>(page.by_id(u"u"));
        auto* r = static_cast<html::block_table_row*>(page.by_id(u"r"));
        ASSERT_TRUE(t && u && r);
        c.move(r, page);
        while (t->rebuild_grid_if_dirty(&page.view)) {
        }
        while (u->rebuild_grid_if_dirty(&page.view)) {
        }
        EXPECT_EQ(grid_of(t), c.grid);
        EXPECT_EQ(t->column_count(), c.columns);
        EXPECT_EQ(grid_of(u), c.source);
        for (int i = 0; i < r->children.size(); ++i)
            if (html::block* cell = r->children[i].ptr()) {
                EXPECT_EQ(cell->parent, r);
                EXPECT_EQ(cell->index, i);
            }
    }
    // The cell made of a container's content holds that content, under the container's tag.
    document_page page(markup);
    page.layout();
    auto* r = static_cast<html::block_table_row*>(page.by_id(u"r"));
    r->take_content(&page.view, page.by_id(u"plain"));
    html::block_table_cell* made = r->cell_at(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag, uint32_t(html::tag_div));
    EXPECT_EQ(page.by_id(u"p")->parent, made);
    EXPECT_EQ(page.by_id(u"plain")->children.size(), 0);
}

} // namespace
