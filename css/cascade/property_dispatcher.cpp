// The property dispatcher: the single-field properties as tables of {id, conversion, field},
// and the entry that sends every other id to its rule (css/cascade/property_rules.cpp).
#include "css/parse/css_properties.h"

#include "css/cascade/property_rules.h"
#include "css/color_values.h"
#include "css/html_style.h"
#include "css/values/keyword_values.h"
#include "dom/html_length.h"

namespace html {

namespace {

// A reader answers true when it took the value. apply_single hands it a copy of the field and
// stores the copy only on true, so a reader may change its argument and then refuse without
// touching the record.
typedef bool (*int_reader)(int32_t& field, const tool::value& v);

// A keyword or number property with its reader and field.
struct int_property {
    int id;
    int_reader read;
    // Returns a reference into the record it is given, not a copy. apply_single writes through it,
    // and css_property_field_offsets takes its address to work out the byte offset.
    int32_t& (*field)(style& s);
};

// A property whose item is a size value.
struct size_property {
    int id;
    size_value& (*field)(style& s);
};

// A property whose item is a colour. apply_single converts it with css_value::to_color and stores
// the result as a 32-bit value.
struct colour_property {
    int id;
    uint32_t& (*field)(style& s);
};

// A background or foreground position side, read by parse_background_position.
struct position_property {
    int id;
    // Same field type as in size_property. The table is kept apart because its items go through
    // parse_background_position instead of css_value::to_size_value.
    size_value& (*field)(style& s);
};

// The lambda captures nothing, so it converts to the plain function pointer that the rows hold.
// The written return type is needed: without it the lambda would return a copy by value and would
// not fit the pointer type.
#define FIELD(type, expression) [](style& s) -> type& { return s.expression; }

// Rows may stand in any order, since single_index finds them by id, but an id must appear only
// once across the four tables. One reader may serve several rows: parse_border_style reads the
// four border sides, the outline and the list marker.
const int_property int_properties[] = {
    {prop_direction, parse_direction, FIELD(int32_t, chars.direction)},
    {prop_font_style, parse_font_style, FIELD(int32_t, chars.font_style)},
    {prop_font_weight, parse_font_weight, FIELD(int32_t, chars.font_weight)},
    {prop_text_align, parse_text_align, FIELD(int32_t, para.text_align)},
    {prop_text_overflow, parse_text_overflow, FIELD(int32_t, rect.text_overflow)},
    {prop_vertical_align, parse_vertical_align, FIELD(int32_t, rect.vertical_align)},
    {prop_horizontal_align, parse_css_horizontal_align, FIELD(int32_t, rect.horizontal_align)},
    {prop_white_space, parse_white_space, FIELD(int32_t, chars.white_space)},
    {prop_text_wrap, parse_text_wrap, FIELD(int32_t, chars.text_wrap)},
    {prop_text_transform, parse_text_transform, FIELD(int32_t, chars.text_transform)},
    {prop_background_attachment, parse_background_attachment,
     FIELD(int32_t, rect.background.attachment)},
    {prop_foreground_attachment, parse_background_attachment,
     FIELD(int32_t, rect.foreground.attachment)},
    {prop_background_clip, parse_image_clip, FIELD(int32_t, rect.background.clip)},
    {prop_foreground_clip, parse_image_clip, FIELD(int32_t, rect.foreground.clip)},
    {prop_border_left_style, parse_border_style, FIELD(int32_t, rect.border_style[side_left])},
    {prop_border_top_style, parse_border_style, FIELD(int32_t, rect.border_style[side_top])},
    {prop_border_right_style, parse_border_style, FIELD(int32_t, rect.border_style[side_right])},
    {prop_border_bottom_style, parse_border_style, FIELD(int32_t, rect.border_style[side_bottom])},
    {prop_list_style_position, parse_list_style_position, FIELD(int32_t, para.list_style_position)},
    {prop_list_style_type, parse_list_style_type, FIELD(int32_t, para.list_style_type)},
    {prop_display, parse_display, FIELD(int32_t, rect.display)},
    {prop_visibility, parse_visibility, FIELD(int32_t, rect.visibility)},
    {prop_display_model, parse_display_model, FIELD(int32_t, rect.display_model)},
    {prop_outline_style, parse_border_style, FIELD(int32_t, rect.outline_style)},
    {prop_page_break_before, parse_page_break, FIELD(int32_t, rect.page_break_before)},
    {prop_page_break_after, parse_page_break, FIELD(int32_t, rect.page_break_after)},
    {prop_page_break_inside, parse_page_break, FIELD(int32_t, rect.page_break_inside)},
    {prop_draggable, parse_draggable, FIELD(int32_t, rect.draggable)},
    {prop_drop, parse_drop, FIELD(int32_t, rect.drop)},
    {prop_list_marker_style, parse_border_style, FIELD(int32_t, para.list_marker_style)},
};

// One row for each single length. The shorthands that spread items over several of these fields,
// such as margin, padding and border-width, have no row here and go to apply_property_rule.
const size_property size_properties[] = {
    {prop_font_size, FIELD(size_value, chars.font_size)},
    {prop_line_height, FIELD(size_value, chars.line_height)},
    {prop_min_height, FIELD(size_value, rect.min_height)},
    {prop_min_width, FIELD(size_value, rect.min_width)},
    {prop_max_height, FIELD(size_value, rect.max_height)},
    {prop_max_width, FIELD(size_value, rect.max_width)},
    {prop_height, FIELD(size_value, rect.height)},
    {prop_width, FIELD(size_value, rect.width)},
    {prop_text_indent, FIELD(size_value, para.text_indent)},
    {prop_background_offset_left, FIELD(size_value, rect.background.offset[side_left])},
    {prop_background_offset_top, FIELD(size_value, rect.background.offset[side_top])},
    {prop_background_offset_right, FIELD(size_value, rect.background.offset[side_right])},
    {prop_background_offset_bottom, FIELD(size_value, rect.background.offset[side_bottom])},
    {prop_foreground_offset_left, FIELD(size_value, rect.foreground.offset[side_left])},
    {prop_foreground_offset_top, FIELD(size_value, rect.foreground.offset[side_top])},
    {prop_foreground_offset_right, FIELD(size_value, rect.foreground.offset[side_right])},
    {prop_foreground_offset_bottom, FIELD(size_value, rect.foreground.offset[side_bottom])},
    {prop_border_left_width, FIELD(size_value, rect.border_width[side_left])},
    {prop_border_top_width, FIELD(size_value, rect.border_width[side_top])},
    {prop_border_right_width, FIELD(size_value, rect.border_width[side_right])},
    {prop_border_bottom_width, FIELD(size_value, rect.border_width[side_bottom])},
    {prop_margin_left, FIELD(size_value, rect.margin[side_left])},
    {prop_margin_top, FIELD(size_value, rect.margin[side_top])},
    {prop_margin_right, FIELD(size_value, rect.margin[side_right])},
    {prop_margin_bottom, FIELD(size_value, rect.margin[side_bottom])},
    {prop_padding_left, FIELD(size_value, rect.padding[side_left])},
    {prop_padding_top, FIELD(size_value, rect.padding[side_top])},
    {prop_padding_right, FIELD(size_value, rect.padding[side_right])},
    {prop_padding_bottom, FIELD(size_value, rect.padding[side_bottom])},
    {prop_outline_width, FIELD(size_value, rect.outline_width)},
    {prop_outline_offset, FIELD(size_value, rect.outline_offset)},
    {prop_left, FIELD(size_value, rect.left)},
    {prop_right, FIELD(size_value, rect.right)},
    {prop_top, FIELD(size_value, rect.top)},
    {prop_bottom, FIELD(size_value, rect.bottom)},
    {prop_border_spacing_x, FIELD(size_value, rect.border_spacing_x)},
    {prop_border_spacing_y, FIELD(size_value, rect.border_spacing_y)},
    {prop_outline_shift_x, FIELD(size_value, rect.outline_shift_x)},
    {prop_outline_shift_y, FIELD(size_value, rect.outline_shift_y)},
    {prop_list_marker_size, FIELD(size_value, para.list_marker_size)},
};

// The background colour is held as four corner colours, so each corner has its own row. The plain
// background-color property, which fills all four, is a rule in apply_property_rule.
const colour_property colour_properties[] = {
    {prop_color, FIELD(uint32_t, chars.color)},
    {prop_text_selection_color, FIELD(uint32_t, chars.selection_color)},
    {prop_text_selection_background_color, FIELD(uint32_t, chars.selection_background_color)},
    {prop_background_color_top_left,
     FIELD(uint32_t, rect.background_corner_colors[corner_top_left])},
    {prop_background_color_top_right,
     FIELD(uint32_t, rect.background_corner_colors[corner_top_right])},
    {prop_background_color_bottom_left,
     FIELD(uint32_t, rect.background_corner_colors[corner_bottom_left])},
    {prop_background_color_bottom_right,
     FIELD(uint32_t, rect.background_corner_colors[corner_bottom_right])},
    {prop_border_left_color, FIELD(uint32_t, rect.border_color[side_left])},
    {prop_border_top_color, FIELD(uint32_t, rect.border_color[side_top])},
    {prop_border_right_color, FIELD(uint32_t, rect.border_color[side_right])},
    {prop_border_bottom_color, FIELD(uint32_t, rect.border_color[side_bottom])},
    {prop_outline_color, FIELD(uint32_t, rect.outline_color)},
    {prop_list_marker_color, FIELD(uint32_t, para.list_marker_color)},
};

const position_property position_properties[] = {
    {prop_background_position_left, FIELD(size_value, rect.background.position[side_left])},
    {prop_background_position_top, FIELD(size_value, rect.background.position[side_top])},
    {prop_background_position_right, FIELD(size_value, rect.background.position[side_right])},
    {prop_background_position_bottom, FIELD(size_value, rect.background.position[side_bottom])},
    {prop_foreground_position_left, FIELD(size_value, rect.foreground.position[side_left])},
    {prop_foreground_position_top, FIELD(size_value, rect.foreground.position[side_top])},
    {prop_foreground_position_right, FIELD(size_value, rect.foreground.position[side_right])},
    {prop_foreground_position_bottom, FIELD(size_value, rect.foreground.position[side_bottom])},
};

#undef FIELD

// The single-field handlers by id, made once from the tables.
enum class single_kind : uint8_t { none, keyword, size, colour, position };
// The row number counts within the table that the kind names, so the two are read together. The
// default kind, none, is what marks an id without a row in the four tables.
struct single_entry {
    single_kind kind = single_kind::none;
    int row = 0;
};

// A direct lookup with one entry for each property id, so finding a handler costs one array access
// instead of a search through four tables.
struct single_index {
    single_entry entries[css_property_count];

