// Modal dialogs: show_modal with its modal loop, the dialog class's window procedure and its
// close handler; and the close request by which a view asks its own window to close.
#include "view/window/window_dialog.h"

#include "api/include/vantle_window.h"
#include "core/tool_startup.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_paint.h"
#include "view/ext_ctl.h"
#include "view/view_operations.h"
#include "view/window/layout_view.h"
#include "view/window/window_classes.h"
#include "view/window/window_geometry.h"

#include <mutex>
#include <type_traits>

static_assert(std::is_same<vantle::dialog_params::event_proc, VantleElementProc>::value,
              "the dialog's event handler is a native event handler");

namespace vantle {

namespace {

using window_scope = std::lock_guard<html::layout_view::window_lock>;

// Every event group.
constexpr uint32_t all_groups = 0xFFFF;

dialog_params* params_of(HWND window) {
    return reinterpret_cast<dialog_params*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Runs a view operation under the window lock; one that throws counts as failed, as it does
// when a host asks the window's exports for it.
template <class F>
bool under_window_lock(html::layout_view& v, F&& body) {
    try {
        window_scope guard(v.window_guard);
        return body();
    } catch (...) {
        return false;
    }
}

// The anchor point of the keypad's number (1 bottom-left ... 5 centre ... 9 top-right) on the
// inclusive rectangle.
gool::point anchor_of(const gool::rect& r, int number) {
    int column = (number - 1) % 3;
    int row = (number - 1) / 3;
    int x = column == 0 ? r.left : column == 1 ? r.left + (r.right - r.left) / 2 : r.right;
    int y = row == 0 ? r.bottom : row == 1 ? r.top + (r.bottom - r.top) / 2 : r.top;
    return gool::point(x, y);
}

// Moves the rectangle so that its anchor point of the number lies on the point.
void put_anchor_on(gool::rect& r, int number, const gool::point& target) {
    gool::point at = anchor_of(r, number);
    int dx = target.x - at.x, dy = target.y - at.y;
    r = gool::rect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

gool::rect inclusive(const RECT& r) {
    return gool::rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

void place_by_code(HWND window, int position, int x, int y, gool::rect& r) {
    if (position >= -9 && position <= -1) {
        RECT owner_rect{0, 0, 0, 0};
        if (GetWindowRect(GetWindow(window, GW_OWNER), &owner_rect))
            put_anchor_on(r, -position, anchor_of(inclusive(owner_rect), -position));
    } else if (position >= 1 && position <= 9) {
        put_anchor_on(r, position, gool::point(x, y));
    } else if (position == 0 || position > 9) {
        RECT desktop{0, 0, 0, 0};
        (void)GetClientRect(GetDesktopWindow(), &desktop);
        put_anchor_on(r, 5, anchor_of(inclusive(desktop), 5));
    }
    // Below -9 no anchor matches: the client area's top-left corner stays at (x, y).
}

// The modal loop: the owner is disabled while the dialog window exists and is shown; WM_QUIT
// ends the loop and is posted again for the application's own loop.
void run_modal_loop(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner) {
        (void)UpdateWindow(owner);
        (void)EnableWindow(owner, FALSE);
    }
    MSG message;
    while (IsWindow(window) && IsWindowVisible(window)) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (!got) {
            if (owner) (void)EnableWindow(owner, TRUE);
            PostQuitMessage(int(message.wParam));
            return;
        }
        (void)TranslateMessage(&message);
        (void)DispatchMessageA(&message);
    }
    if (owner && IsWindow(owner) && !IsWindowEnabled(owner)) (void)EnableWindow(owner, TRUE);
}

// The window must not outlive the record on show_modal's stack: whatever ends show_modal (the
// loop left on WM_QUIT, a document without a root, an exception), a dialog window still there
// loses its record and is destroyed, and its owner is enabled again.
class window_end_guard {
public:
    explicit window_end_guard(HWND window) : window_(window) {}
    window_end_guard(const window_end_guard&) = delete;
    window_end_guard& operator=(const window_end_guard&) = delete;
    ~window_end_guard() {
        if (!IsWindow(window_)) return;
        HWND owner = GetWindow(window_, GW_OWNER);
        (void)SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        (void)DestroyWindow(window_);
        if (owner && IsWindow(owner) && !IsWindowEnabled(owner)) (void)EnableWindow(owner, TRUE);
    }

private:
    HWND window_;
};

// Clears the view's pointer to the record on show_modal's stack when show_modal returns.
class record_release {
public:
    explicit record_release(html::layout_view& v) : view_(v) {}
    record_release(const record_release&) = delete;
    record_release& operator=(const record_release&) = delete;
    ~record_release() { view_.dialog_record = nullptr; }

private:
    html::layout_view& view_;
};

// WM_CLOSE of a dialog window: the close request's code makes the result 1; while loading the
// window is only marked dead (show_modal destroys it instead of showing it); otherwise the
// owner is enabled, the window destroyed and the owner activated. A dialog window without a
// record closes as any window.
void on_dialog_close(HWND window, LPARAM lParam) {
    dialog_params* p = params_of(window);
    if (!p) {
        (void)DestroyWindow(window);
        return;
    }
    if (lParam == html::layout_view::close_request_code) p->result = 1;
    if (p->loading) {
        p->alive = 0;
        return;
    }
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner) (void)EnableWindow(owner, TRUE);
    (void)DestroyWindow(window);
    if (owner) (void)SetActiveWindow(owner);
}

} // namespace

uint8_t dialog::show_modal(HWND owner, int position, DWORD style, DWORD extended_style,
                           dialog* handler_tag, const void* source, uint32_t source_length,
                           const tool::ustring& base_url, html::view* creating_view, int x, int y) {
    dialog_params params;
    params.x = x;
    params.y = y;
    params.position = position;
    if (handler_tag) {
        params.handler = &dialog::event_handler;
        params.handler_tag = handler_tag;
    }
    params.source = source;
    params.source_length = source_length;
    params.base_url = base_url;
    params.creating_view = creating_view;
    html::register_narrow_classes();

    HWND window = CreateWindowExW(extended_style | WS_EX_DLGMODALFRAME, u"VANTLE-DIALOG-W", nullptr,
                                  (style & ~DWORD(WS_VISIBLE)) | WS_CAPTION, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                  tool::startup::engine_module(), &params);
    if (!window) return params.result;
    window_end_guard end_guard(window);
    (void)SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&params));

    tool::handle<html::layout_view> v;
    if (!html::layout_view::from_hwnd(window, v)) return params.result;
    tool::handle<html::layout_view> owner_view;
    if (owner && html::layout_view::from_hwnd(owner, owner_view)) {
        // The host sees the dialog's data requests as its own window's.
        window_scope guard(v->window_guard);
        v->callback = owner_view->callback;
    }
    params.alive = 1;
    html::layout_view::set_view_mode(window);
    html::layout_view::set_dialog_record(window, &params);
    // The view may outlive the window (a reference held elsewhere): it lets go of the record
    // when show_modal returns.
    record_release release_record(*v);
    if (creating_view) v->parent = creating_view;

    (void)under_window_lock(*v, [&] {
        if (source_length > 0)
            return api::load_html_bytes(*v, tool::string(base_url),
                                        static_cast<const uint8_t*>(source), source_length);
        if (v->doc) v->close_popups_within(v->doc.ptr());
        const char16_t* location = static_cast<const char16_t*>(source);
        return api::load_location(*v, location ? tool::ustring(location) : tool::ustring());
    });
    if (!IsWindow(window) || !params.alive) return params.result;

    tool::handle<html::block> root;
    (void)under_window_lock(*v, [&] {
        root = v->doc.ptr();
        return true;
    });
    if (!root) return params.result;
    tool::handle<html::block> title(html::select_first(root.ptr(), html::wchars(u"title", 5)));
    if (title) {
        tool::ustring text;
        title->get_text(text);
        (void)SetWindowTextW(window, text.c_str());
    }
    if (params.handler)
        (void)under_window_lock(*v, [&] {
            v->append_view_handler(
                html::ext_ctl::ext_ctl_for_callback(params.handler, params.handler_tag, all_groups)
                    .ptr());
            return true;
        });

    int width = 0;
    (void)under_window_lock(*v, [&] {
        width = api::document_min_width(*v);
        return true;
    });
    int height = 0;
    (void)under_window_lock(*v, [&] {
        height = api::document_height_for_width(*v, width);
        return true;
    });
    RECT frame{x, y, x + width - 1, y + height - 1};
    (void)AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(window, GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
    gool::rect r(frame.left, frame.top, frame.right, frame.bottom);
    place_by_code(window, position, x, y, r);
    (void)fit_rect_in_monitor_of_window(window, r);
    (void)SetWindowPos(window, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER);

    (void)SetFocus(window);
    (void)PostMessageA(window, WM_USER, 0, 0);
    params.loading = 0;
    (void)ShowWindow(window, SW_SHOW);
    run_modal_loop(window);
    return params.result;
}

