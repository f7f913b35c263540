// The pixel routines: clipped copies and blends between pixel grids, fills, uniform-colour
// tests, colour filters, flips and bilinear resampling.
#include "graphics/pixel_ops.h"

#include "core/tool_array.h"
#include "css/values/color_hsv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gool {

namespace {

// The address range [low, high) that rows first..last of a grid cover from column 0 on for
// the given number of bytes.
struct byte_range {
    uintptr_t low;
    uintptr_t high;
};

byte_range rows_range(const uint8_t* first_row, const uint8_t* last_row, size_t bytes) {
    uintptr_t a = reinterpret_cast<uintptr_t>(first_row);
    uintptr_t b = reinterpret_cast<uintptr_t>(last_row);
    return {std::min(a, b), std::max(a, b) + bytes};
}

// Runs op (destination pixels, source pixels, count) over each row of a clipped blit. When
// the source rows share memory with the destination rows (an image blitted into itself) the
// source is first copied aside, so that no pixel is read after it was written.
template <int DstBpp, int SrcBpp, class Op>
void blit(const pixel_grid& dst, const point& at, const pixel_grid& src, const rect& src_rect,
          Op op) {
    if (dst.bytes_per_pixel != DstBpp || src.bytes_per_pixel != SrcBpp) return;
    blit_area area;
    if (!blit_clip(dst, at, src, src_rect, area)) return;
    int32_t count = area.last_column - area.first_column + 1;
    int32_t rows = area.last_row - area.first_row + 1;
    size_t src_bytes = size_t(count) * SrcBpp;
    size_t dst_bytes = size_t(count) * DstBpp;
    const uint8_t* src_first = src.row(area.source_row) + ptrdiff_t(area.source_column) * SrcBpp;
    ptrdiff_t src_step = src.step;
    uint8_t* dst_first = dst.row(area.first_row) + ptrdiff_t(area.first_column) * DstBpp;

    byte_range s = rows_range(src_first, src_first + src_step * (rows - 1), src_bytes);
    byte_range d = rows_range(dst_first, dst_first + dst.step * (rows - 1), dst_bytes);
    tool::array<uint8_t> staged;
    if (s.low < d.high && d.low < s.high) {
        size_t total = src_bytes * size_t(rows);
        if (total > size_t(INT32_MAX)) return;
        staged.set_size(int(total));
        for (int32_t i = 0; i < rows; ++i)
            std::memcpy(staged.begin() + src_bytes * i, src_first + src_step * i, src_bytes);
        src_first = staged.begin();
        src_step = ptrdiff_t(src_bytes);
    }
    // The rows are independent, so they are taken in the order of their addresses: the
    // processor's prefetching follows rising addresses far better than a bottom-up image's
    // falling rows (a bottom-up destination composited row by row from the top ran at half
    // the speed). Rows that lie end to end in both grids, in the same direction, are one run:
    // every op works pixel by pixel, and one run spares each row's start (2 % of the time of
    // a whole image composited row by row).
    bool end_to_end = (dst.step == ptrdiff_t(dst_bytes) && src_step == ptrdiff_t(src_bytes)) ||
                      (dst.step == -ptrdiff_t(dst_bytes) && src_step == -ptrdiff_t(src_bytes));
    if (rows > 1 && end_to_end && int64_t(count) * rows <= INT32_MAX) {
        int32_t last = dst.step < 0 ? rows - 1 : 0;
        op(dst_first + dst.step * last, src_first + src_step * last, count * rows);
        return;
    }
    if (dst.step < 0) {
        for (int32_t i = rows - 1; i >= 0; --i)
            op(dst_first + dst.step * i, src_first + src_step * i, count);
        return;
    }
    for (int32_t i = 0; i < rows; ++i)
        op(dst_first + dst.step * i, src_first + src_step * i, count);
}

// Runs op (first pixel, count) over each row of the rectangle within the grid's writable area.
template <int Bpp, class Op>
void fill_rows(const pixel_grid& grid, const rect& area, Op op) {
    if (grid.bytes_per_pixel != Bpp) return;
    rect r = area & grid.writable();
    if (r.is_empty()) return;
    int32_t count = r.right - r.left + 1;
    // In the order of the rows' addresses, as blit takes them.
    if (grid.step < 0) {
        for (int32_t y = r.bottom; y >= r.top; --y)
            op(grid.row(y) + ptrdiff_t(r.left) * Bpp, count);
        return;
    }
    for (int32_t y = r.top; y <= r.bottom; ++y)
        op(grid.row(y) + ptrdiff_t(r.left) * Bpp, count);
}

// Runs op (pixel) over every pixel of the grid.
template <class Op>
void each_pixel(const pixel_grid& grid, Op op) {
    int32_t bpp = grid.bytes_per_pixel;
    for (int32_t y = 0; y < grid.height; ++y) {
        uint8_t* p = grid.row(y);
        for (int32_t x = 0; x < grid.width; ++x, p += bpp)
            op(p);
    }
}

// A double truncated toward zero and held to [low, high]; NaN gives 0 (held to the range).
int64_t trunc_within(double value, int64_t low, int64_t high) {
    if (std::isnan(value)) return std::clamp<int64_t>(0, low, high);
    if (value <= double(low)) return low;
    if (value >= double(high)) return high;
    return int64_t(value);
}

uint8_t clamp_byte(int64_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

bool blit_clip(const pixel_grid& dst, const point& at, const pixel_grid& src, const rect& src_rect,
               blit_area& area) {
    rect s = src_rect & src.bounds();
    rect limit = dst.writable();
    if (s.is_empty() || limit.is_empty()) return false;
    int64_t left = at.x;
    int64_t top = at.y;
    int64_t right = left + (int64_t(s.right) - s.left);
    int64_t bottom = top + (int64_t(s.bottom) - s.top);
    int64_t cl = std::max<int64_t>(left, limit.left);
    int64_t ct = std::max<int64_t>(top, limit.top);
    int64_t cr = std::min<int64_t>(right, limit.right);
    int64_t cb = std::min<int64_t>(bottom, limit.bottom);
    if (cl > cr || ct > cb) return false;
    area.first_column = int32_t(cl);
    area.last_column = int32_t(cr);
    area.first_row = int32_t(ct);
    area.last_row = int32_t(cb);
    area.source_column = int32_t(s.left + (cl - left));
    area.source_row = int32_t(s.top + (ct - top));
    return true;
}

void copy_bgr_to_bgrt(const pixel_grid& dst, const point& at, const pixel_grid& src,
                      const rect& src_rect) {
    copy_bgr_to_bgrt_with(dst, at, src, src_rect, 0);
}

void copy_bgr_to_bgrt_with(const pixel_grid& dst, const point& at, const pixel_grid& src,
                           const rect& src_rect, uint8_t t) {
    blit<4, 3>(dst, at, src, src_rect, [t](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i, d += 4, s += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = t;
        }
    });
}

void copy_bgrt(const pixel_grid& dst, const point& at, const pixel_grid& src, const rect& src_rect,
               uint8_t t) {
    if (t == 0) {
        copy_rows32(dst, at, src, src_rect);
        return;
    }
    blit<4, 4>(dst, at, src, src_rect, [](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i, d += 4, s += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = uint8_t(255 - s[3]);
        }
    });
}

