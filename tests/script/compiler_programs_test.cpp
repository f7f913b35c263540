// Short Quarl programs compiled from source and run by the interpreter, with the values they
// answer or the errors they raise: expressions, statements and declarations end to end.
#include "quarl_eval.h"

#include <gtest/gtest.h>

namespace {

using namespace script_test;

using program_case = value_case;

// Feeds tables of small script programs to the interpreter and compares what comes back with the
// text in the same row. A row that starts its expectation with "error:" describes a program that
// must fail, either while being compiled ("bad syntax") or while running. Many programs end in a
// bare expression, because the value of the last statement is the program's answer. Programs reuse
// names such as x, r and s, so a row that expects a value declares the names it reads. Each test
// builds its own table and hands it to check_values in one call.
TEST(CompiledPrograms, Expressions) {
    const program_case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3"},
        {"1.5 * 2", "3.000000"},
        {"var x = 0; x || 5", "5"},
        {"var x = 4; x || 5", "4"},
        {"var x = 0; x && 5", "0"},
        {"var x; var y; x = y = 3; x + y", "6"},
        {"var o = {a: 1}; o.a += 2; o.a", "3"},
        {"var x = 5; var y = x++; y * 10 + x", "56"},
        {"var x = 5; var y = ++x; y * 10 + x", "66"},
        {"var a = [1, 2, ]; a", "1,2"},
        {"var o = {a, b: 2}; typeof o.a", "undefined"},
        {"\"a.b.c\" ~/ \".\"", "a"},
        {"\"a.b.c\" %~ \".\"", "c"},
        {"var o = {k: 1}; #k in o", "true"},
        {"var o = {}; var b = false || #k in o; b", "false"},
        {"var (a, b) = (1, 2); a * 10 + b", "12"},
        {"var a; var b; (a, b) = (3, 4); a * 10 + b", "34"},
        {"(1, 2) == (1, 2)", "true"},
        {"var x = 2; -(-x)", "2"},
        {"- -x", "error: bad syntax : Expecting a primary expression"},
        {"1 ! 2", "error: bad syntax : '!' is invalid here"},
        {"var o = {}; o.if", "error: bad syntax : Expecting a property selector"},
        {"true = 1", "error: bad syntax : attempt to modify constant"},
        {"1 = 2", "error: bad syntax : attempt to modify constant"},
        {"x + 1 = 2", "error: bad syntax : Expecting an lvalue"},
        {"var s = 'a'; s", "97"},
        {"var a = [1, 2, 3, 4]; a[1..3]", "2,3"},
        {"\"abcdef\"[2..]", "cdef"},
        {"5 > 3 ? \"yes\" : \"no\"", "yes"},
        {"var f = :a, b: a * b; f(6, 7)", "42"},
        {"var f = function(n) { return n + 1; }; f(1)", "2"},
        {"typeof 1", "integer"},
        {"var x = 1; x <<= 3; x", "8"},
        {"-1 >>> 28", "15"},
        {"var o = {}; o.class = 1; o.get = 2; var k = #get; o.(k) * 10 + o.class", "21"},
        {"function f() { return this function; } f() === f", "true"},
        {"this super", "error: bad syntax : no 'this' at this level"},
        {"new Object", "error: bad syntax : Expecting class name or '('"},
        {"var f = function() { return this super; }; typeof f()", "object"},
    };
    // Several rows put two results into one number, so that both must be right. With x = 5, y =
    // x++ leaves y = 5 and x = 6, giving 5 * 10 + 6 = 56, while ++x gives 66. -1 >>> 28 keeps the
    // top four of 32 set bits, which is 15. Ranges stop before their end: [1..3] of 1,2,3,4 takes
    // indexes 1 and 2. A single-quoted 'a' is the number 97, not a string.
    check_values(cases);
}

