// The lexer: operators that share a prefix, ranges, number forms and their overflow, strings
// and escapes, identifier and symbol length limits, the first line and the last line, and the
// marker of syntax errors.
#include "quarl_eval.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace script_test;
using qrl::compiler;

// The tokens of a source text, space separated: names and operators as written, integers as
// i:N, floats as f:N, strings as s:text (characters above 0x7F as \uXXXX), symbols as #name;
// a lexical error gives "error: " and its message.
std::string tokens(const std::string& source) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    compiler& c = qrl::compiler_of(*vm);
    qrl::string_stream input(source.data(), int(source.size()));
    std::string out;
    try {
        c.start_input(input);
        for (int t = c.next_token(); t != qrl::tk_eof; t = c.next_token()) {
            if (!out.empty()) out += ' ';
            char buffer[64];
            switch (t) {
            case qrl::tk_integer:
                std::snprintf(buffer, sizeof buffer, "i:%d", c.integer_value());
                out += buffer;
                break;
            case qrl::tk_float:
                std::snprintf(buffer, sizeof buffer, "f:%g", c.float_value());
                out += buffer;
                break;
            case qrl::tk_string:
                out += "s:";
                for (char16_t u : c.string_value()) {
                    if (u < 0x80) {
                        out += char(u);
                    } else {
                        std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(u));
                        out += buffer;
                    }
                }
                break;
            case qrl::tk_symbol:
                out += '#';
                out += c.token_text();
                break;
            case qrl::tk_identifier:
                out += c.token_text();
                break;
            default:
                out += compiler::token_name(t);
                break;
            }
        }
    } catch (const qrl::error_event& e) {
        std::string message = quarl_error_text(*vm, e);
        size_t start = message.find(" : ");
        size_t end = message.find('\n');
        return "error: " + message.substr(start + 3, end - start - 3);
    }
    return out;
}

struct token_case {
    const char* source;
    const char* expected;
};

void check(const token_case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(tokens(cases[i].source), cases[i].expected) << cases[i].source;
}

TEST(Lexer, OperatorsSharingAPrefix) {
    const token_case cases[] = {
        {"a-->b", "a -- > b"},
        {"x=-1", "x = - i:1"},
        {"a===b", "a === b"},
        {"a!==b a!=b !a", "a !== b a != b ! a"},
        {"<<<= <<< <<= << <= <", "<<<= <<< <<= << <= <"},
        {">>>= >>> >>= >> >= >", ">>>= >>> >>= >> >= >"},
        {"a~/b ~% /~ %~ ~", "a ~/ b ~% /~ %~ ~"},
        {"+= ++ + -= -- *= ^= &= && |= || /= %=", "+= ++ + -= -- *= ^= &= && |= || /= %="},
        {"a // comment\nb /* x\n y */ c", "a b c"},
        {"a /* unclosed", "a"},
        {"%> text <% x", "%>...<% x"},
    };
    check(cases, sizeof cases / sizeof cases[0]);
}

TEST(Lexer, NumbersAndRanges) {
    const token_case cases[] = {
        {"1..10", "i:1 .. i:10"},
        {"1.5", "f:1.5"},
        {"1.e3", "f:1000"},
        {".5", "f:0.5"},
        {"1.x", "f:1 x"},
        {"2e-2 3E+1", "f:0.02 f:30"},
        {"0x1f 0X1F", "i:31 i:31"},
        {"0b101", "i:5"},
        {"017", "i:15"},
        {"08", "i:8"},
        {"0 0.5", "i:0 f:0.5"},
        {"0xFFFFFFFF", "i:-1"},
        {"0x100000001", "i:1"},
        {"0x", "i:0"},
        {"4000000000", "i:2147483647"},
        {"2147483647", "i:2147483647"},
        {"a.b", "a . b"},
        {"x[..2]", "x [ .. i:2 ]"},
    };
    check(cases, sizeof cases / sizeof cases[0]);
}

