// Arrays beside Duktape's and Lua's: one program that fills an array with n Integers by a
// formula, sorts it in the default order, sorts it again with a script comparator (descending)
// and sums the elements weighted by their position, run by the interpreter of each engine.
// JavaScript's default order compares texts, so its first sort takes a numeric comparator.
#include "core/tool_utf.h"
#include "script/stream.h"
#include "script/symbols.h"
#include "script/vm.h"

#include <benchmark/benchmark.h>
#include <duktape.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each source has one %d, the element count.
const char* const quarl_source =
    "function bench() { var a = [];"
    " for (var i = 0; i < %d; ++i) a.push((i * 7919) %% 10007);"
    " a.sort();"
    " a.sort(function(x, y) { return y - x; });"
    " var s = 0; for (var k = 0; k < a.length; ++k) s += a[k] * (k & 7);"
    " return s; }";

const char* const javascript_source =
    "function bench() { var a = [];"
    " for (var i = 0; i < %d; ++i) a.push((i * 7919) %% 10007);"
    " a.sort(function(x, y) { return x - y; });"
    " a.sort(function(x, y) { return y - x; });"
    " var s = 0; for (var k = 0; k < a.length; ++k) s += a[k] * (k & 7);"
    " return s; }";

const char* const lua_source =
    "function bench() local a = {}"
    " for i = 0, %d - 1 do a[#a + 1] = (i * 7919) %% 10007 end"
    " table.sort(a)"
    " table.sort(a, function(x, y) return x > y end)"
    " local s = 0 for i = 1, #a do s = s + a[i] * ((i - 1) & 7) end"
    " return s end";

std::string with_count(const char* source, int n) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, source, n);
    return buffer;
}

// What every engine must answer for n elements.
std::string expected_sum(int n) {
    std::vector<int64_t> a;
    for (int64_t i = 0; i < n; ++i)
        a.push_back((i * 7919) % 10007);
    std::sort(a.begin(), a.end(), std::greater<int64_t>());
    int64_t s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * int64_t(i & 7);
    return std::to_string(s);
}

std::string printed_quarl(qrl::VM& vm, qrl::value v) {
    qrl::string_stream out;
    vm.print_value(out, v);
    return tool::to_utf8(out.to_ustring()).c_str();
}

void fill_and_sort_vantle(benchmark::State& state) {
    int n = int(state.range(0));
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    std::string text = with_count(quarl_source, n);
    tool::ustring source = tool::from_utf8(text.c_str(), int(text.size()));
    qrl::value function = qrl::nothing_value;
    try {
        vm->eval_text(source.c_str(), uint32_t(source.length()), vm->global_namespace(), u"bench");
        vm->get_variable(qrl::symbol_value_from_cstr("bench"), &function);
    } catch (const qrl::error_event&) {
        state.SkipWithError("the program does not compile");
        return;
    }
    qrl::pinned_value bench(vm.get(), function);
    qrl::namespace_scope& scope = vm->current_namespace_scope();
    std::string result = printed_quarl(*vm, vm->call_function(scope, bench.get(), 0, nullptr));
    if (result != expected_sum(n)) {
        state.SkipWithError(("result " + result).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(vm->call_function(scope, bench.get(), 0, nullptr));
    state.SetItemsProcessed(state.iterations() * n);
}

void fill_and_sort_duktape(benchmark::State& state) {
    int n = int(state.range(0));
    duk_context* ctx = duk_create_heap_default();
    if (duk_peval_string(ctx, with_count(javascript_source, n).c_str()) != 0) {
        state.SkipWithError("the program does not compile");
        duk_destroy_heap(ctx);
        return;
    }
    duk_pop(ctx);
    duk_get_global_string(ctx, "bench");
    duk_pcall(ctx, 0);
    std::string result = duk_safe_to_string(ctx, -1);
    duk_pop(ctx);
    if (result != expected_sum(n)) {
        state.SkipWithError(("result " + result).c_str());
        duk_destroy_heap(ctx);
        return;
    }
    for (auto _ : state) {
        duk_get_global_string(ctx, "bench");
        duk_pcall(ctx, 0);
        duk_pop(ctx);
    }
    state.SetItemsProcessed(state.iterations() * n);
    duk_destroy_heap(ctx);
}

void fill_and_sort_lua(benchmark::State& state) {
    int n = int(state.range(0));
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, with_count(lua_source, n).c_str()) != 0) {
        state.SkipWithError("the program does not compile");
        lua_close(L);
        return;
    }
    lua_getglobal(L, "bench");
    lua_pcall(L, 0, 1, 0);
    std::string result = luaL_tolstring(L, -1, nullptr);
    lua_settop(L, 0);
    if (result != expected_sum(n)) {
        state.SkipWithError(("result " + result).c_str());
        lua_close(L);
        return;
    }
    for (auto _ : state) {
        lua_getglobal(L, "bench");
        lua_pcall(L, 0, 1, 0);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * n);
    lua_close(L);
}

BENCHMARK(fill_and_sort_vantle)
    ->Name("fill_and_sort/vantle")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(fill_and_sort_duktape)
    ->Name("fill_and_sort/duktape")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(fill_and_sort_lua)
    ->Name("fill_and_sort/lua")
    ->Arg(100)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
