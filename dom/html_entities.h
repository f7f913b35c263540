// Character references of the HTML scanners: the entity table (the HTML 4.01 character
// entities and four more); decode_entity_ref, declared below the DOM in graphics/, is defined here.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_string.h"
#include "graphics/entity_reference.h"

#include <cstdint>

namespace html {

// The character of an entity name: exact, case-sensitive match; 0 for an unknown name.
char16_t find_entity(const char* name, int length);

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
