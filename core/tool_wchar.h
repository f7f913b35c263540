// Locale-independent UTF-16 forms of the C library's wide string, number and white-space
// functions (the C library's own work on 32-bit wchar_t and cannot read engine text).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tool {

// Number of units before the terminating zero.
size_t wcslen(const char16_t* text);

// The C library's wcstol, wcstoul and wcstoll with the integer widths of the engine's platform
// (long is 32 bits). They skip leading white space (iswspace below), take one "+" or "-", and
// read digits of the base (2 to 36; base 0 picks 16 after "0x" or "0X", 8 after "0", else 10;
// base 16 also accepts the "0x" prefix). Digits are ASCII letters and figures only. The end
// pointer, when given, receives the unit after the last digit, or the text itself when no
// digit was read. A value out of range saturates (wcstol to INT32_MIN/INT32_MAX, wcstoul to
// UINT32_MAX, wcstoll to INT64_MIN/INT64_MAX) and sets errno to ERANGE; an unsupported base
// reads nothing and sets errno to EINVAL. wcstoul negates a "-" number in unsigned arithmetic.
int32_t wcstol(const char16_t* text, const char16_t** end, int base);
uint32_t wcstoul(const char16_t* text, const char16_t** end, int base);
int64_t wcstoll(const char16_t* text, const char16_t** end, int base);

// The C library's wcstod in the "C" locale, correctly rounded: leading white space, then a
// decimal or hexadecimal number with optional exponent, "inf", "infinity" or "nan". The end
// pointer is set as for wcstol. Out-of-range results set errno to ERANGE as strtod does.
double wcstod(const char16_t* text, const char16_t** end);

// White space of the Windows C runtime for the units up to U+00FF (U+0009 to U+000D, U+0020 and
// U+00A0; not U+0085), and the Unicode space, line and paragraph separators above it: U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool iswspace(char16_t unit);

} // namespace tool
