// The text and value forms of one property of a record, read back by hosts and scripts.
#include "css/cascade/runtime_styles.h"

#include "core/tool_symbol_atoms.h"
#include "css/color_values.h"
#include "css/parse/css_properties.h"
#include "css/values/keyword_values.h"
#include "css/values/property_fields.h"

namespace html {

namespace {

// The pointer must lead to four entries. Each is compared with the first, so equality of all four
// follows from three tests.
bool same_sides(const size_value* s) {
    return s[1] == s[0] && s[2] == s[0] && s[3] == s[0];
}

// Here an unset corner is a value like the others: four corners at NO_COLOR count as the same, and
// callers must test for NO_COLOR themselves.
bool same_corners(const uint32_t* c) {
    return c[1] == c[0] && c[2] == c[0] && c[3] == c[0];
}

// Writes the primary part of the size and nothing else it may hold.
tool::ustring size_text(const size_value& s) {
    return s.primary.to_text();
}

// An unset colour gives empty text. In the four-corner form of the background colour this leaves
// an empty place between two spaces.
tool::ustring color_text(uint32_t c) {
    return c == NO_COLOR ? tool::ustring() : color_to_text(c);
}

// The accessor returns an untyped pointer, so the row's kind must name the field's real type: the
// casts below rely on it and nothing checks it.
tool::ustring field_text(style& s, const property_field& f) {
    void* p = f.field(s);
    switch (f.kind) {
    case field_kind::size:
        return size_text(*static_cast<size_value*>(p));
    case field_kind::color:
        return color_text(*static_cast<uint32_t*>(p));
    case field_kind::code: {
        const int32_t code = *static_cast<int32_t*>(p);
        // Both an unset code and a row without a text function read as empty, so the function
        // pointer is never called when null.
        if (code == f.unset || !f.text) return tool::ustring();
        return f.text(code);
    }
    case field_kind::string8:
        return tool::ustring(*static_cast<tool::string*>(p));
    case field_kind::string16:
        return *static_cast<tool::ustring*>(p);
    case field_kind::image:
        return tool::ustring(static_cast<image_ref*>(p)->url());
    }
    return tool::ustring();
}

// Turns "no text" into a default-constructed value, so that a caller can tell an unset property
// from a string.
tool::value text_value(const tool::ustring& text) {
    return text.is_empty() ? tool::value() : tool::value::make_string(text);
}

// The order is fixed: the first size goes to element 0 and the second to element 1, as in width
// then height.
tool::value value_pair(const size_value& first, const size_value& second) {
    tool::value pair = tool::value::make_array(2);
    (void)pair.set_element(0, first.to_value());
    (void)pair.set_element(1, second.to_value());
    return pair;
}

// Clamping keeps the result within 0 to 1: a stored 51 gives 0.2, and 300 counts as 255 and gives
// 1. The caller handles UNDEFINED_OPACITY beforehand.
double opacity_number(uint32_t opacity) {
    return double(opacity > 255 ? 255 : opacity) / 255.0;
}

// The stored value over 255 in ten digits, nudged up by a millionth of a step so that the text
// reads back (multiplied by 255 and truncated) as the same stored value.
tool::ustring opacity_text(uint32_t opacity) {
    // The two ends are written exactly. Without this case the nudge below would turn 0 into about
    // 3.9e-9.
    if (opacity == 0) return tool::ustring(u"0");
    if (opacity >= 255) return tool::ustring(u"1");
    // For 128 this writes 0.5019607882, which times 255 is 128.00000099 and truncates to 128.
    // Without the nudge it would be 0.5019607843, giving 127.9999999965 and so 127.
    return tool::ustring::format(u"%.10g", (double(opacity) + 1e-6) / 255.0);
}

// Custom properties are looked up by the id that the attribute name table gives their full name,
// leading hyphen included.
tool::value custom_value(const style& record, const tool::string& name) {
    return record.find_custom_property(attribute_id_by_name(name));
}

} // namespace

bool margins_all_equal(const rect_style& r) {
    return same_sides(r.margin);
}

bool paddings_all_equal(const rect_style& r) {
    return same_sides(r.padding);
}

// The field table is asked first and its answer is final: a row marked field_no_text gives empty
// text and never reaches the switch, which serves properties made of several fields or with
// special unset rules.
tool::ustring style_property_text(const style& record, int id) {
    // The table's accessors take a writable record; reading through them changes nothing.
    style& s = const_cast<style&>(record);
    const rect_style& r = s.rect;
    if (const property_field* f = find_property_field(id))
        return (f->flags & field_no_text) ? tool::ustring() : field_text(s, *f);
    switch (id) {
    case prop_background_color: {
        const uint32_t* c = r.background_corner_colors;
        if (same_corners(c)) return color_text(c[0]);
        // Corners that differ are written clockwise from the top left. They are picked by named
        // index, so the text does not depend on how the array is laid out.
        return tool::ustring::format(u"%s %s %s %s", color_text(c[corner_top_left]).c_str(),
                                     color_text(c[corner_top_right]).c_str(),
                                     color_text(c[corner_bottom_right]).c_str(),
                                     color_text(c[corner_bottom_left]).c_str());
    }
    case prop_size:
        // Empty only when both sizes are undefined; with one of them set, both are written.
        if (r.width.is_undefined() && r.height.is_undefined()) return tool::ustring();
        return tool::ustring::format(u"%s %s", size_text(r.width).c_str(),
                                     size_text(r.height).c_str());
    case prop_border_spacing:
        if (r.border_spacing_x == r.border_spacing_y) return size_text(r.border_spacing_x);
        return tool::ustring::format(u"%s %s", size_text(r.border_spacing_x).c_str(),
                                     size_text(r.border_spacing_y).c_str());
    case prop_opacity:
        // The unset value must be caught here, because opacity_text writes every number from 255
        // up as "1".
        if (r.opacity == UNDEFINED_OPACITY) return tool::ustring();
        return opacity_text(r.opacity);
    case prop_context_menu:
        // A url takes precedence: when both are set, the selector is not reported.
        if (!r.context_menu_url.is_empty())
            return tool::ustring::format(u"url(%s)", tool::ustring(r.context_menu_url).c_str());
        if (!r.context_menu_selector.is_empty())
            return tool::ustring::format(u"selector(%s)",
                                         tool::ustring(r.context_menu_selector).c_str());
        return tool::ustring();
    case prop_flow:
        return r.flow.is_defined() ? flow_text(r.flow) : tool::ustring();
    case prop_float:
        // A float may be given by code or by name, so it is unset only when both are missing.
        if (r.float_code == UNDEFINED_INT && r.float_name.is_empty()) return tool::ustring();
        return float_text(r.float_code, r.float_name);
    case prop_mapping:
        return s.chars.mapping ? mapping_text(s.chars.mapping) : tool::ustring();
    case prop_text_selection:
        return color_text(s.chars.selection_color);
    default:
        return tool::ustring();
    }
}

// Sizes marked field_size_value and colours return from the table directly. Rows of other kinds go
// on to the switch and normally end in its default case, where their text becomes a string value.
tool::value style_property_to_value(const style& record, int id) {
    style& s = const_cast<style&>(record);
    const rect_style& r = s.rect;
    if (const property_field* f = find_property_field(id)) {
        void* p = f->field(s);
        if (f->kind == field_kind::size && (f->flags & field_size_value))
            return static_cast<size_value*>(p)->to_value();
        if (f->kind == field_kind::color) {
            const uint32_t c = *static_cast<uint32_t*>(p);
            return c == NO_COLOR ? tool::value() : color_to_value(c);
        }
    }
    switch (id) {
    case prop_background_color:
        // Corners that differ have a text form but no single value, so they give the same result
        // as an unset colour.
        if (!same_corners(r.background_corner_colors) || r.background_corner_colors[0] == NO_COLOR)
            return tool::value();
        return color_to_value(r.background_corner_colors[0]);
    case prop_margin:
        // One side can stand for the margin only when all four agree; otherwise the value stays
        // undefined.
        return margins_all_equal(r) ? r.margin[side_left].to_value() : tool::value();
    case prop_padding:
        return paddings_all_equal(r) ? r.padding[side_left].to_value() : tool::value();
    case prop_size:
        // Unlike the text form, this returns a two-element array even when both sizes are
        // undefined.
        return value_pair(r.width, r.height);
    case prop_border_spacing: {
        if (r.border_spacing_x == r.border_spacing_y) return r.border_spacing_x.to_value();
        return value_pair(r.border_spacing_x, r.border_spacing_y);
    }
    case prop_opacity:
        if (r.opacity == UNDEFINED_OPACITY) return tool::value();
        return tool::value::make_float(opacity_number(r.opacity));
    default:
        // This looks the id up in the table a second time, which is how field_no_text also leaves
        // the value form empty.
        return text_value(style_property_text(record, id));
    }
}

// The first character decides the route: a name starting with a hyphen is looked up as a custom
// property and never as a built-in one.
tool::ustring get_style_attribute_text(const style& record, const tool::string& name) {
    if (name.is_empty()) return tool::ustring();
    if (name.c_str()[0] == '-') {
        tool::value v = custom_value(record, name);
        // An undefined value is tested before the conversion, so a missing custom property reads
        // as empty text.
        return v.is_undefined() ? tool::ustring() : v.to_string();
    }
    return style_property_text(record, css_property_code_of(name));
}

// Follows the same routing as the text reader, but hands a custom property's value back
// unconverted.
tool::value get_style_property_value(const style& record, const tool::string& name) {
    if (name.is_empty()) return tool::value();
    if (name.c_str()[0] == '-') return custom_value(record, name);
    return style_property_to_value(record, css_property_code_of(name));
}

} // namespace html