void copy_rows32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                 const rect& src_rect) {
    blit<4, 4>(dst, at, src, src_rect,
               [](uint8_t* d, const uint8_t* s, int32_t n) { std::memcpy(d, s, size_t(n) * 4); });
}

void cross_fade32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                  const rect& src_rect, uint8_t w0, uint8_t w1) {
    blit<4, 4>(dst, at, src, src_rect, [w0, w1](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n * 4; ++i)
            d[i] = uint8_t((s[i] * w1 + d[i] * w0) >> 8);
    });
}

void paint_over32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                  const rect& src_rect, uint8_t p) {
    if (p == 0) return;
    blit<4, 4>(dst, at, src, src_rect, [p](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i, d += 4, s += 4) {
            int a = 255 - s[3];
            if (a == 0) continue;
            uint8_t x[4];
            if (a == 255) {
                std::memcpy(x, s, 4);
            } else {
                for (int c = 0; c < 3; ++c)
                    x[c] = mix(d[c], s[c], a);
                x[3] = d[3];
            }
            if (p == 255) {
                std::memcpy(d, x, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                d[c] = mix(d[c], x[c], p);
        }
    });
}

namespace {

// floor(n / d) for n below 2^16 and d in 1..255 as floor(n * m / 2^24) with m = ceil(2^24 / d):
// with e = m * d - 2^24 < d, the error n * e / (d * 2^24) stays below 1 / d, which never
// carries the quotient past the next integer.
struct reciprocals {
    uint32_t m[256] = {};
    constexpr reciprocals() {
        for (uint32_t d = 1; d < 256; ++d)
            m[d] = ((uint32_t(1) << 24) + d - 1) / d;
    }
};
constexpr reciprocals reciprocal;

inline uint32_t divide(uint32_t n, uint32_t d) {
    return uint32_t((uint64_t(n) * reciprocal.m[d]) >> 24);
}

} // namespace

void compose_pixel32(uint8_t* d, const uint8_t* s) {
    int st = s[3];
    int dt = d[3];
    if (st == 255) return;
    if (st == 0 || dt == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    if (dt == 0) {
        for (int c = 0; c < 3; ++c)
            d[c] = mix(d[c], s[c], 255 - st);
        return;
    }
    int nt = (st * dt) >> 8;
    for (int c = 0; c < 3; ++c)
        d[c] = uint8_t(divide(uint32_t(s[c] * (255 - st) + d[c] * (st - nt)), uint32_t(255 - nt)));
    d[3] = uint8_t(nt);
}

namespace {

// The quotients of the general rule, for the vector paths: n / (255 - nt) with n below 2^16
// and a quotient of at most 255. q = floor(n * m / 2^16) with m = min(2^16 - 1,
// floor(2^16 / (255 - nt))) lies at most 1 below the quotient (n * m / 2^16 > n / den - 1, as
// n < 2^16), so one correction (q + 1 when n - q * den is still den or more) makes it exact.
// m comes from a float division, whose rounding error (below 2^-24 of the quotient, so under
// 1 / (256 den)) is smaller than the distance (at least 1 / den) from the quotient to any
// integer it does not equal: truncation gives the floor exactly.

// The rule of compose_pixel32 over n pixels, one at a time.
void compose_row32_plain(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i, d += 4, s += 4)
        compose_pixel32(d, s);
}

#if defined(__SSE2__)

// Four pixels at a time with SSE2: the pixels are four 32-bit lanes. The per-pixel weights
// (the source's alpha a, st - nt, the divisor 255 - nt and its reciprocal) are spread over the
// 16-bit lanes of the pixel's colours, two pixels to a register, and the colours are computed
// in 16-bit lanes with the quotient described above.

inline __m128i select(__m128i mask, __m128i if_set, __m128i if_clear) {
    return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

// A per-pixel value of 16 bits (32-bit lanes, high half clear) spread over the four 16-bit
// lanes of its pixel: the low two pixels and the high two.
inline __m128i spread_low(__m128i v) {
    __m128i pair = _mm_or_si128(v, _mm_slli_epi32(v, 16));
    return _mm_unpacklo_epi32(pair, pair);
}
inline __m128i spread_high(__m128i v) {
    __m128i pair = _mm_or_si128(v, _mm_slli_epi32(v, 16));
    return _mm_unpackhi_epi32(pair, pair);
}

// m for each 32-bit lane of den (1 to 255), in the lane's low half.
inline __m128i reciprocal4(__m128i den) {
    __m128 q = _mm_div_ps(_mm_set1_ps(65536.0f), _mm_cvtepi32_ps(den));
    return _mm_cvttps_epi32(_mm_min_ps(q, _mm_set1_ps(65535.0f)));
}

// floor((s * a + d * w) / den) in 16-bit lanes (s and d bytes, the sum below 2^16).
inline __m128i quotient16(__m128i s, __m128i d, __m128i a, __m128i w, __m128i den, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    __m128i n = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, w));
    __m128i q = _mm_mulhi_epu16(n, m);
    __m128i rest = _mm_sub_epi16(n, _mm_mullo_epi16(q, den));
    __m128i short_by_one = _mm_cmpeq_epi16(_mm_subs_epu16(den, rest), zero); // rest >= den
    return _mm_sub_epi16(q, short_by_one);
}

// mix(d, s, a) on four pixels, alpha a (below 256) per pixel lane: d + floor((s - d) * a / 256)
// is the high half of the signed product 2 (s - d) * 128 a, both factors within 16 bits.
inline __m128i mix4(__m128i s, __m128i d, __m128i a) {
    const __m128i zero = _mm_setzero_si128();
    __m128i pair = _mm_slli_epi32(_mm_or_si128(a, _mm_slli_epi32(a, 16)), 7);
    __m128i a0 = _mm_unpacklo_epi32(pair, pair), a1 = _mm_unpackhi_epi32(pair, pair);
    __m128i s0 = _mm_unpacklo_epi8(s, zero), s1 = _mm_unpackhi_epi8(s, zero);
    __m128i d0 = _mm_unpacklo_epi8(d, zero), d1 = _mm_unpackhi_epi8(d, zero);
    __m128i m0 = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s0, d0), 1), a0);
    __m128i m1 = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s1, d1), 1), a1);
    return _mm_packus_epi16(_mm_add_epi16(d0, m0), _mm_add_epi16(d1, m1));
}

