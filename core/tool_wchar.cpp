// UTF-16 string length, integer and floating-point readers and the white-space test.
#include "core/tool_wchar.h"

#include <cerrno>
#include <cstdint>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace tool {

namespace {

// The value of an ASCII digit or letter as a digit, or 36 for any other unit.
int digit_value(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'z') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'Z') return unit - u'A' + 10;
    return 36;
}

// What the shared part of the integer readers found.
struct integer_text {
    uint64_t magnitude = 0; // saturated at UINT64_MAX
    bool negative = false;
    bool overflow = false; // the digits did not fit in 64 bits
    bool any_digit = false;
};

// Reads white space, a sign, an optional base prefix and the digits of an integer.
integer_text read_integer(const char16_t* text, const char16_t** end, int base) {
    integer_text result;
    const char16_t* p = text;
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        if (end) *end = text;
        return result;
    }
    while (iswspace(*p))
        ++p;
    if (*p == u'-' || *p == u'+') {
        result.negative = *p == u'-';
        ++p;
    }
    // "0x" is a prefix only when a hexadecimal digit follows; otherwise the "0" is the number.
    bool hex_prefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digit_value(p[2]) < 16;
    if (base == 0) base = hex_prefix ? 16 : p[0] == u'0' ? 8 : 10;
    if (base == 16 && hex_prefix) p += 2;
    for (int d; (d = digit_value(*p)) < base; ++p) {
        result.any_digit = true;
        if (result.overflow) continue;
        if (result.magnitude > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) {
            result.overflow = true;
            result.magnitude = UINT64_MAX;
            continue;
        }
        result.magnitude = result.magnitude * uint64_t(base) + uint64_t(d);
    }
    if (end) *end = result.any_digit ? p : text;
    return result;
}

// The signed value of the text limited to [-(max + 1), max].
int64_t signed_within(const integer_text& t, uint64_t max) {
    uint64_t limit = t.negative ? max + 1 : max;
    if (t.overflow || t.magnitude > limit) {
        errno = ERANGE;
        return t.negative ? -int64_t(max) - 1 : int64_t(max);
    }
    return t.negative ? int64_t(0 - t.magnitude) : int64_t(t.magnitude);
}

locale_t c_locale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// ASCII characters that can belong to a number strtod reads, "nan(...)" included.
bool is_number_char(char16_t unit) {
    return digit_value(unit) < 36 || unit == u'.' || unit == u'+' || unit == u'-' || unit == u'(' ||
           unit == u')' || unit == u'_';
}

} // namespace

size_t wcslen(const char16_t* text) {
    const char16_t* p = text;
    while (*p)
        ++p;
    return size_t(p - text);
}

int32_t wcstol(const char16_t* text, const char16_t** end, int base) {
    return int32_t(signed_within(read_integer(text, end, base), INT32_MAX));
}

int64_t wcstoll(const char16_t* text, const char16_t** end, int base) {
    return signed_within(read_integer(text, end, base), INT64_MAX);
}

uint32_t wcstoul(const char16_t* text, const char16_t** end, int base) {
    integer_text t = read_integer(text, end, base);
    if (t.overflow || t.magnitude > UINT32_MAX) {
        errno = ERANGE;
        return UINT32_MAX;
    }
    uint32_t value = uint32_t(t.magnitude);
    return t.negative ? 0u - value : value;
}

double wcstod(const char16_t* text, const char16_t** end) {
    const char16_t* start = text;
    while (iswspace(*start))
        ++start;
    // Copy the ASCII run that may hold the number; the number cannot reach past it.
    size_t length = 0;
    while (is_number_char(start[length]))
        ++length;
    char small[128];
    std::string large;
    char* ascii = small;
    if (length >= sizeof small) {
        large.resize(length);
        ascii = &large[0];
    }
    for (size_t i = 0; i < length; ++i)
        ascii[i] = char(start[i]);
    ascii[length] = 0;
    char* ascii_end = ascii;
    double value = strtod_l(ascii, &ascii_end, c_locale());
    if (end) *end = ascii_end == ascii ? text : start + (ascii_end - ascii);
    return value;
}

bool iswspace(char16_t unit) {
    if (unit <= 0xFF) return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0xA0;
    switch (unit) {
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return unit >= 0x2000 && unit <= 0x200A;
    }
}

} // namespace tool
