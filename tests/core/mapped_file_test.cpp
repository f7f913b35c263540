// Read-only mapped files: a file's bytes and size, and null for files that cannot be mapped.
#include "core/tool_mapped_file.h"

#include "core/tool_string.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Maps real files from a temporary folder and checks their bytes, their size and the null results.
// SetUp makes the folder under a name with the process id, so test processes running at once stay
// apart, and TearDown deletes it with its contents. write creates a file there and returns the
// UTF-16 name that open takes, which wide converts from the path's UTF-8 form.
class MappedFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("mapped_file_test." + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes the bytes into a file of the folder and returns its UTF-16 name.
    tool::ustring write(const std::string& name, const std::string& bytes) {
        fs::path path = folder / fs::u8path(name);
        // The stream is a temporary that flushes and closes at the end of this statement, so the
        // bytes are in the file before it is mapped. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return wide(path);
    }
    static tool::ustring wide(const fs::path& path) {
        // The length counts UTF-8 bytes, not characters.
        return tool::ustring(tool::utf8_bytes_t(), path.u8string().c_str(),
                             int(path.u8string().size()));
    }

    fs::path folder;
};

TEST_F(MappedFile, MapsTheWholeFileReadOnly) {
    tool::mapped_file file;
    const uint8_t* view = file.open(write("ten.bin", "0123456789").c_str());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, file.data());
    EXPECT_EQ(file.size(), 10u);
    EXPECT_TRUE(file.is_read_only());
    // The length is passed explicitly because file contents carry no terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), 10), "0123456789");
    file.close();
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(MappedFile, FilesThatCannotBeMappedGiveNull) {
    write("empty.txt", "");
    const fs::path cases[] = {
        folder / "missing.txt", folder / "no-such-folder" / "file.txt",
        folder / "empty.txt", // an empty file cannot be mapped
        folder,               // nor can a folder
    };
    for (const fs::path& path : cases) {
        // A fresh object for each path keeps one case from influencing the next.
        tool::mapped_file file;
        EXPECT_EQ(file.open(wide(path).c_str()), nullptr) << path;
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0u);
    }
    tool::mapped_file file;
    EXPECT_EQ(file.open(nullptr), nullptr);
}

TEST_F(MappedFile, OpeningAgainReplacesTheFirstFile) {
    tool::mapped_file file;
    ASSERT_NE(file.open(write("a.txt", "first").c_str()), nullptr);
    EXPECT_EQ(file.open(write("b.txt", "second file").c_str()), file.data());
    EXPECT_EQ(file.size(), 11u);
    // A failed open still lets go of the earlier file, so the size falls from 11 to 0.
    EXPECT_EQ(file.open(wide(folder / "missing").c_str()), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(MappedFile, NamesAreUtf16AndMayUseBackslashes) {
    write("d\u00E4t\u00E4 \u6587.txt", "bytes");
    tool::mapped_file file;
    EXPECT_NE(file.open(wide(folder / fs::u8path("d\u00E4t\u00E4 \u6587.txt")).c_str()), nullptr);
    // The name mixes slashes with a final backslash, which must act as a separator for the same
    // file to be found.
    tool::ustring backslashed = wide(folder) + u"\\d\u00E4t\u00E4 \u6587.txt";
    tool::mapped_file second;
    EXPECT_NE(second.open(backslashed.c_str()), nullptr);
    EXPECT_EQ(second.size(), 5u);
}

} // namespace
