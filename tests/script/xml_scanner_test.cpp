// The XML scanner: the tokenizer's token sequences over text streams (tags, attributes,
// entities, comments, CDATA, processing instructions, DOCTYPE, words, errors, line numbers,
// look-ahead and step-back).
#include "quarl_programs.h"
#include "script/classes/xml_scanner.h"
#include "script/io/stream.h"

#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qrl::xml_scanner;

std::string utf8(const std::u16string& text) {
    return tool::to_utf8(tool::ustring(text.data(), int(text.size()))).c_str();
}

const char* kind_name(int t) {
    static const char* const names[] = {
        "ERROR", "EOF",     "HEAD",  "TAIL", "HEAD_END", "EMPTY_HEAD_END", "ATTR",
        "TEXT",  "COMMENT", "CDATA", "PI",   "WORD",     "SPACE",          "DOCTYPE"};
    return t >= -1 && t <= 12 ? names[t + 1] : "?";
}

// One token as "KIND" with its parts: HEAD and TAIL the tag, ATTR name=value, the text-like
// kinds their value in brackets.
std::string describe(const xml_scanner& s, int t) {
    std::string out = kind_name(t);
    switch (t) {
    case qrl::xml_head:
    case qrl::xml_tail:
        return out + " " + utf8(s.tag());
    case qrl::xml_attr:
        return out + " " + utf8(s.attribute()) + "=" + utf8(s.value_text());
    case qrl::xml_text:
    case qrl::xml_comment:
    case qrl::xml_cdata:
    case qrl::xml_pi:
    case qrl::xml_word:
    case qrl::xml_space:
    case qrl::xml_doctype:
        return out + "[" + utf8(s.value_text()) + "]";
    default:
        return out;
    }
}

// Every token up to EOF (or a bounded number of them), separated by ", ".
std::string tokens_of(qrl::stream& input, bool words = false) {
    xml_scanner s;
    std::string out;
    for (int i = 0; i < 64; ++i) {
        int t = s.token(&input, words);
        if (!out.empty()) out += ", ";
        out += describe(s, t);
        if (t == qrl::xml_eof) break;
    }
    return out;
}

std::string tokens(const char* text, bool words = false) {
    qrl::string_stream input(text, int(std::strlen(text)));
    return tokens_of(input, words);
}

TEST(XmlScanner, TokenSequences) {
    struct row {
        const char* input;
        const char* expected;
    };
    const row rows[] = {
        {"<a href='x' b>t</a>", "HEAD a, ATTR href=x, ATTR b=, HEAD_END, TEXT[t], TAIL a, EOF"},
        {"<br/>", "HEAD br, EMPTY_HEAD_END, EOF"},
        {"<br />", "HEAD br, EMPTY_HEAD_END, EOF"},
        {"<!-- c -->", "COMMENT[ c ], EOF"},
        {"<!---->x", "COMMENT[], TEXT[x], EOF"},
        {"<![CDATA[x<y]]>", "CDATA[x<y], EOF"},
        {"<![CDATA[a]]b]]>", "CDATA[a]]b], EOF"},
        {"<?xml v?>", "PI[xml v], EOF"},
        {"<!DOCTYPE html>", "DOCTYPE[ html], EOF"},
        {"<a x=\"1\" y = '2' z=3>", "HEAD a, ATTR x=1, ATTR y=2, ATTR z=3, HEAD_END, EOF"},
        // Unquoted values end at whitespace, '/' and '>'.
        {"<a z=3/>", "HEAD a, ATTR z=3, EMPTY_HEAD_END, EOF"},
        {"<a z=3 w>", "HEAD a, ATTR z=3, ATTR w=, HEAD_END, EOF"},
        {"<a x=>", "HEAD a, ATTR x=, HEAD_END, EOF"},
        {"<a b >", "HEAD a, ATTR b=, HEAD_END, EOF"},
        {"<a\n\tb\r\n=\f'1'>", "HEAD a, ATTR b=1, HEAD_END, EOF"},
        {"<a title='say \"hi\"' t=\"it's\">",
         "HEAD a, ATTR title=say \"hi\", ATTR t=it's, HEAD_END, EOF"},
        {"</a >", "TAIL a, EOF"},
        {"<a><b>x</b></a>", "HEAD a, HEAD_END, HEAD b, HEAD_END, TEXT[x], TAIL b, TAIL a, EOF"},
        {"", "EOF"},
        {"plain", "TEXT[plain], EOF"},
    };
    for (const row& r : rows)
        EXPECT_EQ(tokens(r.input), r.expected) << r.input;
}

