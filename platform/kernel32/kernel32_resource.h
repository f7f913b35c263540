// Module resources: FindResourceA/W, LoadResource, LockResource, SizeofResource. The engine
// module's resources are compiled in from resources/ (see resources/README.md); a host adds
// those of further modules with platform/host/host_resources.h.
#pragma once

#include "platform/kernel32/win32_types.h"

struct HRSRC__;
typedef HRSRC__* HRSRC;
typedef HANDLE HGLOBAL;

// A resource type or name is a number from 1 to 65535 given as a pointer value below 0x10000
// or as "#" and decimal digits, or else a text (not starting with "#") compared without regard
// to the case of ASCII letters.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_ANICURSOR MAKEINTRESOURCE(21)
#define RT_ANIICON MAKEINTRESOURCE(22)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)

#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// The resource of the module (null: the program's module) with that name and type; 8-bit names
// are UTF-8. Null when the module has none: ERROR_RESOURCE_TYPE_NOT_FOUND when no resource of
// the module has the type, ERROR_RESOURCE_NAME_NOT_FOUND when none of the type has the name
// (also for a null or malformed name or type).
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);

// The resource's bytes as a global handle; LockResource turns it into their address. The bytes
// stay where they are for as long as the module's resources are registered and are never
// copied. Null with ERROR_RESOURCE_DATA_NOT_FOUND for a handle FindResource did not give.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
// The resource's size in bytes; 0 with ERROR_RESOURCE_DATA_NOT_FOUND for an unknown handle.
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Obsolete on Windows and here: does nothing and answers FALSE.
BOOL FreeResource(HGLOBAL hResData);
