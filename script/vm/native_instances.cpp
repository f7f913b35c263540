// Native class instances and class objects: the member rules of instances (their own table,
// then the class objects along the chain of native base types), the `Type` type whose instances
// stand for built-in and native classes, and the member lookup of values without a table of
// their own through the built-in class of their type.
#include "script/vm/members.h"

#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

namespace qrl {

namespace {

const value prototype_key = make_symbol(sym_prototype);

const type_record* type_of_instance(value instance) {
    return object_fields(instance)->type;
}

} // namespace

// The class object's payload holds the address of the type record it stands for.
bool is_class_object(VM& vm, value v) {
    // Before create_type_class has set the type, no value counts as a class object.
    return vm.class_object_type && is_heap_reference(v) &&
           type_of_object(v) == vm.class_object_type;
}

// The payload is read without a check of the value's type, so the callers here test
// is_class_object first.
const type_record* class_object_record(value class_object) {
    return static_cast<const type_record*>(
        object_of<native_instance_layout>(class_object)->native_pointer());
}

// Instance members.

bool native_get_property(VM& vm, value* object, value key, value* out) {
    temporary_root object_root(vm, *object);
    temporary_root key_root(vm, key);
    // Answered before the own table is searched, so a member stored under this key could not hide
    // the class object.
    if (key == prototype_key) {
        *out = type_of_instance(*object)->class_object;
        return true;
    }
    value tuple = vm.find_property(*object, key);
    if (!is_null_reference(tuple)) {
        *out = read_member(vm, tuple_fields(tuple)->member, *object, key);
        return true;
    }
    // The walk goes from the most derived type to its bases, so the first class object that has
    // the key hides the later ones. It stops at the first type without a class object, even if a
    // base further on has one.
    for (const type_record* t = type_of_instance(*object); t && is_heap_reference(t->class_object);
         t = t->base_native) {
        // The member comes from the class object, but read_member below gets the instance as
        // `this`, so a getter works on the instance's own state.
        value found = vm.find_property(t->class_object, key);
        if (!is_null_reference(found)) {
            *out = read_member(vm, tuple_fields(found)->member, *object, key);
            return true;
        }
    }
    return false;
}

bool native_set_property(VM& vm, value object, value key, value v) {
    v = nothing_to_undefined(v);
    // Tested before the members are searched, so on a frozen instance even a write that a setter
    // would handle is refused.
    if (object_fields(object)->flags & object_frozen) vm.raise_error(qrl_error::frozen, object);
    temporary_root object_root(vm, object);
    temporary_root key_root(vm, key);
    temporary_root value_root(vm, v);
    value tuple = vm.find_property(object, key);
    if (!is_null_reference(tuple)) {
        // The flag is tested ahead of the accessor: a read-only own member raises the error
        // without its setter being run.
        if (integer_of(tuple_fields(tuple)->flags) & property_read_only)
            vm.raise_error(qrl_error::read_only_property, key);
        if (!write_through_accessor(vm, tuple_fields(tuple)->member, object, key, v))
            tuple_fields(tuple)->member = v;
        return true;
    }
    // Only an accessor on a class object takes the write. A plain member there is left as it is,
    // because it is shared by the instances of that type; the walk goes on, and if no accessor is
    // found the instance gets an own member that hides it.
    for (const type_record* t = type_of_instance(object); t && is_heap_reference(t->class_object);
         t = t->base_native) {
        value found = vm.find_property(t->class_object, key);
        if (!is_null_reference(found) &&
            write_through_accessor(vm, tuple_fields(found)->member, object, key, v))
            return true;
    }
    vm.add_property(object, key, v, 0);
    return true;
}

value native_get_item(VM& vm, value object, value key) {
    // Only the instance's own table is searched and the stored value is returned as it is: a
    // property comes back as a value and its getter does not run. A missing key gives undefined.
    value tuple = vm.find_property(object, key);
    return is_null_reference(tuple) ? undefined_value : tuple_fields(tuple)->member;
}

void native_set_item(VM& vm, value object, value key, value v) {
    v = nothing_to_undefined(v);
    if (object_fields(object)->flags & object_frozen) vm.raise_error(qrl_error::frozen, object);
    // An instance's class comes from its type record, so it cannot be changed by writing an item.
    if (key == prototype_key) vm.raise_error(qrl_error::read_only_property, key);
    value tuple = vm.find_property(object, key);
    if (!is_null_reference(tuple)) {
        // The stored value is replaced without calling an accessor it may hold, unlike in
        // native_set_property.
        tuple_fields(tuple)->member = v;
        return;
    }
    vm.add_property(object, key, v, 0);
}

// `new` on a native class makes an instance of the type its class object stands for.
value native_new_instance(VM& vm, value class_value) {
    if (!is_class_object(vm, class_value)) vm.raise_error(qrl_error::cannot_create_instance);
    return vm.new_native_instance(*class_object_record(class_value));
}

// The `Type` type.

value type_new_instance(VM& vm, value class_value) {
    if (!is_class_object(vm, class_value)) vm.raise_error(qrl_error::cannot_create_instance);
    const type_record* record = class_object_record(class_value);
    if (record == vm.class_object_type) // `new Type` would make itself again
        vm.raise_error(qrl_error::cannot_create_instance);
    return record->new_instance(vm, class_value);
}

bool type_print(VM& vm, value v, stream& out, int) {
    // A value that is not a class object is printed with nothing after the word `type`. The writes
    // are joined so that the first one that fails ends the printing and makes the result false.
    const type_record* record = is_class_object(vm, v) ? class_object_record(v) : nullptr;
    return out.print_string("[type ") && out.print_string(record ? record->name : "") &&
           out.print_string("]");
}

value VM::define_builtin_class(value namespace_value, const char* name, const type_record& type) {
    ensure_stack(2);
    temporary_root namespace_root(*this, namespace_value);
    // The cast only fits the payload's pointer, which is not const; class_object_record hands the
    // record out as const again. The record gets no link back to the class object here, so the
    // caller has to keep the result where lookups will find it.
    value class_object = new_native_object(*class_object_type, const_cast<type_record*>(&type));
    temporary_root class_root(*this, class_object);
    value key = symbol_value_from_cstr(name);
    const type_record* t = class_of(namespace_value);
    // Raised when the given value's type cannot hold constants, before anything is stored under
    // the name.
    if (!t || !t->define_constant) raise_error(qrl_error::internal_error);
    t->define_constant(*this, namespace_value, key, class_object);
    return class_object;
}

// The `Type` record and its class object, an instance of itself whose class field refers to
// itself.
void create_type_class(VM& vm) {
    // This has to run before the other class definitions: define_native_type answers null while
    // class_object_type is not set, and define_builtin_class dereferences it.
    type_record* record = vm.new_native_type_record("Type", nullptr);
    record->new_instance = type_new_instance;
    record->print = type_print;
    vm.class_object_type = record;
    // The record is passed twice, as the type of the new object and as its payload, which makes
    // `Type` an instance of itself.
    value class_object = vm.new_native_object(*record, record);
    object_fields(class_object)->class_value = class_object;
    // The class field was written directly and not through set_class_field, so the change is
    // reported to the caches here.
    vm.caches.note_change();
    record->class_object = class_object;
    vm.builtin_classes[int(builtin_class::Type)] = class_object;
    value global = vm.global_namespace();
    type_of_object(global)->define_constant(vm, global, symbol_value_from_cstr("Type"),
                                            record->class_object);
}

// Lookup through a built-in class.

bool VM::get_property_with_fallback(value* v, value class_object, value key, value* out) {
    // builtin_class_of gives undefined for a type without a row, and that ends the lookup here as
    // "not found".
    if (!is_heap_reference(class_object)) return false;
    value tuple = find_property(class_object, key);
    if (is_null_reference(tuple)) return false;
    *out = read_member(*this, tuple_fields(tuple)->member, *v, key);
    return true;
}

bool VM::set_property_with_fallback(value v, value class_object, value key, value new_value) {
    if (!is_heap_reference(class_object)) return false;
    value tuple = find_property(class_object, key);
    if (is_null_reference(tuple)) return false;
    // Only an accessor can take the write, because the value has no table of its own to store a
    // member in. For a plain member the result is false and nothing changes, so the class shared
    // by all values of the type is not altered.
    return write_through_accessor(*this, tuple_fields(tuple)->member, v, key,
                                  nothing_to_undefined(new_value));
}

namespace {

// The built-in class that answers the members of a type's values.
struct type_class_row {
    const type_record* type;
    builtin_class slot;
};

// Several types may share a class: array_type and moved_vector_type both lead to Array, so their
// values have the same members.
const type_class_row type_classes[] = {
    {&symbol_type, builtin_class::Symbol},
    {&integer_type, builtin_class::Integer},
    {&float_type, builtin_class::Float},
    {&color_type, builtin_class::Color},
    {&length_type, builtin_class::Length},
    {&string_type, builtin_class::String},
    {&bytes_type, builtin_class::Bytes},
    {&array_type, builtin_class::Array},
    {&moved_vector_type, builtin_class::Array},
    {&error_type, builtin_class::Error},
    {&native_function_type, builtin_class::Function},
};

value builtin_class_of(VM& vm, value v) {
    // The type must match a row exactly and its base types are not tried. The class is read from
    // this VM's own slots, since the table holds only slot numbers.
    const type_record* t = class_of(v);
    for (const type_class_row& row : type_classes)
        if (row.type == t) return vm.builtin_classes[int(row.slot)];
    return undefined_value;
}

} // namespace

bool builtin_class_get_property(VM& vm, value* object, value key, value* out) {
    return vm.get_property_with_fallback(object, builtin_class_of(vm, *object), key, out);
}

bool builtin_class_set_property(VM& vm, value object, value key, value v) {
    return vm.set_property_with_fallback(object, builtin_class_of(vm, object), key, v);
}

} // namespace qrl
