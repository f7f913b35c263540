// The vector canvas's paints: solid colours, two-colour and prepared-table gradients and their
// records, and render_path, which paints the rasterizer's coverage through the plain or the
// compositing renderer with a solid colour or one of the gradient span renderers.
#include "graphics/canvas/agg2d.h"

#include "graphics/canvas/agg2d_spans.h"

#include <agg_bounding_rect.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using color = agg2d::color;
using namespace agg2d_spans;

// One channel of c1 blended towards c2 by weight w (0..256), in 32-bit unsigned arithmetic.
agg::int8u blend_channel(unsigned c1, unsigned c2, uint32_t w) {
    return agg::int8u(uint32_t(c1) + (((uint32_t(c2) - uint32_t(c1)) * w) >> 8));
}

// c1 blended towards c2 by t, with the weight trunc(t x 256 + 0.5).
color blend_colors(color c1, color c2, double t) {
    uint32_t w = uint32_t(t * 256 + 0.5);
    return color(blend_channel(c1.r, c2.r, w), blend_channel(c1.g, c2.g, w),
                 blend_channel(c1.b, c2.b, w), blend_channel(c1.a, c2.a, w));
}

// Truncation of v limited to +-2^20, where the table indices below are long out of range.
int truncate_bounded(double v) {
    constexpr double limit = 1048576.0;
    if (!(v > -limit)) return v != v ? 0 : -int(limit);
    if (v > limit) return int(limit);
    return int(v);
}

// Entries before start are c1, from start to end - 1 a blend, from end on c2; the profile
// (normally 1) narrows or widens the blend around the middle.
void fill_two_color_table(color* table, color c1, color c2, double profile) {
    if (!(profile == profile)) profile = 1;
    int start = 128 - truncate_bounded(127 * profile);
    int end = 128 - truncate_bounded(-127 * profile);
    if (end <= start) end = start + 1;
    double k = 1.0 / (end - start);
    for (int i = 0; i < 256; ++i) {
        if (i < start)
            table[i] = c1;
        else if (i < end)
            table[i] = blend_colors(c1, c2, (i - start) * k);
        else
            table[i] = c2;
    }
}

template <class RenBase, class GradientF>
void render_gradient_function(agg2d::rasterizer_type& ras, agg::scanline_u8& sl, RenBase& ren,
                              agg::span_allocator<color>& alloc, linear_interpolator& inter,
                              const gradient_colors& colors, const GradientF& function, double d1,
                              double d2) {
    gradient_span<GradientF> span(inter, function, colors, d1, d2);
    agg::render_scanlines_aa(ras, sl, ren, alloc, span);
}

template <class RenBase, class GradientF>
bool render_with_spread(agg2d::rasterizer_type& ras, agg::scanline_u8& sl, RenBase& ren,
                        agg::span_allocator<color>& alloc, linear_interpolator& inter,
                        const gradient_colors& colors, const GradientF& function, int spread,
                        double d1, double d2) {
    switch (spread) {
    case agg2d::SPREAD_PAD:
        render_gradient_function(ras, sl, ren, alloc, inter, colors, function, d1, d2);
        return true;
    case agg2d::SPREAD_REFLECT:
        render_gradient_function(ras, sl, ren, alloc, inter, colors,
                                 reflect_adaptor<GradientF>(function), d1, d2);
        return true;
    case agg2d::SPREAD_REPEAT:
        render_gradient_function(ras, sl, ren, alloc, inter, colors,
                                 repeat_adaptor<GradientF>(function), d1, d2);
        return true;
    default:
        return false;
    }
}

// The gradient span renderers: four kinds by three spreads, over either renderer base.
template <class RenBase>
bool render_gradient(agg2d::rasterizer_type& ras, agg::scanline_u8& sl, RenBase& ren,
                     agg::span_allocator<color>& alloc, const agg2d::gradient& g) {
    gradient_colors colors(g);
    linear_interpolator inter(g.matrix);
    switch (g.kind) {
    case agg2d::PAINT_LINEAR:
        return render_with_spread(ras, sl, ren, alloc, inter, colors, gradient_x(), g.spread, g.d1,
                                  g.d2);
    case agg2d::PAINT_RADIAL:
        return render_with_spread(ras, sl, ren, alloc, inter, colors, gradient_circle(), g.spread,
                                  g.d1, g.d2);
    case agg2d::PAINT_FOCAL:
        return render_with_spread(ras, sl, ren, alloc, inter, colors,
                                  gradient_radial_focus(100, g.d1, g.d2), g.spread, 0, 100);
    case agg2d::PAINT_ANGLE:
        return render_with_spread(ras, sl, ren, alloc, inter, colors, gradient_conic(), g.spread,
                                  g.d1, g.d2);
    default:
        return false;
    }
}

} // namespace

void agg2d::fill_color(color c) {
    fill_.colour = c;
    fill_.gradient_ref.release();
}

void agg2d::fill_color_rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    fill_color(color(r, g, b, a));
}

void agg2d::no_fill() {
    fill_color(color(0, 0, 0, 0));
}

void agg2d::line_color(color c) {
    line_.colour = c;
    line_.gradient_ref.release();
}

void agg2d::line_color_rgba(unsigned r, unsigned g, unsigned b, unsigned a) {
    line_color(color(r, g, b, a));
}

void agg2d::no_line() {
    line_color(color(0, 0, 0, 0));
}

void agg2d::set_paint_gradient(paint_role_e role, gradient* g) {
    paint_of(role).gradient_ref = g;
}

