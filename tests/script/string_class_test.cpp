// Strings from Quarl source: item access, the String methods, the cut and range operators and
// printf over script values.
#include "quarl_eval.h"

#include "platform/host/host_clock.h"
#include "script/classes/string_class.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace script_test;

using string_case = value_case;

TEST(StringClass, ItemsReadAndWriteUnits) {
    const string_case cases[] = {
        {"\"abc\"[1]", "98"},
        {"typeof \"abc\"[1.5]", "undefined"},
        {"\"abc\"[-1]", "error: Index out of bounds - Integer(-1)"},
        {"\"abc\"[3]", "error: Index out of bounds - Integer(3)"},
        // Strings are mutable: every holder sees the change.
        {"var s = \"abc\"; var t = s; t[0] = 65; s", "Abc"},
        {"var s = \"abc\"; s[1] = 0x10062; s", "abc"},
        {"var s = \"abc\"; s[0] = \"x\"", "error: Wrong type - String(x)"},
        {"var s = \"abc\"; s[3] = 65", "error: Index out of bounds - Integer(3)"},
        {"var s = \"abc\"; s[#a] = 65; s", "abc"},
        {"\"abc\".length", "3"},
        {"var s = \"abc\"; s.length = 5", "error: Attempt to set a read-only property"},
        {"\"\".length", "0"},
        {"new String(3).length", "3"},
        {"new String().length", "0"},
        {"\"ab\".toLocaleString()", "\"ab\""},
        {"var s = \"ab\"; s.toString() === s && s.valueOf() === s", "true"},
        {"typeof \"ab\".toSymbol()", "symbol"},
        {"\"ab\".toSymbol() == #ab", "true"},
    };
    check_values(cases);
}

// A string of 40 units made by concatenation, long enough to share its buffer with the strings
// made from it.
#define FORTY_UNITS "var s = \"\"; for (var i = 0; i < 20; ++i) s += \"ab\"; "

TEST(StringClass, ConcatenationLeavesEveryOperandAsItWas) {
    const string_case cases[] = {
        // Two concatenations onto one string: the second copies, both keep their own tails.
        {FORTY_UNITS "var a = s + \"x\"; var b = s + \"y\"; var c = a + \"z\"; var d = b + \"w\";"
                     " [s.length, a.length, b.length, a[40], b[40], s.substring(38),"
                     " a.substring(38), b.substring(38), c.substring(38), d.substring(38)]",
         "40,41,41,120,121,ab,abx,aby,abxz,abyw"},
        // Every step's value kept: each is still the prefix it was.
        {"var s = \"\"; var kept = []; for (var i = 0; i < 200; ++i) { s += i + \",\"; "
         "kept.push(s); } var bad = 0; for (var i = 0; i < 200; ++i) { var t = kept[i]; "
         "if (t != s.substring(0, t.length) || t[t.length - 1] != 44 || "
         "t.length != (i < 10 ? 2 * i + 2 : i < 100 ? 3 * i - 7 : 4 * i - 106)) ++bad; } "
         "[bad, kept[0].length, kept[199].length, s.length]",
         "0,2,690,690"},
        // The same across collections.
        {"var s = \"\"; var kept = []; for (var i = 0; i < 300; ++i) { s += i + \",\"; "
         "if (i % 50 == 0) { kept.push(s); gc(); } } gc(); var bad = 0; "
         "for (var k = 0; k < kept.length; ++k) if (kept[k] != s.substring(0, kept[k].length)) "
         "++bad; [bad, kept.length, kept[1].length, kept[5].length, s.substring(s.length - 4)]",
         "0,6,143,894,299,"},
        // A string onto itself, and a right operand of the left one's buffer.
        {FORTY_UNITS "var t = s + s; var u = t + s; [t.length, u.length, u.substring(78, 82)]",
         "80,120,abab"},
        // Natives reading up to the zero unit see only the string's own units.
        {FORTY_UNITS "var a = s + \"tail \"; [new RegExp(\"tail\").test(s), "
                     "new RegExp(\"tail\").test(a), s.urlEscape() == s, a.urlEscape().length]",
         "false,true,true,47"},
        // Constant left operands stay as compiled.
        {"function f(x) { var k = \"0123456789012345678901234567890123456789\"; var a = k + x; "
         "var b = a + \"?\"; return [k.length, a.length, b.substring(38)]; } [f(1), f(2), f(\"\")]",
         "40,41,891?,40,41,892?,40,40,89?"},
        // Equality, order, hashing and symbols read the units, wherever they lie.
        {FORTY_UNITS "var a = s + \"x\"; var b = s + \"x\"; var c = \"\" + a; var o = {}; "
                     "o[a] = 1; [a == b, a == c, a < s + \"y\", s < a, o[b], o[c], "
                     "a.toSymbol() == c.toSymbol(), s.toSymbol() == a.toSymbol()]",
         "true,true,true,true,1,1,true,false"},
        // Strings far past the room a new buffer adds.
        {"var c = \"abcd\"; for (var i = 0; i < 12; ++i) c += c; var s = \"\"; var kept; "
         "for (var i = 0; i < 80; ++i) { s += c; if (i == 70) kept = s; } "
         "[c.length, s.length, kept.length, s.substring(s.length - 5), "
         "kept == s.substring(0, kept.length)]",
         "16384,1310720,1163264,dabcd,true"},
    };
    check_values(cases);
}

