// Window geometry: the frame model, client areas through WM_NCCALCSIZE, SetWindowPos with the
// z-order and its bands, ShowWindow with the minimised and maximised states, deferred positions,
// coordinate mapping, placements, and the monitors with their work areas.
#include "platform/user32/user32_window.h"

#include "platform/user32/user32_records.h"

#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32.h"
#include "platform/x11/display_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace user32 {

namespace {

// SWP_ bits Windows uses inside WINDOWPOS only: the client area did not change size, or did
// not move.
constexpr UINT no_client_size = 0x0800;
constexpr UINT no_client_move = 0x1000;

int width_of(const RECT& r) {
    return r.right - r.left;
}
int height_of(const RECT& r) {
    return r.bottom - r.top;
}

} // namespace

// Gives the thickness of the frame on each side. The border styles exclude one another, with the
// thick frame first, while the client and static edges add to whichever border was chosen. Scroll
// bars are not counted; default_client takes them off itself.
RECT frame_insets(DWORD style, DWORD ex_style, bool menu) {
    int bx = 0, by = 0;
    if (style & WS_THICKFRAME) {
        bx = GetSystemMetrics(SM_CXFRAME);
        by = GetSystemMetrics(SM_CYFRAME);
    } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
        bx = GetSystemMetrics(SM_CXDLGFRAME);
        by = GetSystemMetrics(SM_CYDLGFRAME);
    } else if (style & WS_BORDER) {
        bx = GetSystemMetrics(SM_CXBORDER);
        by = GetSystemMetrics(SM_CYBORDER);
    }
    RECT r{bx, by, bx, by};
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Both must be set, or a window
    // with just a border would be given a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (menu) r.top += GetSystemMetrics(SM_CYMENU);
    int ex = 0, ey = 0;
    if (ex_style & WS_EX_CLIENTEDGE) {
        ex += GetSystemMetrics(SM_CXEDGE);
        ey += GetSystemMetrics(SM_CYEDGE);
    }
    if (ex_style & WS_EX_STATICEDGE) {
        ex += GetSystemMetrics(SM_CXBORDER);
        ey += GetSystemMetrics(SM_CYBORDER);
    }
    r.left += ex;
    r.right += ex;
    r.top += ey;
    r.bottom += ey;
    return r;
}

// The client rectangle the default frame leaves in a window rectangle (same coordinates).
RECT default_client(const window& w, const RECT& window_rect) {
    // A minimised window has an empty client area at its top left corner.
    if (w.style & WS_MINIMIZE)
        return RECT{window_rect.left, window_rect.top, window_rect.left, window_rect.top};
    RECT in = frame_insets(w.style, w.ex_style, false);
    RECT c{window_rect.left + in.left, window_rect.top + in.top, window_rect.right - in.right,
           window_rect.bottom - in.bottom};
    // A window smaller than its frame gets an empty client area, not an inverted one.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    // The bar takes room only if it fits, which keeps the width from going negative. If the bar
    // were 16 wide, a client 10 wide would stay at 10.
    if ((w.style & WS_VSCROLL) && width_of(c) >= GetSystemMetrics(SM_CXVSCROLL))
        c.right -= GetSystemMetrics(SM_CXVSCROLL);
    if ((w.style & WS_HSCROLL) && height_of(c) >= GetSystemMetrics(SM_CYHSCROLL))
        c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    return c;
}

namespace {

// Asks the window for its client area: the TRUE form of WM_NCCALCSIZE with the new and old
// rectangles (parent coordinates), or the FALSE form at creation.
bool calculate_client(HWND hwnd, const RECT* old_rect, const RECT* old_client, WINDOWPOS* pos) {
    RECT rect;
    {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) return false;
        // The rectangle is copied so that the lock can be released during WM_NCCALCSIZE, whose
        // handler may call back into these functions or destroy the window. That is why the window
        // is looked up again afterwards.
        rect = w->rect;
    }
    RECT client;
    if (old_rect) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = rect;
        params.rgrc[1] = *old_rect;
        params.rgrc[2] = *old_client;
        params.lppos = pos;
        SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        client = params.rgrc[0];
    } else {
        client = rect;
        SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    }
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) return false;
    // The answer is kept within the window.
    RECT c{client.left - w->rect.left, client.top - w->rect.top, client.right - w->rect.left,
           client.bottom - w->rect.top};
    int wide = width_of(w->rect), high = height_of(w->rect);
    // The left and top are limited first, so they can serve as lower bounds for right and bottom.
    // In a window 200 wide starting at 100, an answer of 104 to 310 becomes 4 to 210 and is stored
    // as 4 to 200.
    c.left = std::clamp<LONG>(c.left, 0, wide);
    c.top = std::clamp<LONG>(c.top, 0, high);
    c.right = std::clamp<LONG>(c.right, c.left, wide);
    c.bottom = std::clamp<LONG>(c.bottom, c.top, high);
    bool changed = c.left != w->client.left || c.top != w->client.top ||
                   c.right != w->client.right || c.bottom != w->client.bottom;
    // The client area is kept relative to the window's corner, so a plain move leaves it valid.
    w->client = c;
    return changed;
}

} // namespace

