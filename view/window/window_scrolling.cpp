// The window view's repaint of an element's area in the window that shows it, its scrolling of
// an element's content (by copying the pixels on the screen where that gives the same picture),
// the window's own scroll positions, and the immediate update of an element's window.
#include "view/window/layout_view.h"

#include "css/html_style.h"
#include "dom/html_document.h"
#include "graphics/gool_surface.h"
#include "platform/gdi32/gdi32.h"
#include "platform/user32/user32.h"
#include "view/window/window_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace html {

namespace {

// The smaller of the two overflow codes is set and hides or scrolls.
bool clips_content(block* e, view* v) {
    const rect_style& r = e->get_style(v)->rect;
    int32_t code = std::min(r.overflow_x, r.overflow_y);
    return code != UNDEFINED_INT && code >= overflow_hidden;
}

// An element whose window is a popup window of its own: the walks up from inside it end there,
// since the window itself clips what it shows.
bool shown_in_own_popup_window(block* e) {
    return e->get_hwnd() && (e->flags & sized_externally);
}

RECT exclusive(const gool::rect& r) {
    return RECT{r.left, r.top, r.right + 1, r.bottom + 1};
}

gool::rect inclusive(const RECT& r) {
    return gool::rect::from_exclusive(r.left, r.top, r.right, r.bottom);
}

// The parts of the client rectangle that the move leaves out: above, below, left and right of
// the area moved.
void uncovered_strips(const gool::rect& client, const gool::rect& moved, gool::rect (&out)[4]) {
    out[0] = gool::rect(client.left, client.top, client.right, moved.top - 1);
    out[1] = gool::rect(client.left, moved.bottom + 1, client.right, client.bottom);
    out[2] = gool::rect(client.left, client.top, moved.left - 1, client.bottom);
    out[3] = gool::rect(moved.right + 1, client.top, client.right, client.bottom);
}

// Drawing straight onto a window counts as painting: the view's paint depth is up and the
// surface is the one its elements measure on.
class direct_paint {
public:
    direct_paint(view& v, gool::surface* surface) : view_(v), saved_(v.paint_surface) {
        ++view_.paint_depth;
        view_.paint_surface = surface;
    }
    ~direct_paint() {
        view_.paint_surface = saved_;
        --view_.paint_depth;
    }
    direct_paint(const direct_paint&) = delete;
    direct_paint& operator=(const direct_paint&) = delete;

private:
    view& view_;
    gool::surface* saved_;
};

// Scrolls the content of an element that hosts no window of its own by copying the pixels of
// its window; false when it has to be repainted instead.
bool scroll_by_copying(layout_view& v, block* e, int dx, int dy) {
    gool::rect client = e->content_rect(&v);
    gool::rect box = e->border_box(&v);
    bool whole_repaint =
        std::abs(int64_t(dx)) >= client.width() || std::abs(int64_t(dy)) >= client.height();
    if (whole_repaint || !e->background_allows_blit() || v.layer_overlaps(e)) return false;
    if (v.paint_depth.load() != 0) return false;

    // The part of the element its clipping containers let show, in its own coordinates.
    gool::point at = e->position_in_view(&v);
    gool::rect visible = box;
    for (block* c = e->containing_block(&v); c; c = c->containing_block(&v)) {
        if (shown_in_own_popup_window(c) || !c->is_displayed_in(&v)) break;
        if (!clips_content(c, &v)) continue;
        gool::point there = c->position_in_view(&v);
        visible &= c->content_rect(&v) + gool::point(there.x - at.x, there.y - at.y);
    }
    gool::rect moved = box & client & visible;
    if (moved.is_empty()) return false;

    block* host = e->nearest_window_element(true);
    HWND target = host ? host->get_hwnd() : nullptr;
    // Nothing shows the element: there is nothing to repaint either.
    if (!target) return true;
    tool::handle<block> keep_host(host);
    v.ensure_layout();

    gool::point host_at = host->position_in_view(&v);
    gool::point origin = window_client_origin(host, &v);
    gool::point offset(at.x - host_at.x + origin.x, at.y - host_at.y + origin.y);
    moved = moved + offset;
    client = client + offset;
    visible = visible + offset;

    HDC dc = GetDC(target);
    if (!dc) return false;
    RECT scroll = exclusive(moved), clip = exclusive(client), update{0, 0, 0, 0};
    (void)ScrollDC(dc, dx, dy, &scroll, &clip, nullptr, &update);
    gool::rect uncovered = inclusive(update);
    {
        gool::surface surface(dc, false);
        {
            direct_paint painting(v, &surface);
            if (surface.push_clip(visible)) {
                e->draw_scrollbars(&v, surface, offset, dy != 0, dx != 0);
                (void)surface.pop_clip();
            }
            if (moved == client && !uncovered.is_empty() && surface.push_clip(uncovered)) {
                e->draw(&v, surface, offset);
                (void)surface.pop_clip();
            }
        }
        if (moved != client) {
            // Part of the client area is hidden or outside the box: what the copy uncovered
            // and what it did not move are painted again through the window.
            gool::rect strips[4];
            uncovered_strips(client, moved, strips);
            gool::point back(-origin.x, -origin.y);
            for (const gool::rect& r : {uncovered, strips[0], strips[1], strips[2], strips[3]}) {
                if (r.is_empty()) continue;
                v.invalidate_element(host, r + back);
                v.update_now(e);
            }
        }
    }
    (void)ReleaseDC(target, dc);
    (void)GdiFlush();
    return true;
}

} // namespace