TEST(XmlScanner, EntitiesInTextAndAttributeValues) {
    struct row {
        const char* input;
        const char* expected;
    };
    const row rows[] = {
        {"a &amp; b &zz; c", "TEXT[a & b &zz; c], EOF"},
        {"&lt;&#65;&#x42;&#x1F600;", "TEXT[<AB\xF0\x9F\x98\x80], EOF"},
        {"&#150;", "TEXT[\xE2\x80\x93], EOF"},
        // Too short for the decoder, or nothing decodes: kept as written.
        {"&a;&;&#0;", "TEXT[&a;&;&#0;], EOF"},
        // A lone '&' takes nothing that cannot be part of a reference.
        {"AT&T <b>", "TEXT[AT&T ], HEAD b, HEAD_END, EOF"},
        {"x&<b>", "TEXT[x&], HEAD b, HEAD_END, EOF"},
        {"<a href='?a=1&b=2' c=\"&quot;\">",
         "HEAD a, ATTR href=?a=1&b=2, ATTR c=\", HEAD_END, EOF"},
        {"<a v=x&amp;y>", "HEAD a, ATTR v=x&y, HEAD_END, EOF"},
        // The input ends inside a reference: what was read stays in the value.
        {"a &amp", "TEXT[a &amp], EOF"},
        // A reference has at most 31 characters.
        {"&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;",
         "TEXT[&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;], EOF"},
    };
    for (const row& r : rows)
        EXPECT_EQ(tokens(r.input), r.expected) << r.input;
}

TEST(XmlScanner, WordsAndSpaces) {
    EXPECT_EQ(tokens("ab  cd<x>", true), "WORD[ab], SPACE[  ], WORD[cd], HEAD x, HEAD_END, EOF");
    EXPECT_EQ(tokens(" a&amp;b\n", true), "SPACE[ ], WORD[a&b], SPACE[\n], EOF");
    // Without words the same text is one token.
    EXPECT_EQ(tokens("ab  cd<x>"), "TEXT[ab  cd], HEAD x, HEAD_END, EOF");
}

TEST(XmlScanner, MalformedInputGivesErrorOrEof) {
    struct row {
        const char* input;
        const char* expected;
    };
    const row rows[] = {
        {"<", "ERROR, EOF"},
        {"<a", "ERROR, EOF"},
        {"<a ", "ERROR, EOF"},
        {"<a b", "HEAD a, EOF"},
        {"<a b='x", "HEAD a, ERROR, EOF"},
        {"<a b=", "HEAD a, ERROR, EOF"},
        {"<?pi", "EOF"},
        {"<!-- open", "ERROR, EOF"},
        {"<![CDATA[open", "ERROR, EOF"},
        // A closing tag must end right after its name.
        {"</a b>", "ERROR, TEXT[b>], EOF"},
        {"</a/>", "ERROR, TEXT[/>], EOF"},
        // '<' inside an attribute name breaks the tag; the new tag is read.
        {"<a b<c>", "HEAD a, ERROR, HEAD c, HEAD_END, EOF"},
        // A stray '/' among the attributes.
        {"<a / b>", "HEAD a, ERROR, ATTR b=, HEAD_END, EOF"},
    };
    for (const row& r : rows)
        EXPECT_EQ(tokens(r.input), r.expected) << r.input;
}

TEST(XmlScanner, LongNamesAreCutTo127Units) {
    std::string name(200, 'n');
    std::string text = "<" + name + " " + name + "=1></" + name + ">";
    qrl::string_stream input(text.c_str(), int(text.size()));
    xml_scanner s;
    ASSERT_EQ(s.token(&input, false), qrl::xml_head);
    EXPECT_EQ(utf8(s.tag()), name.substr(0, 127));
    ASSERT_EQ(s.token(&input, false), qrl::xml_attr);
    EXPECT_EQ(utf8(s.attribute()), name.substr(0, 127));
    EXPECT_EQ(utf8(s.value_text()), "1");
    EXPECT_EQ(s.token(&input, false), qrl::xml_head_end);
    ASSERT_EQ(s.token(&input, false), qrl::xml_tail);
    EXPECT_EQ(s.tag().size(), 127u);
}

