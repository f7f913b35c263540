// The built-in script classes `Object` and `Class`: their shared methods and their properties.
#include "script/vm/members.h"

#include "script/vm/builtins.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

namespace qrl {

// `this` printed through its type's print handler into a new String.
value print_into_string(VM& vm, value self, int mode) {
    string_stream out;
    // A value without a type record has no print handler and takes the default printer.
    const type_record* t = class_of(self);
    if (t)
        t->print(vm, self, out, mode);
    else
        static_cast<void>(
            default_print(vm, self, out, mode)); // the text as far as it could be printed
    return out.to_value(vm);
}

value print_this_for_display(VM& vm) {
    value self;
    vm.parse_arguments("V*", &self);
    // Mode 1 is the only difference from toString, which prints with mode 0.
    return print_into_string(vm, self, 1);
}

namespace {

bool is_true_symbol(value v) {
    return v == true_value;
}

value construct(VM& vm) {
    // Two slots come before the script's arguments, so a count above 2 means that at least one was
    // given.
    if (vm.arguments.count > 2) vm.raise_too_many_arguments();
    value self = vm.argument(1);
    if (!is_object_based(self)) vm.raise_wrong_type(self);
    return self;
}

value to_string(VM& vm) {
    value self;
    vm.parse_arguments("V*", &self);
    return print_into_string(vm, self, 0);
}

value value_of(VM& vm) {
    value self;
    vm.parse_arguments("V*", &self);
    return self;
}

value clone(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &object_type);
    return vm.clone_object(self);
}

value exists(VM& vm) {
    value self, key;
    bool deep = false;
    // The pointers must follow the format's order: self and its required type, the key, then the
    // optional flag, which stays false when omitted.
    vm.parse_arguments("V=*V|B", &self, &object_type, &key, &deep);
    value current = self;
    // The limit ends the walk even if the class links form a loop; the answer is then false.
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        // Absence shows as a null reference, so a member is not judged by comparing its value with
        // undefined.
        if (!is_null_reference(vm.find_property(current, key))) return true_value;
        if (!deep) break;
        current = object_fields(current)->class_value;
        // Without this test the next turn would look for members in a class value that is no
        // object, such as undefined.
        if (!is_object_based(current)) break;
    }
    return false_value;
}

value remove(VM& vm) {
    value self, key;
    vm.parse_arguments("V=*V", &self, &object_type, &key);
    // The outcome is not reported: the script gets undefined whether or not the key was there.
    vm.delete_property(self, key);
    return undefined_value;
}

// (function) or (function, argument ..., array): `this` of the call is this object.
value call(VM& vm) {
    // With (function, a, b, [c, d]) given is 4: the function is in slot 3, the Array in slot 2 + 4
    // = 6, and between is 2, for slots 4 and 5. The call then receives a, b, c, d, so count is 4.
    int given = vm.arguments.count - 2;
    if (given < 1) vm.raise_bad_argument_count();
    value self = vm.argument(1);
    if (!is_object_like(self)) vm.raise_wrong_type(self);
    value function = vm.argument(3);
    if (given == 1) {
        if (!is_callable(function)) vm.raise_wrong_type(function);
        return vm.call_with_array(nullptr, self, function, 0);
    }
    value list = vm.argument(2 + given);
    if (!is_array(list)) vm.raise_wrong_type(list);
    int between = given - 2;
    // Summed in 64 bits so that a very long Array cannot overflow the count before it is checked.
    int64_t count = int64_t(between) + vm.array_length(list);
    // Checked before copying, which bounds the temporary array and makes the later cast of count
    // to int lossless.
    if (count + 3 > int64_t(value_stack_bytes / sizeof(value)))
        vm.raise_error(qrl_error::stack_overflow);
    // Nothing allocates until call_with_array has pushed the values on the stack.
    tool::array<value> values;
    for (int i = 0; i < between; ++i)
        values.push(vm.argument(4 + i));
    values.append(vm.array_elements(list), vm.array_length(list));
    return vm.call_with_array(values.begin(), self, function, int(count));
}

