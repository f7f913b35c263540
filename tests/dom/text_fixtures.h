// Helpers of the walker, writer, selection and round-trip tests: parsing markup into a
// document, giving elements the styles the default sheet would give them, and writing an
// element's HTML or text into a std::string.
#pragma once

#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "dom/html_writer.h"

#include <string>

namespace dom_test {

inline tool::handle<html::document> parse_document(const std::string& markup) {
    tool::handle<html::document> doc(new html::document("file:///test/page.htm"));
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(markup.data()),
                               int(markup.size()), true);
    builder.parse();
    return doc;
}

// Display from the tag's display model, and white space kept inside pre (inherited, as the
// cascade would): what the styles of the default sheet give the walkers to read.
inline void give_default_styles(html::block* e, bool in_pre = false) {
    if (!e) return;
    html::style* s = new html::style();
    switch (html::tag_display_model(e->tag)) {
    case html::model_inline_block:
        s->rect.display = html::display_inline_block;
        break;
    case html::model_block:
        s->rect.display = html::display_block;
        break;
    case html::model_inline:
        s->rect.display = html::display_inline;
        break;
    default:
        s->rect.display = html::display_none;
        break;
    }
    in_pre = in_pre || e->tag == html::tag_pre;
    s->chars.white_space = in_pre ? html::white_space_pre : html::white_space_normal;
    e->style = s;
    for (int i = 0; i < e->children.size(); ++i)
        give_default_styles(e->children[i].ptr(), in_pre);
}

inline std::string bytes_of(const tool::array<uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.head()), size_t(bytes.size()));
}

inline std::string html_of(html::block* e, bool whole) {
    tool::array<uint8_t> bytes;
    html::ostream_buffer out(bytes);
    e->write_html(out, whole);
    return bytes_of(bytes);
}

inline std::u16string text_of(html::block* e) {
    tool::ustring text;
    e->get_text(text);
    return std::u16string(text.c_str(), size_t(text.length()));
}

} // namespace dom_test
