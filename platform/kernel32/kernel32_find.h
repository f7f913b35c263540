// Listing the entries of a folder by a wildcard pattern: FindFirstFileW, FindNextFileW and
// FindClose, and the file attributes they report.
#pragma once

#include "platform/kernel32/kernel32_file.h"
#include "platform/kernel32/kernel32_handle.h"
#include "platform/kernel32/kernel32_time.h"
#include "platform/kernel32/win32_types.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

#define ERROR_NO_MORE_FILES 18L

typedef struct _WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

// The read-only and normal attributes and the path errors are those of kernel32_file.h.

// Starts a listing and fills in its first entry. The pattern is a folder path (UTF-16; "\"
// separates folders as "/" does; none: the current folder) and a last part that may hold
// wildcards: "*" any run of characters, "?" any one UTF-16 unit; a last part that ends in ".*"
// also matches names without an extension, so "*.*" matches every name. Names match case
// by case, as this system's file names do. Only the entries of the named folder itself are
// listed, "." and ".." among them (readdir's order); wildcards in the folder part are refused.
//
// The attributes of an entry, from its status on this system:
//   FILE_ATTRIBUTE_DIRECTORY      a folder, or a symbolic link to one
//   FILE_ATTRIBUTE_REPARSE_POINT  a symbolic link
//   FILE_ATTRIBUTE_READONLY       nobody has write permission (the mode has no "w" bit)
//   FILE_ATTRIBUTE_HIDDEN         the name starts with "." ("." and ".." themselves excepted)
//   FILE_ATTRIBUTE_SYSTEM         never
//   FILE_ATTRIBUTE_NORMAL         none of the above
// The size and the times are those of the file (of a link's target when it has one); the
// creation time is the time of the last status change. The alternate (8.3) name is empty.
//
// Answers the handle, to be closed with FindClose, or INVALID_HANDLE_VALUE with the last error:
// ERROR_FILE_NOT_FOUND (nothing matches, or the last part is empty), ERROR_PATH_NOT_FOUND (no
// such folder), ERROR_ACCESS_DENIED (the folder cannot be read), ERROR_INVALID_NAME (wildcards
// in the folder part, or a pattern that is not valid UTF-16), ERROR_INVALID_PARAMETER (a null
// pattern or record).
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData);
// The next matching entry; FALSE with ERROR_NO_MORE_FILES after the last one, or with
// ERROR_INVALID_HANDLE for a handle that is not an open listing.
BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData);
// Ends a listing; FALSE with ERROR_INVALID_HANDLE for a handle that is not an open listing.
BOOL FindClose(HANDLE hFindFile);
