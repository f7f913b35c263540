// The vector canvas beside cairo on a 1024 x 1024 image: filling 10,000 random anti-aliased
// paths of lines and cubic curves, and stroking 10,000 random polylines with round joins and
// caps. Both draw the same geometry and colours, made once from a fixed seed. Each checks one
// drawing of the scene against the other's.
#include "graphics/canvas/agg2d.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int side = 1024;
constexpr int shape_count = 10000;
// Eight points make seven segments and six joins for each stroke.
constexpr int polyline_points = 8;

struct rgba {
    uint8_t r, g, b, a;
};

// A closed path: a move, then line, cubic, line, cubic (three points each), then the close.
struct fill_shape {
    double x0, y0;
    double x1, y1;
    // Three x, y pairs: the first control point, the second control point and the end point of the
    // curve. c2 has the same layout.
    double c1[6];
    double x2, y2;
    double c2[6];
    rgba colour;
};

struct stroke_shape {
    double xy[polyline_points * 2];
    double width;
    rgba colour;
};

// All shapes draw from one random sequence, so adding, removing or reordering a draw changes every
// shape after it, and with it the differences that same_drawing measures.
struct scene {
    std::vector<fill_shape> fills;
    std::vector<stroke_shape> strokes;

    scene() {
        // The standard fixes the output of mt19937 for a seed but leaves the distributions to the
        // library, so the shapes repeat from run to run but may differ with another standard
        // library.
        std::mt19937 random(20240601u);
        std::uniform_real_distribution<double> position(0, side);
        // Points lie within 40 pixels of a shape's centre on each axis, so their box is at most 80
        // x 80. Centres may fall near the border, so some shapes reach outside the image and have
        // to be clipped.
        std::uniform_real_distribution<double> offset(-40, 40);
        std::uniform_real_distribution<double> step(-30, 30);
        std::uniform_real_distribution<double> width(1, 4);
        // Alpha starts at 64, so every shape leaves a visible mark, and most of them have to be
        // blended with what lies below.
        std::uniform_int_distribution<int> channel(0, 255), alpha(64, 255);
        auto colour = [&] {
            // Braces evaluate their elements from left to right, so the draws go to red, green,
            // blue and alpha in a fixed order. Arguments of an ordinary function call would not
            // have that guarantee.
            return rgba{uint8_t(channel(random)), uint8_t(channel(random)),
                        uint8_t(channel(random)), uint8_t(alpha(random))};
        };
        fills.resize(shape_count);
        for (fill_shape& f : fills) {
            double cx = position(random), cy = position(random);
            auto near = [&](double& x, double& y) {
                x = cx + offset(random);
                y = cy + offset(random);
            };
            near(f.x0, f.y0);
            near(f.x1, f.y1);
            for (int i = 0; i < 3; ++i)
                near(f.c1[2 * i], f.c1[2 * i + 1]);
            near(f.x2, f.y2);
            for (int i = 0; i < 3; ++i)
                near(f.c2[2 * i], f.c2[2 * i + 1]);
            f.colour = colour();
        }
        strokes.resize(shape_count);
        for (stroke_shape& s : strokes) {
            double x = position(random), y = position(random);
            // Each point is stored before the step is taken, so the first one is the random start.
            // The step after the eighth point is drawn but not stored; it still advances the
            // random sequence.
            for (int i = 0; i < polyline_points; ++i) {
                s.xy[2 * i] = x;
                s.xy[2 * i + 1] = y;
                x += step(random);
                y += step(random);
            }
            s.width = width(random);
            s.colour = colour();
        }
    }
};

// Made at the first call and shared by all four benchmarks, so both sides get the very same
// doubles.
const scene& shared_scene() {
    static const scene s;
    return s;
}

struct engine_target {
    // Four bytes a pixel, all 255: opaque white. The canvas draws straight into this vector, so it
    // must keep its storage for as long as gfx is used.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(side) * side * 4, 255);
    agg2d gfx;
    engine_target() { gfx.attach(pixels.data(), side, side, side * 4); }
};

// Owns the cairo handles, while cairo only borrows the pixel memory. Copying is deleted because
// two copies would destroy the same context and surface.
struct peer_target {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(side) * side * 4, 255);
    cairo_surface_t* surface;
    cairo_t* cr;
    peer_target() {
        // ARGB32 holds premultiplied colour in a native 32-bit word, which puts blue first in
        // memory on a little-endian machine. Opaque white is 255 in all four bytes in any order.
        surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, side,
                                                      side, side * 4);
        cr = cairo_create(surface);
        // Set once for the life of the context; peer_strokes and the timed loop rely on it and set
        // only width and colour for each line.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    // The body of a destructor runs before the members are destroyed, so pixels is still there
    // while cairo lets go of the surface.
    ~peer_target() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    peer_target(const peer_target&) = delete;
    peer_target& operator=(const peer_target&) = delete;
    void source(rgba c) {
        // Cairo takes unpremultiplied channels from 0 to 1: an alpha of 64 becomes about 0.251.
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    }
};

