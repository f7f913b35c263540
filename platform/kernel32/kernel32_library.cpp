// The libraries the platform stands in for, and the functions each exports by name; shared
// libraries named by their path, through the dynamic loader.
#include "platform/kernel32/kernel32_library.h"

#include "platform/gdi32/msimg32.h"
#include "platform/host/host_theme.h"
#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"
#include "platform/kernel32/kernel32_module.h"
#include "platform/kernel32/kernel32_resource.h"
#include "platform/kernel32/kernel32_system_info.h"
#include "platform/ole32/shell32.h"
#include "platform/ole32/uxtheme.h"
#include "platform/user32/user32_input.h"
#include "platform/user32/user32_paint.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct export_entry {
    const char* name;
    FARPROC function;
};

struct library {
    const char* name; // lower case, without ".dll"
    const export_entry* exports;
    size_t export_count;
    std::atomic<int> references{0};
    // Null, or whether the exports are there now (visual styles only while the host has them).
    bool (*exports_available)() = nullptr;
};

// Any function as the untyped pointer GetProcAddress answers (through void(*)(), the one
// function type every other converts to without a warning).
template <class F>
FARPROC entry_of(F* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// Functions the platform provides under their Windows names, for callers that bind them at run
// time. The optional functions it does not provide are not found, so their callers take their
// fallbacks.
const export_entry msimg32_exports[] = {
    {"AlphaBlend", entry_of(&AlphaBlend)},
    {"GradientFill", entry_of(&GradientFill)},
};

// The user32 functions of later Windows versions that the engine binds at run time.
const export_entry user32_exports[] = {
    {"AnimateWindow", entry_of(&AnimateWindow)},
    {"CloseGestureInfoHandle", entry_of(&CloseGestureInfoHandle)},
    {"GetGestureInfo", entry_of(&GetGestureInfo)},
    {"GetLayeredWindowAttributes", entry_of(&GetLayeredWindowAttributes)},
    {"GetMonitorInfoA", entry_of(&GetMonitorInfoA)},
    {"GetMonitorInfoW", entry_of(&GetMonitorInfoW)},
    {"MonitorFromPoint", entry_of(&MonitorFromPoint)},
    {"MonitorFromRect", entry_of(&MonitorFromRect)},
    {"MonitorFromWindow", entry_of(&MonitorFromWindow)},
    {"SetGestureConfig", entry_of(&SetGestureConfig)},
    {"SetLayeredWindowAttributes", entry_of(&SetLayeredWindowAttributes)},
    {"UpdateLayeredWindow", entry_of(&UpdateLayeredWindow)},
    {"UpdateLayeredWindowIndirect", entry_of(&UpdateLayeredWindowIndirect)},
};

// The visual-styles library, whose functions are there only while visual styles are on.
const export_entry uxtheme_exports[] = {
    {"CloseThemeData", entry_of(&CloseThemeData)},
    {"DrawThemeBackground", entry_of(&DrawThemeBackground)},
    {"DrawThemeText", entry_of(&DrawThemeText)},
    {"GetThemeBackgroundContentRect", entry_of(&GetThemeBackgroundContentRect)},
    {"GetThemeInt", entry_of(&GetThemeInt)},
    {"GetThemePartSize", entry_of(&GetThemePartSize)},
    {"IsThemeBackgroundPartiallyTransparent", entry_of(&IsThemeBackgroundPartiallyTransparent)},
    {"OpenThemeData", entry_of(&OpenThemeData)},
    {"SetWindowTheme", entry_of(&SetWindowTheme)},
};

const export_entry shell32_exports[] = {
    {"SHGetImageList", entry_of(&SHGetImageList)},
};

const export_entry kernel32_exports[] = {
    {"GetComputerNameExA", entry_of(&GetComputerNameExA)},
};

library libraries[] = {
    {"kernel32", kernel32_exports, sizeof kernel32_exports / sizeof kernel32_exports[0]},
    {"user32", user32_exports, sizeof user32_exports / sizeof user32_exports[0]},
    {"gdi32", nullptr, 0},
    {"uxtheme",
     uxtheme_exports,
     sizeof uxtheme_exports / sizeof uxtheme_exports[0],
     {0},
     &host_visual_styles},
    {"msimg32", msimg32_exports, 2},
    {"ole32", nullptr, 0},
    {"shell32", shell32_exports, sizeof shell32_exports / sizeof shell32_exports[0]},
    {"ws2_32", nullptr, 0},
    {"comctl32", nullptr, 0},
};

// The string tables of the libraries stood in for: {library, string id, text}.
struct string_entry {
    const char* library;
    UINT id;
    const char16_t* text;
};

const string_entry string_table[] = {
    {"comctl32", 4163, u"Today"},
};

// The library a file name names: the name without ".dll", compared without regard to case.
library* library_named(const char* file_name) {
    if (!file_name) return nullptr;
    std::string name;
    for (const char* p = file_name; *p; ++p)
        name += char(std::tolower(static_cast<unsigned char>(*p)));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.resize(name.size() - 4);
    for (library& l : libraries)
        if (name == l.name) return &l;
    return nullptr;
}

library* library_of(HMODULE handle) {
    for (library& l : libraries)
        if (handle == reinterpret_cast<HMODULE>(&l)) return &l;
    return nullptr;
}

// A shared library loaded by its path: its module handle, the dynamic loader's handle, and how
// often LoadLibrary gave it out without FreeLibrary.
struct shared_library {
    HMODULE module;
    void* library;
    int references;
};

std::mutex shared_libraries_lock;
std::vector<shared_library> shared_libraries;

bool ends_with_suffix(const std::string& text, const char* suffix) {
    size_t count = std::strlen(suffix);
    if (text.size() < count) return false;
    for (size_t i = 0; i < count; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - count + i])) != suffix[i])
            return false;
    return true;
}

