// The invariants of a rich document, checked after every step by the tests and the edit fuzz
// target: links between parents and children, one record per character, element ids and
// object characters that name what the document holds, and the body at the root.
#pragma once

#include "core/tool_string.h"

namespace rubric {

class document;

// The first broken invariant as a sentence naming the node; empty when the document holds.
tool::string check_document(document* doc);

} // namespace rubric
