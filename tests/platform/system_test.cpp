// The system version, module handles and file names, the user's locale and special folders.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(GetVersionExA, ReportsWindowsNt62ForBothRecordSizes) {
    OSVERSIONINFOEXA extended = {};
    extended.dwOSVersionInfoSize = sizeof extended;
    // The size field has to be filled in before the call, since it tells which of the two records
    // the pointer leads to. The extended record starts with the fields of the plain one, which is
    // what makes the cast workable.
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&extended)));
    EXPECT_EQ(extended.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(extended.dwMajorVersion, 6u);
    EXPECT_EQ(extended.dwMinorVersion, 2u);
    EXPECT_EQ(extended.wProductType, VER_NT_WORKSTATION);
    EXPECT_STREQ(extended.szCSDVersion, "");

    OSVERSIONINFOA plain = {};
    plain.dwOSVersionInfoSize = sizeof plain;
    ASSERT_TRUE(GetVersionExA(&plain));
    EXPECT_EQ(plain.dwMajorVersion, 6u);

    // 100 is the size of neither record, so the call must refuse it instead of filling part of the
    // structure.
    OSVERSIONINFOA wrong = {};
    wrong.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&wrong));
    EXPECT_FALSE(GetVersionExA(nullptr));
}

// readlink writes no terminating zero, so the string is built from the returned length. A failure
// returns -1, which becomes an empty string.
std::string program_path() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return std::string(buffer, size_t(length > 0 ? length : 0));
}

TEST(Modules, ProgramFileName) {
    std::string expected = program_path();
    char16_t wide[4096];
    // A null module means the program itself. The count returned leaves out the terminating zero,
    // hence the comparison with the plain length of the path.
    DWORD units = GetModuleFileNameW(nullptr, wide, 4096);
    ASSERT_EQ(units, expected.size());
    // The expected path is widened byte by byte, which equals its UTF-16 form as long as the path
    // is ASCII.
    EXPECT_EQ(std::u16string(wide, units), std::u16string(expected.begin(), expected.end()));
    char narrow[4096];
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), narrow, 4096), units);
    EXPECT_EQ(std::string(narrow), expected);
    // The engine is linked into this program.
    EXPECT_EQ(GetModuleFileNameA(platform_engine_module(), narrow, 4096), units);

    // A buffer too small gets the cut path, zero-terminated, and the buffer's size.
    char small[5];
    // Five bytes hold four characters and the zero: a path starting "/usr/bin" comes back as
    // "/usr". A return value equal to the buffer size, together with the error code, is how a
    // caller notices the cut.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
}

