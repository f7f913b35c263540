// Borders with rounded corners, drawn anti-aliased into the background pass's offscreen image:
// the background cut to its rounded shape, the ring in one colour or in side colours with
// corner gradients and mitred square corners; and the point test of the rounded border box.
#include "layout/paint/html_box_painting.h"

#include "dom/view_services.h"
#include "graphics/canvas/agg2d.h"
#include "graphics/gool_dib.h"
#include "graphics/system_colors.h"

#include <agg_rounded_rect.h>

#include <algorithm>

namespace html {

namespace {

// pi / 2 as the canvas's single-precision angles hold it, and the angles made from it.
constexpr double quarter_turn = 1.5707963705062866;
constexpr double three_quarters = 4.71238911151886;

// A rectangle of the offscreen image's pixels whose right and bottom edges are exclusive.
struct span_rect {
    double left, top, right, bottom;
};

span_rect exclusive(gool::surface& s, const gool::rect& r) {
    gool::rect d = s.lp_to_dp_rect(r);
    return {double(d.left), double(d.top), double(d.right) + 1, double(d.bottom) + 1};
}

agg2d::color canvas_color(uint32_t c) {
    return agg2d::color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255 - (c >> 24));
}

// g(v) = v + 0.5 for v != 0: a radius of the inner edge or of the cut, reaching the pixels'
// centres.
double half_out(double v) {
    return v != 0 ? v + 0.5 : 0;
}

void add_rounded(agg2d& canvas, const span_rect& r, const double (&radii)[8]) {
    canvas.add_rounded_rect(r.left, r.top, r.right, r.bottom, radii[0], radii[1], radii[2],
                            radii[3], radii[4], radii[5], radii[6], radii[7]);
}

// An inclusive band of the side polygons' table.
struct band {
    int left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};

band intersect(const band& a, const band& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Fills one closed polygon of the points in the colour.
void fill_polygon(agg2d& canvas, const double* xy, int points, uint32_t color) {
    canvas.reset_path();
    canvas.move_to(xy[0], xy[1]);
    for (int i = 1; i < points; ++i)
        canvas.line_to(xy[2 * i], xy[2 * i + 1]);
    canvas.close_polygon();
    canvas.fill_color(canvas_color(color));
    canvas.draw_path(agg2d::FILL_ONLY);
}

// The ring between the rounded border box (outer radii) and the rounded padding box (inner
// radii reaching the pixels' centres), which the even-odd rule fills.
struct ring_shape {
    span_rect border_box, padding_box;
    double outer[8];
    double inner_cut[8];

    void add_to(agg2d& canvas) const {
        canvas.reset_path();
        add_rounded(canvas, border_box, outer);
        add_rounded(canvas, padding_box, inner_cut);
    }
};

// Clears the border box outside the background's rounded shape, so the surface shows
// through: the padding box with the inner radii for an unset clip, the background area with
// them for padding-box, else the area with the outer radii less the background offsets.
void clear_outside_background(agg2d& canvas, const rect_style& r, const span_rect& a,
                              const span_rect& pb, const span_rect& bb,
                              const gool::sides<int32_t>& offsets, const double (&inner)[8],
                              const double (&outer)[8]) {
    double cut[8];
    span_rect shape = r.background.clip == UNDEFINED_INT ? pb : a;
    if (r.background.clip == UNDEFINED_INT || r.background.clip == 1) {
        for (int i = 0; i < 8; ++i)
            cut[i] = inner[i];
    } else {
        // x values take the offset of the corner's vertical side, y values of its horizontal
        // side.
        const int32_t x_offsets[4] = {offsets.left, offsets.right, offsets.right, offsets.left};
        const int32_t y_offsets[4] = {offsets.top, offsets.top, offsets.bottom, offsets.bottom};
        for (int i = 0; i < 4; ++i) {
            cut[2 * i] = half_out(outer[2 * i] - x_offsets[i] + 1);
            cut[2 * i + 1] = half_out(outer[2 * i + 1] - y_offsets[i] + 1);
        }
    }
    (void)canvas.set_blend_mode(agg2d::BLEND_CLEAR);
    canvas.fill_color_rgba(0, 0, 0, 255);
    canvas.reset_path();
    canvas.add_rectangle(bb.left, bb.top, bb.right, bb.bottom);
    add_rounded(canvas, shape, cut);
    canvas.draw_path(agg2d::FILL_ONLY);
}

// Each side's colour: its border colour (the text colour when unset), fully transparent for a
// side without a border style.
void side_colors(const html::style& s, uint32_t (&colors)[4]) {
    const rect_style& r = s.rect;
    for (int side = 0; side < 4; ++side) {
        int32_t style = r.border_style[side];
        colors[side] = style == UNDEFINED_INT || style == border_none
                           ? gool::no_color_second
                           : side_color(r.border_color[side], s.chars.color);
    }
}

// The ring's corners filled with angular gradients from the colour of their horizontal side
// to that of their vertical side, each clipped to the corner's box; corners with a zero
// radius are left to the sides.
void fill_corner_gradients(agg2d& canvas, const ring_shape& ring, const gool::size* c,
                           const double (&mx)[4], const double (&my)[4],
                           const uint32_t (&colors)[4]) {
    const span_rect& bb = ring.border_box;
    const uint32_t left = colors[side_left], top = colors[side_top];
    const uint32_t right = colors[side_right], bottom = colors[side_bottom];
    struct corner_paint {
        double x1, y1, x2, y2, cx, cy, start;
        uint32_t from, to;
    };
    const corner_paint corners[4] = {
        {bb.left, bb.top, bb.left + mx[0] + 1, bb.top + my[0] + 1, bb.left + mx[0], bb.top + my[0],
         -quarter_turn, top, left},
        {bb.right - mx[1], bb.top, bb.right + 1, bb.top + my[1] + 1, bb.right - mx[1],
         bb.top + my[1], three_quarters, top, right},
        {bb.right - mx[2], bb.bottom - my[2], bb.right + 1, bb.bottom + 1, bb.right - mx[2],
         bb.bottom - my[2], quarter_turn, bottom, right},
        {bb.left, bb.bottom - my[3], bb.left + mx[3] + 1, bb.bottom + 1, bb.left + mx[3],
         bb.bottom - my[3], quarter_turn, bottom, left},
    };
    for (int i = 0; i < 4; ++i) {
        if (c[i].width == 0 || c[i].height == 0) continue;
        const corner_paint& k = corners[i];
        canvas.clip_box(k.x1, k.y1, k.x2, k.y2);
        canvas.angle_gradient(canvas_color(k.from), canvas_color(k.to), k.cx, k.cy, k.start,
                              quarter_turn);
        ring.add_to(canvas);
        canvas.draw_path(agg2d::FILL_ONLY);
    }
    canvas.reset_clip();
}

struct vertex {
    double x, y;
};

// A side's polygon: two vertices along the box's edge, then at each of its two corners the
// two vertices of the corner's square when the corner is mitred, else one on the band's
// inner edge; filled in the side's colour when drawn.
struct side_outline {
    bool drawn;
    vertex edge[2];
    struct corner_end {
        int corner;
        vertex mitre[2];
        vertex plain;
    } ends[2];
    uint32_t color;
};

void fill_side(agg2d& canvas, const side_outline& side, const band (&square)[4]) {
    if (!side.drawn) return;
    double xy[12];
    int n = 0;
    auto add = [&](const vertex& p) {
        xy[2 * n] = p.x;
        xy[2 * n + 1] = p.y;
        ++n;
    };
    add(side.edge[0]);
    add(side.edge[1]);
    for (const side_outline::corner_end& end : side.ends) {
        if (square[end.corner].empty()) {
            add(end.plain);
            continue;
        }
        add(end.mitre[0]);
        add(end.mitre[1]);
    }
    fill_polygon(canvas, xy, n, side.color);
}

// The four sides as polygons between the corners, in the offscreen image's pixels: each
// side's band runs between its corners' boxes (to the box's end at a corner without a
// radius), and a corner whose two bands meet is mitred along their square.
void fill_side_polygons(agg2d& canvas, const span_rect& box, const gool::size* c,
                        const gool::sides<int32_t>& widths, const double (&mx)[4],
                        const double (&my)[4], const uint32_t (&colors)[4]) {
    const int32_t L = widths.left, T = widths.top, R = widths.right, B = widths.bottom;
    const int bl = int(box.left), bt = int(box.top), br = int(box.right), bo = int(box.bottom);
    const int mxi[4] = {int(mx[0]), int(mx[1]), int(mx[2]), int(mx[3])};
    const int myi[4] = {int(my[0]), int(my[1]), int(my[2]), int(my[3])};
    const int left_top = c[0].height ? bt + myi[0] : bt;
    const int left_bottom = c[3].height ? bo - myi[3] : bo + 1;
    const int top_left = c[0].width ? bl + mxi[0] : bl;
    const int top_right = c[1].width ? br - mxi[1] : br + 1;
    const int right_top = c[1].height ? bt + myi[1] : bt;
    const int right_bottom = c[2].height ? bo - myi[2] : bo + 1;
    const int bottom_left = c[3].width ? bl + mxi[3] : bl;
    const int bottom_right = c[2].width ? br - mxi[2] : br + 1;
    const band left_band{bl, left_top, bl + L - 1, left_bottom - 1};
    const band top_band{top_left, bt, top_right - 1, bt + T - 1};
    const band right_band{br - R, right_top, br, right_bottom - 1};
    const band bottom_band{bottom_left, bo - B, bottom_right - 1, bo};
    const band square[4] = {intersect(left_band, top_band), intersect(top_band, right_band),
                            intersect(right_band, bottom_band), intersect(bottom_band, left_band)};
    const band& tl = square[corner_top_left];
    const band& tr = square[corner_top_right];
    const band& brs = square[corner_bottom_right];
    const band& bls = square[corner_bottom_left];
    auto at = [](int x, int y) { return vertex{double(x), double(y)}; };
    const side_outline sides[4] = {
        {L >= 1 && left_top < left_bottom,
         {at(bl, left_bottom), at(bl, left_top)},
         {{corner_top_left,
           {at(tl.left + 1, tl.top), at(tl.right + 1, tl.bottom + 1)},
           at(bl + L, left_top)},
          {corner_bottom_left,
           {at(bls.right + 1, bls.top), at(bls.left + 1, bls.bottom + 1)},
           at(bl + L, left_bottom)}},
         colors[side_left]},
        {T >= 1 && top_left < top_right,
         {at(top_left, bt), at(top_right, bt)},
         {{corner_top_right,
           {at(tr.right + 1, tr.top), at(tr.left, tr.bottom + 1)},
           at(top_right, bt + T)},
          {corner_top_left,
           {at(tl.right + 1, tl.bottom + 1), at(tl.left, tl.top)},
           at(top_left, bt + T)}},
         colors[side_top]},
        {right_top < right_bottom,
         {at(br + 1, right_top), at(br + 1, right_bottom)},
         {{corner_bottom_right,
           {at(brs.right + 1, brs.bottom + 1), at(brs.left, brs.top)},
           at(br - R, right_bottom)},
          {corner_top_right,
           {at(tr.left, tr.bottom + 1), at(tr.right + 1, tr.top)},
           at(br - R, right_top)}},
         colors[side_right]},
        {bottom_left < bottom_right,
         {at(bottom_right, bo + 1), at(bottom_left, bo + 1)},
         {{corner_bottom_left,
           {at(bls.left, bls.bottom + 1), at(bls.right + 1, bls.top)},
           at(bottom_left, bo - B)},
          {corner_bottom_right,
           {at(brs.left, brs.top), at(brs.right + 1, brs.bottom + 1)},
           at(bottom_right, bo - B)}},
         colors[side_bottom]},
    };
    for (const side_outline& side : sides)
        fill_side(canvas, side, square);
}

// Attaches the canvas to the image's pixels with the painter's gamma, no stroke and the
// even-odd rule, and turns the fourth bytes into alpha for it.
void attach_canvas(agg2d& canvas, gool::dib32& picture) {
    gool::size extent = picture.size();
    canvas.attach(picture.bits, unsigned(extent.width), unsigned(extent.height),
                  picture.signed_stride());
    canvas.set_anti_alias_gamma(1.4);
    canvas.update_gamma();
    canvas.no_line();
    canvas.set_even_odd(true);
    gool::invert_alpha_byte(picture);
    picture.canvas_form = true;
}

} // namespace

void block::draw_rounded_borders(view* v, gool::surface& offscreen, gool::dib32& picture,
                                 const gool::rect& area, const gool::rect& padding_box,
                                 const gool::rect& border_box, const gool::sides<int32_t>& offsets,
                                 const corner_radii& radii, bool painted) {
    tool::handle<html::style> s = get_style(v);
    span_rect a = exclusive(offscreen, area);
    ring_shape ring{exclusive(offscreen, border_box), exclusive(offscreen, padding_box), {}, {}};
    const int32_t L = borders.left, T = borders.top, R = borders.right, B = borders.bottom;
    const gool::size* c = radii.corners;

    // The inner edge's radii, per corner: the outer ones less the widths of the two sides.
    const double inner[8] = {
        double(std::max(0, c[0].width - L)), double(std::max(0, c[0].height - T)),
        double(std::max(0, c[1].width - R)), double(std::max(0, c[1].height - T)),
        double(std::max(0, c[2].width - R)), double(std::max(0, c[2].height - B)),
        double(std::max(0, c[3].width - L)), double(std::max(0, c[3].height - B)),
    };
    for (int i = 0; i < 4; ++i) {
        ring.outer[2 * i] = double(c[i].width);
        ring.outer[2 * i + 1] = double(c[i].height);
    }
    for (int i = 0; i < 8; ++i)
        ring.inner_cut[i] = half_out(inner[i]);

    agg2d canvas;
    attach_canvas(canvas, picture);
    if (painted)
        clear_outside_background(canvas, s->rect, a, ring.padding_box, ring.border_box, offsets,
                                 inner, ring.outer);

    if (L != 0 || T != 0 || R != 0 || B != 0) {
        (void)canvas.set_blend_mode(agg2d::BLEND_ALPHA);
        uint32_t colors[4];
        side_colors(*s, colors);
        if (colors[0] == colors[1] && colors[1] == colors[2] && colors[2] == colors[3]) {
            ring.add_to(canvas);
            canvas.fill_color(canvas_color(colors[0]));
            canvas.draw_path(agg2d::FILL_ONLY);
        } else {
            // Each corner's box reaches the larger of its radius and its side's width.
            const int32_t widths_x[4] = {L, R, R, L}, widths_y[4] = {T, T, B, B};
            double mx[4], my[4];
            for (int i = 0; i < 4; ++i) {
                mx[i] = std::max(c[i].width, widths_x[i]);
                my[i] = std::max(c[i].height, widths_y[i]);
            }
            fill_corner_gradients(canvas, ring, c, mx, my, colors);
            fill_side_polygons(canvas, ring.border_box, c, borders, mx, my, colors);
        }
    }

    gool::invert_alpha_byte(picture);
    picture.canvas_form = false;
}

namespace {

// A scanline that only asks whether one column of its row is covered.
struct column_probe {
    int x;
    int row = 0;
    unsigned spans = 0;
    bool covered = false;

