// Edits in the rich-text editor beside the same edits on a plain tool::ustring: the ratio is
// what the document model and its undo records add. Typing: 100,000 characters of words and
// spaces typed one by one at the caret into one paragraph of an editor view 600 pixels wide,
// each through type_char (merging into typing records, laying the paragraph out again and moving
// the caret), against appending the same units one by one to a ustring (the caret stands at its
// end). The typed text is checked against the baseline's.
// Motion: the caret moved word by word (Ctrl+Right) from the start to the end of ninja-build's
// HTML manual laid out 800 pixels wide, against the same word rule run over the manual's
// characters in a ustring (a line feed where each paragraph ends); and all of it selected by
// Shift+Down from the start, line by line at the remembered column, against moving an index to
// the same column of the next line of a ustring holding the laid-out lines. Each side reports
// its count of moves.
#include "core/tool_startup.h"
#include "editors/editing_actions.h"
#include "platform/kernel32/kernel32_module.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"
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

constexpr char16_t manual_path[] = u"/usr/share/doc/ninja-build/manual.html";

// An editor view over the manual, laid out 800 pixels wide, with the caret at its start.
std::unique_ptr<recording_editor_view> manual_editor() {
    attach_engine();
    std::unique_ptr<recording_editor_view> view(new recording_editor_view());
    view->set_viewport_size(800, 600);
    if (!view->load_file(tool::ustring(manual_path))) return nullptr;
    view->set_viewport_size(800, 600);
    view->navigate(10, false, false, false);
    return view;
}

// The manual's characters as the baseline sees them: a line feed at each position without a
// character (a paragraph's end), and, with lines, also at each laid-out line's end.
tool::ustring manual_text(editor_view& view, bool lines) {
    tool::ustring out;
    rubric::visitor v(view.document());
    gool::rect line;
    rubric::node* line_node = nullptr;
    for (rubric::bookmark b = v.to_start(); b.is_valid(); b = v.next()) {
        if (!b.at_caret_position()) continue;
        if (lines) {
            gool::rect r = b.caret_rect();
            if (line_node && (b.get_node() != line_node || !(r == line))) out += u'\n';
            line = r;
            line_node = b.get_node();
        }
        if (b.at_char())
            out += b.current_char();
        else if (!lines)
            out += u'\n';
    }
    return out;
}

// Ctrl+Right on the baseline: over the word and what follows it, stopping at a line feed;
// from a line feed one step.
int next_word(const tool::ustring& text, int at) {
    int n = text.length();
    if (at >= n) return at;
    if (text[at] == u'\n') return at + 1;
    while (at < n && text[at] != u'\n' && rubric::is_word_char_by_os_type(text[at]))
        ++at;
    while (at < n && text[at] != u'\n' && !rubric::is_word_char_by_os_type(text[at]))
        ++at;
    return at;
}

// Shift+Down on the baseline: the index's column on the next line, or that line's end.
int next_line(const tool::ustring& text, int at) {
    int n = text.length();
    int start = at;
    while (start > 0 && text[start - 1] != u'\n')
        --start;
    int column = at - start;
    while (at < n && text[at] != u'\n')
        ++at;
    if (at >= n) return at;
    int next_start = at + 1, target = next_start;
    while (target < n && target - next_start < column && text[target] != u'\n')
        ++target;
    return target;
}

// The caret of a fresh view over the manual moved by the motion until it stays.
void motion_vantle(benchmark::State& state, int code, bool extend) {
    int moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<recording_editor_view> view = manual_editor();
        if (!view) {
            state.SkipWithError("the manual does not load");
            return;
        }
        state.ResumeTiming();
        moves = 0;
        for (rubric::bookmark was;;) {
            was = view->selection().caret();
            view->navigate(code, extend, false, false);
            if (view->selection().caret() == was) break;
            ++moves;
        }
        state.PauseTiming();
        if (extend && view->selection().mode != 1) state.SkipWithError("nothing was selected");
        view.reset();
        state.ResumeTiming();
    }
    state.counters["moves"] = double(moves);
    state.SetItemsProcessed(int64_t(state.iterations()) * moves);
}

// An index over the manual's text moved by the step from the start until it stays.
void motion_ustring(benchmark::State& state, bool lines, int (*step)(const tool::ustring&, int)) {
    std::unique_ptr<recording_editor_view> view = manual_editor();
    if (!view) {
        state.SkipWithError("the manual does not load");
        return;
    }
    tool::ustring text = manual_text(*view, lines);
    int moves = 0;
    for (auto _ : state) {
        moves = 0;
        for (int at = 0;;) {
            int next = step(text, at);
            if (next == at) break;
            at = next;
            ++moves;
        }
        benchmark::DoNotOptimize(moves);
    }
    state.counters["moves"] = double(moves);
    state.SetItemsProcessed(int64_t(state.iterations()) * moves);
}

} // namespace

BENCHMARK_CAPTURE(motion_vantle, word, 2, false)
    ->Name("rich_word_motion_manual/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(motion_ustring, word, false, next_word)
    ->Name("rich_word_motion_manual/ustring")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(motion_vantle, select_down, 7, true)
    ->Name("rich_select_down_manual/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(motion_ustring, select_down, true, next_line)
    ->Name("rich_select_down_manual/ustring")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(typing_vantle)->Name("rich_typing_100000/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(typing_ustring)->Name("rich_typing_100000/ustring")->Unit(benchmark::kMillisecond);
