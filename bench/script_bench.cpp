// The script heap beside Lua 5.4's: allocating short-lived two-slot arrays (tables in Lua) and a
// full collection with 100,000 live two-slot arrays held by one array; and small programs run
// by the interpreter beside Duktape and Lua.
#include "core/tool_utf.h"
#include "script/io/stream.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <benchmark/benchmark.h>
#include <duktape.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Every pass drops its reference to the previous array by overwriting `last`, so the loop leaves a
// stream of garbage and the time covers whatever reclaiming the allocations set off. The VM is
// built before the loop and so is not timed.
void alloc_vantle_arrays(benchmark::State& state) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::value last = qrl::nothing_value;
    for (auto _ : state) {
        last = vm->new_array(2);
        // Forces the value to be treated as used, so the compiler cannot discard the allocation's
        // result.
        benchmark::DoNotOptimize(last);
    }
    // `last` is a raw value and not a pinned one; nothing is allocated between the final new_array
    // and this test, so it is read before another allocation could reclaim it.
    if (!qrl::is_array(last) || vm->array_length(last) != 2)
        state.SkipWithError("the last array is not a two-slot array");
    // One item is one array, so the reported rate is arrays per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(alloc_vantle_arrays)->Name("alloc_short_lived/vantle");

// The Lua counterpart creates one table per pass and drops it at once. Lua's collector advances as
// memory is allocated, so its work falls inside the timed loop too.
void alloc_lua_arrays(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    for (auto _ : state) {
        // The 2 reserves two array slots and the 0 reserves no hash part; the slots stay nil.
        lua_createtable(L, 2, 0);
        // Popping removes the sole reference, which turns the table into garbage. It also keeps
        // the stack level from pass to pass; without it the stack would grow by one slot each
        // time.
        lua_pop(L, 1);
    }
    // Pushes and pops must cancel out, so a depth other than 0 means some tables were still
    // reachable and the run did not measure short-lived ones.
    if (lua_gettop(L) != 0) state.SkipWithError("the stack was left unbalanced");
    state.SetItemsProcessed(state.iterations());
    lua_close(L);
}
BENCHMARK(alloc_lua_arrays)->Name("alloc_short_lived/lua");

// Shared by both collection benchmarks, so that the two collectors trace the same number of
// arrays. It also scales their item counts.
constexpr int live_objects = 100000;

// Builds the live set outside the timed loop, then times nothing but full collections. No garbage
// is made between them, so after the first pass each collection is mostly the cost of finding
// everything alive.
void collect_vantle_live(benchmark::State& state) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    // The pin is the root that keeps the whole set reachable: the elements hang from the holder
    // alone. It is declared after the VM and so is destroyed before it.
    qrl::pinned_value holder(vm.get(), vm->new_array(live_objects));
    for (int i = 0; i < live_objects; ++i) {
        // The new array is a raw value until array_set stores it, so no other allocation may come
        // between these two lines.
        qrl::value element = vm->new_array(2);
        // The holder is read from its pin for every store, so no raw copy of it is kept across the
        // allocation above.
        vm->array_set(holder.get(), i, element);
    }
    for (auto _ : state)
        vm->collect_garbage();
    // Every array survives the collections where it was put.
    for (int i = 0; i < live_objects; ++i) {
        // Checks both kind and length, so a slot that holds something else is noticed as well as
        // an empty one. The check runs after the timing and stops at the first bad index.
        qrl::value element = vm->array_get(holder.get(), i);
        if (!qrl::is_array(element) || vm->array_length(element) != 2) {
            state.SkipWithError(("array " + std::to_string(i) + " was lost").c_str());
            break;
        }
    }
    // Counts arrays visited and not collections: 50 iterations give 50 * 100,000 = 5,000,000
    // items. The holder itself is left out of the count.
    state.SetItemsProcessed(state.iterations() * live_objects);
}
BENCHMARK(collect_vantle_live)->Name("collect_live/vantle")->Unit(benchmark::kMicrosecond);

