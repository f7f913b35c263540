// The member rules of Objects, Classes and Namespaces: reading and writing members through the
// class chain with accessors and catch-alls, item access, definition, deletion, enumeration,
// cloning and the quiet restore of persistent objects; the handlers of their type records.
#include "script/vm/members.h"

#include "core/tool_utf.h"
#include "script/vm/handlers.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

const value prototype_key = make_symbol(sym_prototype);

bool is_hash_table(value v) {
    return is_heap_reference(v) && type_of_object(v) == &hash_table_type;
}

bool is_tuple(value v) {
    return is_heap_reference(v) && type_of_object(v) == &property_tuple_type;
}

bool is_read_only(value tuple) {
    // The flags word is stored as a script integer, so it has to be unpacked before the bit test.
    return integer_of(tuple_fields(tuple)->flags) & property_read_only;
}

void mark_modified(value object) {
    object_layout* o = object_fields(object);
    // An object without storage has nothing to be written back to and is left unmarked.
    if (!is_null_reference(o->link.storage)) o->link.state |= storage_state_modified;
}

value catch_all_of(value v) {
    // Only Class and Namespace have this field, so it must not be read from a plain Object.
    // Undefined stands for "no catch-all" in the callers.
    return is_class_like(v) ? class_fields(v)->catch_all : undefined_value;
}

// The catch-all hook of Class and Namespace: a Property written under `undefined` becomes the
// catch-all property instead of a member.
bool store_catch_all(VM& vm, value object, value key, value v) {
    // A value other than a Property under `undefined` is refused here, and the caller then stores
    // it as an ordinary member.
    if (key != undefined_value || !is_property_value(v)) return false;
    class_fields(object)->catch_all = v;
    vm.caches.note_change();
    return true;
}

// The bucket whose chain holds the tuple: the one its key hashes to, unless the key is hashed by
// an address that has moved since; then the one found by searching.
uint32_t bucket_holding(value table, value tuple) {
    const vector_layout* buckets = object_of<vector_layout>(table);
    // The mask picks a valid bucket because the count is a power of two: with 8 buckets, a hash of
    // 13 gives 13 & 7 = 5.
    uint32_t bucket = property_key_hash(tuple_fields(tuple)->key) & (buckets->count - 1);
    auto holds = [&](uint32_t b) {
        for (value t = buckets->values()[b]; is_tuple(t); t = tuple_fields(t)->next)
            if (t == tuple) return true;
        return false;
    };
    // A key that is not hashed by its address is still in the bucket its hash names, so the chain
    // need not be looked at. Only address-hashed keys pay for the check and, if they have moved,
    // for the search below.
    if (!hash_follows_address(tuple_fields(tuple)->key) || holds(bucket)) return bucket;
    for (uint32_t b = 0; b < buckets->count; ++b)
        if (holds(b)) return b;
    return buckets->count; // no longer in the table: the enumeration ends
}

} // namespace

void set_class_field(VM& vm, value object, value class_value) {
    // Undefined is accepted and leaves the object without a class. Cycles are not looked for,
    // which is why the walks along the class chain are bounded by class_chain_limit.
    if (class_value != undefined_value && !is_object_based(class_value))
        vm.raise_error(qrl_error::expected_type, class_value, "instance of Object class");
    object_fields(object)->class_value = class_value;
    // A new class changes which inherited members the object sees, so the caches must be told.
    vm.caches.note_change();
}

// Shared helpers.

value read_member(VM& vm, value member, value self, value key) {
    // `self` is the object the read started from, not the class that holds the member, so an
    // inherited accessor works on the right object. `key` serves only the error.
    if (is_native_property(member)) {
        value out = undefined_value;
        if (!native_property_of(member)->call_getter(vm, self, &out))
            vm.raise_error(qrl_error::write_only_property, key);
        return out;
    }
    if (is_property_value(member)) {
        // A Property is called with one argument for both reading and writing, and `nothing` means
        // a read.
        value argument = nothing_value;
        return vm.call_with_array(&argument, self, member, 1);
    }
    return member;
}

