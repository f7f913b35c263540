// An in-place quicksort without recursion or allocation: median-of-three partitions, ranges of
// at most nine elements finished by insertion, and a fixed stack of 40 pending ranges.
#pragma once

#include <cstdint>

namespace tool {

// The largest number of ranges waiting at any moment of the sorts that were given this record.
struct sort_depth {
    int max_pending = 0;
};

// Sorts a[0, count) by less(x, y); exchange(x, y) swaps two elements of a partition, and the
// insertion of short ranges copies them. Not stable: elements
// with equal keys end in no particular order. The larger part of each partition waits on the
// stack and the smaller is sorted first, so at most log2(count) ranges are pending: 40 places
// hold any 32-bit count.
template <typename T, typename Less, typename Exchange>
void quick_sort(T* a, uint32_t count, Less less, Exchange exchange, sort_depth* depth = nullptr) {
    if (count < 2) return;
    struct range {
        int64_t lo, hi;
    };
    range pending[40];
    int top = 0;
    int64_t lo = 0, hi = count;
    for (;;) {
        while (hi - lo > 9) {
            int64_t mid = lo + (hi - lo) / 2;
            exchange(a[lo], a[mid]);
            int64_t i = lo + 1, j = hi - 1;
            // Afterwards a[lo + 1] <= a[lo] <= a[hi - 1]: the pivot at lo, the two others stop
            // the scans inside the range.
            if (less(a[j], a[i])) exchange(a[j], a[i]);
            if (less(a[lo], a[i])) exchange(a[lo], a[i]);
            if (less(a[j], a[lo])) exchange(a[j], a[lo]);
            // The scans need no bounds: a[hi - 1] (or the last element exchanged to the right)
            // stops i, the pivot itself stops j at lo at the latest.
            T& pivot = a[lo];
            for (;;) {
                ++i;
                while (less(a[i], pivot))
                    ++i;
                --j;
                while (less(pivot, a[j]))
                    --j;
                if (i > j) break;
                exchange(a[i], a[j]);
            }
            if (j < 0) j = 0;
            exchange(a[lo], a[j]);
            if (j - lo > hi - i) {
                pending[top++] = range{lo, j};
                lo = i;
            } else {
                pending[top++] = range{i, hi};
                hi = j;
            }
            if (depth && top > depth->max_pending) depth->max_pending = top;
        }
        // Insertion: the element taken out moves down past the larger ones, which shift up by
        // one; equal keys are never passed, as exchanging neighbours would leave them.
        for (int64_t k = lo + 1; k < hi; ++k) {
            if (!less(a[k], a[k - 1])) continue;
            T held = a[k];
            int64_t m = k;
            do {
                a[m] = a[m - 1];
                --m;
            } while (m > lo && less(held, a[m - 1]));
            a[m] = held;
        }
        if (top == 0) return;
        --top;
        lo = pending[top].lo;
        hi = pending[top].hi;
    }
}

// Sorts count int32 values ascending, compared as signed numbers.
template <typename T>
void sort(T* values, uint32_t count, sort_depth* depth = nullptr) {
    quick_sort(
        values, count, [](const T& x, const T& y) { return x < y; },
        [](T& x, T& y) {
            T t = x;
            x = y;
            y = t;
        },
        depth);
}

} // namespace tool
