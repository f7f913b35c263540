// An element's text: replacing it, and its extents. Reading it as plain text is the
// plain-text writer's (html_writer.cpp).
#include "dom/html_element.h"

#include "dom/view_services.h"

namespace html {

// Placeholder characters are filtered out first, because a paragraph would read one left in its
// text as a reference to a child. Where append_text is the base one, which takes no text, the call
// just empties the element.
bool block::set_text(view* v, wchars chars) {
    tool::ustring work;
    text_without_placeholders(chars, work);
    release_content();
    append_text(chars);
    children_changed();
    if (v) services_of(v)->request_element_update(this, true);
    return true;
}

bool block::text_query(view* v, int query, tool::value& result) {
    (void)v;
    (void)query;
    (void)result;
    return false;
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

// A size not computed yet reads as 0: a maximum width of 120 with an undefined height gives 120 by
// 0.
gool::size block::intrinsic_size() {
    auto defined = [](int32_t v) { return v == UNDEFINED_SIZE ? 0 : v; };
    return gool::size(defined(intrinsic[intrinsic_max_width]),
                      defined(intrinsic[intrinsic_height]));
}

} // namespace html
