// Variables: the scope rules of reading (this-chain, then the namespace scopes), assignment and
// declaration, definition and constants, deletion, dotted paths; the Symbol and Error classes.
#include "script_test_support.h"

using namespace script_test;

namespace {

// Exercises a VM's variables from C++, with googletest building a fresh fixture, and so a fresh
// VM, for each test. The fixture's helpers reduce each operation to one comparable result: the
// value read, or the code of the error raised. Tests build the lookup chain with guards that push
// a namespace or replace the VM's this value until the block ends, so the same name can be tried
// from different places. Where the result alone does not show which object was changed, a test
// looks into the heap layouts directly.
class Variables : public ::testing::Test {
protected:
    std::unique_ptr<VM> vm = make_vm();

    // Folds a failed lookup into nothing_value, whatever get_variable left in out. Assigning
    // nothing stores undefined, so a variable set that way still differs from a missing one.
    value read(value name) {
        value out = nothing_value;
        return vm->get_variable(name, &out) ? out : nothing_value;
    }
    // Gives -1 when set_variable raises nothing, otherwise the code of the error.
    int assign(value name, value v) {
        return error_code_of([&] { vm->set_variable(variable_mode::assign, name, v); });
    }
    int declare(value name, value v) {
        return error_code_of([&] { vm->set_variable(variable_mode::declare, name, v); });
    }
};

// Makes `this` a value for its scope.
class this_scope {
public:
    // Keeps the previous this value and puts it back on destruction, so guards may nest but must
    // end in reverse order. The VM is held by reference and has to outlive the guard.
    this_scope(VM& vm, value self) : vm_(vm), saved_(vm.this_value) { vm_.this_value = self; }
    ~this_scope() { vm_.this_value = saved_; }

private:
    VM& vm_;
    value saved_;
};

TEST_F(Variables, AssignmentNeedsADeclaration) {
    // A failed assignment must not create the variable as a side effect; the read below still
    // finds nothing.
    EXPECT_EQ(assign(sym("x"), make_integer(1)), 7);
    EXPECT_EQ(error_message(*vm), "Variable not found - x");
    EXPECT_EQ(read(sym("x")), nothing_value);
    EXPECT_EQ(declare(sym("x"), make_integer(1)), -1);
    EXPECT_EQ(read(sym("x")), make_integer(1));
    EXPECT_EQ(assign(sym("x"), nothing_value), -1); // nothing is stored as undefined
    EXPECT_EQ(read(sym("x")), undefined_value);
    // A built-in class is a read-only member of the global namespace.
    EXPECT_EQ(assign(sym("Symbol"), make_integer(1)), 16);
    EXPECT_EQ(error_message(*vm), "Attempt to set a read-only property Symbol");
}

TEST_F(Variables, AnOuterScopeIsReadButNotAssigned) {
    vm->set_variable(variable_mode::declare, sym("outer"), make_integer(1));
    pinned_value inner(vm.get(), vm->new_namespace(sym("Inner"), undefined_value));
    // Inner is the top scope from here to the end of the test. The guard is declared after the
    // pinned namespace, so it is destroyed first.
    namespace_scope scope(*vm, inner.get());
    EXPECT_EQ(read(sym("outer")), make_integer(1));
    // The name was readable a line earlier, yet assignment fails with the same code as for a name
    // that exists nowhere.
    EXPECT_EQ(assign(sym("outer"), make_integer(2)), 7);
    EXPECT_EQ(declare(sym("outer"), make_integer(3)), -1); // a new variable of the inner scope
    EXPECT_EQ(read(sym("outer")), make_integer(3));
    EXPECT_EQ(object_of<object_layout>(inner.get())->property_count, 1);
    // find_property answers the property's tuple, not its value. Reading the member from the
    // global tuple bypasses scope lookup and shows that the declaration shadowed the outer
    // variable, which is still 1, instead of overwriting it with 3.
    value global_tuple = vm->find_property(vm->global_namespace(), sym("outer"));
    EXPECT_EQ(object_of<property_tuple_layout>(global_tuple)->member, make_integer(1));
}

TEST_F(Variables, AnInstanceReadsItsClassNamespaceButAssignsThroughItsBases) {
    pinned_value ns(vm.get(), vm->new_namespace(sym("N"), undefined_value));
    set(*vm, ns.get(), sym("setting"), make_integer(1));
    // Declared outside the block so that the class outlives the scope it is made in. The class
    // records the namespace on top at its creation as its enclosing one.
    pinned_value cls;
    {
        namespace_scope in_ns(*vm, ns.get()); // the class is made inside N
        cls.set(vm.get(), vm->new_class(sym("C"), undefined_value));
    }
    EXPECT_EQ(object_of<class_layout>(cls.get())->enclosing, ns.get());
    pinned_value instance(vm.get(), vm->new_object(cls.get()));
    {
        this_scope self(*vm, instance.get());
        // The read goes from the instance to its class C and on to the enclosing N. The assignment
        // after it does not take that last step, because N encloses C but is not a base of it, so
        // it ends in error 7.
        EXPECT_EQ(read(sym("setting")), make_integer(1));
        EXPECT_EQ(assign(sym("setting"), make_integer(2)), 7);
    }
    {
        // When N is also the top scope's namespace, the assignment reaches it there.
        namespace_scope in_ns(*vm, ns.get());
        this_scope self(*vm, instance.get());
        EXPECT_EQ(assign(sym("setting"), make_integer(2)), -1);
        EXPECT_EQ(read(sym("setting")), make_integer(2));
    }
}

TEST_F(Variables, AccessorsRunOnTheThisChainButNotInTheScopes) {
    stand_in_interpreter interpreter;
    value seen_this = undefined_value;
    pinned_value accessor(
        vm.get(), interpreter.property(*vm, [&](VM&, value self, const std::vector<value>&) {
            // Records the object the accessor ran on. The constant 10 answered next tells a run
            // accessor from the Property value itself.
            seen_this = self;
            return make_integer(10);
        }));
    pinned_value ns(vm.get(), vm->new_namespace(sym("N"), undefined_value));
    set(*vm, ns.get(), sym("p"), accessor.get());
    // Found in a scope's table that is not on the this-chain: the Property itself.
    pinned_value other(vm.get(), vm->new_namespace(sym("Other"), undefined_value));
    {
        namespace_scope outer(*vm, ns.get());
        namespace_scope top(*vm, other.get());
        EXPECT_EQ(read(sym("p")), accessor.get());
    }
    // On the this-chain: it runs with the object that owns it.
    {
        // No this_scope is used here: being the top scope's namespace is enough to put N on the
        // this-chain.
        namespace_scope in_ns(*vm, ns.get());
        EXPECT_EQ(read(sym("p")), make_integer(10));
        EXPECT_EQ(seen_this, ns.get());
    }
}

TEST_F(Variables, DefinitionsAndConstants) {
    vm->define_variable(sym("d"), make_integer(1));
    // Defining is strict about duplicates: the second definition of d raises an error even though
    // the first one was an ordinary variable and not a constant.
    EXPECT_EQ(error_code_of([&] { vm->define_variable(sym("d"), make_integer(2)); }), 30);
    EXPECT_EQ(error_message(*vm), "const, var or method d already defined");
    vm->define_constant(sym("k"), make_integer(5));
    EXPECT_EQ(assign(sym("k"), make_integer(6)), 16);
    // An integer is not accepted as a name.
    EXPECT_EQ(error_code_of([&] { vm->define_constant(make_integer(1), make_integer(1)); }), 14);

    pinned_value frozen(vm.get(), vm->new_namespace(sym("F"), undefined_value));
    // The flag is set directly in the layout, so no script call is needed to freeze the namespace.
    // Defining and declaring then both refuse to add z, with the same code.
    object_of<object_layout>(frozen.get())->flags |= object_frozen;
    namespace_scope scope(*vm, frozen.get());
    EXPECT_EQ(error_code_of([&] { vm->define_variable(sym("z"), make_integer(1)); }), 38);
    EXPECT_EQ(declare(sym("z"), make_integer(1)), 38);
}

TEST_F(Variables, ACatchAllIsDefinedUnderUndefined) {
    stand_in_interpreter interpreter;
    pinned_value cls(vm.get(), vm->new_class(sym("C"), undefined_value));
    pinned_value catch_all(vm.get(),
                           interpreter.property(*vm, [](VM&, value, const std::vector<value>&) {
                               return nothing_value;
                           }));
    namespace_scope scope(*vm, cls.get());
    // With undefined as the name, the value goes to the class's catch_all slot and not into its
    // property table, so the property count stays 0.
    vm->define_variable(undefined_value, catch_all.get());
    EXPECT_EQ(object_of<class_layout>(cls.get())->catch_all, catch_all.get());
    EXPECT_EQ(object_of<object_layout>(cls.get())->property_count, 0);
}

TEST_F(Variables, DeletionAlongTheChain) {
    pinned_value cls(vm.get(), vm->new_class(sym("C"), undefined_value));
    set(*vm, cls.get(), sym("shared"), make_integer(1));
    pinned_value instance(vm.get(), vm->new_object(cls.get()));
    this_scope self(*vm, instance.get());
    // The instance has no member of this name itself; deletion goes on to its class and removes
    // the property there.
    EXPECT_TRUE(vm->delete_variable(sym("shared")));
    EXPECT_TRUE(is_null_reference(vm->find_property(cls.get(), sym("shared"))));
    // Deleting a name that exists nowhere counts as success.
    EXPECT_TRUE(vm->delete_variable(sym("never")));
    set(*vm, cls.get(), sym("kept"), make_integer(1));
    // The property is stored before the class is sealed, so the error comes from the seal; a
    // merely missing name would have answered true.
    object_of<object_layout>(cls.get())->flags |= object_sealed;
    EXPECT_EQ(error_code_of([&] { vm->delete_variable(sym("kept")); }), 37);
}

TEST_F(Variables, DottedPaths) {
    pinned_value a(vm.get(), vm->new_object(undefined_value));
    pinned_value b(vm.get(), vm->new_object(undefined_value));
    set(*vm, b.get(), sym("c"), make_integer(5));
    set(*vm, a.get(), sym("b"), b.get());
    vm->set_variable(variable_mode::declare, sym("a"), a.get());
    EXPECT_EQ(vm->lookup_path("a.b.c"), make_integer(5));
    EXPECT_EQ(vm->lookup_path("a.b"), b.get());
    // A missing step in the middle ends the walk with undefined and raises no error.
    EXPECT_EQ(vm->lookup_path("a.x.c"), undefined_value);
    EXPECT_EQ(vm->lookup_path("nowhere"), undefined_value);
    EXPECT_EQ(vm->lookup_path_from("b.c", a.get()), make_integer(5));
    // An integer as the starting point has no member c, which also gives undefined.
    EXPECT_EQ(vm->lookup_path_from("c", make_integer(3)), undefined_value);
    EXPECT_EQ(vm->lookup_path(nullptr), undefined_value);
}

TEST_F(Variables, SymbolsAnswerMembersFromTheirClass) {
    value to_string = get(*vm, sym("abc"), make_symbol(sym_toString));
    ASSERT_TRUE(is_native_method(to_string));
    EXPECT_EQ(text_of(call(*vm, to_string, sym("abc"))), "abc");
    // The name is five bytes of UTF-8, two for each accented letter and one for the t, and must
    // come back as three UTF-16 units.
    value to_html = get(*vm, sym("\xc3\xa9t\xc3\xa9"), sym("toHtmlString"));
    value text = call(*vm, to_html, sym("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(value_to_ustring(text), tool::ustring(u"\u00e9t\u00e9"));
    EXPECT_EQ(get(*vm, sym("abc"), sym("length")), nothing_value);
    EXPECT_FALSE(set(*vm, sym("abc"), sym("x"), make_integer(1))); // refused, nothing stored
    // The method checks the value it is called on, so one fetched through a symbol cannot be
    // applied to an integer.
    EXPECT_EQ(error_code_of([&] { call(*vm, to_string, make_integer(1)); }), 6);
}

TEST_F(Variables, TheErrorClass) {
    // A reference to the VM's slot and not a copy, so each use reads what the slot holds at that
    // moment.
    value& error_class = vm->builtin_classes[int(builtin_class::Error)];
    EXPECT_EQ(read(sym("Error")), error_class);
    pinned_value message(vm.get(), vm->new_string_from_cstr("x"));
    pinned_value error(vm.get(), construct(*vm, error_class, {message.get()}));
    ASSERT_TRUE(is_heap_reference(error.get()));
    // Has to stop the test on failure, because the structure_layout access further down relies on
    // this type.
    ASSERT_EQ(type_of_object(error.get()), &error_type);
    EXPECT_EQ(text_of(get(*vm, error.get(), sym("message"))), "x");
    EXPECT_EQ(get(*vm, error.get(), sym("name")), sym("Error"));
    EXPECT_TRUE(is_string(get(*vm, error.get(), sym("stackTrace"))));
    EXPECT_EQ(object_of<structure_layout>(error.get())->values()[3], make_integer(0));
    // Read-only properties refuse writes; members that exist nowhere are not stored.
    EXPECT_EQ(error_code_of([&] { set(*vm, error.get(), sym("message"), make_integer(1)); }), 16);
    EXPECT_FALSE(set(*vm, error.get(), sym("extra"), make_integer(1)));
    EXPECT_EQ(text_of(get(*vm, error.get(), sym("message"))), "x");
    value to_string = get(*vm, error.get(), make_symbol(sym_toString));
    EXPECT_EQ(text_of(call(*vm, to_string, error.get())), "Error: x\n\n");
    EXPECT_EQ(error_code_of([&] { call(*vm, to_string, make_integer(1)); }), 6);
}

} // namespace
