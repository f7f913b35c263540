// Operating-system version detection, path splitting, the host executable's folder, the user's
// locale and the special folders.
#include "core/tool_os.h"

#include "platform/kernel32/kernel32_locale.h"
#include "platform/kernel32/kernel32_module.h"
#include "platform/kernel32/kernel32_time.h"
#include "platform/kernel32/kernel32_version.h"
#include "platform/ole32/shell32.h"

#include <atomic>
#include <cstring>

namespace tool {

namespace {

struct os_name_row {
    uint32_t code;
    const char* name;
};

// A code without a row, os_unknown among them, falls through the search to "Unknown".
constexpr os_name_row os_names[] = {
    {os_windows_3_11, "Windows-3.11"},
    {os_windows_95, "Windows-95"},
    {os_windows_95_osr2, "Windows-95-OSR2"},
    {os_windows_98, "Windows-98"},
    {os_windows_98_se, "Windows-98-SE"},
    {os_windows_me, "Windows-ME"},
    {os_windows_ce, "Windows-CE"},
    {os_windows_nt4, "Windows-NT4"},
    {os_windows_2000, "Windows-2000"},
    {os_windows_xp, "Windows-XP"},
    {os_windows_2003, "Windows-2003"},
    {os_windows_vista, "Windows-Vista"},
    {os_windows_7, "Windows-7"},
    {os_above_windows_7, "above-Windows-7"},
};

// Cached code; 0 until a detection recognised the system. Detection is idempotent, so two
// threads detecting at once store the same value.
std::atomic<uint32_t> cached_os_version{0};

// The CSIDL of each special-folder index.
constexpr int special_folder_csidl[special_folder_count] = {
    CSIDL_WINDOWS,        CSIDL_SYSTEM,   CSIDL_PROGRAM_FILES,    CSIDL_APPDATA,
    CSIDL_COMMON_APPDATA, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS,
};

// Units of the path up to its terminating zero.
template <class Char>
int path_length(const Char* path) {
    int length = 0;
    while (path[length])
        ++length;
    return length;
}

// _splitpath's rules over 8-bit or UTF-16 units: the parts as {start, count} pairs.
template <class Char>
void split_parts(const Char* path, int length, int parts[4][2]) {
    int at = 0;
    int drive = length >= 2 && path[1] == ':' ? 2 : 0;
    parts[0][0] = 0;
    parts[0][1] = drive;
    at = drive;
    // Without a separator folder_end stays at the end of the drive and the folder is empty:
    // "C:x.txt" gives "C:", "", "x" and ".txt".
    int folder_end = at;
    for (int i = at; i < length; ++i)
        if (path[i] == '\\' || path[i] == '/') folder_end = i + 1;
    parts[1][0] = at;
    parts[1][1] = folder_end - at;
    int dot = -1;
    // The search begins after the folder, so the dot in "\a.b\c" makes no extension. A name that
    // begins with its only dot, such as ".cfg", is all extension and has an empty name.
    for (int i = folder_end; i < length; ++i)
        if (path[i] == '.') dot = i;
    int name_end = dot >= 0 ? dot : length;
    parts[2][0] = folder_end;
    parts[2][1] = name_end - folder_end;
    parts[3][0] = name_end;
    parts[3][1] = length - name_end;
}

} // namespace

uint32_t os_version_of(DWORD platform_id, DWORD major, DWORD minor, const char* service_pack) {
    bool second_char_known = service_pack && service_pack[0] != '\0';
    // Index 1 is read only when the first character is not the terminator, so it is at worst the
    // terminator itself. The text " A" gives 'A'.
    char second = second_char_known ? service_pack[1] : '\0';
    switch (platform_id) {
    case VER_PLATFORM_WIN32s:
        return os_windows_3_11;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major != 4) return os_unknown;
        switch (minor) {
        case 0:
            return second == 'C' ? os_windows_95_osr2 : os_windows_95;
        case 10:
            return second == 'A' ? os_windows_98_se : os_windows_98;
        case 90:
            return os_windows_me;
        default:
            return os_unknown;
        }
    case VER_PLATFORM_WIN32_NT:
        // Every NT major version below 5 gets the NT4 code, 3 included.
        if (major < 5) return os_windows_nt4;
        if (major == 5) {
            static constexpr uint32_t five[] = {os_windows_2000, os_windows_xp, os_windows_2003};
            // minor is unsigned, so the one comparison keeps the index in the table: 5.1 gives
            // five[1], Windows XP, while 5.3 counts as above Windows 7.
            return minor <= 2 ? five[minor] : os_above_windows_7;
        }
        if (major == 6)
            return minor == 0 ? os_windows_vista : minor == 1 ? os_windows_7 : os_above_windows_7;
        return os_above_windows_7;
    default:
        return os_unknown;
    }
}

