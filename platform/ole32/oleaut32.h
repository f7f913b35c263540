// OLE Automation's variants and length-prefixed strings (BSTR): what the script-call export
// converts from and the accessibility objects answer with.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef const OLECHAR* LPCOLESTR;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// The variant types the engine reads; VT_BYREF marks a pointer to a value of the type.
enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000
};

// A type word (vt, a VARTYPE) and an 8-byte or two-pointer value, 24 bytes as on 64-bit
// Windows. boolVal is a VARIANT_BOOL and bstrVal a BSTR.
struct VARIANT {
    WORD vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        double dblVal;
        SHORT boolVal;
        WCHAR* bstrVal;
        void* byref;
        struct {
            void* pvRecord;
            void* pRecInfo;
        } record;
    };
};

// A BSTR: the text's length in bytes in the four bytes before the first character, and a NUL
// after the last. SysAllocString copies a NUL-terminated text (null for a null text),
// SysAllocStringLen cch characters of psz (zeros for a null psz); null when memory runs out or
// the length does not fit.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// Frees a BSTR made here; null is ignored.
void SysFreeString(BSTR bstrString);
// The length in characters (0 for null), which may count NULs inside the text.
UINT SysStringLen(BSTR pbstr);

// Makes the variant empty (VT_EMPTY) without freeing what it held.
void VariantInit(VARIANT* pvarg);
