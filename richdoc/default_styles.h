// The default style of each rich tag, from which a node's style resolution starts, and the link
// style of an A element with an href.
#pragma once

#include "dom/html_attributes.h"
#include "richdoc/rich_style.h"

#include <cstdint>

namespace rubric {

// The default of a tag code: the link style for A with a non-empty href, else the tag's entry,
// negative codes taking entry 0 and codes past the table entry 76. The table is built once per
// process, by the first caller on any thread, and never changed afterwards.
style* default_style_for_tag(int32_t tag, const html::attribute_list& attributes);

} // namespace rubric
