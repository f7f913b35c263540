// Writing a parsed document and parsing the markup again gives the same tree: over the corpus
// in tests/data and over generated documents.
#include "dom/dom_dump.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dom_test::give_default_styles;
using dom_test::html_of;
using dom_test::parse_document;

// One entry of the corpus: the name comes from its "==== " line and serves in failure messages,
// the markup is the lines up to the next such line.
struct corpus_document {
    std::string name;
    std::string markup;
};

// Splits the corpus by lines: "==== a", "<p>x" and "y" give one document named a with the markup
// "<p>x\ny". A file that cannot be opened gives an empty list, which the caller has to check.
std::vector<corpus_document> read_corpus() {
    std::ifstream in(std::string(VANTLE_TEST_DATA) + "/round_trip_corpus.html", std::ios::binary);
    std::vector<corpus_document> documents;
    std::string line;
    while (std::getline(in, line)) {
        // With position 0, rfind looks at the start of the line only. The test comes first, so a
        // line of markup that begins with # is dropped as well.
        if (line.rfind("#", 0) == 0) continue;
        if (line.rfind("==== ", 0) == 0) {
            documents.push_back({line.substr(5), std::string()});
            continue;
        }
        // Lines before the first mark belong to no document, and back() may not be called on an
        // empty vector.
        if (documents.empty()) continue;
        std::string& markup = documents.back().markup;
        // The line break goes between lines, not after the last one. Since emptiness is the test,
        // blank lines at the start of a document leave no trace.
        if (!markup.empty()) markup += '\n';
        markup += line;
    }
    return documents;
}

// Decodes the bytes one code point at a time. For C3 A9 the lead byte asks for one more byte and
// yields 3, then (3 << 6) | 0x29 is 0xE9, and the index moves on by 2. An empty string is valid.
bool is_valid_utf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte tell how many bytes follow; a continuation byte in this
        // place, such as 0xA9, matches no pattern and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The negative case must be tested before the conversion to size_t. A sequence cut off by
        // the end fails here, so the loop below reads inside the string.
        if (extra < 0 || i + size_t(extra) >= s.size()) return false;
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length. C0 80 decodes to 0, below 0x80, and is
        // refused as an overlong form.
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// Parses, writes, parses the written markup again and compares the two trees; the markup
// written from the second tree must also equal the first (the writer reaches a fixed point).
void expect_round_trip(const std::string& markup, const std::string& name) {
    tool::handle<html::document> first = parse_document(markup);
    give_default_styles(first.ptr());
    std::string written = html_of(first.ptr(), true);
    // The bytes are checked apart from the trees, so a badly encoded character is reported even if
    // both trees come out equal.
    EXPECT_TRUE(is_valid_utf8(written)) << name;
    tool::handle<html::document> second = parse_document(written);
    give_default_styles(second.ptr());
    EXPECT_EQ(html::dump(first.ptr()), html::dump(second.ptr()))
        << name << "\nmarkup: " << markup << "\nwritten: " << written;
    EXPECT_EQ(written, html_of(second.ptr(), true)) << name;
}

TEST(RoundTrip, CorpusDocumentsParseBackToTheSameTree) {
    std::vector<corpus_document> corpus = read_corpus();
    // Without this stop, a missing corpus file would leave the loop below with nothing to do and
    // the test would pass.
    ASSERT_GE(corpus.size(), 30u) << "tests/data/round_trip_corpus.html";
    for (const corpus_document& d : corpus)
        expect_round_trip(d.markup, d.name);
}

// Random documents from a small grammar of blocks, inlines, lists, tables, preformatted text
// and text with the characters the writer escapes.
class document_generator {
public:
    explicit document_generator(uint32_t seed) : random_(seed) {}

    std::string document() {
        std::string out;
        int blocks = pick(1, 5);
        for (int i = 0; i < blocks; ++i)
            block(out, 0);
        return out;
    }

private:
    // Both ends are included. The standard does not fix how the distribution maps the engine's
    // numbers, so another standard library may generate other documents from the same seed.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Spaces stand only between pieces: the tree builder moves a space at the edge of an
    // inline element across its tag, so such text does not come back where it was.
    // Preformatted text also gets line breaks of its own (<br>).
    void text(std::string& out, bool preformatted = false) {
        // The pieces are markup, not plain characters: most specials are written as references,
        // while "1 < 2" holds a bare < that has to be read as text.
        static const char* const pieces[] = {
            "word",     "a&amp;b",          "&lt;",  "&gt;", "\"q\"",    "&nbsp;", "x",
            "\xC3\xA9", "\xF0\x9F\x98\x80", "1 < 2", "it's", "&#x10437;"};
        int n = pick(1, 4);
        for (int i = 0; i < n; ++i) {
            // The test of i keeps a space from coming first, so a text begins with a piece or, in
            // preformatted text, perhaps with a break.
            if (i > 0 && pick(0, 1)) out += ' ';
            if (preformatted && pick(0, 5) == 0) out += "<br>";
            out += pieces[pick(0, int(sizeof pieces / sizeof *pieces) - 1)];
        }
    }

