// The helpers through which the view subsystem maps geometry onto windows: the screen of the
// monitor a window or a rectangle lies on and the fitting of rectangles into it, a window's
// client size and the window's own scroll bars, which a document shown directly in a window uses,
// and the check that a window still shows an element of a live engine view of this thread.
#pragma once

#include "core/tool_geometry.h"
#include "platform/user32/user32.h"

// The whole screen rectangle (not the work area) of the monitor nearest to the window, inclusive;
// the primary work area when the monitor functions are missing or fail.
gool::rect monitor_rect_of_window(HWND window);
// The same for the monitor nearest to the rectangle's centre.
gool::rect monitor_rect_at(const gool::rect& area);
// Fits the rectangle into monitor_rect_of_window (gool::rect::fit_into); true when it already
// fitted.
bool fit_rect_in_monitor_of_window(HWND window, gool::rect& r);
// Fits the rectangle into monitor_rect_at(reference); true when it already fitted.
bool fit_rect_in_monitor_at(gool::rect& r, const gool::rect& reference);
// The window's rectangle in the client coordinates of its parent (of the screen for a top-level
// window), inclusive; empty for a window that is gone.
gool::rect child_window_rect_in_parent(HWND window);

namespace win32 {

// The client width and height of the window; the defaults when either is 0; (0, 0) for a null
// window.
gool::size client_size(HWND window, int default_width, int default_height);

// Sets the window's horizontal bar to the range minimum .. maximum with the client width as its
// page (all 0, without redraw, while the client area is under 2 pixels in either direction);
// disable_no_scroll keeps the bar shown when it has nothing to scroll. The client size after it
// goes to client; true when the bar appeared or disappeared, that is when the client height
// changed. False and nothing done for a null window.
bool set_horizontal_scroll_range(HWND window, bool disable_no_scroll, gool::size& client,
                                 int minimum, int maximum);
// The same for the vertical bar, with the client height as its page; true when the client
// width changed.
bool set_vertical_scroll_range(HWND window, bool disable_no_scroll, gool::size& client, int minimum,
                               int maximum);
// Moves the bars' thumbs: y on the vertical bar, then x on the horizontal one, both redrawn.
void set_scroll_positions(HWND window, int x, int y);
// The thumbs' positions (0 for a bar that cannot be read); (0, 0) for a null window.
gool::point get_scroll_positions(HWND window);
// Both positions to 0, then both ranges and pages to 0, which hides the bars: a new document
// starts unscrolled.
void reset_scroll_bars(HWND window);

} // namespace win32

namespace html {

class block;
class view;

// Where the content origin of an element that hosts a window lies in that window's client
// area: a popup is painted with its border box at the client origin, any other element (the
// document of a view's window) with its content origin there.
gool::point window_client_origin(block* host, view* v);

// The element an engine window of the calling thread shows (the document root of a view
// window, the element of a popup or tool window); null for a window that is gone, belongs to
// another thread or does not answer "VantleWhois".
block* root_element_of_window_if_alive(HWND window);

} // namespace html
