// Kernel services: virtual memory (reserve, commit, decommit, release, protect) and the system
// information that gives the page size and the allocation granularity.
#pragma once

#include "platform/kernel32/win32_types.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04

#define PROCESSOR_ARCHITECTURE_AMD64 9

struct SYSTEM_INFO {
    union {
        DWORD dwOemId;
        struct {
            WORD wProcessorArchitecture;
            WORD wReserved;
        };
    };
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

// Reserves address space (MEM_RESERVE: no access until committed; the base is a multiple of the
// allocation granularity), commits pages of a reservation (MEM_COMMIT: readable and writable,
// zero when first committed) or both at once. A commit outside every reservation fails. The
// range is widened to whole pages. Answers the base of the range, or null with the last error
// set (ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_ADDRESS or ERROR_INVALID_PARAMETER).
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocation_type, DWORD protect);
// MEM_DECOMMIT gives the pages of the range back (they read as zero when committed again and
// are inaccessible meanwhile); MEM_RELEASE with size 0 and the base of a reservation frees it.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD free_type);
// Changes the access of committed pages; the previous access goes to *old_protect.
BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD new_protect, DWORD* old_protect);
void GetSystemInfo(LPSYSTEM_INFO info);

#define ERROR_INVALID_ADDRESS 487L
