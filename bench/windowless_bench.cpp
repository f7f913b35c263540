// Windowless instances beside litehtml over cairo, as a host drives them: ninja-build's HTML
// manual and vantle-render's sample page, each loaded, laid out and painted at 1024 x 768 per
// run (the engine through PellikLoadFromBytes or PellikLoadFromFile and PellikRenderOnBitmap
// onto a DIB section, litehtml through createFromString, render and draw onto a cairo image),
// then painted again after a resize to 800 x 768 and back, the document loaded once. Both use
// the FreeType faces of the same families. The peer loads no images and draws no gradients, so
// the sample, which has both, is not paired. Then the main job end to end: a fresh instance
// per run loads a real manual from its bytes (its linked sheets read from disk, by the peer's
// container too), styles it, lays it out and paints it onto a 1024 x 768 bitmap; each side's
// peak heap of one such run is reported beside the other's. Each result is checked by the
// share of its pixels that are not the page colour and a checksum of them.
#include "tools/render/png_output.h"
#include "tools/render/windowless_host.h"

#include "core/tool_startup.h"
#include "platform/host/host_clock.h"
#include "platform/kernel32/kernel32_module.h"

#include "support/cairo_container.h"
#include "support/heap_meter.h"
#include "support/peer_master_sheet.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <litehtml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// --- End to end: real manuals, a fresh instance per run ---

struct manual_entry {
    const char* name;
    const char* path;
};

constexpr manual_entry manuals[] = {
    {"python_os", "/usr/share/doc/python3.11/html/library/os.html"},
    {"python_stdtypes", "/usr/share/doc/python3.11/html/library/stdtypes.html"},
    {"cmake_1", "/usr/share/doc/cmake-doc/html/manual/cmake.1.html"},
    {"cmake_add_library", "/usr/share/doc/cmake-doc/html/command/add_library.html"},
    {"ninja_manual", "/usr/share/doc/ninja-build/manual.html"},
};

const std::string& manual_text(int which) {
    static std::string texts[std::size(manuals)];
    if (texts[which].empty()) texts[which] = file_text(manuals[which].path);
    return texts[which];
}

// The folder part of a path, with its closing slash.
std::string folder_of(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

// A sheet's reference made a path under the documentation folder: the query dropped, a
// relative one taken from the folder of the sheet or page that names it, "." and ".." steps
// resolved. Empty for anything that leaves /usr/share/doc/.
std::string sheet_path(const std::string& reference, const std::string& base) {
    std::string ref = reference.substr(0, reference.find_first_of("?#"));
    if (ref.compare(0, 7, "file://") == 0) ref.erase(0, 7);
    std::string joined = ref.empty() || ref[0] != '/' ? folder_of(base) + ref : ref;
    std::vector<std::string> steps;
    size_t start = 1;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string step = joined.substr(start, slash - start);
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = slash + 1;
    }
    std::string path;
    for (const std::string& step : steps)
        path += "/" + step;
    return path.compare(0, 15, "/usr/share/doc/") == 0 ? path : std::string();
}

// The cairo container reading the sheets a manual links (and those they import) from disk.
class manual_container : public cairo_container {
public:
    manual_container(int width, int height, std::string page)
        : cairo_container(width, height), page_(std::move(page)) {}
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& base) override {
        std::string path = sheet_path(url, base.empty() ? page_ : base);
        if (path.empty()) return;
        text = file_text(path);
        base = path;
        ++sheets;
    }
    int sheets = 0;

private:
    std::string page_;
};

bool load_manual(render_tool::windowless_host& host, int which) {
    std::string url = std::string("file://") + manuals[which].path;
    if (host.load_bytes(std::u16string(url.begin(), url.end()), manual_text(which)) != PELLIK_OK)
        return false;
    if (host.resize(view_width, view_height) != PELLIK_OK) return false;
    return host.run_until_idle();
}

// One run of the engine's side: a fresh instance loads, lays out and paints the manual.
bool engine_end_to_end(int which, ink_record* ink) {
    render_tool::windowless_host host;
    render_tool::dib_section bitmap(view_width, view_height);
    if (!host.valid() || !load_manual(host, which) || host.render(bitmap) != PELLIK_OK)
        return false;
    benchmark::DoNotOptimize(bitmap.pixels());
    if (ink)
        *ink = ink_of(bitmap.pixels(), bitmap.stride(), view_width, view_height, manual_page,
                      premultiplication::engine);
    return true;
}

// One run of litehtml's side on the same bytes; the sheets it read are counted.
int peer_end_to_end(int which, ink_record* ink) {
    manual_container container(view_width, view_height, manuals[which].path);
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_width, view_height);
    {
        litehtml::document::ptr doc =
            litehtml::document::createFromString(manual_text(which).c_str(), &container, &peer());
        draw_peer(*doc, image, view_width);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    if (ink) *ink = peer_ink(image, view_width, manual_page);
    cairo_surface_destroy(image);
    return container.sheets;
}

// The peak heap of one warm run of each side (the faces and the engine's process tables are
// made by an earlier run), and its ratio.
void report_peaks(benchmark::State& state, int which) {
    size_t engine_peak = 0, peer_peak = 0;
    {
        bench_support::heap_meter meter;
        engine_end_to_end(which, nullptr);
        engine_peak = meter.peak();
    }
    {
        bench_support::heap_meter meter;
        peer_end_to_end(which, nullptr);
        peer_peak = meter.peak();
    }
    state.counters["peak_mb"] = double(engine_peak) / (1 << 20);
    state.counters["peer_peak_mb"] = double(peer_peak) / (1 << 20);
    state.counters["peak_ratio"] = peer_peak ? double(engine_peak) / double(peer_peak) : 0;
}

void end_to_end_vantle(benchmark::State& state, int which) {
    if (!check_page(state, manual_text(which))) return;
    engine();
    for (auto _ : state)
        if (!engine_end_to_end(which, nullptr)) {
            state.SkipWithError("the instance did not load or paint the page");
            return;
        }
    ink_record ink;
    engine_end_to_end(which, &ink);
    check_ink(state, ink);
    report_peaks(state, which);
}

void end_to_end_litehtml(benchmark::State& state, int which) {
    if (!check_page(state, manual_text(which))) return;
    int sheets = 0;
    for (auto _ : state)
        sheets = peer_end_to_end(which, nullptr);
    ink_record ink;
    peer_end_to_end(which, &ink);
    check_ink(state, ink);
    state.counters["sheets"] = sheets;
}

// Names each run after its manual: "end_to_end/python_os/vantle".
void register_end_to_end() {
    for (int i = 0; i < int(std::size(manuals)); ++i) {
        std::string base = std::string("end_to_end/") + manuals[i].name;
        benchmark::RegisterBenchmark((base + "/vantle").c_str(), end_to_end_vantle, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((base + "/litehtml").c_str(), end_to_end_litehtml, i)
            ->Unit(benchmark::kMillisecond);
    }
}

const bool end_to_end_registered = (register_end_to_end(), true);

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
// Unpaired: the peer draws neither the sample's image nor its gradients.
BENCHMARK_CAPTURE(load_render_litehtml, sample, false)
    ->Name("load_render_sample_without_images_or_gradients/litehtml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(resize_render_vantle)->Name("resize_render_manual/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(resize_render_litehtml)
    ->Name("resize_render_manual/litehtml")
    ->Unit(benchmark::kMillisecond);