// The outer table stays at the bottom of the Lua stack for the whole function, and that stack slot
// is what keeps it and its elements alive.
void collect_lua_live(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    lua_createtable(L, live_objects, 0);
    // Lua arrays start at 1, so the keys run from 1 to 100,000 where the other benchmark uses 0 to
    // 99,999.
    for (int i = 1; i <= live_objects; ++i) {
        lua_createtable(L, 2, 0);
        // The new table is on top and the outer one just below it, hence -2. lua_rawseti pops the
        // value it stores, so the outer table is back on top for the next pass.
        lua_rawseti(L, -2, i);
    }
    for (auto _ : state)
        lua_gc(L, LUA_GCCOLLECT, 0);
    // With slots 1 to 100,000 all filled the raw length is 100,000. This compares the length alone
    // and does not look into the elements.
    if (lua_rawlen(L, -1) != size_t(live_objects)) state.SkipWithError("tables were lost");
    state.SetItemsProcessed(state.iterations() * live_objects);
    lua_close(L);
}
BENCHMARK(collect_lua_live)->Name("collect_live/lua")->Unit(benchmark::kMicrosecond);

} // namespace

// The same small programs in Quarl, in JavaScript for Duktape and in Lua, each defined once in
// its engine and then called as `bench()` in every iteration; the printed result of every call
// is checked. The array program sorts twice through a comparator function in all three; the
// method program calls a method of a plain object and one of a class instance.
namespace {

// One row per program. The benchmarks keep pointers to the rows, so the rows must live in arrays
// with static storage, as the two below do.
struct program {
    // Becomes the middle part of the benchmark's name, as in "programs/fib/lua".
    const char* name;
    const char* quarl;
    const char* javascript;
    const char* lua;
    // Used in two ways: compared as text with the first call's printed result, and turned into a
    // number by atoll for the warm runs. It must therefore be a plain decimal integer spelled
    // alike by the three engines; a Lua float would print as "6765.0" and fail.
    const char* expected; // the printed result of one call
};

// A change to a program must be made in all three languages, and `expected` worked out again. In
// "closures" f(1) gives i + 1, so the sum is 1 + ... + 10000 = 50005000; "method_calls" adds 3 for
// each of 10,000 passes, giving 50035000. The sort keys (i * 7919) % 10007 are all different, as
// 10007 is prime and i stays below it, so the sorted order does not depend on how an engine places
// equal elements.
const program programs[] = {
    {"fib",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }"
     "function bench() { return fib(20); }",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }"
     "function bench() { return fib(20); }",
     "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
     "function bench() return fib(20) end",
     "6765"},
    {"loop_arithmetic",
     "function bench() { var s = 0; for (var i = 0; i < 100000; ++i) s = (s + i * 3) % 1000003;"
     " return s; }",
     "function bench() { var s = 0; for (var i = 0; i < 100000; ++i) s = (s + i * 3) % 1000003;"
     " return s; }",
     "function bench() local s = 0 for i = 0, 99999 do s = (s + i * 3) % 1000003 end return s end",
     "805003"},
    {"string_building",
     "function bench() { var s = \"\"; for (var i = 0; i < 1000; ++i) s += \"ab\"; return "
     "s.length; "
     "}",
     "function bench() { var s = \"\"; for (var i = 0; i < 1000; ++i) s += \"ab\"; return "
     "s.length; "
     "}",
     "function bench() local s = \"\" for i = 1, 1000 do s = s .. \"ab\" end return #s end",
     "2000"},
    {"object_properties",
     "function bench() { var o = {x: 0, y: 1, z: 0}; for (var i = 0; i < 10000; ++i)"
     " { o.x = o.x + o.y; o.z = o.x; } return o.z; }",
     "function bench() { var o = {x: 0, y: 1, z: 0}; for (var i = 0; i < 10000; ++i)"
     " { o.x = o.x + o.y; o.z = o.x; } return o.z; }",
     "function bench() local o = {x = 0, y = 1, z = 0} for i = 1, 10000 do"
     " o.x = o.x + o.y o.z = o.x end return o.z end",
     "10000"},
    {"closures",
     "function make(n) { return function(x) { return x + n; }; }"
     "function bench() { var s = 0; for (var i = 0; i < 10000; ++i) { var f = make(i);"
     " s += f(1); } return s; }",
     "function make(n) { return function(x) { return x + n; }; }"
     "function bench() { var s = 0; for (var i = 0; i < 10000; ++i) { var f = make(i);"
     " s += f(1); } return s; }",
     "function make(n) return function(x) return x + n end end "
     "function bench() local s = 0 for i = 0, 9999 do local f = make(i) s = s + f(1) end"
     " return s end",
     "50005000"},
    {"method_calls",
     "var o = {v: 1, m: function(x) { return x + this.v; }};"
     " class C { var w = 2; function m(x) { return x + this.w; } } var c = new C();"
     " function bench() { var s = 0; for (var i = 0; i < 10000; ++i) { s += o.m(i);"
     " s += c.m(1); } return s; }",
     "var o = {v: 1, m: function(x) { return x + this.v; }};"
     " function C() { this.w = 2; } C.prototype.m = function(x) { return x + this.w; };"
     " var c = new C();"
     " function bench() { var s = 0; for (var i = 0; i < 10000; ++i) { s += o.m(i);"
     " s += c.m(1); } return s; }",
     "o = {v = 1} function o.m(self, x) return x + self.v end"
     " C = {} C.__index = C function C.m(self, x) return x + self.w end"
     " c = setmetatable({w = 2}, C)"
     " function bench() local s = 0 for i = 0, 9999 do s = s + o:m(i) s = s + c:m(1) end"
     " return s end",
     "50035000"},
    {"array_fill_and_sort",
     "function bench() { var a = [];"
     " for (var i = 0; i < 10000; ++i) a.push((i * 7919) % 10007);"
     " a.sort(function(x, y) { return x - y; }); a.sort(function(x, y) { return y - x; });"
     " var s = 0; for (var k = 0; k < a.length; ++k) s += a[k] * (k & 7); return s; }",
     "function bench() { var a = [];"
     " for (var i = 0; i < 10000; ++i) a.push((i * 7919) % 10007);"
     " a.sort(function(x, y) { return x - y; }); a.sort(function(x, y) { return y - x; });"
     " var s = 0; for (var k = 0; k < a.length; ++k) s += a[k] * (k & 7); return s; }",
     "function bench() local a = {} for i = 0, 9999 do a[#a + 1] = (i * 7919) % 10007 end"
     " table.sort(a, function(x, y) return x < y end) table.sort(a, function(x, y) return x > y "
     "end)"
     " local s = 0 for i = 1, #a do s = s + a[i] * ((i - 1) & 7) end return s end",
     "175075484"},
};

