// Asking windows for their views with the registered message "VantleWhois".
#include "api/window_views.h"

#include "platform/kernel32.h"
#include "platform/user32_message.h"

namespace html {

UINT whois_message() {
    static const UINT id = RegisterWindowMessageA("VantleWhois");
    return id;
}

view* view_of_window(HWND window) {
    if (!window) return nullptr;
    view* answer = nullptr;
    LRESULT reply = SendMessageA(window, whois_message(), 0, reinterpret_cast<LPARAM>(&answer));
    return reply == whois_answer ? answer : nullptr;
}

view* view_of_window_same_thread(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
    return view_of_window(window);
}

} // namespace html
