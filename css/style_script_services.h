// What style sheets and style records ask of the style-script language: compiling conditions,
// handlers and calc() expressions into programs, the evaluation of calc() expressions and the
// named easing functions of transitions.
// Declared here and defined by the style-script folder, which is above this one.
#pragma once

#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "core/tool_value.h"

#include <cstdint>

namespace html {

class block;
class style_sheet;
class view;

// Compiles a condition (comma-separated alternatives; the first that holds wins) into the
// program and sets its hash. False, with the program left as it was, on a syntax error, which
// is not reported.
bool css_script_compile_expression(style_sheet& program, const char16_t* text, int length);
// A plain condition: names (no keyword) joined by ",", "and", "or", "&&" and "||", with white
// space but no line break or comment between them. Makes the program the compilation of the
// text makes (the same code, symbols and hash) without compiling it; false, with the program
// left as it was, for a text that is not plain, which the compiler reads.
bool css_script_plain_condition(style_sheet& program, const char16_t* text, int length);
// The media variables of a view, by name: media type names hold true, other names any value.
typedef tool::hash_table<tool::ustring, tool::value> media_variable_table;
// Runs a compiled condition of the element (a document) in the view: a bare name is "all"
// (true), a media variable of the view or a constant of the element's document, else
// undefined; a function is a method call by name to the view (undefined when nobody answers).
// True with the result set to 1 when the condition holds and 0 when not; on a run-time error,
// which is reported on the debug output, false with the result as it was.
bool css_script_eval_condition(style_sheet& program, view& v, block* element, uint8_t& result);
// True when two compiled programs have the same byte code and equal constants.
bool css_script_same_program(const style_sheet& a, const style_sheet& b);
// Compiles handler statements, or the text of a calc() value, into the program and sets its
// hash: statements up to the first ";" at the top level or the end of the text; end receives
// the position after that ";" (or the end). On a syntax error false, with the program left as
// it was, the error's message and the line of the text where it stands.
bool css_script_compile(style_sheet& program, const char16_t* text, int length,
                        const char16_t*& end, tool::string& error_message, int& error_line);

// Evaluates a calc() expression for the element in a direction (1 horizontal, 0 vertical).
// Undefined when the element has no document or view, or when the same expression of the
// same element is being evaluated already; a run-time error is reported on the debug output
// and gives 0.
tool::value evaluate_calc(block* element, tool::resource* expression, int horizontal);
// True when the object is a compiled calc() expression of the style-script language, or a
// program that holds one.
bool is_calc_expression(tool::resource* object);

// (t elapsed time, b start value, c total change, d duration), t and d in one unit: b at t = 0
// and b + c at t = d.
typedef double (*easing_function)(double t, double b, double c, double d);
// The function of an exact, case-sensitive name ("linear", "quad-in" ... "bounce-in-out");
// null for unknown names. The table is built once, by the first thread that asks.
easing_function easing_functions(const tool::ustring& name);

} // namespace html
