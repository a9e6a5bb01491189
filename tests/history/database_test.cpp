/*
 * Runs the history database on real SQLite files and checks the outcome with separate queries on
 * the same path. The usual course is to write a profile, make or damage the history tables with
 * plain SQL, open a Database, save a game, and compare the history with expected rows and the
 * profile with a copy read earlier. A Database that prepares a file is often kept in an inner
 * block, so that it is closed before others change or read the file. Many expected counts rest on
 * the sample game, whose right answers are followed by one late one.
 */
#include "history_support.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <history/database.hpp>
#include <platform/format.hpp>
#include <platform/sqlite_store.hpp>
#include <support/counting_vfs.hpp>
#include <support/temp_files.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using history::Answer;
using history::Database;
using history::Outcome;
using history_testing::one;
using history_testing::rows;
using history_testing::sql;
using testing_support::TempDir;

// Builds a finished game whose counts agree with its answers: `right` right ones and then one
// late, so it has right + 1 answers. With the default of 2 the reactions are 400 and 401 ms, the
// allowances 3000, 2990 and 2980 ms, the points 2 and the xp 4.0. The times are fixed so that
// tests can compare whole rows as text.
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
    // Several tests read this 321 back through the store at their end, as a sign that the
    // profile's values survived.
    s.set_int("COINS", 321);
    s.set_string("LASTMODE", "10");
}

// Sorted by key, so that two reads of an unchanged profile give equal lists.
const char* profile_rows = "SELECT key, kind, value FROM profile ORDER BY key";

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before the caller opens it.
void write_file_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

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
    // Saving a new game writes the id of its row back into the object; a later save of the same
    // object relies on it to find that row.
    EXPECT_EQ(g.id, 1);
    // After id and times the columns are mode 1, time_run 0, points 2, right 2, wrong 0, late 1,
    // revives 1 and xp 4.0.
    EXPECT_EQ(
        rows(p, "SELECT * FROM games"),
        std::vector<std::string>{"1|2026-12-23 12:00:00|2026-12-23 12:00:09|1|0|2|2|0|1|1|4.0"});
    // The last column has three states: an answer set to not congruent is stored as 0, while those
    // that were never set stay NULL.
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
    // Turns the sample into a game still being played: no end, and the late answer removed
    // together with its count, so that answers and counts still agree.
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
    // Two answers came with the first save and one with the second. Adding the whole list again
    // instead of matching it would have left five.
    EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "3");
}

