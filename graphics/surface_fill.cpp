// Fills on the drawing surface: colour fills with their translucent and invert forms, 3-D
// bevels, gradients, dotted and dashed edges and the one-bit pattern fills.
#include "graphics/gool_surface.h"

#include "graphics/dib_section.h"
#include "graphics/gool_dib.h"
#include "graphics/image_surfaces.h"
#include "platform/gdi32/msimg32.h"
#include "platform/kernel32/kernel32_library.h"
#include "platform/user32/user32.h"

#include <algorithm>
#include <atomic>

namespace gool {

namespace {

int32_t held(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The inclusive span [a, b] as a GDI extent.
int span(int32_t a, int32_t b) {
    return held(int64_t(b) - a + 1);
}

RECT exclusive(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return RECT{x1, y1, held(int64_t(x2) + 1), held(int64_t(y2) + 1)};
}

void fill_solid(HDC dc, const RECT& r, uint32_t color) {
    HBRUSH solid = CreateSolidBrush(color);
    if (!solid) return;
    FillRect(dc, &r, solid);
    DeleteObject(solid);
}

typedef BOOL(WINAPI* gradient_fill_function)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// GradientFill from "Msimg32.dll", bound on first use; a failed binding is tried again next time.
gradient_fill_function bound_gradient_fill() {
    static std::atomic<gradient_fill_function> bound{nullptr};
    gradient_fill_function f = bound.load();
    if (f) return f;
    HMODULE library = LoadLibraryA("Msimg32.dll");
    if (!library) return nullptr;
    auto found = reinterpret_cast<void (*)()>(GetProcAddress(library, "GradientFill"));
    f = reinterpret_cast<gradient_fill_function>(found);
    if (f) bound.store(f);
    return f;
}

TRIVERTEX vertex(int64_t x, int64_t y, uint32_t c) {
    TRIVERTEX v;
    v.x = held(x);
    v.y = held(y);
    v.Red = COLOR16((c & 0xFF) << 8);
    v.Green = COLOR16(((c >> 8) & 0xFF) << 8);
    v.Blue = COLOR16(((c >> 16) & 0xFF) << 8);
    v.Alpha = COLOR16(((c >> 24) & 0xFF) << 8);
    return v;
}

} // namespace

void surface::fill_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    if (color == no_color || color == no_color_second) return;
    if (color == invert_color) {
        PatBlt(dc, x1, y1, span(x1, x2), span(y1, y2), DSTINVERT);
        return;
    }
    uint32_t resolved = resolve_color(color);
    uint32_t t = resolved >> 24;
    if (t == 255) return;
    if (t == 0) {
        fill_solid(dc, exclusive(x1, y1, x2, y2), resolved);
        return;
    }
    // Translucent: the visible part of the rectangle is blended in a snapshot and put back, so
    // that work and memory follow what can be seen.
    rect area = rect(x1, y1, x2, y2) & clip_box();
    if (area.is_empty()) return;
    tool::handle<dib_section> snapshot = dib_section::from_surface(this, area);
    if (!snapshot || !snapshot->is_valid()) return;
    snapshot->fill_rect_blend(rect(point(0, 0), snapshot->size()), pixel_from_color(resolved));
    snapshot->image::draw_at(this, point(area.left, area.top));
}

void surface::gdi_gradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c1, uint32_t c2,
                           uint32_t c3, uint32_t c4) {
    gradient_fill_function gradient = bound_gradient_fill();
    if (!gradient) return;
    int64_t right = int64_t(x2) + 1, bottom = int64_t(y2) + 1;
    if (c1 == c2 && c3 == c4) {
        TRIVERTEX v[2] = {vertex(x1, y1, c1), vertex(right, bottom, c3)};
        GRADIENT_RECT mesh{0, 1};
        gradient(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    } else if (c1 == c4 && c2 == c3) {
        TRIVERTEX v[2] = {vertex(x1, y1, c1), vertex(right, bottom, c3)};
        GRADIENT_RECT mesh{0, 1};
        gradient(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
    } else {
        TRIVERTEX v[4] = {vertex(x1, y1, c1), vertex(right, y1, c2), vertex(right, bottom, c3),
                          vertex(x1, bottom, c4)};
        GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 2, 3}};
        gradient(dc, v, 4, mesh, 2, GRADIENT_FILL_TRIANGLE);
    }
}

