// Character formats and typed links through the editor view: a typed address and a space make a
// link that one undo of its record takes away, never inside a link or a PRE block; font sizes
// and colours as the FONT element's attribute texts; clearing keeps links; an empty selection
// changes only the typing record; a format over several paragraphs undoes to the same bytes.
#include "editors/editing_actions.h"

#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"

#include <gtest/gtest.h>

namespace {

// Checks character formats and automatic links by reading back the inline elements on single
// characters, the records on the undo stack and the exported bytes. Tests load markup, place a
// caret or selection by paragraph index and position, then type or call format_chars_undoable with
// a numeric command. That call works on whatever is selected at that moment, so the order of
// select, format and undo matters. Each test hands its stack to undo_all_and_back at the end, so
// the expected counts are taken before that.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

class CharFormats : public edit_test::EditedView {
protected:
    // The element of the tag on the character; null when it has none.
    rubric::inline_element* element_at(int paragraph, int position, uint32_t tag) {
        // The record names its elements by reference, so the document that owns them has to
        // resolve the result.
        rubric::char_record r = para(paragraph)->char_record_at(position);
        return doc()->inline_element_of(r.element_with_tag(*doc(), tag));
    }
    // A missing element reads as "(none)" and a missing attribute as an empty text, so a failed
    // comparison tells the two apart and a null element is never dereferenced.
    std::u16string attribute(rubric::inline_element* e, uint32_t id) {
        if (!e) return u"(none)";
        tool::ustring v = e->attributes.value_or_empty(id);
        return std::u16string(v.c_str(), size_t(v.length()));
    }
};

TEST_F(CharFormats, ATypedAddressAndASpaceMakeALinkThatItsUndoTakesAway) {
    load("<html><body><p>see</p></body></html>");
    caret(0, 3);
    // "see" fills positions 0 to 2 and the typed space 3, so the 15 characters of the address
    // stand at 4 to 18, the second space at 19 and "more" from 20.
    type(u" www.example.org more");
    EXPECT_EQ(text(0), u"see www.example.org more");
    rubric::inline_element* link = element_at(0, 4, rubric::rich_a);
    ASSERT_NE(link, nullptr);
    // The scheme is added in the attribute alone; the visible text stays as typed.
    EXPECT_EQ(attribute(link, html::attr_href), u"http://www.example.org");
    // Positions 18 and 19 pin the link's end: the last letter of the address is in it, the space
    // that triggered it is not.
    EXPECT_NE(element_at(0, 18, rubric::rich_a), nullptr);
    EXPECT_EQ(element_at(0, 3, rubric::rich_a), nullptr);
    EXPECT_EQ(element_at(0, 19, rubric::rich_a), nullptr);
    EXPECT_EQ(element_at(0, 20, rubric::rich_a), nullptr);
    // The space, the address, its link, the space and "more".
    ASSERT_EQ(stack().count(), 5);
    EXPECT_EQ(stack().record_at(2)->name(), tool::ustring(u"change char style"));
    // Three undos take back "more", the space and the link in that order. The two oldest records
    // stay, which leaves the address as plain text.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(stack().undo());
    check();
    EXPECT_EQ(text(0), u"see www.example.org");
    EXPECT_EQ(element_at(0, 4, rubric::rich_a), nullptr);
    ASSERT_TRUE(stack().redo());
    EXPECT_NE(element_at(0, 4, rubric::rich_a), nullptr);
    undo_all_and_back();
}

// The first two rows type an address that would become a link in an ordinary paragraph, so the
// surroundings alone must prevent it; the third has an ordinary paragraph but no address.
TEST_F(CharFormats, NoLinkInsideALinkInPreformattedTextOrForPlainWords) {
    struct row {
        const char* html;
        int paragraph, position;
        std::u16string typed;
    } rows[] = {
        {"<html><body><pre>x</pre></body></html>", 0, 1, u"www.example.org "},
        {"<html><body><p><a href=\"a.html\">in link</a></p></body></html>", 0, 2,
         u"www.example.org "},
        {"<html><body><p>x</p></body></html>", 0, 1, u" plain words "},
    };
    for (const row& r : rows) {
        load(r.html);
        caret(r.paragraph, r.position);
        type(r.typed);
        // The link is looked for by its record's name, because the number of typing records
        // differs between rows.
        for (int i = 0; i < stack().count(); ++i)
            EXPECT_NE(stack().record_at(i)->name(), tool::ustring(u"change char style")) << r.html;
        undo_all_and_back();
    }
}

TEST_F(CharFormats, SizesAndColoursAreTheFontElementsAttributeTexts) {
    load("<html><body><p>abcdef</p></body></html>");
    select(0, 1, 0, 3);
    // The selection 1 to 3 excludes its end: characters 1 and 2 get the size and character 3 stays
    // without a FONT element.
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 520, 3));
    EXPECT_EQ(attribute(element_at(0, 1, rubric::rich_font), html::attr_size), u"3");
    EXPECT_EQ(attribute(element_at(0, 2, rubric::rich_font), html::attr_size), u"3");
    EXPECT_EQ(element_at(0, 3, rubric::rich_font), nullptr);
    // The colour's low byte is red: 0x00FF8000 holds red 00, green 80 and blue FF, which is
    // written as #0080ff.
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 518, 0x00FF8000u));
    rubric::inline_element* font = element_at(0, 1, rubric::rich_font);
    EXPECT_EQ(attribute(font, html::attr_color), u"#0080ff");
    // The colour joins the size on the character's FONT element instead of replacing it.
    EXPECT_EQ(attribute(font, html::attr_size), u"3");
    // A face name does not fit the numeric value, so it travels in the extra text argument and the
    // number is 0.
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 519, 0, tool::ustring(u"Tahoma")));
    EXPECT_EQ(attribute(element_at(0, 2, rubric::rich_font), html::attr_face), u"Tahoma");
    check();
    EXPECT_EQ(stack().count(), 3);
    undo_all_and_back();
}

