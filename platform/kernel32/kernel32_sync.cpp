// Critical sections, thread-local slots and the last-error code over the C++ runtime.
#include "platform/kernel32/kernel32.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <new>

namespace {

// Critical sections are recursive mutexes built in place inside the caller's structure, so
// initialization must come before locking, and deletion ends the mutex's life. Thread-local slots
// split their state: a process-wide table hands out indexes under a lock, and each thread holds
// its own values. A generation number joins the two, and a value is returned only while its number
// matches the table's. The last-error code is a plain per-thread variable.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::storage),
              "CRITICAL_SECTION storage too small");

std::recursive_mutex& mutex_of(LPCRITICAL_SECTION cs) {
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(cs->storage));
}

// Slots are numbered 0..kSlots-1. Each allocation gets a new generation so that a value set
// under an earlier owner of the index reads as null after the index is handed out again.
constexpr DWORD kSlots = 1088;

struct slot_table {
    std::mutex lock;
    bool used[kSlots] = {};
    std::atomic<uint32_t> generation[kSlots] = {};
};

// Built on the first call, so code that runs during static initialization can already allocate
// slots.
slot_table& slots() {
    static slot_table table;
    return table;
}

// A fresh thread holds generation 0, while an index counts from 1 once allocated, so the thread
// reads null until it sets a value.
struct thread_slot {
    uint32_t generation = 0;
    LPVOID value = nullptr;
};

thread_local thread_slot tls_values[kSlots];
thread_local DWORD last_error = 0;

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    new (cs->storage) std::recursive_mutex();
    cs->initialized = true;
}

// The flag turns a repeated delete into a no-op instead of destroying the mutex twice.
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs->initialized) return;
    mutex_of(cs).~recursive_mutex();
    cs->initialized = false;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    assert(cs->initialized && "critical section used before InitializeCriticalSection");
    mutex_of(cs).lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    assert(cs->initialized && "critical section used before InitializeCriticalSection");
    return mutex_of(cs).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    mutex_of(cs).unlock();
}

DWORD TlsAlloc() {
    slot_table& t = slots();
    std::lock_guard<std::mutex> guard(t.lock);
    for (DWORD i = 0; i < kSlots; ++i) {
        if (!t.used[i]) {
            t.used[i] = true;
            t.generation[i].fetch_add(1);
            return i;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
    slot_table& t = slots();
    std::lock_guard<std::mutex> guard(t.lock);
    if (index >= kSlots || !t.used[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Values that threads stored need no visit here, because the next TlsAlloc of this index
    // raises its generation.
    t.used[index] = false;
    return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
    if (index >= kSlots) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const thread_slot& s = tls_values[index];
    // A null result can be a stored value, so success clears the last error to let callers tell it
    // from a failure.
    SetLastError(ERROR_SUCCESS);
    return s.generation == slots().generation[index].load() ? s.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
    if (index >= kSlots || !slots().used[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    thread_slot& s = tls_values[index];
    s.generation = slots().generation[index].load();
    s.value = value;
    return TRUE;
}

DWORD GetLastError() {
    return last_error;
}
void SetLastError(DWORD code) {
    last_error = code;
}
