// The accessibility role number of an element.
#include "behaviors/html_ctl.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"

namespace html {

// Gives 31 for a popup with the tooltip role, 32 for a hidden input or widget, otherwise the first
// behaviour class number other than 1, or 0.
int block::accessibility_role() {
    if (state.has(STATE_POPUP) && attributes.value_or_empty(attr_role) == u"tooltip") return 31;
    if ((tag == tag_input || tag == tag_widget) &&
        attributes.value_or_empty(attr_type) == u"hidden")
        return 32;
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr()) {
        int role = b->class_number();
        if (role != 1) return role;
    }
    return 0;
}

} // namespace html
