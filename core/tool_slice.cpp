// The wildcard matcher and bracket sets, the string tokenizer, the number readers and the
// writers of list-marker numbers and short integer texts.
#include "core/tool_slice.h"

#include "core/tool_format.h"
#include "core/tool_utf.h"
#include "core/tool_wchar.h"

#include <cerrno>
#include <climits>
#include <string>
#include <type_traits>

namespace tool {

namespace detail {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. A
// byte of 0x80 or above is never white space here, whether char is signed or not.
bool is_slice_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_slice_space(char16_t c) {
    return tool::iswspace(c);
}

} // namespace detail

bool equal_ignoring_case(const wchars& a, const wchars& b) {
    return equal_ignoring_case(a.start, a.length, b.start, b.length);
}

bool equal_ignoring_case(const chars& run, const char* text) {
    return equal_ignoring_case(run.start, run.length, text);
}

// Each call resumes at position_, which sits on the first character of the next token. "a,,b," cut
// at "," gives "a", "" and "b": after the last separator only the terminating zero is left, so
// there is no empty fourth token.
bool string_tokenizer::next(string& token) {
    if (!position_ || !*position_) return false;
    token_start_ = position_;
    const char* p = position_;
    while (*p && *p != separator_)
        ++p;
    token_end_ = p;
    token.assign(token_start_, int(token_end_ - token_start_));
    // A separator is stepped over, but the terminating zero is not, so the next call stops there
    // instead of reading past the text.
    position_ = *p ? p + 1 : p;
    return true;
}

namespace {

// Walks the bracket set that follows a "[" (p points just after it), calling member(first,
// last) for each inclusive range of members (single members as ranges of one); sets negated
// for a leading "^". Returns where the pattern continues: after the closing "]", or at the
// pattern's terminating zero.
template <class T, class Member>
const T* scan_set(const T* p, bool& negated, Member&& member) {
    using unit = std::make_unsigned_t<T>;
    // Set on every path, because the callers pass in an uninitialized flag.
    negated = false;
    if (*p == T('^')) {
        negated = true;
        ++p;
    }
    // A leading "-" is taken on its own before the range test sees it. Thus "[--9]" names "-" and
    // "9", not the range from "-" to "9".
    if (*p == T('-')) {
        member(unit('-'), unit('-'));
        ++p;
    }
    while (*p) {
        if (*p == T(']')) return p + 1;
        unit first = unit(*p);
        // The test of p[2] keeps the step of three from jumping over the terminating zero. In an
        // unclosed "[a-" both "a" and "-" become single members.
        if (p[1] == T('-') && p[2] != 0) {
            // "]" as the end of a range is taken as that end and does not close the set.
            member(first, unit(p[2]));
            p += 3;
        } else {
            member(first, first);
            ++p;
        }
    }
    return p;
}

// Walks text and pattern together in one loop and keeps one retry point, the latest star. Units
// are compared as unsigned, so bytes from 0x80 up order correctly in bracket ranges.
template <class T>
int match_pattern(const T* text, int length, const T* pattern) {
    using unit = std::make_unsigned_t<T>;
    static const T empty_text[1] = {0};
    if (!pattern) return -1;
    if (!text) text = empty_text, length = 0;
    // A negative length becomes the largest size_t, which leaves the zero character as the only
    // end of the text.
    size_t limit = length < 0 ? SIZE_MAX : size_t(length);
    const T* p = pattern;
    size_t t = 0;
    const T* after_star = nullptr; // pattern position after the remembered star
    size_t star_text = 0;          // text position the remembered star has taken up to
    bool started = false;          // a character or a star has been matched
    for (;;) {
        if (*p == T('*')) {
            // The star first takes nothing. The mismatch step at the bottom of the loop lengthens
            // it one unit at a time.
            after_star = ++p;
            star_text = t;
            started = true;
            continue;
        }
        // Stars were consumed above, so trailing ones cannot cause a failure here. If other
        // pattern characters remain there is no point in a retry: each needs one unit, and a
        // longer star would leave even fewer. The started flag is what makes an empty pattern fail
        // on an empty text.
        if (t >= limit || text[t] == 0) return *p == 0 && started ? 0 : -1;
        unit c = unit(text[t]);
        if (*p == T('[')) {
            bool negated;
            bool listed = false;
            p = scan_set(p + 1, negated, [&](unit first, unit last) {
                listed = listed || (c >= first && c <= last);
            });
            // Fails when the unit is outside a plain set or inside a negated one.
            if (listed == negated) return -1;
            ++t;
            started = true;
            continue;
        }
        if (*p == T('?') || (*p != 0 && unit(*p) == c)) {
            ++p;
            ++t;
            started = true;
            continue;
        }
        if (*p == T('#')) {
            if (c < unit('0') || c > unit('9')) return -1;
            ++p;
            ++t;
            started = true;
            continue;
        }
        // Also reached when the pattern is used up but text remains. "*ab" on "aab": "a" matches
        // at 0, "b" fails at 1, so the star takes one unit and matching restarts at 1, where "ab"
        // fits to the end.
        if (!after_star) return -1;
        t = ++star_text;
        p = after_star;
    }
}

} // namespace

// Starts from an empty set, so one bitmap can be reused for several patterns. Negation can only
// come after the scan, once all members are in; it flips whole words and so covers every unit,
// zero included.
template <class T>
const T* basic_charset_bitmap<T>::parse(const T* pattern) {
    bool negated;
    clear(false);
    const T* rest = scan_set(pattern, negated,
                             [&](unsigned first, unsigned last) { set_range(first, last, true); });
    if (negated)
        for (uint32_t& word : words_)
            word = ~word;
    return rest;
}

// parse is defined in this source file, so the two unit types in use are instantiated here for
// other files to link against.
template class basic_charset_bitmap<char>;
template class basic_charset_bitmap<char16_t>;

int wildcard_find(const char* text, int length, const char* pattern) {
    return match_pattern(text, length, pattern);
}
int wildcard_find(const char16_t* text, int length, const char16_t* pattern) {
    return match_pattern(text, length, pattern);
}
bool match_wildcard(const char* text, const char* pattern) {
    return match_pattern(text, -1, pattern) == 0;
}
bool match_wildcard(const char* text, int length, const char* pattern) {
    return match_pattern(text, length, pattern) == 0;
}
bool match_wildcard(const char16_t* text, const char16_t* pattern) {
    return match_pattern(text, -1, pattern) == 0;
}
bool match_wildcard(const char16_t* text, int length, const char16_t* pattern) {
    return match_pattern(text, length, pattern) == 0;
}
// "res:" alone also counts, since the star may take nothing; "RES:x" does not, and a null name
// gives false.
bool is_resource_name(const char16_t* name) {
    return match_wildcard(name, u"res:*");
}

bool string::like(const char* pattern) const {
    return match_wildcard(c_str(), length(), pattern);
}
bool ustring::like(const char16_t* pattern) const {
    return match_wildcard(c_str(), length(), pattern);
}

bool parse_int_wide(const char16_t* text, int& value) {
    if (!text || !*text) return false;
    const char16_t* end = text;
    int saved = errno;
    // Overflow is recognised through errno alone, so it is cleared before the call, and the
    // caller's value is put back afterwards.
    errno = 0;
    int32_t number = wcstol(text, &end, 0);
    bool overflow = errno == ERANGE;
    errno = saved;
    // "50%" gives 50, while "50px" and "50 " are refused.
    if (overflow || end == text || (*end != 0 && *end != u'%')) return false;
    value = number;
    return true;
}

// No range test is made: a number too large for a double is accepted with the value wcstod returns
// for it.
bool parse_whole_double_wide(const char16_t* text, double& value) {
    if (!text || !*text) return false;
    const char16_t* end = text;
    double number = wcstod(text, &end);
    if (end == text || *end != 0) return false;
    value = number;
    return true;
}

namespace {

bool is_ascii_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

// Finds the extent of the number by its own scan and hands just that part to wcstod. This fixes
// the accepted syntax: "0x10" reads as 0 and stops at the "x".
double parse_double_wide(const char16_t* text, const char16_t** end) {
    if (!text) {
        if (end) *end = text;
        return 0.0;
    }
    const char16_t* p = text;
    while (iswspace(*p))
        ++p;
    const char16_t* number = p;
    if (*p == u'+' || *p == u'-') ++p;
    bool digits = false;
    for (; is_ascii_digit(*p); ++p)
        digits = true;
    if (*p == u'.')
        for (++p; is_ascii_digit(*p); ++p)
            digits = true;
    if (!digits) {
        if (end) *end = p;
        return 0.0;
    }
    if (*p == u'e' || *p == u'E') {
        // The exponent is probed with a second pointer, and p follows only once a digit is found.
        // "2em" therefore gives 2 with the end at the "e".
        const char16_t* q = p + 1;
        if (*q == u'+' || *q == u'-') ++q;
        if (is_ascii_digit(*q)) {
            while (is_ascii_digit(*q))
                ++q;
            p = q;
        }
    }
    if (end) *end = p;
    // The characters read form a number the C library's reader reads whole and rounds
    // correctly, overflowing to an infinity and underflowing to a zero of the number's sign.
    size_t length = size_t(p - number);
    // The number is copied because it needs a zero right after its last unit, and the caller's
    // text may go on. Up to 127 units fit here beside that zero; longer numbers go to the heap
    // string.
    char16_t small[128];
    std::u16string large;
    char16_t* copy = small;
    if (length >= sizeof small / sizeof small[0]) {
        large.resize(length);
        copy = &large[0];
    }
    std::char_traits<char16_t>::copy(copy, number, length);
    copy[length] = 0;
    int saved = errno;
    double value = wcstod(copy, nullptr);
    errno = saved;
    return value;
}

bool parse_signed_int_prefix(const wchars& text, int& value, const char16_t** end) {
    const char16_t* start = text.start;
    size_t count = size_t(text.length);
    int64_t number = 0;
    if (!start || count == 0 || !parse_int64_wchars(start, count, number)) return false;
    if (end) *end = start + count;
    // Clamped after reading in 64 bits: 3000000000 gives 2147483647.
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : int(number);
    return true;
}

namespace {

// The writers below build lower-case text, so only the upper form needs work.
string apply_case(string text, letter_case form) {
    if (form == letter_case::upper) text.to_upper();
    return text;
}

} // namespace

string format_alpha_number(int n, letter_case form) {
    if (n < 1) return string();
    // Seven letters are enough for the largest int, and no zero is stored because the string is
    // built from a count.
    char letters[8];
    int count = 0;
    for (unsigned v = unsigned(n); v > 0; v /= 26) {
        // There is no zero digit, so each step shifts 1-26 down to 0-25 first. For 28: 27 gives
        // "b" and leaves 1, then 0 gives "a"; reversed, that is "ab".
        --v;
        letters[count++] = char('a' + v % 26);
    }
    char text[8];
    for (int i = 0; i < count; ++i)
        text[i] = letters[count - 1 - i];
    return apply_case(string(text, count), form);
}

// Writes one decimal place at a time from its signs for one, five and ten. 1994 becomes "m", "cm",
// "xc", "iv". The millions row needs no five or ten, because the limit below keeps that digit at 3
// or less.
string format_roman_number(int n, letter_case form) {
    struct place {
        const char* one;
        const char* five;
        const char* ten;
    };
    // From millions down to units.
    static const place places[7] = {
        {"m_", " ", " "}, {"c_", "d_", "m_"}, {"x_", "l_", "c_"}, {"m", "v_", "x_"},
        {"c", "d", "m"},  {"x", "l", "c"},    {"i", "v", "x"},
    };
    // Zero passes this test and adds no sign in any place, which gives the empty text.
    if (n < 0 || n >= 4000000) return string("???");
    string text;
    int scale = 1000000;
    for (const place& signs : places) {
        int d = n / scale % 10;
        scale /= 10;
        if (d == 9) {
            text += signs.one;
            text += signs.ten;
            continue;
        }
        if (d == 4) {
            text += signs.one;
            text += signs.five;
            continue;
        }
        if (d >= 5) {
            text += signs.five;
            d -= 5;
        }
        for (; d > 0; --d)
            text += signs.one;
    }
    return apply_case(text, form);
}

namespace {

// Writes the digits of value's magnitude backwards ending before end; returns the first.
template <class C>
C* put_digits_backwards(int value, C* end) {
    // Widened before negating, since the magnitude of the smallest int does not fit an int.
    int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    // The body runs at least once, so 0 is written as "0".
    do {
        *--end = C('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    return end;
}

} // namespace

int_text::int_text(int value) {
    char* end = buffer_ + sizeof buffer_ - 1;
    *end = 0;
    char* first = put_digits_backwards(value, end);
    if (value < 0) *--first = '-';
    // An offset, not a pointer, is kept, so a copied record refers to its own buffer.
    offset_ = int(first - buffer_);
    length_ = int(end - first);
}

int_wtext::int_wtext(int value, int width) {
    // The cap keeps the zero filling inside the buffer, which has one more unit for the
    // terminating zero.
    if (width > max_width) width = max_width;
    char16_t* end = buffer_ + max_width;
    *end = 0;
    char16_t* first = put_digits_backwards(value, end);
    int sign = value < 0 ? 1 : 0;
    // The sign is counted before it is written: -5 at width 4 is filled to "005" and then becomes
    // "-005". A width smaller than the number cuts nothing off.
    while (end - first + sign < width)
        *--first = u'0';
    if (sign) *--first = u'-';
    offset_ = int(first - buffer_);
    length_ = int(end - first);
}

} // namespace tool
