// Persistent storage: the native data of the script classes Storage and Index, the persistent
// value and its mapping to and from script values, and the operations the rest of the engine
// calls (loading stubs, storing, the collector's part).
//
// One database file per Storage object. Every Object, Array and Index of the file that is
// loaded is in the Storage's `objects` table under its object id, so one id is one script
// object while it lives. The table holds unmodified entries weakly: the collector forgets an
// entry whose object nothing else references, and a later read loads it again from the file.
// Modified entries are held strongly until they are stored, so no change is lost.
#pragma once

#include "core/tool_string.h"
#include "platform/dybase.h"
#include "script/vm/vm.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace qrl {

// A persistent value: the kit's type and, for scalars, the 32-bit payload (and the high word
// of 64-bit ones); a value of type 7 owns its byte block. Type 7 with length 0 is null.
class db_value {
public:
    uint32_t payload = 0;
    uint32_t high = 0;
    int32_t type = dybase_bytes_type;
    uint32_t length = 0;
    unsigned char* bytes = nullptr;

    db_value() = default;
    db_value(int32_t kind, uint64_t scalar)
        : payload(uint32_t(scalar)), high(uint32_t(scalar >> 32)), type(kind) {}
    db_value(db_value&& other) noexcept { take(other); }
    db_value& operator=(db_value&& other) noexcept {
        if (this != &other) {
            clear();
            take(other);
        }
        return *this;
    }
    db_value(const db_value&) = delete;
    db_value& operator=(const db_value&) = delete;
    ~db_value() { clear(); }

    bool is_null() const { return type == dybase_bytes_type && length == 0; }
    uint64_t scalar() const { return uint64_t(high) << 32 | payload; }
    // A block of the tag byte followed by count bytes.
    static db_value block(unsigned char tag, const void* data, size_t count);
    // A copy of a value the kit gave.
    static db_value from_kit(const dybase_value& v);
    // The view the kit takes; valid while this value lives.
    dybase_value kit() const;
    void clear();

private:
    void take(db_value& other);
};

// The native data of a Storage object.
struct storage {
    dybase_handle db = nullptr;
    // Object id -> the loaded Object, Array or Index of this file.
    std::unordered_map<uint32_t, value> objects;
    // Class name -> class, filled while loading; held strongly.
    std::unordered_map<std::string, value> classes;
    uint8_t autocommit = 1;
    // Nonzero while a save walk of this storage runs.
    int saving_depth = 0;

    // Loads a stub's contents (Objects and Arrays); the rest of the engine calls these before
    // it reads or writes a persistent object or array that is not loaded.
    static void load_object(VM& vm, value object);
    static void load_array(VM& vm, value array);
    // Object.store: writes the object when it is modified, and the modified objects it reaches.
    [[nodiscard]] static bool store_object(VM& vm, value object);
    // The collector's part, per open Storage: before a collection the storage settles its
    // arrays and, with autocommit, stores and commits; after it, the storage follows its
    // surviving objects and forgets the dead ones.
    static void before_collect(VM& vm, value storage_object);
    static void after_collect(VM& vm, value storage_object);
};

// The native data of an Index object (which carries the index's id in its storage link): the
// open kit iterator and the range and order it walks. A null key is an open bound.
struct index_cursor {
    dybase_iterator* iterator = nullptr;
    db_value low;
    db_value high;
    uint8_t ascending = 1;
    uint8_t low_inclusive = 1;
    uint8_t high_inclusive = 1;
};

// The native data of a Storage object, or null when the value is none or it is closed.
storage* storage_of(VM& vm, value storage_object);
// An Index's cursor, null when the value is no Index.
index_cursor* cursor_of(VM& vm, value index_object);
// Whether the value is an Index object.
bool is_index(VM& vm, value v);

// The mapping between script values and persistent values (storage_values.cpp). To give a
// value to the kit, Objects and Arrays get an id in the storage (and are queued for saving
// through the saver); Index objects give their id; values of no mapped type become null.
class storage_saver;
db_value to_db_value(VM& vm, value storage_object, value v, storage_saver* saver);
// A key for an index: the mapping without ids; Objects, Arrays and Index objects are null.
db_value key_to_db_value(VM& vm, value v);
// Reads a persistent value back: ids become stubs of the storage's objects.
value from_db_value(VM& vm, value storage_object, const dybase_value& v);

// The object of an id in the storage: the loaded one, or a new stub of the record's kind.
value storage_object_of_id(VM& vm, value storage_object, uint32_t oid, int32_t kind);
// An Index object for the index id of the storage: the loaded one, or a new one.
value storage_index_of_id(VM& vm, value storage_object, uint32_t oid);

// The entries of an Index between two keys (`nothing`, `undefined` and `null`: open), as a new
// Index over that range (the interpreter's range slicing).
value index_range(VM& vm, value index_object, value low, value high);

} // namespace qrl
