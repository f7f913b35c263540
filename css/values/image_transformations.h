// The values of background-image-transformation and foreground-image-transformation: the
// transformation functions read into filter chains, with their error messages.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"
#include "css/html_style.h"
#include "css/image_filter.h"
#include "css/values/keyword_values.h"

namespace html {

// Reads the items in order into the layer's chain; "~" sets the continuation flag. A function
// that gives no transformation (reported once) empties the chain and clears the flag, and the
// items after it are not read.
void parse_image_transformation_list(image_layer& layer, value_list items);
// One transformation: the missing marker gives "none", a function value its filter; a bad
// function is reported and gives null, any other value null without a message.
tool::handle<image_filter> parse_image_transformation(const tool::value& v);
// "none" the missing marker; a length text its length (an integer value with the length's
// units, or the calc value); a colour text its colour; any other text a string.
tool::value text_to_value(const tool::string& text);

} // namespace html
