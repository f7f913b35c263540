// Colour values: the CSS and attribute entries of the colour parser, colour functions, and
// the text and value forms of a colour.
#include "css/color_values.h"

#include "css/values/color_hsl.h"
#include "css/values/color_hsv.h"
#include "css/values/color_parser.h"
#include "css/values/keyword_text.h"
#include "graphics/system_colors.h"

#include <algorithm>

namespace html {

namespace {

// Turns colour text, values and colour functions into packed numbers, and turns such numbers back
// into names, hex text or values. Text takes one path: the special cases are tested, the rest is
// lower-cased and goes to parse_color. Values enter through to_color, which hands functions on to
// color_function, and that picks the hue or the tint reader by name. These readers write their
// output only when they succeed, so a false answer leaves the caller's colour as it was.
struct system_color_row {
    uint32_t number;
    const char* name;
};

// The names by which system colours print; number 1 prints as "background" though the parser
// reads it as "desktopbackground".
const system_color_row system_color_names[] = {
    {1, "background"},
    {2, "activecaption"},
    {5, "window"},
    {8, "windowtext"},
    {9, "activecaptiontext"},
    {12, "appworkspace"},
    {13, "highlight"},
    {14, "highlighttext"},
    {15, "threedface"},
    {16, "threedshadow"},
    {17, "graytext"},
    {18, "threedtext"},
    {19, "inactivecaptiontext"},
    {20, "threedhighlight"},
    {21, "threeddarkshadow"},
    {22, "threedlight"},
    {23, "infotext"},
    {24, "infobackground"},
    {28, "inactivecaption"},
    {31, "scrollbar"},
    {32, "threedlightshadow"},
    {0x21, "invert"},
};

uint32_t parse_lowered(const tool::string& text) {
    if (text.is_empty()) return NO_COLOR;
    // This compares the text as written, before lower-casing, so "INHERIT" does not match here and
    // goes to parse_color as "inherit".
    if (text == "inherit") return INHERIT_COLOR;
    tool::string lowered = text;
    lowered.to_lower();
    return parse_color(lowered.c_str(), size_t(lowered.length()));
}

uint32_t opaque(uint8_t red, uint8_t green, uint8_t blue) {
    // The top byte stays 0, which is alpha 255 in this format. Red 255, green 128, blue 0 give
    // 0x000080FF.
    return uint32_t(blue) << 16 | uint32_t(green) << 8 | red;
}

// hsl() and hsv() of three integer arguments: hue 0..360, the others 0..100 percent.
bool hue_function(const tool::value& f, bool lightness, uint32_t& out) {
    if (f.length() != 3) return false;
    // The hue is held to the range, not wrapped: 400 becomes 360, which the hsv conversion then
    // reduces to 0.
    double h = std::clamp(f.get_element(0).get_int(0), 0, 360);
    double s = std::clamp(f.get_element(1).get_int(0), 0, 100) / 100.0;
    double third = std::clamp(f.get_element(2).get_int(0), 0, 100) / 100.0;
    uint8_t red, green, blue;
    if (lightness)
        hsl_to_rgb(h, s, third, red, green, blue);
    else
        hsv_to_rgb(h, s, third, red, green, blue);
    out = opaque(red, green, blue);
    return true;
}

// Moves a share toward 1 by a positive change, toward 0 by a negative one.
double shifted(double share, double change) {
    // A share of 0.4 with change 0.5 gives 0.4 + 0.5 * 0.6 = 0.7, and with change -0.5 it gives
    // 0.2. For a change in -1..1 a share in 0..1 cannot leave that range, which is why
    // tint_function clamps first.
    if (change > 0) return share + change * (1 - share);
    if (change < 0) return share + change * share;
    return share;
}

bool tint_function(const tool::value& f, uint32_t& out) {
    int count = f.length();
    if (count < 2) return false;
    tool::value base = f.get_element(0);
    if (!base.is_color()) return false;
    double dl = 0, ds = 0;
    if (!css_value::to_number(f.get_element(1), dl)) return false;
    // Without a third argument ds stays 0, and shifted then returns the saturation unchanged.
    if (count >= 3 && !css_value::to_number(f.get_element(2), ds)) return false;
    dl = std::clamp(dl, -1.0, 1.0);
    ds = std::clamp(ds, -1.0, 1.0);
    uint32_t color = uint32_t(base.get_int());
    // A system colour reference carries its number in the low byte, so it must be resolved before
    // the bytes are read as channels.
    if ((color >> 24) == 0xFF) color = gool::resolve_color(color);
    hsl_color hsl;
    hsl.from_rgb(uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16));
    uint8_t red, green, blue;
    hsl_to_rgb(hsl.h, shifted(hsl.s, ds), shifted(hsl.l, dl), red, green, blue);
    out = opaque(red, green, blue);
    return true;
}

} // namespace

const char* system_color_name(uint32_t color) {
    // The transparent and inherit markers also have 0xFF on top, but their middle bytes are set,
    // so they leave here. NO_COLOR passes this test and gets null because the table has no row 0.
    if ((color & 0xFFFFFF00u) != 0xFF000000u) return nullptr;
    for (const system_color_row& row : system_color_names)
        if (row.number == (color & 0xFF)) return row.name;
    return nullptr;
}

uint32_t parse_css_color_text(const tool::string& text) {
    return parse_lowered(text);
}

uint32_t parse_color_attribute(const tool::string& text) {
    return parse_lowered(text);
}

tool::ustring color_to_text(uint32_t color) {
    if (color == NO_COLOR) return tool::ustring();
    // Red is the lowest byte, so 0x000080FF prints as "#ff8000".
    return tool::ustring::format(u"#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                                 (color >> 16) & 0xFF);
}

tool::value color_to_value(uint32_t color) {
    if (color == NO_COLOR) return tool::value();
    // The name table has no row for transparent, so without this test it would come out as a
    // colour integer.
    if (color == TRANSPARENT_COLOR) return tool::value::make_string(tool::ustring(u"transparent"));
    if (const char* name = system_color_name(color))
        return tool::value::make_string(tool::ustring(name));
    return tool::value::make_color(color);
}

namespace css_value {

bool to_number(const tool::value& v, double& out) {
    if (v.type() == tool::type_float) {
        out = v.get_double();
        return true;
    }
    // Colours share the integer type and differ by their units. Without the second test a colour
    // given as a tint change would be read as a huge number.
    if (v.type() == tool::type_integer && !v.is_color()) {
        out = v.get_int();
        return true;
    }
    return false;
}

bool to_color(uint32_t& out, const tool::value& v) {
    if (v.is_color()) {
        out = uint32_t(v.get_int());
        return true;
    }
    if (v.type() == tool::type_function) return color_function(v, out);
    return false;
}

bool color_function(const tool::value& function, uint32_t& out) {
    tool::function_value* f = function.get_map();
    if (function.type() != tool::type_function || !f) return false;
    tool::wchars name(f->name.c_str(), f->name.length());
    if (keyword_equals(name, "hsl")) return hue_function(function, true, out);
    if (keyword_equals(name, "hsv")) return hue_function(function, false, out);
    if (keyword_equals(name, "tint")) return tint_function(function, out);
    return false;
}

} // namespace css_value

} // namespace html
