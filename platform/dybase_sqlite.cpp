// The object-database kit over SQLite: records, the root, ids, indexes and iterators mapped to
// four tables of one database file. Every value (class names, keys, record bodies) reaches
// SQLite as a bound parameter; the SQL texts are fixed.
//
// Tables: meta (format, root, next id), rec (one row per record: class name, body kind, count
// and the body's values in the kit's own encoding), idx (key type and uniqueness of each
// index), ent (the entries of every index: index id, encoded key, object id).
#include "platform/dybase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

dybase_error_handler error_handler = nullptr;

void report(int code, const char* text) {
    if (error_handler) error_handler(code, text);
}

// Adds SQLite's text for the connection's latest error, so it has to be called before another
// statement runs on that connection.
void report_sqlite(sqlite3* db, const char* what) {
    std::string text = what;
    text += ": ";
    text += db ? sqlite3_errmsg(db) : "no database";
    report(dybase_error_database, text.c_str());
}

// db_open compares the stored format row with this value, while the SQL that creates a file writes
// the number as a literal; the two must be changed together.
constexpr int64_t storage_format = 1;

// The statements a handle prepares once.
enum statement_id {
    // The enumerators index both statement_text and a handle's prepared statements, so their order
    // must match the texts entry by entry.
    st_begin,
    st_commit,
    st_rollback,
    st_meta_get,
    st_meta_set,
    st_record_put,
    st_record_get,
    st_record_delete,
    st_index_put,
    st_index_get,
    st_index_delete,
    st_entries_of_index_delete,
    st_entries_of_object_delete,
    st_entry_put,
    st_entry_delete,
    st_key_delete,
    st_key_count,
    st_search_all,
    st_search_from,
    st_search_to,
    st_search_between,
    statement_count
};

// In the search texts ?2 is the low bound and ?3 the high one, even where just one of them occurs,
// so the binding positions do not depend on the bounds given. OR IGNORE makes a repeated insertion
// of the same entry succeed without a second row.
const char* const statement_text[statement_count] = {
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "SELECT v FROM meta WHERE k = ?1",
    "INSERT OR REPLACE INTO meta(k, v) VALUES (?1, ?2)",
    "INSERT OR REPLACE INTO rec(oid, cls, kind, cnt, body) VALUES (?1, ?2, ?3, ?4, ?5)",
    "SELECT cls, kind, cnt, body FROM rec WHERE oid = ?1",
    "DELETE FROM rec WHERE oid = ?1",
    "INSERT INTO idx(oid, keytype, uniq) VALUES (?1, ?2, ?3)",
    "SELECT keytype, uniq FROM idx WHERE oid = ?1",
    "DELETE FROM idx WHERE oid = ?1",
    "DELETE FROM ent WHERE ix = ?1",
    "DELETE FROM ent WHERE obj = ?1",
    "INSERT OR IGNORE INTO ent(ix, k, obj) VALUES (?1, ?2, ?3)",
    "DELETE FROM ent WHERE ix = ?1 AND k = ?2 AND obj = ?3",
    "DELETE FROM ent WHERE ix = ?1 AND k = ?2",
    "SELECT count(*) FROM ent WHERE ix = ?1 AND k = ?2",
    "SELECT obj FROM ent WHERE ix = ?1 ORDER BY k, obj",
    "SELECT obj FROM ent WHERE ix = ?1 AND k >= ?2 ORDER BY k, obj",
    "SELECT obj FROM ent WHERE ix = ?1 AND k <= ?3 ORDER BY k, obj",
    "SELECT obj FROM ent WHERE ix = ?1 AND k >= ?2 AND k <= ?3 ORDER BY k, obj",
};

// Column k of ent has no declared type, so SQLite keeps integers as integers and blobs as blobs
// and compares blobs byte by byte. The primary key (ix, k, obj) stores the entries in the order
// the searches ask for, with equal keys by object id. The second index serves the removal of an
// object from every index.
const char schema[] =
    "CREATE TABLE meta(k TEXT PRIMARY KEY, v INTEGER NOT NULL);"
    "CREATE TABLE rec(oid INTEGER PRIMARY KEY, cls BLOB NOT NULL, kind INTEGER NOT NULL,"
    " cnt INTEGER NOT NULL, body BLOB NOT NULL);"
    "CREATE TABLE idx(oid INTEGER PRIMARY KEY, keytype INTEGER NOT NULL, uniq INTEGER NOT NULL);"
    "CREATE TABLE ent(ix INTEGER NOT NULL, k NOT NULL, obj INTEGER NOT NULL,"
    " PRIMARY KEY(ix, k, obj)) WITHOUT ROWID;"
    "CREATE INDEX ent_by_object ON ent(obj);";

// A key as it is stored: an integer, or a blob.
struct stored_key {
    // Tells which of the two fields below holds the key.
    bool is_blob = false;
    int64_t number = 0;
    std::vector<unsigned char> blob;
};

