// The CSS scanner's three token readers as tables of texts and the tokens they read (comments,
// comment markers, escapes, operators, strings, white space, numbers and units, colours,
// !important, function bodies, declaration names), the raw read up to a delimiter, the block
// skipper, the line count, and the inputs of the public CSS parsing corpus read to their end.
#include "css/parse/css_scanner.h"

#include "css_corpus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    case tk_dimension:
        return "dimension";
    case tk_decimal:
        return "decimal";
    case tk_duration:
        return "duration";
    case tk_resolution:
        return "resolution";
    case tk_url:
        return "url";
    case tk_calc:
        return "calc";
    case tk_function:
        return "function";
    case tk_color:
        return "color";
    case tk_selector:
        return "selector";
    case tk_important:
        return "important";
    default:
        return std::string(1, char(token));
    }
}

bool carries_text(int token) {
    return (token >= tk_name && token <= tk_resolution) ||
           (token >= tk_url && token <= tk_important);
}

// The token and, for the kinds that carry a text, ":text".
std::string describe(const css_scanner& scanner, int token) {
    std::string out = token_name(token);
    if (carries_text(token)) out += ":" + narrow(scanner.token_text());
    return out;
}

enum class reader { selector, declaration, value };

int read(css_scanner& scanner, reader which, bool skip_space, bool letters_only) {
    switch (which) {
    case reader::selector:
        return scanner.next_token(skip_space, letters_only);
    case reader::declaration:
        return scanner.next_declaration_token();
    case reader::value:
        break;
    }
    return scanner.next_value_token();
}

// Every token of one reader up to the end, described and joined by spaces; letters_only
// applies to the first read only.
std::string tokens_of(reader which, const std::u16string& text, bool skip_space = true,
                      bool letters_only = false) {
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    std::string out;
    for (int i = 0; i < 64; ++i) {
        int token = read(scanner, which, skip_space, letters_only && i == 0);
        if (!out.empty()) out += ' ';
        out += describe(scanner, token);
        if (token == tk_end) break;
    }
    return out;
}

