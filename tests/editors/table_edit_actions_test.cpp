// Table edits through the editor view: a row at the caret's row boundary (spans copied or
// grown as the side asks), a column after a range selected whole, rows and columns removed,
// cells split and merged, and a ruler drag's sizes. Undo of the removals, splits and merges
// gives back the very table, uids included; redo does the edit again; undoing everything
// gives back the loaded bytes.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "richdoc/rich_dump.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Initialising this pointer registers the environment before main runs, ahead of RUN_ALL_TESTS as
// googletest asks. The framework takes ownership and deletes the environment, so nothing here may
// free it.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

// In grid() form the table is "a b c | d e f | g h i". The paragraph x before it is number 0 of
// the document, so caret(1, 0) stands in cell a.
constexpr const char* three_by_three =
    "<html><body><p>x</p><table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td><td>e</td>"
    "<td>f</td></tr><tr><td>g</td><td>h</td><td>i</td></tr></table><p>y</p></body></html>";

class TableEdits : public edit_test::EditedView {
protected:
    // Looked up anew on each call, so no table pointer is kept across an edit, an undo or a redo.
    // It goes by paragraphs: a table is found through a paragraph inside it.
    rubric::table* table() {
        for (rubric::paragraph* p : paragraphs())
            if (rubric::node* t = p->ancestor_of_kind(rubric::kind_table))
                return static_cast<rubric::table*>(t);
        return nullptr;
    }
    // The grid row by row ("|" between rows): each anchored cell's text with "^n" for a row
    // span and "<n" for a column span, "." for a covered or empty slot; an empty cell is "_".
    std::string grid() {
        rubric::table* t = table();
        if (!t) return "(no table)";
        std::string out;
        for (int r = 0; r < t->row_count(); ++r) {
            rubric::node* row = t->child(r);
            if (r) out += " | ";
            for (int c = 0; c < row->child_count(); ++c) {
                if (c) out += ' ';
                rubric::node* n = row->child(c);
                // A slot that a span covers fails this test. The cast to a cell below relies on
                // the test having passed.
                if (!rubric::table::is_anchored(n, row, c)) {
                    out += '.';
                    continue;
                }
                auto* cell = static_cast<rubric::cell*>(n);
                std::string text;
                // Paragraphs directly in the cell are run together with no separator, so merged
                // cells a, b, d and e read "abde". Content of other kinds is left out, and the
                // narrowing to char means the test tables must stay ASCII.
                for (int k = 0; k < cell->child_count(); ++k)
                    if (cell->child(k)->kind() == rubric::kind_paragraph)
                        for (char16_t u : static_cast<rubric::paragraph*>(cell->child(k))->chars())
                            text += char(u);
                out += text.empty() ? "_" : text;
                // A span of one prints nothing, and the row span comes first: a cell over two rows
                // and two columns holding a prints as "a^2<2".
                if (cell->row_span > 1) out += "^" + std::to_string(cell->row_span);
                if (cell->col_span > 1) out += "<" + std::to_string(cell->col_span);
            }
        }
        return out;
    }
    // Row and column numbers start at zero and both ends are included: (1, 2, 0, 2) is the last
    // two rows of a table of three. A failed ASSERT leaves this helper alone; the calling test
    // goes on.
    void select_cells(int r0, int r1, int c0, int c1) {
        host->selection().select_cells(table(), r0, r1, c0, c1);
        ASSERT_EQ(host->selection().mode, 2);
    }
    std::string dump() { return rubric::dump(doc()->root()).c_str(); }
    // The edit's record pushed, its grid, undo to the very tree before it, redo to the grid.
    template <class edit>
    void expect_edit(edit run, const std::string& expected) {
        // Both forms are taken before the edit because undo is held to both: the dump compares the
        // tree, the export the written bytes. The selection or caret the edit works on must be set
        // before this call.
        std::string before = dump(), bytes = exported();
        int count = stack().count();
        ASSERT_TRUE(run());
        // One edit is one undo step, however many rows or cells it touches.
        ASSERT_EQ(stack().count(), count + 1);
        check();
        EXPECT_EQ(grid(), expected);
        // The redo is compared with this export and the grid but not with a dump, so nodes it
        // makes again may differ in what the dump alone shows.
        std::string after = exported();
        ASSERT_TRUE(stack().undo());
        check();
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(exported(), bytes);
        ASSERT_TRUE(stack().redo());
        check();
        EXPECT_EQ(grid(), expected);
        EXPECT_EQ(exported(), after);
    }
};