// Covers branching, loops, labels, exceptions and scopes. The hardest rows leave a construct
// early: break, continue, return or throw has to run any finally block it crosses and undo what
// with and for-in had set up, or the value after the loop comes out wrong. The refusals show that
// a function body starts afresh, so a break inside it can't reach a loop around the function.
TEST(CompiledPrograms, Statements) {
    const program_case cases[] = {
        {"var x = 1; if (x) x = 2; else x = 3; x", "2"},
        {"var x = 0; if (x) x = 2 else x = 3; x", "3"},
        {"var r = 0; switch (2) { default: r = 0; case 1: r = 1; } r", "1"},
        {"var r = 0; switch (1) { case 1: case 2: r = 2; } r", "2"},
        {"var r = 0; switch (3) { case 1: r = 1; break; case 3: r = 3; break; case 4: r = 4; } r",
         "3"},
        {"var r = 0; switch (9) { case 1: r = 1; default: r += 5; case 3: r += 3; } r", "8"},
        {"var n = 0; for (;;) { if (++n > 4) break; } n", "5"},
        {"var s = 0; for (var i = 0; i < 5; i++) s += i; s", "10"},
        {"for (var i = 0; i < 3; i++) {} i", "error: Variable not found"},
        {"var n = 0; while (n < 3) n++; n", "3"},
        {"var n = 0; do { n++; } while (n < 3); n", "3"},
        {"do { x++; } while (x < 3)", "error: bad syntax : Expecting ';', found '<eof>'"},
        {"do x++; while (x < 3);", "error: bad syntax : Expecting 'while', found ';'"},
        {"var r = \"\"; for (var k in {}) r = \"a\"; otherwise r = \"b\"; r", "b"},
        {"var r = \"\"; for (var x in {x: 1}) r += \"a\"; otherwise r += \"b\"; r", "a"},
        {"var s = \"\"; for (var k in {a: 1, b: 2}) s += k; s", "ba"},
        {"var s = 0; for (var (k, v) in {a: 1, b: 2}) s += v; s", "3"},
        {"var n = 0; while:outer (true) { for (;;) { n = 7; break outer; } } n", "7"},
        {"var n = 0; var i = 0; while:outer (i < 3) { i++; switch (i) { case 2: continue outer; } "
         "n += i; } n",
         "4"},
        {"var n = 0; for:outer (var a in {x: 1, y: 2}) { for (var b in {x: 1, y: 2}) { n += 1; "
         "break outer; } }"
         " n",
         "1"},
        {"var log = \"\"; function f() { try { log += \"t\"; return 1; } finally { log += \"f\"; } "
         "}"
         " f() + log",
         "1tf"},
        {"var log = \"\"; try { try { throw 5; } finally { log += \"g\"; } } catch (e) { log += e; "
         "}"
         " log",
         "g5"},
        {"var r; try { throw 5; } catch (e) { r = e * 2; } r", "10"},
        {"var n = 0; for (var i = 0; i < 4; i++) { try { if (i == 2) break; n++; } finally { n += "
         "10; } } n",
         "32"},
        {"var n = 0; for (var i = 0; i < 3; i++) { try { continue; } finally { n++; } } n", "3"},
        // Leaving early restores what the constructs crossed keep: `this`, stack values.
        {"var o = {v: 1}; var v = 5; for (;;) { with (o) { break; } } v", "5"},
        {"var n = 0; for:outer (var a in {x: 1, y: 2}) { for (var b in {p: 1, q: 2}) { n++; "
         "continue outer; } } n",
         "2"},
        {"var s = 0; for (var k in {a: 1, b: 2}) { for (;;) { try { s += 10; } finally { break; } }"
         " s++; } s",
         "22"},
        {"function f() { for (var k in {a: 1}) { try { return k; } finally { } } } f()", "a"},
        {"{}", "undefined"},
        {"1; 2", "2"},
        {"break", "error: bad syntax : Break outside of loop or switch"},
        {"for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)"
         "for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;)for(;;);",
         "error: bad syntax : Too many nested loops"},
        {"continue;", "error: bad syntax : Continue outside of loop"},
        {"while (1) { function f() { break; } }",
         "error: bad syntax : Break outside of loop or switch"},
        {"while (true) { continue x; }", "error: bad syntax : Loop with such name is not found"},
        {"case 1:", "error: bad syntax : 'case' outside of switch"},
        {"switch (1) { x = 1; }", "error: bad syntax : Expecting 'case' | 'default'"},
        {"var k = 1; var o = {}; if (k in o) 1;", "error: bad syntax : Expecting ')', found 'in'"},
        {"var o = {k: 1}; if ((#k in o)) 1; else 2", "1"},
        {"{ var a = 1; var a = 2; }", "error: bad syntax : Name already defined"},
        {"var r = 0; { const c = 4; r = c; } r", "4"},
        {"{ const c = 4; c = 5; }", "error: bad syntax : attempt to modify constant"},
        {"var o = {v: 3}; var r; with (o) r = v; r", "3"},
        {"assert 1 > 2", "error: Assertion failed on String(1 > 2)"},
        {"assert 1 > 2 : \"odd\"", "error: Assertion failed on String(1 > 2):String(odd)"},
        {"throw 7;", "error: 7"},
        {"var x = 1; delete x; typeof x", "error: Variable not found"},
    };
    // Worked rows: switch (9) finds no match, enters default in the middle (0 + 5) and falls
    // through into case 3 (+ 3), giving 8. The loop that breaks at i == 2 counts 11 for i = 0 and
    // again for i = 1, then the finally block still adds 10, giving 32. A break inside finally
    // ends just the inner loop, so each of two keys adds 10 + 1, giving 22. Keys of {a: 1, b: 2}
    // are expected as "ba", so that row depends on the order in which the object is walked, not
    // the order of writing.
    check_values(cases);
}

