// Regular expressions in scripts: instances of the VM's `RegExp` class, whose native pointer is
// the tool::regexp they own, and the test behind the `like` operator.
#pragma once

#include "script/vm/value.h"

namespace qrl {

class VM;

// An instance of the VM's RegExp class (with or without its engine).
bool is_regexp(VM& vm, value v);
// Whether the RegExp finds a match in the text (a String); a RegExp without its engine
// raises "wrong RE object".
bool regexp_like(VM& vm, value regexp, value text);

} // namespace qrl
