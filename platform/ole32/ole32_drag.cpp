// Drag and drop within the process: the table of registered drop targets, the thread's OLE
// initialization count and DoDragDrop's modal loop over the thread's injected input.
#include "platform/ole32/ole32_drag.h"

#include "platform/kernel32/kernel32.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

#include <map>
#include <mutex>

namespace {

struct registration {
    IDropTarget* target;
    DWORD thread;
};

struct target_table {
    std::mutex lock;
    std::map<HWND, registration> targets;
};

target_table& targets() {
    static target_table made;
    return made;
}

thread_local int ole_initializations = 0;
thread_local bool drag_running = false;

// The registered target of the window or of its nearest parent that has one, with a reference
// added; only targets of the calling thread's windows take part.
IDropTarget* target_of_window(HWND window) {
    HWND desktop = GetDesktopWindow();
    DWORD thread = GetCurrentThreadId();
    for (HWND w = window; w && w != desktop; w = GetAncestor(w, GA_PARENT)) {
        target_table& table = targets();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.targets.find(w);
        if (found == table.targets.end()) continue;
        if (found->second.thread != thread) return nullptr;
        found->second.target->AddRef();
        return found->second.target;
    }
    return nullptr;
}

// The key state of drag and drop from the calling thread's key table as of its last input.
DWORD drag_key_state() {
    DWORD keys = 0;
    auto down = [](int vk) { return GetKeyState(vk) < 0; };
    if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (down(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
    if (down(VK_SHIFT)) keys |= MK_SHIFT;
    if (down(VK_CONTROL)) keys |= MK_CONTROL;
    if (down(VK_MENU)) keys |= MK_ALT;
    return keys;
}

bool is_mouse_message(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

bool is_key_message(UINT message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// The hidden window that holds the mouse capture while a drag runs, so that every mouse message
// comes to the loop wherever the cursor is.
const char16_t tracker_class[] = u"OleDragDropTracker";

HWND create_tracker() {
    static ATOM registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = tracker_class;
        return RegisterClassW(&wc);
    }();
    if (!registered) return nullptr;
    return CreateWindowExW(0, tracker_class, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
}

// One drag: the window whose target the cursor is over and the effect it answered last. Ends
// with the capture released, the tracker gone and the target let go of, however it ends.
class drag_loop {
public:
    drag_loop(IDataObject* data, IDropSource* source, DWORD allowed)
        : data_(data), source_(source), allowed_(allowed), tracker_(create_tracker()) {
        drag_running = true;
        if (tracker_) SetCapture(tracker_);
    }
    ~drag_loop() {
        if (tracker_) {
            if (GetCapture() == tracker_) ReleaseCapture();
            DestroyWindow(tracker_);
        }
        if (target_) target_->Release();
        drag_running = false;
    }
    drag_loop(const drag_loop&) = delete;
    drag_loop& operator=(const drag_loop&) = delete;

    // One step at the screen point: S_OK while the drag goes on, else its result.
    HRESULT step(POINT at, DWORD keys, bool escape) {
        HRESULT answer = source_->QueryContinueDrag(escape ? TRUE : FALSE, keys);
        if (answer == DRAGDROP_S_DROP) {
            drop(at, keys);
            return DRAGDROP_S_DROP;
        }
        if (answer != S_OK) {
            leave();
            return answer == DRAGDROP_S_CANCEL || FAILED(answer) ? answer : DRAGDROP_S_CANCEL;
        }
        track(at, keys);
        (void)source_->GiveFeedback(effect_);
        return S_OK;
    }

    // The drag ends without a drop: the target under the cursor hears it leave.
    void cancel() { leave(); }

    DWORD result_effect() const { return result_effect_; }

private:
    void track(POINT at, DWORD keys) {
        IDropTarget* under = target_of_window(WindowFromPoint(at));
        POINTL point{at.x, at.y};
        DWORD effect = allowed_;
        if (under != target_) {
            leave();
            target_ = under;
            if (target_ && FAILED(target_->DragEnter(data_, keys, point, &effect))) {
                target_->Release();
                target_ = nullptr;
            }
        } else {
            if (under) under->Release();
            if (target_ && FAILED(target_->DragOver(keys, point, &effect))) effect = 0;
        }
        effect_ = target_ ? effect : DROPEFFECT_NONE;
    }

    void leave() {
        if (target_) {
            (void)target_->DragLeave();
            target_->Release();
            target_ = nullptr;
        }
        effect_ = DROPEFFECT_NONE;
    }

    void drop(POINT at, DWORD keys) {
        if (!target_ || effect_ == DROPEFFECT_NONE) {
            leave();
            return;
        }
        DWORD effect = allowed_;
        POINTL point{at.x, at.y};
        if (FAILED(target_->Drop(data_, keys, point, &effect))) effect = DROPEFFECT_NONE;
        result_effect_ = effect;
        target_->Release();
        target_ = nullptr;
    }

    IDataObject* data_;
    IDropSource* source_;
    DWORD allowed_;
    HWND tracker_;
    IDropTarget* target_ = nullptr;
    DWORD effect_ = DROPEFFECT_NONE;
    DWORD result_effect_ = DROPEFFECT_NONE;
};

} // namespace

HRESULT OleInitialize(LPVOID pvReserved) {
    (void)pvReserved;
    return ole_initializations++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
    if (ole_initializations > 0) --ole_initializations;
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
    if (ole_initializations == 0) return E_OUTOFMEMORY;
    if (!pDropTarget) return E_INVALIDARG;
    if (!hwnd || !IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
    DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    target_table& table = targets();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        if (table.targets.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
        table.targets[hwnd] = registration{pDropTarget, thread};
    }
    pDropTarget->AddRef();
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    if (!hwnd) return DRAGDROP_E_INVALIDHWND;
    IDropTarget* target = nullptr;
    {
        target_table& table = targets();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.targets.find(hwnd);
        if (found == table.targets.end())
            return IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
        target = found->second.target;
        table.targets.erase(found);
    }
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects,
                   DWORD* pdwEffect) {
    if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
    if (ole_initializations == 0) return CO_E_NOTINITIALIZED;
    if (drag_running) return E_UNEXPECTED;
    *pdwEffect = DROPEFFECT_NONE;
    drag_loop loop(pDataObj, pDropSource, dwOKEffects);
    POINT at{0, 0};
    (void)GetCursorPos(&at);
    HRESULT result = loop.step(at, drag_key_state(), false);
    while (result == S_OK) {
        MSG message;
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            result = E_FAIL;
            break;
        }
        if (!got) {
            // The application's loop must see the quit too.
            PostQuitMessage(int(message.wParam));
            loop.cancel();
            result = DRAGDROP_S_CANCEL;
            break;
        }
        if (is_mouse_message(message.message)) {
            at = message.pt;
            result = loop.step(at, drag_key_state(), false);
        } else if (is_key_message(message.message)) {
            bool escape = (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
                          message.wParam == VK_ESCAPE;
            result = loop.step(at, drag_key_state(), escape);
        } else {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (result == DRAGDROP_S_DROP) *pdwEffect = loop.result_effect();
    return result;
}
