// Device contexts: memory, screen and printer ones, selection of objects, saved states, the clip
// rectangle, the mapping (window and viewport origins and extents), colours and modes, and the
// device capabilities.
#include "platform/gdi32/gdi32_objects.h"
#include "platform/gdi32/gdi32_print.h"

#include "platform/host/host_display.h"
#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32.h"

#include <atomic>

namespace {

std::atomic<int> screen_dpi{96};

std::shared_ptr<gdi::dc_object> dc_of(HDC hdc) {
    std::shared_ptr<gdi::dc_object> dc = gdi::find_dc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

template <class T>
std::shared_ptr<T> stock_as(int index) {
    return std::static_pointer_cast<T>(gdi::stock_object(index));
}

} // namespace

bool host_set_screen_dpi(int dpi) {
    if (dpi < 24 || dpi > 960) return false;
    screen_dpi = dpi;
    return true;
}

int host_screen_dpi() {
    return screen_dpi;
}

namespace gdi {

HDC create_dc(dc_kind kind, std::shared_ptr<bitmap_object> surface, int dpi) {
    auto dc = std::make_shared<dc_object>();
    dc->kind = kind;
    dc->dpi = dpi > 0 ? dpi : host_screen_dpi();
    dc->state.pen = stock_as<pen_object>(BLACK_PEN);
    dc->state.brush = stock_as<brush_object>(WHITE_BRUSH);
    dc->state.font = stock_as<font_object>(SYSTEM_FONT);
    if (kind == dc_kind::memory) dc->state.bitmap = stock_bitmap();
    if (kind == dc_kind::screen) {
        dc->screen_width = GetSystemMetrics(SM_CXSCREEN);
        dc->screen_height = GetSystemMetrics(SM_CYSCREEN);
    }
    dc->surface = std::move(surface);
    dc_object* record = dc.get();
    HDC handle = register_dc(std::move(dc));
    if (record->surface && !claim_surface(*record)) {
        unregister_dc(handle);
        return nullptr;
    }
    return handle;
}

} // namespace gdi

using namespace gdi;

HDC host_create_printer_dc(HBITMAP page, int dpi) {
    std::shared_ptr<bitmap_object> bitmap = find_object_as<bitmap_object>(page, OBJ_BITMAP);
    if (!bitmap || bitmap->stock || !bitmap->pixels ||
        (bitmap->bit_count != 24 && bitmap->bit_count != 32) || dpi < 24 || dpi > 4800) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return create_dc(dc_kind::printer, std::move(bitmap), dpi);
}

HDC CreateCompatibleDC(HDC hdc) {
    int dpi = 0;
    if (hdc) {
        std::shared_ptr<dc_object> reference = dc_of(hdc);
        if (!reference) return nullptr;
        dpi = reference->dpi;
    }
    return create_dc(dc_kind::memory, nullptr, dpi);
}

BOOL DeleteDC(HDC hdc) {
    if (!unregister_dc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    gdi::drop_print_job(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    std::shared_ptr<object> record = find_object(h);
    if (!dc || !record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dc_state& state = dc->state;
    switch (record->type) {
    case OBJ_PEN: {
        HGDIOBJ previous = state.pen->handle;
        state.pen = std::static_pointer_cast<pen_object>(record);
        return previous;
    }
    case OBJ_BRUSH: {
        HGDIOBJ previous = state.brush->handle;
        state.brush = std::static_pointer_cast<brush_object>(record);
        return previous;
    }
    case OBJ_FONT: {
        HGDIOBJ previous = state.font->handle;
        state.font = std::static_pointer_cast<font_object>(record);
        return previous;
    }
    case OBJ_BITMAP: {
        if (dc->kind != dc_kind::memory) return nullptr;
        HGDIOBJ previous = state.bitmap->handle;
        if (!select_bitmap(*dc, std::static_pointer_cast<bitmap_object>(record))) return nullptr;
        return previous;
    }
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen->handle;
    case OBJ_BRUSH:
        return dc->state.brush->handle;
    case OBJ_FONT:
        return dc->state.font->handle;
    case OBJ_BITMAP:
        if (dc->surface) return dc->surface->handle;
        return dc->state.bitmap ? dc->state.bitmap->handle : nullptr;
    default:
        return nullptr;
    }
}

int SaveDC(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    int count = int(dc->saved.size());
    int level = nSavedDC > 0 ? nSavedDC : count + nSavedDC + 1;
    if (nSavedDC == 0 || level < 1 || level > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc_state restored = std::move(dc->saved[size_t(level - 1)]);
    dc->saved.resize(size_t(level - 1));
    std::shared_ptr<bitmap_object> bitmap = std::move(restored.bitmap);
    restored.bitmap = dc->state.bitmap;
    dc->state = std::move(restored);
    // A bitmap deleted or selected elsewhere since the save gives way to the stock one.
    if (dc->kind == dc_kind::memory && bitmap != dc->state.bitmap && !select_bitmap(*dc, bitmap))
        select_bitmap(*dc, nullptr);
    return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return ERROR;
    RECT area = normalized(to_device(*dc, RECT{left, top, right, bottom}));
    dc_state& state = dc->state;
    state.clip = state.has_clip ? intersect(state.clip, area) : area;
    if (rect_is_empty(state.clip)) state.clip = RECT{0, 0, 0, 0};
    state.has_clip = true;
    return rect_is_empty(visible_rect(*dc)) ? NULLREGION : SIMPLEREGION;
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || hrgn) return ERROR;
    dc->state.has_clip = false;
    return SIMPLEREGION;
}

int GetClipBox(HDC hdc, LPRECT lprect) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || !lprect) return ERROR;
    RECT visible = visible_rect(*dc);
    if (rect_is_empty(visible)) {
        *lprect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    POINT a = to_logical(*dc, visible.left, visible.top);
    POINT b = to_logical(*dc, visible.right, visible.bottom);
    *lprect = RECT{a.x, a.y, b.x, b.y};
    return SIMPLEREGION;
}

BOOL RectVisible(HDC hdc, const RECT* lprect) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || !lprect) return FALSE;
    RECT area = normalized(to_device(*dc, *lprect));
    return !rect_is_empty(intersect(area, visible_rect(*dc)));
}

BOOL PtVisible(HDC hdc, int x, int y) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    POINT p = to_device(*dc, x, y);
    RECT visible = visible_rect(*dc);
    return p.x >= visible.left && p.x < visible.right && p.y >= visible.top && p.y < visible.bottom;
}

