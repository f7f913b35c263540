// The CSS scanner's state, its readers of rule-head and selector tokens and of declaration
// tokens, the raw read up to a delimiter and the block skipper, with the comment, name and
// string readers that every token reader shares.
#include "css/parse/css_scanner.h"

#include "core/tool_unicode.h"
#include "core/tool_wchar.h"

#include <string>

namespace {

// The classes of ASCII characters in names, so that a name's characters (most of any sheet)
// are answered by one look-up, without the Unicode property tables.
enum : uint8_t { ascii_letter = 1, ascii_name = 2, ascii_declaration_name = 4 };

// One byte of class bits for each ASCII character, indexed by the character itself. The table has
// no entry from 0x80 up, so each reader of it tests the range first and sends larger units to the
// Unicode functions.
struct ascii_classes {
    // The initializer is needed although the constructor writes each entry: before C++20 a
    // constexpr constructor may not leave a member uninitialized.
    uint8_t of[128] = {};
    constexpr ascii_classes() {
        // The bits are independent and add up: 'a' gets 1 + 2 + 4 = 7, '5' and '-' get 2 + 4 = 6,
        // '!' gets 4 alone and ';' gets 0.
        for (int c = 0; c < 128; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool name = letter || (c >= '0' && c <= '9') || c == '_' || c == '-';
            of[c] = uint8_t((letter ? ascii_letter : 0) | (name ? ascii_name : 0) |
                            (name || c == '!' ? ascii_declaration_name : 0));
        }
    }
};

// Being constexpr, the table is computed at compile time, so it is ready before any start-up code
// runs and threads can read it without a lock.
constexpr ascii_classes ascii_class;

// The masked bit is returned as a bool, so any nonzero result counts as true whatever the bit's
// value.
bool is_letter(char16_t c) {
    if (c < 0x80) return ascii_class.of[c] & ascii_letter;
    return tool::iswalpha(c);
}
// A digit cannot start a name, though it can continue one. The backslash is accepted because it
// opens an escape, which scan_run then resolves; without it a name beginning with an escaped
// character would be refused. The 0 that current() gives at the end is refused too.
bool is_name_start(char16_t c) {
    return is_letter(c) || c == u'_' || c == u'-' || c == u'\\';
}
// The backslash is left out on purpose of the run: scan_run checks for it separately, before
// asking this test.
bool is_name_char(char16_t c) {
    if (c < 0x80) return ascii_class.of[c] & ascii_name;
    return tool::iswalpha(c) || tool::iswdigit(c);
}
// Differs from is_name_char only in taking '!', so that a handler name such as "click!" is read as
// one token in a declaration, while a name in a selector ends before the '!'.
bool is_declaration_name_char(char16_t c) {
    if (c < 0x80) return ascii_class.of[c] & ascii_declaration_name;
    return tool::iswalpha(c) || tool::iswdigit(c);
}
// tool::iswspace, with ASCII answered in place.
bool is_space(char16_t c) {
    // The range 0x09 to 0x0D covers tab, line feed, vertical tab, form feed and carriage return.
    if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || c == u' ';
    return tool::iswspace(c);
}

// The token of an operator character followed by "=".
int equals_token(char16_t c) {
    // next_token calls this only for the characters grouped in its operator case, so the default
    // stands for '=' and gives the token of "==". An operator added to that group needs a case
    // here as well, or it would be reported as "==".
    switch (c) {
    case u'*':
        return tk_star_equals;
    case u'^':
        return tk_caret_equals;
    case u'$':
        return tk_dollar_equals;
    case u'|':
        return tk_bar_equals;
    case u'~':
        return tk_tilde_equals;
    case u'%':
        return tk_percent_equals;
    default:
        return tk_double_equals;
    }
}

} // namespace

// The text is not copied: the scanner walks the caller's characters by pointer, and the slices it
// hands out point into them too, so the text must outlive both. The first line number is the
// caller's, so a sheet that starts in the middle of a larger source can count from there.
css_scanner::css_scanner(tool::slice<char16_t> text, const tool::string& source_name,
                         int first_line)
    : source_name_(source_name), line_(first_line), start_(text.begin()),
      end_(text.begin() + text.size()), position_(start_), token_start_(start_) {}

