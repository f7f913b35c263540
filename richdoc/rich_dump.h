// A text form of a rich tree for tests and for people: one line per node.
#pragma once

#include "core/tool_string.h"
#include "richdoc/rich_nodes.h"

namespace rubric {

// One line per node in document order, indented two spaces a level: the kind name, the
// lower-case tag name, "#" and the uid, "@" and the index; a paragraph adds its text in quotes
// (UTF-8, "{o}" for an object character) and, when a character belongs to an inline element,
// "ids=" with one entry per character: "-" for none, else the element ids, outermost first,
// joined by ".".
tool::string dump(node* root);

// The name of a kind code ("paragraph", "element", ...; "node" for the others).
const char* kind_name(int kind);

} // namespace rubric
