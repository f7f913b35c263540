// The table of live kernel objects and CloseHandle.
#include "platform/kernel32/kernel32_handle.h"

#include "platform/kernel32/kernel32.h"

#include <mutex>
#include <unordered_set>

namespace {

struct handle_table {
    std::mutex lock;
    std::unordered_set<kernel_object*> live;
};

handle_table& table() {
    static handle_table* instance = new handle_table; // outlives handles closed at exit
    return *instance;
}

} // namespace

HANDLE kernel_handle_open(kernel_object* object) {
    handle_table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.live.insert(object);
    return object;
}

kernel_object* kernel_handle_object(HANDLE handle) {
    kernel_object* object = static_cast<kernel_object*>(handle);
    if (object) {
        handle_table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        if (t.live.count(object)) return object;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL CloseHandle(HANDLE hObject) {
    kernel_object* object = static_cast<kernel_object*>(hObject);
    {
        handle_table& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        if (!object || t.live.erase(object) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete object;
    return TRUE;
}
