// The rich table's grid and layout: placing spanning cells, normalising (captions, empty
// tables, covered rows, empty columns, spans clamped), row and column removal, the column
// widths shared out of the measured cells, row heights, the presentational attributes, and
// hostile spans and sizes held to the grid's and the layout's bounds. Grids are compared as
// dumps of rows by slots.
#include "rich_tree_builders.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_sheet_parser.h"
#include "richdoc/rich_visitor.h"

#include "dom/html_tags.h"
#include "graphics/image_surfaces.h"
#include "layout/box/flex_distributor.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/support/command_output.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rubric::cell;
using rubric::node;
using rubric::row;
using rubric::table;

// A leaf whose minimum and maximum widths and height are given.
class measured_node : public rubric::node {
public:
    measured_node(int min, int max, int h) : min_(min), max_(max), h_(h) {}
    int measure_min_width(gool::surface*, rubric::document*) override { return min_; }
    int measure_max_width(gool::surface*, rubric::document*) override { return max_; }
    int min_width() const override { return min_; }
    int max_width() const override { return max_; }
    void layout(gool::surface*, rubric::document*, int w) override {
        width = w;
        height = laid_out_height_ = h_;
    }
    int laid_out_height() const override { return h_; }

private:
    int min_, max_, h_;
};

// A measured leaf that answers the recursive question for the words 7 and 9.
class matching_node : public measured_node {
public:
    matching_node() : measured_node(10, 50, 20) {}
    bool any_child_matches(uint32_t first, uint32_t second) const override {
        return first == 7 && second == 9;
    }
};

// Rows joined by "|", slots by " ": an anchored cell as its name (the text of its first
// paragraph, "_" when empty) with "RxC" when it spans, a covered slot as ".".
std::string dump(const table* t) {
    std::string out;
    for (int r = 0; r < t->row_count(); ++r) {
        if (r) out += " | ";
        node* each = t->child(r);
        for (int c = 0; c < each->child_count(); ++c) {
            if (c) out += " ";
            cell* anchor = t->anchored_cell(r, c);
            if (!anchor) {
                out += ".";
                continue;
            }
            std::string name;
            node* p = anchor->child(0);
            if (p && p->kind() == rubric::kind_paragraph)
                for (int i = 0; i <= p->last_position(); ++i)
                    name += char(p->char_at(i));
            out += name.empty() ? "_" : name;
            gool::range rs = anchor->row_range(), cs = anchor->column_range();
            if (rs.end > rs.start || cs.end > cs.start)
                out += ":" + std::to_string(rs.end - rs.start + 1) + "x" +
                       std::to_string(cs.end - cs.start + 1);
        }
    }
    return out;
}

cell* named(const char16_t* name, int rowspan = 0, int colspan = 0) {
    cell* c = new cell();
    c->append_child(rich_test::make_paragraph(name));
    c->row_span = rowspan;
    c->col_span = colspan;
    return c;
}

cell* holding(node* content, int colspan = 0) {
    cell* c = new cell();
    c->append_child(content);
    c->col_span = colspan;
    return c;
}

class TableGrid : public ::testing::Test {
public:
    void SetUp() override {
        pixels = fixtures::solid_dib32(8, 8, 0);
        surface.reset(new gool::dib_surface(pixels, false));
        reset();
    }
    // A body holding one new empty table.
    void reset() {
        doc.ensure_body();
        doc.root()->clear_children();
        std::u16string t(u"body { margin: 0; padding: 0 } table { margin: 0; padding: 0; "
                         u"border-spacing: 0; border-width: 0 } td { margin: 0; padding: 0; "
                         u"border-width: 0 } p { margin: 0 }");
        rubric::rich_css_parser parser(tool::slice<char16_t>(t.data(), int(t.size())), "",
                                       doc.sheet(), nullptr);
        ASSERT_TRUE(parser.parse_rich_stylesheet());
        grid = new table();
        next_row = 0;
        doc.root()->append_child(grid);
        doc.root()->reset_layout(true);
    }
    // Appends a row of the cells as the HTML reader does, through place_cell.
    void add_row(std::initializer_list<cell*> cells) {
        int r = next_row++;
        (void)grid->ensure_row(r);
        for (cell* c : cells)
            grid->place_cell(r, c);
    }
    void layout(int w) { (void)doc.layout(surface.get(), w, 1000); }

    tool::handle<gool::dib32> pixels;
    std::unique_ptr<gool::dib_surface> surface;
    rubric::document doc;
    table* grid = nullptr;
    int next_row = 0;
};

