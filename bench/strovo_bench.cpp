// The exported graphics table beside cairo on a 1024 x 1024 image: 10,000 random closed paths
// filled, 10,000 random polylines stroked, and a PNG save through the callback.
#include "vantle_strovo.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace {

// Times equal drawing work through the exported table and through cairo, one benchmark function
// per side and task. Both sides read the one shape list that random_shapes builds, so a pair
// differs only in the library at work. Each function creates its canvas and fetches the shapes
// before its timed loop, and the PNG pair also paints its picture there, which leaves only
// encoding in the loop. No pass clears the image, so repeated passes blend over what earlier ones
// drew.
constexpr int side = 1024;
constexpr int shapes = 10000;
constexpr int points = 6;

struct shape {
    // x stands at even indices and y at odd ones; this flat layout lets the array go straight to
    // the polyline and polygon calls.
    double xy[points * 2];
    uint8_t red, green, blue, alpha;
};

// The list is built on the first call and shared afterwards. Call it before a timed loop, or the
// first benchmark to run pays for the building.
const std::vector<shape>& random_shapes() {
    static const std::vector<shape> all = [] {
        std::vector<shape> out;
        uint32_t seed = 4242;
        // The generator wraps modulo 2^32, and its fixed seed repeats the same shapes in every
        // run. The shift drops the low 8 bits, which cycle quickly in such a generator, and leaves
        // 0 to 65535.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
        for (int i = 0; i < shapes; ++i) {
            shape s;
            double cx = next() % side, cy = next() % side;
            for (int p = 0; p < points; ++p) {
                // Offsets run from -60 to 59 around a centre of 0 to 1023, so coordinates reach
                // from -60 to 1082 and some shapes cross the image edge, which makes clipping part
                // of the work.
                s.xy[2 * p] = cx + double(next() % 120) - 60;
                s.xy[2 * p + 1] = cy + double(next() % 120) - 60;
            }
            // The comma operator fixes the order of the three draws; as arguments of one call they
            // could be evaluated in any order.
            s.red = uint8_t(next()), s.green = uint8_t(next()), s.blue = uint8_t(next());
            // Gives 64 to 255: no shape is fully transparent, and the sum still fits a byte.
            s.alpha = uint8_t(64 + next() % 192);
            out.push_back(s);
        }
        return out;
    }();
    return all;
}

struct table_canvas {
    const StrovoFunctionTable* t = StrovoAPI();
    HSTROVO_IMAGE image = nullptr;
    HSTROVO_GRAPHICS g = nullptr;
    table_canvas() {
        t->strovo_new_image(side, side, &image);
        t->strovo_new_graphics(image, &g);
    }
    // The graphics was made from the image, so it goes first, in reverse order of creation.
    ~table_canvas() {
        t->strovo_release_graphics(g);
        t->strovo_release_image(image);
    }
};

void fill_paths_vantle(benchmark::State& state) {
    table_canvas c;
    const std::vector<shape>& all = random_shapes();
    c.t->strovo_set_line_width(c.g, 0);
    for (auto _ : state) {
        for (const shape& s : all) {
            c.t->strovo_set_fill_color(c.g,
                                       c.t->strovo_make_color(s.red, s.green, s.blue, s.alpha));
            c.t->strovo_path_begin(c.g);
            c.t->strovo_path_move(c.g, s.xy[0], s.xy[1], 0);
            for (int p = 1; p < points; ++p)
                c.t->strovo_path_line(c.g, s.xy[2 * p], s.xy[2 * p + 1], 0);
            c.t->strovo_path_close(c.g);
            c.t->strovo_path_draw(c.g, 0);
        }
    }
    // Items are shapes, not passes: 3 iterations count as 30,000, and the reported rate is shapes
    // per second.
    state.SetItemsProcessed(state.iterations() * shapes);
}

