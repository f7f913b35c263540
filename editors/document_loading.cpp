// Loading an editor view's document: the encoding of the bytes, the import into a fresh
// document, the blank document when nothing was built, and the selection put back from the
// markers of an earlier save.
#include "editors/editor_view.h"

#include "core/tool_mapped_file.h"
#include "core/tool_url.h"
#include "core/tool_utf.h"
#include "platform/kernel32/advapi32.h"
#include "richdoc/rich_html_reader.h"

namespace {

enum class utf16_order { none, little_endian, big_endian };

// How much of the start of the bytes the zero-byte test looks at.
constexpr int utf16_sample_bytes = 4096;

// UTF-16 by its byte-order mark; else by zero bytes at one parity in at least 90 % of the pairs
// of the first 4 KiB and none at the other (a short 8-bit or UTF-8 file has no such pattern).
// An odd count is never UTF-16.
utf16_order detect_utf16(const uint8_t* bytes, int count, bool& has_mark) {
    has_mark = false;
    if (count < 2 || (count & 1)) return utf16_order::none;
    int tests = IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE;
    if (IsTextUnicode(bytes, count, &tests)) {
        has_mark = true;
        return (tests & IS_TEXT_UNICODE_REVERSE_SIGNATURE) ? utf16_order::big_endian
                                                           : utf16_order::little_endian;
    }
    int pairs = (count < utf16_sample_bytes ? count : utf16_sample_bytes) / 2;
    int even_zeros = 0, odd_zeros = 0;
    for (int i = 0; i < pairs; ++i) {
        if (bytes[2 * i] == 0) ++even_zeros;
        if (bytes[2 * i + 1] == 0) ++odd_zeros;
    }
    if (even_zeros == 0 && odd_zeros * 10 >= pairs * 9) return utf16_order::little_endian;
    if (odd_zeros == 0 && even_zeros * 10 >= pairs * 9) return utf16_order::big_endian;
    return utf16_order::none;
}

// The UTF-16 bytes (after a mark) as UTF-8 without a mark.
tool::string utf16_bytes_to_utf8(const uint8_t* bytes, int count, utf16_order order) {
    tool::array<char16_t> units;
    for (int i = 0; i + 1 < count; i += 2)
        units.push(order == utf16_order::big_endian ? char16_t((bytes[i] << 8) | bytes[i + 1])
                                                    : char16_t(bytes[i] | (bytes[i + 1] << 8)));
    return tool::to_utf8(units.head(), units.size());
}

const char blank_url[] = "resource://blank";

} // namespace

bool editor_view::load(const tool::string& base_url, const uint8_t* bytes, int count, bool utf8) {
    if (!bytes || count <= 0) return false;
    selection_.clear();
    set_busy(true);
    tool::handle<rubric::document> old = document_;
    tool::handle<rubric::document> doc(new rubric::document(this, base_url));
    detach_widgets();
    document_ = doc;

    tool::string converted;
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        count -= 3;
        utf8 = true;
    } else {
        bool has_mark = false;
        utf16_order order = detect_utf16(bytes, count, has_mark);
        if (order != utf16_order::none) {
            int skip = has_mark ? 2 : 0;
            converted = utf16_bytes_to_utf8(bytes + skip, count - skip, order);
            bytes = reinterpret_cast<const uint8_t*>(converted.c_str());
            count = converted.length();
            utf8 = true;
        }
    }

    mouse_capture_mode_ = 0;
    hover_node_ = nullptr;
    rubric::bookmark start, end;
    {
        rich_html_reader reader(doc, bytes, count,
                                utf8 ? rich_input_encoding::utf8 : rich_input_encoding::ansi);
        static_cast<void>(import_html_document(reader, &start, &end));
    }

    bool answer = true;
    if (!doc->root()) {
        answer = false;
        // The blank document's own text always builds a body; the guard keeps a view that was
        // given another blank text from loading it again and again.
        if (base_url == blank_url)
            doc->ensure_body();
        else
            load_blank();
    }
    if (answer || base_url == blank_url) {
        if (undo_stack_) undo_stack_->clear();
        attach_widgets(doc);
        gool::size view = viewport_size(); // the whole view's, rulers included
        set_viewport_size(view.width, view.height);
        refresh();
        if (start.is_valid() && end.is_valid()) {
            if (has_focus()) {
                selection_.set_caret(start, false);
                selection_.set_caret(end, true);
            } else {
                selection_.anchor_position = start;
                selection_.caret_position = end;
                selection_.anchor_first = rubric::bookmark::less(start, end);
                selection_.update_mode();
            }
        }
    }
    old = nullptr;
    set_busy(false);
    return answer;
}

bool editor_view::load_file(const tool::ustring& path) {
    tool::ustring name = path;
    if (name.length() >= 7 && tool::ustring(name.c_str(), 7) == tool::ustring(u"file://"))
        name = tool::ustring(name.c_str() + 7, name.length() - 7);
    tool::mapped_file file;
    const uint8_t* bytes = file.open(name.c_str());
    if (!bytes) return false;
    tool::string url = "file://" + tool::url_escape(name.c_str(), false);
    bool loaded = load(url, bytes, int(file.size()), false);
    origin_flag_ = loaded ? 0 : 1;
    return loaded;
}

bool editor_view::load_bytes(const uint8_t* bytes, int count, const tool::string* base_url,
                             bool utf8) {
    bool loaded = load(base_url ? *base_url : tool::string(), bytes, count, utf8);
    origin_flag_ = loaded ? 1 : 0;
    return loaded;
}

void editor_view::load_blank() {
    tool::string text = blank_document_text();
    static_cast<void>(
        load(blank_url, reinterpret_cast<const uint8_t*>(text.c_str()), text.length(), false));
    origin_flag_ = 1;
}
