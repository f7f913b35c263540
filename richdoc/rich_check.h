// The invariants of a rich document, checked after every step by the tests and the edit fuzz
// target: links between parents and children, one record per character, element ids and
// object characters that name what the document holds, and the body at the root.
#pragma once

#include "core/tool_string.h"

namespace rubric {

class document;
class table;

// The first broken invariant as a sentence naming the node; empty when the document holds.
tool::string check_document(document* doc);
// The grid invariants of a normalised table: one slot per column in every row, each anchored
// cell's spans inside the grid over null slots, every other slot covered, no row or column
// without an anchored cell, a column record per column. Empty when they hold.
tool::string check_table_grid(const table* t);

} // namespace rubric
