// Inclusive rectangles, keypad anchors, ranges and the numeric helpers beside them.
#include "core/tool_geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

using gool::point;
using gool::range;
using gool::rect;

// Checks inclusive rectangle and range arithmetic, then the numeric helpers beside it, against
// literal expected values. Results are compared edge by edge through expect_rect, or as whole
// values where a test loops over a table of rows. Most loops stream the row's input into the
// failure message, so a failing row can be told from its neighbours. The tests share no state and
// can run in any order.
void expect_rect(const rect& r, int l, int t, int rt, int b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

TEST(Rect, CornersAreInclusive) {
    rect r;
    // Right and bottom lie one below left and top, so the width is -1 - 0 + 1 = 0. This is how
    // inclusive edges express emptiness.
    expect_rect(r, 0, 0, -1, -1);
    EXPECT_TRUE(r.is_empty());
    rect ten(0, 0, 9, 9);
    EXPECT_EQ(ten.width(), 10);
    EXPECT_EQ(ten.height(), 10);
    EXPECT_FALSE(ten.is_empty());
    EXPECT_FALSE(rect(5, 5, 5, 5).is_empty()); // one pixel
    // One axis without pixels is enough: the width here is 4 - 5 + 1 = 0 although the height is 1.
    EXPECT_TRUE(rect(5, 5, 4, 5).is_empty());
    EXPECT_TRUE(rect(5, 5, 5, 4).is_empty());
}

TEST(Rect, FromOriginAndSize) {
    expect_rect(rect(point(10, 20), gool::size(5, 3)), 10, 20, 14, 22);
    rect flat(point(10, 20), gool::size(5, 0));
    // Zero height puts the bottom at 20 + 0 - 1 = 19, one above the top, while the width stays 5.
    expect_rect(flat, 10, 20, 14, 19);
    EXPECT_TRUE(flat.is_empty());
}

TEST(Rect, FromSignedSize) {
    struct row {
        point origin;
        gool::size extent;
        rect expected;
    };
    // A negative extent grows toward smaller coordinates and keeps the origin pixel as its far
    // edge: origin 10 with width -3 covers 8 to 10, since 10 - 3 + 1 = 8. An extent of -1 is
    // therefore the origin pixel alone, and 0 gives the empty span 10 to 9.
    const row rows[] = {
        {{10, 10}, {-3, 2}, {8, 10, 10, 11}},   {{10, 10}, {3, -2}, {10, 9, 12, 10}},
        {{10, 10}, {-1, -1}, {10, 10, 10, 10}}, {{10, 10}, {4, 4}, {10, 10, 13, 13}},
        {{10, 10}, {0, 4}, {10, 10, 9, 13}},
    };
    for (const row& r : rows)
        EXPECT_EQ(rect::from_signed_size(r.origin, r.extent), r.expected)
            << r.extent.width << "," << r.extent.height;
}

TEST(Rect, FromExclusiveAndMoved) {
    expect_rect(rect::from_exclusive(0, 0, 10, 20), 0, 0, 9, 19);
    expect_rect(rect(1, 2, 3, 4) + point(10, -2), 11, 0, 13, 2);
    rect r(1, 2, 3, 4);
    r.offset(-1, 1);
    expect_rect(r, 0, 3, 2, 5);
}

TEST(Rect, UnionIgnoresEmptinessUniteDoesNot) {
    rect empty;
    rect small(5, 5, 6, 6);
    // The operator takes plain minima and maxima, so the corner (0, 0) of the empty rectangle
    // leaks into the result.
    expect_rect(empty | small, 0, 0, 6, 6);
    rect grown = empty;
    grown.unite(small);
    expect_rect(grown, 5, 5, 6, 6);
    rect kept = small;
    // An empty argument must leave the receiver alone; plain minima would pull its left and top to
    // 0.
    kept.unite(rect());
    expect_rect(kept, 5, 5, 6, 6);
    kept.unite(rect(0, 8, 1, 9));
    expect_rect(kept, 0, 5, 6, 9);
}

TEST(Rect, Intersection) {
    rect a(0, 0, 9, 9);
    // The larger left and top and the smaller right and bottom win: max(0, -3) = 0 for the top,
    // min(9, 4) = 4 for the bottom.
    expect_rect(a & rect(5, -3, 20, 4), 5, 0, 9, 4);
    // The left becomes 10 and the right 9, which is the inclusive form of an empty width.
    EXPECT_TRUE((a & rect(10, 0, 19, 9)).is_empty());  // touching edges do not overlap
    EXPECT_FALSE((a & rect(9, 9, 19, 19)).is_empty()); // a shared corner pixel does
    a &= rect(3, 3, 30, 30);
    expect_rect(a, 3, 3, 9, 9);
}

TEST(Rect, EqualityAndContainment) {
    EXPECT_EQ(rect(1, 2, 3, 4), rect(1, 2, 3, 4));
    EXPECT_NE(rect(1, 2, 3, 4), rect(1, 2, 3, 5));
    EXPECT_EQ(point(1, 2), point(1, 2));
    EXPECT_NE(point(1, 2), point(2, 1));
    EXPECT_EQ(gool::size(3, 4), gool::size(3, 4));
    EXPECT_NE(gool::size(3, 4), gool::size(4, 3));

    struct row {
        point p;
        bool inside;
    };
    const rect r(0, 0, 9, 4);
    const row rows[] = {
        {{0, 0}, true},   {{9, 4}, true},  {{9, 0}, true},   {{0, 4}, true},   {{5, 2}, true},
        {{10, 0}, false}, {{0, 5}, false}, {{-1, 0}, false}, {{0, -1}, false},
    };
    for (const row& c : rows) {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
        // The free function takes the four edges as inclusive coordinates, so it has to agree with
        // contains on the same rows.
        EXPECT_EQ(gool::point_in_rect(c.p, 0, 0, 9, 4), c.inside) << c.p.x << "," << c.p.y;
    }
    // Even the left-top corner is outside an empty rectangle, because 0 is greater than its right
    // edge of -1.
    EXPECT_FALSE(rect().contains(point(0, 0)));
}

TEST(Rect, AnchorPoints) {
    struct row {
        int n;
        point expected;
    };
    const rect r(10, 20, 19, 29);
    // Numbers follow the numeric keypad, with 7 8 9 along the top and 1 2 3 along the bottom. The
    // centre is (10 + 19) / 2 = 14 across and (20 + 29) / 2 = 24 down. Numbers outside 1 to 9 give
    // the point (0, 0), not a corner.
    const row rows[] = {
        {1, {10, 29}}, {2, {14, 29}}, {3, {19, 29}}, {4, {10, 24}}, {5, {14, 24}}, {6, {19, 24}},
        {7, {10, 20}}, {8, {14, 20}}, {9, {19, 20}}, {0, {0, 0}},   {10, {0, 0}},  {-1, {0, 0}},
    };
    for (const row& c : rows)
        EXPECT_EQ(r.anchor_point(c.n), c.expected) << "anchor " << c.n;
    // Centres truncate toward zero.
    EXPECT_EQ(rect(-9, -9, 0, 0).anchor_point(5), point(-4, -4));
}

TEST(Rect, AlignToPointKeepsSize) {
    struct row {
        int n;
        rect expected;
    };
    const rect start(0, 0, 9, 3); // 10 by 4
    // The rectangle moves until its chosen anchor lies on the point. Anchor 1 puts the left at 100
    // and the bottom at 50, so the top is 50 - 3 = 47. Centres subtract half the size: 100 - 10 /
    // 2 = 95 and 50 - 4 / 2 = 48. Unknown anchors leave the rectangle where it was.
    const row rows[] = {
        {1, {100, 47, 109, 50}},
        {2, {95, 47, 104, 50}},
        {3, {91, 47, 100, 50}},
        {4, {100, 48, 109, 51}},
        {5, {95, 48, 104, 51}},
        {6, {91, 48, 100, 51}},
        {7, {100, 50, 109, 53}},
        {8, {95, 50, 104, 53}},
        {9, {91, 50, 100, 53}},
        {0, start},
        {12, start},
    };
    for (const row& c : rows) {
        rect r = start;
        r.align_to_point(c.n, point(100, 50));
        EXPECT_EQ(r, c.expected) << "anchor " << c.n;
    }
    // With an even width the aligning centre lies right of the anchor-point centre.
    rect r = start;
    r.align_to_point(gool::anchor_centre, point(100, 50));
    // The aligned edges are 95 to 104 and 48 to 51, whose truncated middles are 99 and 49. Reading
    // the centre back therefore does not return the point used for aligning.
    EXPECT_EQ(r.anchor_point(gool::anchor_centre), point(99, 49));
}

TEST(Rect, FitIntoMovesAndCuts) {
    struct row {
        rect start;
        rect expected;
    };
    const rect monitor(0, 0, 1023, 767);
    // A rectangle that fits keeps its size and moves just far enough: in the second row the right
    // edge goes from 1099 to 1023, a shift of 76, so the left goes from 900 to 824.
    const row rows[] = {
        {{-50, 10, 249, 209}, {0, 10, 299, 209}},       // 300 x 200 at x = -50 moves to 0
        {{900, 700, 1099, 799}, {824, 668, 1023, 767}}, // past the right and bottom edges
        {{100, 100, 3099, 199}, {0, 100, 1023, 199}},   // 3000 wide: cut, then at the left edge
        {{10, -5, 20, 2000}, {10, 0, 20, 767}},         // too high: cut at the bottom, moved down
        {{5, 5, 10, 10}, {5, 5, 10, 10}},               // inside: unchanged
        {monitor, monitor},
    };
    for (const row& c : rows) {
        rect r = c.start;
        r.fit_into(monitor);
        EXPECT_EQ(r, c.expected) << c.start.left << "," << c.start.top;
    }
    rect offset_bounds(-1280, 0, -1, 1023); // a monitor left of the primary one
    rect r(-10, 10, 89, 109);
    // Bounds need not start at zero. The right edge must drop from 89 to -1, a shift of 90, which
    // takes the left from -10 to -100.
    r.fit_into(offset_bounds);
    EXPECT_EQ(r, rect(-100, 10, -1, 109));
}

TEST(Range, IntersectUniteWiden) {
    range a(0, 10), b(5, 20), empty;
    EXPECT_TRUE(empty.is_empty());
    EXPECT_EQ(a & b, range(5, 10));
    // The start becomes 11 and the end 10, and a start beyond the end means empty.
    EXPECT_TRUE((a & range(11, 12)).is_empty());
    EXPECT_EQ(a | b, range(0, 20));
    EXPECT_EQ(empty | range(5, 6), range(0, 6)); // plain union ignores emptiness
    range w = empty;
    // With an empty receiver the argument is taken over whole, so the start is 5 and not 0 as in
    // the plain union.
    w.unite(range(5, 6));
    EXPECT_EQ(w, range(5, 6));
    w.unite(range());
    EXPECT_EQ(w, range(5, 6));
    w.unite(range(-2, 0));
    EXPECT_EQ(w, range(-2, 6));
    w &= range(0, 3);
    EXPECT_EQ(w, range(0, 3));
}

TEST(Range, Middle) {
    struct row {
        range r;
        int expected;
    };
    // Halves round down here, as 0 to 3 gives 1. The inverted range 5 to 3 returns its start, not
    // the average 4.
    const row rows[] = {
        {{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}, {{0, 3}, 1}, {{10, 20}, 15}, {{5, 3}, 5},
    };
    for (const row& c : rows)
        EXPECT_EQ(c.r.middle(), c.expected) << c.r.start << ".." << c.r.end;
}

TEST(Sides, AllEqual) {
    EXPECT_TRUE((gool::sides<int>{3, 3, 3, 3}.all_equal()));
    EXPECT_FALSE((gool::sides<int>{3, 3, 3, 4}.all_equal()));
    // The odd side is tried at both ends, so a comparison that left out the first or the last side
    // would show.
    EXPECT_FALSE((gool::sides<int>{4, 3, 3, 3}.all_equal()));
    EXPECT_TRUE((gool::sides<double>{}.all_equal()));
}

TEST(Numbers, Clamp) {
    struct row {
        int value, min, max, expected;
    };
    // When the bounds are inverted the minimum wins: 7 between 9 and 3 gives 9.
    const row rows[] = {
        {7, 5, 5, 5},   {7, 9, 3, 9},    {7, 0, 10, 7},
        {-1, 0, 10, 0}, {11, 0, 10, 10}, {INT_MIN, -5, 5, -5},
    };
    for (const row& c : rows) {
        EXPECT_EQ(tool::clamp(c.value, c.min, c.max), c.expected)
            << c.value << " in [" << c.min << "," << c.max << "]";
        // A double holds 32-bit integers exactly, so exact comparison is valid here.
        EXPECT_EQ(tool::clamp_double(c.value, c.min, c.max), double(c.expected));
    }
    EXPECT_EQ(tool::clamp_double(0.25, 0.5, 1.5), 0.5);
}

TEST(Numbers, IntegerSquareRoot) {
    struct row {
        int value, expected;
    };
    // Negative input gives 0. At the top, 46340 squared is 2147395600, still within INT_MAX, while
    // 46341 squared is beyond it.
    const row rows[] = {
        {-5, 0}, {0, 0}, {1, 1}, {3, 1}, {4, 2}, {24, 4}, {25, 5}, {26, 5}, {INT_MAX, 46340},
    };
    for (const row& c : rows)
        EXPECT_EQ(tool::isqrt(c.value), c.expected) << c.value;
    for (int v = 1; v < 70000; ++v) {
        // The 64-bit type keeps both squares from overflowing even if a wrong root were large.
        int64_t r = tool::isqrt(v);
        ASSERT_TRUE(r * r <= v && (r + 1) * (r + 1) > v) << v;
    }
}

TEST(Numbers, IntegerPower) {
    struct row {
        double x;
        int n;
        double expected;
    };
    // INT_MIN has no positive counterpart in int, so its rows cover an exponent that cannot simply
    // be negated. Ten to that power underflows to 0, while one stays 1.
    const row rows[] = {
        {2, 10, 1024}, {2, -2, 0.25},  {5, 0, 1},        {0, 0, 1},
        {-3, 3, -27},  {1.5, 2, 2.25}, {10, INT_MIN, 0}, {1, INT_MIN, 1},
    };
    for (const row& c : rows)
        EXPECT_EQ(tool::pow_int(c.x, c.n), c.expected) << c.x << "^" << c.n;
}

TEST(Numbers, FlagWords) {
    const uint64_t high_bit = uint64_t(1) << 40;
    EXPECT_TRUE(tool::flags_intersect(0x5, 0x4));
    EXPECT_TRUE(tool::flags_intersect(high_bit | 1, high_bit));
    // The mask covers the low 32 bits, and bit 40 lies above them.
    EXPECT_FALSE(tool::flags_intersect(high_bit, 0xFFFFFFFF));
    uint64_t word = 0x1;
    tool::set_flags(word, high_bit | 0x2, true);
    EXPECT_EQ(word, high_bit | 0x3);
    // Passing false clears the named bits and leaves the others: bits 40, 1 and 0 minus bits 40
    // and 0 leave 0x2.
    tool::set_flags(word, high_bit | 0x1, false);
    EXPECT_EQ(word, uint64_t(0x2));

    EXPECT_TRUE(tool::is_drag_state(0x400000));
    EXPECT_TRUE(tool::is_drag_state(0x800000 | 0x1));
    EXPECT_FALSE(tool::is_drag_state(0x200000 | 0x1000000));
    // The same bit moved into the upper half of the word must not count.
    EXPECT_FALSE(tool::is_drag_state(uint64_t(0x400000) << 32));
}

TEST(Numbers, UndefinedDouble) {
    EXPECT_EQ(tool::UNDEFINED_DOUBLE, DBL_MIN);
    EXPECT_FALSE(tool::is_defined(tool::UNDEFINED_DOUBLE));
    // The marker is the smallest positive normal double, so zero stays an ordinary defined value.
    EXPECT_TRUE(tool::is_defined(0.0));
    EXPECT_TRUE(tool::is_defined(NAN));
    EXPECT_EQ(tool::defined_or_zero(tool::UNDEFINED_DOUBLE), 0.0);
    EXPECT_EQ(tool::defined_or_zero(2.5), 2.5);
    // NaN compares unequal to the marker, so it counts as defined and passes through. It also
    // differs from itself, hence isnan.
    EXPECT_TRUE(std::isnan(tool::defined_or_zero(NAN)));
}

} // namespace
