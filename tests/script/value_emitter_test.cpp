// The source-form emitter: values written in literal syntax, compact and pretty, from Quarl
// source through printf's %v and %V and from native code.
#include "quarl_eval.h"

#include "script/classes/value_emitter.h"
#include "script/vm/symbols.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace script_test;

struct emitter_case {
    const char* source;
    const char* expected;
};

void check_cases(const emitter_case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::string got = quarl_value(cases[i].source);
        EXPECT_EQ(got, cases[i].expected) << cases[i].source;
    }
}

#define CHECK_CASES(table) check_cases(table, sizeof(table) / sizeof(table[0]))

TEST(ValueEmitter, ScalarsAndStrings) {
    const emitter_case cases[] = {
        {"String.printf(\"%v\", 42)", "42"},
        {"String.printf(\"%v\", 1.5)", "1.500000"},
        {"String.printf(\"%v %v %v %v\", true, false, null, undefined)",
         "true false null undefined"},
        {"String.printf(\"%v\")", "undefined"},
        {"String.printf(\"%v\", #left)", "#left"},
        {"String.printf(\"%v\", \"a\\tb\\\"c\\\\d\")", "\"a\\tb\\\"c\\\\d\""},
        {"String.printf(\"%v\", String.fromCharCode(7, 8, 11, 12, 13, 10))",
         "\"\\a\\b\\v\\f\\r\\n\""},
        {"String.printf(\"%v\", String.fromCharCode(1))", "\"\x01\""},
        {"function f() {} String.printf(\"%v\", f)", "undefined /*object of class Function */"},
        {"String.printf(\"%v\", new Date(\"Sun, 06 Nov 1994 08:49:37 GMT\"))",
         "new Date(\"1994-11-06T08:49:37\")"},
    };
    CHECK_CASES(cases);
}

TEST(ValueEmitter, ObjectsAndArrays) {
    const emitter_case cases[] = {
        // Members are written in enumeration order: the most recently added first.
        {"var o = {}; o.b = \"x\"; o.a = 1; String.printf(\"%v\", o)", "{a:1,b:\"x\"}"},
        {"String.printf(\"%V\", {a: 1, b: \"x\"})", "{b:\"x\",a:1}"},
        {"String.printf(\"%v|%V\", {}, [])", "{}|[]"},
        {"String.printf(\"%v\", {left: 1})", "{left:1}"},
        {"var o = {}; o[\"a b\"] = 1; o[\"a-b\".toSymbol()] = 2; o[3] = #c; String.printf(\"%v\", "
         "o)",
         "{3:#c,#a-b:2,\"a b\":1}"},
        {"String.printf(\"%v\", [1, [2, {k: [3]}]])", "[1,[2,{k:[3]}]]"},
        // A cycle, and a second appearance of one object elsewhere, are both cut short.
        {"var a = [1, 0]; a[1] = a; String.printf(\"%v\", a)", "[1,<recursive reference!>]"},
        {"var o = {k: 1}; String.printf(\"%v\", [o, o])", "[{k:1},<recursive reference!>]"},
        {"var o = {k: 1}; String.printf(\"%v %v\", o, o)", "{k:1} {k:1}"},
        {"var o = {}; o.self = o; String.printf(\"%v\", o)", "{self:<recursive reference!>}"},
    };
    CHECK_CASES(cases);
}

TEST(ValueEmitter, PrettyLayout) {
    const emitter_case cases[] = {
        {"String.printf(\"%V\", {e: 5, d: 4, c: 3, b: 2, a: 1})",
         "{\n\ta:1,\n\tb:2,\n\tc:3,\n\td:4,\n\te:5\n\t}"},
        {"String.printf(\"%V\", {d: 4, c: 3, b: 2, a: 1})", "{a:1,b:2,c:3,d:4}"},
        // A nested object or array makes its holder multi-line; arrays never split.
        {"String.printf(\"%V\", {c: [1, 2], a: {b: 1}})", "{\n\ta:{b:1},\n\tc:[1,2]\n\t}"},
        {"String.printf(\"%V\", {a: {b: {c: 1}}})", "{\n\ta:{\n\t\tb:{c:1}\n\t\t}\n\t}"},
        {"String.printf(\"%V\", [{a: [1]}, 2])", "[{\n\ta:[1]\n\t},2]"},
        {"String.printf(\"%v\", {c: [1, 2], a: {b: 1}})", "{a:{b:1},c:[1,2]}"},
    };
    CHECK_CASES(cases);
}

