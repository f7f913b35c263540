// GetVersionExA: the fixed system version of this platform.
#include "platform/kernel32/kernel32_version.h"

#include "platform/kernel32/kernel32.h"

#include <cstring>

// Fills the caller's record with constants, after checking first the pointer and then the size the
// caller stored in it; on failure the record is left untouched.
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
    if (!lpVersionInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = lpVersionInformation->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Clears only the 148 or 156 bytes the caller declared, so a short record is not overrun. The
    // size field is wiped too and must be stored again.
    std::memset(lpVersionInformation, 0, size);
    lpVersionInformation->dwOSVersionInfoSize = size;
    lpVersionInformation->dwMajorVersion = 6;
    lpVersionInformation->dwMinorVersion = 2;
    lpVersionInformation->dwBuildNumber = 9200;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEXA))
        reinterpret_cast<LPOSVERSIONINFOEXA>(lpVersionInformation)->wProductType =
            VER_NT_WORKSTATION;
    return TRUE;
}
