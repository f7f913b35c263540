// The vector canvas's current path: moves, lines, SVG arcs and curves with their relative forms,
// closed sub-paths (ellipses, rectangles, rounded rectangles), the shapes drawn from them and
// draw_path, which rasterizes the path filled, stroked or both.
#include "graphics/canvas/agg2d.h"

#include <agg_arc.h>
#include <agg_bezier_arc.h>
#include <agg_math.h>

#include <algorithm>
#include <cmath>

namespace {

// Stars with more rays than this draw nothing: their outline would be finer than any pixel
// while its storage grows with a number that callers pass through unchecked.
constexpr int max_star_rays = 1 << 16;

// An arc whose screen radius exceeds this is flattened as if it were this large, which keeps
// the vertex count of huge rounded corners bounded.
constexpr double max_flattened_radius = 1e5;

} // namespace

void agg2d::reset_path() {
    path_.remove_all();
}

void agg2d::move_to(double x, double y) {
    start_x_ = x;
    start_y_ = y;
    path_.move_to(x, y);
}

void agg2d::move_rel(double dx, double dy) {
    // Relative to the last stored vertex whatever its command: after a close that is the
    // closed sub-path's start, after a shape's close vertex the origin.
    double x = 0, y = 0;
    if (path_.total_vertices()) path_.last_vertex(&x, &y);
    move_to(x + dx, y + dy);
}

void agg2d::line_to(double x, double y) {
    path_.line_to(x, y);
}

void agg2d::line_rel(double dx, double dy) {
    path_.line_rel(dx, dy);
}

// The SVG arc rules as AGG's path_storage::arc_to applies them, except that radii too small
// for the end points are always scaled up: AGG draws a straight line instead once they are
// more than sqrt(10) times too small.
void agg2d::arc_to(bool large_arc, bool sweep, double rx, double ry, double angle, double x,
                   double y) {
    double x0 = 0, y0 = 0;
    if (!path_.total_vertices() || !agg::is_vertex(path_.last_vertex(&x0, &y0))) {
        move_to(x, y);
        return;
    }
    constexpr double epsilon = 1e-30;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx < epsilon || ry < epsilon) {
        line_to(x, y);
        return;
    }
    if (agg::calc_distance(x0, y0, x, y) < epsilon) return;
    agg::bezier_arc_svg arc(x0, y0, rx, ry, angle, large_arc, sweep, x, y);
    path_.join_path(arc);
}

void agg2d::arc_rel(bool large_arc, bool sweep, double rx, double ry, double angle, double dx,
                    double dy) {
    path_.rel_to_abs(&dx, &dy);
    arc_to(large_arc, sweep, rx, ry, angle, dx, dy);
}

void agg2d::quadratic_curve_to(double xc, double yc, double x, double y) {
    path_.curve3(xc, yc, x, y);
}

void agg2d::quadratic_curve_rel(double dxc, double dyc, double dx, double dy) {
    path_.curve3_rel(dxc, dyc, dx, dy);
}

void agg2d::cubic_curve_to(double xc1, double yc1, double xc2, double yc2, double x, double y) {
    path_.curve4(xc1, yc1, xc2, yc2, x, y);
}

void agg2d::cubic_curve_rel(double dxc1, double dyc1, double dxc2, double dyc2, double dx,
                            double dy) {
    path_.curve4_rel(dxc1, dyc1, dxc2, dyc2, dx, dy);
}

void agg2d::close_polygon() {
    if (agg::is_vertex(path_.vertices().last_command()))
        path_.vertices().add_vertex(start_x_, start_y_,
                                    agg::path_cmd_end_poly | agg::path_flags_close);
}

void agg2d::add_ellipse(direction_e direction, double cx, double cy, double rx, double ry) {
    agg::bezier_arc arc(cx, cy, rx, ry, 0, direction == CCW ? full_turn : -full_turn);
    path_.concat_path(arc);
    path_.close_polygon();
}

void agg2d::add_rectangle(double x1, double y1, double x2, double y2) {
    path_.move_to(x1, y1);
    path_.line_to(x2, y1);
    path_.line_to(x2, y2);
    path_.line_to(x1, y2);
    path_.close_polygon();
}

void agg2d::add_rounded_rect(double x1, double y1, double x2, double y2, double rx1, double ry1,
                             double rx2, double ry2, double rx3, double ry3, double rx4,
                             double ry4) {
    const double radii[8] = {rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4};
    append_rounded_rect(x1, y1, x2, y2, radii, 2 * world_to_screen_length(1));
}

