// Regular expressions in scripts: the RegExp class and its match state, the String methods
// match, search, replace and split, and the `like` operator, run as Quarl programs.
#include "quarl_programs.h"

#include <gtest/gtest.h>

namespace {

using script_test::check_programs;

TEST(RegExpClass, ConstructionAndFlags) {
    check_programs({
        {"var r = new RegExp(\"a+b\"); [r.source, r.test(\"xaab\"), r.test(\"xb\")]",
         "a+b,true,false"},
        {"var r = /a+b/; [r instanceof RegExp, r.source]", "true,a+b"},
        // Pattern and flags are turned into text; "i" and "g" are found anywhere in the flags.
        {"var r = new RegExp(12, \"xgi\"); [r.test(\"a12\"), \"412412\".match(r).length]",
         "true,2"},
        {"new RegExp(\"abc\", \"i\").test(\"xABCx\")", "true"},
        {"new RegExp(\"abc\").test(\"ABC\")", "false"},
        // Compile failures name the reason.
        {"new RegExp(\"a(b\")", "error: RegExp error - unmatched left paren"},
        {"new RegExp(\"(a\")", "error: RegExp error - unmatched left paren"},
        {"new RegExp(\"a)\")", "error: RegExp error - unmatched right paren"},
        {"new RegExp(\"[a\")", "error: RegExp error - malformed '[]'"},
        {"new RegExp(\"a\").test(5)", "error: Wrong type"},
    });
}

TEST(RegExpClass, MatchState) {
    check_programs({
        // The optional group did not take part: one group only.
        {"var r = new RegExp(\"a(b)?c\", \"g\"); r.exec(\"ac\"); [r.length, r[0], r[1] === "
         "undefined]",
         "1,ac,true"},
        {"var r = /(\\d+)-(\\d+)/; r.exec(\"tel 12-345!\") === r", "true"},
        {"var r = /(\\d+)-(\\d+)/; r.exec(\"tel 12-345!\");"
         "[r.length, r[0], r[1], r[2], r.index, r.lastIndex, r.input]",
         "3,12-345,12,345,4,10,tel 12-345!"},
        {"/x/.exec(\"abc\")", "null"},
        // Groups come from the text in its own case.
        {"var r = /abc/i; r.exec(\"zABC\"); [r.input, r[0], r.index]", "zABC,ABC,1"},
        // Before any match and after a failed one there is no group 0.
        {"var r = /b/; [r.length, r.index, r.lastIndex, r[0] === undefined]", "0,-1,0,true"},
        {"var r = /b/; r.exec(\"abc\"); r.exec(\"xyz\"); [r.length, r.index, r.lastIndex]",
         "0,-1,0"},
        // A global RegExp continues where the last match ended when given no new text through
        // the String methods; exec with a text always restarts.
        {"var r = /o/g; r.exec(\"foo\"); var a = r.index; r.exec(\"foo\"); [a, r.index]", "1,1"},
        {"var r = /a/; r[-1] === undefined && r[7] === undefined", "true"},
        {"var r = /a/; r.exec(\"a\"); r[\"x\"]", "error: Wrong type"},
        {"var r = /a/; r.exec(\"a\"); r[0] = \"b\"", "error: Attempt to set a read-only property"},
    });
}

TEST(RegExpClass, StringMatchAndSearch) {
    check_programs({
        {"\"Hello\".match(/l/g)", "l,l"},
        {"\"Hello\".match(/l/g).length", "2"},
        {"\"Hello\".match(/(H)(e)/)", "He,H,e"},
        {"\"Hello\".match(/l/)", "l"},
        {"\"Hello\".match(/z/)", "null"},
        {"\"Hello\".match(/z/g)", "null"},
        // A String is compiled without flags and answers a RegExp holding the match.
        {"var m = \"Hello\".match(\"l+\"); [m instanceof RegExp, m[0], m.index, m.source]",
         "true,ll,2,l+"},
        {"\"Hello\".match(\"L\")", "null"},
        {"\"Hello\".match(\"(\")", "error: RegExp error - bad expression"},
        {"\"Hello\".match(5)", "error: Wrong type"},
        // Empty matches in a global search move on: no endless loop.
        {"\"abc\".match(/x*/g).length", "3"},
        {"\"abc\".search(/z/)", "-1"},
        {"\"abc\".search(/c/)", "2"},
        {"\"abcabc\".search(\"ca\")", "2"},
        {"\"abc\".search(\"[\")", "error: RegExp error - bad expression"},
        {"\"abc\".search(1)", "error: Wrong type"},
        // search starts again at 0 for a global RegExp.
        {"var r = /b/g; var s = \"abab\"; [s.search(r), s.search(r)]", "1,1"},
    });
}

TEST(RegExpClass, Replace) {
    check_programs({
        {"\"x1y22\".replace(/\\d+/g, \"<$&>\")", "x<1>y<22>"},
        {"\"x1y22\".replace(/\\d+/, \"<$&>\")", "x<1>y22"},
        {"\"john smith\".replace(/(\\w+) (\\w+)/, \"$2, $1 $$\")", "smith, john $"},
        {"\"abc\".replace(/z/g, \"-\")", "abc"},
        // A case-insensitive walk keeps the text's own case.
        {"\"AbAB\".replace(/ab/gi, \"[$&]\")", "[Ab][AB]"},
        // A function gets the groups and its result is inserted as text.
        {"\"a1b2\".replace(/\\d/g, function(d) { return toInteger(d) * 10; })", "a10b20"},
        {"\"k=v;x=y\".replace(/(\\w)=(\\w)/g, function(all, k, v) { return v + k; })", "vk;yx"},
        {"\"abc\".replace(/b/, function(m) { return 7; })", "a7c"},
        // Empty matches in a global walk: each position once, nothing lost, no endless loop.
        {"\"abc\".replace(/x*/g, \"-\")", "-a-b-c"},
        {"\"aXbX\".replace(/X*/g, \"-\")", "-a--b-"},
        // A plain String replaces every occurrence, left to right, without patterns.
        {"\"a.b.c\".replace(\".\", \"+\")", "a+b+c"},
        {"\"aaa\".replace(\"aa\", \"b\")", "ba"},
        {"\"abc\".replace(\"z\", \"y\")", "abc"},
        {"\"abc\".replace(\"\", \"y\")", "abc"},
        {"\"abc\".replace(\"b\", 5)", "error: Wrong type"},
        {"\"abc\".replace(5, \"x\")", "error: RegExp error - first parameter is not a RE object"},
        {"\"abc\".replace(/b/, 5)", "error: Wrong type"},
    });
}

TEST(RegExpClass, ReplaceFunctionReusingTheSameRegExp) {
    // The function runs the RegExp on another text; the walk stays within its own text.
    check_programs({
        {"var r = /\\d/g; \"1a2b3\".replace(r, function(d) { r.exec(\"zzzzzzzzzz9\"); return "
         "\"#\"; })",
         "#a2b3"},
        {"var r = /\\d/g; \"1a2b3\".replace(r, function(d) { r.this(\"q\", \"g\"); return \"#\"; "
         "})",
         "#a2b3"},
    });
}

TEST(RegExpClass, Split) {
    check_programs({
        {"\"a b c\".split(\" \", 1)", "a,b c"},
        {"\"a,b,\".split(\",\").length", "3"},
        {"var p = \"a,b,\".split(\",\"); [p[0], p[1], p[2] == \"\"]", "a,b,true"},
        {"\"abc\".split(\",\")", "abc"},
        {"\"a--b--c\".split(\"--\")", "a,b,c"},
        {"\"a b c\".split(\" \", 0)", "a b c"},
        // An empty separator splits into single characters.
        {"\"abc\".split(\"\")", "a,b,c"},
        {"\"abc\".split(\"\").length", "3"},
        {"\"abc\".split(\"\", 1)", "a,bc"},
        {"\"\".split(\"\").length", "1"},
        // A surrogate pair stays one piece.
        {"var p = \"a\xF0\x9F\x98\x80"
         "b\".split(\"\"); [p.length, p[1] == \"\xF0\x9F\x98\x80\"]",
         "3,true"},
        {"\"\xF0\x9F\x98\x80\".replace(/x*/g, \"-\")", "-\xF0\x9F\x98\x80"},
        {"\"a1b22c\".split(/\\d+/)", "a,b,c"},
        {"\"a1b22c\".split(/\\d+/, 1)", "a,b22c"},
        {"\"abc\".split(/\\d/)", "abc"},
        {"\"abc\".split(5)", "error: Wrong type"},
    });
}

TEST(RegExpClass, Like) {
    check_programs({
        {"\"abc\" like \"a*\"", "true"},
        {"\"abc\" like \"a?\"", "false"},
        {"\"abc\" like \"a?c\"", "true"},
        {"\"a5\" like \"a#\"", "true"},
        {"\"ab\" like \"a#\"", "false"},
        {"\"abc\" like \"[a-c]b[^x]\"", "true"},
        {"\"abc\" like /B/i", "true"},
        {"\"abc\" like /z/", "false"},
        {"5 like \"5\"", "error: Wrong type"},
        {"\"5\" like 5", "error: Wrong type"},
    });
}

} // namespace
