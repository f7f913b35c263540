// The vector canvas's life, target and settings: attaching, clipping, transformations and the
// viewport, stroke and blend settings, gamma, and saving and restoring the drawing state.
#include "graphics/canvas/agg2d.h"

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_trans_viewport.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The rasterizer's gamma: coverage x in 0..1 becomes min(1, master alpha x x ^ gamma).
struct canvas_gamma {
    double alpha;
    double gamma;
    double operator()(double x) const {
        // The caller passes x = i / 255, so x stays within 0..1. With alpha 0.5 and gamma 1, full
        // coverage gives 0.5, which the rasterizer stores as round(127.5) = 128.
        double v = alpha * std::pow(x, gamma);
        // The negated test also catches NaN, which fails every comparison. The result thus stays
        // in 0..1 and its product with 255 fits the 8-bit table entry.
        if (!(v > 0)) return 0;
        return v > 1 ? 1 : v;
    }
};

// Truncates towards zero, limited to the int range (NaN gives 0).
int truncate_to_int(double v) {
    if (!(v == v)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    if (v <= double(INT_MIN)) return INT_MIN;
    if (v >= double(INT_MAX)) return INT_MAX;
    return int(v);
}

// NaN has to go before the box is ordered and clamped: std::clamp would hand it through unchanged,
// as all its comparisons fail.
double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0;
}

} // namespace

// Vertices run from path_ through curve_, which flattens curves, then either straight into
// path_transform_ or through stroke_ into stroke_transform_. Stroking therefore happens in world
// units, and line widths scale with the transformation. The converters refer to their sources and
// to transform_ rather than copying them, so a change made in place reaches them at the next read.
agg2d::agg2d()
    : pixfmt_(rbuf_), pixfmt_comp_(rbuf_, BLEND_SRCOVER), pixfmt_pre_(rbuf_),
      pixfmt_comp_pre_(rbuf_, BLEND_SRCOVER), ren_base_(pixfmt_), ren_base_comp_(pixfmt_comp_),
      ren_base_pre_(pixfmt_pre_), ren_base_comp_pre_(pixfmt_comp_pre_), ren_solid_(ren_base_),
      ren_solid_comp_(ren_base_comp_), curve_(path_), stroke_(curve_),
      path_transform_(curve_, transform_), stroke_transform_(stroke_, transform_) {
    // Nothing is drawn before the first attach: every renderer clips to nothing.
    ren_base_.reset_clipping(false);
    ren_base_comp_.reset_clipping(false);
    ren_base_pre_.reset_clipping(false);
    ren_base_comp_pre_.reset_clipping(false);
    rasterizer_.clip_box(0, 0, 0, 0);
    // The stroker has defaults of its own; it is given the fields' initial values so that both
    // agree from the start.
    stroke_.width(line_width_);
    stroke_.line_cap(agg::line_cap_e(line_cap_));
    stroke_.line_join(agg::line_join_e(line_join_));
    image_filter_lut_.calculate(agg::image_filter_bilinear(), true);
}

agg2d::~agg2d() = default;

// The canvas draws straight into the caller's pixels and does not own them, so they must outlive
// the drawing. The buffer is attached first because the clip resets below take their limits from
// its size.
void agg2d::attach(uint8_t* pixels, unsigned width, unsigned height, int stride) {
    rbuf_.attach(pixels, width, height, stride);
    ren_base_.reset_clipping(true);
    ren_base_comp_.reset_clipping(true);
    ren_base_pre_.reset_clipping(true);
    ren_base_comp_pre_.reset_clipping(true);
    transform_.reset();
    update_approximation_scale();
    line_width(1);
    line_color_rgba(0, 0, 0, 255);
    fill_color_rgba(255, 255, 255, 255);
    set_text_alignment(ALIGN_LEFT, ALIGN_BOTTOM);
    // The far edges are one past the last pixel. The renderers' clip is inclusive and is cut to
    // the buffer, so a width of 640 ends at column 639, while the rasterizer keeps the edge at
    // 640.0.
    clip_box(0, 0, width, height);
    // Known codes, which the setters take.
    static_cast<void>(set_line_cap(CAP_ROUND));
    static_cast<void>(set_line_join(JOIN_ROUND));
    set_flip_text(false);
    image_filter(1);
    image_resample_ = 0;
    master_alpha_ = 1.0;
    anti_alias_gamma_ = 1.0;
    // The table is built from both fields, so it follows their assignment. With both at 1 each
    // entry equals its index.
    update_gamma();
    static_cast<void>(set_blend_mode(BLEND_ALPHA));
}

