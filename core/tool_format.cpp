// The printf-style engine over its four sinks, the UTF-16 scanf-style reader, the integer
// texts and readers, the Horspool byte search and the small run helpers.
#include "core/tool_format.h"

#include "core/tool_utf.h"
#include "core/tool_wchar.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace tool {

namespace {

// ---------------------------------------------------------------------------------------------
// UTF-8, the ANSI code page of this platform, for "%C" and "%S" of the other width, through the
// foundation's codec.

// Calls f(units, count) for each character of a UTF-16 string converted to UTF-8, until f
// answers false: a surrogate pair as one 4-byte sequence, a lone surrogate as "?".
template <class F>
void each_as_utf8(const char16_t* s, F f) {
    uint8_t bytes[4];
    for (; *s; ++s) {
        uint32_t u = *s;
        // Reading s[1] stays inside the string: *s is not zero here, so the next unit is at worst
        // the terminating zero, which is no low surrogate. The pair's second half is consumed with
        // the first, so the loop goes on behind the pair.
        if (is_high_surrogate(u) && is_low_surrogate(s[1]))
            u = surrogate_pair_code_point(u, *++s);
        else if (is_surrogate(u))
            u = '?';
        size_t n = size_t(utf8_encode(u, bytes));
        if (!f(reinterpret_cast<const char*>(bytes), n)) return;
    }
}

// Calls f(units, count) for each character of a UTF-8 string converted to UTF-16, until f
// answers false: whole sequences decoded (above U+FFFF as a surrogate pair), a byte that
// starts no well-formed sequence skipped.
template <class F>
void each_as_utf16(const char* text, F f) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    char16_t units[2];
    while (*s) {
        if (*s < 0x80) {
            units[0] = *s++;
            if (!f(units, 1)) return;
            continue;
        }
        // A sequence is at most four bytes; none reaches past the terminating zero.
        size_t available = strnlen(reinterpret_cast<const char*>(s), 4);
        utf8_sequence sequence = utf8_read_sequence(s, available);
        // Only one byte is dropped, not the length the decoder reports, so a well-formed character
        // that follows a damaged one is still found.
        if (sequence.form != utf8_form::scalar) {
            ++s;
            continue;
        }
        s += sequence.length;
        uint32_t cp = sequence.code_point;
        size_t n = 1;
        if (cp >= 0x10000) {
            units[0] = high_surrogate_of(cp);
            units[1] = low_surrogate_of(cp);
            n = 2;
        } else {
            units[0] = char16_t(cp);
        }
        if (!f(units, n)) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Outputs of the engine. A buffer output stores into the buffer directly (the buffer sinks,
// inlined); a sink output calls any sink function.

template <class C>
struct buffer_output {
    C* buffer;
    size_t capacity;
    // Counts the characters put, stored or not. Once it has passed the capacity it is the length
    // the whole text would need, and run_engine returns it.
    size_t count = 0;

    void put(C ch) {
        if (count < capacity) buffer[count] = ch;
        ++count;
    }
    // Characters past the capacity are only counted.
    void repeat(C ch, size_t n) {
        // Storing stops at the capacity and the rest is added in one step, so a huge width costs
        // no more time than the buffer has room. With capacity 8, count 5 and n 10, three
        // characters are stored, 7 remain, and count ends at 15.
        while (n != 0 && count < capacity) {
            buffer[count++] = ch;
            --n;
        }
        count += n;
    }
    void terminate() {
        // The zero goes behind the text, or over the last stored character when the text fills the
        // buffer: with capacity 8, count 5 puts it at index 5 and count 7 or more at index 7.
        // Capacity 0 means there is nothing to write to, and it also keeps capacity - 1 from
        // wrapping.
        if (capacity != 0) buffer[count < capacity - 1 ? count : capacity - 1] = 0;
    }
};

// Passes characters one by one to a sink function. The sink advances count itself, so the result
// means what that sink counts: the stream sinks count only characters their destination accepted.
// No terminating zero is sent.
template <class C>
struct sink_output {
    void (*sink)(void*, size_t*, size_t, C);
    void* destination;
    size_t capacity;
    size_t count = 0;

    void put(C ch) { sink(destination, &count, capacity, ch); }
    void repeat(C ch, size_t n) {
        while (n-- != 0)
            put(ch);
    }
    void terminate() {}
};

// ---------------------------------------------------------------------------------------------
// The printf engine.

enum format_flag : unsigned {
    flag_left = 1,
    flag_plus = 2,
    flag_space = 4,
    flag_alternate = 8,
    flag_zero = 16,
    // Set by convert() for "%X", not by a character of the format.
    flag_upper = 32,
    flag_unsigned = 64,
};

// For integers only ll changes the size of the argument read; l and L read a plain int like no
// prefix at all. h cuts the unsigned conversions to 16 bits and makes "%n" store a short.
enum class size_prefix { none, h, l, ll, L };

// Filled by parse_spec() for one conversion and handed down to the writers. Width and precision
// are 64-bit so that subtracting a sign and text lengths from them cannot overflow.
struct conversion_spec {
    unsigned flags = 0;
    int64_t width = 0;      // 0 when absent; a negative width gives no fill
    int64_t precision = -1; // -1 when absent
    size_prefix size = size_prefix::none;
};

constexpr int64_t max_width = 0x7FFFFFFF;
// Also the size of the digit buffer in write_fixed(), and low enough for 10 to this power to fit
// its 64-bit scale. A larger precision is lowered to it, so "%.20f" writes 16 decimals.
constexpr int max_float_precision = 16;

// Clamps a difference before it becomes unsigned. Width 5 less an 8-character text is -3, which as
// a size_t would ask for an enormous fill.
size_t non_negative(int64_t v) {
    return v > 0 ? size_t(v) : 0;
}

template <class C>
bool is_digit(C ch) {
    return ch >= C('0') && ch <= C('9');
}

// The other character width of an output: UTF-16 for 8-bit output and the reverse.
template <class C>
struct other_width;
template <>
struct other_width<char> {
    typedef char16_t type;
};
template <>
struct other_width<char16_t> {
    typedef char type;
};

template <class C>
size_t text_length(const C* s) {
    const C* p = s;
    while (*p)
        ++p;
    return size_t(p - s);
}

// Walks one format string and writes to one output. It works on its own copy of the argument list,
// ended by the destructor; copying the object is forbidden because two destructors would then end
// the same list.
template <class C, class Out>
class formatter {
public:
    formatter(Out& out, va_list args) : out_(out) { va_copy(args_, args); }
    ~formatter() { va_end(args_); }
    formatter(const formatter&) = delete;
    formatter& operator=(const formatter&) = delete;

    void run(const C* f) {
        for (;;) {
            C ch = *f++;
            if (ch == 0) return;
            if (ch != C('%')) {
                out_.put(ch);
                continue;
            }
            conversion_spec spec;
            f = parse_spec(f, spec);
            ch = *f++;
            // The format ended inside a conversion. f already points past the terminating zero, so
            // going on would read outside the string.
            if (ch == 0) return;
            if (ch == C('w')) {
                // "w" takes the character after it along; neither writes anything.
                if (*f++ == 0) return;
                continue;
            }
            convert(ch, spec);
        }
    }

private:
    // Reads flags, width, precision and size prefix in that fixed order and returns the position
    // of the conversion letter. Leading zeros count as flags, so "%05d" gives the zero flag and
    // width 5. Each "*" takes an int from the arguments at once, ahead of the value to be written.
    const C* parse_spec(const C* f, conversion_spec& spec) {
        for (;; ++f) {
            if (*f == C('-'))
                spec.flags |= flag_left;
            else if (*f == C('+'))
                spec.flags |= flag_plus;
            else if (*f == C(' '))
                spec.flags |= flag_space;
            else if (*f == C('#'))
                spec.flags |= flag_alternate;
            else if (*f == C('0'))
                spec.flags |= flag_zero;
            else
                break;
        }
        if (*f == C('*')) {
            spec.width = va_arg(args_, int);
            ++f;
        } else {
            f = read_number(f, spec.width);
        }
        if (*f == C('.')) {
            ++f;
            if (*f == C('*')) {
                int p = va_arg(args_, int);
                // A negative "*" precision counts as absent, so the conversion falls back to its
                // default, such as six decimals for "%f".
                spec.precision = p < 0 ? -1 : p;
                ++f;
            } else {
                // A point without digits means precision 0, not an absent one: "%.f" writes no
                // decimals and "%.s" without a width writes nothing.
                spec.precision = 0;
                f = read_number(f, spec.precision);
            }
        }
        for (;; ++f) {
            if (*f == C('h'))
                spec.size = size_prefix::h;
            else if (*f == C('l'))
                spec.size = spec.size == size_prefix::l || spec.size == size_prefix::ll
                                ? size_prefix::ll
                                : size_prefix::l;
            else if (*f == C('L'))
                spec.size = size_prefix::L;
            else
                break;
        }
        return f;
    }

    // Decimal digits, saturating at max_width.
    static const C* read_number(const C* f, int64_t& value) {
        // Clamping after each digit keeps the value at or below 0x7FFFFFFF, so the next
        // multiplication by 10 stays far inside 64 bits however many digits follow.
        for (; is_digit(*f); ++f) {
            value = value * 10 + (*f - C('0'));
            if (value > max_width) value = max_width;
        }
        return f;
    }

    // Takes the argument that belongs to the letter and passes it to a writer. The type given to
    // va_arg must match what the caller passed, or the arguments after it are misread too. An
    // unknown letter writes nothing and takes no argument.
    void convert(C ch, conversion_spec& spec) {
        switch (ch) {
        case C('d'):
        case C('i'): {
            int64_t v = spec.size == size_prefix::ll ? va_arg(args_, long long)
                                                     : int64_t(va_arg(args_, int));
            // The magnitude is negated as an unsigned number, because the lowest 64-bit value has
            // no positive counterpart: -2^63 gives 2^63 here, where a signed negation would
            // overflow.
            write_integer(v < 0 ? 0 - uint64_t(v) : uint64_t(v), v < 0, 10, spec);
            return;
        }
        case C('u'):
        case C('o'):
        case C('x'):
        case C('X'): {
            spec.flags |= flag_unsigned;
            if (ch == C('X')) spec.flags |= flag_upper;
            uint64_t v;
            if (spec.size == size_prefix::ll)
                v = va_arg(args_, unsigned long long);
            else if (spec.size == size_prefix::h)
                v = va_arg(args_, unsigned int) & 0xFFFFu;
            else
                v = va_arg(args_, unsigned int);
            write_integer(v, false, ch == C('u') ? 10 : ch == C('o') ? 8 : 16, spec);
            return;
        }
        case C('p'):
            // A pointer-size argument on this platform, written unsigned.
            spec.flags |= flag_unsigned;
            write_integer(uint64_t(uintptr_t(va_arg(args_, void*))), false, 16, spec);
            return;
        case C('c'):
            out_.put(C(va_arg(args_, int)));
            return;
        case C('C'):
            write_other_char(va_arg(args_, int));
            return;
        case C('s'): {
            const C* s = va_arg(args_, const C*);
            if (s == nullptr) {
                write_null(spec);
                return;
            }
            write_string(s, text_length(s), spec);
            return;
        }
        case C('S'): {
            typedef typename other_width<C>::type O;
            const O* s = va_arg(args_, const O*);
            if (s == nullptr) {
                write_null(spec);
                return;
            }
            write_other_string(s, spec);
            return;
        }
        // All five letters write the same fixed notation, never an exponent: 1e10 comes out of
        // "%e" as "10000000000.000000".
        case C('f'):
        case C('e'):
        case C('g'):
        case C('E'):
        case C('G'):
            write_fixed(va_arg(args_, double), spec);
            return;
        case C('n'):
            store_count(spec);
            return;
        case C('%'):
            out_.put(C('%'));
            return;
        default:
            return;
        }
    }

    // Stores the output's count so far. For a buffer output this includes characters that no
    // longer fitted; the size prefix must match the type the caller's pointer refers to.
    void store_count(const conversion_spec& spec) {
        if (spec.size == size_prefix::h) {
            *va_arg(args_, short*) = short(out_.count);
        } else if (spec.size == size_prefix::ll) {
            *va_arg(args_, long long*) = (long long)uint32_t(out_.count);
        } else {
            *va_arg(args_, int*) = int(uint32_t(out_.count));
        }
    }

    // The sign character to write, or 0 for none. A minus wins over the plus flag, and plus wins
    // over the space flag.
    static char sign_of(bool negative, const conversion_spec& spec) {
        if (negative) return '-';
        if (spec.flags & flag_plus) return '+';
        if (spec.flags & flag_space) return ' ';
        return 0;
    }

    // Left fill, sign, zeros, body, right fill: the zero flag turns the fill into zeros after
    // the sign, else left-justify puts it after the body, else before the sign.
    template <class Body>
    void write_padded(char sign, size_t precision_zeros, size_t fill, const conversion_spec& spec,
                      Body body) {
        size_t left_fill = 0, right_fill = 0;
        // The zero flag is tested first and therefore beats left-justify: "%-05d" of 42 has fill 3
        // and gives "00042". It also adds to the zeros of a precision, so "%08.3d" of 42 gets 1 +
        // 5 zeros, "00000042".
        if (spec.flags & flag_zero)
            precision_zeros += fill;
        else if (spec.flags & flag_left)
            right_fill = fill;
        else
            left_fill = fill;
        out_.repeat(C(' '), left_fill);
        if (sign) out_.put(C(sign));
        out_.repeat(C('0'), precision_zeros);
        body();
        out_.repeat(C(' '), right_fill);
    }

    void write_integer(uint64_t magnitude, bool negative, unsigned base,
                       const conversion_spec& spec) {
        static const char lower[] = "0123456789abcdef";
        static const char upper[] = "0123456789ABCDEF";
        const char* digits = (spec.flags & flag_upper) ? upper : lower;
        char text[24]; // 22 octal digits hold 64 bits
        size_t n = 0;
        // Digits come out lowest first and are written back to front below. The test stands at the
        // end so that the value 0 still yields one digit.
        do {
            text[n++] = digits[magnitude % base];
            magnitude /= base;
        } while (magnitude != 0);
        char sign = sign_of(negative, spec);
        size_t sign_length = sign ? 1 : 0;
        // The precision is a minimum number of digits and does not shorten the number. "%+6.3d" of
        // 42 has n 2, shown 3, one zero and a sign, which leaves fill 2: two spaces and then
        // "+042".
        int64_t shown = spec.precision > int64_t(n) ? spec.precision : int64_t(n);
        size_t zeros = size_t(shown) - n;
        size_t fill = non_negative(spec.width - int64_t(sign_length) - shown);
        write_padded(sign, zeros, fill, spec, [&] {
            for (size_t i = n; i-- > 0;)
                out_.put(C(text[i]));
        });
    }

    // The spec is a copy, so its precision can be dropped here: "%.2s" with a null pointer still
    // shows the whole "<NULL>", while the width and justification keep their effect.
    void write_null(conversion_spec spec) {
        static const C null_text[] = {C('<'), C('N'), C('U'), C('L'), C('L'), C('>'), 0};
        spec.precision = -1;
        write_string(null_text, 6, spec);
    }

    // The limit is the precision (else the length), raised to the width; the fill is the
    // width less the full length; fill and characters together stop at the limit.
    static void string_layout(size_t length, const conversion_spec& spec, size_t& fill,
                              size_t& shown) {
        int64_t limit = spec.precision >= 0 ? spec.precision : int64_t(length);
        // A width larger than the precision lifts the limit. "%.2s" of "abcd" has limit 2 and
        // shows "ab"; "%5.2s" has limit 5 and fill 1, leaving room for 4, and shows all of "abcd"
        // behind one space.
        if (spec.width > limit) limit = spec.width;
        fill = non_negative(spec.width - int64_t(length));
        if (spec.flags & flag_left) {
            shown = length < size_t(limit) ? length : size_t(limit);
            if (fill > size_t(limit) - shown) fill = size_t(limit) - shown;
        } else {
            if (fill > size_t(limit)) fill = size_t(limit);
            size_t room = size_t(limit) - fill;
            shown = length < room ? length : room;
        }
    }

    void write_string(const C* s, size_t length, const conversion_spec& spec) {
        size_t fill, shown;
        string_layout(length, spec, fill, shown);
        if (!(spec.flags & flag_left)) out_.repeat(C(' '), fill);
        for (size_t i = 0; i < shown; ++i)
            out_.put(s[i]);
        if (spec.flags & flag_left) out_.repeat(C(' '), fill);
    }

    // A string of the other width, measured and written in output units; a character whose
    // units would pass the limit is left out whole, never cut.
    template <class O>
    void write_other_string(const O* s, const conversion_spec& spec) {
        // The string is converted twice: this pass only measures it, since right-justified fill
        // has to go out before the first character and depends on the converted length, not on the
        // length of the source.
        size_t length = 0;
        each_converted(s, [&](const C*, size_t n) {
            length += n;
            return true;
        });
        size_t fill, shown;
        string_layout(length, spec, fill, shown);
        if (!(spec.flags & flag_left)) out_.repeat(C(' '), fill);
        size_t written = 0;
        each_converted(s, [&](const C* units, size_t n) {
            // Stopping here keeps a multi-unit character whole. For "%.4S" with one 1-byte and two
            // 2-byte characters, 3 bytes are written; the last character would reach 5 and is left
            // out, so the output may be shorter than the limit.
            if (written + n > shown) return false;
            for (size_t i = 0; i < n; ++i)
                out_.put(units[i]);
            written += n;
            return true;
        });
        if (spec.flags & flag_left) out_.repeat(C(' '), fill);
    }

    template <class F>
    static void each_converted(const char16_t* s, F f) {
        each_as_utf8(s, f);
    }
    template <class F>
    static void each_converted(const char* s, F f) {
        each_as_utf16(s, f);
    }

    // "%C": a UTF-16 unit to UTF-8 bytes, or a byte to a UTF-16 unit ("?" for a byte that is
    // no character on its own).
    void write_other_char(int argument) {
        if constexpr (sizeof(C) == 1) {
            // ASCII goes out directly. This matters for the value 0, which the conversion below
            // would take for the end of its string and write nothing.
            if (char16_t(argument) < 127) {
                out_.put(C(argument));
                return;
            }
            // The zero after the unit ends the string for each_as_utf8 and also makes a lone high
            // surrogate unpaired, so it is written as "?".
            char16_t unit[2] = {char16_t(argument), 0};
            each_as_utf8(unit, [&](const char* bytes, size_t n) {
                for (size_t i = 0; i < n; ++i)
                    out_.put(bytes[i]);
                return true;
            });
        } else {
            unsigned char byte = (unsigned char)argument;
            out_.put(byte < 0x80 ? C(byte) : C('?'));
        }
    }

    void write_fixed(double value, const conversion_spec& spec) {
        // Infinity and NaN must leave before the digit code, which converts the parts of the
        // number to integers; those conversions have no defined result for them.
        if (std::isnan(value) || std::isinf(value)) {
            write_special(value, spec);
            return;
        }
        int precision = spec.precision < 0                     ? 6
                        : spec.precision > max_float_precision ? max_float_precision
                                                               : int(spec.precision);
        // Decided before rounding, so -0.001 with "%.1f" still gives "-0.0". Negative zero does
        // not compare below 0 and gets no minus.
        bool negative = value < 0;
        long double magnitude = negative ? -(long double)value : (long double)value;
        long double whole;
        // Whole part and fraction are handled apart: the fraction becomes an integer of
        // `precision` digits, while the whole part may be far too large for 64 bits.
        long double fraction = modfl(magnitude, &whole);
        uint64_t scale = 1;
        for (int i = 0; i < precision; ++i)
            scale *= 10;
        uint64_t fraction_digits = uint64_t(floorl(fraction * (long double)scale + 0.5L));
        // Rounding can lift the fraction to a full unit, which has to move into the whole part.
        // For 1.999 with "%.2f" the scale is 100 and the rounded fraction 100, giving 0 and whole
        // 2, "2.00". With precision 0 the scale is 1, so 2.5 carries to "3".
        if (fraction_digits >= scale) {
            fraction_digits -= scale;
            whole += 1;
        }
        // The largest double has 309 digits before its point, so any finite value fits.
        char integer_text[320];
        size_t integer_length = whole_digits(whole, integer_text);
        char sign = sign_of(negative, spec);
        size_t body = integer_length + (precision > 0 ? size_t(precision) + 1 : 0);
        size_t fill = non_negative(spec.width - (sign ? 1 : 0) - int64_t(body));
        write_padded(sign, 0, fill, spec, [&] {
            for (size_t i = 0; i < integer_length; ++i)
                out_.put(C(integer_text[i]));
            if (precision == 0) return;
            out_.put(C('.'));
            char fraction_text[max_float_precision];
            // Filled from the right over exactly `precision` places, which keeps leading zeros:
            // fraction digits 5 at precision 2 become "05".
            for (int i = precision; i-- > 0;) {
                fraction_text[i] = char('0' + fraction_digits % 10);
                fraction_digits /= 10;
            }
            for (int i = 0; i < precision; ++i)
                out_.put(C(fraction_text[i]));
        });
    }

    // "inf", "-inf" and "nan", padded with spaces.
    void write_special(double value, conversion_spec spec) {
        static const C inf_text[] = {C('i'), C('n'), C('f'), 0};
        static const C nan_text[] = {C('n'), C('a'), C('n'), 0};
        bool is_nan = std::isnan(value);
        char sign = is_nan ? 0 : sign_of(value < 0, spec);
        size_t fill = non_negative(spec.width - (sign ? 1 : 0) - 3);
        // Zero fill would put digits in front of a word; with the flag cleared, the left-justify
        // flag decides the side of the spaces.
        spec.flags &= ~unsigned(flag_zero);
        write_padded(sign, 0, fill, spec, [&] {
            for (const C* p = is_nan ? nan_text : inf_text; *p; ++p)
                out_.put(*p);
        });
    }

    // The exact decimal digits of a non-negative whole number held in extended precision.
    static size_t whole_digits(long double whole, char* text) {
        // Below 2^64 the number fits an integer and plain division gives its digits, at most 20 of
        // them. This branch also handles 0, for which the limb code would have no top limb.
        if (whole < 18446744073709551616.0L) {
            char reversed[20];
            size_t n = 0;
            uint64_t v = uint64_t(whole);
            do {
                reversed[n++] = char('0' + v % 10);
                v /= 10;
            } while (v != 0);
            for (size_t i = 0; i < n; ++i)
                text[i] = reversed[n - 1 - i];
            return n;
        }
        // mantissa * 2^exponent with a 64-bit mantissa, multiplied out in base 10^9 limbs.
        int exponent;
        // frexpl gives a fraction from 0.5 up to 1 and a power of two; moving 64 bits out of the
        // exponent makes the fraction an integer. 2^64 itself splits into 0.5 and 65, hence
        // mantissa 2^63 and exponent 1. The remaining exponent is at least 1 in this branch.
        long double m = frexpl(whole, &exponent);
        uint64_t mantissa = uint64_t(ldexpl(m, 64));
        exponent -= 64;
        const uint32_t limb_base = 1000000000;
        uint32_t limbs[40]; // 10^(9 * 40) is above the largest double
        size_t count = 0;
        for (uint64_t v = mantissa; v != 0; v /= limb_base)
            limbs[count++] = uint32_t(v % limb_base);
        while (exponent > 0) {
            // Shifting by at most 29 bits keeps the product in range: a limb is below 2^30, so the
            // shifted limb is below 2^59 and leaves ample space for the carry in 64 bits.
            int step = exponent < 29 ? exponent : 29;
            exponent -= step;
            uint64_t carry = 0;
            for (size_t i = 0; i < count; ++i) {
                uint64_t product = (uint64_t(limbs[i]) << step) + carry;
                limbs[i] = uint32_t(product % limb_base);
                carry = product / limb_base;
            }
            // What is left over after the highest limb opens a new one. Limbs are only added for a
            // nonzero rest, so the top limb is not zero and the text starts with a real digit.
            while (carry != 0) {
                limbs[count++] = uint32_t(carry % limb_base);
                carry /= limb_base;
            }
        }
        size_t n = 0;
        char top[10];
        size_t top_length = 0;
        for (uint32_t v = limbs[count - 1]; v != 0; v /= 10)
            top[top_length++] = char('0' + v % 10);
        while (top_length > 0)
            text[n++] = top[--top_length];
        // Limbs below the top one have to show all nine digits, inner zeros included: a limb of 5
        // is written as "000000005".
        for (size_t i = count - 1; i-- > 0;) {
            uint32_t v = limbs[i];
            for (int d = 8; d >= 0; --d) {
                text[n + size_t(d)] = char('0' + v % 10);
                v /= 10;
            }
            n += 9;
        }
        return n;
    }

    Out& out_;
    va_list args_;
};

template <class C, class Out>
size_t run_engine(Out& out, const C* format, va_list args) {
    {
        // The formatter lives in its own block, so its copy of the argument list is ended before
        // the output is terminated. The count returned below does not include the terminating
        // zero.
        formatter<C, Out> f(out, args);
        f.run(format);
    }
    out.terminate();
    return out.count;
}

// ---------------------------------------------------------------------------------------------
// The scanner.

constexpr size_t max_number_width = 512;
constexpr size_t max_text_width = 65535;

// The value of a hexadecimal digit, and 16 for anything else. As 16 is not below any base in use,
// the caller's single comparison with the base rejects foreign characters and too large digits
// alike.
int scan_digit_value(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return 16;
}

// Rounds a double to single precision and back, overflowing to infinity as the hardware does.
double through_single(double v) {
    const double single_overflow = 340282356779733661637539395458142568448.0; // 2^128 - 2^103
    // The bound lies halfway between the largest finite float and 2^128; from there on rounding
    // leads to infinity. It is tested first because converting a double beyond the range of float
    // is undefined in C++.
    if (v >= single_overflow) return HUGE_VAL;
    if (v <= -single_overflow) return -HUGE_VAL;
    return double(float(v));
}

// Matches one format against a source and reports values to the receiver in format order. The
// first mismatch ends the scan, and the conversions after it report nothing. text_ is a work
// buffer shared by the conversions, which clear it before use.
class scanner {
public:
    scanner(scan_source& source, scan_receiver& receiver) : source_(source), receiver_(receiver) {}

    void run(const char16_t* f) {
        for (;;) {
            char16_t fc = *f;
            if (fc == 0) return;
            if (iswspace(fc)) {
                while (iswspace(*f))
                    ++f;
                // White space in the format matches any amount of input space, even none. The
                // answer is ignored on purpose of the grammar: at the end of the input a following
                // "%n" can still report.
                skip_space();
                continue;
            }
            ++f;
            // Ordinary characters, and "%%" for a percent sign, must match the next input unit
            // exactly; input white space is not skipped for them.
            if (fc != u'%' || *f == u'%') {
                if (fc == u'%') ++f;
                if (!match(fc)) return;
                continue;
            }
            if (!conversion(f)) return;
        }
    }

private:
    bool get(char16_t& unit) {
        if (!source_.read(unit)) return false;
        ++consumed_;
        return true;
    }
    void unget(char16_t unit) {
        source_.push_back(unit);
        // Giving a unit back also takes it out of the count, so "%n" reports just the units that
        // were used up.
        --consumed_;
    }
    // Skips input white space; false when the input ended.
    bool skip_space() {
        char16_t unit;
        while (get(unit)) {
            if (!iswspace(unit)) {
                unget(unit);
                return true;
            }
        }
        return false;
    }
    bool match(char16_t expected) {
        char16_t unit;
        if (!get(unit)) return false;
        if (unit == expected) return true;
        unget(unit);
        return false;
    }

    // One conversion after its "%"; false ends the scan.
    bool conversion(const char16_t*& f) {
        bool suppress = *f == u'*';
        if (suppress) ++f;
        bool has_width = false;
        size_t width = 0;
        for (; *f >= u'0' && *f <= u'9'; ++f) {
            has_width = true;
            width = width * 10 + size_t(*f - u'0');
            // Saturates one above the largest cap, so a long row of digits cannot overflow and
            // capped() still brings the value down to the limit of the conversion.
            if (width > max_text_width) width = max_text_width + 1;
        }
        bool size_h = false, size_l = false, size_L = false;
        for (;; ++f) {
            if (*f == u'h')
                size_h = true;
            else if (*f == u'l')
                size_l = true;
            else if (*f == u'L')
                size_L = true;
            else
                break;
        }
        char16_t conv = *f;
        // The format ended inside the conversion; f must not be moved past its terminating zero.
        if (conv == 0) return false;
        ++f;
        switch (conv) {
        case u'd':
        case u'i':
        case u'o':
        case u'u':
        case u'x':
        case u'X':
            return scan_integer(conv, capped(has_width, width, max_number_width, max_number_width),
                                suppress, size_h && !size_l);
        case u'e':
        case u'f':
        case u'g':
        case u'E':
        case u'G':
        case u'N':
            // Without l or L the number is rounded to single precision before it is reported. "%N"
            // reports an int when the text has neither a point nor an exponent.
            return scan_number(conv == u'N',
                               capped(has_width, width, max_number_width, max_number_width),
                               suppress, size_l || size_L);
        case u's':
            return scan_word(capped(has_width, width, max_text_width, max_text_width), suppress);
        case u'c':
            return scan_units(capped(has_width, width, max_text_width, 1), suppress);
        case u'[':
            return scan_set(f, capped(has_width, width, max_text_width, max_text_width), suppress);
        case u'n':
            // Reads nothing from the input, so it also works at its end. With h the count is
            // reduced to 16 bits, as for a short.
            if (!suppress)
                receiver_.take_int(size_h ? int32_t(int16_t(consumed_)) : int32_t(consumed_));
            return true;
        default:
            return false;
        }
    }

    static size_t capped(bool has_width, size_t width, size_t cap, size_t absent) {
        // An explicit width of 0 is kept, unlike an absent one, and the conversions refuse it:
        // "%0d" ends the scan.
        if (!has_width) return absent;
        return width < cap ? width : cap;
    }

    // Reads up to `width` units into text_ through `accept`, which sees each unit and answers
    // whether it belongs; the first unit that does not is pushed back.
    template <class Accept>
    void collect(size_t width, Accept accept) {
        char16_t unit;
        // The width is tested before reading; the other way round, one unit beyond the width would
        // be taken from the input and lost.
        while (text_.size() < width && get(unit)) {
            if (!accept(unit)) {
                unget(unit);
                return;
            }
            text_.push_back(unit);
        }
    }

    bool scan_integer(char16_t conv, size_t width, bool suppress, bool short_value) {
        if (width == 0 || !skip_space()) return false;
        text_.clear();
        // "%i" starts as decimal and settles its base while reading: a leading "0" makes it 8 and
        // a following "x" makes it 16.
        int base = conv == u'o' ? 8 : conv == u'x' || conv == u'X' ? 16 : 10;
        bool prefixed = conv == u'x' || conv == u'X' || conv == u'i';
        bool any_digit = false;
        // Position in the number: 0 sign, 1 a "0" that may start a prefix, 2 "x" or digits.
        int stage = 0;
        collect(width, [&](char16_t u) {
            if (stage == 0) {
                stage = 1;
                if (u == u'+' || u == u'-') return true;
            }
            if (stage == 1) {
                stage = 2;
                // Stage 3 means that a "0" was just read and an "x" may follow. "0x1F" under "%i"
                // goes from base 8 to 16 and gives 31. "089" stops at the 8, which is pushed back,
                // and gives 0. Under "%d" the "x" of "0x1F" is pushed back instead.
                if (prefixed && u == u'0') {
                    any_digit = true;
                    stage = 3;
                    if (conv == u'i') base = 8;
                    return true;
                }
            }
            if (stage == 3) {
                stage = 2;
                if (u == u'x' || u == u'X') {
                    base = 16;
                    return true;
                }
            }
            // In stage 2, and after a "0" without "x", the first unit that is no digit of the
            // current base ends the number.
            if (scan_digit_value(u) >= base) return false;
            any_digit = true;
            return true;
        });
        // A sign without a digit fails the conversion; the sign has already been taken from the
        // input and stays consumed.
        if (!any_digit) return false;
        text_.push_back(0);
        // All results travel as 32-bit signed values. An unsigned one keeps its bits, so
        // 4294967295 under "%u" reaches the receiver as -1. Base 0 for "%i" lets the library find
        // the prefix again that was accepted above.
        int32_t value;
        if (conv == u'd')
            value = wcstol(text_.data(), nullptr, 10);
        else if (conv == u'i')
            value = wcstol(text_.data(), nullptr, 0);
        else
            value = int32_t(wcstoul(text_.data(), nullptr, base));
        if (!suppress) receiver_.take_int(short_value ? int32_t(int16_t(value)) : value);
        return true;
    }

    bool scan_number(bool integer_form, size_t width, bool suppress, bool full_precision) {
        if (width == 0 || !skip_space()) return false;
        text_.clear();
        // The part of the number being read. A unit that does not fit its part falls through to
        // the next, so sign, whole digits, fraction and exponent may each be missing, provided a
        // digit occurs before any exponent.
        enum { sign, mantissa, fraction, exponent_sign, exponent } stage = sign;
        bool any_digit = false, has_point = false, has_exponent = false;
        collect(width, [&](char16_t u) {
            bool digit = u >= u'0' && u <= u'9';
            switch (stage) {
            case sign:
                stage = mantissa;
                if (u == u'+' || u == u'-') return true;
                [[fallthrough]];
            case mantissa:
                if (digit) {
                    any_digit = true;
                    return true;
                }
                if (u == u'.') {
                    has_point = true;
                    stage = fraction;
                    return true;
                }
                [[fallthrough]];
            case fraction:
                if (digit) {
                    any_digit = true;
                    return true;
                }
                // An exponent needs a digit before it, so ".e5" fails as a whole. A second point
                // is refused here too: "1.5.2" reads as 1.5 and leaves ".2" in the input.
                if (any_digit && (u == u'e' || u == u'E')) {
                    has_exponent = true;
                    stage = exponent_sign;
                    return true;
                }
                return false;
            case exponent_sign:
                stage = exponent;
                if (u == u'+' || u == u'-') return true;
                [[fallthrough]];
            case exponent:
                // Once the "e" is accepted it stays consumed, even when no digit follows: "1e" is
                // used up entirely and still reads as 1.
                return digit;
            }
            return false;
        });
        if (!any_digit) return false;
        text_.push_back(0);
        // For "%N", "42" is reported through take_int, but "42." and "4e1" through take_double, so
        // the receiver learns the form from which call it gets.
        if (integer_form && !has_point && !has_exponent) {
            int32_t value = wcstol(text_.data(), nullptr, 10);
            if (!suppress) receiver_.take_int(value);
            return true;
        }
        double value = wcstod(text_.data(), nullptr);
        if (!full_precision) value = through_single(value);
        if (!suppress) receiver_.take_double(value);
        return true;
    }

    bool scan_word(size_t width, bool suppress) {
        if (width == 0 || !skip_space()) return false;
        text_.clear();
        // After skip_space() the first unit is known not to be white space, so the word has at
        // least one unit and no test for an empty text is needed.
        collect(width, [](char16_t u) { return !iswspace(u); });
        deliver(suppress);
        return true;
    }

    // Exactly `width` units, white space included; what was read is delivered when the input
    // ends first, and the scan then ends.
    bool scan_units(size_t width, bool suppress) {
        if (width == 0) return false;
        text_.clear();
        collect(width, [](char16_t) { return true; });
        // An input that is already at its end reports nothing at all; only a partly filled text is
        // delivered short.
        if (text_.empty()) return false;
        deliver(suppress);
        return text_.size() == width;
    }

    bool scan_set(const char16_t*& f, size_t width, bool suppress) {
        // One flag for each unit up to 255. Units above that cannot be listed and so belong to
        // negated sets only.
        bool members[256] = {};
        bool negated = *f == u'^';
        if (negated) ++f;
        // A "]" right at the start, or right after "^", is a member; otherwise the set would close
        // before it held anything.
        if (*f == u']') {
            members[u']'] = true;
            ++f;
        }
        int previous = -1; // the unit before a "-", when it may start a range
        for (; *f != 0 && *f != u']'; ++f) {
            char16_t u = *f;
            // A "-" makes a range only between two units in rising order. In "[a-]" and "[z-a]" it
            // is an ordinary member. After a range previous is reset, so in "[a-c-e]" the second
            // "-" is literal as well.
            if (u == u'-' && previous >= 0 && f[1] != u']' && f[1] != 0 && f[1] >= previous) {
                // A range whose end lies above 255 is filled up to 255, the last entry of the
                // table.
                for (int c = previous; c <= 255 && c <= f[1]; ++c)
                    members[c] = true;
                ++f;
                previous = -1;
                continue;
            }
            if (u <= 255) members[u] = true;
            previous = u;
        }
        if (*f == 0) return false; // the set has no closing "]"
        ++f;
        if (width == 0) return false;
        text_.clear();
        collect(width, [&](char16_t u) { return (u <= 255 && members[u]) != negated; });
        // A set needs at least one matching unit; otherwise the scan ends, and the unit that did
        // not match is back in the input.
        if (text_.empty()) return false;
        deliver(suppress);
        return true;
    }

    // Passes the length along, because no terminating zero is added here. The pointer leads into
    // text_, which the next conversion overwrites, so it is good only during the call.
    void deliver(bool suppress) {
        if (!suppress) receiver_.take_string(text_.data(), text_.size());
    }

    scan_source& source_;
    scan_receiver& receiver_;
    size_t consumed_ = 0;
    std::vector<char16_t> text_;
};

} // namespace

// ---------------------------------------------------------------------------------------------

void sink_char_buffer(void* destination, size_t* count, size_t capacity, char ch) {
    // The same rule as buffer_output::put: storing stops at the capacity but counting goes on, so
    // the caller can learn the full length.
    if (*count < capacity) static_cast<char*>(destination)[*count] = ch;
    ++*count;
}

void sink_wchar_buffer(void* destination, size_t* count, size_t capacity, char16_t ch) {
    if (*count < capacity) static_cast<char16_t*>(destination)[*count] = ch;
    ++*count;
}

void sink_char_stream(void* destination, size_t* count, size_t, char ch) {
    // destination must have been a char_output pointer when it became void*. Characters the stream
    // refuses are not counted, and the capacity plays no part.
    if (static_cast<char_output*>(destination)->put_char(ch)) ++*count;
}

void sink_wchar_stream(void* destination, size_t* count, size_t, char16_t ch) {
    if (static_cast<wchar_output*>(destination)->put_char(ch)) ++*count;
}

size_t printf_engine(char_sink sink, void* destination, size_t capacity, const char* format,
                     va_list args) {
    // The known buffer sink is replaced by an output that stores directly, without a call per
    // character, and that ends the text with a zero. Any other sink gets the bare characters.
    if (sink == sink_char_buffer) {
        buffer_output<char> out{static_cast<char*>(destination), capacity};
        return run_engine(out, format, args);
    }
    sink_output<char> out{sink, destination, capacity};
    return run_engine(out, format, args);
}

size_t printf_engine(wchar_sink sink, void* destination, size_t capacity, const char16_t* format,
                     va_list args) {
    if (sink == sink_wchar_buffer) {
        buffer_output<char16_t> out{static_cast<char16_t*>(destination), capacity};
        return run_engine(out, format, args);
    }
    sink_output<char16_t> out{sink, destination, capacity};
    return run_engine(out, format, args);
}

size_t vformat_to_chars(char* buffer, size_t capacity, const char* format, va_list args) {
    // capacity includes the terminating zero, while the result is the length of the whole text
    // without it; a result equal to or above the capacity tells the caller that the text was cut.
    return printf_engine(sink_char_buffer, buffer, capacity, format, args);
}

size_t format_to_chars(char* buffer, size_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = vformat_to_chars(buffer, capacity, format, args);
    va_end(args);
    return n;
}

size_t vformat_to_wchars(char16_t* buffer, size_t capacity, const char16_t* format, va_list args) {
    return printf_engine(sink_wchar_buffer, buffer, capacity, format, args);
}

size_t format_to_wchars(char16_t* buffer, size_t capacity, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    size_t n = vformat_to_wchars(buffer, capacity, format, args);
    va_end(args);
    return n;
}

decimal_text int64_to_decimal(int64_t value) {
    decimal_text result;
    // Twenty places are enough, as the largest magnitude, 2^63, has 19 digits.
    char16_t reversed[20];
    size_t n = 0;
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        reversed[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = 0;
    if (value < 0) result.units[length++] = u'-';
    while (n > 0)
        result.units[length++] = reversed[--n];
    result.units[length] = 0;
    result.length = length;
    return result;
}

namespace {

// Skips white space and reads decimal digits of [start, start + count) into a magnitude that
// saturates at `max`; returns the units consumed, or 0 when no digit follows.
size_t read_decimal(const char16_t* start, size_t count, uint64_t max, uint64_t& value) {
    size_t i = 0;
    while (i < count && iswspace(start[i]))
        ++i;
    size_t first_digit = i;
    uint64_t v = 0;
    for (; i < count && start[i] >= u'0' && start[i] <= u'9'; ++i) {
        uint64_t d = uint64_t(start[i] - u'0');
        // The limit is tested before multiplying, so v cannot overflow. With max 4294967295 and v
        // 429496729, digit 5 still fits exactly, while digit 6 saturates. Further digits are
        // consumed but leave the value at max.
        v = v > (max - d) / 10 ? max : v * 10 + d;
    }
    // value is left untouched here, so callers must test for 0 before they use it.
    if (i == first_digit) return 0;
    value = v;
    return i;
}

} // namespace

bool parse_uint_wchars(const char16_t* start, size_t& count, uint32_t& value) {
    uint64_t v;
    size_t consumed = read_decimal(start, count, UINT32_MAX, v);
    if (consumed == 0) return false;
    // On entry count is the number of units available, on success the number consumed, skipped
    // white space included. On failure both count and value keep what they had.
    count = consumed;
    value = uint32_t(v);
    return true;
}

bool parse_int64_wchars(const char16_t*& start, size_t& count, int64_t& value) {
    const char16_t* p = start;
    size_t n = count;
    while (n > 0 && iswspace(*p))
        ++p, --n;
    if (n == 0) return false;
    bool negative = *p == u'-';
    if (negative || *p == u'+') ++p, --n;
    uint64_t magnitude;
    // The negative side reaches one further, to 2^63, so the lowest 64-bit value is read exactly
    // and anything beyond saturates there.
    uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    size_t consumed = read_decimal(p, n, limit, magnitude);
    if (consumed == 0) return false;
    // start moves behind the leading space and the sign, so start + count is the first unread
    // unit: for "  -42," start points at the 4 and count is 2.
    start = p;
    count = consumed;
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

bool wchars_scan_source::read(char16_t& unit) {
    if (position_ >= count_) return false;
    unit = start_[position_++];
    return true;
}

// The unit itself is not needed, as the text still holds it; stepping back makes read() return it
// again. This relies on the caller giving back exactly what it read last.
void wchars_scan_source::push_back(char16_t) {
    if (position_ > 0) --position_;
}

void wscanf_engine(scan_source& source, scan_receiver& receiver, const char16_t* format) {
    scanner(source, receiver).run(format);
}

const void* find_bytes(const void* haystack, size_t haystack_length, const void* needle,
                       size_t needle_length) {
    if (needle_length == 0 || haystack_length < needle_length) return nullptr;
    const unsigned char* h = static_cast<const unsigned char*>(haystack);
    const unsigned char* n = static_cast<const unsigned char*>(needle);
    // For each byte value, how far the needle may move when that byte stands under its last place.
    // Bytes that do not occur in the needle allow a move by its full length.
    size_t shift[256];
    for (size_t& s : shift)
        s = needle_length;
    size_t last = needle_length - 1;
    // The last byte is left out, as its distance would be 0 and the search would stand still.
    // Later places overwrite earlier ones, keeping the smallest move: for "abcab" a gets 1, c 2, b
    // 3 and any other byte 5.
    for (size_t i = 0; i < last; ++i)
        shift[n[i]] = last - i;
    for (size_t pos = 0; pos <= haystack_length - needle_length;) {
        unsigned char c = h[pos + last];
        // The last byte is compared first, as it is already loaded for the move; the other bytes
        // are compared only when it matches.
        if (c == n[last] && std::memcmp(h + pos, n, last) == 0) return h + pos;
        pos += shift[c];
    }
    return nullptr;
}

void chars_trim(const char*& start, size_t& length) {
    // Tests for the space and the codes 9 to 13 only, independent of any locale. A text of nothing
    // but these ends with length 0 and start at its former end.
    auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (length > 0 && is_space(start[0]))
        ++start, --length;
    while (length > 0 && is_space(start[length - 1]))
        --length;
}

char16_t wchars_last_char(const char16_t* start, size_t count) {
    return count == 0 ? 0 : start[count - 1];
}

} // namespace tool
