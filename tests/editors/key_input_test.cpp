// The key table, the input method's composition and the numbered commands through the editor
// view's on_key and execute: what each key does to the document and the selection, what it
// answers, and that its edits undo back to the loaded bytes.
#include "editors/editor_commands.h"
#include "editors/editor_view.h"
#include "platform/user32/user32_input.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"
#include "view/clipboard/clipboard.h"
#include "view/html_event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;

constexpr int ctrl = 1, shift = 2, alt = 4;
constexpr int32_t no_cursor = int32_t(0x80000000);

class KeyInput : public edit_test::EditedView {
protected:
    bool key(int code, int state = 0) {
        bool answer = host->on_key(html::KEY_DOWN, code, state, no_cursor, nullptr, 0);
        check();
        return answer;
    }
    bool typed(char16_t c, int state = 0) {
        bool answer = host->on_key(html::KEY_CHAR, c, state, no_cursor, nullptr, 0);
        check();
        return answer;
    }
    bool ime(int code, const std::u16string& text, int32_t cursor) {
        bool answer = host->on_key(code, 0, 0, cursor, text.data(), int(text.size()));
        check();
        return answer;
    }
    // Whether the character carries an inline element of the tag.
    bool has_tag(int paragraph, int position, uint32_t tag) {
        return para(paragraph)->char_record_at(position).element_with_tag(*doc(), tag) != 0;
    }
};

TEST_F(KeyInput, CtrlBTwiceTogglesStrong) {
    load("<html><body><p>one two</p></body></html>");
    select(0, 0, 0, 3);
    EXPECT_TRUE(key('B', ctrl));
    EXPECT_TRUE(has_tag(0, 0, rubric::rich_strong));
    EXPECT_TRUE(has_tag(0, 2, rubric::rich_strong));
    EXPECT_FALSE(has_tag(0, 3, rubric::rich_strong));
    EXPECT_TRUE(key('B', ctrl));
    EXPECT_FALSE(has_tag(0, 0, rubric::rich_strong));
    EXPECT_EQ(stack().count(), 2);
    undo_all_and_back();
}

TEST_F(KeyInput, CtrlBackspaceDeletesToThePreviousWordStartOrRemovesLinks) {
    load("<html><body><p>one two three</p></body></html>");
    caret(0, 8);
    EXPECT_TRUE(key(VK_BACK, ctrl));
    EXPECT_EQ(text(0), u"one three");
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();

    load("<html><body><p>see <a href=\"http://x.org/\">link</a> here</p></body></html>");
    ASSERT_TRUE(has_tag(0, 5, rubric::rich_a));
    select(0, 0, 0, 13);
    EXPECT_TRUE(key(VK_BACK, ctrl));
    EXPECT_EQ(text(0), u"see link here");
    EXPECT_FALSE(has_tag(0, 5, rubric::rich_a));
    undo_all_and_back();
}

TEST_F(KeyInput, EnterKeys) {
    load("<html><body><p>abcd</p></body></html>");
    caret(0, 2);
    EXPECT_TRUE(key(VK_RETURN, shift));
    EXPECT_EQ(text(0), u"ab\rcd");
    EXPECT_EQ(paragraphs().size(), 1u);
    EXPECT_FALSE(key(VK_RETURN, ctrl));
    EXPECT_EQ(text(0), u"ab\rcd");
    EXPECT_TRUE(key(VK_RETURN));
    EXPECT_EQ(all_text(), u"ab\r|cd");
    undo_all_and_back();
}