TEST_F(TableGrid, NormalisingGivesTheGridItsInvariants) {
    struct grid_case {
        const char* what;
        void (*build)(TableGrid& t);
        const char* expected;
    } cases[] = {
        {"an empty table gets one cell", [](TableGrid&) {}, "_"},
        {"a caption becomes a TD across the row",
         [](TableGrid& t) {
             cell* caption = named(u"cap");
             caption->tag = rubric::rich_caption;
             t.add_row({caption});
             t.add_row({named(u"a"), named(u"b"), named(u"c")});
         },
         "cap:1x3 . . | a b c"},
        {"a row covered by rowspans goes and the spans shorten",
         [](TableGrid& t) {
             t.add_row({named(u"a", 3), named(u"b", 2)});
             t.add_row({});
             t.add_row({named(u"c")});
         },
         "a:2x1 b | . c"},
        {"missing slots get empty cells",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b"), named(u"c")});
             t.add_row({named(u"d")});
         },
         "a b c | d _ _"},
        {"a span past the grid is clamped to it",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b")});
             t.grid->child(0)->child(1)->detach();
             cell* wide = named(u"w", 0, 5);
             t.grid->set_cell(0, 1, wide);
             t.add_row({named(u"c", 4), named(u"d")});
         },
         "a w | c d"},
        {"a column without an anchored cell goes",
         [](TableGrid& t) {
             t.add_row({named(u"a", 0, 2), named(u"b")});
             t.add_row({named(u"c", 0, 2), named(u"d")});
         },
         "a b | c d"},
        {"rowspan 65535, colspan 0 and colspan 10000 count as one",
         [](TableGrid& t) {
             t.add_row({named(u"a", 65535), named(u"b", 0, 0), named(u"c", 0, 10000)});
             t.add_row({named(u"d"), named(u"e"), named(u"f")});
         },
         "a b c | d e f"},
    };
    for (const grid_case& k : cases) {
        reset();
        k.build(*this);
        (void)grid->normalize();
        EXPECT_EQ(dump(grid), k.expected) << k.what;
        EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "") << k.what;
        EXPECT_STREQ(rubric::check_document(&doc).c_str(), "") << k.what;
        // Normalising again changes nothing.
        EXPECT_FALSE(grid->normalize()) << k.what << ": " << dump(grid);
    }
}

// Spans that reach over slots an earlier cell covers (the shapes the table fuzz target built):
// the earlier cell keeps its slots, a later cell whose slot is covered moves right to the next
// free one, and a column span stops before a covered slot.
TEST_F(TableGrid, OverlappingCellsArePartedSoEachSlotHasOneCell) {
    struct overlap_case {
        const char* what;
        void (*build)(TableGrid& t);
        const char* expected;
    } cases[] = {
        {"a colspan over a rowspan from the row above stops before it",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b", 2)});
             t.add_row({named(u"c", 0, 2)});
         },
         "a b:2x1 | c ."},
        {"a colspan is cut at the first covered slot, not only at its last",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b"), named(u"c", 3)});
             t.add_row({named(u"d", 0, 3)});
             t.add_row({named(u"e", 0, 3)});
         },
         "a b c:3x1 | d:1x2 . . | e:1x2 . ."},
        {"a rowspan grown over the next row moves its cells right",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b")});
             t.add_row({named(u"c"), named(u"d")});
             static_cast<cell*>(t.grid->child(0)->child(0))->row_span = 2;
         },
         "a:2x1 b _ | . c d"},
        {"a colspan grown over its neighbour moves it right",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b")});
             t.add_row({named(u"c"), named(u"d")});
             static_cast<cell*>(t.grid->child(0)->child(0))->col_span = 2;
         },
         "a:1x2 . b | c d _"},
        {"a caption under a rowspan spans only the free slots",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b", 2)});
             t.add_row({named(u"c")});
             cell* caption = named(u"cap");
             caption->tag = rubric::rich_caption;
             t.grid->child(1)->child(0)->detach();
             t.grid->set_cell(1, 0, caption);
         },
         "a b:2x1 | cap ."},
        {"two spans crossing: the one anchored first keeps the slot",
         [](TableGrid& t) {
             t.add_row({named(u"a"), named(u"b", 3)});
             t.add_row({named(u"c", 2, 2)});
             t.add_row({named(u"d")});
         },
         "a b:3x1 _ | c:2x1 . _ | . . d"},
    };
    for (const overlap_case& k : cases) {
        reset();
        k.build(*this);
        (void)grid->normalize();
        EXPECT_EQ(dump(grid), k.expected) << k.what;
        EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "") << k.what;
        EXPECT_STREQ(rubric::check_document(&doc).c_str(), "") << k.what;
        EXPECT_FALSE(grid->normalize()) << k.what << ": " << dump(grid);
    }
}