// Corner 1 is (x1, y1), 2 (x2, y1), 3 (x2, y2), 4 (x1, y2) of the normalised rectangle, each a
// quarter ellipse with its radii (rx, ry pairs in that order). Negative radii count as 0; when
// the radii along a side add up to more than the side, all eight shrink by the same factor.
void agg2d::append_rounded_rect(double x1, double y1, double x2, double y2, const double* radii,
                                double approximation_scale) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    double r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = radii[i] > 0 ? radii[i] : 0;
    double w = x2 - x1, h = y2 - y1, k = 1;
    const double sums[4] = {r[0] + r[2], r[4] + r[6], r[1] + r[7], r[3] + r[5]};
    const double sides[4] = {w, w, h, h};
    for (int i = 0; i < 4; ++i)
        if (sums[i] != 0) k = std::min(k, sides[i] / sums[i]);
    if (k < 1)
        for (double& v : r)
            v *= k;

    const double pi = agg::pi;
    struct corner {
        double cx, cy, rx, ry, a1, a2;
    };
    const corner corners[4] = {
        {x1 + r[0], y1 + r[1], r[0], r[1], pi, pi + pi * 0.5},
        {x2 - r[2], y1 + r[3], r[2], r[3], pi + pi * 0.5, 0.0},
        {x2 - r[4], y2 - r[5], r[4], r[5], 0.0, pi * 0.5},
        {x1 + r[6], y2 - r[7], r[6], r[7], pi * 0.5, pi},
    };
    bool first = true;
    for (const corner& c : corners) {
        double scale = approximation_scale;
        double ra = (c.rx + c.ry) / 2 * scale;
        if (ra > max_flattened_radius) scale *= max_flattened_radius / ra;
        agg::arc a;
        a.approximation_scale(scale);
        a.init(c.cx, c.cy, c.rx, c.ry, c.a1, c.a2);
        a.rewind(0);
        double x, y;
        unsigned cmd;
        while (!agg::is_stop(cmd = a.vertex(&x, &y))) {
            path_.vertices().add_vertex(x, y,
                                        first ? agg::path_cmd_move_to : agg::path_cmd_line_to);
            first = false;
        }
    }
    path_.vertices().add_vertex(
        0, 0, agg::path_cmd_end_poly | agg::path_flags_close | agg::path_flags_ccw);
}

void agg2d::rounded_rect_path(double x1, double y1, double x2, double y2, const double* radii,
                              double approximation_scale) {
    path_.remove_all();
    append_rounded_rect(x1, y1, x2, y2, radii, approximation_scale);
}

namespace {
const double screen_limit = double(1 << 22);
} // namespace

bool agg2d::path_is_finite() const {
    const double m[6] = {transform_.sx, transform_.shy, transform_.shx,
                         transform_.sy, transform_.tx,  transform_.ty};
    for (double v : m)
        if (!std::isfinite(v)) return false;
    unsigned n = path_.total_vertices();
    // The curve flattener splits a curve until its pieces lie within a fraction of a pixel: a
    // curve reaching millions of pixels on the screen would be split into billions of pieces.
    // Straight edges of any length are clipped by the rasterizer.
    bool curved = false;
    double reach = 0;
    for (unsigned i = 0; i < n; ++i) {
        double x, y;
        unsigned command = path_.vertex(i, &x, &y);
        if (!agg::is_vertex(command)) continue;
        if (!(std::isfinite(x) && std::isfinite(y))) return false;
        curved = curved || agg::is_curve(command);
        transform_.transform(&x, &y);
        reach = std::max(reach, std::max(std::fabs(x), std::fabs(y)));
    }
    return !curved || reach <= screen_limit;
}

// Non-finite coordinates, transforms or line widths, curved paths and strokes reaching millions
// of pixels on the screen, draw nothing (a stroke's round joins are flattened the same way).
void agg2d::draw_path(int mode) {
    if (!path_is_finite()) return;
    bool fill = mode == FILL_ONLY || mode == STROKE_AND_FILL;
    bool stroke = mode == STROKE_ONLY || mode == STROKE_AND_FILL;
    if (fill && fill_.kind() != PAINT_NONE) {
        rasterizer_.reset();
        rasterizer_.add_path(path_transform_);
        render_path(FILL_PAINT);
    }
    if (stroke && line_.kind() != PAINT_NONE && line_width_ > 0 &&
        world_to_screen_length(line_width_) <= screen_limit) {
        rasterizer_.reset();
        rasterizer_.add_path(stroke_transform_);
        render_path(LINE_PAINT);
    }
    if (mode == FILL_BY_LINE_COLOR && line_.kind() != PAINT_NONE) {
        rasterizer_.reset();
        rasterizer_.add_path(path_transform_);
        render_path(LINE_PAINT);
    }
}

