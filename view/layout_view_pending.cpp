// The window view's members whose bodies are still being written: each answers the least (no
// work, false, null) until its real body replaces it here.
#include "script_dom/layout_view.h"

#include "api/include/vantle_window.h"

namespace html {

// --- Window procedure handlers. ---

bool layout_view::paint_buffer::begin(HWND target) {
    window = target;
    return false;
}

void layout_view::paint_buffer::end() {
    window = nullptr;
}

bool layout_view::on_mouse_down(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_mouse_up(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_mouse_dblclick(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_mouse_move(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_mouse_wheel(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_key_down(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_char(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

bool layout_view::on_kill_focus(HWND to) {
    (void)to;
    return false;
}

bool layout_view::on_timer_message(WPARAM id) {
    (void)id;
    return false;
}

void layout_view::on_window_size(WPARAM kind, int width, int height) {
    (void)kind;
    (void)width;
    (void)height;
}

bool layout_view::on_scroll_message(UINT message, WPARAM wparam, LPARAM lparam) {
    (void)message;
    (void)wparam;
    (void)lparam;
    return false;
}

LRESULT layout_view::hit_test_frame(LPARAM lparam) {
    (void)lparam;
    return 0;
}

bool layout_view::reflect_control_message(UINT message, WPARAM wparam, LPARAM lparam,
                                          LRESULT& result) {
    (void)message;
    (void)wparam;
    (void)lparam;
    (void)result;
    return false;
}

HBRUSH layout_view::on_ctl_color(HDC dc, HWND control) {
    (void)dc;
    (void)control;
    return nullptr;
}

void layout_view::paint_client_edge(HRGN region) {
    (void)region;
}

bool layout_view::needs_parent_background() {
    return false;
}

void layout_view::paint_parent_background(HDC dc, const RECT& area) {
    (void)dc;
    (void)area;
}

LRESULT layout_view::notify_parent(int code, NMHDR* record) {
    (void)code;
    (void)record;
    return 0;
}

uint32_t layout_view::key_modifiers(bool async_state) {
    (void)async_state;
    return 0;
}

bool layout_view::on_gesture_notify(LPARAM lparam) {
    (void)lparam;
    return false;
}

bool layout_view::on_gesture_message(WPARAM wparam, LPARAM lparam) {
    (void)wparam;
    (void)lparam;
    return false;
}

} // namespace html

// --- The window procedure: the least form makes the view on WM_CREATE, answers "VantleWhois"
// and lets the view go on WM_DESTROY. ---

extern "C" {

VANTLE_EXPORT intptr_t VANTLE_API VantleProcND(HWND window, unsigned int message, uintptr_t wparam,
                                               intptr_t lparam, int* handled) {
    (void)wparam;
    if (handled) *handled = TRUE;
    if (message == WM_CREATE) {
        html::layout_view* v = new html::layout_view(window, false, nullptr);
        v->add_ref();
        (void)html::view_table::insert(window, v);
        return 0;
    }
    tool::handle<html::layout_view> v;
    if (!html::layout_view::from_hwnd(window, v)) {
        if (handled) *handled = FALSE;
        return 0;
    }
    if (message == WM_DESTROY) {
        v->detach_from_window();
        html::remove_thread_hook();
        return 0;
    }
    if (message == html::window_messages().whois) {
        if (lparam) *reinterpret_cast<html::block**>(lparam) = v->root_element();
        return html::whois_answer;
    }
    if (handled) *handled = FALSE;
    return 0;
}

VANTLE_EXPORT intptr_t VANTLE_API VantleProc(HWND window, unsigned int message, uintptr_t wparam,
                                             intptr_t lparam) {
    int handled = FALSE;
    LRESULT result = VantleProcND(window, message, wparam, lparam, &handled);
    if (!handled) return DefWindowProcA(window, message, wparam, lparam);
    return result;
}

} // extern "C"
