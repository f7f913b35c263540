// The window view's input handlers: mouse buttons, moves and the wheel, keys and characters,
// the focus, its own window timers (press-and-hold, repeat, leave check, idle), scroll bars,
// the parent notices, the custom frame's hit test, control messages and gestures.
#include "view/window/layout_view.h"

#include "core/tool_startup_tables.h"
#include "dom/html_document.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/user32/comctl32.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_message.h"
#include "view/window/window_messages.h"

#include <cstdlib>

namespace html {

namespace {

constexpr UINT leave_check_period = 100;

// An optional function as its type.
template <class F>
F bound(const win32::func_proxy& proxy) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proxy.function));
}

gool::point point_of(LPARAM lParam) {
    return gool::point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

bool key_down(SHORT state) {
    return (state & 0x8000) != 0;
}

// Whether the element lies inside the other (walking the parents).
bool lies_inside(block* element, block* ancestor) {
    for (block* e = element; e; e = e->parent)
        if (e == ancestor) return true;
    return false;
}

// The box of the element in view coordinates, edges included.
bool box_holds(view* v, block* element, const gool::point& p) {
    if (!element) return false;
    gool::rect box = element->border_box(v);
    gool::point at = element->position_in_view(v);
    box.offset(at.x, at.y);
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

} // namespace

uint32_t layout_view::key_modifiers(bool from_queue) {
    auto read = from_queue ? GetKeyState : GetAsyncKeyState;
    uint32_t m = 0;
    if (key_down(read(VK_CONTROL))) m |= 1;
    if (key_down(read(VK_SHIFT))) m |= 2;
    if (key_down(read(VK_MENU))) m |= 4;
    return m;
}

bool layout_view::notify_parent(UINT code, UINT first, UINT second) {
    if (!window || !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return false;
    HWND parent = GetParent(window);
    if (!parent) return false;
    NMHDR header{window, UINT_PTR(GetDlgCtrlID(window)), code};
    LRESULT answer;
    if (code == UINT(NM_KEYDOWN)) {
        NMKEY record{header, first, second};
        answer = SendMessageA(parent, WM_NOTIFY, header.idFrom, LPARAM(&record));
    } else if (code == UINT(NM_CHAR)) {
        NMCHAR record{header, first, 0, 0};
        answer = SendMessageA(parent, WM_NOTIFY, header.idFrom, LPARAM(&record));
    } else {
        answer = SendMessageA(parent, WM_NOTIFY, header.idFrom, LPARAM(&header));
    }
    return answer != 0;
}

void layout_view::on_mouse_down(LPARAM lParam, bool left) {
    gool::point p = point_of(lParam);
    last_client_mouse = p;
    if (GetFocus() != window) {
        focus_by_click = 1;
        SetFocus(window);
        focus_by_click = 0;
    }
    UINT double_click = GetDoubleClickTime();
    if (left) SetTimer(window, press_and_hold_timer, double_click + 1, nullptr);
    SetTimer(window, idle_timer, double_click + 2, nullptr);
    on_mouse(MOUSE_DOWN, left ? 1 : 2, key_modifiers(false), p);
}

bool layout_view::on_mouse_up(LPARAM lParam, bool left) {
    gool::point p = point_of(lParam);
    last_client_mouse = p;
    if (left) notify_parent(NM_RELEASEDCAPTURE);
    bool handled = on_mouse(MOUSE_UP, left ? 1 : 2, key_modifiers(false), p);
    if (left) {
        KillTimer(window, press_and_hold_timer);
        KillTimer(window, repeat_timer);
        if (doc) notify_parent(NM_CLICK);
    }
    SetTimer(window, idle_timer, GetDoubleClickTime() + 2, nullptr);
    return handled;
}

bool layout_view::on_mouse_dblclick(LPARAM lParam, bool left) {
    gool::point p = point_of(lParam);
    last_client_mouse = p;
    bool handled = on_mouse(MOUSE_DCLICK, left ? 1 : 2, key_modifiers(false), p);
    if (doc) notify_parent(NM_DBLCLK);
    return handled;
}

bool layout_view::on_mouse_move(WPARAM wParam, LPARAM lParam) {
    gool::point p = point_of(lParam);
    bool same_point = p == last_client_mouse;
    last_client_mouse = p;
    if (!mouse_inside) {
        mouse_inside = 1;
    } else if (same_point) {
        return false;
    }
    SetTimer(window, leave_check_timer, leave_check_period, nullptr);
    SetTimer(window, idle_timer, GetDoubleClickTime() + 2, nullptr);
    uint32_t buttons = 0;
    if (wParam & MK_LBUTTON) buttons |= 1;
    if (wParam & MK_RBUTTON) buttons |= 2;
    return on_mouse(MOUSE_MOVE, buttons, key_modifiers(false), p);
}

bool layout_view::on_mouse_wheel(WPARAM wParam, LPARAM lParam) {
    int lines = int(GET_WHEEL_DELTA_WPARAM(wParam)) * wheel_scroll_lines / WHEEL_DELTA;
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(window, &p);
    return on_mouse(MOUSE_WHEEL, uint32_t(lines), key_modifiers(false), gool::point(p.x, p.y));
}

bool layout_view::on_key_down(WPARAM wParam, LPARAM lParam) {
    if (notify_parent(NM_KEYDOWN, UINT(wParam), HIWORD(lParam))) return false;
    return on_key(KEY_DOWN, uint32_t(wParam), key_modifiers(true));
}

bool layout_view::on_char(uint32_t character) {
    if (notify_parent(NM_CHAR, character & 0xFFFF)) return false;
    return on_key(KEY_CHAR, character & 0xFFFF, key_modifiers(false));
}

bool layout_view::on_char_message(WPARAM wParam) {
    if (IsWindowUnicode(window)) return on_char(uint32_t(wParam));
    // A non-Unicode window gets the bytes of its characters one by one: the lead bytes of a
    // character of more than one byte wait for the rest, so that no character is lost.
    if (pending_char_bytes >= int(sizeof pending_chars)) pending_char_bytes = 0;
    pending_chars[pending_char_bytes++] = char(wParam & 0xFF);
    char16_t units[2];
    int count = MultiByteToWideChar(input_code_page(), MB_ERR_INVALID_CHARS, pending_chars,
                                    pending_char_bytes, units, 2);
    if (count <= 0) {
        if (pending_char_bytes < int(sizeof pending_chars)) return true;
        pending_char_bytes = 0;
        return false;
    }
    pending_char_bytes = 0;
    bool consumed = false;
    for (int i = 0; i < count; ++i)
        consumed = on_char(units[i]) || consumed;
    return consumed;
}

void layout_view::on_kill_focus(HWND to) {
    bool inside = false;
    for (HWND w = to; w; w = GetParent(w))
        if (w == window) inside = true;
    if (inside) {
        if (!doc) return;
        block* host = find_window_host(doc.ptr(), to);
        set_focus_element(host, 0, true);
        return;
    }
    notify_parent(NM_KILLFOCUS);
    on_window_focus(false);
}

void layout_view::on_window_size(int width, int height) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(window, &placement) && int32_t(placement.showCmd) != last_show_command) {
        last_show_command = int32_t(placement.showCmd);
        on_state_changed();
    }
    refresh_size_media_vars(width, height);
    on_size(width, height);
    // Layered windows are painted as the others until layered painting exists.
}

