// The visual-styles library's functions: theme data by class name, window themes, part sizes,
// content rectangles, transparency and drawing through the flat look
// (platform/ole32/uxtheme_look.h).
#include "platform/ole32/uxtheme.h"

#include "platform/host/host_theme.h"
#include "platform/kernel32/kernel32.h"
#include "platform/ole32/uxtheme_look.h"
#include "platform/user32/user32.h"
#include "platform/user32/user32_window.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

// Atomic because OpenThemeData reads it without taking the lock. It starts off and gates only the
// opening: handles that are already open go on working after the host turns the styles off.
std::atomic<bool> visual_styles{false};

// The position is the class number that facts_of and draw_part switch on, so the order must match
// enum theme_class. Names are in lower case because class_of compares them with lowered text.
const char* const class_names[uxtheme::class_count] = {
    "button",   "edit",     "scrollbar", "treeview", "combobox", "tab",      "spin",
    "progress", "trackbar", "rebar",     "toolbar",  "header",   "listview",
};

// What a handle stands for, fixed when it is opened: a later SetWindowTheme does not reach handles
// that are already open.
struct theme_data {
    int theme_class = 0;
    std::u16string window_theme; // "Explorer" and the like, from SetWindowTheme
};

// Guards both maps and next_handle. Drawing runs outside it, on a copy of the theme data.
std::mutex lock;
std::map<HTHEME, theme_data> open_themes;
std::map<HWND, std::u16string> window_themes;
// Handles are counted numbers, not addresses: 0x7E000, then 0x7E004. The counter only goes up, so
// a closed handle is not handed to a later caller.
uintptr_t next_handle = 0x7E000;

// Takes the half-open range from..to. A character outside ASCII becomes '?', which no class name
// contains, so such a name cannot match.
std::string lower_ascii(const char16_t* from, const char16_t* to) {
    std::string name;
    for (const char16_t* p = from; p < to; ++p)
        name += char(*p < 128 ? std::tolower(int(*p)) : '?');
    return name;
}

// The first name of the ";"-separated list that names a class; -1 when none does.
int class_of(LPCWSTR list) {
    // For "Foo; BUTTON" the first pass yields "foo", which matches nothing, and the second trims
    // the space and returns 0 for "button". An empty list never enters the loop.
    for (const char16_t* p = list; *p;) {
        const char16_t* end = p;
        while (*end && *end != u';')
            ++end;
        std::string name = lower_ascii(p, end);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        while (!name.empty() && name.front() == ' ')
            name.erase(0, 1);
        for (int i = 0; i < uxtheme::class_count; ++i)
            if (name == class_names[i]) return i;
        // Steps over the separator but stays on the terminating zero, so the loop ends there
        // instead of reading past the string.
        p = *end ? end + 1 : end;
    }
    return -1;
}

// Copies the entry out under the lock, so that a CloseThemeData on another thread cannot pull it
// away while the caller uses it.
bool find_theme(HTHEME handle, theme_data& out) {
    std::lock_guard<std::mutex> hold(lock);
    auto found = open_themes.find(handle);
    if (found == open_themes.end()) return false;
    out = found->second;
    return true;
}

} // namespace

void host_set_visual_styles(bool on) {
    visual_styles.store(on);
}

bool host_visual_styles() {
    return visual_styles.load();
}

HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
    if (!visual_styles.load() || !pszClassList) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    int found = class_of(pszClassList);
    if (found < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // One hold covers the window's theme name, the handle number and the insertion, so two threads
    // cannot receive the same handle.
    std::lock_guard<std::mutex> hold(lock);
    theme_data data;
    data.theme_class = found;
    if (hwnd) {
        auto named = window_themes.find(hwnd);
        if (named != window_themes.end()) data.window_theme = named->second;
    }
    HTHEME handle = reinterpret_cast<HTHEME>(next_handle);
    next_handle += 4;
    open_themes[handle] = data;
    return handle;
}

HRESULT CloseThemeData(HTHEME hTheme) {
    std::lock_guard<std::mutex> hold(lock);
    // erase returns the number of entries removed, so closing the same handle twice gives S_OK,
    // then E_HANDLE.
    return open_themes.erase(hTheme) ? S_OK : E_HANDLE;
}

HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect) {
    theme_data data;
    if (!find_theme(hTheme, data)) return E_HANDLE;
    std::shared_ptr<gdi::dc_object> dc = gdi::find_dc(hdc);
    if (!dc || !pRect) return E_INVALIDARG;
    RECT area = gdi::normalized(gdi::to_device(*dc, *pRect));
    RECT visible = gdi::visible_rect(*dc);
    if (pClipRect)
        visible = gdi::intersect(visible, gdi::to_device(*dc, gdi::normalized(*pClipRect)));
    // area stays whole while visible shrinks, so a clipped part keeps its shape and centre. This
    // last cut also matters for tabs, whose outline runs 3 pixels below their rectangle.
    visible = gdi::intersect(visible, area);
    return uxtheme::draw_part(*dc, data.theme_class, iPartId, iStateId, area, visible)
               ? S_OK
               : E_INVALIDARG;
}

HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                      int cchText, DWORD dwTextFlags, DWORD, const RECT* pRect) {
    theme_data data;
    if (!find_theme(hTheme, data)) return E_HANDLE;
    if (!pRect || !pszText) return E_INVALIDARG;
    if (!uxtheme::facts_of(data.theme_class, iPartId, iStateId).known) return E_INVALIDARG;
    // A trackbar draws state 4 in its accent colour, so there it does not grey the text.
    bool disabled = iStateId == 4 && data.theme_class != uxtheme::class_trackbar;
    COLORREF before = SetTextColor(hdc, disabled ? RGB(0x83, 0x83, 0x83) : RGB(0, 0, 0));
    int mode = SetBkMode(hdc, TRANSPARENT);
    // DrawTextW may write to its rectangle, as with DT_CALCRECT, so it gets a copy of the caller's
    // const one.
    RECT r = *pRect;
    int drawn = DrawTextW(hdc, pszText, cchText, &r, dwTextFlags);
    SetBkMode(hdc, mode);
    SetTextColor(hdc, before);
    return drawn ? S_OK : E_FAIL;
}

HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC, int iPartId, int iStateId,
                                      const RECT* pBoundingRect, RECT* pContentRect) {
    theme_data data;
    if (!find_theme(hTheme, data)) return E_HANDLE;
    if (!pBoundingRect || !pContentRect) return E_INVALIDARG;
    // A push button has insets of 3, so {0, 0, 75, 23} becomes {3, 3, 72, 20}.
    uxtheme::part_facts f = uxtheme::facts_of(data.theme_class, iPartId, iStateId);
    if (!f.known) return E_INVALIDARG;
    *pContentRect = RECT{pBoundingRect->left + f.inset_x, pBoundingRect->top + f.inset_y,
                         pBoundingRect->right - f.inset_x, pBoundingRect->bottom - f.inset_y};
    return S_OK;
}

HRESULT SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR) {
    if (!hwnd || !IsWindow(hwnd)) return E_HANDLE;
    std::lock_guard<std::mutex> hold(lock);
    if (!pszSubAppName || !*pszSubAppName)
        window_themes.erase(hwnd);
    else
        window_themes[hwnd] = std::u16string(pszSubAppName);
    return S_OK;
}

HRESULT GetThemeInt(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal) {
    theme_data data;
    if (!find_theme(hTheme, data)) return E_HANDLE;
    if (!piVal || iPropId != TMT_BORDERSIZE) return E_INVALIDARG;
    if (!uxtheme::facts_of(data.theme_class, iPartId, iStateId).known) return E_INVALIDARG;
    *piVal = 1;
    return S_OK;
}

HRESULT GetThemePartSize(HTHEME hTheme, HDC, int iPartId, int iStateId, const RECT*,
                         THEMESIZE eSize, SIZE* psz) {
    theme_data data;
    if (!find_theme(hTheme, data)) return E_HANDLE;
    if (!psz) return E_INVALIDARG;
    // Some parts exist only with state 0 and others start at 1, hence the second try below: a
    // rebar's part 1 asked with state 1 is found at 0, a scroll bar's part 1 asked with 0 is found
    // at 1.
    uxtheme::part_facts f = uxtheme::facts_of(data.theme_class, iPartId, iStateId);
    // The size a part has whatever its state: the first state's when this one is unknown.
    if (!f.known) f = uxtheme::facts_of(data.theme_class, iPartId, iStateId == 0 ? 1 : 0);
    if (!f.known) return E_INVALIDARG;
    *psz = eSize == TS_MIN ? SIZE{0, 0} : SIZE{f.width, f.height};
    return S_OK;
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId) {
    theme_data data;
    if (!find_theme(hTheme, data)) return FALSE;
    return uxtheme::facts_of(data.theme_class, iPartId, iStateId).transparent ? TRUE : FALSE;
}