TEST(Modules, LoadedLibrariesByName) {
    HMODULE libc = GetModuleHandleA("libc.so.6");
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(libc, GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleW(u"libc.so.6"), libc);
    char path[4096];
    ASSERT_GT(GetModuleFileNameA(libc, path, 4096), 0u);
    EXPECT_EQ(fs::path(path).filename(), "libc.so.6");
    // The full path must lead back to the same handle as the bare file name, so both spellings
    // identify one module.
    EXPECT_EQ(GetModuleHandleA(path), libc);

    EXPECT_EQ(GetModuleHandleA("no-such-library.so"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // A made-up handle gives a length of 0 and the same error as an unknown name.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(0x1000), path, 4096), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

// The accepted names have a lower-case language of two or three letters, then optionally an
// underscore and a country of two capitals or three digits. Anything from a dot or an at sign on
// is dropped, so "fr_FR@euro" gives fr and FR. C, POSIX and a null name stand for en and US.
TEST(Locale, IsoNamesOfPosixLocaleNames) {
    struct locale_case {
        const char* name;
        bool ok;
        const char* language;
        const char* country;
    };
    const locale_case cases[] = {
        {"C", true, "en", "US"},
        {"C.UTF-8", true, "en", "US"},
        {"POSIX", true, "en", "US"},
        {"", true, "en", "US"},
        {nullptr, true, "en", "US"},
        {"de_AT.UTF-8", true, "de", "AT"},
        {"fr_FR@euro", true, "fr", "FR"},
        {"es_419.UTF-8", true, "es", "419"},
        {"fil_PH", true, "fil", "PH"},
        {"nl", true, "nl", ""},
        {"x", false, "", ""},
        {"de_at", false, "", ""},
        {"de-DE", false, "", ""},
        {"english_US", false, "", ""},
    };
    for (const locale_case& c : cases) {
        // Both buffers start with junk so that a refused name must be seen to empty them, not
        // merely to return false.
        char language[9] = "junk", country[9] = "junk";
        EXPECT_EQ(locale_iso_names(c.name, language, country), c.ok) << (c.name ? c.name : "null");
        EXPECT_STREQ(language, c.language);
        EXPECT_STREQ(country, c.country);
    }
    EXPECT_EQ(GetUserDefaultLCID(), LCID(LOCALE_USER_DEFAULT));
}

// Points HOME and the XDG variables at a folder of its own for each test.
class SpecialFolders : public ::testing::Test {
protected:
    // The process id in the folder name keeps test programs running at the same time apart. The
    // variables are saved and then cleared, so the settings of the user running the tests cannot
    // change the expected paths.
    void SetUp() override {
        home = fs::temp_directory_path() / ("special_folders_test." + std::to_string(::getpid()));
        fs::create_directories(home / ".config");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string before unsetenv, which may invalidate the pointer
            // from getenv. The flag separates a variable that was unset from one set to an empty
            // value, so TearDown can restore either state.
            saved.emplace_back(name, value ? std::string(value) : std::string(), value != nullptr);
            ::unsetenv(name);
        }
        ::setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value, was_set] : saved) {
            if (was_set)
                ::setenv(name.c_str(), value.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        fs::remove_all(home);
    }

    static std::string folder(int csidl, BOOL create = FALSE) {
        char path[MAX_PATH];
        return SHGetSpecialFolderPathA(nullptr, path, csidl, create) ? path : "<none>";
    }

    fs::path home;
    std::vector<std::tuple<std::string, std::string, bool>> saved;
};

// With the XDG variables cleared and no user-dirs.dirs file, each answer is a built-in default.
// The Windows, system and program folders have no counterpart here and fail, as an unknown id
// does.
TEST_F(SpecialFolders, DefaultsUnderTheHomeFolder) {
    std::string h = home.string();
    EXPECT_EQ(folder(CSIDL_PERSONAL), h + "/Documents");
    EXPECT_EQ(folder(CSIDL_COMMON_DOCUMENTS), h + "/Public");
    EXPECT_EQ(folder(CSIDL_APPDATA), h + "/.local/share");
    EXPECT_EQ(folder(CSIDL_COMMON_APPDATA), "/usr/local/share");
    EXPECT_EQ(folder(CSIDL_WINDOWS), "<none>");
    EXPECT_EQ(folder(CSIDL_SYSTEM), "<none>");
    EXPECT_EQ(folder(CSIDL_PROGRAM_FILES), "<none>");
    EXPECT_EQ(folder(0x7777), "<none>");
    EXPECT_FALSE(fs::exists(home / "Documents")); // not created without asking
}

TEST_F(SpecialFolders, XdgSettingsAndUserDirectories) {
    std::string h = home.string();
    ::setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", "/opt/share:/usr/share", 1);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the first lookup reads it. One entry needs $HOME expanded; the other is absolute and is
    // taken as it stands.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                       << "XDG_PUBLICSHARE_DIR=\"/srv/shared\"\n";
    EXPECT_EQ(folder(CSIDL_APPDATA), h + "/data");
    // XDG_DATA_DIRS is a list separated by colons, and its first entry is the one used.
    EXPECT_EQ(folder(CSIDL_COMMON_APPDATA), "/opt/share");
    EXPECT_EQ(folder(CSIDL_PERSONAL), h + "/Dokumente");
    EXPECT_EQ(folder(CSIDL_COMMON_DOCUMENTS), "/srv/shared");
    ::setenv("XDG_DATA_HOME", "relative/path", 1); // ignored, as the XDG rules say
    EXPECT_EQ(folder(CSIDL_APPDATA), h + "/.local/share");
}

TEST_F(SpecialFolders, CreatesTheFolderWhenAsked) {
    std::string documents = folder(CSIDL_PERSONAL, TRUE);
    EXPECT_EQ(documents, home.string() + "/Documents");
    EXPECT_TRUE(fs::is_directory(documents));
    // Creation can also be asked for by a flag in the folder id, here with the create argument
    // left FALSE. SetUp made only .config, so the missing parent .local has to be created too.
    EXPECT_EQ(folder(CSIDL_APPDATA | CSIDL_FLAG_CREATE), home.string() + "/.local/share");
    EXPECT_TRUE(fs::is_directory(home / ".local" / "share"));
}

} // namespace
