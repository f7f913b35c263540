// Drawing surfaces beside cairo on a 1024 x 1024 32-bit image: 10,000 translucent rectangle
// fills, tiling a 32 x 32 image with an origin, and a 256 x 256 image stretched over the whole
// image, first (scaled anew each time) and cached (the scaled copy kept by the image), and
// gradients over the whole image: two colours from left to right, and four corners (two
// triangles sharing a diagonal, which cairo draws as a mesh of the same triangles), each checked
// against cairo's picture.
#include "graphics/image_surfaces.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Times the engine's drawing calls and their cairo counterparts in pairs, both sides of a pair
// drawing the same input onto a 1024 x 1024 image. The inputs are shared: fill_specs for the
// rectangles, artwork and white for the pixels, corner_colours for the gradients. Each benchmark
// builds its images before the timed loop and reports rectangles or pixels as items processed. The
// cairo loops flush their surface before a run ends, so that drawing cairo has put off is timed
// too. The engine's gradient benchmarks also compare their last picture with cairo's, after the
// loop.
constexpr int side = 1024;
constexpr int fills = 10000;

// The rectangles and colours of the fill benchmark: sizes from 8 to 135 pixels, every one
// translucent.
struct fill_spec {
    // Position and size in pixels. The generator keeps the whole rectangle inside the image, so
    // neither side has to clip.
    int x, y, w, h;
    uint8_t red, green, blue, alpha;
};
const std::vector<fill_spec>& fill_specs() {
    static const std::vector<fill_spec> specs = [] {
        std::vector<fill_spec> out;
        // The seed is fixed and the arithmetic wraps at 32 bits, so the same list comes out in
        // every process and both sides fill the same rectangles.
        uint32_t seed = 12345;
        // The comma operator first advances the seed, then yields its bits 8 to 23; the lowest
        // bits of such a generator repeat after short periods.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
        for (int i = 0; i < fills; ++i) {
            fill_spec f;
            f.w = 8 + int(next() % 128);
            f.h = 8 + int(next() % 128);
            // The remainder stays below side - w, so a width of 135 gives x from 0 to 888 and a
            // last column of at most 1022.
            f.x = int(next() % uint32_t(side - f.w));
            f.y = int(next() % uint32_t(side - f.h));
            f.red = uint8_t(next());
            f.green = uint8_t(next());
            f.blue = uint8_t(next());
            // From 32 to 223, so no rectangle is opaque or invisible and each one has to be
            // blended.
            f.alpha = uint8_t(32 + next() % 192);
            out.push_back(f);
        }
        return out;
    }();
    return specs;
}

// Makes an engine image by asking f for the word of each pixel. Rows are fetched through row(y),
// so nothing here depends on the distance between them.
tool::handle<gool::dib32> engine_image(int w, int h, uint32_t (*f)(int, int)) {
    tool::handle<gool::dib32> picture(new gool::dib32(w, h));
    for (int y = 0; y < h; ++y) {
        uint8_t* p = picture->row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            uint32_t v = f(x, y);
            std::memcpy(p, &v, 4);
        }
    }
    return picture;
}

// Opaque artwork in the engine's form (blue, green, red, T 0) and cairo's (premultiplied ARGB
// words, the same bytes for opaque pixels).
uint32_t artwork(int x, int y) {
    // The pixel at (10, 20) has blue 70, green 60 and red 10 ^ 20 = 30, the word 0x001E3C46. The
    // top byte stays 0, which peer_image relies on when it sets cairo's alpha.
    return uint32_t((x * 7) & 255) | uint32_t((y * 3) & 255) << 8 | uint32_t((x ^ y) & 255) << 16;
}

// The cairo twin of engine_image, from the same pixel function. The caller owns the surface and
// has to destroy it.
cairo_surface_t* peer_image(int w, int h, uint32_t (*f)(int, int)) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    uint8_t* data = cairo_image_surface_get_data(s);
    // cairo chooses the row length, which may exceed w * 4, so rows are addressed by this stride.
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // An opaque pixel has a top byte of 0 in the engine's form and 255 in cairo's. At full
            // alpha the premultiplied colours equal the plain ones, so the other three bytes need
            // no change.
            uint32_t v = f(x, y) | 0xFF000000u;
            std::memcpy(data + ptrdiff_t(y) * stride + x * 4, &v, 4);
        }
    // The pixels were written behind cairo's back; it must be told before it draws on or from the
    // surface.
    cairo_surface_mark_dirty(s);
    return s;
}

