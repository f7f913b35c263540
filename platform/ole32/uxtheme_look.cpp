// The flat look of the visual-styles library: rounded buttons, hot and focus states by colour,
// check glyphs, scroll-bar parts, tabs, progress chunks, trackbars and list items, rasterised
// anti-aliased with AGG onto the device context's pixels.
#include "platform/ole32/uxtheme_look.h"

#include "platform/gdi32/agg_polygons.h"

#include <agg_basics.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace uxtheme {

namespace {

using gdi::raster;

// Colours of the look as 0xRRGGBB.
constexpr uint32_t accent = 0x0078D7;
constexpr uint32_t accent_dark = 0x005499;
constexpr uint32_t face = 0xFDFDFD;
constexpr uint32_t face_hot = 0xE5F1FB;
constexpr uint32_t face_pressed = 0xCCE4F7;
constexpr uint32_t face_disabled = 0xF4F4F4;
constexpr uint32_t frame = 0xADADAD;
constexpr uint32_t frame_disabled = 0xBFBFBF;
constexpr uint32_t glyph = 0x606060;
constexpr uint32_t glyph_disabled = 0xBFBFBF;
constexpr uint32_t track = 0xF0F0F0;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t item_hot = 0xE5F3FF;
constexpr uint32_t item_selected = 0xCCE8FF;
constexpr uint32_t item_frame = 0x99D1FF;

using platform_agg::add_oriented;

// The pixels of one drawing and where it may land.
struct painter {
    // A view of the device context's pixels: the methods are const, yet they write through it.
    raster target;
    // The only bounds paint tests before it writes a pixel, so it must lie within the target.
    RECT visible;

    // Composes a colour of the given opacity over each pixel the rasteriser covers. A pixel whose
    // four bytes are 0 counts as transparent: the look is composed over it premultiplied, with
    // its coverage as the fourth byte, as on a cleared 32-bit bitmap. Any other pixel is an
    // opaque one of GDI or of the engine: its colour is mixed and its fourth byte kept.
    void paint(agg::rasterizer_scanline_aa<>& ras, uint32_t rgb, unsigned opacity = 255) const {
        // rewind_scanlines answers false when the outline left no cells. It also has to come
        // before min_x and max_x are used below to size the scanline.
        if (target.empty() || !ras.rewind_scanlines()) return;
        // Red sits in the high byte, the reverse of a COLORREF: a value built with RGB() would
        // come out with red and blue exchanged.
        unsigned sr = rgb >> 16 & 0xFF, sg = rgb >> 8 & 0xFF, sb = rgb & 0xFF;
        agg::scanline_u8 line;
        line.reset(ras.min_x(), ras.max_x());
        while (ras.sweep_scanline(line)) {
            int y = line.y();
            if (y < visible.top || y >= visible.bottom) continue;
            unsigned spans = line.num_spans();
            for (auto span = line.begin(); spans; --spans, ++span) {
                for (int i = 0; i < span->len; ++i) {
                    int x = span->x + i;
                    if (x < visible.left || x >= visible.right) continue;
                    // Coverage scaled by opacity stays within 0 to 255: coverage 128 at opacity
                    // 255 gives 128, at opacity 100 it gives 50.
                    unsigned a = unsigned(span->covers[i]) * opacity / 255;
                    if (!a) continue;
                    compose(target.at(x, y), sr, sg, sb, a);
                }
            }
        }
    }

    // Pixels are stored blue, green, red and, with four bytes, alpha. As a and keep add up to 255,
    // no weighted sum exceeds 255 and the casts lose nothing.
    void compose(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a) const {
        unsigned keep = 255 - a;
        // A non-zero fourth byte also selects this way, so overlapping soft edges add up: coverage
        // 128 over a stored 128 gives 128 + 128 * 127 / 255 = 191, and a stored 255 stays 255. The
        // byte count is tested first, so p[3] is not read on narrower pixels.
        bool premultiplied =
            target.bytes == 4 && (p[3] != 0 || (p[0] == 0 && p[1] == 0 && p[2] == 0));
        if (premultiplied) {
            p[0] = uint8_t((b * a + p[0] * keep) / 255);
            p[1] = uint8_t((g * a + p[1] * keep) / 255);
            p[2] = uint8_t((r * a + p[2] * keep) / 255);
            p[3] = uint8_t(a + p[3] * keep / 255);
            return;
        }
        p[0] = uint8_t((b * a + p[0] * keep) / 255);
        p[1] = uint8_t((g * a + p[1] * keep) / 255);
        p[2] = uint8_t((r * a + p[2] * keep) / 255);
    }

