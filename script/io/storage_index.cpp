// The script class Index: ordered indexes of a Storage from keys (integers, floats, strings,
// dates, colours) to its Objects; adding and removing entries, ranges in either order, the
// entries' count, item access by key and for-in enumeration.
#include "script/io/storage.h"

#include "script/io/storage_saver.h"
#include "script/vm/builtins.h"
#include "script/vm/members.h"
#include "script/vm/native.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace qrl {

namespace {

[[noreturn]] void raise_not_initialized(VM& vm) {
    vm.raise_error(qrl_error::native_message, "Index is not initialized");
}

// The open storage of an Index; raises when it has none.
storage& storage_of_index(VM& vm, value index_object) {
    // Four conditions have to hold before any kit call: the linked storage is still there, its
    // database is open, the Index carries a nonzero id, and it has a cursor. Callers can therefore
    // use the returned reference, the id and the cursor without further null checks.
    storage* s = storage_of(vm, link_of(index_object).storage);
    if (!s || !s->db || !link_of(index_object).object_id || !cursor_of(vm, index_object))
        raise_not_initialized(vm);
    return *s;
}

// A bound as a key: `nothing`, `undefined` and `null` leave the range open.
db_value bound_key(VM& vm, value v) {
    // These two are caught before the key mapping; `null` goes through it and comes out as a null
    // db_value as well. A default db_value is the bytes type with length 0, which is what is_null
    // tests for.
    if (v == nothing_value || v == undefined_value) return db_value();
    return key_to_db_value(vm, v);
}

// db_value can be moved but not copied, so a duplicate goes through the kit's view: from_kit makes
// a block of its own, and both keys can then be destroyed independently.
db_value copy_key(const db_value& key) {
    return db_value::from_kit(key.kit());
}

// The cursor changes owner here. The unique_ptr keeps it until the native object exists and is
// released only then; from there on index_finalize deletes it. The storage is rooted because
// creating the object may start a collection.
value make_index(VM& vm, value storage_object, uint32_t oid, std::unique_ptr<index_cursor> cursor) {
    temporary_root storage_root(vm, storage_object);
    value instance = vm.new_native_object(*vm.index_type, cursor.get());
    cursor.release();
    link_of(instance) = storage_link{storage_object, oid, storage_state_loaded};
    return instance;
}

// A new Index over the same index with the given range and order.
value select_range(VM& vm, value index_object, db_value low, db_value high, bool ascending,
                   bool low_inclusive, bool high_inclusive) {
    // Types are compared only when both bounds are given: an integer low with a string high
    // raises, while an integer low with an open high passes.
    if (!low.is_null() && !high.is_null() && low.type != high.type)
        vm.raise_error(qrl_error::native_message, "Min and max keys are of different types");
    std::unique_ptr<index_cursor> cursor(new index_cursor);
    cursor->low = std::move(low);
    cursor->high = std::move(high);
    cursor->ascending = ascending ? 1 : 0;
    cursor->low_inclusive = low_inclusive ? 1 : 0;
    cursor->high_inclusive = high_inclusive ? 1 : 0;
    return make_index(vm, link_of(index_object).storage, link_of(index_object).object_id,
                      std::move(cursor));
}

// A kit iterator over the cursor's range and order, or null.
dybase_iterator* open_iterator(storage& s, uint32_t oid, const index_cursor& c) {
    // The kit receives views into the cursor's keys, so the cursor must outlive this call. An open
    // bound is passed as a null pointer. The key type comes from the low bound, else from the high
    // one, and is 0 when both are open.
    dybase_value low = c.low.kit(), high = c.high.kit();
    int32_t key_type = !c.low.is_null() ? c.low.type : !c.high.is_null() ? c.high.type : 0;
    return db_iterator_open(s.db, oid, key_type, c.low.is_null() ? nullptr : &low,
                            c.low_inclusive != 0, c.high.is_null() ? nullptr : &high,
                            c.high_inclusive != 0, c.ascending != 0);
}

// Adds the entry key -> object; the object gets an id and is saved first.
void insert_entry(VM& vm, value self, value key, value object, bool replace) {
    // Checked before anything else, so that an uninitialized Index raises before the object is
    // given an id or written.
    storage_of_index(vm, self);
    if (!is_storable_object(object))
        vm.raise_error(qrl_error::expected_type, object, "Index can hold only Objects");
    // Saving can run the collector, so the Index, key, object and storage are all rooted for the
    // rest of the function.
    temporary_root self_root(vm, self);
    temporary_root key_root(vm, key);
    temporary_root object_root(vm, object);
    value storage_object = link_of(self).storage;
    temporary_root storage_root(vm, storage_object);
    uint32_t oid;
    {
        // The inner scope ends the saver before the index is touched. The record is written first,
        // so that the index entry refers to an object already saved.
        storage_saver saver(vm, storage_object, storage_saver::raise_errors);
        oid = saver.give_id(object);
        if (oid) saver.save(object);
    }
    db_value k = key_to_db_value(vm, key);
    // The storage is looked up again after the save instead of keeping a reference from the first
    // check.
    storage& s = storage_of_index(vm, self);
    // An id of 0 means none could be given; the insert is then skipped and the same error is
    // raised as for a failed insert.
    if (!oid || !db_index_insert(s.db, link_of(self).object_id, k.kit(), oid, replace))
        vm.raise_error(qrl_error::native_message, "Cannot insert object into index");
}

value index_self(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, vm.index_type);
    return self;
}