// Only '\n' raises the line count, so a CR LF pair counts as one line. The result is the character
// the scanner now stands on, not the last one skipped.
char16_t css_scanner::skip_white_space() {
    while (position_ < end_ && is_space(*position_)) {
        if (*position_ == u'\n') ++line_;
        ++position_;
    }
    return current();
}

// Expects the scanner to stand on '/', which it does not check. It answers 0 when no comment was
// taken, with the position unmoved, 1 when a comment was passed, and 2 when a block comment never
// closes, with the position at the end. Callers must tell 0 from 2, because only after 0 is there
// still a '/' to step over.
int css_scanner::skip_comment() {
    if (remaining() < 5) return 0;
    if (position_[1] == u'/') {
        position_ += 2;
        // Stops on the line break without taking it, so that the white-space code counts that line
        // and, where spaces matter, still reports a space after the comment.
        while (position_ < end_ && *position_ != u'\n')
            ++position_;
        return 1;
    }
    if (position_[1] != u'*') return 0;
    for (const char16_t* p = position_ + 2; p < end_; ++p) {
        if (*p == u'*' && p + 1 < end_ && p[1] == u'/') {
            position_ = p + 2;
            return 1;
        }
        // Lines inside the comment are counted here because the jump past it bypasses
        // skip_white_space.
        if (*p == u'\n') ++line_;
    }
    position_ = end_;
    return 2;
}

// The run of characters that the test accepts, an escaped character counting as one of them.
template <class Accepts>
void css_scanner::scan_run(Accepts accepts) {
    // The collected characters go into text_, the buffer shared by the token readers. Each scan
    // empties it, so a caller that needs a token's text must take it before asking for the next
    // token.
    text_.set_size(0);
    while (position_ < end_) {
        // A run without escapes is appended at once.
        const char16_t* run = position_;
        // For the input a\:b the first pass appends "a", the escape adds ":" without asking the
        // test, and the second pass appends "b", which makes the text "a:b". The test must
        // therefore never be relied on to keep special characters out of the result.
        while (position_ < end_ && *position_ != u'\\' && accepts(*position_))
            ++position_;
        if (position_ > run) text_.append(run, int(position_ - run));
        if (position_ >= end_ || *position_ != u'\\') break;
        // A backslash that is the last character is consumed and adds nothing.
        if (++position_ >= end_) break;
        // The character after the backslash is taken literally and no hexadecimal code is decoded;
        // reading goes on with the ordinary run after it.
        text_.push(*position_++);
    }
}

// With the argument false any run is accepted, including one that starts with a digit and an empty
// one, and the result is always true, so the caller has to look at the text. With true, a wrong
// first character gives false, an empty text and an unmoved position; the caller must then step
// forward itself.
bool css_scanner::scan_name(bool first_is_name_start) {
    if (first_is_name_start && !is_name_start(current())) {
        text_.set_size(0);
        return false;
    }
    scan_run([](char16_t c) { return is_name_char(c); });
    return true;
}

// The first character follows the same rule as other names, so '!' can stand inside or at the end
// but not at the start. On failure the position stays where it was, and next_declaration_token
// does the step.
bool css_scanner::scan_declaration_name() {
    if (!is_name_start(current())) {
        text_.set_size(0);
        return false;
    }
    scan_run([](char16_t c) { return is_declaration_name_char(c); });
    return true;
}

// Stops at digits and hyphens, which a full name would swallow: "n-1" gives "n" here, where
// scan_name would take all three characters.
void css_scanner::scan_letters() {
    scan_run([](char16_t c) { return is_letter(c); });
}

