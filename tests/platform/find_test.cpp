// Folder listings by wildcard pattern: which names a pattern lists, the attributes of the
// entries, and the errors of a pattern that cannot be listed.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Widens each byte to one UTF-16 unit, which holds for ASCII text; a multi-byte UTF-8 character
// would come out as several wrong units.
std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The reverse of wide: keeps the low byte of each unit up to the terminating zero, so it too is
// for ASCII names.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out += char(*text);
    return out;
}

// A fresh folder per test with "sub" (a folder), "a.txt", "b.TXT", "readme", "x.tar.gz" and
// the hidden ".cfg".
class FindFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/find_files_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        fs::create_directory(folder / "sub");
        // Each file holds its own name as content, so its size is the length of the name;
        // SizeAndNameOfAnEntry relies on this.
        for (const char* name : {"a.txt", "b.TXT", "readme", "x.tar.gz", ".cfg"})
            std::ofstream(folder / name) << name;
    }
    void TearDown() override {
        // With an error code passed in, remove_all reports a failure there instead of throwing out
        // of TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The sorted names the pattern lists, or "error N".
    std::string listed(const std::string& pattern) {
        WIN32_FIND_DATAW data;
        std::u16string text = wide(pattern);
        // The first call both opens the listing and fills in the first entry, which is why the
        // loop below stores a name before it asks for the next.
        HANDLE find = FindFirstFileW(text.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
        std::vector<std::string> names;
        do
            names.push_back(narrow(data.cFileName));
        while (FindNextFileW(find, &data));
        // The loop ends on any failure of FindNextFileW; this check tells the normal end of the
        // listing from a real error.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(find));
        // The order of entries in a folder is not fixed, so sorting makes the result comparable.
        // It goes by byte value, which puts names starting with a dot before those starting with a
        // letter.
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : " ") + name;
        return out;
    }

    // The attributes of the one entry the pattern names.
    DWORD attributes(const std::string& pattern) {
        WIN32_FIND_DATAW data;
        std::u16string text = wide(pattern);
        HANDLE find = FindFirstFileW(text.c_str(), &data);
        // A value with every bit set, which matches none of the attribute sets the tests expect,
        // so a failed lookup shows up as a mismatch.
        if (find == INVALID_HANDLE_VALUE) return 0xFFFFFFFF;
        FindClose(find);
        return data.dwFileAttributes;
    }

    fs::path folder;
};

