// The layouts of heap objects: the common headers, vectors and structures, Object, Class and
// Namespace, Function and Property, native instances, String, Bytes, Array and the collector's
// forwarding marker; their sizes as the size handlers answer them.
//
// Every layout starts with its type record and is a multiple of 8 bytes long, so objects follow
// each other in a heap space without gaps. Words that hold addresses are pointer-sized here;
// script values are 8 bytes.
#pragma once

#include "script/vm/type_record.h"
#include "script/vm/value.h"

#include <cstddef>
#include <cstdint>

namespace qrl {

constexpr size_t round_up_8(size_t n) {
    return (n + 7) & ~size_t(7);
}

// Persistent storage's link of an Object or an Array: the Storage object (the null reference
// when the object belongs to no storage), the object's identifier in it and its state bits.
struct storage_link {
    value storage;
    uint32_t object_id;
    uint32_t state;
};
constexpr uint32_t storage_state_loaded = 1;
constexpr uint32_t storage_state_modified = 2;

// Tuple, HashTable, CompiledCode, the environments: {type record, count, count values}.
struct vector_layout {
    const type_record* type;
    uint32_t count;
    uint32_t unused;

    value* values() { return reinterpret_cast<value*>(this + 1); }
    const value* values() const { return reinterpret_cast<const value*>(this + 1); }
};
constexpr size_t vector_size(uint32_t count) {
    return sizeof(vector_layout) + 8 * size_t(count);
}

// Structure types (PropertyTuple, Error and others): a type record followed by n values, n
// being the payload-size word of the type record (4 for the built-in structure types).
struct structure_layout {
    const type_record* type;

    value* values() { return reinterpret_cast<value*>(this + 1); }
    const value* values() const { return reinterpret_cast<const value*>(this + 1); }
};
constexpr uint32_t structure_value_count = 4;

// PropertyTuple: a structure {key, value, next tuple of the chain, flags (an Integer)}.
struct property_tuple_layout {
    const type_record* type;
    value key;
    value member;
    value next;
    value flags;
};
constexpr int32_t property_read_only = 1;

// Object.
struct object_layout {
    const type_record* type;
    storage_link link;
    value class_value; // `undefined` for a plain object
    value properties;  // `undefined`, the head of a PropertyTuple chain, or a HashTable
    int32_t property_count;
    uint32_t flags;
};
constexpr uint32_t object_sealed = 1;
constexpr uint32_t object_strict = 2;
constexpr uint32_t object_frozen = 4;
// A namespace whose code lacks outside powers (a remote document's, VM::check_feature): the
// features it is denied are kept in the flags' second byte.
constexpr uint32_t object_confined = 8;
// A member search that fills a member cache's entry passed the object without finding the name
// (inline_caches.h): a member added to it later may shadow that answer, so the addition tells
// the caches. Members added to an ordinary Object without the mark tell them nothing.
constexpr uint32_t object_watched = 16;
constexpr int object_denied_shift = 8;
constexpr uint32_t object_denied_mask = 0xFFu << object_denied_shift;

// Class and Namespace: the Object fields, then name, catch-all property and the enclosing
// namespace. A Class's class field holds its base class.
struct class_layout {
    object_layout object;
    value name;
    value catch_all;
    value enclosing;
};

// Function and Property: the Object fields, then the code object, the captured environment,
// the `this` and the namespace current when the function was made.
struct function_layout {
    object_layout object;
    value code;
    value environment;
    value this_value;
    value namespace_value;
};

// Instances of native classes: the Object fields, the link in the finalisation list of the heap
// space the instance lies in, then the payload (the type record's payload size; 8 bytes hold
// the native pointer).
struct native_instance_layout {
    object_layout object;
    value finalization_link;

    unsigned char* payload() { return reinterpret_cast<unsigned char*>(this + 1); }
    void* native_pointer() const { return *reinterpret_cast<void* const*>(this + 1); }
    void set_native_pointer(void* p) { *reinterpret_cast<void**>(this + 1) = p; }
    bool payload_is_zero() const {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(this + 1);
        for (size_t i = 0; i < object.type->payload_size; ++i)
            if (p[i]) return false;
        return true;
    }
};

// String: the length in UTF-16 units and the capacity word, then either the units in place or
// the reference of a buffer.
//
// A plain string holds room for `capacity` units (never fewer than its length) and one zero unit
// after its units. Only a hidden buffer has room beyond its length.
//
// A shared string (capacity word string_sole or string_shared) holds the reference of a buffer:
// a plain string, never handed out, whose length is the part of its room in use and whose first
// units are the shared string's. A concatenation onto a shared string whose units end where the
// buffer's used part ends writes the right operand into the room and makes another shared string
// of the same buffer; the used part only grows, so the units of every string of a buffer stay as
// they were, but only the longest is followed by a zero unit (string_terminated). A sole string
// is the only string of its buffer and may have its units written in place; a string_shared one
// is given a buffer of its own first (unshare_string).
struct string_layout {
    const type_record* type;
    uint32_t length;
    uint32_t capacity;

