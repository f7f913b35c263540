// The HTML scanner: token streams, references, the #id.class shorthand, raw text, charsets,
// included inputs, the watcher and MIME sniffing.
#include "dom/html_scanner.h"

#include "core/tool_utf.h"
#include "dom/html_charsets.h"
#include "dom/html_entities.h"
#include "dom/html_tags.h"
#include "dom_fixtures.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace {

using dom_test::narrow;

// The pointer borrows the string's storage, and the scanner reads it in place, as the
// token_start() checks show. The string must therefore outlive the scanner and stay unchanged
// while tokens are read.
const uint8_t* bytes_of(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// A token as "kind:text" (text tokens), "kind<name>" (tags).
std::string describe(html::html_scanner& s, int kind) {
    // The expected strings in this file use the bare token numbers: 1, 2 and 3 are start, empty
    // and end tags, 4 is text, 5 a space and 6 a line break.
    switch (kind) {
    case html::token_start_tag:
    case html::token_empty_tag:
    case html::token_end_tag:
        return std::to_string(kind) + "<" + s.tag_name().c_str() + ">";
    default:
        return std::to_string(kind) + ":" + narrow(s.text_string());
    }
}

std::vector<std::string> tokens_of(html::html_scanner& s) {
    std::vector<std::string> out;
    // The cap turns a scanner that never reports its end into a failed comparison instead of a
    // hang.
    for (int i = 0; i < 10000; ++i) {
        int kind = s.next_token();
        if (kind == html::token_end) break;
        out.push_back(describe(s, kind));
    }
    return out;
}

// The scanner lives inside this call while input belongs to the caller, so the borrowed bytes stay
// valid for the whole read.
std::vector<std::string> tokens_of(const std::string& input, bool keep_white_space = false) {
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    s.set_keep_white_space(keep_white_space);
    return tokens_of(s);
}

using tokens = std::vector<std::string>;

struct stream_case {
    const char* input;
    bool keep_white_space;
    tokens expected;
};

TEST(HtmlScanner, TokenStreams) {
    // Some rows are easy to misread. A lone CR splits a word but gives no token unless white space
    // is kept. Kept white space comes as runs of one character, so two spaces, a tab and a space
    // make three tokens. A tag cut off by the end of input gives nothing, while a '<' that starts
    // no tag is text. U+E000 becomes '?', since paragraphs use that code for their children.
    const stream_case cases[] = {
        {"a < b", false, {"4:a", "5: ", "4:<", "5: ", "4:b"}},
        {"<br/>", false, {"2<br>"}},
        {"<p>x</p>", false, {"1<p>", "4:x", "3<p>"}},
        {"<P>x</P >", false, {"1<P>", "4:x", "3<P>"}},
        {"a\r\nb", false, {"4:a", "6: ", "4:b"}},
        {"a\nb", false, {"4:a", "6: ", "4:b"}},
        {"a\rb", false, {"4:a", "4:b"}},
        {"a\rb", true, {"4:a", "6: ", "4:b"}},
        {"a\r\nb", true, {"4:a", "6: ", "4:b"}},
        {" \n \n  x", false, {"5: ", "4:x"}},
        {"a  \t b", true, {"4:a", "5:  ", "5:\t", "5: ", "4:b"}},
        {"x<!-- a > b -->y", false, {"4:x", "4:y"}},
        {"<!DOCTYPE html><?xml version='1.0'?>z", false, {"4:z"}},
        {"x<!-- never closed", false, {"4:x"}},
        {"<3", false, {"4:<", "4:3"}},
        {"<div", false, {}},
        {"<div a='b", false, {}},
        {"</div", false, {}},
        {"a\xE2\x80\x8E\xE2\x80\x8F"
         "b",
         false,
         {"4:ab"}},
        {"\xEE\x80\x80", false, {"4:?"}},
        {"\xC0\xBC"
         "b",
         false,
         {"4:\xEF\xBF\xBD"
          "b"}},
        {"\xE2\x82", false, {"4:\xEF\xBF\xBD"}},
        {"\x80x", false, {"4:\x02x"}},
        {"\xF0\x9F\x98\x80", false, {"4:\xF0\x9F\x98\x80"}},
    };
    for (const stream_case& c : cases)
        EXPECT_EQ(tokens_of(c.input, c.keep_white_space), c.expected) << c.input;
}

// Tokens with their lines and attributes as "name=value" pairs, for comparing two reads.
std::vector<std::string> full_tokens_of(const std::string& input, html::input_encoding encoding,
                                        bool keep_white_space) {
    html::html_scanner s(bytes_of(input), int(input.size()), encoding);
    s.set_keep_white_space(keep_white_space);
    std::vector<std::string> out;
    for (int i = 0; i < 10000; ++i) {
        int kind = s.next_token();
        if (kind == html::token_end) break;
        // The line is read after next_token, so a line-break token already carries the number of
        // the line it opens.
        std::string token = describe(s, kind) + "@" + std::to_string(s.line());
        // End tags are compared by name and line; a tag id and attributes are added for the two
        // kinds that open an element.
        if (kind == html::token_start_tag || kind == html::token_empty_tag) {
            token += "#" + std::to_string(s.tag_id());
            const html::attribute_list& a = s.attributes();
            for (int k = 0; k < a.size(); ++k)
                token += " " + std::to_string(a.at(k).id) + "=" + narrow(a.at(k).value);
        }
        out.push_back(token);
    }
    return out;
}

// UTF-8 input takes runs of plain ASCII text, spaces and attribute values in one step; the
// single-byte read goes character by character. On ASCII input both give the same tokens,
// lines, tag ids and attributes.
TEST(HtmlScanner, BulkRunsReadAsCharacterByCharacter) {
    const char* inputs[] = {
        "plain words with spaces and a tab\tand  more   spaces",
        "line one\nline two\r\nline three\n\n\n  indented <b>bold</b> after",
        "a&amp;b &lt;c&gt; &#65;&#x42; &unknown; & alone",
        "<DIV Class=\"Big Box\" ID=main>x</Div><div class='big box' title=\"a&quot;b\">y</div>",
        "<p class=a>1</p><p class=a>2</p><p CLASS=a>3</p><p class=\"a\">4</p>",
        "<My-Widget data-x=1>a</my-widget><MY-WIDGET>b</My-Widget><other-tag DATA-X=2>",
        "<input value=unquoted&amp;more size=10 checked><img src=a.png alt='multi\nline'>",
        "<a href=\"x\" onclick=\"f('q')\" style=\"color: red; margin : 0\">link</a>",
        "text < not a tag and x<3 and <!-- note\nwith line -->\nafter",
        "<pre>\n  kept  \n</pre><textarea>\n raw <b> text </textarea>",
        "trailing text without a tag at the end of the input   ",
    };
    // Agreement is all this checks: a mistake shared by both reads would pass. The expected tokens
    // themselves are pinned in TokenStreams.
    for (const char* input : inputs)
        for (bool keep : {false, true})
            EXPECT_EQ(full_tokens_of(input, html::input_encoding::utf8, keep),
                      full_tokens_of(input, html::input_encoding::ansi, keep))
                << input << (keep ? " (white space kept)" : "");
}

// The bulk reads look at sixteen bytes at a time: whatever ends a run (markup, a space
// character, a reference, a byte from 0x80 up, the quote) and the controls that do not end it
// give the same tokens at every position of a block and past it, line feeds in values counted.
TEST(HtmlScanner, BulkRunsEndAtEveryPositionOfABlock) {
    // The two-byte é is the one entry outside ASCII. Its comparison holds only while the ansi read
    // also decodes that pair to a single é.
    const std::string specials[] = {"<b>",  "&amp;", "&",    " ",        "\n", "\t", "\f",
                                    "\r\n", "\x01",  "\x7f", "\xc3\xa9", "'",  "\""};
    // At 21 bytes the tail is longer than a sixteen-byte block, so the run that restarts after the
    // special also crosses into a second block.
    const std::string tail(21, 'y');
    // Offsets 0 to 39 cover two whole blocks and half of a third; 0 is the empty run, where the
    // special comes first. With 13 specials and both white space modes this makes 1040
    // comparisons.
    for (int at = 0; at < 40; ++at) {
        const std::string run(size_t(at), 'x');
        for (const std::string& special : specials) {
            // The special lands in text, in a double-quoted, a single-quoted and an unquoted
            // value, and in text again before the end tag. Some of them close a value early, such
            // as a quote inside title, and the rest then reads as stray attributes; the two reads
            // must agree on that too, so no token list is written out.
            std::string input = run + special + tail + " <p title=\"" + run + special + "\n" +
                                tail + "\" alt='" + tail + "\n" + run + special + run +
                                "' lang=" + run + special + ">" + tail + special + run + "</p>";
            for (bool keep : {false, true})
                EXPECT_EQ(full_tokens_of(input, html::input_encoding::utf8, keep),
                          full_tokens_of(input, html::input_encoding::ansi, keep))
                    << at << " " << special << (keep ? " (white space kept)" : "");
        }
    }
}

// Names of tags and attributes are found in any case; a name with a colon gets a row of its
// own, the same id each time it comes again.
TEST(HtmlScanner, NamesInAnyCaseKeepTheirIds) {
    std::string input = "<TABLE><Tr><td COLSPAN=2><Scan:Thing>"
                        "<table><tr><td colspan=3><SCAN:THING> ";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    std::vector<uint32_t> ids;
    std::vector<std::string> colspans;
    for (int kind = s.next_token(); kind != html::token_end; kind = s.next_token()) {
        if (kind != html::token_start_tag) continue;
        ids.push_back(s.tag_id());
        if (s.tag_id() == html::tag_td)
            colspans.push_back(narrow(s.attributes().value_or_empty(html::attr_colspan)));
    }
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(ids[0], html::tag_table);
    EXPECT_EQ(ids[1], html::tag_tr);
    EXPECT_EQ(ids[2], html::tag_td);
    EXPECT_EQ(ids[3], html::tag_id_by_name("scan:thing"));
    // An unknown name without a colon has id 0, as the x tag in the Attributes test shows, so a
    // nonzero id here means that the name has a row.
    EXPECT_NE(ids[3], 0u);
    // The second half of the input repeats the four tags of the first half in another case, so tag
    // i and tag i + 4 must share an id.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ids[i], ids[i + 4]) << i;
    EXPECT_EQ(colspans, (std::vector<std::string>{"2", "3"}));
}

TEST(HtmlScanner, TokenPositionsAndLines) {
    std::string input = "ab <i>\ncd";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    const uint8_t* base = bytes_of(input);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.token_start(), base);
    EXPECT_EQ(s.token_length(), 2);
    ASSERT_EQ(s.next_token(), html::token_space);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // Offsets count from the start of the input: a, b and the space take 0 to 2, so the tag begins
    // at 3, and its length of 3 includes both angle brackets.
    EXPECT_EQ(s.token_start(), base + 3);
    EXPECT_EQ(s.token_length(), 3);
    EXPECT_EQ(s.tag_id(), html::tag_i);
    EXPECT_EQ(s.line(), 1);
    ASSERT_EQ(s.next_token(), html::token_line_break);
    EXPECT_EQ(s.line(), 2);
    // push_back hands the same token out once more; the text token after it shows that the line
    // break is repeated once and not again.
    s.push_back();
    EXPECT_EQ(s.next_token(), html::token_line_break);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.next_token(), html::token_end);
}

