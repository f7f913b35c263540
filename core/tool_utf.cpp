// The UTF-8 codec (lenient decoding for the engine's own text, strict for the code-page layer),
// the code-point readers, XML escaping, case-insensitive equality and the character classes.
#include "core/tool_utf.h"

#include "core/tool_unicode.h"
#include "core/tool_wchar.h"

#include <cstring>
#include <limits>

namespace tool {

namespace {

// The top bit of each of eight bytes. A word that shares no bit with it holds only ASCII, whatever
// the machine's byte order.
constexpr uint64_t high_bits_of_eight = 0x8080808080808080ull;

// Length of the run of bytes below 0x80 at the start of [p, p + n), looked at eight at a time.
size_t ascii_prefix(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        // memcpy because p + i need not be aligned for a 64-bit read.
        std::memcpy(&word, p + i, 8);
        if (word & high_bits_of_eight) break;
    }
    // Finds the exact end within the word that stopped the loop above, or walks the last bytes
    // that do not fill a word. With ten bytes and the first non-ASCII one at index 9, the word
    // loop stops at 8 and this one at 9.
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Walks UTF-8 bytes by the lenient rules of utf8_decode and hands each unit to put. The
// byte-order mark is dropped when nothing has been put before it.
template <class Put>
void decode_lenient(const uint8_t* p, size_t n, Put&& put) {
    size_t i = 0;
    bool first = true;
    while (i < n) {
        if (p[i] < 0x80) {
            // The first byte is known to be ASCII, so the run is at least one long and the walk
            // advances.
            size_t run = ascii_prefix(p + i, n - i);
            for (size_t k = 0; k < run; ++k)
                put(char16_t(p[i + k]));
            i += run;
            first = false;
            continue;
        }
        utf8_sequence s = utf8_read_sequence(p + i, n - i);
        i += s.length;
        // A stray byte gives no unit and leaves first set, so a byte-order mark after stray bytes
        // is still dropped. An invalid sequence does give a unit, the replacement character.
        if (s.form == utf8_form::stray) continue;
        if (s.code_point >= 0x10000) {
            put(high_surrogate_of(s.code_point));
            put(low_surrogate_of(s.code_point));
        } else if (!(first && s.code_point == 0xFEFF)) {
            // An encoded surrogate passes through as its own unit, so text that put_utf8 wrote
            // from lone surrogates reads back unchanged.
            put(char16_t(s.code_point));
        }
        // Cleared by a dropped mark too: of two marks at the start, the second is kept as U+FEFF.
        first = false;
    }
}

// Walks UTF-16 units by the rules of utf8_append, handing each code point to put (lone
// surrogates as themselves).
template <class Put>
void each_code_point(const char16_t* units, size_t count, Put&& put) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = units[i];
        // The bound is tested before the next unit is read; a high surrogate at the very end
        // counts as a lone one.
        if (is_high_surrogate(u) && i + 1 < count && is_low_surrogate(units[i + 1])) {
            put(surrogate_pair_code_point(u, units[i + 1]));
            ++i;
        } else {
            put(u);
        }
    }
}

