// An element's text: replacing it, reading it as plain text, and its extents.
#include "dom/html_element.h"

#include "view/html_view.h"

namespace html {

bool block::set_text(view* v, wchars chars) {
    tool::ustring work;
    text_without_placeholders(chars, work);
    release_content();
    append_text(chars);
    children_changed();
    if (v) v->request_element_update(this, true);
    return true;
}

// The element's characters with every inline child's text in place of its placeholder,
// followed by the text of the children that no placeholder names.
void block::get_text(tool::ustring& out) {
    tool::ustring result;
    tool::array<bool> named;
    named.set_size(children.size(), false);
    for (int i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!is_placeholder_char(c)) {
            result += c;
            continue;
        }
        int child = c - first_placeholder;
        if (child < children.size() && children[child]) {
            tool::ustring inner;
            children[child]->get_text(inner);
            result += inner;
            named[child] = true;
        }
    }
    for (int i = 0; i < children.size(); ++i) {
        if (named[i] || !children[i]) continue;
        tool::ustring inner;
        children[i]->get_text(inner);
        result += inner;
    }
    out = result;
}

bool block::text_query(view* v, int query, tool::value& result) {
    (void)v;
    (void)query;
    (void)result;
    return false;
}

// The HTML and plain-text writers give these their output.
void block::write_html(ostream& out, bool whole) {
    (void)out;
    (void)whole;
}

void block::write_text(ostream& out) {
    (void)out;
}

gool::range block::horizontal_extent() {
    return gool::range(0, content_size.width - 1);
}

gool::range block::vertical_extent() {
    return gool::range(0, content_size.height);
}

int block::content_width() const {
    return content_size.width;
}

int block::content_height() const {
    return content_size.height;
}

gool::size block::intrinsic_size() {
    auto defined = [](int32_t v) { return v == UNDEFINED_SIZE ? 0 : v; };
    return gool::size(defined(intrinsic[intrinsic_max_width]),
                      defined(intrinsic[intrinsic_height]));
}

} // namespace html