void agg2d::reset_clip() {
    ren_base_.reset_clipping(true);
    ren_base_comp_.reset_clipping(true);
    ren_base_pre_.reset_clipping(true);
    ren_base_comp_pre_.reset_clipping(true);
    // The renderers clip to the buffer anyway; clipping the rasterizer to it as well keeps the
    // work of far-away geometry bounded and the cells' coordinates non-negative.
    rasterizer_.clip_box(0, 0, rbuf_.width(), rbuf_.height());
}

// The box is in screen pixels and does not pass through the transformation. It is kept as
// untruncated doubles, so saving and restoring it loses no fraction.
void agg2d::clip_box(double x1, double y1, double x2, double y2) {
    clip_x1_ = x1;
    clip_y1_ = y1;
    clip_x2_ = x2;
    clip_y2_ = y2;
    apply_clip_box();
}

void agg2d::apply_clip_box() {
    // Whole pixels for the renderers, partly covered edge columns included: 10.7 to 20.3 becomes
    // columns 10 to 20. The exact edges come from the rasterizer, which leaves column 10 only 0.3
    // of its coverage.
    int x1 = truncate_to_int(clip_x1_), y1 = truncate_to_int(clip_y1_);
    int x2 = truncate_to_int(clip_x2_), y2 = truncate_to_int(clip_y2_);
    ren_base_.clip_box(x1, y1, x2, y2);
    ren_base_comp_.clip_box(x1, y1, x2, y2);
    ren_base_pre_.clip_box(x1, y1, x2, y2);
    ren_base_comp_pre_.clip_box(x1, y1, x2, y2);
    // The rasterizer clips to the doubles, within the buffer: beyond its edges the renderers
    // clip anyway, and the cells then never get negative coordinates.
    double bx1 = finite_or_zero(clip_x1_), by1 = finite_or_zero(clip_y1_);
    double bx2 = finite_or_zero(clip_x2_), by2 = finite_or_zero(clip_y2_);
    if (bx1 > bx2) std::swap(bx1, bx2);
    if (by1 > by2) std::swap(by1, by2);
    double w = rbuf_.width(), h = rbuf_.height();
    // On a buffer 640 wide, -50 to 900 becomes 0 to 640. Setting the rasterizer's clip also
    // discards its outline, so the clip must be in place before a path is added.
    rasterizer_.clip_box(std::clamp(bx1, 0.0, w), std::clamp(by1, 0.0, h), std::clamp(bx2, 0.0, w),
                         std::clamp(by2, 0.0, h));
}

// Takes a world point; the parameters are copies, so they can be transformed in place. The test is
// against the renderers' whole-pixel box, edges included.
bool agg2d::in_clip_box(double x, double y) const {
    world_to_screen_point(x, y);
    return ren_base_.inbox(truncate_to_int(x), truncate_to_int(y));
}

void agg2d::rotate(double angle) {
    affine(agg::trans_affine_rotation(angle));
}

void agg2d::rotate_around(double angle, double cx, double cy) {
    // The factors apply in the order written: the centre goes to the origin, the turn is made, the
    // centre goes back. A quarter turn around (10, 0) takes (11, 0) to (1, 0), (0, 1) and finally
    // (10, 1).
    agg::trans_affine m = agg::trans_affine_translation(-cx, -cy);
    m *= agg::trans_affine_rotation(angle);
    m *= agg::trans_affine_translation(cx, cy);
    affine(m);
}

void agg2d::skew(double sx, double sy) {
    // The angles are in radians: x grows by y x tan(sx) and y by x x tan(sy), without bound as an
    // angle nears a quarter turn.
    affine(agg::trans_affine(1, std::tan(sy), std::tan(sx), 1, 0, 0));
}

