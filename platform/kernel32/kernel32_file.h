// Files and read-only file mappings of the kernel: CreateFileW, GetFileSize, CreateFileMappingA,
// MapViewOfFile, UnmapViewOfFile. Their handles are closed with CloseHandle.
#pragma once

#include "platform/kernel32/kernel32_handle.h"
#include "platform/kernel32/win32_types.h"

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_NORMAL 0x00000080

#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004

#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_NAME 123L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILE_INVALID 1006L
#define ERROR_MAPPED_ALIGNMENT 1132L

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Opens or creates a file. The name is UTF-16; "\" separates folders as "/" does. Access is
// GENERIC_READ and/or GENERIC_WRITE; the share mode, the security attributes, the flags and the
// template are accepted and not used (this platform does not lock files against other openers).
// Folders are not opened, and truncating needs GENERIC_WRITE. Returns INVALID_HANDLE_VALUE on
// failure with the last error: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_FILE_EXISTS (CREATE_NEW), ERROR_INVALID_NAME (a name that is not valid UTF-16),
// ERROR_INVALID_PARAMETER. OPEN_ALWAYS and CREATE_ALWAYS set ERROR_ALREADY_EXISTS when the file
// was there.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// The low 32 bits of the file's size; the high ones go to *lpFileSizeHigh when it is given.
// INVALID_FILE_SIZE with the last error set on failure (with lpFileSizeHigh given, the last
// error is ERROR_SUCCESS when INVALID_FILE_SIZE is the true low part).
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);

// A read-only mapping of an open file: flProtect PAGE_READONLY, size 0 for the whole file (or a
// size up to the file's), no name. The mapping keeps the file open until the mapping handle is
// closed. Null on failure: ERROR_INVALID_HANDLE, ERROR_FILE_INVALID (an empty file),
// ERROR_INVALID_PARAMETER (another protection, a name, a size past the end of the file).
HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES lpFileMappingAttributes,
                          DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                          LPCSTR lpName);

// Maps a view of the mapping into memory: FILE_MAP_READ (or FILE_MAP_COPY, read-only here); the
// offset is a multiple of the allocation granularity (64 KiB); 0 bytes maps up to the end of the
// mapping. The view stays valid until UnmapViewOfFile, also after the handles are closed. Null
// on failure: ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED (write access, or a view past the end),
// ERROR_MAPPED_ALIGNMENT, ERROR_NOT_ENOUGH_MEMORY.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);

// Unmaps a view by its first byte; FALSE with ERROR_INVALID_PARAMETER for an address that is not
// the start of a view.
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)

// The attributes of a file or folder, from its status as FindFirstFileW
// (platform/kernel32/kernel32_find.h) gives them for an entry. A drive name ("C:", "C:\") names
// this system's one root, "/". INVALID_FILE_ATTRIBUTES on failure with the last error:
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_NAME (not valid
// UTF-16), ERROR_INVALID_PARAMETER (a null name).
DWORD GetFileAttributesW(LPCWSTR lpFileName);
