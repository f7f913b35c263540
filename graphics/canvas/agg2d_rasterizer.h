// The canvas's anti-aliased scanline rasterizer: AGG's cell engine and its line clipper in
// doubles, behind a front end that sums coverage in 64-bit arithmetic. AGG's own front end
// shifts negative coverage left, which is undefined in C++17, and its sums overflow an int when
// many sub-paths overlap one pixel; the results are otherwise the same.
#pragma once

#include <agg_basics.h>
#include <agg_rasterizer_cells_aa.h>
// Declares AGG's cell type beside a rasterizer template that the canvas does not use.
#include <agg_rasterizer_scanline_aa_nogamma.h>
#include <agg_rasterizer_sl_clip.h>

#include <cstdint>

namespace agg2d_raster {

class rasterizer {
public:
    using clip_type = agg::rasterizer_sl_clip_dbl;
    using conv_type = clip_type::conv_type;
    using coord_type = clip_type::coord_type;

    enum aa_scale_e : int {
        aa_shift = 8,
        aa_scale = 1 << aa_shift,
        aa_mask = aa_scale - 1,
        aa_scale2 = aa_scale * 2,
        aa_mask2 = aa_scale2 - 1,
    };

    rasterizer() {
        for (int i = 0; i < aa_scale; ++i)
            gamma_[i] = agg::int8u(i);
    }
    rasterizer(const rasterizer&) = delete;
    rasterizer& operator=(const rasterizer&) = delete;

    // Forgets the outline; the clip, the filling rule and the gamma table stay.
    void reset() {
        outline_.reset();
        status_ = status_initial;
    }
    void reset_clipping() {
        reset();
        clipper_.reset_clipping();
    }
    // Edges are clipped to the box (screen pixels) before they reach the cells.
    void clip_box(double x1, double y1, double x2, double y2) {
        reset();
        clipper_.clip_box(conv_type::upscale(x1), conv_type::upscale(y1), conv_type::upscale(x2),
                          conv_type::upscale(y2));
    }
    void filling_rule(agg::filling_rule_e rule) { filling_rule_ = rule; }
    agg::filling_rule_e filling_rule() const { return filling_rule_; }

    // Entry i of the coverage table is round(f(i / 255) x 255).
    template <class GammaF>
    void gamma(const GammaF& f) {
        for (int i = 0; i < aa_scale; ++i)
            gamma_[i] = agg::int8u(agg::uround(f(double(i) / aa_mask) * aa_mask));
    }
    unsigned apply_gamma(unsigned cover) const { return gamma_[cover & aa_mask]; }

    // Move vertices start sub-paths (closing the open one), other vertices add edges, end-of-
    // polygon commands with the close flag close the sub-path.
    template <class VertexSource>
    void add_path(VertexSource& vs, unsigned path_id = 0) {
        double x, y;
        unsigned cmd;
        vs.rewind(path_id);
        if (outline_.sorted()) reset();
        while (!agg::is_stop(cmd = vs.vertex(&x, &y)))
            add_vertex(x, y, cmd);
    }
    void add_vertex(double x, double y, unsigned cmd) {
        if (agg::is_move_to(cmd))
            move_to(x, y);
        else if (agg::is_vertex(cmd))
            line_to(x, y);
        else if (agg::is_close(cmd))
            close_polygon();
    }
    void move_to(double x, double y) {
        if (outline_.sorted()) reset();
        close_polygon();
        start_x_ = conv_type::upscale(x);
        start_y_ = conv_type::upscale(y);
        clipper_.move_to(start_x_, start_y_);
        status_ = status_move_to;
    }
    void line_to(double x, double y) {
        clipper_.line_to(outline_, conv_type::upscale(x), conv_type::upscale(y));
        status_ = status_line_to;
    }
    void close_polygon() {
        if (status_ != status_line_to) return;
        clipper_.line_to(outline_, start_x_, start_y_);
        status_ = status_closed;
    }

    int min_x() const { return outline_.min_x(); }
    int min_y() const { return outline_.min_y(); }
    int max_x() const { return outline_.max_x(); }
    int max_y() const { return outline_.max_y(); }

    // Sorts the cells; false when the outline covers nothing.
    bool rewind_scanlines() {
        close_polygon();
        outline_.sort_cells();
        if (outline_.total_cells() == 0) return false;
        scan_y_ = outline_.min_y();
        return true;
    }

    // Fills the scanline with the next row that has covered pixels; false after the last.
    template <class Scanline>
    bool sweep_scanline(Scanline& sl) {
        for (;;) {
            if (scan_y_ > outline_.max_y()) return false;
            sl.reset_spans();
            unsigned num_cells = outline_.scanline_num_cells(unsigned(scan_y_));
            const agg::cell_aa* const* cells = outline_.scanline_cells(unsigned(scan_y_));
            int64_t cover = 0;
            while (num_cells) {
                const agg::cell_aa* cell = *cells;
                int x = cell->x;
                int64_t area = cell->area;
                cover += cell->cover;
                // Cells of the same column add up.
                while (--num_cells) {
                    cell = *++cells;
                    if (cell->x != x) break;
                    area += cell->area;
                    cover += cell->cover;
                }
                if (area) {
                    unsigned alpha = calculate_alpha(cover * cover_to_area - area);
                    if (alpha) sl.add_cell(x, alpha);
                    ++x;
                }
                // The pixels between this cell and the next are covered by the whole cover.
                if (num_cells && cell->x > x) {
                    unsigned alpha = calculate_alpha(cover * cover_to_area);
                    if (alpha) sl.add_span(x, unsigned(cell->x - x), alpha);
                }
            }
            if (sl.num_spans()) break;
            ++scan_y_;
        }
        sl.finalize(scan_y_);
        ++scan_y_;
        return true;
    }

    // The coverage of a cell's doubled area, through the filling rule and the gamma table.
    unsigned calculate_alpha(int64_t area) const {
        int64_t cover = area >> (agg::poly_subpixel_shift * 2 + 1 - aa_shift);
        if (cover < 0) cover = -cover;
        if (filling_rule_ == agg::fill_even_odd) {
            cover &= aa_mask2;
            if (cover > aa_scale) cover = aa_scale2 - cover;
        }
        if (cover > aa_mask) cover = aa_mask;
        return gamma_[cover];
    }

private:
    enum status_e { status_initial, status_move_to, status_line_to, status_closed };
    // A cell's cover counts subpixel rows; its area is in doubled subpixel squares.
    static constexpr int64_t cover_to_area = int64_t(agg::poly_subpixel_scale) * 2;

    agg::rasterizer_cells_aa<agg::cell_aa> outline_;
    clip_type clipper_;
    agg::int8u gamma_[aa_scale];
    agg::filling_rule_e filling_rule_ = agg::fill_non_zero;
    coord_type start_x_ = 0;
    coord_type start_y_ = 0;
    status_e status_ = status_initial;
    int scan_y_ = 0;
};

} // namespace agg2d_raster
