// The printf engine over its sinks, the UTF-16 scanner, integer texts and readers, the byte
// search and the run helpers.
#include "core/tool_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each char becomes one unit with no decoding, so the result is right for ASCII alone. Where char
// is signed, byte C3 would turn into unit FFC3.
std::u16string widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t u : s)
        out += u < 128 ? char(u) : '?';
    return out;
}

// Formats into a large 8-bit buffer and checks that the result counts what was written.
std::string format8(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // The engine returns the full length of the text, so the strlen check below holds while the
    // text fits in 1024 bytes and contains no zero character. Tests that cut the output or write a
    // zero call format_to_chars directly.
    size_t n = tool::vformat_to_chars(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_EQ(n, std::strlen(buffer)) << format;
    return std::string(buffer);
}

std::u16string format16(const char16_t* format, ...) {
    char16_t buffer[1024];
    va_list args;
    va_start(args, format);
    // The capacity is a number of units, not bytes; sizeof buffer would be twice the room there
    // is.
    size_t n = tool::vformat_to_wchars(buffer, 1024, format, args);
    va_end(args);
    EXPECT_EQ(n, std::char_traits<char16_t>::length(buffer));
    return std::u16string(buffer);
}

// Runs one ASCII format through the 8-bit and the UTF-16 engine with the same argument.
template <class T>
void expect_both(const char* format, T argument, const char* expected) {
    // Both the format and the expected text are widened unit by unit, so they must be ASCII. The
    // argument goes through "..." unchanged, so its type has to fit the conversion in both runs.
    EXPECT_EQ(format8(format, argument), expected) << format;
    EXPECT_EQ(format16(widen(format).c_str(), argument), widen(expected)) << format;
}

// The argument's type is a parameter because the value travels through "...", where nothing
// converts it to what the format reads. A table of "%lld" rows needs long long, and a table of
// "%f" rows needs double.
template <class T>
struct printf_case {
    const char* format;
    T argument;
    const char* expected;
};

// Precision sets the digits first, then the sign is added, then the width fills: "%6.3d" of -7
// makes 007, then -007, then two spaces. "%hx" keeps the low 16 bits, so 0x12345 prints 2345. Rows
// such as "%%" and "%q" consume no argument; the 0 is there because the table needs a value.
TEST(Printf, IntegerConversions) {
    const printf_case<int> cases[] = {
        {"%5d", 42, "   42"},
        {"%-5d|", 42, "42   |"},
        {"%05d", -42, "-0042"},
        {"%+d", 0, "+0"},
        {"% d", 5, " 5"},
        {"%+ d", 5, "+5"},
        {"%.3d", 7, "007"},
        {"%6.3d", -7, "  -007"},
        {"%06.3d", 7, "000007"},  // the zero flag fills even with a precision
        {"%-05d|", 42, "00042|"}, // the zero flag takes the fill
        {"%.0d", 0, "0"},         // at least one digit
        {"%x", 255, "ff"},
        {"%X", 255, "FF"},
        {"%#x", 255, "ff"}, // "#" has no effect
        {"%o", 8, "10"},
        {"%u", -1, "4294967295"},
        {"%+u", 5, "+5"},
        {"%hx", 0x12345, "2345"},
        {"%hu", -1, "65535"},
        {"%hd", 70000, "70000"}, // "h" narrows unsigned conversions only
        {"%ld", -5, "-5"},       // "l" is 32 bits, as the platform's long
        {"%i", INT_MIN, "-2147483648"},
        {"%c", 'x', "x"},
        {"%%", 0, "%"},
        {"%5%", 0, "%"},
        {"a%wzb", 0, "ab"}, // "w" takes the next character along
        {"%q", 0, ""},      // an unknown conversion writes nothing
        {"%", 0, ""},
    };
    for (const auto& c : cases)
        expect_both(c.format, c.argument, c.expected);
}

// LLONG_MIN has no positive counterpart in long long, so its digits can't come from a plain signed
// negation. The octal row is the longest digit text: 64 bits make 21 digits of three bits each and
// a leading 1.
TEST(Printf, SixtyFourBitConversions) {
    const printf_case<long long> cases[] = {
        {"%lld", 1LL << 40, "1099511627776"},
        {"%lld", LLONG_MIN, "-9223372036854775808"},
        {"%llx", 1LL << 40, "10000000000"},
        {"%llu", -1LL, "18446744073709551615"},   // all 20 digits
        {"%llo", -1LL, "1777777777777777777777"}, // all 22 digits
        {"%llX", 0x7FFFFFFFFFFFFFFFLL, "7FFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases)
        expect_both(c.format, c.argument, c.expected);
}

// Integer conversions on which the engine and the C library agree: no "+" or " " with
// unsigned conversions, no "0" together with "-" or a precision, no precision 0 on zero.
TEST(Printf, IntegersMatchTheCLibrary) {
    // The values include both ends of int, where the magnitude is hardest to get right, and zero,
    // which still has to print a digit.
    const int values[] = {0, 1, -1, 42, -42, 123456, INT_MAX, INT_MIN};
    // No set holds both "0" and "-", because the engine lets the zero flag win there ("%-05d" of
    // 42 is 00042) while the C library ignores it.
    const char* flag_sets[] = {"", "-", "+", " ", "0", "+0", "- ", "-+"};
    const char* widths[] = {"", "1", "7", "12"};
    const char* precisions[] = {"", ".1", ".4", ".10"};
    const char conversions[] = {'d', 'i', 'u', 'x', 'X', 'o'};
    for (char conv : conversions) {
        bool is_signed = conv == 'd' || conv == 'i';
        for (const char* flags : flag_sets) {
            bool sign_flag = std::strchr(flags, '+') || std::strchr(flags, ' ');
            // For "%+u" of 5 the engine writes +5 and the C library 5, so sign flags are compared
            // on d and i alone.
            if (!is_signed && sign_flag) continue;
            bool zero = std::strchr(flags, '0') != nullptr;
            for (const char* width : widths) {
                for (const char* precision : precisions) {
                    // With a precision the C library drops the zero flag: "%06.3d" of 7 gives
                    // three spaces and 007 there, but 000007 here.
                    if (zero && *precision) continue;
                    std::string format = std::string("%") + flags + width + precision + conv;
                    for (int v : values) {
                        char expected[64];
                        // 64 bytes are ample: the widest field is 12 characters, and the longest
                        // number, -1 in octal, has 11 digits.
                        std::snprintf(expected, sizeof expected, format.c_str(), v);
                        // ASSERT ends the whole test at the first mismatch; the message carries
                        // the generated format, which appears nowhere in the source as a literal.
                        ASSERT_EQ(format8(format.c_str(), v), expected) << format << " " << v;
                    }
                }
            }
        }
    }
}

// Stars take their arguments in format order, ahead of the value: "%*.*f" reads 8 as the width, 2
// as the precision, then the number, and fills 3.14 with four spaces.
TEST(Printf, WidthAndPrecisionFromArguments) {
    EXPECT_EQ(format8("%*d|", 5, 42), "   42|");
    EXPECT_EQ(format8("%.*d", 4, 7), "0007");
    // This differs from the C library, which reads a negative width as the "-" flag and would
    // write 42 followed by three spaces.
    EXPECT_EQ(format8("%*d|", -5, 42), "42|"); // a negative width gives no fill
    EXPECT_EQ(format8("%.*d", -3, 7), "7");    // a negative precision is absent
    EXPECT_EQ(format8("%*.*f", 8, 2, 3.14159), "    3.14");
    EXPECT_EQ(format16(u"%*d|", 5, 42), u"   42|");
}

// The string limit is the larger of precision and width: "%5.2s" may take five characters, and
// "%5.1s" takes all of "abc" and then adds two spaces. The null text ignores the precision but
// still gets the fill, 8 - 6 = 2 spaces. "%S" appears with null alone, as a real string would need
// the opposite character type in each engine.
TEST(Printf, Strings) {
    const printf_case<const char*> cases[] = {
        {"%s", "abc", "abc"},
        {"%.2s", "abcdef", "ab"},
        {"%5s", "ab", "   ab"},
        {"%-5s|", "ab", "ab   |"},
        {"%5.2s", "abcdef", "abcde"}, // the limit is the precision
                                      // raised to the width
        {"%5.1s", "abc", "  abc"},
        {"%.0s", "abc", ""},
        {"%s", nullptr, "<NULL>"},
        {"%.2s", nullptr, "<NULL>"},
        {"%8s", nullptr, "  <NULL>"},
        {"%S", nullptr, "<NULL>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format8(c.format, c.argument), c.expected) << c.format;
        // "%s" reads strings of the output's own character type, so the UTF-16 run needs a widened
        // copy. Null is kept out of widen, because a std::string can't be built from a null
        // pointer, and is passed on as null below.
        std::u16string wide = c.argument ? widen(c.argument) : u"";
        EXPECT_EQ(format16(widen(c.format).c_str(), c.argument ? wide.c_str() : nullptr),
                  widen(c.expected))
            << c.format;
    }
}

TEST(Printf, OtherWidthGoesThroughUtf8) {
    // UTF-16 into 8-bit output.
    EXPECT_EQ(format8("[%S]", u"a\u00e9\u20ac\U0001F600"),
              "[a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80]");
    // A surrogate without its partner has no UTF-8 form, so each one becomes a single '?' and the
    // text around it is kept.
    EXPECT_EQ(format8("%S", u"x\xD800y\xDC00"), "x?y?");   // lone surrogates
    EXPECT_EQ(format8("%5S|", u"\u00e9"), "   \xC3\xA9|"); // widths count output bytes
    // The limit counts output bytes. The first character needs two, so with a limit of 1 the
    // output stops there, and the "a" behind it does not move up into the free byte. With a limit
    // of 3 in the next case, 1 + 2 bytes fit exactly.
    EXPECT_EQ(format8("%.1S|", u"\u00e9a"), "|");          // a character is never cut
    EXPECT_EQ(format8("%.3S|", u"a\u00e9b"), "a\xC3\xA9|");
    EXPECT_EQ(format8("%C%C%C", int(u'A'), int(u'\u00e9'), 0xD800), "A\xC3\xA9?");
    char with_zero[4];
    // A zero given to "%C" is written and counted like other characters: a, zero and b make 3, and
    // the fourth byte is left for the terminator. format8 can't check this, since strlen would
    // stop at 1.
    EXPECT_EQ(tool::format_to_chars(with_zero, 4, "a%Cb", 0), 3u);
    EXPECT_EQ(std::string(with_zero, 3), std::string("a\0b", 3));

    // UTF-8 into UTF-16 output: whole sequences decode, bytes that start none are skipped.
    EXPECT_EQ(format16(u"[%S]", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              u"[a\u00e9\u20ac\U0001F600]");
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" would
    // become part of \xFF. The closing C3 announces a second byte that isn't there, so it is
    // dropped.
    EXPECT_EQ(format16(u"%S", "a\xFF"
                              "b\xC3"),
              u"ab");
    EXPECT_EQ(format16(u"%S", "\xC0\xAF"
                              "c\xED\xA0\x80"),
              u"c"); // overlong, surrogate
    // Here the width counts UTF-16 units: the two input bytes decode to one unit, which leaves
    // three spaces.
    EXPECT_EQ(format16(u"%-4S|", "\xC3\xA9"), u"\u00e9   |");
    // "%C" gets a single byte in the UTF-16 engine. E9 alone is an incomplete sequence and becomes
    // '?', whereas in a "%S" string such bytes are skipped.
    EXPECT_EQ(format16(u"%C%C", 'A', 0xE9), u"A?");
    EXPECT_EQ(format16(u"%c", 0x263A), u"\u263A");
}

// Exact halves show the rounding: 2.125 and 2.5 are stored exactly and go up to 2.13 and 3, where
// rounding halves to even would give 2.12 and 2. The e and g conversions write the same fixed
// notation as f. Infinity and NaN ignore the precision, and their fill is spaces even with the
// zero flag.
TEST(Printf, FloatsAreFixedWithHalvesUp) {
    const printf_case<double> cases[] = {
        {"%.2f", 2.125, "2.13"},
        {"%.0f", 2.5, "3"},
        {"%.0f", 0.5, "1"},
        {"%f", 1.0, "1.000000"},
        {"%.20f", 0.1, "0.1000000000000000"}, // precision at most 16
        {"%.16f", 1.0 / 3, "0.3333333333333333"},
        {"%e", 1e10, "10000000000.000000"},
        {"%E", 1.5, "1.500000"},
        {"%g", 0.0001, "0.000100"},
        {"%.3G", 1e20, "100000000000000000000.000"},
        {"%.2f", -0.001, "-0.00"},
        {"%.1f", 0.95, "0.9"},  // 0.95 is stored just below the half
        {"%.1f", 9.96, "10.0"}, // the carry reaches the integer part
        {"%08.3f", -3.14159, "-003.142"},
        {"%-8.2f|", 3.14159, "3.14    |"},
        {"%+.1f", 2.0, "+2.0"},
        {"% .1f", 2.0, " 2.0"},
        {"%5.0f", 3.0, "    3"}, // no point is written, none is counted
        {"%.0f", 18446744073709551616.0, "18446744073709551616"},
        {"%.0f", 1e22, "10000000000000000000000"},
        {"%f", INFINITY, "inf"},
        {"%5f", -INFINITY, " -inf"},
        {"%05f", NAN, "  nan"},
        {"%Lf", 1.25, "1.250000"}, // "L" still reads a double
    };
    for (const auto& c : cases)
        expect_both(c.format, c.argument, c.expected);
}

// These values are whole numbers above 64 bits, so the digits can't pass through a 64-bit integer.
// With no fraction there is nothing to round, and the C library's different handling of halves
// does not disturb the comparison.
TEST(Printf, LargeFloatsHaveExactDigits) {
    const double values[] = {1e300, DBL_MAX, 123456789012345678901234567890.0, 0x1p64 * 3};
    for (double v : values) {
        // DBL_MAX has 309 digits before the point, so the text takes 311 characters and a
        // terminator.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.1f", v);
        EXPECT_EQ(format8("%.1f", v), expected);
    }
}

// The text has no 0x and no leading zeros. The second value has its top bit set and would show a
// sign if it were treated as signed; it needs 64-bit pointers to keep all its digits.
TEST(Printf, PointersAreUnsignedHex) {
    EXPECT_EQ(format8("%p", reinterpret_cast<void*>(0xdeadbeefu)), "deadbeef");
    EXPECT_EQ(format8("%p", reinterpret_cast<void*>(uintptr_t(0xffff800000001234ull))),
              "ffff800000001234");
    EXPECT_EQ(format8("%10p|", reinterpret_cast<void*>(0xabcu)), "       abc|");
    EXPECT_EQ(format16(u"%p", reinterpret_cast<void*>(0x1Fu)), u"1f");
}

TEST(Printf, CountStoredByN) {
    int n32 = -1;
    short n16 = -1;
    // Starting from -1 sets all 64 bits, so the variable equals 6 afterwards only if the upper
    // half was written too.
    long long n64 = -1;
    EXPECT_EQ(format8("ab%ncd%hnef%lln", &n32, &n16, &n64), "abcdef");
    EXPECT_EQ(n32, 2);
    EXPECT_EQ(n16, 4);
    EXPECT_EQ(n64, 6); // "ll" clears the upper half
    int wide = 0;
    // The count is in output units, not input bytes: one for the accented letter and two for 42.
    EXPECT_EQ(format16(u"\u00e9%d%n", 42, &wide), u"\u00e942");
    EXPECT_EQ(wide, 3);
}

// The capacity includes the terminator, so 7 holds all six digits and 6 holds five. The returned
// length stays 6 in each row, which lets a caller see that the text was cut.
TEST(Printf, CapacityTruncatesButCountsEverything) {
    struct row {
        size_t capacity;
        size_t terminator_at;
        const char* stored;
    };
    const row rows[] = {
        {8, 6, "123456"}, {7, 6, "123456"}, {6, 5, "12345"}, {4, 3, "123"}, {1, 0, ""},
    };
    for (const row& r : rows) {
        char buffer[16];
        // The '#' fill makes stray writes visible: the byte at index capacity must still hold it.
        // The largest capacity is 8, so that index stays inside the buffer.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(tool::format_to_chars(buffer, r.capacity, "%d", 123456), 6u);
        EXPECT_EQ(buffer[r.terminator_at], 0) << r.capacity;
        EXPECT_STREQ(buffer, r.stored);
        EXPECT_EQ(buffer[r.capacity], '#') << "wrote past capacity " << r.capacity;
    }
    // With capacity 0 not even a terminator is stored, yet the full 13 characters of "this and
    // that" are counted.
    char untouched = '#';
    EXPECT_EQ(tool::format_to_chars(&untouched, 0, "%s and %s", "this", "that"), 13u);
    EXPECT_EQ(untouched, '#');

    char16_t wide[4];
    // The text is nine spaces and a 5. Three spaces fit before the terminator, so the digit itself
    // is cut off.
    EXPECT_EQ(tool::format_to_wchars(wide, 4, u"%10d", 5), 10u);
    EXPECT_EQ(std::u16string(wide), u"   ");
    // Large fills past the capacity are counted without being written.
    EXPECT_EQ(tool::format_to_chars(nullptr, 0, "%2000000000d", 1), 2000000000u);
}

// A stream that takes the first `room` characters and refuses the rest.
template <class C, class Base>
struct limited_stream : Base {
    std::basic_string<C> taken;
    size_t offered = 0;
    size_t room;
    explicit limited_stream(size_t r) : room(r) {}
    // Refused characters are counted in offered as well, so a test can tell whether the engine
    // goes on after a refusal.
    bool put_char(C ch) override {
        ++offered;
        if (taken.size() >= room) return false;
        taken += ch;
        return true;
    }
};

size_t print_to(tool::char_output& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The 0 does not limit a stream sink: the test below gets eight characters through this call.
    size_t n = tool::printf_engine(tool::sink_char_stream, &out, 0, format, args);
    va_end(args);
    return n;
}

size_t print_to(tool::wchar_output& out, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = tool::printf_engine(tool::sink_wchar_stream, &out, 99, format, args);
    va_end(args);
    return n;
}

TEST(Printf, StreamSinksCountAcceptedCharacters) {
    limited_stream<char, tool::char_output> narrow_out(100);
    EXPECT_EQ(print_to(narrow_out, "%s=%04x", "key", 0xbeef), 8u);
    EXPECT_EQ(narrow_out.taken, "key=beef");

    limited_stream<char16_t, tool::wchar_output> wide_out(3);
    int seen = 0;
    // A refusal does not stop the engine. It offers all five letters and the "!", six in total,
    // but the result and "%n" count the three that were accepted.
    EXPECT_EQ(print_to(wide_out, u"%s%n!", u"abcde", &seen), 3u);
    EXPECT_EQ(wide_out.taken, u"abc");
    EXPECT_EQ(wide_out.offered, 6u);
    EXPECT_EQ(seen, 3);
}

// Records every field the scanner delivers as "i:", "d:" or "s:" and the value.
struct recorder : tool::scan_receiver {
    std::vector<std::string> fields;
    // The run comes with a count, so the string is built from both and does not depend on a
    // terminator.
    void take_string(const char16_t* units, size_t count) override {
        fields.push_back("s:" + narrow(std::u16string(units, count)));
    }
    void take_double(double value) override {
        char text[64];
        // 17 significant digits tell any two doubles apart, which makes it visible when a value
        // has passed through single precision.
        std::snprintf(text, sizeof text, "d:%.17g", value);
        fields.push_back(text);
    }
    void take_int(int32_t value) override { fields.push_back("i:" + std::to_string(value)); }
};

// fields lists the deliveries in order, and rest is the input left unread. Checking both shows
// where a scan stopped as well as what it produced.
struct scan_case {
    const char16_t* input;
    const char16_t* format;
    std::vector<std::string> fields;
    const char16_t* rest;
};

void expect_scan(const scan_case& c) {
    std::u16string input(c.input);
    tool::wchars_scan_source source(input.data(), input.size());
    recorder r;
    tool::wscanf_engine(source, r, c.format);
    std::string where = narrow(c.input) + " with " + narrow(c.format);
    EXPECT_EQ(r.fields, c.fields) << where;
    EXPECT_EQ(std::u16string(source.rest(), source.rest_count()), c.rest) << where;
}

// Input is consumed as far as it matches: "5 6" with "%d %p %d" delivers 5, skips the blank, and
// stops at the unknown "%p" with 6 unread. "%n" delivers the units consumed so far, blanks and
// suppressed fields included, hence 3 and then 7 for "abc def". White space after the last field
// stays unless the format asks for it.
TEST(Scanf, Fields) {
    const scan_case cases[] = {
        {u"12 abc 3.5", u"%d %s %f", {"i:12", "s:abc", "d:3.5"}, u""},
        {u"1 2", u"%*d %d", {"i:2"}, u""},
        {u"12345", u"%3d", {"i:123"}, u"45"},
        {u"12abc", u"%d %s", {"i:12", "s:abc"}, u""},
        {u"  7  ", u"%d", {"i:7"}, u"  "},
        {u"1\u30002", u"%d%d", {"i:1", "i:2"}, u""},
        {u"abcdef", u"%3s%s", {"s:abc", "s:def"}, u""},
        {u"x=5;", u"x=%d;", {"i:5"}, u""},
        {u"y=5", u"x=%d", {}, u"y=5"},
        {u"%5", u"%%%d", {"i:5"}, u""},
        {u"5 6", u"%d %p %d", {"i:5"}, u"6"},
        {u"", u"%d", {}, u""},
        {u"   ", u"%s", {}, u""},
        {u"abc def", u"%s%n %s%n", {"s:abc", "i:3", "s:def", "i:7"}, u""},
        {u"abc", u"%*s%n", {"i:3"}, u""},
    };
    for (const scan_case& c : cases)
        expect_scan(c);
}

// Prefixes depend on the conversion: "%d" reads 0 from "0x1A" and leaves x1A, "%i" reads 26. A
// leading 0 makes "%i" octal, so "09" stops before the 9. "%hd" keeps 16 bits, 70000 - 65536 =
// 4464, but a following "l" cancels that. Too large values saturate at INT_MAX. A sign with no
// digits behind it delivers nothing, yet is consumed.
TEST(Scanf, Integers) {
    const scan_case cases[] = {
        {u"0x1A", u"%i", {"i:26"}, u""},
        {u"0x1A", u"%d", {"i:0"}, u"x1A"},
        {u"0x1A", u"%dx%x", {"i:0", "i:26"}, u""},
        {u"017", u"%i", {"i:15"}, u""},
        {u"-0x10", u"%i", {"i:-16"}, u""},
        {u"09", u"%i", {"i:0"}, u"9"},
        {u"ff", u"%x", {"i:255"}, u""},
        {u"0XfF", u"%X", {"i:255"}, u""},
        {u"777", u"%o", {"i:511"}, u""},
        {u"-1", u"%u", {"i:-1"}, u""},
        {u"70000", u"%hd", {"i:4464"}, u""},
        {u"70000", u"%hld", {"i:70000"}, u""},
        {u"99999999999", u"%d", {"i:2147483647"}, u""},
        {u"5", u"%0d", {}, u"5"},
        {u"-", u"%d", {}, u""},
        {u"+x", u"%d", {}, u"x"},
        {u"abc", u"%d", {}, u"abc"},
    };
    for (const scan_case& c : cases)
        expect_scan(c);
}

TEST(Scanf, IntegerWidthIsCappedAt512) {
    std::u16string digits(600, u'1');
    tool::wchars_scan_source source(digits.data(), digits.size());
    recorder r;
    tool::wscanf_engine(source, r, u"%1000d");
    EXPECT_EQ(r.fields, std::vector<std::string>{"i:2147483647"});
    // 512 of the 600 digits are read despite the width of 1000, which leaves 88.
    EXPECT_EQ(source.rest_count(), 88u);
}

// "%f" rounds to single precision, so 0.1 comes back changed and 1e40 overflows to infinity; "l"
// or "L" keeps the double. "%N" lets the text decide: 42 arrives as an integer, while a point or
// an exponent, as in 1e2, makes it a double. A lone "." is consumed without delivering a field.
TEST(Scanf, Numbers) {
    const scan_case cases[] = {
        {u"3.5", u"%lf", {"d:3.5"}, u""},
        {u"0.1", u"%lf", {"d:0.10000000000000001"}, u""},
        {u"0.1", u"%f", {"d:0.10000000149011612"}, u""}, // through single precision
        {u"0.1", u"%Lg", {"d:0.10000000000000001"}, u""},
        {u"1e3", u"%e", {"d:1000"}, u""},
        {u"-2.5E-1x", u"%G", {"d:-0.25"}, u"x"},
        {u".5", u"%lf", {"d:0.5"}, u""},
        {u"1e40", u"%f", {"d:inf"}, u""},
        {u"12345", u"%3lf", {"d:123"}, u"45"},
        {u"42", u"%N", {"i:42"}, u""},
        {u"4.5", u"%N", {"d:4.5"}, u""},
        {u"1e2", u"%N", {"d:100"}, u""},
        {u".", u"%f", {}, u""},
        {u"e5", u"%f", {}, u"e5"},
    };
    for (const scan_case& c : cases)
        expect_scan(c);
}

// "%c" takes white space as data and delivers a shorter run if the input ends early. In a set, "]"
// in first place is a member, and "-" is literal at either end. The reversed range z-a stands for
// its three characters. A unit beyond ASCII does not match even when listed in the set, but an
// inverted set accepts it.
TEST(Scanf, CharactersAndSets) {
    const scan_case cases[] = {
        {u"a b", u"%c%c%c", {"s:a", "s: ", "s:b"}, u""},
        {u" x", u"%c", {"s: "}, u"x"},
        {u"ab cd", u"%3c", {"s:ab "}, u"cd"},
        {u"ab", u"%5c%d", {"s:ab"}, u""},
        {u"abc123", u"%[a-z]%d", {"s:abc", "i:123"}, u""},
        {u"ab1", u"%[^0-9]", {"s:ab"}, u"1"},
        {u"]x]y", u"%[]x]", {"s:]x]"}, u"y"},
        {u"a-b", u"%[a-]", {"s:a-"}, u"b"},
        {u"-ab", u"%[-a]", {"s:-a"}, u"b"},
        {u"-azb", u"%[z-a]", {"s:-az"}, u"b"},
        {u"\u65e5\u672ca", u"%[^a]", {"s:??"}, u"a"},
        {u"\u65e5", u"%[\u65e5]", {}, u"\u65e5"},
        {u"abc", u"%2[a-z]", {"s:ab"}, u"c"},
        {u" ab", u"%[a-z]", {}, u" ab"}, // sets do not skip white space
        {u"abc", u"%[a-z", {}, u"abc"},  // no closing bracket
    };
    for (const scan_case& c : cases)
        expect_scan(c);
}

TEST(Scanf, LongWordIsCappedAt65535) {
    std::u16string word(70000, u'w');
    tool::wchars_scan_source source(word.data(), word.size());
    // Storing the length alone is enough here; the receiver's other two methods must still be
    // defined for the type to be usable.
    struct length_recorder : tool::scan_receiver {
        size_t length = 0;
        void take_string(const char16_t*, size_t count) override { length = count; }
        void take_double(double) override {}
        void take_int(int32_t) override {}
    } r;
    tool::wscanf_engine(source, r, u"%s");
    EXPECT_EQ(r.length, 65535u);
    EXPECT_EQ(source.rest_count(), 70000u - 65535u);
}

// INT64_MIN is the row to watch: its magnitude is one more than INT64_MAX, so negating it as
// int64_t would overflow.
TEST(Integers, DecimalText) {
    struct row {
        int64_t value;
        const char16_t* text;
    };
    const row rows[] = {
        {0, u"0"},
        {-1, u"-1"},
        {1234567890123LL, u"1234567890123"},
        {INT64_MAX, u"9223372036854775807"},
        {INT64_MIN, u"-9223372036854775808"},
    };
    for (const row& c : rows) {
        tool::decimal_text t = tool::int64_to_decimal(c.value);
        EXPECT_EQ(std::u16string(t.c_str()), c.text);
        EXPECT_EQ(t.length, std::char_traits<char16_t>::length(c.text));
    }
}

// count goes in as the length of the run and comes out as the units consumed, skipped blanks
// included: "  42abc" gives 2 + 2 = 4. On failure it keeps its old value, as "abc" with 3 shows. A
// minus sign is a failure, not a wrapped value.
TEST(Integers, ParseUnsigned) {
    struct row {
        const char16_t* text;
        bool ok;
        uint32_t value;
        size_t count;
    };
    const row rows[] = {
        {u"  42abc", true, 42, 4},
        {u"7", true, 7, 1},
        {u"\u300012", true, 12, 3},
        {u"4294967295", true, 4294967295u, 10},
        {u"4294967296", true, 4294967295u, 10}, // saturates instead of wrapping
        {u"abc", false, 0, 3},
        {u"   ", false, 0, 3},
        {u"-5", false, 0, 2},
        {u"", false, 0, 0},
    };
    for (const row& c : rows) {
        size_t count = std::char_traits<char16_t>::length(c.text);
        uint32_t value = 0;
        EXPECT_EQ(tool::parse_uint_wchars(c.text, count, value), c.ok) << narrow(c.text);
        EXPECT_EQ(value, c.value) << narrow(c.text);
        EXPECT_EQ(count, c.count) << narrow(c.text);
    }
    // Only the run is read, not what follows it.
    size_t count = 2;
    uint32_t value = 0;
    EXPECT_TRUE(tool::parse_uint_wchars(u"123", count, value));
    EXPECT_EQ(value, 12u);
}

// On success start moves past the leading blanks and the sign, and count covers what was read from
// there: " -12x" gives start 2 and count 2. Blanks after the sign count as part of the run, so "-
// 5" gives start 1 and count 2. On failure both stay as they were. Values out of range saturate at
// the end their sign points to, and all their digits are still consumed.
TEST(Integers, ParseSigned) {
    struct row {
        const char16_t* text;
        bool ok;
        int64_t value;
        size_t start; // where the run starts afterwards
        size_t count;
    };
    const row rows[] = {
        {u" -12x", true, -12, 2, 2},
        {u"+7", true, 7, 1, 1},
        {u"- 5", true, -5, 1, 2},
        {u"3000000000", true, 3000000000LL, 0, 10},
        {u"9223372036854775807", true, INT64_MAX, 0, 19},
        {u"9223372036854775808", true, INT64_MAX, 0, 19},
        {u"-9223372036854775808", true, INT64_MIN, 1, 19},
        {u"-99999999999999999999", true, INT64_MIN, 1, 20},
        {u"   ", false, 0, 0, 3},
        {u"-", false, 0, 0, 1},
        {u"x", false, 0, 0, 1},
    };
    for (const row& c : rows) {
        const char16_t* start = c.text;
        size_t count = std::char_traits<char16_t>::length(c.text);
        int64_t value = 0;
        EXPECT_EQ(tool::parse_int64_wchars(start, count, value), c.ok) << narrow(c.text);
        EXPECT_EQ(value, c.value) << narrow(c.text);
        EXPECT_EQ(size_t(start - c.text), c.start) << narrow(c.text);
        EXPECT_EQ(count, c.count) << narrow(c.text);
    }
}

// Several rows break off a partial match that overlaps the real one: in "abababc" four bytes of
// "ababc" match at 0, and the search must resume early enough to find 2. Sizes are explicit, so
// zero bytes are ordinary data. An empty needle is not found, unlike with strstr, which returns
// the start.
TEST(Bytes, FindBytes) {
    struct row {
        std::string haystack;
        std::string needle;
        int expected; // -1: not found
    };
    const row rows[] = {
        {"hello world", "world", 6},
        {"abc", "c", 2},
        {"abc", "abc", 0},
        {"abc", "abcd", -1},
        {"abc", "x", -1},
        {"aaab", "aab", 1},
        {"abababc", "ababc", 2},
        {"xyzxyzxyq", "xyq", 6},
        {"<html><svg", "<svg", 6},
        {std::string("a\0b\0c", 5), std::string("\0c", 2), 3},
        {"", "a", -1},
        {"abc", "", -1},
    };
    for (const row& c : rows) {
        const void* found = tool::find_bytes(c.haystack.data(), c.haystack.size(), c.needle.data(),
                                             c.needle.size());
        int at = found ? int(static_cast<const char*>(found) - c.haystack.data()) : -1;
        EXPECT_EQ(at, c.expected) << c.haystack << " / " << c.needle;
    }
}

// Trimming moves the start and shortens the length, and the text itself, here literals, is not
// written to. A run of blanks alone ends with length 0.
TEST(Runs, TrimAndLastChar) {
    struct row {
        const char* text;
        const char* trimmed;
    };
    const row rows[] = {
        {"  ab \t\n", "ab"}, {"   ", ""}, {"", ""}, {"a", "a"}, {"\vx y\f\r", "x y"},
    };
    for (const row& c : rows) {
        const char* start = c.text;
        size_t length = std::strlen(c.text);
        tool::chars_trim(start, length);
        EXPECT_EQ(std::string(start, length), c.trimmed) << '"' << c.text << '"';
    }
    // The length decides which character is last, not the terminator, so length 2 of "abc" gives
    // b. An empty run yields 0 instead of reading the unit before the start.
    EXPECT_EQ(tool::wchars_last_char(u"abc", 3), u'c');
    EXPECT_EQ(tool::wchars_last_char(u"abc", 2), u'b');
    EXPECT_EQ(tool::wchars_last_char(u"abc", 0), 0);
}

} // namespace
