// Arrays: items by index, deletion and enumeration from Quarl source, growth and identity, the
// methods and properties of the class Array, sorting with and without a comparator (including
// comparators that allocate, fail, contradict themselves or change the array), and the load of
// a persistent array before its elements are used.
#include "quarl_programs.h"
#include "script_test_support.h"

#include "script/vm/arrays.h"

using namespace script_test;

namespace {

TEST(ArrayPrograms, ItemsAndDeletion) {
    check_programs({
        {"var a = []; a[5] = 1; [a.length, a[0] === undefined, a[4] === undefined, a[5]]",
         "6,true,true,1"},
        {"var a = []; a[-1] = 1", "error: Index out of bounds - Integer(-1)"},
        {"var a = []; a[\"x\"] = 1",
         "error: Wrong type - String(x), expected instance of only integer as an index"},
        {"[1, 2, 3][3]", "error: Index out of bounds - Integer(3)"},
        {"[1, 2, 3][-1]", "error: Index out of bounds - Integer(-1)"},
        {"[[1, 2, 3][\"x\"] === undefined, [1, 2, 3][1.0] === undefined, [1, 2, 3][2]]",
         "true,true,3"},
        // Slots freed by shrinking are cleared when the array grows into them again.
        {"var a = []; a.push(1, 2, 3); a.length = 1; a.length = 3; a", "1,undefined,undefined"},
        {"var a = [1]; a[2147483647] = 1", "error: Insufficient memory"},
        {"var a = [1, 2, 3]; delete a[1]; [a.length, a[0], a[1]]", "2,1,3"},
        {"var a = [1, 2, 3]; delete a[3]", "false"},
        // The same once the array has grown (until the next collection it is a moved object).
        {"var a = []; a.push(1, 2, 3); delete a[0]; a", "2,3"},
        {"var a = [1, 2, 3]; delete a[-1]", "false"},
        {"var a = [1, 2, 3]; delete a[\"s\"]",
         "error: Wrong type - String(s), expected instance of only integer as an index"},
    });
}

TEST(ArrayPrograms, Enumeration) {
    check_programs({
        {"var s = 0; for (var x in [1, 2, 3]) s += x; s", "6"},
        {"var r = \"\"; for (var (i, x) in [\"a\", \"b\"]) r += i + x; r", "0a1b"},
        {"var r = 0; for (var x in []) r = 1; otherwise r = 2; r", "2"},
        // The loop sees elements added while it runs (the array keeps its identity as it
        // grows) and stops early when the array shrinks.
        {"var a = [1]; var n = 0; for (var x in a) { if (a.length < 5) a.push(x + 1); ++n; } [n, "
         "a]",
         "5,1,2,3,4,5"},
        {"var a = [1, 2, 3, 4]; var seen = []; for (var x in a) { seen.push(x); a.length = 2; } "
         "seen",
         "1,2"},
    });
}

TEST(ArrayPrograms, GrowthKeepsIdentity) {
    check_programs({
        {"var a = []; var b = a; for (var i = 0; i < 20; ++i) a.push(i); [b.length, b[19], a === "
         "b]",
         "20,19,true"},
        // A grown array inside another prints its elements, not the moved object.
        {"var a = [[]]; a[0].push(1, 2); a.toLocaleString()", "1,2"},
        // An array that holds itself prints to a bounded depth instead of without end.
        {"var a = [1]; a.push(a); a.push(a); a.toString() != \"\"", "true"},
        {"[[1, 2] < [1, 2, 3], [1, 2, 3] > [1, 2], [1, 2] == [1, 2], [1, 2] == [1, 3]]",
         "true,true,true,false"},
    });
}

TEST(ArrayPrograms, ConstructionAndText) {
    check_programs({
        {"new Array(1, \"b\", 3)", "1,b,3"},
        {"[new Array().length, new Array(5).length]", "0,1"},
        {"[1, \"b\", #c].toString()", "1,b,c"},
        {"[1, 2].valueOf() == \"1,2\"", "true"},
        {"[1, [2, 3]].join(\" + \")", "1 + 2,3"},
        {"[].join(\"-\")", ""},
        {"[1, \"b\"].toLocaleString()", "1,\"b\""},
        {"var a = [1, 2]; var c = a.clone(); c[0] = 9; [a[0], c[0], a === c]", "1,9,false"},
    });
}

TEST(ArrayPrograms, AddingAndRemoving) {
    check_programs({
        {"var a = [1]; [a.push(2, 3), a]", "3,1,2,3"},
        {"[].push()", "error: Wrong number of arguments - "},
        {"[].unshift()", "error: Wrong number of arguments - "},
        {"var a = [3]; [a.unshift(1, 2), a]", "2,1,2,3"},
        {"var a = [1, 2]; [a.pop(), a.pop(), a.pop() === undefined, a.length]", "2,1,true,0"},
        {"var a = [1, 2, 3]; [a.shift(), a]", "1,2,3"},
        {"[].shift() === undefined", "true"},
        {"var a = [1]; a.concat() === a", "true"},
        {"var a = [1]; var b = a.concat(2, [3, 4], [[5]]); [b.length, b, a.length]",
         "5,1,2,3,4,5,1"},
        {"var a = [1, 2, 3]; [a.reverse() === a, a]", "true,3,2,1"},
        {"var a = [1, 2, 3]; [a.remove(1), a]", "2,1,3"},
        {"var a = [1, 2, 3]; [a.remove(3) === undefined, a.remove(-1) === undefined, a.length]",
         "true,true,3"},
        {"var a = [1, 2, 3, 2]; [a.removeByValue(2), a]", "2,1,3,2"},
        {"[1].removeByValue(5) === undefined", "true"},
    });
}

TEST(ArrayPrograms, SliceAndSplice) {
    check_programs({
        {"[1, 2, 3, 4, 5].slice(-2)", "4,5"},
        // The range operator slices by the same rule; an omitted bound is the start or the end.
        {"var a = [1, 2, 3, 4, 5]; [a[1..3], a[-2..], a[..2]]", "2,3,4,5,1,2"},
        {"var a = [1, 2, 3, 4, 5]; [a[3..1].length, a[6..] === undefined]", "0,true"},
        {"[1, 2, 3, 4, 5].slice(1, -2)", "2,3,4"},
        {"[1, 2, 3, 4, 5].slice(1, 99)", "2,3,4,5"},
        {"[[1, 2, 3, 4, 5].slice(5).length, [1, 2, 3, 4, 5].slice(3, 1).length]", "0,0"},
        {"[[1, 2, 3, 4, 5].slice(6) === undefined, [1, 2, 3, 4, 5].slice(7) === undefined,"
         " [1, 2, 3, 4, 5].slice(-7) === undefined]",
         "true,true,true"},
        {"[1, 2].slice(\"a\")", "error: Wrong type - String(a), expected instance of integer"},
        {"var a = [\"a\", \"b\", \"c\", \"d\"]; var r = a.splice(1, 2, \"x\", \"y\", \"z\");"
         " [r.join(\"\"), a.join(\"\")]",
         "bc,axyzd"},
        {"var a = [\"a\", \"b\", \"c\"]; a.splice(1, 1, [\"x\", \"y\"]); a.join(\"\")", "axyc"},
        {"var a = [1, 2, 3, 4, 5]; a.splice(1, 3, 0); a", "1,0,5"},
        {"var a = [1, 2, 3, 4]; [a.splice(1), a]", "2,3,4,1"},
        {"var a = [1, 2, 3, 4]; [a.splice(-1, 5), a]", "4,1,2,3"},
        {"var a = [1, 2, 3]; [a.splice(3, 0, 9).length, a]", "0,1,2,3,9"},
        {"var a = [1, 2, 3]; a.splice(4) === undefined", "true"},
        // The array spread into itself is read before it changes.
        {"var a = [1, 2, 3]; a.splice(1, 0, a); a", "1,1,2,3,2,3"},
    });
}

TEST(ArrayPrograms, Searching) {
    check_programs({
        {"[[1, 2, 3, 2].indexOf(2), [1, 2, 3, 2].lastIndexOf(2)]", "1,3"},
        {"[[1, 2].indexOf(5), [1, 2].lastIndexOf(5), [].lastIndexOf(1)]", "-1,-1,-1"},
        {"[1, 2].indexOf(5, \"none\")", "none"},
        // Loose equality: the String "2" equals the Integer 2.
        {"[1, \"2\"].indexOf(2)", "1"},
    });
}

TEST(ArrayPrograms, MapFilterReduce) {
    check_programs({
        {"[1, 2, 3].map(function(x, i, a) { return x * 10 + i + a.length; })", "13,24,35"},
        {"var o = {k: 100}; [1, 2].map(function(x) { return x + this.k; }, o)", "101,102"},
        // Without a this value the callbacks run with the current namespace as `this`.
        {"var k = 7; [[1].map(function(x) { return this.k; }), [1].filter(function(x) { return "
         "this.k == 7; }),"
         " [1, 2].reduce(function(s, x) { return s + this.k; })]",
         "7,1,8"},
        {"[1, 2, 3, 4].filter(function(x) { return x % 2 == 0; })", "2,4"},
        {"[1, 2, 3].filter(function(x) { return 0; }).length", "0"},
        {"[1, 2, 3].reduce(function(s, x) { return s + x; })", "6"},
        {"[1, 2, 3].reduce(function(s, x, i) { return s + \"\" + x + i; }, \"\")", "102132"},
        {"var calls = 0; [[].reduce(function(s, x) { ++calls; return s; }, 42), calls]", "42,0"},
        {"[].reduce(function(s, x) { return s; }) === undefined", "true"},
        {"[\"a\", \"b\", \"c\"].reduceRight(function(s, x) { return s + x; })", "cba"},
        {"[\"a\", \"b\"].reduceRight(function(s, x, i) { return s + x + i; }, \">\")", ">b1a0"},
        {"[1].map(5)", "error: Wrong type - Integer(5), expected instance of Function"},
        // The callback may change the array it walks.
        {"var a = [1, 2, 3]; a.map(function(x) { a.length = 1; return x; })", "1"},
    });
}

TEST(ArrayPrograms, Properties) {
    check_programs({
        {"var a = [1, 2, 3]; a.length = 1; [a.length, a]", "1,1"},
        {"var a = [1]; a.length = 3; a", "1,undefined,undefined"},
        {"var a = []; a.length = \"2\"", "error: Wrong type - String(2)"},
        {"var a = []; a.length = 2147483647", "error: Insufficient memory"},
        {"[[].first === undefined, [].last === undefined, [1, 2].first, [1, 2].last]",
         "true,true,1,2"},
        {"var a = []; a.first = 5; var b = []; b.last = 6; var c = [1, 2]; c.last = 9; c.first = 0;"
         " [a, b, c]",
         "5,6,0,9"},
        {"Array.length === undefined", "true"},
    });
}

TEST(ArrayPrograms, Sorting) {
    check_programs({
        {"var a = [3, 1, 2]; [a.sort() === a, a]", "true,1,2,3"},
        {"[\"pear\", \"apple\", \"fig\"].sort().join(\" \")", "apple fig pear"},
        {"[3, 1, 2].sort(function(a, b) { return b - a; })", "3,2,1"},
        // Only an Integer below 0 puts one element before another.
        {"[3, 1, 2].sort(function(a, b) { return -1.0; })", "3,1,2"},
        {"[3, 1, 2].sort(5)", "error: Wrong type - Integer(5)"},
        // Values the ordering cannot compare are sorted all the same.
        {"[3, \"b\", #a, 1.5, [1], {}].sort().length", "6"},
        // Ranges above the insertion-sort size, with many equal elements.
        {"var a = []; for (var i = 0; i < 500; ++i) a.push((i * 7919) % 1009); a.sort();"
         " var ok = true; for (var i = 1; i < a.length; ++i) if (a[i - 1] > a[i]) ok = false;"
         " [ok, a.length]",
         "true,500"},
        {"var a = []; for (var i = 0; i < 300; ++i) a.push(i % 3); var s0 = 0; for (var x in a) s0 "
         "+= x;"
         " a.sort(function(x, y) { return y - x; }); var ok = true; var s = 0;"
         " for (var i = 0; i < a.length; ++i) { s += a[i]; if (i > 0 && a[i - 1] < a[i]) ok = "
         "false; }"
         " [ok, s == s0, a[0], a[299]]",
         "true,true,2,0"},
        // A comparator that allocates at every call (every allocation may move every value).
        {"var a = []; for (var i = 0; i < 40; ++i) a.push((i * 13) % 41);"
         " a.sort(function(x, y) { var t = [x, y, \"s\" + x]; return t[0] - t[1]; });"
         " var ok = true; for (var i = 1; i < a.length; ++i) if (a[i - 1] > a[i]) ok = false; ok",
         "true"},
        // A failing comparator leaves the array as it was.
        {"var a = [3, 1, 2]; try { a.sort(function(x, y) { throw \"stop\"; }); } catch (e) {} a",
         "3,1,2"},
        // Comparators that shrink or grow the array: the sorted elements go back where they fit.
        {"var a = []; for (var i = 0; i < 50; ++i) a.push(50 - i);"
         " a.sort(function(x, y) { if (a.length > 10) a.length = 10; return x - y; }); a.length",
         "10"},
        {"var a = [5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 15, 14]; var calls = 0;"
         " a.sort(function(x, y) { if (calls++ < 3) a.push(100); return x - y; });"
         " [a.length, a[0], a[11], a[12]]",
         "15,0,15,100"},
        // Comparators that contradict themselves keep every element.
        {"var a = []; for (var i = 0; i < 100; ++i) a.push(i); var n = 0;"
         " a.sort(function(x, y) { n = (n * 17 + 5) % 23; return n - 11; });"
         " var s = 0; for (var x in a) s += x; [a.length, s]",
         "100,4950"},
        {"var a = []; for (var i = 0; i < 100; ++i) a.push(i); a.sort(function(x, y) { return -1; "
         "});"
         " var s = 0; for (var x in a) s += x; [a.length, s]",
         "100,4950"},
    });
}

class ArrayStorage : public ::testing::Test {
protected:
    std::unique_ptr<VM> vm = make_vm();

