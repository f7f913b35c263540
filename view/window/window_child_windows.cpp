// The window view's work area on the monitor, the windows its elements host (placing, moving in
// deferred batches, destroying) and the system focus of hosted windows.
#include "view/window/layout_view.h"

#include "dom/html_document.h"
#include "platform/user32/user32.h"
#include "view/window/window_geometry.h"

namespace html {

namespace {

// Flags of every move of a hosted window: its z-order, its activation and its owner's z-order
// stay as they are.
constexpr UINT child_move_flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

bool has_visible_style(HWND w) {
    return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The window's rectangle in the client coordinates of another window (of the screen for null).
gool::rect window_rect_in(HWND w, HWND reference) {
    RECT r{0, 0, 0, 0};
    if (!GetWindowRect(w, &r)) return gool::rect(0, 0, -1, -1);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    (void)MapWindowPoints(nullptr, reference, corners, 2);
    return gool::rect::from_exclusive(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// True when the window or a window inside it has the keyboard focus.
bool holds_focus(HWND w) {
    HWND focus = GetFocus();
    return focus && (focus == w || IsChild(w, focus));
}

} // namespace

bool layout_view::work_area(block* element, gool::rect& out) {
    (void)element;
    out = monitor_rect_of_window(window);
    return true;
}

bool layout_view::fits_work_area(gool::rect& area, const gool::rect& anchor) {
    gool::point origin = origin_on_screen();
    gool::rect on_screen = area + origin;
    bool fitted = fit_rect_in_monitor_at(on_screen, anchor + origin);
    area = on_screen + gool::point(-origin.x, -origin.y);
    return fitted;
}

void layout_view::destroy_window(HWND child) {
    if (child) (void)DestroyWindow(child);
}

void layout_view::place_child_window(HWND child, const gool::rect& where, bool visible) {
    if (!child) return;
    if (has_visible_style(child) != visible) {
        if (!visible) {
            if (holds_focus(child) && window) (void)SetFocus(window);
            (void)ShowWindow(child, SW_HIDE);
            return;
        }
        (void)ShowWindow(child, SW_SHOWNA);
    }
    if (child_window_rect_in_parent(child) == where) return;
    (void)MoveWindow(child, where.left, where.top, where.width(), where.height(), TRUE);
}

bool layout_view::has_child_windows() {
    return window && GetWindow(window, GW_CHILD) != nullptr;
}

void layout_view::move_child_windows(block* element,
                                     const tool::array<tool::handle<block>>& hosts) {
    if (!element || hosts.is_empty()) return;
    if (element->content_size.width == 0 && element->content_size.height == 0) return;
    tool::handle<block> keep(element);
    HWND own = element->get_hwnd();

    int popups = 0, moved = 0;
    if (HDWP batch = BeginDeferWindowPos(hosts.size())) {
        for (const tool::handle<block>& e : hosts) {
            HWND hosted = e->get_hwnd();
            if (!hosted) continue;
            if (e->is_out_of_flow(this)) {
                ++popups;
                continue;
            }
            gool::rect target = e->content_rect_in_view(this);
            bool visible = e->is_visible_resolving(this);
            UINT flags = child_move_flags;
            if (has_visible_style(hosted) != visible)
                flags |= visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
            else if (window_rect_in(hosted, own) == target)
                continue;
            if (!visible && holds_focus(hosted) && window) (void)SetFocus(window);
            batch = DeferWindowPos(batch, hosted, nullptr, target.left, target.top, target.width(),
                                   target.height(), flags);
            if (!batch) break;
            ++moved;
        }
        if (batch) (void)EndDeferWindowPos(batch);
    }

    if (popups > 0) {
        if (HDWP batch = BeginDeferWindowPos(popups)) {
            for (const tool::handle<block>& e : hosts) {
                HWND hosted = e->get_hwnd();
                if (!hosted || !e->is_out_of_flow(this) || !e->is_visible_resolving(this)) continue;
                gool::rect target = e->visual_box_on_screen(this);
                if (window_rect_in(hosted, nullptr) == target) continue;
                batch = DeferWindowPos(batch, hosted, nullptr, target.left, target.top,
                                       target.width(), target.height(), child_move_flags);
                if (!batch) break;
            }
            if (batch) (void)EndDeferWindowPos(batch);
        }
    }

    if (moved > 0 && own && paint_depth.load() == 0) (void)UpdateWindow(own);
}

bool layout_view::set_focus_element(block* element, int reason, bool force) {
    // The composition belongs to the element it was typed into.
    if (ime.composing && window && element != focus_element.ptr())
        ime_complete_composition(ime, window);
    if (!force && element && element->get_hwnd() && element->parent &&
        !element->is_out_of_flow(this)) {
        focus_child_window(element->get_hwnd(), reason);
        return true;
    }
    if (!force && window && GetFocus() != window) {
        (void)SetFocus(window);
        (void)SetForegroundWindow(window);
    }
    return xview::set_focus_element(element, reason, force);
}

void layout_view::focus_child_window(HWND child, int reason) {
    if (!child || GetFocus() == child) return;
    if (reason == 2 || reason == 3) {
        LRESULT answer =
            SendMessageA(child, window_messages().transfer_focus, reason == 2 ? 1 : 0, 0);
        // The engine view in that window took the focus and goes on with its traversal there.
        if (answer == whois_answer) return;
    }
    (void)SetFocus(child);
}

} // namespace html