TEST_F(TableEdits, EnterAtTheEndOfTheLastRowAppendsARowTheSpansReachingItGrowOver) {
    load("<html><body><table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr>"
         "</table></body></html>");
    ASSERT_EQ(grid(), "a^2 b | . c");
    rubric::node* last = table()->child(1);
    // On a row, position child_count() is the row's end and -1 its start. insert_table_row goes by
    // the side: from the end the new row goes below, from the start above.
    host->selection().set_caret(rubric::bookmark(last, last->child_count()), false);
    ASSERT_TRUE(host->selection().caret().is_row_end());
    // The span of a reached the last row, so it grows from 2 to 3 and covers the first slot of the
    // new row; c is copied as an empty cell.
    expect_edit([&] { return rubric::insert_table_row(stack()); }, "a^3 b | . c | . _");
    // The caret stands in the new row's first cell.
    rubric::node* caret_row =
        host->selection().caret().get_node()->ancestor_of_kind(rubric::kind_row);
    ASSERT_NE(caret_row, nullptr);
    EXPECT_EQ(caret_row->index(), 2);
    undo_all_and_back();
}

TEST_F(TableEdits, ARowBeforeARowWithSpansCopiesEveryCellAnchoredThereAsOneRowCells) {
    load("<html><body><table><tr><td rowspan=\"2\" colspan=\"2\">a</td><td>b</td></tr>"
         "<tr><td>c</td></tr><tr><td>d</td><td>e</td><td>f</td></tr></table></body></html>");
    ASSERT_EQ(grid(), "a^2<2 . b | . . c | d e f");
    host->selection().set_caret(rubric::bookmark(table()->child(0), -1), false);
    ASSERT_TRUE(host->selection().caret().is_row_start());
    // The copy of a keeps its column span of 2 but drops its row span, hence "_<2" and not
    // "_^2<2". The old rows move down unchanged.
    expect_edit([&] { return rubric::insert_table_row(stack()); },
                "_<2 . _ | a^2<2 . b | . . c | d e f");
    undo_all_and_back();
}

TEST_F(TableEdits, ARowAfterACellsRowCopiesItsOneRowCells) {
    load(three_by_three);
    rubric::node* middle = table()->child(1);
    host->selection().set_caret(rubric::bookmark(middle, middle->child_count()), false);
    expect_edit([&] { return rubric::insert_table_row(stack()); }, "a b c | d e f | _ _ _ | g h i");
    undo_all_and_back();
}

TEST_F(TableEdits, UndoOfARowBeforeARowASpanCrossesGivesBackTheSpan) {
    load("<html><body><table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr>"
         "</table></body></html>");
    // Unlike a row appended at the table's end, this one leaves the span at 2: a now covers rows 0
    // and 1, and c moves down to row 2, out of its reach.
    host->selection().set_caret(rubric::bookmark(table()->child(1), -1), false);
    // The span from above covers the new row; the row it crossed gets a filler cell.
    expect_edit([&] { return rubric::insert_table_row(stack()); }, "a^2 b | . _ | _ c");
    undo_all_and_back();
}

