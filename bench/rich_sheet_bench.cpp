// Parsing a 1 MB rich style sheet (type, class and descendant selectors with the rich styles'
// properties, repeated from a varied sample) into an editor's sheet, beside litehtml's sheet
// parser on the same text, in bytes per second; the number of rules is checked on both sides.
#include "core/tool_debug.h"
#include "richdoc/rich_sheet_parser.h"

#include "support/silent_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <string>

namespace {

// Builds one ASCII style sheet from ten sample rules and times two parsers over it, each filling a
// new sheet on every iteration. Both benchmarks take the text from sheet() and compare their last
// rule count with expected_rules(), so a parser that drops rules reports an error instead of a
// speed. Each sample has exactly one brace pair and one selector without commas, which keeps
// braces, rules and litehtml's selectors equal in number.
const char* const sample_rules[] = {
    "p { margin: 3px 1px; color: #336699 }\n",
    "td .note p { font: bold 12pt 14pt Arial; text-indent: 2em }\n",
    "ul li { list-style: square inside; padding: 2px 4px 2px 4px }\n",
    ".quote { border: 1px dotted #999; background: #f8f8f8 no-repeat; font-style: italic }\n",
    "h1.title { font-family: Verdana, \"Times New Roman\"; font-size: 18pt; text-align: center }\n",
    "div blockquote { border-left: 3px solid silver; margin-left: 10px; white-space: pre }\n",
    "table td { vertical-align: top; border-width: 1px 2px; border-color: red blue }\n",
    "a { color: blue; text-decoration: underline }\n",
    "pre code { font-family: Courier; line-height: 14px; background-color: #eee }\n",
    "dl dd { float: left; width: 50%; direction: ltr }\n",
};

constexpr size_t sheet_bytes = 1u << 20;

const std::string& sheet() {
    static const std::string text = [] {
        std::string t;
        // The size is tested before a whole rule is appended, so the text ends on a complete rule
        // and may run slightly past sheet_bytes; at i = 10 the index wraps to the first sample.
        for (size_t i = 0; t.size() < sheet_bytes; ++i)
            t += sample_rules[i % (sizeof(sample_rules) / sizeof(sample_rules[0]))];
        return t;
    }();
    return text;
}

size_t expected_rules() {
    size_t count = 0;
    for (char c : sheet())
        count += c == '{';
    return count;
}

void parse_rich_vantle(benchmark::State& state) {
    // Widening happens once, before the timed loop, so only parsing is measured.
    tool::ustring wide(tool::string(sheet().data(), int(sheet().size())));
    tool::array<char16_t> units;
    units.append(wide.c_str(), wide.length());
    size_t rules = 0;
    for (auto _ : state) {
        // A new sheet each time keeps rules from adding up across iterations; its destruction
        // falls inside the timing, and the count must be read before it goes.
        rubric::style_sheet target;
        rubric::rich_css_parser parser(tool::slice<char16_t>(units.head(), units.size()),
                                       "bench.css", target, nullptr);
        benchmark::DoNotOptimize(parser.parse_rich_stylesheet());
        rules = size_t(target.rules().size());
    }
    if (rules != expected_rules()) {
        state.SkipWithError(("only " + std::to_string(rules) + " rules").c_str());
        return;
    }
    state.counters["rules"] = double(rules);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet().size()));
}

void parse_rich_litehtml(benchmark::State& state) {
    // The document holds pointers to the container and context, so it is declared last and
    // destroyed first.
    static silent_container container;
    static litehtml::context context;
    static litehtml::document::ptr doc =
        litehtml::document::createFromUTF8("<html></html>", &container, &context);
    size_t rules = 0;
    for (auto _ : state) {
        litehtml::css parsed;
        parsed.parse_stylesheet(sheet().c_str(), "", doc, litehtml::media_query_list::ptr());
        // This counts selectors, not rule blocks: a sample such as "h1, h2 { }" would count twice
        // here but once in expected_rules().
        rules = parsed.selectors().size();
        benchmark::DoNotOptimize(rules);
    }
    if (rules != expected_rules()) {
        state.SkipWithError(("only " + std::to_string(rules) + " rules").c_str());
        return;
    }
    state.counters["rules"] = double(rules);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet().size()));
}

} // namespace

BENCHMARK(parse_rich_vantle)->Name("parse_rich_sheet/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(parse_rich_litehtml)->Name("parse_rich_sheet/litehtml")->Unit(benchmark::kMillisecond);
