// The dump lines of the flows that keep rows, columns, tracks or cells: appended after a
// container's line of the layout dump.
#pragma once

#include "core/tool_string.h"

namespace html {

class block;

// Lines beginning "= " at the given indentation: an h-flow's rows and a v-flow's columns as
// child index ranges ("= rows 0..2 3..4"), a grid's or template's column and row tracks as
// size@position[leading,trailing] ("= column tracks 20@0[0,4] 20@24[4,0]") and its cells as
// name(columns,rows)=child index, "-" for no name or no child ("= cells a(1-2,1-1)=0").
// Nothing for the other managers.
void dump_flow_details(tool::string& out, block* container, int depth);

} // namespace html