    bool is_shared() const;
    value& buffer_value() { return *reinterpret_cast<value*>(this + 1); }
    value buffer_value() const { return *reinterpret_cast<const value*>(this + 1); }
    string_layout* buffer() const {
        return static_cast<string_layout*>(reference_address(buffer_value()));
    }
    char16_t* own_units() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* own_units() const { return reinterpret_cast<const char16_t*>(this + 1); }
    char16_t* units() { return is_shared() ? buffer()->own_units() : own_units(); }
    const char16_t* units() const { return is_shared() ? buffer()->own_units() : own_units(); }
};
constexpr uint32_t string_sole = 0xFFFFFFFEu;
constexpr uint32_t string_shared = 0xFFFFFFFFu;
// The largest length and capacity of a plain string: below the shared markers.
constexpr uint32_t string_capacity_limit = string_sole - 1;
inline bool string_layout::is_shared() const {
    return capacity >= string_sole;
}
constexpr size_t string_header_size = sizeof(string_layout);
constexpr size_t string_size(uint32_t capacity) {
    return round_up_8(string_header_size + 2 * (size_t(capacity) + 1));
}
constexpr size_t shared_string_size = sizeof(string_layout) + sizeof(value);
// Whether the string's units are followed by a zero unit.
inline bool string_terminated(const string_layout* s) {
    return !s->is_shared() || s->buffer()->length == s->length;
}
// Gives a shared string a buffer of its own holding a copy of its units; the string is then sole.
// It allocates: the slot is kept up to date, other addresses of heap objects are stale after it.
void unshare_string(VM& vm, value& string);

// Bytes: the length, two free tags (content type and name), then the bytes padded to 8.
struct bytes_layout {
    const type_record* type;
    uint32_t length;
    uint32_t unused;
    value content_type;
    value name;

    unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};
constexpr size_t bytes_size(uint32_t length) {
    return sizeof(bytes_layout) + round_up_8(length);
}

// Array: storage link, capacity and length, the moved-to Array (after the array turned into a
// MovedVector), then capacity element slots; slots at and beyond the length are not read.
struct array_layout {
    const type_record* type;
    storage_link link;
    int32_t capacity;
    int32_t length;
    value moved_to;

    value* elements() { return reinterpret_cast<value*>(this + 1); }
    const value* elements() const { return reinterpret_cast<const value*>(this + 1); }
};
constexpr size_t array_size(int32_t capacity) {
    return sizeof(array_layout) + 8 * size_t(capacity > 0 ? capacity : 0);
}

// What the collector leaves of a copied object: the BrokenHeart record and the new reference.
struct broken_heart_layout {
    const type_record* type;
    value forward;
};
constexpr size_t smallest_object_size = sizeof(broken_heart_layout);
static_assert(string_size(0) >= smallest_object_size &&
                  shared_string_size >= smallest_object_size &&
                  vector_size(0) >= smallest_object_size,
              "every object must have room for a forwarding marker");

// Size and scan handlers of the layouts (the built-in records use them).
size_t vector_object_size(const void* object, uint32_t high_word);
void vector_scan(VM& vm, void* object);
size_t structure_object_size(const void* object, uint32_t high_word);
void structure_scan(VM& vm, void* object);
size_t object_object_size(const void* object, uint32_t high_word);
void object_scan(VM& vm, void* object);
size_t class_object_size(const void* object, uint32_t high_word);
void class_scan(VM& vm, void* object);
size_t function_object_size(const void* object, uint32_t high_word);
void function_scan(VM& vm, void* object);
size_t native_instance_size(const void* object, uint32_t high_word);
void native_instance_scan(VM& vm, void* object);
size_t string_object_size(const void* object, uint32_t high_word);
void string_scan(VM& vm, void* object);
size_t bytes_object_size(const void* object, uint32_t high_word);
void bytes_scan(VM& vm, void* object);
size_t array_object_size(const void* object, uint32_t high_word);
size_t moved_vector_object_size(const void* object, uint32_t high_word);
void array_scan(VM& vm, void* object);
size_t broken_heart_size(const void* object, uint32_t high_word);

// Copy handlers: the default heap copy (Cheney copy, leaving a forward), the same followed by
// the storage link of Object-layout types and Arrays, the forward of a BrokenHeart, and the
// MovedVector's copy of its target.
value heap_copy(VM& vm, value v);
value heap_copy_with_storage_link(VM& vm, value v);
value broken_heart_copy(VM& vm, value v);
value moved_vector_copy(VM& vm, value v);

} // namespace qrl
