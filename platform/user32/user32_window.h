// User32 windows: window classes, the windows themselves (styles, owner, parent and z-ordered
// children, show state, text, window longs), their geometry through one frame model, the
// desktop's monitors and the windows' own scroll bars. Windows are headless here: nothing is
// shown on a screen, but every window keeps its pixels (platform/user32/user32_paint.h) and a host
// composes the screen from them (platform/user32/host_windows.h).
#pragma once

#include "platform/user32/user32_message.h"

typedef WORD ATOM;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HMENU__;
typedef HMENU__* HMENU;
struct HMONITOR__;
typedef HMONITOR__* HMONITOR;
struct HDWP__;
typedef HDWP__* HDWP;

#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_TLW_WITH_WSCHILD 1406L

// Classes of the names given by A and W functions share one namespace; names compare without
// regard to case. A class belongs to the module of its hInstance unless it has CS_GLOBALCLASS;
// windows are created of their module's class first, then of a global one. A class registered
// with a W function has Unicode windows (IsWindowUnicode). Answers the class atom, 0 with
// ERROR_CLASS_ALREADY_EXISTS, or ERROR_INVALID_PARAMETER for a missing name or procedure or a
// WNDCLASSEX whose cbSize is not its size.
ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
ATOM RegisterClassW(const WNDCLASSW* lpWndClass);
ATOM RegisterClassExA(const WNDCLASSEXA* lpWndClass);
ATOM RegisterClassExW(const WNDCLASSEXW* lpWndClass);
// FALSE with ERROR_CLASS_HAS_WINDOWS while windows of the class exist, ERROR_CLASS_DOES_NOT_EXIST
// for no such class.
BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);

#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)

// A value of the window's class (one of the indexes above, or an offset into the class's
// extra bytes); 0 with ERROR_INVALID_INDEX for another index.
DWORD GetClassLongA(HWND hWnd, int nIndex);
DWORD GetClassLongW(HWND hWnd, int nIndex);
ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex);
ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex);
int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW                                                                        \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L

#define CW_USEDEFAULT ((int)0x80000000)

// Sent on creation, with lpCreateParams the creator's parameter.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTA* LPCREATESTRUCTA;
typedef CREATESTRUCTW* LPCREATESTRUCTW;

// Creates a window: WM_GETMINMAXINFO (windows with a caption or a sizing frame), WM_NCCREATE
// (with the CREATESTRUCT; FALSE refuses), WM_NCCALCSIZE, WM_CREATE (-1 refuses), WM_SIZE and
// WM_MOVE, then for a WS_VISIBLE window what ShowWindow sends. A child window (WS_CHILD, whose
// hWndParent is its parent; its hMenu is its id) tells its parent with WM_PARENTNOTIFY unless
// WS_EX_NOPARENTNOTIFY; a top-level window's hWndParent is its owner, above which it always
// stays. CW_USEDEFAULT places and sizes an overlapped window in the primary work area, and means
// 0 for others. A window belongs to the calling thread. Null with ERROR_CLASS_DOES_NOT_EXIST,
// ERROR_INVALID_WINDOW_HANDLE (a bad parent or owner), ERROR_TLW_WITH_WSCHILD (a child window
// without a parent) or, when the procedure refused, 0.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                     int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam);
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam);
// Destroys the window's owned windows, then the window: it is hidden, loses the focus, the
// capture and the activation, gets WM_DESTROY, its child windows get WM_DESTROY after it, then
// WM_NCDESTROY goes to the children and last to the window. Its handle is dead from then on,
// even when its slot is reused. Only the window's own thread may destroy it (FALSE with
// ERROR_ACCESS_DENIED).
BOOL DestroyWindow(HWND hWnd);
// The default processing of the messages a window procedure leaves: text, painting of the frame
// and the background, hit tests, cursors, activation, closing, minimising and maximising.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

BOOL IsWindow(HWND hWnd);
BOOL IsWindowUnicode(HWND hWnd);
// WS_VISIBLE on the window and each of its parents.
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
// Answers whether the window was disabled. A window that is disabled loses the focus and the
// capture; WM_ENABLE tells of every change.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
// The parent of a child window, the owner of a WS_POPUP window, else null.
HWND GetParent(HWND hWnd);

#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
HWND GetAncestor(HWND hwnd, UINT gaFlags);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
// Siblings in z-order (top first), the owner, the topmost child.
HWND GetWindow(HWND hWnd, UINT uCmd);
// A window that stands for the whole screen: its client area is the primary monitor.
HWND GetDesktopWindow();
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
int GetDlgCtrlID(HWND hWnd);

// The window's text goes through WM_SETTEXT and WM_GETTEXT for windows of the calling thread.
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);
int GetWindowTextLengthW(HWND hWnd);

#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

// Window values: the styles (a change is told with WM_STYLECHANGING and WM_STYLECHANGED and
// takes effect on the frame at the next SetWindowPos with SWP_FRAMECHANGED; WS_EX_TOPMOST only
// changes through SetWindowPos), the procedure, the user data, the id, the owner, or an offset
// into the class's window extra bytes. 0 with ERROR_INVALID_INDEX for another index.
// What WM_STYLECHANGING (which may change styleNew) and WM_STYLECHANGED carry in lParam;
// wParam is GWL_STYLE or GWL_EXSTYLE.
struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};
typedef STYLESTRUCT* LPSTYLESTRUCT;

