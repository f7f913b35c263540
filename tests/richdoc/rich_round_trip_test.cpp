// Import and export round trips: the HTML manuals of Debian packages (found with dpkg at test
// time) and the corpus of tests/data import, export in mode 0, import and export again to the
// same bytes, losing no text; variants made malformed by tidy import with the checker clean.
#include "core/tool_utf.h"
#include "richdoc/rich_check.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_reader.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"

#include "tests/support/package_files.h"
#include "tests/support/rich_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::export_plain;

using test_support::html_files_of;
using test_support::read_file;

tool::handle<rubric::document> import(const std::string& html) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///usr/share/doc/x/"));
    rich_html_reader reader(doc, reinterpret_cast<const uint8_t*>(html.data()), int(html.size()),
                            rich_input_encoding::ansi);
    static_cast<void>(import_html_document(reader, nullptr, nullptr));
    return doc;
}

// The characters of every paragraph in document order (object characters as one mark).
std::u16string plain_text(rubric::node* n) {
    std::u16string out;
    tool::array<rubric::node*> stack;
    if (n) stack.push(n);
    while (!stack.is_empty()) {
        rubric::node* at = stack.pop();
        if (at->kind() == rubric::kind_paragraph) {
            auto* p = static_cast<rubric::paragraph*>(at);
            for (int i = 0; i < p->char_count(); ++i)
                out += p->records()[i].is_object() ? u'\uFFFC' : p->chars()[i];
            out += u'\n';
        }
        for (int i = at->child_count() - 1; i >= 0; --i)
            if (at->child(i)) stack.push(at->child(i));
    }
    return out;
}

// Where two texts first differ, with some text round it.
std::string first_difference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    size_t from = at > 120 ? at - 120 : 0;
    auto shown = [](std::string text) {
        std::string out;
        for (char c : text)
            out += c == '\r'   ? std::string("\\r")
                   : c == '\n' ? std::string("\\n")
                               : std::string(1, c);
        return out;
    };
    return "at " + std::to_string(at) + ":\n  first:  " + shown(a.substr(from, 240)) +
           "\n  second: " + shown(b.substr(from, 240));
}

// Import, export, import, export: the two exports equal and the two texts equal.
void expect_round_trip(const std::string& html, const std::string& name) {
    tool::handle<rubric::document> first = import(html);
    ASSERT_EQ(std::string(rubric::check_document(first).c_str()), "") << name;
    std::string exported = export_plain(first);
    tool::handle<rubric::document> second = import(exported);
    ASSERT_EQ(std::string(rubric::check_document(second).c_str()), "") << name;
    std::string again = export_plain(second);
    EXPECT_TRUE(again == exported) << name << " " << first_difference(exported, again);
    std::u16string before = plain_text(first->root()), after = plain_text(second->root());
    EXPECT_TRUE(before == after) << name << " "
                                 << first_difference(
                                        tool::to_utf8(before.data(), int(before.size())).c_str(),
                                        tool::to_utf8(after.data(), int(after.size())).c_str());
}

} // namespace

TEST(RichRoundTrip, Corpus) {
    std::string html = read_file(std::string(VANTLE_TEST_DATA) + "/round_trip_corpus.html");
    ASSERT_FALSE(html.empty());
    expect_round_trip(html, "round_trip_corpus.html");
}

