// User32 input: virtual keys and the key-state tables, the cursor's position, mouse capture,
// keyboard focus and activation, cursors, the caret, and gestures. Input comes from a host or a
// test (platform/user32/host_windows.h), never from a device.
#pragma once

#include "platform/kernel32/kernel32_resource.h"
#include "platform/user32/user32_window.h"

// Virtual keys; letters and digits are their upper-case ASCII codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_KANA 0x15
#define VK_HANGUL 0x15
#define VK_JUNJA 0x17
#define VK_FINAL 0x18
#define VK_HANJA 0x19
#define VK_KANJI 0x19
#define VK_ESCAPE 0x1B
#define VK_CONVERT 0x1C
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_SLEEP 0x5F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2
#define VK_PROCESSKEY 0xE5

// The key-state flags of mouse messages' wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040

#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
#define WHEEL_DELTA 120

// The bits of the high word of a key message's lParam.
#define KF_EXTENDED 0x0100
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

// The state of a key as of the last input message the calling thread retrieved: the high bit
// while down, bit 0 while toggled (caps lock, num lock, scroll lock; any key counts its
// presses). VK_SHIFT, VK_CONTROL and VK_MENU are down while either of their two keys is.
SHORT GetKeyState(int nVirtKey);
// The same for the state of the keys now, as the last input left them.
SHORT GetAsyncKeyState(int vKey);
typedef BYTE* PBYTE;
// The 256 bytes of the calling thread's table (0x80 down, 0x01 toggled).
BOOL GetKeyboardState(PBYTE lpKeyState);

struct HKL__;
typedef HKL__* HKL;
// The keyboard layout of every thread (the input language in the low word): the US keyboard
// (0x04090409) until a host chooses another (platform/host/host_input_method.h).
HKL GetKeyboardLayout(DWORD idThread);

// The cursor's position on the screen; SetCursorPos moves it as a mouse move would.
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);

// Mouse capture: while a window has it every mouse message goes to it, in its client
// coordinates. The window that loses it gets WM_CAPTURECHANGED with the new one in lParam.
// GetCapture answers null when the capture is with another thread's window.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// The keyboard focus: key and character messages go to it (to the active window as WM_SYS...
// messages while nothing has it). The window losing it gets WM_KILLFOCUS with the new one in
// wParam, the one gaining it WM_SETFOCUS with the old one; a window whose top-level window is not
// active activates it first. Answers the window that had it; null with
// ERROR_INVALID_WINDOW_HANDLE for a bad window, ERROR_ACCESS_DENIED for another thread's.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// Activation of top-level windows: the window losing it gets WM_NCACTIVATE (FALSE) and
// WM_ACTIVATE (WA_INACTIVE, lParam the new one), the one gaining it WM_NCACTIVATE (TRUE) and
// WM_ACTIVATE (WA_ACTIVE, or WA_CLICKACTIVE for a click; lParam the old one), comes to the top
// of the z-order and, through DefWindowProc, takes the focus; between windows of two threads
// each side's top-level windows also get WM_ACTIVATEAPP. A click activates the window under it
// unless WM_MOUSEACTIVATE answers MA_NOACTIVATE or MA_NOACTIVATEANDEAT (DefWindowProc answers
// MA_NOACTIVATE for WS_EX_NOACTIVATE windows).
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();

// Hit-test codes (WM_NCHITTEST).
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
#define HTCLOSE 20
#define HTHELP 21

// Answers of WM_MOUSEACTIVATE.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// Cursors. The system ones are kept for the life of the process; the current cursor is what a
// host reads (platform/user32/host_windows.h).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

#define ERROR_INVALID_CURSOR_HANDLE 1402L