void layout_view::invalidate_element(block* element, const gool::rect& area) {
    if (!element || element->get_view() != this || !element->is_displayed_in(this)) return;
    tool::handle<block> keep(element);
    gool::rect r = area + element->position_in_view(this);

    for (block* e = element; e; e = e->containing_block(this)) {
        if (shown_in_own_popup_window(e)) break;
        if (!e->is_displayed_in(this)) return;
        if (e != element && clips_content(e, this)) r &= e->view_rect(this);
        if (e->flags & flag_paints_beyond_box)
            r.unite(e->outer_visual_box(this) + e->position_in_view(this));
        if (r.is_empty()) return;
    }

    block* host = element;
    for (; !host->get_hwnd() && host->parent; host = host->parent)
        if (!host->is_displayed_in(this)) return;
    gool::point host_at = host->position_in_view(this);
    gool::point origin = window_client_origin(host, this);
    r = r + gool::point(origin.x - host_at.x, origin.y - host_at.y);

    if (HWND target = host->get_hwnd()) {
        RECT dirty = exclusive(r);
        (void)InvalidateRect(target, &dirty, FALSE);
        return;
    }
    refresh_rect(r);
}

void layout_view::scroll_window(int dx, int dy, block* element, int unused) {
    (void)unused;
    if (!element) return;
    tool::handle<block> keep(element);
    block* host = element->nearest_window_element(true);
    HWND target = host ? host->get_hwnd() : nullptr;

    if (HWND own = element->get_hwnd()) {
        // A scrolling element shown in a child window of its own.
        if (element->is_out_of_flow(this)) return;
        tool::array<tool::handle<block>> hosts;
        if (GetWindow(own, GW_CHILD)) window_hosts_inside(element, hosts);
        if (element->background_allows_blit())
            (void)ScrollWindowEx(own, dx, dy, nullptr, nullptr, nullptr, nullptr,
                                 SW_SCROLLCHILDREN | SW_INVALIDATE);
        else
            refresh_element(element);
        move_child_windows(element, hosts);
        update_now(element);
        return;
    }

    bool copying =
        target && !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_LAYERED) && !transparent_painting;
    if (copying && scroll_by_copying(*this, element, dx, dy)) return;
    refresh_element(element);
    update_now(element);
}

void layout_view::set_scroll_position(int x, int y) {
    win32::set_scroll_positions(window, x, y);
    update_child_windows();
}

void layout_view::update_now(block* element) {
    view::update_now();
    HWND target = nullptr;
    for (block* e = element; e && !target; e = e->parent)
        target = e->get_hwnd();
    if (!target) target = window;
    if (target && paint_depth.load() == 0) (void)UpdateWindow(target);
}

} // namespace html
