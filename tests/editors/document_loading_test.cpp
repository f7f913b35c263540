// Loading an editor view's document: byte-order marks, UTF-16 without one, odd lengths, the
// ANSI path with windows-1252 bytes, files, the answers of load and load_bytes, the blank
// document after a failed import, and the selection put back from saved markers.
#include "editors/editor_view.h"

#include "core/tool_utf.h"
#include "graphics/pixel_ops.h"
#include "richdoc/rich_check.h"
#include "tests/support/editor_test_host.h"
#include "tests/support/png_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iconv.h>
#include <string>

namespace {

std::string first_text(editor_view& view) {
    rubric::node* n = view.document() ? view.document()->root() : nullptr;
    while (n && n->kind() != rubric::kind_paragraph)
        n = n->child(0);
    if (!n) return "<none>";
    auto* p = static_cast<rubric::paragraph*>(n);
    return tool::to_utf8(p->chars().head(), p->char_count()).c_str();
}

bool load(editor_view& view, const std::string& bytes, bool utf8 = false) {
    return view.load("file:///tmp/loading.htm", reinterpret_cast<const uint8_t*>(bytes.data()),
                     int(bytes.size()), utf8);
}

std::string utf16(const std::u16string& text, bool big_endian) {
    std::string out;
    for (char16_t c : text) {
        char high = char(c >> 8), low = char(c & 0xFF);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    }
    return out;
}

std::string windows1252_as_utf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    std::string out(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size(), out_left = out.size();
    char* to = out.data();
    EXPECT_NE(iconv(cd, &in, &in_left, &to, &out_left), size_t(-1));
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

struct encoding_case {
    const char* name;
    std::string bytes;
    bool utf8_flag;
    const char* text;
};

} // namespace

TEST(DocumentLoading, Encodings) {
    const std::u16string page = u"<p>d\u00e9j\u00e0 \u4e2d</p>";
    const encoding_case cases[] = {
        {"UTF-8 mark, flag off", "\xEF\xBB\xBF<p>d\xc3\xa9j\xc3\xa0</p>", false,
         "d\xc3\xa9j\xc3\xa0"},
        {"UTF-16LE mark", "\xFF\xFE" + utf16(page, false), false,
         "d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad"},
        {"UTF-16BE mark", "\xFE\xFF" + utf16(page, true), false, "d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad"},
        {"UTF-16LE without mark", utf16(u"<p>plain words</p>", false), false, "plain words"},
        {"UTF-16BE without mark", utf16(u"<p>plain words</p>", true), false, "plain words"},
        // An odd length is never UTF-16, even after a mark: the bytes are 8-bit text, whose
        // first zero byte ends the input.
        {"odd length", "\xFF\xFE" + utf16(u"<p>x</p>", false) + "!", false, "\xc3\xbf\xc3\xbe"},
        // Zero bytes at one parity in a few pairs only: not UTF-16 (the zero ends the input).
        {"short ANSI", std::string("a\0b\0c\0defg", 10), false, "a"},
        {"ANSI text", "<p>plain</p>", false, "plain"},
        {"UTF-8 flag", "<p>d\xc3\xa9j\xc3\xa0</p>", true, "d\xc3\xa9j\xc3\xa0"},
    };
    for (const encoding_case& c : cases) {
        editor_test_host view(300, 200);
        static_cast<void>(load(view, c.bytes, c.utf8_flag));
        EXPECT_EQ(first_text(view), c.text) << c.name;
        EXPECT_EQ(std::string(view.check_document().c_str()), "") << c.name;
    }
}

TEST(DocumentLoading, Windows1252FileWithoutMetaKeepsItsAccents) {
    std::string legacy = "caf\xe9, na\xefve, \x93quoted\x94 \x80";
    std::string path = test_support::output_path("legacy-1252.htm");
    std::ofstream(path, std::ios::binary) << "<html><body><p>" << legacy << "</p></body></html>";
    editor_test_host view(300, 200);
    ASSERT_TRUE(view.load_file(tool::from_utf8(path.c_str(), int(path.size()))));
    EXPECT_EQ(first_text(view), windows1252_as_utf8(legacy));
    EXPECT_FALSE(view.origin_flag()); // a file load
    EXPECT_EQ(std::string(view.document()->base_url().c_str()).rfind("file://", 0), 0u);
    // A file URL works as the path, and a missing file changes nothing.
    ASSERT_TRUE(view.load_file(tool::from_utf8(("file://" + path).c_str())));
    EXPECT_FALSE(view.load_file(u"/nonexistent/dir/none.htm"));
    EXPECT_EQ(first_text(view), windows1252_as_utf8(legacy));
}

TEST(DocumentLoading, AnswersAndTheBlankDocument) {
    editor_test_host view(300, 200);
    ASSERT_TRUE(load(view, "<p>kept</p>"));
    rubric::document* before = view.document();
    // Empty input keeps the document and answers false.
    EXPECT_FALSE(view.load("", nullptr, 0, true));
    EXPECT_EQ(view.document(), before);
    tool::string url("file:///tmp/x.htm");
    EXPECT_FALSE(view.load_bytes(nullptr, 0, &url, true));
    EXPECT_FALSE(view.origin_flag());
    EXPECT_EQ(first_text(view), "kept");
    // An import that builds no body loads the blank document and answers false.
    std::string head_only = "<html><head><title>t</title></head></html>";
    EXPECT_FALSE(view.load_bytes(reinterpret_cast<const uint8_t*>(head_only.data()),
                                 int(head_only.size()), &url, true));
    EXPECT_FALSE(view.origin_flag());
    ASSERT_TRUE(view.document()->root());
    EXPECT_TRUE(view.document()->is_empty());
    EXPECT_EQ(std::string(view.document()->base_url().c_str()), "resource://blank");
    std::string page = "<p>loaded</p>";
    EXPECT_TRUE(view.load_bytes(reinterpret_cast<const uint8_t*>(page.data()), int(page.size()),
                                nullptr, true));
    EXPECT_TRUE(view.origin_flag());
    EXPECT_EQ(first_text(view), "loaded");
    view.load_blank();
    EXPECT_TRUE(view.document()->is_empty());
}

TEST(DocumentLoading, LoadingClearsTheHistory) {
    editor_test_host view(300, 200);
    ASSERT_TRUE(load(view, "<p>abc</p>"));
    ASSERT_TRUE(view.undo_history());
    EXPECT_FALSE(view.undo_history()->can_undo());
    EXPECT_EQ(std::string(view.check_document().c_str()), "");
}

TEST(DocumentLoading, SavedMarkersComeBackAsTheSelection) {
    editor_test_host view(300, 200);
    ASSERT_TRUE(load(view, "<p>ab<!--StartSelection-->cd<!--EndSelection-->ef</p>", true));
    rubric::node* p = view.document()->root()->child(0);
    EXPECT_EQ(view.selection().anchor(), rubric::bookmark(p, 2));
    EXPECT_EQ(view.selection().caret(), rubric::bookmark(p, 4));
    EXPECT_EQ(view.selection().mode, 1);
    EXPECT_EQ(view.selection_start(), rubric::bookmark(p, 2));
    EXPECT_EQ(view.selection_end(), rubric::bookmark(p, 4));
}

// The ninja-build manual loaded from its file and painted; the picture is written for a person
// to look at. Text pixels are dark on the white window; the view is laid out to its width.
TEST(DocumentLoading, NinjaManualIsImportedAndPainted) {
    const std::string path = "/usr/share/doc/ninja-build/manual.html";
    if (!std::ifstream(path).good()) GTEST_SKIP() << "ninja-build's manual is not installed";
    editor_test_host view(800, 1000);
    ASSERT_TRUE(view.load_file(tool::from_utf8(path.c_str(), int(path.size()))));
    EXPECT_EQ(std::string(view.check_document().c_str()), "");
    EXPECT_EQ(std::string(tool::to_utf8(view.document()->title()).c_str()),
              "The Ninja build system");
    gool::dib32& image = view.paint_image();
    ASSERT_TRUE(view.write_png("ninja_manual.png"));
    int dark = 0, rows_with_ink = 0;
    for (int y = 0; y < 1000; ++y) {
        bool ink = false;
        for (int x = 0; x < 800; ++x) {
            uint32_t p = gool::load_pixel(image.row(y) + x * 4) & 0xFFFFFFu;
            int luminance = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
            if (luminance < 200) {
                ++dark;
                ink = true;
            }
        }
        rows_with_ink += ink;
    }
    EXPECT_GT(dark, 5000);
    EXPECT_GT(rows_with_ink, 200);                     // text all down the page, not one line
    EXPECT_GT(view.document()->extent().height, 5000); // the whole manual, many pages long
}
