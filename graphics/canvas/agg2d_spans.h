// Span generation shared by the canvas's gradient and image painting: a linear interpolator that
// keeps far-away coordinates in integer range, the gradient functions and spread adaptors in
// 64-bit arithmetic, and the gradient span generator over a 256-colour table.
#pragma once

#include "graphics/canvas/agg2d.h"

#include <agg_dda_line.h>
#include <agg_math.h>
#include <agg_span_gradient.h>

#include <cmath>
#include <cstdint>

namespace agg2d_spans {

// AGG's span_interpolator_linear (8-bit subpixels) with the transformed coordinates limited to
// +-2^22, so that their subpixel values always fit an int.
class linear_interpolator {
public:
    using trans_type = agg::trans_affine;
    enum { subpixel_shift = 8, subpixel_scale = 1 << subpixel_shift };

    explicit linear_interpolator(const agg::trans_affine& trans) : trans_(&trans) {}

    void begin(double x, double y, unsigned len) {
        double tx = x, ty = y;
        trans_->transform(&tx, &ty);
        int x1 = to_subpixels(tx), y1 = to_subpixels(ty);
        tx = x + len;
        ty = y;
        trans_->transform(&tx, &ty);
        int x2 = to_subpixels(tx), y2 = to_subpixels(ty);
        li_x_ = agg::dda2_line_interpolator(x1, x2, len);
        li_y_ = agg::dda2_line_interpolator(y1, y2, len);
    }
    void operator++() {
        ++li_x_;
        ++li_y_;
    }
    void coordinates(int* x, int* y) const {
        *x = li_x_.y();
        *y = li_y_.y();
    }
    const agg::trans_affine& transformer() const { return *trans_; }

private:
    static int to_subpixels(double v) {
        constexpr double limit = 4194304.0;
        if (!(v > -limit))
            v = -limit;
        else if (v > limit)
            v = limit;
        return agg::iround(v * subpixel_scale);
    }

    const agg::trans_affine* trans_;
    agg::dda2_line_interpolator li_x_;
    agg::dda2_line_interpolator li_y_;
};

// Gradient functions, evaluated at gradient subpixels (16 per unit).
struct gradient_x {
    static int64_t calculate(int x, int, int64_t) { return x; }
};

// Distance from the origin, as AGG's gradient_circle where the square fits 32 bits.
struct gradient_circle {
    static int64_t calculate(int x, int y, int64_t) {
        int64_t s = int64_t(x) * x + int64_t(y) * y;
        if (s <= int64_t(UINT32_MAX)) return agg::fast_sqrt(unsigned(s));
        return int64_t(std::sqrt(double(s)));
    }
};

// AGG's gradient_radial_focus: radius and focal point in units.
class gradient_radial_focus {
public:
    gradient_radial_focus(double r, double fx, double fy)
        : r_(agg::iround(r * agg::gradient_subpixel_scale)),
          fx_(agg::iround(fx * agg::gradient_subpixel_scale)),
          fy_(agg::iround(fy * agg::gradient_subpixel_scale)) {
        // A focal point on the circle makes the divisor 0; it moves one subpixel inwards.
        double r2 = double(r_) * r_;
        double d = r2 - (double(fx_) * fx_ + double(fy_) * fy_);
        if (d == 0) {
            if (fx_) fx_ += fx_ < 0 ? 1 : -1;
            if (fy_) fy_ += fy_ < 0 ? 1 : -1;
            d = r2 - (double(fx_) * fx_ + double(fy_) * fy_);
        }
        r2_ = r2;
        mul_ = r_ / d;
    }

