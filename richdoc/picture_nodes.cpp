// Pictures (sizing, presentational attributes, painting with a placeholder, the box on their
// line, the rulers) and the rulers of horizontal rules.
#include "richdoc/rich_nodes.h"

#include "core/tool_symbol_atoms.h"
#include "css/values/attribute_parsers.h"
#include "dom/html_tags.h"
#include "editors/editor_view.h"
#include "graphics/gool_image.h"
#include "graphics/gool_surface.h"
#include "layout/box/flex_distributor.h"
#include "richdoc/rich_document.h"
#include "richdoc/rich_html_writer.h"

namespace rubric {

namespace {

constexpr uint32_t placeholder_shadow = 0xFF000010u; // system colour 16
constexpr uint32_t placeholder_light = 0xFF000016u;  // system colour 22
// Rows top to bottom, the second byte of each unused; pixels under 0 bits are painted.
constexpr uint8_t placeholder_pattern[16] = {0xEE, 0, 0xDD, 0, 0xBB, 0, 0x77, 0,
                                             0x77, 0, 0xBB, 0, 0xDD, 0, 0xEE, 0};
constexpr uint32_t alt_text_format = 4;
constexpr int32_t valign_top = 0x10, valign_middle = 0x20, valign_bottom = 0x30;
constexpr int32_t align_left = 1, align_right = 3;
constexpr int32_t rule_grip_inset = 6;
constexpr int32_t rule_minimum_height = 13;

// True for sizes that depend on the space available, which measure_object cannot turn into pixels.
bool is_share(const html::size_value& v) {
    return v.primary.unit == html::unit_percent || v.primary.unit == html::unit_flex;
}

bool is_set(const html::size_value& v) {
    return !v.primary.is_auto();
}

// The three arrays are parallel, so they must grow together; a grip has the same index in all of
// them.
void push_grip(gool::range extent, int size, int grip_minimum, tool::array<gool::range>& ranges,
               tool::array<int>& sizes, tool::array<int>& minimums) {
    ranges.push(extent);
    sizes.push(size);
    minimums.push(grip_minimum);
}

// Ranges include both ends: 5 to 5 has length 1, and an end before the start counts as empty.
int range_length(gool::range r) {
    return r.end < r.start ? 0 : r.end - r.start + 1;
}

// A picture's one grip over its extent, sized by the image's natural size, minimum 1.
void picture_grip(gool::range span, int natural, tool::array<gool::range>& ranges,
                  tool::array<int>& sizes, tool::array<int>& minimums, int& extent, int& minimum) {
    push_grip(span, natural, 1, ranges, sizes, minimums);
    extent = range_length(span);
    minimum = 1;
}

// A presentational size attribute: negative is a percentage of its magnitude, else pixels;
// false when absent or unreadable.
bool read_size(const html::attribute_list& list, uint32_t id, html::size_value& out) {
    tool::ustring text;
    if (!list.get(id, text)) return false;
    // The smallest 32-bit integer is the parser's answer for unreadable text. It has to be
    // rejected before the sign test, since negating it would overflow. A value of -50 becomes 50
    // percent; out is untouched on failure.
    int32_t n = parse_int_or_undefined(text);
    if (n == int32_t(0x80000000)) return false;
    if (n < 0)
        out.set_percent(-n, html::percent_of_own_direction);
    else
        out.set_pixels(n);
    return true;
}

// Negative numbers pass through as they are. On unreadable text out still receives the parser's
// failure value, so callers must look at the result before using it.
bool read_pixels(const html::attribute_list& list, uint32_t id, int32_t& out) {
    tool::ustring text;
    if (!list.get(id, text)) return false;
    out = parse_int_or_undefined(text);
    return out != int32_t(0x80000000);
}

} // namespace

gool::size picture::natural_size() const {
    gool::image* picture_image = image.image();
    return picture_image ? picture_image->natural_size() : gool::size(0, 0);
}

// A percentage width serves directly as the weight, so 40 percent weighs 40; other widths weigh 0.
int picture::flex_weight() const {
    const html::size_value& w = style_->box.width;
    return w.primary.unit == html::unit_percent ? w.primary.percent() : 0;
}

// A percentage width lets the picture shrink to nothing, whereas otherwise the natural width is
// the floor, which is 0 without an image.
int picture::min_width() const {
    if (style_->box.width.primary.unit == html::unit_percent) return 0;
    return natural_size().width;
}

// A fixed width wins over the natural one. Without either, the result is 1 rather than 0.
int picture::max_width() const {
    const html::size_value& w = style_->box.width;
    if (is_set(w) && w.primary.is_fixed()) return edge_pixels(w, axis::horizontal);
    return image.image() ? natural_size().width : 1;
}

// The offered width is ignored; the size comes from the style and the image alone.
void picture::layout(gool::surface* surface, document* doc, int) {
    measure_object(surface, doc);
}

void picture::measure_object(gool::surface* surface, document* doc) {
    style* s = resolved_style(doc);
    // Fallback size for a picture with neither image nor measurable alternative text.
    int nw = 20, nh = 20;
    tool::ustring alt = attributes.value_or_empty(html::attr_alt);
    if (image.image()) {
        gool::size n = natural_size();
        nw = n.width;
        nh = n.height;
    } else if (!alt.is_empty() && surface) {
        surface->select_font(s->font());
        gool::size text = surface->text_size(alt.c_str(), alt.length());
        // Leaves room around the text, which paint_object starts 18 pixels in from the left.
        nw = text.width + 24;
        nh = text.height > 20 ? text.height : 20;
    }
    const html::size_value& ws = s->box.width;
    const html::size_value& hs = s->box.height;
    // A height that is set but not fixed, such as a percentage, is treated as not given.
    bool w_set = is_set(ws), h_fixed = is_set(hs) && hs.primary.is_fixed();
    int h_px = h_fixed ? edge_pixels(hs, axis::vertical) : 0;
    int w = nw, h = nh;
    // A missing side follows the image's proportions. For a natural 200 by 100, a fixed height of
    // 50 alone gives a width of 50 * 200 / 100 = 100. A percentage or flex width keeps the natural
    // width here. The product is taken in 64 bits and the divisor is at least 1, so neither
    // overflow nor a zero-sized image breaks the division.
    if (w_set && !is_share(ws))
        w = edge_pixels(ws, axis::horizontal);
    else if (!w_set && h_fixed)
        w = html::bound_extent(int64_t(h_px) * nw / (nh > 1 ? nh : 1));
    // The mirror case: a width of 100 on the same image gives a height of 100 * 100 / 200 = 50.
    // When both sides are given, the proportions are not kept.
    if (h_fixed)
        h = h_px;
    else if (w_set)
        h = html::bound_extent(int64_t(w) * nh / (nw > 1 ? nw : 1));
    width = measured_width = html::bound_extent(w);
    height = measured_height = html::bound_extent(h);
}

// The base class runs first, so the picture's own attributes override whatever it put into the
// style. Attributes that are absent or unreadable as numbers leave the style's values alone.
bool picture::apply_attributes(document* doc, style& s) {
    node_base::apply_attributes(doc, s);
    box_style& b = s.box;
    (void)read_size(attributes, html::attr_width, b.width);
    (void)read_size(attributes, html::attr_height, b.height);
    tool::ustring text;
    if (attributes.get(html::attr_bgcolor, text) && !text.is_empty()) {
        // The colour fills all background slots, not just the first one.
        uint32_t color = parse_color_attribute(text);
        for (uint32_t& slot : b.background_colors)
            slot = color;
    }
    int32_t n = 0;
    if (read_pixels(attributes, html::attr_vspace, n)) {
        b.margins[side_top].set_pixels(n);
        b.margins[side_bottom].set_pixels(n);
    }
    if (read_pixels(attributes, html::attr_hspace, n)) {
        b.margins[side_left].set_pixels(n);
        b.margins[side_right].set_pixels(n);
    }
    if (read_pixels(attributes, html::attr_border, n))
        for (html::size_value& side : b.border_widths)
            side.set_pixels(n);
    // One attribute serves two purposes: left and right make the picture float, other recognised
    // keywords set its vertical alignment, and a code of 0 changes nothing.
    if (attributes.get(html::attr_align, text)) {
        int code = parse_align_keyword(tool::string(text));
        if (code == align_left)
            b.float_side = 1;
        else if (code == align_right)
            b.float_side = 2;
        else if (code)
            b.vertical_align = code;
    }
    return false;
}

void picture::paint(gool::surface* surface, editor_view* view, gool::point origin,
                    text_painter* painter) {
    paint_object(surface, view, gool::rect(origin, gool::size(width, height)), painter);
}

// The background comes first, so it shows wherever the image or the placeholder pattern leaves
// pixels unpainted. A loaded image is drawn into the whole box; the rest of the method is the
// placeholder.
void picture::paint_object(gool::surface* surface, editor_view* view, const gool::rect& box,
                           text_painter*) {
    paint_background(surface, view, gool::point(box.left, box.top));
    if (gool::image* picture_image = image.image()) {
        surface->draw_image(box, picture_image);
        return;
    }
    // Edges are inclusive, so a box one pixel wide or high has equal edges and gets no frame.
    if (box.right > box.left && box.bottom > box.top)
        surface->draw_3d_rect(box.left, box.top, box.right, box.bottom, placeholder_shadow,
                              placeholder_light, gool::no_color);
    surface->fill_pattern(placeholder_shadow, placeholder_pattern, box.left, box.top, box.right,
                          box.bottom);
    tool::ustring alt = attributes.value_or_empty(html::attr_alt);
    if (alt.is_empty()) return;
    surface->select_font(style_->font());
    surface->draw_text(gool::rect(box.left + 18, box.top, box.right, box.bottom), alt_text_format,
                       alt.c_str(), alt.length());
}

// Fills out and also returns it. A picture in a line starts from a box as high as the line, a
// floating one from its own height; the box is then narrowed to the image's measured height and
// widened by the inner insets.
gool::rect picture::image_box(gool::rect& out) const {
    int h = is_floating() ? height : line_height;
    out = gool::rect(document_origin(), gool::size(width, h));
    if (measured_height < h) {
        int top = out.top;
        // With top 100, line height 40 and measured height 20, middle gives 110 and bottom gives
        // 139 - 20 + 1 = 120. The default sits the image on the baseline: line_baseline 30 gives
        // 30 - 20 + 100 = 110.
        switch (style_->box.vertical_align) {
        case valign_top:
            break;
        case valign_middle:
            top += (h - measured_height) / 2;
            break;
        case valign_bottom:
            top = out.bottom - measured_height + 1;
            break;
        default:
            top = line_baseline - measured_height + out.top;
        }
        out.top = top;
        out.bottom = top + measured_height - 1;
    }
    // This comes after the alignment so that the insets surround the image itself, not the line.
    out.left -= inner_left();
    out.top -= inner_top();
    out.right += inner_right();
    out.bottom += inner_bottom();
    return out;
}

// Handles the source attribute alone and reports false for others. With a document the image is
// bound through it; a picture outside a document drops its image.
bool picture::attribute_set(uint32_t id, const tool::ustring& value) {
    if (id != html::attr_src) return false;
    document* doc = owner_document();
    if (doc)
        doc->bind_picture_image(tool::string(value), this);
    else
        image = html::image_ref();
    return true;
}

// The natural size and the image's own URL are added just when an image is present; otherwise the
// base class's export stands.
void picture::export_attributes(html::attribute_list& out) const {
    node::export_attributes(out);
    if (!image.image()) return;
    gool::size n = natural_size();
    out.set(uint32_t(html::attribute_id_by_cstr("physical-width")),
            tool::ustring(tool::string(tool::int_text(n.width).chars())));
    out.set(uint32_t(html::attribute_id_by_cstr("physical-height")),
            tool::ustring(tool::string(tool::int_text(n.height).chars())));
    out.set(html::attr_src, tool::ustring(image.url()));
}

// A named image is referred to by a "cid:" source. The resource is registered under the same
// string that goes into the markup, so the two must change together; an unnamed image is
// registered under its URL.
void picture::write_attributes(html::attribute_list& out, html_writer& writer) const {
    node_base::write_attributes(out, writer);
    gool::image* picture_image = image.image();
    if (!picture_image) return;
    tool::string src = image.url();
    if (!picture_image->name.is_empty()) {
        src = "cid:" + picture_image->name;
        (void)out.set(html::attr_src, tool::ustring(src));
    }
    writer.register_resource(src, picture_image);
}

// Entering or leaving repaints the picture if it has a marker; the event is reported as unhandled
// either way.
bool picture::on_mouse(editor_view* view, int code) {
    constexpr int mouse_enter = 0, mouse_leave = 1;
    if ((code == mouse_enter || code == mouse_leave) && view && has_marker())
        view->invalidate(view->to_view_rect(content_box_in_document()));
    return false;
}

// Counterpart of attribute_set: losing the source releases the image reference.
bool picture::attribute_removed(uint32_t id) {
    if (id != html::attr_src) return false;
    image = html::image_ref();
    return true;
}

// The span is in document coordinates with inclusive ends: left 10 and width 100 give 10 to 109.
int picture::h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                            tool::array<int>& minimums, gool::range& span, int& extent,
                            int& minimum) {
    int left = content_box_in_document().left;
    span = gool::range(left, left + width - 1);
    picture_grip(span, natural_size().width, ranges, sizes, minimums, extent, minimum);
    return width;
}

