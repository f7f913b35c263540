// The texts of list markers: bullet glyphs, numbers in decimal, Roman and letter forms, and
// single characters, by list-style-type code.
#pragma once

#include "core/tool_string.h"

#include <cstdint>

namespace html {

// disc 1, circle 2, square 3 (and codes below 4) draw a bullet glyph.
bool is_bullet_type(int32_t type);
// decimal 4 to upper-alpha 8 draw the item's number.
bool is_number_type(int32_t type);
// The marker text of an item numbered n: "%d." for decimal, the numeral or letters and "."
// for the Roman and letter forms, the full stop first when right to left; the glyph of a
// bullet; empty for tree lines; the character of any other code.
tool::ustring list_marker_text(int32_t type, int number, bool rtl);

} // namespace html