// A system cursor (hInstance null and an IDC_ id), or a cursor of a module's resources (an
// RT_GROUP_CURSOR of that name, its hot spot from the resource). Null with
// ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
// A cursor from a .cur or .ico file: its first image's size and hot spot. Null for a file that
// is not one.
HCURSOR LoadCursorFromFileA(LPCSTR lpFileName);
HCURSOR LoadCursorFromFileW(LPCWSTR lpFileName);
// A cursor of nWidth x nHeight from its AND and XOR planes (one bit a pixel, rows padded to 16
// bits), which are copied.
HCURSOR CreateCursor(HINSTANCE hInst, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                     const void* pvANDPlane, const void* pvXORPlane);
// Frees a created or file cursor; system and module cursors stay (TRUE). DestroyIcon does the
// same for a cursor, and frees icons (platform/user32/user32_icon.h).
BOOL DestroyCursor(HCURSOR hCursor);
BOOL DestroyIcon(HICON hIcon);
// Makes the cursor current and answers the previous one; a bad handle leaves it unchanged and
// answers null.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();

// The caret: one for the whole system, owned by a window of the calling thread. hBitmap 0 gives
// a solid caret, (HBITMAP) 1 a grey one; a width or height of 0 takes SM_CXBORDER or
// SM_CYBORDER. It is made hidden; ShowCaret and HideCaret count; DestroyCaret and the owner's
// destruction remove it. FALSE when the calling thread does not own the caret.
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
UINT GetCaretBlinkTime();

// Gestures. A gesture a host injects reaches the window under its point as WM_GESTURE with an
// information handle in lParam (the first of a sequence, GID_BEGIN, after WM_GESTURENOTIFY);
// GetGestureInfo reads it, CloseGestureInfoHandle (or DefWindowProc's WM_GESTURE) frees it.
#define GID_BEGIN 1
#define GID_END 2
#define GID_ZOOM 3
#define GID_PAN 4
#define GID_ROTATE 5
#define GID_TWOFINGERTAP 6
#define GID_PRESSANDTAP 7
#define GID_ROLLOVER GID_PRESSANDTAP

#define GF_BEGIN 0x00000001
#define GF_INERTIA 0x00000002
#define GF_END 0x00000004

#define GC_ALLGESTURES 0x00000001
#define GC_ZOOM 0x00000001
#define GC_PAN 0x00000001
#define GC_PAN_WITH_SINGLE_FINGER_VERTICALLY 0x00000002
#define GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY 0x00000004
#define GC_PAN_WITH_GUTTER 0x00000008
#define GC_PAN_WITH_INERTIA 0x00000010
#define GC_ROTATE 0x00000001
#define GC_TWOFINGERTAP 0x00000001
#define GC_PRESSANDTAP 0x00000001
#define GC_ROLLOVER GC_PRESSANDTAP

struct HGESTUREINFO__;
typedef HGESTUREINFO__* HGESTUREINFO;

struct POINTS {
    SHORT x;
    SHORT y;
};

struct GESTUREINFO {
    UINT cbSize;
    DWORD dwFlags;
    DWORD dwID;
    HWND hwndTarget;
    POINTS ptsLocation;
    DWORD dwInstanceID;
    DWORD dwSequenceID;
    ULONGLONG ullArguments;
    UINT cbExtraArgs;
};
typedef GESTUREINFO* PGESTUREINFO;

struct GESTURENOTIFYSTRUCT {
    UINT cbSize;
    DWORD dwFlags;
    HWND hwndTarget;
    POINTS ptsLocation;
    DWORD dwInstanceID;
};
typedef GESTURENOTIFYSTRUCT* PGESTURENOTIFYSTRUCT;

struct GESTURECONFIG {
    DWORD dwID;
    DWORD dwWant;
    DWORD dwBlock;
};
typedef GESTURECONFIG* PGESTURECONFIG;

// FALSE with ERROR_INVALID_HANDLE for a handle that is not open, ERROR_INVALID_PARAMETER for a
// cbSize that is not the structure's.
BOOL GetGestureInfo(HGESTUREINFO hGestureInfo, PGESTUREINFO pGestureInfo);
BOOL CloseGestureInfoHandle(HGESTUREINFO hGestureInfo);
// Keeps the window's gesture configuration (a host reads it); cbSize is sizeof (GESTURECONFIG).
BOOL SetGestureConfig(HWND hwnd, DWORD dwReserved, UINT cIDs, PGESTURECONFIG pGestureConfig,
                      UINT cbSize);
