// The thread's tooltip slot: the one tooltip popup a user-interface thread shows, and the view
// point it was shown for, kept per thread so that views on two threads never hide each other's.
#pragma once

#include "core/tool_geometry.h"
#include "dom/html_element.h"

namespace html {

class view;

enum tooltip_operation : int {
    // Closes the slot's popup through the view (its own view when it is shown in one) and
    // empties the slot.
    TOOLTIP_HIDE = 0,
    // The slot takes the element (callers hide or clear the slot first).
    TOOLTIP_SET = 1,
    // Empties the slot when it holds the element.
    TOOLTIP_CLEAR_IF_SAME = 2,
    // Empties the slot.
    TOOLTIP_CLEAR = 3,
    // True when the slot holds the element.
    TOOLTIP_TEST = 4,
};

// One operation on the calling thread's slot; false for an unknown operation. Hide answers
// whether a tooltip was hidden, set true, the clearing operations whether the slot was emptied.
bool tooltip_of_thread(view* v, int operation, block* element);

// Where the thread's tooltip was last shown, in view coordinates; (0, 0) at first.
gool::point tooltip_origin();
void set_tooltip_origin(const gool::point& at);

// Empties the slot when its tooltip belongs to the view's document: a view that shuts down
// leaves no element of its own in the slot.
void forget_tooltip_of_view(view* v);

} // namespace html
