// The at-rules of style sheets that the rule loop hands over: named style sets (@set) and
// constants (@const), and the statement skip of their error recovery.
#pragma once

class css_parser;

namespace html {
class style_set;
} // namespace html

// Reads value tokens up to the end of the text, ";" or "}"; answers the last token read.
int css_skip_statement(css_parser& parser);

// «@set name [< parent] { rules }» defines a named style set in the target; start is where the
// at-rule began (for the text written after a message). The parser stands after the at-name.
void css_at_set(css_parser& parser, html::style_set& target, const char16_t* start);

// «@const a, b: values;» defines constants in the target; a constant already there keeps its
// first value.
void css_at_const(css_parser& parser, html::style_set& target);
