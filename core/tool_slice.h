// Slices (views of characters owned elsewhere), the tokenizers, the wildcard matcher, the
// number readers and the writers of list-marker numbers and short integer texts.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_string.h"

#include <cstddef>
#include <cstdint>

namespace tool {

namespace detail {

// White space of the slices: the C library's set for bytes, tool::iswspace for UTF-16 units.
bool is_slice_space(char c);
bool is_slice_space(char16_t c);
inline bool is_slice_space(uint8_t c) {
    return is_slice_space(char(c));
}

template <class T>
int terminated_length(const T* text) {
    int n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

} // namespace detail

// {start, length}: a view of length items from start; it owns nothing and the items must
// outlive it. An empty slice may have a null start.
template <class T>
struct slice {
    const T* start = nullptr;
    int length = 0;

    constexpr slice() = default;
    // A count of 0 or below gives the empty slice.
    constexpr slice(const T* items, int count)
        : start(count > 0 ? items : nullptr), length(count > 0 && items ? count : 0) {}
    // The items of a zero-terminated text, the zero excluded; null gives the empty slice.
    explicit slice(const T* text) : slice(text, detail::terminated_length(text)) {}
    explicit slice(const array<T>& items) : slice(items.head(), items.size()) {}

    int size() const { return length; }
    bool is_empty() const { return length == 0; }
    const T* begin() const { return start; }
    const T* end() const { return start + length; }
    const T& operator[](int index) const {
        assert(index >= 0 && index < length && "slice: index out of range");
        return start[index];
    }

    // Without the first n items (at most all of them).
    slice skip(int n) const {
        if (n <= 0) return *this;
        return n >= length ? slice() : slice(start + n, length - n);
    }
    // Without front items at the front and back items at the back; empty when they meet.
    slice trim(int front, int back) const {
        front = front > 0 ? front : 0;
        back = back > 0 ? back : 0;
        if (front + int64_t(back) >= length) return slice();
        return slice(start + front, length - front - back);
    }
    // Without white space at both ends.
    slice trim() const {
        int first = 0, last = length;
        while (first < last && detail::is_slice_space(start[first]))
            ++first;
        while (last > first && detail::is_slice_space(start[last - 1]))
            --last;
        return slice(start + first, last - first);
    }

    bool operator==(const slice& other) const {
        if (length != other.length) return false;
        for (int i = 0; i < length; ++i)
            if (start[i] != other.start[i]) return false;
        return true;
    }
    bool operator!=(const slice& other) const { return !(*this == other); }

    // Index of the first item equal to item; -1 when absent.
    int index_of(T item) const {
        for (int i = 0; i < length; ++i)
            if (start[i] == item) return i;
        return -1;
    }
    // Index of the first occurrence of part; -1 when part is empty or not found.
    int index_of(const slice& part) const {
        if (part.length == 0 || part.length > length) return -1;
        for (int i = 0; i <= length - part.length; ++i)
            if (slice(start + i, part.length) == part) return i;
        return -1;
    }
    // Splits at the first occurrence of separator into the items before it (head) and after
    // it (tail); without one, head is the whole slice and tail empty. True when it was found.
    bool split(const slice& separator, slice& head, slice& tail) const {
        int at = index_of(separator);
        if (at < 0) {
            head = *this;
            tail = slice();
            return false;
        }
        slice whole = *this; // head or tail may be this slice
        head = slice(whole.start, at);
        tail = whole.skip(at + separator.length);
        return true;
    }

    // The hash of the tables keyed by slices: h starts at the length; for every item, taken
    // as unsigned, h = (h << 4) + item, and the top nibble g of h, when set, is folded in by
    // h ^= g >> 24 and cleared.
    uint32_t elf_hash() const {
        uint32_t h = uint32_t(length);
        for (int i = 0; i < length; ++i) {
            h = (h << 4) + uint32_t(std::make_unsigned_t<T>(start[i]));
            uint32_t g = h & 0xF0000000u;
            if (g) h ^= g >> 24;
            h &= ~g;
        }
        return h;
    }

