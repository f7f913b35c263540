// The pixel routines on chosen pixel values: the copy and blend formulas, fills, uniform-colour
// tests, colour filters, premultiplication, flips and bilinear resampling.
#include "graphics/pixel_ops.h"

#include "image_fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

using fixtures::bgrt;
using fixtures::owned_grid;
using gool::point;
using gool::rect;

// One source pixel composited over one destination pixel by a 32-bit routine.
template <class Routine>
uint32_t one_pixel32(uint32_t dst, uint32_t src, Routine routine) {
    // Both grids are one pixel of four bytes with their own storage, so the routine never works on
    // overlapping images here. The routine changes d in place and the result is read back from
    // there.
    owned_grid d(1, 1, 4), s(1, 1, 4);
    d.set(0, 0, dst);
    s.set(0, 0, src);
    routine(d.grid, s.grid);
    return d.pixel(0, 0);
}

// Goes through compose_over32 with a point and a rectangle instead of calling compose_pixel32, so
// a case checked with it also passes through the rectangle handling.
uint32_t compose32(uint32_t dst, uint32_t src) {
    return one_pixel32(dst, src, [](const gool::pixel_grid& d, const gool::pixel_grid& s) {
        gool::compose_over32(d, point(0, 0), s, s.bounds());
    });
}

// p reaches paint_over32 through the capture, because one_pixel32 hands its routine the two grids
// and nothing else.
uint32_t paint_over(uint32_t dst, uint32_t src, uint8_t p) {
    return one_pixel32(dst, src, [p](const gool::pixel_grid& d, const gool::pixel_grid& s) {
        gool::paint_over32(d, point(0, 0), s, s.bounds(), p);
    });
}

// Whether a vector path's n pixels equal the plain path's; else the first that differs, with
// the source and destination pixels it was made from.
::testing::AssertionResult same_pixels(const uint8_t* got, const uint8_t* plain,
                                       const uint8_t* source, const uint8_t* before, int n) {
    // Pixels are compared as whole 32-bit values, so a difference in T alone counts as much as one
    // in a colour. The loop returns at the first mismatch, which keeps a failure over thousands of
    // pixels down to one message.
    for (int i = 0; i < n; ++i) {
        uint32_t a = gool::load_pixel(got + 4 * i), b = gool::load_pixel(plain + 4 * i);
        if (a == b) continue;
        std::ostringstream why;
        // std::hex stays in force for the rest of the stream, so it is set after the index: the
        // pixel number prints in decimal and the four pixel values in hexadecimal.
        why << "pixel " << i << ": " << std::hex << a << " where the plain path gives " << b << ", "
            << gool::load_pixel(source + 4 * i) << " over " << gool::load_pixel(before + 4 * i);
        return ::testing::AssertionFailure() << why.str();
    }
    return ::testing::AssertionSuccess();
}

