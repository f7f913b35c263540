// CompareStringW: the collation of the host's locale over UTF-16 texts.
#include "platform/win32.h"

#include <gtest/gtest.h>

namespace {

int compare(const char16_t* a, int na, const char16_t* b, int nb) {
    return CompareStringW(LOCALE_USER_DEFAULT, 0, a, na, b, nb);
}

TEST(CompareString, OrdersTextsByCodePointInTheCLocale) {
    const struct {
        const char16_t* a;
        int na;
        const char16_t* b;
        int nb;
        int expected;
    } cases[] = {
        {u"a", -1, u"b", -1, CSTR_LESS_THAN},
        {u"b", -1, u"a", -1, CSTR_GREATER_THAN},
        {u"abc", -1, u"abc", -1, CSTR_EQUAL},
        {u"ab", -1, u"abc", -1, CSTR_LESS_THAN},
        // Counted texts end at their count, not at a zero.
        {u"abcX", 3, u"abcY", 3, CSTR_EQUAL},
        {u"", 0, u"a", 1, CSTR_LESS_THAN},
        // A surrogate pair is its code point, above every unit of the basic plane.
        {u"\U00010000", -1, u"\uFFFD", -1, CSTR_GREATER_THAN},
        // An unpaired surrogate stays a unit of its own.
        {u"\xD800", 1, u"\xD800", 1, CSTR_EQUAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare(c.a, c.na, c.b, c.nb), c.expected);
}

TEST(CompareString, IgnoringCaseFoldsBothTextsFirst) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        int exact, folded;
    } cases[] = {
        {u"abc", u"ABC", CSTR_GREATER_THAN, CSTR_EQUAL},
        {u"ABD", u"abc", CSTR_LESS_THAN, CSTR_GREATER_THAN},
        {u"a", u"B", CSTR_GREATER_THAN, CSTR_LESS_THAN},
        {u"Zz", u"zZ", CSTR_LESS_THAN, CSTR_EQUAL},
        {u"ab", u"ABC", CSTR_GREATER_THAN, CSTR_LESS_THAN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, c.a, -1, c.b, -1), c.exact);
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, c.a, -1, c.b, -1), c.folded);
    }
}

TEST(CompareString, RefusesBadParameters) {
    EXPECT_EQ(compare(nullptr, -1, u"a", -1), 0);
    EXPECT_EQ(compare(u"a", -2, u"a", -1), 0);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x10, u"a", -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

} // namespace
