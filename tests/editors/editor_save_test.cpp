// Saving an editor view's document: to memory with the selection marked and a base URL for the
// time of the save, to a file with a byte-order mark, the file's URL and the pasted images in
// its head; saved documents loaded again (the same PNG bytes, the pasted image, the selection,
// the same HTML); and the plain-text form with its offsets.
#include "editors/editor_view.h"

#include "dom/html_tags.h"
#include "editors/plain_text.h"
#include "graphics/gool_image.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_html_writer.h"
#include "tests/graphics/image_fixtures.h"
#include "tests/richdoc/rich_tree_builders.h"
#include "tests/support/engine_environment.h"
#include "tests/support/png_io.h"
#include "tests/support/recording_editor_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The initializer registers the environment during static initialization, before the tests run.
// GoogleTest takes ownership of the object, so the pointer must not be deleted.
const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

using rubric::bookmark;

// Copies by size, not up to a zero, so binary PNG data survives. For output of save_html the
// string therefore also holds the counted zero at the end.
std::string text_of(const tool::array<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.begin()), size_t(bytes.size()));
}

// Binary mode keeps each CR LF as written, which the tests compare. A file that cannot be opened
// gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A record that changes nothing: something for the history to hold.
class nothing_action : public rubric::undo_action {
public:
    tool::ustring name() const override { return tool::ustring(u"nothing"); }
    bool undo(editor_view*) override { return true; }
    void redo(editor_view*) override {}
};

// Gives an empty string both for no image and for data of another type than PNG. Two failures
// would thus compare equal, so a test has to know that one side is a real PNG.
std::string png_of(gool::image* image) {
    if (!image) return std::string();
    tool::string mime, extension;
    tool::array<uint8_t> data = image->get_data(mime, extension);
    return mime == "image/png" ? text_of(data) : std::string();
}

// The image of the first picture in the document.
gool::image* first_picture_image(rubric::document* doc) {
    // The walk's own result is dropped: found carries the answer and stays null when there is no
    // picture, or when the picture has no image. The pointer is returned without a handle, so
    // callers keep the document's view alive while they use it.
    struct finder : rubric::dom_walk_callback {
        rubric::document* d = nullptr;
        gool::image* found = nullptr;
        bool on_node(rubric::node* n) override {
            if (n->kind() != rubric::kind_paragraph) return false;
            auto* p = static_cast<rubric::paragraph*>(n);
            for (int i = 0; i < p->char_count(); ++i) {
                // An object's character code is the number add_object returned, not text. The
                // record's flag is what tells the two apart, so it is tested before the object is
                // asked for.
                if (!p->record_ref(i).is_object()) continue;
                tool::handle<rubric::node> object = p->object_at(i);
                if (object && object->kind() == rubric::kind_picture) {
                    found = static_cast<rubric::picture*>(object.ptr())->image.image();
                    return true;
                }
            }
            return false;
        }
    } f;
    if (doc && doc->root()) (void)doc->root()->walk(f);
    return f.found;
}

class EditorSave : public ::testing::Test {
protected:
    void SetUp() override {
        doc = new rubric::document(&view, "file:///home/u/doc.html");
        rich_test::fill_body(*doc, {u"abcd", u"ef"});
        for (int i = 0; i < 2; ++i)
            doc->root()->child(i)->tag = rubric::rich_p;
        view.set_document(doc);
    }
    rubric::node* paragraph(int i) { return doc->root()->child(i); }
    // A picture of an image made in memory (a pasted one: no file, no encoded bytes yet),
    // known by its content id.
    void add_pasted_picture() {
        rubric::picture* pic = new rubric::picture();
        pic->image = doc->image_ref_of("cid:PASTE1");
        // The six pixels all differ, so a swapped row or column would show. The largest offset is
        // 2 * 40 + 1 = 81, and 0x30 + 81 = 129 still fits the lowest byte, leaving the other
        // channels and the full alpha alone.
        pasted = fixtures::make_dib32(3, 2, [](int x, int y) { return 0xFF102030u + x * 40 + y; });
        // The same name as after "cid:" above; the saves are expected to write it as the id of the
        // embedded data, which the picture's src then refers to.
        pasted->name = "PASTE1";
        pic->image.set_image(pasted);
        rubric::char_record object;
        object.set_flags(rubric::char_record::object_flag);
        // Between the letters: the paragraph becomes "e", the picture, "f". The number from
        // add_object is stored as the character, and the object flag in the record marks it as
        // one.
        static_cast<rubric::paragraph*>(paragraph(1))
            ->insert_char_at(1, char16_t(doc->add_object(pic)), object);
    }