    array_layout* storage(value& array) { return array_storage(*vm, array); }
};

TEST_F(ArrayStorage, GrowthStepsFollowTheLength) {
    struct growth {
        int32_t length, new_length, capacity;
    };
    for (growth g : {growth{0, 1, 8}, growth{8, 9, 16}, growth{1000, 1001, 1128},
                     growth{0, 100, 100}, growth{20, 21, 30}}) {
        pinned_value a(vm.get(), vm->new_array(g.length));
        vm->array_resize(a.get(), g.new_length);
        value v = a.get();
        EXPECT_EQ(storage(v)->capacity, g.capacity) << g.length << " -> " << g.new_length;
        EXPECT_EQ(vm->array_length(v), g.new_length);
    }
}

TEST_F(ArrayStorage, ACollectionFoldsTheMovedArrayIntoItsTarget) {
    pinned_value a(vm.get(), vm->new_array(2));
    pinned_value b(vm.get(), a.get());
    vm->array_set(a.get(), 0, make_integer(7));
    vm->array_resize(a.get(), 20);
    vm->array_set(a.get(), 19, make_integer(9));
    EXPECT_EQ(type_of_object(a.get()), &moved_vector_type);
    vm->collect_garbage();
    EXPECT_EQ(type_of_object(a.get()), &array_type);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(vm->array_length(b.get()), 20);
    EXPECT_EQ(vm->array_get(b.get(), 0), make_integer(7));
    EXPECT_EQ(vm->array_get(b.get(), 19), make_integer(9));
}

TEST_F(ArrayStorage, MapDropsTheResultsThatAreNothing) {
    stand_in_interpreter script;
    pinned_value odd_dropped(
        vm.get(), script.function(*vm, [](VM&, value, const std::vector<value>& args) {
            return integer_of(args[0]) & 1 ? nothing_value : make_integer(integer_of(args[0]) * 10);
        }));
    pinned_value a(vm.get(), vm->new_array(4));
    for (int i = 0; i < 4; ++i)
        vm->array_set(a.get(), i, make_integer(i + 1));
    value map = get(*vm, a.get(), sym("map"));
    value result = call(*vm, map, a.get(), {odd_dropped.get()});
    EXPECT_EQ(quarl_printed(*vm, result), "20,40");
}

// The storage's hook fills the array through the ordinary operations and collects, so the
// array moves during its own load, then marks it loaded.
int loads = 0;

void load_three_elements(VM& vm, value array) {
    ++loads;
    temporary_root root(vm, array);
    vm.array_resize(array, 3);
    for (int i = 0; i < 3; ++i) {
        value text = vm.new_string_from_cstr("x");
        vm.array_set(array, i, i == 2 ? text : make_integer(10 + i));
    }
    vm.collect_garbage();
    object_of<array_layout>(array)->link.state = storage_state_loaded;
}

class PersistentArray : public ::testing::Test {
protected:
    void SetUp() override {
        vm = make_vm();
        // After the VM's construction, which sets the storage's own hooks.
        vm->persistent_hooks.load_array = load_three_elements;
        loads = 0;
        make_persistent_array(*vm);
    }

