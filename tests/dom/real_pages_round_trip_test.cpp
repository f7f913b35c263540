// Real pages through parse, write and parse again: the HTML manuals of Debian packages that the
// setup script installs for this test, found with dpkg at test time. The two trees agree but
// for the white-space normalisations that reading markup makes (each shown by a fixture).
#include "core/tool_utf.h"
#include "dom/dom_dump.h"
#include "text_fixtures.h"

#include "tests/support/package_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dom_test::give_default_styles;
using dom_test::html_of;
using dom_test::parse_document;

using test_support::html_files_of;
using test_support::read_file;

void put_text(std::string& out, const std::u16string& text) {
    for (char16_t c : text) {
        if (html::is_placeholder_char(c)) {
            out += "{}";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "\\u%04X", unsigned(c));
            out += code;
        }
    }
}

// The tree as html::dump writes it, with the white-space normalisations of reading markup
// applied to the text of elements that do not keep their white space:
// - a run of spaces is one space (the scanner makes a line break and the spaces after it two
//   white-space tokens, each adding a space; written as a run of spaces, they read as one);
// - spaces at the start of a block paragraph are dropped (the tree builder drops white space
//   where no paragraph is open yet, but moves white space out of an empty inline element in
//   front of it, which can put a space first in a block's text).
void put_normalised(std::string& out, const html::block* e, int depth, bool keeps_white_space) {
    out.append(size_t(depth) * 2, ' ');
    out += '<';
    out += html::tag_name_by_id(e->tag).c_str();
    for (int i = 0; i < e->attributes.size(); ++i) {
        const char* name = e->attributes.name_at(i);
        tool::ustring value = e->attributes.value_at(i);
        out += ' ';
        out += name ? name : "?";
        out += "=\"";
        put_text(out, std::u16string(value.c_str(), size_t(value.length())));
        out += '"';
    }
    out += ">\n";
    keeps_white_space = keeps_white_space || e->tag == html::tag_pre;
    if (e->holds_inline_content() && e->text.size()) {
        std::u16string text;
        for (int i = 0; i < e->text.size(); ++i) {
            const char16_t c = e->text[i];
            if (!keeps_white_space && c == u' ' &&
                ((!text.empty() && text.back() == u' ') ||
                 (text.empty() && html::tag_display_model(e->tag) != html::model_inline)))
                continue;
            text += c;
        }
        out.append(size_t(depth + 1) * 2, ' ');
        out += '"';
        put_text(out, text);
        out += "\"\n";
    }
    for (int i = 0; i < e->children.size(); ++i)
        if (const html::block* child = e->children[i].ptr())
            put_normalised(out, child, depth + 1, keeps_white_space);
}

std::string normalised_dump(const html::block* root) {
    std::string out;
    put_normalised(out, root, 0, false);
    return out;
}

// The first line where two dumps differ, with its number, for a short failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream in_a(a), in_b(b);
    std::string line_a, line_b;
    for (int n = 1;; ++n) {
        const bool more_a = bool(std::getline(in_a, line_a));
        const bool more_b = bool(std::getline(in_b, line_b));
        if (!more_a && !more_b) return "no difference";
        if (!more_a || !more_b || line_a != line_b)
            return "line " + std::to_string(n) + ":\n  first:  " + line_a.substr(0, 200) +
                   "\n  second: " + line_b.substr(0, 200);
    }
}

tool::handle<html::document> styled_document(const std::string& markup) {
    tool::handle<html::document> doc = parse_document(markup);
    give_default_styles(doc.ptr());
    return doc;
}

TEST(RealPagesRoundTrip, WhiteSpaceNormalisationsOfReadingMarkup) {
    struct normalisation {
        const char* markup;
        const char* first;  // a text line of the first tree's dump
        const char* second; // the same line of the tree read back from the written markup
    } cases[] = {
        // A line break and the spaces after it are two white-space tokens.
        {"<p>very large\n  projects</p>", "\"very large  projects\"", "\"very large projects\""},
        // The line break inside an empty span moves in front of it, first in the dt's text.
        {"<dl><dt><span class=term>\n<a href=x>gn</a></span></dt></dl>", "\" {0}\"", "\"{0}\""},
    };
    for (const normalisation& c : cases) {
        tool::handle<html::document> first = styled_document(c.markup);
        tool::handle<html::document> second = styled_document(html_of(first.ptr(), true));
        const std::string first_dump = html::dump(first.ptr());
        const std::string second_dump = html::dump(second.ptr());
        EXPECT_NE(first_dump.find(c.first), std::string::npos) << c.markup << "\n" << first_dump;
        EXPECT_NE(second_dump.find(c.second), std::string::npos) << c.markup << "\n" << second_dump;
        EXPECT_EQ(normalised_dump(first.ptr()), normalised_dump(second.ptr())) << c.markup;
    }
    // Preformatted text keeps its spaces.
    tool::handle<html::document> pre = styled_document("<pre> a  b</pre>");
    EXPECT_NE(normalised_dump(pre.ptr()).find("\" a  b\""), std::string::npos);
}

TEST(RealPagesRoundTrip, InstalledManualsReadBackAsTheSameTrees) {
    struct package {
        const char* name;
        size_t every; // every n-th page of the sorted list is read
    } packages[] = {{"ninja-build", 1}, {"git-doc", 1}, {"cmake-doc", 8}};
    int failures = 0;
    for (const package& p : packages) {
        const std::vector<std::string> pages = html_files_of(p.name);
        if (pages.empty()) {
            ADD_FAILURE() << "no HTML manual of the package " << p.name
                          << " is installed: tools/install-deps.sh installs it for this test";
            continue;
        }
        for (size_t i = 0; i < pages.size() && failures < 5; i += p.every) {
            const std::string markup = read_file(pages[i]);
            tool::handle<html::document> first = styled_document(markup);
            const std::string written = html_of(first.ptr(), true);
            tool::handle<html::document> second = styled_document(written);
            const std::string first_dump = normalised_dump(first.ptr());
            const std::string second_dump = normalised_dump(second.ptr());
            if (first_dump != second_dump) {
                ADD_FAILURE() << pages[i] << ": the tree read back differs at "
                              << first_difference(first_dump, second_dump);
                ++failures;
                continue;
            }
            // Once read back, a tree writes and reads as itself exactly.
            tool::handle<html::document> third = styled_document(html_of(second.ptr(), true));
            const std::string exact = html::dump(second.ptr());
            if (exact != html::dump(third.ptr())) {
                ADD_FAILURE() << pages[i] << ": a second round changes the tree at "
                              << first_difference(exact, html::dump(third.ptr()));
                ++failures;
            }
        }
    }
}

} // namespace