    template <class Source>
    void fill(Source& source, uint32_t rgb) const {
        agg::rasterizer_scanline_aa<> ras;
        add_oriented(ras, source);
        paint(ras, rgb);
    }

    // The area between two nested outlines.
    template <class Outer, class Inner>
    void ring(Outer& outer, Inner& inner, uint32_t rgb) const {
        agg::rasterizer_scanline_aa<> ras;
        // Even-odd counts the inner area twice and so leaves it empty, whichever way the two
        // outlines run.
        ras.filling_rule(agg::fill_even_odd);
        add_oriented(ras, outer);
        add_oriented(ras, inner);
        paint(ras, rgb);
    }

    // A rounded rectangle over the pixel area (right and bottom excluded), inset by d.
    void round_fill(const RECT& r, double radius, uint32_t rgb, double d = 0) const {
        // An area that the inset would use up draws nothing, so an inverted rectangle never
        // reaches AGG. With d = 0.5 the fill ends in the middle of the border pixels, which a
        // frame drawn afterwards covers.
        if (r.right - r.left <= 2 * d || r.bottom - r.top <= 2 * d) return;
        agg::rounded_rect shape(r.left + d, r.top + d, r.right - d, r.bottom - d, radius);
        // Shrinks the radius where the sides are too short for it, so small parts keep a valid
        // outline.
        shape.normalize_radius();
        fill(shape, rgb);
    }
    // A rounded frame of the width along the inside of the area.
    void round_frame(const RECT& r, double radius, uint32_t rgb, double width = 1) const {
        // No hole is left at this size, so the area is filled solid: with width 1 that is 2 pixels
        // or less either way.
        if (r.right - r.left <= 2 * width || r.bottom - r.top <= 2 * width) {
            round_fill(r, radius, rgb);
            return;
        }
        agg::rounded_rect outer(r.left, r.top, r.right, r.bottom, radius);
        outer.normalize_radius();
        // The inner radius is smaller by the width, which keeps the band even around the corners:
        // 3 outside and 1 wide gives 2 inside. It stops at 0 for square frames.
        agg::rounded_rect inner(r.left + width, r.top + width, r.right - width, r.bottom - width,
                                radius > width ? radius - width : 0);
        inner.normalize_radius();
        ring(outer, inner, rgb);
    }
    // With radius 0 and whole-number edges each pixel is covered fully or not at all, so boxes
    // have no soft edges.
    void box(const RECT& r, uint32_t rgb) const { round_fill(r, 0, rgb); }
    void box_frame(const RECT& r, uint32_t rgb) const { round_frame(r, 0, rgb); }