TEST(HistoryDatabase, UpgradesFromNoHistoryAndFromVersionOne) {
    // A ladder with the real first step and a made-up second one tests the upgrading itself,
    // whatever the real later steps contain.
    const history::Migration with_device[] = {history::migrations()[0],
                                              {2, "ALTER TABLE games ADD COLUMN device TEXT"}};
    const int latest = history::migrations().back().to;
    // A file as the first build with a history wrote it.
    auto version_one = [](const fs::path& p) {
        platform::Log log;
        // Only the first step is handed over, so this Database stops at version 1 although later
        // steps exist.
        Database v1(p, log, history::migrations().first(1));
        for (int points : {2, 5}) {
            history::Game g = a_game(0, points);
            ASSERT_TRUE(v1.save(g));
        }
        // The unfinished game, third in the file, has the most points of the three. Counting it by
        // mistake would show at once, as the best would be 9 instead of 5.
        history::Game unfinished = a_game(0, 9);
        unfinished.ended.reset();
        ASSERT_TRUE(v1.save(unfinished));
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> before;
        std::span<const history::Migration> steps;
        int version;
        const char* games;
        std::vector<std::string> totals; // mode|time_run|games|best|right|wrong|late|upto
    };
    // In the second case the expected totals are for mode 0 without a time run: 2 games, best 5,
    // right 2 + 5 = 7, wrong 0, late 2 and upto 2. The unfinished third game adds nothing to them.
    const Case cases[] = {
        {"a profile without a history becomes the latest version",
         [](const fs::path&) {},
         history::migrations(),
         latest,
         "0",
         {}},
        {"version 1 with games gets the totals of its finished games",
         version_one,
         history::migrations(),
         latest,
         "3",
         {"0|0|2|5|7|0|2|2"}},
        {"version 1 with games becomes a test version 2 and keeps the games",
         version_one,
         with_device,
         2,
         "3",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        make_profile(p);
        c.before(p);
        // Read after the old history was added and before the upgrade, so a difference later can
        // only come from the upgrade.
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
        // Comparing the data pointers tells which ladder this case used. The test ladder makes no
        // totals table, so there the answers are counted instead: 3 + 6 + 10 = 19 from games with
        // 2, 5 and 9 right answers.
        if (c.steps.data() == with_device) {
            EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "19");
            EXPECT_EQ(one(p, "SELECT count(*) FROM games WHERE device IS NULL"), "3");
        } else {
            EXPECT_EQ(rows(p, "SELECT * FROM game_totals"), c.totals);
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
        // The copy is taken after the damage, so the comparison at the end covers what opening and
        // saving do to the profile.
        auto profile = rows(p, profile_rows);
        platform::Log log;
        Database db(p, log);
        ASSERT_TRUE(db.open());
        EXPECT_EQ(db.version(), history::migrations().back().to);
        history::Game g = a_game();
        ASSERT_TRUE(db.save(g));
        // One game with its three answers shows that the save reached working tables and that no
        // foreign row was left in them.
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
    // The tables go through a separate connection while db stays open, so db finds out only when
    // it next uses them.
    sql(p, "DROP TABLE answers; DROP TABLE games;");
    history::Game second = a_game(2);
    ASSERT_TRUE(db.save(second));
    // The first game went with its table, and the numbering starts over: the row left is id 1 with
    // mode 2, the second game.
    EXPECT_EQ(rows(p, "SELECT id, mode FROM games"), std::vector<std::string>{"1|2"});
    EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "3");
}

// The newest 10,000 games by their order in the file keep their answers,
// whatever their ids say: one crafted huge id must not fold the rest.
TEST(HistoryDatabase, FoldKeepsAnswersOfTheNewestTenThousandGamesByOrder) {
    struct Case {
        const char* what;
        int games_before;    // made by a tool, ids 1.., one answer each
        const char* crafted; // one more game row, or nullptr
        const char* answers_of_first;
        std::string answers; // in the whole file after one more game is saved
    };
    // One answer for each game kept before, three for the new one.
    const std::string ten_thousand_kept = std::to_string(history::kept_games - 1 + 3);
    // The first two cases stand on both sides of the limit and end with the same number of
    // answers, but in the second, game 1 has lost its own. In the third nothing is folded: 10
    // answers, 1 of the crafted game and 3 of the new one are 14. A limit worked out from the
    // highest id would have put the ids 1 to 10 far below it.
    const Case cases[] = {
        {"exactly 10,000 games keep every answer", history::kept_games - 1, nullptr, "1",
         ten_thousand_kept},
        {"the 10,001st game folds the oldest", history::kept_games, nullptr, "0",
         ten_thousand_kept},
        {"a game with id 2^63-1 folds nothing among 12 games", 10, "9223372036854775807", "1",
         "14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        platform::Log log;
        Database db(p, log);
        ASSERT_TRUE(db.open());
        // A recursive query writes ids 1 to games_before in one statement, which is far quicker
        // than ten thousand saves. The second INSERT gives an answer to each game present at that
        // moment, so the crafted game added below has to bring its own.
        sql(p, "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                   std::to_string(c.games_before) +
                   ") INSERT INTO games SELECT i, '2026-12-24 00:00:00', '2026-12-24 00:00:09', 0, "
                   "0, 1, 1, 0, 0, 0, 2.0 FROM k;"
                   "INSERT INTO answers SELECT id, 1, 'right', 400, 3000, NULL FROM games;");
        if (c.crafted)
            sql(p, std::string("INSERT INTO games VALUES(") + c.crafted +
                       ", '2026-12-24 00:00:00', NULL, 0, 0, 1, 1, 0, 0, 0, 2.0);"
                       "INSERT INTO answers VALUES(" +
                       c.crafted + ", 1, 'right', 400, 3000, NULL);");
        history::Game newest = a_game();
        ASSERT_TRUE(db.save(newest));
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers WHERE game = 1"), c.answers_of_first);
        // Game 2 is the neighbour of the one that may be folded; its answer has to remain, so the
        // fold takes no more than it must.
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers WHERE game = 2"), "1");
        // The id is taken from the saved object and not assumed to be the next number, because
        // nothing comes after 2^63-1.
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers WHERE game = " + std::to_string(newest.id)),
                  "3");
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), c.answers);
        // A folded game keeps its row and its counts.
        EXPECT_EQ(one(p, "SELECT points, right FROM games WHERE id = 1"), "1|1");
    }
}

