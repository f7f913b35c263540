// Handlers of the built-in types that their static records name (beside the size, scan and
// copy handlers of the layouts, heap_layouts.h).
#pragma once

#include "script/type_record.h"

namespace qrl {

// Print handlers.
bool symbol_print(VM& vm, value v, stream& out, int mode);
bool integer_print(VM& vm, value v, stream& out, int mode);
bool float_print(VM& vm, value v, stream& out, int mode);
bool string_print(VM& vm, value v, stream& out, int mode);
bool bytes_print(VM& vm, value v, stream& out, int mode);
bool array_print(VM& vm, value v, stream& out, int mode);
bool structure_print(VM& vm, value v, stream& out, int mode);
bool error_print(VM& vm, value v, stream& out, int mode);

// Hash handlers of property-table keys.
uint32_t integer_hash(value v);
uint32_t float_hash(value v);
uint32_t string_hash(value v);
uint32_t bytes_hash(value v);

// The forwarding marker refuses member access.
bool broken_heart_get_property(VM& vm, value* object, value key, value* out);
bool broken_heart_set_property(VM& vm, value object, value key, value v);

// Hash of UTF-16 units as String keys hash (length-seeded shift and fold).
uint32_t units_hash(const char16_t* units, uint32_t length);

} // namespace qrl