// T is transparency, not alpha: 0 is opaque and 255 is clear. The cases take each branch of the
// rule once: both translucent, opaque source, clear source, clear destination and opaque
// destination. In the last one green falls from 200 by 20000 / 256, and the shift of the negative
// product rounds down to -79, giving 121.
TEST(ComposeOver32, FollowsTheTransparencyRules) {
    struct {
        uint32_t dst, src, expected;
        const char* what;
    } cases[] = {
        // T 128 over T 128: new T = 64, colours (s * 127 + d * 64) / 191.
        {bgrt(10, 20, 30, 128), bgrt(200, 100, 50, 128),
         bgrt((200 * 127 + 10 * 64) / 191, (100 * 127 + 20 * 64) / 191, (50 * 127 + 30 * 64) / 191,
              64),
         "half over half"},
        {bgrt(10, 20, 30, 128), bgrt(200, 100, 50, 0), bgrt(200, 100, 50, 0), "opaque source"},
        {bgrt(10, 20, 30, 128), bgrt(200, 100, 50, 255), bgrt(10, 20, 30, 128), "clear source"},
        {bgrt(10, 20, 30, 255), bgrt(200, 100, 50, 77), bgrt(200, 100, 50, 77),
         "onto clear destination"},
        // Opaque destination: each colour mix(d, s, 255 - sT), T stays 0.
        {bgrt(10, 200, 30, 0), bgrt(200, 100, 50, 55),
         bgrt(10 + ((190 * 200) >> 8), uint32_t(200 + ((-100 * 200) >> 8)), 30 + ((20 * 200) >> 8),
              0),
         "onto opaque destination"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compose32(c.dst, c.src), c.expected) << c.what;
    // The first case again, with the result as plain numbers that don't depend on the expressions
    // in the table: blue 26040 / 191 = 136, green 13980 / 191 = 73, red 8270 / 191 = 43.
    EXPECT_EQ(compose32(bgrt(10, 20, 30, 128), bgrt(200, 100, 50, 128)), bgrt(136, 73, 43, 64));
}

// Both T values run from 1 to 254, because 0 and 255 have rules of their own that this formula
// doesn't cover. The colour pairs are used crosswise: where blue goes from c[1] toward c[0], green
// goes from c[0] toward c[1], so rising and falling differences are met in the same pixel.
TEST(ComposeOver32, MatchesTheFormulaForEveryPairOfTransparencies) {
    const uint8_t colours[][2] = {{0, 255}, {255, 0}, {255, 255}, {17, 200}, {128, 127}};
    for (int st = 1; st < 255; ++st) {
        for (int dt = 1; dt < 255; ++dt) {
            // The product is at most 254 * 254, so nt is at most 252 and the divisor 255 - nt
            // can't be zero. nt is also below st, so the destination's weight st - nt stays
            // positive. The two weights add up to 255 - nt, which makes each colour a weighted
            // mean within 0 to 255.
            int nt = (st * dt) >> 8;
            for (const auto& c : colours) {
                // compose_pixel32 writes its result over d, so d is built afresh for each
                // combination.
                uint8_t d[4] = {c[1], c[0], c[1], uint8_t(dt)};
                const uint8_t s[4] = {c[0], c[1], c[0], uint8_t(st)};
                gool::compose_pixel32(d, s);
                int blue = (c[0] * (255 - st) + c[1] * (st - nt)) / (255 - nt);
                int green = (c[1] * (255 - st) + c[0] * (st - nt)) / (255 - nt);
                ASSERT_EQ(d[0], blue) << st << " over " << dt;
                ASSERT_EQ(d[1], green) << st << " over " << dt;
                ASSERT_EQ(d[3], nt);
            }
        }
    }
}

// The rule of compose_over32 written out plainly, as the reference that the row routines
// (which may take several pixels at a time) must match bit for bit.
uint32_t reference_over(uint32_t d, uint32_t s) {
    int st = int(s >> 24), dt = int(d >> 24);
    // The order of these two tests matters when both pixels are clear: the destination is kept, T
    // and colours, and the source's colours don't replace it. After them, an opaque source or a
    // clear destination gives the source whole.
    if (st == 255) return d;
    if (st == 0 || dt == 255) return s;
    int nt = dt == 0 ? 0 : (st * dt) / 256;
    uint32_t out = uint32_t(nt) << 24;
    for (int c = 0; c < 3; ++c) {
        int sc = int(s >> (8 * c)) & 255, dc = int(d >> (8 * c)) & 255;
        // Over an opaque destination the step is rounded toward minus infinity, which plain
        // integer division wouldn't do. With sc 100, dc 200 and st 55 the step is -20000 / 256 =
        // -78.1, floored to -79, so the colour is 121; truncation would give 122. The translucent
        // branch has no negative term, so integer division is enough there.
        int v = dt == 0 ? dc + int(std::floor((sc - dc) * (255 - st) / 256.0))
                        : (sc * (255 - st) + dc * (st - nt)) / (255 - nt);
        out |= uint32_t(v) << (8 * c);
    }
    return out;
}

// A small generator, so that the sampled pixels are the same on every run.
struct lcg {
    uint64_t state;
    uint32_t next() {
        // Unsigned arithmetic wraps modulo 2 to the 64th, which is the modulus of this generator
        // and is well defined in C++. The result is taken from the upper half because the low bits
        // of such a generator repeat after short periods.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 32);
    }
};

// T values for a row of sampled pixels: uniform, or held over runs (all opaque, all clear,
// mixed) so that whole groups of pixels take each shortcut and groups straddle the changes.
uint32_t sampled_t(lcg& random, int kind, int i) {
    // 0 stands three times and 255 twice, so runs that take a shortcut are more frequent than runs
    // of 1, 254 or 128, the values next to the limits and in the middle.
    static const uint32_t edges[] = {0, 255, 0, 0, 255, 1, 254, 128};
    switch (kind) {
    case 0:
        return random.next() >> 24;
    case 1: // runs of six pixels of one edge value, across the groups of four
        // The multiplication wraps at 32 bits and the shift keeps its top three bits, an index
        // from 0 to 7. Run 0 gives index 0 and run 1 gives index 4, so pixels 0 to 5 are opaque
        // and 6 to 11 clear; the group of pixels 4 to 7 then holds both. This is the one kind that
        // uses i.
        return edges[uint32_t(i / 6) * 2654435761u >> 29];
    default: // mostly opaque with a few others
        // About one pixel in eight draws a second number for its T; the others use up one number
        // and are opaque. The number of draws therefore varies, and later pixels depend on the
        // order of the calls.
        return (random.next() & 7) == 0 ? random.next() >> 24 : 0;
    }
}

TEST(ComposeOver32, RowsMatchTheRuleOverEveryPairOfTransparencies) {
    // Every (source T, destination T) pair occurs once per round, each next to different
    // neighbours, with random colours; the first round uses only the extreme colours 0 and 255.
    constexpr int pairs = 256 * 256;
    for (int round = 0; round < 6; ++round) {
        lcg random{uint64_t(round) * 977 + 1};
        owned_grid d(pairs, 1, 4), s(pairs, 1, 4);
        std::vector<uint32_t> before(pairs), source(pairs);
        for (int i = 0; i < pairs; ++i) {
            // The multiplier is odd and pairs is a power of two, so k takes each value from 0 to
            // 65535 once in a round. Its high byte becomes the source T and its low byte the
            // destination T. In round 0 pixel 1 gets k = 1, in round 1 it gets k = 3, which is how
            // the neighbours change. An even multiplier would lose pairs.
            uint32_t k = uint32_t(i) * uint32_t(2 * round + 1) % pairs;
            uint32_t colours_s = random.next() & 0xFFFFFF, colours_d = random.next() & 0xFFFFFF;
            if (round == 0) {
                // The mask leaves 0 or 1 in each colour byte, and multiplying by 255 turns that
                // into 0 or 255 without a carry into the next byte: 0x010001 becomes 0xFF00FF.
                colours_s = (random.next() & 0x010101) * 255;
                colours_d = (random.next() & 0x010101) * 255;
            }
            // The shift binds tighter than the or, so T lands in the top byte, which the masked
            // colours leave empty.
            source[size_t(i)] = colours_s | (k >> 8) << 24;
            // The destination values are kept apart from the grid because compose_over32
            // overwrites d, and the reference needs the pixel as it was.
            before[size_t(i)] = colours_d | (k & 255) << 24;
            s.set(i, 0, source[size_t(i)]);
            d.set(i, 0, before[size_t(i)]);
        }
        gool::compose_over32(d.grid, point(0, 0), s.grid, s.grid.bounds());
        for (int i = 0; i < pairs; ++i)
            ASSERT_EQ(d.pixel(i, 0), reference_over(before[size_t(i)], source[size_t(i)]))
                << "round " << round << ", pixel " << i << ": " << std::hex << source[size_t(i)]
                << " over " << before[size_t(i)];
    }
}

TEST(ComposeOver32, EveryPathGivesThePlainPathsBytes) {
    // The vector paths (those the processor has) against the plain one: every (source T,
    // destination T) pair with random colours, each next to different neighbours, in rows whose
    // lengths leave every possible tail after the groups of four and sixteen pixels.
    constexpr int pairs = 256 * 256;
    for (gool::pixel_path path : {gool::pixel_path::sse2, gool::pixel_path::avx2}) {
        // A path that has_pixel_path doesn't report is passed over, so what this test compares
        // depends on the machine it runs on.
        if (!gool::has_pixel_path(path)) continue;
        for (int round = 0; round < 4; ++round) {
            lcg random{uint64_t(round) * 31 + 5};
            std::vector<uint8_t> source(pairs * 4), plain(pairs * 4), vector(pairs * 4);
            for (int i = 0; i < pairs; ++i) {
                // The multipliers 1, 5, 9 and 13 are odd, so here too each pair of T values comes
                // up exactly once in a round.
                uint32_t k = uint32_t(i) * uint32_t(4 * round + 1) % pairs;
                gool::store_pixel(source.data() + 4 * i, (random.next() & 0xFFFFFF) | (k >> 8)
                                                                                          << 24);
                gool::store_pixel(plain.data() + 4 * i, (random.next() & 0xFFFFFF) | (k & 255)
                                                                                         << 24);
            }
            // Copied after the destination is filled and before anything is composed, so both runs
            // start from the same bytes.
            vector = plain;
            // The lengths go 1, 2, up to 29 and then back to 1, since 29 % 29 + 1 = 1. A row of 29
            // is one group of sixteen, three of four and a single pixel. at must advance before
            // length changes, or pixels would be skipped. Because the lengths vary, the rows also
            // begin at varied offsets in the buffers.
            for (int at = 0, length = 1; at < pairs; at += length, length = length % 29 + 1) {
                // The last row is cut to what is left of the buffer. Both paths are given the same
                // pieces, so a difference can only come from the path.
                int n = std::min(length, pairs - at);
                gool::compose_row32(plain.data() + 4 * at, source.data() + 4 * at, n,
                                    gool::pixel_path::plain);
                gool::compose_row32(vector.data() + 4 * at, source.data() + 4 * at, n, path);
            }
            for (int i = 0; i < pairs; ++i)
                ASSERT_EQ(gool::load_pixel(vector.data() + 4 * i),
                          gool::load_pixel(plain.data() + 4 * i))
                    << "path " << int(path) << ", round " << round << ", pixel " << i << ": "
                    << std::hex << gool::load_pixel(source.data() + 4 * i);
        }
    }
}

TEST(ComposeOver32, EveryPathGivesThePlainPathsBytesForEveryLevelDifference) {
    // Over a translucent destination each colour is d plus a step that follows from the two T
    // values and the difference s - d alone, so rows holding every difference from -255 to 255
    // (three to a pixel, at varied levels) for every pair of T values try each step once.
    std::vector<int> differences;
    for (int x = -255; x <= 255; ++x)
        differences.push_back(x);
    differences.push_back(0); // to a whole number of pixels
    const int per_pair = int(differences.size()) / 3;
    const int count = 256 * per_pair;
    std::vector<uint8_t> source(size_t(count) * 4), before(size_t(count) * 4);
    for (int st = 0; st < 256; ++st) {
        // i isn't reset for each dt: it runs on through the row, so each destination T has its own
        // stretch of per_pair pixels, all under the one source T of the outer loop.
        for (int dt = 0, i = 0; dt < 256; ++dt)
            for (int k = 0; k < per_pair; ++k, ++i) {
                uint8_t* s = source.data() + 4 * i;
                uint8_t* d = before.data() + 4 * i;
                for (int c = 0; c < 3; ++c) {
                    int x = differences[size_t(3 * k + c)];
                    // The destination level is chosen so that adding x can't leave the byte range.
                    // For x = -100, d lies in 100 to 255 and s in 0 to 155; for x = 200, d lies in
                    // 0 to 55 and s in 200 to 255. A wrapped s would hold a different difference
                    // from the one intended.
                    int low = std::max(0, -x), span = 256 - std::abs(x);
                    // The multiples of i and c move the level about within the allowed span, so
                    // the same difference is met at different heights.
                    d[c] = uint8_t(low + (i * 37 + c * 11) % span);
                    s[c] = uint8_t(d[c] + x);
                }
                s[3] = uint8_t(st);
                d[3] = uint8_t(dt);
            }
        // compose_row32 works in place, so before stays untouched and each path gets its own copy
        // of it.
        std::vector<uint8_t> plain = before;
        gool::compose_row32(plain.data(), source.data(), count, gool::pixel_path::plain);
        for (gool::pixel_path path : {gool::pixel_path::sse2, gool::pixel_path::avx2}) {
            if (!gool::has_pixel_path(path)) continue;
            std::vector<uint8_t> vector = before;
            gool::compose_row32(vector.data(), source.data(), count, path);
            // Whole buffers are compared first, as this runs for 256 rows on each path.
            // same_pixels is reached only when they differ, so the assertion below then fails and
            // names the pixel.
            if (plain == vector) continue;
            ASSERT_TRUE(
                same_pixels(vector.data(), plain.data(), source.data(), before.data(), count))
                << "path " << int(path) << ", source T " << st;
        }
    }
}

TEST(ComposeOver32, LongRowsOfMixedGroupsGiveThePlainPathsBytes) {
    // The vector paths make a general group's colours only after the next group is weighed, and
    // pass other groups at once: rows of many sixteen-pixel groups, each of one kind in random
    // order (source wholly clear or wholly opaque, destination wholly opaque, one pixel kept or
    // taken whole, or general), with every tail length, lose, double or mix up no group. The
    // rows are long enough that the AVX2 path's part that prefetches and its last part (which
    // does not) meet inside them.
    enum { clear_source, opaque_source, opaque_destination, one_whole, general, kinds };
    constexpr int groups = 128;
    for (gool::pixel_path path : {gool::pixel_path::sse2, gool::pixel_path::avx2}) {
        if (!gool::has_pixel_path(path)) continue;
        // The generator is seeded again for each path, so both paths meet the same rows, and runs
        // on through the tails, so each tail length gets new pixels and a new order of groups.
        lcg random{99};
        for (int tail = 0; tail < 16; ++tail) {
            const int n = groups * 16 + tail;
            std::vector<uint8_t> source(size_t(n) * 4), plain(size_t(n) * 4);
            // With a tail there is one more, partial group after the 128 whole ones. Its kind is
            // general, so the leftover pixels need the full formula, apart from any shortcut for a
            // whole group.
            for (int g = 0; g * 16 < n; ++g) {
                int kind = g < groups ? int(random.next() % kinds) : general;
                int whole = int(random.next() % 16);
                for (int p = 0; p < 16 && g * 16 + p < n; ++p) {
                    // Both start as values from 1 to 254, for which no shortcut applies; the kind
                    // then overrides what it needs. A group that stays general therefore has no
                    // opaque or clear pixel in it by chance.
                    uint32_t st = 1 + random.next() % 254, dt = 1 + random.next() % 254;
                    if (kind == clear_source) st = 255;
                    if (kind == opaque_source) st = 0;
                    if (kind == opaque_destination) dt = 0;
                    // One pixel of an otherwise general group gets a special T: an opaque source
                    // (taken whole), a clear source (destination kept) or a clear destination
                    // (source taken whole). The remaining fifteen still need the formula, so the
                    // group can't be handled as a uniform one.
                    if (kind == one_whole && p == whole) {
                        uint32_t pick = random.next() % 3;
                        if (pick == 0) st = 0;
                        if (pick == 1) st = 255;
                        if (pick == 2) dt = 255;
                    }
                    size_t at = size_t(g * 16 + p) * 4;
                    gool::store_pixel(source.data() + at, (random.next() & 0xFFFFFF) | st << 24);
                    gool::store_pixel(plain.data() + at, (random.next() & 0xFFFFFF) | dt << 24);
                }
            }
            // Both copies must be made before the plain path runs, as plain is its destination
            // too. before serves only the failure message.
            std::vector<uint8_t> vector = plain, before = plain;
            gool::compose_row32(plain.data(), source.data(), n, gool::pixel_path::plain);
            gool::compose_row32(vector.data(), source.data(), n, path);
            ASSERT_TRUE(same_pixels(vector.data(), plain.data(), source.data(), before.data(), n))
                << "path " << int(path) << ", tail " << tail;
        }
    }
}

TEST(ComposeOver32, RowsMatchTheRuleOnSampledPixels) {
    // Random colours; T uniform, in runs of the edge values, or mostly opaque, independently
    // for source and destination.
    constexpr int width = 4099;
    lcg random{12345};
    // The number holds two choices in base three: kinds / 3 for the source and kinds % 3 for the
    // destination. kinds = 5, for instance, is a source in runs over a mostly opaque destination.
    for (int kinds = 0; kinds < 9; ++kinds) {
        owned_grid d(width, 32, 4), s(width, 32, 4);
        std::vector<uint32_t> before, source;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < width; ++x) {
                int i = y * width + x;
                uint32_t st = sampled_t(random, kinds / 3, i);
                // The offset 7 keeps the runs of the two images out of step when both are of the
                // run kind: the source T may change at pixel 6, the destination T already at pixel
                // 5. Without it they would change together.
                uint32_t dt = sampled_t(random, kinds % 3, i + 7);
                uint32_t sv = (random.next() & 0xFFFFFF) | st << 24;
                uint32_t dv = (random.next() & 0xFFFFFF) | dt << 24;
                s.set(x, y, sv);
                d.set(x, y, dv);
                source.push_back(sv);
                before.push_back(dv);
            }
        gool::compose_over32(d.grid, point(0, 0), s.grid, s.grid.bounds());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < width; ++x) {
                size_t i = size_t(y * width + x);
                ASSERT_EQ(d.pixel(x, y), reference_over(before[i], source[i]))
                    << "kinds " << kinds << ", pixel " << x << "," << y;
            }
    }
}

