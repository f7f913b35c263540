// The cell-range queries of a table and the removal of its rows and columns: cells taken only
// when they lie wholly inside a range, spans kept across removals, and the grid's invariants
// after random removals (with weasyprint's placement of random span patterns as an outside
// check of the columns, when it is installed).
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "tests/layout/table_test_support.h"
#include "tests/support/command_output.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using html::block;
using html::block_table;
using html::block_table_cell;
using html::block_table_row;
using table_test::parse_document;

void collect_tables(block* b, std::vector<block_table*>& out) {
    if (b->class_number() == html::class_table) {
        out.push_back(static_cast<block_table*>(b));
        return;
    }
    for (int i = 0; i < b->children.size(); ++i)
        if (block* c = b->children[i].ptr()) collect_tables(c, out);
}

block_table* first_table(block* b) {
    std::vector<block_table*> all;
    collect_tables(b, all);
    return all.empty() ? nullptr : all[0];
}

// A table parsed and its grid settled (every pending rebuild run).
struct parsed_table {
    tool::handle<html::document> doc;
    block_table* table = nullptr;

    explicit parsed_table(const std::string& markup) : doc(parse_document(markup)) {
        table = first_table(doc.ptr());
        if (table)
            while (table->rebuild_grid_if_dirty(nullptr)) {
            }
    }
    block_table_row* row(int i) const {
        return static_cast<block_table_row*>(table->children[i].ptr());
    }
};

int span_of(int32_t field) {
    return field > 1 ? field : 1;
}

std::string id_of(block* b) {
    return tool::string(b->get_id()).c_str();
}

// One entry per row ("|" between rows): per slot the cell's id with its spans when above one
// ("a:2x1" is two columns by one row), "." for an empty slot.
std::string grid_of(block_table* t) {
    std::string out;
    for (int i = 0; i < t->children.size(); ++i) {
        if (i) out += "|";
        block* child = t->children[i].ptr();
        if (!child || child->class_number() != html::class_table_row) {
            out += "<>";
            continue;
        }
        auto* row = static_cast<block_table_row*>(child);
        for (int c = 0; c < row->children.size(); ++c) {
            if (c) out += " ";
            block_table_cell* cell = row->cell_at(c);
            if (!cell) {
                out += ".";
                continue;
            }
            out += id_of(cell);
            if (cell->parent != row || cell->index != c) out += "*";
            if (span_of(cell->colspan) > 1 || span_of(cell->rowspan) > 1)
                out += ":" + std::to_string(span_of(cell->colspan)) + "x" +
                       std::to_string(span_of(cell->rowspan));
        }
    }
    return out;
}

std::string ids_in_range(block_table* t, int r0, int r1, int c0, int c1) {
    tool::array<tool::handle<block>> cells;
    t->cells_in_range(gool::range(r0, r1), gool::range(c0, c1), cells);
    std::string out;
    for (int i = 0; i < cells.size(); ++i)
        out += id_of(cells[i].ptr());
    return out;
}

const char* const spans_markup = "<table>"
                                 "<tr><td id=a colspan=3>a<td id=b>b"
                                 "<tr><td id=c rowspan=2>c<td id=d>d<td id=e colspan=2>e"
                                 "<tr><td id=f>f<td id=g>g<td id=h>h"
                                 "</table>";

TEST(TableRanges, CellsInRangeTakeOnlyCellsWhollyInside) {
    parsed_table p(spans_markup);
    ASSERT_NE(p.table, nullptr);
    ASSERT_EQ(grid_of(p.table), "a:3x1 . . b|c:1x2 d e:2x1 .|. f g h");
    struct range_case {
        int r0, r1, c0, c1;
        const char* ids;
    } cases[] = {
        {0, 0, 0, 1, ""},       // a starts inside but spans to column 2
        {0, 0, 0, 2, "a"},      // a's span ends inside
        {0, 0, 1, 3, "b"},      // a starts outside the range: left out
        {1, 1, 0, 3, "de"},     // c's rows reach past row 1
        {1, 2, 0, 3, "cdefgh"}, // everything that starts in rows 1 and 2
        {2, 2, 0, 3, "fgh"},    // c covers (2, 0) from above: not taken
        {0, 2, 2, 3, "begh"},   // e starts at column 2 and ends at 3: taken; a is not
        {0, 2, 3, 3, "bh"},
        {1, 0, 0, 3, ""}, // rows given backwards: nothing
        {0, 2, 3, 2, ""}, // columns given backwards: nothing
        {-5, 99, -5, 99, "abcdefgh"},
        {5, 9, 0, 3, ""}, // no such rows
    };
    for (const range_case& k : cases)
        EXPECT_EQ(ids_in_range(p.table, k.r0, k.r1, k.c0, k.c1), k.ids)
            << k.r0 << "-" << k.r1 << " x " << k.c0 << "-" << k.c1;
}

