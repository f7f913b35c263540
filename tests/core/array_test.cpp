// The growable array: growth rule, fresh elements, insertion and removal, class kinds, limits.
#include "core/tool_array.h"
#include "core/tool_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

using tool::array;

// Runs the array over plain numbers, strings, counted objects and handles, since each kind shows a
// different mistake: stale values, dangling references, missed destructors or wrong reference
// counts. Many tests are tables of cases, and each case builds a new array so that no capacity
// carries over. Two static records, the live count of tracked and the block map of
// checked_storage, outlast a single test, so a test has to leave them as it found them. The
// capacities expected here follow from one rule: the larger of 4, the size needed and one and a
// half times the old capacity.
std::vector<int> contents(const array<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

// A class element that counts its live instances and marks fresh ones.
struct tracked {
    static int live;
    // -1 marks a default-constructed element; the tests store no such value themselves.
    int value = -1;
    tracked() { ++live; }
    explicit tracked(int v) : value(v) { ++live; }
    // Declaring the copy constructor leaves the class without a move constructor, so moving an
    // element copies it and counts both objects until the old one is destroyed.
    tracked(const tracked& other) : value(other.value) { ++live; }
    tracked& operator=(const tracked&) = default;
    ~tracked() { --live; }
    bool operator==(const tracked& other) const { return value == other.value; }
};
int tracked::live = 0;

// Trivially copyable, but with an initial value: its new elements must get it.
struct initialised {
    // The initial value makes default construction non-trivial while copying stays trivial. An
    // array that zeroed every trivially copyable type would give 0 here instead of 7.
    int value = 7;
};

struct counted : tool::resource {
    int id;
    explicit counted(int i) : id(i) {}
};

TEST(Array, GrowsToFourThenByHalf) {
    // capacity after the n-th push
    const int expected[] = {4, 4, 4, 4, 6, 6, 9, 9, 9, 13, 13, 13, 13, 19};
    array<int> a;
    EXPECT_EQ(a.capacity(), 0);
    for (int i = 0; i < int(std::size(expected)); ++i) {
        // push returns the index of the new element.
        EXPECT_EQ(a.push(i * 10), i);
        EXPECT_EQ(a.capacity(), expected[i]) << "after push " << i + 1;
    }
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], i * 10);
}

TEST(Array, SetSizeFollowsGrowthRule) {
    struct set_size_case {
        int start_size, new_size, expected_size, expected_capacity;
    } cases[] = {
        {0, 0, 0, 0},    // nothing to do, no block
        {0, 2, 2, 4},    // first block holds at least 4
        {0, 7, 7, 7},    // or n
        {3, 10, 10, 10}, // 4 * 3 / 2 = 6 is short of 10
        {3, 5, 5, 6},    // half again
        {3, 4, 4, 4},    // within the capacity
        {3, 1, 1, 4},    // shrinking keeps the block
        {3, -2, 0, 4},   // a negative length counts as 0
    };
    for (const set_size_case& c : cases) {
        array<int> a;
        // A start size of 3 already leaves a capacity of 4, and the second call grows from there:
        // 3 to 5 gives 6, while 3 to 4 fits as it is.
        a.set_size(c.start_size);
        a.set_size(c.new_size);
        EXPECT_EQ(a.size(), c.expected_size) << c.start_size << " -> " << c.new_size;
        EXPECT_EQ(a.capacity(), c.expected_capacity) << c.start_size << " -> " << c.new_size;
    }
}

