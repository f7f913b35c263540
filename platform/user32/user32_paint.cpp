// Window painting: each window's 32-bit store, invalid areas and WM_PAINT, BeginPaint and
// window device contexts, scrolling pixels, layered windows, AnimateWindow's log, and the
// pictures a host reads: a window's store and the composed screen.
#include "platform/user32/user32_paint.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"
#include "platform/x11/display_hooks.h"

#include <algorithm>
#include <cstring>

namespace user32 {

namespace {

// Stores larger than this are not made: drawing into such a window does nothing.
constexpr int64_t largest_store = int64_t(1) << 26;

// The rectangle starts at 0,0 whatever the frame's size, so update areas built from it are in
// client coordinates, while w.client places the client area within the window's store.
RECT client_area(const window& w) {
    return RECT{0, 0, client_width(w), client_height(w)};
}

// Invalid areas of many pieces become their bounding rectangle: more is repainted, never less.
void simplify(gdi::rect_list& area) {
    // Up to 64 pieces stay exact; the 65th turns the whole list into one rectangle, which bounds
    // the cost of later intersecting and subtracting.
    if (area.rects().size() <= 64) return;
    RECT b = area.bounds();
    area.clear();
    area.add(b);
}

void wake_window_thread(const window& w) {
    if (thread_queue* q = existing_queue(w.thread)) q->wake.notify_all();
}

// Tells a display that the window's pixels may change within area (window coordinates).
void note_pixels(const window& w, const RECT& area) {
    // The display is told about top-level windows, so a child's area is shifted by the distance
    // between the two screen positions. A child at screen x 130 in a top-level window at x 100
    // gives dx 30, and its column 5 is reported as column 35.
    if (!display::active()) return;
    HWND top = top_level_of(w.handle);
    window* t = find_window(top);
    if (!t) return;
    RECT from = screen_rect(w), to = screen_rect(*t);
    LONG dx = from.left - to.left, dy = from.top - to.top;
    display::note_drawn(top,
                        RECT{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy});
}

} // namespace

// Makes the store fit the window's current size, frame included, and leaves it null when the
// window is empty, too large or out of memory, so callers must test w.store afterwards. A resize
// makes a new bitmap instead of changing the old one: device contexts that still hold the old one
// keep valid pixels. 8192 by 8192 is exactly the limit and still gets a store.
void ensure_store(window& w) {
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    if (w.store && w.store->width == width && w.store->height == height) return;
    std::shared_ptr<gdi::bitmap_object> old = w.store;
    w.store.reset();
    if (width <= 0 || height <= 0 || int64_t(width) * height > largest_store) return;
    auto store = std::make_shared<gdi::bitmap_object>();
    // Zeroed memory matters: whatever the copy below does not fill reads as 0 until the window
    // paints it.
    store->pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), 4));
    if (!store->pixels) return;
    store->width = width;
    store->height = height;
    store->stride = width * 4;
    store->bit_count = 32;
    store->top_down = true;
    if (old && old->pixels) {
        // Rows are copied one at a time because the two strides differ. Growing from 100x50 to
        // 200x80 copies 50 rows of 400 bytes into the top left corner.
        int w_copy = std::min(width, old->width), h_copy = std::min(height, old->height);
        for (int y = 0; y < h_copy; ++y)
            std::memcpy(store->pixels + size_t(y) * size_t(store->stride),
                        old->pixels + size_t(y) * size_t(old->stride), size_t(w_copy) * 4);
    }
    w.store = store;
}

// Replaces the update area with the full client area and marks the frame too, so the next
// BeginPaint also sends WM_NCPAINT. An erase of false leaves an erase that is already pending in
// place.
void invalidate_all(window& w, bool erase) {
    w.update.clear();
    w.update.add(client_area(w));
    if (erase) w.erase = true;
    w.frame_dirty = true;
    wake_window_thread(w);
}

