// A text dump of an element tree with computed styles, for tests: the element tree's dump
// (dom/dom_dump.h), each element followed by its computed properties, one «name: text» line
// each, in property-id order.
#pragma once

#include "core/tool_array.h"
#include "core/tool_string.h"

#include <string>

namespace html {

class block;
class view;

// Resolves every element's style in the view. With names, those properties are listed (an
// empty text too); without, every property whose text form differs from the default record's.
std::string style_dump(block* root, view* v, const tool::array<tool::string>* names = nullptr);

} // namespace html
