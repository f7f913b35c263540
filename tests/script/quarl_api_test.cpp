// The function table hosts and native libraries use: predicates and readers, makers, arrays,
// extra values, native classes with constants and handlers, members and enumeration, calls
// and the running native's arguments, pinned values across collections, errors raised while no
// script runs, user data and dead machines.
#include "vantle_quarl.h"

#include "script/vm/members.h"

#include "script_test_support.h"

#include <cstring>
#include <set>
#include <thread>

namespace {

using namespace script_test;

// Bound once, before the tests run, so the native callbacks further down, which take no context
// argument of their own, can call the table through it too.
const QuarlFunctionTable& api = *QuarlAPI();

// These two only carry the raw bits across, with no check and no rooting. A QuarlValue made by q
// goes stale once a collection moves its object, so tests keep heap values in a pinned_value and
// call q(x.get()) afresh for each use.
QuarlValue q(value v) {
    return v.bits;
}
value v_of(QuarlValue x) {
    return value(x);
}

// Every test gets a fresh fixture and with it a machine of its own. The table and the VM class are
// two views of that machine: handle feeds the table, vm lets a test look at the internals.
class QuarlApi : public ::testing::Test {
protected:
    HVM handle = api.create_vm(-1, 0x800000, 0x800000);
    // Initialised from handle, so it must stay declared after it: members are initialised in
    // declaration order.
    VM& vm = *reinterpret_cast<VM*>(handle);
    string_stream errors;

    // Errors raised while no script runs are printed rather than raised, and this is where they
    // land for error_text to read.
    QuarlApi() { vm.std_error = &errors; }
    ~QuarlApi() override {
        // The machine lets go of the errors stream first, so nothing printed during release
        // reaches the fixture's member.
        vm.std_error = blackhole_stream_instance();
        api.release_vm(handle);
    }

    // The UTF-8 temporary lives until the end of the return expression, long enough for
    // std::string to copy its characters.
    std::string error_text() { return tool::to_utf8(errors.to_ustring()).c_str(); }

