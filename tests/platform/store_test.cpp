#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <platform/format.hpp>
#include <platform/sqlite_store.hpp>
#include <platform/sqlite_util.hpp>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <support/counting_vfs.hpp>
#include <support/temp_files.hpp>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

using testing_support::CountingVfs;
using testing_support::integrity;
using testing_support::Steps;

struct TempDir : testing_support::TempDir {
    TempDir() : testing_support::TempDir("store") {}
};

// Runs SQL against the file as a tool with the sqlite3 shell would.
void sql(const fs::path& db, const char* statement) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, statement, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

template <class Store> void check_kinds(Store& s) {
    s.set_int("COINS", 42);
    s.set_float("XP", 454.5f);
    s.set_string("LASTMODE", "21");
    EXPECT_EQ(s.get_int("COINS", 7), 42);
    EXPECT_EQ(s.get_float("XP", 0), 454.5f);
    EXPECT_EQ(s.get_string("LASTMODE", "-1"), "21");
    // Absent keys and keys read as another kind give the reader's default.
    EXPECT_EQ(s.get_int("DIA", 3), 3);
    EXPECT_EQ(s.get_float("COINS", 50), 50);
    EXPECT_EQ(s.get_string("COINS", "x"), "x");
    EXPECT_EQ(s.get_int("LASTMODE", -1), -1);
    EXPECT_EQ(s.get_int("NOPE"), 0);
    EXPECT_EQ(s.get_string("NOPE"), "");
    // A write replaces the kind as well as the value.
    s.set_string("COINS", "many");
    EXPECT_EQ(s.get_int("COINS", -9), -9);
    EXPECT_EQ(s.get_string("COINS"), "many");
}

// The profile's schema and settings as a tool reads them.
std::string schema_of(const fs::path& db) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* q :
             {"SELECT type || ' ' || name || ' ' || rootpage || ' ' || sql FROM sqlite_schema",
              "PRAGMA journal_mode", "PRAGMA user_version", "PRAGMA page_size",
              "PRAGMA schema_version"}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, q, -1, &st, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(st) == SQLITE_ROW)
                out +=
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "\n";
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(h);
    return out;
}

} // namespace

TEST(MemoryStore, EachKindAndWrongKindGivesTheDefault) {
    MemoryStore s;
    check_kinds(s);
}

TEST(SqliteStore, EachKindAndWrongKindGivesTheDefault) {
    TempDir dir;
    Log log;
    SqliteStore s(dir / "profile.db", log);
    ASSERT_TRUE(s.persistent());
    check_kinds(s);
}

TEST(SqliteStore, ReopenKeepsEveryValue) {
    TempDir dir;
    Log log;
    {
        SqliteStore s(dir / "profile.db", log);
        s.set_int("COINS", -2147483647 - 1);
        s.set_float("LEVEL", 81);
        s.set_string("COLORS", ".|_|.|.");
        s.set_string("Fehler", "line\nbreak 'quote' ☻");
    }
    SqliteStore s(dir / "profile.db", log);
    EXPECT_EQ(s.get_int("COINS"), -2147483647 - 1);
    EXPECT_EQ(s.get_float("LEVEL"), 81);
    EXPECT_EQ(s.get_string("COLORS"), ".|_|.|.");
    EXPECT_EQ(s.get_string("Fehler"), "line\nbreak 'quote' ☻");
    EXPECT_TRUE(s.notice().empty());
}

static int threads_of_this_process() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A second thread makes every getc of the window's start take the stdio
// lock: the store's side thread waits for the first checkpoint.
TEST(SqliteStore, CheckpointThreadStartsOnlyWhenTheLogNeedsIt) {
    TempDir dir;
    Log log;
    int before = threads_of_this_process();
    SqliteStore s(dir / "profile.db", log);
    s.set_int("COINS", 1);
    EXPECT_EQ(threads_of_this_process(), before);
    // Some 70 pages of the log, and then the 1,000 at which a roomy disk's
    // log is copied back.
    for (int i = 0; i < 20; ++i)
        s.set_string(platform::format("K{}", i), std::string(4000, 'a' + i % 26));
    for (int i = 0; i < 1000; ++i)
        s.set_int("COINS", i);
    EXPECT_EQ(threads_of_this_process(), before + 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s.get_string(platform::format("K{}", i)), std::string(4000, 'a' + i % 26));
}

