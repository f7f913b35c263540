// OLE drag and drop: drop sources and drop targets, the registration of a window's target, and
// DoDragDrop's modal loop, which follows the calling thread's injected mouse and key input.
// Drags stay within the process; a window's target is called on the thread that registered it.
#pragma once

#include "platform/kernel32/win32_types.h"
#include "platform/ole32/ole32_data.h"
#include "platform/user32/user32_input.h"

typedef DWORD DROPEFFECT;

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

// The alt key in the key state of drag and drop (the mouse messages' MK_ flags otherwise).
#define MK_ALT 0x0020

#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)
#ifndef E_UNEXPECTED
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#endif

extern const IID IID_IDropSource; // {00000121-0000-0000-C000-000000000046}
extern const IID IID_IDropTarget; // {00000122-0000-0000-C000-000000000046}

struct POINTL {
    LONG x;
    LONG y;
};

// The side that starts a drag: asked at each step whether the drag goes on, and told the effect
// the target under the mouse answered.
struct IDropSource : IUnknown {
    // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL (or a failure) ends the drag.
    virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
    virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;

protected:
    ~IDropSource() = default;
};

// A window's side: told of a drag entering, moving over and leaving its window, and of the
// drop. Points are screen points; *pdwEffect comes in as the effects the source allows and goes
// out as the one the target would make.
struct IDropTarget : IUnknown {
    virtual HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                              DWORD* pdwEffect) = 0;
    virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;

protected:
    ~IDropTarget() = default;
};

// Counts the calling thread's initializations: S_OK for the first, S_FALSE for the others.
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();

// Makes the target the window's (a reference is kept until RevokeDragDrop): E_OUTOFMEMORY on a
// thread that has not called OleInitialize, E_INVALIDARG for no target, DRAGDROP_E_INVALIDHWND
// for a bad window and DRAGDROP_E_ALREADYREGISTERED for a window that has one.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
// DRAGDROP_E_NOTREGISTERED for a window without a target. A destroyed window's registration
// can still be revoked by its old handle.
HRESULT RevokeDragDrop(HWND hwnd);

// Runs a drag until the source drops or cancels it. The mouse is captured; each mouse or key
// message the thread takes is one step: QueryContinueDrag with the key state (MK_ flags, MK_ALT)
// and whether Escape went down, then DragEnter, DragOver or DragLeave on the registered target
// of the window under the cursor (or of its nearest parent that has one), then GiveFeedback
// with the effect the target answered. Other messages are dispatched as usual. A drop calls
// the target's Drop when its last answer was an effect, else DragLeave; *pdwEffect is the
// effect Drop answered (DROPEFFECT_NONE without one). Answers DRAGDROP_S_DROP, DRAGDROP_S_CANCEL
// (also for WM_QUIT, which is posted again), the source's failure, E_INVALIDARG for a missing
// argument, CO_E_NOTINITIALIZED without OleInitialize and E_UNEXPECTED within another drag.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects,
                   DWORD* pdwEffect);
