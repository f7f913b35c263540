// Persistent storage: Storage and Index through Quarl programs (each program of a table runs
// in a fresh VM, so later programs reopen the files earlier ones wrote), and the storage
// format, lazy loading, arrays and the collector's part through the engine's hooks.
#include "quarl_programs.h"
#include "script_test_support.h"

#include "core/tool_debug.h"
#include "platform/dybase.h"
#include "script/io/storage.h"

#include <filesystem>
#include <string>

namespace {

using script_test::check_programs;
using script_test::quarl_eval_in;
using script_test::quarl_result;
using script_test::replace_all;
using script_test::scratch_folder;
using namespace qrl;

// Runs the source in the VM with %P standing for the path of its storage file.
quarl_result eval_with_path(VM& vm, const std::string& source, const std::string& path) {
    // check_programs fills in %TMP% itself; %P is for tests that also need the path in C++, to run
    // a second VM on the file or to read it directly.
    return quarl_eval_in(vm, replace_all(source, "%P", path).c_str());
}

TEST(Storage, RootsReopenAndLoadLazily) {
    // The order of the rows counts: the first creates a.db with a = 1 and b = 2, and later rows
    // check or change what is in it by then. The rows that end in 0 change members without
    // closing, so the row after each of them shows whether the end of the VM saved the change.
    check_programs({
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root = {a: 1, child: {b: 2}}; s.close()", "true"},
        {"var s = Storage.open(\"file://%TMP%/a.db\"); [s.root.a, s.root.child.b]", "1,2"},
        // One id is one script object while it lives.
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root === s.root && s.root.child === s.root.child",
         "true"},
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root.persistent && s.root.child.persistent",
         "true"},
        // Without close, the finaliser of an autocommit storage keeps the change.
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root.a = 5; s.root.child.b = 6; 0", "0"},
        {"var s = Storage.open(\"%TMP%/a.db\"); [s.root.a, s.root.child.b]", "5,6"},
        // A member added to a stored object is kept even when the collection inside the
        // write (every allocation collects in the stress build) stores the object first.
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root.added = 1; s.root.child.more = 2; 0", "0"},
        {"var s = Storage.open(\"%TMP%/a.db\"); [s.root.added, s.root.child.more]", "1,2"},
        // A new root replaces the old one.
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root = {c: 3}; s.close();"
         " s = Storage.open(\"%TMP%/a.db\"); [s.root.c, s.root.a]",
         "3,undefined"},
        {"var s = Storage.open(\"%TMP%/empty.db\"); s.root", "null"},
        {"var s = Storage.open(\"%TMP%/a.db\"); s.root = 5",
         "error: Wrong type - Integer(5), expected"
         " instance of root can be either object or array"},
        {"var s = Storage.open(\"%TMP%/a.db\"); s.autocommit", "true"},
        {"var s = Storage.open(\"%TMP%/a.db\", false); s.autocommit", "false"},
        {"Storage.open(\"%TMP%/no/such/folder/a.db\")", "null"},
    });
}

TEST(Storage, ValuesComeBackAsTheyWere) {
    // The second row counts 11 members: u and fn keep their places although undefined comes back
    // as undefined and the function as null. In k.db the string key "two" and the symbol in
    // s.root.two are different keys, so the last lookup finds nothing.
    check_programs({
        {"var s = Storage.open(\"%TMP%/v.db\");"
         "s.root = {n: null, t: true, f: false, i: -7, x: 2.5, str: \"h\\u00e9\", empty: \"\","
         " sym: #abc, u: undefined, fn: function() {}, o: {}};"
         "s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/v.db\"); var r = s.root;"
         "[r.n === null, r.t, r.f, r.i, r.x == 2.5, r.str, r.empty === \"\", r.sym === #abc,"
         " r.u === undefined, r.fn === null, typeof r.o, r.length]",
         "true,true,false,-7,true,h\u00e9,true,true,true,true,object,11"},
        // Keys other than symbols keep their type.
        {"var s = Storage.open(\"%TMP%/k.db\"); var o = {}; o[1] = \"one\"; o[\"two\"] = 2;"
         " s.root = o; s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/k.db\"); [s.root[1], s.root[\"two\"], s.root.two]",
         "one,2,undefined"},
    });
}