value show(VM& vm) {
    value self;
    value stream_value = undefined_value;
    vm.parse_arguments("V=*|V", &self, &object_type, &stream_value);
    temporary_root root(vm, self);
    stream* out = vm.std_output;
    if (stream_value != undefined_value) {
        // The stream_type test comes first because class_of can give null too, and two nulls would
        // compare equal.
        if (!vm.stream_type || !is_heap_reference(stream_value) ||
            class_of(stream_value) != vm.stream_type)
            vm.raise_expected_type(stream_value, "Stream");
        // The cast relies on the type check above; the native pointer itself carries no type.
        out =
            static_cast<stream*>(object_of<native_instance_layout>(stream_value)->native_pointer());
    }
    // With no stream to write to, the call does nothing and still returns the object.
    if (!out) return self;
    // The listing ends at the first write the stream refuses.
    if (!out->print_string("Class: ") ||
        !vm.print_value_repr(*out, object_fields(self)->class_value) || !out->put('\n'))
        return self;
    if (object_fields(self)->property_count > 0) {
        if (!out->print_string("Properties:\n")) return self;
        object_iterator members(vm, self);
        value key, v;
        while (members.next(key, v)) {
            if (!out->print_string("  ") || !vm.print_value_repr(*out, key) ||
                !out->print_string(": ") || !vm.print_value_repr(*out, v) || !out->put('\n'))
                return self;
        }
    }
    return self;
}

// Reads the object's fields without a check, so callers must first know that the value is an
// object.
bool is_persistent(value v) {
    return !is_null_reference(object_fields(v)->link.storage);
}

value store(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &object_type);
    if (!is_persistent(self)) return false_value;
    // The hook runs only for an object marked as modified. The true below therefore means that the
    // object is linked to a storage, not that something was written.
    if ((object_fields(self)->link.state & storage_state_modified) && vm.persistent_hooks.store)
        vm.persistent_hooks.store(vm, self);
    return true_value;
}

value restore(VM& vm) {
    value self;
    vm.parse_arguments("V=*", &self, &object_type);
    if (!is_persistent(self)) return false_value;
    vm.raise_error(qrl_error::message, "'restore' method is not implemented yet");
}

value eval(VM& vm) {
    value self, source, namespace_value = undefined_value;
    vm.parse_arguments("V*V|V", &self, &source, &namespace_value);
    // Passing undefined explicitly has the same effect as leaving the namespace out.
    if (namespace_value == undefined_value)
        namespace_value = vm.current_namespace_scope().namespace_value;
    return vm.evaluate(source, self, namespace_value);
}

value property_at(VM& vm) {
    value self, key;
    vm.parse_arguments("V*V", &self, &key);
    // A failed lookup and a member found to be nothing both end as undefined, so scripts must use
    // exists to tell a missing member from an undefined one.
    value out = nothing_value;
    if (!vm.get_property(self, key, &out)) return undefined_value;
    return nothing_to_undefined(out);
}

// The flag tests take their deep argument only as the symbol `true`.
value is_frozen(VM& vm) {
    value self = vm.argument(1);
    // The four flag methods read their slots directly and raise no error for a wrong receiver: the
    // tests answer undefined, and freeze and seal return the value unchanged.
    if (!is_object_like(self)) return undefined_value;
    uint32_t flags = object_fields(self)->flags;
    // Both bits must be set, so an object frozen without the deep argument answers false here and
    // true to the plain test.
    if (is_true_symbol(vm.argument(3)))
        return make_boolean((flags & (object_strict | object_frozen)) ==
                            (object_strict | object_frozen));
    return make_boolean(flags & object_frozen);
}

value freeze(VM& vm) {
    value self = vm.argument(1);
    if (!is_object_like(self)) return self;
    // Freezing also seals, so isSealed is true afterwards. The strict bit is shared with seal:
    // after seal(true) and then freeze(), isFrozen(true) answers true.
    object_fields(self)->flags |= object_sealed | object_frozen;
    if (is_true_symbol(vm.argument(3))) object_fields(self)->flags |= object_strict;
    return self;
}

