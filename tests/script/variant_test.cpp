// The shared variant over held script values: element and member access, enumeration, calls
// and plain copies through the holder, the holder pool, the kinds of object variants, and the
// UTF-8 writer.
#include "script/vm/variant.h"

#include "script_test_support.h"

namespace {

using namespace script_test;

// Checks the bridge between script values and tool::value variants in both directions.
// variant_from_script wraps objects, arrays and functions in a holder, through which the tests
// read, write, enumerate and call them, often checking the effect on the script object afterwards;
// variant_to_script leads back. Collections are forced between steps to show that a holder alone
// keeps its object alive and still finds it. The last test needs no VM and writes UTF-8 into small
// local sinks.
class Variant : public ::testing::Test {
protected:
    std::unique_ptr<VM> machine = make_vm();
    // Bound to *machine, so it must stay declared after it: members are initialised in the order
    // of declaration.
    VM& vm = *machine;

    // The pointer is borrowed from the variant and must not be used once the variant has let go of
    // the holder.
    script_object_holder* holder(const tool::value& v) { return script_object_holder::of(v); }
};

TEST_F(Variant, ObjectVariantUnitsTellTheKind) {
    pinned_value object(&vm, vm.new_object(undefined_value));
    EXPECT_EQ(variant_from_script(vm, object.get()).units(), uint32_t(units_object));
    value global = vm.global_namespace();
    EXPECT_EQ(variant_from_script(vm, get(vm, global, sym("Integer"))).units(),
              uint32_t(units_class_object));
    value apply = get(vm, vm.global_namespace(), sym("Function"));
    // The variable is reused: it first holds the Function class and now that class's apply member.
    apply = get(vm, apply, sym("apply"));
    EXPECT_EQ(variant_from_script(vm, apply).units(), uint32_t(units_function));
    EXPECT_EQ(variant_from_script(vm, vm.new_array(0)).units(), uint32_t(units_array));
    // Bytes arrive as a bytes variant and not as a held object, and an empty one keeps its type
    // with length 0.
    tool::value bytes = variant_from_script(vm, vm.new_bytes_zeroed(0));
    EXPECT_EQ(bytes.type(), tool::type_bytes);
    EXPECT_EQ(bytes.length(), 0);
}

TEST_F(Variant, NestedMapsAndArraysSurviveARoundTrip) {
    tool::value inner;
    inner.set_item(tool::value::make_string(u"colour"), tool::value::make_color(0x112233));
    inner.set_item(tool::value::make_string(u"name"), tool::value::make_symbol("north"));
    tool::value list = tool::value::make_array(2);
    list.set_element(0, tool::value::make_int(1));
    list.set_element(1, inner);
    tool::value outer;
    outer.set_item(tool::value::make_string(u"list"), list);
    outer.set_item(tool::value::make_string(u"inner"), inner);

    tool::value held = variant_from_script(vm, variant_to_script(vm, outer));
    ASSERT_EQ(held.type(), tool::type_object);
    // The script object is not pinned, so only the variant's holder keeps it alive through this
    // collection.
    vm.collect_garbage();
    // The copy is deep: the nested list and maps below are read directly as plain variants, with
    // no further holder.
    tool::value plain = holder(held)->to_plain_value();
    // Members come back in the object's enumeration order: compare by key.
    ASSERT_EQ(plain.length(), 2);
    tool::value list_back = plain.get_item(tool::value::make_string(u"list"));
    ASSERT_EQ(list_back.length(), 2);
    EXPECT_EQ(list_back.get_element(0).get_int(), 1);
    tool::value name = list_back.get_element(1).get_item(tool::value::make_string(u"name"));
    // The units must survive as well as the text, or the symbol would come back as an ordinary
    // string; the colour below is checked in the same way.
    EXPECT_EQ(name.units(), uint32_t(tool::units_symbol));
    EXPECT_EQ(name.get_string(), tool::ustring(u"north"));
    tool::value colour = plain.get_item(tool::value::make_string(u"inner"))
                             .get_item(tool::value::make_string(u"colour"));
    EXPECT_EQ(colour.units(), uint32_t(tool::units_color));
    EXPECT_EQ(colour.get_int(), 0x112233);
}

TEST_F(Variant, HeldArrayGrowsOnASetPastItsEnd) {
    pinned_value array(&vm, vm.new_array(2));
    tool::value held = variant_from_script(vm, array.get());
    EXPECT_EQ(holder(held)->element_count(), 2);
    // Writing index 5 of a two-element array makes its length 5 + 1 = 6, and index 3, inside the
    // gap, reads as undefined.
    EXPECT_TRUE(holder(held)->set_element(5, tool::value::make_string(u"six")));
    EXPECT_EQ(vm.array_length(array.get()), 6);
    EXPECT_EQ(vm.array_get(array.get(), 3), undefined_value);
    tool::value out;
    EXPECT_TRUE(holder(held)->get_element(5, out));
    EXPECT_EQ(out.get_string(), tool::ustring(u"six"));
    // Index 6 equals the length, so it is just past the end. The failed read also resets out,
    // which still held "six".
    EXPECT_FALSE(holder(held)->get_element(6, out));
    EXPECT_EQ(out.type(), tool::type_undefined);
    // A negative index is refused with false; it neither grows the array nor raises an error.
    EXPECT_FALSE(holder(held)->set_element(-1, tool::value::make_int(0)));
}

TEST_F(Variant, HeldObjectMembersAndEnumeration) {
    pinned_value object(&vm, vm.new_object(undefined_value));
    tool::value held = variant_from_script(vm, object.get());
    EXPECT_TRUE(holder(held)->set_item(tool::value::make_symbol("x"), tool::value::make_int(3)));
    EXPECT_TRUE(holder(held)->set_item(tool::value::make_string(u"y"), tool::value::make_int(4)));
    tool::value out;
    EXPECT_TRUE(holder(held)->get_item(tool::value::make_symbol("x"), out));
    EXPECT_EQ(out.get_int(), 3);
    EXPECT_FALSE(holder(held)->get_item(tool::value::make_symbol("missing"), out));
    EXPECT_EQ(holder(held)->element_count(), 2);
    EXPECT_STREQ(holder(held)->class_name(), "Object");

    struct collect : tool::value_enumerator {
        int seen = 0;
        // Answers false on the first item, since ++seen gives 1 and 1 < 1 is false. The object has
        // two members, so a count of 1 proves that the walk stopped early.
        bool on_item(const tool::value&, const tool::value&) override { return ++seen < 1; }
    } first;
    // A walk that the callback stops still counts as successful.
    EXPECT_TRUE(holder(held)->enumerate(first));
    EXPECT_EQ(first.seen, 1); // the callback stopped the walk

    // A frozen object refuses the write without leaving an error behind.
    object_of<object_layout>(object.get())->flags |= object_frozen;
    EXPECT_FALSE(holder(held)->set_item(tool::value::make_symbol("x"), tool::value::make_int(5)));
}

TEST_F(Variant, HeldFunctionIsCalledWithConvertedArguments) {
    // function(rest..) { return rest; }
    const uint8_t bytes[] = {50, 2, 0, 33, 0, 3, 30};
    value code = vm.new_compiled_code(5, vm.new_bytes(bytes, sizeof bytes), undefined_value, "t");
    value global = vm.global_namespace();
    tool::value held =
        variant_from_script(vm, new_function(vm, code, undefined_value, global, global));
    tool::value args[] = {tool::value::make_int(1), tool::value::make_string(u"two")};
    tool::value result;
    // The empty variant stands in the place of the this value. The rest parameter gathers both
    // arguments into an array, which comes back held, so it is turned into a plain value before
    // its elements are read.
    EXPECT_TRUE(holder(held)->invoke(tool::value(), 2, args, result));
    ASSERT_EQ(result.type(), tool::type_object);
    tool::value plain = holder(result)->to_plain_value();
    ASSERT_EQ(plain.length(), 2);
    EXPECT_EQ(plain.get_element(1).get_string(), tool::ustring(u"two"));
    // A held value that is no function raises on a call.
    tool::value not_function = variant_from_script(vm, vm.new_array(0));
    EXPECT_EQ(
        error_code_of([&] { holder(not_function)->invoke(tool::value(), 0, nullptr, result); }), 6);
    // Missing optional members answer the empty variant.
    EXPECT_EQ(call_with_tool_values(vm, vm.global_namespace(), "missing", nullptr, 0, true).type(),
              tool::type_undefined);
    EXPECT_EQ(error_code_of([&] {
                  // The last argument decides what a missing member means: true above gave an
                  // empty variant, false here raises an error.
                  call_with_tool_values(vm, vm.global_namespace(), "missing", nullptr, 0, false);
              }),
              6);
}

TEST_F(Variant, FunctionValueVariantIsACountedObjectThatConvertsBack) {
    value global = vm.global_namespace();
    pinned_value apply(&vm, get(vm, get(vm, global, sym("Function")), sym("apply")));
    tool::value variant;
    VM::set_function_value(variant, new script_object_holder(vm, apply.get()), units_function);
    EXPECT_EQ(variant.type(), tool::type_counted_object);
    EXPECT_EQ(variant.units(), uint32_t(units_function));
    ASSERT_NE(holder(variant), nullptr);
    vm.collect_garbage();
    // Both sides are read after the collection, so they compare the object where it is now.
    EXPECT_EQ(variant_to_script(vm, variant), apply.get());
    // A holder of another VM converts to null, as object variants do.
    std::unique_ptr<VM> other = make_vm();
    EXPECT_EQ(variant_to_script(*other, variant), null_value);
}

TEST_F(Variant, ReleasedHoldersAreReused) {
    // Only the address is kept and compared; it is not dereferenced after the block has released
    // its holder.
    const void* first;
    {
        tool::value held = variant_from_script(vm, vm.new_array(0));
        first = holder(held);
    }
    // No other holder may be created between the release and this line, or it could take the
    // released one.
    tool::value again = variant_from_script(vm, vm.new_array(0));
    EXPECT_EQ(holder(again), first);
}

TEST(Utf8Writer, EncodesByCodePointRange) {
    struct sink : qrl::byte_sink {
        std::string bytes;
        size_t limit = 100;
        // Refuses bytes once the limit is reached, which lets a test make the output fail in the
        // middle of a character.
        bool put_byte(uint8_t b) override {
            if (bytes.size() >= limit) return false;
            bytes += char(b);
            return true;
        }
    };
    struct row {
        uint32_t code_point;
        const char* bytes;
    };
    // The rows cover each sequence length. For example 0x20AC splits into the bit groups 0x2, 0x02
    // and 0x2C, giving E2 82 AC. The last row is the largest number that fits the 21 payload bits
    // of four bytes; it lies above Unicode's limit of 0x10FFFF but is still written.
    const row rows[] = {{0x41, "\x41"},
                        {0x7FF, "\xDF\xBF"},
                        {0x20AC, "\xE2\x82\xAC"},
                        {0x1F600, "\xF0\x9F\x98\x80"},
                        {0x1FFFFF, "\xF7\xBF\xBF\xBF"}};
    for (const row& r : rows) {
        sink s;
        EXPECT_TRUE(write_utf8(s, r.code_point));
        EXPECT_EQ(s.bytes, r.bytes);
    }
    sink refused;
    // 0x200000 needs 22 bits, one more than four bytes can carry.
    EXPECT_FALSE(write_utf8(refused, 0x200000));
    // With room for a single byte the three-byte sequence cannot be completed, and the writer has
    // to report that.
    refused.limit = 1;
    EXPECT_FALSE(write_utf8(refused, 0x20AC));
    sink wide;
    EXPECT_TRUE(write_utf8_zero_extended(wide, u'\xE9'));
    EXPECT_EQ(wide.bytes, "\xC3\xA9");
    // Sign extension turns the unit 0xFFFF into 0xFFFFFFFF, far above the largest value that can
    // be written. Zero extension above kept 0xE9 as it was.
    EXPECT_FALSE(write_utf8_sign_extended(wide, u'\xFFFF'));
}

} // namespace
