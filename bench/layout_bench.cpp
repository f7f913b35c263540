// First layouts and painting of real pages beside litehtml with a document container of our
// own over cairo. A first layout is timed on a freshly parsed and styled document each run
// (parsing and styling untimed on both sides): cmake's cmake(1) manual page and python's os
// module page, read from their bytes without their linked sheets, so that their text wraps at
// the view's width; both sides' page heights are compared. The engine measures its text while
// it lays out, litehtml each word's width while it styles: the widths litehtml asked for then
// are asked for again in its timed region, so that both sides' first layouts measure the text.
// Painting is timed as ten 1024 x 768 viewports one below the other of ninja-build's manual laid
// out at 1024, onto a 32-bit image. The engine styles with its master sheet, litehtml with the
// short sheet below; both use the FreeType faces of the same families.
#include "core/tool_startup.h"
#include "dom/html_document.h"
#include "dom/html_tags.h"
#include "dom/html_tree_builder.h"
#include "graphics/font.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "platform/kernel32/kernel32_module.h"
#include "tests/support/recording_view.h"

#include "support/cairo_container.h"
#include "support/peer_master_sheet.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <litehtml.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int viewport_width = 1024;
constexpr int viewport_height = 768;
constexpr int viewports = 10;

// What litehtml's master sheet adds to the shared one: the page's colours.
constexpr char peer_own_rules[] = "body { margin: 8px; color: black; background: white }\n";

// The pages of the benchmarks: the painted manual and the pages of the first layouts.
enum page_id { ninja_manual, cmake_manual, python_os, page_count };
constexpr const char* page_paths[page_count] = {
    "/usr/share/doc/ninja-build/manual.html",
    "/usr/share/doc/cmake-doc/html/manual/cmake.1.html",
    "/usr/share/doc/python3.11/html/library/os.html",
};

const std::string& page_text(page_id id) {
    static std::string texts[page_count];
    static bool read[page_count] = {};
    if (!read[id]) {
        std::ifstream in(page_paths[id], std::ios::binary);
        texts[id] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        read[id] = true;
    }
    return texts[id];
}

bool check_page(benchmark::State& state, page_id id) {
    if (!page_text(id).empty()) return true;
    state.SkipWithError((std::string(page_paths[id]) + " is not installed").c_str());
    return false;
}

// The two sides lay the same text out with different sheets and font rasterisers, so their
// heights differ a little; a side that stopped early or laid nothing out is far off.
void check_heights(benchmark::State& state, int engine_height, int peer_height) {
    state.counters["height"] = double(engine_height);
    state.counters["peer_height"] = double(peer_height);
    double ratio = peer_height > 0 ? double(engine_height) / peer_height : 0;
    if (ratio < 0.67 || ratio > 1.5)
        state.SkipWithError("the page heights of the two sides differ by more than half");
}

// --- The engine ---

// A document parsed from a page's bytes and styled, not laid out.
struct engine_page {
    html::recording_view view;
    tool::handle<html::document> doc;
    explicit engine_page(page_id id) {
        // Attached as the shared library's load attaches it: the startup steps fill the tag,
        // attribute and property tables that parsing and styling read.
        tool::startup::process_attach(platform_engine_module());
        view.client_size = gool::size(viewport_width, viewport_height);
        doc = new html::document((std::string("file://") + page_paths[id]).c_str());
        doc->shown_in = &view;
        view.root = doc.ptr();
        const std::string& text = page_text(id);
        {
            html::element_stack stack(doc.ptr());
            html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text.data()),
                                       int(text.size()), true);
            builder.parse();
        }
        html::block::resolve_unresolved_styles(&view, doc.ptr());
    }
    // The face of the body text, which litehtml's sheet gives its body too.
    void body_font(std::string& family, int& pixels) {
        html::block* body = doc->find_body();
        for (int i = 0; i < doc->children.size() && !body; ++i)
            if (html::block* c = doc->children[i].ptr()) body = c->find_body();
        if (gool::font* f = body ? body->get_font(&view) : nullptr) {
            family = f->family().c_str();
            pixels = (f->size() * 96 + 360) / 720;
        }
    }
    // The bottom of the lowest child of the document: the height of the laid-out page.
    int height() const {
        int64_t bottom = 0;
        for (int i = 0; i < doc->children.size(); ++i)
            if (html::block* c = doc->children[i].ptr())
                bottom = std::max<int64_t>(bottom,
                                           int64_t(c->content_origin.y) + c->content_size.height);
        return int(bottom);
    }
    ~engine_page() {
        view.root = nullptr;
        doc->release_content();
        doc->shown_in = nullptr;
    }
};

// The body face of the manual, which the peer's sheet names.
struct body_face {
    std::string family = "Tahoma";
    int pixels = 13;
};

const body_face& engine_body_face() {
    static const body_face face = [] {
        body_face f;
        engine_page page(ninja_manual);
        page.body_font(f.family, f.pixels);
        return f;
    }();
    return face;
}

int engine_height(page_id id) {
    engine_page page(id);
    page.doc->layout_at(&page.view, viewport_width, viewport_height);
    return page.height();
}

// --- litehtml over cairo ---