TEST_F(TableGrid, RowsAndColumnsAreRemovedWithTheirSpansKept) {
    add_row({named(u"a", 2), named(u"b", 0, 2)});
    add_row({named(u"c"), named(u"d")});
    add_row({named(u"e"), named(u"f"), named(u"g")});
    ASSERT_FALSE(grid->normalize());
    ASSERT_EQ(dump(grid), "a:2x1 b:1x2 . | . c d | e f g");
    // The row a spans from loses a row; b moves nowhere (it spans one row) and goes.
    EXPECT_EQ(grid->remove_row(0), 0);
    EXPECT_EQ(dump(grid), "a c d | e f g");
    EXPECT_EQ(grid->remove_row(99), 1); // the last row
    EXPECT_EQ(dump(grid), "a c d");

    reset();
    add_row({named(u"a", 0, 2), named(u"b")});
    add_row({named(u"c"), named(u"d"), named(u"e")});
    ASSERT_FALSE(grid->normalize());
    EXPECT_FALSE(grid->remove_column(3));
    EXPECT_FALSE(grid->remove_column(-1));
    // A cell anchored in the column moves right a column, one narrower.
    ASSERT_TRUE(grid->remove_column(0));
    EXPECT_EQ(dump(grid), "a b | d e");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    // A cell spanning from the left loses the column.
    reset();
    add_row({named(u"a", 0, 2), named(u"b")});
    add_row({named(u"c"), named(u"d"), named(u"e")});
    ASSERT_FALSE(grid->normalize());
    ASSERT_TRUE(grid->remove_column(1));
    EXPECT_EQ(dump(grid), "a b | c e");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
}

TEST_F(TableGrid, ColumnsShareTheWidthAsTheCellsAsk) {
    // A colspan 3 with a minimum of 100 over three empty columns: 33, 33 and 34.
    add_row({holding(new measured_node(100, 100, 10), 3)});
    add_row({named(u""), named(u""), named(u"")});
    layout(800);
    ASSERT_EQ(grid->columns.size(), 3);
    EXPECT_EQ(grid->columns[0].min, 33);
    EXPECT_EQ(grid->columns[1].min, 33);
    EXPECT_EQ(grid->columns[2].min, 34);
    EXPECT_EQ(grid->min_width(), 100);

    // 50 % in 800 pixels is 400.
    reset();
    grid->attributes.set(html::attr_width, tool::ustring(u"50%"));
    add_row({holding(new measured_node(10, 1000, 10))});
    layout(800);
    EXPECT_EQ(grid->width, 400);

    // Auto columns of maximum 100 and 300 share 800 in that proportion.
    reset();
    grid->attributes.set(html::attr_width, tool::ustring(u"800"));
    add_row({holding(new measured_node(10, 100, 10)), holding(new measured_node(10, 300, 10))});
    layout(1000);
    EXPECT_EQ(grid->width, 800);
    EXPECT_EQ(grid->columns[0].width, 200);
    EXPECT_EQ(grid->columns[1].width, 600);
    EXPECT_EQ(grid->columns[1].x, 200);
    EXPECT_EQ(grid->child(0)->child(1)->x, 200);

    // Without a width the table is no wider than its maximum.
    reset();
    add_row({holding(new measured_node(10, 100, 10)), holding(new measured_node(10, 300, 10))});
    layout(1000);
    EXPECT_EQ(grid->width, 400);
}

// A change elsewhere in the body measures the body again, which gives each child the body's
// width: the table, laid out at that width already, keeps its own.
TEST_F(TableGrid, AnUnchangedTableKeepsItsWidthWhenTheBodyIsMeasuredAgain) {
    add_row({holding(new measured_node(10, 100, 10)), holding(new measured_node(10, 300, 10))});
    layout(1000);
    ASSERT_EQ(grid->width, 400);
    doc.root()->reset_layout(false);
    layout(1000);
    EXPECT_EQ(grid->width, 400);
    EXPECT_EQ(grid->columns[1].width, 300);
}

TEST_F(TableGrid, ARowsHeightSettingIsItsBand) {
    add_row({holding(new measured_node(10, 10, 20))});
    add_row({holding(new measured_node(10, 10, 20))});
    grid->child(0)->attributes.set(html::attr_height, tool::ustring(u"50"));
    layout(300);
    node* first = grid->child(0);
    EXPECT_EQ(first->height, 20);           // the row keeps its own height
    EXPECT_EQ(first->child(0)->height, 50); // its cell fills the band
    EXPECT_EQ(grid->child(1)->y, 50);       // the next row starts below the band
    EXPECT_EQ(grid->height, 70);

    // A cell spanning two rows shares its height over them.
    reset();
    add_row({holding(new measured_node(10, 10, 60)), holding(new measured_node(10, 10, 10))});
    static_cast<cell*>(grid->child(0)->child(0))->row_span = 2;
    add_row({holding(new measured_node(10, 10, 10))});
    ASSERT_TRUE(grid->normalize());
    layout(300);
    EXPECT_EQ(grid->child(1)->y, 30);
    EXPECT_EQ(grid->child(0)->child(0)->height, 60);
}