TEST(XmlScanner, NamesKeepTheirCharacters) {
    EXPECT_EQ(tokens("<\xC3\xA9t\xC3\xA9 \xE6\x97\xA5=\"\xF0\x9F\x98\x80\">"),
              "HEAD \xC3\xA9t\xC3\xA9, ATTR \xE6\x97\xA5=\xF0\x9F\x98\x80, HEAD_END, EOF");
    // A character outside the basic plane is not cut in half at the limit.
    std::string text = "<" + std::string(126, 'n') + "\xF0\x9F\x98\x80>";
    qrl::string_stream input(text.c_str(), int(text.size()));
    xml_scanner s;
    ASSERT_EQ(s.token(&input, false), qrl::xml_head);
    EXPECT_EQ(s.tag(), std::u16string(126, u'n'));
}

TEST(XmlScanner, ByteOrderMarkOnlyFirstIsDropped) {
    // String streams answer U+FEFF first; it is no text of the document.
    qrl::string_stream marked(u"<a/>", 4);
    EXPECT_EQ(tokens_of(marked), "HEAD a, EMPTY_HEAD_END, EOF");
    const char16_t inner[] = u"x\uFEFF";
    qrl::string_i_stream unmarked(inner, 2, tool::ustring());
    EXPECT_EQ(tokens_of(unmarked), "TEXT[x\xEF\xBB\xBF], EOF");
}

TEST(XmlScanner, LineNumbersCountLineFeedsReadIncludingLookAhead) {
    const char* text = "a\n<b\n c='\n'>\n</b>";
    qrl::string_stream input(text, int(std::strlen(text)));
    xml_scanner s;
    EXPECT_EQ(s.line, 1);
    EXPECT_EQ(s.token(&input, false), qrl::xml_text);
    // The '<' after the line feed was read as look-ahead.
    EXPECT_EQ(s.line, 2);
    EXPECT_EQ(s.token(&input, false), qrl::xml_head);
    EXPECT_EQ(s.line, 3);
    EXPECT_EQ(s.token(&input, false), qrl::xml_attr);
    EXPECT_EQ(utf8(s.value_text()), "\n");
    EXPECT_EQ(s.line, 4);
    EXPECT_EQ(s.token(&input, false), qrl::xml_head_end);
    EXPECT_EQ(s.token(&input, false), qrl::xml_text);
    EXPECT_EQ(s.line, 5);
    EXPECT_EQ(s.token(&input, false), qrl::xml_tail);
    EXPECT_EQ(s.token(&input, false), qrl::xml_eof);
    EXPECT_EQ(s.line, 5);
}

TEST(XmlScanner, StepBackAnswersTheLastTokenAgain) {
    qrl::string_stream input("t<a>", 4);
    xml_scanner s;
    // Before any token there is nothing to push back.
    s.step_back();
    ASSERT_EQ(s.token(&input, false), qrl::xml_text);
    s.step_back();
    EXPECT_EQ(s.token(&input, false), qrl::xml_text);
    EXPECT_EQ(utf8(s.value_text()), "t");
    EXPECT_EQ(s.token(&input, false), qrl::xml_head);
    EXPECT_EQ(utf8(s.tag()), "a");
    s.step_back();
    EXPECT_EQ(s.token(&input, false), qrl::xml_head);
    EXPECT_EQ(s.token(&input, false), qrl::xml_head_end);
    EXPECT_EQ(s.token(&input, false), qrl::xml_eof);
}

TEST(XmlScanner, EndOfInputIsFinal) {
    // A string stream answers its end marker at a zero character and goes on after it.
    qrl::string_stream input("ab\0<c>", 6);
    xml_scanner s;
    EXPECT_EQ(s.token(&input, false), qrl::xml_text);
    EXPECT_EQ(utf8(s.value_text()), "ab");
    EXPECT_EQ(s.token(&input, false), qrl::xml_eof);
    EXPECT_EQ(s.token(&input, false), qrl::xml_eof);
}

TEST(XmlScanner, ClosedSourceEndsTheInput) {
    qrl::string_stream input("<a b='1'>", 9);
    xml_scanner s;
    ASSERT_EQ(s.token(&input, false), qrl::xml_head);
    // The look-ahead character is still read; then the input has ended inside the tag.
    EXPECT_EQ(s.token(nullptr, false), qrl::xml_eof);
    EXPECT_EQ(s.token(nullptr, false), qrl::xml_eof);
}

