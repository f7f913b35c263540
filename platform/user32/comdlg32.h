// The common file dialogs: open and save. They ask the host's dialog hook
// (platform/host/host_dialogs.h); without an answer they are cancelled.
#pragma once

#include "platform/kernel32/win32_types.h"

#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

#define FNERR_BUFFERTOOSMALL 0x3003

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// The documented field order. lStructSize is sizeof (OPENFILENAMEW): 88 bytes in the 32-bit
// form, 152 in this 64-bit build.
typedef struct tagOFNW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;

// The request goes to the host with its texts read from the record (a file name or folder in
// '\' form is given to the host with '/'). On an answer the chosen path is written to
// lpstrFile (nFileOffset and nFileExtension set) and its last part to lpstrFileTitle; TRUE.
// FALSE for a cancel, for a record of another size or without a file buffer, and for a path
// that does not fit in nMaxFile (CommDlgExtendedError then says FNERR_BUFFERTOOSMALL).
BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn);
// The reason of the calling thread's last failed dialog; 0 after a cancel or a success.
DWORD CommDlgExtendedError(void);