// False means that the member is a plain value and that nothing was written; storing the new value
// is then left to the caller.
bool write_through_accessor(VM& vm, value member, value self, value key, value v) {
    if (is_native_property(member)) {
        if (!native_property_of(member)->call_setter(vm, self, v))
            vm.raise_error(qrl_error::read_only_property, key);
        return true;
    }
    if (is_property_value(member)) {
        // The value must not be `nothing` here, or the Property would take the call for a read.
        // The callers turn it into undefined first.
        vm.call_with_array(&v, self, member, 1);
        return true;
    }
    return false;
}

// Whether the object's members are still to be read from its storage.
inline bool needs_loading(VM& vm, value object) {
    const object_layout* o = object_fields(object);
    // With no load hook installed, a stored object is used as it is and its members are not waited
    // for.
    return !is_null_reference(o->link.storage) && !(o->link.state & storage_state_loaded) &&
           vm.persistent_hooks.load;
}

void ensure_loaded(VM& vm, value& object, value* a, value* b) {
    if (!needs_loading(vm, object)) return;
    // Loading runs the hook, which can allocate and collect. The object and up to two more values
    // that the caller still needs are rooted for that time; the local nulls give the roots
    // something to hold when a or b is not passed.
    temporary_root object_root(vm, object);
    value none_a = null_reference, none_b = null_reference;
    temporary_root a_root(vm, a ? *a : none_a);
    temporary_root b_root(vm, b ? *b : none_b);
    vm.persistent_hooks.load(vm, object);
}

tool::string key_text(VM& vm, value key) {
    if (is_symbol(key)) return symbol_to_string(key);
    return tool::to_utf8(vm.string_form(key));
}

// Kind tests.

bool is_object_based(value v) {
    return has_base(v, object_type);
}

bool is_class_like(value v) {
    if (!is_heap_reference(v)) return false;
    // The exact type is compared here, while is_object_based also accepts types that have
    // object_type as a base.
    const type_record* t = type_of_object(v);
    return t == &class_type || t == &namespace_type;
}

bool is_class(value v) {
    return is_heap_reference(v) && type_of_object(v) == &class_type;
}

bool is_script_callable(value v) {
    return has_base(v, function_type) || has_base(v, property_type);
}

bool is_callable(value v) {
    return is_native_method(v) || is_script_callable(v);
}

tool::string class_name_text(value class_value) {
    // A value that is not a class, or a class whose name is not a symbol, gives an empty text and
    // no error.
    if (!is_class(class_value) || !is_symbol(class_fields(class_value)->name))
        return tool::string();
    return symbol_to_string(class_fields(class_value)->name);
}

// Member read.

bool object_get_property(VM& vm, value* object, value key, value* out) {
    // The usual read, an own member holding a plain value, allocates nothing and so cannot
    // collect: it is answered before any root is registered.
    if (key != prototype_key && !needs_loading(vm, *object)) {
        value tuple = vm.find_property(*object, key);
        if (!is_null_reference(tuple)) {
            value member = tuple_fields(tuple)->member;
            // An accessor has to be called, which can collect, so it is left to the rooted path
            // below; that path searches the own table again.
            if (!is_native_property(member) && !is_property_value(member)) {
                *out = member;
                return true;
            }
        }
    }
    temporary_root object_root(vm, *object);
    temporary_root key_root(vm, key);
    ensure_loaded(vm, *object, &key);
    // This has to come after the loading, because restoring an object may also set its class.
    if (key == prototype_key) {
        *out = object_fields(*object)->class_value;
        return true;
    }
    value catch_all = undefined_value;
    value current = *object;
    // The limit ends the walk if the classes form a cycle.
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        value tuple = vm.find_property(current, key);
        if (!is_null_reference(tuple)) {
            *out = read_member(vm, tuple_fields(tuple)->member, *object, key);
            return true;
        }
        // The catch-all nearest to the object is remembered but not called yet: a member found
        // further up the chain still comes before it.
        if (catch_all == undefined_value) catch_all = catch_all_of(current);
        value next = object_fields(current)->class_value;
        if (!is_object_like(next)) break;
        current = next;
    }
    if (catch_all != undefined_value) {
        // The second argument tells the catch-all what is wanted: `nothing` for a read, the new
        // value for a write. A result of `nothing` means that it does not know the key, and the
        // read goes on as if there were no catch-all.
        const value arguments[2] = {key, nothing_value};
        value result = vm.call_with_array(arguments, *object, catch_all, 2);
        if (result != nothing_value) {
            *out = result;
            return true;
        }
    }
    // A missing member is an error only for a strict object; otherwise the caller learns of it
    // from the false result.
    if (object_fields(*object)->flags & object_strict)
        vm.raise_error(qrl_error::no_property, *object, key);
    return false;
}

