// Short Quarl programs with the values they give, the text they print or the errors they
// raise. Add a table as a TEST whose body is check_programs({...}).
#include "quarl_programs.h"

namespace {

using script_test::check_programs;

TEST(QuarlPrograms, Evaluation) {
    check_programs({
        {"", "undefined"},
        {"// only a comment\n/* and another */", "undefined"},
        {"1+1; 5", "5"},
        {"eval(\"1 + 2\")", "3"},
        {"eval(\"\")", "undefined"},
        {"var o = {x: 4}; o.eval(\"this.x * 2\")", "8"},
        {"eval(\"var fromEval = 3;\"); fromEval", "3"},
        {"eval(\"1 +\")", "error: bad syntax"},
        {"eval(5)", "error: Wrong type - Integer(5)"},
        {"parseData(\"{a: 1, b: 2}\").b", "2"},
        {"parseData(\"[1, 2]\")", "1,2"},
        {"parseData(\"\")", "undefined"},
    });
}

TEST(QuarlPrograms, LoadingAndIncluding) {
    check_programs({
        // Once per namespace, whatever the letter case of the name.
        {"var loads = 0; include \"once.q\"; include \"once.q\"; include \"ONCE.Q\"; loads", "1"},
        {"var loads = 0; include \"nested/up.q\"; include \"once.q\"; loads", "1"},
        // A missing include is silent.
        {"include \"missing.q\"; 7", "7"},
        {"load(\"%DIR%/triple.q\"); loaded", "42"},
        {"load(\"%DIR%/missing.q\")", "error: File not found - "},
        {"load(\"%DIR%/template.q\", true)", "undefined", "a2b"},
        {"load(12)", "error: Wrong type - Integer(12)"},
    });
}

TEST(QuarlPrograms, CompiledFilesAndStoredValues) {
    check_programs({
        {"store(\"%TMP%/n.bin\", 123); fetch(\"%TMP%/n.bin\")", "123"},
        {"var o = {a: 1}; o.self = o; store(\"%TMP%/c.bin\", o);"
         "var p = fetch(\"%TMP%/c.bin\"); p !== o && p.self === p && p.a == 1",
         "true"},
        {"var f = [1]; var a = [f, f]; store(\"%TMP%/s.bin\", a);"
         "var b = fetch(\"%TMP%/s.bin\"); b[0] === b[1]",
         "true"},
        {"fetch(\"%TMP%/none.bin\")", "null"},
        {"store(\"%TMP%/fn.bin\", function() {})", "false"},
        {"compile(\"%DIR%/triple.q\", \"%TMP%/triple.qbc\") && loadbc(\"%TMP%/triple.qbc\");"
         " [loaded, triple(2)]",
         "42,6"},
        // A compiled file reached through include runs like its source.
        {"compile(\"%DIR%/triple.q\", \"%TMP%/t.q\"); include \"%TMP%/t.q\"; loaded", "42"},
        {"compile(\"%DIR%/template.q\", \"%TMP%/tt.qbc\", true); loadbc(\"%TMP%/tt.qbc\")", "true",
         "a2b"},
        {"compile(\"%DIR%/missing.q\", \"%TMP%/m.qbc\")", "error: File not found - "},
        {"loadbc(\"%TMP%/missing.qbc\")", "error: File not found - "},
        {"loadbc(42)", "error: Wrong type - Integer(42)"},
        // A stored value is no compiled file.
        {"store(\"%TMP%/v.bin\", 1); loadbc(\"%TMP%/v.bin\")", "error: Wrong bytecode format in"},
    });
}

TEST(QuarlPrograms, InspectCode) {
    check_programs({
        {"var t = \"\"; inspectCode(\"class A {\\n function f() {}\\n}\\nfunction g(x) {}\","
         " function(kind, name, line, starting) { t += kind + \" \" + name + \" \" + line + \" \""
         " + starting + \";\"; }); t",
         "class A 1 true;function f 2 true;function f 2 false;class A 3 false;"
         "function g 4 true;function g 4 false;"},
        // Compiled, not run: the declarations go to a namespace of their own.
        {"var ran = false; inspectCode(\"ran = true;\", function() {}); ran", "false"},
        {"typeof inspectCode(\"1\", function() {})", "function"},
        {"inspectCode(\"\", function() {})", "null"},
        {"inspectCode(\"1\", 2)", "error: Wrong type - Integer(2)"},
    });
}

TEST(QuarlPrograms, FunctionConstructor) {
    // The constructor is the `this` method of the class `Function`; `new` on a built-in class
    // without an instance maker raises.
    check_programs({
        {"var add = Function.this(\"a\", \"b\", \"return a + b;\"); add(2, 3)", "5"},
        {"Function.this(\"return 7;\")()", "7"},
        {"Function.this(\"a\", \"return a;\").fullName", "return a;"},
        {"var f = Function.this(\"a\", \"b\", \"return a;\"); [f.length, f.arguments]", "2,a,b"},
        {"var x = 10; Function.this(\"return x + 1;\")()", "11"},
        {"Function.this(\"\")", "null"},
        {"Function.this(\"a\", 1)", "error: Wrong type - Integer(1)"},
        {"Function.this()", "error: Wrong number of arguments"},
        {"Function.this(\"return (\")", "error: bad syntax"},
        {"new Function(\"return 1;\")", "error: Can't create an instance"},
    });
}

TEST(QuarlPrograms, Like) {
    check_programs({
        {"\"abc\" like \"a*\"", "true"},
        {"\"abc\" like \"?b?\"", "true"},
        {"\"abc\" like \"b*\"", "false"},
        {"\"a1\" like \"a#\"", "true"},
        {"\"abc\" !like \"a*\"", "false"},
        {"5 like \"5\"",
         "error: Wrong type - Integer(5), expected instance of left side of 'like' must be string"},
        {"\"a\" like 5", "error: Wrong type - Integer(5), expected instance of right side of "
                         "'like' must be string or regexp"},
    });
}

TEST(QuarlPrograms, SuperCallsReachTheNextClassUp) {
    check_programs({
        {"class A { function name() { return \"A\"; } }"
         "class B : A { function name() { return \"B\" + super.name(); } }"
         "class C : B { function name() { return \"C\" + super.name(); } }"
         "[(new B()).name(), (new C()).name()]",
         "BA,CBA"},
        // An override two classes up, reached from a class that does not override.
        {"class A { function name() { return \"A\"; } }"
         "class B : A { function name() { return \"B\" + super.name(); } }"
         "class C : B {} (new C()).name()",
         "BA"},
        {"class A { function this() { this.s = \"A\"; } }"
         "class B : A { function this() { super(); this.s += \"B\"; } }"
         "class C : B { function this() { super(); this.s += \"C\"; } } (new C()).s",
         "ABC"},
    });
}

TEST(QuarlPrograms, NativeLibrariesByBareNameOnly) {
    // Without a folder set by the host nothing is loaded; a name that is not bare is refused
    // before any file is looked at.
    check_programs({
        {"include library \"anything\";", "error: File not found - anything"},
        {"include library \"../lib/x\";", "error: File not found - ../lib/x"},
        {"include library \"/usr/lib/libc.so.6\";", "error: File not found - /usr/lib/libc.so.6"},
    });
}

} // namespace

namespace {

// Names outside ASCII are symbols whose 8-bit text is UTF-8: they survive a compiled file, as
// variables, functions, members and symbol literals, and come back as the same symbols.
TEST(QuarlPrograms, NamesOutsideAsciiSurviveACompiledFile) {
    script_test::check_programs({
        {"var src = \"var caf\u00e9 = 41; function \u540d\u524d(x) { return x + 1; } "
         "var o = {\u00fcber: 2}; var s = #\u03a9; [\u540d\u524d(caf\u00e9), o.\u00fcber, s]\";"
         "compile(Stream.openString(src), \"%TMP%/names.qc\"); loadbc(\"%TMP%/names.qc\"); "
         "[caf\u00e9, \u540d\u524d(1), \u540d\u524d.name, o.\u00fcber, s === #\u03a9]",
         "41,2,\u540d\u524d,2,true"},
    });
}

} // namespace