// Finds the next window of the thread that is due a WM_PAINT, searching depth first so that a
// parent is found before its children. The update area is not touched, so the same window is found
// again until something validates it. It walks the shared window tree without taking the lock
// itself, so the caller must hold it.
HWND window_to_paint(DWORD thread, HWND filter) {
    desktop& d = state();
    HWND found = nullptr;
    std::function<void(HWND)> visit = [&](HWND hwnd) {
        if (found) return;
        window* w = find_window(hwnd);
        // Returning here skips the children too: nothing below a hidden window is painted. A
        // window with redraw_off is only passed over itself, and its children are still searched.
        if (!w || !(w->style & WS_VISIBLE)) return;
        // A null filter accepts every window, another handle accepts that window and its
        // descendants, and -1 accepts none, as a message filter of -1 asks for thread messages
        // only.
        if (w->thread == thread && !w->update.empty() && !w->redraw_off &&
            (!filter || filter == hwnd || is_descendant(filter, hwnd)) &&
            filter != reinterpret_cast<HWND>(-1)) {
            found = hwnd;
            return;
        }
        for (HWND c : w->children)
            visit(c);
    };
    for (HWND top : d.top_level)
        visit(top);
    return found;
}

// Makes a device context that draws straight into the window's store. With whole set, 0,0 is the
// corner of the frame, otherwise that of the client area; clip is relative to that same corner. A
// window without a store still gets a device context, but one with no pixels behind it.
HDC window_dc(HWND hwnd, bool whole, const RECT* clip) {
    std::shared_ptr<gdi::bitmap_object> store;
    RECT area;
    {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        ensure_store(*w);
        // This second reference keeps the pixels alive once the lock is released, even if a resize
        // gives the window another store meanwhile.
        store = w->store;
        int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        area = whole ? RECT{0, 0, width, height} : w->client;
        RECT drawn = area;
        if (clip)
            drawn = gdi::intersect(area, RECT{area.left + clip->left, area.top + clip->top,
                                              area.left + clip->right, area.top + clip->bottom});
        // Drawing through the finished device context does not come back here, so the area it
        // could reach is reported in advance.
        note_pixels(*w, drawn);
        if (store && w->layered_update) {
            // What a window that UpdateLayeredWindow paints draws through a device context
            // shows nowhere: it goes to pixels of its own.
            auto scratch = std::make_shared<gdi::bitmap_object>();
            scratch->pixels =
                static_cast<uint8_t*>(std::calloc(size_t(store->stride), size_t(height)));
            scratch->width = width;
            scratch->height = height;
            scratch->stride = store->stride;
            scratch->bit_count = 32;
            scratch->top_down = true;
            // If the allocation fails the device context gets no pixels, rather than falling back
            // to the store and spoiling the layered picture.
            store = scratch->pixels ? scratch : nullptr;
        }
    }
    auto view = std::make_shared<gdi::bitmap_object>();
    view->bit_count = 32;
    view->top_down = true;
    view->borrowed_pixels = true;
    if (store) {
        // The view borrows the store's memory, starting at the area's first pixel and keeping the
        // store's stride. With a client area at left 4, top 30 and a stride of 800, it starts 30 *
        // 800 + 4 * 4 = 24016 bytes in.
        view->pixels =
            store->pixels + size_t(area.top) * size_t(store->stride) + size_t(area.left) * 4;
        view->width = area.right - area.left;
        view->height = area.bottom - area.top;
        view->stride = store->stride;
    }
    HDC dc = gdi::create_dc(gdi::dc_kind::window, view, 0);
    if (!dc) return nullptr;
    // The view does not own its pixels, so the record of the device context holds the store (or
    // the scratch bitmap) for as long as it lives.
    if (std::shared_ptr<gdi::dc_object> record = gdi::find_dc(dc)) record->pixels_owner = store;
    if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    return dc;
}

} // namespace user32

using namespace user32;

HDC GetWindowDC(HWND hWnd) {
    if (!hWnd) return GetDC(nullptr);
    return window_dc(hWnd, true, nullptr);
}

// --- Invalid areas ---------------------------------------------------------------------------