bool VM::get_property(value v, value key, value* out) {
    temporary_root root(*this, v);
    return get_property_of(&v, key, out);
}

// Member write.

bool VM::set_property(value object, value key, value v) {
    // Needed before any accessor or catch-all is called, since both take `nothing` as a sign that
    // the member is being read.
    v = nothing_to_undefined(v);
    if (object_fields(object)->flags & object_frozen) raise_error(qrl_error::frozen, object);
    if (key == prototype_key) {
        set_class_field(*this, object, v);
        return true;
    }
    // An own member is written without registering roots: only the accessor's call can
    // allocate, and nothing is read after it.
    value tuple = find_property(object, key);
    if (!is_null_reference(tuple)) {
        value member = tuple_fields(tuple)->member;
        // Only a script Property is called here. A native property row among the own members is
        // replaced like a plain value, so storing a row again under the same name does not run its
        // setter.
        if (is_property_value(member)) {
            call_with_array(&v, object, member, 1);
            return true;
        }
        // Tested after the accessor case, so the read-only flag does not keep a write from
        // reaching a Property.
        if (is_read_only(tuple)) raise_error(qrl_error::read_only_property, key);
        tuple_fields(tuple)->member = v;
        return true;
    }
    inherited_write inherited = find_inherited_write(*this, object, key);
    if (!is_null_reference(inherited.tuple)) {
        value member = tuple_fields(inherited.tuple)->member;
        if (write_through_accessor(*this, member, object, key, v)) return true;
        // A read-only plain member of a class cannot be hidden by an own member of the same name;
        // a writable one can.
        if (is_read_only(inherited.tuple)) raise_error(qrl_error::read_only_property, key);
    }
    // A catch-all is also asked when the search ended at a writable plain member of a class, not
    // only when the key was found nowhere.
    if (inherited.catch_all != undefined_value) {
        // Unlike in the own-member case, the object, the key and the value are needed again after
        // the call, when the catch-all declines and the member is added.
        temporary_root object_root(*this, object);
        temporary_root key_root(*this, key);
        temporary_root value_root(*this, v);
        const value arguments[2] = {key, v};
        // Any result but `nothing` means that the catch-all has dealt with the write, and then no
        // member is added.
        if (call_with_array(arguments, object, inherited.catch_all, 2) != nothing_value)
            return true;
        add_property(object, key, v, 0);
        return true;
    }
    add_property(object, key, v, 0);
    return true;
}

// A plain member of a class ends the search: the write then adds an own member. The object
// itself is not watched: a write that adds to it finds its own members first.
inherited_write find_inherited_write(VM& vm, value object, value key) {
    inherited_write found;
    // The object's own catch-all comes first, then the nearest one up the chain, in the same order
    // as for reads.
    found.catch_all = catch_all_of(object);
    value current = object;
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        value next = object_fields(current)->class_value;
        if (!is_object_like(next)) break;
        current = next;
        // Each class is watched before it is searched, including those without the key: adding the
        // key to one of them later would change the answer found here.
        watch_object(current);
        if (found.catch_all == undefined_value) found.catch_all = catch_all_of(current);
        found.tuple = vm.find_property(current, key);
        if (!is_null_reference(found.tuple)) break;
    }
    return found;
}

