// Enter, Delete and Backspace and the removal of a selection through the editor view: which
// record each key becomes, one undo step for each, the invariants after every step, and the
// loaded bytes back after undoing everything.
#include "editors/editing_actions.h"

#include "core/tool_symbol_atoms.h"
#include "editors/editor_view.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// AddGlobalTestEnvironment has to run before RUN_ALL_TESTS, so it is the initializer of a
// namespace-scope variable. googletest takes ownership of the environment, and nothing here may
// delete it.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;

// Adds two lookups to the shared fixture. What they return belongs to the document loaded at that
// moment: load() makes a new host, so positions and table pointers have to be fetched again after
// each load.
class EditingKeys : public edit_test::EditedView {
protected:
    // The first object character's position in the paragraph; -1 without one.
    int object_position(int i) {
        // object_char_at gives zero for an ordinary character, so the scan stops at the first
        // position with a nonzero code.
        rubric::paragraph* p = para(i);
        for (int k = 0; k < p->char_count(); ++k)
            if (p->object_char_at(k)) return k;
        return -1;
    }
    // Walks the bookmarks in document order and stops at the first one that stands on a table node
    // itself, not on text in its cells. Returns null when the document has no table.
    rubric::table* first_table() {
        rubric::visitor v(doc());
        for (bookmark b = v.to_start(); b.is_valid(); b = v.next())
            if (b.get_node()->kind() == rubric::kind_table)
                return static_cast<rubric::table*>(b.get_node());
        return nullptr;
    }
};

TEST_F(EditingKeys, BackspaceAtAParagraphStartJoinsInOneStep) {
    load("<html><body><p>ab</p><p>cd</p></body></html>");
    caret(1, 0);
    ASSERT_TRUE(rubric::delete_key(stack(), false));
    check();
    EXPECT_EQ(all_text(), u"abcd");
    EXPECT_EQ(stack().count(), 1);
    // The caret lands on the seam: "ab" is two characters long, so the join is at position 2 of
    // the first paragraph.
    EXPECT_EQ(host->selection().caret(), at(0, 2));
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(all_text(), u"ab|cd");
    // all_text sees characters and paragraph breaks only; the exported bytes also show that the
    // markup of both paragraphs came back.
    EXPECT_EQ(exported(), start_bytes);
    ASSERT_TRUE(stack().redo());
    EXPECT_EQ(all_text(), u"abcd");
    undo_all_and_back();
}

TEST_F(EditingKeys, DeleteAndBackspaceInsideAndAtTheEdgesOfParagraphs) {
    struct row {
        // The position counts the gaps between characters: in "ab" 0 is before a, 1 between the
        // two and 2 the end. The forward flag is true for Delete and false for Backspace.
        int paragraph, position;
        bool forward;
        bool changes;
        std::u16string after;
    } rows[] = {
        {0, 1, false, true, u"b|cd"},   // the character before
        {0, 1, true, true, u"a|cd"},    // the character after
        {0, 2, true, true, u"abcd"},    // the end of a paragraph joins the next
        {1, 2, true, false, u"ab|cd"},  // the document's end: nothing after
        {0, 0, false, false, u"ab|cd"}, // the document's start: nothing before
    };
    for (const row& r : rows) {
        // A fresh load for each row gives an empty undo stack, so the record count below is that
        // of this one key.
        load("<html><body><p>ab</p><p>cd</p></body></html>");
        caret(r.paragraph, r.position);
        EXPECT_EQ(rubric::delete_key(stack(), r.forward), r.changes)
            << r.paragraph << "," << r.position << " " << r.forward;
        check();
        EXPECT_EQ(all_text(), r.after) << r.paragraph << "," << r.position << " " << r.forward;
        EXPECT_EQ(stack().count(), r.changes ? 1 : 0);
        // For the rows that change nothing there is nothing to undo or redo, and this only
        // compares the export with the loaded bytes.
        undo_all_and_back();
    }
}

