// Parsing a 20 MB document into a tree, beside gumbo's parse of the same bytes: bytes per
// second, and the heap the finished tree holds (malloc's in-use bytes after the parse, less
// those before), as "tree_MB".
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include "support/html_sample.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <malloc.h>

#include <string>

namespace {

using bench_support::html_sample_document;

size_t heap_in_use() {
    return mallinfo2().uordblks;
}

void html_parse_vantle(benchmark::State& state) {
    html::init_element_definitions();
    const std::string& text = html_sample_document();
    double held = 0;
    for (auto _ : state) {
        size_t before = heap_in_use();
        tool::handle<html::document> doc(new html::document("file:///bench.htm"));
        {
            html::element_stack stack(doc.ptr());
            html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text.data()),
                                       int(text.size()), true);
            builder.parse();
        }
        held = double(heap_in_use() - before) / (1 << 20);
        benchmark::DoNotOptimize(doc.ptr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["tree_MB"] = held;
}

void html_parse_gumbo(benchmark::State& state) {
    const std::string& text = html_sample_document();
    double held = 0;
    for (auto _ : state) {
        size_t before = heap_in_use();
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
        held = double(heap_in_use() - before) / (1 << 20);
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["tree_MB"] = held;
}

BENCHMARK(html_parse_vantle)->Name("html_parse/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(html_parse_gumbo)->Name("html_parse/gumbo")->Unit(benchmark::kMillisecond);

} // namespace
