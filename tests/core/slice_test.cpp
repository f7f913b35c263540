// Slices, their hash and use as table keys, the tokenizers, the wildcard matcher and its
// bracket sets, the number readers and the list-marker and short integer texts.
#include "core/tool_slice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tool::chars;
using tool::wchars;

std::string text_of(const chars& s) {
    return std::string(s.begin(), s.end());
}
std::u16string text_of(const wchars& s) {
    return std::u16string(s.begin(), s.end());
}
// Widens unit by unit, which holds for ASCII only; a char above 0x7F may be negative and would
// become a different unit.
std::u16string widened(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

TEST(Slice, Construction) {
    EXPECT_TRUE(chars(static_cast<const char*>(nullptr)).is_empty());
    EXPECT_EQ(text_of(chars("abc")), "abc");
    EXPECT_EQ(wchars(u"\u4E2Dx").size(), 2);
    EXPECT_TRUE(chars("abc", -1).is_empty());
    tool::array<char16_t> units{u'a', u'b'};
    EXPECT_EQ(text_of(wchars(units)), u"ab");
    EXPECT_TRUE(wchars(tool::array<char16_t>()).is_empty());
}

// skip and trim clamp their arguments to the slice: skipping 9 of 4 units leaves nothing and -2
// skips nothing.
TEST(Slice, SkipTrimAndNarrow) {
    chars abcd("abcd");
    EXPECT_EQ(text_of(abcd.skip(1)), "bcd");
    EXPECT_TRUE(abcd.skip(9).is_empty());
    EXPECT_EQ(text_of(abcd.skip(-2)), "abcd");
    EXPECT_EQ(text_of(abcd.trim(1, 1)), "bc");
    EXPECT_TRUE(abcd.trim(2, 2).is_empty());
    // 3 plus 0x7FFFFFFF does not fit an int, so the two cuts cannot simply be added and compared
    // with the length.
    EXPECT_TRUE(abcd.trim(3, 0x7FFFFFFF).is_empty());
    EXPECT_EQ(text_of(chars(" \t\r\n\v\fa b \n").trim()), "a b");
    EXPECT_TRUE(chars("   ").trim().is_empty());
    EXPECT_EQ(text_of(wchars(u"\u3000\u00A0x y\u2029").trim()), u"x y");
}

TEST(Slice, EqualityAndSearch) {
    EXPECT_EQ(chars("ab"), chars("ab"));
    EXPECT_NE(chars("ab"), chars("abc"));
    EXPECT_TRUE(tool::chars_equal(chars("x", 1), chars("xy", 1)));
    EXPECT_EQ(chars("hello").index_of('l'), 2);
    EXPECT_EQ(chars("hello").index_of('z'), -1);

    // An empty part is not found, even in a text that has units. For "aab" in "aaab" the try at 0
    // fails on the third unit, and the search must resume at 1, not after the units already
    // compared.
    struct search_case {
        const char* text;
        const char* part;
        int index;
    } const cases[] = {
        {"ab", "ab", 0}, {"ab", "abc", -1}, {"aab", "b", 2},    {"abab", "ba", 1},
        {"abc", "", -1}, {"", "a", -1},     {"aaab", "aab", 1},
    };
    for (const search_case& c : cases)
        EXPECT_EQ(chars(c.text).index_of(chars(c.part)), c.index) << c.text << " / " << c.part;
    EXPECT_EQ(wchars(u"x\u4E2Dy").index_of(wchars(u"\u4E2Dy")), 1);
}

// Only the first delimiter cuts, so "name=value=2" leaves "value=2" in tail. Without a delimiter
// the result is false, but head still gets the whole text and tail is emptied.
TEST(Slice, Split) {
    chars head, tail;
    EXPECT_TRUE(chars("name=value=2").split(chars("="), head, tail));
    EXPECT_EQ(text_of(head), "name");
    EXPECT_EQ(text_of(tail), "value=2");
    EXPECT_FALSE(chars("plain").split(chars("::"), head, tail));
    EXPECT_EQ(text_of(head), "plain");
    EXPECT_TRUE(tail.is_empty());
    // tail has to be worked out from the old start and length, before head overwrites them.
    chars whole("a->b");
    EXPECT_TRUE(whole.split(chars("->"), whole, tail)); // head may be the slice itself
    EXPECT_EQ(text_of(whole), "a");
    EXPECT_EQ(text_of(tail), "b");
}

TEST(Slice, CaseInsensitiveEquality) {
    EXPECT_TRUE(tool::equal_ignoring_case(wchars(u"\u0416X"), wchars(u"\u0436x")));
    EXPECT_FALSE(tool::equal_ignoring_case(wchars(u"ab"), wchars(u"abc")));
    EXPECT_TRUE(tool::equal_ignoring_case(chars("UTF-8xyz", 5), "utf-8"));
    EXPECT_FALSE(tool::equal_ignoring_case(chars("UTF-8", 4), "utf-8"));
}

// The expected values start from the length and then take hash * 16 + byte: "a" gives 1 * 16 +
// 0x61 = 0x71, and "a\0b" gives 0x91, 0x910, 0x9162. Bits that reach the top four are folded back
// lower down: of the ten 0xFF bytes, the sixth makes 0x1AFFFFEF, which becomes 0x0AFFFFFF.
TEST(Slice, Hash) {
    struct hash_case {
        chars text;
        uint32_t hash;
    } const cases[] = {
        {chars(""), 0u},
        {chars("a"), 0x71u},
        {chars("\x80"), 0x90u}, // bytes are unsigned here
        {chars("a\0b", 3), 0x9162u},
        {chars("background-color"), 0x08C7D082u},
        {chars("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), 0x6FFEFu},
    };
    for (const hash_case& c : cases)
        EXPECT_EQ(c.text.elf_hash(), c.hash) << text_of(c.text);
    EXPECT_NE(chars("a\0b", 3).elf_hash(), chars("a").elf_hash());
}

TEST(Slice, KeysOfHashTables) {
    tool::hash_table<chars, int> table(32);
    const char source[] = "color background-color border";
    table.set(chars(source, 5), 1);
    table.set(chars(source + 6, 16), 2);
    // The same text at another address, so keys must match by content; the 1 found below is the
    // place of the second key set.
    std::string lookup = "background-color";
    EXPECT_EQ(table.index_of(chars(lookup.c_str())), 1);
    int value = 0;
    EXPECT_TRUE(table.find(chars("color"), value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(table.index_of(chars("border")), -1);

    tool::dictionary<wchars, int> words;
    words.set(wchars(u"\u4E2D"), 7);
    EXPECT_TRUE(words.get(wchars(u"\u4E2D"), value));
    EXPECT_EQ(value, 7);
}

std::vector<std::string> tokens_of(const char* text, const char* delimiters) {
    tool::tokenizer tokens(text, int(std::strlen(text)), delimiters);
    std::vector<std::string> out;
    for (chars token; tokens.next(token);)
        out.push_back(text_of(token));
    return out;
}

// A delimiter ends a token rather than separating two: "a,,b," has three, "," has one empty token
// and "" has none. With no delimiters the whole text is one token.
TEST(Tokenizer, EmptyTokensButNoFinalOne) {
    using list = std::vector<std::string>;
    EXPECT_EQ(tokens_of("a,,b,", ","), (list{"a", "", "b"}));
    EXPECT_EQ(tokens_of("", ","), list{});
    EXPECT_EQ(tokens_of(",", ","), list{""});
    EXPECT_EQ(tokens_of("a.b;c", ".;"), (list{"a", "b", "c"}));
    EXPECT_EQ(tokens_of("abc", ""), list{"abc"});

    std::u16string text = u"\u4E2D|x||";
    tool::wtokenizer wide(wchars(text.c_str()), u"|");
    std::vector<std::u16string> out;
    for (wchars token; wide.next(token);)
        out.push_back(text_of(token));
    EXPECT_EQ(out, (std::vector<std::u16string>{u"\u4E2D", u"x", u""}));
}

TEST(Tokenizer, DelimiterPositions) {
    const char text[] = "a.bc";
    tool::tokenizer tokens(text, 4, ".");
    // find_delimiter looks ahead without consuming, so "a" is still the next token. delimiter
    // gives the end of the token last read, and both give the end of the text, text + 4, when no
    // delimiter is left.
    EXPECT_EQ(tokens.find_delimiter(), text + 1);
    chars token;
    ASSERT_TRUE(tokens.next(token));
    EXPECT_EQ(tokens.delimiter(), text + 1);
    EXPECT_EQ(tokens.find_delimiter(), text + 4);
    ASSERT_TRUE(tokens.next(token));
    EXPECT_EQ(text_of(token), "bc");
    EXPECT_EQ(tokens.delimiter(), text + 4);
    EXPECT_FALSE(tokens.next(token));
}

TEST(Tokenizer, StringTokenizer) {
    tool::string_tokenizer tokens("a,,b,", ',');
    std::vector<std::string> out;
    for (tool::string token; tokens.next(token);)
        out.push_back(token.c_str());
    EXPECT_EQ(out, (std::vector<std::string>{"a", "", "b"}));
    tool::string token;
    EXPECT_FALSE(tool::string_tokenizer(nullptr, ',').next(token));
    EXPECT_FALSE(tool::string_tokenizer("", ',').next(token));
}

struct wildcard_case {
    const char* pattern;
    const char* text;
    bool matches;
};

// "*" stands for any run, also an empty one, "?" for one unit, "#" for one digit and brackets for
// one unit of a set. The pattern must cover the whole text: "*.png" fails on "a.png.bak". A
// literal after a star is tried at later places: in "*a*b" on "xaxb" each star takes one "x". An
// empty pattern matches nothing, not even an empty text, whereas "*" does.
const wildcard_case wildcard_cases[] = {
    {"*.png", "a.png", true},
    {"*.png", "a.png.bak", false},
    {"*.png", ".png", true},
    {"*.PNG", "a.png", false}, // case counts
    {"a[^b]c", "aac", true},
    {"a[^b]c", "abc", false},
    {"##", "42", true},
    {"##", "4a", false},
    {"##", "4", false},
    {"[a-]x", "x", true}, // one set holding only x: "]" ends the empty range a to ]
    {"[a-]x", "a", false},
    {"[a-]x", "ax", false},
    {"a*", "a", true},
    {"a*", "abc", true},
    {"*", "", true},
    {"**", "", true},
    {"", "", false},
    {"", "a", false},
    {"?", "", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"[a-c]x", "bx", true},
    {"[c-a]x", "bx", false}, // a reversed range adds nothing
    {"[-a]", "-", true},
    {"[ab-", "-", true}, // "-" before the end of the pattern is itself
    {"[ab-", "b", true},
    {"[a-c", "b", true}, // a set may run to the end of the pattern
    {"[]a", "a", false}, // "]" first closes an empty set
    {"[^]", "z", true},
    {"*[0-9]", "a1", false}, // a set that fails is not retried at the star
    {"*#", "a1", false},
    {"*a*b", "xaxb", true},
    {"a*b*c", "abbbc", true},
    {"a*b*c", "abbb", false},
    {"text/*script", "text/javascript", true},
    {"application/*script", "text/javascript", false},
    {"rgba(*,*,*,*)", "rgba(1,2,3,0.5)", true},
    {"rgb(*,*,*)", "rgb(1,2)", false},
    {"charset=*", "charset=utf-8", true},
    {"*;base64", "image/png;base64", true},
    {"_*", "_blank", true},
    {"*!", "onclick!", true},
};

TEST(Wildcard, MatchesInBothWidths) {
    for (const wildcard_case& c : wildcard_cases) {
        EXPECT_EQ(tool::match_wildcard(c.text, c.pattern), c.matches)
            << c.pattern << " on " << c.text;
        EXPECT_EQ(tool::wildcard_find(c.text, int(std::strlen(c.text)), c.pattern),
                  c.matches ? 0 : -1);
        std::u16string text = widened(c.text), pattern = widened(c.pattern);
        EXPECT_EQ(tool::match_wildcard(text.c_str(), pattern.c_str()), c.matches)
            << c.pattern << " on " << c.text << " (UTF-16)";
        // The pattern comes first here, unlike in the other calls of this loop. Like
        // wildcard_find, it answers 0 for a match and -1 for none.
        EXPECT_EQ(tool::wcs_find(pattern.c_str(), text.c_str(), int(text.size())),
                  c.matches ? 0 : -1);
    }
}

// Only "abc" is seen of the first text, so "abcd*" lacks its "d". A zero ends the text earlier: of
// the five units in "ab\0cd" just "ab" counts.
TEST(Wildcard, TextEndsAtItsLengthOrZero) {
    EXPECT_EQ(tool::wildcard_find("abcdef", 3, "abc"), 0);
    EXPECT_EQ(tool::wildcard_find("abcdef", 3, "abcd*"), -1);
    EXPECT_EQ(tool::wildcard_find("ab\0cd", 5, "ab"), 0);
    // A null text acts as an empty one, which "*" matches; a null pattern matches nothing.
    EXPECT_EQ(tool::wildcard_find(static_cast<const char*>(nullptr), 0, "*"), 0);
    EXPECT_EQ(tool::wildcard_find("a", 1, static_cast<const char*>(nullptr)), -1);
}

TEST(Wildcard, SetsOfWideAndHighUnits) {
    EXPECT_TRUE(tool::match_wildcard(u"\u0436", u"[\u0430-\u044F]"));
    EXPECT_FALSE(tool::match_wildcard(u"\u0416", u"[\u0430-\u044F]"));
    EXPECT_TRUE(tool::match_wildcard(u"\u4E2D.txt", u"?.txt"));
    EXPECT_TRUE(tool::match_wildcard("\xE9", "[\x80-\xFF]")); // bytes compare unsigned
    EXPECT_FALSE(tool::match_wildcard("e", "[\x80-\xFF]"));
    EXPECT_TRUE(tool::is_resource_name(u"res:master.css"));
    EXPECT_FALSE(tool::is_resource_name(u"file:res:x"));
    EXPECT_TRUE(tool::string("photo.jpeg").like("*.jp*g"));
    EXPECT_FALSE(tool::ustring(u"notes.url").like(u"*.URL"));
}

TEST(Wildcard, BitmapHoldsWhatTheMatcherAccepts) {
    const char* const sets[] = {"a-z]", "^a-z]", "-x]", "a-]x", "ab-", "^]", "z-a0]", "\x80-\xFF]"};
    for (const char* set : sets) {
        tool::byte_charset_bitmap bitmap;
        // parse takes the set without its "[" and returns where it stopped. In "a-]x" the "]" is
        // the end of a range, empty as "a" lies above "]", so the set runs on to the end of the
        // text and holds only "x".
        const char* rest = bitmap.parse(set);
        // The pattern of the set alone: "[" and the set up to where parsing stopped.
        std::string alone = "[" + std::string(set, size_t(rest - set));
        // Unit 0 is left out, since it would end the text and leave nothing to match.
        for (unsigned unit = 1; unit < 256; ++unit) {
            char text[2] = {char(unit), 0};
            EXPECT_EQ(bitmap.contains(unit), tool::match_wildcard(text, alone.c_str()))
                << set << " unit " << unit;
        }
    }
    tool::charset_bitmap wide;
    const char16_t* rest = wide.parse(u"^\u0400-\u04FF]tail");
    EXPECT_EQ(std::u16string(rest), u"tail");
    EXPECT_FALSE(wide.contains(0x0416));
    EXPECT_TRUE(wide.contains(0x4E2D));
    wide.set_range(0x4E00, 0x4EFF, false);
    EXPECT_FALSE(wide.contains(0x4E2D));
    EXPECT_TRUE(wide.contains(0x4F00));
    wide.clear(false);
    wide.set_range(0x20, 0x10, true); // reversed: nothing
    EXPECT_FALSE(wide.contains(0x18));
    EXPECT_FALSE(wide.contains(0x20));
}

// The number must fill the text or end at a "%", after which the rest is ignored: "50%px" gives
// 50, "50px" fails. A leading 0x means hexadecimal and a leading 0 octal, so "010" is 8. Values
// that do not fit an int fail and are not clamped.
TEST(Numbers, IntegerOfAWholeText) {
    struct int_case {
        const char16_t* text;
        bool ok;
        int value;
    } const cases[] = {
        {u"50%", true, 50},
        {u"50px", false, 0},
        {u"50%px", true, 50},
        {u"0x1F", true, 31},
        {u"010", true, 8},
        {u" -42", true, -42},
        {u"+7", true, 7},
        {u"", false, 0},
        {u"%", false, 0},
        {u"12 ", false, 0},
        {u"2147483647", true, 2147483647},
        {u"2147483648", false, 0},
        {u"-2147483648", true, -2147483647 - 1},
        {u"0x", false, 0},
        {nullptr, false, 0},
    };
    for (const int_case& c : cases) {
        int value = 12345;
        EXPECT_EQ(tool::parse_int_wide(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 12345); // untouched on failure
    }
}

TEST(Numbers, DoubleOfAWholeText) {
    double value = 9;
    EXPECT_TRUE(tool::parse_whole_double_wide(u" 1.5", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(tool::parse_whole_double_wide(u"-2e3", value));
    EXPECT_EQ(value, -2000);
    value = 9;
    // Blanks are allowed before the number but not after it.
    for (const char16_t* bad : {u"1.5x", u"", u" ", u"1.5 ", static_cast<const char16_t*>(nullptr)})
        EXPECT_FALSE(tool::parse_whole_double_wide(bad, value));
    EXPECT_EQ(value, 9);
}

// Reads as far as the text makes a number: " -1.5e2x" is -150 and stops at 7, on the "x". An
// exponent without digits is given back, so "1e+" ends at 1. Without any digit the value is 0,
// though a sign or point may already be passed, as in " -." with end 3.
TEST(Numbers, DoublePrefixReader) {
    struct double_case {
        const char16_t* text;
        double value;
        int end;
    } const cases[] = {
        {u" -1.5e2x", -150, 7},
        {u"abc", 0, 0},
        {u" -.", 0, 3},
        {u"+x", 0, 1},
        {u"1e", 1, 1},
        {u"1e+", 1, 1},
        {u"1E-2z", 0.01, 4},
        {u".5", 0.5, 2},
        {u"1.", 1, 2},
        {u"0x10", 0, 1},
        {u"0.1", 0.1, 3},
        {u"2.5e-3", 0.0025, 6},
        {u"123456789012345678901234567890", 123456789012345678901234567890.0, 30},
        {u"1.7976931348623157e308", 1.7976931348623157e308, 22},
        {u"4.9406564584124654e-324", 4.9406564584124654e-324, 23},
        {u"1e-310", 1e-310, 6},
    };
    for (const double_case& c : cases) {
        const char16_t* end = nullptr;
        // Exact equality: a result one rounding step off the literal fails.
        EXPECT_EQ(tool::parse_double_wide(c.text, &end), c.value) << std::u16string(c.text).size();
        EXPECT_EQ(end - c.text, c.end);
    }
}

TEST(Numbers, DoubleOutOfRange) {
    struct range_case {
        const char16_t* text;
        double value;
    } const cases[] = {
        {u"1e2000", HUGE_VAL}, {u"-1e2000", -HUGE_VAL}, {u"1e-2000", 0.0}, {u"-1e-2000", -0.0},
        {u"1e309", HUGE_VAL},  {u"-1e400", -HUGE_VAL},  {u"1e-400", 0.0},  {u"1e-1022", 0.0},
    };
    for (const range_case& c : cases) {
        double value = tool::parse_double_wide(c.text);
        EXPECT_EQ(value, c.value) << std::u16string(c.text).size();
        // -0.0 == 0.0 is true, so the sign of an underflowed result needs its own check.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
    // Thousands of digits with an exponent that brings them back into range.
    std::u16string digits = u"1" + std::u16string(400, u'0') + u"e-400";
    EXPECT_EQ(tool::parse_double_wide(digits.c_str()), 1.0);
}

// On success the slice shrinks to what was read, blanks included: "  42abc" keeps 4 units. On
// failure it keeps its length. Too large a number is clamped to 4294967295 and its digits are
// still consumed, 11 for "99999999999".
TEST(Numbers, UnsignedPrefixOfAByteSlice) {
    struct uint_case {
        const char* text;
        bool ok;
        uint32_t value;
        int length;
    } const cases[] = {
        {"  42abc", true, 42, 4},
        {"7", true, 7, 1},
        {"abc", false, 0, 3},
        {"", false, 0, 0},
        {" \t", false, 0, 2},
        {"-1", false, 0, 2},
        {"99999999999", true, 4294967295u, 11},
        {"4294967295x", true, 4294967295u, 10},
    };
    for (const uint_case& c : cases) {
        chars text(c.text);
        uint32_t value = 5;
        EXPECT_EQ(tool::parse_uint(text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 5u) << c.text;
        EXPECT_EQ(text.length, c.length) << c.text;
        EXPECT_EQ(text.start, *c.text ? c.text : nullptr); // the start never moves
    }
}

// Out of range clamps here as well: "-99999999999" gives the smallest int, with end at 12. A sign
// without digits fails and leaves value at 3.
TEST(Numbers, SignedPrefixOfAWideSlice) {
    struct int_case {
        const char16_t* text;
        bool ok;
        int value;
        int end;
    } const cases[] = {
        {u" -42x", true, -42, 4},
        {u"+7", true, 7, 2},
        {u"x", false, 0, 0},
        {u"-", false, 0, 0},
        {u"", false, 0, 0},
        {u"99999999999", true, 2147483647, 11},
        {u"-99999999999", true, -2147483647 - 1, 12},
    };
    for (const int_case& c : cases) {
        int value = 3;
        const char16_t* end = nullptr;
        EXPECT_EQ(tool::parse_signed_int_prefix(wchars(c.text), value, &end), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 3);
        if (c.ok) {
            EXPECT_EQ(end - c.text, c.end);
        }
    }
}

TEST(NumberTexts, Roman) {
    struct roman_case {
        int n;
        const char* lower;
        const char* upper;
    } const cases[] = {
        {1994, "mcmxciv", "MCMXCIV"},
        {4000, "mv_", "MV_"},
        {4000000, "???", "???"},
        {3999, "mmmcmxcix", "MMMCMXCIX"},
        {1, "i", "I"},
        {4, "iv", "IV"},
        {8, "viii", "VIII"},
        {0, "", ""},
        {-3, "???", "???"},
        {5000, "v_", "V_"},
        {10000, "x_", "X_"},
        {3999999, "m_m_m_c_m_x_c_mx_cmxcix", "M_M_M_C_M_X_C_MX_CMXCIX"},
    };
    for (const roman_case& c : cases) {
        EXPECT_EQ(tool::format_roman_number(c.n), c.lower) << c.n;
        EXPECT_EQ(tool::format_roman_number(c.n, tool::letter_case::upper), c.upper) << c.n;
    }
}

// Counts in base 26 with digits 1 to 26 and no zero: 52 = 1 * 26 + 26 is "az", 702 = 26 * 26 + 26
// is "zz" and 703 needs a third letter. Zero and negative numbers give an empty text.
TEST(NumberTexts, ListLetters) {
    struct letters_case {
        int n;
        const char* lower;
    } const cases[] = {
        {1, "a"},    {26, "z"},    {27, "aa"}, {52, "az"}, {53, "ba"},
        {702, "zz"}, {703, "aaa"}, {0, ""},    {-1, ""},   {2147483647, "fxshrxw"},
    };
    for (const letters_case& c : cases)
        EXPECT_EQ(tool::format_alpha_number(c.n), c.lower) << c.n;
    EXPECT_EQ(tool::format_alpha_number(28, tool::letter_case::upper), "AB");
}

// The smallest int has no positive counterpart, so its digits cannot come from a plain negation.
TEST(NumberTexts, ShortIntegerTexts) {
    struct narrow_case {
        int value;
        const char* text;
    } const narrow[] = {
        {0, "0"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const narrow_case& c : narrow) {
        tool::int_text text(c.value);
        EXPECT_STREQ(text.chars(), c.text);
        EXPECT_EQ(text.length(), int(std::strlen(c.text)));
        tool::int_text copy = text;
        EXPECT_STREQ(copy.chars(), c.text);
    }
    // The width is a minimum and includes the sign: -5 at width 4 gets two zeros, "-005", and 123
    // at width 2 is not cut.
    struct wide_case {
        int value, width;
        const char16_t* text;
    } const wide[] = {
        {42, 0, u"42"}, {7, 3, u"007"}, {-5, 4, u"-005"}, {-5, 1, u"-5"}, {123, 2, u"123"}};
    for (const wide_case& c : wide) {
        tool::int_wtext text(c.value, c.width);
        EXPECT_EQ(std::u16string(text.chars()), c.text);
        EXPECT_EQ(text.length(), int(std::u16string(c.text).size()));
    }
    // A width of 1000 is cut to max_width, so the text is that long: zeros and a final 1.
    EXPECT_EQ(tool::int_wtext(1, 1000).length(), tool::int_wtext::max_width);
}

} // namespace
