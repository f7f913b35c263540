// Character types of UTF-16 and ANSI text (GetStringTypeW, GetStringTypeA) for CT_CTYPE1, over a
// table generated from the Unicode Character Database by tools/gen/string_type_table.py.
#pragma once

#include "platform/kernel32/kernel32_time.h"
#include "platform/kernel32/win32_types.h"

#define CT_CTYPE1 0x00000001
#define CT_CTYPE2 0x00000002
#define CT_CTYPE3 0x00000004

#define C1_UPPER 0x0001
#define C1_LOWER 0x0002
#define C1_DIGIT 0x0004
#define C1_SPACE 0x0008
#define C1_PUNCT 0x0010
#define C1_CNTRL 0x0020
#define C1_BLANK 0x0040
#define C1_XDIGIT 0x0080
#define C1_ALPHA 0x0100
#define C1_DEFINED 0x0200

typedef WORD* LPWORD;

// One type word per unit of the cchSrc units (-1: a zero-terminated text, its zero included).
// Only CT_CTYPE1 is known: other types fail with ERROR_INVALID_FLAGS; a null text or output or
// a count of 0 fails with ERROR_INVALID_PARAMETER. Surrogate units have no type bits.
BOOL GetStringTypeW(DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, LPWORD lpCharType);
// The same for bytes of the ANSI code page (UTF-8 here; the locale is not consulted): every byte
// of a character's sequence gets that character's type, a byte of no valid sequence none.
BOOL GetStringTypeA(LCID Locale, DWORD dwInfoType, LPCSTR lpSrcStr, int cchSrc, LPWORD lpCharType);

// The generated table: inclusive ranges of UTF-16 units in order, covering 0 to 0xFFFF.
struct string_type_range {
    uint16_t first, last, types;
};
extern const string_type_range string_type_ranges[];
extern const int string_type_range_count;
