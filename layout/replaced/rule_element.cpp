// The horizontal rule: its attributes as a width, alignment margins, thickness and colour, and
// its two caret positions, one at each edge.
#include "dom/html_blocks.h"

#include "css/color_values.h"
#include "css/html_style.h"
#include "css/values/attribute_parsers.h"
#include "dom/html_tags.h"

#include <algorithm>

namespace html {

namespace {

// Turns the rule's attributes into style values whose flex shares divide the line between the rule
// and its side margins, and maps points to caret positions and back. The attributes are first
// collected in one forward pass, so a later duplicate wins, and the margins are set afterwards
// because they need both the width and the alignment, in whatever order these came.
size_value flex_of(int32_t share) {
    size_value v;
    v.primary = length_value(unit_flex, share);
    return v;
}

} // namespace

void block_rule::apply_presentational_attributes(html::style& target) {
    rect_style& r = target.rect;
    size_value width, thickness;
    int32_t remainder = 0;
    int align = 2;
    for (int i = 0; i < attributes.size(); ++i) {
        const attribute_list::pair& a = attributes.at(i);
        switch (a.id) {
        case attr_width:
            parse_length_text(width, tool::string(a.value));
            // A percentage becomes a flex share out of 100, held to 0..100, and the margins divide
            // the rest: 75% gives the rule 75 and leaves 25.
            if (width.primary.unit == unit_percent) {
                int32_t p = std::min<int32_t>(100, std::max<int32_t>(0, width.primary.percent()));
                width = flex_of(p);
                remainder = 100 - p;
            }
            break;
        case attr_align:
            align = parse_horizontal_align(a.value);
            break;
        case attr_size:
            parse_length_text(thickness, tool::string(a.value));
            break;
        case attr_color: {
            uint32_t color = parse_css_color_text(tool::string(a.value));
            for (uint32_t& corner : r.background_corner_colors)
                corner = color;
            break;
        }
        default:
            break;
        }
    }
    if (!width.is_undefined()) r.width = width;
    // An unknown word (0) counts as left, "inherit" (-1) as center.
    if (align == 1 || align == 0) {
        r.margin[side_left] = size_value::from_pixels(0);
        r.margin[side_right] = flex_of(remainder);
    } else if (align == 3) {
        r.margin[side_left] = flex_of(remainder);
        r.margin[side_right] = size_value::from_pixels(0);
    } else {
        // The odd unit goes to the right, so the shares still add up: 25 splits into 12 and 13.
        r.margin[side_left] = flex_of(remainder / 2);
        r.margin[side_right] = flex_of(remainder - remainder / 2);
    }
    // Read from the record, so a colour set there before these attributes counts too.
    bool colored = r.background_corner_colors[0] != NO_COLOR;
    if (colored)
        for (size_value& border : r.border_width)
            border = size_value::from_pixels(0);
    if (!thickness.is_undefined())
        r.height = thickness;
    else if (colored)
        r.height = size_value::from_pixels(2);
}

bookmark block_rule::position_at(view* v, const gool::point& p) {
    (void)v;
    // The middle pixel belongs to the right edge: at width 5, x = 2 gives position 1.
    return bookmark(this, p.x >= content_size.width / 2 ? 1 : 0);
}

bool block_rule::caret_rect(view* v, const bookmark& position, gool::rect& out) {
    (void)v;
    int32_t w = content_size.width, h = content_size.height;
    if (position.position == 0)
        out = gool::rect(0, 0, 1, h - 1);
    else
        out = gool::rect(w - 2, 0, w - 1, h - 1);
    return true;
}

} // namespace html
