// What the style records ask of the style-script language: the evaluation of calc()
// expressions. Declared here and defined by the style-script folder, which is above this one.
#pragma once

#include "core/tool_resource.h"
#include "core/tool_value.h"

namespace html {

class block;

// Evaluates a calc() expression for the element in a direction (1 horizontal, 0 vertical).
// Undefined when the element has no document or view, or when the same expression of the
// same element is being evaluated already; a run-time error is reported on the debug output
// and gives 0.
tool::value evaluate_calc(block* element, tool::resource* expression, int horizontal);
// True when the object is a compiled calc() expression of the style-script language.
bool is_calc_expression(tool::resource* object);

} // namespace html
