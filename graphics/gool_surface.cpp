// The drawing surface over a device context: the colour forms, attaching and detaching, pens
// and brushes, origins and coordinate mapping, and the clip stack.
#include "graphics/gool_surface.h"

#include "graphics/font.h"
#include "graphics/gool_dib.h"
#include "platform/user32/user32.h"

#include <algorithm>

namespace gool {

namespace {

// Each channel is masked to 8 bits before adding, so a sum reaches at most 510 and cannot carry
// into its neighbour. The division drops the remainder: 0xFF with 0x00 gives 0x7F. The top byte of
// both colours is left out of the result.
uint32_t average_of(uint32_t a, uint32_t b) {
    uint32_t red = ((a & 0xFF) + (b & 0xFF)) / 2;
    uint32_t green = (((a >> 8) & 0xFF) + ((b >> 8) & 0xFF)) / 2;
    uint32_t blue = (((a >> 16) & 0xFF) + ((b >> 16) & 0xFF)) / 2;
    return red | green << 8 | blue << 16;
}

} // namespace

uint32_t mix_colors(uint32_t a, uint32_t b) {
    return average_of(resolve_color(a), resolve_color(b));
}

surface::surface() = default;

surface::surface(HDC target, bool buffered_painting) {
    buffered = buffered_painting;
    attach_dc(target);
}

surface::~surface() {
    detach_dc();
}

// Holds one set of saved selections, so a surface has to be detached before it attaches to another
// device context; a second attach would overwrite what detach_dc gives back.
void surface::attach_dc(HDC target) {
    if (!target) {
        target = GetDC(nullptr);
        owns_dc = true;
    }
    dc = target;
    // get_origin reads through dc, so the field must be set before this call.
    saved_origin = get_origin();
    saved_text_align = SetTextAlign(dc, TA_BASELINE);
    saved_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    saved_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    saved_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    SetBkMode(dc, TRANSPARENT);
}

void surface::detach_dc() {
    if (!dc) return;
    // The clips go first because RestoreDC brings back the selections of push time; done later, it
    // would undo the ones put back below.
    while (pop_clip()) {
    }
    SetTextAlign(dc, saved_text_align);
    SetWindowOrgEx(dc, saved_origin.x, saved_origin.y, nullptr);
    // SelectObject returns the surface's own pen, by then out of the device context and free to be
    // deleted. If that is a stock object, DeleteObject does nothing.
    if (saved_pen) DeleteObject(SelectObject(dc, saved_pen));
    if (saved_brush) DeleteObject(SelectObject(dc, saved_brush));
    if (saved_font) SelectObject(dc, saved_font); // the surface's font belongs to its record
    brush = nullptr;
    if (owns_dc) ReleaseDC(nullptr, dc);
    owns_dc = false;
    dc = nullptr;
}

// Leaves no pen or brush made by the surface in the device context. Both fields are reset to
// match: the brush handle is gone, and the black pen is not the null pen that rectangle allows
// for.
void surface::select_stock_pen_and_brush() {
    DeleteObject(SelectObject(dc, GetStockObject(NULL_BRUSH)));
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
    brush = nullptr;
    null_pen = false;
}

image* surface::target_image() {
    return nullptr;
}

bool surface::target_has_alpha() {
    dib* pixels = dib::pixel_source(target_image());
    return pixels && pixels->has_alpha_channel();
}

void surface::select_font(font* f) {
    if (!f) return;
    HFONT handle = f->hfont(this);
    // Line layout selects the same font run after run: while it is still the one in the DC
    // (font handles are never reused), the metrics read last are its own.
    if (handle && f == current_font && font_height != 0 && GetCurrentObject(dc, OBJ_FONT) == handle)
        return;
    current_font = f;
    if (handle) SelectObject(dc, handle);
    read_font_metrics();
}

void surface::read_font_metrics() {
    TEXTMETRICA metrics;
    // On failure the earlier metrics stay; if font_height is still 0, font_metrics tries again at
    // its next call.
    if (!GetTextMetricsA(dc, &metrics)) return;
    font_ascent = metrics.tmAscent;
    font_height = metrics.tmHeight;
    // With a height of 16, a descent of 3 and an internal leading of 3 this gives 16 - 6 - 3 = 7.
    font_inner_height = metrics.tmHeight - 2 * metrics.tmDescent - metrics.tmInternalLeading;
}

range surface::paint_band() {
    return range(INT32_MIN, INT32_MAX);
}

void surface::set_pen(uint32_t color, int32_t width, int32_t style) {
    uint32_t resolved = resolve_color(color);
    pen_color_value = resolved;
    HPEN pen;
    if (color == no_color) {
        pen = CreatePen(PS_NULL, width, 0);
        null_pen = true;
    } else {
        null_pen = false;
        int gdi_style = PS_SOLID;
        // The dash styles are tested before the sign of the width, so a negative width means an
        // inside frame only for the other styles. GDI draws dashes only with pens at most one unit
        // wide.
        if (style == pen_dash) {
            gdi_style = PS_DASH;
        } else if (style == pen_dash_dot) {
            gdi_style = PS_DASHDOT;
        } else if (width < 0) {
            gdi_style = PS_INSIDEFRAME;
            // INT32_MIN has no positive counterpart in 32 bits, so it becomes INT32_MAX; -3
            // becomes 3.
            width = width == INT32_MIN ? INT32_MAX : -width;
        }
        pen = CreatePen(gdi_style, width, resolved);
    }
    if (!pen) return;
    // The new pen is selected before the old one is deleted, since GDI does not delete a pen that
    // is still selected.
    DeleteObject(SelectObject(dc, pen));
}

void surface::set_brush(uint32_t color, int32_t hatch) {
    static const int hatches[6] = {HS_BDIAGONAL, HS_CROSS,      HS_DIAGCROSS,
                                   HS_FDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};
    HBRUSH made;
    if (color == no_color) {
        made = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    } else if (hatch >= hatch_backward_diagonal && hatch <= hatch_vertical) {
        // Hatch codes start at 1 and the table at 0: hatch_cross (2) takes entry 1, HS_CROSS.
        made = CreateHatchBrush(hatches[hatch - 1], resolve_color(color));
        // Brush origins are in device units, so logical (0, 0) is converted first; the hatch then
        // moves with the window origin. GDI applies the new origin to the next brush selected,
        // hence before the SelectObject below.
        point origin = lp_to_dp_point(point(0, 0));
        SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
        SetBkMode(dc, TRANSPARENT);
    } else {
        made = CreateSolidBrush(resolve_color(color));
    }
    if (!made) return;
    brush = made;
    DeleteObject(SelectObject(dc, made));
}

void surface::font_metrics(int32_t& height, int32_t& ascent) {
    if (font_height == 0) read_font_metrics();
    height = font_height;
    ascent = font_ascent;
}

void surface::set_text_color(uint32_t color) {
    SetBkMode(dc, TRANSPARENT);
    text_color_value = resolve_color(color);
    SetTextColor(dc, text_color_value);
}

uint32_t surface::text_color() {
    return text_color_value;
}

uint32_t surface::pen_color() {
    return pen_color_value;
}

void surface::rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The null pen leaves the brush one pixel short on each axis.
    int64_t grow = null_pen ? 2 : 1;
    // For x1 = 10 and x2 = 19 a visible pen needs a right edge of 20 and the null pen 21; both
    // cover columns 10 to 19. The sum is 64-bit and cut to INT32_MAX, so a far edge does not wrap.
    Rectangle(dc, x1, y1, int(std::min<int64_t>(INT32_MAX, x2 + grow)),
              int(std::min<int64_t>(INT32_MAX, y2 + grow)));
}

