// Pens and brushes, and the figures drawn with them: pattern blits, rectangles, rounded
// rectangles, ellipses, lines and single pixels. Curved figures are rasterised by AGG aliased,
// a pixel belonging to a figure when at least half of it is covered, as GDI's figures look.
#include "platform/gdi32/gdi32_objects.h"

#include "platform/gdi32/agg_polygons.h"

#include "platform/kernel32/kernel32.h"

#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace gdi;

namespace {

// Pattern brushes from device bitmaps and packed DIBs are refused past this many cells.
constexpr int64_t max_pattern_cells = int64_t(1) << 22;

// The shared last step of the brush creators below: ownership of the filled-in brush passes to the
// object table, and the caller gets only the handle.
HBRUSH add_brush(std::shared_ptr<brush_object> brush) {
    return static_cast<HBRUSH>(add_object(std::move(brush)));
}

// Resolves the handle for the drawing calls below and records ERROR_INVALID_HANDLE when it fails,
// so a caller only has to return its own failure value. The caller should hold the returned
// pointer until it has finished drawing: that reference keeps the device context alive throughout
// the call.
std::shared_ptr<dc_object> dc_of(HDC hdc) {
    std::shared_ptr<dc_object> dc = find_dc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The dash lengths of the styled one-pixel pens, on and off in turn.
struct dash_pattern {
    // Points into the static tables of dashes_of and owns nothing; null when count is 0.
    const int* lengths;
    int count;
};

// Even entries of each table are drawn and odd ones are gaps, so each table needs an even count
// for the cycle to start again with a drawn dash. The tables are static because dash_pattern
// carries only a pointer to them. Solid, null and inside-frame styles get count 0, which
// pen_walker takes as an unbroken line.
dash_pattern dashes_of(UINT style) {
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dash_dot[] = {9, 6, 3, 6};
    static const int dash_dot_dot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return {dash, 2};
    case PS_DOT:
        return {dot, 2};
    case PS_DASHDOT:
        return {dash_dot, 4};
    case PS_DASHDOTDOT:
        return {dash_dot_dot, 6};
    default:
        return {nullptr, 0};
    }
}

// Writes the pixels of a one-pixel pen in order, stepping through its dashes; gaps take the
// background colour while the background mode is OPAQUE.
class pen_walker {
public:
    // Target, clip rectangle and both colours are fetched once here, so a walker is meant for a
    // single figure: later changes to the device context's colours or background mode do not reach
    // it.
    pen_walker(const dc_object& dc, const pen_object& pen)
        : target_(target_of(dc)), visible_(visible_rect(dc)), dashes_(dashes_of(pen.style)),
          on_(pixel_of(pen.color)), off_(pixel_of(dc.state.bk_color)),
          opaque_(dc.state.bk_mode == OPAQUE) {}

