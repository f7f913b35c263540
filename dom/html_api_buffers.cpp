// The rings of result buffers through which the API hands text to the host, and the number
// reader that sits with them.
#include "dom/html_writer.h"

#include <cctype>
#include <cmath>

namespace html {

namespace {

constexpr int ring_size = 16;

// A ring of buffers with its index, one per thread and kind (with one ring for the process,
// another thread's calls could empty a buffer whose text the host is still reading); created
// on the thread's first use, freed when the thread ends. Emptying a buffer keeps its storage.
template <class T>
struct buffer_ring {
    int index = ring_size - 1;
    tool::array<T> buffers[ring_size];

    tool::array<T>* next() {
        index = (index + 1) % ring_size;
        buffers[index].set_size(0);
        return &buffers[index];
    }
};

} // namespace

tool::array<uint8_t>* next_api_byte_buffer() {
    thread_local buffer_ring<uint8_t> ring;
    return ring.next();
}

tool::array<char16_t>* next_api_string_buffer() {
    thread_local buffer_ring<char16_t> ring;
    return ring.next();
}

} // namespace html

namespace tool {

namespace {

// Digits beyond these add nothing a double can hold; later integer digits only scale.
constexpr int significant_digits = 19;
// Exponents are read up to this magnitude; beyond it every result is 0 or infinity anyway.
constexpr int exponent_cap = 100000;

// 10 to the magnitude of the exponent, by squaring: 10, 100, 10000, ... for the set bits.
double power_of_ten(int magnitude) {
    double result = 1.0;
    double square = 10.0;
    while (magnitude) {
        if (magnitude & 1) result *= square;
        square *= square;
        magnitude >>= 1;
    }
    return result;
}

} // namespace

double str_to_double(const char* text, const char** end) {
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    double value = 0.0;
    int exponent = 0;
    int digits = 0, used = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (used < significant_digits && (used > 0 || *p != '0')) {
            value = value * 10.0 + (*p - '0');
            ++used;
        } else if (used >= significant_digits) {
            ++exponent;
        }
    }
    if (*p == '.') {
        const char* dot = p++;
        int fraction_digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++fraction_digits) {
            if (used < significant_digits) {
                value = value * 10.0 + (*p - '0');
                if (used > 0 || *p != '0') ++used;
                --exponent;
            }
        }
        digits += fraction_digits;
        if (fraction_digits == 0 && digits == 0) p = dot;
    }
    if (digits == 0) {
        if (end) *end = p;
        return 0.0;
    }
    if (negative) value = -value;

    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negative_exponent = false;
        if (*q == '+' || *q == '-') negative_exponent = *q++ == '-';
        if (*q >= '0' && *q <= '9') {
            int read = 0;
            for (; *q >= '0' && *q <= '9'; ++q)
                if (read < exponent_cap) read = read * 10 + (*q - '0');
            exponent += negative_exponent ? -read : read;
            p = q;
        }
    }
    if (end) *end = p;

    if (value == 0.0) return value;
    // Out of range: infinity or zero, each with the number's sign.
    if (exponent > 1024) return negative ? -HUGE_VAL : HUGE_VAL;
    if (exponent < -1021 - significant_digits) return negative ? -0.0 : 0.0;
    if (exponent >= 0) return value * power_of_ten(exponent);
    // Very small results are divided in two steps so that the divisor stays finite.
    int magnitude = -exponent;
    if (magnitude > 300) {
        value /= power_of_ten(300);
        magnitude -= 300;
    }
    return value / power_of_ten(magnitude);
}

} // namespace tool