namespace user32 {
namespace {

// Adds an area in client coordinates to the window's update area; a null area means the whole
// client area. A null window invalidates all top-level windows completely and ignores the area.
BOOL invalidate(HWND hwnd, const gdi::rect_list* area, BOOL erase) {
    guard g(lock());
    if (!hwnd) {
        for (HWND top : state().top_level)
            if (window* w = find_window(top)) invalidate_all(*w, erase != FALSE);
        return TRUE;
    }
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    gdi::rect_list add;
    if (area)
        add = *area;
    else
        add.add(client_area(*w));
    add.intersect(client_area(*w));
    // An area wholly outside the client area counts as success, but sets no erase flag and wakes
    // nobody.
    if (add.empty()) return TRUE;
    w->update.add(add);
    simplify(w->update);
    // The flag is only ever raised here: a later call with erase FALSE does not cancel an earlier
    // request.
    if (erase) w->erase = true;
    wake_window_thread(*w);
    return TRUE;
}

BOOL validate(HWND hwnd, const gdi::rect_list* area) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (area)
        w->update.subtract(*area);
    else
        w->update.clear();
    // A pending erase is dropped only when nothing invalid is left; after a partial validation the
    // rest still has to be erased.
    if (w->update.empty()) w->erase = false;
    return TRUE;
}

// Sends the pending WM_ERASEBKGND with a device context clipped to the invalid area.
void erase_now(HWND hwnd) {
    RECT bounds;
    {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w || !w->erase) return;
        // The flag is cleared before the message goes out, so a nested request for the update area
        // inside the handler does not erase again. The update area itself stays, since the window
        // still has to paint it. The lock is released before sending because the window procedure
        // may call back into these functions.
        w->erase = false;
        bounds = w->update.bounds();
    }
    HDC dc = window_dc(hwnd, false, &bounds);
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
}

} // namespace
} // namespace user32

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    if (!lpRect) return invalidate(hWnd, nullptr, bErase);
    gdi::rect_list area(*lpRect);
    return invalidate(hWnd, &area, bErase);
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    // A null region means the whole client area, whereas a handle that names no region fails and
    // leaves the window unchanged.
    if (!hRgn) return invalidate(hWnd, nullptr, bErase);
    gdi::rect_list* area = gdi::region_rects(hRgn);
    if (!area) return FALSE;
    gdi::rect_list copy = *area;
    return invalidate(hWnd, &copy, bErase);
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
    if (!lpRect) return validate(hWnd, nullptr);
    gdi::rect_list area(*lpRect);
    return validate(hWnd, &area);
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn) {
    if (!hRgn) return validate(hWnd, nullptr);
    gdi::rect_list* area = gdi::region_rects(hRgn);
    if (!area) return FALSE;
    gdi::rect_list copy = *area;
    return validate(hWnd, &copy);
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    bool any;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The bounds are stored before the erase is sent, so they describe the area as it was at
        // the call, whatever the WM_ERASEBKGND handler invalidates or validates.
        if (lpRect) *lpRect = w->update.bounds();
        any = !w->update.empty();
    }
    if (any && bErase) erase_now(hWnd);
    return any;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    gdi::rect_list area;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return ERROR;
        }
        area = w->update;
    }
    gdi::rect_list* out = gdi::region_rects(hRgn);
    // An unusable region handle returns before erase_now, so the erase stays pending.
    if (!out) return ERROR;
    *out = area;
    if (!area.empty() && bErase) erase_now(hWnd);
    return area.kind();
}

// Sends WM_PAINT directly to the window procedure instead of waiting for the message loop to find
// the window. Having nothing to paint is still success; only an unknown window fails.
BOOL UpdateWindow(HWND hWnd) {
    bool due;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        due = visible(*w) && !w->update.empty() && !w->redraw_off;
    }
    if (due) SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

// Takes over the window's pending paint work, then sends the frame and erase messages and hands
// out a device context clipped to the bounds of the invalid area.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (!lpPaint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::memset(lpPaint, 0, sizeof *lpPaint);
    RECT paint;
    bool erase, frame;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        paint = w->update.bounds();
        erase = w->erase;
        frame = w->frame_dirty && visible(*w);
        // Clearing happens under the same lock as reading and before any message is sent. Whatever
        // is invalidated while the window paints therefore collects for the next WM_PAINT instead
        // of being lost.
        w->update.clear();
        w->erase = false;
        w->frame_dirty = false;
    }
    // A wParam of 1 asks for the whole frame to be painted.
    if (frame) SendMessageW(hWnd, WM_NCPAINT, 1, 0);
    // The caret is hidden while the window paints.
    lpPaint->fRestore = HideCaret(hWnd);
    HDC dc = window_dc(hWnd, false, &paint);
    if (!dc) return nullptr;
    lpPaint->hdc = dc;
    lpPaint->rcPaint = paint;
    // fErase tells the caller that the background still needs erasing: it is set only when an
    // erase was pending and the WM_ERASEBKGND handler answered 0.
    lpPaint->fErase =
        erase ? SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 : FALSE;
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (!lpPaint) return FALSE;
    if (lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
    // fRestore holds the result of HideCaret, so a caret that BeginPaint did not hide is not shown
    // once too often.
    if (lpPaint->fRestore) ShowCaret(hWnd);
    // What the paint changed goes on screen now, once.
    if (display::active()) display::flush();
    return TRUE;
}

