// The paint road of the window view: WM_PAINT in its modes (buffered, transparent, composited),
// the back buffer, the parent's background under a see-through document, WM_PRINTCLIENT, the
// themed client edge, control colours and the theme change.
#include "view/window/layout_view.h"

#include "core/tool_startup_tables.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "graphics/image_surfaces.h"
#include "graphics/system_colors.h"
#include "graphics/theme/theme.h"
#include "graphics/theme/theme_forms.h"
#include "platform/gdi32/gdi32_region.h"
#include "platform/ole32/uxtheme.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_paint.h"
#include "view/window/window_popups.h"

#include <atomic>

namespace html {

namespace {

// The window of the last WM_PAINT that reached a view.
std::atomic<HWND> paint_window{nullptr};

// The brush answered to WM_CTLCOLOR messages, replaced on each.
HBRUSH control_brush = nullptr;

bool rect_is_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The exclusive rectangle as the inclusive one surfaces take.
gool::rect inclusive(const RECT& r) {
    return gool::rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

} // namespace

HWND layout_view::current_paint_window() {
    return paint_window.load();
}

void layout_view::paint_failure(HWND window) {
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc)
        DrawTextA(dc, "Engine initialization failure", -1, &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &ps);
}

bool layout_view::paint_buffer::begin(HWND target) {
    window = target;
    BeginPaint(window, &ps);
    area = ps.rcPaint;
    if (rect_is_empty(area) || !ps.hdc) return false;
    memory_dc = CreateCompatibleDC(ps.hdc);
    if (!memory_dc) return false;
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    LPtoDP(ps.hdc, corners, 2);
    bitmap =
        CreateCompatibleBitmap(ps.hdc, corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    if (!bitmap) {
        DeleteDC(memory_dc);
        memory_dc = nullptr;
        return false;
    }
    old_bitmap = SelectObject(memory_dc, bitmap);
    old_font = SelectObject(memory_dc, GetStockObject(DEFAULT_GUI_FONT));
    SetMapMode(memory_dc, GetMapMode(ps.hdc));
    ::SIZE extent{1, 1};
    GetWindowExtEx(ps.hdc, &extent);
    SetWindowExtEx(memory_dc, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(ps.hdc, &extent);
    SetViewportExtEx(memory_dc, extent.cx, extent.cy, nullptr);
    DPtoLP(ps.hdc, corners, 2);
    area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    SetViewportOrgEx(memory_dc, -area.left, -area.top, nullptr);
    FillRect(memory_dc, &area, HBRUSH(GetStockObject(WHITE_BRUSH)));
    return true;
}

void layout_view::paint_buffer::end() {
    if (memory_dc && !rect_is_empty(area)) {
        SetViewportOrgEx(memory_dc, 0, 0, nullptr);
        SetWindowOrgEx(memory_dc, area.left, area.top, nullptr);
        BitBlt(ps.hdc, area.left, area.top, area.right - area.left, area.bottom - area.top,
               memory_dc, area.left, area.top, SRCCOPY);
    }
    if (memory_dc) {
        SelectObject(memory_dc, old_font);
        SelectObject(memory_dc, old_bitmap);
        DeleteObject(bitmap);
        DeleteDC(memory_dc);
        memory_dc = nullptr;
        bitmap = nullptr;
    }
    EndPaint(window, &ps);
}

LRESULT layout_view::on_paint_message(BOOL& handled) {
    paint_window.store(window);
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    if (rect_is_empty(client)) {
        // The default processing validates it.
        handled = FALSE;
        return 0;
    }
    LONG extended = GetWindowLongA(window, GWL_EXSTYLE);
    PAINTSTRUCT ps;
    if (redraw_off || layout_suspensions.load() != 0) {
        // Nothing is drawn while a document loads or redraw is off.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    if (transparent_painting) {
        paint_transparent();
        return 0;
    }
    if (extended & WS_EX_COMPOSITED) {
        HDC dc = BeginPaint(window, &ps);
        if (dc && !rect_is_empty(ps.rcPaint)) {
            gool::surface surface(dc, false);
            if (needs_parent_background()) paint_parent_background(window, dc);
            paint(surface, inclusive(ps.rcPaint));
        }
        EndPaint(window, &ps);
        return 0;
    }
    if (extended & WS_EX_LAYERED) {
        // A layered window without attributes of its own is painted with per-pixel alpha.
        const win32::func_proxy& attributes = win32::optional().GetLayeredWindowAttributes;
        DWORD flags = 0;
        auto get_attributes = reinterpret_cast<decltype(&GetLayeredWindowAttributes)>(
            reinterpret_cast<void (*)()>(attributes.function));
        if (!attributes || !get_attributes(window, nullptr, nullptr, &flags) || flags == 0) {
            RECT update{0, 0, 0, 0};
            GetUpdateRect(window, &update, FALSE);
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            if (!rect_is_empty(update)) (void)update_layered_view_window(window, inclusive(update));
            return 0;
        }
    }
    paint_buffer buffer;
    if (buffer.begin(window)) {
        gool::surface surface(buffer.memory_dc, true);
        if (needs_parent_background()) paint_parent_background(window, buffer.memory_dc);
        paint(surface, inclusive(buffer.area));
    }
    buffer.end();
    return 0;
}

void layout_view::paint_transparent() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const RECT& area = ps.rcPaint;
    if (dc && !rect_is_empty(area)) {
        tool::handle<gool::dib32> picture(
            new gool::dib32(area.right - area.left, area.bottom - area.top));
        if (picture->is_valid()) {
            // Grey with full transparency: what the document leaves unpainted ends as four
            // zero bytes once premultiplied.
            picture->clear(0xFF808080u);
            {
                gool::bitmap_surface surface(picture.ptr(), true);
                surface.set_origin(area.left, area.top);
                paint_element(surface, gool::rect(0, 0, client_width - 1, client_height - 1),
                              doc.ptr());
            }
            gool::premultiply(*picture);
            HDC memory = CreateCompatibleDC(dc);
            if (memory) {
                HGDIOBJ old = SelectObject(memory, picture->bitmap);
                BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
            }
        }
    }
    EndPaint(window, &ps);
}

void layout_view::print_client(HDC dc) {
    gool::surface surface(dc, false);
    paint(surface, gool::rect(0, 0, client_width - 1, client_height - 1));
}

bool layout_view::needs_parent_background() {
    block* root = root_element();
    if (!root) return true;
    return is_see_through(this, root);
}

void layout_view::paint_parent_background(HWND target, HDC dc) {
    HWND parent = GetParent(target);
    if (!parent) return;
    POINT origin{0, 0};
    MapWindowPoints(target, parent, &origin, 1);
    int saved = SaveDC(dc);
    // Parent coordinates land on this window's pixels. (A mirrored parent would need a mirrored
    // device context, which this platform does not have; its x origin is still mirrored.)
    if (GetWindowLongA(parent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) {
        RECT own{0, 0, 0, 0};
        GetWindowRect(target, &own);
        origin.x -= own.right - own.left;
    }
    OffsetViewportOrgEx(dc, -origin.x, -origin.y, nullptr);
    if (SendMessageA(parent, WM_ERASEBKGND, WPARAM(dc), 0) == 0)
        SendMessageA(parent, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
    RestoreDC(dc, saved);
}

LRESULT layout_view::paint_client_edge(HRGN update) {
    HTHEME edit = gool::theme_handle(gool::theme_edit);
    if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD) || !edit) return 1;
    HDC dc = GetWindowDC(window);
    if (!dc) return 1;
    RECT placed{0, 0, 0, 0};
    GetWindowRect(window, &placed);
    RECT outer{0, 0, placed.right - placed.left, placed.bottom - placed.top};
    int edge_x = GetSystemMetrics(SM_CXEDGE);
    int edge_y = GetSystemMetrics(SM_CYEDGE);
    RECT inner{outer.left + edge_x, outer.top + edge_y, outer.right - edge_x,
               outer.bottom - edge_y};
    // The region for the rest of the frame is in screen coordinates, as WM_NCPAINT's own.
    RECT inner_on_screen{placed.left + edge_x, placed.top + edge_y, placed.right - edge_x,
                         placed.bottom - edge_y};
    HRGN inner_region = CreateRectRgnIndirect(&inner_on_screen);
    if (update && HANDLE(update) != HANDLE(1))
        CombineRgn(inner_region, inner_region, update, RGN_AND);
    // The edge bands only: the theme background drawn cut to each band leaves the inside.
    RECT bands[4] = {{outer.left, outer.top, outer.right, inner.top},
                     {outer.left, inner.bottom, outer.right, outer.bottom},
                     {outer.left, inner.top, inner.left, inner.bottom},
                     {inner.right, inner.top, outer.right, inner.bottom}};
    gool::uxtheme_binding& functions = gool::uxtheme_functions();
    for (const RECT& band : bands)
        if (functions.draw_theme_background)
            functions.draw_theme_background(edit, dc, 1, 1, &outer, &band);
    int border = 0;
    if (!functions.get_theme_int || functions.get_theme_int(edit, 1, 1, 1201, &border) != S_OK)
        border = GetSystemMetrics(SM_CYBORDER);
    if (border < edge_x) {
        HBRUSH background = HBRUSH(UINT_PTR(GetClassLongA(window, GCL_HBRBACKGROUND)));
        RECT gaps[4] = {
            {outer.left + border, outer.top + border, outer.right - border, inner.top},
            {outer.left + border, inner.bottom, outer.right - border, outer.bottom - border},
            {outer.left + border, inner.top, inner.left, inner.bottom},
            {inner.right, inner.top, outer.right - border, inner.bottom}};
        if (background)
            for (const RECT& gap : gaps)
                FillRect(dc, &gap, background);
    }
    LRESULT result = DefWindowProcA(window, WM_NCPAINT, WPARAM(inner_region), 0);
    DeleteObject(inner_region);
    ReleaseDC(window, dc);
    return result;
}

LRESULT layout_view::on_ctl_color(HDC dc, HWND child, BOOL& handled) {
    block* widget = widget_of_window(child);
    if (!widget) {
        handled = FALSE;
        return 0;
    }
    tool::handle<style> s = widget->get_style(this);
    uint32_t text = s ? s->chars.color : gool::no_color;
    if (text == gool::no_color) text = 0;
    SetTextColor(dc, gool::resolve_color(text) & 0xFFFFFF);
    uint32_t background = s ? s->rect.background_corner_colors[0] : gool::no_color;
    COLORREF fill = gool::color_is_transparent(background)
                        ? GetSysColor(COLOR_WINDOW)
                        : COLORREF(gool::resolve_color(background) & 0xFFFFFF);
    SetBkColor(dc, fill);
    if (control_brush) DeleteObject(control_brush);
    control_brush = CreateSolidBrush(fill);
    return LRESULT(control_brush);
}

void layout_view::on_theme_changed() {
    gool::theme::instance(false, true);
    gool::theme::instance(true);
    if (!doc) return;
    doc->invalidate_style(true);
    restyle_all();
    update_now();
}

} // namespace html
