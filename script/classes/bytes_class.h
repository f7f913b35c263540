// The built-in class `Bytes` and the item handlers of byte buffers.
#pragma once

#include "script/vm/type_record.h"

namespace qrl {

// An Integer index inside the buffer answers its byte; one outside raises "Index out of
// bounds"; any other key answers `undefined`.
value bytes_get_item(VM& vm, value bytes, value index);
// Stores the low 8 bits of an Integer value at an Integer index inside the buffer; other keys
// are ignored, other values raise "Wrong type", indexes outside raise "Index out of bounds".
void bytes_set_item(VM& vm, value bytes, value index, value v);

void create_bytes_class(VM& vm);

} // namespace qrl