    void attributes(std::string& out) {
        static const char* const names[] = {"class", "id", "title", "lang", "data-x"};
        static const char* const values[] = {"a",         "b c", "&quot;x&quot;",  "1&amp;2",
                                             "&lt;t&gt;", "",    "Chapter&nbsp;6."};
        int n = pick(0, 2);
        for (int i = 0; i < n; ++i) {
            out += ' ';
            // Two draws may pick the same name, so an element can carry a duplicate attribute. The
            // bounds must follow the size of the table.
            out += names[pick(0, 4)];
            out += "=\"";
            out += values[pick(0, int(sizeof values / sizeof *values) - 1)];
            out += '"';
        }
    }

    // Writes one to three pieces, nesting by recursion. From depth 0 elements nest at most three
    // deep, because depth 3 allows text only; list items and cells start at 1 and get two levels.
    void inline_content(std::string& out, int depth) {
        int n = pick(1, 3);
        for (int i = 0; i < n; ++i) {
            // Choices 1 to 4 all open an element, so nesting is more frequent than plain text or a
            // break.
            int choice = depth > 2 ? 0 : pick(0, 5);
            static const char* const tags[] = {"b", "i", "span", "em", "a"};
            if (choice == 0) {
                text(out);
            } else if (choice == 5) {
                out += "<br>";
                text(out);
            } else {
                const char* tag = tags[pick(0, 4)];
                out += std::string("<") + tag;
                attributes(out);
                out += '>';
                inline_content(out, depth + 1);
                out += std::string("</") + tag + ">";
            }
        }
    }

    void block(std::string& out, int depth) {
        // From depth 3 on only the paragraph and the plain div remain. Neither calls block again,
        // which ends the recursion through case 2.
        int choice = depth > 2 ? pick(0, 1) : pick(0, 5);
        switch (choice) {
        case 0:
            out += "<p";
            attributes(out);
            out += '>';
            inline_content(out, 0);
            out += "</p>";
            break;
        case 1:
            out += "<div";
            attributes(out);
            out += '>';
            inline_content(out, 0);
            out += "</div>";
            break;
        case 2: {
            out += "<div>";
            int n = pick(1, 3);
            for (int i = 0; i < n; ++i)
                block(out, depth + 1);
            out += "</div>";
            break;
        }
        case 3: {
            out += "<ul>";
            int n = pick(1, 3);
            for (int i = 0; i < n; ++i) {
                out += "<li>";
                inline_content(out, 1);
                out += "</li>";
            }
            out += "</ul>";
            break;
        }
        case 4: {
            out += "<table>";
            // The number of cells is drawn once for the table, so its rows are equally long.
            int rows = pick(1, 2), cells = pick(1, 3);
            for (int r = 0; r < rows; ++r) {
                out += "<tr>";
                for (int c = 0; c < cells; ++c) {
                    out += "<td>";
                    inline_content(out, 1);
                    out += "</td>";
                }
                out += "</tr>";
            }
            out += "</table>";
            break;
        }
        default:
            out += "<pre>";
            text(out, true);
            // The text before it writes at least one piece, so this line break never follows the
            // start tag directly, where HTML drops it.
            out += "\n";
            text(out, true);
            out += "</pre>";
            break;
        }
    }

    // Every choice draws from this one engine, so adding or reordering a draw changes all that is
    // generated after it.
    std::mt19937 random_;
};

TEST(RoundTrip, GeneratedDocumentsParseBackToTheSameTree) {
    document_generator generate(20261227);
    for (int i = 0; i < 300; ++i) {
        std::string markup = generate.document();
        expect_round_trip(markup, "generated " + std::to_string(i));
        // Stops at the first document that fails, so one fault does not print hundreds of trees.
        if (HasFailure()) break;
    }
}

} // namespace
