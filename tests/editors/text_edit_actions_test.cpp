// Typing, removal and insertion through the editor view: runs of typing merged into undo steps,
// typing over a selection, removal of a node, of a range shortened at a cell and of everything,
// paragraph breaks in lists, text insertion; after every step the invariants hold, and undoing
// everything gives back the loaded document's bytes.
#include "editors/editing_actions.h"

#include "editors/editor_view.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

// This runs during static initialisation, since googletest wants its environments registered
// before RUN_ALL_TESTS. The framework deletes the object at the end.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;

class TextEdits : public edit_test::EditedView {};

TEST_F(TextEdits, RunsOfTypingMergeThroughAWordAndItsSpaces) {
    // A space joins the record of the word before it, and the first letter after a space starts a
    // new record. So "ab cd" is "ab " and "cd", two steps, and one undo leaves "ab "; "ab  " stays
    // a single step.
    struct row {
        std::u16string typed;
        int steps;
        std::u16string after_one_undo;
    } rows[] = {
        {u"ab cd", 2, u"ab "},
        {u"ab  ", 1, u""},
        {u"a b c", 3, u"a b "},
        {u"abc", 1, u""},
    };
    for (const row& r : rows) {
        load("<html><body><p></p></body></html>");
        caret(0, 0);
        type(r.typed);
        EXPECT_EQ(text(0), r.typed);
        EXPECT_EQ(stack().count(), r.steps) << int(r.typed.size());
        ASSERT_TRUE(stack().undo());
        check();
        EXPECT_EQ(text(0), r.after_one_undo);
        ASSERT_TRUE(stack().redo());
        EXPECT_EQ(text(0), r.typed);
        // The redo also puts the caret behind the last character typed, not back where typing
        // began.
        EXPECT_EQ(host->selection().caret().position, int(r.typed.size()));
        undo_all_and_back();
    }
}

TEST_F(TextEdits, TypingOverASelectionIsOneStepThatBringsBackTextAndSelection) {
    load("<html><body><p>hello world</p><p>second</p></body></html>");
    // The arguments are paragraph and position of the start, then of the end: this selects
    // "world".
    select(0, 6, 0, 11);
    type(u"X");
    EXPECT_EQ(all_text(), u"hello X|second");
    EXPECT_EQ(stack().count(), 1);
    // The letters join the record that replaced the selection, so the single undo below takes out
    // "Xyz" and brings back "world" together with its selection.
    type(u"yz");
    EXPECT_EQ(stack().count(), 1);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(all_text(), u"hello world|second");
    editor_selection& s = host->selection();
    // Mode 1 is a range of text, mode 2 a selection of cells.
    ASSERT_EQ(s.mode, 1);
    EXPECT_EQ(s.start(), at(0, 6));
    EXPECT_EQ(s.end(), at(0, 11));
    ASSERT_TRUE(stack().redo());
    EXPECT_EQ(all_text(), u"hello Xyz|second");
    // Over two paragraphs: the tail of the second joins the first.
    select(0, 2, 1, 3);
    // What lies outside the range is "he" in the first paragraph and "ond" in the second. The dash
    // goes between them and the paragraph boundary is gone, hence no "|" in the result.
    type(u"-");
    EXPECT_EQ(all_text(), u"he-ond");
    undo_all_and_back();
}

TEST_F(TextEdits, AMovedCaretOrAnotherTypingRecordStartsANewRecord) {
    load("<html><body><p>text</p></body></html>");
    caret(0, 4);
    type(u"ab");
    // Moving the caret ends the run: "c" gets its own record although it follows "ab" directly in
    // time.
    caret(0, 0);
    type(u"c");
    EXPECT_EQ(text(0), u"ctextab");
    EXPECT_EQ(stack().count(), 2);
    // Bold for what is typed next: the first two words of the typing record change.
    int bold = doc()->add_inline_element_by_tag(rubric::rich_b);
    // With a bare caret there is no text to format, so the call answers false and pushes nothing.
    // It still changes what is typed next, so "d" cannot join the record of "c" and makes a third
    // one.
    EXPECT_FALSE(rubric::format_chars_undoable(stack(), 512, uint32_t(bold)));
    EXPECT_EQ(stack().count(), 2);
    type(u"d");
    EXPECT_EQ(stack().count(), 3);
    // The text now starts with "cd": the new format holds for "d" at position 1 and does not reach
    // back to "c" at 0.
    EXPECT_TRUE(para(0)->char_record_at(1).has_element(uint16_t(bold)));
    EXPECT_FALSE(para(0)->char_record_at(0).has_element(uint16_t(bold)));
    undo_all_and_back();
}

