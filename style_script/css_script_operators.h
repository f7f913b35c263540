// Operators, built-in functions and string methods of the CSS script. Left operands are the
// values popped from the stack, right operands the accumulator; errors are raised through the
// frame (whose self answers em, ex and percent pixels).
#pragma once

#include "core/tool_value.h"
#include "style_script/css_script_vm.h"

#include <cstdint>

namespace html {

tool::value css_script_add(const css_script_frame& frame, const tool::value& left,
                           const tool::value& right);
tool::value css_script_subtract(const css_script_frame& frame, const tool::value& left,
                                const tool::value& right);
tool::value css_script_multiply(const css_script_frame& frame, const tool::value& left,
                                const tool::value& right);
tool::value css_script_divide(const css_script_frame& frame, const tool::value& left,
                              const tool::value& right);
tool::value css_script_remainder(const css_script_frame& frame, const tool::value& left,
                                 const tool::value& right);
tool::value css_script_power(const css_script_frame& frame, const tool::value& left,
                             const tool::value& right);
tool::value css_script_negate(const tool::value& v);
tool::value css_script_not(const tool::value& v);
// The comparison of an LT ... NE opcode: undefined when either side is undefined, else a bool.
tool::value css_script_compare(int opcode, const tool::value& left, const tool::value& right);
// The ordering of "min", "max" and "limit": true when a orders before b.
bool css_script_less(const tool::value& a, const tool::value& b);

// The built-in functions of bare calls; false when the symbol names none of them.
[[nodiscard]] bool css_script_builtin(const css_script_frame& frame, int32_t symbol, int argc,
                                      const tool::value* argv, tool::value& out);
// The methods of string values; false when the name or the arguments fit none.
[[nodiscard]] bool css_script_string_method(int32_t symbol, const tool::ustring& text, int argc,
                                            const tool::value* argv, tool::value& out);
// A call of a callee that is no script function: string methods, the built-ins (for the
// context object), then the object's call_method. False when nothing answers.
[[nodiscard]] bool css_script_call(const css_script_frame& frame, int32_t symbol,
                                   const tool::value& callee, int argc, const tool::value* argv,
                                   tool::value& out);

} // namespace html
