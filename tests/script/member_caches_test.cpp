// The interpreter's member caches: a property or variable read, a property write or a variable
// assignment at one site, run again after each change that can move the answer (a member removed
// or added, a class link or catch-all changed, a namespace scope pushed, a collection), gives
// what a fresh search gives.
#include "quarl_eval.h"
#include "script_test_support.h"

#include "script/vm/members.h"

using namespace script_test;

namespace {

// Each program runs one site before and after a change; the expected values are what the search
// by name answers.
TEST(MemberCaches, SitesFollowEveryChange) {
    static const value_case cases[] = {
        // A member removed from the object or from a class.
        {"var o = {x: 1}; function g(p) { return p.x; } var a = g(o); delete o.x; "
         "[a, g(o) === undefined]",
         "1,true"},
        {"var o = {x: 1}; function g(p) { return p.x; } var a = g(o); delete o.x; "
         "o.x = 5; [a, g(o)]",
         "1,5"},
        {"var a = {x: 1}; var o = {}; o.prototype = a; function g(p) { return p.x; "
         "} var r = g(o); delete a.x; [r, g(o) === undefined]",
         "1,true"},
        {"var x = 1; function r() { return x; } var a = r(); delete x; var b; "
         "try { b = r(); } catch (e) { b = \"gone\"; } [a, b]",
         "1,gone"},
        {"var x = 1; function r() { return x; } var a = r(); delete x; var x = 4; [a, r()]", "1,4"},
        {"function g(p) { return p.x; } var o = {x: 1}; var a = g(o); gc(); var b = g(o); "
         "o.x = 3; gc(); [a, b, g(o)]",
         "1,1,3"},
        {"var o = {x: 1}; function s(p, v) { p.x = v; } s(o, 2); delete o.x; s(o, 3); o.x", "3"},
        // A member added that shadows one found along the class chain or the this-chain.
        {"class C { var x = 1; } function g(p) { return p.x; } var p = new C(); "
         "var a = g(p); p.x = 2; [a, g(p)]",
         "1,2"},
        {"var x = 1; class C { function r() { return x; } } var c = new C(); "
         "var a = c.r(); c.x = 2; [a, c.r()]",
         "1,1"},
        {"var x = 1; namespace N { function r() { return x; } } var a = N.r(); N.x = 2; "
         "[a, N.r()]",
         "1,2"},
        {"var x = 1; class C { function r() { return x; } } var a = C.r(); C.x = 2; "
         "[a, C.r()]",
         "1,2"},
        {"var o = {}; function s(p, v) { p.x = v; } s(o, 1); s(o, 2); var q = {}; "
         "s(q, 5); [o.x, q.x]",
         "2,5"},
        {"var o = {x: 1}; function g(p) { return p.x; } var r = g(o); o.y = 1; o.z = 2; "
         "o.w = 3; o.v = 4; o.u = 5; o.t = 6; o.q = 7; o.p = 8; o.n = 9; [r, g(o)]",
         "1,1"},
        // A class link changed.
        {"var a = {x: 1}; var b = {x: 2}; var o = {}; o.prototype = a; "
         "function g(p) { return p.x; } var r = g(o); o.prototype = b; [r, g(o)]",
         "1,2"},
        {"class A { var x = 1; } class B { var x = 2; } var o = new A(); "
         "function g(p) { return p.x; } var r = g(o); o.prototype = B; [r, g(o)]",
         "1,2"},
        // Members written in place, read again; frozen objects refuse the cached write.
        {"var a = {x: 1}; var o = {}; o.prototype = a; function g(p) { return p.x; "
         "} var r = g(o); a.x = 7; [r, g(o)]",
         "1,7"},
        {"class A { var x = 1; } class B : A {} var o = new B(); "
         "function g(p) { return p.x; } var r = g(o); B.x = 5; [r, g(o), A.x]",
         "1,5,1"},
        {"function f() { return 1; } function g() { return f(); } var a = g(); "
         "f = function() { return 2; }; [a, g()]",
         "1,2"},
        {"var o = {x: 1}; function s(p, v) { p.x = v; } s(o, 2); o.freeze(); s(o, 3)",
         "error: Object Object([object Object]) is frozen"},
        {"var o = {x: 1}; function s(p, v) { p.x = v; } s(o, 2); var r = o.x; o.freeze(); "
         "try { s(o, 3); } catch (e) {} [r, o.x]",
         "2,2"},
        {"class C { var x = 1; } function s(p, v) { p.x = v; } var o = new C(); s(o, 2); "
         "s(o, 3); [o.x, C.x]",
         "3,1"},
        // One site meeting several objects, and a view sharing an object's table as it grows.
        {"var o = {x: 1}; var v = membersOf(o); function g(p) { return p.x; } var a = g(v); "
         "for (var i = 0; i < 40; ++i) o[symbol(\"k\" + i)] = i; "
         "[a, g(v) === undefined, g(o)]",
         "1,false,1"},
        {"var a = {x: 1}; var b = {x: 2}; function g(p) { return p.x; } var s = 0; "
         "for (var i = 0; i < 10; ++i) s += g(i % 2 ? a : b); s",
         "15"},
        {"var o = {x: 1, y: 2}; function g(p) { return p.x; } function s(p, v) { p.x = v; "
         "} var r = [g(o)]; s(o, 2); r.push(g(o)); delete o.x; s(o, 4); r.push(g(o)); "
         "r.push(o.y); r",
         "1,2,4,2"},
        // A list walked by one read and one write site, a frozen node in it.
        {"function walk(n) { var s = 0; while (n != null) { try { n.v = n.v + 1; } catch (e) { "
         "s += 100; } s += n.v; n = n.next; } return s; } var c = {v: 3, next: null}; "
         "c.freeze(); var b = {v: 2, next: c}; var a = {v: 1, next: b}; "
         "[walk(a), walk(a), a.v, c.v]",
         "108,110,3,3"},
        // One site over an own member, a class's, a table's, a linked object's and none.
        {"class C { var v = 10; } function g(p) { var r = p.v; return r === undefined ? 0 : r; } "
         "var big = {v: 7}; for (var i = 0; i < 20; ++i) big[symbol(\"k\" + i)] = i; "
         "var o = {}; o.prototype = {v: 5}; var xs = [{v: 1}, new C(), big, o, {w: 2}, {v: 3}]; "
         "var r = []; for (var j = 0; j < xs.length; ++j) r.push(g(xs[j])); r",
         "1,10,7,5,0,3"},
        {"function g(p) { return p.prototype; } var a = {}; var b = {}; b.prototype = a; "
         "var c = {}; c.prototype = b; [g(b) === a, g(c) === b, g(b) === a]",
         "true,true,true"},
        {"class K { const lim = 9; } function s(p, v) { p.lim = v; } var o = {lim: 1}; s(o, 2); "
         "var e = \"none\"; try { s(K, 3); } catch (x) { e = \"refused\"; } [o.lim, K.lim, e]",
         "2,9,refused"},
        // A variable defined or assigned after the first read; collections between reads.
        {"var x = 1; namespace N { function r() { return x; } } var a = N.r(); x = 3; "
         "[a, N.r()]",
         "1,3"},
        {"var x = 1; namespace N { function r() { return x; } } var a = N.r(); "
         "namespace N { var x = 9; } [a, N.r()]",
         "error: const, var or method N already defined"},
        {"function g(p) { return p.x; } var a = g({x: 1}); gc(); gc(); var s = 0; "
         "for (var i = 0; i < 50; ++i) s += g({x: 2}); [a, s]",
         "1,100"},
        {"var x = 1; function r() { return x; } var a = r(); var t = {x: 2}; "
         "function w() { return x; } t.w = w; [a, r(), t.w()]",
         "1,1,1"},
    };
    check_values(cases);
}

// A method call by name at one site, run again after each change that can move which method it
// finds or which class slot the call gets: the expected values are what the engine gave before
// the call sites had entries of their own.
TEST(MemberCaches, MethodCallSitesFollowEveryChange) {
    static const value_case cases[] = {
        // An own method replaced, deleted (the class's answers), or shadowing the class's.
        {"var o = {m: function() { return 1; }}; function g(p) { return p.m(); } var a = "
         "g(o); o.m = function() { return 2; }; [a, g(o)]",
         "1,2"},
        {"class A { function m() { return \"A\"; } } var o = new A(); o.m = function() { "
         "return \"own\"; }; function g(p) { return p.m(); } var a = g(o); delete o.m; [a, "
         "g(o)]",
         "own,A"},
        {"class A { function m() { return 1; } } var o = new A(); function g(p) { return "
         "p.m(); } var a = g(o); o.m = function() { return 2; }; [a, g(o)]",
         "1,2"},
        // A class link changed; a method added to a class nearer the instance.
        {"class A { function m() { return 1; } } class B { function m() { return 2; } } "
         "var o = new A(); function g(p) { return p.m(); } var a = g(o); o.prototype = B; "
         "[a, g(o)]",
         "1,2"},
        {"class A { function m() { return 1; } } class B : A {} var o = new B(); function "
         "g(p) { return p.m(); } var a = g(o); B.m = function() { return 2; }; [a, g(o)]",
         "1,2"},
        // super calls: the class slot is the owner's base, also for a method inherited.
        {"class A { function m() { return \"A\"; } } class B : A { function m() { return \"B\" "
         "+ super.m(); } } var o = new B(); function g(p) { return p.m(); } [g(o), g(o)]",
         "BA,BA"},
        {"class A { function m() { return \"A\"; } } class B : A { function m() { return \"B\" "
         "+ super.m(); } } class C : B {} var o = new C(); function g(p) { return p.m(); } "
         "[g(o), g(o), g(new B())]",
         "BA,BA,BA"},
        // One site meeting several objects; collections between calls; `this` of each call.
        {"var a = {m: function() { return 1; }}; var b = {m: function() { return 2; }}; "
         "function g(p) { return p.m(); } var s = 0; for (var i = 0; i < 10; ++i) s += g(i "
         "% 2 ? a : b); s",
         "15"},
        {"function g(p) { return p.m(); } var o = {m: function() { return 3; }}; var a = "
         "g(o); gc(); var b = g(o); o.m = function() { return 4; }; gc(); [a, b, g(o)]",
         "3,3,4"},
        {"var o = {v: 4, m: function() { return this.v; }}; function g(p) { return p.m(); "
         "} [g(o), g({v: 5, m: o.m}), g(o)]",
         "4,5,4"},
        // A member that is no longer a function, a receiver that is undefined.
        {"var o = {m: function() { return 1; }}; function g(p) { return p.m(); } var a = "
         "g(o); o.m = 5; var r; try { g(o); r = \"called\"; } catch (e) { r = \"not "
         "callable\"; } [a, r]",
         "1,not callable"},
        {"function g(p) { return p.m(); } var o = {m: function() { return 1; }}; var a = "
         "g(o); var r; try { g(undefined); r = \"called\"; } catch (e) { r = \"error\"; } [a, "
         "r]",
         "1,error"},
        // A namespace's function; a class member deleted; a native method of the Object class.
        {"namespace N { function f() { return 1; } } function g() { return N.f(); } var a "
         "= g(); N.f = function() { return 2; }; [a, g()]",
         "1,2"},
        {"class A { function m() { return 1; } } class B : A { function m() { return 2; } "
         "} var o = new B(); function g(p) { return p.m(); } var a = g(o); delete B.m; [a, "
         "g(o)]",
         "2,2"},
        {"var o = {}; function g(p) { return p.toString(); } [g(o), g(o), g(1)]",
         "[object Object],[object Object],1"},
        // Arguments: fields read through `this`, optional and extra arguments, too few.
        {"class A { var v = 1; function m(x) { return x + this.v; } } var o = new A(); "
         "function g(p, x) { return p.m(x); } var a = g(o, 1); o.v = 10; [a, g(o, 1), "
         "g(new A(), 2)]",
         "2,11,3"},
        {"class A { function m(x, y = 7) { return x + y; } } var o = new A(); function "
         "g(p) { return [p.m(1), p.m(1, 2), p.m(1, 2, 3)]; } [g(o), g(o)]",
         "8,3,3,8,3,3"},
        {"class A { function m(x) { return x; } } var o = new A(); function g(p) { return "
         "p.m(); } var r; try { g(o); r = \"called\"; } catch (e) { r = \"too few\"; } try { "
         "g(o); } catch (e) { r = r + \",again\"; } r",
         "too few,again"},
        // A method that writes its object; methods replaced along the chain; a frozen object.
        {"var o = {n: 0, m: function() { this.n = this.n + 1; return this.n; }}; function "
         "g(p) { var s = 0; for (var i = 0; i < 20; ++i) s += p.m(); return s; } [g(o), "
         "o.n]",
         "210,20"},
        {"class A { function m() { return \"A\"; } } class B : A {} var o = new B(); "
         "function g(p) { return p.m(); } var a = g(o); A.m = function() { return \"A2\"; }; "
         "var b = g(o); B.m = function() { return \"B\"; }; [a, b, g(o)]",
         "A,A2,B"},
        {"var a = {m: function() { return \"a\"; }}; var o = {}; o.prototype = a; function "
         "g(p) { return p.m(); } var r = g(o); delete a.m; var s; try { s = g(o); } catch "
         "(e) { s = \"gone\"; } [r, s]",
         "a,gone"},
        {"var o = {m: function() { return 1; }}; function g(p) { return p.m(); } var a = "
         "g(o); o.freeze(); [a, g(o)]",
         "1,1"},
        {"class A { function m() { return 1; } } function g(p) { return p.m(); } var a = "
         "g(new A()); gc(); var s = 0; for (var i = 0; i < 30; ++i) s += g(new A()); [a, "
         "s]",
         "1,30"},
    };
    check_values(cases);
}

// An assignment's site before and after each change that can move where the name is: the
// variable deleted or defined again, a member added along the this-chain or to a class, a class
// link changed, an accessor, a read-only constant, collections between runs. The expected values
// are what the search by name answers.
TEST(MemberCaches, AssignmentSitesFollowEveryChange) {
    static const value_case cases[] = {
        {"var x = 1; function s(v) { x = v; } s(2); var a = x; s(3); [a, x]", "2,3"},
        {"var x = 1; function s(v) { x = v; } s(2); delete x; var r; try { s(3); r = \"assigned\"; "
         "} catch (e) { r = \"gone\"; } r",
         "gone"},
        {"var x = 1; function s(v) { x = v; } s(2); delete x; var x = 4; s(5); x", "5"},
        {"var x = 1; class C { function s(v) { x = v; } } var c = new C(); c.s(2); c.x = 0; "
         "c.s(5); [x, c.x]",
         "5,0"},
        {"var x = 1; class B { var x = 10; } class C : B { function s(v) { x = v; } } var c = new "
         "C(); c.s(2); var a = [x, B.x, c.x]; c.x = 0; c.s(5); [a, x, B.x, c.x]",
         "1,2,2,1,5,0"},
        {"var x = 1; class B { var x = 10; } class D { var x = 20; } class C : B { function s(v) { "
         "x = v; } } var c = new C(); c.s(2); var a = [B.x, D.x]; C.prototype = D; c.s(5); [a, "
         "B.x, D.x, x]",
         "2,20,2,5,1"},
        {"var x = 1; function w(v) { x = v; } w(2); var t = {x: 0}; t.w = w; t.w(7); [x, t.x]",
         "7,0"},
        {"var x = 1; function s(v) { x = v; } s(2); gc(); s(3); gc(); var a = x; s(4); [a, x]",
         "3,4"},
        {"var n = 0; function f() { for (var i = 0; i < 10; ++i) n = n + i; } f(); f(); n", "90"},
        {"var x = 1; function s(v) { x = v; } s(2); x = \"a\"; s(s); typeof x", "function"},
        {"class C { var v0 = 0; property p(v) { get return this.v0; set this.v0 = v * 2; } "
         "function s(v) { p = v; } } var c = new C(); c.s(3); var a = c.v0; c.s(4); [a, c.v0]",
         "6,8"},
        {"var x = 1; function s(v) { x = v; } s(2); var o = {}; o.x = 3; s(4); [x, o.x]", "4,3"},
        {"var x = 1; namespace N { function s(v) { x = v; } } N.s(2); var a = x; N.x = 0; N.s(5); "
         "[a, x, N.x]",
         "2,2,5"},
        {"function s(v) { zz = v; } var r; try { s(1); r = \"assigned\"; } catch (e) { r = "
         "\"missing\"; } var zz = 0; s(2); [r, zz]",
         "missing,2"},
        {"const K = 1; function s(v) { K = v; } var r; try { s(2); r = \"assigned\"; } catch (e) { "
         "r = \"read-only\"; } [r, K]",
         "read-only,1"},
        {"var x = 1; class C { function s(v) { x = v; } } C.s(2); var a = x; C.x = 7; C.s(3); [a, "
         "x, C.x]",
         "2,2,3"},
        {"var x = 1; class C { function s(v) { x = v; } } C.s(2); delete x; var r; try { C.s(3); r "
         "= \"assigned\"; } catch (e) { r = \"gone\"; } r",
         "gone"},
        {"var x = 1; class B { } class C : B { function s(v) { x = v; } } C.s(2); var a = x; B.x = "
         "5; C.s(3); [a, x, B.x]",
         "2,2,3"},
    };
    check_values(cases);
}

// A write that adds a member at one site (an object literal's keys, an assignment to a member
// the object lacks), and the reads whose answers the added member shadows: the expected values
// are what the search by name answers.
TEST(MemberCaches, AddingSitesFollowEveryChange) {
    static const value_case cases[] = {
        // A member added to an object that a cached read passed along the class chain.
        {"var base = {x: 1}; var p = {}; p.prototype = base; var o = {}; o.prototype = p; "
         "function g(q) { return q.x; } function put(q, v) { q.x = v; } put({}, 0); "
         "var a = g(o); put(p, 3); var b = g(o); put(o, 4); [a, b, g(o), base.x]",
         "1,3,4,1"},
        {"function mk(v) { return {x: v, y: v + 1}; } var p = mk(1); var o = {}; o.prototype = p; "
         "function g(q) { return q.z; } var a = g(o); p.z = 5; [a === undefined, g(o), mk(2).y]",
         "true,5,3"},
        // A view sharing an object's table: a member added to the object is seen through it.
        {"var src = {}; for (var i = 0; i < 10; ++i) src[symbol(\"k\" + i)] = i; "
         "var v = membersOf(src); v.prototype = {y: 1}; var o = {}; o.prototype = v; "
         "function g(q) { return q.y; } function put(q, w) { q.y = w; } var a = g(o); "
         "put(src, 5); [a, g(o)]",
         "1,5"},
        // The class chain of the object: a plain member of a class, an accessor, a member added to
        // the class or its link changed after the site's first run.
        {"class C { var x = 0; } function mk(v) { var o = new C(); o.x = v; return o; } "
         "var a = mk(1); var b = mk(2); [a.x, b.x, C.x]",
         "1,2,0"},
        {"class C { var k = 0; property x(v) { get return this.k; set this.k = v + 100; } } "
         "function mk(v) { return {:C x: v}; } var a = mk(1); var b = mk(2); [a.k, b.x, C.k]",
         "101,102,0"},
        {"class C { } function put(q, v) { q.x = v; } var a = new C(); put(a, 1); C.x = 7; "
         "var b = new C(); put(b, 2); [a.x, b.x, C.x]",
         "1,2,7"},
        {"class A { var k = 0; property x(v) { get return this.k; set this.k = v * 10; } } "
         "class B { } function put(q, v) { q.x = v; } var a = new B(); put(a, 1); "
         "var b = new B(); b.prototype = A; put(b, 2); [a.x, b.k, A.k]",
         "1,20,0"},
        // Sealed and frozen objects refuse the addition the site made before.
        {"function put(q, v) { q.b = v; } put({}, 1); var o = {a: 1}; o.seal(); var r; "
         "try { put(o, 2); r = \"added\"; } catch (e) { r = \"refused\"; } [r, o.b === undefined]",
         "refused,true"},
        {"function put(q, v) { q.b = v; } put({}, 1); var o = {a: 1}; o.freeze(); var r; "
         "try { put(o, 2); r = \"added\"; } catch (e) { r = \"refused\"; } [r, o.b === undefined]",
         "refused,true"},
        // Past 8 members the object's table turns into a HashTable; collections between runs.
        {"function put(q, k, v) { q[k] = v; } function add(q, v) { q.last = v; } var o = {}; "
         "for (var i = 0; i < 12; ++i) { put(o, symbol(\"k\" + i), i); add({}, i); } add(o, 9); "
         "gc(); add(o, 10); var p = {}; add(p, 1); gc(); [o.k11, o.last, p.last]",
         "11,10,1"},
    };
    check_values(cases);
}

// An assignment that found its variable in the current namespace is refused once the namespace
// is frozen, as the search by name refuses it.
TEST(MemberCaches, AssignmentInAFrozenNamespaceIsRefused) {
    auto vm = make_vm();
    ASSERT_TRUE(
        quarl_eval_in(*vm, "var x = 1; class C { function s(v) { x = v; } } C.s(2); C.s(3); x")
            .text == "3");
    object_fields(vm->global_namespace())->flags |= object_frozen;
    quarl_result r = quarl_eval_in(*vm, "C.s(4)");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("frozen"), std::string::npos) << r.text;
    object_fields(vm->global_namespace())->flags &= ~uint32_t(object_frozen);
    EXPECT_EQ(quarl_eval_in(*vm, "C.s(5); x").text, "5");
}

