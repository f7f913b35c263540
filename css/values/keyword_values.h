// The readers of keyword properties and of the multi-part properties (border, outline, list
// style, background and foreground shorthands, radii, positions, mapping), and their text forms.
// A reader answers true and writes its field when it takes the value, and false, leaving the
// field as it was, when the value is not of its kind (the shorthands keep what they set before
// a failing item).
#pragma once

#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/html_style.h"

#include <cstdint>

namespace html {

class document;

// The parsed values of one declaration.
typedef tool::slice<tool::value> value_list;

// The units of a string value that holds a url(...) item.
constexpr uint32_t url_value_units = 0x10;

// One keyword of a set: its text, its code, and whether the text is matched exactly (else
// without regard to ASCII case).
struct keyword_row {
    const char* text;
    int32_t code;
    bool exact = false;
};

// A keyword set: its rows, what the missing marker and "inherit" in value form store (or
// that the reader does not take them), and the texts its codes print as.
struct keyword_set {
    tool::slice<keyword_row> rows;
    bool takes_missing;
    int32_t missing;
    bool takes_inherit;
    int32_t inherit;
    tool::slice<keyword_row> texts; // code -> text; empty: the first row of each code
};

// The keyword sets of the readers below, for the dispatcher and the text forms.
extern const keyword_set border_style_keywords;
extern const keyword_set overflow_keywords;
extern const keyword_set draggable_keywords;
extern const keyword_set drop_keywords;
extern const keyword_set display_model_keywords;
extern const keyword_set image_clip_keywords;
extern const keyword_set list_style_type_keywords;
extern const keyword_set font_style_keywords;
extern const keyword_set direction_keywords;
extern const keyword_set visibility_keywords;
extern const keyword_set display_keywords;
extern const keyword_set background_attachment_keywords;
extern const keyword_set list_style_position_keywords;
extern const keyword_set white_space_keywords;
extern const keyword_set text_wrap_keywords;
extern const keyword_set text_transform_keywords;
extern const keyword_set text_align_keywords;
extern const keyword_set vertical_align_keywords;
extern const keyword_set horizontal_align_keywords;
extern const keyword_set text_overflow_keywords;
extern const keyword_set background_repeat_keywords;
extern const keyword_set cursor_keywords;
extern const keyword_set flow_keywords;

// The text of a string value in 8 bits (empty for other values).
tool::string value_text(const tool::value& v);
// Reads a value with a keyword set.
bool read_keyword(const keyword_set& set, int32_t& field, const tool::value& v);
// The text of a code in a set; empty for codes it does not name.
tool::ustring keyword_text(const keyword_set& set, int32_t code);

// Keyword readers.
bool parse_border_style(int32_t& field, const tool::value& v);
bool parse_overflow(int32_t& field, const tool::value& v);
bool parse_draggable(int32_t& field, const tool::value& v);
bool parse_drop(int32_t& field, const tool::value& v);
bool parse_display_model(int32_t& field, const tool::value& v);
bool parse_image_clip(int32_t& field, const tool::value& v);
bool parse_list_style_type(int32_t& field, const tool::value& v);
bool parse_font_style(int32_t& field, const tool::value& v);
bool parse_direction(int32_t& field, const tool::value& v);
bool parse_visibility(int32_t& field, const tool::value& v);
bool parse_display(int32_t& field, const tool::value& v);
bool parse_background_attachment(int32_t& field, const tool::value& v);
bool parse_list_style_position(int32_t& field, const tool::value& v);
bool parse_white_space(int32_t& field, const tool::value& v);
bool parse_text_wrap(int32_t& field, const tool::value& v);
bool parse_text_transform(int32_t& field, const tool::value& v);
bool parse_text_align(int32_t& field, const tool::value& v);
bool parse_vertical_align(int32_t& field, const tool::value& v);
bool parse_css_horizontal_align(int32_t& field, const tool::value& v);
bool parse_text_overflow(int32_t& field, const tool::value& v);
// One word of a background-repeat value: a base word replaces the field, a modifier adds its
// flag to a field of its base.
bool parse_background_repeat(int32_t& field, const tool::value& v);
// Every item of the list: none or the missing marker reset, the four decorations add bits.
bool parse_text_decoration(int32_t& field, value_list items);
bool parse_font_weight(int32_t& field, const tool::value& v);
// A URL loads a cursor of the document (its id's low 16 bits); keywords name the cursor set.
bool parse_cursor(document* d, int32_t& field, const tool::value& v);
// "left" 1, "right" 2, a quoted name (code unset), the missing marker (0), inherit.
bool parse_float(int32_t& code, tool::string& name, const tool::value& v);
// One keyword, or a template of the list's quoted rows joined with "|".
bool parse_flow(flow_value& field, value_list items);
// A percentage held to 0..100, "auto" -1, "always" 0, "avoid" 100.
bool parse_page_break(int32_t& field, const tool::value& v);
// The missing marker, "auto" and "inherit" as they are, or a scroll-manner() function value,
// pooled so that equal values are one value.
bool parse_scroll_manner(tool::value& field, const tool::value& v);
// The overflow keyword of the first item; a second item is the axis' scroll manner.
bool parse_overflow_list(int32_t& field, tool::value& manner, value_list items);
bool parse_mapping(uint32_t& field, value_list items);

// Border radii: corner order top-left, top-right, bottom-right, bottom-left; x and y each.
bool parse_border_radius(rect_style& r, value_list items);
bool parse_corner_radius(rect_style& r, int corner, value_list items);
bool parse_radius_component(rect_style& r, int corner, bool y, const tool::value& v);

// Positions: a length, else left/top 0%, center 50%, right/bottom 100%.
bool parse_background_position(size_value& out, const tool::value& v);
// Two position values; they are exchanged when the first is top or bottom or the second left
// or right.
bool parse_background_position_pair(size_value& x, size_value& y, const tool::value& first,
                                    const tool::value& second);

// Shorthands.
bool parse_list_style(document* d, para_style& p, value_list items);
bool parse_border_side(style& s, int side, value_list items);
bool parse_outline(style& s, value_list items);
// A URL (resolved against the document's URL and pooled), image-map(name[, part]) or the
// missing marker (no image).
bool parse_image_value(document* d, image_ref& out, const tool::value& v);
bool parse_background(document* d, style& s, value_list items);
bool parse_foreground(document* d, style& s, value_list items);

// Text forms.
tool::ustring border_style_text(int32_t code);
tool::ustring overflow_text(int32_t code);
tool::ustring draggable_text(int32_t code);
tool::ustring drop_text(int32_t code);
tool::ustring list_style_type_text(int32_t code);
tool::ustring font_style_text(int32_t code);
tool::ustring direction_text(int32_t code);
tool::ustring visibility_text(int32_t code);
tool::ustring background_attachment_text(int32_t code);
tool::ustring list_style_position_text(int32_t code);
tool::ustring white_space_text(int32_t code);
tool::ustring text_wrap_text(int32_t code);
tool::ustring text_transform_text(int32_t code);
tool::ustring text_overflow_text(int32_t code);
tool::ustring clear_text(int32_t code);
tool::ustring background_repeat_text(int32_t code);
tool::ustring text_decoration_text(int32_t code);
tool::ustring cursor_text(int32_t code);
tool::ustring float_text(int32_t code, const tool::string& name);
tool::ustring float_side_text(int32_t code);
tool::ustring flow_text(const flow_value& flow);
tool::ustring mapping_text(uint32_t mapping);
// Alignment codes: 0 empty, -1 "inherit", a named code by name, others "{unknown}".
tool::ustring align_text(int32_t code);
// "%d", empty for UNDEFINED_INT; "%g".
tool::ustring int_to_text(int32_t n);
tool::ustring float_to_text(double d);

} // namespace html
