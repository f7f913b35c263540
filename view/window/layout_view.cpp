// The window view: construction and destruction, and the view operations that need its window
// (geometry, repainting, capture, focus leaving the view, the element under the cursor).
#include "view/window/layout_view.h"

#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "net/html_request.h"
#include "platform/kernel32/kernel32.h"
#include "platform/ole32/ole32_drag.h"
#include "platform/user32/user32.h"
#include "view/clipboard/clipboard_data.h"
#include "view/drag_drop/drop_data_object.h"
#include "view/element_call_task.h"
#include "view/html_event.h"
#include "view/resource_requests.h"

namespace html {

layout_view::layout_view(HWND window_handle, bool rtl, layout_view* parent_view)
    : qrl::xview(parent_view, rtl, 0), window(window_handle) {
    init_media_vars();
    // Without OLE on the thread the window takes no drops, as on a system without it.
    if (window) (void)RegisterDragDrop(window, as_drop_target());
}

// After detach_from_window the handle is null and the drop target is not revoked a second time.
// The shutdown is called here, not left to a base destructor, because virtual calls made from this
// body still reach this class's overrides.
layout_view::~layout_view() {
    if (window) (void)RevokeDragDrop(window);
    closing = true;
    shutdown();
    stop();
}

// The steps run while the handle is still set, so the shutdown can use the window; clearing it
// afterwards makes a second call return at once.
void layout_view::detach_from_window() {
    if (!window) return;
    closing = true;
    shutdown();
    HWND gone = window;
    (void)RevokeDragDrop(gone);
    tool::handle<layout_view> entered;
    // The lookup tells whether the table held this window. Without that check, release() could
    // give up a reference the table never had.
    bool was_entered = view_table::find(gone, entered);
    view_table::remove(gone);
    window = nullptr;
    // The table's own reference goes; the caller still holds one.
    if (was_entered) release();
}

// Null data or data of another type fails the cast and gives -1, as does a view without a window.
// The call returns only when the system's modal drag loop has ended.
int layout_view::do_drag_drop(block* source, tool::resource* data, uint32_t allowed_effects) {
    auto* package = dynamic_cast<clipboard::data*>(data);
    if (!package || !window) return -1;
    // The view may lose its window in the loop; it stays alive until the drag has ended.
    tool::handle<tool::resource> keep(this);
    // The source element and the data object go when the drag ends, however it ends.
    struct drag_scope {
        drag_scope(layout_view& v, drop_data_object* o, block* source) : view(v), object(o) {
            object->AddRef();
            view.drag_source_element = source;
        }
        ~drag_scope() {
            view.drag_source_element = nullptr;
            object->Release();
        }
        layout_view& view;
        drop_data_object* object;
    };
    // The scope is declared after keep and so is destroyed before it: drag_source_element is
    // cleared while the view is certainly alive.
    drag_scope scope(*this, new drop_data_object(package), source);
    DWORD effect = DROPEFFECT_NONE;
    HRESULT result = DoDragDrop(scope.object, as_drop_source(), allowed_effects, &effect);
    // The effect is compared as a whole, so a drop that reports a link, or no effect, gives 0.
    // Results other than a drop or a cancel give -1.
    if (result == DRAGDROP_S_DROP) {
        if (effect == DROPEFFECT_COPY) return 1;
        if (effect == DROPEFFECT_MOVE) return 2;
        return 0;
    }
    return result == DRAGDROP_S_CANCEL ? 0 : -1;
}

bool layout_view::reserved_query(void* argument) {
    (void)argument;
    return false;
}

int layout_view::translate_message(MSG* message) {
    (void)message;
    return 0;
}

// A layered window gets a posted message without the area, so the rectangle is not passed on. For
// others the inclusive corners become the exclusive ones of RECT: (0, 0, 9, 9) invalidates 0 to
// 10, ten pixels each way. The background is not erased.
void layout_view::refresh_window_rect(HWND target, const gool::rect& area) {
    if (!target) return;
    if (GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_LAYERED) {
        (void)PostMessageA(target, window_messages().refresh, 0, 0);
        return;
    }
    RECT r{area.left, area.top, area.right + 1, area.bottom + 1};
    (void)InvalidateRect(target, &r, FALSE);
}

bool layout_view::notify_accessibility(block* element, event_behavior& e) {
    block* target = e.target.ptr();
    if (!target) return false;
    // The HANDLED bit is masked off so that an event some handler already consumed is still
    // announced. The method returns false on every path, so announcing never consumes the event.
    uint32_t code = e.code() & ~HANDLED;
    bool menu = target->tag == tag_menu;
    if (code == POPUP_READY) {
        block* shown = menu ? target : element;
        NotifyWinEvent(menu ? EVENT_SYSTEM_MENUPOPUPSTART : EVENT_OBJECT_SHOW,
                       window_of_element(shown), OBJID_WINDOW, CHILDID_SELF);
    } else if (code == POPUP_DISMISSED) {
        NotifyWinEvent(menu ? EVENT_SYSTEM_MENUPOPUPEND : EVENT_OBJECT_HIDE,
                       window_of_element(target), OBJID_WINDOW, CHILDID_SELF);
    } else if (code == MENU_ITEM_ACTIVE) {
        NotifyWinEvent(EVENT_OBJECT_FOCUS, window_of_element(target), OBJID_WINDOW, 0x7FFFFFFF);
    }
    return false;
}

// A null element, no hosting element and a host whose handle is null all fall back to the view's
// window, so the result is null only when that is null too.
HWND layout_view::window_of_element(block* element) {
    block* host = element ? element->nearest_window_element(true) : nullptr;
    HWND hosted = host ? host->get_hwnd() : nullptr;
    return hosted ? hosted : window;
}

bool layout_view::on_event(view* v, block* element, event_behavior& e) {
    (void)v;
    return notify_accessibility(element, e);
}

// --- Geometry. ---

gool::point layout_view::origin_in_window() {
    return gool::point(0, 0);
}

gool::point layout_view::origin_on_screen() {
    POINT p{0, 0};
    if (window) (void)MapWindowPoints(window, nullptr, &p, 1);
    return gool::point(p.x, p.y);
}

gool::point layout_view::cursor_pos() {
    POINT p{0, 0};
    // Without a window, or when the system will not give the cursor position, the last recorded
    // client position stands in.
    if (!window || !GetCursorPos(&p)) return last_client_mouse;
    (void)ScreenToClient(window, &p);
    return gool::point(p.x, p.y);
}

// The point p counts only when GetCursorPos fails; otherwise the live cursor position is used.
// Another window covering the spot gives null unless it belongs to this thread and its root
// element lies inside this document.
block* layout_view::element_under_cursor(const gool::point& p) {
    if (!window || !doc) return nullptr;
    POINT screen{0, 0};
    if (!GetCursorPos(&screen)) return find_element_at(p);
    HWND under = WindowFromPoint(screen);
    block* candidate = nullptr;
    if (under == window)
        candidate = doc.ptr();
    else if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId())
        candidate = root_element_of_window_same_thread(under);
    if (!candidate || !candidate->is_inside(doc.ptr(), true)) return nullptr;
    POINT client = screen;
    (void)ScreenToClient(window, &client);
    return find_element_at(gool::point(client.x, client.y));
}

