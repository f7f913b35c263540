// Thread and process identifiers.
#include "platform/kernel32/kernel32.h"

#include <atomic>
#include <unistd.h>

DWORD GetCurrentThreadId() {
    static std::atomic<DWORD> last{0x100};
    thread_local DWORD id = last.fetch_add(4) + 4;
    return id;
}

DWORD GetCurrentProcessId() {
    return DWORD(getpid());
}