void agg2d::translate(double tx, double ty) {
    affine(agg::trans_affine_translation(tx, ty));
}

void agg2d::scale(double sx, double sy) {
    affine(agg::trans_affine_scaling(sx, sy));
}

void agg2d::affine(const agg::trans_affine& m) {
    // Premultiplying makes the newest operation act on points first. After translate(10, 0) and
    // then scale(2, 2), the point (1, 0) is scaled to (2, 0) and then moved to (12, 0).
    user_transform_.premultiply(m);
    update_transformations();
}

void agg2d::set_user_transform(const agg::trans_affine& m) {
    user_transform_ = m;
    update_transformations();
}

void agg2d::viewport(double world_x1, double world_y1, double world_x2, double world_y2,
                     double screen_x1, double screen_y1, double screen_x2, double screen_y2,
                     int align, int slice) {
    // Fractions of x and y at which aligns 1..9 place the world rectangle.
    static const double align_x[9] = {0, 0.5, 1, 0, 0.5, 1, 0, 0.5, 1};
    static const double align_y[9] = {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    agg::trans_viewport vp;
    // Meet uses the smaller of the two scales, so the whole world rectangle shows; slice uses the
    // larger, so the screen rectangle is filled. A 100 x 100 world on a 200 x 400 screen is scaled
    // by 2 or by 4. Any other align scales x and y independently.
    if (align >= 1 && align <= 9)
        vp.preserve_aspect_ratio(align_x[align - 1], align_y[align - 1],
                                 slice ? agg::aspect_ratio_slice : agg::aspect_ratio_meet);
    else
        vp.preserve_aspect_ratio(0, 0, agg::aspect_ratio_stretch);
    vp.world_viewport(world_x1, world_y1, world_x2, world_y2);
    vp.device_viewport(screen_x1, screen_y1, screen_x2, screen_y2);
    viewport_transform_ = vp.to_affine();
    update_transformations();
}

void agg2d::update_transformations() {
    // Points pass through the user transformation first and the viewport second; swapping the
    // factors would apply user translations in screen units.
    transform_ = user_transform_;
    transform_ *= viewport_transform_;
    update_approximation_scale();
}

// Curves and round joins are cut into segments before the transformation enlarges them, so they
// must know the scale. Every change of transform_ has to be followed by this call, or curves look
// angular after zooming in.
void agg2d::update_approximation_scale() {
    double s = world_to_screen_length(1.0);
    curve_.approximation_scale(2 * s);
    stroke_.approximation_scale(2 * s);
}

void agg2d::world_to_screen_point(double& x, double& y) const {
    transform_.transform(&x, &y);
}

// The transformation must be invertible: the inverse divides by the determinant, which is 0 after
// scale(0, 1), for example.
void agg2d::screen_to_world_point(double& x, double& y) const {
    transform_.inverse_transform(&x, &y);
}

// Measures the image of the diagonal (len, len) and divides by about the square root of 2;
// subtracting the image of the origin removes the translation. Uneven scales are blended: scaling
// by 1 and 7 turns length 1 into sqrt(1 + 49) x 0.7071, about 5.
double agg2d::world_to_screen_length(double len) const {
    double x1 = 0, y1 = 0, x2 = len, y2 = len;
    transform_.transform(&x1, &y1);
    transform_.transform(&x2, &y2);
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) * 0.7071068286895752;
}

double agg2d::screen_to_world_length(double len) const {
    double x1 = 0, y1 = 0, x2 = len, y2 = len;
    transform_.inverse_transform(&x1, &y1);
    transform_.inverse_transform(&x2, &y2);
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) * 0.7071068286895752;
}

void agg2d::line_width(double w) {
    line_width_ = w;
    stroke_.width(w);
}

bool agg2d::set_line_cap(int cap) {
    // A refused code changes neither the field nor the stroker, so the two stay in step.
    if (cap < agg::butt_cap || cap > agg::round_cap) return false;
    line_cap_ = cap;
    stroke_.line_cap(agg::line_cap_e(cap));
    return true;
}