value index_add(VM& vm) {
    value self, key, object;
    bool replace = false;
    vm.parse_arguments("V=*VV|B", &self, vm.index_type, &key, &object, &replace);
    // Failure raises inside insert_entry, so `add` returns true or does not return.
    insert_entry(vm, self, key, object, replace);
    return true_value;
}

// Without an object every entry of the key goes; an object that is not of this storage is in
// no entry, so nothing goes.
value index_remove(VM& vm) {
    value self, key, object = null_value;
    vm.parse_arguments("V=*V|V", &self, vm.index_type, &key, &object);
    storage& s = storage_of_index(vm, self);
    uint32_t oid = 0;
    if (object != null_value && object != undefined_value && object != nothing_value) {
        // A value that is no plain Object gets an empty link, because link_of reads the object's
        // memory and must not be applied to other values. The id 0 of that link then leads to the
        // false result.
        const storage_link& link = is_storable_object(object) ? link_of(object) : storage_link{};
        if (link.storage != link_of(self).storage || !link.object_id) return false_value;
        oid = link.object_id;
    }
    db_value k = key_to_db_value(vm, key);
    return make_boolean(db_index_remove(s.db, link_of(self).object_id, k.kit(), oid));
}

value index_select(VM& vm) {
    value self, low = null_value, high = null_value;
    bool ascending = true, low_inclusive = true, high_inclusive = true;
    vm.parse_arguments("V=*|V|V|B|B|B", &self, vm.index_type, &low, &high, &ascending,
                       &low_inclusive, &high_inclusive);
    storage_of_index(vm, self);
    return select_range(vm, self, bound_key(vm, low), bound_key(vm, high), ascending, low_inclusive,
                        high_inclusive);
}

// The object of the cursor's next entry, `nothing` at the end; opens the iterator first.
value next_of(VM& vm, value self) {
    storage& s = storage_of_index(vm, self);
    index_cursor* c = cursor_of(vm, self);
    // The iterator stays in the cursor between calls, which is how repeated `next` calls advance.
    // It is opened on first use with the range and order of that moment.
    if (!c->iterator) c->iterator = open_iterator(s, link_of(self).object_id, *c);
    if (!c->iterator) return nothing_value;
    uint32_t oid = db_iterator_next(c->iterator);
    if (!oid) return nothing_value;
    return storage_object_of_id(vm, link_of(self).storage, oid, dybase_map_type);
}

value index_next(VM& vm) {
    return next_of(vm, index_self(vm));
}

value index_find(VM& vm) {
    value self, a, b;
    vm.parse_arguments("V=*VV", &self, vm.index_type, &a, &b);
    vm.raise_error(qrl_error::native_message, "Not implemented yet.");
}

// The entries within the range, its inclusive flags kept.
value index_length_get(VM& vm, value self) {
    storage& s = storage_of_index(vm, self);
    const index_cursor& c = *cursor_of(vm, self);
    // With both ends inclusive the kit's search gives the count directly, and its id array is only
    // freed. The search takes no inclusive flags, so other ranges are counted by walking a
    // separate iterator, which leaves the position of `next` alone. Keys 1, 2, 3 with an exclusive
    // low of 1 and an open high count as 2.
    if (c.low_inclusive && c.high_inclusive) {
        dybase_value low = c.low.kit(), high = c.high.kit();
        uint32_t count = 0;
        std::free(db_index_search(s.db, link_of(self).object_id, c.low.is_null() ? nullptr : &low,
                                  c.high.is_null() ? nullptr : &high, &count));
        // Clamped to the script integer's range: a count of 3000000000 is returned as 2147483647.
        return make_integer(int32_t(count > uint32_t(INT32_MAX) ? INT32_MAX : count));
    }
    dybase_iterator* it = open_iterator(s, link_of(self).object_id, c);
    int32_t n = 0;
    while (it && db_iterator_next(it) && n < INT32_MAX)
        ++n;
    db_iterator_free(it);
    return make_integer(n);
}

void index_asc_set(VM& vm, value self, value v) {
    index_cursor* c = cursor_of(vm, self);
    if (v != true_value && v != false_value)
        vm.raise_error(qrl_error::native_message, "Boolean expected");
    // Read when an iterator is opened; one that is already open keeps the order it was opened
    // with.
    if (c) c->ascending = v == true_value ? 1 : 0;
}

// The type record's handlers.

