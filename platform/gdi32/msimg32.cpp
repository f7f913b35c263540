// Msimg32 on the platform's device contexts: AlphaBlend with its documented blend formulas and
// GradientFill of rectangles and triangles.
#include "platform/gdi32/msimg32.h"

#include "platform/gdi32/gdi32_objects.h"
#include "platform/kernel32/kernel32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace gdi;

namespace {

// (v * a) / 255 rounded, for bytes.
inline uint32_t scale255(uint32_t v, uint32_t a) {
    return (v * a + 127) / 255;
}

} // namespace

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
    std::shared_ptr<dc_object> dc = find_dc(hdcDest);
    std::shared_ptr<dc_object> from = find_dc(hdcSrc);
    if (!dc || !from || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 ||
        ftn.BlendOp != AC_SRC_OVER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    raster source = target_of(*from);
    device_area s = to_device(*from, xoriginSrc, yoriginSrc, wSrc, hSrc);
    if (s.w < 0) {
        s.x += s.w;
        s.w = -s.w;
    }
    if (s.h < 0) {
        s.y += s.h;
        s.h = -s.h;
    }
    bool per_pixel = (ftn.AlphaFormat & AC_SRC_ALPHA) != 0;
    if (source.empty() || (per_pixel && source.bytes != 4) || s.x < 0 || s.y < 0 ||
        s.x + s.w > source.width || s.y + s.h > source.height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    raster target = target_of(*dc);
    if (target.empty()) return TRUE;
    std::vector<uint8_t> copy;
    if (source.pixels == target.pixels) {
        copy.assign(source.pixels, source.pixels + size_t(source.stride) * size_t(source.height));
        source.pixels = copy.data();
    }
    uint32_t constant = ftn.SourceConstantAlpha;
    int bytes = target.bytes;
    device_area d = to_device(*dc, xoriginDest, yoriginDest, wDest, hDest);
    for_each_stretched(visible_rect(*dc), d.x, d.y, d.w, d.h, s.x, s.y, s.w, s.h, source.width,
                       source.height, [&](int x, int y, int source_x, int source_y) {
                           const uint8_t* sp = source.at(source_x, source_y);
                           uint8_t* dp = target.at(x, y);
                           if (per_pixel) {
                               uint32_t sb[4] = {sp[0], sp[1], sp[2], sp[3]};
                               if (constant != 255)
                                   for (uint32_t& b : sb)
                                       b = scale255(b, constant);
                               uint32_t keep = 255 - sb[3];
                               for (int i = 0; i < bytes; ++i) {
                                   uint32_t v = sb[i] + scale255(dp[i], keep);
                                   dp[i] = uint8_t(v > 255 ? 255 : v);
                               }
                               return;
                           }
                           int source_bytes = source.bytes;
                           for (int i = 0; i < bytes; ++i) {
                               uint32_t sv = i < source_bytes ? sp[i] : 0;
                               dp[i] =
                                   uint8_t((sv * constant + dp[i] * (255 - constant) + 127) / 255);
                           }
                       });
    return TRUE;
}

namespace {

// The four channels of a vertex, in pixel byte order: blue, green, red, alpha.
struct channels {
    double c[4];
};

channels channels_of(const TRIVERTEX& v) {
    return channels{{double(v.Blue), double(v.Green), double(v.Red), double(v.Alpha)}};
}

// The pixel value of 16-bit channels (the high 8 bits kept); the fourth byte only for 32 bits.
uint32_t pixel_of_channels(const double (&c)[4], int bytes) {
    uint32_t out = 0;
    for (int i = 0; i < bytes; ++i) {
        double v = c[i] < 0 ? 0 : c[i] > 65535 ? 65535 : c[i];
        out |= (uint32_t(v) >> 8) << (8 * i);
    }
    return out;
}

// The colour at position pos of a rectangle's gradient, which runs over span from from.
uint32_t gradient_pixel(const channels& ca, const channels& cb, double from, double span, int pos,
                        int bytes) {
    double t = span == 0 ? 0 : (pos - from) / span;
    double c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = ca.c[i] + (cb.c[i] - ca.c[i]) * t;
    return pixel_of_channels(c, bytes);
}

// A rectangle's colours change along one axis only: a horizontal gradient's first row is
// computed and copied to the others, a vertical one's rows are filled with one colour each.
void fill_gradient_rect(const dc_object& dc, const raster& target, const RECT& visible,
                        const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
    POINT p = to_device(dc, a.x, a.y);
    POINT q = to_device(dc, b.x, b.y);
    RECT area = intersect(normalized(RECT{p.x, p.y, q.x, q.y}), visible);
    if (rect_is_empty(area)) return;
    channels ca = channels_of(a), cb = channels_of(b);
    double from = vertical ? p.y : p.x;
    double span = vertical ? double(q.y) - p.y : double(q.x) - p.x;
    int bytes = target.bytes;
    size_t row_bytes = size_t(area.right - area.left) * size_t(bytes);
    if (vertical) {
        for (int y = area.top; y < area.bottom; ++y) {
            uint32_t pixel = gradient_pixel(ca, cb, from, span, y, bytes);
            uint8_t* first = target.at(area.left, y);
            store_pixel(first, bytes, pixel);
            // The row doubles from its first pixel.
            for (size_t done = size_t(bytes); done < row_bytes; done *= 2)
                std::memcpy(first + done, first, std::min(done, row_bytes - done));
        }
        return;
    }
    uint8_t* first = target.at(area.left, area.top);
    for (int x = area.left; x < area.right; ++x)
        store_pixel(first + size_t(x - area.left) * size_t(bytes), bytes,
                    gradient_pixel(ca, cb, from, span, x, bytes));
    for (int y = area.top + 1; y < area.bottom; ++y)
        std::memcpy(target.at(area.left, y), first, row_bytes);
}

// Quotients rounded down and up (d not 0).
inline int64_t floor_div(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}
inline int64_t ceil_div(int64_t n, int64_t d) {
    int64_t q = n / d;
    return (n % d != 0 && ((n < 0) == (d < 0))) ? q + 1 : q;
}

// Twice the signed area of (a, b, p): positive when p lies right of a -> b on the screen.
inline int64_t edge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

void fill_gradient_triangle(const dc_object& dc, const raster& target, const RECT& visible,
                            const TRIVERTEX* v0, const TRIVERTEX* v1, const TRIVERTEX* v2) {
    POINT p[3] = {to_device(dc, v0->x, v0->y), to_device(dc, v1->x, v1->y),
                  to_device(dc, v2->x, v2->y)};
    const TRIVERTEX* v[3] = {v0, v1, v2};
    int64_t area = edge(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    if (area == 0) return;
    if (area < 0) { // clockwise on the screen from here on
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    channels c[3] = {channels_of(*v[0]), channels_of(*v[1]), channels_of(*v[2])};
    LONG min_x = std::min({p[0].x, p[1].x, p[2].x}), max_x = std::max({p[0].x, p[1].x, p[2].x});
    LONG min_y = std::min({p[0].y, p[1].y, p[2].y}), max_y = std::max({p[0].y, p[1].y, p[2].y});
    RECT box = intersect(RECT{min_x, min_y, max_x + 1, max_y + 1}, visible);
    if (rect_is_empty(box)) return;
    // Pixel centres are tested in doubled coordinates; points on an edge belong to the
    // triangle when the edge is a top or left one, so that neighbours share no pixel. An edge's
    // value is linear in x, so each row's pixels inside the triangle are one run, found from the
    // three edges' values at the row's start and their steps (exact integers).
    const double whole = double(area);
    const int64_t width = int64_t(box.right) - box.left;
    for (int y = box.top; y < box.bottom; ++y) {
        int64_t first = 0, last = width - 1;
        for (int e = 0; e < 3; ++e) {
            const POINT& from = p[e];
            const POINT& to = p[(e + 1) % 3];
            int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
            int64_t start = edge(2 * int64_t(from.x), 2 * int64_t(from.y), 2 * int64_t(to.x),
                                 2 * int64_t(to.y), 2 * int64_t(box.left) + 1, 2 * int64_t(y) + 1);
            bool owns_zero = (dy == 0 && dx > 0) || dy < 0;
            // Inside at pixel k of the row when start + step * k >= threshold.
            int64_t step = -4 * dy, threshold = owns_zero ? 0 : 1;
            int64_t needed = threshold - start; // step * k >= needed
            if (step == 0) {
                if (needed > 0) last = -1;
            } else if (step > 0) {
                first = std::max(first, ceil_div(needed, step));
            } else {
                last = std::min(last, floor_div(needed, step));
            }
        }
        if (first > last) continue;
        // Colours at the pixel's corner, so that a vertex's own pixel has its colour: vertex
        // 0's weight is the edge 1 -> 2 over the area, vertex 1's the edge 2 -> 0.
        int64_t left = int64_t(box.left) + first;
        int64_t e0 = edge(p[1].x, p[1].y, p[2].x, p[2].y, left, y);
        int64_t e1 = edge(p[2].x, p[2].y, p[0].x, p[0].y, left, y);
        int64_t e0_step = -(int64_t(p[2].y) - p[1].y), e1_step = -(int64_t(p[0].y) - p[2].y);
        uint8_t* out = target.at(int(left), y);
        for (int64_t k = first; k <= last; ++k, out += target.bytes, e0 += e0_step, e1 += e1_step) {
            double w0 = double(e0) / whole;
            double w1 = double(e1) / whole;
            double w2 = 1 - w0 - w1;
            double mixed[4];
            for (int i = 0; i < 4; ++i)
                mixed[i] = w0 * c[0].c[i] + w1 * c[1].c[i] + w2 * c[2].c[i];
            store_pixel(out, target.bytes, pixel_of_channels(mixed, target.bytes));
        }
    }
}

} // namespace

BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                  ULONG ulMode) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc || (!pVertex && nVertex) || (!pMesh && nMesh) || ulMode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every index is checked before anything is drawn.
    for (ULONG i = 0; i < nMesh; ++i) {
        bool fits;
        if (ulMode == GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(pMesh)[i];
            fits = t.Vertex1 < nVertex && t.Vertex2 < nVertex && t.Vertex3 < nVertex;
        } else {
            const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(pMesh)[i];
            fits = r.UpperLeft < nVertex && r.LowerRight < nVertex;
        }
        if (!fits) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    raster target = target_of(*dc);
    if (target.empty()) return TRUE;
    RECT visible = visible_rect(*dc);
    for (ULONG i = 0; i < nMesh; ++i) {
        if (ulMode == GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(pMesh)[i];
            fill_gradient_triangle(*dc, target, visible, &pVertex[t.Vertex1], &pVertex[t.Vertex2],
                                   &pVertex[t.Vertex3]);
        } else {
            const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(pMesh)[i];
            fill_gradient_rect(*dc, target, visible, pVertex[r.UpperLeft], pVertex[r.LowerRight],
                               ulMode == GRADIENT_FILL_RECT_V);
        }
    }
    return TRUE;
}
