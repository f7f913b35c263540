// The built-in classes `Integer` and `Float` (the item and enumeration handlers of Integers are
// declared with their type record, script/vm/handlers.h).
#pragma once

#include "script/vm/type_record.h"

#include <cstdint>

namespace qrl {

// A double truncated toward zero into 32 bits as the C runtime converts: NaN and numbers
// outside the 32-bit range give the converter's overflow value, the smallest Integer.
int32_t truncate_to_int32(double d);

void create_integer_class(VM& vm);
void create_float_class(VM& vm);

} // namespace qrl