TEST_F(KeyInput, CharactersThatAreTypedAndThoseThatAreNot) {
    load("<html><body><p>ab</p></body></html>");
    caret(0, 2);
    EXPECT_FALSE(typed(u'\t'));
    EXPECT_FALSE(typed(u'\r'));
    EXPECT_FALSE(typed(u'x', ctrl));
    EXPECT_EQ(text(0), u"ab");
    EXPECT_TRUE(typed(u'x', ctrl | alt));
    EXPECT_TRUE(typed(u'y'));
    EXPECT_EQ(text(0), u"abxy");
    undo_all_and_back();
    std::string typed_bytes = exported();
    host->drop_undo_stack();
    EXPECT_FALSE(typed(u'z'));
    // Backspace and Delete answer true in a view that is not editable, Enter and Insert false.
    EXPECT_TRUE(key(VK_BACK));
    EXPECT_TRUE(key(VK_DELETE));
    EXPECT_FALSE(key(VK_RETURN));
    EXPECT_FALSE(key(VK_INSERT, shift));
    EXPECT_EQ(exported(), typed_bytes);
}

TEST_F(KeyInput, CtrlASelectsAllAndAnswersFalse) {
    load("<html><body><p>one</p><p>two</p></body></html>");
    caret(0, 1);
    EXPECT_FALSE(host->can_select_all());
    select(0, 1, 1, 2);
    EXPECT_TRUE(host->can_select_all());
    EXPECT_FALSE(key('A', ctrl));
    ASSERT_EQ(host->selection().mode, 1);
    EXPECT_EQ(host->selection_start(), at(0, 0));
    EXPECT_EQ(host->selection_end(), at(1, 3));
    EXPECT_FALSE(host->can_select_all());
    EXPECT_FALSE(host->execute(263, 0, 0));
}