void agg2d::line(double x1, double y1, double x2, double y2) {
    path_.remove_all();
    move_to(x1, y1);
    line_to(x2, y2);
    draw_path(STROKE_ONLY);
}

void agg2d::triangle(double x1, double y1, double x2, double y2, double x3, double y3) {
    path_.remove_all();
    move_to(x1, y1);
    line_to(x2, y2);
    line_to(x3, y3);
    close_polygon();
    draw_path(STROKE_AND_FILL);
}

void agg2d::rectangle(double x1, double y1, double x2, double y2) {
    path_.remove_all();
    move_to(x1, y1);
    line_to(x2, y1);
    line_to(x2, y2);
    line_to(x1, y2);
    close_polygon();
    draw_path(STROKE_AND_FILL);
}

void agg2d::rounded_rect(double x1, double y1, double x2, double y2, double r) {
    const double radii[8] = {r, r, r, r, r, r, r, r};
    rounded_rect_path(x1, y1, x2, y2, radii, 2 * world_to_screen_length(1));
    draw_path(STROKE_AND_FILL);
}

void agg2d::rounded_rect_xy(double x1, double y1, double x2, double y2, double rx, double ry) {
    const double radii[8] = {rx, ry, rx, ry, rx, ry, rx, ry};
    rounded_rect_path(x1, y1, x2, y2, radii, 1);
    draw_path(STROKE_AND_FILL);
}

void agg2d::rounded_rect_4(double x1, double y1, double x2, double y2, double rx_bottom,
                           double ry_bottom, double rx_top, double ry_top) {
    const double radii[8] = {rx_bottom, ry_bottom, rx_bottom, ry_bottom,
                             rx_top,    ry_top,    rx_top,    ry_top};
    rounded_rect_path(x1, y1, x2, y2, radii, 2 * world_to_screen_length(1));
    draw_path(STROKE_AND_FILL);
}

void agg2d::rounded_rect_8(double x1, double y1, double x2, double y2, double rx1, double ry1,
                           double rx2, double ry2, double rx3, double ry3, double rx4, double ry4) {
    const double radii[8] = {rx1, ry1, rx2, ry2, rx3, ry3, rx4, ry4};
    rounded_rect_path(x1, y1, x2, y2, radii, 2 * world_to_screen_length(1));
    draw_path(STROKE_AND_FILL);
}

void agg2d::ellipse(double cx, double cy, double rx, double ry) {
    path_.remove_all();
    agg::bezier_arc arc(cx, cy, rx, ry, 0, full_turn);
    path_.concat_path(arc);
    path_.close_polygon();
    draw_path(STROKE_AND_FILL);
}

void agg2d::arc(double cx, double cy, double rx, double ry, double start, double sweep) {
    path_.remove_all();
    agg::bezier_arc arc(cx, cy, rx, ry, start, sweep);
    path_.concat_path(arc);
    draw_path(STROKE_ONLY);
}

void agg2d::star(int rays, double cx, double cy, double r1, double r2, double start) {
    path_.remove_all();
    if (rays <= 0 || rays > max_star_rays) return;
    double da = pi / rays;
    double a = start;
    for (int i = 0; i < rays; ++i) {
        double x = cx + std::cos(a) * r2, y = cy + std::sin(a) * r2;
        if (i == 0)
            move_to(x, y);
        else
            line_to(x, y);
        a += da;
        line_to(cx + std::cos(a) * r1, cy + std::sin(a) * r1);
        a += da;
    }
    close_polygon();
    draw_path(STROKE_AND_FILL);
}

void agg2d::polygon(const double* xy, int count) {
    path_.remove_all();
    if (!xy || count <= 0) return;
    move_to(xy[0], xy[1]);
    for (int i = 1; i < count; ++i)
        line_to(xy[2 * i], xy[2 * i + 1]);
    close_polygon();
    draw_path(STROKE_AND_FILL);
}

void agg2d::polyline(const double* xy, int count, closure_e closure) {
    path_.remove_all();
    if (!xy || count <= 0) return;
    move_to(xy[0], xy[1]);
    for (int i = 1; i < count; ++i)
        line_to(xy[2 * i], xy[2 * i + 1]);
    if (closure == CLOSED) close_polygon();
    draw_path(STROKE_ONLY);
}
