// The HTML scanner's character reading, tokens, tags and attributes, references, raw text
// and included inputs.
#include "dom/html_scanner.h"

#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "dom/html_entities.h"
#include "dom/html_tags.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace html {

namespace {

constexpr bool is_ascii_letter(uint8_t b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// What a byte is to the tag scanner, one look-up per byte.
enum : uint8_t { space_byte = 1, tag_name_end = 2, attribute_name_end = 4 };

struct byte_classes {
    uint8_t of[256] = {};
    constexpr byte_classes() {
        for (int b = 0; b < 256; ++b) {
            bool space = is_space_char(uint32_t(b));
            bool mark = b == '#' || b == '.' || b == '>' || b == '/';
            of[b] = uint8_t((space ? space_byte : 0) | (space || mark ? tag_name_end : 0) |
                            (space || mark || b == '=' ? attribute_name_end : 0));
        }
    }
};
constexpr byte_classes byte_class;

constexpr bool is_space_byte(uint8_t b) {
    return (byte_class.of[b] & space_byte) != 0;
}

// Bytes that end a tag name.
constexpr bool ends_tag_name(uint8_t b) {
    return (byte_class.of[b] & tag_name_end) != 0;
}

// Bytes that end an attribute name.
constexpr bool ends_attribute_name(uint8_t b) {
    return (byte_class.of[b] & attribute_name_end) != 0;
}

bool starts_with_bom(const uint8_t* bytes, int length, int at_least) {
    return bytes && length >= at_least && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// A byte of a run of plain text: ASCII, neither markup ('<', '&') nor a space character.
constexpr bool is_plain_text_byte(uint8_t b) {
    return b < 0x80 && b != '<' && b != '&' && !is_space_byte(b);
}

// The first byte from p on that is not plain text; end when every byte is. Sixteen bytes are
// looked at a time: a byte below 0x21 or from 0x80 up (both below 0x21 when read signed) or a
// '<' or '&' is a candidate, which the byte test tells apart (controls that are no space
// characters are plain).
const uint8_t* plain_text_end(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
    const __m128i less = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), low = _mm_set1_epi8(0x21);
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, amp)),
                                   _mm_cmplt_epi8(v, low));
        for (unsigned mask = unsigned(_mm_movemask_epi8(hit)); mask; mask &= mask - 1) {
            const uint8_t* at = p + __builtin_ctz(mask);
            if (!is_plain_text_byte(*at)) return at;
        }
        p += 16;
    }
#endif
    while (p < end && is_plain_text_byte(*p))
        ++p;
    return p;
}

// The first byte from p on that is the quote, a '&' or from 0x80 up; end when there is none.
// The line feeds before it are added to lines.
const uint8_t* quoted_value_end(const uint8_t* p, const uint8_t* end, uint8_t quote, int& lines) {
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi8(char(quote)), amp = _mm_set1_epi8('&'),
                  feed = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, amp)),
                                   _mm_cmplt_epi8(v, zero));
        unsigned mask = unsigned(_mm_movemask_epi8(hit));
        unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)));
        if (mask) {
            int at = __builtin_ctz(mask);
            feeds &= (1u << at) - 1;
            if (feeds) lines += __builtin_popcount(feeds);
            return p + at;
        }
        if (feeds) lines += __builtin_popcount(feeds);
        p += 16;
    }
#endif
    while (p < end && *p != quote && *p != '&' && *p < 0x80) {
        lines += *p == '\n';
        ++p;
    }
    return p;
}

// The bytes (all below 0x80) as UTF-16 units.
inline void widen_ascii(const uint8_t* from, int n, char16_t* to) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i)
        to[i] = char16_t(from[i]);
}

// Whether the bytes at p are "</" name ">" with the name's letters in either case.
bool is_end_tag_at(const uint8_t* p, const char* name, int name_length) {
    if (p[0] != '<' || p[1] != '/') return false;
    for (int i = 0; i < name_length; ++i) {
        uint8_t b = p[2 + i];
        if (b >= 'A' && b <= 'Z') b = uint8_t(b - 'A' + 'a');
        if (b != uint8_t(name[i])) return false;
    }
    return p[2 + name_length] == '>';
}

