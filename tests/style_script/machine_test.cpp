// The machine and the operators: a table of expressions with their type, units and payload,
// run-time errors, for-each, script functions and closures, and the limits that keep runs
// bounded.
#include "script_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace script_test;
using tool::value;

class Machine : public ::testing::Test, public script_fixture {
protected:
    void SetUp() override {
        context->constants[u"c"] = value::make_bool(false);
        context->constants[u"t"] = value::make_bool(true);
        context->constants[u"p"] = value::make_int(8);
        context->constants[u"q"] = value::make_int(4);
        context->constants[u"r"] = value::make_int(2);
        context->constants[u"x"] = value::make_int(41);
        context->constants[u"i"] = value::make_int(2);
        self->attributes[u"title"] = text(u"Hi");
        self->states[u"current"] = value::make_bool(false);
        self->results[u"seen"] = value();
    }

    value eval(const std::u16string& source) {
        outcome o = run(source);
        EXPECT_FALSE(o.failed) << utf8(source.c_str()) << ": " << o.message;
        return o.result;
    }
};

struct words {
    uint32_t type, units;
    uint64_t payload;
};

words words_of(const value& v) {
    words w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

uint64_t bits_of(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

uint64_t int_payload(int32_t n) {
    return uint64_t(int64_t(n));
}

struct expression_case {
    const char16_t* source;
    uint32_t type;
    uint32_t units;
    uint64_t payload; // integers sign-extended, doubles by their bits; strings compare text
    const char16_t* text = nullptr;
};

TEST_F(Machine, ExpressionsGiveTheirTypeUnitsAndPayload) {
    using namespace tool;
    const uint64_t no = 0;
    const expression_case cases[] = {
        // Conditionals: "#" is the else; without it a false condition leaves itself.
        {u"c ? 1 # 2", type_integer, 0, int_payload(2)},
        {u"t ? 1 # 2", type_integer, 0, int_payload(1)},
        {u"c ? 1", type_boolean, 0, 0},
        {u"\"\" ? 1 # 2", type_integer, 0, int_payload(1)},
        {u"c || 0 || 7", type_integer, 0, int_payload(7)},
        {u"t && 0 && 7", type_integer, 0, int_payload(0)},
        // Unary minus binds before "^", which is right-associative; "/" takes a whole
        // multiplicative right side.
        {u"- 2 ^ 2", type_integer, 0, int_payload(4)},
        {u"2 ^ 3 ^ 2", type_integer, 0, int_payload(512)},
        {u"p / q / r", type_integer, 0, int_payload(4)},
        {u"p / q * r", type_integer, 0, int_payload(1)},
        {u"p * q / r", type_integer, 0, int_payload(16)},
        // Lengths with numbers, percent and flex.
        {u"10px + 5", type_length, unit_px, int_payload(15)},
        {u"1.5 + 10px", type_float, 0, bits_of(11.5)},
        {u"10px - 1.5", type_length, unit_px, int_payload(9)},
        {u"50% + 25%", type_length, unit_percent, int_payload(75)},
        {u"50% + 10px", type_length, unit_px, int_payload(110)},
        {u"50% * 200", type_float, 0, bits_of(100.0)},
        {u"2 * 10px", type_length, unit_px, int_payload(20)},
        {u"3%% * 1.5", type_length, unit_double_percent, int_payload(5)},
        {u"6%% / 4", type_length, unit_double_percent, int_payload(1)},
        {u"1in + 0", type_length, unit_px, int_payload(96)},
        {u"1.5em - 0", type_length, unit_px, int_payload(24)},
        // Division and remainder, by zero too.
        {u"7 / 2", type_integer, 0, int_payload(3)},
        {u"7.0 / 2", type_float, 0, bits_of(3.5)},
        {u"7 / 0", type_undefined, 0, no},
        {u"7 % 0", type_undefined, 0, no},
        {u"7.5 % 0", type_undefined, 0, no},
        {u"10px / 0", type_undefined, 0, no},
        {u"-7 % 2", type_integer, 0, int_payload(-1)},
        {u"7.5 % 2", type_float, 0, bits_of(1.5)},
        {u"25px % 7", type_length, unit_px, int_payload(4)},
        // Strings join with anything by "+"; "-" reads their integers.
        {u"\"a\" + 1", type_string, 0, no, u"a1"},
        {u"\"a\" - 1", type_integer, 0, int_payload(-1)},
        {u"true + true", type_string, 0, no, u"truetrue"},
        {u"1 + 2.5 + \"x\"", type_string, 0, no, u"3.5x"},
        // Comparisons across types.
        {u"\"abc\" == 0", type_boolean, 0, 1},
        {u"\"b\" > \"a\"", type_boolean, 0, 1},
        {u"\"ab\" < \"abc\"", type_boolean, 0, 1},
        {u"2 < \"10\"", type_boolean, 0, 1},
        {u"1.0 == 1", type_boolean, 0, 1},
        {u"\"true\" == true", type_boolean, 0, 1},
        {u"null == null", type_undefined, 0, no},
        {u"1 < null", type_undefined, 0, no},
        {u"(7 / 0) != 1", type_undefined, 0, no},
        // Built-in functions.
        {u"max(1, 2.5, 2)", type_float, 0, bits_of(2.5)},
        {u"min(3, 1, 2)", type_integer, 0, int_payload(1)},
        {u"max()", type_undefined, 0, no},
        {u"limit(15, 0, 10)", type_integer, 0, int_payload(10)},
        {u"limit(5, 7, 3)", type_integer, 0, int_payload(7)},
        {u"limit(-5, 0)", type_integer, 0, int_payload(0)},
        {u"rgb(255, 0, 0)", type_integer, units_color, int_payload(255)},
        {u"rgba(0, 0, 255, 0.5)", type_integer, units_color, int_payload(int32_t(0x80FF0000u))},
        {u"rgba(1, 2, 3, 7)", type_integer, units_color, int_payload(0x030201)},
        {u"- rgb(1, 0, 0)", type_integer, 0, int_payload(-1)},
        {u"int(1in)", type_integer, 0, int_payload(96)},
        {u"int(1cm)", type_integer, 0, int_payload(37)},
        {u"int(10mm) + int(12pt) * 100 + int(1pc) * 10000", type_integer, 0,
         int_payload(37 + 1600 + 160000)},
        {u"int(1.5em)", type_integer, 0, int_payload(24)},
        {u"int(2*)", type_integer, 0, int_payload(200)},
        {u"int(30000in)", type_integer, 0, int_payload(2880000)},
        {u"pixels(\"abc\")", type_integer, 0, int_payload(0)},
        {u"pixels(2*)", type_integer, 0, int_payload(0)},
        {u"length(\"12px\")", type_length, unit_px, int_payload(12)},
        {u"length(5)", type_length, unit_px, int_payload(5)},
        {u"float(3)", type_float, 0, bits_of(3.0)},
        // Character literals and key names.
        {u"'^A'", type_integer, 0, int_payload(int32_t(0x80000041u))},
        {u"'TAB'", type_integer, 0, int_payload(9)},
        {u"'RETURN'", type_integer, 0, int_payload(13)},
        {u"'^RETURN'", type_integer, 0, int_payload(0)},
        {u"'ab'", type_integer, 0, int_payload('b')},
        {u"''", type_integer, 0, int_payload(0)},
        // Durations, ranges, bits and negation.
        {u"2s", type_float2, 9, bits_of(2.0)},
        {u"100ms", type_float2, 9, bits_of(0.1)},
        {u"1..5", type_two_words, 0, (uint64_t(1) << 32) | 5},
        {u"5 | 2", type_integer, 0, int_payload(7)},
        {u"6 & 3", type_integer, 0, int_payload(2)},
        {u"!\"\"", type_boolean, 0, 1},
        {u"!\"a\"", type_boolean, 0, 0},
        {u"!0.0", type_boolean, 0, 1},
        {u"!null", type_boolean, 0, 1},
        {u"-\"5\"", type_integer, 0, int_payload(-5)},
        // String methods and the length of strings.
        {u"\"Hello\".substr(1, 3)", type_string, 0, no, u"ell"},
        {u"\"Hello\".substr(3)", type_string, 0, no, u"lo"},
        {u"\"Hello\".substr(2, 99)", type_string, 0, no, u"llo"},
        {u"\"abc\".toUpper()", type_string, 0, no, u"ABC"},
        {u"\"ÀB\".toLower()", type_string, 0, no, u"àb"},
        {u"\"abc\".compare(\"ABC\", true)", type_integer, 0, int_payload(0)},
        {u"\"abc\".compare(\"abd\")", type_integer, 0, int_payload(-1)},
        // The user locale's collation (code points in the test's "C" locale): case counts
        // unless the second argument is the bool true.
        {u"\"abc\".compare(\"ABC\")", type_integer, 0, int_payload(1)},
        {u"\"abc\".compare(\"ABC\", 1)", type_integer, 0, int_payload(1)},
        {u"\"a\".compare(\"B\")", type_integer, 0, int_payload(1)},
        {u"\"a\".compare(\"B\", true)", type_integer, 0, int_payload(-1)},
        {u"\"abc\".compare(\"abc\")", type_integer, 0, int_payload(0)},
        {u"\"ab\".compare(\"abc\")", type_integer, 0, int_payload(-1)},
        {u"\"abc\".length", type_integer, 0, int_payload(3)},
        // Names: a new variable's right side reads the constant; lists yield their last.
        {u"x = x + 1", type_integer, 0, int_payload(42)},
        {u"y = 1, y = y + 1", type_integer, 0, int_payload(2)},
        {u"(1, 2, 3)", type_integer, 0, int_payload(3)},
        {u"unknown_name", type_undefined, 0, no},
        {u"null", type_undefined, 0, no},
        {u"cancel", type_null, 0xAFED, no},
        {u"self.title", type_string, 0, no, u"Hi"},
        {u"url(a\\)b.png)", type_string, 0, no, u"a)b.png"},
    };
    for (const expression_case& c : cases) {
        const value v = eval(c.source);
        const words w = words_of(v);
        EXPECT_EQ(w.type, c.type) << utf8(c.source);
        EXPECT_EQ(w.units, c.units) << utf8(c.source);
        if (c.text) {
            EXPECT_EQ(u16(v.to_string()), std::u16string(c.text)) << utf8(c.source);
        } else if (c.type != type_string) {
            EXPECT_EQ(w.payload, c.payload) << utf8(c.source);
        }
    }
}

// Integer arithmetic wraps at 32 bits and out-of-range conversions saturate.
TEST_F(Machine, IntegerArithmeticHasNoUndefinedCases) {
    const struct {
        const char16_t* source;
        int32_t result;
    } cases[] = {
        {u"(-2147483647 - 1) / -1", INT32_MIN},
        {u"(-2147483647 - 1) % -1", 0},
        {u"2147483647 + 1", INT32_MIN},
        {u"-(-2147483647 - 1)", INT32_MIN},
        {u"65536 * 65536", 0},
        {u"(-2147483647 - 1) - 1", INT32_MAX},
        {u"2 ^ 40", INT32_MAX},
        {u"-2 ^ 41", INT32_MIN},
        {u"int(99999999999.0)", INT32_MAX},
        {u"int(-99999999999.0)", INT32_MIN},
        {u"int(1000000px * 3000)", -1294967296},
        {u"int(99999999999.0 / 1px)", INT32_MAX},
    };
    for (const auto& c : cases) {
        const value v = eval(c.source);
        EXPECT_EQ(v.type(), uint32_t(tool::type_integer)) << utf8(c.source);
        EXPECT_EQ(v.get_int(), c.result) << utf8(c.source);
    }
}

TEST_F(Machine, HandlersYieldTheirLastValue) {
    EXPECT_EQ(eval(u"a = 5"), value::make_int(5));
    EXPECT_TRUE(html::css_script_is_cancel(eval(u"a = 5, cancel")));
    EXPECT_TRUE(eval(u"return; 5").is_undefined());
    EXPECT_EQ(eval(u"return 3, 4"), value::make_int(3));
}

TEST_F(Machine, StatesAttributesAndStylesGoThroughTheObject) {
    EXPECT_EQ(eval(u"self:current = true;"), value::make_bool(true));
    EXPECT_EQ(self->states[u"current"], value::make_bool(true));
    eval(u"self.title = \"x\" + 1, self::width = 10px");
    EXPECT_EQ(self->attributes[u"title"], text(u"x1"));
    EXPECT_EQ(self->styles[u"width"], value::make_length(10, tool::unit_px));
    EXPECT_EQ(eval(u"self::width + 1"), value::make_length(11, tool::unit_px));
    EXPECT_EQ(eval(u"self:current ? 1 # 2"), value::make_int(1));
    context->constants[u"accent"] = value::make_color(0x00FF00);
    EXPECT_EQ(eval(u"@accent"), value::make_color(0x00FF00));
}

TEST_F(Machine, CallsReachBuiltInsThenTheContextThenObjects) {
    context->results[u"greet"] = text(u"hello");
    EXPECT_EQ(eval(u"greet(1, \"two\")"), text(u"hello"));
    ASSERT_EQ(context->calls.size(), 1u);
    EXPECT_EQ(context->calls[0].name, u"greet");
    ASSERT_EQ(context->calls[0].arguments.size(), 2u);
    EXPECT_EQ(context->calls[0].arguments[1], text(u"two"));

    // Built-in names answer bare calls only; on other objects they are methods.
    self->results[u"max"] = value::make_int(-1);
    EXPECT_EQ(eval(u"self.max(1, 2)"), value::make_int(-1));
    EXPECT_EQ(eval(u"max(1, 2)"), value::make_int(2));

    // A method that writes nothing leaves the null that the call put in the accumulator.
    struct silent : test_object {
        bool call_method(tool::wchars, int, const value*, value&) override { return true; }
    };
    tool::handle<silent> quiet(new silent());
    self->attributes[u"quiet"] = html::css_script_value::from_object(quiet);
    EXPECT_TRUE(eval(u"self.quiet.anything()").is_null());
}

TEST_F(Machine, SelectorCallsBuildTheirTextFromLiteralsAndValues) {
    context->results[u"$1"] = text(u"found");
    EXPECT_EQ(eval(u"$1(li[index=<i + 1>] > b:nth(2) <\"x\">)"), text(u"found"));
    ASSERT_EQ(context->calls.size(), 1u);
    EXPECT_EQ(context->calls[0].name, u"$1");
    ASSERT_EQ(context->calls[0].arguments.size(), 1u);
    EXPECT_EQ(context->calls[0].arguments[0], text(u"li[index=3] > b:nth(2) x"));
}

struct runtime_case {
    const char16_t* source;
    int code;
    const char* message;
};

TEST_F(Machine, RuntimeErrorsHaveTheirCodesAndMessages) {
    const runtime_case cases[] = {
        {u"\"a\" * \"b\"", 1, "is not a number"},
        {u"\"a\" - \"b\"", 1, "is not a number"},
        {u"\"a\" / \"b\"", 1, "is not a number"},
        {u"\"a\" % \"b\"", 1, "is not a number"},
        {u"\"a\" ^ \"b\"", 1, "is not a number"},
        {u"self.title.x = 1", 2, "attribute 'x' not found or is read only"},
        {u"\"s\".x = 1", 2, "attribute 'x' not found or is read only"},
        {u"null::width = 1", 2, "attribute 'width' not found or is read only"},
        {u"self.missing", 3, "attribute 'missing' not found"},
        {u"\"s\".size", 3, "attribute 'size' not found"},
        {u"self::height", 3, "attribute 'height' not found"},
        {u"self:hover = 1", 4, "state flag 'hover' not found or is read only"},
        {u"self:hover", 5, "state flag 'hover' not found"},
        {u"\"s\":length", 5, "state flag 'length' not found"},
        {u"f(1)", 6, "function 'f' not found"},
        {u"\"x\".foo()", 6, "function 'foo' not found"},
        {u"\"abc\".compare(1)", 6, "function 'compare' not found"},
        {u"(1).toUpper()", 6, "function 'toUpper' not found"},
        {u"10px + 2*", 7, "bad length unit value"},
        {u"3# * 2px", 7, "bad length unit value"},
        {u"10px - 1em", 0, nullptr}, // em has pixels through self
        {u"5 -> @(v) v", 9, "left side is not enumerable"},
        {u"5 -> g", 10, "is not a function"},
        {u"self -> 3", 2,
         "got 'number' but required function name or function declaration: '(' params ')' "
         "statement "},
        {u"@nothing", 11, "constant 'nothing' not found"},
        {u"limit(1)", 12, "wrong number of arguments"},
        {u"rgb(1, 2)", 12, "wrong number of arguments"},
        {u"rgba(1, 2, 3)", 12, "wrong number of arguments"},
        {u"f = 0, f = @(n) f(n + 1), f(0)", 13, "call stack is too deep"},
        {u"0..2147483647 -> @(i) i", 14, "too many steps"},
        {u"s = \"0123456789abcdef\", 1..20 -> @(i) (s = s + s)", 15, "string is too long"},
    };
    // Every code of the run-time table has its case.
    for (int code : {
#define CSS_SCRIPT_RUNTIME_CODE(number, name, message) number,
             CSS_SCRIPT_RUNTIME_ERRORS(CSS_SCRIPT_RUNTIME_CODE)
#undef CSS_SCRIPT_RUNTIME_CODE
         }) {
        bool found = false;
        for (const runtime_case& c : cases)
            found = found || (c.message && c.code == code);
        EXPECT_TRUE(found) << "no case raises run-time error " << code;
    }
    for (const runtime_case& c : cases) {
        if (c.code == 2 && std::strncmp(c.message, "got", 3) == 0) {
            EXPECT_THROW(compile(c.source), tool::eval::parse_error);
            continue;
        }
        outcome o = run(c.source);
        if (!c.message) {
            EXPECT_FALSE(o.failed) << utf8(c.source) << ": " << o.message;
            continue;
        }
        EXPECT_TRUE(o.failed) << utf8(c.source);
        EXPECT_EQ(o.code, c.code) << utf8(c.source);
        EXPECT_EQ(o.message, c.message) << utf8(c.source);
    }
}

TEST_F(Machine, RuntimeErrorsCarryTheLineAndKeepEarlierEffects) {
    outcome o = run(u"self.title = \"changed\",\n\n\n f(1), self.title = \"later\"");
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.line, 3);
    EXPECT_EQ(self->attributes[u"title"], text(u"changed"));
}

TEST_F(Machine, ForEachVisitsStringsAndRanges) {
    const struct {
        const char16_t* source;
        std::vector<int32_t> visits;
    } cases[] = {
        {u"\"abc\" -> @(ch) self.seen(ch)", {97, 98, 99}},
        {u"1..3 -> @(n) self.seen(n)", {1, 2, 3}},
        {u"3..1 -> @(n) self.seen(n)", {}},
        {u"2..2 -> @(n) self.seen(n)", {2}},
        {u"-1..1 -> @(n) self.seen(n)", {-1, 0, 1}},
        {u"2147483646..2147483647 -> @(n) self.seen(n)", {2147483646, 2147483647}},
        {u"1..10 -> @(n) (self.seen(n), n == 3 ? cancel)", {1, 2, 3}},
        {u"\"abc\" -> @(ch) (self.seen(ch), cancel)", {97}},
        {u"f = @(n) self.seen(n * 10), 1..2 -> f", {10, 20}},
        {u"1..2 -> @(a) (1..2 -> @(b) self.seen(a * 10 + b))", {11, 12, 21, 22}},
    };
    for (const auto& c : cases) {
        self->calls.clear();
        outcome o = run(c.source);
        ASSERT_FALSE(o.failed) << utf8(c.source) << ": " << o.message;
        std::vector<int32_t> visits;
        for (const value& v : self->first_arguments(u"seen"))
            visits.push_back(v.get_int());
        EXPECT_EQ(visits, c.visits) << utf8(c.source);
    }
    // After a walk the accumulator holds the last result: the function itself when nothing
    // was visited, the cancel value after a cancel.
    EXPECT_NE(html::css_script_function::of(eval(u"3..1 -> @(n) n")), nullptr);
    EXPECT_TRUE(html::css_script_is_cancel(eval(u"1..5 -> @(n) n == 2 ? cancel # n")));
    EXPECT_EQ(eval(u"1..5 -> @(n) n * 2"), value::make_int(10));
}

TEST_F(Machine, ForEachOverObjectsStopsAtCancelAndYieldsTrue) {
    tool::handle<test_object> list(new test_object());
    list->members = {value::make_int(10), value::make_int(20), value::make_int(30)};
    self->attributes[u"list"] = html::css_script_value::from_object(list);
    self->calls.clear();
    EXPECT_EQ(eval(u"self.list -> @(m) (self.seen(m), m == 20 ? cancel)"), value::make_bool(true));
    EXPECT_EQ(self->first_arguments(u"seen"),
              (std::vector<value>{value::make_int(10), value::make_int(20)}));
}

TEST_F(Machine, ScriptFunctionsAndClosures) {
    EXPECT_EQ(eval(u"f = @(a, b) a + b, f(1, 2)"), value::make_int(3));
    EXPECT_TRUE(eval(u"f = @(a, b) b, f(1)").is_undefined());
    EXPECT_EQ(eval(u"f = @(a) a, f(1, 2, 3)"), value::make_int(1));
    // An inner function sees the variables of the call that made it after that call returned.
    EXPECT_EQ(eval(u"make = @(n) @() n, g = make(5), h = make(7), g() * 10 + h()"),
              value::make_int(57));
    // Enclosing variables are shared, not copied.
    EXPECT_EQ(eval(u"n = 1, bump = @() (n = n + 1), bump(), bump(), n"), value::make_int(3));
    // A function stored in a variable declared before its literal can call itself.
    EXPECT_EQ(eval(u"f = 0, f = @(n) n < 1 ? 0 # n + f(n - 1), f(4)"), value::make_int(10));
    // When the literal's own assignment declares the variable, the inner call is a call on the
    // context object.
    outcome o = run(u"g = @(n) g(n), g(1)");
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.message, "function 'g' not found");
    // A function value called as a method runs itself.
    EXPECT_EQ(eval(u"f = @(v) v + 1, f.whatever(1)"), value::make_int(2));
}