// Programs not shaped to any of the interpreter's fast paths: strings built with numbers, a
// linked list of objects walked and updated, counters made by closures, objects sorted through a
// comparator, nested calls in a double loop, a recursive tree built and walked, and loops whose
// bound is a variable, with one more operation, with an if in the body, with two statements, and
// a while loop. Integers stay below 2^31 (the interpreter's Integers are 32 bits).
const program general_programs[] = {
    {"string_numbers",
     "function bench() { var s = \"\"; for (var i = 0; i < 2000; ++i) s += i + \",\";"
     " return s.length; }",
     "function bench() { var s = \"\"; for (var i = 0; i < 2000; ++i) s += i + \",\";"
     " return s.length; }",
     "function bench() local s = \"\" for i = 0, 1999 do s = s .. i .. \",\" end return #s end",
     "8890"},
    {"linked_list",
     "function bench() { var head = null; for (var i = 0; i < 1000; ++i) head = {v: i, next: head};"
     " var s = 0; for (var r = 0; r < 10; ++r) { var n = head;"
     " while (n != null) { n.v = n.v + 1; s += n.v; n = n.next; } } return s; }",
     "function bench() { var head = null; for (var i = 0; i < 1000; ++i) head = {v: i, next: head};"
     " var s = 0; for (var r = 0; r < 10; ++r) { var n = head;"
     " while (n != null) { n.v = n.v + 1; s += n.v; n = n.next; } } return s; }",
     "function bench() local head = nil for i = 0, 999 do head = {v = i, next = head} end"
     " local s = 0 for r = 0, 9 do local n = head"
     " while n ~= nil do n.v = n.v + 1 s = s + n.v n = n.next end end return s end",
     "5050000"},
    {"closure_counters",
     "function counter() { var c = 0; return function() { c += 1; return c; }; }"
     "function bench() { var s = 0; for (var k = 0; k < 100; ++k) { var f = counter();"
     " for (var j = 0; j < 100; ++j) s += f(); } return s; }",
     "function counter() { var c = 0; return function() { c += 1; return c; }; }"
     "function bench() { var s = 0; for (var k = 0; k < 100; ++k) { var f = counter();"
     " for (var j = 0; j < 100; ++j) s += f(); } return s; }",
     "function counter() local c = 0 return function() c = c + 1 return c end end "
     "function bench() local s = 0 for k = 1, 100 do local f = counter()"
     " for j = 1, 100 do s = s + f() end end return s end",
     "505000"},
    {"sort_objects",
     "function bench() { var a = []; for (var i = 0; i < 2000; ++i) a.push({k: (i * 7919) % 2003});"
     " a.sort(function(x, y) { return x.k - y.k; });"
     " var s = 0; for (var j = 0; j < a.length; ++j) s += a[j].k * (j & 7); return s; }",
     "function bench() { var a = []; for (var i = 0; i < 2000; ++i) a.push({k: (i * 7919) % 2003});"
     " a.sort(function(x, y) { return x.k - y.k; });"
     " var s = 0; for (var j = 0; j < a.length; ++j) s += a[j].k * (j & 7); return s; }",
     "function bench() local a = {} for i = 0, 1999 do a[#a + 1] = {k = (i * 7919) % 2003} end"
     " table.sort(a, function(x, y) return x.k < y.k end)"
     " local s = 0 for j = 1, #a do s = s + a[j].k * ((j - 1) & 7) end return s end",
     "7026076"},
    {"nested_calls",
     "function add(a, b) { return a + b; } function mul(a, b) { return (a * b) % 1009; }"
     "function bench() { var s = 0; for (var i = 0; i < 200; ++i)"
     " for (var j = 0; j < 200; ++j) s = add(s, mul(i, j)) % 1000003; return s; }",
     "function add(a, b) { return a + b; } function mul(a, b) { return (a * b) % 1009; }"
     "function bench() { var s = 0; for (var i = 0; i < 200; ++i)"
     " for (var j = 0; j < 200; ++j) s = add(s, mul(i, j)) % 1000003; return s; }",
     "function add(a, b) return a + b end function mul(a, b) return (a * b) % 1009 end "
     "function bench() local s = 0 for i = 0, 199 do"
     " for j = 0, 199 do s = add(s, mul(i, j)) % 1000003 end end return s end",
     "616619"},
    {"tree",
     "function make(d) { if (d == 0) return {l: null, r: null, v: 1};"
     " return {l: make(d - 1), r: make(d - 1), v: d}; }"
     "function walk(t) { if (t.l == null) return t.v; return t.v + walk(t.l) + walk(t.r); }"
     "function bench() { return walk(make(12)); }",
     "function make(d) { if (d == 0) return {l: null, r: null, v: 1};"
     " return {l: make(d - 1), r: make(d - 1), v: d}; }"
     "function walk(t) { if (t.l == null) return t.v; return t.v + walk(t.l) + walk(t.r); }"
     "function bench() { return walk(make(12)); }",
     "function make(d) if d == 0 then return {l = nil, r = nil, v = 1} end"
     " return {l = make(d - 1), r = make(d - 1), v = d} end "
     "function walk(t) if t.l == nil then return t.v end return t.v + walk(t.l) + walk(t.r) end "
     "function bench() return walk(make(12)) end",
     "12274"},
    {"loop_bound_variable",
     "function bench() { var s = 0; var n = 100000; for (var i = 0; i < n; ++i)"
     " s = (s + i * 3) % 1000003; return s; }",
     "function bench() { var s = 0; var n = 100000; for (var i = 0; i < n; ++i)"
     " s = (s + i * 3) % 1000003; return s; }",
     "function bench() local s = 0 local n = 100000 for i = 0, n - 1 do"
     " s = (s + i * 3) % 1000003 end return s end",
     "805003"},
    {"loop_one_more_operation",
     "function bench() { var s = 0; for (var i = 0; i < 100000; ++i)"
     " s = (s + i * 3 + 7) % 1000003; return s; }",
     "function bench() { var s = 0; for (var i = 0; i < 100000; ++i)"
     " s = (s + i * 3 + 7) % 1000003; return s; }",
     "function bench() local s = 0 for i = 0, 99999 do s = (s + i * 3 + 7) % 1000003 end"
     " return s end",
     "505000"},
    {"loop_if_body",
     "function bench() { var s = 0; for (var i = 0; i < 100000; ++i)"
     " { if (i % 3 == 0) s += i; else s -= 1; } return s; }",
     "function bench() { var s = 0; for (var i = 0; i < 100000; ++i)"
     " { if (i % 3 == 0) s += i; else s -= 1; } return s; }",
     "function bench() local s = 0 for i = 0, 99999 do"
     " if i % 3 == 0 then s = s + i else s = s - 1 end end return s end",
     "1666616667"},
    {"loop_two_statements",
     "function bench() { var s = 0; var t = 0; for (var i = 0; i < 100000; ++i)"
     " { s = (s + i) % 1000003; t = (t + s) % 1000003; } return s + t; }",
     "function bench() { var s = 0; var t = 0; for (var i = 0; i < 100000; ++i)"
     " { s = (s + i) % 1000003; t = (t + s) % 1000003; } return s + t; }",
     "function bench() local s = 0 local t = 0 for i = 0, 99999 do"
     " s = (s + i) % 1000003 t = (t + s) % 1000003 end return s + t end",
     "1586505"},
    {"loop_while",
     "function bench() { var s = 0; var i = 0;"
     " while (i < 100000) { s = (s + i * 3) % 1000003; i += 1; } return s; }",
     "function bench() { var s = 0; var i = 0;"
     " while (i < 100000) { s = (s + i * 3) % 1000003; i += 1; } return s; }",
     "function bench() local s = 0 local i = 0"
     " while i < 100000 do s = (s + i * 3) % 1000003 i = i + 1 end return s end",
     "805003"},
};