TEST(HtmlScanner, Attributes) {
    std::string input = "<input checked value=a&amp;b name = \"x y\" TITLE='q' size=3><x a=1 a=2>";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // This is a reference to the scanner's list, not a copy, so its values are read before the
    // next tag is scanned.
    const html::attribute_list& a = s.attributes();
    // An attribute without a value is present with an empty string, so contains() is what tells it
    // from a missing one.
    EXPECT_TRUE(a.contains(html::attr_checked));
    EXPECT_EQ(narrow(a.value_or_empty(html::attr_checked)), "");
    EXPECT_EQ(narrow(a.value_or_empty(html::attr_value)), "a&b");
    EXPECT_EQ(narrow(a.value_or_empty(html::attr_name)), "x y");
    EXPECT_EQ(narrow(a.value_or_empty(html::attr_title)), "q");
    EXPECT_EQ(narrow(a.value_or_empty(html::attr_size)), "3");
    EXPECT_EQ(a.size(), 5);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // The repeated name fills one entry, not two.
    EXPECT_EQ(s.attributes().size(), 1);
    EXPECT_EQ(s.tag_id(), 0u);
}

// A repeated attribute keeps its last value; a value shared from the scanner's table stays
// whole in every list that took it.
TEST(HtmlScanner, RepeatedAndSharedValuesStayApart) {
    std::string input = "<p title=one class=c title='two'><p class=\"c\" title=one>";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // A copy is taken here because the list has to survive the scan of the second tag. In that
    // first tag, title goes from one to two, which must not alter the value one that the second
    // tag asks for.
    html::attribute_list first = s.attributes();
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(narrow(first.value_or_empty(html::attr_title)), "two");
    EXPECT_EQ(narrow(first.value_or_empty(html::attr_class)), "c");
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    const html::attribute_list& second = s.attributes();
    EXPECT_EQ(narrow(second.value_or_empty(html::attr_class)), "c");
    EXPECT_EQ(narrow(second.value_or_empty(html::attr_title)), "one");
    // The first list is read again after the second tag has taken the same class value and a
    // different title, which would expose a value changed in place.
    EXPECT_EQ(narrow(first.value_or_empty(html::attr_class)), "c");
    EXPECT_EQ(narrow(first.value_or_empty(html::attr_title)), "two");
}

