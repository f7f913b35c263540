// Advapi32: the test of whether a buffer looks like UTF-16 text (IsTextUnicode), by the rule
// written down below rather than the system's own statistics.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef int* LPINT;

#define IS_TEXT_UNICODE_ASCII16 0x0001
#define IS_TEXT_UNICODE_STATISTICS 0x0002
#define IS_TEXT_UNICODE_CONTROLS 0x0004
#define IS_TEXT_UNICODE_SIGNATURE 0x0008
#define IS_TEXT_UNICODE_REVERSE_ASCII16 0x0010
#define IS_TEXT_UNICODE_REVERSE_STATISTICS 0x0020
#define IS_TEXT_UNICODE_REVERSE_CONTROLS 0x0040
#define IS_TEXT_UNICODE_REVERSE_SIGNATURE 0x0080
#define IS_TEXT_UNICODE_ILLEGAL_CHARS 0x0100
#define IS_TEXT_UNICODE_ODD_LENGTH 0x0200
#define IS_TEXT_UNICODE_DBCS_LEADBYTE 0x0400
#define IS_TEXT_UNICODE_NULL_BYTES 0x1000
#define IS_TEXT_UNICODE_UNICODE_MASK 0x000F
#define IS_TEXT_UNICODE_REVERSE_MASK 0x00F0
#define IS_TEXT_UNICODE_NOT_UNICODE_MASK 0x0F00
#define IS_TEXT_UNICODE_NOT_ASCII_MASK 0xF000

// Whether the iSize bytes at lpv look like UTF-16. *lpiResult (all tests when null) names the
// tests to run and receives those that matched. The rule, for little-endian (the REVERSE
// flags test the same with the bytes of each pair exchanged, for big-endian):
// - SIGNATURE: the bytes begin FF FE (REVERSE: FE FF). A signature ends the test.
// - Otherwise the first five pairs (fewer in a shorter buffer) are read as units. A pair with
//   its high byte 0 and its low byte not 0 is a zero at the odd parity; the other way round a
//   zero at the even parity; 00 00 is a zero at both (also reported as NULL_BYTES).
// - STATISTICS: at least half of those pairs (rounded up) have a zero at the odd parity and
//   none has one at the even parity.
// - ASCII16: STATISTICS holds and every pair is a unit below 0x80.
// - CONTROLS: STATISTICS holds and a pair is a tab, line feed, carriage return or space.
// An odd size, or one below 2, matches nothing (ODD_LENGTH for an odd one). The answer is
// TRUE when a requested test of the UNICODE or REVERSE masks matched.
BOOL IsTextUnicode(LPCVOID lpv, int iSize, LPINT lpiResult);

// The name of the process's effective user, from the password database (getpwuid_r): into
// lpBuffer with its zero when *pcbBuffer bytes hold it, *pcbBuffer then counting the zero too;
// otherwise FALSE with ERROR_INSUFFICIENT_BUFFER and *pcbBuffer the bytes needed.
BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer);