int bind_key(sqlite3_stmt* s, int position, const stored_key& key) {
    // An empty blob is bound through a non-null pointer, because a null pointer would bind SQL
    // NULL, which equals no key. SQLITE_TRANSIENT makes SQLite copy the bytes, so the key may go
    // away before the statement runs.
    if (key.is_blob)
        return sqlite3_bind_blob(s, position, key.blob.empty() ? "" : (const void*)key.blob.data(),
                                 int(key.blob.size()), SQLITE_TRANSIENT);
    return sqlite3_bind_int64(s, position, key.number);
}

bool is_key_type(int32_t type) {
    // These are the types encode_key has a case for; a type added here needs its encoding there.
    return type == dybase_int_type || type == dybase_real_type || type == dybase_bytes_type ||
           type == dybase_date_type || type == dybase_color_type;
}

// Doubles become integers of the same order: -0 is 0, every NaN one value above infinity.
int64_t ordered_double(uint64_t bits) {
    // The result compares as a signed integer the way the doubles compare. Positive numbers keep
    // their bits: 1.0 stays 0x3FF0000000000000. Negative ones have the bits below the sign
    // inverted, because their magnitude grows downwards: -1.0 becomes 0xC00FFFFFFFFFFFFF and -2.0
    // the smaller 0xBFFFFFFFFFFFFFFF.
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Infinity is 0x7FF0000000000000, so the largest integer lies above it, and all NaNs become
    // one equal key.
    if (std::isnan(d)) return INT64_MAX;
    // Looks idle but replaces -0 by +0; without it -0 would be encoded as -1 and be a different
    // key from 0.
    if (d == 0) d = 0;
    std::memcpy(&bits, &d, sizeof d);
    uint64_t ordered = (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
    return int64_t(ordered ^ (uint64_t(1) << 63));
}

// Encodes a key of the given index key type; false (reported) when it has another type.
bool encode_key(const dybase_value& key, int32_t key_type, stored_key& out) {
    // Keys are compared as stored, without their type, so a key of another type has to be stopped
    // before it reaches the table.
    if (key.type != key_type) {
        report(dybase_error_argument, "key of the wrong type for this index");
        return false;
    }
    // Clears whatever the caller's key held, so a number does not carry an old blob or blob flag
    // with it.
    out = stored_key();
    switch (key_type) {
    case dybase_int_type:
        // Just the low word counts and it is read as signed: 0xFFFFFFFF becomes -1 and sorts
        // before 0.
        out.number = int32_t(uint32_t(key.scalar));
        return true;
    case dybase_date_type:
        out.number = int64_t(key.scalar);
        return true;
    case dybase_color_type:
        // The same low word read as unsigned: 0xFFFFFFFF becomes 4294967295 and sorts last.
        out.number = int64_t(uint32_t(key.scalar));
        return true;
    case dybase_real_type:
        out.number = ordered_double(key.scalar);
        return true;
    case dybase_bytes_type: {
        // At least one byte is required, since the first byte decides below how the rest is
        // stored.
        if (key.length == 0 || !key.bytes) {
            report(dybase_error_argument, "an empty key");
            return false;
        }
        const unsigned char* b = static_cast<const unsigned char*>(key.bytes);
        out.is_blob = true;
        // The first byte stays in front, so blocks group by it. With first byte 2, "A" arrives as
        // 02 41 00 and is stored as 02 00 41, and U+0100 arrives as 02 00 01 and is stored as 02
        // 01 00; unswapped, U+0100 would sort before "A". A last byte without a partner stays
        // where it is.
        out.blob.assign(b, b + key.length);
        // A string's little-endian units are stored high byte first, so that the bytes
        // compare as the code units do.
        if (b[0] == 2)
            for (size_t i = 1; i + 1 < out.blob.size(); i += 2)
                std::swap(out.blob[i], out.blob[i + 1]);
        return true;
    }
    default:
        report(dybase_error_argument, "unsupported key type");
        return false;
    }
}

// Record bodies: per value its type byte, then 4 bytes (ids, int, colour), 1 byte (bool),
// 8 bytes (date, double) or a 4-byte length and the bytes (blocks); little-endian.
void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    // Shifting instead of copying memory makes the file independent of the machine's byte order:
    // 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

void put_u64(std::vector<unsigned char>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

int scalar_size(int32_t type) {
    // The sizes are part of the stored format, shared by the writer, the check in body_is_sound
    // and the reader. Byte blocks also answer -1, like unknown types, so callers test for
    // dybase_bytes_type separately.
    switch (type) {
    case dybase_object_type:
    case dybase_array_ref_type:
    case dybase_index_type:
    case dybase_int_type:
    case dybase_color_type:
        return 4;
    case dybase_bool_type:
        return 1;
    case dybase_date_type:
    case dybase_real_type:
        return 8;
    default:
        return -1;
    }
}

} // namespace

// One open file: the connection, its cached statements, the state of the transaction and the
// iterators open on it.
struct dybase_database {
    sqlite3* sql = nullptr;
    // Filled on first use by statement() and finalized together in close_statements().
    sqlite3_stmt* statements[statement_count] = {};
    bool in_transaction = false;
    // Set by every successful change(), even one that touched no row; db_commit and db_rollback do
    // nothing while it is false.
    bool changed = false;
    // The next id to give: never below the stored one, never lowered by a rollback.
    dybase_oid next_oid = 1;
    // Head of a doubly linked list that does not own its members: db_close detaches them, and
    // db_iterator_free deletes them.
    dybase_iterator* iterators = nullptr;

    // Hands out the one shared statement of an id, prepared on first use and with its old bindings
    // removed. Asking for the same id again resets it, so a caller must finish with its rows
    // first. A null answer has already been reported.
    sqlite3_stmt* statement(statement_id id) {
        sqlite3_stmt*& s = statements[id];
        if (!s && sqlite3_prepare_v2(sql, statement_text[id], -1, &s, nullptr) != SQLITE_OK) {
            report_sqlite(sql, "prepare");
            s = nullptr;
        }
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        return s;
    }

    // Runs a statement that answers no rows.
    bool run(sqlite3_stmt* s, const char* what) {
        // A null statement was reported by statement(), so it fails here without a second report.
        if (!s) return false;
        int rc = sqlite3_step(s);
        // Reset before the result is judged, so the statement is finished on both paths and can be
        // used again.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            report_sqlite(sql, what);
            return false;
        }
        return true;
    }

    // Every write made through a prepared statement of the handle goes through here; one that used
    // run() instead would be skipped by db_commit and db_rollback as if nothing had changed.
    bool change(sqlite3_stmt* s, const char* what) {
        if (!run(s, what)) return false;
        changed = true;
        return true;
    }

    // Answers false both for a missing key, which is not reported, and for a database error, which
    // is; in both cases *out keeps its old value.
    bool meta_get(const char* key, int64_t* out) {
        sqlite3_stmt* s = statement(st_meta_get);
        if (!s) return false;
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        int rc = sqlite3_step(s);
        bool found = rc == SQLITE_ROW;
        if (found)
            *out = sqlite3_column_int64(s, 0);
        else if (rc != SQLITE_DONE)
            report_sqlite(sql, "read meta");
        sqlite3_reset(s);
        return found;
    }

    bool meta_set(const char* key, int64_t v) {
        sqlite3_stmt* s = statement(st_meta_set);
        if (!s) return false;
        sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, v);
        // Going through change() makes the root and the next id part of the open transaction, like
        // records.
        return change(s, "write meta");
    }

    // The key type of an index; false (reported) when the id is no index.
    bool index_info(dybase_oid index, int32_t* key_type, bool* unique) {
        sqlite3_stmt* s = statement(st_index_get);
        if (!s) return false;
        sqlite3_bind_int64(s, 1, index);
        int rc = sqlite3_step(s);
        bool found = rc == SQLITE_ROW;
        if (found) {
            *key_type = int32_t(sqlite3_column_int(s, 0));
            *unique = sqlite3_column_int(s, 1) != 0;
        }
        // The columns are read before this reset, because it ends the current row.
        sqlite3_reset(s);
        if (!found) report(dybase_error_argument, "no index has this id");
        return found;
    }

    void close_statements() {
        // Must run before sqlite3_close, which refuses to close a connection that still has
        // prepared statements.
        for (sqlite3_stmt*& s : statements) {
            if (s) sqlite3_finalize(s);
            s = nullptr;
        }
    }
};

