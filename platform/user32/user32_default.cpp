// The default window procedure: texts, the frame model's client area and hit test, painting of
// the classic frame (borders, caption, buttons, client edge, scroll bars) and the background,
// presses on the window's own scroll bars, cursors, activation, closing, minimising and
// maximising.
#include "platform/user32/user32_window.h"

#include "platform/user32/user32_records.h"

#include "platform/host/host_input_method.h"
#include "platform/kernel32/kernel32.h"
#include "platform/x11/display_hooks.h"

#include <algorithm>
#include <cstring>

namespace user32 {

namespace {

// Answers the messages a window procedure passes on. default_procedure switches on the message;
// geometry, hit testing and painting all start from a frame_layout, a copy of the window taken
// under the lock, so that drawing and sent messages work without holding it. hit_test,
// press_scroll_bar and paint_frame use the same rectangle helpers, which keeps what is drawn and
// what can be clicked in step. A press on a caption button becomes WM_SYSCOMMAND, which in turn
// becomes WM_CLOSE or a ShowWindow call, so a window can step in at each stage. The A and W entry
// points differ in how text is read, written and counted.
constexpr UINT no_client_size = 0x0800;
constexpr UINT no_client_move = 0x1000;

bool contains(const RECT& r, POINT p) {
    // The right and bottom edges are outside, so neighbouring rectangles share no point and an
    // empty one holds none. hit_test relies on this for scroll bars that are not shown.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The thickness of the window's border (without caption and edges).
SIZE border_of(DWORD style, DWORD ex_style) {
    // The order decides: WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a sizable window
    // with a caption has several of these bits and must get the sizing border. With a caption
    // alone it gets the dialog frame.
    if (style & WS_THICKFRAME)
        return SIZE{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
    if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        return SIZE{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
    if (style & WS_BORDER)
        return SIZE{GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    return SIZE{0, 0};
}

int caption_height(DWORD style, DWORD ex_style) {
    // WS_CAPTION is two bits, so both must be there; a plain test for nonzero would give every
    // window with WS_BORDER a caption.
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// What a window is made of, copied so that it is read outside the lock.
struct frame_layout {
    DWORD style = 0, ex_style = 0;
    RECT window{0, 0, 0, 0}; // screen
    RECT client{0, 0, 0, 0}; // window coordinates
    bool active = false;
    std::u16string text;
    // Indexed by SB_HORZ and SB_VERT.
    scroll_bar bars[2];
    bool child = false;
};

bool layout_of(HWND hwnd, frame_layout& out) {
    // Everything is copied under one lock, so style, rectangles and text belong to the same
    // moment. False means that the window is gone, and callers then do nothing.
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) return false;
    out.style = w->style;
    out.ex_style = w->ex_style;
    out.window = screen_rect(*w);
    out.client = w->client;
    out.active = w->active_caption;
    out.text = w->text;
    out.bars[0] = w->bars[0];
    out.bars[1] = w->bars[1];
    out.child = w->parent != nullptr;
    return true;
}

// The caption's buttons, right to left: close, maximise, minimise; each as hit code and rectangle
// in window coordinates.
struct caption_button {
    LRESULT hit;
    RECT rect;
};

std::vector<caption_button> caption_buttons(const frame_layout& f) {
    std::vector<caption_button> out;
    int height = caption_height(f.style, f.ex_style);
    if (!height || !(f.style & WS_SYSMENU)) return out;
    SIZE b = border_of(f.style, f.ex_style);
    int width = f.window.right - f.window.left;
    // With a caption of 19, a border of 4 and a width of 200, size is 15 and right is 194. Close
    // gets 177 to 194, maximise 158 to 175 and minimise 141 to 158, all from 6 to 21 downwards: a
    // gap of 2 after the close button and none between the others.
    int size = height - 4;
    int right = width - b.cx - 2;
    int top = b.cy + 2;
    out.push_back(caption_button{HTCLOSE, RECT{right - size - 2, top, right, top + size}});
    right -= size + 4;
    // Either style brings both buttons. The last one pushed is the leftmost, which paint_frame
    // uses to end the caption text.
    if (f.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        out.push_back(caption_button{HTMAXBUTTON, RECT{right - size - 2, top, right, top + size}});
        right -= size + 2;
        out.push_back(caption_button{HTMINBUTTON, RECT{right - size - 2, top, right, top + size}});
    }
    return out;
}

// The scroll bars' rectangles in window coordinates (empty when not shown).
RECT vertical_bar(const frame_layout& f) {
    if (!(f.style & WS_VSCROLL)) return RECT{0, 0, 0, 0};
    // The bar lies just outside the client area, so the client rectangle must already have been
    // made narrower for it.
    return RECT{f.client.right, f.client.top, f.client.right + GetSystemMetrics(SM_CXVSCROLL),
                f.client.bottom};
}

RECT horizontal_bar(const frame_layout& f) {
    if (!(f.style & WS_HSCROLL)) return RECT{0, 0, 0, 0};
    return RECT{f.client.left, f.client.bottom, f.client.right,
                f.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

LRESULT hit_test(HWND hwnd, POINT screen) {
    frame_layout f;
    if (!layout_of(hwnd, f)) return HTNOWHERE;
    if (!contains(f.window, screen)) return HTNOWHERE;
    // The frame's rectangles are in window coordinates, so the point is moved there once and
    // compared in them from here on.
    POINT p{screen.x - f.window.left, screen.y - f.window.top};
    if (contains(f.client, p)) return HTCLIENT;
    // A minimised window has no borders or buttons to hit: whatever is not client counts as
    // caption.
    if (f.style & WS_MINIMIZE) return HTCAPTION;
    int width = f.window.right - f.window.left, height = f.window.bottom - f.window.top;
    SIZE b = border_of(f.style, f.ex_style);
    bool left = p.x < b.cx, right = p.x >= width - b.cx;
    bool top = p.y < b.cy, bottom = p.y >= height - b.cy;
    if (left || right || top || bottom) {
        if (!(f.style & WS_THICKFRAME)) return HTBORDER;
        int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
        // Corners reach further along the border than the border is thick. In a window 200 wide
        // with a border of 4 and cx 18, the point 10, 2 on the top border is HTTOPLEFT, while 50,
        // 2 is HTTOP.
        bool near_left = p.x < cx, near_right = p.x >= width - cx;
        bool near_top = p.y < cy, near_bottom = p.y >= height - cy;
        if ((top || left) && near_top && near_left) return HTTOPLEFT;
        if ((top || right) && near_top && near_right) return HTTOPRIGHT;
        if ((bottom || left) && near_bottom && near_left) return HTBOTTOMLEFT;
        if ((bottom || right) && near_bottom && near_right) return HTBOTTOMRIGHT;
        return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
    }
    int caption = caption_height(f.style, f.ex_style);
    if (caption && p.y < b.cy + caption) {
        // Buttons are tried before the system menu and the bare caption, since they lie within the
        // caption.
        for (const caption_button& button : caption_buttons(f))
            if (contains(button.rect, p)) return button.hit;
        if ((f.style & WS_SYSMENU) && !(f.ex_style & WS_EX_TOOLWINDOW) &&
            p.x < b.cx + GetSystemMetrics(SM_CXSIZE))
            return HTSYSMENU;
        return HTCAPTION;
    }
    RECT v = vertical_bar(f), h = horizontal_bar(f);
    if (contains(v, p)) return HTVSCROLL;
    if (contains(h, p)) return HTHSCROLL;
    // With both bars shown, neither covers the square where they would meet; it takes its columns
    // from the vertical bar and its rows from the horizontal one.
    if ((f.style & WS_VSCROLL) && (f.style & WS_HSCROLL) &&
        contains(RECT{v.left, h.top, v.right, h.bottom}, p))
        return HTSIZE;
    // What is left, such as the client edge between border and client area, does nothing when
    // pressed.
    return HTBORDER;
}

// The parts of a scroll bar in the bar's coordinates: two arrow buttons, the track between them
// and, while the bar is enabled, the thumb on the track.
struct bar_parts {
    RECT first{0, 0, 0, 0}, second{0, 0, 0, 0}, track{0, 0, 0, 0}, thumb{0, 0, 0, 0};
    bool enabled = false;
};

bar_parts parts_of(RECT bar, bool vertical, const scroll_bar& s) {
    bar_parts parts;
    // At most half the bar each, so that the buttons do not overlap in a short bar: one 20 high
    // has two buttons of 10 and an empty track.
    int button = vertical
                     ? std::min<LONG>(GetSystemMetrics(SM_CYVSCROLL), (bar.bottom - bar.top) / 2)
                     : std::min<LONG>(GetSystemMetrics(SM_CXHSCROLL), (bar.right - bar.left) / 2);
    // A page that covers the whole range leaves nothing to scroll: for 0 to 99 a page of 99 is
    // enabled and one of 100 is not. A page of 0 means that none was set.
    parts.enabled = s.max > s.min && (s.page == 0 || s.page <= UINT(s.max - s.min));
    RECT &first = parts.first, &second = parts.second, &track = parts.track;
    first = second = track = bar;
    if (vertical) {
        first.bottom = bar.top + button;
        second.top = bar.bottom - button;
        track.top = first.bottom;
        track.bottom = second.top;
    } else {
        first.right = bar.left + button;
        second.left = bar.right - button;
        track.left = first.right;
        track.right = second.left;
    }
    // The thumb stays empty here, so it is neither painted nor hit.
    if (!parts.enabled) return parts;
    int length = vertical ? track.bottom - track.top : track.right - track.left;
    int range = s.max - s.min + 1;
    // The thumb takes the page's share of the track, or a button's length without a page. For a
    // track of 168, a range of 0 to 99 and a page of 10 that is 168 * 10 / 100 = 16. The 64-bit
    // product keeps large ranges from overflowing.
    int thumb = s.page ? int(int64_t(length) * s.page / range) : button;
    // Keeps the thumb at 8 pixels or more, unless the track itself is shorter.
    thumb = std::max(thumb, std::min(length, 8));
    // The number of positions the thumb can take; the last is a page short of the end. With range
    // 100 and page 10 there are 91, so pos 45 gives (168 - 16) * 45 / 90 = 76, and pos 90 gives
    // 152, where the thumb touches the second button.
    int travel = std::max(1, range - int(s.page ? s.page : 1) + 1);
    int offset = travel > 1 ? int(int64_t(length - thumb) * (s.pos - s.min) / (travel - 1)) : 0;
    RECT& t = parts.thumb;
    t = track;
    if (vertical) {
        t.top = track.top + offset;
        t.bottom = t.top + thumb;
    } else {
        t.left = track.left + offset;
        t.right = t.left + thumb;
    }
    return parts;
}

void paint_bar(HDC dc, RECT bar, bool vertical, const scroll_bar& s) {
    if (bar.right <= bar.left || bar.bottom <= bar.top) return;
    bar_parts parts = parts_of(bar, vertical, s);
    UINT inactive = parts.enabled ? 0 : DFCS_INACTIVE;
    // Both arrows are drawn even when the bar is disabled, greyed by the inactive flag; only the
    // thumb is left out.
    DrawFrameControl(dc, &parts.first, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
    DrawFrameControl(dc, &parts.second, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
    FillRect(dc, &parts.track, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_SCROLLBAR + 1)));
    if (parts.enabled) DrawFrameControl(dc, &parts.thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
}

// A press on one of the window's own bars, as the system's tracking answers it when it starts:
// an arrow scrolls a line, the track beside the thumb a page, each followed by SB_ENDSCROLL.
// The press is not repeated while the button is held, and the thumb is not dragged.
void press_scroll_bar(HWND hwnd, LRESULT hit, POINT screen) {
    frame_layout f;
    if (!layout_of(hwnd, f)) return;
    bool vertical = hit == HTVSCROLL;
    RECT bar = vertical ? vertical_bar(f) : horizontal_bar(f);
    bar_parts parts = parts_of(bar, vertical, f.bars[vertical ? SB_VERT : SB_HORZ]);
    // A disabled bar sends nothing, not even SB_ENDSCROLL. The same holds for a press on the
    // thumb, which falls through to the last return below.
    if (!parts.enabled) return;
    POINT p{screen.x - f.window.left, screen.y - f.window.top};
    int code;
    if (contains(parts.first, p))
        code = SB_LINEUP;
    else if (contains(parts.second, p))
        code = SB_LINEDOWN;
    else if (contains(parts.track, p) && !contains(parts.thumb, p))
        code =
            (vertical ? p.y < parts.thumb.top : p.x < parts.thumb.left) ? SB_PAGEUP : SB_PAGEDOWN;
    else
        return;
    UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // Sent without the lock held, as the window's handler will usually call back to set the scroll
    // position.
    SendMessageW(hwnd, message, MAKEWPARAM(code, 0), 0);
    SendMessageW(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// A one-pixel frame just inside the rectangle.
void outline(HDC dc, const RECT* r, HBRUSH brush) {
    // The four sides are filled as rectangles one pixel thick. As right and bottom are exclusive,
    // the far sides start at bottom - 1 and right - 1.
    RECT sides[4] = {{r->left, r->top, r->right, r->top + 1},
                     {r->left, r->bottom - 1, r->right, r->bottom},
                     {r->left, r->top, r->left + 1, r->bottom},
                     {r->right - 1, r->top, r->right, r->bottom}};
    for (RECT& side : sides)
        FillRect(dc, &side, brush);
}

void line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    // LineTo leaves out the end point, which is why callers pass an end one pixel beyond the last
    // one wanted.
    LineTo(dc, x1, y1);
}

void paint_caption_button(HDC dc, const caption_button& b, bool zoomed) {
    RECT r = b.rect;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    // The insets always leave a square for the sign: the button is two wider than high, and one
    // more pixel is cut off sideways. For 177, 6, 194, 21 it runs from 181 to 189 and from 9 to
    // 17.
    int l = r.left + 4, t = r.top + 3, rr = r.right - 5, bb = r.bottom - 4;
    if (b.hit == HTCLOSE) {
        // Each diagonal is drawn twice, one pixel apart, to make the strokes of the cross two
        // pixels thick.
        line(dc, l, t, rr + 1, bb + 1);
        line(dc, l + 1, t, rr + 2, bb + 1);
        line(dc, rr, t, l - 1, bb + 1);
        line(dc, rr + 1, t, l, bb + 1);
    } else if (b.hit == HTMAXBUTTON) {
        if (zoomed) {
            // A maximised window shows two overlapping outlines, the sign for restoring, because
            // the same button then sends SC_RESTORE.
            RECT back{l + 2, t, rr + 1, bb - 1};
            outline(dc, &back, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            RECT front{l, t + 2, rr - 1, bb + 1};
            outline(dc, &front, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        } else {
            RECT box{l, t, rr + 1, bb + 1};
            outline(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // A second line under the top one, like a small caption.
            line(dc, l, t + 1, rr + 1, t + 1);
        }
    } else {
        line(dc, l, bb, rr - 1, bb);
        line(dc, l, bb - 1, rr - 1, bb - 1);
    }
    // The old pen must go back first: a pen still selected into a device context cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

void paint_frame(HWND hwnd, HRGN update) {
    frame_layout f;
    if (!layout_of(hwnd, f)) return;
    int width = f.window.right - f.window.left, height = f.window.bottom - f.window.top;
    if (width <= 0 || height <= 0) return;
    HDC dc = window_dc(hwnd, true, nullptr);
    if (!dc) return;
    RECT box{0, 0, 0, 0};
    // Null and 1 both mean the whole frame. Otherwise the region is in screen coordinates and the
    // window's corner is taken off; painting is clipped to the region's bounding box, not to its
    // exact shape.
    if (update && update != reinterpret_cast<HRGN>(uintptr_t(1)) && GetRgnBox(update, &box) != 0)
        IntersectClipRect(dc, box.left - f.window.left, box.top - f.window.top,
                          box.right - f.window.left, box.bottom - f.window.top);
    SIZE b = border_of(f.style, f.ex_style);
    RECT outer{0, 0, width, height};
    // The border ring.
    if (b.cx || b.cy) {
        // A system colour index plus 1 passes for a brush in FillRect, so there is nothing to
        // create or delete. The 1 keeps index 0 from looking like a null brush.
        HBRUSH face = reinterpret_cast<HBRUSH>(uintptr_t(
            (f.style & WS_THICKFRAME) ? (f.active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) + 1
                                      : COLOR_BTNFACE + 1));
        // Top and bottom run the full width and the sides fit between them, so no pixel is filled
        // twice.
        RECT ring[4] = {{0, 0, width, b.cy},
                        {0, height - b.cy, width, height},
                        {0, b.cy, b.cx, height - b.cy},
                        {width - b.cx, b.cy, width, height - b.cy}};
        for (RECT& r : ring)
            FillRect(dc, &r, face);
        // Sizing and dialog frames get a raised edge over the ring; a simple border is just a line
        // in the frame colour.
        if ((f.style & (WS_THICKFRAME | WS_DLGFRAME)) || (f.ex_style & WS_EX_DLGMODALFRAME)) {
            RECT edge = outer;
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
        } else {
            outline(dc, &outer, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOWFRAME + 1)));
        }
    }
    int caption = caption_height(f.style, f.ex_style);
    if (caption) {
        // The last row of the caption height is left out of the bar and filled in the face colour
        // next, which parts the caption from what lies below.
        RECT bar{b.cx, b.cy, width - b.cx, b.cy + caption - 1};
        FillRect(dc, &bar,
                 reinterpret_cast<HBRUSH>(
                     uintptr_t((f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION) + 1)));
        RECT under{b.cx, b.cy + caption - 1, width - b.cx, b.cy + caption};
        FillRect(dc, &under, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
        std::vector<caption_button> buttons = caption_buttons(f);
        NONCLIENTMETRICSW metrics;
        std::memset(&metrics, 0, sizeof metrics);
        // SystemParametersInfoW checks the size, so it must be set before the call.
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        HFONT font = CreateFontIndirectW((f.ex_style & WS_EX_TOOLWINDOW) ? &metrics.lfSmCaptionFont
                                                                         : &metrics.lfCaptionFont);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text = bar;
        text.left += 4;
        // The text ends 2 pixels before the leftmost button, the last in the list, and is cut with
        // an ellipsis there.
        if (!buttons.empty()) text.right = buttons.back().rect.left - 2;
        DrawTextW(dc, f.text.c_str(), int(f.text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        // As with the pen, the font is taken out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
        for (const caption_button& button : buttons)
            paint_caption_button(dc, button, (f.style & WS_MAXIMIZE) != 0);
    }
    RECT v = vertical_bar(f), h = horizontal_bar(f);
    paint_bar(dc, v, true, f.bars[SB_VERT]);
    paint_bar(dc, h, false, f.bars[SB_HORZ]);
    if ((f.style & WS_VSCROLL) && (f.style & WS_HSCROLL)) {
        RECT corner{v.left, h.top, v.right, h.bottom};
        FillRect(dc, &corner, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    }
    if (f.ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) {
        RECT in = frame_insets(f.style, f.ex_style, false);
        // What the insets hold beyond the border is the thickness of the client edge.
        SIZE e{in.left - b.cx, in.bottom - b.cy};
        // The edge runs around the client area together with its bars. A bar that is not shown has
        // a zero rectangle, so the larger value is then the client's own side.
        RECT edge{f.client.left - e.cx, f.client.top - e.cy,
                  std::max(f.client.right, v.right) + e.cx,
                  std::max(f.client.bottom, h.bottom) + e.cy};
        DrawEdge(dc, &edge, (f.ex_style & WS_EX_CLIENTEDGE) ? EDGE_SUNKEN : BDR_SUNKENOUTER,
                 BF_RECT);
    }
    // The earlier returns all come before a device context was obtained, so this one release
    // matches it.
    ReleaseDC(hwnd, dc);
}

namespace {

// The cursor of a hit-test code outside the client area.
const char* frame_cursor(LRESULT hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTSIZE:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

LRESULT default_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, bool wide) {
    switch (message) {
    case WM_NCCREATE: {
        // The text is read from the caller's structure before the lock is taken. A name that is
        // really a resource number must not be followed as a pointer, and leaves the text empty.
        std::u16string text;
        if (lparam) {
            if (wide) {
                auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
                if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) text = cs->lpszName;
            } else {
                auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lparam);
                if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) text = widen(cs->lpszName);
            }
        }
        guard g(lock());
        if (window* w = find_window(hwnd)) w->text = text;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        if (!lparam) return 0;
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) return 0;
        // With wparam set, lparam is an NCCALCSIZE_PARAMS whose first rectangle is the new window;
        // otherwise it is that rectangle itself. Either way the window rectangle is replaced in
        // place by the client one.
        RECT* r = wparam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                         : reinterpret_cast<RECT*>(lparam);
        *r = default_client(*w, *r);
        return 0;
    }
    case WM_NCHITTEST:
        return hit_test(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    case WM_NCPAINT:
        paint_frame(hwnd, reinterpret_cast<HRGN>(wparam));
        return 0;
    case WM_NCACTIVATE: {
        {
            guard g(lock());
            window* w = find_window(hwnd);
            if (!w) return TRUE;
            // Stored even for a hidden window, so that its caption has the right colour when it is
            // painted later. The block ends before paint_frame, which takes the lock itself.
            w->active_caption = wparam != FALSE;
            if (!visible(*w)) return TRUE;
        }
        paint_frame(hwnd);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush;
        {
            guard g(lock());
            window* w = find_window(hwnd);
            if (!w) return 0;
            brush = w->cls->background;
        }
        // Answering 0 says that the background was not erased, which is right for a class without
        // a brush.
        if (!brush || !wparam) return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would
        // keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        std::u16string text;
        if (lparam) {
            if (wide)
                text = reinterpret_cast<const char16_t*>(lparam);
            else
                text = widen(reinterpret_cast<const char*>(lparam));
        }
        bool caption;
        {
            guard g(lock());
            window* w = find_window(hwnd);
            if (!w) return FALSE;
            // Null clears the text. The repaint waits until the lock is released, and is done just
            // for a visible window with a caption.
            w->text = text;
            caption = (w->style & WS_CAPTION) == WS_CAPTION && visible(*w);
            if (!w->parent) display::note_window(hwnd);
        }
        if (caption) paint_frame(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (!lparam || wparam == 0) return 0;
        std::u16string text;
        {
            guard g(lock());
            window* w = find_window(hwnd);
            if (!w) return 0;
            text = w->text;
        }
        if (wide) {
            auto* out = reinterpret_cast<char16_t*>(lparam);
            // wparam counts the closing zero: with room for 4, "Hello" is copied as "Hel" and 3 is
            // answered. The test for wparam 0 above keeps wparam - 1 from wrapping.
            size_t n = std::min(text.size(), size_t(wparam - 1));
            std::memcpy(out, text.data(), n * sizeof(char16_t));
            out[n] = 0;
            return LRESULT(n);
        }
        std::string bytes = narrow(text);
        auto* out = reinterpret_cast<char*>(lparam);
        size_t n = std::min(bytes.size(), size_t(wparam - 1));
        // Steps back so that the cut does not fall inside a UTF-8 character. For the bytes 61 C3
        // A9 and room for 3, n starts at 2; the byte there, A9, continues a character, so n
        // becomes 1 and just the 61 is copied.
        while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(out, bytes.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: {
        guard g(lock());
        window* w = find_window(hwnd);
        if (!w) return 0;
        // Counted in the units the caller will receive, 16-bit ones or bytes, without the closing
        // zero.
        return wide ? LRESULT(w->text.size()) : LRESULT(narrow(w->text).size());
    }
    case WM_CLOSE:
        // A window that wants to ask or refuse must handle WM_CLOSE itself and not pass it on.
        DestroyWindow(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lparam);
        if (!pos) return 0;
        RECT client;
        POINT origin{0, 0};
        HWND parent;
        {
            guard g(lock());
            window* w = find_window(hwnd);
            if (!w) return 0;
            parent = w->parent;
        }
        GetClientRect(hwnd, &client);
        // Gives the client corner in the parent's client coordinates, or in screen coordinates
        // when there is no parent.
        MapWindowPoints(hwnd, parent, &origin, 1);
        // WM_MOVE and WM_SIZE are made here from WM_WINDOWPOSCHANGED, so a procedure that keeps
        // that message to itself does not get them from this code. Each flag holds back its own
        // message when that part did not change.
        if (!(pos->flags & no_client_move))
            SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        if (!(pos->flags & no_client_size)) {
            WPARAM kind = IsIconic(hwnd)   ? SIZE_MINIMIZED
                          : IsZoomed(hwnd) ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
            SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
        }
        return 0;
    }
    case WM_SETCURSOR: {
        HWND parent = GetAncestor(hwnd, GA_PARENT);
        bool child = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
        // The parent is asked first, and its default handling asks its own parent, so the
        // outermost window can decide the cursor. The child goes on only when the answer is 0.
        if (child && parent && SendMessageW(parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
        // The cast to SHORT restores the sign: 0xFFFE becomes -2, which is HTERROR.
        LRESULT hit = SHORT(LOWORD(lparam));
        if (hit == HTCLIENT) {
            // wparam is the window under the pointer. A parent asked on behalf of its child sees
            // another handle here and answers FALSE, which leaves the child to use its own class
            // cursor.
            if (reinterpret_cast<HWND>(wparam) != hwnd) return FALSE;
            HCURSOR cursor;
            {
                guard g(lock());
                window* w = find_window(hwnd);
                cursor = w ? w->cls->cursor : nullptr;
            }
            // A class without a cursor leaves the current one as it is, so the window may set its
            // own.
            if (cursor) SetCursor(cursor);
            return TRUE;
        }
        if (hit == HTERROR || hit == HTNOWHERE) return FALSE;
        SetCursor(LoadCursorA(nullptr, frame_cursor(hit)));
        return TRUE;
    }
    case WM_MOUSEACTIVATE: {
        DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
        if (style & WS_CHILD) {
            HWND parent = GetAncestor(hwnd, GA_PARENT);
            // A nonzero answer of the parent stands; 0 counts as no answer and the child is
            // activated.
            if (LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wparam, lparam)) return r;
            return MA_ACTIVATE;
        }
        return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    }
    case WM_ACTIVATE:
        // The high word says that the window is minimised, and then it gets no focus.
        if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) SetFocus(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits belong to the system and are not part of the command: 0xF063 must
        // still match SC_CLOSE, 0xF060.
        switch (wparam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wparam == HTVSCROLL || wparam == HTHSCROLL)
            press_scroll_bar(hwnd, LRESULT(wparam),
                             POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        // The commands go out at the press, without waiting for the button to be released. Going
        // through WM_SYSCOMMAND lets the window's own procedure refuse or change them.
        if (wparam == HTCLOSE) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
        if (wparam == HTMINBUTTON) SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lparam);
        if (wparam == HTMAXBUTTON)
            SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lparam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption acts like the maximise button, so it needs the style that
        // allows maximising.
        if (wparam == HTCAPTION && (GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
            SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lparam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4. The Alt state is bit 29 of lparam, so it is tested in the high word.
        if (wparam == VK_F4 && (HIWORD(lparam) & KF_ALTDOWN))
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
        // A child hands these to its parent, so the message climbs until a window handles it or a
        // window that is no child answers 0.
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)
            return SendMessageW(GetAncestor(hwnd, GA_PARENT), message, wparam, lparam);
        return 0;
    case WM_GESTURE:
        // A gesture handle nobody handled ends here, so it has to be closed here or it would leak.
        CloseGestureInfoHandle(reinterpret_cast<HGESTUREINFO>(lparam));
        return 0;
    case WM_CANCELMODE:
        // The capture is given up only when this window has it; another window's is left alone.
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SETREDRAW: {
        guard g(lock());
        // Just sets the flag; turning drawing on again repaints nothing here, so the caller has to
        // invalidate the window.
        if (window* w = find_window(hwnd)) w->redraw_off = wparam == FALSE;
        return 0;
    }
    case WM_IME_SETCONTEXT:
        // The input method shows the windows the flags name for the window.
        imm32_internal::default_set_context(hwnd, lparam);
        return 0;
    default:
        return 0;
    }
}

} // namespace

} // namespace user32

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // With false, text is read and written as bytes and its length is counted in bytes.
    return user32::default_procedure(hWnd, Msg, wParam, lParam, false);
}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // With true, text is 16-bit characters and lengths count those.
    return user32::default_procedure(hWnd, Msg, wParam, lParam, true);
}