    // The dash position moves on with each call, before the gap and clipping tests, so pixels that
    // are skipped or fall outside the visible area still use up dash length and the pattern does
    // not shift with the clip. With PS_DASH, calls 1 to 18 are on, 19 to 24 are off, and call 25
    // is on again.
    void put(int x, int y) {
        bool on = true;
        if (dashes_.count) {
            on = (part_ & 1) == 0;
            if (++done_ >= dashes_.lengths[part_]) {
                done_ = 0;
                part_ = (part_ + 1) % dashes_.count;
            }
        }
        // In a gap with a transparent background the surface keeps what it had.
        if (!on && !opaque_) return;
        // The bounds test must come before target_.at, since callers pass coordinates that may lie
        // far outside the surface.
        if (target_.empty() || x < visible_.left || x >= visible_.right || y < visible_.top ||
            y >= visible_.bottom)
            return;
        store_pixel(target_.at(x, y), target_.bytes, on ? on_ : off_);
    }

private:
    raster target_;
    RECT visible_;
    dash_pattern dashes_;
    uint32_t on_, off_;
    bool opaque_;
    // Index of the current dash entry, and below it the number of pixels already spent in that
    // entry. Both start at zero, so a figure begins with a full dash.
    int part_ = 0;
    int done_ = 0;
};

// Tests the pen's own width, before any mapping. Only pens of width 0 or 1 are dashed around
// rectangles and rounded figures; wider ones with these styles get a solid outline.
bool is_styled(const pen_object& pen) {
    return pen.width <= 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT;
}

// The pen's width in device pixels: a geometric width scales with the mapping, width 0 is one
// pixel whatever the mapping.
int pen_width(const dc_object& dc, const pen_object& pen) {
    if (pen.width < 1) return 1;
    // Measured in 64 bits and clamped to 1 .. 65535 before narrowing, so the outline never
    // vanishes under a shrinking mapping and the result fits an int.
    int64_t w = device_length(dc, pen.width);
    return w < 1 ? 1 : w > 0xFFFF ? 0xFFFF : int(w);
}

// The outer edge (right and bottom excluded) of a figure drawn with the pen around the device
// rectangle r: a pen of width w is centred on the figure's one-pixel outline, PS_INSIDEFRAME
// keeps it inside r.
RECT outer_edge(const dc_object& dc, const RECT& r, const pen_object& pen) {
    int w = pen_width(dc, pen);
    if (w == 1 || pen.style == PS_INSIDEFRAME) return r;
    // For w = 3, out is 1, so the left edge covers columns left - 1 to left + 1, centred on column
    // left. An even width cannot be centred: w = 4 also gives 1, covering left - 1 to left + 2,
    // with the extra pixel on the inner side.
    int out = (w - 1) / 2;
    return RECT{r.left - out, r.top - out, r.right + out, r.bottom + out};
}

// Paints every span of what the rasteriser holds with the brush.
void paint_rasterised(agg::rasterizer_scanline_aa<>& rasteriser, const raster& target,
                      const RECT& visible, const brush_paint& brush) {
    // False means that the rasteriser holds no cells, as when the figure is empty or clipped away.
    // Its min_x and max_x are then of no use for sizing the scanline.
    if (!rasteriser.rewind_scanlines()) return;
    agg::scanline_u8 line;
    // The scanline's buffer has to be sized to the figure's extent before the first sweep.
    line.reset(rasteriser.min_x(), rasteriser.max_x());
    while (rasteriser.sweep_scanline(line)) {
        int y = line.y();
        unsigned spans = line.num_spans();
        // The coverage values in the span are ignored. That works because prepare installs a
        // threshold gamma, so cells below one half never reach the scanline and the rest count as
        // fully covered.
        for (auto span = line.begin(); spans; --spans, ++span)
            paint_span(target, visible, y, span->x, span->x + span->len, brush, PATCOPY);
    }
}

using platform_agg::add_oriented;

// To be called on a fresh rasteriser before any path is added: the clip box applies to edges as
// they arrive and setting it discards what was added before. Clipping here also keeps the work for
// a huge figure within the visible area.
void prepare(agg::rasterizer_scanline_aa<>& rasteriser, const RECT& visible) {
    rasteriser.gamma(agg::gamma_threshold(0.5));
    rasteriser.clip_box(visible.left, visible.top, visible.right, visible.bottom);
}

// A rounded rectangle (or, with radii of half its size, an ellipse) over [l, r) x [t, b).
template <class Rasteriser>
void add_rounded(Rasteriser& rasteriser, double l, double t, double r, double b, double rx,
                 double ry) {
    // A pen wider than the figure makes the inner rectangle empty or inverted. Adding nothing then
    // leaves the brush without an area and the ring without a hole, so the pen fills the whole
    // figure.
    if (r <= l || b <= t) return;
    // Radii stop at half the size so that opposite corners meet without overlapping. An ellipse 10
    // wide drawn without a pen arrives as a 9 wide box with rx 5, and is cut to 4.5 here.
    if (rx > (r - l) / 2) rx = (r - l) / 2;
    if (ry > (b - t) / 2) ry = (b - t) / 2;
    // Reached for square corners, and also for the inner edge of a ring whose pen is at least as
    // wide as the corner radius, since draw_rounded passes rx - w.
    if (rx <= 0 || ry <= 0) {
        agg::path_storage box;
        box.move_to(l, t);
        box.line_to(r, t);
        box.line_to(r, b);
        box.line_to(l, b);
        box.close_polygon();
        add_oriented(rasteriser, box);
        return;
    }
    // Each corner is a quarter of the corner ellipse, sampled at mirrored angles so that the
    // figure comes out symmetric.
    agg::path_storage shape;
    // The number of segments per corner grows with the larger radius: radius 10 gives 20 segments,
    // and the minimum of 4 keeps tiny corners from collapsing into a diagonal.
    int steps = std::max(4, int(std::max(rx, ry)) * 2);
    // Corner centres in the order top right, top left, bottom left, bottom right. The order has to
    // match the angle below, which starts at 0 degrees and turns by 90 for each corner.
    const double corner_x[4] = {r - rx, l + rx, l + rx, r - rx};
    const double corner_y[4] = {t + ry, t + ry, b - ry, b - ry};
    const double pi = 3.14159265358979323846;
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= steps; ++i) {
            // Corner 1 at i = 0 gives 90 degrees, the top of the top left corner. The end of one
            // corner and the start of the next are joined by line_to, which draws the straight
            // sides.
            double angle = (corner + double(i) / steps) * pi / 2;
            double x = corner_x[corner] + rx * std::cos(angle);
            // The sine is subtracted because device y grows downwards.
            double y = corner_y[corner] - ry * std::sin(angle);
            if (corner == 0 && i == 0)
                shape.move_to(x, y);
            else
                shape.line_to(x, y);
        }
    }
    shape.close_polygon();
    add_oriented(rasteriser, shape);
}