value index_get_item(VM& vm, value self, value key) {
    storage& s = storage_of_index(vm, self);
    db_value k = key_to_db_value(vm, key);
    dybase_value kit_key = k.kit();
    uint32_t count = 0;
    // The key serves as both bounds, so only exact matches are found, and the cursor's own range
    // plays no part. With several entries under the key the first id is taken; found is read only
    // when count is nonzero.
    dybase_oid* found = db_index_search(s.db, link_of(self).object_id, &kit_key, &kit_key, &count);
    uint32_t oid = count ? found[0] : 0;
    std::free(found);
    if (!oid) return undefined_value;
    return storage_object_of_id(vm, link_of(self).storage, oid, dybase_map_type);
}

void index_set_item(VM& vm, value self, value key, value v) {
    // Assignment replaces the key's entry, where `add` does so only on request. A value that is no
    // Object raises in insert_entry.
    insert_entry(vm, self, key, nothing_to_undefined(v), true);
}

// A for-in loop walks a fresh Index of the same range, held in the loop's position.
value index_next_element(VM& vm, value* position, value collection, int mode) {
    // `nothing` marks the loop's first step. The fresh Index has its own cursor, so nested loops
    // over one collection, or calls of `next` on it, do not disturb each other.
    if (*position == nothing_value) {
        storage_of_index(vm, collection);
        const index_cursor* c = cursor_of(vm, collection);
        *position = select_range(vm, collection, copy_key(c->low), copy_key(c->high),
                                 c->ascending != 0, c->low_inclusive != 0, c->high_inclusive != 0);
        storage& s = storage_of_index(vm, *position);
        index_cursor* fresh = cursor_of(vm, *position);
        fresh->iterator = open_iterator(s, link_of(*position).object_id, *fresh);
        if (!fresh->iterator) return nothing_value;
    } else {
        index_cursor* c = cursor_of(vm, *position);
        if (!c || !c->iterator)
            vm.raise_error(qrl_error::native_message, "Iterator is not initialized");
    }
    value element = next_of(vm, *position);
    if (mode >= 2) {
        vm.registers[1] = undefined_value; // entries are read back without their keys
        vm.registers_in_use = 2;
    }
    return element;
}

// Runs when the instance dies: the iterator is freed before the cursor that holds it, and the
// pointer is cleared so that a second call does nothing.
void index_finalize(VM&, value instance) {
    native_instance_layout* n = object_of<native_instance_layout>(instance);
    index_cursor* c = static_cast<index_cursor*>(n->native_pointer());
    if (!c) return;
    db_iterator_free(c->iterator);
    delete c;
    n->set_native_pointer(nullptr);
}

native_method index_methods[] = {
    {"add", index_add},   {"remove", index_remove}, {"select", index_select},
    {"next", index_next}, {"find", index_find},     {},
};

// `length` has only a getter and `asc` only a setter; the empty entry ends the table.
native_property index_properties[] = {
    {"length", index_length_get},
    {"asc", nullptr, index_asc_set},
    {},
};

} // namespace

bool is_index(VM& vm, value v) {
    return has_type_record(v, vm.index_type);
}

index_cursor* cursor_of(VM& vm, value index_object) {
    if (!is_index(vm, index_object)) return nullptr;
    return static_cast<index_cursor*>(
        object_of<native_instance_layout>(index_object)->native_pointer());
}

value storage_index_of_id(VM& vm, value storage_object, uint32_t oid) {
    storage* s = storage_of(vm, storage_object);
    if (!s || !s->db || !oid) return null_value;
    auto found = s->objects.find(oid);
    // The type is checked too, since the table also holds Objects and Arrays. A hit returns the
    // same Index, with its current cursor position.
    if (found != s->objects.end() && is_index(vm, found->second)) return found->second;
    value index =
        make_index(vm, storage_object, oid, std::unique_ptr<index_cursor>(new index_cursor));
    // Only this full-range Index enters the table; those made by select_range do not, so a
    // narrowed range is never returned for the plain id.
    s->objects[oid] = index;
    return index;
}

value index_range(VM& vm, value index_object, value low, value high) {
    storage_of_index(vm, index_object);
    temporary_root index_root(vm, index_object);
    const index_cursor* c = cursor_of(vm, index_object);
    bool ascending = c->ascending != 0;
    // The order is inherited, but the bounds replace those of the source and are inclusive:
    // slicing 3 to 9 from an Index over 1 to 5 gives 3 to 9.
    return select_range(vm, index_object, bound_key(vm, low), bound_key(vm, high), ascending, true,
                        true);
}

void create_index_class(VM& vm) {
    type_record* record =
        vm.define_class(nullptr, "Index", index_methods, index_properties, nullptr);
    if (!record) return;
    record->finalizer = index_finalize;
    record->get_item = index_get_item;
    record->set_item = index_set_item;
    record->next_element = index_next_element;
    // is_index and the argument checks compare against this record, so it must be set before any
    // Index is made.
    vm.index_type = record;
    vm.library_operators.index_range = index_range;
    vm.builtin_classes[int(builtin_class::Index)] = record->class_object;
}

} // namespace qrl
