// Windowless instances beside litehtml over cairo, as a host drives them: ninja-build's HTML
// manual and vantle-render's sample page, each loaded, laid out and painted at 1024 x 768 per
// run (the engine through PellikLoadFromBytes or PellikLoadFromFile and PellikRenderOnBitmap
// onto a DIB section, litehtml through createFromString, render and draw onto a cairo image),
// then painted again after a resize to 800 x 768 and back, the document loaded once. Both use
// the FreeType faces of the same families; litehtml loads no images. Each result is checked
// by the share of its pixels that are not the page colour and a checksum of them.
#include "tools/render/png_output.h"
#include "tools/render/windowless_host.h"

#include "core/tool_startup.h"
#include "platform/host/host_clock.h"
#include "platform/kernel32/kernel32_module.h"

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
#include <vector>

namespace {

constexpr char manual_path[] = "/usr/share/doc/ninja-build/manual.html";
constexpr char sample_folder[] = VANTLE_SOURCE_DIR "/tools/render/sample/";
constexpr int view_width = 1024;
constexpr int view_height = 768;
constexpr int narrow_width = 800;
// The sample's page colour, #f4efe6; the manual's page is white.
constexpr uint32_t sample_page = 0xF4EFE6;
constexpr uint32_t manual_page = 0xFFFFFF;

// What litehtml's master sheet adds to the shared one: images as inline blocks and the
// engine's base face (Tahoma at 10 points, 13 pixels).
constexpr char peer_own_rules[] = "img { display: inline-block }\n"
                                  "body { margin: 8px; color: black; font-family: Tahoma; "
                                  "font-size: 13px }\n";

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& manual() {
    static const std::string text = file_text(manual_path);
    return text;
}

const std::string& sample() {
    static const std::string text = file_text(std::string(sample_folder) + "index.html");
    return text;
}

bool check_page(benchmark::State& state, const std::string& text) {
    if (!text.empty()) return true;
    state.SkipWithError("the page cannot be read (is ninja-build installed?)");
    return false;
}

// The share of a view's pixels that are not the page colour, and a checksum of them, so that a
// paint that draws nothing (or only the page) is told from a real one.
struct ink_record {
    double share = 0;
    uint64_t checksum = 0;
};

// How the fourth byte was multiplied in: the engine's (c * a) >> 8, or cairo's c * a / 255.
enum class premultiplication { engine, cairo };

// Pixels of premultiplied blue, green, red and alpha bytes, seen over a white backdrop. The
// engine's colours are divided back by its own rule first (vantle-render's PNG output), so that
// its opaque page keeps its colour.
ink_record ink_of(const uint8_t* pixels, ptrdiff_t stride, int width, int height, uint32_t page,
                  premultiplication rule) {
    ink_record out;
    int64_t inked = 0;
    std::vector<uint8_t> row;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = pixels + stride * y;
        if (rule == premultiplication::engine) {
            // Straight red, green, blue and alpha, made premultiplied by 255 again.
            row = render_tool::straight_rgba(p, 0, width, 1);
            for (int x = 0; x < width; ++x) {
                uint8_t* q = row.data() + size_t(x) * 4;
                uint32_t a = q[3];
                uint8_t r = q[0];
                q[0] = uint8_t((q[2] * a + 127) / 255);
                q[1] = uint8_t((q[1] * a + 127) / 255);
                q[2] = uint8_t((r * a + 127) / 255);
            }
            p = row.data();
        }
        for (int x = 0; x < width; ++x, p += 4) {
            uint32_t under = 255u - p[3];
            uint32_t rgb = (std::min(255u, p[2] + under) << 16) |
                           (std::min(255u, p[1] + under) << 8) | std::min(255u, p[0] + under);
            if (rgb != page) ++inked;
            out.checksum = out.checksum * 31 + rgb;
        }
    }
    out.share = double(inked) / (double(width) * height);
    return out;
}

// A paint that inks under 0.1 % of the view, or all of it, measured nothing real.
void check_ink(benchmark::State& state, const ink_record& ink) {
    state.counters["inked_percent"] = ink.share * 100;
    state.counters["checksum_low"] = double(ink.checksum & 0xFFFFu);
    if (ink.share < 0.001 || ink.share > 0.999) state.SkipWithError("the view has no real paint");
}

// --- The engine: one windowless instance on the manual clock ---

struct engine_host {
    engine_host() {
        tool::startup::process_attach(platform_engine_module());
        host_clock_use_manual(134116992000000000LL, 1000);
        host = std::make_unique<render_tool::windowless_host>();
    }
    std::unique_ptr<render_tool::windowless_host> host;
};

render_tool::windowless_host& engine() {
    static engine_host made;
    return *made.host;
}

// Loads the manual from its bytes or the sample from its file (its style sheet and image load
// from beside it), sizes the view and lets the work the load posted run.
bool load(render_tool::windowless_host& host, bool manual_page_wanted) {
    static const std::u16string sample_path = [] {
        std::string path = std::string(sample_folder) + "index.html";
        return std::u16string(path.begin(), path.end()); // the source folder's path is ASCII
    }();
    int result = manual_page_wanted
                     ? host.load_bytes(u"file:///usr/share/doc/ninja-build/manual.html", manual())
                     : host.load_file(sample_path);
    if (result != PELLIK_OK) return false;
    if (host.resize(view_width, view_height) != PELLIK_OK) return false;
    return host.run_until_idle();
}

