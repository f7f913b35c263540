// How an element takes part in the normal flow.
#include "css/html_style.h"
#include "dom/html_element.h"
#include "style_script/html_animator.h"

namespace html {

namespace {

// Any animator but one that says otherwise keeps the element displayed.
bool animation_keeps_displayed(const block* element) {
    if (!element->animator) return false;
    const block_animator* a = dynamic_cast<const block_animator*>(element->animator.ptr());
    return !a || a->keeps_displayed();
}

} // namespace

// Reads the element's style as it stands; callers resolve it first.
int block::flow_display(view* v) {
    (void)v;
    const rect_style& r = style->rect;
    if (r.display == UNDEFINED_INT || r.display == display_none)
        return animation_keeps_displayed(this) ? display_block : display_none;
    if (r.visibility == visibility_collapse)
        return animation_keeps_displayed(this) ? r.display : display_none;
    if (state.has(STATE_POPUP)) return display_none;
    if (r.float_code != UNDEFINED_INT && r.float_code != 0) return display_block;
    if (r.position != UNDEFINED_INT && r.position > position_relative) return display_block;
    return r.display;
}

bool block::size_affects_parent(view* v) {
    resolve_style(v);
    return flow_display(v) != display_none;
}

} // namespace html
