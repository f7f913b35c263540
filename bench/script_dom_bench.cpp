// What the element binding adds per call: member calls on a 1,000-item list in a windowless
// instance (reading `text`, walking `first`/`next`, `$$(li)`, `box(#width)`, appending a
// template) from Quarl, beside Lua 5.4 and Duktape scripts calling C functions that make the
// same engine calls on the same document. Each run makes 1,000 calls (one `$$` finds 1,000);
// each side checks what its last run answered.
#include "core/tool_startup.h"
#include "core/tool_utf.h"
#include "dom/html_blocks.h"
#include "dom/html_document.h"
#include "dom/html_select.h"
#include "dom/html_tags.h"
#include "platform/kernel32/kernel32_module.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"
#include "view/xview.h"

#include "api/api_handles.h"
#include "support/windowless_page.h"
#include "vantle_dom.h"
#include "vantle_pellik.h"

#include <benchmark/benchmark.h>
#include <duktape.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <string>

namespace {

// The appends functions in the three script texts spell out 1000 themselves, so a change here must
// be made there too, or the expected count of that workload no longer matches.
constexpr int item_count = 1000;

// The document: a list of 1,000 items and an empty list that appends go to.
std::string list_markup() {
    // Item texts run from "item 0" to "item 999"; expected_text_length builds the same strings, so
    // the two must change together.
    std::string text = "<html><body><ul id=\"list\">";
    for (int i = 0; i < item_count; ++i)
        text += "<li>item " + std::to_string(i) + "</li>";
    // `list`, `target` and `items` are set once when the script runs, and the workloads reuse
    // them. That holds because no workload changes the first list. appends empties its target
    // first, so every run ends with 1000 children and not with more each time.
    text += "</ul><ul id=\"target\"></ul><script type=\"text/quarl\">"
            "var list = self[#list], target = self[#target];"
            "function readText() { var n = 0; for (var e = list.first; e; e = e.next) "
            "n += e.text.length; return n; }"
            "function walk() { var n = 0; for (var e = list.first; e; e = e.next) ++n; return n; }"
            "function selectAll() { return list.$$(li).length; }"
            "var items = list.$$(li);"
            "function boxes() { var n = 0; for (var i = 0; i < items.length; ++i) "
            "n += items[i].box(#width) > 0 ? 1 : 0; return n; }"
            "function appends() { target.clear(); for (var i = 0; i < 1000; ++i) "
            "target.append({li, \"x\"}); return target.length; }"
            "</script></body></html>";
    return text;
}

// One windowless instance with the list loaded, laid out and its scripts run.
struct instance_fixture {
    // Each step depends on the one before, and a failure leaves the later pointers null. The
    // layout is done here so that the first timed run does not pay for it.
    instance_fixture() {
        view = bench_support::open_windowless_page(instance, list_markup(),
                                                   u"file:///bench/list.htm", 800, 600);
        document = view ? view->doc.ptr() : nullptr;
        list = document ? document->find_by_id(u"list", true) : nullptr;
        target = document ? document->find_by_id(u"target", true) : nullptr;
        if (view) view->ensure_layout();
    }
    HPELLIK instance = nullptr;
    qrl::xview* view = nullptr;
    html::document* document = nullptr;
    // Plain pointers into the document, which the Lua and Duktape scripts receive as they are.
    // They are valid as long as the instance keeps the document loaded.
    html::block* list = nullptr;
    html::block* target = nullptr;
};

// Made on first use and kept to the end of the process: the engine's own teardown at exit
// would otherwise run after the instance's destruction needs it.
instance_fixture& fixture() {
    // One fixture serves all the benchmarks, so they share a document, and the children that
    // appends leaves in `target` are still there when the next benchmark starts.
    static instance_fixture* f = new instance_fixture;
    return *f;
}

// The expected answers of the five workloads.
int expected_text_length() {
    // Each text is five characters plus the digits: 1000 * 5 + (10 * 1 + 90 * 2 + 900 * 3) = 5000
    // + 2890 = 7890.
    int n = 0;
    for (int i = 0; i < item_count; ++i)
        n += int(("item " + std::to_string(i)).size());
    return n;
}

struct workload {
    // Serves both as part of the benchmark's name and as the function looked up in each engine, so
    // all three scripts must define it.
    const char* name;
    int expected;
};

// The 0 for readText is not its answer: expected_of replaces it for index 0, so that row has to
// stay first.
const workload workloads[] = {
    {"readText", 0},       {"walk", item_count},    {"selectAll", item_count},
    {"boxes", item_count}, {"appends", item_count},
};

int expected_of(int index) {
    return index == 0 ? expected_text_length() : workloads[index].expected;
}

// The function is looked up and pinned once before the loop, so the timing covers calling it and
// what it does, not finding it by name.
void quarl_calls(benchmark::State& state, int index) {
    instance_fixture& f = fixture();
    if (!f.view || !f.view->vm) {
        state.SkipWithError("no scripted view");
        return;
    }
    qrl::VM& vm = *f.view->vm;
    qrl::value ns = f.document->script_namespace().get();
    qrl::pinned_value function(&vm, vm.lookup_path_from(workloads[index].name, ns));
    // Starts as a value that is not an integer, so it cannot pass the check below unless a call
    // has replaced it.
    qrl::value answer = qrl::undefined_value;
    for (auto _ : state) {
        // The call runs with the document's namespace in force, where the script's globals were
        // defined; the scope ends with each pass.
        qrl::namespace_scope scope(vm, f.document->script_namespace().get());
        answer = vm.call_with_array(nullptr, qrl::null_value, function.get(), 0);
    }
    if (!qrl::is_integer(answer) || qrl::integer_of(answer) != expected_of(index))
        state.SkipWithError("the script answered a wrong count");
    // Counts elements and not script calls: each run deals with 1,000 of them, also for selectAll,
    // which finds them in one call.
    state.SetItemsProcessed(state.iterations() * item_count);
}

// The engine calls that the peers' C functions make.
html::block* next_of(html::block* e) {
    html::block* p = e->parent;
    return p && e->index + 1 < p->child_count() ? p->child_at(e->index + 1) : nullptr;
}
int text_length(html::block* e) {
    tool::ustring text;
    e->get_text(text);
    return text.length();
}
// The handles in `found` are released on return; the count alone leaves the function.
int select_count(html::block* root) {
    tool::array<tool::handle<html::block>> found;
    html::select_all(found, root, html::wchars(u"li", 2));
    return found.size();
}
// Layout is brought up to date before the box is read, since appending and clearing change the
// same document.
int box_width(html::block* e) {
    fixture().view->ensure_layout();
    return e->content_box(fixture().view).width();
}
// The text goes into the item before the item goes into the parent, so the document gets one
// finished subtree per call. Inserting at child_count() puts it last.
void append_item(html::block* parent) {
    tool::handle<html::block> item(html::create_element(html::tag_li));
    tool::handle<html::block> text(html::create_element(html::tag_text));
    (void)text->append_text(html::wchars(u"x", 1));
    (void)item->append_child(text.ptr());
    (void)html::block::insert_child(parent, parent->child_count(), item.ptr());
}
void clear_items(html::block* parent) {
    parent->remove_all_children(fixture().view);
}

// Elements travel as bare pointers that Lua neither owns nor collects. The cast relies on the
// scripts passing back only what the globals or lua_push_element gave them.
html::block* lua_element(lua_State* L, int at) {
    return static_cast<html::block*>(lua_touserdata(L, at));
}
// Null has to become nil, because `while e do` stops at nil, whereas a light userdata holding a
// null pointer counts as true in Lua. The returned 1 is the number of results for the calling C
// function.
int lua_push_element(lua_State* L, html::block* e) {
    if (e)
        lua_pushlightuserdata(L, e);
    else
        lua_pushnil(L);
    return 1;
}

// The chunk walks the list while it loads, to fill `items`, so the C functions and both globals
// must be in place before it runs.
const char lua_program[] =
    "function readText() local n = 0 local e = first(list) while e do n = n + text(e) "
    "e = next(e) end return n end "
    "function walk() local n = 0 local e = first(list) while e do n = n + 1 e = next(e) end "
    "return n end "
    "function selectAll() return selectCount(list) end "
    "items = {} do local e = first(list) while e do items[#items + 1] = e e = next(e) end end "
    "function boxes() local n = 0 for i = 1, #items do if boxWidth(items[i]) > 0 then "
    "n = n + 1 end end return n end "
    "function appends() clear(target) for i = 1, 1000 do append(target) end "
    "return length(target) end";

void lua_calls(benchmark::State& state, int index) {
    instance_fixture& f = fixture();
    lua_State* L = luaL_newstate();
    // Comes before the registrations because the base library has a `next` of its own; opened
    // later, it would replace the one defined below.
    luaL_openlibs(L);
    lua_register(L, "first", [](lua_State* s) {
        html::block* e = lua_element(s, 1);
        return lua_push_element(s, e->child_count() ? e->child_at(0) : nullptr);
    });
    lua_register(L, "next",
                 [](lua_State* s) { return lua_push_element(s, next_of(lua_element(s, 1))); });
    lua_register(L, "text", [](lua_State* s) {
        lua_pushinteger(s, text_length(lua_element(s, 1)));
        return 1;
    });
    lua_register(L, "selectCount", [](lua_State* s) {
        lua_pushinteger(s, select_count(lua_element(s, 1)));
        return 1;
    });
    lua_register(L, "boxWidth", [](lua_State* s) {
        lua_pushinteger(s, box_width(lua_element(s, 1)));
        return 1;
    });
    lua_register(L, "append", [](lua_State* s) {
        append_item(lua_element(s, 1));
        return 0;
    });
    lua_register(L, "clear", [](lua_State* s) {
        clear_items(lua_element(s, 1));
        return 0;
    });
    lua_register(L, "length", [](lua_State* s) {
        lua_pushinteger(s, lua_element(s, 1)->child_count());
        return 1;
    });
    lua_pushlightuserdata(L, f.list);
    lua_setglobal(L, "list");
    lua_pushlightuserdata(L, f.target);
    lua_setglobal(L, "target");
    if (luaL_dostring(L, lua_program) != 0) {
        // The message belongs to the Lua state, so it is reported before the state is closed.
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    // No workload expects -1, so it cannot be taken for a count.
    lua_Integer answer = -1;
    for (auto _ : state) {
        lua_getglobal(L, workloads[index].name);
        lua_call(L, 0, 1);
        answer = lua_tointeger(L, -1);
        // Removes the result so that the stack does not grow with the number of iterations.
        lua_pop(L, 1);
    }
    if (answer != expected_of(index)) state.SkipWithError("the Lua script answered a wrong count");
    state.SetItemsProcessed(state.iterations() * item_count);
    lua_close(L);
}

html::block* duk_element(duk_context* ctx, int at) {
    return static_cast<html::block*>(duk_get_pointer(ctx, at));
}
// Null becomes JavaScript's null, which is false in the `for` conditions and ends the walk.
duk_ret_t duk_push_element(duk_context* ctx, html::block* e) {
    if (e)
        duk_push_pointer(ctx, e);
    else
        duk_push_null(ctx);
    return 1;
}

// As in the Lua chunk, `items` is collected at load time, so boxes times the width reads without
// the walk.
const char duk_program[] =
    "function readText() { var n = 0; for (var e = first(list); e; e = next(e)) n += text(e); "
    "return n; }"
    "function walk() { var n = 0; for (var e = first(list); e; e = next(e)) ++n; return n; }"
    "function selectAll() { return selectCount(list); }"
    "var items = []; for (var e = first(list); e; e = next(e)) items.push(e);"
    "function boxes() { var n = 0; for (var i = 0; i < items.length; ++i) "
    "if (boxWidth(items[i]) > 0) ++n; return n; }"
    "function appends() { clear(target); for (var i = 0; i < 1000; ++i) append(target); "
    "return length(target); }";

void duktape_calls(benchmark::State& state, int index) {
    instance_fixture& f = fixture();
    duk_context* ctx = duk_create_heap_default();
    // Pairs a script name with its C function. A function returns 1 when the value on top of the
    // stack is its result and 0 when it has none, as append and clear do.
    struct native {
        const char* name;
        duk_c_function function;
    };
    const native natives[] = {
        {"first",
         [](duk_context* c) -> duk_ret_t {
             html::block* e = duk_element(c, 0);
             return duk_push_element(c, e->child_count() ? e->child_at(0) : nullptr);
         }},
        {"next",
         [](duk_context* c) -> duk_ret_t {
             return duk_push_element(c, next_of(duk_element(c, 0)));
         }},
        {"text",
         [](duk_context* c) -> duk_ret_t {
             duk_push_int(c, text_length(duk_element(c, 0)));
             return 1;
         }},
        {"selectCount",
         [](duk_context* c) -> duk_ret_t {
             duk_push_int(c, select_count(duk_element(c, 0)));
             return 1;
         }},
        {"boxWidth",
         [](duk_context* c) -> duk_ret_t {
             duk_push_int(c, box_width(duk_element(c, 0)));
             return 1;
         }},
        {"append",
         [](duk_context* c) -> duk_ret_t {
             append_item(duk_element(c, 0));
             return 0;
         }},
        {"clear",
         [](duk_context* c) -> duk_ret_t {
             clear_items(duk_element(c, 0));
             return 0;
         }},
        {"length",
         [](duk_context* c) -> duk_ret_t {
             duk_push_int(c, duk_element(c, 0)->child_count());
             return 1;
         }},
    };
    for (const native& n : natives) {
        // The 1 fixes the argument count, so inside each function index 0 is the element and a
        // pushed result lies above it.
        duk_push_c_function(ctx, n.function, 1);
        duk_put_global_string(ctx, n.name);
    }
    duk_push_pointer(ctx, f.list);
    duk_put_global_string(ctx, "list");
    duk_push_pointer(ctx, f.target);
    duk_put_global_string(ctx, "target");
    if (duk_peval_string(ctx, duk_program) != 0) {
        // The error text lives in the heap, so it is handed over before the heap is destroyed.
        state.SkipWithError(duk_safe_to_string(ctx, -1));
        duk_destroy_heap(ctx);
        return;
    }
    duk_pop(ctx);
    int answer = -1;
    for (auto _ : state) {
        duk_get_global_string(ctx, workloads[index].name);
        duk_pcall(ctx, 0);
        // duk_get_int gives 0 for a value that is not a number, such as an error object, and no
        // workload expects 0.
        answer = duk_get_int(ctx, -1);
        duk_pop(ctx);
    }
    if (answer != expected_of(index))
        state.SkipWithError("the Duktape script answered a wrong count");
    state.SetItemsProcessed(state.iterations() * item_count);
    duk_destroy_heap(ctx);
}

void register_all() {
    // Registers 5 * 3 = 15 benchmarks, with names such as "member_calls/walk/lua".
    for (int i = 0; i < int(sizeof(workloads) / sizeof(workloads[0])); ++i) {
        std::string name = std::string("member_calls/") + workloads[i].name;
        // The index is captured by value, because the lambdas run after this loop has ended.
        benchmark::RegisterBenchmark((name + "/vantle").c_str(),
                                     [i](benchmark::State& s) { quarl_calls(s, i); });
        benchmark::RegisterBenchmark((name + "/lua").c_str(),
                                     [i](benchmark::State& s) { lua_calls(s, i); });
        benchmark::RegisterBenchmark((name + "/duktape").c_str(),
                                     [i](benchmark::State& s) { duktape_calls(s, i); });
    }
}

// The comma expression calls register_all during static initialization, before main, and the
// variable exists to make that call happen.
const bool registered = (register_all(), true);

} // namespace