TEST(HistoryDatabase, VariantReadsFinishedGamesOfThatModeOnly) {
    platform::Log log;
    Database db(":memory:", log);
    for (int points : {4, 9, 2}) {
        history::Game g = a_game(0, points);
        ASSERT_TRUE(db.save(g));
    }
    // The two games that must be left out have higher points than the others, 30 in another mode
    // and 40 without an end, so either of them slipping in would change best and right.
    history::Game other = a_game(1, 30);
    ASSERT_TRUE(db.save(other));
    history::Game unfinished = a_game(0, 40);
    unfinished.ended.reset();
    ASSERT_TRUE(db.save(unfinished));

    // Mode 0, no time run, the last two games. The totals still cover all three finished ones:
    // right is 4 + 9 + 2 = 15, and late is 3 with one for each game.
    history::VariantHistory h = db.variant(0, false, 2);
    EXPECT_EQ(h.games, 3);
    EXPECT_EQ(h.best, 9);
    EXPECT_EQ(h.right, 15);
    EXPECT_EQ(h.late, 3);
    ASSERT_EQ(h.last.size(), 2u);
    EXPECT_EQ(h.last[0].points, 9); // oldest first
    EXPECT_EQ(h.last[1].points, 2);
    // The game with 2 points has two right answers and the late one.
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
    std::string out;
    std::string why;
    ASSERT_TRUE(history::export_csv(p, out, why)) << why;
    // The game's columns are repeated on both lines, and a missing value becomes an empty field:
    // the late answer has no reaction time between its two commas, and its line ends with a comma
    // because congruent is unset.
    EXPECT_EQ(out,
              "game,started,ended,mode,time_run,points,right,wrong,late,revives,xp,n,outcome,"
              "reaction_ms,allowance_ms,congruent\n"
              "1,2026-12-23 12:00:00,2026-12-23 12:00:09,1,0,1,1,0,1,0,2.0,1,right,400,3000,1\n"
              "1,2026-12-23 12:00:00,2026-12-23 12:00:09,1,0,1,1,0,1,0,2.0,2,late,,2980,\n");

    std::string header;
    // A file that does not exist counts as an empty history, not as a failure.
    ASSERT_TRUE(history::export_csv(dir / "absent.db", header, why));
    EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 1) << "the header alone";
}

