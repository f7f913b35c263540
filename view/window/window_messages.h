// The messages and timer ids by which the engine's windows talk to each other and to their
// views: the four registered messages, the private messages and the window timers.
#pragma once

#include "platform/kernel32/win32_types.h"

#include <cstdint>

namespace html {

// The ids of the registered messages, registered at process attach (0 before).
struct registered_messages {
    // The window processes its view's posted events and pending updates.
    UINT async_update = 0;
    // The window answers whois_answer and writes the element it shows.
    UINT whois = 0;
    // A child engine window asks its engine parent to take the focus on (wParam: forward).
    UINT transfer_focus = 0;
    // A layered window repaints itself; queued copies collapse into one.
    UINT refresh = 0;
};
// The process-wide ids, filled by the window classes' attach step.
const registered_messages& window_messages();
// Registers the four messages in their order and keeps the ids; done again it finds the same.
void register_window_messages();

// The answer of an engine window to "VantleWhois" and "VantleTransferFocus".
constexpr LRESULT whois_answer = 175;

// Private messages, in the WM_USER range.
constexpr UINT repaint_now_message = 0x401;
constexpr UINT animation_tick_message = 0x4AE;
constexpr UINT run_posted_message = 0x4AF;

// Window timer ids; the negative ids are used as their unsigned 32-bit form.
constexpr uint32_t press_and_hold_timer = uint32_t(-81);
constexpr uint32_t repeat_timer = uint32_t(-82);
constexpr uint32_t leave_check_timer = uint32_t(-83);
constexpr uint32_t posted_work_timer = uint32_t(-84);
constexpr uint32_t idle_timer = uint32_t(-85);

} // namespace html
