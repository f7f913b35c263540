// Hashed containers: the integer hash, bucketed tables, chained dictionaries and the pool.
#include "core/tool_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// String keys for the tests, hashed with FNV-1a.
struct fnv_traits {
    // Bytes are read as unsigned char, so values above 0x7F are not sign-extended before the
    // exclusive or. The multiplication wraps modulo 2^32, which the unsigned type guarantees.
    static uint32_t hash(const std::string& s) {
        uint32_t h = 2166136261u;
        for (unsigned char c : s)
            h = (h ^ c) * 16777619u;
        return h;
    }
    // Mixes whole 16-bit units instead of their separate bytes. ASCII text therefore hashes the
    // same here as in the byte version.
    static uint32_t hash(const std::u16string& s) {
        uint32_t h = 2166136261u;
        for (char16_t c : s)
            h = (h ^ c) * 16777619u;
        return h;
    }
    template <class K>
    static bool equal(const K& a, const K& b) {
        return a == b;
    }
};

// Every key lands in one bucket with one hash, so only key equality tells keys apart.
struct colliding_traits {
    static uint32_t hash(const std::string&) { return 7; }
    static bool equal(const std::string& a, const std::string& b) { return a == b; }
};

} // namespace

// A key type of another namespace plugs in through its own hash_of and operator==.
namespace other {
struct name {
    std::string text;
    bool operator==(const name& o) const { return text == o.text; }
};
// Must stay in the namespace of its argument: argument-dependent lookup finds it there, so a table
// of this key needs no traits type.
inline uint32_t hash_of(const name& n) {
    return fnv_traits::hash(n.text);
}
} // namespace other

namespace {

using tool::lookup;

TEST(HashUint, MatchesTheMixingFormula) {
    const struct {
        uint32_t key, hash;
    } cases[] = {
        {0, 0xac85e9bd},          {1, 0x9d1ca0ca},          {2, 0x8eb3ebd8},
        {36, 0x40ea0e89},         {12345, 0x13aadc5f},      {0x7FFFFFFF, 0x88dd4425},
        {0x80000000, 0x5642f4de}, {0xFFFFFFFF, 0xee985707},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool::hash_uint(c.key), c.hash) << c.key;
        // The cast makes the last two keys negative, and they must hash by their bit pattern
        // exactly as the unsigned keys do.
        EXPECT_EQ(tool::hash_of(int32_t(c.key)), c.hash) << c.key;
    }
}

TEST(HashTable, LooksUpWithAndWithoutCreate) {
    tool::hash_table<int, std::string> table;
    EXPECT_EQ(table.bucket_count(), 36u);
    EXPECT_EQ(table.index_of(5), -1);
    // Find is the default mode, so this repeats the call above. Neither may insert, which the size
    // of 0 confirms.
    EXPECT_EQ(table.index_of(5, lookup::find), -1);
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(table.index_of(5, lookup::create), 0);
    // Indexes are given in insertion order, so a new key receives the size the table had before
    // it. Asking for 5 again returns its old index and adds nothing.
    EXPECT_EQ(table.index_of(-3, lookup::create), 1);
    EXPECT_EQ(table.index_of(5, lookup::create), 0);
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(1), ""); // created with a default value

    // Setting an existing key replaces its value and keeps its index 1, while the new key 8 is
    // appended at 2.
    EXPECT_EQ(table.set(-3, "minus three"), 1);
    EXPECT_EQ(table.set(8, "eight"), 2);
    std::string found;
    EXPECT_TRUE(table.find(-3, found));
    EXPECT_EQ(found, "minus three");
    // A miss returns false and leaves the output as it was, so the earlier text is still there.
    EXPECT_FALSE(table.find(4, found));
    EXPECT_EQ(found, "minus three");

    table.clear();
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(table.index_of(5), -1);
    // Clearing restarts the numbering: 8 was at index 2 and now gets 0.
    EXPECT_EQ(table.index_of(8, lookup::create), 0);
}

TEST(HashTable, NeverRehashesAndFindsEveryKey) {
    // One bucket puts all 1000 entries into a single chain. With 36, which is not a power of two,
    // the bucket must come from a remainder and not from a bit mask.
    const unsigned bucket_counts[] = {36, 32, 128, 1};
    for (unsigned buckets : bucket_counts) {
        tool::hash_table<std::string, int, fnv_traits> table(buckets);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(table.set("key" + std::to_string(i), i * 2), i);
        EXPECT_EQ(table.bucket_count(), buckets);
        int entries = 0;
        for (unsigned b = 0; b < buckets; ++b) {
            for (const auto& e : table.bucket(b)) {
                // An entry stores its full hash, and that hash modulo the bucket count names its
                // bucket. Counting the entries over all buckets then shows that none was lost or
                // linked twice.
                EXPECT_EQ(e.hash % buckets, b);
                EXPECT_EQ(e.hash, fnv_traits::hash(e.key));
                ++entries;
            }
        }
        EXPECT_EQ(entries, 1000);
        for (int i = 0; i < 1000; ++i) {
            // Stored values are never negative, so -1 cannot be mistaken for a result.
            int value = -1;
            EXPECT_TRUE(table.find("key" + std::to_string(i), value));
            EXPECT_EQ(value, i * 2);
        }
        EXPECT_EQ(table.index_of("key1000"), -1);
    }
}