std::string tokens(const std::u16string& text, bool skip_space, bool letters_only = false) {
    return tokens_of(reader::selector, text, skip_space, letters_only);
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

struct reader_case {
    const char16_t* text;
    const char* expected;
};

const reader_case value_cases[] = {
    // Numbers and their unit prefixes.
    {u"-12.5px", "dimension:-12.5px end"},
    {u"1.2.3", "decimal:1.2 decimal:.3 end"},
    {u".5 +3 -7", "decimal:.5 integer:+3 integer:-7 end"},
    {u".", "error end"},
    {u". x", "error name:x end"},
    {u"10PX 3s 96dpi 2* 50%% 50%", "dimension:10px duration:3s resolution:96dpi dimension:2* "
                                   "dimension:50%% dimension:50% end"},
    {u"1.5em 3EX 12pt 2pc 1in 2.54cm 10mm 250ms 96dip 3#", "dimension:1.5em dimension:3ex "
                                                           "dimension:12pt dimension:2pc "
                                                           "dimension:1in dimension:2.54cm "
                                                           "dimension:10mm duration:250ms "
                                                           "dimension:96dip dimension:3# end"},
    {u"10pxa 10sec", "dimension:10px name:a duration:10s name:ec end"},
    {u"1.5 2e3", "decimal:1.5 integer:2 name:e3 end"},
    {u"* *5", "dimension:* dimension:* integer:5 end"},
    {u"-x", "integer:- name:x end"},
    {u"-->", "integer:- integer:- error end"},
    // Colours.
    {u"#abc #abcd #aabbcc #aabbccdd", "color:#abc color:#abcd color:#aabbcc color:#aabbccdd end"},
    {u"#ab", "error end"},
    {u"#aabbccdde", "error end"},
    {u"#abcx", "color:#abc name:x end"},
    {u"#zz", "error name:z end"},
    // A failed token passes over where it stopped, but never over a ";" or a "}".
    {u"#ab; x", "error ; name:x end"},
    {u"#a}", "error } end"},
    {u"!;", "error ; end"},
    // !important, exactly.
    {u"!important", "important:important end"},
    {u"! important", "error name:important end"},
    {u"!IMPORTANT", "error end"},
    {u"!importantx", "error end"},
    // Function bodies.
    {u"url( 'a b.png' )", "url:a b.png end"},
    {u"url(a b.png )", "url:a b.png  end"},
    {u"url(\"x\")y", "url:x name:y end"},
    {u"url('a' x)", "error name:x ) end"},
    {u"url('open", "error end"},
    {u"url(xy", "url:xy end"},
    {u"url(x", "url:x end"},
    {u"calc(1px + (2em * 3))", "calc:1px + (2em * 3) end"},
    {u"calc(1px + (2", "calc:1px + (2 end"},
    {u"rgb(1,2,3) rgba(1, 2, 3, 0.5)", "color:rgb(1,2,3) color:rgba(1, 2, 3, 0.5) end"},
    {u"rgb(1,2", "color:rgb(1,2 end"},
    {u"RGB(1,2)", "function:RGB integer:1 , integer:2 ) end"},
    {u"selector(li > p) x", "selector:li > p name:x end"},
    {u"f(x, 2)", "function:f name:x , integer:2 ) end"},
    // A function at the very end of the text; a "(" that ends the text starts none.
    {u"f()", "function:f ) end"},
    {u"flip-x()", "function:flip-x ) end"},
    {u"f(", "name:f error end"},
    // Names, strings, at-names and punctuation.
    {u"~ @media @ 'a\\'b' \"c\"", "name:~ at:media @ string:a'b string:c end"},
    {u") , / ; { }", ") , / ; { } end"},
    {u"a\\ b _c", "name:a b name:_c end"},
    {u"$", "error end"},
    // One comment before the token is skipped; a second one right after it is not.
    {u"a /* c */ b", "name:a name:b end"},
    {u"a/**//**/b", "name:a / dimension:* dimension:* / name:b end"},
    {u"a // c\nb", "name:a name:b end"},
    {u"/* open", "/ end"},
};

TEST(CssScanner, TokensOfValueText) {
    for (const reader_case& c : value_cases)
        EXPECT_EQ(tokens_of(reader::value, c.text), c.expected)
            << narrow(tool::slice<char16_t>(c.text));
}

const reader_case declaration_cases[] = {
    {u"hover-on!: x", "name:hover-on! : name:x end"},
    {u"color:red", "name:color : name:red end"},
    {u"-my-size: 10px", "name:-my-size : error error name:px end"},
    {u"a, b / c; { }", "name:a , name:b / name:c ; { } end"},
    {u"'q'", "error name:q error end"}, // no strings here
    {u"!x \\:y", "error name:x name::y end"},
    {u"/* c */ a // d\n b", "name:a name:b end"},
    {u"/**/", "/ error error / end"},
    {u"/* open", "/ end"},
};

TEST(CssScanner, TokensOfDeclarationText) {
    for (const reader_case& c : declaration_cases)
        EXPECT_EQ(tokens_of(reader::declaration, c.text), c.expected)
            << narrow(tool::slice<char16_t>(c.text));
}

TEST(CssScanner, EveryReaderCountsALineCommentsLineFeedOnce) {
    for (reader which : {reader::selector, reader::declaration, reader::value}) {
        std::u16string text = u"a // c\nb /* x\ny */ c\n\nd";
        css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
        std::string lines;
        for (int token = read(scanner, which, true, false); token != tk_end;
             token = read(scanner, which, true, false))
            lines += std::to_string(scanner.line());
        EXPECT_EQ(lines, "1235") << int(which);
    }
    // Bodies of strings and functions count nothing.
    std::u16string text = u"'a\nb' url(a\nb) calc(\n1) x";
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    while (scanner.next_value_token() != tk_end) {
    }
    EXPECT_EQ(scanner.line(), 1);
}

TEST(CssScanner, TextUpToADelimiter) {
    std::u16string text = u"screen /* ; */ and\nx; a{b}";
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    tool::slice<char16_t> raw = scanner.text_up_to(u";");
    EXPECT_EQ(narrow(raw), "screen /* "); // comments are not read as comments
    raw = scanner.text_up_to(u";");
    EXPECT_EQ(narrow(raw), " */ and\nx");
    EXPECT_EQ(scanner.line(), 1); // its line feeds do not count
    EXPECT_EQ(scanner.next_value_token(), tk_name);
    raw = scanner.text_up_to(u"{}");
    EXPECT_EQ(narrow(raw), "");
    EXPECT_EQ(narrow(scanner.text_up_to(u";")), "b}"); // none follows: up to the end
    EXPECT_EQ(scanner.position(), scanner.end());
    EXPECT_TRUE(scanner.text_up_to(u";").is_empty()); // at the end
    EXPECT_EQ(scanner.position(), scanner.end());
}

// A shared token string has the token's text, whether it is new, repeated or has pushed out
// another text of its slot (600 names share 256 slots), and a text repeated at once is the same
// string.
TEST(CssScanner, SharedTokenStringsHaveTheTokensText) {
    std::u16string text;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i) {
            text += u".n";
            for (char c : std::to_string(i * 7 % 600))
                text += char16_t(c);
            text += i % 3 ? u" " : u" .same .same ";
        }
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    tool::ustring before;
    int names = 0;
    while (scanner.next_token(true) == tk_dot_name) {
        tool::ustring shared = scanner.shared_token_string();
        ASSERT_TRUE(shared == scanner.token_string()) << names;
        if (shared == before) {
            EXPECT_EQ(shared.c_str(), before.c_str()) << names;
        }
        before = shared;
        ++names;
    }
    EXPECT_EQ(names, 2 * 1000);
    EXPECT_EQ(scanner.position(), scanner.end());

    // Names in values keep slots of their own: the selector's string of a text stays shared
    // however many value names pass by, and a value name repeated at once is the same string.
    std::u16string mixed = u".x";
    for (int i = 0; i < 600; ++i)
        mixed += u" v" + std::u16string(1, char16_t(u'a' + i % 26)) + char16_t(u'a' + i / 26);
    mixed += u" .x vaa vaa";
    css_scanner second(tool::slice<char16_t>(mixed.data(), int(mixed.size())), "t.css", 1);
    using kind = css_scanner::shared_kind;
    ASSERT_EQ(second.next_token(true), tk_dot_name);
    tool::ustring selector_name = second.shared_token_string(kind::selector_name);
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(second.next_token(true), tk_name);
        tool::ustring value_name = second.shared_token_string(kind::value_name);
        ASSERT_TRUE(value_name == second.token_string()) << i;
    }
    ASSERT_EQ(second.next_token(true), tk_dot_name);
    EXPECT_EQ(second.shared_token_string(kind::selector_name).c_str(), selector_name.c_str());
    ASSERT_EQ(second.next_token(true), tk_name);
    tool::ustring once = second.shared_token_string(kind::value_name);
    ASSERT_EQ(second.next_token(true), tk_name);
    tool::ustring twice = second.shared_token_string(kind::value_name);
    EXPECT_TRUE(once == tool::ustring(u"vaa"));
    EXPECT_EQ(once.c_str(), twice.c_str());
}