// Uses the FALSE form of WM_NCCALCSIZE, which carries just the one rectangle and no old positions.
bool recompute_client(HWND hwnd) {
    return calculate_client(hwnd, nullptr, nullptr, nullptr);
}

// --- Monitors --------------------------------------------------------------------------------

std::vector<host_monitor> monitors() {
    // Call with the lock held. Without a list from the host, one screen is made up from the
    // metrics, with 40 pixels kept off the bottom of the work area: a height of 768 leaves 728.
    // The list is therefore not empty and starts with the primary monitor, which callers rely on
    // when they take front() or index 0.
    desktop& d = state();
    if (!d.monitors.empty()) return d.monitors;
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    host_monitor m;
    m.monitor = RECT{0, 0, cx, cy};
    m.work = RECT{0, 0, cx, cy > 40 ? cy - 40 : cy};
    m.primary = true;
    return {m};
}

namespace {

// Counts the monitor layouts. It is part of each handle, so handles from before a change stop
// being accepted.
uint32_t monitor_epoch = 1;

// Packs 5 into the upper half, the epoch above the low byte and the index plus one in the low
// byte. In epoch 1 the first monitor is 0x500000101 and the second 0x500000102.
HMONITOR monitor_handle(size_t index) {
    return reinterpret_cast<HMONITOR>(uintptr_t(5) << 32 | uintptr_t(monitor_epoch) << 8 |
                                      (index + 1));
}

// Takes a handle apart again. It fails on a wrong upper half, an outdated epoch or a number
// outside 1 to count, and writes index only on success.
bool monitor_index(HMONITOR h, size_t count, size_t& index) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if ((v >> 32) != 5 || ((v >> 8) & 0xFFFFFF) != monitor_epoch) return false;
    size_t n = v & 0xFF;
    if (n == 0 || n > count) return false;
    index = n - 1;
    return true;
}

// The squared distance from a point to a rectangle, which is enough for comparing. Right and
// bottom are excluded, hence the + 1: for a monitor from 0 to 1024, x = 1024 is 1 away and x =
// 1023 is 0 away.
int64_t distance_to(const RECT& r, POINT p) {
    int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

HMONITOR monitor_for_rect(const RECT& r, DWORD flags) {
    std::vector<host_monitor> list = monitors();
    int64_t best_area = 0;
    // An index past the end stands for no overlap found yet.
    size_t best = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        RECT m = list[i].monitor;
        int64_t w = std::min(r.right, m.right) - std::max(r.left, m.left);
        int64_t h = std::min(r.bottom, m.bottom) - std::max(r.top, m.top);
        // The largest shared area wins and a tie keeps the earlier monitor. A rectangle with 100
        // columns on the first and 300 on the second, at equal height, belongs to the second.
        // Empty rectangles match nothing here.
        if (w > 0 && h > 0 && w * h > best_area) {
            best_area = w * h;
            best = i;
        }
    }
    if (best < list.size()) return monitor_handle(best);
    // The flags matter only when no monitor is touched. The primary is index 0; values other than
    // the primary and nearest flags give null.
    if (flags == MONITOR_DEFAULTTOPRIMARY) return monitor_handle(0);
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    POINT centre{r.left + width_of(r) / 2, r.top + height_of(r) / 2};
    int64_t nearest = INT64_MAX;
    for (size_t i = 0; i < list.size(); ++i) {
        int64_t d = distance_to(list[i].monitor, centre);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    return monitor_handle(best);
}

} // namespace