// The container keeps the texts and fonts of the widths litehtml measures, to measure them
// again.
class measuring_container : public cairo_container {
public:
    using cairo_container::cairo_container;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        measures_.emplace_back(text, font);
        return cairo_container::text_width(text, font);
    }
    // Measures again every width asked for so far, in order; their sum.
    int64_t measure_again() {
        int64_t sum = 0;
        for (const auto& [text, font] : measures_)
            sum += cairo_container::text_width(text.c_str(), font);
        return sum;
    }

private:
    std::vector<std::pair<std::string, litehtml::uint_ptr>> measures_;
};

struct peer_page {
    litehtml::context context;
    measuring_container container{viewport_width, viewport_height};
    litehtml::document::ptr doc;
    explicit peer_page(page_id id) {
        const body_face& face = engine_body_face();
        std::string sheet = bench_support::peer_master_sheet(peer_own_rules) +
                            "body { font-family: \"" + face.family +
                            "\"; font-size: " + std::to_string(face.pixels) + "px }\n";
        context.load_master_stylesheet(sheet.c_str());
        doc = litehtml::document::createFromString(page_text(id).c_str(), &container, &context);
    }
};

int peer_height(page_id id) {
    peer_page page(id);
    page.doc->render(viewport_width);
    return page.doc->height();
}

// --- First layouts ---

void first_layout_vantle(benchmark::State& state, page_id id) {
    if (!check_page(state, id)) return;
    int height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<engine_page>(id);
        state.ResumeTiming();
        page->doc->layout_at(&page->view, viewport_width, viewport_height);
        state.PauseTiming();
        height = page->height();
        page.reset();
        state.ResumeTiming();
    }
    check_heights(state, height, peer_height(id));
}

void first_layout_litehtml(benchmark::State& state, page_id id) {
    if (!check_page(state, id)) return;
    int height = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<peer_page>(id);
        state.ResumeTiming();
        benchmark::DoNotOptimize(page->container.measure_again());
        page->doc->render(viewport_width);
        state.PauseTiming();
        height = page->doc->height();
        page.reset();
        state.ResumeTiming();
    }
    check_heights(state, engine_height(id), height);
}

// The share of a viewport's pixels that are not the white page, and a checksum of them, so that
// a paint that draws nothing (or only the page colour) is told from a real one.
struct ink_record {
    double share = 0;
    uint64_t checksum = 0;
};

ink_record ink_of(const uint8_t* pixels, int stride) {
    ink_record out;
    int64_t inked = 0;
    for (int y = 0; y < viewport_height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + int64_t(y) * stride);
        for (int x = 0; x < viewport_width; ++x) {
            uint32_t rgb = row[x] & 0x00FFFFFFu;
            if (rgb != 0x00FFFFFFu) ++inked;
            out.checksum = out.checksum * 31 + rgb;
        }
    }
    out.share = double(inked) / (double(viewport_width) * viewport_height);
    return out;
}

// A paint that inks under 0.1 % of the first viewport, or all of it, measured nothing real.
bool check_ink(benchmark::State& state, const ink_record& ink) {
    state.counters["inked_percent"] = ink.share * 100;
    state.counters["checksum_low"] = double(ink.checksum & 0xFFFFu);
    if (ink.share < 0.001 || ink.share > 0.999) {
        state.SkipWithError("the first viewport has no real paint");
        return false;
    }
    return true;
}

void paint_vantle(benchmark::State& state) {
    if (!check_page(state, ninja_manual)) return;
    engine_page page(ninja_manual);
    page.doc->layout_at(&page.view, viewport_width, viewport_height);
    tool::handle<gool::dib32> image(new gool::dib32(viewport_width, viewport_height));
    auto paint = [&](int i) {
        gool::dib_surface surface(image.ptr(), false);
        surface.fill_rect(0, 0, viewport_width - 1, viewport_height - 1, 0x00FFFFFF);
        page.doc->draw(&page.view, surface, gool::point(0, -viewport_height * i));
    };
    for (auto _ : state) {
        for (int i = 0; i < viewports; ++i)
            paint(i);
        benchmark::DoNotOptimize(image->row(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * viewports);
    paint(0);
    check_ink(state, ink_of(image->row(0), image->signed_stride()));
}

void paint_litehtml(benchmark::State& state) {
    if (!check_page(state, ninja_manual)) return;
    peer_page page(ninja_manual);
    page.doc->render(viewport_width);
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, viewport_width, viewport_height);
    litehtml::position clip(0, 0, viewport_width, viewport_height);
    for (auto _ : state) {
        for (int i = 0; i < viewports; ++i) {
            cairo_t* cr = cairo_create(image);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            page.doc->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, -viewport_height * i,
                           &clip);
            cairo_destroy(cr);
        }
        cairo_surface_flush(image);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * viewports);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    page.doc->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    check_ink(state,
              ink_of(cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image)));
    cairo_surface_destroy(image);
}

} // namespace

BENCHMARK_CAPTURE(first_layout_vantle, cmake, cmake_manual)
    ->Name("first_layout/cmake_1/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_layout_litehtml, cmake, cmake_manual)
    ->Name("first_layout/cmake_1/litehtml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_layout_vantle, python, python_os)
    ->Name("first_layout/python_os/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_layout_litehtml, python, python_os)
    ->Name("first_layout/python_os/litehtml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(paint_vantle)->Name("paint_10_viewports/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(paint_litehtml)->Name("paint_10_viewports/litehtml")->Unit(benchmark::kMillisecond);
