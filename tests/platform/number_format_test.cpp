// GetNumberFormatW and GetCurrencyFormatW: the format records' digits, leading zero, grouping,
// separators and orders, plain-number input, buffer sizes, and the host locale's defaults
// checked against Python's locale module.
#include "core/tool_utf.h"
#include "platform/host/host_locale.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_locale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies up to the first null unit, so a caller may pass a larger buffer as long as the text in it
// is terminated.
std::string utf8(const char16_t* units) {
    return tool::to_utf8(tool::ustring(units)).c_str();
}
// The length leaves out the terminator, so "" becomes an empty string, which the table below
// expects to be rejected.
tool::ustring wide(const char* text) {
    return tool::ustring(tool::utf8_bytes, text, int(std::strlen(text)));
}

// Formats through a caller-supplied record and folds failure into the text "<fails>", so one
// string comparison covers both outcomes. A successful call counts the terminator and so returns
// at least 1, which leaves 0 to mean failure.
std::string number(const char* value, UINT digits, UINT leading_zero, UINT grouping,
                   const char16_t* decimal_sep, const char16_t* thousand_sep, UINT negative) {
    // The record's separator fields are non-const pointers, hence the casts on literals that must
    // not be written to.
    NUMBERFMTW f{digits,
                 leading_zero,
                 grouping,
                 const_cast<LPWSTR>(decimal_sep),
                 const_cast<LPWSTR>(thousand_sep),
                 negative};
    char16_t out[256];
    int n = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, wide(value).c_str(), &f, out, 256);
    return n > 0 ? utf8(out) : "<fails>";
}

// Digits, leading zero, grouping and separators stay fixed here, so differences between results
// come from the value, the two order codes and the symbol.
std::string currency(const char* value, UINT negative, UINT positive, const char16_t* symbol) {
    CURRENCYFMTW f{2,
                   1,
                   3,
                   const_cast<LPWSTR>(u"."),
                   const_cast<LPWSTR>(u","),
                   negative,
                   positive,
                   const_cast<LPWSTR>(symbol)};
    char16_t out[256];
    int n = GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, wide(value).c_str(), &f, out, 256);
    return n > 0 ? utf8(out) : "<fails>";
}

// What Python's locale module makes of a value in the locale; empty when it cannot.
std::string python_says(const char* locale_name, const char* expression) {
    // The expression sits inside a double-quoted shell argument, so it may hold single quotes but
    // not double quotes. Python's errors are discarded, which leaves no output when the locale or
    // the expression fails.
    std::string command = "python3 -c \"import locale; locale.setlocale(locale.LC_ALL, '" +
                          std::string(locale_name) + "'); print(" + expression + ")\" 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char line[256] = {};
    // Only the first line is read, and a null from fgets becomes an empty string.
    std::string out = fgets(line, sizeof line, pipe) ? line : "";
    pclose(pipe);
    // Python's print ends the line with a newline that the formatted text lacks.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(NumberFormat, RecordsTable) {
    const struct {
        const char* value;
        // The decimal digits of grouping are group sizes read from the left, starting next to the
        // decimal point. The last size repeats, so 32 gives 12,34,567, while a closing 0 stops the
        // repetition, so 30 gives 1234,567.
        UINT digits, leading_zero, grouping;
        const char16_t* decimal_sep;
        const char16_t* thousand_sep;
        UINT negative;
        const char* expected;
    } rows[] = {
        {"1234567", 2, 1, 3, u".", u",", 1, "1,234,567.00"},
        {"1234567", 0, 1, 3, u".", u" ", 1, "1 234 567"},
        {"1234567.891", 2, 1, 32, u".", u",", 1, "12,34,567.89"},
        {"1234567", 0, 1, 30, u".", u",", 1, "1234,567"},
        {"1234567", 0, 1, 0, u".", u",", 1, "1234567"},
        {"0.5", 2, 0, 3, u".", u",", 1, ".50"},
        {"0.5", 2, 1, 3, u",", u".", 1, "0,50"},
        {"1.005", 2, 1, 3, u".", u",", 1, "1.01"},
        {"9.999", 2, 1, 3, u".", u",", 1, "10.00"},
        {"-5", 2, 1, 3, u".", u",", 0, "(5.00)"},
        {"-5", 2, 1, 3, u".", u",", 2, "- 5.00"},
        {"-5", 2, 1, 3, u".", u",", 3, "5.00-"},
        {"-5", 2, 1, 3, u".", u",", 4, "5.00 -"},
        {"12ab", 2, 1, 3, u".", u",", 1, "<fails>"},
        {"1e5", 2, 1, 3, u".", u",", 1, "<fails>"},
        {"", 2, 1, 3, u".", u",", 1, "<fails>"},
        {"1.2.3", 2, 1, 3, u".", u",", 1, "<fails>"},
        {"5", 10, 1, 3, u".", u",", 1, "<fails>"},
    };
    // The 1.005 row needs rounding on the decimal text: the nearest double lies just below 1.005
    // and would give 1.00. The 9.999 row carries through every digit into a new one, giving 10.00.
    for (const auto& r : rows)
        EXPECT_EQ(number(r.value, r.digits, r.leading_zero, r.grouping, r.decimal_sep,
                         r.thousand_sep, r.negative),
                  r.expected)
            << r.value << " grouping " << r.grouping;
}