bool object_set_property(VM& vm, value object, value key, value v) {
    temporary_root object_root(vm, object);
    // The key and the value are rooted only while loading; after the write below just the object
    // is needed again.
    ensure_loaded(vm, object, &key, &v);
    // Marked after the write: a collection inside it may store the object, and the mark must
    // cover what the write adds.
    bool stored = vm.set_property(object, key, v);
    mark_modified(object);
    return stored;
}

bool class_set_property(VM& vm, value object, value key, value v) {
    // The hook is tried first, because object_set_property would store the Property as an ordinary
    // member under `undefined`.
    return store_catch_all(vm, object, key, v) || object_set_property(vm, object, key, v);
}

// Item access: the own table only, stored values as they are.

value object_get_item(VM& vm, value object, value key) {
    temporary_root object_root(vm, object);
    ensure_loaded(vm, object, &key);
    if (key == prototype_key) return object_fields(object)->class_value;
    value tuple = vm.find_property(object, key);
    // A missing key gives undefined even for a strict object, and neither the classes nor a
    // catch-all are asked.
    return is_null_reference(tuple) ? undefined_value : tuple_fields(tuple)->member;
}

void object_set_item(VM& vm, value object, value key, value v) {
    temporary_root object_root(vm, object);
    temporary_root key_root(vm, key);
    temporary_root value_root(vm, v);
    // The key and the value already have roots of their own here, so they are not passed along.
    ensure_loaded(vm, object);
    v = nothing_to_undefined(v);
    if (object_fields(object)->flags & object_frozen) vm.raise_error(qrl_error::frozen, object);
    if (key == prototype_key) {
        set_class_field(vm, object, v);
        mark_modified(object);
        return;
    }
    value tuple = vm.find_property(object, key);
    if (is_null_reference(tuple)) {
        vm.add_property(object, key, v, 0);
        mark_modified(object); // after the write, which may collect (see object_set_property)
        return;
    }
    value member = tuple_fields(tuple)->member;
    // Reading an item returns a Property itself, but writing one calls it, so the accessor stays
    // in place.
    if (is_property_value(member)) {
        vm.call_with_array(&v, object, member, 1);
        mark_modified(object);
        return;
    }
    tuple_fields(tuple)->member = v;
    mark_modified(object);
}

void class_set_item(VM& vm, value object, value key, value v) {
    if (!store_catch_all(vm, object, key, v)) object_set_item(vm, object, key, v);
}

value VM::get_item(value v, value key) {
    const type_record* t = class_of(v);
    // A value for which class_of gives no type reads as undefined, and in set_item the write is
    // dropped without an error.
    return t ? t->get_item(*this, v, key) : undefined_value;
}

void VM::set_item(value v, value key, value new_value) {
    if (const type_record* t = class_of(v)) t->set_item(*this, v, key, new_value);
}

// Definition: a read-only member, once.

bool object_define_member(VM& vm, value object, value key, value v) {
    temporary_root object_root(vm, object);
    ensure_loaded(vm, object, &key, &v);
    // Only the object's own table is checked, so a name that a class further up already has can
    // still be defined here.
    if (!is_null_reference(vm.find_property(object, key)))
        vm.raise_error(qrl_error::already_defined, key_text(vm, key).c_str());
    vm.add_property(object, key, nothing_to_undefined(v), property_read_only);
    return true;
}

bool object_define_constant(VM& vm, value object, value key, value v) {
    return object_define_member(vm, object, key, v);
}

