// The printf engine over script values that String.printf and the streams' printf share. (The
// String type's item handlers and the cuts of the interpreter's string operators are the VM's:
// script/vm/handlers.h, VM::cut_string.)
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

} // namespace qrl
