// The built-in classes `Integer` and `Float` and the item and enumeration handlers of Integers.
#pragma once

#include "script/vm/type_record.h"

#include <cstdint>

namespace qrl {

// An Integer index from 0 to 31 tests that bit of the number; any other index is `undefined`.
value integer_get_item(VM& vm, value number, value index);
// Enumerating n counts 0, 1, ..., n - 1; the cursor `nothing` starts at 0.
value integer_next_element(VM& vm, value* position, value number, int mode);

// A double truncated toward zero into 32 bits as the C runtime converts: NaN and numbers
// outside the 32-bit range give the converter's overflow value, the smallest Integer.
int32_t truncate_to_int32(double d);

void create_integer_class(VM& vm);
void create_float_class(VM& vm);

} // namespace qrl