TEST_F(KeyInput, NavigationKeysAndShiftTestedApart) {
    load("<html><body><p>one two three</p></body></html>");
    caret(0, 8);
    EXPECT_TRUE(key(VK_LEFT, ctrl | shift));
    EXPECT_EQ(host->selection_start(), at(0, 4));
    EXPECT_EQ(host->selection_end(), at(0, 8));
    EXPECT_TRUE(key(VK_HOME, ctrl));
    EXPECT_EQ(host->selection().mode, 0);
    EXPECT_EQ(host->selection().caret(), at(0, 0));
    EXPECT_TRUE(key(VK_RIGHT, shift));
    EXPECT_EQ(host->selection_end(), at(0, 1));
    EXPECT_TRUE(key(VK_END));
    EXPECT_EQ(host->selection().caret(), at(0, 13));
    EXPECT_FALSE(key(VK_F5));
    EXPECT_FALSE(key('Q', ctrl));
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(KeyInput, ACompositionWithItsCursorAndThenItsResult) {
    load("<html><body><p>ab</p></body></html>");
    caret(0, 1);
    EXPECT_TRUE(ime(3, u"xyz", 1));
    EXPECT_EQ(text(0), u"axyzb");
    EXPECT_EQ(host->selection().caret(), at(0, 2));
    EXPECT_TRUE(para(0)->char_record_at(1).words[2] & rubric::char_record::underline_mark);
    EXPECT_EQ(stack().count(), 0);
    // A changed composition replaces the shown one.
    EXPECT_TRUE(ime(3, u"xy", no_cursor));
    EXPECT_EQ(text(0), u"axyb");
    EXPECT_EQ(host->selection().caret(), at(0, 3));
    EXPECT_TRUE(ime(4, u"XY", no_cursor));
    EXPECT_EQ(text(0), u"aXYb");
    EXPECT_FALSE(para(0)->char_record_at(1).words[2] & rubric::char_record::underline_mark);
    EXPECT_EQ(host->selection().caret(), at(0, 3));
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();
}

TEST_F(KeyInput, EngineKeyEventsCarryTheirCodesAndTheComposition) {
    load("<html><body><p>ab</p></body></html>");
    caret(0, 1);
    html::event_key down(nullptr, html::KEY_DOWN, VK_RIGHT, 0);
    EXPECT_TRUE(host->on_key(down));
    EXPECT_EQ(host->selection().caret(), at(0, 2));
    html::event_key typed_key(nullptr, html::KEY_CHAR, 'c', 0);
    EXPECT_TRUE(host->on_key(typed_key));
    html::event_key shown(nullptr, 3, 0, 0);
    std::u16string composed(u"de");
    shown.composition_text = tool::slice<char16_t>(composed.data(), int(composed.size()));
    shown.composition_cursor = 0;
    EXPECT_TRUE(host->on_key(shown));
    EXPECT_EQ(text(0), u"abcde");
    EXPECT_EQ(host->selection().caret(), at(0, 3));
    html::event_key result(nullptr, 4, 0, 0);
    result.composition_text = tool::slice<char16_t>(composed.data(), 1);
    EXPECT_TRUE(host->on_key(result));
    EXPECT_EQ(text(0), u"abcd");
    undo_all_and_back();
}

TEST_F(KeyInput, ACompositionOverASelectionDeletesItFirst) {
    load("<html><body><p>abcd</p></body></html>");
    select(0, 1, 0, 3);
    EXPECT_TRUE(ime(3, u"k", no_cursor));
    EXPECT_EQ(text(0), u"akd");
    EXPECT_TRUE(ime(4, u"K", no_cursor));
    EXPECT_EQ(text(0), u"aKd");
    undo_all_and_back();
}

TEST_F(KeyInput, BackspaceWithACellSelectionMergesAndTheTableCommands) {
    const char* grid = "<html><body><p>x</p><table><tr><td>a</td><td>b</td></tr><tr><td>c</td>"
                       "<td>d</td></tr></table></body></html>";
    load(grid);
    rubric::table* t = static_cast<rubric::table*>(para(1)->ancestor_of_kind(rubric::kind_table));
    host->selection().select_cells(t, 0, 0, 0, 1);
    EXPECT_TRUE(key(VK_BACK));
    // The two cells are one with both contents.
    EXPECT_EQ(all_text(), u"x|a|b|c|d");
    EXPECT_EQ(para(1)->parent(), para(2)->parent());
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();

    // Ctrl+3 and Ctrl+4 insert a column before and after; command 1799 removes the table.
    load(grid);
    t = static_cast<rubric::table*>(para(1)->ancestor_of_kind(rubric::kind_table));
    caret(1, 0);
    EXPECT_TRUE(key('4', ctrl));
    EXPECT_EQ(t->column_count(), 3);
    host->selection().select_cells(t, 0, 0, 0, 0);
    EXPECT_TRUE(host->execute(1799, 0, 0));
    EXPECT_EQ(all_text(), u"x");
    EXPECT_FALSE(host->execute(1799, 0, 0));
    EXPECT_EQ(stack().count(), 2);
    undo_all_and_back();
}

TEST_F(KeyInput, KeypadKeysFormatBlocks) {
    load("<html><body><p>one</p></body></html>");
    caret(0, 1);
    EXPECT_TRUE(key(VK_DECIMAL, ctrl));
    EXPECT_EQ(para(0)->tag, uint32_t(rubric::rich_li));
    EXPECT_EQ(para(0)->parent()->tag, uint32_t(rubric::rich_ul));
    EXPECT_TRUE(key(VK_NUMPAD0 + 7, ctrl));
    EXPECT_TRUE(key(VK_NUMPAD0 + 2, ctrl));
    EXPECT_EQ(para(0)->tag, uint32_t(rubric::rich_h2));
    undo_all_and_back();
}

// The fragment's blocks go in beside the blank document's empty paragraph, which stays: undo
// takes them out again and gives the blank document back.
TEST_F(KeyInput, APasteWithoutTablesAtAnEmptyParagraphOrAParagraphsStartUndoesToIt) {
    for (bool blank : {true, false}) {
        load("<html><body><p>%</p></body></html>");
        if (blank) host->load_blank();
        start_bytes = exported();
        caret(0, 0);
        std::string html = "<table><tr><td></td><td>c</td></tr></table><p></p>";
        tool::array<uint8_t> bytes = html::clipboard_html_format_text(
            reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), false);
        ASSERT_TRUE(html::clipboard_write_html_bytes(bytes.head(), bytes.size()));
        ASSERT_TRUE(host->execute(266, 0, 0));
        check();
        EXPECT_EQ(doc()->root()->child_count(), 3) << blank;
        EXPECT_EQ(stack().count(), 1);
        ASSERT_TRUE(stack().undo());
        check();
        EXPECT_EQ(exported(), start_bytes) << blank;
        undo_all_and_back();
    }
}

