// The byte forms of the clipboard-data items.
#include "view/clipboard/clipboard_data.h"

#include "core/tool_utf.h"

namespace html {
namespace clipboard {

namespace {

// The result is valid only while s is, so the callers below pass a string member of the item, not
// a local one.
tool::bytes bytes_of(const tool::string& s) {
    return tool::bytes(reinterpret_cast<const uint8_t*>(s.c_str()), s.length());
}

} // namespace

text_item::text_item(const char16_t* characters, int count)
    : item(kind_text), text(characters, count) {}

tool::bytes text_item::as_bytes() {
    // The flag marks the conversion as done, so an empty text is not converted again. Changing
    // text after the first call does not change the bytes.
    if (!converted_) {
        utf8 = tool::to_utf8(text);
        converted_ = true;
    }
    return bytes_of(utf8);
}

html_item::html_item(const char* bytes_in, int count) : item(kind_html), bytes(bytes_in, count) {}

html_item::html_item(const tool::string& shared) : item(kind_html), bytes(shared) {}

tool::bytes html_item::as_bytes() {
    return bytes_of(bytes);
}

link_item::link_item(const tool::ustring& link_caption, const tool::ustring& link_url)
    : item(kind_link), caption(link_caption), url(link_url) {}

tool::bytes link_item::as_bytes() {
    if (!packed_ready_) {
        tool::string u = tool::to_utf8(url);
        tool::string c = tool::to_utf8(caption);
        tool::array<char> joined;
        joined.append(u.c_str(), u.length());
        joined.push(0);
        joined.append(c.c_str(), c.length());
        // The explicit size keeps the zero byte inside the string: url "a" and caption "b" give
        // three bytes.
        packed = tool::string(joined.head(), joined.size());
        packed_ready_ = true;
    }
    return bytes_of(packed);
}

tool::bytes file_item::as_bytes() {
    if (!packed_ready_) {
        tool::array<char> joined;
        for (int i = 0; i < names.size(); ++i) {
            // The separator goes before each name but the first, so there is no zero after the
            // last one, and no names give no bytes.
            if (i > 0) joined.push(0);
            tool::string name = tool::to_utf8(names[i]);
            joined.append(name.c_str(), name.length());
        }
        packed = tool::string(joined.head(), joined.size());
        packed_ready_ = true;
    }
    return bytes_of(packed);
}

void data::add_item(const tool::handle<item>& it) {
    if (it) items.push(it);
}

item* data::find_kind(int32_t kind) const {
    // add_item keeps null handles out, which is why the loop reads the kind without a test.
    for (const tool::handle<item>& it : items)
        if (it->kind == kind) return it.ptr();
    return nullptr;
}

} // namespace clipboard
} // namespace html