TEST(HtmlScanner, IdAndClassShorthand) {
    std::string input = "<div#main.a.b><span .c class=d>";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    EXPECT_EQ(s.tag_id(), html::tag_div);
    EXPECT_EQ(narrow(s.attributes().value_or_empty(html::attr_id)), "main");
    // Several class names in the shorthand are joined by a space. In the next tag the shorthand
    // gives c first and the written attribute then replaces it, in line with the rule that the
    // last value wins.
    EXPECT_EQ(narrow(s.attributes().value_or_empty(html::attr_class)), "a b");
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    EXPECT_EQ(narrow(s.attributes().value_or_empty(html::attr_class)), "d");
}

std::string decoded_text(const std::string& input) {
    tokens t = tokens_of(input);
    // substr(2) cuts off the kind and the colon. Input that breaks into several tokens, or none,
    // yields a count that matches no expected text and shows up in the failure message.
    return t.size() == 1 ? t[0].substr(2) : "<" + std::to_string(t.size()) + " tokens>";
}

TEST(HtmlScanner, CharacterReferences) {
    // Names and the x of a hexadecimal number are case-sensitive, and what is not recognised stays
    // as written. 57344 is U+E000 and U+F8FF ends the same private range, so both become '?'.
    // U+10041 would read as the letter A if it were cut to sixteen bits. Surrogates, negative
    // numbers and values above U+10FFFF give U+FFFD.
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;", "&"},
        {"&AMP;", "&AMP;"},
        {"&#65;", "A"},
        {"&#x41;", "A"},
        {"&#X41;", "&#X41;"},
        {"&#150;", "\xE2\x80\x93"},
        {"&#128;", "&#128;"},
        {"&#129;", "&#129;"},
        {"&#159;", "\xC5\xB8"},
        {"&a;", "?"},
        {"&;", "?"},
        {"&#57344;", "?"},
        {"&#xF8FF;", "?"},
        {"&nosuchname;", "&nosuchname;"},
        {"&thetasym;&apos;&hyphen;", "\xCF\x91'\xC2\xAD"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x10041;", "\xF0\x90\x81\x81"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#-5;", "\xEF\xBF\xBD"},
        {"&#6x;", "&#6x;"},
        {"a&b", "a&b"},
        {"&amp", "&amp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded_text(c.first), c.second) << c.first;

    // A name holding zero bytes matches nothing (and reads no row past its end).
    std::string zeros("&amp\0\0\0\0;", 10);
    html::html_scanner z(bytes_of(zeros), int(zeros.size()), html::input_encoding::utf8);
    ASSERT_EQ(z.next_token(), html::token_text);
    // The length 10 takes in the literal's closing zero as well: four characters, four zeros, the
    // ';' and the terminator. Both strings are built with it so that they compare equal.
    EXPECT_EQ(z.text_string(), tool::ustring(u"&amp\0\0\0\0;", 10));
    EXPECT_EQ(html::find_entity("amp\0\0", 5), 0);

    // The ';' must come within 64 bytes of the '&'.
    EXPECT_EQ(decoded_text("&#" + std::string(60, '0') + "65;"), "A");
    std::string too_far = "&#" + std::string(61, '0') + "65;";
    EXPECT_EQ(decoded_text(too_far), too_far);
}

TEST(HtmlScanner, EntityTable) {
    EXPECT_EQ(html::find_entity("nbsp", 4), 0xA0);
    EXPECT_EQ(html::find_entity("euro", 4), 0x20AC);
    EXPECT_EQ(html::find_entity("epsi", 4), 0x03B5);
    EXPECT_EQ(html::find_entity("phiv", 4), 0x03D5);
    // The result 0 means not found. Case counts, and a name must match at full length, so nbs does
    // not find nbsp.
    EXPECT_EQ(html::find_entity("Nbsp", 4), 0);
    EXPECT_EQ(html::find_entity("nbs", 3), 0);
    EXPECT_EQ(html::entity_table::find(tool::string("hearts")), 0x2665);
    EXPECT_EQ(html::entity_table::find(tool::string("Hearts")), 0);
}

TEST(HtmlScanner, RawText) {
    std::string input = "<script>if (a < b && c) x = '</scrip>';</SCRIPT>after";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // The text is taken as it stands, with '<', '&&' and a near miss of the end tag left in. The
    // real end tag matches in another case and is consumed, so the next token is the text behind
    // it.
    EXPECT_EQ(narrow(s.read_script_text()), "if (a < b && c) x = '</scrip>';");
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(narrow(s.text_string()), "after");

    // Without its end tag the text runs to where the end tag could no longer fit.
    std::string open = "<textarea>abcdefghijklmn&amp;";
    html::html_scanner t(bytes_of(open), int(open.size()), html::input_encoding::utf8);
    ASSERT_EQ(t.next_token(), html::token_start_tag);
    // After the start tag there are 19 bytes. The end tag needs 11, so reading stops with 10 left,
    // after nine letters. Those 10 bytes are then scanned as ordinary input, which is why the
    // reference in them is decoded.
    EXPECT_EQ(narrow(t.read_textarea_text()), "abcdefghi");
    ASSERT_EQ(t.next_token(), html::token_text);
    EXPECT_EQ(narrow(t.text_string()), "jklmn&");
}

TEST(HtmlScanner, ByteOrderMarkDecidesUtf8) {
    std::string input = "\xEF\xBB\xBF\xD0\x96<meta>\xD0\x96";
    html::html_scanner s(bytes_of(input), int(input.size()), "windows-1251");
    // The mark outranks the charset passed in and is not part of the text. Read as windows-1251,
    // the two bytes of the letter would give two characters.
    EXPECT_EQ(s.code_page(), 65001u);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.text_string(), u"\u0416");
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // After a byte order mark a later charset is ignored, so the same two bytes decode the same
    // way on both sides of the tag.
    s.set_charset("windows-1251");
    EXPECT_EQ(s.code_page(), 65001u);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.text_string(), u"\u0416");
}