TEST_F(Machine, FunctionValuesRunTheCodeTheyCameFrom) {
    // The function is made by one code and kept by the object; another code calls it later.
    EXPECT_FALSE(run(u"self.twice = @(v) v * 2 + 0").failed);
    ASSERT_NE(html::css_script_function::of(self->attributes[u"twice"]), nullptr);
    EXPECT_EQ(eval(u"\"padding so that offsets differ\", f = self.twice, f(21)"),
              value::make_int(42));
    EXPECT_EQ(eval(u"t2 = self.twice, 1..3 -> t2"), value::make_int(6));
    self->attributes.erase(u"twice");
}

TEST_F(Machine, SlotCountsOfFunctionValues) {
    EXPECT_EQ(html::css_script_function::slot_count(eval(u"@(a, b) (c = a)")), 3u);
    EXPECT_EQ(html::css_script_function::slot_count(eval(u"@() 1")), 0u);
    EXPECT_EQ(html::css_script_function::slot_count(eval(u"@(a b c) a")), 3u);
    EXPECT_EQ(html::css_script_function::slot_count(value::make_int(3)), 0u);
}

// Deep recursion, deeply nested for-each bodies and endless ranges raise errors.
TEST_F(Machine, RunsAreBounded) {
    outcome o = run(u"f = 0, f = @(n) f(n + 1), f(0)");
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.code, 13);
    EXPECT_EQ(o.message, "call stack is too deep");

    o = run(u"f = 0, f = @(n) (1..1 -> @(i) f(n + 1)), f(0)");
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.code, 13);

    // Endless ranges, exponential recursion and long strings spend the step budget.
    const char16_t* long_runs[] = {
        u"0..2147483647 -> @(i) i",
        u"f = 0, f = @(n) n < 1 ? 0 # f(n - 1) + f(n - 1), f(60)",
        u"s = \"0123456789abcdef\", 1..16 -> @(i) (s = s + s), 0..9999999 -> @(i) s == s",
    };
    for (const char16_t* source : long_runs) {
        o = run(source);
        EXPECT_TRUE(o.failed) << utf8(source);
        EXPECT_EQ(o.code, 14) << utf8(source);
        EXPECT_EQ(o.message, "too many steps");
    }
    // The budget is per run and counts what is done, so a cancelled long range is fine, and
    // the next run has a budget of its own.
    EXPECT_FALSE(run(u"0..2147483647 -> @(i) i == 5 ? cancel").failed);
    EXPECT_FALSE(run(u"0..10000 -> @(i) i").failed);
    EXPECT_FALSE(run(u"0..10000 -> @(i) i").failed);

    // Strings that a run builds stay below a million units.
    o = run(u"s = \"0123456789abcdef\", 1..20 -> @(i) (s = s + s)");
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.code, 15);
    EXPECT_EQ(o.message, "string is too long");
    EXPECT_FALSE(run(u"s = \"0123456789abcdef\", 1..15 -> @(i) (s = s + s), s.length").failed);
}

