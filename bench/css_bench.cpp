// Parsing a real style sheet (bootstrap.css of libjs-bootstrap4) into a document's style set,
// beside litehtml's sheet parser on the same text, in bytes per second. The engine's messages
// go to a counter, not to the output; the number of rules is checked on both sides.
#include "core/tool_debug.h"
#include "css/html_style_set.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"

#include "support/silent_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <fstream>
#include <iterator>
#include <string>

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
    html::init_element_definitions();
    const std::string& text = sheet();
    tool::setup_debug_output(nullptr, count_messages);
    messages = 0;
    size_t rules = 0;
    for (auto _ : state) {
        tool::handle<html::document> doc(new html::document("file:///bootstrap.css"));
        doc->parse_style_text(tool::string(), text.data(), text.data() + text.size(),
                              "file:///bootstrap.css");
        rules = size_t(doc->style_set()->rules.size());
        benchmark::DoNotOptimize(rules);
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
    static litehtml::document::ptr doc =
        litehtml::document::createFromUTF8("<html></html>", &container, &context);
    const std::string& text = sheet();
    size_t rules = 0;
    for (auto _ : state) {
        litehtml::css parsed;
        parsed.parse_stylesheet(text.c_str(), "", doc, litehtml::media_query_list::ptr());
        rules = parsed.selectors().size();
        benchmark::DoNotOptimize(rules);
    }
    if (rules < min_rules) {
        state.SkipWithError(("only " + std::to_string(rules) + " rules").c_str());
        return;
    }
    state.counters["rules"] = double(rules);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(parse_sheet_vantle)->Name("parse_style_sheet/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(parse_sheet_litehtml)->Name("parse_style_sheet/litehtml")->Unit(benchmark::kMillisecond);
