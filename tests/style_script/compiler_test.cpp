// The lexer's tokens and the compiler's byte code, end positions, line markers, media
// conditions and parse errors.
#include "script_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace script_test;
using html::css_script_compiler;

// A token as the tests compare it. The code is a TOKEN_ constant or, for single-character
// punctuation, the character itself.
struct scanned {
    int32_t code;
    std::u16string text;
    bool operator==(const scanned& o) const { return code == o.code && text == o.text; }
};

// Scans the source to its end. TOKEN_EOF ends the loop and is not stored, so an empty source gives
// an empty list.
std::vector<scanned> scan_all(const std::u16string& source) {
    tool::handle<html::css_script_code> code(new html::css_script_code());
    css_script_compiler compiler(code);
    compiler.bind(source.data(), int(source.size()));
    std::vector<scanned> out;
    for (;;) {
        const int32_t token = compiler.next_token();
        if (token == html::TOKEN_EOF) return out;
        // The explicit length keeps a text that is a single null character, which the rows for
        // '^RETURN' and 'abc' expect.
        out.push_back({token, std::u16string(compiler.token_text.begin(),
                                             size_t(compiler.token_text.size()))});
    }
}

TEST(Lexer, ScansTheVocabulary) {
    using namespace html;
    // Many rows fix where one token ends and the next begins. A "-" joined to a letter belongs to
    // the name, so a-b is one token, while "- x" is two. A number takes one dot at most: 1.5.2
    // gives 1.5, a dot and 2, but 1..5 gives 1, a range and 5. A duration loses only its final
    // "s", so 10ms has the text 10m.
    const struct {
        const char16_t* source;
        // Operators are listed with an empty text, so text left over from the token before them
        // would fail the comparison.
        std::vector<scanned> tokens;
    } cases[] = {
        {u"", {}},
        {u"a-b", {{TOKEN_NAME, u"a-b"}}},
        {u"-x", {{TOKEN_NAME, u"-x"}}},
        {u"- x", {{'-', u""}, {TOKEN_NAME, u"x"}}},
        {u"a -> b", {{TOKEN_NAME, u"a"}, {TOKEN_ARROW, u""}, {TOKEN_NAME, u"b"}}},
        {u"1..5", {{TOKEN_NUMBER, u"1"}, {TOKEN_RANGE, u""}, {TOKEN_NUMBER, u"5"}}},
        {u"1.5.2", {{TOKEN_NUMBER, u"1.5"}, {'.', u""}, {TOKEN_NUMBER, u"2"}}},
        {u"/=", {{'/', u""}, {'=', u""}}},
        {u"<= >= == != < > = !",
         {{TOKEN_LE, u""},
          {TOKEN_GE, u""},
          {TOKEN_EQ, u""},
          {TOKEN_NE, u""},
          {'<', u""},
          {'>', u""},
          {'=', u""},
          {'!', u""}}},
        {u"&& || & | :: : .",
         {{TOKEN_AND, u""},
          {TOKEN_OR, u""},
          {'&', u""},
          {'|', u""},
          {TOKEN_STYLE, u""},
          {':', u""},
          {'.', u""}}},
        {u"10px 50% 2* 3# 7",
         {{TOKEN_LENGTH, u"10px"},
          {TOKEN_LENGTH, u"50%"},
          {TOKEN_LENGTH, u"2*"},
          {TOKEN_LENGTH, u"3#"},
          {TOKEN_NUMBER, u"7"}}},
        {u"1.5s 10ms 2s",
         {{TOKEN_DURATION, u"1.5"}, {TOKEN_DURATION, u"10m"}, {TOKEN_DURATION, u"2"}}},
        {u"'RETURN' 'TAB' 'ESCAPE'",
         {{TOKEN_CHAR, u"\r"}, {TOKEN_CHAR, u"\t"}, {TOKEN_CHAR, u"\x1b"}}},
        {u"'^RETURN'", {{TOKEN_CHAR, std::u16string(1, u'\0')}}},
        {u"'^A' 'ab' 'x' '' 'abc'",
         {{TOKEN_CHAR, u"^A"},
          {TOKEN_CHAR, u"b"},
          {TOKEN_CHAR, u"x"},
          {TOKEN_CHAR, u""},
          {TOKEN_CHAR, std::u16string(1, u'\0')}}},
        {u"@ x @name @(",
         {{TOKEN_CONST, u""}, {TOKEN_NAME, u"x"}, {TOKEN_CONST, u"name"}, {TOKEN_FUNCTION, u""}}},
        {u"AND Or and or",
         {{TOKEN_NAME, u"AND"}, {TOKEN_NAME, u"Or"}, {TOKEN_AND, u"and"}, {TOKEN_OR, u"or"}}},
        {u"true false null cancel self return selfish",
         {{TOKEN_TRUE, u"true"},
          {TOKEN_FALSE, u"false"},
          {TOKEN_NULL, u"null"},
          {TOKEN_CANCEL, u"cancel"},
          {TOKEN_SELF, u"self"},
          {TOKEN_RETURN, u"return"},
          {TOKEN_NAME, u"selfish"}}},
        {u"\"a\\nb\\t\\\"c\" \"open", {{TOKEN_STRING, u"a\nb\t\"c"}, {TOKEN_STRING, u"open"}}},
        {u"\"ends in \\", {{TOKEN_STRING, u"ends in "}}},
        {u"// line\n x /* block\n */ y /* open", {{TOKEN_NAME, u"x"}, {TOKEN_NAME, u"y"}}},
        {u"$1c _a $ \u00e9t\u00e9",
         {{TOKEN_NAME, u"$1c"},
          {TOKEN_NAME, u"_a"},
          {TOKEN_NAME, u"$"},
          {TOKEN_NAME, u"\u00e9t\u00e9"}}},
        {u"#%()*+,;?[]^{}",
         {{'#', u""},
          {'%', u""},
          {'(', u""},
          {')', u""},
          {'*', u""},
          {'+', u""},
          {',', u""},
          {';', u""},
          {'?', u""},
          {'[', u""},
          {']', u""},
          {'^', u""},
          {'{', u""},
          {'}', u""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scan_all(c.source), c.tokens) << utf8(c.source);
}

TEST(Lexer, CountsNewlinesSkippedAsWhiteSpaceOnly) {
    tool::handle<html::css_script_code> code(new html::css_script_code());
    css_script_compiler compiler(code);
    const std::u16string source = u"a\n\nb // c\n d \"x\ny\" /*\n*/ e";
    compiler.bind(source.data(), int(source.size()));
    std::vector<int> lines;
    while (compiler.next_token() != html::TOKEN_EOF)
        lines.push_back(compiler.line);
    // The comment's newline and those inside the string and the block comment are not counted.
    EXPECT_EQ(lines, (std::vector<int>{0, 2, 2, 2, 2}));
}

TEST(Lexer, PushedBackTokenComesBackWithoutScanning) {
    tool::handle<html::css_script_code> code(new html::css_script_code());
    css_script_compiler compiler(code);
    const std::u16string source = u"alpha beta";
    compiler.bind(source.data(), int(source.size()));
    EXPECT_EQ(compiler.next_token(), html::TOKEN_NAME);
    // Only the code is handed back. The next call returns it without moving on in the source, and
    // the call after that scans beta.
    compiler.push_back(html::TOKEN_NAME);
    EXPECT_EQ(compiler.next_token(), html::TOKEN_NAME);
    EXPECT_EQ(compiler.token_string(), u"alpha"); // untouched by the pushed-back token
    EXPECT_EQ(compiler.next_token(), html::TOKEN_NAME);
    EXPECT_EQ(compiler.token_string(), u"beta");
}

TEST(Lexer, TokenNamesForMessages) {
    EXPECT_EQ(html::css_script_token_name(0), u"<eof>");
    EXPECT_EQ(html::css_script_token_name(')'), u")");
    EXPECT_EQ(html::css_script_token_name(html::TOKEN_NAME), u"name");
    EXPECT_EQ(html::css_script_token_name(html::TOKEN_FUNCTION), u"@(");
    EXPECT_EQ(html::css_script_token_name(html::TOKEN_DURATION), u"duration");
    // Numbers that have no token name give a placeholder, both between the named codes and far
    // above them.
    EXPECT_EQ(html::css_script_token_name(259), u"<?>");
    EXPECT_EQ(html::css_script_token_name(273), u"<?>");
    EXPECT_EQ(html::css_script_token_name(1000), u"<?>");
    // Since "-" counts as a name character, a subtraction needs white space before its minus sign
    // when a name stands on the left.
    EXPECT_TRUE(html::css_script_is_name_char(u'-'));
    EXPECT_TRUE(html::css_script_is_name_char(u'$'));
    EXPECT_TRUE(html::css_script_is_name_char(u'\u0416'));
    EXPECT_FALSE(html::css_script_is_name_char(u'.'));
    // The lookup is case-sensitive, and 0 means that the name is unknown.
    EXPECT_EQ(html::css_script_key_constant(tool::wchars(u"NEXT")), 34);
    EXPECT_EQ(html::css_script_key_constant(tool::wchars(u"next")), 0);
}

std::vector<uint8_t> bytes_of(const html::css_script_code* code) {
    return std::vector<uint8_t>(code->bytecode.begin(), code->bytecode.end());
}

// The four bytes of an operand, lowest first, as the byte code stores them: 0x01020304 becomes 04
// 03 02 01.
std::vector<uint8_t> word(uint32_t w) {
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}

TEST(Compiler, WorkedExampleBytesAndEndPosition) {
    const std::u16string source = u"self:current = true; color: red";
    int end = 0;
    tool::handle<html::css_script_code> code = compile(source, &end);
    // The opcodes are written as plain numbers on purpose of comparison with the stored bytes:
    // renumbering one fails here even if the tests that use the OP_ names still pass.
    std::vector<uint8_t> expected = {0x27, 0, 0, 0, 0, 0x11, 0x01, 0x0C, 0x16};
    // The symbol's number comes from the intern table at run time, so it is looked up instead of
    // being written into the expected bytes.
    const std::vector<uint8_t> symbol =
        word(uint32_t(html::css_script_symbols::intern(tool::ustring(u"current"))));
    // The symbol is the operand of the last opcode above and must come before the closing byte: 9
    // + 4 + 1 makes 14 bytes.
    expected.insert(expected.end(), symbol.begin(), symbol.end());
    expected.push_back(0x1A);
    EXPECT_EQ(bytes_of(code), expected);
    // The end position lies just past the semicolon, at 20, which leaves " color: red" for whoever
    // reads the rest of the style text.
    EXPECT_EQ(end, int(std::u16string(u"self:current = true;").size()));
    EXPECT_EQ(code->constant_count(), 0);
}

TEST(Compiler, HandlerStopsAfterTheFirstTopLevelSemicolon) {
    int end = 0;
    tool::handle<html::css_script_code> code = compile(u"a = 1, b = 2; color: red", &end);
    // "a = 1, b = 2;" has 13 characters; the comma continues the handler and the semicolon ends
    // it.
    EXPECT_EQ(end, 13);
    const std::vector<uint8_t> bytes = bytes_of(code);
    // Guards the indexing below: the first instruction takes one opcode byte and four operand
    // bytes.
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], html::OP_ENTER);
    // Reads just the lowest byte of the operand, which is enough for a count below 256.
    EXPECT_EQ(bytes[1], 2); // two top-level names
    EXPECT_EQ(bytes.back(), html::OP_RET);

    // Without a ";" the handler runs to the end of the text.
    const std::u16string all = u"x = 1";
    // Reuses end, which still holds 13, so a compile that left it unset would fail the check for
    // 5.
    compile(all, &end);
    EXPECT_EQ(end, int(all.size()));
}

TEST(Compiler, EqualConstantsShareOneIndex) {
    tool::handle<html::css_script_code> code =
        compile(u"a = \"s\", b = \"s\", c = 1, d = 1.0, e = 1");
    // Five assignments need three entries: the two strings share one, and so do c and e. The type
    // counts as well as the value, so 1.0 does not share the entry of 1.
    EXPECT_EQ(code->constant_count(), 3); // "s", 1 and 1.0
    EXPECT_EQ(code->constant(0), tool::value::make_string(u"s"));
    // An index past the last constant gives an undefined value.
    EXPECT_TRUE(code->constant(99).is_undefined());
    tool::handle<html::css_script_code> same =
        compile(u"a = \"s\", b = \"s\", c = 1, d = 1.0, e = 1");
    // The two code objects were compiled separately, so the hash must depend on their content and
    // not on their addresses.
    EXPECT_EQ(code->hash(), same->hash());
    tool::handle<html::css_script_code> other = compile(u"a = \"t\"");
    EXPECT_NE(code->hash(), other->hash());
    EXPECT_EQ(code->kind(), -1);
}

TEST(Compiler, LineMarkersFollowTheLexer) {
    tool::handle<html::css_script_code> code = compile(u"a = 1,\n\n b = 2");
    const std::vector<uint8_t> bytes = bytes_of(code);
    // Walk the instructions and collect LINE operands.
    std::vector<uint32_t> lines;
    // An instruction is one opcode byte followed by its operands of four bytes each. The walk has
    // to step over the operands, since a byte inside one may equal OP_LINE.
    for (size_t pc = 0; pc < bytes.size();) {
        const int op = bytes[pc];
        const int operands = html::css_script_operand_count(op);
        // A negative count marks a byte that is no known opcode. The ASSERT also keeps the loop
        // finite: with -1, pc would move back by three bytes.
        ASSERT_GE(operands, 0) << "at " << pc;
        if (op == html::OP_LINE) lines.push_back(html::css_script_read_word(&bytes[pc + 1]));
        pc += 1 + size_t(operands) * 4;
    }
    EXPECT_EQ(lines, std::vector<uint32_t>{2});
}

TEST(Compiler, MediaConditionsTakeTheFirstTrueAlternative) {
    script_fixture f;
    f.context->constants[u"no"] = tool::value::make_bool(false);
    // With 800, "width > 600" is true and "width >= 1024" is false. In "width > 600, 5" the result
    // is therefore true and the 5 is not reached, whereas "no, 5" moves on to its second
    // alternative and gives 5. If no alternative holds, the result is false.
    f.context->constants[u"width"] = tool::value::make_int(800);
    const struct {
        const char16_t* source;
        bool compiles;
        tool::value result;
    } cases[] = {
        {u"no, 5", true, tool::value::make_int(5)},
        {u"width > 600, 5", true, tool::value::make_bool(true)},
        {u"no, no", true, tool::value::make_bool(false)},
        {u"width >= 1024 && no", true, tool::value::make_bool(false)},
        {u"(", false, tool::value()},
        {u"width >", false, tool::value()},
    };
    for (const auto& c : cases) {
        tool::handle<html::css_script_code> code(new html::css_script_code());
        css_script_compiler compiler(code);
        const std::u16string source = c.source;
        // A syntax error comes back as false here, unlike the compile helper, which lets a
        // parse_error out.
        ASSERT_EQ(html::css_script_compile_expression(compiler, source.data(), int(source.size())),
                  c.compiles)
            << utf8(c.source);
        // A row that does not compile has no code worth running; its result field is only a
        // filler.
        if (!c.compiles) continue;
        outcome o = run_code(code, f.context, nullptr);
        EXPECT_FALSE(o.failed) << o.message;
        EXPECT_EQ(o.result, c.result) << utf8(c.source);
    }
}

struct parse_case {
    const char16_t* source;
    // In the table below, 0 is an unknown character, 1 an unexpected token, 2 a missing required
    // token and 3 an assignment to something that is not an l-value. The later tests add 4 for
    // nesting and 5 for too many variables.
    int code;
    const char* message;
    int line;
};

TEST(Compiler, ParseErrorsHaveTheirCodesMessagesAndLines) {
    // The same mistake can have different codes in different places: "f(1 2)" is an unexpected
    // token in an argument list, while "(1 2)" is a missing closing parenthesis.
    const parse_case cases[] = {
        {u"f(x > 1)", 1, "unexpected token '>'", 0},
        {u"f(a = 1)", 1, "unexpected token '='", 0},
        {u"f(1,)", 1, "unexpected token ')'", 0},
        {u"f(1 2)", 1, "unexpected token 'number'", 0},
        {u")", 1, "unexpected token ')'", 0},
        {u"x = ", 1, "unexpected token '<eof>'", 0},
        {u"self.", 1, "unexpected token '<eof>'", 0},
        {u"self:5", 1, "unexpected token 'number'", 0},
        {u"self::\"s\"", 1, "unexpected token 'string'", 0},
        {u"!!x", 1, "unexpected token '!'", 0},
        {u"$(a[x=<1 b])", 1, "unexpected token 'name'", 0},
        {u"(1, 2", 2, "got '<eof>' but required )", 0},
        {u"(1 2)", 2, "got 'number' but required )", 0},
        {u"@(a 1) a", 2, "got 'number' but required ')'", 0},
        {u"x -> 5", 2,
         "got 'number' but required function name or function declaration: '(' params ')' "
         "statement ",
         0},
        {u"a = b = c", 3, "is not an l-value", 0},
        {u"1 = 2", 3, "is not an l-value", 0},
        {u"a + b = 2", 3, "is not an l-value", 0},
        {u"x = 1,\n\n ~", 0, "unknown character with code 0x7e", 2},
        {u"\\", 0, "unknown character with code 0x5c", 0},
    };
    for (const parse_case& c : cases) {
        try {
            compile(c.source);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test through gtest.
            ADD_FAILURE() << "compiled: " << utf8(c.source);
        } catch (const tool::eval::parse_error& e) {
            EXPECT_EQ(e.code, c.code) << utf8(c.source);
            EXPECT_STREQ(e.message.c_str(), c.message) << utf8(c.source);
            EXPECT_EQ(e.line, c.line) << utf8(c.source);
        }
    }
}

TEST(Compiler, ParenthesisedComparisonsMayBeArguments) {
    // The counterpart of the refused "f(x > 1)": a comparison becomes an argument once it has
    // parentheses of its own.
    EXPECT_NO_THROW(compile(u"f((x > 1))"));
    EXPECT_NO_THROW(compile(u"f()"));
    // A parenthesised list may have empty items at its start, middle and end, although a call
    // refuses the trailing comma of "f(1,)".
    EXPECT_NO_THROW(compile(u"(,1,,2,)"));
}

// Deep nesting is refused with an error instead of exhausting the native stack.
TEST(Compiler, NestingDepthIsBounded) {
    // Each shape repeats a construct that nests, and not only by brackets: "2^" nests through its
    // right operand, so counting open brackets would not be enough. The closing text may be empty
    // or, for the conditional, just lengthen the last number: ten levels end in 12222222222.
    const struct {
        std::u16string open, close;
    } shapes[] = {{u"(", u")"},        {u"f(", u")"}, {u"2^", u""},   {u"a/", u"b"},
                  {u"c ? 1 # ", u"2"}, {u"@()", u""}, {u"$(<", u">)"}};
    for (const auto& s : shapes) {
        std::u16string source;
        // The test places the limit between 10 and 5000 levels without fixing its exact value.
        for (int i = 0; i < 5000; ++i)
            source += s.open;
        source += u"1";
        for (int i = 0; i < 5000; ++i)
            source += s.close;
        try {
            compile(source);
            ADD_FAILURE() << "compiled " << utf8(s.open);
        } catch (const tool::eval::parse_error& e) {
            EXPECT_EQ(e.code, 4) << utf8(s.open);
            EXPECT_STREQ(e.message.c_str(), "expression is nested too deeply");
        }
        // A modest depth still compiles.
        std::u16string shallow;
        for (int i = 0; i < 10; ++i)
            shallow += s.open;
        shallow += u"1";
        for (int i = 0; i < 10; ++i)
            shallow += s.close;
        EXPECT_NO_THROW(compile(shallow)) << utf8(shallow);
    }
}

TEST(Compiler, ScopesAreBoundedToSixteenBitSlots) {
    std::u16string source;
    // The commas keep the assignments in one handler; a semicolon would end it after v0. Names v0
    // to v65535 make 65536 variables, and since these are refused, the limit is at most 65535.
    for (int i = 0; i < 65536; ++i)
        source += u"v" + std::u16string(tool::ustring::format(u"%d", i).c_str()) + u"=0,";
    try {
        compile(source);
        ADD_FAILURE() << "compiled";
    } catch (const tool::eval::parse_error& e) {
        EXPECT_EQ(e.code, 5);
        EXPECT_STREQ(e.message.c_str(), "too many local variables");
    }
}

} // namespace
