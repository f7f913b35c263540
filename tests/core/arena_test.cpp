// Arenas: pieces aligned and apart across blocks, and counted objects in an arena keeping it
// until the last of them goes, on the heap when no arena is given.
#include "core/tool_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using tool::handle;

TEST(Arena, PiecesAreAlignedAndDoNotOverlap) {
    tool::arena a;
    struct piece {
        char* at;
        size_t bytes;
    };
    std::vector<piece> pieces;
    // Small pieces across several blocks, and pieces too large for a block's room.
    const size_t sizes[] = {1, 7, 16, 33, 200, 1000, 5000, 70000};
    for (int round = 0; round < 200; ++round)
        for (size_t bytes : sizes) {
            char* at = static_cast<char*>(a.take(bytes));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % tool::arena::alignment, 0u);
            std::memset(at, round & 0xFF, bytes);
            pieces.push_back({at, bytes});
        }
    std::vector<piece> sorted = pieces;
    std::sort(sorted.begin(), sorted.end(),
              [](const piece& x, const piece& y) { return x.at < y.at; });
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].at + sorted[i - 1].bytes, sorted[i].at);
    size_t asked = 0;
    for (const piece& p : pieces)
        asked += p.bytes;
    EXPECT_GE(a.block_bytes(), asked);
    // Every piece kept what was written into it.
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].at[pieces[i].bytes - 1], char((i / std::size(sizes)) & 0xFF));
}

// Counts its ends and its destructor's runs through counters owned by the test.
struct tracked : tool::arena_resource {
    std::atomic<int>* ended;
    handle<tracked> next;
    std::vector<int> payload; // a member with heap storage, ended by the destructor
    explicit tracked(std::atomic<int>* counter) : ended(counter), payload(10, 7) {}
    ~tracked() override { ++*ended; }
};

TEST(Arena, ObjectsKeepTheirArenaUntilTheLastGoes) {
    std::atomic<int> ended{0};
    handle<tool::arena> a(new tool::arena());
    handle<tracked> first(tool::arena_resource::make<tracked>(a.ptr(), &ended));
    handle<tracked> second(tool::arena_resource::make<tracked>(a.ptr(), &ended));
    first->next = tool::arena_resource::make<tracked>(a.ptr(), &ended);
    EXPECT_EQ(first->home(), a.ptr());
    // The arena's own count is one for the maker and one per live object.
    EXPECT_EQ(a->ref_count(), 4);
    tool::arena* place = a.ptr();
    a = nullptr;
    EXPECT_EQ(place->ref_count(), 3);
    first = nullptr; // ends first and the one it alone held
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(place->ref_count(), 1);
    // The last object still reads its own fields: its arena is alive.
    EXPECT_EQ(second->payload.size(), 10u);
    second = nullptr;
    EXPECT_EQ(ended, 3);
}

TEST(Arena, ObjectWithoutArenaLivesOnTheHeap) {
    std::atomic<int> ended{0};
    handle<tracked> t(tool::arena_resource::make<tracked>(nullptr, &ended));
    EXPECT_EQ(t->home(), nullptr);
    t = nullptr;
    EXPECT_EQ(ended, 1);
}

TEST(Arena, ObjectsReleasedOnOtherThreads) {
    std::atomic<int> ended{0};
    std::vector<handle<tracked>> made;
    {
        handle<tool::arena> a(new tool::arena());
        for (int i = 0; i < 64; ++i)
            made.push_back(tool::arena_resource::make<tracked>(a.ptr(), &ended));
    }
    std::vector<handle<tracked>> half(made.begin() + 32, made.end());
    made.resize(32);
    std::thread other([&] { half.clear(); });
    made.clear();
    other.join();
    EXPECT_EQ(ended, 64);
}

} // namespace
