// The engine's own printf-style formatter (8-bit and UTF-16 buffers and streams), its
// scanf-style reader of UTF-16 input, integer texts, a byte search and small text helpers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace tool {

// Destinations of the stream sinks: the sink hands each character to put_char, the first
// virtual operation, and counts it when put_char answers true.
class char_output {
public:
    virtual bool put_char(char ch) = 0;
    virtual ~char_output() = default;
};
class wchar_output {
public:
    virtual bool put_char(char16_t ch) = 0;
    virtual ~wchar_output() = default;
};

// An output sink takes one character for a destination: *count is the running count of the
// output and capacity the room a buffer destination has. The sink's character width is the
// width of the output and of the format string.
typedef void (*char_sink)(void* destination, size_t* count, size_t capacity, char ch);
typedef void (*wchar_sink)(void* destination, size_t* count, size_t capacity, char16_t ch);

// Buffer sinks store the character at index *count when *count < capacity; *count grows by 1
// in any case. Stream sinks hand it to a char_output / wchar_output and ignore the capacity.
void sink_char_buffer(void* destination, size_t* count, size_t capacity, char ch);
void sink_wchar_buffer(void* destination, size_t* count, size_t capacity, char16_t ch);
void sink_char_stream(void* destination, size_t* count, size_t capacity, char ch);
void sink_wchar_stream(void* destination, size_t* count, size_t capacity, char16_t ch);

// Formats the arguments by the format into the sink and returns the number of characters of
// the complete output, whether or not they fitted. With a buffer sink and a capacity above 0
// the output is terminated with a zero at min(count, capacity - 1). Conversions:
//   flags "-" "+" " " "#" (no effect) "0"; width digits or "*"; "." precision digits or "*";
//   sizes "h", "l" (32 bits, as the platform's long), "ll" (64 bits), "L";
//   d i: signed (64-bit with "ll", else int); u o x X: unsigned ("h" the low 16 bits, "ll"
//   64 bits, else 32); p: a pointer in lower-case hexadecimal, unsigned; c: a character of
//   the output's width; C: a character of the other width; s: a string of the output's width;
//   S: a string of the other width; a null string prints "<NULL>"; f e E g G: a double, always
//   in fixed notation, halves rounded up, precision 6 by default and at most 16; n: stores the
//   count so far ("h" 16 bits, "ll" 64 bits, else 32); %: a percent sign; w: skips the
//   character after it; any other character is dropped without taking an argument.
// Text of the other width crosses through UTF-8, the platform's ANSI code page.
size_t printf_engine(char_sink sink, void* destination, size_t capacity, const char* format,
                     va_list args);
size_t printf_engine(wchar_sink sink, void* destination, size_t capacity, const char16_t* format,
                     va_list args);

// Bounded buffers through the buffer sinks; the result is printf_engine's.
size_t vformat_to_chars(char* buffer, size_t capacity, const char* format, va_list args);
size_t format_to_chars(char* buffer, size_t capacity, const char* format, ...);
size_t vformat_to_wchars(char16_t* buffer, size_t capacity, const char16_t* format, va_list args);
size_t format_to_wchars(char16_t* buffer, size_t capacity, const char16_t* format, ...);

// The decimal text of a 64-bit integer, "-" first for a negative one; zero-terminated.
struct decimal_text {
    char16_t units[21];
    size_t length;

    const char16_t* c_str() const { return units; }
};
decimal_text int64_to_decimal(int64_t value);

// Reads an unsigned decimal number at the front of the run [start, start + count): skips white
// space, then reads digits; the number saturates at 4,294,967,295. count becomes the number of
// units consumed (white space and digits); false, with count unchanged, when no digit follows.
[[nodiscard]] bool parse_uint_wchars(const char16_t* start, size_t& count, uint32_t& value);
// Reads a signed decimal number: skips white space (false when nothing is left), takes one "-"
// or "+", then reads the rest as parse_uint_wchars does, but into 64 bits (saturating at the
// limits of a signed 64-bit number). start moves past the white space and the sign, count
// becomes the units parse_uint_wchars' rules consumed from there.
[[nodiscard]] bool parse_int64_wchars(const char16_t*& start, size_t& count, int64_t& value);

// Input of wscanf_engine: read gives the next unit (false at the end); push_back returns one
// unit so that the next read gives it again (the engine pushes back at most one unit between
// two reads).
class scan_source {
public:
    virtual bool read(char16_t& unit) = 0;
    virtual void push_back(char16_t unit) = 0;
    virtual ~scan_source() = default;
};

// A scan source over a run of UTF-16 units.
class wchars_scan_source : public scan_source {
public:
    wchars_scan_source(const char16_t* start, size_t count) : start_(start), count_(count) {}
    bool read(char16_t& unit) override;
    void push_back(char16_t unit) override;
    // The units not read yet.
    const char16_t* rest() const { return start_ + position_; }
    size_t rest_count() const { return count_ - position_; }

private:
    const char16_t* start_;
    size_t count_;
    size_t position_ = 0;
};

// Takes the fields wscanf_engine converts, in order.
class scan_receiver {
public:
    virtual void take_string(const char16_t* units, size_t count) = 0;
    virtual void take_double(double value) = 0;
    virtual void take_int(int32_t value) = 0;
    virtual ~scan_receiver() = default;
};

// Reads the source by the format and hands every converted field to the receiver; stops at
// the first mismatch or at the end of the input, keeping what it delivered. Conversions:
//   "*" converts without delivering; a decimal width; sizes "h", "l", "L";
//   d i o u x X: an integer (width at most 512; "i" reads "0x" as hexadecimal and "0" as
//   octal); delivered as 16 bits with "h", else 32; e f g E G: a number, delivered as a double
//   (rounded through single precision without "l" or "L"); N: such a number, delivered as an
//   integer when it has neither "." nor an exponent; s: a word (width at most 65,535);
//   c: exactly width units (1 by default); [...]: units of a set of units up to U+00FF ("^"
//   negates, "]" first is a member, "a-z" a range); n: the units consumed so far; %%: a "%".
//   White space in the format skips white space in the input.
void wscanf_engine(scan_source& source, scan_receiver& receiver, const char16_t* format);

// The first occurrence of the needle in the haystack (Horspool's search), or null. A needle
// of length 0 is found nowhere.
const void* find_bytes(const void* haystack, size_t haystack_length, const void* needle,
                       size_t needle_length);

// Narrows the 8-bit run [start, start + length) to exclude the C library's white space at
// both ends.
void chars_trim(const char*& start, size_t& length);

// The last unit of the run, or 0 for an empty run.
char16_t wchars_last_char(const char16_t* start, size_t count);

} // namespace tool