// Negative amounts take their layout from the negative order alone, and 16 is the first value past
// its range.
TEST(NumberFormat, CurrencyOrders) {
    EXPECT_EQ(currency("12.5", 1, 1, u"$"), "12.50$");
    EXPECT_EQ(currency("12.5", 1, 0, u"$"), "$12.50");
    EXPECT_EQ(currency("12.5", 1, 3, u"EUR"), "12.50 EUR");
    EXPECT_EQ(currency("-12.5", 1, 1, u"$"), "-$12.50");
    EXPECT_EQ(currency("-12.5", 0, 1, u"$"), "($12.50)");
    EXPECT_EQ(currency("-12.5", 8, 1, u"$"), "-12.50 $");
    EXPECT_EQ(currency("-12.5", 15, 1, u"$"), "(12.50 $)");
    EXPECT_EQ(currency("-12.5", 16, 1, u"$"), "<fails>");
}

TEST(NumberFormat, BufferSizes) {
    NUMBERFMTW f{2, 1, 3, const_cast<LPWSTR>(u"."), const_cast<LPWSTR>(u","), 1};
    // A zero size asks for the required length: "1,234.00" has 8 units, plus the terminator.
    EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234", &f, nullptr, 0), 9);
    // Room for the text but not its terminator, the closest size that must still fail.
    char16_t small[8];
    // Clearing the error first shows that the code checked afterwards was set by this call.
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234", &f, small, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    char16_t fits[9];
    EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"1234", &f, fits, 9), 9);
    EXPECT_EQ(utf8(fits), "1,234.00");
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatW(LOCALE_USER_DEFAULT, 0, u"x", &f, fits, 9), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(NumberFormat, LocaleDefaultsAgreeWithPython) {
    char16_t out[256];
    // The C locale defines no grouping, so the digits are expected to run together.
    ASSERT_TRUE(host_set_locale("C"));
    // With a null record the format comes from the current host locale, so host_set_locale must
    // run first.
    ASSERT_GT(GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, u"1234567.891", nullptr,
                               out, 256),
              0);
    EXPECT_EQ(utf8(out), "1234567.89");
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        if (!host_set_locale(name)) {
            // A missing locale fails the test rather than skipping it, yet the loop goes on to the
            // next name.
            ADD_FAILURE() << "locale missing (locales-all)";
            continue;
        }
        ASSERT_GT(GetNumberFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, u"1234567.891",
                                   nullptr, out, 256),
                  0);
        // If Python fails, the expected text is empty and cannot match the non-empty output, so
        // the failure shows.
        EXPECT_EQ(utf8(out), python_says(name, "locale.format_string('%.2f', 1234567.891, "
                                               "grouping=True)"));
        // A negative amount checks the sign and symbol placement as well as the separators.
        ASSERT_GT(GetCurrencyFormatW(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, u"-1234.5",
                                     nullptr, out, 256),
                  0);
        EXPECT_EQ(utf8(out), python_says(name, "locale.currency(-1234.5, grouping=True)"));
    }
    // The host locale outlives this test, so it is set back to C for whatever runs next.
    ASSERT_TRUE(host_set_locale("C"));
}

} // namespace
