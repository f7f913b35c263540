// Operating-system version codes, path splitting, the host executable's folder, the user's
// locale and the special folders.
#include "core/tool_os.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Checks version codes, path splitting, the executable's folder, locale codes and special folders.
// A version row goes through os_version_of, and the resulting code is passed on to
// os_version_name_of, so both steps are tested as a chain. The path table is shared by the narrow
// and the wide splitter, which must give the same parts. Where the answer depends on the machine,
// the expected value is asked from the system during the test.
struct version_case {
    DWORD platform, major, minor;
    const char* service_pack;
    uint32_t code;
    const char* name;
};

TEST(OsVersion, DetectionTable) {
    // On the 4.0 and 4.10 rows the second character of the service pack decides: " C" gives 258
    // but "C" gives 257, and null counts as no service pack. Unlisted NT versions from 5.3 on give
    // 320, even 5.3, which is numerically below 6.0. An unlisted version of the older family, or
    // an unknown platform, gives 0.
    const version_case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 11, "", 256, "Windows-3.11"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "", 257, "Windows-95"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " C", 258, "Windows-95-OSR2"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "C", 257, "Windows-95"}, // the second character
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, nullptr, 259, "Windows-98"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A ", 260, "Windows-98-SE"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "", 261, "Windows-ME"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 5, "", 0, "Unknown"},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, "", 0, "Unknown"},
        {VER_PLATFORM_WIN32_NT, 3, 51, "", 273, "Windows-NT4"},
        {VER_PLATFORM_WIN32_NT, 4, 0, "Service Pack 6", 273, "Windows-NT4"},
        {VER_PLATFORM_WIN32_NT, 5, 0, "", 274, "Windows-2000"},
        {VER_PLATFORM_WIN32_NT, 5, 1, "", 275, "Windows-XP"},
        {VER_PLATFORM_WIN32_NT, 5, 2, "", 276, "Windows-2003"},
        {VER_PLATFORM_WIN32_NT, 5, 3, "", 320, "above-Windows-7"},
        {VER_PLATFORM_WIN32_NT, 6, 0, "", 288, "Windows-Vista"},
        {VER_PLATFORM_WIN32_NT, 6, 1, "", 304, "Windows-7"},
        {VER_PLATFORM_WIN32_NT, 6, 2, "", 320, "above-Windows-7"},
        {VER_PLATFORM_WIN32_NT, 10, 0, "", 320, "above-Windows-7"},
        {3, 6, 2, "", 0, "Unknown"},
    };
    for (const version_case& c : cases) {
        uint32_t code = tool::os_version_of(c.platform, c.major, c.minor, c.service_pack);
        EXPECT_EQ(code, c.code) << c.platform << " " << c.major << "." << c.minor;
        EXPECT_STREQ(tool::os_version_name_of(code), c.name);
    }
    // No row above yields 272, so its name is checked directly. A code outside the known ones also
    // gets a name and not null.
    EXPECT_STREQ(tool::os_version_name_of(272), "Windows-CE");
    EXPECT_STREQ(tool::os_version_name_of(1), "Unknown");
}

TEST(OsVersion, ThisPlatformIsAboveWindows7) {
    EXPECT_EQ(tool::detect_os_version(), 320u);
    EXPECT_EQ(tool::os_version(), 320u);
    // Codes can be compared by size to ask for a minimum version, as 320 is above the 275 of
    // Windows XP.
    EXPECT_GE(tool::os_version(), uint32_t(tool::os_windows_xp));
    EXPECT_STREQ(tool::os_version_name(), "above-Windows-7");
}

struct split_case {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
};

// The four parts joined in order give the path back: the drive keeps its colon, the folder its
// last separator and the extension its dot. The extension starts at the last dot after the last
// separator, so "x.tar.gz" splits before ".gz", while the dot in "a.b/c" stays in the folder.
const split_case split_cases[] = {
    {"C:\\app\\host.exe", "C:", "\\app\\", "host", ".exe"},
    {"/usr/lib/x.tar.gz", "", "/usr/lib/", "x.tar", ".gz"},
    {"c:name", "c:", "", "name", ""},
    {"name", "", "", "name", ""},
    {".bashrc", "", "", "", ".bashrc"},
    {"file.", "", "", "file", "."},
    {"dir/", "", "dir/", "", ""},
    {"a.b/c", "", "a.b/", "c", ""},
    {"mixed\\and/slashes", "", "mixed\\and/", "slashes", ""},
    {"", "", "", "", ""},
};

