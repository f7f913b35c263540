// Native classes: definition from static tables, instances and their members through the class
// objects of the native base chain, global natives; host classes through the exports with their
// trampolines, pending host exceptions and finalisers; the conversions to and from the shared
// variant that the trampolines use.
#include "script_test_support.h"

#include "script/vm/variant.h"
#include "vantle_script.h"

using namespace script_test;

namespace {

// A native class from static tables: a counter whose payload is an int.

value counter_bump(VM& vm) {
    value self;
    // Whatever follows the bar in the format is optional, so `by` needs its value beforehand: a
    // call without an argument leaves it at 1.
    int32_t by = 1;
    vm.parse_arguments("V*|i", &self, &by);
    value count = get(vm, self, sym("count"));
    // The count lives in the script member `count` of the instance. Before the first bump there is
    // no such member and the read gives something other than an integer, so counting starts at 0:
    // bump() stores 1 and bump(5) then stores 6.
    int32_t n = is_integer(count) ? integer_of(count) : 0;
    set(vm, self, sym("count"), make_integer(n + by));
    return make_integer(n + by);
}

value base_hello(VM& vm) {
    return vm.new_string_from_cstr("hello");
}

// One variable for the whole program, not one per instance: the setter writes it, the getter reads
// it, and the test looks at it directly.
int32_t stored_limit = 0;
value limit_getter(VM&, value) {
    return make_integer(stored_limit);
}
void limit_setter(VM& vm, value, value v) {
    // The check has to come first and must not return on failure, because integer_of below expects
    // a value that is_integer has accepted.
    if (!is_integer(v)) vm.raise_wrong_type(v);
    stored_limit = integer_of(v);
}
value readonly_getter(VM&, value) {
    return make_integer(1);
}
// The form of getter with a third parameter receives the pointer stored in its table entry, here
// &tag, so one function can serve several properties. The pointer must refer to an int that lives
// as long as the class is used; `tag` is a global for that reason.
value tagged_getter(VM&, value, void* extra) {
    return make_integer(*static_cast<int*>(extra));
}
int tag = 77;

// No length is passed with a table, so an empty entry has to close it. The tables are globals
// because values in the VM can refer to their entries, as the check on `answer` further down
// shows.
native_method base_methods[] = {{"hello", base_hello}, {}};
native_method counter_methods[] = {{"bump", counter_bump}, {}};
// The entry decides what can be done with the property: `limit` has both accessors, `fixed` only a
// getter, and `tagged` passes nullptr as its setter and &tag as the extra pointer for its getter.
native_property counter_properties[] = {
    {"limit", limit_getter, limit_setter},
    {"fixed", readonly_getter},
    native_property("tagged", tagged_getter, nullptr, &tag),
    {},
};
// The constant is made during static initialisation, when no VM exists yet. That works because
// make_integer needs none.
native_constant counter_constants[] = {{"MAX", make_integer(10)}, {}};

// GoogleTest builds a new fixture object for each test, so each one starts with its own VM and a
// class name defined in one test is free again in the next.
class NativeClasses : public ::testing::Test {
protected:
    std::unique_ptr<VM> vm = make_vm();
};

TEST_F(NativeClasses, DefinedFromStaticTables) {
    // Base has to be defined first, since its record is the first argument of the second call.
    // Tables that a class does not need are passed as null.
    type_record* base = vm->define_class(nullptr, "Base", base_methods, nullptr, nullptr);
    type_record* counter =
        vm->define_class(base, "Counter", counter_methods, counter_properties, counter_constants);
    ASSERT_NE(counter, nullptr);
    value out = nothing_value;
    // Defining a class also creates a global variable of the same name, which holds the class
    // object.
    ASSERT_TRUE(vm->get_variable(sym("Counter"), &out));
    EXPECT_EQ(out, counter->class_object);
    EXPECT_EQ(vm->type_symbol(counter->class_object), sym("Type"));
    EXPECT_EQ(counter->base_native, base);

    // The instance is pinned because the calls below can allocate, and a collection moves objects.
    // For the same reason c.get() is read again at each use instead of being kept in a plain
    // value.
    pinned_value c(vm.get(), construct(*vm, counter->class_object));
    ASSERT_EQ(class_of(c.get()), counter);
    EXPECT_EQ(get(*vm, c.get(), make_symbol(sym_prototype)), counter->class_object);
    value bump = get(*vm, c.get(), sym("bump"));
    // The receiver is passed on its own and does not count as an argument. Without arguments the
    // step is 1, so 0 becomes 1; the next call adds 5 and gives 6.
    EXPECT_EQ(call(*vm, bump, c.get()), make_integer(1));
    EXPECT_EQ(call(*vm, bump, c.get(), {make_integer(5)}), make_integer(6));
    // get_item of the type record looks only at the instance's own members. `count` was stored
    // there by bump, while `bump` belongs to the class and is reached through get alone.
    EXPECT_EQ(class_of(c.get())->get_item(*vm, c.get(), sym("count")), make_integer(6));
    EXPECT_EQ(class_of(c.get())->get_item(*vm, c.get(), sym("bump")), undefined_value); // own only
    // A method of the native base class.
    EXPECT_EQ(text_of(call(*vm, get(*vm, c.get(), sym("hello")), c.get())), "hello");
    // Properties run their accessors; a missing setter refuses the write.
    EXPECT_TRUE(set(*vm, c.get(), sym("limit"), make_integer(3)));
    EXPECT_EQ(stored_limit, 3);
    EXPECT_EQ(get(*vm, c.get(), sym("limit")), make_integer(3));
    // Error 16 is the one for read-only properties. The constant MAX and an item write to
    // `prototype` are refused with the same code.
    EXPECT_EQ(error_code_of([&] { set(*vm, c.get(), sym("fixed"), make_integer(2)); }), 16);
    EXPECT_EQ(get(*vm, c.get(), sym("tagged")), make_integer(77));
    // Constants are read-only members of the class object.
    EXPECT_EQ(get(*vm, counter->class_object, sym("MAX")), make_integer(10));
    EXPECT_EQ(error_code_of([&] { set(*vm, counter->class_object, sym("MAX"), make_integer(1)); }),
              16);
    // Items: `prototype` cannot be written; a frozen instance refuses writes.
    EXPECT_EQ(error_code_of([&] {
                  class_of(c.get())->set_item(*vm, c.get(), make_symbol(sym_prototype),
                                              undefined_value);
              }),
              16);
    // The flag is set directly in the object's header. It comes last because from here on even a
    // write to an existing member such as `count` raises error 38.
    object_of<object_layout>(c.get())->flags |= object_frozen;
    EXPECT_EQ(error_code_of([&] { set(*vm, c.get(), sym("count"), make_integer(0)); }), 38);
}

TEST_F(NativeClasses, DefiningAnExistingNameRaises) {
    // A second definition under a taken name raises error 30 and does not replace the first. The
    // exported VantleNativeDefineClass turns the same situation into an answer of 0.
    vm->define_class(nullptr, "Twice", nullptr, nullptr, nullptr);
    EXPECT_EQ(error_code_of([&] { vm->define_class(nullptr, "Twice", nullptr, nullptr, nullptr); }),
              30);
}

value global_answer(VM&) {
    return make_integer(42);
}
native_method globals[] = {{"answer", global_answer}, {}};

TEST_F(NativeClasses, GlobalNativesAndMemberReaders) {
    vm->define_global_functions(globals);
    value out = nothing_value;
    ASSERT_TRUE(vm->get_variable(sym("answer"), &out));
    // The variable holds a reference to the table entry itself, not to a copy, so `globals` must
    // outlive the VM.
    EXPECT_EQ(out, make_reference(&globals[0]));
    EXPECT_EQ(call(*vm, out, undefined_value), make_integer(42));
    // Registering the same table again meets the name `answer`, which is taken, and raises error
    // 30 just as a class name does.
    EXPECT_EQ(error_code_of([&] { vm->define_global_functions(globals); }), 30);

    pinned_value event(vm.get(), vm->new_object(undefined_value));
    set(*vm, event.get(), sym("x"), make_integer(12));
    set(*vm, event.get(), sym("flag"), true_value);
    set(*vm, event.get(), sym("text"), sym("t"));
    // The last argument is the answer for a member that does not exist or is not an integer: `x`
    // gives its 12, while the symbol in `text` and the absent `none` both give -1.
    EXPECT_EQ(vm->event_value_property(sym("x"), event.get(), -1), 12);
    EXPECT_EQ(vm->event_value_property(sym("text"), event.get(), -1), -1);
    EXPECT_EQ(vm->event_value_property(sym("none"), event.get(), -1), -1);
    // Only the value true counts as set here. The integer 12 in `x` is not converted, and an
    // absent member reads as false.
    EXPECT_TRUE(vm->event_value_property_opt(sym("flag"), event.get()));
    EXPECT_FALSE(vm->event_value_property_opt(sym("x"), event.get()));
    EXPECT_FALSE(vm->event_value_property_opt(sym("none"), event.get()));
}

// A host class through the exports.

struct host_log {
    int constructed = 0;
    // Starts at -1 so that a call with no arguments, which stores 0, differs from no call at all.
    int last_argc = -1;
    tool::value last_argument;
    int32_t stored = 0;
    int finalized = 0;
    void* finalized_pointer = nullptr;
    // While this is not null, host_add reports it as an exception. The text is UTF-16 because the
    // export takes it that way.
    const char16_t* raise = nullptr;
    // Holds what the export answered to a second exception during the same call; -1 means that no
    // second one was tried.
    int second_raise_answer = -1;
};
// The callbacks get no user pointer, so they find the log through this global. SetUp sets it
// before the class is defined, and TearDown clears it only after the VM is gone.
host_log* host = nullptr;
int host_payload = 0;

// Views the public value struct as the engine's own variant. It returns a reference, so assigning
// to the result writes into the slot that the caller handed over.
tool::value& variant(VantleValue* v) {
    return *reinterpret_cast<tool::value*>(v);
}

void VANTLE_API host_construct(HVM, VantleValue* self, VantleValue* argv, int argc, VantleValue*) {
    ++host->constructed;
    host->last_argc = argc;
    // argv is read only when there is an argument. The log takes its own variant, which the test
    // can examine after the call has ended.
    if (argc > 0) host->last_argument = variant(&argv[0]);
    // Hosts reach the payload through the value functions; the test writes it directly.
    script_object_holder* holder = script_object_holder::of(variant(self));
    ASSERT_NE(holder, nullptr);
    // The address stored here is what `isMine` compares later and what the finaliser receives; the
    // value of host_payload itself does not matter.
    object_of<native_instance_layout>(holder->get())->set_native_pointer(&host_payload);
}

void VANTLE_API host_add(HVM vm, VantleValue*, VantleValue* argv, int argc, VantleValue* result) {
    host->last_argc = argc;
    int32_t sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += variant(&argv[i]).get_int();
    // The result is written before any exception is reported. When both are present the exception
    // wins, and the caller sees an error instead of the sum.
    variant(result) = tool::value::make_int(sum);
    if (host->raise) {
        // Reporting an exception only records its text and the function runs on to its end. The
        // second report is answered with 0, because the first text is still pending.
        VantleSetExceptionValue(vm, host->raise);
        host->second_raise_answer = VantleSetExceptionValue(vm, u"second");
    }
}

void VANTLE_API host_pointer(HVM, VantleValue* self, VantleValue*, int, VantleValue* result) {
    script_object_holder* holder = script_object_holder::of(variant(self));
    // The null check comes first: a `this` without a holder answers false instead of being
    // dereferenced.
    variant(result) = tool::value::make_bool(holder && holder->native_pointer() == &host_payload);
}

// One callback serves both directions. With `set` non-zero the last parameter carries the new
// value in; with zero it is the slot that the answer is written to.
void VANTLE_API host_value(HVM, VantleValue*, int set, VantleValue* value) {
    if (set)
        host->stored = variant(value).get_int();
    else
        variant(value) = tool::value::make_int(host->stored);
}

// The callback gets the address of the instance's pointer slot, so the payload is read through one
// more dereference.
void VANTLE_API host_finalize(HVM, void** native_pointer) {
    ++host->finalized;
    host->finalized_pointer = *native_pointer;
}

// The entry named "this" is the constructor; the others become methods. A pair of nulls closes the
// table.
VantleNativeMethodDef host_methods[] = {
    {"this", host_construct}, {"add", host_add}, {"isMine", host_pointer}, {nullptr, nullptr}};
VantleNativePropertyDef host_properties[] = {{"value", host_value}, {nullptr, nullptr}};

class HostClasses : public NativeClasses {
protected:
    // Members of a derived class are destroyed before those of its base, so the log would be gone
    // before `vm`. That is why TearDown resets the VM itself: host_finalize writes to this log.
    host_log log;
    HVM handle() { return reinterpret_cast<HVM>(vm.get()); }