    int64_t calculate(int x, int y, int64_t) const {
        double dx = double(x) - fx_;
        double dy = double(y) - fy_;
        double d2 = dx * fy_ - dy * fx_;
        double d3 = r2_ * (dx * dx + dy * dy) - d2 * d2;
        double v = (dx * fx_ + dy * fy_ + std::sqrt(std::fabs(d3))) * mul_;
        constexpr double limit = 1e15;
        if (!(v > -limit)) return v != v ? 0 : -int64_t(limit);
        if (v > limit) return int64_t(limit);
        return int64_t(v < 0 ? v - 0.5 : v + 0.5);
    }

private:
    int r_, fx_, fy_;
    double r2_ = 0, mul_ = 0;
};

// round(|atan2(y, x)| x d / pi), AGG's gradient_conic.
struct gradient_conic {
    static int64_t calculate(int x, int y, int64_t d) {
        return int64_t(std::fabs(std::atan2(double(y), double(x))) * double(d) / agg::pi + 0.5);
    }
};

template <class GradientF>
class repeat_adaptor {
public:
    explicit repeat_adaptor(const GradientF& f) : f_(&f) {}
    int64_t calculate(int x, int y, int64_t d) const {
        if (d <= 0) return 0;
        int64_t v = f_->calculate(x, y, d) % d;
        return v < 0 ? v + d : v;
    }

private:
    const GradientF* f_;
};

template <class GradientF>
class reflect_adaptor {
public:
    explicit reflect_adaptor(const GradientF& f) : f_(&f) {}
    int64_t calculate(int x, int y, int64_t d) const {
        if (d <= 0) return 0;
        int64_t d2 = d * 2;
        int64_t v = f_->calculate(x, y, d) % d2;
        if (v < 0) v += d2;
        return v >= d ? d2 - v : v;
    }

private:
    const GradientF* f_;
};

// The table of a gradient record with its opacity applied: entry i is the record's colour with
// its alpha replaced by A x trunc(opacity x 256 + 0.5) >> 8.
class gradient_colors {
public:
    explicit gradient_colors(const agg2d::gradient& g) {
        double o = g.opacity;
        if (!(o > 0)) o = 0;
        if (o > 1) o = 1;
        unsigned alpha = unsigned(o * 256 + 0.5);
        for (int i = 0; i < 256; ++i) {
            colors_[i] = g.colors[i];
            colors_[i].a = agg::int8u((g.colors[i].a * alpha) >> 8);
        }
    }
    static constexpr unsigned size() { return 256; }
    const agg2d::color& operator[](unsigned i) const { return colors_[i > 255 ? 255 : i]; }

private:
    agg2d::color colors_[256];
};

// AGG's span_gradient over 256 colours: the pixel centre is mapped into gradient space, the
// function's value d gives the index (d - D1) x 256 / max(1, D2 - D1), limited to 0..255.
template <class GradientF>
class gradient_span {
public:
    using color_type = agg2d::color;
    enum { downscale_shift = linear_interpolator::subpixel_shift - agg::gradient_subpixel_shift };

    gradient_span(linear_interpolator& inter, const GradientF& function,
                  const gradient_colors& colors, double d1, double d2)
        : inter_(&inter), function_(&function), colors_(&colors),
          d1_(agg::iround(d1 * agg::gradient_subpixel_scale)),
          d2_(agg::iround(d2 * agg::gradient_subpixel_scale)) {}

    void prepare() {}

    void generate(color_type* span, int x, int y, unsigned len) {
        int64_t dd = int64_t(d2_) - d1_;
        if (dd < 1) dd = 1;
        inter_->begin(x + 0.5, y + 0.5, len);
        do {
            int ix, iy;
            inter_->coordinates(&ix, &iy);
            int64_t d = function_->calculate(ix >> downscale_shift, iy >> downscale_shift, d2_);
            d = (d - d1_) * int64_t(gradient_colors::size()) / dd;
            if (d < 0) d = 0;
            if (d >= int64_t(gradient_colors::size())) d = gradient_colors::size() - 1;
            *span++ = (*colors_)[unsigned(d)];
            ++*inter_;
        } while (--len);
    }

private:
    linear_interpolator* inter_;
    const GradientF* function_;
    const gradient_colors* colors_;
    int d1_;
    int d2_;
};

} // namespace agg2d_spans
