// Dropping an element's layout states as a style drop does while keeping the resolved records
// that a resolution would give again.
#pragma once

#include "dom/html_element.h"

namespace html {

// invalidate_style(deep) on the element with every layout state it drops, putting back the
// records that were resolved where resolving again would compute the same record: nothing
// they are computed from changed since, and the states a resolution sets stay as they are.
void invalidate_layout_keeping_styles(view* v, block* element, bool deep);

} // namespace html
