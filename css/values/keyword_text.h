// Comparisons of value text with the ASCII keywords of the CSS dialect.
#pragma once

#include "core/tool_slice.h"
#include "core/tool_string.h"

namespace html {

// The text equals the keyword, ignoring ASCII case. Units outside ASCII match no keyword
// character, as their ANSI form would not.
bool keyword_equals(tool::wchars text, const char* keyword);
bool keyword_equals(tool::chars text, const char* keyword);
// The text equals the keyword exactly.
bool keyword_is(tool::wchars text, const char* keyword);
bool keyword_is(tool::chars text, const char* keyword);

} // namespace html