int picture::v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                            tool::array<int>& minimums, gool::range& span, int& extent,
                            int& minimum) {
    int top = content_box_in_document().top;
    span = gool::range(top, top + height - 1);
    picture_grip(span, natural_size().height, ranges, sizes, minimums, extent, minimum);
    return height;
}

// The floor of 1 matters because read_size takes a negative number as a percentage, so a drag past
// the edge must not store one.
void picture::set_size_attribute(uint32_t id, int value) {
    attributes.set(id, tool::ustring::format(u"%d", value < 1 ? 1 : value));
    invalidate(false);
}

int picture::apply_h_resize(int, int new_width) {
    set_size_attribute(html::attr_width, new_width);
    return new_width;
}

int picture::apply_v_resize(int, int new_height) {
    set_size_attribute(html::attr_height, new_height);
    return new_height;
}

// A picture has a single grip per direction, so the first stored size is the one that counts; an
// empty array changes nothing.
void picture::commit_h_resize(const tool::array<int>& stored, int) {
    if (!stored.is_empty()) set_size_attribute(html::attr_width, stored[0]);
}

void picture::commit_v_resize(const tool::array<int>& stored, int) {
    if (!stored.is_empty()) set_size_attribute(html::attr_height, stored[0]);
}

// The rule's drawn ends are shifted by the document origin. Its extent is reported as 0, unlike a
// picture's, which is the length of its span.
int rule::h_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                         tool::array<int>& minimums, gool::range& span, int& extent, int& minimum) {
    int ox = document_origin().x;
    span = gool::range(first_x + ox, last_x + ox);
    push_grip(span, rule_width.absolute_pixels(0), 1, ranges, sizes, minimums);
    extent = 0;
    minimum = 1;
    return width;
}