    // The global `p`: an empty array of a storage, not loaded.
    static void make_persistent_array(VM& vm) {
        value storage = vm.new_object(undefined_value);
        temporary_root root(vm, storage);
        value array = vm.new_array(0);
        array_layout* a = object_of<array_layout>(array);
        a->link.storage = storage;
        a->link.object_id = 77;
        a->link.state = 0;
        vm.define_variable(sym("p"), array);
    }

    value p() {
        value v = nothing_value;
        return vm->get_variable(sym("p"), &v) ? v : nothing_value;
    }
    const storage_link& link() { return object_of<array_layout>(p())->link; }
    std::string eval(const char* source) {
        quarl_result r = quarl_eval_in(*vm, source);
        return r.ok ? r.text : "error: " + r.text;
    }

    std::unique_ptr<VM> vm;
};

// Each way of reaching the elements first, in a VM of its own.
TEST_F(PersistentArray, EveryAccessLoadsFirst) {
    struct first_use {
        const char* source;
        const char* value;
    };
    for (first_use c : std::initializer_list<first_use>{
             {"p.length", "3"},
             {"p[2]", "x"},
             {"p.first", "10"},
             {"p.last", "x"},
             {"p[4] = 1; p", "10,11,x,undefined,1"},
             {"p.push(1); p", "10,11,x,1"},
             {"p.pop()", "x"},
             {"p.shift()", "10"},
             {"p.reverse()", "x,11,10"},
             {"p.sort(function(a, b) { return b < a ? -1 : 0; }); p[2]", "x"},
             {"p.indexOf(11)", "1"},
             {"p.slice(1)", "11,x"},
             {"p.splice(0, 1)", "10"},
             {"p.join(\"+\")", "10+11+x"},
             {"p.clone()", "10,11,x"},
             {"[].concat(p)", "10,11,x"},
             {"p.map(function(x) { return x; })", "10,11,x"},
             {"var s = \"\"; for (var x in p) s += x; s", "1011x"},
             {"var s = \"\"; s += p; s", "10,11,x"},
         }) {
        vm = make_vm();
        vm->persistent_hooks.load_array = load_three_elements;
        make_persistent_array(*vm);
        loads = 0;
        EXPECT_EQ(eval(c.source), c.value) << c.source;
        EXPECT_EQ(loads, 1) << c.source;
    }
}

// The storage's hooks belong to each VM: a VM made after this one's hook was replaced has the
// storage's own, and loading in this one does not reach it.
TEST_F(PersistentArray, HooksBelongToEachMachine) {
    auto other = make_vm();
    ASSERT_NE(other->persistent_hooks.load_array, nullptr);
    EXPECT_NE(other->persistent_hooks.load_array, vm->persistent_hooks.load_array);
    EXPECT_EQ(eval("p.length"), "3");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(quarl_eval_in(*other, "[1, 2].length").text, "2");
    EXPECT_EQ(loads, 1);
}

TEST_F(PersistentArray, IsLoadedOnceBeforeItsElementsAreUsed) {
    EXPECT_EQ(eval("[p.length, p[0], p[2]]"), "3,10,x");
    EXPECT_EQ(eval("var s = 0; for (var x in p) s += 1; s"), "3");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(eval("[].length + [1][0]"), "1");
    EXPECT_EQ(loads, 1);
}

TEST_F(PersistentArray, AWriteBeforeTheFirstReadLoadsFirst) {
    EXPECT_EQ(eval("p[1] = 5; p"), "10,5,x");
    EXPECT_EQ(loads, 1);
}

TEST_F(PersistentArray, EveryChangeMarksItModified) {
    eval("p.length");
    for (const char* change :
         {"p[0] = 1", "p[7] = 1", "p.push(1)", "p.unshift(0)", "p.pop()", "p.shift()",
          "delete p[0]", "p.sort()", "p.reverse()", "p.length = 2", "p.splice(0, 1)", "p.first = 3",
          "p.last = 4", "p.remove(0)", "p.removeByValue(p[0])"}) {
        eval("p.length = 3");
        object_of<array_layout>(p())->link.state &= ~storage_state_modified;
        EXPECT_EQ(eval(change).rfind("error", 0), std::string::npos) << change;
        EXPECT_TRUE(link().state & storage_state_modified) << change;
    }
    EXPECT_EQ(loads, 1);
}

TEST_F(PersistentArray, KeepsItsLinkWhenItGrowsAndTheCollectorFoldsIt) {
    eval("for (var i = 0; i < 30; ++i) p.push(i)");
    vm->collect_garbage();
    EXPECT_EQ(type_of_object(p()), &array_type);
    EXPECT_EQ(link().object_id, 77u);
    EXPECT_TRUE(link().state & storage_state_loaded);
    EXPECT_TRUE(link().state & storage_state_modified);
    EXPECT_TRUE(is_object_based(link().storage));
    EXPECT_EQ(eval("[p.length, p[32]]"), "33,29");
    EXPECT_EQ(loads, 1);
}

} // namespace
