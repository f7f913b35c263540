// The argument formats of native methods drive real native calls: every letter with the
// values it accepts and refuses, optional and missing arguments, the `?` and `#` forms, typed
// values and native pointers through native base types.
#include "script_test_support.h"

#include <cmath>
#include <functional>

using namespace script_test;

namespace {

// The body of the probe native for the running test.
std::function<value(VM&)> probe_body;
// Native entry points are plain functions that carry no captures, so the behaviour of the running
// test reaches this one through the global `probe_body`. A body has to be in place before the
// probe is called.
value probe(VM& vm) {
    return probe_body(vm);
}
// `run` hands out a reference to this row's address, so the row has namespace scope and outlives
// each VM that calls it.
native_method probe_row("probe", probe);

// Each test gets a VM of its own, while `probe_body` and `probe_row` are shared by the whole file.
class Arguments : public ::testing::Test {
protected:
    std::unique_ptr<VM> vm = make_vm();

    // Calls the probe with the arguments; answers the error code (-1 for none).
    int run(std::initializer_list<value> args, std::function<value(VM&)> body) {
        // The body stays installed after the call returns. The tests' lambdas capture locals by
        // reference, so a later call of the probe is valid only while those locals live, or after
        // another `run` has replaced the body.
        probe_body = std::move(body);
        // The native's return value is dropped here, so bodies report what they saw through
        // captured variables. `this` is undefined for calls made this way.
        return error_code_of([&] { call(*vm, make_reference(&probe_row), undefined_value, args); });
    }
};

// One letter after "**" (this and the class slot skipped), read into a number.
double read_letter(VM& vm, char letter) {
    // The letter is known only at run time, so the format is built by hand and needs its own
    // terminating zero.
    const char format[] = {'*', '*', letter, 0};
    // The out variable must have the type its letter writes, hence one case per width. Widening to
    // double is exact for all these types, so callers can compare results with plain equality.
    switch (letter) {
    case 'B': {
        bool b = false;
        vm.parse_arguments(format, &b);
        return b;
    }
    case 'C':
    case 'L': {
        uint32_t u = 0;
        vm.parse_arguments(format, &u);
        return u;
    }
    case 'd':
    case 'D': {
        double d = 0;
        vm.parse_arguments(format, &d);
        return d;
    }
    case 'f':
    case 'F': {
        float f = 0;
        vm.parse_arguments(format, &f);
        return f;
    }
    case 's': {
        int16_t s = 0;
        vm.parse_arguments(format, &s);
        return s;
    }
    case 'c': {
        int8_t c = 0;
        vm.parse_arguments(format, &c);
        return c;
    }
    // The table's 32-bit signed letters `I`, `i` and `l` end up here.
    default: {
        int32_t i = 0;
        vm.parse_arguments(format, &i);
        return i;
    }
    }
}

TEST_F(Arguments, EachLetterAcceptsAndConvertsItsKinds) {
    struct row {
        char letter;
        value argument;
        int error;       // -1: accepted
        double expected; // when accepted
    };
    // Kept in a variable because the `L` row needs it twice: as the argument and, through its id,
    // as the expected number.
    value symbol = sym("someName");
    // Narrowing letters keep the low bits: 70000 - 65536 = 4464 for `s`, 300 - 256 = 44 for `c`.
    // `I` truncates toward zero, turns NaN into 0 and wraps modulo 2^32, which takes 1e20 to
    // 1661992960. `B` reads 0 for `false` alone; null, undefined and Integer 0 all give 1.
    // Refusals are mostly code 6, but `s` answers 5.
    const row rows[] = {
        {'B', false_value, -1, 0},
        {'B', true_value, -1, 1},
        {'B', null_value, -1, 1},
        {'B', undefined_value, -1, 1},
        {'B', make_integer(0), -1, 1},
        {'C', make_color(0x00332211), -1, 0x00332211},
        {'C', make_integer(7), -1, 7},
        {'C', make_float(1.0), 6, 0},
        {'d', make_integer(3), -1, 3},
        {'D', make_float(2.5), -1, 2.5},
        {'d', true_value, 6, 0},
        {'f', make_float(0.25), -1, 0.25},
        {'F', make_float(1e300), -1, HUGE_VAL},
        {'f', sym("x"), 6, 0},
        {'I', make_float(2.9), -1, 2},
        {'I', make_float(-2.9), -1, -2},
        {'I', make_float(1e20), -1, 1661992960},
        {'I', make_float(NAN), -1, 0},
        {'I', true_value, -1, 1},
        {'I', false_value, -1, 0},
        {'I', null_value, 6, 0},
        {'i', make_integer(-5), -1, -5},
        {'i', make_float(2.9), 6, 0},
        {'l', true_value, 6, 0},
        {'s', make_integer(70000), -1, 4464},
        {'s', make_float(1.0), 5, 0},
        {'c', make_integer(300), -1, 44},
        {'c', make_float(1.0), 6, 0},
        {'L', symbol, -1, double(symbol_id(symbol))},
        {'L', make_integer(1), 6, 0},
    };
    for (const row& r : rows) {
        // No row expects this number, so an accepted letter whose result never arrived fails the
        // comparison below.
        double got = -12345;
        int error = run({r.argument}, [&](VM& machine) {
            got = read_letter(machine, r.letter);
            return undefined_value;
        });
        EXPECT_EQ(error, r.error) << "letter " << r.letter;
        // Values are compared only when the row expects success and the call succeeded; a mismatch
        // in the code has already been reported above.
        if (r.error < 0 && error < 0) {
            if (std::isinf(r.expected))
                EXPECT_TRUE(std::isinf(got)) << "letter " << r.letter;
            else
                EXPECT_EQ(got, r.expected) << "letter " << r.letter;
        }
    }
}

TEST_F(Arguments, WrongTypesNameTheValueAndTheExpectedKind) {
    EXPECT_EQ(run({make_float(2.9)}, [](VM& m) { return make_integer(int(read_letter(m, 'i'))); }),
              6);
    // The message is read from the VM after the call has failed, so it must be checked before
    // another failing `run`.
    EXPECT_EQ(error_message(*vm), "Wrong type - Float(2.900000), expected instance of integer");
    EXPECT_EQ(run({make_integer(1)},
                  [](VM& m) {
                      const char16_t* s;
                      m.parse_arguments("**S", &s);
                      return undefined_value;
                  }),
              5);
    // Code 5 comes with the shorter message, which names the value but no expected kind.
    EXPECT_EQ(error_message(*vm), "Wrong type - Integer(1)");
}

TEST_F(Arguments, MissingRequiredAndOptionalArguments) {
    value out = make_integer(99);
    int left = 0;
    // Too few for a required letter: "Wrong number of arguments".
    EXPECT_EQ(run({}, [&](VM& m) { return make_integer(m.parse_arguments("**V", &out)); }), 4);
    // The failed parse wrote nothing: 99 is still there.
    EXPECT_EQ(out, make_integer(99));
    // An optional letter leaves its out value as it was and counts as missing.
    EXPECT_EQ(run({},
                  [&](VM& m) {
                      left = m.parse_arguments("**|V", &out);
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(out, make_integer(99));
    // The result is arguments given minus letters asked for, here 0 - 1 = -1.
    EXPECT_EQ(left, -1);
    // Two optional letters of which one is given.
    value second = make_integer(98);
    EXPECT_EQ(run({make_integer(1)},
                  [&](VM& m) {
                      // Both optional letters share one out variable, so 98 surviving shows that
                      // neither wrote. The count is 1 - 3 = -2.
                      left = m.parse_arguments("**V|VV", &out, &second, &second);
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(out, make_integer(1));
    EXPECT_EQ(second, make_integer(98));
    EXPECT_EQ(left, -2);
    // Extra arguments are no error: they are counted.
    EXPECT_EQ(run({make_integer(1), make_integer(2), make_integer(3)},
                  [&](VM& m) {
                      left = m.parse_arguments("**V", &out);
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(left, 2);
    // `*` skips a slot; a letter outside the list is "Bad parse code".
    EXPECT_EQ(run({make_integer(1), make_integer(2)},
                  [&](VM& m) {
                      // The third `*` passes over Integer 1, so `V` reads the second argument.
                      m.parse_arguments("***V", &out);
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(out, make_integer(2));
    EXPECT_EQ(run({make_integer(1)},
                  [&](VM& m) {
                      m.parse_arguments("**x", &out);
                      return undefined_value;
                  }),
              13);
    EXPECT_EQ(error_message(*vm), "Bad parse code");
}

TEST_F(Arguments, StringsAndTheUndefinedForms) {
    value text = vm->new_string_from_cstr("abc");
    // The string is rooted because it is held in a plain local while further calls run in the VM.
    temporary_root root(*vm, text);
    std::u16string seen;
    int32_t length = -1;
    EXPECT_EQ(run({text},
                  [&](VM& m) {
                      const char16_t* units;
                      m.parse_arguments("**S#", &units, &length);
                      // The text is copied inside the native, using the length from `#` rather
                      // than looking for a terminator.
                      seen.assign(units, size_t(length));
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(seen, u"abc");
    EXPECT_EQ(length, 3);
    // These start out non-null, and `length` still holds 3, so the nulls and the zero checked
    // below must have been written by the parser.
    const char16_t* units = u"x";
    value v = make_integer(1);
    void* pointer = &v;
    EXPECT_EQ(run({undefined_value, undefined_value, undefined_value},
                  [&](VM& m) {
                      // `S#?` takes two out pointers, text then length, and undefined clears both.
                      m.parse_arguments("**S#?V?P?", &units, &length, &v, &pointer);
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(units, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(is_null_reference(v));
    EXPECT_EQ(pointer, nullptr);
    // Without `?`, undefined is a wrong type for S.
    EXPECT_EQ(run({undefined_value},
                  [&](VM& m) {
                      m.parse_arguments("**S", &units);
                      return undefined_value;
                  }),
              5);
}

TEST_F(Arguments, TypedValuesFollowTheNativeBaseTypes) {
    type_record* base = vm->define_native_type(nullptr, "Base", nullptr, nullptr, nullptr);
    type_record* derived = vm->define_native_type(base, "Derived", nullptr, nullptr, nullptr);
    type_record* other = vm->define_native_type(nullptr, "Other", nullptr, nullptr, nullptr);
    // Only the address matters: `P` must give back the very pointer the object was created with.
    int payload = 0;
    pinned_value instance(vm.get(), vm->new_native_object(*derived, &payload));
    pinned_value stranger(vm.get(), vm->new_native_object(*other, &payload));
    value got;
    void* pointer = nullptr;
    EXPECT_EQ(run({instance.get()},
                  [&](VM& m) {
                      // `=` takes one more argument after the out pointer, the expected type. A
                      // Derived instance passes for Base, and parsing consumes nothing, so the
                      // same arguments can be parsed again on the next line.
                      m.parse_arguments("**V=", &got, base);
                      m.parse_arguments("**P=", &pointer, base);
                      return undefined_value;
                  }),
              -1);
    EXPECT_EQ(got, instance.get());
    EXPECT_EQ(pointer, &payload);
    EXPECT_EQ(run({stranger.get()},
                  [&](VM& m) {
                      m.parse_arguments("**V=", &got, base);
                      return undefined_value;
                  }),
              6);
    EXPECT_EQ(error_message(*vm), "Wrong type - Other([object Other]), expected instance of Base");
    // V= also accepts a type whose base record is the expected one.
    pinned_value plain(vm.get(), vm->new_object(undefined_value));
    EXPECT_EQ(run({plain.get()},
                  [&](VM& m) {
                      m.parse_arguments("**V=", &got, &object_type);
                      return undefined_value;
                  }),
              -1);
    // Even with no type asked for, `P` refuses a value that is not a native object.
    EXPECT_EQ(run({make_integer(3)},
                  [&](VM& m) {
                      m.parse_arguments("**P", &pointer);
                      return undefined_value;
                  }),
              6);
}

TEST_F(Arguments, TheNativeSeesItsThisAndTheFrameIsRestoredAfterwards) {
    pinned_value self(vm.get(), vm->new_object(undefined_value));
    value seen_this;
    EXPECT_EQ(run({make_integer(4)},
                  [&](VM& m) {
                      // Starting with `V` instead of `*` reads the `this` slot; the `*` then skips
                      // the class slot.
                      int32_t n = 0;
                      m.parse_arguments("V*i", &seen_this, &n);
                      EXPECT_EQ(n, 4);
                      // The count includes the two leading slots: `this`, the class slot and one
                      // argument.
                      EXPECT_EQ(m.arguments.count, 3);
                      return make_integer(n * 2);
                  }),
              -1);
    EXPECT_EQ(seen_this, undefined_value);
    // This bypasses `run` to pass a real `this`, and reuses the body installed above, whose
    // captured `seen_this` is still alive.
    value result = call(*vm, make_reference(&probe_row), self.get(), {make_integer(4)});
    EXPECT_EQ(result, make_integer(8));
    EXPECT_EQ(seen_this, self.get());
    // Back outside any native, no callee is current and the stack pointer is at its starting
    // position, so neither call left anything behind.
    EXPECT_EQ(vm->arguments.callee, nullptr);
    EXPECT_EQ(vm->sp, vm->stack_top);
}

} // namespace