// Writes the UTF-8 form of a code point of at most U+10FFFF at out; returns the end.
inline uint8_t* put_utf8(uint32_t c, uint8_t* out) {
    // The caller provides room for up to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2,
    // 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. Surrogates are not refused and take three bytes
    // as well.
    if (c < 0x80) {
        *out++ = uint8_t(c);
    } else if (c < 0x800) {
        *out++ = uint8_t(0xC0 | (c >> 6));
        *out++ = uint8_t(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = uint8_t(0xE0 | (c >> 12));
        *out++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
        *out++ = uint8_t(0x80 | (c & 0x3F));
    } else {
        *out++ = uint8_t(0xF0 | (c >> 18));
        *out++ = uint8_t(0x80 | ((c >> 12) & 0x3F));
        *out++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
        *out++ = uint8_t(0x80 | (c & 0x3F));
    }
    return out;
}

// The limits must match the branches of put_utf8, because buffers are sized with this sum and then
// filled without further checks.
inline size_t utf8_size(uint32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Encodes the units at out, which has room for utf8_length(units, count) bytes; returns the
// end.
uint8_t* encode_units(const char16_t* units, size_t count, uint8_t* out) {
    size_t i = 0;
    while (i < count) {
        // Runs of ASCII units are the common case.
        while (i < count && units[i] < 0x80)
            *out++ = uint8_t(units[i++]);
        if (i == count) break;
        uint32_t u = units[i++];
        // i already stands on the unit after u here. The pairing must agree with each_code_point,
        // through which utf8_length measures the room.
        if (is_high_surrogate(u) && i < count && is_low_surrogate(units[i]))
            u = surrogate_pair_code_point(u, units[i++]);
        out = put_utf8(u, out);
    }
    return out;
}

// Bytes from 0x80 up stay as they are, so the parts of a multi-byte UTF-8 character match only
// exactly.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace

// At least one byte must be available, since the lead is read unchecked. The length returned is
// never 0, so a caller that advances by it always makes progress.
utf8_sequence utf8_read_sequence(const uint8_t* bytes, size_t available) {
    uint8_t lead = bytes[0];
    if (lead < 0x80) return {lead, 1, utf8_form::scalar};
    int more;
    uint32_t c;
    uint32_t smallest;
    if (lead < 0xC0) {
        // A continuation byte with no lead before it.
        return {replacement_character, 1, utf8_form::stray};
    } else if (lead < 0xE0) {
        // smallest is the lowest code point that needs this many bytes; it exposes overlong forms
        // below.
        more = 1, c = lead & 0x1F, smallest = 0x80;
    } else if (lead < 0xF0) {
        more = 2, c = lead & 0x0F, smallest = 0x800;
    } else if (lead < 0xF8) {
        more = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
        return {replacement_character, 1, utf8_form::stray};
    }
    uint32_t length = 1;
    for (int k = 0; k < more; ++k) {
        // The offending byte is not counted in the length, so it is read again as the start of the
        // next sequence: E2 82 41 gives an invalid sequence of two bytes and then "A".
        if (length >= available || (bytes[length] & 0xC0) != 0x80)
            return {replacement_character, length, utf8_form::invalid};
        c = (c << 6) | (bytes[length] & 0x3F);
        ++length;
    }
    // C0 80 spells 0 in two bytes and is refused as overlong; F4 90 80 80 spells 0x110000, past
    // the last code point. The whole sequence is skipped in both cases.
    if (c < smallest || c > max_code_point)
        return {replacement_character, length, utf8_form::invalid};
    // Reported as a form of its own because callers differ: the lenient walk keeps the surrogate,
    // the strict conversion counts it as ill-formed.
    if (is_surrogate(c)) return {c, length, utf8_form::surrogate};
    return {c, length, utf8_form::scalar};
}

int utf8_encode(uint32_t code_point, uint8_t out[4]) {
    // The 0 makes utf8_append_char append nothing for a value that is no code point.
    if (code_point > max_code_point) return 0;
    return int(put_utf8(code_point, out) - out);
}

void utf8_append_char(uint32_t code_point, array<uint8_t>& out) {
    uint8_t bytes[4];
    int n = utf8_encode(code_point, bytes);
    out.append(bytes, n);
}

size_t utf8_length(const char16_t* units, int count) {
    // Kept in size_t because the sum can reach three times count and exceed an int.
    size_t total = 0;
    if (!units || count <= 0) return 0;
    each_code_point(units, size_t(count), [&](uint32_t c) { total += utf8_size(c); });
    return total;
}

void utf8_append(const char16_t* units, int count, array<uint8_t>& out) {
    if (!units || count <= 0) return;
    int old = out.size();
    // Three bytes per unit bound the output (a pair takes four for two units); a run too long
    // for that bound is measured exactly first.
    size_t room = size_t(count) * 3;
    // The subtraction keeps the comparison from overflowing. The exact measure costs an extra
    // pass, so it is taken only when the cheap bound does not fit.
    if (room > size_t(array<uint8_t>::max_capacity() - old)) room = utf8_length(units, count);
    // Thrown before out is touched, so its contents survive the failure.
    if (room > size_t(array<uint8_t>::max_capacity() - old)) throw std::bad_alloc();
    out.set_size(old + int(room));
    // begin() is fetched after set_size, because growing may move the storage.
    uint8_t* end = encode_units(units, size_t(count), out.begin() + old);
    // Cuts the unused part of the estimate: two ASCII units reserve six bytes and keep two.
    out.set_size(int(end - out.begin()));
}

size_t utf16_length_of_utf8(const uint8_t* bytes, size_t count) {
    size_t total = 0;
    // Counts with the same walk that from_utf8 writes with, so the measured and the written
    // lengths agree.
    if (bytes) decode_lenient(bytes, count, [&](char16_t) { ++total; });
    return total;
}

void utf8_decode(const uint8_t* bytes, int count, array<char16_t>& out) {
    if (!bytes || count <= 0) return;
    // Every byte gives at most one unit (four bytes give two); the old units are overwritten.
    out.set_size(count);
    char16_t* at = out.begin();
    decode_lenient(bytes, size_t(count), [&](char16_t u) { *at++ = u; });
    // Trims to what was written; three bytes of one character leave one unit of the three
    // reserved.
    out.set_size(int(at - out.begin()));
}

string to_utf8(const char16_t* units, int count, utf8_bom bom) {
    // Null units or a count of 0 or less measure as 0, so such input gives an empty string, or the
    // three mark bytes alone when they are asked for.
    size_t body = utf8_length(units, count);
    size_t total = body + (bom == utf8_bom::with ? 3 : 0);
    if (total == 0) return string();
    // Checked while the total is still a size_t; the cast to int below depends on it.
    if (total > size_t(string::max_length)) throw std::bad_alloc();
    string result;
    result.set_length(int(total), string_content::drop);
    uint8_t* at = reinterpret_cast<uint8_t*>(result.writable_at(0));
    if (bom == utf8_bom::with) {
        *at++ = 0xEF;
        *at++ = 0xBB;
        *at++ = 0xBF;
    }
    // The test also keeps a null pointer or a negative count, which would turn into a huge size_t,
    // away from encode_units.
    if (body) encode_units(units, size_t(count), at);
    return result;
}

string to_utf8(const ustring& text, utf8_bom bom) {
    return to_utf8(text.c_str(), text.length(), bom);
}

ustring from_utf8(const char* bytes, int count) {
    if (!bytes || count <= 0) return ustring();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes);
    size_t units = utf16_length_of_utf8(p, size_t(count));
    // Possible for input that is not empty: a byte-order mark alone, or nothing but stray bytes,
    // gives no unit.
    if (units == 0) return ustring();
    // Every byte gives at most one unit, so units fits the int of count.
    ustring result;
    result.set_length(int(units));
    char16_t* at = result.writable_at(0);
    // Second pass over the same bytes; it writes exactly the units counted above.
    decode_lenient(p, size_t(count), [&](char16_t u) { *at++ = u; });
    return result;
}

ustring from_utf8(const string& bytes) {
    return from_utf8(bytes.c_str(), bytes.length());
}

ustring::ustring(utf8_bytes_t, const char* bytes, int count) : ustring(from_utf8(bytes, count)) {}

utf_conversion utf8_to_utf16_strict(const uint8_t* bytes, size_t count, char16_t* out,
                                    size_t capacity, ill_formed mode) {
    utf_conversion result{0, false};
    size_t i = 0;
    auto put = [&](char16_t u) {
        // produced goes on counting when out is full, so the caller learns the size needed, and a
        // result above capacity means the output was cut. With a capacity of 0 nothing is written.
        if (result.produced < capacity) out[result.produced] = u;
        ++result.produced;
    };
    while (i < count) {
        if (bytes[i] < 0x80) {
            size_t run = ascii_prefix(bytes + i, count - i);
            // The comparison guards the unsigned subtraction, which would wrap once produced has
            // passed capacity.
            size_t fit = result.produced < capacity ? std::min(run, capacity - result.produced) : 0;
            for (size_t k = 0; k < fit; ++k)
                out[result.produced + k] = char16_t(bytes[i + k]);
            result.produced += run;
            i += run;
            continue;
        }
        utf8_sequence s = utf8_read_sequence(bytes + i, count - i);
        i += s.length;
        // Stray bytes, invalid sequences and encoded surrogates all count as ill-formed here.
        // Unlike the lenient walk, a leading byte-order mark is kept as a unit.
        if (s.form != utf8_form::scalar) {
            result.ill_formed_met = true;
            // produced then covers only what came before the ill-formed sequence.
            if (mode == ill_formed::stop) return result;
            put(char16_t(replacement_character));
        } else if (s.code_point >= 0x10000) {
            put(high_surrogate_of(s.code_point));
            put(low_surrogate_of(s.code_point));
        } else {
            put(char16_t(s.code_point));
        }
    }
    return result;
}

utf_conversion utf16_to_utf8_strict(const char16_t* units, size_t count, uint8_t* out,
                                    size_t capacity, ill_formed mode) {
    utf_conversion result{0, false};
    uint8_t bytes[4];
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = units[i];
        if (is_high_surrogate(u) && i + 1 < count && is_low_surrogate(units[i + 1])) {
            u = surrogate_pair_code_point(u, units[++i]);
        } else if (is_surrogate(u)) {
            result.ill_formed_met = true;
            if (mode == ill_formed::stop) return result;
            u = replacement_character;
        }
        // Short cut for ASCII while there is room; once out is full, ASCII takes the general path
        // below, which only counts it.
        if (u < 0x80 && result.produced < capacity) {
            out[result.produced++] = uint8_t(u);
            continue;
        }
        size_t n = size_t(put_utf8(u, bytes) - bytes);
        // The capacity is tested for each byte, so a character at the limit can be written in
        // part; produced above capacity shows it.
        for (size_t k = 0; k < n; ++k, ++result.produced)
            if (result.produced < capacity) out[result.produced] = bytes[k];
    }
    return result;
}