TEST(ComposeOver32, EveryRectangleShapeMatchesTheRule) {
    // Widths around the routines' groups of pixels, sources and destinations top-down and
    // bottom-up, rectangles reaching past either image, destinations as wide as the source
    // (whose rows, end to end in both, are taken as one run when both go the same way), and an
    // image composited into itself.
    lcg random{99};
    // The generator is captured by reference, so each grid continues the sequence and no two are
    // filled from the same start. A quarter of the pixels get an extreme T, 0 or 255 with equal
    // chance; the rest get a random byte.
    auto fill = [&random](owned_grid& g) {
        for (int y = 0; y < g.grid.height; ++y)
            for (int x = 0; x < g.grid.width; ++x) {
                uint32_t t = (random.next() & 3) == 0 ? ((random.next() & 1) ? 255 : 0)
                                                      : random.next() >> 24;
                g.set(x, y, (random.next() & 0xFFFFFF) | t << 24);
            }
    };
    for (int width = 1; width <= 19; ++width) {
        // The three bits choose independently: bit 0 a bottom-up destination, bit 1 a bottom-up
        // source, bit 2 a destination as wide as the source. Without bit 2 the destination is 23
        // wide, more than the widest source, so its rows have pixels that the source doesn't
        // reach.
        for (int flags = 0; flags < 8; ++flags) {
            bool dst_up = flags & 1, src_up = flags & 2;
            int dst_width = flags & 4 ? width : 23;
            owned_grid d(dst_width, 4, 4, dst_up), s(width, 3, 4, src_up);
            fill(d);
            fill(s);
            // In order: the corner, an inner offset, a start above and left of the image, a start
            // that runs past the right and bottom edges, then source rectangles that reach past
            // the source's far edges and its near ones. For the narrowest widths some of these
            // leave nothing to draw, and the destination must then stay as it was.
            const struct {
                point at;
                rect src;
            } places[] = {
                {point(0, 0), rect(0, 0, width - 1, 2)},
                {point(3, 1), rect(0, 0, width - 1, 2)},
                {point(-2, -1), rect(0, 0, width - 1, 2)},
                {point(dst_width - width + 2, 2), rect(0, 0, width - 1, 2)},
                {point(1, 0), rect(1, 1, width + 5, 9)},
                {point(5, 0), rect(-3, -1, width - 2, 1)},
            };
            for (const auto& place : places) {
                owned_grid target = d;
                // A top pointer copied along with the grid would still point into d's bytes, and
                // composing would then destroy the values that the expectations are read from. top
                // is set to the same distance into target's own bytes, which is not the start of
                // them when the grid is bottom-up.
                target.grid.top = target.bytes.data() + (d.grid.top - d.bytes.data());
                gool::compose_over32(target.grid, place.at, s.grid, place.src);
                rect from = place.src & s.grid.bounds();
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < dst_width; ++x) {
                        // The point is where the corner of the cut source rectangle lands, not
                        // that of the rectangle passed in. For the last place, source column -3 is
                        // cut to 0 and it is column 0 that appears at x = 5, not at x = 8. A
                        // negative point, by contrast, does skip source pixels: at (-2,-1)
                        // destination pixel (0,0) takes source pixel (2,1).
                        int sx = from.left + (x - place.at.x), sy = from.top + (y - place.at.y);
                        bool inside = x >= place.at.x && y >= place.at.y && sx <= from.right &&
                                      sy <= from.bottom && sx >= 0 && sy >= 0;
                        // Pixels outside the drawn area are checked as well and must keep their
                        // value, so a write past the rectangle shows up.
                        uint32_t expected =
                            inside ? reference_over(d.pixel(x, y), s.pixel(sx, sy)) : d.pixel(x, y);
                        ASSERT_EQ(target.pixel(x, y), expected)
                            << "width " << width << ", flags " << flags << ", at " << place.at.x
                            << "," << place.at.y << ": pixel " << x << "," << y;
                    }
            }
        }
        // Into itself, shifted by one pixel: every pixel reads the image as it was.
        owned_grid g(width + 6, 3, 4);
        fill(g);
        owned_grid original = g;
        // This grid is top-down, so its first row is at the start of the bytes and no offset is
        // needed.
        original.grid.top = original.bytes.data();
        gool::compose_over32(g.grid, point(1, 0), g.grid, rect(0, 0, width - 1, 2));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width + 6; ++x) {
                // Source columns 0 to width - 1 land on columns 1 to width. A plain pass from left
                // to right would read column 1 after having written it; the expected values come
                // from the untouched copy, so such a pass would fail here from width 2 on.
                uint32_t expected = x >= 1 && x <= width ? reference_over(original.pixel(x, y),
                                                                          original.pixel(x - 1, y))
                                                         : original.pixel(x, y);
                ASSERT_EQ(g.pixel(x, y), expected) << "into itself, width " << width;
            }
    }
}