TEST(StringClass, WritesToConcatenatedStringsStayInTheirString) {
    const string_case cases[] = {
        // Writes to the shorter or the longer of two strings of one buffer.
        {FORTY_UNITS "var a = s + \"x\"; var t = a; s[0] = 65; a[1] = 66; var b = s + \"q\"; "
                     "[s.substring(0, 3), a.substring(0, 3), t.substring(0, 3), b.substring(0, 3),"
                     " b.substring(39)]",
         "Aba,aBa,aBa,Aba,bq"},
        // A string written to after a concatenation onto it; the result keeps its units.
        {FORTY_UNITS "var a = s + \"x\"; var b = a + \"y\"; a[40] = 90; b[0] = 89; "
                     "var c = a + \"w\"; [a.substring(38), b.substring(38), b[0], a[0], "
                     "c.substring(38)]",
         "abZ,abxy,89,97,abZw"},
        // Repeated writes to a string of its own buffer.
        {FORTY_UNITS "var a = s + \"xy\"; for (var i = 0; i < 42; ++i) a[i] = 48 + i % 10; "
                     "[a.substring(36), s.substring(36), (a + \"!\").substring(36)]",
         "678901,abab,678901!"},
    };
    check_values(cases);
}

TEST(StringClass, SubstringSliceAndSubstr) {
    const string_case cases[] = {
        {"\"abcdef\".substring(3, 1)", "bc"},
        {"\"abcdef\".slice(3, 1).length", "0"},
        {"\"abcdef\".slice(1, 3)", "bc"},
        {"typeof \"abcdef\".substring(7)", "undefined"},
        {"\"abcdef\".substring(6).length", "0"},
        {"\"abcdef\".substring(2)", "cdef"},
        {"\"abcdef\".substring(-2)", "ef"},
        {"typeof \"abcdef\".substring(-7)", "undefined"},
        {"\"abcdef\".substring(1, -2)", "bcde"},
        {"\"abcdef\".substring(1, 99)", "bcdef"},
        {"\"abcdef\".slice(-3, -1)", "def"},
        {"\"abcdef\".substr(2)", "cdef"},
        {"\"abcdef\".substr(-2)", "ef"},
        {"\"abcdef\".substr(1, 2)", "bc"},
        {"\"abcdef\".substr(4, 10)", "ef"},
        {"typeof \"abcdef\".substr(8)", "undefined"},
        {"\"abcdef\".substring(\"1\")",
         "error: Wrong type - String(1), expected instance of integer"},
        // Range slicing of strings follows the substring rule.
        {"\"abcdef\"[1..3]", "bc"},
        {"\"abcdef\"[3..1]", "bc"},
        {"\"abcdef\"[-2..]", "ef"},
        {"typeof \"abcdef\"[9..]", "undefined"},
    };
    check_values(cases);
}