    // Reads an unsigned decimal number at the front: white space, then digits (the number
    // saturates at 4,294,967,295). On success the length becomes the number of items read
    // (white space and digits), the start unchanged. False, with nothing changed, when no
    // digit follows the white space.
    [[nodiscard]] bool parse_uint(uint32_t& value) {
        int i = 0;
        while (i < length && detail::is_slice_space(start[i]))
            ++i;
        int digits = i;
        uint64_t number = 0;
        while (i < length && start[i] >= T('0') && start[i] <= T('9')) {
            number = number * 10 + uint64_t(start[i] - T('0'));
            if (number > UINT32_MAX) number = UINT32_MAX + uint64_t(1); // stays above the limit
            ++i;
        }
        if (i == digits) return false;
        value = number > UINT32_MAX ? UINT32_MAX : uint32_t(number);
        length = i;
        return true;
    }
};

typedef slice<char> chars;
typedef slice<char16_t> wchars;
typedef slice<uint8_t> bytes;

inline bool chars_equal(const chars& a, const chars& b) {
    return a == b;
}
// Case-insensitive equality (tool/utf: Unicode simple lower case, ASCII for bytes).
bool equal_ignoring_case(const wchars& a, const wchars& b);
bool equal_ignoring_case(const chars& run, const char* text);

// Tables keyed by slices hash them with elf_hash and compare their items.
template <class T>
struct key_traits<slice<T>> {
    static uint32_t hash(const slice<T>& key) { return key.elf_hash(); }
    static bool equal(const slice<T>& a, const slice<T>& b) { return a == b; }
};

// Cuts (text, length) into tokens at any of a zero-terminated set of delimiters. A token runs
// from its start to the next delimiter or to the end of the text; adjacent delimiters give
// empty tokens; a delimiter at the very end gives no final empty token.
template <class T>
class basic_tokenizer {
public:
    basic_tokenizer(const T* text, int length, const T* delimiters)
        : delimiters_(delimiters), position_(text && length > 0 ? text : nullptr),
          end_(position_ ? text + length : nullptr), delimiter_(position_) {}
    basic_tokenizer(const slice<T>& text, const T* delimiters)
        : basic_tokenizer(text.start, text.length, delimiters) {}

    // The next token; false when the scan has reached the end of the text.
    bool next(slice<T>& token) {
        if (position_ >= end_) return false;
        delimiter_ = find_delimiter();
        token = slice<T>(position_, int(delimiter_ - position_));
        if (token.length == 0) token.start = position_; // an empty token still tells where it stood
        position_ = delimiter_ < end_ ? delimiter_ + 1 : end_;
        return true;
    }

    // The first delimiter at or after the scan position, or the end of the text.
    const T* find_delimiter() const {
        const T* p = position_;
        for (; p < end_; ++p)
            if (is_delimiter(*p)) return p;
        return end_;
    }
    // Where the last token ended: its delimiter, or the end of the text.
    const T* delimiter() const { return delimiter_; }

private:
    bool is_delimiter(T c) const {
        if (delimiters_)
            for (const T* d = delimiters_; *d; ++d)
                if (*d == c) return true;
        return false;
    }

    const T* delimiters_;
    const T* position_; // start of the next token
    const T* end_;
    const T* delimiter_;
};

typedef basic_tokenizer<char> tokenizer;
typedef basic_tokenizer<char16_t> wtokenizer;

// Cuts a zero-terminated 8-bit text at one separator character, copying each token.
class string_tokenizer {
public:
    string_tokenizer(const char* text, char separator)
        : separator_(separator), position_(text), token_start_(text), token_end_(text) {}

    // Copies the next token (the text up to the separator or the end) into token; false
    // when no text is left.
    bool next(string& token);

private:
    char separator_;
    const char* position_;
    const char* token_start_;
    const char* token_end_;
};

// The set of units a wildcard bracket expression names: 256 bits for 8-bit patterns, 65,536
// bits for UTF-16 ones.
template <class T>
class basic_charset_bitmap {
public:
    static constexpr unsigned unit_count = 1u << (8 * sizeof(T));

    basic_charset_bitmap() { clear(false); }

    void clear(bool value) {
        for (uint32_t& word : words_)
            word = value ? ~0u : 0u;
    }
    // Sets (or clears) the units first to last, inclusive; nothing when first lies above last.
    void set_range(unsigned first, unsigned last, bool value) {
        if (last >= unit_count) last = unit_count - 1;
        for (unsigned u = first; u <= last; ++u) {
            if (value)
                words_[u / 32] |= 1u << (u % 32);
            else
                words_[u / 32] &= ~(1u << (u % 32));
        }
    }
    bool contains(unsigned unit) const {
        return unit < unit_count && (words_[unit / 32] >> (unit % 32) & 1u);
    }