int read_utf8_code_point(stream& input) {
    int lead = input.read();
    // -1 is returned only when the input ends before a character starts; an end inside a sequence
    // gives the replacement character.
    if (lead < 0) return -1;
    if (lead < 0x80) return lead;
    int more;
    uint32_t c;
    uint32_t smallest;
    if (lead >= 0xC0 && lead < 0xE0) {
        more = 1, c = uint32_t(lead) & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        more = 2, c = uint32_t(lead) & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        more = 3, c = uint32_t(lead) & 0x07, smallest = 0x10000;
    } else {
        return '?';
    }
    for (int k = 0; k < more; ++k) {
        int b = input.read();
        // The byte that breaks the sequence has already been taken from the stream, so the next
        // call starts after it, whereas utf8_read_sequence leaves it to be read again.
        if (b < 0 || b > 0xFF || (b & 0xC0) != 0x80) return int(replacement_character);
        c = (c << 6) | (uint32_t(b) & 0x3F);
    }
    // Refuses overlong forms and values past the last code point; encoded surrogates are returned
    // as they are.
    if (c < smallest || c > max_code_point) return int(replacement_character);
    return int(c);
}

uint32_t bytes_read_utf8_char(const uint8_t* bytes, int length, int& position) {
    // At the end 0 is returned and position stays put, while a zero byte in the data also gives 0
    // but moves position on by one.
    if (!bytes || position < 0 || position >= length) return 0;
    uint8_t lead = bytes[position];
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    // Four-byte forms are not decoded here: each of their bytes is read on its own as "?", so F0
    // 9F 98 80 gives four of them.
    if (lead < 0xC0 || lead >= 0xF0) {
        ++position;
        return '?';
    }
    utf8_sequence s = utf8_read_sequence(bytes + position, size_t(length - position));
    // An invalid sequence moves position past the bytes it covers and returns the replacement
    // character.
    position += int(s.length);
    return s.code_point;
}