TEST_F(EditingKeys, BackspaceAfterAPictureRemovesIt) {
    load("<html><body><p>a<img src=\"x.png\" width=\"8\" height=\"8\">b</p></body></html>");
    int object = object_position(0);
    // Without an object the position would be -1 and the caret below would go to 0, the
    // paragraph's start, where Backspace tests something else.
    ASSERT_GE(object, 0);
    int count = para(0)->char_count();
    caret(0, object + 1);
    ASSERT_TRUE(rubric::delete_key(stack(), false));
    check();
    EXPECT_EQ(object_position(0), -1);
    // A picture takes up exactly one character of its paragraph.
    EXPECT_EQ(para(0)->char_count(), count - 1);
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();
}

TEST_F(EditingKeys, DeletingASelectionIsOneStepAndACaretAloneRemovesNothing) {
    load("<html><body><p>hello</p><p>world</p></body></html>");
    caret(0, 2);
    EXPECT_FALSE(rubric::delete_selection(stack()));
    EXPECT_EQ(stack().count(), 0);
    // From after "he" to after "wor": the range crosses the paragraph break, so what is left, "he"
    // and "ld", is joined into one paragraph, and removal and join still make one record.
    select(0, 2, 1, 3);
    ASSERT_TRUE(rubric::delete_selection(stack()));
    check();
    EXPECT_EQ(all_text(), u"held");
    EXPECT_EQ(stack().count(), 1);
    // Delete with a range removes the range alike.
    load("<html><body><p>hello</p></body></html>");
    select(0, 1, 0, 4);
    ASSERT_TRUE(rubric::delete_key(stack(), false));
    EXPECT_EQ(all_text(), u"ho");
    undo_all_and_back();
}

TEST_F(EditingKeys, DeletingCellsOfTheWholeTableRemovesTheTable) {
    load("<html><body><p>x</p><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td>"
         "</tr></table><p>y</p></body></html>");
    rubric::table* t = first_table();
    ASSERT_NE(t, nullptr);
    // The uid is kept because the table is looked up again after its removal and after the undo;
    // the pointer is not used past the deletion.
    uint32_t uid = t->uid();
    // The arguments are first row, last row, first column, last column, counted from 0 with both
    // ends included, so 0, 1, 0, 1 covers the whole two by two table.
    host->selection().select_cells(t, 0, 1, 0, 1);
    ASSERT_EQ(host->selection().mode, 2);
    ASSERT_TRUE(rubric::delete_selection(stack()));
    check();
    EXPECT_EQ(doc()->root()->find_by_uid(uid), nullptr);
    EXPECT_EQ(all_text(), u"x|y");
    EXPECT_EQ(stack().count(), 1);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_NE(doc()->root()->find_by_uid(uid), nullptr);
    EXPECT_EQ(exported(), start_bytes);
    undo_all_and_back();
}

TEST_F(EditingKeys, DeletingCellRangesByWhatTheyCover) {
    const char* grid = "<html><body><table><tr><td>a</td><td>b</td><td>c</td></tr><tr><td>d</td>"
                       "<td>e</td><td>f</td></tr><tr><td>g</td><td>h</td><td>i</td></tr></table>"
                       "</body></html>";
    // The outcome depends on what the range spans. Rows 1 to 2 over all columns go away and leave
    // a, b, c; column 1 over all rows takes b, e and h. Columns 1 to 2 of row 0 fill neither a row
    // nor a column, so the two cells become one with an empty paragraph, seen as the two bars
    // after a.
    struct row {
        const char* name;
        int first_row, last_row, first_column, last_column;
        std::u16string after;
    } rows[] = {
        {"whole rows", 1, 2, 0, 2, u"a|b|c"},
        {"whole columns", 0, 2, 1, 1, u"a|c|d|f|g|i"},
        {"two cells of one row merge without their content", 0, 0, 1, 2, u"a||d|e|f|g|h|i"},
    };
    for (const row& r : rows) {
        load(grid);
        rubric::table* t = first_table();
        host->selection().select_cells(t, r.first_row, r.last_row, r.first_column, r.last_column);
        ASSERT_EQ(host->selection().mode, 2) << r.name;
        ASSERT_TRUE(rubric::delete_key(stack(), true)) << r.name;
        check();
        EXPECT_EQ(all_text(), r.after) << r.name;
        EXPECT_EQ(stack().count(), 1) << r.name;
        undo_all_and_back();
    }
}