TEST_F(CharFormats, ClearingKeepsLinksAndRemovingLinksKeepsTheRest) {
    load("<html><body><p><b><a href=\"x.html\">link</a> bold</b></p></body></html>");
    select(0, 0, 0, 9);
    // Command 514 strips B from the link's text and from the plain text after it, yet leaves the A
    // element.
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 514, 0));
    EXPECT_NE(element_at(0, 1, rubric::rich_a), nullptr);
    EXPECT_EQ(element_at(0, 1, rubric::rich_b), nullptr);
    EXPECT_EQ(element_at(0, 6, rubric::rich_b), nullptr);
    // The undo brings B back, so that 516 starts from both elements and can show that it removes
    // the link alone. No new selection is made, so the calls that follow rely on the old one still
    // covering the text.
    ASSERT_TRUE(stack().undo());
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 516, 0));
    EXPECT_EQ(element_at(0, 1, rubric::rich_a), nullptr);
    EXPECT_NE(element_at(0, 1, rubric::rich_b), nullptr);
    // Command 513 is given the tag itself, while 512 in the other tests is given the index that
    // add_inline_element_by_tag returned.
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 513, rubric::rich_b));
    EXPECT_EQ(element_at(0, 6, rubric::rich_b), nullptr);
    check();
    undo_all_and_back();
}

