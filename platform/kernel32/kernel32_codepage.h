// Code-page conversions of the kernel: MultiByteToWideChar, WideCharToMultiByte, GetCPInfo and
// the ANSI / OEM code page queries. The ANSI and OEM code pages are UTF-8 on this platform.
#pragma once

#include "platform/kernel32/win32_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_ARITHMETIC_OVERFLOW 534L

// MaxCharSize: the longest byte sequence of one character; DefaultChar: the bytes written for
// a character the code page lacks; LeadByte: inclusive ranges of lead bytes of double-byte
// characters as pairs, ended by a pair of zeros.
typedef struct _cpinfo {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;

// Converts cbMultiByte bytes (-1: a zero-terminated text, the zero included) of the code page
// to UTF-16. With cchWideChar 0 the result is the number of units needed and nothing is
// written. Returns the number of units written, or 0 on failure with the last error set:
// ERROR_INSUFFICIENT_BUFFER (the output does not fit), ERROR_INVALID_PARAMETER (bad counts or
// pointers, an unknown code page), ERROR_INVALID_FLAGS, ERROR_NO_UNICODE_TRANSLATION (invalid
// input with MB_ERR_INVALID_CHARS; without it, invalid input gives U+FFFD).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

// Converts cchWideChar UTF-16 units (-1: a zero-terminated text, the zero included) to the code
// page. With cbMultiByte 0 the result is the number of bytes needed. A character the code page
// lacks is written as lpDefaultChar (or the code page's default character) and sets
// *lpUsedDefaultChar; both must be null for UTF-8 and UTF-7, where a lone surrogate is written
// as U+FFFD (or fails with WC_ERR_INVALID_CHARS). Errors as for MultiByteToWideChar.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

// Fills *lpCPInfo for the code page; FALSE with ERROR_INVALID_PARAMETER for an unknown one.
BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
// TRUE when the code page can be converted on this platform.
BOOL IsValidCodePage(UINT CodePage);
// The ANSI and OEM code pages: both CP_UTF8.
UINT GetACP();
UINT GetOEMCP();