// The value the database file itself holds, the log left out.
static std::optional<int> coins_in_file_alone(const fs::path& db) {
    sqlite3* h = nullptr;
    std::optional<int> v;
    std::string uri = platform::sqlite::file_uri(db, "immutable=1");
    if (sqlite3_open_v2(uri.c_str(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        platform::sqlite::Statement st(h, "SELECT value FROM profile WHERE key = 'COINS'");
        if (st && sqlite3_step(st.st) == SQLITE_ROW) v = sqlite3_column_int(st.st, 0);
    }
    sqlite3_close(h);
    return v;
}

// Each copy of the log back into the file costs three syncs: a disk with
// room lets the log grow to SQLite's own 1,000 pages first. (A nearly full
// disk copies it back early: the reliability tests' small disks.)
TEST(SqliteStore, RoomyDiskKeepsHundredsOfWritesInTheLogBeforeCopyingItBack) {
    TempDir dir;
    std::error_code ec;
    if (fs::space(dir.path, ec).available < 64u * 1024 * 1024 || ec)
        GTEST_SKIP() << "less than 64 MB free in " << dir.path;
    fs::path p = dir / "profile.db";
    Log log;
    {
        SqliteStore s(p, log);
        s.set_int("COINS", 1);
    }
    ASSERT_EQ(coins_in_file_alone(p), 1);
    {
        SqliteStore s(p, log);
        for (int i = 2; i <= 300; ++i)
            s.set_int("COINS", i);
        EXPECT_EQ(coins_in_file_alone(p), 1);
        for (int i = 301; i <= 1600; ++i)
            s.set_int("COINS", i);
        // Copied back from 1,000 pages on, by the writer at 1,500.
        std::optional<int> copied = coins_in_file_alone(p);
        ASSERT_TRUE(copied);
        EXPECT_GT(*copied, 300);
    }
    EXPECT_EQ(coins_in_file_alone(p), 1600);
}

// A VFS over the system's that counts the syncs of write-ahead logs; made
// the default while it lives, so the store's connections go through it.
class LogSyncCounter {
public:
    LogSyncCounter() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "edgewise-count-syncs";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;
        syncs_ = 0;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~LogSyncCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    LogSyncCounter(const LogSyncCounter&) = delete;
    LogSyncCounter& operator=(const LogSyncCounter&) = delete;
    static int syncs() { return syncs_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_io_methods methods;
        bool log;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        File* w = of(f);
        int rc = real_->xOpen(real_, name, w->inner(), flags, out);
        if (!w->inner()->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        w->log = (flags & SQLITE_OPEN_WAL) != 0;
        // Every call goes on to the system's file; closing and syncing are
        // looked at on the way.
        w->methods = *w->inner()->pMethods;
        w->methods.xClose = [](sqlite3_file* f) {
            return of(f)->inner()->pMethods->xClose(of(f)->inner());
        };
        w->methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return of(f)->inner()->pMethods->xRead(of(f)->inner(), b, n, o);
        };
        w->methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return of(f)->inner()->pMethods->xWrite(of(f)->inner(), b, n, o);
        };
        w->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return of(f)->inner()->pMethods->xTruncate(of(f)->inner(), n);
        };
        w->methods.xSync = [](sqlite3_file* f, int flags) {
            if (of(f)->log) ++syncs_;
            return of(f)->inner()->pMethods->xSync(of(f)->inner(), flags);
        };
        w->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return of(f)->inner()->pMethods->xFileSize(of(f)->inner(), n);
        };
        w->methods.xLock = [](sqlite3_file* f, int l) {
            return of(f)->inner()->pMethods->xLock(of(f)->inner(), l);
        };
        w->methods.xUnlock = [](sqlite3_file* f, int l) {
            return of(f)->inner()->pMethods->xUnlock(of(f)->inner(), l);
        };
        w->methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return of(f)->inner()->pMethods->xCheckReservedLock(of(f)->inner(), r);
        };
        w->methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return of(f)->inner()->pMethods->xFileControl(of(f)->inner(), op, a);
        };
        w->methods.xSectorSize = [](sqlite3_file* f) {
            return of(f)->inner()->pMethods->xSectorSize(of(f)->inner());
        };
        w->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return of(f)->inner()->pMethods->xDeviceCharacteristics(of(f)->inner());
        };
        w->methods.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
            return of(f)->inner()->pMethods->xShmMap(of(f)->inner(), i, n, e, p);
        };
        w->methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return of(f)->inner()->pMethods->xShmLock(of(f)->inner(), o, n, fl);
        };
        w->methods.xShmBarrier = [](sqlite3_file* f) {
            of(f)->inner()->pMethods->xShmBarrier(of(f)->inner());
        };
        w->methods.xShmUnmap = [](sqlite3_file* f, int d) {
            return of(f)->inner()->pMethods->xShmUnmap(of(f)->inner(), d);
        };
        // No memory-mapped pages: reads go through xRead.
        w->methods.iVersion = std::min(w->methods.iVersion, 2);
        w->methods.xFetch = nullptr;
        w->methods.xUnfetch = nullptr;
        f->pMethods = &w->methods;
        return rc;
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline std::atomic<int> syncs_{0};
};

