// The common dialogs: open and save a file, and print. They ask the host's dialog hook
// (platform/host/host_dialogs.h); without an answer they are cancelled.
#pragma once

#include "platform/kernel32/kernel32_global.h"
#include "platform/kernel32/win32_types.h"

struct HDC__;
typedef HDC__* HDC;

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
#define PD_ALLPAGES 0x00000000
#define PD_PAGENUMS 0x00000002
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000

#define CDERR_STRUCTSIZE 0x0001
#define PDERR_RETDEFFAILURE 0x1003

typedef UINT_PTR(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// The documented field order: 120 bytes in this 64-bit build.
typedef struct tagPDW {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCWSTR lpPrintTemplateName;
    LPCWSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
} PRINTDLGW, *LPPRINTDLGW;

// The print dialog: the host is asked (kind print) with the record's pages and copies, and
// PD_RETURNDEFAULT asks for the default printer without the dialog. On an answer the record
// takes the copies, the page range (PD_PAGENUMS set when a range was chosen, the range kept
// within nMinPage .. nMaxPage) and, with PD_RETURNDC, a printer device context over a white
// sheet of the answer's size (the caller deletes it); TRUE. FALSE for a cancel or no hook
// (CommDlgExtendedError then 0), a record of another size (CDERR_STRUCTSIZE) and
// PD_RETURNDEFAULT with a device mode or names given (PDERR_RETDEFFAILURE).
BOOL PrintDlgW(LPPRINTDLGW lppd);

// The reason of the calling thread's last failed dialog; 0 after a cancel or a success.
DWORD CommDlgExtendedError(void);