    // Each loop writes at the row's id without a range check, so table ids must lie from 0 to
    // css_property_count - 1. If an id stood in two tables, the later loop would win and the
    // earlier row would never be used.
    single_index() {
        for (int i = 0; i < int(std::size(int_properties)); ++i)
            entries[int_properties[i].id] = {single_kind::keyword, i};
        for (int i = 0; i < int(std::size(size_properties)); ++i)
            entries[size_properties[i].id] = {single_kind::size, i};
        for (int i = 0; i < int(std::size(colour_properties)); ++i)
            entries[colour_properties[i].id] = {single_kind::colour, i};
        for (int i = 0; i < int(std::size(position_properties)); ++i)
            entries[position_properties[i].id] = {single_kind::position, i};
    }
};

const single_index& singles() {
    // Built on the first call and only read afterwards. The language makes the initialisation of a
    // local static happen once, even when several threads arrive together.
    static const single_index index;
    return index;
}

// Stores item 1 in the field of a single-field property; false when the id is not one.
bool apply_single(style& s, int id, const tool::value& v) {
    // The id is used as an index unchecked. apply_css_property, the caller, has already refused
    // ids outside the table.
    const single_entry& e = singles().entries[id];
    switch (e.kind) {
    case single_kind::none:
        return false;
    case single_kind::keyword: {
        const int_property& p = int_properties[e.row];
        // The copy starts from the present value, and the field is written only when the reader
        // accepts. The result is true even after a refusal: it says that the id belongs to a
        // table, so the caller does not go on to the rules.
        int32_t code = p.field(s);
        if (p.read(code, v)) p.field(s) = code;
        return true;
    }
    case single_kind::size: {
        // Converted into a local first, so a value that is not a size leaves the old one in place,
        // as in the colour and position cases below.
        size_value size;
        if (css_value::to_size_value(size, v)) size_properties[e.row].field(s) = size;
        return true;
    }
    case single_kind::colour: {
        uint32_t color = NO_COLOR;
        if (css_value::to_color(color, v)) colour_properties[e.row].field(s) = color;
        return true;
    }
    case single_kind::position: {
        size_value position;
        if (parse_background_position(position, v)) position_properties[e.row].field(s) = position;
        return true;
    }
    }
    return false;
}

// The byte offset of the field in the record.
int offset_in(const style& record, const void* field) {
    // Both addresses must belong to the same record. The subtraction is done on char pointers, so
    // the result is in bytes.
    return int(static_cast<const char*>(field) - reinterpret_cast<const char*>(&record));
}

} // namespace

// Fills offsets with the byte positions of the fields that a property sets and returns how many
// there are. A table property gives 1 and margin gives 4. The result is -1 for an id out of range
// and for a rule property whose fields property_rule_fields does not list.
int css_property_field_offsets(int id, int (&offsets)[css_max_property_fields]) {
    if (id < 0 || id >= css_property_count) return -1;
    // The field accessors need an object to point into. One shared record is enough, because only
    // addresses inside it are taken here and its values are not used.
    static style probe;
    const single_entry& e = singles().entries[id];
    switch (e.kind) {
    case single_kind::none:
        break;
    case single_kind::keyword:
        offsets[0] = offset_in(probe, &int_properties[e.row].field(probe));
        return 1;
    case single_kind::size:
        offsets[0] = offset_in(probe, &size_properties[e.row].field(probe));
        return 1;
    case single_kind::colour:
        offsets[0] = offset_in(probe, &colour_properties[e.row].field(probe));
        return 1;
    case single_kind::position:
        offsets[0] = offset_in(probe, &position_properties[e.row].field(probe));
        return 1;
    }
    // property_rule_fields fills this without a bounds check. Its longest list is the one for
    // border, with 4 sides of 3 fields each, so css_max_property_fields must be at least 12.
    void* fields[css_max_property_fields];
    int count = property_rule_fields(id, probe, fields);
    // A count of -1 skips the loop and is passed on to the caller unchanged.
    for (int i = 0; i < count; ++i)
        offsets[i] = offset_in(probe, fields[i]);
    return count;
}

// The same work as apply_css_property for a caller that has the property's name. The code found
// for the name meets the range check there, so a code outside the table changes nothing.
void apply_css_declaration(document* owner, const tool::string& base_url, style* record,
                           const tool::string& name, const tool::value* values, int count) {
    apply_css_property(owner, base_url, record, css_property_code_of(name), values, count);
}

void apply_css_property(document* owner, const tool::string& base_url, style* record, int id,
                        const tool::value* values, int count) {
    // These checks are what lets the code below index the table by id and read values[0]. An empty
    // list or a missing record is ignored without a report.
    if (!record || count <= 0 || !values || id < 0 || id >= css_property_count) return;
    // A table property reads only its first item: width with the items 10px and 20px takes 10px.
    // If that item cannot be read, the declaration still ends here and the old value stays.
    if (apply_single(*record, id, values[0])) return;
    property_rule_context context{owner, base_url, *record, value_list(values, count)};
    apply_property_rule(context, id);
}

} // namespace html