TEST(HtmlScanner, Utf8CharsetIsNamedInAnyCase) {
    // The rows with one character too many or too few guard against matching by prefix; both fall
    // back to 0.
    struct case_row {
        const char* charset;
        unsigned code_page;
    } cases[] = {{"utf-8", 65001u}, {"UTF-8", 65001u}, {"uTf-8", 65001u},
                 {"utf-8x", 0u},    {"utf-", 0u},      {"windows-1251", 1251u}};
    std::string input = "<p>";
    for (const case_row& row : cases) {
        html::html_scanner s(bytes_of(input), int(input.size()), row.charset);
        EXPECT_EQ(s.code_page(), row.code_page) << row.charset;
    }
}

TEST(HtmlScanner, MetaCharsetSwitchesLaterInput) {
    std::string input = "\xC3\xA9<meta>\xE9\xF0";
    html::html_scanner s(bytes_of(input), int(input.size()), "");
    EXPECT_EQ(s.code_page(), 0u);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.text_string(), u"\u00E9"); // the system code page is UTF-8 here
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // The caller makes the switch, between the tag and the next call of next_token. The bytes
    // behind the tag are not valid UTF-8, so reading them as é and ð proves that the new code page
    // is in use.
    s.set_charset("ISO-8859-1");
    EXPECT_EQ(s.code_page(), 1252u);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(s.text_string(), u"\u00E9\u00F0");
}

