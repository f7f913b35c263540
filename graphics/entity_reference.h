// The decoding of character references that the SVG reader shares with the HTML scanners. It is
// declared here, below the DOM, and defined with the entity table in dom/html_entities.cpp.
#pragma once

#include <cstdint>

namespace html {

// Decodes the text of a reference without its '&' and ';': fewer than two bytes give '?';
// "#x" and hexadecimal digits or "#" and decimal digits give the number (128 to 159 through
// the Windows-1252 table, 0 where it has no character); a name gives its entity. The result
// is a code point (above U+FFFF the caller writes a surrogate pair); numbers above U+10FFFF,
// negative ones and surrogate code points give U+FFFD; 0 when nothing decodes.
uint32_t decode_entity_ref(const char* text, int length);

} // namespace html
