// Definition of native classes and of their members from static tables, script classes with
// the methods of Object, global natives, the member readers natives use, and the iterator over
// own members.
#include "script/vm/native.h"

#include "script/vm/builtins.h"
#include "script/vm/members.h"
#include "script/vm/symbols.h"

#include <new>

namespace qrl {

type_record* VM::define_native_type(const type_record* base_native, const char* name,
                                    native_method* methods, native_property* properties,
                                    native_constant* constants) {
    // There is no `Type` to make class objects from until create_type_class has run, so an earlier
    // call answers null, as a failed allocation of the record does. Callers must test the result
    // before using it.
    if (!class_object_type) return nullptr;
    type_record* record;
    try {
        record = new_native_type_record(name, base_native);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The link runs both ways: the class object's payload is the record, and the record names the
    // class object. The second link is what native_get_property and native_set_property follow to
    // reach the members added below, so without it instances would find none of them.
    record->class_object = new_native_object(*class_object_type, record);
    add_methods(record->class_object, methods);
    add_properties(record->class_object, properties);
    add_constants(record->class_object, constants);
    return record;
}

type_record* VM::define_class(const type_record* base_native, const char* name,
                              native_method* methods, native_property* properties,
                              native_constant* constants) {
    type_record* record = define_native_type(base_native, name, methods, properties, constants);
    // A null record leaves the variable undefined, so a failed definition does not put a half-made
    // class in reach of scripts.
    if (record) define_variable(symbol_value_from_cstr(name ? name : ""), record->class_object);
    return record;
}

// Each row is stamped with its type record (unless it carries it) and stored as a member.
void VM::add_methods(value class_value, native_method* table) {
    if (!table) return;
    // Adding a member can allocate and so collect, and the class may not be reachable from
    // anywhere else yet. The root keeps it alive until the last row is stored.
    temporary_root root(*this, class_value);
    for (native_method* row = table; row->name; ++row) {
        // The store is made only when the word differs, so a table built by the row constructors
        // is just read here.
        if (row->type != &native_function_type) row->type = &native_function_type;
        // The member refers to the row itself and not to a copy, so the table must stay allocated
        // for as long as the class can be reached.
        class_of(class_value)
            ->set_property(*this, class_value, symbol_value_from_cstr(row->name),
                           make_reference(row));
    }
}

void VM::add_properties(value class_value, native_property* table) {
    if (!table) return;
    temporary_root root(*this, class_value);
    for (native_property* row = table; row->name; ++row) {
        if (row->type != &native_property_type) row->type = &native_property_type;
        class_of(class_value)
            ->set_property(*this, class_value, symbol_value_from_cstr(row->name),
                           make_reference(row));
    }
}

void VM::add_constants(value class_value, native_constant* table) {
    if (!table) return;
    temporary_root root(*this, class_value);
    for (native_constant* row = table; row->name; ++row) {
        const type_record* t = class_of(class_value);
        // Tested for each row and not once at the start, so a table without rows passes even for a
        // type that has no define_constant.
        if (!t->define_constant) raise_error(qrl_error::internal_error);
        t->define_constant(*this, class_value, symbol_value_from_cstr(row->name), row->v);
    }
}

value VM::define_script_class(const char* name, native_property* properties) {
    value key = symbol_value_from_cstr(name);
    // The class is made without a base class, so the methods of Object are stored in it as own
    // members and not found through the chain.
    value class_value = new_class(key, undefined_value);
    temporary_root root(*this, class_value);
    add_methods(class_value, object_class_methods());
    add_properties(class_value, properties);
    // The name is declared last, once the members are in place; an error raised while they are
    // added leaves it undeclared.
    scope_set(current_namespace_scope(), variable_mode::declare, key, class_value);
    return class_value;
}

void VM::define_global_functions(native_method* table) {
    // A null table is caught by the loop condition itself and defines nothing.
    for (native_method* row = table; row && row->name; ++row) {
        if (row->type != &native_function_type) row->type = &native_function_type;
        scope_set(current_namespace_scope(), variable_mode::declare,
                  symbol_value_from_cstr(row->name), make_reference(row));
    }
}

int32_t VM::event_value_property(value name, value object, int32_t default_value) {
    value v = nothing_value;
    // A missing member and one that is not an integer are treated alike, and nothing is converted:
    // with a default of 5, a member holding the string "7" gives 5.
    if (!get_property(object, name, &v) || !is_integer(v)) return default_value;
    return integer_of(v);
}

bool VM::event_value_property_opt(value name, value object) {
    value v = nothing_value;
    // Only the value true counts; an integer 1 or a missing member gives false.
    return get_property(object, name, &v) && v == true_value;
}

// The iterator.

object_iterator::object_iterator(VM& vm, value object, load_mode mode) : vm_(vm) {
    // For any other value the table stays empty, and the first call of next answers false.
    if (!is_object_like(object) && !is_native_class_instance(object)) return;
    if (mode == load_persistent) ensure_loaded(vm, object);
    // The table is taken once, here. If the object is given another one during the walk, the walk
    // goes on over the one pinned.
    table_.set(&vm, object_fields(object)->properties);
}

bool object_iterator::next(value& key, value& v) {
    if (table_.is_empty()) return false;
    auto is_tuple = [](value t) {
        return is_heap_reference(t) && type_of_object(t) == &property_tuple_type;
    };
    value table = table_.get();
    // The link is read from the last tuple at this call, not saved by the previous one, so a
    // change made to it in between is followed.
    value after = position_.is_empty() ? null_reference : tuple_fields(position_.get())->next;
    value tuple = null_reference;
    if (is_heap_reference(table) && type_of_object(table) == &hash_table_type) {
        tuple = after;
        const vector_layout* buckets = object_of<vector_layout>(table);
        // bucket_ is the next bucket to open. With buckets {A->B, empty, C} the calls give A and
        // leave it at 1, give B through the link, then skip bucket 1 and give C with bucket_ at 3;
        // the call after that finds no tuple and ends.
        while (!is_tuple(tuple) && bucket_ < buckets->count)
            tuple = buckets->values()[bucket_++];
    } else {
        // At the first call `after` is null because there is no position yet; started_ tells that
        // case from the end of the chain.
        tuple = started_ ? after : table;
    }
    started_ = true;
    if (!is_tuple(tuple)) {
        // Clearing both releases the pins, and the empty table makes each later call answer false
        // at once.
        position_.clear();
        table_.clear();
        return false;
    }
    position_.set(&vm_, tuple);
    key = tuple_fields(tuple)->key;
    v = tuple_fields(tuple)->member;
    return true;
}

} // namespace qrl
