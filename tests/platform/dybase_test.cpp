// The object-database kit alone: ids, records, the root, commit and rollback, indexes and
// their iterators, reopening a file, and a process that dies between a store and a commit.
#include "platform/dybase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The number is widened with its sign, so -7 fills the upper half of the scalar with ones. Reading
// it back as int32_t takes the lower half and gives -7 again.
dybase_value int_value(int32_t n) {
    dybase_value v;
    v.type = dybase_int_type;
    v.scalar = uint64_t(int64_t(n));
    return v;
}

dybase_value scalar_value(int32_t type, uint64_t scalar) {
    dybase_value v;
    v.type = type;
    v.scalar = scalar;
    return v;
}

// The double's bits are copied unchanged, so even a NaN or a negative zero reaches the storage
// exactly as it was.
dybase_value real_value(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return scalar_value(dybase_real_type, bits);
}

// A block value over the bytes (which the caller keeps).
dybase_value block_value(const std::string& bytes) {
    // The value just points at the string's bytes, so the string must outlive it. A temporary
    // passed here would dangle once the statement ends.
    dybase_value v;
    v.type = dybase_bytes_type;
    v.length = uint32_t(bytes.size());
    v.bytes = bytes.data();
    return v;
}

// A string key: byte 2, then the UTF-16 units little-endian.
std::string string_key(const std::u16string& text) {
    // For example, "ab" becomes the five bytes 02 61 00 62 00.
    std::string bytes(1, '\x02');
    for (char16_t u : text) {
        bytes.push_back(char(u & 0xFF));
        bytes.push_back(char(u >> 8));
    }
    return bytes;
}

// The handler is a plain function without a context argument, so the texts gather in a variable of
// the namespace, which SetUp empties for each test.
std::vector<std::string> errors;

void collect_error(int code, const char* text) {
    errors.push_back(std::to_string(code) + " " + (text ? text : ""));
}

class Dybase : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // buffer. Each test gets a fresh folder that TearDown removes with everything in it.
        std::string pattern = (fs::temp_directory_path() / "dybase_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        errors.clear();
        db_set_error_handler(collect_error);
    }
    void TearDown() override {
        // The handler is taken out before the folder goes, so it stays installed for the length of
        // one test.
        db_set_error_handler(nullptr);
        fs::remove_all(folder);
    }

    std::string path(const char* name = "test.db") const { return (folder / name).string(); }

    // Returns null when the file can't be opened, in which case db_after_open is skipped. Callers
    // check the handle and close it themselves.
    dybase_handle open(const char* name = "test.db") const {
        dybase_handle db = db_open(path(name).c_str());
        if (db) db_after_open(db);
        return db;
    }

    // Stores a map record of int pairs.
    static bool store_ints(dybase_handle db, dybase_oid oid, const char* class_name,
                           std::initializer_list<int32_t> values) {
        // The order is begin, header, values, end. The header announces an array with one count
        // per value, so {1, 2} is stored with the count 2, and db_end_store reports whether the
        // record was accepted.
        dybase_writer* w = db_begin_store(db, oid, class_name);
        if (!w || !db_store_header(w, dybase_array_type, uint32_t(values.size()))) return false;
        for (int32_t n : values)
            db_store_value(w, int_value(n));
        return db_end_store(w);
    }

    // The ints of an array record, or "none" when there is no record.
    static std::string ints_of(dybase_handle db, dybase_oid oid) {
        // A missing record gives "none" and an empty array gives an empty text, so the two can be
        // told apart. The cast undoes the widening done in int_value.
        dybase_reader* r = db_load(db, oid);
        if (!r) return "none";
        std::string text;
        dybase_value v;
        while (db_reader_next(r, &v))
            text += (text.empty() ? "" : ",") + std::to_string(int32_t(v.scalar));
        db_free_reader(r);
        return text;
    }

    // Takes the iterator over and frees it, so callers must not use it again. Zero can mark the
    // end because no object has the id 0. A null iterator gives an empty list.
    static std::vector<dybase_oid> walk(dybase_iterator* it) {
        std::vector<dybase_oid> ids;
        for (dybase_oid oid; it && (oid = db_iterator_next(it));)
            ids.push_back(oid);
        db_iterator_free(it);
        return ids;
    }

    fs::path folder;
};