// Prints through the VM's own formatter, so the text compared is what the engine itself would show
// for the value.
std::string printed_quarl(qrl::VM& vm, qrl::value v) {
    qrl::string_stream out;
    static_cast<void>(vm.print_value(out, v)); // a string stream takes every character
    // The std::string is built from the UTF-8 temporary before that temporary is destroyed at the
    // end of the statement, so the caller owns an independent copy.
    return tool::to_utf8(out.to_ustring()).c_str();
}

// Each engine's side: defines the program in a fresh engine and makes the first call, whose
// printed result is checked; then calls bench() again for the warm runs.
class vantle_side {
public:
    // Script failures do not leave the constructor: an error_event while defining or first calling
    // the program becomes text in error_. A caller must look at error() before it uses call().
    explicit vantle_side(const program* p)
        : vm_(std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000)) {
        tool::ustring source = tool::from_utf8(p->quarl, int(std::strlen(p->quarl)));
        qrl::value function = qrl::nothing_value;
        try {
            // Evaluating the source in the global namespace is what defines bench, which the
            // lookup below then finds by name.
            vm_->eval_text(source.c_str(), uint32_t(source.length()), vm_->global_namespace(),
                           u"bench");
            if (!vm_->get_variable(qrl::symbol_value_from_cstr("bench"), &function)) {
                error_ = "the program defines no function bench";
                // The early returns leave bench_ null, so call() has nothing to run on such an
                // object.
                return;
            }
        } catch (const qrl::error_event&) {
            error_ = "the program does not compile";
            return;
        }
        // The function is pinned before the first call, because running script allocates and the
        // raw value in `function` is no root.
        bench_ = std::make_unique<qrl::pinned_value>(vm_.get(), function);
        try {
            std::string result = printed_quarl(*vm_, call());
            // A wrong answer is kept in the message: if fib gave 6764, error_ would read "result
            // 6764".
            if (result != p->expected) error_ = "result " + result;
        } catch (const qrl::error_event&) {
            error_ = "the first call throws";
        }
    }
    // Empty means that the program was defined and its first call printed the expected text.
    const std::string& error() const { return error_; }
    // Runs the pinned function with no arguments. It needs a successful definition, since it
    // dereferences bench_. The returned value is raw and unpinned, so it should be read before
    // more script runs.
    qrl::value call() {
        return vm_->call_function(vm_->current_namespace_scope(), bench_->get(), 0, nullptr);
    }
    std::string printed(qrl::value v) { return printed_quarl(*vm_, v); }