uint32_t utf16_next_code_point(const char16_t*& next, int& left) {
    if (!next || left <= 0) return 0;
    uint32_t u = *next++;
    --left;
    // A low surrogate without a high one before it also leaves here, as itself.
    if (!is_high_surrogate(u)) return u;
    // A high surrogate as the last unit is consumed but reads as 0, the same value as the end of
    // the text.
    if (left == 0) return 0;
    // The following unit is not consumed, so the next call reads it.
    if (!is_low_surrogate(*next)) return u;
    --left;
    return surrogate_pair_code_point(u, *next++);
}

bool utf16_advance(const char16_t* units, int count, int& position, int n) {
    // Null units count as an empty text; position is then clamped into it before anything is read.
    if (!units || count < 0) count = 0;
    if (position < 0) position = 0;
    if (position > count) position = count;
    // Steps by code point. With the units "A", high, low, "B", two steps from 0 end at 3. At most
    // one of the two loops runs, as n is never below 0 after this one if it was above 0 before.
    for (; n > 0 && position < count; --n) {
        bool pair = is_high_surrogate(units[position]) && position + 1 < count &&
                    is_low_surrogate(units[position + 1]);
        position += pair ? 2 : 1;
    }
    for (; n < 0 && position > 0; ++n) {
        --position;
        // Steps back over both halves of a pair: in the same four units, one step back from 3 ends
        // at 1.
        if (position > 0 && is_low_surrogate(units[position]) &&
            is_high_surrogate(units[position - 1]))
            --position;
    }
    // False when an end of the text was reached before all steps were made; position then stands
    // at that end.
    return n == 0;
}