// Files other programs changed: a table the game did not make is renamed
// aside, never dropped while it holds something; the games that read
// correctly stay in the history, and the profile is never touched.
TEST(HistoryDatabase, ForeignHistoryTablesAreKeptAsideWithTheGamesThatReadCopied) {
    struct Case {
        const char* what;
        const char* change;
        const char* games;                 // in the history once opened
        const char* answers;               // of those games
        std::vector<std::string> aside;    // tables kept aside
        std::vector<std::string> triggers; // the tables triggers are on afterwards
        bool store_takes_it;               // the game still opens it as its profile
    };
    // The file starts with two games of three answers each, so 2 and 6 mean that everything was
    // kept. The answer 'maybe' in the last case is not among the 6, as the table's rules refuse
    // it, but it stays in the table set aside. With a trigger in the file the store no longer
    // takes it as the profile, even though the trigger now sits on a table set aside.
    const Case cases[] = {
        {"a text dump read back (no user_version)",
         "PRAGMA user_version=0",
         "2",
         "6",
         {},
         {},
         true},
        {"a dump read back without the index",
         "DROP INDEX games_by_variant; PRAGMA user_version=0",
         "2",
         "6",
         {},
         {},
         true},
        {"another program's games table with a row",
         "DROP TABLE answers; DROP TABLE games; CREATE TABLE games(x); "
         "INSERT INTO games VALUES('junk')",
         "0",
         "0",
         {"games_bad_1"},
         {},
         true},
        {"answers of another shape beside sound games",
         "DROP TABLE answers; CREATE TABLE answers(game, note TEXT); "
         "INSERT INTO answers VALUES(1, 'mine')",
         "2",
         "0",
         {"answers_bad_1"},
         {},
         true},
        {"a trigger on games that empties the profile",
         "CREATE TRIGGER wipe AFTER INSERT ON games BEGIN DELETE FROM profile; END",
         "2",
         "6",
         {"games_bad_1"},
         {"games_bad_1"},
         false},
        {"a trigger and an answer the table's rules refuse",
         "PRAGMA ignore_check_constraints=ON; INSERT INTO answers VALUES(1, 9, 'maybe', 1, 1, "
         "NULL); CREATE TRIGGER wipe AFTER INSERT ON answers BEGIN DELETE FROM profile; END",
         "2",
         "6",
         {"answers_bad_1"},
         {"answers_bad_1"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        make_profile(p);
        {
            platform::Log log;
            Database first(p, log);
            for (int mode : {0, 1}) {
                history::Game g = a_game(mode);
                ASSERT_TRUE(first.save(g));
            }
        }
        // The change has to run as one call, because ignore_check_constraints holds only for the
        // connection that sets it and the forbidden answer is inserted right after it.
        sql(p, c.change);
        auto profile = rows(p, profile_rows);
        std::vector<std::string> lines;
        // The log's lines are collected here because the first of them tells whether the tables
        // were taken over or copied.
        platform::Log log([&](std::string_view l) { lines.emplace_back(l); });
        {
            Database db(p, log);
            ASSERT_TRUE(db.open());
            EXPECT_EQ(db.version(), history::migrations().back().to);
            EXPECT_EQ(one(p, "SELECT count(*) FROM games"), c.games);
            EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), c.answers);
            // An underscore in LIKE stands for any character, so both are escaped to match the
            // literal _bad_ in the names.
            EXPECT_EQ(rows(p, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name LIKE "
                              "'%\\_bad\\_%' ESCAPE '\\' ORDER BY name"),
                      c.aside);
            // Renaming a table takes its triggers along, so they are found on the table set aside
            // and not on the new one of the old name.
            EXPECT_EQ(rows(p, "SELECT tbl_name FROM sqlite_schema WHERE type = 'trigger'"),
                      c.triggers);
            // An index name can exist once in a schema, and a renamed table keeps its index. The
            // old one therefore has to give the name up before the new games table can have it.
            EXPECT_EQ(one(p, "SELECT count(*) FROM sqlite_schema WHERE name = 'games_by_variant' "
                             "AND tbl_name = 'games'"),
                      "1");
            // This save writes to both tables, so a trigger still attached to either would fire
            // now and show in the profile compared below.
            history::Game g = a_game(2);
            ASSERT_TRUE(db.save(g));
            EXPECT_EQ(rows(p, profile_rows), profile);
            EXPECT_EQ(db.variant(2, false, 5).games, 1);
        }
        ASSERT_FALSE(lines.empty());
        // Tables that read as ours are taken as they are, not copied.
        EXPECT_NE(lines[0].find(c.aside.empty() ? "took the history tables" : "kept the old ones"),
                  std::string::npos)
            << lines[0];
        // Opened after the block has closed the database. Even where the store moves the file
        // aside, the coins must still be read as 321.
        platform::SqliteStore store(p, log);
        EXPECT_EQ(store.moved_aside().empty(), c.store_takes_it) << store.notice();
        EXPECT_EQ(store.get_int("COINS"), 321);
    }
}

