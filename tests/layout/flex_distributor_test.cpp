// The flex distributor: fixed and weighted items, percent mode, clamping passes, bounds, the
// fixed form's capacity and hostile spaces and weights.
#include "layout/box/flex_distributor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using html::flex_distributor_array;
using html::flex_distributor_fixed;

// For an item without weight, value is its final size; for a weighted one it is the minimum. A max
// of 0 means no limit, and base is a fixed amount added to the weighted share.
struct item {
    int32_t value, max, weight, base;
};

// used is the sum of the results, not the space: fixed sizes and minimums may exceed it, as when
// 30 and 50 over a space of 40 answer 80.
struct distribution_case {
    const char* what;
    std::vector<item> items;
    int32_t space;
    bool percent;
    std::vector<int32_t> results;
    int32_t used;
};

// Fixed items come off the space first and the rest is divided by weight. In percent mode weights
// that sum to less than 100 are measured against 100, so 50 over 200 takes 100 and leaves the rest
// unused. An item pushed to its limit drops out and the others share again: 50 each of 100 breaks
// a minimum of 80, which leaves 20 for the other. Bases come off before sharing: 110 - 10 = 100,
// so the results are 50 + 10 and 50.
TEST(FlexDistributor, Table) {
    const distribution_case cases[] = {
        {"no weight keeps the values and answers the fixed total",
         {{30, 0, 0, 0}, {50, 0, 0, 0}},
         40,
         false,
         {30, 50},
         80},
        {"no free space after the fixed items",
         {{60, 0, 0, 0}, {0, 0, 100, 0}},
         50,
         false,
         {60, 0},
         60},
        {"50 over 200 in percent mode takes half", {{0, 0, 50, 0}}, 200, true, {100}, 100},
        {"50 over 200 without percent mode takes all", {{0, 0, 50, 0}}, 200, false, {200}, 200},
        {"1 and 1 over 101: the remainder goes to the later item",
         {{0, 0, 1, 0}, {0, 0, 1, 0}},
         101,
         false,
         {50, 51},
         101},
        {"fixed items are taken off first",
         {{20, 0, 0, 0}, {0, 0, 100, 0}, {30, 0, 0, 0}},
         150,
         true,
         {20, 100, 30},
         150},
        {"a share below the minimum is fixed there and the others share the rest",
         {{80, 0, 1, 0}, {0, 0, 1, 0}},
         100,
         false,
         {80, 20},
         100},
        {"a share above the maximum is clamped and the rest shared again",
         {{0, 10, 1, 0}, {0, 0, 1, 0}},
         100,
         false,
         {10, 90},
         100},
        {"a maximum below the value is raised to the value", {{40, 10, 1, 0}}, 30, false, {40}, 40},
        {"bases are added to the shares", {{0, 0, 1, 10}, {0, 0, 1, 0}}, 110, false, {60, 50}, 110},
    };
    for (const distribution_case& c : cases) {
        SCOPED_TRACE(c.what);
        flex_distributor_array d(int(c.items.size()));
        // The order of adding sets the index of each result and also who receives the rounding
        // remainder.
        for (const item& i : c.items)
            d.add(i.value, i.max, i.weight, i.base);
        EXPECT_EQ(d.distribute(c.space, c.percent), c.used);
        // An assertion that stops the test, because the loop below indexes c.results by the
        // distributor's count.
        ASSERT_EQ(d.count(), int(c.results.size()));
        for (int i = 0; i < d.count(); ++i)
            EXPECT_EQ(d[i].result, c.results[i]) << "item " << i;
    }
}

// The fixed sizes add up to 9, so the three equal weights share 291 and get 97 each, above their
// minimums of 2, 0 and 5. Had the eighth item's 1000 been counted, nothing would be left to share
// and the two forms would differ.
TEST(FlexDistributor, FixedFormMatchesTheGeneralFormAndKeepsSevenItems) {
    flex_distributor_fixed fixed;
    flex_distributor_array general;
    const item parts[] = {{5, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 100, 0}, {0, 0, 100, 0},
                          {2, 0, 0, 0}, {1, 0, 0, 0}, {5, 0, 100, 0}};
    for (const item& i : parts) {
        fixed.add(i.value, i.max, i.weight, i.base);
        general.add(i.value, i.max, i.weight, i.base);
    }
    // An eighth item is outside the fixed form's room; it is not written anywhere.
    fixed.add(1000, 0, 0, 0);
    EXPECT_EQ(fixed.count(), 7);
    general.distribute(300, true);
    fixed.distribute(300, true);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fixed[i].result, general[i].result) << i;
}

TEST(FlexDistributor, HostileSpacesAndWeightsStayExactAndBounded) {
    // 2^31 - 1 as a weight over 2^28 pixels: the 64-bit product gives the exact share.
    flex_distributor_array d;
    d.add(0, 0, 0x7fffffff, 0);
    d.add(0, 0, 0x7fffffff, 0);
    EXPECT_EQ(d.distribute(html::max_layout_size, false), html::max_layout_size);
    EXPECT_EQ(d[0].result, html::max_layout_size / 2);
    EXPECT_EQ(d[1].result, html::max_layout_size / 2);

    // 1000000* weights beside each other share like any others.
    flex_distributor_fixed many;
    // These weights sum to far more than 100, so percent mode divides by their sum. The fixed 7 is
    // added last yet still comes off first: 207 - 7 = 200, or 100 each.
    many.add(0, 0, 100000000, 0);
    many.add(0, 0, 100000000, 0);
    many.add(7, 0, 0, 0);
    EXPECT_EQ(many.distribute(207, true), 207);
    EXPECT_EQ(many[0].result, 100);
    EXPECT_EQ(many[1].result, 100);

    // The largest space with fixed items of the extreme values never overflows.
    flex_distributor_array extreme;
    // The lowest int32 value as a fixed size, beside the highest weight, base and space. Only
    // bounds are checked: a total that is not negative and a weighted result no larger than
    // max_layout_size.
    extreme.add(int32_t(0x80000000), 0, 0, 0);
    extreme.add(0, 0, 0x7fffffff, int32_t(0x7fffffff));
    int32_t used = extreme.distribute(0x7fffffff, true);
    EXPECT_GE(used, 0);
    EXPECT_LE(extreme[1].result, html::max_layout_size);
}

} // namespace
