// MessageBeep over the host's beep hook.
#include "platform/user32/user32.h"

#include "platform/host/host_sound.h"

#include <mutex>

namespace {

// Holds one host hook under a mutex and passes each MessageBeep to it.
std::mutex& beep_lock() {
    static std::mutex lock;
    return lock;
}

host_beep_hook& beep_slot() {
    static host_beep_hook hook;
    return hook;
}

} // namespace

void host_set_beep_hook(host_beep_hook hook) {
    std::lock_guard<std::mutex> guard(beep_lock());
    beep_slot() = std::move(hook);
}

BOOL MessageBeep(UINT uType) {
    // The hook runs from a copy after the lock is released, so it may itself call MessageBeep or
    // host_set_beep_hook.
    host_beep_hook hook;
    {
        std::lock_guard<std::mutex> guard(beep_lock());
        hook = beep_slot();
    }
    if (hook) hook(uint32_t(uType));
    return TRUE;
}
