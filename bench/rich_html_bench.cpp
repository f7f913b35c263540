// The rich document's HTML import and its export in mode 0 over real pages (the HTML manuals of
// cmake-doc and python3.11-doc, each page on its own), beside libxml2's HTML parser
// (htmlReadMemory) and serialiser (htmlDocDumpMemory) over the same bytes. Each reports bytes
// per second; the ratio of the engine's time to the peer's is the figure to compare.
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_reader.h"
#include "richdoc/rich_html_writer.h"
#include "richdoc/rich_visitor.h"

#include "support/real_pages.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>

#include <string>
#include <vector>

namespace {

using bench_support::page_set;
using bench_support::real_pages;

// The reader is given a pointer into the page's own bytes, so the page must stay alive and
// unchanged until the import returns. The bytes are read as UTF-8, as on libxml2's side.
tool::handle<rubric::document> rich_import(const std::string& page) {
    tool::handle<rubric::document> doc(new rubric::document(nullptr, "file:///bench/page.html"));
    rich_html_reader reader(doc, reinterpret_cast<const uint8_t*>(page.data()), int(page.size()),
                            rich_input_encoding::utf8);
    // The import's result is dropped, so a failure does not stop the run; the caller gets the
    // document as it stands, perhaps without a root.
    static_cast<void>(import_html_document(reader, nullptr, nullptr));
    return doc;
}

size_t rich_export(rubric::document* doc) {
    // A document without a root counts as 0 bytes, and no writer is set up for it.
    if (!doc->root()) return 0;
    tool::array<uint8_t> out;
    html::ostream_buffer stream(out);
    rubric::html_writer writer(nullptr, stream);
    rubric::visitor v(doc);
    rubric::write_rich_html(writer, v, rubric::export_plain);
    return size_t(out.size());
}

// The options silence error and warning reports, which would otherwise be timed too, and forbid
// network access. The caller owns the returned tree and must release it with xmlFreeDoc.
htmlDocPtr xml_import(const std::string& page) {
    return htmlReadMemory(page.data(), int(page.size()), "page.html", "UTF-8",
                          HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
}

size_t xml_export(htmlDocPtr doc) {
    xmlChar* out = nullptr;
    int size = 0;
    htmlDocDumpMemory(doc, &out, &size);
    // libxml2 allocates the buffer, so its own xmlFree must release it; this is part of the timed
    // export. Only the size outlives it.
    xmlFree(out);
    return size_t(size);
}

// On null the state is already marked as skipped, and the caller must return before its timing
// loop. Otherwise the pointer refers to the set real_pages returned, not to a copy.
const page_set* pages_or_skip(benchmark::State& state, const std::string& package) {
    const page_set& set = real_pages(package);
    if (set.pages.empty()) {
        state.SkipWithError(("no pages of " + package + " (tools/install-deps.sh)").c_str());
        return nullptr;
    }
    return &set;
}

void rich_import_pages(benchmark::State& state, const std::string& package) {
    const page_set* set = pages_or_skip(state, package);
    if (!set) return;
    for (auto _ : state)
        for (const std::string& page : set->pages) {
            // The handle goes out of scope after each page, so letting go of the document is
            // timed, as xmlFreeDoc is on the other side.
            tool::handle<rubric::document> doc = rich_import(page);
            benchmark::DoNotOptimize(doc->root());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->bytes));
}

void xml_import_pages(benchmark::State& state, const std::string& package) {
    const page_set* set = pages_or_skip(state, package);
    if (!set) return;
    for (auto _ : state)
        for (const std::string& page : set->pages) {
            htmlDocPtr doc = xml_import(page);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->bytes));
}

// Exports of documents imported once, outside the timing.
void rich_export_pages(benchmark::State& state, const std::string& package) {
    const page_set* set = pages_or_skip(state, package);
    if (!set) return;
    std::vector<tool::handle<rubric::document>> docs;
    for (const std::string& page : set->pages)
        docs.push_back(rich_import(page));
    for (auto _ : state)
        for (auto& doc : docs)
            benchmark::DoNotOptimize(rich_export(doc));
    // The rate counts the pages' source bytes, not the bytes written, so both exporters are
    // measured against the same figure even where their output differs in length. Ten iterations
    // count ten times set->bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->bytes));
}

void xml_export_pages(benchmark::State& state, const std::string& package) {
    const page_set* set = pages_or_skip(state, package);
    if (!set) return;
    std::vector<htmlDocPtr> docs;
    for (const std::string& page : set->pages)
        docs.push_back(xml_import(page));
    for (auto _ : state)
        for (htmlDocPtr doc : docs)
            benchmark::DoNotOptimize(xml_export(doc));
    // These are raw pointers with no other owner here; they are freed after the loop so that the
    // release stays out of the export's time.
    for (htmlDocPtr doc : docs)
        xmlFreeDoc(doc);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set->bytes));
}

void register_all() {
    for (const char* package : {"cmake-doc", "python3.11-doc"}) {
        std::string p = package;
        benchmark::RegisterBenchmark(("rich_import/vantle/" + p).c_str(), rich_import_pages, p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("rich_import/libxml2/" + p).c_str(), xml_import_pages, p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("rich_export/vantle/" + p).c_str(), rich_export_pages, p)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("rich_export/libxml2/" + p).c_str(), xml_export_pages, p)
            ->Unit(benchmark::kMillisecond);
    }
}

// The comma turns a void call into an initialiser, so the benchmarks are registered during static
// initialisation, by names such as rich_import/vantle/cmake-doc.
const bool registered = (register_all(), true);

} // namespace