TEST(HtmlScanner, CharsetTable) {
    EXPECT_EQ(html::charset_code_page("Shift_JIS"), 932u);
    EXPECT_EQ(html::charset_code_page("UTF-8"), 65001u);
    EXPECT_EQ(html::charset_code_page("x-ebcdic-cyrillicserbianbulgarian"), 21025u);
    // The system charset, an unknown name, a mere prefix and a null pointer share the answer 0, so
    // a caller cannot tell them apart by it.
    EXPECT_EQ(html::charset_code_page("system"), 0u);
    EXPECT_EQ(html::charset_code_page("koi"), 0u);
    EXPECT_EQ(html::charset_code_page("no-such-charset"), 0u);
    EXPECT_EQ(html::charset_code_page(nullptr), 0u);

    tool::ustring out(u"kept");
    const uint8_t cyrillic[] = {0xCF, 0xF0, 0xE8};
    EXPECT_FALSE(html::from_charset_bytes(out, "system", cyrillic, 3));
    // A refused charset leaves the output as it was, while a successful call replaces the old
    // content instead of adding to it.
    EXPECT_EQ(out, u"kept");
    ASSERT_TRUE(html::from_charset_bytes(out, "windows-1251", cyrillic, 3));
    EXPECT_EQ(out, u"\u041F\u0440\u0438");
    ASSERT_TRUE(html::from_charset_bytes(out, "utf-8", bytes_of("\xD0\x96"), 2));
    EXPECT_EQ(out, u"\u0416");
}

