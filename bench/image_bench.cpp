// 32-bit images beside pixman: OVER compositing of a 1024 x 1024 image with varied transparency
// (onto a destination composited over and over, and onto a fresh translucent one), and a
// bilinear 2x scale of a 512 x 512 image to 1024 x 1024. Each checks its pixels: both sides'
// results, taken premultiplied, stay within a few levels of the exact rule computed in doubles
// (the engine's own rounding and pixman's differ from it by that much at most).
#include "graphics/gool_dib.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int side = 1024;

// Colour and alpha of the source pixel (x, y): every alpha level occurs, in runs of a few
// pixels, as in anti-aliased artwork.
struct sample {
    uint8_t blue, green, red, alpha;
};
sample source_sample(int x, int y) {
    return {uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x ^ y), uint8_t((x / 4 + y) & 255)};
}
sample destination_sample(int x, int y) {
    return {uint8_t(y), uint8_t(x), uint8_t(x + y), uint8_t(255 - ((x + y / 8) & 127))};
}

// The engine's form: blue, green, red, T = 255 - alpha, not premultiplied.
tool::handle<gool::dib32> engine_image(int width, int height, sample (*f)(int, int)) {
    tool::handle<gool::dib32> picture(new gool::dib32(width, height));
    for (int y = 0; y < height; ++y) {
        uint8_t* p = picture->row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            sample s = f(x, y);
            p[0] = s.blue;
            p[1] = s.green;
            p[2] = s.red;
            p[3] = uint8_t(255 - s.alpha);
        }
    }
    return picture;
}

// pixman's form of the same pixels: premultiplied a8r8g8b8 words.
struct peer_image {
    std::vector<uint32_t> words;
    pixman_image_t* image = nullptr;

    peer_image(int width, int height, sample (*f)(int, int))
        : words(size_t(width) * size_t(height)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                sample s = f(x, y);
                auto pre = [&](uint8_t c) { return uint32_t(c * s.alpha / 255); };
                words[size_t(y) * size_t(width) + size_t(x)] =
                    uint32_t(s.alpha) << 24 | pre(s.red) << 16 | pre(s.green) << 8 | pre(s.blue);
            }
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, words.data(), width * 4);
    }
    ~peer_image() { pixman_image_unref(image); }
    peer_image(const peer_image&) = delete;
    peer_image& operator=(const peer_image&) = delete;
};

// Premultiplied channels (alpha, then the colours times alpha / 255) of both forms.
struct premultiplied {
    double alpha, red, green, blue;
};
premultiplied from_engine(const uint8_t* p) {
    double a = 255 - p[3];
    return {a, p[2] * a / 255, p[1] * a / 255, p[0] * a / 255};
}
premultiplied from_peer(uint32_t w) {
    return {double(w >> 24), double((w >> 16) & 255), double((w >> 8) & 255), double(w & 255)};
}
// Source over destination in doubles on the samples.
premultiplied exact_over(int x, int y) {
    sample s = source_sample(x, y), d = destination_sample(x, y);
    double sa = s.alpha / 255.0, da = d.alpha / 255.0;
    auto channel = [&](uint8_t sc, uint8_t dc) { return sc * sa + dc * da * (1 - sa); };
    return {255 * (sa + da * (1 - sa)), channel(s.red, d.red), channel(s.green, d.green),
            channel(s.blue, d.blue)};
}

// The largest difference of a channel from the exact rule over the image.
template <class Pixel>
double largest_error(Pixel pixel_at) {
    double worst = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            premultiplied got = pixel_at(x, y), want = exact_over(x, y);
            worst =
                std::max({worst, std::fabs(got.alpha - want.alpha), std::fabs(got.red - want.red),
                          std::fabs(got.green - want.green), std::fabs(got.blue - want.blue)});
        }
    return worst;
}

constexpr double over_tolerance = 3.0;

// One OVER of the source onto a fresh destination, checked; false (and the run fails) when a
// pixel is off.
bool check_engine_over(benchmark::State& state) {
    auto source = engine_image(side, side, source_sample);
    auto target = engine_image(side, side, destination_sample);
    target->blend_image(gool::point(0, 0), source, gool::rect(0, 0, side - 1, side - 1));
    double error = largest_error([&](int x, int y) { return from_engine(target->row(y) + 4 * x); });
    state.counters["largest_error"] = error;
    if (error <= over_tolerance) return true;
    state.SkipWithError(("a pixel is " + std::to_string(error) + " levels off").c_str());
    return false;
}

bool check_peer_over(benchmark::State& state) {
    peer_image source(side, side, source_sample);
    peer_image target(side, side, destination_sample);
    pixman_image_composite32(PIXMAN_OP_OVER, source.image, nullptr, target.image, 0, 0, 0, 0, 0, 0,
                             side, side);
    double error = largest_error(
        [&](int x, int y) { return from_peer(target.words[size_t(y) * side + size_t(x)]); });
    state.counters["largest_error"] = error;
    if (error <= over_tolerance) return true;
    state.SkipWithError(("a pixel is " + std::to_string(error) + " levels off").c_str());
    return false;
}