// Besides answering, this stores client_width and client_height. The corners are inclusive: 800 by
// 600 gives (0, 0, 799, 599), and no window gives (0, 0, -1, -1), which is empty.
gool::rect layout_view::client_rect() {
    RECT r{0, 0, 0, 0};
    if (window) (void)GetClientRect(window, &r);
    client_width = r.right - r.left;
    client_height = r.bottom - r.top;
    return gool::rect(0, 0, client_width - 1, client_height - 1);
}

// Grows a client rectangle to the window rectangle its styles need, without room for a menu. The
// corners turn exclusive for the call and inclusive again after it; on failure r is unchanged.
void layout_view::adjust_window_rect(gool::rect& r) {
    if (!window) return;
    RECT w{r.left, r.top, r.right + 1, r.bottom + 1};
    DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
    DWORD ex_style = DWORD(GetWindowLongA(window, GWL_EXSTYLE));
    if (!AdjustWindowRectEx(&w, style, FALSE, ex_style)) return;
    r = gool::rect(w.left, w.top, w.right - 1, w.bottom - 1);
}

void layout_view::move_window(const gool::rect& r) {
    if (!window) return;
    (void)MoveWindow(window, r.left, r.top, r.width(), r.height(), TRUE);
}

// --- Repainting. ---

void layout_view::refresh_all() {
    if (window && (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        (void)PostMessageA(window, window_messages().refresh, 0, 0);
        return;
    }
    view::refresh_all();
}

gool::size layout_view::window_size() {
    RECT r{0, 0, 0, 0};
    if (window) (void)GetWindowRect(window, &r);
    return gool::size(r.right - r.left, r.bottom - r.top);
}

int layout_view::screen_width() {
    // SM_CXFULLSCREEN is the client width of a full-screen window on the primary monitor, not the
    // monitor's pixel width; the height below is measured the same way.
    return GetSystemMetrics(SM_CXFULLSCREEN);
}

int layout_view::screen_height() {
    return GetSystemMetrics(SM_CYFULLSCREEN);
}

// This is the corner of the client area, whereas window_position gives the outer corner, frame
// included. Both use the window that shows the document, which may not be the view's own.
gool::point layout_view::document_origin_on_screen() {
    if (!doc) return gool::point(0, 0);
    HWND shown = window_of_element(doc.ptr());
    POINT p{0, 0};
    if (shown) (void)ClientToScreen(shown, &p);
    return gool::point(p.x, p.y);
}

gool::point layout_view::window_position() {
    if (!doc) return gool::point(0, 0);
    HWND shown = window_of_element(doc.ptr());
    RECT r{0, 0, 0, 0};
    if (shown) (void)GetWindowRect(shown, &r);
    return gool::point(r.left, r.top);
}

void layout_view::refresh() {
    refresh_window_rect(window, client_rect());
}

void layout_view::refresh_rect(const gool::rect& area) {
    if (area.is_empty()) return;
    refresh_window_rect(window, area);
}

void layout_view::invalidate(const gool::rect& area) {
    refresh_rect(area);
}

void layout_view::update_now() {
    view::update_now();
    // UpdateWindow sends WM_PAINT synchronously, so it is skipped while a paint is running to
    // avoid painting inside a paint.
    if (window && paint_depth.load() == 0) (void)UpdateWindow(window);
}

void layout_view::update_window_now() {
    if (!window || paint_depth.load() != 0 || !doc) return;
    // The handles keep the hosting elements alive while the synchronous paints run. Each window
    // handle is read just before use, and the view's own window is painted last.
    tool::array<tool::handle<block>> hosts;
    doc->elements_with_windows(hosts);
    for (int i = hosts.size() - 1; i >= 0; --i) {
        block* host = hosts[i].ptr();
        if (host == doc.ptr()) continue;
        if (HWND hosted = host->get_hwnd()) (void)UpdateWindow(hosted);
    }
    (void)UpdateWindow(window);
}

// --- Capture, focus and input. ---

void layout_view::set_capture(block* element) {
    if (window) {
        // The capture is released only if this window holds it, since ReleaseCapture would also
        // take it from another window of the thread.
        if (element)
            (void)SetCapture(window);
        else if (GetCapture() == window)
            (void)ReleaseCapture();
    }
    view::set_capture(element);
}

void layout_view::on_focus_changed(block* element, bool got) {
    (void)element;
    (void)got;
}

int layout_view::scrollbar_width() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

int layout_view::scrollbar_height() {
    return GetSystemMetrics(SM_CYHSCROLL);
}

bool layout_view::focus_leaves_view(bool forward) {
    if (!window) return false;
    HWND owner = GetParent(window);
    if (!owner || !IsWindowEnabled(owner)) return false;
    // The owner is first asked with the engine's own message; only without the expected answer
    // does the standard dialog message follow. WM_NEXTDLGCTL takes 0 for the next control and
    // nonzero for the previous, the reverse of the first message. Success is judged by whether the
    // focus really left this window.
    LRESULT answer = SendMessageA(owner, window_messages().transfer_focus, forward ? 1 : 0,
                                  reinterpret_cast<LPARAM>(window));
    if (answer == whois_answer) return GetFocus() != window;
    if (SendMessageA(owner, WM_NEXTDLGCTL, forward ? 0 : 1, 0) != 0) return false;
    return GetFocus() != window;
}

// --- What every view must answer. ---

style_set* layout_view::style_set_of(block* element) {
    (void)element;
    return nullptr;
}

bool layout_view::post_call(block* element, element_delegate* call) {
    (void)element;
    return post_element_call(*this, call);
}

bool layout_view::request_data(pump::request& request) {
    // A document the request's requester may not load from gets no rewriting or archive bytes.
    const bool resolved = !refused_to_requester(request) && resolve_script_request(request);
    // Loading runs only when the script step did not resolve the request, and asynchronously
    // unless the request is synchronous. If it fails, the host hears no data-loaded notification;
    // a resolved request skips loading but is still announced.
    if (!resolved && !load_data(request, !request.synchronous)) return false;
    (void)announce_data_loaded(request);
    return true;
}

void layout_view::on_requests_complete(document* d) {
    post_document_complete(d);
}

void layout_view::on_document_windows_detached(document* d) {
    (void)d;
}

} // namespace html
