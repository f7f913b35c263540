// The String type's item handlers, the cut operations behind the interpreter's string operators
// and the printf engine over script values that String.printf and the streams' printf share.
#pragma once

#include "script/vm/value.h"

namespace qrl {

class VM;
class stream;

// Writes the arguments of the running native call from format_index on (counted as
// VM::argument counts them) by the String at format_index: "%" conversions take the following
// arguments in order. Nothing is written when that argument is not a String; unsuitable values
// print "<NaN>" and nothing raises.
void printf_value(stream& out, VM& vm, int format_index);

// The cut operations: the part of the String before or after the first or last occurrence of
// the separator (a String or an Integer character code, else error 6 naming "string or char
// code"). When the separator does not occur, the "before" forms answer the string itself and the
// "after" forms an empty String; an empty separator occurs nowhere.
enum class string_cut { before_first, after_first, before_last, after_last };
value cut_string(VM& vm, value string, value separator, string_cut kind);

// The item handlers of String: an Integer index reads or writes one unit.
value string_get_item(VM& vm, value string, value index);
void string_set_item(VM& vm, value string, value index, value v);

} // namespace qrl