// The return value says whether the action is known here, and result says whether it worked. A
// known action with a missing or wrongly sized buffer breaks out of the switch, so it returns true
// with result FALSE and the last error set.
bool system_parameter(UINT action, UINT, void* value, BOOL& result) {
    switch (action) {
    case SPI_GETWORKAREA: {
        if (!value) break;
        guard g(lock());
        *static_cast<RECT*>(value) = monitors().front().work;
        result = TRUE;
        return true;
    }
    case SPI_GETWHEELSCROLLLINES:
        if (!value) break;
        *static_cast<UINT*>(value) = 3;
        result = TRUE;
        return true;
    case SPI_GETHIGHCONTRAST: {
        auto* hc = static_cast<HIGHCONTRASTW*>(value);
        // The caller must fill in cbSize beforehand; a different size is refused before the
        // structure is written.
        if (!hc || hc->cbSize != sizeof(HIGHCONTRASTW)) break;
        hc->dwFlags = 0;
        hc->lpszDefaultScheme = nullptr;
        result = TRUE;
        return true;
    }
    case SPI_GETSCREENREADER:
        if (!value) break;
        *static_cast<BOOL*>(value) = FALSE;
        result = TRUE;
        return true;
    default:
        return false;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    result = FALSE;
    return true;
}

// --- Z-order ---------------------------------------------------------------------------------

namespace {

bool topmost(HWND hwnd) {
    window* w = find_window(hwnd);
    return w && (w->ex_style & WS_EX_TOPMOST);
}

// Where the top of a band starts in the top-level list.
std::vector<HWND>::iterator band_start(std::vector<HWND>& list, bool in_topmost_band) {
    if (in_topmost_band) return list.begin();
    // Topmost windows stand together at the front of the list, so the normal band begins at the
    // first window that is not topmost.
    auto at = list.begin();
    while (at != list.end() && topmost(*at))
        ++at;
    return at;
}

// Moves the windows owned by hwnd (and theirs) just above it, keeping their order; they share
// their owner's band.
void raise_owned(HWND hwnd) {
    desktop& d = state();
    std::vector<HWND> owned;
    std::vector<HWND> pending{hwnd};
    // Collects owned windows at any depth. Each one is recorded before its own owned windows are
    // searched, and one already recorded is not queued again, so the walk ends even if owners form
    // a ring.
    while (!pending.empty()) {
        HWND o = pending.back();
        pending.pop_back();
        for (HWND t : d.top_level) {
            window* w = find_window(t);
            if (w && w->owner == o && t != hwnd &&
                std::find(owned.begin(), owned.end(), t) == owned.end()) {
                owned.push_back(t);
                pending.push_back(t);
            }
        }
    }
    if (owned.empty()) return;
    bool owner_topmost = topmost(hwnd);
    for (HWND t : owned) {
        window* w = find_window(t);
        if (owner_topmost)
            w->ex_style |= WS_EX_TOPMOST;
        else
            w->ex_style &= ~DWORD(WS_EX_TOPMOST);
    }
    // Keep the owned windows in their present order.
    std::vector<HWND> ordered;
    for (HWND t : d.top_level)
        if (std::find(owned.begin(), owned.end(), t) != owned.end()) ordered.push_back(t);
    // All of them leave the list before any goes back, so the owner's place is found in a list
    // without them.
    for (HWND t : ordered)
        d.top_level.erase(std::find(d.top_level.begin(), d.top_level.end(), t));
    HWND anchor = hwnd; // each window goes just above the one put in before it
    // Going backwards keeps the order. With A above B, both owned by W, B is put in front of W,
    // then A in front of B, which gives A, B, W.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        d.top_level.insert(std::find(d.top_level.begin(), d.top_level.end(), anchor), *it);
        anchor = *it;
    }
}

// Moves a window within its parent's children or within the top-level list; the front of either
// list is the top. The caller holds the lock. The topmost style changes along with the place,
// because band_start relies on the two agreeing.
void restack(window& w, HWND after, UINT flags) {
    desktop& d = state();
    if (w.parent) {
        window* p = find_window(w.parent);
        if (!p) return;
        auto& list = p->children;
        // The window is taken out before the place is looked up, so no duplicate can arise. If it
        // is named as its own insert-after window, it is not found and goes to the top.
        list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
        if (after == HWND_BOTTOM) {
            list.push_back(w.handle);
        } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            // Children have no topmost band, so the three top values mean the same for them.
            list.insert(list.begin(), w.handle);
        } else {
            auto at = std::find(list.begin(), list.end(), after);
            list.insert(at == list.end() ? list.begin() : at + 1, w.handle);
        }
        return;
    }
    auto& list = d.top_level;
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    if (after == HWND_TOPMOST) {
        w.ex_style |= WS_EX_TOPMOST;
        list.insert(list.begin(), w.handle);
    } else if (after == HWND_NOTOPMOST) {
        w.ex_style &= ~DWORD(WS_EX_TOPMOST);
        list.insert(band_start(list, false), w.handle);
    } else if (after == HWND_TOP) {
        list.insert(band_start(list, (w.ex_style & WS_EX_TOPMOST) != 0), w.handle);
    } else if (after == HWND_BOTTOM) {
        // Going to the bottom also ends the topmost state, since that place lies in the normal
        // band.
        w.ex_style &= ~DWORD(WS_EX_TOPMOST);
        list.push_back(w.handle);
    } else {
        auto at = std::find(list.begin(), list.end(), after);
        // An unknown insert-after handle puts the window at the top of its own band instead of
        // failing.
        if (at == list.end()) {
            list.insert(band_start(list, (w.ex_style & WS_EX_TOPMOST) != 0), w.handle);
        } else {
            // Below a topmost window a window stays topmost only when it is.
            auto next = at + 1;
            auto start = band_start(list, false);
            // With T1 and T2 topmost followed by A, a normal window placed after T1 would land
            // between the two. Its place is moved on to the start of the normal band, which gives
            // T1, T2, W, A.
            if (!(w.ex_style & WS_EX_TOPMOST) && next < start) next = start;
            list.insert(next, w.handle);
        }
    }
    // Owned windows follow their owner and take over its band unless the caller opts out.
    if (!(flags & SWP_NOOWNERZORDER)) raise_owned(w.handle);
}

} // namespace