bool class_define_constant(VM& vm, value object, value key, value v) {
    // A Property given for `undefined` becomes the catch-all and is not subject to the rule that a
    // name is defined once; storing another one replaces it.
    return store_catch_all(vm, object, key, v) || object_define_member(vm, object, key, v);
}

// Deletion.

bool VM::delete_property(value object, value key) {
    temporary_root object_root(*this, object);
    ensure_loaded(*this, object, &key);
    object_layout* o = object_fields(object);
    // Both flags forbid removal and raise the same error, whether or not the key exists.
    if (o->flags & (object_sealed | object_frozen)) raise_error(qrl_error::sealed, object);
    // Each chain is searched with the slot that links to the current tuple.
    auto unlink_from = [&](value* link) -> bool {
        while (is_tuple(*link)) {
            // The tuple is only unlinked and keeps its own link, so an enumeration whose cursor
            // stands on it can still go on to the next one. A read-only tuple raises the error
            // before the chain is touched.
            value tuple = *link;
            if (property_keys_equal(tuple_fields(tuple)->key, key)) {
                if (is_read_only(tuple)) raise_error(qrl_error::read_only_property, key);
                *link = tuple_fields(tuple)->next;
                return true;
            }
            link = &tuple_fields(tuple)->next;
        }
        return false;
    };
    bool removed = false;
    if (is_hash_table(o->properties)) {
        vector_layout* table = object_of<vector_layout>(o->properties);
        // Every bucket is searched, not just the one the key hashes to, so a key whose address has
        // changed since it was stored is found too. The cost grows with the size of the table.
        for (uint32_t i = 0; i < table->count && !removed; ++i)
            removed = unlink_from(&table->values()[i]);
    } else {
        removed = unlink_from(&o->properties);
    }
    if (!removed) return false;
    caches.note_removal();
    o->link.state |= storage_state_modified;
    // The count must change together with the chain, since clone_object copies it without counting
    // the tuples again.
    --o->property_count;
    return true;
}

bool object_delete(VM& vm, value object, value key) {
    return vm.delete_property(object, key);
}

// Enumeration: the cursor is the current tuple.

value object_next_key(VM& vm, value object, value* cursor, int mode) {
    temporary_root object_root(vm, object);
    // The cursor refers to a tuple on the heap, so it is rooted during the loading like a key.
    ensure_loaded(vm, object, cursor);
    value properties = object_fields(object)->properties;
    value tuple = null_reference;
    auto first_from = [&](uint32_t bucket) {
        vector_layout* table = object_of<vector_layout>(properties);
        for (uint32_t i = bucket; i < table->count; ++i)
            if (is_tuple(table->values()[i])) return table->values()[i];
        return null_reference;
    };
    // `nothing` starts the enumeration. A cursor that is neither `nothing` nor a tuple matches no
    // branch and ends it.
    if (*cursor == nothing_value) {
        if (is_hash_table(properties))
            tuple = first_from(0);
        else if (is_tuple(properties))
            tuple = properties;
    } else if (is_tuple(*cursor)) {
        value current = *cursor;
        value next = tuple_fields(current)->next;
        if (is_tuple(next)) {
            tuple = next;
        } else if (is_hash_table(properties)) {
            // The end of a chain leads on to the next bucket in use: if the current tuple is the
            // last one in bucket 5 of 8, the search starts at 6. When bucket_holding answers 8, it
            // starts at 9, past the table, and finds nothing.
            tuple = first_from(bucket_holding(properties, current) + 1);
        }
    }
    // At the end the cursor goes back to `nothing`, which is also the start value, so a caller
    // that goes on after this result begins again.
    if (is_null_reference(tuple)) {
        *cursor = nothing_value;
        return nothing_value;
    }
    *cursor = tuple;
    property_tuple_layout* t = tuple_fields(tuple);
    // Modes below 2 want the key alone. Otherwise the member is the result and the key travels in
    // register 1, with the count in use set to 2. The member is returned as stored, and no
    // accessor runs.
    if (mode < 2) return t->key;
    vm.registers[1] = t->key;
    vm.registers_in_use = 2;
    return t->member;
}

