// Pasting HTML into the rich-text editor beside the rich import of the same bytes: cmake-doc's
// largest manual page pasted as one fragment into an editor view holding an empty paragraph
// (the fragment read, inserted at the caret, laid out 800 pixels wide) and the paste undone,
// against reading the page into a new rich document with the HTML reader. No outside program
// edits rich trees, so the import is the baseline: the ratio is what the insertion, the layout
// and the undo record add to reading the fragment.
#include "core/tool_startup.h"
#include "editors/editing_actions.h"
#include "platform/kernel32/kernel32_module.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_reader.h"
#include "support/real_pages.h"
#include "tests/support/recording_editor_view.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void attach_engine() {
    static bool attached = [] {
        tool::startup::process_attach(platform_engine_module());
        return true;
    }();
    (void)attached;
}

const std::string* page_or_skip(benchmark::State& state) {
    const std::string& page = bench_support::largest_page_of("cmake-doc").bytes;
    if (page.empty()) {
        state.SkipWithError("no pages of cmake-doc (tools/install-deps.sh --bench)");
        return nullptr;
    }
    return &page;
}

std::unique_ptr<recording_editor_view> empty_editor() {
    attach_engine();
    std::unique_ptr<recording_editor_view> view(new recording_editor_view());
    static const char html[] = "<html><body><p></p></body></html>";
    (void)view->load("file:///bench/", reinterpret_cast<const uint8_t*>(html),
                     int(sizeof(html) - 1), true);
    view->set_viewport_size(800, 600);
    (void)view->on_focus(true, false);
    return view;
}

void paste_and_undo(benchmark::State& state) {
    const std::string* page = page_or_skip(state);
    if (!page) return;
    bool pasted = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<recording_editor_view> view = empty_editor();
        rubric::undo_stack& stack = *view->undo_history();
        state.ResumeTiming();
        pasted = pasted &&
                 rubric::insert_fragment_undoable(stack, "file:///bench/page.html",
                                                  reinterpret_cast<const uint8_t*>(page->data()),
                                                  int(page->size()), 0, 0, false);
        pasted = pasted && stack.undo();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page->size()));
    state.counters["page_bytes"] = double(page->size());
    if (!pasted) state.SkipWithError("the page was not pasted and undone");
}

void rich_import(benchmark::State& state) {
    const std::string* page = page_or_skip(state);
    if (!page) return;
    attach_engine();
    for (auto _ : state) {
        tool::handle<rubric::document> doc(
            new rubric::document(nullptr, "file:///bench/page.html"));
        rich_html_reader reader(doc, reinterpret_cast<const uint8_t*>(page->data()),
                                int(page->size()), rich_input_encoding::utf8);
        static_cast<void>(import_html_document(reader, nullptr, nullptr));
        benchmark::DoNotOptimize(doc->root());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page->size()));
}

BENCHMARK(paste_and_undo)->Name("rich_paste_largest_page/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(rich_import)->Name("rich_paste_largest_page/rich_import")->Unit(benchmark::kMillisecond);

} // namespace