TEST_F(EditingKeys, EnterInAnEmptyListItemOutdentsIt) {
    load("<html><body><ul><li>one</li><li></li></ul></body></html>");
    // A list item is itself a paragraph in this model, so the empty second item is paragraph 1.
    caret(1, 0);
    ASSERT_TRUE(rubric::enter_key(stack()));
    check();
    EXPECT_EQ(stack().count(), 1);
    // Still two paragraphs: Enter converted the empty item and did not split it.
    EXPECT_EQ(paragraphs().size(), 2u);
    EXPECT_NE(para(1)->tag, uint32_t(rubric::rich_li));
    EXPECT_EQ(para(1)->parent()->kind(), rubric::kind_body);
    undo_all_and_back();
}

TEST_F(EditingKeys, EnterBeforeAndAfterARowsCellsInsertsARow) {
    for (bool after : {false, true}) {
        load("<html><body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
             "</table></body></html>");
        rubric::table* t = first_table();
        rubric::node* second_row = t->child(1);
        // A bookmark on the row node itself: -1 stands before its first cell, child_count() (2
        // here) after its last one.
        bookmark edge(second_row, after ? second_row->child_count() : -1);
        host->selection().set_caret(edge, false);
        // Makes sure the caret stayed on the row and was not moved into a cell, where Enter would
        // split a paragraph instead.
        ASSERT_EQ(host->selection().caret(), edge) << after;
        ASSERT_TRUE(rubric::enter_key(stack())) << after;
        check();
        ASSERT_EQ(t->child_count(), 3) << after;
        // The new row brings two empty cells. After the second row they add two trailing bars;
        // before it they stand between b and c, which gives three bars in a row.
        EXPECT_EQ(all_text(), after ? u"a|b|c|d||" : u"a|b|||c|d");
        EXPECT_EQ(stack().count(), 1);
        undo_all_and_back();
    }
}

// A redone break makes its paragraph again under the uid it had, so that the records after it
// that name the paragraph by uid (a block format) are redone on it.
TEST_F(EditingKeys, ARedoneBreakMakesItsParagraphUnderTheSameUid) {
    for (const char* html : {"<html><body><p>ab</p></body></html>", ""}) {
        load("<html><body><p>ab</p></body></html>");
        if (!*html) host->load_blank();
        // load() recorded the bytes of its own page; after load_blank they have to be taken again,
        // or the comparisons after undoing would be with the wrong document.
        start_bytes = exported();
        caret(0, *html ? 1 : 0);
        ASSERT_TRUE(rubric::enter_key(stack()));
        uint32_t uid = para(1)->uid();
        ASSERT_TRUE(rubric::format_blocks_undoable(stack(), 773, 0));
        ASSERT_EQ(para(1)->tag, uint32_t(rubric::rich_h2));
        // The first undo takes back the block format, the second the break.
        ASSERT_TRUE(stack().undo());
        ASSERT_TRUE(stack().undo());
        check();
        EXPECT_EQ(exported(), start_bytes);
        ASSERT_TRUE(stack().redo());
        // The paragraph is fetched again by index, since the redo made a new one; only its uid is
        // expected to be the same.
        EXPECT_EQ(para(1)->uid(), uid);
        ASSERT_TRUE(stack().redo());
        EXPECT_EQ(para(1)->tag, uint32_t(rubric::rich_h2));
        undo_all_and_back();
    }
}