uint32_t white(int, int) {
    return 0x00FFFFFF;
}

void fills_vantle(benchmark::State& state) {
    auto target = engine_image(side, side, white);
    gool::dib_surface s(target, false);
    // The target is not cleared between runs, here or in fills_cairo, so each run blends over the
    // picture of the run before.
    for (auto _ : state) {
        for (const fill_spec& f : fill_specs()) {
            // A fill colour has red in its lowest byte, unlike the pixels, which start with blue,
            // and its top byte is transparency, not alpha. Red 10, green 20, blue 30 and alpha 32
            // give 0xDF1E140A, as 255 - 32 is 0xDF.
            uint32_t color = uint32_t(255 - f.alpha) << 24 | uint32_t(f.blue) << 16 |
                             uint32_t(f.green) << 8 | f.red;
            // The right and bottom edges are inclusive: x 100 and w 8 cover columns 100 to 107.
            s.fill_rect(f.x, f.y, f.x + f.w - 1, f.y + f.h - 1, color);
        }
        // These two calls keep the compiler from treating the pixel writes as unused and dropping
        // them.
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * fills);
}

void fills_cairo(benchmark::State& state) {
    cairo_surface_t* target = peer_image(side, side, white);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        for (const fill_spec& f : fill_specs()) {
            // cairo takes plain, not premultiplied, colour parts from 0 to 1 and does the
            // multiplication itself.
            cairo_set_source_rgba(cr, f.red / 255.0, f.green / 255.0, f.blue / 255.0,
                                  f.alpha / 255.0);
            // This call takes a size, so it has no - 1. Whole-number edges fall between pixels and
            // leave no partly covered ones to smooth.
            cairo_rectangle(cr, f.x, f.y, f.w, f.h);
            cairo_fill(cr);
        }
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations() * fills);
}

