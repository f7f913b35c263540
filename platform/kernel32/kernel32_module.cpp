// Module handles and file names from the dynamic loader's list of loaded objects.
#include "platform/kernel32/kernel32_module.h"

#include "platform/kernel32/kernel32.h"
#include "platform/kernel32/kernel32_codepage.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace {

// What a find_module test is shown for each object: its handle, which is the image_start address,
// and its path, which is empty when none is known.
struct loaded_module {
    HMODULE handle = nullptr;
    std::string path;
};

// The address of the image's first byte: the loadable segment that holds the file's start.
uintptr_t image_start(const dl_phdr_info* info) {
    // UINTPTR_MAX marks that no loadable segment has been seen yet.
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        // Segment addresses in the headers are relative to the load bias, so dlpi_addr is added to
        // get the address in memory.
        if (segment.p_offset == 0) return info->dlpi_addr + segment.p_vaddr;
        if (info->dlpi_addr + segment.p_vaddr < lowest) lowest = info->dlpi_addr + segment.p_vaddr;
    }
    // Without a segment at file offset 0 the lowest loadable one serves, and without any loadable
    // segment the load bias itself.
    return lowest == UINTPTR_MAX ? info->dlpi_addr : lowest;
}

// readlink writes no terminating zero, so the string is built from the returned length. A failure
// gives an empty path.
std::string program_path() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

// Walks the loaded objects (the program first) until the test accepts one.
template <class Test>
bool find_module(Test test, loaded_module& found) {
    // dl_iterate_phdr takes a plain function pointer, so the callback can capture nothing; the
    // test, the result and the first-object flag reach it through the data pointer.
    struct search {
        Test* test;
        loaded_module* found;
        bool first = true;
    } state{&test, &found};
    int hit = dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            search& s = *static_cast<search*>(data);
            loaded_module candidate;
            candidate.handle = reinterpret_cast<HMODULE>(image_start(info));
            candidate.path = s.first || !info->dlpi_name || !info->dlpi_name[0]
                                 ? std::string()
                                 : std::string(info->dlpi_name);
            // The program is recognised by coming first in the walk. The flag is read before it is
            // cleared for the objects that follow.
            bool is_program = s.first;
            s.first = false;
            // The loader gives no usable name for the program, so its path comes from
            // /proc/self/exe.
            if (is_program) candidate.path = program_path();
            if (!(*s.test)(candidate, is_program)) return 0;
            *s.found = candidate;
            // A nonzero value ends the walk and becomes the result of dl_iterate_phdr; 0 goes on
            // to the next object.
            return 1;
        },
        &state);
    return hit != 0;
}

// A name with a slash must equal the whole path; one without is compared with the part after the
// last slash, so "libm.so.6" finds "/usr/lib/libm.so.6". Case matters in both forms.
HMODULE module_by_name(const std::string& name) {
    loaded_module found;
    bool has_folder = name.find('/') != std::string::npos;
    bool ok = find_module(
        [&](const loaded_module& m, bool) {
            if (m.path.empty()) return false;
            if (has_folder) return m.path == name;
            size_t slash = m.path.rfind('/');
            return m.path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos,
                                  name) == 0;
        },
        found);
    if (!ok) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return found.handle;
}

// A null handle selects the program; any other must equal an image start exactly. On failure path
// is left untouched.
bool module_path(HMODULE module, std::string& path) {
    loaded_module found;
    bool ok = find_module([&](const loaded_module& m,
                              bool is_program) { return module ? m.handle == module : is_program; },
                          found);
    if (!ok) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    path = found.path;
    return true;
}

std::string utf8_of(LPCWSTR text) {
    // Length -1 makes the count include the terminating zero, which the resize below takes off
    // again: "ab" counts 3 bytes and ends as 2.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    out.resize(size_t(bytes) - 1);
    return out;
}

// Copies the units and a zero by GetModuleFileName's rule for a buffer of size units.
template <class Unit>
DWORD copy_cut(const Unit* units, size_t count, Unit* out, DWORD size) {
    // Handled first, since size - 1 below would wrap around for 0.
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The comparison is strict to leave room for the zero. Five units fit a buffer of 6 and return
    // 5; with a buffer of 5, four units and a zero are written and 5 is returned.
    if (count < size) {
        std::memcpy(out, units, count * sizeof(Unit));
        out[count] = 0;
        SetLastError(ERROR_SUCCESS);
        return DWORD(count);
    }
    std::memcpy(out, units, (size - 1) * sizeof(Unit));
    out[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

} // namespace

HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
    if (!lpModuleName) {
        loaded_module found;
        find_module([](const loaded_module&, bool is_program) { return is_program; }, found);
        return found.handle;
    }
    return module_by_name(lpModuleName);
}

// Loader paths are byte strings, so the wide name is turned into UTF-8 and compared in that form.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
    if (!lpModuleName) return GetModuleHandleA(nullptr);
    return module_by_name(utf8_of(lpModuleName));
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    if (!module_path(hModule, path)) return 0;
    return copy_cut(path.data(), path.size(), lpFilename, nSize);
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::string path;
    if (!module_path(hModule, path)) return 0;
    // The length is passed explicitly, so units does not count a terminator; copy_cut adds the
    // zero. An empty path skips the conversion.
    int units = path.empty()
                    ? 0
                    : MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    std::u16string wide(size_t(units), u'\0');
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), &wide[0], units);
    return copy_cut(wide.data(), wide.size(), lpFilename, nSize);
}

// dladdr finds the object that contains this very function. The answer, even a null one, is
// computed once and kept. ensure_builtin files the built-in table under this handle, so find
// reaches that table only through an equal module value.
HMODULE platform_engine_module() {
    static HMODULE module = [] {
        Dl_info info;
        if (!dladdr(reinterpret_cast<void*>(&platform_engine_module), &info))
            return HMODULE(nullptr);
        return reinterpret_cast<HMODULE>(info.dli_fbase);
    }();
    return module;
}
