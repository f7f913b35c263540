// The identity and class tests of elements and the paragraph's own class operations.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_tags.h"

namespace html {

bool block::is_block_level() {
    return true;
}
bool block::is_inline() {
    return false;
}
bool block::is_text_container() const {
    return false;
}
bool block::is_container_kind() const {
    return false;
}
bool block::is_replaced() const {
    return false;
}
bool block::is_raw_text() const {
    return tag == tag_script || tag == tag_style;
}
bool block::is_table_kind() const {
    return false;
}
bool block::has_many_children() const {
    return false;
}
bool block::holds_inline_content() const {
    return false;
}
block* block::as_container() {
    return nullptr;
}

wchars block::text_slice() const {
    return wchars(text);
}

block* block::ancestor_of_class(int class_no) {
    for (block* b = this; b; b = b->parent)
        if (b->class_number() == class_no) return b;
    return nullptr;
}

tool::string block::get_tag_name() const {
    return tag_name_by_id(tag);
}

bool para::is_block_level() {
    return !is_inline();
}
bool para::is_inline() {
    return flow_display(get_view()) == display_inline;
}
bool para::is_text_container() const {
    return true;
}
int para::class_number() const {
    return class_paragraph;
}
bool para::is_container() const {
    return false;
}
bool para::is_para() const {
    return true;
}
bool para::holds_inline_content() const {
    return true;
}

wchars para::text_slice() const {
    return display_text();
}

int para::flow_display(view* v) {
    int code = block::flow_display(v);
    if (code == display_none) return code;
    if (!parent || !parent->holds_inline_content()) return display_block;
    if (float_code(v) != 0) return display_block;
    return code == display_block ? display_inline_block : code;
}

block* para::clone() {
    para* copy = new para(*this);
    copy->copy_content_from(this);
    copy->set_attributes(attributes);
    return copy;
}

bool para::is_valid_position(int position) const {
    return position >= 0 && position < text.size();
}

void para::set_paragraph_tag(bool paragraph) {
    tag = paragraph ? tag_p : tag_div;
}

} // namespace html