// A write waits in the log, which is synced only when it is copied back:
// the side thread syncs it a second after a write, so a power cut loses at
// most the last second of writes, and a store at rest syncs nothing more.
TEST(SqliteStore, LogIsSyncedASecondAfterAWriteEvenLongBeforeItIsCopiedBack) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    Log log;
    {
        SqliteStore s(p, log);
        s.set_int("COINS", 1);
    }
    LogSyncCounter counter;
    SqliteStore s(p, log);
    // The first write of a fresh log syncs its header.
    s.set_int("COINS", 2);
    int after_first = LogSyncCounter::syncs();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // A commit a second after the one waiting starts the thread, which syncs.
    s.set_int("COINS", 3);
    auto waited = std::chrono::steady_clock::now();
    while (LogSyncCounter::syncs() == after_first &&
           std::chrono::steady_clock::now() - waited < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(LogSyncCounter::syncs(), after_first);
    int synced = LogSyncCounter::syncs();
    s.set_int("COINS", 4);
    waited = std::chrono::steady_clock::now();
    while (LogSyncCounter::syncs() == synced &&
           std::chrono::steady_clock::now() - waited < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(LogSyncCounter::syncs(), synced);
    // Nothing written: nothing more to sync.
    int rested = LogSyncCounter::syncs();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(LogSyncCounter::syncs(), rested);
}

TEST(SqliteStore, HandWrittenRowsOfTheWrongTypeReadAsAbsent) {
    TempDir dir;
    Log log;
    { SqliteStore s(dir / "profile.db", log); }
    sql(dir / "profile.db", "INSERT INTO profile VALUES('COINS','int',1200),"
                            "('DIA','int','5'),('LEVEL','float',3),('XP','float',12.5),"
                            "('LASTMODE','text','10'),('TIMERUN','text',1),"
                            "('BIG','int',99999999999)");
    SqliteStore s(dir / "profile.db", log);
    EXPECT_EQ(s.get_int("COINS"), 1200);
    EXPECT_FALSE(s.has("DIA"));
    EXPECT_FALSE(s.has("LEVEL"));
    EXPECT_EQ(s.get_float("XP"), 12.5f);
    EXPECT_EQ(s.get_string("LASTMODE"), "10");
    EXPECT_FALSE(s.has("TIMERUN"));
    EXPECT_FALSE(s.has("BIG"));
}

TEST(SqliteStore, KeysAndTextsAreBoundNotSpliced) {
    TempDir dir;
    Log log;
    {
        SqliteStore s(dir / "profile.db", log);
        s.set_string("x'); DROP TABLE profile; --", "'); DELETE FROM profile; --");
        s.set_int("COINS", 5);
    }
    SqliteStore s(dir / "profile.db", log);
    EXPECT_EQ(s.get_int("COINS"), 5);
    EXPECT_EQ(s.get_string("x'); DROP TABLE profile; --"), "'); DELETE FROM profile; --");
}

TEST(SqliteStore, BadFilesAreMovedAsideNeverDeleted) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(5000, '\x7f') << "not a database";
         }},
        {"truncated file",
         [](const fs::path& p) {
             Log l;
             {
                 SqliteStore s(p, l);
                 for (int i = 0; i < 300; ++i)
                     s.set_string("K" + std::to_string(i), std::string(200, 'x'));
             }
             sql(p, "PRAGMA wal_checkpoint(TRUNCATE)");
             fs::resize_file(p, 4096 + 100);
         }},
        {"another program's database",
         [](const fs::path& p) {
             sql(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        c.make(p);
        auto before = fs::file_size(p);
        Log log;
        SqliteStore s(p, log);
        ASSERT_TRUE(s.persistent());
        EXPECT_FALSE(s.notice().empty());
        ASSERT_FALSE(s.moved_aside().empty());
        EXPECT_EQ(fs::file_size(s.moved_aside()), before);
        EXPECT_TRUE(log.contains("moved"));
        // The fresh profile works and keeps what is written to it.
        s.set_int("COINS", 50);
        SqliteStore again(p, log);
        EXPECT_EQ(again.get_int("COINS"), 50);
        EXPECT_TRUE(again.notice().empty());
    }
}

TEST(SqliteStore, FolderThatCannotBeMadeRunsInMemoryAndSaysSo) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    Log log;
    SqliteStore s(dir.path / "file" / "sub" / "profile.db", log);
    EXPECT_FALSE(s.persistent());
    EXPECT_FALSE(s.notice().empty());
    s.set_int("COINS", 3);
    EXPECT_EQ(s.get_int("COINS"), 3);
}