TEST(StringClass, SearchingAndCharacters) {
    const string_case cases[] = {
        {"\"abcabc\".lastIndexOf(\"c\", 2)", "-1"},
        {"\"abcabc\".lastIndexOf(\"c\", 3)", "2"},
        {"\"abcabc\".lastIndexOf(\"c\")", "5"},
        {"\"abcabc\".lastIndexOf(\"bc\", 99)", "4"},
        {"\"abcabc\".lastIndexOf(\"\")", "0"},
        {"\"abcabc\".lastIndexOf(\"x\")", "-1"},
        {"\"abcabc\".indexOf(\"c\")", "2"},
        {"\"abcabc\".indexOf(\"c\", 3)", "5"},
        {"\"abcabc\".indexOf(\"c\", 6)", "-1"},
        {"\"abcabc\".indexOf(\"c\", -1)", "-1"},
        {"\"abcabc\".indexOf(\"cab\")", "2"},
        {"\"abc\".charAt(1)", "b"},
        {"\"abc\".charAt(3).length", "0"},
        {"\"abc\".charCodeAt(0)", "97"},
        {"typeof \"abc\".charCodeAt(-1)", "undefined"},
        {"\"a\".concat(1, #b, \"c\", [2, 3])", "a1bc2,3"},
        {"String.$(\"a\", 1, #b, 2.5)", "a1b2.500000"},
        {"String.fromCharCode(72, \"x\", 105)", "Hi"},
        {"\"a\".lexicalCompare(\"b\")", "-1"},
        {"\"b\".lexicalCompare(\"a\", true)", "1"},
        {"\"a\".lexicalCompare(\"a\")", "0"},
    };
    check_values(cases);
}

TEST(StringClass, EscapingTrimmingAndCase) {
    const string_case cases[] = {
        {"var s = \"plain text\"; s.htmlEscape() === s", "true"},
        {"\"<a&b>\\\"'\".toHtmlString()", "&lt;a&amp;b&gt;&quot;&apos;"},
        {"(\"a\\tb\\n\" + String.fromCharCode(1)).htmlEscape()", "a\tb\n&#1;"},
        {"var s = \"no entities\"; s.htmlUnescape() === s", "true"},
        {"\"&lt;b&gt; &amp; &#65;&#x42; &nosuch; &; & x\".htmlUnescape()",
         "<b> & AB &nosuch; &; & x"},
        // A semicolon beyond the reach of a reference leaves the ampersand as it is.
        {"\"&#000000000000065;\".htmlUnescape()", "&#000000000000065;"},
        {"\"&#00000000000065;\".htmlUnescape()", "A"},
        {"\"&#128512;\".htmlUnescape().length", "2"},
        {"\"a b\\\\c/\\u00e9\".urlEscape()", "a%20b%5Cc/%C3%A9"},
        {"\"%C3%A9%20x%%\".urlUnescape()", "\xc3\xa9 x%"},
        {"\"%C3%A9\".urlUnescape().length", "1"},
        {"\"  a b \\t\".trim()", "a b"},
        {"\"  a b  \".trim(#left)", "a b  "},
        {"\"  a b  \".trim(#right)", "  a b"},
        {"var s = \"ab\"; s.trim() === s", "true"},
        {"\"abc\\u00c4\".toUpperCase()", "ABC\xc3\x84"},
        {"\"\\u00c4B\".toLowerCase()", "\xc3\xa4"
                                       "b"},
    };
    check_values(cases);
}

TEST(StringClass, NumbersFromText) {
    const string_case cases[] = {
        {"\" 12 \".toInteger()", "12"},
        {"\"12px\".toInteger(-1)", "-1"},
        {"typeof \"12px\".toInteger()", "undefined"},
        {"typeof \"\".toInteger()", "undefined"},
        {"\"ff\".toInteger(0, 16)", "255"},
        {"\"0x10\".toInteger()", "16"},
        {"\"1.5\".toFloat()", "1.500000"},
        {"\"1.5x\".toFloat(#no)", "no"},
        {"\"1e3\".toNumber()", "1000.000000"},
        {"typeof \"1e3\".toNumber()", "float"},
        {"typeof \" -42 \".toNumber()", "integer"},
        {"\" -42 \".toNumber()", "-42"},
        {"typeof \"12345678901\".toNumber()", "float"},
        {"typeof \"-\".toNumber()", "undefined"},
        {"\"1e\".toNumber(0)", "0"},
        {"\"12 abc 2.5\".scanf(\"%d %s %f\")", "12,abc,2.500000"},
    };
    check_values(cases);
}