// A record being built in memory. The table is not touched until db_end_store, so an abandoned or
// failed record leaves the old one in place.
struct dybase_writer {
    dybase_database* db;
    dybase_oid oid;
    std::string class_name;
    int32_t kind = 0;
    uint32_t count = 0;
    // 64 bits wide, because a map has two values per pair and its 32-bit count can ask for almost
    // 2^33 of them.
    uint64_t values = 0;
    bool header = false;
    // Once set it stays set, so one refused value or header makes db_end_store write nothing.
    bool failed = false;
    std::vector<unsigned char> body;
};

// A private copy of one record. Later changes in the database do not show in it, and the blocks it
// gives out point into its body, which therefore must not be altered while the reader lives.
struct dybase_reader {
    std::string class_name;
    int32_t kind = dybase_map_type;
    uint32_t count = 0;
    std::vector<unsigned char> body;
    // Offset of the type byte of the next value.
    size_t position = 0;
};

// A position in an index rather than an open cursor: each step runs a fresh one-row query that
// starts behind the last entry returned.
struct dybase_iterator {
    dybase_database* db;
    dybase_iterator* previous = nullptr;
    dybase_iterator* next = nullptr;
    dybase_oid index;
    bool has_low, has_high;
    stored_key low, high;
    bool low_inclusive, high_inclusive, ascending;
    // The statements of the first step and of the steps after a returned entry.
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* after = nullptr;
    bool started = false;
    bool ended = false;
    // Together with last_object this is the position; the key alone would not do, as several
    // objects may share it.
    stored_key last_key;
    int64_t last_object = 0;

    void unlink() {
        // A null db means that db_close has already taken the list apart.
        if (!db) return;
        if (previous)
            previous->next = next;
        else
            db->iterators = next;
        if (next) next->previous = previous;
        previous = next = nullptr;
    }

