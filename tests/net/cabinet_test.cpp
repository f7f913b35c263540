// The cabinet over archives written at test time by Python's zipfile and the zip program:
// folders and files under their URLs, the first item kept, damaged archives, the memory
// stream's seeks, lying sizes, unsafe names, limits and four threads at once.
#include "net/cabinet.h"

#include "core/tool_debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tool::cabinet;

// One folder per test process, since ctest runs the tests of this program side by side.
std::string archive_folder() {
    return std::string(VANTLE_TEST_OUTPUT) + "/cabinet-" + std::to_string(getpid());
}

// Reads the whole file in binary mode. A missing or empty one fails the check under its name but
// does not stop the test, which then goes on with an empty array.
tool::array<uint8_t> read_archive(const std::string& name) {
    std::ifstream in(archive_folder() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    tool::array<uint8_t> out;
    EXPECT_FALSE(bytes.empty()) << name;
    out.append(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return out;
}

// An item with no bytes gives "", so absence needs its own answer. Without the "<absent>" marker,
// a lost empty.txt would pass a comparison with "".
std::string bytes_at(const std::string& url) {
    tool::handle<cabinet::item> it = cabinet::find(url.c_str());
    if (!it) return "<absent>";
    return std::string(reinterpret_cast<const char*>(it->bytes.head()), size_t(it->bytes.size()));
}

// Passes the length along, so the name is not measured by its first zero byte.
bool has(const std::string& url) {
    return cabinet::contains(tool::string(url.c_str(), int(url.size())));
}

// Shared by the whole process and appended to without a lock, so the sink may be installed only
// while a single thread makes debug output.
std::string debug_text;
void CALLBACK collect_debug(LPVOID, INT c) {
    debug_text += char(c);
}

// The archives are made once for the whole suite, while the table, limits and debug sink belong to
// the process. Each test therefore starts from an empty table and hands the limits back as it
// found them.
class Cabinet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string command = "/usr/bin/python3 " + std::string(VANTLE_SOURCE_DIR) +
                              "/tests/net/make_archives.py " + archive_folder();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        std::string command = "rm -rf " + archive_folder();
        (void)std::system(command.c_str());
    }
    void SetUp() override {
        cabinet::clear();
        // Taken before the test body can call set_limits; TearDown puts these values back even
        // when an ASSERT has left the body early.
        saved_ = cabinet::current_limits();
        debug_text.clear();
        tool::setup_debug_output(nullptr, collect_debug);
    }
    void TearDown() override {
        tool::setup_debug_output(nullptr, nullptr);
        cabinet::set_limits(saved_);
        cabinet::clear();
    }
    // open_zip empties the array it is given, which is checked here, so every call reads the file
    // afresh.
    int open(const std::string& base, const std::string& name) {
        tool::array<uint8_t> bytes = read_archive(name);
        // The answer is the number of items in the whole table afterwards, not the number this
        // archive added. An archive that adds nothing thus answers the count that was there
        // before, which is what the expected numbers in the tests build on.
        int count = cabinet::open_zip(base.c_str(), bytes);
        EXPECT_TRUE(bytes.is_empty());
        return count;
    }
    cabinet::limits saved_;
};

TEST_F(Cabinet, FolderAndFileEntriesBecomeItemsUnderTheBase) {
    EXPECT_EQ(open("file:///c:/x.zip/", "docs.zip"), 2);
    tool::handle<cabinet::item> folder = cabinet::find("file:///c:/x.zip/docs/");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->folder, 1);
    EXPECT_TRUE(folder->bytes.is_empty());
    tool::handle<cabinet::item> file = cabinet::find("file:///c:/x.zip/docs/a.htm");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->folder, 0);
    EXPECT_EQ(bytes_at("file:///c:/x.zip/docs/a.htm"), "<p>a</p>");
    // Names keep the archive's spelling.
    EXPECT_FALSE(cabinet::contains("file:///c:/x.zip/DOCS/a.htm"));
    // A folder's URL ends in a slash, and a lookup without it does not find the folder.
    EXPECT_FALSE(cabinet::contains("file:///c:/x.zip/docs"));
}

