// What a host or a test does with the headless windows: pump the calling thread on the
// platform clock, inject mouse, wheel, key, character and gesture input now or by a script of
// timed events, read a window's pixels and the screen composed of every shown window, set the
// monitors, and read the states Windows would only show: the cursor, the caret, AnimateWindow's
// calls, gesture configurations and the open gesture handles.
#pragma once

#include "platform/user32/user32_input.h"
#include "platform/user32/user32_paint.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs the calling thread's messages for the milliseconds given: on the manual clock it moves
// the clock to each due timer (window timers of the thread, multimedia timers) or scripted input
// of the thread in turn, dispatching everything ready at each step, and ends at the start time
// plus milliseconds; on the real clock it pumps for that long. A GetMessage or WaitMessage
// nested in what it dispatches (a modal loop) moves the clock the same way, and when nothing is
// left before the end it answers WM_QUIT and marks the thread starved, so a modal loop never
// blocks. Answers false when a WM_QUIT ended the run (the message is taken), true otherwise.
bool host_run_for(uint32_t milliseconds);
// Whether a nested wait of the calling thread's last host_run_for found nothing left.
bool host_thread_starved();

// Input now, at the cursor's position, as a user would make it. Mouse messages go to the
// capture window, else to the topmost enabled window under the point, after WM_NCHITTEST,
// WM_MOUSEACTIVATE (for presses) and WM_SETCURSOR; a press within the double-click time and
// the double-click rectangle of the previous one on a CS_DBLCLKS window is a double click. Key
// and character messages go to the focus window. Each message takes its time from the platform
// clock.
void host_mouse_move(int x, int y);
// button is VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1 or VK_XBUTTON2; false for others.
bool host_mouse_button(UINT button, bool down);
// A wheel turn of delta (WHEEL_DELTA a notch; positive away from the user or to the right) to
// the focus window.
void host_mouse_wheel(int delta, bool horizontal = false);
// A key going down or up; the key-state table follows, and a key held down again repeats.
bool host_key(UINT virtual_key, bool down);
// A character (a Unicode code point) as WM_CHAR: UTF-16 units to a Unicode window, bytes of the
// ANSI code page to another.
bool host_char(char32_t character);
// A gesture at a screen point, to the window under it: dwID GID_..., dwFlags GF_...
bool host_gesture(DWORD id, DWORD flags, int x, int y, ULONGLONG arguments, DWORD instance = 0,
                  DWORD sequence = 0);

// SendMessage as a thread of another process would make it: the window procedure runs as for
// any send (on the window's thread), while GetSendingProcessId answers process there.
LRESULT host_send_message_as_process(DWORD process, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam);

// Timed input for the calling thread: each event happens time milliseconds of the platform
// clock after the call, in order; the calling thread injects them as its waits pass their time.
enum class host_input_kind {
    mouse_move,
    button_down,
    button_up,
    wheel,
    key_down,
    key_up,
    text,
    gesture
};
struct host_input {
    uint32_t time;
    host_input_kind kind;
    int x = 0;              // mouse_move and gesture: the screen point
    int y = 0;              //
    UINT value = 0;         // button_*: the button's VK_; key_*: the key; text: the code point;
                            // gesture: its GID_
    int delta = 0;          // wheel: the turn; gesture: its GF_ flags
    ULONGLONG argument = 0; // gesture: its argument
};
void host_schedule_input(const std::vector<host_input>& events);
// The calling thread's scripted events not injected yet.
size_t host_pending_input();

// Pixels: each is blue | green << 8 | red << 16 | alpha << 24, rows top-down.
struct host_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// A window's store: its client area, or its whole rectangle with the frame; a layered window
// keeps the alpha UpdateLayeredWindow gave. False for a bad window.
bool host_window_image(HWND window, bool with_frame, host_image& out);
// The screen: the virtual screen of every monitor in the desktop colour, and every shown window
// drawn over it in z-order from its store, child windows within their parents' client areas
// and layered windows blended by their alpha.
void host_screen_image(host_image& out);

// The monitors: at least one, the first that says primary (or the first) being the primary one,
// its top-left at (0, 0). An empty list goes back to the default: a 1024 x 768 monitor with a
// 1024 x 728 work area. False for a list without a monitor at (0, 0) or with an empty
// rectangle.
struct host_monitor {
    RECT monitor;
    RECT work;
    bool primary = false;
};
bool host_set_monitors(const std::vector<host_monitor>& monitors);

// What a cursor handle stands for.
enum class host_cursor_kind { none, system, module, created };
struct host_cursor_info {
    host_cursor_kind kind = host_cursor_kind::none;
    int system_id = 0;        // 32512 (IDC_ARROW) ...
    HMODULE module = nullptr; // a module cursor's module
    std::u16string name;      // and its resource name (or "#" and its number)
    POINT hot_spot{0, 0};
    SIZE size{0, 0};
};
bool host_describe_cursor(HCURSOR cursor, host_cursor_info& out);

// The caret: its owner (null when there is none), rectangle in the owner's client coordinates
// and whether it is shown (created and shown as often as hidden).
struct host_caret {
    HWND owner = nullptr;
    RECT rect{0, 0, 0, 0};
    bool shown = false;
};
host_caret host_caret_state();

// AnimateWindow's calls (the last 1024), oldest first, and whether each succeeded.
struct host_animation {
    HWND window;
    DWORD time;
    DWORD flags;
    bool done;
};
std::vector<host_animation> host_animations();
void host_clear_animations();

// NotifyWinEvent's calls (the last 1024), oldest first.
struct host_win_event {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};
std::vector<host_win_event> host_win_events();
void host_clear_win_events();

// A window's gesture configuration as SetGestureConfig left it, and how many gesture handles
// are open.
std::vector<GESTURECONFIG> host_gesture_config(HWND window);
size_t host_open_gesture_handles();

// Another application takes the activation: the active window of the process loses it
// (WM_NCACTIVATE, WM_ACTIVATE and WM_ACTIVATEAPP, as on a switch to another program).
void host_activate_other_application();
