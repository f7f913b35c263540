// The largest pages, made here at two sizes, one twice the other: a paragraph of a million
// italic words (half as many at the small size), and a single-page book of headings,
// paragraphs, links, inline code and code blocks of 9 MB (4.5 MB). A fresh windowless instance
// per run loads each from its bytes, styles it, lays it out and paints it onto a 1024 x 768
// bitmap. Each size's processor time per element is printed beside the other's, and their
// ratio: 1 when the work grows as the page does, 2 when it grows with the square. The result is
// checked by the document's content height, which doubles with the page.
#include "tools/render/windowless_host.h"

#include "core/tool_startup.h"
#include "platform/host/host_clock.h"
#include "platform/kernel32/kernel32_module.h"
#include "vantle_dom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int view_width = 1024;
constexpr int view_height = 768;
constexpr int runs_per_size = 3;

struct generated_page {
    std::string markup;
    long elements = 0;
};

// "<i>word</i> " repeated in one paragraph.
generated_page italics(long words) {
    generated_page page;
    page.markup = "<html><body><p>";
    for (long i = 0; i < words; ++i)
        page.markup += "<i>word</i> ";
    page.markup += "</p></body></html>";
    page.elements = words + 4;
    return page;
}

// Sections of a heading, five paragraphs (each with a link back and inline code) and a code
// block, until the markup reaches the size.
generated_page book(size_t bytes) {
    generated_page page;
    page.markup = "<html><head><title>Book</title></head><body>\n";
    page.elements = 5;
    for (long section = 1; page.markup.size() < bytes; ++section) {
        std::string n = std::to_string(section);
        std::string back = std::to_string(std::max(1L, section - 1));
        page.markup += "<h2 id='s" + n + "'>Section " + n + "</h2>\n";
        for (int p = 0; p < 5; ++p)
            page.markup += "<p>Paragraph " + std::to_string(p) + " of section " + n +
                           " with <a href='#s" + back +
                           "'>a link back</a> and some <code>inline code</code> words to wrap "
                           "over several lines of text in the page.</p>\n";
        page.markup += "<pre><code>fn main() {\n    let x = " + n +
                       ";\n    println!(\"{}\", x);\n}\n</code></pre>\n";
        page.elements += 1 + 5 * 3 + 2;
    }
    page.markup += "</body></html>\n";
    return page;
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct run_result {
    double seconds = 0;
    int content_height = 0;
};

// One fresh instance loads, lays out and paints the page; its content height, or -1.
run_result load_and_paint(const generated_page& page) {
    run_result out;
    double start = thread_cpu_seconds();
    {
        render_tool::windowless_host host;
        render_tool::dib_section bitmap(view_width, view_height);
        if (!host.valid() ||
            host.load_bytes(u"file:///generated/page.html", page.markup) != PELLIK_OK ||
            host.resize(view_width, view_height) != PELLIK_OK || !host.run_until_idle() ||
            host.render(bitmap) != PELLIK_OK) {
            out.content_height = -1;
            return out;
        }
        benchmark::DoNotOptimize(bitmap.pixels());
        HELEMENT root = nullptr;
        VantleDomPoint position{}, content{};
        VantleDomRect viewport{};
        if (PellikGetRootElement(host.instance(), &root) != PELLIK_OK ||
            VantleGetScrollInfo(root, &position, &viewport, &content) != 0)
            out.content_height = -1;
        else
            out.content_height = content.y;
    }
    out.seconds = thread_cpu_seconds() - start;
    return out;
}

void prepare_process() {
    static const bool done = [] {
        tool::startup::process_attach(platform_engine_module());
        host_clock_use_manual(134116992000000000LL, 1000);
        return true;
    }();
    (void)done;
}

// The median of a few runs' processor time per element, and the last run's content height.
run_result per_element(const generated_page& page) {
    std::vector<double> times;
    run_result last;
    for (int i = 0; i < runs_per_size; ++i) {
        last = load_and_paint(page);
        if (last.content_height < 0) return last;
        times.push_back(last.seconds / double(page.elements));
    }
    std::sort(times.begin(), times.end());
    last.seconds = times[times.size() / 2];
    return last;
}

void growth(benchmark::State& state, generated_page (*make)(long), long small_size) {
    prepare_process();
    generated_page small = make(small_size);
    generated_page large = make(small_size * 2);
    run_result at_small, at_large;
    for (auto _ : state) {
        at_small = per_element(small);
        at_large = per_element(large);
    }
    if (at_small.content_height <= 0 || at_large.content_height <= 0) {
        state.SkipWithError("the instance did not load, lay out or paint the page");
        return;
    }
    // Twice the content is about twice as tall; a layout that stopped early is not.
    double height_ratio = double(at_large.content_height) / at_small.content_height;
    if (height_ratio < 1.8 || height_ratio > 2.2) {
        state.SkipWithError("the large page is not twice as tall as the small one");
        return;
    }
    state.counters["elements_small"] = double(small.elements);
    state.counters["elements_large"] = double(large.elements);
    state.counters["us_per_element_small"] = at_small.seconds * 1e6;
    state.counters["us_per_element_large"] = at_large.seconds * 1e6;
    state.counters["growth"] = at_large.seconds / at_small.seconds;
    state.counters["height_ratio"] = height_ratio;
}

generated_page book_page(long bytes) {
    return book(size_t(bytes));
}

BENCHMARK_CAPTURE(growth, italics_500k_1m, italics, 500000L)
    ->Name("large_page/italics")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(growth, book_4_5mb_9mb, book_page, 4500000L)
    ->Name("large_page/book")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
