// The game killed with kill -9 while it plays: the history holds whole games
// only, and the file stays the player's profile.
#include "history_support.hpp"

#include <gtest/gtest.h>
#include <history/database.hpp>
#include <platform/sqlite_store.hpp>
#include <random>
#include <reliability/reliability_support.hpp>

namespace {

using history_testing::one;
using namespace reliability;

// Checks that hold for any history the game wrote, however it stopped.
const std::pair<const char*, const char*> consistency[] = {
    {"games whose answers do not add up to their counts",
     "SELECT count(*) FROM games g WHERE (SELECT count(*) FROM answers a WHERE a.game = g.id) "
     "!= g.right + g.wrong + g.late"},
    {"games whose points are not their right answers",
     "SELECT count(*) FROM games WHERE points != right"},
    {"answers without their game",
     "SELECT count(*) FROM answers WHERE game NOT IN (SELECT id FROM games)"},
    {"totals that are not those of the finished games",
     "SELECT count(*) FROM (SELECT mode, time_run, count(*) AS n, max(points) AS best, "
     "sum(right) AS r, sum(wrong) AS w, sum(late) AS l FROM games WHERE ended IS NOT NULL "
     "GROUP BY mode, time_run) g FULL JOIN game_totals t USING (mode, time_run) "
     "WHERE t.games IS NOT g.n OR t.best IS NOT g.best OR t.right IS NOT g.r "
     "OR t.wrong IS NOT g.w OR t.late IS NOT g.l"},
    {"answers numbered with a gap",
     "SELECT count(*) FROM games g WHERE (SELECT coalesce(max(n), 0) FROM answers a "
     "WHERE a.game = g.id) != (SELECT count(*) FROM answers a WHERE a.game = g.id)"},
};

} // namespace

TEST(HistoryCrash, KilledMidGameLeavesOnlyWholeGames) {
    TempDir dir("history-crash");
    fs::path profile = dir / "profile.db";
    // The fixed seed gives the same eight waits on each run, between 150 and 549 ms, though how
    // far the game has got by then still depends on the machine.
    std::mt19937 rng(17);
    long games_before = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The rounds share one profile, so a game starts from whatever the last kill left behind.
        // The frame count is huge so that the program does not end by itself first.
        pid_t pid = spawn({EDGEWISE_BINARY, "--headless", "--profile", profile.string(), "--seed",
                           std::to_string(round + 1), "--autoplay", "--reaction", "0.25",
                           "--mistakes", "0.2", "--frames", "100000000"},
                          dir / "stdout.txt", dir / "stderr.txt");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + rng() % 400));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // This tells a killed process from one that had already exited, for instance over an
        // argument it refused; then the round would have tested nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << read_file(dir / "stderr.txt");

        // The file is examined before the store and the database open it below, because opening
        // may create or upgrade tables and so cover up what the kill left.
        ASSERT_EQ(integrity(profile), "ok");
        for (const auto& [what, query] : consistency)
            EXPECT_EQ(one(profile, query), "0") << what;
        long games = std::stol(one(profile, "SELECT count(*) FROM games"));
        EXPECT_GE(games, games_before) << "a kill took saved games with it";
        games_before = games;

        platform::Log log;
        platform::SqliteStore store(profile, log);
        // An empty moved_aside means the store accepted the file as the profile instead of
        // replacing it.
        ASSERT_TRUE(store.moved_aside().empty()) << store.notice();
        history::Database db(profile, log);
        EXPECT_EQ(db.version(), history::migrations().back().to);
    }
    // More than eight rows after eight rounds proves that at least one round stored more than one
    // game.
    EXPECT_GT(games_before, 8) << "the kills came before any game ended";
}
