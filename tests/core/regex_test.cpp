// Tests of the regular-expression engine (matching semantics, errors, limits, a differential
// check of whole matches against the C library's POSIX matcher) and of the regexp object.
#include "core/tool_regex_engine.h"
#include "core/tool_regexp.h"
#include "core/tool_string.h"
#include "core/tool_utf.h"

#include <gtest/gtest.h>

#include <regex.h>

#include <string>

namespace {

using tool::reimpl::match_slot;
using tool::reimpl::ReError;
using tool::reimpl::regex_compile;
using tool::reimpl::regex_execute;

// A search result as UTF-16 unit offsets from the start of the text, with end exclusive. Both
// offsets are -1 when nothing matched.
struct found {
    bool matched;
    int start;
    int end;
};

// Each char becomes exactly one unit, so the byte offsets of the C library's matcher and the unit
// offsets of this engine can be compared directly. That holds for ASCII input only.
std::u16string to_u16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// Used for failure messages. It reads up to the terminating zero, and each unit from 128 up
// becomes one "?", so a surrogate pair shows as two.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out += *text < 128 ? char(*text) : '?';
    return out;
}

// Whole match of the pattern in the text, as unit offsets; slots receive every group.
found search(const char16_t* pattern, const char16_t* text, match_slot* slots = nullptr) {
    // Stands in when the caller wants no groups, since the engine needs a full array of slots to
    // write to.
    match_slot local[tool::reimpl::match_slot_count] = {};
    match_slot* s = slots ? slots : local;
    // Slot 0 is input as well as output: its start is the start pointer and its end the limit. A
    // caller's array may still hold the last match, whose pointers lead into another text, so both
    // are reset before the engine reads them.
    s[0] = match_slot{nullptr, nullptr}; // no start pointer, no limit
    auto prog = regex_compile(pattern);
    int r = regex_execute(*prog, text, s);
    // -1 is the engine's failure answer, distinct from 0 for no match. EXPECT records it and lets
    // the search go on to report no match.
    EXPECT_NE(r, -1) << narrow(pattern);
    if (r != 1) return {false, -1, -1};
    return {true, int(s[0].start - text), int(s[0].end - text)};
}

// The message of the error the pattern gives, or "" when it compiles.
std::u16string compile_error(const char16_t* pattern) {
    // The compiled program is dropped at once, as only the exception matters here. The message is
    // copied into the returned string before the exception object goes away.
    try {
        regex_compile(pattern);
    } catch (const ReError& e) {
        return e.message();
    }
    return u"";
}

// One row of the semantics table. Rows that expect no match carry -1 for both offsets, which the
// loop does not compare.
struct match_case {
    const char16_t* pattern;
    const char16_t* text;
    bool matched;
    int start;
    int end;
};