    // Reads output of save_html under the same address as the fixture's document. The array must
    // not be empty, since one is taken off its size for the closing zero.
    static bool load(editor_view& into, const tool::array<uint8_t>& html) {
        tool::string url("file:///home/u/doc.html");
        return into.load_bytes(html.begin(), html.size() - 1, &url, true); // not the zero
    }

    // Declared before the document, which is given its address: members are destroyed in reverse
    // order, so the fixture's handles are released while the view still exists.
    recording_editor_view view;
    tool::handle<rubric::document> doc;
    tool::handle<gool::dib32> pasted;
};

TEST_F(EditorSave, SaveHtmlMarksTheSelectionAndRestoresTheBaseUrl) {
    // The first call sets anchor and caret together; the second, with true, moves only the caret.
    // The selection runs from after "a" to after "e", across the paragraph break.
    view.selection().set_caret(bookmark(paragraph(0), 1), false);
    view.selection().set_caret(bookmark(paragraph(1), 1), true);
    tool::array<uint8_t> out;
    out.push('x'); // whatever was there goes
    ASSERT_TRUE(view.save_html(out, "file:///other/", rubric::export_plain));
    ASSERT_GT(out.size(), 0);
    EXPECT_EQ(out[out.size() - 1], 0) << "a counted zero ends the text";
    // Built from a C string, so it ends before the counted zero, unlike the result of text_of.
    std::string html(reinterpret_cast<const char*>(out.begin()));
    // Searching backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(html.rfind("<html>\r\n", 0), 0u) << html;
    EXPECT_NE(html.find("<p>a<!--StartSelection-->bcd</p>\r\n  <p>e<!--EndSelection-->f</p>"),
              std::string::npos)
        << html;
    EXPECT_EQ(doc->base_url(), "file:///home/u/doc.html");
    // One pass's output only: a single head.
    EXPECT_EQ(html.find("<html>", 1), std::string::npos);
}

TEST_F(EditorSave, SaveHtmlUsesTheGivenBaseForRelativeUrls) {
    rubric::picture* pic = new rubric::picture();
    (void)pic->attributes.set(html::attr_src, tool::ustring(u"file:///other/img/p.png"));
    rubric::char_record object;
    object.set_flags(rubric::char_record::object_flag);
    static_cast<rubric::paragraph*>(paragraph(0))
        ->insert_char_at(0, char16_t(doc->add_object(pic)), object);
    tool::array<uint8_t> out;
    ASSERT_TRUE(view.save_html(out, "file:///other/page.html", rubric::export_plain));
    EXPECT_NE(text_of(out).find("<img src=\"img/p.png\"/>"), std::string::npos) << text_of(out);
    ASSERT_TRUE(view.save_html(out, "", rubric::export_plain));
    // Nothing in common with the document's folder: the URL stays absolute.
    EXPECT_NE(text_of(out).find("<img src=\"file:///other/img/p.png\"/>"), std::string::npos)
        << text_of(out);
}

TEST_F(EditorSave, SaveHtmlModeFourEmbedsThePngBytes) {
    add_pasted_picture();
    tool::array<uint8_t> out;
    ASSERT_TRUE(view.save_html(out, "", rubric::export_embed_all));
    std::string html = text_of(out);
    size_t script = html.find("<script type=\"text/base64\" content-type=\"image/png\"");
    // Must hold before the next search, which starts at this position so that the id is looked for
    // from the script element on, not in the head before it.
    ASSERT_NE(script, std::string::npos) << html;
    EXPECT_NE(html.find("id=\"PASTE1\">\r\niVBORw0KGgo", script), std::string::npos) << html;
    EXPECT_NE(html.find("<img src=\"cid:PASTE1\"/>"), std::string::npos);
}

