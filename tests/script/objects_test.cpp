// Objects, classes and namespaces: the property table's growth and its bucket cap, enumeration
// and clone order, sealed and frozen objects, read-only members, `prototype`, accessors and
// catch-all properties along the class chain, and the methods of the classes Object and Class.
#include "script_test_support.h"

#include "script/vm/handlers.h"
#include "script/vm/members.h"

#include <algorithm>

using namespace script_test;

namespace {

class Objects : public ::testing::Test {
protected:
    std::unique_ptr<VM> vm = make_vm();

    // The class object is read from the VM's table at each use, so no reference to it is kept
    // across a collection that could move it.
    value object_class() { return vm->builtin_classes[int(builtin_class::Object)]; }

    // The keys an enumeration yields, as texts.
    std::vector<std::string> keys_of(value object) {
        // The enumeration may allocate, so the object and the cursor are rooted for as long as the
        // loop runs.
        temporary_root root(*vm, object);
        std::vector<std::string> keys;
        value cursor = nothing_value;
        temporary_root cursor_root(*vm, cursor);
        // `nothing` has two roles: a cursor with that value starts the walk, and a key with that
        // value ends it. Each key is turned into text before the next step, so the key itself
        // needs no root.
        for (value key; (key = object_next_key(*vm, object, &cursor, 0)) != nothing_value;)
            keys.push_back(text_of(key));
        return keys;
    }

    // The element count of the table's vector is its number of buckets. An object whose members
    // are not yet in the hash form gives 0, which is the case up to eight members.
    uint32_t bucket_count(value object) {
        value p = object_of<object_layout>(object)->properties;
        return is_heap_reference(p) && type_of_object(p) == &hash_table_type
                   ? object_of<vector_layout>(p)->count
                   : 0;
    }