TEST_F(Cabinet, StoredDeflatedEmptyAndNonAsciiEntries) {
    EXPECT_EQ(open("mem://m/", "mixed.zip"), 4);
    std::string stored, deflated;
    for (int i = 0; i < 50; ++i)
        stored += "stored ";
    for (int i = 0; i < 500; ++i)
        deflated += "deflated ";
    EXPECT_EQ(bytes_at("mem://m/stored.txt"), stored);
    EXPECT_EQ(bytes_at("mem://m/deflated.txt"), deflated);
    EXPECT_EQ(bytes_at("mem://m/empty.txt"), "");
    // Name and content are compared as UTF-8 bytes. The content is five bytes long, since its
    // second letter takes two; the byte total of the threads test counts on that.
    EXPECT_EQ(bytes_at("mem://m/caf\xc3\xa9/\xe4\xb8\xad.txt"), "n\xc3\xa4me");
}

TEST_F(Cabinet, ArchivesOfTheZipProgramAndAThousandEntries) {
    for (const char* name : {"tool.zip", "tool_stored.zip"}) {
        // Both archives go under the same base and the first item under a URL is kept, so without
        // clearing, the second pass would only look at the first archive's items again.
        cabinet::clear();
        EXPECT_EQ(open("mem://t/", name), 4) << name;
        std::string one;
        for (int i = 0; i < 100; ++i)
            one += "one ";
        EXPECT_EQ(bytes_at("mem://t/one.txt"), one);
        EXPECT_EQ(bytes_at("mem://t/dir/two.txt"), "two");
        EXPECT_EQ(bytes_at("mem://t/three.txt"), std::string(5000, '3'));
        EXPECT_TRUE(cabinet::contains("mem://t/dir/"));
    }
    cabinet::clear();
    EXPECT_EQ(open("mem://k/", "many.zip"), 1000);
    EXPECT_EQ(bytes_at("mem://k/f0000.txt"), "0");
    EXPECT_EQ(bytes_at("mem://k/f0999.txt"), "999");
}

TEST_F(Cabinet, OpeningTheSameArchiveTwiceKeepsTheFirstItems) {
    EXPECT_EQ(open("mem://twice/", "docs.zip"), 2);
    tool::handle<cabinet::item> first = cabinet::find("mem://twice/docs/a.htm");
    EXPECT_EQ(open("mem://twice/", "docs.zip"), 2);
    // Compares the objects themselves, since a replacement with equal bytes would pass a
    // comparison of contents.
    EXPECT_EQ(cabinet::find("mem://twice/docs/a.htm").ptr(), first.ptr());
    // add_item replaces, as the table's own operation.
    tool::array<uint8_t> bytes;
    bytes.push('z');
    EXPECT_TRUE(cabinet::add_item("mem://twice/docs/a.htm", bytes, false));
    EXPECT_TRUE(bytes.is_empty());
    EXPECT_EQ(bytes_at("mem://twice/docs/a.htm"), "z");
    // The eight bytes of the replaced "<p>a</p>" have left the total, and the folder item adds
    // none.
    EXPECT_EQ(cabinet::byte_count(), 1u);
}

TEST_F(Cabinet, DamagedArchives) {
    // A broken directory record ends the walk; the entries before it stay.
    EXPECT_EQ(open("mem://d/", "damaged.zip"), 2);
    EXPECT_TRUE(cabinet::contains("mem://d/one.txt"));
    EXPECT_TRUE(cabinet::contains("mem://d/dir/"));
    EXPECT_FALSE(cabinet::contains("mem://d/three.txt"));
    // Cut short, the archive has lost its directory: nothing is added, nothing breaks.
    EXPECT_EQ(open("mem://c/", "truncated.zip"), 2);
    EXPECT_NE(debug_text.find("not a readable zip archive"), std::string::npos);
    // Bytes that are no archive at all.
    tool::array<uint8_t> junk;
    // The signature of a zip end record followed by only four bytes, where a full record has at
    // least 22. A search for the signature alone would accept it.
    junk.append(reinterpret_cast<const uint8_t*>("PK\x05\x06junk"), 8);
    // Still the two items that damaged.zip left; neither the junk nor the empty array adds one.
    EXPECT_EQ(cabinet::open_zip("mem://j/", junk), 2);
    tool::array<uint8_t> empty;
    EXPECT_EQ(cabinet::open_zip("mem://e/", empty), 2);
}

