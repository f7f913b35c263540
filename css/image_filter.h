// The base of the style sheets' image transformations: counted nodes of a chain that a style's
// background or foreground layer holds.
#pragma once

#include "core/tool_resource.h"

namespace gool {
class image;
}

class image_filter : public tool::resource {
public:
    // The following filter of the chain, or null at its end.
    tool::handle<image_filter> next;

    // Same kind and same parameters.
    virtual bool equals(const image_filter& other) const = 0;
    // Calls exactly one transformation of the image.
    virtual void apply(gool::image& picture) const = 0;
    // A copy of this filter alone (its next is empty).
    virtual tool::handle<image_filter> clone() const = 0;
};
