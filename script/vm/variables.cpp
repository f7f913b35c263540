// Variables: reading along the this-chain and then the namespace scopes, assignment and
// declaration, definition, constants, deletion, dotted paths; the class `Symbol` and the member
// access of symbol values.
#include "script/vm/members.h"

#include "script/vm/builtins.h"
#include "script/vm/symbols.h"

#include <cstring>

namespace qrl {

namespace {

object_layout* target_fields(VM& vm, value target) {
    // object_fields may only be used on a value that has these fields, so any other target raises
    // before it is read.
    if (!is_object_like(target) && !is_native_class_instance(target))
        vm.raise_error(qrl_error::internal_error);
    return object_fields(target);
}

// The next value of the this-chain: after a Class its enclosing namespace, after any other
// object its class field.
value next_on_this_chain(value v) {
    return is_class(v) ? class_fields(v)->enclosing : object_fields(v)->class_value;
}

// The values whose class fields a namespace scope's search follows past a Class.
bool continues_scope_search(value v) {
    return is_object_based(v) || is_native_class_instance(v) || is_class(v);
}

// Searches the namespace scopes from the top record down; past a Class namespace its base
// classes are searched too. The tuple found, or null.
value find_tuple_in_scopes(VM& vm, value name) {
    // The scope pushed last is searched first, so its names hide equal names in the scopes below
    // it.
    for (int i = vm.scopes.size() - 1; i >= 0; --i) {
        value ns = vm.scopes[i]->namespace_value;
        if (!is_object_like(ns) && !is_native_class_instance(ns)) continue;
        value tuple = vm.find_property(ns, name);
        // The answer depends on the name staying absent from every object passed on the way, so
        // each miss is handed to watch_object. A new step added to this search has to do the same.
        if (is_null_reference(tuple)) watch_object(ns);
        if (is_class(ns)) {
            value base = object_fields(ns)->class_value;
            // A hit in the namespace itself keeps this loop from starting. The depth limit ends a
            // chain of base classes that runs in a circle.
            for (int depth = 0; is_null_reference(tuple) && depth < class_chain_limit &&
                                continues_scope_search(base);
                 ++depth) {
                tuple = vm.find_property(base, name);
                if (is_null_reference(tuple)) watch_object(base);
                base = object_fields(base)->class_value;
            }
        }
        if (!is_null_reference(tuple)) return tuple;
    }
    return null_reference;
}

// The same search; the stored value is the answer: no accessor runs here.
bool find_in_scopes(VM& vm, value name, value* out) {
    value tuple = find_tuple_in_scopes(vm, name);
    if (is_null_reference(tuple)) return false;
    *out = tuple_fields(tuple)->member;
    return true;
}

} // namespace

variable_place find_variable(VM& vm, value name) {
    variable_place place;
    value current = vm.this_or_namespace();
    // The this-chain goes before the scopes, so a member of `this` hides a variable of the same
    // name. A miss is watched here for the same reason as in the scope search.
    for (int depth = 0; depth < class_chain_limit && is_object_like(current); ++depth) {
        value tuple = vm.find_property(current, name);
        if (!is_null_reference(tuple)) {
            place.tuple = tuple;
            place.owner = current;
            place.first = depth == 0;
            return place;
        }
        watch_object(current);
        current = next_on_this_chain(current);
    }
    // The tuple may still be null here, and in_scopes is set all the same; callers test the tuple
    // first.
    place.tuple = find_tuple_in_scopes(vm, name);
    place.in_scopes = true;
    return place;
}

bool VM::get_variable(value name, value* out) {
    variable_place place = find_variable(*this, name);
    if (is_null_reference(place.tuple)) return false;
    // Only a member found on the this-chain goes through read_member, with the object that holds
    // it as owner; a variable from a scope is handed out as stored. Where nothing was found, the
    // caller's output keeps its old value.
    value member = tuple_fields(place.tuple)->member;
    *out = place.in_scopes ? member : read_member(*this, member, place.owner, name);
    return true;
}

void VM::set_variable(variable_mode mode, value name, value v) {
    v = nothing_to_undefined(v);
    value current = this_or_namespace();
    for (int depth = 0; depth < class_chain_limit && is_object_like(current); ++depth) {
        value tuple = find_property(current, name);
        if (!is_null_reference(tuple)) {
            value member = tuple_fields(tuple)->member;
            // The accessor gets the first chance to take the write, so the read-only flag is
            // tested only for members that are plain values.
            if (write_through_accessor(*this, member, current, name, v)) return;
            if (integer_of(tuple_fields(tuple)->flags) & property_read_only)
                raise_error(qrl_error::read_only_property, name);
            tuple_fields(tuple)->member = v;
            return;
        }
        // Writing follows the class field even after a Class, where find_variable goes on to the
        // enclosing namespace.
        current = object_fields(current)->class_value;
    }
    // Only the current namespace scope is tried after the this-chain. A name that exists just in
    // an outer scope can be read, but assigning to it raises variable_not_found.
    scope_set(current_namespace_scope(), mode, name, v);
}

void VM::scope_set(namespace_scope& scope, variable_mode mode, value name, value v) {
    v = nothing_to_undefined(v);
    value target = scope.namespace_value;
    object_layout* o = target_fields(*this, target);
    // The test comes before the lookup, so a frozen namespace refuses assignments to its existing
    // variables as well as new declarations.
    if (o->flags & object_frozen) raise_error(qrl_error::frozen, target);
    value tuple = find_property(target, name);
    if (is_null_reference(tuple)) {
        // Declaring needs the name to be absent and assigning needs it to be present; each mode
        // raises in the opposite case.
        if (mode != variable_mode::declare) raise_error(qrl_error::variable_not_found, name);
        add_property(target, name, v, 0);
        return;
    }
    if (mode == variable_mode::declare)
        raise_error(qrl_error::already_defined, key_text(*this, name).c_str());
    value member = tuple_fields(tuple)->member;
    // A property takes the write as a call with the new value as its one argument and the
    // namespace as its object. The stored property itself stays in place.
    if (is_property_value(member)) {
        call_with_array(&v, target, member, 1);
        return;
    }
    if (integer_of(tuple_fields(tuple)->flags) & property_read_only)
        raise_error(qrl_error::read_only_property, name);
    tuple_fields(tuple)->member = v;
}

void VM::define_variable(value name, value v) {
    v = nothing_to_undefined(v);
    value target = this_or_namespace();
    object_layout* o = target_fields(*this, target);
    if (o->flags & object_frozen) raise_error(qrl_error::frozen, target);
    // Only the target is asked, so a definition may hide a name found further along the chain or
    // in another scope.
    if (!is_null_reference(find_property(target, name)))
        raise_error(qrl_error::already_defined, key_text(*this, name).c_str());
    // A property defined on a Class under the name `undefined` becomes its catch_all instead of a
    // member. No property is added on this path, so the caches are told of the change directly.
    if (name == undefined_value && is_class(target) && is_property_value(v)) {
        class_fields(target)->catch_all = v;
        caches.note_change();
        return;
    }
    add_property(target, name, v, 0);
}

void VM::define_constant(value name, value v) {
    if (!is_symbol(name)) raise_error(qrl_error::internal_error);
    value target = this_or_namespace();
    const type_record* t = class_of(target);
    // How a constant is stored is left to the target's type record; a target whose type has no
    // define_constant cannot hold one.
    if (!t || !t->define_constant) raise_error(qrl_error::internal_error);
    t->define_constant(*this, target, name, v);
}

bool VM::delete_variable(value name) {
    value current = this_or_namespace();
    for (int depth = 0; depth < class_chain_limit && is_object_like(current); ++depth) {
        if (!is_null_reference(find_property(current, name))) {
            // Only the nearest holder loses the member, so an equal name further along the chain
            // becomes visible again.
            delete_property(current, name);
            return true;
        }
        current = object_fields(current)->class_value;
    }
    value ns = current_namespace_scope().namespace_value;
    if (is_object_like(ns)) delete_property(ns, name);
    // The answer is true even when the name was found nowhere, so it does not tell whether
    // something was deleted.
    return true;
}

// Dotted paths.

namespace {

value lookup_path_steps(VM& vm, const char* path, const value* start) {
    if (!path) return undefined_value;
    value current = undefined_value;
    // The root is made once for the variable `current`, which each step overwrites with the next
    // object on the path.
    temporary_root root(vm, current);
    bool first = true;
    const char* p = path;
    for (;;) {
        const char* dot = std::strchr(p, '.');
        size_t length = dot ? size_t(dot - p) : std::strlen(p);
        value key = length ? symbol_value_from_chars(p, length) : symbol_value_from_cstr("");
        value found = nothing_value;
        bool ok;
        // Without a start value the first name is a variable of the scopes and later names are
        // members. For "a.b", `a` comes from find_in_scopes and `b` from get_property_of on the
        // value found; with a start value both are members.
        if (first && !start) {
            ok = find_in_scopes(vm, key, &found);
        } else {
            if (first) current = *start;
            ok = vm.get_property_of(&current, key, &found);
        }
        // A missing step and a stored `undefined` give the same answer, so callers cannot tell
        // them apart.
        if (!ok) return undefined_value;
        current = found;
        first = false;
        if (!dot) break;
        p = dot + 1;
    }
    return is_null_reference(current) ? undefined_value : current;
}

} // namespace

value VM::lookup_path(const char* path) {
    return lookup_path_steps(*this, path, nullptr);
}

value VM::lookup_path_from(const char* path, value start) {
    temporary_root root(*this, start);
    return lookup_path_steps(*this, path, &start);
}

// The class `Symbol`.

namespace {

value symbol_to_string_method(VM& vm) {
    uint32_t index = 0;
    vm.parse_arguments("L", &index);
    return vm.new_string_from_ustring(value_to_ustring(make_symbol(index)));
}

// Both names lead to one method, so the text for HTML is the plain symbol name. The empty entry
// ends the table.
native_method symbol_methods[] = {
    {"toString", symbol_to_string_method},
    {"toHtmlString", symbol_to_string_method},
    {},
};

} // namespace

void create_symbol_class(VM& vm) {
    value class_object = vm.define_builtin_class(vm.global_namespace(), "Symbol", symbol_type);
    // The class is entered in builtin_classes before its methods are added, since the next line
    // takes it from there.
    vm.builtin_classes[int(builtin_class::Symbol)] = class_object;
    vm.add_methods(vm.builtin_classes[int(builtin_class::Symbol)], symbol_methods);
}

} // namespace qrl