    void SetUp() override {
        host = &log;
        // The definition struct lives only during SetUp, while the tables and callbacks it points
        // to are globals.
        VantleNativeClassDef def = {"Gadget", host_methods, host_properties, host_finalize};
        ASSERT_EQ(VantleNativeDefineClass(handle(), &def), 1);
    }
    void TearDown() override {
        vm.reset(); // finalises the instances still alive while the log exists
        host = nullptr;
    }

    value gadget_class() {
        value out = nothing_value;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(vm->get_variable(sym("Gadget"), &out));
        return out;
    }
};

TEST_F(HostClasses, MethodsPropertiesAndTheConstructorCallTheHost) {
    pinned_value g(vm.get(), construct(*vm, gadget_class(), {make_integer(5)}));
    EXPECT_EQ(log.constructed, 1);
    EXPECT_EQ(log.last_argc, 1);
    EXPECT_EQ(log.last_argument.type(), tool::type_integer);
    EXPECT_EQ(log.last_argument.get_int(), 5);
    ASSERT_TRUE(is_native_class_instance(g.get()));
    EXPECT_EQ(vm->type_symbol(g.get()), sym("Gadget"));

    value add = get(*vm, g.get(), sym("add"));
    ASSERT_TRUE(is_native_method(add));
    // get_int drops the fraction of 4.5, so the sum is 2 + 3 + 4 = 9. The receiver is not counted,
    // which leaves an argc of 3.
    EXPECT_EQ(call(*vm, add, g.get(), {make_integer(2), make_integer(3), make_float(4.5)}),
              make_integer(9));
    EXPECT_EQ(log.last_argc, 3);
    // The pointer set during construction is found again through a holder made for a later call.
    EXPECT_EQ(call(*vm, get(*vm, g.get(), sym("isMine")), g.get()), true_value);

    EXPECT_TRUE(set(*vm, g.get(), sym("value"), make_integer(8)));
    EXPECT_EQ(log.stored, 8);
    EXPECT_EQ(get(*vm, g.get(), sym("value")), make_integer(8));

    // More arguments than the host takes.
    std::vector<value> many(33, make_integer(1));
    EXPECT_EQ(error_code_of([&] { vm->call_with_array(many.data(), g.get(), add, 33); }), 3);
}

TEST_F(HostClasses, AHostExceptionIsRaisedWhenTheNativeReturns) {
    pinned_value g(vm.get(), construct(*vm, gadget_class()));
    log.raise = u"host says no";
    value add = get(*vm, g.get(), sym("add"));
    EXPECT_EQ(error_code_of([&] { call(*vm, add, g.get()); }), 32);
    EXPECT_EQ(error_message(*vm), "host says no");
    EXPECT_EQ(log.second_raise_answer, 0); // the first text was kept
    // Without this reset host_add would report the text again. The next call returning 1 also
    // shows that the pending exception was used up when it was raised.
    log.raise = nullptr;
    EXPECT_EQ(call(*vm, add, g.get(), {make_integer(1)}), make_integer(1));
    // The raises above left nothing behind on the VM's stack.
    EXPECT_EQ(vm->sp, vm->stack_top);
    // Set while no native runs: raised after the next native call.
    EXPECT_EQ(VantleSetExceptionValue(handle(), u"later"), 1);
    EXPECT_EQ(error_code_of([&] { call(*vm, add, g.get()); }), 32);
    EXPECT_EQ(error_message(*vm), "later");
}

TEST_F(HostClasses, DeadInstancesAreFinalisedOnce) {
    // The result is dropped on purpose: nothing refers to this instance, so it is the one the
    // first collection finalises.
    construct(*vm, gadget_class());
    pinned_value kept(vm.get(), construct(*vm, gadget_class()));
    vm->collect_garbage();
    EXPECT_EQ(log.finalized, 1);
    EXPECT_EQ(log.finalized_pointer, &host_payload);
    vm->collect_garbage();
    EXPECT_EQ(log.finalized, 1);
    // The pin belongs to the VM, so it is released before the VM is destroyed. TearDown later
    // resets an already empty pointer, which does nothing.
    kept.clear();
    vm.reset(); // the survivor is finalised at teardown
    EXPECT_EQ(log.finalized, 2);
}

TEST_F(HostClasses, TheExportsCheckTheirArguments) {
    VantleNativeClassDef empty = {"Empty", nullptr, nullptr, nullptr};
    EXPECT_EQ(VantleNativeDefineClass(handle(), &empty), 1);
    value out = nothing_value;
    EXPECT_TRUE(vm->get_variable(sym("Empty"), &out));
    // A table with nothing but its closing entry counts as empty and is accepted like a null
    // table.
    VantleNativeMethodDef no_methods[] = {{nullptr, nullptr}};
    VantleNativeClassDef empty_table = {"EmptyTable", no_methods, nullptr, nullptr};
    EXPECT_EQ(VantleNativeDefineClass(handle(), &empty_table), 1);

    // An existing name: reported on the error stream, answered 0.
    string_stream errors;
    // `errors` is a local, so the stream pointer is set back to the blackhole stream as soon as
    // the call is over.
    vm->std_error = &errors;
    EXPECT_EQ(VantleNativeDefineClass(handle(), &empty), 0);
    vm->std_error = blackhole_stream_instance();
    std::string reported = tool::to_utf8(errors.to_ustring()).c_str();
    EXPECT_NE(reported.find("already defined"), std::string::npos) << reported;

    EXPECT_EQ(VantleNativeDefineClass(handle(), nullptr), 0);
    // The address of a plain int stands for a handle that is not a VM. Both exports answer 0 for
    // it, as they do for null.
    int not_a_vm = 0;
    EXPECT_EQ(VantleNativeDefineClass(reinterpret_cast<HVM>(&not_a_vm), &empty), 0);
    EXPECT_EQ(VantleSetExceptionValue(reinterpret_cast<HVM>(&not_a_vm), u"x"), 0);
    EXPECT_EQ(VantleSetExceptionValue(nullptr, u"x"), 0);
}

// The conversions the trampolines use.

TEST_F(NativeClasses, VariantConversions) {
    struct row {
        value v;
        uint32_t type;
        uint32_t units;
    };
    // Some rows share a type and are told apart by units alone: a string with units_symbol returns
    // as a symbol and not as a String, and an integer with units_color returns as a colour.
    const row rows[] = {
        {undefined_value, tool::type_undefined, 0},
        {null_value, tool::type_null, 0},
        {true_value, tool::type_boolean, 0},
        {sym("nothing"), tool::type_string, tool::units_symbol},
        {make_integer(-4), tool::type_integer, 0},
        {make_float(0.5), tool::type_float, 0},
        {make_color(0x00FF0000), tool::type_integer, tool::units_color},
        {make_length(1500, tool::unit_em), tool::type_length, tool::unit_em},
    };
    for (const row& r : rows) {
        tool::value variant = variant_from_script(*vm, r.v);
        EXPECT_EQ(variant.type(), r.type);
        EXPECT_EQ(variant.units(), r.units);
        EXPECT_EQ(variant_to_script(*vm, variant), r.v);
    }
    EXPECT_EQ(variant_from_script(*vm, nothing_value).get_string(), tool::ustring(u"nothing"));
    // A currency and a length with unit 0 have no counterpart in the script and become undefined,
    // whereas empty bytes become null.
    EXPECT_EQ(variant_to_script(*vm, tool::value::make_currency(5)), undefined_value);
    EXPECT_EQ(variant_to_script(*vm, tool::value::make_bytes(nullptr, 0)), null_value);
    EXPECT_EQ(variant_to_script(*vm, tool::value::make_length(3, 0)), undefined_value);

    // A map whose values hold equal texts gives members that share one String.
    tool::value map;
    map.set_item(tool::value::make_string(u"a"), tool::value::make_string(u"same"));
    map.set_item(tool::value::make_string(u"b"), tool::value::make_string(u"same"));
    pinned_value object(vm.get(), variant_to_script(*vm, map));
    ASSERT_TRUE(is_object_based(object.get()));
    value key = vm->new_string_from_cstr("a");
    // The first String is pinned because making the next key allocates and may move it. The second
    // is compared straight away, and equal references mean one shared String.
    pinned_value a(vm.get(), object_get_item(*vm, object.get(), key));
    key = vm->new_string_from_cstr("b");
    value b = object_get_item(*vm, object.get(), key);
    EXPECT_TRUE(is_string(a.get()));
    EXPECT_EQ(a.get(), b);

    // An object goes out and comes back as itself; a holder of another VM gives null.
    tool::value held = variant_from_script(*vm, object.get());
    EXPECT_EQ(held.type(), tool::type_object);
    EXPECT_EQ(held.units(), uint32_t(units_object));
    // The collection moves the object while only the variant and the pin refer to it, so the
    // holder has to follow the move.
    vm->collect_garbage();
    EXPECT_EQ(variant_to_script(*vm, held), object.get());
    auto other = make_vm();
    // A reference means something only in the heap it came from, so the other VM does not try to
    // use it.
    EXPECT_EQ(variant_to_script(*other, held), null_value);

    // Arrays convert element by element.
    tool::value list = tool::value::make_array(2);
    list.set_element(0, tool::value::make_int(1));
    list.set_element(1, tool::value::make_string(u"two"));
    value array = variant_to_script(*vm, list);
    ASSERT_TRUE(is_array(array));
    EXPECT_EQ(vm->array_length(array), 2);
    EXPECT_EQ(text_of(vm->array_get(array, 1)), "two");
}

} // namespace