LONG GetWindowLongA(HWND hWnd, int nIndex);
LONG GetWindowLongW(HWND hWnd, int nIndex);
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// Geometry. A window's rectangle is in screen coordinates (a child's follows its parent); its
// client area is what the frame leaves (WM_NCCALCSIZE; DefWindowProc applies the frame model:
// a sizing frame of SM_CXFRAME, else a dialog frame of SM_CXDLGFRAME for WS_DLGFRAME or
// WS_EX_DLGMODALFRAME, else a border of SM_CXBORDER for WS_BORDER; a caption of SM_CYCAPTION
// (SM_CYSMCAPTION for tool windows) with WS_CAPTION; SM_CXEDGE more with WS_EX_CLIENTEDGE and
// SM_CXBORDER with WS_EX_STATICEDGE; and the shown scroll bars), the same model
// AdjustWindowRectEx applies.
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
// Maps points from the client coordinates of one window to another's (null: the screen);
// answers the horizontal shift in the low word and the vertical one in the high word.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// The deepest visible, enabled window whose rectangle holds the point, topmost first: a
// top-level window, then its child windows; the desktop window when there is none. Layered
// windows with WS_EX_TRANSPARENT are passed over.
HWND WindowFromPoint(POINT Point);

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;
typedef WINDOWPOS* PWINDOWPOS;

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    PWINDOWPOS lppos;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Moves, sizes, reorders, shows or hides a window: WM_WINDOWPOSCHANGING (the procedure may
// change the WINDOWPOS), WM_NCCALCSIZE when the size or the frame (SWP_FRAMECHANGED) changes,
// WM_WINDOWPOSCHANGED (DefWindowProc then sends WM_MOVE and WM_SIZE when the client area moved
// or changed size). hWndInsertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST (the window gets
// WS_EX_TOPMOST and goes above every other window), HWND_NOTOPMOST, or the sibling to go below.
// Owned windows stay above their owners unless SWP_NOOWNERZORDER. Unless SWP_NOACTIVATE a shown
// top-level window is activated (not one with WS_EX_NOACTIVATE). Newly shown parts are
// invalidated unless SWP_NOREDRAW.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
// A batch of SetWindowPos calls made by EndDeferWindowPos in order; a later entry for a window
// replaces its earlier one. DeferWindowPos answers null for a bad window and drops the batch.
HDWP BeginDeferWindowPos(int nNumWindows);
HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                    UINT uFlags);
BOOL EndDeferWindowPos(HDWP hWinPosInfo);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// Shows, hides, minimises (to -32000, -32000), maximises (to the work area of the window's
// monitor, or what WM_GETMINMAXINFO answers) or restores a window, with WM_SHOWWINDOW and what
// SetWindowPos sends; the commands that show a top-level window without "NA" or "NOACTIVATE" in
// their names activate it, unless it has WS_EX_NOACTIVATE. Answers whether the window was
// visible.
BOOL ShowWindow(HWND hWnd, int nCmdShow);

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
typedef WINDOWPLACEMENT* LPWINDOWPLACEMENT;

// showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL, whether shown or not;
// rcNormalPosition the restored rectangle. FALSE with ERROR_INVALID_PARAMETER when length is not
// the structure's size.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);

// Monitors: the primary one of 1024 x 768 with a work area of 1024 x 728 until a host sets others
// (platform/user32/host_windows.h). The screen metrics (SM_CXSCREEN, SM_CMONITORS, the virtual
// screen) follow them.
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
#define CCHDEVICENAME 32

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;
struct MONITORINFOEXA {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    CHAR szDevice[CCHDEVICENAME];
};
struct MONITORINFOEXW {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
    WCHAR szDevice[CCHDEVICENAME];
};

// The monitor holding the point (or sharing most area with the rectangle, or with the window's
// rectangle); otherwise null, the primary one or the nearest one as dwFlags says.
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
// cbSize gives the form: MONITORINFO, or the EX form with the device name ("\\.\DISPLAY1" ...).
BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi);
BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);

// The window's own scroll bars. A bar is shown while its range holds more than a page (nPage
// below nMax - nMin + 1, or nMax above nMin with no page), or always with SIF_DISABLENOSCROLL
// once set; a shown bar takes SM_CXVSCROLL (vertical) or SM_CYHSCROLL (horizontal) pixels from
// the client area, which SetScrollInfo recomputes at once (WM_NCCALCSIZE, WM_SIZE). Its style
// bit (WS_VSCROLL, WS_HSCROLL) says whether it is shown. The position is kept within nMin ..
// nMax - nPage + 1.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Answers the new position; 0 for a bad window, SB_CTL (scroll bar controls are not provided)
// or a cbSize that is not the structure's.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
// FALSE for a bar that was never set and has no style bit.
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);

// Accessibility events. NotifyWinEvent records each call for hosts and tests (platform/
// host_windows.h); no accessibility client listens here.
#define EVENT_SYSTEM_MENUPOPUPSTART 0x0006
#define EVENT_SYSTEM_MENUPOPUPEND 0x0007
#define EVENT_OBJECT_SHOW 0x8002
#define EVENT_OBJECT_HIDE 0x8003
#define EVENT_OBJECT_FOCUS 0x8005
#define OBJID_WINDOW 0
#define CHILDID_SELF 0
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
