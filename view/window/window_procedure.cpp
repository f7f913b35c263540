// The window procedure of the engine's windows: VantleProcND turns a window's messages into
// calls on its window view (made on WM_CREATE, ended on WM_DESTROY), VantleProc adds the
// default processing of what it leaves.
#include "api/include/vantle_window.h"

#include "dom/html_document.h"
#include "graphics/theme/theme.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/user32/comctl32.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_paint.h"
#include "view/accessibility/accessible.h"
#include "view/window/layout_view.h"
#include "view/window/window_messages.h"
#include "view/window/window_popups.h"
#include "view/window/window_table.h"

#include <cstdlib>

namespace html {

namespace {

// The ANSI code page of the current keyboard language: WM_CHAR bytes of non-Unicode windows
// are read in it.
UINT keyboard_code_page = CP_ACP;

using window_scope = std::lock_guard<layout_view::window_lock>;

// The system's wheel lines a notch, 3 when it does not say.
int32_t system_wheel_scroll_lines() {
    UINT lines = 0;
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) return 3;
    return int32_t(lines);
}

// Whether the window is the other one or lies inside it.
bool is_self_or_descendant(HWND self, HWND other) {
    for (HWND w = other; w; w = GetParent(w))
        if (w == self) return true;
    return false;
}

// WM_CREATE and WM_INITDIALOG: the window gets its view unless it has one.
void create_window_view(HWND window, UINT message, LPARAM lParam) {
    tool::handle<layout_view> existing;
    if (layout_view::from_hwnd(window, existing)) return;
    tool::handle<layout_view> parent_view;
    if (message == WM_CREATE && lParam) {
        const CREATESTRUCTA* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        HWND parent = creation->hwndParent;
        if (parent && GetWindowThreadProcessId(parent, nullptr) == GetCurrentThreadId())
            layout_view::from_hwnd(parent, parent_view);
    }
    // A mirrored window is not mirrored by the system: the view lays out right to left.
    bool right_to_left = false;
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    if (extended & WS_EX_LAYOUTRTL) {
        SetWindowLongA(window, GWL_EXSTYLE, extended & ~LONG(WS_EX_LAYOUTRTL));
        right_to_left = true;
    }
    layout_view* v = new layout_view(window, right_to_left, parent_view.ptr());
    v->add_ref(); // the table's reference
    (void)view_table::insert(window, v);
    v->wheel_scroll_lines = system_wheel_scroll_lines();
}

// WM_DESTROY: the view is shut down and leaves the table and its window.
void destroy_window_view(HWND window) {
    tool::handle<layout_view> v;
    if (layout_view::from_hwnd(window, v)) {
        // The drop-target registration ends with the drag-and-drop part of the view.
        v->detach_from_window();
    } else {
        view_table::remove(window);
    }
    remove_thread_hook();
}

// What a window without a view answers; false when the message is left unhandled.
bool answer_without_view(HWND window, UINT message, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
        result = 0;
        return true;
    case WM_PAINT:
        layout_view::paint_failure(window);
        result = 0;
        return true;
    default:
        return false;
    }
}

// "VantleWhois": the window shows its document root; the answer is written only for a sender
// of this process (an address in another process's message means nothing here) and only
// through a pointer-sized word.
void answer_whois(HWND window, LPARAM lParam) {
    if (!lParam || GetSendingProcessId() != GetCurrentProcessId()) return;
    tool::handle<layout_view> v;
    if (!layout_view::from_hwnd(window, v)) return;
    window_scope guard(v->window_guard);
    *reinterpret_cast<block**>(lParam) = v->root_element();
}