    // Length 0 makes string_value measure the text. The result is not pinned, so use it before the
    // next allocation or pin it.
    QuarlValue str(const char16_t* text) { return api.string_value(handle, text, 0); }
    QuarlValue key(const char* name) { return api.symbol_value(name); }
};

TEST_F(QuarlApi, TableAndMachine) {
    EXPECT_EQ(QuarlAPI(), &api);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(VM::is_live(&vm));
    EXPECT_EQ(api.get_global_namespace(handle), q(vm.global_namespace()));
    // With no script function running, the current namespace is the global one.
    EXPECT_EQ(api.get_current_namespace(handle), q(vm.global_namespace()));
}

TEST_F(QuarlApi, PredicatesAnswerOnlyForTheirKind) {
    // The heap samples are pinned because each later allocation may collect and move the earlier
    // ones.
    pinned_value string(&vm, v_of(str(u"s")));
    pinned_value array(&vm, v_of(api.create_array(handle, 1)));
    pinned_value object(&vm, v_of(api.create_object(handle, 0)));
    pinned_value bytes(&vm, v_of(api.bytes_value(handle, "xy", 2)));
    pinned_value error(&vm, vm.make_error(qrl_error::bad_value, vm.new_string_from_cstr("e")));
    pinned_value function(
        &vm, new_function(vm, make_integer(0), undefined_value, undefined_value, undefined_value));
    // The global hash function serves as the native function sample, so no class has to be defined
    // here.
    const value hash_row = get(vm, vm.global_namespace(), sym("hash"));
    using predicate = bool (*)(QuarlValue);
    // The labels double as keys: a value in the second list names the predicate expected to hold
    // for it. A new predicate needs a label spelled the same way in both lists.
    const std::pair<const char*, predicate> predicates[] = {
        {"int", api.is_int},
        {"float", api.is_float},
        {"symbol", api.is_symbol},
        {"string", api.is_string},
        {"array", api.is_array},
        {"object", api.is_object},
        {"function", api.is_function},
        {"native function", api.is_native_function},
        {"undefined", api.is_undefined},
        {"nothing", api.is_nothing},
        {"null", api.is_null},
        {"true", api.is_true},
        {"false", api.is_false},
        {"error", api.is_error},
        {"bytes", api.is_bytes},
        {"native object", api.is_native_object},
    };
    // Each value and the one predicate that holds for it (none for the zero value). Symbols
    // are the named constants too, so is_symbol holds for them as well.
    const std::vector<std::pair<value, const char*>> values = {
        {make_integer(1), "int"},       {make_float(1.5), "float"},
        {sym("s"), "symbol"},           {string.get(), "string"},
        {array.get(), "array"},         {object.get(), "object"},
        {function.get(), "function"},   {hash_row, "native function"},
        {undefined_value, "undefined"}, {nothing_value, "nothing"},
        {null_value, "null"},           {true_value, "true"},
        {false_value, "false"},         {error.get(), "error"},
        {bytes.get(), "bytes"},         {value(), ""},
    };
    // Sixteen values against sixteen predicates give 256 checks. No value carries the label
    // "native object", so that predicate must answer false throughout, even for the plain Object.
    for (const auto& v : values)
        for (const auto& p : predicates) {
            // null_value, for example, expects true from two predicates: "null" by its label and
            // "symbol" because is_symbol holds for it. The zero value's empty label matches no
            // predicate.
            bool expected = std::strcmp(p.first, v.second) == 0 ||
                            (std::strcmp(p.first, "symbol") == 0 && is_symbol(v.first));
            EXPECT_EQ(p.second(q(v.first)), expected) << "is " << p.first << " of " << v.second;
        }
}

TEST_F(QuarlApi, ReadersLeaveTheirOutsAloneForOtherKinds) {
    // 77 is a marker: a failed read that still wrote to its out would replace it.
    int n = 77;
    // No conversion takes place: 2.0 is a whole number, yet it is no Integer, and below the
    // Integer 2 is no Float.
    EXPECT_FALSE(api.get_int(q(make_float(2.0)), &n));
    EXPECT_EQ(n, 77);
    EXPECT_TRUE(api.get_int(q(make_integer(-5)), &n));
    EXPECT_EQ(n, -5);
    double d = 1.25;
    EXPECT_FALSE(api.get_float(q(make_integer(2)), &d));
    EXPECT_EQ(d, 1.25);
    EXPECT_TRUE(api.get_float(api.float_value(0.5), &d));
    EXPECT_EQ(d, 0.5);
    // Starts as true so that a failed read which stored false would show. Neither 1 nor null
    // counts as a Boolean.
    bool b = true;
    EXPECT_FALSE(api.get_bool(q(make_integer(1)), &b));
    EXPECT_FALSE(api.get_bool(api.null_value(), &b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(api.get_bool(api.bool_value(false), &b));
    EXPECT_FALSE(b);
    const char* name = nullptr;
    EXPECT_TRUE(api.get_symbol_name(key("width"), &name));
    EXPECT_STREQ(name, "width");
    EXPECT_FALSE(api.get_symbol_name(q(make_integer(1)), &name));

    QuarlValue s = str(u"abc");
    const VANTLE_UTF16* units = nullptr;
    uint32_t length = 9;
    // A symbol is refused although its name is the same text, and the length keeps its marker 9.
    EXPECT_FALSE(api.get_string(key("abc"), &units, &length));
    EXPECT_EQ(length, 9u);
    ASSERT_TRUE(api.get_string(s, &units, &length));
    // The text is rebuilt from pointer and length together, so the check does not lean on a
    // terminator.
    EXPECT_EQ(std::u16string(units, length), u"abc");
    const unsigned char* data = nullptr;
    EXPECT_FALSE(api.get_bytes(s, &data, &length));
    QuarlValue bytes = api.bytes_value(handle, "\x01\x02\x03", 3);
    ASSERT_TRUE(api.get_bytes(bytes, &data, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(data[2], 3);
}

TEST_F(QuarlApi, StringsAndTheirForms) {
    const VANTLE_UTF16* units = nullptr;
    uint32_t length = 0;
    // Length 0 measures the text; a null text is the empty one.
    ASSERT_TRUE(api.get_string(api.string_value(handle, u"abc", 0), &units, &length));
    EXPECT_EQ(length, 3u);
    // A length other than 0 is taken as given: 2 cuts "abcdef" down to "ab".
    ASSERT_TRUE(api.get_string(api.string_value(handle, u"abcdef", 2), &units, &length));
    EXPECT_EQ(std::u16string(units, length), u"ab");
    // The null pointer wins over the length 5, which would otherwise ask for five units to be read
    // through it.
    ASSERT_TRUE(api.get_string(api.string_value(handle, nullptr, 5), &units, &length));
    EXPECT_EQ(length, 0u);

    QuarlValue s = str(u"same");
    // A String comes back as the very same value, compared by its bits, and not as a copy with
    // equal text.
    EXPECT_EQ(api.to_string(handle, s), s);
    ASSERT_TRUE(api.get_string(api.to_string(handle, key("name")), &units, &length));
    EXPECT_EQ(std::u16string(units, length), u"name");
    ASSERT_TRUE(api.get_string(api.to_string(handle, api.int_value(42)), &units, &length));
    EXPECT_EQ(std::u16string(units, length), u"42");
    // The result is the zero value, for which none of the kind predicates holds.
    EXPECT_EQ(api.symbol_value(nullptr), 0u);
}

TEST_F(QuarlApi, ArraysAndLengths) {
    pinned_value array(&vm, v_of(api.create_array(handle, 3)));
    EXPECT_EQ(api.get_array_size(handle, q(array.get())), 3);
    // New elements start as undefined, while a read outside the array gives nothing, so a caller
    // can tell an unset element from a bad index.
    EXPECT_EQ(api.get_element(handle, q(array.get()), 0), q(undefined_value));
    EXPECT_TRUE(api.set_element(handle, q(array.get()), 2, api.int_value(5)));
    // At the length and beyond, and for a value that is no Array.
    EXPECT_FALSE(api.set_element(handle, q(array.get()), 3, api.int_value(6)));
    EXPECT_FALSE(api.set_element(handle, q(array.get()), -1, api.int_value(6)));
    EXPECT_EQ(api.get_element(handle, q(array.get()), 3), q(nothing_value));
    EXPECT_EQ(api.get_element(handle, q(array.get()), -1), q(nothing_value));
    EXPECT_FALSE(api.set_element(handle, api.int_value(1), 0, api.int_value(6)));
    EXPECT_EQ(api.get_element(handle, api.int_value(1), 0), q(nothing_value));
    EXPECT_EQ(api.get_array_size(handle, api.int_value(1)), 0);

    // Growing from 3 to 40 hands back the array to go on with, and the 5 stored at index 2 is
    // carried over. Callers must use the returned value, as the checks below do, and not assume
    // that the one passed in has grown.
    QuarlValue grown = api.set_array_size(handle, q(array.get()), 40);
    ASSERT_TRUE(api.is_array(grown));
    EXPECT_EQ(api.get_array_size(handle, grown), 40);
    EXPECT_EQ(api.get_element(handle, grown, 2), api.int_value(5));
    EXPECT_EQ(api.set_array_size(handle, api.int_value(1), 4), q(nothing_value));

    // The meaning of a length depends on the kind: elements for an Array, bytes for Bytes, members
    // for an Object, and 0 for an Integer, which has none.
    EXPECT_EQ(api.get_length(handle, grown), 40);
    EXPECT_EQ(api.get_length(handle, api.bytes_value(handle, "abcd", 4)), 4);
    pinned_value object(&vm, v_of(api.create_object(handle, 0)));
    api.set_prop(handle, q(object.get()), key("a"), api.int_value(1));
    api.set_prop(handle, q(object.get()), key("b"), api.int_value(2));
    EXPECT_EQ(api.get_length(handle, q(object.get())), 2);
    EXPECT_EQ(api.get_length(handle, api.int_value(9)), 0);
}

TEST_F(QuarlApi, ExtraValues) {
    // Valid indices run from 0 to 255, and registers_in_use becomes the index plus one, here 256.
    EXPECT_TRUE(api.set_extra_value(handle, 255, api.int_value(1)));
    EXPECT_EQ(vm.registers_in_use, 256);
    EXPECT_EQ(vm.registers[255], make_integer(1));
    EXPECT_FALSE(api.set_extra_value(handle, 256, api.int_value(1)));
    EXPECT_FALSE(api.set_extra_value(handle, -1, api.int_value(1)));
    // The count follows the latest write and not the highest one: setting index 1 after index 255
    // brings registers_in_use down from 256 to 2.
    EXPECT_TRUE(api.set_extra_value(handle, 1, api.int_value(2)));
    EXPECT_EQ(vm.registers_in_use, 2);
}

// A native class from the host: a method, a property over its native data, three constants and
// every handler, each recording what it saw.
struct gadget_log {
    int finalized = 0;
    void* finalized_data = nullptr;
    int moved = 0;
    QuarlValue moved_to = 0;
    QuarlValue set_index = 0;
    QuarlValue set_value = 0;
    // -1 can't be a real count, so it shows that no native has recorded one yet.
    int argc = -1;
};
// The handlers are plain function pointers and can't capture a test's locals, so what they saw
// goes through this shared record. It outlives a single test; the QuarlApiClasses constructor
// resets it.
gadget_log gadgets;

// The frame holds `this` at 0, the class slot at 1 and the first real argument at 2. A call with
// the single argument 21 therefore sees a count of 3 and returns 42.
QuarlValue twice(HVM vm) {
    gadgets.argc = api.get_argc(vm);
    int n = 0;
    // throw_error returns to the native, so the function runs on and returns 0 here; the raised
    // error is what the caller gets to see.
    if (!api.get_int(api.get_arg(vm, 2), &n)) api.throw_error(vm, u"twice needs an integer");
    return api.int_value(2 * n);
}

// The native data pointer is itself the number, with no memory behind it: storing the pointer
// value 12 makes size read as 12.
QuarlValue size_getter(HVM, QuarlValue object) {
    return api.int_value(int(reinterpret_cast<intptr_t>(api.get_native_data(object))));
}

// Index 4 gives 40. An index that is no Integer leaves n at 0 and so gives 0.
QuarlValue tenfold_item(HVM, QuarlValue, QuarlValue index) {
    int n = 0;
    api.get_int(index, &n);
    return api.int_value(10 * n);
}

// The raw values are kept without a pin. That is enough for the Integer and the symbol used in the
// test; a heap object would have to be compared before the next collection.
void record_item(HVM, QuarlValue, QuarlValue index, QuarlValue v) {
    gadgets.set_index = index;
    gadgets.set_value = v;
}

// The native data can still be read from the instance while the finalizer runs, which is how a
// host finds what it has to free.
void finalize_gadget(HVM, QuarlValue instance) {
    ++gadgets.finalized;
    gadgets.finalized_data = api.get_native_data(instance);
}

// Enumerates 1, 2, 3; in mode 2 the keys are 0, 1, 2 in extra value 1.
QuarlValue count_to_three(HVM vm, QuarlValue* position, QuarlValue, int mode) {
    // The position carries the whole state between steps. At the start it is the zero value and no
    // Integer, so n is 0; the steps then return 1, 2 and 3, and a position of 3 answers nothing,
    // which ends the enumeration.
    int n = 0;
    if (!api.get_int(*position, &n)) n = 0;
    if (n >= 3) return api.nothing_value();
    *position = api.int_value(n + 1);
    // The return value holds the element, so the key travels beside it in an extra value. The
    // first step in mode 2 leaves key 0 there and returns 1.
    if (mode == 2) api.set_extra_value(vm, 1, api.int_value(n));
    return api.int_value(n + 1);
}

void gadget_moved(void* native_pointer, QuarlValue new_value) {
    // Instances without native data arrive with a null pointer and are not counted, so moved_to
    // ends up as the latest new address of an instance that has data.
    if (native_pointer) {
        ++gadgets.moved;
        gadgets.moved_to = new_value;
    }
}

// An empty row ends the method table, and likewise the property table below.
QuarlMethodRow gadget_methods[] = {{nullptr, "twice", twice, nullptr}, {}};
QuarlPropertyRow gadget_properties[] = {{nullptr, "size", size_getter, nullptr, nullptr}, {}};

// Prepares one complete definition that tests may alter before they call define. The definition
// points into the fixture's own constants array, so a change to an entry takes effect at the next
// define.
class QuarlApiClasses : public QuarlApi {
protected:
    QuarlConstantDef constants[5] = {};
    QuarlClassDef def = {};

    QuarlApiClasses() {
        // Clears what an earlier test left in the shared record.
        gadgets = gadget_log();
        constants[0].name = "PI";
        constants[0].value.number = 3.5;
        // The kind tells which member of value is read: number here, text for the string constant
        // and integer for kind 0.
        constants[0].kind = QUARL_CONSTANT_FLOAT;
        constants[1].name = "LABEL";
        constants[1].value.text = u"gadget";
        constants[1].kind = QUARL_CONSTANT_STRING;
        constants[2].name = "COUNT";
        constants[2].value.integer = 7;
        constants[2].kind = 0;
        constants[3].name = ""; // ends the list
        // Sits behind the end marker, so it must not become a member; the test expects undefined
        // for it.
        constants[4].name = "AFTER_END";
        def.name = "Gadget";
        def.methods = gadget_methods;
        def.properties = gadget_properties;
        def.constants = constants;
        def.get_item = tenfold_item;
        def.set_item = record_item;
        def.finalizer = finalize_gadget;
        def.next_element = count_to_three;
        def.moved = gadget_moved;
    }

    // Namespace 0 means the global namespace. The name is taken after the first success, so a
    // second call on the same machine returns 0 unless def.name is changed.
    QuarlValue define() { return api.define_class(handle, &def, 0); }
};

TEST_F(QuarlApiClasses, DefineClassWithConstantsAndHandlers) {
    pinned_value gadget_class(&vm, v_of(define()));
    ASSERT_NE(gadget_class.get(), value()) << error_text();
    // The class value moves with every collection: read it again after each allocation.
    auto gadget_value = [&] { return q(gadget_class.get()); };
    EXPECT_TRUE(api.is_native_class(handle, gadget_value()));
    // Integer is a class too, but a built-in one, and is_native_class accepts only those of the
    // native kind.
    EXPECT_FALSE(api.is_native_class(handle, q(get(vm, vm.global_namespace(), sym("Integer")))));
    EXPECT_EQ(api.get_prop(handle, api.get_global_namespace(handle), key("Gadget")),
              gadget_value());

    double pi = 0;
    EXPECT_TRUE(api.get_float(api.get_prop(handle, gadget_value(), key("PI")), &pi));
    EXPECT_EQ(pi, 3.5);
    EXPECT_EQ(text_of(v_of(api.get_prop(handle, gadget_value(), key("LABEL")))), "gadget");
    EXPECT_EQ(api.get_prop(handle, gadget_value(), key("COUNT")), api.int_value(7));
    EXPECT_EQ(api.get_prop(handle, gadget_value(), key("AFTER_END")), q(undefined_value));
    // Constants are read-only: the write fails, and with no script running the error is
    // printed instead of raised.
    EXPECT_FALSE(api.set_prop(handle, gadget_value(), key("COUNT"), api.int_value(1)));
    EXPECT_NE(error_text().find("read-only"), std::string::npos) << error_text();

    pinned_value object(&vm, v_of(api.create_object(handle, gadget_value())));
    ASSERT_TRUE(api.is_native_object(q(object.get())));
    EXPECT_TRUE(api.is_instance_of(q(object.get()), gadget_value()));
    QuarlValue plain = api.create_object(handle, 0);
    EXPECT_FALSE(api.is_instance_of(plain, gadget_value()));
    // Success is reported by returning the stored pointer. An object that is not native gives
    // null, as the plain Object a few lines below shows.
    EXPECT_EQ(api.set_native_data(q(object.get()), reinterpret_cast<void*>(12)),
              reinterpret_cast<void*>(12));
    EXPECT_EQ(api.get_native_data(q(object.get())), reinterpret_cast<void*>(12));
    EXPECT_EQ(api.get_native_data(api.int_value(1)), nullptr);
    EXPECT_EQ(api.set_native_data(api.create_object(handle, 0), this), nullptr);
    // Runs size_getter through the property row, which turns the stored pointer back into the
    // Integer 12.
    EXPECT_EQ(api.get_prop(handle, q(object.get()), key("size")), api.int_value(12));

    // The method, called through the table.
    QuarlValue method = api.get_prop(handle, q(object.get()), key("twice"));
    ASSERT_TRUE(api.is_native_function(method));
    QuarlValue argument = api.int_value(21);
    QuarlValue out = 0;
    // The object is passed again as `this`, since the lookup above yields just the function.
    ASSERT_TRUE(api.call_function(handle, q(object.get()), method, 1, &argument, &out));
    EXPECT_EQ(out, api.int_value(42));
    EXPECT_EQ(gadgets.argc, 3);

    // Item handlers.
    EXPECT_EQ(vm.get_item(object.get(), make_integer(4)), make_integer(40));
    vm.set_item(object.get(), make_integer(2), sym("v"));
    EXPECT_EQ(gadgets.set_index, api.int_value(2));
    EXPECT_EQ(gadgets.set_value, key("v"));

    // Creating from something that is no native class.
    EXPECT_EQ(api.create_object(handle, api.int_value(1)), q(null_value));
    EXPECT_EQ(api.create_object(handle, q(get(vm, vm.global_namespace(), sym("Integer")))),
              q(null_value));
}

TEST_F(QuarlApiClasses, ClassesThatCannotBeMade) {
    ASSERT_NE(define(), 0u);
    // The name is taken.
    EXPECT_EQ(define(), 0u);
    EXPECT_NE(error_text().find("already defined"), std::string::npos) << error_text();
    // A constant twice.
    def.name = "Twice";
    constants[1].name = "PI";
    EXPECT_EQ(define(), 0u);
    // A base that is no native class; no name; no definition.
    def.name = "Based";
    constants[1].name = "LABEL";
    def.base = api.int_value(1);
    EXPECT_EQ(define(), 0u);
    def.base = 0;
    def.name = nullptr;
    EXPECT_EQ(define(), 0u);
    EXPECT_EQ(api.define_class(handle, nullptr, 0), 0u);
}

TEST_F(QuarlApiClasses, DerivedClassesAndNamespaces) {
    pinned_value gadget(&vm, v_of(define()));
    pinned_value space(&vm, v_of(api.create_object(handle, 0)));
    QuarlClassDef derived = {};
    derived.name = "Widget";
    // A raw copy that no pin keeps up to date, so it is read from the pin after the namespace
    // object has been allocated and right before define_class uses it.
    derived.base = q(gadget.get());
    pinned_value widget(&vm, v_of(api.define_class(handle, &derived, q(space.get()))));
    ASSERT_NE(widget.get(), value());
    // Defined in the given namespace only.
    EXPECT_EQ(api.get_prop(handle, q(space.get()), key("Widget")), q(widget.get()));
    EXPECT_EQ(api.get_prop(handle, api.get_global_namespace(handle), key("Widget")),
              q(undefined_value));
    pinned_value instance(&vm, v_of(api.create_object(handle, q(widget.get()))));
    // is_instance_of follows the base chain: the instance was made from Widget, yet it counts as a
    // Gadget too.
    EXPECT_TRUE(api.is_instance_of(q(instance.get()), q(gadget.get())));
    // The base's methods answer for the derived instance.
    EXPECT_TRUE(api.is_native_function(api.get_prop(handle, q(instance.get()), key("twice"))));
}

TEST_F(QuarlApiClasses, FinaliserAndMovedNotification) {
    pinned_value gadget(&vm, v_of(define()));
    ASSERT_NE(gadget.get(), value());
    pinned_value kept(&vm, v_of(api.create_object(handle, q(gadget.get()))));
    api.set_native_data(q(kept.get()), reinterpret_cast<void*>(1));
    // Nothing holds this instance once the statement ends, so the collection below finds it dead
    // with native data 2, while the pinned one with data 1 survives.
    api.set_native_data(api.create_object(handle, q(gadget.get())), reinterpret_cast<void*>(2));
    api.create_object(handle, q(gadget.get())); // no native data: never finalised
    api.collect_garbage(handle);
    EXPECT_EQ(gadgets.finalized, 1);
    EXPECT_EQ(gadgets.finalized_data, reinterpret_cast<void*>(2));
    // A lower bound, because an earlier allocation may already have caused a collection that moved
    // the kept instance.
    EXPECT_GE(gadgets.moved, 1);
    // The last notification must agree with the address the collector wrote into the pin; a host
    // that stores the value itself relies on this.
    EXPECT_EQ(gadgets.moved_to, q(kept.get()));
    api.collect_garbage(handle);
    // The kept instance is still alive and the dead one is not finalised a second time, so the
    // count stays at 1.
    EXPECT_EQ(gadgets.finalized, 1);
}

TEST_F(QuarlApiClasses, EnumerationSteps) {
    pinned_value object(&vm, v_of(api.create_object(handle, 0)));
    api.set_prop(handle, q(object.get()), key("a"), api.int_value(1));
    api.set_prop(handle, q(object.get()), key("b"), api.int_value(2));
    api.set_prop(handle, q(object.get()), key("c"), api.int_value(3));

    // The collection and the position stay in pinned records between steps.
    QuarlPinnedValue collection;
    QuarlPinnedValue position;
    // Pinning clears the record's value, so the collection is assigned only afterwards.
    api.pin(handle, &collection);
    api.pin(handle, &position);
    collection.value = q(object.get());
    QuarlValue out = 0;
    QuarlValue k = 0;
    std::set<std::string> keys;
    // For an Object each step yields a member name. The names go into a set, so the check does not
    // depend on the order of enumeration.
    while (api.get_next(handle, &collection.value, &position.value, &out))
        keys.insert(text_of(v_of(out)));
    EXPECT_EQ(keys, (std::set<std::string>{"a", "b", "c"}));

    // Zero starts a new enumeration; the old position belongs to the walk that has just ended.
    position.value = 0;
    int sum = 0;
    int count = 0;
    while (api.get_next_key_value(handle, &collection.value, &position.value, &k, &out)) {
        int n = 0;
        ASSERT_TRUE(api.get_int(out, &n));
        // Looking the key up again proves that key and value belong to the same member, which the
        // sum 1 + 2 + 3 = 6 alone could not show.
        EXPECT_EQ(v_of(api.get_prop(handle, collection.value, k)), make_integer(n));
        sum += n;
        ++count;
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(sum, 6);

    // A native class's own next-element handler, in both modes.
    QuarlValue gadget = define();
    ASSERT_NE(gadget, 0u);
    // The class value is not pinned, which is enough because no other allocation comes between
    // defining the class and creating the instance.
    collection.value = api.create_object(handle, gadget);
    position.value = 0;
    std::vector<int> seen;
    while (api.get_next(handle, &collection.value, &position.value, &out)) {
        int n = 0;
        api.get_int(out, &n);
        seen.push_back(n);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    position.value = 0;
    ASSERT_TRUE(api.get_next_key_value(handle, &collection.value, &position.value, &k, &out));
    // The key is the one count_to_three left in extra value 1, paired with the element 1 that it
    // returned.
    EXPECT_EQ(k, api.int_value(0));
    EXPECT_EQ(out, api.int_value(1));

    // An Integer counts up to itself.
    collection.value = api.int_value(3);
    position.value = 0;
    seen.clear();
    while (api.get_next(handle, &collection.value, &position.value, &out)) {
        // -1 keeps an out that is no Integer from passing for the expected 0.
        int n = -1;
        api.get_int(out, &n);
        seen.push_back(n);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

    // Values that cannot be enumerated.
    collection.value = api.float_value(5);
    position.value = 0;
    EXPECT_FALSE(api.get_next(handle, &collection.value, &position.value, &out));
    collection.value = api.null_value();
    EXPECT_FALSE(api.get_next(handle, &collection.value, &position.value, &out));
    // The records are locals, so they must be unpinned before they go out of scope; the machine
    // lives on until the fixture is destroyed.
    api.unpin(&position);
    api.unpin(&collection);
}

struct member_walk {
    int calls = 0;
    // 0 means no early stop, because the callback raises calls before it compares and the count is
    // then at least 1.
    int stop_at = 0;
};

bool count_members(HVM, QuarlValue, QuarlValue, void* parameter) {
    member_walk* walk = static_cast<member_walk*>(parameter);
    ++walk->calls;
    // Returning false ends the walk. With stop_at at 2 the second call returns false, and calls
    // stays at 2.
    return walk->calls != walk->stop_at;
}

TEST_F(QuarlApi, MembersReadWrittenAndWalked) {
    pinned_value object(&vm, v_of(api.create_object(handle, 0)));
    EXPECT_EQ(object_fields(object.get())->class_value,
              vm.builtin_classes[int(builtin_class::Object)]);
    for (const char* name : {"a", "b", "c", "d", "e"})
        EXPECT_TRUE(api.set_prop(handle, q(object.get()), key(name), api.int_value(1)));
    EXPECT_EQ(api.get_prop(handle, q(object.get()), key("c")), api.int_value(1));
    EXPECT_EQ(api.get_prop(handle, q(object.get()), key("zz")), q(undefined_value));
    // The zero value has no members to write to, so the call answers false.
    EXPECT_FALSE(api.set_prop(handle, 0, key("a"), api.int_value(1)));

    member_walk walk;
    walk.stop_at = 2;
    // A walk cut short by its callback still answers true; the result does not tell whether all
    // members were visited.
    EXPECT_TRUE(api.for_each_prop(handle, q(object.get()), count_members, &walk));
    EXPECT_EQ(walk.calls, 2);
    walk = member_walk();
    EXPECT_TRUE(api.for_each_prop(handle, q(object.get()), count_members, &walk));
    EXPECT_EQ(walk.calls, 5);

    QuarlValue made = api.create_object(handle, 0);
    api.set_prop(handle, q(object.get()), key("inner"), made);
    // The new object is read back through its pinned parent instead of going on with made, which
    // would be stale had the write above caused a collection.
    QuarlValue inner = api.get_prop(handle, q(object.get()), key("inner"));
    api.set_prop(handle, inner, key("depth"), api.int_value(2));
    // Paths are resolved from the global namespace, so the object must be reachable there under
    // the first name of the path.
    api.set_prop(handle, api.get_global_namespace(handle), key("outer"), q(object.get()));
    QuarlValue out = 0;
    ASSERT_TRUE(api.get_value_by_path(handle, &out, "outer.inner.depth"));
    EXPECT_EQ(out, api.int_value(2));
    out = 0;
    // A failed lookup at the last step or at the first one leaves out as it was, here 0.
    EXPECT_FALSE(api.get_value_by_path(handle, &out, "outer.missing"));
    EXPECT_FALSE(api.get_value_by_path(handle, &out, "nowhere"));
    EXPECT_EQ(out, 0u);
}

TEST_F(QuarlApi, PinnedValueFollowsItsObjectAcrossCollections) {
    QuarlPinnedValue record;
    // Filled with junk to show that pin sets up the record whatever it held before.
    std::memset(&record, 0xAB, sizeof record);
    api.pin(handle, &record);
    EXPECT_EQ(record.value, 0u);
    EXPECT_EQ(record.vm, handle);
    record.value = str(u"pinned");
    // Kept only to compare the bits; after a collection this copy no longer leads to the string.
    QuarlValue before = record.value;
    api.collect_garbage(handle);
    api.collect_garbage(handle);
    EXPECT_NE(record.value, before); // the copying collector moved it
    EXPECT_EQ(text_of(v_of(record.value)), "pinned");
    api.unpin(&record);
    // Unpinning clears both the machine and the value, so the record can't be mistaken for a
    // pinned one later.
    EXPECT_EQ(record.vm, nullptr);
    EXPECT_EQ(record.value, 0u);
    api.collect_garbage(handle);
    api.unpin(&record); // unpinning twice is harmless
}

// A native that reads its frame, raises through the table or writes a read-only member.
QuarlValue inspect_frame(HVM vm) {
    gadgets.argc = api.get_argc(vm);
    if (api.is_true(api.get_arg(vm, 2))) {
        // The second raise is reached because the first returns normally. Only the first text
        // survives to the caller.
        api.throw_error(vm, u"first");
        api.throw_error(vm, u"second");
    }
    // Indices run up to the count minus one, so this reads one past the last argument and gives
    // nothing.
    return api.get_arg(vm, gadgets.argc);
}

QuarlValue write_constant(HVM vm) {
    // The result is ignored on purpose: the failed write to the read-only constant raises by
    // itself, and the 1 returned below does not hide the error from the caller.
    api.set_prop(vm, api.get_arg(vm, 2), api.symbol_value("COUNT"), api.int_value(0));
    return api.int_value(1);
}

TEST_F(QuarlApi, CallsAndTheRunningNative) {
    // The function values are made from these rows, and static storage keeps the rows in place
    // until after the fixture's destructor has released the machine.
    static QuarlMethodRow rows[] = {{nullptr, "inspect", inspect_frame, nullptr},
                                    {nullptr, "write", write_constant, nullptr}};
    QuarlValue inspect = q(make_reference(api.init_method_row(handle, &rows[0])));
    QuarlValue write = q(make_reference(api.init_method_row(handle, &rows[1])));
    ASSERT_TRUE(api.is_native_function(inspect));

    // Outside a call there is no frame.
    EXPECT_EQ(api.get_argc(handle), 0);
    EXPECT_EQ(api.get_arg(handle, 0), q(nothing_value));

    // false keeps inspect_frame from raising, so the first call looks at the frame alone.
    QuarlValue args[2] = {api.bool_value(false), api.int_value(8)};
    QuarlValue out = 0;
    ASSERT_TRUE(api.call_function(handle, 0, inspect, 2, args, &out));
    EXPECT_EQ(gadgets.argc, 4);       // this, the class slot and two arguments
    EXPECT_EQ(out, q(nothing_value)); // beyond the count

    // An error raised through the table: the first text is kept; the call answers false with
    // the Error in its out and on the error stream.
    args[0] = api.bool_value(true);
    EXPECT_FALSE(api.call_function(handle, 0, inspect, 2, args, &out));
    ASSERT_TRUE(api.is_error(out));
    EXPECT_NE(error_text().find("first"), std::string::npos) << error_text();
    EXPECT_EQ(error_text().find("second"), std::string::npos) << error_text();

    // Inside a native a failed member write raises to the caller.
    QuarlClassDef def = {};
    // The second entry stays zeroed and ends the list; kind 0 makes COUNT an Integer constant.
    QuarlConstantDef constant[2] = {};
    constant[0].name = "COUNT";
    constant[0].value.integer = 1;
    def.name = "Fixed";
    def.constants = constant;
    QuarlValue fixed = api.define_class(handle, &def, 0);
    ASSERT_NE(fixed, 0u);
    EXPECT_FALSE(api.call_function(handle, 0, write, 1, &fixed, &out));
    ASSERT_TRUE(api.is_error(out));
    EXPECT_EQ(object_of<structure_layout>(v_of(out))->values()[3], make_integer(16));

    // Only functions are called.
    out = 0;
    EXPECT_FALSE(api.call_function(handle, 0, api.int_value(1), 0, nullptr, &out));
    EXPECT_EQ(out, 0u);
    // One argument is announced but no array is given, so the call is refused.
    EXPECT_FALSE(api.call_function(handle, 0, inspect, 1, nullptr, &out));
}

TEST_F(QuarlApi, ScriptFunctionsRunInTheirNamespace) {
    stand_in_interpreter interpreter;
    pinned_value space(&vm, v_of(api.create_object(handle, 0)));
    value seen_namespace;
    value seen_self;
    // The lambda stands in for a script body: it notes the namespace and `this` it runs with and
    // returns its first argument, or undefined when there is none.
    pinned_value function(&vm, interpreter.function(
                                   vm,
                                   [&](VM& machine, value self, const std::vector<value>& args) {
                                       seen_namespace =
                                           machine.current_namespace_scope().namespace_value;
                                       seen_self = self;
                                       return args.empty() ? undefined_value : args[0];
                                   },
                                   space.get()));
    QuarlValue argument = api.int_value(3);
    QuarlValue out = 0;
    ASSERT_TRUE(api.call_function(handle, 0, q(function.get()), 1, &argument, &out));
    EXPECT_EQ(out, argument);
    EXPECT_EQ(seen_namespace, space.get());
    // No `this`: the function's namespace.
    EXPECT_EQ(seen_self, space.get());
    pinned_value self(&vm, v_of(api.create_object(handle, 0)));
    ASSERT_TRUE(api.call_function(handle, q(self.get()), q(function.get()), 0, nullptr, &out));
    EXPECT_EQ(seen_self, self.get());
    // Each call's scope has been dropped again on return, leaving a single one.
    EXPECT_EQ(vm.scopes.size(), 1);
}

void mark_ran(HVM vm, void* parameter) {
    *static_cast<HVM*>(parameter) = vm;
}

TEST_F(QuarlApi, TasksRunOnlyOnTheMachinesThread) {
    // Creating the machine in the fixture made it the current one of this thread.
    ASSERT_EQ(api.get_current_vm(), handle);
    HVM ran = nullptr;
    EXPECT_TRUE(api.invoke_on_vm_thread(handle, mark_ran, &ran));
    // The task has finished by the time the call returns, so its result can be read at once.
    EXPECT_EQ(ran, handle);

    HVM other = nullptr;
    // This machine belongs to the helper thread and is current there. It stays alive after that
    // thread ends, still bound to it.
    std::thread maker([&] {
        other = api.create_vm(0, 0x100000, 0);
        EXPECT_EQ(api.get_current_vm(), other);
    });
    // Joining also makes the helper's write to other visible here before it is used.
    maker.join();
    ran = nullptr;
    // The wrong thread gets false and the task is dropped, not queued: ran stays null.
    EXPECT_FALSE(api.invoke_on_vm_thread(other, mark_ran, &ran));
    EXPECT_EQ(ran, nullptr);
    // Unlike running a task, releasing the machine works from a thread other than its own.
    EXPECT_EQ(api.release_vm(other), 0);
}

TEST_F(QuarlApi, UserDataAndDeadMachines) {
    int data = 0;
    EXPECT_TRUE(api.set_user_data(handle, &data));
    EXPECT_EQ(api.get_user_data(handle), &data);
    EXPECT_FALSE(api.set_user_data(nullptr, &data));
    EXPECT_EQ(api.get_user_data(nullptr), nullptr);

    // A second machine may exist on the same thread, so it can be released here while the fixture
    // keeps its own.
    HVM second = api.create_vm(-1, 0x100000, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(api.set_user_data(second, &data));
    EXPECT_EQ(api.release_vm(second), 0);
    // The handle of a released machine is refused everywhere.
    EXPECT_FALSE(api.set_user_data(second, &data));
    EXPECT_EQ(api.get_user_data(second), nullptr);
    EXPECT_EQ(api.create_array(second, 1), 0u);
    // Releasing again answers -1, where the first release gave 0, so a host can tell that the
    // handle was already dead.
    EXPECT_EQ(api.release_vm(second), -1);
}

TEST_F(QuarlApi, StandardStreamsComeOnlyFromPipeStreams) {
    // Remembered so that the refused calls can be shown to leave the output stream in place.
    stream* output = vm.std_output;
    // A plain Object in one position and an Integer in another are both refused, since neither is
    // a pipe stream.
    EXPECT_FALSE(api.set_std_stream_objects(handle, 0, api.create_object(handle, 0), 0));
    EXPECT_FALSE(api.set_std_stream_objects(handle, api.int_value(1), 0, 0));
    EXPECT_EQ(vm.std_output, output);
}

} // namespace
