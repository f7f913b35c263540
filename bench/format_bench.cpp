// The engine's UTF-16 printf formatter beside the C library's snprintf on the same format
// in 8-bit text: integers, a string, a fixed-point number and hexadecimal. The engine's text is
// checked against snprintf's now and then.
#include "core/tool_format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

const char* const names[] = {"width", "height", "margin-left", "border-top-color"};

void printf_mixed_vantle(benchmark::State& state) {
    char16_t buffer[256];
    const char16_t* wide_names[] = {u"width", u"height", u"margin-left", u"border-top-color"};
    int i = 0;
    for (auto _ : state) {
        size_t n = tool::format_to_wchars(buffer, 256, u"%s: %d px, %8.3f em, #%06x (%5d)",
                                          wide_names[i & 3], i, i * 0.37, i * 2654435761u, -i);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
        if ((i & 1023) == 0) {
            char expected[256];
            int length =
                std::snprintf(expected, sizeof expected, "%s: %d px, %8.3f em, #%06x (%5d)",
                              names[i & 3], i, i * 0.37, i * 2654435761u, -i);
            if (n != size_t(length) || !std::equal(expected, expected + length, buffer)) {
                state.SkipWithError("the text differs from snprintf's");
                return;
            }
        }
        ++i;
    }
}
BENCHMARK(printf_mixed_vantle)->Name("printf_mixed/vantle");

void printf_mixed_snprintf(benchmark::State& state) {
    char buffer[256];
    int i = 0;
    for (auto _ : state) {
        int n = std::snprintf(buffer, sizeof buffer, "%s: %d px, %8.3f em, #%06x (%5d)",
                              names[i & 3], i, i * 0.37, i * 2654435761u, -i);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
        ++i;
    }
}
BENCHMARK(printf_mixed_snprintf)->Name("printf_mixed/snprintf");

} // namespace