TEST_F(TableGrid, PresentationalAttributesReachTheCells) {
    grid->attributes.set(html::attr_cellpadding, tool::ustring(u"5"));
    grid->attributes.set(html::attr_cellspacing, tool::ustring(u"3"));
    grid->attributes.set(html::attr_bgcolor, tool::ustring(u"#ff0000"));
    add_row({holding(new measured_node(10, 10, 10)), holding(new measured_node(10, 10, 10))});
    cell* second = static_cast<cell*>(grid->child(0)->child(1));
    second->attributes.set(html::attr_valign, tool::ustring(u"bottom"));
    layout(300);
    cell* first = static_cast<cell*>(grid->child(0)->child(0));
    EXPECT_EQ(first->padding_left(), 5);
    EXPECT_EQ(grid->spacing(), 3);
    EXPECT_EQ(grid->grid_inset(), 5);
    EXPECT_EQ(grid->style_record()->box.background_colors[0], 0x0000FFu);
    EXPECT_EQ(second->style_record()->box.vertical_align, 48);
    // Columns: 10 + 2 x 5 each, 3 between.
    EXPECT_EQ(grid->width, 43);
    EXPECT_EQ(second->x, 20 + 3 + 5);
    // A cell's width attribute is kept in its field and read into the style.
    second->set_attributes([] {
        html::attribute_list l;
        l.set(html::attr_width, tool::ustring(u"40"));
        return l;
    }());
    EXPECT_EQ(second->width_setting.absolute_pixels(0), 40);
    layout(301);
    EXPECT_EQ(grid->columns[1].fixed, 50);
}

TEST_F(TableGrid, ClonesAreEmptyCopies) {
    cell* source = named(u"text", 2, 3);
    source->tag = rubric::rich_th;
    source->child(0)->tag = rubric::rich_p;
    source->attributes.set(html::attr_bgcolor, tool::ustring(u"red"));
    tool::handle<cell> keep(source);
    tool::handle<cell> copy(cell::clone(*source));
    EXPECT_EQ(copy->tag, uint32_t(rubric::rich_th));
    EXPECT_EQ(copy->row_span, 2);
    EXPECT_EQ(copy->col_span, 3);
    EXPECT_EQ(copy->attributes.value_or_empty(html::attr_bgcolor), tool::ustring(u"red"));
    ASSERT_EQ(copy->child_count(), 1);
    EXPECT_EQ(copy->child(0)->tag, uint32_t(rubric::rich_p));
    EXPECT_TRUE(copy->child(0)->is_empty());
}

TEST_F(TableGrid, HostileTablesStayBounded) {
    // Wide spans charge the table's slot budget; past it cells cover their own slot.
    for (int i = 0; i < 40; ++i)
        add_row({named(u"x", 9999, 9999)});
    EXPECT_LE(int64_t(grid->row_count()) * grid->column_count(), int64_t(4) << 20);
    (void)grid->normalize();
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_LE(grid->column_count(), 1);

    // A deep rowspan in one row and a wide colspan in the next would make a grid of their
    // product (a hundred million slots, each filled with a cell): the growth is charged too.
    reset();
    add_row({named(u"deep", 9999)});
    add_row({named(u"wide", 0, 9999)});
    EXPECT_LE(int64_t(grid->row_count()) * grid->column_count(), int64_t(2) << 20);
    (void)grid->normalize();
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_LE(int64_t(grid->row_count()) * grid->column_count(), int64_t(2) << 20);

    // A hundred thousand rows normalise, measure and lay out in linear work.
    reset();
    for (int r = 0; r < 100000; ++r)
        add_row({new cell()});
    ASSERT_EQ(grid->row_count(), 100000);
    (void)grid->normalize();
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    layout(500);
    EXPECT_GT(grid->height, 0);

    // Ten thousand columns likewise.
    reset();
    (void)grid->ensure_row(0);
    for (int c = 0; c < 10000; ++c)
        grid->place_cell(0, new cell());
    (void)grid->normalize();
    EXPECT_EQ(grid->column_count(), 10000);
    layout(500);
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");

    // Sizes past the layout bound are held to it; a subtraction below 0 gives 0.
    reset();
    grid->attributes.set(html::attr_cellpadding, tool::ustring(u"2000000000"));
    grid->attributes.set(html::attr_width, tool::ustring(u"2000000000"));
    add_row({holding(new measured_node(10, 10, 10)), holding(new measured_node(10, 10, 10))});
    layout(300);
    EXPECT_LE(grid->width, html::max_layout_size);
    EXPECT_GE(grid->width, 0);
    EXPECT_GE(grid->height, 0);
    EXPECT_LE(grid->height, html::max_layout_size);
    EXPECT_GE(grid->child(0)->child(0)->height, 0);
}