// Closures that capture the activation they are stored in form reference cycles; the frame
// breaks those that nothing outside holds while it runs and when it ends (the leak checker of
// the test build sees any that remain).
TEST_F(Machine, ClosureCyclesAreBrokenDuringAndAfterTheRun) {
    tool::handle<html::css_script_code> code =
        compile(u"keep = 0, 1..3000 -> @(i) (g = @() i, i == 7 ? (keep = g)), keep()");
    {
        html::css_script_frame frame(code, context, self);
        ASSERT_TRUE(html::css_script_vm::run(frame));
        EXPECT_EQ(frame.accumulator, value::make_int(7));
        EXPECT_LT(frame.captured.size(), 300);
    }
    // A closure kept by an object survives the collections of the run that made it.
    EXPECT_FALSE(run(u"1..500 -> @(i) (i == 7 ? (self.keep = @() i) # (g = @() i), 0)").failed);
    EXPECT_EQ(eval(u"k = self.keep, k()"), value::make_int(7));
    self->attributes.erase(u"keep");

    // A function that uses no enclosing variable needs no defining activation, so keeping it
    // in a variable and handing it out makes no cycle.
    EXPECT_FALSE(run(u"square = @(x) x * x, self.square = square").failed);
    const html::css_script_function* square =
        html::css_script_function::of(self->attributes[u"square"]);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->defining.ptr(), nullptr);
    EXPECT_EQ(eval(u"f = self.square, f(9)"), value::make_int(81));
    self->attributes.erase(u"square");
}

