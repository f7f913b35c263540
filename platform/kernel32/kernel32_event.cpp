// Event objects over a mutex and a condition variable, entered in the table of kernel handles.
#include "platform/kernel32/kernel32.h"

#include "platform/kernel32/kernel32_handle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace {

// Keeps a flag under a mutex, with a condition variable that wakes the threads waiting for it.
// CreateEventW sets the flag's first state and the reset mode, SetEvent and ResetEvent change the
// flag under the lock, and WaitForSingleObject sleeps until it is set. The reset mode is written
// before the handle exists and never afterwards, so SetEvent can read it without the lock.
struct event_object : kernel_object {
    std::mutex lock;
    std::condition_variable signalled_changed;
    bool signalled = false;
    bool manual_reset = false;
};

event_object* event_of(HANDLE handle) {
    return kernel_handle_as<event_object>(handle);
}

} // namespace

HANDLE CreateEventW(struct _SECURITY_ATTRIBUTES*, BOOL bManualReset, BOOL bInitialState, LPCWSTR) {
    event_object* event = new (std::nothrow) event_object;
    if (!event) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    event->manual_reset = bManualReset != FALSE;
    event->signalled = bInitialState != FALSE;
    return kernel_handle_open(event);
}

BOOL SetEvent(HANDLE hEvent) {
    event_object* event = event_of(hEvent);
    if (!event) return FALSE;
    {
        std::lock_guard<std::mutex> locked(event->lock);
        event->signalled = true;
    }
    // A manual-reset event stays set for all waiters; an auto-reset one lets a single waiter
    // through, so waking one is enough.
    if (event->manual_reset)
        event->signalled_changed.notify_all();
    else
        event->signalled_changed.notify_one();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
    event_object* event = event_of(hEvent);
    if (!event) return FALSE;
    std::lock_guard<std::mutex> locked(event->lock);
    event->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    event_object* event = event_of(hHandle);
    if (!event) return WAIT_FAILED;
    std::unique_lock<std::mutex> locked(event->lock);
    // Checked before sleeping and after each wakeup: an event already set returns at once, even
    // with a timeout of 0, and a spurious wakeup is ignored.
    auto is_signalled = [event] { return event->signalled; };
    if (dwMilliseconds == INFINITE)
        event->signalled_changed.wait(locked, is_signalled);
    else if (!event->signalled_changed.wait_for(locked, std::chrono::milliseconds(dwMilliseconds),
                                                is_signalled))
        return WAIT_TIMEOUT;
    // Done under the same lock as the check, so one SetEvent releases at most one waiter of an
    // auto-reset event.
    if (!event->manual_reset) event->signalled = false;
    return WAIT_OBJECT_0;
}