// Lets activation, which lives outside this unnamed namespace, raise a window. The caller must
// already hold the lock.
void restack_window(window& w, HWND after, UINT flags) {
    restack(w, after, flags);
}

} // namespace user32

using namespace user32;

// --- Rectangles and mapping ------------------------------------------------------------------

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w || !lpRect) {
        // A missing window is reported ahead of a null rectangle when both are wrong.
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = RECT{0, 0, client_width(*w), client_height(*w)};
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w || !lpRect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = screen_rect(*w);
    return TRUE;
}

// Grows a client rectangle to the window that would hold it, the reverse of default_client apart
// from scroll bars and the minimised state, which are not considered here.
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
    if (!lpRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT in = frame_insets(dwStyle, dwExStyle, bMenu != FALSE);
    lpRect->left -= in.left;
    lpRect->top -= in.top;
    lpRect->right += in.right;
    lpRect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    // A null window stands for the screen, whose origin is 0, 0. Both windows are checked before
    // any point is changed.
    POINT from{0, 0}, to{0, 0};
    {
        guard g(lock());
        if (hWndFrom) {
            window* w = find_window(hWndFrom);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            from = client_origin(*w);
        }
        if (hWndTo) {
            window* w = find_window(hWndTo);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            to = client_origin(*w);
        }
    }
    // One offset serves all points. From a client origin of 100, 50 to one of 30, 20 each point
    // gains 70, 30. A null array still yields the offset.
    int dx = from.x - to.x, dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Windows that share an origin also return 0, so the last error is cleared to let callers tell
    // that from a failure.
    SetLastError(ERROR_SUCCESS);
    return int(MAKELONG(dx, dy));
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    if (!lpPoint || !IsWindow(hWnd)) return FALSE;
    MapWindowPoints(hWnd, nullptr, lpPoint, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    if (!lpPoint || !IsWindow(hWnd)) return FALSE;
    MapWindowPoints(nullptr, hWnd, lpPoint, 1);
    return TRUE;
}

HWND WindowFromPoint(POINT Point) {
    guard g(lock());
    return window_at(Point);
}

// --- Positions -------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    // The request travels in this structure, which the window may change during
    // WM_WINDOWPOSCHANGING and receives again in WM_WINDOWPOSCHANGED.
    WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w || w->thread == 0) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The ignored parts of the request are replaced by the present values, so the message
        // handler sees a real position and size instead of whatever the caller passed.
        if (uFlags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (uFlags & SWP_NOSIZE) {
            pos.cx = width_of(w->rect);
            pos.cy = height_of(w->rect);
        }
    }
    if (!(uFlags & SWP_NOSENDCHANGING))
        SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Read back after the message, as the handler may have changed the flags along with the
    // numbers.
    UINT flags = pos.flags;
    RECT old_rect, old_client;
    bool was_visible, now_visible, child, no_activate;
    bool resized;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        // The handler may have destroyed the window in the meantime.
        if (!w) return FALSE;
        old_rect = w->rect;
        old_client = RECT{w->rect.left + w->client.left, w->rect.top + w->client.top,
                          w->rect.left + w->client.right, w->rect.top + w->client.bottom};
        was_visible = (w->style & WS_VISIBLE) != 0;
        child = w->parent != nullptr;
        no_activate = (w->ex_style & WS_EX_NOACTIVATE) != 0;
        RECT r = w->rect;
        if (!(flags & SWP_NOMOVE)) {
            // The far edges move before the near ones, as the shift is taken from the old left and
            // top. A window from 10 to 110 moved to 40 gains 30 on the right and ends up from 40
            // to 140.
            r.right += pos.x - r.left;
            r.bottom += pos.y - r.top;
            r.left = pos.x;
            r.top = pos.y;
        }
        if (!(flags & SWP_NOSIZE)) {
            // Negative sizes become 0, so the rectangle cannot turn inside out; calculate_client
            // needs that for its limits.
            r.right = r.left + std::clamp(pos.cx, 0, 32767);
            r.bottom = r.top + std::clamp(pos.cy, 0, 32767);
        }
        w->rect = r;
        // The normal rectangle follows only while the window is neither minimised nor maximised.
        // ShowWindow sets those style bits before it calls here, which keeps the place to restore
        // to from being overwritten.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = r;
        if (!(flags & SWP_NOZORDER)) restack(*w, pos.hwndInsertAfter, flags);
        if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW) w->style &= ~DWORD(WS_VISIBLE);
        now_visible = (w->style & WS_VISIBLE) != 0;
        resized = width_of(r) != width_of(old_rect) || height_of(r) != height_of(old_rect);
    }
    // A plain move does not ask the window again, because its client area is stored relative to
    // its corner. SWP_FRAMECHANGED forces the question at an unchanged size, as after a change of
    // frame style.
    if (resized || (flags & SWP_FRAMECHANGED)) calculate_client(hWnd, &old_rect, &old_client, &pos);
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) return FALSE;
        RECT client{w->rect.left + w->client.left, w->rect.top + w->client.top,
                    w->rect.left + w->client.right, w->rect.top + w->client.bottom};
        bool client_resized =
            width_of(client) != width_of(old_client) || height_of(client) != height_of(old_client);
        bool client_moved = client.left != old_client.left || client.top != old_client.top;
        // These two bits are worked out here for WM_WINDOWPOSCHANGED, from the client areas before
        // and after in the same coordinates.
        if (!client_resized) flags |= no_client_size;
        if (!client_moved) flags |= no_client_move;
        if (resized || (flags & SWP_FRAMECHANGED) || (now_visible && !was_visible))
            w->frame_dirty = true;
        if (!(flags & SWP_NOREDRAW)) {
            // A window that has just appeared has nothing valid on it, so all of it is invalidated
            // and the finer cases below do not apply.
            if (now_visible && !was_visible) {
                invalidate_all(*w, true);
            } else if (client_resized || (flags & SWP_FRAMECHANGED)) {
                UINT style = w->cls->style;
                int cw = client_width(*w), ch = client_height(*w);
                int ow = width_of(old_client), oh = height_of(old_client);
                // Everything is repainted after a frame change, or when a direction changes for
                // which the class asked for a full redraw.
                bool whole = (flags & SWP_FRAMECHANGED) || ((style & CS_HREDRAW) && cw != ow) ||
                             ((style & CS_VREDRAW) && ch != oh);
                if (whole) {
                    w->update.add(RECT{0, 0, cw, ch});
                    w->erase = true;
                } else {
                    // Otherwise only new strips need painting. Growing from 100 by 50 to 120 by 60
                    // adds columns 100 to 119 and rows 50 to 59.
                    if (cw > ow) w->update.add(RECT{ow, 0, cw, ch});
                    if (ch > oh) w->update.add(RECT{0, oh, cw, ch});
                    if (cw > ow || ch > oh) w->erase = true;
                }
                // After shrinking, pending areas outside the new client area are dropped.
                w->update.intersect(RECT{0, 0, cw, ch});
            }
        }
        // A window that already has a store needs it checked against the new size even while
        // hidden; one that has none gets it once it is shown.
        if (w->store || now_visible) ensure_store(*w);
        if (thread_queue* q = existing_queue(w->thread)) q->wake.notify_all();
        if (!child) display::note_window(hWnd);
        // The message below reports the flags as they ended up, including the two client bits.
        pos.flags = flags;
    }
    // A window that has just been hidden must not keep capture, activation or focus.
    if (was_visible && !now_visible) lose_window(hWnd);
    // A WS_EX_NOACTIVATE window is not activated as a side effect, only when asked for.
    if (!(uFlags & SWP_NOACTIVATE) && !child && now_visible && !no_activate &&
        GetActiveWindow() != hWnd)
        activate_window(hWnd, WA_ACTIVE);
    SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // A frame that changed is painted at once, as Windows sends WM_NCPAINT from SetWindowPos.
    bool frame = false;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        // The mark is cleared under the lock before the message, so one change is painted once.
        // With SWP_NOREDRAW, or while the window cannot be seen, it stays set for a later call.
        if (w && w->frame_dirty && visible(*w) && !(flags & SWP_NOREDRAW)) {
            w->frame_dirty = false;
            frame = true;
        }
    }
    if (frame) SendMessageW(hWnd, WM_NCPAINT, 1, 0);
    return TRUE;
}