TEST_F(TableGrid, MergingKeepsTheContentInRowOrder) {
    add_row({named(u"a"), named(u"b"), named(u"c")});
    add_row({named(u"d"), named(u"e"), named(u"f")});
    add_row({named(u"g"), named(u"h"), named(u"i")});
    ASSERT_FALSE(grid->normalize());
    gool::range rows(0, 1), cols(0, 1);
    ASSERT_EQ(grid->merge_cells(rows, cols, true), 4);
    EXPECT_EQ(rows, gool::range(0, 1));
    EXPECT_EQ(cols, gool::range(0, 1));
    cell* target = grid->anchored_cell(0, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->child_count(), 4);
    const char16_t expected[] = {u'a', u'b', u'd', u'e'};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target->child(i)->char_at(0), expected[i]) << i;
    EXPECT_EQ(dump(grid), "a:2x2 . c | . . f | g h i");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_STREQ(rubric::check_document(&doc).c_str(), "");

    // One cell, or none, is no merge; without keep the content goes.
    gool::range one(2, 2), single(2, 2);
    EXPECT_EQ(grid->merge_cells(one, single, false), 0);
    gool::range last(2, 2), pair(0, 1);
    ASSERT_EQ(grid->merge_cells(last, pair, false), 2);
    EXPECT_EQ(dump(grid), "a:2x1 c | . f | _ i"); // column 1 lost its last anchor
}

TEST_F(TableGrid, AMergeGrowsOverTheCellsReachingIntoItsRange) {
    // The range holds part of a's columns and b's rows: it grows to all three columns and
    // both rows, so no cell is left covering a slot of the merged one.
    add_row({named(u"a", 0, 2), named(u"b", 2)});
    add_row({named(u"c"), named(u"d")});
    ASSERT_FALSE(grid->normalize());
    ASSERT_EQ(dump(grid), "a:1x2 . b:2x1 | c d .");
    gool::range rows(1, 1), cols(1, 2);
    ASSERT_EQ(grid->merge_cells(rows, cols, true), 4);
    // The merged cell's own rows and columns go when normalising: one cell is left.
    EXPECT_EQ(rows, gool::range(0, 0));
    EXPECT_EQ(cols, gool::range(0, 0));
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_STREQ(rubric::check_document(&doc).c_str(), "");
    EXPECT_EQ(dump(grid), "a");
    cell* target = grid->anchored_cell(0, 0);
    ASSERT_EQ(target->child_count(), 4);
    const char16_t expected[] = {u'a', u'b', u'c', u'd'};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target->child(i)->char_at(0), expected[i]) << i;
}

TEST_F(TableGrid, SplittingByRowsAndColumns) {
    // A cell of three rows gives three one-row cells.
    add_row({named(u"a", 3), named(u"b")});
    add_row({named(u"c")});
    add_row({named(u"d")});
    ASSERT_FALSE(grid->normalize());
    EXPECT_EQ(grid->split_cell_rows(0, 0), 2);
    EXPECT_EQ(dump(grid), "a b | _ c | _ d");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_EQ(grid->split_cell_rows(0, 5), 0); // no cell there

    // A one-row cell inserts a row and its neighbours widen across it.
    reset();
    add_row({named(u"a"), named(u"b")});
    add_row({named(u"c"), named(u"d")});
    ASSERT_FALSE(grid->normalize());
    EXPECT_EQ(grid->split_cell_rows(0, 0), 1);
    EXPECT_EQ(dump(grid), "a b:2x1 | _ . | c d");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");

    // By columns, over a range, then normalised.
    reset();
    add_row({named(u"a", 0, 2), named(u"b")});
    add_row({named(u"c"), named(u"d"), named(u"e")});
    ASSERT_FALSE(grid->normalize());
    EXPECT_EQ(grid->split_cells(false, 0, 0, 0, 0), 1);
    EXPECT_EQ(dump(grid), "a _ b | c d e");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
}

TEST_F(TableGrid, InsertingAColumnAfterARange) {
    add_row({named(u"a", 0, 2), named(u"b")});
    add_row({named(u"c"), named(u"d"), named(u"e")});
    ASSERT_FALSE(grid->normalize());
    // After column 1: the spanning a does not reach past it, d gives a clone.
    EXPECT_EQ(grid->insert_column(1, true), 2);
    EXPECT_EQ(dump(grid), "a:1x2 . _ b | c d _ e");
    EXPECT_EQ(grid->columns.size(), 4);
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    // Before column 1: a spans across it and widens.
    EXPECT_EQ(grid->insert_column(1, false), 1);
    EXPECT_EQ(dump(grid), "a:1x3 . . _ b | c _ d _ e");
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_EQ(grid->insert_column(9, false), -1);
    EXPECT_EQ(grid->column_count(), 5);
}