void compose_over_vantle(benchmark::State& state) {
    if (!check_engine_over(state)) return;
    auto source = engine_image(side, side, source_sample);
    auto target = engine_image(side, side, destination_sample);
    for (auto _ : state) {
        target->blend_image(gool::point(0, 0), source, gool::rect(0, 0, side - 1, side - 1));
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void compose_over_pixman(benchmark::State& state) {
    if (!check_peer_over(state)) return;
    peer_image source(side, side, source_sample);
    peer_image target(side, side, destination_sample);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source.image, nullptr, target.image, 0, 0, 0, 0, 0,
                                 0, side, side);
        benchmark::DoNotOptimize(target.words.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// The same over a destination laid anew before each run (outside the timing), so that every
// run meets its varied transparency; composited repeatedly, a destination soon becomes
// opaque, which the figures above mostly measure.
void compose_over_translucent_vantle(benchmark::State& state) {
    if (!check_engine_over(state)) return;
    auto source = engine_image(side, side, source_sample);
    auto original = engine_image(side, side, destination_sample);
    auto target = engine_image(side, side, destination_sample);
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < side; ++y)
            std::memcpy(target->row(y), original->row(y), size_t(side) * 4);
        state.ResumeTiming();
        target->blend_image(gool::point(0, 0), source, gool::rect(0, 0, side - 1, side - 1));
        benchmark::DoNotOptimize(target->bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void compose_over_translucent_pixman(benchmark::State& state) {
    if (!check_peer_over(state)) return;
    peer_image source(side, side, source_sample);
    peer_image original(side, side, destination_sample);
    peer_image target(side, side, destination_sample);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(target.words.data(), original.words.data(), target.words.size() * 4);
        state.ResumeTiming();
        pixman_image_composite32(PIXMAN_OP_OVER, source.image, nullptr, target.image, 0, 0, 0, 0, 0,
                                 0, side, side);
        benchmark::DoNotOptimize(target.words.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Whether every channel of every pixel of a 2x enlargement lies between the least and the most
// of that channel over the source pixels around it (those that any bilinear 2x sampling, with
// or without a half-pixel shift, weighs for it). channel(x, y, c) reads the enlargement,
// source(x, y, c) the original.
template <class Scaled, class Source>
bool within_neighbours(Scaled channel, Source source) {
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 4; ++c) {
                int low = 255, high = 0;
                for (int sy = std::max(0, (y - 1) / 2); sy <= std::min(half - 1, y / 2 + 1); ++sy)
                    for (int sx = std::max(0, (x - 1) / 2); sx <= std::min(half - 1, x / 2 + 1);
                         ++sx) {
                        low = std::min(low, source(sx, sy, c));
                        high = std::max(high, source(sx, sy, c));
                    }
                int v = channel(x, y, c);
                if (v < low || v > high) return false;
            }
    return true;
}

void scale_2x_vantle(benchmark::State& state) {
    auto source = engine_image(side / 2, side / 2, source_sample);
    tool::handle<gool::dib32> scaled;
    for (auto _ : state) {
        scaled = source->bilinear_scale(side, side, gool::rect(0, 0, side / 2 - 1, side / 2 - 1));
        benchmark::DoNotOptimize(scaled->bits);
    }
    if (!scaled ||
        !within_neighbours([&](int x, int y, int c) { return int(scaled->row(y)[4 * x + c]); },
                           [&](int x, int y, int c) { return int(source->row(y)[4 * x + c]); }))
        state.SkipWithError("a pixel lies outside its neighbours");
    state.SetItemsProcessed(state.iterations() * side * side);
}

void scale_2x_pixman(benchmark::State& state) {
    peer_image source(side / 2, side / 2, source_sample);
    pixman_transform_t half;
    pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(source.image, &half);
    pixman_image_set_filter(source.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.image, PIXMAN_REPEAT_PAD);
    std::vector<uint32_t> words;
    for (auto _ : state) {
        // A new zeroed destination each time, as the engine's scaler makes a new image.
        words.assign(size_t(side) * side, 0);
        pixman_image_t* scaled =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, words.data(), side * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, scaled, 0, 0, 0, 0, 0, 0,
                                 side, side);
        benchmark::DoNotOptimize(words.data());
        pixman_image_unref(scaled);
    }
    auto byte_of = [](uint32_t w, int c) { return int((w >> (8 * c)) & 255); };
    if (!within_neighbours(
            [&](int x, int y, int c) { return byte_of(words[size_t(y) * side + size_t(x)], c); },
            [&](int x, int y, int c) {
                return byte_of(source.words[size_t(y) * (side / 2) + size_t(x)], c);
            }))
        state.SkipWithError("a pixel lies outside its neighbours");
    state.SetItemsProcessed(state.iterations() * side * side);
}

} // namespace

BENCHMARK(compose_over_vantle)->Name("image_over_1024/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(compose_over_pixman)->Name("image_over_1024/pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(compose_over_translucent_vantle)
    ->Name("image_over_translucent_1024/vantle")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(compose_over_translucent_pixman)
    ->Name("image_over_translucent_1024/pixman")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(scale_2x_vantle)->Name("image_bilinear_2x_1024/vantle")->Unit(benchmark::kMillisecond);
BENCHMARK(scale_2x_pixman)->Name("image_bilinear_2x_1024/pixman")->Unit(benchmark::kMillisecond);