// The paragraph a break made is made anew when the break is redone: the removal of that
// paragraph is redone all the same.
TEST_F(EditingKeys, BackspaceRemovesAnEmptyParagraphThatARedoneBreakMadeAgain) {
    load("<html><body><p>a</p></body></html>");
    host->load_blank();
    start_bytes = exported();
    caret(0, 0);
    ASSERT_TRUE(rubric::enter_key(stack()));
    ASSERT_EQ(paragraphs().size(), 2u);
    EXPECT_TRUE(rubric::delete_key(stack(), false));
    check();
    EXPECT_EQ(paragraphs().size(), 1u);
    // The break and the removal stay two records, though together they leave the document as it
    // began.
    EXPECT_EQ(stack().count(), 2);
    // Undoes both records and redoes them in order, so the removal is replayed on the paragraph
    // that the redone break has just made.
    undo_all_and_back();
    EXPECT_EQ(paragraphs().size(), 1u);
}

// The empty paragraph of the blank document or of an empty cell would come back as it was:
// Delete and Backspace there record nothing.
TEST_F(EditingKeys, TheOnlyEmptyParagraphOfTheBodyOrACellStays) {
    for (bool forward : {false, true}) {
        load("<html><body><p>a</p></body></html>");
        host->load_blank();
        start_bytes = exported();
        caret(0, 0);
        EXPECT_FALSE(rubric::delete_key(stack(), forward));
        load("<html><body><table><tr><td></td><td>b</td></tr></table></body></html>");
        caret(0, 0);
        // An empty cell still holds a paragraph, one without characters, and the caret stands in
        // it.
        ASSERT_EQ(para(0)->char_count(), 0);
        // Delete at the end of this cell must not pull in the "b" of the next one.
        EXPECT_FALSE(rubric::delete_key(stack(), forward));
        EXPECT_EQ(stack().count(), 0);
        EXPECT_EQ(exported(), start_bytes);
    }
}

TEST_F(EditingKeys, OneSelectedCellIsNotRemoved) {
    load("<html><body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
         "</table></body></html>");
    host->selection().select_cells(first_table(), 0, 0, 0, 0);
    // The cell selection is really there, so the refusals below are due to its covering one cell,
    // not to an absent selection.
    ASSERT_EQ(host->selection().mode, 2);
    EXPECT_FALSE(rubric::delete_key(stack(), true));
    EXPECT_FALSE(rubric::delete_selection(stack()));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(EditingKeys, EnterSplitsAtACharacterAndAtAParagraphsEnd) {
    load("<html><body><p>abcd</p></body></html>");
    caret(0, 2);
    ASSERT_TRUE(rubric::enter_key(stack()));
    check();
    EXPECT_EQ(all_text(), u"ab|cd");
    caret(1, 2);
    ASSERT_TRUE(rubric::enter_key(stack()));
    check();
    // The bar at the end is the third, empty paragraph, made by Enter at the end of "cd".
    EXPECT_EQ(all_text(), u"ab|cd|");
    EXPECT_EQ(stack().count(), 2);
    undo_all_and_back();
    // With no selection at all Enter has no place to act on and answers false.
    host->selection().clear();
    EXPECT_FALSE(rubric::enter_key(stack()));
}

TEST_F(EditingKeys, ChangedObjectAttributesComeBackOnUndo) {
    load("<html><body><p>a<img src=\"x.png\" width=\"8\" height=\"8\">b</p></body></html>");
    // The character at the picture's position carries a code, and the document resolves that code
    // to the picture's node.
    rubric::node* picture = doc()->object_by_code(para(0)->object_char_at(object_position(0)));
    ASSERT_NE(picture, nullptr);
    html::attribute_list old_list;
    picture->export_attributes(old_list);
    html::attribute_list list;
    list.set(uint32_t(html::attribute_id_by_cstr("width")), tool::ustring(u"30"));
    ASSERT_TRUE(rubric::set_object_attributes_undoable(stack(), picture, list));
    check();
    // Shows that the new width reaches the export; without this the comparison after the undo
    // would pass even if nothing had been changed.
    EXPECT_NE(exported(), start_bytes);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(exported(), start_bytes);
    undo_all_and_back();
}

} // namespace
