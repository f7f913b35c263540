// Fuzz target of the colour and length parsers: the input's bytes are a colour text, read in
// place (no terminating zero) and again as UTF-16 units, then through the CSS entry, and a
// length text. No input may crash or read outside its text, both widths give the same colour
// for the same ASCII text, and a parsed length stays within its fields.
#include "css/color_values.h"
#include "css/values/color_parser.h"
#include "dom/html_length.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<char> text(data, data + size);
    uint32_t narrow = parse_color(text.data(), text.size());
    std::vector<char16_t> units(size);
    bool ascii = true;
    for (size_t i = 0; i < size; ++i) {
        units[i] = char16_t(data[i]);
        ascii = ascii && data[i] < 0x80;
    }
    uint32_t wide = parse_color(units.data(), units.size());
    if (ascii && narrow != wide) std::abort();

    tool::string owned(text.data(), int(size));
    html::parse_css_color_text(owned);

    html::size_value length;
    html::parse_length_text(length, text.data(), int(size));
    const html::length_value& l = length.primary;
    if (l.unit < html::unit_undefined || l.unit > html::unit_cell || l.calc) std::abort();
    if (l.unit == html::unit_percent && l.percent_selector() != 0) std::abort();
    html::length_value font(html::unit_pt, 12000);
    l.to_pixels(font, 1000, 96);
    length.absolute_pixels(0, 144);
    html::size_value parent;
    parent.primary = font;
    html::size_value resolved = length;
    resolved.resolve_font_size(parent, 96);
    length.resolve_to_pixels(font, 96);
    return 0;
}
