// The at-rules of style sheets that the rule loop hands over, each called with the parser
// standing after the at-name: conditional blocks (@media), named style sets (@set), constants
// (@const), imported sheets (@import), included scripts (@include), fonts (@font-face) and
// image maps (@image-map); and the statement skip of their error recovery.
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

// «@media condition { rules }»: the block's rules hold while the condition does. Inside a named
// set (in_set) its rules go to that set under the set's restrictions.
void css_at_media(css_parser& parser, html::style_set& target, const char16_t* start, bool in_set);

// «@import url(x.css) condition;»: the sheet at the URL is read in place into the document's
// own style set.
void css_at_import(css_parser& parser, const char16_t* start);

// «@include "type" url(x) names;»: a script the view includes into the document.
void css_at_include(css_parser& parser, const char16_t* start);

// «@font-face { font-family: X; src: url(x.ttf) }»: the font at the URL is installed for X.
void css_at_font_face(css_parser& parser, const char16_t* start);

// «@image-map name { src: ...; cells: columns rows; items: ... }»: defines an image map of the
// document.
void css_at_image_map(css_parser& parser);