TEST(Lexer, StringsCharactersAndEscapes) {
    const token_case cases[] = {
        {"'a'", "i:97"},
        {"'\\n'", "i:10"},
        {"'ab'", "error: Expecting a closing single quote"},
        {"\"\\x41\\u263A\\101\"", "s:A\\u263AA"},
        {"\"\\q\\\\\\\"\\/\"", "s:q\\\"/"},
        {"\"a\\tb\\r\\f\\b\"", "s:a\tb\r\f\b"},
        {"`back\"quote`", "s:back\"quote"},
        {"\"two\nlines\"", "s:two\nlines"},
        {"\"\\x4g\"", "s:\x04g"},
        {"\"open", "error: end of file in literal string"},
        {"\"\xE2\x98\xBA\"", "s:\\u263A"},
    };
    check(cases, sizeof cases / sizeof cases[0]);
    // A zero character inside a string is kept.
    EXPECT_EQ(tokens("\"a\\0b\""), std::string("s:a\0b", 5));
    EXPECT_EQ(tokens("\"\\u\""), std::string("s:\0", 3));
}

TEST(Lexer, NamesSymbolsAndKeywords) {
    std::string name255(255, 'n'), name256(256, 'n');
    EXPECT_EQ(tokens(name255), name255);
    EXPECT_EQ(tokens(name256), "error: identifier too long");
    EXPECT_EQ(tokens("#" + name255), "#" + name255);
    EXPECT_EQ(tokens("#" + name256), "error: identifier is too long");
    const token_case cases[] = {
        {"#foo-bar", "#foo-bar"},
        {"#foo", "#foo"},
        {"x # y", "x # y"},
        {"$a _b @c d1", "$a _b @c d1"},
        {"function var typeof instanceof __FILE__ debug", "function var typeof instanceof "
                                                          "__FILE__ debug"},
        {"true false undefined Function", "true false undefined Function"},
        {"classy class", "classy class"},
    };
    check(cases, sizeof cases / sizeof cases[0]);
}

TEST(Lexer, FirstAndLastLines) {
    const token_case cases[] = {
        {"#!/usr/bin/quarl\nx", "x"}, {"#!only", ""},  {"#foo x", "#foo x"},
        {"\xEF\xBB\xBFy", "y"},       {"a\nb", "a b"}, {"a\nb\n", "a b"},
        {"a\r\nb\r\n", "a b"},
    };
    check(cases, sizeof cases / sizeof cases[0]);
}

TEST(Lexer, LineNumbersCountTheInterpreterLine) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    compiler& c = qrl::compiler_of(*vm);
    const char* sources[] = {"#!x\n\nz", "#!x\n\nz\n"};
    for (const char* source : sources) {
        qrl::string_stream input(source, int(std::strlen(source)));
        c.start_input(input);
        EXPECT_EQ(c.next_token(), qrl::tk_identifier);
        EXPECT_EQ(c.line_number(), 3) << source;
        EXPECT_EQ(c.next_token(), qrl::tk_eof);
        EXPECT_EQ(c.line_number(), 3) << source;
    }
}

TEST(Lexer, SyntaxErrorMarksTheColumn) {
    // The fifth character of the second line is where the error is seen.
    quarl_result r = quarl_eval("1;\n1 + ; 2");
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error_code, 4096);
    EXPECT_EQ(r.text, "bad syntax : Expecting a primary expression\nline:1 + ; 2 \n"
                      "here:____^\nfile:(test(2))");
}

TEST(Lexer, TokenNames) {
    EXPECT_STREQ(compiler::token_name(0), "<eof>");
    EXPECT_STREQ(compiler::token_name(256), "<string>");
    EXPECT_STREQ(compiler::token_name(260), "<symbol>");
    EXPECT_STREQ(compiler::token_name(qrl::tk_template_text), "%>...<%");
    EXPECT_STREQ(compiler::token_name(333), "debug");
    EXPECT_STREQ(compiler::token_name(';'), ";");
}

} // namespace
