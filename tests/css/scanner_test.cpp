// The selector token reader of the CSS scanner: token kinds and texts for comments, comment
// markers, escapes, operators, strings and white space, and the line count.
#include "css/css_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string narrow(tool::slice<char16_t> text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

std::string token_name(int token) {
    switch (token) {
    case tk_end:
        return "end";
    case tk_error:
        return "error";
    case tk_space:
        return "space";
    case tk_name:
        return "name";
    case tk_hash:
        return "hash";
    case tk_colon_name:
        return "colon";
    case tk_double_colon_name:
        return "dcolon";
    case tk_dot_name:
        return "dot";
    case tk_at_name:
        return "at";
    case tk_string:
        return "string";
    case tk_integer:
        return "integer";
    case tk_tilde_equals:
        return "~=";
    case tk_percent_equals:
        return "%=";
    case tk_bar_equals:
        return "|=";
    case tk_caret_equals:
        return "^=";
    case tk_dollar_equals:
        return "$=";
    case tk_star_equals:
        return "*=";
    case tk_double_equals:
        return "==";
    default:
        return std::string(1, char(token));
    }
}

// Every token up to the end, "kind:text" for the kinds that carry a text; letters_only applies
// to the first read only.
std::string tokens(const std::u16string& text, bool skip_space, bool letters_only = false) {
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    std::string out;
    for (int i = 0; i < 64; ++i) {
        int token = scanner.next_token(skip_space, letters_only && i == 0);
        if (!out.empty()) out += ' ';
        out += token_name(token);
        if (token >= tk_name && token <= tk_integer) out += ":" + narrow(scanner.token_text());
        if (token == tk_end) break;
    }
    return out;
}

struct token_case {
    const char16_t* text;
    bool skip_space;
    bool letters_only;
    const char* expected;
};

const token_case token_cases[] = {
    {u"/**/", true, false, "/ * * / end"}, // under five characters from "/": no comment
    {u"a/*x*/b", true, false, "name:a name:b end"},
    {u"a/*x*/b", false, false, "name:a name:b end"},
    {u"/* open", true, false, "/ end"},
    {u"x// c\ny", true, false, "name:x name:y end"},
    {u"<!-- a -->", true, false, "name:a end"},
    {u"<!-", true, false, "< error - end"},
    {u"a\\:b #123 .7x", true, false, "name:a:b hash:123 dot:7x end"},
    {u"a\\", true, false, "name:a end"},
    {u"# . :x ::y", true, false, "hash: dot: colon:x dcolon:y end"},
    {u": hover", true, false, "error name:hover end"},
    {u"*= ^= $= |= ~= %= == = * ~ |", true, false, "*= ^= $= |= ~= %= == = * ~ | end"},
    {u"( ) + , > [ ] { }", true, false, "( ) + , > [ ] { } end"},
    {u"'a\\'b' \"c\"", true, false, "string:a'b string:c end"},
    {u"'open", true, false, "error end"},
    {u"a \t\n b>c", false, false, "name:a space name:b > name:c end"},
    {u"@media @ 12px", true, false, "at:media @ integer:12 name:px end"},
    {u"n-1", true, false, "name:n-1 end"},
    {u"n-1", true, true, "name:n - integer:1 end"},
    {u"?x", true, false, "error name:x end"},
    {u"-x", true, false, "- name:x end"},
};

TEST(CssScanner, TokensOfSelectorText) {
    for (const token_case& c : token_cases)
        EXPECT_EQ(tokens(c.text, c.skip_space, c.letters_only), c.expected)
            << narrow(tool::slice<char16_t>(c.text));
}

TEST(CssScanner, NulEndsTheInputAndNothingIsReadPastTheEnd) {
    const char16_t text[] = {u'a', 0, u'b'};
    css_scanner scanner(tool::slice<char16_t>(text, 3), "t.css", 1);
    EXPECT_EQ(scanner.next_token(true), tk_name);
    EXPECT_EQ(scanner.next_token(true), tk_end);
    // A slice that stops inside a name: the name ends at the slice's end.
    const char16_t longer[] = u"abcdef";
    css_scanner cut(tool::slice<char16_t>(longer, 3), "t.css", 1);
    EXPECT_EQ(cut.next_token(true), tk_name);
    EXPECT_EQ(narrow(cut.token_text()), "abc");
    EXPECT_EQ(cut.next_token(true), tk_end);
}

TEST(CssScanner, CountsEachLineFeedOnce) {
    // White space, a block comment with a line feed, a line comment's line feed, a white-space
    // token; the line feed inside the string does not count.
    std::u16string text = u"a\n/*\n*/b// c\nd \n'x\ny'";
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 10);
    EXPECT_EQ(scanner.next_token(true), tk_name);
    EXPECT_EQ(scanner.line(), 10);
    EXPECT_EQ(scanner.next_token(true), tk_name); // b
    EXPECT_EQ(scanner.line(), 12);
    EXPECT_EQ(scanner.next_token(true), tk_name); // d
    EXPECT_EQ(scanner.line(), 13);
    EXPECT_EQ(scanner.next_token(false), tk_space);
    EXPECT_EQ(scanner.line(), 14);
    EXPECT_EQ(scanner.next_token(false), tk_string);
    EXPECT_EQ(scanner.line(), 14);
}

TEST(CssScanner, TokenStartMarksTheTokenAfterSkippedSpace) {
    std::u16string text = u"  /*c*/ div";
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    EXPECT_EQ(scanner.next_token(true), tk_name);
    EXPECT_EQ(scanner.token_start() - scanner.start(), 8);
    scanner.set_position(scanner.token_start());
    EXPECT_EQ(scanner.next_token(false), tk_name);
    EXPECT_EQ(narrow(scanner.token_text()), "div");
}

} // namespace