TEST(Storage, DatesAndArrays) {
    // The dates are added out of order, so the walk giving 123 proves that the index sorts by
    // time. The lookup uses a newly made Date, which means keys match by value and not by object.
    // The third row changes an element and appends one, taking the list from 4 to 5.
    check_programs({
        {"var s = Storage.open(\"%TMP%/da.db\"); var ix = s.createIndex(#date);"
         " ix.add(new Date(\"2020-01-02T03:04:05Z\"), {n: 2});"
         " ix.add(new Date(\"1999-12-31T23:59:59Z\"), {n: 1});"
         " ix.add(new Date(\"2030-06-01T00:00:00Z\"), {n: 3});"
         " s.root = {when: new Date(\"2020-01-02T03:04:05Z\"), ix: ix,"
         " list: [1, \"two\", {three: 3}, [4]]}; s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/da.db\"); var r = s.root; var t = \"\";"
         " for (var o in r.ix) t += o.n;"
         " var found = r.ix[new Date(\"2020-01-02T03:04:05Z\")];"
         " [r.when.toISOString(), t, found.n, r.list.length, r.list[1], r.list[2].three, "
         "r.list[3][0]]",
         "2020-01-02T03:04:05,123,2,4,two,3,4"},
        // Elements written later are stored with the array.
        {"var s = Storage.open(\"%TMP%/da.db\"); var l = s.root.list; l[0] = \"one\";"
         " l.push(5); s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/da.db\"); var l = s.root.list; [l[0], l.length, l[4]]",
         "one,5,5"},
    });
}

TEST(Storage, LargeObjectsAndLongChains) {
    // The squares of 0 to 39 add up to 39 * 40 * 79 / 6 = 20540. The root names only the head of
    // the chain, so storing has to reach the other 2999 links through next, and the walk in the
    // second row loads them the same way.
    check_programs({
        // Past eight members an object keeps them in a hash table; a long chain comes back
        // link by link.
        {"var s = Storage.open(\"%TMP%/l.db\", false); var o = {}; var i;"
         " for (i = 0; i < 40; i++) o[i] = i * i;"
         " var head = null; for (i = 0; i < 3000; i++) head = {n: i, next: head};"
         " s.root = {o: o, head: head}; s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/l.db\"); var o = s.root.o; var sum = 0; var i;"
         " for (i = 0; i < 40; i++) sum += o[i];"
         " var n = 0; for (var p = s.root.head; p !== null; p = p.next) n++; [o.length, sum, n]",
         "40,20540,3000"},
    });
}

TEST(Storage, CyclesAndSharedObjectsKeepTheirShape) {
    // Here a refers to itself, and a and b refer to each other, so storing must not follow a
    // reference to an object it is already dealing with. After reopening, the comparisons use ===:
    // two loaded copies with equal contents would fail them.
    check_programs({
        {"var s = Storage.open(\"%TMP%/c.db\"); var a = {name: \"a\"}; var b = {name: \"b\", a: a};"
         " a.self = a; a.b = b; s.root = {first: a, second: a}; s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/c.db\"); var a = s.root.first;"
         " [a === s.root.second, a.self === a, a.b.a === a, a.b.name]",
         "true,true,true,b"},
    });
}

TEST(Storage, ClassesComeBackByName) {
    // The second row declares Point again because it runs in a fresh VM. The file supplies x, y
    // and the class name; the method comes from the class of that name in the VM that loads the
    // object.
    check_programs({
        {"class Point { function sum() { return this.x + this.y; } }"
         "var p = new Point(); p.x = 1; p.y = 2;"
         "var s = Storage.open(\"%TMP%/p.db\"); s.root = {p: p}; s.close()",
         "true"},
        {"class Point { function sum() { return this.x + this.y; } }"
         "var s = Storage.open(\"%TMP%/p.db\"); [s.root.p.sum(), s.root.p.className]",
         "3,Point"},
    });
}