// Gradient space runs along the vector from (x1, y1), in world units through the transform in
// force now; later transform changes do not move it.
void agg2d::linear_gradient(paint_role_e role, color c1, color c2, double x1, double y1, double x2,
                            double y2, double profile) {
    gradient* g = new gradient;
    g->kind = PAINT_LINEAR;
    fill_two_color_table(g->colors, c1, c2, profile);
    g->matrix *= agg::trans_affine_rotation(std::atan2(y2 - y1, x2 - x1));
    g->matrix *= agg::trans_affine_translation(x1, y1);
    g->matrix *= transform_;
    g->matrix.invert();
    g->d1 = 0;
    g->d2 = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    set_paint_gradient(role, g);
}

// The circle is taken in world units through the transform in force now, so a rotated or
// unevenly scaled canvas paints the ellipse that the circle becomes, as its shapes do.
void agg2d::radial_gradient(paint_role_e role, color c1, color c2, double cx, double cy, double r,
                            double profile) {
    gradient* g = new gradient;
    g->kind = PAINT_RADIAL;
    fill_two_color_table(g->colors, c1, c2, profile);
    g->matrix *= agg::trans_affine_translation(cx, cy);
    g->matrix *= transform_;
    g->matrix.invert();
    g->d1 = 0;
    g->d2 = r;
    set_paint_gradient(role, g);
}

// The colour runs from c1 at the start direction to c2 at start + sweep, mirrored on the other
// side of the start direction; a sweep of 0 spreads the blend over the half turn. The centre is
// placed through the current transform; the angles are screen angles.
void agg2d::angle_gradient(color c1, color c2, double cx, double cy, double start, double sweep) {
    if (sweep < 0) {
        std::swap(c1, c2);
        sweep = -sweep;
    }
    double v = sweep / pi * 256;
    int n = 256;
    if (sweep != 0 && v == v) n = v >= 256 ? 256 : (v < 1 ? 1 : int(v));
    gradient* g = new gradient;
    g->kind = PAINT_ANGLE;
    for (int i = 0; i < 256; ++i)
        g->colors[i] = i < n ? blend_colors(c1, c2, double(i) / n) : c2;
    world_to_screen_point(cx, cy);
    g->matrix *= agg::trans_affine_rotation(start);
    g->matrix *= agg::trans_affine_translation(cx, cy);
    g->matrix.invert();
    g->d1 = 0;
    g->d2 = 100;
    set_paint_gradient(FILL_PAINT, g);
}

namespace {

// Follows m by the map of the unit square onto the current path's bounding box (world units).
void append_bounding_box(agg::trans_affine& m, agg::path_storage& path) {
    double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    if (!agg::bounding_rect_single(path, 0, &bx1, &by1, &bx2, &by2)) bx1 = by1 = bx2 = by2 = 0;
    if (bx2 == bx1) bx2 += 0.1;
    if (by2 == by1) by2 += 0.1;
    const double parallelogram[6] = {bx1, by1, bx2, by1, bx2, by2};
    m *= agg::trans_affine(0, 0, 1, 1, parallelogram);
}

} // namespace

void agg2d::linear_gradient_table(paint_role_e role, const color* table,
                                  const agg::trans_affine& gradient_transform, int spread,
                                  int units, double x1, double y1, double x2, double y2,
                                  double opacity) {
    double length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    agg::trans_affine m = agg::trans_affine_scaling(length / 100);
    m *= agg::trans_affine_rotation(std::atan2(y2 - y1, x2 - x1));
    m *= agg::trans_affine_translation(x1, y1);
    if (units == OBJECT_BOUNDING_BOX) append_bounding_box(m, path_);
    m *= gradient_transform;
    m *= transform_;
    m.invert();

    gradient* g = new gradient;
    g->kind = PAINT_LINEAR;
    g->spread = spread;
    g->matrix = m;
    std::copy(table, table + 256, g->colors);
    g->opacity = opacity;
    g->d1 = 0;
    g->d2 = 100;
    paint_of(role).colour = color(0, 0, 0, 255);
    set_paint_gradient(role, g);
}

void agg2d::radial_gradient_table(paint_role_e role, const color* table,
                                  const agg::trans_affine& gradient_transform, int spread,
                                  int units, double cx, double cy, double r, double fx, double fy,
                                  double opacity) {
    agg::trans_affine m = agg::trans_affine_scaling(r / 100);
    m *= agg::trans_affine_translation(cx, cy);
    double focal_x = fx, focal_y = fy;
    m.inverse_transform(&focal_x, &focal_y);
    bool focal = fx != cx || fy != cy;
    if (units == OBJECT_BOUNDING_BOX) append_bounding_box(m, path_);
    m *= gradient_transform;
    m *= transform_;
    m.invert();

    gradient* g = new gradient;
    g->kind = focal ? PAINT_FOCAL : PAINT_RADIAL;
    g->spread = spread;
    g->matrix = m;
    std::copy(table, table + 256, g->colors);
    g->opacity = opacity;
    g->d1 = focal ? focal_x : 0;
    g->d2 = focal ? focal_y : 100;
    paint_of(role).colour = color(0, 0, 0, 255);
    set_paint_gradient(role, g);
}

bool agg2d::render_path(paint_role_e role) {
    const paint& p = paint_of(role);
    int kind = p.kind();
    if (kind == PAINT_NONE) return false;
    bool plain = blend_mode_ == BLEND_ALPHA;
    if (kind == PAINT_SOLID) {
        if (plain) {
            ren_solid_.color(p.colour);
            agg::render_scanlines(rasterizer_, scanline_, ren_solid_);
        } else {
            ren_solid_comp_.color(p.colour);
            agg::render_scanlines(rasterizer_, scanline_, ren_solid_comp_);
        }
        return true;
    }
    const gradient& g = *p.gradient_ref;
    if (plain) return render_gradient(rasterizer_, scanline_, ren_base_, span_allocator_, g);
    return render_gradient(rasterizer_, scanline_, ren_base_comp_, span_allocator_, g);
}
