// The element choices of the view's mouse input (the element an in-view drag takes from where
// the mouse pressed, the element that receives a mouse event aimed at an element) and the
// driver that runs an in-view drag.
#pragma once

#include <cstdint>

namespace html {

class block;
class ctl;
class view;
struct event_mouse;

// From the element up its parents, the first whose computed `draggable` is set; none when that
// value is "none" or no element sets one.
block* find_drag_source(view* v, block* element);
// The element that takes a mouse event aimed at the element: the lowest element, from the
// lowest one of its logical chain that runs a scroll animation (else the element itself), with
// no disabled element at or above it; none when the root is disabled.
block* mouse_receiver(view* v, block* element);

// A new driver (unowned, for a handle) of the drag of the element that the mouse event began:
// the behaviour named "drag-driver" that the drag loop puts into the view-level list. Its
// start makes the element the view's in-view drag element, puts a ghost of it under the mouse,
// marks the drop targets and takes the capture.
ctl* create_drag_driver(view* v, block* dragged, const event_mouse& started_by);
// The driver's mode: 1 move, 2 copy; 0 once the drag has ended, and for any other behaviour.
uint32_t drag_driver_mode(const ctl* driver);
// Cancels the drag that the driver still runs (its mode is not 0): the element goes back to
// where it started and the ghost leaves the document. Nothing for an ended drag or another
// behaviour.
void cancel_drag_driver(view* v, ctl* driver);

} // namespace html