// Neither z-order nor activation changes, so the null insert-after handle has no effect.
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

HDWP BeginDeferWindowPos(int nNumWindows) {
    if (nNumWindows < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    guard g(lock());
    auto batch = std::make_shared<deferred_position>();
    // The count is only a hint for the storage, and the list may grow past it. The cap of 1024
    // stops a huge number from reserving memory for nothing.
    batch->entries.reserve(size_t(std::min(nNumWindows, 1024)));
    return reinterpret_cast<HDWP>(state().deferred.add(batch));
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                    UINT uFlags) {
    guard g(lock());
    desktop& d = state();
    std::shared_ptr<deferred_position> batch =
        d.deferred.find(reinterpret_cast<uintptr_t>(hWinPosInfo));
    if (!batch) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!find_window(hWnd)) {
        // An invalid window ends the whole batch. The caller gets null and must not go on to
        // EndDeferWindowPos with the old handle, which is no longer known.
        d.deferred.remove(reinterpret_cast<uintptr_t>(hWinPosInfo));
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    WINDOWPOS entry{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags};
    // A second request for the same window replaces the first completely, flags included, but
    // keeps its turn in the order.
    for (WINDOWPOS& e : batch->entries)
        if (e.hwnd == hWnd) {
            e = entry;
            return hWinPosInfo;
        }
    batch->entries.push_back(entry);
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo) {
    std::shared_ptr<deferred_position> batch;
    {
        guard g(lock());
        // Removing the batch under the lock lets only one call apply it. The positions are set
        // after the lock is released, since SetWindowPos sends messages.
        batch = state().deferred.remove(reinterpret_cast<uintptr_t>(hWinPosInfo));
    }
    if (!batch) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // One failure does not stop the rest; the result only records that something failed.
    BOOL all = TRUE;
    for (const WINDOWPOS& e : batch->entries)
        if (!SetWindowPos(e.hwnd, e.hwndInsertAfter, e.x, e.y, e.cx, e.cy, e.flags)) all = FALSE;
    return all;
}

// --- Show states -----------------------------------------------------------------------------

namespace user32 {
namespace {

// The maximised rectangle: the work area of the window's monitor with the window's border
// outside it, or what WM_GETMINMAXINFO answers.
RECT maximized_rect(HWND hwnd) {
    RECT work, monitor;
    int bx, by;
    {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) return RECT{0, 0, 0, 0};
        std::vector<host_monitor> list = monitors();
        size_t index = 0;
        size_t count = list.size();
        if (!monitor_index(monitor_for_rect(screen_rect(*w), MONITOR_DEFAULTTONEAREST), count,
                           index))
            index = 0;
        work = list[index].work;
        monitor = list[index].monitor;
        // Edges inside the frame are masked out, so only the outer border is left. Its thickness
        // is read from left and bottom, as the top may include the caption.
        RECT in = frame_insets(w->style, w->ex_style & ~DWORD(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE),
                               false);
        bx = in.left;
        by = in.bottom;
        // A child fills its parent's client area instead of a monitor.
        if (w->parent) {
            window* p = find_window(w->parent);
            work = RECT{0, 0, p ? client_width(*p) : 0, p ? client_height(*p) : 0};
            monitor = work;
        }
    }
    MINMAXINFO info{};
    // A border of 4 around a work area of 1024 by 728 gives 1032 by 736 at -4, -4, so the border
    // falls just outside.
    info.ptMaxSize = POINT{width_of(work) + 2 * bx, height_of(work) + 2 * by};
    info.ptMaxPosition = POINT{work.left - monitor.left - bx, work.top - monitor.top - by};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The position in the message is relative to the monitor, so the monitor's corner is added
    // back. Whatever the handler wrote is used as it stands.
    LONG left = monitor.left + info.ptMaxPosition.x, top = monitor.top + info.ptMaxPosition.y;
    return RECT{left, top, left + info.ptMaxSize.x, top + info.ptMaxSize.y};
}

void set_state_bits(HWND hwnd, DWORD set, DWORD clear) {
    guard g(lock());
    // Clearing comes last, so a bit named in both masks ends up off. A window that is gone is
    // ignored.
    if (window* w = find_window(hwnd)) w->style = (w->style | set) & ~clear;
}

} // namespace
} // namespace user32

