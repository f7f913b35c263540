// Shared pieces of the loading tests: a recording view that can refuse to close its document
// and counts the requests handed to it, and readers of the loaded tree.
#pragma once

#include "dom/dom_dump.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "tests/support/recording_view.h"

#include <string>

namespace view_loading_test {

class loading_view : public html::recording_view {
public:
    loading_view() { client_size = gool::size(320, 200); }
    bool can_close_document(html::document* d, bool forced) override {
        (void)d;
        return forced || !refuses_close;
    }
    bool on_data_arrived(const tool::handle<html::pump::request>& r, int& delivered) override {
        ++arrivals;
        return html::recording_view::on_data_arrived(r, delivered);
    }
    bool refuses_close = false;
    int arrivals = 0;
};

// The first element with the tag, depth first from the root; null when there is none.
inline html::block* find_tag(html::block* root, uint32_t tag) {
    if (!root) return nullptr;
    if (root->tag == tag) return root;
    for (int i = 0; i < root->children.size(); ++i)
        if (html::block* found = find_tag(root->children[i].ptr(), tag)) return found;
    return nullptr;
}

inline std::string narrow(const tool::ustring& text) {
    return std::string(tool::string(text).c_str());
}

// The plain text of the document's body.
inline std::string body_text(html::view& v) {
    html::block* body = find_tag(v.doc.ptr(), html::tag_body);
    if (!body) return "<no body>";
    tool::ustring text;
    body->get_text(text);
    return narrow(text);
}

// The tags of the element's children, joined by spaces.
inline std::string child_tags(html::block* e) {
    std::string out;
    for (int i = 0; e && i < e->children.size(); ++i) {
        if (!out.empty()) out += ' ';
        html::block* child = e->children[i].ptr();
        out += child ? html::tag_name_by_id(child->tag).c_str() : "-";
    }
    return out;
}

// The first recorded line equal to the text, -1 when none; and how many there are.
inline int line_index(const html::recording_view& v, const char* line) {
    for (int i = 0; i < v.calls.size(); ++i)
        if (v.calls[i] == line) return i;
    return -1;
}
inline int line_count(const html::recording_view& v, const char* line) {
    int n = 0;
    for (const tool::string& recorded : v.calls)
        if (recorded == line) ++n;
    return n;
}

inline bool load_text(html::view& v, const char* url, const std::string& bytes) {
    return v.load_bytes(tool::string(url), reinterpret_cast<const uint8_t*>(bytes.data()),
                        int(bytes.size()));
}

inline tool::handle<html::pump::request> make_request(const char* url, uint32_t kind) {
    return tool::handle<html::pump::request>(new html::pump::request(tool::string(url), kind));
}

} // namespace view_loading_test