void load_render_vantle(benchmark::State& state, bool manual_page_wanted) {
    if (!check_page(state, manual_page_wanted ? manual() : sample())) return;
    render_tool::windowless_host& host = engine();
    if (!host.valid()) {
        state.SkipWithError("no windowless instance");
        return;
    }
    render_tool::dib_section bitmap(view_width, view_height);
    for (auto _ : state) {
        if (!load(host, manual_page_wanted) || host.render(bitmap) != PELLIK_OK) {
            state.SkipWithError("the instance did not load or paint the page");
            return;
        }
        benchmark::DoNotOptimize(bitmap.pixels());
    }
    check_ink(state,
              ink_of(bitmap.pixels(), bitmap.stride(), view_width, view_height,
                     manual_page_wanted ? manual_page : sample_page, premultiplication::engine));
}

void resize_render_vantle(benchmark::State& state) {
    if (!check_page(state, manual())) return;
    render_tool::windowless_host& host = engine();
    if (!host.valid() || !load(host, true)) {
        state.SkipWithError("the instance did not load the page");
        return;
    }
    render_tool::dib_section narrow(narrow_width, view_height);
    render_tool::dib_section wide(view_width, view_height);
    for (auto _ : state) {
        // The bitmap's size becomes the view's: each render lays the page out again.
        if (host.render(narrow) != PELLIK_OK || host.render(wide) != PELLIK_OK) {
            state.SkipWithError("the instance did not paint the page");
            return;
        }
        benchmark::DoNotOptimize(wide.pixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    check_ink(state, ink_of(narrow.pixels(), narrow.stride(), narrow_width, view_height,
                            manual_page, premultiplication::engine));
    check_ink(state, ink_of(wide.pixels(), wide.stride(), view_width, view_height, manual_page,
                            premultiplication::engine));
}

// --- litehtml over cairo ---

// The cairo container, which also reads the style sheets a page links from the sample's folder.
class page_container : public cairo_container {
public:
    page_container(int width, int height) : cairo_container(width, height) {}
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring&) override {
        if (url.find('/') == litehtml::tstring::npos && url.find("..") == litehtml::tstring::npos)
            text = file_text(std::string(sample_folder) + url);
    }
};

struct peer_context {
    peer_context() {
        context.load_master_stylesheet(bench_support::peer_master_sheet(peer_own_rules).c_str());
    }
    litehtml::context context;
};

litehtml::context& peer() {
    static peer_context made;
    return made.context;
}

// Lays the document out at the surface's width and paints it over white.
void draw_peer(litehtml::document& doc, cairo_surface_t* image, int width) {
    doc.render(width);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    litehtml::position clip(0, 0, width, view_height);
    doc.draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_destroy(cr);
    cairo_surface_flush(image);
}

ink_record peer_ink(cairo_surface_t* image, int width, uint32_t page) {
    return ink_of(cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image), width,
                  view_height, page, premultiplication::cairo);
}

void load_render_litehtml(benchmark::State& state, bool manual_page_wanted) {
    const std::string& text = manual_page_wanted ? manual() : sample();
    if (!check_page(state, text)) return;
    page_container container(view_width, view_height);
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_width, view_height);
    for (auto _ : state) {
        litehtml::document::ptr doc =
            litehtml::document::createFromString(text.c_str(), &container, &peer());
        draw_peer(*doc, image, view_width);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    }
    check_ink(state, peer_ink(image, view_width, manual_page_wanted ? manual_page : sample_page));
    cairo_surface_destroy(image);
}

void resize_render_litehtml(benchmark::State& state) {
    if (!check_page(state, manual())) return;
    page_container container(view_width, view_height);
    litehtml::document::ptr doc =
        litehtml::document::createFromString(manual().c_str(), &container, &peer());
    cairo_surface_t* narrow =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, narrow_width, view_height);
    cairo_surface_t* wide =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_width, view_height);
    for (auto _ : state) {
        draw_peer(*doc, narrow, narrow_width);
        draw_peer(*doc, wide, view_width);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(wide));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    check_ink(state, peer_ink(narrow, narrow_width, manual_page));
    check_ink(state, peer_ink(wide, view_width, manual_page));
    cairo_surface_destroy(narrow);
    cairo_surface_destroy(wide);
}

} // namespace

BENCHMARK_CAPTURE(load_render_vantle, manual, true)
    ->Name("load_render_manual/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_render_litehtml, manual, true)
    ->Name("load_render_manual/litehtml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_render_vantle, sample, false)
    ->Name("load_render_sample/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_render_litehtml, sample, false)
    ->Name("load_render_sample/litehtml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(resize_render_vantle)->Name("resize_render_manual/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(resize_render_litehtml)
    ->Name("resize_render_manual/litehtml")
    ->Unit(benchmark::kMillisecond);
