// PlaySoundA over the host's sound hook: memory wave images only.
#include "platform/kernel32/winmm.h"

#include "platform/host/host_sound.h"

#include <cstring>
#include <mutex>

namespace {

// Checks a wave image in memory, takes its length from its header and hands both to one
// process-wide hook, which host_set_sound_hook replaces under the same lock.
std::mutex& hook_lock() {
    static std::mutex lock;
    return lock;
}

host_sound_hook& hook_slot() {
    static host_sound_hook hook;
    return hook;
}

uint32_t little_endian_word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void host_set_sound_hook(host_sound_hook hook) {
    std::lock_guard<std::mutex> guard(hook_lock());
    hook_slot() = std::move(hook);
}

BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound) {
    (void)hmod;
    if (!pszSound || !(fdwSound & SND_MEMORY)) return FALSE;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pszSound);
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return FALSE;
    // Size bytes 24 08 00 00 read as 2084, which gives 2092 bytes in all.
    const size_t count = size_t(little_endian_word(bytes + 4)) + 8;
    host_sound_hook hook;
    {
        std::lock_guard<std::mutex> guard(hook_lock());
        // Copied so that the hook runs with the lock released and may itself set another hook.
        hook = hook_slot();
    }
    if (!hook) return FALSE;
    return hook(bytes, count, fdwSound) ? TRUE : FALSE;
}