TEST(HashTable, CollidingKeysAreToldApartByEquality) {
    tool::hash_table<std::string, int, colliding_traits> table;
    const char* keys[] = {"alpha", "beta", "", "alphA"};
    // Returning i for each key shows that none was taken for an earlier one, although the hashes
    // are equal. The empty string and the spelling that differs in one letter's case are keys of
    // their own.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.set(keys[i], 10 + i), i);
    // The constant hash 7 modulo the default 36 buckets is 7.
    EXPECT_EQ(table.bucket(7).size(), 4);
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        EXPECT_TRUE(table.find(keys[i], value)) << keys[i];
        EXPECT_EQ(value, 10 + i) << keys[i];
    }
    EXPECT_EQ(table.index_of("gamma"), -1);

    // Integer keys of one bucket but different hashes.
    tool::hash_table<int, int> numbers;
    int first = 0, second = 1;
    // Looks for the smallest positive key that shares the bucket of key 0. The 36 must match the
    // table's default bucket count, otherwise the two keys need not meet in one chain.
    while (tool::hash_uint(second) % 36 != tool::hash_uint(first) % 36)
        ++second;
    numbers.set(first, 1);
    numbers.set(second, 2);
    int value = 0;
    // Both keys are looked up, so whichever comes first in the chain, one search has to pass over
    // the other entry.
    EXPECT_TRUE(numbers.find(second, value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(numbers.find(first, value));
    EXPECT_EQ(value, 1);
}

TEST(HashTable, KeyTypesPlugInThroughHashOf) {
    tool::hash_table<other::name, int> table;
    table.set(other::name{"x"}, 1);
    table.set(other::name{"y"}, 2);
    int value = 0;
    EXPECT_TRUE(table.find(other::name{"y"}, value));
    EXPECT_EQ(value, 2);
    // The argument is the full hash, not an index below 36, so bucket reduces it itself. A size of
    // 1 also shows that the other key went elsewhere.
    EXPECT_EQ(table.bucket(fnv_traits::hash("y")).size(), 1);
}

// Keys {"a", "b", "c"} in a dictionary of one bucket chain or of many.
class DictionaryRemoval : public ::testing::TestWithParam<unsigned> {};

TEST_P(DictionaryRemoval, KeepsOrderAndFindability) {
    // The rows remove the first, a middle and the last entry. In a single bucket the three share
    // one chain, so its links must be repaired as well as the positions closed up.
    const struct {
        const char* removed;
        std::vector<std::string> left;
    } cases[] = {
        {"a", {"b", "c"}},
        {"b", {"a", "c"}},
        {"c", {"a", "b"}},
    };
    for (const auto& c : cases) {
        tool::dictionary<std::string, int, fnv_traits> map(GetParam());
        map.set("a", 1);
        map.set("b", 2);
        map.set("c", 3);
        EXPECT_TRUE(map.remove(c.removed));
        // The second removal finds nothing and reports false, and the size below must have dropped
        // by just one.
        EXPECT_FALSE(map.remove(c.removed));
        ASSERT_EQ(map.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(map.key(i), c.left[i]) << "removed " << c.removed;
            // key reads by position while index_of searches by hash, and both must agree after
            // entries move down. Removing "a" takes "b" from index 1 to 0.
            EXPECT_EQ(map.index_of(c.left[i]), i) << "removed " << c.removed;
            int value = 0;
            EXPECT_TRUE(map.get(c.left[i], value));
            // The values follow the letters, so "b" gives 1 + 1 = 2 and shows that the value moved
            // together with its key.
            EXPECT_EQ(value, c.left[i][0] - 'a' + 1);
        }
        EXPECT_EQ(map.index_of(c.removed), -1);
        EXPECT_EQ(map.index_of(c.removed, lookup::create), 2); // comes back at the end
    }
}

// Each test of the suite runs once per bucket count; 1 forces every key into the same chain.
INSTANTIATE_TEST_SUITE_P(Buckets, DictionaryRemoval, ::testing::Values(1u, 8u, 36u));

TEST(Dictionary, FindOrAddKeepsInsertionOrder) {
    tool::dictionary<int, std::string> map(8);
    EXPECT_EQ(map.index_of(9), -1);
    EXPECT_EQ(map.index_of(9, lookup::find), -1);
    // The repeated 9 returns its first index 0 and uses up no number, so 42 gets 4 and the size
    // ends at 5.
    const int keys[] = {9, -1, 100, 0, 9, 42};
    const int indexes[] = {0, 1, 2, 3, 0, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(map.index_of(keys[i], lookup::create), indexes[i]);
    EXPECT_EQ(map.size(), 5);
    EXPECT_EQ(map.value(2), "");
    EXPECT_EQ(map.set(100, "hundred"), 2);
    EXPECT_EQ(map.key(2), 100);
    EXPECT_EQ(map.value(2), "hundred");
    std::string out = "unchanged";
    EXPECT_FALSE(map.get(7, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(map.bucket_count(), 8u);
}

TEST(Dictionary, CopiesAreIndependent) {
    tool::dictionary<std::string, int, fnv_traits> map(8);
    for (int i = 0; i < 50; ++i)
        map.set(std::to_string(i), i);
    // Fifty keys over 8 buckets give shared chains. If the copy shared their entries with the
    // original, the removal and insertion below would show up in it.
    tool::dictionary<std::string, int, fnv_traits> copy(map);
    map.remove("0");
    map.set("new", -1);
    ASSERT_EQ(copy.size(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(copy.index_of(std::to_string(i)), i);
        EXPECT_EQ(copy.value(i), i);
    }
    EXPECT_EQ(copy.index_of("new"), -1);
    copy = map;
    // The original held 49 entries after losing "0", so "new" went in at index 49 and "1" moved
    // down to 0. Assignment must replace the copy's old contents and lookups with these.
    EXPECT_EQ(copy.index_of("new"), 49);
    EXPECT_EQ(copy.index_of("1"), 0);
    copy.clear();
    EXPECT_EQ(copy.size(), 0);
    EXPECT_EQ(copy.index_of("1"), -1);
}

TEST(OrderedSet, PositionsServeAsIds) {
    tool::ordered_set<std::string, fnv_traits> names;
    EXPECT_EQ(names.index_of("div", lookup::create), 0);
    EXPECT_EQ(names.index_of("span", lookup::create), 1);
    EXPECT_EQ(names.index_of("p", lookup::create), 2);
    EXPECT_EQ(names.index_of("div", lookup::create), 0);
    EXPECT_EQ(names.key(1), "span");
    // Removing an entry moves the later ones down, so "span" goes from 1 to 0 and "p" from 2 to 1.
    // A position is therefore valid as an id until an earlier key is removed.
    EXPECT_TRUE(names.remove("div"));
    EXPECT_EQ(names.index_of("p"), 1);
    EXPECT_EQ(names.key(0), "span");
}

TEST(Pool, IndicesAreStable) {
    tool::pool<std::u16string, fnv_traits> strings;
    EXPECT_EQ(strings.intern(u"one"), 0);
    EXPECT_EQ(strings.intern(u"two"), 1);
    EXPECT_EQ(strings.intern(u"one"), 0);
    // The suffixes run from 65 to 264, past what one byte can hold, and stay distinct. They take
    // indexes 2 to 201.
    for (int i = 0; i < 200; ++i)
        strings.intern(u"s" + std::u16string(1, char16_t(u'A' + i)));
    EXPECT_EQ(strings.intern(u"two"), 1);
    EXPECT_EQ(strings.get(1), u"two");
    EXPECT_EQ(strings.get(201), u"s" + std::u16string(1, char16_t(u'A' + 199)));
    // An index past the end or below zero gives an empty string, and neither call adds an entry.
    EXPECT_EQ(strings.get(202), u"");
    EXPECT_EQ(strings.get(-1), u"");
    EXPECT_EQ(strings.size(), 202);
}

TEST(Pool, ConcurrentInterningGivesOneIndexPerKey) {
    constexpr int thread_count = 8, key_count = 300;
    tool::pool<std::u16string, fnv_traits> strings;
    // Holds the index that a thread got for a key: -1 means not yet asked, -2 that two rounds
    // disagreed. A thread writes to its own row, and the rows are sized before the threads start,
    // so this table needs no lock.
    std::vector<std::vector<int>> seen(thread_count, std::vector<int>(key_count, -1));
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it while earlier threads
    // run.
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (int i = 0; i < key_count; ++i) {
                    // 7 and 300 share no factor, so a round visits each key once. Thread 0 begins
                    // 0, 7, 14 and thread 1 begins 37, 44, 51.
                    int k = (i * 7 + t * 37) % key_count; // each thread in its own order
                    int index = strings.intern(u"key" + std::u16string(1, char16_t(0x100 + k)));
                    if (seen[t][k] == -1)
                        seen[t][k] = index;
                    else if (seen[t][k] != index)
                        seen[t][k] = -2;
                }
        });
    // Joining comes before any reading of the results: it makes the threads' writes visible here.
    for (std::thread& t : threads)
        t.join();
    // Two threads adding the same key at once would push the size above 300.
    ASSERT_EQ(strings.size(), key_count);
    for (int k = 0; k < key_count; ++k) {
        int index = seen[0][k];
        // Rejects both markers, and the comparison below extends this to the other threads.
        ASSERT_GE(index, 0);
        for (int t = 1; t < thread_count; ++t)
            EXPECT_EQ(seen[t][k], index) << "key " << k << " thread " << t;
        EXPECT_EQ(strings.get(index), u"key" + std::u16string(1, char16_t(0x100 + k)));
    }
}

} // namespace