TEST_F(FindFiles, PatternsSelectNamesOfTheFolder) {
    // A trailing ".*" also matches a name with nothing there, so "*.*" lists "sub" and "readme.*"
    // lists "readme". With "?.*" the "?" takes one character, a dot included: "." and ".." match,
    // while ".cfg" does not, since its second character is "c" and not a dot. "error 2" is
    // ERROR_FILE_NOT_FOUND as listed spells it.
    const struct {
        const char* pattern;
        const char* names;
    } cases[] = {
        {"*", ". .. .cfg a.txt b.TXT readme sub x.tar.gz"},
        {"*.*", ". .. .cfg a.txt b.TXT readme sub x.tar.gz"},
        {"*.txt", "a.txt"}, // names match case by case
        {"?.*", ". .. a.txt b.TXT x.tar.gz"},
        {"readme.*", "readme"},
        {"*.gz", "x.tar.gz"},
        {"*e*", "readme"},
        {"sub", "sub"},
        {"su?", "sub"},
        {"**b", "sub"},
        {"none", "error 2"},
        {"*.none", "error 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(folder.string() + "/" + c.pattern), c.names) << c.pattern;
    // "\" separates folders too.
    EXPECT_EQ(listed(folder.string() + "\\*.txt"), "a.txt");
}

TEST_F(FindFiles, PatternsThatCannotBeListed) {
    const std::string base = folder.string();
    // The part before the last separator must be an existing folder, so a missing one and the file
    // "a.txt" both give ERROR_PATH_NOT_FOUND. With no name after the separator, or no text at all,
    // it is ERROR_FILE_NOT_FOUND. "s*" would match "sub", so that case fails because of where the
    // wildcard stands, not for lack of a match.
    const struct {
        std::string pattern;
        DWORD error;
    } cases[] = {
        {base + "/missing/*", ERROR_PATH_NOT_FOUND},
        {base + "/a.txt/*", ERROR_PATH_NOT_FOUND},
        {base + "/", ERROR_FILE_NOT_FOUND},
        {"", ERROR_FILE_NOT_FOUND},
        // Wildcards select names in the named folder only, never folders on the way.
        {base + "/s*/*", ERROR_INVALID_NAME},
        {"/tmp/*/sub", ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        WIN32_FIND_DATAW data;
        std::u16string text = wide(c.pattern);
        EXPECT_EQ(FindFirstFileW(text.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
        EXPECT_EQ(GetLastError(), c.error) << c.pattern;
    }
    // A lone surrogate is no name.
    std::u16string broken = wide(base + "/") + char16_t(0xD800);
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW(broken.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    EXPECT_EQ(FindFirstFileW(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(FindFiles, AttributesOfEntries) {
    const std::string base = folder.string();
    // Replacing the whole mode drops every write bit, which is what makes the entry show as
    // read-only.
    fs::permissions(folder / "readme", fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    fs::create_directory_symlink(folder / "sub", folder / "link");
    // The target "gone" is never created, so this link leads nowhere; it must still be listed.
    fs::create_symlink(folder / "gone", folder / "dangling");
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute and so appears alone. A link to a folder
    // carries the folder bit of its target beside its own reparse bit, while a dangling link has
    // no target to take one from.
    const struct {
        const char* name;
        DWORD attributes;
    } cases[] = {
        {"a.txt", FILE_ATTRIBUTE_NORMAL},
        {"readme", FILE_ATTRIBUTE_READONLY},
        {"sub", FILE_ATTRIBUTE_DIRECTORY},
        {".cfg", FILE_ATTRIBUTE_HIDDEN},
        {".", FILE_ATTRIBUTE_DIRECTORY},
        {"..", FILE_ATTRIBUTE_DIRECTORY},
        {"link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {"dangling", FILE_ATTRIBUTE_REPARSE_POINT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attributes(base + "/" + c.name), c.attributes) << c.name;
}

TEST_F(FindFiles, SizeAndNameOfAnEntry) {
    WIN32_FIND_DATAW data;
    std::u16string text = wide(folder.string() + "/x.tar.gz");
    HANDLE find = FindFirstFileW(text.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(narrow(data.cFileName), "x.tar.gz");
    EXPECT_EQ(data.cAlternateFileName[0], u'\0');
    // The 8 characters of "x.tar.gz", which SetUp wrote into the file as its content.
    EXPECT_EQ(data.nFileSizeLow, 8u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // Written just now: a tick count of this century.
    uint64_t written =
        (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // File times count units of 100 ns from 1601-01-01. From there to 2000-01-01 is 145731 days,
    // times 86400 seconds, times 10000000 units, which gives this number.
    EXPECT_GT(written, 125911584000000000ull); // 2000-01-01
    // A pattern without wildcards names a single entry, so there is no second one to fetch.
    EXPECT_FALSE(FindNextFileW(find, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
}

TEST_F(FindFiles, HandlesThatAreNoListing) {
    WIN32_FIND_DATAW data;
    EXPECT_FALSE(FindNextFileW(nullptr, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A file handle is not a listing, and stays open.
    std::u16string name = wide((folder / "a.txt").string());
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindClose(file));
    EXPECT_FALSE(FindNextFileW(file, &data));
    // Succeeds only if the refused FindClose above left the file handle open.
    EXPECT_TRUE(CloseHandle(file));
    // A closed listing is no longer one.
    std::u16string all = wide(folder.string() + "/*");
    HANDLE find = FindFirstFileW(all.c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Closes the listing after its first entry; it need not be read to the end.
    EXPECT_TRUE(FindClose(find));
    // Nothing is opened between the two calls, so the old value cannot have come to name a newer
    // listing.
    EXPECT_FALSE(FindClose(find));
}

} // namespace
