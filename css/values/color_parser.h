// The parser of colour text: hexadecimal forms, the rgb(), rgba(), hsl() and hsv() forms and
// the named colours, giving a colour in the engine form 0xTTBBGGRR (TT = 255 minus the alpha).
#pragma once

#include <cstddef>
#include <cstdint>

// The colour of a text, or html::NO_COLOR (0xFF000000) when the text is not one. Nothing is
// trimmed and names are matched exactly (lower case). Forms: "#" with 3, 4, 6 or 8 hexadecimal
// digits (red, green, blue, then alpha), "rgba(r,g,b,a)", "rgb(r,g,b)", "hsl(h,s,l)",
// "hsv(h,s,v)", and the names of the colour table (system colours give 0xFF0000nn).
uint32_t parse_color(const char* text, size_t length);
// The same for UTF-16 text; a unit outside ASCII matches no form.
uint32_t parse_color(const char16_t* text, size_t length);

// The colour of a name of the colour table; false when the name is not there.
[[nodiscard]] bool lookup_color_name(uint32_t& color, const char* chars, size_t length);