// Another program adds a trigger to the history while the game runs: the
// next save sees the schema moved, sets the tables aside with the trigger
// and writes into new ones, so the trigger never runs.
TEST(HistoryDatabase, ATriggerAddedWhileTheGameRunsNeverFiresOnTheNextSave) {
    // The triggers cover three different moments, a game's insert, an answer's insert and an
    // answer's removal, and any of them would damage the profile if it ran.
    const std::pair<const char*, const char*> cases[] = {
        {"after a game's insert", "CREATE TRIGGER wipe AFTER INSERT ON games "
                                  "BEGIN DELETE FROM profile; END"},
        {"before an answer's insert", "CREATE TRIGGER wipe BEFORE INSERT ON answers "
                                      "BEGIN UPDATE profile SET value = 0; END"},
        {"on the fold's delete", "CREATE TRIGGER wipe AFTER DELETE ON answers "
                                 "BEGIN DELETE FROM profile; END"},
    };
    for (const auto& [what, trigger] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        make_profile(p);
        auto profile = rows(p, profile_rows);
        platform::Log log;
        Database db(p, log);
        history::Game first = a_game();
        ASSERT_TRUE(db.save(first));
        // The database is open and has already saved once, so it cannot rely on what it found when
        // it opened the file.
        sql(p, trigger);
        history::Game second = a_game(1);
        ASSERT_TRUE(db.save(second));
        EXPECT_EQ(rows(p, profile_rows), profile);
        // Both modes and six answers mean that the first game was carried over into the new tables
        // and the second one saved beside it.
        EXPECT_EQ(rows(p, "SELECT mode FROM games ORDER BY id"),
                  (std::vector<std::string>{"0", "1"}));
        EXPECT_EQ(one(p, "SELECT count(*) FROM answers"), "6");
        // Only triggers on the live names are counted; one on a table set aside is allowed to
        // remain.
        EXPECT_EQ(one(p, "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND "
                         "tbl_name IN ('games', 'answers')"),
                  "0");
    }
}

// Texts go out quoted where RFC 4180 needs it and never as a formula;
// numbers stored as numbers, negative ones too, stay numbers.
TEST(HistoryDatabase, ExportQuotesFieldsAndNeutralisesFormulas) {
    struct Case {
        const char* what;
        const char* change; // on game 1 or its first answer
        int field;          // 0-based, in the first data line
        const char* written;
    };
    // A text that begins like a formula gets an apostrophe in front and is quoted, so =1+2 is
    // written as "'=1+2". Quotes inside a text are doubled. What decides about a minus is the
    // stored type: the number -3 stays bare, while '-2+3' is still a text in the reaction column,
    // since SQLite cannot convert it.
    const Case cases[] = {
        {"a comma", "UPDATE games SET started = 'a,b'", 1, "\"a,b\""},
        {"quotes", "UPDATE games SET started = 'say \"hi\"'", 1, "\"say \"\"hi\"\"\""},
        {"a newline", "UPDATE games SET ended = 'two' || char(10) || 'lines'", 2, "\"two\nlines\""},
        {"a formula", "UPDATE games SET started = '=1+2'", 1, "\"'=1+2\""},
        {"a plus", "UPDATE games SET started = '+1'", 1, "\"'+1\""},
        {"a minus in a text", "UPDATE games SET ended = '-1'", 2, "\"'-1\""},
        {"an at", "UPDATE games SET started = '@SUM(A1)'", 1, "\"'@SUM(A1)\""},
        {"a tab", "UPDATE games SET started = char(9) || 'x'", 1, "\"'\tx\""},
        {"a carriage return", "UPDATE games SET started = char(13) || 'x'", 1, "\"'\rx\""},
        {"a formula with quotes", "UPDATE games SET started = '=\"x\"'", 1, "\"'=\"\"x\"\"\""},
        {"a negative number", "UPDATE games SET mode = -3", 3, "-3"},
        {"a negative real", "UPDATE games SET xp = -1.5", 10, "-1.5"},
        {"a text in a number's column", "UPDATE answers SET reaction_ms = '-2+3' WHERE n = 1", 13,
         "\"'-2+3\""},
        {"a plain text stays bare", "UPDATE games SET started = 'today'", 1, "today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        {
            platform::Log log;
            Database db(p, log);
            history::Game g = a_game(1, 1);
            ASSERT_TRUE(db.save(g));
        }
        sql(p, c.change);
        // These are the 16 columns of the first data line before the change. The case then
        // replaces one of them, so a change that spilled into a neighbouring column would be
        // noticed too.
        std::vector<std::string> fields = {"1",
                                           "2026-12-23 12:00:00",
                                           "2026-12-23 12:00:09",
                                           "1",
                                           "0",
                                           "1",
                                           "1",
                                           "0",
                                           "1",
                                           "0",
                                           "2.0",
                                           "1",
                                           "right",
                                           "400",
                                           "3000",
                                           ""};
        fields[static_cast<std::size_t>(c.field)] = c.written;
        std::string line;
        for (const auto& f : fields)
            line += (line.empty() ? "" : ",") + f;
        std::string csv;
        std::string why;
        ASSERT_TRUE(history::export_csv(p, csv, why)) << why;
        // Cuts out as many characters as are expected plus the line end. Searching for the next
        // newline would stop too early in the case where a field contains one.
        std::string first = csv.substr(csv.find('\n') + 1, line.size() + 1);
        EXPECT_EQ(first, line + "\n");
    }
}

