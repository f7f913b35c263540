// Helpers shared by the member operations of objects, native instances, variables and the value
// operations: field access, reading a found member through its accessor, and the bound on
// walks along class chains.
#pragma once

#include "script/vm/heap_layouts.h"
#include "script/vm/native.h"
#include "script/vm/vm.h"

namespace qrl {

// Walks along class fields stop after this many steps, so that a chain made circular through
// `prototype` ends a lookup instead of hanging it; real hierarchies are far shallower.
constexpr int class_chain_limit = 4096;
// An object's members are a chain of tuples up to this many, then a HashTable.
constexpr int32_t property_chain_limit = 8;

QRL_INLINE object_layout* object_fields(value v) {
    return object_of<object_layout>(v);
}
inline class_layout* class_fields(value v) {
    return object_of<class_layout>(v);
}
QRL_INLINE property_tuple_layout* tuple_fields(value v) {
    return object_of<property_tuple_layout>(v);
}

// The hash of a property-table key (its type's hash handler).
uint32_t property_key_hash(value key);
// True for keys hashed by their address, which moves with the collector.
bool hash_follows_address(value key);
// Key equality of property tables: equal bits; a stored Float and a searched Float or Integer
// of the same number; two Strings with the same units.
bool property_keys_equal(value stored, value searched);

// The tuple of a chain whose key is the symbol, or null. A symbol key equals only its own bits
// (property_keys_equal), so the chain is searched by comparing bits.
QRL_INLINE value find_symbol_in_chain(value chain, value symbol) {
    while (is_heap_reference(chain)) {
        const property_tuple_layout* t = tuple_fields(chain);
        if (t->key == symbol) return chain;
        chain = t->next;
    }
    return null_reference;
}

// Marks an object that a cached member search passed without finding the name (object_watched).
inline void watch_object(value v) {
    if (is_object_like(v) || is_native_class_instance(v)) object_fields(v)->flags |= object_watched;
}

// What a write of a key that an object does not hold meets along the object's class chain, as
// VM::set_property searches it: the first tuple of the key in a class of the chain (null when
// the chain ends first) and the first catch-all of the object or of a class passed on the way
// (`undefined`: none). Runs no code and allocates nothing; the objects passed are watched.
struct inherited_write {
    value tuple = null_reference;
    value catch_all = undefined_value;
};
inherited_write find_inherited_write(VM& vm, value object, value key);

inline bool is_property_value(value v) {
    return has_base(v, property_type);
}

// The value of a found member for a reader with `self` as the receiver: a native property runs
// its getter ("Attempt to get a write-only property" without one), a Property is called with
// the argument `nothing`, any other member is the value.
value read_member(VM& vm, value member, value self, value key);

// Writes through an accessor member: a native property runs its setter ("Attempt to set a
// read-only property" without one), a Property is called with the value. False when the member
// is no accessor.
bool write_through_accessor(VM& vm, value member, value self, value key, value v);

// Loads a persistent object that is not loaded yet; the object and the given slots are roots
// across the load, which may collect.
void ensure_loaded(VM& vm, value& object, value* a = nullptr, value* b = nullptr);

// Where a variable's name is found: along the this-chain from `this` (or the namespace), then in
// the namespace scopes, as VM::get_variable searches. The tuple is null when it is nowhere.
struct variable_place {
    value tuple = null_reference;
    value owner = undefined_value; // the object of the this-chain that holds it
    bool first = false;            // held by the first object searched
    bool in_scopes = false;        // found in a namespace scope: read as stored
};
variable_place find_variable(VM& vm, value name);

// The text of a key for messages: a symbol's name, any other value's string form (UTF-8).
tool::string key_text(VM& vm, value key);

// The value printed through its type's print handler (the default one for a value without a
// type) into a new String.
value print_into_string(VM& vm, value self, int mode);
// The `toLocaleString` method of Object, Array and String: `this` in display form.
value print_this_for_display(VM& vm);

} // namespace qrl
