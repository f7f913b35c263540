// The output streams and the HTML, fragment and plain-text writers of elements and ranges.
#include "dom/html_writer.h"

#include "core/tool_utf.h"
#include "css/html_style.h"
#include "dom/html_tags.h"
#include "dom/html_walker.h"

#include <cstring>

namespace html {

// --- UTF-8 encoding ---

namespace {

constexpr bool is_high_surrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool is_low_surrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Encodes one code point in one to four bytes: U+20AC takes the third branch and gives E2 82 AC.
// Surrogates are not checked here, so callers must join or replace them first.
void put_code_point(uint32_t cp, tool::array<uint8_t>& out) {
    if (cp < 0x80) {
        out.push(uint8_t(cp));
    } else if (cp < 0x800) {
        out.push(uint8_t(0xC0 | (cp >> 6)));
        out.push(uint8_t(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push(uint8_t(0xE0 | (cp >> 12)));
        out.push(uint8_t(0x80 | ((cp >> 6) & 0x3F)));
        out.push(uint8_t(0x80 | (cp & 0x3F)));
    } else {
        out.push(uint8_t(0xF0 | (cp >> 18)));
        out.push(uint8_t(0x80 | ((cp >> 12) & 0x3F)));
        out.push(uint8_t(0x80 | ((cp >> 6) & 0x3F)));
        out.push(uint8_t(0x80 | (cp & 0x3F)));
    }
}

constexpr uint32_t replacement_char = 0xFFFD;
constexpr int replacement_length = 3; // bytes of U+FFFD in UTF-8

// Both halves must be in their ranges. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
uint32_t combine(char16_t high, char16_t low) {
    return 0x10000u + ((uint32_t(high) - 0xD800u) << 10) + (uint32_t(low) - 0xDC00u);
}

} // namespace

void utf8_encoder::encode(const char16_t* units, int count, tool::array<uint8_t>& out) {
    for (int i = 0; i < count; ++i) {
        char16_t c = units[i];
        // A high half that ended the previous call is still held here, so a pair split between two
        // calls is joined. Zero can mean "none" because it is no surrogate.
        if (pending_high_) {
            if (is_low_surrogate(c)) {
                put_code_point(combine(pending_high_, c), out);
                pending_high_ = 0;
                continue;
            }
            // The held half has no partner and becomes U+FFFD. The current unit is not used up by
            // this: it goes on below and may itself be a new high half.
            put_code_point(replacement_char, out);
            pending_high_ = 0;
        }
        if (is_high_surrogate(c))
            pending_high_ = c;
        else
            put_code_point(is_low_surrogate(c) ? replacement_char : c, out);
    }
}

void utf8_encoder::finish(tool::array<uint8_t>& out) {
    // Without this call a high half at the very end of the input would be lost. Afterwards the
    // encoder holds nothing and can be used again.
    if (!pending_high_) return;
    put_code_point(replacement_char, out);
    pending_high_ = 0;
}

// --- Streams ---

void ostream_buffer::write_chars(const char16_t* chars, int count) {
    if (count <= 0) return;
    int from = 0;
    // The low half of a pair whose high half ended the last write replaces its U+FFFD.
    if (provisional_high_ && out.size() == provisional_end_ && is_low_surrogate(chars[0])) {
        // A write of D83D leaves EF BF BD in the buffer; a following write that starts with DE00
        // removes those three bytes and puts F0 9F 98 80. The size test above makes sure nothing
        // was appended in between, since otherwise other bytes would be cut off.
        out.set_size(out.size() - replacement_length);
        put_code_point(combine(provisional_high_, chars[0]), out);
        from = 1;
    }
    // Forgotten before the new text is written, so that an old half cannot be joined with a later
    // low half.
    provisional_high_ = 0;
    provisional_end_ = -1;
    utf8_encoder encoder;
    scratch_.set_size(0);
    encoder.encode(chars + from, count - from, scratch_);
    // This must be asked before finish(), which turns the held half into U+FFFD and clears it.
    bool trailing_high = encoder.has_pending();
    encoder.finish(scratch_);
    if (scratch_.size())
        write_bytes(reinterpret_cast<const char*>(scratch_.head()), scratch_.size());
    if (trailing_high) {
        provisional_high_ = chars[count - 1];
        // The replacement is now the last thing in the buffer, and this size is how the next write
        // recognises that.
        provisional_end_ = out.size();
    }
}

void ostream_buffer::write_bytes(const char* bytes, int count) {
    if (count > 0) out.append(reinterpret_cast<const uint8_t*>(bytes), count);
}

void ostream_buffer_w::write_chars(const char16_t* chars, int count) {
    if (count > 0) out.append(chars, count);
}

void ostream_buffer_w::write_bytes(const char* bytes, int count) {
    if (count <= 0 || !bytes) return;
    // A range whose end would lie past the top of the address space is no range: nothing.
    if (uintptr_t(bytes) + uintptr_t(count) < uintptr_t(bytes)) return;
    for (int i = 0; i < count; ++i) {
        if (uint8_t(bytes[i]) >= 0x80) {
            // One byte outside ASCII makes the whole run UTF-8, decoded from its beginning;
            // nothing has been appended before this point. Each call is decoded by itself, so a
            // multi-byte character must not be split between calls.
            tool::ustring decoded = tool::from_utf8(bytes, count);
            out.append(decoded.c_str(), decoded.length());
            return;
        }
    }
    for (int i = 0; i < count; ++i)
        out.push(char16_t(uint8_t(bytes[i])));
}

ostream_file::ostream_file(const tool::ustring& path) {
    tool::string name = tool::to_utf8(path);
    // Binary mode keeps the "\r\n" of the writers from being changed by the C library. An existing
    // file is emptied. If opening fails, file_ is null and later writes are dropped without a
    // report.
    file_ = std::fopen(name.c_str(), "wb+");
}

ostream_file::~ostream_file() {
    if (!file_) return;
    scratch_.set_size(0);
    // A high half still held from the last write has no partner any more and goes out as U+FFFD
    // before the file is closed.
    encoder_.finish(scratch_);
    put(scratch_);
    std::fflush(file_);
    std::fclose(file_);
}

void ostream_file::put(const tool::array<uint8_t>& bytes) {
    if (file_ && bytes.size()) std::fwrite(bytes.head(), 1, size_t(bytes.size()), file_);
}

void ostream_file::write_chars(const char16_t* chars, int count) {
    if (count <= 0) return;
    scratch_.set_size(0);
    // The encoder lives as long as the stream, so a split pair is joined by holding back the first
    // half. The memory buffer instead writes a replacement at once and takes it back later.
    encoder_.encode(chars, count, scratch_);
    put(scratch_);
}

void ostream_file::write_bytes(const char* bytes, int count) {
    if (count <= 0) return;
    scratch_.set_size(0);
    // A held high half precedes these bytes in the text, so it must be written first; bytes cannot
    // complete a pair.
    encoder_.finish(scratch_);
    put(scratch_);
    if (file_) std::fwrite(bytes, 1, size_t(count), file_);
}

namespace {

// Whether the element's only child is an implied text paragraph.
bool only_child_is_text(const block* e) {
    return e->children.size() == 1 && e->children[0] && e->children[0]->tag == tag_text;
}

} // namespace

// --- Character writers ---

namespace html_writer {

namespace {

void put(ostream& out, const char* ascii) {
    out.write_bytes(ascii, int(std::strlen(ascii)));
}

void put_tabs(ostream& out, int depth) {
    for (int i = 0; i < depth; ++i)
        out.write_bytes("\t", 1);
}

} // namespace

void write_char(ostream& out, char16_t c, bool raw_line_breaks) {
    switch (c) {
    case 0:
        return;
    case u'\n':
        // Where white space is not kept, a line feed is dropped altogether, without even a space
        // in its place.
        if (raw_line_breaks) put(out, "\r\n");
        return;
    case u'\r': // a <br> as the tree builder stores it, also where line breaks are raw
        put(out, "<br/>");
        return;
    case u'"':
        put(out, "&quot;");
        return;
    case u'&':
        put(out, "&amp;");
        return;
    case u'<':
        put(out, "&lt;");
        return;
    case u'>':
        put(out, "&gt;");
        return;
    case 0x00A0:
        put(out, "&nbsp;");
        return;
    case 0x200E:
        put(out, "&lrm;");
        return;
    case 0x200F:
        put(out, "&rlm;");
        return;
    default:
        // The halves of a surrogate pair arrive here in separate calls, one unit each. The streams
        // join them again, so nothing may be written between the two.
        out.write_chars(&c, 1);
    }
}

void write_text_char(ostream& out, char16_t c) {
    // Plain text has no entities, so a no-break space becomes an ordinary space and other
    // characters go out unescaped.
    if (c == 0x00A0) c = u' ';
    out.write_chars(&c, 1);
}

bool is_writable_attribute_name(const char* name) {
    // Only ASCII letters, digits, "-", "_" and ":" pass. A name such as "a b" would read back as
    // two attributes, and one with ">" would end the tag.
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == ':';
        if (!ok) return false;
    }
    return true;
}

void write_start_tag(block* e, ostream& out, int& depth) {
    if (!e || e->tag == tag_unknown || e->tag == tag_text) return;
    int model = tag_display_model(e->tag);
    if (model != model_inline && model != model_inline_block) {
        put(out, "\r\n");
        // The tabs are written before the depth is raised: a block at depth 0 gets a new line
        // without a tab, and a block directly inside it gets one tab.
        put_tabs(out, depth);
        ++depth;
    }
    put(out, "<");
    put(out, e->get_tag_name().c_str());
    const attribute_list& list = e->attributes;
    for (int i = 0; i < list.size(); ++i) {
        // A name that would read back as another name (or break the tag) is left out.
        const char* name = list.name_at(i);
        if (!is_writable_attribute_name(name)) continue;
        put(out, " ");
        put(out, name);
        put(out, "=\"");
        // A carriage return in a value is written as nothing: a line feed stands for the line
        // break there, and "<br/>" would be text inside a value.
        const tool::ustring& value = list.at(i).value;
        // Line feeds are written as "\r\n" here whatever the element's white space says, and a
        // quote becomes "&quot;", so it cannot end the value.
        for (int k = 0; k < value.length(); ++k)
            if (value.c_str()[k] != u'\r') write_char(out, value.c_str()[k], true);
        put(out, "\" ");
    }
    // A replaced element is closed here, and write_end_tag() writes nothing for it.
    put(out, e->is_replaced() ? "/>" : ">");
}

namespace {

bool needs_break_before_end_tag(block* e) {
    if (e->class_number() == class_paragraph) return false;
    int model = tag_display_model(e->tag);
    if (model == model_inline || model == model_inline_block) return false;
    // A break inside raw text would become part of it, and a lone text child keeps start tag, text
    // and end tag on one line.
    if (e->is_replaced() || e->is_raw_text() || only_child_is_text(e)) return false;
    // An empty element gets no break, so its end tag directly follows its start tag.
    return e->text.size() > 0 || e->children.size() > 0;
}

} // namespace

void write_end_tag(block* e, ostream& out, int& depth) {
    if (!e || e->is_replaced() || e->tag == tag_unknown) return;
    if (e->tag == tag_text) {
        // An implied text paragraph has no tags of its own. Where white space is kept, a line
        // break takes the place of its end tag.
        if (e->preserves_white_space(e->get_view())) put(out, "\r\n");
        return;
    }
    if (depth > 0) --depth;
    // Inside an element that keeps its white space the break would become content.
    if (needs_break_before_end_tag(e) && !e->preserves_white_space(e->get_view())) {
        put(out, "\r\n");
        put_tabs(out, depth);
    }
    put(out, "</");
    put(out, e->get_tag_name().c_str());
    put(out, ">");
}

} // namespace html_writer

// --- Element HTML ---

namespace {

// Whether the characters of an element keep their line breaks, asked once per element of a
// walk rather than once per character.
class white_space_cache {
public:
    bool preserves(block* e) {
        // The first call always asks, because no element is remembered yet. The answer is kept by
        // element pointer, so the cache is meant for a single walk in which styles do not change.
        if (e != element_) {
            element_ = e;
            preserves_ = e->preserves_white_space(e->get_view());
        }
        return preserves_;
    }

private:
    block* element_ = nullptr;
    bool preserves_ = false;
};

} // namespace

void block::write_html(ostream& out, bool whole) {
    visitor walk(this, whole);
    bookmark start = walk.start_position();
    bookmark end = walk.end_position();
    int depth = 0;
    white_space_cache white_space;
    for (bookmark at = walk.position(); at.element; at = walk.next()) {
        block* e = at.element.ptr();
        bool synthetic = e->state.has(STATE_SYNTHETIC);
        if (at.position < 0) {
            if (e->tag == tag_service) {
                // From past its end the next step leaves the element, so neither its content nor
                // its end tag is written.
                walk.set_position(e, e->last_position() + 1);
                continue;
            }
            // A synthetic element gets no tags and its own characters are skipped, but the walk
            // still goes into its children.
            if (synthetic) continue;
            html_writer::write_start_tag(e, out, depth);
            // The content is skipped as above. If this position is also the end of the range,
            // next_after() finds it equal to the end and stops the walk there.
            if (e->is_replaced()) walk.set_position(e, e->last_position() + 1);
        } else if (at.position > e->last_position()) {
            if (!synthetic) html_writer::write_end_tag(e, out, depth);
        } else if (!synthetic && e->is_text_char_at(at.position)) {
            char16_t c = e->character_at(at.position);
            // HTML reads no entities inside raw text, so escapes there would change the content.
            if (e->is_raw_text())
                html_writer::write_text_char(out, c);
            else
                html_writer::write_char(out, c, white_space.preserves(e));
        }
    }
    // The range's end is not visited: the end tag of an element written whole comes here.
    if (start.position == -1 && end.element && end.position > end.element->last_position())
        html_writer::write_end_tag(end.element.ptr(), out, depth);
}

// --- Plain text ---

namespace {

// Under pre, the tabs, the line break after a row and the alternative text of images are left out;
// the break between block paragraphs is written under both.
enum class text_rules { ordinary, pre };

// What the plain text gets past the content of an element.
void write_text_after(ostream& out, block* e, text_rules rules) {
    // A tab separates such elements; table cells count as never last, so every cell ends
    // with one.
    if (rules == text_rules::ordinary && only_child_is_text(e)) {
        // A row of two cells holding just the texts a and b gives "a", tab, "b", tab and then the
        // row's line break.
        if (!e->is_last_child() || e->class_number() == class_table_cell) out.write_bytes("\t", 1);
        return;
    }
    view* v = e->get_view();
    if (e->class_number() == class_paragraph && e->get_style(v)->rect.display == display_block) {
        // The last paragraph of its parent gets no break, so breaks separate paragraphs rather
        // than end them.
        if (!e->is_last_child()) out.write_bytes("\r\n", 2);
        return;
    }
    if (rules == text_rules::pre) return;
    if (e->tag == tag_tr) {
        out.write_bytes("\r\n", 2);
        return;
    }
    if (e->class_number() == class_image && !e->preserves_white_space(v)) {
        tool::ustring alt = e->attributes.value_or_empty(attr_alt);
        out.write_chars(alt.c_str(), alt.length());
    }
}

void write_plain_text(ostream& out, visitor& walk, text_rules rules) {
    for (bookmark at = walk.position(); at.element; at = walk.next()) {
        block* e = at.element.ptr();
        // Separators depend on what has just ended, so the position before an element's start
        // writes nothing.
        if (at.position < 0) continue;
        if (at.position > e->last_position())
            write_text_after(out, e, rules);
        else if (e->is_text_char_at(at.position))
            html_writer::write_text_char(out, e->character_at(at.position));
    }
}

} // namespace

void block::write_text(ostream& out) {
    if (class_number() == class_widget) {
        // A widget with text of its own answers that text alone, and its children are not walked.
        // One without text is walked like other elements.
        wchars own = text_slice();
        if (own.length > 0) {
            for (int i = 0; i < own.length; ++i)
                html_writer::write_text_char(out, own.start[i]);
            return;
        }
    }
    // The walk covers the content only and does not reach the element's own end, so a cell asked
    // for its text does not add its own closing tab.
    visitor walk(this, false);
    // The rules are chosen once from this element's style and hold for the whole walk, whatever
    // the elements inside it use.
    bool pre = get_style(get_view())->chars.white_space == white_space_pre;
    write_plain_text(out, walk, pre ? text_rules::pre : text_rules::ordinary);
}

void block::get_text(tool::ustring& out) {
    tool::array<char16_t> units;
    ostream_buffer_w stream(units);
    write_text(stream);
    out = tool::ustring(units.head(), units.size());
}

namespace html_writer {

void write_text_range(ostream& out, const bookmark& start, const bookmark& end) {
    visitor walk(start, end);
    // A range uses the ordinary rules even where it lies inside preformatted text.
    write_plain_text(out, walk, text_rules::ordinary);
}

block* write_fragment_html(ostream& out, const bookmark& start, const bookmark& end) {
    // The nearest element that holds both ends is returned but not written. Without one, nothing
    // is written and the answer is null.
    block* top = block::common_ancestor(start.element.ptr(), end.element.ptr());
    if (!top) return nullptr;
    int depth = 0;
    tool::array<block*> opened;
    // The elements are collected from the inside out, so the loop below runs backwards to write
    // the outermost start tag first.
    for (block* b = start.element.ptr(); b && b != top; b = b->parent)
        opened.push(b);
    for (int i = opened.size() - 1; i >= 0; --i)
        write_start_tag(opened[i], out, depth);
    // The two markers are those of the Windows clipboard's HTML format. The tags opened before
    // this one and closed after the other are only the surroundings of the selected content.
    put(out, "<!--StartFragment-->");
    visitor walk(start, end);
    white_space_cache white_space;
    // From the middle of one p to the middle of the next, the walk writes the rest of the first,
    // its end tag, the second start tag and the text up to the end.
    for (bookmark at = walk.position(); at.element; at = walk.next()) {
        block* e = at.element.ptr();
        if (at.position < 0)
            write_start_tag(e, out, depth);
        else if (at.position > e->last_position())
            write_end_tag(e, out, depth);
        else if (e->is_text_char_at(at.position))
            write_char(out, e->character_at(at.position), white_space.preserves(e));
    }
    put(out, "<!--EndFragment-->");
    // Elements still open at the range's end are closed from the inside out, up to but not
    // including the common ancestor.
    for (block* b = end.element.ptr(); b && b != top; b = b->parent)
        write_end_tag(b, out, depth);
    return top;
}

} // namespace html_writer

} // namespace html
