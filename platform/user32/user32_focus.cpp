// Keyboard focus, activation of top-level windows (WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP)
// and mouse capture, with what a window that is hidden or destroyed hands on.
#include "platform/user32/user32_input.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"

namespace user32 {

namespace {

// The top-level windows of a thread, in z-order. Locked.
std::vector<HWND> top_levels_of(DWORD thread) {
    // The handles are copied out so that the caller can drop the lock before it sends messages to
    // them.
    std::vector<HWND> out;
    for (HWND top : state().top_level)
        if (window* w = find_window(top))
            if (w->thread == thread) out.push_back(top);
    return out;
}

// The root counts as part of its own tree, and a null hwnd is in no tree, so an absent focus or
// capture gives false.
bool in_tree(HWND root, HWND hwnd) {
    return hwnd && (hwnd == root || is_descendant(root, hwnd));
}

// Moves the focus from what has it to hwnd (may be null): WM_KILLFOCUS, then WM_SETFOCUS.
HWND move_focus(HWND hwnd) {
    HWND old;
    {
        guard g(lock());
        desktop& d = state();
        // A handle whose window is gone counts as no focus, so no message is sent to it.
        old = find_window(d.focus) ? d.focus : nullptr;
        if (old == hwnd) return old;
        // The new focus is stored before WM_KILLFOCUS goes out, so a handler that asks already
        // sees it. Messages are sent with the lock released.
        d.focus = hwnd;
    }
    if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    bool still;
    {
        guard g(lock());
        // The WM_KILLFOCUS handler may have moved the focus again or destroyed hwnd; WM_SETFOCUS
        // is then left out.
        still = hwnd && state().focus == hwnd && find_window(hwnd);
    }
    if (still) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

// The active window loses the activation without another window of the process taking it.
void deactivate(HWND hwnd, bool application) {
    DWORD thread = 0;
    {
        guard g(lock());
        desktop& d = state();
        window* w = find_window(hwnd);
        // Another activation may have come first; the window is then no longer active and there is
        // nothing to take away.
        if (!w || d.active != hwnd) return;
        d.active = nullptr;
        thread = w->thread;
    }
    SendMessageW(hwnd, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(hwnd) ? 1 : 0), 0);
    // Only a switch to another application tells the thread's windows with WM_ACTIVATEAPP;
    // lose_window passes false.
    if (application) {
        std::vector<HWND> tops;
        {
            guard g(lock());
            tops = top_levels_of(thread);
        }
        for (HWND t : tops)
            SendMessageW(t, WM_ACTIVATEAPP, FALSE, 0);
    }
    HWND focus;
    {
        guard g(lock());
        window* f = find_window(state().focus);
        // The focus is dropped only if it lies in a window of the deactivated thread.
        focus = f && f->thread == thread ? state().focus : nullptr;
    }
    if (focus) move_focus(nullptr);
}

} // namespace

// Accepts a child as well and activates its top-level window. The old window hears first, then
// WM_ACTIVATEAPP goes out if the thread changes, and the new window hears last. The focus is not
// moved here.
void activate_window(HWND hwnd, int how) {
    HWND old;
    DWORD old_thread = 0, new_thread;
    {
        guard g(lock());
        desktop& d = state();
        hwnd = top_level_of(hwnd);
        window* w = find_window(hwnd);
        if (!w || w->thread == 0 || d.active == hwnd) return;
        old = find_window(d.active) ? d.active : nullptr;
        if (old) old_thread = find_window(old)->thread;
        new_thread = w->thread;
        // Activation and z-order change under the lock before any message, so a nested call for
        // the same window returns early instead of looping.
        d.active = hwnd;
        restack_window(*w, HWND_TOP, 0);
    }
    if (old) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    if (old_thread != new_thread) {
        std::vector<HWND> losing, gaining;
        {
            guard g(lock());
            // With no window active before, old_thread is still 0 and only the gaining side is
            // told.
            if (old_thread) losing = top_levels_of(old_thread);
            gaining = top_levels_of(new_thread);
        }
        for (HWND t : losing)
            SendMessageW(t, WM_ACTIVATEAPP, FALSE, LPARAM(new_thread));
        for (HWND t : gaining)
            SendMessageW(t, WM_ACTIVATEAPP, TRUE, LPARAM(old_thread));
    }
    {
        guard g(lock());
        // The handlers called above may have activated something else or destroyed hwnd, and then
        // it must not be told that it is active.
        if (state().active != hwnd || !find_window(hwnd)) return;
    }
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0),
                 reinterpret_cast<LPARAM>(old));
}

