// Thread and process identifiers, and the thread's stack.
#include "platform/kernel32/kernel32.h"

#include <atomic>
#include <pthread.h>
#include <unistd.h>

// Thread ids come from a shared atomic counter, drawn on a thread's first call and kept for its
// lifetime: 0x104, 0x108 and so on. The stack limits are read from the thread's pthread
// attributes.
DWORD GetCurrentThreadId() {
    static std::atomic<DWORD> last{0x100};
    thread_local DWORD id = last.fetch_add(4) + 4;
    return id;
}

DWORD GetCurrentProcessId() {
    return DWORD(getpid());
}

void GetCurrentThreadStackLimits(ULONG_PTR* LowLimit, ULONG_PTR* HighLimit) {
    ULONG_PTR low = 0, high = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &base, &size) == 0 && base) {
            low = ULONG_PTR(base);
            high = low + size;
        }
        // Releases what pthread_getattr_np may have allocated; on failure both limits stay 0.
        pthread_attr_destroy(&attributes);
    }
    if (LowLimit) *LowLimit = low;
    if (HighLimit) *HighLimit = high;
}