// A closure that an object keeps and that a variable of its own call holds too is a cycle that
// outlives the run (activation -> locals -> function -> activation); it is freed when the
// object drops the closure, whether the host drops it or a later run overwrites it. Every
// function and activation holds the code, so its count shows what is still alive (and the leak
// checker of the test build sees the rest).
TEST_F(Machine, KeptClosureCyclesAreFreedWhenTheObjectDropsThem) {
    const struct {
        const char16_t* source;
        const char16_t* drop; // null: the host erases the attribute
    } cases[] = {
        {u"1..3 -> @(i) (g = (@() i), i == 2 ? (self.keep = g))", nullptr},
        {u"1..3 -> @(i) (g = (@() i), i == 2 ? (self.keep = g))", u"self.keep = 0"},
        // Nested: the kept closure's call holds it, and that call's function is itself held by
        // the activation of the call around it.
        {u"f = (@(i) (h = (@(j) (g = (@() i + j), self.keep = g)), h(1))), f(5), 0", nullptr},
        {u"f = (@(i) (h = (@(j) (g = (@() i + j), self.keep = g)), h(1))), f(5), 0",
         u"self.keep = 0"},
        // Two closures of one call, each held by the other's activation.
        {u"f = (@() (a = 0, b = 0, a = (@() b), b = (@() a), self.keep = a)), f(), 0", nullptr},
    };
    for (const auto& c : cases) {
        tool::handle<html::css_script_code> code = compile(c.source);
        const LONG alone = code->ref_count();
        outcome o = run_code(code, context, self);
        ASSERT_FALSE(o.failed) << utf8(c.source) << ": " << o.message;
        const html::css_script_function* kept =
            html::css_script_function::of(self->attributes[u"keep"]);
        ASSERT_NE(kept, nullptr) << utf8(c.source);
        ASSERT_NE(kept->defining.ptr(), nullptr) << utf8(c.source);
        EXPECT_GT(code->ref_count(), alone) << utf8(c.source);
        // Still callable from a later run, and the calls leave it alive.
        EXPECT_FALSE(run(u"k = self.keep, k(), k()").failed) << utf8(c.source);
        EXPECT_GT(code->ref_count(), alone) << utf8(c.source);
        if (c.drop)
            EXPECT_FALSE(run(c.drop).failed) << utf8(c.source);
        else
            self->attributes.erase(u"keep");
        EXPECT_EQ(code->ref_count(), alone) << utf8(c.source);
    }
}