// --- Scrolling -------------------------------------------------------------------------------

namespace user32 {
namespace {

RECT offset_rect(RECT r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Moves the pixels of source (device coordinates of the raster, already within it and the
// clip) by dx, dy, writing only within clip, and answers the part of source the move left
// uncovered.
gdi::rect_list move_pixels(const gdi::raster& target, const RECT& source, const RECT& clip, int dx,
                           int dy) {
    // What stays uncovered is the source minus the destination. Scrolling a 100x50 source by dy
    // -10 within the same clip writes rows 0 to 39 from rows 10 to 49 and leaves rows 40 to 49
    // uncovered. If nothing can be written, the whole source counts as uncovered.
    gdi::rect_list uncovered(source);
    RECT destination = gdi::intersect(offset_rect(source, dx, dy), clip);
    if (gdi::rect_is_empty(destination) || target.empty()) return uncovered;
    uncovered.subtract(destination);
    int width = destination.right - destination.left;
    int height = destination.bottom - destination.top;
    // Source and destination usually overlap, so all rows are read into a buffer before the first
    // is written; copying directly could overwrite rows not yet read.
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * size_t(target.bytes));
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[size_t(y) * size_t(width) * size_t(target.bytes)],
                    target.at(destination.left - dx, destination.top - dy + y),
                    size_t(width) * size_t(target.bytes));
    for (int y = 0; y < height; ++y)
        std::memcpy(target.at(destination.left, destination.top + y),
                    &rows[size_t(y) * size_t(width) * size_t(target.bytes)],
                    size_t(width) * size_t(target.bytes));
    return uncovered;
}

} // namespace
} // namespace user32

BOOL ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip,
              HRGN hrgnUpdate, LPRECT lprcUpdate) {
    std::shared_ptr<gdi::dc_object> dc = gdi::find_dc(hDC);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    gdi::raster target = gdi::target_of(*dc);
    RECT visible = gdi::visible_rect(*dc);
    RECT scroll = lprcScroll ? gdi::normalized(gdi::to_device(*dc, *lprcScroll)) : visible;
    // Without a clip rectangle the scrolled rectangle is its own clip, so pixels moved past its
    // edge are dropped rather than drawn beside it.
    RECT clip = lprcClip ? gdi::normalized(gdi::to_device(*dc, *lprcClip)) : scroll;
    clip = gdi::intersect(clip, visible);
    RECT source = gdi::intersect(scroll, clip);
    gdi::rect_list uncovered;
    if (!gdi::rect_is_empty(source)) uncovered = move_pixels(target, source, clip, dx, dy);
    // Back to logical coordinates.
    POINT shift = gdi::to_logical(*dc, 0, 0);
    uncovered.offset(shift.x, shift.y);
    if (lprcUpdate) *lprcUpdate = uncovered.bounds();
    if (hrgnUpdate)
        if (gdi::rect_list* out = gdi::region_rects(hrgnUpdate)) *out = uncovered;
    return TRUE;
}

