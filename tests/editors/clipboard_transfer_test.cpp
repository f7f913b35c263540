// The editor's clipboard through the editor view over the platform's in-process clipboard:
// copying puts "HTML Format" and CR LF text on it and pasting that elsewhere gives the same
// tree; the four paste modes; links, images (only when allowed) and preformatted paragraphs;
// a refused "HTML Format" text retried in the editor's own envelope answers the retry's
// result. After every step the invariants hold, and undoing everything gives back the loaded
// document's bytes.
#include "editors/editor_view.h"

#include "core/tool_utf.h"
#include "dom/html_tags.h"
#include "editors/editing_actions.h"
#include "graphics/gool_dib.h"
#include "platform/user32/user32_clipboard.h"
#include "richdoc/rich_dump.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_html_reader.h"
#include "tests/editors/edited_view.h"
#include "tests/support/engine_environment.h"
#include "view/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new test_support::attached_engine());

class ClipboardTransfer : public edit_test::EditedView {
protected:
    void SetUp() override { ASSERT_TRUE(html::clipboard_empty()); }
    void copy() {
        rubric::visitor v(doc());
        ASSERT_TRUE(host->visit_selection(v));
        host->copy_selection(v);
    }
    bool paste(int mode, bool images = false) {
        bool done = host->paste(host->selection().caret(), mode, images);
        check();
        return done;
    }
    // The tree without uids, which differ between documents.
    std::string tree() { return without_uids(rubric::dump(doc()->root()).c_str()); }
    static std::string without_uids(const std::string& d) {
        std::string out;
        for (size_t i = 0; i < d.size(); ++i) {
            if (d[i] != '#') {
                out += d[i];
                continue;
            }
            while (i + 1 < d.size() && d[i + 1] >= '0' && d[i + 1] <= '9')
                ++i;
        }
        return out;
    }
    std::u16string clipboard_text() {
        tool::ustring t;
        if (!html::clipboard_read_text(t)) return u"(none)";
        return std::u16string(t.c_str(), size_t(t.length()));
    }
    // The inline elements' tags over the paragraph's character.
    std::string tags_at(int paragraph, int position) {
        std::string out;
        tool::array<rubric::node_base*> found;
        int count = 0;
        doc()->inline_elements_at(at(paragraph, position), found, count);
        for (int i = 0; i < count; ++i)
            out += std::string(out.empty() ? "" : " ") + std::to_string(found[i]->tag);
        return out;
    }
};

TEST_F(ClipboardTransfer, CopiedParagraphsPasteBackAsTheSameTree) {
    // A range from inside a paragraph writes that paragraph as its text: the first one is
    // the body's implied paragraph, which reads back alike.
    load("<html><body>x<p><b>y</b></p></body></html>");
    select(0, 0, 1, 1);
    copy();
    uint32_t kinds = html::clipboard_available_formats();
    EXPECT_TRUE(kinds & 1u);
    EXPECT_TRUE(kinds & 2u);
    EXPECT_EQ(clipboard_text(), u"x\r\ny");
    tool::array<uint8_t> bytes;
    ASSERT_TRUE(html::clipboard_read_html(bytes));
    tool::string text(reinterpret_cast<const char*>(bytes.head()));
    std::string copied = tree();

    // The "HTML Format" text read back gives the same tree.
    int start_html = 0, end_html = 0, start_fragment = 0, end_fragment = 0;
    tool::string source;
    ASSERT_TRUE(rubric::parse_html_format(text, start_html, end_html, start_fragment, end_fragment,
                                          source));
    tool::handle<rubric::fragment_document> read(new rubric::fragment_document(doc(), ""));
    rich_html_reader reader(read, reinterpret_cast<const uint8_t*>(text.c_str()) + start_html,
                            end_html - start_html, rich_input_encoding::utf8);
    rubric::bookmark from, to;
    ASSERT_TRUE(import_html_fragment(reader, from, to, start_fragment - start_html,
                                     end_fragment - start_fragment));
    EXPECT_EQ(without_uids(rubric::dump(read->root()).c_str()), copied);

    // Pasted elsewhere: the first paragraph's text joins the caret's, the second follows.
    load("<html><body><p>z</p></body></html>");
    caret(0, 1);
    ASSERT_TRUE(paste(0));
    EXPECT_EQ(all_text(), u"zx|y|");
    EXPECT_FALSE(tags_at(1, 0).empty());
    EXPECT_EQ(stack().count(), 1);
    undo_all_and_back();
}

TEST_F(ClipboardTransfer, TheHtmlSourceOfASelectionGoesAsText) {
    load("<html><body><p>a<b>bc</b>d</p></body></html>");
    select(0, 1, 0, 3);
    rubric::visitor v(doc());
    ASSERT_TRUE(host->visit_selection(v));
    ASSERT_TRUE(html::clipboard_empty());
    host->copy_selection_html(v);
    std::u16string text = clipboard_text();
    // The end marker stands before the B element's end tag.
    EXPECT_EQ(text.find(u"<b>bc"), 0u) << tool::to_utf8(text.data(), int(text.size())).c_str();
    EXPECT_EQ(text.find(u"StartFragment"), std::u16string::npos);
    EXPECT_FALSE(html::clipboard_available_formats() & 2u);
}