std::string emitted(qrl::VM& vm, qrl::value v, bool pretty = false) {
    qrl::string_stream out;
    qrl::value_emitter emitter(vm, out, v, pretty);
    EXPECT_TRUE(emitter.ok());
    return tool::to_utf8(out.to_ustring()).c_str();
}

TEST(ValueEmitter, LengthsAndColours) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    struct {
        qrl::value v;
        const char* expected;
    } cases[] = {
        {qrl::make_length(1500, 1), "em(1.500)"},
        {qrl::make_length(-250, 11), "pt(-0.250)"},
        {qrl::make_length(3, 7), "px(3)"},
        {qrl::make_length(50, 3), "pr(50)"},
        {qrl::make_length(2, 4), "flex(2)"},
        {qrl::make_length(12000, 13), "dip(12.000)"},
        {qrl::make_length(0, 6), "{not a length unit}"},
        {qrl::make_color(0x00030201), "color(1,2,3)"},
        {qrl::make_color(0xFF000000), "color(0,0,0,0.000000)"},
        {qrl::make_color(0x800000FF), "color(255,0,0,0.498039)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emitted(*vm, c.v), c.expected);
}

TEST(ValueEmitter, ArrayHoldingItself) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::value a = vm->new_array(2);
    qrl::temporary_root root(*vm, a);
    vm->array_set(a, 0, qrl::make_integer(1));
    vm->array_set(a, 1, a);
    EXPECT_EQ(emitted(*vm, a), "[1,<recursive reference!>]");
    EXPECT_EQ(emitted(*vm, a, true), "[1,<recursive reference!>]");
}

// A stream that refuses every write after a number of characters.
class short_stream : public qrl::stream {
public:
    explicit short_stream(int room) : room_(room) {}
    bool put(int) override { return room_-- > 0; }

private:
    int room_;
};

TEST(ValueEmitter, FailedWriteEndsTheEmission) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    quarl_result r = quarl_eval_in(*vm, "var o = {b: \"text\", a: [1, 2, 3]}; o");
    ASSERT_TRUE(r.ok);
    qrl::value o = qrl::value();
    ASSERT_TRUE(vm->get_variable(qrl::symbol_value_from_cstr("o"), &o));
    qrl::temporary_root root(*vm, o);
    EXPECT_EQ(emitted(*vm, o, true), "{\n\ta:[1,2,3],\n\tb:\"text\"\n\t}");
    for (int room : {0, 1, 5, 20}) {
        short_stream out(room);
        qrl::value_emitter emitter(*vm, out, o, true);
        EXPECT_FALSE(emitter.ok()) << room;
    }
    short_stream roomy(1000);
    EXPECT_TRUE(qrl::value_emitter(*vm, roomy, o, false).ok());
}

// Deep nesting ends as a failed write instead of exhausting the native stack.
TEST(ValueEmitter, DeepNestingFails) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    quarl_result r = quarl_eval_in(*vm, "var a = [0]; for (var i = 0; i < 2000; ++i) a = [a]; var "
                                        "ok = String.printf(\"%v\", a); a");
    ASSERT_TRUE(r.ok) << r.text;
    qrl::value a = qrl::value();
    ASSERT_TRUE(vm->get_variable(qrl::symbol_value_from_cstr("a"), &a));
    qrl::temporary_root root(*vm, a);
    qrl::string_stream out;
    EXPECT_FALSE(qrl::value_emitter(*vm, out, a, false).ok());
}

} // namespace