ustring xml_escaped(const ustring& text) {
    struct reference {
        char16_t unit;
        const char16_t* text;
        int length;
    };
    static const reference references[] = {
        {u'"', u"&quot;", 6}, {u'&', u"&amp;", 5}, {u'\'', u"&apos;", 6},
        {u'<', u"&lt;", 4},   {u'>', u"&gt;", 4},
    };
    auto reference_of = [&](char16_t u) -> const reference* {
        for (const reference& r : references)
            if (r.unit == u) return &r;
        return nullptr;
    };
    // Tab, line feed and carriage return are copied as they are; the other units below 32 become
    // decimal references.
    auto is_escaped_control = [](char16_t u) { return u < 32 && u != 9 && u != 10 && u != 13; };

    const char16_t* units = text.c_str();
    // The text is read up to its first zero unit; what follows one is not part of the result.
    int end = 0;
    while (end < text.length() && units[end])
        ++end;
    array<char16_t> out;
    for (int i = 0; i < end; ++i) {
        char16_t u = units[i];
        if (const reference* r = reference_of(u)) {
            out.append(r->text, r->length);
        } else if (is_escaped_control(u)) {
            // The longest reference has five units, such as "&#31;" for unit 31, so eight are
            // enough. Unit 1 gives "&#1;" without a leading zero.
            char16_t number[8] = {u'&', u'#'};
            int n = 2;
            if (u >= 10) number[n++] = char16_t(u'0' + u / 10);
            number[n++] = char16_t(u'0' + u % 10);
            number[n++] = u';';
            out.append(number, n);
        } else {
            out.push(u);
        }
    }
    // Every reference is longer than its unit, so an output as long as the input is the input.
    if (end == text.length() && out.size() == end) return text;
    return ustring(out.begin(), out.size());
}

// Compares unit by unit, so the lengths must be equal and both halves of a surrogate pair are
// folded separately. Equal units skip the towlower calls.
bool equal_ignoring_case(const char16_t* a, int a_count, const char16_t* b, int b_count) {
    if (a_count != b_count) return false;
    for (int i = 0; i < a_count; ++i)
        if (a[i] != b[i] && towlower(a[i]) != towlower(b[i])) return false;
    return true;
}

