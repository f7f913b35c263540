// The vector canvas's image operations: transformed images sampled bilinearly with clamped
// edges, and untransformed blends and copies of image rectangles.
#include "graphics/canvas/agg2d.h"

#include "graphics/canvas/agg2d_spans.h"

#include <agg_image_accessors.h>
#include <agg_span_image_filter_rgba.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Offsets and corners are kept within +-2^30 so that AGG's corner arithmetic cannot overflow.
constexpr int64_t coordinate_limit = int64_t(1) << 30;

int64_t limit_coordinate(int64_t v) {
    return std::clamp(v, -coordinate_limit, coordinate_limit);
}

int64_t screen_coordinate(double v) {
    if (!(v == v)) return 0;
    return int64_t(std::clamp(v, -double(coordinate_limit), double(coordinate_limit)));
}

// The part of the inclusive source rectangle that lies inside the image, and the offset that
// carries its source corner (x1, y1) to the destination point; false when nothing is left.
bool clip_source(const agg2d::image& img, int sx1, int sy1, int sx2, int sy2, int64_t dx,
                 int64_t dy, agg::rect_i& source, int& offset_x, int& offset_y) {
    if (!img.buffer.buf() || img.width() == 0 || img.height() == 0) return false;
    int64_t x1 = std::max<int64_t>(sx1, 0), y1 = std::max<int64_t>(sy1, 0);
    int64_t x2 = std::min<int64_t>(sx2, int64_t(img.width()) - 1);
    int64_t y2 = std::min<int64_t>(sy2, int64_t(img.height()) - 1);
    if (x1 > x2 || y1 > y2) return false;
    source = agg::rect_i(int(x1), int(y1), int(x2), int(y2));
    offset_x = int(limit_coordinate(dx - sx1));
    offset_y = int(limit_coordinate(dy - sy1));
    return true;
}

} // namespace

void agg2d::image_filter(int) {
    // Whatever is asked, the canvas samples bilinearly and never resamples.
    image_filter_ = 1;
    image_filter_lut_.calculate(agg::image_filter_bilinear(), true);
}

void agg2d::transform_image(const image& img, int sx1, int sy1, int sx2, int sy2, double dx1,
                            double dy1, double dx2, double dy2) {
    path_.remove_all();
    move_to(dx1, dy1);
    line_to(dx2, dy1);
    line_to(dx2, dy2);
    line_to(dx1, dy2);
    close_polygon();
    const double parallelogram[6] = {dx1, dy1, dx2, dy1, dx2, dy2};
    render_image(img, sx1, sy1, sx2, sy2, parallelogram);
}

void agg2d::transform_image_rect(const image& img, double dx1, double dy1, double dx2, double dy2) {
    transform_image(img, 0, 0, int(std::min<unsigned>(img.width(), INT_MAX)),
                    int(std::min<unsigned>(img.height(), INT_MAX)), dx1, dy1, dx2, dy2);
}

// The source rectangle is mapped onto the parallelogram and through the current transform; the
// inverse of that map samples the image for every pixel the current path covers.
void agg2d::render_image(const image& img, int sx1, int sy1, int sx2, int sy2,
                         const double* parallelogram) {
    if (!img.buffer.buf() || img.width() == 0 || img.height() == 0 || !path_is_finite()) return;
    agg::trans_affine mtx(double(sx1), double(sy1), double(sx2), double(sy2), parallelogram);
    mtx *= transform_;
    mtx.invert();

    rasterizer_.reset();
    rasterizer_.add_path(path_transform_);

    agg2d_spans::linear_interpolator interpolator(mtx);
    // The accessor only reads pixels; the pixel format over the image never writes.
    pixfmt_pre source_pixels(const_cast<agg::rendering_buffer&>(img.buffer));
    using source_type = agg::image_accessor_clone<pixfmt_pre>;
    source_type source(source_pixels);
    agg::span_image_filter_rgba_bilinear<source_type, agg2d_spans::linear_interpolator> span(
        source, interpolator);
    if (blend_mode_ == BLEND_ALPHA)
        agg::render_scanlines_aa(rasterizer_, scanline_, ren_base_pre_, span_allocator_, span);
    else
        agg::render_scanlines_aa(rasterizer_, scanline_, ren_base_comp_pre_, span_allocator_, span);
}

void agg2d::blend_image(const image& img, int sx1, int sy1, int sx2, int sy2, unsigned alpha,
                        double dx, double dy) {
    world_to_screen_point(dx, dy);
    agg::rect_i source;
    int offset_x, offset_y;
    if (!clip_source(img, sx1, sy1, sx2, sy2, screen_coordinate(dx), screen_coordinate(dy), source,
                     offset_x, offset_y))
        return;
    pixfmt_pre source_pixels(const_cast<agg::rendering_buffer&>(img.buffer));
    agg::cover_type cover = agg::cover_type(std::min(alpha, 255u));
    if (blend_mode_ == BLEND_ALPHA)
        ren_base_pre_.blend_from(source_pixels, &source, offset_x, offset_y, cover);
    else
        ren_base_comp_pre_.blend_from(source_pixels, &source, offset_x, offset_y, cover);
}

void agg2d::copy_image(const image& img, int sx1, int sy1, int sx2, int sy2, double dx, double dy) {
    world_to_screen_point(dx, dy);
    agg::rect_i source;
    int offset_x, offset_y;
    if (!clip_source(img, sx1, sy1, sx2, sy2, screen_coordinate(dx), screen_coordinate(dy), source,
                     offset_x, offset_y))
        return;
    ren_base_.copy_from(img.buffer, &source, offset_x, offset_y);
}
