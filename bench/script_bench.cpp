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

void alloc_vantle_arrays(benchmark::State& state) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::value last = qrl::nothing_value;
    for (auto _ : state) {
        last = vm->new_array(2);
        benchmark::DoNotOptimize(last);
    }
    if (!qrl::is_array(last) || vm->array_length(last) != 2)
        state.SkipWithError("the last array is not a two-slot array");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(alloc_vantle_arrays)->Name("alloc_short_lived/vantle");

void alloc_lua_arrays(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    for (auto _ : state) {
        lua_createtable(L, 2, 0);
        lua_pop(L, 1);
    }
    if (lua_gettop(L) != 0) state.SkipWithError("the stack was left unbalanced");
    state.SetItemsProcessed(state.iterations());
    lua_close(L);
}
BENCHMARK(alloc_lua_arrays)->Name("alloc_short_lived/lua");

constexpr int live_objects = 100000;

void collect_vantle_live(benchmark::State& state) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::pinned_value holder(vm.get(), vm->new_array(live_objects));
    for (int i = 0; i < live_objects; ++i) {
        qrl::value element = vm->new_array(2);
        vm->array_set(holder.get(), i, element);
    }
    for (auto _ : state)
        vm->collect_garbage();
    // Every array survives the collections where it was put.
    for (int i = 0; i < live_objects; ++i) {
        qrl::value element = vm->array_get(holder.get(), i);
        if (!qrl::is_array(element) || vm->array_length(element) != 2) {
            state.SkipWithError(("array " + std::to_string(i) + " was lost").c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * live_objects);
}
BENCHMARK(collect_vantle_live)->Name("collect_live/vantle")->Unit(benchmark::kMicrosecond);

void collect_lua_live(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    lua_createtable(L, live_objects, 0);
    for (int i = 1; i <= live_objects; ++i) {
        lua_createtable(L, 2, 0);
        lua_rawseti(L, -2, i);
    }
    for (auto _ : state)
        lua_gc(L, LUA_GCCOLLECT, 0);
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

struct program {
    const char* name;
    const char* quarl;
    const char* javascript;
    const char* lua;
    const char* expected; // the printed result of one call
};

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

std::string printed_quarl(qrl::VM& vm, qrl::value v) {
    qrl::string_stream out;
    static_cast<void>(vm.print_value(out, v)); // a string stream takes every character
    return tool::to_utf8(out.to_ustring()).c_str();
}

void run_vantle(benchmark::State& state, const program* p) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    tool::ustring source = tool::from_utf8(p->quarl, int(std::strlen(p->quarl)));
    qrl::value function = qrl::nothing_value;
    try {
        vm->eval_text(source.c_str(), uint32_t(source.length()), vm->global_namespace(), u"bench");
        if (!vm->get_variable(qrl::symbol_value_from_cstr("bench"), &function)) {
            state.SkipWithError("the program defines no function bench");
            return;
        }
    } catch (const qrl::error_event&) {
        state.SkipWithError("the program does not compile");
        return;
    }
    qrl::pinned_value bench(vm.get(), function);
    qrl::namespace_scope& scope = vm->current_namespace_scope();
    std::string result = printed_quarl(*vm, vm->call_function(scope, bench.get(), 0, nullptr));
    if (result != p->expected) {
        state.SkipWithError(("result " + result).c_str());
        return;
    }
    const int64_t expected = std::atoll(p->expected);
    for (auto _ : state) {
        qrl::value v = vm->call_function(scope, bench.get(), 0, nullptr);
        if (!qrl::is_integer(v) || qrl::integer_of(v) != expected) {
            state.SkipWithError(("result " + printed_quarl(*vm, v)).c_str());
            return;
        }
    }
}

void run_duktape(benchmark::State& state, const program* p) {
    duk_context* ctx = duk_create_heap_default();
    if (duk_peval_string(ctx, p->javascript) != 0) {
        state.SkipWithError("the program does not compile");
        duk_destroy_heap(ctx);
        return;
    }
    duk_pop(ctx);
    duk_get_global_string(ctx, "bench");
    duk_pcall(ctx, 0);
    std::string result = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    if (result != p->expected) {
        state.SkipWithError(("result " + result).c_str());
        duk_destroy_heap(ctx);
        return;
    }
    const double expected = std::atof(p->expected);
    for (auto _ : state) {
        duk_get_global_string(ctx, "bench");
        duk_pcall(ctx, 0);
        bool right = duk_is_number(ctx, -1) && duk_get_number(ctx, -1) == expected;
        duk_pop(ctx);
        if (!right) {
            state.SkipWithError("wrong result");
            break;
        }
    }
    duk_destroy_heap(ctx);
}

void run_lua(benchmark::State& state, const program* p) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, p->lua) != 0) {
        state.SkipWithError("the program does not compile");
        lua_close(L);
        return;
    }
    lua_getglobal(L, "bench");
    lua_pcall(L, 0, 1, 0);
    std::string result = luaL_tolstring(L, -1, nullptr);
    lua_settop(L, 0);
    if (result != p->expected) {
        state.SkipWithError(("result " + result).c_str());
        lua_close(L);
        return;
    }
    const lua_Integer expected = std::atoll(p->expected);
    for (auto _ : state) {
        lua_getglobal(L, "bench");
        lua_pcall(L, 0, 1, 0);
        bool right = lua_isinteger(L, -1) && lua_tointeger(L, -1) == expected;
        lua_pop(L, 1);
        if (!right) {
            state.SkipWithError("wrong result");
            break;
        }
    }
    lua_close(L);
}

struct program_registration {
    program_registration() {
        for (const program& p : programs) {
            std::string name = std::string("programs/") + p.name + "/";
            benchmark::RegisterBenchmark((name + "vantle").c_str(), run_vantle, &p)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "duktape").c_str(), run_duktape, &p)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "lua").c_str(), run_lua, &p)
                ->Unit(benchmark::kMicrosecond);
        }
    }
} registration;

} // namespace
