// Selector queries over a parsed document of about 24,000 elements: every match of a type,
// a class, an attribute test, descendant and child chains and a list, in elements walked per
// second (each query parses its text once and matches every element under the root).
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"

#include <benchmark/benchmark.h>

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
    "li", ".item", "[data-k=v]", "div ul li", "div > ul > li.sel", "h2, p a, .sel",
};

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

} // namespace

BENCHMARK(select_all_vantle)->Name("select_all/vantle")->DenseRange(0, 5);
