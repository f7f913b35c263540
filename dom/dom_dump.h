// Prints an element tree in a stable text form for tests: one line per element with its tag
// and attributes, indented by depth; a paragraph's text follows on a line of its own in
// quotes, with "{n}" for the placeholder of inline child n, "\r", "\n", "\t" for those
// characters and "\uXXXX" for characters outside printable ASCII.
#pragma once

#include <functional>
#include <string>

namespace html {

class block;

std::string dump(const block* root);

// The same dump with more lines of the caller's after each element's own (and its text):
// the hook appends them to out, indenting by the element's depth.
typedef std::function<void(std::string& out, const block* element, int depth)> dump_hook;
std::string dump(const block* root, const dump_hook& after_element);

} // namespace html
