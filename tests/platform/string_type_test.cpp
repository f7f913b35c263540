// GetStringTypeW and GetStringTypeA (CT_CTYPE1): a table of characters and their types, the
// generated table against the installed UnicodeData.txt, and the calls' failures.
#include "platform/kernel32/kernel32_string_type.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_locale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The type starts as 0xFFFF, which no expected value in these tests equals, so a call that reports
// success without storing anything still fails the comparison. EXPECT_TRUE rather than ASSERT_TRUE
// is needed because a fatal assertion cannot be used in a function that returns a value.
WORD type_of(char16_t c) {
    WORD type = 0xFFFF;
    EXPECT_TRUE(GetStringTypeW(CT_CTYPE1, &c, 1, &type));
    return type;
}

constexpr WORD D = C1_DEFINED;

} // namespace

// Whole words are compared, so an extra bit fails a row just as a missing one does: 'a' must have
// C1_XDIGIT and 'Z' must not, tab is blank and newline is not.
TEST(StringType, CharacterTypes) {
    struct row {
        char16_t c;
        WORD types;
    };
    const row rows[] = {
        {u'a', D | C1_ALPHA | C1_LOWER | C1_XDIGIT},
        {u'Z', D | C1_ALPHA | C1_UPPER},
        {u'5', D | C1_DIGIT | C1_XDIGIT},
        {u' ', D | C1_SPACE | C1_BLANK},
        {u'\t', D | C1_SPACE | C1_BLANK | C1_CNTRL},
        {u'\n', D | C1_SPACE | C1_CNTRL},
        {u'\r', D | C1_SPACE | C1_CNTRL},
        {0x0000, D | C1_CNTRL},
        {0x0085, D | C1_CNTRL},
        {0x00A0, D | C1_SPACE | C1_BLANK},
        {0x3000, D | C1_SPACE | C1_BLANK},
        {0x2028, D | C1_SPACE},
        {0x2029, D | C1_SPACE},
        {u'_', D | C1_PUNCT},
        {u'\'', D | C1_PUNCT},
        {u'-', D | C1_PUNCT},
        {u'+', D | C1_PUNCT},
        {0x20AC, D | C1_PUNCT}, // the euro sign, a currency symbol
        {0x00E9, D | C1_ALPHA | C1_LOWER},
        {0x01C5, D | C1_ALPHA}, // a title-case letter
        {0x4E2D, D | C1_ALPHA}, // inside the CJK range of UnicodeData.txt
        {0x0661, D | C1_DIGIT}, // Arabic-Indic digit one
        {0x0301, D},            // a combining mark
        {0xD800, 0},
        {0xDFFF, 0},
        {0x0378, 0}, // unassigned
    };
    for (const row& r : rows)
        EXPECT_EQ(type_of(r.c), r.types) << std::hex << unsigned(r.c);
}

TEST(StringType, TableFollowsUnicodeData) {
    std::ifstream file("/usr/share/unicode/UnicodeData.txt");
    ASSERT_TRUE(file) << "the unicode-data package installs UnicodeData.txt";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        std::stringstream fields(line);
        std::string code, name, category;
        std::getline(fields, code, ';');
        std::getline(fields, name, ';');
        std::getline(fields, category, ';');
        unsigned long cp = std::stoul(code, nullptr, 16);
        // One char16_t cannot hold a code point above 0xFFFF. Surrogates (Cs) are left out because
        // their type is 0, which would fail the C1_DEFINED check below.
        if (cp > 0xFFFF || category == "Cs") continue;
        WORD t = type_of(char16_t(cp));
        bool letter = category[0] == 'L';
        // Category letters stand for groups: any L (Lu, Ll, Lt, Lm, Lo) must be alphabetic, but
        // only Nd counts as a digit, so other number categories must lack C1_DIGIT.
        ASSERT_EQ((t & C1_ALPHA) != 0, letter) << code;
        ASSERT_EQ((t & C1_DIGIT) != 0, category == "Nd") << code;
        ASSERT_EQ((t & C1_PUNCT) != 0, category[0] == 'P' || category[0] == 'S') << code;
        ASSERT_EQ((t & C1_CNTRL) != 0, category == "Cc") << code;
        ASSERT_TRUE(t & C1_DEFINED) << code;
        ++checked;
    }
    // Without this floor a truncated or empty data file would pass with hardly anything compared.
    EXPECT_GT(checked, 15000);
}

TEST(StringType, TextsAndFailures) {
    WORD types[8] = {};
    // A length of -1 means zero-terminated, so four of the eight entries are written: three
    // characters and the zero.
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, u"a1 ", -1, types));
    EXPECT_EQ(types[0] & C1_ALPHA, C1_ALPHA);
    EXPECT_EQ(types[1] & C1_DIGIT, C1_DIGIT);
    EXPECT_EQ(types[2] & C1_BLANK, C1_BLANK);
    EXPECT_EQ(types[3], D | C1_CNTRL); // the zero of a zero-terminated text is typed too
    // ANSI (UTF-8): every byte of a character's sequence gets its type; a stray byte none.
    const char ansi[] = "\xc3\xa9x\xff";
    // The explicit count of 4 covers the two bytes of U+00E9, the x and the stray 0xFF, leaving
    // out the terminator. types[3] still holds the control type from the call above, so reading 0
    // there proves that the stray byte's entry was written.
    ASSERT_TRUE(GetStringTypeA(GetUserDefaultLCID(), CT_CTYPE1, ansi, 4, types));
    EXPECT_EQ(types[0], D | C1_ALPHA | C1_LOWER);
    EXPECT_EQ(types[1], D | C1_ALPHA | C1_LOWER);
    EXPECT_EQ(types[2], D | C1_ALPHA | C1_LOWER);
    EXPECT_EQ(types[3], 0);
    // An unsupported information type and a null text are told apart by their error codes; a count
    // of zero is refused as well.
    EXPECT_FALSE(GetStringTypeW(CT_CTYPE2, u"a", 1, types));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    EXPECT_FALSE(GetStringTypeW(CT_CTYPE1, nullptr, 1, types));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetStringTypeW(CT_CTYPE1, u"a", 0, types));
}
