// User32 messages: the window procedure type, the message numbers, the per-thread message
// queues (posting, sending across threads, retrieving with filters, dispatching), the
// WH_GETMESSAGE hook, window timers and the registered message names.
#pragma once

#include "platform/user32/user32.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
#define GET_KEYSTATE_WPARAM(wParam) (LOWORD(wParam))
#define GET_XBUTTON_WPARAM(wParam) (HIWORD(wParam))
typedef DWORD_PTR* PDWORD_PTR;

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COMPAREITEM 0x0039
#define WM_GETOBJECT 0x003D
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_INPUTLANGCHANGE 0x0051
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
#define WM_NCXBUTTONDOWN 0x00AB
#define WM_NCXBUTTONUP 0x00AC
#define WM_NCXBUTTONDBLCLK 0x00AD
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_GESTURE 0x0119
#define WM_GESTURENOTIFY 0x011A
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_CAPTURECHANGED 0x0215
#define WM_IME_SETCONTEXT 0x0281
#define WM_IME_NOTIFY 0x0282
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_THEMECHANGED 0x031A
#define WM_USER 0x0400
#define WM_APP 0x8000

// Parameters of some messages.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define PRF_CHECKVISIBLE 0x00000001
#define PRF_NONCLIENT 0x00000002
#define PRF_CLIENT 0x00000004
#define PRF_ERASEBKGND 0x00000008
#define PRF_CHILDREN 0x00000010

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTCHARS 0x0080

// A message as a queue holds it; pt is the cursor's screen position when it was queued and time
// the platform clock's milliseconds then.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;
typedef MSG* PMSG;

// The head of every WM_NOTIFY record: the sending window, its control id and the code.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

// Every thread that uses windows has a queue. A thread retrieves the messages of its own windows
// and its thread messages (hwnd null), in this order: first the messages other threads send
// to it run (they are dispatched inside the call, never returned), then posted messages in the
// order they were posted, WM_QUIT once nothing is posted, injected input in its order, WM_TIMER
// (one per due timer) and last WM_PAINT while a visible window of the thread has an invalid
// area. hWnd null takes every message of the thread, (HWND)-1 only thread messages, a window
// its messages and those of its child windows; wMsgFilterMin and wMsgFilterMax (both 0: all)
// bound the message number. WM_QUIT is retrieved whatever the filters. Every message retrieved
// or peeked is first offered to the thread's WH_GETMESSAGE hooks, which may change it.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Waits until a message is there: 0 for WM_QUIT (its wParam is the exit code), -1 with
// ERROR_INVALID_WINDOW_HANDLE for a filter window that is not a window of the thread, else
// non-zero. Under host_run_for (platform/user32/host_windows.h) on the manual clock a wait with
// nothing ready moves the clock to the next timer or scripted input of the thread instead, and
// answers 0 with WM_QUIT when nothing is left before the end of the run.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// As GetMessage without waiting: FALSE when nothing is there. WM_PAINT stays until the window
// is validated, whatever wRemoveMsg.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits, as GetMessage, until a message is there, without retrieving it; FALSE when the wait
// under host_run_for found nothing left.
BOOL WaitMessage();

// Posts a WM_CHAR (WM_SYSCHAR for WM_SYSKEYDOWN) for a key-down message whose key makes a
// character on the US keyboard, with the shift, caps-lock and control states of the thread's
// key-state table. Non-zero for every key message, FALSE for other messages.
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the window procedure of the message's window on the calling thread, which must own the
// window; WM_TIMER with a TIMERPROC in lParam calls the timer's procedure instead (only a
// procedure a live timer of the thread has). Answers the procedure's result, 0 when there is
// no window.
LRESULT DispatchMessageA(const MSG* lpMsg);
LRESULT DispatchMessageW(const MSG* lpMsg);

