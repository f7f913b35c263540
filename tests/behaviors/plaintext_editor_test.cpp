// The plain-text editor on text areas in a window view: a bare TEXTAREA's size from the width
// of "a" and the line height, "rows" 0 leaving the height to layout, the text mode from
// "wrap", the value as plain text, drops that carry only HTML refused, the text-box methods by
// name and the baseline.
#include "tests/behaviors/behavior_fixtures.h"

#include "core/tool_utf.h"
#include "dom/html_state.h"
#include "editors/plaintext_editor.h"
#include "graphics/gool_surface.h"
#include "view/clipboard/clipboard_data.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using behavior_test::behavior_window;
using html::block;

// Loads small pages into the fixture's window and questions the plain-text editor attached to a
// text area found by id. Expected sizes are worked out from the same measuring surface and from
// the edges of the editor's own root, so no expected size is tied to one installed font. The
// method test is one long sequence on a single text area: its selection, text and undo history
// carry over from call to call, so its steps cannot be reordered.
class PlaintextEditor : public behavior_window {
protected:
    // Gives null both when the id is missing and when the element's editor is of another kind,
    // because the cast is checked. Tests that call straight through the result rely on the page
    // holding a text area of that name.
    plaintext_editor* editor_of(const char* name) {
        block* e = id(name);
        return e ? dynamic_cast<plaintext_editor*>(e->find_editor_behavior()) : nullptr;
    }
};

// The line break in the soft area is a bare LF here, while the value read back has CR LF.
const char areas_page[] =
    "<html><head><style>body { margin: 0; font: 13px Tahoma }</style></head><body>"
    "<textarea id=bare></textarea><textarea id=none rows=0></textarea>"
    "<textarea id=off wrap=off></textarea><textarea id=soft wrap=soft>two\nlines</textarea>"
    "</body></html>";

TEST_F(PlaintextEditor, ABareTextAreaMeasuresTwentyCharactersByTwoLines) {
    load(areas_page);
    plaintext_editor* ed = editor_of("bare");
    ASSERT_NE(ed, nullptr);
    EXPECT_STREQ(ed->name().c_str(), "plaintext");
    EXPECT_EQ(ed->class_number(), 10);
    block* e = id("bare");
    gool::surface* s = html::ctl::measure_surface(v(), e);
    ASSERT_NE(s, nullptr);
    int32_t line = 0, ascent = 0;
    s->font_metrics(line, ascent);
    rubric::body* root = ed->document()->root();
    int width = 0, height = 0;
    ASSERT_TRUE(ed->min_intrinsic_width(v(), e, width));
    // With an "a" 6 pixels wide this is 120 plus the left and right edges. The edges are those of
    // the editor's own document root, not of the element's box.
    EXPECT_EQ(width, s->text_width(u"a", 1) * 20 + root->left_edge() + root->right_edge());
    ASSERT_TRUE(ed->max_intrinsic_height(v(), e, height));
    // Two line heights and one extra pixel: a line of 16 gives 33 before the top and bottom edges
    // are added.
    EXPECT_EQ(height, line * 2 + 1 + root->top_edge() + root->bottom_edge());
    // Rows 0: the height is left to the layout.
    EXPECT_FALSE(editor_of("none")->max_intrinsic_height(v(), id("none"), height));
}

TEST_F(PlaintextEditor, WrapOffGivesModeOneAndAnythingElseTwo) {
    load(areas_page);
    EXPECT_EQ(editor_of("off")->text_mode(), 1);
    EXPECT_EQ(editor_of("soft")->text_mode(), 2);
    EXPECT_EQ(editor_of("bare")->text_mode(), 2);
}

TEST_F(PlaintextEditor, TheValueIsThePlainText) {
    load(areas_page);
    plaintext_editor* ed = editor_of("soft");
    tool::value value;
    ASSERT_TRUE(ed->get_value(v(), id("soft"), value));
    EXPECT_EQ(tool::to_utf8(value.get_string()), tool::string("two\r\nlines"));
}

TEST_F(PlaintextEditor, ADropOfHtmlOnlyIsRefused) {
    load(areas_page);
    block* e = id("bare");
    // The handle keeps the data alive while the event works with a bare pointer to it.
    tool::handle<html::clipboard::data> html_only(new html::clipboard::data());
    html_only->add_item(new html::clipboard::html_item("<b>x</b>", 8));
    html::event_exchange enter(e, html::X_DRAG_ENTER, 1, html_only.ptr(), 10, 10);
    EXPECT_FALSE(editor_of("bare")->on_exchange(v(), e, enter));
    tool::handle<html::clipboard::data> text(new html::clipboard::data());
    text->add_item(new html::clipboard::text_item(u"x", 1));
    // The same event at the same point is taken once the data holds text, so the refusal above
    // hangs on the kind of data alone.
    html::event_exchange text_enter(e, html::X_DRAG_ENTER, 1, text.ptr(), 10, 10);
    EXPECT_TRUE(editor_of("bare")->on_exchange(v(), e, text_enter));
}

