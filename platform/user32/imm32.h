// The input method manager: a window's input context, its composition and result strings, the
// candidate window's placement, and switching the input method off for a window. The input
// method behind it is scripted by a host or a test (platform/host/host_input_method.h): each window
// has one context, which composes what the host gives it.
#pragma once

#include "platform/user32/user32_input.h"
#include "platform/user32/user32_window.h"

struct HIMC__;
typedef HIMC__* HIMC;

// ImmGetCompositionStringW's kinds; the same bits flag a WM_IME_COMPOSITION's lParam.
#define GCS_COMPREADSTR 0x0001
#define GCS_COMPREADATTR 0x0002
#define GCS_COMPREADCLAUSE 0x0004
#define GCS_COMPSTR 0x0008
#define GCS_COMPATTR 0x0010
#define GCS_COMPCLAUSE 0x0020
#define GCS_CURSORPOS 0x0080
#define GCS_DELTASTART 0x0100
#define GCS_RESULTREADSTR 0x0200
#define GCS_RESULTREADCLAUSE 0x0400
#define GCS_RESULTSTR 0x0800
#define GCS_RESULTCLAUSE 0x1000
// Further bits of a WM_IME_COMPOSITION's lParam: the character was inserted, the caret stays.
#define CS_INSERTCHAR 0x2000
#define CS_NOMOVECARET 0x4000

// The attribute of a composed character (one byte each, GCS_COMPATTR).
#define ATTR_INPUT 0x00
#define ATTR_TARGET_CONVERTED 0x01
#define ATTR_CONVERTED 0x02
#define ATTR_TARGET_NOTCONVERTED 0x03
#define ATTR_INPUT_ERROR 0x04
#define ATTR_FIXEDCONVERTED 0x05

// ImmGetCompositionStringW's failures.
#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// ImmNotifyIME: NI_COMPOSITIONSTR with the index CPS_COMPLETE commits the composition as the
// result, with CPS_CANCEL drops it.
#define NI_COMPOSITIONSTR 0x0015
#define CPS_COMPLETE 0x0001
#define CPS_CONVERT 0x0002
#define CPS_REVERT 0x0003
#define CPS_CANCEL 0x0004

// The styles of a candidate form.
#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020
#define CFS_CANDIDATEPOS 0x0040
#define CFS_EXCLUDE 0x0080

// ImmAssociateContextEx's flags.
#define IACE_CHILDREN 0x0001
#define IACE_DEFAULT 0x0010
#define IACE_IGNORENOCONTEXT 0x0020

// The windows a WM_IME_SETCONTEXT's lParam asks the input method to show.
#define ISC_SHOWUICANDIDATEWINDOW 0x00000001
#define ISC_SHOWUIGUIDELINE 0x40000000
#define ISC_SHOWUICOMPOSITIONWINDOW 0x80000000

// Where the candidate list dwIndex (0 to 3) opens: at ptCurrentPos, and with CFS_EXCLUDE
// outside rcArea (client coordinates of the context's window).
typedef struct tagCANDIDATEFORM {
    DWORD dwIndex;
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
} CANDIDATEFORM, *PCANDIDATEFORM, *LPCANDIDATEFORM;

// The window's input context, null for a bad window and for a window whose context was removed
// (ImmAssociateContextEx (window, null, 0)). Each context taken is given back with
// ImmReleaseContext.
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
// Whether the keyboard layout is an input method's (the Chinese, Japanese and Korean ones here).
BOOL ImmIsIME(HKL hKL);
// NI_COMPOSITIONSTR with dwIndex CPS_COMPLETE makes a composition the result, which the window
// hears at once as WM_IME_COMPOSITION with GCS_RESULTSTR, then WM_IME_ENDCOMPOSITION; CPS_CANCEL
// drops it with WM_IME_ENDCOMPOSITION. FALSE without a composition, for a bad context and other
// actions.
BOOL ImmNotifyIME(HIMC hIMC, DWORD dwAction, DWORD dwIndex, DWORD dwValue);
// GCS_COMPSTR and GCS_RESULTSTR: the string's size in bytes (2 a character), copied into the
// buffer when dwBufLen is not 0 (as many whole characters as fit; the answer is the bytes
// copied); GCS_COMPATTR: the attributes, a byte a character, likewise; GCS_CURSORPOS and
// GCS_DELTASTART: the position in characters, no buffer used. 0 when there is no such string;
// IMM_ERROR_GENERAL for a bad context or another kind.
LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
// Places candidate list dwIndex (below 4); FALSE for a bad context, form or index.
BOOL ImmSetCandidateWindow(HIMC hIMC, LPCANDIDATEFORM lpCandidate);
// Flags 0: the window gets the context given, which must be its own; null removes the window's
// context, which switches the input method off for it. IACE_DEFAULT gives the window its own
// context back. IACE_CHILDREN does the same for the window's descendants. FALSE for a bad
// window or a context of another window.
BOOL ImmAssociateContextEx(HWND hWnd, HIMC hIMC, DWORD dwFlags);