TEST(StringClass, CutOperators) {
    const string_case cases[] = {
        {"\"a.b.c\" ~/ \".\"", "a"},
        {"\"a.b.c\" ~% \".\"", "b.c"},
        {"\"a.b.c\" /~ \".\"", "a.b"},
        {"\"a.b.c\" %~ \".\"", "c"},
        {"\"a..b..c\" /~ \"..\"", "a..b"},
        {"\"a.b.c\" ~/ 46", "a"},
        {"var s = \"abc\"; (s ~/ \".\") === s && (s /~ \".\") === s", "true"},
        {"(\"abc\" ~% \".\").length + (\"abc\" %~ \".\").length", "0"},
        // An empty separator occurs nowhere.
        {"\"abc\" ~/ \"\"", "abc"},
        {"(\"abc\" %~ \"\").length", "0"},
        {"\"abc\" ~/ 1.5",
         "error: Wrong type - Float(1.500000), expected instance of string or char code"},
        {"5 ~/ \".\"", "error: Wrong type - Integer(5), expected instance of string"},
    };
    check_values(cases);
}

TEST(StringClass, PrintfConversions) {
    const string_case cases[] = {
        {"String.printf(\"%5.2f\", 3)", " 3.00"},
        {"String.printf(\"[%d]\", \"x\")", "[<NaN>]"},
        // A flag ends the directive: it is written as it is and no value is consumed.
        {"String.printf(\"%-5d %d\", 7)", "%-5d 7"},
        {"String.printf(\"%*d\", 5, 42)", "   42"},
        {"String.printf(\"%*d\", \"x\", 42)", "42"},
        {"String.printf(\"100%% %d\", 1)", "100% 1"},
        {"String.printf(\"%s|%S\", \"<a&'>\", \"<a&'>\")", "<a&'>|&lt;a&amp;&apos;&gt;"},
        {"String.printf(\"%s %s %s\", #sym, 2, [1, 2])", "sym 2 1,2"},
        {"String.printf(\"%3s|%.1s\", \"a\", \"cd\")", "  a|c"},
        {"String.printf(\"%c%c\", 65, \"x\")", "A<NaN>"},
        {"String.printf(\"%x %X %o %u\", 255, 255, 8, 3)", "ff FF 10 3"},
        {"String.printf(\"%d\", 3.9)", "3"},
        {"String.printf(\"%.1f %f\", 2.25, #a)", "2.3 <NaN>"},
        {"String.printf(\"%v %v\", \"a\", [1, #b])", "\"a\" [1,#b]"},
        {"String.printf(\"%d %d\", 1)", "1 <NaN>"},
        {"String.printf(\"%q %d\", 4)", "%q 4"},
        {"String.printf(\"end %\", 1)", "end "},
        {"String.printf(5)", ""},
    };
    check_values(cases);
}

TEST(StringClass, UniqueIdentifiers) {
    EXPECT_EQ(quarl_value("var a = String.UID(); var b = String.UID(); a != b && a.length > 0"),
              "true");
    // Within one tick of a stopped clock the second ordered stamp is one more than the first.
    host_clock_use_manual(0x0300000000000000ll, 0);
    quarl_result r =
        quarl_eval("var a = String.UID(true); var b = String.UID(true); a + \" \" + b");
    host_clock_use_real();
    ASSERT_TRUE(r.ok) << r.text;
    size_t space = r.text.find(' ');
    ASSERT_NE(space, std::string::npos);
    std::string first = r.text.substr(0, space), second = r.text.substr(space + 1);
    ASSERT_GT(first.size(), 17u);
    ASSERT_EQ(first[16], '.');
    ASSERT_EQ(second[16], '.');
    unsigned long long a = std::strtoull(first.substr(0, 16).c_str(), nullptr, 16);
    unsigned long long b = std::strtoull(second.substr(0, 16).c_str(), nullptr, 16);
    EXPECT_EQ(b, a + 1);
    EXPECT_GE(a, 0x0300000000000000ull);
}

// A native caller of the cut operations: the separator's type is checked before the text.
TEST(StringClass, CutOperationsFromNativeCode) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::value text = vm->new_string_from_cstr("key=value=x");
    qrl::temporary_root root(*vm, text);
    qrl::value part = vm->cut_string(text, qrl::make_integer('='), qrl::string_cut::after_first);
    EXPECT_EQ(qrl::value_to_ustring(part), tool::ustring("value=x"));
    part = vm->cut_string(text, qrl::make_integer('='), qrl::string_cut::before_last);
    EXPECT_EQ(qrl::value_to_ustring(part), tool::ustring("key=value"));
    EXPECT_THROW(vm->cut_string(text, qrl::null_value, qrl::string_cut::before_first),
                 qrl::error_event);
}

} // namespace