using behavior_test::call;

TEST_F(PlaintextEditor, TextBoxMethodsSelectInsertAndAppend) {
    load(areas_page);
    block* e = id("soft");
    // Far past the end of the text. The selection end read back below is 10, so the offset is cut
    // to the text's length.
    tool::value whole = tool::value::make_int(0x0FFFFFFF);
    // Offsets pass through the plain text; setSelection needs both arguments.
    EXPECT_EQ(call(v(), e, "setSelection", {tool::value::make_int(1)}), "unhandled");
    EXPECT_EQ(call(v(), e, "setSelection", {tool::value::make_int(0), whole}), "untouched");
    EXPECT_EQ(call(v(), e, "selectionStart"), "0");
    EXPECT_EQ(call(v(), e, "selectionText"), "two\r\nlines");
    // CR and LF take one offset each: 3 for "two", 2 for the break and 5 for "lines".
    EXPECT_EQ(call(v(), e, "selectionEnd"), std::to_string(10));
    // The end offset is exclusive: 1 to 3 covers "wo" and stops before the CR.
    EXPECT_EQ(call(v(), e, "setSelection", {tool::value::make_int(1), tool::value::make_int(3)}),
              "untouched");
    EXPECT_EQ(call(v(), e, "selectionStart"), "1");
    EXPECT_EQ(call(v(), e, "selectionEnd"), "3");
    EXPECT_EQ(call(v(), e, "selectionText"), "wo");
    // Reading the selected text takes no argument; with one, the call is refused and does not
    // replace the selection.
    EXPECT_EQ(call(v(), e, "selectionText", {tool::value::make_int(1)}), "unhandled");
    // insertText replaces the selection as one undo step and focuses the element.
    EXPECT_EQ(call(v(), e, "insertText", {tool::value::make_string(u"X")}), "true");
    EXPECT_TRUE(e->state.has(html::STATE_FOCUS));
    tool::value value;
    ASSERT_TRUE(editor_of("soft")->get_value(v(), e, value));
    // Offsets 1 to 3 gave way to the X, so "two" became "tX" and the second line is unchanged.
    EXPECT_EQ(tool::to_utf8(value.get_string()), tool::string("tX\r\nlines"));
    EXPECT_EQ(call(v(), e, "selectionText"), "");
    // appendText goes to the end first; numbers are converted to text.
    EXPECT_EQ(call(v(), e, "appendText", {tool::value::make_int(42)}), "true");
    ASSERT_TRUE(editor_of("soft")->get_value(v(), e, value));
    EXPECT_EQ(tool::to_utf8(value.get_string()), tool::string("tX\r\nlines42"));
    // Takes back the appended 42 alone. The earlier X stays, which shows that the two insertions
    // are separate undo steps.
    ASSERT_TRUE(editor_of("soft")->undo_history()->undo());
    ASSERT_TRUE(editor_of("soft")->get_value(v(), e, value));
    EXPECT_EQ(tool::to_utf8(value.get_string()), tool::string("tX\r\nlines"));
    // moveCaretTo by a motion name, extending on request; an unknown name moves nothing.
    EXPECT_EQ(call(v(), e, "moveCaretTo",
                   {tool::value::make_string(u"doc-start"), tool::value::make_bool(false)}),
              "untouched");
    EXPECT_EQ(call(v(), e, "selectionStart"), "0");
    EXPECT_EQ(call(v(), e, "moveCaretTo",
                   {tool::value::make_string(u"next-word"), tool::value::make_bool(true)}),
              "untouched");
    // Compared with 0 rather than an exact offset, so the test does not fix where a word motion
    // stops.
    EXPECT_NE(call(v(), e, "selectionEnd"), "0");
    EXPECT_EQ(call(v(), e, "moveCaretTo",
                   {tool::value::make_string(u"sideways"), tool::value::make_bool(false)}),
              "unhandled");
    // Without an undo stack (read-only) the insertions are not handled.
    editor_of("soft")->drop_undo_stack();
    EXPECT_EQ(call(v(), e, "insertText", {tool::value::make_string(u"Y")}), "unhandled");
    EXPECT_EQ(call(v(), e, "appendText", {tool::value::make_string(u"Y")}), "unhandled");
}

TEST_F(PlaintextEditor, TheBaselineIsTheTopEdgesAndTheAscent) {
    load("<html><body style='margin:0'><textarea id=t style='margin-top:3px; border:2px solid; "
         "padding:4px'></textarea></body></html>");
    block* e = id("t");
    gool::surface* s = html::ctl::measure_surface(v(), e);
    ASSERT_NE(s, nullptr);
    int32_t line = 0, ascent = 0;
    s->font_metrics(line, ascent);
    int baseline = 0;
    ASSERT_TRUE(editor_of("t")->baseline(v(), e, baseline));
    // The top margin, border and padding add 9, so an ascent of 11 would give a baseline of 20,
    // counted from the outer edge of the margin.
    EXPECT_EQ(baseline, 3 + 2 + 4 + ascent);
}

} // namespace