// A write that cannot reach the file (here: another process holds the lock)
// is kept in memory, logged once, and saved with the next write that works.
namespace {
// Records what reaches the file; its save notice can say a write is failing.
struct CountingStore final : ProfileStore {
    std::vector<std::string> persisted;
    std::string notice;
    const std::string& save_notice() const override { return notice; }

protected:
    void persist(const std::string& key, const StoredValue&) override { persisted.push_back(key); }
    void persist_together(const Written& written) override {
        std::string keys;
        for (const auto* kv : written)
            keys += (keys.empty() ? "" : "+") + kv->first;
        persisted.push_back(keys);
    }
};
} // namespace

// A write of the value a key already holds has nothing to save and is not
// sent to the file; any change, of value or of kind, is sent at once, and
// while writes are failing the same value goes again as a retry.
TEST(ProfileStore, OnlyAChangedValueGoesToTheFile) {
    struct Case {
        const char* what;
        std::function<void(ProfileStore&)> before, write;
        bool failing;
        bool sent;
    };
    auto set_i = [](std::int32_t v) { return [v](ProfileStore& s) { s.set_int("K", v); }; };
    auto set_f = [](float v) { return [v](ProfileStore& s) { s.set_float("K", v); }; };
    auto set_s = [](const char* v) { return [v](ProfileStore& s) { s.set_string("K", v); }; };
    auto none = [](ProfileStore&) {};
    const Case cases[] = {
        {"the same int", set_i(5), set_i(5), false, false},
        {"another int", set_i(5), set_i(6), false, true},
        {"the same text", set_s("21"), set_s("21"), false, false},
        {"another text", set_s("21"), set_s("12"), false, true},
        {"the same float", set_f(1.5f), set_f(1.5f), false, false},
        {"negative zero over zero", set_f(0.0f), set_f(-0.0f), false, true},
        {"a float zero over an int zero", set_i(0), set_f(0.0f), false, true},
        {"a text over an int of the same digits", set_i(21), set_s("21"), false, true},
        {"a new key with a reader's default", none, set_i(0), false, true},
        {"the same int while writes fail", set_i(5), set_i(5), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingStore s;
        c.before(s);
        s.persisted.clear();
        if (c.failing) s.notice = "Progress is not being saved";
        c.write(s);
        EXPECT_EQ(s.persisted.size(), c.sent ? 1u : 0u);
        CountingStore fresh;
        c.write(fresh);
        EXPECT_EQ(s.values(), fresh.values()) << "memory holds the last write either way";
    }
}

// Ints set together reach the file in one step; one left unchanged is left
// out, and a single change is an ordinary write.
TEST(ProfileStore, IntsSetTogetherGoToTheFileTogether) {
    struct Case {
        std::int32_t coins, total; // held before
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {1, 1, {"COINS+TOTALCOINS"}},
        {2, 1, {"TOTALCOINS"}},
        {1, 2, {"COINS"}},
        {2, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + "," + std::to_string(c.total));
        CountingStore s;
        s.set_int("COINS", c.coins);
        s.set_int("TOTALCOINS", c.total);
        s.persisted.clear();
        s.set_ints({{"COINS", 2}, {"TOTALCOINS", 2}});
        EXPECT_EQ(s.persisted, c.sent);
        EXPECT_EQ(s.get_int("COINS"), 2);
        EXPECT_EQ(s.get_int("TOTALCOINS"), 2);
    }
}

// After a skipped write of the same value, the next change is in the file
// the moment set_int returns: a kill straight after it loses nothing.
TEST(SqliteStore, AChangeAfterAnUnchangedWriteSurvivesAKill) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log log;
        SqliteStore s(p, log);
        s.set_int("COINS", 5);
        s.set_int("COINS", 5);
        s.set_int("COINS", 6);
        s.set_string("LASTMODE", "21");
        s.set_string("LASTMODE", "21");
        s.set_string("LASTMODE", "30");
        s.set_ints({{"DIA", 3}, {"TOTALCOINS", 6}});
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(integrity(p), "ok");
    Log log;
    SqliteStore reopened(p, log);
    EXPECT_EQ(reopened.get_int("COINS"), 6);
    EXPECT_EQ(reopened.get_string("LASTMODE"), "30");
    EXPECT_EQ(reopened.get_int("DIA"), 3);
    EXPECT_EQ(reopened.get_int("TOTALCOINS"), 6);
}