// Each colour T composited over a run of count pixels whose destination T the function gives
// (pixel index, colour T), the span starting T % first_cycle pixels in and ending
// T % last_cycle before the end, against the rule; the pixels outside the span stay.
void check_spans_against_rule(uint32_t seed, int count, uint32_t (*dest_t)(int, uint32_t),
                              int first_cycle, int last_cycle) {
    // The destination T comes from a plain function pointer, so callers can pass only lambdas
    // without captures; what varies has to come through the index and the colour T.
    lcg random{seed};
    std::vector<uint8_t> run(size_t(count) * 4);
    std::vector<uint32_t> before(static_cast<size_t>(count));
    for (uint32_t ct = 0; ct < 256; ++ct) {
        uint32_t colour = (random.next() & 0xFFFFFF) | ct << 24;
        for (int i = 0; i < count; ++i) {
            before[size_t(i)] = (random.next() & 0xFFFFFF) | dest_t(i, ct) << 24;
            gool::store_pixel(run.data() + 4 * i, before[size_t(i)]);
        }
        // last is one past the final pixel blended. For colour T 128 with cycles 5 and 7 the span
        // starts at pixel 3 and ends 2 before the end. When the cycles share no factor and their
        // product is below 256, each start is paired with each end as T goes through its values.
        int first = int(ct % uint32_t(first_cycle)), last = count - int(ct % uint32_t(last_cycle));
        gool::blend_color_span(colour, run.data() + 4 * first, run.data() + 4 * last);
        for (int i = 0; i < count; ++i) {
            // The pixels before first and from last on are compared too, so a group written beyond
            // either end of the span is caught.
            uint32_t expected = i >= first && i < last ? reference_over(before[size_t(i)], colour)
                                                       : before[size_t(i)];
            ASSERT_EQ(gool::load_pixel(run.data() + 4 * i), expected)
                << "colour T " << ct << ", pixel " << i;
        }
    }
}

// In the first run 37 is odd, so any 256 neighbouring pixels hold each destination T once. The
// shortest span is 267 - 4 - 6 = 257 pixels, so no colour misses one. In the second run a stretch
// of 28 opaque pixels is followed by one other; 29 is no multiple of eight, so the odd pixels fall
// at different places in the groups: 28, 57 and 86 are at places 4, 1 and 6.
TEST(BlendColorSpan, MatchesTheRuleForEveryTransparency) {
    // Runs holding every destination T, starting and ending at every offset within a group of
    // pixels.
    check_spans_against_rule(
        7, 256 + 11, [](int i, uint32_t ct) { return uint32_t(i * 37 + int(ct)) & 255; }, 5, 7);
    // Long stretches of opaque destinations (groups of eight taken at once) broken by single
    // pixels of other T.
    check_spans_against_rule(
        11, 8 * 40 + 5,
        [](int i, uint32_t ct) { return i % 29 == 28 ? (uint32_t(i) * 53 + ct) & 255 : 0; }, 9, 4);
}

// The destination's T is 40 and survives each case but one: a fully opaque source at p = 255
// replaces the pixel whole. For the half-transparent source alpha is 255 - 127 = 128, so blue goes
// from 10 to 105, green from 20 to 60 and red from 30 to 40. With p = 128 and an opaque source the
// same weight comes from p instead, and blue becomes 10 + 96 = 106.
TEST(PaintOver32, WeighsThePaintedResult) {
    const uint32_t d = bgrt(10, 20, 30, 40);
    // p = 0 leaves the destination whatever the source.
    for (uint32_t s : {bgrt(200, 100, 50, 0), bgrt(1, 2, 3, 128), bgrt(9, 9, 9, 255)})
        EXPECT_EQ(paint_over(d, s, 0), d);
    // An opaque source with p = 255 is copied whole, T included.
    EXPECT_EQ(paint_over(d, bgrt(200, 100, 50, 0), 255), bgrt(200, 100, 50, 0));
    // A clear source leaves the destination.
    EXPECT_EQ(paint_over(d, bgrt(200, 100, 50, 255), 255), d);
    // A half-transparent source mixes its colours by its alpha and keeps d's T.
    EXPECT_EQ(paint_over(d, bgrt(200, 100, 50, 127), 255),
              bgrt(10 + ((190 * 128) >> 8), 20 + ((80 * 128) >> 8), 30 + ((20 * 128) >> 8), 40));
    // p between: the colours move by p toward the painted result, T stays.
    EXPECT_EQ(paint_over(d, bgrt(202, 100, 50, 0), 128),
              bgrt(10 + ((192 * 128) >> 8), 20 + ((80 * 128) >> 8), 30 + ((20 * 128) >> 8), 40));
}

TEST(CopyRoutines, WriteTheStatedBytes) {
    owned_grid d(2, 1, 4), s32(2, 1, 4), s24(2, 1, 3);
    s32.set(0, 0, bgrt(1, 2, 3, 4));
    s32.set(1, 0, bgrt(5, 6, 7, 250));
    s24.set(0, 0, bgrt(9, 8, 7, 0));
    s24.set(1, 0, bgrt(6, 5, 4, 0));

    gool::copy_bgrt(d.grid, point(0, 0), s32.grid, s32.grid.bounds(), 0);
    EXPECT_EQ(d.pixel(0, 0), bgrt(1, 2, 3, 4));
    EXPECT_EQ(d.pixel(1, 0), bgrt(5, 6, 7, 250));
    // The last argument selects whether the fourth byte is inverted: 0 above copied it as it is, 1
    // stores 255 minus it, so 4 becomes 251 and 250 becomes 5. This turns alpha into T or back.
    gool::copy_bgrt(d.grid, point(0, 0), s32.grid, s32.grid.bounds(), 1);
    EXPECT_EQ(d.pixel(0, 0), bgrt(1, 2, 3, 251)); // fourth byte inverted
    EXPECT_EQ(d.pixel(1, 0), bgrt(5, 6, 7, 5));

    // The 24-bit source has no fourth byte. The plain copy writes 0, which is opaque; the
    // destination held 251 there from the step before, so the expected 0 shows that the byte is
    // really written.
    gool::copy_bgr_to_bgrt(d.grid, point(0, 0), s24.grid, s24.grid.bounds());
    EXPECT_EQ(d.pixel(0, 0), bgrt(9, 8, 7, 0));
    gool::copy_bgr_to_bgrt_with(d.grid, point(0, 0), s24.grid, s24.grid.bounds(), 200);
    EXPECT_EQ(d.pixel(1, 0), bgrt(6, 5, 4, 200));

    // The weights 192 for the destination and 64 for the source add up to 256. T is faded like a
    // colour here: blue is (64 + 19200) >> 8 = 75 and T is (256 + 19200) >> 8 = 76.
    d.fill(bgrt(100, 100, 100, 100));
    gool::cross_fade32(d.grid, point(0, 0), s32.grid, s32.grid.bounds(), 192, 64);
    EXPECT_EQ(d.pixel(0, 0), bgrt((1 * 64 + 100 * 192) >> 8, (2 * 64 + 100 * 192) >> 8,
                                  (3 * 64 + 100 * 192) >> 8, (4 * 64 + 100 * 192) >> 8));
}

