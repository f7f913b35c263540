// The script heap beside Lua 5.4's: allocating short-lived two-slot arrays (tables in Lua) and a
// full collection with 100,000 live two-slot arrays held by one array.
#include "script/vm.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <memory>

namespace {

void alloc_vantle_arrays(benchmark::State& state) {
    auto vm = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    for (auto _ : state)
        benchmark::DoNotOptimize(vm->new_array(2));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(alloc_vantle_arrays)->Name("alloc_short_lived/vantle");

void alloc_lua_arrays(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    for (auto _ : state) {
        lua_createtable(L, 2, 0);
        lua_pop(L, 1);
    }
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
    state.SetItemsProcessed(state.iterations() * live_objects);
    lua_close(L);
}
BENCHMARK(collect_lua_live)->Name("collect_live/lua")->Unit(benchmark::kMicrosecond);

} // namespace
