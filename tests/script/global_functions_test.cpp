// The global functions every VM declares: argument checks, hash and symbol, the generator behind
// rand with its clock seed, the number conversions, missed, dumpScopes, crackUrl and membersOf.
#include "script/classes/global_functions.h"

#include "platform/host/host_clock.h"
#include "script/vm/handlers.h"
#include "script/vm/members.h"

#include "script_test_support.h"

#include <climits>
#include <set>
#include <thread>

namespace {

using namespace script_test;

// Each test gets a VM of its own, but the generator state and the platform clock are set through
// free functions that take no VM, so a test that changes them puts them back before it ends.
class GlobalFunctions : public ::testing::Test {
protected:
    // Declared before `vm`, which binds to the object it owns; members are initialised in
    // declaration order.
    std::unique_ptr<VM> machine = make_vm();
    VM& vm = *machine;

    value global(const char* name) { return get(vm, vm.global_namespace(), sym(name)); }

    // Calls with null as `this`. Leaving out `args` makes a call with no arguments, which is not
    // the same as passing null or undefined.
    value call_global(const char* name, std::initializer_list<value> args = {}) {
        return call(vm, global(name), null_value, args);
    }

    value member(value object, const char* name) { return get(vm, object, sym(name)); }

    // The text the function writes on the error stream.
    std::string error_output(const char* name) {
        string_stream out;
        // `out` is a local, so the VM's own stream has to be put back before this function
        // returns.
        stream* previous = vm.std_error;
        vm.std_error = &out;
        call_global(name);
        vm.std_error = previous;
        return tool::to_utf8(out.to_ustring()).c_str();
    }
};

TEST_F(GlobalFunctions, AreNativeFunctionsOfTheGlobalNamespace) {
    for (const char* name : {"hash", "symbol", "rand", "gc", "toInteger", "toFloat", "dumpScopes",
                             "missed", "crackUrl", "membersOf"})
        EXPECT_TRUE(is_native_method(global(name))) << name;
}

TEST_F(GlobalFunctions, ArgumentChecks) {
    struct row {
        const char* name;
        std::vector<value> args;
        int error;
    };
    const value i = make_integer(1);
    // The codes follow one pattern: 4 for too few arguments, 3 for too many, 5 for a right count
    // with a value of the wrong type. `hash` has no row with one integer because that call is
    // valid, and the conversions have none with two arguments because the second is their default.
    const std::vector<row> rows = {
        {"hash", {}, 4},      {"hash", {i, i}, 3},
        {"symbol", {}, 4},    {"symbol", {i, i}, 3},
        {"symbol", {i}, 5},   {"rand", {}, 4},
        {"rand", {i, i}, 3},  {"rand", {make_float(6.0)}, 5},
        {"missed", {}, 4},    {"missed", {i, i}, 3},
        {"membersOf", {}, 4}, {"membersOf", {i}, 5},
        {"toInteger", {}, 4}, {"toFloat", {}, 4},
        {"crackUrl", {}, 4},  {"crackUrl", {i}, 5},
    };
    for (const row& r : rows) {
        int code = error_code_of([&] {
            // The argument count is known only at run time here, so the call passes a pointer and
            // a length instead of the initializer list that `call_global` takes.
            vm.call_with_array(r.args.data(), null_value, global(r.name), int(r.args.size()));
        });
        EXPECT_EQ(code, r.error) << r.name << " with " << r.args.size() << " arguments";
    }
    // Raised once more so that the message read below belongs to `hash`; the last error of the
    // table came from `crackUrl`.
    error_code_of([&] { call_global("hash"); });
    EXPECT_NE(error_message(vm).find("Wrong number of arguments - "), std::string::npos);
    EXPECT_NE(error_message(vm).find("hash"), std::string::npos) << error_message(vm);
}

TEST_F(GlobalFunctions, HashAndSymbol) {
    pinned_value a(&vm, vm.new_string_from_cstr("abc"));
    // The same text from a second call, so that equal hashes have to come from the text. Both are
    // pinned to outlive any collection during the calls below.
    pinned_value b(&vm, vm.new_string_from_cstr("abc"));
    value hash_a = call_global("hash", {a.get()});
    ASSERT_TRUE(is_integer(hash_a));
    // Strings hash by their text, through their type's handler.
    EXPECT_EQ(hash_a, call_global("hash", {b.get()}));
    // A script integer is signed and the hash is not, so the cast recovers the same 32 bits: a
    // hash of 0xFFFFFFFF would arrive as -1.
    EXPECT_EQ(uint32_t(integer_of(hash_a)), string_hash(a.get()));
    EXPECT_EQ(call_global("hash", {make_integer(7)}),
              make_integer(int32_t(integer_hash(make_integer(7)))));

    EXPECT_EQ(call_global("symbol", {a.get()}), sym("abc"));
    // A Symbol argument comes back as itself, where a String gives the symbol of its text.
    EXPECT_EQ(call_global("symbol", {sym("xyz")}), sym("xyz"));
}

TEST_F(GlobalFunctions, RandFollowsItsRecurrence) {
    set_random_state(1);
    // A bound of 0 returns the whole state. Each state is the last one times 16807, modulo
    // 2147483647: 16807 * 16807 = 282475249, and 282475249 * 16807 = 4747561509943, which leaves
    // 1622650073.
    const int32_t from_one[] = {16807, 282475249, 1622650073, 984943658, 1144108930};
    for (int32_t expected : from_one)
        EXPECT_EQ(call_global("rand", {make_integer(0)}), make_integer(expected));

    set_random_state(42);
    std::set<int32_t> dice;
    for (int i = 0; i < 2000; ++i) {
        value n = call_global("rand", {make_integer(0)});
        ASSERT_TRUE(is_integer(n));
        // The modulus is 2147483647, so states run from 1 to one below it. State 0 would repeat
        // for ever, since 0 times the multiplier is 0.
        ASSERT_GE(integer_of(n), 1);
        ASSERT_LE(integer_of(n), 2147483646);
        value d = call_global("rand", {make_integer(6)});
        ASSERT_GE(integer_of(d), 0);
        ASSERT_LE(integer_of(d), 5);
        dice.insert(integer_of(d));
        // A negative bound still gives the positive remainder of the state.
        value e = call_global("rand", {make_integer(-6)});
        // The remainder takes the sign of the dividend, and the state is positive: 16807 % -6 is
        // 1, just as 16807 % 6 is.
        ASSERT_GE(integer_of(e), 0);
        ASSERT_LE(integer_of(e), 5);
    }
    // The range checks alone would pass for a generator stuck on one number; this asks that all of
    // 0 to 5 turned up.
    EXPECT_EQ(dice.size(), 6u);
    // State 0 means unseeded: the next `rand` takes its seed from the clock, so the fixed seed
    // does not carry over into later tests.
    set_random_state(0);
}

TEST_F(GlobalFunctions, RandSeedsFromThePlatformClockInSeconds) {
    // The manual clock counts from 1601 at 10000000 ticks a second; this offset is 11644473600
    // seconds.
    const int64_t ticks_1601_to_1970 = 116444736000000000LL;
    // 1700000000 s after 1970, and half a second more, which the seed drops.
    host_clock_use_manual(ticks_1601_to_1970 + 1700000000LL * 10000000 + 5000000, 0);
    set_random_state(0);
    // The seed is 1700000000, and the first number is already one step past it: 1700000000 * 16807
    // modulo 2147483647 is 1777560312.
    EXPECT_EQ(call_global("rand", {make_integer(0)}), make_integer(1777560312));
    // The clock has not moved, so a generator that seeded itself on each call would repeat the
    // first number here.
    EXPECT_EQ(call_global("rand", {make_integer(0)}), make_integer(1811150367));
    // At the clock's second 0 the seed is 1.
    host_clock_use_manual(ticks_1601_to_1970, 0);
    // Without this the generator would go on from 1811150367 and never look at the new clock time.
    set_random_state(0);
    EXPECT_EQ(call_global("rand", {make_integer(0)}), make_integer(16807));
    host_clock_use_real();
    set_random_state(0);
}

// VMs on several threads share the generator: every call takes a step of its own, so no two
// calls receive the same number.
TEST(GlobalFunctionsThreads, RandStepsAreNotLostBetweenThreads) {
    // Seeded before any thread starts, so the threads all step one known sequence and none of them
    // reads the clock.
    set_random_state(1);
    constexpr int thread_count = 4;
    constexpr int calls = 5000;
    // Sized up front, so the outer vector never reallocates while threads run; each thread appends
    // only to the element at its own `t`, which it captures by value.
    std::vector<std::vector<int32_t>> drawn(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&drawn, t] {
            std::unique_ptr<VM> machine = make_vm();
            value rand = get(*machine, machine->global_namespace(), sym("rand"));
            // A bound of 0 gives the full state; with a small bound, repeated numbers would prove
            // nothing.
            value zero = make_integer(0);
            for (int i = 0; i < calls; ++i)
                drawn[t].push_back(
                    integer_of(machine->call_with_array(&zero, null_value, rand, 1)));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32_t> distinct;
    for (const std::vector<int32_t>& numbers : drawn)
        distinct.insert(numbers.begin(), numbers.end());
    // 4 * 5000 = 20000 numbers. Two threads stepping from the same state would draw the same
    // number and leave the set smaller.
    EXPECT_EQ(distinct.size(), size_t(thread_count * calls));
    set_random_state(0);
}

TEST_F(GlobalFunctions, ToIntegerAndToFloat) {
    struct row {
        const char* text; // a String argument when set, else the value
        value v;
        value default_value; // nothing: no second argument
        value expected;
    };
    const value none = nothing_value;
    // A default is used only when nothing converts: text without leading digits, or a Symbol.
    // False, null and undefined convert to 0 even when a default is given. Prefixes choose the
    // base, so "017" is 1 * 8 + 7 = 15, and text too large for 32 bits stops at INT32_MAX.
    const std::vector<row> integers = {
        {"12abc", {}, none, make_integer(12)},
        {"abc", {}, make_integer(-1), make_integer(-1)},
        {"abc", {}, none, make_integer(0)},
        {"", {}, make_integer(9), make_integer(9)},
        {"  -42", {}, none, make_integer(-42)},
        {"0x1F", {}, none, make_integer(31)},
        {"017", {}, none, make_integer(15)},
        {"99999999999", {}, none, make_integer(INT32_MAX)},
        {nullptr, make_float(2.9), none, make_integer(2)},
        {nullptr, make_float(-2.9), none, make_integer(-2)},
        {nullptr, make_integer(5), none, make_integer(5)},
        {nullptr, true_value, none, make_integer(1)},
        {nullptr, false_value, make_integer(3), make_integer(0)},
        {nullptr, undefined_value, make_integer(3), make_integer(0)},
        {nullptr, null_value, make_integer(3), make_integer(0)},
        {nullptr, sym("a"), make_integer(3), make_integer(3)},
        {nullptr, sym("a"), none, make_integer(0)},
    };
    // The last row shows that the default is handed back as it is: the integer 4 stays an integer
    // and does not become 4.0.
    const std::vector<row> floats = {
        {"2.5x", {}, none, make_float(2.5)},
        {"abc", {}, make_float(1.5), make_float(1.5)},
        {"abc", {}, none, make_float(0.0)},
        {" 1e3", {}, none, make_float(1000.0)},
        {nullptr, make_integer(3), none, make_float(3.0)},
        {nullptr, make_float(-0.25), none, make_float(-0.25)},
        {nullptr, true_value, none, make_float(1.0)},
        {nullptr, null_value, make_float(7.0), make_float(0.0)},
        {nullptr, sym("a"), make_integer(4), make_integer(4)},
    };
    auto run = [&](const char* name, const std::vector<row>& rows) {
        for (const row& r : rows) {
            value v = r.text ? vm.new_string_from_cstr(r.text) : r.v;
            value result = r.default_value == none ? call_global(name, {v})
                                                   : call_global(name, {v, r.default_value});
            EXPECT_EQ(result, r.expected) << name << " of " << (r.text ? r.text : "a value");
        }
    };
    run("toInteger", integers);
    run("toFloat", floats);
}

TEST_F(GlobalFunctions, MissedTellsAnOmittedArgument) {
    EXPECT_EQ(call_global("missed", {nothing_value}), true_value);
    EXPECT_EQ(call_global("missed", {undefined_value}), false_value);
    EXPECT_EQ(call_global("missed", {null_value}), false_value);
}

TEST_F(GlobalFunctions, GcCollectsAndKeepsRoots) {
    pinned_value kept(&vm, vm.new_string_from_cstr("kept"));
    uint32_t before = vm.collection_count;
    EXPECT_EQ(call_global("gc"), undefined_value);
    // Compared with the count taken before the call, since the VM may have collected earlier for
    // reasons of its own.
    EXPECT_GT(vm.collection_count, before);
    EXPECT_EQ(text_of(kept.get()), "kept");
}

TEST_F(GlobalFunctions, DumpScopesListsEveryScopeInnermostFirst) {
    pinned_value inner(&vm, vm.new_object(undefined_value));
    set(vm, inner.get(), sym("x"), make_integer(1));
    std::string text;
    {
        namespace_scope scope(vm, inner.get());
        text = error_output("dumpScopes");
    }
    // `rfind` with position 0 matches only at the start, so this is a prefix test: the inner
    // object is scope 0 and the global namespace scope 1.
    EXPECT_EQ(text.rfind("Scope 0:\nx = 1\nScope 1:\n", 0), 0u) << text;
    EXPECT_NE(text.find("\ttrue = true\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Scope 2:"), std::string::npos);
}

TEST_F(GlobalFunctions, CrackUrl) {
    EXPECT_EQ(call_global("crackUrl", {vm.new_string_from_cstr("")}), null_value);

    pinned_value parts(&vm, call_global("crackUrl", {vm.new_string_from_cstr(
                                                        "http://user:pw@www.example.com:8080/a/b/"
                                                        "file.name.html?x=1&y=%41")}));
    ASSERT_TRUE(is_object_like(parts.get()));
    EXPECT_EQ(object_fields(parts.get())->class_value,
              vm.builtin_classes[int(builtin_class::Object)]);
    EXPECT_EQ(member(parts.get(), "port"), make_integer(8080));
    // An absent anchor is an empty String, not a missing member. The extension is what follows the
    // last dot, so "file.name.html" splits into "file.name" and "html", and "%41" in the query is
    // decoded to "A".
    const std::pair<const char*, const char*> texts[] = {
        {"protocol", "http"}, {"hostname", "www.example.com"},
        {"anchor", ""},       {"username", "user"},
        {"password", "pw"},   {"params", "x=1&y=A"},
        {"dir", "/a/b/"},     {"name", "file.name"},
        {"ext", "html"},      {"name_ext", "file.name.html"},
    };
    for (const auto& t : texts) {
        value v = member(parts.get(), t.first);
        EXPECT_TRUE(is_string(v)) << t.first;
        EXPECT_EQ(text_of(v), t.second) << t.first;
    }

    // The anchor, when no query holds it.
    parts.set(&vm, call_global("crackUrl", {vm.new_string_from_cstr("https://h/p.txt#top%20two")}));
    ASSERT_TRUE(is_object_like(parts.get()));
    EXPECT_EQ(text_of(member(parts.get(), "anchor")), "top two");
    // The URL names no port, so this is the default of its scheme.
    EXPECT_EQ(member(parts.get(), "port"), make_integer(443));

    // A local file has no user name or password; a space is escaped for parsing and decoded
    // again in the members.
    parts.set(&vm, call_global("crackUrl", {vm.new_string_from_cstr("file:///docs/my notes.txt")}));
    ASSERT_TRUE(is_object_like(parts.get()));
    EXPECT_EQ(member(parts.get(), "username"), nothing_value);
    EXPECT_EQ(member(parts.get(), "password"), nothing_value);
    EXPECT_EQ(text_of(member(parts.get(), "protocol")), "file");
    EXPECT_EQ(text_of(member(parts.get(), "name")), "my notes");
    // Unlike the "/a/b/" of the http URL, the directory of a local file has no leading slash here.
    EXPECT_EQ(text_of(member(parts.get(), "dir")), "docs/");
}

TEST_F(GlobalFunctions, MembersOfSharesTheTable) {
    pinned_value source(&vm, vm.new_object(vm.builtin_classes[int(builtin_class::Object)]));
    set(vm, source.get(), sym("a"), make_integer(1));
    set(vm, source.get(), sym("b"), make_integer(2));
    pinned_value view(&vm, call_global("membersOf", {source.get()}));
    ASSERT_TRUE(is_object_like(view.get()));
    EXPECT_EQ(object_fields(view.get())->class_value, undefined_value);
    // The view reports no properties of its own although it points at the source's table, so its
    // count does not tell what a lookup can find.
    EXPECT_EQ(object_fields(view.get())->property_count, 0);
    EXPECT_EQ(object_fields(view.get())->properties, object_fields(source.get())->properties);
    EXPECT_EQ(member(view.get(), "a"), make_integer(1));
    // A write to a shared member shows through both objects.
    set(vm, view.get(), sym("b"), make_integer(20));
    EXPECT_EQ(member(source.get(), "b"), make_integer(20));
    set(vm, source.get(), sym("a"), make_integer(10));
    EXPECT_EQ(member(view.get(), "a"), make_integer(10));
}

} // namespace
