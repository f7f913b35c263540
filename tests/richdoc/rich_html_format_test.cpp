// The rich editor's "HTML Format" texts: the header over a mode-1 export (offsets of the
// markers, of a plain-text document's text), HTML wrapped for pasting with the markers it
// lacks, and the header reader's names, SourceUrl and the order its offsets must keep.
#include "richdoc/rich_html_format.h"

#include "richdoc/rich_document.h"
#include "tests/richdoc/rich_tree_builders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using rubric::bookmark;

// The value of the header line "name:nnnnnnnn".
int header_value(const std::string& text, const char* name) {
    size_t at = text.find(std::string(name) + ":");
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + std::strlen(name) + 1);
}

struct header {
    bool ok = false;
    int start_html = -1, end_html = -1, start_fragment = -1, end_fragment = -1;
    std::string source;
};

header parse(const std::string& text) {
    header h;
    tool::string source;
    h.ok = rubric::parse_html_format(tool::string(text.c_str(), int(text.size())), h.start_html,
                                     h.end_html, h.start_fragment, h.end_fragment, source);
    h.source = source.c_str();
    return h;
}

TEST(RichHtmlFormat, RangeExportOfOneWord) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///d/doc.html"));
    rich_test::fill_body(*doc, {u"one word"});
    rubric::node* p = doc->root()->child(0);
    auto range = rubric::visitor::visitor_between(bookmark(p, 0), bookmark(p, 3));
    tool::string made = rubric::make_html_format(nullptr, *range);
    std::string text(made.c_str(), size_t(made.length()));
    EXPECT_EQ(text.rfind("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:", 0), 0u) << text;
    EXPECT_EQ(header_value(text, "EndHTML"), int(text.size()));
    EXPECT_EQ(text.substr(97, 6), "<html>");
    int start = header_value(text, "StartFragment"), end = header_value(text, "EndFragment");
    EXPECT_EQ(text.substr(size_t(start), 23), "<!--StartFragment-->one");
    EXPECT_EQ(text.substr(size_t(end), 18), "<!--EndFragment-->");
    EXPECT_EQ(text.substr(text.size() - 9), "</html>\r\n");
    header h = parse(text);
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.start_fragment, start);
}

TEST(RichHtmlFormat, PlainTextDocumentFragmentIsItsText) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, ""));
    rich_test::fill_body(*doc, {u"a<b"});
    doc->root()->tag = rubric::rich_plaintext;
    rubric::visitor v(doc);
    tool::string made = rubric::make_html_format(nullptr, v);
    std::string text(made.c_str(), size_t(made.length()));
    int start = header_value(text, "StartFragment"), end = header_value(text, "EndFragment");
    EXPECT_EQ(text.substr(size_t(start) - 11, 11), "<plaintext>");
    EXPECT_EQ(text.substr(size_t(start), size_t(end - start)), "a<b\r\n");
    EXPECT_EQ(text.substr(size_t(end), 12), "</plaintext>");
}

TEST(RichHtmlFormat, GivenHtmlWrappedWithTheMarkersItLacks) {
    struct {
        const char* html;
        const char* body; // the text after the header
    } cases[] = {
        {"<b>x</b>", "<rubric><body><!--StartFragment-->\r\n<b>x</b><!--EndFragment-->\r\n\r\n"
                     "</body>\r\n</rubric>"},
        {"<!--StartFragment-->x<!--EndFragment-->y<!--StartFragment-->",
         "<rubric><body><!--StartFragment-->x<!--EndFragment-->y<!--StartFragment-->\r\n"
         "</body>\r\n</rubric>"},
        {"x<!--EndFragment-->", "<rubric><body><!--StartFragment-->\r\nx<!--EndFragment-->\r\n"
                                "</body>\r\n</rubric>"},
    };
    for (const auto& c : cases) {
        tool::string made = rubric::make_html_format_from_text(c.html);
        std::string text(made.c_str(), size_t(made.length()));
        EXPECT_EQ(text.substr(97), c.body);
        EXPECT_EQ(header_value(text, "StartHTML"), 97);
        EXPECT_EQ(header_value(text, "EndHTML"), int(text.size()));
        EXPECT_EQ(size_t(header_value(text, "StartFragment")), text.find("<!--StartFrag"));
        EXPECT_EQ(size_t(header_value(text, "EndFragment")), text.find("<!--EndFrag"));
        EXPECT_TRUE(parse(text).ok) << c.html;
    }
}

