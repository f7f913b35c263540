// The visual-styles library: theme data of the standard control classes, and the parts and
// states of those controls drawn in a flat look of this platform's own. Bound by name through
// LoadLibrary ("uxtheme.dll") and GetProcAddress; its functions are found only while the host
// has turned visual styles on (platform/host/host_theme.h), as on a system that has them.
#pragma once

#include "platform/gdi32/gdi32.h"
#include "platform/kernel32/win32_types.h"
#include "platform/ole32/ole32.h"

typedef HANDLE HTHEME;

// What GetThemePartSize measures.
enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };

// Integer properties GetThemeInt answers.
#define TMT_BORDERSIZE 2403

// Theme data of a class ("Button", "Edit", "Scrollbar", "Treeview", "Combobox", "Tab", "Spin",
// "Progress", "Trackbar", "Rebar", "Toolbar", "Header", "Listview"; compared without regard
// to case; the first known name of a ";"-separated list). A window whose theme SetWindowTheme
// named ("Explorer") gives that theme's variant. Null when visual styles are off or no name
// is known.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
// E_HANDLE for a handle not of OpenThemeData (or closed already).
HRESULT CloseThemeData(HTHEME hTheme);
// Draws the part in the state into the rectangle (right and bottom excluded), cut by the clip
// rectangle when one is given. A part or state the class lacks draws nothing and answers
// E_INVALIDARG.
HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect);
// The text through DrawTextW in the part's text colour (grey in disabled states).
HRESULT DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText,
                      int cchText, DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect);
// The inside of the part's border and padding within the bounding rectangle.
HRESULT GetThemeBackgroundContentRect(HTHEME hTheme, HDC hdc, int iPartId, int iStateId,
                                      const RECT* pBoundingRect, RECT* pContentRect);
// Gives the window a theme of its own (a null or empty name takes it away).
HRESULT SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList);
// TMT_BORDERSIZE: the part's border width; other properties E_INVALIDARG.
HRESULT GetThemeInt(HTHEME hTheme, int iPartId, int iStateId, int iPropId, int* piVal);
// The part's own size (TS_TRUE and TS_DRAW; TS_MIN answers 0 x 0).
HRESULT GetThemePartSize(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* prc,
                         THEMESIZE eSize, SIZE* psz);
// Whether the part leaves some of its rectangle uncovered or partly covered.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME hTheme, int iPartId, int iStateId);

#define E_HANDLE ((HRESULT)0x80070006L)