TEST(Routines24, BlendByAlphaOpacityAndPremultipliedSource) {
    owned_grid d(1, 1, 3), s24(1, 1, 3), s32(1, 1, 4);
    // The routines change d in place, so the start value is put back before each one. Its channels
    // make one colour rise, one start from zero and one fall, the falling one being where rounding
    // down differs from truncation.
    auto reset = [&] { d.set(0, 0, bgrt(100, 0, 200, 0)); };

    // An opaque 24-bit source with opacity 64 moves each channel a quarter of the way (floor).
    s24.set(0, 0, bgrt(200, 255, 0, 0));
    reset();
    gool::blend_opaque24(d.grid, point(0, 0), s24.grid, s24.grid.bounds(), 64);
    EXPECT_EQ(d.pixel(0, 0), bgrt(125, 63, 150, 0));
    reset();
    // Opacity 255 must copy the source exactly. The formula alone would fall short: 100 + ((100 *
    // 255) >> 8) is 199, not the expected 200.
    gool::blend_opaque24(d.grid, point(0, 0), s24.grid, s24.grid.bounds(), 255);
    EXPECT_EQ(d.pixel(0, 0), bgrt(200, 255, 0, 0));
    reset();
    gool::blend_opaque24(d.grid, point(0, 0), s24.grid, s24.grid.bounds(), 0);
    EXPECT_EQ(d.pixel(0, 0), bgrt(100, 0, 200, 0));

    s32.set(0, 0, bgrt(200, 255, 0, 128)); // alpha 127
    reset();
    // Alpha 127 gives blue 100 + 49 = 149 and green 126. Red falls by 25400 / 256, rounded down to
    // -100, and ends at 100.
    gool::compose_over24(d.grid, point(0, 0), s32.grid, s32.grid.bounds());
    EXPECT_EQ(d.pixel(0, 0), bgrt(100 + ((100 * 127) >> 8), (255 * 127) >> 8,
                                  uint32_t(200 + ((-200 * 127) >> 8)), 0));
    reset();
    gool::blend_alpha_to24(d.grid, point(0, 0), s32.grid, s32.grid.bounds(), 128);
    // The pixel's alpha is first scaled by the opacity and rounded down, 16256 >> 8 = 63, and only
    // then applied to the colours. Blue becomes 124, green 62 and red 150. Multiplying all factors
    // at once could round differently.
    int a = (127 * 128) >> 8;
    EXPECT_EQ(d.pixel(0, 0),
              bgrt(100 + ((100 * a) >> 8), (255 * a) >> 8, uint32_t(200 + ((-200 * a) >> 8)), 0));

    // Premultiplied: d * (255 - a) >> 8 plus the source.
    s32.set(0, 0, bgrt(50, 60, 10, 100));
    reset();
    // In this source the fourth byte is alpha, not T, and the colours already contain it. Alpha
    // 100 leaves 155 parts of the destination: blue 60 + 50 = 110, green 60, red 121 + 10 = 131.
    gool::composite_premultiplied24(d.grid, point(0, 0), s32.grid, s32.grid.bounds());
    EXPECT_EQ(d.pixel(0, 0), bgrt(((100 * 155) >> 8) + 50, 60, ((200 * 155) >> 8) + 10, 0));
    // With alpha 255 nothing of the destination is left, so no reset is needed before this step
    // and the source colours come out as they are.
    s32.set(0, 0, bgrt(50, 60, 10, 255));
    gool::composite_premultiplied24(d.grid, point(0, 0), s32.grid, s32.grid.bounds());
    EXPECT_EQ(d.pixel(0, 0), bgrt(50, 60, 10, 0));
}

TEST(BlendColorSpan, ComposesOneValueOverARun) {
    uint8_t run[4 * 4];
    // Gives the run one destination of each sort: opaque, clear, half transparent, and a fourth
    // pixel that serves to show whether the span was respected. It is called before each blend
    // because the span is changed in place.
    auto load = [&] {
        gool::store_pixel(run + 0, bgrt(10, 20, 30, 0));
        gool::store_pixel(run + 4, bgrt(10, 20, 30, 255));
        gool::store_pixel(run + 8, bgrt(10, 20, 30, 128));
        gool::store_pixel(run + 12, bgrt(1, 2, 3, 4));
    };
    load();
    gool::blend_color_span(bgrt(200, 100, 50, 0), run, run + 16);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gool::load_pixel(run + 4 * i), bgrt(200, 100, 50, 0));
    load();
    gool::blend_color_span(bgrt(200, 100, 50, 255), run, run + 16);
    EXPECT_EQ(gool::load_pixel(run + 12), bgrt(1, 2, 3, 4));
    load();
    // The end pointer is exclusive, so run + 12 covers three pixels. Over the opaque one blue is
    // 10 + 94 = 104, green 59 and red 39; the clear one takes the colour whole; the half one gives
    // the same numbers as compose_over32 does for these two values.
    gool::blend_color_span(bgrt(200, 100, 50, 128), run, run + 12); // the last pixel not in run
    EXPECT_EQ(gool::load_pixel(run + 0),
              bgrt(10 + ((190 * 127) >> 8), 20 + ((80 * 127) >> 8), 30 + ((20 * 127) >> 8), 0));
    EXPECT_EQ(gool::load_pixel(run + 4), bgrt(200, 100, 50, 128));
    EXPECT_EQ(gool::load_pixel(run + 8), bgrt(136, 73, 43, 64));
    EXPECT_EQ(gool::load_pixel(run + 12), bgrt(1, 2, 3, 4));
}

// The steps build on each other: the later expectations use what the earlier fills left in the
// grid, so the order has to stay.
TEST(Fills, StayInsideTheBoundsAndTheClip) {
    // Top-down and bottom-up grids (whose rows are filled from the last one up).
    for (bool bottom_up : {false, true}) {
        SCOPED_TRACE(bottom_up ? "bottom-up" : "top-down");
        owned_grid g(4, 3, 4, bottom_up);
        // Rectangle edges are inclusive, so this clip covers columns 1 to 3 of rows 0 and 1, six
        // of the twelve pixels. The large rectangle below must be cut to it as well as to the
        // grid.
        g.grid.clip = rect(1, 0, 3, 1);
        g.fill(bgrt(0, 0, 0, 0));
        gool::fill32(g.grid, rect(-5, -5, 100, 100), bgrt(7, 7, 7, 7));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(g.pixel(x, y), (x >= 1 && y <= 1) ? bgrt(7, 7, 7, 7) : 0u)
                    << x << "," << y;
        gool::fill32(g.grid, rect(2, 0, 2, 0), bgrt(1, 2, 3, 4));
        EXPECT_EQ(g.pixel(2, 0), bgrt(1, 2, 3, 4));
        // Only the T byte may change, and only within the clip: pixel (2,0) keeps its colours,
        // while pixel (0,0) lies outside and stays zero.
        gool::set_transparency32(g.grid, rect(0, 0, 3, 2), 99);
        EXPECT_EQ(g.pixel(2, 0), bgrt(1, 2, 3, 99));
        EXPECT_EQ(g.pixel(0, 0), 0u);
        // The step before set this pixel's T to 99, so the expected value is composed over (7, 7,
        // 7, 99), not over the value of the first fill.
        gool::blend_fill32(g.grid, rect(3, 1, 3, 1), bgrt(200, 100, 50, 128));
        EXPECT_EQ(g.pixel(3, 1), compose32(bgrt(7, 7, 7, 99), bgrt(200, 100, 50, 128)));

        owned_grid h(3, 2, 3, bottom_up);
        gool::fill24(h.grid, rect(1, 1, 9, 9), 1, 2, 3);
        EXPECT_EQ(h.pixel(2, 1), bgrt(1, 2, 3, 0));
        EXPECT_EQ(h.pixel(0, 1), 0u);
        EXPECT_EQ(h.pixel(2, 0), 0u);
        // Over zero the colours become 63, 0 and 32. Pixel (2,1) holds 1, 2, 3 from the fill
        // before and becomes 64, 1 and 34: green falls by 128 / 256, which rounds down to a full
        // step of -1.
        gool::blend_fill24(h.grid, h.grid.bounds(), gool::bgr{255, 0, 128}, 64);
        EXPECT_EQ(h.pixel(0, 0), bgrt(63, 0, 32, 0));
        EXPECT_EQ(h.pixel(2, 1),
                  bgrt(1 + ((254 * 64) >> 8), 2 + ((-2 * 64) >> 8), 3 + ((125 * 64) >> 8), 0));
    }
}

