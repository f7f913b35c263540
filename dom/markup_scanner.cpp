// The markup tokenizer of the rich-document import: runs, tags, attributes, its references
// and the raw script and style ranges.
#include "dom/markup_scanner.h"

#include "core/tool_symbol.h"
#include "core/tool_symbol_atoms.h"
#include "core/tool_utf.h"
#include "dom/html_entities.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <cstring>

namespace {

// Text is stored as UTF-16, so a code point above U+FFFF takes two units, high surrogate first:
// U+1F600 is pushed as D83D, DE00.
void push_char(tool::array<char16_t>& out, uint32_t c) {
    if (c > 0xFFFF) {
        out.push(tool::high_surrogate_of(c));
        out.push(tool::low_surrogate_of(c));
    } else {
        out.push(char16_t(c));
    }
}

bool is_digit(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// The reference text between '&' and ';': a code point, or 0 when nothing decodes.
uint32_t decode_entity(const char* text, int length) {
    if (length < 2) return '?';
    if (text[0] == '#') {
        bool hex = text[1] == 'x';
        int first = hex ? 2 : 1;
        if (first >= length) return 0;
        uint32_t value = 0;
        for (int i = first; i < length; ++i) {
            char c = text[i];
            if (!is_digit(c, hex)) return 0;
            // is_digit has already passed c, so a byte above '9' is a letter; setting bit 0x20
            // folds its case, and both 'f' and 'F' give 15.
            uint32_t digit = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
            // For "#x41" the value goes 4, then 4 * 16 + 1 = 65, which is 'A'. A reference to zero
            // also ends as 0, so scan_entity treats it as undecoded and its text stays literal.
            value = value * (hex ? 16 : 10) + digit;
            // At most 10 bytes of digits, so this cannot overflow before the check.
            if (value > tool::max_code_point) return tool::replacement_character;
        }
        // A surrogate is no character by itself and would leave an unpaired unit in the UTF-16
        // text.
        if (tool::is_surrogate(value)) return tool::replacement_character;
        return value;
    }
    return html::entity_table::find(tool::string(text, length));
}

} // namespace

// With null bytes or a length that is not positive, end_ equals position_, so at_end answers
// before anything is read.
markup_scanner::markup_scanner(const uint8_t* bytes, int length, html::input_encoding encoding)
    : position_(bytes), end_(bytes + (bytes && length > 0 ? length : 0)) {
    // An encoding other than UTF-8 starts with code page 0. That is the only page for which
    // read_char consults the legacy table, and set_charset can still replace it.
    decoder_ = html::decoder_for_code_page(encoding == html::input_encoding::utf8 ? CP_UTF8 : 0);
}

void markup_scanner::set_charset(const char* name) {
    if (decoder_.code_page == CP_UTF8) return;
    decoder_ = html::decoder_for_code_page(html::charset_code_page(name));
}

void markup_scanner::set_legacy_bytes(bool on) {
    legacy_table_ = nullptr;
    if (!on) return;
    html::byte_decoder legacy = html::decoder_for_code_page(1252);
    // The table stays null unless the decoder is a single-byte one, and read_char then keeps to
    // the ordinary decoder.
    if (legacy.kind == html::decoder_kind::single_byte) legacy_table_ = legacy.table;
}

uint32_t markup_scanner::read_legacy_char() {
    uint8_t lead = *position_;
    if (lead < 0x80) {
        ++position_;
        return lead;
    }
    // Well-formed UTF-8 wins over the legacy table. The bytes C3 A9 are read as U+00E9 in one
    // step, while a lone E9 before a space falls through to the table and also gives U+00E9.
    tool::utf8_sequence s = tool::utf8_read_sequence(position_, size_t(end_ - position_));
    if (s.form == tool::utf8_form::scalar && s.length > 0) {
        position_ += s.length;
        return s.code_point;
    }
    // Just one byte is consumed, so the next call tries UTF-8 again from the byte after it.
    ++position_;
    // The five bytes windows-1252 leaves unassigned stand for the C1 controls of their value.
    char16_t c = legacy_table_[lead];
    return c == tool::replacement_character ? lead : c;
}

tool::ustring markup_scanner::text_string() const {
    return tool::ustring(text_.head(), text_.size());
}

// An unknown name, an absent attribute and one written without a value all give the empty string
// here.
tool::ustring markup_scanner::attribute(const char* name) const {
    int id = html::attribute_id_by_cstr(name);
    return id < 0 ? tool::ustring() : attributes_.value_or_empty(uint32_t(id));
}

// Marks are compared by exact address with positions between tokens, so a mark inside a run is not
// reported.
void markup_scanner::notify(const uint8_t* p) {
    if (!watcher_) return;
    if (p == watcher_->start_mark)
        watcher_->reached_start();
    else if (p == watcher_->end_mark)
        watcher_->reached_end();
}

// The length is taken from position_, so the caller must have moved past the token's last byte
// first.
int markup_scanner::finish_token(int kind, const uint8_t* start) {
    token_ = kind;
    token_start_ = start;
    token_length_ = int(position_ - start);
    return kind;
}

// A reference after its '&': at most 12 bytes may come before its ';'; what does not decode
// leaves the position after the '&' and answers '&'.
uint32_t markup_scanner::scan_entity() {
    const uint8_t* p = position_;
    // The window holds 12 bytes and the ';', cut at the end of the input. For "&#65;" the ';' is
    // found at offset 3, "#65" decodes to 'A' and the position moves behind the ';'.
    size_t window = size_t(std::min<ptrdiff_t>(13, end_ - p));
    const uint8_t* semicolon = static_cast<const uint8_t*>(std::memchr(p, ';', window));
    if (!semicolon) return '&';
    uint32_t c = decode_entity(reinterpret_cast<const char*>(p), int(semicolon - p));
    if (c == 0) return '&';
    position_ = semicolon + 1;
    return c;
}

int markup_scanner::next_token() {
    // A push back only sets a flag, so the kind, text, tag and attributes of the last token are
    // still in place and are answered again. One token at most can be held back.
    if (pushed_back_) {
        pushed_back_ = false;
        notify(position_);
        return token_;
    }
    for (;;) {
        // The position is left alone here, so further calls keep answering the end.
        if (at_end()) {
            token_start_ = position_;
            token_length_ = 0;
            return token_ = html::token_end;
        }
        const uint8_t* s = position_;
        uint32_t c = read_char();
        // This must come before the white space handling, which would turn the line feed into a
        // space. text_ is not cleared on this path and still holds what an earlier token left.
        if (keep_newlines_ && c == '\n') {
            notify(s);
            return finish_token(html::token_line_break, s);
        }
        text_.set_size(0);
        if (c == '<') {
            notify(s);
            // In raw mode '<' is an ordinary character that opens a text run. As the loop below
            // stops before each '<', raw "a<b" comes out as two tokens, "a" and "<b".
            if (!raw_) {
                int kind = scan_tag(s);
                if (kind < 0) continue; // a comment or declaration
                return kind;
            }
        } else {
            notify(s);
        }
        bool space = html::is_space_char(c);
        if (space) {
            // A carriage return adds nothing, so CR LF gives one space.
            if (c != '\r') text_.push(u' ');
        } else {
            push_char(text_, c == '&' && !raw_ ? scan_entity() : c);
        }
        for (;;) {
            if (at_end()) break;
            const uint8_t* before = position_;
            uint32_t d = read_char();
            // The test sees the character as read, before a reference is decoded. Thus "&lt;"
            // never opens a tag and "&#32;" stays inside its text run.
            if (d == '<' || html::is_space_char(d) != space || (keep_newlines_ && d == '\n')) {
                // A character may take several bytes, so stepping back restores the saved
                // position; the next call reads it as the start of its own token.
                position_ = before;
                break;
            }
            if (!space) {
                push_char(text_, d == '&' && !raw_ ? scan_entity() : d);
            } else if (d != '\r' &&
                       (keep_newlines_ || text_.size() == 0 || text_[text_.size() - 1] != u' ')) {
                // Without kept newlines a run of three blanks collapses to one space; with them
                // each blank gives its own.
                text_.push(u' ');
            }
        }
        return finish_token(space ? html::token_space : html::token_text, s);
    }
}

// A tag after its '<' at start: the token kind, or -1 when a comment or declaration was
// skipped.
int markup_scanner::scan_tag(const uint8_t* start) {
    if (position_ >= end_) return finish_token(html::token_end, start);
    if (*position_ == '!') {
        const uint8_t* from = position_ + 1;
        // One '-' after "<!" is enough to make it a comment, whose '>' characters then do not end
        // it; a declaration ends at its first '>'.
        bool comment = from < end_ && *from == '-';
        const char* close = comment ? "-->" : ">";
        size_t n = std::strlen(close);
        const uint8_t* found = nullptr;
        for (const uint8_t* p = from; end_ - p >= ptrdiff_t(n); ++p)
            if (std::memcmp(p, close, n) == 0) {
                found = p;
                break;
            }
        // Without a closing sequence the rest of the input is swallowed, and next_token then
        // answers the end.
        position_ = found ? found + n : end_;
        return -1;
    }
    bool end_tag = *position_ == '/';
    if (end_tag) ++position_;
    const uint8_t* name = position_;
    while (position_ < end_ && !html::is_space_char(*position_) && *position_ != '>' &&
           *position_ != '/')
        ++position_;
    if (position_ >= end_) return finish_token(html::token_end, start);
    tag_name_.assign(reinterpret_cast<const char*>(name), int(position_ - name));
    tag_code_ = tool::tag_code_of(tag_name_.c_str());
    if (end_tag) {
        // Whatever stands between the name and '>' is skipped unread, and attributes_ keeps those
        // of the last start tag.
        const uint8_t* close =
            static_cast<const uint8_t*>(std::memchr(position_, '>', size_t(end_ - position_)));
        if (!close) {
            position_ = end_;
            return finish_token(html::token_end, start);
        }
        position_ = close + 1;
        return finish_token(html::token_end_tag, start);
    }
    // The argument is evaluated first, so position_ is already past the tag when finish_token
    // measures it.
    return finish_token(scan_attributes(), start);
}

void markup_scanner::set_attribute(const tool::string& name, const tool::ustring& value) {
    int id = html::attribute_id_by_cstr(name.c_str());
    // Names without an id are dropped, so attributes_ holds known attributes only.
    if (id >= 0) attributes_.set(uint32_t(id), value);
}

int markup_scanner::scan_attributes() {
    // Starting from an empty list keeps the attributes of an earlier tag from showing up on this
    // one.
    attributes_ = html::attribute_list();
    auto skip_space = [this] {
        while (position_ < end_ && html::is_space_char(*position_))
            ++position_;
    };
    for (;;) {
        skip_space();
        if (position_ >= end_) return html::token_end;
        if (*position_ == '>') {
            ++position_;
            return html::token_start_tag;
        }
        if (*position_ == '/') {
            // This check must precede the look at position_[1], which would otherwise read past
            // the input.
            if (end_ - position_ == 1) {
                position_ = end_;
                return html::token_end;
            }
            if (position_[1] == '>') {
                position_ += 2;
                return html::token_empty_tag;
            }
            ++position_;
            continue;
        }
        // The first byte is taken whatever it is, even '=', so each round moves forward and the
        // loop ends.
        const uint8_t* name_start = position_++;
        while (position_ < end_ && *position_ != '=' && !html::is_space_char(*position_) &&
               *position_ != '>' && *position_ != '/')
            ++position_;
        if (position_ >= end_) return html::token_end;
        tool::string name(reinterpret_cast<const char*>(name_start), int(position_ - name_start));
        skip_space();
        if (position_ >= end_) return html::token_end;
        if (*position_ != '=') {
            set_attribute(name, tool::ustring());
            continue;
        }
        ++position_;
        skip_space();
        if (position_ >= end_) return html::token_end;
        value_.set_size(0);
        uint8_t quote = *position_;
        if (quote == '"' || quote == '\'') {
            ++position_;
            for (;;) {
                if (position_ >= end_) return html::token_end;
                uint32_t c = read_char();
                // The quote is compared before references are decoded, so "&quot;" puts a quote
                // into the value without closing it.
                if (c == quote) break;
                push_char(value_, c == '&' ? scan_entity() : c);
            }
            set_attribute(name, tool::ustring(value_.head(), value_.size()));
            continue;
        }
        while (position_ < end_) {
            const uint8_t* before = position_;
            uint32_t c = read_char();
            // A '/' does not end an unquoted value: in <a href=/x/> the value is "/x/" and the tag
            // is a start tag, not an empty one.
            if (c == '>' || html::is_space_char(c)) {
                position_ = before;
                break;
            }
            push_char(value_, c == '&' ? scan_entity() : c);
        }
        // An unquoted style value is not taken: style text needs its quotes.
        if (name != "style") set_attribute(name, tool::ustring(value_.head(), value_.size()));
    }
}

const uint8_t* markup_scanner::find_end_tag(const char* name, end_tag_form form) const {
    int name_length = int(std::strlen(name));
    bool closed = form == end_tag_form::closed;
    // Counts "</", the name and one last byte, so p[2 + name_length] below stays inside the input.
    int needed = name_length + 3;
    for (const uint8_t* p = position_; end_ - p >= needed; ++p) {
        if (p[0] != '<' || p[1] != '/') continue;
        bool same = !closed || p[2 + name_length] == '>';
        for (int i = 0; i < name_length && same; ++i) {
            uint8_t b = p[2 + i];
            // Only the input is folded to lower case, so callers must pass the name in lower case.
            if (b >= 'A' && b <= 'Z') b = uint8_t(b - 'A' + 'a');
            same = b == uint8_t(name[i]);
        }
        if (same) return p;
    }
    return nullptr;
}

void markup_scanner::skip_script_block() {
    markup_range range;
    static_cast<void>(scan_script_text(range)); // without an end tag nothing is skipped
}

bool markup_scanner::scan_script_text(markup_range& range) {
    range.start = position_;
    range.length = 0;
    const uint8_t* tag = find_end_tag("script", end_tag_form::closed);
    if (!tag) return false;
    range.length = int(tag - position_);
    // "</script>" has 9 bytes. From "x=1</script>y" the range is "x=1", length 3, and the position
    // lands on 'y'.
    position_ = tag + 9;
    return true;
}

// The end tag "</style" is skipped with the byte after it, whatever that is.
bool markup_scanner::scan_style_text(markup_range& range) {
    range.start = position_;
    range.length = 0;
    const uint8_t* tag = find_end_tag("style", end_tag_form::any_last_byte);
    if (!tag) return false;
    range.length = int(tag - position_);
    // The 7 bytes of "</style" and the one after it.
    position_ = tag + 8;
    return true;
}
