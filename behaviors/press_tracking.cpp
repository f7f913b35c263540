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
    // With no view to restyle through, the bits go straight onto the element's state.
    if (on)
        element->state.set(bits);
    else
        element->state.clear(bits);
}

press_step track_press(view* v, block* element, const event_mouse& e) {
    switch (e.code()) {
    case MOUSE_LEAVE:
        // With the mark gone, a later MOUSE_UP gives unanswered instead of released_over, unless
        // PRESSED has been set again by then.
        element->state.clear(STATE_PRESSED);
        return press_step::unanswered;
    case MOUSE_MOVE:
        // Acts only when HOVER disagrees with where the pointer is, so a move that crosses no edge
        // changes nothing; flipping HOVER then brings the two into line.
        if (main_button(e) && pointer_inside(v, element, e) != element->state.has(STATE_HOVER))
            change_state(v, element, STATE_HOVER | STATE_ACTIVE, !element->state.has(STATE_HOVER));
        return press_step::unanswered;
    case MOUSE_DOWN:
    case MOUSE_DCLICK:
        if (!main_button(e)) return press_step::unanswered;
        v->refresh_element(element);
        (void)v->set_focus_element(element, 1);
        v->set_capture(element);
        return press_step::pressed;
    case MOUSE_UP: {
        if (!main_button(e)) return press_step::unanswered;
        v->refresh_element(element);
        // The capture is dropped only when this element holds it; another element's capture stays.
        if (v->get_capture() == element) v->set_capture(nullptr);
        // Both marks are read before PRESSED is cleared below; read afterwards, no release would
        // count as a click.
        bool over = element->state.has(STATE_PRESSED) && element->state.has(STATE_HOVER);
        element->state.clear(STATE_PRESSED);
        return over ? press_step::released_over : press_step::unanswered;
    }
    default:
        return press_step::other;
    }
}

} // namespace html