TEST(Array, RegrowingGivesFreshElements) {
    array<int> numbers{1, 2, 3, 4};
    numbers.set_size(1);
    // No new block is needed, so the old 2, 3 and 4 may still lie in memory; they must be cleared
    // before they count as elements again.
    numbers.set_size(4);
    EXPECT_EQ(contents(numbers), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(numbers.capacity(), 4);

    array<initialised> records;
    records.set_size(3);
    records[1].value = 42;
    records.set_size(1);
    records.set_size(3);
    for (const initialised& r : records)
        EXPECT_EQ(r.value, 7);

    {
        array<tracked> objects;
        objects.set_size(3);
        objects[2].value = 5;
        EXPECT_EQ(tracked::live, 3);
        // Shrinking runs the destructor of the cut element at once, even though the block stays.
        objects.set_size(2);
        EXPECT_EQ(tracked::live, 2);
        objects.set_size(3);
        EXPECT_EQ(objects[2].value, -1);
        objects.set_size(8); // reallocates: values move, count stays exact
        EXPECT_EQ(tracked::live, 8);
    }
    EXPECT_EQ(tracked::live, 0);
}

TEST(Array, SetSizeWithFill) {
    array<std::string> words{"a"};
    // The fill is a reference into the old block, so its value must be taken before that block is
    // freed.
    words.set_size(6, words[0]); // the fill lives in the block that grows
    for (const std::string& w : words)
        EXPECT_EQ(w, "a");
    // The fill is for new elements only; when shrinking it is ignored.
    words.set_size(2, "b");
    EXPECT_EQ(words.size(), 2);
    EXPECT_EQ(words[1], "a");
}

// Growing unfilled keeps the elements there were and follows the growth rule; shrinking cuts
// as set_size does.
TEST(Array, SetSizeUnfilledKeepsTheElementsBefore) {
    array<uint8_t> bytes{1, 2, 3};
    bytes.set_size_unfilled(1000);
    EXPECT_EQ(bytes.size(), 1000);
    EXPECT_GE(bytes.capacity(), 1000);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    // Elements from 3 on have no promised value after an unfilled growth, so they are written
    // before one is read.
    for (int i = 3; i < bytes.size(); ++i)
        bytes[i] = 7;
    bytes.set_size_unfilled(4);
    EXPECT_EQ(bytes.size(), 4);
    EXPECT_EQ(bytes[3], 7);
    bytes.set_size_unfilled(-1);
    EXPECT_TRUE(bytes.is_empty());
    // The request is past the limit and throws before the array changes, so it is still empty
    // afterwards.
    EXPECT_THROW(bytes.set_size_unfilled(INT_MAX), std::bad_alloc);
    EXPECT_TRUE(bytes.is_empty());
}

TEST(Array, InsertClampsItsIndex) {
    struct insert_case {
        int index, expected_index;
        std::vector<int> expected;
    } cases[] = {
        {-5, 0, {9, 1, 2, 3}}, {0, 0, {9, 1, 2, 3}}, {1, 1, {1, 9, 2, 3}},
        {2, 2, {1, 2, 9, 3}},  {3, 3, {1, 2, 3, 9}}, {100, 3, {1, 2, 3, 9}},
    };
    for (const insert_case& c : cases) {
        array<int> a{1, 2, 3};
        // insert returns the index it really used: -5 becomes 0, and 100 becomes 3, the end.
        EXPECT_EQ(a.insert(c.index, 9), c.expected_index) << c.index;
        EXPECT_EQ(contents(a), c.expected) << c.index;

        // The same cases on strings, whose elements own resources and must be moved as objects.
        array<std::string> s{"1", "2", "3"};
        EXPECT_EQ(s.insert(c.index, "9"), c.expected_index) << c.index;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s[i], std::to_string(c.expected[i])) << c.index;
    }
}

TEST(Array, InsertRunOfUnits) {
    const char16_t world[] = u"world";
    // The length 6 leaves the literal's terminating zero out of the array.
    array<char16_t> text(u"hello!", 6);
    EXPECT_EQ(text.insert(5, u" ", 1), 5);
    EXPECT_EQ(text.insert(6, world, 5), 6);
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"hello world!");
    EXPECT_EQ(text.insert(-1, u"> ", 2), 0);
    // 99 is cut to the size: 12 units of "hello world!" plus the 2 just put in front make 14.
    EXPECT_EQ(text.insert(99, u".", 1), 14);
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"> hello world!.");
    text.remove(2, 6);
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"> world!.");
}