bool layout_view::on_timer_message(uint32_t id) {
    switch (id) {
    case press_and_hold_timer:
    case repeat_timer: {
        if (id == press_and_hold_timer) KillTimer(window, press_and_hold_timer);
        uint32_t buttons = key_down(GetAsyncKeyState(VK_LBUTTON)) ? 1 : 0;
        bool handled = on_mouse(MOUSE_TICK, buttons, key_modifiers(false), cursor_pos());
        if (id == press_and_hold_timer && handled)
            SetTimer(window, repeat_timer, GetDoubleClickTime() / 8, nullptr);
        if (id == repeat_timer && !handled) KillTimer(window, repeat_timer);
        return true;
    }
    case leave_check_timer:
        KillTimer(window, leave_check_timer);
        check_mouse_left();
        return true;
    case idle_timer: {
        KillTimer(window, idle_timer);
        POINT p{0, 0};
        GetCursorPos(&p);
        ScreenToClient(window, &p);
        if (std::abs(p.x - last_client_mouse.x) < 2 && std::abs(p.y - last_client_mouse.y) < 2) {
            uint32_t buttons = key_down(GetAsyncKeyState(VK_LBUTTON)) ? 1 : 0;
            on_mouse(MOUSE_IDLE, buttons, key_modifiers(false), gool::point(p.x, p.y));
        }
        return true;
    }
    default:
        return on_timer(id);
    }
}