TEST_F(Dybase, IdsAreNeverZeroNorGivenTwice) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid a = db_allocate(db), b = db_allocate(db);
    EXPECT_NE(a, 0u);
    EXPECT_GT(b, a);
    // Neither a rollback nor a deallocation makes an id free again.
    ASSERT_TRUE(db_rollback(db));
    // The rollback discarded the transaction in which a and b were given out, and still the next
    // id lies above both.
    dybase_oid c = db_allocate(db);
    EXPECT_GT(c, b);
    EXPECT_TRUE(db_deallocate(db, c));
    dybase_oid d = db_allocate(db);
    EXPECT_GT(d, c);
    db_close(db);
    // Nor does reopening the file.
    db = open();
    ASSERT_NE(db, nullptr);
    // The id d was handed out but no record was stored under it. It must still count as used after
    // the file is closed and opened again.
    EXPECT_GT(db_allocate(db), d);
    db_close(db);
}

TEST_F(Dybase, RecordsComeBackByteForByte) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid oid = db_allocate(db);
    const std::string name = "N\xC3\xA4me";
    // The length is given because the block contains zero bytes, at which a plain C string would
    // end.
    const std::string block("\x00\x01\xFF\x00z", 5), key = "\x01key", nothing;
    const std::vector<dybase_value> values = {
        block_value(key),
        scalar_value(dybase_bool_type, 1),
        int_value(-7),
        scalar_value(dybase_date_type, uint64_t(-1234567890123456789ll)),
        real_value(-0.25),
        scalar_value(dybase_color_type, 0xFF00FF80u),
        block_value(block),
        block_value(nothing),
        scalar_value(dybase_object_type, 77),
        scalar_value(dybase_array_ref_type, 78),
        scalar_value(dybase_index_type, 79),
        int_value(0),
    };
    dybase_writer* w = db_begin_store(db, oid, name.c_str());
    ASSERT_NE(w, nullptr);
    // A map counts pairs: the twelve values above are six keys with their values.
    ASSERT_TRUE(db_store_header(w, dybase_map_type, uint32_t(values.size() / 2)));
    for (const dybase_value& v : values)
        ASSERT_TRUE(db_store_value(w, v));
    ASSERT_TRUE(db_end_store(w));

    dybase_reader* r = db_load(db, oid);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(db_reader_class_name(r)), name);
    int32_t kind;
    uint32_t count;
    db_reader_header(r, &kind, &count);
    EXPECT_EQ(kind, dybase_map_type);
    EXPECT_EQ(count, values.size() / 2);
    for (const dybase_value& expected : values) {
        dybase_value v;
        ASSERT_TRUE(db_reader_next(r, &v));
        EXPECT_EQ(v.type, expected.type);
        // A block is compared by length and content, since its pointer differs from the one
        // stored. The other types hold their value in the scalar.
        if (expected.type == dybase_bytes_type) {
            ASSERT_EQ(v.length, expected.length);
            EXPECT_EQ(std::string(static_cast<const char*>(v.bytes), v.length),
                      std::string(static_cast<const char*>(expected.bytes), expected.length));
        } else {
            EXPECT_EQ(v.scalar, expected.scalar);
        }
    }
    dybase_value past;
    // The reader stops after the twelfth value instead of running on past the record.
    EXPECT_FALSE(db_reader_next(r, &past));
    db_free_reader(r);

    // A store replaces the record whole; a body that does not match its header is refused.
    ASSERT_TRUE(store_ints(db, oid, "Array", {5}));
    // Nothing of the former twelve values is left, and the kind has changed from a map to an
    // array.
    EXPECT_EQ(ints_of(db, oid), "5");
    w = db_begin_store(db, oid, "Array");
    // A map of one pair needs two values and gets one, so the end of the store fails and the
    // earlier record stays.
    ASSERT_TRUE(db_store_header(w, dybase_map_type, 1));
    db_store_value(w, int_value(1));
    EXPECT_FALSE(db_end_store(w));
    EXPECT_EQ(ints_of(db, oid), "5");
    EXPECT_EQ(ints_of(db, db_allocate(db)), "none");
    // The id 0 stands for no object and can't hold a record.
    EXPECT_EQ(db_begin_store(db, 0, ""), nullptr);
    db_close(db);
}