TEST(Storage, AMissingClassIsReportedAndMakesAPlainObject) {
    // Declared before the VMs so that the folder outlives them. check_programs is not used because
    // this test also compares the reported errors.
    scratch_folder scratch;
    std::string path = scratch.path() + "/p.db";
    {
        // The inner block ends this VM, and its class Gone with it, before the second VM opens the
        // file.
        auto vm = script_test::make_vm();
        quarl_result r = eval_with_path(*vm,
                                        "class Gone {} var g = new Gone(); g.v = 4;"
                                        " var s = Storage.open(\"%P\"); s.root = {g: g}; s.close()",
                                        path);
        ASSERT_EQ(r.text, "true");
    }
    auto vm = script_test::make_vm();
    quarl_result r = eval_with_path(
        *vm, "var s = Storage.open(\"%P\"); var g = s.root.g; [g.v, g.className === #Object]",
        path);
    // The missing class does not stop the load: v still arrives, and the report goes to the error
    // output instead of being raised in the script.
    EXPECT_EQ(r.text, "4,true");
    EXPECT_EQ(r.errors, "class Gone not found while loading object from Storage\n");
}

TEST(Storage, CommitRollbackAndClose) {
    // The first row commits a = 1, and the later rows that read a from the file expect that 1. The
    // values 2, 3 and 4 are each given up in a different way: by ending without a commit, by a
    // rollback after store, and by a rollback of a change in memory only.
    check_programs({
        {"var s = Storage.open(\"%TMP%/r.db\", false); s.root = {a: 1}; s.commit()", "true"},
        // Uncommitted changes of a storage without autocommit are gone after its end.
        {"var s = Storage.open(\"%TMP%/r.db\", false); s.root.a = 2; 0", "0"},
        {"var s = Storage.open(\"%TMP%/r.db\", false); s.root.a", "1"},
        // Rollback forgets what was stored and not committed, in the file too: a later commit
        // does not bring it back.
        {"var s = Storage.open(\"%TMP%/r.db\", false); var r = s.root; r.a = 3; r.store();"
         " s.rollback(); s.commit(); s.close(); s = Storage.open(\"%TMP%/r.db\"); s.root.a",
         "1"},
        // The objects in memory stay usable as plain objects; the next read loads afresh.
        {"var s = Storage.open(\"%TMP%/r.db\"); var r = s.root; r.a = 4; s.rollback();"
         " [r.a, r.persistent, s.root === r, s.root.a, s.root.persistent]",
         "4,false,false,1,true"},
        // A loaded object keeps its contents; a stub never loaded stays empty.
        {"var s = Storage.open(\"%TMP%/r.db\"); var r = s.root; r.a; s.close();"
         " [s.close(), s.commit(), s.rollback(), s.createIndex(#integer), r.persistent, r.a]",
         "false,false,false,null,false,1"},
        {"var s = Storage.open(\"%TMP%/r.db\"); s.close(); s.root", "error: Object is corrupted."},
        {"var s = Storage.open(\"%TMP%/r.db\"); s.close(); s.autocommit",
         "error: Object is corrupted."},
        {"var s = Storage.open(\"%TMP%/r.db\"); s.close(); s.root = {}",
         "error: Object is corrupted."},
    });
}

TEST(Storage, StoreWritesAModifiedObject) {
    // Both children are changed, but only a is stored by itself. Storing the root writes the root
    // and does not reach down to b, so b.v is still 1 after reopening. An object that belongs to
    // no storage answers false.
    check_programs({
        {"var s = Storage.open(\"%TMP%/st.db\", false); s.root = {a: {v: 1}, b: {v: 1}}; "
         "s.commit();"
         " s.root.a.v = 2; s.root.b.v = 2; [s.root.a.store(), s.root.store(), {}.store()]",
         "true,true,false"},
        // Closing commits what was stored; without autocommit, the rest is not stored.
        {"var s = Storage.open(\"%TMP%/st.db\", false); [s.root.a.v, s.root.b.v]", "2,1"},
    });
}

