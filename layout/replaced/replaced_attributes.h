// The presentational attributes that the image and the widget share: vspace and hspace as
// margins, border as the four border widths, align as a float side or a vertical alignment.
#pragma once

#include "css/html_style.h"
#include "dom/html_attributes.h"

namespace html {

// An integer attribute in pixels; text that is not a number counts 0.
size_value attribute_pixels(const tool::ustring& text);

// Applies the attribute to the record when it is one of the four shared ones.
void apply_replaced_attribute(rect_style& r, const attribute_list::pair& a);

} // namespace html
