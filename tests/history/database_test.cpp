#include "history_support.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <history/database.hpp>
#include <platform/sqlite_store.hpp>
#include <sstream>
#include <support/temp_files.hpp>

namespace {

namespace fs = std::filesystem;
using history::Answer;
using history::Database;
using history::Outcome;
using history_testing::one;
using history_testing::rows;
using history_testing::sql;
using testing_support::TempDir;

history::Game a_game(int mode = 0, int right = 2) {
    history::Game g;
    g.started = "2026-12-23 12:00:00";
    g.ended = "2026-12-23 12:00:09";
    g.mode = mode;
    for (int i = 0; i < right; ++i)
        g.answers.push_back({Outcome::Right, 400 + i, 3000 - 10 * i, std::nullopt});
    g.answers.push_back({Outcome::Late, std::nullopt, 2980, std::nullopt});
    g.right = right;
    g.late = 1;
    g.points = right;
    g.xp = 2.0 * right;
    return g;
}

// A profile the store wrote, so a test can tell it stayed as it was.
void make_profile(const fs::path& p) {
    platform::Log log;
    platform::SqliteStore s(p, log);
    s.set_int("COINS", 321);
    s.set_string("LASTMODE", "10");
}

const char* profile_rows = "SELECT key, kind, value FROM profile ORDER BY key";

} // namespace

TEST(HistoryDatabase, GameRowAndItsAnswersInOneSave) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    platform::Log log;
    Database db(p, log);
    ASSERT_TRUE(db.open());
    history::Game g = a_game(1);
    g.answers[0].congruent = false;
    g.revives = 1;
    ASSERT_TRUE(db.save(g));
    EXPECT_EQ(g.id, 1);
    EXPECT_EQ(
        rows(p, "SELECT * FROM games"),
        std::vector<std::string>{"1|2026-12-23 12:00:00|2026-12-23 12:00:09|1|0|2|2|0|1|1|4.0"});
    EXPECT_EQ(rows(p, "SELECT * FROM answers ORDER BY n"),
              (std::vector<std::string>{"1|1|right|400|3000|0", "1|2|right|401|2990|NULL",
                                        "1|3|late|NULL|2980|NULL"}));
}

// A game kept while under way (on hide) and saved again when it ends is
// one row with each answer once.
TEST(HistoryDatabase, SavingAGameAgainUpdatesItsRow) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    platform::Log log;
    Database db(p, log);
    history::Game g = a_game();
    g.ended.reset();
    g.answers.pop_back();
    g.late = 0;
    ASSERT_TRUE(db.save(g));
    EXPECT_EQ(one(p, "SELECT ended, late FROM games"), "NULL|0");
    g.answers.push_back({Outcome::Wrong, 300, 2980, std::nullopt});
    g.wrong = 1;
    g.ended = "2026-12-23 12:00:20";
    ASSERT_TRUE(db.save(g));
    EXPECT_EQ(rows(p, "SELECT id, ended, wrong FROM games"),
              std::vector<std::string>{"1|2026-12-23 12:00:20|1"});
    EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "3");
}

TEST(HistoryDatabase, UpgradesFromNoHistoryAndFromVersionOne) {
    const history::Migration with_device[] = {history::migrations()[0],
                                              {2, "ALTER TABLE games ADD COLUMN device TEXT"}};
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> before;
        std::span<const history::Migration> steps;
        int version;
        const char* games;
    };
    const Case cases[] = {
        {"a profile without a history becomes version 1", [](const fs::path&) {},
         history::migrations(), 1, "0"},
        {"version 1 with a game becomes a test version 2 and keeps the game",
         [](const fs::path& p) {
             platform::Log log;
             Database v1(p, log);
             history::Game g = a_game();
             ASSERT_TRUE(v1.save(g));
         },
         with_device, 2, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        make_profile(p);
        c.before(p);
        auto profile = rows(p, profile_rows);
        platform::Log log;
        {
            Database db(p, log, c.steps);
            ASSERT_TRUE(db.open());
            EXPECT_EQ(db.version(), c.version);
        }
        EXPECT_EQ(one(p, "PRAGMA user_version"), std::to_string(c.version));
        EXPECT_EQ(one(p, "SELECT count(*) FROM games"), c.games);
        EXPECT_EQ(rows(p, profile_rows), profile);
        if (c.version == 2) {
            EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "3");
            EXPECT_EQ(one(p, "SELECT device IS NULL FROM games"), "1");
        }
        // The game itself still takes the file as its profile.
        platform::SqliteStore store(p, log);
        EXPECT_TRUE(store.moved_aside().empty()) << store.notice();
        EXPECT_EQ(store.get_int("COINS"), 321);
    }
}