// Ints set together while another program holds the file: none reaches it,
// both are kept and said to be unsaved, and the next write that lands
// catches both up.
TEST(SqliteStore, IntsSetTogetherThatCannotBeSavedAreKeptAndCaughtUp) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    Log log;
    std::optional<SqliteStore> s(std::in_place, p, log);
    int saves = 0;
    s->on_saved = [&] { ++saves; };
    s->set_ints({{"COINS", 1}, {"TOTALCOINS", 1}});
    EXPECT_TRUE(s->saved("COINS") && s->saved("TOTALCOINS"));
    EXPECT_EQ(saves, 1) << "one step for the file";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->set_ints({{"COINS", 2}, {"TOTALCOINS", 2}});
    EXPECT_EQ(s->get_int("COINS"), 2);
    EXPECT_EQ(s->get_int("TOTALCOINS"), 2);
    EXPECT_FALSE(s->saved("COINS"));
    EXPECT_FALSE(s->saved("TOTALCOINS"));
    EXPECT_NE(s->save_notice(), "");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    s->set_int("DIA", 4);
    EXPECT_EQ(s->unsaved(), 0u);
    EXPECT_EQ(s->save_notice(), "");
    s.reset();
    SqliteStore reopened(p, log);
    EXPECT_EQ(reopened.get_int("COINS"), 2);
    EXPECT_EQ(reopened.get_int("TOTALCOINS"), 2);
    EXPECT_EQ(reopened.get_int("DIA"), 4);
}