int rule::v_resize_grips(tool::array<gool::range>& ranges, tool::array<int>& sizes,
                         tool::array<int>& minimums, gool::range& span, int& extent, int& minimum) {
    gool::rect b = content_box_in_document();
    // The grip is inset at both ends while the span covers the full box. At the minimum height of
    // 13, a box from 0 to 12 leaves a grip of 6 to 6, one pixel.
    push_grip(gool::range(b.top + rule_grip_inset, b.bottom - rule_grip_inset),
              rule_height.absolute_pixels(0), 1, ranges, sizes, minimums);
    span = gool::range(b.top, b.bottom);
    extent = range_length(span);
    minimum = rule_minimum_height;
    return height;
}

// While the size is being applied the rule has no explicit width; commit_h_resize writes the final
// one.
int rule::apply_h_resize(int, int new_width) {
    rule_width.clear();
    invalidate(false);
    return new_width;
}

int rule::apply_v_resize(int, int new_height) {
    // The inset is taken off before storing, so a new height of 20 stores 14. At 6 or below the
    // explicit height is cleared, and the value returned is then zero or negative.
    int stored = new_height - rule_grip_inset;
    if (stored > 0)
        rule_height.set_pixels(stored);
    else
        rule_height.clear();
    invalidate(false);
    return stored;
}

// Writes the first stored size as a pixel width, replacing the cleared one left by apply_h_resize.
// With no stored sizes the rule is left as it was.
void rule::commit_h_resize(const tool::array<int>& stored, int) {
    if (stored.is_empty()) return;
    rule_width.set_pixels(stored[0]);
    invalidate(false);
}

// The stored value is used as given, without taking the inset off again, since apply_v_resize
// returns a height already reduced by it.
void rule::commit_v_resize(const tool::array<int>& stored, int) {
    if (stored.is_empty()) return;
    rule_height.set_pixels(stored[0]);
    invalidate(false);
}

} // namespace rubric
