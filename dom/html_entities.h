// Character references of the HTML scanners: the entity table (the HTML 4.01 character
// entities and four more) and the decoding of the text between '&' and ';'.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"

#include <cstdint>

namespace html {

// The character of an entity name: exact, case-sensitive match; 0 for an unknown name.
char16_t find_entity(const char* name, int length);

// Decodes the text of a reference without its '&' and ';': fewer than two bytes give '?';
// "#x" and hexadecimal digits or "#" and decimal digits give the number (128 to 159 through
// the Windows-1252 table, 0 where it has no character); a name gives its entity. The result
// is a code point (above U+FFFF the caller writes a surrogate pair); numbers above U+10FFFF,
// negative ones and surrogate code points give U+FFFD; 0 when nothing decodes.
uint32_t decode_entity_ref(const char* text, int length);

// The Windows-1252 character of a byte from 0x80 to 0x9F; 0 where the code page has none.
char16_t windows_1252_character(uint32_t byte);

// The process-wide name-to-character table of the markup tokenizer: 32 buckets keyed by the
// 8-bit name with the string hash, filled from the entity rows on first use (under a once
// flag, so any thread may be first) and kept until the process ends.
class entity_table {
public:
    // The entity's character; 0 for an unknown name.
    static char16_t find(const tool::string& name);
};

} // namespace html