void engine_fills(engine_target& t, const scene& s) {
    // Line and fill are states of the canvas that persist, so switching the line off once serves
    // all shapes.
    t.gfx.no_line();
    for (const fill_shape& f : s.fills) {
        t.gfx.fill_color_rgba(f.colour.r, f.colour.g, f.colour.b, f.colour.a);
        // Drops the previous shape's path; without it the paths would pile up and each draw would
        // cover the earlier shapes again.
        t.gfx.reset_path();
        t.gfx.move_to(f.x0, f.y0);
        t.gfx.line_to(f.x1, f.y1);
        t.gfx.cubic_curve_to(f.c1[0], f.c1[1], f.c1[2], f.c1[3], f.c1[4], f.c1[5]);
        t.gfx.line_to(f.x2, f.y2);
        t.gfx.cubic_curve_to(f.c2[0], f.c2[1], f.c2[2], f.c2[3], f.c2[4], f.c2[5]);
        t.gfx.close_polygon();
        t.gfx.draw_path(agg2d::FILL_ONLY);
    }
}

void peer_fills(peer_target& t, const scene& s) {
    for (const fill_shape& f : s.fills) {
        t.source(f.colour);
        cairo_new_path(t.cr);
        cairo_move_to(t.cr, f.x0, f.y0);
        cairo_line_to(t.cr, f.x1, f.y1);
        cairo_curve_to(t.cr, f.c1[0], f.c1[1], f.c1[2], f.c1[3], f.c1[4], f.c1[5]);
        cairo_line_to(t.cr, f.x2, f.y2);
        cairo_curve_to(t.cr, f.c2[0], f.c2[1], f.c2[2], f.c2[3], f.c2[4], f.c2[5]);
        cairo_close_path(t.cr);
        cairo_fill(t.cr);
    }
    // Cairo may hold back drawing, so the surface has to be flushed before same_drawing reads the
    // pixels directly.
    cairo_surface_flush(t.surface);
}

void engine_strokes(engine_target& t, const scene& s) {
    t.gfx.no_fill();
    for (const stroke_shape& p : s.strokes) {
        t.gfx.line_color_rgba(p.colour.r, p.colour.g, p.colour.b, p.colour.a);
        // Only colour and width are set: the caps and joins are those the canvas starts with,
        // which have to match the round ones chosen in peer_target.
        t.gfx.line_width(p.width);
        t.gfx.polyline(p.xy, polyline_points, agg2d::OPEN);
    }
}

void peer_strokes(peer_target& t, const scene& s) {
    for (const stroke_shape& p : s.strokes) {
        t.source(p.colour);
        cairo_set_line_width(t.cr, p.width);
        cairo_new_path(t.cr);
        // The first point opens the path, so the loop for the line segments starts at 1.
        cairo_move_to(t.cr, p.xy[0], p.xy[1]);
        for (int i = 1; i < polyline_points; ++i)
            cairo_line_to(t.cr, p.xy[2 * i], p.xy[2 * i + 1]);
        cairo_stroke(t.cr);
    }
    cairo_surface_flush(t.surface);
}

// Draws the scene once on each side, on white, and compares the colours (both keep blue,
// green, red in the first three bytes of a pixel; the white ground keeps them opaque). The two
// rasterizers cover edge pixels and joins a little differently (about 2 and 3.5 pixels in a
// hundred differ by more than a few levels, the colours by under a level on average); the run
// fails when more than 5 in a hundred differ, or the colours by more than 1.5 on average.
bool same_drawing(benchmark::State& state, void (*engine)(engine_target&, const scene&),
                  void (*peer)(peer_target&, const scene&)) {
    // Both targets are fresh and local, so the check leaves nothing behind in the target that is
    // timed afterwards.
    engine_target e;
    peer_target p;
    engine(e, shared_scene());
    peer(p, shared_scene());
    size_t far = 0;
    double total = 0;
    for (size_t i = 0; i < e.pixels.size(); i += 4) {
        // The worst of the three channels decides whether a pixel counts as far, while the mean
        // takes in all of them. Differences of 2, 5 and 0 make one far pixel and add 7 to the
        // total.
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            int d = std::abs(int(e.pixels[i + c]) - int(p.pixels[i + c]));
            worst = std::max(worst, d);
            total += d;
        }
        if (worst > 4) ++far;
    }
    double pixels = double(e.pixels.size() / 4);
    double mean = total / (pixels * 3);
    state.counters["far_pixels"] = double(far);
    state.counters["mean_difference"] = mean;
    // With 1,048,576 pixels the limit is 52,428.8, so 52,428 far pixels pass and 52,429 fail. The
    // mean is taken over three channels a pixel, in levels from 0 to 255.
    if (double(far) <= pixels / 20 && mean <= 1.5) return true;
    state.SkipWithError("the drawing differs from the peer's");
    return false;
}

