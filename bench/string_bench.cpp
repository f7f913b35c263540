// tool::ustring beside std::u16string: appending unit by unit (one string, and two in turn) and
// in runs, and hashing.
#include "core/tool_string.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

constexpr char16_t run_units[] = u"0123456789abcdef";
constexpr int run_length = 16;

void append_units_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        tool::ustring s;
        for (int i = 0; i < n; ++i)
            s += char16_t(u'a' + i % 26);
        benchmark::DoNotOptimize(s.c_str());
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
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void append_runs_vantle(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        tool::ustring s;
        for (int i = 0; i < n; i += run_length)
            s.append(run_units, run_length);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void append_runs_std(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < n; i += run_length)
            s.append(run_units, run_length);
        benchmark::DoNotOptimize(s.data());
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
            s += char16_t(u'a' + i % 26);
            t += char16_t(u'A' + i % 26);
        }
        benchmark::DoNotOptimize(s.c_str());
        benchmark::DoNotOptimize(t.c_str());
    }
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
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}

std::u16string sample_text(int n) {
    std::u16string text;
    for (int i = 0; i < n; ++i)
        text += char16_t(u'A' + (i * 7) % 50 + (i % 13 == 0 ? 0x400 : 0));
    return text;
}

void hash_vantle(benchmark::State& state) {
    const std::u16string text = sample_text(int(state.range(0)));
    const tool::ustring s(text.data(), int(text.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.hash());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void hash_std(benchmark::State& state) {
    const std::u16string s = sample_text(int(state.range(0)));
    const std::hash<std::u16string> hasher;
    for (auto _ : state)
        benchmark::DoNotOptimize(hasher(s));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(append_units_vantle)->Name("ustring_append/vantle")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(append_units_std)->Name("ustring_append/std_u16string")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(append_runs_vantle)->Name("ustring_append_runs/vantle")->Arg(1024)->Arg(65536);
BENCHMARK(append_runs_std)->Name("ustring_append_runs/std_u16string")->Arg(1024)->Arg(65536);
BENCHMARK(append_two_vantle)->Name("ustring_append_two/vantle")->Arg(1000)->Arg(10000);
BENCHMARK(append_two_std)->Name("ustring_append_two/std_u16string")->Arg(1000)->Arg(10000);
BENCHMARK(hash_vantle)->Name("ustring_hash/vantle")->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(hash_std)->Name("ustring_hash/std_u16string")->Arg(16)->Arg(1024)->Arg(65536);