// What iconv makes of the bytes, as UTF-16.
std::u16string iconv_decode(const char* charset, const std::string& bytes) {
    // Naming the byte order keeps iconv from writing a byte order mark in front of the text, and
    // it is why the loop below joins the low byte first.
    iconv_t cd = iconv_open("UTF-16LE", charset);
    EXPECT_NE(cd, iconv_t(-1));
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* at = &out[0];
    size_t out_left = out.size();
    EXPECT_NE(iconv(cd, &in, &in_left, &at, &out_left), size_t(-1));
    iconv_close(cd);
    std::u16string result;
    // iconv has moved at to the end of what it wrote, so the unused rest of the buffer is not
    // read.
    for (const char* p = out.data(); p < at; p += 2)
        result += char16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
    return result;
}

std::u16string scanned_text(const char* charset, const std::string& bytes) {
    html::html_scanner s(bytes_of(bytes), int(bytes.size()), charset);
    std::u16string text;
    // The text may arrive in several tokens, so it is collected. A token of another kind fails the
    // test, which means that the samples passed in must hold no markup, spaces or line breaks.
    for (int kind; (kind = s.next_token()) != html::token_end;) {
        EXPECT_EQ(kind, html::token_text);
        text.append(s.text().head(), size_t(s.text().size()));
    }
    return text;
}

