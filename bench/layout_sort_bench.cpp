// Putting 10^6 text runs back into logical order with sort_text_runs, beside std::sort of the
// same records; and laying out a page of 2,000 left floats of mixed sizes in one formatting
// context, beside litehtml's layout of the same page (parsing and styling untimed on both
// sides; the engine's float search skips the floats above and below each band).
#include "core/tool_startup.h"
#include "css/html_style.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "layout/flows/float_lists.h"
#include "layout/paragraph/para_runs.h"
#include "platform/kernel32/kernel32_module.h"
#include "tests/support/recording_view.h"

#include "support/silent_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int run_count = 1000000;

// Records in a shuffled order, as line layout leaves a long bidirectional paragraph.
const std::vector<html::text_run>& shuffled_runs() {
    static const std::vector<html::text_run> runs = [] {
        std::vector<html::text_run> out(static_cast<size_t>(run_count));
        for (int i = 0; i < run_count; ++i) {
            out[size_t(i)].index = uint32_t(i);
            out[size_t(i)].rtl = i & 1;
        }
        std::shuffle(out.begin(), out.end(), std::mt19937(5215));
        return out;
    }();
    return runs;
}

bool sorted(const std::vector<html::text_run>& runs) {
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i].index != i) return false;
    return true;
}

void sort_runs_vantle(benchmark::State& state) {
    std::vector<html::text_run> runs;
    for (auto _ : state) {
        state.PauseTiming();
        runs = shuffled_runs();
        state.ResumeTiming();
        html::sort_text_runs(runs.data(), uint32_t(runs.size()));
    }
    if (!sorted(runs)) state.SkipWithError("runs not in order");
    state.SetItemsProcessed(int64_t(state.iterations()) * run_count);
}

void sort_runs_std(benchmark::State& state) {
    std::vector<html::text_run> runs;
    for (auto _ : state) {
        state.PauseTiming();
        runs = shuffled_runs();
        state.ResumeTiming();
        std::sort(runs.begin(), runs.end(), [](const html::text_run& a, const html::text_run& b) {
            return a.index < b.index;
        });
    }
    if (!sorted(runs)) state.SkipWithError("runs not in order");
    state.SetItemsProcessed(int64_t(state.iterations()) * run_count);
}

constexpr int float_count = 2000;

// Floats of 20 to 59 pixels across and 5 to 24 down in a body as wide as the page, laid out at
// 799 and 800 pixels in each run.
const std::string& float_page() {
    static const std::string page = [] {
        std::string out = "<html><body style=\"margin:0\">";
        std::mt19937 random(5210);
        for (int i = 0; i < float_count; ++i)
            out += "<div style=\"float:left;width:" + std::to_string(20 + random() % 40) +
                   "px;height:" + std::to_string(5 + random() % 20) + "px\"></div>";
        out += "</body></html>";
        return out;
    }();
    return page;
}

void float_page_vantle(benchmark::State& state) {
    // Attached as the shared library's load attaches it: the startup steps fill the tag,
    // attribute and property tables that parsing and styling read.
    tool::startup::process_attach(platform_engine_module());
    html::recording_view view;
    view.client_size = gool::size(800, 600);
    tool::handle<html::document> doc(new html::document("file:///floats.htm"));
    doc->shown_in = &view;
    view.root = doc.ptr();
    const std::string& page = float_page();
    {
        html::element_stack stack(doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(page.data()),
                                   int(page.size()), true);
        builder.parse();
    }
    doc->layout_at(&view, 800, 600);
    // Two widths a run, so that every layout places the floats again.
    for (auto _ : state) {
        doc->layout_at(&view, 799, 600);
        doc->layout_at(&view, 800, 600);
    }
    // The document is the HTML element; the body, the floats' formatting context, is its child.
    html::block* body = nullptr;
    for (int i = 0; i < doc->children.size() && !body; ++i)
        if (doc->children[i] && doc->children[i]->tag == html::tag_body)
            body = doc->children[i].ptr();
    if (!body || !body->floats || body->floats->left.size() != float_count)
        state.SkipWithError("the floats were not placed");
    state.counters["floats"] = double(float_count);
    view.root = nullptr;
    doc->shown_in = nullptr;
}

void float_page_litehtml(benchmark::State& state) {
    static silent_container container;
    static litehtml::context context;
    litehtml::document::ptr doc =
        litehtml::document::createFromUTF8(float_page().c_str(), &container, &context);
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc->render(799));
        benchmark::DoNotOptimize(doc->render(800));
    }
    if (doc->height() <= 0) state.SkipWithError("litehtml laid out nothing");
    state.counters["floats"] = double(float_count);
}

} // namespace

BENCHMARK(sort_runs_vantle)->Name("sort_text_runs/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(sort_runs_std)->Name("sort_text_runs/std_sort")->Unit(benchmark::kMillisecond);
BENCHMARK(float_page_vantle)->Name("float_page/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(float_page_litehtml)->Name("float_page/litehtml")->Unit(benchmark::kMillisecond);