// The file of a library path: a Windows name's ".dll" becomes ".so", and a name without ".so"
// at its end gets it.
std::string shared_library_file(std::string path) {
    if (ends_with_suffix(path, ".dll")) path.resize(path.size() - 4);
    if (!ends_with_suffix(path, ".so")) path += ".so";
    return path;
}

// The module handle of a loaded library: the start of its image, found by its file name.
HMODULE module_of(void* library) {
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return nullptr;
    return GetModuleHandleA(map->l_name);
}

HMODULE load_shared_library(const char* path) {
    std::string file = shared_library_file(path);
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    HMODULE module = library ? module_of(library) : nullptr;
    if (!module) {
        if (library) dlclose(library);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(shared_libraries_lock);
    for (shared_library& loaded : shared_libraries) {
        if (loaded.library != library) continue;
        // The dynamic loader counted this load too; FreeLibrary gives each one back.
        ++loaded.references;
        return module;
    }
    shared_libraries.push_back({module, library, 1});
    return module;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    if (lpLibFileName && std::strchr(lpLibFileName, '/')) return load_shared_library(lpLibFileName);
    library* l = library_named(lpLibFileName);
    if (!l) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    l->references.fetch_add(1);
    return reinterpret_cast<HMODULE>(l);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
    if (!lpLibFileName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, lpLibFileName, -1, nullptr, 0, nullptr, nullptr);
    std::string name(size_t(bytes > 0 ? bytes : 1), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, lpLibFileName, -1, &name[0], bytes, nullptr, nullptr);
    return LoadLibraryA(name.c_str());
}

BOOL FreeLibrary(HMODULE hLibModule) {
    library* l = library_of(hLibModule);
    if (!l) {
        std::lock_guard<std::mutex> hold(shared_libraries_lock);
        auto loaded = std::find_if(shared_libraries.begin(), shared_libraries.end(),
                                   [&](const shared_library& s) { return s.module == hLibModule; });
        if (hLibModule && loaded != shared_libraries.end()) {
            dlclose(loaded->library);
            if (--loaded->references == 0) shared_libraries.erase(loaded);
            return TRUE;
        }
    }
    if (!l || l->references.load() <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    l->references.fetch_sub(1);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    library* l = library_of(hModule);
    if (!l && hModule) {
        std::lock_guard<std::mutex> hold(shared_libraries_lock);
        for (const shared_library& loaded : shared_libraries) {
            if (loaded.module != hModule) continue;
            void* found = lpProcName ? dlsym(loaded.library, lpProcName) : nullptr;
            if (!found) SetLastError(ERROR_PROC_NOT_FOUND);
            return reinterpret_cast<FARPROC>(found);
        }
    }
    if (!l) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool available = !l->exports_available || l->exports_available();
    for (size_t i = 0; available && lpProcName && i < l->export_count; ++i)
        if (std::strcmp(l->exports[i].name, lpProcName) == 0) return l->exports[i].function;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    library* l = library_of(reinterpret_cast<HMODULE>(hInstance));
    const char16_t* text = nullptr;
    if (l)
        for (const string_entry& e : string_table)
            if (e.id == uID && std::strcmp(e.library, l->name) == 0) text = e.text;
    if (!text) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        if (lpBuffer && cchBufferMax > 0) lpBuffer[0] = 0;
        return 0;
    }
    int length = 0;
    while (text[length])
        ++length;
    if (!lpBuffer) return 0;
    if (cchBufferMax == 0) {
        // The buffer receives a read-only pointer to the text itself.
        *reinterpret_cast<const char16_t**>(lpBuffer) = text;
        return length;
    }
    int count = std::min(length, cchBufferMax - 1);
    std::copy(text, text + count, reinterpret_cast<char16_t*>(lpBuffer));
    lpBuffer[count] = 0;
    return count;
}

BOOL DisableThreadLibraryCalls(HMODULE) {
    return TRUE;
}
