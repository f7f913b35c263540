// User32 painting: every window keeps its pixels in a 32-bit store of its own size. Invalid
// areas (regions of rectangles) make WM_PAINT; BeginPaint clips to the invalid area and
// validates it; window device contexts draw into the store; scrolling moves its pixels; layered
// windows keep the premultiplied pixels and alpha that UpdateLayeredWindow gives. A host reads
// a window's pixels and the screen composed from every shown window
// (platform/user32/host_windows.h).
#pragma once

#include "platform/gdi32/gdi32_region.h"
#include "platform/gdi32/msimg32.h"
#include "platform/user32/user32_window.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Starts painting a window of the calling thread: the invalid area's bounding rectangle becomes
// rcPaint and the clip of the device context answered (a client-area device context), and the
// window is validated. A pending erase sends WM_ERASEBKGND first (fErase is TRUE when that
// answered 0) and a pending frame WM_NCPAINT. The caret is hidden until EndPaint.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

// Invalid areas are in client coordinates and kept within the client area; null means all of
// it. bErase asks for WM_ERASEBKGND at the next BeginPaint.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
// The invalid area's bounding rectangle (may be null); whether it is not empty. bErase paints
// a pending background at once.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Copies the invalid area into hRgn; the region's kind.
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// Sends WM_PAINT at once when a shown window has an invalid area.
BOOL UpdateWindow(HWND hWnd);

// A device context over the window's client area (GetDC, platform/user32/user32.h) or its whole
// rectangle, frame included; ReleaseDC frees it. Drawing lands in the window's store.
HDC GetWindowDC(HWND hWnd);

// Moves the pixels of the scroll rectangle (null: all of the device context) by dx, dy within
// the clip rectangle (null: the scroll rectangle), and reports the part of them the move
// uncovered: its bounding rectangle in *lprcUpdate and the area in hrgnUpdate (each may be
// null). Rectangles are logical.
BOOL ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip,
              HRGN hrgnUpdate, LPRECT lprcUpdate);

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
#define SW_SMOOTHSCROLL 0x0010

// Scrolls the window's client-area pixels as ScrollDC does, moves its invalid area with them
// and, with SW_INVALIDATE, invalidates what was uncovered (SW_ERASE: with an erase);
// SW_SCROLLCHILDREN also moves the child windows that lie in the scroll rectangle (all of them
// when it is null). Answers the kind of the uncovered area.
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags);

// Layered windows (WS_EX_LAYERED). UpdateLayeredWindow copies the 32-bit premultiplied pixels
// of hdcSrc at *pptSrc into the window's store, alpha included, moving and sizing the window to
// *pptDst and *psize when given; ULW_ALPHA blends them with pblend's constant alpha over what
// lies beneath, ULW_COLORKEY leaves out crKey, ULW_OPAQUE ignores alpha. FALSE with
// ERROR_INVALID_PARAMETER for a window without WS_EX_LAYERED.
#define ULW_COLORKEY 0x00000001
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004

BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                         POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags);

struct UPDATELAYEREDWINDOWINFO {
    DWORD cbSize;
    HDC hdcDst;
    const POINT* pptDst;
    const SIZE* psize;
    HDC hdcSrc;
    const POINT* pptSrc;
    COLORREF crKey;
    const BLENDFUNCTION* pblend;
    DWORD dwFlags;
    const RECT* prcDirty;
};

// As UpdateLayeredWindow; only prcDirty's part of the store (all of it when null) changes.
BOOL UpdateLayeredWindowIndirect(HWND hWnd, const UPDATELAYEREDWINDOWINFO* pULWInfo);

#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002

// A layered window painted through WM_PAINT with a constant alpha or a colour key.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
// FALSE for a window whose attributes were never set, or that UpdateLayeredWindow paints.
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags);

#define AW_HOR_POSITIVE 0x00000001
#define AW_HOR_NEGATIVE 0x00000002
#define AW_VER_POSITIVE 0x00000004
#define AW_VER_NEGATIVE 0x00000008
#define AW_CENTER 0x00000010
#define AW_HIDE 0x00010000
#define AW_ACTIVATE 0x00020000
#define AW_SLIDE 0x00040000
#define AW_BLEND 0x00080000

// Shows (AW_ACTIVATE: and activates) or, with AW_HIDE, hides the window at once; a host reads
// the calls from a log (platform/user32/host_windows.h). FALSE for a window of another thread, one
// that is already in the asked state, AW_BLEND on a child window, and a slide without a direction.
BOOL AnimateWindow(HWND hWnd, DWORD dwTime, DWORD dwFlags);
