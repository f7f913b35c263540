// The SVG reader beside librsvg (onto a cairo image surface), both at 512 x 512: a document of
// the supported features (shapes, paths with every command, transforms, groups, gradients,
// opacities, caps and joins), and a generated map of 10,000 filled and stroked paths.
#include "graphics/svg/svg_image.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Times the engine's SVG renderer and librsvg on the same two texts, each drawn at 512 x 512. Both
// documents are built once, on first use, and kept for the process. render_vantle and
// render_librsvg take the text, prepare their image or handle before the loop and then draw it
// once per run. Throughput is reported as bytes of SVG text, not as pixels, so figures for the two
// documents are not directly comparable.
constexpr int side = 512;

const std::string& feature_document() {
    // The viewBox is half the drawn size, so everything is scaled by 2 and a stroke of 3 units
    // covers 6 pixels. Gradient 's' spans 32 units and is reflected, so the background repeats
    // every 64 units, four times across. Attributes use single quotes to spare escapes in the C++
    // literal.
    static const std::string text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='512' height='512' viewBox='0 0 256 256'>"
        "<defs><linearGradient id='l' x1='0' y1='0' x2='1' y2='1'><stop offset='0' "
        "stop-color='gold'/><stop offset='0.5' stop-color='tomato'/><stop offset='1' "
        "stop-color='navy'/></linearGradient><radialGradient id='r' fx='0.3' fy='0.3'><stop "
        "offset='0' stop-color='white'/><stop offset='1' stop-color='teal'/></radialGradient>"
        "<linearGradient id='s' gradientUnits='userSpaceOnUse' x1='0' x2='32' "
        "spreadMethod='reflect'><stop offset='0' stop-color='black'/><stop offset='1' "
        "stop-color='lime'/></linearGradient></defs>"
        "<rect width='256' height='256' fill='url(#s)' opacity='0.3'/>"
        "<rect x='10' y='10' width='100' height='60' rx='12' fill='url(#l)' stroke='black' "
        "stroke-width='3'/>"
        "<circle cx='180' cy='50' r='40' fill='url(#r)'/>"
        "<ellipse cx='60' cy='130' rx='50' ry='20' fill='crimson' fill-opacity='0.7'/>"
        "<g transform='translate(128 128) rotate(20) scale(1.2)' fill='seagreen' "
        "stroke='darkgreen' stroke-width='2' stroke-linejoin='round'>"
        "<polygon points='0,-30 26,15 -26,15'/><polyline fill='none' "
        "points='-40,30 -20,40 0,30 20,40 40,30' stroke-linecap='round'/></g>"
        "<path d='M20 200 C20 160 80 160 80 200 S140 240 140 200 Q170 170 200 200 T240 200 "
        "A20 30 10 1 1 200 230 L20 240 Z' fill='slateblue' fill-rule='evenodd' stroke='purple' "
        "stroke-width='1.5'/>"
        "<line x1='10' y1='250' x2='246' y2='250' stroke='black' stroke-width='4' "
        "stroke-linecap='square'/></svg>";
    return text;
}

// 10,000 closed paths of lines and cubic curves at random places, filled and stroked.
const std::string& map_document() {
    static const std::string text = [] {
        // The fixed seed gives the same map on each run of a build. The standard fixes the
        // generator's numbers but not how the distributions use them, so another standard library
        // may give another map.
        std::mt19937 random(20241228u);
        std::uniform_real_distribution<double> position(0, side), offset(-12, 12);
        std::uniform_int_distribution<int> channel(0, 255);
        std::string out = "<svg xmlns='http://www.w3.org/2000/svg' width='512' height='512'>";
        // The longest path comes to about 140 characters, so snprintf does not cut one off.
        char buffer[512];
        for (int i = 0; i < 10000; ++i) {
            double x = position(random), y = position(random);
            auto p = [&] { return offset(random); };
            // Steps are relative and at most 12 units along each axis, so the three segments end
            // no further than 36 units from the start. The order in which the arguments below are
            // evaluated is up to the compiler, but both renderers read the one finished text.
            std::snprintf(buffer, sizeof buffer,
                          "<path fill='#%02x%02x%02x' stroke='#%02x%02x%02x' stroke-width='0.5' "
                          "d='M%.1f %.1f l%.1f %.1f c%.1f %.1f %.1f %.1f %.1f %.1f l%.1f %.1f "
                          "z'/>",
                          channel(random), channel(random), channel(random), channel(random),
                          channel(random), channel(random), x, y, p(), p(), p(), p(), p(), p(), p(),
                          p(), p(), p());
            out += buffer;
        }
        out += "</svg>";
        return out;
    }();
    return text;
}

void render_vantle(benchmark::State& state, const std::string& text) {
    tool::handle<gool::svg_image> image(new gool::svg_image);
    // The size is narrowed to int, so a document has to stay below 2 GB.
    image->data.append(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
    for (auto _ : state) {
        tool::handle<gool::dib32> picture = image->render(side, side);
        benchmark::DoNotOptimize(picture.ptr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void render_librsvg(benchmark::State& state, const std::string& text) {
    // GLib expects an error pointer to be null on entry; on failure it is set and belongs to the
    // caller.
    GError* error = nullptr;
    // librsvg parses the text here, outside the timed loop, so its figure covers drawing and the
    // making of the surface and context.
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()),
                                                   gsize(text.size()), &error);
    if (!handle) {
        state.SkipWithError("librsvg refused the document");
        if (error) g_error_free(error);
        return;
    }
    for (auto _ : state) {
        // A new surface starts fully transparent, so no run draws over the picture of the one
        // before.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(surface);
        // The document is fitted into this rectangle: the feature document's 256 units fill its
        // 512 pixels, and the map is drawn at its own size.
        RsvgRectangle viewport = {0, 0, double(side), double(side)};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    g_object_unref(handle);
}

// Calling the document function in the argument builds the text before the renderer's timed loop
// starts.
void features_vantle(benchmark::State& state) {
    render_vantle(state, feature_document());
}
void features_librsvg(benchmark::State& state) {
    render_librsvg(state, feature_document());
}
void map_vantle(benchmark::State& state) {
    render_vantle(state, map_document());
}
void map_librsvg(benchmark::State& state) {
    render_librsvg(state, map_document());
}

} // namespace

BENCHMARK(features_vantle)->Name("svg_features_512/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(features_librsvg)->Name("svg_features_512/librsvg")->Unit(benchmark::kMillisecond);
BENCHMARK(map_vantle)->Name("svg_map_10000_paths_512/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(map_librsvg)->Name("svg_map_10000_paths_512/librsvg")->Unit(benchmark::kMillisecond);