TEST_F(Machine, UnknownOpcodesAreSkipped) {
    tool::handle<html::css_script_code> code(new html::css_script_code());
    const uint8_t bytes[] = {html::OP_ENTER, 0, 0, 0, 0, 200, html::OP_TRUE, html::OP_RET};
    code->bytecode.append(bytes, int(sizeof bytes));
    testing::internal::CaptureStdout();
    outcome o = run_code(code, context, self);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unknown bytecode=200\n");
    EXPECT_EQ(o.result, value::make_bool(true));
}

TEST_F(Machine, TruncatedByteCodeEndsTheRun) {
    // Operands cut off by the end of the byte code, and jumps out of it, end the run (false)
    // instead of reading past the end; whole instructions still do what they do.
    enum class ending { ran_off, raised, returned };
    const struct {
        std::vector<uint8_t> code;
        ending expected;
    } programs[] = {
        {{}, ending::ran_off},
        {{html::OP_ENTER, 0, 0}, ending::ran_off},
        {{html::OP_ENTER, 0, 0, 0, 0, html::OP_JUMP, 0xFF, 0xFF, 0xFF, 0x7F}, ending::ran_off},
        {{html::OP_ENTER, 0, 0, 0, 0, html::OP_JUMP, 0xFF}, ending::ran_off},
        {{html::OP_ENTER, 0, 0, 0, 0, html::OP_CALL, 1, 0}, ending::ran_off},
        // A whole call of a function the code does not have is a script error.
        {{html::OP_ENTER, 0, 0, 0, 0, html::OP_CALL, 1, 0, 0, 0, 9, 0, 0, 0}, ending::raised},
        {{html::OP_ENTER, 0, 0, 0, 0, html::OP_LOAD, 5, 0}, ending::ran_off},
        {{html::OP_ENTER, 0, 0, 0, 0, html::OP_LOAD, 5, 0, 3, 0, html::OP_STORE, 5, 0, 3, 0},
         ending::ran_off},
        {{html::OP_RET, html::OP_RET}, ending::returned},
    };
    for (size_t i = 0; i < sizeof programs / sizeof programs[0]; ++i) {
        const auto& p = programs[i];
        tool::handle<html::css_script_code> code(new html::css_script_code());
        if (!p.code.empty()) code->bytecode.append(p.code.data(), int(p.code.size()));
        html::css_script_frame frame(code, context, self);
        ending got = ending::raised;
        try {
            got = html::css_script_vm::run(frame) ? ending::returned : ending::ran_off;
        } catch (const tool::eval::runtime_error&) {
        }
        EXPECT_EQ(int(got), int(p.expected)) << "program " << i;
    }
}

TEST_F(Machine, AFrameWithoutSelfStillRuns) {
    tool::handle<html::css_script_code> code = compile(u"s = self, s ? 1 # 2");
    outcome o = run_code(code, context, nullptr);
    EXPECT_EQ(o.result, value::make_int(2));
    code = compile(u"self.x");
    o = run_code(code, context, nullptr);
    EXPECT_EQ(o.code, 3);
    code = compile(u"1em + 1px");
    o = run_code(code, context, nullptr);
    EXPECT_EQ(o.code, 7);
}

} // namespace