// Small pages the import fuzz target found unstable: each keeps its text and comes back whole.
TEST(RichRoundTrip, SmallPages) {
    struct page {
        const char* html;
        const char16_t* text; // the paragraphs' characters, without their separating line feeds
    };
    const page pages[] = {
        {"<param>b <td>n<param>x", u"bnx"},        // a PARAM in a stray cell inside a PARAM
        {"<p></body>a", u"a"},                     // text after the body's end
        {"<param></body>z", u"z"},                 // the same after an empty PARAM
        {"<param><p>a<param>b", u"ab"},            // a PARAM in a PARAM's paragraph
        {"<p>n<param>a</body>-</body>)", u"na-)"}, // text after a PARAM in a paragraph
        {"<div>a<param>b</param>c</div>", u"abc"}, // text after a PARAM's end tag
        {"<p>a</p>b<div>c</div>d<hr>e", u"abcde"}, // implied paragraphs between blocks
        {"a<br>b<text>c</text><text>d</text>e", u"a\rbcde"},
        {"<table><caption>a<caption>b</table>", u"ab"},      // a caption's row holds it only
        {"<table><td rowspan=4>a<caption>b</table>", u"ab"}, // a caption under a rowspan
        {"<table><td rowspan=2>a<tr><caption>b</table>", u"ab"},
        {"&#9;", u"\t"},                                       // a tab of its own
        {"a&#9;&#9;b", u"a\t\tb"},                             // tabs between words
        {"a&#9; b&#12;c", u"a\t b\fc"},                        // a tab before a space, a form feed
        {"<select><option>&nbsp;&nbsp;c</select>", u"\uFFFC"}, // an option's leading spaces
        {"<br>\xA0\x01", u"\r \x01"}, // a legacy no-break space after a line break
        {"<u><u/<>i", u"i"}, // a U inside a U, whose attribute has a name the export leaves out
        {"<div>n\r\n<param></param></div>/", u"n/"}, // text after a DIV that holds a PARAM
        {"3</caption>\xA0", u"3"},                   // an empty paragraph after text
        {"<p>a</p><p>&nbsp;</p><p>b</p>", u"ab"},    // an empty paragraph between two
        {"<h1>&nbsp;</h1>", u""},                    // a body's only paragraph, empty
        {"<a><b><a>h<b>b", u"hb"},                   // a link in a link, and the B moved inside it
        {"<table><td>&nbsp;n", u" n"},               // a space that begins a cell's text
        {"></p>><widget/>x", u">>x"}, // implied paragraphs on both sides of a block widget
        {"&#10;", u""},               // a line feed of its own
        {"a&#10;b", u"a b"},          // a line feed between words
    };
    for (const page& p : pages) {
        tool::handle<rubric::document> doc = import(p.html);
        std::u16string text = plain_text(doc->root());
        text.erase(std::remove(text.begin(), text.end(), u'\n'), text.end());
        EXPECT_TRUE(text == p.text)
            << p.html << ": " << tool::to_utf8(text.data(), int(text.size())).c_str() << "\n"
            << export_plain(doc);
        expect_round_trip(p.html, p.html);
    }
}

// An object's character is its number in the document: the 13th reads like a line break and
// the 32nd like a space, yet neither is trimmed away nor takes the space after it.
TEST(RichRoundTrip, ObjectsNumberedLikeBreaksAndSpaces) {
    auto pictures = [](int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += "<img/>";
        return out;
    };
    struct page {
        std::string html;
        int objects;
        int spaces;
    };
    const page pages[] = {
        {"<p>" + pictures(31) + "</p><div>&nbsp;</div><div><img/></div>", 32, 0},
        {"<p>" + pictures(31) + "</p><div>&nbsp;<div><img/></div></div>", 32, 0},
        {"<p>" + pictures(13) + " a</p>", 13, 1},
    };
    for (const page& p : pages) {
        tool::handle<rubric::document> doc = import(p.html);
        std::u16string text = plain_text(doc->root());
        EXPECT_EQ(std::count(text.begin(), text.end(), u'\uFFFC'), p.objects) << p.html;
        EXPECT_EQ(std::count(text.begin(), text.end(), u' '), p.spaces) << p.html;
        expect_round_trip(p.html, p.html);
    }
}

TEST(RichRoundTrip, DebianManuals) {
    struct package {
        const char* name;
        size_t every;
    };
    const package packages[] = {{"ninja-build", 1}, {"git-doc", 1}, {"cmake-doc", 8}};
    int pages = 0;
    for (const package& p : packages) {
        std::vector<std::string> files = html_files_of(p.name);
        for (size_t i = 0; i < files.size(); i += p.every) {
            expect_round_trip(read_file(files[i]), files[i]);
            ++pages;
            if (HasFatalFailure()) return;
        }
    }
    if (pages == 0) GTEST_SKIP() << "no manual installed (tools/install-deps.sh installs them)";
    EXPECT_GT(pages, 100);
}

TEST(RichRoundTrip, TidyVariantsImportClean) {
    if (std::system("command -v tidy >/dev/null 2>&1") != 0) GTEST_SKIP() << "tidy not installed";
    std::vector<std::string> files = html_files_of("ninja-build");
    files.push_back(std::string(VANTLE_TEST_DATA) + "/round_trip_corpus.html");
    const char* variants[] = {"-asxhtml", "-upper", "--hide-endtags yes", "-omit"};
    int made = 0;
    for (const std::string& file : files) {
        for (const char* options : variants) {
            std::string command = std::string("tidy -q --show-warnings no --force-output yes ") +
                                  options + " '" + file + "' 2>/dev/null";
            FILE* pipe = popen(command.c_str(), "r");
            ASSERT_TRUE(pipe);
            std::string out;
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                out.append(buffer, n);
            pclose(pipe);
            if (out.empty()) continue;
            ++made;
            tool::handle<rubric::document> doc = import(out);
            EXPECT_EQ(std::string(rubric::check_document(doc).c_str()), "") << file << options;
            tool::handle<rubric::document> again = import(export_plain(doc));
            EXPECT_EQ(std::string(rubric::check_document(again).c_str()), "") << file << options;
        }
    }
    EXPECT_GT(made, 0);
}
