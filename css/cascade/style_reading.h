// Reading an element's computed style in place, without taking a counted reference: for the
// hot queries of layout that read a field or two.
#pragma once

#include "css/html_style.h"
#include "dom/html_element.h"

namespace html {

// The style record the element holds, resolved first when it or its parent is not yet, as
// get_style resolves it. The record stays the element's own: read what is needed at once,
// never across a call that may restyle the element.
inline const style& resolved_style(block* e, view* v) {
    const void* placeholder = style::placeholder_address();
    if (e->style.ptr() == placeholder || (e->parent && e->parent->style.ptr() == placeholder))
        e->resolve_style(v);
    return *e->style;
}

} // namespace html
