// What the style code asks of the rich document model: its process-wide font-name pool.
// Declared here and defined by the rich document folder, which is above this one.
#pragma once

#include "core/tool_string.h"

namespace rubric {

// The pooled string equal to the font family text (added when new), from the font-name pool
// of the rich document model; equal texts give one string. Any thread may call it.
tool::string intern_font_name(const tool::string& text);

} // namespace rubric
