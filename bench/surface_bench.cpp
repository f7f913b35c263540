// Drawing surfaces beside cairo on a 1024 x 1024 32-bit image: 10,000 translucent rectangle
// fills, tiling a 32 x 32 image with an origin, and a 256 x 256 image stretched over the whole
// image, first (scaled anew each time) and cached (the scaled copy kept by the image).
#include "graphics/image_surfaces.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int side = 1024;
constexpr int fills = 10000;

// The rectangles and colours of the fill benchmark: sizes from 8 to 135 pixels, every one
// translucent.
struct fill_spec {
    int x, y, w, h;
    uint8_t red, green, blue, alpha;
};
const std::vector<fill_spec>& fill_specs() {
    static const std::vector<fill_spec> specs = [] {
        std::vector<fill_spec> out;
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
        for (int i = 0; i < fills; ++i) {
            fill_spec f;
            f.w = 8 + int(next() % 128);
            f.h = 8 + int(next() % 128);
            f.x = int(next() % uint32_t(side - f.w));
            f.y = int(next() % uint32_t(side - f.h));
            f.red = uint8_t(next());
            f.green = uint8_t(next());
            f.blue = uint8_t(next());
            f.alpha = uint8_t(32 + next() % 192);
            out.push_back(f);
        }
        return out;
    }();
    return specs;
}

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
    return uint32_t((x * 7) & 255) | uint32_t((y * 3) & 255) << 8 | uint32_t((x ^ y) & 255) << 16;
}

cairo_surface_t* peer_image(int w, int h, uint32_t (*f)(int, int)) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = f(x, y) | 0xFF000000u;
            std::memcpy(data + ptrdiff_t(y) * stride + x * 4, &v, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

uint32_t white(int, int) {
    return 0x00FFFFFF;
}

void fills_vantle(benchmark::State& state) {
    auto target = engine_image(side, side, white);
    gool::dib_surface s(target, false);
    for (auto _ : state) {
        for (const fill_spec& f : fill_specs()) {
            uint32_t color = uint32_t(255 - f.alpha) << 24 | uint32_t(f.blue) << 16 |
                             uint32_t(f.green) << 8 | f.red;
            s.fill_rect(f.x, f.y, f.x + f.w - 1, f.y + f.h - 1, color);
        }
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
            cairo_set_source_rgba(cr, f.red / 255.0, f.green / 255.0, f.blue / 255.0,
                                  f.alpha / 255.0);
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
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t shift;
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
    s.draw_image(gool::rect(0, 0, side - 1, side - 1), source);
    for (auto _ : state) {
        if (!cached) source->drop_derived();
        s.draw_image(gool::rect(0, 0, side - 1, side - 1), source);
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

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
        cairo_scale(once, 4, 4);
        cairo_set_source_surface(once, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(once), CAIRO_FILTER_BILINEAR);
        cairo_paint(once);
        cairo_destroy(once);
    }
    cairo_t* cr = cairo_create(target);
    for (auto _ : state) {
        cairo_save(cr);
        if (cached) {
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

} // namespace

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
