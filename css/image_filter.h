// The base of the style sheets' image transformations: counted nodes of a chain that a style's
// background or foreground layer holds, each applying one operation to a copy of the image.
#pragma once

#include "core/tool_resource.h"

namespace gool {
class image;
}
namespace html {
class ostream;
}

class image_filter : public tool::resource {
public:
    // The following filter of the chain, or null at its end.
    tool::handle<image_filter> next;

    // 0 none, 1 colour schema, 2 contrast-brightness-gamma, 3 colorize, 4 opacity, 5 hue,
    // 6 flip-x, 7 flip-y.
    virtual int kind() const = 0;
    // A new filter of the same class and parameters holding a new reference to the same next.
    virtual tool::handle<image_filter> clone() const = 0;
    // The number of colours of a colour schema (1 or 5); 0 for the other kinds.
    virtual int colour_count() const { return 0; }
    // Same kind and same parameters; the next filters are not compared.
    virtual bool equals(const image_filter& other) const = 0;
    // Calls exactly one transformation of the image.
    virtual void apply(gool::image& picture) const = 0;
    // Appends the CSS text of this filter alone ("none", "hue(90)", "flip-x()", ...).
    virtual void write_text(html::ostream& out) const = 0;
};
