// Containers of the foundation beside the standard library's: array append and indexing
// against std::vector, hash-table insertion and look-up of string keys against unordered_map.
// Each checks the size or the sum it arrives at.
#include "core/tool_array.h"
#include "core/tool_hash.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// std::string keys hashed with FNV-1a stand in for the engine's own 8-bit string until that
// exists; the peer map uses the same hash so that the containers are what is compared.
uint32_t fnv1a(const std::string& s) {
    // The loop takes bytes as unsigned char, so values above 127 are not sign-extended into the
    // upper bits before the xor. An empty string yields the starting value, and "a" yields
    // 0xE40C292C.
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// The form in which tool::hash_table takes its hash and comparison; fnv_hasher wraps the same
// function for unordered_map.
struct fnv_traits {
    static uint32_t hash(const std::string& s) { return fnv1a(s); }
    static bool equal(const std::string& a, const std::string& b) { return a == b; }
};

struct fnv_hasher {
    size_t operator()(const std::string& s) const { return fnv1a(s); }
};

// Most string-keyed tables of the engine have 32 buckets.
constexpr unsigned string_table_buckets = 32;

// Keys share a ten-character prefix and differ in the number: attribute-0, attribute-7919,
// attribute-15838. All are distinct, so a table must end up with exactly n entries. The largest,
// 2047 * 7919 = 16,210,193, fits an int easily.
std::vector<std::string> make_keys(int n) {
    std::vector<std::string> keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i)
        keys.push_back("attribute-" + std::to_string(i * 7919));
    return keys;
}

void array_push_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        // Starts empty on each turn with no space reserved, so the cost of growing is measured
        // along with the appends. The vector version does the same.
        tool::array<int> a;
        for (int i = 0; i < n; ++i)
            a.push(i);
        benchmark::DoNotOptimize(a.head());
        // Checks the count and the last value. Reading a[n - 1] needs n to be at least 1; the
        // smallest registered is 16.
        if (a.size() != n || a[n - 1] != n - 1) {
            state.SkipWithError("the array lost elements");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void array_push_std_vector(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::vector<int> a;
        for (int i = 0; i < n; ++i)
            a.push_back(i);
        benchmark::DoNotOptimize(a.data());
        if (int(a.size()) != n || a[size_t(n - 1)] != n - 1) {
            state.SkipWithError("the vector lost elements");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void array_index_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    tool::array<int> a;
    // Sized and filled before the loop, so only reading is timed.
    a.set_size(n);
    for (int i = 0; i < n; ++i)
        a[i] = i;
    // Declared outside the loop so that the last turn's sum can be checked afterwards, with no
    // test inside the timing.
    long sum = 0;
    for (auto _ : state) {
        sum = 0;
        // The size is asked for at every step, as in the vector version, so both loops carry the
        // same kind of bound.
        for (int i = 0; i < a.size(); ++i)
            sum += a[i];
        benchmark::DoNotOptimize(sum);
    }
    // The values 0 to n - 1 add up to n(n - 1) / 2. For 100,000 that is 4,999,950,000, which does
    // not fit 32 bits, so one factor is widened to long before multiplying.
    if (sum != long(n) * (n - 1) / 2) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * n);
}

void array_index_std_vector(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<int> a(n);
    for (int i = 0; i < n; ++i)
        a[i] = i;
    long sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += a[i];
        benchmark::DoNotOptimize(sum);
    }
    if (sum != long(n) * (n - 1) / 2) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * n);
}

void hash_insert_vantle(benchmark::State& state) {
    // The strings are made before the loop; the timing covers hashing them and storing them, not
    // building them.
    const std::vector<std::string> keys = make_keys(int(state.range(0)));
    for (auto _ : state) {
        // With 2,048 keys there are 64 for each of the 32 buckets asked for, and with 32 keys just
        // one, so the registered sizes show how the table copes with load.
        tool::hash_table<std::string, int, fnv_traits> table(string_table_buckets);
        for (size_t i = 0; i < keys.size(); ++i)
            table.set(keys[i], int(i));
        benchmark::DoNotOptimize(table.size());
        // Since all keys differ, a smaller size means that two of them were taken for one.
        if (size_t(table.size()) != keys.size()) {
            state.SkipWithError("the table lost keys");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

void hash_insert_std_unordered_map(benchmark::State& state) {
    const std::vector<std::string> keys = make_keys(int(state.range(0)));
    for (auto _ : state) {
        // Left at its default bucket count, so the rehashing on the way to 2,048 keys falls into
        // the measured time.
        std::unordered_map<std::string, int, fnv_hasher> table;
        for (size_t i = 0; i < keys.size(); ++i)
            table[keys[i]] = int(i);
        benchmark::DoNotOptimize(table.size());
        if (table.size() != keys.size()) {
            state.SkipWithError("the table lost keys");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

void hash_lookup_vantle(benchmark::State& state) {
    const std::vector<std::string> keys = make_keys(int(state.range(0)));
    // Filled once, and only looked up in the loop, so every turn meets the same table.
    tool::hash_table<std::string, int, fnv_traits> table(string_table_buckets);
    for (size_t i = 0; i < keys.size(); ++i)
        table.set(keys[i], int(i));
    long sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const std::string& key : keys) {
            // find reports success and hands the value back through its second argument. A missed
            // key adds nothing, which leaves the sum short.
            int value = 0;
            if (table.find(key, value)) sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Each key's value is its index, so 32 keys must give 496 and 2,048 keys 2,096,128.
    if (sum != long(keys.size()) * long(keys.size() - 1) / 2) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

void hash_lookup_std_unordered_map(benchmark::State& state) {
    const std::vector<std::string> keys = make_keys(int(state.range(0)));
    std::unordered_map<std::string, int, fnv_hasher> table;
    for (size_t i = 0; i < keys.size(); ++i)
        table[keys[i]] = int(i);
    long sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const std::string& key : keys) {
            auto found = table.find(key);
            // The end iterator must not be dereferenced, so a missing key counts as 0, matching
            // the other table's loop.
            sum += found == table.end() ? 0 : found->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    if (sum != long(keys.size()) * long(keys.size() - 1) / 2) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

} // namespace

// Each pair is registered with the same sizes, which the functions read through state.range(0); a
// size added to one side needs adding to the other.
BENCHMARK(array_push_vantle)->Name("array_push/vantle")->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(array_push_std_vector)->Name("array_push/std_vector")->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK(array_index_vantle)->Name("array_index/vantle")->Arg(1000)->Arg(100000);
BENCHMARK(array_index_std_vector)->Name("array_index/std_vector")->Arg(1000)->Arg(100000);
BENCHMARK(hash_insert_vantle)->Name("hash_insert/vantle")->Arg(32)->Arg(256)->Arg(2048);
BENCHMARK(hash_insert_std_unordered_map)
    ->Name("hash_insert/std_unordered_map")
    ->Arg(32)
    ->Arg(256)
    ->Arg(2048);
// The three sizes are those of the insertion runs, so inserting and looking up can be compared at
// equal load.
BENCHMARK(hash_lookup_vantle)->Name("hash_lookup/vantle")->Arg(32)->Arg(256)->Arg(2048);
BENCHMARK(hash_lookup_std_unordered_map)
    ->Name("hash_lookup/std_unordered_map")
    ->Arg(32)
    ->Arg(256)
    ->Arg(2048);
