// Where the window manager meets an on-screen display: user32 notes what changed on top-level
// windows, their pixels, the cursor and the clipboard, and waits for messages through the
// display. While no display runs (the headless default) every call here does nothing.
#pragma once

#include "platform/gdi32/gdi32.h"
#include "platform/kernel32/win32_types.h"

#include <atomic>

namespace display {

namespace detail {
extern std::atomic<bool> running;
}

// Whether a display is connected and in use.
inline bool active() {
    return detail::running.load(std::memory_order_acquire);
}

// --- Notes, taken under the window manager's lock; the display acts on them when flushed.

// A top-level window was shown, hidden, moved, sized, restacked, retitled or destroyed.
void note_window(HWND top);
// The pixels of a top-level window (with its children) changed within area, in the top-level
// window's coordinates.
void note_drawn(HWND top, const RECT& area);
// The cursor SetCursor chose changed.
void note_cursor();
// The process's clipboard was emptied by one of its windows: it now owns the selection.
void note_clipboard_taken();

// --- Called without the window manager's lock.

// Carries out the notes: shows, moves and retitles windows, presents changed pixels, sets the
// cursor, takes the selection.
void flush();
// Turns the display's waiting events into input and window changes, without waiting.
void pump();
// Sleeps until the display has events, the counter file is readable or timeout_ms pass (-1: no
// time limit); flushes and pumps before and after.
void wait(int counter, int timeout_ms);
// Before the clipboard opens: when another program owns the selection, its text, HTML and
// image become the process's clipboard contents.
void import_clipboard();

} // namespace display