    void finalize() {
        if (first) sqlite3_finalize(first);
        if (after) sqlite3_finalize(after);
        // Cleared because db_close and db_iterator_free may both come here for one iterator.
        first = after = nullptr;
    }
};

void db_set_error_handler(dybase_error_handler handler) {
    error_handler = handler;
}

// Opens the file, finds out whether it is new, ours or foreign, creates the tables when it is
// empty, and reads the next id. No transaction is left open; db_after_open starts the first.
dybase_handle db_open(const char* path) {
    if (!path) {
        report(dybase_error_open, "no path");
        return nullptr;
    }
    // A path is a file name, never a URI that could carry options.
    std::string name = path;
    // "file:x" becomes "./file:x", which names the same file but no longer begins like a URI.
    if (name.compare(0, 5, "file:") == 0) name = "./" + name;
    sqlite3* sql = nullptr;
    int rc =
        sqlite3_open_v2(name.c_str(), &sql, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        report(dybase_error_open, sql ? sqlite3_errmsg(sql) : "cannot open the file");
        // SQLite usually gives a connection even when opening fails, and it has to be closed as
        // well; closing a null one does nothing.
        sqlite3_close(sql);
        return nullptr;
    }
    // The message is put together before the connection is closed, since its error text belongs to
    // the connection.
    auto fail = [&](int code, const char* text) -> dybase_handle {
        std::string message = text;
        message += ": ";
        message += sqlite3_errmsg(sql);
        report(code, message.c_str());
        sqlite3_close(sql);
        return nullptr;
    };

    // A file with tables of its own is refused unless it is a storage file.
    sqlite3_stmt* s = nullptr;
    // SQLite reads the file at the first query rather than when opening it, so a file that is no
    // database is noticed here.
    if (sqlite3_prepare_v2(sql, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr) != SQLITE_OK)
        return fail(dybase_error_format, "not a storage file");
    rc = sqlite3_step(s);
    int64_t tables = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    if (tables < 0) return fail(dybase_error_format, "not a storage file");
    // No tables means a new or empty file. Tables and first rows are created in one transaction,
    // so a failure does not leave a half-made storage that the next opening would refuse.
    if (tables == 0) {
        const std::string create = std::string("BEGIN;") + schema +
                                   "INSERT INTO meta(k, v) VALUES ('format', 1), ('root', 0),"
                                   " ('next_oid', 1);COMMIT;";
        if (sqlite3_exec(sql, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(sql, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(dybase_error_open, "cannot create the storage");
        }
    }
    // The journal mode cannot be switched to WAL inside a transaction, so this comes before
    // db_after_open. The results are ignored: where WAL is not available, the file is used with
    // the journal mode it has.
    sqlite3_exec(sql, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(sql, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // A lock held by another connection is waited for up to 200 ms before an operation fails.
    sqlite3_busy_timeout(sql, 200);

    dybase_database* db = new dybase_database;
    db->sql = sql;
    int64_t format = 0, next = 0;
    // Another program's database fails here, either because it has no meta table with these keys
    // or because its format differs.
    if (!db->meta_get("format", &format) || format != storage_format ||
        !db->meta_get("next_oid", &next)) {
        // The statements prepared by meta_get must go before fail() closes the connection.
        db->close_statements();
        delete db;
        return fail(dybase_error_format, "not a storage file");
    }
    db->next_oid = next > 0 && next <= int64_t(UINT32_MAX) ? dybase_oid(next) : 1;
    return db;
}

void db_after_open(dybase_handle db) {
    // A second call finds the transaction open and does nothing, as SQLite does not nest BEGIN.
    if (!db || db->in_transaction) return;
    db->in_transaction = db->run(db->statement(st_begin), "begin");
}

void db_close(dybase_handle db) {
    if (!db) return;
    // The commit comes first, while the statements and the connection still exist.
    if (db->in_transaction) db->run(db->statement(st_commit), "commit");
    for (dybase_iterator* it = db->iterators; it;) {
        dybase_iterator* next = it->next;
        // An iterator's own statements would keep the connection from closing, so they are
        // finalized here although the iterator object stays with its holder.
        it->finalize();
        // With db null, db_iterator_next answers 0 and unlink() does not touch the freed handle.
        it->db = nullptr;
        it->previous = it->next = nullptr;
        it->ended = true;
        it = next;
    }
    db->close_statements();
    sqlite3_close(db->sql);
    delete db;
}

bool db_commit(dybase_handle db) {
    if (!db) return false;
    // Without changes the open transaction is simply kept.
    if (!db->in_transaction || !db->changed) return true;
    // On failure changed stays set, so the caller can still try again or roll back.
    if (!db->run(db->statement(st_commit), "commit")) return false;
    db->changed = false;
    db->in_transaction = db->run(db->statement(st_begin), "begin");
    return true;
}

bool db_rollback(dybase_handle db) {
    if (!db) return false;
    if (!db->in_transaction) {
        report(dybase_error_argument, "no transaction to roll back");
        return false;
    }
    if (!db->changed) return true;
    if (!db->run(db->statement(st_rollback), "rollback")) return false;
    // next_oid is left alone on purpose: if ids 5 and 6 were given and rolled back, the stored
    // counter is 5 again but the handle's is 7, so the next id is 7 and 8 is stored.
    db->changed = false;
    db->in_transaction = db->run(db->statement(st_begin), "begin");
    return true;
}

dybase_oid db_get_root(dybase_handle db) {
    int64_t root = 0;
    // A stored value that does not fit an object id is answered as no root.
    if (!db || !db->meta_get("root", &root) || root < 0 || root > int64_t(UINT32_MAX)) return 0;
    return dybase_oid(root);
}

bool db_set_root(dybase_handle db, dybase_oid oid) {
    return db && db->meta_set("root", oid);
}

dybase_oid db_allocate(dybase_handle db) {
    if (!db) return 0;
    // The last id given is 0xFFFFFFFE: after it the counter stands at UINT32_MAX, and one more
    // step would wrap it to 0, the value that means no object.
    if (db->next_oid == 0 || db->next_oid == UINT32_MAX) {
        report(dybase_error_database, "object ids are exhausted");
        return 0;
    }
    dybase_oid oid = db->next_oid;
    // The counter is stored first and advanced in memory after that succeeded, so a failed write
    // uses up no id.
    if (!db->meta_set("next_oid", int64_t(oid) + 1)) return 0;
    db->next_oid = oid + 1;
    return oid;
}

bool db_deallocate(dybase_handle db, dybase_oid oid) {
    if (!db || oid == 0) return false;
    // The id may be a record or an index and the caller does not say which, so all four deletions
    // run; one that finds no row still succeeds.
    const statement_id steps[] = {st_record_delete, st_index_delete, st_entries_of_index_delete,
                                  st_entries_of_object_delete};
    for (statement_id id : steps) {
        sqlite3_stmt* s = db->statement(id);
        if (!s) return false;
        sqlite3_bind_int64(s, 1, oid);
        if (!db->change(s, "deallocate")) return false;
    }
    return true;
}

dybase_writer* db_begin_store(dybase_handle db, dybase_oid oid, const char* class_name) {
    if (!db || oid == 0) {
        report(dybase_error_argument, "store without a database or an id");
        return nullptr;
    }
    // Like the C kit it stands for, the writer answers running out of memory as a failure.
    std::unique_ptr<dybase_writer> w(new (std::nothrow) dybase_writer);
    if (!w) {
        report(dybase_error_database, "out of memory");
        return nullptr;
    }
    w->db = db;
    w->oid = oid;
    try {
        w->class_name = class_name ? class_name : "";
    } catch (const std::bad_alloc&) {
        report(dybase_error_database, "out of memory");
        return nullptr;
    }
    return w.release();
}

bool db_store_header(dybase_writer* w, int32_t kind, uint32_t count) {
    if (!w) return false;
    // The header is accepted once, and just with one of the two body kinds; anything else spoils
    // the whole record.
    if (w->header || (kind != dybase_array_type && kind != dybase_map_type)) {
        report(dybase_error_argument, "bad record header");
        w->failed = true;
        return false;
    }
    w->header = true;
    w->kind = kind;
    w->count = count;
    return true;
}

bool db_store_value(dybase_writer* w, const dybase_value& v) {
    if (!w) return false;
    int size = scalar_size(v.type);
    // Refuses a value before the header, a type that has no encoding, and a block with a length
    // but no bytes. An empty block may have a null pointer.
    if (!w->header || (size < 0 && v.type != dybase_bytes_type) ||
        (v.type == dybase_bytes_type && v.length && !v.bytes)) {
        report(dybase_error_argument, "bad value");
        w->failed = true;
        return false;
    }
    try {
        // The type byte goes first and decides how the rest is read. The integer 5 is written as
        // 04 05 00 00 00, and the two-byte block 61 62 as 07 02 00 00 00 61 62.
        w->body.push_back((unsigned char)v.type);
        if (v.type == dybase_bytes_type) {
            put_u32(w->body, v.length);
            const unsigned char* b = static_cast<const unsigned char*>(v.bytes);
            if (v.length) w->body.insert(w->body.end(), b, b + v.length);
        } else if (size == 1) {
            // Any non-zero scalar is stored as 1.
            w->body.push_back(v.scalar ? 1 : 0);
        } else if (size == 4) {
            put_u32(w->body, uint32_t(v.scalar));
        } else {
            put_u64(w->body, v.scalar);
        }
    } catch (const std::bad_alloc&) {
        // The record is given up: db_end_store writes nothing for a failed writer.
        report(dybase_error_database, "out of memory");
        w->failed = true;
        return false;
    }
    // Counted after the value is complete; db_end_store compares the total with the header.
    ++w->values;
    return true;
}

bool db_end_store(dybase_writer* w) {
    if (!w) return false;
    // An array of 3 expects 3 values, a map of 3 pairs expects 6; the product is taken in 64 bits
    // so that it cannot wrap.
    uint64_t expected = w->kind == dybase_map_type ? 2 * uint64_t(w->count) : w->count;
    bool ok = !w->failed && w->header && w->values == expected;
    // A failed writer has reported its error already, so just a mismatch is reported here.
    if (!ok && !w->failed)
        report(dybase_error_argument, "the record's values do not match its header");
    if (ok) {
        dybase_database* db = w->db;
        sqlite3_stmt* s = db->statement(st_record_put);
        ok = s != nullptr;
        if (ok) {
            sqlite3_bind_int64(s, 1, w->oid);
            // SQLITE_STATIC spares a copy: the name and the body belong to the writer, which is
            // deleted after the statement has run.
            sqlite3_bind_blob(s, 2, w->class_name.data(), int(w->class_name.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 3, w->kind);
            sqlite3_bind_int64(s, 4, w->count);
            sqlite3_bind_blob(s, 5, w->body.empty() ? "" : (const void*)w->body.data(),
                              int(w->body.size()), SQLITE_STATIC);
            ok = db->change(s, "store");
        }
    }
    // The writer is freed on success and on failure alike, so the caller must not use it again.
    delete w;
    return ok;
}

namespace {

// Checks that the body holds exactly the values the header names, each within the body.
bool body_is_sound(const dybase_reader& r) {
    // db_reader_next reads without bounds checks of its own and depends on this walk, which must
    // follow the same encoding.
    uint64_t expected = r.kind == dybase_map_type ? 2 * uint64_t(r.count) : r.count;
    uint64_t found = 0;
    size_t p = 0, n = r.body.size();
    while (p < n) {
        int32_t type = r.body[p++];
        int size = scalar_size(type);
        if (type == dybase_bytes_type) {
            // Limits are compared as n - p, which cannot wrap because p never passes n. For 07 02
            // 00 00 00 61 62, p is 1 and 6 bytes remain; the length 2 moves p to 5, the 2 bytes
            // left suffice, and p ends at 7 with one value found.
            if (n - p < 4) return false;
            uint32_t length = 0;
            for (int i = 0; i < 4; ++i)
                length |= uint32_t(r.body[p + i]) << (8 * i);
            p += 4;
            if (n - p < length) return false;
            p += length;
        } else if (size < 0 || n - p < size_t(size)) {
            return false;
        } else {
            p += size_t(size);
        }
        ++found;
    }
    return found == expected;
}

} // namespace

dybase_reader* db_load(dybase_handle db, dybase_oid oid) {
    if (!db || oid == 0) return nullptr;
    sqlite3_stmt* s = db->statement(st_record_get);
    if (!s) return nullptr;
    sqlite3_bind_int64(s, 1, oid);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        // An id without a record gives null silently; a database error is reported.
        if (rc != SQLITE_DONE) report_sqlite(db->sql, "load");
        sqlite3_reset(s);
        return nullptr;
    }
    dybase_reader* r = new dybase_reader;
    const char* cls = static_cast<const char*>(sqlite3_column_blob(s, 0));
    r->class_name.assign(cls ? cls : "", size_t(sqlite3_column_bytes(s, 0)));
    int64_t kind = sqlite3_column_int64(s, 1);
    int64_t count = sqlite3_column_int64(s, 2);
    const unsigned char* body = static_cast<const unsigned char*>(sqlite3_column_blob(s, 3));
    // Class name and body are copied before the reset below, which makes SQLite's column pointers
    // invalid.
    r->body.assign(body, body + sqlite3_column_bytes(s, 3));
    sqlite3_reset(s);
    // Kind and count are checked as 64-bit numbers before they are narrowed; otherwise a count of
    // 2^32 + 1 would pass as 1.
    bool sound = (kind == dybase_array_type || kind == dybase_map_type) && count >= 0 &&
                 count <= int64_t(UINT32_MAX);
    if (sound) {
        r->kind = int32_t(kind);
        r->count = uint32_t(count);
        sound = body_is_sound(*r);
    }
    if (!sound) {
        report(dybase_error_corrupt, "a damaged record");
        delete r;
        return nullptr;
    }
    return r;
}

const char* db_reader_class_name(const dybase_reader* r) {
    // The text belongs to the reader and is gone once the reader is freed.
    return r ? r->class_name.c_str() : "";
}

void db_reader_header(const dybase_reader* r, int32_t* kind, uint32_t* count) {
    *kind = r ? r->kind : dybase_map_type;
    *count = r ? r->count : 0;
}

bool db_reader_next(dybase_reader* r, dybase_value* out) {
    if (!r || r->position >= r->body.size()) return false;
    // The body was checked when the record was read.
    const unsigned char* b = r->body.data();
    // A reference, so each advance of p moves the reader itself.
    size_t& p = r->position;
    dybase_value v;
    v.type = b[p++];
    if (v.type == dybase_bytes_type) {
        for (int i = 0; i < 4; ++i)
            v.length |= uint32_t(b[p + i]) << (8 * i);
        p += 4;
        // Points into the reader's body instead of copying, which is why a block lives as long as
        // the reader.
        v.bytes = v.length ? b + p : nullptr;
        p += v.length;
    } else {
        int size = scalar_size(v.type);
        for (int i = 0; i < size; ++i)
            v.scalar |= uint64_t(b[p + i]) << (8 * i);
        p += size_t(size);
        // The four bytes were joined without a sign: FF FF FF FF gives 0xFFFFFFFF and is widened
        // here to the 64-bit -1.
        if (v.type == dybase_int_type) v.scalar = uint64_t(int64_t(int32_t(uint32_t(v.scalar))));
    }
    *out = v;
    return true;
}

void db_free_reader(dybase_reader* r) {
    delete r;
}

dybase_oid db_create_index(dybase_handle db, int32_t key_type, bool unique) {
    if (!db) return 0;
    if (!is_key_type(key_type)) {
        report(dybase_error_argument, "unsupported key type");
        return 0;
    }
    // Indexes take their ids from the same counter as records, so an id names one or the other.
    dybase_oid oid = db_allocate(db);
    if (!oid) return 0;
    sqlite3_stmt* s = db->statement(st_index_put);
    if (!s) return 0;
    sqlite3_bind_int64(s, 1, oid);
    sqlite3_bind_int(s, 2, key_type);
    sqlite3_bind_int(s, 3, unique ? 1 : 0);
    return db->change(s, "create index") ? oid : 0;
}

bool db_index_insert(dybase_handle db, dybase_oid index, const dybase_value& key, dybase_oid oid,
                     bool replace) {
    int32_t key_type;
    bool unique;
    stored_key k;
    // index_info runs first because encode_key needs the index's key type.
    if (!db || oid == 0 || !db->index_info(index, &key_type, &unique) ||
        !encode_key(key, key_type, k))
        return false;
    // Replacing clears the key's entries whether or not the index is unique, so the new entry is
    // the key's single one.
    if (replace) {
        sqlite3_stmt* s = db->statement(st_key_delete);
        if (!s) return false;
        sqlite3_bind_int64(s, 1, index);
        bind_key(s, 2, k);
        if (!db->change(s, "index replace")) return false;
    } else if (unique) {
        // The count covers every object under the key, so inserting the same pair again into a
        // unique index also fails as a duplicate. A non-unique index skips this check and ignores
        // the repeated pair.
        sqlite3_stmt* s = db->statement(st_key_count);
        if (!s) return false;
        sqlite3_bind_int64(s, 1, index);
        bind_key(s, 2, k);
        int rc = sqlite3_step(s);
        int64_t present = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_reset(s);
        if (present != 0) {
            if (present > 0)
                report(dybase_error_duplicate, "the unique index holds the key already");
            else
                report_sqlite(db->sql, "index insert");
            return false;
        }
    }
    sqlite3_stmt* s = db->statement(st_entry_put);
    if (!s) return false;
    sqlite3_bind_int64(s, 1, index);
    bind_key(s, 2, k);
    sqlite3_bind_int64(s, 3, oid);
    return db->change(s, "index insert");
}

bool db_index_remove(dybase_handle db, dybase_oid index, const dybase_value& key, dybase_oid oid) {
    int32_t key_type;
    bool unique;
    stored_key k;
    if (!db || !db->index_info(index, &key_type, &unique) || !encode_key(key, key_type, k))
        return false;
    // With an id one entry is deleted, with 0 all entries of the key; the second text has no ?3,
    // hence the conditional binding below.
    sqlite3_stmt* s = db->statement(oid ? st_entry_delete : st_key_delete);
    if (!s) return false;
    sqlite3_bind_int64(s, 1, index);
    bind_key(s, 2, k);
    if (oid) sqlite3_bind_int64(s, 3, oid);
    if (!db->change(s, "index remove")) return false;
    // A DELETE that matches nothing still succeeds, so the row count decides whether an entry was
    // there.
    return sqlite3_changes(db->sql) > 0;
}

namespace {

// Encodes the bounds given of an index; false when the index is unknown or a bound has the
// wrong type.
bool encode_bounds(dybase_database* db, dybase_oid index, const dybase_value* low,
                   const dybase_value* high, stored_key& low_key, stored_key& high_key) {
    int32_t key_type;
    bool unique;
    if (!db->index_info(index, &key_type, &unique)) return false;
    // A bound that is not given leaves its key untouched, and the caller must not bind it.
    return (!low || encode_key(*low, key_type, low_key)) &&
           (!high || encode_key(*high, key_type, high_key));
}

} // namespace

dybase_oid* db_index_search(dybase_handle db, dybase_oid index, const dybase_value* low,
                            const dybase_value* high, uint32_t* count) {
    *count = 0;
    stored_key low_key, high_key;
    if (!db || !encode_bounds(db, index, low, high, low_key, high_key)) return nullptr;
    // Chooses the text whose conditions match the bounds given; both bounds are inclusive in all
    // of them.
    statement_id id =
        low ? (high ? st_search_between : st_search_from) : (high ? st_search_to : st_search_all);
    sqlite3_stmt* s = db->statement(id);
    if (!s) return nullptr;
    sqlite3_bind_int64(s, 1, index);
    if (low) bind_key(s, 2, low_key);
    if (high) bind_key(s, 3, high_key);
    // The ids are gathered first because their number is not known in advance; the block for the
    // caller is then allocated once at its exact size.
    std::vector<dybase_oid> found;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        found.push_back(dybase_oid(sqlite3_column_int64(s, 0)));
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        report_sqlite(db->sql, "index search");
        return nullptr;
    }
    // No match gives null with a count of 0 and no report, also when low lies above high.
    if (found.empty()) return nullptr;
    dybase_oid* block = static_cast<dybase_oid*>(std::malloc(found.size() * sizeof(dybase_oid)));
    if (!block) {
        report(dybase_error_database, "out of memory");
        return nullptr;
    }
    std::memcpy(block, found.data(), found.size() * sizeof(dybase_oid));
    *count = uint32_t(found.size());
    return block;
}

dybase_iterator* db_iterator_open(dybase_handle db, dybase_oid index, int32_t key_type,
                                  const dybase_value* low, bool low_inclusive,
                                  const dybase_value* high, bool high_inclusive, bool ascending) {
    if (!db) return nullptr;
    int32_t index_key_type;
    bool unique;
    if (!db->index_info(index, &index_key_type, &unique)) return nullptr;
    // Without bounds the key_type argument is not looked at.
    if ((low || high) && key_type != index_key_type) {
        report(dybase_error_argument, "key of the wrong type for this index");
        return nullptr;
    }
    dybase_iterator* it = new dybase_iterator;
    it->db = db;
    it->index = index;
    it->has_low = low != nullptr;
    it->has_high = high != nullptr;
    it->low_inclusive = low_inclusive;
    it->high_inclusive = high_inclusive;
    it->ascending = ascending;
    if ((low && !encode_key(*low, index_key_type, it->low)) ||
        (high && !encode_key(*high, index_key_type, it->high))) {
        delete it;
        return nullptr;
    }
    // The SQL is built from fixed pieces chosen by the flags; the keys are bound.
    std::string bounds;
    // The pieces keep the numbers ?2 and ?3 whichever bounds are present, so db_iterator_next can
    // bind by fixed position.
    if (low) bounds += low_inclusive ? " AND k >= ?2" : " AND k > ?2";
    if (high) bounds += high_inclusive ? " AND k <= ?3" : " AND k < ?3";
    const char* order =
        ascending ? " ORDER BY k, obj LIMIT 1" : " ORDER BY k DESC, obj DESC LIMIT 1";
    std::string first = "SELECT k, obj FROM ent WHERE ix = ?1" + bounds + order;
    // Key and object id are compared as a pair: ascending after (5, 9), the entries (5, 10) and
    // (6, 1) qualify but (5, 9) does not. Comparing the key alone would skip or repeat objects
    // with equal keys.
    std::string after = "SELECT k, obj FROM ent WHERE ix = ?1" + bounds +
                        (ascending ? " AND (k, obj) > (?4, ?5)" : " AND (k, obj) < (?4, ?5)") +
                        order;
    // Every iterator prepares statements of its own, so several can walk the same index without
    // disturbing each other's bindings.
    if (sqlite3_prepare_v2(db->sql, first.c_str(), -1, &it->first, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db->sql, after.c_str(), -1, &it->after, nullptr) != SQLITE_OK) {
        report_sqlite(db->sql, "iterator");
        it->finalize();
        delete it;
        return nullptr;
    }
    // Linked in after everything else succeeded, so the failure paths above can delete the
    // iterator without unlinking it.
    it->next = db->iterators;
    if (db->iterators) db->iterators->previous = it;
    db->iterators = it;
    return it;
}

dybase_oid db_iterator_next(dybase_iterator* it) {
    // An iterator that reached its end stays there, even if matching entries are added later.
    if (!it || !it->db || it->ended) return 0;
    // The first step has no position to start behind; later steps bind one as ?4 and ?5.
    sqlite3_stmt* s = it->started ? it->after : it->first;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    sqlite3_bind_int64(s, 1, it->index);
    if (it->has_low) bind_key(s, 2, it->low);
    if (it->has_high) bind_key(s, 3, it->high);
    if (it->started) {
        bind_key(s, 4, it->last_key);
        sqlite3_bind_int64(s, 5, it->last_object);
    }
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) report_sqlite(it->db->sql, "iterator");
        sqlite3_reset(s);
        it->ended = true;
        return 0;
    }
    stored_key key;
    // The stored form is kept as it is, blob or integer, so it can be bound again without another
    // encoding.
    if (sqlite3_column_type(s, 0) == SQLITE_BLOB) {
        key.is_blob = true;
        const unsigned char* b = static_cast<const unsigned char*>(sqlite3_column_blob(s, 0));
        key.blob.assign(b, b + sqlite3_column_bytes(s, 0));
    } else {
        key.number = sqlite3_column_int64(s, 0);
    }
    int64_t object = sqlite3_column_int64(s, 1);
    // Ends the query between steps, so the caller may change the index. The position is held by
    // value, so even removing the entry just returned does not lose the place.
    sqlite3_reset(s);
    it->last_key = std::move(key);
    it->last_object = object;
    it->started = true;
    return dybase_oid(object);
}

void db_iterator_free(dybase_iterator* it) {
    if (!it) return;
    // Unlinked before it is deleted, or the handle's list would keep a pointer to freed memory.
    it->unlink();
    it->finalize();
    delete it;
}