TEST(RegexEngine, MatchingSemantics) {
    // Offsets count units, so a character outside the BMP is two wide. As an example of the line
    // rules, "^$" on "a\n\nb" gives 2,2: position 1 stands before a line feed but follows "a",
    // while position 2 both follows a line feed and stands before one.
    const match_case cases[] = {
        {u"a*", u"bbb", true, 0, 0},             // empty match at the first position
        {u"(a|ab)(c|bcd)", u"abcd", true, 0, 4}, // leftmost, then longest
        {u"b+", u"abbbc", true, 1, 4},
        {u"x", u"abc", false, -1, -1},
        {u"", u"abc", true, 0, 0},
        {u"[^a]", u"\n", false, -1, -1}, // a negated class never takes a line feed
        {u"[^a]", u"a\nb", true, 2, 3},
        {u".", u"\n", false, -1, -1},
        {u"^b", u"a\nb", true, 2, 3},
        {u"^b", u"\nb", true, 1, 2},
        {u"^b", u"ab", false, -1, -1},
        {u"a$", u"a\nb", true, 0, 1},
        {u"b$", u"ab", true, 1, 2},
        {u"^$", u"a\n\nb", true, 2, 2},
        {u"[]", u"abc", false, -1, -1}, // the empty class
        {u"[^]", u"\nx", true, 1, 2},
        {u"[-a]+", u"x-a-b", true, 1, 4},
        {u"[a-c-e]+", u"xdeab", true, 1, 5}, // "-" extends the previous range
        {u"[c-a]", u"abc", false, -1, -1},   // a reversed range is empty
        {u"\\.", u"a.b", true, 1, 2},
        {u"\\t", u"\tt", true, 1, 2}, // an escaped t is the letter
        {u"a\\", u"ab", true, 0, 1},  // a final backslash ends the pattern
        {u"\\d+", u"x\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669y", true, 1, 11},
        {u"\\D", u"4x", true, 1, 2},
        {u"\\a+", u"1\u00e9t\u00e9!", true, 1, 4},
        {u"\\u\\l", u"aBcD", true, 1, 3},
        {u"\\s", u"\t \u3000", true, 1, 2}, // space separators only
        {u"\\c", u"a\x01", true, 1, 2},
        {u"\\n+", u"a(-)b", true, 1, 4},
        {u"\\x", u"abc", false, -1, -1}, // the empty property class
        {u"\\X", u"\n", true, 0, 1},
        {u"\\w+", u" a_1\u00e9\u0663 ", true, 1, 6}, // letters, digits and "_"
        {u"\\W+", u"ab, c", true, 2, 4},
        {u"\\w", u" ", false, -1, -1},
        {u"\U0001F600", u"x\U0001F600", true, 1, 3},
        {u".", u"\U0001F600", true, 0, 2}, // a surrogate pair is one character
        {u"^.$", u"\U0001F600", true, 0, 2},
        {u"^..$", u"\U0001F600", false, -1, -1},
        {u"[\U0001F600-\U0001F64F]", u"a\U0001F610", true, 1, 3},
        {u"[^a]$", u"\U0001F600", true, 0, 2},
        {u"\xD83D",
         u"a\xD83D"
         u"b",
         true, 1, 2}, // a lone high surrogate is a unit of its own
        {u"(a*)*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, -1, -1},
        {u"(a*)*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true, 0, 31},
        {u"(x+x+)+y", u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false, -1, -1},
    };
    for (const match_case& c : cases) {
        found f = search(c.pattern, c.text);
        EXPECT_EQ(f.matched, c.matched) << narrow(c.pattern) << " on " << narrow(c.text);
        // Offsets are compared only when a match was both expected and found, so a wrong answer is
        // reported once and not again through meaningless -1 offsets.
        if (c.matched && f.matched) {
            EXPECT_EQ(f.start, c.start) << narrow(c.pattern) << " on " << narrow(c.text);
            EXPECT_EQ(f.end, c.end) << narrow(c.pattern) << " on " << narrow(c.text);
        }
    }
}

// Two paths match from offset 1: "a" then "bcd" ends at 5, "ab" then "c" ends at 4. The longer one
// wins, and the groups must come from that same path.
TEST(RegexEngine, GroupsTakeTheEarliestStartingThread) {
    match_slot slots[tool::reimpl::match_slot_count] = {};
    const char16_t* text = u"xabcd";
    found f = search(u"(a|ab)(c|bcd)", text, slots);
    ASSERT_TRUE(f.matched);
    EXPECT_EQ(slots[1].start - text, 1);
    // This is the check that tells the two paths apart, as group 1 starts at 1 on either of them.
    EXPECT_EQ(slots[2].end - text, 5);
    // The pattern has two groups, so slot 3 belongs to none and must be null.
    EXPECT_EQ(slots[3].start, nullptr);

    // A group outside the path of the match stays unset.
    found g = search(u"(a)|(b)", u"b", slots);
    ASSERT_TRUE(g.matched);
    // The same array held a pointer for group 1 after the search above, so this also shows that a
    // search clears the slots it does not fill.
    EXPECT_EQ(slots[1].start, nullptr);
    EXPECT_NE(slots[2].start, nullptr);
}

TEST(RegexEngine, StartPointerAndEndLimit) {
    auto prog = regex_compile(u"a+");
    const char16_t* text = u"baaab";
    match_slot slots[tool::reimpl::match_slot_count] = {};
    // The run of "a" covers 1 to 4. Starting inside it must give 2 to 4, without reaching back to
    // the "a" before the start pointer.
    slots[0].start = text + 2;
    ASSERT_EQ(regex_execute(*prog, text, slots), 1);
    EXPECT_EQ(slots[0].start - text, 2);
    EXPECT_EQ(slots[0].end - text, 4);

    // The last search left its match in slot 0, so start and limit must be set again before every
    // call. The unit at offset 3 is another "a", yet the match has to stop there.
    slots[0] = match_slot{text + 1, text + 3}; // the limit ends the text
    ASSERT_EQ(regex_execute(*prog, text, slots), 1);
    EXPECT_EQ(slots[0].start - text, 1);
    EXPECT_EQ(slots[0].end - text, 3);

    // A line start is the text itself or a position after a line feed, not the start pointer.
    auto anchored = regex_compile(u"^a");
    // Offset 1 is where the search begins, but the unit before it is "b", so "^" fails there and
    // at every later position.
    slots[0] = match_slot{text + 1, nullptr};
    EXPECT_EQ(regex_execute(*anchored, text, slots), 0);
    const char16_t* lines = u"b\naa";
    // The search starts on the line feed itself. The first line start it can reach is offset 2,
    // just after it.
    slots[0] = match_slot{lines + 1, nullptr};
    ASSERT_EQ(regex_execute(*anchored, lines, slots), 1);
    EXPECT_EQ(slots[0].start - lines, 2);

    auto at_end = regex_compile(u"a$");
    // "$" accepts the limit as a line end although the text goes on with another "a" at offset 2.
    slots[0] = match_slot{nullptr, text + 2};
    ASSERT_EQ(regex_execute(*at_end, text, slots), 1);
    EXPECT_EQ(slots[0].start - text, 1);

    // A surrogate pair cut by the limit is not read as one character.
    const char16_t* pair = u"\U0001F600";
    auto dot = regex_compile(u".");
    // The limit falls between the two halves of the pair, so "." takes the high surrogate alone
    // and the match is one unit long.
    slots[0] = match_slot{nullptr, pair + 1};
    EXPECT_EQ(regex_execute(*dot, pair, slots), 1);
    EXPECT_EQ(slots[0].end - pair, 1);

    // A start pointer before the text or a limit before the start finds nothing.
    slots[0] = match_slot{text + 3, text + 2};
    EXPECT_EQ(regex_execute(*prog, text, slots), 0);
}

TEST(RegexEngine, ManyLiveThreadsStillMatch) {
    // More than a hundred alternatives are alive at once; every one must be followed.
    std::u16string pattern;
    std::u16string text;
    for (int i = 0; i < 150; ++i) {
        if (i) pattern += u"|";
        pattern += u"a" + to_u16(std::to_string(i)) + u"x";
    }
    // Only the last alternative fits. After "a" all 150 are alive, after "a1" 61 remain (1, 10 to
    // 19 and 100 to 149), after "a14" 11, and after "a149" one. Dropping a thread when the lists
    // grow would lose the match.
    text = u"a149x";
    found f = search(pattern.c_str(), text.c_str());
    EXPECT_TRUE(f.matched);
    EXPECT_EQ(f.end, 5);

    // Ten of the 300 optional units take an "a" and the others take nothing. The ways to choose
    // those ten are far too many to try one by one, so this also needs threads that reach the same
    // instruction to be merged.
    std::u16string optional;
    for (int i = 0; i < 300; ++i)
        optional += u"a?";
    found h = search((optional + u"b").c_str(), u"aaaaaaaaaab");
    EXPECT_TRUE(h.matched);
    EXPECT_EQ(h.start, 0);
    EXPECT_EQ(h.end, 11);
}

// The matcher keeps its thread lists between searches; a program with more groups than the
// last one must not write past the sub-matches the lists were sized for.
TEST(RegexEngine, ThreadListsKeptFromAProgramWithFewerGroups) {
    // This program has no groups and must run first: it makes the kept lists long while each
    // thread needs room for the whole match only. The second program has 31 groups, so every
    // thread needs far more room in lists of that length.
    std::u16string wide_alternatives;
    for (int i = 0; i < 200; ++i)
        wide_alternatives += (i ? u"|x" : u"x") + to_u16(std::to_string(i));
    EXPECT_TRUE(search(wide_alternatives.c_str(), u"x199").matched);

    std::u16string grouped;
    for (int i = 0; i < 30; ++i)
        grouped += u"(a?)";
    grouped += u"(" + wide_alternatives + u")";
    match_slot slots[tool::reimpl::match_slot_count] = {};
    const char16_t* text = u"aaax199";
    // Three of the thirty optional groups take the three "a", so group 31, around the
    // alternatives, starts at 3 and the match ends at 7.
    found f = search(grouped.c_str(), text, slots);
    ASSERT_TRUE(f.matched);
    EXPECT_EQ(f.end, 7);
    EXPECT_EQ(slots[31].start - text, 3);
}

TEST(RegexEngine, ErrorTexts) {
    // Patterns at or just past a limit: 31 groups still compile and 32 do not, and 33 classes are
    // one too many. The nested pattern closes all its parentheses, so its error can only come from
    // the depth and not from an unmatched one.
    std::u16string groups32, groups31, classes33, nested20;
    for (int i = 0; i < 32; ++i)
        groups32 += u"(a)";
    for (int i = 0; i < 31; ++i)
        groups31 += u"(a)";
    for (int i = 0; i < 33; ++i)
        classes33 += u"[a]";
    for (int i = 0; i < 20; ++i)
        nested20 += u"(";
    nested20 += u"a";
    for (int i = 0; i < 20; ++i)
        nested20 += u")";

    // An empty message means that the pattern compiles, which is what compile_error returns in
    // that case.
    const struct {
        std::u16string pattern;
        const char16_t* message;
    } cases[] = {
        {u"(a", u"unmatched left paren"},
        {u"a)", u"unmatched right paren"},
        {u"*a", u"missing operand for *"},
        {u"+a", u"missing operand for +"},
        {u"?a", u"missing operand for ?"},
        {u"a|", u"missing operand for |"},
        {u"()", u"missing operand for ("},
        {u"a()", u"missing operand for "},
        {u"[a-]", u"malformed '[]'"},
        {u"[a", u"malformed '[]'"},
        {u"[a-", u"malformed '[]'"},
        {u"[a\\", u"malformed '[]'"},
        {groups32, u"too many subexpressions"},
        {classes33, u"too many character classes; limitP"},
        {nested20, u"can't happen: operator stack overflow"},
        {std::u16string(tool::reimpl::max_instructions + 1, u'a'), u"regular expression too big"},
        {groups31, u""},
        {u"[a-z]\\d|(b)*", u""},
    };
    // The pattern is cut to 40 units in the failure message, since the one that exceeds
    // max_instructions would flood the output.
    for (const auto& c : cases)
        EXPECT_EQ(compile_error(c.pattern.c_str()), std::u16string(c.message))
            << narrow(c.pattern.substr(0, 40).c_str());
}

TEST(RegexEngine, ErrorMessageIsCut) {
    // The message must be longer than max_message for the test to show a cut. The check also
    // relies on the cut text being zero-terminated, as its length is found by reading up to the
    // zero.
    std::u16string long_message(300, u'x');
    ReError e(long_message.c_str());
    EXPECT_EQ(std::u16string(e.message()).size(), size_t(ReError::max_message));
}

TEST(RegexEngine, ClassWithMoreThanThirtyTwoRanges) {
    // Past 32 ranges the rest of the class, its "]" included, is ordinary pattern.
    const char16_t* pattern = u"[abcdefghijklmnopqrstuvwxyzABCDEFGH]";
    EXPECT_TRUE(search(pattern, u"fGH]").matched);
    EXPECT_FALSE(search(pattern, u"f").matched);
}

TEST(RegexEngine, GroupThirtyOneIsRecorded) {
    std::u16string pattern;
    for (int i = 0; i < 31; ++i)
        pattern += u"(a)";
    // Group n covers the single unit from n - 1 to n, so group 31 starts at 30. The slots point
    // into this string, so it has to outlive them.
    std::u16string text(31, u'a');
    match_slot slots[tool::reimpl::match_slot_count] = {};
    ASSERT_TRUE(search(pattern.c_str(), text.c_str(), slots).matched);
    EXPECT_EQ(slots[31].start - text.c_str(), 30);
    EXPECT_EQ(slots[32].start, nullptr);
}

// Whole matches against the C library's POSIX extended expressions, which are leftmost-longest;
// REG_NEWLINE gives its "." and "[^...]" and anchors the line rules of this engine.
TEST(RegexEngine, WholeMatchesAgreeWithPosix) {
    // The patterns keep to syntax that means the same to both matchers. A backslash stands only
    // before punctuation, because before a letter it can be a property escape in this engine.
    const char* patterns[] = {
        "a",
        "abc",
        "a*",
        "a+",
        "a?",
        "a|b",
        "ab|cd",
        "(a|ab)(c|bcd)",
        "(a*)*",
        "(a*)+b",
        "(a|b)*c",
        "[abc]+",
        "[a-z]+",
        "[^a-z]+",
        "x*",
        ".",
        ".*",
        "a.c",
        "^a",
        "a$",
        "^$",
        "^abc$",
        "(ab)+",
        "(a|b|c)+d",
        "a(b|c)*d",
        "[0-9]+\\.[0-9]+",
        "(foo|foobar)",
        "(foo|foobar)baz",
        "a*b*c*",
        "(a+|b+)*",
        "((a)|b)+",
        "[-a]+",
        "x+y?z*",
        "(wee|week)(knights|night)",
        "(a|aa)*b",
        "(a|aa)+",
        "b*$",
        "^b*",
        "(a$|b)+",
        "[^\n]*",
        ".*b",
        "(.*)(.*)",
        "(a?)(a?)(a?)aa",
        "c(a|b)*",
        "(ba|a)*",
        "[a-c]*d?",
        "(ab|a)(bc|c)?",
        "(a|b)?(b|c)+",
        "\\(a\\)",
        "[.]+",
        "a\\+",
        "(aa|a)(a|aa)",
        "(a*)b(a*)",
        "^(ab|abc)$",
        "(\\.|[a-z])+",
        "[^a]([^a]?)+",
        "(a|b)*(ab|b)+",
        "((ab|a)(bc|c))*",
        "(b?a*)+c",
        ".((a|b)?)+",
    };
    // All subjects are ASCII, which to_u16 and the offset comparison need. Those with line feeds
    // exercise the line rules of "^", "$", "." and negated classes.
    const char* subjects[] = {
        "",           "a",    "aaa",     "abcd", "xabcx",  "ab\ncd",  "foobarbaz",
        "weeknights", "aab",  "123.45x", "b\na", "\n",     "zzz",     "abab",
        "cabbad",     "(a)",  "a+a",     "aaaa", "bbbcc",  "xyzz",    "a.b.c",
        "abc\nabc",   "baab", "aaab",    "...x", "acbccc", "abcbcab",
    };
    for (const char* pattern : patterns) {
        regex_t posix;
        // ASSERT, because regexec may only be given an expression that regcomp accepted.
        ASSERT_EQ(regcomp(&posix, pattern, REG_EXTENDED | REG_NEWLINE), 0) << pattern;
        std::u16string wide = to_u16(pattern);
        for (const char* subject : subjects) {
            // One entry asks for the whole match alone; groups are not compared with the C
            // library.
            regmatch_t m[1];
            bool posix_matched = regexec(&posix, subject, 1, m, 0) == 0;
            std::u16string text = to_u16(subject);
            // For example, "(wee|week)(knights|night)" on "weeknights" must give 0 to 10 through
            // "wee" and "knights". Taking "week" and "night" would end at 9.
            found f = search(wide.c_str(), text.c_str());
            EXPECT_EQ(f.matched, posix_matched) << pattern << " on '" << subject << "'";
            if (f.matched && posix_matched) {
                EXPECT_EQ(f.start, int(m[0].rm_so)) << pattern << " on '" << subject << "'";
                EXPECT_EQ(f.end, int(m[0].rm_eo)) << pattern << " on '" << subject << "'";
            }
        }
        // The checks in the loop above are EXPECT, so a mismatch does not leave the test before
        // the expression is freed.
        regfree(&posix);
    }
}

// The forms of classes and repetition that other syntaxes have: each either compiles and finds
// what the C library's POSIX matcher finds, or is refused with its message (never compiled into
// something that silently matches another text).
TEST(RegexEngine, ClassAndRepetitionFormsMatchPosixOrAreRefused) {
    const struct {
        const char* pattern;
        const char16_t* refusal; // null: compiles and agrees with the POSIX matcher
    } forms[] = {
        {"[-a-z]+", nullptr},
        {"[a-z-]+", u"malformed '[]'"}, // "-" before "]" is an error of this syntax
        {"[a-z0-9-]", u"malformed '[]'"},
        {"[^-a]+", nullptr},
        {"[a-z0-9]+", nullptr},
        {"[0-9a-f]+x", nullptr},
        {"[[:space:]]", u"character class names '[:name:]' are not supported"},
        {"[[:alpha:]]+", u"character class names '[:name:]' are not supported"},
        {"[^[:digit:]]", u"character class names '[:name:]' are not supported"},
        {"[a[:upper:]]", u"character class names '[:name:]' are not supported"},
        {"[[]+", nullptr},
        {"[a:]+", nullptr},
        {"[a-z]{3}", u"counted repetition '{n}' is not supported"},
        {"a{2,}", u"counted repetition '{n}' is not supported"},
        {"a{1,3}b", u"counted repetition '{n}' is not supported"},
        {"(ab){2}", u"counted repetition '{n}' is not supported"},
        {"a\\{3\\}", nullptr},
    };
    // Several subjects are texts that a misread pattern would find or miss: "a{3}" for escaped
    // braces, "[[x" for a bracket inside a class, "a::b" for a colon inside one, and "ab-12" for a
    // literal "-".
    const char* subjects[] = {"",     "abc",  "a-b-c",   "x 1\tb", "Hello World",
                              "aaab", "a{3}", "ab-12",   "ffx",    "[[x",
                              "a::b", "abab", "ZZ 9 zz", "-",      "b{2,}"};
    for (const auto& form : forms) {
        std::u16string wide = to_u16(form.pattern);
        std::u16string error = compile_error(wide.c_str());
        // The refused forms are compared by message only. Many of them are valid for the C
        // library, so there is no common answer to compare.
        if (form.refusal) {
            EXPECT_EQ(error, std::u16string(form.refusal)) << form.pattern;
            continue;
        }
        // Stops here if the pattern is refused, since search would compile it again and let the
        // ReError out of the test.
        ASSERT_EQ(error, u"") << form.pattern;
        regex_t posix;
        ASSERT_EQ(regcomp(&posix, form.pattern, REG_EXTENDED | REG_NEWLINE), 0) << form.pattern;
        for (const char* subject : subjects) {
            regmatch_t m[1];
            bool posix_matched = regexec(&posix, subject, 1, m, 0) == 0;
            std::u16string text = to_u16(subject);
            found f = search(wide.c_str(), text.c_str());
            EXPECT_EQ(f.matched, posix_matched) << form.pattern << " on '" << subject << "'";
            if (f.matched && posix_matched) {
                EXPECT_EQ(f.start, int(m[0].rm_so)) << form.pattern << " on '" << subject << "'";
                EXPECT_EQ(f.end, int(m[0].rm_eo)) << form.pattern << " on '" << subject << "'";
            }
        }
        regfree(&posix);
    }
}

// The regexp object.

std::u16string text_of(tool::wchars piece) {
    // A group that took no part has a null start and becomes an empty string, just like a group
    // that matched nothing. Tests that must tell the two apart check start itself.
    return piece.start ? std::u16string(piece.start, size_t(piece.length)) : std::u16string();
}

TEST(Regexp, FailedCompilationKeepsTheMessage) {
    tool::regexp re;
    // The object turns the engine's exception into a false return and keeps the text. Searches
    // after a failed compilation answer false too.
    EXPECT_FALSE(re.compile(u"(a", false, false));
    EXPECT_TRUE(re.error_message() == u"unmatched left paren");
    EXPECT_FALSE(re.exec(u"aaa"));
    EXPECT_FALSE(re.match_all(u"aaa"));
}

TEST(Regexp, CaseInsensitive) {
    tool::regexp re;
    // The second argument ignores case and the third makes the search global.
    ASSERT_TRUE(re.compile(u"hello", true, false));
    ASSERT_TRUE(re.exec(u"say HeLLo"));
    EXPECT_EQ(re.group_range(0).start, 4);
    EXPECT_EQ(text_of(re.group_text(0)), u"HeLLo");
    // "$&" inserts the match as the subject spells it, not in the pattern's case.
    const std::u16string t = u"[$&]";
    EXPECT_TRUE(re.expand(t.c_str(), int(t.size())) == u"[HeLLo]");

    // Escaped characters keep their case: \D is still the non-digit test.
    ASSERT_TRUE(re.compile(u"\\D+", true, false));
    ASSERT_TRUE(re.exec(u"12AbC3"));
    EXPECT_EQ(text_of(re.group_text(0)), u"AbC");

    // Folding has to reach the ends of a class range and letters beyond ASCII: "[A-C]+" takes "Ba"
    // and the capital accented letter takes the small one.
    ASSERT_TRUE(re.compile(u"[A-C]+\u00c9", true, false));
    ASSERT_TRUE(re.exec(u"xBa\u00e9"));
    EXPECT_EQ(text_of(re.group_text(0)), u"Ba\u00e9");

    // The constructor compiles case-insensitive and global.
    tool::regexp link(u"WWW");
    ASSERT_TRUE(link.exec(u"www www"));
    // A null text continues in the text of the previous call, after its last match, so the second
    // "www" is found at 4.
    ASSERT_TRUE(link.exec(nullptr));
    EXPECT_EQ(link.group_range(0).start, 4);
}

TEST(Regexp, GlobalContinuation) {
    tool::regexp re;
    ASSERT_TRUE(re.compile(u"a", false, true));
    // The three "a" of "banana". The first row is checked by hand below, and the loop covers the
    // other two.
    const int expected[][2] = {{1, 2}, {3, 4}, {5, 6}};
    ASSERT_TRUE(re.exec(u"banana"));
    EXPECT_EQ(re.group_range(0).start, 1);
    EXPECT_EQ(re.last_index(), 2);
    for (int i = 1; i < 3; ++i) {
        ASSERT_TRUE(re.exec(nullptr)) << i;
        EXPECT_EQ(re.group_range(0).start, expected[i][0]);
        EXPECT_EQ(re.group_range(0).end, expected[i][1]);
    }
    // The third match ended at 6, the end of the text. The failed search also rewinds last_index
    // and drops the groups, so no stale match stays readable.
    EXPECT_FALSE(re.exec(nullptr));
    EXPECT_EQ(re.last_index(), 0);
    EXPECT_EQ(re.group_count(), 0);

    // Without the global flag a null text searches the same text from its beginning again, so
    // every call finds the "a" at 1.
    ASSERT_TRUE(re.compile(u"a", false, false));
    ASSERT_TRUE(re.exec(u"banana"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(re.exec(nullptr));
        EXPECT_EQ(re.group_range(0).start, 1);
    }

    // "^" matches where a global search resumes.
    ASSERT_TRUE(re.compile(u"^a", false, true));
    ASSERT_TRUE(re.exec(u"aab"));
    ASSERT_TRUE(re.exec(nullptr));
    EXPECT_EQ(re.group_range(0).start, 1);
}

// This rule belongs to the object: the engine does find an empty match in an empty text, as the
// comparison with POSIX requires for "a*".
TEST(Regexp, EmptyTextNeverMatches) {
    tool::regexp re;
    ASSERT_TRUE(re.compile(u"", false, false));
    EXPECT_FALSE(re.exec(u""));
    EXPECT_TRUE(re.exec(u"x"));
}

TEST(Regexp, MatchAll) {
    tool::regexp re;
    ASSERT_TRUE(re.compile(u"a*", false, false));
    ASSERT_TRUE(re.match_all(u"baa"));
    // After match_all the group entries are successive whole matches, not groups of one match. On
    // "baa" the first is empty at 0, the search steps over "b", and the second is 1 to 3. No
    // further empty match is added at the end of the text.
    ASSERT_EQ(re.group_count(), 2);
    EXPECT_EQ(re.group_range(0).start, 0);
    EXPECT_EQ(re.group_range(0).end, 0);
    EXPECT_EQ(re.group_range(1).start, 1);
    EXPECT_EQ(re.group_range(1).end, 3);
    EXPECT_EQ(re.last_index(), 0);

    ASSERT_TRUE(re.compile(u"x", false, false));
    EXPECT_FALSE(re.match_all(u"abc"));
    EXPECT_EQ(re.group_count(), 0);

    // An empty match steps over a whole surrogate pair.
    ASSERT_TRUE(re.compile(u"b*", false, false));
    ASSERT_TRUE(re.match_all(u"\U0001F600b"));
    // Stepping a single unit after the empty match at 0 would land inside the pair and give an
    // extra match there, making the count 3.
    ASSERT_EQ(re.group_count(), 2);
    EXPECT_EQ(re.group_range(1).start, 2);
    EXPECT_EQ(re.group_range(1).end, 3);
}

TEST(Regexp, GroupsAndTemplates) {
    tool::regexp re;
    ASSERT_TRUE(re.compile(u"(b)(c)", false, false));
    ASSERT_TRUE(re.exec(u"abc"));
    // The count includes the whole match as entry 0. An index beyond it is allowed and gives -1
    // offsets and a null text.
    EXPECT_EQ(re.group_count(), 3);
    EXPECT_EQ(re.group_range(5).start, -1);
    EXPECT_EQ(re.group_range(5).end, -1);
    EXPECT_EQ(re.group_text(7).start, nullptr);
    const struct {
        const char16_t* pattern;
        const char16_t* result;
    } templates[] = {
        {u"$1-$$-$9-$q", u"b-$--q"},
        {u"[$&|$0|$2]", u"[bc|bc|c]"},
        {u"end$", u"end"},
        {u"", u""},
    };
    for (const auto& t : templates) {
        std::u16string p = t.pattern;
        EXPECT_TRUE(re.expand(p.c_str(), int(p.size())) == t.result) << narrow(t.pattern);
    }

    // A group that did not take part is {-1, -1} inside the count.
    ASSERT_TRUE(re.compile(u"(x)|(y)", false, false));
    ASSERT_TRUE(re.exec(u"y"));
    // The count follows the groups of the pattern, not those that matched, so group 2 keeps its
    // index although group 1 is unset.
    EXPECT_EQ(re.group_count(), 3);
    EXPECT_EQ(re.group_range(1).start, -1);
    EXPECT_EQ(re.group_text(1).start, nullptr);
    EXPECT_EQ(text_of(re.group_text(2)), u"y");
}

} // namespace
