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
    // The box of an object whose character in the paragraph's text is at; the plain painter
    // marks nothing.
    virtual void mark_object(gool::surface*, const gool::rect&, const char16_t*) {}
    // One line by the text-decoration value: underline (and double underline) below the
    // baseline, overline at the top, line-through across; nothing for a combination.
    virtual void draw_decorations(gool::surface* surface, int32_t baseline, const gool::rect& area,
                                  const style* s);

    uint8_t right_to_left = 0; // the reading flag of the surface's text output
};

// A painter for one paint of a paragraph that a selection meets: the characters in
// [start, end) of the paragraph's text are drawn in the selection's colours, objects among
// them hatched.
class selection_painter : public text_painter {
public:
    selection_painter(const char16_t* start, const char16_t* end, uint32_t text_color,
                      uint32_t background)
        : start_(start), end_(end), text_color_(text_color), background_(background) {}

    void draw_run(gool::surface* surface, int32_t baseline, const gool::rect& area,
                  const char16_t* text, int32_t length, const style* s) override;
    void mark_object(gool::surface* surface, const gool::rect& box, const char16_t* at) override;

private:
    const char16_t* start_;
    const char16_t* end_;
    uint32_t text_color_, background_;
};

// The shared plain painter.
text_painter* plain_text_painter();

} // namespace rubric