void layout_view::check_mouse_left() {
    POINT p{0, 0};
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    if (under == window) return;
    // Over a popup or a child view of this document the mouse has not left.
    if (under && doc && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
        block* shown = nullptr;
        if (SendMessageA(under, window_messages().whois, 0, LPARAM(&shown)) == whois_answer &&
            lies_inside(shown, doc.ptr()))
            return;
    }
    ScreenToClient(window, &p);
    on_mouse(MOUSE_LEAVE, 0, 0, gool::point(p.x, p.y));
    KillTimer(window, idle_timer);
    mouse_inside = 0;
}

void layout_view::on_scroll_message(UINT message, WPARAM wParam) {
    bool vertical = message == WM_VSCROLL;
    int position = HIWORD(wParam);
    int code;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        code = SCROLL_STEP_MINUS;
        break;
    case SB_LINEDOWN:
        code = SCROLL_STEP_PLUS;
        break;
    case SB_PAGEUP:
        code = SCROLL_PAGE_MINUS;
        break;
    case SB_PAGEDOWN:
        code = SCROLL_PAGE_PLUS;
        break;
    case SB_THUMBTRACK: {
        code = SCROLL_POS;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &info)) position = info.nTrackPos;
        break;
    }
    case SB_TOP:
        code = SCROLL_HOME;
        break;
    case SB_BOTTOM:
        code = SCROLL_END;
        break;
    default:
        return;
    }
    on_scroll(vertical, code, position, doc.ptr());
}

LRESULT layout_view::hit_test_frame(LPARAM lParam, BOOL& handled) {
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT p = screen;
    ScreenToClient(window, &p);
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    bool inside =
        p.x >= client.left && p.x < client.right && p.y >= client.top && p.y < client.bottom;
    if (!inside || !frame) {
        handled = FALSE;
        return 0;
    }
    gool::point at(p.x, p.y);
    if (box_holds(this, frame->caption.ptr(), at)) return HTCAPTION;
    if (box_holds(this, frame->icon.ptr(), at)) return HTSYSMENU;
    if (box_holds(this, frame->size_grip.ptr(), at)) return HTBOTTOMRIGHT;
    block* body = doc ? doc->find_body() : nullptr;
    if (!body) return HTCLIENT;
    gool::rect r = body->view_rect(this);
    if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return HTCLIENT;
    constexpr int corner = 10;
    if (p.y < r.top + corner && p.x < r.left + corner) return HTTOPLEFT;
    if (p.y < r.top + corner && p.x > r.right - corner) return HTTOPRIGHT;
    if (p.y > r.bottom - corner && p.x < r.left + corner) return HTBOTTOMLEFT;
    if (p.y > r.bottom - corner && p.x > r.right - corner) return HTBOTTOMRIGHT;
    if (p.y < r.top) return HTTOP;
    if (p.y > r.bottom) return HTBOTTOM;
    if (p.x < r.left) return HTLEFT;
    if (p.x > r.right) return HTRIGHT;
    return HTCLIENT;
}

LRESULT layout_view::on_get_min_max_info(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if (!doc || !frame) {
        handled = FALSE;
        return 0;
    }
    LRESULT r = DefWindowProcA(window, WM_GETMINMAXINFO, wParam, lParam);
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // The root's cached minimum width and height; what is not measured yet counts 0.
    auto measured = [](int32_t v) { return v == UNDEFINED_SIZE ? 0 : v; };
    if (info) {
        info->ptMinTrackSize.x = measured(doc->intrinsic[intrinsic_min_width]);
        info->ptMinTrackSize.y = measured(doc->intrinsic[intrinsic_height]);
    }
    return r;
}

block* layout_view::widget_of_window(HWND child) {
    if (!doc || !child) return nullptr;
    return find_window_host(doc.ptr(), child);
}

LRESULT layout_view::reflect_control_message(UINT message, WPARAM wParam, LPARAM lParam,
                                             BOOL& handled) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0x100)
        if (block* widget = widget_of_window(HWND(lParam))) focus_element = widget;
    handled = FALSE;
    return 0;
}

