// The JSON writer of script values: what scripts send as JSON request bodies.
#pragma once

#include "core/tool_string.h"
#include "script/vm/value.h"

namespace qrl {

class VM;

// Writes the value as UTF-8 JSON text: keys quoted, control characters escaped, numbers in the
// shortest form that reads back to the same double (NaN and infinities as null), symbols as
// strings, `undefined` as null, Objects by their own members, Arrays by their elements; other
// values as the strings of their printed form. A shared sub-tree is written where it occurs; a
// value that contains itself, or nesting past 512 levels, raises error 31.
tool::string write_json(VM& vm, value v);

} // namespace qrl