// Moves the pixels, the pending update area and, on request, the child windows together. The
// children's new positions are only collected under the lock and applied after it is released.
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags) {
    gdi::rect_list uncovered;
    std::vector<std::pair<HWND, POINT>> moved;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return ERROR;
        }
        RECT client = client_area(*w);
        RECT scroll = prcScroll ? gdi::intersect(gdi::normalized(*prcScroll), client) : client;
        RECT clip = prcClip ? gdi::intersect(gdi::normalized(*prcClip), client) : client;
        RECT source = gdi::intersect(scroll, clip);
        ensure_store(*w);
        gdi::raster pixels;
        // For a window painted by UpdateLayeredWindow the raster keeps its default, so the picture
        // the program supplied is not shifted.
        if (w->store && !w->layered_update) {
            pixels = gdi::raster_of(w->store.get());
            // The client area of the store.
            pixels.pixels = w->store->pixels + size_t(w->client.top) * size_t(w->store->stride) +
                            size_t(w->client.left) * 4;
            pixels.width = client_width(*w);
            pixels.height = client_height(*w);
        }
        uncovered = gdi::rect_list(source);
        if (!gdi::rect_is_empty(source)) {
            uncovered = move_pixels(pixels, source, clip, dx, dy);
            note_pixels(*w, RECT{w->client.left + clip.left, w->client.top + clip.top,
                                 w->client.left + clip.right, w->client.top + clip.bottom});
        }
        // The invalid area inside the scrolled part moves with the pixels.
        gdi::rect_list moving = w->update;
        moving.intersect(source);
        w->update.subtract(source);
        moving.offset(dx, dy);
        moving.intersect(clip);
        w->update.add(moving);
        if (flags & SW_INVALIDATE) {
            // The uncovered part is invalidated only with SW_INVALIDATE; otherwise the caller
            // learns of it through prcUpdate, hrgnUpdate and the result. SW_ERASE has no effect
            // without SW_INVALIDATE.
            w->update.add(uncovered);
            simplify(w->update);
            if (flags & SW_ERASE) w->erase = true;
            wake_window_thread(*w);
        }
        if (flags & SW_SCROLLCHILDREN) {
            for (HWND child : w->children) {
                window* c = find_window(child);
                if (!c) continue;
                // Given a scroll rectangle, only children that overlap it move; those that merely
                // touch its edge stay. Without one, all children move.
                if (prcScroll) {
                    RECT r = c->rect;
                    if (r.right <= scroll.left || r.left >= scroll.right ||
                        r.bottom <= scroll.top || r.top >= scroll.bottom)
                        continue;
                }
                moved.emplace_back(child, POINT{c->rect.left + dx, c->rect.top + dy});
            }
        }
    }
    // SetWindowPos can send messages to the children, so it runs without the lock.
    for (const auto& m : moved)
        SetWindowPos(m.first, nullptr, m.second.x, m.second.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (prcUpdate) *prcUpdate = uncovered.bounds();
    if (hrgnUpdate)
        if (gdi::rect_list* out = gdi::region_rects(hrgnUpdate)) *out = uncovered;
    return uncovered.kind();
}

// --- Layered windows -------------------------------------------------------------------------

BOOL UpdateLayeredWindowIndirect(HWND hWnd, const UPDATELAYEREDWINDOWINFO* info) {
    if (!info || info->cbSize != sizeof(UPDATELAYEREDWINDOWINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        // This first lock covers only the checks, because SetWindowPos below may run window
        // procedures. The window is looked up again afterwards, since it may have been destroyed
        // by then.
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!(w->ex_style & WS_EX_LAYERED)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    if (info->pptDst || info->psize) {
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
        if (!info->pptDst) flags |= SWP_NOMOVE;
        if (!info->psize) flags |= SWP_NOSIZE;
        SetWindowPos(hWnd, nullptr, info->pptDst ? info->pptDst->x : 0,
                     info->pptDst ? info->pptDst->y : 0, info->psize ? info->psize->cx : 0,
                     info->psize ? info->psize->cy : 0, flags);
    }
    std::shared_ptr<gdi::dc_object> source = info->hdcSrc ? gdi::find_dc(info->hdcSrc) : nullptr;
    if (info->hdcSrc && !source) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w) return FALSE;
    ensure_store(*w);
    // From here on window_dc sends ordinary drawing to scratch pixels, and compose_window uses
    // this mode's flags. SetLayeredWindowAttributes switches back.
    w->layered_update = true;
    w->layered_attributes = false;
    w->layered_flags = info->dwFlags;
    w->layered_key = info->crKey;
    w->layered_alpha = info->pblend ? info->pblend->SourceConstantAlpha : 255;
    // Without a source the position, alpha and key still change while the old picture stays, which
    // is enough for a fade.
    if (!source || !w->store) return TRUE;
    gdi::raster from = gdi::target_of(*source);
    if (from.empty()) return TRUE;
    POINT origin = info->pptSrc ? *info->pptSrc : POINT{0, 0};
    origin = gdi::to_device(*source, origin.x, origin.y);
    RECT whole{0, 0, w->store->width, w->store->height};
    RECT dirty = info->prcDirty ? gdi::intersect(gdi::normalized(*info->prcDirty), whole) : whole;
    note_pixels(*w, dirty);
    // The source's own alpha counts only for a 32-bit source with ULW_ALPHA and without
    // ULW_OPAQUE. Otherwise the loop sets the top byte to 0xFF, so that each pixel is opaque.
    bool alpha = (info->dwFlags & ULW_ALPHA) && !(info->dwFlags & ULW_OPAQUE) && from.bytes == 4;
    for (int y = dirty.top; y < dirty.bottom; ++y) {
        uint8_t* row = w->store->row(y);
        for (int x = dirty.left; x < dirty.right; ++x) {
            // Window pixels beyond the source read as 0: with a source 100 wide and origin 10,
            // column 95 would need column 105. They end up transparent with alpha and black
            // without it.
            int sx = origin.x + x, sy = origin.y + y;
            uint32_t v = 0;
            if (sx >= 0 && sy >= 0 && sx < from.width && sy < from.height)
                v = gdi::load_pixel(from.at(sx, sy), from.bytes);
            if (!alpha) v |= 0xFF000000;
            gdi::store_pixel(row + x * 4, 4, v);
        }
    }
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                         POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags) {
    // The last member, prcDirty, is null, so the whole window is copied.
    UPDATELAYEREDWINDOWINFO info{sizeof info, hdcDst, pptDst, psize,   hdcSrc,
                                 pptSrc,      crKey,  pblend, dwFlags, nullptr};
    return UpdateLayeredWindowIndirect(hWnd, &info);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w || !(w->ex_style & WS_EX_LAYERED)) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The store still holds the picture from UpdateLayeredWindow, so the window must repaint
    // everything now that its own drawing shows again.
    if (w->layered_update) invalidate_all(*w, true);
    w->layered_update = false;
    w->layered_attributes = true;
    w->layered_key = crKey & 0xFFFFFF;
    w->layered_alpha = bAlpha;
    w->layered_flags = dwFlags & (LWA_ALPHA | LWA_COLORKEY);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags) {
    guard g(lock());
    window* w = find_window(hwnd);
    // A window last set by UpdateLayeredWindow fails here too, because that call clears
    // layered_attributes.
    if (!w || !(w->ex_style & WS_EX_LAYERED) || !w->layered_attributes) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (pcrKey) *pcrKey = w->layered_key;
    if (pbAlpha) *pbAlpha = w->layered_alpha;
    if (pdwFlags) *pdwFlags = w->layered_flags;
    return TRUE;
}