TEST(TableRanges, CellsRectIsMadeFromOriginsOnly) {
    parsed_table p(spans_markup);
    ASSERT_NE(p.table, nullptr);
    // Positions and box sizes set by hand: cell i of the grid at (10 x column, 20 x row).
    for (int r = 0; r < p.table->children.size(); ++r) {
        block_table_row* row = p.row(r);
        for (int c = 0; c < row->children.size(); ++c)
            if (block_table_cell* cell = row->cell_at(c)) {
                cell->content_origin = gool::point(10 * c, 20 * r);
                cell->content_size =
                    gool::size(10 * span_of(cell->colspan) - 2, 20 * span_of(cell->rowspan) - 2);
            }
    }
    auto rect = [&](int r0, int r1, int c0, int c1) {
        return p.table->cells_rect(nullptr, gool::range(r0, r1), gool::range(c0, c1));
    };
    // a starts at (0, 0) and spans three columns: its whole box counts though the range ends
    // at column 1; the range's other origins add nothing beyond it.
    EXPECT_EQ(rect(0, 0, 0, 1), gool::rect(gool::point(0, 0), gool::size(28, 18)));
    // Row 2 from column 0: c covers (2, 0) from row 1 and adds nothing.
    EXPECT_EQ(rect(2, 2, 0, 1), gool::rect(gool::point(10, 40), gool::size(8, 18)));
    // Rows 1-2, columns 2-3: e (2..3 x row 1) and h (column 3, row 2); g at column 2 too.
    EXPECT_EQ(rect(1, 2, 2, 3), gool::rect(gool::point(20, 20), gool::size(18, 38)));
    EXPECT_TRUE(rect(1, 0, 0, 3).is_empty());
    EXPECT_TRUE(rect(0, 0, 1, 2).is_empty()); // only covered slots
    EXPECT_EQ(p.table->grid_row_count(), 3);
    EXPECT_EQ(p.table->grid_column_count(), 4);
}

TEST(TableRanges, RowsOfTheRangeThatAreNotRowsAreSkipped) {
    parsed_table p("<table><tr><td id=a>a<tr><td id=c>c</table>");
    ASSERT_NE(p.table, nullptr);
    tool::handle<block_table> section(new block_table(html::tag_tbody));
    ASSERT_GE(p.table->insert_child_at(section.ptr(), 1), 0);
    section->ensure_rows(0);
    html::attribute_list id;
    id.set(html::attr_id, tool::ustring(u"b"));
    ASSERT_NE(section->place_cell(html::tag_td, 0, id), nullptr);
    ASSERT_EQ(p.table->children.size(), 3);
    // Child 1 is a section: its rows are its own, not the table's.
    EXPECT_EQ(ids_in_range(p.table, 0, 2, 0, 0), "ac");
    EXPECT_EQ(ids_in_range(section.ptr(), 0, 0, 0, 0), "b");
    // Row removal at a child that is not a row answers its index and removes nothing.
    EXPECT_EQ(p.table->remove_rows(1), 1);
    EXPECT_EQ(p.table->children.size(), 3);
}

struct removal_case {
    const char* markup;
    bool column; // remove a column, else a row
    int index;
    int answer; // the index worked on, or 1 / 0 for a column's true / false
    const char* grid;
};

TEST(TableRanges, RemovalKeepsTheSpans) {
    const removal_case cases[] = {
        // A rowspan=2 cell of the first row moves into the second row with rowspan 1.
        {"<table><tr><td id=a rowspan=2>a<td id=b>b<tr><td id=c>c</table>", false, 0, 0, "a c"},
        // A cell above whose span reaches over the removed row loses one row.
        {"<table><tr><td id=a rowspan=3>a<td id=b>b<tr><td id=c>c<tr><td id=d>d</table>", false, 1,
         1, "a:1x2 b|. d"},
        // A span that ends above the row keeps its rows.
        {"<table><tr><td id=a rowspan=2>a<td id=b>b<tr><td id=c>c<tr><td id=d>d<td id=e>e</table>",
         false, 2, 2, "a:1x2 b|. c"},
        // An index past the end removes the last row; a negative one removes nothing.
        {"<table><tr><td id=a>a<tr><td id=b>b</table>", false, 7, 1, "a"},
        {"<table><tr><td id=a>a<tr><td id=b>b</table>", false, -1, -1, "a|b"},
        // Removing column 1 under a colspan=3 cell from column 0 leaves it two columns wide.
        {"<table><tr><td id=a colspan=3>a<tr><td id=b>b<td id=c>c<td id=d>d</table>", true, 1, 1,
         "a:2x1 .|b d"},
        // Removing column 0 moves it to column 0 with colspan 2.
        {"<table><tr><td id=a colspan=3>a<tr><td id=b>b<td id=c>c<td id=d>d</table>", true, 0, 1,
         "a:2x1 .|c d"},
        // Cells right of the column move left; a column past the grid is refused.
        {"<table><tr><td id=a>a<td id=b>b<td id=c>c</table>", true, 0, 1, "b c"},
        {"<table><tr><td id=a>a<td id=b>b<td id=c>c</table>", true, 3, 0, "a b c"},
        {"<table><tr><td id=a>a<td id=b>b<td id=c>c</table>", true, -1, 0, "a b c"},
        // A rowspan cell in the removed column goes with it; the rows below keep their cells.
        {"<table><tr><td id=a rowspan=2>a<td id=b>b<tr><td id=c>c</table>", true, 0, 1, "b|c"},
    };
    for (const removal_case& k : cases) {
        parsed_table p(k.markup);
        ASSERT_NE(p.table, nullptr) << k.markup;
        int answer =
            k.column ? int(p.table->remove_columns(k.index)) : p.table->remove_rows(k.index);
        EXPECT_EQ(answer, k.answer) << k.markup;
        EXPECT_EQ(grid_of(p.table), k.grid) << k.markup;
    }
}

