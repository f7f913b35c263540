// Spell checking in the rich-text editor beside hunspell's own check of the same words: git-doc's
// largest manual page loaded into a richtext element of a windowless instance, and one
// doSpellCheckHighlighting pass over it with a script callback that asks the Spell class
// (hunspell's en_US dictionary) word by word, marking the misspelled ones; against
// Hunspell::spell called directly on the same words, split by the editor's word rule (maximal
// runs of word characters) and made UTF-8 before the run. The ratio is what the word walk, the
// script call per word, the Spell class's conversion and the marking add to hunspell. Each side
// counts its misspelled words; the counts must agree.
#include "dom/html_document.h"
#include "dom/html_element.h"
#include "editors/editor_view.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_format.h"
#include "richdoc/rich_visitor.h"
#include "script/vm/vm.h"
#include "support/real_pages.h"
#include "support/windowless_page.h"
#include "view/html_ctl.h"

#include <benchmark/benchmark.h>
#include <hunspell.hxx>

#include <string>
#include <vector>

namespace {

constexpr char dictionary[] = "/usr/share/hunspell/en_US";
constexpr char page_package[] = "git-doc";

const char* const markup = R"(<html><body>
<richtext id="ed" style="width: 800px; height: 600px"></richtext>
<script type="text/quarl">
var sp = new Spell("/usr/share/hunspell/en_US");
function ask(w) { return sp.check(w); }
function highlight() { return self[#ed].doSpellCheckHighlighting(ask); }
</script></body></html>)";

// The instance with the page loaded into its editor; made on first use and kept to the end of
// the process, since the engine's teardown at exit would otherwise run before the instance's.
struct instance_fixture {
    instance_fixture() {
        const std::string& path = bench_support::largest_page_of(page_package).path;
        if (path.empty()) return;
        view = bench_support::open_windowless_page(instance, markup, u"file:///bench/spell.htm",
                                                   800, 600);
        html::document* d = view ? view->doc.ptr() : nullptr;
        html::block* e = d ? d->find_by_id(u"ed", true) : nullptr;
        html::ctl* behavior = e ? e->find_editor_behavior() : nullptr;
        editor = behavior ? static_cast<editor_view*>(behavior->editor_interface()) : nullptr;
        if (!editor || !editor->load_file(tool::ustring(path.c_str()))) {
            editor = nullptr;
            return;
        }
        view->ensure_layout();
    }
    HPELLIK instance = nullptr;
    qrl::xview* view = nullptr;
    editor_view* editor = nullptr;
};

instance_fixture& fixture() {
    static instance_fixture* f = new instance_fixture;
    return *f;
}

bool at_word_char(const rubric::visitor& v) {
    return v.at_char() && rubric::is_word_char_by_os_type(v.current_char());
}

// The document's words by the editor's rule, in UTF-8.
std::vector<std::string> words_of(rubric::document* doc) {
    std::vector<std::string> words;
    rubric::visitor v(doc);
    std::u16string word;
    for (rubric::bookmark b = v.to_start();; b = v.next()) {
        if (b.is_valid() && at_word_char(v)) {
            word += v.current_char();
            continue;
        }
        if (!word.empty()) {
            tool::string utf8(word.c_str(), int(word.size()));
            words.emplace_back(utf8.c_str(), size_t(utf8.length()));
            word.clear();
        }
        if (!b.is_valid()) break;
    }
    return words;
}

// The words whose characters carry the word mark (marks lie on whole words only).
int marked_words(rubric::document* doc) {
    int count = 0;
    bool in_mark = false;
    rubric::visitor v(doc);
    for (rubric::bookmark b = v.to_start(); b.is_valid(); b = v.next()) {
        bool marked =
            v.at_char() && (v.current_record().words[2] & rubric::char_record::word_mark) != 0;
        if (marked && !in_mark) ++count;
        in_mark = marked;
    }
    return count;
}

editor_view* editor_or_skip(benchmark::State& state) {
    instance_fixture& f = fixture();
    if (bench_support::largest_page_of(page_package).path.empty())
        state.SkipWithError("no pages of git-doc (tools/install-deps.sh --bench)");
    else if (!f.editor)
        state.SkipWithError("the page did not load into the editor");
    return f.editor;
}

// The peer's count, the engine's figure to agree with.
int hunspell_misspelled(Hunspell& checker, const std::vector<std::string>& words) {
    int wrong = 0;
    for (const std::string& w : words)
        if (!checker.spell(w)) ++wrong;
    return wrong;
}

void highlighting_vantle(benchmark::State& state) {
    editor_view* editor = editor_or_skip(state);
    if (!editor) return;
    qrl::xview* view = fixture().view;
    qrl::VM& vm = *view->vm;
    qrl::value ns = view->doc->script_namespace().get();
    qrl::pinned_value function(&vm, vm.lookup_path_from("highlight", ns));
    qrl::value answer = qrl::undefined_value;
    for (auto _ : state) {
        state.PauseTiming();
        (void)editor->clear_word_marks();
        state.ResumeTiming();
        qrl::namespace_scope scope(vm, ns);
        answer = vm.call_with_array(nullptr, qrl::null_value, function.get(), 0);
    }
    std::vector<std::string> words = words_of(editor->document());
    int marked = marked_words(editor->document());
    state.counters["words"] = double(words.size());
    state.counters["misspelled"] = double(marked);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
    Hunspell checker((std::string(dictionary) + ".aff").c_str(),
                     (std::string(dictionary) + ".dic").c_str());
    if (answer != qrl::true_value)
        state.SkipWithError("doSpellCheckHighlighting did not answer true");
    else if (marked == 0 || marked != hunspell_misspelled(checker, words))
        state.SkipWithError("the marked words are not hunspell's misspelled words");
}

void spell_hunspell(benchmark::State& state) {
    editor_view* editor = editor_or_skip(state);
    if (!editor) return;
    std::vector<std::string> words = words_of(editor->document());
    Hunspell checker((std::string(dictionary) + ".aff").c_str(),
                     (std::string(dictionary) + ".dic").c_str());
    int wrong = 0;
    for (auto _ : state) {
        wrong = hunspell_misspelled(checker, words);
        benchmark::DoNotOptimize(wrong);
    }
    state.counters["words"] = double(words.size());
    state.counters["misspelled"] = double(wrong);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(words.size()));
    if (wrong == 0) state.SkipWithError("hunspell found no misspelled word");
}

} // namespace

BENCHMARK(highlighting_vantle)
    ->Name("rich_spell_largest_page/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(spell_hunspell)->Name("rich_spell_largest_page/hunspell")->Unit(benchmark::kMillisecond);
