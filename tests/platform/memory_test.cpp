// Virtual memory services: reserve, commit, decommit, release and protect, and the system
// information the script heap reads.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

TEST(VirtualMemory, ReserveCommitDecommitRelease) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    ASSERT_GT(info.dwPageSize, 0u);
    EXPECT_EQ(info.dwAllocationGranularity, 0x10000u);
    const size_t size = 16 * 0x100000;

    unsigned char* base =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(uintptr_t(base) % info.dwAllocationGranularity, 0u);
    EXPECT_LT(uintptr_t(base), uintptr_t(1) << 48);

    // A commit widens to whole pages and answers their start.
    unsigned char* page = base + 3 * info.dwPageSize;
    EXPECT_EQ(VirtualAlloc(page + 10, 100, MEM_COMMIT, PAGE_READWRITE), page);
    for (size_t i = 0; i < info.dwPageSize; ++i)
        ASSERT_EQ(page[i], 0);
    std::memset(page, 0xAB, info.dwPageSize);
    // Committing again keeps the contents.
    EXPECT_EQ(VirtualAlloc(page, info.dwPageSize, MEM_COMMIT, PAGE_READWRITE), page);
    EXPECT_EQ(page[5], 0xAB);

    DWORD old = 0;
    EXPECT_TRUE(VirtualProtect(page, 1, PAGE_READONLY, &old));
    EXPECT_EQ(old, DWORD(PAGE_READWRITE));
    EXPECT_EQ(page[7], 0xAB);
    EXPECT_TRUE(VirtualProtect(page, 1, PAGE_READWRITE, &old));
    EXPECT_EQ(old, DWORD(PAGE_READONLY));
    EXPECT_FALSE(VirtualProtect(base, 1, PAGE_READWRITE, &old)); // not committed

    // Decommitted pages read zero when committed again.
    EXPECT_TRUE(VirtualFree(page, info.dwPageSize, MEM_DECOMMIT));
    EXPECT_EQ(VirtualAlloc(page, info.dwPageSize, MEM_COMMIT, PAGE_READWRITE), page);
    EXPECT_EQ(page[5], 0);

    // Outside every reservation, or past its end, a commit fails.
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(base + size - 10, 100, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    int on_stack = 0;
    EXPECT_EQ(VirtualAlloc(&on_stack, 4, MEM_COMMIT, PAGE_READWRITE), nullptr);

    EXPECT_FALSE(VirtualFree(base + info.dwPageSize, 0, MEM_RELEASE)); // not the base
    EXPECT_FALSE(VirtualFree(base, size, MEM_RELEASE));                // a size with release
    EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE)); // already released
    EXPECT_EQ(VirtualAlloc(page, 1, MEM_COMMIT, PAGE_READWRITE), nullptr);
}

TEST(VirtualMemory, ReserveAndCommitAtOnce) {
    unsigned char* p = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 100000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr);
    p[99999] = 1;
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE, PAGE_NOACCESS), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 100, MEM_RESERVE, 0x40), nullptr); // an access not offered
    EXPECT_EQ(VirtualAlloc(nullptr, size_t(1) << 62, MEM_RESERVE, PAGE_NOACCESS), nullptr);
}

// The documented values, checked against the MinGW SDK headers when they are installed.
TEST(VirtualMemory, ConstantsHaveTheirDocumentedValues) {
    const std::map<std::string, long> ours = {
        {"MEM_COMMIT", MEM_COMMIT},        {"MEM_RESERVE", MEM_RESERVE},
        {"MEM_DECOMMIT", MEM_DECOMMIT},    {"MEM_RELEASE", MEM_RELEASE},
        {"PAGE_NOACCESS", PAGE_NOACCESS},  {"PAGE_READONLY", PAGE_READONLY},
        {"PAGE_READWRITE", PAGE_READWRITE}};
    std::ifstream header("/usr/share/mingw-w64/include/winnt.h");
    if (!header) GTEST_SKIP() << "MinGW headers not installed";
    std::stringstream text;
    text << header.rdbuf();
    std::string all = text.str();
    for (const auto& [name, number] : ours) {
        std::string define = "#define " + name + " ";
        size_t at = all.find(define);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_EQ(std::stol(all.substr(at + define.size(), 12), nullptr, 16), number) << name;
    }
}

} // namespace
