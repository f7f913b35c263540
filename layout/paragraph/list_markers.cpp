// List markers: the bullet, number, letter, character or image in front of a list item's first
// line, the connector lines of a tree, and the room an inside marker takes on the first line.
#include "dom/html_element.h"

#include "core/tool_slice.h"
#include "css/cascade/style_reading.h"
#include "css/html_style.h"
#include "dom/view_services.h"
#include "graphics/font.h"
#include "graphics/gool_dib.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "layout/box/html_layout_lengths.h"
#include "layout/flows/flow_layout.h"
#include "layout/paragraph/list_marker_text.h"
#include "layout/paragraph/para_runs.h"

#include <algorithm>

namespace html {

namespace ll = layout_lengths;

namespace {

// The codes are ordered and the tests rely on it: below 4 is a bullet, 4 to 8 is a number, 10 is a
// tree line, and other codes are taken as a character.
constexpr int32_t type_decimal = 4;
constexpr int32_t type_upper_alpha = 8;
constexpr int32_t type_tree_line = 10;
constexpr int32_t min_gutter = 10;
// These sizes apply whenever a bullet is measured, and when drawing finds no usable size from the
// style or the element's font.
constexpr int32_t bullet_fixed_size = 90;
constexpr int32_t square_fixed_size = 70;
constexpr char bullet_family[] = "Times New Roman";

// The dash pattern of dashed tree lines: 4 x 4 blocks, alternately coloured and kept.
constexpr uint8_t dash_pattern[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0,
                                      0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0};

// Saturates instead of wrapping. Coordinates are summed in 64 bits and pass through here, so
// extreme offsets stay at the end of the 32-bit range and do not change sign.
int32_t held(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool is_rtl(const html::style& s) {
    return s.chars.direction == direction_rtl;
}

// The list item a marker belongs to: the element, or its parent when the element is the
// first content of a list item.
block* list_item_of(view* v, block* e) {
    if (resolved_style(e, v).rect.display == display_list_item || !e->parent) return e;
    if (resolved_style(e->parent, v).rect.display == display_list_item) return e->parent;
    return e;
}

// The parent does the counting, so an item without a parent gets 0.
int item_number(view* v, block* e) {
    block* item = list_item_of(v, e);
    return item->parent ? item->parent->list_item_number(item) : 0;
}

// The size the marker font takes from list-marker-size: the length resolved as a font size
// against the element's, in the font cache's unit; 0 when unset or not positive.
int32_t marker_size(const html::style& s) {
    if (s.para.list_marker_size.is_undefined()) return 0;
    size_value size = s.para.list_marker_size;
    size.resolve_font_size(s.chars.font_size);
    // The division truncates: 1250 becomes 12, and anything under 100 becomes 0, which callers
    // treat the same as an unset size.
    int32_t tenths = size.primary.value / 100;
    return tenths > 0 ? tenths : 0;
}

// The font of the marker text: bullets in the fixed family, numbers in the element's own font
// (its face at the marker size when that is set), single characters in the parent's font.
gool::font* marker_font(view* v, block* e, const html::style& s, int32_t type, bool measuring) {
    // Measuring ignores list-marker-size and the element's font for bullets, so the room reserved
    // for an inside bullet stays the same whatever size is drawn. When drawing with an own font of
    // size 120 and no marker size, a square gets 84 and another bullet 108.
    gool::font* own = e->get_font(v);
    int32_t set_size = marker_size(s);
    if (is_bullet_type(type)) {
        int32_t size = 0;
        if (measuring)
            size = type == 3 ? square_fixed_size : bullet_fixed_size;
        else if (set_size > 0)
            size = set_size;
        else if (own)
            size = own->size() * (type == 3 ? 7 : 9) / 10;
        if (size <= 0) size = type == 3 ? square_fixed_size : bullet_fixed_size;
        return gool::font_cache::get(bullet_family, size, false, false);
    }
    if (is_number_type(type)) {
        if (set_size > 0 && own)
            return gool::font_cache::get(own->face_name(), set_size, false, false);
        return own;
    }
    if (e->parent) return e->parent->get_font(v);
    return own;
}

// The anchor edge and the width beside the content that the marker takes.
struct gutter {
    int32_t width = min_gutter;
    bool from_own_padding = false;
};

// The first side value that is not 0 wins: own margin, parent's margin, parent's padding, own
// padding. Reaching the last one sets from_own_padding, which moves the anchor from the border box
// edge to the content edge. If all are 0 the width is 10 with the flag set; a negative margin also
// ends the search and is raised to 10.
gutter marker_gutter(block* e, bool rtl) {
    int side = rtl ? side_right : side_left;
    auto pick = [side](const gool::sides<int32_t>& s) {
        return side == side_left ? s.left : s.right;
    };
    gutter g;
    int32_t w = pick(e->margins);
    if (w == 0 && e->parent) w = pick(e->parent->margins);
    if (w == 0 && e->parent) w = pick(e->parent->paddings);
    if (w == 0) {
        w = pick(e->paddings);
        g.from_own_padding = true;
    }
    g.width = std::max(w, min_gutter);
    return g;
}

void fill_tree_segment(gool::surface& surface, const gool::rect& r, int32_t style, uint32_t color) {
    // Edges are inclusive, so equal left and right make a segment one pixel wide, and just an
    // inverted rectangle is dropped.
    if (r.left > r.right || r.top > r.bottom) return;
    if (style == border_dotted)
        surface.fill_hatched(color, r.left, r.top, r.right, r.bottom);
    else if (style == border_dashed)
        surface.fill_pattern(color, dash_pattern, r.left, r.top, r.right, r.bottom);
    else
        surface.fill_rect(r.left, r.top, r.right, r.bottom, color);
}

// The centre of the element's foreground image over its border box, in its own coordinates;
// false without a foreground image.
bool foreground_centre(view* v, block* e, gool::point& out) {
    if (!resolved_style(e, v).rect.foreground.image.image()) return false;
    gool::rect box = e->border_box(v);
    out = gool::point(held((int64_t(box.left) + box.right) / 2),
                      held((int64_t(box.top) + box.bottom) / 2));
    return true;
}

// The height of one line of the element's own font: a paragraph's line height, another
// element's line metrics.
int32_t own_line_height(view* v, block* e) {
    if (e->is_para()) {
        int32_t h = static_cast<para*>(e)->line_height;
        return h == UNDEFINED_BASELINE ? 0 : h;
    }
    int t = 0, h = 0, b = 0;
    e->line_metrics(v, t, h, b);
    return h;
}

// A pixel image of at most 100 pixels whose pixels are all fully transparent (T = 255).
bool is_blank_image(gool::image* picture) {
    // Pictures that are not dib32 cannot be examined here and count as not blank. The size limit
    // keeps the scan short: 10 x 10 is still read, while 20 x 10 counts as not blank without
    // looking at its pixels.
    gool::dib32* pixels = dynamic_cast<gool::dib32*>(picture);
    if (!pixels) return false;
    gool::size size = pixels->size();
    if (int64_t(size.width) * size.height > 100) return false;
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* row = pixels->row(y);
        for (int x = 0; x < size.width; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

} // namespace

// This also accepts 0 and negative codes, so the callers in this file rule out "none" (0) and
// UNDEFINED_INT before they ask for a marker.
bool is_bullet_type(int32_t type) {
    return type < type_decimal;
}

bool is_number_type(int32_t type) {
    return type >= type_decimal && type <= type_upper_alpha;
}

// Only the number forms get a full stop: decimal 3 gives "3.", or ".3" when right to left, and 4
// in type 5 gives "iv.". A code outside the named forms becomes one UTF-16 unit, so 45 gives "-"
// and the upper 16 bits are dropped.
tool::ustring list_marker_text(int32_t type, int number, bool rtl) {
    tool::ustring out;
    switch (type) {
    case 1:
        return tool::ustring(u"\u25CF");
    case 2:
        return tool::ustring(u"\u25CB");
    case 3:
        return tool::ustring(u"\u25A0");
    case type_tree_line:
        return out;
    default:
        break;
    }
    if (is_bullet_type(type)) return tool::ustring(u"\u25CF");
    if (!is_number_type(type)) {
        char16_t c = char16_t(uint32_t(type) & 0xFFFF);
        return tool::ustring(&c, 1);
    }
    tool::string digits;
    if (type == type_decimal) {
        digits = tool::string::format("%d", number);
    } else if (type == 5 || type == 6) {
        digits = tool::format_roman_number(number, type == 5 ? tool::letter_case::lower
                                                             : tool::letter_case::upper);
    } else {
        digits = tool::format_alpha_number(number, type == 7 ? tool::letter_case::lower
                                                             : tool::letter_case::upper);
    }
    tool::string text = rtl ? tool::string(".") + digits : digits + tool::string(".");
    return tool::ustring(text);
}

// Follows the first non-null child at each level until a paragraph with lines is met, adding up
// the offsets so that top is relative to this element's content. A child at 12 holding a paragraph
// at 5 whose line starts at 2 gives 19. The depth limit ends the walk in very deep trees.
void block::first_line_metrics(view* v, int& top, int& height, int& line_baseline) {
    int64_t sum = 0;
    block* e = this;
    for (int depth = 0; e && depth < max_layout_depth; ++depth) {
        if (e->is_para() && !static_cast<para*>(e)->lines.is_empty()) {
            const para_seg& line = static_cast<para*>(e)->lines[0];
            top = held(sum + line.top);
            height = line.height;
            line_baseline = line.baseline;
            return;
        }
        block* next = nullptr;
        for (int i = 0; i < e->children.size() && !next; ++i)
            next = e->children[i].ptr();
        if (!next) break;
        sum += next->content_origin.y;
        e = next;
    }
    // No line was found, so the element's own metrics stand in with top 0. From line_metrics only
    // the height is kept, as the baseline it fills in is replaced by baseline(v).
    int t = 0;
    top = 0;
    line_metrics(v, t, height, line_baseline);
    line_baseline = baseline(v);
}

// The middle is taken as half the font's inner height above the baseline: a line at 2 with
// baseline 14 and inner height 10 gives 11. The paragraph's font has to be selected before the
// metrics are read, and it stays selected on the surface, so callers must select their own font
// afterwards.
int block::first_line_middle(view* v, gool::surface& surface) {
    block* e = this;
    for (int depth = 0; e && depth < max_layout_depth; ++depth) {
        if (e->is_para() && !static_cast<para*>(e)->lines.is_empty()) {
            const para_seg& line = static_cast<para*>(e)->lines[0];
            if (gool::font* f = e->get_font(v)) surface.select_font(f);
            int32_t h = 0, a = 0;
            surface.font_metrics(h, a);
            return held(int64_t(line.top) + line.baseline - surface.font_inner_height / 2);
        }
        block* next = nullptr;
        for (int i = 0; i < e->children.size() && !next; ++i)
            next = e->children[i].ptr();
        e = next;
    }
    gool::rect box = local_box_rect(v);
    return held((int64_t(box.top) + box.bottom) / 2);
}

// The result is in the parent's coordinates, where the connector lines of siblings meet. With a
// foreground image the line aims at the centre of the image, otherwise at the leading edge of the
// border box, which is the right one for right-to-left text.
gool::point block::tree_anchor(view* v, gool::surface& surface) {
    gool::point centre;
    if (foreground_centre(v, this, centre))
        return gool::point(held(int64_t(centre.x) + content_origin.x),
                           held(int64_t(centre.y) + content_origin.y));
    gool::rect r = border_box(v) + content_origin;
    int64_t y = int64_t(content_origin.y) - paddings.top - borders.top -
                (margins.top < 0 ? margins.top : 0) + first_line_middle(v, surface);
    return gool::point(is_rtl(*get_style(v)) ? r.right : r.left, held(y));
}

// Later siblings that are null or out of the flow do not count. The tree line depends on this: it
// would otherwise run on below the last visible item towards nothing.
bool block::is_last_displayed(view* v) {
    if (!parent) return true;
    for (int i = index + 1; i < parent->children.size(); ++i) {
        block* sibling = parent->children[i].ptr();
        if (sibling && is_flow_item(v, sibling)) return false;
    }
    return true;
}

gool::size block::first_line_marker_size(view* v) {
    tool::handle<html::style> s = get_style(v);
    return html::first_line_marker_size(v, this, *s);
}

gool::size first_line_marker_size(view* v, block* e, const style& s) {
    // A set text-indent decides the width alone, before any marker is considered, and is resolved
    // against the content width.
    if (!s.para.text_indent.is_undefined())
        return gool::size(ll::pixels_x(e, s.para.text_indent, e->content_size.width),
                          own_line_height(v, e));
    // Room is needed just in front of the first content of a list item, so later children get
    // none. An outside marker, which is also the default when the position is unset, stands beside
    // the content and takes no room either.
    if (!e->parent || !e->is_first_child()) return gool::size(0, 0);
    int32_t position = s.para.list_style_position;
    if (position == UNDEFINED_CODE_255 || position == 0) return gool::size(0, 0);
    int32_t type = s.para.list_style_type;
    if (type == UNDEFINED_INT || type == 0) return gool::size(0, 0);
    if (!v) return gool::size(0, 0);
    gool::surface* surface = services_of(v)->ensure_drawing_surface();
    if (!surface) return gool::size(0, 0);
    if (gool::font* f = e->get_font(v)) surface->select_font(f);
    if (gool::image* picture = s.para.list_style_image.image()) {
        // A small, fully transparent image does not count as a marker here, and the text marker is
        // measured in its place. A real image reserves its width plus a gap of 8, so 16 becomes
        // 24.
        if (!is_blank_image(picture)) {
            gool::size size = picture->size();
            return gool::size(held(int64_t(size.width) + 8), size.height);
        }
    }
    tool::ustring marker = list_marker_text(type, item_number(v, e), false);
    // Selected after the element's own font, so it replaces that font for the measurement; if no
    // marker font is found the own font stays in use.
    if (gool::font* f = marker_font(v, e, s, type, true)) surface->select_font(f);
    int32_t width = marker.length() ? surface->text_width(marker.c_str(), marker.length()) : 0;
    return gool::size(held(int64_t(width) + 8), own_line_height(v, e));
}

void block::draw_list_marker(view* v, gool::surface& surface, const gool::point& at,
                             const gool::rect& border_box) {
    tool::handle<html::style> s = get_style(v);
    int32_t type = s->para.list_style_type;
    // An element that is not itself a list item, or whose type is unset or 0, draws no marker at
    // all.
    if (s->rect.display != display_list_item || type == UNDEFINED_INT || type == 0) return;
    bool rtl = is_rtl(*s);
    gool::rect content(at, content_size);
    const gool::rect& box = border_box;
    uint32_t color = color_or(s->para.list_marker_color, s->chars.color);

    if (type == type_tree_line) {
        if (!parent) return;
        // Points in the parent's coordinates, moved onto the surface.
        int64_t dx = int64_t(at.x) - content_origin.x, dy = int64_t(at.y) - content_origin.y;
        gool::rect r = this->border_box(v) + content_origin;
        gool::point anchor = tree_anchor(v, surface);
        gool::point parent_centre;
        bool parent_image = foreground_centre(v, parent, parent_centre);
        // The vertical line runs through the centre of the parent's image, or else through the
        // middle of the parent's padding: with r.left 40 and a padding of 40 the column is at 20.
        int64_t column = parent_image ? parent_centre.x
                         : rtl        ? int64_t(r.right) + parent->paddings.right / 2
                                      : int64_t(r.left) - parent->paddings.left / 2;
        // The vertical part spans the whole item so that it joins the next item's line. For the
        // last displayed item it stops at the anchor, where the horizontal part branches off.
        int64_t y1 = r.top, y2 = is_last_displayed(v) ? anchor.y : r.bottom;
        bool horizontal = true;
        bool earlier = false;
        for (int i = index - 1; i >= 0 && !earlier; --i) {
            block* sibling = parent->children[i].ptr();
            earlier = sibling && is_flow_item(v, sibling);
        }
        // The first displayed item under a parent with an image has its vertical line start at its
        // own anchor, and it gets no horizontal branch.
        if (!earlier && parent_image) {
            y1 = anchor.y;
            horizontal = false;
        }
        int32_t t = s->para.list_marker_size.is_undefined()
                        ? 1
                        : std::max(1, ll::width_pixels(this, s->para.list_marker_size));
        int32_t style = s->para.list_marker_style;
        // The thickness is spread around the column: t = 3 covers column - 1 to column + 1, and t
        // = 2 covers column and column + 1. The - 1 at the far edge is there because edges are
        // inclusive.
        if (y1 <= y2)
            fill_tree_segment(surface,
                              gool::rect(held(column - (t - 1) / 2 + dx), held(y1 + dy),
                                         held(column + t - (t - 1) / 2 - 1 + dx), held(y2 + dy)),
                              style, color);
        if (horizontal) {
            // The ends are swapped for right-to-left text, where the column lies to the right of
            // the anchor, so that x1 remains the smaller one.
            int64_t x1 = rtl ? anchor.x : column, x2 = rtl ? column : anchor.x;
            if (x1 <= x2)
                fill_tree_segment(surface,
                                  gool::rect(held(x1 + dx), held(anchor.y - (t - 1) / 2 + dy),
                                             held(x2 + dx),
                                             held(anchor.y + t - (t - 1) / 2 - 1 + dy)),
                                  style, color);
        }
        return;
    }

    surface.set_text_color(color);
    // The element's own font must be selected for these metrics before the marker font replaces
    // it, because the gap beside an outside marker is half of this ascent.
    if (gool::font* f = get_font(v)) surface.select_font(f);
    int32_t font_height = 0, ascent = 0;
    surface.font_metrics(font_height, ascent);
    int top = 0, height = 0, line_baseline = 0;
    first_line_metrics(v, top, height, line_baseline);

    if (surface.is_printer()) {
        gool::range band = surface.paint_band();
        int64_t first = int64_t(at.y) + top, last = first + height - 1;
        int64_t band_height = int64_t(band.end) - band.start + 1;
        // A line that crosses or lies outside the page band gets no marker in this band. A line
        // taller than the whole band is the exception, since it could not fit into any band of
        // that height and would never show its marker. With a band of 0 to 999, a line at 990 with
        // height 20 is skipped.
        bool straddles = first < band.start || last > band.end;
        if (straddles && height <= band_height) return;
    }

    gutter g = marker_gutter(this, rtl);
    // The anchor is the content edge when the gutter is the element's own padding and the border
    // box edge otherwise, on the right for right-to-left text.
    int32_t x0 =
        g.from_own_padding ? (rtl ? content.right : content.left) : (rtl ? box.right : box.left);
    bool outside =
        s->para.list_style_position == UNDEFINED_CODE_255 || s->para.list_style_position == 0;

    if (gool::image* marker_image = s->para.list_style_image.image()) {
        tool::handle<gool::image> picture = gool::with_plain_alpha(marker_image);
        gool::size size = picture->size();
        int64_t x = rtl ? content.right : content.left;
        // An outside image is centred in the gutter. With content.left 100, a gutter of 40 and an
        // image 16 wide, x is 100 - 28 = 72, which leaves 12 on either side.
        if (outside)
            x = rtl ? int64_t(content.right) + (g.width - size.width) / 2
                    : int64_t(content.left) - (int64_t(size.width) + g.width) / 2;
        int64_t y = (int64_t(height) - size.height) / 2 + content.top + top;
        surface.draw_image(gool::rect(gool::point(held(x), held(y)), size), picture.ptr());
        return;
    }

    // A single character takes the parent's font: without a parent there is nothing to draw.
    if (!is_bullet_type(type) && !is_number_type(type) && !parent) return;
    tool::ustring marker = list_marker_text(type, item_number(v, this), rtl);
    if (marker.is_empty()) return;
    if (gool::font* f = marker_font(v, this, *s, type, false)) surface.select_font(f);
    int32_t width = surface.text_width(marker.c_str(), marker.length());
    int64_t x = x0;
    // The text ends half an ascent before the anchor, or starts that far after it when right to
    // left. With x0 100, an ascent of 12 and a width of 10, x is 84 and the gap is 6. An inside
    // marker starts at the anchor itself.
    if (outside) x = rtl ? int64_t(x0) + ascent / 2 : int64_t(x0) - (ascent / 2 + width);
    // The marker is placed on the first line's baseline, so it lines up with the item's text even
    // when its font or size differs.
    int64_t y = int64_t(content.top) + top + line_baseline;
    surface.text_out_run(held(x), held(y), marker.c_str(), marker.length(), false);
}

} // namespace html