    // Calls a method of Object on the value.
    value method(const char* name, value self, std::initializer_list<value> args = {}) {
        // Looking up the method can allocate before the call is made, so the receiver is rooted
        // first.
        temporary_root root(*vm, self);
        value m = get(*vm, object_class(), sym(name));
        return call(*vm, m, self, args);
    }
};

TEST_F(Objects, TheTableStopsGrowingAtItsBucketCap) {
    // A table of the largest size whose count has reached twice its buckets: the next member
    // lengthens a chain instead of doubling.
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    // Nine members are the fewest that put the object into the hash form, which the loop below
    // needs as its source.
    for (int i = 0; i < 9; ++i)
        vm->add_property(o.get(), make_integer(i), make_integer(i), 0);
    // The large table is allocated before the raw layout pointers are taken, since an allocation
    // may collect and leave such pointers behind.
    value big = vm->new_vector(hash_table_type, 65536);
    object_layout* fields = object_of<object_layout>(o.get());
    vector_layout* old_table = object_of<vector_layout>(fields->properties);
    vector_layout* new_table = object_of<vector_layout>(big);
    for (uint32_t b = 0; b < old_table->count; ++b)
        for (value t = old_table->values()[b]; is_heap_reference(t);) {
            property_tuple_layout* tuple = object_of<property_tuple_layout>(t);
            // The link is read before the tuple is hooked into its new chain. Otherwise the walk
            // would carry on in the new table.
            value next = tuple->next;
            // Masking with 65535 picks one of the 65536 buckets. It must agree with the lookup in
            // find_property, or the moved members could not be found again.
            uint32_t target = property_key_hash(tuple->key) & 65535;
            tuple->next = new_table->values()[target];
            new_table->values()[target] = t;
            t = next;
        }
    fields->properties = big;
    // The count is set by hand to 2 * 65536, although only nine members exist. A smaller table
    // doubles at this ratio: one with 8 buckets becomes 16 when the 17th member arrives.
    fields->property_count = 131072;
    vm->add_property(o.get(), make_integer(1000), make_integer(1000), 0);
    EXPECT_EQ(bucket_count(o.get()), 65536u);
    // The new member is counted even though the table did not grow.
    EXPECT_EQ(object_of<object_layout>(o.get())->property_count, 131073);
    VM::property_location where;
    vm->find_property(o.get(), make_integer(1000), &where);
    // find_property also reports where it looked. The hash is the full one, and the bucket is that
    // hash reduced to the size of the table.
    EXPECT_EQ(where.hash, property_key_hash(make_integer(1000)));
    EXPECT_EQ(where.bucket, int32_t(where.hash & 65535));
    // 0 and 8 are the first and last of the members moved by hand, and 1000 is the one added at
    // the cap.
    for (int i : {0, 8, 1000})
        EXPECT_FALSE(is_null_reference(vm->find_property(o.get(), make_integer(i)))) << i;
}

#if !VANTLE_GC_STRESS
// The whole road to the cap (every allocation collecting would take hours in the stress mode;
// the test above covers the boundary there).
TEST_F(Objects, TheTableDoublesUpTo65536Buckets) {
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    for (int i = 0; i < 131072 + 100; ++i) {
        vm->add_property(o.get(), make_integer(i), make_integer(i), 0);
        int count = i + 1;
        // A table doubles when a member is added to one that already holds two per bucket. So
        // 65536 members still fit in 32768 buckets, and the next one makes it 65536. An expected
        // value of 0 means that nothing is checked at that count.
        uint32_t expected = count == 9       ? 8
                            : count == 17    ? 16
                            : count == 65536 ? 32768
                            : count == 65537 ? 65536
                                             : 0;
        if (expected) {
            EXPECT_EQ(bucket_count(o.get()), expected) << "after " << count << " members";
        }
    }
    // The loop ends 100 members past 131072, where another doubling would have been due.
    EXPECT_EQ(bucket_count(o.get()), 65536u);
    // One early key, one from the middle and the very last, 131072 + 99, are still found after all
    // the doublings.
    for (int i : {0, 77777, 131171})
        EXPECT_EQ(get(*vm, o.get(), make_integer(i)), make_integer(i));
}
#endif

TEST_F(Objects, EnumerationTakesTheNewestFirstAndACloneReversesIt) {
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    for (const char* name : {"a", "b", "c"})
        set(*vm, o.get(), sym(name), make_integer(1));
    EXPECT_EQ(keys_of(o.get()), (std::vector<std::string>{"c", "b", "a"}));
    // The clone adds members in the order in which the source yields them, newest first. Its own
    // newest member is therefore the source's oldest, and the order turns round.
    pinned_value copy(vm.get(), vm->clone_object(o.get()));
    EXPECT_EQ(keys_of(copy.get()), (std::vector<std::string>{"a", "b", "c"}));

    // The hash form: every key once, in both the object and its clone; the clone is neither
    // sealed nor frozen and shares the class.
    pinned_value big(vm.get(), vm->new_object(object_class()));
    // Forty members are well past the eight that the small form holds.
    for (int i = 0; i < 40; ++i)
        set(*vm, big.get(), sym(("m" + std::to_string(i)).c_str()), make_integer(i));
    // The flags go on only after the members are in, because a sealed or frozen object takes no
    // new ones.
    object_of<object_layout>(big.get())->flags |= object_frozen | object_sealed;
    pinned_value big_copy(vm.get(), vm->clone_object(big.get()));
    for (value v : {big.get(), big_copy.get()}) {
        std::vector<std::string> keys = keys_of(v);
        // The order within the hash form is not part of the check. Sorting puts equal keys side by
        // side, so adjacent_find would discover one that was yielded twice.
        std::sort(keys.begin(), keys.end());
        ASSERT_EQ(keys.size(), 40u);
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    }
    EXPECT_EQ(object_of<object_layout>(big_copy.get())->flags, 0u);
    EXPECT_EQ(object_of<object_layout>(big_copy.get())->class_value, object_class());
    EXPECT_EQ(get(*vm, big_copy.get(), sym("m17")), make_integer(17));

    // Mode 2 answers values, the key in register 1.
    value cursor = nothing_value;
    value first = object_next_key(*vm, o.get(), &cursor, 2);
    EXPECT_EQ(first, make_integer(1));
    EXPECT_EQ(vm->registers[1], sym("c"));
    EXPECT_EQ(vm->registers_in_use, 2);
    // Mode 2 left two registers in use. The count is put back to one so that the key's register
    // does not stay occupied.
    vm->registers_in_use = 1;
}

TEST_F(Objects, ObjectKeysAreFoundAfterTheyMove) {
    // Objects hash by their address, which changes at every collection.
    pinned_value table(vm.get(), vm->new_object(undefined_value));
    // The list keeps the forty key objects alive and follows them when they move; a plain C++
    // vector would be left with old addresses.
    value_list keys(*vm);
    for (int i = 0; i < 40; ++i) {
        value key = vm->new_object(undefined_value);
        keys.values().push(key);
        vm->add_property(table.get(), keys.values().last(), make_integer(i), 0);
    }
    // The table went from 8 to 16 buckets at the 17th member and to 32 at the 33rd.
    ASSERT_EQ(bucket_count(table.get()), 32u);
    vm->collect_garbage();
    // An allocation between the two collections means the second does not simply repeat the first.
    vm->new_object(undefined_value);
    vm->collect_garbage();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(object_get_item(*vm, table.get(), keys.values()[i]), make_integer(i)) << i;
    int seen = 0;
    value cursor = nothing_value;
    temporary_root cursor_root(*vm, cursor);
    // The upper bound ends the test if the walk goes round in a circle, where a plain loop would
    // hang.
    while (object_next_key(*vm, table.get(), &cursor, 0) != nothing_value)
        ASSERT_LE(++seen, 40);
    EXPECT_EQ(seen, 40);
    // Deleting also has to find the key by its new address.
    EXPECT_TRUE(vm->delete_property(table.get(), keys.values()[7]));
    EXPECT_EQ(object_get_item(*vm, table.get(), keys.values()[7]), undefined_value);
}

TEST_F(Objects, SealedAndFrozenObjectsRefuseWithTheirErrors) {
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    set(*vm, o.get(), sym("x"), make_integer(1));
    // An error of -1 in a row means that the operation raises nothing.
    struct row {
        uint32_t flags;
        const char* operation;
        int error;
    };
    // Sealed stops adding and deleting but still lets an existing member change. Frozen stops that
    // too, even when the value written equals the old one. Deleting from a frozen object, or
    // defining a member on it, is reported with the sealed code 37 and not with 38.
    const row rows[] = {
        {object_sealed, "add", 37},
        {object_sealed, "write", -1},
        {object_sealed, "delete", 37},
        {object_sealed, "item add", 37},
        {object_frozen, "add", 38},
        {object_frozen, "write", 38},
        {object_frozen, "same value", 38},
        {object_frozen, "delete", 37},
        {object_frozen, "item write", 38},
        {object_frozen, "define", 37},
        {0, "delete", -1},
    };
    for (const row& r : rows) {
        // Each row works on its own clone, which starts without flags, so a write or delete in one
        // row does not affect the next.
        pinned_value target(vm.get(), vm->clone_object(o.get()));
        object_of<object_layout>(target.get())->flags = r.flags;
        std::string operation = r.operation;
        int error = error_code_of([&] {
            value t = target.get();
            if (operation == "add")
                set(*vm, t, sym("y"), make_integer(2));
            else if (operation == "write")
                set(*vm, t, sym("x"), make_integer(2));
            else if (operation == "same value")
                set(*vm, t, sym("x"), make_integer(1));
            else if (operation == "delete")
                vm->delete_property(t, sym("x"));
            else if (operation == "item add")
                object_set_item(*vm, t, sym("z"), make_integer(3));
            else if (operation == "item write")
                object_set_item(*vm, t, sym("x"), make_integer(3));
            else if (operation == "define")
                object_define_member(*vm, t, sym("w"), make_integer(3));
        });
        EXPECT_EQ(error, r.error) << r.operation << " with flags " << r.flags;
    }
    // The flag now goes on the source object itself, which is harmless only because the rows that
    // clone it are done.
    object_of<object_layout>(o.get())->flags = object_frozen;
    EXPECT_EQ(error_code_of([&] { set(*vm, o.get(), sym("x"), make_integer(1)); }), 38);
    EXPECT_EQ(error_message(*vm), "Object Object([object Object]) is frozen");
}

TEST_F(Objects, FreezingDeepMakesMissingMembersAnError) {
    pinned_value shallow(vm.get(), vm->new_object(object_class()));
    pinned_value deep(vm.get(), vm->new_object(object_class()));
    // freeze answers the object it was called on.
    EXPECT_EQ(method("freeze", shallow.get()), shallow.get());
    EXPECT_EQ(method("freeze", deep.get(), {true_value}), deep.get());
    // Only a deep freeze changes reads: the shallow object answers `nothing` for an unknown name,
    // while the deep one raises error 20 with the name in its message.
    EXPECT_EQ(get(*vm, shallow.get(), sym("missing")), nothing_value);
    EXPECT_EQ(error_code_of([&] { get(*vm, deep.get(), sym("missing")); }), 20);
    EXPECT_EQ(error_message(*vm), "Object Object([object Object]) has no property - missing");
    EXPECT_EQ(method("isFrozen", shallow.get()), true_value);
    // With true as its argument isFrozen asks for the deep state, which a shallow freeze does not
    // set. isSealed below works the same way.
    EXPECT_EQ(method("isFrozen", shallow.get(), {true_value}), false_value);
    EXPECT_EQ(method("isFrozen", deep.get(), {true_value}), true_value);
    // The deep argument counts only as the symbol true.
    EXPECT_EQ(method("isFrozen", shallow.get(), {make_integer(1)}), true_value);
    pinned_value sealed(vm.get(), vm->new_object(object_class()));
    method("seal", sealed.get());
    EXPECT_EQ(method("isSealed", sealed.get()), true_value);
    EXPECT_EQ(method("isSealed", sealed.get(), {true_value}), false_value);
    EXPECT_EQ(method("isFrozen", sealed.get()), false_value);
    // For a receiver that is not an object the answer is undefined and no error is raised.
    EXPECT_EQ(method("isSealed", make_integer(3)), undefined_value);
}

TEST_F(Objects, ReadOnlyMembersRefuseMemberAccessButNotItemAccess) {
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    // object_define_member creates a read-only member. The mark belongs to the member and not to
    // the object, which stays open for others.
    object_define_member(*vm, o.get(), sym("k"), make_integer(1));
    EXPECT_EQ(error_code_of([&] { set(*vm, o.get(), sym("k"), make_integer(2)); }), 16);
    EXPECT_EQ(error_message(*vm), "Attempt to set a read-only property k");
    EXPECT_EQ(get(*vm, o.get(), sym("k")), make_integer(1));
    // Item access goes past the read-only mark and really changes the value, from 1 to 3.
    object_set_item(*vm, o.get(), sym("k"), make_integer(3));
    EXPECT_EQ(object_get_item(*vm, o.get(), sym("k")), make_integer(3));
    // Defining the name again is error 30 even though the member exists already and could be
    // overwritten as an item. Deleting it is error 16.
    EXPECT_EQ(error_code_of([&] { object_define_member(*vm, o.get(), sym("k"), make_integer(4)); }),
              30);
    EXPECT_EQ(error_message(*vm), "const, var or method k already defined");
    EXPECT_EQ(error_code_of([&] { vm->delete_property(o.get(), sym("k")); }), 16);
    // A read-only member of a class refuses the write on its instances too.
    pinned_value base(vm.get(), vm->new_class(sym("Base"), undefined_value));
    object_define_member(*vm, base.get(), sym("limit"), make_integer(9));
    pinned_value instance(vm.get(), vm->new_object(base.get()));
    // A member write looks along the class chain before it adds an own member, and it stops at the
    // read-only one it finds there.
    EXPECT_EQ(error_code_of([&] { set(*vm, instance.get(), sym("limit"), make_integer(1)); }), 16);
    // Item access reads the own table only.
    EXPECT_EQ(object_get_item(*vm, instance.get(), sym("limit")), undefined_value);
    // The refused write left no own member behind: member access still goes up to the class and
    // reads 9.
    EXPECT_EQ(get(*vm, instance.get(), sym("limit")), make_integer(9));
}

TEST_F(Objects, PrototypeNamesTheClass) {
    pinned_value cls(vm.get(), vm->new_class(sym("C"), undefined_value));
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    // `prototype` takes a class or undefined. Anything else, such as 5, is error 6 and leaves the
    // object as it was.
    EXPECT_EQ(
        error_code_of([&] { set(*vm, o.get(), make_symbol(sym_prototype), make_integer(5)); }), 6);
    EXPECT_EQ(error_message(*vm),
              "Wrong type - Integer(5), expected instance of instance of Object class");
    set(*vm, o.get(), make_symbol(sym_prototype), cls.get());
    EXPECT_EQ(get(*vm, o.get(), make_symbol(sym_prototype)), cls.get());
    // Item access knows the name too, although the class is a field of the object and not an entry
    // in its property table.
    EXPECT_EQ(object_get_item(*vm, o.get(), make_symbol(sym_prototype)), cls.get());
    set(*vm, o.get(), make_symbol(sym_prototype), undefined_value);
    EXPECT_EQ(object_of<object_layout>(o.get())->class_value, undefined_value);
    // A chain made circular ends a lookup.
    pinned_value a(vm.get(), vm->new_class(sym("A"), undefined_value));
    pinned_value b(vm.get(), vm->new_class(sym("B"), a.get()));
    set(*vm, a.get(), make_symbol(sym_prototype), b.get());
    EXPECT_EQ(get(*vm, a.get(), sym("nowhere")), nothing_value);
}

TEST_F(Objects, AccessorsAndCatchAllsAlongTheClassChain) {
    stand_in_interpreter interpreter;
    pinned_value base(vm.get(), vm->new_class(sym("Base"), object_class()));
    pinned_value derived(vm.get(), vm->new_class(sym("Derived"), base.get()));
    pinned_value instance(vm.get(), vm->new_object(derived.get()));
    value seen_this = undefined_value;
    value seen_argument = undefined_value;
    value accessor =
        interpreter.property(*vm, [&](VM&, value self, const std::vector<value>& args) {
            seen_this = self;
            // The same lambda serves reads and writes: the argument is `nothing` for a read and
            // the new value for a write.
            seen_argument = args.empty() ? undefined_value : args[0];
            return make_integer(42);
        });
    set(*vm, base.get(), sym("answer"), accessor);
    // Read: the base class's Property runs with the instance as `this` and `nothing`.
    EXPECT_EQ(get(*vm, instance.get(), sym("answer")), make_integer(42));
    EXPECT_EQ(seen_this, instance.get());
    EXPECT_EQ(seen_argument, nothing_value);
    // Write: the same Property is the setter; no own member is added.
    set(*vm, instance.get(), sym("answer"), make_integer(7));
    EXPECT_EQ(seen_argument, make_integer(7));
    // The setter took the write, so the instance itself still has no member of that name.
    EXPECT_TRUE(is_null_reference(vm->find_property(instance.get(), sym("answer"))));

    // The catch-all of a class answers what exists nowhere; `nothing` means "not answered".
    value catch_all =
        interpreter.property(*vm, [&](VM&, value self, const std::vector<value>& args) {
            EXPECT_EQ(self, instance.get());
            // A catch-all receives the member's name and a second argument, which is `nothing` on
            // a read and the value on a write.
            if (args.size() == 2 && args[0] == sym("known"))
                return args[1] == nothing_value ? make_integer(5) : true_value;
            return nothing_value;
        });
    set(*vm, derived.get(), undefined_value, catch_all);
    // Writing under the key undefined fills the class's catch_all field.
    EXPECT_EQ(object_of<class_layout>(derived.get())->catch_all, catch_all);
    EXPECT_EQ(get(*vm, instance.get(), sym("known")), make_integer(5));
    EXPECT_EQ(get(*vm, instance.get(), sym("unknown")), nothing_value);
    set(*vm, instance.get(), sym("known"), make_integer(1)); // answered: nothing stored
    // The catch-all answered this write, which is why the instance gets no member of its own.
    EXPECT_TRUE(is_null_reference(vm->find_property(instance.get(), sym("known"))));
    set(*vm, instance.get(), sym("other"), make_integer(1)); // not answered: an own member
    EXPECT_EQ(object_get_item(*vm, instance.get(), sym("other")), make_integer(1));

    // A plain member of a class is shadowed by a write, not replaced.
    set(*vm, base.get(), sym("plain"), make_integer(1));
    set(*vm, instance.get(), sym("plain"), make_integer(2));
    // The write found a plain member in the class, which neither refuses nor takes it. It made an
    // own member, so other instances would still read 1.
    EXPECT_EQ(get(*vm, base.get(), sym("plain")), make_integer(1));
    EXPECT_EQ(get(*vm, instance.get(), sym("plain")), make_integer(2));
}

TEST_F(Objects, TheConstructorAndTheMethodsOfObject) {
    pinned_value o(vm.get(), construct(*vm, object_class()));
    EXPECT_EQ(object_of<object_layout>(o.get())->class_value, object_class());
    // The constructor of Object takes no arguments, and one too many is error 3.
    EXPECT_EQ(error_code_of([&] { construct(*vm, object_class(), {make_integer(1)}); }), 3);

    EXPECT_EQ(text_of(method("toString", o.get())), "[object Object]");
    EXPECT_EQ(method("valueOf", o.get()), o.get());
    set(*vm, o.get(), sym("a"), make_integer(1));
    EXPECT_EQ(method("exists", o.get(), {sym("a")}), true_value);
    // exists looks at own members unless its second argument is true; then the class chain counts
    // as well, and the inherited toString is found.
    EXPECT_EQ(method("exists", o.get(), {sym("toString")}), false_value);
    EXPECT_EQ(method("exists", o.get(), {sym("toString"), true_value}), true_value);
    EXPECT_EQ(method("propertyAt", o.get(), {sym("a")}), make_integer(1));
    // propertyAt answers undefined for an absent member, where member access would give `nothing`.
    EXPECT_EQ(method("propertyAt", o.get(), {sym("b")}), undefined_value);
    // length counts the own members: 1 with `a` present, and 0 once remove has taken it out.
    EXPECT_EQ(get(*vm, o.get(), sym("length")), make_integer(1));
    EXPECT_EQ(get(*vm, o.get(), sym("className")), sym("Object"));
    EXPECT_EQ(get(*vm, o.get(), sym("persistent")), false_value);
    // The object is not persistent, so store and restore answer false and raise nothing.
    EXPECT_EQ(method("store", o.get()), false_value);
    EXPECT_EQ(method("restore", o.get()), false_value);
    EXPECT_EQ(method("remove", o.get(), {sym("a")}), undefined_value);
    EXPECT_EQ(get(*vm, o.get(), sym("length")), make_integer(0));
    EXPECT_EQ(error_code_of([&] { method("clone", make_integer(1)); }), 6);
    // eval takes source text or a stream.
    EXPECT_EQ(error_code_of([&] { method("eval", o.get(), {make_integer(1)}); }), 5);

    // show writes the class and the members.
    string_stream out;
    // The output goes to a local stream, so the pointer must be set back before the test ends. `n`
    // is the only member left, since `a` was removed above.
    vm->std_output = &out;
    set(*vm, o.get(), sym("n"), make_integer(5));
    method("show", o.get());
    vm->std_output = blackhole_stream_instance();
    EXPECT_EQ(tool::to_utf8(out.to_ustring()), "Class: [object Class]\nProperties:\n  n: 5\n");
}

TEST_F(Objects, CallPassesThisAndSpreadsTheLastArray) {
    stand_in_interpreter interpreter;
    pinned_value o(vm.get(), vm->new_object(object_class()));
    std::vector<value> seen;
    value seen_this = undefined_value;
    pinned_value function(
        vm.get(), interpreter.function(*vm, [&](VM&, value self, const std::vector<value>& args) {
            seen_this = self;
            seen = args;
            // Returning the number of arguments lets the answer of the call show how many arrived.
            return make_integer(int32_t(args.size()));
        }));
    EXPECT_EQ(method("call", o.get(), {function.get()}), make_integer(0));
    EXPECT_EQ(seen_this, o.get());
    pinned_value list(vm.get(), vm->new_array(2));
    vm->array_set(list.get(), 0, make_integer(2));
    vm->array_set(list.get(), 1, make_integer(3));
    // The 1 is passed as it is and the Array at the end is replaced by its elements, so the
    // function sees 1, 2 and 3.
    EXPECT_EQ(method("call", o.get(), {function.get(), make_integer(1), list.get()}),
              make_integer(3));
    EXPECT_EQ(seen, (std::vector<value>{make_integer(1), make_integer(2), make_integer(3)}));
    // Once anything follows the function, the last argument has to be an Array. A lone 1 is
    // therefore error 5.
    EXPECT_EQ(error_code_of([&] {
                  method("call", o.get(), {function.get(), make_integer(1)});
              }),
              5);
    // No function at all is error 4, too few arguments, while a first argument that is not a
    // function is error 5.
    EXPECT_EQ(error_code_of([&] { method("call", o.get()); }), 4);
    EXPECT_EQ(error_code_of([&] { method("call", o.get(), {make_integer(1)}); }), 5);
}

TEST_F(Objects, TheClassNameOfAClass) {
    value class_class = vm->builtin_classes[int(builtin_class::Class)];
    // The new class has the built-in Class as its own class, which is where the `className`
    // accessor comes from.
    pinned_value unnamed(vm.get(), vm->new_class(undefined_value, class_class));
    EXPECT_EQ(get(*vm, unnamed.get(), sym("className")), undefined_value);
    // The name is pinned because the same String is compared again after more allocations.
    pinned_value name(vm.get(), vm->new_string_from_cstr("Named"));
    set(*vm, unnamed.get(), sym("className"), name.get());
    EXPECT_EQ(get(*vm, unnamed.get(), sym("className")), name.get());
    // Once named, the name stays.
    value other = vm->new_string_from_cstr("Other");
    set(*vm, unnamed.get(), sym("className"), other);
    EXPECT_EQ(get(*vm, unnamed.get(), sym("className")), name.get());
    EXPECT_EQ(class_name_text(object_class()), tool::string("Object"));
    // class_name_text still gives an empty text here, although `className` answers the String set
    // above.
    EXPECT_EQ(class_name_text(unnamed.get()), tool::string());
}

TEST_F(Objects, NamespacesMakeNoInstancesAndClassesDoNotDelete) {
    pinned_value ns(vm.get(), vm->new_namespace(sym("N"), undefined_value));
    // A namespace goes through the same new_instance entry as a class but raises error 19.
    EXPECT_EQ(error_code_of([&] { class_of(ns.get())->new_instance(*vm, ns.get()); }), 19);
    // The type record for classes leaves this slot null, so code that deletes through the slot has
    // to check it before calling.
    EXPECT_EQ(class_type.delete_member, nullptr);
    EXPECT_NE(object_type.delete_member, nullptr);
    pinned_value c(vm.get(), vm->new_class(sym("C"), undefined_value));
    pinned_value instance(vm.get(), class_of(c.get())->new_instance(*vm, c.get()));
    EXPECT_EQ(object_of<object_layout>(instance.get())->class_value, c.get());
}

TEST_F(Objects, QuietRestoreRunsNoAccessor) {
    stand_in_interpreter interpreter;
    bool ran = false;
    pinned_value cls(vm.get(), vm->new_class(sym("C"), undefined_value));
    value accessor = interpreter.property(*vm, [&](VM&, value, const std::vector<value>&) {
        ran = true;
        return undefined_value;
    });
    set(*vm, cls.get(), sym("p"), accessor);
    pinned_value o(vm.get(), vm->new_object(cls.get()));
    // `p` exists in the class as a Property. The value is dropped: the setter does not run, and no
    // own member is made that would hide the Property.
    object_restore_member(*vm, o.get(), sym("p"), make_integer(1)); // dropped
    // `q` exists nowhere along the chain, so it becomes an ordinary own member.
    object_restore_member(*vm, o.get(), sym("q"), make_integer(2)); // added
    EXPECT_FALSE(ran);
    EXPECT_TRUE(is_null_reference(vm->find_property(o.get(), sym("p"))));
    EXPECT_EQ(object_get_item(*vm, o.get(), sym("q")), make_integer(2));
}

TEST_F(Objects, TheIteratorSurvivesCollections) {
    pinned_value o(vm.get(), vm->new_object(undefined_value));
    for (int i = 0; i < 20; ++i)
        set(*vm, o.get(), make_integer(i), make_integer(i * 10));
    // The iterator keeps track of the object and of its place in it, so the loop can let both move
    // between two steps.
    object_iterator members(*vm, o.get());
    value key, v;
    int seen = 0, sum = 0;
    while (members.next(key, v)) {
        // Collecting at each step moves the table in the middle of the walk, and the String made
        // next allocates on top of that. Using `v` afterwards is fine because it is an integer and
        // not a reference.
        vm->collect_garbage();
        vm->new_string_from_cstr("churn");
        ++seen;
        sum += integer_of(v);
    }
    EXPECT_EQ(seen, 20);
    // Ten times the sum of 0 to 19, which is 190. Together with the count it shows that no member
    // was skipped or visited twice.
    EXPECT_EQ(sum, 1900);
}

} // namespace