// Moves over the character that could not start a name, except for ';', '{' and '}', which are
// left for the next read. After ":{" the caller thus gets an error and then the brace, and does
// not lose track of the blocks. At the end nothing moves, so the position cannot pass it.
void css_scanner::pass_stop_character() {
    char16_t c = current();
    if (c != 0 && c != u';' && c != u'{' && c != u'}') ++position_;
}

// Expects the scanner to stand on the opening quote and takes it as the character to close with,
// so the other kind of quote may appear inside. False means the text ended first; the buffer then
// holds what was read so far.
bool css_scanner::scan_string() {
    text_.set_size(0);
    char16_t quote = *position_++;
    while (position_ < end_) {
        char16_t c = *position_++;
        if (c == quote) return true;
        if (c == u'\\') {
            if (position_ >= end_) break;
            // The escaped character is stored without its backslash and skips the test for the
            // closing quote, so "a\"b" yields a"b.
            c = *position_++;
        }
        text_.push(c);
    }
    return false;
}

// A token of a single character is returned as that character's own code, the others as tk_
// constants, and callers compare with both. The name, number or string read is left in text_. With
// skip_space false a run of white space is itself a token, which a selector needs to tell "a b"
// from "a.b". With letters_only a word ends at the first character that is no letter.
int css_scanner::next_token(bool skip_space, bool letters_only) {
    for (;;) {
        if (skip_space) skip_white_space();
        // Set again on each round, after spaces and any comment already passed, so it marks the
        // token itself and not what came before it.
        token_start_ = position_;
        char16_t c = current();
        switch (c) {
        case 0:
            return tk_end;
        case u' ':
        case u'\t':
        case u'\n':
        case u'\f':
        case u'\r':
            // Reached only when spaces are tokens. This first character is consumed here, so its
            // line must be counted here; skip_white_space counts the rest of the run, and the
            // whole run makes one token.
            if (c == u'\n') ++line_;
            ++position_;
            skip_white_space();
            return tk_space;
        case u'/': {
            int comment = skip_comment();
            if (comment == 1) {
                // The letters-only reading applies just to a word directly at the starting
                // position; once a comment has been passed, the next word is read as a full name.
                letters_only = false;
                continue;
            }
            // After an unclosed comment the position is already at the end, and a further step
            // would take it beyond. The '/' is returned in both cases, and the next call then
            // reports the end.
            if (comment == 0) ++position_;
            return u'/';
        }
        case u'<':
            // The HTML comment marks "<!--" and "-->" are passed over wherever a token may start,
            // while what stands between them is read as ordinary style text.
            if (remaining() >= 5 && position_[1] == u'!' && position_[2] == u'-' &&
                position_[3] == u'-') {
                position_ += 4;
                letters_only = false;
                continue;
            }
            ++position_;
            return u'<';
        // The hyphen is dealt with before the default case, so here it never begins a name: "-x"
        // comes back as '-' and then the name "x". Within a name that has already begun it is an
        // ordinary character.
        case u'-':
            if (remaining() >= 3 && position_[1] == u'-' && position_[2] == u'>') {
                position_ += 3;
                letters_only = false;
                continue;
            }
            ++position_;
            return u'-';
        case u'(':
        case u')':
        case u'+':
        case u',':
        case u'>':
        case u'[':
        case u']':
        case u'{':
        case u'}':
            ++position_;
            return c;
        case u'*':
        case u'^':
        case u'$':
        case u'|':
        case u'~':
        case u'%':
        case u'=':
            // The second character decides between the two-character operator and the plain one:
            // "~=" is a single token, while "~ =" gives two.
            if (remaining() >= 2 && position_[1] == u'=') {
                position_ += 2;
                return equals_token(c);
            }
            ++position_;
            return c;
        case u'"':
        case u'\'':
            return scan_string() ? tk_string : tk_error;
        case u'#':
            ++position_;
            // No first-character rule, since a colour may begin with a digit: "#1a2" gives the
            // text "1a2". A bare '#' still returns tk_hash, with an empty text.
            scan_name(false);
            return tk_hash;
        case u'.':
            ++position_;
            // As with '#', a digit may follow and the text may be empty, so the token alone does
            // not prove that a usable name was read.
            scan_name(false);
            return tk_dot_name;
        case u':': {
            // One or two colons are consumed before the name is tried, so after a failure the
            // offending character is the current one, as pass_stop_character expects.
            bool doubled = remaining() >= 2 && position_[1] == u':';
            position_ += doubled ? 2 : 1;
            if (!scan_name(true)) {
                pass_stop_character();
                return tk_error;
            }
            return doubled ? tk_double_colon_name : tk_colon_name;
        }
        case u'@':
            ++position_;
            // An '@' without a name is returned as the plain character, with the scanner just
            // behind it and whatever follows still unread.
            if (!scan_name(true)) return u'@';
            return tk_at_name;
        default:
            // Only digits are taken, so signs and units are tokens of their own: "-12px" is read
            // as '-', the integer "12" and the name "px". The value stays as text, and overflow is
            // a matter for whoever converts it.
            if (tool::iswdigit(c)) {
                text_.set_size(0);
                while (position_ < end_ && tool::iswdigit(*position_))
                    text_.push(*position_++);
                return tk_integer;
            }
            if (letters_only) {
                scan_letters();
                return tk_name;
            }
            if (!scan_name(true)) {
                // The failed scan moved nothing; without this step the next call would meet the
                // same character again and never get further.
                ++position_;
                return tk_error;
            }
            return tk_name;
        }
    }
}

