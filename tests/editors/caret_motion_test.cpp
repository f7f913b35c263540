// Caret motion through the editor view over laid-out documents: the motion codes as a table of
// cases, the remembered column of vertical moves, the cell selection's extension, word and
// block selection under a position and the forward text search.
#include "tests/editors/editor_fixture.h"

#include "tests/support/engine_environment.h"

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using editor_fixture::char_width;
using rubric::bookmark;

class CaretMotion : public editor_fixture::laid_out_editor {};

// One motion from a caret: where the caret lands (paragraph index and position).
struct motion_case {
    const char* what;
    int code;
    int from_paragraph, from_position;
    int to_paragraph, to_position;
};

TEST_F(CaretMotion, MotionCodesLandWhereTheirCasesSay) {
    open("<p>foo bar</p><p>foo bar baz</p><p>last</p>");
    const motion_case cases[] = {
        {"right", 0, 0, 1, 0, 2},
        {"right at a paragraph end enters the next", 0, 0, 7, 1, 0},
        {"left", 1, 1, 1, 1, 0},
        {"ctrl+right inside foo stops before the b", 2, 0, 1, 0, 4},
        {"ctrl+right inside bar stops at the paragraph end", 2, 0, 5, 0, 7},
        {"ctrl+right at the end goes to the next paragraph", 2, 0, 7, 1, 0},
        {"ctrl+left on the space after bar stops before its b", 3, 1, 7, 1, 4},
        {"ctrl+left at a word start goes to the previous word", 3, 1, 4, 1, 0},
        {"ctrl+left at the end moves one character only", 3, 1, 11, 1, 10},
        {"ctrl+left at a paragraph start goes to the end before it", 3, 1, 0, 0, 7},
        {"ctrl+left at the document start moves nothing", 3, 0, 0, 0, 0},
        {"home", 4, 1, 6, 1, 0},
        {"end", 5, 1, 2, 1, 11},
        {"down on the last line", 7, 2, 1, 2, 4},
        {"up on the first line", 6, 0, 5, 0, 0},
        {"ctrl+home", 10, 2, 2, 0, 0},
        {"ctrl+end", 11, 0, 2, 2, 4},
    };
    for (const motion_case& c : cases) {
        caret(c.from_paragraph, c.from_position);
        host->navigate(c.code, false, true, true);
        EXPECT_EQ(host->selection().caret(), at(c.to_paragraph, c.to_position)) << c.what;
        EXPECT_EQ(host->selection().mode, 0) << c.what;
        EXPECT_EQ(host->check_document(), tool::string()) << c.what;
    }
}

TEST_F(CaretMotion, RightAndLeftCollapseASelectionToItsEnds) {
    open("<p>foo bar baz</p>");
    select(0, 6, 0, 2);
    host->navigate(0, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(0, 6));
    EXPECT_EQ(host->selection().mode, 0);
    select(0, 2, 0, 6);
    host->navigate(1, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(0, 2));
    EXPECT_EQ(host->selection().mode, 0);

    // With Shift the caret end moves and the anchor stays.
    select(0, 2, 0, 6);
    host->navigate(0, true, true, true);
    EXPECT_EQ(host->selection().anchor(), at(0, 2));
    EXPECT_EQ(host->selection().caret(), at(0, 7));
    EXPECT_EQ(host->selection().mode, 1);
}

TEST_F(CaretMotion, HomeAndEndStopAtTheVisualLine) {
    // Ten characters a line: the paragraph wraps onto three lines.
    open("<p>aaaa bbbb cccc dddd eeee</p>", 100, 200);
    rubric::node* p = para(0);
    ASSERT_GT(p->height, 2 * editor_fixture::line_height);
    caret(0, 12); // on the second line
    gool::rect line = p->caret_rect(12);
    host->navigate(4, false, true, true);
    int home = host->selection().caret().position;
    EXPECT_GT(home, 0);
    EXPECT_EQ(p->caret_rect(home), line);
    EXPECT_FALSE(p->caret_rect(home - 1) == line);

    caret(0, 12);
    host->navigate(5, false, true, true);
    int end = host->selection().caret().position;
    EXPECT_LT(end, p->last_position());
    EXPECT_EQ(p->caret_rect(end), line);
    EXPECT_FALSE(p->caret_rect(end + 1) == line);
}

TEST_F(CaretMotion, VerticalMovesKeepTheColumnOverAShortLine) {
    open("<p>abcdefghij</p><p>ab</p><p>abcdefghij</p>");
    caret(2, 8);
    host->navigate(0, false, true, true); // sets the column: position 9
    int32_t column = host->desired_x();
    EXPECT_EQ(column, 9 * char_width);
    host->navigate(6, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(1, 2));
    host->navigate(6, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(0, 9));
    host->navigate(7, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(1, 2));
    host->navigate(7, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(2, 9));
    EXPECT_EQ(host->desired_x(), column);

    // A horizontal move takes the new column.
    host->navigate(1, false, true, true);
    EXPECT_EQ(host->desired_x(), 8 * char_width);
}