// Turns the command into a state change plus a choice about activation, lets SetWindowPos carry
// out the change, and activates at the end. The result is whether the window was visible before,
// not whether the call worked.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    bool was_visible, minimized, maximized, child, restore_maximized, no_activate;
    RECT normal;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w || w->thread == 0) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was_visible = (w->style & WS_VISIBLE) != 0;
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
        child = w->parent != nullptr;
        no_activate = (w->ex_style & WS_EX_NOACTIVATE) != 0;
        normal = w->normal;
        restore_maximized = w->restore_maximized;
    }
    if (nCmdShow == SW_HIDE) {
        // Hiding a hidden window sends nothing.
        if (!was_visible) return FALSE;
        SendMessageW(hWnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // Children and WS_EX_NOACTIVATE windows are not activated by any command; some commands below
    // switch it off for others too.
    bool activate = !child && !no_activate;
    enum { keep, minimize, maximize, restore } change = keep;
    switch (nCmdShow) {
    case SW_SHOWMINIMIZED:
        change = minimize;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        change = minimize;
        activate = false;
        break;
    case SW_SHOWMAXIMIZED:
        change = maximize;
        break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
        change = restore;
        break;
    case SW_SHOWNOACTIVATE:
        change = restore;
        activate = false;
        break;
    case SW_SHOW:
        break;
    case SW_SHOWNA:
        activate = false;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (child && change == minimize) change = keep; // child windows are not minimised here
    // A window minimised from the maximised state goes back to it, but only through SW_RESTORE;
    // SW_SHOWNORMAL leads to the normal rectangle.
    if (nCmdShow == SW_RESTORE && minimized && restore_maximized) change = maximize;
    if (!was_visible) SendMessageW(hWnd, WM_SHOWWINDOW, TRUE, 0);
    // Activation is held back in each SetWindowPos call below, so that it happens once, after the
    // window has its final place.
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
    switch (change) {
    case keep:
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
        break;
    case minimize:
        // Remembered only on the way into the minimised state. A second minimise would find
        // WS_MAXIMIZE already cleared and forget that the window had been maximised.
        if (!minimized) {
            {
                guard g(lock());
                if (window* w = find_window(hWnd)) w->restore_maximized = maximized;
            }
            set_state_bits(hWnd, WS_MINIMIZE, WS_MAXIMIZE);
        }
        // Minimised windows are parked far off the screen. The style bit is already set, so the
        // normal rectangle survives this move.
        SetWindowPos(hWnd, nullptr, -32000, -32000, GetSystemMetrics(SM_CXMINIMIZED),
                     GetSystemMetrics(SM_CYMINIMIZED), flags | SWP_FRAMECHANGED);
        break;
    case maximize: {
        // Set before the move, so that SetWindowPos does not record the maximised rectangle as the
        // normal one.
        set_state_bits(hWnd, WS_MAXIMIZE, WS_MINIMIZE);
        RECT r = maximized_rect(hWnd);
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     flags | SWP_FRAMECHANGED);
        break;
    }
    case restore:
        if (minimized || maximized) {
            // Here the bits must go first: the client area of a window still marked minimised
            // would come out empty.
            set_state_bits(hWnd, 0, WS_MINIMIZE | WS_MAXIMIZE);
            SetWindowPos(hWnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                         normal.bottom - normal.top, flags | SWP_FRAMECHANGED);
        } else {
            SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
    }
    // Handlers may have destroyed the window, and then there is nothing left to activate.
    if (!IsWindow(hWnd)) return was_visible;
    if (activate) {
        activate_window(hWnd, WA_ACTIVE);
    } else if (change == minimize && !child && GetActiveWindow() == hWnd) {
        lose_window(hWnd); // minimising without activating hands the activation on
    }
    return was_visible;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The caller must set length in advance; a wrong size is refused with nothing written.
    if (!lpwndpl || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpwndpl->flags = 0;
    // A minimised state is reported ahead of a maximised one.
    lpwndpl->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    RECT normal = w->normal;
    if (!w->parent && !(w->ex_style & WS_EX_TOOLWINDOW)) {
        // Top-level windows report workspace coordinates: relative to the primary work area.
        RECT work = monitors().front().work;
        // With a bar 30 high along the top of the primary monitor, a window at screen y 100 is
        // reported at 70. Children and tool windows skip this step.
        normal.left -= work.left;
        normal.right -= work.left;
        normal.top -= work.top;
        normal.bottom -= work.top;
    }
    lpwndpl->rcNormalPosition = normal;
    return TRUE;
}

// --- Monitors --------------------------------------------------------------------------------

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
    guard g(lock());
    std::vector<host_monitor> list = monitors();
    for (size_t i = 0; i < list.size(); ++i) {
        const RECT& m = list[i].monitor;
        if (pt.x >= m.left && pt.x < m.right && pt.y >= m.top && pt.y < m.bottom)
            return monitor_handle(i);
    }
    // The point is on no monitor, so a one pixel rectangle overlaps none either and the flags
    // decide.
    return monitor_for_rect(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, dwFlags);
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
    if (!lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    guard g(lock());
    return monitor_for_rect(*lprc, dwFlags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        // An unknown window still yields the primary monitor unless the caller asked for null.
        return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : monitor_handle(0);
    }
    RECT r = screen_rect(*w);
    // The real place of a minimised window is far off the screen, so its normal rectangle decides.
    if (w->style & WS_MINIMIZE) r = w->normal;
    // An empty rectangle overlaps nothing, so it is widened to one pixel to let its corner find a
    // monitor.
    if (r.right <= r.left || r.bottom <= r.top) r = RECT{r.left, r.top, r.left + 1, r.top + 1};
    return monitor_for_rect(r, dwFlags);
}

namespace user32 {
namespace {

BOOL monitor_info(HMONITOR hMonitor, LPMONITORINFO lpmi, bool wide) {
    guard g(lock());
    std::vector<host_monitor> list = monitors();
    size_t index;
    if (!monitor_index(hMonitor, list.size(), index)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The A and W structures differ in size because of the name's character type. cbSize tells
    // whether the caller has room for the name; the short form gets only the rectangles and flags.
    DWORD ex_size = wide ? sizeof(MONITORINFOEXW) : sizeof(MONITORINFOEXA);
    if (!lpmi || (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != ex_size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpmi->rcMonitor = list[index].monitor;
    lpmi->rcWork = list[index].work;
    lpmi->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    if (lpmi->cbSize == ex_size) {
        char name[CCHDEVICENAME];
        // Names count from 1, so index 0 becomes \\.\DISPLAY1.
        std::snprintf(name, sizeof name, "\\\\.\\DISPLAY%u", unsigned(index + 1));
        if (wide) {
            auto* ex = reinterpret_cast<MONITORINFOEXW*>(lpmi);
            size_t i = 0;
            for (; name[i]; ++i)
                ex->szDevice[i] = WCHAR(name[i]);
            ex->szDevice[i] = 0;
        } else {
            std::memcpy(reinterpret_cast<MONITORINFOEXA*>(lpmi)->szDevice, name, sizeof name);
        }
    }
    return TRUE;
}

} // namespace
} // namespace user32

BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    return monitor_info(hMonitor, lpmi, false);
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    return monitor_info(hMonitor, lpmi, true);
}

// Replaces the monitor layout. The whole list is checked before anything changes, so a refusal
// leaves the old layout in force. An empty list returns to a single screen of 1024 by 768.
bool host_set_monitors(const std::vector<host_monitor>& list) {
    std::vector<host_monitor> ordered;
    if (!list.empty()) {
        size_t primary = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const host_monitor& m = list[i];
            if (m.monitor.right <= m.monitor.left || m.monitor.bottom <= m.monitor.top ||
                m.work.right <= m.work.left || m.work.bottom <= m.work.top)
                return false;
            // The first monitor marked as primary wins. If none is marked, the first in the list
            // takes the part.
            if (m.primary && !list[primary].primary) primary = i;
        }
        // The primary monitor must start at 0, 0, which lets its right and bottom edges serve as
        // screen width and height below.
        if (list[primary].monitor.left != 0 || list[primary].monitor.top != 0) return false;
        // The primary goes to the front and the others keep their order; index 0 stands for the
        // primary throughout these functions.
        ordered.push_back(list[primary]);
        for (size_t i = 0; i < list.size(); ++i)
            if (i != primary) ordered.push_back(list[i]);
        for (host_monitor& m : ordered)
            m.primary = false;
        ordered[0].primary = true;
    }
    RECT primary{0, 0, 1024, 768}, work{0, 0, 1024, 728}, all = primary;
    if (!ordered.empty()) {
        primary = ordered[0].monitor;
        work = ordered[0].work;
        all = primary;
        // The virtual screen is the smallest rectangle around all monitors. A primary of 1024 by
        // 768 with an 800 wide one to its left runs from -800 to 1024, 1824 wide.
        for (const host_monitor& m : ordered) {
            all.left = std::min(all.left, m.monitor.left);
            all.top = std::min(all.top, m.monitor.top);
            all.right = std::max(all.right, m.monitor.right);
            all.bottom = std::max(all.bottom, m.monitor.bottom);
        }
    }
    host_set_system_metric(SM_CXSCREEN, primary.right);
    host_set_system_metric(SM_CYSCREEN, primary.bottom);
    host_set_system_metric(SM_CMONITORS, ordered.empty() ? 1 : int(ordered.size()));
    host_set_system_metric(SM_XVIRTUALSCREEN, all.left);
    host_set_system_metric(SM_YVIRTUALSCREEN, all.top);
    host_set_system_metric(SM_CXVIRTUALSCREEN, all.right - all.left);
    host_set_system_metric(SM_CYVIRTUALSCREEN, all.bottom - all.top);
    host_set_system_metric(SM_CXFULLSCREEN, work.right - work.left);
    host_set_system_metric(SM_CYFULLSCREEN,
                           work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION));
    guard g(lock());
    desktop& d = state();
    d.monitors = ordered;
    // Handles given out for the previous layout are refused from now on.
    ++monitor_epoch;
    // The desktop window, if there is one, takes the size of the primary monitor, not of the
    // virtual screen.
    if (window* desk = find_window(d.desktop_window)) {
        desk->rect = primary;
        desk->normal = primary;
        desk->client = RECT{0, 0, primary.right, primary.bottom};
    }
    return true;
}
