// The UTF-16 forms of wcslen, wcstol, wcstoul, wcstoll, wcstod and iswspace.
#include "core/tool_wchar.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// This is only for failure messages, so each unit outside ASCII becomes a question mark.
std::string narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s)
        out += *s < 128 ? char(*s) : '?';
    return out;
}

TEST(Wchar, Length) {
    EXPECT_EQ(tool::wcslen(u""), 0u);
    EXPECT_EQ(tool::wcslen(u"abc"), 3u);
    EXPECT_EQ(tool::wcslen(u"\u00e9\U0001F600"), 3u); // a pair counts two units
}

struct integer_case {
    const char16_t* text;
    int base;
    // The type is wide enough for the results of all three integer functions, including 4294967295
    // from wcstoul.
    long long value;
    // Counted from the start of the text, so skipped spaces, the sign and the prefix are included:
    // "  42" gives 4. It is 0 when no number was found, even if spaces or a sign came first, as in
    // "  -".
    int end; // units read
    int error;
};

TEST(Wchar, Wcstol) {
    // Results are clamped to 32 bits whatever the size of the platform's long. A number out of
    // range is still read to its last digit: the 23 nines give INT_MAX with an end of 23.
    const integer_case cases[] = {
        {u"  42", 10, 42, 4, 0},
        {u"-17z", 10, -17, 3, 0},
        {u"+0x1f", 16, 31, 5, 0},
        {u"0x1f", 0, 31, 4, 0},
        {u"0X1F", 0, 31, 4, 0},
        {u"017", 0, 15, 3, 0},
        {u"09", 0, 0, 1, 0},  // octal stops at 9
        {u"0x", 16, 0, 1, 0}, // no hex digit: the "0" is the number
        {u"0xg", 0, 0, 1, 0},
        {u"z", 36, 35, 1, 0},
        {u"101", 2, 5, 3, 0},
        {u"2147483647", 10, INT_MAX, 10, 0},
        {u"2147483648", 10, INT_MAX, 10, ERANGE},
        {u"-2147483648", 10, INT_MIN, 11, 0},
        {u"-2147483649", 10, INT_MIN, 11, ERANGE},
        {u"99999999999999999999999", 10, INT_MAX, 23, ERANGE},
        {u"abc", 10, 0, 0, 0},
        {u"", 10, 0, 0, 0},
        {u"  -", 10, 0, 0, 0},
        {u"12", 1, 0, 0, EINVAL},
        {u"12", 37, 0, 0, EINVAL},
        {u"\u3000\u00a07", 10, 7, 3, 0}, // Unicode and no-break spaces are skipped
        {u"\u00857", 10, 0, 0, 0},       // U+0085 is not white space
        {u"\uff11", 10, 0, 0, 0},        // only ASCII digits
    };
    for (const integer_case& c : cases) {
        const char16_t* end = nullptr;
        // The functions are expected to set errno only on failure, so without this reset the
        // ERANGE of one row would carry over into the next.
        errno = 0;
        EXPECT_EQ(tool::wcstol(c.text, &end, c.base), c.value) << narrow(c.text);
        EXPECT_EQ(end - c.text, c.end) << narrow(c.text);
        EXPECT_EQ(errno, c.error) << narrow(c.text);
    }
    // The end pointer is optional.
    EXPECT_EQ(tool::wcstol(u"12", nullptr, 10), 12);
}

TEST(Wchar, WcstoulAndWcstoll) {
    // For -1 the magnitude 1 is negated modulo 2^32, giving 4294967295 without ERANGE; 4294967296
    // gives the same result, but clamped and with the error set.
    const integer_case unsigned_cases[] = {
        {u"4294967295", 10, 4294967295LL, 10, 0}, {u"4294967296", 10, 4294967295LL, 10, ERANGE},
        {u"-1", 10, 4294967295LL, 2, 0}, // negated in unsigned arithmetic
        {u"ffffffff", 16, 4294967295LL, 8, 0},    {u"x", 16, 0, 0, 0},
    };
    for (const integer_case& c : unsigned_cases) {
        const char16_t* end = nullptr;
        errno = 0;
        EXPECT_EQ(tool::wcstoul(c.text, &end, c.base), uint32_t(c.value)) << narrow(c.text);
        EXPECT_EQ(end - c.text, c.end) << narrow(c.text);
        EXPECT_EQ(errno, c.error) << narrow(c.text);
    }
    // The two limits are each followed by a number one beyond them. The negative limit has to be
    // accepted although its magnitude does not fit a positive long long.
    const integer_case long_cases[] = {
        {u"9223372036854775807", 10, LLONG_MAX, 19, 0},
        {u"9223372036854775808", 10, LLONG_MAX, 19, ERANGE},
        {u"-9223372036854775808", 10, LLONG_MIN, 20, 0},
        {u"-9223372036854775809", 10, LLONG_MIN, 20, ERANGE},
        {u"0x7fffffffffffffff", 0, LLONG_MAX, 18, 0},
        {u"4294967296", 10, 4294967296LL, 10, 0},
    };
    for (const integer_case& c : long_cases) {
        const char16_t* end = nullptr;
        errno = 0;
        EXPECT_EQ(tool::wcstoll(c.text, &end, c.base), c.value) << narrow(c.text);
        EXPECT_EQ(end - c.text, c.end) << narrow(c.text);
        EXPECT_EQ(errno, c.error) << narrow(c.text);
    }
}