private:
    // Declared before bench_, because members are destroyed in reverse order: the pin has to be
    // released while its VM still exists.
    std::unique_ptr<qrl::VM> vm_;
    // Held through a pointer because the function is not known until the program has been
    // evaluated, after the members are initialized.
    std::unique_ptr<qrl::pinned_value> bench_;
    std::string error_;
};

class duktape_side {
public:
    // Like the other sides, it records a failure in error_ and returns normally, so the destructor
    // still runs and frees the heap.
    explicit duktape_side(const program* p) : ctx_(duk_create_heap_default()) {
        if (duk_peval_string(ctx_, p->javascript) != 0) {
            error_ = "the program does not compile";
            return;
        }
        // duk_peval_string leaves the program's own result on the stack; it goes before bench is
        // pushed, so the stack is empty again.
        duk_pop(ctx_);
        duk_get_global_string(ctx_, "bench");
        // The call replaces the function with one value, either the result or the error. An
        // error's text differs from the expected number, so it ends up in error_ by the comparison
        // below.
        duk_pcall(ctx_, 0);
        // Copied into a std::string before the pop, as Duktape's pointer is good only while the
        // value stays on the stack.
        std::string result = duk_safe_to_string(ctx_, -1);
        duk_pop(ctx_);
        if (result != p->expected) error_ = "result " + result;
    }
    ~duktape_side() { duk_destroy_heap(ctx_); }
    // The object owns its heap, and a copy would destroy the same heap a second time.
    duktape_side(const duktape_side&) = delete;
    duktape_side& operator=(const duktape_side&) = delete;
    const std::string& error() const { return error_; }
    // Takes a double because Duktape's numbers are doubles. Equality is exact here: the largest
    // expected value, 1666616667, is far below 2^53. An error object left by the call is not a
    // number and gives false. One value is pushed and one popped, so any number of calls leaves
    // the stack level.
    bool call_gives(double expected) {
        duk_get_global_string(ctx_, "bench");
        duk_pcall(ctx_, 0);
        bool right = duk_is_number(ctx_, -1) && duk_get_number(ctx_, -1) == expected;
        duk_pop(ctx_);
        return right;
    }

private:
    duk_context* ctx_;
    std::string error_;
};

