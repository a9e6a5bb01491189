// Daily results in the history: the first of a date stays, its reaction time
// is the median of the right answers, it outlives the run and a busy file,
// and a file of an earlier build gains the table without a new version.
#include "history_support.hpp"

#include <gtest/gtest.h>
#include <history/keeper.hpp>
#include <platform/clock.hpp>
#include <support/temp_files.hpp>

namespace {

namespace fs = std::filesystem;
using history::Keeper;
using history::Outcome;
using history_testing::one;
using history_testing::rows;
using testing_support::TempDir;

constexpr float frame = 1.0f / 60;

// A game whose right answers go down the given frames after their task.
void game(Keeper& k, int mode, std::initializer_list<int> down_after) {
    platform::Input input;
    auto end_frame = [&](bool down) {
        if (down) input.pointer_down(1, {0, 0, 0});
        input.begin_frame();
        k.frame(frame, input);
        if (down) input.pointer_up(1);
    };
    k.game_started(mode, false);
    for (int after : down_after) {
        k.task_shown(std::nullopt);
        end_frame(false);
        for (int f = 1; f <= after; ++f)
            end_frame(f == after);
        k.swipe_decided();
        k.answered(Outcome::Right, 3.0f);
        end_frame(false);
    }
    k.task_shown(std::nullopt);
    end_frame(false);
    k.answered(Outcome::Late, 3.0f);
    k.game_over(static_cast<int>(down_after.size()), 1);
}

struct Busy {
    sqlite3* h = nullptr;
    explicit Busy(const fs::path& p) {
        sqlite3_open(p.c_str(), &h);
        EXPECT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void release() {
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        h = nullptr;
    }
    ~Busy() {
        if (h) release();
    }
};

} // namespace

TEST(HistoryDaily, FirstGameOfADateIsItsResultLaterOnesPractice) {
    TempDir dir("daily");
    fs::path p = dir / "profile.db";
    platform::Log log;
    platform::FakeClock clock;
    {
        Keeper k(std::make_unique<history::Database>(p, log), clock);
        // Reactions 33, 17, 50 ms: the median is 33.
        game(k, 2, {2, 1, 3});
        auto first = k.daily_over("2026-12-26");
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->first);
        EXPECT_EQ(first->day.points, 3);
        EXPECT_EQ(first->day.reaction_ms, 33);

        game(k, 2, {1, 1, 1, 1, 1});
        auto second = k.daily_over("2026-12-26");
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->first);
        EXPECT_EQ(second->day.points, 3) << "the date's result, not this game's";

        // An even count takes the lower middle; no right answer has no time.
        game(k, 3, {1, 4});
        EXPECT_EQ(k.daily_over("2026-12-27")->day.reaction_ms, 17);
        game(k, 0, {});
        auto none = k.daily_over("2026-12-28");
        EXPECT_EQ(none->day.points, 0);
        EXPECT_FALSE(none->day.reaction_ms);
        // Not after an ordinary game's end: only right after a daily one.
        EXPECT_FALSE(k.daily_over("2026-12-29"));
    }
    EXPECT_EQ(rows(p, "SELECT date, mode, points, reaction_ms FROM daily ORDER BY date"),
              (std::vector<std::string>{"2026-12-26|2|3|33", "2026-12-27|3|2|17",
                                        "2026-12-28|0|0|NULL"}));
    // The next run, or the profile file on another device, knows them.
    Keeper again(std::make_unique<history::Database>(p, log), clock);
    ASSERT_TRUE(again.daily("2026-12-26"));
    EXPECT_EQ(again.daily("2026-12-26")->points, 3);
    EXPECT_EQ(again.dailies().size(), 3u);
    EXPECT_FALSE(again.daily("2026-12-25"));
}

TEST(HistoryDaily, ResultOfABusyFileCountsAtOnceAndReachesTheFileOnFlush) {
    TempDir dir("daily");
    fs::path p = dir / "profile.db";
    platform::Log log;
    platform::FakeClock clock;
    Keeper k(std::make_unique<history::Database>(p, log), clock);
    game(k, 0, {1}); // makes the tables before the file is held
    Busy busy(p);
    game(k, 0, {1, 1});
    ASSERT_TRUE(k.daily_over("2026-12-26"));
    EXPECT_EQ(k.daily("2026-12-26")->points, 2);
    EXPECT_EQ(k.dailies().size(), 1u);
    busy.release();
    k.flush();
    EXPECT_EQ(one(p, "SELECT date, points FROM daily"), "2026-12-26|2");
}

TEST(HistoryDaily, EarlierFileGainsTheTableKeepsItsGamesAndVersion) {
    TempDir dir("daily");
    fs::path p = dir / "profile.db";
    platform::Log log;
    platform::FakeClock clock;
    {
        Keeper k(std::make_unique<history::Database>(p, log), clock);
        game(k, 1, {1});
        // The menu and the statistics ask; asking makes nothing.
        EXPECT_FALSE(k.daily("2026-12-26"));
        EXPECT_TRUE(k.dailies().empty());
    }
    ASSERT_EQ(one(p, "SELECT count(*) FROM sqlite_master WHERE name = 'daily'"), "0")
        << "no table before the first daily game";
    const std::string version = one(p, "PRAGMA user_version");
    {
        Keeper k(std::make_unique<history::Database>(p, log), clock);
        game(k, 1, {1});
        ASSERT_TRUE(k.daily_over("2026-12-26"));
    }
    EXPECT_EQ(one(p, "PRAGMA user_version"), version) << "the games' schema version stays";
    EXPECT_EQ(one(p, "SELECT count(*) FROM games"), "2");
    EXPECT_EQ(one(p, "SELECT date FROM daily"), "2026-12-26");
    // A fresh start forgets them with the games.
    Keeper k(std::make_unique<history::Database>(p, log), clock);
    k.forget();
    EXPECT_EQ(one(p, "SELECT count(*) FROM daily"), "0");
    EXPECT_FALSE(k.daily("2026-12-26"));
}