TEST(Storage, DeallocatedObjectsLeaveTheFile) {
    // The object stays usable in memory with v = 1 but no longer belongs to the storage, which is
    // why the second call on it answers false, as do a plain object and a number.
    check_programs({
        {"var s = Storage.open(\"%TMP%/d.db\"); var x = {v: 1}; s.root = {x: x}; s.commit();"
         " [s.deallocateObject(x), x.persistent, x.v, s.deallocateObject(x), "
         "s.deallocateObject({}),"
         " s.deallocateObject(5)]",
         "true,false,1,false,false,false"},
        // The root still names the id: it reads back as an empty object.
        {"var s = Storage.open(\"%TMP%/d.db\"); [typeof s.root.x, s.root.x.v]", "object,undefined"},
    });
}

TEST(Storage, ObjectsMoveBetweenStoragesWhole) {
    // The program hands inner over without reading its members, so they have to be fetched from
    // the first storage before the object is written to the second. The last row opens two.db
    // alone, so v = 7 must be in that file.
    check_programs({
        {"var s = Storage.open(\"%TMP%/one.db\"); s.root = {inner: {v: 7}}; s.close()", "true"},
        {"var one = Storage.open(\"%TMP%/one.db\"); var two = Storage.open(\"%TMP%/two.db\");"
         " two.root = {copy: one.root.inner}; two.close(); 0",
         "0"},
        {"var two = Storage.open(\"%TMP%/two.db\"); two.root.copy.v", "7"},
    });
}

TEST(Storage, OpeningNeedsTheFileFeature) {
    scratch_folder scratch;
    std::string path = scratch.path() + "/f.db";
    // Every feature but file access is on, so the null comes from that one. The missing file
    // afterwards shows that the refusal happens before anything is created.
    auto vm = std::make_unique<VM>(feature_all & ~feature_file_io, 0x800000, 0x800000);
    quarl_result r = eval_with_path(*vm, "Storage.open(\"%P\")", path);
    EXPECT_EQ(r.text, "null");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Storage, Indexes) {
    // After the two keys, select takes the direction and whether the lower and the upper key
    // belong to the range: 2 to 4 descending gives 432, and with both ends left out just 3. Ranges
    // in brackets include their end. The removal of key 3 is saved when that row's VM ends, so
    // later walks give 5421. A null key leaves its side open, and remove with an object takes the
    // entry only if it holds that very object.
    check_programs({
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.createIndex(#integer);"
         " ix.add(5, {k: 5}); ix.add(1, {k: 1}); ix.add(3, {k: 3}); ix.add(4, {k: 4});"
         " ix.add(2, {k: 2});"
         " s.root = {ix: ix}; s.close()",
         "true"},
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix; var t = \"\";"
         " for (var o in ix) t += o.k; t += \"|\";"
         " for (var o in ix.select(2, 4, false)) t += o.k; t += \"|\";"
         " for (var o in ix.select(2, 4, true, false, false)) t += o.k; t += \"|\";"
         " for (var o in ix[4..]) t += o.k; t += \"|\";"
         " for (var o in ix[..2]) t += o.k; t",
         "12345|432|3|45|12"},
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix;"
         " [ix.length, ix.select(2, 4).length, ix.select(2, 4, true, false, false).length,"
         " ix[3].k, ix[9]]",
         "5,3,1,3,undefined"},
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix; var o = ix[3];"
         " var r = [ix.remove(3, {}), ix.remove(3, o), ix.remove(3), ix.length]; r",
         "false,true,false,4"},
        // next walks once; asc sets the order of the next walk.
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix.select(); ix.asc = false;"
         " var t = \"\"; var o; while ((o = ix.next()) !== undefined) t += o.k; t",
         "5421"},
        {"var s = Storage.open(\"%TMP%/i.db\"); s.root.ix.asc = 1", "error: Boolean expected"},
        {"var s = Storage.open(\"%TMP%/i.db\"); s.root.ix.find(1, 2)",
         "error: Not implemented yet."},
        {"var s = Storage.open(\"%TMP%/i.db\"); s.root.ix.select(5, \"a\")",
         "error: Min and max keys are of different types"},
        {"var s = Storage.open(\"%TMP%/i.db\"); s.root.ix.select(5, null).length", "1"},
        {"var s = Storage.open(\"%TMP%/i.db\"); s.root.ix.add(1, [1])",
         "error: Wrong type - Array(1), expected instance of Index can hold only Objects"},
        {"var s = Storage.open(\"%TMP%/i.db\"); s.createIndex(#boolean)",
         "error: Wrong type - boolean, expected instance of supported types: int, float, string"},
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix; s.close(); ix.length",
         "error: Index is not initialized"},
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix; s.rollback();"
         " for (var o in ix) 1",
         "error: Index is not initialized"},
        {"var s = Storage.open(\"%TMP%/i.db\"); var ix = s.root.ix; var t = \"\";"
         " for (var o in ix) { t += o.k; if (o.k == 2) s.close(); } t",
         "error: Index is not initialized"},
    });
}

