// Tables parsed into a document: cells placed in the grid by their row and column spans, the
// grid rebuilt once the table is complete.
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "tests/layout/table_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using table_test::first_table;
using table_test::grid_of;
using table_test::parse_document;

struct grid_case {
    const char* markup;
    const char* grid;
    int columns;
};

TEST(DocumentTables, CellsArePlacedByTheirSpans) {
    const grid_case cases[] = {
        {"<table><tr><td id=a>1<td id=b>2<tr><td id=c>3<td id=d>4</table>", "a b|c d", 2},
        {"<table><tr><td id=a colspan=2>1<td id=b>2<tr><td id=c><td id=d><td id=e></table>",
         "a . b|c d e", 3},
        // A slot covered from above is skipped by the next row's cells.
        {"<table><tr><td id=a rowspan=2>1<td id=b>2<tr><td id=c>3</table>", "a b|. c", 2},
        // A column in which no cell starts is dropped, and the spans over it shrink.
        {"<table><tr><td id=a rowspan=2><td id=b><tr><td id=c colspan=2></table>", "a b|. c", 2},
        {"<table><td id=a colspan=3>x</table>", "a", 1},
        // Spans outside 1 to 9999 count as one.
        {"<table><tr><td id=a colspan=0><td id=b colspan=10000><td id=c colspan=x></table>",
         "a b c", 3},
        {"<table><tbody><tr><td id=a rowspan=2><td id=b><tr><td id=c></tbody></table>", "[a b|. c]",
         2},
        {"<table><caption>t</caption><tr><td id=a></table>", "<caption>|a", 1},
    };
    for (const grid_case& c : cases) {
        tool::handle<html::document> doc = parse_document(c.markup);
        html::block_table* t = first_table(doc.ptr());
        ASSERT_NE(t, nullptr) << c.markup;
        EXPECT_EQ(grid_of(t), c.grid) << c.markup;
        EXPECT_EQ(t->column_count(), c.columns) << c.markup;
        EXPECT_EQ(t->grid_dirty, 0) << c.markup;
    }
}

TEST(DocumentTables, RowsThatARowspanAppendedGoOneAtEachRebuild) {
    tool::handle<html::document> doc =
        parse_document("<table><tr><td id=a><td id=b rowspan=3></table>");
    html::block_table* t = first_table(doc.ptr());
    ASSERT_NE(t, nullptr);
    // Two anonymous rows were appended; the rebuild at the end of the table took the first.
    EXPECT_EQ(grid_of(t), "a b|. .");
    html::block_table_row* first = static_cast<html::block_table_row*>(t->children[0].ptr());
    EXPECT_EQ(first->cell_at(1)->rowspan, 2);
    EXPECT_EQ(t->grid_dirty, 1);
    EXPECT_TRUE(t->rebuild_grid_if_dirty(nullptr));
    EXPECT_EQ(grid_of(t), "a b");
    EXPECT_LE(first->cell_at(1)->rowspan, 1);
    t->rebuild_grid_if_dirty(nullptr); // the removal marked the grid dirty again
    EXPECT_FALSE(t->rebuild_grid_if_dirty(nullptr));
    EXPECT_EQ(grid_of(t), "a b");
}

