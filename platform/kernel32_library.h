// Loading system libraries and binding their functions by name. There are no Windows libraries
// here: the platform stands in for a few of them by name, and a library it stands in for
// exports the functions the platform provides under their Windows names. Other libraries are
// not loaded.
#pragma once

#include "platform/win32_types.h"

typedef INT_PTR(WINAPI* FARPROC)();

// A handle of a library the platform stands in for ("user32.dll", "USER32", ...: the name is
// compared without regard to case, and ".dll" may be left out), counted once more; null with
// ERROR_MOD_NOT_FOUND for any other name, folders included.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);

// Counts a handle of LoadLibrary down; FALSE with ERROR_INVALID_HANDLE for any other handle.
BOOL FreeLibrary(HMODULE hLibModule);

// The function the library exports under the name; null with ERROR_PROC_NOT_FOUND when it
// exports none of that name, and with ERROR_INVALID_HANDLE for a handle not of LoadLibrary.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// Thread attach and detach notifications do not exist here: always TRUE.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);

#define ERROR_PROC_NOT_FOUND 127L