TEST(Paths, SplitPathLikeTheRuntime) {
    for (const split_case& c : split_cases) {
        // The outputs start with text in them, so a part that is missing from the path must be
        // cleared and not left as it was.
        tool::string drive("junk"), folder("junk"), name("junk"), extension("junk");
        tool::split_path(c.path, drive, folder, name, extension);
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(Paths, SplitWidePathLikeTheRuntime) {
    for (const split_case& c : split_cases) {
        tool::ustring drive, folder, name, extension;
        tool::split_wpath(tool::ustring(c.path).c_str(), drive, folder, name, extension);
        EXPECT_EQ(drive, tool::ustring(c.drive)) << c.path;
        EXPECT_EQ(folder, tool::ustring(c.folder)) << c.path;
        EXPECT_EQ(name, tool::ustring(c.name)) << c.path;
        EXPECT_EQ(extension, tool::ustring(c.extension)) << c.path;
    }
    tool::ustring drive, folder, name, extension;
    // Characters outside ASCII must pass through unchanged, which the table rows do not cover.
    tool::split_wpath(u"/home/\u00FC/\u6587\u4EF6.txt", drive, folder, name, extension);
    EXPECT_EQ(folder, u"/home/\u00FC/");
    EXPECT_EQ(name, u"\u6587\u4EF6");
    EXPECT_EQ(extension, u".txt");
}

TEST(Paths, PartsAreNotCutToFixedLengths) {
    // The folder has 302 characters and the name 300, more than the 256 that the C runtime's fixed
    // buffers hold for either part.
    std::string folder = "/" + std::string(300, 'f') + "/";
    std::string name(300, 'n');
    std::string path = folder + name + ".ext";
    tool::string d, f, n, e;
    tool::split_path(path.c_str(), d, f, n, e);
    EXPECT_EQ(f.length(), int(folder.size()));
    EXPECT_EQ(n.length(), int(name.size()));
    EXPECT_EQ(e, ".ext");
}

TEST(Paths, HostExecutableFolder) {
    char exe[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string path(exe, size_t(length));
    // Adding one keeps the final slash, so "/opt/test" would become "/opt/".
    std::string expected = path.substr(0, path.rfind('/') + 1);

    tool::ustring folder = tool::host_exe_folder();
    EXPECT_EQ(tool::string(folder), expected.c_str());
    EXPECT_EQ(tool::path_in_host_exe_folder(u"x.dll"), folder + u"x.dll");
    // A null name stands for the folder itself.
    EXPECT_EQ(tool::path_in_host_exe_folder(nullptr), folder);
}

TEST(Locale, UserLocaleCodes) {
    tool::string language, country;
    ASSERT_TRUE(tool::user_locale_codes(language, country));
    EXPECT_EQ(language, "en"); // the C locale, which the platform uses until a host chooses
    EXPECT_EQ(country, "US");
}

TEST(SpecialFolders, IndexesMapToTheirFolders) {
    // The order here is the order of the indexes that special_folder_path accepts, so the two must
    // change together.
    const int csidl[tool::special_folder_count] = {
        CSIDL_WINDOWS,        CSIDL_SYSTEM,   CSIDL_PROGRAM_FILES,    CSIDL_APPDATA,
        CSIDL_COMMON_APPDATA, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS,
    };
    for (int index = 0; index < tool::special_folder_count; ++index) {
        char expected[MAX_PATH];
        // The system call is the reference. If it finds no folder, the buffer is ignored and an
        // empty path is expected; the last argument asks it not to create one.
        BOOL found = SHGetSpecialFolderPathA(nullptr, expected, csidl[index], FALSE);
        EXPECT_EQ(tool::special_folder_path(index), found ? expected : "") << index;
    }
    EXPECT_FALSE(tool::special_folder_path(3).is_empty()); // the user's application data
    // The table has seven entries, so 7 is the first index past the end, and -1 lies just before
    // the start. Both give an empty path.
    EXPECT_TRUE(tool::special_folder_path(7).is_empty());
    EXPECT_TRUE(tool::special_folder_path(-1).is_empty());
}

} // namespace