TEST_F(Dybase, ReadsSeeTheTransactionAndRollbackDiscardsIt) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid a = db_allocate(db), b = db_allocate(db);
    ASSERT_TRUE(store_ints(db, a, "", {1}));
    ASSERT_TRUE(db_set_root(db, a));
    // The record and the root are read before any commit, so reads must see the open transaction's
    // own changes.
    EXPECT_EQ(ints_of(db, a), "1");
    EXPECT_EQ(db_get_root(db), a);
    ASSERT_TRUE(db_commit(db));

    ASSERT_TRUE(store_ints(db, a, "", {2}));
    ASSERT_TRUE(store_ints(db, b, "", {3}));
    ASSERT_TRUE(db_set_root(db, b));
    // Three changes are undone together: the new contents of a, the first record of b and the move
    // of the root. What the commit above wrote stays.
    ASSERT_TRUE(db_rollback(db));
    EXPECT_EQ(ints_of(db, a), "1");
    EXPECT_EQ(ints_of(db, b), "none");
    EXPECT_EQ(db_get_root(db), a);
    // Closing commits what the transaction holds.
    ASSERT_TRUE(store_ints(db, b, "", {4}));
    db_close(db);
    db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(ints_of(db, b), "4");
    EXPECT_EQ(db_get_root(db), a);
    db_close(db);
}

TEST_F(Dybase, AProcessDyingBeforeItsCommitLeavesTheLastCommit) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    // Both ids are allocated and committed before the fork, so parent and child agree on them.
    dybase_oid kept = db_allocate(db), lost = db_allocate(db);
    ASSERT_TRUE(store_ints(db, kept, "", {1}));
    ASSERT_TRUE(db_commit(db));
    // The storage is closed before the fork because an open SQLite connection must not be carried
    // into a child process. The child opens its own.
    db_close(db);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dybase_handle c = open();
        bool ok = c && store_ints(c, kept, "", {2}) && store_ints(c, lost, "", {3}) &&
                  db_set_root(c, lost);
        // The child leaves without closing the storage, since closing would commit. _exit also
        // skips destructors and exit handlers, so the test framework doesn't finish twice. The
        // status tells the parent whether the stores went through.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A status of 0 proves that the child did store its changes, so their absence below comes from
    // the missing commit and not from a failed store.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(ints_of(db, kept), "1");
    EXPECT_EQ(ints_of(db, lost), "none");
    // No root was ever committed, and an unset root reads as 0.
    EXPECT_EQ(db_get_root(db), 0u);
    db_close(db);
}

