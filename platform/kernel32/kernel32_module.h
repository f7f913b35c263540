// Modules: handles and file names of the program and of the shared objects loaded into it. A
// module handle is the address at which the module's image starts in memory, as on Windows.
#pragma once

#include "platform/kernel32/win32_types.h"

#define ERROR_MOD_NOT_FOUND 126L

// The module of the program (null name), or the loaded module whose file name, with or without
// its folder, is the name (UTF-8 in the 8-bit form). Null with ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);

// The full path of the module's file (null: the program's). Copies at most nSize - 1 units and a
// zero; returns the units copied without the zero, or nSize with ERROR_INSUFFICIENT_BUFFER when
// the path was cut. 0 with ERROR_MOD_NOT_FOUND for an unknown module.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Not a Windows function: the module that holds the engine's code, which the system loader would
// hand to the engine's entry point. It is the engine's shared library, or the program itself when
// the engine is linked statically. Its built-in resources are the ones compiled from resources/.
HMODULE platform_engine_module();
