// The lines and runs of a laid-out paragraph as text, for the layout dump.
#pragma once

#include "core/tool_string.h"

namespace html {

class para;

// Appends one line per laid-out line, "line top=0 height=20 baseline=15 width=70", each
// followed by its runs in visual order, "run x=0 width=30 lead=0 trail=0 ltr \"aaa\"" (units
// outside printable ASCII as \uXXXX), indented two spaces per level from the depth.
void append_paragraph_lines(tool::string& out, const para* p, int depth);

} // namespace html