// compose_pixel32 on four pixels; st holds the source T bytes as 32-bit lanes. The lanes
// compute the opaque-destination mix or the general quotient (both where the group holds
// both kinds), and the remaining rules pick per pixel. The general numerator
// s * a + d * (st - nt) is at most 255 * (255 - nt), so its quotient is at most 255.
[[gnu::always_inline]] inline __m128i compose4(__m128i s, __m128i d, __m128i st) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi32(255);
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    __m128i dt = _mm_srli_epi32(d, 24);
    __m128i a = _mm_sub_epi32(all, st); // the source's alpha
    __m128i opaque_d = _mm_cmpeq_epi32(dt, zero);
    int opaque_lanes = _mm_movemask_epi8(opaque_d);
    // An opaque destination: the mix keeps T 0, and a clear source (a = 0) leaves d as it is.
    if (opaque_lanes == 0xFFFF)
        return select(_mm_cmpeq_epi32(st, zero), s, _mm_and_si128(mix4(s, d, a), colours));
    __m128i nt = _mm_srli_epi32(_mm_mullo_epi16(st, dt), 8); // the product fits 16 bits
    __m128i w = _mm_sub_epi32(st, nt), den = _mm_sub_epi32(all, nt);
    __m128i m = reciprocal4(den);
    __m128i low = quotient16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), spread_low(a),
                             spread_low(w), spread_low(den), spread_low(m));
    __m128i high = quotient16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                              spread_high(a), spread_high(w), spread_high(den), spread_high(m));
    __m128i result = _mm_packus_epi16(low, high);
    if (opaque_lanes != 0) result = select(opaque_d, mix4(s, d, a), result);
    // T becomes nt, which is 0 over an opaque destination.
    result = _mm_or_si128(_mm_and_si128(result, colours), _mm_slli_epi32(nt, 24));
    __m128i take_s = _mm_or_si128(_mm_cmpeq_epi32(st, zero), _mm_cmpeq_epi32(dt, all));
    result = select(take_s, s, result);
    return select(_mm_cmpeq_epi32(st, all), d, result);
}

// The rule over n pixels; groups of four whose source is wholly opaque or wholly clear are
// copied or passed over.
void compose_row32_sse2(uint8_t* d, const uint8_t* s, int32_t n) {
    int32_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4, d += 16, s += 16) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        __m128i st = _mm_srli_epi32(sv, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(st, zero)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(st, all)) == 0xFFFF) continue;
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), compose4(sv, dv, st));
    }
    compose_row32_plain(d, s, n - i);
}

#endif

#if defined(__x86_64__) || defined(__i386__)

// Sixteen pixels at a time with AVX2, for processors that have it (chosen at run time). The
// pixels are taken apart into planes of 16-bit lanes (blue, green, red and T of all sixteen):
// lane 2i holds pixel i of the first eight, lane 2i + 1 pixel i of the second eight, which
// keeps each pixel's halves in its own 32-bit lane and needs no shuffles either way.
//
// The general rule is a move from d toward s: with a = 255 - st and den = 255 - nt (the
// numerator's weights a and st - nt add up to den), each colour is d + floor((s - d) * a / den);
// over an opaque destination den 256 gives the mix of compose_pixel32 by the same formula. With
// v = 2^16 a / den and F = floor(v), floor(x * a / den) for the difference x = s - d is
// floor(x * (F + 1) / 2^16) when x >= 0 and floor(x * F / 2^16) when x < 0: either product lies
// at or above x * a / den, a multiple of 1 / den, and less than |x| / 2^16 < 1 / den above it, so
// in the same integer step. F comes from one correctly rounded float division: its error, below
// 2^-9, is smaller than the distance (at least 1 / den) from v to any integer it does not equal,
// so truncating it gives F exactly.
#define AVX2_ROUTINE __attribute__((target("avx2")))

// The constants of the routines below, made once per row. Their values are hidden from the
// compiler: seen as constants, they were rebuilt inside the loop whenever registers ran short
// (a general-register move and a broadcast, on the weights' critical path); hidden, they stay in
// registers or are reloaded from the stack.
struct avx2_constants {
    __m256i low;         // 0xFFFF in each 32-bit lane
    __m256i all;         // 255 in each 16-bit lane
    __m256i one;         // 1 in each 16-bit lane
    __m256i general_top; // 253 in each 16-bit lane (see any_whole)
    __m256i all32;       // 255 in each 32-bit lane
    __m256i colours;     // 0x00FFFFFF in each 32-bit lane
};

AVX2_ROUTINE inline __m256i hidden(__m256i v) {
    asm("" : "+x"(v));
    return v;
}

AVX2_ROUTINE inline avx2_constants make_avx2_constants() {
    return {hidden(_mm256_set1_epi32(0xFFFF)), hidden(_mm256_set1_epi16(255)),
            hidden(_mm256_set1_epi16(1)),      hidden(_mm256_set1_epi16(253)),
            hidden(_mm256_set1_epi32(255)),    hidden(_mm256_set1_epi32(0x00FFFFFF))};
}

// The low halves of the pixels of p0 and p1 (lanes 2i and 2i + 1), and their high halves.
AVX2_ROUTINE inline __m256i low_halves(__m256i p0, __m256i p1) {
    return _mm256_blend_epi16(p0, _mm256_slli_epi32(p1, 16), 0xAA);
}
AVX2_ROUTINE inline __m256i high_halves(__m256i p0, __m256i p1) {
    return _mm256_blend_epi16(_mm256_srli_epi32(p0, 16), p1, 0xAA);
}

