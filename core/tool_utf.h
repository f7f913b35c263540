// UTF-8 and UTF-16 conversions, code-point readers over streams, byte runs and UTF-16 runs,
// XML escaping, case-insensitive equality and the character classes of line breaking.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"

#include <cstddef>
#include <cstdint>

namespace tool {

constexpr uint32_t replacement_character = 0xFFFD;
constexpr uint32_t max_code_point = 0x10FFFF;

constexpr bool is_high_surrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool is_surrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
// The code point of a high and a low surrogate.
constexpr uint32_t surrogate_pair_code_point(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// The two units of a code point from U+10000 to U+10FFFF.
constexpr char16_t high_surrogate_of(uint32_t code_point) {
    return char16_t(0xD800 + ((code_point - 0x10000) >> 10));
}
constexpr char16_t low_surrogate_of(uint32_t code_point) {
    return char16_t(0xDC00 + ((code_point - 0x10000) & 0x3FF));
}

// What one UTF-8 sequence holds.
enum class utf8_form : uint8_t {
    scalar,    // a well-formed sequence of a Unicode scalar value
    surrogate, // the three-byte form of a surrogate code point (U+D800-U+DFFF), as lone
               // surrogates are written
    stray,     // a byte that starts no sequence (0x80-0xBF, 0xF8-0xFF)
    invalid,   // an overlong form, a value above U+10FFFF, or a sequence cut short by the end
               // of the run or by a byte that is not a continuation byte (10xxxxxx)
};

// One sequence: the code point (U+FFFD for stray and invalid forms), the bytes it takes and
// its form. A cut sequence takes its lead and the continuation bytes that follow it; the
// byte that cut it is not part of it.
struct utf8_sequence {
    uint32_t code_point;
    uint32_t length;
    utf8_form form;
};

// Reads the sequence at bytes[0] of a run of available bytes (at least 1). Reads no byte past
// the run and none past the first byte that is not a continuation byte, so a zero-terminated
// text may pass its length up to the zero.
utf8_sequence utf8_read_sequence(const uint8_t* bytes, size_t available);

// Writes the UTF-8 form of the code point into out and returns its length (1 to 4); a
// surrogate code point takes three bytes; above U+10FFFF nothing is written and 0 returned.
int utf8_encode(uint32_t code_point, uint8_t out[4]);

// Appends the UTF-8 form of one code point (nothing above U+10FFFF).
void utf8_append_char(uint32_t code_point, array<uint8_t>& out);
// Appends the UTF-8 form of a run of UTF-16 units: a high surrogate directly followed by a low
// one is the code point of the pair (four bytes); every other unit, a lone surrogate
// included, is encoded by itself (three bytes for a surrogate).
void utf8_append(const char16_t* units, int count, array<uint8_t>& out);
// Number of bytes utf8_append writes for the run.
size_t utf8_length(const char16_t* units, int count);

// Decodes UTF-8 bytes into out. An empty input leaves out as it is; otherwise out is emptied
// first. Well-formed sequences give their units (a pair above U+FFFF) and the three-byte forms
// of surrogates give the surrogate unit, so that lone surrogates come back as they were
// written. Stray bytes are dropped; overlong, out-of-range and cut sequences give U+FFFD. A
// byte-order mark that would be the first unit is dropped; a later U+FEFF stays.
void utf8_decode(const uint8_t* bytes, int count, array<char16_t>& out);
inline void utf8_decode(const char* bytes, int count, array<char16_t>& out) {
    utf8_decode(reinterpret_cast<const uint8_t*>(bytes), count, out);
}
// Number of units utf8_decode produces for the bytes.
size_t utf16_length_of_utf8(const uint8_t* bytes, size_t count);

// Whether a UTF-8 text starts with the byte-order mark EF BB BF.
enum class utf8_bom { without, with };

// UTF-16 to a UTF-8 string, the byte-order mark first when asked for; encoded as utf8_append.
string to_utf8(const char16_t* units, int count, utf8_bom bom = utf8_bom::without);
string to_utf8(const ustring& text, utf8_bom bom = utf8_bom::without);
// UTF-8 bytes to a UTF-16 string, decoded as utf8_decode; also ustring(utf8_bytes, ...).
ustring from_utf8(const char* bytes, int count);
ustring from_utf8(const string& bytes);

// Strict conversions, as the code-page layer gives them: every ill-formed sequence (stray
// bytes and surrogate code points included) and every lone surrogate is U+FFFD, or ends the
// conversion when asked to stop. Output goes to out up to capacity units (out may be null
// when capacity is 0); produced counts every unit of the complete output, written or not.
enum class ill_formed { replace, stop };
struct utf_conversion {
    size_t produced;
    bool ill_formed_met; // an ill-formed sequence was replaced, or stopped the conversion
};
utf_conversion utf8_to_utf16_strict(const uint8_t* bytes, size_t count, char16_t* out,
                                    size_t capacity, ill_formed mode);
utf_conversion utf16_to_utf8_strict(const char16_t* units, size_t count, uint8_t* out,
                                    size_t capacity, ill_formed mode);

// Reads one code point from a stream of UTF-8 bytes: -1 at the end; a byte that starts no
// sequence gives "?"; a sequence cut by the end or by a byte that is not a continuation byte
// (that byte is consumed), an overlong one and one above U+10FFFF give U+FFFD; four-byte forms
// give the code point itself.
int read_utf8_code_point(stream& input);

// Reads one character of one to three UTF-8 bytes at position in the run and moves position
// past it: 0 when position is outside the run; a lead byte of any other form gives "?" and
// moves by one; cut and overlong sequences give U+FFFD.
uint32_t bytes_read_utf8_char(const uint8_t* bytes, int length, int& position);

// Next code point of a UTF-16 cursor {next unit, units left}, consumed: 0 for an empty
// cursor; a high surrogate followed by a low one gives the pair's code point; a high surrogate
// as the last unit gives 0; any other unit, a lone surrogate included, is returned as it is.
uint32_t utf16_next_code_point(const char16_t*& next, int& left);

// Moves position (an index into units[0, count)) by n code points, forward for n > 0 and
// backward for n < 0; a surrogate pair is one step. The position stays within 0 and count;
// true when all the steps were made.
bool utf16_advance(const char16_t* units, int count, int& position, int n);

// The text up to its first zero unit with the XML references "&quot;", "&amp;", "&apos;",
// "&lt;" and "&gt;" and "&#N;" for the units below 32 other than tab, line feed and carriage
// return.
ustring xml_escaped(const ustring& text);

// Case-insensitive equality: runs of different lengths differ; units are compared after the
// Unicode simple lower-case mapping, bytes after the ASCII one. The 8-bit run against a
// zero-terminated text is equal when the run ends exactly where the text does.
bool equal_ignoring_case(const char16_t* a, int a_count, const char16_t* b, int b_count);
bool equal_ignoring_case(const ustring& a, const char16_t* text);
bool equal_ignoring_case(const char* run, int count, const char* text);

// A letter (Lu, Ll, Lt, Lm, Lo), a decimal digit (Nd) or "_".
bool is_word_char(uint32_t code_point);
// Units at which a line may break between any two characters: U+3000-U+ABFF, U+E000-U+FFFF
// and Thai U+0E00-U+0E7F except U+0E33.
bool can_break_anywhere(char16_t unit);

// Line-break classes of UTF-16 units (the paragraph layout interprets them).
enum line_break : int {
    line_break_space = 0,         // controls below U+0021 other than CR and LF, space
    line_break_letter = 1,        // everything not listed
    line_break_digit = 2,         // 0-9, U+FF10-U+FF19
    line_break_bracket = 3,       // quotation mark, ( ) [ ] { }
    line_break_punctuation = 4,   // the other ASCII punctuation but @ _ ` ~
    line_break_cr = 5,            // U+000D
    line_break_lf = 6,            // U+000A
    line_break_soft_hyphen = 7,   // U+00AD
    line_break_anywhere = 8,      // Thai, CJK and the other units of can_break_anywhere
    line_break_rtl = 9,           // Hebrew and Arabic U+0590-U+07FF
    line_break_narrow_space = 10, // U+2004-U+2007, U+2009, U+200B
    line_break_nbsp = 11,         // U+00A0
    line_break_ltr_mark = 12,     // U+200E
    line_break_rtl_mark = 13,     // U+200F
    line_break_hangul = 14,       // U+1100-U+11FF, U+AC00-U+D7AF
    line_break_surrogate = 15,    // U+D800-U+DFFF
};
int line_break_class(char16_t unit);

} // namespace tool