TEST_F(TableGrid, PointsBesideTheTableGiveTheRowsEnds) {
    add_row({holding(new measured_node(10, 50, 20)), holding(new measured_node(10, 50, 20))});
    add_row({holding(new measured_node(10, 50, 20)), holding(new measured_node(10, 50, 20))});
    layout(300);
    ASSERT_EQ(grid->width, 100);
    rubric::bookmark left = grid->position_at(gool::point(0, 25));
    EXPECT_EQ(left.get_node(), grid->child(1));
    EXPECT_EQ(left.position, -1);
    rubric::bookmark right = grid->position_at(gool::point(99, 5));
    EXPECT_EQ(right.get_node(), grid->child(0));
    EXPECT_EQ(right.position, 2);
    // Stepping goes row by row.
    rubric::bookmark b(grid, -1);
    EXPECT_TRUE(grid->step_forward(b));
    EXPECT_EQ(b.get_node(), grid->child(0));
    rubric::bookmark past(grid, 2);
    EXPECT_FALSE(grid->step_forward(past));
    EXPECT_EQ(past.position, 2);
    rubric::bookmark back(grid, 2);
    EXPECT_TRUE(grid->step_backward(back));
    EXPECT_EQ(back.get_node(), grid->child(1));
    EXPECT_EQ(back.position, 2);
    EXPECT_EQ(grid->caret_rect(1), gool::rect(0, 20, 99, 39));
}

TEST_F(TableGrid, LinesAndQuestionsReachEveryAnchoredCell) {
    cell* tall = holding(new measured_node(10, 50, 30));
    tall->row_span = 2;
    add_row({tall, holding(new measured_node(10, 50, 20))});
    add_row({holding(new matching_node())});
    layout(300);
    ASSERT_EQ(dump(grid), "_:2x1 _ | . _");
    ASSERT_EQ(grid->child(1)->y, 20);
    // At y 25 the line of the cell spanning down from the first row (its content centred at
    // 5 .. 35) joins the second row's (20 .. 40).
    gool::range extent;
    EXPECT_TRUE(grid->line_extent_at(0, 25, extent));
    EXPECT_EQ(extent, gool::range(5, 40));
    gool::range lower;
    EXPECT_TRUE(grid->line_extent_at(100, 130, lower));
    EXPECT_EQ(lower, gool::range(105, 140));
    EXPECT_TRUE(grid->any_child_matches(7, 9));
    EXPECT_TRUE(doc.root()->any_child_matches(7, 9));
    EXPECT_FALSE(grid->any_child_matches(7, 8));
    EXPECT_EQ(grid->remove_row(1), 1);
    EXPECT_FALSE(grid->any_child_matches(7, 9));
}

TEST_F(TableGrid, TheRulersSizeColumnsAndRows) {
    // A percent column in a 400-pixel table dragged by 40 pixels gains 10 %.
    grid->attributes.set(html::attr_width, tool::ustring(u"400"));
    add_row({holding(new measured_node(10, 10, 20)), holding(new measured_node(10, 10, 20))});
    add_row({holding(new measured_node(10, 10, 20)), holding(new measured_node(10, 10, 20))});
    cell* first = static_cast<cell*>(grid->child(0)->child(0));
    first->set_attributes([] {
        html::attribute_list l;
        l.set(html::attr_width, tool::ustring(u"25%"));
        return l;
    }());
    layout(800);
    ASSERT_EQ(grid->width, 400);
    ASSERT_EQ(grid->columns[0].percent, 25);
    tool::array<gool::range> ranges;
    tool::array<int> sizes, minimums;
    gool::range span;
    int extent = 0, minimum = 0;
    EXPECT_EQ(grid->h_resize_grips(ranges, sizes, minimums, span, extent, minimum), 400);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], -25);
    EXPECT_EQ(grid->apply_h_resize(0, grid->columns[0].width + 40), 1);
    EXPECT_EQ(first->width_setting.primary.unit, html::unit_percent);
    EXPECT_EQ(first->width_setting.primary.percent(), 35);
    // The last column is not sized.
    cell* last = static_cast<cell*>(grid->child(0)->child(1));
    EXPECT_EQ(grid->apply_h_resize(1, 300), 1);
    EXPECT_TRUE(last->width_setting.is_undefined());
    EXPECT_EQ(grid->apply_h_resize(5, 300), 0);

    // A row is never made lower than its cells need.
    layout(801);
    EXPECT_EQ(grid->apply_v_resize(0, 5), 0); // raised to 20, its height already
    EXPECT_EQ(grid->apply_v_resize(0, 45), 1);
    EXPECT_EQ(first->height_setting.absolute_pixels(0), 45);
    layout(800);
    EXPECT_EQ(grid->child(1)->y, 45);
}