void fill_paths_cairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    const std::vector<shape>& all = random_shapes();
    for (auto _ : state) {
        for (const shape& s : all) {
            cairo_set_source_rgba(cr, s.red / 255.0, s.green / 255.0, s.blue / 255.0,
                                  s.alpha / 255.0);
            cairo_move_to(cr, s.xy[0], s.xy[1]);
            for (int p = 1; p < points; ++p)
                cairo_line_to(cr, s.xy[2 * p], s.xy[2 * p + 1]);
            cairo_close_path(cr);
            // Filling also clears the current path. A call that preserved it would make each shape
            // redraw all earlier ones.
            cairo_fill(cr);
        }
    }
    cairo_surface_flush(surface);
    state.SetItemsProcessed(state.iterations() * shapes);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void stroke_polylines_vantle(benchmark::State& state) {
    table_canvas c;
    const std::vector<shape>& all = random_shapes();
    c.t->strovo_set_fill_color(c.g, 0xFF000000u);
    // Must equal the width set in stroke_polylines_cairo, or the pair strokes different areas.
    c.t->strovo_set_line_width(c.g, 2);
    for (auto _ : state) {
        for (const shape& s : all) {
            c.t->strovo_set_line_color(c.g,
                                       c.t->strovo_make_color(s.red, s.green, s.blue, s.alpha));
            // The count is in points, 6 here, not in the 12 doubles of the array.
            c.t->strovo_draw_polyline(c.g, s.xy, points);
        }
    }
    state.SetItemsProcessed(state.iterations() * shapes);
}

void stroke_polylines_cairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 2);
    // cairo starts with butt caps and mitre joins. Stroking keeps these settings, so setting them
    // once before the loop is enough.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const std::vector<shape>& all = random_shapes();
    for (auto _ : state) {
        for (const shape& s : all) {
            cairo_set_source_rgba(cr, s.red / 255.0, s.green / 255.0, s.blue / 255.0,
                                  s.alpha / 255.0);
            cairo_move_to(cr, s.xy[0], s.xy[1]);
            for (int p = 1; p < points; ++p)
                cairo_line_to(cr, s.xy[2 * p], s.xy[2 * p + 1]);
            cairo_stroke(cr);
        }
    }
    cairo_surface_flush(surface);
    state.SetItemsProcessed(state.iterations() * shapes);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Adds up sizes and ignores the data, so no file writing enters the figure. The param must point
// to a uint64_t.
int VANTLE_API count_bytes(void* param, const uint8_t*, uint32_t count) {
    *static_cast<uint64_t*>(param) += count;
    return 0;
}

// Any status but success would make cairo abandon the PNG.
cairo_status_t count_cairo_bytes(void* param, const unsigned char*, unsigned int count) {
    *static_cast<uint64_t*>(param) += count;
    return CAIRO_STATUS_SUCCESS;
}

// The filled picture, saved as PNG.
void save_png_vantle(benchmark::State& state) {
    table_canvas c;
    for (const shape& s : random_shapes()) {
        c.t->strovo_set_fill_color(c.g, c.t->strovo_make_color(s.red, s.green, s.blue, s.alpha));
        c.t->strovo_draw_polygon(c.g, s.xy, points);
    }
    // Grows over all iterations, so it ends as a total and not as the size of one PNG.
    uint64_t bytes = 0;
    for (auto _ : state) {
        if (c.t->strovo_save_image(c.image, count_bytes, &bytes, 0, 0, 0) != 0) {
            state.SkipWithError("the table saves no PNG");
            // SkipWithError only marks the run as failed; a range-based loop has to be left
            // explicitly.
            break;
        }
    }
    benchmark::DoNotOptimize(bytes);
}

void save_png_cairo(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    for (const shape& s : random_shapes()) {
        cairo_set_source_rgba(cr, s.red / 255.0, s.green / 255.0, s.blue / 255.0, s.alpha / 255.0);
        cairo_move_to(cr, s.xy[0], s.xy[1]);
        for (int p = 1; p < points; ++p)
            cairo_line_to(cr, s.xy[2 * p], s.xy[2 * p + 1]);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    uint64_t bytes = 0;
    for (auto _ : state)
        cairo_surface_write_to_png_stream(surface, count_cairo_bytes, &bytes);
    benchmark::DoNotOptimize(bytes);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// Both names of a pair must match except for the component "vantle", which is how bench_main finds
// the peer: "strovo_fill_paths/vantle" is set beside "strovo_fill_paths/cairo".
BENCHMARK(fill_paths_vantle)->Name("strovo_fill_paths/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(fill_paths_cairo)->Name("strovo_fill_paths/cairo")->Unit(benchmark::kMillisecond);
BENCHMARK(stroke_polylines_vantle)
    ->Name("strovo_stroke_polylines/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stroke_polylines_cairo)
    ->Name("strovo_stroke_polylines/cairo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(save_png_vantle)->Name("strovo_save_png/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(save_png_cairo)->Name("strovo_save_png/cairo")->Unit(benchmark::kMillisecond);
