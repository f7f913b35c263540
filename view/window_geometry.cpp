// A window's client size and its scroll ranges, over the window's client rectangle and
// SetScrollInfo.
#include "view/window_geometry.h"

#include "platform/user32_window.h"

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
    if (before.width < 2 || before.height < 2) {
        info.fMask |= SIF_POS;
        redraw = FALSE;
    } else {
        info.nMin = minimum;
        info.nMax = maximum;
        info.nPage = UINT(bar == SB_HORZ ? before.width : before.height);
    }
    SetScrollInfo(window, bar, &info, redraw);
    client = client_rect_size(window);
    return bar == SB_HORZ ? client.height != before.height : client.width != before.width;
}

} // namespace

gool::size client_size(HWND window, int default_width, int default_height) {
    if (!window) return gool::size(0, 0);
    gool::size size = client_rect_size(window);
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

} // namespace win32