class lua_side {
public:
    explicit lua_side(const program* p) : L_(luaL_newstate()) {
        // The programs need the standard libraries: table.sort in the array programs and
        // setmetatable in "method_calls".
        luaL_openlibs(L_);
        if (luaL_dostring(L_, p->lua) != 0) {
            error_ = "the program does not compile";
            return;
        }
        lua_getglobal(L_, "bench");
        // Asks for exactly one result; on an error the message takes that same slot, so the code
        // below finds one value in either case.
        lua_pcall(L_, 0, 1, 0);
        std::string result = luaL_tolstring(L_, -1, nullptr);
        // luaL_tolstring pushes its string above the value it converts, so two slots are in use.
        // Clearing the stack drops both, and the text has already been copied.
        lua_settop(L_, 0);
        if (result != p->expected) error_ = "result " + result;
    }
    ~lua_side() { lua_close(L_); }
    lua_side(const lua_side&) = delete;
    lua_side& operator=(const lua_side&) = delete;
    const std::string& error() const { return error_; }
    // lua_isinteger accepts the integer subtype alone, so a program whose arithmetic slipped into
    // floats fails even when the value is equal: 6765.0 is refused for 6765.
    bool call_gives(lua_Integer expected) {
        lua_getglobal(L_, "bench");
        lua_pcall(L_, 0, 1, 0);
        bool right = lua_isinteger(L_, -1) && lua_tointeger(L_, -1) == expected;
        lua_pop(L_, 1);
        return right;
    }

private:
    lua_State* L_;
    std::string error_;
};

