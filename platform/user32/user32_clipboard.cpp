// The clipboard: one for the process, opened by one thread at a time, owning the blocks put on
// it and listing its formats in the order they were set.
#include "platform/user32/user32_clipboard.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_global.h"
#include "platform/x11/display_hooks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace user32 {
namespace {

// Keeps one list of formats and handles in the shared desktop state, guarded by lock(). A writer
// calls OpenClipboard, then EmptyClipboard, which makes the window given on opening the owner,
// then SetClipboardData for each format, then CloseClipboard. The thread recorded on opening is
// what later calls are checked against, and 0 means closed. Handles on the list belong to it: they
// are freed when emptied or replaced, but only once no other entry uses them. Format names share
// their table with window classes.
bool opened_here() {
    return state().clipboard_thread == GetCurrentThreadId();
}

bool not_open() {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
}

// Frees what the clipboard owns of an entry: a bitmap for CF_BITMAP, else a global block.
void free_entry(const clipboard_entry& e) {
    // An entry without data stands for a format promised for later, so there is nothing to free.
    if (!e.data) return;
    if (e.format == CF_BITMAP)
        DeleteObject(e.data);
    else
        GlobalFree(e.data);
}

// A block given for two formats is freed once.
void free_entries(const std::vector<clipboard_entry>& gone) {
    for (size_t i = 0; i < gone.size(); ++i) {
        bool again = false;
        // Looks back for the same handle: for blocks A, B, A the third entry is skipped, as A went
        // with the first.
        for (size_t j = 0; j < i; ++j)
            again = again || gone[j].data == gone[i].data;
        if (!again) free_entry(gone[i]);
    }
}

// Checks the handle by the kind its format implies, the same split free_entry uses, so that what
// is accepted can later be freed the right way.
bool valid_data(UINT format, HANDLE data) {
    if (!data) return true; // rendered later: nothing to own
    if (format == CF_BITMAP) return gdi::find_bitmap(data) != nullptr;
    return !(GlobalFlags(data) & GMEM_INVALID_HANDLE);
}

} // namespace

// Swaps in a whole new list, leaves no owner window and frees the old handles. It neither takes
// lock() nor checks who has the clipboard open; that is up to the caller.
void replace_clipboard(std::vector<clipboard_entry> entries) {
    desktop& d = state();
    std::vector<clipboard_entry> gone;
    gone.swap(d.clipboard);
    d.clipboard = std::move(entries);
    d.clipboard_owner = nullptr;
    free_entries(gone);
}

namespace {
std::mutex codec_lock;
html_format_codec codec;
// Changed by every emptying and every block put.
std::atomic<DWORD> clipboard_sequence{1};
} // namespace

void set_html_format_codec(const html_format_codec& c) {
    std::lock_guard<std::mutex> g(codec_lock);
    codec = c;
}

// Returns a copy, so the caller can use the codec without holding codec_lock.
html_format_codec get_html_format_codec() {
    std::lock_guard<std::mutex> g(codec_lock);
    return codec;
}

} // namespace user32

using namespace user32;

