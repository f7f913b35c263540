// Parsing a real style sheet (bootstrap.css of libjs-bootstrap4) into a document's style set,
// beside litehtml's sheet parser on the same text, in bytes per second. The engine's messages
// go to a counter, not to the output; the number of rules is checked on both sides. Each
// iteration times the same work on both sides: the parse, the sort of the rules by specificity
// and the release of the parsed sheet; the empty document that receives the sheet is made
// untimed and fresh each time (litehtml's document keeps every parse's media lists, which made
// each parse slower than the one before). The engine is attached as the shared library's load
// attaches it, so that its property table is filled and declarations are applied.
// And resolving the style of every element of a 1 MB cut of a real manual under that sheet,
// beside litehtml's matching and computing on the same document, in elements per second (HTML
// parsing untimed, no master sheet on either side); the engine reports the share of elements
// whose record an earlier element's resolution had interned already.
#include "core/tool_debug.h"
#include "core/tool_startup.h"
#include "css/cascade/html_style_set.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "platform/kernel32/kernel32_module.h"

#include "support/real_pages.h"
#include "support/silent_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char sheet_path[] = "/usr/share/javascript/bootstrap4/css/bootstrap.css";

const std::string& sheet() {
    static const std::string text = [] {
        std::ifstream in(sheet_path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return text;
}

// The sheet has well over a thousand rules; fewer means the parse went wrong.
constexpr size_t min_rules = 1000;

int64_t messages = 0;

void CALLBACK count_messages(LPVOID, INT character) {
    if (character == '\n') ++messages;
}

bool check_sheet(benchmark::State& state) {
    if (!sheet().empty()) return true;
    state.SkipWithError((std::string("no sheet at ") + sheet_path).c_str());
    return false;
}

void parse_sheet_vantle(benchmark::State& state) {
    if (!check_sheet(state)) return;
    tool::startup::process_attach(platform_engine_module());
    html::init_element_definitions();
    const std::string& text = sheet();
    tool::setup_debug_output(nullptr, count_messages);
    messages = 0;
    size_t rules = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tool::handle<html::document> doc(new html::document("file:///bootstrap.css"));
        state.ResumeTiming();
        doc->parse_style_text(tool::string(), text.data(), text.data() + text.size(),
                              "file:///bootstrap.css");
        rules = size_t(doc->style_set()->rules.size());
        benchmark::DoNotOptimize(rules);
        // The sheet is released with the document that holds it.
        doc = nullptr;
    }
    tool::setup_debug_output(nullptr, nullptr);
    if (rules < min_rules) {
        state.SkipWithError(("only " + std::to_string(rules) + " rules").c_str());
        return;
    }
    state.counters["rules"] = double(rules);
    state.counters["messages"] = double(messages) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void parse_sheet_litehtml(benchmark::State& state) {
    if (!check_sheet(state)) return;
    static silent_container container;
    static litehtml::context context;
    const std::string& text = sheet();
    size_t rules = 0;
    for (auto _ : state) {
        state.PauseTiming();
        litehtml::document::ptr doc =
            litehtml::document::createFromUTF8("<html></html>", &container, &context);
        state.ResumeTiming();
        {
            litehtml::css parsed;
            parsed.parse_stylesheet(text.c_str(), "", doc, litehtml::media_query_list::ptr());
            parsed.sort_selectors();
            rules = parsed.selectors().size();
            benchmark::DoNotOptimize(rules);
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    if (rules < min_rules) {
        state.SkipWithError(("only " + std::to_string(rules) + " rules").c_str());
        return;
    }
    state.counters["rules"] = double(rules);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// --- Resolving every element's style ---

constexpr size_t cut_bytes = 1u << 20;

// The first megabyte of the first manual that is installed; empty without one.
const std::string& page_cut() {
    static const std::string text = [] {
        for (const std::string& package : bench_support::page_packages()) {
            const bench_support::page_set& set = bench_support::real_pages(package);
            if (!set.concatenated.empty()) return set.concatenated.substr(0, cut_bytes);
        }
        return std::string();
    }();
    return text;
}

bool check_inputs(benchmark::State& state) {
    if (!check_sheet(state)) return false;
    if (!page_cut().empty()) return true;
    state.SkipWithError("no manual installed (tools/install-deps.sh --bench)");
    return false;
}

void collect_elements(html::block* e, std::vector<html::block*>& out) {
    for (int i = 0; i < e->children.size(); ++i)
        if (html::block* c = e->children[i].ptr()) {
            out.push_back(c);
            collect_elements(c, out);
        }
}

void resolve_styles_vantle(benchmark::State& state) {
    if (!check_inputs(state)) return;
    tool::startup::process_attach(platform_engine_module());
    html::init_element_definitions();
    const std::string& sheet_text = sheet();
    const std::string& page = page_cut();
    tool::setup_debug_output(nullptr, count_messages);
    tool::handle<html::document> doc(new html::document("file:///manual.htm"));
    doc->parse_style_text(tool::string(), sheet_text.data(), sheet_text.data() + sheet_text.size(),
                          "file:///bootstrap.css");
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(page.data()),
                                   int(page.size()), true);
        builder.parse();
    }
    std::vector<html::block*> elements;
    collect_elements(doc.ptr(), elements);
    html::style_cache& interned = doc->style_set()->style_caches[0];
    int64_t resolved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (html::block* e : elements)
            e->drop_style();
        interned.clear();
        state.ResumeTiming();
        for (html::block* e : elements)
            benchmark::DoNotOptimize(e->get_style(nullptr).ptr());
        resolved = int64_t(elements.size());
    }
    tool::setup_debug_output(nullptr, nullptr);
    if (resolved == 0 || interned.size() == 0) {
        state.SkipWithError("no style resolved");
        return;
    }
    state.counters["elements"] = double(resolved);
    state.counters["records"] = double(interned.size());
    state.counters["reused"] = 1.0 - double(interned.size()) / double(resolved);
    state.SetItemsProcessed(int64_t(state.iterations()) * resolved);
}

int count_litehtml(const litehtml::element::ptr& e) {
    int n = 1;
    for (size_t i = 0; i < e->get_children_count(); ++i)
        n += count_litehtml(e->get_child(int(i)));
    return n;
}

void resolve_styles_litehtml(benchmark::State& state) {
    if (!check_inputs(state)) return;
    static silent_container container;
    static litehtml::context context; // no master sheet
    litehtml::document::ptr doc =
        litehtml::document::createFromUTF8(page_cut().c_str(), &container, &context);
    litehtml::css parsed;
    parsed.parse_stylesheet(sheet().c_str(), "", doc, litehtml::media_query_list::ptr());
    parsed.sort_selectors();
    litehtml::element::ptr root = doc->root();
    const int elements = count_litehtml(root);
    for (auto _ : state) {
        state.PauseTiming();
        root->refresh_styles();
        state.ResumeTiming();
        root->apply_stylesheet(parsed);
        root->parse_styles(true);
    }
    if (elements < 2) {
        state.SkipWithError("no elements parsed");
        return;
    }
    state.counters["elements"] = double(elements);
    state.SetItemsProcessed(int64_t(state.iterations()) * elements);
}

} // namespace

BENCHMARK(parse_sheet_vantle)->Name("parse_style_sheet/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(parse_sheet_litehtml)->Name("parse_style_sheet/litehtml")->Unit(benchmark::kMillisecond);
BENCHMARK(resolve_styles_vantle)->Name("resolve_styles/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(resolve_styles_litehtml)->Name("resolve_styles/litehtml")->Unit(benchmark::kMillisecond);