// Puts a message at the end of the window thread's queue (hWnd null: the calling thread's);
// any thread may post. FALSE with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_THREAD_ID for a thread that has no queue.
BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Sets the calling thread's quit flag: WM_QUIT with the exit code comes once nothing is posted.
void PostQuitMessage(int nExitCode);

// Calls the window procedure and answers its result. For a window of the calling thread the
// call is direct; for another thread's window the message waits in that thread's queue until
// the thread retrieves messages (or waits for a send of its own), and the caller blocks
// meanwhile, running the messages other threads send to it. 0 with
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist or is destroyed before the
// message ran.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

#define ERROR_TIMEOUT 1460L

// SendMessage with a limit of uTimeout milliseconds of the platform clock: 0 with ERROR_TIMEOUT
// when the window's thread has not answered by then (the message still runs when the thread
// gets to it; its answer is dropped). SMTO_BLOCK keeps the caller from running messages sent to
// it while it waits; SMTO_ABORTIFHUNG fails at once when the window's thread has not looked at
// its queue for 5 seconds of the platform clock. On success the result goes to *lpdwResult (may
// be null) and the answer is non-zero.
LRESULT SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                            UINT uTimeout, PDWORD_PTR lpdwResult);
LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                            UINT uTimeout, PDWORD_PTR lpdwResult);
// Whether the calling thread is running a message another thread sent to it.
BOOL InSendMessage();
#define ISMEX_NOSEND 0x00000000
#define ISMEX_SEND 0x00000001
// ISMEX_SEND while the calling thread runs a message another thread sent to it, else
// ISMEX_NOSEND (lpReserved must be null).
DWORD InSendMessageEx(LPVOID lpReserved);
// Not a Windows function: the process whose thread sent the message the calling thread is
// running now (GetCurrentProcessId () for its own sends and for messages that were not sent).
// Every window here belongs to this process, so only a host that sends as another process
// (platform/user32/host_windows.h) gives another answer: a window procedure that must not trust
// other processes (an address in lParam) tells them apart with it.
DWORD GetSendingProcessId();

// The time (the platform clock's milliseconds) and the cursor's screen position (x in the low
// word, y in the high word) of the message the thread retrieved last.
LONG GetMessageTime();
DWORD GetMessagePos();

// A message number for a name, 0xC000 to 0xFFFF, the same for every caller of the process that
// gives the same name (compared without regard to case); clipboard formats share the numbers.
// 0 with ERROR_INVALID_PARAMETER for an empty name.
UINT RegisterWindowMessageA(LPCSTR lpString);
UINT RegisterWindowMessageW(LPCWSTR lpString);

// Hooks. Only WH_GETMESSAGE hooks of one thread of the process are provided: the procedure is
// called with HC_ACTION, PM_REMOVE or PM_NOREMOVE and the MSG about to be returned, which it may
// change; its answer is not used. Hooks run newest first, each passing on with CallNextHookEx.
#define WH_GETMESSAGE 3
#define HC_ACTION 0
#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_INVALID_FILTER_PROC 1427L

struct HHOOK__;
typedef HHOOK__* HHOOK;
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

// dwThreadId 0 (every thread) is refused with ERROR_INVALID_PARAMETER; other hook kinds with
// ERROR_INVALID_HOOK_FILTER.
HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
// Calls the hook after hhk in its thread's chain: its answer, 0 when hhk is the last.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// Window timers, on the platform clock. A due timer gives one WM_TIMER (never more than one
// waiting); when it is retrieved the timer is due again uElapse milliseconds later.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// A timer of hWnd with the id (replacing a timer of the same window and id) or, for a null
// hWnd, a new timer of the thread with an id of its own. uElapse is taken into
// USER_TIMER_MINIMUM .. USER_TIMER_MAXIMUM. Answers the id; 0 with ERROR_ACCESS_DENIED for a
// window of another thread, ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// FALSE for a timer the calling thread does not have.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// The longest time between the two clicks of a double click, in milliseconds: 500 until set;
// SetDoubleClickTime (0) goes back to 500.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT uInterval);
