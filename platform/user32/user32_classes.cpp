// Window classes of both forms in one namespace, and the name table that registered messages,
// clipboard formats and class atoms share.
#include "platform/user32/user32_window.h"

#include "platform/user32/user32_records.h"

#include "platform/kernel32/kernel32.h"

#include <algorithm>
#include <cstring>

namespace user32 {

// --- The name table of registered messages, clipboard formats and class atoms -----------------

namespace {

// Registers, finds and removes window classes in the shared desktop state, and gives out the
// numbers of registered names. The A and W entry points turn their arguments into one internal
// form, a class_key or a UTF-16 name, and go through the same helpers. Registering a class also
// registers its name, and the resulting number is the class atom. register_name, registered_name
// and find_class take no lock themselves, while the class functions here hold lock() around their
// use of the state.
char16_t fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// Ignores case for the letters a to z only: "Edit" equals "EDIT", but accented letters must match
// exactly.
bool same_name(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace

// A name's number is 0xC000 plus its position in the table, so entries must never be removed or
// reordered. A name already present, in whatever case, gives its old number again.
UINT register_name(const std::u16string& name) {
    if (name.empty() || name.size() > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    desktop& d = state();
    for (size_t i = 0; i < d.names.size(); ++i)
        if (same_name(d.names[i], name)) return UINT(0xC000 + i);
    // With at most 0x3FFF names the last number is 0xC000 + 0x3FFE = 0xFFFE, which still fits a
    // 16-bit ATOM.
    if (d.names.size() >= 0x3FFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    d.names.push_back(name);
    return UINT(0xC000 + d.names.size() - 1);
}

// The pointer leads into the names table, and a later register_name may move its entries, so copy
// the string before releasing the lock.
const std::u16string* registered_name(UINT id) {
    desktop& d = state();
    if (id < 0xC000 || id - 0xC000 >= d.names.size()) return nullptr;
    return &d.names[id - 0xC000];
}

// --- Classes ---------------------------------------------------------------------------------

class_key key_of(const char* name) {
    // A pointer whose value fits in 16 bits is an atom, not text. Null would pass that test too,
    // so it is excluded first and leaves an empty name, which no registered class has.
    class_key k;
    if (name && IS_INTRESOURCE(name)) {
        k.by_atom = true;
        k.atom = ATOM(reinterpret_cast<uintptr_t>(name));
    } else if (name) {
        k.name = widen(name);
    }
    return k;
}

class_key key_of(const char16_t* name) {
    class_key k;
    if (name && IS_INTRESOURCE(name)) {
        k.by_atom = true;
        k.atom = ATOM(reinterpret_cast<uintptr_t>(name));
    } else if (name) {
        k.name = name;
    }
    return k;
}

namespace {

// Classes of different modules with the same name share one atom, so a match by atom or by name
// does not yet single out a class; callers also compare the instance or the global style.
bool matches(const window_class& c, const class_key& k) {
    return k.by_atom ? c.atom == k.atom : same_name(c.name, k.name);
}

bool is_global(const window_class& c) {
    return (c.style & CS_GLOBALCLASS) != 0;
}

template <class Text>
ATOM register_class(UINT style, WNDPROC proc, int class_extra, int window_extra, HINSTANCE instance,
                    HICON icon, HCURSOR cursor, HBRUSH background, const Text* class_name,
                    HICON icon_small, bool unicode) {
    // The limits also keep the later conversion of class_extra to size_t from seeing a negative
    // number.
    if (!proc || !class_name || class_extra < 0 || window_extra < 0 || class_extra > 4096 ||
        window_extra > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    class_key k = key_of(class_name);
    // A new class needs a real name; an atom can only refer to one that is already registered.
    if (k.by_atom || k.name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One lock spans the duplicate check, the name registration and the insertion, so two threads
    // cannot both register the same class.
    guard g(lock());
    desktop& d = state();
    for (const auto& c : d.classes) {
        if (!same_name(c->name, k.name)) continue;
        // A name may repeat only among non-global classes of different instances. If module 1 has
        // "View", module 2 may add its own "View", but neither a second one from module 1 nor a
        // global "View" is accepted.
        if (c->instance == instance || is_global(*c) || (style & CS_GLOBALCLASS)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    UINT atom = register_name(k.name);
    if (!atom) return 0;
    auto c = std::make_shared<window_class>();
    c->name = k.name;
    c->atom = ATOM(atom);
    c->style = style;
    c->proc = proc;
    c->class_extra = class_extra;
    c->window_extra = window_extra;
    c->instance = instance;
    c->icon = icon;
    c->icon_small = icon_small;
    c->cursor = cursor;
    c->background = background;
    c->unicode = unicode;
    // Extra class bytes start at zero, and their size is the bound that reads by offset are
    // checked against.
    c->extra.assign(size_t(class_extra), 0);
    d.classes.push_back(c);
    return c->atom;
}

BOOL unregister_class(const class_key& k, HINSTANCE instance) {
    guard g(lock());
    desktop& d = state();
    for (auto it = d.classes.begin(); it != d.classes.end(); ++it) {
        window_class& c = **it;
        // A global class can be removed with any instance, another class only with the one it was
        // registered with.
        if (!matches(c, k) || (!is_global(c) && c.instance != instance)) continue;
        // A class still in use by windows stays registered. The search ends here with that error
        // instead of going on to other classes.
        if (c.windows > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        // The list holds shared pointers, so a record that someone still holds from find_class
        // outlives its removal. The reference c must not be used after this line.
        d.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

// The named indexes are handled by the cases; an index of 0 or more is a byte offset into the
// extra class bytes. Returns false, with out untouched, when the index is neither.
bool class_value(const window_class& c, int index, ULONG_PTR& out) {
    switch (index) {
    case GCL_HBRBACKGROUND:
        out = reinterpret_cast<ULONG_PTR>(c.background);
        return true;
    case GCL_HCURSOR:
        out = reinterpret_cast<ULONG_PTR>(c.cursor);
        return true;
    case GCL_HICON:
        out = reinterpret_cast<ULONG_PTR>(c.icon);
        return true;
    case GCL_HMODULE:
        out = reinterpret_cast<ULONG_PTR>(c.instance);
        return true;
    case GCL_CBWNDEXTRA:
        out = ULONG_PTR(c.window_extra);
        return true;
    case GCL_CBCLSEXTRA:
        out = ULONG_PTR(c.class_extra);
        return true;
    case GCL_WNDPROC:
        out = reinterpret_cast<ULONG_PTR>(c.proc);
        return true;
    case GCL_STYLE:
        out = c.style;
        return true;
    case GCW_ATOM:
        out = c.atom;
        return true;
    default:
        // The whole DWORD must lie inside: with 8 extra bytes offset 4 is accepted (4 + 4 = 8) and
        // offset 5 is refused.
        if (index >= 0 && size_t(index) + sizeof(DWORD) <= c.extra.size()) {
            DWORD v;
            // memcpy because the offset need not be aligned for a DWORD.
            std::memcpy(&v, &c.extra[size_t(index)], sizeof v);
            out = v;
            return true;
        }
        return false;
    }
}

ULONG_PTR get_class_long(HWND hwnd, int index, bool pointer) {
    guard g(lock());
    window* w = find_window(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ULONG_PTR out = 0;
    // The pointer form reads a full ULONG_PTR from the extra bytes if one fits. Otherwise, and for
    // the named indexes, class_value decides, so near the end of the extra bytes a DWORD may still
    // be read.
    if (pointer && index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= w->cls->extra.size()) {
        std::memcpy(&out, &w->cls->extra[size_t(index)], sizeof out);
        return out;
    }
    if (!class_value(*w->cls, index, out)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return out;
}

} // namespace

// Looks first for the instance's own class, then for a global one, and returns null without
// setting an error. The caller should hold lock() while it searches.
std::shared_ptr<window_class> find_class(const class_key& k, HINSTANCE instance) {
    desktop& d = state();
    for (const auto& c : d.classes)
        if (!is_global(*c) && c->instance == instance && matches(*c, k)) return c;
    for (const auto& c : d.classes)
        if (is_global(*c) && matches(*c, k)) return c;
    return nullptr;
}

} // namespace user32

using namespace user32;

ATOM RegisterClassA(const WNDCLASSA* c) {
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // This older structure has no small icon, hence the nullptr; the last argument records whether
    // the class came from the A or the W form.
    return register_class(c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
                          c->hIcon, c->hCursor, c->hbrBackground, c->lpszClassName, nullptr, false);
}

ATOM RegisterClassW(const WNDCLASSW* c) {
    if (!c) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return register_class(c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
                          c->hIcon, c->hCursor, c->hbrBackground, c->lpszClassName, nullptr, true);
}

ATOM RegisterClassExA(const WNDCLASSEXA* c) {
    // The size must match exactly, or the fields after it could not be relied on.
    if (!c || c->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return register_class(c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
                          c->hIcon, c->hCursor, c->hbrBackground, c->lpszClassName, c->hIconSm,
                          false);
}

ATOM RegisterClassExW(const WNDCLASSEXW* c) {
    if (!c || c->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return register_class(c->style, c->lpfnWndProc, c->cbClsExtra, c->cbWndExtra, c->hInstance,
                          c->hIcon, c->hCursor, c->hbrBackground, c->lpszClassName, c->hIconSm,
                          true);
}

BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance) {
    return unregister_class(key_of(lpClassName), hInstance);
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    return unregister_class(key_of(lpClassName), hInstance);
}

DWORD GetClassLongA(HWND hWnd, int nIndex) {
    return DWORD(get_class_long(hWnd, nIndex, false));
}

DWORD GetClassLongW(HWND hWnd, int nIndex) {
    return DWORD(get_class_long(hWnd, nIndex, false));
}

ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex) {
    return get_class_long(hWnd, nIndex, true);
}

ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex) {
    return get_class_long(hWnd, nIndex, true);
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    std::u16string name;
    {
        guard g(lock());
        window* w = find_window(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The name is copied under the lock, so the caller's buffer is written after it is
        // released.
        name = w->cls->name;
    }
    if (!lpClassName || nMaxCount <= 0) return 0;
    // One place is kept for the terminator: "Button" with nMaxCount 4 gives "But" and the answer
    // 3.
    size_t n = std::min(name.size(), size_t(nMaxCount - 1));
    std::memcpy(lpClassName, name.data(), n * sizeof(char16_t));
    lpClassName[n] = 0;
    return int(n);
}

int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    // Class names have at most 255 characters, so the wide form always fits here with its
    // terminator.
    char16_t wide[257];
    // For a bad handle nothing was written to wide, so this must return before narrow reads it.
    if (!GetClassNameW(hWnd, wide, 257) && !IsWindow(hWnd)) return 0;
    std::string name = narrow(wide);
    if (!lpClassName || nMaxCount <= 0) return 0;
    size_t n = std::min(name.size(), size_t(nMaxCount - 1));
    std::memcpy(lpClassName, name.data(), n);
    lpClassName[n] = 0;
    return int(n);
}