void surface::gradient_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c1,
                            uint32_t c2, uint32_t c3, uint32_t c4) {
    c1 = resolve_color(c1);
    c2 = resolve_color(c2);
    c3 = resolve_color(c3);
    c4 = resolve_color(c4);
    if (((c1 | c2 | c3 | c4) >> 24) == 0) {
        gdi_gradient(x1, y1, x2, y2, c1, c2, c3, c4);
        return;
    }
    // Transparency: the gradient runs in a 32-bit image of the visible part, whose origin is
    // moved so that the gradient keeps the colours of the whole rectangle.
    rect area = rect(x1, y1, x2, y2) & clip_box();
    if (area.is_empty()) return;
    tool::handle<dib32> layer(new dib32(area.width(), area.height()));
    if (!layer->is_valid()) return;
    layer->clear(no_color_second);
    {
        dib_surface painter(layer, false);
        painter.set_origin(area.left, area.top);
        painter.gdi_gradient(x1, y1, x2, y2, c1, c2, c3, c4);
    }
    layer->image::draw_at(this, point(area.left, area.top));
}

void surface::draw_3d_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t light,
                           uint32_t dark, uint32_t fill) {
    if (fill != no_color) fill_solid(dc, exclusive(x1, y1, x2, y2), resolve_color(fill));
    // The edges are always drawn: a top byte of 0xFF names a system colour there, so the
    // no-colour value gives system colour 0.
    auto edge_color = [](uint32_t c) {
        return c == no_color ? GetSysColor(0) & 0x00FFFFFF : resolve_color(c);
    };
    uint32_t l = edge_color(light), d = edge_color(dark);
    fill_solid(dc, RECT{x1, y1, x2, held(int64_t(y1) + 1)}, l);
    fill_solid(dc, RECT{x1, y1, held(int64_t(x1) + 1), held(int64_t(y2) + 1)}, l);
    fill_solid(dc, RECT{x2, y1, held(int64_t(x2) + 1), held(int64_t(y2) + 1)}, d);
    fill_solid(dc, RECT{x1, y2, held(int64_t(x2) + 1), held(int64_t(y2) + 1)}, d);
}

void surface::draw_dashed_hline(const rect& area, uint32_t color, int32_t dash, int32_t period) {
    draw_dashes(area, color, dash, period, false);
}

void surface::draw_dashed_vline(const rect& area, uint32_t color, int32_t dash, int32_t period) {
    draw_dashes(area, color, dash, period, true);
}

// Along the edge (x for horizontal edges), the first dash covers [start, start + dash - 1], the
// last [end - dash + 1, end], and the n middle ones start at start + period + x_k. The spacing
// spreads remaining = end - start - dash - period + 1 over n = remaining / period gaps the way
// repeated floor division does: with remaining = q n + r, x_k = k q + max(0, k - (n - r)).
// Only the dashes that meet the clip are drawn, so that a long edge costs what is visible.
void surface::draw_dashes(const rect& area, uint32_t color, int32_t dash, int32_t period,
                          bool vertical) {
    if (color == no_color || color == no_color_second) return;
    if (area.is_empty()) return;
    bool invert = color == invert_color;
    set_pen(no_color, 0, pen_solid);
    set_brush(color, hatch_solid);
    int64_t start = vertical ? area.top : area.left;
    int64_t end = vertical ? area.bottom : area.right;
    rect visible = clip_box() & area;
    if (visible.is_empty()) return;
    int64_t seen_from = vertical ? visible.top : visible.left;
    int64_t seen_to = vertical ? visible.bottom : visible.right;
    auto draw = [&](int64_t a, int64_t b) {
        a = std::max(a, start);
        b = std::min(b, end);
        if (a > b || b < seen_from || a > seen_to) return;
        int32_t x1 = vertical ? area.left : held(a), x2 = vertical ? area.right : held(b);
        int32_t y1 = vertical ? held(a) : area.top, y2 = vertical ? held(b) : area.bottom;
        if (invert)
            invert_rect(x1, y1, x2, y2);
        else
            rectangle(x1, y1, x2, y2);
    };
    // The spacing divides by the period: below 1 the edge is solid.
    if (period < 1) {
        draw(start, end);
        return;
    }
    draw(start, start + dash - 1);
    int64_t remaining = end - start - dash - period + 1;
    int64_t n = remaining > 0 ? remaining / period : 0;
    if (n > 0) {
        int64_t q = remaining / n, r = remaining % n, bend = n - r;
        int64_t base = start + period;
        auto at = [&](int64_t k) { return base + k * q + std::max<int64_t>(0, k - bend); };
        // The first dash that ends at or after the visible part, and the last that starts
        // before its end (the positions rise with k).
        int64_t low = 0, high = n;
        while (low < high) {
            int64_t mid = low + (high - low) / 2;
            if (at(mid) + dash - 1 < seen_from)
                low = mid + 1;
            else
                high = mid;
        }
        for (int64_t k = low; k < n && at(k) <= seen_to; ++k)
            draw(at(k), at(k) + dash - 1);
    }
    draw(end - dash + 1, end);
}

