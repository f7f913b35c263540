// Prints an element tree in a stable text form for tests: one line per element with its tag
// and attributes, indented by depth; a paragraph's text follows on a line of its own in
// quotes, with "{n}" for the placeholder of inline child n, "\r", "\n", "\t" for those
// characters and "\uXXXX" for characters outside printable ASCII.
#pragma once

#include <string>

namespace html {

class block;

std::string dump(const block* root);

} // namespace html
