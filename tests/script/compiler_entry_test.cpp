// The compiler's entry points: modules with parameter names, files with a first line and in
// template mode, data expressions, input without tokens, the declaration listener, and the
// compiler's life in its VM.
#include "quarl_eval.h"
#include "script_test_support.h"

#include "script/vm/symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace script_test;

// Compiles short sources through the compiler of one VM, runs the function value that comes back,
// and checks the result, the printed text or the error. Each test gets a fresh fixture, so
// variables, streams and the compiler start anew. Within a test they are shared: a variable set by
// one run can be read after it, and printed text piles up until the output is reset.
class CompilerEntry : public ::testing::Test {
protected:
    std::unique_ptr<qrl::VM> machine =
        std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    // Declared after machine, since members are initialised in declaration order and this
    // reference needs the VM to exist.
    qrl::VM& vm = *machine;
    qrl::string_stream output, errors;

    void SetUp() override {
        vm.std_output = &output;
        vm.std_error = &errors;
    }
    // Members are destroyed in reverse order, so both streams go before the VM does; detaching
    // them here keeps the VM from holding pointers to dead streams while it shuts down.
    void TearDown() override { vm.std_output = vm.std_error = qrl::blackhole_stream_instance(); }

    // Pins f for the length of the call and passes the pinned value on. Only f is pinned; the
    // arguments the tests pass are plain integers.
    qrl::value run(qrl::value f, std::vector<qrl::value> args = {}) {
        qrl::pinned_value held(&vm, f);
        return vm.call_function(vm.current_namespace_scope(), held.get(), int(args.size()),
                                args.data());
    }

    // The stream name ends up in error text, as in page(12). The length comes from strlen, so a
    // source ends at its first zero byte.
    qrl::value file(const char* source, bool template_mode, int first_line = 1) {
        qrl::string_stream input(source, int(std::strlen(source)));
        input.set_name(u"page");
        return qrl::compiler_of(vm).compile_file(input, template_mode, first_line);
    }

    std::string printed() { return tool::to_utf8(output.to_ustring()).c_str(); }
};

TEST_F(CompilerEntry, InputWithoutTokensGivesTheZeroValue) {
    // An unclosed block comment counts as input without tokens too, not as a syntax error.
    for (const char* source : {"", "  \n\t", "// only a comment", "/* open"}) {
        // Each compile gets its own stream, so none starts where an earlier one stopped reading.
        qrl::string_stream a(source, int(std::strlen(source)));
        EXPECT_EQ(qrl::compiler_of(vm).compile_module(a), qrl::value{}) << source;
        qrl::string_stream b(source, int(std::strlen(source)));
        EXPECT_EQ(qrl::compiler_of(vm).compile_data(b), qrl::value{}) << source;
        EXPECT_EQ(file(source, false), qrl::value{}) << source;
    }
    // Only the empty source is tried in template mode, because there characters outside the tags
    // are text, not tokens: the comment above would be printed.
    EXPECT_EQ(file("", true), qrl::value{});
}

TEST_F(CompilerEntry, ModuleParametersAreConstantOptionals) {
    qrl::string_stream input("a * 10 + b", 10);
    tool::array<tool::string> names{tool::string("a"), tool::string("b")};
    qrl::value f = qrl::compiler_of(vm).compile_module(input, names);
    ASSERT_TRUE(qrl::is_function(f));
    // The function value leads to its code object, a vector whose value 0 holds the instruction
    // bytes.
    const qrl::vector_layout* code =
        qrl::object_of<qrl::vector_layout>(qrl::object_of<qrl::function_layout>(f)->code);
    const qrl::bytes_layout* bytes = qrl::object_of<qrl::bytes_layout>(code->values()[0]);
    EXPECT_EQ(bytes->data()[0], 49);
    EXPECT_EQ(bytes->data()[1], 2);
    EXPECT_EQ(bytes->data()[2], 2);
    // The arguments bind by position to the names given: a = 4 and b = 2 make 4 * 10 + 2 = 42.
    EXPECT_EQ(run(f, {qrl::make_integer(4), qrl::make_integer(2)}), qrl::make_integer(42));
    // The assignment is refused while compiling; no function is made and nothing runs.
    qrl::string_stream assign("a = 1", 5);
    EXPECT_EQ(error_code_of([&] { qrl::compiler_of(vm).compile_module(assign, names); }), 4096);
}

