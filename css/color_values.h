// Colour values of styles and attributes: the special colours, the CSS and attribute entries
// of the colour parser, colours from parsed CSS values and colour functions (hsl(), hsv(),
// tint()), and the text and value forms of a colour. Colours are 0xTTBBGGRR, TT = 255 - alpha.
#pragma once

#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

// No colour: a colour field that holds it is not set.
constexpr uint32_t NO_COLOR = 0xFF000000;
// The text "inherit" given for a colour; the cascade puts the parent's colour in its place.
constexpr uint32_t INHERIT_COLOR = 0xFFFDFDFD;
constexpr uint32_t TRANSPARENT_COLOR = 0xFFFFFFFF;
constexpr uint32_t INVERT_COLOR = 0xFF000021;
// The units of an integer value that holds a colour.
constexpr uint32_t color_value_units = 15;

// A system colour reference 0xFF0000nn, nn from 1 to 32.
inline bool is_system_color(uint32_t color) {
    return (color & 0xFFFFFF00u) == 0xFF000000u && (color & 0xFF) >= 1 && (color & 0xFF) <= 32;
}
inline uint32_t system_color_ref(uint32_t number) {
    return 0xFF000000u | number;
}

// The name by which a system colour reference (or "invert") prints; null for other colours.
const char* system_color_name(uint32_t color);

// CSS colour text: empty gives NO_COLOR, the exact text "inherit" INHERIT_COLOR; any other text
// is lower-cased (ASCII) and parsed.
uint32_t parse_css_color_text(const tool::string& text);
// The same for the text of a presentational attribute.
uint32_t parse_color_attribute(const tool::string& text);

// "#rrggbb" of a colour (the alpha is not written); empty for NO_COLOR.
tool::ustring color_to_text(uint32_t color);
// NO_COLOR undefined, "transparent" and the system colours their names (as strings), any other
// colour an integer value with the colour units.
tool::value color_to_value(uint32_t color);

namespace css_value {

// A colour value gives its colour, a function value goes to color_function; false otherwise.
bool to_color(uint32_t& out, const tool::value& v);
// hsl(h, s, l) and hsv(h, s, v) with exactly three numbers, tint(colour, lightness change[,
// saturation change]); false for other names, argument counts or types.
bool color_function(const tool::value& function, uint32_t& out);
// The number of a float or integer value; false for other values.
bool to_number(const tool::value& v, double& out);

} // namespace css_value

} // namespace html