TEST(TableRanges, RemovedCellsLeaveTheTree) {
    parsed_table p("<table><tr><td id=a>a<td id=b>b<tr><td id=c>c<td id=d>d</table>");
    ASSERT_NE(p.table, nullptr);
    tool::handle<block> b(p.row(0)->cell_at(1));
    tool::handle<block> first_row(p.row(0));
    EXPECT_TRUE(p.table->remove_columns(1));
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(p.table->column_count(), 1);
    EXPECT_EQ(p.table->remove_rows(0), 0);
    EXPECT_EQ(first_row->parent, nullptr);
    EXPECT_EQ(grid_of(p.table), "c");
    EXPECT_EQ(p.table->grid_dirty, 1); // the next layout rebuilds
}

// The grid's invariants: every cell stands at its origin with its row as parent, spans stay
// inside the rows and columns, and no cell starts inside the span of another (spans may
// overlap, as they do in HTML; the rebuild empties any origin a span covers). The failure
// text when broken.
std::string grid_fault(block_table* t) {
    int rows = t->children.size(), columns = t->column_count();
    std::vector<block_table_cell*> owner(size_t(rows) * size_t(columns), nullptr);
    for (int r = 0; r < rows; ++r) {
        block* child = t->children[r].ptr();
        if (!child || child->class_number() != html::class_table_row)
            return "row " + std::to_string(r) + " is not a row";
        auto* row = static_cast<block_table_row*>(child);
        if (row->index != r)
            return "row " + std::to_string(r) + " has index " + std::to_string(row->index);
        if (row->children.size() > columns) return "row " + std::to_string(r) + " is too long";
        for (int c = 0; c < row->children.size(); ++c) {
            block_table_cell* cell = row->cell_at(c);
            if (!cell) continue;
            std::string at = id_of(cell) + " at " + std::to_string(r) + "," + std::to_string(c);
            if (cell->parent != row || cell->index != c) return at + " is not at its origin";
            int rs = span_of(cell->rowspan), cs = span_of(cell->colspan);
            if (r + rs > rows || c + cs > columns) return at + " spans out of the grid";
            for (int k = r; k < r + rs; ++k)
                for (int j = c; j < c + cs; ++j)
                    if (!owner[size_t(k) * size_t(columns) + size_t(j)])
                        owner[size_t(k) * size_t(columns) + size_t(j)] = cell;
        }
    }
    for (int r = 0; r < rows; ++r) {
        auto* row = static_cast<block_table_row*>(t->children[r].ptr());
        for (int c = 0; c < row->children.size(); ++c)
            if (block_table_cell* cell = row->cell_at(c))
                if (block_table_cell* o = owner[size_t(r) * size_t(columns) + size_t(c)];
                    o && o != cell)
                    return id_of(cell) + " starts inside the span of " + id_of(o);
    }
    return "";
}

// A table of random spans (1 to 4) whose first row has a single cell per column, so that
// every column keeps a cell starting in it.
std::string random_table(std::mt19937& random, int columns, int rows, int max_span) {
    std::string markup = "<table><tr>";
    int id = 0;
    for (int c = 0; c < columns; ++c)
        markup += "<td id=x" + std::to_string(id++) + ">";
    std::uniform_int_distribution<int> span(1, max_span), count(1, columns);
    for (int r = 1; r < rows; ++r) {
        markup += "<tr>";
        for (int n = count(random); n > 0; --n)
            markup += "<td id=x" + std::to_string(id++) +
                      " colspan=" + std::to_string(span(random)) +
                      " rowspan=" + std::to_string(span(random)) + ">";
    }
    return markup + "</table>";
}