// A narrow token is the text as a string of it narrows it; an ASCII name repeated is one
// string, in any case spelt as written, a name with other characters a string of its own.
TEST(CssScanner, SharedNarrowTokensHaveTheTokensText) {
    std::u16string text = u"div span div DIV caf\u00E9 caf\u00E9";
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    std::vector<tool::string> names;
    while (scanner.next_token(true) == tk_name) {
        names.push_back(scanner.shared_narrow_token());
        tool::slice<char16_t> t = scanner.token_text();
        EXPECT_TRUE(names.back() == tool::string(t.begin(), t.size())) << names.size();
    }
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0].c_str(), names[2].c_str());
    EXPECT_STREQ(names[3].c_str(), "DIV");
    EXPECT_NE(names[0].c_str(), names[3].c_str());
    EXPECT_NE(names[4].c_str(), names[5].c_str());
}

TEST(CssScanner, SkipBlock) {
    struct row {
        const char16_t* text;
        bool inside;
        int answer;
        const char* rest; // the value tokens after the skip
    } rows[] = {
        {u"x { a { b } c } d", false, u'}', "name:d end"},
        {u"a; b } c", true, u'}', "name:c end"},
        {u"} x", false, u'}', "name:x end"}, // a stray "}"
        {u"x { a", false, tk_end, "end"},    // the end of input
        {u"{ } x", true, tk_end, "end"},     // the block opened inside is closed
        // Quoted text is passed over whole: its "}" and "//" are no structure.
        {u"a { '}' } b", false, u'}', "name:b end"},
        {u"a { x: url(\"http://h/'a'\") } b", false, u'}', "name:b end"},
        {u"a { x: \"q\\\"}\" } b", false, u'}', "name:b end"},
        {u"a { 'open } b", false, tk_end, "end"},
    };
    for (const row& r : rows) {
        std::u16string text = r.text;
        css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
        EXPECT_EQ(css_skip_block(scanner, r.inside), r.answer)
            << narrow(tool::slice<char16_t>(r.text));
        std::string rest;
        for (int i = 0; i < 16; ++i) {
            int token = scanner.next_value_token();
            if (!rest.empty()) rest += ' ';
            rest += describe(scanner, token);
            if (token == tk_end) break;
        }
        EXPECT_EQ(rest, r.rest) << narrow(tool::slice<char16_t>(r.text));
    }
}

