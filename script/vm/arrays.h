// Arrays inside the engine: the one access path to an array's elements (following a MovedVector
// and loading a persistent array first), and the handlers of the type records Array and
// MovedVector.
#pragma once

#include "script/vm/heap_layouts.h"
#include "script/vm/type_record.h"
#include "script/vm/value.h"

namespace qrl {

class VM;
class stream;

// The Array that carries the elements of an Array-based value. A MovedVector is followed to its
// target; a persistent array that is not loaded yet is loaded first through the storage's hook
// (which may collect: `array` is a root across it and is rewritten in place). Every element
// read and write goes through here.
array_layout* array_storage(VM& vm, value& array);

// Marks an array written. The storage link that counts is the array object's own (a grown
// array's moved object keeps it until the collector hands it to the target); the target is
// marked too.
void array_mark_modified(value array);

// The slice rule of `slice` and `splice`: a negative start counts from the end; a start still
// negative, or more than the length, answers false; a negative end counts from the end plus one,
// an end past the length is the length. The range is [start, end), empty when start > end.
[[nodiscard]] bool array_slice_bounds(int32_t length, int32_t start_in, int32_t end_in,
                                      int32_t& start, int32_t& end);

// The printed form of an array in print_value: its elements through print_value (strings as
// their text), separated by ",". Arrays nested past a depth limit (an array that holds itself)
// stop the printing with false.
[[nodiscard]] bool array_print_plain(VM& vm, value array, stream& out);

// Type-record handlers. Every array operation follows a MovedVector to its target, so the two
// records share them but for the item write, where a MovedVector ignores keys that are not
// Integers.
value array_get_item(VM& vm, value array, value key);
void array_set_item(VM& vm, value array, value key, value v);
void moved_vector_set_item(VM& vm, value array, value key, value v);
value array_next_element(VM& vm, value* position, value array, int mode);
bool array_delete(VM& vm, value array, value key);
// The collector's copy of a MovedVector: the target Array is copied in its place and takes over
// the moved object's storage link, so a persistent array keeps its identity and state.
value moved_vector_copy_with_link(VM& vm, value v);

} // namespace qrl
