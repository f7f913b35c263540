// IsTextUnicode by its written rule: signatures, zero bytes at one parity in at least half of
// the first five pairs, the reversed tests for big-endian, and what is never taken.
#include "platform/kernel32/advapi32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int all_tests = IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK |
                          IS_TEXT_UNICODE_NOT_UNICODE_MASK | IS_TEXT_UNICODE_NOT_ASCII_MASK;

TEST(Advapi32, IsTextUnicodeByItsWrittenRule) {
    struct {
        const char* name;
        std::string bytes;
        bool unicode;
        int found;
    } cases[] = {
        {"little-endian mark", std::string("\xFF\xFE<\0h\0", 6), true, IS_TEXT_UNICODE_SIGNATURE},
        {"big-endian mark", std::string("\xFE\xFF\0<\0h", 6), true,
         IS_TEXT_UNICODE_REVERSE_SIGNATURE},
        {"ASCII as UTF-16LE", std::string("<\0h\0t\0m\0l\0", 10), true,
         IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_ASCII16},
        {"ASCII as UTF-16BE", std::string("\0<\0h\0t\0m\0l", 10), true,
         IS_TEXT_UNICODE_REVERSE_STATISTICS | IS_TEXT_UNICODE_REVERSE_ASCII16},
        {"a space and a line feed", std::string(" \0\n\0x\0", 6), true,
         IS_TEXT_UNICODE_STATISTICS | IS_TEXT_UNICODE_ASCII16 | IS_TEXT_UNICODE_CONTROLS},
        // Three of five pairs with a zero at the odd parity is at least half.
        {"half the pairs",
         std::string("a\0\xe4\x4e\x16\x4e"
                     "b\0c\0",
                     10),
         true, IS_TEXT_UNICODE_STATISTICS},
        {"two of five pairs",
         std::string("a\0\xe4\x4e\x16\x4e\x16\x4e"
                     "c\0",
                     10),
         false, 0},
        {"zeros at both parities", std::string("a\0\0bc\0d\0e\0", 10), false, 0},
        {"a null pair", std::string("a\0\0\0c\0d\0e\0", 10), false, IS_TEXT_UNICODE_NULL_BYTES},
        {"8-bit text", std::string("<html>", 6), false, 0},
        {"odd length", std::string("<\0h\0t", 5), false, IS_TEXT_UNICODE_ODD_LENGTH},
        {"one byte", std::string("<", 1), false, IS_TEXT_UNICODE_ODD_LENGTH},
        {"nothing", std::string(), false, 0},
    };
    for (const auto& c : cases) {
        int result = all_tests;
        BOOL answer = IsTextUnicode(c.bytes.data(), int(c.bytes.size()), &result);
        EXPECT_EQ(answer != FALSE, c.unicode) << c.name;
        EXPECT_EQ(result, c.found) << c.name;
        EXPECT_EQ(IsTextUnicode(c.bytes.data(), int(c.bytes.size()), nullptr) != FALSE, c.unicode)
            << c.name;
    }
}

// Only the tests asked for are run and reported.
TEST(Advapi32, IsTextUnicodeAnswersOnlyTheTestsAskedFor) {
    std::string little("<\0h\0t\0m\0l\0", 10);
    int result = IS_TEXT_UNICODE_REVERSE_MASK;
    EXPECT_FALSE(IsTextUnicode(little.data(), int(little.size()), &result));
    EXPECT_EQ(result, 0);
    result = IS_TEXT_UNICODE_ASCII16;
    EXPECT_TRUE(IsTextUnicode(little.data(), int(little.size()), &result));
    EXPECT_EQ(result, IS_TEXT_UNICODE_ASCII16);
    result = all_tests;
    EXPECT_FALSE(IsTextUnicode(nullptr, 10, &result));
    EXPECT_EQ(result, 0);
}

} // namespace