value is_sealed(VM& vm) {
    value self = vm.argument(1);
    if (!is_object_like(self)) return undefined_value;
    uint32_t flags = object_fields(self)->flags;
    if (is_true_symbol(vm.argument(3)))
        return make_boolean((flags & (object_sealed | object_strict)) ==
                            (object_sealed | object_strict));
    return make_boolean(flags & object_sealed);
}

value seal(VM& vm) {
    value self = vm.argument(1);
    if (!is_object_like(self)) return self;
    // Leaves the frozen bit as it was: a sealed object is not thereby frozen.
    object_fields(self)->flags |= object_sealed;
    if (is_true_symbol(vm.argument(3))) object_fields(self)->flags |= object_strict;
    return self;
}

native_method methods[] = {
    {"this", construct},
    {"toLocaleString", print_this_for_display},
    {"toString", to_string},
    {"valueOf", value_of},
    {"clone", clone},
    {"exists", exists},
    {"remove", remove},
    {"call", call},
    {"show", show},
    {"store", store},
    {"restore", restore},
    {"eval", eval},
    {"propertyAt", property_at},
    {"isFrozen", is_frozen},
    {"freeze", freeze},
    {"isSealed", is_sealed},
    {"seal", seal},
    {},
};

// Properties.

value length_getter(VM&, value self) {
    if (!is_object_like(self) && !is_native_class_instance(self)) return make_integer(0);
    // This is the count kept in the object, not a walk over its table. The object made by
    // membersOf starts at 0 although it shares a table that may hold members.
    return make_integer(object_fields(self)->property_count);
}

value object_class_name(value self) {
    if (!is_object_like(self) && !is_native_class_instance(self)) return undefined_value;
    value class_value = object_fields(self)->class_value;
    // A class link that is not a Class is returned itself, so the result can be an object or
    // undefined instead of a name.
    return is_class(class_value) ? class_fields(class_value)->name : class_value;
}

value class_name_getter(VM&, value self) {
    return object_class_name(self);
}

value persistent_getter(VM& vm, value self) {
    bool linked = false;
    // The kind is settled first because objects and Arrays keep their storage link in different
    // layouts. An index has no link to test and counts as persistent by its type alone.
    if (is_object_based(self))
        linked = is_persistent(self);
    else if (is_array(self))
        linked = !is_null_reference(object_of<array_layout>(self)->link.storage);
    else if (vm.index_type && class_of(self) == vm.index_type)
        linked = true;
    return make_boolean(linked);
}

value class_class_name_getter(VM&, value self) {
    // A Class answers with its own name, anything else with the name of its class.
    return is_class(self) ? class_fields(self)->name : object_class_name(self);
}

// A Class without a name takes a String as its name; every other write is ignored.
void class_class_name_setter(VM&, value self, value v) {
    if (is_class(self) && class_fields(self)->name == undefined_value && is_string(v))
        class_fields(self)->name = v;
}

native_property object_properties[] = {
    {"length", length_getter},
    {"className", class_name_getter},
    {"persistent", persistent_getter},
    {},
};

native_property class_properties[] = {
    {"length", length_getter},
    {"className", class_class_name_getter, class_class_name_setter},
    {},
};

} // namespace

// The creation function below attaches only the properties; whoever installs the methods takes the
// table from here. It comes without a length, and its last row is empty.
native_method* object_class_methods() {
    return methods;
}

void create_object_and_class(VM& vm) {
    // create_math_object and crackUrl take their class from this slot, so it must be filled before
    // either runs.
    vm.builtin_classes[int(builtin_class::Object)] =
        vm.define_script_class("Object", object_properties);
    vm.builtin_classes[int(builtin_class::Class)] =
        vm.define_script_class("Class", class_properties);
}

} // namespace qrl