// F = floor(2^16 a / den) for each 16-bit lane (a 0 to 255, den 1 to 256); 2^16 (a = den)
// leaves 0. The even and odd lanes are divided as two sets of 32-bit floats.
AVX2_ROUTINE inline __m256i fraction16(__m256i a, __m256i den, const avx2_constants& k) {
    __m256 a_even = _mm256_cvtepi32_ps(_mm256_slli_epi32(a, 16));
    __m256 a_odd = _mm256_cvtepi32_ps(_mm256_andnot_si256(k.low, a));
    __m256 den_even = _mm256_cvtepi32_ps(_mm256_and_si256(den, k.low));
    __m256 den_odd = _mm256_cvtepi32_ps(_mm256_srli_epi32(den, 16));
    __m256i f_even = _mm256_cvttps_epi32(_mm256_div_ps(a_even, den_even));
    __m256i f_odd = _mm256_cvttps_epi32(_mm256_div_ps(a_odd, den_odd));
    return _mm256_blend_epi16(f_even, _mm256_slli_epi32(f_odd, 16), 0xAA);
}

// d + floor((s - d) * a / den) in 16-bit lanes, given F + 1: the multiplier is F + 1, or F
// where the difference x is negative (see above). A negative difference enters the unsigned
// high product as x + 2^16, which adds the multiplier F to the product; it is taken off again.
AVX2_ROUTINE inline __m256i move_toward(__m256i s, __m256i d, __m256i f1) {
    __m256i below = _mm256_cmpgt_epi16(d, s);
    __m256i by = _mm256_add_epi16(f1, below);
    __m256i step = _mm256_mulhi_epu16(_mm256_sub_epi16(s, d), by);
    return _mm256_sub_epi16(_mm256_add_epi16(d, step), _mm256_and_si256(below, by));
}

AVX2_ROUTINE inline __m256i pick(__m256i mask, __m256i if_set, __m256i if_clear) {
    return _mm256_blendv_epi8(if_clear, if_set, mask);
}

// Whether some pixel of sixteen is kept or taken whole: st 0 or 255, or dt 255. st - 1 (0 wraps
// to 0xFFFF) is 254 or more just for the first two, and dt - 1 saturated at 0 just for the
// third; the greater of the two, less 253 saturated, is not 0 only for them.
AVX2_ROUTINE inline bool any_whole(__m256i st, __m256i dt, const avx2_constants& k) {
    __m256i most = _mm256_max_epu16(_mm256_sub_epi16(st, k.one), _mm256_subs_epu16(dt, k.one));
    __m256i whole = _mm256_subs_epu16(most, k.general_top);
    return !_mm256_testz_si256(whole, whole);
}

// Sixteen pixels taken apart for the general rule: where they go, the planes of the source and
// the destination (blue | green << 8 and red | T << 8), and the weights F and nt. A group's
// colours are made one group later (see compose_row32_avx2).
struct group16 {
    uint8_t* d;
    __m256i s_bg, d_bg, s_rt, d_rt, f, nt;
    bool whole; // some pixel is kept or taken whole
};

AVX2_ROUTINE inline group16 weigh16(uint8_t* d, __m256i s0, __m256i s1, __m256i s_rt, __m256i st,
                                    __m256i d0, __m256i d1, __m256i d_rt, __m256i dt,
                                    const avx2_constants& k) {
    __m256i a = _mm256_sub_epi16(k.all, st);
    // (st << 8) * dt / 2^16: the high half of the product with st in the plane's T byte
    __m256i nt = _mm256_mulhi_epu16(_mm256_andnot_si256(k.all, s_rt), dt);
    __m256i den = _mm256_sub_epi16(_mm256_sub_epi16(k.all, nt),
                                   _mm256_cmpeq_epi16(dt, _mm256_setzero_si256()));
    group16 g;
    g.d = d;
    g.s_bg = low_halves(s0, s1);
    g.d_bg = low_halves(d0, d1);
    g.s_rt = s_rt;
    g.d_rt = d_rt;
    g.whole = any_whole(st, dt, k);
    g.f = fraction16(a, den, k);
    g.nt = nt;
    return g;
}

// compose_pixel32 on a weighed group. With Whole, the rules that keep d or take s whole follow
// the general one (a clear source keeps d's colours by the formula itself, a = 0, but not its
// T); groups without such pixels leave them out, which also frees registers.
template <bool Whole>
[[gnu::always_inline]] AVX2_ROUTINE inline void colour16(const group16& g,
                                                         const avx2_constants& k) {
    __m256i f1 = _mm256_add_epi16(g.f, k.one);
    __m256i blue =
        move_toward(_mm256_and_si256(g.s_bg, k.all), _mm256_and_si256(g.d_bg, k.all), f1);
    __m256i green = move_toward(_mm256_srli_epi16(g.s_bg, 8), _mm256_srli_epi16(g.d_bg, 8), f1);
    __m256i red = move_toward(_mm256_and_si256(g.s_rt, k.all), _mm256_and_si256(g.d_rt, k.all), f1);
    __m256i bg = _mm256_or_si256(blue, _mm256_slli_epi16(green, 8));
    __m256i t = g.nt; // 0 over an opaque destination
    if constexpr (Whole) {
        const __m256i zero = _mm256_setzero_si256();
        __m256i st = _mm256_srli_epi16(g.s_rt, 8), dt = _mm256_srli_epi16(g.d_rt, 8);
        __m256i keep_d = _mm256_cmpeq_epi16(st, k.all);
        __m256i take_s = _mm256_andnot_si256(
            keep_d, _mm256_or_si256(_mm256_cmpeq_epi16(st, zero), _mm256_cmpeq_epi16(dt, k.all)));
        bg = pick(take_s, g.s_bg, bg);
        red = pick(take_s, g.s_rt, red);
        t = pick(take_s, st, pick(keep_d, dt, t));
    }
    __m256i rt = _mm256_or_si256(red, _mm256_slli_epi16(t, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(g.d),
                        _mm256_blend_epi16(bg, _mm256_slli_epi32(rt, 16), 0xAA));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(g.d + 32),
                        _mm256_blend_epi16(_mm256_srli_epi32(bg, 16), rt, 0xAA));
}

[[gnu::always_inline]] AVX2_ROUTINE inline void colour16(const group16& g,
                                                         const avx2_constants& k) {
    if (g.whole)
        colour16<true>(g, k);
    else
        colour16<false>(g, k);
}

// mix(d, s, a) in 16-bit lanes, with a128 = a * 128: the high half of 2 (s - d) * 128 a.
AVX2_ROUTINE inline __m256i mix16x(__m256i s, __m256i d, __m256i a128) {
    return _mm256_add_epi16(d,
                            _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, d), 1), a128));
}

