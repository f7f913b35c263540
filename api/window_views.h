// Finding the view of a window by asking the window: the engine's windows answer the
// registered message "VantleWhois" with 175 and write their view into the answer field.
#pragma once

#include "platform/user32_window.h"
#include "view/window_messages.h"

namespace html {

class view;

// The id of the registered message "VantleWhois".
UINT whois_message();

// The view of a window that answers the question; null for any other window.
view* view_of_window(HWND window);
// The same, only for a live window of the calling thread (others are not asked).
view* view_of_window_same_thread(HWND window);

} // namespace html