TEST(Storage, UniqueIndexesRefuseAddingAKeyTwiceAndItemsReplace) {
    // An index is unique unless createIndex is told false. On a unique one a plain add of a known
    // key fails, while assigning by key, or add with true as third argument, replaces the object,
    // so the length stays 1. In the float index -2.0 was added last but comes first.
    check_programs({
        {"var s = Storage.open(\"%TMP%/u.db\"); var ix = s.createIndex(#string); var a = {n: 1};"
         " ix.add(\"k\", a); ix.add(\"k\", {n: 2})",
         "error: Cannot insert object into index"},
        {"var s = Storage.open(\"%TMP%/u.db\"); var ix = s.createIndex(#string);"
         " ix.add(\"k\", {n: 1}); ix[\"k\"] = {n: 2}; [ix.add(\"k\", {n: 3}, true), ix.length,"
         " ix[\"k\"].n]",
         "true,1,3"},
        // A non-unique index keeps equal keys in the order of their objects' ids.
        {"var s = Storage.open(\"%TMP%/u.db\"); var ix = s.createIndex(#float, false);"
         " ix.add(1.5, {n: 1}); ix.add(1.5, {n: 2}); ix.add(-2.0, {n: 0});"
         " var t = \"\"; for (var o in ix) t += o.n; t",
         "012"},
        {"var s = Storage.open(\"%TMP%/u.db\"); var ix = s.createIndex(#integer); ix[\"x\"] = {}",
         "error: Cannot insert object into index"},
    });
}

// The engine's side: a VM and a folder per test.
class StorageHooks : public ::testing::Test {
protected:
    // Each test starts with a VM of its own; the scripts it passes to run share that VM, so
    // variables set by one run are there in the next.
    void SetUp() override { vm = script_test::make_vm(); }

    std::string run(const std::string& source) {
        quarl_result r = eval_with_path(*vm, source, path);
        // An error comes back as text with a prefix, so a test can compare a failure and a result
        // in the same way.
        return r.ok ? r.text : "error: " + r.text;
    }
    // The value handed out is not registered with the collector. The tests therefore fetch it
    // again after running more script, loading or collecting, and do not go on using the older
    // one.
    value global(const char* name) {
        value v = undefined_value;
        return vm->get_variable(script_test::sym(name), &v) ? v : undefined_value;
    }
    void reopen_vm() {
        // The old VM must be gone, with its storages ended, before the new one opens the same
        // file. Assigning directly would create the second VM while the first was still alive.
        // Script variables are lost, so the tests open the storage again.
        vm.reset();
        vm = script_test::make_vm();
    }

    // The order of the members counts: path is built from scratch, and vm comes last so that it is
    // destroyed first, while the folder is still there for its open storages.
    scratch_folder scratch;
    std::string path = scratch.path() + "/h.db";
    std::unique_ptr<VM> vm;
};

