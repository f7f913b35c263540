// COM services the engine uses: globally unique identifiers and their result codes.
#pragma once

#include "platform/kernel32/win32_types.h"

typedef LONG HRESULT;

#define S_OK ((HRESULT)0L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID* LPGUID;

// A new random (version 4) GUID from the system's random source; E_FAIL when the source
// cannot be read, E_INVALIDARG for a null pointer.
HRESULT CoCreateGuid(GUID* pguid);