// Covers functions, properties, classes, namespaces, decorators and constants. Declarations act at
// run time in these programs: function a.b.c() stores into an existing object a.b and fails when a
// has no b. A property needs at least one plain parameter to receive the assigned value, so an
// empty list, a lone rest parameter and a lone defaulted one are all refused.
TEST(CompiledPrograms, Declarations) {
    const program_case cases[] = {
        {"function f(a, b = 2, c) { return typeof c; } f(1)", "undefined"},
        {"function f(a, b = 2, c) { return b; } f(1)", "2"},
        {"function f(a, b = 2) { return a + b; } f(1) * 10 + f(1, 4)", "35"},
        {"function g(a, rest..) { return rest; } g(1, 2, 3)", "2,3"},
        {"property p(v..) {}", "error: bad syntax : Expecting ')', found '..'"},
        {"property p() {}", "error: bad syntax : property requires at least one not optional"},
        {"property p(v = 1) {}", "error: bad syntax : property requires at least one not optional"},
        {"class C { var _p = 1; property p(v) { get return this._p; set this._p = v; } } "
         "var c = new C(); c.p = 5; c.p",
         "5"},
        {"class A { function this(x) { this.x = x; } function value() { return this.x; } } "
         "var a = new A(4); a.value()",
         "4"},
        {"class A { function this(x) { this.x = x; } } class B : A { function this(x) { "
         "super(x * 2); } } (new B(3)).x",
         "6"},
        {"namespace A {} class A.B { const k = 3; } A.B.k", "3"},
        {"class D {} namespace N { class C : .D {} } (new N.C()) instanceof D", "true"},
        {"type T {} typeof T", "Namespace"},
        {"function memo(f) { return function(n) { return f(n) * 2; }; } @memo function fib(n) { "
         "return n; } fib(4)",
         "8"},
        {"function route(f, path) { return path; } @route \"/x\" function h() {} h", "/x"},
        {"var a = {b: {}}; function a.b.c() { return 9; } a.b.c()", "9"},
        {"var a = {}; function a.b.c() {}", "error: "},
        {"function make() { var n = 0; return function() { return ++n; }; } var f = make(); f(); "
         "f()",
         "2"},
        {"function outer() { function inner(x) { return x * 3; } return inner(2); } outer()", "6"},
        {"const k = 5; k", "5"},
        {"const k;", "error: bad syntax : Expecting '=' and constant initialization"},
        {"var (a, b) = (5, 6); b", "6"},
        {"class P { var x = 0; } var p = {:P x: 1}; p instanceof P", "true"},
    };
    // Worked rows: f(1) * 10 + f(1, 4) with b = 2 by default is 3 * 10 + 5 = 35. new B(3) calls
    // the inherited constructor with 3 * 2, so x is 6. A decorator's result replaces the declared
    // function: fib(4) runs the wrapper, which doubles 4 to 8, and h simply becomes the string
    // "/x". make() returns a closure that keeps its own n between calls, so the second call
    // answers 2. The leading dot in .D finds the class outside namespace N.
    check_values(cases);
}

} // namespace
