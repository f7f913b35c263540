// Shell services: the paths of special folders, the folder browser, dropped-file lists, the
// standard enumerator of data formats, and the system image lists with the icons of file names.
#pragma once

#include "platform/gdi32/gdi32.h"
#include "platform/kernel32/win32_types.h"
#include "platform/ole32/ole32_data.h"
#include "platform/user32/user32_icon.h"

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define CSIDL_PERSONAL 0x0005
#define CSIDL_APPDATA 0x001a
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_COMMON_DOCUMENTS 0x002e
#define CSIDL_FLAG_CREATE 0x8000

// Writes the folder's path (UTF-8, at most MAX_PATH bytes with the zero) into pszPath; with
// fCreate (or CSIDL_FLAG_CREATE) a missing folder is made. The folders of this system, by the
// XDG base-directory and user-directory rules:
//   CSIDL_PERSONAL          the user's documents: XDG_DOCUMENTS_DIR of user-dirs.dirs, else
//                           $HOME/Documents
//   CSIDL_COMMON_DOCUMENTS  documents shared with other users: XDG_PUBLICSHARE_DIR, else
//                           $HOME/Public
//   CSIDL_APPDATA           the user's application data: $XDG_DATA_HOME, else
//                           $HOME/.local/share
//   CSIDL_COMMON_APPDATA    application data of all users: the first folder of $XDG_DATA_DIRS,
//                           else /usr/local/share
// The Windows, system and program-files folders have no counterpart here: FALSE, as for any
// other CSIDL, for a home folder that cannot be found, or a path that does not fit.
BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);

// --- The folder browser. ---
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_BROWSEINCLUDEURLS 0x00000080

// An item list names one folder; its layout is this platform's own. Made by SHBrowseForFolderW
// with CoTaskMemAlloc and freed by the caller with CoTaskMemFree.
struct _ITEMIDLIST;
typedef struct _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* LPITEMIDLIST;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

typedef struct _browseinfoW {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPWSTR pszDisplayName;
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
} BROWSEINFOW, *PBROWSEINFOW, *LPBROWSEINFOW;

// Asks the host's dialog hook (platform/host/host_dialogs.h) for a folder: on an answer,
// pszDisplayName (MAX_PATH characters) gets the folder's last part and the item list of the
// folder is returned; null for a cancel or a null record.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi);
// Writes the item list's path ('/' between its parts, at most MAX_PATH characters with the
// zero) to pszPath; FALSE (pszPath empty) for a null list or a path that does not fit.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);

// --- Dropped files (CF_HDROP). ---
// A global block that starts with this record; the names follow from pFiles on, each ending in
// a zero, the list in an empty name: UTF-16 with fWide, else bytes of the ANSI code page.
struct DROPFILES {
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};
typedef DROPFILES* LPDROPFILES;

struct HDROP__;
typedef HDROP__* HDROP;

// iFile 0xFFFFFFFF: the number of names. With a null buffer: the length of name iFile in
// UTF-16 units, without its zero. Otherwise copies at most cch - 1 units of the name and a
// zero, answering the units copied. 0 for a name that is not there or a bad block. The list is
// read within the block's GlobalSize: a name the block cuts off ends at the block's end.
UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);

// --- The standard format enumerator. ---
// An enumerator over a copy of the cfmt formats (their target devices copied too), with one
// reference; E_INVALIDARG for a null result or no formats with a count, E_OUTOFMEMORY.
HRESULT SHCreateStdEnumFmtEtc(UINT cfmt, const FORMATETC afmt[], IEnumFORMATETC** ppenumFormatEtc);

// --- File icons: the system image lists and the icon of a file name. ---
#define SHGFI_ICON 0x000000100
#define SHGFI_SYSICONINDEX 0x000004000
#define SHGFI_USEFILEATTRIBUTES 0x000000010

#define SHIL_LARGE 0
#define SHIL_SMALL 1
#define SHIL_EXTRALARGE 2
#define SHIL_SYSSMALL 3
#define SHIL_JUMBO 4

typedef struct _SHFILEINFOW {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
} SHFILEINFOW;

// A system image list. The interface and the list handle are one object: the interface pointer
// cast to HIMAGELIST is a list the ImageList_ functions of platform/user32/comctl32.h take.
struct IImageList : IUnknown {
protected:
    ~IImageList() = default;
};
extern const IID IID_IImageList; // {46EB5926-582E-4017-9FDF-E8998DAA0950}

// The icon of a file, folder or drive in the system image lists. Only SHGFI_SYSICONINDEX is
// provided: psfi->iIcon gets the index of the icon, the same in every list, and the answer is
// the small list's handle (0 on failure: a null name or record, a record smaller than
// SHFILEINFOW, or, without SHGFI_USEFILEATTRIBUTES, a name GetFileAttributesW does not find).
// With SHGFI_USEFILEATTRIBUTES the file is not looked at: dwFileAttributes say whether it is a
// folder. The icons are nine kinds (folder, text, image, audio, video, archive, document,
// program, unknown); a name's extension, compared without regard to case, picks the kind.
DWORD_PTR SHGetFileInfoW(LPCWSTR pszPath, DWORD dwFileAttributes, SHFILEINFOW* psfi,
                         UINT cbFileInfo, UINT uFlags);
// The system image list of a SHIL_ code (sizes 32, 16, 48, 16 and 256 pixels), with a reference
// added; E_INVALIDARG for another code or a null result, E_NOINTERFACE for another interface.
// The lists live for the process. Found by GetProcAddress in "shell32".
HRESULT SHGetImageList(int iImageList, REFIID riid, void** ppvObj);

// --- Opening documents. ---
#define SW_SHOWNORMAL 1
#define SEE_MASK_DEFAULT 0x00000000
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

typedef struct _SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    void* hkeyClass;
    DWORD dwHotKey;
    HANDLE hIconOrMonitor;
    HANDLE hProcess;
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;

// Opens lpFile (a path or URL, UTF-8) with the desktop's opener: the verb "open" (or none) runs
// "xdg-open" with the file as its one argument, spawned with an argument vector and no shell
// (the host's launch hook, platform/host/host_shell.h, runs instead when one is set). hInstApp
// becomes 33 when the opener started, else an SE_ERR_ code: SE_ERR_FNF for a missing or empty
// file or one starting with "-" (it would read as an option), SE_ERR_NOASSOC for another verb,
// SE_ERR_ACCESSDENIED when nothing could be started. The answer is TRUE for 33.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);
