// Kernel services: critical sections, interlocked operations, thread-local slots, arithmetic.
#pragma once

#include "platform/kernel32/win32_types.h"

// A critical section is recursive, like the Windows one: the owning thread may enter it again.
struct CRITICAL_SECTION {
    alignas(void*) unsigned char storage[64];
    bool initialized;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);

// Interlocked operations: sequentially consistent read-modify-write on 32-bit and pointer cells.
inline LONG InterlockedIncrement(LONG volatile* p) {
    return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* p) {
    return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* p, LONG v) {
    return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) {
    return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline void* InterlockedCompareExchangePointer(void* volatile* p, void* exchange, void* comparand) {
    __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
inline void* InterlockedExchangePointer(void* volatile* p, void* v) {
    return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}

// Thread-local slots. A newly allocated slot reads null on every thread.
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#define TLS_MINIMUM_AVAILABLE 64
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

// Last-error code of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD code);

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L

// (a * b) / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the
// result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);

// Gives the process a console of its own. On this platform a process's standard input and
// output are its console already, so this answers FALSE with ERROR_ACCESS_DENIED, as for a
// process that has a console.
BOOL AllocConsole();

// The calling thread's and process's identifiers. A thread's identifier is a non-zero multiple of
// 4 given when it first asks, and is never given to another thread of the process.
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// The lowest and the highest address of the calling thread's stack; both 0 where the system
// does not tell them.
void GetCurrentThreadStackLimits(ULONG_PTR* LowLimit, ULONG_PTR* HighLimit);

// Suspends the calling thread for at least the milliseconds given (INFINITE: for ever).
#define INFINITE 0xFFFFFFFF
void Sleep(DWORD dwMilliseconds);

// Message texts. Only texts from the system are provided (FORMAT_MESSAGE_FROM_SYSTEM, with or
// without FORMAT_MESSAGE_IGNORE_INSERTS; any language): the texts of the error codes above
// and of the Windows Sockets numbers, from the C library's descriptions. Returns the
// characters written without the zero; 0 with ERROR_MR_MID_NOT_FOUND for a code without a
// text, ERROR_INSUFFICIENT_BUFFER when the text and its zero do not fit in nSize bytes, or
// ERROR_INVALID_PARAMETER for other flags.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
#define ERROR_MR_MID_NOT_FOUND 317L
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, void* Arguments);

// Event objects (kernel handles, closed with CloseHandle). An auto-reset event wakes one waiter
// and returns to unsignalled; a manual-reset event stays signalled until ResetEvent. Names are
// not supported: a named event is made like an unnamed one.
struct _SECURITY_ATTRIBUTES;
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
HANDLE CreateEventW(struct _SECURITY_ATTRIBUTES* lpEventAttributes, BOOL bManualReset,
                    BOOL bInitialState, LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
// Waits for an event until it is signalled or the milliseconds pass (INFINITE: no limit);
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is not an open event.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