// Takes capture, activation and focus away from a window that goes out of use. What it holds is
// noted under one lock first, because the messages sent later can change all three.
void lose_window(HWND hwnd) {
    bool focus_in, capture_in, active;
    HWND successor = nullptr;
    {
        guard g(lock());
        desktop& d = state();
        window* w = find_window(hwnd);
        if (!w) return;
        focus_in = in_tree(hwnd, d.focus);
        capture_in = in_tree(hwnd, d.capture);
        active = d.active == hwnd;
        // An owner takes over only if it is visible and enabled; otherwise the activation ends
        // with no successor.
        if (active && w->owner) {
            window* o = find_window(w->owner);
            if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && o != w)
                successor = w->owner;
        }
    }
    if (capture_in) ReleaseCapture();
    if (active) {
        if (successor)
            activate_window(successor, WA_ACTIVE);
        else
            deactivate(hwnd, false);
    }
    bool focus_left;
    {
        guard g(lock());
        // Handlers run during the activation change may have put the focus elsewhere already. It
        // is cleared only if it is still inside this tree.
        focus_left = in_tree(hwnd, state().focus);
    }
    if (focus_in && focus_left) move_focus(nullptr);
}

} // namespace user32

using namespace user32;

// Null takes the focus away from whoever has it. A window of another thread is refused, and one
// that already has the focus returns at once without messages.
HWND SetFocus(HWND hWnd) {
    HWND top = nullptr;
    {
        guard g(lock());
        desktop& d = state();
        if (hWnd) {
            window* w = find_window(hWnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (w->thread != GetCurrentThreadId()) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            if (d.focus == hWnd) return hWnd;
            top = top_level_of(hWnd);
        }
    }
    HWND before;
    {
        guard g(lock());
        // The previous focus is read before the activation below, whose handlers may move it; this
        // value, not the result of move_focus, is what the caller gets.
        before = find_window(state().focus) ? state().focus : nullptr;
    }
    if (top && GetActiveWindow() != top) activate_window(top, WA_ACTIVE);
    HWND old = move_focus(hWnd);
    (void)old;
    guard g(lock());
    window* b = find_window(before);
    // The old focus is reported only if its window outlived the messages and belongs to the
    // calling thread.
    return b && b->thread == GetCurrentThreadId() ? before : nullptr;
}

// A focus held by another thread's window reads as null, and so does a stale handle.
HWND GetFocus() {
    guard g(lock());
    window* w = find_window(state().focus);
    return w && w->thread == GetCurrentThreadId() ? state().focus : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
    // Read before the switch, as afterwards the answer would be the new window. It is null if the
    // active window belongs to another thread.
    HWND previous = GetActiveWindow();
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    activate_window(hWnd, WA_ACTIVE);
    return previous;
}

HWND GetActiveWindow() {
    guard g(lock());
    window* w = find_window(state().active);
    return w && w->thread == GetCurrentThreadId() ? state().active : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
    if (!IsWindow(hWnd)) return FALSE;
    activate_window(hWnd, WA_ACTIVE);
    return TRUE;
}

// Unlike GetActiveWindow, the answer does not depend on the calling thread.
HWND GetForegroundWindow() {
    guard g(lock());
    return find_window(state().active) ? state().active : nullptr;
}

// Plays the part of a switch to a foreign program: the active window is deactivated with no
// successor, and its thread gets WM_ACTIVATEAPP.
void host_activate_other_application() {
    HWND active;
    {
        guard g(lock());
        active = find_window(state().active) ? state().active : nullptr;
    }
    if (active) deactivate(active, true);
}

// --- Capture ---------------------------------------------------------------------------------

HWND SetCapture(HWND hWnd) {
    HWND old;
    {
        guard g(lock());
        desktop& d = state();
        if (!find_window(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = find_window(d.capture) ? d.capture : nullptr;
        d.capture = hWnd;
    }
    // Sent after the new capture is stored and the lock is released; capturing again with the same
    // window stays silent.
    if (old && old != hWnd) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

// Succeeds even if nothing was captured. The state is cleared before the message, so a handler
// that calls this again finds nothing to release.
BOOL ReleaseCapture() {
    HWND old;
    {
        guard g(lock());
        desktop& d = state();
        old = find_window(d.capture) ? d.capture : nullptr;
        d.capture = nullptr;
    }
    if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    guard g(lock());
    window* w = find_window(state().capture);
    return w && w->thread == GetCurrentThreadId() ? state().capture : nullptr;
}
