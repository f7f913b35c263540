// Reading declaration values: the scanner's value tokens become lists of tool::value items
// (numbers, lengths, colours, strings, identifiers, resolved URLs, durations, function values
// with positional and named arguments, @const expansions, compiled calc() and handler
// programs), and one parsed declaration is applied to a declared style record.
#pragma once

#include "core/tool_array.h"
#include "core/tool_slice.h"
#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

class css_parser;

namespace html {

class style;
class style_set;

// The deepest nesting of functions inside one value; a deeper value fails.
constexpr int max_css_function_depth = 32;
// An @const expands only while the list (or the function's arguments) holds fewer items.
constexpr int max_css_constant_items = 32;
// The units of a resolution item (a number with "dpi").
constexpr uint32_t resolution_value_units = 19;

// A decimal integer of sign and digits, held within 32 bits (clamped); 0 without digits.
int32_t css_integer_of(tool::slice<char16_t> text);
// Whether the text is the ASCII word, exactly (case matters).
bool css_text_is(tool::slice<char16_t> text, const char* word);

// Reads one declaration value up to ";" (consumed), "}" (left unread) or the end of input into
// out: the items, or, when "," made groups (always in list mode), one array per group. "/"
// pairs the item before it with the one after it in an array. Outside list mode a run of names
// and strings separated by "," is one string joined with "," (a font-family list). important
// is set by "!important". False when an item is bad; the rest of the value is skipped then.
bool parse_css_values(css_parser& parser, tool::array<tool::value>& out, bool& important,
                      style_set* styles, bool list_mode);
// Reads one item and appends it (an @const name appends the constant's values). The end of
// input, ",", ";" and "}" append nothing and are left unread. Any other token that is no value
// is an error: the value is skipped and the answer is false.
bool parse_css_value_list(css_parser& parser, tool::array<tool::value>& out, bool& important,
                          style_set* styles, bool list_mode);
// Reads the arguments of the function whose name is the last token, up to its ")", into a
// function value. False at the end of input, for a bad argument or nesting deeper than
// max_css_function_depth; ";" and "}" are then left unread.
bool parse_css_function(css_parser& parser, tool::value& out);
// Converts the token just read as a function's argument; false when it is none.
bool parse_css_function_argument(css_parser& parser, int token, tool::value& out);
// The value of a declaration whose name begins with "-": one value token followed by ";". A
// "}" in place of the ";" is left for the block and the value is rejected.
bool parse_custom_property_value(css_parser& parser, tool::value& out);
// Compiles the handler statements at the parser's position (a declaration whose name ends in
// "!") and appends the program as an object value. A compile error is reported ("ACSS! ERROR
// in %s at line %d: %s\n\t") and the value is skipped; the answer is then false.
bool compile_css_handler(css_parser& parser, tool::array<tool::value>& out);
// The same for the text of a calc() value.
bool compile_css_calc(css_parser& parser, tool::array<tool::value>& out,
                      tool::slice<char16_t> expression);
// Parses the value of the declaration and applies it to the record, or with !important to the
// record's !important record (made on first use). Answers the parse result.
bool parse_and_apply_declaration(style& record, css_parser& parser, const tool::string& name,
                                 style_set* styles);
// The same for the property of that code (css_property_code_of of the declaration's name).
bool parse_and_apply_property(style& record, css_parser& parser, int property_code,
                              style_set* styles);

// Reads a number text: white space, a sign, digits, a "." and digits, an exponent; the
// fallback when it has no digit. Out of range it gives zero or infinity, with its sign.
double parse_css_number(const char16_t* text, int length, double fallback);

// The 8-bit text "inherit", made once.
const tool::string& css_inherit_text();

// The four bytes of a colour, alpha 255 opaque.
struct css_rgba {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;

    // The bytes of a colour 0xTTBBGGRR (alpha 255 - TT).
    static css_rgba of(uint32_t color);
};
// "rgb(%d,%d,%d)" of an opaque colour, else "rgba(%d,%d,%d,%d%%)" with the alpha as a whole
// percentage (alpha * 100 / 255).
tool::ustring css_rgba_text(css_rgba color);
bool css_color_bytes_equal(css_rgba a, css_rgba b);

// A field pair {int code, string} such as a named float.
struct css_int_string_field {
    // Sets the pair to the inherit marker {0x80000001, empty}.
    static void set_inherit(int32_t& code, tool::string& text);
};

} // namespace html