void surface::draw_image(const rect& area, image* picture) {
    if (!picture || area.is_empty()) return;
    picture->draw_whole(this, area);
}

void surface::draw_image_at(int32_t x, int32_t y, dib32* picture, uint8_t opacity) {
    if (picture) picture->draw_at(this, x, y, opacity);
}

void surface::draw_image_mode(int32_t x1, int32_t y1, int32_t x2, int32_t y2, image* picture,
                              const margins& m, uint32_t stretch_mask) {
    // Coordinates are inclusive, so x1 == x2 is one pixel wide and still drawn.
    if (!picture || x1 > x2 || y1 > y2) return;
    picture->draw_expanded(this, rect(x1, y1, x2, y2), m, stretch_mask);
}

void surface::tile_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t origin_x,
                         int32_t origin_y, image* picture) {
    if (!picture) return;
    picture->draw_tiled(this, rect(x1, y1, x2, y2), origin_x, origin_y);
}

void surface::set_origin(int32_t x, int32_t y) {
    SetWindowOrgEx(dc, x, y, nullptr);
}

point surface::get_origin() {
    POINT p{0, 0};
    if (!GetWindowOrgEx(dc, &p)) return point(0, 0);
    return point(p.x, p.y);
}

void surface::offset_origin(int32_t dx, int32_t dy) {
    point origin = get_origin();
    // Subtracting moves later drawing by (+dx, +dy): with origin x 10 and dx 4 the origin becomes
    // 6, and in a one-to-one mapping logical x 20 moves from device 10 to 14.
    set_origin(int32_t(int64_t(origin.x) - dx), int32_t(int64_t(origin.y) - dy));
}

