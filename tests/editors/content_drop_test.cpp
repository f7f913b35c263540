// Dropping content on the editor view: the view's selection moved (one undo step) or copied to
// the drop caret, HTML and plain text dropped from elsewhere, and the signed offsets that carry
// the drop position across the removal. After every step the invariants hold, and undoing
// everything gives back the loaded document's bytes.
#include "editors/editor_view.h"

#include "editors/editing_actions.h"
#include "richdoc/rich_html_format.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives drops both through the view and through the undoable functions beneath it, comparing
// text, record counts and exported bytes. Two places matter in a drop: the selection, which a move
// removes, and the drop caret or an explicit position, where the content goes in. Removing text
// can shift the second place, so a move has to carry it across the removal, and the last test
// checks the offsets that do this on their own. Drops that fail must leave both document and stack
// as they were.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

class ContentDrop : public edit_test::EditedView {
protected:
    // The drop caret is set apart from the selection, so the dragged range stays selected. A
    // failed assertion leaves this helper only, and the test goes on.
    void drop_caret(int paragraph, int position) {
        host->selection().set_drop_caret(at(paragraph, position));
        ASSERT_TRUE(host->selection().drop_caret_shown());
    }
};

// In the second row "one" goes from 0 to 3 and the drop point is 8. The removal leaves " two
// three", where the same place is 8 - 3 = 5, just before "three".
TEST_F(ContentDrop, MovingAWordIsOneUndoStepEitherWay) {
    struct row {
        int from, to, drop;
        std::u16string moved;
    } rows[] = {
        {8, 13, 0, u"threeone two "}, // earlier: the drop point stands before the removal
        {0, 3, 8, u" two onethree"},  // later: the drop point moves back with the removal
    };
    for (const row& r : rows) {
        load("<html><body><p>one two three</p></body></html>");
        select(0, r.from, 0, r.to);
        drop_caret(0, r.drop);
        host->drop_selection(true);
        check();
        EXPECT_EQ(all_text(), r.moved) << r.drop;
        EXPECT_FALSE(host->selection().drop_caret_shown());
        // Removal and insertion share one record, so a single undo must restore the word and its
        // old place together.
        EXPECT_EQ(stack().count(), 1);
        ASSERT_TRUE(stack().undo());
        check();
        EXPECT_EQ(all_text(), u"one two three");
        undo_all_and_back();
    }
}

TEST_F(ContentDrop, ACopyDropLeavesTheDraggedTextInPlace) {
    load("<html><body><p>one two</p><p>end</p></body></html>");
    select(0, 0, 0, 3);
    drop_caret(1, 3);
    // The argument false keeps the source: "one" stays in the first paragraph and is also added
    // after "end".
    host->drop_selection(false);
    check();
    EXPECT_EQ(all_text(), u"one two|endone");
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();
}

TEST_F(ContentDrop, TextAndHtmlFromElsewhereGoInAtTheDropCaret) {
    load("<html><body><p>abc</p></body></html>");
    // The ordinary caret stands at 0 while the drop caret is at 2, so text landing at the wrong
    // one would show.
    caret(0, 0);
    drop_caret(0, 2);
    host->drop_text(tool::ustring(u"zz"), true);
    check();
    EXPECT_EQ(all_text(), u"abzzc");
    EXPECT_FALSE(host->selection().drop_caret_shown());
    drop_caret(0, 1);
    tool::string format = rubric::make_html_format_from_text("<i>q</i>");
    host->drop_html(true, reinterpret_cast<const uint8_t*>(format.c_str()), format.length());
    check();
    EXPECT_EQ(all_text(), u"aqbzzc");
    EXPECT_EQ(stack().count(), 2);
    // A drop that cannot be read changes and records nothing.
    drop_caret(0, 1);
    // The header gives a start of 900 in a text of 33 bytes and has no other offsets.
    std::string bad = "Version:1.0\r\nStartHTML:00000900\r\n";
    host->drop_html(true, reinterpret_cast<const uint8_t*>(bad.data()), int(bad.size()));
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(all_text(), u"aqbzzc");
    undo_all_and_back();
}

TEST_F(ContentDrop, AMovedRangeThatTakesARowOutComesBackWithItsTableAsItWas) {
    // The cell "c" spans both rows, so taking out the first row also touches the layout of the
    // second. The undo has to bring back the spans as well as the text.
    load("<html><body><p>first</p><table><tr><td>a</td><td>b</td><td rowspan=2>c</td></tr>"
         "<tr><td colspan=2>d</td></tr></table><pre>pre</pre><p>last</p></body></html>");
    rubric::node* table = first_of_kind(doc()->root(), rubric::kind_table);
    rubric::node* pre = table->parent()->child(table->index() + 1);
    // The first call sets the anchor at the table's first child, and the second, with true,
    // extends to the PRE block. Mode 1 confirms a plain range and not a cell selection.
    host->selection().set_caret(rubric::bookmark(table->child(0), -1), false);
    host->selection().set_caret(rubric::bookmark(pre, -1), true);
    ASSERT_EQ(host->selection().mode, 1);
    // Position 4 is the end of "last", behind the removed range, so the drop point has to survive
    // the removal of everything selected before it.
    ASSERT_TRUE(rubric::drop_text_undoable(stack(), true, at(int(paragraphs().size()) - 1, 4),
                                           tool::ustring(u"z")));
    check();
    EXPECT_EQ(stack().count(), 1);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(exported(), start_bytes);
    undo_all_and_back();
}

TEST_F(ContentDrop, AMoveWhoseDropCannotBeReadTakesTheRemovalBack) {
    load("<html><body><p>one two</p></body></html>");
    select(0, 0, 0, 3);
    // The first text has no header at all; the second has a valid envelope around a comment, so it
    // fails for lack of content. Neither failure may leave "one" removed or a record behind.
    EXPECT_FALSE(rubric::drop_html_undoable(stack(), true, at(0, 5), tool::string("<!-- -->")));
    tool::string empty = rubric::make_html_format_from_text("<!-- -->");
    EXPECT_FALSE(rubric::drop_html_undoable(stack(), true, at(0, 5), empty));
    check();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

// An edit at the reference does not change the distance from the start to a place before it, nor
// from the end to a place after it. In "one two three", the place before "three" is five
// characters from the end both before and after "one" is removed.
TEST_F(ContentDrop, OffsetsCountFromTheStartBeforeTheReferenceElseFromTheEnd) {
    load("<html><body><p>abc</p><p>de</p></body></html>");
    struct row {
        int reference_paragraph, reference, target_paragraph, target;
        bool from_start;
    } rows[] = {
        {1, 1, 0, 1, true},
        {0, 1, 1, 1, false},
        {0, 2, 0, 2, false}, // the target at the reference counts from the end
    };
    for (const row& r : rows) {
        int offset = rubric::document_offset_of(doc(), at(r.reference_paragraph, r.reference),
                                                at(r.target_paragraph, r.target));
        // The sign alone tells which end was used: above zero from the start, otherwise from the
        // end.
        EXPECT_EQ(offset > 0, r.from_start) << offset;
        EXPECT_EQ(rubric::position_at_offset(doc(), offset), at(r.target_paragraph, r.target))
            << offset;
    }
    // Offsets that reach past either end of the document give an invalid bookmark and are not
    // clamped.
    EXPECT_FALSE(rubric::position_at_offset(doc(), 1000).is_valid());
    EXPECT_FALSE(rubric::position_at_offset(doc(), -1000).is_valid());
}

} // namespace