bool equal_ignoring_case(const ustring& a, const char16_t* text) {
    // Null text counts as empty and equals only an empty string.
    int length = text ? int(wcslen(text)) : 0;
    return equal_ignoring_case(a.c_str(), a.length(), text, length);
}

bool equal_ignoring_case(const char* run, int count, const char* text) {
    if (!text) text = "";
    for (int i = 0; i < count; ++i) {
        // The zero test stops at the end of a shorter text before anything past it is read; the
        // run itself needs no terminator.
        if (text[i] == 0 || ascii_lower(run[i]) != ascii_lower(text[i])) return false;
    }
    // The text must end exactly where the run does: a run of five equals "data:" because text[5]
    // is 0. A count below 0 is treated as 0 and matches only an empty text.
    return text[count < 0 ? 0 : count] == 0;
}

bool is_word_char(uint32_t code_point) {
    return code_point == '_' || unicode_has_property(code_point, unicode_mask_letters_digits, 0);
}

bool can_break_anywhere(char16_t unit) {
    // The Thai block is settled here. U+0E33 is its one exception, and the break ranges further
    // down leave the same gap.
    if (unit >= 0x0E00 && unit <= 0x0E7F) return unit != 0x0E33;
    // The space between the two ranges, U+AC00 to U+DFFF, holds the Hangul syllables and the
    // surrogates, which give false.
    return (unit >= 0x3000 && unit <= 0xABFF) || unit >= 0xE000;
}

namespace {

// Classes of U+0000-U+007F, one digit (or letter for 10 and above) per unit.
constexpr char ascii_break_classes[129] =
    "0000000000600500000000000000000004344444334444442222222222444444"
    "1111111111111111111111111113434111111111111111111111111111134311";

// Both bounds are inclusive.
struct break_range {
    char16_t first;
    char16_t last;
    uint8_t break_class;
};

// Classes from U+0080 up, in order; units outside every range are letters (class 1).
constexpr break_range break_ranges[] = {
    {0x00A0, 0x00A0, line_break_nbsp},         {0x00AD, 0x00AD, line_break_soft_hyphen},
    {0x0590, 0x07FF, line_break_rtl},          {0x0E00, 0x0E32, line_break_anywhere},
    {0x0E34, 0x0E7F, line_break_anywhere},     {0x1100, 0x11FF, line_break_hangul},
    {0x2004, 0x2007, line_break_narrow_space}, {0x2009, 0x2009, line_break_narrow_space},
    {0x200B, 0x200B, line_break_narrow_space}, {0x200E, 0x200E, line_break_ltr_mark},
    {0x200F, 0x200F, line_break_rtl_mark},     {0x3000, 0xABFF, line_break_anywhere},
    {0xAC00, 0xD7AF, line_break_hangul},       {0xD7B0, 0xD7FF, line_break_anywhere},
    {0xD800, 0xDFFF, line_break_surrogate},    {0xE000, 0xFF0F, line_break_anywhere},
    {0xFF10, 0xFF19, line_break_digit},        {0xFF1A, 0xFF20, line_break_anywhere},
    {0xFF3B, 0xFFFF, line_break_anywhere},
};

} // namespace

int line_break_class(char16_t unit) {
    // The table holds one digit character per unit, so subtracting "0" gives the class number.
    if (unit < 0x80) return ascii_break_classes[unit] - '0';
    // The binary search over [low, high) needs the ranges sorted and free of overlap. A unit in a
    // gap, such as 0x0E33 between 0x0E32 and 0x0E34, closes the interval without a hit and is
    // classed as a letter.
    size_t low = 0, high = sizeof break_ranges / sizeof break_ranges[0];
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (unit < break_ranges[middle].first)
            high = middle;
        else if (unit > break_ranges[middle].last)
            low = middle + 1;
        else
            return break_ranges[middle].break_class;
    }
    return line_break_letter;
}

} // namespace tool