// Eight pixels over an opaque destination, as they lie: mix(d, s, a) in 16-bit lanes with
// the alpha spread over its pixel's lanes; T stays 0, and a clear source leaves d as it is.
AVX2_ROUTINE inline __m256i mix_opaque8(__m256i s, __m256i d, __m256i st, const avx2_constants& k) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = _mm256_sub_epi32(k.all32, st);
    __m256i pair = _mm256_slli_epi32(_mm256_or_si256(a, _mm256_slli_epi32(a, 16)), 7);
    __m256i a0 = _mm256_unpacklo_epi32(pair, pair), a1 = _mm256_unpackhi_epi32(pair, pair);
    __m256i low = mix16x(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), a0);
    __m256i high = mix16x(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), a1);
    __m256i mixed = _mm256_and_si256(_mm256_packus_epi16(low, high), k.colours);
    return pick(_mm256_cmpeq_epi32(st, zero), s, mixed);
}

// How far ahead of its work the AVX2 path asks for the pixels' cache lines, in pixels: a long
// run's lines then come from memory while earlier groups are composited (a 4 MB image went 1-4 %
// faster, and far more while other work shared the memory), and a short one asks for nothing.
constexpr int32_t prefetch_distance = 1024;

// n pixels in groups of sixteen (n a multiple of 16); with Ahead, each group first asks for
// the lines prefetch_distance pixels on, which must lie in the run. The groups are
// independent, so a general group's colours are made after the next group is weighed: the
// division behind the weights has a long latency, which the held group's colours then fill
// instead of waiting on it.
template <bool Ahead>
AVX2_ROUTINE void compose_groups_avx2(uint8_t* d, const uint8_t* s, int32_t n) {
    const avx2_constants k = make_avx2_constants();
    group16 held; // weighed, its colours still to be made
    bool holding = false;
    for (int32_t i = 0; i < n; i += 16, d += 64, s += 64) {
        if constexpr (Ahead) {
            _mm_prefetch(reinterpret_cast<const char*>(s + 4 * prefetch_distance), _MM_HINT_T1);
            _mm_prefetch(reinterpret_cast<const char*>(d + 4 * prefetch_distance), _MM_HINT_T1);
        }
        __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
        __m256i s_rt = high_halves(s0, s1);
        __m256i st = _mm256_srli_epi16(s_rt, 8);
        // One test tells a wholly opaque source (st all 0: copied) or a wholly clear one (all
        // 255: passed over) from the rest.
        if (!_mm256_testnzc_si256(st, k.all)) {
            if (_mm256_testz_si256(st, k.all)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), s0);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), s1);
            }
            continue;
        }
        __m256i d0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        __m256i d1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 32));
        __m256i d_rt = high_halves(d0, d1);
        __m256i dt = _mm256_srli_epi16(d_rt, 8);
        if (_mm256_testz_si256(dt, dt)) { // every destination opaque
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                                mix_opaque8(s0, d0, _mm256_srli_epi32(s0, 24), k));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32),
                                mix_opaque8(s1, d1, _mm256_srli_epi32(s1, 24), k));
            continue;
        }
        group16 next = weigh16(d, s0, s1, s_rt, st, d0, d1, d_rt, dt, k);
        if (holding) colour16(held, k);
        held = next;
        holding = true;
    }
    if (holding) colour16(held, k);
}

// The groups whose lines ahead lie in the run prefetch them; the rest of the groups do not,
// and the SSE2 path takes the last pixels.
AVX2_ROUTINE void compose_row32_avx2(uint8_t* d, const uint8_t* s, int32_t n) {
    if (n <= 0) return;
    int32_t groups = n & ~15;
    int32_t ahead = groups > prefetch_distance ? groups - prefetch_distance : 0;
    compose_groups_avx2<true>(d, s, ahead);
    compose_groups_avx2<false>(d + 4 * ahead, s + 4 * ahead, groups - ahead);
    compose_row32_sse2(d + 4 * groups, s + 4 * groups, n - groups);
}

bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#if defined(__SSE2__)

// One translucent value (T 1 to 254) to composite over runs of pixels, in the lanes the AVX2
// routines below take; made once for a rectangle's rows.
struct blend_color_lanes {
    __m256i s16;  // the value's bytes in 16-bit lanes
    __m256i a128; // its alpha times 128 in each 16-bit lane
    __m256i colours, tees;
    __m128i s4, st4; // the value and its T for compose4
};

AVX2_ROUTINE inline blend_color_lanes make_blend_color_lanes(uint32_t pixel) {
    blend_color_lanes k;
    k.s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(pixel)), _mm256_setzero_si256());
    k.a128 = _mm256_set1_epi16(int16_t((255 - int32_t(pixel >> 24)) << 7));
    k.colours = _mm256_set1_epi32(0x00FFFFFF);
    k.tees = _mm256_set1_epi32(int32_t(0xFF000000u));
    k.s4 = _mm_set1_epi32(int32_t(pixel));
    k.st4 = _mm_srli_epi32(k.s4, 24);
    return k;
}

// mix(d, s, a) on eight opaque destinations, T kept 0.
AVX2_ROUTINE inline __m256i blend_color_opaque8(const blend_color_lanes& k, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = mix16x(k.s16, _mm256_unpacklo_epi8(d, zero), k.a128);
    __m256i high = mix16x(k.s16, _mm256_unpackhi_epi8(d, zero), k.a128);
    return _mm256_and_si256(_mm256_packus_epi16(low, high), k.colours);
}

// The value over the pixels [p, end), eight at a time; a group whose destinations are all
// opaque takes blend_color_opaque8, the others compose4 on each half. The last pixels (fewer
// than eight) are taken through masked loads and stores when they are all opaque (the lanes
// past the run load as 0, opaque, and are not stored). Returns where the pixels left to the
// narrower paths start.
AVX2_ROUTINE inline uint8_t* blend_color_run_avx2(const blend_color_lanes& k, uint8_t* p,
                                                  uint8_t* end) {
    for (; end - p >= 32; p += 32) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (_mm256_testz_si256(d, k.tees)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), blend_color_opaque8(k, d));
            continue;
        }
        __m128i d0 = _mm256_castsi256_si128(d), d1 = _mm256_extracti128_si256(d, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), compose4(k.s4, d0, k.st4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), compose4(k.s4, d1, k.st4));
    }
    int32_t left = int32_t((end - p) / 4);
    if (left == 0) return p;
    __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask);
    if (!_mm256_testz_si256(d, k.tees)) return p;
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, blend_color_opaque8(k, d));
    return end;
}

AVX2_ROUTINE uint8_t* blend_color_groups_avx2(uint32_t pixel, uint8_t* p, uint8_t* end) {
    return blend_color_run_avx2(make_blend_color_lanes(pixel), p, end);
}

