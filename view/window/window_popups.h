// Popup and tool windows: the top-level windows, owned by a view's window, that show a popup
// element (menus, lists, tooltips) or a free-standing element beyond the view's own window; their
// creation, showing and animation, their window procedures, layered painting (also of a layered
// view window) and the thread hook's filters that let mouse input over them reach the view.
#pragma once

#include "core/tool_geometry.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

#include <cstdint>

namespace html {

class block;
class view;
class layout_view;

// The duration of a popup or tool window's animation when one is asked for.
constexpr uint32_t popup_animation_ms = 200;

// Whether the element's box lets what lies beneath show through: a set opacity below 255; a
// transparent background colour whose image is missing, has an alpha channel or does not cover
// the box; rounded corners; an offset background; a visible border.
bool is_see_through(view* v, block* element);
// Whether the element's window must be layered: a dragged element's image, or a see-through box.
bool needs_layered_window(block* element);

// A hidden window over the rectangle (inclusive corners), owned by the owner window, that shows
// the element: topmost for a popup, not for a tool window; never activated. The window holds a
// reference on the element until WM_DESTROY. Null (with a debug message) when it cannot be made.
HWND create_popup_window(HWND owner, block* element, int left, int top, int right, int bottom);
HWND create_tool_window(HWND owner, block* element, int left, int top, int right, int bottom);

// The AnimateWindow flags of the element's transition, for a popup at the placement code and for
// a tool window; false when the element is shown without animation.
bool popup_animation_flags(block* element, int placement, DWORD& flags);
bool tool_animation_flags(block* element, DWORD& flags);

// Moves the element's box on the screen into the monitor of the owner window (the element
// follows), makes its window there and shows it, animated over the duration when it can be;
// the window, or null when none could be made.
HWND show_popup_window(HWND owner, block* element, uint32_t duration, int placement);
HWND show_tool_window(HWND owner, block* element, uint32_t duration);

// The element a popup or tool window shows (its user data); null for any other window.
block* element_of_popup_window(HWND window);

// The messages of popup and tool windows; handled is set false for what the default procedure
// takes.
LRESULT popup_window_handler(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             BOOL& handled);
LRESULT tool_window_handler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

// Paints a layered popup or tool window into its store with per-pixel alpha; false for a window
// that is not layered, shows no element of a view or has no size.
bool update_layered_element_window(HWND window);
// Paints the dirty rectangle (client coordinates, inclusive) of a layered view window; false for
// a window without a view.
bool update_layered_view_window(HWND window, const gool::rect& dirty);

// The thread hook's filters, for every message the thread retrieves: popups close on a press
// outside them or when the view's window loses the activation, and mouse messages over popup and
// tool windows go to the view's window at the mapped point. True when the message was changed.
bool popup_message_filter(layout_view* v, MSG* message);
bool tool_message_filter(layout_view* v, MSG* message);
// Sends the mouse message to the view's window with its point mapped there; false when it is the
// view's window's already.
bool retarget_to_view_window(layout_view* v, MSG* message);

} // namespace html