    // A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right) centred in the
    // area, its depth a quarter of the smaller side.
    void arrow(const RECT& r, int direction, uint32_t rgb) const {
        double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
        double side = std::min(r.right - r.left, r.bottom - r.top);
        // The base is twice the depth. In a 17 x 17 area the depth is 4.25 and the base 8.5; below
        // a side of 8 the depth stays at 2.
        double depth = std::max(2.0, side / 4.0), half = depth;
        agg::path_storage p;
        switch (direction) {
        case 0:
            p.move_to(cx - half, cy + depth / 2), p.line_to(cx + half, cy + depth / 2);
            p.line_to(cx, cy - depth / 2);
            break;
        case 1:
            p.move_to(cx - half, cy - depth / 2), p.line_to(cx + half, cy - depth / 2);
            p.line_to(cx, cy + depth / 2);
            break;
        case 2:
            p.move_to(cx + depth / 2, cy - half), p.line_to(cx + depth / 2, cy + half);
            p.line_to(cx - depth / 2, cy);
            break;
        default:
            p.move_to(cx - depth / 2, cy - half), p.line_to(cx - depth / 2, cy + half);
            p.line_to(cx + depth / 2, cy);
            break;
        }
        p.close_polygon();
        fill(p, rgb);
    }
};

// Does not check that anything is left: an inverted result is harmless to box and round_fill,
// which then draw nothing.
RECT inset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// The largest centred square of the area.
RECT square_of(const RECT& r) {
    // An odd remainder goes to the right or bottom: in a 20 x 13 area the side is 13, with 3
    // pixels free on the left and 4 on the right.
    int side = std::min(r.right - r.left, r.bottom - r.top);
    int left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

// State 1 normal, 2 hot, 3 pressed, 4 disabled (as most classes number them).
uint32_t face_by_state(int state) {
    switch (state) {
    case 2:
        return face_hot;
    case 3:
        return face_pressed;
    case 4:
        return face_disabled;
    // State 5 of a push button lands here too; push_button sets it apart by its frame alone.
    default:
        return face;
    }
}
uint32_t frame_by_state(int state) {
    switch (state) {
    case 2:
        return accent;
    case 3:
        return accent_dark;
    case 4:
        return frame_disabled;
    default:
        return frame;
    }
}

void push_button(const painter& p, const RECT& r, int state) {
    p.round_fill(r, 3, face_by_state(state), 0.5);
    // Drawn after the face, so the border lies on top of the fill's edge. State 5 has no entry in
    // frame_by_state and gets a 2-pixel accent frame instead.
    p.round_frame(r, 3, state == 5 ? accent : frame_by_state(state), state == 5 ? 2 : 1);
}

void radio(const painter& p, const RECT& r, int state) {
    RECT s = square_of(r);
    // States 1 to 4 are unchecked and 5 to 8 the same four checked, so 7 is checked with base 3,
    // pressed.
    bool checked = state >= 5;
    int base = checked ? state - 4 : state;
    double cx = (s.left + s.right) / 2.0, cy = (s.top + s.bottom) / 2.0,
           radius = (s.right - s.left) / 2.0;
    // In a 13-pixel square the radius is 6.5: the disc reaches 6, the ring below runs from 6 to 5,
    // one pixel wide, and the dot reaches about 2.9.
    agg::ellipse outer(cx, cy, radius - 0.5, radius - 0.5, 48);
    p.fill(outer, base == 4 ? face_disabled : white);
    agg::ellipse edge_outer(cx, cy, radius - 0.5, radius - 0.5, 48);
    agg::ellipse edge_inner(cx, cy, radius - 1.5, radius - 1.5, 48);
    p.ring(edge_outer, edge_inner,
           base == 4   ? frame_disabled
           : base == 1 ? glyph
                       : frame_by_state(base));
    if (!checked) return;
    agg::ellipse dot(cx, cy, radius * 0.45, radius * 0.45, 32);
    p.fill(dot, base == 4 ? glyph_disabled : base == 3 ? accent_dark : accent);
}

void check(const painter& p, const RECT& r, int state) {
    RECT s = square_of(r);
    // Three groups of four: state 7 gives group 1 and base 3, checked and pressed; state 10 gives
    // group 2 and base 2, mixed and hot. This needs a state of at least 1, which facts_of ensures
    // before draw_part comes here.
    int group = (state - 1) / 4; // 0 unchecked, 1 checked, 2 mixed
    int base = (state - 1) % 4 + 1;
    uint32_t ink = base == 4 ? glyph_disabled : base == 3 ? accent_dark : accent;
    if (group == 0) {
        p.round_fill(s, 2, base == 4 ? face_disabled : white, 0.5);
        p.round_frame(s, 2, base == 1 ? glyph : frame_by_state(base));
        return;
    }
    if (group == 1) {
        p.round_fill(s, 2, ink, 0);
        // The check mark as one outline: down to the elbow and up to the right, t thick.
        double w = s.right - s.left, x = s.left, y = s.top, t = std::max(1.5, w / 8);
        agg::path_storage mark;
        // Three points along the upper edge, then the same three in reverse, t lower. In a
        // 16-pixel square the upper edge runs (3.2, 8), (6.72, 11.52), (12.8, 4.48) and t is 2.
        mark.move_to(x + w * 0.20, y + w * 0.50);
        mark.line_to(x + w * 0.42, y + w * 0.72);
        mark.line_to(x + w * 0.80, y + w * 0.28);
        mark.line_to(x + w * 0.80, y + w * 0.28 + t);
        mark.line_to(x + w * 0.42, y + w * 0.72 + t);
        mark.line_to(x + w * 0.20, y + w * 0.50 + t);
        mark.close_polygon();
        p.fill(mark, white);
        return;
    }
    p.round_fill(s, 2, white, 0.5);
    p.round_frame(s, 2, ink);
    // The margin is a quarter of the side but at least 3: side 13 leaves a block of 7, side 16 one
    // of 8, and a side of 6 or less no block at all.
    int d = std::max(3, (s.right - s.left) / 4);
    p.box(inset(s, d, d), ink);
}

void edit(const painter& p, const RECT& r, int state) {
    uint32_t fill = state == 4 ? 0xF0F0F0 : state == 6 ? 0xF7F7F7 : white;
    uint32_t line = state == 2 ? 0x171717 : state == 4 ? 0xCCCCCC : state == 5 ? accent : 0x7A7A7A;
    p.box(r, fill);
    p.box_frame(r, line);
    // Thickens the bottom line to two rows, over the frame already drawn. At a height of 2 or less
    // box_frame has filled the whole field with the accent colour.
    if (state == 5 && r.bottom - r.top > 2)
        p.box(RECT{r.left, r.bottom - 2, r.right, r.bottom}, accent);
}

void scrollbar(const painter& p, const RECT& r, int part, int state) {
    switch (part) {
    case 1: {
        // Four directions of four states each: state 7 gives base 3 and direction 1, a pressed
        // down arrow. The direction numbers are those arrow takes.
        int base = (state - 1) % 4 + 1;
        int direction = (state - 1) / 4; // up, down, left, right
        uint32_t back = base == 2 ? 0xDADADA : base == 3 ? glyph : track;
        uint32_t ink = base == 3 ? white : base == 4 ? glyph_disabled : glyph;
        p.box(r, back);
        p.arrow(r, direction, ink);
        return;
    }
    case 2:
    case 3: {
        p.box(r, track);
        uint32_t bar = state == 2   ? 0xA6A6A6
                       : state == 3 ? glyph
                       : state == 4 ? 0xE0E0E0
                                    : 0xCDCDCD;
        // The bar is narrowed across its direction only, by a fifth on each side: a part 3 that is
        // 17 wide keeps 11. The track drawn first shows in the margins.
        int dx = part == 3 ? std::max(1, (r.right - r.left) / 5) : 0;
        int dy = part == 2 ? std::max(1, (r.bottom - r.top) / 5) : 0;
        p.round_fill(inset(r, dx, dy), 2, bar);
        return;
    }
    // Parts 4 to 9, of which only the pressed state looks different.
    default:
        p.box(r, state == 3 ? 0xDADADA : track);
        return;
    }
}

void chevron(const painter& p, const RECT& r, bool open, uint32_t ink) {
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // A quarter of the smaller side, at least 2: in a 9 x 9 area s is 2.25, so the open form spans
    // 4.5 across and 2.25 down, plus its thickness.
    double s = std::max(2.0, std::min(r.right - r.left, r.bottom - r.top) / 4.0);
    // A chevron as one outline, 1.2 pixels thick across its arms.
    double t = 1.2;
    agg::path_storage v;
    if (open) {
        // Points down: along the upper edge from left to right, then back t lower, so that the
        // closed path is a band and not a triangle.
        v.move_to(cx - s, cy - s / 2), v.line_to(cx, cy + s / 2), v.line_to(cx + s, cy - s / 2);
        v.line_to(cx + s, cy - s / 2 + t), v.line_to(cx, cy + s / 2 + t);
        v.line_to(cx - s, cy - s / 2 + t);
    } else {
        // Points right: down the outer edge, then back up t further left.
        v.move_to(cx - s / 2, cy - s), v.line_to(cx + s / 2, cy), v.line_to(cx - s / 2, cy + s);
        v.line_to(cx - s / 2 - t, cy + s), v.line_to(cx + s / 2 - t, cy);
        v.line_to(cx - s / 2 - t, cy - s);
    }
    v.close_polygon();
    p.fill(v, ink);
}

void tab(const painter& p, const RECT& r, int part, int state) {
    if (part == 9) {
        p.box(r, white);
        p.box_frame(r, 0xD9D9D9);
        return;
    }
    // The two states drawn as the tab in front: they take the full height, while the others start
    // 2 pixels lower.
    bool open = state == 3 || state == 5;
    uint32_t fill = open ? white : state == 2 ? 0xD8EAF9 : state == 4 ? face_disabled : track;
    RECT item = open ? r : RECT{r.left, r.top + 2, r.right, r.bottom};
    // Rounded at the top, open at the bottom: the frame, then the inside over it.
    agg::rounded_rect outer(item.left, item.top, item.right, item.bottom + 3, 0);
    outer.radius(3, 3, 3, 3, 0, 0, 0, 0);
    p.fill(outer, 0xD9D9D9);
    agg::rounded_rect inner(item.left + 1, item.top + 1, item.right - 1, item.bottom + 3, 0);
    inner.radius(2, 2, 2, 2, 0, 0, 0, 0);
    p.fill(inner, fill);
    // Comes last because it covers the top border and the first row of the inside.
    if (open) p.box(RECT{item.left + 1, item.top, item.right - 1, item.top + 2}, accent);
}

void trackbar(const painter& p, const RECT& r, int part, int state) {
    if (part <= 2) {
        p.box(r, 0xE7EAEA);
        p.box_frame(r, 0xD6D6D6);
        return;
    }
    // The states differ from those of face_by_state: 1 and 4 share the accent colour, while 3 and
    // 5 are grey.
    uint32_t fill = state == 2 ? 0x171717 : state == 3 ? 0xCCCCCC : state == 5 ? 0xCCCCCC : accent;
    p.round_fill(r, 3, fill, 0.5);
}

void toolbar_item(const painter& p, const RECT& r, int state) {
    switch (state) {
    case 2:
        p.box(r, item_hot), p.box_frame(r, 0xCCE8FF);
        return;
    case 3:
        p.box(r, item_selected), p.box_frame(r, item_frame);
        return;
    case 5:
        p.box(r, item_selected);
        return;
    case 6:
        p.box(r, item_hot), p.box_frame(r, item_frame);
        return;
    // States 1 and 4 paint nothing, so whatever lies behind the item stays visible; draw_part
    // still reports success.
    default:
        return;
    }
}

} // namespace

// Decides what exists for both the queries and draw_part, so a state added to a drawing function
// must be admitted here too. The sizes are filled in even when known stays false, so they count
// only after known has been checked.
part_facts facts_of(int theme_class, int part, int state) {
    part_facts f;
    // For classes whose parts run without gaps from 1 and share a range of states; the others
    // spell out their test.
    auto known = [&](int parts_max, int states_max, int states_min = 1) {
        f.known = part >= 1 && part <= parts_max && state >= states_min && state <= states_max;
    };
    switch (theme_class) {
    case class_button:
        // The limits follow the drawing code: 8 is two groups of four for radio, 12 three groups
        // of four for check.
        known(4, part == 1 ? 5 : part == 2 ? 8 : part == 3 ? 12 : 2);
        f.width = f.height = part == 1 ? 16 : part == 4 ? 0 : 13;
        f.inset_x = f.inset_y = part == 1 ? 3 : 0;
        f.transparent = true;
        break;
    case class_edit:
        known(1, 7);
        f.inset_x = 3, f.inset_y = 2;
        break;
    case class_scrollbar:
        f.known = (part == 1 && state >= 1 && state <= 16) ||
                  (part >= 2 && part <= 3 && state >= 1 && state <= 4) ||
                  (part >= 4 && part <= 7 && state >= 0 && state <= 4) ||
                  (part >= 8 && part <= 9 && state == 0);
        f.width = f.height = part <= 1 ? 17 : part <= 3 ? 8 : part <= 7 ? 17 : 0;
        f.transparent = part == 2 || part == 3;
        break;
    case class_treeview:
        f.known = part == 2 && (state == 1 || state == 2);
        f.width = f.height = 9;
        f.transparent = true;
        break;
    case class_combobox:
        known(1, 4);
        f.width = 17, f.height = 20;
        break;
    case class_tab:
        f.known = (part >= 1 && part <= 3 && state >= 1 && state <= 5) || (part == 9 && state == 0);
        f.inset_x = f.inset_y = 2;
        f.transparent = part != 9;
        break;
    case class_spin:
        known(4, 4);
        // Parts 1 and 2 are wider than high, 3 and 4 the same size turned on its side.
        f.width = part <= 2 ? 15 : 10, f.height = part <= 2 ? 10 : 15;
        break;
    case class_progress:
        known(4, 1);
        f.width = part <= 2 ? 14 : 8, f.height = 14;
        f.inset_x = f.inset_y = part <= 2 ? 1 : 0;
        break;
    case class_trackbar:
        f.known = (part >= 1 && part <= 2 && state == 1) ||
                  (part >= 3 && part <= 8 && state >= 1 && state <= 5);
        // Parts 3 to 5 are upright, 11 x 21, and parts 6 to 8 lie flat, 21 x 11.
        f.width = part <= 2 ? 4 : (part <= 5 ? 11 : 21);
        f.height = part <= 2 ? 4 : (part <= 5 ? 21 : 11);
        f.transparent = part >= 3;
        break;
    case class_rebar:
        // Parts 0 to 2 exist in state 0 only. Part 0 is known but has no size, and draw_part
        // paints nothing for it.
        f.known = (part <= 2 && part >= 0 && state == 0) ||
                  ((part == 4 || part == 5) && state >= 1 && state <= 3);
        f.width = f.height = part == 0 ? 0 : part <= 2 ? 4 : 16;
        f.transparent = true;
        break;
    case class_toolbar:
        // Part 2 is absent, so drawing it is refused, while 5 and 6 are lines one pixel thick with
        // state 0 alone.
        f.known = ((part == 1 || part == 3 || part == 4) && state >= 1 && state <= 6) ||
                  ((part == 5 || part == 6) && state == 0);
        f.width = part == 5 ? 1 : part == 4 ? 13 : 0;
        f.height = part == 6 ? 1 : 0;
        f.inset_x = f.inset_y = (part <= 4) ? 3 : 0;
        f.transparent = true;
        break;
    case class_header:
        known(1, 3);
        f.inset_x = 5, f.inset_y = 2;
        break;
    case class_listview:
        known(1, 6);
        f.inset_x = f.inset_y = 2;
        f.transparent = true;
        break;
    default:
        break;
    }
    return f;
}

bool draw_part(const gdi::dc_object& dc, int theme_class, int part, int state, const RECT& area,
               const RECT& visible) {
    // Tested before the pixels are looked at, so a wrong part or state is reported even where
    // nothing could be painted. It also keeps unexpected states away from the functions below.
    if (!facts_of(theme_class, part, state).known) return false;
    painter p{gdi::target_of(dc), visible};
    // Having nothing to paint on, or an empty area, counts as success.
    if (p.target.empty() || gdi::rect_is_empty(area)) return true;
    switch (theme_class) {
    case class_button:
        if (part == 1)
            push_button(p, area, state);
        else if (part == 2)
            radio(p, area, state);
        else if (part == 3)
            check(p, area, state);
        else
            p.round_frame(area, 3, state == 2 ? frame_disabled : 0xDCDCDC);
        break;
    case class_edit:
        edit(p, area, state);
        break;
    case class_scrollbar:
        scrollbar(p, area, part, state);
        break;
    case class_treeview:
        chevron(p, area, state == 2, glyph);
        break;
    case class_combobox:
        p.box(area, state == 2   ? face_hot
                    : state == 3 ? face_pressed
                    : state == 4 ? face_disabled
                                 : face);
        chevron(p, area, true, state == 4 ? glyph_disabled : glyph);
        break;
    case class_tab:
        tab(p, area, part, state);
        break;
    case class_spin:
        p.box(area, face_by_state(state));
        p.box_frame(area, frame_by_state(state));
        // Parts 3 and 4 point right and left, the opposite order to arrow's own numbers, hence the
        // mapping.
        p.arrow(area,
                part == 1   ? 0
                : part == 2 ? 1
                : part == 3 ? 3
                            : 2,
                state == 4 ? glyph_disabled : glyph);
        break;
    case class_progress:
        if (part <= 2) {
            p.box(area, 0xE6E6E6);
            p.box_frame(area, 0xBCBCBC);
        } else {
            p.box(area, 0x06B025);
        }
        break;
    case class_trackbar:
        trackbar(p, area, part, state);
        break;
    case class_rebar:
        if (part == 1 || part == 2)
            p.box(area, 0xDCDCDC);
        else if (part >= 4) {
            // State 1 has no background of its own, only the chevron: part 5 points down, part 4
            // right.
            if (state >= 2) p.box(area, state == 2 ? item_hot : item_selected);
            chevron(p, area, part == 5, glyph);
        }
        break;
    case class_toolbar:
        if (part == 5 || part == 6)
            p.box(area, 0xDCDCDC);
        else
            toolbar_item(p, area, state);
        break;
    case class_header:
        p.box(area, state == 2 ? 0xD9EBF9 : state == 3 ? 0xBCDCF4 : white);
        // The divider takes the last column of the item's own area, so it must follow the fill,
        // which would cover it.
        p.box(RECT{area.right - 1, area.top, area.right, area.bottom}, 0xE5E5E5);
        break;
    case class_listview:
        // States 1 and 4 match no branch and leave the background as it is, in keeping with the
        // transparent flag in facts_of.
        if (state == 2)
            p.round_fill(area, 2, item_hot);
        else if (state == 3 || state == 6)
            p.round_fill(area, 2, item_selected), p.round_frame(area, 2, item_frame);
        else if (state == 5)
            p.round_fill(area, 2, 0xD9D9D9);
        break;
    default:
        break;
    }
    return true;
}

} // namespace uxtheme
