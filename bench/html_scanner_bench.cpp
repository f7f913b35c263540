// Tokenizing a 20 MB document beside gumbo's tokenizer and tree builder, in bytes per second:
// the engine's scanner runs every token (tags with attributes, text with references, white
// space); gumbo parses the same bytes into its tree, the least it offers.
#include "dom/html_scanner.h"
#include "dom/html_tags.h"

#include "support/html_sample.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>

namespace {

using bench_support::html_sample_document;

void html_scan_vantle(benchmark::State& state) {
    html::init_element_definitions();
    const std::string& doc = html_sample_document();
    long tokens = 0;
    for (auto _ : state) {
        html::html_scanner s(reinterpret_cast<const uint8_t*>(doc.data()), int(doc.size()),
                             html::input_encoding::utf8);
        for (int kind; (kind = s.next_token()) != html::token_end;)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

void html_scan_gumbo(benchmark::State& state) {
    const std::string& doc = html_sample_document();
    for (auto _ : state) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, doc.data(), doc.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

BENCHMARK(html_scan_vantle)->Name("html_scan/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(html_scan_gumbo)->Name("html_scan/gumbo")->Unit(benchmark::kMillisecond);

} // namespace