// A header of the offsets before a body of the length.
std::string envelope(int start_html, int end_html, int start_fragment, int end_fragment,
                     int body_length, const char* extra = "") {
    char head[256];
    std::snprintf(head, sizeof head,
                  "version:1.0\r\nstarthtml:%08d\r\nendhtml:%08d\r\nstartfragment:%08d\r\n"
                  "endfragment:%08d\r\n%s",
                  start_html, end_html, start_fragment, end_fragment, extra);
    return head + std::string(size_t(body_length), 'x');
}

TEST(RichHtmlFormat, HeaderOffsetsMustStandInOrderWithinTheText) {
    // Lower-case names are read; the text is 97 + 40 bytes long.
    header h = parse(envelope(97, 137, 100, 120, 40));
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.start_html, 97);
    EXPECT_EQ(h.end_html, 137);
    EXPECT_EQ(h.start_fragment, 100);
    EXPECT_EQ(h.end_fragment, 120);
    struct {
        int start_html, end_html, start_fragment, end_fragment;
    } refused[] = {
        {97, 137, 120, 100},  // fragment ends swapped
        {97, 110, 100, 120},  // the fragment ends past the HTML
        {-5, 137, 100, 120},  // a negative offset
        {97, 137, -1, 120},   // a negative fragment start
        {97, 500, 100, 120},  // past the end of the text
        {97, 137, 100, 9000}, // fragment past the end
        {130, 137, 100, 120}, // the fragment starts before the HTML
    };
    for (const auto& r : refused)
        EXPECT_FALSE(
            parse(envelope(r.start_html, r.end_html, r.start_fragment, r.end_fragment, 40)).ok)
            << r.start_html << " " << r.end_html << " " << r.start_fragment << " "
            << r.end_fragment;
    // Every offset present, but the text is shorter than StartHTML: refused.
    EXPECT_FALSE(parse(envelope(200, 300, 250, 260, 0)).ok);
    // A header that lacks an offset before the text ends is refused.
    EXPECT_FALSE(parse("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000120\r\n").ok);
}

TEST(RichHtmlFormat, SourceUrlIsDecodedAndStaysUtf8) {
    std::string extra = "SourceUrl:http://h%C3%A9.example/%E4%B8%AD%%20\xc3\xbc\r\n";
    int head = int(std::string(envelope(0, 0, 0, 0, 0, extra.c_str())).size());
    header h = parse(envelope(head, head + 10, head + 2, head + 5, 10, extra.c_str()));
    EXPECT_TRUE(h.ok);
    EXPECT_EQ(h.source, "http://h\xc3\xa9.example/\xe4\xb8\xad%20\xc3\xbc");
}

} // namespace

namespace {

TEST(RichWordCharacters, LettersDigitsUnderscoreAndApostrophe) {
    struct {
        char16_t c;
        bool word;
    } cases[] = {{u'a', true},       {u'Z', true},       {u'7', true},
                 {u'_', true},       {u'\'', true},      {u'\u00e9', true},
                 {u'\u4e2d', true},  {u'\u0663', true}, // an Arabic-Indic digit
                 {u'-', false},      {u' ', false},      {u'.', false},
                 {u'\u00a0', false}, {u'\u2019', false}, {u'\n', false}};
    for (const auto& c : cases)
        EXPECT_EQ(rubric::is_word_char_by_os_type(c.c), c.word) << int(c.c);
}

} // namespace