// The value over n pixels of each of the rows from first on (step bytes apart), the lanes made
// once; the pixels a row's run leaves go to rest.
AVX2_ROUTINE void blend_color_rows_avx2(uint32_t pixel, uint8_t* first, ptrdiff_t step,
                                        int32_t rows, int32_t n,
                                        void (*rest)(uint32_t, uint8_t*, uint8_t*)) {
    const blend_color_lanes k = make_blend_color_lanes(pixel);
    for (int32_t y = 0; y < rows; ++y, first += step) {
        uint8_t* end = first + size_t(n) * 4;
        uint8_t* p = blend_color_run_avx2(k, first, end);
        if (p != end) rest(pixel, p, end);
    }
}

#endif

#endif

using row_routine = void (*)(uint8_t*, const uint8_t*, int32_t);

// The quickest path this processor runs.
row_routine best_compose_row() {
#if defined(__x86_64__) || defined(__i386__)
    if (processor_has_avx2()) return compose_row32_avx2;
#endif
#if defined(__SSE2__)
    return compose_row32_sse2;
#else
    return compose_row32_plain;
#endif
}

// The rule over n pixels by the quickest path.
void compose_row32_best(uint8_t* d, const uint8_t* s, int32_t n) {
    static const row_routine routine = best_compose_row();
    routine(d, s, n);
}

} // namespace

bool has_pixel_path(pixel_path path) {
    switch (path) {
    case pixel_path::plain:
        return true;
    case pixel_path::sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case pixel_path::avx2:
#if defined(__x86_64__) || defined(__i386__)
        return processor_has_avx2();
#else
        return false;
#endif
    }
    return false;
}

void compose_row32(uint8_t* d, const uint8_t* s, int32_t n, pixel_path path) {
    if (!has_pixel_path(path)) return;
    switch (path) {
    case pixel_path::plain:
        compose_row32_plain(d, s, n);
        return;
    case pixel_path::sse2:
#if defined(__SSE2__)
        compose_row32_sse2(d, s, n);
#endif
        return;
    case pixel_path::avx2:
#if defined(__x86_64__) || defined(__i386__)
        compose_row32_avx2(d, s, n);
#endif
        return;
    }
}

void compose_over32(const pixel_grid& dst, const point& at, const pixel_grid& src,
                    const rect& src_rect) {
    blit<4, 4>(dst, at, src, src_rect, compose_row32_best);
}

void copy_rows24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                 const rect& src_rect) {
    blit<3, 3>(dst, at, src, src_rect,
               [](uint8_t* d, const uint8_t* s, int32_t n) { std::memcpy(d, s, size_t(n) * 3); });
}

void compose_over24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                    const rect& src_rect) {
    blit<3, 4>(dst, at, src, src_rect, [](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i, d += 3, s += 4) {
            int a = 255 - s[3];
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c)
                d[c] = a == 255 ? s[c] : mix(d[c], s[c], a);
        }
    });
}

void blend_alpha_to24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                      const rect& src_rect, uint8_t opacity) {
    blit<3, 4>(dst, at, src, src_rect, [opacity](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i, d += 3, s += 4) {
            int a = ((255 - s[3]) * opacity) >> 8;
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c)
                d[c] = mix(d[c], s[c], a);
        }
    });
}

void blend_opaque24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                    const rect& src_rect, uint8_t m) {
    if (m == 0) return;
    if (m == 255) {
        copy_rows24(dst, at, src, src_rect);
        return;
    }
    blit<3, 3>(dst, at, src, src_rect, [m](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n * 3; ++i)
            d[i] = mix(d[i], s[i], m);
    });
}

void composite_premultiplied24(const pixel_grid& dst, const point& at, const pixel_grid& src,
                               const rect& src_rect) {
    blit<3, 4>(dst, at, src, src_rect, [](uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i, d += 3, s += 4) {
            int a = s[3];
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c)
                d[c] = a == 255 ? s[c] : uint8_t(((d[c] * (255 - a)) >> 8) + s[c]);
        }
    });
}

namespace {

// The value over [p, end) four and then one at a time.
void blend_color_narrow(uint32_t pixel, uint8_t* p, uint8_t* end) {
    uint8_t c[4];
    store_pixel(c, pixel);
#if defined(__SSE2__)
    __m128i sv = _mm_set1_epi32(int32_t(pixel)); // the pixel's bytes, little-endian
    __m128i st = _mm_srli_epi32(sv, 24);
    for (; end - p >= 16; p += 16) {
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), compose4(sv, dv, st));
    }
#endif
    for (; p < end; p += 4)
        compose_pixel32(p, c);
}

// Whether a value is translucent (T 1 to 254) and the AVX2 path takes it.
bool blends_with_avx2(uint32_t pixel) {
    uint32_t t = pixel >> 24;
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    return t != 0 && t != 255 && processor_has_avx2();
#else
    (void)t;
    return false;
#endif
}

} // namespace

void blend_color_span(uint32_t pixel, uint8_t* first, uint8_t* end) {
    if ((pixel >> 24) == 255) return;
    uint8_t* p = first;
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    if (blends_with_avx2(pixel)) p = blend_color_groups_avx2(pixel, p, end);
#endif
    blend_color_narrow(pixel, p, end);
}

void fill32(const pixel_grid& grid, const rect& area, uint32_t pixel) {
    uint8_t c[4];
    store_pixel(c, pixel);
    bool bytewise = c[0] == c[1] && c[1] == c[2] && c[2] == c[3];
    fill_rows<4>(grid, area, [&](uint8_t* p, int32_t n) {
        if (bytewise) {
            std::memset(p, c[0], size_t(n) * 4);
            return;
        }
        for (int32_t i = 0; i < n; ++i, p += 4)
            std::memcpy(p, c, 4);
    });
}

void set_transparency32(const pixel_grid& grid, const rect& area, uint8_t t) {
    fill_rows<4>(grid, area, [t](uint8_t* p, int32_t n) {
        for (int32_t i = 0; i < n; ++i, p += 4)
            p[3] = t;
    });
}

void blend_fill32(const pixel_grid& grid, const rect& area, uint32_t pixel) {
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    if (blends_with_avx2(pixel) && grid.bytes_per_pixel == 4) {
        rect r = area & grid.writable();
        if (r.is_empty()) return;
        blend_color_rows_avx2(pixel, grid.row(r.top) + ptrdiff_t(r.left) * 4, grid.step,
                              r.bottom - r.top + 1, r.right - r.left + 1, blend_color_narrow);
        return;
    }
#endif
    fill_rows<4>(grid, area,
                 [pixel](uint8_t* p, int32_t n) { blend_color_span(pixel, p, p + size_t(n) * 4); });
}