LRESULT layout_view::on_gesture_notify(LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    const win32::optional_functions& functions = win32::optional();
    if (!functions.SetGestureConfig || !lParam) return 0;
    std::lock_guard<window_lock> guard(window_guard);
    const GESTURENOTIFYSTRUCT* notice = reinterpret_cast<const GESTURENOTIFYSTRUCT*>(lParam);
    POINT p{notice->ptsLocation.x, notice->ptsLocation.y};
    ScreenToClient(window, &p);
    uint32_t flags = 0;
    if (!on_gesture_request(p.x, p.y, flags)) return 0;
    GESTURECONFIG list[5];
    UINT count = 0;
    if (flags & GESTURE_FLAG_ZOOM) list[count++] = GESTURECONFIG{GID_ZOOM, GC_ZOOM, 0};
    if (flags & GESTURE_FLAG_ROTATE) list[count++] = GESTURECONFIG{GID_ROTATE, GC_ROTATE, 0};
    if (flags & (GESTURE_FLAG_PAN_VERTICAL | GESTURE_FLAG_PAN_HORIZONTAL)) {
        GESTURECONFIG pan{GID_PAN, GC_PAN, 0};
        auto choose = [&](uint32_t flag, DWORD bit) {
            if (flags & flag)
                pan.dwWant |= bit;
            else
                pan.dwBlock |= bit;
        };
        choose(GESTURE_FLAG_PAN_VERTICAL, GC_PAN_WITH_SINGLE_FINGER_VERTICALLY);
        choose(GESTURE_FLAG_PAN_HORIZONTAL, GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY);
        choose(GESTURE_FLAG_PAN_WITH_GUTTER, GC_PAN_WITH_GUTTER);
        choose(GESTURE_FLAG_PAN_WITH_INERTIA, GC_PAN_WITH_INERTIA);
        list[count++] = pan;
    }
    if (flags & GESTURE_FLAG_TAP1)
        list[count++] = GESTURECONFIG{GID_TWOFINGERTAP, GC_TWOFINGERTAP, 0};
    if (flags & GESTURE_FLAG_TAP2)
        list[count++] = GESTURECONFIG{GID_PRESSANDTAP, GC_PRESSANDTAP, 0};
    if (count == 0) return 0;
    auto set_config =
        bound<BOOL (*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT)>(functions.SetGestureConfig);
    if (set_config(window, 0, count, list, sizeof(GESTURECONFIG))) handled = TRUE;
    return 0;
}

LRESULT layout_view::on_gesture_message(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    const win32::optional_functions& functions = win32::optional();
    if (!functions.GetGestureInfo) return 0;
    std::lock_guard<window_lock> guard(window_guard);
    GESTUREINFO info{};
    info.cbSize = sizeof info;
    auto get_info = bound<BOOL (*)(HGESTUREINFO, PGESTUREINFO)>(functions.GetGestureInfo);
    if (!get_info(reinterpret_cast<HGESTUREINFO>(lParam), &info)) return 0;
    POINT p{info.ptsLocation.x, info.ptsLocation.y};
    ScreenToClient(window, &p);
    uint32_t low = uint32_t(info.ullArguments & 0xFFFFFFFFu);
    uint32_t code;
    double value = 0.0;
    switch (info.dwID) {
    case GID_ZOOM:
        code = GESTURE_ZOOM;
        value = double(low);
        break;
    case GID_PAN:
        code = GESTURE_PAN;
        break;
    case GID_ROTATE:
        code = GESTURE_ROTATE;
        value = (double(low) / 65535.0) * 4.0 * 3.14159265 - 6.2831853;
        break;
    case GID_TWOFINGERTAP:
        code = GESTURE_TAP1;
        break;
    case GID_PRESSANDTAP:
        code = GESTURE_TAP2;
        break;
    default:
        // The begin and end of a gesture: the default processing closes its handle.
        handled = TRUE;
        return DefWindowProcA(window, WM_GESTURE, wParam, lParam);
    }
    if (!on_gesture_event(code, info.dwFlags, p.x, p.y, value)) return 0;
    handled = TRUE;
    return DefWindowProcA(window, WM_GESTURE, wParam, lParam);
}

} // namespace html