TEST(XmlScannerClass, ConstantsAndConstructorArgument) {
    script_test::check_programs({
        {"[XMLScanner.ERROR, XMLScanner.EOF, XMLScanner.HEAD, XMLScanner.TAIL, "
         "XMLScanner.HEAD_END, XMLScanner.EMPTY_HEAD_END, XMLScanner.ATTR, XMLScanner.TEXT, "
         "XMLScanner.COMMENT, XMLScanner.CDATA, XMLScanner.PI, XMLScanner.WORD, XMLScanner.SPACE, "
         "XMLScanner.DOCTYPE]",
         "-1,0,1,2,3,4,5,6,7,8,9,10,11,12"},
        {"new XMLScanner(\"<a/>\")",
         "error: Wrong type - String(<a/>), expected instance of Stream"},
        {"new XMLScanner()", "error: Wrong number of arguments"},
        {"XMLScanner.tag",
         "error: Wrong type - Type([type XMLScanner]), expected instance of XMLScanner"},
    });
}

// Each token of a scanner over the text, as KIND:parts, joined by spaces.
const char* const scan_function =
    "function scan(text, words) {"
    "  var s = new XMLScanner(Stream.openString(text));"
    "  var names = [\"ERROR\", \"EOF\", \"HEAD\", \"TAIL\", \"HEAD_END\","
    "               \"EMPTY_HEAD_END\", \"ATTR\", \"TEXT\", \"COMMENT\", \"CDATA\", \"PI\","
    "               \"WORD\", \"SPACE\", \"DOCTYPE\"];"
    "  var out = \"\";"
    "  for (var i = 0; i < 100; ++i) {"
    "    var t = s.token(words);"
    "    var part = \"\";"
    "    if (t == XMLScanner.HEAD || t == XMLScanner.TAIL) part = \":\" + s.tag;"
    "    else if (t == XMLScanner.ATTR) part = \":\" + s.attribute + \"=\" + s.value;"
    "    else if (t >= XMLScanner.TEXT) part = \":\" + s.value;"
    "    out += (out.length ? \" \" : \"\") + names[t + 1] + part;"
    "    if (t == XMLScanner.EOF) break;"
    "  }"
    "  return out;"
    "}\n";

std::string with_scan(const char* body) {
    return std::string(scan_function) + body;
}

TEST(XmlScannerClass, TokensFromAStream) {
    const std::string programs[][2] = {
        {with_scan("scan(\"<a href='x' b>t</a>\", false)"),
         "HEAD:a ATTR:href=x ATTR:b= HEAD_END TEXT:t TAIL:a EOF"},
        {with_scan("scan(\"<br/><!-- c --><![CDATA[x<y]]><?xml v?>\", false)"),
         "HEAD:br EMPTY_HEAD_END COMMENT: c  CDATA:x<y PI:xml v EOF"},
        {with_scan("scan(\"a &amp; b &zz; c\", false)"), "TEXT:a & b &zz; c EOF"},
        {with_scan("scan(\"ab  cd<x>\", true)"), "WORD:ab SPACE:   WORD:cd HEAD:x HEAD_END EOF"},
        {with_scan("scan(\"</a b>\", false)"), "ERROR TEXT:b> EOF"},
    };
    std::vector<script_test::program_case> cases;
    for (const auto& p : programs)
        cases.push_back({p[0].c_str(), p[1].c_str()});
    script_test::check_programs(cases);
}

TEST(XmlScannerClass, StepBackLineNumbersAndClosedStreams) {
    script_test::check_programs({
        {"var s = new XMLScanner(Stream.openString(\"t<a>\")); var r = [s.token(), s.value];"
         "r.push(s.stepBack()); r.push(s.token()); r.push(s.value); r.push(s.token()); r",
         "6,t,undefined,6,t,1"},
        {"var s = new XMLScanner(Stream.openString(\"a\\n<b\\n c>\")); var r = [s.lineNo];"
         "s.token(); r.push(s.lineNo); s.token(); r.push(s.lineNo); r",
         "1,2,3"},
        // A stream closed under the scanner ends its input.
        {"var st = Stream.openString(\"<a b='1'>\"); var s = new XMLScanner(st);"
         "var r = [s.token()]; st.close(); r.push(s.token()); r.push(s.token()); r",
         "1,0,0"},
    });
}

// The scanner alone keeps its stream alive, and reads it wherever the collector moved it.
TEST(XmlScannerClass, StreamSurvivesAndMovesWithCollections) {
    script_test::check_programs({
        {"var s = new XMLScanner(Stream.openString(\"<a b='1'>t</a>\")); var r = [];"
         "for (var i = 0; i < 8; ++i) { gc(); var junk = [\"x\" + i, {}]; r.push(s.token()); }"
         "r.push(s.tag); r",
         "1,5,3,6,2,0,0,0,a"},
        {"function make() { return new XMLScanner(Stream.openString(\"<p>\")); }"
         "var s = make(); gc(); gc(); [s.token(), s.tag, s.token()]",
         "1,p,3"},
    });
}

} // namespace
