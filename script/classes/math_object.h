// The global `Math` object: numeric functions and read-only constants.
#pragma once

#include "script/vm/type_record.h"

namespace qrl {

// The Math type's member access: the constants answer by name and refuse writes ("Attempt to
// set a read-only property"); every other name is an ordinary Object member.
bool math_get_property(VM& vm, value* object, value key, value* out);
bool math_set_property(VM& vm, value object, value key, value v);

// Makes the object, gives it the functions and publishes it as the global constant "Math".
void create_math_object(VM& vm);

} // namespace qrl