// Draws a rounded figure in the device rectangle with corner ellipses of rx x ry (halves of the
// corner ellipse's size): the pen's ring, then the brush inside it.
void draw_rounded(const dc_object& dc, RECT r, double rx, double ry) {
    // Without a surface there is nothing to draw, and the callers still report success.
    raster target = target_of(dc);
    if (target.empty()) return;
    RECT visible = visible_rect(dc);
    const pen_object& pen = *current_pen(dc);
    brush_paint brush = paint_of(dc, current_brush(dc));
    // Without a pen the figure loses its last column and row, as in Rectangle, and the brush fills
    // all that is left.
    if (pen.style == PS_NULL) {
        agg::rasterizer_scanline_aa<> inside;
        prepare(inside, visible);
        add_rounded(inside, r.left, r.top, r.right - 1, r.bottom - 1, rx, ry);
        paint_rasterised(inside, target, visible, brush);
        return;
    }
    RECT outer = outer_edge(dc, r, pen);
    // A styled pen outlines a curve as a solid ring one pixel wide; the dashes are used only by
    // lines and plain rectangles.
    int w = is_styled(pen) ? 1 : pen_width(dc, pen);
    agg::rasterizer_scanline_aa<> inside;
    prepare(inside, visible);
    // Moving each edge in by w and shortening the radii by the same amount keeps the corner
    // centres in place, so the ring has width w where the curve meets the straight sides.
    add_rounded(inside, outer.left + w, outer.top + w, outer.right - w, outer.bottom - w, rx - w,
                ry - w);
    paint_rasterised(inside, target, visible, brush);
    agg::rasterizer_scanline_aa<> ring;
    prepare(ring, visible);
    // With the even-odd rule, the area inside both outlines counts as outside, which leaves only
    // the band between them. Under the non-zero rule two outlines of the same orientation would
    // fill the middle too.
    ring.filling_rule(agg::fill_even_odd);
    add_rounded(ring, outer.left, outer.top, outer.right, outer.bottom, rx, ry);
    add_rounded(ring, outer.left + w, outer.top + w, outer.right - w, outer.bottom - w, rx - w,
                ry - w);
    // The ring is painted after the brush, so the pen wins on any boundary pixel that both figures
    // claim.
    paint_rasterised(ring, target, visible, solid_paint(pen.color));
}