void fill24(const pixel_grid& grid, const rect& area, uint8_t blue, uint8_t green, uint8_t red) {
    bool bytewise = blue == green && green == red;
    fill_rows<3>(grid, area, [=](uint8_t* p, int32_t n) {
        if (bytewise) {
            std::memset(p, blue, size_t(n) * 3);
            return;
        }
        for (int32_t i = 0; i < n; ++i, p += 3) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    });
}

void blend_fill24(const pixel_grid& grid, const rect& area, const bgr& color, uint8_t w) {
    fill_rows<3>(grid, area, [&color, w](uint8_t* p, int32_t n) {
        for (int32_t i = 0; i < n; ++i, p += 3) {
            p[0] = mix(p[0], color.blue, w);
            p[1] = mix(p[1], color.green, w);
            p[2] = mix(p[2], color.red, w);
        }
    });
}

namespace {

template <int Bpp>
bool uniform_color(const pixel_grid& grid, const rect& area, uint32_t& result) {
    result = 0xFF000000u;
    if (grid.bytes_per_pixel != Bpp) return false;
    rect r = area & grid.bounds();
    if (r.is_empty()) return true;
    const uint8_t* first = grid.row(r.top) + ptrdiff_t(r.left) * Bpp;
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const uint8_t* p = grid.row(y) + ptrdiff_t(r.left) * Bpp;
        for (int32_t x = r.left; x <= r.right; ++x, p += Bpp)
            if (std::memcmp(p, first, Bpp) != 0) return false;
    }
    uint32_t t = Bpp == 4 ? first[3] : 0;
    result = uint32_t(first[2]) | uint32_t(first[1]) << 8 | uint32_t(first[0]) << 16 | t << 24;
    return true;
}

} // namespace

bool uniform_color32(const pixel_grid& grid, const rect& area, uint32_t& result) {
    return uniform_color<4>(grid, area, result);
}

bool uniform_color24(const pixel_grid& grid, const rect& area, uint32_t& result) {
    return uniform_color<3>(grid, area, result);
}

cbg_params::cbg_params(double c, double b, double g)
    : contrast(c), brightness(b), gamma(g),
      factor(int32_t(trunc_within(c * 256, INT32_MIN, INT32_MAX))),
      offset(int32_t(-128 - trunc_within(b * -256, int64_t(INT32_MIN) + 1, INT32_MAX - 128))),
      has_gamma(!(g == 1.0)) {
    std::fill(gamma_table, gamma_table + 256, int16_t(-1));
}

void color_schema_filter(const pixel_grid& grid, const bgr (&ramp)[256]) {
    each_pixel(grid, [&ramp](uint8_t* p) {
        int blue = p[0], green = p[1], red = p[2];
        const bgr& r = ramp[luminance(uint8_t(red), uint8_t(green), uint8_t(blue))];
        int spread = ((red - green) * (red - green) + (green - blue) * (green - blue) +
                      (blue - red) * (blue - red)) /
                     768;
        int w = spread <= 16 ? 16 * spread : 256;
        p[0] = mix(r.blue, blue, w);
        p[1] = mix(r.green, green, w);
        p[2] = mix(r.red, red, w);
    });
}

void contrast_brightness_gamma_filter(const pixel_grid& grid, cbg_params& params) {
    auto level = [&params](int64_t v) -> uint8_t {
        if (params.factor != 128) v = (v - 128) * params.factor / 128 + 128;
        if (params.offset != 0) v += params.offset;
        uint8_t clamped = clamp_byte(v);
        if (!params.has_gamma) return clamped;
        int16_t& entry = params.gamma_table[clamped];
        if (entry < 0)
            entry = int16_t(trunc_within(256.0 * std::pow(clamped / 256.0, params.gamma), 0, 255));
        return uint8_t(entry);
    };
    each_pixel(grid, [&level](uint8_t* p) {
        for (int c = 0; c < 3; ++c)
            p[c] = level(p[c]);
    });
}

void colorize_filter(const pixel_grid& grid, uint8_t red, uint8_t green, uint8_t blue) {
    each_pixel(grid, [=](uint8_t* p) {
        int grey = (p[2] + 2 * p[1] + p[0]) >> 2;
        p[0] = uint8_t(grey + (((255 - grey) * blue) >> 8));
        p[1] = uint8_t(grey + (((255 - grey) * green) >> 8));
        p[2] = uint8_t(grey + (((255 - grey) * red) >> 8));
    });
}

void opacity_filter(const pixel_grid& grid, uint8_t p) {
    if (grid.bytes_per_pixel != 4) return;
    each_pixel(grid, [p](uint8_t* px) { px[3] = uint8_t(255 - (((255 - px[3]) * p) >> 8)); });
}

void hue_filter(const pixel_grid& grid, double hue) {
    each_pixel(grid, [hue](uint8_t* p) {
        hsv_color hsv;
        hsv.from_rgb(p[2], p[1], p[0]);
        hsv.h = hue;
        hsv.to_rgb(p[2], p[1], p[0]);
    });
}

void flip_x24(const pixel_grid& grid) {
    int32_t bpp = grid.bytes_per_pixel;
    for (int32_t y = 0; y < grid.height; ++y) {
        uint8_t* left = grid.row(y);
        uint8_t* right = left + ptrdiff_t(grid.width - 1) * bpp;
        for (; left < right; left += bpp, right -= bpp)
            std::swap_ranges(left, left + bpp, right);
    }
}

void flip_y24(const pixel_grid& grid) {
    if (grid.height < 2 || grid.width <= 0) return;
    size_t bytes = size_t(grid.width) * size_t(grid.bytes_per_pixel);
    tool::array<uint8_t> buffer;
    buffer.set_size(int(bytes));
    for (int32_t i = 0, j = grid.height - 1; i < j; ++i, --j) {
        std::memcpy(buffer.begin(), grid.row(i), bytes);
        std::memcpy(grid.row(i), grid.row(j), bytes);
        std::memcpy(grid.row(j), buffer.begin(), bytes);
    }
}