void surface::fill_pattern(uint32_t color, const uint8_t (&bits)[16], int32_t x1, int32_t y1,
                           int32_t x2, int32_t y2) {
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    if (!pattern) return;
    HBRUSH pattern_brush = CreatePatternBrush(pattern);
    if (!pattern_brush) {
        DeleteObject(pattern);
        return;
    }
    point origin = lp_to_dp_point(point(0, 0));
    POINT previous_origin{0, 0};
    SetBrushOrgEx(dc, origin.x, origin.y, &previous_origin);
    HGDIOBJ previous_brush = SelectObject(dc, pattern_brush);
    // A one-bit pattern paints 0 bits in the text colour and 1 bits in the background colour:
    // the AND pass clears the pixels under 0 bits, the OR pass colours them.
    COLORREF previous_back = SetBkColor(dc, RGB(255, 255, 255));
    COLORREF previous_text = SetTextColor(dc, RGB(0, 0, 0));
    PatBlt(dc, x1, y1, span(x1, x2), span(y1, y2), 0xA000C9);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, resolve_color(color));
    PatBlt(dc, x1, y1, span(x1, x2), span(y1, y2), 0xFA0089);
    SetBkColor(dc, previous_back);
    SetTextColor(dc, previous_text);
    SetBrushOrgEx(dc, previous_origin.x, previous_origin.y, nullptr);
    SelectObject(dc, previous_brush);
    DeleteObject(pattern_brush);
    DeleteObject(pattern);
}

void surface::fill_hatched(uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    static const uint8_t checkerboard[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0,
                                             0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    fill_pattern(color, checkerboard, x1, y1, x2, y2);
}

void surface::fill_pattern_2(uint32_t, int32_t thickness, uint32_t, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2) {
    static const uint8_t diagonal[16] = {0x77, 0, 0xBB, 0, 0xDD, 0, 0xEE, 0,
                                         0x77, 0, 0xBB, 0, 0xDD, 0, 0xEE, 0};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, diagonal);
    if (!pattern) return;
    HBRUSH pattern_brush = CreatePatternBrush(pattern);
    if (!pattern_brush) {
        DeleteObject(pattern);
        return;
    }
    int64_t t = thickness;
    // Top, bottom, left and right bands, each thickness + 1 pixels thick.
    const int64_t bands[4][4] = {
        {x1 - t, y1 - t, x2 + t, y1},
        {x1 - t, y2, x2 + t, y2 + t},
        {x1 - t, y1, x1, y2},
        {x2, y1, x2 + t, y2},
    };
    POINT previous_origin{0, 0};
    SetBrushOrgEx(dc, 0, 0, &previous_origin);
    HGDIOBJ previous_brush = SelectObject(dc, pattern_brush);
    COLORREF previous_back = SetBkColor(dc, RGB(255, 255, 255));
    COLORREF previous_text = SetTextColor(dc, RGB(0, 0, 0));
    for (const auto& b : bands)
        PatBlt(dc, held(b[0]), held(b[1]), held(b[2] - b[0] + 1), held(b[3] - b[1] + 1), 0xA000C9);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, resolve_color(0xFF000000u | COLOR_HIGHLIGHT));
    for (const auto& b : bands)
        PatBlt(dc, held(b[0]), held(b[1]), held(b[2] - b[0] + 1), held(b[3] - b[1] + 1), 0xFA0089);
    SetBkColor(dc, previous_back);
    SetTextColor(dc, previous_text);
    SetBrushOrgEx(dc, previous_origin.x, previous_origin.y, nullptr);
    SelectObject(dc, previous_brush);
    DeleteObject(pattern_brush);
    DeleteObject(pattern);
}

} // namespace gool
