// The in-place quicksort: the insertion cut-off, the first partition, equal and signed keys,
// and the bound of 40 pending ranges on large sorted, reversed, equal and random inputs.
#include "core/tool_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Counts the exchanges, so that a range sorted by insertion alone is told from one that was
// partitioned first (a partition begins by exchanging the first and the middle element).
struct counted {
    int key;
    int id;
};

std::vector<counted> sorted_with_first_exchange(std::vector<int> keys, bool& first_was_pivot) {
    std::vector<counted> v;
    for (size_t i = 0; i < keys.size(); ++i)
        v.push_back({keys[i], int(i)});
    int exchanges = 0;
    first_was_pivot = false;
    const size_t mid = v.size() / 2;
    tool::quick_sort(
        v.data(), uint32_t(v.size()),
        [](const counted& a, const counted& b) { return a.key < b.key; },
        [&](counted& a, counted& b) {
            if (exchanges++ == 0) first_was_pivot = &a == &v[0] && &b == &v[mid];
            std::swap(a, b);
        });
    return v;
}

TEST(ToolSort, SmallCountsAndTheFirstPartition) {
    struct row {
        std::vector<int> keys;
        bool partitions; // the first exchange is the pivot's
    };
    const row rows[] = {
        {{}, false},
        {{5}, false},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, false},      // nine: insertion alone
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, true},    // ten: one partition first
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, true}, // equal keys
        {{-1, 0, -5, 7, 2147483647, -2147483647 - 1, 4, 0, -1, 3, 8, 1}, true},
    };
    for (const row& r : rows) {
        bool pivot = false;
        std::vector<counted> out = sorted_with_first_exchange(r.keys, pivot);
        std::vector<int> expected = r.keys;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(out.size(), expected.size());
        std::vector<int> ids;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].key, expected[i]) << "row of " << r.keys.size() << " at " << i;
            ids.push_back(out[i].id);
        }
        // Every element is still there exactly once.
        std::sort(ids.begin(), ids.end());
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ids[i], int(i));
        if (r.keys.size() >= 2) {
            EXPECT_EQ(pivot, r.partitions) << r.keys.size() << " keys";
        }
    }
}

TEST(ToolSort, SignedIntsInPlace) {
    int values[] = {0, -1, 3, -2147483647 - 1, 2147483647, -1, 0, 12, -7, 5, 5};
    tool::sort<int>(values, 11);
    const std::vector<int> expected = {-2147483647 - 1, -7, -1, -1, 0, 0, 3, 5, 5, 12, 2147483647};
    EXPECT_EQ(std::vector<int>(std::begin(values), std::end(values)), expected);
}

// Ten to the sixth keys of each shape: the order matches std::stable_sort's keys and the
// pending ranges never reach past the 40 places.
TEST(ToolSort, LargeInputsStayWithinTheStack) {
    const int n = 1000000;
    std::mt19937 random(45);
    std::vector<std::vector<int>> shapes(5, std::vector<int>(size_t(n)));
    for (int i = 0; i < n; ++i) {
        shapes[0][size_t(i)] = int(random());
        shapes[1][size_t(i)] = i;
        shapes[2][size_t(i)] = n - i;
        shapes[3][size_t(i)] = 7;
        shapes[4][size_t(i)] = int(random() % 16); // many equal keys
    }
    for (size_t k = 0; k < shapes.size(); ++k) {
        std::vector<int> expected = shapes[k];
        std::stable_sort(expected.begin(), expected.end());
        tool::sort_depth depth;
        tool::sort<int>(shapes[k].data(), uint32_t(n), &depth);
        EXPECT_EQ(shapes[k], expected) << "shape " << k;
        EXPECT_LE(depth.max_pending, 40) << "shape " << k;
        EXPECT_LE(depth.max_pending, 20) << "log2 of 10^6 is below 20; shape " << k;
        EXPECT_GT(depth.max_pending, 0) << "shape " << k;
    }
}

} // namespace
