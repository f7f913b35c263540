// The drawing parts of user32: the screen's and windows' device contexts, rectangle fills and
// inversion, and the classic look of 3-D edges and frame controls (push buttons, check boxes,
// radio buttons, scroll and combo box buttons) in the system colours.
#include "platform/gdi32/gdi32_objects.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"

#include <algorithm>
#include <cmath>

using namespace gdi;

// ReleaseDC deletes the context it is given, so each GetDC needs its own ReleaseDC. A null window
// asks for the whole screen instead of failing.
HDC GetDC(HWND hWnd) {
    if (hWnd) return user32::window_dc(hWnd, false, nullptr);
    return create_dc(dc_kind::screen, nullptr, 0);
}

// The window argument is ignored, because the context's own record tells what it is. Screen and
// window contexts are deleted; a handle of another kind, such as a memory context, or one that is
// not found gives 0 and is left alone.
int ReleaseDC(HWND, HDC hDC) {
    std::shared_ptr<dc_object> dc = find_dc(hDC);
    if (!dc || (dc->kind != dc_kind::screen && dc->kind != dc_kind::window)) return 0;
    return DeleteDC(hDC) ? 1 : 0;
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    std::shared_ptr<dc_object> dc = find_dc(hDC);
    if (!dc || !lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A brush argument may be a system colour index plus one instead of a handle. The value is
    // therefore tested as a number before it is looked up as an object: COLOR_WINDOW + 1 is 6,
    // which selects index 5. Null lies outside 1 to 31 and goes to the object lookup.
    uintptr_t value = reinterpret_cast<uintptr_t>(hbr);
    brush_paint brush;
    if (value >= 1 && value <= 31) {
        brush = solid_paint(GetSysColor(int(value - 1)));
    } else {
        std::shared_ptr<brush_object> found = find_object_as<brush_object>(hbr, OBJ_BRUSH);
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        brush = paint_of(*dc, found.get());
    }
    paint_rect(*dc, to_device(*dc, *lprc), brush, PATCOPY);
    return 1;
}

// DSTINVERT flips the pixels already there and uses no brush, so a second call on the same
// rectangle restores the picture.
BOOL InvertRect(HDC hDC, const RECT* lprc) {
    if (!lprc) return FALSE;
    return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top,
                  DSTINVERT);
}