// --- AnimateWindow ---------------------------------------------------------------------------

BOOL AnimateWindow(HWND hWnd, DWORD dwTime, DWORD dwFlags) {
    bool ok = true;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        bool shown = (w->style & WS_VISIBLE) != 0;
        const DWORD directions =
            AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_VER_POSITIVE | AW_VER_NEGATIVE;
        // A call is refused from another thread, when the window is already in the requested
        // state, for AW_BLEND on a window with a parent, and for a slide or roll without a
        // direction. Refused calls are logged as well, with ok false.
        if (w->thread != GetCurrentThreadId())
            ok = false;
        else if ((dwFlags & AW_HIDE) ? !shown : shown)
            ok = false;
        else if ((dwFlags & AW_BLEND) && w->parent)
            ok = false;
        else if (!(dwFlags & (AW_BLEND | AW_CENTER)) && !(dwFlags & directions))
            ok = false;
        std::vector<host_animation>& log = state().animations;
        if (log.size() >= 1024) log.erase(log.begin()); // the newest calls are kept
        log.push_back(host_animation{hWnd, dwTime, dwFlags, ok});
    }
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (dwFlags & AW_HIDE)
        ShowWindow(hWnd, SW_HIDE);
    else
        ShowWindow(hWnd, (dwFlags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    return TRUE;
}

std::vector<host_animation> host_animations() {
    guard g(lock());
    // The host gets a copy made under the lock, so later calls do not change what it is reading.
    return state().animations;
}

void host_clear_animations() {
    guard g(lock());
    state().animations.clear();
}

// --- What a host reads -----------------------------------------------------------------------

bool host_window_image(HWND window, bool with_frame, host_image& out) {
    guard g(lock());
    user32::window* w = find_window(window);
    if (!w) return false;
    RECT area = with_frame ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}
                           : w->client;
    out.width = area.right - area.left;
    out.height = area.bottom - area.top;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    // A window without a store still succeeds, with the right size and all pixels 0.
    if (!w->store) return true;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[size_t(y) * size_t(out.width)],
                    w->store->row(area.top + y) + size_t(area.left) * 4, size_t(out.width) * 4);
    return true;
}

