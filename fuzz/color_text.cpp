// Fuzz target of the colour parser: the input's bytes are a colour text, read in place (no
// terminating zero) and again as UTF-16 units. No input may crash or read outside its text,
// and both widths give the same colour for the same ASCII text.
#include "css/color_parser.h"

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
    return 0;
}
