// Files, read-only file mappings and kernel handles.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder under the system's temporary folder. The process id in its name
// keeps concurrent runs apart, but tests of one process reuse the same name, so TearDown has to
// remove everything before the next SetUp; a leftover "new.txt", for instance, would make
// CREATE_NEW fail.
class KernelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kernel_files_test." + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Widens byte by byte, which is right for ASCII alone. The folder's own path goes through here
    // as well, so it must be ASCII too.
    std::u16string path(const std::string& name) const {
        std::string utf8 = (folder / name).string();
        return std::u16string(utf8.begin(), utf8.end()); // the test names are ASCII
    }
    HANDLE open_read(const std::string& name) const {
        return CreateFileW(path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the bytes are there when the caller opens it next.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    fs::path folder;
};

TEST_F(KernelFiles, OpeningReportsTheWindowsErrors) {
    struct open_case {
        std::string name;
        DWORD error;
    };
    fs::create_directories(folder / "sub");
    const open_case cases[] = {
        {"missing.txt", ERROR_FILE_NOT_FOUND},
        {"no-such-folder/file.txt", ERROR_PATH_NOT_FOUND},
        {"sub", ERROR_ACCESS_DENIED}, // a folder
    };
    for (const open_case& c : cases) {
        // Clears the code of the previous case, so that a failure which sets no error cannot pass
        // on a stale value.
        SetLastError(0);
        EXPECT_EQ(open_read(c.name), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // 0xD800 is the first half of a surrogate pair with no second half after it, so the name is
    // not valid UTF-16 and is refused as a name, not reported as a missing file.
    const char16_t lone_surrogate[] = {u'a', 0xD800, 0};
    EXPECT_EQ(CreateFileW(lone_surrogate, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
}

TEST_F(KernelFiles, CreationDispositions) {
    HANDLE created = CreateFileW(path("new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(created));
    // The same call as above now fails because its first run created the file: CREATE_NEW never
    // opens an existing one.
    EXPECT_EQ(CreateFileW(path("new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    // OPEN_ALWAYS succeeds whether or not the file exists and tells the two apart through the last
    // error. The code must therefore be read after a successful call, and before CloseHandle can
    // change it.
    HANDLE again = CreateFileW(path("new.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(again);
    // Truncating needs write access, and this call asks for GENERIC_READ alone. The file does
    // exist at this point, so the refusal is about access.
    EXPECT_EQ(CreateFileW(path("new.txt").c_str(), GENERIC_READ, 0, nullptr, TRUNCATE_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(KernelFiles, MappedViewHoldsTheFileAndOutlivesItsHandles) {
    write("data.bin", "0123456789");
    HANDLE file = open_read("data.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at a non-zero value so that the check for 0 below proves the call wrote the high half
    // of the size.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 10u);
    EXPECT_EQ(high, 0u);
    // A maximum size of 0 in both halves takes the size of the file, here 10 bytes.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_TRUE(CloseHandle(file)); // the mapping keeps the file
    // Offset 0 and length 0 map everything from the start to the end of the mapping.
    const char* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CloseHandle(mapping));
    // Both handles are closed by now and the view must still be readable. The length is passed
    // because the file's bytes carry no terminating zero.
    EXPECT_EQ(std::string(view, 10), "0123456789");
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The first call released the view, so the same address no longer names one.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(KernelFiles, MappingErrors) {
    write("empty.bin", "");
    write("data.bin", "0123456789");
    HANDLE empty = open_read("empty.bin");
    // Size 0 stands for the length of the file, which is 0 here, and a mapping of no bytes cannot
    // be made.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_INVALID));
    CloseHandle(empty);

    HANDLE file = open_read("data.bin");
    // The file was opened for reading, so a writable mapping of it is refused.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    // 11 bytes is one more than the file holds, and a read-only mapping cannot extend the file.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 11, nullptr), nullptr);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A view may not ask for more access than its mapping has, and this one is PAGE_READONLY.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // View offsets must be multiples of the 64 KiB allocation granularity, so 4096 is refused
    // although it is a whole page. It also lies past the 10 bytes of the file, yet the error
    // expected is the one for alignment.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MAPPED_ALIGNMENT));
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 11), nullptr); // past the end
    // A mapping handle is not a file handle, nor the other way round.
    EXPECT_EQ(GetFileSize(mapping, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST(KernelHandles, StaleAndForgedHandlesAreRefused) {
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    int not_an_object = 0;
    // The address of a local variable is non-null and readable but was never returned as a handle,
    // so the calls must tell it from a real object and fail.
    EXPECT_FALSE(CloseHandle(&not_an_object));
    EXPECT_EQ(GetFileSize(&not_an_object, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(CreateFileMappingA(&not_an_object, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
}

} // namespace