static BOOL set_point(HDC hdc, POINT dc_state::*field, int x, int y, LPPOINT previous,
                      bool offset) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->state.*field;
    if (previous) *previous = p;
    if (offset)
        p = POINT{LONG(int64_t(p.x) + x), LONG(int64_t(p.y) + y)};
    else
        p = POINT{x, y};
    return TRUE;
}

static BOOL get_point(HDC hdc, POINT dc_state::*field, LPPOINT out) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return set_point(hdc, &dc_state::window_origin, x, y, lppt, false);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
    return get_point(hdc, &dc_state::window_origin, lppoint);
}

BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return set_point(hdc, &dc_state::window_origin, x, y, lppt, true);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return set_point(hdc, &dc_state::viewport_origin, x, y, lppt, false);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    return get_point(hdc, &dc_state::viewport_origin, lppoint);
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return set_point(hdc, &dc_state::viewport_origin, x, y, lppt, true);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    return set_point(hdc, &dc_state::brush_origin, x, y, lppt, false);
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
    return get_point(hdc, &dc_state::brush_origin, lppt);
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || (!lppt && c > 0)) return FALSE;
    for (int i = 0; i < c; ++i)
        lppt[i] = to_device(*dc, lppt[i].x, lppt[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || (!lppt && c > 0)) return FALSE;
    for (int i = 0; i < c; ++i)
        lppt[i] = to_logical(*dc, lppt[i].x, lppt[i].y);
    return TRUE;
}

int GetMapMode(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    return dc ? dc->state.map_mode : 0;
}

int SetMapMode(HDC hdc, int iMode) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || (iMode != MM_TEXT && iMode != MM_ANISOTROPIC)) return 0;
    int previous = dc->state.map_mode;
    dc->state.map_mode = iMode;
    if (iMode == MM_TEXT) {
        dc->state.window_extent = SIZE{1, 1};
        dc->state.viewport_extent = SIZE{1, 1};
    }
    return previous;
}

namespace {

BOOL get_extent(HDC hdc, SIZE dc_state::*field, LPSIZE out) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    if (out) *out = dc->state.*field;
    return TRUE;
}

// Under MM_TEXT the extents stay (1, 1); under MM_ANISOTROPIC both parts must be non-zero.
BOOL set_extent(HDC hdc, SIZE dc_state::*field, int x, int y, LPSIZE previous) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.*field;
    if (dc->state.map_mode == MM_TEXT) return TRUE;
    if (x == 0 || y == 0) return FALSE;
    dc->state.*field = SIZE{x, y};
    return TRUE;
}

} // namespace

BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize) {
    return get_extent(hdc, &dc_state::window_extent, lpsize);
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
    return set_extent(hdc, &dc_state::window_extent, x, y, lpsz);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize) {
    return get_extent(hdc, &dc_state::viewport_extent, lpsize);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz) {
    return set_extent(hdc, &dc_state::viewport_extent, x, y, lpsz);
}

int SetBkMode(HDC hdc, int mode) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->state.bk_mode;
    dc->state.bk_mode = mode;
    return previous;
}

int GetBkMode(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    return dc ? dc->state.bk_mode : 0;
}

static COLORREF set_color(HDC hdc, COLORREF dc_state::*field, COLORREF color) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF previous = dc->state.*field;
    dc->state.*field = color & 0x00FFFFFF;
    return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return set_color(hdc, &dc_state::bk_color, color);
}

COLORREF GetBkColor(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    return dc ? dc->state.bk_color : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return set_color(hdc, &dc_state::text_color, color);
}

COLORREF GetTextColor(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    return dc ? dc->state.text_color : CLR_INVALID;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return GDI_ERROR;
    UINT previous = dc->state.text_align;
    dc->state.text_align = align & TA_MASK;
    return previous;
}

UINT GetTextAlign(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    return dc ? dc->state.text_align : GDI_ERROR;
}

int SetStretchBltMode(HDC hdc, int mode) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int previous = dc->state.stretch_mode;
    dc->state.stretch_mode = mode;
    return previous;
}

int GetStretchBltMode(HDC hdc) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    return dc ? dc->state.stretch_mode : 0;
}

int GetDeviceCaps(HDC hdc, int index) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return 0;
    RECT bounds = device_bounds(*dc);
    int width = dc->kind == dc_kind::memory ? GetSystemMetrics(SM_CXSCREEN) : bounds.right;
    int height = dc->kind == dc_kind::memory ? GetSystemMetrics(SM_CYSCREEN) : bounds.bottom;
    bool printer = dc->kind == dc_kind::printer;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE:
        return int(int64_t(width) * 254 / (dc->dpi * 10));
    case VERTSIZE:
        return int(int64_t(height) * 254 / (dc->dpi * 10));
    case HORZRES:
    case PHYSICALWIDTH:
        return width;
    case VERTRES:
    case PHYSICALHEIGHT:
        return height;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        return 0;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dc->dpi;
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA | SB_GRAD_RECT | SB_GRAD_TRI;
    default:
        return 0;
    }
}
