// The text dump of an element tree.
#include "dom/dom_dump.h"

#include "dom/html_element.h"
#include "dom/html_tags.h"

#include <cstdio>

namespace html {

namespace {

void put_char(std::string& out, char16_t c) {
    char buffer[16];
    // This test comes first, so that a placeholder shows the child it stands for:
    // first_placeholder + 2 prints as {2}.
    if (is_placeholder_char(c)) {
        std::snprintf(buffer, sizeof buffer, "{%d}", int(c - first_placeholder));
        out += buffer;
    } else if (c == u'\r') {
        out += "\\r";
    } else if (c == u'\n') {
        out += "\\n";
    } else if (c == u'\t') {
        out += "\\t";
    } else if (c == u'"' || c == u'\\') {
        // Quotes and backslashes are escaped because text and attribute values are printed between
        // quotes.
        out += '\\';
        out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
        out += char(c);
    } else {
        std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
        out += buffer;
    }
}

void put_text(std::string& out, const char16_t* s, int n) {
    for (int i = 0; i < n; ++i)
        put_char(out, s[i]);
}

// Walks the tree depth first, parent before children, and recurses once per level.
void dump_element(std::string& out, const block* b, int depth, const dump_hook& hook) {
    out.append(size_t(depth) * 2, ' ');
    out += '<';
    out += tag_name_by_id(b->tag).c_str();
    const attribute_list& list = b->attributes;
    for (int i = 0; i < list.size(); ++i) {
        out += ' ';
        const char* name = list.name_at(i);
        out += name ? name : "?";
        out += "=\"";
        tool::ustring value = list.value_at(i);
        put_text(out, value.c_str(), value.length());
        out += '"';
    }
    out += ">\n";
    if (b->holds_inline_content() && b->text.size()) {
        out.append(size_t(depth + 1) * 2, ' ');
        out += '"';
        put_text(out, b->text.head(), b->text.size());
        out += "\"\n";
    }
    // The hook runs after the element's text and before its children, so its lines stay next to
    // the element they belong to.
    if (hook) hook(out, b, depth);
    // Empty child slots, such as clear_child_at leaves, are skipped without a line.
    for (int i = 0; i < b->children.size(); ++i)
        if (const block* c = b->children[i].ptr()) dump_element(out, c, depth + 1, hook);
}

} // namespace

// An empty hook tests false in dump_element and is not called.
std::string dump(const block* root) {
    return dump(root, dump_hook());
}

std::string dump(const block* root, const dump_hook& after_element) {
    std::string out;
    // A null root gives an empty string.
    if (root) dump_element(out, root, 0, after_element);
    return out;
}

} // namespace html