TEST(UniformColor, AnswersEngineColoursAndNoColourForEmptyAreas) {
    owned_grid g(3, 3, 4);
    g.fill(bgrt(1, 2, 3, 0));
    uint32_t colour = 0;
    // The colour is answered with blue in the third byte and red in the lowest, the reverse of the
    // order in a pixel's own 32-bit value, and with a zero top byte.
    EXPECT_TRUE(gool::uniform_color32(g.grid, g.grid.bounds(), colour));
    EXPECT_EQ(colour, 0x00010203u);
    // This pixel differs from the others in T alone, and that is enough to make the area not
    // uniform.
    g.set(2, 2, bgrt(1, 2, 3, 1));
    EXPECT_FALSE(gool::uniform_color32(g.grid, g.grid.bounds(), colour));
    EXPECT_TRUE(gool::uniform_color32(g.grid, rect(0, 0, 1, 5), colour)); // cut to the bounds
    // An area with nothing left after cutting counts as uniform, and the answer is 0xFF000000. The
    // set top byte tells it from a real colour, whose top byte is 0 in these cases; callers can't
    // rely on the returned true alone.
    EXPECT_TRUE(gool::uniform_color32(g.grid, rect(5, 5, 9, 9), colour));
    EXPECT_EQ(colour, 0xFF000000u);
    // The clip does not narrow the test.
    g.grid.clip = rect(0, 0, 0, 0);
    EXPECT_FALSE(gool::uniform_color32(g.grid, g.grid.bounds(), colour));

    owned_grid h(2, 2, 3);
    h.fill(bgrt(9, 8, 7, 0));
    EXPECT_TRUE(gool::uniform_color24(h.grid, h.grid.bounds(), colour));
    EXPECT_EQ(colour, 0x00090807u);
}

// A 1 x n grid of grey levels 0, 1, ... for the colour filters.
owned_grid ramp_grid(int n, int bytes_per_pixel) {
    // T 77 is kept only by four-byte grids; with three bytes per pixel there is no place for it,
    // and pixel() gives 0 in the top byte.
    owned_grid g(n, 1, bytes_per_pixel);
    for (int x = 0; x < n; ++x)
        g.set(x, 0, bgrt(uint32_t(x), uint32_t(x), uint32_t(x), 77));
    return g;
}

TEST(ColorSchemaFilter, GreysTakeTheRampAndStrongColoursKeepTheirs) {
    // The three channels of the ramp follow different formulas, so swapped channels or a wrong
    // index change the result. Grey 100 gives 50, 155, 100.
    gool::bgr ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = gool::bgr{uint8_t(i / 2), uint8_t(255 - i), uint8_t(i)};
    owned_grid g(4, 1, 4);
    g.set(0, 0, bgrt(100, 100, 100, 5));
    g.set(1, 0, bgrt(0, 0, 255, 6));     // pure red: spread 169
    g.set(2, 0, bgrt(100, 100, 112, 7)); // spread (144 + 0 + 144) / 768 = 0: still grey
    g.set(3, 0, bgrt(40, 40, 100, 8));   // spread 7200 / 768 = 9: weight 144
    gool::color_schema_filter(g.grid, ramp);
    EXPECT_EQ(g.pixel(0, 0), bgrt(50, 155, 100, 5));
    EXPECT_EQ(g.pixel(1, 0), bgrt(0, 0, 255, 6));
    // The grey weights 77, 151 and 28 add up to 256, so a pure grey keeps its level. Here the sum
    // is 26524, the level 103 and the ramp colour 51, 152, 103.
    int l2 = (77 * 112 + 151 * 100 + 28 * 100) >> 8;
    EXPECT_EQ(g.pixel(2, 0), bgrt(uint32_t(l2 / 2), uint32_t(255 - l2), uint32_t(l2), 7));
    // The level is 14860 >> 8 = 58 and the ramp gives 29, 197, 58. Each channel then moves 144 /
    // 256 of the way back to the pixel's own colour, which gives 35, 108 and 81.
    int l3 = (77 * 100 + 151 * 40 + 28 * 40) >> 8;
    EXPECT_EQ(g.pixel(3, 0), bgrt(gool::mix(l3 / 2, 40, 144), gool::mix(255 - l3, 40, 144),
                                  gool::mix(l3, 100, 144), 8));
}

// Contrast turns about the middle level 128 and brightness is added after it. At contrast 1.0 the
// distance doubles: 130 becomes 128 + 4 = 132, and 192 reaches 256 and is held at 255. Brightness
// 1.0 adds 128, 0.0 takes 128 away. Gamma 2 maps 128 to 256 * 0.25 = 64. The huge values use input
// 129, one above the middle, so the sign of the contrast decides between 255 and 0; converting
// such a double to an int without limiting it first would be undefined.
TEST(ContrastBrightnessGamma, TableOfCases) {
    struct {
        double c, b, g;
        int in, out;
    } cases[] = {
        {0.5, 0.5, 1.0, 0, 0},       {0.5, 0.5, 1.0, 77, 77},    {0.5, 0.5, 1.0, 255, 255},
        {1.0, 0.5, 1.0, 192, 255},   {1.0, 0.5, 1.0, 64, 0},     {1.0, 0.5, 1.0, 130, 132},
        {0.5, 1.0, 1.0, 10, 138},    {0.5, 1.0, 1.0, 200, 255},  {0.5, 0.0, 1.0, 100, 0},
        {0.25, 0.5, 1.0, 0, 64},     {0.25, 0.5, 1.0, 255, 191}, // (127 * 64 / 128) + 128
        {0.5, 0.5, 2.0, 128, 64},    {0.5, 0.5, 0.5, 64, 128},   {0.5, 0.5, 2.0, 255, 254},
        {1e300, 0.5, 1.0, 129, 255}, {-1e300, 0.5, 1.0, 129, 0}, {0.5, 1e300, 1.0, 3, 255},
        {0.5, -1e300, 1.0, 250, 0},
    };
    for (const auto& c : cases) {
        owned_grid g(1, 1, 4);
        g.set(0, 0, bgrt(uint32_t(c.in), uint32_t(c.in), uint32_t(c.in), 33));
        gool::cbg_params params(c.c, c.b, c.g);
        gool::contrast_brightness_gamma_filter(g.grid, params);
        uint32_t out = uint32_t(c.out);
        EXPECT_EQ(g.pixel(0, 0), bgrt(out, out, out, 33))
            << c.c << " " << c.b << " " << c.g << " on " << c.in;
    }
    // 0.5, 0.5, 1.0 is the neutral setting: factor 128 stands for a scale of one and offset 0 adds
    // nothing. Gamma 1.0 needs no table, while a NaN gamma counts as having one.
    gool::cbg_params identity(0.5, 0.5, 1.0);
    EXPECT_EQ(identity.factor, 128);
    EXPECT_EQ(identity.offset, 0);
    EXPECT_FALSE(identity.has_gamma);
    EXPECT_TRUE(gool::cbg_params(0.5, 0.5, std::nan("")).has_gamma);
}

TEST(ContrastBrightnessGamma, FillsTheGammaTableLazily) {
    owned_grid g = ramp_grid(3, 3);
    gool::cbg_params params(0.5, 0.5, 2.2);
    gool::contrast_brightness_gamma_filter(g.grid, params);
    // The three pixels hold levels 0, 1 and 2, so exactly three entries may be filled. An entry
    // not yet computed is negative. Zero can't mark it, because it is a valid result: for level 2
    // the power gives about 0.006, which is stored as 0.
    int computed = 0;
    for (int16_t entry : params.gamma_table)
        computed += entry >= 0;
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(params.gamma_table[2], int16_t(256.0 * std::pow(2 / 256.0, 2.2)));
}