// White space is never a token here, and only the separators and braces have codes of their own.
// Any other character that cannot start a name, a quote or a digit included, comes back as
// tk_error one character at a time, with token_start_ on it. css_skip_block depends on that to
// notice quotes.
int css_scanner::next_declaration_token() {
    for (;;) {
        skip_white_space();
        token_start_ = position_;
        char16_t c = current();
        switch (c) {
        case 0:
            return tk_end;
        case u',':
        case u':':
        case u';':
        case u'{':
        case u'}':
            ++position_;
            return c;
        case u'/': {
            int comment = skip_comment();
            if (comment == 1) continue;
            // Only a '/' that opened no comment is stepped over; an unclosed comment has already
            // brought the position to the end.
            if (comment == 0) ++position_;
            return u'/';
        }
        default:
            if (!scan_declaration_name()) {
                ++position_;
                return tk_error;
            }
            return tk_name;
        }
    }
}

// A small cache, one set of 256 slots per kind, that gives repeated names the same string without
// building it again. Each text has exactly one possible slot; when two texts meet in it, the newer
// replaces the older, so a miss costs a new string and never a wrong one. The cache thus does not
// guarantee one string per text, and callers must not compare by address.
tool::ustring css_scanner::shared_token_string(shared_kind kind) {
    const int slot_count = 256;
    tool::array<tool::ustring>& slots = shared_strings_[int(kind)];
    const char16_t* units = text_.head();
    int count = text_.size();
    uint32_t hash = 2166136261u;
    // The product wraps at 32 bits, which is well defined for an unsigned type; with a signed one
    // it would not be.
    for (int i = 0; i < count; ++i)
        hash = (hash ^ units[i]) * 16777619u;
    // The slots are made on the first use of the kind, so a scanner that never asks for it pays
    // nothing.
    if (slots.is_empty()) slots.set_size(slot_count);
    tool::ustring& slot = slots[int(hash % slot_count)];
    // The length is compared first, which keeps the comparison within both texts. The hash only
    // picks the slot; this full comparison is what proves a hit.
    if (slot.length() != count ||
        std::char_traits<char16_t>::compare(slot.c_str(), units, size_t(count)) != 0)
        slot = tool::ustring(units, count);
    return slot;
}