namespace {

// out = a + floor((b - a) * f / 2^16) for bytes, a fraction f from 0 to 65535 per byte.
inline uint8_t lerp16(int a, int b, int f) {
    return uint8_t(a + (((b - a) * f) >> 16));
}

#if defined(__SSE2__)

// The same on 16-bit lanes (a, b bytes widened), f in 16-bit lanes. The signed high product
// reads a fraction of 32768 or more as f - 65536, which adding b - a once more corrects; the
// high half of a product is its floor, as the shift of the plain form.
inline __m128i lerp16x8(__m128i a, __m128i b, __m128i f) {
    __m128i difference = _mm_sub_epi16(b, a);
    __m128i high = _mm_mulhi_epi16(difference, f);
    return _mm_add_epi16(a, _mm_add_epi16(high, _mm_and_si128(difference, _mm_srai_epi16(f, 15))));
}

#endif

// The rows' vertical mix: out[i] = lerp16(upper[i], lower[i], f) over bytes.
void mix_rows(uint8_t* out, const uint8_t* upper, const uint8_t* lower, size_t bytes, int f) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i fv = _mm_set1_epi16(int16_t(f >= 32768 ? f - 65536 : f));
    for (; i + 16 <= bytes; i += 16) {
        __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        __m128i low = lerp16x8(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero), fv);
        __m128i high = lerp16x8(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero), fv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < bytes; ++i)
        out[i] = lerp16(upper[i], lower[i], f);
}

// The bilinear sampler over Bpp-byte pixels. Each output row is the vertical mix of two
// source rows that were first mixed horizontally; a horizontally mixed row depends only on its
// source row, so it is made once for all the output rows that use it. Four equal bytes give
// that byte back exactly, so opaque (T 0) and clear (T 255) areas stay exact.
template <int Bpp>
void resample_bilinear(const pixel_grid& dst, const pixel_grid& src, const rect& src_rect) {
    if (dst.bytes_per_pixel != Bpp || src.bytes_per_pixel != Bpp || dst.width <= 0 ||
        dst.height <= 0)
        return;
    rect s = src_rect & src.bounds();
    if (s.is_empty()) return;
    int64_t xstep = int64_t(double(int64_t(s.right) - s.left + 1) * 65536.0 / double(dst.width));
    int64_t ystep = int64_t(double(int64_t(s.bottom) - s.top + 1) * 65536.0 / double(dst.height));

    // Per output column: the byte offset of its source column in a row, the distance to the
    // next source column (0 at the last one, which repeats) and its 16-bit fraction.
    struct column_step {
        ptrdiff_t offset;
        int32_t next;
        int32_t fraction;
    };
    tool::array<column_step> columns;
    size_t row_bytes = size_t(dst.width) * Bpp;
    tool::array<uint8_t> buffer;
    if (row_bytes * 2 > size_t(INT32_MAX)) return;
    columns.set_size(dst.width);
    buffer.set_size(int(row_bytes * 2));
    int64_t entry = 0;
    int64_t sx = s.left;
    // Columns 0 .. paired - 1 have a next source column; the rest repeat the last one (the
    // source column never goes back).
    int32_t paired = dst.width;
    for (int32_t x = 0; x < dst.width; ++x) {
        columns[x] = {ptrdiff_t(sx) * Bpp, sx < s.right ? Bpp : 0, int32_t(entry & 0xFFFF)};
        if (sx >= s.right && paired == dst.width) paired = x;
        entry = (entry & 0xFFFF) + xstep;
        sx += entry >> 16;
        if (sx > s.right) // the steps never pass the last column; held there all the same
            sx = s.right;
    }
#if defined(__SSE2__)
    // For 32-bit pixels, each paired column's fraction over the four bytes of its pixel.
    tool::array<uint16_t> fractions;
    if constexpr (Bpp == 4) {
        fractions.set_size(paired * 4);
        for (int32_t x = 0; x < paired; ++x)
            std::fill_n(fractions.begin() + 4 * x, 4, uint16_t(columns[x].fraction));
    }
#endif
    auto horizontal = [&](int64_t sy, uint8_t* out) {
        const uint8_t* row = src.row(int32_t(sy));
        int32_t x = 0;
#if defined(__SSE2__)
        if constexpr (Bpp == 4) {
            // Four output pixels at a time: each paired column's two source pixels are eight
            // adjacent bytes of the row.
            const __m128i zero = _mm_setzero_si128();
            auto two = [&](int32_t i) {
                __m128i a =
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[i].offset));
                __m128i b =
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[i + 1].offset));
                __m128i left_right = _mm_unpacklo_epi32(a, b); // a0 b0 a1 b1
                __m128i f =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(fractions.begin() + 4 * i));
                return lerp16x8(_mm_unpacklo_epi8(left_right, zero),
                                _mm_unpackhi_epi8(left_right, zero), f);
            };
            for (; x + 4 <= paired; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                                 _mm_packus_epi16(two(x), two(x + 2)));
        }
#endif
        for (out += ptrdiff_t(x) * Bpp; x < dst.width; ++x, out += Bpp) {
            const column_step& step = columns[x];
            const uint8_t* p0 = row + step.offset;
            const uint8_t* p1 = p0 + step.next;
            for (int c = 0; c < Bpp; ++c)
                out[c] = lerp16(p0[c], p1[c], step.fraction);
        }
    };

    uint8_t* upper = buffer.begin();
    uint8_t* lower = upper + row_bytes;
    int64_t upper_row = -1, lower_row = -1; // the source rows the two buffers hold
    int64_t row_entry = 0;
    int64_t sy = s.top;
    for (int32_t y = 0; y < dst.height; ++y) {
        int fy = int(row_entry & 0xFFFF);
        int64_t next_row = sy < s.bottom ? sy + 1 : sy;
        if (upper_row != sy) {
            if (lower_row == sy) {
                std::swap(upper, lower);
                std::swap(upper_row, lower_row);
            } else {
                horizontal(sy, upper);
                upper_row = sy;
            }
        }
        uint8_t* out = dst.row(y);
        if (fy == 0) {
            std::memcpy(out, upper, row_bytes);
        } else {
            if (lower_row != next_row) {
                horizontal(next_row, lower);
                lower_row = next_row;
            }
            mix_rows(out, upper, lower, row_bytes, fy);
        }
        row_entry = (row_entry & 0xFFFF) + ystep;
        sy += row_entry >> 16;
        if (sy > s.bottom) sy = s.bottom;
    }
}

} // namespace

void resample_bilinear24(const pixel_grid& dst, const pixel_grid& src, const rect& src_rect) {
    resample_bilinear<3>(dst, src, src_rect);
}

void resample_bilinear32(const pixel_grid& dst, const pixel_grid& src, const rect& src_rect) {
    resample_bilinear<4>(dst, src, src_rect);
}

} // namespace gool
