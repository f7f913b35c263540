// Handlers of the built-in types that their static records name (beside the size, scan and
// copy handlers of the layouts, heap_layouts.h).
#pragma once

#include "script/vm/type_record.h"

#include <cstdint>

namespace qrl {

// Print handlers.
[[nodiscard]] bool symbol_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool integer_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool float_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool string_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool bytes_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool array_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool structure_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool error_print(VM& vm, value v, stream& out, int mode);

// Colours print their source form, lengths their text with the unit suffix ("1.5em", "3px",
// "50%") (color_length.cpp).
[[nodiscard]] bool color_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool length_print(VM& vm, value v, stream& out, int mode);

// Item handlers. Integers (number_classes.cpp): an Integer index from 0 to 31 tests that bit of
// the number, any other index is `undefined`; enumerating n counts 0, 1, ..., n - 1, the cursor
// `nothing` starting at 0.
value integer_get_item(VM& vm, value number, value index);
value integer_next_element(VM& vm, value* position, value number, int mode);
// Strings (string_class.cpp): an Integer index reads or writes one unit.
value string_get_item(VM& vm, value string, value index);
void string_set_item(VM& vm, value string, value index, value v);
// Bytes: an Integer index inside the buffer answers its byte, one outside raises "Index out of
// bounds", any other key answers `undefined`; a write stores the low 8 bits of an Integer value
// at an Integer index inside the buffer, ignores other keys and raises "Wrong type" for other
// values.
value bytes_get_item(VM& vm, value bytes, value index);
void bytes_set_item(VM& vm, value bytes, value index, value v);

// The Math object's members (math_object.cpp): the constants answer by name and refuse writes
// ("Attempt to set a read-only property"); every other name is an ordinary Object member.
bool math_get_property(VM& vm, value* object, value key, value* out);
bool math_set_property(VM& vm, value object, value key, value v);

// Hash handlers of property-table keys.
uint32_t integer_hash(value v);
uint32_t float_hash(value v);
uint32_t string_hash(value v);
uint32_t bytes_hash(value v);

// The forwarding marker refuses member access.
bool broken_heart_get_property(VM& vm, value* object, value key, value* out);
bool broken_heart_set_property(VM& vm, value object, value key, value v);

// Objects, Classes and Namespaces: member read and write along the class chain, new instances,
// items (own members as stored), enumeration, definition of read-only members, deletion. The
// Class forms first take a Property written under `undefined` as the catch-all property.
bool object_get_property(VM& vm, value* object, value key, value* out);
bool object_set_property(VM& vm, value object, value key, value v);
bool class_set_property(VM& vm, value object, value key, value v);
value object_new_instance(VM& vm, value class_value);
void class_set_item(VM& vm, value object, value key, value v);
value object_next_element(VM& vm, value* position, value collection, int mode);
bool object_define_constant(VM& vm, value object, value key, value v);
bool class_define_constant(VM& vm, value object, value key, value v);
bool object_delete(VM& vm, value object, value key);
// `prototype` sets the class field of an Object-layout value: an Object-based value or
// `undefined` ("Wrong type ... instance of Object class" otherwise).
void set_class_field(VM& vm, value object, value class_value);

// Enumeration steps over indexed items: the index a step looks at (0 after `nothing`, p + 1
// after the Integer p; false when the position ends the walk), and the position a step hands
// back (in the position slot and as the first of the two values, register 1).
inline bool next_enumeration_index(value position, int32_t& index) {
    if (position == nothing_value) {
        index = 0;
        return true;
    }
    if (!is_integer(position) || integer_of(position) == INT32_MAX) return false;
    index = integer_of(position) + 1;
    return true;
}
void set_enumeration_position(VM& vm, value* position, int32_t index);

// Native class instances: the own table, then the class objects of the native base chain.
bool native_get_property(VM& vm, value* object, value key, value* out);
bool native_set_property(VM& vm, value object, value key, value v);
value native_get_item(VM& vm, value object, value key);
void native_set_item(VM& vm, value object, value key, value v);
value native_new_instance(VM& vm, value class_value);

// Values without a table of their own answer members from the built-in class of their type.
bool builtin_class_get_property(VM& vm, value* object, value key, value* out);
bool builtin_class_set_property(VM& vm, value object, value key, value v);

value error_new_instance(VM& vm, value class_value);

// Functions and Properties: the `Function` class first, then the Object rules; a Function
// enumerates by being called; the printed forms of functions, accessors, native rows and code.
bool function_get_property(VM& vm, value* object, value key, value* out);
bool function_set_property(VM& vm, value object, value key, value v);
value function_next_element(VM& vm, value* position, value collection, int mode);
[[nodiscard]] bool function_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool property_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool native_function_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool native_property_print(VM& vm, value v, stream& out, int mode);
[[nodiscard]] bool compiled_code_print(VM& vm, value v, stream& out, int mode);

// `new` on the built-in classes of Strings, Arrays and Bytes makes an empty one.
value string_new_instance(VM& vm, value class_value);
value array_new_instance(VM& vm, value class_value);
value bytes_new_instance(VM& vm, value class_value);

// Hash of UTF-16 units as String keys hash (length-seeded shift and fold).
uint32_t units_hash(const char16_t* units, uint32_t length);

} // namespace qrl
