// The tree queries by CSS selector text: the first or every match under a root, the nearest
// matching element from an element upwards, and every matching element upwards. A text that is
// not a selector list finds nothing.
#pragma once

#include "core/tool_array.h"
#include "core/tool_resource.h"
#include "dom/html_element.h"

namespace html {

// The first element under the root, in document order, that matches the text; the root itself
// is never a candidate. Each leading '<' first moves the root to its parent; a text of '<'
// only answers the moved root (null when the parents ran out). With visible_only, elements
// that are not visible are passed over; nested documents are entered only when asked. Null for
// a null root or an empty text.
block* select_first(block* root, wchars selector, bool visible_only = false,
                    bool into_nested_documents = false);
// Appends every element under the root that matches the text, in document order.
void select_all(tool::array<tool::handle<block>>& out, block* root, wchars selector);
// The element itself or its nearest ancestor (up to its document) that matches the text; a
// depth above 0 limits the test to that many elements, the element counted. Null when the
// text is not a selector list or the element is in no document.
block* select_parent(block* element, wchars selector, int depth = 0);
// Appends, from the element itself up to its document, every element that matches the text,
// each once.
void select_all_parents(tool::array<tool::handle<block>>& out, block* element, wchars selector);

} // namespace html