bool is_layered(HWND window) {
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// The whole client area of a layered window, painted into its store at once.
bool update_layered_client(HWND window) {
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    return update_layered_view_window(
        window, gool::rect(client.left, client.top, client.right - 1, client.bottom - 1));
}

// "VantleRefresh": the queued copies are dropped and the whole client area repaints once (a
// window that is not layered repaints through WM_PAINT).
void refresh_collapsed(HWND window, UINT message) {
    MSG queued;
    while (PeekMessageA(&queued, window, message, message, PM_REMOVE | PM_NOYIELD)) {
    }
    if (is_layered(window))
        (void)update_layered_client(window);
    else
        InvalidateRect(window, nullptr, FALSE);
}

// "VantleTransferFocus" (forward, from): the window takes the focus and moves it into the
// document; wParam says the direction, lParam whether it comes from a neighbour.
bool transfer_focus(layout_view& v, WPARAM wParam, LPARAM lParam) {
    SetFocus(v.window);
    int mode;
    if (lParam)
        mode = wParam ? view::FOCUS_NEXT : view::FOCUS_PREVIOUS;
    else
        mode = wParam ? view::FOCUS_FIRST : view::FOCUS_LAST;
    return v.advance_focus(mode);
}

// The messages of a window with a view that run without the window lock; false for the others.
bool run_unlocked(layout_view& v, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT& result, BOOL& handled) {
    switch (message) {
    case WM_MOVE:
        v.on_moved();
        result = 0;
        return true;
    case WM_GETMINMAXINFO:
        result = v.on_get_min_max_info(wParam, lParam, handled);
        return true;
    case WM_NCCALCSIZE:
        // A document-drawn frame makes the whole window the client area.
        handled = v.frame ? TRUE : FALSE;
        result = 0;
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return true;
    case repaint_now_message:
        if (is_layered(window))
            (void)update_layered_client(window);
        else
            UpdateWindow(window);
        handled = FALSE;
        return true;
    case WM_GESTURE:
        result = v.on_gesture_message(wParam, lParam, handled);
        return true;
    case WM_GESTURENOTIFY:
        result = v.on_gesture_notify(lParam, handled);
        return true;
    case WM_CAPTURECHANGED:
        // The system's capture went elsewhere: the element capture ends with it. Taking it
        // back would make two such windows take it from each other for ever.
        if (HWND(lParam) != window) {
            window_scope guard(v.window_guard);
            v.set_capture(nullptr);
        }
        handled = FALSE;
        return true;
    default:
        return false;
    }
}

// The messages of a window with a view that run under the window lock.
LRESULT run_locked(layout_view& v, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                   BOOL& handled) {
    const registered_messages& ids = window_messages();
    if (message == ids.async_update) {
        v.process_posted();
        return 0;
    }
    if (message == ids.transfer_focus) {
        if (transfer_focus(v, wParam, lParam)) return whois_answer;
        handled = FALSE;
        return 0;
    }
    switch (message) {
    case WM_SIZE: {
        RECT client{0, 0, 0, 0};
        GetClientRect(window, &client);
        v.on_window_size(client.right - client.left, client.bottom - client.top);
        if (!v.redraw_off && is_layered(window))
            (void)update_layered_view_window(
                window,
                gool::rect(0, 0, client.right - client.left - 1, client.bottom - client.top - 1));
        return 0;
    }
    case WM_ACTIVATE: {
        int code = LOWORD(wParam);
        if (code == WA_INACTIVE || code == WA_ACTIVE || code == WA_CLICKACTIVE) v.on_activate(code);
        return 0;
    }
    case WM_SETFOCUS:
        if (is_self_or_descendant(window, HWND(wParam))) return 0;
        v.notify_parent(NM_SETFOCUS);
        if (!v.focus_by_click) v.on_window_focus(true);
        return 0;
    case WM_KILLFOCUS:
        v.on_kill_focus(HWND(wParam));
        handled = FALSE;
        return 0;
    case WM_ENABLE:
        v.update_now();
        handled = FALSE;
        return 0;
    case WM_SETREDRAW:
        v.redraw_off = wParam == FALSE;
        handled = FALSE;
        return 0;
    case WM_PAINT:
        return v.on_paint_message(handled);
    case WM_CLOSE:
        // A close handler of the document may veto: the window then stays.
        if (v.can_close_document(v.doc.ptr(), false))
            handled = FALSE;
        else
            v.close_refused = true;
        return 0;
    case WM_ERASEBKGND: {
        // The paint draws the background; the erase only makes sure the area is painted.
        RECT box{0, 0, 0, 0};
        GetClipBox(HDC(wParam), &box);
        InvalidateRect(window, &box, FALSE);
        return 1;
    }
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        v.update_media();
        v.wheel_scroll_lines = system_wheel_scroll_lines();
        handled = FALSE;
        return 0;
    case WM_SETCURSOR:
        if (HWND(wParam) != window) return 0;
        if (LOWORD(lParam) != HTCLIENT) {
            handled = FALSE;
            return 0;
        }
        if (v.doc && v.notify_parent(NM_SETCURSOR)) return 1;
        v.set_cursor(v.cursor);
        return 1;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_PARENTNOTIFY:
        return v.reflect_control_message(message, wParam, lParam, handled);
    case WM_SETFONT:
        v.font = HFONT(wParam);
        return 0;
    case WM_GETFONT:
        return LRESULT(v.font);
    case WM_INPUTLANGCHANGE:
        v.on_input_language_change();
        handled = FALSE;
        return 0;
    // --- Input method. ---
    case WM_IME_STARTCOMPOSITION:
        v.on_ime_start_composition();
        return 0;
    case WM_IME_COMPOSITION:
        v.on_ime_composition(lParam);
        return 0;
    case WM_IME_ENDCOMPOSITION:
        v.on_ime_end_composition();
        handled = FALSE;
        return 0;
    case WM_IME_SETCONTEXT:
        v.on_ime_set_context(wParam, lParam);
        return 0;
    // --- End of the input method. ---
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &p);
        if (!v.on_context_menu(p.x, p.y)) handled = FALSE;
        return 0;
    }
    case WM_NCHITTEST:
        return v.hit_test_frame(lParam, handled);
    case WM_NCPAINT:
        if (v.redraw_off) return 0;
        if ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) &&
            v.paint_client_edge(HRGN(wParam)) == 0)
            return 0;
        handled = FALSE;
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!v.on_key_down(wParam, lParam)) handled = FALSE;
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!v.on_key(KEY_UP, uint32_t(wParam), layout_view::key_modifiers(false))) handled = FALSE;
        return 0;
    case WM_CHAR:
        if (!v.on_char_message(wParam)) handled = FALSE;
        return 0;
    case WM_SYSCHAR:
        if (!v.on_key(KEY_CHAR, LOWORD(wParam), 4)) handled = FALSE;
        return 0;
    case WM_UNICHAR:
        if (!v.on_char(uint32_t(wParam))) handled = FALSE;
        return 0;
    case WM_TIMER:
        if (!v.on_timer_message(uint32_t(wParam))) handled = FALSE;
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        v.on_scroll_message(message, wParam);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return v.on_ctl_color(HDC(wParam), HWND(lParam), handled);
    case WM_MOUSEMOVE:
        if (!v.on_mouse_move(wParam, lParam)) handled = FALSE;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click acts on the text as it stands: an unfinished composition is committed first.
        if (message == WM_LBUTTONDOWN) layout_view::ime_complete_composition(v.ime, window);
        v.on_mouse_down(lParam, message == WM_LBUTTONDOWN);
        handled = FALSE;
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (!v.on_mouse_up(lParam, message == WM_LBUTTONUP)) handled = FALSE;
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        if (!v.on_mouse_dblclick(lParam, message == WM_LBUTTONDBLCLK)) handled = FALSE;
        return 0;
    case WM_MOUSEWHEEL:
        if (!v.on_mouse_wheel(wParam, lParam)) handled = FALSE;
        return 0;
    case WM_PRINTCLIENT:
        if (!(lParam & PRF_CLIENT)) {
            handled = FALSE;
            return 0;
        }
        v.print_client(HDC(wParam));
        return 0;
    case WM_THEMECHANGED:
        v.on_theme_changed();
        handled = FALSE;
        return 0;
    case animation_tick_message:
        v.animation_step();
        handled = FALSE;
        return 0;
    case run_posted_message:
        if (IsWindow(window)) v.process_posted();
        return 0;
    case WM_GETOBJECT:
        return accessible::on_get_object(window, v.doc.ptr(), wParam, lParam, handled);
    default:
        handled = FALSE;
        return 0;
    }
}

