// Type records: the table through which the interpreter, the collector and native code handle
// the values of one script type; the default handlers; the built-in records; class_of and the
// kind tests.
#pragma once

#include "script/vm/value.h"

#include <cstddef>
#include <cstdint>

namespace qrl {

class VM;
class stream;

// Handlers take the VM first, except size and hash.
using get_property_handler = bool (*)(VM& vm, value* object, value key, value* out);
using set_property_handler = bool (*)(VM& vm, value object, value key, value v);
using new_instance_handler = value (*)(VM& vm, value class_value);
// mode 0 is the plain printed form, 1 the display form.
using print_handler = bool (*)(VM& vm, value v, stream& out, int mode);
using size_handler = size_t (*)(const void* object, uint32_t high_word);
using copy_handler = value (*)(VM& vm, value v);
using scan_handler = void (*)(VM& vm, void* copied_object);
using hash_handler = uint32_t (*)(value v);
using get_item_handler = value (*)(VM& vm, value object, value index);
using set_item_handler = void (*)(VM& vm, value object, value index, value v);
using next_element_handler = value (*)(VM& vm, value* position, value collection, int mode);
using define_constant_handler = bool (*)(VM& vm, value object, value name, value v);
using delete_handler = bool (*)(VM& vm, value object, value key);
using call_by_name_handler = bool (*)(VM& vm, value object, value name, int argument_count,
                                      value* accumulator);
using finalizer_hook = void (*)(VM& vm, value instance);

// The record of a type, one word per field (pointer-sized here). Static records live in the
// library's data; native classes' records are made by the VM as copies of the `CObject`
// template and are owned by it. Fields 12 to 15 may be null (the type cannot be enumerated,
// has no constants, no delete, no call by name); every other handler is set.
struct type_record {
    const char* name;                          // 0: what typeof and error messages show
    const type_record* base;                   // 1: base record; a root type names itself
    get_property_handler get_property;         // 2
    set_property_handler set_property;         // 3
    new_instance_handler new_instance;         // 4
    print_handler print;                       // 5
    size_handler size;                         // 6: used by the collector
    copy_handler copy;                         // 7: answers the value after its object moved
    scan_handler scan;                         // 8: copies the values inside a copied object
    hash_handler hash;                         // 9: hash of a property-table key
    get_item_handler get_item;                 // 10
    set_item_handler set_item;                 // 11
    next_element_handler next_element;         // 12
    define_constant_handler define_constant;   // 13
    delete_handler delete_member;              // 14
    call_by_name_handler call_by_name;         // 15
    const type_record* const* alternate_types; // 16: up to 16 records for interior references
    void* reserved;                            // 17
    value class_object;                        // 18-19: native types' class object
    size_t payload_size;                       // 20: native types' payload bytes per instance
    finalizer_hook finalizer;                  // 21: native types: called for a dead instance
    void* host_hook;                           // 22: host finaliser or moved notification
    const type_record* base_native;            // 23: type record of the native base class
    type_record* next_native;                  // 24: link in the VM's list of native records
    void* reserved_end;                        // 25
};

// Default handlers: get and set property answer false; new instance raises "Can't create an
// instance"; print writes "[object <name>]"; size answers 8 (immediate kinds); copy answers the
// value unchanged; scan does nothing; hash answers the low word; get item answers `undefined`;
// set item does nothing.
bool default_get_property(VM& vm, value* object, value key, value* out);
bool default_set_property(VM& vm, value object, value key, value v);
value default_new_instance(VM& vm, value class_value);
[[nodiscard]] bool default_print(VM& vm, value v, stream& out, int mode);
size_t immediate_size(const void* object, uint32_t high_word);
value immediate_copy(VM& vm, value v);
void no_scan(VM& vm, void* copied_object);
uint32_t low_word_hash(value v);
value default_get_item(VM& vm, value object, value index);
void default_set_item(VM& vm, value object, value index, value v);

// A record with every default handler and the given name and base (itself when null).
constexpr type_record default_type_record(const char* name, const type_record* base) {
    return type_record{name,
                       base,
                       default_get_property,
                       default_set_property,
                       default_new_instance,
                       default_print,
                       immediate_size,
                       immediate_copy,
                       no_scan,
                       low_word_hash,
                       default_get_item,
                       default_set_item,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       value(),
                       0,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};
}

// The built-in records.
extern const type_record symbol_type;
extern const type_record integer_type;
extern const type_record float_type;
extern const type_record color_type;
extern const type_record length_type;
extern const type_record property_tuple_type;
extern const type_record namespace_type;
extern const type_record class_type;
extern const type_record object_type;
extern const type_record property_type;
extern const type_record function_type;
extern const type_record compiled_code_type;
extern const type_record native_function_type;
extern const type_record cobject_type;
extern const type_record native_object_type;
extern const type_record native_property_type;
extern const type_record broken_heart_type;
extern const type_record string_type;
extern const type_record error_type;
extern const type_record bytes_type;
extern const type_record array_type;
extern const type_record moved_vector_type;
extern const type_record structure_type;
extern const type_record tuple_type;
extern const type_record hash_table_type;
extern const type_record math_type;
extern const type_record environment_type;
extern const type_record moved_environment_type;
extern const type_record stack_environment_type;

// Every object starts with its type record.
struct object_header {
    const type_record* type;
};

QRL_INLINE const type_record* type_of_object(value reference) {
    return object_of<object_header>(reference)->type;
}

// The type record of a value: the object's own for a reference (none for the null reference),
// the immediate kinds' records, the alternate record an interior reference selects (none when
// its object's type has no table), and none for anything else.
const type_record* class_of(value v);

// The type is the expected record, has it as its base, or reaches it through its native bases.
bool type_derives_from(const type_record* t, const type_record* expected);

// Kind tests.
inline bool has_base(value v, const type_record& base) {
    const type_record* t = class_of(v);
    return t && t->base == &base;
}
inline bool is_array(value v) {
    return has_base(v, array_type);
}
inline bool is_function(value v) {
    return has_base(v, function_type);
}
inline bool is_string(value v) {
    return is_heap_reference(v) && type_of_object(v) == &string_type;
}
// An object of the record (a record a VM made for one of its library classes; none is null).
inline bool has_type_record(value v, const type_record* record) {
    return record && is_heap_reference(v) && type_of_object(v) == record;
}
bool is_object_like(value v);

} // namespace qrl
