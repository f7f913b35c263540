// The mouse steps of a press shared by the buttons and the hyperlink.
#include "behaviors/press_tracking.h"

#include "dom/html_element.h"
#include "dom/html_state.h"
#include "view/html_view.h"

namespace html {

bool pointer_inside(view* v, block* element, const event_mouse& e) {
    gool::point p = e.view_position();
    return element->contains_view_point(v, p.x, p.y);
}

void change_state(view* v, block* element, uint64_t bits, bool on) {
    if (v) {
        if (on)
            (void)element->set_state_bits(v, bits);
        else
            (void)element->clear_state_bits(v, bits);
        return;
    }
    if (on)
        element->state.set(bits);
    else
        element->state.clear(bits);
}

void begin_mouse_press(view* v, block* element) {
    v->refresh_element(element);
    (void)v->set_focus_element(element, 1);
    v->set_capture(element);
}

void follow_pointer(view* v, block* element, const event_mouse& e) {
    bool inside = pointer_inside(v, element, e);
    if (inside != element->state.has(STATE_HOVER))
        change_state(v, element, STATE_HOVER | STATE_ACTIVE, inside);
}

bool end_mouse_press(view* v, block* element) {
    v->refresh_element(element);
    if (v->get_capture() == element) v->set_capture(nullptr);
    bool over = element->state.has(STATE_PRESSED) && element->state.has(STATE_HOVER);
    element->state.clear(STATE_PRESSED);
    return over;
}

} // namespace html