TEST(Array, Removal) {
    array<int> a{1, 2, 3, 4, 5};
    // remove takes an index and returns the element; remove_value searches and returns whether it
    // found one.
    EXPECT_EQ(a.remove(1), 2);
    EXPECT_EQ(contents(a), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_TRUE(a.remove_value(4));
    EXPECT_FALSE(a.remove_value(42));
    EXPECT_EQ(contents(a), (std::vector<int>{1, 3, 5}));
    a.push_front(0);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 3, 5}));
    EXPECT_EQ(a.capacity(), 5); // removal never shrinks the block

    // A count past the end is cut, so 1,99 leaves only the first element. Unlike insert, an index
    // outside the array is not clamped: 5 and -1 change nothing.
    struct remove_run_case {
        int index, count;
        std::vector<int> expected;
    } cases[] = {
        {0, 2, {3, 4, 5}},       {3, 2, {1, 2, 3}},        {1, 99, {1}},
        {5, 1, {1, 2, 3, 4, 5}}, {-1, 2, {1, 2, 3, 4, 5}}, {2, 0, {1, 2, 3, 4, 5}},
    };
    for (const remove_run_case& c : cases) {
        array<int> b{1, 2, 3, 4, 5};
        b.remove(c.index, c.count);
        EXPECT_EQ(contents(b), c.expected) << c.index << "," << c.count;
    }
}

TEST(Array, PopGivesDefaultWhenEmpty) {
    array<int> numbers{4, 5};
    EXPECT_EQ(numbers.pop(), 5);
    EXPECT_EQ(numbers.pop(), 4);
    EXPECT_EQ(numbers.pop(), 0);

    array<tool::handle<counted>> handles;
    EXPECT_TRUE(handles.pop().is_null());
    tool::handle<counted> one(new counted(1));
    handles.push(one);
    // Two holders: the test's handle and the array's element.
    EXPECT_EQ(one->ref_count(), 2);
    tool::handle<counted> popped = handles.pop();
    EXPECT_EQ(popped, one);
    // The reference moved from the array to popped. Had the array kept its own, the count would be
    // 3.
    EXPECT_EQ(one->ref_count(), 2);
    EXPECT_EQ(handles.size(), 0);
}

TEST(Array, Accessors) {
    array<int> empty;
    EXPECT_EQ(empty.head(), nullptr);
    EXPECT_EQ(empty.index_of(1), -1);
    EXPECT_EQ(empty.get(0), 0);
    // Outside the array, get returns the second argument, or the default element if there is none.
    EXPECT_EQ(empty.get(-1, 77), 77);
    tool::array_run<const int> none = static_cast<const array<int>&>(empty).run();
    EXPECT_EQ(none.start, nullptr);
    EXPECT_EQ(none.length, 0);

    array<int> a{3, 1, 4, 1};
    EXPECT_EQ(a.last(), 1);
    EXPECT_EQ(*a.head(), 3);
    EXPECT_EQ(a.index_of(1), 1);
    EXPECT_EQ(a.index_of(5), -1);
    EXPECT_EQ(a.get(2, 77), 4);
    EXPECT_EQ(a.get(4, 77), 77);
    EXPECT_EQ(a.run().start, a.head());
    EXPECT_EQ(a.run().length, 4);
    a.set_size(0);
    EXPECT_EQ(a.head(), nullptr); // a block without elements still reads as empty

    array<std::string> words{"x"};
    // get returns a reference, so it needs an object that outlives the call; the addresses show it
    // is the shared default element and not a temporary.
    EXPECT_EQ(&words.get(5), &array<std::string>::default_element());
    EXPECT_EQ(words.get(5), "");
}

