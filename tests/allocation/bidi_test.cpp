// Bidirectional analysis when memory runs out: the analysis throws std::bad_alloc, leaves no
// runs and loses no run record, and the next analysis gives the runs a clean one gives.
#include "core/tool_bidi.h"
#include "tests/support/failing_allocator.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

using test_support::allocation_failed;
using test_support::allocations_of;
using test_support::failing_allocation_scope;

// The runs in display order with their levels and positions.
std::u16string shown(const tool::bidi_analyzer& a) {
    std::u16string out;
    for (const tool::bidi_run* run = a.first_in_display(); run; run = run->display_next) {
        out += u'[';
        out += char16_t(u'0' + run->level);
        for (int i = 0; i < run->chars.size(); ++i) {
            out += run->chars[i];
            out += char16_t(u'a' + run->positions[i] % 26);
        }
        out += u']';
    }
    return out;
}

TEST(Bidi, AnalysisThatRunsOutOfMemoryLeavesNoRunsAndLosesNone) {
    // Left-to-right words, Hebrew letters, digits inside the right-to-left stretch, a pair of
    // mirrored brackets and a surrogate pair: every kind of run the analysis makes.
    const std::u16string text = u"abc \u05D0\u05D1 12 (\u05D2) def \U0001D400 \u05D3\u05D4!";
    tool::bidi_analyzer clean;
    clean.analyze(text.data(), int(text.size()), -1);
    const std::u16string expected = shown(clean);
    ASSERT_GT(expected.size(), 0u);

    // The records a first analysis makes are recycled by later ones: a fresh analyzer for
    // each failing run makes every record anew, so each of them can fail.
    int64_t total;
    {
        tool::bidi_analyzer counted;
        total = allocations_of([&] { counted.analyze(text.data(), int(text.size()), -1); });
    }
    ASSERT_GT(total, 2);
    for (int64_t n = 1; n <= total; ++n) {
        tool::bidi_analyzer a;
        bool threw = false;
        {
            failing_allocation_scope failing(n);
            try {
                a.analyze(text.data(), int(text.size()), -1);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            EXPECT_TRUE(allocation_failed()) << n;
        }
        EXPECT_TRUE(threw) << n;
        EXPECT_EQ(a.first_in_text(), nullptr) << n;
        EXPECT_EQ(a.first_in_display(), nullptr) << n;
        EXPECT_EQ(a.length(), 0) << n;
        // The records made before the failure went to the free list and serve again.
        a.analyze(text.data(), int(text.size()), -1);
        EXPECT_EQ(shown(a), expected) << n;
    }

    // A reused analyzer whose records are too small for a longer text grows their arrays
    // while the records are still on the free list.
    const std::u16string longer = text + text + text;
    tool::bidi_analyzer reference;
    reference.analyze(longer.data(), int(longer.size()), -1);
    const std::u16string expected_longer = shown(reference);
    int64_t regrow_total;
    {
        tool::bidi_analyzer warm;
        warm.analyze(text.data(), int(text.size()), -1);
        regrow_total = allocations_of([&] { warm.analyze(longer.data(), int(longer.size()), -1); });
    }
    ASSERT_GT(regrow_total, 0);
    for (int64_t n = 1; n <= regrow_total; ++n) {
        tool::bidi_analyzer warm;
        warm.analyze(text.data(), int(text.size()), -1);
        {
            failing_allocation_scope failing(n);
            EXPECT_THROW(warm.analyze(longer.data(), int(longer.size()), -1), std::bad_alloc) << n;
        }
        EXPECT_EQ(warm.first_in_text(), nullptr) << n;
        warm.analyze(longer.data(), int(longer.size()), -1);
        EXPECT_EQ(shown(warm), expected_longer) << n;
    }
}

} // namespace
