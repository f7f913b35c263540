// The element's attribute readers and writers: id, dir, tab index, link target, language, and
// the replacement of the whole list with its notifications.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "dom/html_tags.h"
#include "view/html_ctl.h"

namespace html {

namespace {

// Only the text is folded to lower case, so the keyword must be passed in lower case.
bool equals_ascii_ignoring_case(const tool::ustring& text, const char* keyword) {
    int i = 0;
    for (; i < text.length() && keyword[i]; ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != char16_t(keyword[i])) return false;
    }
    // Both must end together: "rt" and "rtlx" each fail against "rtl".
    return i == text.length() && keyword[i] == 0;
}

} // namespace

tool::ustring block::get_id() const {
    return attributes.value_or_empty(attr_id);
}

// Returns 1 for right to left, 0 for left to right, and 255 when the attribute is missing or holds
// anything else.
uint8_t block::get_dir_attribute() const {
    tool::ustring dir;
    if (!attributes.get(attr_dir, dir)) return 255;
    if (equals_ascii_ignoring_case(dir, "rtl")) return 1;
    if (equals_ascii_ignoring_case(dir, "ltr")) return 0;
    return 255;
}

// The sources are tried in order: attribute, tab-stop state, behaviors, then focus handlers in the
// style. An empty attribute counts as missing, but one that does not parse ends the search as
// undefined.
int block::get_tabindex() {
    tool::ustring value;
    if (attributes.get(attr_tabindex, value) && !value.is_empty()) {
        int n = 0;
        return tool::parse_int_wide(value.c_str(), n) ? n : UNDEFINED_TABINDEX;
    }
    if (state.has(STATE_TAB_STOP)) return 0;
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr())
        if (b->is_focusable(this)) return 0;
    tool::handle<html::style> s = get_style(get_view());
    if (s->actions.handlers[handler_focus_on] || s->actions.handlers[handler_focus_off]) return 0;
    return UNDEFINED_TABINDEX;
}

// Every defined tab index makes a tab stop, a negative one included; the order among them is
// the focus traversal's business.
bool block::is_tab_stop() {
    if (attributes.contains(attr_disabled)) return false;
    return get_tabindex() != UNDEFINED_TABINDEX;
}

tool::ustring block::link_target() {
    return attributes.value_or_empty(attr_href);
}

// The nearest non-empty attribute wins, climbing from the element itself. An empty one does not
// stop the climb, and with none found the output is cleared.
void block::get_lang(tool::ustring& out) {
    tool::ustring own;
    if (attributes.get(attr_lang, own) && !own.is_empty()) {
        out = own;
        return;
    }
    if (parent) {
        parent->get_lang(out);
        return;
    }
    out = tool::ustring();
}

// Removal notices run while the old list is still in place and set notices once the new one is. An
// attribute present in both lists therefore gets both notices.
void block::set_attributes(const attribute_list& list) {
    for (int i = attributes.size() - 1; i >= 0; --i)
        on_attribute_removed(attributes.at(i).id);
    attributes = list;
    for (int i = attributes.size() - 1; i >= 0; --i)
        on_attribute_set(attributes.at(i).id, attributes.at(i).value);
}

// Replaces the list without the notices that set_attributes sends.
void block::copy_attributes(const block* source) {
    if (source && source != this) attributes = source->attributes;
}

// The state bit on one ancestor is enough to disable everything below it.
bool block::is_disabled() {
    for (block* b = this; b; b = b->parent)
        if (b->state.has(STATE_DISABLED)) return true;
    return false;
}

bool block::is_readonly() {
    for (block* b = this; b; b = b->parent)
        if (b->state.has(STATE_READONLY)) return true;
    return false;
}

} // namespace html
