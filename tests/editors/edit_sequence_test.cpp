// A person's editing session as pictures: a click into an empty document, "Hello world" typed,
// a drag over "world", the strong element toggled onto it and the toggle undone, one PNG after
// each step from an events file replayed by the editor test host, checked by the document and
// by pixels.
#include "tests/editors/edited_view.h"

#include "graphics/pixel_ops.h"
#include "tests/support/engine_environment.h"

#include <cstdint>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;

constexpr int width = 320, height = 60;

class EditSequence : public edit_test::EditedView {
protected:
    // The pixels of the view as painted now.
    std::vector<uint32_t> pixels() {
        gool::dib32& image = host->paint_image();
        std::vector<uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(gool::load_pixel(image.row(y) + x * 4) & 0xFFFFFFu);
        return out;
    }
    // How many pixels differ inside the columns [from, to].
    static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int from,
                         int to) {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = from < 0 ? 0 : from; x <= to && x < width; ++x)
                if (a[size_t(y * width + x)] != b[size_t(y * width + x)]) ++n;
        return n;
    }
    // What the command that toggles an inline element does with a tag until the command table
    // comes: with the tag in the typing record the tag is removed, otherwise an element of the
    // tag is made and applied.
    bool toggle_inline(uint32_t tag) {
        rubric::char_record typing = host->typing_record();
        if (typing.element_with_tag(*doc(), tag) > 0)
            return rubric::format_chars_undoable(stack(), 513, tag);
        int id = doc()->add_inline_element(tag, html::attribute_list());
        return rubric::format_chars_undoable(stack(), 512, uint32_t(id));
    }
    std::string shot(const char* name) {
        EXPECT_TRUE(host->write_png(name)) << name;
        return name;
    }
    static std::string at_point(const char* step, gool::point p) {
        return std::string(step) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
};

TEST_F(EditSequence, ClickTypeDragStrongAndUndo) {
    load("<html><body><p></p></body></html>", width, height);
    // A face a person reads, in place of the test face the fixture lays out with.
    std::u16string sheet(u"body { margin: 0; padding: 10px; font-family: \"DejaVu Sans\"; "
                         u"font-size: 24px } p { margin: 0 }");
    host->set_style_sheet_text(tool::slice<char16_t>(sheet.data(), int(sheet.size())), "");
    doc()->root()->reset_layout(true);
    host->refresh();
    host->selection().clear();
    start_bytes = exported();

    std::string error;
    ASSERT_TRUE(host->replay("down 40 20\nup 40 20\nshot edit_sequence_1_click.png\n"
                             "char Hello world\nshot edit_sequence_2_typed.png\n",
                             "edit_sequence_step", error))
        << error;
    EXPECT_EQ(text(0), u"Hello world");
    EXPECT_EQ(host->selection().caret(), at(0, 11));
    check();
    std::vector<uint32_t> typed = pixels();

    // The drag: from the middle of the w's box to past the line's end.
    gool::rect w = host->to_view_rect(para(0)->char_box_in_document(6));
    gool::rect d = host->to_view_rect(para(0)->char_box_in_document(10));
    gool::point from(w.left + 1, (w.top + w.bottom) / 2), to(d.right + 30, from.y);
    ASSERT_TRUE(host->replay(at_point("down", from) + at_point("move", to) + at_point("up", to) +
                                 "shot edit_sequence_3_dragged.png\n",
                             "edit_sequence_drag", error))
        << error;
    EXPECT_EQ(host->selection_start(), at(0, 6));
    EXPECT_EQ(host->selection_end(), at(0, 11));
    std::vector<uint32_t> dragged = pixels();
    EXPECT_GT(differing(typed, dragged, w.left, d.right), 0); // the highlight
    EXPECT_EQ(differing(typed, dragged, 0, w.left - 2), 0);
    std::string before_strong = exported();

    int records = stack().count();
    ASSERT_TRUE(toggle_inline(rubric::rich_strong));
    EXPECT_EQ(stack().count(), records + 1);
    shot("edit_sequence_4_strong.png");
    check();
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(para(0)->char_record_at(i).element_with_tag(*doc(), rubric::rich_strong) > 0,
                  i >= 6)
            << i;
    // The strong face is heavier and wider: "world" reaches further right, "Hello " is as it
    // was.
    gool::rect strong_d = host->to_view_rect(para(0)->char_box_in_document(10));
    EXPECT_GT(strong_d.right, d.right);
    std::vector<uint32_t> strong = pixels();
    EXPECT_EQ(differing(dragged, strong, 0, w.left - 2), 0);
    EXPECT_GT(differing(dragged, strong, w.left, strong_d.right), 20);

    ASSERT_TRUE(stack().undo());
    shot("edit_sequence_5_undone.png");
    check();
    EXPECT_EQ(exported(), before_strong);
    EXPECT_EQ(host->selection_start(), at(0, 6));
    EXPECT_EQ(host->selection_end(), at(0, 11));
    // The undone view is the dragged one again, pixel for pixel.
    EXPECT_EQ(differing(dragged, pixels(), 0, width - 1), 0);

    // Undoing everything gives back the empty document; redoing it the strong "world".
    undo_all_and_back();
    EXPECT_GT(para(0)->char_record_at(6).element_with_tag(*doc(), rubric::rich_strong), 0);
}

} // namespace

namespace {

// Motions and clicks between typed text: each moved caret starts a new record, the document is
// sound after every step, and undoing everything gives back the loaded bytes.
TEST_F(EditSequence, MotionsAndClicksBetweenTypingUndoBackToTheStart) {
    load("<html><body><p>one two</p><p>three</p></body></html>", width, 200);
    auto records = [this] { return stack().count(); };
    host->navigate(11, false, true, true);
    type(u" four");
    EXPECT_EQ(text(1), u"three four");
    int after_four = records();

    // Ctrl+Left at the end moves one character only (no character stands there), then to the
    // word's start.
    host->navigate(3, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(1, 9));
    host->navigate(3, false, true, true);
    EXPECT_EQ(host->selection().caret(), at(1, 6));
    type(u"x");
    EXPECT_EQ(text(1), u"three xfour");
    EXPECT_EQ(records(), after_four + 1);

    // Shift+Right three times, then typing over the selection.
    for (int i = 0; i < 3; ++i)
        host->navigate(0, true, true, true);
    EXPECT_EQ(host->selection().mode, 1);
    type(u"Z");
    EXPECT_EQ(text(1), u"three xZr");
    check();

    // A double click on "two" selects it; typing replaces it.
    gool::rect box = host->to_view_rect(para(0)->char_box_in_document(5));
    gool::point on_two((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    std::string error;
    std::string click = std::to_string(on_two.x) + " " + std::to_string(on_two.y) + "\n";
    ASSERT_TRUE(host->replay("down " + click + "up " + click + "dclick " + click + "char 2\n",
                             "edit_sequence_dclick", error))
        << error;
    EXPECT_EQ(text(0), u"one 2");
    check();

    // Down from the document's start, at the remembered column, and a word found and replaced.
    host->navigate(10, false, true, true);
    host->navigate(7, false, true, true);
    type(u"!");
    EXPECT_EQ(text(1), u"!three xZr");
    host->navigate(10, false, true, true);
    ASSERT_TRUE(host->find_text(u"XZ", false));
    type(u"y");
    EXPECT_EQ(text(1), u"!three yr");
    undo_all_and_back();
}

} // namespace