uint8_t dialog::show(const void* source, uint32_t source_length, const tool::ustring& base_url,
                     html::view* creating_view) {
    return show_modal(owner, position, style, extended_style, this, source, source_length, base_url,
                      creating_view, x, y);
}

int dialog::on_event(VantleElement_* element, unsigned int group, void* params) {
    (void)element;
    (void)group;
    (void)params;
    return 0;
}

int dialog::event_handler(void* tag, VantleElement_* element, unsigned int group, void* params) {
    return tag ? static_cast<dialog*>(tag)->on_event(element, group, params) : 0;
}

} // namespace vantle

namespace html {

bool layout_view::request_close() {
    if (!doc) return false;
    HWND target = doc->get_hwnd();
    if (!target) return false;
    // The close may destroy the window and so take the table's reference on the view.
    tool::handle<layout_view> self(this);
    bool top_level = !(GetWindowLongA(target, GWL_STYLE) & WS_CHILD);
    LRESULT reply = 0;
    if (top_level) {
        close_refused = false;
        reply = SendMessageA(target, WM_CLOSE, 0, close_request_code);
        // The document's own close handler may refuse too: the window then stays.
        if (reply == close_refused_reply || close_refused) return false;
    }
    close_requested = true;
    return top_level && reply == 0;
}

void layout_view::destroy_if_close_requested(HWND window) {
    tool::handle<layout_view> v;
    if (!from_hwnd(window, v) || !v->close_requested) return;
    std::lock_guard<window_lock> guard(v->window_guard);
    if (!v->doc) return;
    if (HWND shown = v->doc->get_hwnd()) (void)DestroyWindow(shown);
}

} // namespace html

VANTLE_EXPORT intptr_t VANTLE_API VantleDialogProc(HWND window, unsigned int message,
                                                   uintptr_t wparam, intptr_t lparam) {
    int handled = FALSE;
    intptr_t result = VantleProcND(window, message, wparam, lparam, &handled);
    if (handled) return result;
    switch (message) {
    case WM_DESTROY: {
        vantle::dialog_params* p = vantle::params_of(window);
        tool::handle<html::layout_view> v;
        if (p && p->handler && html::layout_view::from_hwnd(window, v))
            (void)vantle::under_window_lock(*v, [&] {
                tool::handle<html::ctl> h(html::ext_ctl::find_handler(v->view_handlers.ptr(),
                                                                      p->handler, p->handler_tag));
                if (h) v->remove_view_handler(h.ptr());
                return true;
            });
        return 0;
    }
    case WM_CLOSE:
        if (IsWindow(window)) vantle::on_dialog_close(window, lparam);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
