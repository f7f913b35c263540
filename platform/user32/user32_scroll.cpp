// A window's own scroll bars: their ranges, pages and positions, shown while the range holds more
// than a page, taking their room from the client area.
#include "platform/user32/user32_window.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"

#include <algorithm>

using namespace user32;

// Keeps each window's two scroll bars as records under the window manager's lock, forcing page and
// position into range when they are stored, so reads can copy them out unchecked. The stored range
// and page also decide whether the bar's style bit is set. When that bit flips, the frame is
// recalculated so that the client area gives up or regains the bar's room; otherwise a requested
// redraw only repaints the frame.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
    if (!lpsi || lpsi->cbSize != sizeof(SCROLLINFO) || (nBar != SB_HORZ && nBar != SB_VERT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool was, shown, visible_now;
    int pos;
    {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        scroll_bar& s = w->bars[nBar];
        UINT mask = lpsi->fMask;
        if (mask & SIF_RANGE) {
            s.min = lpsi->nMin;
            s.max = std::max(lpsi->nMin, lpsi->nMax);
        }
        if (mask & SIF_PAGE) s.page = lpsi->nPage;
        if (mask & SIF_POS) s.pos = lpsi->nPos;
        s.set = true;
        s.always = (mask & SIF_DISABLENOSCROLL) != 0;
        int64_t range = int64_t(s.max) - s.min + 1;
        if (int64_t(s.page) > range) s.page = UINT(range);
        // The last position still shows a full page: range 0 to 99 with page 10 gives 90, so a
        // requested 95 is stored as 90. The sums are 64-bit because a range spanning most of int
        // would overflow.
        int64_t last = int64_t(s.max) - (s.page ? int64_t(s.page) - 1 : 0);
        s.pos = int(std::clamp<int64_t>(s.pos, s.min, std::max<int64_t>(s.min, last)));
        pos = s.pos;
        bool needed = s.max > s.min && (s.page == 0 || int64_t(s.page) < range);
        DWORD bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        was = (w->style & bit) != 0;
        shown = needed || s.always;
        if (shown)
            w->style |= bit;
        else
            w->style &= ~bit;
        visible_now = visible(*w);
    }
    // Both calls run after the guard's scope has closed, since they can reach window procedures,
    // which must not run under the lock.
    if (was != shown)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (redraw && visible_now)
        paint_frame(hwnd);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
    if (!lpsi || lpsi->cbSize != sizeof(SCROLLINFO) || (nBar != SB_HORZ && nBar != SB_VERT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const scroll_bar& s = w->bars[nBar];
    DWORD bit = nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    // A bar never set is still readable if the window's style has it; the record's defaults are
    // then answered.
    if (!s.set && !(w->style & bit)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpsi->fMask & SIF_RANGE) {
        lpsi->nMin = s.min;
        lpsi->nMax = s.max;
    }
    if (lpsi->fMask & SIF_PAGE) lpsi->nPage = s.page;
    if (lpsi->fMask & SIF_POS) lpsi->nPos = s.pos;
    if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = s.pos;
    return TRUE;
}
