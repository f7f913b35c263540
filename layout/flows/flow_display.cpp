// How an element takes part in the normal flow.
#include "css/html_style.h"
#include "dom/html_element.h"

namespace html {

// Reads the element's style as it stands; callers resolve it first.
int block::flow_display(view* v) {
    (void)v;
    const rect_style& r = style->rect;
    if (r.display == UNDEFINED_INT || r.display == display_none)
        return animator ? display_block : display_none;
    if (r.visibility == visibility_collapse) return animator ? r.display : display_none;
    if (state.has(STATE_POPUP)) return display_none;
    if (r.float_code != UNDEFINED_INT && r.float_code != 0) return display_block;
    if (r.position != UNDEFINED_INT && r.position > position_relative) return display_block;
    return r.display;
}

bool block::size_affects_parent(view* v) {
    get_style(v);
    return flow_display(v) != display_none;
}

} // namespace html