void tiles_vantle(benchmark::State& state) {
    auto target = engine_image(side, side, white);
    auto tile = engine_image(32, 32, artwork);
    gool::dib_surface s(target, false);
    for (auto _ : state) {
        // The rectangle is inclusive; 5 and 7 are the origin, which tiles_cairo reproduces with
        // its pattern matrix.
        s.tile_image(0, 0, side - 1, side - 1, 5, 7, tile);
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void tiles_cairo(benchmark::State& state) {
    cairo_surface_t* target = peer_image(side, side, white);
    cairo_surface_t* tile = peer_image(32, 32, artwork);
    cairo_t* cr = cairo_create(target);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    // Without the repeat, cairo would paint the 32 x 32 image once and leave the rest of the
    // target as it was.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t shift;
    // A pattern matrix maps target positions to pattern positions, hence the minus signs. Target
    // pixel (5, 7) takes tile pixel (0, 0), and target pixel (0, 0) takes (-5, -7), which repeats
    // to (27, 25).
    cairo_matrix_init_translate(&shift, -5, -7);
    cairo_pattern_set_matrix(pattern, &shift);
    for (auto _ : state) {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        benchmark::ClobberMemory();
    }
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    cairo_surface_destroy(tile);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations() * side * side);
}

// first: the image's scaled copy is dropped before each draw, so it is scaled every time.
void stretch_vantle(benchmark::State& state, bool cached) {
    auto target = engine_image(side, side, white);
    auto source = engine_image(256, 256, artwork);
    gool::dib_surface s(target, false);
    // An untimed draw first, so that the cached variant finds the scaled copy from its first timed
    // run on.
    s.draw_image(gool::rect(0, 0, side - 1, side - 1), source);
    for (auto _ : state) {
        // The drop sits inside the timed loop, so its own cost counts towards the uncached figure.
        if (!cached) source->drop_derived();
        s.draw_image(gool::rect(0, 0, side - 1, side - 1), source);
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// The registrations below take functions of the state alone, so small wrappers like this one fix
// the flag, here and for the gradients.
void stretch_first_vantle(benchmark::State& state) {
    stretch_vantle(state, false);
}
void stretch_cached_vantle(benchmark::State& state) {
    stretch_vantle(state, true);
}

// cairo scales on every paint; its "cached" counterpart paints a copy scaled once.
void stretch_cairo(benchmark::State& state, bool cached) {
    cairo_surface_t* target = peer_image(side, side, white);
    cairo_surface_t* source = peer_image(256, 256, artwork);
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    {
        cairo_t* once = cairo_create(scaled);
        // 1024 / 256 = 4. The scale has to precede the source, because cairo fixes a source to the
        // coordinates in force when it is set.
        cairo_scale(once, 4, 4);
        cairo_set_source_surface(once, source, 0, 0);
        // The filter belongs to the pattern that cairo_set_source_surface just made, so it can
        // only be set after that call.
        cairo_pattern_set_filter(cairo_get_source(once), CAIRO_FILTER_BILINEAR);
        cairo_paint(once);
        cairo_destroy(once);
    }
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        // Without the save and restore the scale would multiply from run to run: 4, 16, 64.
        cairo_save(cr);
        if (cached) {
            // The copy already has the target's size and is painted one to one.
            cairo_set_source_surface(cr, scaled, 0, 0);
        } else {
            cairo_scale(cr, 4, 4);
            cairo_set_source_surface(cr, source, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        }
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scaled);
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations() * side * side);
}

void stretch_first_cairo(benchmark::State& state) {
    stretch_cairo(state, false);
}
void stretch_cached_cairo(benchmark::State& state) {
    stretch_cairo(state, true);
}

// The gradients' colours (red, green, blue), corners clockwise from the top left.
constexpr uint8_t corner_colours[4][3] = {
    {230, 40, 10}, {20, 200, 60}, {10, 30, 240}, {250, 250, 250}};

// Packs a corner for gradient_fill with red lowest and a top byte of 0. Corner 0, {230, 40, 10},
// becomes 0x000A28E6.
uint32_t corner_colour(int i) {
    return uint32_t(corner_colours[i][0]) | uint32_t(corner_colours[i][1]) << 8 |
           uint32_t(corner_colours[i][2]) << 16;
}

// Whether every sixteenth pixel of both pictures (blue, green, red bytes) agrees within
// tolerance levels; engine rows and cairo rows are both top-down.
bool pictures_agree(gool::dib32& engine, cairo_surface_t* peer, int tolerance) {
    // Pending drawing has to reach the memory before the pixels are read directly.
    cairo_surface_flush(peer);
    const uint8_t* data = cairo_image_surface_get_data(peer);
    int stride = cairo_image_surface_get_stride(peer);
    // 1024 / 16 = 64 steps each way, so 4,096 pixels are compared, the last at (1008, 1008).
    for (int y = 0; y < side; y += 16)
        for (int x = 0; x < side; x += 16) {
            const uint8_t* e = engine.row(y) + x * 4;
            const uint8_t* c = data + ptrdiff_t(y) * stride + x * 4;
            // The fourth byte is left out: for an opaque pixel it is 0 in the engine's picture and
            // 255 in cairo's.
            for (int i = 0; i < 3; ++i)
                if (std::abs(int(e[i]) - int(c[i])) > tolerance) return false;
        }
    return true;
}

// Both sides' pictures of one gradient, made once for the check.
struct gradient_pictures {
    tool::handle<gool::dib32> engine;
    cairo_surface_t* peer = nullptr;
};

// The colours go in clockwise from the top left. The two-colour case passes 0, 1, 1, 0, so both
// left corners share one colour, both right corners the other, and the blend runs from left to
// right.
void engine_gradient(gool::dib_surface& s, bool corners) {
    if (corners)
        s.gradient_fill(0, 0, side - 1, side - 1, corner_colour(0), corner_colour(1),
                        corner_colour(2), corner_colour(3));
    else
        s.gradient_fill(0, 0, side - 1, side - 1, corner_colour(0), corner_colour(1),
                        corner_colour(1), corner_colour(0));
}

// Returns a new pattern that the caller has to destroy; a context it is set on holds its own
// reference.
cairo_pattern_t* peer_gradient(bool corners) {
    auto colour = [](int i, int channel) { return corner_colours[i][channel] / 255.0; };
    if (!corners) {
        cairo_pattern_t* linear = cairo_pattern_create_linear(0, 0, side, 0);
        cairo_pattern_add_color_stop_rgb(linear, 0, colour(0, 0), colour(0, 1), colour(0, 2));
        cairo_pattern_add_color_stop_rgb(linear, 1, colour(1, 0), colour(1, 1), colour(1, 2));
        return linear;
    }
    // The same clockwise order as corner_colours, so one index selects both the place and the
    // colour of a corner.
    const double corner_x[4] = {0, side, side, 0}, corner_y[4] = {0, 0, side, side};
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    // Both triangles contain corners 0 and 2, the diagonal from top left to bottom right.
    // Splitting along the other diagonal would give different colours inside the square.
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& triangle : triangles) {
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, corner_x[triangle[0]], corner_y[triangle[0]]);
        cairo_mesh_pattern_line_to(mesh, corner_x[triangle[1]], corner_y[triangle[1]]);
        cairo_mesh_pattern_line_to(mesh, corner_x[triangle[2]], corner_y[triangle[2]]);
        // Corners are numbered within the patch, so triangle[corner] leads back to the shared
        // index. Three are enough: ending the patch closes it to its first point.
        for (int corner = 0; corner < 3; ++corner)
            cairo_mesh_pattern_set_corner_color_rgb(
                mesh, unsigned(corner), colour(triangle[corner], 0), colour(triangle[corner], 1),
                colour(triangle[corner], 2));
        cairo_mesh_pattern_end_patch(mesh);
    }
    return mesh;
}

