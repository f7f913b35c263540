// A text dump of the laid-out boxes of a subtree, one line per element, for tests and
// debugging: tag, content origin, content size, used edges, the intrinsic caches and, for a
// container, the kind of its layout manager and the rows, columns, tracks and cells its manager
// keeps.
#pragma once

#include "core/tool_string.h"

namespace html {

class block;

// Lines such as "  div @10,20 100x30 m1,2,3,4 b0,0,0,0 p5,5,5,5 i100,40,30,-", indented two
// spaces per level; "-" stands for an unmeasured cache, the caches in the order max-intrinsic
// width, min-intrinsic width, height, max-intrinsic height; a container's line ends with
// " flow <kind>", followed by the lines of dump_flow_details (layout/flows/flow_dump.h) one level
// deeper; a paragraph's lines and runs follow its own line (layout/paragraph/para_dump.h). Null
// entries are skipped.
tool::string layout_dump(block* root);

} // namespace html