value object_next_element(VM& vm, value* position, value collection, int mode) {
    return object_next_key(vm, collection, position, mode);
}

// Clone: each chain copied tuple by tuple to the head of the new chain, so in reverse order.

value VM::clone_object(value object) {
    temporary_root object_root(*this, object);
    ensure_loaded(*this, object);
    // The copy gets the same class, the members and their count; the object's flags and its
    // storage link are not copied here. Members are copied as values, so an object held by a
    // member is shared by both.
    value copy = new_object(object_fields(object)->class_value);
    temporary_root copy_root(*this, copy);

    // The chain heads are passed as functions and not as pointers, because each new tuple can
    // cause a collection that moves the tables. They are looked up again after every allocation.
    auto copy_chain = [&](auto head_of_source, auto head_of_copy) {
        value chain = head_of_source();
        temporary_root chain_root(*this, chain);
        while (is_tuple(chain)) {
            value tuple = new_structure(property_tuple_type);
            // Both pointers are taken after the allocation above; one taken before it could point
            // to where the tuple used to be.
            property_tuple_layout* from = tuple_fields(chain);
            property_tuple_layout* to = tuple_fields(tuple);
            to->key = from->key;
            to->member = from->member;
            to->flags = from->flags;
            value& head = head_of_copy();
            to->next = head;
            head = tuple;
            chain = tuple_fields(chain)->next;
        }
    };

    value properties = object_fields(object)->properties;
    if (is_hash_table(properties)) {
        uint32_t count = object_of<vector_layout>(properties)->count;
        value table = new_vector(hash_table_type, count);
        // Stored in the rooted copy at once, so that the table stays alive while the tuples are
        // allocated.
        object_fields(copy)->properties = table;
        // The new table has as many buckets as the source, so each tuple goes to the bucket with
        // the same index and no key is hashed again.
        for (uint32_t i = 0; i < count; ++i)
            copy_chain(
                [&]() {
                    return object_of<vector_layout>(object_fields(object)->properties)->values()[i];
                },
                [&]() -> value& {
                    return object_of<vector_layout>(object_fields(copy)->properties)->values()[i];
                });
    } else {
        copy_chain([&]() { return object_fields(object)->properties; },
                   [&]() -> value& { return object_fields(copy)->properties; });
    }
    object_fields(copy)->property_count = object_fields(object)->property_count;
    return copy;
}

// Quiet restore: no accessor runs and nothing is marked modified.

void object_restore_member(VM& vm, value object, value key, value v) {
    v = nothing_to_undefined(v);
    if (object_fields(object)->flags & object_frozen) vm.raise_error(qrl_error::frozen, object);
    if (key == prototype_key) {
        set_class_field(vm, object, v);
        return;
    }
    value tuple = vm.find_property(object, key);
    if (!is_null_reference(tuple)) {
        // An own member is overwritten even if it holds an accessor, since a restore must not run
        // script code.
        tuple_fields(tuple)->member = v;
        return;
    }
    value current = object;
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        value next = object_fields(current)->class_value;
        if (!is_object_like(next)) break;
        current = next;
        value found = vm.find_property(current, key);
        // A class without the key does not settle the matter, so the walk goes on; the first class
        // that has it decides.
        if (is_null_reference(found)) continue;
        value member = tuple_fields(found)->member;
        // An inherited accessor or read-only member would have kept a normal write from adding an
        // own member, so the restored value is dropped without an error. A writable plain member
        // ends the walk, and the value is added below.
        if (is_property_value(member) || is_native_property(member) || is_read_only(found)) return;
        break;
    }
    vm.add_property(object, key, v, 0);
}

// New instances.

value object_new_instance(VM& vm, value class_value) {
    return vm.new_object(class_value);
}

} // namespace qrl
