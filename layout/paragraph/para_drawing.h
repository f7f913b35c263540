// The fragments of an inline span in its host paragraph's lines, which the span's boxes and
// outlines are painted on.
#pragma once

#include "core/tool_array.h"
#include "core/tool_geometry.h"
#include "dom/html_element.h"

namespace html {

// One line's part of a span: the rectangle of its runs on the surface, and whether it holds
// the span's first run (the left edge is drawn) and its last run (the right edge).
struct span_fragment {
    gool::rect area;
    bool first = false;
    bool last = false;
};

// The fragments of the element's runs in the host's lines, in line order, for the host's
// content origin at the point.
void span_fragments(view* v, para* host, block* element, const gool::point& origin,
                    tool::array<span_fragment>& out);

} // namespace html
