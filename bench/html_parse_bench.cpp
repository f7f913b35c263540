// Parsing a 20 MB document into a tree, beside gumbo's parse of the same bytes: bytes per
// second, and the heap the finished tree holds (malloc's in-use bytes after the parse, less
// those before), as "tree_MB".
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <malloc.h>

#include <string>

namespace {

const char sample[] =
    "<div class=\"section\" id=s1><h2>Caf&eacute; &amp; r&eacute;sum&eacute;</h2>\n"
    "<p style='color:#333; margin:0 4px'>Lorem ipsum dolor sit amet, <b>consectetur</b> "
    "adipiscing elit, sed do <a href=\"http://example.com/a?b=1&amp;c=2\">eiusmod</a> tempor "
    "incididunt ut labore et dolore magna aliqua &#8212; &#x263A; &nbsp;done.</p>\n"
    "<!-- a comment with <tags> inside -->\n"
    "<ul><li>one<li>two<li><input type=checkbox checked name=x value=1></ul>\n"
    "<table border=1 cellpadding=2><tr><td>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"
    "</td><td>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</td></tr></table>\n"
    "<pre>  keep   these\n  spaces  </pre><br/><img src=pic.png alt=\"a picture\" width=10>\n"
    "</div>\n";

const std::string& document_text() {
    static const std::string text = [] {
        std::string s;
        const size_t target = 20u << 20;
        while (s.size() < target) s += sample;
        return s;
    }();
    return text;
}

size_t heap_in_use() {
    return mallinfo2().uordblks;
}

void html_parse_vantle(benchmark::State& state) {
    html::init_element_definitions();
    const std::string& text = document_text();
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
    const std::string& text = document_text();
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
