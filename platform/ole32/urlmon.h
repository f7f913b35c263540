// URL monikers: MIME type detection of loaded data (FindMimeFromData), with the COM task
// allocator that hands its answer to the caller.
#pragma once

#include "platform/kernel32/win32_types.h"
#include "platform/ole32/ole32.h"

struct IBindCtx;
typedef IBindCtx* LPBC;

#define FMFD_DEFAULT 0x00000000
#define FMFD_URLASFILENAME 0x00000001
#define FMFD_ENABLEMIMESNIFFING 0x00000002
#define FMFD_IGNOREMIMETEXTPLAIN 0x00000004

#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)

// Memory of the COM task allocator: what FindMimeFromData answers is freed by CoTaskMemFree.
LPVOID CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// Finds the MIME type of data from its first bytes (at most 256 are looked at), the URL's
// file extension when the bytes do not tell, or the proposed type. On success
// *ppwzMimeOut holds the zero-terminated type, allocated with CoTaskMemAlloc; E_INVALIDARG
// when there are neither bytes nor a URL or ppwzMimeOut is null; E_FAIL when nothing tells.
HRESULT FindMimeFromData(LPBC pBC, LPCWSTR pwzUrl, LPVOID pBuffer, DWORD cbSize,
                         LPCWSTR pwzMimeProposed, DWORD dwMimeFlags, LPWSTR* ppwzMimeOut,
                         DWORD dwReserved);