void gradient_vantle(benchmark::State& state, bool corners) {
    auto target = engine_image(side, side, white);
    gool::dib_surface s(target, false);
    for (auto _ : state) {
        engine_gradient(s, corners);
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    // cairo's picture is made after the timed loop, so the check adds nothing to the measured
    // time.
    cairo_surface_t* peer = peer_image(side, side, white);
    cairo_t* cr = cairo_create(peer);
    cairo_pattern_t* pattern = peer_gradient(corners);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_destroy(cr);
    // Up to 3 of 255 levels are allowed per channel, for differences in rounding. Beyond that the
    // benchmark is reported as an error.
    if (!pictures_agree(*target, peer, 3)) state.SkipWithError("the gradient differs from cairo's");
    cairo_surface_destroy(peer);
    state.SetItemsProcessed(state.iterations() * side * side);
}

void gradient_cairo(benchmark::State& state, bool corners) {
    cairo_surface_t* target = peer_image(side, side, white);
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        // Made each time, as the engine is given the colours each time.
        cairo_pattern_t* pattern = peer_gradient(corners);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations() * side * side);
}

void gradient_two_vantle(benchmark::State& state) {
    gradient_vantle(state, false);
}
void gradient_two_cairo(benchmark::State& state) {
    gradient_cairo(state, false);
}
void gradient_corners_vantle(benchmark::State& state) {
    gradient_vantle(state, true);
}
void gradient_corners_cairo(benchmark::State& state) {
    gradient_cairo(state, true);
}

} // namespace

// The two sides of a pair share the name before the slash, so a filter on that part runs both.
BENCHMARK(fills_vantle)
    ->Name("surface_fill_translucent_10000/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(fills_cairo)->Name("surface_fill_translucent_10000/cairo")->Unit(benchmark::kMillisecond);
BENCHMARK(tiles_vantle)->Name("surface_tile_32_origin_1024/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(tiles_cairo)->Name("surface_tile_32_origin_1024/cairo")->Unit(benchmark::kMillisecond);
BENCHMARK(stretch_first_vantle)
    ->Name("surface_stretch_256_to_1024_first/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stretch_first_cairo)
    ->Name("surface_stretch_256_to_1024_first/cairo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stretch_cached_vantle)
    ->Name("surface_stretch_256_to_1024_cached/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(stretch_cached_cairo)
    ->Name("surface_stretch_256_to_1024_cached/cairo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gradient_two_vantle)
    ->Name("surface_gradient_two_colours_1024/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gradient_two_cairo)
    ->Name("surface_gradient_two_colours_1024/cairo")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gradient_corners_vantle)
    ->Name("surface_gradient_four_corners_1024/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gradient_corners_cairo)
    ->Name("surface_gradient_four_corners_1024/cairo")
    ->Unit(benchmark::kMillisecond);