namespace {

// Fills a logical rectangle (right and bottom excluded) with a system colour.
void fill(const dc_object& dc, const RECT& r, int color_index) {
    paint_rect(dc, to_device(dc, r), solid_paint(GetSysColor(color_index)), PATCOPY);
}

// One border ring of the sides in flags: top and left in light, bottom and right in dark (which
// also own the top-right and bottom-left corners); the rectangle shrinks by the sides drawn.
void border(const dc_object& dc, RECT& r, int light, int dark, UINT flags) {
    // With all four sides of a 10 by 10 rectangle at the origin, top and left stop one pixel short
    // (x 0 to 8, y 0 to 8), while right and bottom run the full length. The rectangle left over is
    // 1, 1, 9, 9.
    if (flags & BF_TOP)
        fill(dc, RECT{r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1}, light);
    if (flags & BF_LEFT)
        fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, light);
    if (flags & BF_RIGHT) fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
    if (flags & BF_BOTTOM) fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
    // The sides move in only after all strips are drawn, since each strip is placed from the same
    // unshrunk rectangle.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

// Draws up to two rings, outer first. Both calls to border share r, so the inner ring lands just
// inside the outer one and the caller gets back what is left. BF_MONO wins over BF_FLAT, and both
// win over the raised or sunken look.
void edge(const dc_object& dc, RECT& r, UINT kind, UINT flags) {
    UINT outer = kind & BDR_OUTER, inner = kind & BDR_INNER;
    // Soft edges exchange the two light shades of a raised edge, or the two dark shades of a
    // sunken one, between the outer and the inner ring.
    bool soft = (flags & BF_SOFT) != 0;
    if (outer) {
        if (flags & BF_MONO)
            border(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME, flags);
        else if (flags & BF_FLAT)
            border(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW, flags);
        else if (outer & BDR_RAISEDOUTER)
            border(dc, r, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW, flags);
        else
            border(dc, r, soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, flags);
    }
    if (inner) {
        if (flags & BF_MONO)
            border(dc, r, COLOR_WINDOW, COLOR_WINDOW, flags);
        else if (flags & BF_FLAT)
            border(dc, r, COLOR_BTNFACE, COLOR_BTNFACE, flags);
        else if (inner & BDR_RAISEDINNER)
            border(dc, r, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, flags);
        else
            border(dc, r, soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT, flags);
    }
    // Only the area inside the rings is filled, and a rectangle used up by its borders is skipped.
    if ((flags & BF_MIDDLE) && !rect_is_empty(r))
        fill(dc, r, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
}

// The face of a push button (also under scroll arrows); answers its inside.
RECT push_face(const dc_object& dc, RECT r, UINT state) {
    UINT flags = BF_RECT | BF_MIDDLE;
    if (state & DFCS_FLAT) flags |= BF_FLAT;
    if (state & DFCS_MONO) flags |= BF_MONO;
    // A checked button looks held down like a pushed one. The lighter fill further down tells the
    // two apart, and it is left out while the button is also pushed.
    bool down = (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0;
    edge(dc, r, down ? EDGE_SUNKEN : EDGE_RAISED, flags);
    if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED) && !rect_is_empty(r))
        fill(dc, r, COLOR_3DLIGHT);
    return r;
}

// A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right), centred on (cx, cy),
// n rows deep.
void arrow(const dc_object& dc, int cx, int cy, int n, int direction, int color) {
    for (int i = 0; i < n; ++i) {
        // Up and left start at the tip, down and right at the base. For n = 4 pointing down, half
        // runs 3, 2, 1, 0, giving rows 7, 5, 3 and 1 pixels wide at offsets -2 to 1 from cy.
        int half = (direction == 0 || direction == 2) ? i : n - 1 - i;
        int line = i - n / 2;
        if (direction <= 1)
            fill(dc, RECT{cx - half, cy + line, cx + half + 1, cy + line + 1}, color);
        else
            fill(dc, RECT{cx + line, cy - half, cx + line + 1, cy + half + 1}, color);
    }
}

// The classic check mark, seven by seven.
const char* const check_mark[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

// The box is the largest square centred in r. The sunken edge takes two pixels from each side, so
// a 13 pixel square keeps a 9 pixel inside for the mark.
void check_box(const dc_object& dc, const RECT& r, UINT state) {
    int side = std::min(r.right - r.left, r.bottom - r.top);
    if (side <= 0) return;
    int left = r.left + (r.right - r.left - side) / 2;
    int top = r.top + (r.bottom - r.top - side) / 2;
    RECT box{left, top, left + side, top + side};
    edge(dc, box, EDGE_SUNKEN, BF_RECT);
    if (rect_is_empty(box)) return;
    bool gray = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    fill(dc, box, gray ? COLOR_BTNFACE : COLOR_WINDOW);
    if (!(state & DFCS_CHECKED)) return;
    int ink =
        (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    // The mark grows in whole steps to keep its pixels square: an inside of 9 gives scale 1 and a
    // margin of 1, an inside of 20 gives scale 2 and a margin of 3.
    int scale = std::max(1, int((box.right - box.left) / 9));
    int x0 = box.left + (box.right - box.left - 7 * scale) / 2;
    int y0 = box.top + (box.bottom - box.top - 7 * scale) / 2;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (check_mark[y][x] == '#')
                fill(dc,
                     RECT{x0 + x * scale, y0 + y * scale, x0 + (x + 1) * scale,
                          y0 + (y + 1) * scale},
                     ink);
}

void radio_button(const dc_object& dc, const RECT& r, UINT state) {
    int side = std::min(r.right - r.left, r.bottom - r.top);
    if (side <= 0) return;
    int left = r.left + (r.right - r.left - side) / 2;
    int top = r.top + (r.bottom - r.top - side) / 2;
    double radius = side / 2.0;
    bool gray = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    int ink = (state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    double dot = side / 6.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Distances are measured from pixel centres. With side 12 the radius is 6: the corner
            // pixel is about 7.8 away and keeps what was there, while x = 0, y = 5 is about 5.5
            // away and belongs to the outer ring.
            double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            double distance = std::sqrt(dx * dx + dy * dy);
            if (distance > radius) continue;
            // The diagonal through the centre splits both rings into a shaded upper left and a lit
            // lower right, which makes the circle look sunken.
            bool upper_left = dx + dy < 0;
            int color;
            if (distance > radius - 1)
                color = upper_left ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            else if (distance > radius - 2)
                color = upper_left ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
            else if ((state & DFCS_CHECKED) && distance <= dot)
                color = ink;
            else
                color = gray ? COLOR_BTNFACE : COLOR_WINDOW;
            fill(dc, RECT{left + x, top + y, left + x + 1, top + y + 1}, color);
        }
    }
}

} // namespace

// The edge is drawn from a copy, so the caller's rectangle changes only when BF_ADJUST asks for
// the remaining inside.
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge_kind, UINT grfFlags) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || !qrc) return FALSE;
    RECT r = *qrc;
    edge(*dc, r, edge_kind, grfFlags);
    if (grfFlags & BF_ADJUST) *qrc = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || !lprc) return FALSE;
    RECT r = *lprc;
    if (uType == DFC_BUTTON) {
        // The push style is tested first, then radio; other button states fall through to the
        // check box. Only push faces and scroll buttons honour DFCS_ADJUSTRECT.
        if (uState & DFCS_BUTTONPUSH) {
            RECT inside = push_face(*dc, r, uState);
            if (uState & DFCS_ADJUSTRECT) *lprc = inside;
        } else if (uState & DFCS_BUTTONRADIO) {
            radio_button(*dc, r, uState);
        } else {
            check_box(*dc, r, uState);
        }
        return TRUE;
    }
    if (uType != DFC_SCROLL) return FALSE;
    // The low byte holds the scroll kind, whose values 0 to 3 match the directions of arrow. A
    // combo box button borrows the down arrow, and other kinds are refused before anything is
    // drawn.
    int kind = int(uState & 0xFF);
    int direction = kind == DFCS_SCROLLCOMBOBOX ? 1 : kind;
    if (direction > 3) return FALSE;
    RECT inside = push_face(*dc, r, uState);
    if (uState & DFCS_ADJUSTRECT) *lprc = inside;
    int side = std::min(r.right - r.left, r.bottom - r.top);
    // The depth follows the whole control: a 16 pixel button gets 4 rows, so the arrow is 7 pixels
    // wide at its base. Tiny buttons still get one pixel.
    int rows = std::max(1, side / 4);
    int shift = (uState & DFCS_PUSHED) ? 1 : 0;
    int cx = r.left + (r.right - r.left) / 2 + shift, cy = r.top + (r.bottom - r.top) / 2 + shift;
    // A disabled arrow looks engraved: the highlight copy goes down first, one pixel lower right,
    // and the grey one covers all but its rim.
    if (uState & DFCS_INACTIVE) {
        arrow(*dc, cx + 1, cy + 1, rows, direction, COLOR_BTNHIGHLIGHT);
        arrow(*dc, cx, cy, rows, direction, COLOR_GRAYTEXT);
    } else {
        arrow(*dc, cx, cy, rows, direction, COLOR_BTNTEXT);
    }
    return TRUE;
}