TEST_F(TableEdits, ACaretInsideACellInsertsNoRow) {
    load(three_by_three);
    // Paragraph 1 is the text of cell a. A caret in text is at neither edge of a row, so there is
    // no side to insert on and the call is refused.
    caret(1, 0);
    EXPECT_FALSE(rubric::insert_table_row(stack()));
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(TableEdits, AColumnAfterATwoColumnRangeGoesAfterItsLastColumnSelectedWhole) {
    load(three_by_three);
    // The range ends at column 1, so the new column gets index 2. It runs through the whole table,
    // row 2 included, though the range covers rows 0 and 1.
    select_cells(0, 1, 0, 1);
    expect_edit([&] { return rubric::insert_table_column(stack(), true); },
                "a b _ c | d e _ f | g h _ i");
    gool::range rows, columns;
    // expect_edit ends with a redo, so this is the selection the redo leaves: all three rows of
    // the new column.
    ASSERT_TRUE(host->selection().cell_ranges(rows, columns));
    EXPECT_EQ(rows, gool::range(0, 2));
    EXPECT_EQ(columns, gool::range(2, 2));
    undo_all_and_back();
}

TEST_F(TableEdits, AColumnBeforeTheCaretsCellWidensTheSpansAcrossIt) {
    load("<html><body><table><tr><td colspan=\"2\">a</td></tr><tr><td>b</td><td>c</td></tr>"
         "</table></body></html>");
    // Paragraph 2 is c, in column 1. A column put before it falls inside the span of a over
    // columns 0 and 1, so that span becomes 3 and no new cell appears in the first row.
    caret(2, 0);
    expect_edit([&] { return rubric::insert_table_column(stack(), false); }, "a<3 . . | b _ c");
    undo_all_and_back();
}

TEST_F(TableEdits, RemovingTheLastRowsSelectsTheNewLastRowAndUndoGivesTheTableBack) {
    load(three_by_three);
    // Rows 1 and 2 go, so index 1 no longer exists afterwards and the selection has to fall back
    // to row 0.
    select_cells(1, 2, 0, 2);
    expect_edit([&] { return rubric::remove_table_rows(stack()); }, "a b c");
    gool::range rows, columns;
    ASSERT_TRUE(host->selection().cell_ranges(rows, columns));
    EXPECT_EQ(rows, gool::range(0, 0));
    EXPECT_EQ(columns, gool::range(0, 2));
    undo_all_and_back();
}

TEST_F(TableEdits, UndoOfARowRemovalGivesBackTheSpansItShortened) {
    load("<html><body><table><tr><td rowspan=\"3\">a</td><td>b</td></tr><tr><td>c</td></tr>"
         "<tr><td>d</td></tr></table></body></html>");
    ASSERT_EQ(grid(), "a^3 b | . c | . d");
    // Selecting the single cell c takes out all of row 1. The span of a crosses that row without
    // starting in it, so it shrinks from 3 to 2 and the cell stays.
    select_cells(1, 1, 1, 1);
    expect_edit([&] { return rubric::remove_table_rows(stack()); }, "a^2 b | . d");
    undo_all_and_back();
}

TEST_F(TableEdits, RemovingColumnsRemovesTheRangesFirstIndexEachTime) {
    load(three_by_three);
    // Columns 1 and 2 go from all three rows though the selection lies in row 0. Once column 1 is
    // out, c stands at index 1, so a removal that moved on to index 2 would miss it.
    select_cells(0, 0, 1, 2);
    expect_edit([&] { return rubric::remove_table_columns(stack()); }, "a | d | g");
    gool::range rows, columns;
    ASSERT_TRUE(host->selection().cell_ranges(rows, columns));
    EXPECT_EQ(columns, gool::range(0, 0));
    undo_all_and_back();
}

TEST_F(TableEdits, RemovalsNeedACellSelection) {
    load(three_by_three);
    caret(1, 0);
    EXPECT_FALSE(rubric::remove_table_rows(stack()));
    EXPECT_FALSE(rubric::remove_table_columns(stack()));
    EXPECT_FALSE(rubric::merge_table_cells(stack(), true));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(TableEdits, UndoOfASplitGivesBackTheVeryTableAndRedoSplitsAgain) {
    load("<html><body><table><tr><td rowspan=\"2\">a</td><td>b</td></tr><tr><td>c</td></tr>"
         "</table></body></html>");
    caret(0, 0);
    // True splits by rows: the cell of two rows becomes two cells of one row, the text stays in
    // the upper one and the lower one is empty.
    expect_edit([&] { return rubric::split_table_cells(stack(), true); }, "a b | _ c");
    undo_all_and_back();
}

TEST_F(TableEdits, SplittingAOneColumnCellByColumnsAddsAColumnItsNeighboursSpan) {
    load("<html><body><table><tr><td>a</td></tr><tr><td>b</td></tr></table></body></html>");
    select_cells(0, 0, 0, 0);
    // False splits by columns. Cell a has one column to give, so the table gains a column, and b
    // below widens to 2 to keep its row filled.
    expect_edit([&] { return rubric::split_table_cells(stack(), false); }, "a _ | b<2 .");
    undo_all_and_back();
}

TEST_F(TableEdits, UndoOfAMergeGivesBackTheVeryTableWithItsContent) {
    // With keep the merged cell holds the texts of a, b, d and e row by row; without it the cell
    // is left empty. The spans are the same in both cases.
    struct row {
        bool keep;
        const char* expected;
    } rows[] = {{true, "abde^2<2 . c | . . f | g h i"}, {false, "_^2<2 . c | . . f | g h i"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.keep);
        load(three_by_three);
        select_cells(0, 1, 0, 1);
        expect_edit([&] { return rubric::merge_table_cells(stack(), r.keep); }, r.expected);
        gool::range rows_now, columns_now;
        ASSERT_TRUE(host->selection().cell_ranges(rows_now, columns_now));
        EXPECT_EQ(rows_now, gool::range(0, 1));
        EXPECT_EQ(columns_now, gool::range(0, 1));
        undo_all_and_back();
    }
}

TEST_F(TableEdits, OneCellMergesNothingAndRecordsNothing) {
    load(three_by_three);
    select_cells(1, 1, 1, 1);
    EXPECT_FALSE(rubric::merge_table_cells(stack(), false));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(TableEdits, EditsInARowUndoneTogetherGiveBackTheLoadedBytes) {
    load(three_by_three);
    select_cells(0, 1, 0, 1);
    ASSERT_TRUE(rubric::merge_table_cells(stack(), true));
    check();
    select_cells(0, 0, 0, 0);
    ASSERT_TRUE(rubric::split_table_cells(stack(), false));
    check();
    // Two rows are left after this, which the selection of rows 0 and 1 before the column removal
    // counts on.
    select_cells(2, 2, 0, 2);
    ASSERT_TRUE(rubric::remove_table_rows(stack()));
    check();
    select_cells(0, 0, 1, 1);
    ASSERT_TRUE(rubric::insert_table_column(stack(), false));
    check();
    // Paragraph 0 is x, outside the table, so a typing record stands between the table records
    // when everything is undone.
    caret(0, 0);
    type(u"zz");
    select_cells(0, 1, 0, 0);
    ASSERT_TRUE(rubric::remove_table_columns(stack()));
    check();
    undo_all_and_back();
}

TEST_F(TableEdits, ARulerDragIsRecordedWithTheSizesBeforeAndAfter) {
    load("<html><body><table><tr><td width=\"40\">a</td><td width=\"60\">b</td></tr></table>"
         "</body></html>");
    caret(0, 0);
    rubric::node* object = host->handle_object();
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->kind(), rubric::kind_table);
    tool::array<gool::range> ranges;
    tool::array<int> before, minimums, after;
    gool::range span;
    int extent = 0, minimum = 0;
    // The sizes and the total go together: both are handed to the record as the state before the
    // drag, and both are needed to commit those sizes again after the undo.
    int total_before = object->h_resize_grips(ranges, before, minimums, span, extent, minimum);
    // Nothing dragged: nothing recorded.
    EXPECT_FALSE(rubric::record_ruler_resize(stack(), false, before, total_before));
    tool::array<int> widths = before;
    ASSERT_GE(widths.size(), 1);
    widths[0] = 90;
    object->commit_h_resize(widths, total_before);
    host->refresh();
    // The record is made after the sizes were changed. It is given the old ones and takes the new
    // ones from the table itself, which the comparison with sizes_after checks below.
    ASSERT_TRUE(rubric::record_ruler_resize(stack(), false, before, total_before));
    check();
    // The column sizes the table answers now.
    auto sizes = [&] {
        // The table is asked for again on each call, since this also runs after the undo and the
        // redo.
        tool::array<gool::range> r;
        tool::array<int> out, m;
        gool::range s;
        int e = 0, least = 0;
        rubric::node* t = host->handle_object();
        (void)t->h_resize_grips(r, out, m, s, e, least);
        return std::vector<int>(out.begin(), out.end());
    };
    std::vector<int> dragged = sizes();
    // Without this the checks below would prove nothing: a drag that changed no size would pass
    // them too.
    ASSERT_NE(dragged, std::vector<int>(before.begin(), before.end()));
    // Nothing else was pushed since the load, so index 0 is the ruler record. The cast is
    // unchecked, so a record pushed before it would break this.
    auto* record = static_cast<rubric::ruler_resize_action*>(stack().record_at(0));
    EXPECT_EQ(std::vector<int>(record->sizes_after.begin(), record->sizes_after.end()), dragged);
    // Undo and redo give the table the recorded sizes: committing them again changes nothing.
    auto committed_again = [&](const tool::array<int>& given, int total) {
        host->handle_object()->commit_h_resize(given, total);
        host->refresh();
        return sizes();
    };
    ASSERT_TRUE(stack().undo());
    check();
    std::vector<int> undone = sizes();
    EXPECT_NE(undone, dragged);
    // The sizes after the undo are compared with what committing the old sizes gives, not with the
    // old sizes themselves.
    EXPECT_EQ(committed_again(before, total_before), undone);
    ASSERT_TRUE(stack().redo());
    check();
    std::vector<int> redone = sizes();
    EXPECT_EQ(committed_again(record->sizes_after, record->total_after), redone);
    undo_all_and_back();
}

} // namespace
