// What the files of persistent storage share: the storage links of Objects, Arrays and Index
// objects, and the saver that gives values ids and writes records.
#pragma once

#include "script/io/storage.h"
#include "script/vm/heap_layouts.h"

#include <unordered_set>

namespace qrl {

// An Object as storage maps it: plain objects and instances of script classes.
inline bool is_storable_object(value v) {
    return is_heap_reference(v) && type_of_object(v) == &object_type;
}

// The link of an Object, an Array (the one the value refers to, which may have become a
// MovedVector) or a native instance; all keep it right after the type record.
inline storage_link& link_of(value v) {
    return object_of<object_layout>(v)->link;
}

// The Array that carries an array's elements.
inline array_layout* array_carrier(value array) {
    array_layout* a = object_of<array_layout>(array);
    while (a->type == &moved_vector_type)
        a = object_of<array_layout>(a->moved_to);
    return a;
}

// A modified Array may be marked on the element carrier only (element writes mark it).
inline bool is_modified(value v) {
    uint32_t state = link_of(v).state;
    if (is_array(v)) state |= array_carrier(v)->link.state;
    return (state & storage_state_modified) != 0;
}

// Sets the link of a value; an Array's element carrier gets the same link, so that the link
// survives when the collector replaces a MovedVector by its carrier.
inline void set_link(value v, value storage_object, uint32_t oid, uint32_t state) {
    link_of(v) = storage_link{storage_object, oid, state};
    if (is_array(v)) array_carrier(v)->link = storage_link{storage_object, oid, state};
}

inline void set_state(value v, uint32_t state) {
    link_of(v).state = state;
    if (is_array(v)) array_carrier(v)->link.state = state;
}

inline void detach(value v) {
    set_link(v, null_reference, 0, 0);
}

// Gives Objects and Arrays ids in one storage and saves them by the storing rules: an object
// that is new to the storage or modified is written whole (its Objects and Arrays get ids and
// are saved in turn); one that is not modified is not rewritten, but the objects it reaches are
// saved by the same rules. A walk saves each object once, so cycles end.
//
// In the raising mode failures raise script errors. The quiet mode is the collector's: it
// neither raises nor allocates; a record it cannot write now (one that reaches a stub of
// another storage, which would have to be loaded) stays modified for a later store.
class storage_saver {
public:
    enum mode_t { raise_errors, quiet };

    storage_saver(VM& vm, value storage_object, mode_t mode);
    ~storage_saver();
    storage_saver(const storage_saver&) = delete;
    storage_saver& operator=(const storage_saver&) = delete;

    // The id of an Object or Array in this storage, given when it has none; 0 when it cannot
    // be given.
    uint32_t give_id(value v);
    // Saves the value and what it reaches.
    void save(value v);
    // The id of a value that has one in this storage, else 0 (never gives one).
    uint32_t id_in_storage(value v) const;
    value storage_object() const { return storage_.get(); }

private:
    void save_one(value v);
    bool prepare_children(value& v, bool modified);
    bool write_object(value v, uint32_t oid);
    bool write_array(value v, uint32_t oid);
    [[noreturn]] void raise_cannot_save();

    VM& vm_;
    pinned_value storage_;
    value_list work_;
    std::unordered_set<uint32_t> visited_;
    mode_t mode_;
};

} // namespace qrl
