// The markup tokenizer of the rich-document import: its runs, tags, attributes, references,
// raw mode and raw script and style ranges.
#include "dom/markup_scanner.h"

#include "dom/html_tags.h"
#include "dom_fixtures.h"
#include "richdoc/rich_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dom_test::narrow;
using tokens = std::vector<std::string>;

// The result points into the string's own buffer, so the string must outlive the scanner. The
// tests therefore keep each input in a named variable.
const uint8_t* bytes_of(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Turns a scan into comparable strings. A tag becomes kind, name and code, as in "1<TD:60>", a
// line break is a bare "6", and the rest is kind and text, as in "4:a".
tokens tokens_of(markup_scanner& s) {
    tokens out;
    // The limit makes a scanner that never reports the end fail the comparison rather than hang
    // the test.
    for (int i = 0; i < 10000; ++i) {
        int kind = s.next_token();
        if (kind == html::token_end) break;
        if (kind == html::token_start_tag || kind == html::token_empty_tag ||
            kind == html::token_end_tag)
            out.push_back(std::to_string(kind) + "<" + s.tag_name().c_str() + ":" +
                          std::to_string(s.tag_code()) + ">");
        else if (kind == html::token_line_break)
            out.push_back("6");
        else
            out.push_back(std::to_string(kind) + ":" + narrow(s.text_string()));
    }
    return out;
}

struct markup_case {
    // A std::string can hold a zero byte, which one case needs. Its length of 6 is given
    // explicitly, and the scan stops at the zero, so the tag behind it is not seen.
    std::string input;
    bool keep_newlines;
    bool raw;
    tokens expected;
};

TEST(MarkupScanner, TokenStreams) {
    // Tag names keep their case while codes ignore it, and an unknown name has code 0. A space run
    // shrinks to one space unless line breaks are kept; then each line feed is a token and
    // carriage returns vanish. A tag cut off by the end yields nothing, and a cut-off character
    // yields one replacement character.
    const markup_case cases[] = {
        {"a \t\r\n b", false, false, {"4:a", "5: ", "4:b"}},
        {"a\r\n\nb", true, false, {"4:a", "5:", "6", "6", "4:b"}},
        {" \r \n", true, false, {"5:  ", "6"}},
        {"<TD>x</td>", false, false, {"1<TD:60>", "4:x", "3<td:60>"}},
        {"<br/><blink>", false, false, {"2<br:22>", "1<blink:0>"}},
        {"<?xml?>", false, false, {"1<?xml?:0>"}},
        {"x<!-- a > b -->y<!DOCTYPE html>z", false, false, {"4:x", "4:y", "4:z"}},
        {"a<b>&amp;</b>", true, true, {"4:a", "4:<b>&amp;", "4:</b>"}},
        {std::string("ab\0<p>", 6), false, false, {"4:ab"}},
        {"<p", false, false, {}},
        {"\xF0\x9F\x98\x80", false, false, {"4:\xF0\x9F\x98\x80"}},
        {"\xE2\x82", false, false, {"4:\xEF\xBF\xBD"}},
    };
    for (const markup_case& c : cases) {
        markup_scanner s(bytes_of(c.input), int(c.input.size()));
        // Both modes are set before the first token is read, so they hold for the whole input.
        s.set_keep_newlines(c.keep_newlines);
        s.set_raw(c.raw);
        EXPECT_EQ(tokens_of(s), c.expected) << c.input;
    }
}

// Tag codes are rows of the rich document's table, entered at attach.
TEST(MarkupScanner, TagCodesAreRichTableRows) {
    // The tag is built from the name in the table, and the code that comes back must be the index
    // of that same row.
    for (uint32_t code : {rubric::rich_td, rubric::rich_br, rubric::rich_cells}) {
        std::string input = std::string("<") + rubric::tag_table[code] + ">";
        markup_scanner s(bytes_of(input), int(input.size()));
        ASSERT_EQ(s.next_token(), html::token_start_tag);
        EXPECT_EQ(s.tag_code(), int(code)) << input;
    }
}

TEST(MarkupScanner, References) {
    // A reference that cannot be read stays in the text as written, such as a capital X or a hex
    // digit in a decimal number. Number 150 becomes that very code point, with no Windows mapping.
    // Leading zeros are accepted up to a limit, and one more leaves the reference undecoded.
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;", "&"},
        {"&#150;", "\xC2\x96"},
        {"&#x41;", "A"},
        {"&#X41;", "&#X41;"},
        {"&#1F;", "&#1F;"},
        {"&a;", "?"},
        {"&Amp;", "&Amp;"},
        {"&#57344;", "\xEE\x80\x80"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#65536;", "\xF0\x90\x80\x80"},
        {"&#0;", "&#0;"},
        {"&#x000000041;", "A"},
        {"&#x0000000041;", "A"},
        {"&#x00000000041;", "&#x00000000041;"},
    };
    for (const auto& c : cases) {
        std::string input = c.first;
        markup_scanner s(bytes_of(input), int(input.size()));
        ASSERT_EQ(s.next_token(), html::token_text) << c.first;
        EXPECT_EQ(narrow(s.text_string()), c.second) << c.first;
    }
}

TEST(MarkupScanner, Attributes) {
    std::string input = "<p.x#y Class=a style=color:red><p style='color:red' title=t&lt; checked>";
    markup_scanner s(bytes_of(input), int(input.size()));
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    EXPECT_EQ(s.tag_name(), "p.x#y"); // no shorthand: '.' and '#' end nothing
    EXPECT_EQ(narrow(s.attribute("class")), "a");
    // An unquoted style value is not kept, whereas the quoted one on the second tag is. The
    // unquoted class beside it shows that this does not hold for attributes in general.
    EXPECT_FALSE(s.attributes().contains(html::attr_style));
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    EXPECT_EQ(narrow(s.attribute("style")), "color:red");
    EXPECT_EQ(narrow(s.attribute("title")), "t<");
    // An attribute without a value is present with empty text, so contains() is the way to tell it
    // from a missing one.
    EXPECT_TRUE(s.attributes().contains(html::attr_checked));
    EXPECT_EQ(narrow(s.attribute("checked")), "");
}

TEST(MarkupScanner, RawRanges) {
    std::string input = "var a = '</scrip>';</SCRIPT>x{}</styleZtail";
    markup_scanner s(bytes_of(input), int(input.size()));
    markup_range script;
    // The near miss "</scrip>" does not end the range, while the end tag matches in any case.
    // Scanning then continues behind it, where the style text begins.
    ASSERT_TRUE(s.scan_script_text(script));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(script.start), size_t(script.length)),
              "var a = '</scrip>';");
    markup_range style;
    ASSERT_TRUE(s.scan_style_text(style));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(style.start), size_t(style.length)), "x{}");
    // One character after the style end name is swallowed whatever it is, here the Z, so the text
    // resumes with "tail".
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(narrow(s.text_string()), "tail");

    // Without an end tag the range is empty at the position, which stays.
    std::string open = "no end </script";
    markup_scanner t(bytes_of(open), int(open.size()));
    markup_range none;
    // The odd start value shows that a failed scan really resets the length and does not just
    // leave it.
    none.length = 99;
    EXPECT_FALSE(t.scan_script_text(none));
    EXPECT_EQ(none.start, bytes_of(open));
    EXPECT_EQ(none.length, 0);
    t.skip_script_block();
    EXPECT_EQ(t.position(), bytes_of(open));

    std::string skip = "a</script>b";
    markup_scanner u(bytes_of(skip), int(skip.size()));
    u.skip_script_block();
    // The skip covers one character of script and nine of the end tag, so it stops on the b.
    EXPECT_EQ(u.position(), bytes_of(skip) + 10);
}

TEST(MarkupScanner, SingleByteCharset) {
    std::string input = "\xCF\xF0\xE8";
    markup_scanner s(bytes_of(input), int(input.size()), html::input_encoding::ansi);
    // The charset must be set before the first token, because the bytes are decoded as they are
    // read. Each of the three bytes becomes one Cyrillic letter.
    s.set_charset("windows-1251");
    EXPECT_EQ(s.code_page(), 1251u);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.text_string(), u"\u041F\u0440\u0438");
}

} // namespace