// A profile that cannot be written: its games are read, nothing is written,
// not even the tables of a file that has none.
TEST(HistoryDatabase, ReadOnlyAccessShowsTheGamesAndWritesNothing) {
    TempDir dir;
    // Both files hold a profile, but only the first gets a history; the second shows what
    // read-only access does when the tables are absent.
    fs::path p = dir / "profile.db", bare = dir / "bare.db";
    make_profile(p);
    make_profile(bare);
    {
        platform::Log log;
        Database db(p, log);
        for (int points : {3, 5}) {
            history::Game g = a_game(0, points);
            ASSERT_TRUE(db.save(g));
        }
    }
    for (const fs::path& file : {p, bare}) {
        SCOPED_TRACE(file.filename().string());
        auto schema = rows(file, "SELECT sql FROM sqlite_schema ORDER BY name");
        // For the file without tables the query itself fails, and its error text is the expected
        // result. It proves that neither opening nor the refused save made a games table.
        auto games = file == p ? "2" : "error: no such table: games";
        platform::Log log;
        Database db(file, log, Database::Access::ReadOnly);
        EXPECT_TRUE(db.read_only());
        // Missing tables read as a history with no games, not as an error.
        EXPECT_EQ(db.variant(0, false, 10).games, file == p ? 2 : 0);
        history::Game g = a_game();
        EXPECT_FALSE(db.save(g));
        EXPECT_FALSE(db.clear());
        EXPECT_EQ(one(file, "SELECT count(*) FROM games"), games);
        EXPECT_EQ(rows(file, "SELECT sql FROM sqlite_schema ORDER BY name"), schema);
    }
}

// The history of another file (a profile moved aside, an imported one)
// comes after the games here, in its order, with its answers, under new ids.
TEST(HistoryDatabase, CopiesTheGamesOfAnotherFileAfterItsOwn) {
    TempDir dir;
    fs::path here = dir / "profile.db", other = dir / "other.db";
    platform::Log log;
    {
        Database db(other, log);
        for (int mode : {1, 2}) {
            history::Game g = a_game(mode);
            ASSERT_TRUE(db.save(g));
        }
        // Unfinished and with a single right answer, this game checks that a copy also takes games
        // without an end, and its two answers tell it apart from the others.
        history::Game unfinished = a_game(3, 1);
        unfinished.ended.reset();
        ASSERT_TRUE(db.save(unfinished));
    }
    // A trigger in the other file must not stop its games from being read; reading does not fire
    // it.
    sql(other, "CREATE TRIGGER t AFTER INSERT ON games BEGIN SELECT 1; END");
    Database db(here, log);
    history::Game mine = a_game(0);
    ASSERT_TRUE(db.save(mine));
    std::string why;
    EXPECT_EQ(db.copy_games_from(other, why), 3) << why;
    // The game already here keeps id 1, and the copied ones follow as 2 to 4 in their old order.
    // The last column is 1 for the game without an end.
    EXPECT_EQ(rows(here, "SELECT id, mode, ended IS NULL FROM games ORDER BY id"),
              (std::vector<std::string>{"1|0|0", "2|1|0", "3|2|0", "4|3|1"}));
    EXPECT_EQ(rows(here, "SELECT game, count(*) FROM answers GROUP BY game"),
              (std::vector<std::string>{"1|3", "2|3", "3|3", "4|2"}));
    // No value means the file could not be read as a history, while 0 means it was read and holds
    // no games, as with the plain profile below.
    EXPECT_EQ(db.copy_games_from(dir / "no-history.db", why), std::nullopt);
    make_profile(dir / "plain.db");
    EXPECT_EQ(db.copy_games_from(dir / "plain.db", why), 0) << why;
    // The 4096 bytes of x lack the header of an SQLite file, so the reason given has to say so.
    write_file_bytes(dir / "garbage.db", std::string(4096, 'x'));
    EXPECT_EQ(db.copy_games_from(dir / "garbage.db", why), std::nullopt);
    EXPECT_NE(why.find("not a database"), std::string::npos) << why;
    // Still four games, so the attempts that failed or found nothing have left the history alone.
    EXPECT_EQ(one(here, "SELECT count(*) FROM games"), "4");
}

