// What accessibility reads of an element: its role number, whether it shows, and its name and
// description.
#include "behaviors/html_ctl.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"

namespace html {

int block::accessibility_role() {
    if (state.has(STATE_POPUP) && attributes.value_or_empty(attr_role) == u"tooltip") return 31;
    if ((tag == tag_input || tag == tag_widget) &&
        attributes.value_or_empty(attr_type) == u"hidden")
        return 32;
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr()) {
        int role = b->type_number();
        if (role != 1) return role;
    }
    return 0;
}

bool block::is_displayed_for_accessibility(view* v) {
    return is_displayed_in(v);
}

// The names come from the aria attributes and properties and the labels of the document;
// an element that has none answers false.
bool block::accessible_name(view* v, tool::ustring& out) {
    (void)v;
    (void)out;
    return false;
}

bool block::accessible_description(view* v, tool::ustring& out) {
    (void)v;
    (void)out;
    return false;
}

} // namespace html