BOOL OpenClipboard(HWND hWndNewOwner) {
    // Another program's selection becomes the contents first.
    if (display::active()) display::import_clipboard();
    guard g(lock());
    desktop& d = state();
    // The thread that has the clipboard open may open it again, which just replaces the window.
    // Openings are not counted: a single CloseClipboard ends them all.
    if (d.clipboard_thread && !opened_here()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (hWndNewOwner && !find_window(hWndNewOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    d.clipboard_thread = GetCurrentThreadId();
    d.clipboard_window = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard() {
    guard g(lock());
    desktop& d = state();
    if (!opened_here()) return not_open();
    d.clipboard_thread = 0;
    d.clipboard_window = nullptr;
    return TRUE;
}

DWORD GetClipboardSequenceNumber() {
    return clipboard_sequence.load();
}

BOOL EmptyClipboard() {
    std::vector<clipboard_entry> gone;
    {
        guard g(lock());
        desktop& d = state();
        if (!opened_here()) return not_open();
        ++clipboard_sequence;
        gone.swap(d.clipboard);
        // Ownership changes here, not on opening; a clipboard opened with a null window gets no
        // owner.
        d.clipboard_owner = d.clipboard_window;
        display::note_clipboard_taken();
    }
    // The entries are already off the list, so they can be freed without holding the lock.
    free_entries(gone);
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    if (uFormat == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!valid_data(uFormat, hMem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Starts with no data, so the free_entry at the end does nothing unless a different handle was
    // really replaced.
    clipboard_entry replaced{uFormat, nullptr};
    {
        guard g(lock());
        desktop& d = state();
        if (!opened_here()) {
            not_open();
            return nullptr;
        }
        ++clipboard_sequence;
        auto found = std::find_if(d.clipboard.begin(), d.clipboard.end(),
                                  [&](const clipboard_entry& e) { return e.format == uFormat; });
        if (found != d.clipboard.end()) {
            // Setting the same handle again must not free it. If formats 1 and 7 both hold A and 1
            // is set to B, A is still found under 7 and is kept.
            if (found->data != hMem) replaced = *found;
            // The entry keeps its place, so replacing data does not change the order of
            // enumeration.
            found->data = hMem;
            for (const clipboard_entry& e : d.clipboard)
                if (e.data == replaced.data) replaced.data = nullptr; // still another format's
        } else {
            d.clipboard.push_back(clipboard_entry{uFormat, hMem});
        }
    }
    free_entry(replaced);
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
    guard g(lock());
    if (!opened_here()) {
        not_open();
        return nullptr;
    }
    for (const clipboard_entry& e : state().clipboard)
        if (e.format == uFormat) return e.data;
    // Clears the last error, so a caller can tell a missing format from a clipboard it has not
    // opened.
    SetLastError(ERROR_SUCCESS);
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    guard g(lock());
    for (const clipboard_entry& e : state().clipboard)
        if (e.format == format) return TRUE;
    return FALSE;
}

int CountClipboardFormats() {
    guard g(lock());
    return int(state().clipboard.size());
}

UINT EnumClipboardFormats(UINT format) {
    guard g(lock());
    if (!opened_here()) {
        not_open();
        return 0;
    }
    const std::vector<clipboard_entry>& list = state().clipboard;
    // 0 means both the end of the list and failure; a last error of ERROR_SUCCESS marks the end.
    SetLastError(ERROR_SUCCESS);
    if (format == 0) return list.empty() ? 0 : list.front().format;
    // With formats 13 and 1 set in that order, 0 gives 13, 13 gives 1 and 1 gives 0. A format not
    // on the list also gives 0.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].format == format) return i + 1 < list.size() ? list[i + 1].format : 0;
    return 0;
}

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
    guard g(lock());
    // Null becomes an empty name, which register_name refuses with ERROR_INVALID_PARAMETER.
    return register_name(lpszFormat ? std::u16string(lpszFormat) : std::u16string());
}

UINT RegisterClipboardFormatA(LPCSTR lpszFormat) {
    guard g(lock());
    return register_name(widen(lpszFormat));
}

int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
    std::u16string name;
    {
        guard g(lock());
        const std::u16string* found = registered_name(format);
        // Only registered names are known here, so a predefined format, numbered below 0xC000,
        // fails too.
        if (!found) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        name = *found;
    }
    if (!lpszFormatName || cchMaxCount <= 0) return 0;
    size_t n = std::min(name.size(), size_t(cchMaxCount - 1));
    std::memcpy(lpszFormatName, name.data(), n * sizeof(char16_t));
    lpszFormatName[n] = 0;
    return int(n);
}

int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
    // Room for the longest registered name, 255 characters, and its terminator.
    char16_t wide[257];
    int got = GetClipboardFormatNameW(format, wide, 257);
    if (!got || !lpszFormatName || cchMaxCount <= 0) return 0;
    std::string name = narrow(std::u16string(wide, size_t(got)));
    size_t n = std::min(name.size(), size_t(cchMaxCount - 1));
    std::memcpy(lpszFormatName, name.data(), n);
    lpszFormatName[n] = 0;
    return int(n);
}

HWND GetClipboardOwner() {
    guard g(lock());
    // The owner may have been destroyed since it was recorded, so the handle is returned only
    // while it still names a window.
    return find_window(state().clipboard_owner) ? state().clipboard_owner : nullptr;
}

HWND GetOpenClipboardWindow() {
    guard g(lock());
    return find_window(state().clipboard_window) ? state().clipboard_window : nullptr;
}