TEST_F(TableGrid, AFragmentsTableRowsArePastedAfterARowsEnd) {
    add_row({named(u"a"), named(u"b", 2), named(u"c")});
    add_row({named(u"d"), named(u"f")});
    ASSERT_FALSE(grid->normalize());
    rubric::document fragment;
    fragment.ensure_body();
    fragment.root()->clear_children();
    table* pasted = new table();
    fragment.root()->append_child(pasted);
    row* source_row = new row();
    pasted->append_child(source_row);
    source_row->append_child(named(u"x"));
    source_row->append_child(named(u"y"));
    rubric::visitor v(&fragment);
    rubric::bookmark out;
    // At the first row's end: after it, the narrower fragment widened, b's span cut.
    rubric::bookmark at_end(grid->child(0), grid->column_count());
    ASSERT_TRUE(at_end.is_row_end());
    rubric::bookmark end = doc.paste_table_rows(out, v, at_end);
    EXPECT_EQ(dump(grid), "a b c | x y _ | d _ f");
    EXPECT_EQ(end.get_node(), grid->child(1));
    EXPECT_EQ(end.position, grid->child(1)->last_position() + 1);
    EXPECT_STREQ(rubric::check_table_grid(grid).c_str(), "");
    EXPECT_STREQ(rubric::check_document(&doc).c_str(), "");
    // A fragment that does not start with a table changes nothing.
    rubric::document text;
    rich_test::fill_body(text, {u"plain"});
    rubric::visitor w(&text);
    EXPECT_EQ(doc.paste_table_rows(out, w, at_end), at_end);
    EXPECT_EQ(grid->row_count(), 3);
}

// --- weasyprint as an outside check of the grid ---

// A cell of a span pattern: its text (also its id in the markup) and spans.
struct pattern_cell {
    std::string text;
    int rowspan = 1, colspan = 1;
};
using span_pattern = std::vector<std::vector<pattern_cell>>;

std::string pattern_markup(const span_pattern& rows) {
    std::string out = "<table>";
    for (const auto& cells : rows) {
        out += "<tr>";
        for (const pattern_cell& c : cells)
            out += "<td id=" + c.text + " rowspan=" + std::to_string(c.rowspan) +
                   " colspan=" + std::to_string(c.colspan) + ">" + c.text + "</td>";
    }
    return out + "</table>";
}

// A pattern of rows of one to `columns` cells with spans from 1 to max_span, its first row a
// cell per column; the texts are "t<table>x<n>".
span_pattern random_pattern(std::mt19937& random, int table, int columns, int rows, int max_span) {
    span_pattern out(rows);
    std::uniform_int_distribution<int> span(1, max_span), count(1, columns);
    int id = 0;
    for (int r = 0; r < rows; ++r) {
        int n = r == 0 ? columns : count(random);
        for (int k = 0; k < n; ++k) {
            pattern_cell c;
            c.text = "t" + std::to_string(table) + "x" + std::to_string(id++);
            if (r > 0) {
                c.colspan = span(random);
                c.rowspan = span(random);
            }
            out[r].push_back(c);
        }
    }
    return out;
}

// weasyprint's slots of a cell: row, column, rowspan (cut at the last row), colspan.
struct outside_slots {
    int row = 0, column = 0, rowspan = 1, colspan = 1;
};

