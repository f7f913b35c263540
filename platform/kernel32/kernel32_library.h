// Loading libraries and binding their functions by name. There are no Windows libraries here:
// the platform stands in for a few of them by name, and a library it stands in for exports the
// functions the platform provides under their Windows names. A name with a folder is a shared
// library of this system, loaded from that file with the dynamic loader. Any other name is not
// loaded: nothing is searched for on the system's library path.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef INT_PTR(WINAPI* FARPROC)();

// A handle of a library the platform stands in for ("user32.dll", "USER32", ...: the name is
// compared without regard to case, and ".dll" may be left out), counted once more. A name with
// a "/" is the path of a shared library: ".dll" at its end (in any case) is replaced by ".so",
// and ".so" is added when it does not end so; the file is loaded (RTLD_NOW, RTLD_LOCAL) and its
// handle is the address of its image, as GetModuleHandle answers. Null with
// ERROR_MOD_NOT_FOUND for a file that does not load and for any other name.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);

// Counts a handle of LoadLibrary down; a shared library is unloaded when its count reaches 0.
// FALSE with ERROR_INVALID_HANDLE for any other handle.
BOOL FreeLibrary(HMODULE hLibModule);

// The function the library exports under the name; null with ERROR_PROC_NOT_FOUND when it
// exports none of that name, and with ERROR_INVALID_HANDLE for a handle not of LoadLibrary
// (or of a shared library freed as often as it was loaded).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// The string of the id from the string table of a library the platform stands in for
// ("comctl32" holds 4163, "Today"), copied with its terminating zero into the buffer and cut to
// cchBufferMax - 1 units; the result is the number of units copied. With cchBufferMax 0 the
// buffer receives a read-only pointer to the string and the result is its length. 0 with
// ERROR_RESOURCE_NAME_NOT_FOUND (and an empty buffer) for an id or handle without a string.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

// Thread attach and detach notifications do not exist here: always TRUE.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);

#define ERROR_PROC_NOT_FOUND 127L