// A variable found in a namespace scope below the current one: the same site with other scopes
// below finds the other scope's member.
TEST(MemberCaches, VariableInAScopeBelowFollowsTheScopes) {
    auto vm = make_vm();
    ASSERT_TRUE(quarl_eval_in(*vm, "function r() { return v; }").ok);
    value function = undefined_value;
    ASSERT_TRUE(vm->get_variable(sym("r"), &function));
    pinned_value r(vm.get(), function);
    pinned_value a(vm.get(), vm->new_object(undefined_value));
    vm->add_property(a.get(), sym("v"), make_integer(1), 0);
    pinned_value b(vm.get(), vm->new_object(undefined_value));
    vm->add_property(b.get(), sym("v"), make_integer(2), 0);
    auto run_below = [&](value ns) {
        namespace_scope outer(*vm, ns);
        namespace_scope inner(*vm, vm->global_namespace());
        return vm->call_function(inner, r.get(), 0, nullptr);
    };
    EXPECT_EQ(run_below(a.get()), make_integer(1));
    EXPECT_EQ(run_below(b.get()), make_integer(2));
    EXPECT_EQ(run_below(a.get()), make_integer(1));
}

// A site filled with an object that the collector then frees: objects made later at the same
// address are searched again.
TEST(MemberCaches, CollectedObjectsLeaveNoAnswers) {
    auto vm = make_vm();
    ASSERT_TRUE(quarl_eval_in(*vm, "function g(p) { return p.x; }").ok);
    value function = undefined_value;
    ASSERT_TRUE(vm->get_variable(sym("g"), &function));
    pinned_value g(vm.get(), function);
    for (int round = 0; round < 4; ++round) {
        pinned_value o(vm.get(), vm->new_object(undefined_value));
        vm->add_property(o.get(), round % 2 ? sym("y") : sym("x"), make_integer(round), 0);
        value argument = o.get();
        value got = vm->call_function(vm->current_namespace_scope(), g.get(), 1, &argument);
        EXPECT_EQ(got, round % 2 ? undefined_value : make_integer(round)) << round;
        vm->collect_garbage();
    }
}

} // namespace