// The empty paragraph of a block quote takes the pasted table and text: undo gives the
// paragraph back in its quote, and the indent's undo after it finds the quote.
TEST_F(KeyInput, APasteIntoAnIndentedEmptyParagraphUndoesToTheQuote) {
    load("<html><body><p>a</p></body></html>");
    host->load_blank();
    start_bytes = exported();
    caret(0, 0);
    EXPECT_TRUE(key(VK_ADD, ctrl));
    std::string indented = exported();
    std::string html = "<table><tr><td>aaa</td><td>c</td></tr></table><p>aaa</p>";
    tool::array<uint8_t> bytes = html::clipboard_html_format_text(
        reinterpret_cast<const uint8_t*>(html.data()), int(html.size()), false);
    ASSERT_TRUE(html::clipboard_write_html_bytes(bytes.head(), bytes.size()));
    EXPECT_TRUE(key('V', ctrl));
    EXPECT_EQ(stack().count(), 2);
    ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(exported(), indented);
    undo_all_and_back();
}

TEST_F(KeyInput, CommandsThatCannotApplyAnswerFalse) {
    load("<html><body><p>Abc abc</p></body></html>");
    EXPECT_FALSE(host->execute(12345, 0, 0));
    EXPECT_FALSE(host->execute(256, 0, 0));
    EXPECT_FALSE(host->execute(259, 0, 0));
    host->selection().clear();
    EXPECT_FALSE(host->execute(769, 0, reinterpret_cast<intptr_t>(u"x")));
    EXPECT_FALSE(host->on_key(html::KEY_CHAR, 'x', 0, no_cursor, nullptr, 0));
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(KeyInput, FindMatchesCaseAsAsked) {
    load("<html><body><p>Abc abc</p></body></html>");
    host->selection().clear();
    const char16_t* what = u"ABC";
    ASSERT_TRUE(host->execute(768, 0, reinterpret_cast<intptr_t>(what)));
    EXPECT_EQ(host->selection_start(), at(0, 0));
    caret(0, 1);
    EXPECT_FALSE(host->execute(768, 32, reinterpret_cast<intptr_t>(what)));
    ASSERT_TRUE(host->execute(768, 32, reinterpret_cast<intptr_t>(u"abc")));
    EXPECT_EQ(host->selection_start(), at(0, 4));
}

TEST_F(KeyInput, ReplacingTheSelectionAndInsertingAtTheCaret) {
    load("<html><body><p>one <b>bold</b> two</p></body></html>");
    select(0, 4, 0, 8);
    ASSERT_TRUE(host->execute(769, 0, reinterpret_cast<intptr_t>(u"BOLD")));
    EXPECT_EQ(text(0), u"one BOLD two");
    EXPECT_NE(para(0)->char_record_at(4).element(1), 0);
    caret(0, 0);
    ASSERT_TRUE(host->execute(769, 0, reinterpret_cast<intptr_t>(u"> ")));
    EXPECT_EQ(text(0), u"> one BOLD two");
    undo_all_and_back();
}

TEST_F(KeyInput, TheCommandNamesAreMadeOnce) {
    EXPECT_EQ(editor_commands::command_count, 31);
    const editor_commands::named_command* strong =
        editor_commands::find(tool::ustring(u"richtext:strong"));
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(strong->command, 517);
    EXPECT_EQ(strong->argument, int(rubric::rich_strong));
    const editor_commands::named_command* split =
        editor_commands::find(tool::ustring(u"richtext:split-cells-by-cols"));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->command, 1794);
    EXPECT_EQ(editor_commands::find(tool::ustring(u"richtext:nothing")), nullptr);
    // The same string each time.
    EXPECT_EQ(editor_commands::atom_at(0).c_str(), editor_commands::atom_at(0).c_str());
}

} // namespace
