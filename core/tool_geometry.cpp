// Keypad anchoring of rectangles, the integer square root and power, and double-to-integer
// conversions.
#include "core/tool_geometry.h"

#include <cmath>
#include <cstdint>

namespace gool {

namespace {

// Where each keypad number sits on an axis: at the low edge, the centre or the high edge.
enum axis_place : int8_t { at_low, at_centre, at_high };

struct keypad_place {
    axis_place x, y;
};

// Rows for keypad numbers 1 to 9.
constexpr keypad_place keypad_places[9] = {
    {at_low, at_high},   {at_centre, at_high},   {at_high, at_high},
    {at_low, at_centre}, {at_centre, at_centre}, {at_high, at_centre},
    {at_low, at_low},    {at_centre, at_low},    {at_high, at_low},
};

bool is_keypad(int n) {
    return n >= 1 && n <= 9;
}

int32_t wrap(int64_t v) {
    return static_cast<int32_t>(uint32_t(v));
}

int32_t anchor_on_axis(axis_place place, int32_t low, int32_t high) {
    switch (place) {
    case at_low:
        return low;
    case at_centre:
        return wrap((int64_t(low) + high) / 2);
    case at_high:
        return high;
    }
    return low;
}

// The new low edge that puts the anchor of an extent of `length` pixels on `target`.
int32_t aligned_low(axis_place place, int32_t target, int64_t length) {
    switch (place) {
    case at_low:
        return target;
    case at_centre:
        return wrap(target - length / 2);
    case at_high:
        return wrap(target - (length - 1));
    }
    return target;
}

} // namespace

point rect::anchor_point(int n) const {
    if (!is_keypad(n)) return point(0, 0);
    const keypad_place& place = keypad_places[n - 1];
    return point(anchor_on_axis(place.x, left, right), anchor_on_axis(place.y, top, bottom));
}

void rect::align_to_point(int n, const point& p) {
    if (!is_keypad(n)) return;
    const keypad_place& place = keypad_places[n - 1];
    int64_t w = int64_t(right) - left + 1;
    int64_t h = int64_t(bottom) - top + 1;
    int32_t new_left = aligned_low(place.x, p.x, w);
    int32_t new_top = aligned_low(place.y, p.y, h);
    offset(wrap(int64_t(new_left) - left), wrap(int64_t(new_top) - top));
}

void rect::fit_into(const rect& bounds) {
    if (width() > bounds.width()) right = wrap(int64_t(left) + bounds.width() - 1);
    if (height() > bounds.height()) bottom = wrap(int64_t(top) + bounds.height() - 1);
    int32_t new_left = left;
    if (left < bounds.left)
        new_left = bounds.left;
    else if (right > bounds.right)
        new_left = wrap(int64_t(left) - (int64_t(right) - bounds.right));
    int32_t new_top = top;
    if (top < bounds.top)
        new_top = bounds.top;
    else if (bottom > bounds.bottom)
        new_top = wrap(int64_t(top) - (int64_t(bottom) - bounds.bottom));
    offset(wrap(int64_t(new_left) - left), wrap(int64_t(new_top) - top));
}

} // namespace gool

namespace tool {

int32_t isqrt(int32_t value) {
    if (value < 1) return 0;
    uint32_t rest = uint32_t(value);
    uint32_t root = 0;
    uint32_t bit = 1u << 30; // the highest power of four a 32-bit value can hold
    while (bit > rest)
        bit >>= 2;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return int32_t(root);
}

double pow_int(double x, int32_t n) {
    // The magnitude of n as unsigned, so that the most negative n does not overflow.
    uint32_t e = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    double result = 1.0;
    double base = x;
    while (e != 0) {
        if (e & 1) result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

int32_t saturate_to_int32(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return int32_t(d);
}

int32_t wrap_to_int32(double d) {
    if (!std::isfinite(d)) return 0;
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

} // namespace tool