TEST_F(StorageHooks, StringsAreStoredAsTaggedLittleEndianUnits) {
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); s.root = {s: \"h\\u00e9\"}; s.close()"), "true");
    // The script has closed its storage, so the file is complete and can be read below the script
    // engine.
    dybase_handle db = db_open(path.c_str());
    ASSERT_NE(db, nullptr);
    dybase_reader* r = db_load(db, db_get_root(db));
    ASSERT_NE(r, nullptr);
    // A plain object is stored with an empty class name. After it the reader gives key and value
    // by turns, so each member takes two calls.
    EXPECT_EQ(std::string(db_reader_class_name(r)), "");
    dybase_value key, member;
    ASSERT_TRUE(db_reader_next(r, &key));
    ASSERT_TRUE(db_reader_next(r, &member));
    EXPECT_EQ(key.type, dybase_bytes_type);
    // The member name is stored as a byte 1 followed by its characters, whereas the string value
    // below starts with a byte 2.
    EXPECT_EQ(std::string(static_cast<const char*>(key.bytes), key.length), "\x01s");
    // Fatal, because the next comparison reads member.bytes, which has a meaning only for this
    // type. The length of 5 is given there because the text holds zero bytes: the tag, then 68 00
    // and E9 00, the low byte of each unit first.
    ASSERT_EQ(member.type, dybase_bytes_type);
    EXPECT_EQ(std::string(static_cast<const char*>(member.bytes), member.length),
              std::string("\x02h\0\xE9\0", 5));
    // The reader belongs to the open database and is freed before the handle is closed.
    db_free_reader(r);
    db_close(db);
}

TEST_F(StorageHooks, ColorsLengthsAndBytes) {
    const unsigned char bytes[] = {0, 1, 255};
    // These values are made in C++ and passed in as script variables. The colour and the bytes
    // have to survive storing; the length is expected back as null.
    vm->define_variable(script_test::sym("white"), make_color(0x00FFFFFF));
    vm->define_variable(script_test::sym("black"), make_color(0));
    vm->define_variable(script_test::sym("width"), make_length(5, 1));
    vm->define_variable(script_test::sym("data"), vm->new_bytes(bytes, 3));
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); s.root = {c: white, l: width, b: data};"
                  " var ix = s.createIndex(#color); ix[white] = {n: \"white\"};"
                  " ix[black] = {n: \"black\"}; s.root.ix = ix; s.close()"),
              "true");
    ASSERT_EQ(run("s = Storage.open(\"%P\"); var r = s.root; r.ix.length"), "2");
    // White was added first, but black with value 0 sorts before white with 0x00FFFFFF. The
    // variables r and white are still there from the earlier steps in the same VM.
    ASSERT_EQ(run("var t = \"\"; for (var o in r.ix) t += o.n; [r.c === white, r.l === null, t]"),
              "true,true,blackwhite");
    value b = undefined_value;
    ASSERT_TRUE(vm->get_property(global("r"), script_test::sym("b"), &b));
    // The type has to be certain before object_of treats the object as bytes, and the length
    // before three bytes are read from it.
    ASSERT_TRUE(is_heap_reference(b) && type_of_object(b) == &bytes_type);
    const bytes_layout* back = object_of<bytes_layout>(b);
    ASSERT_EQ(back->length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->data()), 3),
              std::string(reinterpret_cast<const char*>(bytes), 3));
}

void CALLBACK collect_debug_output(LPVOID parameter, INT character) {
    // The parameter is the pointer given to setup_debug_output; the text arrives one character per
    // call.
    static_cast<std::u16string*>(parameter)->push_back(char16_t(character));
}

TEST_F(StorageHooks, KitErrorsGoToTheDebugOutput) {
    std::u16string output;
    tool::setup_debug_output(&output, collect_debug_output);
    std::string answer =
        run("var s = Storage.open(\"%P\"); var ix = s.createIndex(#integer); ix.add(\"a\", {})");
    // The output is detached before the checks, so that no later message is written to the local
    // string once it is gone.
    tool::setup_debug_output(nullptr, nullptr);
    EXPECT_EQ(answer, "error: Cannot insert object into index");
    // The script sees just the general message; the reason, a string key for an integer index,
    // appears in the debug output.
    EXPECT_EQ(output, u"DyBase error: 4 - 'key of the wrong type for this index'\n");
}