TEST(Array, AssignSwapReverseClear) {
    array<std::string> a{"a", "b", "c"};
    array<std::string> b{"z"};
    b = a;
    // Changing a after the assignment must not reach b, which has its own copies.
    a[0] = "changed";
    EXPECT_EQ(b.size(), 3);
    EXPECT_EQ(b[0], "a");
    const array<std::string>& same = b;
    // same refers to b itself. Destroying the old elements before copying would lose the source.
    b = same;
    EXPECT_EQ(b.size(), 3);

    a.swap(b);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(b[0], "changed");

    // Empty, single, even and odd lengths; with an odd length the middle element stays in place.
    struct reverse_case {
        std::vector<int> input, expected;
    } cases[] = {{{}, {}}, {{1}, {1}}, {{1, 2}, {2, 1}}, {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}}};
    for (const reverse_case& c : cases) {
        array<int> r(c.input.data(), int(c.input.size()));
        r.reverse();
        EXPECT_EQ(contents(r), c.expected);
    }

    a.clear();
    EXPECT_EQ(a.size(), 0);
    // clear gives the block back, whereas set_size(0) keeps it.
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.begin(), nullptr);
}

TEST(Array, ElementsOfTheArrayItselfAreSafeToAdd) {
    array<std::string> words{"one", "two", "three", "four"}; // full: the next push grows
    ASSERT_EQ(words.capacity(), 4);
    // The argument lies in the block that this push replaces.
    words.push(words[0]);
    // There is room for a sixth element, so the others shift within the block. After the shift,
    // index 4 holds "four", so the value must be taken before.
    words.insert(0, words[4]);
    // The source is the whole array, and its block is full at 6, so the old block must stay
    // readable until the copy is done.
    words.append(words.head(), words.size());
    ASSERT_EQ(words.size(), 12);
    EXPECT_EQ(words[0], "one");
    EXPECT_EQ(words[5], "one");
    EXPECT_EQ(words[6], "one");
    EXPECT_EQ(words[11], "one");
    // The source is elements 1 to 3, on both sides of the insertion point. The inserted run must
    // still be "one", "two", "three", as it was before anything moved.
    words.insert(2, words.head() + 1, 3);
    EXPECT_EQ(words.size(), 15);
    EXPECT_EQ(words[2], "one");
    EXPECT_EQ(words[4], "three");
}

TEST(Array, HandlesKeepExactCountsWhileMoving) {
    tool::handle<counted> objects[] = {new counted(0), new counted(1), new counted(2)};
    {
        array<tool::handle<counted>> list;
        for (auto& h : objects)
            list.push(h);
        for (int i = 0; i < 6; ++i) // several reallocations
            list.insert(1, objects[2]);
        // One from the test's own array, one from the push and six from the inserts. A move that
        // copied a handle without releasing the old one would show a higher count.
        EXPECT_EQ(objects[2]->ref_count(), 8);
        list.remove(1, 6);
        EXPECT_EQ(objects[2]->ref_count(), 2);
        list.reverse();
        EXPECT_EQ(list[0]->id, 2);
        // After the reverse the list holds 2, 1, 0; removing the middle one drops its reference at
        // once, leaving the test's own.
        EXPECT_TRUE(list.remove_value(objects[1]));
        EXPECT_EQ(objects[1]->ref_count(), 1);
        for (auto& h : objects)
            EXPECT_LE(h->ref_count(), 2);
    }
    // The list has gone out of scope, so only the handles in objects are left.
    for (auto& h : objects)
        EXPECT_EQ(h->ref_count(), 1);
}

