// Parsing real pages into a tree, beside gumbo's parse of the same bytes: the HTML manuals of
// python3.11-doc and cmake-doc, each file parsed on its own, and all of them as one text. Each
// reports bytes per second, the peak heap of a parse per input byte ("peak_per_byte"), the heap
// the finished trees hold per input byte ("held_per_byte") and per element
// ("bytes_per_element"), and the heap blocks a parse takes per element ("allocs_per_element"),
// measured in an untimed parse. A parse whose element count differs from
// the first one's, or lies far from the start tags of the input, fails the run. One element with
// up to 200,000 attributes shows whether adding attributes stays linear.
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include "support/heap_meter.h"
#include "support/real_pages.h"

#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>
#include <vector>

namespace {

using bench_support::count_start_tags;
using bench_support::heap_meter;
using bench_support::page_set;
using bench_support::real_pages;

size_t count_elements(html::block* e) {
    size_t n = 1;
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i]) n += count_elements(e->children[i].ptr());
    return n;
}

size_t count_elements(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return 0;
    size_t n = 1;
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        n += count_elements(static_cast<const GumboNode*>(children.data[i]));
    return n;
}

// The engine's parse of one text; the document is handed back to the caller to release.
tool::handle<html::document> engine_parse(const std::string& text) {
    tool::handle<html::document> doc(new html::document("file:///bench.htm"));
    html::element_stack stack(doc.ptr());
    html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text.data()),
                               int(text.size()), true);
    builder.parse();
    return doc;
}

struct engine_parser {
    static size_t parse(const std::string& text) {
        tool::handle<html::document> doc = engine_parse(text);
        return count_elements(doc.ptr()) - 1; // the document itself is no element of the page
    }
    // The peak of the parse and what the tree holds once it is done.
    static size_t measure(const std::string& text, size_t& peak, size_t& held,
                          size_t& allocations) {
        heap_meter meter;
        tool::handle<html::document> doc = engine_parse(text);
        peak = meter.peak();
        held = meter.held();
        allocations = meter.allocations();
        return count_elements(doc.ptr()) - 1;
    }
};

struct gumbo_parser {
    static size_t parse(const std::string& text) {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
        size_t elements = count_elements(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
        return elements;
    }
    static size_t measure(const std::string& text, size_t& peak, size_t& held,
                          size_t& allocations) {
        heap_meter meter;
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
        peak = meter.peak();
        held = meter.held();
        allocations = meter.allocations();
        size_t elements = count_elements(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
        return elements;
    }
};

// The texts a benchmark parses: every page of the package, or their concatenation.
std::vector<const std::string*> texts_of(const page_set& set, bool concatenated) {
    std::vector<const std::string*> texts;
    if (concatenated) {
        texts.push_back(&set.concatenated);
    } else {
        for (const std::string& page : set.pages)
            texts.push_back(&page);
    }
    return texts;
}

template <class Parser>
void parse_pages(benchmark::State& state, const std::string& package, bool concatenated) {
    html::init_element_definitions();
    const page_set& set = real_pages(package);
    if (set.pages.empty()) {
        state.SkipWithError(
            ("no HTML files of " + package + "; run tools/install-deps.sh --bench").c_str());
        return;
    }
    std::vector<const std::string*> texts = texts_of(set, concatenated);

    // The untimed parse: the expected element counts and the heap figures.
    std::vector<size_t> expected;
    size_t elements = 0, tags = 0, held = 0, largest = 0, largest_peak = 0, allocations = 0;
    for (const std::string* text : texts) {
        size_t text_peak = 0, text_held = 0, text_allocations = 0;
        expected.push_back(Parser::measure(*text, text_peak, text_held, text_allocations));
        elements += expected.back();
        tags += count_start_tags(*text);
        held += text_held;
        allocations += text_allocations;
        if (text->size() > largest) {
            largest = text->size();
            largest_peak = text_peak;
        }
    }
    if (elements * 10 < tags * 8 || elements * 10 > tags * 12) {
        state.SkipWithError(("elements " + std::to_string(elements) + " for " +
                             std::to_string(tags) + " start tags")
                                .c_str());
        return;
    }

    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) {
            size_t found = Parser::parse(*texts[i]);
            if (found != expected[i]) {
                state.SkipWithError(("element count " + std::to_string(found) + ", expected " +
                                     std::to_string(expected[i]))
                                        .c_str());
                return;
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
    // The peak of the largest text's parse, per byte of that text.
    state.counters["peak_per_byte"] = double(largest_peak) / double(largest);
    state.counters["held_per_byte"] = double(held) / double(set.bytes);
    state.counters["bytes_per_element"] = double(held) / double(elements);
    state.counters["allocs_per_element"] = double(allocations) / double(elements);
    state.counters["elements"] = double(elements);
}

// One element with n attributes of distinct names: the time per attribute stays the same as n
// grows when adding an attribute costs the same at any count. A parse whose element does not
// carry every attribute fails the run.
std::string element_with_attributes(int n) {
    std::string text = "<html><body><div";
    for (int i = 0; i < n; ++i)
        text += " a" + std::to_string(i) + "=v";
    return text + ">x</div></body></html>";
}

html::block* first_div(html::block* e) {
    if (e->tag == html::tag_div) return e;
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i])
            if (html::block* found = first_div(e->children[i].ptr())) return found;
    return nullptr;
}

// The processor time of one attribute, in seconds.
void report_time_per_attribute(benchmark::State& state, int n) {
    state.counters["time_per_attribute"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void parse_attributes_engine(benchmark::State& state, int n) {
    html::init_element_definitions();
    const std::string text = element_with_attributes(n);
    for (auto _ : state) {
        tool::handle<html::document> doc = engine_parse(text);
        html::block* div = first_div(doc.ptr());
        if (!div || div->attributes.size() != n) {
            state.SkipWithError("the element does not carry every attribute");
            return;
        }
    }
    report_time_per_attribute(state, n);
}

void parse_attributes_gumbo(benchmark::State& state, int n) {
    const std::string text = element_with_attributes(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(gumbo_parser::parse(text));
    report_time_per_attribute(state, n);
}

struct registration {
    registration() {
        for (int n : {25000, 50000, 100000, 200000}) {
            std::string name = "html_parse_attributes/" + std::to_string(n) + "/";
            benchmark::RegisterBenchmark((name + "vantle").c_str(), parse_attributes_engine, n)
                ->Unit(benchmark::kMillisecond);
            // gumbo checks each new attribute against the element's others, so its time grows
            // with the square of the count: it runs to 50,000 only.
            if (n <= 50000)
                benchmark::RegisterBenchmark((name + "gumbo").c_str(), parse_attributes_gumbo, n)
                    ->Unit(benchmark::kMillisecond);
        }
        for (const std::string& package : bench_support::page_packages()) {
            for (bool concatenated : {false, true}) {
                std::string name = std::string("html_parse_") +
                                   (concatenated ? "joined" : "files") + "/" + package + "/";
                benchmark::RegisterBenchmark((name + "vantle").c_str(), parse_pages<engine_parser>,
                                             package, concatenated)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(2);
                benchmark::RegisterBenchmark((name + "gumbo").c_str(), parse_pages<gumbo_parser>,
                                             package, concatenated)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(2);
            }
        }
    }
} registered;

} // namespace