TEST_F(Cabinet, TheMemoryStreamNeverLeavesItsBytes) {
    tool::handle<cabinet::item> it = new cabinet::item("mem://s", false);
    it->bytes.append(reinterpret_cast<const uint8_t*>("0123456789"), 10);
    cabinet::memory_stream s(it);
    // The rows depend on their order, as each seek starts where the last one left the stream.
    // Origins 0, 1 and 2 count from the start, the position and the end. The end itself, 10, is a
    // valid position: from there {1, 1} would reach 11, so it answers -1 and stays at 10, then
    // {-3, 1} moves to 7. Origin 3 is refused, and the INT64 extremes must fail without moving the
    // stream. The last row leaves it at 3 for the reads below.
    struct {
        int64_t offset;
        int origin;
        long answer;
        int64_t position;
    } seeks[] = {
        {4, 0, 0, 4},          {11, 0, -1, 4},  {-1, 0, -1, 4}, {10, 0, 0, 10},
        {1, 1, -1, 10},        {-3, 1, 0, 7},   {0, 2, 0, 10},  {1, 2, -1, 10},
        {-10, 2, 0, 0},        {-11, 2, -1, 0}, {5, 3, -1, 0},  {INT64_MAX, 1, -1, 0},
        {INT64_MIN, 2, -1, 0}, {3, 1, 0, 3},
    };
    for (const auto& c : seeks) {
        EXPECT_EQ(s.seek(c.offset, c.origin), c.answer) << c.offset << " " << c.origin;
        EXPECT_EQ(s.tell(), c.position) << c.offset << " " << c.origin;
    }
    char buffer[16] = {};
    EXPECT_EQ(s.read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // The first read ended at 7, so three of the sixteen bytes asked for are left; the next read,
    // at the end, gets none.
    EXPECT_EQ(s.read(buffer, 16), 3u);
    EXPECT_EQ(s.read(buffer, 16), 0u);
    // Written at position 10, the end, so the item's own array grows from 10 to 12 bytes.
    EXPECT_EQ(s.write("ab", 2), 2u);
    EXPECT_EQ(it->bytes.size(), 12);
    EXPECT_EQ(s.error(), 0);
}

TEST_F(Cabinet, SizesThatLieAreCaught) {
    // 1 GiB declared: skipped on its declared size, its neighbours kept.
    EXPECT_EQ(open("mem://b/", "bomb.zip"), 2);
    EXPECT_EQ(bytes_at("mem://b/before.txt"), "b");
    EXPECT_EQ(bytes_at("mem://b/after.txt"), "a");
    EXPECT_FALSE(cabinet::contains("mem://b/big.bin"));
    EXPECT_NE(debug_text.find("\"big.bin\" skipped (over the entry limit)"), std::string::npos);
    // Inflating past the declared 100 bytes: cut there, then dropped by its CRC.
    EXPECT_EQ(open("mem://l/", "lying.zip"), 4);
    EXPECT_FALSE(cabinet::contains("mem://l/long.bin"));
    EXPECT_EQ(bytes_at("mem://l/after.txt"), "a");
    EXPECT_NE(debug_text.find("\"long.bin\" skipped (unreadable)"), std::string::npos);
}

TEST_F(Cabinet, LimitsOfEntriesArchivesTheTableAndTheCount) {
    cabinet::limits l;
    // Three entries make 3000 bytes; a fourth would make 4000, past the limit.
    l.archive_bytes = 3500; // ten entries of 1000 bytes each
    cabinet::set_limits(l);
    EXPECT_EQ(open("mem://a/", "sizes.zip"), 3);
    EXPECT_EQ(cabinet::byte_count(), 3000u);
    EXPECT_TRUE(cabinet::contains("mem://a/s2.bin"));
    EXPECT_FALSE(cabinet::contains("mem://a/s3.bin"));

    cabinet::clear();
    // Starting again from the defaults leaves only the one limit under test in force.
    l = cabinet::limits();
    // One byte less than each entry holds, so every entry is skipped and the table stays empty for
    // the next case, which needs no clear.
    l.entry_bytes = 999;
    cabinet::set_limits(l);
    EXPECT_EQ(open("mem://e/", "sizes.zip"), 0);

    l = cabinet::limits();
    l.entry_count = 5;
    cabinet::set_limits(l);
    EXPECT_EQ(open("mem://n/", "many.zip"), 5);

    cabinet::clear();
    l = cabinet::limits();
    l.table_bytes = 2500;
    cabinet::set_limits(l);
    EXPECT_EQ(open("mem://t1/", "sizes.zip"), 2); // no entry takes the table past its cap
    EXPECT_EQ(cabinet::byte_count(), 2000u);
    tool::array<uint8_t> filler;
    // Takes the table from 2000 to 2600 bytes, past its cap of 2500. add_item is not held back by
    // that cap, and only a table already full has the next archive refused as a whole.
    filler.set_size(600);
    EXPECT_TRUE(cabinet::add_item("mem://filler", filler, false));
    // The three are the two entries of sizes.zip and the filler.
    EXPECT_EQ(open("mem://t2/", "docs.zip"), 3); // full: the archive is refused
    EXPECT_FALSE(cabinet::contains("mem://t2/docs/"));
    EXPECT_NE(debug_text.find("archive refused (cabinet full)"), std::string::npos);
}

TEST_F(Cabinet, UnsafeNamesAreSkippedAndTheirNeighboursKept) {
    // Names as a lookup would see them, had the entry been added. "nul" stands for the name with a
    // zero byte in it: cut at that byte, it would have landed under this URL.
    const char* skipped[] = {"../x",     "a/../b", "/etc/x",   "C:\\x",
                             "a\\..\\b", "nul",    "ctl\x01x", "."};
    int count = open("mem://n/", "names.zip");
    EXPECT_EQ(count, 10); // ok0 ... ok8 and ok_last
    for (int i = 0; i < 9; ++i) {
        std::string url = "mem://n/ok" + std::to_string(i) + ".txt";
        EXPECT_EQ(bytes_at(url), "ok" + std::to_string(i)) << url;
    }
    EXPECT_EQ(bytes_at("mem://n/ok_last.txt"), "last");
    for (const char* name : skipped)
        EXPECT_FALSE(has(std::string("mem://n/") + name)) << name;
    EXPECT_FALSE(has("mem://n/" + std::string(300, 'n')));
    EXPECT_FALSE(has("mem://n/" + std::string(260, 'n')));
    for (const char* reason : {"dot segment in name", "absolute name", "name with a drive",
                               "control character in name", "name too long"})
        EXPECT_NE(debug_text.find(reason), std::string::npos) << reason;
    // The NUL name is reported without its raw bytes.
    EXPECT_NE(debug_text.find("\"nul?b\""), std::string::npos);
}

TEST_F(Cabinet, FourThreadsOpeningAndLookingUpAtOnce) {
    // The sink appends to one string without a lock, so it is taken out before the threads start.
    tool::setup_debug_output(nullptr, nullptr);
    tool::array<uint8_t> many = read_archive("many.zip");
    tool::array<uint8_t> mixed = read_archive("mixed.zip");
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock; they are read only after the joins.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run; the rest is by reference and outlives them through the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                std::string base =
                    "mem://th" + std::to_string(t) + "/" + std::to_string(round) + "/";
                // Each opening empties its array, so every round works on arrays of its own and
                // leaves the common ones as they are.
                tool::array<uint8_t> a = many, b = mixed;
                cabinet::open_zip(base.c_str(), a);
                cabinet::open_zip((base + "m/").c_str(), b);
                // Look up this thread's items and the other threads' shared archive.
                for (int i = 0; i < 1000; i += 37) {
                    char name[32];
                    std::snprintf(name, sizeof name, "f%04d.txt", i);
                    if (bytes_at(base + name) != std::to_string(i)) ++wrong[t];
                }
                if (bytes_at(base + "m/empty.txt") != "") ++wrong[t];
                tool::array<uint8_t> shared = many;
                // All twelve openings compete for the same URLs; whichever adds an item first, the
                // others must leave it and not count its bytes again.
                cabinet::open_zip("mem://shared/", shared);
                if (bytes_at("mem://shared/f0500.txt") != "500") ++wrong[t];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(wrong[t], 0) << t;
    // Each of 12 openings added 1000 + 4 items, and the shared archive 1000 once.
    EXPECT_EQ(cabinet::item_count(), 12 * 1004 + 1000);
    // The numbers 0 to 999 written out take 10 + 180 + 2700 = 2890 bytes.
    uint64_t many_bytes = 0;
    for (int i = 0; i < 1000; ++i)
        many_bytes += std::to_string(i).size();
    // Fifty times "stored ", 500 times "deflated ", the empty entry and the five-byte one: 4855.
    // Twelve openings of both archives and the shared one once make 12 * 7745 + 2890 = 95830
    // bytes.
    uint64_t mixed_bytes = 7 * 50 + 9 * 500 + 0 + 5;
    EXPECT_EQ(cabinet::byte_count(), 12 * (many_bytes + mixed_bytes) + many_bytes);
}

} // namespace
