// The positioned descendants of a positioning element, in z-order.
#pragma once

#include "core/tool_array.h"

namespace html {

class block;
class view;

class layer_list {
public:
    // The elements, not owned: the tree owns them, and an element leaves the list before it
    // leaves the tree.
    tool::array<block*> elements;

    bool is_empty() const { return elements.is_empty(); }
    void remove(block* element) { elements.remove_value(element); }
    void clear() { elements.clear(); }
    // Brings the list up to date with the element's positioned descendants.
    void refresh(view* v, block* owner);
};

} // namespace html