TEST(Array, RefusesSizesPastTheLimit) {
    array<int> a{1, 2, 3};
    // The limit is in bytes: a block's elements plus 8 must fit in a signed 32-bit count, which
    // for 4-byte elements allows 536870909.
    EXPECT_EQ(array<int>::max_capacity(), int((0x7FFFFFFF - 8) / 4));
    EXPECT_THROW(a.set_size(INT_MAX), std::bad_alloc);
    EXPECT_THROW(a.set_size(array<int>::max_capacity() + 1), std::bad_alloc);
    // Adding the count to the size 3 would overflow an int, so the check has to come before the
    // sum. It must also come before any copying, since the source has only 3 elements.
    EXPECT_THROW(a.append(a.head(), INT_MAX - 1), std::bad_alloc);
    EXPECT_THROW(a.insert(1, a.head(), INT_MAX), std::bad_alloc);
    // A refused call leaves both elements and capacity as they were.
    EXPECT_EQ(contents(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.capacity(), 4);

    struct megabyte {
        char bytes[1 << 20];
    };
    array<megabyte> big;
    // 2147483639 bytes divided by 1048576 is a little under 2048, so 2047 whole elements fit.
    EXPECT_EQ(array<megabyte>::max_capacity(), 2047);
    EXPECT_THROW(big.set_size(2048), std::bad_alloc);
    EXPECT_EQ(big.capacity(), 0);
}

TEST(Array, EnsureBlockGivesAnEmptyZeroedText) {
    array<char16_t> text;
    // The size stays 0 but there is now a block whose first unit is zero, so begin() can be read
    // as an empty terminated text. A second call keeps that block.
    text.ensure_block();
    EXPECT_EQ(text.size(), 0);
    EXPECT_EQ(text.capacity(), 4);
    ASSERT_NE(text.begin(), nullptr);
    EXPECT_EQ(text.begin()[0], 0);
    const char16_t* block = text.begin();
    text.ensure_block();
    EXPECT_EQ(text.begin(), block);
}

// A storage that checks every block comes back once, told the size it was taken with.
struct checked_storage {
    // Maps each block still out to the size it was taken with. The storage has only static
    // functions, so every array using it shares this map.
    static std::map<void*, size_t>& live() {
        static std::map<void*, size_t> blocks;
        return blocks;
    }
    static int mismatches;
    static void* allocate(size_t bytes) {
        void* block = tool::allocate_block(bytes);
        live()[block] = bytes;
        return block;
    }
    // Never grows in place, so a pointer kept into the old block goes stale each time. A null
    // block is a plain allocation; otherwise the smaller of both sizes is copied and the old block
    // goes through the same check as any other.
    static void* reallocate(void* block, size_t old_bytes, size_t new_bytes) {
        void* fresh = allocate(new_bytes);
        if (block) {
            std::memcpy(fresh, block, std::min(old_bytes, new_bytes));
            release(block, old_bytes);
        }
        return fresh;
    }
    static void release(void* block, size_t bytes) noexcept {
        auto found = live().find(block);
        // An unknown block, a second release or a wrong size is counted here, and the test reads
        // the count at the end.
        if (found == live().end() || found->second != bytes) {
            ++mismatches;
        } else {
            live().erase(found);
        }
        tool::free_block(block);
    }
};
int checked_storage::mismatches = 0;

TEST(Array, OwnStorageGetsEveryBlockBackWithItsSize) {
    checked_storage::mismatches = 0;
    // The live count is compared with its value at the start, so the check does not rely on it
    // being zero.
    int tracked_before = tracked::live;
    {
        array<int, checked_storage> units; // plain kind: grown by reallocate
        for (int i = 0; i < 100; ++i)
            units.push(i);
        units.insert(3, 7);
        units.set_size(250);
        array<int, checked_storage> copy(units);
        array<int> other;
        // Appends from an array with another storage type; the elements are copied into a block of
        // other's own storage.
        other.append(copy);
        EXPECT_EQ(other.size(), 250);
        // The 7 inserted at index 3 pushed the old 3 to index 4.
        EXPECT_EQ(other[4], 3);

        array<tracked, checked_storage> objects; // class kind: moved to a fresh block
        for (int i = 0; i < 40; ++i)
            objects.push(tracked(i));
        objects.remove(0);
        // The elements go to moved and come back with the swap: 40 less the removed first one
        // makes 39, starting at 1.
        array<tracked, checked_storage> moved(std::move(objects));
        moved.swap(objects);
        EXPECT_EQ(objects.size(), 39);
        EXPECT_EQ(objects[0].value, 1);
        units.clear();
        EXPECT_EQ(units.capacity(), 0);
    }
    // Read after the inner scope, so the blocks released by the arrays' destructors are checked
    // too.
    EXPECT_EQ(checked_storage::mismatches, 0);
    EXPECT_TRUE(checked_storage::live().empty());
    EXPECT_EQ(tracked::live, tracked_before);
}

} // namespace
