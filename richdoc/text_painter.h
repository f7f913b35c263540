// The painter that draws a paragraph's runs. The plain one, shared by every paint without a
// selection and by every object's own painting, is all the document needs until paragraphs
// paint their runs.
#pragma once

#include <cstdint>

namespace rubric {

class text_painter {
public:
    text_painter() = default;
    text_painter(const text_painter&) = delete;
    text_painter& operator=(const text_painter&) = delete;
    virtual ~text_painter() = default;

    uint8_t right_to_left = 0; // the reading flag of the surface's text output
};

// The shared plain painter.
text_painter* plain_text_painter();

} // namespace rubric