    void reset_spans() {
        spans = 0;
        covered = false;
    }
    void add_cell(int cx, unsigned) {
        ++spans;
        if (cx == x) covered = true;
    }
    void add_span(int cx, unsigned length, unsigned) {
        ++spans;
        if (x >= cx && int64_t(x) < int64_t(cx) + length) covered = true;
    }
    void finalize(int y) { row = y; }
    unsigned num_spans() const { return spans; }
};

} // namespace

bool block::point_in_rounded_box(const gool::point& p) {
    tool::handle<html::style> s = get_style(get_view());
    gool::rect b = border_box(get_view());
    if (p.x < b.left || p.x > b.right || p.y < b.top || p.y > b.bottom) return false;
    corner_radii radii;
    (void)box_corner_radii(*s, gool::size(b.width(), b.height()), radii);
    // The rasterizer's cell arithmetic shifts coordinates left, which is undefined for
    // negative values: the box is moved so that it and its clip lie at positive coordinates.
    const double dx = 2.0 - double(b.left), dy = 2.0 - double(b.top);
    const int px = int(int64_t(p.x) - b.left) + 2, py = int(int64_t(p.y) - b.top) + 2;
    // The outline runs along the outer edges of the box's pixels, so that every pixel of a
    // square stretch of the box counts as inside.
    agg::rounded_rect outline(double(b.left) + dx, double(b.top) + dy, double(b.right) + 1 + dx,
                              double(b.bottom) + 1 + dy, 0);
    const gool::size* c = radii.corners;
    outline.radius(c[0].width, c[0].height, c[1].width, c[1].height, c[2].width, c[2].height,
                   c[3].width, c[3].height);
    agg2d_raster::rasterizer rasterizer;
    // Only the point's row is rasterized.
    rasterizer.clip_box(1.0, double(py), double(b.right) + 2 + dx, double(py) + 1);
    rasterizer.add_path(outline);
    if (!rasterizer.rewind_scanlines()) return false;
    if (py < rasterizer.min_y() || py > rasterizer.max_y()) return false;
    column_probe probe{px};
    while (rasterizer.sweep_scanline(probe)) {
        if (probe.row == py) return probe.covered;
        if (probe.row > py) return false;
    }
    return false;
}

} // namespace html
