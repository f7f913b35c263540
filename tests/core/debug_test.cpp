// The debug-output channel: what the host's callback receives from debug_print and
// debug_print_range, and that nothing happens without a callback.
#include "core/tool_debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Captures what the channel hands the host, one unit per call.
class DebugChannel : public ::testing::Test {
protected:
    void SetUp() override { tool::setup_debug_output(this, &DebugChannel::receive); }
    void TearDown() override { tool::setup_debug_output(nullptr, nullptr); }

    static void CALLBACK receive(LPVOID parameter, INT character) {
        DebugChannel* self = static_cast<DebugChannel*>(parameter);
        self->received.push_back(character);
    }

    std::u16string text() const {
        std::u16string out;
        for (int c : received)
            out += char16_t(c);
        return out;
    }

    std::vector<int> received;
};

TEST_F(DebugChannel, PrintFormatsAndHandsOneCharacterPerCall) {
    tool::debug_print("CSS ERROR in %s at line %d: %S\n", "t.css", 3, u"bad");
    EXPECT_EQ(text(), u"CSS ERROR in t.css at line 3: bad\n");
}

TEST_F(DebugChannel, LongMessageArrivesAsAtMost2047Characters) {
    std::string message(3000, 'x');
    tool::debug_print("%s", message.c_str());
    EXPECT_EQ(text(), std::u16string(2047, u'x'));
}

TEST_F(DebugChannel, NonAsciiTextArrivesAsUtf16Units) {
    tool::debug_print("%s|%S", "\xC3\xA9\xF0\x9F\x98\x80", u"\u0416");
    EXPECT_EQ(text(), u"\u00E9\U0001F600|\u0416");
}

TEST_F(DebugChannel, CutDropsTheCharacterItWouldLeaveIncomplete) {
    std::string message(2046, 'x');
    message += "\xC3\xA9"; // bytes 2047 and 2048: the buffer keeps only the first
    tool::debug_print("%s", message.c_str());
    EXPECT_EQ(text(), std::u16string(2046, u'x'));
}

TEST_F(DebugChannel, NothingHappensWithoutCallbackNotEvenFormatting) {
    tool::setup_debug_output(this, nullptr);
    EXPECT_FALSE(tool::debug_output_enabled());
    int count = -1;
    tool::debug_print("abc%n", &count);
    const char16_t range[] = u"abc";
    tool::debug_print_range(range, range + 3);
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(received.empty());

    tool::setup_debug_output(this, &DebugChannel::receive);
    tool::debug_print("abc%n", &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(text(), u"abc");
}

TEST_F(DebugChannel, RangeEndsWithLineFeedAndFormFeed) {
    struct range_case {
        std::u16string text;
        size_t end; // units of text inside the range
        std::u16string expected;
    };
    const range_case cases[] = {
        {u"", 0, u"\n\f"}, // an empty range
        {u"color: red", 10, u"color: red\n\f"},
        {u"abcdef", 3, u"abc\n\f"},                   // stops at the end of the range
        {std::u16string(u"ab\0cd", 5), 5, u"ab\n\f"}, // and at a zero unit
    };
    for (const range_case& c : cases) {
        received.clear();
        tool::debug_print_range(c.text.data(), c.text.data() + c.end);
        EXPECT_EQ(text(), c.expected) << "range of " << c.end << " units";
    }

    received.clear();
    tool::debug_print_range(nullptr, nullptr);
    EXPECT_EQ(text(), u"\n\f");
}

TEST_F(DebugChannel, RangeHandsAtMost2047Units) {
    std::u16string long_text(3000, u'y');
    tool::debug_print_range(long_text.data(), long_text.data() + long_text.size());
    EXPECT_EQ(text(), std::u16string(2047, u'y') + u"\n\f");
}

} // namespace
