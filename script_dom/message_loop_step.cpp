// The modal message-loop step of the window view: scripts that wait (and synchronous element
// requests) keep the window's thread answering its messages through it.
#include "view/window/layout_view.h"

#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

namespace html {

namespace {

constexpr int wait_for_one = 0;
constexpr int take_one = 1;
constexpr int take_all = 2;

// WM_QUIT belongs to the application's own loop: it is posted again with its exit code.
bool dispatch_or_requit(const MSG& message) {
    if (message.message == WM_QUIT) {
        PostQuitMessage(int(message.wParam));
        return false;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

} // namespace

bool layout_view::do_event(int mode) {
    if (!window || !IsWindow(window) || !IsWindowVisible(window)) return false;
    MSG message;
    switch (mode) {
    case wait_for_one: {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(message.wParam));
            return false;
        }
        if (got < 0) return false;
        return dispatch_or_requit(message);
    }
    case take_one:
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(1);
            return true;
        }
        return dispatch_or_requit(message);
    case take_all:
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            if (!dispatch_or_requit(message)) return false;
        Sleep(1);
        return true;
    default:
        return false;
    }
}

} // namespace html
