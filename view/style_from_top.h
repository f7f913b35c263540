// Resolving an element's style for its event entry points without recursing up its chain of
// ancestors: the unresolved ancestors are resolved first, from the topmost down.
#pragma once

#include "core/tool_array.h"
#include "css/html_style.h"
#include "dom/html_element.h"
#include "layout/flows/flow_layout.h"

namespace html {

// The element's resolved style; none for an element below the layout depth bound, which is
// never laid out or shown, so that it runs no handler and sets no cursor (and a hostile deep
// tree costs no deep walks).
inline tool::handle<html::style> style_from_top(block* element, view* v) {
    int depth = 0;
    for (block* b = element->parent; b; b = b->parent)
        if (++depth > max_layout_depth) return nullptr;
    if (element->is_style_unresolved()) {
        tool::array<block*> unresolved;
        for (block* b = element->parent; b && b->is_style_unresolved(); b = b->parent)
            unresolved.push(b);
        for (int i = unresolved.size() - 1; i >= 0; --i)
            (void)unresolved[i]->get_style(v);
    }
    return element->get_style(v);
}

} // namespace html