TEST_F(CompilerEntry, FilesYieldNothingAndCountFromTheirFirstLine) {
    // The last statement is worth 6, yet running the file gives nothing. The variable outlives the
    // run, so x can be looked up afterwards.
    qrl::value f = file("var x = 5;\nx + 1;", false);
    EXPECT_EQ(run(f), qrl::nothing_value);
    qrl::value x = qrl::nothing_value;
    EXPECT_TRUE(vm.get_variable(qrl::symbol_value_from_cstr("x"), &x));
    EXPECT_EQ(x, qrl::make_integer(5));
    // Errors name the file and count its lines from the first line given.
    std::string message;
    // If no error is thrown, message stays empty and the search below fails, so a missing error
    // cannot pass.
    try {
        // The plus sign stands on the third line of the source; with the first line numbered 10,
        // that is 10 + 2 = 12.
        file("\n\n+;", false, 10);
    } catch (const qrl::error_event& e) {
        message = quarl_error_text(vm, e);
    }
    EXPECT_NE(message.find("file:(page(12))"), std::string::npos) << message;
}

TEST_F(CompilerEntry, TemplatesPrintTheirTextAndValues) {
    run(file("a<%= 1+1 %>b", true));
    EXPECT_EQ(printed(), "a2b");
    output.reset();
    // The loop opens in one tag and closes in another, so the text and the value between them form
    // its body and print three times. The line break before the first tag and the one after the
    // last are not printed.
    run(file("\r\n<% for (var i = 0; i < 3; i++) { %>[<%= i %>]<% } %>\nend", true));
    EXPECT_EQ(printed(), "[0][1][2]end");
    output.reset();
    // Code first, then text after %>: the line feeds right after it are skipped.
    run(file("= \"x\"; %>\n\ny", false));
    EXPECT_EQ(printed(), "xy");
}

TEST_F(CompilerEntry, DataExpressionsTakeNamesAsSymbols) {
    // Compiles the text as data, then runs the resulting function, since compile_data returns code
    // and not the value itself.
    auto data = [&](const char* text) {
        qrl::string_stream input(text, int(std::strlen(text)));
        qrl::value f = qrl::compiler_of(vm).compile_data(input);
        return quarl_printed(vm, run(f));
    };
    EXPECT_EQ(data("abc"), "abc");
    // Adjacent strings join, so "s" "t" is one element, and name stays a symbol with no variable
    // lookup.
    EXPECT_EQ(data("[1, -2, 2.5, \"s\" \"t\", #sym, null, name]"),
              "1,-2,2.500000,st,sym,null,name");
    EXPECT_EQ(data("(1 + 2)"), "3");
    qrl::string_stream input("{a: 1, b: [x]}", 14);
    qrl::value object = run(qrl::compiler_of(vm).compile_data(input));
    qrl::value b = qrl::nothing_value;
    ASSERT_TRUE(vm.get_property(object, qrl::symbol_value_from_cstr("b"), &b));
    EXPECT_EQ(vm.array_get(b, 0), qrl::symbol_value_from_cstr("x"));
    // Reading stops after f, a complete value, so (1) raises no error; -1 is what error_code_of
    // gives when nothing was thrown.
    qrl::string_stream bad("f(1)", 4);
    EXPECT_EQ(error_code_of([&] { run(qrl::compiler_of(vm).compile_data(bad)); }), -1)
        << "one data value; the rest is not read";
    // An operator cannot begin a data value, so this fails while compiling.
    qrl::string_stream operators("+", 1);
    EXPECT_EQ(error_code_of([&] { qrl::compiler_of(vm).compile_data(operators); }), 4096);
}