point surface::dp_to_lp_point(const point& p) {
    POINT q{p.x, p.y};
    DPtoLP(dc, &q, 1);
    return point(q.x, q.y);
}

point surface::dp_to_lp_point(int32_t x, int32_t y) {
    return dp_to_lp_point(point(x, y));
}

rect surface::dp_to_lp_rect(const rect& r) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    DPtoLP(dc, corners, 2);
    return rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

gool::size surface::lp_to_dp_size(int32_t w, int32_t h) {
    // Maps the first and last pixel, not the extent, and adds the 1 back after subtracting. The
    // subtraction cancels the origin; at one-to-one a width of 100 maps 0 and 99 and returns 100.
    POINT corners[2] = {{0, 0}, {LONG(int64_t(w) - 1), LONG(int64_t(h) - 1)}};
    LPtoDP(dc, corners, 2);
    return gool::size(int32_t(int64_t(corners[1].x) - corners[0].x + 1),
                      int32_t(int64_t(corners[1].y) - corners[0].y + 1));
}

point surface::lp_to_dp_point(const point& p) {
    POINT q{p.x, p.y};
    LPtoDP(dc, &q, 1);
    return point(q.x, q.y);
}

rect surface::lp_to_dp_rect(const rect& r) {
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    LPtoDP(dc, corners, 2);
    return rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

namespace {

// The GDI form of an inclusive rectangle: right and bottom one further, held to 32 bits.
RECT exclusive(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return RECT{x1, y1, LONG(std::min<int64_t>(INT32_MAX, int64_t(x2) + 1)),
                LONG(std::min<int64_t>(INT32_MAX, int64_t(y2) + 1))};
}

} // namespace

bool surface::rect_visible(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    RECT r = exclusive(x1, y1, x2, y2);
    return RectVisible(dc, &r) != FALSE;
}

void surface::reserved_rect_op(int32_t, int32_t, int32_t, int32_t) {}

rect surface::clip_box() {
    RECT box{0, 0, 0, 0};
    // The failure result has right and bottom below left and top, which is an empty inclusive
    // rectangle.
    if (GetClipBox(dc, &box) == ERROR) return rect(0, 0, -1, -1);
    return rect::from_exclusive(box.left, box.top, box.right, box.bottom);
}

bool surface::is_layered() {
    return false;
}

bool surface::is_printer() {
    return false;
}

uint32_t surface::printer_data() {
    return 0;
}

uint8_t surface::is_buffered() {
    return buffered ? 1 : 0;
}

void surface::reserved_op(uint32_t, uint32_t) {}

bool surface::push_clip(const rect& area) {
    if (!rect_visible(area.left, area.top, area.right, area.bottom)) return false;
    // Must come before SaveDC: the saved level then refers only to stock objects, so a later
    // set_pen or set_brush cannot delete something that RestoreDC will select again.
    select_stock_pen_and_brush();
    int level = SaveDC(dc);
    // The stock pen and brush are already selected here, so this false return, unlike the one
    // above, changes the device context.
    if (level == 0) return false;
    saved_levels.push(level);
    RECT r = exclusive(area.left, area.top, area.right, area.bottom);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    return true;
}

bool surface::pop_clip() {
    if (saved_levels.is_empty()) return false;
    // Deletes the pen and brush made since the push; RestoreDC would deselect them without handing
    // back their handles, and they would leak.
    select_stock_pen_and_brush();
    int level = saved_levels.pop();
    // This also brings back the font of push time, which is why select_font asks the device
    // context for its current font and does not rely on current_font alone.
    RestoreDC(dc, level);
    return true;
}

// Inverting the same rectangle a second time restores its pixels.
void surface::invert_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    RECT r = exclusive(x1, y1, x2, y2);
    InvertRect(dc, &r);
}

} // namespace gool
