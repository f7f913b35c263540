// Media conditions of style sheets: the text of an @media head, of what follows an @import URL
// or of a style or link element's "media" attribute, compiled as a style-script expression.
#pragma once

#include "core/tool_resource.h"

class css_parser;

namespace html {

class style_sheet;

// Compiles the condition text. The condition is interned in the parser's document (a condition
// spelt alike before is the one answered) and, when the document is shown in a view, evaluated
// by the view at once. A text that does not compile is reported and gives a condition without
// a program, which never holds.
tool::handle<style_sheet> compile_condition(css_parser& parser, const char16_t* text, int length);

} // namespace html