void fill_paths_vantle(benchmark::State& state) {
    // Runs before the timed loop, so neither the check nor the making of the scene is measured; a
    // failed check leaves without timing anything.
    if (!same_drawing(state, engine_fills, peer_fills)) return;
    const scene& s = shared_scene();
    engine_target t;
    t.gfx.no_line();
    for (auto _ : state) {
        // These are the calls of engine_fills written out again. same_drawing checks that function
        // and not this loop, so a change to one belongs in the other as well.
        for (const fill_shape& f : s.fills) {
            t.gfx.fill_color_rgba(f.colour.r, f.colour.g, f.colour.b, f.colour.a);
            t.gfx.reset_path();
            t.gfx.move_to(f.x0, f.y0);
            t.gfx.line_to(f.x1, f.y1);
            t.gfx.cubic_curve_to(f.c1[0], f.c1[1], f.c1[2], f.c1[3], f.c1[4], f.c1[5]);
            t.gfx.line_to(f.x2, f.y2);
            t.gfx.cubic_curve_to(f.c2[0], f.c2[1], f.c2[2], f.c2[3], f.c2[4], f.c2[5]);
            t.gfx.close_polygon();
            t.gfx.draw_path(agg2d::FILL_ONLY);
        }
        // Makes the pixels count as read and written outside, so the compiler cannot drop the
        // drawing. The image is not reset to white: each turn blends over the last.
        benchmark::DoNotOptimize(t.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void fill_paths_cairo(benchmark::State& state) {
    if (!same_drawing(state, engine_fills, peer_fills)) return;
    const scene& s = shared_scene();
    peer_target t;
    for (auto _ : state) {
        for (const fill_shape& f : s.fills) {
            t.source(f.colour);
            cairo_new_path(t.cr);
            cairo_move_to(t.cr, f.x0, f.y0);
            cairo_line_to(t.cr, f.x1, f.y1);
            cairo_curve_to(t.cr, f.c1[0], f.c1[1], f.c1[2], f.c1[3], f.c1[4], f.c1[5]);
            cairo_line_to(t.cr, f.x2, f.y2);
            cairo_curve_to(t.cr, f.c2[0], f.c2[1], f.c2[2], f.c2[3], f.c2[4], f.c2[5]);
            cairo_close_path(t.cr);
            cairo_fill(t.cr);
        }
        // Inside the timed loop, so that any drawing cairo has held back is paid for in the turn
        // that asked for it.
        cairo_surface_flush(t.surface);
        benchmark::DoNotOptimize(t.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void stroke_polylines_vantle(benchmark::State& state) {
    if (!same_drawing(state, engine_strokes, peer_strokes)) return;
    const scene& s = shared_scene();
    engine_target t;
    t.gfx.no_fill();
    for (auto _ : state) {
        // Must stay in step with engine_strokes, the function that the check compares.
        for (const stroke_shape& p : s.strokes) {
            t.gfx.line_color_rgba(p.colour.r, p.colour.g, p.colour.b, p.colour.a);
            t.gfx.line_width(p.width);
            t.gfx.polyline(p.xy, polyline_points, agg2d::OPEN);
        }
        benchmark::DoNotOptimize(t.pixels.data());
        benchmark::ClobberMemory();
    }
    // Counted in shapes, so the reported rate is polylines a second on both sides.
    state.SetItemsProcessed(state.iterations() * shape_count);
}

void stroke_polylines_cairo(benchmark::State& state) {
    if (!same_drawing(state, engine_strokes, peer_strokes)) return;
    const scene& s = shared_scene();
    peer_target t;
    for (auto _ : state) {
        // Repeats peer_strokes inside the timing; the round caps and joins come from the
        // constructor of peer_target.
        for (const stroke_shape& p : s.strokes) {
            t.source(p.colour);
            cairo_set_line_width(t.cr, p.width);
            cairo_new_path(t.cr);
            cairo_move_to(t.cr, p.xy[0], p.xy[1]);
            for (int i = 1; i < polyline_points; ++i)
                cairo_line_to(t.cr, p.xy[2 * i], p.xy[2 * i + 1]);
            cairo_stroke(t.cr);
        }
        cairo_surface_flush(t.surface);
        benchmark::DoNotOptimize(t.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * shape_count);
}

} // namespace

BENCHMARK(fill_paths_vantle)->Name("canvas_fill_10000_paths/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(fill_paths_cairo)->Name("canvas_fill_10000_paths/cairo")->Unit(benchmark::kMillisecond);
BENCHMARK(stroke_polylines_vantle)
    ->Name("canvas_stroke_10000_polylines/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stroke_polylines_cairo)
    ->Name("canvas_stroke_10000_polylines/cairo")
    ->Unit(benchmark::kMillisecond);
