// The names of the computer (GetComputerNameA, GetComputerNameExA) from the host name, and the
// user's name (GetUserNameA, advapi32) from the password database.
#pragma once

#include "platform/kernel32/win32_types.h"

#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif

typedef enum _COMPUTER_NAME_FORMAT {
    ComputerNameNetBIOS = 0,
    ComputerNameDnsHostname = 1,
    ComputerNameDnsDomain = 2,
    ComputerNameDnsFullyQualified = 3,
    ComputerNamePhysicalNetBIOS = 4,
    ComputerNamePhysicalDnsHostname = 5,
    ComputerNamePhysicalDnsDomain = 6,
    ComputerNamePhysicalDnsFullyQualified = 7,
} COMPUTER_NAME_FORMAT;

// The name (without its zero) goes into lpBuffer when *nSize bytes hold it and its zero; *nSize
// then counts the bytes without the zero. Otherwise FALSE with ERROR_BUFFER_OVERFLOW and *nSize
// the bytes needed with the zero. The NetBIOS name is the host name's first label, at most 15
// bytes (as the system cuts it).
BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize);
// The DNS forms: the host name's first label (host name), what follows it (domain), or the
// canonical name that the resolver gives the host name (fully qualified; the host name when it
// gives none). The NetBIOS forms are GetComputerNameA's. Sizes as GetComputerNameA; ERROR_MORE_DATA
// for a buffer too small. Found by GetProcAddress in "kernel32".
BOOL GetComputerNameExA(COMPUTER_NAME_FORMAT NameType, LPSTR lpBuffer, LPDWORD nSize);
