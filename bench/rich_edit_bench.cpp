// Edits in the rich-text editor beside the same edits on a plain tool::ustring: the ratio is
// what the document model and its undo records add. Typing: 100,000 characters of words and
// spaces typed one by one at the caret into one paragraph of an editor view 600 pixels wide,
// each through type_char (merging into typing records, laying the paragraph out again and moving
// the caret), against appending the same units one by one to a ustring (the caret stands at its
// end). The typed text is checked against the baseline's.
#include "core/tool_startup.h"
#include "editors/editing_actions.h"
#include "platform/kernel32/kernel32_module.h"
#include "richdoc/rich_document.h"
#include "tests/support/recording_editor_view.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int typed_count = 100000;

void attach_engine() {
    static bool attached = [] {
        tool::startup::process_attach(platform_engine_module());
        return true;
    }();
    (void)attached;
}

// Words of two to nine letters, each followed by a space.
std::u16string typed_text(int count) {
    std::u16string out;
    out.reserve(size_t(count));
    uint32_t seed = 12345;
    while (int(out.size()) < count) {
        seed = seed * 1103515245u + 12345u;
        int length = 2 + int((seed >> 16) % 8);
        for (int i = 0; i < length && int(out.size()) < count; ++i)
            out += char16_t(u'a' + (seed >> (i + 3)) % 26);
        if (int(out.size()) < count) out += u' ';
    }
    return out;
}

const std::u16string& text_to_type() {
    static const std::u16string text = typed_text(typed_count);
    return text;
}

// An editor view over a document of one empty paragraph with the caret in it.
std::unique_ptr<recording_editor_view> empty_editor() {
    attach_engine();
    std::unique_ptr<recording_editor_view> view(new recording_editor_view());
    static const char html[] = "<html><body><p></p></body></html>";
    (void)view->load("", reinterpret_cast<const uint8_t*>(html), int(sizeof(html) - 1), true);
    view->set_viewport_size(600, 400);
    (void)view->on_focus(true, false);
    return view;
}

std::u16string paragraph_text(editor_view& view) {
    rubric::node* n = view.selection().caret().get_node();
    if (!n || n->kind() != rubric::kind_paragraph) return std::u16string();
    const tool::array<char16_t>& chars = static_cast<rubric::paragraph*>(n)->chars();
    return std::u16string(chars.head(), size_t(chars.size()));
}

void typing_vantle(benchmark::State& state) {
    const std::u16string& text = text_to_type();
    std::u16string typed;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<recording_editor_view> view = empty_editor();
        rubric::undo_stack& stack = *view->undo_history();
        state.ResumeTiming();
        for (char16_t c : text)
            (void)rubric::type_char(stack, c);
        state.PauseTiming();
        typed = paragraph_text(*view);
        state.counters["records"] = double(stack.count());
        view.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    if (typed != text) state.SkipWithError("the typed paragraph is not the typed text");
}

void typing_ustring(benchmark::State& state) {
    const std::u16string& text = text_to_type();
    std::u16string typed;
    for (auto _ : state) {
        // Typing at the caret, which stands at the end.
        tool::ustring s;
        for (char16_t c : text)
            s += c;
        benchmark::DoNotOptimize(s.c_str());
        typed.assign(s.c_str(), size_t(s.length()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    if (typed != text) state.SkipWithError("the baseline's text is not the typed text");
}

} // namespace

BENCHMARK(typing_vantle)->Name("rich_typing_100000/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(typing_ustring)->Name("rich_typing_100000/ustring")->Unit(benchmark::kMillisecond);
