// Objects, classes and namespaces as heap objects: their makers and the property table (a chain
// of PropertyTuples that turns into a HashTable past 8 members); native type records, native
// instances and their finalisation.
#include "script/vm/vm.h"

#include "script/vm/handlers.h"
#include "script/vm/members.h"

#include <cstring>

namespace qrl {

namespace {

// Bucket counts are powers of two, since a bucket is picked by masking with the count minus one.
// Doubling stops at this size; later members are still added and only lengthen the chains.
constexpr uint32_t largest_bucket_count = 65536;

// The reference test must come first: the property slot of an object without members holds
// undefined, which has no type to read.
bool is_hash_table(value v) {
    return is_heap_reference(v) && type_of_object(v) == &hash_table_type;
}

uint32_t key_hash(value key) {
    return property_key_hash(key);
}
bool keys_equal(value stored, value searched) {
    return property_keys_equal(stored, searched);
}

} // namespace

// A stored key equals a searched key when their bits are equal, when the stored one is a Float
// and the searched one a Float or Integer of the same number, or when both are Strings with the
// same units. A stored Integer is not found by a Float.
bool property_keys_equal(value stored, value searched) {
    if (stored == searched) return true;
    if (is_float(stored)) {
        // Compared as numbers, so 0.0 equals -0.0 here, and a NaN is matched only by the bit test
        // above.
        if (is_float(searched)) return float_of(stored) == float_of(searched);
        if (is_integer(searched)) return float_of(stored) == double(integer_of(searched));
        return false;
    }
    if (is_string(stored) && is_string(searched)) {
        const string_layout* a = object_of<string_layout>(stored);
        const string_layout* b = object_of<string_layout>(searched);
        // The length test comes first so that memcmp never reads past the shorter string.
        return a->length == b->length &&
               std::memcmp(a->units(), b->units(), size_t(a->length) * sizeof(char16_t)) == 0;
    }
    return false;
}

namespace {

property_tuple_layout* tuple_of(value v) {
    return object_of<property_tuple_layout>(v);
}

// Overwrites the tuple's next link, so a caller walking a chain must read that link before
// calling. With 8 buckets, a key hashing to 13 goes to bucket 13 & 7 = 5.
void push_on_bucket(vector_layout* table, value tuple) {
    uint32_t bucket = key_hash(tuple_of(tuple)->key) & (table->count - 1);
    tuple_of(tuple)->next = table->values()[bucket];
    table->values()[bucket] = tuple;
}

} // namespace

uint32_t property_key_hash(value key) {
    const type_record* t = class_of(key);
    // A value without a type record is its own hash, by its low word.
    return t ? t->hash(key) : key.low();
}

value VM::new_object(value class_value) {
    // The allocation below may run the collector, which moves objects; rooting keeps class_value
    // good for the store after it.
    temporary_root root(*this, class_value);
    object_layout* o = static_cast<object_layout*>(allocate(sizeof(object_layout)));
    o->type = &object_type;
    o->class_value = class_value;
    // Undefined stands for an empty chain: a search stops on it at once, because it is no heap
    // reference.
    o->properties = undefined_value;
    return make_reference(o);
}

namespace {

value make_class_like(VM& vm, const type_record& type, value name, value class_value) {
    temporary_root name_root(vm, name);
    temporary_root class_root(vm, class_value);
    class_layout* c = static_cast<class_layout*>(vm.allocate(sizeof(class_layout)));
    c->object.type = &type;
    c->object.class_value = class_value;
    c->object.properties = undefined_value;
    c->name = name;
    c->catch_all = undefined_value;
    // Read after the allocation, so this is the VM's present value and not a copy that a
    // collection could have outdated.
    c->enclosing = vm.this_value;
    return make_reference(c);
}

} // namespace

value VM::new_class(value name, value base) {
    return make_class_like(*this, class_type, name, base);
}

// The outer namespace goes into the same class link that holds the base of a class.
value VM::new_namespace(value name, value outer) {
    return make_class_like(*this, namespace_type, name, outer);
}

namespace {

// Functions and properties share one layout and differ only in their type record. All four values
// are stored after the allocation, so each is rooted across it.
value make_function_like(VM& vm, const type_record& type, value code, value environment, value self,
                         value namespace_value) {
    temporary_root code_root(vm, code);
    temporary_root environment_root(vm, environment);
    temporary_root self_root(vm, self);
    temporary_root namespace_root(vm, namespace_value);
    function_layout* f = static_cast<function_layout*>(vm.allocate(sizeof(function_layout)));
    f->object.type = &type;
    f->object.class_value = undefined_value;
    f->object.properties = undefined_value;
    f->code = code;
    f->environment = environment;
    f->this_value = self;
    f->namespace_value = namespace_value;
    return make_reference(f);
}

} // namespace

value new_function(VM& vm, value code, value environment, value self, value namespace_value) {
    return make_function_like(vm, function_type, code, environment, self, namespace_value);
}

value new_property(VM& vm, value code, value environment, value self, value namespace_value) {
    return make_function_like(vm, property_type, code, environment, self, namespace_value);
}

namespace {

// Returns the tuple, not the member, or the null reference when the key is absent. The walk ends
// at the first link that is no heap reference, so undefined and null links both close a chain.
value find_in_chain(value chain, value key) {
    if (is_symbol(key)) return find_symbol_in_chain(chain, key);
    while (is_heap_reference(chain)) {
        property_tuple_layout* t = tuple_of(chain);
        if (keys_equal(t->key, key)) return chain;
        chain = t->next;
    }
    return null_reference;
}

} // namespace

// Keys hashed by their address (heap objects) were placed by the address they had then; the
// collector moves them, so such a key missing from its bucket is looked for in every bucket.
bool hash_follows_address(value key) {
    if (!is_heap_reference(key) && !is_interior(key)) return false;
    const type_record* t = class_of(key);
    return t && t->hash == low_word_hash;
}

// Searches the object's own members only. A location is reported just for a table; for a chain it
// stays at its default.
value VM::find_property(value object, value key, property_location* where) {
    value chain = object_of<object_layout>(object)->properties;
    if (where) *where = property_location();
    if (!is_hash_table(chain)) return find_in_chain(chain, key);
    vector_layout* table = object_of<vector_layout>(chain);
    uint32_t hash = key_hash(key);
    uint32_t bucket = hash & (table->count - 1);
    if (where) *where = property_location{hash, int32_t(bucket)};
    value found = find_in_chain(table->values()[bucket], key);
    // A miss is final for a key whose hash does not depend on its address. For the others it costs
    // a walk through the whole table.
    if (!is_null_reference(found) || !hash_follows_address(key)) return found;
    // A tuple found here is not moved to the key's present bucket, and the location already
    // reported still names that present bucket, not the one holding the tuple.
    for (uint32_t i = 0; i < table->count; ++i)
        if (i != bucket && !is_null_reference(found = find_in_chain(table->values()[i], key)))
            return found;
    return null_reference;
}

// Everything is allocated before the table changes, so that a failed allocation leaves the
// object as it was.
void VM::add_property(value object, value key, value v, int32_t flags) {
    // Refused before anything is allocated or linked. There is no search for an equal key, so a
    // caller that must not add one twice has to look first.
    if (object_of<object_layout>(object)->flags & (object_sealed | object_frozen))
        raise_error(qrl_error::sealed, object);
    temporary_root object_root(*this, object);
    temporary_root key_root(*this, key);
    temporary_root value_root(*this, v);
    value tuple = new_structure(property_tuple_type);
    // Taken only after the allocation, which could have moved objects.
    property_tuple_layout* t = tuple_of(tuple);
    t->key = key;
    t->member = v;
    t->flags = make_integer(flags);
    link_property(object, tuple);
}

// Only an ordinary Object can be known to lie on no cached search (object_watched); any other
// addition tells the caches.
void VM::link_property(value object, value tuple) {
    object_layout* o = object_of<object_layout>(object);
    if (o->type != &object_type || (o->flags & object_watched)) caches.note_change();
    // With a limit of 8, the eighth member finds a count of 7 and joins the chain; the ninth finds
    // 8 and causes the table to be built.
    if (!is_hash_table(o->properties) && o->property_count < property_chain_limit) {
        tuple_of(tuple)->next = o->properties;
        o->properties = tuple;
        ++o->property_count;
        return;
    }
    temporary_root object_root(*this, object);
    temporary_root tuple_root(*this, tuple);
    if (!is_hash_table(o->properties)) {
        value table = new_vector(hash_table_type, property_chain_limit);
        caches.note_removal(); // the tuples are relinked: a table sharer may lose sight of some
        // Making the table may have moved the object, so the pointer is taken again from the
        // rooted value.
        o = object_of<object_layout>(object);
        vector_layout* buckets = object_of<vector_layout>(table);
        value chain = o->properties;
        while (is_heap_reference(chain)) {
            // Saved first, because push_on_bucket reuses the link. Relinking also reverses tuples
            // that share a bucket, so nothing may rely on chain order.
            value next = tuple_of(chain)->next;
            push_on_bucket(buckets, chain);
            chain = next;
        }
        push_on_bucket(buckets, tuple);
        o->properties = table;
        ++o->property_count;
        return;
    }

    uint32_t bucket_count = object_of<vector_layout>(o->properties)->count;
    // Grows at an average of two members a bucket: a table of 8 buckets holding 16 members doubles
    // to 16 before the seventeenth goes in.
    if (uint32_t(o->property_count) >= 2 * bucket_count &&
        bucket_count * 2 <= largest_bucket_count) {
        value grown = new_vector(hash_table_type, bucket_count * 2);
        caches.note_removal();
        o = object_of<object_layout>(object);
        vector_layout* old_table = object_of<vector_layout>(o->properties);
        vector_layout* new_table = object_of<vector_layout>(grown);
        // Old bucket i splits into new buckets i and i + old count by the bit of the old count.
        for (uint32_t i = 0; i < bucket_count; ++i) {
            value chain = old_table->values()[i];
            while (is_heap_reference(chain)) {
                value next = tuple_of(chain)->next;
                // From old bucket 5 of 8, hash 13 has bit 8 set and goes to 13, while hash 21 has
                // it clear and stays in 5. A key hashed by address may have moved since it was
                // placed and so land in neither its old nor its present bucket; find_property's
                // search of every bucket still reaches it.
                uint32_t target =
                    i + ((key_hash(tuple_of(chain)->key) & bucket_count) ? bucket_count : 0);
                tuple_of(chain)->next = new_table->values()[target];
                new_table->values()[target] = chain;
                chain = next;
            }
        }
        o->properties = grown;
    }
    // The table is read from the object again because growth may just have replaced it.
    push_on_bucket(object_of<vector_layout>(o->properties), tuple);
    ++o->property_count;
}

// Native classes.

bool is_native_class_instance(value v) {
    const type_record* t = class_of(v);
    return t && t->size == native_instance_size && is_heap_reference(v);
}

type_record* VM::new_native_type_record(const char* name, const type_record* base_native) {
    size_t name_length = name ? std::strlen(name) : 0;
    // One block holds the record and, right behind it, its own copy of the name, so the caller's
    // string need not outlive the call. A null name becomes an empty one.
    void* block = native_alloc(sizeof(type_record) + name_length + 1);
    type_record* record = static_cast<type_record*>(block);
    *record = cobject_type;
    char* name_copy = reinterpret_cast<char*>(record + 1);
    if (name_length) std::memcpy(name_copy, name, name_length);
    name_copy[name_length] = 0;
    record->name = name_copy;
    // The copy brought cobject_type's base with it; the new record is its own base, and the native
    // parent is kept apart in base_native.
    record->base = record;
    // Room for one native pointer, which new_native_object stores there.
    record->payload_size = 8;
    record->base_native = base_native;
    record->class_object = undefined_value;
    record->next_native = native_types;
    native_types = record;
    return record;
}

value VM::new_native_instance(const type_record& type) {
    native_instance_layout* n = static_cast<native_instance_layout*>(
        allocate(sizeof(native_instance_layout) + round_up_8(type.payload_size)));
    n->object.type = &type;
    n->object.class_value = undefined_value;
    n->object.properties = undefined_value;
    value instance = make_reference(n);
    // Every instance joins the list, whether or not its type has a finalizer; finalize_all decides
    // that later.
    n->finalization_link = current_space->finalization_list;
    current_space->finalization_list = instance;
    return instance;
}

value VM::new_native_object(const type_record& type, void* native_pointer) {
    value instance = new_native_instance(type);
    // With a payload too small for a pointer, the pointer is not stored.
    if (type.payload_size >= sizeof(void*))
        object_of<native_instance_layout>(instance)->set_native_pointer(native_pointer);
    return instance;
}

void VM::finalize_all() {
    vm_lock locked(*this);
    value entry = current_space->finalization_list;
    // The list is detached before the walk, so an instance created by a finalizer starts a new
    // list and is not visited by this one.
    current_space->finalization_list = null_reference;
    while (!is_null_reference(entry)) {
        native_instance_layout* n = object_of<native_instance_layout>(entry);
        // Read before the finalizer gets the instance, so the walk does not depend on what it does
        // to it.
        value next = n->finalization_link;
        const type_record* type = n->object.type;
        if (type != &broken_heart_type && type->finalizer && !n->payload_is_zero()) {
            type->finalizer(*this, entry);
            // A zero payload marks an instance as finalised, which the test above relies on to
            // avoid a second call. It also means that an instance whose payload was never set gets
            // no call.
            std::memset(n->payload(), 0, type->payload_size);
        }
        entry = next;
    }
}

} // namespace qrl