TEST_F(CaretMotion, PagesMoveByTheViewportAndStopAtTheDocumentEnds) {
    std::string body;
    for (int i = 0; i < 30; ++i)
        body += "<p>line " + std::to_string(i) + "</p>";
    open(body, 300, 100); // five lines a page
    caret(1, 3);
    host->navigate(0, false, true, true); // column at position 4
    host->navigate(8, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(0, 4)); // page up from the second line
    caret(0, 4);
    host->navigate(9, false, true, true);
    bookmark down = host->selection().caret();
    EXPECT_EQ(down, at(6, 4)); // the first line below the bottom of the first plus a page
    EXPECT_GT(host->scroll_position().y, 0); // the caret was brought into view
    // Near the end a page down stops on the last line, at the column.
    caret(28, 1);
    host->navigate(9, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(29, 4));
}

TEST_F(CaretMotion, ShiftArrowsInACellSelectionStayInTheTable) {
    open(editor_fixture::three_by_three_table);
    rubric::table* t = table_of(0);
    ASSERT_NE(t, nullptr);
    editor_selection& s = host->selection();
    s.select_cells(t, 1, 1, 0, 1);
    host->navigate(0, true, true, true); // Shift+Right adds a column
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.last_col, 2);
    host->navigate(0, true, true, true); // not past the last column
    EXPECT_EQ(s.last_col, 2);
    host->navigate(6, true, true, true); // Shift+Up moves the moving end up
    EXPECT_EQ(s.last_row, 0);
    EXPECT_EQ(s.first_row, 1);
    host->navigate(6, true, true, true);
    EXPECT_EQ(s.last_row, 0);
    host->navigate(1, true, true, true);
    host->navigate(1, true, true, true);
    host->navigate(1, true, true, true);
    EXPECT_EQ(s.last_col, 0);
    EXPECT_EQ(s.first_col, 0);
    EXPECT_EQ(s.cell_table(), t);
}

// select_word_at: the run of one character class round the position, inside its node.
struct word_case {
    const char16_t* what;
    int position;
    int start, end;
};

TEST_F(CaretMotion, SelectWordTakesARunOfOneClass) {
    open("<p>foo bar it's a_b, x9</p>");
    // The import collapses white space: the second space goes in afterwards.
    (void)static_cast<rubric::paragraph*>(para(0))->insert_char_at(3, u' ', rubric::char_record());
    host->document()->root()->reset_layout(true);
    host->refresh();
    const word_case cases[] = {
        {u"one of two spaces selects both", 4, 3, 5},
        {u"a letter selects the word", 6, 5, 8},
        {u"an apostrophe is punctuation here", 11, 11, 12},
        {u"letters before it", 9, 9, 11},
        {u"an underscore too", 15, 15, 16},
        {u"letters and digits together", 20, 19, 21},
    };
    for (const word_case& c : cases) {
        host->select_word_at(at(0, c.position));
        EXPECT_EQ(host->selection().anchor(), at(0, c.start)) << tool::ustring(c.what).c_str();
        EXPECT_EQ(host->selection().caret(), at(0, c.end)) << tool::ustring(c.what).c_str();
    }
}

TEST_F(CaretMotion, SelectBlockTakesTheWholeParagraph) {
    open("<p>one two</p><p>three</p>");
    host->select_block_at(at(1, 2));
    EXPECT_EQ(host->selection_start(), at(1, 0));
    EXPECT_EQ(host->selection_end(), at(1, 5));
    host->select_block_at(bookmark());
    EXPECT_EQ(host->selection_end(), at(1, 5));
}

TEST_F(CaretMotion, FindSelectsTheFirstMatchAfterTheCaret) {
    open("<p>aab</p><p>xab AB</p>");
    caret(0, 0);
    ASSERT_TRUE(host->find_text(u"ab", true));
    EXPECT_EQ(host->selection_start(), at(0, 1));
    EXPECT_EQ(host->selection_end(), at(0, 3));
    EXPECT_EQ(host->selection().caret(), at(0, 3));
    // Again: the next one, in the next paragraph.
    ASSERT_TRUE(host->find_text(u"ab", true));
    EXPECT_EQ(host->selection_start(), at(1, 1));
    // Match case finds the upper-case one only.
    ASSERT_TRUE(host->find_text(u"AB", true));
    EXPECT_EQ(host->selection_start(), at(1, 4));
    // No wrapping: nothing after it; the selection stays.
    EXPECT_FALSE(host->find_text(u"ab", true));
    EXPECT_EQ(host->selection_start(), at(1, 4));
    // A match never crosses a paragraph end; an empty text never matches.
    caret(0, 0);
    EXPECT_FALSE(host->find_text(u"bx", false));
    EXPECT_FALSE(host->find_text(u"", false));
    // Without match case AB finds ab.
    caret(0, 0);
    ASSERT_TRUE(host->find_text(u"AB", false));
    EXPECT_EQ(host->selection_start(), at(0, 1));
    EXPECT_EQ(host->selection_end(), at(0, 3));
}

TEST_F(CaretMotion, WithoutADocumentNothingMoves) {
    editor_test_host bare(100, 100);
    bare.navigate(0, false, true, true);
    EXPECT_FALSE(bare.find_text(u"a", false));
    bare.select_word_at(bookmark());
    EXPECT_FALSE(bare.selection().caret().is_valid());
}

} // namespace