TEST(HtmlScanner, CodePagesDecodeAsIconv) {
    std::string cp1251;
    // The range starts behind the space character. '<' and '&' would start markup or a reference,
    // and 0x98 has no character in this code page. The no-break space 0xA0 stays in and must come
    // back as text.
    for (int b = 0x21; b < 0x100; ++b)
        if (b != '<' && b != '&' && b != 0x98) cp1251 += char(b);
    EXPECT_EQ(scanned_text("windows-1251", cp1251), iconv_decode("CP1251", cp1251));

    // Shift_JIS: ASCII, half-width katakana and two-byte characters of both lead ranges.
    std::string sjis = "abc\xB1\xB2\x82\xA0\x82\xA2\x93\xFA\x96\x7B\x8C\xEA\xE0\x40\xEA\xA4z";
    EXPECT_EQ(scanned_text("Shift_JIS", sjis), iconv_decode("CP932", sjis));
    // The 20 bytes make 13 characters: three letters, two katakana, seven two-byte characters and
    // the z. Some second bytes, 0x7B and 0x40, are ASCII codes and must not be read as characters
    // of their own.
    EXPECT_EQ(scanned_text("shift_jis", sjis).size(), 13u);
}

TEST(HtmlScanner, CyclicIncludeBecomesErrorParagraph) {
    std::string input = "a<include>b";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    ASSERT_EQ(s.next_token(), html::token_text);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    std::string part = "\xEF\xBB\xBFin<i>";
    // The arguments are the including URL, the included URL and its bytes. The part is read before
    // the rest of the outer input, and its byte order mark does not show up in the text.
    s.push_input(tool::string("file:///doc.htm"), tool::string("file:///part.htm"),
                 tool::array<uint8_t>(bytes_of(part), int(part.size())));
    EXPECT_EQ(s.input_depth(), 1);
    ASSERT_EQ(s.next_token(), html::token_text);
    EXPECT_EQ(narrow(s.text_string()), "in");
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    // The included part includes itself, with markup in its URL.
    std::string again = "<b>never</b>";
    // This part is already being read, so an error paragraph takes the place of its content and
    // the word never does not appear.
    s.push_input(tool::string("file:///doc.htm"), tool::string("file:///part.htm"),
                 tool::array<uint8_t>(bytes_of(again), int(again.size())));
    s.push_input(tool::string("file:///doc.htm"), tool::string("file:///doc.htm?<b>x</b>&"),
                 tool::array<uint8_t>());
    // The previous call pushed this URL from another document with no bytes, which adds no tokens.
    // Here the URL includes itself, which is the second cycle.
    s.push_input(tool::string("file:///doc.htm?<b>x</b>&"),
                 tool::string("file:///doc.htm?<b>x</b>&"), tool::array<uint8_t>());
    // The input pushed last is read first, so the error for the self-including URL comes before
    // the one for the part, and the outer b comes last. The markup inside the URL arrives as one
    // text token, not as tags.
    tokens t = tokens_of(s);
    tokens expected = {"1<p>",
                       "4:ERROR:",
                       "5: ",
                       "4:cyclic",
                       "5: ",
                       "4:INCLUDE",
                       "5: ",
                       "4:of",
                       "5: ",
                       "4:url",
                       "5: ",
                       "4:file:///doc.htm?<b>x</b>&",
                       "3<p>",
                       "1<p>",
                       "4:ERROR:",
                       "5: ",
                       "4:cyclic",
                       "5: ",
                       "4:INCLUDE",
                       "5: ",
                       "4:of",
                       "5: ",
                       "4:url",
                       "5: ",
                       "4:file:///part.htm",
                       "3<p>",
                       "4:b"};
    EXPECT_EQ(t, expected);
    EXPECT_EQ(s.input_depth(), 0);
}