uint32_t detect_os_version() {
    OSVERSIONINFOEXA info;
    std::memset(&info, 0, sizeof info);
    // GetVersionExA learns from this field which of the two records it was handed, so it must be
    // set before each call.
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (!GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info))) {
        // The plain record has the layout of the extended one's beginning, so the same memory
        // serves again with the smaller size.
        std::memset(&info, 0, sizeof info);
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info))) return os_unknown;
    }
    info.szCSDVersion[sizeof info.szCSDVersion - 1] = '\0';
    return os_version_of(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                         info.szCSDVersion);
}

uint32_t os_version() {
    // Relaxed order is enough because the code is a single value and no other data is published
    // through it.
    uint32_t code = cached_os_version.load(std::memory_order_relaxed);
    if (code == os_unknown) {
        code = detect_os_version();
        cached_os_version.store(code, std::memory_order_relaxed);
    }
    return code;
}

const char* os_version_name_of(uint32_t code) {
    for (const os_name_row& row : os_names)
        if (row.code == code) return row.name;
    return "Unknown";
}

const char* os_version_name() {
    return os_version_name_of(os_version());
}

void split_path(const char* path, string& drive, string& folder, string& name, string& extension) {
    // The zeroed counts make every part empty for a null path, so all four outputs are still
    // overwritten.
    int parts[4][2] = {};
    int length = path ? path_length(path) : 0;
    if (path) split_parts(path, length, parts);
    string* out[4] = {&drive, &folder, &name, &extension};
    for (int i = 0; i < 4; ++i)
        *out[i] = parts[i][1] ? string(path + parts[i][0], parts[i][1]) : string();
}

void split_wpath(const char16_t* path, ustring& drive, ustring& folder, ustring& name,
                 ustring& extension) {
    int parts[4][2] = {};
    int length = path ? path_length(path) : 0;
    if (path) split_parts(path, length, parts);
    ustring* out[4] = {&drive, &folder, &name, &extension};
    for (int i = 0; i < 4; ++i)
        *out[i] = parts[i][1] ? ustring(path + parts[i][0], parts[i][1]) : ustring();
}

ustring host_exe_folder() {
    char16_t buffer[4096];
    // A null module asks for the executable of the process, even when this code runs from a
    // library; 0 means that the call failed.
    if (GetModuleFileNameW(nullptr, buffer, 4096) == 0) return ustring();
    ustring drive, folder, name, extension;
    split_wpath(buffer, drive, folder, name, extension);
    // folder keeps its last separator, so a name can be appended directly: "C:\app\host.exe" gives
    // "C:\app\".
    return drive + folder;
}

ustring path_in_host_exe_folder(const char16_t* name) {
    ustring folder = host_exe_folder();
    // If the folder could not be found it is empty, and the result is the bare name, a relative
    // path.
    return name ? folder + name : folder;
}

bool user_locale_codes(string& language, string& country) {
    LCID locale = GetUserDefaultLCID();
    char buffer[256];
    // The call returns the number of characters written with the terminator, or 0 on failure, so
    // the buffer is read only after a positive result.
    bool ok = GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, buffer, sizeof buffer) > 0;
    language = ok ? string(buffer) : string();
    // The country is asked for even when the language failed, so either output can be filled alone
    // while the result is false.
    bool ok_country = GetLocaleInfoA(locale, LOCALE_SISO3166CTRYNAME, buffer, sizeof buffer) > 0;
    country = ok_country ? string(buffer) : string();
    return ok && ok_country;
}

string special_folder_path(int index) {
    if (index < 0 || index >= special_folder_count) return string();
    // The shell function is given no buffer size and expects room for MAX_PATH characters.
    char buffer[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, buffer, special_folder_csidl[index], FALSE))
        return string();
    return string(buffer);
}

} // namespace tool
