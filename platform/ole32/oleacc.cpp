// Accessible objects cross WM_GETOBJECT as cookies: LresultFromObject keeps a reference on the
// object in a process-wide table under a fresh positive number, and ObjectFromLresult takes it
// out again, once. A cookie nobody takes keeps its object until the process ends.
#include "platform/ole32/oleacc.h"
#include "platform/user32/user32_message.h"
#include "platform/user32/user32_window.h"

#include <cstdint>
#include <map>
#include <mutex>

const IID IID_IAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace {

struct cookie_table {
    std::mutex lock;
    std::map<LRESULT, IUnknown*> objects;
    LRESULT last = 0;
};

cookie_table& cookies() {
    static cookie_table made;
    return made;
}

} // namespace

LRESULT LresultFromObject(REFIID riid, WPARAM wParam, IUnknown* punk) {
    (void)wParam;
    if (!punk) return LRESULT(E_INVALIDARG);
    void* object = nullptr;
    HRESULT hr = punk->QueryInterface(riid, &object);
    if (FAILED(hr) || !object) return LRESULT(FAILED(hr) ? hr : E_NOINTERFACE);
    cookie_table& table = cookies();
    std::lock_guard<std::mutex> guard(table.lock);
    // Cookies stay positive (an LRESULT below 0 is an error code); after the largest the
    // numbers start again at 1, skipping any still in the table.
    do {
        table.last = table.last >= LRESULT(INT32_MAX) ? 1 : table.last + 1;
    } while (table.objects.count(table.last));
    table.objects[table.last] = static_cast<IUnknown*>(object);
    return table.last;
}

HRESULT ObjectFromLresult(LRESULT lResult, REFIID riid, WPARAM wParam, void** ppvObject) {
    (void)wParam;
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    IUnknown* object = nullptr;
    {
        cookie_table& table = cookies();
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.objects.find(lResult);
        if (found == table.objects.end()) return E_INVALIDARG;
        object = found->second;
        table.objects.erase(found);
    }
    HRESULT hr = object->QueryInterface(riid, ppvObject);
    object->Release();
    return hr;
}

HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (!hwnd || !IsWindow(hwnd)) return E_INVALIDARG;
    LRESULT answer = SendMessageW(hwnd, WM_GETOBJECT, 0, LPARAM(LONG(dwId)));
    if (answer <= 0) return answer < 0 ? HRESULT(answer) : E_FAIL;
    return ObjectFromLresult(answer, riid, 0, ppvObject);
}
