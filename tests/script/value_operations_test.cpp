// The value operations: loose equality across types, identity, ordering with its tolerance and
// its two modes, truth, conversions, arithmetic (division by zero included), concatenation,
// `typeof`, `instanceof` and `in`.
#include "script_test_support.h"

#include <cmath>
#include <functional>

using namespace script_test;

namespace {

// Each test gets its own VM and its own list of roots. The helpers push what they make into the
// list, so it stays reachable for the whole test, and tests look values up again by index because
// an allocation can move the objects.
class ValueOperations : public ::testing::Test {
protected:
    // Declared before `kept`, which is built from *vm and so has to be constructed after it and
    // destroyed before it.
    std::unique_ptr<VM> vm = make_vm();
    // Values the tables use, kept as roots.
    value_list kept{*vm};

    // Returns the value it was given, not the slot. After a later allocation that copy may point
    // at the old place, so a test that keeps working with the value reads it through at() instead.
    value keep(value v) {
        kept.values().push(v);
        return v;
    }
    // The n-th kept value, as it is now.
    value& at(int n) { return kept.values()[n]; }
    value str(const char* text) { return keep(vm->new_string_from_cstr(text)); }
    // At most one item may be a heap value (the others would move while it is made).
    value array_of(std::initializer_list<value> items) {
        // The items are rooted before new_array runs, since that allocation may move the one heap
        // item. The loop then reads them from the roots and not from `items`, whose copies are not
        // updated.
        value_list roots(*vm);
        for (value item : items)
            roots.values().push(item);
        value a = keep(vm->new_array(int32_t(items.size())));
        for (int32_t i = 0; i < roots.values().size(); ++i)
            vm->array_set(a, i, roots.values()[i]);
        return a;
    }
    value object() { return keep(vm->new_object(undefined_value)); }
};

// Table operands are made when their row runs: a heap value made earlier would move.
#define MAKE(expression) [&]() -> value { return expression; }

// Equality is checked here together with its stricter relatives, values_identical and
// case_matches, so that a change to one of them that leaks into another shows up.
TEST_F(ValueOperations, LooseEqualityAcrossTypes) {
    struct row {
        std::function<value()> a, b;
        bool equal;
        const char* what;
    };
    // The zero rows pin a difference that is easy to lose: integer 0 equals null but float 0.0
    // does not. The row with 2^-51 uses the smallest step above 1.0 that make_float can keep:
    // doubles there are 2^-52 apart and the encoding drops the lowest bit. Equality must see that
    // step, although compare_values reports 0 for the same pair.
    const row rows[] = {
        {MAKE(make_integer(0)), MAKE(null_value), true, "0 == null"},
        {MAKE(make_float(0.0)), MAKE(null_value), false, "0.0 != null"},
        {MAKE(make_float(0.0)), MAKE(undefined_value), false, "0.0 != undefined"},
        {MAKE(str("10")), MAKE(make_integer(10)), true, "\"10\" == 10"},
        {MAKE(make_integer(16)), MAKE(str("0x10")), true, "16 == \"0x10\""},
        {MAKE(str("abc")), MAKE(make_integer(0)), true, "\"abc\" == 0"},
        {MAKE(true_value), MAKE(make_integer(1)), true, "true == 1"},
        {MAKE(true_value), MAKE(make_integer(5)), false, "true != 5"},
        {MAKE(false_value), MAKE(str("false")), true, "false == \"false\""},
        {MAKE(false_value), MAKE(str("")), false, "false != \"\""},
        {MAKE(false_value), MAKE(null_value), true, "false == null"},
        {MAKE(undefined_value), MAKE(false_value), true, "undefined == false"},
        {MAKE(undefined_value), MAKE(null_value), true, "undefined == null"},
        {MAKE(null_value), MAKE(sym("x")), false, "null != #x"},
        {MAKE(make_float(0.0)), MAKE(make_float(-0.0)), false, "0.0 != -0.0"},
        {MAKE(make_float(1.0)), MAKE(make_integer(1)), true, "1.0 == 1"},
        {MAKE(make_float(1.0)), MAKE(make_float(1.0 + std::ldexp(1.0, -51))), false,
         "1.0 != 1.0 + 2^-51"},
        {MAKE(make_float(2.5)), MAKE(str("2.5")), true, "2.5 == \"2.5\""},
        {MAKE(sym("a")), MAKE(sym("a")), true, "#a == #a"},
        {MAKE(sym("a")), MAKE(sym("b")), false, "#a != #b"},
        {MAKE(sym("a")), MAKE(str("a")), true, "#a == \"a\""},
        {MAKE(str("abc")), MAKE(str("abc")), true, "two Strings of the same text"},
        {MAKE(array_of({make_integer(1), str("2")})),
         MAKE(array_of({make_integer(1), make_integer(2)})), true, "arrays element by element"},
        {MAKE(array_of({make_integer(1)})), MAKE(array_of({make_integer(1), make_integer(2)})),
         false, "arrays of different lengths"},
        {MAKE(object()), MAKE(object()), false, "two objects"},
    };
    for (const row& r : rows) {
        value a = r.a();
        // Making b may allocate and move a's object, so the local variable itself is rooted. b
        // needs no root, as it is used at once.
        temporary_root a_root(*vm, a);
        value b = r.b();
        EXPECT_EQ(vm->values_equal(a, b), r.equal) << r.what;
    }
    // The last row says two separate objects differ. This one shows that the same object equals
    // itself, so objects are compared by identity and not by content.
    value o = object();
    EXPECT_TRUE(vm->values_equal(o, o));

    // The index of the first String is noted instead of its value, because making the second may
    // move the first. The two "same" Strings sit at same and same + 1, the two "k" Strings at same
    // + 2 and same + 3.
    int same = kept.values().size();
    str("same");
    str("same");
    // Two distinct String objects count as identical when their text agrees, while numbers and
    // booleans must also agree in type, as the next two checks show.
    EXPECT_TRUE(values_identical(at(same), at(same + 1)));
    EXPECT_FALSE(values_identical(make_integer(1), make_float(1.0)));
    EXPECT_FALSE(values_identical(true_value, make_integer(1)));
    // The order of the operands matters: float 2.0 against integer 2 matches, integer 2 against
    // float 2.0 does not. A caller that swaps them changes the result.
    EXPECT_TRUE(case_matches(make_float(2.0), make_integer(2)));
    EXPECT_FALSE(case_matches(make_integer(2), make_float(2.0)));
    str("k");
    str("k");
    EXPECT_TRUE(case_matches(at(same + 2), at(same + 3)));
}

TEST_F(ValueOperations, OrderingWithItsToleranceAndModes) {
    struct row {
        std::function<value()> a, b;
        int order;
        const char* what;
    };
    const row rows[] = {
        {MAKE(make_float(1.0)), MAKE(make_float(1.0 + std::ldexp(1.0, -51))), 0,
         "within the tolerance"},
        {MAKE(make_float(1.0)), MAKE(make_float(1.1)), -1, "floats"},
        {MAKE(make_integer(3)), MAKE(make_float(2.5)), 1, "integer against float"},
        {MAKE(make_integer(3)), MAKE(make_integer(5)), -1, "integers"},
        {MAKE(make_integer(7)), MAKE(str("7")), 0, "integer against its text"},
        {MAKE(make_integer(-1)), MAKE(null_value), -1, "null orders as 0"},
        {MAKE(str("ab")), MAKE(str("abc")), -1, "a proper prefix first"},
        {MAKE(str("b")), MAKE(str("abc")), 1, "by code units"},
        {MAKE(str("\u00e9")), MAKE(str("z")), 1, "units above ASCII"},
        {MAKE(sym("apple")), MAKE(sym("banana")), -1, "symbols by name"},
        {MAKE(array_of({make_integer(1), make_integer(2)})),
         MAKE(array_of({make_integer(1), make_integer(3)})), -1, "arrays element by element"},
        {MAKE(array_of({make_integer(1), make_integer(2)})), MAKE(array_of({make_integer(1)})), 1,
         "a longer array after its prefix"},
        {MAKE(object()), MAKE(make_integer(1)), -1, "an object against an integer orders as 0"},
    };
    for (const row& r : rows) {
        value a = r.a();
        temporary_root a_root(*vm, a);
        value b = r.b();
        EXPECT_EQ(vm->compare_values(compare_mode::raise_on_mismatch, a, b), r.order) << r.what;
    }

    int first = kept.values().size();
    object();
    str("text");
    // An object against a String has no order, so this mode raises. The message names the first
    // operand by type and text.
    EXPECT_EQ(error_code_of([&] {
                  vm->compare_values(compare_mode::raise_on_mismatch, at(first), at(first + 1));
              }),
              5);
    EXPECT_EQ(error_message(*vm), "Wrong type - Object([object Object])");
    // The sign depends on the hashes, so the test does not fix it. It asks only that the two
    // differ and, below, that swapping the operands flips the sign, without which a sort using
    // this mode would contradict itself.
    int forward = vm->compare_values(compare_mode::order_by_hash, at(first), at(first + 1));
    EXPECT_NE(forward, 0);
    EXPECT_EQ(vm->compare_values(compare_mode::order_by_hash, at(first + 1), at(first)), -forward);
}

// Comparing a with b means comparing a[0] with b[0], which is a with b again. The recursion has no
// end of its own, so it has to stop with the stack overflow error and leave the process running.
TEST_F(ValueOperations, ArraysThatContainThemselvesEnd) {
    int first = kept.values().size();
    array_of({make_integer(1)});
    array_of({make_integer(1)});
    // Read only after both arrays exist, so that making the second cannot leave the first one
    // stale.
    value a = at(first), b = at(first + 1);
    vm->array_set(a, 0, a);
    vm->array_set(b, 0, b);
    EXPECT_EQ(error_code_of([&] { vm->values_equal(a, b); }), qrl_error::stack_overflow);
    vm->std_error = blackhole_stream_instance();
}

TEST_F(ValueOperations, Truth) {
    struct row {
        std::function<value()> v;
        bool truthy;
        const char* what;
    };
    // Strings are judged by length and not by what they spell, so "0" is true while integer 0 is
    // false. Containers are true even when empty, and so is a colour whose 32 bits are all 0. NaN
    // is true here, unlike in JavaScript, so code that treats it as false needs its own test.
    const row rows[] = {
        {MAKE(false_value), false, "false"},
        {MAKE(undefined_value), false, "undefined"},
        {MAKE(nothing_value), false, "nothing"},
        {MAKE(null_value), false, "null"},
        {MAKE(true_value), true, "true"},
        {MAKE(sym("x")), true, "a symbol"},
        {MAKE(make_integer(0)), false, "0"},
        {MAKE(make_integer(-3)), true, "-3"},
        {MAKE(make_float(0.0)), false, "0.0"},
        {MAKE(make_float(-0.0)), false, "-0.0"},
        {MAKE(make_float(NAN)), true, "NaN"},
        {MAKE(str("")), false, "the empty String"},
        {MAKE(str("0")), true, "\"0\""},
        {MAKE(array_of({})), true, "an empty Array"},
        {MAKE(keep(vm->new_bytes_zeroed(0))), true, "empty Bytes"},
        {MAKE(object()), true, "a plain object"},
        {MAKE(make_color(0)), true, "a colour"},
    };
    for (const row& r : rows)
        EXPECT_EQ(vm->is_truthy(r.v()), r.truthy) << r.what;
}

// Integer 0 is false by the table above, which is what makes an instance of the class using this
// method false.
value answer_zero(VM&) {
    return make_integer(0);
}
value answer_object(VM& vm) {
    return vm.argument(1);
}
// The classes hold references to these two rows by address, so the rows have static storage and
// outlive every test's VM.
native_method zero_value_of("valueOf", answer_zero);
native_method self_value_of("valueOf", answer_object);

TEST_F(ValueOperations, ObjectsAnswerTheirTruthThroughValueOf) {
    // Slots from here: first is the class Zero, first + 1 the class Self, then one instance of
    // each at first + 2 and first + 3, and an instance of the built-in Object at first + 4.
    int first = kept.values().size();
    keep(vm->new_class(sym("Zero"), undefined_value));
    set(*vm, at(first), make_symbol(sym_valueOf), make_reference(&zero_value_of));
    keep(vm->new_class(sym("Self"), undefined_value));
    set(*vm, at(first + 1), make_symbol(sym_valueOf), make_reference(&self_value_of));
    keep(vm->new_object(at(first)));
    keep(vm->new_object(at(first + 1)));
    keep(vm->new_object(vm->builtin_classes[int(builtin_class::Object)]));
    // is_truthy asks valueOf, gets integer 0 and answers false, where a plain object would be
    // true. The result of valueOf is not asked for its own valueOf when it is an object; otherwise
    // the Self instance in the next check would go round without end.
    EXPECT_FALSE(vm->is_truthy(at(first + 2)));
    EXPECT_TRUE(vm->is_truthy(at(first + 3))); // an Object-based result counts as true
    // Through the class Object, valueOf answers the object itself.
    EXPECT_TRUE(vm->is_truthy(at(first + 4)));
}

TEST_F(ValueOperations, Conversions) {
    struct row {
        std::function<value()> v;
        // Expected results are whole encoded values, so a row checks the type as well as the
        // number.
        value integer;
        value number;
        const char* what;
    };
    // A float out of range wraps while a text out of range is clamped: 1e10 - 2 * 2^32 =
    // 1410065408, but "99999999999" gives INT32_MAX. The two conversions also read text
    // differently. "010" is octal 8 as an integer and decimal 10.0 as a float, and "2.5e1" stops
    // at the point for 2 but reads on to 25.0. For null and undefined to_float answers integer 0,
    // which is not the same value as float 0.0.
    const row rows[] = {
        {MAKE(make_integer(7)), make_integer(7), make_float(7.0), "7"},
        {MAKE(make_float(2.9)), make_integer(2), make_float(2.9), "2.9"},
        {MAKE(make_float(-2.9)), make_integer(-2), make_float(-2.9), "-2.9"},
        {MAKE(make_float(1e10)), make_integer(1410065408), make_float(1e10), "1e10 wraps"},
        {MAKE(true_value), make_integer(1), make_float(1.0), "true"},
        {MAKE(false_value), make_integer(0), make_float(0.0), "false"},
        {MAKE(null_value), make_integer(0), make_integer(0), "null"},
        {MAKE(undefined_value), make_integer(0), make_integer(0), "undefined"},
        {MAKE(str("0x10")), make_integer(16), make_float(16.0), "\"0x10\""},
        {MAKE(str("010")), make_integer(8), make_float(10.0), "\"010\""},
        {MAKE(str(" 42abc")), make_integer(42), make_float(42.0), "\" 42abc\""},
        {MAKE(str("abc")), make_integer(0), make_float(0.0), "\"abc\""},
        {MAKE(str("99999999999")), make_integer(INT32_MAX), make_float(99999999999.0),
         "a big text"},
        {MAKE(str("2.5e1")), make_integer(2), make_float(25.0), "\"2.5e1\""},
        {MAKE(sym("s")), make_integer(0), make_float(0.0), "a symbol"},
    };
    for (const row& r : rows) {
        value v = r.v();
        // v goes through two conversions, so it is rooted in case the first one allocates.
        temporary_root root(*vm, v);
        EXPECT_EQ(vm->to_integer(v), r.integer) << r.what;
        EXPECT_EQ(vm->to_float(v), r.number) << r.what;
    }
    value s = str("itself");
    // A String converts to itself: the same reference comes back, not a copy with the same text.
    EXPECT_EQ(vm->to_string_value(s), s);
    // Kept now and looked up below as the last kept value. Nothing may be kept in between, or
    // last() would find something else.
    object();
    EXPECT_EQ(text_of(vm->to_string_value(make_integer(-5))), "-5");
    // Two routes to the text of an integer must agree: through a String object and straight from
    // the number. INT32_MIN is included because its negation does not fit in 32 bits.
    for (int32_t n : {0, 7, -10, 1999, INT32_MAX, INT32_MIN})
        EXPECT_EQ(vm->string_form(vm->to_string_value(make_integer(n))),
                  vm->string_form(make_integer(n)))
            << n;
    EXPECT_EQ(text_of(vm->to_string_value(sym("name"))), "name");
    EXPECT_EQ(text_of(vm->to_string_value(kept.values().last())), "[object Object]");
    EXPECT_EQ(vm->symbol_of(make_integer(12)), sym("12"));
    int first = kept.values().size();
    str("ab");
    str("cd");
    value joined = vm->concat_strings(at(first), at(first + 1));
    EXPECT_EQ(text_of(joined), "abcd");

    // A length past the longest string is refused before anything is copied, and one at it finds
    // no room. The operand only claims the length: its object's size follows its capacity.
    str("x");
    // The other operand, "cd", adds 2. The first length then totals exactly the limit, the second
    // one more than the limit, and the third 2^32, which is 0 in 32-bit arithmetic and would pass
    // a check made on a wrapped sum.
    for (uint32_t length : {string_capacity_limit - 2, string_capacity_limit - 1, UINT32_MAX - 1}) {
        // The String is looked up through its root each time, as an attempt to allocate may have
        // moved it.
        object_of<string_layout>(at(first + 2))->length = length;
        EXPECT_EQ(error_code_of([&] { vm->concat_strings(at(first + 2), at(first + 1)); }),
                  int(qrl_error::out_of_memory))
            << length;
        // Puts the true length back, so that the object is consistent again before anything else
        // reads it.
        object_of<string_layout>(at(first + 2))->length = 1;
    }
}

TEST_F(ValueOperations, Arithmetic) {
    auto op = [&](binary_operator o, value a, value b) { return vm->binary_op(o, a, b); };
    using b = binary_operator;
    // Dividing by zero raises nothing and gives zero in the type of the result: integer 0 here,
    // 0.0 once either operand is a float. A divisor of -0.0 counts as zero too, so 7 / -0.0 is 0.0
    // and not minus infinity.
    EXPECT_EQ(op(b::divide, make_integer(7), make_integer(0)), make_integer(0));
    EXPECT_EQ(op(b::remainder, make_integer(7), make_integer(0)), make_integer(0));
    EXPECT_EQ(op(b::divide, make_float(7.0), make_integer(0)), make_float(0.0));
    EXPECT_EQ(op(b::divide, make_integer(7), make_float(-0.0)), make_float(0.0));
    // Division truncates toward zero and the remainder takes the sign of the dividend, so the two
    // fit together: -3 * 2 + -1 = -7.
    EXPECT_EQ(op(b::divide, make_integer(-7), make_integer(2)), make_integer(-3));
    EXPECT_EQ(op(b::remainder, make_integer(-7), make_integer(2)), make_integer(-1));
    // The true quotient, 2^31, does not fit and wraps back to INT32_MIN. In C++ this division is
    // undefined and traps on some processors, so the operator cannot simply pass the operands on.
    EXPECT_EQ(op(b::divide, make_integer(INT32_MIN), make_integer(-1)), make_integer(INT32_MIN));
    EXPECT_EQ(op(b::remainder, make_integer(INT32_MIN), make_integer(-1)), make_integer(0));
    EXPECT_EQ(op(b::add, make_integer(INT32_MAX), make_integer(1)), make_integer(INT32_MIN));
    // 65536 * 65536 is 2^32, whose low 32 bits are all 0.
    EXPECT_EQ(op(b::multiply, make_integer(65536), make_integer(65536)), make_integer(0));
    // Only the low five bits of the count are used: 33 & 31 = 1, so 1 becomes 2. An unmasked count
    // of 32 or more would be undefined in C++.
    EXPECT_EQ(op(b::shift_left, make_integer(1), make_integer(33)), make_integer(2));
    EXPECT_EQ(op(b::shift_left2, make_integer(3), make_integer(2)), make_integer(12));
    EXPECT_EQ(op(b::shift_right, make_integer(-8), make_integer(1)), make_integer(-4));
    // -8 is 0xFFFFFFF8. Shifted by 28 with zeros coming in, the top four bits remain, which is 15;
    // the signed shift above copies the sign bit instead.
    EXPECT_EQ(op(b::unsigned_shift_right, make_integer(-8), make_integer(28)), make_integer(15));
    EXPECT_EQ(op(b::bit_xor, make_integer(6), make_integer(3)), make_integer(5));
    EXPECT_EQ(op(b::add, make_integer(1), make_float(0.5)), make_float(1.5));
    EXPECT_EQ(op(b::multiply, make_float(1.5), make_float(2.0)), make_float(3.0));
    // Remainder has no float form, so one float operand is enough to raise, whereas add and
    // multiply turn the integer into a float. The message names the operand that does not fit,
    // here the left one and in the next case the right one.
    EXPECT_EQ(error_code_of([&] { op(b::remainder, make_float(7.0), make_integer(2)); }), 5);
    EXPECT_EQ(error_message(*vm), "Wrong type - Float(7.000000)");
    value text = str("a");
    EXPECT_EQ(error_code_of([&] { op(b::add, make_integer(1), text); }), 5);
    EXPECT_EQ(error_message(*vm), "Wrong type - String(a)");

    // unary_op takes its operand from the accumulator and leaves its result there, so the lambda
    // loads it first and reads it back afterwards.
    auto unary = [&](unary_operator o, value v) {
        vm->accumulator() = v;
        vm->unary_op(o);
        return vm->accumulator();
    };
    using u = unary_operator;
    // Negating INT32_MIN gives 2^31, which wraps to the same value, just as the increment below
    // wraps from the largest integer to the smallest.
    EXPECT_EQ(unary(u::minus, make_integer(INT32_MIN)), make_integer(INT32_MIN));
    EXPECT_EQ(unary(u::increment, make_integer(INT32_MAX)), make_integer(INT32_MIN));
    EXPECT_EQ(unary(u::decrement, make_float(0.5)), make_float(-0.5));
    EXPECT_EQ(unary(u::bitwise_not, make_integer(0)), make_integer(-1));
    EXPECT_EQ(unary(u::plus, make_float(2.0)), make_float(2.0));
    EXPECT_EQ(error_code_of([&] { unary(u::bitwise_not, make_float(1.0)); }), 5);
    // A boolean is refused even though to_integer turns true into 1: the operators do not convert
    // their operands that way.
    EXPECT_EQ(error_code_of([&] { unary(u::minus, true_value); }), 5);
}

TEST_F(ValueOperations, TypeOf) {
    type_record* native = vm->define_native_type(nullptr, "Gadget", nullptr, nullptr, nullptr);
    // Static because a value refers to it by address and the fixture's VM is destroyed only after
    // the test body has returned.
    static native_method row("f", answer_zero);
    struct case_row {
        std::function<value()> v;
        const char* type;
    };
    // An instance of a native type answers the name its type was defined with, so "Gadget" comes
    // from the call above and not from a fixed list. null answers "object", as in JavaScript.
    // Upper and lower case matter, since the results are compared as symbols.
    const case_row rows[] = {
        {MAKE(undefined_value), "undefined"},
        {MAKE(nothing_value), "nothing"},
        {MAKE(true_value), "boolean"},
        {MAKE(false_value), "boolean"},
        {MAKE(null_value), "object"},
        {MAKE(make_integer(1)), "integer"},
        {MAKE(make_float(1.0)), "float"},
        {MAKE(str("s")), "string"},
        {MAKE(array_of({})), "array"},
        {MAKE(object()), "object"},
        {MAKE(sym("x")), "symbol"},
        {MAKE(vm->new_class(sym("C"), undefined_value)), "class"},
        {MAKE(vm->new_namespace(sym("N"), undefined_value)), "Namespace"},
        {MAKE(vm->make_error(qrl_error::exit, undefined_value)), "Error"},
        {MAKE(make_color(1)), "color"},
        {MAKE(make_length(5, 7)), "length"},
        {MAKE(make_reference(&row)), "function"},
        {MAKE(vm->new_native_instance(*native)), "Gadget"},
        {MAKE(vm->new_bytes_zeroed(1)), "Bytes"},
    };
    for (const case_row& r : rows)
        EXPECT_EQ(vm->type_symbol(r.v()), sym(r.type)) << r.type;
}

TEST_F(ValueOperations, InstanceOfAndIn) {
    // Slots from here: Base, Derived and Other at first to first + 2, an instance of Derived at
    // first + 3, then the Circle instance and the error value kept further down at first + 4 and
    // first + 5.
    int first = kept.values().size();
    keep(vm->new_class(sym("Base"), undefined_value));
    keep(vm->new_class(sym("Derived"), at(first)));
    keep(vm->new_class(sym("Other"), undefined_value));
    keep(vm->new_object(at(first + 1)));
    EXPECT_TRUE(vm->instance_of(at(first + 3), at(first + 1)));
    EXPECT_TRUE(vm->instance_of(at(first + 3), at(first)));
    EXPECT_FALSE(vm->instance_of(at(first + 3), at(first + 2)));
    // The two sides are treated differently: a left operand that is no object is just not an
    // instance, while a right operand that is no class raises, unless the mode passed below turns
    // that into false.
    EXPECT_FALSE(vm->instance_of(make_integer(1), at(first)));
    EXPECT_EQ(error_code_of([&] { vm->instance_of(at(first + 3), make_integer(1)); }), 5);
    EXPECT_FALSE(
        vm->instance_of(at(first + 3), make_integer(1), class_test_mode::false_on_bad_class));

    type_record* native_base = vm->define_native_type(nullptr, "Shape", nullptr, nullptr, nullptr);
    // Passing native_base as the base makes the class objects of the two records a chain, so a
    // Circle answers to Shape too.
    type_record* native_derived =
        vm->define_native_type(native_base, "Circle", nullptr, nullptr, nullptr);
    keep(vm->new_native_instance(*native_derived));
    keep(vm->make_error(qrl_error::exit, undefined_value));
    // Fetched after the last allocation of this part, because the local copy is not rooted.
    value error_class = vm->builtin_classes[int(builtin_class::Error)];
    EXPECT_TRUE(vm->instance_of(at(first + 4), native_base->class_object));
    EXPECT_TRUE(vm->instance_of(at(first + 4), native_derived->class_object));
    EXPECT_FALSE(vm->instance_of(at(first + 4), error_class));
    EXPECT_TRUE(vm->instance_of(at(first + 5), error_class));

    set(*vm, at(first + 3), sym("a"), make_integer(1));
    str("a");
    // The property was set under the symbol, yet the String "a" finds it: the key is turned into a
    // symbol before the lookup.
    EXPECT_TRUE(vm->in_operator(at(first + 3), kept.values().last()));
    EXPECT_TRUE(vm->in_operator(at(first + 3), sym("a")));
    EXPECT_FALSE(vm->in_operator(at(first + 3), sym("b")));
    set(*vm, at(first + 3), make_integer(3), make_integer(1));
    EXPECT_FALSE(vm->in_operator(at(first + 3), make_integer(3))); // the key becomes the symbol #3
}

TEST_F(ValueOperations, ToHtmlStringUsesTheMembers) {
    // One stream serves all the checks and each call appends to it, hence the reset() before every
    // new text.
    string_stream out;
    value plain = keep(vm->new_object(vm->builtin_classes[int(builtin_class::Object)]));
    vm->to_html_string(out, plain);
    EXPECT_EQ(tool::to_utf8(out.to_ustring()), "[object Object]");
    out.reset();
    vm->to_html_string(out, make_integer(5));
    EXPECT_EQ(tool::to_utf8(out.to_ustring()), "5");
    out.reset();
    vm->to_html_string(out, make_length(5, 1));
    // The magnitude is in thousandths: 5 prints as 0.005, and unit 1 prints as em.
    EXPECT_EQ(tool::to_utf8(out.to_ustring()), "0.005em");
    // A value whose class has neither member.
    value structure = keep(vm->new_structure(structure_type));
    EXPECT_EQ(error_code_of([&] { vm->to_html_string(out, structure); }), 28);
    // Only the fixed tail of the message is compared; the part before it is shown if the check
    // fails.
    EXPECT_NE(error_message(*vm).find(") does not support toHtmlString() method"),
              std::string::npos)
        << error_message(*vm);
    value name = sym("hello");
    // Drops whatever the failed call may have written before it raised.
    out.reset();
    vm->to_html_string(out, name);
    EXPECT_EQ(tool::to_utf8(out.to_ustring()), "hello");
}

} // namespace
