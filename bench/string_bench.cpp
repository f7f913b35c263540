// tool::ustring beside std::u16string: appending unit by unit (one string, and two in turn) and
// in runs, and hashing. Each checks the length and the last unit of what it built, and the hash
// against the string hash's rule.
#include "core/tool_string.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// The two overloads let built_right measure either string type through the same call.
int length_of(const tool::ustring& s) {
    return s.length();
}
int length_of(const std::u16string& s) {
    return int(s.size());
}

// Whether a string built by the benchmarks has n units, the last being the expected one.
template <class S>
bool built_right(benchmark::State& state, const S& s, int n, char16_t last) {
    // Testing n == 0 first keeps an empty string from being indexed at -1.
    if (length_of(s) == n && (n == 0 || s[n - 1] == last)) return true;
    // This only marks the run as failed; the callers return on false to leave their timed loops.
    // The message gives the length even when it was the last unit that differed.
    state.SkipWithError(("built " + std::to_string(length_of(s)) + " units").c_str());
    return false;
}

constexpr char16_t run_units[] = u"0123456789abcdef";
// The terminating null of run_units is not counted, so each run ends in 'f'.
constexpr int run_length = 16;

void append_units_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        // The string starts empty in each iteration, so the time includes all its growth and its
        // release.
        tool::ustring s;
        for (int i = 0; i < n; ++i)
            s += char16_t(u'a' + i % 26);
        benchmark::DoNotOptimize(s.c_str());
        // The letters repeat every 26 units: for n = 100 the last index is 99, and 99 % 26 = 21
        // gives 'v'.
        if (!built_right(state, s, n, char16_t(u'a' + (n - 1) % 26))) return;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void append_units_std(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < n; ++i)
            s += char16_t(u'a' + i % 26);
        benchmark::DoNotOptimize(s.data());
        if (!built_right(state, s, n, char16_t(u'a' + (n - 1) % 26))) return;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void append_runs_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        tool::ustring s;
        // Whole runs are appended, so n must be a multiple of 16 for the length check to pass.
        // 1024 takes 64 appends, while 1000 would build 1008 units and fail.
        for (int i = 0; i < n; i += run_length)
            s.append(run_units, run_length);
        benchmark::DoNotOptimize(s.c_str());
        if (!built_right(state, s, n, u'f')) return;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void append_runs_std(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::u16string s;
        // The count is passed explicitly, so neither side spends time searching for a terminator.
        for (int i = 0; i < n; i += run_length)
            s.append(run_units, run_length);
        benchmark::DoNotOptimize(s.data());
        if (!built_right(state, s, n, u'f')) return;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Two strings grown unit by unit in turn, so that neither block lies at the end of the heap
// where the allocator could always extend it for free.
void append_two_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        tool::ustring s, t;
        for (int i = 0; i < n; ++i) {
            // Lower case goes to one string and upper case to the other, so units that landed in
            // the wrong string would show in the check: for n = 1000 they end in 'l' and 'L'.
            s += char16_t(u'a' + i % 26);
            t += char16_t(u'A' + i % 26);
        }
        benchmark::DoNotOptimize(s.c_str());
        benchmark::DoNotOptimize(t.c_str());
        if (!built_right(state, s, n, char16_t(u'a' + (n - 1) % 26)) ||
            !built_right(state, t, n, char16_t(u'A' + (n - 1) % 26)))
            return;
    }
    // Each iteration appends n units to both strings, hence the factor of two.
    state.SetItemsProcessed(state.iterations() * n * 2);
}

void append_two_std(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::u16string s, t;
        for (int i = 0; i < n; ++i) {
            s += char16_t(u'a' + i % 26);
            t += char16_t(u'A' + i % 26);
        }
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(t.data());
        if (!built_right(state, s, n, char16_t(u'a' + (n - 1) % 26)) ||
            !built_right(state, t, n, char16_t(u'A' + (n - 1) % 26)))
            return;
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}

// Every 13th unit, from index 0, is raised by 0x400, so the text does not fit in single bytes: it
// starts 0x441, 0x48. No unit is ever zero, which matters because rule_hash stops at a zero.
std::u16string sample_text(int n) {
    std::u16string text;
    for (int i = 0; i < n; ++i)
        text += char16_t(u'A' + (i * 7) % 50 + (i % 13 == 0 ? 0x400 : 0));
    return text;
}

// The string hash's rule, unit by unit.
uint32_t rule_hash(const std::u16string& text) {
    uint32_t h = 0;
    for (char16_t c : text) {
        if (c == 0) break;
        // For the first two sample units h becomes 0x441, then 0x4410 + 0x48 = 0x4458.
        h = (h << 4) + c;
        // The top four bits are folded into bits 4 to 7 and then cleared. That keeps h below 2^28
        // after each unit, so the next shift by four pushes nothing out.
        uint32_t g = h & 0xF0000000u;
        if (g) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

void hash_vantle(benchmark::State& state) {
    const std::u16string text = sample_text(int(state.range(0)));
    const tool::ustring s(text.data(), int(text.size()));
    uint32_t h = 0;
    for (auto _ : state) {
        h = s.hash();
        benchmark::DoNotOptimize(h);
    }
    // The expected value is computed after the loop, outside the timing, from the same text that
    // filled the string.
    if (h != rule_hash(text)) state.SkipWithError("the hash breaks its rule");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void hash_std(benchmark::State& state) {
    const std::u16string s = sample_text(int(state.range(0)));
    const std::hash<std::u16string> hasher;
    size_t h = 0;
    for (auto _ : state) {
        h = hasher(s);
        benchmark::DoNotOptimize(h);
    }
    // The standard does not fix the values of std::hash, so there is no rule to compare with.
    // Instead an equal copy must give the same hash.
    if (h != hasher(std::u16string(s))) state.SkipWithError("the hash is not stable");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(append_units_vantle)->Name("ustring_append/vantle")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(append_units_std)->Name("ustring_append/std_u16string")->Arg(100)->Arg(1000)->Arg(10000);
// Both lengths are multiples of run_length, as the run benchmarks need.
BENCHMARK(append_runs_vantle)->Name("ustring_append_runs/vantle")->Arg(1024)->Arg(65536);
BENCHMARK(append_runs_std)->Name("ustring_append_runs/std_u16string")->Arg(1024)->Arg(65536);
BENCHMARK(append_two_vantle)->Name("ustring_append_two/vantle")->Arg(1000)->Arg(10000);
BENCHMARK(append_two_std)->Name("ustring_append_two/std_u16string")->Arg(1000)->Arg(10000);
// The argument is the text length in units, so the items per second are units hashed.
BENCHMARK(hash_vantle)->Name("ustring_hash/vantle")->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(hash_std)->Name("ustring_hash/std_u16string")->Arg(16)->Arg(1024)->Arg(65536);
