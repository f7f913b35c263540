// The decoration of a rich node's box: background colour or corner gradient, background image
// and the four borders.
#include "richdoc/rich_style.h"

#include "editors/editor_view.h"
#include "graphics/gool_image.h"
#include "graphics/gool_surface.h"

namespace rubric {

namespace {

// Paints a box from the back to the front: colour or gradient, then the image, then the borders.
// paint_box takes the inclusive corners of the border box, and paint_background_image works out
// where the picture lies in that box or, when attached, in the viewport. position_offset turns a
// style position into pixels for it, and paint_border draws one side's strip.
constexpr int32_t border_dotted = 1;
constexpr int32_t border_dashed = 2;

enum repeat_mode : int32_t {
    repeat_both = 0,
    repeat_none = 1,
    repeat_x = 2,
    repeat_y = 3,
    repeat_stretch = 4,
};

// One side's strip: dotted w long every 3w, dashed 3w every 5w, any other style a fill.
void paint_border(gool::surface* s, const gool::rect& strip, uint32_t color, int32_t style,
                  int32_t width, bool vertical) {
    if (style == border_dotted || style == border_dashed) {
        // A width of 2 gives dots of 2 every 6 pixels, or dashes of 6 every 10.
        int32_t dash = style == border_dotted ? width : 3 * width;
        int32_t period = style == border_dotted ? 3 * width : 5 * width;
        if (vertical)
            s->draw_dashed_vline(strip, color, dash, period);
        else
            s->draw_dashed_hline(strip, color, dash, period);
        return;
    }
    s->fill_rect(strip.left, strip.top, strip.right, strip.bottom, color);
}

// The offset of an image of the extent within an area of the extent: a percentage of the
// difference, or an absolute length.
int32_t position_offset(const html::size_value& position, int32_t area, int32_t extent) {
    const html::length_value& l = position.primary;
    if (l.unit == html::unit_undefined) return 0;
    // 50% of an area of 200 with an image of 50 gives 100 - 25 = 75, which centres it; 100% gives
    // 150, so that the two ends meet.
    if (l.unit == html::unit_percent) return area * l.percent() / 100 - extent * l.percent() / 100;
    return position.absolute_pixels(0);
}

} // namespace

void style::paint_box(editor_view* view, gool::surface* s, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2) const {
    int32_t wl = box.border_widths[side_left].absolute_pixels(0);
    int32_t wt = box.border_widths[side_top].absolute_pixels(0);
    int32_t wr = box.border_widths[side_right].absolute_pixels(0);
    int32_t wb = box.border_widths[side_bottom].absolute_pixels(0);
    // The colour fills only the part inside the borders: x from 10 to 109 with borders of 2 leaves
    // 12 to 107.
    gool::rect inner(x1 + wl, y1 + wt, x2 - wr, y2 - wb);
    if (!s->rect_visible(x1, y1, x2, y2)) return;
    const uint32_t* c = box.background_colors;
    // The first corner decides for all four: with no_color there, neither a fill nor a gradient is
    // painted.
    if (c[0] != no_color) {
        if (c[0] == c[1] && c[0] == c[2] && c[0] == c[3])
            s->fill_rect(inner.left, inner.top, inner.right, inner.bottom, c[0]);
        else
            s->gradient_fill(inner.left, inner.top, inner.right, inner.bottom, c[0], c[1], c[2],
                             c[3]);
    }
    // Unlike the colour, the image gets the whole border box; the borders painted later cover its
    // edge.
    if (box.background_image.table() || box.background_image.index() == -1)
        paint_background_image(view, s, x1, y1, x2, y2);
    // Equal rectangles mean that no side has a width, so there is no border to paint.
    if (inner == gool::rect(x1, y1, x2, y2)) return;
    // The strips run the full length of their sides and overlap at the corners. Top and bottom
    // come last, so their colours show there.
    struct side {
        int index;
        int32_t width;
        gool::rect strip;
        bool vertical;
    } sides[4] = {
        {side_left, wl, gool::rect(x1, y1, x1 + wl - 1, y2), true},
        {side_right, wr, gool::rect(x2 - wr + 1, y1, x2, y2), true},
        {side_top, wt, gool::rect(x1, y1, x2, y1 + wt - 1), false},
        {side_bottom, wb, gool::rect(x1, y2 - wb + 1, x2, y2), false},
    };
    for (const side& e : sides) {
        int32_t border_style = box.border_styles[e.index];
        // A width of zero would give a strip whose end lies before its start, so such sides are
        // left out along with those without a style.
        if (!e.width || border_style == undefined_code || border_style == 0) continue;
        paint_border(s, e.strip, box.border_colors[e.index], border_style, e.width, e.vertical);
    }
}

void style::paint_background_image(editor_view* view, gool::surface* s, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2) const {
    tool::handle<gool::image> picture(box.background_image.image());
    if (!picture || picture->is_fully_transparent()) return;
    gool::rect area(x1, y1, x2, y2);
    bool attached = box.background_attachment != undefined_code && box.background_attachment != 0;
    // An attached image is placed against the viewport; without a view the box itself serves as
    // the area.
    if (attached && view) {
        gool::size v = view->viewport_size();
        area = gool::rect(0, 0, v.width - 1, v.height - 1);
    }
    gool::size extent = picture->size();
    int32_t w = extent.width, h = extent.height;
    int32_t ox = position_offset(box.background_position_x, area.right - area.left + 1, w);
    int32_t oy = position_offset(box.background_position_y, area.bottom - area.top + 1, h);
    // Turns the offset within the area into one from the box corner. For a box at x 300, a
    // viewport 800 wide and an image of 100 at 50%, 350 becomes 50, and x1 + 50 is 350 again.
    ox += area.left - x1;
    oy += area.top - y1;
    // Only the low four bits hold the mode; a value that matches no case paints no image.
    int32_t mode =
        box.background_repeat == undefined_code ? repeat_both : box.background_repeat & 0xF;
    switch (mode) {
    case repeat_both:
        s->tile_image(x1, y1, x2, y2, ox, oy, picture);
        return;
    case repeat_none:
        if (!attached) {
            s->draw_image(gool::rect(x1 + ox, y1 + oy, x1 + ox + w - 1, y1 + oy + h - 1), picture);
        } else if (s->push_clip(gool::rect(x1, y1, x2, y2))) {
            s->draw_image(gool::rect(x1 + ox, y1 + oy, x1 + ox + w - 1, y1 + oy + h - 1), picture);
            s->pop_clip();
        }
        return;
    case repeat_x:
        if (s->push_clip(area)) {
            // A single row of tiles: oy already places the strip, so the vertical offset passed on
            // is 0. repeat_y does the same with the axes exchanged.
            s->tile_image(x1, y1 + oy, x2, y1 + oy + h - 1, ox, 0, picture);
            s->pop_clip();
        }
        return;
    case repeat_y:
        if (s->push_clip(area)) {
            s->tile_image(x1 + ox, y1, x1 + ox + w - 1, y2, 0, oy, picture);
            s->pop_clip();
        }
        return;
    case repeat_stretch:
        // The image is scaled to the box, so its position has no effect.
        s->draw_image(gool::rect(x1, y1, x2, y2), picture);
        return;
    default:
        return;
    }
}

} // namespace rubric