TEST(CssScanner, FailedTokensStartWhereTheyBegan) {
    std::u16string text = u"a: #ab; b: 1.2.3";
    css_scanner scanner(tool::slice<char16_t>(text.data(), int(text.size())), "t.css", 1);
    EXPECT_EQ(scanner.next_declaration_token(), tk_name);
    EXPECT_EQ(scanner.next_declaration_token(), u':');
    EXPECT_EQ(scanner.next_value_token(), tk_error);
    EXPECT_EQ(scanner.token_start() - scanner.start(), 3);
    EXPECT_EQ(*scanner.position(), u';');
    // A parser reads a token again by moving back to its start.
    scanner.set_position(scanner.token_start());
    EXPECT_EQ(scanner.next_value_token(), tk_error);
}

// Every input of the corpus files is read to its end by each reader: every call consumes
// something (a NUL ends the input; the test steps over it) and no position passes the end.
void read_corpus_inputs(const tool::value& cases, int& inputs) {
    for (int i = 0; i + 1 < cases.length(); i += 2) {
        tool::ustring input = cases.get_element(i).get_string();
        ++inputs;
        for (reader which : {reader::selector, reader::declaration, reader::value}) {
            for (bool skip_space : {true, false}) {
                if (which != reader::selector && !skip_space) continue;
                css_scanner scanner(tool::slice<char16_t>(input.c_str(), input.length()), "corpus",
                                    1);
                int calls = 0;
                for (;;) {
                    const char16_t* before = scanner.position();
                    int token = read(scanner, which, skip_space, false);
                    ASSERT_LE(scanner.position(), scanner.end());
                    if (token == tk_end) {
                        if (scanner.position() == scanner.end()) break;
                        ASSERT_EQ(*scanner.position(), 0); // a NUL
                        scanner.set_position(scanner.position() + 1);
                    } else {
                        ASSERT_GT(scanner.position(), before)
                            << narrow(tool::slice<char16_t>(input.c_str(), input.length()));
                    }
                    ASSERT_LE(++calls, input.length() + 1);
                }
            }
        }
    }
}

TEST(CssScannerCorpus, ComponentValuesAndStyleSheetsAreReadToTheirEnd) {
    int inputs = 0;
    for (const char* name : {"component_value_list.json", "stylesheet.json"}) {
        tool::value cases;
        REQUIRE_CORPUS(name, cases);
        read_corpus_inputs(cases, inputs);
    }
    EXPECT_GT(inputs, 50);
}

} // namespace