TEST_F(CharFormats, AnEmptySelectionChangesOnlyTheTypingRecord) {
    load("<html><body><p>ab</p></body></html>");
    caret(0, 1);
    int strong = doc()->add_inline_element_by_tag(rubric::rich_strong);
    // False here means that nothing was recorded, not that nothing happened: the element waits in
    // the typing record for the next typed character.
    EXPECT_FALSE(rubric::format_chars_undoable(stack(), 512, uint32_t(strong)));
    EXPECT_EQ(stack().count(), 0);
    // Adding the element to the document does not show in the export while no character uses it.
    EXPECT_EQ(exported(), start_bytes);
    EXPECT_TRUE(host->typing_record().has_element(uint16_t(strong)));
    type(u"X");
    // The X lands at position 1 and takes the waiting element; the "a" before it stays plain.
    EXPECT_NE(element_at(0, 1, rubric::rich_strong), nullptr);
    EXPECT_EQ(element_at(0, 0, rubric::rich_strong), nullptr);
    // Commands outside the table record nothing.
    select(0, 0, 0, 2);
    // Text is selected first, so the false answers come from the commands and not from an empty
    // selection. The one record on the stack is the typed X.
    EXPECT_FALSE(rubric::format_chars_undoable(stack(), 517, 12));
    EXPECT_FALSE(rubric::format_chars_undoable(stack(), 600, 0));
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();
}

TEST_F(CharFormats, AFormatOverParagraphsAndACellUndoesToTheSameBytes) {
    load("<html><body><p>first</p><ul><li>second</li></ul><p>third</p>"
         "<table><tr><td>cell</td></tr></table></body></html>");
    int em = doc()->add_inline_element_by_tag(rubric::rich_em);
    // Paragraph indexes run through lists and cells: the list item is 1, "third" is 2 and the
    // cell's text is 3. The range ends before character 3 of "third", so its characters 0 to 2 get
    // EM.
    select(0, 2, 2, 3);
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 512, uint32_t(em)));
    EXPECT_NE(element_at(0, 2, rubric::rich_em), nullptr);
    EXPECT_NE(element_at(1, 0, rubric::rich_em), nullptr);
    EXPECT_NE(element_at(2, 2, rubric::rich_em), nullptr);
    EXPECT_EQ(element_at(2, 3, rubric::rich_em), nullptr);
    select(3, 1, 3, 3);
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 520, 5));
    check();
    undo_all_and_back();
}

TEST_F(CharFormats, AMotionThatFinishesTheLinkCheckMakesTheLink) {
    load("<html><body><p>\xC3\xA9</p></body></html>"); // an e with acute: no URL character
    caret(0, 0);
    type(u"www.example.org");
    // No space has followed the address, so the link is still due at this point.
    EXPECT_EQ(element_at(0, 0, rubric::rich_a), nullptr);
    // Motion code 1 is a step left. It completes the waiting check, which adds a second record
    // after the typing.
    host->navigate(1, false, true, false);
    EXPECT_NE(element_at(0, 0, rubric::rich_a), nullptr);
    // The address covers 0 to 14; the accented letter at 15 ends it and stays outside the link.
    EXPECT_EQ(element_at(0, 15, rubric::rich_a), nullptr);
    EXPECT_FALSE(stack().link_check_pending);
    EXPECT_EQ(stack().count(), 2);
    undo_all_and_back();
}

// The cell "a" also fills the first slot of the second row, so that row has fewer cells of its own
// than the table has columns. Formatting and undoing must cope with the slot that has no cell of
// its own.
TEST_F(CharFormats, AFormatOfSelectedCellsUndoesInARowWithASpannedSlot) {
    load("<html><body><table><tr><td rowspan=\"2\">a</td><td>b</td><td>c</td></tr>"
         "<tr><td>d</td><td>e</td></tr></table></body></html>");
    // Paragraphs 1 and 4 are "b" and "e". A selection across cells becomes a cell selection, mode
    // 2, and "d" at index 3 lies inside its rectangle.
    select(1, 0, 4, 1);
    ASSERT_EQ(host->selection().mode, 2);
    int bold = doc()->add_inline_element_by_tag(rubric::rich_b);
    ASSERT_TRUE(rubric::format_chars_undoable(stack(), 512, uint32_t(bold)));
    EXPECT_NE(element_at(3, 0, rubric::rich_b), nullptr);
    check();
    undo_all_and_back();
}

} // namespace
