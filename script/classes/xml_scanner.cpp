// The XML scanner's tokenizer: the text, tag and attribute states, entity references and the
// character reader with its one character of look-ahead.
#include "script/classes/xml_scanner.h"

#include "dom/html_entities.h"
#include "script/vm/stream.h"

namespace qrl {

namespace {

// Turns a character stream into XML tokens, one for each call of token(), which picks the scanning
// method by the state the previous call left behind. Text is scanned until a '<', whose tag is
// then read up to the end of its name; a head switches to the attribute state, which lasts until
// the head closes or breaks off. The methods hand results over in shared members: the value, the
// tag name and the attribute name, which later calls overwrite. A character that belongs to the
// next token is pushed back, and zero stands for the end of input throughout.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The characters of an entity reference's name or number.
bool is_entity_char(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// The name carries no terminator, so its length bounds the loop, and the test for a zero in the
// text stops a longer name from reading past it.
bool name_is(const char16_t* name, int length, const char* text) {
    for (int i = 0; i < length; ++i)
        if (text[i] == 0 || name[i] != char16_t(text[i])) return false;
    return text[length] == 0;
}

} // namespace

// A pushed-back character is returned before the end flag is looked at, so it is not lost when the
// input has ended. It also bypasses the line count, which it already went through when first read.
int xml_scanner::get_char() {
    if (pushed_char) {
        int c = pushed_char;
        pushed_char = 0;
        return c;
    }
    if (ended_) return 0;
    for (;;) {
        int c = source_ ? source_->get() : -1;
        if (c <= 0) {
            // A stream may answer again after its end marker (a string stream after a zero
            // character); the scanner's input stays ended.
            ended_ = true;
            return 0;
        }
        const bool first = !started_;
        started_ = true;
        // Only the very first character can be a byte order mark to skip; a later 0xFEFF is passed
        // on as content.
        if (first && c == 0xFEFF) continue;
        if (c == '\n') ++line;
        return c;
    }
}

void xml_scanner::append(std::u16string& to, int c) {
    // Characters beyond the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
    // which gives 0xD83D and 0xDE00. Values above 0x10FFFF are replaced by 0xFFFD.
    if (c > 0xFFFF && c <= 0x10FFFF) {
        c -= 0x10000;
        to += char16_t(0xD800 + (c >> 10));
        to += char16_t(0xDC00 + (c & 0x3FF));
        return;
    }
    to += char16_t(c > 0xFFFF ? 0xFFFD : c);
}

// A name keeps whole characters only: a pair that does not fit is dropped with the rest.
void xml_scanner::store_name(char16_t* name, int& length, int c) {
    if (c > 0xFFFF && c <= 0x10FFFF) {
        if (length + 2 > xml_name_limit) return;
        c -= 0x10000;
        name[length++] = char16_t(0xD800 + (c >> 10));
        name[length++] = char16_t(0xDC00 + (c & 0x3FF));
        return;
    }
    if (length < xml_name_limit) name[length++] = char16_t(c > 0xFFFF ? 0xFFFD : c);
}

// The reference ends at ';'. Any other character that cannot be part of a name or number
// ends the attempt and is read again by the caller, so that a lone '&' never swallows the
// quote, the '<' or the whitespace after it.
bool xml_scanner::read_entity() {
    char text[xml_entity_limit + 1];
    int length = 0;
    int c = get_char();
    while (c && c != ';' && is_entity_char(c) && length < xml_entity_limit) {
        text[length++] = char(c);
        c = get_char();
    }
    uint32_t code = 0;
    if (c == ';' && length >= 2) code = html::decode_entity_ref(text, length);
    if (code) {
        append(value, int(code));
        return true;
    }
    // An undecoded reference goes back into the value as it was read. For "& b" no name is
    // collected, so '&' is appended and the space is pushed back.
    value += u'&';
    for (int i = 0; i < length; ++i)
        value += char16_t(text[i]);
    if (c == ';') {
        value += u';';
        return true;
    }
    // False is returned only when the input ended inside the reference; the characters read so far
    // are in the value by then.
    if (!c) return false;
    push_back(c);
    return true;
}

int xml_scanner::token(stream* source, bool with_words) {
    words = with_words;
    // A pushed-back token is returned without scanning, so the value and names still hold what the
    // last scan left there.
    if (pushed_token != xml_no_token) {
        last_token = pushed_token;
        pushed_token = xml_no_token;
        return last_token;
    }
    source_ = source;
    int t = xml_eof;
    switch (state) {
    case scan_state::text:
        t = scan_text();
        break;
    case scan_state::tag:
        t = scan_tag();
        break;
    case scan_state::attribute:
        t = scan_attribute();
        break;
    }
    // The source is held only for the duration of the call; state, pushed_char and the end flag
    // carry over to the next one.
    source_ = nullptr;
    last_token = t;
    return t;
}

int xml_scanner::scan_text() {
    value.clear();
    int c = get_char();
    if (!c) return xml_eof;
    if (c == '<') return scan_tag();
    if (words) return scan_words(c);
    for (; c; c = get_char()) {
        if (c == '<') {
            // The '<' is left for the next call, which finds it as its first character and goes on
            // to the tag.
            push_back(c);
            break;
        }
        if (c != '&')
            append(value, c);
        else if (!read_entity())
            break;
    }
    return xml_text;
}

int xml_scanner::scan_words(int c) {
    const bool space = is_space(c);
    for (; c; c = get_char()) {
        // The run ends where whitespace and other characters meet: "ab  cd" gives a word, a space
        // token and a word. Only characters as read are tested, so what a reference decodes to
        // cannot split a word.
        if (c == '<' || is_space(c) != space) {
            push_back(c);
            break;
        }
        if (space || c != '&')
            append(value, c);
        else if (!read_entity())
            break;
    }
    return space ? xml_space : xml_word;
}

bool xml_scanner::read_until(const char16_t* terminator, size_t length) {
    for (int c = get_char(); c; c = get_char()) {
        append(value, c);
        // The terminator is recognised at the tail of the value and then cut off: after "<!--" the
        // input "a-->" leaves "a". If the input ends first, the value keeps everything read.
        if (value.size() >= length &&
            value.compare(value.size() - length, length, terminator, length) == 0) {
            value.resize(value.size() - length);
            return true;
        }
    }
    return false;
}

int xml_scanner::scan_tag() {
    tag_length = 0;
    value.clear();
    // Text is the state after every outcome but an opening head, so the early returns below need
    // not set it.
    state = scan_state::text;
    int c = get_char();
    if (!c) return xml_error;
    if (c == '?') return read_until(u"?>", 2) ? xml_pi : xml_eof;
    const bool closing = c == '/';
    if (closing) c = get_char();
    for (;; c = get_char()) {
        if (!c) return xml_error;
        if (is_space(c)) {
            do
                c = get_char();
            while (is_space(c));
            if (!c) return xml_error;
            break;
        }
        if (c == '/' || c == '>') break;
        store_name(tag_name, tag_length, c);
        // The special openings below are tested after each stored character, so "<!--x" is
        // recognised as a comment without a space after the dashes. Closing tags skip these tests.
        if (closing) continue;
        if (name_is(tag_name, tag_length, "!--"))
            return read_until(u"-->", 3) ? xml_comment : xml_error;
        if (name_is(tag_name, tag_length, "![CDATA["))
            return read_until(u"]]>", 3) ? xml_cdata : xml_error;
        if (name_is(tag_name, tag_length, "!DOCTYPE"))
            return read_until(u">", 1) ? xml_doctype : xml_error;
    }
    if (closing) {
        if (c == '>') return xml_tail;
        // Scanning goes on with the character that broke the tag.
        push_back(c);
        return xml_error;
    }
    // The attribute scan needs this character to decide how the head goes on: for "<br/>" it is
    // the '/', which together with '>' gives xml_empty_head_end on the next call.
    push_back(c);
    state = scan_state::attribute;
    return xml_head;
}

int xml_scanner::scan_attribute() {
    attr_length = 0;
    value.clear();
    int c = get_char();
    while (is_space(c))
        c = get_char();
    if (!c) {
        state = scan_state::text;
        return xml_error;
    }
    if (c == '>') {
        state = scan_state::text;
        return xml_head_end;
    }
    if (c == '/') {
        c = get_char();
        if (c == '>') {
            state = scan_state::text;
            return xml_empty_head_end;
        }
        // The attributes go on after a stray '/'.
        if (c)
            push_back(c);
        else
            state = scan_state::text;
        return xml_error;
    }
    for (;; c = get_char()) {
        if (!c) {
            state = scan_state::text;
            return xml_eof;
        }
        if (c == '<') {
            // A new tag starts: the broken one ends here.
            push_back(c);
            state = scan_state::text;
            return xml_error;
        }
        if (c == '=') break;
        if (is_space(c)) {
            do
                c = get_char();
            while (is_space(c));
            if (c == '=') break;
            // No '=' followed the whitespace, so the attribute has an empty value and this
            // character begins whatever comes next. Zero is not pushed back because it marks an
            // empty look-ahead.
            if (c) push_back(c);
            return xml_attr;
        }
        if (c == '>' || c == '/') {
            // In "<input checked>" the '>' ends the name; it is pushed back so that the next call
            // reports the end of the head.
            push_back(c);
            return xml_attr;
        }
        store_name(attr_name, attr_length, c);
    }
    c = get_char();
    while (is_space(c))
        c = get_char();
    if (!c) {
        state = scan_state::text;
        return xml_error;
    }
    if (c == '>') {
        push_back(c);
        return xml_attr;
    }
    if (c == '"' || c == '\'') {
        const int quote = c;
        for (c = get_char(); c != quote; c = get_char()) {
            // A reference that breaks off at the closing quote pushes it back, and the loop's next
            // read then ends the value properly. Only the end of input makes this an error.
            if (!c || (c == '&' && !read_entity())) {
                state = scan_state::text;
                return xml_error;
            }
            if (c != '&') append(value, c);
        }
        return xml_attr;
    }
    // An unquoted value cut short by the end of input is still returned as an attribute. The state
    // stays at attribute, so the next call reports the error and returns to text.
    for (; c; c = get_char()) {
        if (is_space(c)) break;
        if (c == '/' || c == '>') {
            push_back(c);
            break;
        }
        if (c != '&')
            append(value, c);
        else if (!read_entity())
            break;
    }
    return xml_attr;
}

} // namespace qrl
