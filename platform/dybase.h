// The object-database kit behind the script classes Storage and Index: one database file per
// handle holding records (a class name and an array or map of values) under 32-bit object ids,
// a root id, ordered indexes from keys to object ids, and transactions. This platform provides
// it over SQLite (dybase_sqlite.cpp).
//
// The contract the script classes rely on:
// - Object ids are never 0 and never handed out twice by one handle, nor again after they were
//   committed; an id may be given before its record is stored.
// - Every change (records, root, ids, indexes) belongs to the open transaction: reads through
//   the same handle see it at once; db_commit makes it durable atomically, db_rollback discards
//   it, db_close commits it. A process that dies before db_commit leaves the file as it was at
//   the last commit.
// - Index keys have the index's key type (a key of another type fails). Keys order as signed
//   integers (integers, dates), unsigned integers (colours), numbers (floats: -0 equals 0, NaN
//   after every other number) and, for byte blocks, by their first byte and then the UTF-16
//   code units of a string (byte by byte for other blocks). Equal keys order by object id.
// - An iterator continues after the last key it returned, whatever changed in the index since.
// - Errors are reported through the error handler with a code and a text; the failing operation
//   then answers null, zero or false.
// Use is single-threaded per handle.
#pragma once

#include <cstdint>

struct dybase_database;
struct dybase_writer;
struct dybase_reader;
struct dybase_iterator;

typedef dybase_database* dybase_handle;
typedef uint32_t dybase_oid;

// Value types: references to records and indexes, scalars, byte blocks; 8 and 9 are the
// record body kinds.
enum dybase_type : int32_t {
    dybase_object_type = 0,    // object id of an object record
    dybase_array_ref_type = 1, // object id of an array record
    dybase_index_type = 2,     // object id of an index
    dybase_bool_type = 3,      // 0 or 1
    dybase_int_type = 4,       // signed 32-bit
    dybase_date_type = 5,      // signed 64-bit ticks
    dybase_real_type = 6,      // the bits of a double
    dybase_bytes_type = 7,     // a byte block of `length` bytes
    dybase_array_type = 8,     // record body: n values
    dybase_map_type = 9,       // record body: n pairs, key then value
    dybase_color_type = 10,    // unsigned 32-bit
};

// One value as the kit takes and gives it. Scalars are in `scalar` (32-bit ones in its low
// word, sign-extended for int); a byte block is `bytes` with `length` bytes. Blocks a reader
// gives stay valid until the reader is freed.
struct dybase_value {
    int32_t type = dybase_bytes_type;
    uint32_t length = 0;
    uint64_t scalar = 0;
    const void* bytes = nullptr;
};

// Error codes passed to the handler.
enum dybase_error : int {
    dybase_error_open = 1,      // the file cannot be opened or created
    dybase_error_format = 2,    // the file is no storage file of this kit
    dybase_error_database = 3,  // the database refused an operation
    dybase_error_argument = 4,  // a bad argument: a wrong key type, an unknown index, a bad value
    dybase_error_duplicate = 5, // a unique index holds the key already
    dybase_error_corrupt = 6,   // a record cannot be read back
};

// The handler of every error of every handle; null restores the default, which prints nothing.
typedef void (*dybase_error_handler)(int code, const char* text);
void db_set_error_handler(dybase_error_handler handler);

// Files and transactions.
// Opens or creates the file (a UTF-8 path); null when it cannot be opened or created, or when
// it is another kind of database.
dybase_handle db_open(const char* path);
// Called once after a successful open: starts the first transaction.
void db_after_open(dybase_handle db);
// Commits what the transaction holds, closes the file and frees the handle. Iterators still
// open on it answer 0 from then on and are freed as before.
void db_close(dybase_handle db);
// Commits and starts the next transaction; a transaction without changes costs nothing.
bool db_commit(dybase_handle db);
// Discards the changes of the open transaction and starts the next one. Ids given in it are
// not given again by this handle.
bool db_rollback(dybase_handle db);

// The root record's id (0: none) and its change.
dybase_oid db_get_root(dybase_handle db);
bool db_set_root(dybase_handle db, dybase_oid oid);

// Object ids and records.
dybase_oid db_allocate(dybase_handle db);
// Removes the record or the index of the id, and the id from every index that holds it.
bool db_deallocate(dybase_handle db, dybase_oid oid);
// A writer that replaces the record of the id as a whole when db_end_store runs; null on
// failure. The class name is stored byte for byte.
dybase_writer* db_begin_store(dybase_handle db, dybase_oid oid, const char* class_name);
// Starts the body: kind dybase_array_type with count values, or dybase_map_type with count
// pairs (2 x count values).
bool db_store_header(dybase_writer* writer, int32_t kind, uint32_t count);
bool db_store_value(dybase_writer* writer, const dybase_value& v);
// Writes the record (when the values given match the header) and frees the writer.
bool db_end_store(dybase_writer* writer);

// A reader of the record of the id, or null when there is none (or it is damaged).
dybase_reader* db_load(dybase_handle db, dybase_oid oid);
const char* db_reader_class_name(const dybase_reader* reader);
// The body's kind and count, as db_store_header gave them.
void db_reader_header(const dybase_reader* reader, int32_t* kind, uint32_t* count);
// The next value of the body; false after the last.
bool db_reader_next(dybase_reader* reader, dybase_value* out);
void db_free_reader(dybase_reader* reader);

// Indexes. Key types: dybase_int_type, dybase_real_type, dybase_bytes_type, dybase_date_type,
// dybase_color_type.
dybase_oid db_create_index(dybase_handle db, int32_t key_type, bool unique);
// Adds the entry key -> oid. A unique index that holds the key fails unless replace is set;
// with replace, every entry of the key is replaced by this one.
bool db_index_insert(dybase_handle db, dybase_oid index, const dybase_value& key, dybase_oid oid,
                     bool replace);
// Removes the entry key -> oid, or every entry of the key when oid is 0; false when none was
// there.
bool db_index_remove(dybase_handle db, dybase_oid index, const dybase_value& key, dybase_oid oid);
// The ids whose keys lie in [low, high] (a null bound: open) in key order, in a block from
// malloc that the caller frees with free(); null with a count of 0 when there are none.
dybase_oid* db_index_search(dybase_handle db, dybase_oid index, const dybase_value* low,
                            const dybase_value* high, uint32_t* count);
// An iterator over the entries between the bounds (null: open) in the order asked; null on
// failure. key_type is the type of the bounds; it must be the index's when a bound is given.
dybase_iterator* db_iterator_open(dybase_handle db, dybase_oid index, int32_t key_type,
                                  const dybase_value* low, bool low_inclusive,
                                  const dybase_value* high, bool high_inclusive, bool ascending);
// The next id, 0 at the end.
dybase_oid db_iterator_next(dybase_iterator* iterator);
void db_iterator_free(dybase_iterator* iterator);