// A one-pixel line from a to b, b not drawn (Bresenham).
void draw_thin_line(pen_walker& walker, POINT a, POINT b) {
    // Differences are taken in 64 bits because two LONG coordinates can lie further apart than 32
    // bits hold. dy is kept negative, so the error term is simply the sum dx + dy.
    int64_t dx = std::llabs(int64_t(b.x) - a.x), dy = -std::llabs(int64_t(b.y) - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int64_t error = dx + dy;
    int x = a.x, y = a.y;
    // Equal end points draw nothing. Leaving out b lets a chain of LineTo calls write each shared
    // corner once. The loop also steps through points outside the surface, where put skips the
    // writing but keeps the dashes in step.
    while (x != b.x || y != b.y) {
        walker.put(x, y);
        // Both tests use the same doubled error, taken before either correction, so one pass can
        // step in x and y together. From (0,0) to (3,1), dx = 3, dy = -1 and the error starts at
        // 2; the pixels written are (0,0), (1,0) and (2,1).
        int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

} // namespace

// --- Pens and brushes ------------------------------------------------------------------------

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
    // Masking drops the type, cap and join bits, so only the line style decides whether the pen is
    // accepted.
    UINT style = UINT(iStyle) & PS_STYLE_MASK;
    if (style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<pen_object>();
    pen->style = style;
    // Negative widths become 0, the width that stays one pixel under any mapping.
    pen->width = cWidth < 0 ? 0 : cWidth;
    // Only the three colour bytes are kept; the top byte of a COLORREF carries flags.
    pen->color = color & 0x00FFFFFF;
    return static_cast<HPEN>(add_object(std::move(pen)));
}

// Sets just the colour; the style stays as brush_object initialises it.
HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<brush_object>();
    brush->color = color & 0x00FFFFFF;
    return add_brush(std::move(brush));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
    // The hatch styles are consecutive numbers, so a range check covers them all.
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_shared<brush_object>();
    brush->style = BS_HATCHED;
    brush->hatch = ULONG_PTR(iHatch);
    brush->color = color & 0x00FFFFFF;
    return add_brush(std::move(brush));
}

// Copies the bitmap's pixels into the brush, so drawing into the bitmap or deleting it later does
// not change the pattern. The handle is kept in hatch only as a value.
HBRUSH CreatePatternBrush(HBITMAP hbm) {
    std::shared_ptr<bitmap_object> bitmap = find_object_as<bitmap_object>(hbm, OBJ_BITMAP);
    // The product is taken in 64 bits so that large sizes cannot wrap past the limit. A pattern of
    // 2048 x 2048 has exactly the permitted number of cells and is accepted.
    if (!bitmap || !bitmap->pixels || int64_t(bitmap->width) * bitmap->height > max_pattern_cells) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_shared<brush_object>();
    brush->style = BS_PATTERN;
    brush->hatch = reinterpret_cast<ULONG_PTR>(hbm);
    brush->monochrome = bitmap->bit_count == 1;
    brush->pattern_width = bitmap->width;
    brush->pattern_height = bitmap->height;
    brush->pattern.resize(size_t(bitmap->width) * size_t(bitmap->height));
    for (int y = 0; y < bitmap->height; ++y) {
        const uint8_t* row = bitmap->row(y);
        for (int x = 0; x < bitmap->width; ++x) {
            // Monochrome rows hold eight pixels per byte, the leftmost in the top bit: x = 10 is
            // bit 5 of byte 1. Such cells hold 0 or 1 instead of a colour, which the monochrome
            // flag tells whoever paints with them.
            uint32_t cell = brush->monochrome ? uint32_t(row[x >> 3] >> (7 - (x & 7)) & 1)
                                              : load_pixel(row + x * (bitmap->bit_count / 8), 3);
            brush->pattern[size_t(y) * size_t(bitmap->width) + size_t(x)] = cell;
        }
    }
    return add_brush(std::move(brush));
}

HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(lpPackedDIB);
    // Accepts uncompressed 24 and 32 bit images with literal colours only. A negative height is
    // valid and means that the rows are stored from the top down.
    if (!header || iUsage != DIB_RGB_COLORS || header->biSize < sizeof(BITMAPINFOHEADER) ||
        header->biCompression != BI_RGB || (header->biBitCount != 24 && header->biBitCount != 32) ||
        header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int64_t width = header->biWidth;
    int64_t height = header->biHeight < 0 ? -int64_t(header->biHeight) : header->biHeight;
    if (width * height > max_pattern_cells) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int bytes = header->biBitCount / 8;
    // DIB rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, and the stride
    // is 16.
    int64_t stride = (width * bytes + 3) & ~int64_t(3);
    // In a packed DIB the pixels follow the header and the colour table directly. biSize is used
    // instead of the structure's size because longer headers are accepted, and biClrUsed may be
    // non-zero even at these depths.
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(header) + header->biSize +
                            size_t(header->biClrUsed) * sizeof(RGBQUAD);
    auto brush = std::make_shared<brush_object>();
    brush->style = BS_DIBPATTERNPT;
    brush->pattern_width = int(width);
    brush->pattern_height = int(height);
    brush->pattern.resize(size_t(width * height));
    for (int64_t y = 0; y < height; ++y) {
        // The brush stores its pattern from the top down, so a bottom-up image is read from its
        // last row: with height 4, pattern row 0 comes from stored row 3.
        const uint8_t* row = pixels + stride * (header->biHeight < 0 ? y : height - 1 - y);
        for (int64_t x = 0; x < width; ++x)
            brush->pattern[size_t(y * width + x)] = load_pixel(row + x * bytes, 3);
    }
    return add_brush(std::move(brush));
}

// Hands each style to its own creator, which does the checking and sets the error. lbHatch changes
// meaning with the style: a hatch number for BS_HATCHED, a bitmap handle for BS_PATTERN. DIB
// pattern styles are refused here.
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
    if (!plbrush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    switch (plbrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(plbrush->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(int(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    // A null brush needs neither colour nor pattern, so it is built on the spot.
    case BS_NULL: {
        auto brush = std::make_shared<brush_object>();
        brush->style = BS_NULL;
        return add_brush(std::move(brush));
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// --- Figures ---------------------------------------------------------------------------------

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    // Operations that read a source are refused, because this call has no source bitmap to give
    // them.
    if (!dc || rop_uses_source(rop)) return FALSE;
    // The far corner is summed in 64 bits, so adding a large extent to x or y does not overflow in
    // int. Width and height may be negative, which is why the mapped area is normalized before
    // painting.
    RECT area{x, y, LONG(int64_t(x) + w), LONG(int64_t(y) + h)};
    // Operations without a pattern, such as BLACKNESS, get a placeholder brush and leave the
    // selected one unresolved.
    brush_paint brush = rop_uses_pattern(rop) ? paint_of(*dc, current_brush(*dc)) : solid_paint(0);
    paint_rect(*dc, normalized(to_device(*dc, area)), brush, rop);
    return TRUE;
}

// Works in device coordinates with right and bottom excluded. The brush fills the inside first,
// then the outline is drawn in one of three ways: none, a dashed walk, or four solid strips.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    RECT r = normalized(to_device(*dc, RECT{left, top, right, bottom}));
    const pen_object& pen = *current_pen(*dc);
    brush_paint brush = paint_of(*dc, current_brush(*dc));
    if (pen.style == PS_NULL) {
        paint_rect(*dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush, PATCOPY);
        return TRUE;
    }
    if (is_styled(pen)) {
        paint_rect(*dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush, PATCOPY);
        if (rect_is_empty(r)) return TRUE;
        // The outline clockwise from the top-left corner, so that dashes run round it.
        pen_walker walker(*dc, pen);
        // The four passes share one walker, so the dash position carries round the corners. Each
        // pass leaves out the corner already drawn: a 4 x 3 rectangle takes 4 + 2 + 3 + 1 = 10
        // pixels, each written once.
        for (int x = r.left; x < r.right; ++x)
            walker.put(x, r.top);
        for (int y = r.top + 1; y < r.bottom; ++y)
            walker.put(r.right - 1, y);
        // A figure one pixel high has no separate bottom row, and one a pixel wide no separate
        // left column. Without these two checks the walk would go back over its own dashes.
        if (r.bottom - 1 > r.top)
            for (int x = r.right - 2; x >= r.left; --x)
                walker.put(x, r.bottom - 1);
        if (r.right - 1 > r.left)
            for (int y = r.bottom - 2; y > r.top; --y)
                walker.put(r.left, y);
        return TRUE;
    }
    RECT outer = outer_edge(*dc, r, pen);
    int w = pen_width(*dc, pen);
    // For an edge from 0 to 10 and a pen of width 4, outer runs from -1 to 11 and inner from 3 to
    // 7.
    RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    paint_rect(*dc, inner, brush, PATCOPY);
    brush_paint ink = solid_paint(pen.color);
    // The pen's opposite sides meet or overlap, so the whole figure is ink. The strips below would
    // have crossed edges here.
    if (rect_is_empty(inner)) {
        paint_rect(*dc, outer, ink, PATCOPY);
        return TRUE;
    }
    // The top and bottom strips take the full width and the side strips only the rows between
    // them, so the four do not overlap.
    paint_rect(*dc, RECT{outer.left, outer.top, outer.right, inner.top}, ink, PATCOPY);
    paint_rect(*dc, RECT{outer.left, inner.bottom, outer.right, outer.bottom}, ink, PATCOPY);
    paint_rect(*dc, RECT{outer.left, inner.top, inner.left, inner.bottom}, ink, PATCOPY);
    paint_rect(*dc, RECT{inner.right, inner.top, outer.right, inner.bottom}, ink, PATCOPY);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    RECT r = normalized(to_device(*dc, RECT{left, top, right, bottom}));
    // width and height are the full size of the corner ellipse in logical units, so they are
    // scaled and then halved: a width of 20 at scale 1.5 gives rx = 15. fabs is needed because a
    // mapping that flips an axis has a negative scale.
    draw_rounded(*dc, r, std::fabs(width * scale_x(*dc)) / 2.0,
                 std::fabs(height * scale_y(*dc)) / 2.0);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    RECT r = normalized(to_device(*dc, RECT{left, top, right, bottom}));
    // Radii of half the device size make the four corner arcs meet, leaving no straight sides.
    draw_rounded(*dc, r, double(r.right - r.left) / 2, double(r.bottom - r.top) / 2);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->state.position;
    // The position is stored in logical units and mapped only when LineTo uses it, so a mapping
    // change in between moves the start of the next line.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return FALSE;
    // The start has to be mapped before the position is overwritten below. The position then moves
    // even if nothing gets drawn, as with a null pen or no surface.
    POINT from = to_device(*dc, dc->state.position.x, dc->state.position.y);
    POINT to = to_device(*dc, x, y);
    dc->state.position = POINT{x, y};
    const pen_object& pen = *current_pen(*dc);
    if (pen.style == PS_NULL) return TRUE;
    if (pen_width(*dc, pen) == 1) {
        pen_walker walker(*dc, pen);
        draw_thin_line(walker, from, to);
        return TRUE;
    }
    raster target = target_of(*dc);
    if (target.empty()) return TRUE;
    RECT visible = visible_rect(*dc);
    agg::path_storage path;
    // Half a pixel is added to run the stroke through pixel centres; otherwise a wide line would
    // sit off by half a pixel from the thin one.
    path.move_to(from.x + 0.5, from.y + 0.5);
    path.line_to(to.x + 0.5, to.y + 0.5);
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(pen_width(*dc, pen));
    // Round caps reach past both ends, so a wide line covers its end point, unlike the thin line.
    stroke.line_cap(agg::round_cap);
    agg::rasterizer_scanline_aa<> rasteriser;
    prepare(rasteriser, visible);
    add_oriented(rasteriser, stroke);
    paint_rasterised(rasteriser, target, visible, solid_paint(pen.color));
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return CLR_INVALID;
    POINT p = to_device(*dc, x, y);
    RECT visible = visible_rect(*dc);
    // Checked before the surface is touched, because target.at must get a point inside it. Points
    // outside the clip count as invalid even when the surface has a pixel there.
    if (p.x < visible.left || p.x >= visible.right || p.y < visible.top || p.y >= visible.bottom)
        return CLR_INVALID;
    raster target = target_of(*dc);
    // A device context without a surface reads as black, while SetPixel reports CLR_INVALID for
    // it.
    if (target.empty()) return 0;
    return colorref_of(load_pixel(target.at(p.x, p.y), target.bytes));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    std::shared_ptr<dc_object> dc = dc_of(hdc);
    if (!dc) return CLR_INVALID;
    POINT p = to_device(*dc, x, y);
    RECT visible = visible_rect(*dc);
    raster target = target_of(*dc);
    if (target.empty() || p.x < visible.left || p.x >= visible.right || p.y < visible.top ||
        p.y >= visible.bottom)
        return CLR_INVALID;
    store_pixel(target.at(p.x, p.y), target.bytes, pixel_of(color));
    // Returns the requested colour without its top byte; the stored pixel is not read back.
    return color & 0x00FFFFFF;
}