// Both callbacks write the same form, sign, name, kind and line, into one list, so the order of
// events also shows how declarations nest.
struct recording_listener : qrl::declaration_listener {
    std::vector<std::string> events;
    void class_or_namespace_declared(bool starting, const char* name, int kind, int line) override {
        events.push_back(std::string(starting ? "+" : "-") + name + "/" + std::to_string(kind) +
                         "@" + std::to_string(line));
    }
    void function_declared(bool starting, const char* name, int kind, int line) override {
        events.push_back(std::string(starting ? "+" : "-") + name + "/" + std::to_string(kind) +
                         "@" + std::to_string(line));
    }
};

TEST_F(CompilerEntry, ListenerIsToldOfNamedDeclarations) {
    recording_listener listener;
    qrl::compiler& c = qrl::compiler_of(vm);
    // set_listener returns the listener it replaces: none at first, and the local one when it is
    // taken off again below.
    EXPECT_EQ(c.set_listener(&listener), nullptr);
    quarl_compile(vm, "namespace N {\n class C {\n  function m() {}\n  property p(v) {}\n"
                      "  function undefined(k) {}\n }\n}\nvar f = function() {};\ntype T : N.C {}");
    const std::vector<std::string> expected = {
        "+N/324@1",       "+C/323@2",       "+m/0@3",   "-m/0@3",   "+p/1@4",   "-p/1@4",
        "+undefined/2@5", "-undefined/2@5", "-C/323@6", "-N/324@7", "+T/295@9", "-T/295@9"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_EQ(c.set_listener(nullptr), &listener);
    listener.events.clear();
    quarl_compile(vm, "function g() {}");
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(CompilerEntry, TypeWithoutSuperclassWarnsAndMakesANamespace) {
    qrl::string_stream input("\ntype T { var k = 1; }\nT.k", 26);
    input.set_name(u"types");
    qrl::value f = qrl::compiler_of(vm).compile_module(input);
    // The warning is written during the compile, before f runs, and does not stop it: T.k still
    // gives 1 below.
    EXPECT_EQ(tool::to_utf8(errors.to_ustring()),
              "types(2) : warning : 'type' without ': superclass', assuming namespace "
              "declaration\n");
    EXPECT_EQ(run(f), qrl::make_integer(1));
}

TEST_F(CompilerEntry, ErrorsLeaveTheCompilerReady) {
    std::string message;
    // Each source breaks off in a different construct: a parameter list, a class body, a
    // declaration, a string and a switch body.
    for (const char* bad : {"function (", "class {", "var 1;", "\"open", "switch (1) { x; }"}) {
        qrl::string_stream input(bad, int(std::strlen(bad)));
        EXPECT_EQ(error_code_of([&] { qrl::compiler_of(vm).compile_module(input); }), 4096) << bad;
        // A failed compile must clear the position pointer on its way out through the exception,
        // or the VM would keep pointing into a compile that has ended.
        EXPECT_EQ(vm.compiler_position, nullptr);
    }
    qrl::string_stream good("6 * 7", 5);
    EXPECT_EQ(run(qrl::compiler_of(vm).compile_module(good)), qrl::make_integer(42));
    EXPECT_EQ(&qrl::compiler_of(vm), vm.compiler_instance);
}

// Source nested n deep: n openings, the middle, n closings.
std::string nested(const std::string& open, const std::string& middle, const std::string& close,
                   int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += open;
    s += middle;
    for (int i = 0; i < n; ++i)
        s += close;
    return s;
}

TEST_F(CompilerEntry, DeepNestingIsRefusedNotOverflowed) {
    enum class form { module, data };
    struct row {
        std::string source;
        form compiled;
    };
    // Every recursive construct of the grammar, far past the limit and past what the native
    // stack holds without one; the declarations once went unguarded, so they go deepest.
    constexpr int deep = 20000;
    // Rows with an empty closing part nest by their openings alone. The "x = " prefix makes the
    // brace an object literal; the bare brace row tests blocks.
    const row rows[] = {
        {nested("(", "1", ")", deep), form::module},
        {nested("[", "1", "]", deep), form::module},
        {"x = " + nested("{a: ", "1", "}", deep), form::module},
        {nested("{", "", "}", deep), form::module},
        {nested("!", "x", "", deep), form::module},
        {nested("a = ", "1", "", deep), form::module},
        {nested("a ? ", "1", " : 2", deep), form::module},
        {nested("f(", "1", ")", deep), form::module},
        {nested("a[", "1", "]", deep), form::module},
        {nested("a.(", "b", ")", deep), form::module},
        {nested("$f(t{", "1", "}t)", deep), form::module},
        {nested("\\[", "1", "]", deep), form::module},
        {nested("if (x) ", "y;", "", deep), form::module},
        {nested("namespace N { ", "", "}", deep), form::module},
        {nested("class C { ", "", "}", deep), form::module},
        {nested("f(function () { ", "", "})", deep), form::module},
        {nested("function f() { ", "", "}", 100000), form::module},
        {"switch (x) { case 1: " + nested("function g() { ", "", "}", deep) + " }", form::module},
        {"function f(a = " + nested("function(b = ", "1", ") {}", deep) + ") {}", form::module},
        {nested(":x: ", "x", "", deep), form::module},
        {nested("@d ", ";", "", deep), form::module},
        {nested("[", "1", "]", deep), form::data},
        {nested("{a: ", "1", "}", deep), form::data},
        {nested("(", "1", ")", deep), form::data},
    };
    for (const row& r : rows) {
        qrl::string_stream input(r.source.data(), int(r.source.size()));
        std::string message;
        try {
            if (r.compiled == form::data)
                qrl::compiler_of(vm).compile_data(input);
            else
                qrl::compiler_of(vm).compile_module(input);
        } catch (const qrl::error_event& e) {
            EXPECT_EQ(e.code, 4096) << r.source.substr(0, 30);
            message = quarl_error_text(vm, e);
        }
        // rfind with position 0 tests for a prefix. Without an exception message is empty, so a
        // source that compiles fails here as well.
        EXPECT_EQ(message.rfind("bad syntax : nested too deeply", 0), 0u)
            << r.source.substr(0, 30) << "\n"
            << message.substr(0, 80);
        EXPECT_EQ(vm.compiler_position, nullptr);
    }
}

TEST_F(CompilerEntry, NestedFunctionDeclarationsCountOneLevelEach) {
    auto compile = [&](const std::string& source) {
        qrl::string_stream input(source.data(), int(source.size()));
        return error_code_of([&] { qrl::compiler_of(vm).compile_module(input); });
    };
    // The limit itself is allowed and one more is refused, so a nested function may add no second
    // level for its body.
    EXPECT_EQ(compile(nested("function f() { ", "", "}", qrl::compiler_nesting_limit)), -1);
    EXPECT_EQ(compile(nested("function f() { ", "", "}", qrl::compiler_nesting_limit + 1)), 4096);
    // The event built here carries only a code, so the text has to come from what the VM kept of
    // the failed compile just before; another compile in between could change it.
    EXPECT_NE(quarl_error_text(vm, qrl::error_event{qrl::qrl_error::bad_syntax})
                  .find("nested too deeply"),
              std::string::npos);
    EXPECT_EQ(compile(nested("(", "1", ")", 150)), -1);
    // Nested functions still compile to what they say.
    const std::string source = nested("function f() { ", "return 7;", "} return f();", 100);
    qrl::string_stream input(source.data(), int(source.size()));
    EXPECT_EQ(run(qrl::compiler_of(vm).compile_module(input)), qrl::make_integer(7));
}

} // namespace