const uint8_t* find_bytes(const uint8_t* from, const uint8_t* end, const char* what) {
    size_t n = std::strlen(what);
    for (const uint8_t* p = from; end - p >= ptrdiff_t(n); ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, what[0], size_t(end - p)));
        if (!p || end - p < ptrdiff_t(n)) return nullptr;
        if (std::memcmp(p, what, n) == 0) return p;
    }
    return nullptr;
}

// A charset name that is "utf-8" in any case of its ASCII letters.
bool names_utf8(const char* charset) {
    static const char utf8[] = "utf-8";
    for (int i = 0; i < int(sizeof utf8); ++i) {
        char c = charset[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != utf8[i]) return false;
    }
    return true;
}

} // namespace

tool::string escaped_as_text(const tool::string& url) {
    tool::string out;
    for (int i = 0; i < url.length(); ++i) {
        char c = url[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

html_scanner::html_scanner(const uint8_t* bytes, int length, input_encoding encoding)
    : begin_(bytes), position_(bytes), end_(bytes + (bytes && length > 0 ? length : 0)) {
    if (starts_with_bom(bytes, length, 4)) {
        position_ += 3;
        decoder_ = decoder_for_code_page(CP_UTF8);
    } else {
        decoder_ = decoder_for_code_page(encoding == input_encoding::utf8 ? CP_UTF8 : 0);
    }
}

html_scanner::html_scanner(const uint8_t* bytes, int length, const char* charset)
    : begin_(bytes), position_(bytes), end_(bytes + (bytes && length > 0 ? length : 0)) {
    bool bom = starts_with_bom(bytes, length, 4);
    if (bom) position_ += 3;
    if (bom || (charset && names_utf8(charset))) {
        decoder_ = decoder_for_code_page(CP_UTF8);
    } else if (!charset || !*charset) {
        decoder_ = decoder_for_code_page(0);
    } else {
        decoder_ = decoder_for_code_page(0);
        set_charset(charset);
    }
}

html_scanner::~html_scanner() {
    // Frames are released one by one, so a deep stack does not recurse.
    while (inputs_)
        inputs_ = std::move(inputs_->next);
}

void html_scanner::set_charset(const char* name) {
    if (decoder_.code_page == CP_UTF8) return;
    decoder_ = decoder_for_code_page(charset_code_page(name));
}

int html_scanner::input_depth() const {
    int depth = 0;
    for (const input_frame* f = inputs_.get(); f; f = f->next.get())
        ++depth;
    return depth;
}

tool::ustring html_scanner::text_string() const {
    return tool::ustring(text_.head(), text_.size());
}

// Reads one character: a pending low surrogate first; code points above U+FFFF as a
// surrogate pair; line feeds counted; U+200E and U+200F dropped; placeholders as '?'.
// no_char at the end of the input.
uint32_t html_scanner::read_char() {
    if (pending_low_) {
        uint32_t low = pending_low_;
        pending_low_ = 0;
        return low;
    }
    for (;;) {
        if (position_ >= end_) return no_char;
        uint32_t c;
        if (decoder_.kind == decoder_kind::utf8 && *position_ < 0x80)
            c = *position_++;
        else
            c = decode_code_page_char(decoder_, position_, end_);
        if (c > 0xFFFF) {
            pending_low_ = tool::low_surrogate_of(c);
            return tool::high_surrogate_of(c);
        }
        if (c == '\n') ++line_;
        if (c == 0x200E || c == 0x200F) continue;
        return is_placeholder_char(char16_t(c)) ? '?' : c;
    }
}

template <class Plain>
void html_scanner::take_ascii_run(tool::array<char16_t>* out, Plain plain) {
    if (pending_low_ || decoder_.kind != decoder_kind::utf8) return;
    const uint8_t* p = position_;
    int lines = 0;
    while (p < end_ && *p < 0x80 && plain(*p)) {
        lines += *p == '\n';
        ++p;
    }
    take_run(out, p, lines);
}

inline void html_scanner::take_plain_text() {
    if (pending_low_ || decoder_.kind != decoder_kind::utf8) return;
    take_run(&text_, plain_text_end(position_, end_), 0); // plain text holds no line feed
}

inline void html_scanner::take_run(tool::array<char16_t>* out, const uint8_t* run_end, int lines) {
    int n = int(run_end - position_);
    if (n == 0) return;
    if (out) {
        int at = out->size();
        out->set_size(at + n);
        widen_ascii(position_, n, out->begin() + at);
    }
    line_ += lines;
    position_ = run_end;
}

void html_scanner::push_char(tool::array<char16_t>& out, uint32_t c) {
    if (c > 0xFFFF) {
        out.push(tool::high_surrogate_of(c));
        out.push(tool::low_surrogate_of(c));
    } else {
        out.push(char16_t(c));
    }
}

// A character reference after its '&': the ';' must come within 64 bytes; what does not
// decode leaves the position after the '&' and answers '&'.
uint32_t html_scanner::read_reference() {
    const uint8_t* p = position_;
    size_t window = size_t(std::min<ptrdiff_t>(64, end_ - p));
    const uint8_t* semicolon = static_cast<const uint8_t*>(std::memchr(p, ';', window));
    if (!semicolon) return '&';
    uint32_t c = decode_entity_ref(reinterpret_cast<const char*>(p), int(semicolon - p));
    if (c == 0) return '&';
    position_ = semicolon + 1;
    return c <= 0xFFFF && is_placeholder_char(char16_t(c)) ? '?' : c;
}

void html_scanner::notify(const uint8_t* p) {
    if (!watcher_) return;
    if (p == watcher_->start_mark)
        watcher_->reached_start();
    else if (p == watcher_->end_mark)
        watcher_->reached_end();
}

bool html_scanner::pop_finished_inputs() {
    bool popped = false;
    if (position_ >= end_ && inputs_) tag_name(); // its bytes may go with the input
    while (position_ >= end_ && inputs_) {
        std::unique_ptr<input_frame> top = std::move(inputs_);
        begin_ = top->saved_begin;
        position_ = top->saved_position;
        end_ = top->saved_end;
        decoder_ = top->saved_decoder;
        keep_white_space_ = top->saved_keep_white_space;
        inputs_ = std::move(top->next);
        popped = true;
    }
    return popped;
}

int html_scanner::finish_token(int kind, const uint8_t* start) {
    token_ = kind;
    token_start_ = start;
    token_length_ = int(position_ - start);
    return kind;
}

int html_scanner::next_token() {
    if (pushed_back_) {
        pushed_back_ = false;
        notify(position_);
        return token_;
    }
    for (;;) {
        if (at_end()) {
            if (pop_finished_inputs()) continue;
            token_start_ = position_;
            token_length_ = 0;
            return token_ = token_end;
        }
        const uint8_t* s = position_;
        uint32_t c = read_char();
        // A CR is dropped, unless white space is kept and no LF follows: then it is a line
        // break of its own. The character after it is handled from its own position.
        while (c == '\r') {
            const uint8_t* after = position_;
            read_state before = save();
            uint32_t d = read_char();
            if (d != '\n' && keep_white_space_) {
                restore(before);
                text_.set_size(0);
                text_.push(u' ');
                token_ = token_line_break;
                token_start_ = after;
                token_length_ = end_ > after ? 1 : 0;
                return token_;
            }
            s = after;
            c = d;
        }
        if (c == no_char) continue;
        if (c == '\n') {
            text_.set_size(0);
            text_.push(u' ');
            return finish_token(token_line_break, s);
        }
        if (c == '<') {
            notify(s);
            int kind = scan_tag(s);
            if (kind < 0) continue; // a comment, declaration or processing instruction
            // An input that ends inside a tag ends the token stream, unless it was included:
            // then the including input goes on.
            if (kind == token_end && inputs_) continue;
            return kind;
        }
        if (c == '\t' && keep_white_space_) {
            text_.set_size(0);
            text_.push(u'\t');
            return finish_token(token_space, s);
        }
        bool space = is_space_char(c);
        text_.set_size(0);
        if (space)
            text_.push(u' ');
        else
            push_char(text_, c == '&' ? read_reference() : c);
        for (;;) {
            // Runs of plain ASCII text, and of white space that is not kept, in one step.
            if (!space)
                take_plain_text();
            else if (!keep_white_space_)
                take_ascii_run(nullptr, [](uint8_t b) { return is_space_byte(b); });
            if (!space && join_words_ && join_white_space()) continue;
            read_state before = save();
            uint32_t d = read_char();
            if (d == no_char) break;
            if (d == '<' || is_space_char(d) != space ||
                (keep_white_space_ && (d == '\n' || d == '\r' || d == '\t'))) {
                restore(before);
                break;
            }
            if (space) {
                if (keep_white_space_) text_.push(u' ');
            } else {
                push_char(text_, d == '&' ? read_reference() : d);
            }
        }
        notify(s);
        return finish_token(space ? token_space : token_text, s);
    }
}

// The white space after a word, when white space is not kept and a word that starts with a
// plain ASCII character follows: the spaces that its space and line-break tokens would add
// (one per token; a CR where a token starts is dropped) go into the text, and the word goes
// on. False, with nothing taken, where the token ends as before: the input is not UTF-8, the
// word so far is the U+0001 that the tree builder drops or ends in a CR (which keeps spaces
// out), or a marked position lies in the white space or at the next word.
bool html_scanner::join_white_space() {
    const uint8_t* p = position_;
    if (keep_white_space_ || pending_low_ || decoder_.kind != decoder_kind::utf8 || p >= end_ ||
        !is_space_byte(*p))
        return false;
    int n = text_.size();
    if (n == 0 || text_[n - 1] == u'\r' || (n == 1 && text_[0] == 0x0001)) return false;
    int spaces = 0, lines = 0;
    while (p < end_) {
        uint8_t b = *p;
        if (b == '\r') {
            ++p;
        } else if (b == '\n') {
            ++spaces;
            ++lines;
            ++p;
        } else if (is_space_byte(b)) {
            ++spaces;
            while (p < end_ && is_space_byte(*p)) {
                lines += *p == '\n';
                ++p;
            }
        } else {
            break;
        }
    }
    if (p >= end_ || *p <= ' ' || *p >= 0x7F || *p == '<' || *p == '&') return false;
    if (watcher_) {
        uintptr_t from = reinterpret_cast<uintptr_t>(position_),
                  to = reinterpret_cast<uintptr_t>(p);
        for (const uint8_t* mark : {watcher_->start_mark, watcher_->end_mark}) {
            uintptr_t at = reinterpret_cast<uintptr_t>(mark);
            if (mark && at >= from && at <= to) return false;
        }
    }
    text_.set_size(n + spaces, u' ');
    line_ += lines;
    position_ = p;
    return true;
}

void html_scanner::skip_space_bytes() {
    while (position_ < end_ && is_space_byte(*position_))
        ++position_;
}

// Scans a tag after its '<' (which starts at start): the token kind, or -1 when markup that
// makes no token (a comment, declaration or processing instruction) was skipped.
int html_scanner::scan_tag(const uint8_t* start) {
    if (position_ >= end_) return finish_token(token_end, start);
    uint8_t b = *position_;
    if (b == '!' || b == '?') {
        const uint8_t* from = position_ + 1;
        bool comment = from < end_ && *from == '-';
        const uint8_t* found = find_bytes(from, end_, comment ? "-->" : ">");
        position_ = found ? found + (comment ? 3 : 1) : end_;
        return -1;
    }
    if (b != '/' && !is_ascii_letter(b)) {
        text_.set_size(0);
        text_.push(u'<');
        token_ = token_text;
        token_start_ = start;
        token_length_ = 1;
        return token_;
    }
    bool end_tag = b == '/';
    if (end_tag) ++position_;
    const uint8_t* name = position_;
    while (position_ < end_ && !ends_tag_name(*position_))
        ++position_;
    if (position_ >= end_) return finish_token(token_end, start);
    tag_name_start_ = name;
    tag_name_length_ = int(position_ - name);
    tag_name_made_ = false;
    tag_id_ = tag_id_of(reinterpret_cast<const char*>(name), tag_name_length_);
    if (end_tag) {
        const uint8_t* close =
            static_cast<const uint8_t*>(std::memchr(position_, '>', size_t(end_ - position_)));
        if (!close) {
            position_ = end_;
            return finish_token(token_end, start);
        }
        position_ = close + 1;
        return finish_token(token_end_tag, start);
    }
    return finish_token(scan_attributes(), start);
}

// The #id and .class shorthand of names of two or more characters; false for other names.
bool html_scanner::apply_shorthand(const char* name, int length) {
    if (length < 2 || (name[0] != '#' && name[0] != '.')) return false;
    tool::ustring rest = tool::from_utf8(name + 1, length - 1);
    if (name[0] == '#') {
        attributes_.set(attr_id, rest);
        return true;
    }
    tool::ustring old = attributes_.value_or_empty(attr_class);
    attributes_.set(attr_class, old.is_empty() ? rest : old + u" " + rest);
    return true;
}

uint32_t html_scanner::tag_id_of(const char* name, int length) {
    int32_t id = builtin_tag_id(name, length);
    if (id >= 0) return uint32_t(id);
    name_buffer_.assign(name, length);
    name_buffer_.to_lower();
    for (const known_attribute& known : known_tags_)
        if (known.name == name_buffer_) return uint32_t(known.id);
    uint32_t code = tag_id_by_name(name_buffer_);
    // An unknown name (0) may be defined later, so only the ids of defined names are kept.
    if (code != 0 && known_tags_.size() < 64) known_tags_.push({name_buffer_, int(code)});
    return code;
}

namespace {

// A string of the units, which are bytes below 0x80 or UTF-16 units.
tool::ustring string_of(const char16_t* units, int length) {
    return tool::ustring(units, length);
}
tool::ustring string_of(const uint8_t* bytes, int length) {
    tool::ustring s(u' ', length);
    widen_ascii(bytes, length, s.writable_at(0));
    return s;
}

// A hash of the units' bytes, eight at a time, with their count.
template <class Unit>
uint64_t value_hash(const Unit* units, int length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(units);
    size_t n = size_t(length) * sizeof(Unit);
    uint64_t h = uint64_t(n) * 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    std::memcpy(&w, bytes + i, n - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

} // namespace

// A slot keeps its value's hash beside it, so that a value that is not there is told from the
// slot alone.
template <class Unit>
tool::ustring html_scanner::value_string(const Unit* units, int length) {
    if (length == 0) return tool::ustring();
    if (length > shared_value_length) return string_of(units, length);
    if (shared_values_.is_empty()) shared_values_.set_size(value_slots);
    uint64_t h = value_hash(units, length);
    shared_value& slot = shared_values_[int(h % value_slots)];
    if (slot.hash == h && slot.text.length() == length) {
        const char16_t* held = slot.text.c_str();
        int i = 0;
        while (i < length && held[i] == char16_t(units[i]))
            ++i;
        if (i == length) return slot.text;
    }
    slot.text = string_of(units, length);
    slot.hash = h;
    return slot.text;
}

int html_scanner::attribute_id_of(const char* name, int length) {
    int id = fixed_attribute_id(name, length);
    if (id >= 0) return id;
    name_buffer_.assign(name, length);
    name_buffer_.to_lower();
    for (const known_attribute& known : known_attributes_)
        if (known.name == name_buffer_) return known.id;
    id = attribute_id_by_cstr(name_buffer_.c_str());
    if (id >= 0 && known_attributes_.size() < 64) known_attributes_.push({name_buffer_, id});
    return id;
}

void html_scanner::set_attribute(const char* name, int length, tool::ustring&& value) {
    int id = attribute_id_of(name, length);
    if (id >= 0) attributes_.set(uint32_t(id), std::move(value));
}

// A quoted or unquoted value at the position, references decoded; false when the input ends
// inside a quoted value.
bool html_scanner::read_attribute_value(tool::ustring& value) {
    value_.set_size(0);
    uint8_t quote = *position_;
    bool quoted = quote == '"' || quote == '\'';
    // The common value of UTF-8 input, plain ASCII without references, is taken from the
    // bytes where they lie; anything else goes on character by character from where it is.
    if (!pending_low_ && decoder_.kind == decoder_kind::utf8) {
        const uint8_t* from = position_ + (quoted ? 1 : 0);
        const uint8_t* p = from;
        int lines = 0;
        if (quoted) {
            p = quoted_value_end(p, end_, quote, lines);
            if (p < end_ && *p == quote) {
                line_ += lines;
                position_ = p + 1;
                value = value_string(from, int(p - from));
                return true;
            }
        } else {
            while (p < end_ && *p != '>' && *p != '&' && *p < 0x80 && !is_space_byte(*p))
                ++p;
            if (p == end_ || *p == '>' || is_space_byte(*p)) {
                position_ = p;
                value = value_string(from, int(p - from));
                return true;
            }
        }
        int at = value_.size();
        value_.set_size(at + int(p - from));
        widen_ascii(from, int(p - from), value_.begin() + at);
        line_ += lines;
        position_ = p;
    } else if (quoted) {
        ++position_;
    }
    if (quoted) {
        for (;;) {
            take_ascii_run(&value_, [quote](uint8_t b) { return b != quote && b != '&'; });
            uint32_t c = read_char();
            if (c == no_char) return false;
            if (c == quote) break;
            push_char(value_, c == '&' ? read_reference() : c);
        }
    } else {
        for (;;) {
            take_ascii_run(&value_,
                           [](uint8_t b) { return b != '>' && b != '&' && !is_space_byte(b); });
            read_state before = save();
            uint32_t c = read_char();
            if (c == no_char) break;
            if (c == '>' || is_space_char(c)) {
                restore(before);
                break;
            }
            push_char(value_, c == '&' ? read_reference() : c);
        }
    }
    value = value_string(value_.head(), value_.size());
    return true;
}

int html_scanner::scan_attributes() {
    attributes_.clear();
    for (;;) {
        skip_space_bytes();
        if (position_ >= end_) return token_end;
        uint8_t b = *position_;
        if (b == '>') {
            ++position_;
            return token_start_tag;
        }
        if (b == '/') {
            if (end_ - position_ == 1) {
                position_ = end_;
                return token_end;
            }
            if (position_[1] == '>') {
                position_ += 2;
                return token_empty_tag;
            }
            ++position_;
            continue;
        }
        const uint8_t* name = position_++;
        while (position_ < end_ && !ends_attribute_name(*position_))
            ++position_;
        if (position_ >= end_) return token_end;
        const char* text = reinterpret_cast<const char*>(name);
        int length = int(position_ - name);
        b = *position_;
        if (b == '>' || b == '/' || b == '.' || b == '#') {
            if (!apply_shorthand(text, length)) set_attribute(text, length, tool::ustring());
            continue;
        }
        // Names are looked up in any case; only the shorthand's value is taken lowered.
        if (text[0] == '#' || text[0] == '.') {
            tool::string& lowered = lowered_name_;
            lowered.assign(text, length);
            lowered.to_lower();
            if (apply_shorthand(lowered.c_str(), length)) continue;
        }
        skip_space_bytes();
        if (position_ >= end_) return token_end;
        if (*position_ != '=') {
            set_attribute(text, length, tool::ustring());
            continue;
        }
        ++position_;
        skip_space_bytes();
        if (position_ >= end_) return token_end;
        tool::ustring value;
        if (!read_attribute_value(value)) return token_end;
        set_attribute(text, length, std::move(value));
    }
}

// Raw text up to "</name>" (letters in either case, no white space inside), which is skipped;
// when fewer bytes are left than the end tag needs, the rest is left to next_token.
tool::ustring html_scanner::read_raw_text(const char* name) {
    int name_length = int(std::strlen(name));
    ptrdiff_t tag_length = name_length + 3;
    value_.set_size(0);
    for (;;) {
        if (pending_low_) {
            value_.push(pending_low_);
            pending_low_ = 0;
            continue;
        }
        if (end_ - position_ < tag_length) break;
        if (is_end_tag_at(position_, name, name_length)) {
            position_ += tag_length;
            break;
        }
        uint32_t c = read_char();
        if (c == no_char) break;
        value_.push(char16_t(c));
    }
    return tool::ustring(value_.head(), value_.size());
}

void html_scanner::push_input(const tool::string& document_url, const tool::string& url,
                              tool::array<uint8_t> bytes) {
    bool cycle = url == document_url;
    for (const input_frame* f = inputs_.get(); f && !cycle; f = f->next.get())
        cycle = f->url == url;
    if (cycle) {
        tool::string error =
            "<p style='color:red'>ERROR: cyclic INCLUDE of url " + escaped_as_text(url) + "</p>";
        bytes.clear();
        bytes.append(reinterpret_cast<const uint8_t*>(error.c_str()), error.length());
    }
    auto frame = std::make_unique<input_frame>();
    frame->url = url;
    frame->bytes = std::move(bytes);
    frame->saved_begin = begin_;
    frame->saved_position = position_;
    frame->saved_end = end_;
    frame->saved_decoder = decoder_;
    frame->saved_keep_white_space = keep_white_space_;
    frame->next = std::move(inputs_);
    inputs_ = std::move(frame);
    const uint8_t* start = inputs_->bytes.head();
    int length = inputs_->bytes.size();
    begin_ = start;
    position_ = start;
    end_ = start + length;
    if (starts_with_bom(start, length, 3)) position_ += 3;
}

} // namespace html