TEST(ColorizeFilter, TintsByTheGreyLevel) {
    owned_grid g(3, 1, 4);
    g.set(0, 0, bgrt(0, 0, 0, 9));
    g.set(1, 0, bgrt(255, 255, 255, 9));
    g.set(2, 0, bgrt(40, 100, 20, 9)); // grey (20 + 200 + 40) / 4 = 65
    // The arguments run red, green, blue, while the pixels are written blue first. The tint is
    // scaled by the room above the grey, 255 minus grey: black takes 255 * 255 >> 8 = 254 of red,
    // white has no room and stays. For grey 65 the room is 190, so blue is 65 + 95 = 160 and red
    // 65 + 189 = 254.
    gool::colorize_filter(g.grid, 255, 0, 128);
    EXPECT_EQ(g.pixel(0, 0), bgrt(127, 0, 254, 9));
    EXPECT_EQ(g.pixel(1, 0), bgrt(255, 255, 255, 9));
    EXPECT_EQ(g.pixel(2, 0), bgrt(65 + ((190 * 128) >> 8), 65, 65 + ((190 * 255) >> 8), 9));
}

TEST(OpacityFilter, ScalesAlphaOnly) {
    owned_grid g(3, 1, 4);
    g.set(0, 0, bgrt(1, 2, 3, 0));
    g.set(1, 0, bgrt(1, 2, 3, 255));
    g.set(2, 0, bgrt(1, 2, 3, 55));
    // The filter scales alpha, 255 - T, and rounds down, so even opacity 255 isn't neutral: T 0
    // becomes 1 and T 55 becomes 56. A clear pixel stays clear.
    gool::opacity_filter(g.grid, 255);
    EXPECT_EQ(g.pixel(0, 0), bgrt(1, 2, 3, 1)); // (255 * 255) >> 8 = 254
    EXPECT_EQ(g.pixel(1, 0), bgrt(1, 2, 3, 255));
    EXPECT_EQ(g.pixel(2, 0), bgrt(1, 2, 3, 255 - ((200 * 255) >> 8)));
    gool::opacity_filter(g.grid, 0);
    EXPECT_EQ(g.pixel(0, 0), bgrt(1, 2, 3, 255));
    owned_grid h = ramp_grid(2, 3);
    gool::opacity_filter(h.grid, 0); // no fourth byte: nothing
    EXPECT_EQ(h.pixel(1, 0), bgrt(1, 1, 1, 0));
}

TEST(HueFilter, ReplacesTheHueAndKeepsT) {
    owned_grid g(2, 1, 4);
    g.set(0, 0, bgrt(0, 0, 255, 12)); // red
    g.set(1, 0, bgrt(100, 100, 100, 13));
    // Hue 120 is green. The result is rounded down: full red comes back as 254 in green, and grey
    // 100 comes back as 99. A grey has no saturation, so the new hue doesn't tint it.
    gool::hue_filter(g.grid, 120);
    EXPECT_EQ(g.pixel(0, 0), bgrt(0, 254, 0, 12));  // v = 255 / 256
    EXPECT_EQ(g.pixel(1, 0), bgrt(99, 99, 99, 13)); // a grey stays grey
}

TEST(Premultiply, RoundTripsWithinTheRoundingOfAlpha) {
    for (int t = 0; t <= 255; ++t) {
        for (int c = 0; c <= 255; c += 3) {
            uint8_t p[4] = {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(t)};
            // Premultiplying also changes the meaning of the fourth byte, from T to alpha.
            // unpremultiply_pixel reads it as alpha and leaves it so; the pair of calls doesn't
            // bring T back.
            gool::premultiply_pixel(p);
            int a = 255 - t;
            ASSERT_EQ(p[3], a);
            ASSERT_EQ(p[0], (c * a) >> 8);
            gool::unpremultiply_pixel(p);
            // With alpha 0 the colours were all multiplied away and can't be recovered, so zero
            // bytes are expected. Skipping the rest also keeps a out of the division below.
            if (a == 0) {
                for (uint8_t byte : p)
                    ASSERT_EQ(byte, 0) << "alpha 0 gives zero bytes";
                continue;
            }
            ASSERT_EQ(p[3], a);
            const int original[3] = {c, 255 - c, c / 2};
            for (int i = 0; i < 3; ++i) {
                // Rounding down may lose brightness but never add any. One step of a premultiplied
                // colour stands for about 256 / a original levels, so the loss grows as alpha
                // falls: at a = 1 a colour of 255 is stored as 0 and comes back as 0, within the
                // bound of 257.
                ASSERT_LE(p[i], original[i]);
                ASSERT_LE(original[i] - p[i], 256 / a + 1) << "c " << original[i] << " a " << a;
            }
        }
    }
    uint8_t bright[4] = {255, 200, 10, 100}; // colours above their alpha are held at 255
    gool::unpremultiply_pixel(bright);
    EXPECT_EQ(bright[0], 255);
    EXPECT_EQ(bright[1], 255);
    EXPECT_EQ(bright[2], 25);
}

TEST(Flips, MirrorRowsAndColumns) {
    // Each pixel carries its own x in blue and y in green, so a value read after a flip tells
    // where it came from. Both pixel sizes go through the same functions; for four bytes T must
    // travel with the colours.
    for (int bpp : {3, 4}) {
        owned_grid g(3, 3, bpp, true);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                g.set(x, y, bgrt(uint32_t(x), uint32_t(y), 7, bpp == 4 ? 9 : 0));
        gool::flip_x24(g.grid);
        EXPECT_EQ(g.pixel(0, 1), bgrt(2, 1, 7, bpp == 4 ? 9 : 0));
        EXPECT_EQ(g.pixel(1, 1), bgrt(1, 1, 7, bpp == 4 ? 9 : 0));
        // Works on the grid that is already mirrored, so pixel (0,0) now comes from (2,2) and
        // pixel (2,2) from (0,0), while the middle row stays in place.
        gool::flip_y24(g.grid);
        EXPECT_EQ(g.pixel(0, 0), bgrt(2, 2, 7, bpp == 4 ? 9 : 0));
        EXPECT_EQ(g.pixel(2, 1), bgrt(0, 1, 7, bpp == 4 ? 9 : 0));
        EXPECT_EQ(g.pixel(2, 2), bgrt(0, 0, 7, bpp == 4 ? 9 : 0));
    }
    // With a single row there is nothing to swap, and the pixel must stay as it is.
    owned_grid one(2, 1, 4);
    one.set(0, 0, 1);
    gool::flip_y24(one.grid);
    EXPECT_EQ(one.pixel(0, 0), 1u);
}

TEST(ResampleBilinear, RepeatsTheLastRowAndColumn) {
    owned_grid s(2, 2, 3);
    s.set(0, 0, bgrt(0, 0, 0, 0));
    s.set(1, 0, bgrt(200, 0, 0, 0));
    s.set(0, 1, bgrt(0, 100, 0, 0));
    s.set(1, 1, bgrt(200, 100, 0, 0));
    owned_grid d(4, 4, 3);
    gool::resample_bilinear24(d.grid, s.grid, s.grid.bounds());
    // Going from two to four makes each output step half a source pixel: positions 0, 0.5, 1 and
    // 1.5. The last has no neighbour beyond it, so the edge column or row is mixed with itself and
    // the value repeats instead of fading.
    const uint32_t blue[4] = {0, 100, 200, 200}, green[4] = {0, 50, 100, 100};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(d.pixel(x, y), bgrt(blue[x], green[y], 0, 0)) << x << "," << y;
}

