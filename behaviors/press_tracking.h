// What the controls that are pressed and released over themselves share: the keys that press
// them, the main button, state changes with or without a view, and the mouse steps of a press
// (its start, the pointer leaving and coming back, its end).
#pragma once

#include "view/html_event.h"

#include <cstdint>

namespace html {

constexpr uint32_t key_return = 0x0D;
constexpr uint32_t key_space = 0x20;

inline bool main_button(const event_mouse& e) {
    return (e.buttons() & BUTTON_MAIN) != 0;
}

// Whether the pointer's view position lies on the element or a descendant.
bool pointer_inside(view* v, block* element, const event_mouse& e);

// Sets or clears the bits through the view (restyling), or directly without one.
void change_state(view* v, block* element, uint64_t bits, bool on);

// A press starts: the element is refreshed, takes the focus by mouse and the capture.
void begin_mouse_press(view* v, block* element);
// While the main button is held: HOVER and ACTIVE follow whether the pointer is over it.
void follow_pointer(view* v, block* element, const event_mouse& e);
// The press ends: the element is refreshed, the capture released and the pressed mark
// removed; true when it was released over the element (pressed mark and HOVER were set).
bool end_mouse_press(view* v, block* element);

} // namespace html