    // Reads the set that follows a "[" (pattern points just after it) and returns where the
    // pattern continues: after the closing "]", or at the pattern's end.
    const T* parse(const T* pattern);

private:
    uint32_t words_[unit_count / 32];
};

typedef basic_charset_bitmap<char16_t> charset_bitmap;
typedef basic_charset_bitmap<char> byte_charset_bitmap;

// Wildcard patterns (zero-terminated): "*" any run of characters, "?" any one character, "#"
// one ASCII digit, "[...]" one character of a set ("^" first negates; "a-z" a range; "-" first
// or last is itself; "]" as a range's end does not close the set); every other character is
// itself, case counting. A "[" or "#" that does not match fails the whole match (no retry at a
// preceding star). The text ends at a zero character or after length characters (a negative
// length: at its zero).
// Returns 0 when the whole text matches, else -1. An empty text matches only a pattern of one
// or more stars; an empty pattern matches nothing.
int wildcard_find(const char* text, int length, const char* pattern);
int wildcard_find(const char16_t* text, int length, const char16_t* pattern);
// The UTF-16 form with the pattern first.
inline int wcs_find(const char16_t* pattern, const char16_t* text, int length) {
    return wildcard_find(text, length, pattern);
}
// True when the whole text matches the pattern.
bool match_wildcard(const char* text, const char* pattern);
bool match_wildcard(const char* text, int length, const char* pattern);
bool match_wildcard(const char16_t* text, const char16_t* pattern);
bool match_wildcard(const char16_t* text, int length, const char16_t* pattern);
// True for names of module resources: those matching "res:*".
bool is_resource_name(const char16_t* name);

// Whole UTF-16 text to a 32-bit integer (tool::wcstol with base 0: "0x" hexadecimal, a
// leading "0" octal, else decimal; leading white space allowed). False, with value untouched,
// for a null or empty text, when no digit is read, on overflow, or when anything but the end
// or a "%" follows the digits (what follows the "%" is not looked at).
[[nodiscard]] bool parse_int_wide(const char16_t* text, int& value);
// Whole UTF-16 text to a double (tool::wcstod). False, with value untouched, for a null or
// empty text or when characters remain.
[[nodiscard]] bool parse_whole_double_wide(const char16_t* text, double& value);
// The engine's reader of a double at the front of a UTF-16 text: white space, an optional
// sign, digits with an optional "." and fraction digits, and an exponent ("e" or "E", an
// optional sign and at least one digit; an "e" without digits is not read). The value is the
// correctly rounded one: beyond the range of doubles it is +/-infinity, below it +/-0. Without
// any digit the result is 0 and the end lies after the white space, the sign and a lone ".".
// *end, when asked for, receives where reading stopped.
double parse_double_wide(const char16_t* text, const char16_t** end = nullptr);
// Reads an unsigned decimal number at the front of an 8-bit slice: as slice::parse_uint.
[[nodiscard]] inline bool parse_uint(chars& text, uint32_t& value) {
    return text.parse_uint(value);
}
// Reads a signed decimal integer at the front of a UTF-16 slice: white space, one optional
// "-" or "+", digits (saturating at the 32-bit limits). False when no digit follows. *end,
// when asked for, receives the unit after the last digit.
[[nodiscard]] bool parse_signed_int_prefix(const wchars& text, int& value,
                                           const char16_t** end = nullptr);

enum class letter_case { lower, upper };

// List-marker letters: bijective base 26 with a-z (1 "a", 26 "z", 27 "aa", 702 "zz"); the
// empty text for numbers below 1.
string format_alpha_number(int n, letter_case form = letter_case::lower);
// Roman numerals of numbers below 4,000,000, a trailing "_" marking a sign worth a thousand
// times its letter (4000 "mv_"); "???" for larger and for negative numbers, the empty text
// for 0.
string format_roman_number(int n, letter_case form = letter_case::lower);

// The decimal digits of a 32-bit integer, "-" first for a negative one, held in the record.
class int_text {
public:
    explicit int_text(int value);
    const char* chars() const { return buffer_ + offset_; }
    int length() const { return length_; }

private:
    char buffer_[12];
    int offset_;
    int length_;
};

// The same in UTF-16, filled with leading zeros up to width units (at most 32; the minus sign
// comes before the zeros and counts in the width).
class int_wtext {
public:
    static constexpr int max_width = 32;

    explicit int_wtext(int value, int width = 0);
    const char16_t* chars() const { return buffer_ + offset_; }
    int length() const { return length_; }

private:
    char16_t buffer_[max_width + 1];
    int offset_;
    int length_;
};

} // namespace tool