TEST_F(EditorSave, SaveFileWritesTheMarkTheFileUrlAndThePastedImage) {
    add_pasted_picture();
    view.selection().set_caret(bookmark(paragraph(0), 1), false);
    view.selection().set_caret(bookmark(paragraph(0), 3), true);
    // Gives the history something to lose: with an empty one, the checks at the end would pass
    // even if the save left it alone.
    view.undo_history()->push(new nothing_action());
    ASSERT_TRUE(view.undo_history()->can_undo());

    // The space and the two UTF-8 bytes of the accented letter have to appear escaped in the base
    // URL, as %20 and %C3%A9. A hex escape takes in every hex digit that follows, so a letter from
    // a to f must not come directly after \xa9.
    std::string path = test_support::output_path("saved doc \xc3\xa9.html");
    ASSERT_TRUE(view.save_file(tool::ustring(path.c_str())));
    std::string bytes = read_file(path);
    EXPECT_EQ(bytes.rfind("\xef\xbb\xbf<html>\r\n  <head>\r\n", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find("Selection"), std::string::npos) << "a file save marks no selection";
    EXPECT_NE(bytes.find("<img src=\"cid:PASTE1\"/>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("id=\"PASTE1\">\r\niVBORw0KGgo"), std::string::npos) << bytes;
    // 7 + 2 + 7 = 16 characters. The file ends with the closing tag, without the zero that a
    // memory save counts.
    EXPECT_EQ(bytes.substr(bytes.size() - 16), "</body>\r\n</html>");
    // The base URL is the file's, escaped as UTF-8, from now on.
    EXPECT_EQ(doc->base_url().like("file:///*/saved%20doc%20%C3%A9.html"), true)
        << doc->base_url().c_str();
    EXPECT_FALSE(view.undo_history()->can_undo());
    EXPECT_EQ(view.undo_history()->count(), 0);
}

TEST_F(EditorSave, SaveFileThatCannotBeCreatedChangesNothing) {
    view.undo_history()->push(new nothing_action());
    // The missing folder makes creating the file fail. The base URL and the history may change
    // only once a save succeeds, hence both are checked afterwards.
    EXPECT_FALSE(view.save_file(u"/nonexistent-folder-of-the-tests/x.html"));
    EXPECT_EQ(doc->base_url(), "file:///home/u/doc.html");
    EXPECT_TRUE(view.undo_history()->can_undo());
}

TEST_F(EditorSave, ModeFourGivesTheSamePngBytes) {
    add_pasted_picture();
    std::string png = png_of(pasted);
    // Shows that png_of returned real PNG data, so the comparison after loading cannot succeed
    // with two empty strings.
    ASSERT_EQ(png.substr(1, 3), "PNG");
    tool::array<uint8_t> out;
    ASSERT_TRUE(view.save_html(out, "", rubric::export_embed_all));
    recording_editor_view other;
    ASSERT_TRUE(load(other, out));
    EXPECT_EQ(rubric::check_document(other.document()), "");
    gool::image* back = first_picture_image(other.document());
    ASSERT_NE(back, nullptr) << text_of(out);
    EXPECT_EQ(png_of(back), png);
    EXPECT_EQ(back->size(), gool::size(3, 2));
}

TEST_F(EditorSave, SaveFileAndLoadFileKeepAPastedImage) {
    add_pasted_picture();
    std::string png = png_of(pasted);
    std::string path = test_support::output_path("pasted_image_save.html");
    ASSERT_TRUE(view.save_file(tool::ustring(path.c_str())));
    recording_editor_view other;
    // Unlike load, this goes through the file itself, with its byte-order mark and its own
    // address.
    ASSERT_TRUE(other.load_file(tool::ustring(path.c_str())));
    gool::image* back = first_picture_image(other.document());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(png_of(back), png);
    // The text around the picture is there too.
    tool::array<uint8_t> again;
    ASSERT_TRUE(other.save_html(again, "", rubric::export_plain));
    EXPECT_NE(text_of(again).find("<p>abcd</p>\r\n  <p>e<img src=\"cid:PASTE1\"/>f</p>"),
              std::string::npos)
        << text_of(again);
}

TEST_F(EditorSave, MemorySaveGivesTheSelectionBack) {
    view.selection().set_caret(bookmark(paragraph(0), 1), false);
    view.selection().set_caret(bookmark(paragraph(1), 1), true);
    tool::array<uint8_t> out;
    ASSERT_TRUE(view.save_html(out, "", rubric::export_plain));
    recording_editor_view other; // without the focus
    ASSERT_TRUE(load(other, out));
    rubric::node* root = other.document()->root();
    ASSERT_NE(root, nullptr);
    // Bookmarks refer to nodes, so the expected ones are made from the loaded document's
    // paragraphs, not from the fixture's.
    EXPECT_EQ(other.selection().anchor(), bookmark(root->child(0), 1));
    EXPECT_EQ(other.selection().caret(), bookmark(root->child(1), 1));
}

TEST_F(EditorSave, ExportOfAReloadedDocumentIsWhatWasRead) {
    doc->set_title(u"T <&>");
    add_pasted_picture();
    // Both spaces go in at index 2, giving "ab", two spaces, "cd". HTML would collapse the run, so
    // one of them is expected back as &nbsp;.
    static_cast<rubric::paragraph*>(paragraph(0))->insert_char_at(2, u' ', rubric::char_record());
    static_cast<rubric::paragraph*>(paragraph(0))->insert_char_at(2, u' ', rubric::char_record());
    tool::array<uint8_t> first, second, third;
    ASSERT_TRUE(view.save_html(first, "", rubric::export_embed_all));
    // Import, export, import and export again: the two exports are the same bytes.
    recording_editor_view other, third_view;
    ASSERT_TRUE(load(other, first));
    ASSERT_TRUE(other.save_html(second, "", rubric::export_embed_all));
    ASSERT_TRUE(load(third_view, second));
    ASSERT_TRUE(third_view.save_html(third, "", rubric::export_embed_all));
    EXPECT_EQ(text_of(third), text_of(second));
    EXPECT_NE(text_of(second).find("<title>T &lt;&amp;&gt;</title>"), std::string::npos);
    EXPECT_NE(text_of(second).find("<p>ab &nbsp;cd</p>"), std::string::npos);
}

TEST(EditorPlainText, TextOffsetsAndPositions) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, ""));
    rich_test::fill_body(*doc, {u"ab", u"c"});
    rubric::node* p0 = doc->root()->child(0);
    rubric::node* p1 = doc->root()->child(1);
    rubric::visitor v(doc);

    tool::array<char16_t> text;
    rubric::collect_plain_text(v, text);
    // The break counts as two characters: a is at 0, b at 1, CR at 2, LF at 3 and c at 4. The
    // offsets below follow from this.
    EXPECT_EQ(std::u16string(text.begin(), size_t(text.size())), u"ab\r\nc");

    int o1 = -1, o2 = -1;
    ASSERT_TRUE(rubric::plain_text_offsets(v, bookmark(p0, 1), bookmark(p1, 0), o1, o2));
    EXPECT_EQ(o1, 1);
    EXPECT_EQ(o2, 4);
    EXPECT_FALSE(rubric::plain_text_offsets(v, bookmark(p0, 1), bookmark(), o1, o2));

    // Offsets and the positions they should give. The last case passes the larger offset first:
    // each result belongs to its own argument, and the two are not sorted.
    struct {
        int o1, o2;
        bookmark b1, b2;
    } cases[] = {
        {4, 4, bookmark(p1, 0), bookmark(p1, 0)},  // the position before "c"
        {2, 2, bookmark(p0, 2), bookmark(p0, 2)},  // one position for both
        {0, 99, bookmark(p0, 0), bookmark(p1, 1)}, // past the text: the last caret position
        {5, 1, bookmark(p1, 1), bookmark(p0, 1)},
    };
    for (const auto& c : cases) {
        bookmark b1, b2;
        EXPECT_TRUE(rubric::positions_at_offsets(v, c.o1, c.o2, b1, b2));
        EXPECT_EQ(b1, c.b1) << c.o1;
        EXPECT_EQ(b2, c.b2) << c.o2;
    }

    tool::array<uint8_t> utf8;
    rubric::collect_plain_text_utf8(v, utf8);
    // In this form nothing separates the paragraphs, unlike the UTF-16 text above, so the offsets
    // do not apply to it.
    EXPECT_EQ(text_of(utf8), "abc");
}

TEST(EditorPlainText, LineBreaksAndSurrogatesInText) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, ""));
    // A lone LF and a lone CR should each come out as CR LF. The last character takes two char16_t
    // units but must become one four-byte UTF-8 sequence, so the pair has to be joined before it
    // is encoded.
    rich_test::fill_body(*doc, {u"a\nb\rc\U0001F600", u""});
    // With this tag the empty second paragraph adds no line break, and the text ends with the
    // first paragraph's last character.
    doc->root()->child(1)->tag = rubric::rich_div; // not a line block
    rubric::visitor v(doc);
    tool::array<char16_t> text;
    rubric::collect_plain_text(v, text);
    EXPECT_EQ(std::u16string(text.begin(), size_t(text.size())), u"a\r\nb\r\nc\U0001F600");
    tool::array<uint8_t> utf8;
    rubric::collect_plain_text_utf8(v, utf8);
    EXPECT_EQ(text_of(utf8), "a\r\nb\r\nc\xf0\x9f\x98\x80");
    // Here the zero lies beyond the size and is not counted, whereas save_html counts its own.
    EXPECT_EQ(utf8.begin()[utf8.size()], 0) << "a zero after the last byte";
}

} // namespace
