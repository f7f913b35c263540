// The dispatcher's rules for shorthands and list properties: the box-side rule, font, the
// background and foreground families, borders, sizes, overflow, pooled texts (behaviours,
// prototypes, scroll-bar and style-set names, context menus), opacity, radii and handlers.
#include "css/cascade/property_rules.h"

#include "core/tool_url.h"
#include "css/cascade/transition_values.h"
#include "css/color_values.h"
#include "css/html_style.h"
#include "css/parse/css_name_pool.h"
#include "css/parse/css_properties.h"
#include "css/parse/css_value_lists.h"
#include "css/values/image_transformations.h"
#include "css/values/keyword_text.h"
#include "dom/html_document.h"
#include "dom/html_length.h"
#include "graphics/font.h"

#include <cmath>

namespace html {

namespace {

// Item n (0 first); the undefined value past the end.
const tool::value& item(const property_rule_context& c, int n) {
    static const tool::value undefined;
    return n >= 0 && n < c.items.size() ? c.items[n] : undefined;
}

// An address is a string value told apart by its units. Code that treats addresses and plain
// strings differently has to ask this before is_string, which is true for both.
bool is_url(const tool::value& v) {
    return v.is_string() && v.units() == url_value_units;
}

tool::string pooled(const tool::string& text) {
    return css_name_pool::intern(text);
}

// False for a value that is not a string, so an item past the end can be compared without a check.
bool text_is(const tool::value& v, const char* keyword) {
    return v.is_string() && keyword_equals(v.get_chars(), keyword);
}

// The items with every two-item array (a "/" pair) taken apart, for the properties whose
// parts "/" separates.
tool::array<tool::value> without_pairs(value_list items, bool keep_slash) {
    tool::array<tool::value> out;
    for (const tool::value& v : items) {
        // Only arrays of exactly two are opened; a longer one is passed on whole. With the items
        // [12px, 1.5] and Arial the result is 12px, 1.5, Arial, or 12px, /, 1.5, Arial when the
        // slash is kept.
        if (v.type() == tool::type_array && v.length() == 2) {
            out.push(v.get_element(0));
            if (keep_slash) out.push(tool::value::make_identifier("/"));
            out.push(v.get_element(1));
            continue;
        }
        out.push(v);
    }
    return out;
}

// The list is made from the array's own storage. apply_property_rule keeps the array in a local
// variable for as long as the list is being read.
value_list list_of(const tool::array<tool::value>& items) {
    return value_list(items.head(), items.size());
}

// The box-side rule: for sides top, right, bottom and left, which item each takes for one to
// four items.
const int side_items[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
// Column k of side_items belongs to box_sides[k]. This step is needed because the record's arrays
// are indexed by the side constants, not by the order in which a declaration names the sides. For
// three items a, b, c the row {0, 1, 2, 1} gives top a, right b, bottom c, left b.
const int box_sides[4] = {side_top, side_right, side_bottom, side_left};

// Converts each item once, then deals the results out to the sides. An item that cannot be read
// leaves its own sides as they were: with 1px and an unreadable second item, top and bottom become
// 1px while right and left keep their values. More than four items change nothing.
void box_side_sizes(const property_rule_context& c, size_value (&fields)[4]) {
    const int count = c.items.size();
    if (count < 1 || count > 4) return;
    size_value converted[4];
    bool ok[4] = {false, false, false, false};
    for (int i = 0; i < count; ++i)
        ok[i] = css_value::to_size_value(converted[i], item(c, i));
    for (int k = 0; k < 4; ++k) {
        int from = side_items[count - 1][k];
        if (ok[from]) fields[box_sides[k]] = converted[from];
    }
}

// Works like box_side_sizes except with two items, where one unreadable colour also holds back the
// copies. With a readable first colour and an unreadable second, only the top side is set;
// box_side_sizes would set the bottom as well.
void box_side_colours(const property_rule_context& c, uint32_t (&fields)[4]) {
    const int count = c.items.size();
    if (count < 1 || count > 4) return;
    uint32_t converted[4] = {NO_COLOR, NO_COLOR, NO_COLOR, NO_COLOR};
    bool ok[4] = {false, false, false, false};
    for (int i = 0; i < count; ++i)
        ok[i] = css_value::to_color(converted[i], item(c, i));
    for (int k = 0; k < 4; ++k) {
        int from = side_items[count - 1][k];
        // With two colours, bottom and right are copies made only when both were read.
        if (count == 2 && k >= 2 && !(ok[0] && ok[1])) continue;
        if (ok[from]) fields[box_sides[k]] = converted[from];
    }
}

// Writes to out only after a successful conversion. That is why the rules can pass a field of the
// record directly and ignore the result: a bad item keeps the old value.
bool size_of(const tool::value& v, size_value& out) {
    size_value converted;
    if (!css_value::to_size_value(converted, v)) return false;
    out = converted;
    return true;
}

// The same promise as size_of, for colours: out is untouched when the result is false.
bool colour_of(const tool::value& v, uint32_t& out) {
    uint32_t converted = NO_COLOR;
    if (!css_value::to_color(converted, v)) return false;
    out = converted;
    return true;
}

// font-family: inherit, else the text of the item in the font-family pool.
bool set_font_family(char_style& chars, const tool::value& v) {
    // Tested before the string check, so inherit is stored as its own marker text and does not
    // enter the pool as the name of a family.
    if (css_value::is_inherit(v)) {
        chars.font_family = css_inherit_text();
        return true;
    }
    if (!v.is_string()) return false;
    chars.font_family = intern_font_family(value_text(v));
    return true;
}

// Tries three forms in turn: inherit alone, a system font name alone, then the general list of
// weight and style followed by size, line height and family. The general form writes each part as
// it is read, so a later part that fails does not undo the earlier ones.
void apply_font(property_rule_context& c) {
    char_style& chars = c.record.chars;
    const tool::value& first = item(c, 0);
    if (c.items.size() == 1 && css_value::is_inherit(first)) {
        chars.font_family = css_inherit_text();
        // Cleared first so that no other part of the old size survives beside the keyword. The
        // line height is copied from the finished size, so that copy has to come after both steps.
        chars.font_size.clear();
        chars.font_size.primary = length_value(unit_keyword, keyword_inherit);
        chars.line_height = chars.font_size;
        chars.font_weight = INHERIT_INT;
        chars.font_style = INHERIT_CODE_255;
        return;
    }
    if (c.items.size() == 1 && first.is_string()) {
        tool::string name = value_text(first);
        tool::string face;
        int32_t size = 0;
        bool bold = false, italic = false;
        // The name pattern is tested first, so the system is asked only about names beginning with
        // "system". If it does not know the name, control falls through to the general form, where
        // a single remaining item is read as a size and not as a family.
        if (name.like("system*") && gool::system_font(name.c_str(), face, size, bold, italic)) {
            chars.font_family = intern_font_family(face);
            // The system font sets family, size, weight and style together. The line height is not
            // touched in this branch.
            chars.font_size.set_pixels(size);
            chars.font_weight = bold ? 700 : 400;
            chars.font_style = italic ? 1 : 0;
            return;
        }
    }
    // A size and a line height may stand as one "/" pair.
    tool::array<tool::value> items = without_pairs(c.items, false);
    // Weights and styles may come in either order and end at the first item that neither reader
    // takes. If the first two of four items are taken this way, i is 2 and two items remain, which
    // are then read as size and family.
    int i = 0;
    for (; i < items.size(); ++i) {
        if (parse_font_weight(chars.font_weight, items[i])) continue;
        if (parse_font_style(chars.font_style, items[i])) continue;
        break;
    }
    // The number of remaining items alone decides what each one means. Three are size, line height
    // and family, which is what a size pair split at "/" and one family give. With none left, or
    // more than three, only weight and style have been applied.
    const int rest = items.size() - i;
    if (rest == 1) {
        size_of(items[i], chars.font_size);
    } else if (rest == 2) {
        size_of(items[i], chars.font_size);
        set_font_family(chars, items[i + 1]);
    } else if (rest == 3) {
        size_of(items[i], chars.font_size);
        size_of(items[i + 1], chars.line_height);
        set_font_family(chars, items[i + 2]);
    }
}

void apply_background_color(property_rule_context& c) {
    uint32_t* corners = c.record.rect.background_corner_colors;
    // Four colours run clockwise from the top left, so the third goes to the bottom right and the
    // fourth to the bottom left. Each is converted separately, and an unreadable one leaves its
    // corner alone.
    if (c.items.size() == 4) {
        colour_of(item(c, 0), corners[corner_top_left]);
        colour_of(item(c, 1), corners[corner_top_right]);
        colour_of(item(c, 2), corners[corner_bottom_right]);
        colour_of(item(c, 3), corners[corner_bottom_left]);
        return;
    }
    // Any other count: the first colour goes to every corner, the others are not read.
    uint32_t color = NO_COLOR;
    // Converted into a local before the loop, so an unreadable colour leaves all four corners as
    // they were.
    if (!colour_of(item(c, 0), color)) return;
    for (int k = 0; k < 4; ++k)
        corners[k] = color;
}

// Which side an item sets depends on the count. Three items are left, top and right; four are top,
// right, bottom and left; a fifth goes to position[4], so the layer needs at least five positions.
// With more than five only the left side is read, from the first item.
void apply_position(property_rule_context& c, image_layer& layer) {
    size_value* position = layer.position;
    const int count = c.items.size();
    parse_background_position(position[side_left], item(c, 0));
    switch (count) {
    case 1:
        // One item gives only the horizontal position, and the vertical one is put at 50 percent.
        // A top position from an earlier declaration therefore does not survive a one-item
        // declaration.
        position[side_top].set_percent(50, percent_of_own_direction);
        break;
    case 2:
        // The pair reader receives both items and both fields together, and it runs after the
        // first item has already been read into the left side.
        parse_background_position_pair(position[side_left], position[side_top], item(c, 0),
                                       item(c, 1));
        break;
    case 3:
        parse_background_position(position[side_top], item(c, 1));
        parse_background_position(position[side_right], item(c, 2));
        break;
    case 4:
    case 5:
        parse_background_position(position[side_top], item(c, 0));
        parse_background_position(position[side_right], item(c, 1));
        parse_background_position(position[side_bottom], item(c, 2));
        parse_background_position(position[side_left], item(c, 3));
        if (count == 5) parse_background_position(position[4], item(c, 4));
        break;
    default:
        break;
    }
}

// One, two or four items follow the box-side rule: with two, the first sets top and bottom and the
// second right and left. More than four change nothing.
void apply_offset(property_rule_context& c, image_layer& layer) {
    size_value* offset = layer.offset;
    switch (c.items.size()) {
    case 1:
    case 2:
    case 4:
        box_side_sizes(c, layer.offset);
        break;
    case 3:
        // Only the left offset, from the first item.
        size_of(item(c, 0), offset[side_left]);
        break;
    default:
        break;
    }
}

// One item sets both dimensions, so 20px alone gives 20px and 20px. With three or more items only
// size[0] is set, and size[1] keeps its value.
void apply_layer_size(property_rule_context& c, image_layer& layer) {
    size_of(item(c, 0), layer.size[0]);
    if (c.items.size() == 2)
        size_of(item(c, 1), layer.size[1]);
    else if (c.items.size() == 1)
        size_of(item(c, 0), layer.size[1]);
}

// All items are read into the same field, each call seeing what the one before left there. Reading
// stops at the first item refused, and what was accepted before it stays.
void apply_repeat(property_rule_context& c, image_layer& layer) {
    for (const tool::value& v : c.items)
        if (!parse_background_repeat(layer.repeat, v)) break;
}

void apply_border(property_rule_context& c) {
    rect_style& r = c.record.rect;
    // The left side serves as the place to parse into. When the parse fails the function returns
    // before copying, so the other three sides keep their values.
    if (!parse_border_side(c.record, side_left, c.items)) return;
    for (int side : {side_top, side_right, side_bottom}) {
        // Whatever the left side holds after the parse is copied, including a part that the
        // declaration did not name. After a successful parse the four sides are therefore equal.
        r.border_color[side] = r.border_color[side_left];
        r.border_width[side] = r.border_width[side_left];
        r.border_style[side] = r.border_style[side_left];
    }
}

void apply_border_style(property_rule_context& c) {
    rect_style& r = c.record.rect;
    // Parsed into a local so that a refused word changes no side. The first item alone decides the
    // style of all four.
    int32_t code = r.border_style[side_left];
    if (!parse_border_style(code, item(c, 0))) return;
    for (int side = 0; side < 4; ++side)
        r.border_style[side] = code;
}

void apply_clear(property_rule_context& c) {
    const tool::value& v = item(c, 0);
    int32_t& field = c.record.rect.clear;
    // The nothing value resets the field to 0. A word that matches none of the tests below leaves
    // the field as it was.
    if (v.is_nothing()) {
        field = 0;
    } else if (css_value::is_inherit(v)) {
        field = INHERIT_INT;
    } else if (text_is(v, "left") || text_is(v, "before")) {
        field = 1;
    } else if (text_is(v, "right") || text_is(v, "after")) {
        field = 2;
    } else if (text_is(v, "both")) {
        field = 3;
    }
}

void apply_list_style_image(property_rule_context& c) {
    const tool::value& v = item(c, 0);
    // Image slots belong to the document, so without an owner neither an address nor the reset can
    // be stored and the field stays as it is.
    if (!c.owner) return;
    if (v.is_nothing()) {
        c.record.para.list_style_image = c.owner->image_slot(tool::string());
        return;
    }
    // A plain string is not taken for an address; only a value with url units goes further.
    if (!is_url(v)) return;
    // The address is first made complete against the base address given with the declaration. Only
    // then does the document resolve it and hand out the slot.
    tool::string url = tool::combine_url(c.base_url, value_text(v));
    c.record.para.list_style_image = c.owner->image_slot(c.owner->resolve_url(url));
}

void apply_size(property_rule_context& c) {
    rect_style& r = c.record.rect;
    // Both fields are cleared before the items are read, so an old size does not survive a bad
    // declaration. An unreadable item, or more than two items, leaves cleared fields behind. One
    // item sets both width and height.
    r.width.clear();
    r.height.clear();
    if (c.items.size() == 1) {
        size_of(item(c, 0), r.width);
        size_of(item(c, 0), r.height);
    } else if (c.items.size() == 2) {
        size_of(item(c, 0), r.width);
        size_of(item(c, 1), r.height);
    }
}

// The single-axis properties parse straight into their own fields. The shorthand parses into
// copies of the horizontal values and stores them on both axes only after success, so a refused
// list changes neither axis.
void apply_overflow(property_rule_context& c, int id) {
    rect_style& r = c.record.rect;
    if (id == prop_overflow_x) {
        parse_overflow_list(r.overflow_x, r.scroll_manner_x, c.items);
        return;
    }
    if (id == prop_overflow_y) {
        parse_overflow_list(r.overflow_y, r.scroll_manner_y, c.items);
        return;
    }
    int32_t code = r.overflow_x;
    tool::value manner = r.scroll_manner_x;
    if (!parse_overflow_list(code, manner, c.items)) return;
    r.overflow_x = r.overflow_y = code;
    r.scroll_manner_x = r.scroll_manner_y = manner;
}

void apply_scroll_manner(property_rule_context& c, int id) {
    rect_style& r = c.record.rect;
    tool::value manner;
    if (!parse_scroll_manner(manner, item(c, 0))) return;
    // Each test excludes the other axis. The shorthand id passes both and sets both fields, the x
    // id passes only this one, and the y id passes only the next.
    if (id != prop_scroll_manner_y) r.scroll_manner_x = manner;
    if (id != prop_scroll_manner_x) r.scroll_manner_y = manner;
}

// Joins the string items in their order with one space between them and stores the result as one
// pooled text. Items that are not strings are skipped: a, 5, b gives "a b". If the first item is
// neither a string nor the nothing value, the old behaviour stays.
void apply_behavior(property_rule_context& c) {
    const tool::value& first = item(c, 0);
    if (first.is_nothing()) {
        // The nothing value is stored as the text "none" and not as an empty string, so the record
        // can tell an explicit reset from a field that was never set.
        c.record.rect.behavior = pooled("none");
        return;
    }
    if (!first.is_string()) return;
    tool::string joined;
    for (const tool::value& v : c.items) {
        if (!v.is_string()) continue;
        if (!joined.is_empty()) joined += ' ';
        joined += value_text(v);
    }
    c.record.rect.behavior = pooled(joined);
}

void apply_role(property_rule_context& c) {
    const tool::value& first = item(c, 0);
    if (first.is_nothing()) {
        c.record.rect.role = tool::ustring();
        return;
    }
    // A value that is not a string is turned into text, so a number is accepted as a role. Only
    // the nothing value empties the field.
    c.record.rect.role = intern_role(first.is_string() ? first.get_string() : first.to_string());
}

void apply_prototype(property_rule_context& c) {
    rect_style& r = c.record.rect;
    const tool::value& first = item(c, 0);
    if (first.is_nothing()) {
        r.prototype_url = tool::string();
        r.prototype = pooled("none");
        return;
    }
    if (!first.is_string()) return;
    // Emptied before the second item is looked at. Otherwise a declaration with a name only would
    // keep the address that an earlier one had set for another prototype.
    r.prototype_url = tool::string();
    r.prototype = pooled(value_text(first));
    const tool::value& second = item(c, 1);
    if (second.is_string()) r.prototype_url = pooled(value_text(second));
}

void apply_position_scheme(property_rule_context& c) {
    static const keyword_row schemes[] = {{"static", position_static},
                                          {"relative", position_relative},
                                          {"absolute", position_absolute},
                                          {"fixed", position_fixed},
                                          {"popup", position_popup}};
    const tool::value& v = item(c, 0);
    // A word outside the table ends the loop without a store, so the position set before stays in
    // force.
    for (const keyword_row& row : schemes)
        if (text_is(v, row.text)) {
            c.record.rect.position = row.code;
            return;
        }
}

// A pooled name, or empty for the missing marker.
void apply_pooled_name(const tool::value& v, tool::string& field) {
    // A value that is neither nothing nor a string leaves the field as it was.
    if (v.is_nothing()) {
        field = tool::string();
    } else if (v.is_string()) {
        field = pooled(value_text(v));
    }
}

// One item sets both fields: 4px alone gives 4px and 4px. The flag does not refuse a single item;
// it only makes a list of more than two change nothing, where otherwise the extra items are
// ignored.
void apply_pair(property_rule_context& c, size_value& x, size_value& y, bool exactly_two) {
    const int count = c.items.size();
    if (exactly_two && count > 2) return;
    // An unreadable first item ends the rule with both fields unchanged. An unreadable second item
    // leaves the new x in place beside the old y.
    if (!size_of(item(c, 0), x)) return;
    if (count >= 2)
        size_of(item(c, 1), y);
    else
        y = x;
}

void apply_context_menu(property_rule_context& c) {
    rect_style& r = c.record.rect;
    const tool::value& v = item(c, 0);
    if (v.is_nothing()) {
        r.context_menu_selector = r.context_menu_url = pooled("none");
    } else if (is_url(v)) {
        // The address test comes before the string test because an address is a string too and
        // would otherwise be stored as a selector. Setting one of the two fields leaves the other
        // as it was.
        r.context_menu_url = pooled(tool::combine_url(c.base_url, value_text(v)));
    } else if (v.is_string()) {
        r.context_menu_selector = pooled(value_text(v));
    }
}

void apply_opacity(property_rule_context& c) {
    double scaled = item(c, 0).get_double(0) * 255.0;
    // A NaN would pass through both the min and the max below, and converting it to an unsigned
    // integer is undefined, so it becomes 0 first.
    if (std::isnan(scaled)) scaled = 0;
    // The fraction is cut off, not rounded: 0.5 gives 127.5 and is stored as 127. Values outside 0
    // to 1 are held to the ends, so 2 is stored as 255 and -1 as 0.
    scaled = std::trunc(std::min(std::max(scaled, 0.0), 255.0));
    c.record.rect.opacity = uint32_t(scaled);
}

// Differs from apply_pooled_name in its reset: the nothing value stores the text "none" here, not
// an empty string.
void apply_accept_drop(property_rule_context& c) {
    const tool::value& v = item(c, 0);
    if (v.is_nothing())
        c.record.rect.accept_drop = pooled("none");
    else if (v.is_string())
        c.record.rect.accept_drop = pooled(value_text(v));
}

// The corners of the corner properties (top-right, bottom-right, bottom-left, top-left) and of
// the axis properties in id order.
int corner_of_property(int id) {
    switch (id) {
    case prop_border_top_left_radius:
        return corner_top_left;
    case prop_border_top_right_radius:
        return corner_top_right;
    case prop_border_bottom_right_radius:
        return corner_bottom_right;
    // The bottom-left corner has no case of its own, so any other id would end here too. The
    // caller passes only the four corner ids.
    default:
        return corner_bottom_left;
    }
}

void apply_radius_component(property_rule_context& c, int id) {
    // 156 top-right x ... 163 top-left y.
    static const int corners[4] = {corner_top_right, corner_bottom_right, corner_bottom_left,
                                   corner_top_left};
    // The ids run in pairs, x then y, in the order of the array above. For id 159, n is 3: 3 / 2
    // gives index 1, the bottom-right corner, and the remainder 1 selects y. New ids must not be
    // put inside this run.
    int n = id - prop_border_top_right_radius_x;
    parse_radius_component(c.record.rect, corners[n / 2], n % 2 == 1, item(c, 0));
}

void apply_handler(property_rule_context& c, int id) {
    const tool::value& v = item(c, 0);
    // The handlers stand in the same order as the ids, counted from prop_on_hover_on, so the two
    // sequences must be changed together.
    tool::handle<tool::resource>& slot = c.record.actions.handlers[id - prop_on_hover_on];
    // Any value that is not a native object empties the slot, so a later declaration can remove a
    // handler set by an earlier one.
    slot = v.type() == tool::type_native_object ? v.get_resource() : nullptr;
}

void apply_text_selection(property_rule_context& c) {
    // The first colour is for the text and the second for its background. With one item the
    // background colour keeps its value.
    colour_of(item(c, 0), c.record.chars.selection_color);
    if (c.items.size() >= 2) colour_of(item(c, 1), c.record.chars.selection_background_color);
}

} // namespace

// Collects pointers into the given record for the properties whose fields can be listed, without
// changing any value. The order is that of the record's arrays, not the top, right, bottom, left
// order of a declaration. css_property_field_offsets turns the pointers into byte offsets.
int property_rule_fields(int id, style& record, void* (&fields)[css_max_property_fields]) {
    rect_style& r = record.rect;
    int count = 0;
    // Takes any array of exactly four by reference, so one helper serves sizes, colours and style
    // codes although their element types differ.
    auto four = [&](auto(&sides)[4]) {
        for (auto& side : sides)
            fields[count++] = &side;
    };
    auto border_side = [&](int side) {
        fields[count++] = &r.border_style[side];
        fields[count++] = &r.border_width[side];
        fields[count++] = &r.border_color[side];
    };
    // The ids that apply_property_rule sends on before its switch.
    if (id >= prop_on_hover_on && id <= prop_on_animation_start) return -1;
    if (id >= prop_border_top_right_radius_x && id <= prop_border_top_left_radius_y) return -1;
    switch (id) {
    case prop_margin:
        four(r.margin);
        break;
    case prop_padding:
        four(r.padding);
        break;
    case prop_hit_margin:
        four(r.hit_margin);
        break;
    case prop_border_width:
        four(r.border_width);
        break;
    case prop_border_color:
        four(r.border_color);
        break;
    case prop_border_style:
        four(r.border_style);
        break;
    case prop_background_color:
        four(r.background_corner_colors);
        break;
    case prop_opacity:
        fields[count++] = &r.opacity;
        break;
    case prop_border:
        // Gives 12 pointers, 3 for each side, the longest list in this function. The caller's
        // array must have room for it, because nothing here checks the bound.
        for (int side = 0; side < 4; ++side)
            border_side(side);
        break;
    case prop_border_left:
        border_side(side_left);
        break;
    case prop_border_top:
        border_side(side_top);
        break;
    case prop_border_right:
        border_side(side_right);
        break;
    case prop_border_bottom:
        border_side(side_bottom);
        break;
    default:
        // Says that the fields are not listed, which is different from a property with no fields.
        // Font and size, for example, end here although apply_property_rule writes several fields
        // for them.
        return -1;
    }
    return count;
}

// Receives the ids that have no row in the single-field tables. The items are passed on
// unconverted, and each rule decides what a wrong count or an unreadable value does; most keep the
// old field, but size clears first.
void apply_property_rule(property_rule_context& c, int id) {
    style& s = c.record;
    rect_style& r = s.rect;
    // The two range tests rely on the ids between their ends being consecutive. An unrelated id
    // placed inside a range would be taken for a handler or a radius component and would not reach
    // the switch.
    if (id >= prop_on_hover_on && id <= prop_on_animation_start) {
        apply_handler(c, id);
        return;
    }
    if (id >= prop_border_top_right_radius_x && id <= prop_border_top_left_radius_y) {
        apply_radius_component(c, id);
        return;
    }
    switch (id) {
    case prop_font:
        apply_font(c);
        return;
    case prop_font_family:
        set_font_family(s.chars, item(c, 0));
        return;
    case prop_text_decoration:
        parse_text_decoration(r.text_decoration, c.items);
        return;
    case prop_background:
        parse_background(c.owner, s, c.items);
        return;
    case prop_foreground:
        parse_foreground(c.owner, s, c.items);
        return;
    case prop_background_color:
        apply_background_color(c);
        return;
    case prop_background_image:
        // Only the first item is read for an image. The background and foreground shorthands above
        // pass the whole list instead.
        parse_image_value(c.owner, r.background.image, item(c, 0));
        return;
    case prop_foreground_image:
        parse_image_value(c.owner, r.foreground.image, item(c, 0));
        return;
    case prop_background_position:
        apply_position(c, r.background);
        return;
    case prop_foreground_position:
        apply_position(c, r.foreground);
        return;
    case prop_background_repeat:
        apply_repeat(c, r.background);
        return;
    case prop_foreground_repeat:
        apply_repeat(c, r.foreground);
        return;
    case prop_background_offset:
        apply_offset(c, r.background);
        return;
    case prop_foreground_offset:
        apply_offset(c, r.foreground);
        return;
    case prop_background_size:
        apply_layer_size(c, r.background);
        return;
    case prop_foreground_size:
        apply_layer_size(c, r.foreground);
        return;
    case prop_background_image_transformation:
        parse_image_transformation_list(r.background, c.items);
        return;
    case prop_foreground_image_transformation:
        parse_image_transformation_list(r.foreground, c.items);
        return;
    case prop_border:
        apply_border(c);
        return;
    case prop_border_left:
        // The sides are parsed directly into the record and the result is not needed, as there is
        // nothing to copy afterwards. Only the border shorthand has to know whether the parse
        // succeeded.
        parse_border_side(s, side_left, c.items);
        return;
    case prop_border_top:
        parse_border_side(s, side_top, c.items);
        return;
    case prop_border_right:
        parse_border_side(s, side_right, c.items);
        return;
    case prop_border_bottom:
        parse_border_side(s, side_bottom, c.items);
        return;
    case prop_border_style:
        apply_border_style(c);
        return;
    case prop_border_color:
        box_side_colours(c, r.border_color);
        return;
    case prop_border_width:
        box_side_sizes(c, r.border_width);
        return;
    case prop_margin:
        box_side_sizes(c, r.margin);
        return;
    case prop_padding:
        box_side_sizes(c, r.padding);
        return;
    case prop_hit_margin:
        box_side_sizes(c, r.hit_margin);
        return;
    case prop_clear:
        apply_clear(c);
        return;
    case prop_float:
        parse_float(r.float_code, r.float_name, item(c, 0));
        return;
    case prop_list_style:
        parse_list_style(c.owner, s.para, c.items);
        return;
    case prop_list_style_image:
        apply_list_style_image(c);
        return;
    case prop_size:
        apply_size(c);
        return;
    case prop_overflow:
    case prop_overflow_x:
    case prop_overflow_y:
        // The three ids share one function, which uses the id to choose the axis, or both axes for
        // the shorthand.
        apply_overflow(c, id);
        return;
    case prop_scroll_manner:
    case prop_scroll_manner_x:
    case prop_scroll_manner_y:
        apply_scroll_manner(c, id);
        return;
    case prop_cursor:
        parse_cursor(c.owner, s.chars.cursor, item(c, 0));
        return;
    case prop_foreground_image_cursor:
        parse_cursor(c.owner, r.foreground_image_cursor, item(c, 0));
        return;
    case prop_flow:
        parse_flow(r.flow, c.items);
        return;
    case prop_behavior:
        apply_behavior(c);
        return;
    case prop_outline:
        parse_outline(s, c.items);
        return;
    case prop_role:
        apply_role(c);
        return;
    case prop_z_index:
        // Stored without asking whether the item could be read, so each z-index declaration
        // replaces the value, unlike the sizes and colours.
        r.z_index = item(c, 0).get_int(0);
        return;
    case prop_transition:
        parse_transition(s, c.items);
        return;
    case prop_prototype:
        apply_prototype(c);
        return;
    case prop_position:
        apply_position_scheme(c);
        return;
    case prop_content: {
        // The nothing value empties the content and a string is interned. Any other type leaves
        // the old content in place.
        const tool::value& v = item(c, 0);
        if (v.is_nothing())
            r.content = tool::ustring();
        else if (v.is_string())
            r.content = intern_content(v.get_string());
        return;
    }
    case prop_vertical_scrollbar:
        apply_pooled_name(item(c, 0), r.vertical_scrollbar);
        return;
    case prop_horizontal_scrollbar:
        apply_pooled_name(item(c, 0), r.horizontal_scrollbar);
        return;
    case prop_style_set:
        apply_pooled_name(item(c, 0), s.para.style_set_name);
        return;
    case prop_border_spacing:
        // The last argument is where the two pairs differ. With three items, border-spacing takes
        // the first two, while outline-shift below changes nothing.
        apply_pair(c, r.border_spacing_x, r.border_spacing_y, false);
        return;
    case prop_outline_shift:
        apply_pair(c, r.outline_shift_x, r.outline_shift_y, true);
        return;
    case prop_context_menu:
        apply_context_menu(c);
        return;
    case prop_opacity:
        apply_opacity(c);
        return;
    case prop_accept_drop:
        apply_accept_drop(c);
        return;
    case prop_border_radius: {
        // The slash is kept here, unlike in the font rule, because it parts the horizontal radii
        // from the vertical ones. A pair [10px, 5px] becomes 10px, /, 5px, which
        // parse_border_radius can tell from two plain radii.
        tool::array<tool::value> items = without_pairs(c.items, true);
        parse_border_radius(r, list_of(items));
        return;
    }
    case prop_border_top_right_radius:
    case prop_border_bottom_right_radius:
    case prop_border_bottom_left_radius:
    case prop_border_top_left_radius:
        // The four ids above are the only ones sent to corner_of_property, which its default case
        // depends on.
        parse_corner_radius(r, corner_of_property(id), c.items);
        return;
    case prop_text_selection:
        apply_text_selection(c);
        return;
    case prop_mapping:
        parse_mapping(s.chars.mapping, c.items);
        return;
    default:
        // font-variant, letter-spacing, border-collapse and foreground-color are read but
        // have no effect.
        return;
    }
}

} // namespace html