TEST_F(Dybase, OnlyStorageFilesOpen) {
    { std::ofstream(path("text.db")) << "not a database, and must stay as it is"; }
    EXPECT_EQ(db_open(path("text.db").c_str()), nullptr);
    std::stringstream kept;
    kept << std::ifstream(path("text.db")).rdbuf();
    EXPECT_EQ(kept.str(), "not a database, and must stay as it is");

    sqlite3* other = nullptr;
    // This is a valid SQLite database but not one this kit made, so being readable as SQLite is
    // not enough to be opened.
    ASSERT_EQ(sqlite3_open(path("other.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(db_open(path("other.db").c_str()), nullptr);

    EXPECT_EQ(db_open((folder / "missing" / "x.db").string().c_str()), nullptr);
    EXPECT_FALSE(errors.empty());
    // "file:" starts a file name like any other, never a URI with options.
    std::string cwd = fs::current_path().string();
    // The name is relative, so the test moves into its folder to have the file created there. The
    // old directory is restored before the assertion, as it belongs to the whole process and this
    // folder gets deleted.
    fs::current_path(folder);
    dybase_handle db = db_open("file:x.db?mode=ro");
    fs::current_path(cwd);
    ASSERT_NE(db, nullptr);
    db_close(db);
    // The whole text, question mark included, is the file's name. Read as a URI it would have
    // asked for an existing x.db, opened read-only.
    EXPECT_TRUE(fs::exists(folder / "file:x.db?mode=ro"));
}

TEST_F(Dybase, DamagedRecordsReadAsMissing) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid oid = db_allocate(db);
    ASSERT_TRUE(store_ints(db, oid, "", {1, 2}));
    // Closing commits the record, so the second connection finds it in the file and can damage it
    // there.
    db_close(db);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &raw), SQLITE_OK);
    const char* damage[] = {
        "UPDATE rec SET body = x'07ffffffff'", // a block longer than the body
        "UPDATE rec SET body = x'0401000000'", // fewer values than the count
        "UPDATE rec SET kind = 3",             // no body kind
        "UPDATE rec SET cnt = -1",
        "UPDATE rec SET body = x'0c'", // no value type
    };
    for (const char* sql : damage) {
        // Every round first puts a sound record back, so that each kind of damage is tried alone.
        ASSERT_EQ(sqlite3_exec(raw,
                               "UPDATE rec SET kind = 8, cnt = 2,"
                               " body = x'0401000000' || x'0402000000'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        dybase_handle reopened = open();
        ASSERT_NE(reopened, nullptr);
        // A damaged record is refused whole: the first number is not returned even where just the
        // second one is missing.
        EXPECT_EQ(ints_of(reopened, oid), "none") << sql;
        db_close(reopened);
    }
    sqlite3_close(raw);
}

// The keys must be listed in strictly ascending order, as the test derives the expected ids from
// their positions and uses a unique index.
struct key_order_case {
    int32_t type;
    std::vector<dybase_value> ascending_keys;
};

TEST_F(Dybase, KeysOrderByTheirType) {
    // Comparing these strings byte by byte would fail: U+00FF is stored as FF 00 and U+0100 as 00
    // 01, so the larger one would come first. The order has to go by whole units.
    const std::string empty_string = string_key(u""), a = string_key(u"a"), ab = string_key(u"ab"),
                      b = string_key(u"b"), y_umlaut = string_key(u"\u00FF"),
                      a_macron = string_key(u"\u0100"), high = string_key(u"\uFFFF");
    // NaN compares with nothing, yet an index needs a place for it: the expected order puts it
    // last, after infinity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const key_order_case cases[] = {
        {dybase_int_type,
         {int_value(INT32_MIN), int_value(-1), int_value(0), int_value(INT32_MAX)}},
        {dybase_date_type,
         {scalar_value(dybase_date_type, uint64_t(INT64_MIN)),
          scalar_value(dybase_date_type, uint64_t(-5)), scalar_value(dybase_date_type, 5)}},
        {dybase_color_type,
         {scalar_value(dybase_color_type, 1), scalar_value(dybase_color_type, 0x7FFFFFFF),
          scalar_value(dybase_color_type, 0x80000000),
          scalar_value(dybase_color_type, 0xFFFFFFFF)}},
        {dybase_real_type,
         {real_value(-inf), real_value(-1.5), real_value(-1e-300), real_value(0),
          real_value(1e-300), real_value(2), real_value(inf), real_value(nan)}},
        {dybase_bytes_type,
         {block_value(empty_string), block_value(a), block_value(ab), block_value(b),
          block_value(y_umlaut), block_value(a_macron), block_value(high)}},
    };
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    for (const key_order_case& c : cases) {
        SCOPED_TRACE(c.type);
        dybase_oid index = db_create_index(db, c.type, true);
        ASSERT_NE(index, 0u);
        // Inserted in reverse; the ids come back in key order.
        std::vector<dybase_oid> ids;
        for (size_t i = 0; i < c.ascending_keys.size(); ++i)
            ids.push_back(db_allocate(db));
        // The index is unsigned, so it is tested before it is lowered and never wraps within the
        // body. Inserting in reverse keeps the order of insertion from passing for the order of
        // keys.
        for (size_t i = c.ascending_keys.size(); i-- > 0;)
            ASSERT_TRUE(db_index_insert(db, index, c.ascending_keys[i], ids[i], false)) << i;
        EXPECT_EQ(walk(db_iterator_open(db, index, c.type, nullptr, true, nullptr, true, true)),
                  ids);
        std::vector<dybase_oid> reversed(ids.rbegin(), ids.rend());
        EXPECT_EQ(walk(db_iterator_open(db, index, c.type, nullptr, true, nullptr, true, false)),
                  reversed);
        uint32_t count = 0;
        // Null bounds mean the whole index. The result is an array that the caller frees, and its
        // length comes back in count.
        dybase_oid* found = db_index_search(db, index, nullptr, nullptr, &count);
        EXPECT_EQ(std::vector<dybase_oid>(found, found + count), ids);
        std::free(found);
    }
    // Negative zero is zero.
    dybase_oid reals = db_create_index(db, dybase_real_type, true);
    ASSERT_TRUE(db_index_insert(db, reals, real_value(0.0), db_allocate(db), false));
    // The two zeros have different bits, so the refusal by a unique index proves that they are
    // treated as one key.
    EXPECT_FALSE(db_index_insert(db, reals, real_value(-0.0), db_allocate(db), false));
    db_close(db);
}

TEST_F(Dybase, UniqueAndReplacingInserts) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid unique = db_create_index(db, dybase_int_type, true);
    dybase_oid shared = db_create_index(db, dybase_int_type, false);
    dybase_oid x = db_allocate(db), y = db_allocate(db), z = db_allocate(db);
    // Passing the same key as lower and upper bound turns the range search into a lookup of that
    // one key.
    auto ids_of = [&](dybase_oid index, int32_t key) {
        dybase_value k = int_value(key);
        uint32_t count = 0;
        dybase_oid* found = db_index_search(db, index, &k, &k, &count);
        std::vector<dybase_oid> ids(found, found + count);
        std::free(found);
        return ids;
    };
    using ids = std::vector<dybase_oid>;

    EXPECT_TRUE(db_index_insert(db, unique, int_value(1), x, false));
    // Earlier messages are dropped, so the single one counted below belongs to the duplicate. The
    // handler writes the code first, so the text begins with "5 ".
    errors.clear();
    EXPECT_FALSE(db_index_insert(db, unique, int_value(1), y, false));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, 2), "5 ");
    // With the last argument true, the new id takes the key over from x instead of being refused.
    EXPECT_TRUE(db_index_insert(db, unique, int_value(1), y, true));
    EXPECT_EQ(ids_of(unique, 1), ids{y});

    // Equal keys of a non-unique index order by id; replace leaves only the new entry.
    EXPECT_TRUE(db_index_insert(db, shared, int_value(1), z, false));
    // z went in first, but x has the lower id and so comes first. Inserting the pair of key 1 and
    // x a second time succeeds and adds no second entry.
    EXPECT_TRUE(db_index_insert(db, shared, int_value(1), x, false));
    EXPECT_TRUE(db_index_insert(db, shared, int_value(1), x, false));
    EXPECT_EQ(ids_of(shared, 1), (ids{x, z}));
    EXPECT_TRUE(db_index_insert(db, shared, int_value(1), y, true));
    EXPECT_EQ(ids_of(shared, 1), ids{y});

    // Removing one entry, then every entry of a key.
    EXPECT_TRUE(db_index_insert(db, shared, int_value(2), x, false));
    EXPECT_TRUE(db_index_insert(db, shared, int_value(2), z, false));
    EXPECT_TRUE(db_index_remove(db, shared, int_value(2), x));
    EXPECT_FALSE(db_index_remove(db, shared, int_value(2), x));
    EXPECT_EQ(ids_of(shared, 2), ids{z});
    EXPECT_TRUE(db_index_insert(db, shared, int_value(2), x, false));
    // The id 0 stands for every entry of the key, so both x and z go.
    EXPECT_TRUE(db_index_remove(db, shared, int_value(2), 0));
    EXPECT_EQ(ids_of(shared, 2), ids{});

    // Keys of another type, and ids that are no index, fail.
    EXPECT_FALSE(db_index_insert(db, shared, real_value(1), x, false));
    EXPECT_FALSE(db_index_insert(db, x, int_value(1), x, false));
    dybase_value wrong = real_value(1);
    EXPECT_EQ(db_iterator_open(db, shared, dybase_real_type, &wrong, true, nullptr, true, true),
              nullptr);
    // A count other than zero is set beforehand to show that a failed search resets it along with
    // returning null.
    uint32_t count = 7;
    EXPECT_EQ(db_index_search(db, shared, &wrong, nullptr, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(db_create_index(db, dybase_bool_type, true), 0u);

    // A deallocated object leaves every index; a deallocated index is gone.
    EXPECT_TRUE(db_deallocate(db, y));
    // y held key 1 of the unique index since the replacing insert, and its entry vanished with the
    // object, without a call to remove it.
    EXPECT_EQ(ids_of(unique, 1), ids{});
    EXPECT_TRUE(db_deallocate(db, unique));
    EXPECT_FALSE(db_index_insert(db, unique, int_value(1), x, false));
    db_close(db);
}

TEST_F(Dybase, IteratorsKeepTheirRangeAndContinueAfterTheLastKey) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid index = db_create_index(db, dybase_int_type, true);
    std::vector<dybase_oid> ids; // ids[k] has the key k * 10
    for (int k = 0; k < 6; ++k) {
        ids.push_back(db_allocate(db));
        ASSERT_TRUE(db_index_insert(db, index, int_value(k * 10), ids.back(), false));
    }
    using list = std::vector<dybase_oid>;
    // The keys run from 0 to 50 in tens. With both ends excluded, 10 and 40 drop out, so the
    // descending walk gives 30 and then 20.
    dybase_value low = int_value(10), high = int_value(40);
    struct range_case {
        bool low_inclusive, high_inclusive, ascending;
        list expected;
    } cases[] = {
        {true, true, true, {ids[1], ids[2], ids[3], ids[4]}},
        {false, true, true, {ids[2], ids[3], ids[4]}},
        {true, false, true, {ids[1], ids[2], ids[3]}},
        {false, false, false, {ids[3], ids[2]}},
        {true, true, false, {ids[4], ids[3], ids[2], ids[1]}},
    };
    for (const range_case& c : cases)
        EXPECT_EQ(walk(db_iterator_open(db, index, dybase_int_type, &low, c.low_inclusive, &high,
                                        c.high_inclusive, c.ascending)),
                  c.expected);
    EXPECT_EQ(walk(db_iterator_open(db, index, dybase_int_type, &high, true, nullptr, true, true)),
              (list{ids[4], ids[5]}));

    // Changes while iterating: the walk goes on after the last key it gave.
    dybase_iterator* it =
        db_iterator_open(db, index, dybase_int_type, nullptr, true, nullptr, true, true);
    EXPECT_EQ(db_iterator_next(it), ids[0]);
    // The walk now stands after key 10. Key 5 goes in behind it and is not given, while 25 lies
    // ahead and comes between 20 and 40. Removing 10 doesn't lose the place, since that is kept as
    // a key and not as an entry.
    EXPECT_EQ(db_iterator_next(it), ids[1]);
    dybase_oid early = db_allocate(db), late = db_allocate(db);
    ASSERT_TRUE(db_index_insert(db, index, int_value(5), early, false));
    ASSERT_TRUE(db_index_insert(db, index, int_value(25), late, false));
    ASSERT_TRUE(db_index_remove(db, index, int_value(10), ids[1]));
    ASSERT_TRUE(db_index_remove(db, index, int_value(30), 0));
    EXPECT_EQ(walk(it), (list{ids[2], late, ids[4], ids[5]}));

    // An iterator outlives the handle's close: it ends, and is freed as usual.
    it = db_iterator_open(db, index, dybase_int_type, nullptr, true, nullptr, true, true);
    EXPECT_NE(db_iterator_next(it), 0u);
    db_close(db);
    // The iterator must notice that its storage is closed and report the end rather than read from
    // it. Freeing it is still up to the caller.
    EXPECT_EQ(db_iterator_next(it), 0u);
    db_iterator_free(it);
}

TEST_F(Dybase, CommitsWithoutChangesCostNothingAndIndexesPersist) {
    dybase_handle db = open();
    ASSERT_NE(db, nullptr);
    dybase_oid index = db_create_index(db, dybase_bytes_type, false);
    dybase_oid oid = db_allocate(db);
    const std::string key = string_key(u"k");
    ASSERT_TRUE(db_index_insert(db, index, block_value(key), oid, false));
    ASSERT_TRUE(db_commit(db));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(db_commit(db));
    // A rollback right after a commit succeeds and has nothing to undo, so the index entry must
    // still be there after reopening.
    EXPECT_TRUE(db_rollback(db));
    db_close(db);
    // The index is found again under the id it was created with, so a program can keep that id
    // from one session to the next.
    db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(
        walk(db_iterator_open(db, index, dybase_bytes_type, nullptr, true, nullptr, true, true)),
        std::vector<dybase_oid>{oid});
    db_close(db);
}

} // namespace
