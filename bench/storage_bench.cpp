// The object-database kit beside plain SQLite: storing 1,000 records of four values and
// committing them, and reading 1,000 records back by id and summing their Integers. The peer
// writes and reads the same bytes through one prepared statement each and walks the values of
// each body as the kit's reader does, so the figures show what the kit adds.
#include "platform/dybase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int record_count = 1000;

// A file in a folder of its own, removed at the end.
class scratch_file {
public:
    scratch_file() {
        std::string pattern = (fs::temp_directory_path() / "storage_bench.XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
    }
    ~scratch_file() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }

private:
    fs::path folder_;
};

dybase_value int_value(int32_t n) {
    dybase_value v;
    v.type = dybase_int_type;
    v.scalar = uint64_t(int64_t(n));
    return v;
}

void store_records(dybase_handle db, int round) {
    static const std::string key = "\x01name";
    dybase_value name;
    name.length = uint32_t(key.size());
    name.bytes = key.data();
    for (int i = 1; i <= record_count; ++i) {
        dybase_writer* w = db_begin_store(db, dybase_oid(i), "");
        db_store_header(w, dybase_map_type, 2);
        db_store_value(w, name);
        db_store_value(w, int_value(i + round));
        db_store_value(w, name);
        db_store_value(w, int_value(i));
        db_end_store(w);
    }
    db_commit(db);
}

// The sum of the Integer values of a stored record.
int64_t int_sum(dybase_handle db, int oid) {
    int64_t sum = 0;
    dybase_reader* r = db_load(db, dybase_oid(oid));
    if (!r) return -1;
    dybase_value v;
    while (db_reader_next(r, &v))
        if (v.type == dybase_int_type) sum += int64_t(v.scalar);
    db_free_reader(r);
    return sum;
}

// What a load of every record sums to: the two Integers i and i of each record of round 0.
constexpr int64_t loaded_sum = int64_t(record_count) * (record_count + 1);

void store_commit_vantle(benchmark::State& state) {
    scratch_file file;
    dybase_handle db = db_open(file.path("kit.db").c_str());
    db_after_open(db);
    for (int i = 0; i < record_count; ++i)
        db_allocate(db);
    int round = 0;
    for (auto _ : state)
        store_records(db, ++round);
    // The last round's values are what the records hold.
    for (int i = 1; i <= record_count && round > 0; ++i)
        if (int_sum(db, i) != int64_t(2 * i + round)) {
            state.SkipWithError(("record " + std::to_string(i) + " is wrong").c_str());
            break;
        }
    db_close(db);
    state.SetItemsProcessed(state.iterations() * record_count);
}
BENCHMARK(store_commit_vantle)->Name("store_commit/vantle");

// The same record bytes as the kit writes them.
std::string record_body(int i, int round) {
    std::string body;
    auto put_u32 = [&](uint32_t v) {
        for (int b = 0; b < 4; ++b)
            body.push_back(char(v >> (8 * b)));
    };
    for (int pair = 0; pair < 2; ++pair) {
        body.push_back(char(dybase_bytes_type));
        put_u32(5);
        body += "\x01name";
        body.push_back(char(dybase_int_type));
        put_u32(uint32_t(pair == 0 ? i + round : i));
    }
    return body;
}

// The peer's reading of a record body, as the kit's reader walks it: each value's type byte and
// 32-bit word (a length for bytes, which are stepped over, the value for an Integer), summing the
// Integers. A body that ends inside a value sums to -1.
int64_t body_int_sum(const unsigned char* body, int length) {
    int64_t sum = 0;
    for (int at = 0; at < length;) {
        if (length - at < 5) return -1;
        int type = body[at];
        uint32_t word = uint32_t(body[at + 1]) | uint32_t(body[at + 2]) << 8 |
                        uint32_t(body[at + 3]) << 16 | uint32_t(body[at + 4]) << 24;
        at += 5;
        if (type == dybase_int_type) {
            sum += int32_t(word);
        } else {
            if (word > uint32_t(length - at)) return -1;
            at += int(word);
        }
    }
    return sum;
}

sqlite3* open_peer(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS rec(oid INTEGER PRIMARY KEY, cls BLOB, kind INTEGER,"
                 " cnt INTEGER, body BLOB)",
                 nullptr, nullptr, nullptr);
    return db;
}

void store_commit_sqlite(benchmark::State& state) {
    scratch_file file;
    sqlite3* db = open_peer(file.path("peer.db"));
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO rec VALUES (?1, ?2, 9, 2, ?3)", -1, &put,
                       nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 1; i <= record_count; ++i) {
            std::string body = record_body(i, round);
            sqlite3_reset(put);
            sqlite3_bind_int64(put, 1, i);
            sqlite3_bind_blob(put, 2, "", 0, SQLITE_STATIC);
            sqlite3_bind_blob(put, 3, body.data(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_step(put);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(put);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM rec", -1, &count, nullptr);
    if (sqlite3_step(count) != SQLITE_ROW || sqlite3_column_int(count, 0) != record_count)
        state.SkipWithError("records are missing");
    sqlite3_finalize(count);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * record_count);
}
BENCHMARK(store_commit_sqlite)->Name("store_commit/sqlite");

void load_vantle(benchmark::State& state) {
    scratch_file file;
    dybase_handle db = db_open(file.path("kit.db").c_str());
    db_after_open(db);
    for (int i = 0; i < record_count; ++i)
        db_allocate(db);
    store_records(db, 0);
    int64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (int i = 1; i <= record_count; ++i)
            sum += int_sum(db, i);
        benchmark::DoNotOptimize(sum);
    }
    if (sum != loaded_sum) state.SkipWithError(("sum " + std::to_string(sum)).c_str());
    db_close(db);
    state.SetItemsProcessed(state.iterations() * record_count);
}
BENCHMARK(load_vantle)->Name("load/vantle");

void load_sqlite(benchmark::State& state) {
    scratch_file file;
    sqlite3* db = open_peer(file.path("peer.db"));
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rec VALUES (?1, '', 9, 2, ?2)", -1, &put, nullptr);
    for (int i = 1; i <= record_count; ++i) {
        std::string body = record_body(i, 0);
        sqlite3_reset(put);
        sqlite3_bind_int64(put, 1, i);
        sqlite3_bind_blob(put, 2, body.data(), int(body.size()), SQLITE_TRANSIENT);
        sqlite3_step(put);
    }
    sqlite3_finalize(put);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT cls, kind, cnt, body FROM rec WHERE oid = ?1", -1, &get,
                       nullptr);
    // The kit reads inside its open transaction; so does the peer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    int64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (int i = 1; i <= record_count; ++i) {
            sqlite3_reset(get);
            sqlite3_bind_int64(get, 1, i);
            if (sqlite3_step(get) != SQLITE_ROW) continue;
            const void* body = sqlite3_column_blob(get, 3);
            sum +=
                body_int_sum(static_cast<const unsigned char*>(body), sqlite3_column_bytes(get, 3));
        }
        benchmark::DoNotOptimize(sum);
    }
    if (sum != loaded_sum) state.SkipWithError(("sum " + std::to_string(sum)).c_str());
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(get);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * record_count);
}
BENCHMARK(load_sqlite)->Name("load/sqlite");

} // namespace