TEST_F(ClipboardTransfer, PasteModesOfMarkup) {
    struct row {
        int mode;
        bool as_html_format; // else the markup as text
        std::u16string text;
        bool bold;
    } rows[] = {
        {0, false, u"a<b>w</b>b", false}, // text only: pasted as it is
        {3, false, u"awb", true},         // text read as HTML
        {2, true, u"awb", false},         // the clipboard's text, not its markup
        {0, true, u"awb", true},          {1, true, u"awb", true},
    };
    for (const row& r : rows) {
        load("<html><body><p>ab</p></body></html>");
        ASSERT_TRUE(html::clipboard_empty());
        if (r.as_html_format) {
            tool::string format = rubric::make_html_format_from_text("<b>w</b>");
            ASSERT_TRUE(html::clipboard_write_html_bytes(
                reinterpret_cast<const uint8_t*>(format.c_str()), format.length()));
            ASSERT_TRUE(html::clipboard_write_text(u"w", 1));
        } else {
            ASSERT_TRUE(html::clipboard_write_text(u"<b>w</b>", 8));
        }
        caret(0, 1);
        ASSERT_TRUE(paste(r.mode)) << r.mode;
        EXPECT_EQ(all_text(), r.text) << r.mode;
        if (r.text == u"awb") {
            EXPECT_EQ(tags_at(0, 1).empty(), !r.bold) << r.mode;
        }
        undo_all_and_back();
    }
}

TEST_F(ClipboardTransfer, APreformattedParagraphTakesPlainTextInModeZero) {
    load("<html><body><pre>ab</pre></body></html>");
    tool::string format = rubric::make_html_format_from_text("<b>w</b>");
    ASSERT_TRUE(html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>(format.c_str()),
                                                 format.length()));
    ASSERT_TRUE(html::clipboard_write_text(u"w", 1));
    caret(0, 1);
    ASSERT_TRUE(paste(0));
    EXPECT_EQ(all_text(), u"awb");
    EXPECT_EQ(tags_at(0, 1), "");
    undo_all_and_back();
}

TEST_F(ClipboardTransfer, ALinkPastesAsALinkNamedByItsTitle) {
    load("<html><body><p>ab</p></body></html>");
    std::u16string url = u"http://example.org/a?b=1&c=\"2\"";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_TRUE(
        SetClipboardData(html::clipboard_url_format(),
                         html::clipboard_block_of(url.data(), url.size() * 2, 2, GMEM_MOVEABLE)));
    CloseClipboard();
    caret(0, 1);
    ASSERT_TRUE(paste(0));
    EXPECT_EQ(all_text(), u"a" + url + u"b");
    std::string written = exported();
    EXPECT_NE(written.find("<a href=\"http://example.org/a?b=1&amp;c=&quot;2&quot;\">"),
              std::string::npos)
        << written;
    undo_all_and_back();
}

TEST_F(ClipboardTransfer, AnImagePastesAsACidPictureOnlyWhenAllowed) {
    load("<html><body><p>ab</p></body></html>");
    tool::handle<gool::dib32> picture(new gool::dib32(3, 2));
    ASSERT_TRUE(picture->is_valid());
    picture->clear(0x000000FFu);
    ASSERT_TRUE(html::clipboard_write_image(picture.ptr()));
    caret(0, 1);
    EXPECT_FALSE(paste(0, false));
    EXPECT_EQ(stack().count(), 0);
    ASSERT_TRUE(paste(0, true));
    rubric::node* pasted = first_of_kind(doc()->root(), rubric::kind_picture);
    ASSERT_TRUE(pasted);
    html::attribute_list attributes;
    pasted->export_attributes(attributes);
    std::string src = tool::to_utf8(attributes.value_or_empty(html::attr_src)).c_str();
    ASSERT_EQ(src.rfind("cid:", 0), 0u) << src;
    gool::image* stored = doc()->resource_by_url(tool::string(src.c_str()));
    ASSERT_TRUE(stored);
    tool::string mime, extension;
    tool::array<uint8_t> data = stored->get_data(mime, extension);
    EXPECT_EQ(std::string(mime.c_str()), "image/png");
    ASSERT_GT(data.size(), 8);
    EXPECT_EQ(data[1], 'P');
    // A second paste gets a fresh id.
    ASSERT_TRUE(paste(0, true));
    undo_all_and_back();
}

TEST_F(ClipboardTransfer, ARefusedHtmlFormatTextIsRetriedAndAnswersTheRetry) {
    load("<html><body><p>ab</p></body></html>");
    // A header whose offsets do not stand in order: the text goes in inside the editor's own
    // envelope, whose import reads the header lines as text.
    std::string bad = "Version:1.0\r\nStartHTML:00000500\r\nEndHTML:00000010\r\n"
                      "StartFragment:00000001\r\nEndFragment:00000002\r\n<b>w</b>";
    ASSERT_TRUE(html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>(bad.data()),
                                                 int(bad.size())));
    caret(0, 1);
    EXPECT_TRUE(paste(0));
    EXPECT_EQ(stack().count(), 1);
    EXPECT_NE(all_text().find(u"w"), std::u16string::npos);
    undo_all_and_back();
    // A text that gives no content either way: the answer is false and nothing is recorded.
    load("<html><body><p>ab</p></body></html>");
    std::string empty = "<!-- -->";
    ASSERT_TRUE(html::clipboard_write_html_bytes(reinterpret_cast<const uint8_t*>(empty.data()),
                                                 int(empty.size())));
    caret(0, 1);
    EXPECT_FALSE(paste(0));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

TEST_F(ClipboardTransfer, NothingUsableOnTheClipboardPastesNothing) {
    load("<html><body><p>ab</p></body></html>");
    caret(0, 1);
    EXPECT_FALSE(paste(0));
    ASSERT_TRUE(html::clipboard_write_text(u"", 0));
    EXPECT_FALSE(paste(2));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(exported(), start_bytes);
}

} // namespace