TEST(Wchar, Wcstod) {
    struct row {
        const char16_t* text;
        double value;
        int end;
    };
    // The decimal separator is a point, so "1,5" stops after the 1. In "0x1p4" the exponent is a
    // power of two, giving 1 * 16. An exponent without digits is handed back: "1e" reads as 1 and
    // ends after one unit.
    const row rows[] = {
        {u"3.5", 3.5, 3},
        {u"  -1e-3x", -1e-3, 7},
        {u".5", 0.5, 2},
        {u"1,5", 1, 1},
        {u"0x1p4", 16, 5},
        {u"12\u00e9", 12, 2},
        {u"0.1", 0.1, 3},
        {u"2.2250738585072014e-308", DBL_MIN, 23},
        {u"1.7976931348623157e308", DBL_MAX, 22},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"\u3000 7", 7, 3},
        {u"1e", 1, 1},
    };
    for (const row& c : rows) {
        const char16_t* end = nullptr;
        // Exact equality is intended: the result must be the nearest double, as the compiler makes
        // from the same literal, not merely a close one.
        EXPECT_EQ(tool::wcstod(c.text, &end), c.value) << narrow(c.text);
        EXPECT_EQ(end - c.text, c.end) << narrow(c.text);
    }
    EXPECT_TRUE(std::isinf(tool::wcstod(u"inf", nullptr)));
    EXPECT_TRUE(std::isinf(tool::wcstod(u"-Infinity", nullptr)));
    EXPECT_TRUE(std::isnan(tool::wcstod(u"nan", nullptr)));
    // Reset so that the ERANGE checked below can only come from 1e400, which is beyond the largest
    // double.
    errno = 0;
    EXPECT_TRUE(std::isinf(tool::wcstod(u"1e400", nullptr)));
    EXPECT_EQ(errno, ERANGE);
}

TEST(Wchar, WcstodRoundsLongTextsCorrectly) {
    // A number longer than any fixed buffer: 300 significant digits.
    std::string digits = "0." + std::string(150, '3') + std::string(150, '7') + "e5";
    // The digits are all ASCII, so copying them one by one gives the same number in UTF-16, and
    // strtod can serve as the reference below.
    std::u16string text(digits.begin(), digits.end());
    const char16_t* end = nullptr;
    EXPECT_EQ(tool::wcstod(text.c_str(), &end), std::strtod(digits.c_str(), nullptr));
    // Every unit must be consumed, the exponent at the far end included; a text cut short would
    // have a different size.
    EXPECT_EQ(size_t(end - text.c_str()), text.size());
    // Halfway between two doubles: 2^53 + 1 rounds to even.
    EXPECT_EQ(tool::wcstod(u"9007199254740993", nullptr), 9007199254740992.0);
}

TEST(Wchar, WhiteSpace) {
    struct row {
        char16_t unit;
        bool space;
    };
    // The false rows sit next to the true ranges to catch limits that are off by one: 0x08 and
    // 0x0E around the control characters, 0x1FFF and 0x200B around the block from 0x2000 to
    // 0x200A.
    const row rows[] = {
        {0x09, true},   {0x0A, true},    {0x0B, true},    {0x0C, true},    {0x0D, true},
        {0x20, true},   {0xA0, true},    {0x1680, true},  {0x2000, true},  {0x200A, true},
        {0x2028, true}, {0x2029, true},  {0x202F, true},  {0x205F, true},  {0x3000, true},
        {0x00, false},  {0x08, false},   {0x0E, false},   {0x1F, false},   {0x85, false},
        {u'a', false},  {0x200B, false}, {0x1FFF, false}, {0xFEFF, false}, {0x3001, false},
    };
    // The unit is cast to int so that a failure shows its code in hexadecimal.
    for (const row& c : rows)
        EXPECT_EQ(tool::iswspace(c.unit), c.space) << std::hex << int(c.unit);
}

} // namespace
