// Tokenizing real pages (the HTML manuals of python3.11-doc and cmake-doc, each file on its own
// and all of them as one text) in bytes per second. It has no peer: gumbo offers no tokenizer
// apart from its tree builder, so its whole parse would be no like measure. A scan whose count
// of start tags differs from the first scan's, or lies far from the start tags in the bytes,
// fails the run.
#include "dom/html_scanner.h"
#include "dom/html_tags.h"

#include "support/real_pages.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using bench_support::count_start_tags;
using bench_support::page_set;
using bench_support::real_pages;

// The start tags of one scan.
size_t scan(const std::string& text) {
    html::html_scanner s(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()),
                         html::input_encoding::utf8);
    size_t tags = 0;
    for (int kind; (kind = s.next_token()) != html::token_end;)
        if (kind == html::token_start_tag || kind == html::token_empty_tag) ++tags;
    return tags;
}

void scan_pages(benchmark::State& state, const std::string& package, bool concatenated) {
    html::init_element_definitions();
    const page_set& set = real_pages(package);
    if (set.pages.empty()) {
        state.SkipWithError(
            ("no HTML files of " + package + "; run tools/install-deps.sh --bench").c_str());
        return;
    }
    std::vector<const std::string*> texts;
    if (concatenated)
        texts.push_back(&set.concatenated);
    else
        for (const std::string& page : set.pages)
            texts.push_back(&page);

    std::vector<size_t> expected;
    size_t tags = 0, in_bytes = 0;
    for (const std::string* text : texts) {
        expected.push_back(scan(*text));
        tags += expected.back();
        in_bytes += count_start_tags(*text);
    }
    // Tags inside scripts and styles are raw text to a tree builder, not to the bare scanner,
    // so both counts are the same up to the "<" and letter forms the scanner reads otherwise.
    if (tags * 100 < in_bytes * 95 || tags > in_bytes) {
        state.SkipWithError(("start tags " + std::to_string(tags) + " of " +
                             std::to_string(in_bytes) + " in the bytes")
                                .c_str());
        return;
    }
    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) {
            size_t found = scan(*texts[i]);
            if (found != expected[i]) {
                state.SkipWithError(("start tags " + std::to_string(found) + ", expected " +
                                     std::to_string(expected[i]))
                                        .c_str());
                return;
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
    state.counters["start_tags"] = double(tags);
}

struct registration {
    registration() {
        for (const std::string& package : bench_support::page_packages())
            for (bool concatenated : {false, true})
                benchmark::RegisterBenchmark((std::string("html_scan_") +
                                              (concatenated ? "joined" : "files") + "/" + package +
                                              "/vantle")
                                                 .c_str(),
                                             scan_pages, package, concatenated)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(1);
    }
} registered;

} // namespace
