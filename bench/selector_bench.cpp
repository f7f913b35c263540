// Selector queries over a parsed document of about 24,000 elements, beside litehtml's on the same
// markup where its query takes the selector: every match of a type, a class, attribute tests,
// descendant, child and adjacent chains, structural, state, language and negated tests and a
// list, in elements walked per second. Each query parses its text once per run and matches every
// element under the root; the number found is checked against the markup's. And a style set of
// 1,000 rules applied to every element through its index and by the walk over every rule, in
// elements styled per second (no peer).
#include "css/cascade/html_style_set.h"
#include "css/parse/html_selector.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include "support/silent_container.h"

#include <benchmark/benchmark.h>
#include <litehtml.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int section_count = 2000;
const char section[] = "<div class='section box'><h2 id=h>Title</h2>"
                       "<ul class=list><li class=item>one<li class='item sel'>two"
                       "<li class=item data-k=v>three</ul>"
                       "<p class=text>para <b>bold</b> <a href=x>link</a></p></div>";

const std::string& markup() {
    static const std::string text = [] {
        std::string t = "<html><body>";
        for (int i = 0; i < section_count; ++i)
            t += section;
        return t + "</body></html>";
    }();
    return text;
}

struct query {
    const char* text;
    int per_section; // matches in one section
    bool peer;       // litehtml's query takes it
};

const query queries[] = {
    {"li", 3, true},
    {".item", 3, true},
    {"[data-k=v]", 1, true},
    {"div ul li", 3, true},
    {"div > ul > li.sel", 1, true},
    {"h2, p a, .sel", 3, false},
    {"li:nth-child(2n+1)", 2, true},
    {"li + li.sel", 1, true},
    {"[class%=ITEM]", 3, false},
    {"a[href^=x]:link", 1, false},
    {"li:not(.sel):not([data-k])", 1, true},
    {"div:has-child-of-type(h2) > ul > li:last-child", 1, false},
    {":lang(en) p b", 0, false},
    {"div.section:hover li, ul:only-of-type > li:focus", 0, false},
};
constexpr int query_count = int(sizeof(queries) / sizeof(queries[0]));

struct bench_document {
    tool::handle<html::document> doc;
    int elements = 0;
};

int count_elements(html::block* e) {
    int n = 1;
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i]) n += count_elements(e->children[i].ptr());
    return n;
}

const bench_document& document() {
    static const bench_document made = [] {
        html::init_element_definitions();
        const std::string& text = markup();
        bench_document d;
        d.doc = new html::document("file:///bench.htm");
        html::element_stack stack(d.doc.ptr());
        html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text.data()),
                                   int(text.size()), true);
        builder.parse();
        d.elements = count_elements(d.doc.ptr()) - 1;
        return d;
    }();
    return made;
}

bool check_found(benchmark::State& state, size_t found) {
    size_t expected = size_t(queries[state.range(0)].per_section) * section_count;
    if (found == expected) return true;
    state.SkipWithError(
        ("found " + std::to_string(found) + ", expected " + std::to_string(expected)).c_str());
    return false;
}

void select_all_vantle(benchmark::State& state) {
    const bench_document& d = document();
    const char* text = queries[state.range(0)].text;
    std::u16string wide(text, text + std::strlen(text));
    size_t found = 0;
    for (auto _ : state) {
        tool::array<tool::handle<html::block>> out;
        html::select_all(out, d.doc.ptr(), html::wchars(wide.data(), int(wide.size())));
        found = size_t(out.size());
        benchmark::DoNotOptimize(out.head());
    }
    if (!check_found(state, found)) return;
    state.SetLabel(text);
    state.SetItemsProcessed(int64_t(state.iterations()) * d.elements);
}

void select_all_litehtml(benchmark::State& state) {
    static silent_container container;
    static litehtml::context context;
    static litehtml::document::ptr doc =
        litehtml::document::createFromUTF8(markup().c_str(), &container, &context);
    const bench_document& d = document(); // the engine's element count gives the items
    const char* text = queries[state.range(0)].text;
    size_t found = 0;
    for (auto _ : state) {
        litehtml::elements_vector out = doc->root()->select_all(litehtml::tstring(text));
        found = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    if (!check_found(state, found)) return;
    state.SetLabel(text);
    state.SetItemsProcessed(int64_t(state.iterations()) * d.elements);
}

void engine_queries(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < query_count; ++i)
        b->Arg(i);
}

void peer_queries(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < query_count; ++i)
        if (queries[i].peer) b->Arg(i);
}

// A sheet of 1,000 rules in the forms above, most of them filed under ids and classes that
// few elements carry, as real sheets are.
const html::style_set& rule_set() {
    static const tool::handle<html::style_set> made = [] {
        tool::handle<html::style_set> set(new html::style_set());
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            if (!text.empty()) text += ',';
            switch (i % 5) {
            case 0:
                text += ".c" + std::to_string(i) + " li";
                break;
            case 1:
                text += "#h" + std::to_string(i);
                break;
            case 2:
                text += "li.k" + std::to_string(i) + ":hover";
                break;
            case 3:
                text += "div.section > ul.list" + std::to_string(i) + " > li";
                break;
            default:
                text += queries[i % query_count].text;
                break;
            }
        }
        std::u16string wide(text.begin(), text.end());
        html::selector_list list;
        if (!html::parse_selector_list(html::wchars(wide.data(), int(wide.size())), list))
            std::abort(); // the benchmark's own selectors all parse
        for (const tool::handle<html::css_selector>& rule : list)
            set->add_rule("A", rule.ptr(), new html::style());
        set->sort_rules();
        return set;
    }();
    return *made;
}

void collect(html::block* e, tool::array<html::block*>& out) {
    out.push(e);
    for (int i = 0; i < e->children.size(); ++i)
        if (e->children[i]) collect(e->children[i].ptr(), out);
}

void apply_rules_vantle(benchmark::State& state) {
    const bench_document& d = document();
    html::style_set& set = const_cast<html::style_set&>(rule_set());
    tool::array<html::block*> elements;
    collect(d.doc.ptr(), elements);
    for (auto _ : state) {
        for (html::block* e : elements) {
            html::style s;
            set.apply_matching_rules(s, e, d.doc.ptr(), nullptr, false);
            benchmark::DoNotOptimize(&s);
        }
    }
    state.SetLabel("1000 rules");
    state.SetItemsProcessed(int64_t(state.iterations()) * elements.size());
}

// The same merge by the walk over every rule that the index spares: the figure beside which
// the index is measured.
void apply_rules_plain_walk(benchmark::State& state) {
    const bench_document& d = document();
    html::style_set& set = const_cast<html::style_set&>(rule_set());
    tool::array<html::block*> elements;
    collect(d.doc.ptr(), elements);
    for (auto _ : state) {
        for (html::block* e : elements) {
            html::style s;
            for (const tool::handle<html::css_selector>& rule : set.rules)
                if (html::selector::match(*rule, e, d.doc.ptr()))
                    s.merge(rule->declarations.ptr(), html::merge_all);
            benchmark::DoNotOptimize(&s);
        }
    }
    state.SetLabel("1000 rules");
    state.SetItemsProcessed(int64_t(state.iterations()) * elements.size());
}

} // namespace

BENCHMARK(select_all_vantle)
    ->Name("select_all/vantle")
    ->Apply(engine_queries)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(select_all_litehtml)
    ->Name("select_all/litehtml")
    ->Apply(peer_queries)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(apply_rules_vantle)->Name("apply_matching_rules/vantle");
BENCHMARK(apply_rules_plain_walk)->Name("apply_matching_rules/plain_walk");
