// The state word with its derived bits, the emptiness test and the visibility tests.
#include "dom/html_element.h"

#include "css/html_style.h"
#include "style_script/html_animator.h"
#include "view/html_ctl.h"

namespace html {

// The behaviours are asked in list order, and the first one whose is_empty returns true decides
// with the answer it left in the flag. Text and children count only when none of them answers.
bool block::is_empty() {
    for (ctl* b = behaviors.ptr(); b; b = b->next.ptr()) {
        bool empty = false;
        if (b->is_empty(this, empty)) return empty;
    }
    return text.is_empty() && children.is_empty();
}

// Computed on a copy, so the stored state word stays as it was.
uint64_t block::get_state(bool deep) {
    element_state word = state;
    word.set_bits(STATE_ANIMATING, !animator.is_null());
    word.set_bits(STATE_EMPTY, is_empty());
    if (deep) {
        word.set_bits(STATE_DISABLED, is_disabled());
        word.set_bits(STATE_READONLY, is_readonly());
    }
    // Must follow the deep block, since it reads the disabled bit from the copy. Without deep that
    // is the stored bit.
    word.set_bits(STATE_FOCUSABLE,
                  !word.has(STATE_DISABLED) && get_tabindex() != UNDEFINED_TABINDEX);
    word.set_bits(STATE_IS_DOCUMENT, class_number() == 0);
    int count = child_count();
    // The two bits exclude each other: one child sets only STATE_HAS_CHILD, three set only
    // STATE_HAS_CHILDREN.
    word.set_bits(STATE_HAS_CHILDREN, count > 1);
    word.set_bits(STATE_HAS_CHILD, count == 1);
    return word.bits();
}

bool block::is_displayed_in(view* v) {
    resolve_style(v);
    if (style->is_visible()) return true;
    // For a style that hides the element, a block_animator decides by keeps_displayed, while an
    // animator of another kind keeps it displayed by being there.
    const block_animator* a = dynamic_cast<const block_animator*>(animator.ptr());
    return (a ? a->keeps_displayed() : !animator.is_null()) || state.has(STATE_POPUP);
}

bool block::is_displayed() {
    return is_displayed_in(get_view());
}

bool block::is_visible_resolving(view* v) {
    for (block* b = this; b; b = b->parent) {
        // Tested before the display test, so neither a popup's own style nor its ancestors' styles
        // matter.
        if (b->state.has(STATE_POPUP)) return true;
        if (!b->is_displayed_in(v)) return false;
    }
    return true;
}

// The same walk as is_visible_resolving, reading the styles as they stand: an element whose
// style is still unresolved counts as not displayed.
bool block::is_visible() {
    for (block* b = this; b; b = b->parent) {
        if (b->state.has(STATE_POPUP)) return true;
        // An animator of whatever kind counts as displayed here; keeps_displayed is not asked.
        if (!b->style->is_visible() && b->animator.is_null()) return false;
    }
    return true;
}

// Looks at this element alone, not at its ancestors, and an animator is enough to make it not
// hidden.
bool block::is_hidden_in(view* v) {
    resolve_style(v);
    return style->rect.is_not_rendered() && animator.is_null();
}

bool block::is_hidden() {
    return is_hidden_in(get_view());
}

} // namespace html
