// Cursors (system ones, cursors of module resources, cursor files and created ones) with the
// current cursor, and the caret, kept as records a host reads.
#include "platform/user32/user32_input.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_resource.h"
#include "platform/x11/display_hooks.h"

#include <cstdio>
#include <cstring>

namespace user32 {

namespace {

// Keeps cursors as records in a table of the shared desktop state and hands out the table's values
// as handles. The loaders (system ids, module resources, files, raw planes) first check their
// input, then add a record under the lock; system and module cursors are looked up first, so that
// a repeated load answers the same handle. SetCursor picks the current record and tells the
// display about a change, and host_describe_cursor copies a record out for the host. The caret is
// a single record in the same state: CreateCaret fills it, and the other caret calls change it
// only on the thread of the window that owns it.
const int system_cursor_ids[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                 32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};

// Where the system cursors point: the middle for the cross, the beam and the sizing arrows.
POINT system_hot_spot(int id) {
    // The numbers are pixels in the 32 by 32 size that system_cursor gives these cursors, so 16,
    // 16 is the middle. Ids without a case here point with their top left corner.
    switch (id) {
    case 32513: // IDC_IBEAM
    case 32515: // IDC_CROSS
    case 32642:
    case 32643:
    case 32644:
    case 32645:
    case 32646:
        return POINT{16, 16};
    case 32649: // IDC_HAND
        return POINT{5, 0};
    default:
        return POINT{0, 0};
    }
}

// The system cursor of an id, made on first use. Locked.
HCURSOR system_cursor(int id) {
    // The id map is what makes the handle stable: a second call with the same id finds the first
    // record. The caller must hold the lock through lookup and insertion, or two threads could
    // each add a cursor for one id.
    desktop& d = state();
    auto found = d.system_cursors.find(id);
    if (found != d.system_cursors.end()) return found->second;
    auto c = std::make_shared<cursor_record>();
    c->info.kind = host_cursor_kind::system;
    c->info.system_id = id;
    c->info.hot_spot = system_hot_spot(id);
    c->info.size = SIZE{32, 32};
    HCURSOR h = reinterpret_cast<HCURSOR>(d.cursors.add(c));
    d.system_cursors[id] = h;
    return h;
}

// Resource names compare without regard to the case of ASCII letters.
bool same_resource_name(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Subtracting 32 turns an ASCII small letter into its capital ('a' 97 becomes 'A' 65).
        // Other characters are compared as they are, so accented letters differ by case.
        char16_t x = a[i] >= u'a' && a[i] <= u'z' ? char16_t(a[i] - 32) : a[i];
        char16_t y = b[i] >= u'a' && b[i] <= u'z' ? char16_t(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// Puts the value together from bytes, low byte first, so neither the alignment of p nor the host's
// byte order matters: 0x20, 0x01 gives 0x0120. The caller must have checked that two bytes are
// there.
WORD read_word(const uint8_t* p) {
    return WORD(p[0] | p[1] << 8);
}

DWORD read_dword(const uint8_t* p) {
    // Each byte is widened to DWORD before its shift, since a byte of 0x80 or more shifted by 24
    // as an int would run into the sign bit.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// A cursor of a module's RT_GROUP_CURSOR resource: its first image's size and hot spot.
HCURSOR module_cursor(HINSTANCE module, const std::u16string& key, HRSRC group) {
    // The resource is read before the lock is taken; the lock covers just the search for an
    // earlier cursor and the adding of a new one.
    HGLOBAL loaded = LoadResource(module, group);
    const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    DWORD size = SizeofResource(module, group);
    // A directory: reserved, type 2, count, then 14-byte entries (width, height doubled, planes,
    // bits, bytes, id).
    if (!bytes || size < 6 + 14 || read_word(bytes + 2) != 2 || read_word(bytes + 4) == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const uint8_t* entry = bytes + 6;
    // The halving undoes the doubled height: an entry of 32 by 64 is a cursor of 32 by 32.
    SIZE image{LONG(read_word(entry)), LONG(read_word(entry + 2) / 2)};
    POINT hot{0, 0};
    WORD id = read_word(entry + 12);
    // The hot spot is not in the directory but in the first four bytes of the image resource, x
    // then y. When that resource is absent or too short, the cursor is still made, with its hot
    // spot at 0, 0.
    if (HRSRC one = FindResourceA(module, MAKEINTRESOURCEA(id), RT_CURSOR)) {
        const uint8_t* image_bytes =
            static_cast<const uint8_t*>(LockResource(LoadResource(module, one)));
        if (image_bytes && SizeofResource(module, one) >= 4)
            hot = POINT{LONG(read_word(image_bytes)), LONG(read_word(image_bytes + 2))};
    }
    guard g(lock());
    desktop& d = state();
    HCURSOR existing = nullptr;
    // One module and name pair must keep one handle, so an existing record wins over the size and
    // hot spot just read. Search and add share one lock, so at most one record can match.
    d.cursors.for_each([&](uintptr_t value, const std::shared_ptr<cursor_record>& c) {
        if (c->info.kind == host_cursor_kind::module && c->info.module == module &&
            same_resource_name(c->info.name, key))
            existing = reinterpret_cast<HCURSOR>(value);
    });
    if (existing) return existing;
    auto c = std::make_shared<cursor_record>();
    c->info.kind = host_cursor_kind::module;
    c->info.module = module;
    c->info.name = key;
    c->info.hot_spot = hot;
    c->info.size = image;
    return reinterpret_cast<HCURSOR>(d.cursors.add(c));
}

HCURSOR load_system(ULONG_PTR id) {
    // Checking the id against the list first keeps unknown ids from ever getting a record in
    // system_cursor.
    for (int known : system_cursor_ids)
        if (ULONG_PTR(known) == id) {
            guard g(lock());
            return system_cursor(known);
        }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

} // namespace

// A .cur or .ico file: a directory (reserved 0, type 2 for a cursor or 1 for an icon, count) and
// 16-byte entries; the first entry's image must lie in the file.
HCURSOR cursor_from_file_bytes(const uint8_t* file, size_t size) {
    // 6 bytes of header and 16 of the first entry must be present before anything past them is
    // read. A refusal here sets no last error; cursor_from_file does that for its callers.
    if (!file || size < 6 + 16 || read_word(file) != 0) return nullptr;
    WORD type = read_word(file + 2);
    if ((type != 1 && type != 2) || read_word(file + 4) == 0) return nullptr;
    const uint8_t* entry = file + 6;
    DWORD bytes = read_dword(entry + 8), offset = read_dword(entry + 12);
    // The offset is tested first so that size - offset cannot wrap around. In a file of 1000 bytes
    // an image at offset 22 may have 978 bytes but not 979.
    if (bytes == 0 || offset > size || bytes > size - offset) return nullptr;
    // A width or height byte of 0 stands for 256, which does not fit in a byte.
    LONG width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
    // Only a cursor entry holds a hot spot at these two words; in an icon entry they mean
    // something else. An icon therefore points with its middle: 16, 16 for 32 by 32.
    POINT hot = type == 2 ? POINT{LONG(read_word(entry + 4)), LONG(read_word(entry + 6))}
                          : POINT{width / 2, height / 2};
    if (hot.x >= width || hot.y >= height) return nullptr;
    auto c = std::make_shared<cursor_record>();
    // Counted as created, not shared, so DestroyCursor removes it. The planes stay empty; just
    // size and hot spot are taken from the file.
    c->info.kind = host_cursor_kind::created;
    c->info.hot_spot = hot;
    c->info.size = SIZE{width, height};
    guard g(lock());
    return reinterpret_cast<HCURSOR>(state().cursors.add(c));
}

namespace {

HCURSOR cursor_from_file(const char* path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::vector<uint8_t> file;
    uint8_t buffer[4096];
    size_t n;
    // Reading stops once 1 MiB is held (256 full buffers), which bounds the memory used. A longer
    // file is judged by that first part, so it still loads when its first image lies inside it.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && file.size() < (1u << 20))
        file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
    HCURSOR c = cursor_from_file_bytes(file.data(), file.size());
    if (!c) SetLastError(ERROR_INVALID_PARAMETER);
    return c;
}

} // namespace

} // namespace user32

using namespace user32;

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (!lpCursorName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!hInstance) {
        // Without a module there are only system cursors, and these go by number, so a text name
        // cannot match.
        if (!IS_INTRESOURCE(lpCursorName)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        return load_system(reinterpret_cast<ULONG_PTR>(lpCursorName));
    }
    HRSRC group = FindResourceA(hInstance, lpCursorName, RT_GROUP_CURSOR);
    if (!group) return nullptr;
    // The key under which module_cursor shares the cursor. An integer id is written as text, 101
    // as "#101", so that numbers and names fit one field.
    std::u16string key =
        IS_INTRESOURCE(lpCursorName)
            ? widen(("#" + std::to_string(reinterpret_cast<ULONG_PTR>(lpCursorName))).c_str())
            : widen(lpCursorName);
    return module_cursor(hInstance, key, group);
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    if (!lpCursorName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // This test must come before narrow: an integer id is no pointer, and reading it as a string
    // would touch invalid memory.
    if (IS_INTRESOURCE(lpCursorName))
        return LoadCursorA(hInstance, reinterpret_cast<LPCSTR>(lpCursorName));
    std::string name = narrow(lpCursorName);
    return LoadCursorA(hInstance, name.c_str());
}

HCURSOR LoadCursorFromFileA(LPCSTR lpFileName) {
    return cursor_from_file(lpFileName);
}

HCURSOR LoadCursorFromFileW(LPCWSTR lpFileName) {
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = narrow(lpFileName);
    return cursor_from_file(path.c_str());
}

HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                     const void* pvANDPlane, const void* pvXORPlane) {
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 256 || nHeight > 256 || !pvANDPlane ||
        !pvXORPlane || xHotSpot < 0 || yHotSpot < 0 || xHotSpot >= nWidth || yHotSpot >= nHeight) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Each row of a one-bit plane is padded to 16 bits. A width of 17 gives (17 + 15) / 16 * 2 = 4
    // bytes a row, so 32 rows take 128 bytes. The caller must supply that many bytes in each
    // plane.
    size_t plane = size_t((nWidth + 15) / 16 * 2) * size_t(nHeight);
    auto c = std::make_shared<cursor_record>();
    c->info.kind = host_cursor_kind::created;
    c->info.hot_spot = POINT{xHotSpot, yHotSpot};
    c->info.size = SIZE{nWidth, nHeight};
    const uint8_t* a = static_cast<const uint8_t*>(pvANDPlane);
    const uint8_t* x = static_cast<const uint8_t*>(pvXORPlane);
    // Both planes are copied into one block, the AND plane first, so the XOR plane starts at its
    // middle. The caller's memory is not needed afterwards.
    c->planes.assign(a, a + plane);
    c->planes.insert(c->planes.end(), x, x + plane);
    guard g(lock());
    return reinterpret_cast<HCURSOR>(state().cursors.add(c));
}

BOOL DestroyCursor(HCURSOR hCursor) {
    guard g(lock());
    desktop& d = state();
    std::shared_ptr<cursor_record> c = d.cursors.find(reinterpret_cast<uintptr_t>(hCursor));
    if (!c) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (c->info.kind != host_cursor_kind::created) return TRUE; // shared cursors stay
    d.cursors.remove(reinterpret_cast<uintptr_t>(hCursor));
    // The current cursor must not name a removed record, or GetCursor would answer a dead handle.
    if (d.current_cursor == hCursor) d.current_cursor = nullptr;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    guard g(lock());
    desktop& d = state();
    // Null is accepted and leaves no current cursor. An unknown handle changes nothing, and its
    // null answer looks like "no previous cursor" but for the last error.
    if (hCursor && !d.cursors.find(reinterpret_cast<uintptr_t>(hCursor))) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    HCURSOR previous = d.current_cursor;
    d.current_cursor = hCursor;
    // The display is told only of a real change, as windows set the same cursor again on many
    // mouse moves.
    if (previous != hCursor) display::note_cursor();
    return previous;
}

HCURSOR GetCursor() {
    guard g(lock());
    return state().current_cursor;
}

bool host_describe_cursor(HCURSOR cursor, host_cursor_info& out) {
    guard g(lock());
    std::shared_ptr<cursor_record> c = state().cursors.find(reinterpret_cast<uintptr_t>(cursor));
    if (!c) return false;
    // A copy, so the host can read it after the lock is released, even if the cursor is destroyed
    // meanwhile. The planes are not part of it.
    out = c->info;
    return true;
}

// --- The caret -------------------------------------------------------------------------------

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
    guard g(lock());
    window* w = find_window(hWnd);
    if (!w || w->thread != GetCurrentThreadId()) {
        SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The value 1 is not a bitmap but a special request, so it is not looked up. A real bitmap's
    // size replaces the width and height given.
    if (hBitmap && hBitmap != reinterpret_cast<HBITMAP>(1)) {
        if (gdi::bitmap_object* b = gdi::find_bitmap(hBitmap)) {
            nWidth = b->width;
            nHeight = b->height;
        }
    }
    if (nWidth <= 0) nWidth = GetSystemMetrics(SM_CXBORDER);
    if (nHeight <= 0) nHeight = GetSystemMetrics(SM_CYBORDER);
    caret_record& c = state().caret;
    c.owner = hWnd;
    c.rect = RECT{0, 0, nWidth, nHeight};
    // A new caret starts hidden by one, so one ShowCaret is needed before it appears. Any earlier
    // caret is overwritten, as there is one record.
    c.hidden = 1;
    return TRUE;
}

namespace user32 {
namespace {

// The caret when the calling thread owns it (and, given a window, that window does). Locked.
caret_record* own_caret(HWND hwnd) {
    // A caret whose window is gone has no owner, so each call that comes through here fails on it.
    // The pointer leads into the shared state and is good only while the lock is held.
    caret_record& c = state().caret;
    window* owner = find_window(c.owner);
    if (!owner || owner->thread != GetCurrentThreadId() || (hwnd && hwnd != c.owner))
        return nullptr;
    return &c;
}

} // namespace
} // namespace user32

BOOL DestroyCaret() {
    guard g(lock());
    if (!own_caret(nullptr)) return FALSE;
    state().caret = caret_record();
    return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
    guard g(lock());
    caret_record* c = own_caret(nullptr);
    if (!c) return FALSE;
    // Moves the corner and keeps the size: a 1 by 16 caret moved to 10, 20 becomes 10, 20, 11, 36.
    c->rect = RECT{X, Y, X + (c->rect.right - c->rect.left), Y + (c->rect.bottom - c->rect.top)};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
    guard g(lock());
    caret_record* c = own_caret(nullptr);
    if (!c || !lpPoint) return FALSE;
    *lpPoint = POINT{c->rect.left, c->rect.top};
    return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
    guard g(lock());
    caret_record* c = own_caret(hWnd);
    // The hide count does not go below 0, so extra calls cannot be saved up against a later
    // HideCaret.
    if (!c || c->hidden == 0) return FALSE;
    --c->hidden;
    return TRUE;
}

BOOL HideCaret(HWND hWnd) {
    guard g(lock());
    caret_record* c = own_caret(hWnd);
    if (!c) return FALSE;
    // Hides add up: after two of them it takes two ShowCaret calls before the caret is seen again.
    ++c->hidden;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    // In milliseconds, and fixed.
    return 530;
}

host_caret host_caret_state() {
    guard g(lock());
    const caret_record& c = state().caret;
    host_caret out;
    // Unlike the calls above, this does not ask which thread owns the caret, because the host
    // reads from outside. Without a living owner window the answer is a default host_caret.
    if (!find_window(c.owner)) return out;
    out.owner = c.owner;
    out.rect = c.rect;
    out.shown = c.hidden == 0;
    return out;
}