TEST(TableRanges, GridInvariantsHoldAfterRandomRemovals) {
    std::mt19937 random(44);
    for (int round = 0; round < 40; ++round) {
        parsed_table p(random_table(random, 6, 8, 4));
        ASSERT_NE(p.table, nullptr);
        ASSERT_EQ(grid_fault(p.table), "")
            << "round " << round << " as parsed: " << grid_of(p.table);
        for (int step = 0; step < 6 && p.table->children.size() > 1 && p.table->column_count() > 1;
             ++step) {
            std::string before = grid_of(p.table);
            if (random() % 2)
                p.table->remove_columns(int(random() % uint32_t(p.table->column_count())));
            else
                p.table->remove_rows(int(random() % uint32_t(p.table->children.size())));
            // A removal may leave an anonymous row or an empty column behind, which the next
            // rebuild takes away, and a cell moved down from the removed row may start inside
            // an overlapping span, which the rebuild settles (the span wins); cells stay at
            // their origins within the grid all along.
            std::string fault = grid_fault(p.table);
            if (fault.find("starts inside") != std::string::npos) fault.clear();
            ASSERT_EQ(fault, "") << "round " << round << " step " << step << " from " << before
                                 << " to " << grid_of(p.table);
            while (p.table->rebuild_grid_if_dirty(nullptr)) {
            }
            ASSERT_EQ(grid_fault(p.table), "")
                << "round " << round << " step " << step << " rebuilt " << grid_of(p.table);
        }
    }
}

// --- weasyprint as an outside check of the columns ---

using test_support::command_output;

TEST(TableRanges, RandomSpanPatternsTakeTheColumnsWeasyprintGivesThem) {
    std::string script = std::string(VANTLE_TEST_DATA) + "/tables/cell_columns.py";
    if (command_output("/usr/bin/python3 -c 'import weasyprint' 2>/dev/null && echo yes") !=
        "yes\n")
        GTEST_SKIP() << "weasyprint is not installed";

    std::mt19937 random(2026);
    std::string markup;
    const int tables = 12;
    for (int t = 0; t < tables; ++t) {
        std::string one = random_table(random, 3 + t % 4, 6, 9);
        // Ids unique per table: "x" becomes "t<table>x".
        std::string prefixed;
        for (size_t i = 0; i < one.size(); ++i) {
            if (one.compare(i, 4, "id=x") == 0) {
                prefixed += "id=t" + std::to_string(t) + "x";
                i += 3;
                continue;
            }
            prefixed += one[i];
        }
        markup += prefixed;
    }
    std::string path = test_support::output_path("table_spans.html");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(markup.data(), 1, markup.size(), f);
    fclose(f);
    std::string answer =
        command_output("/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null");
    ASSERT_FALSE(answer.empty()) << "weasyprint gave nothing for " << path;

    // weasyprint keeps columns in which no cell starts; this grid drops them: its column is
    // weasyprint's less the dropped columns before it.
    std::map<std::string, int> expected;
    {
        std::map<int, std::vector<std::pair<std::string, int>>> per_table;
        size_t at = 0;
        while (at < answer.size()) {
            size_t end = answer.find('\n', at);
            std::string line = answer.substr(at, end - at);
            at = end == std::string::npos ? answer.size() : end + 1;
            char id[64];
            int column = 0;
            if (sscanf(line.c_str(), "%63s %d", id, &column) != 2) continue;
            per_table[atoi(id + 1)].push_back({id, column});
        }
        for (auto& [t, cells] : per_table) {
            std::vector<int> starts;
            for (auto& [id, column] : cells)
                starts.push_back(column);
            for (auto& [id, column] : cells) {
                int dropped = 0;
                for (int j = 0; j < column; ++j)
                    if (std::find(starts.begin(), starts.end(), j) == starts.end()) ++dropped;
                expected[id] = column - dropped;
            }
        }
    }
    tool::handle<html::document> doc = parse_document(markup);
    std::vector<block_table*> all;
    collect_tables(doc.ptr(), all);
    ASSERT_EQ(int(all.size()), tables);
    int compared = 0;
    for (block_table* t : all) {
        while (t->rebuild_grid_if_dirty(nullptr)) {
        }
        for (int r = 0; r < t->children.size(); ++r) {
            auto* row = static_cast<block_table_row*>(t->children[r].ptr());
            for (int c = 0; c < row->children.size(); ++c) {
                block_table_cell* cell = row->cell_at(c);
                if (!cell) continue;
                auto found = expected.find(id_of(cell));
                ASSERT_NE(found, expected.end()) << id_of(cell);
                EXPECT_EQ(c, found->second) << id_of(cell) << " in " << grid_of(t);
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, int(expected.size()));
}

} // namespace
