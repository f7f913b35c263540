// The painter that draws a paragraph's runs: the text at its baseline, then the style's
// decoration. The plain one is shared by every paint without a selection and by every object's
// own painting.
#pragma once

#include "core/tool_geometry.h"

#include <cstdint>

namespace gool {
class surface;
}

namespace rubric {

class style;

class text_painter {
public:
    text_painter() = default;
    text_painter(const text_painter&) = delete;
    text_painter& operator=(const text_painter&) = delete;
    virtual ~text_painter() = default;

    // The characters at (left, top + baseline), then the decoration.
    virtual void draw_run(gool::surface* surface, int32_t baseline, const gool::rect& area,
                          const char16_t* text, int32_t length, const style* s);
    // The box of an object the paragraph stands for; the plain painter marks nothing.
    virtual void mark_object(gool::surface*, const gool::rect&, char16_t) {}
    // One line by the text-decoration value: underline (and double underline) below the
    // baseline, overline at the top, line-through across; nothing for a combination.
    virtual void draw_decorations(gool::surface* surface, int32_t baseline, const gool::rect& area,
                                  const style* s);

    uint8_t right_to_left = 0; // the reading flag of the surface's text output
};

// The shared plain painter.
text_painter* plain_text_painter();

} // namespace rubric
