// Code objects, and functions and accessors as values: their member lookup (the `Function`
// class first, then their own table), enumeration through a Function, the printing of
// functions, accessors, native rows and code objects, and the classes `Function` and `Property`.
#include "core/tool_utf.h"
#include "script/compiler/compiler.h"
#include "script/vm/builtins.h"
#include "script/vm/handlers.h"
#include "script/vm/members.h"
#include "script/vm/opcodes.h"
#include "script/vm/stream.h"
#include "script/vm/symbols.h"

#include <cstring>
#include <mutex>

namespace qrl {

namespace {

// Gives functions, properties and code objects their script-visible behaviour. The state they
// share is the code object, a vector whose first five slots hold the bytecode, a second value, the
// source name, the parameter names and the code's name; new_compiled_code lays it out,
// function_construct fills in the last two, and the getters and printers read them back. Member
// access asks the `Function` class before the function's own table. create_function_and_property
// registers both classes and must complete the shared method table before it adds the methods.
value function_class(VM& vm) {
    return vm.builtin_classes[int(builtin_class::Function)];
}

// The code object's slot, `undefined` when it has none.
value code_slot(value function, uint32_t slot) {
    // Both the type and the slot count are checked, so callers may ask for a slot without knowing
    // whether the function has compiled code.
    value code = object_of<function_layout>(function)->code;
    if (!is_heap_reference(code) || type_of_object(code) != &compiled_code_type)
        return undefined_value;
    const vector_layout* c = object_of<vector_layout>(code);
    return slot < c->count ? c->values()[slot] : undefined_value;
}

// The bytecode header {kind, required, optional} of a function, or null.
const unsigned char* header_of(value function) {
    value bytecode = code_slot(function, 0);
    if (!is_heap_reference(bytecode) || type_of_object(bytecode) != &bytes_type) return nullptr;
    const bytes_layout* b = object_of<bytes_layout>(bytecode);
    // The pointer leads into the heap object itself, so it should be read at once and not kept
    // across an allocation. Bytecode shorter than a header gives null, which the getters turn into
    // `undefined`.
    return b->length >= bytecode_header_size ? b->data() : nullptr;
}

// Both `undefined` and the nothing value mean "no name"; the printers then fall back to
// default_print.
bool has_code_name(value name) {
    return name != undefined_value && name != nothing_value;
}

bool print_name_text(VM& vm, stream& out, value name) {
    if (is_symbol(name)) return out.print_string(symbol_name(symbol_id(name)));
    return vm.print_value_repr(out, name);
}

// `Function` methods.

// (parameter name ..., body): the body compiled as an anonymous function of the current
// namespace whose parameters have the names given; the body text is the code's name.
value function_construct(VM& vm) {
    // The count includes two leading entries that the script did not write, so script arguments
    // sit at indexes 3 to 2 + given. For ("a", "b", body) given is 3: the names are at 3 and 4 and
    // the body at 5.
    int given = vm.arguments.count - 2;
    if (given < 1) vm.raise_bad_argument_count();
    // All arguments are checked before the first conversion, so a wrong type raises before
    // anything is compiled.
    for (int i = 0; i < given; ++i)
        if (!is_string(vm.argument(3 + i))) vm.raise_wrong_type(vm.argument(3 + i));
    tool::array<tool::string> names;
    for (int i = 0; i + 1 < given; ++i)
        names.push(tool::to_utf8(value_to_ustring(vm.argument(3 + i))));
    tool::ustring body = value_to_ustring(vm.argument(2 + given));
    string_i_stream input(body.c_str(), uint32_t(body.length()), tool::ustring());
    value function = compiler_of(vm).compile_module(input, names);
    if (function == value{}) return null_value;
    // The function and the parameter array are rooted because the allocations that follow could
    // start a collection while only these locals refer to them.
    temporary_root function_root(vm, function);
    value parameters = vm.new_array(int32_t(names.size()));
    temporary_root parameters_root(vm, parameters);
    for (int i = 0; i < names.size(); ++i)
        vm.array_set(parameters, i, symbol_value_from_cstr(names[i].c_str()));
    value name = vm.new_string_from_ustring(body);
    // The raw layout pointers are taken only after the last allocation, the name string. An
    // allocation placed below this line could leave them, and the unrooted name, stale.
    function_layout* f = object_of<function_layout>(function);
    f->this_value = vm.current_namespace_scope().namespace_value;
    value* slots = object_of<vector_layout>(f->code)->values();
    // Slot 3 is what `arguments` reads and slot 4 what `fullName` reads. The name is a string here
    // and not a symbol, a difference that name_getter and the printers act on.
    slots[3] = parameters;
    slots[4] = name;
    return function;
}

bool is_function_or_native(value v) {
    return is_function(v) || is_native_method(v);
}

// (this value, argument ..., array): the function of the call runs with this value.
value function_apply(VM& vm) {
    // Index 1 is the function that `apply` was called on, and index 3 is the first argument the
    // script wrote.
    value function = vm.argument(1);
    if (!is_function_or_native(function)) vm.raise_wrong_type(function);
    int given = vm.arguments.count - 2;
    if (given < 1) vm.raise_bad_argument_count();
    value self = vm.argument(3);
    if (self == undefined_value || self == null_value)
        self = vm.current_namespace_scope().namespace_value;
    tool::array<value> values;
    // The last argument must be an array, and those between it and the this value go in front of
    // its elements. In f.apply(self, 1, 2, [3, 4]) given is 4, the list is at index 6, and f
    // receives 1, 2, 3, 4. With the this value alone, f is called without arguments.
    if (given > 1) {
        value list = vm.argument(2 + given);
        if (!is_array(list)) vm.raise_wrong_type(list);
        for (int i = 4; i < 2 + given; ++i)
            values.push(vm.argument(i));
        values.append(vm.array_elements(list), vm.array_length(list));
    }
    // The array can have any length, so a list that could not fit the value stack raises a script
    // error here, before the call. The sum is done in 64 bits so that it cannot overflow.
    if (int64_t(values.size()) + 4 > int64_t(value_stack_bytes / sizeof(value)))
        vm.raise_error(qrl_error::stack_overflow);
    // Nothing allocates until call_with_array has the values on the stack.
    return vm.call_with_array(values.begin(), self, function, values.size());
}

// (this value, argument ...).
value function_call(VM& vm) {
    value function = vm.argument(1);
    if (!is_function_or_native(function)) vm.raise_wrong_type(function);
    int given = vm.arguments.count - 2;
    if (given < 1) vm.raise_bad_argument_count();
    value self = vm.argument(3);
    // Unlike `apply`, this method does not replace `undefined` or null by the current namespace;
    // the value must itself be object-like.
    if (!is_object_like(self)) vm.raise_wrong_type(self);
    tool::array<value> values;
    // Every argument after the this value is passed on as it is, with no array unpacked:
    // f.call(self, 1, [2]) passes 1 and the array.
    for (int i = 4; i < 3 + given; ++i)
        values.push(vm.argument(i));
    return vm.call_with_array(values.begin(), self, function, values.size());
}

value function_exists(VM& vm) {
    value self, key;
    bool deep = false;
    vm.parse_arguments("V=*V|B", &self, &function_type, &key, &deep);
    value current = self;
    // Without the flag only the function itself is searched. With it the walk follows the class
    // links, and the limit ends it with false even if the chain should loop.
    for (int depth = 0; depth < class_chain_limit; ++depth) {
        if (!is_null_reference(vm.find_property(current, key))) return true_value;
        if (!deep) break;
        current = object_fields(current)->class_value;
        if (!is_object_like(current)) break;
    }
    return false_value;
}

value function_remove(VM& vm) {
    value self, key;
    vm.parse_arguments("V=*V", &self, &function_type, &key);
    // The answer is `undefined` in any case, so a script learns nothing here about whether the key
    // existed.
    vm.delete_property(self, key);
    return undefined_value;
}

// The rows that `Function` shares with `Object` are filled from Object's table once.
native_method function_methods[] = {
    {"this", function_construct},
    {"apply", function_apply},
    {"call", function_call},
    {"exists", function_exists},
    {"propertyAt", nullptr},
    {"remove", function_remove},
    {"isFrozen", nullptr},
    {"freeze", nullptr},
    {"isSealed", nullptr},
    {"seal", nullptr},
    {},
};

void share_object_methods() {
    static std::once_flag once;
    // The table is static and so shared by every VM in the process. call_once lets one caller fill
    // it while others wait until it is complete.
    std::call_once(once, [] {
        for (native_method* row = function_methods; row->name; ++row) {
            // Only rows with a null function are filled, by name, so Function's own versions stay.
            // A new shared row needs the exact name used in Object's table.
            if (row->function) continue;
            for (const native_method* m = object_class_methods(); m->name; ++m)
                if (std::strcmp(m->name, row->name) == 0) row->function = m->function;
        }
    });
}

// `Function` properties: `undefined` on values that are not Function-based.

value name_getter(VM&, value self) {
    if (!is_function(self)) return undefined_value;
    value name = code_slot(self, 4);
    if (!has_code_name(name)) return undefined_value;
    // A name that is not a symbol, such as the body text stored by function_construct, is not
    // shown here; `fullName` returns it.
    if (!is_symbol(name)) return symbol_value_from_cstr("");
    const char* text = symbol_name(symbol_id(name));
    const char* dot = text ? std::strrchr(text, '.') : nullptr;
    // Only the part after the last dot is returned: "a.b.run" gives "run", and a name without a
    // dot comes back unchanged.
    return dot ? symbol_value_from_cstr(dot + 1) : name;
}

value full_name_getter(VM&, value self) {
    return is_function(self) ? code_slot(self, 4) : undefined_value;
}

value length_getter(VM&, value self) {
    const unsigned char* h = is_function(self) ? header_of(self) : nullptr;
    // The required count in the header is two higher than what scripts see, matching the two
    // leading entries of a call. Header counts of 4 required and 1 optional give 4 - 2 + 1 = 3.
    return h ? make_integer(int32_t(h[1]) - 2 + int32_t(h[2])) : undefined_value;
}

value optionals_getter(VM&, value self) {
    const unsigned char* h = is_function(self) ? header_of(self) : nullptr;
    return h ? make_integer(h[2]) : undefined_value;
}

value variable_getter(VM&, value self) {
    const unsigned char* h = is_function(self) ? header_of(self) : nullptr;
    return h ? make_boolean(h[0] == header_collecting_arguments) : undefined_value;
}

value arguments_getter(VM&, value self) {
    return is_function(self) ? code_slot(self, 3) : undefined_value;
}

native_property function_properties[] = {
    {"name", name_getter},
    {"fullName", full_name_getter},
    {"length", length_getter},
    {"optionals", optionals_getter},
    {"variable", variable_getter},
    {"arguments", arguments_getter},
    {},
};

native_property property_properties[] = {
    {"name", name_getter},
    {},
};

} // namespace

value VM::new_compiled_code(uint32_t count, value bytecode, value second, const char* source_name) {
    // Slots 0 to 4 must exist whatever count the caller gives, since function_construct writes
    // slots 3 and 4 without a check.
    if (count < 5) count = 5;
    // Both values are stored only after the symbol and the vector have been made, so they are
    // rooted across those steps.
    temporary_root bytecode_root(*this, bytecode);
    temporary_root second_root(*this, second);
    value source =
        source_name && *source_name ? symbol_value_from_cstr(source_name) : undefined_value;
    value code_object = new_vector(compiled_code_type, count);
    vector_layout* c = object_of<vector_layout>(code_object);
    // Slots that are not set below must read as `undefined`; for slot 4 that means the code has no
    // name.
    for (uint32_t i = 0; i < count; ++i)
        c->values()[i] = undefined_value;
    c->values()[0] = bytecode;
    c->values()[1] = second;
    c->values()[2] = source;
    return code_object;
}

// Member access of Functions and Properties: the `Function` class, then the own table and the
// class chain as for an Object.
bool function_get_property(VM& vm, value* object, value key, value* out) {
    // A member found through the class hides one with the same key in the function's own table.
    if (vm.get_property_with_fallback(object, function_class(vm), key, out)) return true;
    return object_get_property(vm, object, key, out);
}

bool function_set_property(VM& vm, value object, value key, value v) {
    // The order matches the lookup, so a key that the class accepts is not also written to the
    // function's own table.
    if (vm.set_property_with_fallback(object, function_class(vm), key, v)) return true;
    return object_set_property(vm, object, key, v);
}

// A Function enumerates by being called with the mode; it keeps its position itself.
value function_next_element(VM& vm, value*, value collection, int mode) {
    if (!is_heap_reference(collection) || type_of_object(collection) != &function_type)
        return nothing_value;
    value argument = make_integer(mode);
    // The result is handed back untouched, so the function itself decides what each step yields.
    return vm.call_with_array(&argument, vm.current_namespace_scope().namespace_value, collection,
                              1);
}

bool function_print(VM& vm, value v, stream& out, int mode) {
    value name = code_slot(v, 4);
    if (!has_code_name(name)) return default_print(vm, v, out, mode);
    // The chain stops at the first write that fails and answers false. A name that is not a symbol
    // is printed in its repr form, whereas properties and code objects use print_value.
    return out.print_string("[method ") && print_name_text(vm, out, name) && out.print_string("]");
}

bool property_print(VM& vm, value v, stream& out, int mode) {
    value name = code_slot(v, 4);
    if (!has_code_name(name)) return default_print(vm, v, out, mode);
    if (is_symbol(name))
        return out.print_string("[property ") && out.print_string(symbol_name(symbol_id(name))) &&
               out.print_string("]");
    return out.print_string("[property ") && vm.print_value(out, name) && out.print_string("]");
}

bool native_function_print(VM&, value v, stream& out, int) {
    // The name comes from the native row and not from a code object, and it may be null.
    const char* name = native_method_of(v)->name;
    return out.print_string("[native-method ") && out.print_string(name ? name : "") &&
           out.print_string("]");
}

bool native_property_print(VM&, value v, stream& out, int) {
    const char* name = native_property_of(v)->name;
    return out.print_string("[native-property ") && out.print_string(name ? name : "") &&
           out.print_string("]");
}

bool compiled_code_print(VM& vm, value v, stream& out, int mode) {
    const vector_layout* c = object_of<vector_layout>(v);
    // The value is the code object itself, so slot 4 is read directly; code_slot expects a
    // function and would go through its code field.
    value name = c->count > 4 ? c->values()[4] : undefined_value;
    if (!has_code_name(name)) return default_print(vm, v, out, mode);
    if (is_symbol(name))
        return out.print_string("[bytecode ") && out.print_string(symbol_name(symbol_id(name))) &&
               out.print_string("]");
    return out.print_string("[bytecode ") && vm.print_value(out, name) && out.print_string("]");
}

void create_function_and_property(VM& vm) {
    // This must precede add_methods below, or the shared rows would be added with null functions.
    share_object_methods();
    value global = vm.global_namespace();
    value function = vm.define_builtin_class(global, "Function", function_type);
    vm.builtin_classes[int(builtin_class::Function)] = function;
    vm.add_methods(function, function_methods);
    // The class is read again from the VM's table, and the global namespace is fetched again
    // below, because the locals are not rooted while members are being added.
    vm.add_properties(vm.builtin_classes[int(builtin_class::Function)], function_properties);
    value property = vm.define_builtin_class(vm.global_namespace(), "Property", property_type);
    vm.builtin_classes[int(builtin_class::Property)] = property;
    vm.add_properties(property, property_properties);
}

} // namespace qrl