TEST(DocumentTables, PlacingCoversSlotsUntilTheRebuild) {
    tool::handle<html::block_table> t(new html::block_table(html::tag_table));
    EXPECT_FALSE(t->rebuild_grid_if_dirty(nullptr)); // no children
    t->ensure_rows(1);
    ASSERT_EQ(t->children.size(), 2);
    EXPECT_EQ(t->children[1]->tag, uint32_t(html::tag_tr));
    t->ensure_rows(0); // already there
    EXPECT_EQ(t->children.size(), 2);

    html::attribute_list spans;
    spans.set(html::attr_id, tool::ustring(u"a"));
    spans.set(html::attr_colspan, tool::ustring(u"2"));
    spans.set(html::attr_rowspan, tool::ustring(u"2"));
    html::block_table_cell* a = t->place_cell(html::tag_th, 0, spans);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, uint32_t(html::tag_th));
    EXPECT_EQ(a->colspan, 2);
    EXPECT_EQ(a->rowspan, 2);
    html::attribute_list plain;
    plain.set(html::attr_id, tool::ustring(u"b"));
    ASSERT_NE(t->place_cell(html::tag_td, 1, plain), nullptr);
    EXPECT_EQ(grid_of(t.ptr()), "a a*|a* a* b");
    EXPECT_EQ(t->place_cell(html::tag_td, 5, plain), nullptr); // no such row

    // Covered slots emptied; column 1, where no cell starts, dropped from the grid.
    EXPECT_TRUE(t->rebuild_grid_if_dirty(nullptr));
    EXPECT_EQ(grid_of(t.ptr()), "a|. b");
    EXPECT_EQ(t->column_count(), 2);
    EXPECT_EQ(a->colspan, 0);
    EXPECT_EQ(a->rowspan, 2);
    EXPECT_FALSE(t->rebuild_grid_if_dirty(nullptr)); // clean now

    // A row section never rebuilds by itself; its change makes the outer table rebuild.
    tool::handle<html::block_table> section(new html::block_table(html::tag_tbody));
    t->append_child(section.ptr());
    section->ensure_rows(0);
    ASSERT_NE(section->place_cell(html::tag_td, 0, spans), nullptr);
    EXPECT_FALSE(section->rebuild_grid_if_dirty(nullptr));
    EXPECT_TRUE(t->rebuild_grid_if_dirty(nullptr));
    EXPECT_EQ(grid_of(t.ptr()), "a|. b|[a .]"); // the section's empty row went
}

TEST(DocumentTables, SpanAttributesCannotMultiplyMemory) {
    // Many tables share the document's budget: past it their spans are cut to one slot.
    // Each cell below costs 500 x 500 covered slots and as many new ones in the rows it
    // makes: two fit.
    std::string many;
    for (int i = 0; i < 50; ++i)
        many += "<table><td id=x rowspan=500 colspan=500></table>";
    tool::handle<html::document> tables = parse_document(many);
    EXPECT_LE(tables->table_span_slots, html::block_table::max_span_slots);
    int rows = 0, spanning = 0;
    for (int i = 0; i < tables->children.size(); ++i) {
        html::block_table* t = first_table(tables->children[i].ptr());
        if (!t) continue;
        rows += t->children.size();
        auto* first = static_cast<html::block_table_row*>(t->children[0].ptr());
        if (first->cell_at(0)->rowspan > 1) ++spanning;
    }
    EXPECT_EQ(spanning, 2);
    EXPECT_LE(rows, 50 + 2 * 500);

    std::string markup = "<table>";
    for (int i = 0; i < 200; ++i)
        markup += "<tr><td rowspan=999 colspan=999>";
    tool::handle<html::document> doc = parse_document(markup + "</table>");
    html::block_table* t = first_table(doc.ptr());
    ASSERT_NE(t, nullptr);
    int64_t slots = 0, spanned = 0;
    for (int i = 0; i < t->children.size(); ++i) {
        html::block* row = t->children[i].ptr();
        slots += row->children.size();
        if (auto* cell = static_cast<html::block_table_row*>(row)->cell_at(0))
            spanned += int64_t(cell->rowspan > 1 ? cell->rowspan : 1) *
                       (cell->colspan > 1 ? cell->colspan : 1);
    }
    // The first cell may span 999 x 999 slots; the budget leaves the others one slot each.
    EXPECT_LE(spanned, html::block_table::max_span_slots);
    // Stored slots: those the spans covered, and one per cell besides.
    EXPECT_LE(slots, html::block_table::max_span_slots + 200);
    EXPECT_LE(t->children.size(), 999 + 200);
}

} // namespace
