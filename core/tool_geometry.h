// Integer pixel geometry (points, sizes, inclusive rectangles, one-axis ranges, keypad anchors)
// and the small numeric helpers used beside it: clamping, integer roots and powers, flag words.
#pragma once

#include <cstdint>

namespace gool {

struct point {
    int32_t x = 0;
    int32_t y = 0;

    constexpr point() = default;
    constexpr point(int32_t px, int32_t py) : x(px), y(py) {}

    constexpr bool operator==(const point& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const point& other) const { return !(*this == other); }
};

// A size may be negative where a caller builds a rectangle that extends left or up.
struct size {
    int32_t width = 0;
    int32_t height = 0;

    constexpr size() = default;
    constexpr size(int32_t w, int32_t h) : width(w), height(h) {}

    constexpr bool operator==(const size& other) const {
        return width == other.width && height == other.height;
    }
    constexpr bool operator!=(const size& other) const { return !(*this == other); }
};

// Keypad numbers naming the nine anchor points of a rectangle, laid out like a numeric keypad.
enum anchor : int {
    anchor_bottom_left = 1,
    anchor_bottom_centre = 2,
    anchor_bottom_right = 3,
    anchor_middle_left = 4,
    anchor_centre = 5,
    anchor_middle_right = 6,
    anchor_top_left = 7,
    anchor_top_centre = 8,
    anchor_top_right = 9,
};

// A rectangle with inclusive corners: the right column and the bottom row belong to it, so
// {0, 0, 9, 9} is ten pixels wide and high. It is empty when left > right or top > bottom; the
// default rectangle {0, 0, -1, -1} is empty. Arithmetic on corners wraps at 32 bits instead of
// overflowing, so extreme outside sizes give a wrong rectangle, never undefined behaviour.
struct rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    constexpr rect() = default;
    constexpr rect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(l), top(t), right(r), bottom(b) {}
    // {x, y, x + width - 1, y + height - 1}; a size of 0 on an axis gives an empty rectangle.
    constexpr rect(const point& origin, const size& extent)
        : left(origin.x), top(origin.y), right(wrap(int64_t(origin.x) + extent.width - 1)),
          bottom(wrap(int64_t(origin.y) + extent.height - 1)) {}

    // Per axis, a size of 0 or more covers [origin, origin + size - 1]; a negative size covers
    // [origin + size + 1, origin], extending left or up from the origin.
    static constexpr rect from_signed_size(const point& origin, const size& extent) {
        rect r;
        signed_axis(origin.x, extent.width, r.left, r.right);
        signed_axis(origin.y, extent.height, r.top, r.bottom);
        return r;
    }
    // From a rectangle whose right column and bottom row lie outside it.
    static constexpr rect from_exclusive(int32_t l, int32_t t, int32_t r, int32_t b) {
        return rect(l, t, wrap(int64_t(r) - 1), wrap(int64_t(b) - 1));
    }

    constexpr int32_t width() const { return wrap(int64_t(right) - left + 1); }
    constexpr int32_t height() const { return wrap(int64_t(bottom) - top + 1); }
    constexpr bool is_empty() const { return left > right || top > bottom; }

    constexpr bool operator==(const rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const rect& o) const { return !(*this == o); }

    // The rectangle moved by (dx, dy).
    constexpr rect operator+(const point& delta) const {
        rect r = *this;
        r.offset(delta.x, delta.y);
        return r;
    }
    constexpr void offset(int32_t dx, int32_t dy) {
        left = wrap(int64_t(left) + dx);
        right = wrap(int64_t(right) + dx);
        top = wrap(int64_t(top) + dy);
        bottom = wrap(int64_t(bottom) + dy);
    }

    // Plain union {min left, min top, max right, max bottom}, whether or not either is empty.
    constexpr rect operator|(const rect& o) const {
        return rect(min(left, o.left), min(top, o.top), max(right, o.right), max(bottom, o.bottom));
    }
    // Grows this rectangle to cover the other: an empty rectangle takes the other's value, an
    // empty other changes nothing.
    constexpr void unite(const rect& o) {
        if (o.is_empty()) return;
        if (is_empty()) {
            *this = o;
            return;
        }
        *this = *this | o;
    }
    // Intersection {max left, max top, min right, min bottom}; empty when they do not overlap.
    constexpr rect operator&(const rect& o) const {
        return rect(max(left, o.left), max(top, o.top), min(right, o.right), min(bottom, o.bottom));
    }
    constexpr rect& operator&=(const rect& o) { return *this = *this & o; }

    // Edges included.
    constexpr bool contains(const point& p) const {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }

    // The keypad point n (1-9) of the rectangle; centres are truncated toward zero. Any other
    // n gives (0, 0).
    point anchor_point(int n) const;
    // Moves the rectangle, keeping its size, so that its keypad point n lands on p. Any other n
    // leaves the rectangle unchanged. For an even width the centre used here (left + width / 2)
    // lies one pixel right of the one anchor_point gives.
    void align_to_point(int n, const point& p);
    // Moves the rectangle inside the bounds: first its right and bottom edges are cut so that it
    // is no wider or higher than the bounds, then it is shifted right or down onto their left or
    // top edge, or left or up by what lies past their right or bottom edge.
    void fit_into(const rect& bounds);

private:
    static constexpr int32_t wrap(int64_t v) { return static_cast<int32_t>(uint32_t(v)); }
    static constexpr int32_t min(int32_t a, int32_t b) { return a < b ? a : b; }
    static constexpr int32_t max(int32_t a, int32_t b) { return a > b ? a : b; }
    static constexpr void signed_axis(int32_t origin, int32_t extent, int32_t& low, int32_t& high) {
        if (extent >= 0) {
            low = origin;
            high = wrap(int64_t(origin) + extent - 1);
        } else {
            low = wrap(int64_t(origin) + extent + 1);
            high = origin;
        }
    }
};

// The point test of rect::contains on four separate inclusive edges.
constexpr bool point_in_rect(const point& p, int32_t left, int32_t top, int32_t right,
                             int32_t bottom) {
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

// A one-axis inclusive range; empty when start > end, as the default {0, -1} is.
struct range {
    int32_t start = 0;
    int32_t end = -1;

    constexpr range() = default;
    constexpr range(int32_t s, int32_t e) : start(s), end(e) {}

    constexpr bool is_empty() const { return start > end; }
    constexpr bool operator==(const range& o) const { return start == o.start && end == o.end; }
    constexpr bool operator!=(const range& o) const { return !(*this == o); }

    // Intersection {max start, min end}.
    constexpr range operator&(const range& o) const {
        return range(start > o.start ? start : o.start, end < o.end ? end : o.end);
    }
    constexpr range& operator&=(const range& o) { return *this = *this & o; }
    // Plain union {min start, max end}, whether or not either is empty.
    constexpr range operator|(const range& o) const {
        return range(start < o.start ? start : o.start, end > o.end ? end : o.end);
    }
    // Widens this range to include the other: an empty range takes the other, an empty other
    // changes nothing.
    constexpr void unite(const range& o) {
        if (o.is_empty()) return;
        *this = is_empty() ? o : *this | o;
    }
    // The start moved by half the distance to the end; a distance below 2 moves nothing.
    constexpr int32_t middle() const {
        int64_t distance = int64_t(end) - start;
        return static_cast<int32_t>(start + (distance < 2 ? 0 : distance >> 1));
    }
};

// A record of four sides (margins, borders, paddings, corner radii).
template <class T>
struct sides {
    T left{};
    T top{};
    T right{};
    T bottom{};

    bool all_equal() const { return left == top && top == right && right == bottom; }
};

} // namespace gool

namespace tool {

// The value limited to [min, max]; when min is not below max the result is min.
constexpr int32_t clamp(int32_t value, int32_t min, int32_t max) {
    if (min >= max) return min;
    return value > max ? max : value < min ? min : value;
}
constexpr double clamp_double(double value, double min, double max) {
    if (min >= max) return min;
    return value > max ? max : value < min ? min : value;
}

// A double truncated toward zero into 32 bits: NaN gives 0, numbers beyond the range its ends.
int32_t saturate_to_int32(double d);
// A double truncated toward zero and kept modulo 2^32: NaN and infinities give 0.
int32_t wrap_to_int32(double d);

// The largest r with r * r not above the value (bit by bit); values below 1 give 0.
int32_t isqrt(int32_t value);

// x to the power n by repeated squaring; a negative n gives 1 / x to the power -n.
double pow_int(double x, int32_t n);

// 64-bit flag words (the element state sets of the DOM).
constexpr uint64_t state_moving_bit = 0x400000;  // the DOM's STATE_MOVING
constexpr uint64_t state_copying_bit = 0x800000; // the DOM's STATE_COPYING

constexpr bool flags_intersect(uint64_t a, uint64_t b) {
    return (a & b) != 0;
}
constexpr void set_flags(uint64_t& word, uint64_t mask, bool on) {
    word = on ? (word | mask) : (word & ~mask);
}
// True when the state set says its element is being dragged (moved or copied).
constexpr bool is_drag_state(uint64_t state) {
    return flags_intersect(state, state_moving_bit | state_copying_bit);
}

// The smallest normal double marks a double field that holds no number.
constexpr double UNDEFINED_DOUBLE = 2.2250738585072014e-308;

// True unless the value is the undefined marker; a NaN counts as a number here.
constexpr bool is_defined(double value) {
    return !(value == UNDEFINED_DOUBLE);
}
// The value, or 0.0 when it is the undefined marker (a NaN comes back unchanged).
constexpr double defined_or_zero(double value) {
    return is_defined(value) ? value : 0.0;
}

} // namespace tool
