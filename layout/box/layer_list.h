// The positioned descendants of a positioning element (its layer list), in z-order, with the
// ring through which a view holds the lists of its elements.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "core/tool_resource.h"
#include "dom/view_services.h"

namespace gool {
class surface;
}

namespace html {

class block;
class view;

// The layer node of an owner element. Invariants: an element stands at most once in the list;
// the array is sorted by z-index and elements of equal z-index stand in document order; the
// node stands on its view's ring exactly while the list is not empty. Entries leave lazily:
// every walk drops entries that left their document, and the painting and hit-testing walks
// drop entries that are no longer positioned or no longer inside the owner, and move entries
// whose positioning container changed. Walks from the last entry backwards are not disturbed
// by removals; the forward walks step back after one.
class layer_list : public layer_ring {
public:
    explicit layer_list(block* owner_element) : owner(owner_element) {}

    bool is_empty() const { return elements.is_empty(); }
    bool contains(const block* element) const {
        for (const tool::handle<block>& e : elements)
            if (e.ptr() == element) return true;
        return false;
    }
    // Puts the element into the owner's list at its place (the owner's node is made on first
    // use); the node goes on the view's ring when it holds its first element.
    static void insert(view* v, block* owner_element, block* element);
    // Takes the element out when it is listed; an emptied list leaves the ring.
    void remove(block* element);
    // Leaves the ring and releases every entry.
    void clear();
    // Asks the visible entries of non-negative z-index for a restyle.
    void refresh(view* v);
    // Paints the entries of negative z-index (upper false) or the others (upper true) of the
    // owner whose content origin is placed at the point.
    void draw_pass(gool::surface& surface, view* v, block* owner_element, bool upper,
                   const gool::point& at);
    // Paints the popup-positioned entries painted inside the document that lie in the element.
    void draw_all(gool::surface& surface, view* v, block* element);
    // The topmost listed element under the point (the owner point in the owner's content
    // coordinates with scrolling applied, the local point the same in its box coordinates
    // without); never one of negative z-index; null when none is.
    block* element_at(view* v, block* owner_element, const gool::point& owner_point,
                      const gool::point& local_point);
    // The owner's content extent united with the border boxes of the visible layered
    // descendants that are neither fixed nor out of flow.
    void bounds(gool::rect& out, view* v, block* owner_element);
    // A listed element is fixed or popup-positioned.
    bool has_fixed_or_popup(view* v);

    // The element whose list this is (not counted).
    block* owner;
    tool::array<tool::handle<block>> elements;

private:
    void remove_at(int index);
};

} // namespace html