// The statistics screen reads its variant's totals row and the games after
// it, never every game: however the games came (saved twice, written by a
// build without totals, cleared by one), the totals are those of the
// finished games.
TEST(HistoryDatabase, TotalsAreThoseOfTheFinishedGamesHoweverTheyCame) {
    struct Case {
        const char* what;
        std::function<void(Database&, const fs::path&)> play;
        const char* games_best_right; // of mode 0, normal
    };
    const Case cases[] = {
        {"three games",
         [](Database& db, const fs::path&) {
             for (int points : {4, 9, 2}) {
                 history::Game g = a_game(0, points);
                 ASSERT_TRUE(db.save(g));
             }
         },
         "3|9|15"},
        {"a game kept on hide and then finished counts once",
         [](Database& db, const fs::path&) {
             history::Game g = a_game(0, 3);
             g.ended.reset();
             // The same object is saved three times: unfinished, finished, and finished again.
             // Only the step from unfinished to finished may add it to the totals.
             ASSERT_TRUE(db.save(g));
             g.ended = "2026-12-23 12:00:20";
             ASSERT_TRUE(db.save(g));
             ASSERT_TRUE(db.save(g));
         },
         "1|3|3"},
        {"games of another mode stay apart",
         [](Database& db, const fs::path&) {
             for (int mode : {0, 1, 1}) {
                 history::Game g = a_game(mode, 7);
                 ASSERT_TRUE(db.save(g));
             }
         },
         "1|7|7"},
        {"games a build without totals wrote are read and then counted",
         [](Database& db, const fs::path& p) {
             history::Game g = a_game(0, 1);
             ASSERT_TRUE(db.save(g));
             // Written past the Database, so the totals row does not know of this game. The NULL
             // lets SQLite choose the id, and the text in the ended column makes it a finished
             // game.
             sql(p, "INSERT INTO games VALUES(NULL, 'x', 'y', 0, 0, 8, 8, 0, 0, 0, 0.0)");
             // Reading has to find the unknown game beside the counted one. The save after it then
             // brings the figures to 3 games, best 8 and right 1 + 8 + 2 = 11.
             EXPECT_EQ(db.variant(0, false, 0).games, 2);
             history::Game later = a_game(0, 2);
             ASSERT_TRUE(db.save(later));
         },
         "3|8|11"},
        {"a history a build without totals cleared",
         [](Database& db, const fs::path& p) {
             history::Game g = a_game(0, 6);
             ASSERT_TRUE(db.save(g));
             // The totals row is left behind and still speaks of one game with 6 points, so
             // reading has to notice that the games are gone.
             sql(p, "DELETE FROM answers; DELETE FROM games");
         },
         "0|0|0"},
        {"cleared here",
         [](Database& db, const fs::path&) {
             history::Game g = a_game(0, 6);
             ASSERT_TRUE(db.save(g));
             ASSERT_TRUE(db.clear());
         },
         "0|0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path p = dir / "profile.db";
        platform::Log log;
        Database db(p, log);
        c.play(db, p);
        // Asks for none of the latest games, so the figures compared are the totals alone.
        history::VariantHistory h = db.variant(0, false, 0);
        EXPECT_EQ(platform::format("{}|{}|{}", h.games, h.best, h.right), c.games_best_right);
        // The row itself is up to date, so the next read takes no game after it.
        EXPECT_EQ(one(p, "SELECT coalesce(sum(games), 0) FROM game_totals WHERE mode = 0 AND "
                         "time_run = 0"),
                  std::to_string(h.games));
        // Works the figures out afresh from the games themselves, so that totals and expectation
        // cannot agree on something the file does not hold.
        EXPECT_EQ(one(p, "SELECT count(*) || '|' || coalesce(max(points), 0) || '|' || "
                         "coalesce(sum(right), 0) FROM games WHERE mode = 0 AND time_run = 0 "
                         "AND ended IS NOT NULL"),
                  c.games_best_right);
    }
}

// What the reader takes is bounded: a totals row however many games it
// counts, the games after it, the newest games for the charts and a
// bounded number of answers of each.
TEST(HistoryDatabase, TheReaderTakesTheTotalsRowAndABoundedNumberOfAnswers) {
    TempDir dir;
    fs::path p = dir / "profile.db";
    platform::Log log;
    Database db(p, log);
    // With its late answer this game has 501 answers more than are read for one game.
    history::Game huge = a_game(0, history::answers_read_per_game + 500);
    ASSERT_TRUE(db.save(huge));
    // Three million games, as the row says: no reader could count them in a frame.
    sql(p, "UPDATE game_totals SET games = 3000000, right = 90000000 WHERE mode = 0");
    history::Game next = a_game(0, 4);
    ASSERT_TRUE(db.save(next));
    history::VariantHistory h = db.variant(0, false, 50);
    // The totals are the forged figures plus the new game: 3,000,000 + 1 games and 90,000,000 + 4
    // right answers. A recount of the two real games could not give them, so this proves that the
    // row is used.
    EXPECT_EQ(h.games, 3'000'001);
    EXPECT_EQ(h.right, 90'000'004);
    ASSERT_EQ(h.last.size(), 2u);
    // The long game is cut at the limit, while the next one is read whole, with four right answers
    // and a late one.
    EXPECT_EQ(h.last[0].answers.size(), static_cast<std::size_t>(history::answers_read_per_game));
    EXPECT_EQ(h.last[1].answers.size(), 5u);
}

// A start killed while it makes the history leaves none of it or all of it,
// never a version between; the next start makes or keeps it as the latest.
TEST(HistoryDatabase, ANewHistoryIsOneCommitSoAStartKilledMakingItLeavesNoneOrAll) {
    const int latest = history::migrations().back().to;
    int made = 0;
    // Tries one stopping point after another until a start gets through. The bound of 100 ends the
    // loop should that never happen, and made then stays 0 and fails the last check.
    for (int stop_at = 1; stop_at < 100 && !made; ++stop_at) {
        SCOPED_TRACE("killed at step " + std::to_string(stop_at));
        TempDir dir;
        fs::path p = dir / "profile.db";
        make_profile(p);
        auto profile = rows(p, profile_rows);
        int code = testing_support::run_stopped_at(stop_at, [&] {
            platform::Log log;
            Database db(p, log);
            return db.open();
        });
        // Code 0 means the start finished before it reached the stopping point, so there are no
        // further points to try. Any other end than the deliberate stop, code 9, is an error.
        if (code == 0)
            made = stop_at;
        else
            ASSERT_EQ(code, 9);
        std::string version = one(p, "PRAGMA user_version");
        std::string tables = one(p, "SELECT count(*) FROM sqlite_schema WHERE name IN "
                                    "('games', 'answers', 'game_totals', 'games_by_variant')");
        // Two outcomes are allowed: version 0 with none of the four names, or the latest version
        // with the three tables and the index. A version in between, or some of the names alone,
        // fails.
        if (version == "0")
            EXPECT_EQ(tables, "0");
        else
            EXPECT_EQ(version + " " + tables, std::to_string(latest) + " 4");
        platform::Log log;
        {
            Database db(p, log);
            ASSERT_TRUE(db.open());
            EXPECT_EQ(db.version(), latest);
        }
        EXPECT_EQ(rows(p, profile_rows), profile);
    }
    // If the very first try had succeeded, no start would have been stopped at all and the test
    // would have shown nothing.
    EXPECT_GT(made, 1);
}
