// An editing session as a person makes it, replayed from an events file through the editor
// view's key and mouse handling, with a PNG after every step to look at: two words typed, the
// second selected with Shift+Left and made bold, the paragraph made a bulleted list, the small
// table selected and copied, pasted at the end, and the last three edits undone.
#include "editors/editor_view.h"
#include "richdoc/rich_check.h"
#include "tests/editors/editor_fixture.h"
#include "tests/support/engine_environment.h"
#include "tests/support/rich_export.h"
#include "view/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

class KeySequence : public editor_fixture::laid_out_editor {
protected:
    // Replays the steps as one part of the session; its PNGs are named after the part.
    void replay(const std::string& steps, const std::string& part) {
        std::string error;
        std::string prefix = "key_sequence_" + std::to_string(getpid()) + "_" + part;
        ASSERT_TRUE(host->replay(steps, prefix, error)) << error;
        tool::string broken = host->check_document();
        EXPECT_TRUE(broken.is_empty()) << part << ": " << broken.c_str();
    }
    std::u16string text_of(rubric::node* n) {
        rubric::paragraph* p = static_cast<rubric::paragraph*>(n);
        return std::u16string(p->chars().head(), size_t(p->char_count()));
    }
    int tables() {
        int n = 0;
        rubric::node* body = host->document()->root();
        for (int i = 0; i < body->child_count(); ++i)
            if (body->child(i)->kind() == rubric::kind_table) ++n;
        return n;
    }
    // "x y" of a host point.
    static std::string xy(gool::point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
};

TEST_F(KeySequence, TypingFormattingCopyingAPastedTableAndUndoInPictures) {
    (void)html::clipboard_empty();
    // Set in a face a person reads (the test face draws boxes).
    open_with_sheet("<p>Title</p><table border=\"1\"><tr><td>ab</td><td>cd</td></tr><tr><td>ef</td>"
                    "<td>gh</td></tr></table><p>end</p>",
                    u"body { margin: 8px; font-family: \"DejaVu Sans\"; font-size: 16px } "
                    u"p { margin: 4px 0 } td { padding: 4px; font-family: \"DejaVu Sans\"; "
                    u"font-size: 16px }",
                    320, 240);
    std::string start = test_support::export_plain(host->document());
    caret(0, 5);
    rubric::document* doc = host->document();

    replay("char  two words\n"
           "key left shift\nkey left shift\nkey left shift\nkey left shift\nkey left shift\n"
           "key b ctrl\n"
           "key 110 ctrl\n",
           "format");
    recollect();
    EXPECT_EQ(text_of(para(0)), u"Title two words");
    EXPECT_EQ(para(0)->tag, uint32_t(rubric::rich_li));
    EXPECT_EQ(para(0)->parent()->tag, uint32_t(rubric::rich_ul));
    rubric::paragraph* first = static_cast<rubric::paragraph*>(para(0));
    EXPECT_NE(first->char_record_at(10).element_with_tag(*doc, rubric::rich_strong), 0);
    EXPECT_EQ(first->char_record_at(9).element_with_tag(*doc, rubric::rich_strong), 0);

    // The table from its first cell to its last, by the mouse; then copied.
    replay("down " + xy(point_of(1, 0)) + "\nmove " + xy(point_of(4, 1)) + "\nup " +
               xy(point_of(4, 1)) + "\nkey c ctrl\n",
           "copy");
    EXPECT_EQ(host->selection().mode, 2);
    EXPECT_NE(html::clipboard_available_formats() & 2, 0u);

    // A click after the last word, and the table pasted there.
    gool::point end_point = point_of(5, 2);
    end_point.x += 12;
    replay("down " + xy(end_point) + "\nup " + xy(end_point) + "\nkey v ctrl\n", "paste");
    EXPECT_EQ(tables(), 2);

    replay("key z ctrl\nkey z ctrl\nkey z ctrl\n", "undo");
    EXPECT_EQ(tables(), 1);
    recollect();
    EXPECT_EQ(text_of(para(0)), u"Title two words");
    EXPECT_EQ(para(0)->parent()->kind(), rubric::kind_body);
    EXPECT_EQ(static_cast<rubric::paragraph*>(para(0))->char_record_at(10).element_with_tag(
                  *doc, rubric::rich_strong),
              0);
    EXPECT_EQ(host->written.size(), 18u);
    // The typing is what is left to undo: a record for the first space and one for each word.
    EXPECT_EQ(host->undo_history()->position(), 3);
    while (host->undo_history()->can_undo())
        ASSERT_TRUE(host->undo_history()->undo());
    EXPECT_EQ(test_support::export_plain(host->document()), start);
}

} // namespace