LRESULT process_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if (message == WM_CREATE || message == WM_INITDIALOG) {
        create_window_view(window, message, lParam);
        handled = FALSE;
        return 0;
    }
    if (message == WM_DESTROY) {
        destroy_window_view(window);
        handled = FALSE;
        return 0;
    }
    if (message == WM_INPUTLANGCHANGE) {
        char number[8] = {};
        if (GetLocaleInfoA(LOWORD(lParam), LOCALE_IDEFAULTANSICODEPAGE, number, 6) > 0)
            keyboard_code_page = UINT(std::strtoul(number, nullptr, 10));
    }
    const registered_messages& ids = window_messages();
    if (message == ids.whois) {
        answer_whois(window, lParam);
        return whois_answer;
    }
    if (message == ids.refresh) {
        refresh_collapsed(window, message);
        return 0;
    }
    tool::handle<layout_view> v;
    if (!layout_view::from_hwnd(window, v)) {
        LRESULT result = 0;
        if (answer_without_view(window, message, result)) return result;
        if (message == ids.async_update) return 0;
        handled = FALSE;
        return 0;
    }
    LRESULT result = 0;
    if (run_unlocked(*v, window, message, wParam, lParam, result, handled)) return result;
    window_scope guard(v->window_guard);
    return run_locked(*v, window, message, wParam, lParam, handled);
}

} // namespace

UINT layout_view::input_code_page() {
    return keyboard_code_page;
}

} // namespace html

VANTLE_EXPORT intptr_t VANTLE_API VantleProcND(HWND hwnd, unsigned int msg, uintptr_t wParam,
                                               intptr_t lParam, int* pbHandled) {
    BOOL handled = TRUE;
    LRESULT result = 0;
    try {
        result = html::process_message(hwnd, msg, wParam, lParam, handled);
    } catch (...) {
        // A handler ran out of memory: the default processing takes the message.
        handled = FALSE;
        result = 0;
    }
    if (pbHandled) *pbHandled = handled;
    return result;
}

VANTLE_EXPORT intptr_t VANTLE_API VantleProc(HWND hwnd, unsigned int msg, uintptr_t wParam,
                                             intptr_t lParam) {
    BOOL handled = FALSE;
    LRESULT result = VantleProcND(hwnd, msg, wParam, lParam, &handled);
    html::layout_view::destroy_if_close_requested(hwnd);
    if (handled) return result;
    // A window of the wide class takes its text and its other strings as UTF-16.
    if (IsWindowUnicode(hwnd)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