// A write that failed is retried by the next write of the same value: the
// file was never given it, so it is not "unchanged" for the file.
TEST(SqliteStore, TheSameValueAfterAFailedWriteIsSavedAsARetry) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    Log log;
    std::optional<SqliteStore> s(std::in_place, p, log);
    s->set_int("COINS", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->set_int("COINS", 2);
    EXPECT_FALSE(s->saved("COINS"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    s->set_int("COINS", 2);
    EXPECT_TRUE(s->saved("COINS"));
    EXPECT_EQ(s->save_notice(), "");
    s.reset();
    SqliteStore reopened(p, log);
    EXPECT_EQ(reopened.get_int("COINS"), 2);
}

TEST(SqliteStore, FailedWritesAreKeptAndCaughtUp) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    Log log;
    SqliteStore s(p, log);
    s.set_int("COINS", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.set_int("COINS", 2);
    EXPECT_EQ(s.get_int("COINS"), 2);
    EXPECT_EQ(s.unsaved(), 1u);
    EXPECT_TRUE(log.contains("could not save"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    s.set_int("DIA", 4);
    EXPECT_EQ(s.unsaved(), 0u);
    SqliteStore reopened(p, log);
    EXPECT_EQ(reopened.get_int("COINS"), 2);
    EXPECT_EQ(reopened.get_int("DIA"), 4);
}

// kill -9 at random moments: the file always opens cleanly and holds the
// last write the writer saw return (or the one it was making).
TEST(SqliteStore, SurvivesBeingKilledMidWrite) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    std::mt19937 rng(12345);
    int acknowledged = 0;
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            execl(EDGEWISE_PROFILE_WRITER, EDGEWISE_PROFILE_WRITER, p.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Mostly once the writer is under way (its first line says the file took
        // a write), so a slow start on a busy machine cannot turn every kill
        // into one before the file exists; now and then while it opens.
        if (rng() % 8 != 0) {
            pollfd ready{fds[0], POLLIN, 0};
            poll(&ready, 1, 20000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 60));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Everything printed before the kill was acknowledged.
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        auto last_nl = out.rfind('\n');
        if (last_nl != std::string::npos) {
            auto prev = out.rfind('\n', last_nl - 1);
            acknowledged = std::stoi(out.substr(prev == std::string::npos ? 0 : prev + 1));
        }
        if (!fs::exists(p)) {
            // Killed before it made the file: nothing can have been acknowledged.
            ASSERT_EQ(acknowledged, 0) << "round " << round << ": the file went away";
            continue;
        }
        ASSERT_EQ(integrity(p), "ok") << "round " << round;
        Log log;
        SqliteStore s(p, log);
        ASSERT_TRUE(s.notice().empty()) << s.notice();
        int coins = s.get_int("COINS");
        EXPECT_TRUE(coins == acknowledged || coins == acknowledged + 1)
            << "round " << round << ": coins " << coins << ", acknowledged " << acknowledged;
        acknowledged = coins;
    }
    EXPECT_GT(acknowledged, 0);
}

// What SQLite itself or an index adds to a profile changes none of the game's
// writes: the file is kept as it is and reads as before.
TEST(SqliteStore, SqlitesOwnTablesAndIndexesKeepTheProfile) {
    struct Case {
        const char* what;
        const char* statement;
    };
    const Case cases[] = {
        {"ANALYZE", "ANALYZE"},
        {"an index on the profile table", "CREATE INDEX by_kind ON profile(kind)"},
        {"the table made again as the README spells it",
         "DROP TABLE profile; CREATE TABLE profile(\n  key   TEXT PRIMARY KEY NOT NULL,\n"
         "  kind  TEXT NOT NULL CHECK (kind IN ('int','float','text')),\n"
         "  value NOT NULL\n) WITHOUT ROWID; INSERT INTO profile VALUES('COINS','int',1200)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        Log log;
        {
            SqliteStore s(p, log);
            s.set_int("COINS", 1200);
        }
        sql(p, c.statement);
        SqliteStore s(p, log);
        EXPECT_TRUE(s.moved_aside().empty()) << s.notice();
        EXPECT_TRUE(s.notice().empty());
        EXPECT_EQ(s.get_int("COINS"), 1200);
        s.set_int("COINS", 7);
        SqliteStore again(p, log);
        EXPECT_EQ(again.get_int("COINS"), 7);
    }
}

// Triggers, views and a profile table of another shape change what a write
// does (or make it fail): such a file is moved aside, the rows that read
// correctly are copied into the fresh profile, and later writes land.
TEST(SqliteStore, SchemaThatChangesWritesIsMovedAsideWithItsReadableRowsCopied) {
    struct Case {
        const char* what;
        const char* statement;
        bool coins_copied; // COINS 1200 reads correctly from it
    };
    const Case cases[] = {
        {"a trigger that deletes every row",
         "CREATE TRIGGER wipe AFTER INSERT ON profile BEGIN DELETE FROM profile; END", true},
        {"a trigger that ignores every write",
         "CREATE TRIGGER keep BEFORE UPDATE ON profile BEGIN SELECT RAISE(IGNORE); END", true},
        {"a view named profile",
         "ALTER TABLE profile RENAME TO stash; CREATE VIEW profile AS SELECT * FROM stash", true},
        {"a key that is not unique",
         "CREATE TABLE old AS SELECT * FROM profile; DROP TABLE profile; "
         "CREATE TABLE profile(key TEXT NOT NULL, kind TEXT NOT NULL, value NOT NULL); "
         "INSERT INTO profile SELECT * FROM old; DROP TABLE old",
         true},
        {"a value column that turns numbers into text",
         "DROP TABLE profile; CREATE TABLE profile(key TEXT PRIMARY KEY, kind TEXT, value TEXT); "
         "INSERT INTO profile VALUES('COINS','int',1200), ('LASTMODE','text','21')",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        Log log;
        {
            SqliteStore s(p, log);
            s.set_int("COINS", 1200);
            s.set_string("LASTMODE", "21");
        }
        sql(p, c.statement);
        SqliteStore s(p, log);
        ASSERT_TRUE(s.persistent());
        ASSERT_FALSE(s.moved_aside().empty());
        EXPECT_TRUE(log.contains("not a readable profile"));
        EXPECT_NE(s.notice().find("copied"), std::string::npos) << s.notice();
        EXPECT_EQ(s.get_string("LASTMODE"), "21");
        EXPECT_EQ(s.get_int("COINS", -1), c.coins_copied ? 1200 : -1);
        s.set_int("DIA", 3);
        SqliteStore again(p, log);
        EXPECT_TRUE(again.moved_aside().empty()) << again.notice();
        EXPECT_EQ(again.get_int("DIA"), 3);
        EXPECT_EQ(again.get_string("LASTMODE"), "21");
    }
}

// Only the keys the game reads are loaded; a value larger than any the game
// writes stays in the file, unread, and the log says so.
TEST(SqliteStore, LoadsOnlyTheKeysItIsGivenAndNoOversizedValue) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    Log log;
    {
        SqliteStore s(p, log);
        s.set_int("COINS", 5);
        s.set_string("opt.sound", "on");
        s.set_string("opt", "not a setting");
        s.set_string("opu", "beyond the prefix");
        s.set_string("NOTES", std::string(200'000, 'n'));
        s.set_string("Fehler", std::string(100'000, 'f'));
    }
    SqliteStore s(p, log, KeyFilter{{"COINS", "Fehler", "LEVEL"}, {"opt."}});
    std::map<std::string, StoredValue, std::less<>> want{{"COINS", 5},
                                                         {"opt.sound", std::string("on")}};
    EXPECT_EQ(s.values(), want);
    EXPECT_TRUE(log.contains("left 'Fehler' unread"));
    // What was not loaded is still in the file.
    KeyFilter every_size = KeyFilter::everything();
    every_size.max_value_bytes = 1 << 20;
    SqliteStore all(p, log, every_size);
    EXPECT_EQ(all.get_string("NOTES").size(), 200'000u);
}

// The save notice tells the state of saving at each moment: set while writes
// fail (here another program holds the file), cleared once the missed writes
// have landed; a value still missing at close is saved then.
TEST(SqliteStore, SaveNoticeIsSetWhileWritesFailAndClearedOnceTheyLand) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    Log log;
    std::optional<SqliteStore> s(std::in_place, p, log);
    s->set_int("COINS", 1);
    EXPECT_EQ(s->save_notice(), "");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->set_int("COINS", 2);
    EXPECT_NE(s->save_notice().find("another program"), std::string::npos) << s->save_notice();
    EXPECT_FALSE(s->saved("COINS"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);

    s->set_int("DIA", 4);
    EXPECT_EQ(s->save_notice(), "");
    EXPECT_TRUE(s->saved("COINS"));
    EXPECT_TRUE(log.contains("saving works again"));

    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->set_int("COINS", 3);
    EXPECT_FALSE(s->save_notice().empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s.reset();
    SqliteStore reopened(p, log);
    EXPECT_EQ(reopened.get_int("COINS"), 3);
    EXPECT_EQ(reopened.get_int("DIA"), 4);
}

// A store that cannot open its file saves nothing from the start and says so
// for as long as it runs; no write counts as saved.
TEST(SqliteStore, MemoryOnlyStoreKeepsItsSaveNoticeAndSavesNothing) {
    TempDir dir;
    std::ofstream(dir / "file") << "x";
    Log log;
    SqliteStore s(dir.path / "file" / "profile.db", log);
    ASSERT_FALSE(s.persistent());
    s.set_int("COINS", 3);
    EXPECT_NE(s.save_notice().find("not being saved"), std::string::npos) << s.save_notice();
    EXPECT_FALSE(s.saved("COINS"));
    EXPECT_EQ(s.unsaved(), 1u);
}

// What a start makes of a file that is not a sound profile of ours, told
// exactly: where the old file and its side files went, what was salvaged
// (only ever from a sound file) and whether the fresh profile saves.
TEST(SqliteStore, AFileMovedAsideIsToldExactlyWithWhatWasSalvaged) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> moved_sides; // side files that went with the file
        const char* notice;                   // "{}" the name of the file kept aside
        std::map<std::string, StoredValue, std::less<>> salvaged;
    };
    auto progress = [](const fs::path& p) {
        Log l;
        SqliteStore s(p, l);
        s.set_int("COINS", 1200);
        s.set_string("LASTMODE", "21");
    };
    auto with_text = [progress](std::size_t bytes) {
        return [progress, bytes](const fs::path& p) {
            progress(p);
            Log l;
            SqliteStore s(p, l, KeyFilter::everything());
            s.set_string("Fehler", std::string(bytes, 'f'));
            s.set_string("NOTES", "short");
            sql(p, "CREATE TRIGGER keep BEFORE UPDATE ON profile BEGIN SELECT RAISE(IGNORE); END");
        };
    };
    const char* plain = "Your saved progress could not be read. It was kept as {} and a new "
                        "profile was started.";
    const char* copied = "Your saved progress could not be read as it was. It was kept as {}; {} "
                         "saved values from it were copied into a new profile.";
    const Case cases[] = {
        {"garbage with a log and shared memory beside it",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(5000, '\x7f');
             std::ofstream(p.string() + "-wal", std::ios::binary) << "old log";
             std::ofstream(p.string() + "-shm", std::ios::binary) << "old shared memory";
         },
         {"-wal", "-shm"},
         plain,
         {}},
        {"garbage with a dangling symlink for its shared memory",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << std::string(5000, '\x7f');
             fs::create_symlink(p.parent_path() / "gone" / "shm", p.string() + "-shm");
         },
         {"-shm"},
         plain,
         {}},
        {"a file with a trigger that fails its quick check: nothing salvaged",
         [progress](const fs::path& p) {
             progress(p);
             sql(p, "PRAGMA wal_checkpoint(TRUNCATE); CREATE TABLE junk(x); "
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO junk SELECT randomblob(900) FROM n; "
                    "CREATE TRIGGER wipe AFTER INSERT ON profile BEGIN DELETE FROM profile; END; "
                    "PRAGMA wal_checkpoint(TRUNCATE)");
             // Spoil the last pages, junk's: the profile table still reads.
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             auto size = static_cast<std::streamoff>(fs::file_size(p));
             for (std::streamoff at = size - 3 * 4096; at < size; at += 64) {
                 f.seekp(at);
                 f.write("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
             }
         },
         {},
         plain,
         {}},
        {"a sound file with a trigger: its values salvaged",
         with_text(100),
         {},
         copied,
         {{"COINS", 1200},
          {"Fehler", std::string(100, 'f')},
          {"LASTMODE", std::string("21")},
          {"NOTES", std::string("short")}}},
        {"a text of 64 KiB exactly is salvaged",
         with_text(64 * 1024),
         {},
         copied,
         {{"COINS", 1200},
          {"Fehler", std::string(64 * 1024, 'f')},
          {"LASTMODE", std::string("21")},
          {"NOTES", std::string("short")}}},
        {"a text of 64 KiB and one byte loses only itself",
         with_text(64 * 1024 + 1),
         {},
         copied,
         {{"COINS", 1200}, {"LASTMODE", std::string("21")}, {"NOTES", std::string("short")}}},
        {"a text of 64 KiB and two bytes loses only itself",
         with_text(64 * 1024 + 2),
         {},
         copied,
         {{"COINS", 1200}, {"LASTMODE", std::string("21")}, {"NOTES", std::string("short")}}},
        {"a text of a megabyte loses only itself",
         with_text(1 << 20),
         {},
         copied,
         {{"COINS", 1200}, {"LASTMODE", std::string("21")}, {"NOTES", std::string("short")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        c.make(p);
        // What each side file was: a link's target, or the log's bytes (the
        // shared memory is SQLite's to rewrite, so only that it went along).
        auto describe = [](const fs::path& f, const std::string& side) {
            if (fs::is_symlink(f)) return "link to " + fs::read_symlink(f).string();
            if (side == "-shm") return std::string("a file");
            std::ifstream in(f, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        std::map<std::string, std::string> sides;
        for (const auto& side : c.moved_sides)
            sides[side] = describe(p.string() + side, side);
        Log log;
        SqliteStore s(p, log);
        ASSERT_FALSE(s.moved_aside().empty());
        EXPECT_TRUE(s.persistent());
        std::string name = s.moved_aside().filename().string();
        std::string want = c.notice;
        want.replace(want.find("{}"), 2, name);
        if (auto n = want.find("{}"); n != std::string::npos)
            want.replace(n, 2, std::to_string(c.salvaged.size()));
        EXPECT_EQ(s.notice(), want);
        EXPECT_EQ(s.values(), c.salvaged);
        for (const auto& [side, was] : sides) {
            fs::path to = s.moved_aside().string() + side;
            ASSERT_TRUE(fs::exists(fs::symlink_status(to))) << side << " stayed behind";
            EXPECT_EQ(describe(to, side), was) << side;
        }
        // The fresh profile saves.
        s.set_int("DIA", 3);
        SqliteStore again(p, log);
        EXPECT_EQ(again.get_int("DIA"), 3);
        EXPECT_EQ(again.notice(), "");
    }
}

// A first start makes the file with as few syncs as it can do safely: the
// new file's first page once, then the log's header with its folder (SQLite
// syncs a new file's folder in the same call); the schema is the one the
// game has always made, page for page.
TEST(SqliteStore, ANewProfileTakesTwoSyncsAndHasTheSchemaItAlwaysHad) {
    TempDir dir;
    Log log;
    int syncs = 0;
    {
        CountingVfs counting;
        SqliteStore s(dir / "new.db", log);
        syncs = Steps::syncs;
        EXPECT_TRUE(s.persistent());
    }
    EXPECT_LE(syncs, 2) << syncs;
    // The same file made step by step, each step synced as SQLite does by itself.
    fs::path slow = dir / "slow.db";
    sql(slow, "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL; CREATE TABLE profile("
              "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
              "('int','float','text')), value NOT NULL) WITHOUT ROWID");
    EXPECT_EQ(schema_of(dir / "new.db"), schema_of(slow));
    EXPECT_EQ(integrity(dir / "new.db"), "ok");
}

// Killed at any step of making a new profile, the file is left empty or
// whole: the next start opens it with nothing to tell and saves into it.
TEST(SqliteStore, AFirstStartKilledAtAnyStepOfMakingTheFileLeavesOneTheNextStartOpens) {
    TempDir dir;
    int made = 0;
    for (int stop_at = 1; stop_at < 100 && !made; ++stop_at) {
        SCOPED_TRACE("killed at step " + std::to_string(stop_at));
        fs::path p = dir / platform::format("first{}.db", stop_at);
        // As the game's start lock leaves it: there, and empty.
        std::ofstream(p).close();
        int code = testing_support::run_stopped_at(stop_at, [&] {
            Log log;
            SqliteStore s(p, log);
            return s.persistent();
        });
        if (code == 0)
            made = stop_at;
        else
            ASSERT_EQ(code, 9);
        // A journal left behind is rolled back by the next writer, so the
        // file is judged by the next start, not by a reader before it.
        Log log;
        {
            SqliteStore s(p, log);
            EXPECT_TRUE(s.notice().empty())
                << s.notice() << " " << (log.lines().empty() ? "" : log.lines().back());
            EXPECT_TRUE(s.moved_aside().empty());
            s.set_int("COINS", stop_at);
        }
        ASSERT_EQ(integrity(p), "ok");
        SqliteStore again(p, log);
        EXPECT_EQ(again.get_int("COINS"), stop_at);
    }
    // Every step was cut short once before a start got through.
    EXPECT_GT(made, 3);
}
