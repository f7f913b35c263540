// Selector queries over a parsed document of about 24,000 elements: every match of a type,
// a class, attribute tests, descendant, child and adjacent chains, structural, state, language
// and negated tests and a list, in elements walked per second (each query parses its text once
// and matches every element under the root); and a style set of 1,000 rules applied to every
// element through its index and by the walk over every rule, in elements styled per second.
#include "css/html_selector.h"
#include "css/html_style_set.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

const char section[] = "<div class='section box'><h2 id=h>Title</h2>"
                       "<ul class=list><li class=item>one<li class='item sel'>two"
                       "<li class=item data-k=v>three</ul>"
                       "<p class=text>para <b>bold</b> <a href=x>link</a></p></div>";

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
        std::string text = "<html><body>";
        for (int i = 0; i < 2000; ++i)
            text += section;
        text += "</body></html>";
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

const char* const selectors[] = {
    "li",
    ".item",
    "[data-k=v]",
    "div ul li",
    "div > ul > li.sel",
    "h2, p a, .sel",
    "li:nth-child(2n+1)",
    "li + li.sel",
    "[class%=ITEM]",
    "a[href^=x]:link",
    "li:not(.sel):not([data-k])",
    "div:has-child-of-type(h2) > ul > li:last-child",
    ":lang(en) p b",
    "div.section:hover li, ul:only-of-type > li:focus",
};
constexpr int selector_count = int(sizeof(selectors) / sizeof(selectors[0]));

void select_all_vantle(benchmark::State& state) {
    const bench_document& d = document();
    const char* text = selectors[state.range(0)];
    std::u16string wide(text, text + strlen(text));
    size_t found = 0;
    for (auto _ : state) {
        tool::array<tool::handle<html::block>> out;
        html::select_all(out, d.doc.ptr(), html::wchars(wide.data(), int(wide.size())));
        found = size_t(out.size());
        benchmark::DoNotOptimize(out.head());
    }
    state.SetLabel(text);
    state.SetItemsProcessed(int64_t(state.iterations()) * d.elements);
    state.counters["found"] = double(found);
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
                text += selectors[i % selector_count];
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

BENCHMARK(select_all_vantle)->Name("select_all/vantle")->DenseRange(0, selector_count - 1);
BENCHMARK(apply_rules_vantle)->Name("apply_matching_rules/vantle");
BENCHMARK(apply_rules_plain_walk)->Name("apply_matching_rules/plain_walk");
