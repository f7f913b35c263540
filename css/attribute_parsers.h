// Readers of presentational attribute texts shared by the document model and the style code.
#pragma once

#include "core/tool_string.h"

#include <cstdint>

// The integer of a size attribute ("10", "50%") into value: the whole text read as an integer
// (a trailing "%" allowed), negated when the text holds a "%" anywhere. The value is left as
// it was when the text is empty or not a number.
void parse_size_attribute_ref(int32_t& value, const tool::ustring& text);

// A horizontal alignment keyword, in any case: "left" 1, "center" 2, "right" 3, "justify" 4,
// "inherit" -1; 0 for any other text.
int parse_horizontal_align(const tool::ustring& text);