// The engine is made and the program defined and called once before the loop, so only repeated
// calls are timed. Unlike run_peer it keeps the returned value, so that a wrong one can be printed
// in the message.
void run_vantle(benchmark::State& state, const program* p) {
    vantle_side side(p);
    if (!side.error().empty()) {
        state.SkipWithError(side.error().c_str());
        return;
    }
    // The number is parsed once here, leaving a plain integer comparison inside the timed loop.
    const int64_t expected = std::atoll(p->expected);
    for (auto _ : state) {
        qrl::value v = side.call();
        if (!qrl::is_integer(v) || qrl::integer_of(v) != expected) {
            state.SkipWithError(("result " + side.printed(v)).c_str());
            // Leaving the loop early is allowed once SkipWithError has been called.
            return;
        }
    }
}

// A peer's warm runs: its side answers whether a call gave the expected number.
template <class side, class number>
void run_peer(benchmark::State& state, const program* p) {
    // `side` must offer a constructor from a program pointer, error() and call_gives(number).
    side one(p);
    if (!one.error().empty()) {
        state.SkipWithError(one.error().c_str());
        return;
    }
    // "6765" becomes 6765.0 for Duktape and the integer 6765 for Lua, matching what each
    // call_gives compares.
    const number expected = number(std::atoll(p->expected));
    for (auto _ : state) {
        if (!one.call_gives(expected)) {
            state.SkipWithError("wrong result");
            break;
        }
    }
}

// Cold: every iteration makes a fresh engine, defines the program and makes the first call,
// whose result is checked, then drops the engine.
template <class side>
void run_cold(benchmark::State& state, const program* p) {
    // The side lives inside the loop body, so its destructor runs in every pass and the engine's
    // teardown is part of the measured time.
    for (auto _ : state) {
        side one(p);
        if (!one.error().empty()) {
            state.SkipWithError(one.error().c_str());
            return;
        }
    }
}

// The warm runs of one program on the three engines under the group's prefix.
void register_warm(const std::string& group, const program& p) {
    // Gives names such as "general/tree/", to which the engine is appended; a command-line filter
    // can then pick a group, a program or an engine.
    std::string name = group + "/" + p.name + "/";
    // The address of the row is stored and used when the benchmark runs, long after this function
    // returns, so `p` must refer to an array element and not to a temporary.
    benchmark::RegisterBenchmark((name + "vantle").c_str(), run_vantle, &p)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "duktape").c_str(), run_peer<duktape_side, double>, &p)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "lua").c_str(), run_peer<lua_side, lua_Integer>, &p)
        ->Unit(benchmark::kMicrosecond);
}

// Does its work in the constructor. The 7 rows of `programs` get three warm runs each, and the 11
// of `general_programs` three warm and three cold, which makes 21 + 66 = 87 benchmarks.
struct program_registration {
    program_registration() {
        for (const program& p : programs)
            register_warm("programs", p);
        for (const program& p : general_programs) {
            register_warm("general", p);
            std::string cold = std::string("cold/") + p.name + "/";
            benchmark::RegisterBenchmark((cold + "vantle").c_str(), run_cold<vantle_side>, &p)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((cold + "duktape").c_str(), run_cold<duktape_side>, &p)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((cold + "lua").c_str(), run_cold<lua_side>, &p)
                ->Unit(benchmark::kMicrosecond);
        }
    }
};
// Constructed during static initialization, so the benchmarks are registered before main runs
// them.
program_registration registration;

} // namespace
