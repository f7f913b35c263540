// Instruction sequences the interpreter runs as one step (a slot or an operation's result followed
// by PUSH and an operation with a literal or another slot, or two operations on an operand pair,
// chains of them, a comparison and its conditional jump, a result stored or pushed, a slot and a
// literal pushed, a slot's own increment, a store before a jump and the loop's test after it, a
// member read after its object's slot): each program gives what the engine gave
// before these steps existed. Calls and returns of plain functions are run by the loop too.
#include "quarl_eval.h"

using namespace script_test;

namespace {

// An Integer operation on a local slot and a literal or a second slot, as a comparison alone or
// before a conditional jump; Floats, Strings, `undefined` and `true` as either operand.
TEST(FusedSteps, OperationsWithALiteralOrASlotGiveTheGeneralResult) {
    static const value_case cases[] = {
        {"function f() { var r = []; var a = 13; r.push(a + 4, a - 20, a * 3, a / 4, a % 5, a & 6, "
         "a | 2, a ^ 7, a >> 1, a <<< 2, a >>> 1, a << 3); return r; } f()",
         "17,-7,39,3,3,4,15,10,6,52,6,104"},
        {"function f() { var r = []; var a = -13; r.push(a + 4, a - 20, a * 3, a / 4, a % 5, a & "
         "6, a | 2, a ^ 7, a >> 1, a <<< 2, a >>> 1, a << 3); return r; } f()",
         "-9,-33,-39,-3,-3,2,-13,-12,-7,-52,2147483641,-104"},
        {"function f() { var r = []; var a = 13; r.push(a < 13, a <= 13, a > 13, a >= 13, a == 13, "
         "a != 13, a < 14, a > 12, a == 12, a != 12); return r; } f()",
         "false,true,false,true,true,false,true,true,false,true"},
        {"function f() { var r = []; var a = 13; if (a < 14) r.push(1); if (a <= 12) r.push(2); if "
         "(a > 12) r.push(3); if (a >= 14) r.push(4); if (a == 13) r.push(5); if (a != 13) "
         "r.push(6); if (!(a < 10)) r.push(7); return r; } f()",
         "1,3,5,7"},
        {"function f() { var r = []; var a = 7; var b = 3; r.push(a + b, a - b, a * b, a / b, a % "
         "b, a & b, a | b, a ^ b, a >> b, a <<< b, a >>> b, a < b, a <= b, a > b, a >= b, a == b, "
         "a != b); return r; } f()",
         "10,4,21,2,1,3,7,4,0,56,0,false,false,true,true,false,true"},
        {"function f() { var r = []; var a = 7; var b = 7; if (a < b) r.push(1); if (a <= b) "
         "r.push(2); if (a == b) r.push(3); if (a != b) r.push(4); if (a >= b) r.push(5); return "
         "r; } f()",
         "2,3,5"},
        {"function f() { var a = 7.5; var b = 2; return a + 2; } f()", "9.500000"},
        {"function f() { var a = 7.5; var b = 2; return a - 2; } f()", "5.500000"},
        {"function f() { var a = 7.5; var b = 2; return a * 2; } f()", "15.000000"},
        {"function f() { var a = 7.5; var b = 2; return a / 2; } f()", "3.750000"},
        {"function f() { var a = 7.5; var b = 2; return a % 2; } f()",
         "error: Wrong type - Float(7.500000)"},
        {"function f() { var a = 7.5; var b = 2; return a < 8; } f()", "true"},
        {"function f() { var a = 7.5; var b = 2; return a > 7; } f()", "true"},
        {"function f() { var a = 7.5; var b = 2; return a == 7.5; } f()", "true"},
        {"function f() { var a = 7.5; var b = 2; return a + b; } f()", "9.500000"},
        {"function f() { var a = 7.5; var b = 2; return a * b; } f()", "15.000000"},
        {"function f() { var a = 7.5; var b = 2; return b + a; } f()", "9.500000"},
        {"function f() { var a = 7.5; var b = 2; return b < a; } f()", "true"},
        {"function f() { var a = 7.5; var b = 2; return b % a; } f()",
         "error: Wrong type - Integer(2)"},
        {"function f() { var a = 7.5; var b = 2; return b - a; } f()", "-5.500000"},
        {"function f() { var r = []; var a = 2; r.push(a + 1.5, a * 0.5, a < 2.5, a == 2.0, a + "
         "\"x\", a < \"b\"); return r; } f()",
         "3.500000,1.000000,true,true,2x,false"},
        {"function f() { var a = \"ab\"; var b = 1; return [a + 1, a + b, b + a, a == \"ab\", a != "
         "\"ab\"]; } f()",
         "ab1,ab1,1ab,true,false"},
        {"function f() { var u; return u + 1; } f()", "error: Wrong type - undefined"},
        {"function f() { var u; return [u == 1, u != 1, u < 1]; } f()", "false,true,true"},
        {"function f() { var u; var b = 1; return [u == b, b == u, b != u]; } f()",
         "false,false,true"},
        {"function f() { var u; var b = 1; return b - u; } f()", "error: Wrong type - undefined"},
        {"function f() { var a = 5; return a < \"x\"; } f()", "false"},
        {"function f() { var a = 5; var b = \"x\"; return a < b; } f()", "false"},
        {"function f() { var a = true; return a + 1; } f()", "error: Wrong type - true"},
        {"function f() { var a = 3; var g = function() { return a * 2 + 1; }; var b = g(); a = a + "
         "4; return [b, g(), a < 8]; } f()",
         "7,15,true"},
        {"function f() { var u; return u.x; } f()", "undefined"},
        {"function f() { var a = 1; var b = 2; var c = 3; return a + b * c - (a - b) % c; } f()",
         "8"},
        {"function f() { var big = 2147483647; return [big + 1, big * 2, big - -1]; } f()",
         "-2147483648,-2,-2147483648"},
    };
    check_values(cases);
}

// Remainders of dividends below, at and past twice the divisor, negative ones, by 1, by a negative
// divisor and by 0, and the smallest Integer.
TEST(FusedSteps, RemaindersWithAndWithoutADivision) {
    static const value_case cases[] = {
        {"function f() { var r = []; var d = [1000003, 7, 1, 2147483647, -7, 0]; var x = [0, 6, 7, "
         "13, 14, 1000002, 1000003, 2000005, 2000006, 2147483646, -1, -8, 2147483647]; for (var i "
         "= 0; i < x.length; ++i) { var v = x[i]; r.push(v % 1000003, v % 7, v % 1, v % "
         "2147483647, v % -7, v % 0); } return r; } f()",
         "0,0,0,0,0,0,6,6,0,6,6,0,7,0,0,7,0,0,13,6,0,13,6,0,14,0,0,14,0,0,1000002,3,0,1000002,3,0,"
         "0,4,0,1000003,4,0,1000002,0,0,2000005,0,0,0,1,0,2000006,1,0,477205,0,0,2147483646,0,0,-1,"
         "-1,0,-1,-1,0,-8,-1,0,-8,-1,0,477206,1,0,0,1,0"},
        {"function f() { var m = -2147483648; return [m % -1, m / -1, m % 1, m - 1, m * -1]; } f()",
         "0,2147483647,0,-2147483648,2147483647"},
        {"function f() { var s = 0; for (var i = 0; i < 1000; ++i) s = (s + i * 3) % 1003; return "
         "s; } f()",
         "18"},
        {"function f() { var s = 0; for (var i = 0; i < 1000; ++i) s = (s + i * 7919) % 10007; "
         "return s; } f()",
         "3561"},
    };
    check_values(cases);
}

// Two operations on a slot and an operand pair, as `a + b * 3` has, and chains of two on one
// result, as `(a + b * 3) % k` has: every operator in either place, Floats, Strings, `undefined`
// and comparisons among the operands, and results stored, pushed or tested.
TEST(FusedSteps, ChainsOfOperations) {
    static const value_case cases[] = {
        {"function f() { var a = 100; var b = 7; var r = []; r.push(a + b * 3, a - b * 3, a * b - "
         "3, a / (b + 3), a % (b - 3), a & (b | 8), a | b & 3, a ^ b ^ 5, a >> (b - 4), a << (b - "
         "5), a - (b << 2), a + (b >>> 1)); return r; } f()",
         "121,79,697,10,0,4,103,102,12,400,72,103"},
        {"function f() { var a = 100; var b = 7; var r = []; r.push(a < b * 20, a > b * 20, a == b "
         "* 14 + 2, a != b + 93, a <= b * 15 - 5, a >= b * 15); return r; } f()",
         "true,false,true,false,true,false"},
        {"function f() { var s = 5; var i = 9; var t = (s + i * 3) % 11; var u = (s - i) * 2 + 1; "
         "var v = s * i % 7 - i; return [t, u, v]; } f()",
         "10,-7,-6"},
        {"function f() { var a = 10; var b = 2.5; var r = []; r.push(a + b * 2, a - b * 2, a + 2 * "
         "b, a * (b + 1)); return r; } f()",
         "15.000000,5.000000,15.000000,35.000000"},
        {"function f() { var a = 10; var b = \"x\"; return [a + b + 1, a + (b + 1)]; } f()",
         "10x1,10x1"},
        {"function f() { var a = 10; var u; return a + u * 2; } f()",
         "error: Wrong type - undefined"},
        {"function f() { var a = 10; var b = 3; return a + (b < 4); } f()",
         "error: Wrong type - true"},
        {"function f() { var a = 10; var b = 3; return [a == (b < 4), a != (b < 4)]; } f()",
         "false,true"},
        {"function f() { var a = 2147483647; var b = 2; return [a + b * 1, a * b + 2, (a + b) % "
         "7]; "
         "} f()",
         "-2147483647,0,-1"},
        {"function f() { var a = 9; var b = 0; return [a / (b * 1), a % (b + 0), (a + b) % 0]; } "
         "f()",
         "0,0,0"},
        {"function g(x) { return x; } function f() { var a = 4; var b = 5; return g(a + b * 2) + "
         "g((a + b) % 4); } f()",
         "15"},
        {"function f() { var a = 3; var b = 4; if (a * a + b * b == 25) return \"right\"; return "
         "\"wrong\"; } f()",
         "right"},
    };
    check_values(cases);
}

// A loop's step and test run with the jump that closes its body: bounds in a literal and in slots
// of the loop's and of enclosing blocks, each comparison, a bound or a counter that changes or
// stops being an Integer inside the loop, a counter that wraps, a counter captured by a closure,
// `continue`, and loops that end at once.
TEST(FusedSteps, LoopTestsAtTheClosingJump) {
    static const value_case cases[] = {
        {"function f() { var r = []; for (var i = 0; i < 3; ++i) r.push(i); for (var j = 3; j > 0; "
         "--j) r.push(j); for (var k = 0; k <= 2; ++k) r.push(k); for (var m = 2; m >= 0; --m) "
         "r.push(m); for (var n = 0; n != 2; ++n) r.push(n); return r; } f()",
         "0,1,2,3,2,1,0,1,2,2,1,0,0,1"},
        {"function f() { var n = 4; var s = 0; for (var i = 0; i < n; ++i) s = s + i; return s; } "
         "f()",
         "6"},
        {"function f() { var n = 10; var s = 0; for (var i = 0; i < n; ++i) { s = s + i; n = n - "
         "1; "
         "} return [s, n]; } f()",
         "10,5"},
        {"function f() { var n = 3; var r = []; for (var i = 0; i < n; ++i) { r.push(i); if (i == "
         "1) "
         "n = 3.5; } return r; } f()",
         "0,1,2,3"},
        {"function f() { var n = 3; var r = []; for (var i = 0; i < n; ++i) { r.push(i); if (i == "
         "1) "
         "n = \"2\"; } return r; } f()",
         "0,1"},
        {"function f() { var fs = []; for (var i = 0; i < 3; ++i) fs.push(function() { return i; "
         "}); "
         "return [fs.length, fs[0](), fs[2]()]; } f()",
         "3,3,3"},
        {"function f() { var s = 0; for (var i = 5; i < 5; ++i) s = s + 1; var j = 0; while (j > "
         "0) "
         "j = j - 1; return [s, j]; } f()",
         "0,0"},
        {"function f() { var i = 0; var s = 0; while (i < 5) { s = s + i * i; i = i + 1; } return "
         "[i, s]; } f()",
         "5,30"},
        {"function f() { var s = 0; for (var i = 0; i < 3; ++i) for (var j = 0; j < i; ++j) s = s "
         "* "
         "10 + j; return s; } f()",
         "1"},
        {"function f() { var x = 1.5; var r = []; for (var i = 0; i < x; ++i) r.push(i); return r; "
         "} f()",
         "0,1"},
        {"function f() { var r = []; for (var i = 0; i < 5; ++i) { if (i == 2) i = 2.5; r.push(i); "
         "} "
         "return r; } f()",
         "0,1,2.500000,3.500000,4.500000"},
        {"function f() { var r = []; for (var i = 0; i < 3; ++i) { if (i == 1) i = \"x\"; "
         "r.push(i); "
         "} return r; } f()",
         "error: Wrong type - String(x)"},
        {"function f() { var r = []; for (var i = 3; i != 0; --i) r.push(i); for (var j = "
         "2147483646; j > 0; ++j) r.push(j); return r; } f()",
         "3,2,1,2147483646,2147483647"},
        {"function f() { var r = []; for (var i = 0; i < 6; ++i) { if (i % 2) continue; r.push(i); "
         "} "
         "return r; } f()",
         "0,2,4"},
    };
    check_values(cases);
}

// A result stored into a slot right after its operation, or pushed as a call's argument; a slot and
// a literal pushed together.
TEST(FusedSteps, ResultsStoredOrPushed) {
    static const value_case cases[] = {
        {"function f() { var a = 5; var b; b = a * 2; var c = a - 1; c = c + b; return [b, c]; } "
         "f()",
         "10,14"},
        {"function g(x, y) { return x * 10 + y; } function f() { var n = 4; return [g(n - 1, n * "
         "2), g(n + n, n % 3)]; } f()",
         "38,81"},
        {"function g(x, y) { return x * 10 + y; } function f() { var n = 4; return g(n < 5, n); } "
         "f()",
         "error: Wrong type - true"},
        {"function g(a, b) { return [a, b]; } function f() { var n = 3; var u; return [g(n, "
         "\"s\"), g(n, 2.5), g(u, 7), g(\"t\", n)]; } f()",
         "3,s,3,2.500000,undefined,7,t,3"},
    };
    check_values(cases);
}

// Slots of enclosing environments, on the stack and moved into the heap by a closure, read and
// written.
TEST(FusedSteps, EnvironmentsOfClosures) {
    static const value_case cases[] = {
        {"function f() { var fs = []; for (var i = 0; i < 4; ++i) { var k = i; fs.push(function() "
         "{ return k * 10 + 1; }); } var r = []; for (var j = 0; j < fs.length; ++j) "
         "r.push(fs[j]()); return r; } f()",
         "1,11,21,31"},
        {"function f() { var a = 1; function g(x) { var b = x; return function(y) { return a + b + "
         "y < 100 ? a + b * y : -1; }; } var h = g(5); a = 2; return [h(3), h(50)]; } f()",
         "17,252"},
        {"function make(n) { return function(x) { return x + n; }; } function f() { var s = 0; for "
         "(var i = 0; i < 100; ++i) { var g = make(i); s += g(1); } return s; } f()",
         "5050"},
        {"function f() { var a = 1; var h = function() { a = a + 1; return a; }; h(); h(); return "
         "[a, h(), a]; } f()",
         "3,4,4"},
        {"function f() { var a = 1; var b = 2; var h = function(k) { b = a + k; a = b * 3; return "
         "a; }; return [h(1), h(2), a, b]; } f()",
         "6,24,24,8"},
        {"function f() { var s = 0; for (var i = 0; i < 5; ++i) { var k = i * 2; s = s + k; var h "
         "= function() { return k; }; s = s + h(); } return s; } f()",
         "40"},
    };
    check_values(cases);
}

// Slots read through several environments after closures moved them into the heap and an error
// unwound to a catch: the catch goes on in the heap copies, blocks entered there read a
// function's arguments and variables beyond them, loops in a catch read slots the try's
// closures captured, and errors thrown from nested blocks of a callee and past the depth limit
// leave the caller's slots as they were.
TEST(FusedSteps, OuterSlotsAfterCapturesAndCatches) {
    static const value_case cases[] = {
        {"function f(x) { var a = 1; var g; var r = []; try { var t = 4; g = function() { return "
         "a + t + x; }; throw 0; } catch (e) { { var b = 2; { var c = 3; r.push(a + b + c + x, "
         "g()); a = 10; x = 20; r.push(g(), a + x); } } } return r; } f(7)",
         "13,12,34,30"},
        {"function f(n) { var s = 0; for (var i = 0; i < 3; ++i) { var g; try { var k = i; g = "
         "function() { return k + n; }; throw i; } catch (e) { for (var j = 0; j < 2; ++j) { s += "
         "g() + e + n; } } } return s; } f(100)",
         "1212"},
        {"function g(x) { { var y = x; { var h = function() { return y; }; throw h; } } } function "
         "f() { var a = 5; var r = []; { var b = 6; try { g(1); } catch (e) { { var c = 7; "
         "r.push(a + b + c, e()); } } { var d = 1; r.push(a + b + d); } } return r; } f()",
         "18,1,12"},
        {"function f(n) { { var k = n; var h = function() { return k; }; if (n == 0) return h(); { "
         "var m = f(n - 1); return m + h(); } } } f(500)",
         "125250"},
        {"function f(n) { { var k = n; var h = function() { return k; }; { return f(n + 1) + h(); "
         "} } } function g() { var a = 3; { var b = 4; try { f(0); } catch (e) { { var c = 5; "
         "return a + b + c; } } } } g()",
         "12"},
    };
    check_values(cases);
}

// A member read right after its object's slot: own and inherited members, deleted, re-added and
// written, several objects at one site, accessors, frozen objects, no object at all; writes that
// end a loop's body.
TEST(FusedSteps, PropertyReadsAndWritesAfterASlot) {
    static const value_case cases[] = {
        {"function f() { var o = {x: 1, y: 2}; var r = []; r.push(o.x + o.y); o.x = o.x + 5; "
         "r.push(o.x); delete o.y; r.push(o.y); o.y = 9; r.push(o.x * o.y); return r; } f()",
         "3,6,undefined,54"},
        {"function f() { var o = {x: 0, y: 1, z: 0}; for (var i = 0; i < 100; ++i) { o.x = o.x + "
         "o.y; o.z = o.x; } return o.z; } f()",
         "100"},
        {"function f() { var a = {x: 1}; var o = {}; o.prototype = a; var r = [o.x]; a.x = 3; "
         "r.push(o.x); o.x = 4; r.push(o.x, a.x); delete o.x; r.push(o.x); return r; } f()",
         "1,3,4,3,3"},
        {"function f() { var n = null; return n.x; } f()", "undefined"},
        {"function f() { var o = {x: 1}; var r = []; for (var i = 0; i < 3; ++i) { r.push(o.x); o "
         "= {x: o.x + 1}; } return r; } f()",
         "1,2,3"},
        {"function f() { var os = [{x: 1}, {x: \"a\"}, {y: 3}, {x: 2.5}]; var r = []; for (var i = "
         "0; i < os.length; ++i) { var o = os[i]; r.push(o.x); } return r; } f()",
         "1,a,undefined,2.500000"},
        {"class C { var x = 1; property p(v) { get return this.x * 10; set this.x = v; } } "
         "function f() { var c = new C(); var r = [c.p]; c.p = 4; r.push(c.p, c.x); return r; } "
         "f()",
         "10,40,4"},
        {"function f() { var o = {x: 1}; o.freeze(); var r = [o.x]; try { o.x = 2; } catch (e) { "
         "r.push(\"frozen\"); } r.push(o.x); return r; } f()",
         "1,frozen,1"},
        {"function f() { var s = \"abc\"; var a = [1, 2, 3]; return [s.length, a.length, s.length "
         "+ a.length]; } f()",
         "3,3,6"},
        {"function f() { var o = {x: 1}; for (var i = 0; i < 5; ++i) o.x = o.x * 2; var p = {}; "
         "for (var j = 0; j < 3; ++j) p.y = j; return [o.x, p.y]; } f()",
         "32,2"},
        // A list walked by one site for each member: a read followed by an operation, a store or
        // a push, nodes of other shapes, an accessor, the end tests against `null`.
        {"class C { var w = 0; property v(x) { get return 40; set this.w = x; } } "
         "function f() { var a = {v: 1, next: null}; var b = {next: a, v: 2, u: 0}; var c = new "
         "C(); "
         "c.next = b; var d = {v: \"s\", next: c}; var s = 0; var r = []; "
         "for (var n = d; n != null; n = n.next) { var k = n.v + 1; r.push(n.v); s = n.v; "
         "n.v = k; } return [r, s, a.v, b.v, c.w, d.v]; } f()",
         "s,40,2,1,1,2,3,41,s1"},
        {"function f() { var o = {}; var r = [o == null, null == o, o != undefined, "
         "undefined != o, null == undefined, undefined == null, null != null, [] == null, "
         "o == o]; var n = 0; var p = {next: {next: {}}}; while (p != null) { ++n; p = p.next; } "
         "r.push(n); return r; } f()",
         "false,false,true,true,true,true,false,false,true,3"},
    };
    check_values(cases);
}

// A slot's own increment and decrement (wrapping, on a Float, a String, `undefined`), loops whose
// last statement jumps back, break and continue, nested loops, recursion.
TEST(FusedSteps, CountersAndLoops) {
    static const value_case cases[] = {
        {"function f() { var s = 0; for (var i = 10; i > 0; --i) s = s * 2 + i; return s; } f()",
         "9217"},
        {"function f() { var s = 0; for (var i = 0; i < 10; i++) s += i; return s; } f()", "45"},
        {"function f() { var i = 2147483646; ++i; var a = i; ++i; return [a, i]; } f()",
         "2147483647,-2147483648"},
        {"function f() { var i = -2147483647; --i; var a = i; --i; return [a, i]; } f()",
         "-2147483648,2147483647"},
        {"function f() { var i = 1.5; ++i; var a = i; --i; return [a, i]; } f()",
         "2.500000,1.500000"},
        {"function f() { var i = \"a\"; ++i; return i; } f()", "error: Wrong type - String(a)"},
        {"function f() { var i; ++i; return i; } f()", "error: Wrong type - undefined"},
        {"function f() { var i = 0; var j = 10; ++i; --j; i++; j--; return [i, j]; } f()", "2,8"},
        {"function f() { var s = 0; for (var i = 0; i < 20; ++i) { if (i % 3 == 0) continue; if (i "
         "> 15) break; s += i; } return s; } f()",
         "75"},
        {"function f() { var s = 0; var i = 0; while (i < 10) { s = s + i; i = i + 1; } return [s, "
         "i]; } f()",
         "45,10"},
        {"function f() { var s = 0; var i = 0; do { s = s - i; i = i + 2; } while (i <= 10); "
         "return [s, i]; } f()",
         "-30,12"},
        {"function f() { var n = 0; for (var i = 0; i < 5; ++i) for (var j = 0; j < i; ++j) n = n "
         "+ i * j; return n; } f()",
         "35"},
        {"function f() { var a = 5; var c = a > 3 ? a : a * 2; var d = (a < 3 ? a : 10) + 3; "
         "return [c, d]; } f()",
         "5,13"},
        {"function f() { var x = 0; for (var i = 0; i < 40; ++i) x = x ^ (i << 3) | (i & 5); "
         "return x; } f()",
         "5"},
        {"function f() { var x = 10; var r = []; while (x != 0) { r.push(x); x = x >> 1; } return "
         "r; } f()",
         "10,5,2,1"},
        {"function f(n) { if (n < 2) return n; return f(n - 1) + f(n - 2); } f(15)", "610"},
    };
    check_values(cases);
}

// Calls of plain functions and returns, which the loop runs itself: optional arguments filled,
// extra ones dropped, too few refused, deep recursion and the stack limit, closures over chains of
// block environments (collections between calls), `this` and the namespace of each callee,
// nested calls and calls of returned closures.
TEST(FusedSteps, CallsAndReturns) {
    static const value_case cases[] = {
        {"function f(a, b = 10, c = 20) { return a + b + c; } function g() { return [f(1), f(1, "
         "2), f(1, 2, 3), f(1, 2, 3, 4)]; } g()",
         "31,23,6,6"},
        {"function f(a, b) { return a + b; } var r; try { f(1); r = \"called\"; } catch (e) { r = "
         "\"too few\"; } r",
         "too few"},
        {"function f(n) { return n <= 0 ? 0 : 1 + f(n - 1); } [f(10), f(1000)]", "10,1000"},
        {"function f(n) { return 1 + f(n + 1); } var r; try { f(0); r = \"returned\"; } catch (e) "
         "{ r = \"overflow\"; } r",
         "overflow"},
        {"function outer() { var a = 1; var h; { var b = 2; { var c = 3; h = function(x) { return "
         "a * 100 + b * 10 + c + x; }; } } a = 5; return [h(0), h(1)]; } outer()",
         "523,524"},
        {"function outer() { var r = []; for (var i = 0; i < 3; ++i) { var k = i; { var j = k * 2; "
         "r.push(function() { return k + j; }); } } gc(); return [r[0](), r[1](), r[2]()]; } "
         "outer()",
         "0,3,6"},
        {"var o = {v: 3, m: function() { function inner(x) { return x * 2; } var a = "
         "inner(this.v); return a + this.v; }}; o.m()",
         "9"},
        {"namespace N { var x = 7; function f() { return x; } } var x = 1; function g() { var a = "
         "N.f(); return [a, x]; } g()",
         "7,1"},
        {"function a(x) { return b(x + 1) * 2; } function b(y) { return c(y) + 1; } function c(z) "
         "{ return z * z; } [a(1), a(2)]",
         "10,20"},
        {"function f(x) { var g = function(y) { return function(z) { return x + y + z; }; }; "
         "return g(10)(100); } [f(1), f(2)]",
         "111,112"},
        {"function f() { var s = 0; for (var i = 0; i < 200; ++i) { var g = function(k) { return k "
         "+ i; }; s += g(1); if (i % 50 == 0) gc(); } return s; } f()",
         "20100"},
        {"function f(a, b = a * 2) { return [a, b]; } [f(3), f(3, 4)]", "3,6,3,4"},
        {"function id(x) { return x; } function f() { var t = 0; for (var i = 0; i < 5; ++i) t += "
         "id(i) + id(id(i)); return t; } f()",
         "20"},
    };
    check_values(cases);
}

// A slot read right after a store into it, which the store answers: a result, a call's answer
// that is nothing (read back as `undefined`), an outer slot of a closure, a store before an `if`
// on it, reads followed by their own folds, and a read of another slot with the same index at
// another depth or of another index.
TEST(FusedSteps, SlotsReadBackRightAfterTheirStore) {
    static const value_case cases[] = {
        {"function f() { var a = 4; var x; x = a * 3; return x; } f()", "12"},
        {"function g() {} function f() { var x = 1; x = g(); return x; } [f(), typeof f()]",
         "undefined,undefined"},
        {"function f() { var c = 0; var h = function() { c += 1; return c; }; h(); h(); return "
         "[h(), c]; } f()",
         "3,3"},
        {"function f() { var s = 0; var t; for (var i = 0; i < 6; ++i) { t = i % 3; if (t) s += "
         "t; } return s; } f()",
         "6"},
        {"function f() { var a = 4; var x; x = a + 1; return x * 2; } f()", "10"},
        {"function f() { var a = 4; var x; x = a * 2; ++x; return x; } f()", "9"},
        {"function f() { var x; var y = 2; x = y + 5; return y; } f()", "2"},
        {"function f() { var x = 10; { var y = 0; y = x + 1; return x; } } f()", "10"},
        {"function f() { var x = 10; { var y = 0; y = x + 1; return y; } } f()", "11"},
    };
    check_values(cases);
}

// Two slot reads pushed one after the other, as a call's arguments are, the second no Integer:
// objects, strings, `undefined` and closures after an Integer or after another such value,
// slots of enclosing environments, a member read of the second, and an operation on the two.
TEST(FusedSteps, SlotReadsPushedOneAfterTheOther) {
    static const value_case cases[] = {
        {"function g(a, b) { return a + b.v; } function f() { var n = 3; var o = {v: 1}; return "
         "g(n, o); } f()",
         "4"},
        {"function f() { var s = 2; var o = {v: 5}; return s + o.v; } f()", "7"},
        {"function g(a, b, c) { return [a, b, c]; } function f() { var n = 1; var t = \"x\"; var "
         "u; return [g(n, t, u), g(t, u, n), g(u, n, t)]; } f()",
         "1,x,undefined,x,undefined,1,undefined,1,x"},
        {"function g(a, b) { return a * 10 + b.v; } function f() { var n = 2; var o = {v: 3}; var "
         "h = function() { var k = 1; return g(k, o) + g(n, o); }; return h(); } f()",
         "36"},
        {"function f() { var n = 1; var t = \"a\"; var u = n + t; return [u, t + n]; } f()",
         "1a,a1"},
        {"function f() { var s = 5; var h = function(x) { return x * 2; }; var r = []; r.push(s, "
         "h); return r[1](r[0]); } f()",
         "10"},
    };
    check_values(cases);
}

// A call site whose callee changes between its calls: two closures of one function in turn, a
// native between plain functions, a value that is no function, a variable given another
// function, one function at sites with different counts of values, new closures after
// collections; errors thrown through the site, recursion past the depth limit and calls after
// it; closures made in loops, and one variable captured by several closures that each change
// it.
TEST(FusedSteps, CallSitesWhoseCalleeChanges) {
    static const value_case cases[] = {
        {"function make(k) { return function(x) { return x + k; }; } function f() { var a = "
         "make(1); var b = make(100); var s = 0; for (var i = 0; i < 6; ++i) { var g = i % 2 ? b "
         ": a; s += g(i); } return s; } f()",
         "318"},
        {"function f() { var r = []; var fs = [function(x) { return x * 2; }, Math.abs, "
         "function(x) { return x * 2; }, Math.abs]; for (var i = 0; i < 4; ++i) { var g = fs[i]; "
         "r.push(g(-3)); } return r; } f()",
         "-6,3,-6,3"},
        {"function f() { var r = 0; var fs = [function() { return 1; }, 5]; try { for (var i = 0; "
         "i < 2; ++i) { var g = fs[i]; r += g(); } } catch (e) { return [r, \"raised\"]; } return "
         "r; } f()",
         "1,raised"},
        {"var h = function() { return 1; }; function f() { var s = 0; for (var i = 0; i < 4; ++i) "
         "{ s = s * 10 + h(); if (i == 1) h = function() { return 2; }; } return s; } f()",
         "1122"},
        {"function d(a, b = 5) { return a + b; } function f() { var s = 0; for (var i = 0; i < 3; "
         "++i) s += d(i) + d(i, 1); return s; } f()",
         "24"},
        {"function make(k) { return function(x) { return x * k; }; } function f() { var s = 0; var "
         "g = make(3); for (var i = 0; i < 20; ++i) { if (i % 5 == 0) { gc(); g = make(i + 1); } "
         "s += g(i); } return s; } f()",
         "2240"},
        {"function chk(i) { if (i % 3 == 2) throw i; return i; } function f() { var s = 0; for "
         "(var i = 0; i < 9; ++i) { try { s += chk(i); } catch (e) { s += 100; } } return s; } "
         "f()",
         "321"},
        {"function inf(n) { return 1 + inf(n + 1); } function r(n) { return n == 0 ? 0 : 1 + r(n "
         "- 1); } function f() { var out = []; for (var k = 0; k < 2; ++k) { try { inf(0); "
         "out.push(\"returned\"); } catch (e) { out.push(\"overflow\"); } out.push(r(50)); } "
         "return out; } f()",
         "overflow,50,overflow,50"},
        {"function counter() { var c = 0; return function() { c += 1; return c; }; } function f() "
         "{ var s = 0; for (var k = 0; k < 5; ++k) { var g = counter(); for (var j = 0; j < 4; "
         "++j) s += g(); } return s; } f()",
         "50"},
        {"function f() { var c = 0; var up = function() { c += 1; return c; }; var twice = "
         "function() { c += 2; return c; }; var s = 0; for (var i = 0; i < 4; ++i) s = s * 100 + "
         "(i % 2 ? twice() : up()); return [s, c]; } f()",
         "1030406,6"},
    };
    check_values(cases);
}

// Calls by name: a global function called from an object's method and from a class method, a
// class member found through `this`, a variable that holds no function or nothing, a native, a
// variable given another function, a native or a number between calls, deep recursion and past
// the depth limit, `this` in the callee, and a function of a namespace calling another there.
TEST(FusedSteps, CallsByName) {
    static const value_case cases[] = {
        {"function g(x) { return x * 2; } var o = {v: 5, m: function(x) { return g(x) + this.v; "
         "}}; function f() { var s = 0; for (var i = 0; i < 5; ++i) s += o.m(i); return s; } f()",
         "45"},
        {"class C { var w = 3; function h(x) { return x + this.w; } function m(x) { return h(x) * "
         "2; } } var c = new C(); function f() { var s = 0; for (var i = 0; i < 5; ++i) s += "
         "c.m(i); return s; } f()",
         "50"},
        {"function g(x) { return x + 1; } class C { var w = 3; function m(x) { return g(x) * "
         "this.w; } } var c = new C(); function f() { var s = 0; for (var i = 0; i < 5; ++i) s += "
         "c.m(i); return s; } f()",
         "45"},
        {"var g = 7; function f() { return g(1); } f()",
         "error: Wrong type - Integer(7), expected instance of function"},
        {"var g; function f() { return g(1); } f()",
         "error: Wrong type - undefined, expected instance of function"},
        {"function f() { var s = 0; for (var i = 0; i < 5; ++i) s += abs(-i); return s; } var abs "
         "= Math.abs; f()",
         "10"},
        {"function g(x) { return x; } function f() { var s = 0; for (var i = 0; i < 6; ++i) { s += "
         "g(i); if (i == 2) g = function(x) { return x * 100; }; } return s; } f()",
         "1203"},
        {"function g(x) { return x; } function f() { var s = 0; for (var i = 0; i < 6; ++i) { s += "
         "g(i); if (i == 2) g = Math.abs; if (i == 4) g = 3; } return s; } f()",
         "error: Wrong type - Integer(3), expected instance of function"},
        {"function g(n) { return n == 0 ? 0 : 1 + g(n - 1); } g(1000)", "1000"},
        {"function g(n) { return 1 + g(n + 1); } function f() { try { return g(0); } catch (e) { "
         "return \"deep\"; } } [f(), f()]",
         "deep,deep"},
        {"function g() { return this; } var o = {m: function() { return g() === this; }}; [o.m(), "
         "g() === g()]",
         "false,true"},
        {"namespace N { function g(x) { return x * 3; } function f(x) { return g(x) + 1; } } "
         "N.f(4)",
         "13"},
    };
    check_values(cases);
}

// Values returned and handed on as arguments or operands, and slots pushed as a call's
// arguments: Integers, Strings, objects, Floats, `undefined` and nothing returned, pushed for
// another call or an operation; the last argument an Integer slot after another slot of each
// kind; recursion through such calls and past the depth limit (caught, twice); an exception from
// a callee whose answer would be pushed; method calls' answers as arguments.
TEST(FusedSteps, ReturnedValuesAndSlotsPushedForCalls) {
    static const value_case cases[] = {
        {"function h(x) { return x * 3; } function g(a, b) { return a - b; } function f() { var s "
         "= 0; for (var i = 0; i < 10; ++i) s += g(h(i), h(i + 1)); return s; } f()",
         "-30"},
        {"function h(x) { return \"v\" + x; } function g(a, b) { return a + b; } function f() { "
         "var r = \"\"; for (var i = 0; i < 3; ++i) r = r + g(h(i), h(i * 2)); return r; } f()",
         "v0v0v1v2v2v4"},
        {"function h(x) { } function g(a, b) { return [a, b]; } g(h(1), h(2))",
         "undefined,undefined"},
        {"function h(x) { return {v: x}; } function g(a, b) { return a.v * 10 + b.v; } function "
         "f() { var s = 0; for (var i = 0; i < 4; ++i) s += g(h(i), h(1)); return s; } f()",
         "64"},
        {"function h(x) { return x; } function f() { var s = 0; for (var i = 0; i < 10; ++i) s = s "
         "+ h(i) * 2 + h(1); return s; } f()",
         "100"},
        {"function g(a, b, c) { return a * 100 + b * 10 + c; } function f() { var x = 1; var y = "
         "2; var z = 3; return g(x, y, z); } f()",
         "123"},
        {"function g(a, b) { return [a, b]; } function f() { var x = \"s\"; var y = 2; var o = {}; "
         "return [g(x, y), g(y, x), g(y, y), g(o, y).length]; } f()",
         "s,2,2,s,2,2,2"},
        {"function g(a, b) { return a + b; } function f() { var x = 1.5; var y = 2; return [g(x, "
         "y), g(y, x)]; } f()",
         "3.500000,3.500000"},
        {"function g(a, b) { return [a, b]; } function f() { var u; var y = 2; return g(u, y); } "
         "f()",
         "undefined,2"},
        {"function g(a, b) { return a + b; } function f(d) { var x = d; var y = 1; if (d == 0) "
         "return 0; return g(x, y) + f(d - 1); } f(200)",
         "20300"},
        {"function g(a, b) { return a + b; } function f(d) { var x = d; var y = 1; return g(x, y) "
         "+ f(d + 1); } function k() { try { return f(0); } catch (e) { return \"deep\"; } } [k(), "
         "k()]",
         "deep,deep"},
        {"function f(d) { if (d == 0) return 1; return 1 + f(d - 1); } f(500)", "501"},
        {"function h(x) { if (x == 3) throw \"three\"; return x; } function g(a, b) { return a + "
         "b; } function f() { var s = 0; var i; try { for (i = 0; i < 10; ++i) s += g(h(i), i); } "
         "catch (e) { return [e, s, i]; } return s; } f()",
         "three,6,3"},
        {"var o = {m: function(x) { return x + 1; }}; function g(a, b) { return a * b; } function "
         "f() { var s = 0; for (var i = 0; i < 5; ++i) s += g(o.m(i), o.m(1)); return s; } f()",
         "30"},
    };
    check_values(cases);
}

// Counted loops whose bodies call, stepped and tested at their closing jump while the handlers
// run the body: a callee that changes the counter or the bound through a closure (to an Integer
// or a Float), a test of another slot than the counter, a bound in an enclosing block, counting
// down, loops at the top level and in a `while`; break, continue, return and throw out of the
// body, errors caught in the body, collections in the callee, callees with loops of their own,
// recursion through such loops and past the depth limit.
TEST(FusedSteps, CountedLoopsWhoseBodiesCall) {
    static const value_case cases[] = {
        {"function f() { var r = []; for (var i = 0; i < 10; ++i) { var bump = function() { i += "
         "3; }; r.push(i); bump(); } return r; } f()",
         "0,4,8"},
        {"function f() { var i = 0; var r = []; var bump = function() { i += 3; }; for (i = 0; i < "
         "10; ++i) { r.push(i); bump(); } return [r, i]; } f()",
         "0,4,8,12"},
        {"function f() { var i = 0; var r = []; var half = function() { i = i + 0.5; }; for (i = "
         "0; "
         "i < 4; ++i) { r.push(i); half(); } return r; } f()",
         "0,1.500000,3.000000"},
        {"function f() { var n = 5; var s = 0; var shrink = function() { n -= 1; }; for (var i = "
         "0; "
         "i < n; ++i) { shrink(); s += i; } return [s, n]; } f()",
         "3,2"},
        {"function less(x) { return x - 0.5; } function f() { var n = 3; var r = []; for (var i = "
         "0; i < n; ++i) { r.push(i); n = less(n); } return [r, n]; } f()",
         "0,1,2.000000"},
        {"function half(x) { return x + 0.5; } function f() { var r = []; for (var i = 0; i < 5; "
         "++i) { r.push(i); if (i == 2) i = half(i); } return r; } f()",
         "0,1,2,3.500000,4.500000"},
        {"function add(a, b) { return a + b; } function f() { var j = 0; var r = []; for (var i = "
         "0; j < 5; ++i) { j = add(j, i); r.push(j); } return r; } f()",
         "0,1,3,6"},
        {"function id(x) { return x; } function f() { var lo = 2; var r = []; { for (var i = 6; i "
         "> lo; --i) r.push(id(i)); } return r; } f()",
         "6,5,4,3"},
        {"function id(x) { return x; } var s = 0; for (var i = 0; i < 5; ++i) s += id(i); var t = "
         "0; var k = 0; while (k < 5) { t += id(k); k = k + 1; } [s, t]",
         "10,10"},
        {"function sq(x) { return x * x; } function f() { var r = []; for (var i = 0; i < 10; ++i) "
         "{ if (sq(i) > 10) break; if (i % 2) continue; r.push(sq(i)); } return r; } f()",
         "0,4"},
        {"function sq(x) { return x * x; } function find() { for (var i = 0; i < 10; ++i) if "
         "(sq(i) "
         "> 20) return i; return -1; } find()",
         "5"},
        {"function chk(i) { if (i == 4) throw \"stop at \" + i; return i; } function f() { var s = "
         "0; try { for (var i = 0; i < 10; ++i) s += chk(i); } catch (e) { return [s, e]; } } f()",
         "6,stop at 4"},
        {"function chk(i) { if (i == 4) throw i; return i; } function f() { var s = 0; for (var i "
         "= 0; i < 6; ++i) { try { s += chk(i); } catch (e) { s += 100; } } return s; } f()",
         "111"},
        {"function g(k) { if (k % 7 == 0) gc(); return k; } function f() { var s = 0; for (var i = "
         "0; i < 50; ++i) s += g(i); return s; } f()",
         "1225"},
        {"function id(x) { return x; } function inner(n) { var t = 0; for (var j = 0; j < n; ++j) "
         "t += id(j); return t; } function f() { var s = 0; for (var i = 0; i < 5; ++i) s += "
         "inner(i); return s; } f()",
         "10"},
        {"function down(n) { var s = 0; for (var i = 0; i < 2; ++i) s += n > 0 ? down(n - 1) : 1; "
         "return s; } down(10)",
         "2048"},
        {"function inf(n) { var s = 0; for (var i = 0; i < 2; ++i) s += inf(n + 1); return s; } "
         "function f() { var r = []; for (var k = 0; k < 3; ++k) { try { inf(0); r.push(\"returned"
         "\"); } catch (e) { r.push(k); } } return r; } f()",
         "0,1,2"},
    };
    check_values(cases);
}

// Loop bodies that run from their decoded form after the first iteration: every operator in
// either place, wrapping, division by 0, every comparison of the loop's test with a literal or
// a slot bound, counters stepped up and down, a counter that is also the stored slot, loops
// that end at once or after one iteration, `while` loops, nested loops whose inner loop starts
// again with a new bound.
TEST(FusedSteps, LoopBodiesRunFromTheirDecodedForm) {
    static const value_case cases[] = {
        {"function f() { var s = 0; for (var i = 0; i < 1000; ++i) s = (s + i * 3) % 1000003; "
         "return s; } f()",
         "498497"},
        {"function f() { var r = []; var k = 1009; var s = 7; for (var i = 1; i < 60; ++i) s = "
         "(s + i * 31) % k; r.push(s); s = 7; for (var i = 1; i < 60; ++i) s = (s + i * 31) - "
         "k; r.push(s); s = 7; for (var i = 1; i < 60; ++i) s = (s * 31 + i) / 3; r.push(s); s "
         "= 7; for (var i = 1; i < 60; ++i) s = (s + i * 31) & 4095; r.push(s); s = 7; for "
         "(var i = 1; i < 60; ++i) s = (s - i * 31) | 3; r.push(s); s = 7; for (var i = 1; i < "
         "60; ++i) s = (s + i * 31) ^ k; r.push(s); return r; } f()",
         "391,-4654,-512272532,1629,-54773,59468"},
        {"function f() { var r = []; var s = -7; for (var i = 1; i < 60; ++i) s = (s - i * 31) "
         ">> 1; r.push(s); s = -7; for (var i = 1; i < 60; ++i) s = (s - i * 31) >>> 3; "
         "r.push(s); s = 7; for (var i = 1; i < 60; ++i) s = (s ^ i) <<< 1; r.push(s); s = -7; "
         "for (var i = 1; i < 60; ++i) s = (s - i * 5) % 97; r.push(s); s = 1; for (var i = 1; "
         "i < 40; ++i) s = s * 3 + i; r.push(s); return r; } f()",
         "-1799,8388347,518054198,-30,1118302719"},
        {"function f() { var r = []; var s = 2147483000; for (var i = 0; i < 30; ++i) s = s + "
         "i * 100; r.push(s); var k = 0; s = 0; for (var i = 0; i < 10; ++i) s = s + i / k; "
         "r.push(s); s = 100; for (var i = 0; i < 10; ++i) s = s % (k * i) + 1; r.push(s); "
         "return r; } f()",
         "-2147440796,0,1"},
        {"function f() { var r = []; var s = 0; for (var i = 10; i > 0; --i) s = s * 2 + i; "
         "r.push(s); s = 0; for (var i = 0; i <= 10; ++i) s = s - i; r.push(s); s = 0; for "
         "(var i = 0; i != 10; ++i) s = s + i * i; r.push(s); s = 0; for (var i = 20; i >= 10; "
         "--i) s = s + i; r.push(s); s = 0; for (var i = 0; 10 > i; ++i) s = s + 3; r.push(s); "
         "return r; } f()",
         "9217,-55,285,165,30"},
        {"function f() { var r = []; var s = 0; var i; for (i = 0; i == 0; ++i) s = s + 5; "
         "r.push(s, i); s = 0; for (i = 5; i < 5; ++i) s = s + 5; r.push(s, i); var j; s = 0; "
         "for (j = 2147483640; j > 0; ++j) s = s + 1; r.push(s, j); return r; } f()",
         "5,1,0,5,8,-2147483648"},
        {"function f() { var s = 0; var n = 25; var r = []; var i; for (i = 0; i < n; ++i) s = "
         "s + i * 2; r.push(s); s = 0; i = 0; while (i < 100) i = i + 3; r.push(i); i = 0; "
         "while (i < 100) i = i * 2 + 1; r.push(i); for (i = 1; i < 1000; ++i) i = i * 2; "
         "r.push(i); s = 0; for (var k = 0; k < 30; ++k) s = k + s * 2; r.push(s); return r; } "
         "f()",
         "600,102,127,1023,1073741793"},
        {"function f() { var s = 0; for (var i = 0; i < 20; ++i) for (var j = 0; j < i; ++j) s "
         "= (s + i * j) % 1009; return s; } f()",
         "671"},
        {"function f() { var s = 0; for (var i = 0; i < 5; ++i) { for (var j = 0; j < 4; ++j) "
         "s = s * 3 + j; s = s % 1000; } return s; } f()",
         "490"},
        {"function f() { var s = 0; for (var i = 0; i < 10; ++i) { s = s + i; } return s; } "
         "f()",
         "45"},
        {"function f() { var s = 0; for (var i = 0; i < 10; ++i) s += i; return s; } f()", "45"},
        {"function f() { var s = 0; var a = 3; var b = 4; for (var i = 0; i < 10; ++i) s = s + "
         "a * b; return s; } f()",
         "120"},
    };
    check_values(cases);
}

// A decoded loop body entered again in other environments: recursive calls that run the loop at
// other depths, before and after the inner call; operands that are no Integers in some calls;
// slots captured by closures (in the heap), before and while the loop runs; collections between
// the runs, which move the code, its literals and the environments.
TEST(FusedSteps, LoopBodiesInOtherEnvironments) {
    static const value_case cases[] = {
        {"function f(n) { var s = 0; for (var i = 0; i < 5; ++i) s = s + i * n; return n > 0 ? "
         "s + f(n - 1) : s; } f(6)",
         "210"},
        {"function f(n) { var s = 0; for (var i = 0; i < 4; ++i) s = s * 10 + n; var t = n > 0 "
         "? f(n - 1) : 0; for (var k = 0; k < 3; ++k) s = s + t; return s; } f(4)",
         "64438"},
        {"function f(x) { var s = x; for (var i = 0; i < 5; ++i) s = s + i; return s; } [f(1), "
         "f(1.5), f(2), f(\"a\"), f(3)]",
         "11,11.500000,12,a01234,13"},
        {"function f(x) { var s = 0; for (var i = 0; i < x; ++i) s = s + i; return s; } [f(5), "
         "f(5.5), f(\"9\"), f(6)]",
         "10,15,36,15"},
        {"function f() { var s = 0; var g = function() { return s; }; for (var i = 0; i < 10; "
         "++i) s = s + i * 2; return [s, g()]; } f()",
         "90,90"},
        {"function f() { var i; var s = 0; var g = function() { return [i, s]; }; for (i = 0; "
         "i < 10; ++i) s = s + i; return g(); } f()",
         "10,45"},
        {"function f() { var s = 0; var r = []; for (var k = 0; k < 3; ++k) { for (var i = 0; "
         "i < 10; ++i) s = s + i * k; var g = function() { return s; }; r.push(g()); } return "
         "r; } f()",
         "0,45,135"},
        {"function f() { var fs = []; var r = []; for (var k = 1; k < 4; ++k) { var s = k; "
         "fs.push(function() { return s; }); for (var i = 0; i < 5; ++i) s = s * k + i; } for "
         "(var j = 0; j < fs.length; ++j) r.push(fs[j]()); return r; } f()",
         "11,90,787"},
        {"function f(k) { var s = 0; for (var i = 0; i < 10; ++i) s = (s + i * k) % 13; return "
         "s; } var r = []; for (var j = 0; j < 4; ++j) { r.push(f(j)); gc(); } r",
         "0,6,12,5"},
        {"function a() { var s = 1; for (var i = 0; i < 9; ++i) s = (s * 5 + i) % 101; return "
         "s; } function b() { var t = 2; for (var i = 0; i < 9; ++i) t = (t - i * 3) % 7; "
         "return t; } function c() { var u = 3; for (var i = 9; i > 0; --i) u = u * 7 + i; "
         "return u; } var r = []; for (var j = 0; j < 4; ++j) { r.push(a()); gc(); "
         "r.push(b()); gc(); r.push(c()); gc(); } r",
         "47,-1,180470298,47,-1,180470298,47,-1,180470298,47,-1,180470298"},
    };
    check_values(cases);
}

// Loops whose bodies are decoded into statements: `while` and `do` loops (a test with
// operations, a pre-decrement, slot bounds), `if` bodies with and without `else`, nested and
// with `&&` and `||`, bodies of several statements, statements of three to seven operations
// (past the decoded limit the rest goes on from the accumulator), Integer truth tests, plain
// copies, wrapping and division by 0, and runs past one run's length: each gives the plain
// interpreter's result.
TEST(FusedSteps, LoopBodiesOfSeveralStatementsBranchesAndWhileLoops) {
    static const value_case cases[] = {
        {"function f() { var s = 0; var i = 0; while (i < 100) { s = (s + i * 3) % 101; i += "
         "1; } return [s, i]; } f()",
         "3,100"},
        {"function f() { var s = 0; var i = 0; do { s += i; i++; } while (i < 100); return [s, "
         "i]; } f()",
         "4950,100"},
        {"function f() { var s = 0; var i = 0; do { s = s * 3 + i; i = i + 2; } while ((i * 5) "
         "% 7 != 3); return [s, i]; } f()",
         "0,2"},
        {"function f() { var s = 0; var i = 10; do { s += i; } while (--i > 0); return [s, i]; "
         "} f()",
         "55,0"},
        {"function f() { var s = 0; var n = 50; var i = 0; while (i < n) { s = s + i * i; i = "
         "i + 1; } return [s, i]; } f()",
         "40425,50"},
        {"function f() { var s = 0; var i = 0; do { s += 3; } while (++i < 7); return [s, i]; "
         "} f()",
         "21,7"},
        {"function f() { var s = 0; for (var i = 0; i < 100; ++i) { if (i % 3 == 0) s += i; "
         "else s -= 1; } return s; } f()",
         "1617"},
        {"function f() { var s = 0; var t = 0; for (var i = 0; i < 100; ++i) { if (i & 1) { if "
         "(i % 5 == 0) s += 100; } else t += i; } return [s, t]; } f()",
         "1000,2450"},
        {"function f() { var s = 0; for (var i = 0; i < 100; ++i) { if (i < 50) s = s + 2; if "
         "(i >= 90) s = s * 2; } return s; } f()",
         "102400"},
        {"function f() { var s = 0; for (var i = 0; i < 10; ++i) for (var j = i; j < 10; ++j) "
         "{ if (j & 1) s += j; else s -= i; } return s; } f()",
         "120"},
        {"function f() { var s = 0; for (var i = 0; i < 100; ++i) { if (i < 10 || i > 90) s += "
         "i; } return s; } f()",
         "900"},
        {"function f() { var s = 0; for (var i = 0; i < 100; ++i) { if (i > 10 && i < 20) s += "
         "i; } return s; } f()",
         "135"},
        {"function f() { var s = 0; for (var i = 0; i < 1000; ++i) s = (s + i * 3 + 7) % "
         "1000003; return s; } f()",
         "505497"},
        {"function f() { var s = 0; for (var i = 0; i < 1000; ++i) s = ((s + i) * 3 - i + 7) % "
         "10007; return s; } f()",
         "6274"},
        {"function f() { var s = 1; for (var i = 0; i < 500; ++i) s = (((s + i) * 3 - i + 7) ^ "
         "i) % 10007; return s; } f()",
         "477"},
        {"function f() { var s = 1; for (var i = 0; i < 500; ++i) s = ((((s + i) * 3 - i + 7) "
         "^ i) + 11) % 10007; return s; } f()",
         "9757"},
        {"function f() { var s = 0; var t = 0; for (var i = 0; i < 1000; ++i) { s = (s + i) % "
         "1009; t = (t + s) % 1013; } return s + t; } f()",
         "996"},
        {"function f() { var s = 0; var t = 0; var u = 0; for (var i = 0; i < 300; ++i) { s = "
         "s + i; t = t + s % 7; u = u ^ t; } return [s, t, u]; } f()",
         "44850,602,790"},
        {"function f() { var s = 0; var i = 0; while (i < 50) { s = s + i; if (s & 4) s = s - "
         "1; i += 1; } return [s, i]; } f()",
         "1203,50"},
        {"function f() { var s = 0; var k = 0; var i = 0; while (i < 200) { k = i; s = k; i += "
         "1; } return [s, k, i]; } f()",
         "199,199,200"},
        {"function f() { var s = 0; for (var i = 100; i > 0; i -= 7) s = s + i; return s; } "
         "f()",
         "765"},
        {"function f() { var s = 0; var r = []; for (var i = 0; i < 5; ++i) { s = s + 1; "
         "r.push(s); } return r; } f()",
         "1,2,3,4,5"},
        {"function f() { var s = 0; var i = 0; while (i < 10) { s = s + i / 0 + i % 0; i += 1; "
         "} return [s, i]; } f()",
         "0,10"},
        {"function f() { var s = 2147483600; var i = 0; while (i < 10) { s = s + 10; i += 1; } "
         "return [s, i]; } f()",
         "-2147483596,10"},
        {"function f() { var s = 0; for (var i = 0; i < 100000; ++i) { if (i & 1) s += 1; else "
         "s += 2; } return s; } f()",
         "150000"},
        {"function f() { var s = 0; var i = 0; while (i < 100000) { s = (s + i) % 65521; i += "
         "1; } return [s, i]; } f()",
         "42490,100000"},
    };
    check_values(cases);
}

// Decoded loops left early: `break`, `return` and `continue` in the body, an endless `while`
// left by `break`, an operand that turns `undefined` (the error raised where the handlers
// raise it, and caught), a branch that calls a function, and statements the body does not
// decode.
TEST(FusedSteps, LoopBodiesLeftEarly) {
    static const value_case cases[] = {
        {"function f() { var s = 0; var i; for (i = 0; i < 100; ++i) { if (s > 500) break; s "
         "+= i; } return [s, i]; } f()",
         "528,33"},
        {"function f() { var s = 0; for (var i = 0; i < 100; ++i) { s += i; if (s > 100) "
         "return [s, i]; } return s; } f()",
         "105,14"},
        {"function f() { var s = 0; for (var i = 0; i < 100; ++i) { if (i % 2 == 0) continue; "
         "s += i; } return s; } f()",
         "2500"},
        {"function f() { var s = 0; var i = 0; while (true) { s += i; i += 1; if (i == 37) "
         "break; } return [s, i]; } f()",
         "666,37"},
        {"function f() { var s = 0; var t = 1; var u; var i; for (i = 0; i < 10; ++i) { s += "
         "t; if (i == 5) t = u; } return [s, i]; } f()",
         "error: Wrong type - undefined"},
        {"function f() { var s = 0; var t = 1; var u; var i = 0; try { while (i < 10) { s += "
         "t; if (i == 5) t = u; i += 1; } } catch (e) { return [\"caught\", s, i]; } return s; "
         "} f()",
         "caught,6,6"},
        {"function g(x) { return x * 2; } function f() { var s = 0; for (var i = 0; i < 100; "
         "++i) { if (i % 10 == 0) s += g(i); else s += 1; } return s; } f()",
         "990"},
        {"function f() { var r = []; var s = 0; for (var i = 0; i < 10; ++i) { var j = i++; s "
         "= s * 2 + j; } r.push(s); return r; } f()",
         "52"},
        {"function f() { var s; var i = 0; while (i < 5) { s = undefined; i += 1; } return [s, "
         "i]; } f()",
         "undefined,5"},
    };
    check_values(cases);
}

// Variables changed in a decoded body: the bound lowered, the counter moved forward, the bound
// or the counter turned into a Float or a String, an operand turned into a Float or a String
// part way: the loop goes on in the handlers with the plain interpreter's result.
TEST(FusedSteps, LoopBodiesWhoseVariablesChange) {
    static const value_case cases[] = {
        {"function f() { var s = 0; var n = 10; var i; for (i = 0; i < n; ++i) { s += i; if (i "
         "== 3) n = 6; } return [s, i, n]; } f()",
         "15,6,6"},
        {"function f() { var s = 0; var i; for (i = 0; i < 20; ++i) { if (i == 4) i = 10; s += "
         "i; } return [s, i]; } f()",
         "151,20"},
        {"function f() { var s = 0; var n = 10; var i; for (i = 0; i < n; ++i) { s += i; if (i "
         "== 3) n = 7.5; } return [s, i, n]; } f()",
         "28,8,7.500000"},
        {"function f() { var s = 0; var n = 10; var i; for (i = 0; i < n; ++i) { s += i; if (i "
         "== 3) n = \"z\"; } return [s, i]; } f()",
         "6,4"},
        {"function f() { var s = 0; var i; for (i = 0; i < 10; ++i) { s += i; if (i == 6) i = "
         "2.5; } return [s, i]; } f()",
         "66.500000,10.500000"},
        {"function f() { var s = 0; var t = 1; var i; for (i = 0; i < 10; ++i) { s += t; if (i "
         "== 5) t = 0.5; } return [s, i]; } f()",
         "8.000000,10"},
        {"function f() { var s = 0; var t = 1; var i; for (i = 0; i < 10; ++i) { s += t; if (i "
         "== 5) t = \"x\"; } return [s, i]; } f()",
         "6xxxx,10"},
    };
    check_values(cases);
}

// Statements of one operation with a single operand, stored or compared and branched on, which
// run apart from the general statements: a read slot, an operand or a compared value that turns
// a Float, a String or `undefined` part way (the handlers go on at that instruction), remainders
// of negative dividends, by negative divisors and by 0, sums and products that wrap and so turn
// a branch the other way, every comparison taken both ways with the literal on either side, two
// slots compared, exceptions from a callee in a branch (caught outside and inside the loop),
// recursion through such loops and past the depth limit, and a long run.
TEST(FusedSteps, LoopStatementsOfOneOperation) {
    static const value_case cases[] = {
        {"function f() { var s = 0; var i; for (i = 0; i < 20; ++i) { s += 1; if (i == 7) s = s + "
         "0.5; } return [s, i]; } f()",
         "20.500000,20"},
        {"function f() { var s = 0; var i; for (i = 0; i < 20; ++i) { s *= 3; s += i; if (i == 9) "
         "s = \"x\"; } return [s, i]; } f()",
         "error: Wrong type - String(x)"},
        {"function f() { var s = 0; var i; for (i = 0; i < 30; ++i) { if (s > 10) s = s - 0.5; "
         "else s += 3; } return [s, i]; } f()",
         "13.000000,30"},
        {"function f() { var s = 0; var m = 3; var i; for (i = 0; i < 30; ++i) { if (i % m == 0) s "
         "+= i; else s -= 1; if (i == 12) m = 2.5; } return [s, i]; } f()",
         "error: Wrong type - Integer(13)"},
        {"function f() { var s = 0; var m = 3; var i; for (i = 0; i < 30; ++i) { if (i % m == 0) s "
         "+= i; else s -= 1; if (i == 12) m = \"a\"; } return [s, i]; } f()",
         "error: Wrong type - String(a)"},
        {"function f() { var s = 0; var k = 1; var i; for (i = 0; i < 30; ++i) { if (i % 3 == k) s "
         "+= i; else s -= 1; if (i == 12) k = 1.0; } return [s, i]; } f()",
         "125,30"},
        {"function f() { var s = 0; var k = 1; var i; for (i = 0; i < 30; ++i) { if (i % 3 == k) s "
         "+= i; else s -= 1; if (i == 12) k = undefined; } return [s, i]; } f()",
         "106,30"},
        {"function f() { var s = 0; var k = 1; var i; for (i = 0; i < 30; ++i) { if (i % 3 < k) s "
         "+= i; else s -= 1; if (i == 12) k = undefined; } return [s, i]; } f()",
         "5,30"},
        {"function f() { var s = 0; var t = 0; for (var i = -20; i < 20; ++i) { if (i % 3 == -1) s "
         "+= i; else s -= 1; if (i % 0 == 0) t += 1; } return [s, t]; } f()",
         "-103,40"},
        {"function f() { var s = 0; for (var i = -20; i < 20; ++i) { if (i % -7 < -3) s += i; else "
         "s = s % -5; } return s; } f()",
         "-3"},
        {"function f() { var s = 0; for (var i = 0; i < 40; ++i) { if (i % 4 == 3) s = s % 0; else "
         "s += i; } return s; } f()",
         "0"},
        {"function f() { var s = 2147483640; var n = 0; for (var i = 0; i < 10; ++i) { if (s > 0) "
         "s += 3; else n -= 1; } return [s, n]; } f()",
         "-2147483647,-7"},
        {"function f() { var s = -2147483640; var n = 0; for (var i = 0; i < 10; ++i) { if (s < 0) "
         "s -= 3; else n += 1; } return [s, n]; } f()",
         "2147483647,7"},
        {"function f() { var s = 1; for (var i = 0; i < 40; ++i) { s *= 7; if (s < 0) s = s - 1; } "
         "return s; } f()",
         "-1822104586"},
        {"function f() { var a = 0; var b = 0; var c = 0; var d = 0; var e = 0; var g = 0; for "
         "(var i = 0; i < 12; ++i) { if (i < 5) a += 1; if (i <= 5) b += 1; if (i == 5) c += 1; if "
         "(i != 5) d += 1; if (i >= 5) e += 1; if (i > 5) g += 1; } return [a, b, c, d, e, g]; } "
         "f()",
         "5,6,1,11,7,6"},
        {"function f() { var a = 0; var b = 0; var c = 0; var d = 0; var e = 0; var g = 0; for "
         "(var i = 0; i < 12; ++i) { if (5 < i) a += 1; else a -= 1; if (5 <= i) b += 1; else b -= "
         "1; if (5 == i) c += 1; else c -= 1; if (5 != i) d += 1; else d -= 1; if (5 >= i) e += 1; "
         "else e -= 1; if (5 > i) g += 1; else g -= 1; } return [a, b, c, d, e, g]; } f()",
         "0,2,-10,10,0,-2"},
        {"function f() { var s = 0; var t = 50; var i; for (i = 0; i < 100; ++i) { if (s < t) s += "
         "7; else t += 11; } return [s, t, i]; } f()",
         "448,446,100"},
        {"function f() { var s = 0; var t = 50; var i; for (i = 0; i < 100; ++i) { if (s + 3 < t) "
         "s += 7; else t = t + 0.5; } return [s, t, i]; } f()",
         "91,93.500000,100"},
        {"function g(x) { if (x == 7) throw \"seven\"; return x; } function f() { var s = 0; var "
         "i; try { for (i = 0; i < 20; ++i) { if (i % 2 == 0) s += i; else s += g(i); } } catch "
         "(e) { return [e, s, i]; } return s; } f()",
         "seven,21,7"},
        {"function g(x) { if (x == 7) throw \"seven\"; return x; } function f() { var s = 0; var "
         "i; for (i = 0; i < 20; ++i) { try { if (i % 2 == 0) s += i; else s += g(i); } catch (e) "
         "{ s -= 100; } } return [s, i]; } f()",
         "83,20"},
        {"function f(d) { var s = 0; for (var i = 0; i < 10; ++i) { if (i % 2 == 0) s += i; else s "
         "-= 1; } if (d > 0) s += f(d - 1); return s; } f(5)",
         "90"},
        {"function f(d) { var s = 0; for (var i = 0; i < 10; ++i) { if (i % 2 == 0) s += i; else s "
         "-= 1; } return s + f(d + 1); } function h() { var r = 0; try { r = f(0); } catch (e) { r "
         "= \"deep\"; } var s = 0; for (var i = 0; i < 10; ++i) { if (i % 2 == 0) s += i; else s "
         "-= 1; } return [r, s]; } h()",
         "deep,15"},
        {"function f() { var s = 0; var i = 10; while (i != 0) { if (i & 1) s += i; else s -= 1; i "
         "-= 1; } return [s, i]; } f()",
         "20,0"},
        {"function f() { var s = 0; var i = 0; var n = 8; while (i < n) { s += i; i++; if (i == 4) "
         "n = 6.5; } return [s, i, n]; } f()",
         "21,7,6.500000"},
        {"function f() { var s = 0; var i; for (i = 0; i < 30; ++i) { if (i % 5 == 0) s = s + i * "
         "2; else s = s - i; } return [s, i]; } f()",
         "-210,30"},
        {"function f() { var s = 0; var t = 0; var i; for (i = 0; i < 100000; ++i) { if (i % 7 == "
         "3) s += i; else t -= 1; } return [s, t, i]; } f()",
         "714307143,-85714,100000"},
    };
    check_values(cases);
}

// Counted loops of one statement, which run without choosing the next statement: long ones
// (many runs), one whose bound is the slot it stores, counters and accumulators that are no
// Integers, an operand that raises an error, and the code after the loop (more statements, an
// outer loop) going on from the decoded form.
TEST(FusedSteps, CountedLoopsOfOneStatement) {
    static const value_case cases[] = {
        {"function f() { var s = 0; for (var i = 0; i < 100000; ++i) s = (s + i * 3) % "
         "1000003; return s; } f()",
         "805003"},
        {"function f() { var s = 0; var n = 5000; var i; for (i = 0; i < n; ++i) s = s + 1; "
         "return [s, i]; } f()",
         "5000,5000"},
        {"function f() { var s = 100; var i; for (i = 0; i < s; ++i) s = s - 1; return [s, i]; } "
         "f()",
         "50,50"},
        {"function f() { var s = 0.5; for (var i = 0; i < 10; ++i) s = s + i; return s; } f()",
         "45.500000"},
        {"function f() { var s = \"a\"; for (var i = 0; i < 3; ++i) s = s + i * 2; return s; "
         "} f()",
         "a024"},
        {"function f() { var s = 0; var i; for (i = 0.5; i < 3; ++i) s = s + 1; return [s, i]; } "
         "f()",
         "3,3.500000"},
        {"function f() { var s = 0; var u; var i; try { for (i = 0; i < 10; ++i) s = s + i * u; } "
         "catch (e) { return [\"caught\", s, i]; } return s; } f()",
         "caught,0,0"},
        {"function f() { var s = 0; for (var i = 0; i < 10; ++i) s = s + i; s = s * 2; return "
         "s; } f()",
         "90"},
        {"function f() { var s = 0; var i = 0; var j; while (i < 50) { for (j = 0; j < 7; ++j) s "
         "= s + j; i = i + 1; } return [s, i, j]; } f()",
         "1050,50,7"},
    };
    check_values(cases);
}

// Counted loops of several straight statements before the step, which run in order without
// choosing the next statement: long ones (many runs), a statement reading the one before, five
// statements (more than run together), a statement that stores the bound or the counter,
// values that are no Integers, an operand that raises an error in a later statement, and an
// inner loop of an outer one.
TEST(FusedSteps, CountedLoopsOfSeveralStatements) {
    static const value_case cases[] = {
        {"function f() { var s = 0; var t = 0; for (var i = 0; i < 100000; ++i) { s = (s + i) % "
         "1000003; t = (t + s) % 1000003; } return [s, t]; } f()",
         "935003,651502"},
        {"function f() { var a = 1; var b = 2; var c = 3; var i; for (i = 0; i < 5000; ++i) { a = "
         "(a + b) % 97; b = (b * 3 + c) % 89; c = c + a - b; } return [a, b, c, i]; } f()",
         "1,80,20480,5000"},
        {"function f() { var a = 0; var b = 0; var c = 0; var d = 0; var e = 0; var i; for (i = 0; "
         "i < 3000; ++i) { a = a + 1; b = b + a; c = c + b % 7; d = d + c % 5; e = e + d % 3; } "
         "return [a, b, c, d, e, i]; } f()",
         "3000,4501500,6005,6010,2997,3000"},
        {"function f() { var s = 0; var n = 10; var i; for (i = 0; i < n; ++i) { s = s + i; n = n "
         "- 1; } return [s, n, i]; } f()",
         "10,5,5"},
        {"function f() { var s = 0; var i; for (i = 0; i < 20; ++i) { s = s + i; i = i + 1; } "
         "return [s, i]; } f()",
         "90,20"},
        {"function f() { var s = 0; var t = 0.5; for (var i = 0; i < 10; ++i) { s = s + i; t = t "
         "+ s; } return [s, t]; } f()",
         "45,165.500000"},
        {"function f() { var s = 0; var t = \"x\"; for (var i = 0; i < 4; ++i) { s = s + i; t = "
         "t + s; } return [s, t]; } f()",
         "6,x0136"},
        {"function f() { var s = 0; var t = 0; var u; var i; try { for (i = 0; i < 10; ++i) { s = "
         "s + i; t = t + i * u; } } catch (e) { return [\"caught\", s, t, i]; } return s; } f()",
         "caught,0,0,0"},
        {"function f() { var s = 0; var t = 0; var i; for (i = 0.5; i < 3; ++i) { s = s + 1; t = "
         "t + 2; } return [s, t, i]; } f()",
         "3,6,3.500000"},
        {"function f() { var s = 0; var t = 0; var k = 0; var j; for (var r = 0; r < 30; ++r) { "
         "for (j = 0; j < 7; ++j) { s = s + j; t = t + s % 11; } k = k + j; } return [s, t, k, "
         "j]; } f()",
         "630,1077,210,7"},
        {"function f() { var s = 1; var t = 0; for (var i = 0; i < 3000; ++i) { s = s * 3; t = t "
         "+ s % 10; } return [s, t]; } f()",
         "2132598113,12"},
    };
    check_values(cases);
}

// Remainders in loop bodies, which divide by a literal with a multiplication: dividends up to the
// largest Integer and negative ones, the divisors 1, 2, 1024, -7, 0 and the largest Integer,
// sums that wrap to negative values, and a divisor in a slot.
TEST(FusedSteps, RemaindersInLoopBodies) {
    static const value_case cases[] = {
        {"function f() { var s = 0; for (var i = 0; i < 3000; ++i) { if (i % 3 == 0) s += i; else "
         "s -= 1; } return s; } f()",
         "1496500"},
        {"function f() { var s = 0; var i; for (i = 2147480000; i < 2147483000; ++i) s = s + i % "
         "7; return [s, i]; } f()",
         "8998,2147483000"},
        {"function f() { var s = 0; for (var i = -1500; i < 1500; ++i) s = s + i % 7; return s; } "
         "f()",
         "-2"},
        {"function f() { var s = 0; for (var i = 0; i < 2000; ++i) s = s + i % 1 + i % 2 + i % "
         "1024; return s; } f()",
         "1000576"},
        {"function f() { var s = 0; for (var i = 0; i < 2000; ++i) s = s + (i * 1000003) % "
         "2147483647; return s; } f()",
         "1846204360"},
        {"function f() { var s = 0; for (var i = 0; i < 2000; ++i) s = (s * 31 + i) % 1000000007; "
         "return s; } f()",
         "-229657401"},
        {"function f() { var s = 0; for (var i = 0; i < 2000; ++i) s = s + i % -7; return s; } f()",
         "5995"},
        {"function f() { var s = 0; for (var i = 0; i < 2000; ++i) s = s + i % 0; return s; } f()",
         "0"},
        {"function f() { var s = 0; var d = 7; for (var i = 0; i < 2000; ++i) s = s + i % d; "
         "return s; } f()",
         "5995"},
    };
    check_values(cases);
}

// Code compiled after a collection can lie where collected code lay: a loop body decoded there
// before is decoded again, not run with the old code's operations.
TEST(FusedSteps, LoopBodiesOfCodeAtTheAddressOfCollectedCode) {
    auto machine = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::VM& vm = *machine;
    const char* add = "(function() { var s = 1; for (var i = 0; i < 9; ++i) s = (s + i * 5) % 101; "
                      "return s; })()";
    const char* subtract = "(function() { var s = 1; for (var i = 0; i < 9; ++i) s = (s - i * 5) "
                           "% 103; return s; })()";
    for (int round = 0; round < 2; ++round) {
        vm.collect_garbage();
        vm.collect_garbage();
        EXPECT_EQ(quarl_eval_in(vm, add).text, "80");
        vm.collect_garbage();
        vm.collect_garbage();
        EXPECT_EQ(quarl_eval_in(vm, subtract).text, "-76");
    }
}

} // namespace
