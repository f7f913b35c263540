// What the controls that are pressed and released over themselves share: the keys that press
// them, the main button, state changes with or without a view, and the mouse steps of a press
// (its start, the pointer leaving and coming back, its end).
#pragma once

#include "view/html_event.h"

#include <cstdint>

namespace html {

constexpr uint32_t key_tab = 0x09;
constexpr uint32_t key_return = 0x0D;
constexpr uint32_t key_escape = 0x1B;
constexpr uint32_t key_space = 0x20;
constexpr uint32_t key_page_up = 0x21;
constexpr uint32_t key_page_down = 0x22;
constexpr uint32_t key_end = 0x23;
constexpr uint32_t key_home = 0x24;
constexpr uint32_t key_left = 0x25;
constexpr uint32_t key_up = 0x26;
constexpr uint32_t key_right = 0x27;
constexpr uint32_t key_down = 0x28;

inline bool main_button(const event_mouse& e) {
    return (e.buttons() & BUTTON_MAIN) != 0;
}

// Whether the pointer's view position lies on the element or a descendant.
bool pointer_inside(view* v, block* element, const event_mouse& e);

// Sets or clears the bits through the view (restyling), or directly without one.
void change_state(view* v, block* element, uint64_t bits, bool on);

// What a mouse event did to a press of the main button.
enum class press_step {
    other,         // a code the press does not follow: the control decides
    unanswered,    // followed (left, moved, released elsewhere): not answered
    pressed,       // the press started: the element took the focus and the capture
    released_over, // the press ended over the element: a click
};

// The steps every pressable control takes: leaving removes the pressed mark; a move with the
// main button held makes HOVER and ACTIVE follow the pointer; the main button going down
// refreshes the element, gives it the focus by mouse and the capture; coming up refreshes it,
// releases the capture and removes the pressed mark, over the element when the pressed mark
// and HOVER were both set.
press_step track_press(view* v, block* element, const event_mouse& e);

} // namespace html
