// Active Accessibility: the IAccessible interface, its role, state, navigation and object-id
// constants, and the exchange of accessible objects through WM_GETOBJECT (LresultFromObject
// on the server's side, ObjectFromLresult and AccessibleObjectFromWindow on the client's).
#pragma once

#include "platform/kernel32/win32_types.h"
#include "platform/ole32/unknwn.h"
#include "platform/user32/user32_window.h"

extern const IID IID_IAccessible; // {618736E0-3C3D-11CF-810C-00AA00389B71}

// Object ids of WM_GETOBJECT's lParam beside OBJID_WINDOW (platform/user32/user32_window.h).
#define OBJID_CLIENT ((LONG)0xFFFFFFFC)

#define NAVDIR_UP 1
#define NAVDIR_DOWN 2
#define NAVDIR_LEFT 3
#define NAVDIR_RIGHT 4
#define NAVDIR_NEXT 5
#define NAVDIR_PREVIOUS 6
#define NAVDIR_FIRSTCHILD 7
#define NAVDIR_LASTCHILD 8

#define ROLE_SYSTEM_MENUBAR 0x02
#define ROLE_SYSTEM_SCROLLBAR 0x03
#define ROLE_SYSTEM_MENUPOPUP 0x0B
#define ROLE_SYSTEM_MENUITEM 0x0C
#define ROLE_SYSTEM_TOOLTIP 0x0D
#define ROLE_SYSTEM_PANE 0x10
#define ROLE_SYSTEM_DIALOG 0x12
#define ROLE_SYSTEM_GROUPING 0x14
#define ROLE_SYSTEM_TOOLBAR 0x16
#define ROLE_SYSTEM_STATUSBAR 0x17
#define ROLE_SYSTEM_TABLE 0x18
#define ROLE_SYSTEM_ROW 0x1C
#define ROLE_SYSTEM_CELL 0x1D
#define ROLE_SYSTEM_LINK 0x1E
#define ROLE_SYSTEM_LIST 0x21
#define ROLE_SYSTEM_LISTITEM 0x22
#define ROLE_SYSTEM_PAGETAB 0x25
#define ROLE_SYSTEM_GRAPHIC 0x28
#define ROLE_SYSTEM_STATICTEXT 0x29
#define ROLE_SYSTEM_TEXT 0x2A
#define ROLE_SYSTEM_PUSHBUTTON 0x2B
#define ROLE_SYSTEM_CHECKBUTTON 0x2C
#define ROLE_SYSTEM_RADIOBUTTON 0x2D
#define ROLE_SYSTEM_COMBOBOX 0x2E
#define ROLE_SYSTEM_PROGRESSBAR 0x30
#define ROLE_SYSTEM_SLIDER 0x33
#define ROLE_SYSTEM_BUTTONDROPDOWN 0x38
#define ROLE_SYSTEM_PAGETABLIST 0x3C

#define STATE_SYSTEM_UNAVAILABLE 0x1
#define STATE_SYSTEM_SELECTED 0x2
#define STATE_SYSTEM_FOCUSED 0x4
#define STATE_SYSTEM_PRESSED 0x8
#define STATE_SYSTEM_CHECKED 0x10
#define STATE_SYSTEM_READONLY 0x40
#define STATE_SYSTEM_EXPANDED 0x200
#define STATE_SYSTEM_COLLAPSED 0x400
#define STATE_SYSTEM_INVISIBLE 0x8000
#define STATE_SYSTEM_OFFSCREEN 0x10000
#define STATE_SYSTEM_FOCUSABLE 0x100000
#define STATE_SYSTEM_LINKED 0x400000
#define STATE_SYSTEM_TRAVERSED 0x800000

// An element of a user interface as assistive programs see it. varChild selects the object
// itself (CHILDID_SELF) or one of its simple children.
struct IAccessible : IDispatch {
    virtual HRESULT get_accParent(IDispatch** ppdispParent) = 0;
    virtual HRESULT get_accChildCount(LONG* pcountChildren) = 0;
    virtual HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) = 0;
    virtual HRESULT get_accName(VARIANT varChild, BSTR* pszName) = 0;
    virtual HRESULT get_accValue(VARIANT varChild, BSTR* pszValue) = 0;
    virtual HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) = 0;
    virtual HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) = 0;
    virtual HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) = 0;
    virtual HRESULT get_accHelp(VARIANT varChild, BSTR* pszHelp) = 0;
    virtual HRESULT get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, LONG* pidTopic) = 0;
    virtual HRESULT get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) = 0;
    virtual HRESULT get_accFocus(VARIANT* pvarChild) = 0;
    virtual HRESULT get_accSelection(VARIANT* pvarChildren) = 0;
    virtual HRESULT get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) = 0;
    virtual HRESULT accSelect(LONG flagsSelect, VARIANT varChild) = 0;
    virtual HRESULT accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                VARIANT varChild) = 0;
    virtual HRESULT accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpOrNext) = 0;
    virtual HRESULT accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) = 0;
    virtual HRESULT accDoDefaultAction(VARIANT varChild) = 0;
    virtual HRESULT put_accName(VARIANT varChild, BSTR szName) = 0;
    virtual HRESULT put_accValue(VARIANT varChild, BSTR szValue) = 0;

protected:
    ~IAccessible() = default;
};

// The server's answer to WM_GETOBJECT: a positive cookie that holds a reference on the
// object's riid interface until a client takes it with ObjectFromLresult; an error HRESULT
// (E_INVALIDARG for a null object, E_NOINTERFACE) otherwise.
LRESULT LresultFromObject(REFIID riid, WPARAM wParam, IUnknown* punk);
// Takes the object of a cookie (once) as the riid interface; E_INVALIDARG for an unknown or
// spent cookie.
HRESULT ObjectFromLresult(LRESULT lResult, REFIID riid, WPARAM wParam, void** ppvObject);
// Sends WM_GETOBJECT with the object id to the window and takes the object of its answer.
// A window that does not answer with an object gives E_FAIL; no window E_INVALIDARG.
HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject);
