// User32 clipboard: one clipboard for the process, open to one thread at a time. It owns the
// blocks put on it (global memory, or a bitmap for CF_BITMAP) until it is emptied, and lists
// its formats in the order they were set. Nothing is converted between formats. Registered
// formats share the names and numbers of registered window messages.
#pragma once

#include "platform/kernel32/kernel32_global.h"
#include "platform/user32/user32_window.h"

#include <string>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_DIBV5 17

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

namespace user32 {

// How "HTML Format" text turns into an HTML document and back, for a clipboard shared with other
// programs (the display's CLIPBOARD selection speaks text/html). The engine's clipboard owns the
// one writer and reader of that format and registers them when it starts; without them only
// text and pictures are shared.
struct html_format_codec {
    // The document part of an "HTML Format" text (the whole text when its header cannot be read).
    std::string (*document_of)(const std::string& html_format) = nullptr;
    // An "HTML Format" text whose fragment is the UTF-8 document given; empty on failure.
    std::string (*html_format_of)(const std::string& document) = nullptr;
};
void set_html_format_codec(const html_format_codec& codec);
html_format_codec get_html_format_codec();

} // namespace user32

// FALSE with ERROR_ACCESS_DENIED while another thread has the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
// FALSE with ERROR_CLIPBOARD_NOT_OPEN unless the calling thread has it open.
BOOL CloseClipboard();
// Frees every block and makes the window given to OpenClipboard the owner.
BOOL EmptyClipboard();
// A number that every emptying and every block put changes.
DWORD GetClipboardSequenceNumber();
// Puts a block (replacing the format's earlier one, which is freed) and answers it; null with
// ERROR_CLIPBOARD_NOT_OPEN or, for a handle that is no live global block (a bitmap for
// CF_BITMAP), ERROR_INVALID_HANDLE.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The format's block, still the clipboard's; null when it holds none.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
// The format after the given one (0: the first); 0 at the end, with ERROR_SUCCESS.
UINT EnumClipboardFormats(UINT format);
UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);
// The name of a registered format (not of the CF_ formats): the characters copied, 0 when none.
int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
