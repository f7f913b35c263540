// Layout and painting of a real page, ninja-build's HTML manual, beside litehtml with a
// document container of our own over cairo. Both documents are parsed and styled once
// (untimed); layout is timed at 1024 and then 800 pixels (each run lays out at both widths, so
// that every layout is a full one), painting as ten 1024 x 768 viewports one below the other
// of the layout at 1024, onto a 32-bit image. The engine styles with its master sheet,
// litehtml with the short sheet below; both use the FreeType faces of the same families.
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

namespace {

constexpr char manual_path[] = "/usr/share/doc/ninja-build/manual.html";
constexpr int viewport_width = 1024;
constexpr int viewport_height = 768;
constexpr int viewports = 10;
constexpr int narrow_width = 800;

// What litehtml's master sheet adds to the shared one: the page's colours.
constexpr char peer_own_rules[] = "body { margin: 8px; color: black; background: white }\n";

const std::string& manual() {
    static const std::string text = [] {
        std::ifstream in(manual_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

bool check_manual(benchmark::State& state) {
    if (!manual().empty()) return true;
    state.SkipWithError("ninja-build's manual is not installed");
    return false;
}

// --- The engine ---

struct engine_page {
    html::recording_view view;
    tool::handle<html::document> doc;
    std::string body_family = "Tahoma";
    int body_pixels = 13;
    engine_page() {
        // Attached as the shared library's load attaches it: the startup steps fill the tag,
        // attribute and property tables that parsing and styling read.
        tool::startup::process_attach(platform_engine_module());
        view.client_size = gool::size(viewport_width, viewport_height);
        doc = new html::document("file:///usr/share/doc/ninja-build/manual.html");
        doc->shown_in = &view;
        view.root = doc.ptr();
        const std::string& text = manual();
        {
            html::element_stack stack(doc.ptr());
            html::tree_builder builder(&stack, reinterpret_cast<const uint8_t*>(text.data()),
                                       int(text.size()), true);
            builder.parse();
        }
        html::block::resolve_unresolved_styles(&view, doc.ptr());
        // The face of the body text, which litehtml's sheet gives its body too.
        html::block* body = doc->find_body();
        for (int i = 0; i < doc->children.size() && !body; ++i)
            if (html::block* c = doc->children[i].ptr()) body = c->find_body();
        if (gool::font* f = body ? body->get_font(&view) : nullptr) {
            body_family = f->family().c_str();
            body_pixels = (f->size() * 96 + 360) / 720;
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

engine_page& engine() {
    static engine_page page;
    return page;
}

void layout_vantle(benchmark::State& state) {
    if (!check_manual(state)) return;
    engine_page& page = engine();
    for (auto _ : state) {
        page.doc->layout_at(&page.view, viewport_width, viewport_height);
        page.doc->layout_at(&page.view, narrow_width, viewport_height);
    }
    state.counters["height"] = double(page.height());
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
    if (!check_manual(state)) return;
    engine_page& page = engine();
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

// --- litehtml over cairo ---

struct peer_page {
    litehtml::context context;
    cairo_container container{viewport_width, viewport_height};
    litehtml::document::ptr doc;
    peer_page() {
        const engine_page& e = engine();
        std::string sheet = bench_support::peer_master_sheet(peer_own_rules) +
                            "body { font-family: \"" + e.body_family +
                            "\"; font-size: " + std::to_string(e.body_pixels) + "px }\n";
        context.load_master_stylesheet(sheet.c_str());
        doc = litehtml::document::createFromString(manual().c_str(), &container, &context);
    }
};

peer_page& peer() {
    static peer_page page;
    return page;
}

void layout_litehtml(benchmark::State& state) {
    if (!check_manual(state)) return;
    peer_page& page = peer();
    for (auto _ : state) {
        page.doc->render(viewport_width);
        page.doc->render(narrow_width);
    }
    state.counters["height"] = double(page.doc->height());
}

void paint_litehtml(benchmark::State& state) {
    if (!check_manual(state)) return;
    peer_page& page = peer();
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

BENCHMARK(layout_vantle)->Name("layout_1024_800/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(layout_litehtml)->Name("layout_1024_800/litehtml")->Unit(benchmark::kMillisecond);
BENCHMARK(paint_vantle)->Name("paint_10_viewports/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(paint_litehtml)->Name("paint_10_viewports/litehtml")->Unit(benchmark::kMillisecond);
