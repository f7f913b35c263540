// Functions as values: `apply` and `call` of the `Function` class, its read-only properties, the
// printed forms of functions and native rows, and the class objects of the built-in types.
#include "script/vm/opcodes.h"

#include "script_test_support.h"

namespace {

using namespace script_test;

class Functions : public ::testing::Test {
protected:
    std::unique_ptr<VM> machine = make_vm();
    // Initialized from `machine`, so it must stay declared after it.
    VM& vm = *machine;

    // The result is pinned because tests allocate further objects while they hold the function.
    // Without a name, slot 4 of the code object is undefined.
    pinned_value function(std::vector<uint8_t> bytes, value name = undefined_value) {
        value b = vm.new_bytes(bytes.data(), uint32_t(bytes.size()));
        value c = vm.new_compiled_code(5, b, undefined_value, "test");
        object_of<vector_layout>(c)->values()[4] = name;
        value global = vm.global_namespace();
        return pinned_value(&vm, new_function(vm, c, undefined_value, global, global));
    }

    // fn.method(values ...) as a method call from native code.
    value method(value object, const char* name, std::vector<value> values) {
        // An empty list passes a count of 0, which is how the tests reach the missing-argument
        // errors.
        return vm.call_method_varargs(object, sym(name), int(values.size()), values.data());
    }

    std::string printed(value v) {
        string_stream out;
        EXPECT_TRUE(vm.print_value(out, v));
        return tool::to_utf8(out.to_ustring()).c_str();
    }
};

// function(rest..) { return rest; } and function() { return this; }
const std::vector<uint8_t> rest_bytes = {50, 2, 0, 33, 0, 3, 30};
const std::vector<uint8_t> this_bytes = {49, 2, 0, 33, 0, 1, 30};

TEST_F(Functions, ApplySpreadsItsLastArgument) {
    pinned_value rest = function(rest_bytes);
    pinned_value object(&vm, vm.new_object(undefined_value));
    pinned_value list(&vm, vm.new_array(2));
    vm.array_set(list.get(), 0, make_integer(2));
    vm.array_set(list.get(), 1, make_integer(3));
    // The first argument becomes `this`, the 1 is passed as it is, and the array's 2 and 3 follow
    // it: the function sees 1, 2, 3.
    value all = method(rest.get(), "apply", {object.get(), make_integer(1), list.get()});
    ASSERT_TRUE(is_array(all));
    ASSERT_EQ(vm.array_length(all), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vm.array_get(all, i), make_integer(i + 1));
    // The last argument must be an Array.
    EXPECT_EQ(error_code_of([&] {
                  method(rest.get(), "apply", {object.get(), make_integer(1)});
              }),
              5);
    // With no arguments at all the count is at fault, error 4; a last argument of the wrong type
    // gives 5.
    EXPECT_EQ(error_code_of([&] { method(rest.get(), "apply", {}); }), 4);
}

TEST_F(Functions, ApplyWithNullRunsOnTheNamespaceButCallRefusesIt) {
    pinned_value self = function(this_bytes);
    // `this` may stand alone: the rule that the last argument is an Array applies only when
    // something follows it.
    EXPECT_EQ(method(self.get(), "apply", {null_value}), vm.global_namespace());
    EXPECT_EQ(error_code_of([&] { method(self.get(), "call", {null_value}); }), 5);
    EXPECT_EQ(error_code_of([&] { method(self.get(), "call", {}); }), 4);
    pinned_value object(&vm, vm.new_object(undefined_value));
    EXPECT_EQ(method(self.get(), "call", {object.get()}), object.get());
    pinned_value rest = function(rest_bytes);
    // The object is taken as `this` and isn't counted, so the rest array holds just the 4 and the
    // 5.
    value passed = method(rest.get(), "call", {object.get(), make_integer(4), make_integer(5)});
    ASSERT_TRUE(is_array(passed));
    EXPECT_EQ(vm.array_length(passed), 2);
}

TEST_F(Functions, PropertiesReadTheCodeObject) {
    // function f(a, b = 2) with the full name "ns.f"
    pinned_value f = function(
        {49, 3, 1, 53, 4, 1, 14, 0, 25, 5, 0, 34, 0, 4, 33, 0, 3, 6, 33, 0, 4, 8, 30, 64, 30},
        sym("ns.f"));
    // The short name is the part after the dot, and it comes back as a symbol, as does the full
    // name.
    EXPECT_EQ(get(vm, f.get(), sym("name")), sym("f"));
    EXPECT_EQ(get(vm, f.get(), sym("fullName")), sym("ns.f"));
    // Optional parameters are included: a and b make 2, of which `optionals` counts the one with a
    // default.
    EXPECT_EQ(get(vm, f.get(), sym("length")), make_integer(2));
    EXPECT_EQ(get(vm, f.get(), sym("optionals")), make_integer(1));
    EXPECT_EQ(get(vm, f.get(), sym("variable")), false_value);
    pinned_value rest = function(rest_bytes);
    EXPECT_EQ(get(vm, rest.get(), sym("variable")), true_value);
    // A function without a name answers undefined here, not an empty string.
    EXPECT_EQ(get(vm, rest.get(), sym("name")), undefined_value);
    // Functions carry members of their own, after the class's.
    EXPECT_TRUE(set(vm, f.get(), sym("tag"), make_integer(7)));
    EXPECT_EQ(get(vm, f.get(), sym("tag")), make_integer(7));
    // Accepting new members doesn't open the class's own properties: writing one raises 16 instead
    // of hiding it behind a member.
    EXPECT_EQ(error_code_of([&] { set(vm, f.get(), sym("length"), make_integer(1)); }), 16);
}

TEST_F(Functions, PrintedForms) {
    pinned_value named = function(this_bytes, sym("show"));
    pinned_value anonymous = function(this_bytes);
    EXPECT_EQ(printed(named.get()), "[method show]");
    // Without a name the general object form is used, not "[method ]".
    EXPECT_EQ(printed(anonymous.get()), "[object Function]");
    // The code object prints apart from the function that holds it, though both show the same
    // name.
    EXPECT_EQ(printed(object_of<function_layout>(named.get())->code), "[bytecode show]");
    // Reading the method without calling it gives the native row itself, a value that can be
    // printed.
    value apply = get(vm, named.get(), sym("apply"));
    EXPECT_EQ(printed(apply), "[native-method apply]");
}

TEST_F(Functions, BuiltInClassObjects) {
    EXPECT_EQ(printed(get(vm, vm.global_namespace(), sym("Integer"))), "[type Integer]");
    EXPECT_EQ(printed(get(vm, vm.global_namespace(), sym("Type"))), "[type Type]");
    value string_class = get(vm, vm.global_namespace(), sym("String"));
    // The class object is passed to its own type's new_instance. String makes an empty string this
    // way, while Integer below raises 19.
    value empty = class_of(string_class)->new_instance(vm, string_class);
    ASSERT_TRUE(is_string(empty));
    EXPECT_EQ(text_of(empty), "");
    value integer_class = get(vm, vm.global_namespace(), sym("Integer"));
    EXPECT_EQ(error_code_of([&] { class_of(integer_class)->new_instance(vm, integer_class); }), 19);
    // The built-in class names in the global namespace can't be reassigned; this gives the same
    // code, 16, as writing a read-only property.
    EXPECT_EQ(error_code_of([&] { set(vm, vm.global_namespace(), sym("Array"), make_integer(1)); }),
              16);
}

} // namespace
