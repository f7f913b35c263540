// The window view's window as scripts and behaviours see it: its caption, its state (shown,
// minimized, maximized, hidden, full screen), a frame that the document draws, and the
// one-message pump of modal capture loops.
#include "view/window/layout_view.h"

#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

namespace html {

namespace {

// What full screen takes from the style and gives it.
constexpr LONG full_screen_removed = 0x00470000; // WS_DLGFRAME, WS_THICKFRAME, min and max boxes
constexpr LONG full_screen_added = LONG(0x80880000u); // WS_POPUP, WS_BORDER, WS_SYSMENU
constexpr LONG overlapped_mask = LONG(0x80CF0000u);   // WS_POPUP and WS_OVERLAPPEDWINDOW
constexpr UINT frame_changed =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

} // namespace

void layout_view::set_caption(layout_view* v, const tool::ustring& text) {
    if (!v || !v->window) return;
    (void)SetWindowTextW(v->window, text.c_str());
}

tool::ustring layout_view::get_caption(layout_view* v) {
    if (!v || !v->window) return tool::ustring();
    char16_t buffer[1024] = {};
    (void)GetWindowTextW(v->window, buffer, 1024);
    return tool::ustring(buffer);
}

int layout_view::get_window_state(layout_view* v) {
    if (!v || !v->window) return 0;
    HWND window = v->window;
    switch (v->last_show_command) {
    case SW_HIDE:
        return window_hidden;
    case SW_SHOWNORMAL:
        return window_shown;
    case SW_SHOWMINIMIZED:
        return window_minimized;
    case SW_SHOWMAXIMIZED: {
        LONG style = GetWindowLongA(window, GWL_STYLE);
        const LONG marks = LONG(WS_POPUP | WS_BORDER | WS_SYSMENU);
        return (style & marks) == marks ? window_full_screen : window_maximized;
    }
    default:
        return window_hidden;
    }
}

void layout_view::set_window_state(layout_view* v, int code) {
    if (!v || !v->window) return;
    HWND window = v->window;
    if (get_window_state(v) == window_full_screen && code != window_full_screen) {
        LONG style = GetWindowLongA(window, GWL_STYLE);
        SetWindowLongA(window, GWL_STYLE, (style & ~overlapped_mask) | LONG(WS_OVERLAPPEDWINDOW));
        LONG ex_style = GetWindowLongA(window, GWL_EXSTYLE);
        SetWindowLongA(window, GWL_EXSTYLE, ex_style & ~LONG(WS_EX_TOPMOST));
        // The frame and the z-order follow the styles only through SetWindowPos.
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    switch (code) {
    case window_shown:
        ShowWindow(window, SW_SHOWNORMAL);
        break;
    case window_minimized:
        ShowWindow(window, SW_SHOWMINIMIZED);
        break;
    case window_maximized:
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    case window_hidden:
        ShowWindow(window, SW_HIDE);
        break;
    case window_full_screen: {
        LONG style = GetWindowLongA(window, GWL_STYLE);
        SetWindowLongA(window, GWL_STYLE, (style & ~full_screen_removed) | full_screen_added);
        LONG ex_style = GetWindowLongA(window, GWL_EXSTYLE);
        SetWindowLongA(window, GWL_EXSTYLE, ex_style | LONG(WS_EX_TOPMOST));
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    }
    default:
        break;
    }
}

void layout_view::set_window_frame(layout_view* v, std::unique_ptr<custom_frame> record) {
    if (!v || !v->window) return;
    HWND window = v->window;
    v->frame = std::move(record);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    if (v->frame) {
        SetWindowLongA(window, GWL_STYLE, style);
        LONG ex_style = GetWindowLongA(window, GWL_EXSTYLE);
        SetWindowLongA(window, GWL_EXSTYLE, ex_style | LONG(WS_EX_LAYERED));
    } else {
        SetWindowLongA(window, GWL_STYLE, style | LONG(WS_CAPTION));
    }
    SetWindowPos(window, nullptr, 0, 0, 0, 0, frame_changed);
}

bool layout_view::handle_behavior(block* element, event_behavior& e) {
    if (qrl::xview::handle_behavior(element, e)) return true;
    // The whole code: an unhandled click on its way up.
    if (!frame || !window || e.code() != BUTTON_CLICK) return false;
    block* target = e.target.ptr();
    if (!target) return false;
    if (target == frame->minimize_button.ptr()) {
        ShowWindow(window, SW_MINIMIZE);
        SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        return true;
    }
    if (target == frame->maximize_button.ptr()) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        bool maximized =
            GetWindowPlacement(window, &placement) && placement.showCmd == SW_SHOWMAXIMIZED;
        ShowWindow(window, maximized ? SW_RESTORE : SW_SHOWMAXIMIZED);
        SendMessageA(window, WM_MOUSEMOVE, 0, 0);
        return true;
    }
    if (target == frame->close_button.ptr()) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

bool pump_one_message() {
    MSG message;
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
        // The quit belongs to the application's own loop: it is posted again with its code.
        PostQuitMessage(int(message.wParam));
        return false;
    }
    if (got < 0) return false;
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}

} // namespace html