TEST_F(TextEdits, TypingAnswersFalseInCellModeAndOutsideParagraphs) {
    load("<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>");
    // The ends lie in two different cells, which turns the selection into one of cells. Typing has
    // no single place to go there and is refused.
    select(0, 0, 1, 1);
    ASSERT_EQ(host->selection().mode, 2);
    EXPECT_FALSE(rubric::type_char(stack(), u'x'));
    EXPECT_EQ(stack().count(), 0);
    // After this there is no caret in a paragraph either, the second case in which typing must
    // answer false without a record.
    host->selection().clear();
    EXPECT_FALSE(rubric::type_char(stack(), u'x'));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(TextEdits, ARangeOverAPictureRemovesTheNode) {
    load("<html><body><p>a</p><p>b</p></body></html>");
    rubric::picture* pic = new rubric::picture();
    ASSERT_TRUE(doc()->root()->insert_child(pic, 1));
    host->refresh();
    // The picture was put into the tree directly, with no undo record. The bytes to come back to
    // must therefore be taken again, or the final comparison would expect a document without the
    // picture.
    start_bytes = exported();
    // Read while the picture is still in the tree; after the removal the node is looked for by
    // this number, not through the pointer.
    uint32_t uid = pic->uid();
    rubric::remove_chars_action* record = new rubric::remove_chars_action();
    // The handle holds the record from the start, so it is let go even when a check fails before
    // the push, and it can still be read after the push.
    tool::handle<rubric::undo_action> keep(record);
    // From -1 to one past the last position the range encloses the node itself, not just its
    // content.
    std::unique_ptr<rubric::visitor> v = rubric::visitor::visitor_between(
        bookmark(pic, -1), bookmark(pic, pic->last_position() + 1));
    ASSERT_TRUE(record->remove_range(host.get(), *v));
    stack().push(record);
    check();
    EXPECT_EQ(record->removed_node_uid, uid);
    EXPECT_EQ(doc()->root()->find_by_uid(uid), nullptr);
    EXPECT_EQ(doc()->root()->child_count(), 2);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_NE(doc()->root()->find_by_uid(uid), nullptr);
    EXPECT_EQ(exported(), start_bytes);
    ASSERT_TRUE(stack().redo());
    EXPECT_EQ(doc()->root()->find_by_uid(uid), nullptr);
    undo_all_and_back();
}

TEST_F(TextEdits, ARangeEndingInAnotherCellIsShortenedToItsOwnCell) {
    load("<html><body><table><tr><td>abc</td><td>def</td></tr></table></body></html>");
    {
        // The block ends the life of this handle, so from there on the first record is held by the
        // undo history alone.
        rubric::remove_chars_action* record = new rubric::remove_chars_action();
        tool::handle<rubric::undo_action> keep(record);
        // The range asks for "bc" and also "de" of the next cell. It is cut back to the cell it
        // starts in, so "def" stays whole.
        std::unique_ptr<rubric::visitor> v = rubric::visitor::visitor_between(at(0, 1), at(1, 2));
        ASSERT_TRUE(record->remove_range(host.get(), *v));
        stack().push(record);
    }
    check();
    EXPECT_EQ(all_text(), u"a|def");
    // From the end of the first cell nothing is left to remove.
    rubric::remove_chars_action* record = new rubric::remove_chars_action();
    tool::handle<rubric::undo_action> keep(record);
    // Position 1 is now the end of "a". Cut back to its own cell the range is empty, so the answer
    // is false, and the record is dropped without being pushed.
    std::unique_ptr<rubric::visitor> v = rubric::visitor::visitor_between(at(0, 1), at(1, 1));
    EXPECT_FALSE(record->remove_range(host.get(), *v));
    EXPECT_EQ(all_text(), u"a|def");
    check();
    undo_all_and_back();
}

TEST_F(TextEdits, ARangeEndingAtARowsEdgeStopsBeforeTheTable) {
    load("<html><body><p>ab</p><table><tr><td>1</td></tr><tr><td>2</td></tr></table></body>"
         "</html>");
    // Paragraph 1 is the text "1"; its parent is the cell and the cell's parent is the row.
    rubric::node* row = para(1)->parent()->parent();
    ASSERT_EQ(row->kind(), rubric::kind_row);
    rubric::remove_chars_action* record = new rubric::remove_chars_action();
    tool::handle<rubric::undo_action> keep(record);
    // The range runs from behind "a" to the end of the first row. Just the "b" goes, and the table
    // keeps both rows.
    std::unique_ptr<rubric::visitor> v =
        rubric::visitor::visitor_between(at(0, 1), bookmark(row, row->child_count()));
    ASSERT_TRUE(record->remove_range(host.get(), *v));
    stack().push(record);
    check();
    EXPECT_EQ(all_text(), u"a|1|2");
    undo_all_and_back();
}

TEST_F(TextEdits, ARangeFromBeforeATableIntoTheTextAfterIt) {
    load("<html><body><table><tr><td>1</td><td>2</td></tr><tr><td colspan=\"2\">3</td></tr>"
         "</table>x y&gt;two</body></html>");
    rubric::node* table = doc()->root()->child(0);
    ASSERT_EQ(table->kind(), rubric::kind_table);
    host->selection().set_caret(bookmark(table, -1), false);
    // Paragraphs 0 to 2 are in the cells, so 3 is the text after the table, and 7 is the end of "x
    // y>two". True extends the selection from the caret set before the table.
    host->selection().set_caret(at(3, 7), true);
    ASSERT_EQ(host->selection().mode, 1);
    tool::handle<rubric::insert_chars_action> record(new rubric::insert_chars_action());
    // The break first takes out the selected range and then splits, all in one record, so one push
    // covers both.
    ASSERT_TRUE(record->insert_break(host.get(), host->selection().caret()));
    stack().push(record);
    check();
    // The range is shortened to the table, which goes whole.
    EXPECT_EQ(doc()->root()->find_by_uid(table->uid()), nullptr);
    undo_all_and_back();
}

TEST_F(TextEdits, ACellOrARowIsNeverTakenOutWhole) {
    load("<html><body><table><tr><td>1</td><td>2</td></tr><tr><td colspan=\"2\">3</td></tr>"
         "</table></body></html>");
    rubric::node* cell = para(2)->parent();
    ASSERT_EQ(cell->kind(), rubric::kind_cell);
    // Taking out a cell or a row this way would leave the table's grid with a hole, so both calls
    // are refused and leave the history empty.
    EXPECT_FALSE(rubric::remove_node_undoable(stack(), cell, true));
    EXPECT_FALSE(rubric::remove_node_undoable(stack(), cell->parent(), true));
    EXPECT_EQ(stack().count(), 0);
    // A range over the whole cell takes its content; the cell stays in its row.
    rubric::remove_chars_action* record = new rubric::remove_chars_action();
    tool::handle<rubric::undo_action> keep(record);
    std::unique_ptr<rubric::visitor> v = rubric::visitor::visitor_between(
        bookmark(cell, -1), bookmark(cell, cell->last_position() + 1));
    // Either answer is accepted here; what must hold is that the cell is still found by its uid
    // afterwards. A record that did nothing is not pushed.
    if (record->remove_range(host.get(), *v)) stack().push(record);
    check();
    EXPECT_NE(doc()->root()->find_by_uid(cell->uid()), nullptr);
    undo_all_and_back();
}

TEST_F(TextEdits, ARangeWhoseEndsMeetInARowOrATableTakesNoRowOut) {
    // From a row's start into the text after the table, or over one row of the table: the
    // range would take a row whole (and the spanning cell below it would lose its span), so it
    // is refused and a break over it changes nothing.
    const char* page = "<html><body><table><tr><td>1</td><td>2</td></tr><tr><td colspan=\"2\">3"
                       "</td></tr></table>x emA&gt;two</body></html>";
    enum { row_start_to_after, one_row, row_start_to_row_end };
    for (int form : {row_start_to_after, one_row, row_start_to_row_end}) {
        SCOPED_TRACE(form);
        load(page);
        std::string before = exported();
        rubric::node* table = doc()->root()->child(0);
        rubric::node* row = table->child(0);
        ASSERT_EQ(row->kind(), rubric::kind_row);
        // Positions in a table count its rows, so 0 to 1 encloses the first row. The other two
        // forms start at -1 on that row itself.
        bookmark from = form == one_row ? bookmark(table, 0) : bookmark(row, -1);
        // Position 9 is the end of "x emA>two", the paragraph after the table.
        bookmark to = form == row_start_to_after ? at(3, 9)
                      : form == one_row          ? bookmark(table, 1)
                                                 : bookmark(row, row->child_count());
        rubric::remove_chars_action* record = new rubric::remove_chars_action();
        tool::handle<rubric::undo_action> keep(record);
        std::unique_ptr<rubric::visitor> v = rubric::visitor::visitor_between(from, to);
        // A refusal has to come before anything is changed: the export must match the one taken
        // before the call.
        EXPECT_FALSE(record->remove_range(host.get(), *v));
        EXPECT_EQ(exported(), before);
        if (form == row_start_to_after) {
            // The same range is now made the selection, since insert_break removes what is
            // selected. It must refuse as a whole and not put in a break while leaving the range.
            host->selection().set_caret(from, false);
            host->selection().set_caret(to, true);
            tool::handle<rubric::insert_chars_action> brk(new rubric::insert_chars_action());
            EXPECT_FALSE(brk->insert_break(host.get(), host->selection().caret()));
            EXPECT_EQ(exported(), before);
        }
        check();
    }
}

TEST_F(TextEdits, TextOverARangeShortenedAtACellIsRedoneWhereItWent) {
    load("<html><body>f<li>one</li><li>two<dl><dt>t</dt><dd>d</dd></dl><table border=2><tr>"
         "<td>a1b1</td></tr><tr><td>a2<p>x<i>y</i></p></td></tr></table></li></body></html>");
    std::vector<rubric::paragraph*> all = paragraphs();
    // The selection is made backwards, from the last cell's text to the very start of the
    // document. It stays a text selection because its other end lies outside the table.
    host->selection().set_caret(bookmark(all.back(), 1), false);
    host->selection().set_caret(at(0, 0), true);
    ASSERT_EQ(host->selection().mode, 1);
    // The text holds a line break, so the insertion splits a paragraph as well. No resulting text
    // is spelled out; check() and the way back through the history carry this test.
    ASSERT_TRUE(rubric::insert_text_undoable(stack(), tool::ustring(u" \n")));
    check();
    undo_all_and_back();
}

TEST_F(TextEdits, RemovingEverythingKeepsTheBody) {
    load("<html><body><p>one</p><div><p>two</p></div><p>three</p></body></html>");
    rubric::remove_chars_action* record = new rubric::remove_chars_action();
    tool::handle<rubric::undo_action> keep(record);
    rubric::body* root = doc()->root();
    // The range encloses the body itself, from before it to behind its last child.
    std::unique_ptr<rubric::visitor> v =
        rubric::visitor::visitor_between(bookmark(root, -1), bookmark(root, root->child_count()));
    ASSERT_TRUE(record->remove_range(host.get(), *v));
    stack().push(record);
    check();
    // The same body object must survive, not a new one in its place, and it keeps at least one
    // child so that the caret has somewhere to stand and typing works at once.
    ASSERT_EQ(doc()->root(), root);
    ASSERT_GE(root->child_count(), 1);
    EXPECT_TRUE(host->selection().caret().is_valid());
    type(u"new");
    EXPECT_EQ(all_text(), u"new");
    undo_all_and_back();
}

TEST_F(TextEdits, RemovingARangeJoinsAndDropsEmptiedContainers) {
    load("<html><body><p>alpha</p><blockquote><p>beta</p></blockquote><p>gamma</p></body>"
         "</html>");
    // This leaves "al" of the first paragraph and "ma" of the third, joined as "alma". The quote
    // loses its one paragraph and goes with it; the caret stands at the seam, position 2.
    select(0, 2, 2, 3);
    rubric::remove_chars_action* record = new rubric::remove_chars_action();
    tool::handle<rubric::undo_action> keep(record);
    ASSERT_TRUE(record->remove_selection(host.get()));
    stack().push(record);
    check();
    EXPECT_EQ(all_text(), u"alma");
    EXPECT_EQ(host->selection().caret(), at(0, 2));
    undo_all_and_back();
}

// A paragraph break through the insertion record at the bookmark; true when it took.
bool break_at(editor_view* view, const bookmark& b) {
    tool::handle<rubric::insert_chars_action> record(new rubric::insert_chars_action());
    // A refused break is never pushed; the handle lets the record go on return.
    if (!record->insert_break(view, b)) return false;
    view->undo_history()->push(record);
    return true;
}

TEST_F(TextEdits, ABreakSplitsParagraphsAndGivesListItemsAndDefinitions) {
    load("<html><body><ul><li>item</li><hr></ul><dl><dt>term</dt><dd>data</dd></dl></body>"
         "</html>");
    // Paragraph numbers shift with each break: after "item" is split, "term" is number 2, its new
    // DD is 3, "data" is 4 and its new DT is 5.
    ASSERT_TRUE(break_at(host.get(), at(0, 2)));
    check();
    EXPECT_EQ(text(0), u"it");
    EXPECT_EQ(text(1), u"em");
    EXPECT_EQ(para(1)->tag, rubric::rich_li);
    EXPECT_EQ(host->selection().caret(), at(1, 0));
    // After a DT comes a DD, after a DD a DT.
    ASSERT_TRUE(break_at(host.get(), at(2, 4)));
    EXPECT_EQ(para(3)->tag, rubric::rich_dd);
    ASSERT_TRUE(break_at(host.get(), at(4, 4)));
    EXPECT_EQ(para(5)->tag, rubric::rich_dt);
    check();
    // At a rule inside the list a new item goes after it.
    rubric::node* list = para(0)->parent();
    rubric::node* rule = nullptr;
    for (int i = 0; i < list->child_count(); ++i)
        if (list->child(i)->kind() == rubric::kind_rule) rule = list->child(i);
    // The rule is looked for among the list's children since the break before has moved them. If
    // the loaded list holds no rule, this part is skipped.
    if (rule) {
        int count = list->child_count();
        ASSERT_TRUE(break_at(host.get(), bookmark(rule, rule->last_position() + 1)));
        EXPECT_EQ(list->child_count(), count + 1);
        EXPECT_EQ(list->child(rule->index() + 1)->tag, rubric::rich_li);
        check();
    }
    undo_all_and_back();
}

TEST_F(TextEdits, NoBreakGoesIntoATableOrARow) {
    load("<html><body><table><tr><td>a</td></tr><tr><td>b</td></tr></table></body></html>");
    rubric::node* row = para(0)->parent()->parent();
    ASSERT_EQ(row->kind(), rubric::kind_row);
    // Both edges of the row are tried. Neither may take a paragraph, since a row holds cells, so
    // the answer is false and nothing is recorded.
    EXPECT_FALSE(break_at(host.get(), bookmark(row, row->child_count())));
    EXPECT_FALSE(break_at(host.get(), bookmark(row, -1)));
    EXPECT_EQ(stack().count(), 0);
    check();
    EXPECT_EQ(exported(), start_bytes);
    // Before the table a paragraph goes in beside it; its undo takes that paragraph alone.
    rubric::node* table = row->parent();
    // The new paragraph becomes child 0 of the body and the table moves to 1. It must be the same
    // table node, not a copy.
    ASSERT_TRUE(break_at(host.get(), bookmark(table, -1)));
    EXPECT_EQ(doc()->root()->child_count(), 2);
    EXPECT_EQ(doc()->root()->child(1), table);
    check();
    undo_all_and_back();
}

TEST_F(TextEdits, InsertionsLeaveACellSelectionAsTypingDoes) {
    // The cases are an empty first cell, a filled one, a break in place of text, and a table
    // nested in the first cell, where the selection starts in the inner table and ends in the
    // outer one.
    struct row {
        const char* html;
        bool text; // insert text, else a break
    } rows[] = {
        {"<html><body><table><tr><td></td><td>b</td></tr></table></body></html>", true},
        {"<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>", true},
        {"<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>", false},
        {"<html><body><table><tr><td><table><tr><td>i</td></tr></table></td><td>b</td></tr>"
         "</table></body></html>",
         true},
    };
    for (const row& r : rows) {
        load(r.html);
        std::vector<rubric::paragraph*> all = paragraphs();
        host->selection().set_caret(bookmark(all.front(), 0), false);
        host->selection().set_caret(bookmark(all.back(), 1), true);
        ASSERT_EQ(host->selection().mode, 2) << r.html;
        if (r.text) {
            EXPECT_FALSE(rubric::insert_text_undoable(stack(), tool::ustring(u"x")));
        } else {
            tool::handle<rubric::insert_chars_action> record(new rubric::insert_chars_action());
            EXPECT_FALSE(record->insert_break(host.get(), host->selection().caret()));
        }
        EXPECT_EQ(stack().count(), 0);
        // The refusal must leave the selection as it was too, not collapse it to a caret.
        EXPECT_EQ(host->selection().mode, 2);
        check();
        EXPECT_EQ(exported(), start_bytes);
    }
}

TEST_F(TextEdits, InsertedTextReplacesTheSelectionAndKeepsItsFormatWhenAsked) {
    load("<html><body><p>one <b>bold</b> two</p></body></html>");
    select(0, 4, 0, 8);
    // "BOLD" takes the place and the format of "bold"; the line break splits the paragraph, so
    // "next" starts the second one in front of " two".
    ASSERT_TRUE(rubric::replace_selection_undoable(stack(), tool::ustring(u"BOLD\nnext")));
    check();
    EXPECT_EQ(all_text(), u"one BOLD|next two");
    int b = para(0)->char_record_at(4).element(1);
    EXPECT_GT(b, 0);
    caret(1, 0);
    ASSERT_TRUE(rubric::insert_text_undoable(stack(), tool::ustring(u"plain ")));
    EXPECT_EQ(text(1), u"plain next two");
    // Plain insertion does not take over a format: the slot that was above 0 for "BOLD" is 0 here.
    EXPECT_EQ(para(1)->char_record_at(0).element(1), 0);
    // One record for the replacement, line break included, and one for the insertion.
    EXPECT_EQ(stack().count(), 2);
    undo_all_and_back();
    // With no caret and no selection there is no place for the text, so the call answers false.
    host->selection().clear();
    EXPECT_FALSE(rubric::insert_text_undoable(stack(), tool::ustring(u"x")));
}

// Text that replaces a picture keeps the picture's format but is no object, in its redo too.
TEST_F(TextEdits, TextReplacingAPictureTakesItsFormatButIsNoObject) {
    load("<html><body><p><b><img src=\"pic.png\" width=4 height=4></b> tail</p></body></html>");
    ASSERT_TRUE(para(0)->char_record_at(0).is_object());
    // A picture in the text takes up one character, so positions 0 to 1 select exactly that.
    select(0, 0, 0, 1);
    ASSERT_TRUE(rubric::replace_selection_undoable(stack(), tool::ustring(u"xy")));
    check();
    EXPECT_EQ(text(0), u"xy tail");
    // Two characters replace one, so both are checked: each has to carry the format without the
    // object mark.
    for (int k : {0, 1}) {
        EXPECT_FALSE(para(0)->char_record_at(k).is_object()) << k;
        EXPECT_GT(para(0)->char_record_at(k).element(1), 0) << k;
    }
    ASSERT_TRUE(stack().undo());
    check();
    ASSERT_TRUE(stack().redo());
    check();
    EXPECT_FALSE(para(0)->char_record_at(0).is_object());
    undo_all_and_back();
}

TEST_F(TextEdits, CharStepsOfAnEventsFileType) {
    load("<html><body><p>x</p></body></html>");
    caret(0, 1);
    std::string error;
    // The process number in the names keeps runs going on at the same time from using the same
    // files.
    std::string prefix = "typing_steps_" + std::to_string(getpid());
    // One space after "char" separates the word from its text; the second line has two, so it
    // types " cd". That space still joins the record of "ab" from the step before, which gives two
    // records, "ab " and "cd".
    ASSERT_TRUE(host->replay("char ab\nchar  cd\n", prefix, error)) << error;
    EXPECT_EQ(text(0), u"xab cd");
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(host->written.size(), 2u);
    undo_all_and_back();
}

} // namespace
