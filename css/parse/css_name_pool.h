// The process-wide pool of CSS names: behaviour lists, prototype and scroll-bar names, style-set
// names, flow templates, image URLs and the like are interned here, so that equal declarations
// give records whose strings are the same string (records compare strings by identity).
#pragma once

#include "core/tool_string.h"

namespace html {

class css_name_pool {
public:
    // The pooled string equal to the name, added when absent. A critical section guards the
    // lookup, the insertion and the copy of the result; any thread may call it.
    static tool::string intern(const tool::string& name);
    // The number of pooled names.
    static int size();
};

} // namespace html
