// The package of data that travels with a drag and drop or comes from the clipboard: an ordered
// list of typed items (text, HTML, link, JSON, files), each with its content as bytes.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"

#include <cstdint>

namespace html {
namespace clipboard {

// Item kinds. The numbers are bits: the clipboard's availability mask uses them too, and
// picture (no item class) occurs only there.
enum item_kind : int32_t {
    kind_text = 1,
    kind_html = 2,
    kind_link = 4,
    kind_json = 8,
    kind_file = 16,
    kind_picture = 32,
};

// One typed piece of the data; its kind never changes.
class item : public tool::resource {
public:
    explicit item(int32_t item_kind) : kind(item_kind) {}
    // The content as bytes, valid while the item lives.
    virtual tool::bytes as_bytes() = 0;

    const int32_t kind;
};

// UTF-16 text; its bytes are the UTF-8 form, without byte-order mark.
class text_item : public item {
public:
    text_item(const char16_t* characters, int count);
    tool::bytes as_bytes() override;

    tool::ustring text;
    tool::string utf8; // filled by the first as_bytes

private:
    bool converted_ = false;
};

// 8-bit bytes as stored; from or for the system, the whole "HTML Format" text, header included.
class html_item : public item {
public:
    html_item(const char* bytes_in, int count);
    explicit html_item(const tool::string& shared);
    tool::bytes as_bytes() override;

    tool::string bytes;
};

// A link: its bytes are the UTF-8 url, one zero byte and the UTF-8 caption.
class link_item : public item {
public:
    link_item(const tool::ustring& link_caption, const tool::ustring& link_url);
    tool::bytes as_bytes() override;

    tool::ustring caption;
    tool::ustring url;
    tool::string packed; // filled by the first as_bytes

private:
    bool packed_ready_ = false;
};

// JSON text as received.
class json_item : public item {
public:
    json_item() : item(kind_json) {}
    tool::bytes as_bytes() override { return tool::bytes(bytes); }

    tool::array<uint8_t> bytes;
};

// Full file paths: the UTF-8 form of each, consecutive names separated by one zero byte.
class file_item : public item {
public:
    file_item() : item(kind_file) {}
    tool::bytes as_bytes() override;

    tool::array<tool::ustring> names;
    tool::string packed; // filled by the first as_bytes

private:
    bool packed_ready_ = false;
};

// The items in the order they were added. Filled by one owner, afterwards only read.
class data : public tool::resource {
public:
    // Appends the item (several of one kind may be held); a null item is not added.
    void add_item(const tool::handle<item>& it);
    // The first item of kind html or text in list order; null when there is none.
    item* find_html_item() const { return find_kind(kind_html); }
    item* find_text_item() const { return find_kind(kind_text); }
    // The first item, null when the data is empty.
    item* first_item() const { return items.size() ? items[0].ptr() : nullptr; }

    tool::array<tool::handle<item>> items;

private:
    item* find_kind(int32_t kind) const;
};

} // namespace clipboard
} // namespace html
