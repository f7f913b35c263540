// The element's presentational HTML attributes translated into style values before the style
// sheets apply (lists, align, BODY, FONT, href, disabled and read-only, display against the
// parent, dir), and whether the element's style shows an image.
#include "css/cascade/rich_document_services.h"
#include "css/color_values.h"
#include "css/html_style.h"
#include "css/values/attribute_parsers.h"
#include "dom/html_element.h"
#include "dom/html_tags.h"

namespace html {

namespace {

// list-style-type codes.
enum list_marker : int32_t {
    marker_disc = 1,
    marker_circle = 2,
    marker_square = 3,
    marker_decimal = 4,
    marker_lower_roman = 5,
    marker_upper_roman = 6,
    marker_lower_alpha = 7,
    marker_upper_alpha = 8,
};

// The list "type" attribute, compared exactly.
struct list_type_row {
    const char* text;
    int32_t marker;
};

const list_type_row list_types[] = {
    {"1", marker_decimal},     {"a", marker_lower_alpha}, {"A", marker_upper_alpha},
    {"i", marker_lower_roman}, {"I", marker_upper_roman}, {"disc", marker_disc},
    {"circle", marker_circle}, {"square", marker_square},
};

bool is_list(const block* e) {
    return e->tag == tag_ul || e->tag == tag_ol;
}

void zero_vertical_margins(style& r) {
    r.rect.margin[side_top] = size_value::from_pixels(0);
    r.rect.margin[side_bottom] = size_value::from_pixels(0);
}

void apply_list(block& e, style& r) {
    int depth = 0;
    for (const block* b = &e; b; b = b->parent)
        if (is_list(b)) ++depth;
    if (e.tag == tag_ul) {
        if (depth == 1) {
            r.para.list_style_type = marker_disc;
        } else {
            zero_vertical_margins(r);
            r.para.list_style_type = depth == 2 ? marker_circle : marker_square;
        }
    } else if (depth >= 2) {
        zero_vertical_margins(r);
    }
    tool::string type = e.attributes.narrow_value(attr_type);
    if (type.is_empty()) return;
    for (const list_type_row& row : list_types)
        if (type == row.text) {
            r.para.list_style_type = row.marker;
            return;
        }
}

void apply_body(block& e, style& r) {
    static const char* const margin_names[4] = {"leftmargin", "rightmargin", "topmargin",
                                                "bottommargin"};
    int32_t numbers[4];
    for (int i = 0; i < 4; ++i) {
        int id = attribute_id_by_cstr(margin_names[i]);
        numbers[i] =
            parse_int_attribute(id < 0 ? tool::string() : e.attributes.narrow_value(uint32_t(id)));
    }
    // left, top, right, bottom from leftmargin, topmargin, rightmargin, bottommargin.
    const int sides_in_order[4] = {side_left, side_top, side_right, side_bottom};
    const int number_of_side[4] = {0, 2, 1, 3};
    for (int k = 0; k < 4; ++k) {
        int32_t n = numbers[number_of_side[k]];
        if (n != attribute_not_a_number)
            r.rect.margin[sides_in_order[k]] = length_from_attribute_number(n);
    }
    uint32_t background = e.attributes.color_value(attr_bgcolor);
    for (uint32_t& corner : r.rect.background_corner_colors)
        corner = background;
    int text_id = attribute_id_by_cstr("text");
    r.chars.color = text_id < 0 ? NO_COLOR : e.attributes.color_value(uint32_t(text_id));
    r.rect.height.clear();
    r.rect.height.primary = length_value(unit_flex, 100);
}

void apply_font(block& e, style& r) {
    tool::string face = e.attributes.narrow_value(attr_face);
    if (!face.is_empty()) r.chars.font_family = rubric::intern_font_name(face);

    tool::string size = e.attributes.narrow_value(attr_size);
    if (!size.is_empty()) {
        // parse_int_attribute reads the same leading integer for a text that is not empty.
        int32_t n = parse_int_attribute(size);
        r.chars.font_size.clear();
        bool relative = size[0] == '-' || size[0] == '+';
        r.chars.font_size.primary = length_value(relative ? unit_number : unit_keyword, n);
    }

    r.chars.color = parse_css_color_text(e.attributes.narrow_value(attr_color));
}

// The one "hyperlink" behaviour text that every record with an href shares.
const tool::string& hyperlink_behavior() {
    static const tool::string text("hyperlink");
    return text;
}

} // namespace

void block::apply_presentational_attributes(html::style& target) {
    html::style& r = target;
    switch (tag) {
    case tag_ul:
    case tag_ol:
        apply_list(*this, r);
        break;
    case tag_p:
    case tag_div:
    case tag_h1:
    case tag_h2:
    case tag_h3:
    case tag_h4:
    case tag_h5:
    case tag_h6: {
        int align = attributes.get_align();
        if (align >= 1 && align <= 4) r.para.text_align = align;
        break;
    }
    case tag_body:
        apply_body(*this, r);
        break;
    case tag_font:
        apply_font(*this, r);
        break;
    default:
        break;
    }

    // Hyperlinks. The link state follows the href each time, so removing the href (or
    // emptying it) drops :link styles.
    bool link = tag_display_model(tag) != model_not_rendered &&
                !attributes.value_or_empty(attr_href).is_empty();
    state.set_bits(STATE_LINK, link);
    if (link) r.rect.behavior = hyperlink_behavior();

    if (!(flags & flag_states_from_attributes)) {
        state.set_bits(STATE_DISABLED, attributes.contains(attr_disabled));
        state.set_bits(STATE_READONLY, attributes.contains(attr_readonly));
        flags |= flag_states_from_attributes;
    }

    // A block inside a paragraph stands in its text. (An inline element outside a paragraph
    // becomes a block by its final display, after the sheets: the cascade decides that.)
    if (parent && r.rect.display == display_block && parent->class_number() == class_paragraph)
        r.rect.display = display_inline_block;

    uint8_t dir = get_dir_attribute();
    if (dir != 255) {
        r.chars.direction = dir;
        if (dir == 1)
            state.set_rtl(true);
        else
            state.set_ltr();
    }

    if (state.has(STATE_IS_LTR))
        r.rect.horizontal_align = 1;
    else if (state.has(STATE_IS_RTL))
        r.rect.horizontal_align = 3;
}

bool block::style_uses_image(view* v, const image_ref& image) {
    tool::handle<html::style> s =
        style ? style : tool::handle<html::style>(html::style::placeholder());
    if (style && style->is_placeholder()) s = get_style(v);
    const auto same = [&image](const image_ref& other) {
        return other.table() == image.table() && other.index() == image.index();
    };
    return same(s->rect.foreground.image) || same(s->rect.background.image);
}

} // namespace html