TEST_F(TableGrid, SpanPatternsTakeTheSlotsWeasyprintGivesThem) {
    std::string script = std::string(VANTLE_TEST_DATA) + "/tables/cell_slots.py";
    if (test_support::command_output(
            "/usr/bin/python3 -c 'import weasyprint' 2>/dev/null && echo yes") != "yes\n")
        GTEST_SKIP() << "weasyprint is not installed: the span patterns are not checked";

    // Hand-made patterns first (spans over spans, spans past the table, a staircase, columns
    // of three widths), then random ones with spans of 1 to 9.
    std::vector<span_pattern> patterns = {
        {{{"a"}, {"b", 2, 1}, {"c"}}, {{"d", 1, 2}, {"e"}}},
        {{{"f", 5, 1}, {"g"}}},
        {{{"h", 1, 2}, {"i"}}, {{"j"}, {"k", 2, 1}, {"l"}}, {{"m"}, {"n", 1, 2}}},
        {{{"o", 3, 3}}, {{"p"}}, {{"q"}}, {{"r"}, {"s"}, {"t"}, {"u"}}},
        {{{"v"}, {"wwwwwwwwwwwwwwww"}, {"xxxxxxx"}}, {{"y", 1, 2}, {"z"}}},
        {{{"aa", 2, 2}, {"bbbbbbbbbbbbbbbbbbbbbbbb"}}, {{"cc"}}, {{"dd"}, {"ee"}, {"ffffffffff"}}},
    };
    std::mt19937 random(2027);
    for (int t = 0; t < 10; ++t)
        patterns.push_back(random_pattern(random, t, 3 + t % 4, 6, 9));
    std::string markup = "<style>@page { size: 900px 100000px; margin: 0 } body { margin: 0 } "
                         "table { border-spacing: 0; margin-bottom: 10px } td { padding: 0 }"
                         "</style>";
    for (const span_pattern& p : patterns)
        markup += pattern_markup(p);
    std::string path = test_support::output_path("rich_table_spans.html");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(markup.data(), 1, markup.size(), f);
    fclose(f);
    std::string answer =
        test_support::command_output("/usr/bin/python3 '" + script + "' '" + path + "'");
    ASSERT_FALSE(answer.empty()) << "weasyprint gave nothing for " << path;

    // Per table, weasyprint's slots of each cell and its column widths.
    std::vector<std::map<std::string, outside_slots>> slots(1);
    std::vector<std::vector<double>> widths;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "widths") {
            widths.emplace_back();
            for (double w; words >> w;)
                widths.back().push_back(w);
            slots.emplace_back();
            continue;
        }
        outside_slots s;
        words >> s.row >> s.column >> s.rowspan >> s.colspan;
        slots.back()[first] = s;
    }
    ASSERT_EQ(widths.size(), patterns.size()) << answer;

    int compared = 0;
    for (size_t t = 0; t < patterns.size(); ++t) {
        reset();
        for (const auto& cells : patterns[t]) {
            std::vector<cell*> made;
            for (const pattern_cell& c : cells) {
                std::u16string text(c.text.begin(), c.text.end());
                made.push_back(named(text.c_str(), c.rowspan > 1 ? c.rowspan : 0,
                                     c.colspan > 1 ? c.colspan : 0));
            }
            int r = next_row++;
            (void)grid->ensure_row(r);
            for (cell* c : made)
                grid->place_cell(r, c);
        }
        (void)grid->normalize();
        ASSERT_STREQ(rubric::check_table_grid(grid).c_str(), "") << t;
        layout(900);
        std::string shape = dump(grid);
        const std::map<std::string, outside_slots>& outside = slots[t];
        // weasyprint keeps the columns in which no cell starts; the grid drops them.
        int outside_columns = int(widths[t].size());
        std::vector<int> starts(outside_columns, 0), dropped_before(outside_columns + 1, 0);
        for (const auto& [id, s] : outside)
            starts[s.column] = 1;
        for (int c = 0; c < outside_columns; ++c)
            dropped_before[c + 1] = dropped_before[c] + (starts[c] ? 0 : 1);
        // Cells whose weasyprint slots overlap another's: the grid cuts their column span.
        std::map<std::pair<int, int>, int> cover;
        for (const auto& [id, s] : outside)
            for (int r = s.row; r < s.row + s.rowspan; ++r)
                for (int c = s.column; c < s.column + s.colspan; ++c)
                    ++cover[{r, c}];
        for (int r = 0; r < grid->row_count(); ++r)
            for (int c = 0; c < grid->column_count(); ++c) {
                cell* anchor = grid->anchored_cell(r, c);
                node* p = anchor ? anchor->child(0) : nullptr;
                if (!p || p->kind() != rubric::kind_paragraph || p->last_position() < 0) continue;
                std::string name;
                for (int i = 0; i <= p->last_position(); ++i)
                    name += char(p->char_at(i));
                auto found = outside.find(name);
                ASSERT_NE(found, outside.end()) << name << " in " << shape;
                const outside_slots& s = found->second;
                EXPECT_EQ(r, s.row) << name << " in " << shape;
                EXPECT_EQ(c, s.column - dropped_before[s.column]) << name << " in " << shape;
                gool::range rs = anchor->row_range(), cs = anchor->column_range();
                EXPECT_EQ(rs.end - rs.start + 1, s.rowspan) << name << " in " << shape;
                bool overlaps = false;
                for (int k = s.row; k < s.row + s.rowspan; ++k)
                    for (int j = s.column; j < s.column + s.colspan; ++j)
                        overlaps = overlaps || cover[{k, j}] > 1;
                if (!overlaps) {
                    int end = s.column + s.colspan;
                    int expected = s.colspan - (dropped_before[end] - dropped_before[s.column]);
                    EXPECT_EQ(cs.end - cs.start + 1, expected) << name << " in " << shape;
                }
                ++compared;
            }
        // The hand-made patterns' columns are in the same order of width where weasyprint's
        // differ by half or more (the faces differ, the order of the texts' lengths does not).
        if (t >= 6) continue;
        std::vector<double> kept;
        for (int c = 0; c < outside_columns; ++c)
            if (starts[c]) kept.push_back(widths[t][c]);
        ASSERT_EQ(int(kept.size()), grid->column_count()) << shape;
        for (int a = 0; a < grid->column_count(); ++a)
            for (int b = 0; b < grid->column_count(); ++b) {
                if (kept[a] <= kept[b] * 1.5) continue;
                EXPECT_GT(grid->columns[a].width, grid->columns[b].width)
                    << "columns " << a << " and " << b << " of " << shape;
            }
    }
    EXPECT_GT(compared, 60);
}

} // namespace
