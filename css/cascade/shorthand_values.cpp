// The readers of the multi-part properties: border radii, background positions, image values,
// and the list-style, border, outline, background and foreground shorthands.
#include "css/values/keyword_values.h"

#include "css/parse/css_name_pool.h"
#include "css/values/keyword_text.h"
#include "dom/html_document.h"

namespace html {

namespace {

bool is_text(const tool::value& v, const char* text) {
    return v.is_string() && keyword_equals(v.get_chars(), text);
}

// A url arrives as a string too, so only its units tell it apart from a keyword.
bool is_url(const tool::value& v) {
    return v.is_string() && v.units() == url_value_units;
}

// The four corners from one to four values in the CSS order.
bool corners_of(const tool::value* items, int count, size_value (&out)[4]) {
    // Refuses an empty list, and also a longer one before it could overrun the four places of v.
    if (count < 1 || count > 4) return false;
    size_value v[4];
    for (int i = 0; i < count; ++i)
        if (!css_value::to_size_value(v[i], items[i])) return false;
    // The row for count - 1 names the value each corner takes. Two values, 10px 20px, use {0, 1,
    // 0, 1} and give 10, 20, 10, 20; with three values the last corner repeats the second.
    static const int pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    for (int corner = 0; corner < 4; ++corner)
        out[corner] = v[pick[count - 1][corner]];
    return true;
}

// The side's colour, width and style in the inherit forms.
void inherit_border_side(rect_style& r, int side) {
    r.border_style[side] = INHERIT_INT;
    // Cleared first so that no other part of an earlier width stays beside the inherit keyword.
    r.border_width[side].clear();
    r.border_width[side].primary = length_value(unit_keyword, keyword_inherit);
    r.border_color[side] = INHERIT_COLOR;
}

// The background and foreground shorthands; the foreground has no corner colours, starts as
// no-repeat and gives its colour to the text.
bool parse_layer(document* d, style& s, value_list items, bool foreground) {
    image_layer& layer = foreground ? s.rect.foreground : s.rect.background;
    if (!foreground)
        for (uint32_t& c : s.rect.background_corner_colors)
            c = TRANSPARENT_COLOR;
    // The layer gets starting values before any item is read, so a part missing from the list does
    // not keep what an earlier declaration set. These values stay even when a later item makes the
    // function return false.
    layer.image = image_ref(nullptr, -1);
    layer.repeat = foreground ? 1 : 0;
    layer.attachment = 0;
    for (int side = 0; side < 4; ++side) {
        layer.position[side].clear();
        layer.position[side].primary = length_value(unit_keyword, keyword_auto);
    }
    int colours = 0;
    int positions = 0;
    int first_position = -1;
    // Each item is offered to the readers in a fixed order: image, attachment, colour, position,
    // repeat. The first to accept it ends its turn, so the kinds may be mixed freely in the list.
    for (int i = 0; i < items.length; ++i) {
        const tool::value& item = items.start[i];
        if (parse_image_value(d, layer.image, item)) continue;
        if (parse_background_attachment(layer.attachment, item)) continue;
        uint32_t colour = NO_COLOR;
        // The first background colour fills all four corners and later ones replace single
        // corners: red blue gives red, blue, red, red. After four, an item is no longer tried as a
        // colour. The foreground has no such limit, and its last colour wins.
        if ((foreground || colours < 4) && css_value::to_color(colour, item)) {
            if (foreground) {
                s.chars.color = colour;
                continue;
            }
            uint32_t* corners = s.rect.background_corner_colors;
            if (colours == 0)
                corners[0] = corners[1] = corners[2] = corners[3] = colour;
            else
                corners[colours] = colour;
            ++colours;
            continue;
        }
        if (positions < 5) {
            size_value x;
            if (parse_background_position(x, item)) {
                // A single position sets x and puts y at 50 percent, so right gives 100 and 50.
                // Its index is kept because a second position is read together with the first
                // value, and other items may stand between them.
                if (positions == 0) {
                    layer.position[0] = x;
                    layer.position[1].set_percent(50, percent_of_own_direction);
                    first_position = i;
                } else if (positions == 1) {
                    parse_background_position_pair(layer.position[0], layer.position[1],
                                                   items.start[first_position], item);
                }
                ++positions;
                continue;
            }
        }
        if (parse_background_repeat(layer.repeat, item)) continue;
        return false;
    }
    return true;
}

} // namespace

// Splits the list at the first slash: horizontal radii before it, vertical ones after it, or the
// same for both when there is none. Both sets are read into locals first, so a refused list leaves
// the record unchanged. A slash at either end leaves that side with no values, which corners_of
// refuses.
bool parse_border_radius(rect_style& r, value_list items) {
    int slash = -1;
    for (int i = 0; i < items.length; ++i)
        if (is_text(items.start[i], "/")) {
            slash = i;
            break;
        }
    int x_count = slash < 0 ? items.length : slash;
    size_value xs[4], ys[4];
    if (!corners_of(items.start, x_count, xs)) return false;
    if (slash < 0) {
        for (int c = 0; c < 4; ++c)
            ys[c] = xs[c];
    } else if (!corners_of(items.start + slash + 1, items.length - slash - 1, ys)) {
        return false;
    }
    // The radii lie in pairs by corner: corner 2 has its horizontal radius at index 4 and its
    // vertical one at index 5.
    for (int c = 0; c < 4; ++c) {
        r.border_radius[2 * c] = xs[c];
        r.border_radius[2 * c + 1] = ys[c];
    }
    return true;
}

// One value serves both directions; of two, the first is horizontal. Nothing is written until all
// of them have been read.
bool parse_corner_radius(rect_style& r, int corner, value_list items) {
    if (corner < 0 || corner > 3 || items.length < 1 || items.length > 2) return false;
    size_value x, y;
    if (!css_value::to_size_value(x, items.start[0])) return false;
    if (items.length == 2) {
        if (!css_value::to_size_value(y, items.start[1])) return false;
    } else {
        y = x;
    }
    r.border_radius[2 * corner] = x;
    r.border_radius[2 * corner + 1] = y;
    return true;
}

// Writes one half of a corner's pair: corner 1 with y true is index 3.
bool parse_radius_component(rect_style& r, int corner, bool y, const tool::value& v) {
    if (corner < 0 || corner > 3) return false;
    size_value length;
    if (!css_value::to_size_value(length, v)) return false;
    r.border_radius[2 * corner + (y ? 1 : 0)] = length;
    return true;
}

// Tries a size first, then the keywords as percentages. The result does not tell which axis a
// keyword belongs to, so parse_background_position_pair has to settle the order from the words
// themselves.
bool parse_background_position(size_value& out, const tool::value& v) {
    if (css_value::to_size_value(out, v)) return true;
    static const keyword_row places[] = {
        {"left", 0}, {"top", 0}, {"center", 50}, {"right", 100}, {"bottom", 100}};
    for (const keyword_row& place : places)
        if (is_text(v, place.text)) {
            out.set_percent(place.code, percent_of_own_direction);
            return true;
        }
    return false;
}

bool parse_background_position_pair(size_value& x, size_value& y, const tool::value& first,
                                    const tool::value& second) {
    // A vertical word first or a horizontal word second means the pair is written y before x. For
    // bottom 25%, x becomes 25 percent and y 100; for center left, x becomes 0 and y 50.
    bool exchanged = is_text(first, "top") || is_text(first, "bottom") || is_text(second, "left") ||
                     is_text(second, "right");
    size_value a, b;
    if (!parse_background_position(a, exchanged ? second : first) ||
        !parse_background_position(b, exchanged ? first : second))
        return false;
    x = a;
    y = b;
    return true;
}

// A url must yield an image or the whole list is refused. Fields are written as items are read, so
// those read before a refused item stay changed.
bool parse_list_style(document* d, para_style& p, value_list items) {
    for (const tool::value& item : items) {
        if (is_url(item)) {
            if (!parse_image_value(d, p.list_style_image, item)) return false;
            continue;
        }
        if (parse_list_style_position(p.list_style_position, item)) continue;
        if (parse_list_style_type(p.list_style_type, item)) continue;
        return false;
    }
    return true;
}

bool parse_border_side(style& s, int side, value_list items) {
    if (side < 0 || side > 3) return false;
    rect_style& r = s.rect;
    // Inherit is taken here only as the sole value, because it has to fill the style, width and
    // colour of the side together.
    if (items.length == 1 && css_value::is_inherit(items.start[0])) {
        inherit_border_side(r, side);
        return true;
    }
    // Items may come in any order, and a later one of the same kind replaces the earlier.
    for (const tool::value& item : items) {
        if (parse_border_style(r.border_style[side], item)) continue;
        size_value width;
        if (css_value::to_size_value(width, item)) {
            r.border_width[side] = width;
            continue;
        }
        if (css_value::to_color(r.border_color[side], item)) continue;
        return false;
    }
    return true;
}

// Sizes are told apart by their order alone: 2px red 4px gives a width of 2px and an offset of
// 4px.
bool parse_outline(style& s, value_list items) {
    rect_style& r = s.rect;
    bool width_read = false;
    for (const tool::value& item : items) {
        if (parse_border_style(r.outline_style, item)) continue;
        size_value length;
        if (css_value::to_size_value(length, item)) {
            (width_read ? r.outline_offset : r.outline_width) = length;
            width_read = true;
            continue;
        }
        if (css_value::to_color(r.outline_color, item)) continue;
        return false;
    }
    return true;
}

bool parse_image_value(document* d, image_ref& out, const tool::value& v) {
    // Tested before the document, so the empty image can be set without one; a url or an image-map
    // cannot.
    if (v.is_nothing()) {
        out = image_ref(nullptr, -1);
        return true;
    }
    if (!d) return false;
    if (is_url(v)) {
        out = d->image_slot(css_name_pool::intern(d->resolve_url(value_text(v))));
        return true;
    }
    if (v.type() != tool::type_function || !v.get_map()) return false;
    const tool::ustring& name = v.get_map()->name;
    if (!keyword_equals(tool::wchars(name.c_str(), name.length()), "image-map")) return false;
    int count = v.length();
    // The map comes first and the part is optional; both must be strings when given.
    if (count < 1 || count > 2) return false;
    tool::value map = v.get_element(0);
    tool::value part = count == 2 ? v.get_element(1) : tool::value();
    if (!map.is_string() || (count == 2 && !part.is_string())) return false;
    out = d->image_map_cell(map.get_string(), part.get_string());
    return true;
}

bool parse_background(document* d, style& s, value_list items) {
    return parse_layer(d, s, items, false);
}

bool parse_foreground(document* d, style& s, value_list items) {
    return parse_layer(d, s, items, true);
}

} // namespace html