// The same kind of cache for 8-bit strings, with 64 slots. Only pure ASCII texts enter it.
tool::string css_scanner::shared_narrow_token() {
    const int slot_count = 64;
    const char16_t* units = text_.head();
    int count = text_.size();
    uint32_t hash = 2166136261u;
    bool ascii = true;
    for (int i = 0; i < count; ++i) {
        hash = (hash ^ units[i]) * 16777619u;
        ascii = ascii && units[i] < 0x80;
    }
    // The comparison below matches one byte with one 16-bit unit, which holds for ASCII alone, so
    // any other text is converted anew on each call and leaves the slots untouched.
    if (!ascii) return tool::string(units, count);
    if (shared_narrow_strings_.is_empty()) shared_narrow_strings_.set_size(slot_count);
    tool::string& slot = shared_narrow_strings_[int(hash % slot_count)];
    bool same = slot.length() == count;
    // Starts from the equality of the lengths, so the slot is never read past its end. The cast to
    // unsigned char keeps a byte from being widened as a negative number.
    for (int i = 0; same && i < count; ++i)
        same = char16_t(static_cast<unsigned char>(slot.c_str()[i])) == units[i];
    if (!same) slot = tool::string(units, count);
    return slot;
}

// Reads raw text up to the first character that occurs in the zero-terminated set, or to the end.
// Quotes, escapes and comments mean nothing here, so a delimiter inside quotes also stops it. The
// result points into the source, without the delimiter, and is not a copy. For "red; x" and the
// set ";" it is "red", and the scanner then stands on the space.
tool::slice<char16_t> css_scanner::text_up_to(const char16_t* delimiters) {
    // A position beyond the end is brought back to it, so the slice cannot get a negative length.
    const char16_t* first = position_ < end_ ? position_ : end_;
    const char16_t* p = first;
    while (p < end_) {
        bool found = false;
        for (const char16_t* d = delimiters; *d; ++d)
            if (*p == *d) {
                found = true;
                break;
            }
        if (found) break;
        ++p;
    }
    tool::slice<char16_t> text(first, int(p - first));
    // The delimiter found is consumed, so the caller never meets it as a token. When none was
    // found there is nothing to step over, and the position is exactly the end.
    position_ = p < end_ ? p + 1 : end_;
    return text;
}

namespace {

// Passes over the quoted text whose opening quote is at the position before the scanner's: a
// brace, "//" or "/*" inside quotes (a URL's "http://", say) is no part of the block structure.
void pass_quoted_text(css_scanner& scanner) {
    // Starts from the token's start and not from the current position, because the quote itself
    // has to be read to know which character closes the text.
    const char16_t* p = scanner.token_start();
    const char16_t* end = scanner.end();
    char16_t quote = *p++;
    while (p < end) {
        if (*p == u'\\') {
            // Steps over the backslash and the character it escapes, so an escaped quote does not
            // close the text; if the backslash is the last character it moves by one only, to stay
            // within the text.
            p += end - p > 1 ? 2 : 1;
            continue;
        }
        // The step is taken whether or not the character matches, so p ends just after the closing
        // quote, or at the end if there is none.
        if (*p++ == quote) break;
    }
    scanner.set_position(p);
}

} // namespace

// Pass true when the opening brace has already been read and false when it is still ahead. It
// returns '}' once the matching brace has been consumed, or tk_end if the text runs out. For
// "a{b{}}" and false the depth goes 1, 2, 1, 0, and the last brace ends it. Comments are passed by
// the token reader, so braces in them do not count.
int css_skip_block(css_scanner& scanner, bool inside) {
    int depth = inside ? 1 : 0;
    for (;;) {
        int token = scanner.next_declaration_token();
        if (token == tk_end) return tk_end;
        // The declaration tokens know no strings, so a quote arrives as an error token and is
        // recognised by the character at its start. The test against the end comes first, because
        // that character is read next.
        if (token == tk_error && scanner.token_start() < scanner.end() &&
            (*scanner.token_start() == u'"' || *scanner.token_start() == u'\'')) {
            pass_quoted_text(scanner);
            continue;
        }
        if (token == u'{') {
            ++depth;
        } else if (token == u'}') {
            // Testing for less than 1 rather than for 0 also covers a '}' met before any '{': the
            // depth falls to -1 and the skip ends there, with that brace consumed.
            if (--depth < 1) return u'}';
        }
    }
}