TEST_F(StorageHooks, StubsLoadOnFirstAccess) {
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); s.root = {a: 1, child: {b: 2}}; s.close()"),
              "true");
    reopen_vm();
    // Assigning the root to a variable reads none of its members, so the object stays a stub: it
    // has its id in the file, no loaded flag and no properties. The 0 at the end keeps the object
    // from being the result.
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); var r = s.root; 0"), "0");
    value r = global("r");
    storage_link link = object_of<object_layout>(r)->link;
    EXPECT_FALSE(link.state & storage_state_loaded);
    EXPECT_NE(link.object_id, 0u);
    EXPECT_EQ(object_of<object_layout>(r)->property_count, 0);
    ASSERT_EQ(run("r.a"), "1");
    r = global("r");
    // Compared as a whole and not by bit: after a mere read, loaded must be the only flag set, so
    // the object does not count as modified.
    EXPECT_EQ(object_of<object_layout>(r)->link.state, storage_state_loaded);
    // Its child is a stub until it is touched in turn.
    ASSERT_EQ(run("var c = r.child; 0"), "0");
    EXPECT_FALSE(object_of<object_layout>(global("c"))->link.state & storage_state_loaded);
}

TEST_F(StorageHooks, ArraysRoundTripThroughTheArrayHook) {
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); var a = [1, \"two\", {three: 3}]; s.root = a;"
                  " s.close()"),
              "true");
    reopen_vm();
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); var a = s.root; 0"), "0");
    value a = global("a");
    ASSERT_TRUE(is_array(a));
    EXPECT_EQ(object_of<array_layout>(a)->link.storage, global("s"));
    EXPECT_FALSE(object_of<array_layout>(a)->link.state & storage_state_loaded); // a stub
    EXPECT_EQ(object_of<array_layout>(a)->length, 0);
    ASSERT_NE(vm->persistent_hooks.load_array, nullptr);
    // Native code that reads an array directly has to load it through this hook first, since a
    // stub has length 0. Loading allocates, hence the value is fetched again before use.
    vm->persistent_hooks.load_array(*vm, a);
    a = global("a");
    ASSERT_EQ(vm->array_length(a), 3);
    EXPECT_EQ(vm->array_get(a, 0), make_integer(1));
    EXPECT_EQ(script_test::text_of(vm->array_get(a, 1)), "two");
    value third = vm->array_get(a, 2);
    value three = undefined_value;
    // The third element is an object with its own id; get_property loads it when its member is
    // asked for.
    ASSERT_TRUE(vm->get_property(third, script_test::sym("three"), &three));
    EXPECT_EQ(three, make_integer(3));

    // Grown past its room, the array carries its elements elsewhere; the link follows them
    // through a collection.
    {
        value grown = global("a");
        // The root keeps grown alive and up to date during the collection. Without it the
        // comparison with the script's variable at the end of the block would rest on a stale
        // value.
        temporary_root grown_root(*vm, grown);
        // From 3 to 40 elements; the loop fills the new places 3 to 39 with their own index, which
        // is why element 39 is expected to be 39 after reopening.
        vm->array_resize(grown, 40);
        for (int i = 3; i < 40; ++i)
            vm->array_set(grown, i, make_integer(i));
        vm->collect_garbage();
        a = global("a");
        EXPECT_EQ(object_of<array_layout>(a)->link.storage, global("s"));
        EXPECT_EQ(a, grown);
    }
    // Closing must store the array with the elements set from C++, not only those changed by
    // script.
    ASSERT_EQ(run("s.close()"), "true");
    reopen_vm();
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); var a = s.root; 0"), "0");
    a = global("a");
    vm->persistent_hooks.load_array(*vm, a);
    a = global("a");
    ASSERT_EQ(vm->array_length(a), 40);
    EXPECT_EQ(vm->array_get(a, 39), make_integer(39));
}