TEST(HistoryDatabase, TablesThatAreNotOursAreMadeAgainAndTheProfileStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"a garbage games table", "CREATE TABLE games(x); INSERT INTO games VALUES('junk');"
                                  "PRAGMA user_version=1;"},
        {"a games table at version 0",
         "DROP TABLE answers; DROP TABLE games; PRAGMA user_version=0;"
         "CREATE TABLE games(id INTEGER PRIMARY KEY, started TEXT)"},
        {"answers missing at version 1", "DROP TABLE answers"},
        {"answers with other columns", "DROP TABLE answers; CREATE TABLE answers(game, note TEXT)"},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        make_profile(p);
        {
            platform::Log log;
            Database first(p, log);
        }
        sql(p, damage);
        auto profile = rows(p, profile_rows);
        platform::Log log;
        Database db(p, log);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.version(), 1);
        history::Game g = a_game();
        ASSERT_TRUE(db.save(g));
        EXPECT_EQ(one(p, "SELECT count(*) FROM games"), "1");
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "3");
        EXPECT_EQ(rows(p, profile_rows), profile);
    }
}

// Dropped while the game runs (a tool, a bad sector's repair): the next game
// over makes the tables again and saves.
TEST(HistoryDatabase, TablesDroppedDuringARunAreMadeAgainAtTheNextSave) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    platform::Log log;
    Database db(p, log);
    history::Game first = a_game();
    ASSERT_TRUE(db.save(first));
    sql(p, "DROP TABLE answers; DROP TABLE games;");
    history::Game second = a_game(2);
    ASSERT_TRUE(db.save(second));
    EXPECT_EQ(rows(p, "SELECT id, mode FROM games"), std::vector<std::string>{"1|2"});
    EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "3");
}

TEST(HistoryDatabase, AnswersOfGamesBeyondTheNewestTenThousandAreFolded) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    platform::Log log;
    Database db(p, log);
    history::Game old = a_game(0, 5);
    ASSERT_TRUE(db.save(old));
    // The games between, as rows only: ids count up by one.
    sql(p, "INSERT INTO games(id, started, mode, time_run, points, right, wrong, late, revives, "
           "xp) VALUES(" +
               std::to_string(history::kept_games) +
               ", '2026-12-24 00:00:00', 0, 0, 1, 1, 0, 0, 0, 2.0)");
    history::Game newest = a_game();
    ASSERT_TRUE(db.save(newest));
    EXPECT_EQ(newest.id, history::kept_games + 1);
    EXPECT_EQ(one(p, "SELECT count(*) FROM answers WHERE game = 1"), "0");
    EXPECT_EQ(one(p, "SELECT points, right, late FROM games WHERE id = 1"), "5|5|1");
    EXPECT_EQ(one(p, "SELECT count(*) FROM answers WHERE game = " + std::to_string(newest.id)),
              "3");
}

TEST(HistoryDatabase, VariantReadsFinishedGamesOfThatModeOnly) {
    platform::Log log;
    Database db(":memory:", log);
    for (int points : {4, 9, 2}) {
        history::Game g = a_game(0, points);
        ASSERT_TRUE(db.save(g));
    }
    history::Game other = a_game(1, 30);
    ASSERT_TRUE(db.save(other));
    history::Game unfinished = a_game(0, 40);
    unfinished.ended.reset();
    ASSERT_TRUE(db.save(unfinished));

    history::VariantHistory h = db.variant(0, false, 2);
    EXPECT_EQ(h.games, 3);
    EXPECT_EQ(h.best, 9);
    EXPECT_EQ(h.right, 15);
    EXPECT_EQ(h.late, 3);
    ASSERT_EQ(h.last.size(), 2u);
    EXPECT_EQ(h.last[0].points, 9); // oldest first
    EXPECT_EQ(h.last[1].points, 2);
    EXPECT_EQ(h.last[1].answers.size(), 3u);
    EXPECT_EQ(db.variant(0, true, 50).games, 0);
}

TEST(HistoryDatabase, ExportHasOneLinePerAnswerWithItsGame) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    {
        platform::Log log;
        Database db(p, log);
        history::Game g = a_game(1, 1);
        g.answers[0].congruent = true;
        ASSERT_TRUE(db.save(g));
    }
    std::ostringstream out;
    std::string why;
    ASSERT_TRUE(history::export_csv(p, out, why)) << why;
    EXPECT_EQ(out.str(),
              "game,started,ended,mode,time_run,points,right,wrong,late,revives,xp,n,outcome,"
              "reaction_ms,allowance_ms,congruent\n"
              "1,2026-12-23 12:00:00,2026-12-23 12:00:09,1,0,1,1,0,1,0,2.0,1,right,400,3000,1\n"
              "1,2026-12-23 12:00:00,2026-12-23 12:00:09,1,0,1,1,0,1,0,2.0,2,late,,2980,\n");

    std::ostringstream none;
    ASSERT_TRUE(history::export_csv(dir / "absent.db", none, why));
    std::string header = none.str();
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 1) << "the header alone";
}
