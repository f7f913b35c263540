// The positioned descendants of a positioning element, in z-order.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"

namespace gool {
class surface;
}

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
    bool contains(const block* element) const {
        for (const block* e : elements)
            if (e == element) return true;
        return false;
    }
    // Enters a positioned element met while its container's children are drawn.
    void insert(view* v, block* element) {
        (void)v;
        if (!contains(element)) elements.push(element);
    }
    // Paints the entries with a negative z-index (upper false) or the others (upper true) of
    // the owner whose content origin is at the point. Until positioned layers paint, nothing.
    void draw_pass(gool::surface& surface, view* v, block* owner, bool upper,
                   const gool::point& at) {
        (void)surface;
        (void)v;
        (void)owner;
        (void)upper;
        (void)at;
    }
};

} // namespace html
