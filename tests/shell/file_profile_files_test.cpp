// The player's profile as a whole: a copy kept, a copy brought back, a fresh
// start. Old profiles are kept aside, never deleted.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <history/database.hpp>
#include <history/keeper.hpp>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <shell/file_profile_files.hpp>
#include <sqlite3.h>
#include <support/temp_files.hpp>

namespace {

namespace fs = std::filesystem;
using testing_support::integrity;
using testing_support::TempDir;

struct Files {
    TempDir dir{"profile-files"};
    platform::Log log;
    platform::FakeClock clock{platform::DateTime::from_civil(2026, 12, 25, 9, 30, 12)};
    std::unique_ptr<platform::SqliteStore> store;
    std::unique_ptr<shell::FileProfileFiles> files;

    Files() { open(); }
    void open() {
        files.reset();
        store.reset();
        store = std::make_unique<platform::SqliteStore>(dir / "profile.db", log);
        files = std::make_unique<shell::FileProfileFiles>(*store, dir / "profile.db", clock, log);
    }
    // The rows of a profile file, as a store opening it reads them.
    platform::ProfileStore::Values read(const fs::path& file) {
        platform::Log quiet;
        platform::SqliteStore s(file, quiet);
        return s.values();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

void sql(const fs::path& db, const std::string& statement) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// One value of the file as text ("(none)" without a row), read as a tool would.
std::string value_in(const fs::path& db, const std::string& query) {
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string out = "(none)";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, query.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// The games by id as "points:answers kept", or "(none)".
std::string games_in(const fs::path& db) {
    return value_in(db, "SELECT group_concat(points || ':' || (SELECT count(*) FROM answers "
                        "WHERE game = g.id), ',') FROM (SELECT * FROM games ORDER BY id) AS g");
}

// A history in the profile file, written by the game's own history tables.
void add_games(const fs::path& db, std::initializer_list<int> points) {
    platform::Log log;
    history::Database h(db, log);
    ASSERT_TRUE(h.open());
    for (int p : points) {
        history::Game g;
        g.started = "2026-12-24 10:00:00";
        g.ended = "2026-12-24 10:01:00";
        g.points = p;
        g.answers.resize(static_cast<std::size_t>(p % 5 + 1));
        for (auto& a : g.answers) {
            a.reaction_ms = 400;
            a.allowance_ms = 2000;
        }
        ASSERT_TRUE(h.save(g));
    }
}

TEST(ProfileFiles, ExportThenImportBringsBackEveryKeyExactly) {
    Files f;
    f.store->set_int("COINS", 1234);
    f.store->set_float("XP", 2450.5f);
    f.store->set_string("BUYEDMODES", "1010");
    f.store->set_int("opt.cue", 1);
    auto exported = f.store->values();

    auto r = f.files->export_copy();
    ASSERT_TRUE(r.ok) << r.message;
    fs::path copy = f.dir / "profile-export-2026-12-25-093012.db";
    ASSERT_TRUE(fs::exists(copy)) << r.message;
    EXPECT_EQ(integrity(copy), "ok");
    EXPECT_EQ(f.read(copy), exported);

    // Play on, then bring the copy back.
    f.store->set_int("COINS", 7);
    f.store->set_string("LASTMODE", "20");
    auto before = f.store->values();
    f.clock.advance(platform::TimeSpan::seconds(60));
    auto back = f.files->import_now();
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(f.store->values(), exported) << "a key the copy does not have is gone too";
    f.open();
    EXPECT_EQ(f.store->values(), exported) << "the file holds it, not only memory";
    fs::path aside = f.dir / "profile.db.before-import-2026-12-25-093112";
    ASSERT_TRUE(fs::exists(aside)) << back.message;
    EXPECT_EQ(f.read(aside), before) << "the profile it replaced is kept aside";
}

TEST(ProfileFiles, AFileThatIsNoProfileIsNotImportedAndStaysAsItWas) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string(4096, '\x5a')},
        {"empty", ""},
        {"text", "COINS=99999\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        f.store->set_int("COINS", 50);
        auto kept = f.store->values();
        std::ofstream(f.dir / "profile-import.db", std::ios::binary) << c.bytes;
        auto r = f.files->import_now();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("unchanged"), std::string::npos) << r.message;
        EXPECT_EQ(f.store->values(), kept);
        std::ifstream in(f.dir / "profile-import.db", std::ios::binary);
        std::string still((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(still, c.bytes) << "the player's file is not moved or changed";
        EXPECT_EQ(f.names(), (std::vector<std::string>{"profile-import.db", "profile.db",
                                                       "profile.db-shm", "profile.db-wal"}))
            << "nothing else left behind";
    }
}

TEST(ProfileFiles, ImportTakesTheNamedFileFirstThenTheNewestExport) {
    Files f;
    EXPECT_FALSE(f.files->import_now().ok) << "nothing to import yet";
    f.store->set_int("COINS", 1);
    ASSERT_TRUE(f.files->export_copy().ok);
    f.clock.advance(platform::TimeSpan::days(1));
    f.store->set_int("COINS", 2);
    ASSERT_TRUE(f.files->export_copy().ok);
    EXPECT_EQ(f.files->import_source().filename(), "profile-export-2026-12-26-093012.db");
    // Two in one second: the second has a counter and is the newer.
    f.store->set_int("COINS", 3);
    ASSERT_TRUE(f.files->export_copy().ok);
    EXPECT_EQ(f.files->import_source().filename(), "profile-export-2026-12-26-093012-1.db");
    fs::copy_file(f.dir / "profile-export-2026-12-25-093012.db", f.dir / "profile-import.db");
    EXPECT_EQ(f.files->import_source().filename(), "profile-import.db");
    ASSERT_TRUE(f.files->import_now().ok);
    EXPECT_EQ(f.store->get_int("COINS"), 1);
}

TEST(ProfileFiles, ResetKeepsTheOldProfileAsideAndStartsAfresh) {
    Files f;
    bool forgot = false;
    f.files->after_reset = [&] { forgot = true; };
    f.store->set_int("COINS", 900);
    f.store->set_string("LastBonus", "2026-12-25 08:00:00");
    auto old = f.store->values();
    auto r = f.files->reset();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(forgot);
    EXPECT_TRUE(f.store->values().empty());
    f.open();
    EXPECT_TRUE(f.store->values().empty()) << "the file starts afresh too";
    EXPECT_EQ(f.read(f.dir / "profile.db.reset-2026-12-25-093012"), old);
}

// Through the settings screen of the real binary, as a player would.
TEST(ProfileFiles, TheSettingsScreenExportsAndResetsAfterItsConfirmation) {
    TempDir dir("profile-files-binary");
    std::ofstream(dir / "s.txt") << "wait 5\ntap ContinuePressed\nwait 2\ntap OpenSettings\n"
                                    "wait 2\ntap ExportPress\nwait 2\ntap ResetPress\nwait 2\n"
                                    "tap ResetConfirm\nwait 2\ndump after.json\n";
    std::string cmd = "cd '" + dir.path.string() + "' && '" + EDGEWISE_BINARY +
                      "' --headless --profile profile.db --now '2026-12-25 09:30:12' "
                      "--script s.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::path copy, aside;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        std::string name = e.path().filename().string();
        if (name.starts_with("profile-export-")) copy = e.path();
        if (name.starts_with("profile.db.reset-")) aside = e.path();
    }
    ASSERT_FALSE(copy.empty()) << "no export";
    EXPECT_FALSE(aside.empty()) << "the old profile is kept aside";
    platform::Log log;
    platform::SqliteStore exported(copy, log);
    EXPECT_EQ(exported.get_int("COINS"), 50) << "the copy holds the first bonus";
    platform::SqliteStore now(dir / "profile.db", log);
    EXPECT_FALSE(now.has("COINS")) << "the profile started afresh";
    std::ifstream in(dir / "after.json");
    std::string dump((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(dump.find("Started afresh"), std::string::npos);
}

// A backup or an export never takes the name of one already there: two in
// one second, or a clock that stepped back, give a counter, and every kept
// file holds the profile it was made from.
TEST(ProfileFiles, NoBackupOrExportIsEverOverwritten) {
    struct Case {
        const char* what;
        std::function<platform::ProfileFiles::Result(Files&)> act;
        const char* prefix;
        std::vector<long> seconds_before; // the clock's step before each of three
    };
    auto import_own_export = [](Files& f) {
        auto e = f.files->export_copy();
        if (!e.ok) return e;
        fs::rename(f.files->last_export(), f.dir / "profile-import.db");
        return f.files->import_now();
    };
    const Case cases[] = {
        {"reset three times in a second",
         [](Files& f) { return f.files->reset(); },
         "profile.db.reset-",
         {0, 0, 0}},
        {"reset after the clock stepped back an hour",
         [](Files& f) { return f.files->reset(); },
         "profile.db.reset-",
         {0, 3600, -3600}},
        {"import three times in a second",
         import_own_export,
         "profile.db.before-import-",
         {0, 0, 0}},
        {"export three times in a second",
         [](Files& f) { return f.files->export_copy(); },
         "profile-export-",
         {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        std::map<std::string, int> kept; // file name -> COINS in it when it was made
        int coins = 0;
        for (long step : c.seconds_before) {
            f.clock.advance(platform::TimeSpan::seconds(step));
            f.store->set_int("COINS", coins += 100);
            auto r = c.act(f);
            ASSERT_TRUE(r.ok) << r.message;
            for (const auto& name : f.names())
                if (name.starts_with(c.prefix) && !name.ends_with("-wal") &&
                    !name.ends_with("-shm"))
                    kept.emplace(name, coins);
        }
        ASSERT_EQ(kept.size(), 3u) << "a backup replaced another";
        for (const auto& [name, want] : kept) {
            platform::Log quiet;
            platform::SqliteStore copy(f.dir / name, quiet);
            EXPECT_EQ(copy.get_int("COINS"), want) << name;
        }
    }
}

// Import copies the file with SQLite's backup API: what the other file's
// write-ahead log holds comes too, not only its main file.
TEST(ProfileFiles, ImportTakesWhatTheOtherFilesWriteAheadLogHolds) {
    Files f;
    f.store->set_int("COINS", 1);
    platform::Log log;
    platform::SqliteStore other(f.dir / "profile-import.db", log);
    other.set_int("COINS", 4242);
    other.set_string("BUYEDMODES", "1111");
    ASSERT_TRUE(fs::exists(f.dir / "profile-import.db-wal"));
    ASSERT_GT(fs::file_size(f.dir / "profile-import.db-wal"), 0u) << "nothing waits in the log";
    auto r = f.files->import_now();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(f.store->get_int("COINS"), 4242);
    EXPECT_EQ(f.store->get_string("BUYEDMODES"), "1111");
}

// While another program holds the file's write lock, a value waits in
// memory; an export (and a backup) is made from what the game holds, so the
// copy has it.
TEST(ProfileFiles, ACopyHoldsTheValuesThatWaitInMemory) {
    Files f;
    f.store->set_int("COINS", 10);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((f.dir / "profile.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    f.store->set_int("COINS", 77);
    f.store->set_string("LASTMODE", "3");
    ASSERT_FALSE(f.store->saved("COINS")) << "the write was to wait in memory";
    auto r = f.files->export_copy();
    f.files->reset(); // cannot clear the profile while the lock is held; its backup is made
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(value_in(f.files->last_export(), "SELECT value FROM profile WHERE key = 'COINS'"),
              "77");
    EXPECT_EQ(value_in(f.files->last_export(), "SELECT value FROM profile WHERE key = 'LASTMODE'"),
              "3");
    fs::path aside;
    for (const auto& name : f.names())
        if (name.starts_with("profile.db.reset-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside = f.dir / name;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(value_in(aside, "SELECT value FROM profile WHERE key = 'COINS'"), "77");
}

// The imported file's history replaces the current one (the statistics show
// the games of the profile that came in); the old history is in the backup
// of the profile it replaced. A file without history brings an empty one.
TEST(ProfileFiles, ImportBringsTheHistoryOfTheImportedProfile) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make_theirs;
        const char* games_after;
    };
    const Case cases[] = {
        {"a history",
         [](const fs::path& p) {
             add_games(p, {7, 8, 9});
         },
         "7:3,8:4,9:5"},
        {"no history tables", [](const fs::path&) {}, "(none)"},
        {"a row that breaks a rule of the table",
         [](const fs::path& p) {
             add_games(p, {7});
             sql(p, "PRAGMA ignore_check_constraints=1; INSERT INTO answers VALUES(1, 9, 'maybe', "
                    "1, 2, 0)");
         },
         "7:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        add_games(f.dir / "profile.db", {1, 2});
        f.store->set_int("COINS", 5);
        {
            platform::Log log;
            platform::SqliteStore theirs(f.dir / "profile-import.db", log);
            theirs.set_int("COINS", 900);
        }
        c.make_theirs(f.dir / "profile-import.db");
        auto r = f.files->import_now();
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(f.store->get_int("COINS"), 900);
        EXPECT_EQ(games_in(f.dir / "profile.db"), c.games_after);
        fs::path aside;
        for (const auto& name : f.names())
            if (name.starts_with("profile.db.before-import-")) aside = f.dir / name;
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(games_in(aside), "1:2,2:3") << "the old history is in the backup";
    }
}

// An import goes on over frames: the tap only says that it has begun, the
// profile changes at a later step, and the result comes with the last one.
// It takes only the keys and settings the game knows, and refuses a file
// larger than any profile before reading it.
TEST(ProfileFiles, ImportRunsOverStepsAndTakesOnlyWhatTheGameKnows) {
    Files f;
    f.store->set_int("COINS", 5);
    {
        platform::Log log;
        platform::SqliteStore theirs(f.dir / "profile-import.db", log);
        theirs.set_int("COINS", 900);
        theirs.set_int("opt.cue", 1);
        theirs.set_int("opt.junk", 1);
        theirs.set_string("NOT_A_KEY", "x");
    }
    sql(f.dir / "profile-import.db",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO profile SELECT 'opt.x' || i, 'int', i FROM n");
    auto begun = f.files->import_copy();
    EXPECT_TRUE(begun.ok);
    EXPECT_EQ(begun.message, "Importing profile-import.db...");
    EXPECT_TRUE(f.files->importing());
    EXPECT_EQ(f.store->get_int("COINS"), 5) << "the tap's frame changed the profile";
    EXPECT_FALSE(f.files->import_copy().ok) << "a second import while one runs";
    int steps = 0;
    std::optional<platform::ProfileFiles::Result> done;
    while (!done && steps < 10) {
        EXPECT_EQ(f.store->get_int("COINS"), 5) << "changed before the last step";
        done = f.files->poll();
        ++steps;
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ok) << done->message;
    EXPECT_EQ(steps, 4) << "begun, copied, checked, taken";
    EXPECT_FALSE(f.files->importing());
    EXPECT_EQ(f.store->values(), (platform::ProfileStore::Values{{"COINS", 900}, {"opt.cue", 1}}));
    EXPECT_EQ(value_in(f.dir / "profile.db", "SELECT count(*) FROM profile"), "2");
    EXPECT_FALSE(f.files->poll()) << "nothing left to step";

    // Larger than any profile: refused at the tap, the file left alone.
    fs::remove(f.dir / "profile-import.db");
    { std::ofstream big(f.dir / "profile-import.db", std::ios::binary); }
    fs::resize_file(f.dir / "profile-import.db", 2ull << 30);
    auto big = f.files->import_copy();
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.message.find("2048 MB"), std::string::npos) << big.message;
    EXPECT_NE(big.message.find("unchanged"), std::string::npos) << big.message;
    EXPECT_FALSE(f.files->importing());
    EXPECT_EQ(fs::file_size(f.dir / "profile-import.db"), 2ull << 30);
}

// Through the settings screen of the real binary: the frame of the tap and
// the next show that the import is under way, a later one how it ended, and
// the menu then shows what came in.
TEST(ProfileFiles, TheSettingsScreenShowsAnImportUnderWayThenItsEnd) {
    TempDir dir("profile-files-import");
    {
        platform::Log log;
        platform::SqliteStore theirs(dir / "profile-import.db", log);
        theirs.set_int("COINS", 900);
        theirs.set_string("LastBonus", "2026-12-25 08:00:00");
    }
    std::ofstream(dir / "s.txt") << "wait 5\ntap ContinuePressed\nwait 2\ntap OpenSettings\n"
                                    "wait 2\ntap ImportPress\ndump tap.json\nwait 1\n"
                                    "dump next.json\nwait 3\ndump end.json\nback\nwait 3\n"
                                    "dump menu.json\n";
    std::string cmd = "cd '" + dir.path.string() + "' && '" + EDGEWISE_BINARY +
                      "' --headless --profile profile.db --now '2026-12-25 09:30:12' "
                      "--script s.txt 2>err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto dump = [&](const char* name) {
        std::ifstream in(dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (const char* name : {"tap.json", "next.json"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dump(name).find("Importing profile-import.db..."), std::string::npos);
    }
    // The screen wraps the message to its width; the words are what count.
    auto unwrapped = [](std::string s) {
        for (std::size_t at; (at = s.find("\\n")) != std::string::npos;)
            s.replace(at, 2, " ");
        std::erase(s, ' ');
        return s;
    };
    EXPECT_NE(unwrapped(dump("end.json"))
                  .find(unwrapped("Imported profile-import.db; the old profile is kept as "
                                  "profile.db.before-import-2026-12-25-0930")),
              std::string::npos);
    EXPECT_NE(dump("menu.json").find("\"text\":\"900\""), std::string::npos);
    platform::Log log;
    platform::SqliteStore now(dir / "profile.db", log);
    EXPECT_EQ(now.get_int("COINS"), 900);
}

// A game that waits in memory for a busy file is tried again before the
// copy is made; one that still waits is missing from the copy, and the
// export says so instead of a plain "Saved a copy".
TEST(ProfileFiles, AnExportWithoutTheGamesWaitingInMemorySaysSo) {
    Files f;
    history::Keeper keeper(std::make_unique<history::Database>(f.dir / "profile.db", f.log),
                           f.clock);
    f.files->before_copy = [&] { keeper.flush(); };
    f.files->games_waiting = [&] { return keeper.waiting(); };
    auto play_one = [&] {
        keeper.game_started(0, false);
        keeper.task_shown(std::nullopt);
        keeper.answered(history::Outcome::Right, 2.0f);
        keeper.game_over(1, 1.0f);
    };
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((f.dir / "profile.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    play_one();
    ASSERT_EQ(keeper.waiting(), 1u);
    auto busy = f.files->export_copy();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(busy.ok) << busy.message;
    EXPECT_EQ(busy.message, "Saved a copy as profile-export-2026-12-25-093012.db; it lacks the "
                            "last 1 game, not saved yet");
    EXPECT_EQ(games_in(f.files->last_export()), "(none)");

    // The file takes writes again: the waiting game goes in before the copy.
    auto r = f.files->export_copy();
    EXPECT_EQ(r.message, "Saved a copy as profile-export-2026-12-25-093012-1.db");
    EXPECT_EQ(keeper.waiting(), 0u);
    EXPECT_EQ(games_in(f.files->last_export()), "1:1");
}

} // namespace
