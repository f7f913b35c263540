// The first runs of the interpreter's cached property and variable accesses: the search by name
// that fills a site's entry.
#include "script/vm/inline_caches.h"

#include "script/vm/handlers.h"
#include "script/vm/members.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

const value prototype_key = make_symbol(sym_prototype);

bool is_hash_table(value v) {
    return is_heap_reference(v) && type_of_object(v) == &hash_table_type;
}

bool is_plain_member(value member) {
    return !is_native_property(member) && !is_property_value(member);
}

// Objects whose members the object rules answer from memory: their type reads them with those
// rules and they are not a persistent object still to load. Only symbol keys other than
// `prototype` are cached.
bool cacheable_read(VM& vm, value object, value key) {
    if (!is_symbol(key) || key == prototype_key || !is_heap_reference(object)) return false;
    if (type_of_object(object)->get_property != object_get_property) return false;
    const object_layout* o = object_fields(object);
    return is_null_reference(o->link.storage) || (o->link.state & storage_state_loaded) ||
           !vm.persistent_hooks.load;
}

} // namespace

namespace {

// The search of the object rules along the class links; fills the entry when the member found
// is plain, with its owner for a method call.
bool cache_search(VM& vm, const unsigned char* site, value object, value key, value* out,
                  bool method) {
    if (!cacheable_read(vm, object, key)) return false;
    value current = object;
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        value tuple = vm.find_property(current, key);
        if (!is_null_reference(tuple)) {
            value member = tuple_fields(tuple)->member;
            if (!is_plain_member(member)) return false;
            vm.caches.fill(site, object, key, tuple, depth == 0, false,
                           method ? current : null_reference);
            *out = member;
            return true;
        }
        watch_object(current);
        value next = object_fields(current)->class_value;
        if (!is_object_like(next)) break;
        current = next;
    }
    return false;
}

} // namespace

bool cache_get_property(VM& vm, const unsigned char* site, value object, value key, value* out) {
    return cache_search(vm, site, object, key, out, false);
}

bool cache_get_method(VM& vm, const unsigned char* site, value lookup, value key, value* out) {
    return is_object_like(lookup) && cache_search(vm, site, lookup, key, out, true);
}

bool cache_set_property(VM& vm, const unsigned char* site, value object, value key, value v) {
    if (!cacheable_read(vm, object, key)) return false;
    const type_record* t = type_of_object(object);
    if (t->set_property != object_set_property && t->set_property != class_set_property)
        return false;
    object_layout* o = object_fields(object);
    if (o->flags & object_frozen) return false;
    value tuple = vm.find_property(object, key);
    if (is_null_reference(tuple) || is_property_value(tuple_fields(tuple)->member) ||
        (integer_of(tuple_fields(tuple)->flags) & property_read_only))
        return false;
    vm.caches.fill(site, object, key, tuple, true);
    tuple_fields(tuple)->member = nothing_to_undefined(v);
    if (!is_null_reference(o->link.storage)) o->link.state |= storage_state_modified;
    return true;
}

bool cache_add_property(VM& vm, const unsigned char* site) {
    value key = vm.sp[0], object = vm.sp[1];
    if (!cacheable_read(vm, object, key) ||
        type_of_object(object)->set_property != object_set_property)
        return false;
    const object_layout* o = object_fields(object);
    if (!is_null_reference(o->link.storage) || (o->flags & (object_sealed | object_frozen)) ||
        o->property_count >= property_chain_limit || is_hash_table(o->properties) ||
        !is_null_reference(find_symbol_in_chain(o->properties, key)))
        return false;
    // A plain member of a class, which the write passes, may since have become an accessor or
    // read-only: it is looked at again.
    auto passes = [](value tuple) {
        return is_null_reference(tuple) ||
               (is_plain_member(tuple_fields(tuple)->member) &&
                !(integer_of(tuple_fields(tuple)->flags) & property_read_only));
    };
    value class_value = o->class_value;
    if (is_object_like(class_value)) {
        const member_cache_entry* e = vm.caches.hit(site, class_value, key);
        if (!e || e->own || !passes(e->tuple)) {
            inherited_write inherited = find_inherited_write(vm, object, key);
            if (inherited.catch_all != undefined_value || !passes(inherited.tuple)) return false;
            vm.caches.fill(site, class_value, key, inherited.tuple, false);
        }
    }
    // The object, the key and the value are roots where they lie: they are read again after
    // the allocation.
    value tuple = vm.new_structure(property_tuple_type);
    property_tuple_layout* t = tuple_fields(tuple);
    t->key = vm.sp[0];
    t->member = nothing_to_undefined(vm.accumulator());
    t->flags = make_integer(0);
    vm.link_property(vm.sp[1], tuple);
    return true;
}

bool cache_get_variable(VM& vm, const unsigned char* site, value name, value* out) {
    variable_place place = find_variable(vm, name);
    if (is_null_reference(place.tuple)) return false;
    value member = tuple_fields(place.tuple)->member;
    if (!place.in_scopes && !is_plain_member(member)) return false;
    vm.caches.fill(site, vm.this_or_namespace(), name, place.tuple, place.first, place.in_scopes);
    *out = member;
    return true;
}

bool cache_set_variable(VM& vm, const unsigned char* site, value name, value v) {
    // The search of VM::set_variable: the this-chain by class links, then the current namespace.
    value holder = vm.this_or_namespace();
    value current = holder;
    for (int depth = 0; depth < class_chain_limit && is_object_like(current); ++depth) {
        value tuple = vm.find_property(current, name);
        if (!is_null_reference(tuple)) {
            property_tuple_layout* t = tuple_fields(tuple);
            if (!is_plain_member(t->member) || (integer_of(t->flags) & property_read_only))
                return false;
            vm.caches.fill(site, holder, name, tuple, depth == 0);
            t->member = nothing_to_undefined(v);
            return true;
        }
        watch_object(current);
        current = object_fields(current)->class_value;
    }
    value target = vm.current_namespace_scope().namespace_value;
    if (!is_object_like(target) || (object_fields(target)->flags & object_frozen)) return false;
    value tuple = vm.find_property(target, name);
    if (is_null_reference(tuple)) return false;
    property_tuple_layout* t = tuple_fields(tuple);
    if (!is_plain_member(t->member) || (integer_of(t->flags) & property_read_only)) return false;
    vm.caches.fill(site, holder, name, tuple, false, true);
    t->member = nothing_to_undefined(v);
    return true;
}

} // namespace qrl