TEST(ResampleBilinear, KeepsOpaqueAndClearTExact) {
    owned_grid s(2, 1, 4), d(4, 1, 4);
    s.set(0, 0, bgrt(0, 0, 0, 0));
    s.set(1, 0, bgrt(0, 0, 0, 255));
    gool::resample_bilinear32(d.grid, s.grid, s.grid.bounds());
    // Position 0.5 gives 255 / 2 rounded down, 127. The clear pixel and its repeated neighbour
    // differ by zero, so 255 comes out exactly.
    const uint32_t t[4] = {0, 127, 255, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(d.pixel(x, 0) >> 24, t[x]) << x;

    // Seven from three and five from three give fractions that don't come out even. Mixing T 0
    // with T 0 must still give 0, whatever the fraction and whatever the colours do.
    owned_grid opaque(3, 3, 4), big(7, 5, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            opaque.set(x, y, bgrt(uint32_t(x * 100), uint32_t(y * 90), 30, 0));
    gool::resample_bilinear32(big.grid, opaque.grid, opaque.grid.bounds());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(big.pixel(x, y) >> 24, 0u);
}

// The scaler as its steps are stated: per output pixel, the four neighbours from the column
// and row tables, mixed horizontally then vertically.
std::vector<uint32_t> reference_bilinear(owned_grid& src, const rect& s, int w, int h, int bpp) {
    // Steps are 16.16 fixed point, with the fraction cut off: nine columns onto 23 give 589824 /
    // 23 = 25644. The edges of s are inclusive, hence the + 1. w and h must be positive, and s
    // must lie inside src, as the pixels are read without a check.
    int64_t xstep = int64_t(double(s.right - s.left + 1) * 65536.0 / w);
    int64_t ystep = int64_t(double(s.bottom - s.top + 1) * 65536.0 / h);
    // The low 16 bits of entry i are the fraction at output pixel i; the high bits of entry i + 1
    // say how many source pixels to advance after it. Two onto four has step 32768 and the entries
    // 0, 32768, 65536, 32768, 65536, so the source index goes 0, 0, 1, 1. Masking before each
    // addition drops whole pixels already counted.
    std::vector<int64_t> xt(size_t(w) + 1), yt(size_t(h) + 1);
    for (int i = 0; i < w; ++i)
        xt[size_t(i) + 1] = (xt[size_t(i)] & 0xFFFF) + xstep;
    for (int i = 0; i < h; ++i)
        yt[size_t(i) + 1] = (yt[size_t(i)] & 0xFFFF) + ystep;
    std::vector<uint32_t> out;
    int64_t sy = s.top;
    for (int y = 0; y < h; ++y) {
        // The neighbour below is the same row when sy is the last of s, not of the image, so
        // pixels outside the chosen rectangle never enter the mix. The columns follow the same
        // rule.
        int64_t sy1 = sy == s.bottom ? sy : sy + 1;
        int fy = int(yt[size_t(y)] & 0xFFFF);
        int64_t sx = s.left;
        for (int x = 0; x < w; ++x) {
            int64_t sx1 = sx == s.right ? sx : sx + 1;
            int fx = int(xt[size_t(x)] & 0xFFFF);
            uint32_t value = 0;
            for (int c = 0; c < bpp; ++c) {
                int a00 = src.at(int(sx), int(sy))[c], a01 = src.at(int(sx1), int(sy))[c];
                int a10 = src.at(int(sx), int(sy1))[c], a11 = src.at(int(sx1), int(sy1))[c];
                // Each mix rounds down by the shift, and the horizontal results are cut to bytes
                // before the vertical mix. Mixing vertically first, or rounding once at the end,
                // could give a value one lower or higher, and the tests compare exactly.
                int top = uint8_t(a00 + (((a01 - a00) * fx) >> 16));
                int bottom = uint8_t(a10 + (((a11 - a10) * fx) >> 16));
                value |= uint32_t(uint8_t(top + (((bottom - top) * fy) >> 16))) << (8 * c);
            }
            out.push_back(value);
            sx += xt[size_t(x) + 1] >> 16;
        }
        sy += yt[size_t(y) + 1] >> 16;
    }
    return out;
}

TEST(ResampleBilinear, MatchesTheStatedStepsOnEverySize) {
    owned_grid src(9, 7, 4, true);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            src.set(x, y,
                    fixtures::bgrt(uint32_t(x * 29 + y * 3) & 255, uint32_t(y * 37) & 255,
                                   uint32_t(x * y * 11) & 255, uint32_t(x * 60) & 255));
    // The sizes include one to one (step exactly 65536, so a copy), enlarging, shrinking, a single
    // output pixel, a single source pixel and the last row alone, where each vertical neighbour is
    // the row itself.
    const struct {
        rect s;
        int w, h;
    } cases[] = {
        {rect(0, 0, 8, 6), 9, 7},  {rect(0, 0, 8, 6), 23, 17}, {rect(0, 0, 8, 6), 4, 3},
        {rect(0, 0, 8, 6), 1, 1},  {rect(2, 1, 5, 3), 13, 2},  {rect(3, 3, 3, 3), 5, 4},
        {rect(0, 6, 8, 6), 31, 1}, {rect(1, 0, 7, 6), 3, 29},  {rect(0, 0, 8, 6), 100, 3},
    };
    for (const auto& c : cases) {
        owned_grid dst(c.w, c.h, 4, true);
        gool::resample_bilinear32(dst.grid, src.grid, c.s);
        std::vector<uint32_t> expected = reference_bilinear(src, c.s, c.w, c.h, 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(dst.pixel(x, y), expected[size_t(y * c.w + x)])
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
}

TEST(ResampleBilinear, MatchesTheStatedStepsOnRandomPixels) {
    // Random bytes (so that every difference and sign occurs), both pixel sizes, grids
    // top-down and bottom-up, and destination widths around the routines' groups of pixels.
    lcg random{2024};
    const struct {
        int sw, sh;
        rect s;
        int w, h;
    } cases[] = {
        {16, 16, rect(0, 0, 15, 15), 32, 32}, {16, 16, rect(0, 0, 15, 15), 31, 33},
        {13, 5, rect(0, 0, 12, 4), 1, 9},     {13, 5, rect(0, 0, 12, 4), 2, 2},
        {13, 5, rect(0, 0, 12, 4), 3, 11},    {13, 5, rect(2, 1, 9, 3), 17, 7},
        {13, 5, rect(0, 0, 12, 4), 7, 3},     {40, 9, rect(0, 0, 39, 8), 13, 4},
        {40, 9, rect(5, 2, 38, 8), 101, 19},  {1, 1, rect(0, 0, 0, 0), 9, 2},
        {2, 3, rect(0, 0, 1, 2), 37, 5},      {7, 7, rect(6, 0, 6, 6), 5, 14},
        {64, 2, rect(0, 0, 63, 1), 64, 2},    {64, 2, rect(-4, -1, 70, 5), 65, 3},
    };
    for (int bpp : {3, 4}) {
        // Bit 0 makes the source bottom-up and bit 1 the destination, so the four combinations
        // cover rows that run the same way and opposite ways.
        for (int flags = 0; flags < 4; ++flags) {
            for (const auto& c : cases) {
                owned_grid src(c.sw, c.sh, bpp, flags & 1);
                for (int y = 0; y < c.sh; ++y)
                    for (int x = 0; x < c.sw; ++x)
                        src.set(x, y, random.next());
                owned_grid dst(c.w, c.h, bpp, flags & 2);
                if (bpp == 4)
                    gool::resample_bilinear32(dst.grid, src.grid, c.s);
                else
                    gool::resample_bilinear24(dst.grid, src.grid, c.s);
                // The reference reads its rectangle unchecked, so the part outside the source is
                // cut off first. This also fixes what the scaler must do: (-4,-1) to (70,5) on a
                // 64 x 2 source becomes 64 columns and 2 rows, and the steps are computed from
                // that size. For three bytes the reference leaves the top byte zero, as pixel()
                // does.
                std::vector<uint32_t> expected =
                    reference_bilinear(src, c.s & src.grid.bounds(), c.w, c.h, bpp);
                for (int y = 0; y < c.h; ++y)
                    for (int x = 0; x < c.w; ++x)
                        ASSERT_EQ(dst.pixel(x, y), expected[size_t(y * c.w + x)])
                            << bpp << " bytes, " << c.sw << "x" << c.sh << " to " << c.w << "x"
                            << c.h << ", flags " << flags << " at " << x << "," << y;
            }
        }
    }
}

TEST(ResampleBilinear, DownscalesAndSkipsMismatchedGrids) {
    owned_grid s(4, 1, 3), d(2, 1, 3);
    for (int x = 0; x < 4; ++x)
        s.set(x, 0, bgrt(uint32_t(x * 10), 0, 0, 0));
    // Four columns onto two gives a step of two whole pixels with no fraction, so the output is
    // source columns 0 and 2, values 0 and 20. Columns 1 and 3 have no part in it; shrinking picks
    // and mixes neighbours and doesn't average the area.
    gool::resample_bilinear24(d.grid, s.grid, s.grid.bounds());
    EXPECT_EQ(d.pixel(0, 0), bgrt(0, 0, 0, 0));
    EXPECT_EQ(d.pixel(1, 0), bgrt(20, 0, 0, 0));
    // A four-byte destination doesn't fit the 24-bit routine, which must then leave it as it was.
    owned_grid wrong(2, 1, 4);
    wrong.fill(bgrt(5, 5, 5, 5));
    gool::resample_bilinear24(wrong.grid, s.grid, s.grid.bounds());
    EXPECT_EQ(wrong.pixel(0, 0), bgrt(5, 5, 5, 5));
}

} // namespace