TEST_F(StorageHooks, ModifiedObjectsSurviveCollectionsWithoutAutocommit) {
    ASSERT_EQ(run("var s = Storage.open(\"%P\", false); s.root = {child: {v: 1}}; s.commit()"),
              "true");
    // Nothing holds the child but the storage; it must not be dropped with its change.
    ASSERT_EQ(run("s.root.child.v = 2; 0"), "0");
    vm->collect_garbage();
    vm->collect_garbage();
    // If a collection had dropped the child, this commit would have nothing to write and the file
    // would still say 1.
    ASSERT_EQ(run("s.commit(); s.close()"), "true");
    reopen_vm();
    EXPECT_EQ(run("var s = Storage.open(\"%P\"); s.root.child.v"), "2");
}

TEST_F(StorageHooks, UnreferencedObjectsAreForgottenAndLoadedAgain) {
    ASSERT_EQ(run("var s = Storage.open(\"%P\", false); s.root = {child: {v: 1}}; s.commit()"),
              "true");
    ASSERT_EQ(run("var first = s.root.child; 0"), "0");
    value first = global("first");
    // The id is copied out now because first may not be used after the collection, while the
    // number stays valid as the key of the object table.
    uint32_t oid = object_of<object_layout>(first)->link.object_id;
    storage* st = storage_of(*vm, global("s"));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->objects.count(oid), 1u);
    // Unlike in the previous test the child is unmodified, so the storage may let go of it. Its
    // table entry does not keep it alive, and the next access loads it from the file again.
    ASSERT_EQ(run("first = null; 0"), "0");
    vm->collect_garbage();
    EXPECT_EQ(st->objects.count(oid), 0u);
    EXPECT_EQ(run("s.root.child.v"), "1");
}

TEST_F(StorageHooks, AutocommitCommitsBeforeEachCollection) {
    ASSERT_EQ(run("var s = Storage.open(\"%P\"); s.root = {v: 1}; 0"), "0");
    // Looks at the file through a second handle, which sees only what has been committed. A root
    // id of 0 means that no root is there yet; ~0u marks a file that could not be opened.
    auto committed_root = [&] {
        dybase_handle other = db_open(path.c_str());
        if (!other) return uint32_t(~0u);
        uint32_t root = db_get_root(other);
        db_close(other);
        return root;
    };
#if !VANTLE_GC_STRESS
    // Left out of the stress build, where every allocation collects and the commit may already
    // have happened.
    EXPECT_EQ(committed_root(), 0u);
#endif
    vm->collect_garbage();
    EXPECT_NE(committed_root(), 0u);
}

TEST_F(StorageHooks, AStorageNothingReferencesIsStoredAndClosedByTheCollector) {
    // The storage is not kept in a variable, and the script ends in 0, so no reference to it
    // remains after the run.
    ASSERT_EQ(run("Storage.open(\"%P\").root = {a: 9}; 0"), "0");
    // open_storages counts the storage although no script can reach it any more; that entry must
    // not keep it alive through the collections below.
    ASSERT_EQ(vm->open_storages.size(), 1);
    vm->collect_garbage();
    vm->collect_garbage();
    EXPECT_EQ(vm->open_storages.size(), 0);
    // Opened only after the collector has closed the storage, so the 9 found here was written by
    // its finaliser and not by a close or commit in the script.
    dybase_handle db = db_open(path.c_str());
    ASSERT_NE(db, nullptr);
    dybase_reader* r = db_load(db, db_get_root(db));
    ASSERT_NE(r, nullptr);
    dybase_value key, member;
    ASSERT_TRUE(db_reader_next(r, &key));
    ASSERT_TRUE(db_reader_next(r, &member));
    EXPECT_EQ(member.type, dybase_int_type);
    EXPECT_EQ(member.scalar, 9u);
    db_free_reader(r);
    db_close(db);
}

} // namespace
