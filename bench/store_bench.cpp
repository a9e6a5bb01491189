// One profile write against the same upsert done with bare SQLite, on the
// same kind of file and settings, so the store's own overhead shows.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <platform/sqlite_store.hpp>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path fresh_dir(const char* tag) {
    auto dir = fs::temp_directory_path() /
               (std::string("edgewise-bench-") + tag + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BM_ProfileWrite(benchmark::State& state) {
    auto dir = fresh_dir("store");
    platform::Log log;
    // Reopened, as the game finds its profile at every start.
    {
        platform::SqliteStore created(dir / "profile.db", log);
        created.set_int("DIA", 1);
    }
    {
        platform::SqliteStore store(dir / "profile.db", log);
        int coins = 0;
        for (auto _ : state)
            store.set_int("COINS", ++coins);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ProfileWrite);

void BM_BareSqliteUpsert(benchmark::State& state) {
    auto dir = fresh_dir("bare");
    sqlite3* db = nullptr;
    sqlite3_open((dir / "profile.db").c_str(), &db);
    // The store's settings on a roomy disk: the same page size, journal and
    // syncs, SQLite's own 1,000 pages of log before a checkpoint, the log's
    // file kept at its size between rounds, and one statement, committed on
    // its own, per write.
    sqlite3_exec(
        db,
        "PRAGMA page_size=4096; PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;"
        "PRAGMA wal_autocheckpoint=1000;"
        "CREATE TABLE profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
        "('int','float','text')), value NOT NULL) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(
        db,
        "INSERT INTO profile(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
        "SET kind = excluded.kind, value = excluded.value",
        -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    int coins = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "COINS", 5, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, ++coins);
        if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("upsert failed");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK(BM_BareSqliteUpsert);

} // namespace