bool agg2d::set_line_join(int join) {
    if (join < agg::miter_join || join > agg::miter_join_round) return false;
    line_join_ = join;
    stroke_.line_join(agg::line_join_e(join));
    return true;
}

void agg2d::set_miter_limit(double limit) {
    stroke_.miter_limit(limit);
}

void agg2d::set_even_odd(bool even_odd) {
    even_odd_ = even_odd;
    rasterizer_.filling_rule(even_odd ? agg::fill_even_odd : agg::fill_non_zero);
}

bool agg2d::set_blend_mode(int mode) {
    if (mode < BLEND_CLEAR || mode > BLEND_ALPHA) return false;
    blend_mode_ = mode;
    // The compositing formats hold operations 0..27 only; BLEND_ALPHA leaves them as they are.
    if (mode != BLEND_ALPHA) {
        pixfmt_comp_.comp_op(unsigned(mode));
        pixfmt_comp_pre_.comp_op(unsigned(mode));
    }
    return true;
}

// Must run after either field changes, since the rasterizer keeps only the finished table.
void agg2d::update_gamma() {
    rasterizer_.gamma(canvas_gamma{master_alpha_, anti_alias_gamma_});
}

void agg2d::set_text_alignment(int align_x, int align_y) {
    text_align_x_ = align_x;
    text_align_y_ = align_y;
}

void agg2d::save_state(state& record) const {
    record.clip_x1 = clip_x1_;
    record.clip_y1 = clip_y1_;
    record.clip_x2 = clip_x2_;
    record.clip_y2 = clip_y2_;
    record.blend_mode = blend_mode_;
    record.master_alpha = master_alpha_;
    record.anti_alias_gamma = anti_alias_gamma_;
    record.line_cap = line_cap_;
    record.line_join = line_join_;
    record.fill = fill_;
    record.line = line_;
    record.text_angle = text_angle_;
    record.text_align_x = text_align_x_;
    record.text_align_y = text_align_y_;
    record.text_hints = text_hints_;
    record.font_height = font_height_;
    record.font_ascent = font_ascent_;
    record.font_descent = font_descent_;
    record.font_cache_kind = font_cache_kind_;
    record.line_width = line_width_;
    record.even_odd = even_odd_;
    record.transform = transform_;
    record.user_transform = user_transform_;
    record.viewport_transform = viewport_transform_;
    record.font_name = font_name_;
    record.font_bold = font_bold_;
    record.font_italic = font_italic_;
}

// Every value is copied back and given again to the part of the canvas that uses it: the
// renderers' and the rasterizer's clip, the compositing operation, the stroker, the filling
// rule, the gamma table and the selected font.
void agg2d::restore_state(const state& record) {
    // The saved codes were taken by the setters when they were set.
    clip_box(record.clip_x1, record.clip_y1, record.clip_x2, record.clip_y2);
    static_cast<void>(set_blend_mode(record.blend_mode));
    master_alpha_ = record.master_alpha;
    anti_alias_gamma_ = record.anti_alias_gamma;
    update_gamma();
    static_cast<void>(set_line_cap(record.line_cap));
    static_cast<void>(set_line_join(record.line_join));
    fill_ = record.fill;
    line_ = record.line;
    text_angle_ = record.text_angle;
    text_align_x_ = record.text_align_x;
    text_align_y_ = record.text_align_y;
    text_hints_ = record.text_hints;
    font_height_ = record.font_height;
    font_ascent_ = record.font_ascent;
    font_descent_ = record.font_descent;
    font_cache_kind_ = record.font_cache_kind;
    font_name_ = record.font_name;
    font_bold_ = record.font_bold;
    font_italic_ = record.font_italic;
    // Takes no arguments, so the font fields above must already hold the restored values.
    apply_font();
    line_width(record.line_width);
    set_even_odd(record.even_odd);
    // All three matrices are copied as saved instead of being recombined, which bypasses
    // update_transformations; the approximation scale therefore has to be refreshed separately
    // afterwards.
    transform_ = record.transform;
    user_transform_ = record.user_transform;
    viewport_transform_ = record.viewport_transform;
    update_approximation_scale();
}
