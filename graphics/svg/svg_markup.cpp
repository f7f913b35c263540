// The SVG reader's markup scanner: tags, attributes with quoted or bare values and their
// entity references; text, comments, CDATA, processing instructions and DOCTYPEs skipped.
#include "graphics/svg/svg_parser.h"

#include "graphics/entity_reference.h"

#include <cstring>

namespace agg_svg {

namespace {

// Turns the document's bytes into tokens that the caller pulls one by one with next(). The flag
// in_tag_ picks the mode: while it is off, next() searches for "<" and scan_tag() reads the name;
// a start tag turns it on, and scan_attribute() then gives one attribute per call until ">" or
// "/>" turns it off. Malformed markup gives TOKEN_END and no exception, and the position may then
// be short of the end, so the caller must stop at the first TOKEN_END. The name and value strings
// are reused, so they must be read before the next call.
bool is_white(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Appends the code point as UTF-8.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The 16 bits are split 4, 6 and 6: 0x20AC becomes 0xE2 0x82 0xAC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// Keeps the pointer without copying, so the caller's bytes must outlive the scanner.
markup_scanner::markup_scanner(const char* bytes, size_t length) : bytes_(bytes), length_(length) {
    if (!bytes_) {
        length_ = 0;
        return;
    }
    // Cutting the length at the first 0 byte here lets all later reads test against length_ alone.
    const void* zero = std::memchr(bytes_, 0, length_);
    if (zero) length_ = size_t(static_cast<const char*>(zero) - bytes_);
}

int markup_scanner::get() {
    if (position_ >= length_) return -1;
    // The cast keeps bytes from 0x80 up at 128 to 255; a signed char could turn 0xFF into -1, the
    // mark for the end.
    int c = static_cast<unsigned char>(bytes_[position_++]);
    if (c == '\n') ++line_;
    return c;
}

// To be called only after a get() that returned a byte: at the end get() does not move, and
// stepping back would then repeat the last byte.
void markup_scanner::unget() {
    if (position_ == 0) return;
    --position_;
    if (bytes_[position_] == '\n') --line_;
}

bool markup_scanner::skip_past(const char* text, size_t length) {
    while (position_ + length <= length_) {
        const void* first = std::memchr(bytes_ + position_, text[0], length_ - position_);
        if (!first) break;
        size_t at = size_t(static_cast<const char*>(first) - bytes_);
        if (at + length > length_) break;
        if (std::memcmp(bytes_ + at, text, length) == 0) {
            // Stepping with get() instead of setting position_ keeps the line count right.
            while (position_ < at + length)
                get();
            return true;
        }
        // Goes just one byte past the failed candidate, since the match may overlap it: for "-->"
        // in "--->" the first "-" fails and the second one matches.
        while (position_ <= at)
            get();
    }
    position_ = length_;
    return false;
}

// Runs to the ">" that ends the declaration; an internal subset in "[" ... "]" is passed
// over whole, and quoted texts may hold ">", "[" and "]".
bool markup_scanner::skip_doctype() {
    bool in_subset = false;
    for (;;) {
        int c = get();
        if (c < 0) return false;
        if (c == '"' || c == '\'') {
            int quote = c;
            do {
                // Inside quotes nothing but the same quote counts, so an entity value such as "]>"
                // does not end the declaration.
                c = get();
                if (c < 0) return false;
            } while (c != quote);
        } else if (c == '[') {
            in_subset = true;
        } else if (c == ']') {
            in_subset = false;
        } else if (c == '>' && !in_subset) {
            return true;
        }
    }
}

markup_scanner::token markup_scanner::next() {
    if (in_tag_) return scan_attribute();
    for (;;) {
        // Text up to the next tag is not used.
        const void* open = position_ < length_
                               ? std::memchr(bytes_ + position_, '<', length_ - position_)
                               : nullptr;
        if (!open) {
            while (position_ < length_)
                get();
            return TOKEN_END;
        }
        size_t at = size_t(static_cast<const char*>(open) - bytes_);
        while (position_ <= at)
            get();
        int c = get();
        if (c < 0) return TOKEN_END;
        // Processing instructions are handled before scan_tag(), which would stop their name at
        // white space and take them for elements.
        if (c == '?') {
            if (!skip_past("?>", 2)) return TOKEN_END;
            continue;
        }
        unget();
        token t = scan_tag();
        // Skipped markup loops back here instead of recursing, so a long run of comments uses no
        // extra stack.
        if (t != TOKEN_ELEMENT_START && t != TOKEN_ELEMENT_END && t != TOKEN_END) continue;
        return t;
    }
}

// After "<": an end tag, a start tag's name, or a comment, CDATA section or DOCTYPE (which
// are skipped: the answer is then TOKEN_START_TAG_END, which next() passes over).
markup_scanner::token markup_scanner::scan_tag() {
    bool end_tag = false;
    int c = get();
    if (c == '/')
        end_tag = true;
    else
        unget();
    tag_name_.clear();
    size_t read = 0;
    for (;;) {
        c = get();
        if (c < 0 || c == '<') return TOKEN_END;
        // A "/" ends a start tag's name, as in "<g/>", but is an ordinary name byte in an end tag.
        if (is_white(c) || c == '>' || (c == '/' && !end_tag)) break;
        // Bytes beyond the limit are read but dropped, so an overlong name is still consumed
        // whole.
        if (tag_name_.size() < max_name_bytes) tag_name_ += char(c);
        ++read;
        // Tested after each byte, because a comment or CDATA section needs no white space after
        // its opening: "<!--a>b-->" is recognised at the second "-", before the ">" could end a
        // name. The sizes are equal as long as nothing was dropped.
        if (!end_tag && read == tag_name_.size() && tag_name_[0] == '!') {
            if (tag_name_ == "!--") return skip_past("-->", 3) ? TOKEN_START_TAG_END : TOKEN_END;
            if (tag_name_ == "![CDATA[")
                return skip_past("]]>", 3) ? TOKEN_START_TAG_END : TOKEN_END;
            if (tag_name_ == "!DOCTYPE") return skip_doctype() ? TOKEN_START_TAG_END : TOKEN_END;
        }
    }
    if (end_tag) {
        while (is_white(c))
            c = get();
        return c == '>' ? TOKEN_ELEMENT_END : TOKEN_END;
    }
    // Puts the terminator back for scan_attribute(). For "<g/>" the caller gets
    // TOKEN_ELEMENT_START and then TOKEN_ELEMENT_END, with no TOKEN_START_TAG_END between them.
    unget();
    in_tag_ = true;
    return TOKEN_ELEMENT_START;
}

markup_scanner::token markup_scanner::scan_attribute() {
    int c = get();
    while (is_white(c))
        c = get();
    if (c < 0 || c == '<') return TOKEN_END;
    if (c == '>') {
        in_tag_ = false;
        return TOKEN_START_TAG_END;
    }
    if (c == '/') {
        if (get() != '>') return TOKEN_END;
        in_tag_ = false;
        return TOKEN_ELEMENT_END;
    }
    attribute_name_.clear();
    attribute_value_.clear();
    while (c >= 0 && c != '=' && !is_white(c) && c != '/' && c != '>') {
        if (c == '<') return TOKEN_END;
        if (attribute_name_.size() < max_name_bytes) attribute_name_ += char(c);
        c = get();
    }
    if (c < 0) return TOKEN_END;
    while (is_white(c))
        c = get();
    if (c != '=') {
        // A name without a value.
        if (c >= 0) unget();
        // The value stays empty, and the byte put back begins the next attribute or ends the tag.
        return TOKEN_ATTRIBUTE;
    }
    c = get();
    while (is_white(c))
        c = get();
    if (c < 0) return TOKEN_END;
    if (c == '"' || c == '\'') {
        int quote = c;
        for (;;) {
            c = get();
            // A raw "<" in a value counts as malformed and ends the scan, which stops a missing
            // quote from swallowing the following tags.
            if (c < 0 || c == '<') return TOKEN_END;
            if (c == quote) break;
            if (c == '&')
                scan_entity(quote);
            else
                attribute_value_ += char(c);
        }
        return TOKEN_ATTRIBUTE;
    }
    for (;;) {
        if (c < 0 || c == '<') return TOKEN_END;
        // A bare value also ends before "/", so "<g id=a/>" gives the value "a" and still closes
        // the element.
        if (is_white(c) || c == '/' || c == '>') {
            unget();
            return TOKEN_ATTRIBUTE;
        }
        if (c == '&')
            scan_entity(0);
        else
            attribute_value_ += char(c);
        c = get();
    }
}

void markup_scanner::scan_entity(int stop) {
    size_t start = position_;
    // One byte more than the longest name, to leave room for the ";" after it.
    size_t limit = std::min(length_, start + max_entity_bytes + 1);
    size_t end = start;
    // Looks ahead with its own index, so position_ is still just after the "&" when no reference
    // is found.
    while (end < limit) {
        unsigned char c = static_cast<unsigned char>(bytes_[end]);
        if (c == ';' || c == '&' || c == '<' || (stop && c == stop) || (!stop && is_white(c)))
            break;
        ++end;
    }
    if (end >= limit || bytes_[end] != ';' || end - start > max_entity_bytes) {
        // No reference closes here: the "&" stands for itself and the bytes after it are
        // read as ordinary bytes.
        attribute_value_ += '&';
        return;
    }
    uint32_t c = html::decode_entity_ref(bytes_ + start, int(end - start));
    // An unknown reference is copied with its "&" and ";": for "&foo;" the name has 3 bytes and 3
    // + 2 are appended.
    if (c == 0)
        attribute_value_.append(bytes_ + start - 1, end - start + 2);
    else if (c <= 0xFF)
        attribute_value_ += char(c);
    else
        append_utf8(attribute_value_, c);
    while (position_ <= end)
        get();
}

} // namespace agg_svg