TEST(HtmlScanner, IncludedInputEndingInsideATagGoesBack) {
    std::string input = "<div>after";
    html::html_scanner s(bytes_of(input), int(input.size()), html::input_encoding::utf8);
    ASSERT_EQ(s.next_token(), html::token_start_tag);
    std::string part = "x<b";
    s.push_input(tool::string("a"), tool::string("b"),
                 tool::array<uint8_t>(bytes_of(part), int(part.size())));
    // The unfinished tag at the end of the part is dropped and does not join up with the outer
    // text, which goes on right behind the tag where the part was pushed.
    EXPECT_EQ(tokens_of(s), (tokens{"4:x", "4:after"}));
}

// Both callbacks append to one string, so a test sees their order and how often they came as well
// as the fact that they came.
class recording_watcher : public html::scan_watcher {
public:
    void reached_start() override { events += "S"; }
    void reached_end() override { events += "E"; }
    std::string events;
};

TEST(HtmlScanner, WatcherIsToldAtMarks) {
    std::string input = "ab<i>cd</i>";
    const uint8_t* base = bytes_of(input);
    html::html_scanner s(base, int(input.size()), html::input_encoding::utf8);
    recording_watcher w;
    // The marks are addresses inside the scanned bytes: offset 2 is the '<' of the tag and offset
    // 5 the c behind it.
    w.start_mark = base + 2;
    w.end_mark = base + 5;
    s.set_watcher(&w);
    tokens_of(s);
    EXPECT_EQ(w.events, "SE");
}

TEST(HtmlScanner, JoinedWordsTakeTheirSpacesAndStopWhereTokensMatter) {
    // Joined, a text token holds the spaces its space and line-break tokens would add; it
    // stops before markup, at a word that is not plain ASCII, after a word that ends in a CR,
    // and where a mark lies, and the lines are counted all the same.
    std::string input = "ab cd\n ef <i>x</i> g&#13; h\r\n i \xC3\xA9 j &amp;k l m";
    const uint8_t* base = bytes_of(input);
    html::html_scanner s(base, int(input.size()), html::input_encoding::utf8);
    s.set_join_words(true);
    recording_watcher w;
    // The mark sits on the first l of the input, so a new l earlier in the string would move it.
    // It splits the final words: the k before it ends its token, and l m starts a new one.
    w.start_mark = base + input.find('l');
    s.set_watcher(&w);
    EXPECT_EQ(tokens_of(s),
              (tokens{"4:ab cd  ef", "5: ", "1<i>", "4:x", "3<i>", "5: ", "4:g\r", "5: ", "4:h  i",
                      "5: ", "4:\xC3\xA9 j", "5: ", "4:&k", "5: ", "4:l m"}));
    // Two line feeds were passed, one of them inside a joined token and one as part of a CR LF
    // pair; the CR written as a reference does not count.
    EXPECT_EQ(s.line(), 3);
    EXPECT_EQ(w.events, "S");
    // Kept white space is never joined.
    html::html_scanner kept(base, int(input.size()), html::input_encoding::utf8);
    kept.set_join_words(true);
    kept.set_keep_white_space(true);
    EXPECT_EQ(tokens_of(kept)[0], "4:ab");
}

TEST(HtmlScanner, SniffsMimeTypes) {
    const std::pair<std::string, const char*> cases[] = {
        {"\x89PNG\r\n\x1A\n....", "image/png"},
        {"GIF89a...", "image/gif"},
        {"\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"PK\x03\x04rest", "application/x-zip-compressed"},
        {"  <!DOCTYPE HTML><html>", "text/html"},
        {"<?xml version='1.0'?><svg>", "image/svg+xml"},
        {"just words", "text/plain"},
        {std::string("\x01\x02\x03", 3), "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html::sniff_mime_type(u"file:///x", bytes_of(c.first), int(c.first.size())),
                  c.second)
            << c.first;
    // These bytes carry no signature, so here the extension in the URL decides.
    EXPECT_EQ(html::sniff_mime_type(u"file:///x.css", bytes_of("a{}"), 3), "text/css");
    EXPECT_EQ(html::sniff_mime_type(nullptr, nullptr, 0), "");
}

} // namespace