namespace user32 {
namespace {

// Lays a pixel whose colours are already multiplied by its alpha over an opaque one, after scaling
// it by constant (0 to 255). An opaque channel of 200 over 50 with constant 128 gives a = 128, s =
// 100 and 50 * 127 / 255 = 24, so 124.
uint32_t blend(uint32_t under, uint32_t premultiplied, unsigned constant) {
    unsigned a = (premultiplied >> 24) * constant / 255;
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned s = (premultiplied >> shift & 0xFF) * constant / 255;
        unsigned d = under >> shift & 0xFF;
        unsigned v = s + d * (255 - a) / 255;
        // The limit is needed when a colour exceeds its alpha: alpha 0 with channel 200 over 100
        // would give 300 and spill into the next channel.
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

} // namespace

// Draws the window and then its visible children over it, all in screen coordinates. pixels is a
// buffer of the given width whose first pixel lies at screen_origin, and clip must lie within that
// buffer, as it is the only bound on the writes.
void compose_window(const window& w, RECT clip, uint32_t* pixels, int width, POINT screen_origin) {
    RECT r = screen_rect(w);
    RECT area = gdi::intersect(r, clip);
    if (w.store && !gdi::rect_is_empty(area)) {
        uint32_t key = gdi::pixel_of(w.layered_key) & 0xFFFFFF;
        for (int y = area.top; y < area.bottom; ++y) {
            const uint8_t* row = w.store->row(y - r.top);
            uint32_t* dest = &pixels[size_t(y - screen_origin.y) * size_t(width)];
            for (int x = area.left; x < area.right; ++x) {
                uint32_t v = gdi::load_pixel(row + size_t(x - r.left) * 4, 4);
                // The origin can be negative when a monitor lies left of the primary one: with
                // origin -1920, screen x -1900 lands in column 20.
                uint32_t& d = dest[x - screen_origin.x];
                if (w.layered_update) {
                    // Skipping a pixel of the key colour leaves what lies beneath visible. The
                    // comparison ignores the top byte.
                    if ((w.layered_flags & ULW_COLORKEY) && (v & 0xFFFFFF) == key) continue;
                    if (w.layered_flags & ULW_OPAQUE) {
                        d = v | 0xFF000000;
                        continue;
                    }
                    if (!(w.layered_flags & ULW_ALPHA)) v |= 0xFF000000;
                    d = blend(d, v, w.layered_alpha);
                } else if (w.layered_attributes) {
                    if ((w.layered_flags & LWA_COLORKEY) && (v & 0xFFFFFF) == key) continue;
                    unsigned alpha = (w.layered_flags & LWA_ALPHA) ? w.layered_alpha : 255;
                    // The top byte that ordinary drawing leaves in the store is not used as alpha;
                    // it is forced to 0xFF so that only the window's constant alpha counts.
                    d = blend(d, v | 0xFF000000, alpha);
                } else {
                    d = v | 0xFF000000;
                }
            }
        }
    }
    POINT o = client_origin(w);
    RECT inner =
        gdi::intersect(clip, RECT{o.x, o.y, o.x + client_width(w), o.y + client_height(w)});
    // The front of the list is topmost, so drawing runs from the back. Passing inner narrows the
    // clip at each level and keeps children inside their parent's client area.
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
        window* c = find_window(*it);
        if (c && (c->style & WS_VISIBLE)) compose_window(*c, inner, pixels, width, screen_origin);
    }
}

} // namespace user32

void host_screen_image(host_image& out) {
    guard g(lock());
    std::vector<host_monitor> list = monitors();
    // Starts from the first monitor, so the list must not be empty, and grows to the rectangle
    // around all of them. Gaps between monitors become part of the picture and show the desktop
    // colour.
    RECT all = list.front().monitor;
    for (const host_monitor& m : list) {
        all.left = std::min(all.left, m.monitor.left);
        all.top = std::min(all.top, m.monitor.top);
        all.right = std::max(all.right, m.monitor.right);
        all.bottom = std::max(all.bottom, m.monitor.bottom);
    }
    out.width = all.right - all.left;
    out.height = all.bottom - all.top;
    uint32_t desktop_colour = gdi::pixel_of(GetSysColor(COLOR_DESKTOP)) | 0xFF000000;
    out.pixels.assign(size_t(out.width) * size_t(out.height), desktop_colour);
    const std::vector<HWND>& order = state().top_level;
    // Windows are drawn from the back of the order to the front, so that layered ones blend with
    // what is already beneath them.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        window* w = find_window(*it);
        if (w && (w->style & WS_VISIBLE))
            compose_window(*w, all, out.pixels.data(), out.width, POINT{all.left, all.top});
    }
}
