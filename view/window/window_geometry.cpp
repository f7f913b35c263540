// Monitor rectangles over the optional monitor functions, a window's client size, its scroll
// ranges and positions over the window's client rectangle and SetScrollInfo, and the live-window
// check of the element a window shows.
#include "view/window/window_geometry.h"

#include "core/tool_startup_tables.h"
#include "dom/html_element.h"
#include "platform/user32/user32_window.h"
#include "view/window/window_table.h"

namespace {

typedef HMONITOR(WINAPI* monitor_from_point_fn)(POINT, DWORD);
typedef HMONITOR(WINAPI* monitor_from_window_fn)(HWND, DWORD);
typedef BOOL(WINAPI* get_monitor_info_fn)(HMONITOR, LPMONITORINFO);

template <class F>
F bound(const win32::func_proxy& proxy) {
    // Nothing checks that F matches the function behind the proxy, so each caller must pair the
    // typedef with the entry of the same function.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(proxy.function));
}

// The monitor functions count as present only when MonitorFromPoint is.
bool monitor_functions_bound() {
    const win32::optional_functions& f = win32::optional();
    // All three are required together, so a caller that passed this test may call any of them
    // without a null check of its own.
    return f.MonitorFromPoint && f.MonitorFromWindow && f.GetMonitorInfoA;
}

gool::rect primary_work_area() {
    RECT r = {0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return gool::rect::from_exclusive(r.left, r.top, r.right, r.bottom);
}

// Call it only after monitor_functions_bound() answered true, since GetMonitorInfoA is called here
// unchecked. A null monitor or a failed query falls back to the primary work area.
gool::rect screen_of(HMONITOR monitor) {
    MONITORINFO info = {};
    // GetMonitorInfoA fails unless cbSize holds the structure's size.
    info.cbSize = sizeof(info);
    if (!monitor || !bound<get_monitor_info_fn>(win32::optional().GetMonitorInfoA)(monitor, &info))
        return primary_work_area();
    // rcMonitor is the whole monitor, taskbar included, whereas the fallback is the work area
    // without it.
    const RECT& m = info.rcMonitor;
    return gool::rect::from_exclusive(m.left, m.top, m.right, m.bottom);
}

// Changes r in place; true means that r already fitted and was left as it was.
bool fit_into_checked(gool::rect& r, const gool::rect& bounds) {
    gool::rect before = r;
    r.fit_into(bounds);
    return r == before;
}

} // namespace

gool::rect monitor_rect_of_window(HWND window) {
    if (!monitor_functions_bound()) return primary_work_area();
    return screen_of(bound<monitor_from_window_fn>(win32::optional().MonitorFromWindow)(
        window, MONITOR_DEFAULTTONEAREST));
}

gool::rect monitor_rect_at(const gool::rect& area) {
    if (!monitor_functions_bound()) return primary_work_area();
    // Halving the extent rather than the sum also works left of the primary monitor: -1920 to -1
    // gives -1920 + 959 = -961.
    POINT centre = {area.left + (area.right - area.left) / 2,
                    area.top + (area.bottom - area.top) / 2};
    return screen_of(bound<monitor_from_point_fn>(win32::optional().MonitorFromPoint)(
        centre, MONITOR_DEFAULTTONEAREST));
}

bool fit_rect_in_monitor_of_window(HWND window, gool::rect& r) {
    return fit_into_checked(r, monitor_rect_of_window(window));
}

bool fit_rect_in_monitor_at(gool::rect& r, const gool::rect& reference) {
    return fit_into_checked(r, monitor_rect_at(reference));
}

gool::rect child_window_rect_in_parent(HWND window) {
    RECT r = {0, 0, 0, 0};
    // With inclusive edges, a right and bottom of -1 make the rectangle empty.
    if (!window || !GetWindowRect(window, &r)) return gool::rect(0, 0, -1, -1);
    // For a popup GetParent would give the owner, so the style decides. A null parent leaves the
    // corners in screen coordinates.
    HWND parent = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    (void)MapWindowPoints(nullptr, parent, corners, 2);
    return gool::rect::from_exclusive(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

namespace win32 {

namespace {

gool::size client_rect_size(HWND window) {
    RECT r = {0, 0, 0, 0};
    if (!GetClientRect(window, &r)) return gool::size(0, 0);
    return gool::size(r.right - r.left, r.bottom - r.top);
}

// One bar of either direction: the page is the client extent along the bar.
bool set_scroll_range(HWND window, int bar, bool disable_no_scroll, gool::size& client, int minimum,
                      int maximum) {
    if (!window) return false;
    gool::size before = client_rect_size(window);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | (disable_no_scroll ? SIF_DISABLENOSCROLL : 0);
    BOOL redraw = TRUE;
    // A client area under 2 pixels either way, or one that could not be read, gets range, page and
    // position all zero from the cleared structure, without a redraw.
    if (before.width < 2 || before.height < 2) {
        info.fMask |= SIF_POS;
        redraw = FALSE;
    } else {
        info.nMin = minimum;
        info.nMax = maximum;
        // The page limits the travel: with a range of 0 to 999 and a client height of 400, the
        // last position is 999 - 400 + 1 = 600.
        info.nPage = UINT(bar == SB_HORZ ? before.width : before.height);
    }
    SetScrollInfo(window, bar, &info, redraw);
    // Setting the range can show or hide the bar and so resize the client area, hence the second
    // measurement.
    client = client_rect_size(window);
    // A horizontal bar costs height and a vertical one width. True tells the caller that the size
    // it laid out for no longer holds.
    return bar == SB_HORZ ? client.height != before.height : client.width != before.width;
}

} // namespace

gool::size client_size(HWND window, int default_width, int default_height) {
    if (!window) return gool::size(0, 0);
    gool::size size = client_rect_size(window);
    // One zero extent replaces both: 300 by 0 yields the default width too. A null window gets 0
    // by 0, not the defaults.
    if (size.width == 0 || size.height == 0) return gool::size(default_width, default_height);
    return size;
}

bool set_horizontal_scroll_range(HWND window, bool disable_no_scroll, gool::size& client,
                                 int minimum, int maximum) {
    return set_scroll_range(window, SB_HORZ, disable_no_scroll, client, minimum, maximum);
}

bool set_vertical_scroll_range(HWND window, bool disable_no_scroll, gool::size& client, int minimum,
                               int maximum) {
    return set_scroll_range(window, SB_VERT, disable_no_scroll, client, minimum, maximum);
}

namespace {

void set_scroll_position(HWND window, int bar, int position) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = position;
    // The system clamps the position to the current range and page, so the range has to be set
    // first.
    SetScrollInfo(window, bar, &info, TRUE);
}

int scroll_position(HWND window, int bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    // A window without that scroll bar makes the query fail and reads as position 0.
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

} // namespace

void set_scroll_positions(HWND window, int x, int y) {
    if (!window) return;
    set_scroll_position(window, SB_VERT, y);
    set_scroll_position(window, SB_HORZ, x);
}

gool::point get_scroll_positions(HWND window) {
    if (!window) return gool::point(0, 0);
    return gool::point(scroll_position(window, SB_HORZ), scroll_position(window, SB_VERT));
}

void reset_scroll_bars(HWND window) {
    if (!window) return;
    set_scroll_positions(window, 0, 0);
    for (int bar : {SB_VERT, SB_HORZ}) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        // The zeroed structure sets the range to 0 to 0, and without SIF_DISABLENOSCROLL this
        // hides the bar instead of greying it.
        info.fMask = SIF_RANGE | SIF_PAGE;
        SetScrollInfo(window, bar, &info, TRUE);
    }
}

} // namespace win32

namespace html {

gool::point window_client_origin(block* host, view* v) {
    if (!host || !host->is_out_of_flow(v)) return gool::point(0, 0);
    return gool::point(host->near_frame_horizontal(), host->near_frame_vertical());
}

block* root_element_of_window_if_alive(HWND window) {
    // IsWindow turns away handles of destroyed windows before the lookup uses them.
    if (!window || !IsWindow(window)) return nullptr;
    return root_element_of_window_same_thread(window);
}

} // namespace html
