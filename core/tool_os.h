// Process-wide facts about the system the engine runs on: the operating-system version code,
// the host executable's folder, path splitting, the user's locale and the special folders.
#pragma once

#include "core/tool_string.h"
#include "platform/kernel32/win32_types.h"

#include <cstdint>

namespace tool {

// Operating-system version codes. 256-272 are Windows 3.11, the 9x family and CE; 273 and above
// the NT family, so callers compare codes numerically (Windows XP or later is at least
// os_windows_xp). 0 means not detected or not recognised.
enum os_version_code : uint32_t {
    os_unknown = 0,
    os_windows_3_11 = 256,
    os_windows_95 = 257,
    os_windows_95_osr2 = 258,
    os_windows_98 = 259,
    os_windows_98_se = 260,
    os_windows_me = 261,
    os_windows_ce = 272, // has a name but is never detected
    os_windows_nt4 = 273,
    os_windows_2000 = 274,
    os_windows_xp = 275,
    os_windows_2003 = 276,
    os_windows_vista = 288,
    os_windows_7 = 304,
    os_above_windows_7 = 320,
};

// The code of a version record: platform (VER_PLATFORM_*), major and minor version and the
// service-pack text (null counts as empty).
uint32_t os_version_of(DWORD platform_id, DWORD major, DWORD minor, const char* service_pack);

// Asks the system (GetVersionExA with the extended record, then with the plain one) and answers
// the code; 0 when both calls fail.
uint32_t detect_os_version();

// The cached code, detected on first use; a detection that gave 0 is repeated on the next call.
uint32_t os_version();

// The name of the cached code ("Windows-XP", "above-Windows-7", ...), "Unknown" for a code
// without a name.
const char* os_version_name();
// The name of any code.
const char* os_version_name_of(uint32_t code);

// Splits a path into drive ("C:" or empty), folder (up to and with the last "\" or "/"), file
// name and extension (from the last "." of the file name on, the dot included), as the C
// runtime's _splitpath and _wsplitpath do, without their fixed part lengths.
void split_path(const char* path, string& drive, string& folder, string& name, string& extension);
void split_wpath(const char16_t* path, ustring& drive, ustring& folder, ustring& name,
                 ustring& extension);

// The drive and folder of the host executable, ending with the path separator.
ustring host_exe_folder();
// The drive, the folder and the name joined; without a name (null), drive and folder only.
ustring path_in_host_exe_folder(const char16_t* name);

// The ISO 639 language name and the ISO 3166 country name of the user's default locale; false
// (and the names as far as they were read) when the system cannot give them.
[[nodiscard]] bool user_locale_codes(string& language, string& country);

// Special folders by index: 0 Windows, 1 system, 2 program files, 3 the user's application
// data, 4 application data of all users, 5 the user's documents, 6 documents of all users.
constexpr int special_folder_count = 7;
// The folder's path, not created when missing; empty when the system has no such folder or the
// index is outside 0-6.
string special_folder_path(int index);

} // namespace tool
